// Start-up table 239's four copy builders and their fillers, laid out in its area in the reverse of their
// call order. The root is a neighbour.
#include <cstdint>
#include <span>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group10/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace forty_items {

// Four runs of read-only blocks are copied into one area, and each run has a filler that stores
// its pointer table and a builder that copies its blocks. Both halves of a pair are given the same
// start address and block list, and must stay so, or the pointers would no longer meet the copied
// data. The first list is also handed out through `FortyItemList()`, outside this table's own
// namespace. Block order is the item order that the pointers follow, so inserting a block
// renumbers those after it.
constexpr RunBlock kFortyItems[40] = {
    {0x820D7CF4u, 40}, {0x820D7CCCu, 40}, {0x820D5E54u, 40}, {0x820CCCE0u, 40}, {0x820CCCB8u, 40},
    {0x820CCC78u, 62}, {0x820CCC38u, 62}, {kTwoByteItemSource, 2},   {0x820D5E44u, 14}, {0x820D5E30u, 18},
    {0x820CCC20u, 24}, {0x820CE93Cu, 18}, {0x820D5E18u, 24}, {0x820CE924u, 24}, {0x820CE90Cu, 24},
    {kTwoByteItemSource, 2},   {0x820CCC10u, 14}, {0x820D5E04u, 18}, {0x820D7CB4u, 24}, {0x820CE8F8u, 18},
    {0x820D5DECu, 24}, {0x820D5DD4u, 24}, {0x820CE8E0u, 24}, {0x820CE8CCu, 20}, {0x820CE8C0u, 12},
    {0x820CCC04u, 12}, {0x820CCBF8u, 12}, {0x820CCC04u, 12}, {0x820CCBECu, 12}, {0x820D5DC8u, 12},
    {0x820CE8B4u, 12}, {0x820D5DC8u, 12}, {0x820CE8A8u, 12}, {0x820CE89Cu, 12}, {0x820CE890u, 12},
    {0x820CE89Cu, 12}, {0x820CCBE0u, 12}, {0x820D5DBCu, 12}, {0x820D7CA8u, 12}, {0x820CE884u, 12}};

}  // namespace forty_items

// The span views an array with static storage, so callers may keep it without copying.
std::span<const RunBlock> FortyItemList() { return forty_items::kFortyItems; }

namespace startup_table239 {

// The four pointer tables stand end to end: forty 4-byte pointers take 160 bytes, which leads to
// `kCopy3Table` at 0x83B4EA14.
constexpr uint32_t kCopy2Table = 0x83B4E974u;
constexpr uint32_t kCopy2Start = 0x84AC3138u;

constexpr uint32_t kCopy3Table = 0x83B4EA14u;
constexpr uint32_t kCopy3Start = 0x84AC2FE8u;
// The sixteen lengths add up to 330 bytes, so the run ends at 0x84AC3132, just short of
// `kCopy2Start`. A longer block here would soon reach into that run.
constexpr RunBlock kCopy3Blocks[] = {
    {0x820D5F80u, 100}, {0x820D5F6Cu, 14}, {0x820D5F5Cu, 14}, {0x820D5F4Cu, 14}, {0x820D5F3Cu, 14}, {0x820D5F2Cu, 14},
    {0x820D5F1Cu, 14},  {0x820D5F08u, 18}, {0x820D5EF8u, 14}, {0x820D5EE4u, 18}, {0x820D5ED4u, 14}, {0x820D5EC0u, 18},
    {0x820D5EB4u, 12},  {0x820D5EA0u, 18}, {0x820D5E88u, 22}, {0x820D5E7Cu, 12}};

// Blocks 8 to 12 copy the sources of blocks 3 to 7 again.
constexpr uint32_t kCopy4Table = 0x83B4EA54u;
// The 23 blocks take 352 bytes and end exactly at `kCopy3Start`, so there is no room to lengthen
// any of them without moving the next run.
constexpr uint32_t kCopy4Start = 0x84AC2E88u;
constexpr RunBlock kCopy4Blocks[] = {
    {0x820D6064u, 22}, {0x820D969Cu, 36}, {0x820D602Cu, 54}, {0x820D6014u, 12}, {0x820D9690u, 12}, {0x820D9678u, 12},
    {0x820D6020u, 12}, {0x820D9684u, 12}, {0x820D6014u, 12}, {0x820D9690u, 12}, {0x820D9678u, 12}, {0x820D6020u, 12},
    {0x820D9684u, 12}, {0x820D6008u, 12}, {0x820D5FFCu, 12}, {0x820D966Cu, 12}, {0x820D9660u, 12}, {0x820D9654u, 12},
    {0x820D9648u, 12}, {0x820D963Cu, 12}, {0x820D5FF0u, 12}, {0x820D9630u, 12}, {0x820D5FE4u, 12}};

constexpr uint32_t kCopy5Table = 0x83B4EAB0u;
constexpr uint32_t kCopy5Start = 0x84AC2C48u;
// These blocks take 574 bytes, from 0x84AC2C48 to 0x84AC2E86, which leaves two bytes before
// `kCopy4Start`.
constexpr RunBlock kCopy5Blocks[] = {{0x820D6230u, 150}, {0x820D6198u, 150}, {0x820D6100u, 150}, {0x820D60D0u, 46},
                                     {0x820D60BCu, 18},  {0x820D60ACu, 14},  {0x820D607Cu, 46}};

}  // namespace startup_table239

}  // namespace guest::data_tables

namespace guest {

namespace t239 = data_tables::startup_table239;

PPC_FUNC(StartupTable239_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t239::kCopy2Table, t239::kCopy2Start, data_tables::FortyItemList());
}

PPC_FUNC(StartupTable239_Copy3_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t239::kCopy3Table, t239::kCopy3Start, t239::kCopy3Blocks);
}

PPC_FUNC(StartupTable239_Copy4_Fill) {
  (void)ctx;
  // Item addresses follow from the start and the lengths before them: block 1 lies 22 bytes in, at
  // 0x84AC2E9E, and block 2 lies 58 bytes in, at 0x84AC2EC2.
  data_tables::FillRun(base, t239::kCopy4Table, t239::kCopy4Start, t239::kCopy4Blocks);
}

PPC_FUNC(StartupTable239_Copy5_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t239::kCopy5Table, t239::kCopy5Start, t239::kCopy5Blocks);
}

PPC_FUNC(StartupTable239_Copy2) {
  // The braces give the builder's own address, its filler's address, the run's start and its
  // blocks, in that order.
  data_tables::RunCopyBuilder(ctx, base, {addr::StartupTable239_Copy2, addr::StartupTable239_Copy2_Fill,
                                          t239::kCopy2Start, data_tables::FortyItemList()});
}

PPC_FUNC(StartupTable239_Copy3) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable239_Copy3, addr::StartupTable239_Copy3_Fill, t239::kCopy3Start, t239::kCopy3Blocks});
}

PPC_FUNC(StartupTable239_Copy4) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable239_Copy4, addr::StartupTable239_Copy4_Fill, t239::kCopy4Start, t239::kCopy4Blocks});
}

PPC_FUNC(StartupTable239_Copy5) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable239_Copy5, addr::StartupTable239_Copy5_Fill, t239::kCopy5Start, t239::kCopy5Blocks});
}

}  // namespace guest
