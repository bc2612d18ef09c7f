// Fighter file F9's support region: the screen band, the charge-time loads by rule set and version flag,
// the move entries and the starts from the pending strength, the charge holds, releases, window loads,
// button window and state clears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/f9.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_support_test {

namespace addr = guest::addr;
namespace f9 = guest::fighters::specials::f9;
using pugil::testing::SpecialsTest;

constexpr uint32_t kBonus = 0x83CA6C94u;
constexpr uint32_t kValueBytes = 0x40003000u;  // the bytes the value tables' pointers address

class F9SupportTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    PutU8(kRuleSet, 0);
    PutU8(kPlayer + 0x3B6, 0);
    PutU8(kBonus, 3);
    PutU8(kBonus + 1, 5);
  }
  // Every charge-time entry of table `table` (0 first, 1 version, 2 second rule set) points to a byte
  // holding 11, 22 or 33.
  void PutValueTables() {
    const uint32_t tables[] = {f9::kValuesFirst, f9::kValuesVersion, f9::kValuesSecond};
    for (uint32_t t = 0; t < 3; ++t) {
      PutU8(kValueBytes + t, uint8_t(11 * (t + 1)));
      for (uint32_t entry = 0x50; entry <= 0x60; entry += 4) PutU32(tables[t] + entry, kValueBytes + t);
    }
  }
  // Table `table` holds 0x40 + i at entry i.
  void PutWindows(uint32_t table) {
    for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, uint8_t(0x40 + i));
  }
  void Fresh() {
    SetUp();
    ClearCalls();
  }
};

// The table addresses of the file: each command's three charge-time slots and its window table.
TEST_F(F9SupportTest, TheChargeSlotsAndWindowTablesStandWhereTheGameKeepsThem) {
  struct Case {
    uint32_t entry, first, version, second;
  };
  for (Case c : {Case{f9::kCharge80Entry, 0x83B41AFC, 0x83B41B8C, 0x83B41C24},
                 Case{f9::kCharge88Entry, 0x83B41AF8, 0x83B41B88, 0x83B41C20},
                 Case{f9::kCharge91Entry, 0x83B41B00, 0x83B41B90, 0x83B41C28},
                 Case{f9::kChargeACEntry, 0x83B41B04, 0x83B41B94, 0x83B41C2C},
                 Case{f9::kChargeC5Entry, 0x83B41B08, 0x83B41B98, 0x83B41C30}}) {
    EXPECT_EQ(f9::kValuesFirst + c.entry, c.first);
    EXPECT_EQ(f9::kValuesVersion + c.entry, c.version);
    EXPECT_EQ(f9::kValuesSecond + c.entry, c.second);
  }
  EXPECT_EQ(f9::kWindowsC7, 0x83A2FE4Cu);
  EXPECT_EQ(f9::kWindows82, 0x83A2FE8Cu);
  EXPECT_EQ(f9::kWindows8A, 0x83A2FEACu);
  EXPECT_EQ(f9::kWindows93, 0x83A2FECCu);
}

TEST_F(F9SupportTest, TheScreenBandIncludesBothBoundsAndWrapsAtSixteenBits) {
  struct Case {
    uint16_t camera, x;
    int32_t fr;
    uint32_t d0;
  };
  for (Case c : {Case{0x0100, 0x015F, 0, 0xAABB0100u}, Case{0x0100, 0x0160, -1, 0xFFFFFFFFu},
                 Case{0x0100, 0x0220, -1, 0xFFFFFFFFu}, Case{0x0100, 0x0221, 1, 1},
                 Case{0xFFD0, 0x002F, 0, 0xAABB0000u}, Case{0xFFD0, 0x0030, -1, 0xFFFFFFFFu},
                 Case{0xFFD0, 0x00F0, -1, 0xFFFFFFFFu}, Case{0xFFD0, 0x00F1, 1, 1}}) {
    Fresh();
    PutU16(kRam + 0xF88, c.camera);
    PutU16(kPlayer + 0x08, c.x);
    arc().SetDL(0, 0xAABBCCDDu);
    arc().SetFA(7);
    const auto before = Snapshot();
    Run(guest::CurObj_ClassifyScreenX);
    EXPECT_EQ(arc().FR(), c.fr) << std::hex << c.camera << " " << c.x;
    EXPECT_EQ(arc().DL(0), c.d0) << std::hex << c.camera << " " << c.x;
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_TRUE(Calls().empty());
    ExpectOnlyWrote(before, {Registers()});
  }
}

