// The eleventh and thirteenth initialisers: animation sets whose frames show items of the table pools that the
// per-fighter table builders 12 and 13 fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

// Checks two initialisers whose frames point into large table pools that other builders fill.
// Replacement builders store just the pointer entries these frames use, derived from a start
// offset and a run of lengths, and copy no block data. A test installs its replacement, seeds the
// staged heads, takes a snapshot and runs the initialiser. It then compares the items, the
// pointers into the pool and the guard, and limits which bytes may have changed.
constexpr uint32_t kTable12 = 0x83B52D10u;
constexpr uint32_t kPool12 = 0x84AD53F8u;
constexpr uint32_t kTable13 = 0x83B5384Cu;
constexpr uint32_t kPool13 = 0x84ADA288u;
// Offsets of table-pool items 426 to 445 and 482 to 505 in the pools' shared layout.
constexpr uint32_t kOffset426 = 0x32A2;
// Items 482 to 505 start here: 0x84AD53F8 + 0x3998 = 0x84AD8D90, the pointer the first loop must
// hold.
constexpr uint32_t kOffset482 = 0x3998;
// Only the running sum of these matters. Items 426 to 433 add up to 180 bytes, so item 434 lies at
// 0x84ADD52A + 0xB4 = 0x84ADD5DE.
constexpr uint16_t kLengths426[20] = {12, 12, 26, 26, 26, 26, 26, 26, 12, 12, 12, 12, 12, 12, 26, 26, 26, 26, 26, 26};
constexpr uint16_t kLengths482[24] = {28, 32, 32, 24, 24, 34, 50, 28, 38, 20, 22, 32,
                                      20, 24, 36, 18, 28, 18, 26, 18, 18, 36, 38, 26};

// The table builder stands in by storing the entries its frames use (in the running image).
void TableBuilder12(vela::PPCContext&, uint8_t* m) {
  // `GA` turns the address into the running image's, so one builder serves both images; both the
  // table and the stored pointers need it.
  uint32_t at = guest::GA(kPool12) + kOffset482;
  for (uint32_t j = 0; j < 24; ++j) {
    vela::Store32(m, guest::GA(kTable12) + 4 * (482 + j), at);
    at += kLengths482[j];
  }
}
// Fills entries 426 to 445 only. A frame that used another entry would find no pointer stored by
// this builder.
void TableBuilder13(vela::PPCContext&, uint8_t* m) {
  uint32_t at = guest::GA(kPool13) + kOffset426;
  for (uint32_t j = 0; j < 20; ++j) {
    vela::Store32(m, guest::GA(kTable13) + 4 * (426 + j), at);
    at += kLengths426[j];
  }
}

class TablePoolSetsTest : public SeventhGroupTest {};

