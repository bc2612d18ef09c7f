// Fighter file F2's commands end to end through its check list (the real trackers, decisions and
// starters), and the starters, start decisions, pending start, mash counters and charge restarts one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace commands_f2_starts_test {

using pugil::testing::CommandTest;
namespace addr = guest::addr;

constexpr uint32_t kChargeByte = 0x83F10000u;     // the charge time every pointer long addresses
constexpr uint32_t kMove6AltCharge = 0x83F10004u; // move 6's under the alternative rules
constexpr uint8_t kNobody = 0xEE;                  // the move byte before anything started

class F2StartsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    PutTable(0x83A2E8AC, {addr::F2_Move8Step2, addr::F2_Move8Step6, addr::F2_Move8Step4, addr::F2_Move8LastStep,
                          addr::F2_Move8ButtonWindow});
    PutTable(0x83A2E8C0, {addr::F2_ResetMove6Charge, addr::F2_HoldMove6Charge, addr::F2_ReleaseMove6Charge,
                          addr::F2_Move6StepBit2, addr::F2_Move6StepBit1, addr::F2_Move6LastStep,
                          addr::F2_Move6ButtonWindow});
    PutTable(0x83A2E8F0, {addr::F2_BeginMove0Charge, addr::F2_HoldMove0Charge, addr::F2_ReleaseMove0Charge,
                          addr::F2_Move0LastStep, addr::F2_Move0ButtonWindow});
    PutTable(0x83A2E820, {addr::F2_InitMove2Counters, addr::F2_DecideMove2});
    PutTable(0x83A2E8DC, {addr::F2_ResetMove4Charge, addr::F2_HoldMove4Charge, addr::F2_ReleaseMove4Charge,
                          addr::F2_Move4LastStep, addr::F2_Move4ButtonWindow});
    PutTable(0x83A2E80C, {addr::F2_ResumeMove0, addr::F2_ResumeMove2, addr::F2_ResumeMove4, addr::F2_ResumeMove6,
                          addr::F2_ResumeMove8});
    for (uint32_t table : {0x83A2E6A4u, 0x83A2E6C4u, 0x83A2E6E4u, 0x83A2E704u}) FillWindows(table, 4);
    PutU8(kChargeByte, 3);
    PutU8(kMove6AltCharge, 5);
    for (uint32_t pointer : {0x83B41AC0u, 0x83B41ABCu, 0x83B41AB8u}) PutU32(pointer, kChargeByte);
    PutU32(0x83B41BE8u, kMove6AltCharge);
    // The least windows left by strength 0, 2 and 4: 1, 3 and 5 frames.
    for (uint32_t table : {0x83A2E78Cu, 0x83A2E794u}) {
      for (uint32_t s = 0; s < 3; ++s) PutU16(table + 2 * s, uint16_t(0x7700 | (2 * s + 1)));
    }
    PutBytes(0x83A2E79C, {1, 0x77, 3, 0x77, 5});
    Stub(addr::CurObj_ClearByte96, [this](vela::PPCContext&, uint8_t*) { SetP8(0x96, 0); });
    Stub(addr::CurObj_ClearByte88, [this](vela::PPCContext&, uint8_t*) { SetP8(0x88, 0); });
    // The rule checks refuse what a case refuses, and a player already in a special move.
    for (uint32_t check : {addr::Player_VersionRuleCheckEntry, addr::VezovRosterValueHook}) {
      Stub(check, [this](vela::PPCContext&, uint8_t* b) {
        const int32_t no = refused_ != 0 || P8(0x03) == 0x0C ? 1 : 0;
        guest::Arc arc(b);
        arc.SetFR(no);
        arc.SetDL(0, uint32_t(no));
        arc.SetFA(0);
      });
    }
    Answer(addr::Player_GrabReachCheck, reach_, Reply::Register);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& ctx, uint8_t*) {
      ctx.r3.u64 = (rule_bits_ >> ctx.r3.u32) & 1;
    });
    SetP8(0x80, kNobody);
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  uint16_t Starts() const { return U16(arc().A(5) + 0x594); }
  // One frame of the check list with this input word and these buttons found.
  void Frame(uint16_t input, int32_t pressed = 0) {
    Stick(input);
    pressed_ = pressed;
    CallGuest(addr::F2_RunCommandChecks);
  }
  void Frames(int n, uint16_t input = 0) {
    for (int i = 0; i < n; ++i) Frame(input);
  }
  // Move 0's tracker idle (its charge shares move 6's bit, and its button window would take move 6's punch).
  void IdleMove0() {
    const uint32_t idle = Handler(0);
    PutTable(0x83A2E8F0, {idle, idle, idle, idle, idle});
  }
  // A charge on `bit` held through its time (the first frame puts the tracker at its hold) and let go.
  void Charge(uint16_t bit) {
    Frames(4, bit);
    Frame(0);
  }

  int32_t refused_ = 0, reach_ = 1;
  uint32_t rule_bits_ = 0;
};

