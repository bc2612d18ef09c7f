// The select screen's slot markers, choice images and slider on a synthetic object, synthetic work RAM and
// synthetic frame data.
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
using screens_test::kRegisterRange;

constexpr uint32_t kRam = 0x40000000u;
// Index 0 is side 1 and index 1 is side 2. The two records lie 0x400 bytes apart inside the work
// RAM that A5 points to.
constexpr uint32_t kSides[2] = {kRam + 0x700, kRam + 0xB00};
constexpr uint32_t kSelectPhaseFlag = 0x83CA2907u, kGameMode = 0x83CA294Fu, kSideMode = 0x83CA0A92u;
// The frame longs: normal, marked, highlighted, entry, list A, list B.
constexpr uint32_t kFramePointers[6] = {0x83B471E0u, 0x83B471E4u, 0x83B471E8u, 0x83B471F0u, 0x83B471F4u, 0x83B471F8u};
// The six values differ, so the address found in A0 at a stubbed call tells which of the longs
// above was read.
constexpr uint32_t kFrames[6] = {0x40045000u, 0x40045100u, 0x40045200u, 0x40045300u, 0x40045400u, 0x40045500u};
// The order has to match the two arrays above, because these names index both of them.
enum FrameIndex { kNormal, kMarked, kHighlighted, kEntry, kListA, kListB };

class ScreensSelectTest : public screens_test::ScreensObjectTest {
 protected:
  // The routines reach the work RAM through A5, so it has to be set before the first call. The
  // stubs take the place of the drawing helpers and record the registers they are given, which is
  // what the tests then inspect.
  void SetUp() override {
    ScreensObjectTest::SetUp();
    arc().SetA(5, kRam);
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::CurObj_StartAnimationFromList});
    for (int i = 0; i < 6; ++i) PutU32(kFramePointers[i], kFrames[i]);
  }
  // Both settled bytes are kept apart because either one alone stops the flash.
  struct Side {
    uint8_t takes_part, choice, settled, settled_too;
  };
  void PutSide(int n, const Side& s) {
    PutU8(kSides[n] + 0x382, s.takes_part);
    PutU8(kSides[n] + 0x39D, s.choice);
    PutU8(kSides[n] + 0x383, s.settled);
    PutU8(kSides[n] + 0x3AC, s.settled_too);
  }
};

