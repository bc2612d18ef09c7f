// The step routines of a script-driven player's actions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;

// Runs the action steps with their ending, walking and attack calls stubbed. A step that is done
// calls Cpu_EndCommand, and one that is not leaves the action in place for the next frame.
class ScriptActionsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    StubAll({addr::Cpu_EndCommand, addr::Cpu_SwitchToLevel2, addr::Cpu_SetAttackFromOpcode, addr::Cpu_WalkUnlessBlocked,
             addr::Cpu_HoldStep, addr::Cpu_RunOpcodeA});
    Answer(addr::Cpu_TestLevel2Switch, 0);
    Answer(addr::Player_TestMoveObjectBusy, 0);
    // This test returns its answer in r3 and not in the flags, so it needs its own stub in place
    // of Answer.
    Stub(addr::RuleFlags_TestBit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // Reads aim_ at the time of the call, so a test can change it for each case, and writes just
    // the low byte of D0.
    Stub(addr::Cpu_AimAtOpponentSpot, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, aim_); });
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
  }
  bool Ended() const { return Count(addr::Cpu_EndCommand) > 0; }
  uint8_t aim_ = 0;
};

TEST_F(ScriptActionsTest, CountDown) {
  // 1 counts down to 0, which ends the action.
  PutU8(kMe + 0x220, 1);
  Run(addr::Player_ActionCountDown220);
  EXPECT_TRUE(Ended());
  ClearCalls();
  PutU8(kMe + 0x220, 0);  // counts to 0xFF and goes on
  Run(addr::Player_ActionCountDown220);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(U8(kMe + 0x220), 0xFF);
  // Height check: near enough, flagged, and the opponent no higher than the threshold.
  PutU16(kMe + 0x182, 10);
  PutU16(kMe + 0x232, 20);
  PutU8(kMe + 0x197, 0x80);
  PutU16(kMe + 0x234, 50);
  for (const auto& [height, ends] : {std::pair{50, true}, std::pair{51, false}}) {
    ClearCalls();
    // Set again for each case, so that the countdown cannot end the action before the height does.
    PutU8(kMe + 0x220, 9);
    PutU16(kHim + 0x0C, uint16_t(height));
    Run(addr::Player_ActionCountDown220);
    EXPECT_EQ(Ended(), ends) << height;
  }
}

TEST_F(ScriptActionsTest, OpponentFrameWaits) {
  constexpr uint32_t kFrame = 0x41300000u;
  PutU32(kHim + 0x1C, kFrame);
  // While the opponent's frame byte is 0 the action goes on, and the level 2 switch is allowed to
  // take over.
  Answer(addr::Cpu_TestLevel2Switch, 1);
  Run(addr::Player_ActionEndOnOpponentFrame08);
  EXPECT_FALSE(Ended());
  EXPECT_EQ(Count(addr::Cpu_SwitchToLevel2), 1u);
  ClearCalls();
  // The switch still answers 1 here, yet it must not be called: the end of the action is decided
  // first.
  PutU8(kFrame + 0x0A, 1);
  Run(addr::Player_ActionEndOnOpponentFrame08);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(Count(addr::Cpu_SwitchToLevel2), 0u);
}

TEST_F(ScriptActionsTest, SmallSteps) {
  // Step numbers go up by two, so an advance takes 2 to 4.
  PutU8(kMe + 0x202, 2);
  Run(addr::Player_ActionAdvanceIf181);
  EXPECT_EQ(U8(kMe + 0x202), 2);
  PutU8(kMe + 0x181, 1);
  Run(addr::Player_ActionAdvanceIf181);
  EXPECT_EQ(U8(kMe + 0x202), 4);
  Run(addr::Player_ActionEndWhen181Clear);
  EXPECT_FALSE(Ended());
  PutU8(kMe + 0x181, 0);
  Run(addr::Player_ActionEndWhen181Clear);
  EXPECT_TRUE(Ended());
  // The operand is inverted: 0 sets the flag, and a nonzero operand such as 3 clears it.
  for (const auto& [operand, flag] : {std::pair{0, 1}, std::pair{3, 0}}) {
    PutU8(kMe + 0x205, uint8_t(operand));
    Run(addr::Player_ActionSetFlag212AndEnd);
    EXPECT_EQ(U8(kMe + 0x212), flag);
  }
  Run(addr::Player_ActionStart21E);
  EXPECT_EQ(U8(kMe + 0x21E), 2);
  // The hold step runs in the same call, not a frame later.
  EXPECT_EQ(Targets().back(), addr::Cpu_HoldStep);
}

