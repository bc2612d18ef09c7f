// Fighter file F12's support region: the seven move starts (what each writes and gains), the hit-stop
// dispatcher, the charge times by rule set and version, the release windows with the side's bonus, and
// move 2's timed steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f12_support.h"

namespace specials_f12_support_test {

using specials_f12_support::F12Test;
using specials_f12_support::kBonus;
using specials_f12_support::kChargeArrays;
using specials_f12_support::kDispatch87;
using specials_f12_support::kWindowTables;
namespace addr = guest::addr;

// Runs the move starts and the steps of the command machines singly and compares them with tables
// of expected bytes. A command is a state byte with its timer in the next byte: the begin takes
// the state from 0 to 2, the hold counts the charge down and goes to 4, and the release goes to 6
// and draws a window. The later steps must see their input before that window runs out, and raise
// the state by 2. A Start holds what one move start must leave behind once a command has led to
// it.
struct Start {
  uint32_t routine;
  // Offset of the command byte the start clears.
  uint32_t command;  // 0: none
  // The id goes to 0x94 and started to 0x18B.
  uint8_t id, started;
  // Whether the start adds 1 to the word at kRam + 0x594.
  bool counted;
  int gain;  // 0: no meter
};
// Move 2's start clears 0x8C, as move 4's does, while its command machine keeps its state in 0x99.
// Moves 6 and 7 have no command byte to clear and are not counted.
constexpr Start kStarts[] = {
    {addr::F12_Move1Start, 0x9D, 12, 1, true, 10}, {addr::F12_Move2Start, 0x8C, 10, 0, true, 0},
    {addr::F12_Move3Start, 0x88, 0, 1, true, 10},  {addr::F12_Move6Start, 0, 4, 0, false, 5},
    {addr::F12_Move7Start, 0, 8, 0, false, 5},     {addr::F12_Move4Start, 0x8C, 2, 0, true, 0},
    {addr::F12_Move5Start, 0x90, 6, 1, true, 0},
};

TEST_F(F12Test, MoveStartsEnterTheSpecialMoveState) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(testing::Message() << std::hex << s.routine);
    SetUp();
    // The 6 in these bytes separates a cleared byte from one the start left alone.
    for (uint32_t byte : {0x04u, 0x05u, 0x88u, 0x8Cu, 0x90u, 0x95u, 0x99u, 0x9Du}) SetP8(byte, 6);
    SetP8(0x18B, 7);
    // A counted start wraps the word from 0xFFFF to 0; the others leave it as it is.
    PutU16(kRam + 0x594, 0xFFFF);
    arc().SetDL(0, 0xABCD0000u);
    CallGuest(s.routine);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(P8(0x95), 0);
    EXPECT_EQ(P8(0x94), s.id);
    EXPECT_EQ(P8(0x18B), s.started);
    // For a start without a command the comparison is never true, so all five bytes must still
    // hold 6.
    for (uint32_t byte : {0x88u, 0x8Cu, 0x90u, 0x99u, 0x9Du}) EXPECT_EQ(P8(byte), byte == s.command ? 0 : 6);
    EXPECT_EQ(U16(kRam + 0x594), s.counted ? 0 : 0xFFFF);
    EXPECT_EQ(Count(addr::Match_BumpEventCounter), 1u);
    const auto meter = CallsTo(addr::Player_AddSuperMeter);
    ASSERT_EQ(meter.size(), s.gain != 0 ? 1u : 0u);
    if (s.gain != 0) EXPECT_EQ(meter[0].d[0], uint32_t(s.gain));
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    // Move 5 sets only the low byte of D0.
    EXPECT_EQ(arc().DL(0), s.routine == addr::F12_Move5Start ? 0xABCD0001u : 1u);
  }
}