TEST_F(TablePoolSetsTest, EleventhBuildsThreeListsAnd24LoopsOverTablePool12InEitherImage) {
  // The Title Update keeps the twelfth table builder at 0x837A6158.
  static const guest::CodeRelocation kBuilder[] = {
      {addr::FrameDataSet12_Build, addr::FrameDataSet12_Build + 4, 0x837A6158u - addr::FrameDataSet12_Build}};
  // Has to be set before `Prepare` and `Replace`, since `In` must already lead to the builder's
  // moved address when the replacement is installed.
  guest::SetCodeRelocations({kBuilder, 1});
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    Prepare();
    Replace(addr::FrameDataSet12_Build, &TableBuilder12);
    std::vector<SetRow> rows;
    std::vector<uint32_t> t1;
    std::vector<uint16_t> v0, v1;
    // Distances from item 0 to items 3 to 17, 28 bytes apart: 0x84AD5120 + 0x34 = 0x84AD5154. The
    // 16-bit zero after them is checked separately, which is why item 0 has no row.
    for (uint32_t j = 0; j < 15; ++j) v0.push_back(uint16_t(0x34 + 0x1C * j));
    for (uint32_t j = 0; j < 6; ++j) {
      t1.push_back(18 + j);
      // Items 18 to 23, counted from item 1: 0x84AD5140 + 0x1B8 = 0x84AD52F8, which is 0x84AD5154
      // + 28 * 15.
      v1.push_back(uint16_t(0x1B8 + 0x1C * j));
    }
    rows.push_back({1, 0x84AD5140u, 12, 0x84AD9038u, true, t1, v1, 0, 0, {}, -1});
    for (uint32_t j = 0; j < 24; ++j) {
      // One 24-byte frame and a link to itself. Items go up in memory while their staged copies go
      // down, the last one at 0x83B53564, right after the item table.
      rows.push_back(
          {3 + j, 0x84AD5154u + 28 * j, 28, 0x83B537E8u - 28 * j, false, {}, {}, 1, 482 + j, {}, int(3 + j)});
    }
    PutScriptHeads(rows);
    const auto before = Snapshot();
    Build(addr::DataTables7_Init11);
    // Two hook calls, the table builder, 27 copies.
    ASSERT_EQ(Calls().size(), 2u + 1 + 27);
    EXPECT_EQ(Calls()[2].target, In(addr::FrameDataSet12_Build));
    ExpectSet(0x83B534F8u, rows, {0x83B534F8u, kTable12}, 24);
    for (uint32_t j = 0; j < 24; ++j) ExpectZeroTails(0x84AD5154u + 28 * j, 1);
    for (uint32_t j = 0; j < 15; ++j) EXPECT_EQ(U16(In(0x84AD5120u) + 2 * j), v0[j]) << j;
    EXPECT_EQ(U16(In(0x84AD5120u) + 30), 0u);
    // Item 2 reaches the last three loops, items 24 to 26, and ends with a zero: 0x84AD514C +
    // 0x254 = 0x84AD53A0.
    EXPECT_EQ(Bytes(In(0x84AD514Cu), 8), (std::vector<uint8_t>{0x02, 0x54, 0x02, 0x70, 0x02, 0x8C, 0, 0}));
    EXPECT_EQ(U32(In(0x83B534F8u) + 4 * 26), In(0x84AD53D8u));
    EXPECT_EQ(U32(In(0x84AD5154u) + 4), In(0x84AD8D90u));
    EXPECT_EQ(U32(In(0x84AD53D8u) + 4), In(0x84AD9014u));
    // 27 bits, for three lists and 24 loops.
    EXPECT_EQ(U32(In(0x84AD9064u)), 0x07FFFFFFu);
    const auto changes = ChangesOutside(before, {{kTable12 + 4 * 482, kTable12 + 4 * 506},
                                                 {0x83B534F8u, 0x83B53564u},
                                                 {0x84AD5120u, 0x84AD53F4u},
                                                 {0x84AD9030u, 0x84AD9068u}});
    bool records_only_past_given = true;
    for (const auto& c : changes) {
      const uint32_t at = c.address - In(0x83B53564u);
      // The offset is unsigned, so an address below the staged loops wraps and fails. The
      // remainder must be 4 or more because the first word of a 28-byte record was seeded.
      records_only_past_given = records_only_past_given && at < 24 * 28 && at % 28 >= 4;
    }
    EXPECT_TRUE(records_only_past_given) << DescribeChanges(changes);
  }
}

