// The side counters and their digit objects on a synthetic work RAM: a raise of a side's counter in two-digit
// decimal with its flash timer, the digits' set-up (which starts side 0 again), the digit each shows, the flash
// while its side's timer runs down, and the alternate-step display of the two sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kObjectSize;
using stage_props_test::kRam;

// Joins two routines through two byte arrays indexed by side, the counters at kCounters and the
// flash timers four bytes below them. Bump raises a counter and sets its timer to 60; a digit's
// step reads one nibble of the counter, starts the animation entry of that number and runs the
// timer down. A digit's first step is its set-up, which also clears side 0's counter and timer, so
// the tests that use both routines set the digits up before they bump. Digits 0 and 1 are the tens
// and units of side 0, digits 2 and 3 those of side 1.
constexpr uint32_t kCounters = 0x83CA6CBBu, kTimers = 0x83CA6CB7u, kPlaces = 0x83A349E0u;
constexpr uint32_t kKinds = 0x83A349E8u, kDigitList = 0x40050000u, kSecond = kObject + kObjectSize;
constexpr uint8_t kDigitKind = 3;

class StagePropsSideCountersTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(kKinds, {0, 0, 0, addr::CounterDigit_Kind, 0});
    for (uint16_t n = 0; n < 4; ++n) PutU16(kPlaces + 2 * n, uint16_t(0x60 + 0x10 * n));
    Stub(addr::CurObj_CullAndDispatch);
    // The entry number started is the digit itself, so shown_ reads as the digits on screen in the
    // order the objects were stepped.
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kDigitList);
      shown_.push_back(arc().DB(0));
    });
    // Two-digit decimal bytes with the extend flag: the source at r3 added into the destination at r4.
    Stub(addr::Arcade_AddDecimalWithExtend, [](vela::PPCContext& c, uint8_t* b) {
      guest::Arc a(b);
      const auto value = [](uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); };
      // The incoming extend is part of the sum, so a raise that did not clear it first would turn
      // 0x09 into 0x11 instead of 0x10.
      uint32_t sum = value(vela::Load8(b, c.r3.u32)) + value(vela::Load8(b, c.r4.u32)) + a.FX();
      const bool carry = sum >= 100;
      // Two decimal digits hold at most 99: 0x99 plus 1 makes 100, which is stored as 0x00 with
      // extend and carry set.
      if (carry) sum -= 100;
      a.SetFX(carry ? 1 : 0);
      a.SetFA(carry ? 1 : 0);
      a.SetFR(sum != 0 ? 1 : 0);
      vela::Store8(b, c.r4.u32, uint8_t(((sum / 10) << 4) | (sum % 10)));
    });
  }
  void Bump(uint16_t side) {
    // Side 0xFFFF goes in as 0x0000FFFF, so it acts as -1 only if the routine sign-extends the low
    // word rather than using the whole register.
    arc().SetDL(0, side);
    Call(addr::SideCounter_Bump);
  }
  // One logic step of the digit object at `object`, entered as the pool runner enters its type's root.
  void Step(uint32_t object, uint8_t step_counter) {
    PutU8(kRam + 0x1C, step_counter);
    // A6 chooses the object, which lets one test step several digits in turn, and A0 must hold
    // kDigitList at each step because the start stub checks it.
    arc().SetA(6, object);
    arc().SetA(0, kDigitList);
    RunRoot(addr::FiveKindOverlay_Root);
  }
  // Leaves byte 0x02 alone: an object whose byte is still 0 runs its set-up on the next step, so a
  // test that wants a running digit puts 2 there itself.
  void MakeDigit(uint32_t object, uint8_t index) {
    PutU8(object + 0x21, kDigitKind);
    PutU8(object + 0x46, index);
  }
  std::vector<uint8_t> shown_;
};