TEST_F(F12Test, MoveStartsBumpTheEventCounterBeforeTheyMarkTheStartAndMoveFiveAfter) {
  for (const Start& s : kStarts) {
    SCOPED_TRACE(testing::Message() << std::hex << s.routine);
    SetUp();
    const bool late = s.routine == addr::F12_Move5Start;
    for (uint32_t byte : {0x88u, 0x8Cu, 0x90u, 0x95u}) SetP8(byte, 6);
    SetP8(0x94, 0x55);
    SetP8(0x18B, 7);
    PutU16(kRam + 0x594, 0x0100);
    // The first values differ from what is expected at the bump, so a stub that never ran would
    // fail the checks below.
    uint8_t id_at_bump = 0, started_at_bump = 0, command_at_bump = 0xFF, byte95_at_bump = 0xFF;
    uint16_t count_at_bump = 0;
    Stub(addr::Match_BumpEventCounter, [&](vela::PPCContext&, uint8_t* b) {
      id_at_bump = P8(0x94);
      started_at_bump = P8(0x18B);
      // A move without a command byte reports 0, which lets one check serve the whole table.
      command_at_bump = s.command != 0 ? P8(s.command) : 0;
      byte95_at_bump = P8(0x95);
      count_at_bump = U16(kRam + 0x594);
      guest::Arc arc(b);
      // The bump leaves other values in the registers, so the answer checked at the end has to be
      // written after it. Move 5 replaces just the low byte: 0x12340077 becomes 0x12340001.
      arc.SetDL(0, 0x12340077u);
      arc.SetFR(-5);
      arc.SetFA(9);
    });
    ClearCalls();
    CallGuest(s.routine);
    std::vector<uint32_t> targets;
    for (const auto& call : Calls()) targets.push_back(call.target);
    const std::vector<uint32_t> expected =
        s.gain != 0 ? std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}
                    : std::vector<uint32_t>{addr::Match_BumpEventCounter};
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(command_at_bump, 0);
    EXPECT_EQ(byte95_at_bump, 0);
    // The other starts have cleared their bytes by now but still show the old id 0x55, the old
    // mark 7 and the old count 0x0100. Move 5 has written its id, mark and count already.
    EXPECT_EQ(id_at_bump, late ? s.id : 0x55);
    EXPECT_EQ(started_at_bump, late ? s.started : 7);
    EXPECT_EQ(count_at_bump, late ? 0x0101 : 0x0100);
    if (s.gain != 0) EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], uint32_t(s.gain));
    EXPECT_EQ(P8(0x94), s.id);
    EXPECT_EQ(P8(0x18B), s.started);
    EXPECT_EQ(U16(kRam + 0x594), s.counted ? 0x0101 : 0x0100);
    // The answer after the bump: move 5 sets only the low byte of D0.
    EXPECT_EQ(arc().DL(0), late ? 0x12340001u : 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(F12Test, HitStopHoldsTheDispatchUntilItRunsOut) {
  // The byte in 0x87 goes up in steps of 2 and the table holds words of 4 bytes, so the 6 below
  // selects entry 3.
  PutU32(kDispatch87 + 4 * 3, Handler(1));
  SetP8(0x87, 6);
  SetP8(0x47, 3);
  // The third call brings the count from 1 to 0 and still does not dispatch; the handler first
  // runs on the fourth.
  for (int frame = 1; frame <= 3; ++frame) {
    CallGuest(addr::F12_HitStopThenDispatch87);
    EXPECT_EQ(Count(Handler(1)), 0u);
  }
  EXPECT_EQ(P8(0x47), 0);
  CallGuest(addr::F12_HitStopThenDispatch87);
  EXPECT_EQ(Count(Handler(1)), 1u);
}

TEST_F(F12Test, ChargeTimesFollowTheRuleSetAndTheVersion) {
  // Each slot points at a byte of its own: array a, entry e holds 0x10 * a + e.
  constexpr uint32_t kBytes = 0x40003100u;
  for (uint32_t a = 0; a < 3; ++a)
    for (uint32_t e = 0; e < 5; ++e) {
      PutU32(kChargeArrays[a] + 4 * e, kBytes + 0x10 * a + e);
      PutU8(kBytes + 0x10 * a + e, uint8_t(0x10 * a + e));
    }
  struct Case {
    uint32_t begin, command, timer;
    uint16_t stick, buttons;
    uint8_t plain, version, rules;
  };
  // Moves 1 and 2 read the first array in every mode, entries 4 and 3. Moves 3 to 5 read entries 0
  // to 2 and change the array: move 5 gets 0x02 plain, 0x12 with the version byte set and 0x22
  // under the rule set.
  const Case cases[] = {
      {addr::F12_Cmd1ChargeBegin, 0x9D, 0x9E, 0x0005, 0, 0x04, 0x04, 0x04},
      {addr::F12_Cmd2ChargeBegin, 0x99, 0x9A, 0x0004, 0, 0x03, 0x03, 0x03},
      {addr::F12_Cmd3ChargeBegin, 0x88, 0x89, 0x0001, 0, 0x00, 0x10, 0x20},
      {addr::F12_Cmd4ChargeBegin, 0x8C, 0x8D, 0x0004, 0, 0x01, 0x11, 0x21},
      {addr::F12_Cmd5ChargeBegin, 0x90, 0x91, 0, 0x0004, 0x02, 0x12, 0x22},
  };
  for (const Case& k : cases) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(testing::Message() << std::hex << k.begin << " mode " << mode);
      // The rule set and the version byte are switched on one at a time; which of them wins is not
      // tested here.
      Rules(mode == 2);
      SetP8(0x3B6, mode == 1 ? 1 : 0);
      SetP8(k.command, 0);
      SetP16(0x3A4, k.stick);
      SetP16(0x390, k.buttons);
      CallGuest(k.begin);
      EXPECT_EQ(P8(k.command), 2);
      EXPECT_EQ(P8(k.timer), mode == 0 ? k.plain : mode == 1 ? k.version : k.rules);
    }
  }
}

