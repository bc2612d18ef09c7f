// The score token, the countdown tally and the side check on synthetic objects, synthetic work RAM and
// players and synthetic game data.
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
constexpr uint32_t kPlayers[2] = {kRam + 0x700, kRam + 0xB00};
constexpr uint32_t kStepTablePointer = 0x83B3E904u, kStepTable = 0x40046000u;
constexpr uint32_t kFramePointer = 0x83B4C9D0u, kFrame = 0x40045000u;

// The decimal subtract of two packed-decimal bytes with the extend flag, as the arcade program's helper.
void SubtractBcd(vela::PPCContext& ctx, uint8_t* base) {
  guest::Arc arc(base);
  const uint32_t source = uint32_t(ctx.r3.u64), destination = uint32_t(ctx.r4.u64);
  const auto decimal = [](uint8_t b) { return (b >> 4) * 10 + (b & 0xF); };
  // The extend flag is a borrow both ways: it is subtracted here and then set from the raw result,
  // before 100 is added back. 0x10 minus 0x01 gives 9, stored as 0x09; 0x00 minus 0x01 gives -1,
  // so the flag is set and 0x99 is stored.
  int r = decimal(vela::Load8(base, destination)) - decimal(vela::Load8(base, source)) - int(arc.FX());
  arc.SetFX(r < 0 ? 1 : 0);
  if (r < 0) r += 100;
  vela::Store8(base, destination, uint8_t((r / 10) << 4 | (r % 10)));
}

class ScreensPostMatchTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    arc().SetA(5, kRam);
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::CurObj_MoveByOwnTable, addr::Score_Add,
             addr::RoundClock_DrawOrFixedCodes, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters});
    // The angle the routines get back is whatever the test put in angle_, written to the low byte
    // of D6.
    Stub(addr::CurObj_AngleToPoint, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(6, angle_); });
    Stub(addr::Arcade_SubtractDecimalBytes, SubtractBcd);
    PutU32(kStepTablePointer, kStepTable);
    PutU32(kFramePointer, kFrame);
  }
  uint8_t angle_ = 0;
};

TEST_F(ScreensPostMatchTest, TheTokenStartsWaitsFortyStepsAndAimsAtItsSidesTarget) {
  for (const uint8_t variant : {0, 1, 0x80}) {
    SCOPED_TRACE(int(variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x21, variant);
    Call(addr::ScoreToken_Start);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U32(kObject + 0x30), kStepTable);
    EXPECT_EQ(U16(kObject + 0x08), 0xC0);
    EXPECT_EQ(U16(kObject + 0x0C), 0x90);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartFrame});
    EXPECT_EQ(Calls()[0].a[0], kFrame);

    Call(addr::ScoreToken_WaitSetup);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kObject + 0x1A), 40);
    angle_ = 0x7F;
    int steps = 0;
    // PickTarget counts 0x1A down from 40 and leaves sub-state 2 when it runs out; the limit of
    // 300 stops a loop that would not end.
    while (U8(kObject + 0x03) == 2 && steps < 300) {
      Call(addr::ScoreToken_PickTarget);
      ++steps;
    }
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(U8(kObject + 0x1A), 6);
    EXPECT_EQ(U16(kObject + 0x80), variant ? 0x138 : 0x4A);
    EXPECT_EQ(U16(kObject + 0x82), 0xE0);
    // A quarter of 0x7F is 31.75, and 32 (0x20) is stored, so the angle is rounded and not cut to
    // 0x1F. D6 is left holding the same value.
    EXPECT_EQ(U8(kObject + 0x11), 0x20);
    EXPECT_EQ(arc().DB(6), 0x20);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AngleToPoint});
    EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, variant ? 0x138u : 0x4Au);
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0xE0u);
  }
}

