// What the sixth start-up group's sources share.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// The 40 items that two copy builders of the group copy to their own images: the same sources and lengths in
// the same order, items 7 and 15 being the executable's 2-byte constant.
std::span<const RunBlock> FortyItemList();

}  // namespace guest::data_tables
