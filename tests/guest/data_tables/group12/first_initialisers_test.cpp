// The first and second initialisers of the seventh group: the `AnimFrameEx` set over two block pools, and the
// frame list with its blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

constexpr uint32_t kSetTable = 0x83B50E48u;
constexpr uint32_t kB1Table = 0x83B50E10u;
constexpr uint32_t kB2Table = 0x83B50E38u;
constexpr uint32_t kGuard = 0x84AC8B30u;

const std::vector<SetRow>& Init01Rows() {
  static const std::vector<SetRow> rows = {
      {0, 0x84AC84B8u, 10, 0x84AC8B24u, true, {1, 2, 3, 4, 5}, {0x000A, 0x001E, 0x0032, 0x004E, 0x006A}, 0, 0, {}, -1},
      {1, 0x84AC84C2u, 20, 0x83B50EF0u, false, {}, {}, 2, 0, {{0x000A, 0x8000, 2, 1}}, 1},
      {2, 0x84AC84D6u, 20, 0x83B50EDCu, false, {}, {}, 2, 2, {{0x000B, 0x8000, 2, 3}}, 2},
      {3, 0x84AC84EAu, 28, 0x83B50EC0u, false, {}, {}, 1, 0, {{0x0010, 0x0000, 1, 1}, {0x0011, 0x8000, 1, 2}}, 3},
      {4, 0x84AC8506u, 28, 0x83B50EA4u, false, {}, {}, 1, 3, {{0x000D, 0x0000, 1, 4}, {0x000E, 0x8000, 1, 5}}, 4},
      {5, 0x84AC8522u, 68, 0x83B50E60u, false, {}, {}, 1, 6,
       {{0x000D, 0, 1, 7}, {0x000D, 0, 1, 8}, {0x000E, 0, 1, 9}, {0x003C, 0, 1, 6}, {0x0008, 0, 1, 7},
        {0x000A, 0, 1, 8}, {0x000C, 0x8000, 1, 9}},
       5},
  };
  return rows;
}

// The two builders' blocks: address, length, image A source.
const std::vector<ExpectedCopy>& Init01Blocks1() {
  static const std::vector<ExpectedCopy> b = {
      {0x84AC85A8u, 0x820D8238u, 318}, {0x84AC86E6u, 0x820D80F8u, 318}, {0x84AC8824u, 0x820D7FB8u, 318},
      {0x84AC8962u, 0x820D7F30u, 136}, {0x84AC89EAu, 0x820D7EA8u, 136}, {0x84AC8A72u, 0x820D7E20u, 136},
      {0x84AC8AFAu, 0x820D7E14u, 10},  {0x84AC8B04u, 0x820D7E08u, 10},  {0x84AC8B0Eu, 0x820D7DFCu, 10},
      {0x84AC8B18u, 0x820D7DF0u, 10}};
  return b;
}
const std::vector<ExpectedCopy>& Init01Blocks2() {
  static const std::vector<ExpectedCopy> b = {{0x84AC8568u, 0x820D83ACu, 18},
                                              {0x84AC857Au, 0x820D8398u, 18},
                                              {0x84AC858Cu, 0x820D8388u, 14},
                                              {0x84AC859Au, 0x820D8378u, 14}};
  return b;
}

class FirstInitialisersTest : public SeventhGroupTest {};