// Each command through the check list: it completes and starts its move; the last input one frame after
// its window closed misses; a wrong last direction (or a wrong button for the mash) starts nothing.
enum class Way { Completes, MissesByAFrame, WrongDirection };
struct CommandCase {
  const char* name;
  uint8_t move;
  uint32_t state;  // the tracker's state byte
};

TEST_F(F2StartsTest, EachCommandCompletesMissesByAFrameAndBreaksOnAWrongDirection) {
  const CommandCase commands[] = {{"move 8", 8, 0x96}, {"move 6", 6, 0x94}, {"move 0", 0, 0x88},
                                  {"move 4", 4, 0x90}, {"move 2", 2, 0x8C}};
  for (const CommandCase& c : commands) {
    for (Way way : {Way::Completes, Way::MissesByAFrame, Way::WrongDirection}) {
      SetUp();
      const int gap = way == Way::MissesByAFrame ? 3 : 2;  // frames before the last input; windows of 4
      const bool wrong = way == Way::WrongDirection;
      switch (c.move) {
        case 8:
          Frame(0x0002);
          Frame(0x0006);
          Frames(gap);
          Frame(0x0004);
          Frame(wrong ? 0x0002 : 0x0001, 0x0020);
          break;
        case 6:
          IdleMove0();
          Charge(0x0001);
          Frame(0x0002);
          Frame(0x0001);
          Frames(gap);
          Frame(wrong ? 0x0004 : 0x0002, 0x0020);
          break;
        case 0:
          Charge(0x0001);
          Frames(gap);
          Frame(wrong ? 0x0006 : 0x0002, 0x0020);
          break;
        case 4:
          Charge(0x0004);
          Frames(gap);
          Frame(wrong ? 0x0002 : 0x0008 | 0x0002, 0x0200);
          break;
        case 2:
          // Four presses of one punch, 14 idle frames apart (15 misses: the count drops on the frame
          // before); the wrong case changes the punch on the last press.
          Frame(0);
          for (int press = 0; press < 4; ++press) {
            Frame(wrong && press == 3 ? 0x0020 : 0x0010);
            if (press < 3) Frames(way == Way::MissesByAFrame ? 15 : 14);
          }
          break;
      }
      const bool started = way == Way::Completes;
      EXPECT_EQ(P8(0x80), started ? c.move : kNobody) << c.name << " " << int(way);
      EXPECT_EQ(P8(0x03), started ? 0x0C : 0) << c.name << " " << int(way);
      if (started && c.move != 2) EXPECT_EQ(P8(c.state), 0) << c.name << ": the starter ends the tracker";
      if (started && c.move != 6) {
        const uint32_t committed = c.move == 8 ? 0x99 : c.move == 4 ? 0x93 : c.move == 2 ? 0x8F : 0x8B;
        EXPECT_EQ(P8(committed), c.move == 2 ? 0 : 2) << c.name << ": the strength of the button";
      }
    }
  }
}

TEST_F(F2StartsTest, MovesEightAndSixReachTheirButtonWindowsOnlyUnderTheirRuleBits) {
  const struct {
    uint32_t bit;
    uint32_t state;
    uint8_t window;
  } cases[] = {{18, 0x96, 12}, {17, 0x94, 16}};
  for (const auto& c : cases) {
    for (bool rule : {false, true}) {
      SetUp();
      rule_bits_ = rule ? 1u << c.bit : 0;
      if (c.state == 0x96) {
        Frame(0x0002);
        Frame(0x0006);
        Frame(0x0004);
        Frame(0x0001);
      } else {
        IdleMove0();
        Charge(0x0001);
        Frame(0x0002);
        Frame(0x0001);
        Frame(0x0002);
      }
      const uint8_t last = c.state == 0x96 ? 6 : 10;
      EXPECT_EQ(P8(c.state), rule ? last + 2 : last) << c.bit;
      EXPECT_EQ(P8(c.state + 1), c.window) << c.bit;
      EXPECT_EQ(CallsTo(addr::RuleFlags_TestBit).at(0).r3(), c.bit);
      // Without the rule bit the punch counts only while the direction is held.
      Frame(0x0000, 0x0010);
      EXPECT_EQ(P8(0x03), rule ? 0x0C : 0) << c.bit;
    }
  }
}

