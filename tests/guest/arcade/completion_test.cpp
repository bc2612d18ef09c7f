// The select completion with the stage select and the hand-over, and the versus option rows, on a
// synthetic work RAM with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select_screen/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Steps the character select from its last choices to the hand-over, with the optional stage
// select in between, and then the option rows of one side. State lives in fixed guest addresses
// and work RAM bytes rather than in the fixture, so a test that loops over cases writes back
// whatever the previous call changed. The routines under test come from the installed select
// screen table, and the neighbours they call are stubbed. Call() clears the log first, so the
// checks see the calls of the latest step alone.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du;
constexpr uint32_t kStageState = 0x83C133A7u, kCells = 0x83CA6C9Cu;

// Both sides start as active (+0x382), with 3 and 11 at +0x39D, the values the hand-over passes
// on.
class CompletionTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select_screen);
    StubAll({addr::Select_JoinChallenger, addr::Select_TickClock, addr::Select_RunSideStep, addr::TaskQueue_Push,
             addr::Select_WriteHeaderWords, addr::Select_SpawnMarkers, addr::FighterArt_PatchSelect,
             addr::Lobby_ReadPlayerSlots, addr::ObjPool_Run, addr::Match_RunFrameHelpers, addr::SoundCmd_Send66,
             addr::SoundCmd_Send67, addr::Select_ExtraFighterCode, addr::Player_SetVersionFromButton,
             addr::FighterArt_RunSetup, addr::Select_StoreSideStageResult});
    PutU8(kSide1 + 0x382, 1);
    PutU8(kSide2 + 0x382, 1);
    PutU8(kSide1 + 0x39D, 3);
    PutU8(kSide2 + 0x39D, 11);
  }
  // The hand-over shows as a 2 in this byte. Tests that step again after a hand-over put it back
  // to 0 first.
  bool HandedOver() const { return U8(kRam + 0x5C60) == 2; }
};

// An inactive side neither holds up the hand-over nor gets a side step. A nonzero word at +0x45A
// adds the second confirm at +0x3C5 to what is waited for.
TEST_F(CompletionTest, TheSelectWaitsForEveryActiveSide) {
  const struct {
    const char* name;
    uint8_t active2, finished1, finished2, both_word, second1, second2;
    bool handed_over;
    size_t side_steps;
  } cases[] = {
      {"both finished", 1, 1, 1, 0, 0, 0, true, 2},
      {"side 2 still choosing", 1, 1, 0, 0, 0, 0, false, 2},
      {"side 2 not played", 0, 1, 0, 0, 0, 0, true, 1},
      {"the second confirm missing", 1, 1, 1, 255, 1, 0, false, 2},
      {"the second confirm given", 1, 1, 1, 255, 1, 1, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + 0x5C60, 0);
    PutU8(kSide2 + 0x382, c.active2);
    PutU8(kSide1 + 0x383, c.finished1);
    PutU8(kSide2 + 0x383, c.finished2);
    PutU16(kRam + 0x45A, c.both_word);
    PutU8(kSide1 + 0x3C5, c.second1);
    PutU8(kSide2 + 0x3C5, c.second2);
    // Becomes 1 in each case, whether or not the select hands over, so it is set to 2 again here.
    PutU8(kRam + 0x5C6C, 2);
    Call(addr::Select_FinishStep);
    EXPECT_EQ(HandedOver(), c.handed_over);
    EXPECT_EQ(CallsTo(addr::Select_RunSideStep).size(), c.side_steps);
    // The first side step runs with side 1 in A4 and the other side in A3.
    EXPECT_EQ(CallsTo(addr::Select_RunSideStep)[0].a[4], kSide1);
    EXPECT_EQ(CallsTo(addr::Select_RunSideStep)[0].a[3], kSide2);
    EXPECT_EQ(U8(kRam + 0x5C6C), 1u);
    // The frame helpers come last even on the frame of the hand-over.
    EXPECT_EQ(Called().back(), addr::Match_RunFrameHelpers);
  }
}

TEST_F(CompletionTest, TheHandOverGivesTheFightersAndRemembersTheStage) {
  PutU8(kSide1 + 0x383, 1);
  PutU8(kSide2 + 0x383, 1);
  // Set for side 2 alone. With rule set 1 its fighter number is handed over as 16 instead of 11,
  // while side 1 keeps its 3 under both rule sets.
  PutU8(kSide2 + 0x3C1, 1);
  PutU16(kRam + 0x480, 0x0006);
  PutU8(kCells, 0x13);
  for (uint8_t rules : {0, 1}) {
    // Without this the second pass would start from a select that has already handed over.
    PutU8(kRam + 0x5C60, 0);
    PutU8(kRuleSet, rules);
    Call(addr::Select_FinishStep);
    EXPECT_EQ(U8(0x83CD628Cu), 3u);
    EXPECT_EQ(U8(0x83CD628Du), rules ? 16u : 11u);
    EXPECT_EQ(U8(0x83CA290Fu), 6u);
    EXPECT_EQ(U8(0x83C133C6u), 0x13u);
    EXPECT_EQ(CallsTo(addr::Lobby_ReadPlayerSlots).size(), 1u);
  }
}

