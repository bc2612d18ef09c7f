// The sixth and seventh initialisers of the seventh group: frame sequences over a 23-block pool and over
// block pool 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group12/block_pools.h"
#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

// Checks two initialisers that build a list of distances and a set of looping frame sequences over
// a block pool. The expected items are written as rows, whose staged heads are seeded before the
// snapshot; the build then runs, and calls, tables, items and guard are compared with the rows.
// The sixth runs its real pool builder and has its block copies checked. The seventh gets a
// builder that fills pointers only, so its pool bytes must stay as they were.
class MiddleInitialisersTest : public SeventhGroupTest {};

TEST_F(MiddleInitialisersTest, SixthBuildsItsSequencesOverItsBlockPool) {
  Prepare();
  Record(addr::DataTables7_Init06_Build1, &guest::DataTables7_Init06_Build1);
  // A list row holds 16-bit distances from the list's own address: 0x84ACFC90 + 0x40 is item 3 at
  // 0x84ACFCD0. A sequence row gives its first frame's table and block, then the later frames,
  // then the item its closing link word names, or -1 for no link. Item 4 has three frames, so 3 *
  // 24 + 4 = 76 bytes.
  const std::vector<SetRow> rows = {
      {0, 0x84ACFC90u, 12, 0x84AD0058u, true, {1, 3, 5, 7, 8, 9}, {0x0C, 0x40, 0xA4, 0x108, 0x16C, 0x1E8}, 0, 0, {},
       -1},
      {1, 0x84ACFC9Cu, 24, 0x83B51F68u, false, {}, {}, 1, 10, {}, -1},
      {2, 0x84ACFCB4u, 28, 0x83B51F4Cu, false, {}, {}, 1, 10, {}, 2},
      {3, 0x84ACFCD0u, 24, 0x83B51F34u, false, {}, {}, 1, 9, {}, -1},
      {4, 0x84ACFCE8u, 76, 0x83B51EE8u, false, {}, {}, 1, 8, {{7, 0, 1, 9}, {1, 0x8001, 1, 9}}, 4},
      {5, 0x84ACFD34u, 24, 0x83B51ECCu, false, {}, {}, 1, 11, {}, -1},
      {6, 0x84ACFD4Cu, 76, 0x83B51E80u, false, {}, {}, 1, 12, {{7, 0, 1, 11}, {1, 0x8001, 1, 11}}, 6},
      {7, 0x84ACFD98u, 100, 0x83B51E18u, false, {}, {}, 1, 13, {{4, 0, 1, 14}, {3, 0, 1, 15}, {1, 0x8001, 1, 15}}, 7},
      {8, 0x84ACFDFCu, 124, 0x83B51D98u, false, {}, {}, 1, 17,
       {{4, 0, 1, 16}, {4, 0, 1, 17}, {3, 0, 1, 18}, {1, 0x8001, 1, 18}}, 8},
      {9, 0x84ACFE78u, 124, 0x83B51D18u, false, {}, {}, 1, 19,
       {{4, 0, 1, 20}, {4, 0, 1, 21}, {4, 0, 1, 22}, {1, 0x8001, 1, 22}}, 9},
  };
  // Seeding has to come before the snapshot, or the seeded words would show up as changes made by
  // the build.
  PutScriptHeads(rows);
  const auto before = Snapshot();
  Build(addr::DataTables7_Init06);
  // Filler, one hook call, the builder and its 23 copies, then the ten items.
  ASSERT_EQ(Calls().size(), 1u + 1 + 23 + 10);
  EXPECT_EQ(Calls()[1].target, addr::DataTables7_Init06_Build1);
  // The first three blocks are 22, 36 and 54 bytes long; the other twenty are 12 bytes each and
  // end at 0x84AD0058, where the staged list starts.
  std::vector<uint32_t> blocks = {0x84ACFEF8u, 0x84ACFF0Eu, 0x84ACFF32u};
  for (uint32_t k = 3; k < 23; ++k) blocks.push_back(0x84ACFF68u + 12 * (k - 3));
  EXPECT_EQ(Table(0x83B51C94u, 23), blocks);
  for (uint32_t k = 0; k < 23; ++k) EXPECT_EQ(Calls()[2 + k].r3(), blocks[k]) << k;
  EXPECT_EQ(Calls()[2 + 22].r4(), 0x820D5FE4u);
  EXPECT_EQ(Calls()[2 + 22].r5(), 12u);
  // Blocks 8 to 12 are second copies of blocks 3 to 7, with the same source but their own place in
  // the pool.
  for (uint32_t k = 8; k <= 12; ++k) {
    EXPECT_EQ(Calls()[2 + k].r4(), Calls()[2 + k - 5].r4()) << k;
    EXPECT_EQ(Bytes(blocks[k], 12), Bytes(blocks[k - 5], 12)) << k;
  }
  ExpectCopied(0x84ACFF32u, 0x820D602Cu, 54);
  ExpectSet(0x83B51CF0u, rows, {0x83B51CF0u, 0x83B51C94u}, 24);
  for (const auto& r : rows) {
    // A row keeps its first frame apart from `frames`, hence the + 1.
    if (!r.list) ExpectZeroTails(r.address, uint32_t(r.frames.size() + 1));
  }
  // One guard bit for each of the ten items.
  EXPECT_EQ(U32(0x84AD0064u), 0x3FFu);
  // The holes between the spans include the first words of staged items 9, 8, 7, 6 and 4. Item 9
  // is staged at 0x83B51D18, and the span covering it starts four bytes later.
  const auto changes = ChangesOutside(before, {{0x83B51C94u, 0x83B51D18u},
                                               {0x83B51D1Cu, 0x83B51D94u},
                                               {0x83B51D9Cu, 0x83B51E14u},
                                               {0x83B51E1Cu, 0x83B51E7Cu},
                                               {0x83B51E84u, 0x83B51EE4u},
                                               {0x83B51EECu, 0x83B51F80u},
                                               {0x84ACFC90u, 0x84ACFEF4u},
                                               {0x84ACFEF8u, 0x84AD0068u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Index 3 is pool 4. Only its pointer table is filled; no block is copied.
void Init07Pool(vela::PPCContext&, uint8_t* m) {
  guest::data_tables::seventh::BlockPool_FillPointers(m, guest::data_tables::seventh::kBlockPoolMembers[3]);
}

TEST_F(MiddleInitialisersTest, SeventhBuildsTwoSequencesOverPool4InEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    Prepare();
    // Comes after `Prepare`, which installs the group's own routines again for each image.
    Replace(addr::DataTables7_Init07_BlockPool_Build, &Init07Pool);
    const std::vector<SetRow> rows = {
        {0, 0x84AD0068u, 4, 0x84AD2378u, true, {1, 2}, {0x04, 0x50}, 0, 0, {}, -1},
        {1, 0x84AD006Cu, 76, 0x83B52200u, false, {}, {}, 1, 124, {{2, 0, 1, 125}, {2, 0x8000, 1, 126}}, 1},
        {2, 0x84AD00B8u, 100, 0x83B52198u, false, {}, {}, 1, 127,
         {{2, 1, 1, 128}, {2, 1, 1, 129}, {2, 0x8001, 1, 130}}, 2},
    };
    PutScriptHeads(rows);
    const auto before = Snapshot();
    Build(addr::DataTables7_Init07);
    // Two hook calls, the pool builder, two copies: the list goes inline.
    ASSERT_EQ(Calls().size(), 2u + 1 + 2);
    EXPECT_EQ(Calls()[2].target, In(addr::DataTables7_Init07_BlockPool_Build));
    ExpectSet(0x83B5218Cu, rows, {0x83B5218Cu, 0x83B51F80u}, 24);
    // Pool 4's item 124 lies 0x2142 bytes into the pool.
    EXPECT_EQ(U32(In(0x84AD006Cu) + 4), In(0x84AD0120u + 0x2142u));
    EXPECT_EQ(U32(In(0x84AD237Cu)), 0x7u);
    // The pool, from 0x84AD0120 up to the staged list at 0x84AD2378, is in none of these spans, so
    // a build that wrote blocks would fail here.
    const auto changes = ChangesOutside(before, {{0x83B51F80u, 0x83B52198u},
                                                 {0x83B5219Cu, 0x83B521FCu},
                                                 {0x83B52204u, 0x83B5224Cu},
                                                 {0x84AD0068u, 0x84AD011Cu},
                                                 {0x84AD2378u, 0x84AD2380u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
}  // namespace seventh_test
