// The round step and the fight timer on a synthetic work RAM: the timer's rate and gates, time over, the
// knock-out and double knock-out decision, the special stages' end tests, and that a round run twice from
// the same memory ends byte for byte the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Runs the timer tick, the round step and the stage-end routines on prepared work RAM, then checks
// the bytes and the stubbed calls they leave. The word at 0x580 holds the timer: decimal units in
// the high byte, a binary frame count in the low one. A tick that runs out of time sets 0x587, and
// the round step after it makes the time-over decision, so tests of that path tick first. Lower
// routines are recording stubs, except the decimal helpers and the rule test, whose answers steer
// the code under test.
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kExtend = 0x83CD52A4u;

uint8_t FromBcd(uint8_t v) { return uint8_t((v >> 4) * 10 + (v & 15)); }
// The value must be below 100, or the high nibble is no longer a decimal digit.
uint8_t ToBcd(unsigned v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

// The decimal byte arithmetic of the arcade program, on the register bytes r3 (D1.b) and r4 (D0.b).
void BcdSubtract(vela::PPCContext& c, uint8_t* b) {
  guest::Arc a(b);
  // Both registers hold guest addresses, and the extend flag from earlier code is subtracted as
  // well.
  const int d = FromBcd(vela::Load8(b, c.r4.u32)) - FromBcd(vela::Load8(b, c.r3.u32)) - int(a.FX());
  // A negative difference wraps by 100: 0x00 minus 0x01 is stored as 0x99, with the borrow in the
  // extend flag.
  const bool borrow = d < 0;
  const unsigned r = unsigned(borrow ? d + 100 : d);
  vela::Store8(b, c.r4.u32, ToBcd(r));
  a.SetFX(borrow ? 1 : 0);
  a.SetFA(borrow ? -1 : 0);
  a.SetFR(borrow ? -1 : (r != 0 ? 1 : 0));
}
// Adds the extend flag too and leaves the carry there: 0x99 plus 0x01 stores 0x00 and sets it.
void BcdAdd(vela::PPCContext& c, uint8_t* b) {
  guest::Arc a(b);
  const unsigned s = FromBcd(vela::Load8(b, c.r4.u32)) + FromBcd(vela::Load8(b, c.r3.u32)) + a.FX();
  vela::Store8(b, c.r4.u32, ToBcd(s % 100));
  a.SetFX(s >= 100 ? 1 : 0);
}

// The log behind Called() covers the latest Call alone, so tests compare it without clearing it
// first.
class RoundStepTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::WorkRam_DispatchByte59A, addr::Round_MarkBothFlag1A0, addr::Round_RecordSide1Win,
             addr::Round_RecordWinSide1, addr::Round_DecideTimeOver, addr::Round_StoreWinner,
             addr::Round_DecideWinner, addr::Arcade_NoOp, addr::Grid_SelectSource, addr::Grid_DrawStageCount,
             addr::DebugOutputSink});
    // These two need working bodies because the tick goes on to use the byte and the borrow they
    // leave.
    Stub(addr::Arcade_SubtractDecimalBytes, BcdSubtract);
    Stub(addr::Arcade_AddDecimalWithExtend, BcdAdd);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      // Bit n of rules_ answers for rule n. Numbers from 64 up answer 0, as shifting a 64-bit
      // value that far is undefined.
      c.r3.u64 = c.r3.u32 < 64 ? (rules_ >> c.r3.u32) & 1 : 0;
    });
    // 0x99 is 99 decimal units and 0x28 is 40 frames in binary.
    PutU16(kRam + 0x580, 0x9928);  // a round's start
  }
  uint64_t rules_ = 0;
};

// A unit passes when the frame byte counts down to 0, which also reloads it with 40 and adds one
// at 0x5A2. The step is decimal, so 0x10 becomes 0x09 and not 0x0F. Arriving at 0x00 does not yet
// end the time.
TEST_F(RoundStepTest, OneTimerUnitLastsFortyTicks) {
  const struct {
    uint8_t timer, frames;
    uint8_t timer_after, frames_after;
    uint16_t units_after;
  } cases[] = {
      {0x99, 1, 0x98, 40, 1}, {0x99, 40, 0x99, 39, 0}, {0x10, 1, 0x09, 40, 1}, {0x01, 1, 0x00, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.timer) << " " << int(c.frames));
    PutU8(kRam + 0x580, c.timer);
    PutU8(kRam + 0x581, c.frames);
    PutU16(kRam + 0x5A2, 0);
    // If the stale flag counted, 0x99 would drop to 0x97.
    arc().SetFX(1);  // the tick clears the extend flag itself
    Call(addr::Fight_TickTimer);
    EXPECT_EQ(U8(kRam + 0x580), c.timer_after);
    EXPECT_EQ(U8(kRam + 0x581), c.frames_after);
    EXPECT_EQ(U16(kRam + 0x5A2), c.units_after);
    EXPECT_EQ(U8(kRam + 0x587), 0u);
  }
}

