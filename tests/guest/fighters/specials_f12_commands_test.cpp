// Fighter file F12's commands fed run by run through the check list: each charge command completes, misses
// its window by a run and is broken by a wrong direction; the strength gates, the button combinations, the
// list's two orders, the freeze and version gates, the pending byte and the deferred start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_commands_test {

using specials_f12_support::F12Test;
using specials_f12_support::kDeferredTable;
using specials_f12_support::kGates;
namespace addr = guest::addr;

// How each charge command is entered: the stick word (and buttons word) of the charge, the last direction
// and the strength-0 button of its group.
struct Command {
  int move;
  uint32_t state, strength, copy;  // copy 0: none
  uint16_t charge_stick, charge_buttons;
  uint16_t last_stick;
  uint16_t button;
  uint8_t id;
  uint32_t gate;  // 0: none
  uint8_t last_state;
};
constexpr Command kCommands[] = {
    {1, 0x9D, 0x9F, 0xA0, 0x0005, 0, 0x0002, 0x0100, 12, kGates, 6},
    {3, 0x88, 0x8A, 0x8B, 0x0001, 0, 0x0002, 0x0010, 0, kGates + 8, 6},
    {4, 0x8C, 0x8E, 0x8F, 0x0004, 0x0004, 0x0008, 0x0100, 2, kGates + 16, 6},
    {5, 0x90, 0x92, 0x93, 0, 0x0004, 0x0008, 0x0010, 6, kGates + 24, 6},
};

class F12CommandTest : public F12Test {
 protected:
  // The charge held for the charge time (3) and let go: the last direction is next.
  void Charge(const Command& c) {
    for (int i = 0; i < 4; ++i) Frame(c.charge_stick, c.charge_buttons);
    Frame(0);
  }
  // Move 2: down held, let go, then back, forward and the last direction's bit.
  void ChargeMove2() {
    for (int i = 0; i < 4; ++i) Frame(0x0004);
    Frame(0);
    Frame(0x0002);
    Frame(0x0001);
  }
};

TEST_F(F12CommandTest, ChargeCommandsCompleteAndStartTheirMove) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    SetUp();
    Charge(c);
    ASSERT_EQ(P8(c.state), c.last_state);
    Frame(c.last_stick, uint16_t(c.button << 1));
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x94), c.id);
    EXPECT_EQ(P8(c.state), 0);
    EXPECT_EQ(P8(c.strength), 2);
    EXPECT_EQ(P8(c.copy), 2);
    EXPECT_EQ(P8(0x16A), c.id);
    EXPECT_EQ(P8(0x16B), 2);
    EXPECT_EQ(U16(kRam + 0x594), 1);
  }
}

TEST_F(F12CommandTest, ButtonInTheWindowAfterTheDirectionStartsTheMove) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    SetUp();
    Charge(c);
    Frame(c.last_stick);
    ASSERT_EQ(P8(c.state), c.last_state + 2);
    EXPECT_EQ(P8(c.state + 1), 12);  // the button window: the side's bonus + 12
    Frame(0);
    Frame(0, uint16_t(c.button << 2));
    EXPECT_EQ(P8(0x94), c.id);
    EXPECT_EQ(P8(c.copy), 4);
  }
}

TEST_F(F12CommandTest, ReleaseOfAHeldButtonCountsAsAPress) {
  const Command& c = kCommands[1];
  Charge(c);
  SetP16(0x390, c.button);  // held since before the direction
  Frame(c.last_stick, c.button);
  ASSERT_EQ(P8(c.state), 8);
  Frame(0, 0);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x94), 0);
}

TEST_F(F12CommandTest, WindowMissedByARunClearsTheCommand) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    SetUp();
    Charge(c);  // the release window is 5
    for (int i = 0; i < 4; ++i) Frame(0);
    ASSERT_EQ(P8(c.state), c.last_state);
    Frame(c.last_stick, c.button);  // the fifth run closes the window before the direction counts
    EXPECT_EQ(P8(c.state), 0);
    EXPECT_NE(P8(0x03), 12);
  }
}

TEST_F(F12CommandTest, ButtonWindowMissedByARunClearsTheCommand) {
  const Command& c = kCommands[0];
  Charge(c);
  Frame(c.last_stick);
  for (int i = 0; i < 11; ++i) Frame(0);
  ASSERT_EQ(P8(c.state), 8);
  Frame(0, c.button);  // the twelfth run: the window closes first
  EXPECT_EQ(P8(c.state), 0);
  EXPECT_NE(P8(0x03), 12);
}