// The second rule set wins over the version flag; the +0xC6 load never takes the version table.
TEST_F(F9SupportTest, TheChargeTimeLoadsChooseTheirTableByRuleSetThenVersion) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t timer, entry;
    bool version_counts;
  };
  for (Case c : {Case{guest::F9_ReloadChargeTimerC6, 0xC6, 0x60, false},
                 Case{guest::F9_ReloadChargeTimer81, 0x81, 0x54, true},
                 Case{guest::F9_ReloadChargeTimer92, 0x92, 0x58, true},
                 Case{guest::F9_Cmd2LoadChargeTime, 0x89, 0x50, true}}) {
    for (int rules = 0; rules < 2; ++rules) {
      for (int version = 0; version < 2; ++version) {
        Fresh();
        PutValueTables();
        PutU8(kRuleSet, uint8_t(rules));
        PutU8(kPlayer + 0x3B6, uint8_t(version));
        arc().SetDL(0, 0x12345678u);
        const uint32_t table = rules ? 2u : (version && c.version_counts) ? 1u : 0u;
        const auto before = Snapshot();
        Run(c.routine);
        EXPECT_EQ(P8(c.timer), 11 * (table + 1)) << std::hex << c.timer << " " << rules << version;
        EXPECT_EQ(arc().A(0), kValueBytes + table);
        EXPECT_EQ(arc().DL(0), c.timer == 0x92 ? 0u : 0x12345678u);
        ExpectOnlyWrote(before, {{kPlayer + c.timer, 1}, Registers()});
      }
    }
  }
}

// Each entry: the special-move state, sub-states cleared, its command's state byte cleared, its move code
// (none for move 8), the start marked and counted (the counter wraps), the event counter, the meter gain.
TEST_F(F9SupportTest, TheMoveEntriesStartTheirMoveAndGiveTheirGain) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t command;
    int move_code;  // -1: not written
    uint32_t gain;  // 0: no meter
  };
  for (Case c : {Case{guest::F9_EnterMove0, 0x80, 0, 6}, Case{guest::F9_EnterMove2, 0x88, 2, 6},
                 Case{guest::F9_EnterMove4, 0x91, 4, 8}, Case{guest::F9_EnterMove8, 0xC5, -1, 0}}) {
    Fresh();
    SetP8(0x03, 2);
    SetP8(0x04, 6);
    SetP8(0x05, 4);
    SetP8(c.command, 10);
    SetP8(0x98, 0x77);
    SetP8(0xA6, 9);
    PutU16(kRam + 0x594, 0xFFFF);
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x04), 0);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(P8(c.command), 0);
    EXPECT_EQ(P8(0x98), c.move_code < 0 ? 0x77 : c.move_code);
    EXPECT_EQ(P8(0xA6), c.command == 0x91 ? 0 : 9);
    EXPECT_EQ(P8(0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 0);
    std::vector<uint32_t> expected{addr::Match_BumpEventCounter};
    if (c.gain != 0) expected.push_back(addr::Player_AddSuperMeter);
    EXPECT_EQ(Targets({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}), expected);
    if (c.gain != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.gain);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    ExpectOnlyWrote(before, {PlayerBytes(0x03, 3), PlayerBytes(c.command, 1), PlayerBytes(0x98, 1),
                             PlayerBytes(0xA6, 1), PlayerBytes(0x18B, 1), {kRam + 0x594, 2}, Registers()});
  }
}

