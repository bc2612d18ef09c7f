// The block pools of 131 items and the three initialisers whose frames show their items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group12/block_pools.h"
#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

using guest::data_tables::seventh::BlockPoolBlocks;
using guest::data_tables::seventh::kBlockPoolMembers;

// Checks the layout shared by the 131-item block pools, then the pools themselves, then the three
// initialisers whose frames point into them. The pool test runs the real builders and compares the
// finished pools with one another. The initialiser tests swap the builder for one that fills only
// the pointer table, so block contents are not tested twice and a write into a pool counts as a
// stray change. In those tests the heads are seeded before the snapshot and the build runs after
// it.
class PoolSetsTest : public SeventhGroupTest {};

// Offsets are running sums of the lengths, so one wrong length shifts the later items. The sampled
// rows are index, offset, length and source: item 1 starts at 0x100 because item 0 is 256 bytes,
// and item 130 ends at 0x2248 + 16 = 8792, the full size.
TEST_F(PoolSetsTest, BlockPoolLayoutIsTheGivenOne) {
  const auto& blocks = BlockPoolBlocks();
  ASSERT_EQ(blocks.size(), 131u);
  uint32_t offset = 0;
  std::vector<uint32_t> offsets;
  for (const auto& blk : blocks) {
    // Even lengths keep item offsets even, as the blocks are packed without padding.
    EXPECT_EQ(blk.length % 2, 0u);
    EXPECT_EQ(blk.source % 4, 0u);
    offsets.push_back(offset);
    offset += blk.length;
  }
  EXPECT_EQ(offset, 8792u);
  const uint32_t rows[][4] = {{0, 0x0000, 256, 0x820D9250u}, {1, 0x0100, 626, 0x820D99D0u},
                              {2, 0x0372, 626, 0x820D8FD8u}, {12, 0x0CCE, 64, 0x820DE268u},
                              {45, 0x10E6, 682, 0x820D43D0u}, {53, 0x1588, 2, 0x820BCE48u},
                              {72, 0x1984, 2, 0x820BCE48u},  {128, 0x21CE, 68, 0x820CEF90u},
                              {130, 0x2248, 16, 0x820D8600u}};
  for (const auto& r : rows) {
    EXPECT_EQ(offsets[r[0]], r[1]) << r[0];
    EXPECT_EQ(blocks[r[0]].length, r[2]) << r[0];
    EXPECT_EQ(blocks[r[0]].source, r[3]) << r[0];
  }
}