TEST_F(ScriptActionsTest, StoredMove) {
  PutBytes(kMe + 0x28A, {0x11, 0x23, 0x33, 0x44, 0x55});
  // A run takes 4 off this byte and stops at 0, so 2 becomes 0 and the later 9 becomes 5. This
  // happens even when the move is refused.
  PutU8(kMe + 0x47, 2);
  PutU8(kMe + 0x202, 6);
  Answer(addr::Player_TestMoveObjectBusy, 1);
  Run(addr::Player_ActionStartStored);
  EXPECT_EQ(U8(kMe + 0x47), 0);
  EXPECT_EQ(U8(kMe + 0x202), 6);  // refused: the same step runs again
  EXPECT_EQ(CallsTo(addr::Player_TestMoveObjectBusy)[0].d[1] & 0xFFFF, 3u);
  Answer(addr::Player_TestMoveObjectBusy, 0);
  PutU8(kMe + 0x47, 9);
  Run(addr::Player_ActionStartStored);
  EXPECT_EQ(U8(kMe + 0x47), 5);
  // The five stored bytes are copied to the operand area before the attack is set from them.
  EXPECT_EQ(Bytes(kMe + 0x204, 5), (std::vector<uint8_t>{0x11, 0x23, 0x33, 0x44, 0x55}));
  EXPECT_EQ(U8(kMe + 0x202), 2);  // cleared, then advanced
  EXPECT_EQ(Targets().back(), addr::Cpu_SetAttackFromOpcode);
}

// The player walks only if the aim agrees with the facing and the target is not yet passed. At x =
// 100, facing 1 walks for a target of 100 or more and facing 0 for a target below 100.
TEST_F(ScriptActionsTest, ApproachTargetX) {
  const struct {
    uint8_t facing, aim;
    uint16_t target;
    bool walks;
  } cases[] = {{1, 1, 100, true}, {1, 1, 99, false}, {0, 0, 100, false}, {0, 0, 99, true}, {1, 0, 100, false},
               {0, 1, 100, false}};
  PutU16(kMe + 0x08, 100);
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kMe + 0x12, c.facing);
    aim_ = c.aim;
    PutU16(kMe + 0x222, c.target);
    Run(addr::Player_ActionApproachTargetX);
    EXPECT_EQ(U8(kMe + 0x211), c.aim);
    EXPECT_EQ(Count(addr::Cpu_WalkUnlessBlocked), c.walks ? 1u : 0u);
    EXPECT_EQ(Ended(), !c.walks);
  }
}

TEST_F(ScriptActionsTest, HeightThreshold) {
  PutU8(kMe + 0x206, 0xFF);
  PutU16(kMe + 0x234, 0x1234);
  Run(addr::Player_ActionSetHeightThreshold);
  // The operand is added to 0x28 as a word: 0xFF + 0x28 = 0x127, with the carry kept. The old
  // 0x1234 plays no part.
  EXPECT_EQ(U16(kMe + 0x234), 0x127);
  EXPECT_TRUE(Ended());
  ClearCalls();
  // With the opponent's +0x181 set the routine hands over to opcode A instead.
  PutU8(kHim + 0x181, 1);
  Run(addr::Player_ActionSetHeightThreshold);
  EXPECT_EQ(Targets().back(), addr::Cpu_RunOpcodeA);
}

TEST_F(ScriptActionsTest, StepDispatch) {
  // Step 4 selects the third word, as steps count by two and entries are four bytes long. The
  // zeros make a wrong index miss the stub.
  PutWords(0x83A25488u, {0, 0, 0x826E0000u});
  Stub(0x826E0000u);
  PutU8(kMe + 0x202, 4);
  arc().SetDL(0, 0);
  Run(addr::CurObj_DispatchByte202);
  EXPECT_EQ(Count(0x826E0000u), 1u);
}

}  // namespace