TEST_F(F12CommandTest, WrongDirectionsDoNotComplete) {
  // Moves 1 and 3 need the stick value 2 exactly; moves 4 and 5 only look at bit 0x0008.
  Charge(kCommands[0]);
  Frame(0x000A, 0x0200);
  EXPECT_EQ(P8(0x9D), 6);
  EXPECT_NE(P8(0x03), 12);
  SetUp();
  Charge(kCommands[3]);
  Frame(0x000A, 0x0020);
  EXPECT_EQ(P8(0x94), 6);
  EXPECT_EQ(P8(0x03), 12);
}

TEST_F(F12CommandTest, BrokenChargesStartAgain) {
  // Move 1: value 5 given up before the charge time.
  Frame(0x0005);
  Frame(0x0005);
  Frame(0x0004);
  EXPECT_EQ(P8(0x9D), 0);
  // Move 4 holds on the buttons word: the stick alone breaks it.
  SetUp();
  Frame(0x0004, 0x0004);
  Frame(0x0004, 0);
  EXPECT_EQ(P8(0x8C), 0);
  // Move 2: bit 0x0002 with bit 0x0004 breaks it at once.
  SetUp();
  Frame(0x0004);
  Frame(0x0006);
  EXPECT_EQ(P8(0x99), 0);
}

TEST_F(F12CommandTest, Move1ReleaseDependsOnTheRuleSet) {
  for (int i = 0; i < 4; ++i) Frame(0x0005);
  ASSERT_EQ(P8(0x9D), 4);
  Frame(0x0001);  // bit 0x0001 still held: kept under the first rule set
  EXPECT_EQ(P8(0x9D), 4);
  SetUp();
  Rules(true);
  for (int i = 0; i < 4; ++i) Frame(0x0005);
  Frame(0x0001);
  EXPECT_EQ(P8(0x9D), 6);
}

TEST_F(F12CommandTest, Move2CompletesThroughItsSteps) {
  ChargeMove2();
  ASSERT_EQ(P8(0x99), 10);
  EXPECT_EQ(P8(0x9A), 13);  // 5 + 8
  Frame(0x0008, 0x0400);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x94), 10);
  EXPECT_EQ(P8(0x9B), 4);
  EXPECT_EQ(P8(0x16A), 10);
  EXPECT_EQ(P8(0x99), 12);  // move 2's start leaves its own machine
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), 1u);
}

TEST_F(F12CommandTest, Move2LastDirectionOpensSixteenFrames) {
  ChargeMove2();
  Frame(0x0008);
  EXPECT_EQ(P8(0x99), 12);
  EXPECT_EQ(P8(0x9A), 16);
  for (int i = 0; i < 15; ++i) Frame(0);
  EXPECT_EQ(P8(0x99), 12);
  Frame(0);
  EXPECT_EQ(P8(0x99), 0);
}

TEST_F(F12CommandTest, Move2StepWindowMissedByARunClearsIt) {
  for (int i = 0; i < 4; ++i) Frame(0x0004);
  Frame(0);
  ASSERT_EQ(P8(0x99), 6);
  ASSERT_EQ(P8(0x9A), 13);
  for (int i = 0; i < 12; ++i) Frame(0);
  EXPECT_EQ(P8(0x99), 6);
  Frame(0x0002);  // the thirteenth run: the window closes before the bit counts
  EXPECT_EQ(P8(0x99), 0);
}

TEST_F(F12CommandTest, Move2StepsNeedTheirOwnBit) {
  for (int i = 0; i < 4; ++i) Frame(0x0004);
  Frame(0);
  Frame(0x0001);  // bit 0x0001 before bit 0x0002: the step waits
  EXPECT_EQ(P8(0x99), 6);
  Frame(0x0002);
  EXPECT_EQ(P8(0x99), 8);
  Frame(0x0008);  // the last direction before bit 0x0001: waits
  EXPECT_EQ(P8(0x99), 8);
}

TEST_F(F12CommandTest, GateAboveTheTimerDropsTheButton) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    SetUp();
    PutU16(c.gate + 2, 12);  // strength 1 may pass only in the direction's own run
    Charge(c);
    Frame(c.last_stick);
    Frame(0, uint16_t(c.button << 1));  // the timer is 11 now
    EXPECT_EQ(P8(c.strength), 0);
    EXPECT_NE(P8(0x03), 12);
    EXPECT_EQ(P8(c.state), 8);
    SetUp();
    PutU16(c.gate + 2, 12);
    Charge(c);
    Frame(c.last_stick, uint16_t(c.button << 1));  // equal to the timer: it passes
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x94), c.id);
  }
}