// The last steps of moves 8 and 6 open their button window before they ask the rule bit, and move on only
// after its answer.
TEST_F(F2StartsTest, LastStepsOfMovesEightAndSixOpenTheirWindowBeforeTheyAskTheRuleBit) {
  for (auto [step, state, window] : {std::tuple{addr::F2_Move8LastStep, 0x96u, uint8_t(12)},
                                     {addr::F2_Move6LastStep, 0x94u, uint8_t(16)}}) {
    SetUp();
    rule_bits_ = ~0u;
    std::vector<std::pair<uint8_t, uint8_t>> seen;
    Stub(addr::RuleFlags_TestBit, [&, state = state](vela::PPCContext& ctx, uint8_t*) {
      seen.emplace_back(P8(state), P8(state + 1));
      ctx.r3.u64 = 1;
    });
    SetP8(state, 6);
    SetP8(state + 1, 5);
    Stick(0x000F);
    CallGuest(step);
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, uint8_t>>{{6, window}})) << std::hex << step;
    EXPECT_EQ(P8(state), 8) << std::hex << step;
  }
}

TEST_F(F2StartsTest, StartersEnterTheSpecialMoveStateAndReportTheStart) {
  const struct {
    uint32_t starter, tracker;
    std::vector<uint32_t> calls;
    uint32_t meter, answer;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
  } cases[] = {
      {addr::F2_StartMove8, 0x96, {addr::Player_AddSuperMeter, addr::Match_BumpEventCounter}, 12, 0xFFFFFFFFu,
       {{0x9A, 0}, {0x2BF, 1}, {0x80, kNobody}}},
      {addr::F2_StartMove6, 0x94, {addr::Match_BumpEventCounter}, 0, 0xFFFFFFFFu, {{0x9A, 0}, {0x80, 6}}},
      {addr::F2_StartMove4, 0x90, {addr::Player_AddSuperMeter}, 9, 0xFFFFFFFFu, {{0x9A, 0}, {0x80, 4}}},
      {addr::F2_StartMove2, 0x8C, {addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}, 6, 1,
       {{0x9A, 0x55}, {0x8C, 2}, {0x80, kNobody}}},
      {addr::F2_StartMove0, 0x88, {addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}, 9, 1,
       {{0x9A, 0}, {0x9B, 0}, {0x80, 0}}},
  };
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t byte : {0x04u, 0x05u, 0x9Au, 0x9Bu, 0x96u, 0x94u, 0x90u, 0x88u}) SetP8(byte, 0x55);
    SetP8(0x8C, 2);
    const uint16_t starts = Starts();
    CallGuest(c.starter);
    EXPECT_EQ(P8(0x03), 0x0C);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(P8(0x18B), 1);
    if (c.tracker != 0x8C) EXPECT_EQ(P8(c.tracker), 0) << std::hex << c.starter;
    for (auto [byte, value] : c.bytes) EXPECT_EQ(P8(byte), value) << std::hex << c.starter << " +" << byte;
    EXPECT_EQ(Starts(), uint16_t(starts + 1));
    EXPECT_EQ(Called(), c.calls) << std::hex << c.starter;
    if (c.meter != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
  }
}

