// Fighter file F11's support region: the charge-time loads and their slot choice, the charge holds and
// releases, the window of code 8, the button windows, the command-state clears, the move starts with their
// meter gains, and the deferred starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f11_support_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

constexpr uint32_t kBonus = 0x83CA6C94u;
constexpr uint32_t kChargeBytes = 0x40003000u;  // the charge times the pointer longs address
constexpr uint32_t kMeter4 = 0x83A30524u, kMeter4Rules = 0x83A3052Cu;

// Every pointer long of the file with the charge byte behind it (distinct per long).
struct Slot {
  uint32_t pointer;
  uint8_t charge;
};
constexpr Slot kSlots[] = {
    {0x83B41B0Cu, 10}, {0x83B41B10u, 11}, {0x83B41B14u, 12}, {0x83B41B18u, 13}, {0x83B41B1Cu, 14},
    {0x83B41B20u, 15}, {0x83B41B9Cu, 20}, {0x83B41BA0u, 21}, {0x83B41BA4u, 22}, {0x83B41C34u, 30},
    {0x83B41C38u, 31}, {0x83B41C3Cu, 32},
};
uint8_t ChargeBehind(uint32_t pointer) {
  for (const Slot& s : kSlots)
    if (s.pointer == pointer) return s.charge;
  return 0;
}

class F11SupportTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    for (uint32_t i = 0; i < std::size(kSlots); ++i) {
      PutU32(kSlots[i].pointer, kChargeBytes + i);
      PutU8(kChargeBytes + i, kSlots[i].charge);
    }
    PutU8(kBonus, 3);
    PutU8(kBonus + 1, 7);
  }
  void Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  void Rules(bool on) { PutU8(kRuleSet, on ? 1 : 0); }
};

// The charge-time loads: the fixed longs whatever the rules say, the chosen ones by rule set over version.
struct LoadCase {
  uint32_t routine, timer;
  bool rules, version;
  uint32_t slot;
};
TEST_F(F11SupportTest, ChargeTimeLoadsTakeTheByteBehindTheChosenLong) {
  const LoadCase cases[] = {
      {addr::F11_Cmd12LoadChargeTime, 0xDE, false, false, 0x83B41B20u},
      {addr::F11_Cmd12LoadChargeTime, 0xDE, true, true, 0x83B41B20u},
      {addr::F11_Cmd10LoadChargeTime, 0xD7, true, false, 0x83B41B1Cu},
      {addr::F11_Cmd10LoadChargeTime, 0xD7, false, true, 0x83B41B1Cu},
      {addr::F11_Cmd8LoadChargeTime, 0xD5, true, true, 0x83B41B18u},
      {addr::F11_Cmd0LoadChargeTime, 0x81, false, false, 0x83B41B0Cu},
      {addr::F11_Cmd0LoadChargeTime, 0x81, false, true, 0x83B41B9Cu},
      {addr::F11_Cmd0LoadChargeTime, 0x81, true, true, 0x83B41C34u},
      {addr::F11_Cmd2LoadChargeTime, 0x89, false, false, 0x83B41B10u},
      {addr::F11_Cmd2LoadChargeTime, 0x89, false, true, 0x83B41BA0u},
      {addr::F11_Cmd2LoadChargeTime, 0x89, true, false, 0x83B41C38u},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " rules " << c.rules << " version " << c.version);
    Rules(c.rules);
    SetP8(0x3B6, c.version ? 1 : 0);
    SetP8(c.timer, 0);
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(P8(c.timer), ChargeBehind(c.slot));
    EXPECT_EQ(arc().A(0), vela::Load32(base(), c.slot));
    EXPECT_EQ(before.ChangesOutside({PlayerBytes(c.timer, 1), Registers(), Stack()}).size(), 0u);
  }
}

