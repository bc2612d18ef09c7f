// The mixed animation unit on synthetic memory: frame runs that fall through, one-frame loops, the 8-byte
// frame sequence, the lists and offset table, the four plain items, the guard bits, and a second run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// Runs PoolObjAnimMix_Init with its block builder stubbed and compares memory and recorded copies
// with a fixed layout. SetUp installs the routines and prepares the templates before a test takes
// its snapshot, so that preparation does not count as a change. Init fills the tables, writes
// templates and temporaries under guard bits, and copies them into the item pool. B, kX and kItems
// supply the addresses that frames, offsets and copies are checked against.
constexpr uint32_t kTables = 0x83B43994u;
constexpr uint32_t kBlockTable = 0x83B439A0u;
constexpr uint32_t kTable = 0x83B439FCu;
constexpr uint32_t kPool = 0x84A76FF8u;
constexpr uint32_t kExBlockPool = 0x84A774D0u;
constexpr uint32_t kTemporaries = 0x84A77550u;
constexpr uint32_t kGuardWord = 0x84A77560u;
// The items are packed, so the difference between two neighbours is an item's size: 0x84A77070 -
// 0x84A76FF8 = 120 bytes for item 0, which is five 24-byte frames. The order matters, because a
// sequence without a continue address runs on into the next item.
constexpr uint32_t kItems[17] = {0x84A76FF8u, 0x84A77070u, 0x84A7708Cu, 0x84A77094u, 0x84A7709Cu, 0x84A770B0u,
                                 0x84A770B4u, 0x84A770B8u, 0x84A77118u, 0x84A77134u, 0x84A77194u, 0x84A771B0u,
                                 0x84A771F8u, 0x84A77214u, 0x84A7723Eu, 0x84A77268u, 0x84A77292u};
constexpr uint32_t kX[3] = {0x84A774D0u, 0x84A774FAu, 0x84A77524u};
// The record templates of items 0, 1, 3, 4, 7 to 12.
constexpr uint32_t kTemplates[10][3] = {
    {0, 0x83B43BE0u, 120}, {1, 0x83B43BC4u, 28}, {3, 0x83B43BBCu, 8},   {4, 0x83B43BA8u, 20},  {7, 0x83B43B48u, 96},
    {8, 0x83B43B28u, 28},  {9, 0x83B43AC8u, 96}, {10, 0x83B43AA8u, 28}, {11, 0x83B43A60u, 72}, {12, 0x83B43A40u, 28}};

// The first seven blocks differ in size and need listed addresses; from block 7 on they are 12
// bytes apart. Block 22 starts at 0x84A77410 + 12 * 15 = 0x84A774C4 and ends at 0x84A774D0, where
// kExBlockPool begins.
uint32_t B(uint32_t j) {
  static const uint32_t first[7] = {0x84A772C0u, 0x84A7732Eu, 0x84A7734Eu, 0x84A77360u,
                                    0x84A77362u, 0x84A77364u, 0x84A773BAu};
  return j < 7 ? first[j] : 0x84A77410u + 12 * (j - 7);
}

class PoolObjAnimMixTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group6);
    InstallTable(guest::routine_lists::data_tables_group7);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    std::vector<uint32_t> blocks;
    for (uint32_t j = 0; j < 23; ++j) blocks.push_back(B(j));
    StubFiller(addr::PoolObjAnimMix_CopyBlocks, kBlockTable, blocks);
    LayReadOnly();
    for (const auto& t : kTemplates) PutPresets({t[1]});
  }
};