// Subtracting from 0x00 borrows and yields 0x99, yet the word must end as 0. The unit count at
// 0x5A2 is not among the allowed writes, so this last step does not add to it.
TEST_F(RoundStepTest, TimeRunsOutFortyTicksAfterZeroAndTheTimerThenStays) {
  PutU16(kRam + 0x580, 0x0001);
  const auto before = Snapshot();
  Call(addr::Fight_TickTimer);
  EXPECT_EQ(U16(kRam + 0x580), 0u);
  EXPECT_EQ(U8(kRam + 0x3A3), 1u);
  EXPECT_EQ(U8(kRam + 0x587), 1u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::RuleFlags_TestBit, addr::RuleFlags_TestBit,
                                             addr::WorkRam_DispatchByte59A, addr::Arcade_SubtractDecimalBytes,
                                             addr::Arcade_NoOp}));
  ExpectOnlyWrote(before, {{kRam + 0x580, 2}, {kRam + 0x3A3, 1}, {kRam + 0x587, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  Call(addr::Fight_TickTimer);
  EXPECT_TRUE(Called().empty());  // stopped for good

  // The round step that follows runs the time-over decision.
  Call(addr::Fight_RoundStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Round_DecideTimeOver}));
}

// 99 units of 40 ticks reach 0x00 after 3960 ticks, and the zero unit lasts 40 more. The limit of
// 5000 ends the loop if 0x587 stays clear.
TEST_F(RoundStepTest, AFullRoundRunsOutOfTimeAfterFourThousandTicks) {
  int ticks = 0;
  while (U8(kRam + 0x587) == 0 && ticks < 5000) {
    Call(addr::Fight_TickTimer);
    ++ticks;
  }
  EXPECT_EQ(ticks, 4000);
  EXPECT_EQ(U16(kRam + 0x5A2), 99u);  // units counted before time ran out
}

// A demo overrides mode 2, the stop bytes and a round result, but not a freeze. A freeze byte of
// either side holds the timer when rule 47 is set, rule 15 is clear and 0x3C9 is 0.
TEST_F(RoundStepTest, TheGatesStopTheTimer) {
  const struct {
    const char* name;
    uint8_t mode, demo, stop582, stop393, result, exempt, freeze1, freeze2;
    uint64_t rules;
    bool moves;
  } cases[] = {
      {"running", 0, 0, 0, 0, 0, 0, 0, 0, 0, true},
      {"mode 2", 2, 0, 0, 0, 0, 0, 0, 0, 0, false},
      {"mode 2 in a demo", 2, 1, 0, 0, 0, 0, 0, 0, 0, true},
      {"stop byte 582", 0, 0, 1, 0, 0, 0, 0, 0, 0, false},
      {"stop byte 393", 0, 0, 0, 1, 0, 0, 0, 0, 0, false},
      {"round result", 0, 0, 0, 0, 2, 0, 0, 0, 0, false},
      {"stop bytes in a demo", 0, 1, 1, 1, 1, 0, 0, 0, 0, true},
      {"freeze under rule 47", 0, 0, 0, 0, 0, 0, 0, 1, 1ull << 47, false},
      {"freeze under rule 47 in a demo", 0, 1, 0, 0, 0, 0, 1, 0, 1ull << 47, false},
      {"freeze without rule 47", 0, 0, 0, 0, 0, 0, 1, 1, 0, true},
      {"freeze with rule 15 too", 0, 0, 0, 0, 0, 0, 1, 1, (1ull << 47) | (1ull << 15), true},
      {"freeze exempt", 0, 0, 0, 0, 0, 1, 1, 1, 1ull << 47, true},
      {"rule 47 without a freeze", 0, 0, 0, 0, 0, 0, 0, 0, 1ull << 47, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With one frame left, a tick that gets through changes the unit: 0x50 becomes 0x49 and the
    // frames reload to 0x28.
    PutU16(kRam + 0x580, 0x5001);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x398, c.demo);
    PutU8(kRam + 0x582, c.stop582);
    PutU8(kRam + 0x393, c.stop393);
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x3C9, c.exempt);
    PutU8(kSide1 + 0x1FA, c.freeze1);
    PutU8(kSide2 + 0x1FA, c.freeze2);
    rules_ = c.rules;
    Call(addr::Fight_TickTimer);
    EXPECT_EQ(U16(kRam + 0x580), c.moves ? 0x4928u : 0x5001u);
    if (!c.moves) EXPECT_EQ(Called().back(), addr::DebugOutputSink);
  }
}