// The charge holds: a held bit counts the timer down and its end moves the command on; a let-go bit
// reloads the charge (or, for code 6, ends the command).
struct HoldCase {
  uint32_t routine, word;
  uint16_t bit;
  uint32_t timer, command;
  uint8_t reload;  // the full charge after a let-go bit; 0: the command is cleared instead
};
constexpr HoldCase kHolds[] = {
    {addr::F11_Cmd12ChargeHold, 0x3A4, 0x0001, 0xDE, 0xDD, 15},
    {addr::F11_Cmd10ChargeHold, 0x3A4, 0x0001, 0xD7, 0xD6, 14},
    {addr::F11_Cmd8ChargeHold, 0x3A4, 0x0001, 0xD5, 0xD4, 13},
    {addr::F11_Cmd6ChargeHold, 0x390, 0x0004, 0xC1, 0xC0, 0},
    {addr::F11_Cmd0ChargeHold, 0x3A4, 0x0001, 0x81, 0x80, 10},
    {addr::F11_Cmd2ChargeHold, 0x3A4, 0x0001, 0x89, 0x88, 11},
};
TEST_F(F11SupportTest, ChargeHoldCountsWhileHeldAndRestartsWhenLetGo) {
  for (const HoldCase& c : kHolds) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    // Another bit of the word does not count as the held one.
    const uint16_t other = uint16_t(0x000F & ~c.bit);
    SetP16(0x3A4, 0);
    SetP16(0x390, 0);
    SetP16(c.word, c.bit);
    SetP8(c.command, 2);
    SetP8(c.timer, 2);
    Run(c.routine);
    EXPECT_EQ(P8(c.timer), 1);
    EXPECT_EQ(P8(c.command), 2);
    Run(c.routine);
    EXPECT_EQ(P8(c.timer), 0);
    EXPECT_EQ(P8(c.command), 4);  // the charge is complete
    SetP8(c.command, 2);
    SetP8(c.timer, 5);
    SetP16(c.word, other);
    Run(c.routine);
    if (c.reload != 0) {
      EXPECT_EQ(P8(c.timer), c.reload);
      EXPECT_EQ(P8(c.command), 2);
    } else {
      EXPECT_EQ(P8(c.timer), 5);
      EXPECT_EQ(P8(c.command), 0);
    }
  }
}

TEST_F(F11SupportTest, ChargeHoldOfZeroWrapsToTheLongestCharge) {
  SetP16(0x3A4, 0x0001);
  SetP8(0xDD, 2);
  SetP8(0xDE, 0);
  Run(addr::F11_Cmd12ChargeHold);
  EXPECT_EQ(P8(0xDE), 255);
  EXPECT_EQ(P8(0xDD), 2);
}

// The releases: nothing while the bit is held; once let go the command moves on and the window is the
// drawn entry plus the side's byte.
struct ReleaseCase {
  uint32_t routine, word;
  uint16_t bit;
  uint32_t command, window, table;
};
constexpr ReleaseCase kReleases[] = {
    {addr::F11_Cmd12Release, 0x3A4, 0x0001, 0xDD, 0xDF, 0x83A30464u},
    {addr::F11_Cmd10Release, 0x3A4, 0x0001, 0xD6, 0xD8, 0x83A30484u},
    {addr::F11_Cmd6Release, 0x390, 0x0004, 0xC0, 0xC2, 0x83A304C4u},
    {addr::F11_Cmd0Release, 0x3A4, 0x0001, 0x80, 0x82, 0x83A304E4u},
    {addr::F11_Cmd2Release, 0x3A4, 0x0001, 0x88, 0x8A, 0x83A30504u},
};
TEST_F(F11SupportTest, ReleaseWaitsForTheBitAndDrawsTheWindowOfTheSide) {
  for (const ReleaseCase& c : kReleases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    // Only entry 5 of this member's table counts; the other tables hold other values.
    for (const ReleaseCase& t : kReleases)
      for (uint32_t i = 0; i < 32; ++i) PutU8(t.table + i, t.table == c.table && i == 5 ? 0x40 : 0x11);
    random_ = 0xA5;  // low five bits: 5
    SetP8(0x381, 1);
    SetP16(c.word, c.bit);
    SetP8(c.command, 4);
    SetP8(c.window, 0);
    Run(c.routine);
    EXPECT_EQ(P8(c.command), 4);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
    SetP16(c.word, 0);
    Run(c.routine);
    EXPECT_EQ(P8(c.command), 6);
    EXPECT_EQ(P8(c.window), 0x40 + 7);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
  }
}

TEST_F(F11SupportTest, ReleaseWindowWrapsAsAByte) {
  for (uint32_t i = 0; i < 32; ++i) PutU8(0x83A30464u + i, 0xFE);
  SetP8(0x381, 0);
  SetP16(0x3A4, 0);
  SetP8(0xDD, 4);
  Run(addr::F11_Cmd12Release);
  EXPECT_EQ(P8(0xDF), 1);  // 0xFE + 3
}

