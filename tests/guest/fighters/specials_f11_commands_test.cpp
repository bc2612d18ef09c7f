// Fighter file F11's commands fed run by run through the check list: each completes, misses by a run and is
// broken by a wrong direction; the button window's strengths, the list's order, the pending byte and the
// deferred start.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f11_commands_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

constexpr uint32_t kBonus = 0x83CA6C94u, kChargeByte = 0x40003000u;
constexpr uint32_t kChargeSlots[] = {0x83B41B0Cu, 0x83B41B10u, 0x83B41B14u, 0x83B41B18u, 0x83B41B1Cu, 0x83B41B20u,
                                     0x83B41B9Cu, 0x83B41BA0u, 0x83B41BA4u, 0x83B41C34u, 0x83B41C38u, 0x83B41C3Cu};
constexpr uint32_t kWindowTables = 0x83A30464u;  // six tables of 32 bytes, back to back
constexpr uint32_t kMeter4 = 0x83A30524u;        // and the two meter tables of the hold move

class F11CommandTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    PutU8(kChargeByte, 3);
    for (uint32_t slot : kChargeSlots) PutU32(slot, kChargeByte);
    for (uint32_t i = 0; i < 6 * 32; ++i) PutU8(kWindowTables + i, 5);
    PutU8(kBonus, 0);
    PutU8(kBonus + 1, 0);
    PutWords(0x83A306CCu, {addr::F11_Cmd12Begin, addr::F11_Cmd12ChargeHold, addr::F11_Cmd12Release,
                        addr::F11_Cmd12Direction, addr::F11_Cmd12Button});
    PutWords(0x83A306E0u, {addr::F11_Cmd10Begin, addr::F11_Cmd10ChargeHold, addr::F11_Cmd10Release,
                        addr::F11_Cmd10Direction, addr::F11_Cmd10Button});
    PutWords(0x83A306F4u, {addr::F11_Cmd8Begin, addr::F11_Cmd8ChargeHold, addr::F11_Cmd8Release,
                        addr::F11_Cmd8StepBit1Clear, addr::F11_Cmd8StepBit0, addr::F11_Cmd8Direction,
                        addr::F11_Cmd8Button});
    PutWords(0x83A30710u, {addr::F11_Cmd6ChargeBegin, addr::F11_Cmd6ChargeHold, addr::F11_Cmd6Release,
                        addr::F11_Cmd6Direction, addr::F11_Cmd6Button});
    PutWords(0x83A30724u, {addr::F11_Cmd0Begin, addr::F11_Cmd0ChargeHold, addr::F11_Cmd0Release,
                        addr::F11_Cmd0Direction, addr::F11_Cmd0Button});
    PutWords(0x83A30738u, {addr::F11_Cmd2Begin, addr::F11_Cmd2ChargeHold, addr::F11_Cmd2Release,
                        addr::F11_Cmd2Direction, addr::F11_Cmd2Button});
    PutWords(0x83A3074Cu, {addr::F11_Hold70Begin, addr::F11_Hold70Count, addr::F11_Hold70Shell});
    PutWords(0x83A30758u, {addr::F11_Hold700Begin, addr::F11_Hold700Count, addr::F11_Hold700Shell});
    for (uint32_t i = 0; i < 8; ++i) {
      PutU8(kMeter4 + i, uint8_t(0x10 + i));
      PutU8(kMeter4 + 8 + i, uint8_t(0x20 + i));
    }
    PutWords(0x83A30628u, {addr::F11_Move0DeferredStart, addr::F11_Move2DeferredStart, addr::F11_Move4DeferredStart,
                        addr::F11_Move6DeferredStart, addr::F11_Move8DeferredStart, addr::F11_Move10DeferredStart,
                        addr::F11_Move12DeferredStart});
    StubButtonTestsFromInput();
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Answer(addr::Player_VersionRuleCheckMarked, super_refused_);
    Stub(addr::Player_HasFlag3B6, [this](vela::PPCContext&, uint8_t* b) {
      const int32_t set = P8(0x3B6) != 0 ? 1 : 0;
      guest::Arc(b).SetDL(0, uint32_t(set));
      guest::Arc(b).SetFR(set);
    });
    Stub(addr::CurObj_ClearByte80, [this](vela::PPCContext&, uint8_t*) { SetP8(0x80, 0); });
    Stub(addr::CurObj_ClearByte88, [this](vela::PPCContext&, uint8_t*) { SetP8(0x88, 0); });
    Stub(addr::CurObj_TickCountdown8B, [this](vela::PPCContext&, uint8_t*) {
      SetP8(0x8B, uint8_t(P8(0x8B) - 1));
      if (P8(0x8B) != 0) return;
      SetP8(0x8C, uint8_t(P8(0x8C) - 2));
      if (P8(0x8C) != 0) SetP8(0x8B, 2);
      else SetP8(0x88, 0);
    });
  }
  // One run of the check list with this stick word and these buttons down (the last run's become the
  // buttons of the last frame).
  void Frame(uint16_t stick, uint16_t buttons = 0) {
    SetP16(0x392, P16(0x390));
    SetP16(0x390, buttons);
    SetP16(0x3A4, stick);
    ClearCalls();
    CallGuest(addr::F11_CheckList);
  }
  // Stick bit 0 charged, then let go: the direction step is next.
  void Charge(uint16_t bit = 0x0001) {
    for (int i = 0; i < 4; ++i) Frame(bit);
    Frame(0);
  }
  void Rules(bool on) { PutU8(kRuleSet, on ? 1 : 0); }
  int32_t refused_ = 0, super_refused_ = 0;
};