// The limit is 0x15 with 0x496 clear and 0x10 with it set, and the limit itself is not low enough:
// 0x14 runs the state, 0x15 does not.
TEST_F(RoundStepTest, TheLowTimeStateRunsOnEveryTickBelowItsLimit) {
  const struct {
    uint8_t timer, stage;
    bool runs;
  } cases[] = {{0x15, 0, false}, {0x14, 0, true}, {0x00, 0, true}, {0x10, 1, false}, {0x09, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.timer) << " stage " << int(c.stage));
    PutU8(kRam + 0x580, c.timer);
    // Two ticks take this to 28, so the timer byte keeps the value under test.
    PutU8(kRam + 0x581, 30);
    PutU8(kRam + 0x496, c.stage);
    for (int i = 0; i < 2; ++i) {
      Call(addr::Fight_TickTimer);
      EXPECT_EQ(CallsTo(addr::WorkRam_DispatchByte59A).size(), c.runs ? 1u : 0u);
    }
  }
}

// The rows overlap to pin the order: the stage flag wins over a result and two knock-outs, and a
// result skips both the tick and the knock-out tests. Vitality is signed and a side is out below
// 0, so 0 still stands.
TEST_F(RoundStepTest, TheRoundStepDecidesInItsFixedOrder) {
  const struct {
    const char* name;
    uint8_t stage_flag, result;
    int16_t vitality1, vitality2;
    std::vector<uint32_t> tail;  // calls after the tick
    uint8_t result_after, draw_after, over_after;
  } cases[] = {
      {"stage flag", 1, 1, -1, -1, {}, 1, 0, 0},
      {"result set", 0, 2, -1, -1, {addr::Round_MarkBothFlag1A0}, 2, 0, 0},
      {"both standing", 0, 0, 0, 100, {}, 0, 0, 0},
      {"side 2 out", 0, 0, 5, -1, {addr::Round_RecordSide1Win}, 0, 0, 0},
      {"side 1 out", 0, 0, -1, 5, {addr::Round_RecordWinSide1}, 0, 0, 0},
      {"double knock-out", 0, 0, -3, -1, {addr::Arcade_NoOp}, 0xFF, 0xFF, 1},
  };
  // Stubbed so that both show in the log and neither alters the state before the decision.
  StubAll({addr::Fight_CheckStageEnd, addr::Fight_TickTimer});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x496, c.stage_flag);
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x586, 0);
    PutU8(kRam + 0x3A3, 0);
    PutU16(kSide1 + 0x2C, uint16_t(c.vitality1));
    PutU16(kSide2 + 0x2C, uint16_t(c.vitality2));
    Call(addr::Fight_RoundStep);
    std::vector<uint32_t> expected;
    if (c.stage_flag) {
      expected = {addr::Fight_CheckStageEnd};
    } else if (c.result == 0) {
      expected = {addr::Fight_TickTimer};
    }
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kRam + 0x584), c.result_after);
    EXPECT_EQ(U8(kRam + 0x586), c.draw_after);
    EXPECT_EQ(U8(kRam + 0x3A3), c.over_after);
  }
}