// The decisions: the strength written before the window is tested; a button too late for its strength is
// ignored; refused with the pending permission set, the move stays pending.
TEST_F(F2StartsTest, DecisionsTestTheWindowLatchAndRefuse) {
  const struct {
    uint32_t decide, timer, candidate;
    uint16_t buttons;
    uint8_t strength, move;
  } cases[] = {{addr::F2_DecideMove8, 0x97, 0x98, 0x0040, 4, 8},
               {addr::F2_DecideMove4, 0x91, 0x92, 0x0200, 2, 4},
               {addr::F2_DecideMove0, 0x89, 0x8A, 0x0060, 2, 0}};
  for (const auto& c : cases) {
    SetUp();
    StubAll({addr::F2_StartMove8, addr::F2_StartMove4, addr::F2_StartMove0});
    SetP8(c.timer, uint8_t(c.strength));  // one frame short of the least window of 1, 3, 5
    arc().SetDL(0, c.buttons);
    CallGuest(c.decide);
    EXPECT_EQ(P8(c.candidate), c.strength) << std::hex << c.decide;
    EXPECT_EQ(P8(0x16A), 0) << "nothing recorded";
    EXPECT_TRUE(Called().empty());
    // In the window, refused, with the permission: pending, and the latch set.
    SetP8(c.timer, uint8_t(c.strength + 1));
    SetP8(0x169, 1);
    refused_ = 1;
    arc().SetDL(0, c.buttons);
    CallGuest(c.decide);
    EXPECT_EQ(P8(0x16A), c.move);
    EXPECT_EQ(P8(0x16B), c.strength);
    EXPECT_EQ(P8(0x16D), 1);
    EXPECT_EQ(P8(0x80), kNobody);
    // A latched run keeps the first pending move, except for move 0's decision.
    SetP8(0x16A, 6);
    arc().SetDL(0, c.buttons);
    CallGuest(c.decide);
    EXPECT_EQ(P8(0x16A), c.move == 0 ? 0 : 6) << std::hex << c.decide;
  }
}

TEST_F(F2StartsTest, MoveEightNeedsTheOpponentInReach) {
  StubAll({addr::F2_StartMove8});
  SetP8(0x97, 12);
  SetP8(0x169, 1);
  reach_ = 0;
  arc().SetDL(0, 0x0010);
  CallGuest(addr::F2_DecideMove8);
  EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], 3u);
  EXPECT_EQ(Count(addr::F2_StartMove8), 0u);
  EXPECT_EQ(P8(0x16D), 1) << "out of reach it stays pending";
  reach_ = 1;
  SetP8(0x16D, 0);
  arc().SetDL(0, 0x0010);
  CallGuest(addr::F2_DecideMove8);
  EXPECT_EQ(Count(addr::F2_StartMove8), 1u);
  EXPECT_EQ(P8(0x80), 8);
  EXPECT_EQ(P8(0x99), 0);
}

TEST_F(F2StartsTest, MoveSixHasNoStrength) {
  StubAll({addr::F2_StartMove6});
  SetP8(0x16B, 0x44);
  SetP8(0x95, 1);
  arc().SetDL(1, 0x1234);
  CallGuest(addr::F2_DecideMove6);
  EXPECT_EQ(arc().DW(0), 2u) << "the least window left";
  EXPECT_EQ(P8(0x16A), 0);
  SetP8(0x95, 2);
  CallGuest(addr::F2_DecideMove6);
  EXPECT_EQ(P8(0x16A), 6);
  EXPECT_EQ(P8(0x16B), 0x44) << "no strength latched";
  EXPECT_EQ(arc().DL(1), 0x1234u);
  EXPECT_EQ(P8(0x80), 6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, addr::F2_StartMove6}));
  // Its latched start has no strength to commit either.
  SetUp();
  StubAll({addr::F2_StartMove6});
  const auto before = Snapshot();
  CallGuest(addr::F2_ResumeMove6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F2_StartMove6}));
  EXPECT_TRUE(before.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                     {kStackTop - 0x2000, 0x2000}})
                  .empty());
}

TEST_F(F2StartsTest, PendingStartChecksTheMoveAndCallsItsLatchedStart) {
  const struct {
    const char* name;
    uint8_t pending, permission;
    int32_t refused, reach;
    uint32_t resume;  // 0: nothing started
    uint32_t check;
  } cases[] = {
      {"no permission", 8, 0, 0, 1, 0, 0},
      {"move 6 through its own check", 6, 1, 0, 0, addr::F2_ResumeMove6, addr::VezovRosterValueHook},
      {"move 8 out of reach", 8, 1, 0, 0, 0, addr::Player_VersionRuleCheckEntry},
      {"move 8 in reach", 8, 1, 0, 1, addr::F2_ResumeMove8, addr::Player_VersionRuleCheckEntry},
      {"move 2 refused", 2, 1, 1, 1, 0, addr::Player_VersionRuleCheckEntry},
      {"move 2", 2, 1, 0, 1, addr::F2_ResumeMove2, addr::Player_VersionRuleCheckEntry},
  };
  for (const auto& c : cases) {
    SetUp();
    for (uint32_t r : {addr::F2_ResumeMove0, addr::F2_ResumeMove2, addr::F2_ResumeMove4, addr::F2_ResumeMove6,
                       addr::F2_ResumeMove8}) {
      Stub(r, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 1); });
    }
    SetP8(0x169, c.permission);
    SetP8(0x16A, c.pending);
    refused_ = c.refused;
    reach_ = c.reach;
    CallGuest(addr::F2_StartPendingMove);
    EXPECT_EQ(arc().DL(0), c.resume != 0 ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(c.resume), c.resume != 0 ? 1u : 0u) << c.name;
    if (c.check != 0) EXPECT_EQ(Called().at(0), c.check) << c.name;
    EXPECT_EQ(P8(0x80), c.resume != 0 ? c.pending : kNobody) << c.name;
  }
}