TEST_F(FirstInitialisersTest, FirstBuildsItsSetOverBothBlockPoolsInEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare();
    Record(addr::DataTables7_Init01_Fill1, &guest::DataTables7_Init01_Fill1);
    Record(addr::DataTables7_Init01_Build1, &guest::DataTables7_Init01_Build1);
    Record(addr::DataTables7_Init01_Build2, &guest::DataTables7_Init01_Build2);
    PutScriptHeads(Init01Rows());
    const auto before = Snapshot();
    Build(addr::DataTables7_Init01);

    // Filler, two hook calls, the first builder and its ten copies, the second and its four, the six items.
    ASSERT_EQ(Calls().size(), 1u + 2 + 1 + 10 + 1 + 4 + 6);
    EXPECT_EQ(Targets(0, 4), InImage({addr::DataTables7_Init01_Fill1, addr::DataInitHookPoint,
                                      addr::DataInitHookPoint, addr::DataTables7_Init01_Build1}));
    EXPECT_EQ(Calls()[14].target, In(addr::DataTables7_Init01_Build2));
    std::vector<ExpectedCopy> copies;
    for (const auto& row : Init01Rows()) copies.push_back({row.address, row.staged, row.size});
    for (size_t i = 0; i < copies.size(); ++i) {
      const auto& c = Calls()[19 + i];
      EXPECT_EQ(c.r3(), In(copies[i].destination)) << i;
      EXPECT_EQ(c.r4(), In(copies[i].source)) << i;
      EXPECT_EQ(c.r5(), copies[i].size) << i;
    }
    for (size_t k = 0; k < Init01Blocks1().size(); ++k) {
      const auto& blk = Init01Blocks1()[k];
      EXPECT_EQ(U32(In(kB1Table) + 4 * uint32_t(k)), In(blk.destination)) << k;
      EXPECT_EQ(Calls()[4 + k].r4(), In(blk.source)) << k;
      ExpectCopied(blk.destination, blk.source, blk.size);
    }
    for (size_t k = 0; k < Init01Blocks2().size(); ++k) {
      const auto& blk = Init01Blocks2()[k];
      EXPECT_EQ(U32(In(kB2Table) + 4 * uint32_t(k)), In(blk.destination)) << k;
      EXPECT_EQ(Calls()[15 + k].r4(), In(blk.source)) << k;
      ExpectCopied(blk.destination, blk.source, blk.size);
    }
    // In the Title Update every source lies 0x290 higher.
    if (b) EXPECT_EQ(Calls()[4].r4(), 0x820D8238u + 0x290);
    EXPECT_EQ(Table(kSetTable, 6), InImage({0x84AC84B8u, 0x84AC84C2u, 0x84AC84D6u, 0x84AC84EAu, 0x84AC8506u,
                                            0x84AC8522u}));
    ExpectSet(kSetTable, Init01Rows(), {kSetTable, kB1Table, kB2Table});
    EXPECT_EQ(U32(In(0x84AC8562u)), In(0x84AC8522u));
    EXPECT_EQ(U32(In(kGuard)), 0x3Fu);
    const auto changes = ChangesOutside(before, {{0x83B50E10u, 0x83B50E5Fu + 1},
                                                 {0x83B50E64u, 0x83B50F04u},  // records past their given bytes
                                                 {0x84AC84B8u, 0x84AC8566u},
                                                 {0x84AC8568u, 0x84AC8B22u},
                                                 {0x84AC8B24u, 0x84AC8B2Eu},
                                                 {0x84AC8B30u, 0x84AC8B34u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// A guard bit found set: the record is left as it is, and its item is still copied from it; a second run
// rebuilds nothing and copies the same bytes again.
TEST_F(FirstInitialisersTest, GuardBitSetSkipsTheRecordButNotItsCopy) {
  Prepare();
  PutScriptHeads(Init01Rows());
  std::vector<uint8_t> stale(28, 0xA5);
  PutBytes(0x83B50EC0u + 4, std::vector<uint8_t>(stale.begin(), stale.begin() + 24));
  PutU32(kGuard, 0x08);
  Build(addr::DataTables7_Init01);
  EXPECT_EQ(U32(kGuard), 0x3Fu);
  EXPECT_EQ(Bytes(0x83B50EC0u + 4, 24), std::vector<uint8_t>(24, 0xA5));
  EXPECT_EQ(Bytes(0x84AC84EAu, 28), Bytes(0x83B50EC0u, 28));
  const auto pool = Bytes(0x84AC84B8u, 0x84AC8B34u - 0x84AC84B8u);
  PutU16(0x84AC8B24u, 0xBEEF);  // a list built again would overwrite this
  Build(addr::DataTables7_Init01);
  EXPECT_EQ(U16(0x84AC84B8u), 0xBEEFu);
  PutU16(0x84AC8B24u, 0x000A);
  Build(addr::DataTables7_Init01);
  EXPECT_EQ(Bytes(0x84AC84B8u, 0x84AC8B34u - 0x84AC84B8u), pool);
}

// Embedded pointers go in as single bytes: a record whose given bytes are zero yields an item that begins with
// four zero bytes, and a pointer at an address that is 2 mod 4 reads as the aligned one would.
TEST_F(FirstInitialisersTest, ZeroGivenBytesAndUnalignedPointers) {
  Prepare();
  Build(addr::DataTables7_Init01);
  EXPECT_EQ(U32(0x84AC84C2u), 0u);
  EXPECT_EQ((0x84AC84C2u + 4) % 4, 2u);
  EXPECT_EQ(U32(0x84AC84C2u + 4), 0x84AC8568u);
  EXPECT_EQ(U32(0x84AC84C2u + 16), 0x84AC84C2u);
}

TEST_F(FirstInitialisersTest, SecondCopiesItsTwoBlocksInEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    Prepare();
    const auto before = Snapshot();
    Build(addr::DataTables7_Init02);
    EXPECT_EQ(Table(0x83B50F04u, 2), InImage({0x84AC8B38u, 0x84AC8B78u}));
    ExpectCopies(1, {{0x84AC8B38u, 0x820D85C0u, 64}, {0x84AC8B78u, 0x820D83C0u, 512}});
    if (image != guest::Image::Base013) EXPECT_EQ(Calls()[1].r4(), 0x820D85C0u + 0x290);
    const auto changes = ChangesOutside(before, {{0x83B50F04u, 0x83B50F0Cu}, {0x84AC8B38u, 0x84AC8D78u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
}  // namespace seventh_test