// The charge commands of the direction-button family.
struct Command {
  uint32_t state;
  uint16_t direction;  // the stick value that completes it
  uint16_t button;     // the strength-0 button
  uint8_t code;
  uint32_t strength;   // the start's strength byte
};
constexpr Command kCommands[] = {
    {0xDD, 6, 0x0100, 12, 0xE3},
    {0xD6, 6, 0x0010, 10, 0xDC},
    {0x80, 2, 0x0010, 0, 0x86},
    {0x88, 2, 0x0100, 2, 0x8E},
};

TEST_F(F11CommandTest, ChargeCommandsCompleteAndStartTheirMove) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    SetUp();
    Charge();
    ASSERT_EQ(P8(c.state), 6);
    Frame(c.direction, uint16_t(c.button << 1));
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x87), c.code);
    EXPECT_EQ(P8(c.state), 0);
    EXPECT_EQ(P8(c.strength), 1);
    EXPECT_EQ(P8(0x16A), c.code);
    EXPECT_EQ(P8(0x16B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
  }
}

TEST_F(F11CommandTest, ReleaseWindowMissedByARunClearsTheCommand) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    for (int waits : {3, 4}) {
      SetUp();
      Charge();
      for (int i = 0; i < waits; ++i) Frame(0);
      Frame(c.direction, c.button);
      if (waits == 3) {
        EXPECT_EQ(P8(0x03), 12);  // the window of 5 allows the 4th run
      } else {
        EXPECT_EQ(P8(0x03), 0);
        EXPECT_EQ(P8(c.state), 0);
      }
    }
  }
}

TEST_F(F11CommandTest, WrongDirectionOrBrokenChargeDoesNotComplete) {
  for (const Command& c : kCommands) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    SetUp();
    Charge();
    for (uint16_t wrong : {uint16_t(c.direction | 1), uint16_t(c.direction | 8), uint16_t(c.direction ^ 6)}) {
      Frame(wrong, 0);
      EXPECT_EQ(P8(c.state), 6);
    }
    SetUp();
    Frame(1);
    Frame(1);
    Frame(0);  // let go before the charge is complete: it starts again
    EXPECT_EQ(P8(c.state), 2);
    EXPECT_EQ(P8(c.state + 1), 3);
  }
}

TEST_F(F11CommandTest, Code6ChargesOnTheButtonsWord) {
  for (int i = 0; i < 4; ++i) Frame(0x0001, 0x0004);
  EXPECT_EQ(P8(0xC0), 4);
  Frame(0, 0);
  EXPECT_EQ(P8(0xC0), 6);
  Frame(0, 0x0008);  // the direction, then the strongest button in the next run
  EXPECT_EQ(P8(0xC0), 8);
  Frame(0, 0x0048);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x87), 6);
  EXPECT_EQ(P8(0xC6), 2);
  // Let go before the charge completes, the command goes back to rest.
  SetUp();
  Frame(0, 0x0004);
  Frame(0, 0x0004);
  Frame(0x0004, 0);
  EXPECT_EQ(P8(0xC0), 0);
}

TEST_F(F11CommandTest, ButtonWindowTakesTheStrongestVersionsAwayInTurn) {
  struct Case {
    int waits;
    uint16_t button;
    bool starts;
  };
  const Case cases[] = {{7, 0x0400, true},  {8, 0x0400, false}, {9, 0x0200, true},
                        {10, 0x0200, false}, {11, 0x0100, true}, {12, 0x0100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waits << " waits, button " << std::hex << c.button);
    SetUp();
    Charge();
    Frame(6);  // the direction run opens the window of 8 runs
    ASSERT_EQ(P8(0xDD), 8);
    for (int i = 0; i < c.waits; ++i) Frame(6);
    Frame(6, c.button);
    EXPECT_EQ(P8(0x03), c.starts ? 12 : 0);
    // Past its last run the command has gone back to rest and begun again.
    if (!c.starts) EXPECT_EQ(P8(0xDD), c.waits == 12 ? 2 : 8);
  }
  SetUp();
  Charge();
  for (int i = 0; i < 13; ++i) Frame(6);
  EXPECT_EQ(P8(0xDD), 0);
}