// Three frames of one stage select: the first opens it, the second waits, and the third takes a
// press. The state byte gains a bit at both changes, from 3 to 7 on opening and to 15 on
// confirming.
TEST_F(CompletionTest, TheStageSelectOpensChoosesAndHandsOver) {
  PutU8(kSide1 + 0x383, 1);
  PutU8(kSide2 + 0x383, 1);
  PutU8(0x83CA6C74u, 1);
  PutU8(0x83CA6C79u, 1);
  PutU8(kStageState, 3);
  // The remembered stage. Both cells move to it on opening, and the old first cell, 0x12, is kept
  // at 0x83C133C4.
  PutU8(0x83CA290Fu, 4);
  PutU8(kCells, 0x12);
  PutU8(kCells + 1, 0x05);
  Call(addr::Select_FinishStep);  // opens
  EXPECT_FALSE(HandedOver());
  EXPECT_EQ(U8(kStageState), 7u);
  EXPECT_EQ(U8(0x83CA2907u), 1u);
  EXPECT_EQ(Bytes(kCells, 2), (std::vector<uint8_t>{4, 4}));
  EXPECT_EQ(U8(0x83C133C4u), 0x12u);
  EXPECT_EQ(U8(0x83C133C5u), 0u);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x1CA8u);

  Call(addr::Select_FinishStep);  // choosing, nothing pressed
  EXPECT_FALSE(HandedOver());
  EXPECT_EQ(U16(kRam + 0x480), 4u);

  // Either side may confirm: the press comes from side 2 and ends the stage select for both.
  PutU16(0x83C133B2u, 0x0010);  // side 2 presses a button
  Call(addr::Select_FinishStep);
  EXPECT_TRUE(HandedOver());
  EXPECT_EQ(U8(kStageState), 15u);
  EXPECT_EQ(U8(0x83CA2907u), 0u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Send67).size(), 1u);
}

// Stages 4, 8 and 6 become 29, 30 and 31 when mode, setting and both flag bytes are 1 and the
// record has bit 15. Stage 5 has no special form, and each of the later cases breaks one
// condition.
TEST_F(CompletionTest, TheSpecialStages) {
  const struct {
    uint8_t mode, setting, flags1, flags2;
    uint32_t record1;
    uint16_t stage;
    uint8_t special;
  } cases[] = {
      {1, 1, 1, 1, 0x8000, 4, 29}, {1, 1, 1, 1, 0x8000, 8, 30}, {1, 1, 1, 1, 0x8000, 6, 31}, {1, 1, 1, 1, 0x8000, 5, 0},
      {0, 1, 1, 1, 0x8000, 4, 0},  {1, 0, 1, 1, 0x8000, 4, 0},  {1, 1, 1, 2, 0x8000, 4, 0}, {1, 1, 1, 1, 0, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << int(c.setting) << int(c.flags1) << int(c.flags2) << " "
                                    << c.record1 << " stage " << c.stage);
    PutU8(kGameMode, c.mode);
    PutU8(0x83CD517Fu, c.setting);
    PutU8(0x83C133ACu, c.flags1);
    PutU8(0x83C133ADu, c.flags2);
    PutU32(0x83CD62F8u, c.record1);
    // Both cells stand on the same stage, so the chosen stage does not depend on which side's cell
    // is taken.
    PutBytes(kCells, {uint8_t(c.stage), uint8_t(c.stage)});
    PutU16(0x83C133B0u, 0x0100);
    PutU16(0x83C133B2u, 0);
    // A value no case expects, so the 0 of a plain stage has to be written too.
    PutU8(0x83CA0BBEu, 9);
    Call(addr::StageSelect_ReadInput);
    EXPECT_EQ(U16(kRam + 0x480), c.stage);
    EXPECT_EQ(U8(0x83CA0BBEu), c.special);
  }
}

class OptionRowTest : public CompletionTest {
 protected:
  // The side goes in twice, as its player block in A4 and as a number in r3, and the two have to
  // agree.
  void Step(uint32_t side) {
    arc().SetA(4, side ? kSide2 : kSide1);
    ctx().r3.u64 = side;
    Call(addr::VersusOptions_StepSide);
  }
};