// A request from either side wins over the stage number, as the first row shows with stage 30.
// Without one, stage 30 gets the low-time dispatch that Fight_DecideStage30Round makes before time
// is up.
TEST_F(RoundStepTest, StageEndTests) {
  const struct {
    const char* name;
    uint8_t request1, request2;
    uint16_t stage;
    std::vector<uint32_t> calls;
    uint8_t time_over, result;
  } cases[] = {
      {"side 1 request", 1, 0, 30, {addr::Round_DecideWinner}, 1, 0xFF},
      {"side 2 request", 0, 1, 5, {addr::Round_DecideWinner}, 1, 0xFF},
      {"stage 29", 0, 0, 29, {addr::Round_DecideWinner}, 0, 0},
      {"stage 31", 0, 0, 31, {addr::Round_DecideWinner}, 0, 0},
      {"stage 30", 0, 0, 30, {addr::WorkRam_DispatchByte59A}, 0, 0},
      {"another stage", 0, 0, 28, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kSide1 + 0x3AE, c.request1);
    PutU8(kSide2 + 0x3AE, c.request2);
    PutU16(kRam + 0x480, c.stage);
    PutU8(kRam + 0x587, 0);
    PutU8(kRam + 0x584, 0);
    Call(addr::Fight_CheckStageEnd);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kRam + 0x587), c.time_over);
    EXPECT_EQ(U8(kRam + 0x584), c.result);
  }
}

// Scores compare as unsigned: 0x90000000 beats 0x10, though a signed reading would make it
// negative. The two bytes are added in decimal: 0x05 and 0x04 give 9 and no stage score, while
// 0x15 and 0x05 give 20 and set 0x598, except in mode 1.
TEST_F(RoundStepTest, StageThirtyEndsByTheScores) {
  const struct {
    const char* name;
    uint32_t score1, score2;
    uint8_t a, b, mode;
    uint8_t result, stage_score;
    bool selects;
  } cases[] = {
      {"side 1 higher", 0x90000000u, 0x10, 0x05, 0x04, 0, 1, 0, false},
      {"side 2 higher", 0x10, 0x11, 0x05, 0x04, 0, 2, 0, false},
      {"equal scores", 0x20, 0x20, 0x05, 0x04, 0, 0xFF, 0, false},
      {"full score", 0x20, 0x10, 0x15, 0x05, 0, 1, 1, true},
      {"full score in mode 1", 0x20, 0x10, 0x15, 0x05, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x584, 0);
    PutU8(kRam + 0x587, 1);
    PutU8(kRam + 0x598, 0);
    PutU32(kSide1 + 0x154, c.score1);
    PutU32(kSide2 + 0x154, c.score2);
    PutU8(0x83CA6CBBu, c.a);
    PutU8(0x83CA6CBAu, c.b);
    PutU8(kGameMode, c.mode);
    arc().SetDL(0, 0);
    Call(addr::Fight_DecideStage30Round);
    std::vector<uint32_t> expected{addr::Arcade_AddDecimalWithExtend};
    if (c.selects) expected.push_back(addr::Grid_SelectSource);
    expected.insert(expected.end(), {addr::Round_StoreWinner, addr::Grid_DrawStageCount});
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kRam + 0x584), c.result);
    EXPECT_EQ(U8(kRam + 0x598), c.stage_score);
    if (c.selects) EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 29u);
  }
  // With the result set the players settle; before time is up the low-time state runs while the count allows.
  PutU8(kRam + 0x584, 1);
  Call(addr::Fight_DecideStage30Round);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Round_MarkBothFlag1A0});
  PutU8(kRam + 0x584, 0);
  PutU8(kRam + 0x587, 0);
  for (uint8_t count : {5, 6}) {
    PutU8(0x83C19EFEu, count);
    Call(addr::Fight_DecideStage30Round);
    EXPECT_EQ(CallsTo(addr::WorkRam_DispatchByte59A).size(), count <= 5 ? 1u : 0u);
  }
}

// The first step ends unit 0x12 and reloads 40 frames, and two more leave 38, so the timer reads
// 0x11. The stubbed win routine stores no result, so 0x584 stays 0 and the later steps tick and
// decide again.
TEST_F(RoundStepTest, ARoundStepRunTwiceFromTheSameMemoryEndsTheSame) {
  // A round in progress: low time, both sides hurt, the frame counter about to run out.
  PutU16(kRam + 0x580, 0x1201);
  PutU16(kSide1 + 0x2C, 40);
  PutU16(kSide2 + 0x2C, 0xFFFF);
  const uint32_t size = 0x10000;
  const auto ram = Bytes(kRam, size);
  const auto after = ExpectSameTwice(kRam, size, [this] {
    for (int step = 0; step < 3; ++step) Call(addr::Fight_RoundStep);
  });
  // Two runs that changed nothing would match as well, so this proves that the steps did some
  // work.
  EXPECT_NE(after, ram);
  EXPECT_EQ(U8(kRam + 0x584), 0u);  // side 2 out: the win routine decides
  EXPECT_EQ(U8(kRam + 0x580), 0x11u);
}

}  // namespace
