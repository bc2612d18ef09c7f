// The command sequence recogniser fed frame by frame: commands that complete, that miss by a frame, that a
// wrong press only delays, the one-step command, the repeat after completion and the step results.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/image.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_command_sequence_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

constexpr uint32_t kStates = 0x83A356D0u, kFixedList = 0x83A355D4u, kBonus = 0x83CA6C94u;
constexpr uint32_t kList = 0x40010000u;
constexpr int32_t kComplete = -1;

class CommandSequenceTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide2, kRecord = kPlayer + 0xE8;
  uint16_t held = 0;  // the input word of the last frame
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    PutWords(kStates, {guest::GA(addr::Player_CmdSeqStart), guest::GA(addr::Player_CmdSeqWait)});
    PutU8(kPlayer + 0x381, 1);
    PutU8(kBonus + 1, 0);
    PutU8(kBonus + 0, 50);  // the other side's
    Stub(addr::Arcade_RandomByte);
    held = 0;
  }
  void List(std::initializer_list<uint16_t> steps, uint32_t at = kList) {
    uint32_t a = at;
    for (uint16_t s : steps) {
      PutU16(a, s);
      a += 2;
    }
  }
  // One frame with the input word `input`: the recogniser's answer (FR).
  int32_t Frame(uint16_t input) {
    PutU16(kPlayer + 0x3A6, held);
    PutU16(kPlayer + 0x3A4, input);
    held = input;
    arc().SetA(6, kPlayer);
    arc().SetA(4, kRecord);
    arc().SetA(3, kList);
    Run(addr::Player_CmdSeqRun);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(int32_t(arc().DL(0)), arc().FR());
    return arc().FR();
  }
  // A press on one frame, then the input released on the next `gap` frames: the answer of the press.
  int32_t Press(uint16_t bits, int gap = 0) {
    const int32_t answer = Frame(bits);
    for (int i = 0; i < gap; ++i) EXPECT_EQ(Frame(0), 0);
    return answer;
  }
  uint8_t State() const { return U8(kRecord + 0); }
  uint8_t Step() const { return U8(kRecord + 1); }
  uint8_t Timer() const { return U8(kRecord + 4); }
};

TEST_F(CommandSequenceTest, ACommandThatCompletes) {
  List({0x0010, 0x0020, 0x8040});
  EXPECT_EQ(Press(0x0010), 0);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Timer(), 28);
  EXPECT_EQ(Press(0), 0);  // the release costs a frame
  EXPECT_EQ(Timer(), 27);
  EXPECT_EQ(Press(0x0020), 0);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Timer(), 28);
  EXPECT_EQ(Frame(0x0020), 0);  // held, not newly pressed
  EXPECT_EQ(Frame(0x0060), kComplete);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 2u);  // one draw per step advanced
}

TEST_F(CommandSequenceTest, ACommandThatMissesByAFrame) {
  for (int last_gap : {26, 27}) {
    SetUp();
    List({0x0010, 0x8020});
    // The step time of 28 runs out on the 28th frame after the press: 26 empty frames leave the next press
    // on the 27th, in time; 27 put it on the 28th.
    Press(0x0010, last_gap);
    const int32_t answer = Press(0x0020);
    if (last_gap == 26) {
      EXPECT_EQ(answer, kComplete) << "pressed on the last frame of its time";
    } else {
      EXPECT_EQ(answer, 0) << "pressed a frame too late";
      EXPECT_EQ(State(), 0);
    }
  }
}

TEST_F(CommandSequenceTest, TheSidesBonusLengthensTheStepTime) {
  PutU8(kBonus + 1, 3);
  List({0x0010, 0x8020});
  Press(0x0010, 29);
  EXPECT_EQ(Timer(), 2);
  EXPECT_EQ(Press(0x0020), kComplete);
}

TEST_F(CommandSequenceTest, AWrongPressDelaysButNeverMatchesALaterStep) {
  List({0x0010, 0x0020, 0x8040});
  EXPECT_EQ(Press(0x0011, 1), 0);  // the first step takes any of its bits, with others
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Press(0x0021, 1), 0);  // the second one only its bits exactly
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Press(0x0040, 1), 0);  // a later step's bits do not skip ahead
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Press(0x0020, 1), 0);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(Press(0x0040), kComplete);
}

TEST_F(CommandSequenceTest, AWrongFirstPressLeavesStateZero) {
  List({0x0010, 0x8020});
  PutU8(kRecord + 1, 6);
  PutU8(kRecord + 7, 9);
  EXPECT_EQ(Press(0x0020), 0);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(U8(kRecord + 7), 0);
  EXPECT_EQ(Press(0), 0);  // no press at all
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
}

