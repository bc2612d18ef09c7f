// The units over table sets 2, 3 and 5 on synthetic memory: their table builder called after their own
// filler and hook points, their lists, the sequences whose blocks are entries of the set's frame block
// table, the second guard word of set 3's unit, and second runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;
namespace sets = guest::frame_block_tables;

// Runs the start-up routines of three animation units and checks their offset lists, looping
// sequences, guard words and copies. Each test stubs the unit's item filler with the addresses it
// expects, stubs the set's table builder through StubTableBuilder, and prepares the templates
// before taking a snapshot. Init then links sequences to block addresses, which the tests work out
// with sets::Block. Step builds the evenly spaced item addresses. The stubs must be in place
// before Init is called.
class FighterTableAnimsTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    InstallTable(guest::routine_lists::data_tables_group8);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
  }
  // The set's table builder fills the set's table (its pool is left out here).
  void StubTableBuilder(uint32_t builder, uint32_t set) {
    // These entries come from the same sets::Block that the frame checks use, so both would move
    // together if it changed. The literal addresses in the tests for sets 2 and 3 tie some of them
    // down.
    std::vector<uint32_t> entries;
    for (uint32_t k = 0; k < sets::kBlocks; ++k) entries.push_back(sets::Block(sets::SetOf(set), k));
    StubFiller(builder, sets::SetOf(set).table, entries);
  }
  // The first value is included and count is the number of values: Step(0x84A7E190, 28, 11) ends
  // at 0x84A7E190 + 280 = 0x84A7E2A8.
  static std::vector<uint32_t> Step(uint32_t first, uint32_t step, uint32_t count) {
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < count; ++k) out.push_back(first + step * k);
    return out;
  }
};