// The step counter goes up before the flash is read from its bit 2: a start value of 3 gives 4,
// where the bit is set, while 7 gives 8, where it is clear. A highlight from a side that takes
// part wins over the mark, and with both sides on the slot one unsettled side is enough for the
// flash.
TEST_F(ScreensSelectTest, TheSlotMarkerShowsTheFrameOfItsFighterAndFlashesUnderAnUnsettledSide) {
  constexpr uint8_t kId = 0x05;
  const struct {
    const char* what;
    // Sub-state 0 judges the slot by the sides. When the phase flag is first seen the sub-state
    // becomes 2, but that frame is still drawn from the sides; from the next one the marked id is
    // compared with the slot's own id. Clearing the flag later does not bring the sub-state back,
    // it just stops the flash.
    uint8_t sub_state, phase, mark, marked_id, steps;
    Side side1, side2;
    uint8_t layer, frame, flash, sub_state_after;
  } cases[] = {
      {"nobody on it", 0, 0, 0, 0, 3, {1, 2, 0, 0}, {1, 3, 0, 0}, 6, kNormal, 0, 0},
      {"marked", 0, 0, 1, 0, 3, {0, 5, 0, 0}, {0, 5, 0, 0}, 4, kMarked, 0, 0},
      {"side 1 on it, flash step", 0, 0, 0, 0, 3, {1, 5, 0, 0}, {1, 3, 0, 0}, 0, kHighlighted, 1, 0},
      {"side 1 on it, plain step", 0, 0, 0, 0, 7, {1, 5, 0, 0}, {1, 3, 0, 0}, 0, kHighlighted, 0, 0},
      {"side 1 settled", 0, 0, 0, 0, 3, {1, 5, 1, 0}, {1, 3, 0, 0}, 0, kHighlighted, 0, 0},
      {"side 1 settled too", 0, 0, 0, 0, 3, {1, 5, 0, 1}, {1, 3, 0, 0}, 0, kHighlighted, 0, 0},
      {"both on it, side 2 unsettled", 0, 0, 0, 0, 3, {1, 5, 1, 0}, {1, 5, 0, 0}, 0, kHighlighted, 1, 0},
      {"both on it, side 1 unsettled", 0, 0, 0, 0, 3, {1, 5, 0, 0}, {1, 5, 1, 1}, 0, kHighlighted, 1, 0},
      {"a side that takes no part", 0, 0, 0, 0, 3, {0, 5, 0, 0}, {0, 5, 0, 0}, 6, kNormal, 0, 0},
      {"marked and chosen", 0, 0, 1, 0, 3, {1, 5, 1, 0}, {0, 0, 0, 0}, 0, kHighlighted, 0, 0},
      {"phase first seen: still the sides", 0, 1, 0, 5, 3, {1, 2, 0, 0}, {0, 0, 0, 0}, 6, kNormal, 0, 2},
      {"after the phase: the marked id", 2, 1, 0, 5, 3, {1, 2, 0, 0}, {0, 0, 0, 0}, 0, kHighlighted, 1, 2},
      {"after the phase: another id", 2, 1, 1, 7, 3, {1, 5, 0, 0}, {0, 0, 0, 0}, 0, kNormal, 0, 2},
      {"after the phase, flag cleared again", 2, 0, 0, 5, 3, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, kHighlighted, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kObject + 0x21, kId);
    PutU8(kObject + 0x03, c.sub_state);
    PutU8(kObject + 0x1A, c.steps);
    // A value that is neither 0 nor 1, so an expected flash of 0 proves that the byte was written.
    PutU8(kObject + 0x13, 0x7F);
    PutU8(kSelectPhaseFlag, c.phase);
    // The marks form a byte table in the work RAM indexed by the fighter id, so id 5 reads 0x4A4.
    PutU8(kRam + 0x49F + kId, c.mark);
    PutU8(kRam + 0x481, c.marked_id);
    PutSide(0, c.side1);
    PutSide(1, c.side2);
    // Taken after the row's inputs are in place, so that these writes do not count against the
    // routine.
    const auto before = Snapshot();
    Call(addr::SlotMarker_Update);
    EXPECT_EQ(U8(kObject + 0x1A), uint8_t(c.steps + 1));
    EXPECT_EQ(U8(kObject + 0x10), c.layer);
    EXPECT_EQ(U8(kObject + 0x13), c.flash);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state_after);
    EXPECT_EQ(U8(kObject + 0x02), 0);
    // The assertion is fatal because the next check indexes the recorded calls.
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(Calls()[0].a[0], kFrames[c.frame]);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

// Side 1 stands unsettled on slot 1, so the flash depends on the counter alone. Adding one to 0xFF
// has to give 0 in the byte and leave the neighbouring bytes alone.
TEST_F(ScreensSelectTest, TheStepCounterWrapsAndTheFlashFollowsItsBit2) {
  PutU8(kObject + 0x21, 1);
  PutSide(0, {1, 1, 0, 0});
  PutU8(kObject + 0x1A, 0xFF);
  Call(addr::SlotMarker_Update);
  EXPECT_EQ(U8(kObject + 0x1A), 0);
  EXPECT_EQ(U8(kObject + 0x13), 0);
  std::vector<uint8_t> flashes;
  for (int step = 0; step < 8; ++step) {
    Call(addr::SlotMarker_Update);
    flashes.push_back(U8(kObject + 0x13));
  }
  // The counter starts at 0, so the eight calls see 1 to 8. Bit 2 is set in 4, 5, 6 and 7, which
  // gives four flashing frames after three plain ones.
  EXPECT_EQ(flashes, (std::vector<uint8_t>{0, 0, 0, 1, 1, 1, 1, 0}));
}

// The three routines run on the same object, and each adds 2 to the state byte: 2, 4, 6, 8.
// Called() holds the calls of the latest Call, so the lists do not add up from one step to the
// next.
TEST_F(ScreensSelectTest, TheEntryRoutinesAdvanceTheStateAndSetTheMarkerUp) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 0x44);
  Call(addr::SlotMarker_StartUpdate);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x1A), 1);  // cleared, then the first step
  EXPECT_EQ(U16(kObject + 0x16), 25);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));

  Call(addr::SlotMarker_AdvanceWithFrame);
  EXPECT_EQ(U8(kObject + 0x02), 6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));
  EXPECT_EQ(Calls()[0].a[0], kFrames[kEntry]);

  const auto before = Snapshot();
  Call(addr::SlotMarker_AdvanceHidden);
  EXPECT_EQ(U8(kObject + 0x02), 8);
  EXPECT_EQ(U32(kObject + 0x1C), 0xDEADBEEFu);
  EXPECT_TRUE(Called().empty());
  // The register range is left out on purpose here: the hidden step may change the state byte and
  // the long at 0x1C, and nothing else.
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x1C, 4}});
}