TEST_F(F12Test, BeginsWaitForTheirInput) {
  struct Case {
    uint32_t begin, command;
    uint16_t stick, buttons;
  };
  // Near misses. Move 1 wants the stick value 5 exactly, and move 2 wants bit 2 without bit 1, so
  // 6 is refused. Moves 3 and 4 get their bit on the buttons and move 5 on the stick, where it
  // must not count.
  const Case cases[] = {
      {addr::F12_Cmd1ChargeBegin, 0x9D, 0x0004, 0},      {addr::F12_Cmd1ChargeBegin, 0x9D, 0x0007, 0},
      {addr::F12_Cmd2ChargeBegin, 0x99, 0x0006, 0},      {addr::F12_Cmd2ChargeBegin, 0x99, 0x0001, 0},
      {addr::F12_Cmd3ChargeBegin, 0x88, 0x0002, 0x0001}, {addr::F12_Cmd4ChargeBegin, 0x8C, 0x0008, 0x0004},
      {addr::F12_Cmd5ChargeBegin, 0x90, 0x0004, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.begin << " stick " << k.stick);
    SetP16(0x3A4, k.stick);
    SetP16(0x390, k.buttons);
    CallGuest(k.begin);
    EXPECT_EQ(P8(k.command), 0);
  }
}