TEST_F(ScreensPostMatchTest, TheTokenFliesUntilItsBandAndCreditsItsSide) {
  // The token arrives at 0xD0, and 0xCF is still in flight. 0x8000 counts as arrived too, which a
  // signed comparison would deny.
  const struct {
    uint16_t y;
    uint8_t variant;
    bool arrives;
  } cases[] = {{0xCF, 0, false}, {0xD0, 0, true}, {0xD0, 1, true}, {0x8000, 2, true}, {0x0010, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.y << " " << int(c.variant));
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x21, c.variant);
    PutU16(kObject + 0x0C, c.y);
    PutU8(kRam + 0x497, 3);
    PutU8(kRam + 0x599, 0);
    angle_ = 0xFE;
    const auto before = Snapshot();
    Call(addr::ScoreToken_Fly);
    if (c.arrives) {
      EXPECT_EQ(U8(kObject + 0x02), 6);
      EXPECT_EQ(U8(kRam + 0x497), 4);
      EXPECT_EQ(U8(kRam + 0x599), 1);
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Score_Add});
      // The variant is passed on as it is, so variant 2 gives D1 = 2 and is not reduced to a side
      // of 0 or 1.
      EXPECT_EQ(Calls()[0].d[1] & 0xFF, c.variant);
      EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0x16u);
    } else {
      EXPECT_EQ(U8(kObject + 0x02), 4);
      // A quarter of 0xFE is 63.5, which rounds up to 64 and comes out as 0: the direction wraps
      // at 64.
      EXPECT_EQ(U8(kObject + 0x11), 0);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AngleToPoint, addr::CurObj_MoveByOwnTable}));
    }
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kRam + 0x497, 1}, {kRam + 0x599, 1}});
  }
}

TEST_F(ScreensPostMatchTest, TheCountdownTallyBeginsOrIsSkipped) {
  // The flag at 0x393 and background 30 both skip the tally: state 4, with 0x497 raised at once.
  // Backgrounds 0 and 31 go on to state 2.
  const struct {
    uint8_t no_bonus;
    uint16_t background;
    uint8_t state_after, done;
  } cases[] = {{0, 0, 2, 0}, {1, 0, 4, 1}, {0, 30, 4, 1}, {0, 31, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.no_bonus) << " " << c.background);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x1A, 0);
    PutU8(kRam + 0x393, c.no_bonus);
    PutU16(kRam + 0x480, c.background);
    PutU8(kRam + 0x497, 0);
    Call(addr::CountdownTally_Begin);
    EXPECT_EQ(U8(kObject + 0x02), c.state_after);
    EXPECT_EQ(U8(kRam + 0x497), c.done);
    // The flag is checked before the delay of 10 is set, so that exit leaves 0x1A at 0; the
    // background exit comes after it and leaves 10.
    EXPECT_EQ(U8(kObject + 0x1A), c.no_bonus ? 0 : 10);
  }
}

TEST_F(ScreensPostMatchTest, TheCountdownTallyCountsTheCounterDownCreditingTheActivePlayers) {
  PutU8(kPlayers[1], 1);  // only player 2 is active
  // The counter is packed decimal: 0x10 is ten, and one less is 0x09, where a binary subtract
  // would give 0x0F.
  PutU8(kRam + 0x580, 0x10);
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 10);
  std::vector<uint8_t> counters;
  int credits = 0, sounds = 0, steps = 0;
  while (U8(kObject + 0x02) == 2 && steps < 1000) {
    Call(addr::CountdownTally_Run);
    ++steps;
    for (const auto& call : CallsTo(addr::Score_Add)) {
      EXPECT_EQ(call.d[1], 1u);
      EXPECT_EQ(call.d[0] & 0xFFFF, 8u);
      ++credits;
    }
    sounds += int(CallsTo(addr::SoundCmd_RequestFromRegisters).size());
    if (!CallsTo(addr::RoundClock_DrawOrFixedCodes).empty()) counters.push_back(U8(kRam + 0x580));
  }
  EXPECT_EQ(counters.front(), 0x09);  // a decimal borrow
  EXPECT_EQ(counters.size(), 10u);
  EXPECT_EQ(credits, 10);
  EXPECT_EQ(sounds, 10);
  // The delay runs out every 10 calls. Ten of those take the counter to zero by call 100, and the
  // eleventh finds it at zero and ends the tally at call 110.
  EXPECT_EQ(steps, 110);
  EXPECT_EQ(U8(kRam + 0x497), 1);
  EXPECT_EQ(U8(kObject + 0x02), 4);
}