TEST_F(CommandSequenceTest, AOneStepCommandCompletesOnItsFirstPress) {
  List({0x8100});
  PutU8(kRecord + 4, 77);
  EXPECT_EQ(Press(0x0300), kComplete);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Timer(), 77);  // not reloaded
}

TEST_F(CommandSequenceTest, ACompletedCommandCompletesAgainWhileItsTimeLasts) {
  List({0x0010, 0x8020});
  Press(0x0010, 1);
  EXPECT_EQ(Press(0x0020, 1), kComplete);
  EXPECT_EQ(Timer(), 25);  // 28, less one a frame: not reloaded by the completion
  EXPECT_EQ(Press(0x0020), kComplete);
  while (State() == 2) Frame(0);
  EXPECT_EQ(Timer(), 0);
  EXPECT_EQ(Press(0x0020), 0);  // back in state 0, which wants the first step
}

TEST_F(CommandSequenceTest, ATimerOfOneAbortsBeforeTheInputIsRead) {
  List({0x0010, 0x8020});
  Press(0x0010, 1);
  PutU8(kRecord + 4, 1);
  EXPECT_EQ(Press(0x0020), 0);
  EXPECT_EQ(State(), 0);
}

TEST_F(CommandSequenceTest, TheRecognizerWritesOnlyItsRecord) {
  List({0x0010, 0x8020});
  PutU8(kRecord + 2, 0xAA);
  PutU8(kRecord + 3, 0xBB);
  PutU8(kRecord + 5, 0xCC);
  PutU8(kRecord + 6, 0xDD);
  PutU16(kPlayer + 0x3A6, 0);
  PutU16(kPlayer + 0x3A4, 0x0010);
  const auto before = Snapshot();
  arc().SetA(6, kPlayer);
  arc().SetA(4, kRecord);
  arc().SetA(3, kList);
  Run(addr::Player_CmdSeqRun);
  const auto changes = before.ChangesOutside({{kRecord, 8}, Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(U8(kRecord + 2), 0xAA);
  EXPECT_EQ(U8(kRecord + 3), 0xBB);
  EXPECT_EQ(U8(kRecord + 5), 0xCC);
  EXPECT_EQ(U8(kRecord + 6), 0xDD);
}

TEST_F(CommandSequenceTest, TheFixedListEntry) {
  List({0x8004}, kFixedList);
  PutU16(kPlayer + 0x3A4, 0x0004);
  arc().SetA(6, kPlayer);
  arc().SetA(4, kRecord);
  Run(addr::Player_CmdSeqRunFixedList);
  EXPECT_EQ(arc().A(3), guest::GA(kFixedList));
  EXPECT_EQ(arc().FR(), kComplete);
}

TEST_F(CommandSequenceTest, TheDispatcherGivesTheStateRoutineTheStateInD0) {
  Stub(addr::Player_CmdSeqWait);
  PutU8(kRecord + 0, 2);
  arc().SetDL(0, 0xFFFFFFFFu);
  arc().SetA(4, kRecord);
  Run(addr::Player_CmdSeqRun);
  const auto calls = CallsTo(addr::Player_CmdSeqWait);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].d[0], 2u);
}

TEST_F(CommandSequenceTest, TheStepResults) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t state, step, timer;
    uint32_t d0;
    size_t draws;
  } cases[] = {
      {"pending", addr::Player_CmdSeqPending, 2, 4, 9, 0, 0},
      {"matched", addr::Player_CmdSeqMatched, 2, 4, 9, 0xFFFFFFFFu, 0},
      {"abort", addr::Player_CmdSeqAbort, 0, 4, 9, 0, 0},
      {"advance", addr::Player_CmdSeqAdvance, 2, 6, 28 + 5, 0, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kBonus + 1, 5);
    PutBytes(kRecord, {2, 4, 0, 0, 9, 0, 0, 0x77});
    arc().SetA(6, kPlayer);
    arc().SetA(4, kRecord);
    Run(c.routine);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(Step(), c.step);
    EXPECT_EQ(Timer(), c.timer);
    EXPECT_EQ(U8(kRecord + 7), 0);
    EXPECT_EQ(arc().DL(0), c.d0);
    EXPECT_EQ(arc().FR(), int32_t(c.d0));
    EXPECT_EQ(Count(addr::Arcade_RandomByte), c.draws);
  }
}

}  // namespace player_helpers_command_sequence_test
