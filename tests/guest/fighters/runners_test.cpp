// The sequence runners, the finish check, the small waits, the recovery and the orbit phase, on synthetic
// player records with the sequence's step stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Checks single guest routines by their effects on a synthetic player record and by the order of
// the routines they call. The fixture replaces the callees with recording stubs, so what is
// measured is the tested routine's own branching. A test writes record bytes, sets `ends_`,
// `rule11_` or `result_` to steer the stubs' answers, makes the call, then reads the record and
// the log. The log holds the calls of the latest Call() alone, so it has to be read before the
// next one.
class RunnerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The step ends the sequence when `ends_` says so.
    for (uint32_t step : {addr::Player_DispatchSubSubState296E4, addr::Player_DispatchByte05}) {
      // The stub reads `ends_` when it runs, so a test can flip the flag between two calls without
      // stubbing again. While the flag is false, byte 0x121 keeps its nonzero value and the
      // sequence counts as still running.
      Stub(step, [this](vela::PPCContext&, uint8_t*) {
        if (ends_) PutU8(kPlayer + 0x121, 0);
      });
    }
    StubAll({addr::Player_PushOpponentFromTable, addr::Player_LatchFlag123, addr::Player_ClearByte1B2,
             addr::Player_SetAnimation, addr::Player_RequestFighterSoundB, addr::Player_StartOrbitEffect,
             addr::Player_FallIfAirborne, addr::Player_FlyStep, addr::CurObj_StepAnimation,
             addr::Player_SetPendingAndEnterState0, addr::Player_EnterRoundEndState, addr::Player_DispatchByte05B});
    // Both table lookups below depend on this byte: 0xE7 & 0x1F is 7 for the recovery and 0xE7 &
    // 0x1E is 6 for the orbit phase. Changing it moves both expected entries.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 0xE7); });
    // This answer goes back in r3, while the next stub answers in FR. Each stub has to write the
    // place its caller reads.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule11_; });
    Stub(addr::Arcade_TestFlag584, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(result_); });
  }
  bool ends_ = false;
  uint32_t rule11_ = 0;
  int32_t result_ = 0;
};

TEST_F(RunnerTest, TheRunnersWaitForTheSequenceToEnd) {
  const struct {
    uint32_t runner;
    bool pushes, clears_take_off, side_byte, flag1a0;
  } cases[] = {
      {addr::Player_LaunchRunThenWait, true, true, false, false},
      {addr::Player_LaunchRunThenWaitB, true, true, false, false},
      {addr::Player_LaunchRunThenWaitSide, true, false, true, false},
      {addr::Player_LaunchRunThenFlag1A0, false, false, false, true},
  };
  // Side index 1 selects the second per-side byte, which is why the checks use 0x83BEDB1C + 1.
  PutU8(kPlayer + 0x381, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.runner);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x121, 1);
    PutU8(kPlayer + 0x190, 3);
    PutU8(kPlayer + 0x1A0, 0);
    PutU8(0x83BEDB1Cu + 1, 1);
    // The first call leaves the sequence running: the state byte must stay 2 and the log must hold
    // the step, followed by the push for the rows that have one.
    ends_ = false;
    Call(c.runner);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    std::vector<uint32_t> expected{addr::Player_DispatchSubSubState296E4};
    if (c.pushes) expected.push_back(addr::Player_PushOpponentFromTable);
    EXPECT_EQ(Called(), expected);
    // The second call ends the sequence inside the step, and the runner must notice it in the same
    // call: the state goes from 2 to 4 and the row's own side effect appears.
    ends_ = true;
    Call(c.runner);
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
    EXPECT_EQ(U8(kPlayer + 0x190), c.clears_take_off ? 0u : 3u);
    EXPECT_EQ(U8(0x83BEDB1Cu + 1), c.side_byte ? 0u : 1u);
    EXPECT_EQ(U8(kPlayer + 0x1A0), c.flag1a0 ? 1u : 0u);
    if (!c.flag1a0) {
      EXPECT_EQ(U8(kPlayer + 0x1A), 10u);
      EXPECT_EQ(Called().back(), addr::Player_LatchFlag123);
    }
  }
}

