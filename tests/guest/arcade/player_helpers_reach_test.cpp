// The reach test against the opponent with its catch, the catch's release, the held-state test and the
// held player's break from the hold.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The fixture places two players so that their boxes just touch and replaces the calls out of the
// tested routines with stubs. The tests change a few fields and then call Reaches(), or run the
// catch, release and hold routines directly. SetUp() may run again inside a loop to restore the
// layout, but it leaves gate and rule12 as they were last set.
class PlayerReachTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kP = kSide1, kO = kSide2;
  static constexpr uint32_t kFrame = 0x40012000u, kMasks = 0x40013000u;
  static constexpr uint32_t kTestMode = 0x83C19F93u, kLastSide = 0x83C19F95u, kSavedA0 = 0x83C19FB4u;
  static constexpr uint32_t kCounters = 0x83E09DCCu;
  // The stubs read these when they are called, so a test can change them after SetUp().
  uint32_t gate = 1, rule12 = 0;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kP);
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) { Answer(b, 0); });
    Stub(addr::Arcade_SetD0True, [](vela::PPCContext&, uint8_t* b) { Answer(b, 1); });
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate; });
    // Only bit 12 can answer nonzero, so a row that sets rule12 tests that one rule.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 12 ? rule12 : 0; });
    StubAll({addr::PlayerEvent_ReportSide, addr::Match_RaiseScoreBy2, addr::SoundCmd_StopHeldVoice,
             addr::EventFlag_Raise});
    // Two players in reach: the box centre at x 120 reaches 25 either side, the opponent's centre is at 145.
    PutU16(kP + 0x39E, 0xB00);
    PutU16(kO + 0x39E, 0x700);
    PutU8(kP + 0x381, 0);
    PutU8(kO + 0x381, 1);
    for (uint32_t who : {kP, kO}) {
      PutU16(who + 0x2C, 144);
      PutU16(who + 0x2E, 144);
      PutU8(who + 0x00, 1);
      PutU8(who + 0x382, 1);
    }
    // The centre 120 is x 100 plus the offset 20. The reach of 25 is the player's 10 at +0x68 plus
    // the opponent's 15 at +0x6C.
    PutU16(kP + 0x08, 100);
    PutU16(kP + 0x64, 20);
    PutU16(kP + 0x68, 10);
    PutU16(kO + 0x6C, 15);
    PutU16(kO + 0x08, 145);
    // Vertically the centre is 30 with a reach of 10, so an opponent offset at +0x6E from 20 to 40
    // still meets the box.
    PutU16(kP + 0x66, 30);
    PutU16(kP + 0x6A, 10);
    PutU16(kO + 0x6E, 30);
    PutU32(kO + 0x1C, kFrame);
    // One nonzero byte among 8, 9 and 10 of the frame is enough for the test to go on; with all
    // three at 0 it refuses.
    PutU8(kFrame + 9, 1);
    // With 1 here a hit is only reported. With 0, as in CatchModeLinksThePlayers, a hit also links
    // the players and changes their fields.
    PutU8(kTestMode, 1);
  }
  // The flags are set along with D0 because Reaches() checks that FR agrees with the answer.
  static void Answer(uint8_t* b, uint32_t v) {
    guest::Arc a(b);
    a.SetDL(0, v);
    a.SetFA(0);
    a.SetFR(int32_t(v));
  }
  bool Reaches() {
    // Mode 1 accepts an opponent with +0x181 set. Mode 0 refuses it, so that test runs the routine
    // without this helper.
    arc().SetDB(6, 1);
    Run(addr::ReachBox_TestOpponent);
    EXPECT_EQ(arc().FR(), int32_t(arc().DL(0)));
    return arc().DL(0) == 1;
  }
};