// A skipped row moves the row number up by one and sets the byte at 0x83C133B8 to 8, without the
// sound. Row 4 outside mode 1 also patches the select art, with 17 as its argument.
TEST_F(OptionRowTest, ARowThatDoesNotApplyIsSkipped) {
  const struct {
    const char* name;
    uint8_t row, mode;
    bool patches;
  } cases[] = {{"row 0 switched off", 0, 1, false}, {"row 4 outside mode 1", 4, 0, true}};
  PutU8(0x83CA6C7Cu, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(0x83C133C0u, c.row);
    PutU8(0x83C133B8u, 0);
    PutU8(0x83C133ACu, 1);
    Step(0);
    EXPECT_EQ(U8(0x83C133C0u), c.row + 1u);
    EXPECT_EQ(U8(0x83C133B8u), 8u);
    EXPECT_EQ(U8(0x83C133A6u), 0u);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_Send66).empty());
    EXPECT_EQ(CallsTo(addr::FighterArt_PatchSelect).size(), c.patches ? 1u : 0u);
    if (c.patches) EXPECT_EQ(CallsTo(addr::FighterArt_PatchSelect)[0].r3(), 17u);
    EXPECT_EQ(Called().back(), addr::Select_StoreSideStageResult);
  }
}

TEST_F(OptionRowTest, RowsToggleAndConfirm) {
  PutU8(0x83CA6C75u, 1);
  PutU8(0x83CA6C76u, 1);
  PutU8(0x83CA6C77u, 1);
  PutU8(kGameMode, 1);
  // Direction 8 toggles the choice before a button in the same frame confirms it: choice 1 with
  // presses 0x0108 ends in the same action as choice 0 with 0x0100. With the clock on, a timer of
  // 1 runs out on this frame and confirms, while 2 does not.
  const struct {
    const char* name;
    uint8_t row, choice;
    uint16_t presses;
    uint8_t clock;
    uint16_t timer;
    bool confirmed;
    uint32_t action;
  } cases[] = {
      {"row 0 waits", 0, 0, 0, 0, 0, false, 0},
      {"row 0 confirmed with choice 0", 0, 0, 0x0100, 0, 0, true, addr::Select_ExtraFighterCode},
      {"row 0 toggled and confirmed", 0, 1, 0x0108, 0, 0, true, addr::Select_ExtraFighterCode},
      {"row 2 confirmed with choice 1", 2, 1, 0x0010, 0, 0, true, addr::Player_SetVersionFromButton},
      {"row 2 by the timer", 2, 1, 0, 1, 1, true, addr::Player_SetVersionFromButton},
      {"row 2 timer still running", 2, 1, 0, 1, 2, false, 0},
      {"row 4 confirmed with choice 1", 4, 1, 0x0400, 0, 0, true, 0},
      {"direction 2 does not toggle", 2, 0, 0x0002, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Side 2 is the side stepped, so its byte is at +1 in the row and choice arrays and its timer
    // word at +2.
    PutU8(0x83C133C0u + 1, c.row);
    PutU8(0x83C133BCu + 1, c.choice);
    PutU16(0x83C133B2u, c.presses);
    PutU8(0x83CA6C7Au, c.clock);
    PutU16(0x83C133B4u + 2, c.timer);
    PutU8(0x83C133ADu, 1);
    // Cleared so that the button bit found after a timer confirm must have been put there by the
    // step.
    PutU16(kSide2 + 0x390, 0);
    Step(1);
    EXPECT_EQ(U8(0x83C133A6u), 1u);
    EXPECT_EQ(U8(0x83C133C0u + 1), c.confirmed ? c.row + 1u : c.row);
    if (c.action) EXPECT_EQ(CallsTo(c.action).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_Send67).size(), c.confirmed ? 1u : 0u);
    if (c.confirmed) EXPECT_EQ(CallsTo(addr::FighterArt_RunSetup)[0].a[6], kSide2);
    // Confirming row 4 with choice 1 clears side 2's flag byte, which the case had set to 1.
    if (c.row == 4 && c.confirmed) EXPECT_EQ(U8(0x83C133ADu), 0u);
    if (c.clock && c.confirmed) EXPECT_EQ(U16(kSide2 + 0x390) & 0x0010, 0x0010u);
    // While row 0 stays open this byte is 3, and confirming the row makes it 2.
    if (c.row == 0) EXPECT_EQ(U8(kSide2 + 0xA2), c.confirmed ? 2u : 3u);
  }
}

}  // namespace