// Four sources of an id are combined with two lists. The ids 7, 3, 0x0B and 0x0D all differ, so
// the value in D0 shows where the routine took it from.
TEST_F(ScreensSelectTest, EachChoiceImageShowsItsIdFromItsList) {
  PutSide(0, {1, 0x27, 0, 0});  // bit 5 set: indexes as 0x07
  PutSide(1, {1, 0x03, 0, 0});
  PutU8(kObject + 0x46, 0x0B);
  PutU8(kRam + 0x481, 0x0D);
  const struct {
    uint32_t self;
    uint8_t id;
    FrameIndex list;
    int side;  // -1: no side
  } images[] = {
      {addr::ChoiceImage_Side1ListA, 0x07, kListA, 0},     {addr::ChoiceImage_Side1ListB, 0x07, kListB, 0},
      {addr::ChoiceImage_Side2ListA, 0x03, kListA, 1},     {addr::ChoiceImage_Side2ListB, 0x03, kListB, 1},
      {addr::ChoiceImage_OwnIdListA, 0x0B, kListA, -1},    {addr::ChoiceImage_OwnIdListB, 0x0B, kListB, -1},
      {addr::ChoiceImage_MarkedIdListA, 0x0D, kListA, -1}, {addr::ChoiceImage_MarkedIdListB, 0x0D, kListB, -1},
  };
  for (const auto& image : images) {
    SCOPED_TRACE(testing::Message() << std::hex << image.self);
    // D0 is compared as a whole below, so its upper bytes have to be zero before a routine that
    // may load just the low part.
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(image.self);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(Calls()[0].d[0], image.id);
    EXPECT_EQ(Calls()[0].a[0], kFrames[image.list]);
    if (image.side >= 0) EXPECT_EQ(arc().A(4), kSides[image.side]);
    // The object's range is absent, so the image routine itself may not write to the object; that
    // is left to the stubbed helpers.
    ExpectOnlyWrote(before, {kRegisterRange});
  }
  // A side that takes no part shows nothing and is not drawn.
  PutSide(0, {0, 0x27, 0, 0});
  PutSide(1, {0, 0x03, 0, 0});
  for (const auto& image : images) {
    // Images without a side have no takes-part byte to hide them, so this half does not apply to
    // them.
    if (image.side < 0) continue;
    Call(image.self);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(arc().A(4), kSides[image.side]);
    EXPECT_EQ(arc().FR(), 0);
  }
}

// A row gives the routine, the offset of its index byte in the object, its table and the number of
// entries. The tables lie back to back: four longs from 0x83A331EC end at 0x83A331FC, where the
// ten of the next one begin. An entry too many would therefore run a neighbour's routine.
TEST_F(ScreensSelectTest, TheSelectDispatchersRunTheirEntriesAndNothingPastTheirTables) {
  ExpectDispatchers({
      {addr::CurObj_DispatchByte2_31EC, 0x02, 0x83A331ECu, 4},
      {addr::CurObj_DispatchVariant_31FC, 0x21, 0x83A331FCu, 10},
      {addr::CurObj_DispatchByte3_3224, 0x03, 0x83A33224u, 2},
      {addr::CurObj_DispatchByte3_322C, 0x03, 0x83A3322Cu, 3, true},
      {addr::CurObj_DispatchByte2_3238, 0x02, 0x83A33238u, 4},
      {addr::CurObj_DispatchByte2_3248, 0x02, 0x83A33248u, 4},
      {addr::CurObj_DispatchByte2_3258, 0x02, 0x83A33258u, 4},
  });
}

// The move step as the arcade program makes it: the acceleration is taken off the velocity, then the
// velocity (8.8) moves the 16.16 position.
void AccelerateAndMove(uint8_t* base) {
  guest::Arc arc(base);
  const uint32_t object = arc.A(6);
  // The axis value is a byte offset: 0 selects the words at 0x3C and 0x40 and the position at
  // 0x08, 2 selects 0x3E, 0x42 and 0x0C.
  for (const uint32_t axis : {0u, 2u}) {
    const uint16_t velocity =
        uint16_t(vela::Load16(base, object + 0x3C + axis) - vela::Load16(base, object + 0x40 + axis));
    vela::Store16(base, object + 0x3C + axis, velocity);
    const uint32_t at = object + 0x08 + 4 * axis / 2;
    // The velocity is sign-extended first, and times 256 turns 8.8 into 16.16. A velocity of
    // 0xE900 is -23 pixels, so 0xFFE90000 is added and the unsigned sum wraps to a smaller
    // position.
    vela::Store32(base, at, vela::Load32(base, at) + uint32_t(int32_t(int16_t(velocity)) * 256));
  }
}

