// The cell lists, the two palette block tables and the video block of the select, versus and fight set-up
// screens, built on synthetic read-only data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/data_tables/group5/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
namespace addr = guest::addr;

// Builds the screen tables in guest memory and checks their pointers, their contents and the exact
// ranges written. Most tests take a snapshot, run one builder or filler, compare the recorded
// copies with a worked-out list, and then allow changes only in the table and its pool. Palette
// table A needs more care, because its two directories are computed once into records behind the
// pool, marked in a guard word, and copied from there on each call. The two fillers tested on
// their own store pointers only.
class ScreenTablesTest : public data_tables_test::StartupTablesTest {
 protected:
  void SetUp() override {
    StartupTablesTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
  }
};

constexpr uint32_t kCellListTable = 0x83B3EE1Cu;
constexpr uint32_t kCellPool = 0x84A58E50u;

TEST_F(ScreenTablesTest, CellListsFillTheirTableAndCopyBothTablesAndTheSingleList) {
  const auto before = Snapshot();
  // The three copies fill 256 + 256 + 16 = 528 bytes without a gap. Their sources are adjacent
  // too, but in the opposite order: the single list comes first and table 0 last.
  Build(addr::CellLists_Build);
  // Entries 0 and 3 both give table 0.
  EXPECT_EQ(Table(kCellListTable, 4), (std::vector<uint32_t>{0x84A58E50u, 0x84A58F50u, 0x84A59050u, 0x84A58E50u}));
  ExpectCopies(2, {{0x84A58E50u, 0x820B9138u, 256}, {0x84A58F50u, 0x820B9038u, 256}, {0x84A59050u, 0x820B9028u, 16}});
  const auto changes = ChangesOutsideA(before, {{kCellListTable, kCellListTable + 16}, {kCellPool, kCellPool + 528}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  // List k of table 1 is the 16 bytes at the table + 16 k, the work RAM word choosing the table.
  EXPECT_EQ(Bytes(U32(kCellListTable + 4) + 16 * 15, 16), Bytes(0x820B9038u + 16 * 15, 16));

  // A second call restores a changed list and ends as the first.
  PutU32(0x84A58F60u, 0xDEADBEEFu);
  // Drops the first build's records, so the three copies expected next must come from the second
  // build.
  ClearCalls();
  Build(addr::CellLists_Build);
  ExpectCopies(2, {{0x84A58E50u, 0x820B9138u, 256}, {0x84A58F50u, 0x820B9038u, 256}, {0x84A59050u, 0x820B9028u, 16}});
}

TEST_F(ScreenTablesTest, VideoBlockPublishesItsEighteenCells) {
  const auto before = Snapshot();
  Build(addr::VideoBlock_Build);
  EXPECT_EQ(U32(0x83B3EF4Cu), 0x84A5CAC8u);
  // 18 cells of 32 bytes make 576 (0x240) bytes, so the block ends at 0x84A5CD08.
  ExpectCopies(1, {{0x84A5CAC8u, 0x820BCBC0u, 18 * 32}});
  const auto changes = ChangesOutsideA(before, {{0x83B3EF4Cu, 0x83B3EF50u}, {0x84A5CAC8u, 0x84A5CD08u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

constexpr uint32_t kPaletteTableA = 0x83B3EE2Cu;
constexpr uint32_t kPaletteGuard = 0x84A5ABB4u;

// The expected copies in table order. The two directories come crosswise from the records: entry 0
// from the higher one, entry 1 from the lower. For the blocks the destination climbs by 202 while
// the source falls by 208. The last one, i = 35, is read from 0x820BAD08 - 208 * 33 = 0x820B9238.
std::vector<ExpectedCopy> PaletteACopies() {
  std::vector<ExpectedCopy> copies = {{0x84A59060u, 0x84A5AB94u, 32}, {0x84A59080u, 0x84A5AB74u, 32}};
  for (uint32_t i = 2; i < 36; ++i) copies.push_back({0x84A590A0u + 202 * (i - 2), 0x820BAD08u - 208 * (i - 2), 202});
  return copies;
}

TEST_F(ScreenTablesTest, PaletteTableAHoldsTwoDirectoriesAndThirtyFourBlocks) {
  const auto before = Snapshot();
  Build(addr::PaletteBlocksA_Build);
  const auto table = Table(kPaletteTableA, 36);
  EXPECT_EQ(table[0], 0x84A59060u);
  EXPECT_EQ(table[1], 0x84A59080u);
  for (uint32_t i = 2; i < 36; ++i) EXPECT_EQ(table[i], 0x84A590A0u + 202 * (i - 2)) << i;
  EXPECT_EQ(table[35], 0x84A5AAAAu);
  EXPECT_EQ(table[35] + 202, 0x84A5AB74u);  // the blocks end where the records begin
  ExpectCopies(1, PaletteACopies());
  // Bit 0 stands for entry 0's directory and bit 1 for entry 1's, so 3 means that both are
  // computed.
  EXPECT_EQ(U32(kPaletteGuard), 3u);
  for (uint32_t j = 0; j < 16; ++j) {
    // A step of 0x194 is 404 bytes, two blocks of 202, so one directory takes the even entries and
    // the other the odd ones. For j = 0, entry 4 lies 64 bytes of directories and two blocks after
    // entry 0: 64 + 404 = 468 = 0x1D4. Entry 5 lies 32 + 606 = 638 = 0x27E after entry 1.
    EXPECT_EQ(U16(0x84A59060u + 2 * j), 0x01D4u + 0x194u * j) << j;
    EXPECT_EQ(U16(0x84A59080u + 2 * j), 0x027Eu + 0x194u * j) << j;
    // The reader adds the value to the directory's address and reaches block 4 + 2j or 5 + 2j.
    EXPECT_EQ(table[0] + U16(table[0] + 2 * j), table[4 + 2 * j]) << j;
    EXPECT_EQ(table[1] + U16(table[1] + 2 * j), table[5 + 2 * j]) << j;
  }
  EXPECT_EQ(U16(0x84A59060u + 30), 0x1980u);
  EXPECT_EQ(U16(0x84A59080u + 30), 0x1A2Au);
  const auto changes =
      ChangesOutsideA(before, {{kPaletteTableA, kPaletteTableA + 144}, {0x84A59060u, kPaletteGuard + 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ScreenTablesTest, PaletteTableASecondCallCopiesTheKeptDirectoriesAgain) {
  Build(addr::PaletteBlocksA_Build);
  // Takes in the directories, the blocks, both records and the guard word.
  const auto first = Bytes(0x84A59060u, 0x84A5ABB8u - 0x84A59060u);
  // The guard word holds 3: the directories are not computed again, whatever the records hold now.
  PutU16(0x84A5AB94u, 0x1234u);
  // Lies 96 bytes into entry 2's block, which the second build must copy again.
  PutU8(0x84A59100u, 0xEE);
  ClearCalls();
  Build(addr::PaletteBlocksA_Build);
  ExpectCopies(1, PaletteACopies());
  EXPECT_EQ(U32(kPaletteGuard), 3u);
  // The changed record reaches the directory, which shows that the copy is made even when the
  // computing is skipped.
  EXPECT_EQ(U16(0x84A59060u), 0x1234u);
  // The 0x1234 now stands in both the record and its copy. Both are put back so that the whole
  // range can be compared with the first build.
  PutU16(0x84A5AB94u, 0x01D4u);
  PutU16(0x84A59060u, 0x01D4u);
  EXPECT_EQ(Bytes(0x84A59060u, 0x84A5ABB8u - 0x84A59060u), first);
}

TEST_F(ScreenTablesTest, PaletteTableAComputesOnlyTheDirectoryWhoseBitIsClear) {
  // Only bit 0 is set, so entry 0's record counts as computed and its 0x5555 must survive, while
  // entry 1's is worked out as usual.
  PutU32(kPaletteGuard, 1);
  PutU16(0x84A5AB94u, 0x5555u);
  Build(addr::PaletteBlocksA_Build);
  EXPECT_EQ(U32(kPaletteGuard), 3u);
  EXPECT_EQ(U16(0x84A59060u), 0x5555u);
  EXPECT_EQ(U16(0x84A59080u), 0x027Eu);
}

TEST_F(ScreenTablesTest, PaletteTableBStepsBy230) {
  const auto before = Snapshot();
  CallGuest(addr::PaletteBlocksB_FillPointers);
  const auto table = Table(0x83B3EEBCu, 36);
  EXPECT_EQ(table[0], 0x84A5ABB8u);
  EXPECT_EQ(table[1], 0x84A5ABD8u);
  for (uint32_t i = 2; i < 36; ++i) EXPECT_EQ(table[i], 0x84A5ABF8u + 230 * (i - 2)) << i;
  EXPECT_EQ(table[35], 0x84A5C99Eu);
  // 34 blocks of 230 bytes end here. The pool itself starts at 0x84A5ABB8, directly after table
  // A's guard word.
  EXPECT_EQ(table[35] + 230, 0x84A5CA84u);
  EXPECT_TRUE(Calls().empty());
  const auto changes = ChangesOutsideA(before, {{0x83B3EEBCu, 0x83B3EEBCu + 144}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ScreenTablesTest, PoolAt84A628F0TableHoldsItsTwoHundredTenItems) {
  const auto before = Snapshot();
  CallGuest(addr::Pool84A628F0_FillPointers);
  const auto table = Table(0x83B416BCu, 210);
  EXPECT_EQ(table[0], 0x84A628F0u);
  EXPECT_EQ(table[1], 0x84A628FAu);
  EXPECT_EQ(table[2], 0x84A6291Eu);
  EXPECT_EQ(table[134], 0x84A62DFAu);
  EXPECT_EQ(table[208], 0x84A63182u);
  EXPECT_EQ(table[209], 0x84A63188u);
  uint32_t smallest = 0xFFFFFFFFu, largest = 0;
  for (uint32_t i = 0; i + 1 < 210; ++i) {
    // Rising order is required before the subtraction below, which would otherwise wrap round to a
    // huge unsigned gap. The gaps show the sizes of the first 209 items; the last item has no
    // successor to measure it by.
    ASSERT_GT(table[i + 1], table[i]) << i;
    smallest = std::min(smallest, table[i + 1] - table[i]);
    largest = std::max(largest, table[i + 1] - table[i]);
  }
  EXPECT_EQ(table[22] - table[21], 2u);
  EXPECT_EQ(table[203] - table[202], 38u);
  EXPECT_EQ(smallest, 2u);
  EXPECT_EQ(largest, 38u);
  EXPECT_TRUE(Calls().empty());
  const auto changes = ChangesOutsideA(before, {{0x83B416BCu, 0x83B41A04u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace

namespace {

// In the Title Update the tables lie 0x80 higher, the pools 0x520 higher and the sources 0x1D0 higher.
TEST(ScreenTablesImage, TitleUpdatePlaces) {
  // The addresses below are translated for the Title Update while this scope object lives. The
  // sources tested are the first and last bytes of the runs that the builders read, so a run cut
  // in two by a different shift would show up.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GA(0x83B3EE1Cu), 0x83B3EE9Cu);
  EXPECT_EQ(guest::GA(0x84A58E50u), 0x84A59370u);
  for (const uint32_t source : {0x820B9028u, 0x820B9237u, 0x820B9238u, 0x820BADD1u, 0x820BCBC0u, 0x820BCDFFu}) {
    EXPECT_EQ(guest::GA(source), source + 0x1D0) << std::hex << source;
  }
  EXPECT_EQ(guest::GA(0x84A5ABB4u), 0x84A5B0D4u);
}

}  // namespace