TEST_F(RunnerTest, TheSideRunnerClearsTheByteAtAnySideIndex) {
  // The index is not bounded: past the two per-side bytes the runner clears the data there.
  ends_ = true;
  // The values 0x80 and 0xFF show that the index is taken as unsigned: 0xFF reaches 0x83BEDC1B,
  // not the byte just before the table.
  for (uint8_t side : {0, 1, 2, 0x80, 0xFF}) {
    SCOPED_TRACE(int(side));
    PutU8(kPlayer + 0x381, side);
    PutU8(kPlayer + 0x121, 1);
    PutU8(kPlayer + 0x04, 2);
    PutU8(0x83BEDB1Cu + side, 0x5A);
    Call(addr::Player_LaunchRunThenWaitSide);
    EXPECT_EQ(U8(0x83BEDB1Cu + side), 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  }
}

TEST_F(RunnerTest, TheKnockoutTestAtTheSequencesEnd) {
  ends_ = true;
  // Zero vitality still counts as standing; the knockout branch needs a negative value.
  for (int16_t vitality : {0, -5}) {
    SCOPED_TRACE(vitality);
    // A survivor changes just the third of these bytes, 4 to 6, while a knockout rewrites all four
    // to 4, 2, 0, 0.
    PutBytes(kPlayer + 0x02, {2, 14, 4, 6});
    PutU16(kPlayer + 0x2C, uint16_t(vitality));
    PutU8(kPlayer + 0x121, 1);
    for (uint32_t off : {0x190u, 0x124u, 0x1F0u}) PutU8(kPlayer + off, 1);
    Call(addr::Player_LaunchRunThenCheckKnockout);
    EXPECT_EQ(U8(kPlayer + 0x1A), 10u);
    if (vitality >= 0) {
      EXPECT_EQ(Bytes(kPlayer + 0x02, 4), (std::vector<uint8_t>{2, 14, 6, 6}));
      EXPECT_EQ(Called().back(), addr::Player_LatchFlag123);
    } else {
      EXPECT_EQ(Bytes(kPlayer + 0x02, 4), (std::vector<uint8_t>{4, 2, 0, 0}));
      for (uint32_t off : {0x190u, 0x124u, 0x1F0u}) EXPECT_EQ(U8(kPlayer + off), 0u);
    }
  }
}

TEST_F(RunnerTest, TheFinishCheck) {
  const struct {
    int16_t vitality;
    uint8_t orbit;
    std::vector<uint32_t> calls;
  } cases[] = {
      {10, 0, {addr::Player_DispatchByte05}},
      {-1, 0, {addr::Player_RequestFighterSoundB, addr::Player_DispatchByte05}},
      {10, 1, {addr::Player_StartOrbitEffect}},
  };
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x2C, uint16_t(c.vitality));
    PutU8(kPlayer + 0x123, c.orbit);
    PutU8(kPlayer + 0x121, 1);
    Call(addr::Player_LaunchFinishCheck);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x123), c.orbit);
  }
}

TEST_F(RunnerTest, TheRunUntilFallingAndTheSmallWaits) {
  // Word 0x3E is signed: 0x0010 is still rising and changes nothing, while 0xFFF0 is -16 and moves
  // the state on with animation 38.
  PutU16(kPlayer + 0x3E, 0x0010);
  Call(addr::Player_LaunchRunUntilFalling);
  EXPECT_EQ(U8(kPlayer + 0x04), 0u);
  PutU16(kPlayer + 0x3E, 0xFFF0);
  Call(addr::Player_LaunchRunUntilFalling);
  EXPECT_EQ(U8(kPlayer + 0x04), 2u);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1] & 0xFFFF, 38u);

  Call(addr::Player_AdvanceWait5ThenFall);
  EXPECT_EQ(U8(kPlayer + 0x04), 4u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 5u);

  // A pause count of 1 in byte 0x47 uses up the first call whole: nothing is called and 0x195
  // stays 2. The second call then takes 0x195 to 1 and flies.
  PutU8(kPlayer + 0x47, 1);
  PutU8(kPlayer + 0x195, 2);
  Call(addr::Player_DelayThenFly);
  EXPECT_TRUE(Called().empty());
  Call(addr::Player_DelayThenFly);
  EXPECT_EQ(U8(kPlayer + 0x195), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_FlyStep});
  // At zero the delay must stay at zero and not wrap to 0xFF.
  PutU8(kPlayer + 0x195, 0);
  Call(addr::Player_DelayThenFly);
  EXPECT_EQ(U8(kPlayer + 0x195), 0u);
}