// Move 6's start copies the command's strength before anything is cleared, gives 8 and writes only D0.b.
TEST_F(F9SupportTest, MoveSixStartKeepsTheStrengthAndWritesOnlyTheLowByteOfD0) {
  Stub(addr::Player_AddSuperMeter, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x12345608u); });
  SetP8(0x03, 2);
  SetP8(0x04, 6);
  SetP8(0xAC, 8);
  SetP8(0xC1, 2);
  SetP8(0x98, 6);
  PutU16(kRam + 0x594, 4);
  const auto before = Snapshot();
  Run(guest::F9_Move6Start);
  EXPECT_EQ(P8(0x03), 12);
  EXPECT_EQ(P8(0xC0), 2);
  EXPECT_EQ(P8(0xAC), 0);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(P8(0x18B), 1);
  EXPECT_EQ(U16(kRam + 0x594), 5);
  EXPECT_EQ(Targets({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}),
            (std::vector<uint32_t>{addr::Match_BumpEventCounter, addr::Player_AddSuperMeter}));
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], 8u);
  EXPECT_EQ(arc().DL(0), 0x12345601u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 0);
  ExpectOnlyWrote(before, {PlayerBytes(0x03, 3), PlayerBytes(0xAC, 1), PlayerBytes(0xC0, 1),
                           PlayerBytes(0x18B, 1), {kRam + 0x594, 2}, Registers()});
}

// The pending starts copy the pending strength into the move's bytes and run the entry, whose answer stands.
TEST_F(F9SupportTest, ThePendingStartsCopyTheStrengthAndRunTheEntry) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t entry;
    std::vector<uint32_t> strengths;
    int move_code;  // -1: left to the entry
  };
  for (const Case& c : {Case{guest::F9_StartMove8, addr::F9_EnterMove8, {0xCA}, 8},
                        Case{guest::F9_StartPendingMove2, addr::F9_EnterMove2, {0x8D, 0x8E}, -1},
                        Case{guest::F9_StartPendingMove4, addr::F9_EnterMove4, {0x96, 0x97}, -1}}) {
    Fresh();
    Stub(c.entry, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFA(0);
      arc.SetDL(0, 1);
      arc.SetFR(1);
    });
    SetP8(0x16B, 2);
    SetP8(0x98, 0x55);
    Run(c.routine);
    for (uint32_t s : c.strengths) EXPECT_EQ(P8(s), 2) << std::hex << s;
    EXPECT_EQ(P8(0x98), c.move_code < 0 ? 0x55 : c.move_code);
    EXPECT_EQ(Count(c.entry), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// Move 8's window: 12 under the second rule set whatever the draw, else the drawn entry plus its side's byte.
TEST_F(F9SupportTest, MoveEightsWindowIsTwelveUnderTheSecondRuleSetElseDrawn) {
  for (int rules = 0; rules < 2; ++rules) {
    for (uint8_t side = 0; side < 2; ++side) {
      Fresh();
      PutWindows(f9::kWindowsC7);
      PutU8(kRuleSet, uint8_t(rules));
      SetP8(0x381, side);
      random_ = 0x00E5;  // entry 5
      Run(guest::F9_Cmd8LoadWindow);
      EXPECT_EQ(P8(0xC7), rules ? 12 : 0x45 + (side ? 5 : 3)) << rules << int(side);
      EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
      EXPECT_EQ(arc().DW(0), 5);
    }
  }
}

// Move 6's hold counts +0xAD on the stick's bit 0x0004 and drops the command when it is let go; move 2's
// counts +0x89 on bit 0x0001 and reloads the full charge time instead.
TEST_F(F9SupportTest, TheChargeHoldsCountDownAndBreakTheirOwnWay) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t state, timer;
    uint16_t bit;
    bool reloads;
  };
  for (Case c : {Case{guest::F9_Cmd6ChargeHold, 0xAC, 0xAD, 0x0004, false},
                 Case{guest::F9_Cmd2ChargeHold, 0x88, 0x89, 0x0001, true}}) {
    // Held with time left: one frame less, the state stays.
    Fresh();
    SetP8(c.state, 2);
    SetP8(c.timer, 2);
    SetP16(0x3A4, c.bit);
    Run(c.routine);
    EXPECT_EQ(P8(c.timer), 1);
    EXPECT_EQ(P8(c.state), 2);
    // Held on the last frame: the charge completes.
    Run(c.routine);
    EXPECT_EQ(P8(c.timer), 0);
    EXPECT_EQ(P8(c.state), 4);
    // Let go for one frame (the bit only in the buttons word): broken.
    Fresh();
    PutValueTables();
    SetP8(c.state, 2);
    SetP8(c.timer, 1);
    SetP16(0x3A4, uint16_t(0x000F & ~c.bit));
    SetP16(0x390, c.bit);
    Run(c.routine);
    EXPECT_EQ(P8(c.state), c.reloads ? 2 : 0);
    EXPECT_EQ(P8(c.timer), c.reloads ? 11 : 1);
    EXPECT_EQ(arc().DW(0) & c.bit, 0);
  }
}