TEST_F(F12CommandTest, Move4StrengthPrefersTheLightestButton) {
  const Command& c = kCommands[2];
  for (auto [buttons, strength] : {std::pair{0x0300, 0}, std::pair{0x0600, 2}, std::pair{0x0400, 4}}) {
    SetUp();
    Charge(c);
    Frame(c.last_stick, uint16_t(buttons));
    EXPECT_EQ(P8(0x8F), strength);
  }
}

TEST_F(F12CommandTest, CombinationsNeedAllButtonsNewInOneFrame) {
  struct Case {
    bool rules;
    uint16_t held, now;
    int id;  // -1: nothing
  };
  const Case cases[] = {
      {false, 0, 0x0070, 4}, {false, 0, 0x0700, 8},      {false, 0, 0x0030, -1}, {false, 0x0010, 0x0070, -1},
      {true, 0, 0x0220, 4},  {true, 0, 0x0440, 4},       {true, 0, 0x0110, 8},   {false, 0, 0x0220, -1},
      {true, 0x0200, 0x0220, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << k.now << " rules " << k.rules);
    SetUp();
    Rules(k.rules);
    SetP16(0x390, k.held);
    Frame(0, k.now);
    if (k.id < 0) {
      EXPECT_NE(P8(0x03), 12);
      continue;
    }
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x94), k.id);
    EXPECT_EQ(P8(0x16A), k.id);
    EXPECT_EQ(P8(0x16B), 0);
    EXPECT_EQ(U16(kRam + 0x594), 0);
  }
}

TEST_F(F12CommandTest, CheckListOrderFollowsTheVersionFlag) {
  const uint32_t tables[] = {specials_f12_support::kStates1, specials_f12_support::kStates2,
                             specials_f12_support::kStates3, specials_f12_support::kStates4,
                             specials_f12_support::kStates5};
  for (uint32_t i = 0; i < 5; ++i) PutU32(tables[i], Handler(i + 1));
  auto order = [&] {
    std::vector<int> seen;
    for (const auto& call : Calls()) {
      for (uint32_t i = 0; i < 5; ++i)
        if (call.target == Handler(i + 1)) seen.push_back(int(i + 1));
      if (call.target == addr::Player_TestNewPress && call.d[1] == 0x0070) seen.push_back(6);
      if (call.target == addr::Player_TestNewPress && call.d[1] == 0x0700) seen.push_back(7);
    }
    return seen;
  };
  SetP8(0x16D, 1);
  Frame(0);
  EXPECT_EQ(order(), (std::vector<int>{2, 5, 3, 6, 7, 4, 1}));
  EXPECT_EQ(P8(0x16D), 0);
  SetP8(0x3B6, 1);
  SetP8(0x16D, 1);
  Frame(0);
  EXPECT_EQ(order(), (std::vector<int>{3, 6, 7, 5, 4}));
  EXPECT_EQ(P8(0x16D), 0);
}

TEST_F(F12CommandTest, FreezeHoldsMoves2And4OutsideMode3) {
  const uint32_t tables[] = {specials_f12_support::kStates1, specials_f12_support::kStates2,
                             specials_f12_support::kStates3, specials_f12_support::kStates4,
                             specials_f12_support::kStates5};
  for (uint32_t i = 0; i < 5; ++i) PutU32(tables[i], Handler(i + 1));
  PutU8(kRam + 0x496, 1);
  Frame(0);
  EXPECT_EQ(Count(Handler(2)), 0u);
  EXPECT_EQ(Count(Handler(4)), 0u);
  EXPECT_EQ(Count(Handler(1)), 1u);
  EXPECT_EQ(Count(Handler(3)), 1u);
  EXPECT_EQ(Count(Handler(5)), 1u);
  PutU8(kRam + 0x397, 3);
  Frame(0);
  EXPECT_EQ(Count(Handler(2)), 1u);
  EXPECT_EQ(Count(Handler(4)), 1u);
}

TEST_F(F12CommandTest, RefusedShellsKeepTheFirstRecord) {
  refused_ = 1;
  SetP8(0x169, 1);
  // Move 5 then move 6 in one run (the list runs move 5 first): move 5's record stands.
  const Command& c = kCommands[3];
  Charge(c);
  Frame(c.last_stick, 0x0070);
  EXPECT_EQ(P8(0x16D), 1);
  EXPECT_EQ(P8(0x16A), 6);
  EXPECT_NE(P8(0x03), 12);
  EXPECT_EQ(P8(c.state), 8);  // the machine keeps waiting for a button
}

