// The select frame, the cursor over synthetic movement tables, the per-player cursor step and the
// held-button check, on a synthetic work RAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select_screen/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Checks the routines beneath the character select: the frame that turns pad words into new
// presses, the sub-state runners, the cursor's table lookup, the player's cursor step and the
// held-button countdown. The set-up fills the movement tables with a formula, so a landing cell
// tells which table and direction were used. Handlers are stubs at made-up addresses that the
// tests place in the guest's dispatch tables. Each Call starts a new call log, so the lists
// compared afterwards cover only the latest call.
constexpr uint32_t kGameMode = 0x83CA294Fu, kPadSide = 0x83CA294Eu, kRuleSet = 0x83A3876Du;
constexpr uint32_t kCells = 0x83CA6C9Cu, kCounters = 0x83C133C8u;

class SelectTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select_screen);
    StubAll({addr::Arcade_CheckAttackButtons, addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight,
             addr::Select_ResolveSamePalette});
    // Four handler addresses, 0x82F00100 to 0x82F0010C, for the dispatch tables the tests write.
    for (uint32_t i = 0; i < 4; ++i) Stub(0x82F00100u + 4 * i);
    // The four movement tables: table t moves cell c in direction d to (c + 1 + d + 4 t) mod 33.
    const uint32_t tables[] = {0x83A2D188u, 0x83A2D210u, 0x83A2D298u, 0x83A2D320u};
    for (uint32_t t = 0; t < 4; ++t) {
      for (uint32_t c = 0; c < 33; ++c) {
        // From one cell the 16 pairs of table and direction add 1 to 16, so no two land on the
        // same cell. Cell 5 in table 1 and direction 2 goes to 5 + 1 + 2 + 4 = 12.
        for (uint32_t d = 0; d < 4; ++d) PutU8(tables[t] + 4 * c + d, uint8_t((c + 1 + d + 4 * t) % 33));
      }
    }
    arc().SetA(4, kSide1);
  }
};

TEST_F(SelectTest, TheFrameFormsNewPressesAndRunsTheState) {
  PutWords(0x83A2D55Cu, {0x82F00100u, 0x82F00104u});
  // The state number goes up in twos, so 2 selects the second entry.
  PutU8(kRam + 0x5C60, 2);
  PutU16(kSide1 + 0x390, 0x0031);
  PutU16(kSide1 + 0x392, 0x0011);
  PutU16(kSide2 + 0x390, 0x0400);
  PutU16(kSide2 + 0x392, 0x0000);
  PutU8(0x83CA6C75u, 5);
  arc().SetDL(0, 0);
  Call(addr::Select_RunFrame);
  // New presses are the bits held now but not in the previous word: 0x0031 without 0x0011 leaves
  // 0x0020.
  EXPECT_EQ(U16(0x83C133B0u), 0x0020u);
  EXPECT_EQ(U16(0x83C133B2u), 0x0400u);
  EXPECT_EQ(U8(0x83CA6C75u), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{0x82F00104u});
}

TEST_F(SelectTest, InModeTwoOnePadDrivesBothSides) {
  const struct {
    // The active pad's bit, 0x10 for side 0 or 0x20 for side 1, is spread over both: set gives
    // 0x30 and clear gives 0. With pad side 0, flags 0x20 therefore become 0.
    uint8_t pad_side, flags, flags_after;
  } cases[] = {{0, 0x30, 0x30}, {0, 0x20, 0x00}, {0, 0x10, 0x30}, {1, 0x20, 0x30}, {1, 0x10, 0x00}};
  PutWords(0x83A2D55Cu, {0x82F00100u});
  PutU8(kGameMode, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pad_side) << " " << int(c.flags));
    PutU8(kPadSide, c.pad_side);
    PutU8(kRam + 0x80, c.flags);
    PutU8(kRam + 0x81, c.flags);
    const uint32_t from = c.pad_side ? kSide2 : kSide1, to = c.pad_side ? kSide1 : kSide2;
    PutU16(from + 0x390, 0x0104);
    PutU16(from + 0x392, 0x0004);
    // The idle side holds a different button, so the 0x0100 expected for it can only come from the
    // copied pad words.
    PutU16(to + 0x390, 0x0001);
    PutU16(to + 0x392, 0x0000);
    Call(addr::Select_RunFrame);
    EXPECT_EQ(U16(0x83C133B0u), 0x0100u);
    EXPECT_EQ(U16(0x83C133B2u), 0x0100u);
    EXPECT_EQ(U16(to + 0x390), 0x0104u);
    EXPECT_EQ(U16(to + 0x392), 0x0004u);
    EXPECT_EQ(U8(kRam + 0x80), c.flags_after);
    EXPECT_EQ(U8(kRam + 0x81), c.flags_after);
  }
}