TEST_F(F2StartsTest, MoveTwoStartsOnTheFourthPressAndKeepsCounting) {
  const struct {
    bool alternative;
    int presses;
    uint16_t punch;
    uint8_t strength;
  } cases[] = {{false, 4, 0x0010, 0}, {false, 4, 0x0040, 4}, {true, 3, 0x0040, 4}, {true, 3, 0x0020, 2}};
  for (const auto& c : cases) {
    SetUp();
    AlternativeRules(c.alternative);
    PutBytes(0x83CA6C90, {0, 0});
    Frame(0);
    EXPECT_EQ(P8(0x8C), 2);
    EXPECT_EQ(P8(0xC5), 1);
    EXPECT_EQ(P8(0xCA), 0);
    for (int press = 0; press < c.presses; ++press) {
      EXPECT_EQ(P8(0x03), 0) << "press " << press;
      Frame(c.punch);
      Frames(8);  // within the shortest window (9 frames)
    }
    EXPECT_EQ(P8(0x03), 0x0C);
    EXPECT_EQ(P8(0x80), 2);
    EXPECT_EQ(P8(0x8E), c.strength);
    EXPECT_EQ(P8(0x8F), c.strength);
    EXPECT_EQ(P8(0x16B), c.strength);
    EXPECT_EQ(P8(0x8C), 2) << "the mash tracker keeps its state";
  }
}

// The press counter: a new press counts and reloads, the timer run out drops the count; the count wraps.
TEST_F(F2StartsTest, MashCounterCountsPressesAndDropsAfterItsWindow) {
  const struct {
    uint16_t new_bits;
    uint8_t timer, count;
    uint8_t timer_after, count_after;
  } cases[] = {{0x0030, 1, 4, 7, 5}, {0x0000, 2, 4, 1, 4}, {0x0000, 1, 4, 7, 0}, {0x0010, 9, 255, 7, 0},
               {0x0000, 0, 3, 255, 3}};
  for (const auto& c : cases) {
    SetUp();
    PutU16(kPlayer + 0xC0, c.new_bits);
    SetP8(0xC7, c.timer);
    SetP8(0xC8, c.count);
    arc().SetA(0, kPlayer + 0xC7);
    arc().SetDL(0, 0x0010);
    arc().SetDL(1, 0x3307);
    CallGuest(addr::F2_UpdateMashCounter);
    EXPECT_EQ(P8(0xC7), c.timer_after);
    EXPECT_EQ(P8(0xC8), c.count_after);
    EXPECT_EQ(arc().DW(2), c.new_bits & 0x0010);
  }
}

TEST_F(F2StartsTest, ChargeRestartsPutTheTrackerAtTheHold) {
  const struct {
    uint32_t reset, state;
    bool alternative;
    uint8_t time;
  } cases[] = {{addr::F2_ResetMove6Charge, 0x94, false, 3}, {addr::F2_ResetMove6Charge, 0x94, true, 5},
               {addr::F2_ResetMove4Charge, 0x90, true, 3}};
  for (const auto& c : cases) {
    SetUp();
    AlternativeRules(c.alternative);
    SetP8(c.state, 8);
    CallGuest(c.reset);
    EXPECT_EQ(P8(c.state), 2);
    EXPECT_EQ(P8(c.state + 1), c.time);
  }
  // Move 6's release waits (calling the debug sink) while the bit is held; the window is drawn after.
  SetUp();
  SetP8(0x94, 4);
  Stick(0x0001);
  CallGuest(addr::F2_ReleaseMove6Charge);
  EXPECT_EQ(P8(0x94), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::DebugOutputSink}));
  Stick(0x0002);
  CallGuest(addr::F2_ReleaseMove6Charge);
  EXPECT_EQ(P8(0x94), 6);
  EXPECT_EQ(P8(0x95), 4);
}

}  // namespace commands_f2_starts_test