TEST_F(TablePoolSetsTest, ThirteenthBuildsTwoListsAndEightAnimationsOverTablePool13) {
  Prepare();
  Replace(addr::FrameDataSet13_Build, &TableBuilder13);
  // Items from 2 on come in pairs: a sequence without a link, then a one-frame loop on the block
  // the sequence ended with. Item 2 ends on block 436 at 0x84ADA010, exactly where item 3 starts
  // and holds that block. The lists name the even items, and their third target is repeated as the
  // fourth.
  const std::vector<SetRow> rows = {
      {0, 0x84AD9FB8u, 8, 0x84ADDEC8u, true, {2, 4, 6, 6}, {0x10, 0x74, 0xD8, 0xD8}, 0, 0, {}, -1},
      {1, 0x84AD9FC0u, 8, 0x84ADDEC0u, true, {8, 10, 12, 12}, {0x134, 0x198, 0x1FC, 0x1FC}, 0, 0, {}, -1},
      {2, 0x84AD9FC8u, 72, 0x83B54308u, false, {}, {}, 1, 434, {{13, 0, 1, 435}, {14, 0, 1, 436}}, -1},
      {3, 0x84ADA010u, 28, 0x83B542E8u, false, {}, {}, 1, 436, {}, 3},
      {4, 0x84ADA02Cu, 72, 0x83B542A0u, false, {}, {}, 1, 428, {{9, 0, 1, 429}, {8, 0, 1, 430}}, -1},
      {5, 0x84ADA074u, 28, 0x83B54280u, false, {}, {}, 1, 430, {}, 5},
      {6, 0x84ADA090u, 72, 0x83B54238u, false, {}, {}, 1, 440, {{6, 0, 1, 441}, {10, 0, 1, 442}}, -1},
      {7, 0x84ADA0D8u, 28, 0x83B54218u, false, {}, {}, 1, 442, {}, 7},
      {8, 0x84ADA0F4u, 72, 0x83B541D0u, false, {}, {}, 1, 437, {{12, 0, 1, 438}, {13, 0, 1, 439}}, -1},
      {9, 0x84ADA13Cu, 28, 0x83B541B0u, false, {}, {}, 1, 439, {}, 9},
      {10, 0x84ADA158u, 72, 0x83B54168u, false, {}, {}, 1, 431, {{8, 0, 1, 432}, {9, 0, 1, 433}}, -1},
      {11, 0x84ADA1A0u, 28, 0x83B54148u, false, {}, {}, 1, 433, {}, 11},
      {12, 0x84ADA1BCu, 72, 0x83B54100u, false, {}, {}, 1, 443, {{8, 0, 1, 444}, {8, 0, 1, 445}}, -1},
      {13, 0x84ADA204u, 28, 0x83B540E4u, false, {}, {}, 1, 445, {}, 13},
      {14, 0x84ADA220u, 24, 0x83B540CCu, false, {}, {}, 1, 426, {}, -1},
      {15, 0x84ADA238u, 28, 0x83B540B0u, false, {}, {}, 1, 426, {}, 15},
      {16, 0x84ADA254u, 24, 0x83B54098u, false, {}, {}, 1, 427, {}, -1},
      {17, 0x84ADA26Cu, 28, 0x83B5407Cu, false, {}, {}, 1, 427, {}, 17},
  };
  PutScriptHeads(rows);
  const auto before = Snapshot();
  Build(addr::DataTables7_Init13);
  ASSERT_EQ(Calls().size(), 2u + 1 + 18);
  ExpectSet(0x83B54034u, rows, {0x83B54034u, kTable13}, 24);
  EXPECT_EQ(U32(0x84AD9FC8u + 4), 0x84ADD5DEu);
  EXPECT_EQ(U32(0x84AD9FC8u + 52), 0x84ADD5F6u);
  EXPECT_EQ(U32(0x84ADA220u + 4), 0x84ADD52Au);
  EXPECT_EQ(U32(0x84ADA26Cu + 4), 0x84ADD536u);
  for (const auto& r : rows) {
    if (r.list) continue;
    // The bound leaves out the link word: a 28-byte item gives one pass, a 72-byte item three.
    for (uint32_t f = 0; f + 24 <= r.size; f += 24) {
      // Unlike the zero tails of the eleventh initialiser, the word at +12 of these frames is 200.
      EXPECT_EQ(Longs3(r.address + f + 8), (std::vector<uint32_t>{0, 200, 0})) << r.item << " " << f;
      EXPECT_EQ(U32(r.address + f + 20), 0u) << r.item << " " << f;
    }
  }
  EXPECT_EQ(U32(0x84ADDED0u), 0x3FFFFu);
  const auto changes = ChangesOutside(before, {{kTable13 + 4 * 426, kTable13 + 4 * 446},
                                               {0x83B54034u, 0x83B5407Cu},
                                               {0x84AD9FB8u, 0x84ADA288u},
                                               {0x84ADDEC0u, 0x84ADDED4u}});
  bool records_only_past_given = true;
  for (const auto& c : changes) {
    bool past_given = false;
    for (const auto& r : rows) {
      // Lists are left out because their staged bytes already lie in the last allowed span. A
      // sequence may change only from its second word to its end.
      past_given = past_given || (!r.list && c.address >= r.staged + 4 && c.address < r.staged + r.size);
    }
    records_only_past_given = records_only_past_given && past_given;
  }
  EXPECT_TRUE(records_only_past_given) << DescribeChanges(changes);
}

}  // namespace
}  // namespace seventh_test