TEST_F(PoolObjAnimMixTest, BuildsItsThirteenObjectsAndCopiesItsPlainItems) {
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimMix_Init);
  const auto targets = CallTargets();
  // Stops the test before the indexing below could read past the end of a short call list.
  ASSERT_GE(targets.size(), 6u);
  EXPECT_EQ(targets[0], addr::DataInitHookPoint);
  EXPECT_EQ(targets[4], addr::PoolObjAnimMix_CopyBlocks);
  std::vector<CopyCall> copies = {{kX[0], 0x820CE158u, 42}, {kX[1], 0x820CE12Cu, 42}, {kX[2], 0x820CE100u, 42}};
  for (const auto& t : kTemplates) {
    copies.push_back({kItems[t[0]], t[1], t[2]});
    // Item 2 comes from a temporary rather than a record template, so its copy is added by hand
    // between those of items 1 and 3. Items 5 and 6 add no entry, as their four bytes do not go
    // through the copy routine.
    if (t[0] == 1) copies.push_back({kItems[2], 0x84A77558u, 8});
  }
  // The sources run downwards while the items run upwards: item 13 comes from 0x820CE2B4 and item
  // 14 from 0x820CE288. They are 44 bytes apart although 42 are copied.
  for (uint32_t k = 13; k < 17; ++k) copies.push_back({kItems[k], 0x820CE2B4u - 44 * (k - 13), 42});
  EXPECT_EQ(CopiesTo(addr::Console_memcpy), copies);
  // Thirteen bits, matching items 0 to 12; the plain items 13 to 16 add none.
  EXPECT_EQ(U32(kGuardWord), 0x1FFFu);
  for (uint32_t k = 0; k < 17; ++k) EXPECT_EQ(U32(kTable + 4 * k), kItems[k]) << k;
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(U32(kTables + 4 * j), kX[j]);
  ExpectCopy(kX[0], 0x820CE158u, 42);
  ExpectCopy(kX[2], 0x820CE100u, 42);
  // Runs without an end bit fall through into the one-frame loops behind them.
  ExpectFrames(kItems[0], 0x83B43BE0u, 24,
               {{B(3)}, {B(4), 10, 0x0002}, {B(5), 10, 0x0004}, {B(6), 10, 0x0006}, {B(5), 5, 0x0004}}, std::nullopt);
  ExpectFrames(kItems[1], 0x83B43BC4u, 24, {{B(4)}}, kItems[1]);
  ExpectFrames(kItems[3], 0x83B43BBCu, 8, {{kX[0]}}, std::nullopt);
  // A sequence with a continue address is four bytes longer than its frames: 2 * 8 + 4 = 20 bytes
  // here, against 8 for item 3, which has one frame and no such address.
  ExpectFrames(kItems[4], 0x83B43BA8u, 8, {{kX[1]}, {kX[2], 18, 0x8000}}, kItems[4]);
  ExpectFrames(kItems[7], 0x83B43B48u, 24, {{B(7)}, {B(8), 8, 0}, {B(9), 8, 1}, {B(10), 8, 0}}, std::nullopt);
  ExpectFrames(kItems[8], 0x83B43B28u, 24, {{B(11)}}, kItems[8]);
  ExpectFrames(kItems[9], 0x83B43AC8u, 24, {{B(7)}, {B(8), 8, 0}, {B(15), 8, 1}, {B(16), 8, 0}}, std::nullopt);
  ExpectFrames(kItems[10], 0x83B43AA8u, 24, {{B(17)}}, kItems[10]);
  ExpectFrames(kItems[11], 0x83B43A60u, 24, {{B(12)}, {B(13), 8, 0}, {B(14), 8, 0}}, std::nullopt);
  ExpectFrames(kItems[12], 0x83B43A40u, 24, {{B(14)}}, kItems[12]);
  // Each halfword is an offset from the start of the list itself, here to plain items 13 to 16:
  // 0x84A7708C + 0x0188 = 0x84A77214. Moving item 2 or its targets changes these values.
  ExpectHalves(kItems[2], {0x0188, 0x01B2, 0x01DC, 0x0206});
  // Again counted from the item's own address: 0x84A770B0 + 0x0008 is item 7 and + 0x0084 is item
  // 9. Both halves of item 6 lead to item 11.
  ExpectHalves(kItems[5], {0x0008, 0x0084});
  ExpectHalves(kItems[6], {0x00FC, 0x00FC});
  ExpectHalves(0x84A77558u, {0x0188, 0x01B2, 0x01DC, 0x0206});
  for (uint32_t k = 13; k < 17; ++k) ExpectCopy(kItems[k], 0x820CE2B4u - 44 * (k - 13), 42);
  // The gaps after the pool and the ex-block pool and in front of the 72- and 96-byte templates stay unwritten.
  const auto changes = before.ChangesOutside({{kTables, 0xAC},
                                              {0x83B43A40u, 28},
                                              {0x83B43A60u, 100},
                                              {0x83B43AC8u, 124},
                                              {0x83B43B48u, 0x110},
                                              {kPool, 708},
                                              {kExBlockPool, 126},
                                              {kTemporaries, 16},
                                              {kGuardWord, 4},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolObjAnimMixTest, ASecondRunCopiesEverySourceAgainWithoutWritingIt) {
  CallGuest(addr::PoolObjAnimMix_Init);
  // Each changed byte must turn up in its item after the second run, which proves the copy was
  // made from the source as it stood and not from a freshly written one.
  PutU8(0x83B43BC4u + 24, 0xEE);  // item 1's continue address in its template
  PutU8(0x84A77554u + 1, 0xDD);   // item 5's temporary, copied a byte at a time
  PutU8(0x84A77558u, 0xCC);       // item 2's temporary, copied whole
  ClearCalls();
  CallGuest(addr::PoolObjAnimMix_Init);
  EXPECT_EQ(U32(kGuardWord), 0x1FFFu);
  EXPECT_EQ(U8(kItems[1] + 24), 0xEE);
  EXPECT_EQ(U8(kItems[5] + 1), 0xDD);
  EXPECT_EQ(U8(kItems[2]), 0xCC);
  EXPECT_EQ(U8(0x83B43BC4u + 24), 0xEE);
  // Three 42-byte blocks, ten record templates plus item 2, and four plain items. ClearCalls
  // removed the first run's copies from the count.
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 3u + 11u + 4u);
}

}  // namespace