// Runs the slider through its whole life on one object, so each phase starts from what the one
// before left. The limit of 100 in the loops makes a state that fails to advance end in a wrong
// count instead of a hang.
TEST_F(ScreensSelectTest, TheSliderWaitsSlidesInHoldsAndSlidesOut) {
  Stub(addr::CurObj_AccelerateAndMove, [](vela::PPCContext&, uint8_t* base) { AccelerateAndMove(base); });
  PutU32(kObject + 0x1C, 0x40045000u);
  // Stale vertical velocity and acceleration. Placing has to clear both, or the slider would drift
  // off its line while it moves sideways.
  PutU16(kObject + 0x3E, 0x1234);
  PutU16(kObject + 0x42, 0x1234);
  Call(addr::Slider_StartDelay);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U16(kObject + 0x1A), 30);
  int steps = 0;
  while (U8(kObject + 0x02) == 0 && steps < 100) {
    Call(addr::Slider_WaitThenPlace);
    ++steps;
  }
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(U16(kObject + 0x08), 468);
  EXPECT_EQ(U16(kObject + 0x0C), 40);
  EXPECT_EQ(U16(kObject + 0x3C), 0xE800);
  EXPECT_EQ(U16(kObject + 0x40), 0xFF00);
  EXPECT_EQ(U16(kObject + 0x3E), 0);
  EXPECT_EQ(U16(kObject + 0x42), 0);
  EXPECT_EQ(U32(kObject + 0x1C), 0xDEADBEEFu);

  for (steps = 0; U8(kObject + 0x03) == 0 && steps < 100;) {
    Call(addr::Slider_MoveIn);
    ++steps;
  }
  // The start velocity is -24 pixels, and taking off -1 raises it by one a frame. The moves are
  // -23, -22 and so on to 0, 24 steps with a sum of -276, and 468 - 276 = 192.
  EXPECT_EQ(steps, 24);
  EXPECT_EQ(U16(kObject + 0x08), 192);
  EXPECT_EQ(U16(kObject + 0x1A), 60);

  for (steps = 0; U8(kObject + 0x03) == 2 && steps < 100;) {
    Call(addr::Slider_Hold);
    ++steps;
  }
  EXPECT_EQ(steps, 60);
  EXPECT_EQ(U16(kObject + 0x40), 0x0100);

  // Sets the main state by hand, so the loop below starts whatever the hold left there.
  PutU8(kObject + 0x02, 2);
  for (steps = 0; U8(kObject + 0x02) == 2 && steps < 100;) {
    Call(addr::Slider_MoveOut);
    ++steps;
  }
  // The acceleration is now +1, so from rest the moves are -1, -2 and so on to -25. Their sum is
  // -325 and 192 - 325 = -133; one step earlier, at -108, the slider was still on its way.
  EXPECT_EQ(steps, 25);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(U16(kObject + 0x3C), uint16_t(-6400));
  EXPECT_EQ(int16_t(U16(kObject + 0x08)), -133);
}

TEST_F(ScreensSelectTest, TheSliderStandsLowerOnlyInGameMode0WithASideSet) {
  const struct {
    uint8_t mode, side;
    uint16_t y;
  } cases[] = {{0, 0, 40}, {0, 1, 92}, {0, 2, 92}, {1, 1, 40}, {3, 2, 40}, {2, 0, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.side));
    PutU8(kGameMode, c.mode);
    PutU8(kSideMode, c.side);
    PutU8(kObject + 0x02, 0);
    // A count of 1 runs out in this very call, so one call is enough to reach the placing.
    PutU16(kObject + 0x1A, 1);
    // Placing writes the whole-pixel word at 0x08 and leaves the lower half of the 16.16 position
    // alone.
    PutU16(kObject + 0x0A, 0x8000);  // a stale fraction is kept
    const auto before = Snapshot();
    Call(addr::Slider_WaitThenPlace);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U16(kObject + 0x0A), 0x8000);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

}  // namespace
