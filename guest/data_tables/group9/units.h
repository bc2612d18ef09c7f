// What the fifth start-up group's sources share.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// The ten blocks that the second copy builders of tables 205 and 208 copy to their own runs: the same sources
// and lengths in the same order.
std::span<const RunBlock> TenBlockList();

}  // namespace guest::data_tables

namespace guest::data_tables {

// The five blocks that the fifth copy builder of table 212 and the third of table 213 copy to their runs.
std::span<const RunBlock> FiveBlockList();
// The nineteen blocks that the third copy builder of table 212 and the second of table 213 copy to theirs.
std::span<const RunBlock> NineteenBlockList();

}  // namespace guest::data_tables