TEST_F(F12CommandTest, Move3OverwritesTheLatchedRecordOnlyForTheOtherVersion) {
  for (bool version : {false, true}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    SetUp();
    refused_ = 1;
    SetP8(0x169, 1);
    SetP8(0x3B6, version ? 1 : 0);
    SetP8(0x88, 8);  // the button wait
    SetP8(0x89, 10);
    SetP8(0x16D, 1);  // an earlier shell of this run recorded its move
    SetP8(0x16A, 0x55);
    SetP8(0x16B, 0x66);
    SetP16(0x392, 0);
    SetP16(0x390, 0x0020);
    CallGuest(addr::F12_CheckMove3Command);
    EXPECT_EQ(P8(0x8A), 2);
    EXPECT_EQ(P8(0x16A), version ? 0 : 0x55);
    EXPECT_EQ(P8(0x16B), version ? 2 : 0x66);
    EXPECT_EQ(P8(0x16D), 1);
    EXPECT_EQ(P8(0x88), 8);
  }
}

TEST_F(F12CommandTest, DeferredMoveStartsTheRecordedMove) {
  struct Case {
    uint8_t code;
    uint32_t copy;  // 0: none
    uint8_t id;
  };
  const Case cases[] = {{0, 0x8B, 0}, {2, 0x8F, 2}, {4, 0, 4}, {6, 0x93, 6}, {8, 0, 8}, {10, 0, 10}, {12, 0xA0, 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(k.code));
    SetUp();
    SetP8(0x169, 1);
    SetP8(0x16A, k.code);
    SetP8(0x16B, 4);
    ClearCalls();
    CallGuest(addr::F12_RunDeferredMove);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x94), k.id);
    if (k.copy != 0) EXPECT_EQ(P8(k.copy), 4);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), k.code == 10 ? 1u : 0u);
  }
}

// The table is read by the recorded move itself, D0 cleared and the move in D0.b read as a word: a move of
// 0x80 or above takes an entry past the table's start. No byte takes a copy of the move.
TEST_F(F12CommandTest, DeferredMoveReadsItsTableByTheRecordedMoveAsAWord) {
  StubAll({addr::F12_Move6DeferredStart, addr::F12_Move7DeferredStart});
  PutU32(kDeferredTable + 2 * 0x81, addr::F12_Move6DeferredStart);
  PutU32(kDeferredTable - 2 * 0x7F, addr::F12_Move7DeferredStart);  // where the byte, signed, would lead
  SetP8(0x169, 1);
  SetP8(0x16A, 0x81);
  SetP8(0x88, 6);
  SetP8(0x94, 6);
  arc().SetDL(0, 0xABCD1234u);
  uint32_t d0_at_start = 0;
  Stub(addr::F12_Move6DeferredStart, [&](vela::PPCContext&, uint8_t* b) { d0_at_start = guest::Arc(b).DL(0); });
  ClearCalls();
  CallGuest(addr::F12_RunDeferredMove);
  std::vector<uint32_t> targets;
  for (const auto& call : Calls()) targets.push_back(call.target);
  EXPECT_EQ(targets, (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F12_Move6DeferredStart}));
  EXPECT_EQ(d0_at_start, 0x81u);
  EXPECT_EQ(P8(0x16A), 0x81);
  EXPECT_EQ(P8(0x88), 6);
  EXPECT_EQ(P8(0x94), 6);
}

TEST_F(F12CommandTest, DeferredMoveWithoutLeaveOrRefusedStartsNothing) {
  SetP8(0x16A, 12);
  CallGuest(addr::F12_RunDeferredMove);
  EXPECT_NE(P8(0x03), 12);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  SetP8(0x169, 1);
  refused_ = 1;
  CallGuest(addr::F12_RunDeferredMove);
  EXPECT_NE(P8(0x03), 12);
  EXPECT_EQ(arc().FR(), 0);
  // A player of the other version asks the plain check for move 2 too.
  SetP8(0x3B6, 1);
  SetP8(0x16A, 10);
  refused_ = 0;
  ClearCalls();
  CallGuest(addr::F12_RunDeferredMove);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), 0u);
  EXPECT_EQ(P8(0x94), 10);
}

}  // namespace specials_f12_commands_test