// The limits belong to the reach: 120 + 25 = 145 and 120 - 25 = 95 hit, one further misses.
// Vertically 30 + 10 = 40 and 30 - 10 = 20 hit. An opponent height of 11 at +0x0C alone moves it
// one past the reach of 10.
TEST_F(PlayerReachTest, TheBoxesMeetUpToTheirEdgesIncluded) {
  EXPECT_TRUE(Reaches());
  EXPECT_EQ(arc().A(3), kO);
  EXPECT_EQ(arc().A(2), kFrame);
  EXPECT_EQ(Count(addr::Arcade_SetD0True), 1u);
  EXPECT_EQ(U8(kP + 0x63), 0);  // a plain test links nothing
  const struct {
    const char* name;
    uint32_t field;
    uint16_t value;
    bool reaches;
  } cases[] = {
      {"right edge", kO + 0x08, 145, true},  {"past the right edge", kO + 0x08, 146, false},
      {"left edge", kO + 0x08, 95, true},    {"past the left edge", kO + 0x08, 94, false},
      {"lower edge", kO + 0x6E, 40, true},   {"below", kO + 0x6E, 41, false},
      {"upper edge", kO + 0x6E, 20, true},   {"above", kO + 0x6E, 19, false},
      {"opponent height counts", kO + 0x0C, 11, false},
  };
  for (const auto& c : cases) {
    // Each row starts from the full layout again; otherwise the field changed by the row before
    // would still be out of place.
    SetUp();
    PutU16(c.field, c.value);
    EXPECT_EQ(Reaches(), c.reaches) << c.name;
  }
}

// The two sides mirror at opposite facing values. The player's offset is subtracted at facing 1:
// 100 - 20 = 80. The opponent's offset at +0x2AA is subtracted at facing 0 (175 - 30 = 145, in
// reach) and added at facing 1 (115 + 30 = 145, in reach, but 175 + 30 = 205, out of reach). It
// counts here with +0x2A7 set.
TEST_F(PlayerReachTest, FacingMirrorsOnlyEachSidesOwnOffset) {
  const struct {
    const char* name;
    uint8_t facing, opponent_facing, offset_used;
    uint16_t opponent_x, body_offset;
    bool reaches;
  } cases[] = {
      {"turned: centre at 80", 1, 0, 0, 80, 0, true},
      {"turned: 145 out of reach", 1, 0, 0, 145, 0, false},
      {"opponent offset mirrored while it faces 0", 0, 0, 1, 175, 30, true},
      {"opponent offset kept while it faces 1", 0, 1, 1, 115, 30, true},
      {"opponent offset kept, out of reach", 0, 1, 1, 175, 30, false},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kP + 0x12, c.facing);
    PutU8(kO + 0x12, c.opponent_facing);
    PutU8(kO + 0x2A7, c.offset_used);
    PutU16(kO + 0x2AA, c.body_offset);
    PutU16(kO + 0x08, c.opponent_x);
    EXPECT_EQ(Reaches(), c.reaches) << c.name;
  }
}