TEST_F(ScreensPostMatchTest, ACounterAtZeroEndsTheTallyWithoutCreditDrawOrSound) {
  PutU8(kPlayers[0], 1);
  PutU8(kObject + 0x02, 2);
  // A delay of 1 runs out in this call, and having an active player shows that the lack of a
  // credit comes from the zero counter.
  PutU8(kObject + 0x1A, 1);
  const auto before = Snapshot();
  Call(addr::CountdownTally_Run);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(U8(kRam + 0x497), 1);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kRam + 0x497, 1}});
}

TEST_F(ScreensPostMatchTest, TheSideCheckMarksTheActiveSidesAndEndsWhenBothAreMarked) {
  const struct {
    uint8_t active1, active2, frame;
    bool sound;
  } cases[] = {{1, 1, 4, true}, {1, 1, 5, false}, {0, 1, 0, true}, {1, 0, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.active1) << int(c.active2) << " " << int(c.frame));
    PutU8(kPlayers[0], c.active1);
    PutU8(kPlayers[1], c.active2);
    PutU8(kPlayers[0] + 0x381, 0);
    PutU8(kPlayers[1] + 0x381, 1);
    PutU32(kPlayers[0] + 0x154, 0x00012345);
    PutU32(kPlayers[1] + 0x154, 0x00067890);
    PutU8(kObject + 0x02, 0);
    PutU8(kRam + 0x497, 0);
    PutU8(kRam + 0x1C, c.frame);
    Call(addr::SideCheck_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    // An inactive side is marked from the start, so that waiting for both marks cannot hang on a
    // player who is not there.
    EXPECT_EQ(U8(kObject + 0x80), c.active1 ^ 1);
    EXPECT_EQ(U8(kObject + 0x81), c.active2 ^ 1);
    EXPECT_EQ(U32(kPlayers[0] + 0x15C), 0x00012345u);
    EXPECT_EQ(U32(kPlayers[1] + 0x15C), 0x00067890u);
    Call(addr::SideCheck_Wait);
    EXPECT_EQ(U8(kObject + 0x80), 1);
    EXPECT_EQ(U8(kObject + 0x81), 1);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U8(kRam + 0x497), 1);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    // Frames 4 and 0 sound while 5 and 2 stay silent, which fits a sound on frames whose low two
    // bits are 0.
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sounds[0].d[1], 0x45u);
  }
}

TEST_F(ScreensPostMatchTest, TheMarkFollowsTheSideIndexOfA4) {
  // Side 0 marks 0x80 and the non-zero values tried, 0xFF included, mark 0x81; allowing a single
  // object byte in the write check shows the other mark untouched.
  const struct {
    uint8_t side;
    uint32_t marked;
  } cases[] = {{0, 0x80}, {1, 0x81}, {2, 0x81}, {0xFF, 0x81}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.side));
    PutU16(kObject + 0x80, 0);
    PutU8(kPlayers[0] + 0x381, c.side);
    arc().SetA(4, kPlayers[0]);
    const auto before = Snapshot();
    Call(addr::SideCheck_MarkSide);
    EXPECT_EQ(U8(kObject + c.marked), 1);
    EXPECT_EQ(arc().A(3), kObject + c.marked);
    ExpectOnlyWrote(before, {{kObject + c.marked, 1}, kRegisterRange});
  }
}

TEST_F(ScreensPostMatchTest, ThePostMatchDispatchersRunTheirEntries) {
  // The first table's four longs end at 0x83A33964, where the second table begins. The second
  // dispatcher goes by the sub-state byte 0x03 and draws after the entry, so its expected calls
  // end with CurObj_DispatchByte22.
  ExpectDispatchers({{addr::CurObj_DispatchByte2_3954, 0x02, 0x83A33954u, 4},
                     {addr::CurObj_DispatchByte3_3964, 0x03, 0x83A33964u, 3, true}});
}

}  // namespace