// The button states on their own: the press test, then the release test, with the group in D1.w (under the
// rule set the hold-filtered tests); a button found goes to the shell, none to the button window's count.
TEST_F(F11CommandTest, ButtonStatesTestTheirGroupThroughTheRuleSetsTestsThenShellOrCount) {
  struct State {
    uint32_t routine;
    uint16_t group;
    uint32_t shell, countdown;
  };
  constexpr State kStates[] = {
      {addr::F11_Cmd12Button, 0x0700, addr::F11_Cmd12Shell, addr::F11_Cmd12ButtonWindow},
      {addr::F11_Cmd10Button, 0x0070, addr::F11_Cmd10Shell, addr::F11_Cmd10ButtonWindow},
      {addr::F11_Cmd6Button, 0x0070, addr::F11_Cmd6Shell, addr::F11_Cmd6ButtonWindow},
      {addr::F11_Cmd0Button, 0x0070, addr::F11_Cmd0Shell, addr::CurObj_UpdateState83},
      {addr::F11_Cmd2Button, 0x0700, addr::F11_Cmd2Shell, addr::CurObj_TickCountdown8B},
  };
  for (const State& st : kStates) {
    for (bool rules : {false, true}) {
      for (int found : {0, 1, 2}) {  // none, a press, a release
        SCOPED_TRACE(::testing::Message() << std::hex << st.routine << " rules " << rules << " found " << found);
        SetUp();
        PutU8(kRuleSet, rules ? 1 : 0);
        const uint32_t press = rules ? addr::F11_TestNewPressHoldFiltered : addr::Player_TestNewPress;
        const uint32_t release = rules ? addr::F11_TestNewReleaseHoldFiltered : addr::Player_TestNewRelease;
        for (auto [test, answers] : {std::pair{press, found == 1}, std::pair{release, found == 2}}) {
          Stub(test, [answers](vela::PPCContext&, uint8_t* b) {
            guest::Arc arc(b);
            arc.SetDW(0, answers ? arc.DW(1) : 0);
            arc.SetFR(answers ? 1 : 0);
          });
        }
        StubAll({st.shell, st.countdown});
        ClearCalls();
        CallGuest(st.routine);
        std::vector<uint32_t> targets;
        std::vector<uint32_t> groups;
        for (const auto& call : Calls()) {
          targets.push_back(call.target);
          if (call.target == press || call.target == release) groups.push_back(call.d[1] & 0xFFFF);
        }
        std::vector<uint32_t> expected{press};
        if (found != 1) expected.push_back(release);
        expected.push_back(found != 0 ? st.shell : st.countdown);
        EXPECT_EQ(targets, expected);
        EXPECT_EQ(groups, std::vector<uint32_t>(found == 1 ? 1 : 2, st.group));
      }
    }
  }
}

// The direction states on their own: the release window (+2) counted first; the stick value, or (code 6)
// bit 0x0008 of the buttons word, into D0.w; matched, the command moves on, the button window (+3) is the
// side's bonus + 8 and its level (+4) 6, and the group is tested at once (the hold-filtered tests under the
// rule set), a button going to the shell.
TEST_F(F11CommandTest, DirectionStatesOpenTheirButtonWindowAndTestTheGroupAtOnce) {
  struct State {
    uint32_t routine, command;
    uint16_t miss_stick, miss_buttons, miss_tested, hit_stick, hit_buttons;
    uint16_t group;
    uint32_t shell;
  };
  constexpr State kStates[] = {
      {addr::F11_Cmd12Direction, 0xDD, 0x0017, 0x0000, 0x0007, 0x0006, 0x0000, 0x0700, addr::F11_Cmd12Shell},
      {addr::F11_Cmd10Direction, 0xD6, 0x0007, 0x0000, 0x0007, 0x0016, 0x0000, 0x0070, addr::F11_Cmd10Shell},
      {addr::F11_Cmd6Direction, 0xC0, 0x0008, 0x0007, 0x0000, 0x0000, 0x000C, 0x0070, addr::F11_Cmd6Shell},
      {addr::F11_Cmd0Direction, 0x80, 0x0003, 0x0000, 0x0003, 0x0002, 0x0000, 0x0070, addr::F11_Cmd0Shell},
      {addr::F11_Cmd2Direction, 0x88, 0x000A, 0x0000, 0x000A, 0x0002, 0x0000, 0x0700, addr::F11_Cmd2Shell},
  };
  for (const State& st : kStates) {
    for (bool rules : {false, true}) {
      for (bool found : {false, true}) {
        SCOPED_TRACE(::testing::Message() << std::hex << st.routine << " rules " << rules << " found " << found);
        SetUp();
        PutU8(kRuleSet, rules ? 1 : 0);
        PutU8(kBonus, 9);
        PutU8(kBonus + 1, 3);
        SetP8(0x381, 1);
        const uint32_t press = rules ? addr::F11_TestNewPressHoldFiltered : addr::Player_TestNewPress;
        const uint32_t release = rules ? addr::F11_TestNewReleaseHoldFiltered : addr::Player_TestNewRelease;
        for (auto [test, answers] : {std::pair{press, found}, std::pair{release, false}}) {
          Stub(test, [answers](vela::PPCContext&, uint8_t* b) {
            guest::Arc arc(b);
            arc.SetDW(0, answers ? arc.DW(1) : 0);
            arc.SetFR(answers ? 1 : 0);
          });
        }
        StubAll({st.shell});
        SetP8(st.command, 6);
        SetP8(st.command + 2, 5);
        SetP8(st.command + 3, 0x42);
        SetP8(st.command + 4, 0x42);
        guest::Arc arc(base());
        arc.SetDL(0, 0xABCD0000u);
        SetP16(0x3A4, st.miss_stick);
        SetP16(0x390, st.miss_buttons);
        ClearCalls();
        CallGuest(st.routine);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(arc.DL(0), 0xABCD0000u | st.miss_tested);
        EXPECT_EQ(P8(st.command), 6);
        EXPECT_EQ(P8(st.command + 2), 4);
        EXPECT_EQ(P8(st.command + 3), 0x42);
        EXPECT_EQ(P8(st.command + 4), 0x42);
        SetP16(0x3A4, st.hit_stick);
        SetP16(0x390, st.hit_buttons);
        ClearCalls();
        CallGuest(st.routine);
        EXPECT_EQ(P8(st.command), 8);
        EXPECT_EQ(P8(st.command + 2), 3);
        EXPECT_EQ(P8(st.command + 3), 11);
        EXPECT_EQ(P8(st.command + 4), 6);
        std::vector<uint32_t> targets;
        for (const auto& call : Calls()) {
          targets.push_back(call.target);
          if (call.target == press || call.target == release) EXPECT_EQ(call.d[1] & 0xFFFF, st.group);
        }
        const std::vector<uint32_t> expected =
            found ? std::vector<uint32_t>{press, st.shell} : std::vector<uint32_t>{press, release};
        EXPECT_EQ(targets, expected);
      }
    }
  }
}

