// The relation measures the interaction step keeps in both players: the idle countdown on the ground line,
// the movement over the step, the sides (with the freeze's stick rule), the draw order, the vertical
// distance and the gaps by stage, and the range test of the guard routines.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_relations_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::fight_frame::FightFrameTest;
using pugil::testing::fight_frame::kFrame1;
using pugil::testing::fight_frame::kFrame2;
using pugil::testing::fight_frame::kPlayer1;
using pugil::testing::fight_frame::kPlayer2;
namespace addr = guest::addr;

constexpr uint32_t kReloads = 0x83A320BCu;
constexpr uint32_t kFreeze = kArcadeWorkRam + 0x496, kFreezeSides = kArcadeWorkRam + 0x3A5;
constexpr uint32_t kDrawOrder = kArcadeWorkRam + 0x3A7, kPreviousDrawOrder = kArcadeWorkRam + 0x591;
constexpr uint32_t kOverride = kArcadeWorkRam + 0x552, kStage = kArcadeWorkRam + 0x480;
constexpr uint32_t kStage1EGate = kArcadeWorkRam + 0x556;

using FightRelationsTest = FightFrameTest;

// The count runs down while the player is at y 0x28 with the stick idle. Input bits 0 and 1 break
// this unless the wall or block contact byte is set, bit 3 breaks it unless bit 2 is held too, and
// bits above the low four are ignored. A reset clears the count and the flag together.
TEST_F(FightRelationsTest, IdleCountdown) {
  // Distinct entries make the chosen index visible: random 0x2F is cut to its low four bits, 15,
  // and reloads 0x4F.
  for (uint32_t i = 0; i < 16; ++i) PutU8(kReloads + i, uint8_t(0x40 + i));
  const struct {
    const char* name;
    int16_t y;
    uint16_t input;
    uint8_t wall, block;
    // The flag marks a count that has run out. Going from 1 to 0 sets it and reloads at once,
    // while a count found at 0 reloads without setting it.
    uint8_t count_before, flag_before;
    uint8_t random;
    uint8_t count_after, flag_after;
  } cases[] = {
      {"off the ground line: reset", 0x30, 0, 0, 0, 9, 1, 0, 0, 0},
      {"no stick: counts down", 0x28, 0, 0, 0, 9, 0, 0, 8, 0},
      {"the upper input bits do not count", 0x28, 0xFFF0, 0, 0, 9, 0, 0, 8, 0},
      {"stick bit 2 counts down", 0x28, 0x0004, 0, 0, 9, 0, 0, 8, 0},
      {"bits 2 and 3 count down", 0x28, 0x000C, 0, 0, 9, 0, 0, 8, 0},
      {"stick bit 3 resets", 0x28, 0x0008, 0, 0, 9, 1, 0, 0, 0},
      {"bit 0 alone resets without contact", 0x28, 0x0001, 0, 0, 9, 1, 0, 0, 0},
      {"bit 1 with the wall contact counts", 0x28, 0x0002, 1, 0, 9, 0, 0, 8, 0},
      {"bits 0 and 1 with the block contact count", 0x28, 0x0003, 0, 1, 9, 0, 0, 8, 0},
      {"zero reloads from the table", 0x28, 0, 0, 0, 0, 0, 0x13, 0x43, 0},
      {"run out: the flag is set and a reload taken", 0x28, 0, 0, 0, 1, 0, 0x2F, 0x4F, 1},
      {"the flag stays set while counting", 0x28, 0, 0, 0, 5, 1, 0, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Random(c.random);
    // Player 2 is used so that a routine working on player 1 whatever A0 holds would fail.
    Place(kPlayer2, 0x60, c.y);
    PutU16(kPlayer2 + 0x390, c.input);
    PutU8(kPlayer2 + 0x48, c.wall);
    PutU8(kPlayer2 + 0x5B, c.block);
    PutU8(kPlayer2 + 0x193, c.count_before);
    PutU8(kPlayer2 + 0x192, c.flag_before);
    arc().SetA(0, kPlayer2);
    const auto snap = Snapshot();
    CallGuest(addr::Player_UpdateIdleTimer);
    EXPECT_EQ(U8(kPlayer2 + 0x193), c.count_after);
    EXPECT_EQ(U8(kPlayer2 + 0x192), c.flag_after);
    // The flag at +0x192 and the count at +0x193 are neighbours, so one two-byte range covers the
    // player data that may change.
    EXPECT_TRUE(snap.ChangesOutside({{kPlayer2 + 0x192, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})
                    .empty());
  }
}

TEST_F(FightRelationsTest, IdleTimersRunPlayerOneThenTwo) {
  Stub(addr::Player_UpdateIdleTimer);
  CallGuest(addr::Players_UpdateIdleTimers);
  const auto calls = CallsTo(addr::Player_UpdateIdleTimer);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].a[0], kPlayer1);
  EXPECT_EQ(calls[1].a[0], kPlayer2);
}

