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