TEST_F(F11CommandTest, ChargeHoldsLeaveTheBitTestsFlagsOrTheCountsFlags) {
  struct Hold {
    uint32_t routine, word;
    uint16_t bit;
    uint32_t timer, command, on_release;
  };
  constexpr Hold kHolds[] = {
      {addr::F11_Cmd12ChargeHold, 0x3A4, 0x0001, 0xDE, 0xDD, addr::F11_Cmd12LoadChargeTime},
      {addr::F11_Cmd10ChargeHold, 0x3A4, 0x0001, 0xD7, 0xD6, addr::F11_Cmd10LoadChargeTime},
      {addr::F11_Cmd8ChargeHold, 0x3A4, 0x0001, 0xD5, 0xD4, addr::F11_Cmd8LoadChargeTime},
      {addr::F11_Cmd6ChargeHold, 0x390, 0x0004, 0xC1, 0xC0, addr::CurObj_ClearByteC0},
      {addr::F11_Cmd0ChargeHold, 0x3A4, 0x0001, 0x81, 0x80, addr::F11_Cmd0LoadChargeTime},
      {addr::F11_Cmd2ChargeHold, 0x3A4, 0x0001, 0x89, 0x88, addr::F11_Cmd2LoadChargeTime},
  };
  struct Case {
    bool held;
    uint8_t before, after, command_after;
    int32_t fr, fa;
  };
  constexpr Case kCases[] = {
      {true, 3, 2, 4, 2, 3},          // counting: the flags of the count (FA the count before, FR after)
      {true, 1, 0, 6, 0, 1},          // run out: the command moves on
      {true, 0x81, 0x80, 4, -128, -127},  // the flags are the bytes' signed values
      {false, 3, 3, 4, 0, 0},         // let go: the bit's test and the release routine
  };
  for (const Hold& h : kHolds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << std::hex << h.routine << " held " << c.held << " count " << int(c.before));
      SetUp();
      StubAll({h.on_release});
      SetP16(0x3A4, 0);
      SetP16(0x390, 0);
      SetP16(h.word, uint16_t(0x0100 | (c.held ? h.bit : 0)));
      SetP8(h.command, 4);
      SetP8(h.timer, c.before);
      guest::Arc arc(base());
      arc.SetDL(0, 0xABCD0000u);
      arc.SetFR(7);
      arc.SetFA(7);
      ClearCalls();
      CallGuest(h.routine);
      EXPECT_EQ(arc.DL(0), 0xABCD0000u | (c.held ? h.bit : 0u));
      EXPECT_EQ(arc.FR(), c.fr);
      EXPECT_EQ(arc.FA(), c.fa);
      EXPECT_EQ(P8(h.timer), c.after);
      EXPECT_EQ(P8(h.command), c.command_after);
      std::vector<uint32_t> targets;
      for (const auto& call : Calls()) targets.push_back(call.target);
      EXPECT_EQ(targets, c.held ? std::vector<uint32_t>{} : std::vector<uint32_t>{h.on_release});
    }
  }
}

