// The group, bank, block-pool-A and per-fighter units on synthetic memory: their calls in order, lists,
// frame records over their block tables, copied cell blocks and records, guard bits, and second runs.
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

// Runs four start-up units, each building lists, frame sequences or small records and copying them
// to a row of items. The fixture installs the routines, stubs the hook point and the copy routine
// and lays the read-only data. Each test then stubs some of the unit's fillers and block builders,
// presets the templates, takes a snapshot and runs the unit. Block builders left unstubbed run for
// real, so their copies come before those of the items and shift the copy indices. Most expected
// item addresses are computed from item sizes, so one wrong size moves everything behind it.
class PoolObjUnitsTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    InstallTable(guest::routine_lists::data_tables_group8);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    LayReadOnly();
  }
  // Gives the start address of each item in a gapless row. Sizes 28, 8 and 28 from 0x84A8A850 give
  // 0x84A8A850, 0x84A8A86C and 0x84A8A874. The last size changes no address and is there to
  // complete the row.
  static std::vector<uint32_t> Packed(uint32_t first, const std::vector<uint32_t>& sizes) {
    std::vector<uint32_t> out;
    for (const uint32_t s : sizes) {
      out.push_back(first);
      first += s;
    }
    return out;
  }
};

TEST_F(PoolObjUnitsTest, GroupUnitBuildsItsFifteenItems) {
  // The fifteen sizes add up to 364 bytes, the length allowed for the items in the change check
  // below.
  const std::vector<uint32_t> t = Packed(0x84A8A850u, {28, 8, 28, 28, 24, 28, 28, 28, 4, 24, 24, 28, 28, 28, 28});
  StubFiller(addr::PoolObjAnimGroup_FillTable, 0x83B477B4u, t);
  const std::vector<uint32_t> p1 = {0x84A8B3C8u, 0x84A8B41Eu, 0x84A8B474u};
  const std::vector<uint32_t> p4 = {0x84A8ACE0u, 0x84A8ACFAu, 0x84A8AD66u, 0x84A8ADE8u, 0x84A8AE6Au};
  const std::vector<uint32_t> p5 = {0x84A8AA50u, 0x84A8AAF4u, 0x84A8AB98u, 0x84A8AC2Eu, 0x84A8ACC4u};
  const std::vector<uint32_t> p6 = {0x84A8A9C0u, 0x84A8A9DCu};
  // These stubs fill the address tables without copying any blocks, so the pools of groups 1, 4
  // and 6 must stay untouched. Groups 2 and 3 run entirely for real, and of group 5 only the
  // filler is replaced.
  StubFiller(addr::PoolObjAnimGroup_CopyBlocks1, 0x83B47724u, p1);
  StubFiller(addr::PoolObjAnimGroup_CopyBlocks4, 0x83B47784u, p4);
  StubFiller(addr::PoolObjAnimGroup_FillBlockTable5, 0x83B47798u, p5);
  StubFiller(addr::PoolObjAnimGroup_CopyBlocks6, 0x83B477ACu, p6);
  // Zero marks the two lists, items 1 and 8. They are built in temporaries and have no template to
  // preset.
  const uint32_t tmpl[15] = {0x83B47934u, 0,           0x83B47918u, 0x83B478FCu, 0x83B478E4u,
                             0x83B478C8u, 0x83B478ACu, 0x83B47890u, 0,           0x83B47878u,
                             0x83B47860u, 0x83B47844u, 0x83B47828u, 0x83B4780Cu, 0x83B477F0u};
  for (const uint32_t a : tmpl) {
    if (a) PutPresets({a});
  }
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimGroup_Init);
  const auto targets = CallTargets();
  // Only the first four calls are compared, because the real block builders add their copies after
  // them.
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 4),
            (std::vector<uint32_t>{addr::PoolObjAnimGroup_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::PoolObjAnimGroup_CopyBlocks1}));
  // Fifteen bits, one for each item.
  EXPECT_EQ(U32(0x84A8B4D8u), 0x7FFFu);
  const uint32_t p2_0 = 0x84A8AF58u, p2_1 = 0x84A8AF78u, p3_0 = 0x84A8AE88u, p3_1 = 0x84A8AF2Eu;
  // The tables of groups 2 and 3 were filled by the real routines, so one entry of each is checked
  // before the frames rely on their addresses.
  EXPECT_EQ(U32(0x83B47730u), p2_0);
  EXPECT_EQ(U32(0x83B4777Cu + 4), p3_1);
  // This sequence has frames of 8 bytes instead of 24: three of them and the closing address make
  // its 28 bytes.
  ExpectFrames(t[0], tmpl[0], 8, {{p1[0]}, {p1[1], 16, 0x0000}, {p1[2], 16, 0x8000}}, t[0]);
  // The raw bytes show the order inside a frame: the value 16 as a big-endian half, then the
  // flags, with the block address in the next word.
  EXPECT_EQ(Bytes(t[0] + 8, 4), (std::vector<uint8_t>{0x00, 0x10, 0x00, 0x00}));
  EXPECT_EQ(Bytes(t[0] + 16, 4), (std::vector<uint8_t>{0x00, 0x10, 0x80, 0x00}));
  // Offsets of items 2, 3, 4 and 6 from item 1. Item 5, at 0x58, is left out of the list: it
  // directly follows item 4, which has no closing address of its own.
  ExpectHalves(t[1], {0x0008, 0x0024, 0x0040, 0x0074});
  ExpectFrames(t[2], tmpl[2], 24, {{p3_0}}, t[2]);
  ExpectFrames(t[3], tmpl[3], 24, {{p3_1}}, t[3]);
  ExpectFrames(t[4], tmpl[4], 24, {{p5[0]}}, std::nullopt);
  ExpectFrames(t[5], tmpl[5], 24, {{p5[1]}}, t[5]);
  ExpectFrames(t[6], tmpl[6], 24, {{p6[0]}}, t[6]);
  ExpectFrames(t[7], tmpl[7], 24, {{p6[1]}}, t[7]);
  ExpectHalves(t[8], {0x0004, 0x001C});
  // Items 9 and 10 are 24 bytes each, a frame without a closing address, and the next item starts
  // right behind them.
  ExpectFrames(t[9], tmpl[9], 24, {{p5[2]}}, std::nullopt);
  ExpectFrames(t[10], tmpl[10], 24, {{p5[3]}}, std::nullopt);
  ExpectFrames(t[11], tmpl[11], 24, {{p4[0]}}, t[11]);
  // Item 12 closes with the address of item 11, not with its own.
  ExpectFrames(t[12], tmpl[12], 24, {{p5[4]}}, t[11]);
  ExpectFrames(t[13], tmpl[13], 24, {{p2_0}}, t[13]);
  ExpectFrames(t[14], tmpl[14], 24, {{p2_1}}, t[14]);
  // Item 8 goes a byte at a time; every other item is one copy of its whole length.
  const auto copies = CopiesTo(addr::Console_memcpy);
  // The real builders copy 19, 2 and 5 blocks of groups 2, 3 and 5. Fourteen items follow, so item
  // 0 is copy 26. Item 8 makes no call, which puts item 9 at 34 instead of 35.
  ASSERT_EQ(copies.size(), 19u + 2u + 5u + 14u);
  EXPECT_EQ(copies[26], (CopyCall{t[0], tmpl[0], 28}));
  EXPECT_EQ(copies[27], (CopyCall{t[1], 0x84A8B4D0u, 8}));
  EXPECT_EQ(copies[34], (CopyCall{t[9], tmpl[9], 24}));
  // Tables and templates, the items, the pools of groups 3, 2 and 5, and last the two temporaries
  // with the guard word: 4 + 8 + 4 bytes.
  const auto changes = before.ChangesOutside({{0x83B47724u, 0x83B47950u - 0x83B47724u},
                                              {0x84A8A850u, 364},
                                              {0x84A8AE88u, 0x84A8AF58u - 0x84A8AE88u},
                                              {0x84A8AF58u, 1132},
                                              {0x84A8AA50u, 654},
                                              {0x84A8B4CCu, 16}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  PutU8(0x84A8B4CFu, 0x42);  // item 8's temporary
  ClearCalls();
  CallGuest(addr::PoolObjAnimGroup_Init);
  // The changed byte reaches item 8, so the second run copies its temporary without rebuilding it.
  EXPECT_EQ(U8(t[8] + 3), 0x42);
}

TEST_F(PoolObjUnitsTest, BankUnitBuildsItsSequencesListAndCellBlocks) {
  // Twenty-nine items of 1448 bytes in all. The unit's own filler is not stubbed here, so these
  // addresses are an independent expectation for the table it writes.
  const std::vector<uint32_t> t = Packed(0x84A8B4E0u, {28, 148, 28, 28, 292, 76, 100, 100, 32, 32, 32, 32, 100, 32, 12,
                                                       24, 28,  24, 28, 24,  28, 24,  28,  24, 28, 24, 28, 32,  32});
  StubFiller(addr::PoolObjAnimBank_CopyBlocks1, 0x83B47950u,
             Packed(0x84A8D2B8u, {32, 202, 58, 90, 34, 34, 34, 34, 34, 34, 50, 50, 50, 50, 50, 50, 82, 82, 82}));
  StubFiller(addr::PoolObjAnimBank_CopyBlocks2, 0x83B4799Cu, Packed(0x84A8D110u, {26, 108, 130, 130, 26}));
  StubFiller(addr::PoolObjAnimBank_CopyBlocks3, 0x83B479B0u,
             Packed(0x84A8BD20u, {318, 318, 18, 38, 186, 186, 186, 186, 374, 374, 374, 374, 542, 542, 542, 542}));
  // The block builder is replaced but still calls the real filler, so table 5 holds its real
  // addresses while no blocks are copied for it.
  Stub(addr::PoolObjAnimBank_CopyBlocks5,
       [](vela::PPCContext& c, uint8_t* m) { vela::Call(c, m, addr::PoolObjAnimBank_FillBlockTable5, kTestReturn); });
  // Reads a block address back from one of the five block tables. Entry 0 is unused so that the
  // numbers match the tables' own, 1 to 5. It may only be called after the unit has run, when the
  // tables are filled.
  const auto B = [this](uint32_t table, uint32_t j) {
    static const uint32_t tables[6] = {0, 0x83B47950u, 0x83B4799Cu, 0x83B479B0u, 0x83B479F0u, 0x83B47A14u};
    return U32(tables[table] + 4 * j);
  };
  // The first eight belong to items 0 to 7, the ninth to item 12. The twelve appended below belong
  // to items 15 to 26.
  std::vector<uint32_t> templates = {0x83B47F44u, 0x83B47EB0u, 0x83B47E90u, 0x83B47E74u, 0x83B47D50u,
                                     0x83B47D00u, 0x83B47C98u, 0x83B47C30u, 0x83B47BC8u};
  // The list sequences' templates: first frames 24 bytes, second frames 28, back to back downward.
  uint32_t at = 0x83B47BB0u;
  // Each pair takes 52 bytes: the first template is at 0x83B47BB0 with its partner at 0x83B47B94,
  // and the next pair starts at 0x83B47B7C.
  for (uint32_t j = 0; j < 6; ++j) {
    templates.push_back(at);
    templates.push_back(at - 28);
    at -= 52;
  }
  PutPresets(templates);
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimBank_Init);
  const auto targets = CallTargets();
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 6),
            (std::vector<uint32_t>{addr::DataInitHookPoint, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::PoolObjAnimBank_CopyBlocks1, addr::PoolObjAnimBank_CopyBlocks2,
                                   addr::PoolObjAnimBank_CopyBlocks3}));
  // Twenty-two bits for 29 items: the seven 32-byte cell blocks are copied straight from read-only
  // data and need no building.
  EXPECT_EQ(U32(0x84A8D730u), 0x3FFFFFu);
  for (uint32_t k = 0; k < 29; ++k) EXPECT_EQ(U32(0x83B47A1Cu + 4 * k), t[k]) << k;
  ExpectFrames(t[0], templates[0], 24, {{B(2, 1)}}, t[0]);
  // Two blocks alternate over six frames with different values. Six frames of 24 bytes and the
  // closing address make the item's 148 bytes.
  ExpectFrames(t[1], templates[1], 24,
               {{B(2, 2)}, {B(2, 3), 14}, {B(2, 2), 13}, {B(2, 3), 24}, {B(2, 2), 14}, {B(2, 3), 11, 0x8000}}, t[1]);
  ExpectFrames(t[2], templates[2], 24, {{0x84A8BA88u}}, t[2]);
  ExpectFrames(t[3], templates[3], 24, {{0x84A8BAA4u}}, t[3]);
  // Twelve frames over blocks 4 to 15 of table 1. The last frame combines the closing 0x8000 with
  // the 2 that the frame before it carries, hence 0x8002.
  ExpectFrames(t[4], templates[4], 24,
               {{B(1, 4)},
                {B(1, 5), 8},
                {B(1, 6), 8, 1},
                {B(1, 7), 8, 1},
                {B(1, 8), 8, 2},
                {B(1, 9), 8, 2},
                {B(1, 10), 8},
                {B(1, 11), 8},
                {B(1, 12), 8, 1},
                {B(1, 13), 8, 1},
                {B(1, 14), 8, 2},
                {B(1, 15), 8, 0x8002}},
               t[4]);
  ExpectFrames(t[5], templates[5], 24, {{B(1, 16)}, {B(1, 17), 16}, {B(1, 18), 16, 0x8000}}, t[5]);
  // Four frames over three blocks: the first block is shown again as the third frame. Items 7 and
  // 12 follow the same pattern with the next blocks of the table.
  ExpectFrames(t[6], templates[6], 24, {{0x84A8BAE0u}, {0x84A8BAF6u, 16}, {0x84A8BAE0u, 16}, {0x84A8BB1Eu, 16, 0x8000}},
               t[6]);
  ExpectFrames(t[7], templates[7], 24, {{B(4, 3)}, {B(4, 4), 16}, {B(4, 3), 16}, {B(4, 5), 16, 0x8000}}, t[7]);
  ExpectFrames(t[12], templates[8], 24, {{B(4, 6)}, {B(4, 7), 16}, {B(4, 6), 16}, {B(4, 8), 16, 0x8000}}, t[12]);
  // The six offsets lie 0x34 apart, since each pair is a 24-byte frame and a 28-byte one. The
  // first pair starts right after the 12-byte list.
  ExpectHalves(t[14], {0x000C, 0x0040, 0x0074, 0x00A8, 0x00DC, 0x0110});
  for (uint32_t j = 0; j < 6; ++j) {
    // The first item of a pair has no closing address, and the second one closes on itself. The
    // first frame therefore lies outside the part that repeats.
    ExpectFrames(t[15 + 2 * j], templates[9 + 2 * j], 24, {{B(3, 4 + 2 * j)}}, std::nullopt);
    ExpectFrames(t[16 + 2 * j], templates[10 + 2 * j], 24, {{B(3, 5 + 2 * j)}}, t[16 + 2 * j]);
  }
  // Item number and source of each copied cell block. Items 10 and 11 have the same source.
  const uint32_t cells[7][2] = {{8, 0x820D1CC0u},  {9, 0x820D1CA0u},  {10, 0x820D1C80u}, {11, 0x820D1C80u},
                                {13, 0x820D1C60u}, {27, 0x820D1C40u}, {28, 0x820D1C20u}};
  for (const auto& c : cells) ExpectCopy(t[c[0]], c[1], 32);
  const auto copies = CopiesTo(addr::Console_memcpy);
  // Nine blocks of table 4, whose builder runs for real, then one copy for each item in order.
  // Item 14 is therefore copy 23.
  ASSERT_EQ(copies.size(), 9u + 29u);
  EXPECT_EQ(copies[9 + 14], (CopyCall{t[14], 0x84A8D724u, 12}));
  // The single ranges for the templates leave out the words between them, so a store past the end
  // of a template would be reported. The last range is the list's 12-byte temporary and the guard
  // word.
  const auto changes = before.ChangesOutside({{0x83B47950u, 0x83B47A90u - 0x83B47950u},
                                              {0x83B47A90u, 0x83B47C2Cu - 0x83B47A90u},
                                              {0x83B47C30u, 0x64},
                                              {0x83B47C98u, 0x64},
                                              {0x83B47D00u, 0x4C},
                                              {0x83B47D50u, 0x124},
                                              {0x83B47E74u, 0x38},
                                              {0x83B47EB0u, 0x94},
                                              {0x83B47F44u, 28},
                                              {0x84A8B4E0u, 1448},
                                              {0x84A8BAE0u, 572},
                                              {0x84A8D724u, 16}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolObjUnitsTest, BlockPoolAUnitListsItsSequencesOutOfOrder) {
  // The frames use blocks 42 to 47 only. Blocks 43 to 46 keep made-up addresses 16 bytes apart, so
  // their frames can match only if the unit takes them from the table.
  std::vector<uint32_t> blocks(99);
  for (uint32_t k = 0; k < 99; ++k) blocks[k] = 0x84A91698u + 16 * k;  // a synthetic pool A
  blocks[42] = 0x84A926C8u;
  blocks[47] = 0x84A92982u;
  StubFiller(addr::BlockPoolA_CopyBlocks, 0x83B488E8u, blocks);
  // The templates run downward in memory while the items run upward: sequence 1 is copied from
  // 0x83B48B1C and sequence 6 from 0x83B48A90.
  for (uint32_t j = 1; j <= 6; ++j) PutPresets({0x83B48B1Cu - 28 * (j - 1)});
  const auto before = Snapshot();
  CallGuest(addr::BlockPoolAAnims_Init);
  // The unit's own filler runs for real and is not recorded, so the block builder is the third
  // recorded call.
  EXPECT_EQ(CallTargets()[2], addr::BlockPoolA_CopyBlocks);
  EXPECT_EQ(U32(0x84A941A8u), 0x7Fu);
  // The sequences lie at 14 + 28 * (j - 1), so the offsets name sequences 1, 2, 3, 5, 6 and 4: the
  // fourth is at 0x62 but is listed last, before the closing zero.
  ExpectHalves(0x84A915E0u, {0x000E, 0x002A, 0x0046, 0x007E, 0x009A, 0x0062, 0x0000});
  for (uint32_t j = 1; j <= 6; ++j) {
    const uint32_t item = 0x84A915EEu + 28 * (j - 1);
    // Sequence j shows block 41 + j, whatever its place in the list.
    ExpectFrames(item, 0x83B48B1Cu - 28 * (j - 1), 24, {{blocks[41 + j]}}, item);
  }
  EXPECT_EQ(CopiesTo(addr::Console_memcpy)[0], (CopyCall{0x84A915E0u, 0x84A94198u, 14}));
  // The two bytes between the unit's pool and block pool A stay unwritten.
  const auto changes = before.ChangesOutside(
      {{0x83B488E8u, 0x83B48B38u - 0x83B488E8u}, {0x84A915E0u, 182}, {0x84A94198u, 0x84A941ACu - 0x84A94198u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolObjUnitsTest, PerFighterUnitBuildsItsListsRecordsAndFrames) {
  // Twenty-eight items of 1000 bytes: a list, sixteen 6-byte records, a second list and ten
  // sequences.
  const std::vector<uint32_t> t = Packed(
      0x84A9D320u, {32, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 24, 52, 52, 52, 220, 220, 148, 24, 28, 24, 28});
  StubFiller(addr::PoolObjFighterAnims_FillTable, 0x83B4A6A0u, t);
  const sets::FrameBlockSet& s7 = sets::SetOf(7);
  std::vector<uint32_t> entries;
  for (uint32_t k = 0; k < sets::kBlocks; ++k) entries.push_back(sets::Block(s7, k));
  // The stub fills the set's table from the layout alone. No block is copied, so the pool behind
  // the items must stay unchanged.
  StubFiller(addr::FighterTableBuilder7, s7.table, entries);
  // The first eighteen items have no template: the two lists are built in temporaries, and the
  // records come from read-only data.
  const uint32_t tmpl[28] = {0,           0,           0,           0,           0,           0,           0,
                             0,           0,           0,           0,           0,           0,           0,
                             0,           0,           0,           0,           0x83B4AA34u, 0x83B4AA00u, 0x83B4A9CCu,
                             0x83B4A8F0u, 0x83B4A810u, 0x83B4A778u, 0x83B4A760u, 0x83B4A744u, 0x83B4A72Cu, 0x83B4A710u};
  for (uint32_t k = 18; k < 28; ++k) PutPresets({tmpl[k]});
  const auto S = [&](uint32_t n) { return sets::Block(s7, n); };
  const auto before = Snapshot();
  CallGuest(addr::PoolObjFighterAnims_Init);
  const auto targets = CallTargets();
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + 4),
            (std::vector<uint32_t>{addr::PoolObjFighterAnims_FillTable, addr::DataInitHookPoint,
                                   addr::DataInitHookPoint, addr::FighterTableBuilder7}));
  // Twelve bits, for the two lists and the ten sequences. The sixteen records are copied on each
  // run and have no bit.
  EXPECT_EQ(U32(0x84AA1378u), 0xFFFu);
  std::vector<uint16_t> fighters;
  // Offsets of the sixteen records from the start of the list, which is 0x20 bytes long. The last
  // one is 0x20 + 6 * 15 = 0x7A.
  for (uint16_t j = 0; j < 16; ++j) fighters.push_back(uint16_t(0x20 + 6 * j));
  ExpectHalves(t[0], fighters);
  EXPECT_EQ(fighters.back(), 0x007A);
  for (uint32_t k = 1; k <= 16; ++k) {
    // The sources go down by 8 bytes while only 6 are copied. Record 5 takes the source of record
    // 1 again, so from record 6 on the step count is one lower: record 4 reads 0x820D3498 and
    // record 6 reads 0x820D3490.
    const uint32_t source = k <= 4 ? 0x820D34B0u - 8 * (k - 1) : (k == 5 ? 0x820D34B0u : 0x820D34B0u - 8 * (k - 2));
    ExpectCopy(t[k], source, 6);
  }
  EXPECT_EQ(Bytes(t[5], 6), Bytes(t[1], 6));
  // Offsets from this list's own start, not from the first one. 0x80 is item 20 and 0x18 is item
  // 18, so the order is not that of memory, and item 23 at 0x26C is named twice. A zero closes the
  // list.
  ExpectHalves(t[17], {0x0080, 0x026C, 0x00B4, 0x0190, 0x0300, 0x0334, 0x0318, 0x034C, 0x026C, 0x0018, 0x004C, 0x0000});
  // Both frames show the same block, entry 372 of the set. Only the second carries 0x8000.
  ExpectFrames(t[18], tmpl[18], 24, {{0x84AA052Eu}, {0x84AA052Eu, 0x10, 0x8000}}, t[18]);
  ExpectFrames(t[19], tmpl[19], 24, {{0x84AA054Cu}, {0x84AA054Cu, 0x10, 0x8000}}, t[19]);
  ExpectFrames(t[20], tmpl[20], 24, {{S(376)}, {S(377), 5, 0x8000}}, t[20]);
  std::vector<data_tables_test::ExpectedFrame> nine21 = {{S(378)}}, nine22 = {{S(386)}};
  // Adds frames 1 to 7 of both sequences. The ninth frame, added after the loop, shows the eighth
  // block once more with flags 0x8001. Nine frames and the closing address make 220 bytes.
  for (uint32_t i = 1; i < 8; ++i) {
    nine21.push_back({S(378 + i), 2, 0});
    nine22.push_back({S(386 + i), 2, 0});
  }
  nine21.push_back({S(385), 2, 0x8001});
  nine22.push_back({S(393), 2, 0x8001});
  ExpectFrames(t[21], tmpl[21], 24, nine21, t[21]);
  // Item 22 closes with the address of item 21, so it leads over to that sequence instead of
  // repeating itself.
  ExpectFrames(t[22], tmpl[22], 24, nine22, t[21]);
  ExpectFrames(t[23], tmpl[23], 24, {{S(394)}, {S(395), 5}, {S(396), 5}, {S(397), 5}, {S(398), 5}, {S(398), 5, 0x8001}},
               t[23]);
  ExpectFrames(t[24], tmpl[24], 24, {{S(399)}}, std::nullopt);
  // Item 24 has no closing address and item 25 closes with the address of item 24, so the two
  // frames form one loop. Items 26 and 27 are joined in the same way.
  ExpectFrames(t[25], tmpl[25], 24, {{S(400)}}, t[24]);
  ExpectFrames(t[26], tmpl[26], 24, {{S(401)}}, std::nullopt);
  ExpectFrames(t[27], tmpl[27], 24, {{0x84AA06E4u}}, t[26]);
  const auto copies = CopiesTo(addr::Console_memcpy);
  // One copy for each item in item order, the 6-byte records included, so the copy index equals
  // the item number.
  ASSERT_EQ(copies.size(), 28u);
  EXPECT_EQ(copies[0], (CopyCall{t[0], 0x84AA1358u, 32}));
  EXPECT_EQ(copies[5], (CopyCall{t[5], 0x820D34B0u, 6}));
  EXPECT_EQ(copies[17], (CopyCall{t[17], 0x84AA1340u, 24}));
  EXPECT_EQ(copies[21], (CopyCall{t[21], tmpl[21], 220}));
  // The words after the templates of items 23 and 22 stay unwritten.
  const auto changes = before.ChangesOutside({{s7.table, 2024 + 112},
                                              {0x83B4A710u, 0x83B4A80Cu - 0x83B4A710u},
                                              {0x83B4A810u, 220},
                                              {0x83B4A8F0u, 0x83B4AA68u - 0x83B4A8F0u},
                                              {0x84A9D320u, 1000},
                                              {0x84AA1340u, 0x84AA137Cu - 0x84AA1340u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // A second run copies the records and the sources again, writing none of the sources.
  PutU8(0x84AA1358u, 0x31);
  // The record is damaged at its destination, not at its source, so the second run must restore it
  // from read-only data.
  PutU8(t[3], 0x00);
  ClearCalls();
  CallGuest(addr::PoolObjFighterAnims_Init);
  EXPECT_EQ(U8(t[0]), 0x31);
  ExpectCopy(t[3], 0x820D34A0u, 6);
}

}  // namespace