TEST_F(RunnerTest, TheRecoveryAtTheMarkedFrame) {
  // The routine reaches its table through a pointer held at this address, so the test plants both
  // the pointer and the entry.
  PutU32(0x83B3D1D0u, 0x41000000u);
  PutU8(0x41000000u + 7, 0x55);  // random 0xE7 & 0x1F = 7
  const struct {
    uint8_t pose, request, active;
    uint32_t rule11;
    bool recovers, orbit;
    uint8_t mark_2ac;
  } cases[] = {{0, 0, 0, 0, false, false, 9}, {3, 0, 0, 0, true, false, 9}, {3, 1, 0, 0, false, true, 0},
               {3, 0, 1, 1, false, true, 9}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x15, c.pose);
    PutU8(kPlayer + 0x124, c.request);
    PutU8(kPlayer + 0x1F0, c.active);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x143, 0);
    PutU8(kPlayer + 0x2AC, 9);
    rule11_ = c.rule11;
    Call(addr::Player_RecoverUnlessOrbit);
    // The random byte is drawn for any nonzero pose, even when the orbit branch is then taken, so
    // the draw comes before that choice.
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.pose ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_SetPendingAndEnterState0).size(), c.recovers ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.orbit ? 4u : 2u);
    EXPECT_EQ(U8(kPlayer + 0x143), c.recovers ? 0x55u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x2AC), c.mark_2ac);
  }
}

TEST_F(RunnerTest, TheOrbitPhase) {
  for (uint32_t i = 0; i < 16; ++i) PutU16(0x83A290A4u + 2 * i, uint16_t(0x100 + i));
  const struct {
    const char* name;
    int32_t result;
    uint8_t rules, active, mode, extra, still;
    bool steps, ends;
  } cases[] = {
      {"round end", 1, 0, 0, 0, 0, 0, false, false},
      {"steps and ends", 0, 0, 0, 0, 0, 0, true, true},
      {"steps and goes on", 0, 0, 0, 0, 0, 1, true, false},
      {"extra fighter leaves at once", 0, 0, 0, 0, 1, 1, false, true},
      {"extra fighter under the rule set, side active", 0, 1, 1, 0, 1, 1, true, false},
      {"extra fighter under the rule set in mode 2", 0, 1, 0, 2, 1, 1, true, false},
      {"extra fighter under the rule set, computer", 0, 1, 0, 0, 1, 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    result_ = c.result;
    PutU8(0x83A3876Du, c.rules);
    PutU8(0x83CA294Fu, c.mode);
    PutU8(kPlayer + 0x382, c.active);
    PutU8(kPlayer + 0x3C1, c.extra);
    PutU8(kPlayer + 0x124, c.still);
    PutU8(kPlayer + 0x125, 5);
    PutBytes(kPlayer + 0x291, {0, 9});
    PutU16(kPlayer + 0x1F2, 0);
    Call(addr::Player_OrbitPhaseStep);
    EXPECT_EQ(U8(kPlayer + 0x12F), 2u);
    EXPECT_EQ(CallsTo(addr::Player_EnterRoundEndState).size(), c.result ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_DispatchByte05B).size(), c.steps ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_SetPendingAndEnterState0).size(), c.ends ? 1u : 0u);
    if (c.ends) {
      EXPECT_EQ(U16(kPlayer + 0x1F2), 0x103u);  // random 0xE7 & 0x1E = 6: the fourth word
      EXPECT_EQ(Bytes(kPlayer + 0x291, 2), (std::vector<uint8_t>{3, 0}));
    }
    // Leaving without a step also clears byte 0x125, which was set to 5 beforehand to make the
    // write visible.
    if (!c.steps && !c.result) EXPECT_EQ(U8(kPlayer + 0x125), 0u);
  }
}

}  // namespace