// The movement is the position less the one saved at +0x1CC and +0x1D0, fractions included: x
// 0x48.8 - 0x50 is -7.5 pixels, stored as 0xFFF88000.
TEST_F(FightRelationsTest, DisplacementOverTheStep) {
  PutU32(kPlayer1 + 0x1CC, 0x00500000);
  PutU32(kPlayer1 + 0x1D0, 0x00280000);
  PutU32(kPlayer1 + 0x08, 0x00488000);
  PutU32(kPlayer1 + 0x0C, 0x00300000);
  PutU32(kPlayer2 + 0x1CC, 0x00C00000);
  PutU32(kPlayer2 + 0x08, 0x00C00000);
  CallGuest(addr::Players_MeasureDisplacement);
  EXPECT_EQ(U32(kPlayer1 + 0x1C4), 0xFFF88000u);
  EXPECT_EQ(U32(kPlayer1 + 0x1C8), 0x00080000u);
  EXPECT_EQ(U32(kPlayer2 + 0x1C4), 0u);
}

// Side 1 means the opponent is to the right. Outside a freeze a distance of 24 or less keeps both
// old values, so players standing close do not flip with each small move; 25 sets them. During a
// freeze each player's own stick decides, bit 0 giving side 1 and bit 1 giving side 0.
TEST_F(FightRelationsTest, Sides) {
  const struct {
    const char* name;
    // The difference is a 16-bit word: 0x7000 - 0x9000 is 0xE000, which is negative, so player 2
    // counts as left although its signed x is the larger.
    int16_t x1, x2;
    uint8_t freeze, freeze_sides;
    uint16_t input1, input2;
    uint8_t no_stick1;
    uint8_t side1, side2;  // before: 7 and 7
  } cases[] = {
      {"player 2 to the right", 0x60, 0xC0, 0, 0, 0, 0, 0, 1, 0},
      {"player 2 to the left", 0xC0, 0x60, 0, 0, 0, 0, 0, 0, 1},
      {"24 to the right: kept", 0x60, 0x78, 0, 0, 0, 0, 0, 7, 7},
      {"24 to the left: kept", 0x78, 0x60, 0, 0, 0, 0, 0, 7, 7},
      {"25 to the right: set", 0x60, 0x79, 0, 0, 0, 0, 0, 1, 0},
      {"25 to the left: set", 0x79, 0x60, 0, 0, 0, 0, 0, 0, 1},
      {"far apart by a wrapping word", int16_t(0x9000), 0x7000, 0, 0, 0, 0, 0, 0, 1},
      {"freeze: the stick sets the sides", 0x60, 0xC0, 1, 0, 0x0002, 0x0001, 0, 0, 1},
      {"freeze: bit 1 wins over bit 0", 0x60, 0xC0, 1, 0, 0x0003, 0, 0, 0, 7},
      {"freeze: no stick keeps the side", 0x60, 0xC0, 1, 0, 0x0100, 0x0004, 0, 7, 7},
      {"freeze: +0x181 keeps the side", 0x60, 0xC0, 1, 0, 0x0001, 0x0001, 1, 7, 1},
      {"freeze with +0x3A5: nothing", 0x60, 0xC0, 1, 1, 0x0001, 0x0001, 0, 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(kPlayer1, c.x1, 0x28);
    Place(kPlayer2, c.x2, 0x28);
    PutU8(kFreeze, c.freeze);
    PutU8(kFreezeSides, c.freeze_sides);
    PutU16(kPlayer1 + 0x390, c.input1);
    PutU16(kPlayer2 + 0x390, c.input2);
    PutU8(kPlayer1 + 0x181, c.no_stick1);
    // 7 is neither side, so a kept value can be told from a written one.
    PutU8(kPlayer1 + 0x1BE, 7);
    PutU8(kPlayer2 + 0x1BE, 7);
    CallGuest(addr::Players_UpdateSides);
    EXPECT_EQ(U8(kPlayer1 + 0x1BE), c.side1);
    EXPECT_EQ(U8(kPlayer2 + 0x1BE), c.side2);
  }
}

// The player with the lower key is drawn last, and order 1 means player 2 goes first. A tie falls
// back on the stored order, so equal keys do not make the players swap from frame to frame. An
// inactive player gives order 0 and clears the stored order, while the override ignores the keys
// and leaves the stored order alone.
TEST_F(FightRelationsTest, DrawOrder) {
  const struct {
    const char* name;
    uint8_t override, fighter1, active1, active2, key1, key2, previous;
    uint8_t order, previous_after;
  } cases[] = {
      {"player 1's key lower: player 2 drawn first", 0, 0, 1, 1, 2, 5, 0, 1, 1},
      {"player 1's key higher", 0, 0, 1, 1, 5, 2, 1, 0, 0},
      {"equal keys keep the previous order", 0, 0, 1, 1, 4, 4, 1, 1, 1},
      {"equal keys keep a cleared order", 0, 0, 1, 1, 4, 4, 0, 0, 0},
      {"keys compare unsigned", 0, 0, 1, 1, 0x7F, 0x80, 0, 1, 1},
      {"player 1 inactive", 0, 0, 0, 1, 2, 5, 1, 0, 0},
      {"player 2 inactive", 0, 0, 1, 0, 2, 5, 1, 0, 0},
      {"override: player 2 first", 1, 0, 1, 1, 5, 2, 9, 1, 9},
      {"override with fighter 3: player 1 first", 1, 3, 1, 1, 2, 5, 9, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kOverride, c.override);
    PutU8(kPlayer1 + 0x39D, c.fighter1);
    PutU8(kPlayer1, c.active1);
    PutU8(kPlayer2, c.active2);
    // The keys are unsigned bytes: 0x7F is below 0x80 and gives order 1. As signed values 0x80
    // would be -128 and the order would be 0.
    PutU8(kFrame1 + 0x0F, c.key1);
    PutU8(kFrame2 + 0x0F, c.key2);
    PutU8(kPreviousDrawOrder, c.previous);
    PutU8(kDrawOrder, 0x55);
    CallGuest(addr::Players_UpdateDrawOrder);
    EXPECT_EQ(U8(kDrawOrder), c.order);
    EXPECT_EQ(U8(kPreviousDrawOrder), c.previous_after);
  }
}

// On ordinary stages a gap is the x distance less the other player's half-width, with 0 as the
// floor: 0x60 - 0x20 = 0x40 for player 1 and 0x60 - 0x10 = 0x50 for player 2.
TEST_F(FightRelationsTest, DistancesByStage) {
  // The stubs write nothing, so on the stages that hand the gaps to these routines the words stay
  // at 0x7777 and the call counts show which routine was chosen.
  Stub(addr::Players_SetWord182);
  Stub(addr::EffectObjE14_SetPlayerGaps);
  const struct {
    const char* name;
    uint16_t stage;
    uint8_t gate;
    // On stage 0x1D each player is measured against a mark, 0x90 for x below 0xB0 and 0xF0 from
    // there up, less the player's own half-width: 0x90 - 0x60 - 0x10 = 0x20 and 0x100 - 0xF0 - 8 =
    // 8.
    int16_t x1, x2;
    uint16_t half1, half2;
    uint16_t gap1, gap2;  // before: 0x7777
    bool fixed, effect;
  } cases[] = {
      {"apart: each gap less the opponent's half-width", 0, 0, 0x60, 0xC0, 0x10, 0x20, 0x40, 0x50, false, false},
      {"crossed over", 0, 0, 0xC0, 0x60, 0x10, 0x20, 0x40, 0x50, false, false},
      {"overlapping: never negative", 0, 0, 0x60, 0x70, 0x20, 0x20, 0, 0, false, false},
      {"exactly touching", 0, 0, 0x60, 0x80, 0x20, 0x20, 0, 0, false, false},
      {"stage 0x1F: fixed gaps", 0x1F, 0, 0x60, 0xC0, 0, 0, 0x7777, 0x7777, true, false},
      {"stage 0x1D: gaps to the marks", 0x1D, 0, 0x60, 0x100, 0x10, 0x08, 0x20, 0x08, false, false},
      {"stage 0x1D: mark split at 0xB0", 0x1D, 0, 0xAF, 0xB0, 0, 0, 0x1F, 0x40, false, false},
      {"stage 0x1E gated: effect gaps", 0x1E, 1, 0x60, 0xC0, 0, 0, 0x7777, 0x7777, false, true},
      {"stage 0x1E closed: gaps kept", 0x1E, 0, 0x60, 0xC0, 0, 0, 0x7777, 0x7777, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(kStage, c.stage);
    PutU8(kStage1EGate, c.gate);
    Place(kPlayer1, c.x1, 0x28);
    Place(kPlayer2, c.x2, 0x70);
    PutU16(kPlayer1 + 0x1C2, c.half1);
    PutU16(kPlayer2 + 0x1C2, c.half2);
    PutU16(kPlayer1 + 0x182, 0x7777);
    PutU16(kPlayer2 + 0x182, 0x7777);
    CallGuest(addr::Players_UpdateDistances);
    // The vertical distance, 0x70 - 0x28 = 0x48, is the same for both players and is written on
    // all these stages, even where the gaps are left alone.
    EXPECT_EQ(U16(kPlayer1 + 0x184), 0x48);
    EXPECT_EQ(U16(kPlayer2 + 0x184), 0x48);
    EXPECT_EQ(U16(kPlayer1 + 0x182), c.gap1);
    EXPECT_EQ(U16(kPlayer2 + 0x182), c.gap2);
    EXPECT_EQ(CallsTo(addr::Players_SetWord182).size(), c.fixed ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::EffectObjE14_SetPlayerGaps).size(), c.effect ? 1u : 0u);
  }
}

// A6 is the player being tested and A0 the opponent, whose facing byte and reach are used. D3 is
// cleared for out of range, and FR returns the input bit that matters, bit 0 when facing is set.
// FR 0 with D3 intact therefore means in range with the bit not held. A distance equal to the
// reach is already out.
TEST_F(FightRelationsTest, OpponentInRange) {
  const struct {
    const char* name;
    int16_t x, opponent_x;
    uint8_t facing;
    uint16_t reach, input;
    int32_t fr;
    bool no;
  } cases[] = {
      {"facing, ahead within reach, bit 0 held", 0x60, 0x70, 1, 0x20, 0x0001, 1, false},
      {"facing, ahead within reach, bit 0 not held", 0x60, 0x70, 1, 0x20, 0x0002, 0, false},
      {"facing, at the same x", 0x60, 0x60, 1, 0x20, 0x0001, 1, false},
      {"facing, at the reach: out", 0x60, 0x80, 1, 0x20, 0x0001, 0, true},
      {"facing, behind: out", 0x60, 0x50, 1, 0x20, 0x0001, 0, true},
      {"facing clear, behind: out", 0x60, 0x50, 0, 0x20, 0x0003, 0, true},
      {"facing clear, ahead: out", 0x60, 0x70, 0, 0x20, 0x0003, 0, true},
      {"facing clear, -0x8000 apart: bit 1", 0x4000, int16_t(0xC000), 0, 0x20, 0x0003, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(kPlayer1, c.x, 0x28);
    Place(kPlayer2, c.opponent_x, 0x28);
    PutU8(kPlayer2 + 0x12, c.facing);
    PutU16(kPlayer2 + 0x29E, c.reach);
    arc().SetA(6, kPlayer1);
    arc().SetA(0, kPlayer2);
    arc().SetDL(1, c.input);
    arc().SetDL(3, 0x5555);
    // FA and D3 start nonzero, so a 0 found in either was written by the routine.
    arc().SetFA(-1);
    CallGuest(addr::Player_TestOpponentInRange);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().DL(3), c.no ? 0u : 0x5555u);
    EXPECT_EQ(arc().DL(1), c.input);
  }
}

}  // namespace fight_frame_relations_test