// A begin leaves in D0.w what it tested (the rest of D0 kept): move 1 the stick value, move 2 bit 1 and then,
// without it, bit 2 of the stick word, moves 3 and 4 their stick bit, move 5 its bit of the buttons word.
TEST_F(F12Test, BeginsLeaveWhatTheyTestedInD0Word) {
  struct Case {
    uint32_t begin, command;
    uint16_t stick, buttons, tested;
    bool starts;
  };
  // For stick 0x17 move 1 drops bit 4 and leaves 7. For 0x06 move 2 finds bit 1, leaves 2 and
  // stops there; for 0x0C bit 1 is clear, so it goes on to bit 2 and leaves 4.
  const Case cases[] = {
      {addr::F12_Cmd1ChargeBegin, 0x9D, 0x0005, 0, 0x0005, true},
      {addr::F12_Cmd1ChargeBegin, 0x9D, 0x0017, 0, 0x0007, false},
      {addr::F12_Cmd2ChargeBegin, 0x99, 0x000C, 0, 0x0004, true},
      {addr::F12_Cmd2ChargeBegin, 0x99, 0x0006, 0, 0x0002, false},
      {addr::F12_Cmd2ChargeBegin, 0x99, 0x0009, 0, 0x0000, false},
      {addr::F12_Cmd3ChargeBegin, 0x88, 0x0009, 0, 0x0001, true},
      {addr::F12_Cmd3ChargeBegin, 0x88, 0x0002, 0x0001, 0x0000, false},
      {addr::F12_Cmd4ChargeBegin, 0x8C, 0x0006, 0, 0x0004, true},
      {addr::F12_Cmd4ChargeBegin, 0x8C, 0x0008, 0x0004, 0x0000, false},
      {addr::F12_Cmd5ChargeBegin, 0x90, 0x0004, 0x0006, 0x0004, true},
      {addr::F12_Cmd5ChargeBegin, 0x90, 0x0004, 0x0001, 0x0000, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.begin << " stick " << k.stick << " buttons " << k.buttons);
    SetUp();
    SetP8(k.command, 0);
    SetP16(0x3A4, k.stick);
    SetP16(0x390, k.buttons);
    // The upper half must survive, while the 0x5678 below it is replaced as a whole word.
    arc().SetDL(0, 0xABCD5678u);
    ClearCalls();
    CallGuest(k.begin);
    EXPECT_EQ(arc().DL(0), 0xABCD0000u | k.tested);
    EXPECT_EQ(P8(k.command), k.starts ? 2 : 0);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(F12Test, ReleaseDrawsTheMovesWindowWithTheSidesBonus) {
  struct Case {
    uint32_t release, command, timer, table;
    uint16_t held_stick, held_buttons;
  };
  // The window tables lie 0x20 apart. The one at 0x20 belongs to move 2 and is covered by the test
  // of its timed steps.
  const Case cases[] = {
      {addr::F12_Cmd1Release, 0x9D, 0x9E, kWindowTables, 0x0001, 0},
      {addr::F12_Cmd3Release, 0x88, 0x89, kWindowTables + 0x40, 0x0001, 0},
      {addr::F12_Cmd4Release, 0x8C, 0x8D, kWindowTables + 0x60, 0x0004, 0},
      {addr::F12_Cmd5Release, 0x90, 0x91, kWindowTables + 0x80, 0, 0x0004},
  };
  PutU8(kBonus, 3);
  // The bonus is added as a byte, so 0xFE takes 2 away: 0x20 + 0xFE wraps to 0x1E for side 1,
  // while side 0 gets 0x20 + 3 = 0x23.
  PutU8(kBonus + 1, 0xFE);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.release);
    for (uint8_t side : {0, 1}) {
      // The other entries hold 5 from the set-up, so a draw from a wrong index would give a
      // different window.
      PutU8(k.table + 9, 0x20);
      SetP8(0x381, side);
      SetP8(k.command, 4);
      SetP8(k.timer, 0);
      SetP16(0x3A4, k.held_stick);
      SetP16(0x390, k.held_buttons);
      CallGuest(k.release);
      EXPECT_EQ(P8(k.command), 4);  // still held
      // 0xE9 & 0x1F is 9, the entry filled above. The upper bits are set to show that they are
      // dropped.
      random_ = 0xE9;  // low five bits 9
      SetP16(0x3A4, 0);
      SetP16(0x390, 0);
      CallGuest(k.release);
      EXPECT_EQ(P8(k.command), 6);
      EXPECT_EQ(P8(k.timer), side == 0 ? 0x23 : 0x1E);
    }
  }
}