// The releases wait while their bit is held; once it is let go they step on and draw their window plus
// the side's byte. Move 4's reads the buttons word, the others the stick word.
TEST_F(F9SupportTest, TheReleasesDrawTheirWindowOnceTheBitIsLetGo) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t word;
    uint16_t bit;
    uint32_t state, window, table;
  };
  for (Case c : {Case{guest::F9_Cmd0Release, 0x3A4, 0x0001, 0x80, 0x82, f9::kWindows82},
                 Case{guest::F9_Cmd2Release, 0x3A4, 0x0001, 0x88, 0x8A, f9::kWindows8A},
                 Case{guest::F9_Cmd4Release, 0x390, 0x0004, 0x91, 0x93, f9::kWindows93}}) {
    Fresh();
    PutWindows(c.table);
    SetP8(0x381, 1);
    SetP8(c.state, 4);
    SetP8(c.window, 0x99);
    SetP16(c.word, c.bit);
    SetP16(c.word == 0x390 ? 0x3A4 : 0x390, 0);
    Run(c.routine);
    EXPECT_EQ(P8(c.state), 4);
    EXPECT_EQ(P8(c.window), 0x99);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
    // Let go; the other word holding the bit changes nothing.
    SetP16(c.word, 0);
    SetP16(c.word == 0x390 ? 0x3A4 : 0x390, c.bit);
    random_ = 0x0027;  // entry 7
    Run(c.routine);
    EXPECT_EQ(P8(c.state), 6) << std::hex << c.state;
    EXPECT_EQ(P8(c.window), 0x47 + 5) << std::hex << c.window;
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
  }
}

// Move 4's button window: each run-out of the frames lowers the level by 2 with two more frames; at level 0
// the command is cleared.
TEST_F(F9SupportTest, MoveFoursButtonWindowLowersTheLevelThenClearsTheCommand) {
  struct Case {
    uint8_t frames, level;
    uint8_t frames_after, level_after, state_after;
  };
  for (Case c : {Case{3, 6, 2, 6, 8}, Case{1, 6, 2, 4, 8}, Case{1, 4, 2, 2, 8}, Case{1, 2, 0, 0, 0}}) {
    Fresh();
    SetP8(0x91, 8);
    SetP8(0x94, c.frames);
    SetP8(0x95, c.level);
    Run(guest::F9_Cmd4ButtonWindow);
    EXPECT_EQ(P8(0x94), c.frames_after) << int(c.frames) << " " << int(c.level);
    EXPECT_EQ(P8(0x95), c.level_after);
    EXPECT_EQ(P8(0x91), c.state_after);
  }
}

TEST_F(F9SupportTest, TheStateClearsClearOnlyTheirByte) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t byte;
  };
  for (auto [routine, byte] : {Case{guest::F9_ResetDetectorAC, 0xAC}, Case{guest::CurObj_ClearByteC5, 0xC5},
                               Case{guest::CurObj_ClearByte91, 0x91}}) {
    Fresh();
    SetP8(byte, 6);
    arc().SetDL(0, 0x11223344u);
    arc().SetFR(5);
    const auto before = Snapshot();
    Run(routine);
    EXPECT_EQ(P8(byte), 0);
    EXPECT_EQ(arc().DL(0), 0x11223344u);
    EXPECT_EQ(arc().FR(), 5);
    ExpectOnlyWrote(before, {PlayerBytes(byte, 1)});
  }
}

}  // namespace specials_f9_support_test