TEST_F(F11SupportTest, Code8WindowIsTwentyUnderTheRuleSetElseDrawnPlusEight) {
  for (uint32_t i = 0; i < 32; ++i) PutU8(0x83A304A4u + i, uint8_t(i));
  random_ = 0x39;  // entry 25
  SetP8(0x381, 0);
  Rules(true);
  Run(addr::F11_Cmd8LoadWindow);
  EXPECT_EQ(P8(0xD5), 20);
  Rules(false);
  Run(addr::F11_Cmd8LoadWindow);
  EXPECT_EQ(P8(0xD5), 25 + 3 + 8);
}

// Code 8's window draws the random byte under either rule set: one call, its low five bits left in D0.w,
// the rest of D0 kept.
TEST_F(F11SupportTest, Code8WindowDrawsTheRandomByteUnderEitherRuleSet) {
  for (bool rules : {true, false}) {
    SCOPED_TRACE(rules ? "rules" : "no rules");
    random_ = 0x1239;
    guest::Arc(base()).SetDL(0, 0xABCD0000u);
    Rules(rules);
    Run(addr::F11_Cmd8LoadWindow);
    std::vector<uint32_t> targets;
    for (const auto& c : Calls()) targets.push_back(c.target);
    EXPECT_EQ(targets, std::vector<uint32_t>{addr::Arcade_RandomByte});
    EXPECT_EQ(guest::Arc(base()).DL(0), 0xABCD0019u);
  }
}

// The button windows: each expiry of the frames takes a level away and leaves two frames for the next; the
// last level lost clears the command.
struct WindowCase {
  uint32_t routine, frames, level, command;
};
TEST_F(F11SupportTest, ButtonWindowLowersTheLevelAndEndsTheCommand) {
  const WindowCase cases[] = {
      {addr::F11_Cmd12ButtonWindow, 0xE0, 0xE1, 0xDD},
      {addr::F11_Cmd10ButtonWindow, 0xD9, 0xDA, 0xD6},
      {addr::F11_Cmd6ButtonWindow, 0xC3, 0xC4, 0xC0},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    SetP8(c.command, 10);
    SetP8(c.frames, 2);
    SetP8(c.level, 6);
    struct Step {
      uint8_t frames, level, command;
    };
    const Step steps[] = {{1, 6, 10}, {2, 4, 10}, {1, 4, 10}, {2, 2, 10}, {1, 2, 10}, {0, 0, 0}};
    for (const Step& s : steps) {
      Run(c.routine);
      EXPECT_EQ(P8(c.frames), s.frames);
      EXPECT_EQ(P8(c.level), s.level);
      EXPECT_EQ(P8(c.command), s.command);
    }
  }
}

TEST_F(F11SupportTest, StateClearsClearTheirByteAlone) {
  const std::pair<uint32_t, uint32_t> cases[] = {{addr::CurObj_ClearByteDD, 0xDD},
                                                 {addr::CurObj_ClearByteD6, 0xD6},
                                                 {addr::CurObj_ClearByteD4, 0xD4},
                                                 {addr::CurObj_ClearByteC0, 0xC0}};
  for (auto [routine, byte] : cases) {
    SetP8(byte, 8);
    const auto before = Snapshot();
    Run(routine);
    EXPECT_EQ(P8(byte), 0);
    EXPECT_EQ(before.ChangesOutside({PlayerBytes(byte, 1)}).size(), 0u) << std::hex << routine;
  }
}

TEST_F(F11SupportTest, Code6BeginNeedsTheButtonBitAndChoosesItsSlot) {
  SetP16(0x390, 0x0001);
  SetP8(0xC0, 0);
  Run(addr::F11_Cmd6ChargeBegin);
  EXPECT_EQ(P8(0xC0), 0);
  struct Case {
    bool rules, version;
    uint8_t charge;
  };
  for (const Case& c : {Case{false, false, 12}, Case{false, true, 22}, Case{true, true, 32}}) {
    Rules(c.rules);
    SetP8(0x3B6, c.version ? 1 : 0);
    SetP16(0x390, 0x0004);
    SetP8(0xC0, 0);
    Run(addr::F11_Cmd6ChargeBegin);
    EXPECT_EQ(P8(0xC0), 2);
    EXPECT_EQ(P8(0xC1), c.charge);
  }
}

