// What the sixth start-up group's sources share.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// The 40 items that two copy builders of the group copy to their own images: the same sources and lengths in
// the same order, items 7 and 15 being the executable's 2-byte constant.
std::span<const RunBlock> FortyItemList();


// Table 223's own filler and its second, fourth and fifth copy builders with the second's filler
// (`StartupTable223_Fill1`, `StartupTable223_Copy2`, `StartupTable223_Copy2_Fill`, `StartupTable223_Copy4`,
// `StartupTable223_Copy5`): no list
// gives these routines' addresses, so they are kept as their data for the engine (`InitPair_FillTable`,
// `FillRun`, `RunCopyBuilder`) until a list places them.
struct Table223Child {
  uint32_t table;  // the pointer table its filler stores
  uint32_t start;  // where its run begins
  std::span<const RunBlock> blocks;
};
inline constexpr uint32_t kTable223Fill1Table = 0x83B4AD6Cu;
std::span<const uint32_t> Table223Fill1Entries();
const Table223Child& Table223Copy2();
const Table223Child& Table223Copy4();
const Table223Child& Table223Copy5();

}  // namespace guest::data_tables