TEST_F(F12Test, HoldsCountTheChargeOrLoseIt) {
  // Move 4 holds on the buttons word; the others on what they began with.
  struct Case {
    uint32_t hold, command, timer;
    uint16_t stick, buttons;
    bool held;
  };
  // Move 4 changes its input between the steps: bit 2 of the stick begins the charge, but the same
  // bit on the stick loses it here and the buttons word must carry it.
  const Case cases[] = {
      {addr::F12_Cmd1ChargeHold, 0x9D, 0x9E, 0x0005, 0, true},
      {addr::F12_Cmd1ChargeHold, 0x9D, 0x9E, 0x0001, 0, false},
      {addr::F12_Cmd2ChargeHold, 0x99, 0x9A, 0x000C, 0, true},
      {addr::F12_Cmd2ChargeHold, 0x99, 0x9A, 0x0006, 0, false},
      {addr::F12_Cmd3ChargeHold, 0x88, 0x89, 0x0009, 0, true},
      {addr::F12_Cmd4ChargeHold, 0x8C, 0x8D, 0, 0x0004, true},
      {addr::F12_Cmd4ChargeHold, 0x8C, 0x8D, 0x0004, 0, false},
      {addr::F12_Cmd5ChargeHold, 0x90, 0x91, 0, 0x0004, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.hold << " stick " << k.stick);
    SetP8(k.command, 2);
    // Two held frames are needed: the first leaves 1 and the state at 2, the second reaches 0 and
    // moves the state to 4.
    SetP8(k.timer, 2);
    SetP16(0x3A4, k.stick);
    SetP16(0x390, k.buttons);
    CallGuest(k.hold);
    if (!k.held) {
      EXPECT_EQ(P8(k.command), 0);
      continue;
    }
    EXPECT_EQ(P8(k.timer), 1);
    EXPECT_EQ(P8(k.command), 2);
    CallGuest(k.hold);
    EXPECT_EQ(P8(k.timer), 0);
    EXPECT_EQ(P8(k.command), 4);
  }
  // A charge time of 0 wraps to 255.
  SetP8(0x9D, 2);
  SetP8(0x9E, 0);
  SetP16(0x3A4, 0x0005);
  CallGuest(addr::F12_Cmd1ChargeHold);
  EXPECT_EQ(P8(0x9E), 255);
}

TEST_F(F12Test, Move2StepsReloadTheirLongerWindow) {
  PutU8(kBonus + 1, 2);
  SetP8(0x381, 1);
  // Entry 4 of move 2's own table, picked by the random value 4 below; the rest of that table
  // holds 5.
  PutU8(kWindowTables + 0x20 + 4, 7);
  random_ = 0x04;
  for (auto [step, bit] : {std::pair{addr::F12_Cmd2StepBit1, 0x0002}, std::pair{addr::F12_Cmd2StepBit0, 0x0001}}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    SetP8(0x99, 6);
    SetP8(0x9A, 3);
    // The exclusive or gives the other of the two low bits, so the step sees a wrong direction and
    // just counts its window from 3 to 2.
    SetP16(0x3A4, uint16_t(bit ^ 0x0003));
    CallGuest(step);
    EXPECT_EQ(P8(0x99), 6);
    EXPECT_EQ(P8(0x9A), 2);
    SetP16(0x3A4, uint16_t(bit));
    CallGuest(step);
    // Both steps give 8 from 6, although StepBit0 has the later slot in the state table: the state
    // is raised by 2, not set to a fixed value.
    EXPECT_EQ(P8(0x99), 8);
    EXPECT_EQ(P8(0x9A), 17);  // 7 + 2 + 8
    // The window run out clears the command before the bit counts.
    SetP8(0x99, 6);
    SetP8(0x9A, 1);
    // The right direction is still held, but the timer falls from 1 to 0 first and the command is
    // dropped.
    CallGuest(step);
    EXPECT_EQ(P8(0x99), 0);
  }
}