TEST_F(F11CommandTest, ReleasesLeaveTheBitTestsFlagsAndDrawTheirWindowOnceLetGo) {
  struct Release {
    uint32_t routine, word;
    uint16_t bit;
    uint32_t command, window;
  };
  constexpr Release kReleases[] = {
      {addr::F11_Cmd12Release, 0x3A4, 0x0001, 0xDD, 0xDF},
      {addr::F11_Cmd10Release, 0x3A4, 0x0001, 0xD6, 0xD8},
      {addr::F11_Cmd6Release, 0x390, 0x0004, 0xC0, 0xC2},
      {addr::F11_Cmd0Release, 0x3A4, 0x0001, 0x80, 0x82},
      {addr::F11_Cmd2Release, 0x3A4, 0x0001, 0x88, 0x8A},
  };
  for (const Release& r : kReleases) {
    for (bool held : {true, false}) {
      SCOPED_TRACE(::testing::Message() << std::hex << r.routine << " held " << held);
      SetUp();
      SetP16(0x3A4, 0);
      SetP16(0x390, 0);
      SetP16(r.word, uint16_t(0x0100 | (held ? r.bit : 0)));
      SetP8(r.command, 2);
      SetP8(r.window, 0x42);
      guest::Arc arc(base());
      arc.SetDL(0, 0xABCD0000u);
      arc.SetFR(7);
      arc.SetFA(7);
      ClearCalls();
      CallGuest(r.routine);
      if (held) {
        EXPECT_EQ(arc.DL(0), 0xABCD0000u | r.bit);
        EXPECT_EQ(arc.FR(), int32_t(r.bit));
        EXPECT_EQ(arc.FA(), 0);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(P8(r.command), 2);
        EXPECT_EQ(P8(r.window), 0x42);
      } else {
        EXPECT_EQ(P8(r.command), 4);
        EXPECT_EQ(P8(r.window), 5);
        EXPECT_EQ(arc.FR(), 0);
        EXPECT_EQ(arc.FA(), 0);
      }
    }
  }
}

TEST_F(F11CommandTest, MoveStartsBumpTheEventCounterBeforeTheyMarkTheStartAndGainTheirMeter) {
  struct Start {
    uint32_t routine;
    uint8_t code;
    uint32_t command;      // 0: none
    int meter, meter_rules;  // -1: no gain
  };
  constexpr Start kStarts[] = {
      {addr::F11_Move12Start, 12, 0xDD, 5, 5}, {addr::F11_Move10Start, 10, 0xD6, 6, 6},
      {addr::F11_Move8Start, 8, 0xD4, -1, -1}, {addr::F11_Move6Start, 6, 0xC0, 5, 3},
      {addr::F11_Move0Start, 0, 0x80, 6, 6},   {addr::F11_Move2Start, 2, 0x88, 5, 5},
      {addr::F11_Move4Start, 4, 0, 0x13, 0x23},  // from the hold level's table
  };
  for (const Start& st : kStarts) {
    for (bool rules : {false, true}) {
      SCOPED_TRACE(::testing::Message() << std::hex << st.routine << " rules " << rules);
      SetUp();
      PutU8(kRuleSet, rules ? 1 : 0);
      SetP8(0x87, 0x55);
      SetP8(0x18B, 0);
      SetP8(0xC9, 0x11);
      SetP8(0xCA, 0x22);
      SetP8(0xBC, 3);
      if (st.command != 0) SetP8(st.command, 6);
      uint8_t code_at_bump = 0, started_at_bump = 0, variant_at_bump = 0, command_at_bump = 0;
      uint16_t count_at_bump = 0xFFFF;
      uint32_t d0_at_meter = 0, d1_at_meter = 0;
      Stub(addr::Match_BumpEventCounter, [&](vela::PPCContext&, uint8_t*) {
        code_at_bump = P8(0x87);
        started_at_bump = P8(0x18B);
        variant_at_bump = P8(0xC9);
        count_at_bump = U16(kRam + 0x594);
        command_at_bump = st.command != 0 ? P8(st.command) : 0;
      });
      Stub(addr::Player_AddSuperMeter, [&](vela::PPCContext&, uint8_t* b) {
        d0_at_meter = guest::Arc(b).DL(0);
        d1_at_meter = guest::Arc(b).DL(1);
      });
      guest::Arc arc(base());
      arc.SetDL(0, 0xABCD0000u);
      arc.SetDL(1, 0x12345678u);
      ClearCalls();
      CallGuest(st.routine);
      std::vector<uint32_t> targets;
      for (const auto& call : Calls()) targets.push_back(call.target);
      const int meter = rules ? st.meter_rules : st.meter;
      const std::vector<uint32_t> expected =
          meter < 0 ? std::vector<uint32_t>{addr::Match_BumpEventCounter}
                    : std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter};
      EXPECT_EQ(targets, expected);
      EXPECT_EQ(code_at_bump, 0x55);
      EXPECT_EQ(started_at_bump, 0);
      EXPECT_EQ(variant_at_bump, 0x11);
      EXPECT_EQ(count_at_bump, 0);
      EXPECT_EQ(command_at_bump, 0);
      if (st.code == 4) {
        EXPECT_EQ(d0_at_meter, 0xABCD0000u | uint32_t(meter));
        EXPECT_EQ(d1_at_meter, 3u);
      } else if (meter >= 0) {
        EXPECT_EQ(d0_at_meter, uint32_t(meter));
        EXPECT_EQ(d1_at_meter, 0x12345678u);
      }
      EXPECT_EQ(P8(0x87), st.code);
      EXPECT_EQ(P8(0x18B), 1);
      EXPECT_EQ(P8(0xC9), st.code == 8 ? 0x22 : 0x11);
      EXPECT_EQ(U16(kRam + 0x594), 1);
      if (st.command != 0) EXPECT_EQ(P8(st.command), 0);
      EXPECT_EQ(P8(0x03), 12);
      EXPECT_EQ(arc.DL(0), 0xFFFFFFFFu);
      EXPECT_EQ(arc.FR(), -1);
      EXPECT_EQ(arc.FA(), 0);
    }
  }
}