TEST_F(FighterTableAnimsTest, TableSet2ReversedListAndElevenLoops) {
  const uint32_t table = 0x83B45A24u;
  std::vector<uint32_t> items = {0x84A7E178u};
  for (const uint32_t a : Step(0x84A7E190u, 28, 11)) items.push_back(a);
  StubFiller(addr::FighterTable2Anims_FillTable, table, items);
  StubTableBuilder(addr::FighterTableBuilder2, 2);
  // Templates run downwards as items run upwards, 28 bytes apart: one 24-byte frame and a
  // four-byte continue address. Item 11's template is at 0x83B45B6C - 280 = 0x83B45A54.
  for (uint32_t j = 1; j <= 11; ++j) PutPresets({0x83B45B6Cu - 28 * (j - 1)});
  const auto before = Snapshot();
  CallGuest(addr::FighterTable2Anims_Init);
  const auto targets = CallTargets();
  // The table builder has to run after the filler and both hook points; the calls after these four
  // are left open here.
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 4),
            (std::vector<uint32_t>{addr::FighterTable2Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::FighterTableBuilder2}));
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 12u);
  EXPECT_EQ(CopiesTo(addr::Console_memcpy)[0], (CopyCall{0x84A7E178u, 0x84A81F00u, 24}));
  EXPECT_EQ(U32(0x84A81F18u), 0xFFFu);
  // Offsets count from the list and name the sequences backwards: 0x84A7E178 + 0x0130 is item 11
  // and + 0x0018 is item 1. The closing zero leads to no sequence, as the first one starts at
  // 0x18.
  ExpectHalves(0x84A7E178u,
               {0x0130, 0x0114, 0x00F8, 0x00DC, 0x00C0, 0x00A4, 0x0088, 0x006C, 0x0050, 0x0034, 0x0018, 0x0000});
  const uint32_t blocks[12] = {0, 0x84A81810u, 0x84A81BA4u};
  for (uint32_t j = 1; j <= 11; ++j) {
    // Items 1 and 2 show blocks given by address, while items 3 to 11 count down through the set's
    // table from entry 473 to 465.
    const uint32_t block = j <= 2 ? blocks[j] : sets::Block(sets::SetOf(2), 476 - j);
    ExpectFrames(items[j], 0x83B45B6Cu - 28 * (j - 1), 24, {{block}}, items[j]);
  }
  EXPECT_EQ(sets::Block(sets::SetOf(2), 465), 0x84A81812u);
  EXPECT_EQ(U32(items[11] + 4), 0x84A81812u);  // list index 0 shows entry 465
  // Index 10 starts the sequence of the 2-byte block, which loops on itself.
  EXPECT_EQ(0x84A7E178u + U16(0x84A7E178u + 20), 0x84A7E190u);
  const auto changes =
      before.ChangesOutside({{sets::SetOf(2).table, 2024 + 48 + 308}, {0x84A7E178u, 332}, {0x84A81F00u, 28}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(FighterTableAnimsTest, TableSet3ThreeListsAndTwoGuardWords) {
  // The filler list puts each offset list in front of its sequences: list 1 is item 0 with
  // sequences 1 to 16, list 2 is item 17 with 18 to 25, and list 3 is item 26 with 27 to 34. The
  // checks below index items by these positions.
  const uint32_t table = 0x83B4652Cu;
  std::vector<uint32_t> items = {0x84A823A8u};
  for (const uint32_t a : Step(0x84A823C8u, 28, 16)) items.push_back(a);
  items.push_back(0x84A82588u);
  for (const uint32_t a : Step(0x84A8259Au, 28, 8)) items.push_back(a);
  items.push_back(0x84A8267Au);
  for (const uint32_t a : Step(0x84A8268Au, 52, 8)) items.push_back(a);
  StubFiller(addr::FighterTable3Anims_FillTable, table, items);
  // This stub fills the block table but copies no blocks, so the 35 copies counted below are the
  // items' own.
  Stub(addr::FighterTable3Anims_CopyBlocks,
       [](vela::PPCContext& c, uint8_t* m) { vela::Call(c, m, addr::FighterTable3Anims_FillBlockTable, kTestReturn); });
  StubTableBuilder(addr::FighterTableBuilder3, 3);
  // Holds sequence templates without the lists, so its indices differ from those of items: 0 to 15
  // belong to items 1 to 16, 16 to 23 to items 18 to 25, and 24 to 31 to items 27 to 34.
  std::vector<uint32_t> templates;
  for (uint32_t k = 1; k <= 16; ++k) templates.push_back(0x83B469DCu - 28 * (k - 1));
  for (uint32_t k = 18; k <= 25; ++k) templates.push_back(0x83B4681Cu - 28 * (k - 18));
  for (uint32_t k = 27; k <= 34; ++k) templates.push_back(0x83B46724u - 52 * (k - 27));
  PutPresets(templates);
  const auto before = Snapshot();
  CallGuest(addr::FighterTable3Anims_Init);
  const auto targets = CallTargets();
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 5),
            (std::vector<uint32_t>{addr::FighterTable3Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::FighterTable3Anims_CopyBlocks, addr::FighterTableBuilder3}));
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 35u);
  // The 35 items need more bits than one word has. Thirty-two fill this word and the other three
  // are in the word at 0x84A86588.
  EXPECT_EQ(U32(0x84A865D0u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x84A86588u), 0x7u);
  std::vector<uint16_t> list1, list2, list3;
  // Each list starts with its own size, because its first sequence follows directly. Sixteen
  // halfwords give 0x20, nine give 0x12 with the closing zero counted, and eight give 0x10.
  for (uint16_t j = 0; j < 16; ++j) list1.push_back(uint16_t(0x20 + 28 * j));
  for (uint16_t j = 0; j < 8; ++j) list2.push_back(uint16_t(0x12 + 28 * j));
  list2.push_back(0);
  for (uint16_t j = 0; j < 8; ++j) list3.push_back(uint16_t(0x10 + 52 * j));
  ExpectHalves(items[0], list1);
  ExpectHalves(items[17], list2);
  ExpectHalves(items[26], list3);
  EXPECT_EQ(list1.back(), 0x01C4);
  EXPECT_EQ(list2[7], 0x00D6);
  EXPECT_EQ(list3.back(), 0x017C);
  const sets::FrameBlockSet& s3 = sets::SetOf(3);
  for (uint32_t j = 0; j < 16; ++j)
    ExpectFrames(items[1 + j], templates[j], 24, {{0x84A86468u + 18 * j}}, items[1 + j]);
  for (uint32_t j = 0; j < 8; ++j) {
    // The eight sequences of list 2 continue with the first of them, items[18], so just that one
    // loops on itself. Lists 1 and 3 continue each sequence with itself.
    ExpectFrames(items[18 + j], templates[16 + j], 24, {{sets::Block(s3, 287 + j)}}, items[18]);
  }
  for (uint32_t j = 0; j < 8; ++j) {
    // Each sequence takes two neighbouring entries, so j = 7 shows entries 309 and 310. Its size
    // is 2 * 24 + 4 = 52 bytes, the step used for items and templates.
    ExpectFrames(items[27 + j], templates[24 + j], 24,
                 {{sets::Block(s3, 295 + 2 * j)}, {sets::Block(s3, 296 + 2 * j), 2, 0x8000}}, items[27 + j]);
  }
  EXPECT_EQ(U32(items[18] + 4), 0x84A84F12u);
  EXPECT_EQ(U32(items[25] + 4), 0x84A84F7Cu);
  EXPECT_EQ(U32(items[27] + 4), 0x84A84F8Au);
  EXPECT_EQ(U32(items[27] + 28), 0x84A84FACu);
  EXPECT_EQ(U32(items[34] + 4), 0x84A85166u);
  EXPECT_EQ(U32(items[34] + 28), 0x84A85188u);
  EXPECT_EQ(U32(items[16] + 4), 0x84A86576u);
  const auto changes = before.ChangesOutside({{0x83B45D04u, 0x83B469F8u - 0x83B45D04u},
                                              {0x84A823A8u, 1154},
                                              {0x84A86588u, 0x84A865AEu - 0x84A86588u},
                                              {0x84A865B0u, 36}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // A second run: every guarded write is skipped, every copy made again.
  PutU8(templates[30] + 48, 0x5A);  // sequence 3.6's continue address, guarded by the second word
  ClearCalls();
  CallGuest(addr::FighterTable3Anims_Init);
  EXPECT_EQ(U8(items[33] + 48), 0x5A);
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 35u);
}