TEST_F(StagePropsSideCountersTest, ARaiseAddsOneInDecimalAndRestartsTheSidesFlashTimer) {
  struct Case {
    uint16_t side;
    uint8_t counter, raised, carry;
  };
  for (const Case c : {Case{0, 0x09, 0x10, 0}, Case{1, 0x99, 0x00, 1}, Case{0, 0x00, 0x01, 0}, Case{1, 0x45, 0x46, 0}}) {
    SCOPED_TRACE(testing::Message() << c.side << " " << int(c.counter));
    PutU8(kCounters + c.side, c.counter);
    // The other side holds values of its own, so a raise that spills over into its counter or
    // timer is caught.
    PutU8(kCounters + 1 - c.side, 0x33);
    PutU8(kTimers + c.side, 5);
    PutU8(kTimers + 1 - c.side, 7);
    arc().SetFX(1);  // the extend left by earlier arithmetic does not count
    const auto before = Snapshot();
    Bump(c.side);
    const auto adds = CallsTo(addr::Arcade_AddDecimalWithExtend);
    ASSERT_EQ(adds.size(), 1u);
    // Registers are stored as big-endian longs, so the low byte lies three bytes past the
    // register's address.
    EXPECT_EQ(adds[0].r3(), guest::ArcDAddress(4) + 3);  // D4.b = 1
    EXPECT_EQ(adds[0].r4(), guest::ArcDAddress(3) + 3);  // D3.b = the counter
    EXPECT_EQ(U8(kCounters + c.side), c.raised);
    EXPECT_EQ(U8(kTimers + c.side), 60);
    EXPECT_EQ(U8(kCounters + 1 - c.side), 0x33);
    EXPECT_EQ(U8(kTimers + 1 - c.side), 7);
    EXPECT_EQ(arc().DL(3), c.raised);
    EXPECT_EQ(arc().DL(4), 1u);
    EXPECT_EQ(arc().DW(0), c.side);
    EXPECT_EQ(arc().A(4), kCounters);
    EXPECT_EQ(arc().FX(), c.carry);
    EXPECT_EQ(arc().FA(), int32_t(c.carry));
    EXPECT_EQ(arc().FR(), c.raised != 0 ? 1 : 0);
    ExpectOnlyWrote(before, {{kCounters, 2}, {kTimers, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(StagePropsSideCountersTest, ARaiseForASideOtherThanTheTwoRaisesTheBytesItsIndexNames) {
  // D0.w indexes both arrays as a signed word: side 2 lands past them, side -1 on the bytes just below.
  for (const uint16_t side : {2, 0xFFFF}) {
    SCOPED_TRACE(side);
    // Side 0xFFFF gives 0x83CA6CBA for the counter and 0x83CA6CB6 for the timer; side 2 gives
    // 0x83CA6CBD and 0x83CA6CB9.
    const uint32_t counter = kCounters + uint32_t(int32_t(int16_t(side)));
    const uint32_t timer = kTimers + uint32_t(int32_t(int16_t(side)));
    PutU8(counter, 0x19);
    PutU8(timer, 0);
    const auto before = Snapshot();
    Bump(side);
    EXPECT_EQ(CallsTo(addr::Arcade_AddDecimalWithExtend).size(), 1u);
    EXPECT_EQ(U8(counter), 0x20);
    EXPECT_EQ(U8(timer), 60);
    ExpectOnlyWrote(before, {{counter, 1}, {timer, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(StagePropsSideCountersTest, ADigitSetsUpAtItsPlaceAndStartsSideZerosCounterAndTimerAgain) {
  for (uint8_t index = 0; index < 4; ++index) {
    SCOPED_TRACE(int(index));
    shown_.clear();
    PutU8(kObject + 0x02, 0);
    MakeDigit(kObject, index);
    // Seven different values show exactly which bytes are cleared: the timer and counter of side 0
    // (0x22 and 0x26) and the byte just below each, while side 1 keeps its 0x33 and 0x48.
    PutBytes(kTimers - 1, {0x11, 0x22, 0x33, 0x44, 0x55, 0x26, 0x48});  // 0x83CA6CB6 .. 0x83CA6CBC
    const auto before = Snapshot();
    Step(kObject, 0);
    EXPECT_EQ(Bytes(kTimers - 1, 7), (std::vector<uint8_t>{0, 0, 0x33, 0x44, 0, 0, 0x48}));
    // Digits 2 and 3 show the 4 and 8 of side 1's 0x48. Digits 0 and 1 show 0, which proves the
    // clearing comes before the read, as 0x26 would have given 2 and 6.
    EXPECT_EQ(shown_, std::vector<uint8_t>{index == 2 ? uint8_t(4) : index == 3 ? uint8_t(8) : uint8_t(0)});
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList}));  // nothing shown yet
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 6);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    EXPECT_EQ(U16(kObject + 0x16), 29);
    EXPECT_EQ(U16(kObject + 0x08), 0x60 + 0x10 * index);
    EXPECT_EQ(U16(kObject + 0x0C), 164);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {kTimers - 1, 6}, {guest::kArcRegisterBlock,
                                                                          guest::kArcRegisterBlockSize}});
  }
}

TEST_F(StagePropsSideCountersTest, TheDigitReaderAnswersTheTensOrUnitsOfItsSidesCounter) {
  PutU8(kCounters, 0x37);
  PutU8(kCounters + 1, 0x52);
  struct Case {
    uint8_t index, digit;
    uint16_t side;
  };
  // A fifth or later digit reads the bytes after the two counters (index 5: the units of byte 2).
  PutU8(kCounters + 2, 0x64);
  PutU8(kCounters + 0x7F, 0x81);
  // The side is the index halved, and an even index picks the tens. Index 5 gives side 2 and the
  // units of 0x64, which is 4; index 0xFE gives side 0x7F and the tens of 0x81, which is 8, so the
  // index byte is taken as unsigned.
  for (const Case c : {Case{0, 3, 0}, Case{1, 7, 0}, Case{2, 5, 1}, Case{3, 2, 1}, Case{5, 4, 2}, Case{0xFE, 8, 0x7F}}) {
    SCOPED_TRACE(int(c.index));
    PutU8(kObject + 0x46, c.index);
    // The filled registers show the width of each result: D0 is replaced as a whole long, while D1
    // keeps its upper word and changes only the lower one.
    arc().SetDL(0, 0xAAAAAAAA);
    arc().SetDL(1, 0xBBBBBBBB);
    Call(addr::CounterDigit_ReadNibble);
    EXPECT_EQ(arc().DL(0), c.digit);
    EXPECT_EQ(arc().DL(1), 0xBBBB0000u | c.side);
    EXPECT_EQ(arc().A(1), kCounters);
  }
}

TEST_F(StagePropsSideCountersTest, TheDigitsFollowTheCounterFromTheStepAfterARaise) {
  MakeDigit(kObject, 0);
  MakeDigit(kSecond, 1);
  PutU8(kCounters, 0x09);  // cleared again by the set-up
  Step(kObject, 0);
  Step(kSecond, 0);
  // Nine raises from the cleared counter give 0x09, and the tenth carries to 0x10. Had the 0x09
  // put in before the set-up survived, the first nine would have ended at 0x18.
  for (int n = 0; n < 9; ++n) Bump(0);
  shown_.clear();
  Step(kObject, 1);
  Step(kSecond, 1);
  EXPECT_EQ(shown_, (std::vector<uint8_t>{0, 9}));
  Bump(0);
  shown_.clear();
  Step(kObject, 2);
  Step(kSecond, 2);
  EXPECT_EQ(shown_, (std::vector<uint8_t>{1, 0}));
}

TEST_F(StagePropsSideCountersTest, ASidesDigitsFlashWhileItsTimerRunsAndBothCountItDownInHalfTheSteps) {
  MakeDigit(kObject, 2);
  MakeDigit(kSecond, 3);
  constexpr uint32_t kSide0 = kSecond + kObjectSize;
  MakeDigit(kSide0, 1);
  for (const uint32_t object : {kObject, kSecond, kSide0}) Step(object, 0);
  Bump(1);
  std::vector<uint8_t> timers;
  for (uint8_t step = 0; step < 32; ++step) {
    SCOPED_TRACE(int(step));
    // Sampled before either digit steps, because the pair shares one timer. At step 29 it goes
    // from 2 to 1 to 0, and both digits still flash on that step although it reads 0 afterwards.
    const bool running = U8(kTimers + 1) != 0;
    for (const uint32_t object : {kObject, kSecond}) {
      Step(object, step);
      // Bit 1 of the step counter makes the flash change every two steps: 6 on steps 0 and 1, 29
      // on steps 2 and 3, and so on.
      EXPECT_EQ(U16(object + 0x16), running && (step & 2) == 0 ? 6 : 29);
    }
    timers.push_back(U8(kTimers + 1));
    Step(kSide0, step);
    EXPECT_EQ(U16(kSide0 + 0x16), 29);
  }
  EXPECT_EQ(timers[0], 58);
  EXPECT_EQ(timers[28], 2);
  EXPECT_EQ(timers[29], 0);  // 60 steps of timer in 30 logic steps
  // Steps 30 and 31 run with the timer already spent, and it rests at 0 instead of wrapping to
  // 0xFF.
  EXPECT_EQ(timers[31], 0);
  EXPECT_EQ(U8(kTimers), 0);
}

TEST_F(StagePropsSideCountersTest, TheTwoSidesDigitsAreDisplayedOnAlternateStepsUnlessEveryStepIsAsked) {
  struct Case {
    uint8_t index, step_counter, every_step;
    bool displayed;
  };
  // Side 0's digits appear on even step counts and side 1's on odd ones. A nonzero byte at kRam +
  // 0x583 lifts the rule, be it 1 or 0x80.
  const Case cases[] = {
      {0, 0, 0, true},  {1, 2, 0, true},  {0, 1, 0, false}, {1, 3, 0, false}, {2, 1, 0, true},
      {3, 0xFF, 0, true}, {2, 0, 0, false}, {3, 4, 0, false}, {0, 1, 1, true}, {3, 0, 0x80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.index) << " " << int(c.step_counter) << " " << int(c.every_step));
    // Starts past the set-up, which displays nothing and would make the shown rows fail.
    PutU8(kObject + 0x02, 2);
    MakeDigit(kObject, c.index);
    PutU8(kRam + 0x583, c.every_step);
    const auto before = Snapshot();
    Step(kObject, c.step_counter);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.displayed ? 1u : 0u);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {kRam + 0x1C, 1}, {guest::kArcRegisterBlock,
                                                                       guest::kArcRegisterBlockSize}});
  }
}

}  // namespace
