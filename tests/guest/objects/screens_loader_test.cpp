// The cell and palette loader object on a synthetic object and synthetic game data: the colour-row merge,
// the start step for each kind of selector, and its dispatcher with the routine that only calls it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegion1;
using screens_test::kRegisterRange;
using screens_test::kStateRoutines;

// Each pointer address holds a guest long that SetUp fills with the synthetic address of the same
// name, so the routines must load the base from that long and not use the pointer address itself.
constexpr uint32_t kCellListsPointer = 0x83B4C424u, kAnimationsPointer = 0x83B4C428u;
constexpr uint32_t kColourRowsPointer = 0x83B4C42Cu;
constexpr uint32_t kCellLists = 0x40041000u, kAnimations = 0x40042000u, kColourRows = 0x40043000u;
// Four longs of entries fill 0x83A338D0 to 0x83A338DF, so state 8 reads the long at 0x83A338E0,
// where another dispatcher's table begins.
constexpr uint32_t kRoutineTable = 0x83A338D0u;

class ScreensLoaderTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    // The two stubs record their arguments in place of writing cells or running an animation, so
    // the memory changes a test sees are the start step's own.
    StubAll({addr::VideoRam_WriteFromList, addr::CurObj_StartAnimationFromList});
    PutU32(kCellListsPointer, kCellLists);
    PutU32(kAnimationsPointer, kAnimations);
    PutU32(kColourRowsPointer, kColourRows);
  }
};

TEST_F(ScreensLoaderTest, TheMergeKeepsBit15OfEveryDestinationWordAndAdvancesBothPointers) {
  constexpr uint32_t kLine = 0x40050000u, kSource = 0x40051000u;
  // Every combination of bit 15 in destination and source, and the other bits of both.
  const uint16_t line[4] = {0x8000, 0x0000, 0xFFFF, 0x7FFF};
  const uint16_t source[4] = {0x7FFF, 0x8001, 0x0000, 0x8000};
  // Each result is (destination & 0x8000) | source: 0x8000 with 0x7FFF gives 0xFFFF, and 0xFFFF
  // with 0x0000 gives 0x8000 because the destination's low 15 bits are dropped.
  const uint16_t merged[4] = {0xFFFF, 0x8001, 0x8000, 0x8000};
  for (uint32_t i = 0; i < 16; ++i) {
    PutU16(kLine + 2 * i, line[i % 4]);
    PutU16(kSource + 2 * i, source[i % 4]);
  }
  PutU16(kLine + 32, 0x1234);  // the word after the 8 longs stays
  arc().SetA(0, kLine);
  arc().SetA(1, kSource);
  const auto before = Snapshot();
  Call(addr::Palette_MergeKeepBit15);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U16(kLine + 2 * i), merged[i % 4]) << i;
  EXPECT_EQ(arc().A(0), kLine + 32);
  EXPECT_EQ(arc().A(1), kSource + 32);
  // D0 is left with the last long merged, words 14 and 15, which repeat patterns 2 and 3:
  // 0x80008000.
  EXPECT_EQ(arc().DL(0), (uint32_t(merged[2]) << 16) | merged[3]);
  ExpectOnlyWrote(before, {{kLine, 32}, kRegisterRange});
}

TEST_F(ScreensLoaderTest, TheStartStepLoadsWhatTheSelectorNamesAndStartsTheAnimation) {
  // The offset list: entry n is a signed word relative to the list's start.
  PutU16(kCellLists + 0, 0x0100);
  // Selector 1 reads the word at byte 2, so its list is at kCellLists + 0x40; the 0x0100 in entry
  // 0 must stay unused, since selector 0 writes no cells.
  PutU16(kCellLists + 2, 0x0040);
  PutU16(kCellLists + 6, 0xFF00);  // entry 3 lies before the list
  const struct {
    uint8_t selector;
    bool writes_cells;
    uint32_t cell_list;
    bool merges;
  } cases[] = {
      {0, false, 0, false},
      {7, false, 0, true},
      {1, true, kCellLists + 0x40, false},
      {3, true, kCellLists - 0x100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.selector));
    // Reseeding for each case undoes an earlier merge. Even words start without bit 15 and odd
    // words with it, so a merge gives 0x0100 for word 0 and 0x8101 for word 1.
    for (uint32_t i = 0; i < 32; ++i) {
      PutU16(kRegion1 + 0x200 + 2 * i, i % 2 ? 0x8000 : 0x0001);
      PutU16(kColourRows + 2 * i, uint16_t(0x0100 + i));
    }
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x10, 0x0C);
    PutU8(kObject + 0x21, 5);
    PutU8(kObject + 0x25, 0);
    PutU8(kObject + 0x46, c.selector);
    const auto before = Snapshot();
    Call(addr::CellLoader_Start);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U8(kObject + 0x10), 0);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    // The colour merge does not show up among the recorded calls; memory alone tells whether it
    // ran.
    std::vector<uint32_t> expected;
    if (c.writes_cells) expected.push_back(addr::VideoRam_WriteFromList);
    expected.push_back(addr::CurObj_StartAnimationFromList);
    ASSERT_EQ(Called(), expected);
    if (c.writes_cells) EXPECT_EQ(Calls()[0].a[0], c.cell_list);
    EXPECT_EQ(Calls().back().d[0], 5u);
    EXPECT_EQ(Calls().back().a[0], kAnimations);
    for (uint32_t i = 0; i < 32; ++i) {
      const uint16_t kept = i % 2 ? 0x8000 : 0x0001;
      EXPECT_EQ(U16(kRegion1 + 0x200 + 2 * i), c.merges ? uint16_t((kept & 0x8000) | (0x0100 + i)) : kept) << i;
    }
    // The 64 colour bytes are allowed in each case, so the word loop above is what proves them
    // unchanged when the selector does not merge.
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kRegion1 + 0x200, 64}});
  }
}

TEST_F(ScreensLoaderTest, TheDispatcherAndItsCallerRunTheStatesEntryAndReadOnPastTheTable) {
  for (uint32_t i = 0; i <= 4; ++i) {
    PutU32(kRoutineTable + 4 * i, kStateRoutines + 4 * i);
    Stub(kStateRoutines + 4 * i);
  }
  for (const uint32_t routine : {addr::CurObj_DispatchByte2_38D0, addr::CurObj_DispatchByte2_38D0Thunk}) {
    for (uint32_t i = 0; i <= 4; ++i) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << " state " << 2 * i);
      // The state byte is twice the entry number, so state 6 reads the long at table + 12.
      PutU8(kObject + 0x02, uint8_t(2 * i));
      const auto before = Snapshot();
      Call(routine);
      // State 8, past the four entries, takes the word after the table.
      ASSERT_EQ(Called(), std::vector<uint32_t>{kStateRoutines + 4 * i});
      EXPECT_EQ(Calls()[0].d[0], 2 * i);
      ExpectOnlyWrote(before, {kRegisterRange});
    }
  }
}

}  // namespace