TEST_F(SelectTest, TheSubStateRunners) {
  PutWords(0x83A2D3FCu, {0x82F00100u, 0x82F00104u});
  PutWords(0x83A2D530u, {0x82F00108u, 0x82F0010Cu});
  // Both runners use this byte with their own tables, and 2 selects the second entry in each.
  PutU8(kRam + 0x5C61, 2);
  arc().SetDL(0, 0xFFFF0000u);
  Call(addr::Select_RunSubStateA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_CheckAttackButtons, 0x82F00104u}));
  EXPECT_EQ(Calls()[1].d[0], 2u);  // all of D0 cleared first
  arc().SetDL(0, 0);
  Call(addr::Select_RunSubStateB);
  // Runner B goes straight to its handler, while runner A checks the attack buttons first.
  EXPECT_EQ(Called(), std::vector<uint32_t>{0x82F0010Cu});
}

TEST_F(SelectTest, TheCursorMovesByTheTableOfTheRules) {
  const struct {
    const char* name;
    // Rule set 0 uses table 0 in mode 0 and table 1 in mode 1. Rule set 1 uses table 2 in mode 1,
    // and in mode 0 takes table 1 or 3 as r3 is 1 or 0.
    uint8_t rules, mode;
    uint32_t r3;
    // Bits 8, 4, 2 and 1 mean directions 0 to 3. With several set the highest wins, so 0x0C moves
    // in direction 0 and 0x03 in direction 2.
    uint8_t directions;
    uint32_t table;
    int direction;
  } cases[] = {
      {"plain", 0, 0, 1, 0x08, 0, 0}, {"modes", 0, 1, 0, 0x04, 1, 1}, {"rebalanced, stage", 1, 0, 1, 0x02, 1, 2},
      {"rebalanced modes", 1, 1, 0, 0x08, 2, 0}, {"rebalanced", 1, 0, 0, 0x0C, 3, 0}, {"highest bit wins", 0, 0, 0, 0x03, 0, 2},
      {"direction 3", 0, 0, 0, 0x01, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRuleSet, c.rules);
    PutU8(kGameMode, c.mode);
    PutU8(kCells, 5);
    arc().SetDL(6, c.directions);
    // The upper half is filled to show that the returned cell replaces only the low part of D0.
    arc().SetDL(0, 0xABCD0000u);
    ctx().r3.u64 = c.r3;
    Call(addr::SelectCursor_Move);
    const uint8_t cell = uint8_t((5 + 1 + c.direction + 4 * c.table) % 33);
    EXPECT_EQ(U8(kCells), cell);
    EXPECT_EQ(arc().DL(0), 0xABCD0000u | cell);
  }
}

TEST_F(SelectTest, TheCellThirtyTwoFlagAndTheCyclingCells) {
  PutU8(kRuleSet, 1);
  PutU8(kSide1 + 0x381, 1);
  PutU8(kCells + 1, 19);  // table 3 (rebalanced, mode 0) moves 19 to (19 + 1 + 12) mod 33 = 32 in direction 0
  arc().SetDL(6, 0x08);
  ctx().r3.u64 = 0;
  Call(addr::SelectCursor_Move);
  EXPECT_EQ(U8(kCells + 1), 32u);
  // Landing on cell 32 sets the side's own flag, here side 1's.
  EXPECT_EQ(U8(0x83C133A8u + 1), 1u);
  // Resting on cell 16: the side's counter cycles through 0..15.
  PutU8(kCells + 1, 16);
  PutU8(kCounters + 1, 0);
  // No direction is given, so the cursor stays on 16 and the calls only advance the counter.
  arc().SetDL(6, 0);
  std::vector<uint16_t> values;
  for (int i = 0; i < 20; ++i) {
    Call(addr::SelectCursor_Move);
    values.push_back(arc().DW(0));
  }
  EXPECT_EQ(values, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3}));
  // A cell outside the grid (a negative one) moves by the row its index names before the table, as the game
  // does: here every table's row -16 sends it to cell 5.
  for (const uint32_t table : {0x83A2D188u, 0x83A2D210u, 0x83A2D298u, 0x83A2D320u})
    for (uint32_t d = 0; d < 4; ++d) PutU8(table - 64 + d, 5);
  // As a signed byte 0xF0 is -16, and 16 rows of 4 bytes reach 64 bytes back. The tables lie 136
  // bytes apart, so those writes also replace row 18 of the first three tables; a check on that
  // row belongs before them.
  PutU8(kCells + 1, 0xF0);
  arc().SetDL(6, 0x08);
  Call(addr::SelectCursor_Move);
  EXPECT_EQ(U8(kCells + 1), 5u);
  EXPECT_EQ(arc().DW(0), 5u);
}