TEST_F(PoolSetsTest, EveryMemberFillsItsTableAndCopiesTheSameBlocks) {
  Prepare();
  std::vector<std::vector<uint8_t>> pools;
  for (const auto& m : kBlockPoolMembers) {
    SCOPED_TRACE(m.pool);
    // The recorded calls must be emptied for each member, or the count of 129 would hold only for
    // the first.
    ClearCalls();
    const auto before = Snapshot();
    Build(m.builder);
    // 129 copies; items 53 and 72 go a byte at a time.
    ASSERT_EQ(Calls().size(), 129u);
    uint32_t offset = 0;
    // Kept apart from `k` because items 53 and 72 make no copy call; after item 53 the call index
    // is one behind, after item 72 two behind.
    size_t call = 0;
    for (uint32_t k = 0; k < 131; ++k) {
      const auto& blk = BlockPoolBlocks()[k];
      EXPECT_EQ(U32(m.table + 4 * k), m.pool + offset) << k;
      if (k != 53 && k != 72) {
        EXPECT_EQ(Calls()[call].r3(), m.pool + offset) << k;
        EXPECT_EQ(Calls()[call].r4(), blk.source) << k;
        EXPECT_EQ(Calls()[call].r5(), blk.length) << k;
        ++call;
      }
      ExpectCopied(m.pool + offset, blk.source, blk.length);
      offset += blk.length;
    }
    // 524 bytes are the 131 pointers of 4 bytes. Nothing outside the member's own table and pool
    // may change.
    const auto changes = ChangesOutside(before, {{m.table, m.table + 524}, {m.pool, m.pool + 8792}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    pools.push_back(Bytes(m.pool, 8792));
  }
  // Fixed addresses for pool 1, independent of the layout data used in the loop: the first two
  // entries and the last, 0x84AC8F18 + 0x2248 = 0x84ACB160.
  EXPECT_EQ(U32(0x83B50F0Cu), 0x84AC8F18u);
  EXPECT_EQ(U32(0x83B50F10u), 0x84AC9018u);
  EXPECT_EQ(U32(0x83B51114u), 0x84ACB160u);
  // Items 53 and 72 are both two bytes from the same source.
  EXPECT_EQ(U16(0x84AC8F18u + 0x1588), U16(0x84AC8F18u + 0x1984));
  // Comparing with the first pool is enough to show that the pools are equal to one another.
  for (size_t i = 1; i < pools.size(); ++i) EXPECT_EQ(pools[i], pools[0]) << i;
}

// The initialisers run with the block-pool builder reduced to its filler: only the table is relied upon.
void Init03Pool(vela::PPCContext&, uint8_t* m) {
  guest::data_tables::seventh::BlockPool_FillPointers(m, kBlockPoolMembers[0]);
}
// Index 1 is pool 2: the index is one less than the pool number used in the test names.
void Init04Pool(vela::PPCContext&, uint8_t* m) {
  guest::data_tables::seventh::BlockPool_FillPointers(m, kBlockPoolMembers[1]);
}
void Init05Pool(vela::PPCContext&, uint8_t* m) {
  guest::data_tables::seventh::BlockPool_FillPointers(m, kBlockPoolMembers[2]);
}

TEST_F(PoolSetsTest, ThirdBuildsItsListAndSequencesOverPool1) {
  Prepare();
  Replace(addr::DataTables7_Init03_BlockPool_Build, &Init03Pool);
  // Rows start at item 1; the list, item 0, is compared byte by byte below. Item 2 shows blocks 2,
  // 3, 2 and 1 and then links to itself, which gives 4 * 24 + 4 = 100 bytes.
  const std::vector<SetRow> rows = {
      {1, 0x84AC8D84u, 24, 0x83B512C4u, false, {}, {}, 1, 1, {}, -1},
      {2, 0x84AC8D9Cu, 100, 0x83B51260u, false, {}, {}, 1, 2, {{4, 0, 1, 3}, {4, 0, 1, 2}, {16, 0x8000, 1, 1}}, 2},
      {3, 0x84AC8E00u, 24, 0x83B51244u, false, {}, {}, 1, 0, {}, -1},
      {4, 0x84AC8E18u, 24, 0x83B5122Cu, false, {}, {}, 1, 4, {}, -1},
      {5, 0x84AC8E30u, 100, 0x83B511C8u, false, {}, {}, 1, 5, {{4, 0, 1, 6}, {4, 0, 1, 5}, {16, 0x8000, 1, 4}}, 5},
      {6, 0x84AC8E94u, 24, 0x83B511ACu, false, {}, {}, 1, 7, {}, -1},
      {7, 0x84AC8EACu, 52, 0x83B51178u, false, {}, {}, 1, 8, {{14, 0x8000, 1, 7}}, 7},
      {8, 0x84AC8EE0u, 28, 0x83B5115Cu, false, {}, {}, 1, 9, {}, 8},
      {9, 0x84AC8EFCu, 28, 0x83B51140u, false, {}, {}, 1, 10, {}, 9},
  };
  PutScriptHeads(rows);
  const auto before = Snapshot();
  Build(addr::DataTables7_Init03);
  ASSERT_EQ(Calls().size(), 2u + 1 + 10);
  EXPECT_EQ(Calls()[2].target, addr::DataTables7_Init03_BlockPool_Build);
  EXPECT_EQ(Table(0x83B51118u, 10), (std::vector<uint32_t>{0x84AC8D78u, 0x84AC8D84u, 0x84AC8D9Cu, 0x84AC8E00u,
                                                            0x84AC8E18u, 0x84AC8E30u, 0x84AC8E94u, 0x84AC8EACu,
                                                            0x84AC8EE0u, 0x84AC8EFCu}));
  // Five 16-bit distances and a closing zero. Counted from 0x84AC8D78 they reach items 1, 4, 6, 9
  // and 3, so the entries do not follow item order. The staged bytes at 0x84ACB170 must be the
  // same.
  const std::vector<uint8_t> list = {0x00, 0x0C, 0x00, 0xA0, 0x01, 0x1C, 0x01, 0x84, 0x00, 0x88, 0x00, 0x00};
  EXPECT_EQ(Bytes(0x84AC8D78u, 12), list);
  EXPECT_EQ(Bytes(0x84ACB170u, 12), list);
  ExpectSet(0x83B51118u, rows, {0x83B51118u, 0x83B50F0Cu}, 24);
  for (const auto& r : rows) ExpectZeroTails(r.address, uint32_t(r.frames.size() + 1));
  EXPECT_EQ(U32(0x84AC8D84u + 4), 0x84AC9018u);
  EXPECT_EQ(U32(0x84AC8E00u + 4), 0x84AC8F18u);
  EXPECT_EQ(U32(0x84ACB17Cu), 0x3FFu);
  // The span of the items stops at 0x84AC8F18, where pool 1 begins, so the pool must stay
  // untouched. The hole at 0x83B51140 is the seeded first word of item 9.
  const auto changes = ChangesOutside(before, {{0x83B50F0Cu, 0x83B51140u},
                                               {0x83B51144u, 0x83B511C4u},
                                               {0x83B511C8u, 0x83B5125Cu},
                                               {0x83B51260u, 0x83B512DCu},
                                               {0x84AC8D78u, 0x84AC8F18u},
                                               {0x84ACB170u, 0x84ACB180u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolSetsTest, FourthBuildsListsSequencesRecordsAndBlocksOverPool2InEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare();
    Replace(addr::DataTables7_Init04_BlockPool_Build, &Init04Pool);
    std::vector<FrameRow> item6;
    // The blocks of item 6, frame by frame. Entry 0 belongs to the row itself, so the loop below
    // starts at 1, and only the last frame carries 0x8000. The 22 frames fill 22 * 24 = 528 bytes,
    // with no link word.
    const uint32_t e6[22] = {37, 37, 37, 37, 38, 37, 38, 37, 38, 37, 38, 39, 38, 39, 38, 39, 40, 39, 40, 39, 40, 39};
    for (uint32_t f = 1; f < 22; ++f) item6.push_back({1, uint16_t(f == 21 ? 0x8000 : 0), 1, e6[f]});
    // Items 1, 8, 9 and the two blocks do not fit this row form and are checked separately after
    // `ExpectSet`.
    const std::vector<SetRow> rows = {
        {0, 0x84ACB180u, 8, 0x84ACD75Cu, true, {5, 4, 3, 2}, {0x58, 0x40, 0x28, 0x10}, 0, 0, {}, -1},
        {2, 0x84ACB190u, 24, 0x83B5178Cu, false, {}, {}, 1, 41, {}, -1},
        {3, 0x84ACB1A8u, 24, 0x83B51774u, false, {}, {}, 1, 42, {}, -1},
        {4, 0x84ACB1C0u, 24, 0x83B5175Cu, false, {}, {}, 1, 43, {}, -1},
        {5, 0x84ACB1D8u, 28, 0x83B51740u, false, {}, {}, 1, 44, {}, 5},
        {6, 0x84ACB1F4u, 528, 0x83B51530u, false, {}, {}, 1, 37, item6, -1},
        {7, 0x84ACB404u, 4, 0x84ACD750u, true, {8, 9}, {0x4, 0x10}, 0, 0, {}, -1},
    };
    PutScriptHeads(rows);
    // First words of staged items 8 and 9, which have no row. Different values show up a swap of
    // the two.
    PutU32(In(0x83B51524u), 0x11223344u);
    PutU32(In(0x83B51518u), 0x55667788u);
    const auto before = Snapshot();
    Build(addr::DataTables7_Init04);
    // Filler, two hook calls, the pool builder, eleven copies (item 7 goes inline).
    ASSERT_EQ(Calls().size(), 2u + 1 + 11);
    ExpectSet(0x83B514E8u, rows, {0x83B514E8u, 0x83B512DCu}, 24);
    // Item 1's distances fit when counted from item 0 at 0x84ACB180: 0x40 reaches item 4, 0x28
    // item 3, and 0x10, given twice, item 2.
    EXPECT_EQ(Bytes(In(0x84ACB188u), 8), (std::vector<uint8_t>{0, 0x40, 0, 0x28, 0, 0x10, 0, 0x10}));
    EXPECT_EQ(Bytes(In(0x84ACD754u), 8), Bytes(In(0x84ACB188u), 8));
    EXPECT_EQ(U32(In(0x84ACB190u) + 4), In(0x84ACC5AEu));
    EXPECT_EQ(U32(In(0x84ACB1D8u) + 4), In(0x84ACC5D2u));
    // Last frame of item 6: 0x84ACB1F4 + 21 * 24 = 0x84ACB3EC.
    EXPECT_EQ(U32(In(0x84ACB3ECu)), 0x00018000u);
    EXPECT_EQ(U32(In(0x84ACB3ECu) + 4), In(0x84ACC55Au));
    // Items 8 and 9 are the seeded word, a pointer to a block and a link to the record itself.
    EXPECT_EQ(Longs3(In(0x84ACB408u)), (std::vector<uint32_t>{0x11223344u, In(0x84ACB420u), In(0x84ACB408u)}));
    EXPECT_EQ(Longs3(In(0x84ACB414u)), (std::vector<uint32_t>{0x55667788u, In(0x84ACB480u), In(0x84ACB414u)}));
    ExpectCopied(0x84ACB420u, 0x820D93C8u, 96);
    ExpectCopied(0x84ACB480u, 0x820D9350u, 118);
    // Copies start at call 3 and skip the inline item 7, so calls 12 and 13 are the two blocks.
    // Both sources lie 0x3C8 lower in image B.
    EXPECT_EQ(Calls()[12].r4(), b ? 0x820D9000u : 0x820D93C8u);
    EXPECT_EQ(Calls()[13].r4(), b ? 0x820D8F88u : 0x820D9350u);
    // Ten bits for twelve items: the two blocks are copied straight from their source and have
    // nothing to stage.
    EXPECT_EQ(U32(In(0x84ACD764u)), 0x3FFu);
    const auto changes = ChangesOutside(before, {{0x83B512DCu, 0x83B51518u},
                                                 {0x83B5151Cu, 0x83B51524u},
                                                 {0x83B51528u, 0x83B51530u},
                                                 {0x83B51534u, 0x83B51740u},
                                                 {0x83B51744u, 0x83B5175Cu},
                                                 {0x83B51760u, 0x83B51774u},
                                                 {0x83B51778u, 0x83B5178Cu},
                                                 {0x83B51790u, 0x83B517A4u},
                                                 {0x84ACB180u, 0x84ACB4F6u},
                                                 {0x84ACD750u, 0x84ACD768u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PoolSetsTest, FifthBuildsTwoListsAndFiveLoopsOverPool3) {
  Prepare();
  Replace(addr::DataTables7_Init05_BlockPool_Build, &Init05Pool);
  // The three frames that follow a first frame `e`. With 11, the item shows blocks 11 to 14, and
  // the last frame has 0x8001.
  const auto loop = [](uint32_t e) {
    return std::vector<FrameRow>{{2, 1, 1, e + 1}, {2, 1, 1, e + 2}, {2, 0x8001, 1, e + 3}};
  };
  // The list is six bytes long, so the items after it start at addresses that are not multiples of
  // four, such as 0x84ACD76E. Item 6 ends with a link to item 5, not to itself.
  const std::vector<SetRow> rows = {
      {0, 0x84ACD768u, 6, 0x84ACFC84u, true, {1, 2, 3}, {0x06, 0x6A, 0xCE}, 0, 0, {}, -1},
      {1, 0x84ACD76Eu, 100, 0x83B51C30u, false, {}, {}, 1, 11, loop(11), 1},
      {2, 0x84ACD7D2u, 100, 0x83B51BC8u, false, {}, {}, 1, 15, loop(15), 2},
      {3, 0x84ACD836u, 100, 0x83B51B60u, false, {}, {}, 1, 19, loop(19), 3},
      {4, 0x84ACD89Au, 4, 0x84ACFC80u, true, {5, 6}, {0x04, 0xE0}, 0, 0, {}, -1},
      {5, 0x84ACD89Eu, 220, 0x83B51A80u, false, {}, {}, 1, 23,
       {{3, 1, 1, 24}, {3, 1, 1, 25}, {3, 1, 1, 26}, {3, 1, 1, 27}, {3, 1, 1, 28}, {3, 1, 1, 29}, {2, 1, 1, 30},
        {1, 0x8001, 1, 30}},
       5},
      {6, 0x84ACD97Au, 172, 0x83B519D0u, false, {}, {}, 1, 31,
       {{3, 1, 1, 32}, {3, 1, 1, 33}, {3, 1, 1, 34}, {3, 1, 1, 35}, {2, 1, 1, 36}, {1, 0x8001, 1, 36}},
       5},
  };
  PutScriptHeads(rows);
  const auto before = Snapshot();
  Build(addr::DataTables7_Init05);
  // Seven items but six copies: a four-byte list such as item 4 goes inline, as item 7 does in the
  // fourth initialiser.
  ASSERT_EQ(Calls().size(), 2u + 1 + 6);
  ExpectSet(0x83B519B0u, rows, {0x83B519B0u, 0x83B517A4u}, 24);
  EXPECT_EQ(U32(0x84ACD76Eu + 4), 0x84ACE6D0u);
  EXPECT_EQ(U32(0x84ACD76Eu + 96), 0x84ACD76Eu);
  // The link word follows seven frames, 7 * 24 = 168 bytes into item 6, and holds the address of
  // item 5.
  EXPECT_EQ(U32(0x84ACD97Au + 168), 0x84ACD89Eu);
  EXPECT_EQ(U32(0x84ACD97Au + 24 * 6 + 4), 0x84ACEA4Au);
  EXPECT_EQ(U32(0x84ACFC8Cu), 0x7Fu);
  // The first word of each of the five staged sequences falls in a hole between these spans, so a
  // build that rewrote a seeded head would fail.
  const auto changes = ChangesOutside(before, {{0x83B517A4u, 0x83B519CCu},
                                               {0x83B519D4u, 0x83B51A7Cu},
                                               {0x83B51A84u, 0x83B51B5Cu},
                                               {0x83B51B64u, 0x83B51BC4u},
                                               {0x83B51BCCu, 0x83B51C2Cu},
                                               {0x83B51C34u, 0x83B51C94u},
                                               {0x84ACD768u, 0x84ACDA26u},
                                               {0x84ACFC80u, 0x84ACFC8Au},
                                               {0x84ACFC8Cu, 0x84ACFC90u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
}  // namespace seventh_test