// The move starts: the special-move state, the command ended, the counters and the meter gain.
struct StartCase {
  uint32_t routine;
  uint8_t code;
  uint32_t command;  // 0: none
  bool rules;
  int gain;  // -1: no meter call
};
TEST_F(F11SupportTest, MoveStartsEnterTheMoveAndAddTheirGain) {
  const StartCase cases[] = {
      {addr::F11_Move12Start, 12, 0xDD, false, 5}, {addr::F11_Move10Start, 10, 0xD6, true, 6},
      {addr::F11_Move8Start, 8, 0xD4, false, -1},  {addr::F11_Move6Start, 6, 0xC0, false, 5},
      {addr::F11_Move6Start, 6, 0xC0, true, 3},    {addr::F11_Move0Start, 0, 0x80, false, 6},
      {addr::F11_Move2Start, 2, 0x88, true, 5},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " rules " << c.rules);
    Rules(c.rules);
    SetP8(0x03, 4);
    SetP8(0x04, 6);
    SetP8(0x05, 2);
    SetP8(0x87, 0xEE);
    SetP8(0x18B, 0);
    SetP8(c.command, 8);
    SetP8(0xCA, 2);
    SetP8(0xC9, 0);
    PutU16(kRam + 0x594, 0xFFFF);
    Run(c.routine);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(P8(c.command), 0);
    EXPECT_EQ(P8(0x87), c.code);
    EXPECT_EQ(P8(0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 0);  // the counter wraps at 16 bits
    EXPECT_EQ(P8(0xC9), c.code == 8 ? 2 : 0);
    EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
    EXPECT_EQ(arc().FR(), -1);
    EXPECT_EQ(arc().FA(), 0);
    if (c.gain < 0) {
      EXPECT_EQ(Targets({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}),
                (std::vector<uint32_t>{addr::Match_BumpEventCounter}));
    } else {
      EXPECT_EQ(Targets({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}),
                (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}));
      EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, uint32_t(c.gain));
    }
  }
}

TEST_F(F11SupportTest, Code4StartTakesItsGainFromTheHoldLevelTable) {
  for (uint32_t i = 0; i < 8; ++i) {
    PutU8(kMeter4 + i, uint8_t(0x10 + i));
    PutU8(kMeter4Rules + i, uint8_t(0x20 + i));
  }
  SetP8(0xBC, 7);
  Rules(false);
  Run(addr::F11_Move4Start);
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 0x17u);
  EXPECT_EQ(P8(0x87), 4);
  EXPECT_EQ(P8(0x03), 12);
  Rules(true);
  SetP8(0xBC, 3);
  Run(addr::F11_Move4Start);
  const auto meter = Only(addr::Player_AddSuperMeter);
  EXPECT_EQ(meter.d[0] & 0xFF, 0x23u);
  EXPECT_EQ(meter.d[1], 3u);
}

// The deferred starts: the recorded strength overwrites the move's strength byte, then the start runs.
TEST_F(F11SupportTest, DeferredStartsTakeTheRecordedStrength) {
  const std::pair<uint32_t, uint32_t> strength_of[] = {
      {addr::F11_Move0DeferredStart, 0x86}, {addr::F11_Move2DeferredStart, 0x8E},
      {addr::F11_Move4DeferredStart, 0xBC}, {addr::F11_Move6DeferredStart, 0xC6},
      {addr::F11_Move8DeferredStart, 0xCA}, {addr::F11_Move10DeferredStart, 0xDC},
      {addr::F11_Move12DeferredStart, 0xE3}};
  const uint8_t codes[] = {0, 2, 4, 6, 8, 10, 12};
  for (uint32_t i = 0; i < std::size(strength_of); ++i) {
    const auto [routine, strength] = strength_of[i];
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    SetP8(strength, 1);
    SetP8(0x16B, 2);
    SetP8(0x03, 0);
    Run(routine);
    EXPECT_EQ(P8(strength), 2);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x87), codes[i]);
    EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
    EXPECT_EQ(arc().FR(), -1);
  }
}