// The shells on their own, given the buttons in D0.w: the strength (0, 1, 2) into the shell's byte first; a
// level below 2 x strength + 2 runs the window's count and nothing more; otherwise the record (unless this
// run's latch stands), the rule check, and a refusal latches outright and runs the count, while an allowed
// start copies the strength into the start's byte. The super shell takes 0 for a lower-group button, 1
// otherwise, and a refusal latches only over no latch. No shell writes D1.
TEST_F(F11CommandTest, ShellsRecordTheStrengthAndLeaveD1AsTheyFoundIt) {
  struct Shell {
    uint32_t routine;
    uint8_t code;
    uint16_t lightest;
    uint32_t strength, start_strength, level;  // level 0: none
    uint32_t countdown, rule_check, start;
  };
  constexpr Shell kShells[] = {
      {addr::F11_Cmd12Shell, 12, 0x0100, 0xE2, 0xE3, 0xE1, addr::F11_Cmd12ButtonWindow,
       addr::Player_VersionRuleCheckEntry, addr::F11_Move12Start},
      {addr::F11_Cmd10Shell, 10, 0x0010, 0xDB, 0xDC, 0xDA, addr::F11_Cmd10ButtonWindow,
       addr::Player_VersionRuleCheckEntry, addr::F11_Move10Start},
      {addr::F11_Cmd6Shell, 6, 0x0010, 0xC5, 0xC6, 0xC4, addr::F11_Cmd6ButtonWindow,
       addr::Player_VersionRuleCheckEntry, addr::F11_Move6Start},
      {addr::F11_Cmd0Shell, 0, 0x0010, 0x85, 0x86, 0x84, addr::CurObj_UpdateState83,
       addr::Player_VersionRuleCheckEntry, addr::F11_Move0Start},
      {addr::F11_Cmd2Shell, 2, 0x0100, 0x8D, 0x8E, 0x8C, addr::CurObj_TickCountdown8B,
       addr::Player_VersionRuleCheckEntry, addr::F11_Move2Start},
      {addr::F11_Cmd8Shell, 8, 0, 0xCA, 0, 0, 0, addr::Player_VersionRuleCheckMarked, addr::F11_Move8Start},
  };
  enum class Path { Starts, TooLate, Refused, Latched };
  for (const Shell& sh : kShells) {
    for (int step = 0; step < 3; ++step) {
      for (Path path : {Path::Starts, Path::TooLate, Path::Refused, Path::Latched}) {
        if (sh.level == 0 && path == Path::TooLate) continue;
        SCOPED_TRACE(::testing::Message() << std::hex << sh.routine << " step " << step << " path " << int(path));
        SetUp();
        // The super shell: a lower-group button (0x10, 0x20) gives 0, an upper one (0x100) gives 1.
        const uint16_t button =
            sh.lightest != 0 ? uint16_t(sh.lightest << step) : uint16_t(step < 2 ? 0x0010 << step : 0x0100);
        const uint8_t strength = sh.lightest != 0 ? uint8_t(step) : uint8_t(step < 2 ? 0 : 1);
        if (sh.level != 0) SetP8(sh.level, uint8_t(2 * strength + (path == Path::TooLate ? 1 : 2)));
        SetP8(0x169, 1);
        SetP8(0x16D, path == Path::Latched ? 1 : 0);
        SetP8(0x16A, 0x77);
        SetP8(0x16B, 0x66);
        if (sh.start_strength != 0) SetP8(sh.start_strength, 0x55);
        refused_ = super_refused_ = path == Path::Refused ? 1 : 0;
        StubAll({sh.start});
        if (sh.countdown != 0) StubAll({sh.countdown});
        guest::Arc arc(base());
        arc.SetDL(0, 0xABCD0000u | button);
        arc.SetDL(1, 0x12345678u);
        ClearCalls();
        CallGuest(sh.routine);
        std::vector<uint32_t> targets;
        for (const auto& call : Calls()) targets.push_back(call.target);
        std::vector<uint32_t> expected;
        if (path == Path::TooLate) {
          expected = {sh.countdown};
        } else if (path == Path::Refused) {
          expected = {sh.rule_check};
          if (sh.countdown != 0) expected.push_back(sh.countdown);
        } else {
          expected = {sh.rule_check, sh.start};
        }
        EXPECT_EQ(targets, expected);
        EXPECT_EQ(arc.DL(1), 0x12345678u);
        EXPECT_EQ(P8(sh.strength), strength);
        const bool recorded = path == Path::Starts || path == Path::Refused;
        EXPECT_EQ(P8(0x16A), recorded ? sh.code : 0x77);
        EXPECT_EQ(P8(0x16B), recorded ? strength : 0x66);
        EXPECT_EQ(P8(0x16D), path == Path::Refused || path == Path::Latched ? 1 : 0);
        const bool started = path == Path::Starts || path == Path::Latched;
        if (sh.start_strength != 0) EXPECT_EQ(P8(sh.start_strength), started ? strength : 0x55);
      }
    }
  }
}