TEST_F(SelectTest, ThePlayersCursorStep) {
  PutU8(kCells, 5);
  for (uint8_t side : {0, 1}) {
    SCOPED_TRACE(int(side));
    // The same record plays both sides: its index alone chooses the cell byte and the left or
    // right sound.
    PutU8(kSide1 + 0x381, side);
    PutU8(kCells + side, 5);
    PutU16(kSide1 + 0x390, 0x0008);
    PutU16(kSide1 + 0x392, 0x0000);
    PutU8(kSide1 + 0x3B1, 4);
    Call(addr::SelectCursor_StepPlayer);
    EXPECT_EQ(U8(kSide1 + 0x39D), 6u);
    // A move also drops the chosen colour, here from 4 to 0.
    EXPECT_EQ(U8(kSide1 + 0x3B1), 0u);
    EXPECT_EQ(Called(), std::vector<uint32_t>{side ? addr::SoundCmd_PlayRight : addr::SoundCmd_PlayLeft});
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x42u);
  }
  // A nonzero 0x82 skips the whole step even though the pad still shows a new press.
  PutU8(kSide1 + 0x82, 1);
  PutU8(kSide1 + 0x39D, 9);
  Call(addr::SelectCursor_StepPlayer);
  EXPECT_EQ(U8(kSide1 + 0x39D), 9u);
  EXPECT_TRUE(Called().empty());
}

TEST_F(SelectTest, TheHeldButtonCheck) {
  const struct {
    const char* name;
    uint8_t rules, palette;
    // A button counts as held if it is also in the mask at 0x282. With none held, the first call
    // ends the check and leaves the palette alone, whatever the countdown.
    uint16_t held;
    uint8_t countdown;
    int calls_to_end;
    uint8_t palette_after;
  } cases[] = {
      {"released at once", 0, 4, 0, 3, 1, 4},
      {"held", 0, 4, 0x0010, 3, 3, 7},
      {"held under the rules from 8", 1, 8, 0x0010, 1, 1, 0},
      {"held under the rules from 2", 1, 2, 0x0010, 1, 1, 0},
      {"held under the rules from 5", 1, 5, 0x0010, 1, 1, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRuleSet, c.rules);
    PutU8(kSide1 + 0x3B1, c.palette);
    PutU16(kSide1 + 0x390, c.held);
    PutU16(kSide1 + 0x282, 0x0070);
    PutU8(kSide1 + 0x80, c.countdown);
    PutU8(kSide1 + 0x284, 0);
    for (int i = 1; i <= c.calls_to_end; ++i) {
      // Tested before each call, so a countdown of 3 must end on exactly the third.
      EXPECT_EQ(U8(kSide1 + 0x284), 0u) << i;
      Call(addr::Select_CheckHeldButtons);
    }
    EXPECT_EQ(U8(kSide1 + 0x284), 1u);
    EXPECT_EQ(U8(kSide1 + 0x3B1), c.palette_after);
    // The palette clash is resolved only when a held button has changed the palette.
    EXPECT_EQ(CallsTo(addr::Select_ResolveSamePalette).size(), c.held ? 1u : 0u);
  }
  // Skipped for an extra fighter.
  PutU8(kSide1 + 0x284, 0);
  PutU8(kSide1 + 0x3C1, 1);
  Call(addr::Select_CheckHeldButtons);
  EXPECT_EQ(U8(kSide1 + 0x284), 0u);
}

}  // namespace