// The button tests that leave out a group held past 121 frames in a button-hold command.
struct FilterCase {
  int16_t hold70, hold700;
  uint16_t now, last, mask;
  uint16_t pressed, released;
};
TEST_F(F11SupportTest, HoldFilteredTestsDropAGroupHeldPastTheLimit) {
  const FilterCase cases[] = {
      {121, 121, 0x0770, 0x0000, 0x0770, 0x0770, 0x0000},  // at the limit both groups pass
      {122, 0, 0x0770, 0x0000, 0x0770, 0x0700, 0x0000},    // one over: the lower group is dropped
      {0, 122, 0x0770, 0x0000, 0x0770, 0x0070, 0x0000},
      {-300, -1, 0x0110, 0x0000, 0x0770, 0x0110, 0x0000},  // a negative hold word never drops
      {200, 200, 0x0770, 0x0000, 0x0770, 0x0000, 0x0000},  // both dropped: nothing is seen
      {200, 200, 0x0000, 0x0770, 0x0770, 0x0000, 0x0000},
      {0, 0, 0x0021, 0x0412, 0x0070, 0x0020, 0x0010},      // the mask and the last frame count
      {0, 122, 0x0001, 0x0301, 0x0770, 0x0000, 0x0000},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hold70 << " " << c.hold700 << std::hex << " " << c.now << " " << c.last);
    SetP16(0xB6, uint16_t(c.hold70));
    SetP16(0xB8, uint16_t(c.hold700));
    SetP16(0x390, c.now);
    SetP16(0x392, c.last);
    for (auto [routine, expected] : {std::pair{addr::F11_TestNewPressHoldFiltered, c.pressed},
                                     std::pair{addr::F11_TestNewReleaseHoldFiltered, c.released}}) {
      arc().SetDL(0, 0xABCD0000u);
      arc().SetDL(1, 0x12340000u | c.mask);
      arc().SetFA(5);
      const auto before = Snapshot();
      Run(routine);
      EXPECT_EQ(arc().DW(0), expected);
      EXPECT_EQ(arc().DL(0) >> 16, 0xABCDu);  // the upper word of D0 stays
      EXPECT_EQ(arc().FR(), int32_t(int16_t(expected)));
      EXPECT_EQ(arc().FA(), 0);
      EXPECT_EQ(arc().DL(1), 0x12340000u | c.mask);
      EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
    }
  }
}