TEST_F(F11CommandTest, CheckListRunsTheChecksInItsOrder) {
  // Each state-0 entry becomes a handler of its own, so the calls show the order.
  const uint32_t tables[] = {0x83A306F4u, 0x83A30724u, 0x83A30738u, 0x83A306E0u,
                             0x83A306CCu, 0x83A30710u, 0x83A3074Cu, 0x83A30758u};
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(tables[i], Handler(10 + i));
    expected.push_back(Handler(10 + i));
  }
  SetP8(0x16D, 1);
  Frame(0);
  std::vector<uint32_t> seen;
  for (const auto& call : Calls())
    for (uint32_t h : expected)
      if (call.target == h) seen.push_back(h);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(P8(0x16D), 0);
  // The version flag stops the checks of codes 12, 10 and 8.
  SetP8(0x3B6, 1);
  Frame(0);
  seen.clear();
  for (const auto& call : Calls())
    for (uint32_t h : expected)
      if (call.target == h) seen.push_back(h);
  EXPECT_EQ(seen, (std::vector<uint32_t>{expected[1], expected[2], expected[5], expected[6], expected[7]}));
}

TEST_F(F11CommandTest, RefusedMoveStaysPendingAndTheDeferredStartRunsIt) {
  refused_ = 1;
  SetP8(0x169, 1);
  Charge();
  Frame(6, 0x0200);
  EXPECT_EQ(P8(0x03), 0);
  EXPECT_EQ(P8(0x16D), 1);
  EXPECT_EQ(P8(0x16A), 12);
  EXPECT_EQ(P8(0x16B), 1);
  EXPECT_EQ(P8(0xDD), 8);  // the command waits in its button state
  EXPECT_EQ(P8(0xE0), 7);  // the refusal cost one step of the window
  refused_ = 0;
  SetP8(0xE3, 0);
  ClearCalls();
  CallGuest(addr::F11_TryDeferredMove);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x87), 12);
  EXPECT_EQ(P8(0xE3), 1);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 1u);
}

TEST_F(F11CommandTest, DeferredStartWithoutAPendingCommandOrRefusedAnswersZero) {
  SetP8(0x16D, 0);
  ClearCalls();
  CallGuest(addr::F11_TryDeferredMove);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_TRUE(Calls().empty());
  SetP8(0x16D, 1);
  SetP8(0x16A, 8);
  super_refused_ = 1;
  ClearCalls();
  CallGuest(addr::F11_TryDeferredMove);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), 1u);
  EXPECT_EQ(P8(0x03), 0);
  // A player of the other version asks the ordinary check even for the super move.
  SetP8(0x3B6, 1);
  super_refused_ = 0;
  ClearCalls();
  CallGuest(addr::F11_TryDeferredMove);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 1u);
  EXPECT_EQ(P8(0x87), 8);
}

TEST_F(F11CommandTest, SuperCommandRunsItsTimedStepsToTheButtons) {
  refused_ = 1;  // the commands charged on the same stick bit start nothing
  for (int i = 0; i < 4; ++i) Frame(0x0001);
  ASSERT_EQ(P8(0xD4), 4);
  Frame(0);  // let go: the first timed step at once
  EXPECT_EQ(P8(0xD4), 6);
  EXPECT_EQ(P8(0xD5), 5 + 8);
  Frame(0x0002);  // bit 1 held: the step waits
  EXPECT_EQ(P8(0xD4), 6);
  Frame(0);
  EXPECT_EQ(P8(0xD4), 8);
  Frame(0x0001);
  EXPECT_EQ(P8(0xD4), 10);
  Frame(0x000A, 0x0200);  // bit 1 with a button of the upper group
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0x87), 8);
  EXPECT_EQ(P8(0xC9), 1);
  EXPECT_EQ(P8(0xD4), 0);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), 1u);
}

// The super command's release: the held bit waits without any call (D0.w = the bit, the flags left), the
// bit let go runs the advance.
TEST_F(F11CommandTest, SuperCommandReleaseWaitsWithoutACallWhileTheBitIsHeld) {
  StubAll({addr::F11_Cmd8Advance, addr::DebugOutputSink});
  for (uint16_t stick : {0x0001, 0x0003, 0x0002, 0x0000}) {
    SCOPED_TRACE(stick);
    SetP8(0xD4, 4);
    SetP16(0x3A4, stick);
    guest::Arc arc(base());
    arc.SetDL(0, 0xABCD5555u);
    arc.SetFR(-3);
    arc.SetFA(7);
    ClearCalls();
    CallGuest(addr::F11_Cmd8Release);
    const bool held = (stick & 0x0001) != 0;
    std::vector<uint32_t> targets;
    for (const auto& call : Calls()) targets.push_back(call.target);
    EXPECT_EQ(targets, held ? std::vector<uint32_t>{} : std::vector<uint32_t>{addr::F11_Cmd8Advance});
    EXPECT_EQ(arc.DL(0), held ? 0xABCD0001u : 0xABCD0000u);
    EXPECT_EQ(arc.FR(), -3);
    EXPECT_EQ(arc.FA(), 7);
    EXPECT_EQ(P8(0xD4), 4);
  }
}