// Some fields refuse only in combination: 3A1 needs a cleared version flag, state 20 needs +0x12F
// and no rule 12, and state 14 needs +0x124. In the knocked-out rows 0xFF goes into the high byte
// of both vitality words, making 0xFF90, so they stay equal and are negative. The "differ" rows
// change a low byte, giving 143 against 144.
TEST_F(PlayerReachTest, ConditionsThatRefuseTheTest) {
  // Each case writes up to two bytes over the layout in reach.
  const struct {
    const char* name;
    uint32_t at1;
    uint8_t v1;
    uint32_t at2;
    uint8_t v2;
    uint32_t rule12;
    bool reaches;
  } cases[] = {
      {"player 191", kP + 0x191, 1, 0, 0, 0, false},
      {"versionless with work RAM 3A1", kP + 0x382, 0, kRam + 0x3A1, 1, 0, false},
      {"3A1 with the version flag", kRam + 0x3A1, 1, 0, 0, 0, true},
      {"player 49", kP + 0x49, 1, 0, 0, 0, false},
      {"opponent 49", kO + 0x49, 1, 0, 0, 0, false},
      {"player knocked out", kP + 0x2C, 0xFF, kP + 0x2E, 0xFF, 0, false},
      {"opponent knocked out", kO + 0x2C, 0xFF, kO + 0x2E, 0xFF, 0, false},
      {"player vitality words differ", kP + 0x2F, 143, 0, 0, 0, false},
      {"opponent vitality words differ", kO + 0x2F, 143, 0, 0, 0, false},
      {"opponent inactive", kO + 0x00, 0, 0, 0, 0, false},
      {"state 20 without 12F", kO + 0x03, 20, 0, 0, 0, false},
      {"state 20 with 12F", kO + 0x03, 20, kO + 0x12F, 1, 0, true},
      {"state 20 with 12F and rule 12", kO + 0x03, 20, kO + 0x12F, 1, 1, false},
      {"held without 124", kO + 0x03, 14, 0, 0, 0, false},
      {"held with 124", kO + 0x03, 14, kO + 0x124, 1, 0, true},
      {"rule 12 outside state 20", 0, 0, 0, 0, 1, true},
      {"opponent 181 with mode 1", kO + 0x181, 1, 0, 0, 0, true},
      {"opponent 143", kO + 0x143, 1, 0, 0, 0, false},
      {"frame without box bytes", kFrame + 9, 0, 0, 0, 0, false},
      {"frame byte 10 alone", kFrame + 9, 0, kFrame + 10, 4, 0, true},
      {"frame byte 8 alone", kFrame + 9, 0, kFrame + 8, 4, 0, true},
      {"opponent 1BF", kO + 0x1BF, 1, 0, 0, 0, false},
      {"opponent 1A1", kO + 0x1A1, 1, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // An address of 0 marks an unused write.
    if (c.at1) PutU8(c.at1, c.v1);
    if (c.at2) PutU8(c.at2, c.v2);
    rule12 = c.rule12;
    EXPECT_EQ(Reaches(), c.reaches) << c.name;
    EXPECT_EQ(U8(kLastSide), 0) << c.name;
  }
}

TEST_F(PlayerReachTest, ModeZeroRefusesAnOpponentWith181) {
  PutU8(kO + 0x181, 1);
  arc().SetDB(6, 0);
  Run(addr::ReachBox_TestOpponent);
  EXPECT_EQ(arc().DL(0), 0u);
}

// Runs the same reach test with the mode byte at 0, so a hit goes on to the catch. The catcher
// gets 1 at +0x63 and the caught player 0xFF, and the caught player's old state is cleared.
TEST_F(PlayerReachTest, CatchModeLinksThePlayers) {
  PutU8(kTestMode, 0);
  // The catcher is put on side 1 so that the results kept per side differ from those of side 0:
  // the last side becomes 1 and the count lands at kCounters + 4.
  PutU8(kP + 0x381, 1);
  PutU8(kO + 0x124, 5);
  PutU8(kO + 0x1F0, 6);
  // The fields start at 9 so that a missed clear shows.
  for (uint32_t f : {0x190u, 0x18Bu, 0x195u, 0x2B0u, 0x2B5u, 0x2BCu, 0x2BDu}) PutU8(kO + f, 9);
  PutU8(kP + 0x18B, 9);
  PutU16(kO + 0x52, 0x1234);
  PutU16(kP + 0x1B0, 4);
  SetB(0x590, 0x01);
  arc().SetA(0, 0x11112222u);
  const auto before = Snapshot();
  EXPECT_TRUE(Reaches());
  EXPECT_EQ(U8(kLastSide), 1);
  EXPECT_EQ(U8(kP + 0x63), 1);
  EXPECT_EQ(U8(kO + 0x63), 0xFF);
  for (uint32_t f : {0x190u, 0x18Bu, 0x195u, 0x2B0u, 0x2B5u, 0x2BCu, 0x2BDu, 0x124u, 0x1F0u, 0x2A7u})
    EXPECT_EQ(U8(kO + f), 0) << std::hex << f;
  EXPECT_EQ(U8(kP + 0x18B), 0);
  EXPECT_EQ(U16(kO + 0x52), 0);
  // The 5 and the 6 are moved on from +0x124 and +0x1F0. They must be copied before those two
  // fields are cleared, or both copies would be 0.
  EXPECT_EQ(U8(kO + 0x144), 5);
  EXPECT_EQ(U8(kO + 0x1F1), 6);
  EXPECT_EQ(U16(kP + 0x1B0), 5);
  // Side 1 adds bit 1 and keeps the bit already there: 0x01 | 0x02 = 0x03.
  EXPECT_EQ(B(0x590), 0x03);
  EXPECT_EQ(B(0x5A0), 1);
  EXPECT_EQ(U8(kP + 0x291), 2);
  EXPECT_EQ(U32(kCounters + 4), 1u);
  EXPECT_EQ(Count(addr::PlayerEvent_ReportSide), 0u);
  // The order counts here as well: the score is raised before the held voice is stopped.
  EXPECT_EQ(Targets({addr::Match_RaiseScoreBy2, addr::SoundCmd_StopHeldVoice}),
            (std::vector<uint32_t>{addr::Match_RaiseScoreBy2, addr::SoundCmd_StopHeldVoice}));
  EXPECT_EQ(arc().A(0), 0x11112222u);
  EXPECT_EQ(arc().FA(), 0);
  // Both player blocks are allowed as a whole, so this catches stray writes outside them. Changes
  // inside them are covered only by the field checks above.
  const auto changes = before.ChangesOutside({{kP, 0x400}, {kO, 0x400}, {kRam + 0x590, 1}, {kRam + 0x5A0, 1},
                                              {kCounters + 4, 4}, {kSavedA0, 4}, {kLastSide, 1}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The report depends on the count after the catch: 8 becomes 9 and stays silent, 9 becomes 10 and
// reports, and 10 becomes 11 and reports again. The mark 2 at +0x291 is written only while work
// RAM 5A0 is still 0. The last row starts at 9 with the gate closed, so an open gate would have
// reported there.
TEST_F(PlayerReachTest, CatchesAreCountedAndReportedFromTheTenth) {
  const struct {
    uint32_t gate, count_before, count_after;
    size_t reports;
    uint8_t caught_before, mark291;
  } cases[] = {
      {1, 8, 9, 0, 0, 2}, {1, 9, 10, 1, 0, 2}, {1, 10, 11, 1, 1, 0},
      {0, 9, 9, 0, 1, 0},  // a re-simulated frame neither counts nor reports
  };
  for (const auto& c : cases) {
    gate = c.gate;
    PutU32(kCounters, c.count_before);
    SetB(0x5A0, c.caught_before);
    PutU8(kP + 0x291, 0);
    ClearCalls();
    Run(addr::Opponent_ClearOnCatch);
    EXPECT_EQ(U32(kCounters), c.count_after);
    ASSERT_EQ(CallsTo(addr::PlayerEvent_ReportSide).size(), c.reports) << c.count_before;
    if (c.reports) {
      EXPECT_EQ(CallsTo(addr::PlayerEvent_ReportSide)[0].r[0], 0u);
      EXPECT_EQ(CallsTo(addr::PlayerEvent_ReportSide)[0].r[1], 8u);
    }
    EXPECT_EQ(U8(kP + 0x291), c.mark291);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// A break by the held player raises event 1 and a hold that ends otherwise raises event 3. A
// vitality of 0xFFFF is negative, and then no event is raised, though the unlinking is still done.
TEST_F(PlayerReachTest, ReleaseUnlinksAndRaisesTheEventOfTheHoldsEnd) {
  const struct {
    uint16_t vitality;
    uint8_t broke;
    size_t events;
    uint32_t event;
  } cases[] = {{100, 1, 1, 1}, {100, 0, 1, 3}, {0xFFFF, 0, 0, 0}};
  for (const auto& c : cases) {
    // The opponent is handed over in A3, which is where the reach test leaves it.
    arc().SetA(3, kO);
    PutU16(kO + 0x2C, c.vitality);
    PutU8(kO + 0x2BD, c.broke);
    PutU8(kP + 0x63, 1);
    PutU8(kO + 0x63, 0xFF);
    PutU8(kO + 0x12F, 1);
    PutU8(kP + 0x2BF, 1);
    PutU8(kO + 0x18B, 1);
    // Both side bits are set beforehand, so the 0 expected later shows that the release clears the
    // byte and not just one side's bit.
    SetB(0x590, 3);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Catch_Release);
    ASSERT_EQ(CallsTo(addr::EventFlag_Raise).size(), c.events);
    if (c.events) {
      EXPECT_EQ(CallsTo(addr::EventFlag_Raise)[0].r[0], 1u);
      EXPECT_EQ(CallsTo(addr::EventFlag_Raise)[0].r[1], c.event);
    }
    EXPECT_EQ(B(0x592), 28);
    EXPECT_EQ(B(0x590), 0);
    for (uint32_t at : {kP + 0x63, kO + 0x63, kO + 0x12F, kP + 0x2BF, kO + 0x18B}) EXPECT_EQ(U8(at), 0);
    const auto changes = before.ChangesOutside({{kP + 0x63, 1}, {kO + 0x63, 1}, {kO + 0x12F, 1}, {kP + 0x2BF, 1},
                                                {kO + 0x18B, 1}, {kRam + 0x590, 3}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// State 14 and the mark at +0x48 are both needed; state 20 fails even with the mark. A0 points to
// the opponent after a refusal too.
TEST_F(PlayerReachTest, HeldStateNeedsState14AndItsMark) {
  const struct {
    uint8_t state, mark;
    uint32_t d0;
  } cases[] = {{14, 1, 1}, {14, 0, 0}, {13, 1, 0}, {20, 1, 0}};
  for (const auto& c : cases) {
    PutU8(kO + 0x03, c.state);
    PutU8(kO + 0x48, c.mark);
    Run(addr::Opponent_TestState);
    EXPECT_EQ(arc().DL(0), c.d0) << int(c.state) << " " << int(c.mark);
    EXPECT_EQ(arc().FR(), int32_t(c.d0));
    EXPECT_EQ(arc().A(0), kO);
  }
}

// A try needs a newly pressed button that counts and a direction in the same frame. 0x0021 is bit
// 5 with direction bit 0, and 0x0202 is bit 9 with bit 1. A failed try still uses up a frame: the
// counter goes from 0 to 1. At 13 the last try is made and the counter becomes 14, after which it
// stands still. The second version flag, a kept hold or an earlier break return before the counter
// moves.
TEST_F(PlayerReachTest, HoldBreakByInputWithinFourteenFrames) {
  const struct {
    const char* name;
    uint8_t frames, second_version, kept, already;
    uint16_t now, before;
    uint8_t broke, frames_after;
  } cases[] = {
      {"second button with a direction", 0, 0, 0, 0, 0x0021, 0x0000, 1, 1},
      {"fifth button with a direction", 13, 0, 0, 0, 0x0202, 0x0000, 1, 14},
      {"first button does not break", 0, 0, 0, 0, 0x0011, 0x0000, 0, 1},
      {"no direction", 0, 0, 0, 0, 0x0020, 0x0000, 0, 1},
      {"button from an earlier frame", 0, 0, 0, 0, 0x0021, 0x0020, 0, 1},
      {"window spent", 14, 0, 0, 0, 0x0021, 0x0000, 0, 14},
      {"both version flags", 0, 1, 0, 0, 0x0021, 0x0000, 0, 0},
      {"catcher keeps the hold", 0, 0, 1, 0, 0x0021, 0x0000, 0, 0},
      {"already broken", 0, 0, 0, 1, 0x0021, 0x0000, 1, 0},
  };
  for (const auto& c : cases) {
    PutU8(kP + 0x2BC, c.frames);
    PutU8(kP + 0x3B6, c.second_version);
    PutU8(kO + 0x2BF, c.kept);
    PutU8(kP + 0x2BD, c.already);
    PutU16(kP + 0x390, c.now);
    // A press is new if its bit was clear in the frame before. With 0x0021 after 0x0020 the button
    // bit is old and only the direction is new, so the hold stays.
    PutU16(kP + 0x392, c.before);
    const auto before = Snapshot();
    Run(addr::Player_CheckHoldBreak);
    EXPECT_EQ(U8(kP + 0x2BD), c.broke) << c.name;
    EXPECT_EQ(U8(kP + 0x2BC), c.frames_after) << c.name;
    const auto changes = before.ChangesOutside({{kP + 0x2BC, 2}, Registers()});
    EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
  }
}

// The index 2 at +0x58 selects the long at 4 * 2 = 8 in a mask table, and a nonzero word 0x380
// selects the second table. The random byte names a bit of that long by its low five bits: 0x24 &
// 0x1F = 4, the same bit as 4. The hold breaks if that bit is set.
TEST_F(PlayerReachTest, HoldBreakWithoutTheVersionFlagIsOneDraw) {
  PutU8(kP + 0x382, 0);
  PutU16(kP + 0x58, 2);
  PutU32(0x83B3D668u, kMasks);
  PutU32(0x83B3D66Cu, kMasks + 0x100);
  PutU32(kMasks + 8, 0x00000010u);          // bit 4
  PutU32(kMasks + 0x100 + 8, 0x00000020u);  // bit 5 in the second table
  const struct {
    uint16_t second_tables;
    uint8_t random, broke;
  } cases[] = {{0, 4, 1}, {0, 0x24, 1}, {0, 5, 0}, {1, 5, 1}, {1, 4, 0}};
  for (const auto& c : cases) {
    SetW(0x380, c.second_tables);
    // Both bytes are cleared for each row, because a spent attempt or an earlier break would stop
    // the draw.
    PutU8(kP + 0x2BC, 0);
    PutU8(kP + 0x2BD, 0);
    Stub(addr::Arcade_RandomByte, [r = c.random](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, r); });
    ClearCalls();
    Run(addr::Player_CheckHoldBreak);
    EXPECT_EQ(U8(kP + 0x2BD), c.broke) << c.second_tables << " " << int(c.random);
    EXPECT_EQ(U8(kP + 0x2BC), 16);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
  }
  // The spent attempt refuses a second draw in the same hold.
  ClearCalls();
  // The last row did not break the hold, so +0x2BD is 0 and it is the 16 at +0x2BC that stops this
  // draw.
  Run(addr::Player_CheckHoldBreak);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
}

}  // namespace