struct DecodeCase {
  int16_t hold70, hold700;
  uint16_t now;
  uint8_t kind, index;
};
TEST_F(F11SupportTest, HoldFilteredDecodeTakesTheLowestKeptButton) {
  const DecodeCase cases[] = {
      {0, 0, 0x0120, 0, 2},   {122, 0, 0x0120, 2, 0}, {0, 0, 0x0070, 0, 0}, {0, 0, 0x0040, 0, 4},
      {0, 0, 0x0600, 2, 2},   {0, 0, 0x0400, 2, 4},   {0, 122, 0x0440, 0, 4}, {0, 0, 0x0110, 0, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hold70 << " " << c.hold700 << std::hex << " " << c.now);
    SetP16(0xB6, uint16_t(c.hold70));
    SetP16(0xB8, uint16_t(c.hold700));
    SetP16(0x390, c.now);
    SetP16(0x392, 0);
    SetP8(0x186, 0xEE);
    SetP8(0x187, 0xEE);
    Run(addr::F11_ReadAttackButtonHoldFiltered);
    EXPECT_EQ(P8(0x186), c.kind);
    EXPECT_EQ(P8(0x187), c.index);
    EXPECT_EQ(arc().DL(1), c.index);
    EXPECT_EQ(arc().DW(5), uint16_t(c.now & (c.hold70 > 121 ? 0x0700 : c.hold700 > 121 ? 0x0070 : 0x0770)));
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(F11SupportTest, HoldFilteredDecodeWithoutAKeptPressWritesNothing) {
  SetP16(0xB6, 122);
  SetP16(0xB8, 0);
  SetP16(0x390, 0x0071);  // only the dropped group and a direction
  SetP16(0x392, 0x0000);
  SetP8(0x186, 2);
  SetP8(0x187, 4);
  arc().SetFR(7);
  const auto before = Snapshot();
  Run(addr::F11_ReadAttackButtonHoldFiltered);
  EXPECT_EQ(arc().DW(0), 0);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
  SetP16(0x392, 0x0100);  // held from the last frame: not new
  SetP16(0x390, 0x0100);
  Run(addr::F11_ReadAttackButtonHoldFiltered);
  EXPECT_EQ(P8(0x186), 2);
  EXPECT_EQ(P8(0x187), 4);
}

// The button-hold machines, run as the check list runs them: state 0 begins, state 2 counts.
struct HoldGroup {
  uint32_t begin, count, reset;
  uint32_t command, timer, word, level, held_set;
  uint16_t all, pair;
};
constexpr HoldGroup kLower{addr::F11_Hold70Begin, addr::F11_Hold70Count, addr::F11_Hold70Reset,
                           0xB0, 0xB2, 0xB6, 0xBA, 0xE8, 0x0070, 0x0050};
constexpr HoldGroup kUpper{addr::F11_Hold700Begin, addr::F11_Hold700Count, addr::F11_Hold700Reset,
                           0xB1, 0xB3, 0xB8, 0xBB, 0xEA, 0x0700, 0x0500};

class F11HoldTest : public F11SupportTest {
 protected:
  // One run of the machine of `g` with these buttons held.
  void Step(const HoldGroup& g, uint16_t buttons) {
    SetP16(0x390, buttons);
    const uint8_t state = P8(g.command);
    if (state == 0) Run(g.begin);
    else if (state == 2) Run(g.count);
  }
};

TEST_F(F11HoldTest, HeldGroupCountsThirtyFramesThenWaitsForTheRelease) {
  for (bool rules : {false, true}) {
    for (const HoldGroup* g : {&kLower, &kUpper}) {
      SCOPED_TRACE(testing::Message() << std::hex << g->all << " rules " << rules);
      Rules(rules);
      SetP8(g->command, 0);
      SetP8(g->level, 9);
      SetP16(g->word, 0x1234);
      SetP16(g->held_set, 0);
      const uint16_t other = g->all == 0x0070 ? 0x0705 : 0x0075;  // the other group and directions
      Step(*g, uint16_t(g->all | other));
      ASSERT_EQ(P8(g->command), 2);
      EXPECT_EQ(P8(g->timer), 30);
      EXPECT_EQ(P16(g->word), 0);
      for (int i = 0; i < 29; ++i) Step(*g, uint16_t(g->all | other));
      EXPECT_EQ(P8(g->command), 2);
      EXPECT_EQ(P8(g->timer), 1);
      Step(*g, uint16_t(g->all | other));
      EXPECT_EQ(P8(g->command), 4);
      EXPECT_EQ(P8(g->timer), 0);
      EXPECT_EQ(P16(g->word), 30);
      EXPECT_EQ(P8(g->level), 0);
      EXPECT_EQ(P16(g->held_set), rules ? g->all : 0);
    }
  }
}

TEST_F(F11HoldTest, FirstRuleSetLowerBeginPassesWhateverIsHeldAndTheCountSendsItBack) {
  Rules(false);
  SetP8(0xB0, 0);
  SetP16(0xB6, 7);
  for (int i = 0; i < 3; ++i) {
    SetP8(0xB2, 0);
    Step(kLower, 0x0000);
    EXPECT_EQ(P8(0xB0), 2);
    EXPECT_EQ(P8(0xB2), 30);
    EXPECT_EQ(P16(0xB6), 0);
    SetP16(0xB6, 7);
    Step(kLower, 0x0000);
    EXPECT_EQ(P8(0xB0), 0);
    EXPECT_EQ(P16(0xB6), 7);  // the first rule set's reset keeps the hold word
  }
  // The upper group's begin wants all three buttons under the first rule set.
  SetP8(0xB1, 0);
  Step(kUpper, 0x0300);
  EXPECT_EQ(P8(0xB1), 0);
}

TEST_F(F11HoldTest, SecondRuleSetAcceptsTwoButtonsButNotOne) {
  Rules(true);
  for (const HoldGroup* g : {&kLower, &kUpper}) {
    SCOPED_TRACE(testing::Message() << std::hex << g->all);
    SetP8(g->command, 0);
    Step(*g, uint16_t(g->all & (g->all >> 2)));  // one button
    EXPECT_EQ(P8(g->command), 0);
    Step(*g, g->pair);
    ASSERT_EQ(P8(g->command), 2);
    Step(*g, g->pair);
    EXPECT_EQ(P8(g->timer), 29);
    EXPECT_EQ(P16(g->word), 1);
  }
}

TEST_F(F11HoldTest, BrokenHoldRestartsTheLowerGroupAndPausesTheUpper) {
  for (bool rules : {false, true}) {
    Rules(rules);
    for (const HoldGroup* g : {&kLower, &kUpper}) {
      SCOPED_TRACE(testing::Message() << std::hex << g->all << " rules " << rules);
      SetP8(g->command, 0);
      Step(*g, g->all);
      for (int i = 0; i < 5; ++i) Step(*g, g->all);
      Step(*g, uint16_t(g->all & (g->all >> 1)));  // one button let go: a pair the second rule set keeps
      if (rules) {
        EXPECT_EQ(P8(g->command), 2);
        EXPECT_EQ(P16(g->word), 6);
        continue;
      }
      if (g == &kLower) {
        EXPECT_EQ(P8(g->command), 0);
        EXPECT_EQ(P16(g->word), rules ? 0 : 5);
      } else {
        EXPECT_EQ(P8(g->command), 2);
        EXPECT_EQ(P8(g->timer), 25);
        EXPECT_EQ(P16(g->word), 5);
      }
    }
  }
}

TEST_F(F11HoldTest, UpperGroupBrokenHoldKeepsItsCountAndGoesOn) {
  Rules(false);
  SetP8(0xB1, 0);
  Step(kUpper, 0x0700);
  Step(kUpper, 0x0700);
  Step(kUpper, 0x0000);
  Step(kUpper, 0x0000);
  EXPECT_EQ(P8(0xB1), 2);
  EXPECT_EQ(P8(0xB3), 29);
  EXPECT_EQ(P16(0xB8), 1);
  Step(kUpper, 0x0700);
  EXPECT_EQ(P8(0xB3), 28);
  EXPECT_EQ(P16(0xB8), 2);
}

TEST_F(F11HoldTest, ResetsClearTheHoldWordOnlyUnderTheSecondRuleSet) {
  for (bool rules : {false, true}) {
    Rules(rules);
    for (const HoldGroup* g : {&kLower, &kUpper}) {
      SetP8(g->command, 4);
      SetP16(g->word, 300);
      Run(g->reset);
      EXPECT_EQ(P8(g->command), 0);
      EXPECT_EQ(P16(g->word), rules ? 0 : 300);
    }
  }
}

TEST_F(F11HoldTest, HoldLevelFollowsTheLimits) {
  const std::pair<uint16_t, uint32_t> cases[] = {{0, 0},    {120, 0},   {121, 1},   {240, 1},    {241, 2},
                                                 {480, 2},  {481, 3},   {960, 3},   {961, 4},    {1440, 4},
                                                 {1441, 5}, {1920, 5},  {1921, 6},  {2400, 6},   {2401, 7},
                                                 {0x8000, 7}, {0xFFFF, 7}};
  for (auto [count, level] : cases) {
    arc().SetDL(0, 0xDEADBEEFu);
    arc().SetDL(1, 0x55550000u | count);
    Run(addr::F11_HoldLevelFromCount);
    EXPECT_EQ(arc().DL(0), level) << count;
    EXPECT_EQ(arc().FA(), int32_t(int16_t(count))) << count;
  }
}

// The dispatch stubs: +0x04 picks the entry of the stub's table, and the upper bytes of D0 stay.
TEST_F(F11SupportTest, SubStateStubsCallTheEntryOfTheSubState) {
  const std::pair<uint32_t, uint32_t> stubs[] = {
      {addr::F11_SubStateStubA, 0x83A30650u}, {addr::F11_SubStateStubB, 0x83A30658u},
      {addr::F11_SubStateStubC, 0x83A30660u}, {addr::F11_SubStateStubD, 0x83A306A4u},
      {addr::F11_SubStateStubE, 0x83A306B4u}, {addr::F11_SubStateStubF, 0x83A306C0u},
      {addr::F11_SubStateStubG, 0x83A30764u}, {addr::F11_CallSubStateStubD, 0x83A306A4u},
      {addr::F11_CallSubStateStubE, 0x83A306B4u}};
  for (auto [stub, table] : stubs) {
    for (uint32_t i = 0; i < 3; ++i) PutU32(table + 4 * i, Handler(i));
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << std::hex << stub << " sub-state " << 2 * i);
      SetP8(0x04, uint8_t(2 * i));
      arc().SetDL(0, 0x12340000u);
      Run(stub);
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].target, Handler(i));
      EXPECT_EQ(arc().DL(0), 0x12340000u | (2 * i));
    }
  }
}

}  // namespace specials_f11_support_test