TEST_F(F11CommandTest, SuperCommandStepWindowsAreTwentyUnderTheRuleSet) {
  Rules(true);
  for (int i = 0; i < 4; ++i) Frame(0x0001);
  Frame(0);
  EXPECT_EQ(P8(0xD5), 20);
  for (int i = 0; i < 19; ++i) Frame(0x0002);
  EXPECT_EQ(P8(0xD4), 6);
  Frame(0x0002);
  EXPECT_EQ(P8(0xD4), 0);
}

// The button-hold commands: the group held through the count and on, then let go, starts move code 4 at the
// level of the whole hold.
struct HoldCase {
  uint16_t group;
  uint32_t state, count, level;
};
constexpr HoldCase kHolds[] = {{0x0070, 0xB0, 0xB6, 0xBA}, {0x0700, 0xB1, 0xB8, 0xBB}};

TEST_F(F11CommandTest, HoldCommandsStartTheHoldMoveAtTheLevelOfTheHold) {
  for (const HoldCase& h : kHolds) {
    for (auto [runs, level] : {std::pair{60, 0}, std::pair{150, 1}, std::pair{300, 2}}) {
      SCOPED_TRACE(testing::Message() << std::hex << h.group << std::dec << " held " << runs);
      SetUp();
      refused_ = 1;  // the charge commands started by other buttons start nothing
      for (int i = 0; i < runs; ++i) Frame(0, h.group);
      refused_ = 0;
      EXPECT_EQ(P8(h.state), 4);
      Frame(0, uint16_t(h.group & (h.group << 1)));  // one button let go
      EXPECT_EQ(P8(0x03), 12);
      EXPECT_EQ(P8(0x87), 4);
      EXPECT_EQ(P8(h.state), 0);
      EXPECT_EQ(P8(h.level), level);
      EXPECT_EQ(P8(0xBC), level);
      EXPECT_EQ(P8(0x16A), 4);
      EXPECT_EQ(P8(0x16B), level);
      EXPECT_EQ(P16(h.count), runs - 1);  // the begin run does not count; the first rule set keeps the count
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, uint32_t(0x10 + level));
    }
  }
}

TEST_F(F11CommandTest, HoldCountStopsAtItsTopAndGivesTheHighestLevel) {
  SetP8(0xB0, 4);
  SetP16(0xB6, 0x7FFE);
  refused_ = 1;
  Frame(0, 0x0070);
  EXPECT_EQ(P16(0xB6), 0x7FFF);
  Frame(0, 0x0070);
  EXPECT_EQ(P16(0xB6), 0x7FFF);
  refused_ = 0;
  Frame(0, 0x0000);
  EXPECT_EQ(P8(0xBA), 7);
  EXPECT_EQ(P8(0x87), 4);
}

TEST_F(F11CommandTest, HoldUnderTheRuleSetKeepsItsPairAndClearsTheCountAtTheStart) {
  Rules(true);
  refused_ = 1;
  for (int i = 0; i < 31; ++i) Frame(0, 0x0030);
  ASSERT_EQ(P8(0xB0), 4);
  EXPECT_EQ(P16(0xE8), 0x0030);
  Frame(0, 0x0070);  // the third button added: still held
  Frame(0, 0x0030);
  EXPECT_EQ(P8(0xB0), 4);
  refused_ = 0;
  Frame(0, 0x0010);
  EXPECT_EQ(P8(0x87), 4);
  EXPECT_EQ(P16(0xB6), 0);
  EXPECT_EQ(P8(0xB0), 0);
}

TEST_F(F11CommandTest, RefusedHoldEndsTheHoldAndLeavesItPending) {
  SetP8(0x169, 1);
  refused_ = 1;
  for (int i = 0; i < 40; ++i) Frame(0, 0x0700);
  Frame(0, 0x0000);
  EXPECT_EQ(P8(0x03), 0);
  EXPECT_EQ(P8(0xB1), 0);
  EXPECT_EQ(P8(0x16D), 1);
  EXPECT_EQ(P8(0x16A), 4);
  EXPECT_EQ(P8(0x16B), 0);
  refused_ = 0;
  SetP8(0x16B, 3);
  ClearCalls();
  CallGuest(addr::F11_TryDeferredMove);
  EXPECT_EQ(P8(0x87), 4);
  EXPECT_EQ(P8(0xBC), 3);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 0x13u);
}

}  // namespace specials_f11_commands_test
