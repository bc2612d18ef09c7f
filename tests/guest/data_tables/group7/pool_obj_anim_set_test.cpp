// The pool-object animation set unit on synthetic memory: its two lists of eight entries, the sixteen
// sequences of 8-byte frames over the block and wide-block pools, the guard bits, and a second run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/group7/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedFrame;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;

// Runs PoolObjAnimSet_Init and checks two offset lists, sixteen sequences and the blocks they
// show. B and W give block addresses, F turns short frame lists into expected frames, and
// Sequences ties each item to its template and to the item it continues with. The first test walks
// that list in step with the recorded copies, so its order must be the copy order. The second test
// changes source bytes between two runs and looks for them in the items.
constexpr uint32_t kTables = 0x83B43C58u;
constexpr uint32_t kTable = 0x83B43CC0u;
constexpr uint32_t kTemplates = 0x83B43D08u;
constexpr uint32_t kTemplatesEnd = 0x83B43F8Cu;
constexpr uint32_t kArea = 0x84A77568u;
constexpr uint32_t kAreaEnd = 0x84A77B3Cu;
constexpr uint32_t kGuardWord = 0x84A77B38u;
// Entries 0 and 1 are the two lists and 2 to 17 the sequences. Even entries from 2 belong to the
// first list and odd ones from 3 to the second.
constexpr uint32_t kT[18] = {0x84A77568u, 0x84A77578u, 0x84A77588u, 0x84A775C4u, 0x84A775D8u, 0x84A7761Cu,
                             0x84A77630u, 0x84A77654u, 0x84A77668u, 0x84A776DCu, 0x84A776F0u, 0x84A77734u,
                             0x84A77758u, 0x84A7779Cu, 0x84A777B8u, 0x84A777CCu, 0x84A777E0u, 0x84A777F4u};

// Four block sizes follow one another without a gap: seven of 12 bytes, three of 24, four of 10
// and eight of 22. Seven times 12 is 0x54, which takes 0x84A77808 to 0x84A7785C for block 7. The
// last block ends at 0x84A7797C, four bytes before the wide blocks.
uint32_t B(uint32_t j) {
  if (j < 7) return 0x84A77808u + 12 * j;
  if (j < 10) return 0x84A7785Cu + 24 * (j - 7);
  if (j < 14) return 0x84A778A4u + 10 * (j - 10);
  return 0x84A778CCu + 22 * (j - 14);
}
// Four wide blocks of 102 bytes end at 0x84A77980 + 408 = 0x84A77B18, where the second list's
// temporary starts.
uint32_t W(uint32_t j) { return 0x84A77980u + 102 * j; }

// Here next is an index into kT, not an address, and tmpl is the address the item is copied from.
struct Sequence {
  uint32_t item;
  uint32_t tmpl;
  std::vector<ExpectedFrame> frames;
  uint32_t next;
};

// Frames as block:duration, the last with the image word 0x8000.
std::vector<ExpectedFrame> F(std::initializer_list<std::pair<uint32_t, uint16_t>> frames) {
  // The frame list must not be empty, because back() needs an element. Two frames, {B(0), 0} and
  // {B(1), 8}, come out with the image words 0 and 0x8000.
  std::vector<ExpectedFrame> out;
  for (const auto& [block, duration] : frames) out.push_back({block, duration, 0});
  out.back().image = 0x8000;
  return out;
}

// Item 7 continues with item 6 while the other sequences loop on themselves, so next cannot be
// derived from item. Templates lie in the opposite order to the items: item 2 has the highest
// address and item 17 the lowest.
std::vector<Sequence> Sequences() {
  return {
      {2, 0x83B43F50u, F({{B(2), 0}, {B(0), 16}, {B(3), 15}, {B(2), 16}, {B(1), 15}, {B(0), 16}, {B(3), 14}}), 2},
      {3, 0x83B43F3Cu, F({{B(0), 0}, {B(1), 8}}), 3},
      {4, 0x83B43EF8u,
       F({{B(4), 0}, {B(5), 16}, {B(6), 16}, {B(5), 16}, {B(6), 16}, {B(5), 16}, {B(6), 16}, {B(4), 16}}), 4},
      {5, 0x83B43EE4u, F({{B(5), 0}, {B(6), 8}}), 5},
      {6, 0x83B43EC0u, F({{B(7), 0}, {B(8), 16}, {B(9), 16}, {B(8), 16}}), 6},
      {7, 0x83B43EACu, F({{B(8), 0}, {B(9), 8}}), 6},
      {8, 0x83B43E38u,
       F({{B(10), 0},
          {B(11), 18},
          {B(10), 12},
          {B(11), 10},
          {B(10), 11},
          {B(11), 24},
          {B(12), 45},
          {B(13), 10},
          {B(12), 10},
          {B(13), 8},
          {B(10), 15},
          {B(11), 27},
          {B(12), 13},
          {B(13), 14}}),
       8},
      {9, 0x83B43E24u, F({{B(10), 0}, {B(11), 11}}), 9},
      {10, 0x83B43DE0u,
       F({{B(14), 0}, {B(15), 16}, {B(16), 16}, {B(19), 16}, {B(18), 16}, {B(19), 16}, {B(20), 16}, {B(15), 16}}), 10},
      {11, 0x83B43DBCu, F({{B(17), 0}, {B(16), 8}, {B(15), 8}, {B(17), 16}}), 11},
      {12, 0x83B43D78u,
       F({{B(18), 0}, {B(19), 16}, {B(20), 16}, {B(15), 16}, {B(14), 16}, {B(15), 16}, {B(16), 16}, {B(19), 16}}), 12},
      {13, 0x83B43D58u, F({{B(20), 0}, {B(19), 8}, {B(21), 48}}), 13},
      {14, 0x83B43D44u, F({{W(0), 0}, {W(1), 12}}), 14},
      {15, 0x83B43D30u, F({{W(0), 0}, {W(1), 8}}), 15},
      {16, 0x83B43D1Cu, F({{W(2), 0}, {W(3), 12}}), 16},
      {17, 0x83B43D08u, F({{W(2), 0}, {W(3), 8}}), 17},
  };
}

class PoolObjAnimSetTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group6);
    InstallTable(guest::routine_lists::data_tables_group7);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    LayReadOnly();
    for (const Sequence& s : Sequences()) PutPresets({s.tmpl});
  }
};

TEST_F(PoolObjAnimSetTest, BuildsTwoListsAndSixteenSequencesOverItsBlocks) {
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimSet_Init);
  EXPECT_EQ(CallTargets().front(), addr::DataInitHookPoint);
  // The hook point, 4 wide blocks, 22 blocks, the two lists and the sixteen sequences.
  const auto copies = CopiesTo(addr::Console_memcpy);
  ASSERT_EQ(copies.size(), 4u + 22u + 2u + 16u);
  // Copies 0 to 25 are the 4 wide blocks and 22 blocks, so the lists come at 26 and 27. Their
  // temporaries are in reverse order, the second list's lying 16 bytes lower.
  EXPECT_EQ(copies[26], (CopyCall{kT[0], 0x84A77B28u, 16}));
  EXPECT_EQ(copies[27], (CopyCall{kT[1], 0x84A77B18u, 16}));
  // Eighteen bits, one for each of the two lists and sixteen sequences.
  EXPECT_EQ(U32(kGuardWord), 0x3FFFFu);
  for (uint32_t k = 0; k < 18; ++k) EXPECT_EQ(U32(kTable + 4 * k), kT[k]) << k;
  // Offsets count from the list's own start: 0x84A77568 + 0x0020 is item 2 and + 0x0070 is item 4.
  // The second list starts 16 bytes later, so its 0x004C leads to item 3 at 0x84A775C4.
  ExpectHalves(kT[0], {0x0020, 0x0070, 0x00C8, 0x0100, 0x0188, 0x01F0, 0x0250, 0x0278});
  ExpectHalves(kT[1], {0x004C, 0x00A4, 0x00DC, 0x0164, 0x01BC, 0x0224, 0x0254, 0x027C});
  size_t c = 28;
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.item);
    ExpectFrames(kT[s.item], s.tmpl, 8, s.frames, kT[s.next]);
    // The size is eight bytes a frame plus the four-byte continue address, so the seven frames of
    // item 2 make 60 bytes.
    EXPECT_EQ(copies[c++], (CopyCall{kT[s.item], s.tmpl, 8 * uint32_t(s.frames.size()) + 4}));
  }
  // The four bytes between the block pools and the gap between two templates stay unwritten.
  const auto changes = before.ChangesOutside({{kTables, 0xB0},
                                              {kTemplates, 0x83B43D74u - kTemplates},
                                              {0x83B43D78u, kTemplatesEnd - 0x83B43D78u},
                                              {kArea, 0x84A7797Cu - kArea},
                                              {0x84A77980u, kAreaEnd - 0x84A77980u},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(PoolObjAnimSetTest, ASecondRunCopiesTheListsAndTemplatesWithoutWritingThem) {
  CallGuest(addr::PoolObjAnimSet_Init);
  PutU8(0x84A77B18u, 0xAB);       // list 2's temporary
  PutU8(0x83B43EACu + 19, 0xCD);  // sequence 2.2's continue address, which names sequence 1.2
  ClearCalls();
  // Taken after the two bytes are changed, so the changes made by the test itself are not counted.
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimSet_Init);
  EXPECT_EQ(U8(kT[1]), 0xAB);
  EXPECT_EQ(U8(kT[7] + 19), 0xCD);
  EXPECT_EQ(U8(0x84A77B18u), 0xAB);
  EXPECT_EQ(CopiesTo(addr::Console_memcpy).size(), 44u);
  const auto changes = before.Changes();
  // The two changes are the altered bytes arriving in items 1 and 7. Anything else the second run
  // writes must equal what was already there.
  EXPECT_EQ(changes.size(), 2u) << DescribeChanges(changes);
}

}  // namespace