// These two clears run as guest code, while the fixture stubs those of 0x88, 0x8C and 0x90. The
// neighbours are filled as well, so a write wider than a byte would show.
TEST_F(F12Test, ClearsTouchOnlyTheirByte) {
  for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte9D, 0x9Du}, std::pair{addr::CurObj_ClearByte99, 0x99u}}) {
    for (uint32_t b = 0x98; b <= 0x9E; ++b) SetP8(b, 0x42);
    CallGuest(routine);
    for (uint32_t b = 0x98; b <= 0x9E; ++b) EXPECT_EQ(P8(b), b == byte ? 0 : 0x42);
  }
}

}  // namespace specials_f12_support_test

namespace specials_f12_support_test {

// The last directions: moves 1 and 3 test the stick value 2 exactly, moves 2, 4 and 5 bit 0x0008 alone,
// and D0.w is left with what was tested. The button window each opens is the side's bonus plus 12 (move 2:
// 16).
TEST_F(F12Test, LastDirectionsTestTheirStickAndOpenTheWindowWithTheSidesBonus) {
  struct Last {
    uint32_t routine, command;
    uint16_t hit, miss, miss_tested;
    uint8_t window;
  };
  // Move 1 compares the low four bits, so 0x12 counts as 2 and 0x0A does not. Moves 2, 4 and 5
  // accept any stick with bit 0x0008: 0x1F passes, while 0x17 and 0xF6 fail and leave 0.
  constexpr Last kLasts[] = {
      {addr::F12_Cmd1LastStick, 0x9D, 0x0012, 0x000A, 0x000A, 15},
      {addr::F12_Cmd2LastStick, 0x99, 0x001F, 0x0017, 0x0000, 19},
      {addr::F12_Cmd3LastStick, 0x88, 0x0002, 0x0003, 0x0003, 15},
      {addr::F12_Cmd4LastStick, 0x8C, 0x000B, 0x0007, 0x0000, 15},
      {addr::F12_Cmd5LastStick, 0x90, 0x0009, 0x00F6, 0x0000, 15},
  };
  for (const Last& l : kLasts) {
    SCOPED_TRACE(testing::Message() << std::hex << l.routine);
    SetUp();
    // Side 0's bonus is different on purpose: if it were used for side 1, the windows would be 21
    // and 25 instead of 15 and 19.
    PutU8(kBonus, 9);
    PutU8(kBonus + 1, 3);
    SetP8(0x381, 1);
    SetP8(l.command, 6);
    SetP8(l.command + 1, 5);
    arc().SetDL(0, 0xABCD0000u);
    SetP16(0x3A4, l.miss);
    ClearCalls();
    CallGuest(l.routine);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(P8(l.command), 6);
    // A missed direction still costs a frame of the window, 5 to 4, and keeps the state.
    EXPECT_EQ(P8(l.command + 1), 4);
    EXPECT_EQ(arc().DL(0), 0xABCD0000u | l.miss_tested);
    arc().SetDL(0, 0xABCD0000u);
    SetP16(0x3A4, l.hit);
    ClearCalls();
    CallGuest(l.routine);
    EXPECT_EQ(P8(l.command), 8);
    EXPECT_EQ(P8(l.command + 1), l.window);
    std::vector<uint32_t> targets;  // the buttons tested in the same frame, none new
    for (const auto& call : Calls()) targets.push_back(call.target);
    // A match goes on into the button step within the same call. With no new press or release the
    // window stays at its full length.
    EXPECT_EQ(targets, (std::vector<uint32_t>{addr::Player_TestNewPress, addr::Player_TestNewRelease}));
  }
}

}  // namespace specials_f12_support_test