TEST_F(FighterTableAnimsTest, TableSet5ListAndFiveSequences) {
  // The gaps between these addresses are the item sizes: 12 bytes for the list, then 196, 28, 28,
  // 52 and 52 for the sequences.
  const std::vector<uint32_t> items = {0x84A8D738u, 0x84A8D744u, 0x84A8D808u, 0x84A8D824u, 0x84A8D840u, 0x84A8D874u};
  StubFiller(addr::FighterTable5Anims_FillTable, 0x83B48748u, items);
  StubTableBuilder(addr::FighterTableBuilder5, 5);
  // The zero in front holds the list's place, so templates[n] belongs to items[n].
  const uint32_t templates[6] = {0, 0x83B48800u, 0x83B487E4u, 0x83B487C8u, 0x83B48794u, 0x83B48760u};
  PutPresets({templates[1], templates[2], templates[3], templates[4], templates[5]});
  const auto before = Snapshot();
  CallGuest(addr::FighterTable5Anims_Init);
  const auto targets = CallTargets();
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 5),
            (std::vector<uint32_t>{addr::FighterTable5Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::DataInitHookPoint, addr::FighterTableBuilder5}));
  EXPECT_EQ(U32(0x84A914ECu), 0x3Fu);
  // Measured from the list, 0x000C is the sequence right behind it and 0x013C the fifth. The last
  // halfword is zero and leads to no sequence.
  ExpectHalves(items[0], {0x000C, 0x00D0, 0x00EC, 0x0108, 0x013C, 0x0000});
  const sets::FrameBlockSet& s5 = sets::SetOf(5);
  std::vector<data_tables_test::ExpectedFrame> eight = {{sets::Block(s5, 360)}};
  for (uint32_t n = 361; n <= 366; ++n) eight.push_back({sets::Block(s5, n), 2, 0x0004});
  // The last frame keeps the 0x0004 of those before it and adds the end bit 0x8000.
  eight.push_back({sets::Block(s5, 367), 2, 0x8004});
  ExpectFrames(items[1], templates[1], 24, eight, items[1]);
  ExpectFrames(items[2], templates[2], 24, {{sets::Block(s5, 368)}}, items[2]);
  ExpectFrames(items[3], templates[3], 24, {{sets::Block(s5, 369)}}, items[3]);
  // Items 4 and 5 open with entries of their own, 370 and 371, and share the block of their second
  // frame.
  ExpectFrames(items[4], templates[4], 24, {{sets::Block(s5, 370)}, {0x84A90616u, 8, 0x8004}}, items[4]);
  ExpectFrames(items[5], templates[5], 24, {{sets::Block(s5, 371)}, {0x84A90616u, 8, 0x8004}}, items[5]);
  // Copy 0 is the list, so the first sequence is copy 1, and its eight frames give 8 * 24 + 4 =
  // 196 bytes.
  EXPECT_EQ(CopiesTo(addr::Console_memcpy)[1], (CopyCall{items[1], templates[1], 196}));
  const auto changes =
      before.ChangesOutside({{s5.table, 2024 + 24}, {0x83B48760u, 356}, {0x84A8D738u, 368}, {0x84A914E0u, 16}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
