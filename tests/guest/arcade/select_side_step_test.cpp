// One side's frame of the character select: cursor, confirm, countdown and lock for both sides, the
// confirm blocks, the first confirm's ladder, the code-entry watch and the lobby option stage.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks one side's frame of the character select, from cursor movement through confirm and a
// 90-step countdown to the lock. Scripted stubs stand in for the cursor and confirm routines, so a
// test decides what each side does while Select_RunSideStep handles the sequence. Some state
// belongs to a side's record, but the first-confirm flag, the block count and the time-up byte are
// shared, so the order in which the sides step matters. Later tests run the code-entry routine and
// the lobby option stage, which pick their handlers from tables in guest memory.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kPhase = 0x83A2130Cu;
constexpr uint32_t kLobbySetting = 0x83CA6C74u, kCodeOff = 0x83CA6C7Cu;
// Addresses the tests choose for stub handlers and write into the guest's routine tables.
constexpr uint32_t kCodeState = 0x82600000u, kStageRoutine = 0x82600100u;

// Drives the select step through two scripted stubs. Their scripts are keyed by the guest address
// of the player record, and a missing entry means no move and no confirm.
class SideStepTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::LobbyScreen_UpdatePlayerGauges, addr::Select_ExtraFighterCode, addr::Select_RefreshPreview,
             addr::Select_PlayConfirmSound, addr::Select_RunChoiceStage, addr::Select_ClearSideCells,
             addr::NetMatch_SetLatch, addr::FighterArt_PatchSelect, addr::Select_CheckHeldButtons,
             addr::Select_RunFighterRoutine, addr::Select_ResolveSamePalette, addr::Ladder_BuildOpponentLists,
             addr::Select_RunCodeEntry, kCodeState, kStageRoutine});
    // The cursor step moves the side's fighter by the move scripted for it.
    Stub(addr::SelectCursor_StepPlayer, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t player = arc().A(4);
      // The cast wraps the sum to a byte, so a move of -1 takes fighter 9 to 8.
      PutU8(player + 0x39D, uint8_t(U8(player + 0x39D) + move_[player]));
    });
    Stub(addr::Select_CheckConfirm, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t player = arc().A(4);
      // Logged before the answer is worked out, so a test can tell a blocked question from one
      // that was never asked.
      blocked_seen_.push_back(U8(player + 0x81));
      // A scripted confirm counts only while the record's 0x81 byte is zero; the step sets that
      // byte to block it.
      const int32_t yes = confirm_[player] && U8(player + 0x81) == 0 ? 1 : 0;
      // The answer goes out both through SetFR and in D0, so the two must agree.
      arc().SetFR(yes);
      arc().SetDL(0, uint32_t(yes));
    });
  }
  // One frame of the select screen for both sides, side 0 first.
  void Frame() {
    // A4 names the side being stepped and A3 the opposite one. Side 0 goes first, so it is the
    // first to see and change the shared bytes.
    for (int side = 0; side < 2; ++side) {
      arc().SetA(4, side ? kSide2 : kSide1);
      arc().SetA(3, side ? kSide1 : kSide2);
      Run(addr::Select_RunSideStep);
    }
  }
  // Also sets 0x3C5, without which an offered choice stage would run in place of the cursor and
  // confirm steps.
  void Side(uint32_t player, uint8_t index, uint8_t fighter) {
    PutU8(player + 0x381, index);
    PutU8(player + 0x39D, fighter);
    PutU8(player + 0x3C5, 1);  // the choice stage has passed
  }
  std::map<uint32_t, int8_t> move_;
  std::map<uint32_t, bool> confirm_;
  // Grows with each confirm question and is not emptied by ClearCalls, so a test that compares it
  // must clear it.
  std::vector<uint8_t> blocked_seen_;
};

TEST_F(SideStepTest, BothSidesMoveConfirmCountDownAndLock) {
  Side(kSide1, 0, 3);
  Side(kSide2, 1, 9);
  // Frame by frame: side 1 moves right twice and confirms on frame 3; side 2 moves left and confirms on frame 5.
  const struct {
    int8_t move1, move2;
    bool confirm1, confirm2;
  } frames[] = {{1, -1, false, false}, {1, 0, false, false}, {0, 0, true, false}, {0, -1, false, false},
                {0, 0, false, true}};
  for (const auto& f : frames) {
    move_[kSide1] = f.move1;
    move_[kSide2] = f.move2;
    confirm_[kSide1] = f.confirm1;
    confirm_[kSide2] = f.confirm2;
    Frame();
  }
  // 3 + 1 + 1 gives 5 for side 1; 9 - 1 - 1 gives 7 for side 2.
  EXPECT_EQ(U8(kSide1 + 0x39D), 5);
  EXPECT_EQ(U8(kSide2 + 0x39D), 7);
  EXPECT_EQ(U8(kSide1 + 0x3B5), 1);
  EXPECT_EQ(U8(kSide2 + 0x3B5), 1);
  EXPECT_EQ(U8(kSide1 + 0x3AC), 88);  // confirmed on frame 3, counted on frames 4 and 5
  EXPECT_EQ(U8(kSide2 + 0x3AC), 90);
  // One 16-bit counter per fighter starts at 0x3D0, so fighter 5's is at 0x3DA.
  EXPECT_EQ(W(0x3D0 + 2 * 5), 1);
  EXPECT_EQ(W(0x3D0 + 2 * 7), 1);
  // The first confirm fixes the ladder fighter and builds the ladder once.
  EXPECT_EQ(B(0x492), 1);
  // Side 1 confirmed first, so its fighter 5 stays the ladder fighter when side 2 confirms 7.
  EXPECT_EQ(B(0x493), 5);
  EXPECT_EQ(Count(addr::Ladder_BuildOpponentLists), 1u);
  std::vector<uint32_t> patches;
  for (const auto& call : CallsTo(addr::FighterArt_PatchSelect)) patches.push_back(call.r3());
  // A confirm asks for patch 2 on side 1 or 3 on side 2. The locks later ask for 4 and 5.
  EXPECT_EQ(patches, (std::vector<uint32_t>{2, 3}));
  // Side 1 locks on the 90th step after its confirm, side 2 two frames later.
  for (int frame = 0; frame < 88; ++frame) Frame();
  EXPECT_EQ(U8(kSide1 + 0x383), 1);
  EXPECT_EQ(U8(kSide2 + 0x383), 0);
  // This byte waits for both sides, so one lock must leave it at 0.
  EXPECT_EQ(U8(0x83C133AAu), 0);
  Frame();
  Frame();
  EXPECT_EQ(U8(kSide2 + 0x383), 1);
  EXPECT_EQ(U8(0x83C133AAu), 1);
  // Only the local list is emptied. The call log still holds the two confirm patches, so the full
  // list is expected again.
  patches.clear();
  for (const auto& call : CallsTo(addr::FighterArt_PatchSelect)) patches.push_back(call.r3());
  EXPECT_EQ(patches, (std::vector<uint32_t>{2, 3, 4, 5}));
  // Locked sides only refresh their previews.
  ClearCalls();
  Frame();
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::LobbyScreen_UpdatePlayerGauges, addr::Select_RefreshPreview,
                                              addr::LobbyScreen_UpdatePlayerGauges, addr::Select_RefreshPreview}));
  EXPECT_EQ(U32(kPhase), 2u);
}

TEST_F(SideStepTest, CountdownFramesRunTheCodeColourAndRequestSteps) {
  Side(kSide1, 0, 3);
  // A nonzero countdown means the side has confirmed, so neither the cursor nor the confirm
  // routine may appear in the call list.
  PutU8(kSide1 + 0x3AC, 5);
  arc().SetA(4, kSide1);
  Run(addr::Select_RunSideStep);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::LobbyScreen_UpdatePlayerGauges, addr::Select_ExtraFighterCode,
                                              addr::Select_CheckHeldButtons, addr::Select_RunFighterRoutine,
                                              addr::Select_RefreshPreview}));
  EXPECT_EQ(U8(kSide1 + 0x3AC), 4);
}

TEST_F(SideStepTest, LobbySelectionLocksWithoutThePortraitPatch) {
  Side(kSide1, 0, 3);
  PutU8(kLobbySetting, 1);
  // One step remains, so this run reaches zero and locks the side.
  PutU8(kSide1 + 0x3AC, 1);
  arc().SetA(4, kSide1);
  Run(addr::Select_RunSideStep);
  EXPECT_EQ(U8(kSide1 + 0x383), 1);
  EXPECT_EQ(Count(addr::FighterArt_PatchSelect), 0u);
}

TEST_F(SideStepTest, ConfirmBlocks) {
  const struct {
    const char* name;
    // A demonstration blocks the confirm without using up the count, so 3 stays 3, while a normal
    // step takes it to 2. Time up overrides both: it confirms, leaves the count alone and never
    // asks the confirm routine.
    uint8_t demo, block_count, time_up;
    bool confirms;
    uint8_t count_after;
    std::vector<uint8_t> blocked;
  } cases[] = {
      {"free", 0, 0, 0, true, 0, {0}},
      {"block count takes one", 0, 3, 0, false, 2, {1}},
      {"demonstration blocks", 1, 3, 0, false, 3, {1}},
      {"time up confirms without the test", 1, 3, 1, true, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    blocked_seen_.clear();
    Side(kSide1, 0, 4);
    // The row before may have confirmed, and a running countdown would skip the confirm step.
    PutU8(kSide1 + 0x3AC, 0);
    PutU8(kSide1 + 0x3B5, 0);
    confirm_[kSide1] = true;
    move_[kSide1] = 0;
    SetB(0x398, c.demo);
    SetB(0x5C6B, c.block_count);
    SetB(0x5C66, c.time_up);
    arc().SetA(4, kSide1);
    Run(addr::Select_RunSideStep);
    EXPECT_EQ(blocked_seen_, c.blocked);
    EXPECT_EQ(U8(kSide1 + 0x3AC), c.confirms ? 90 : 0);
    EXPECT_EQ(B(0x5C6B), c.count_after);
  }
}

TEST_F(SideStepTest, TheBlockCountIsSharedByBothSides) {
  Side(kSide1, 0, 1);
  Side(kSide2, 1, 2);
  confirm_[kSide1] = confirm_[kSide2] = true;
  // Each side's step takes one: two frames of two sides use up 4, and the third frame lets both
  // confirm.
  SetB(0x5C6B, 4);
  Frame();
  Frame();
  EXPECT_EQ(U8(kSide1 + 0x3AC), 0);
  EXPECT_EQ(U8(kSide2 + 0x3AC), 0);
  Frame();
  EXPECT_EQ(U8(kSide1 + 0x3AC), 90);
  EXPECT_EQ(U8(kSide2 + 0x3AC), 90);
}

TEST_F(SideStepTest, DemonstrationConfirmsAreRecordedApart) {
  Side(kSide1, 0, 0xFE);
  SetB(0x398, 1);
  SetB(0x5C66, 1);
  // Marks the first confirm as already taken, so the ladder choice plays no part here.
  SetB(0x492, 1);
  arc().SetA(4, kSide1);
  Run(addr::Select_RunSideStep);
  // The fighter byte 0xFE is stored as a sign-extended word, and the per-fighter counter stays
  // untouched.
  EXPECT_EQ(U16(0x83C133CCu), 0xFFFE);
  EXPECT_EQ(W(0x3D0 + 2 * 0xFE), 0);
}

TEST_F(SideStepTest, FirstConfirmOfTheMatchPicksTheLadderFighter) {
  const struct {
    // The limit works on a signed byte: 16 to 0x7F lie above 15 and become 0, while 0x80 and 0xFF
    // count as negative and stay as they are.
    uint8_t fighter, after, ladder;
  } cases[] = {{5, 5, 5}, {15, 15, 15}, {16, 0, 0}, {0x7F, 0, 0}, {0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fighter));
    ClearCalls();
    Side(kSide1, 0, c.fighter);
    PutU8(kSide1 + 0x3AC, 0);
    // Cleared for each row, or only the first row would count as the first confirm.
    SetB(0x492, 0);
    SetB(0x5C66, 1);
    // The counter belongs to the fighter as confirmed, before any replacement: fighter 16 counts
    // in slot 16 although the side then becomes 0. The slot index is unsigned, so 0xFF uses slot
    // 255.
    SetW(0x3D0 + 2 * c.fighter, 0xFFFF);
    arc().SetA(4, kSide1);
    Run(addr::Select_RunSideStep);
    EXPECT_EQ(U8(kSide1 + 0x39D), c.after);
    EXPECT_EQ(B(0x493), c.ladder);
    EXPECT_EQ(W(0x3D0 + 2 * c.fighter), 0);  // the counter wraps
    EXPECT_EQ(Count(addr::Ladder_BuildOpponentLists), 1u);
  }
}

TEST_F(SideStepTest, JoinedSideRecordsItsFighter) {
  const struct {
    // The side's index picks the bit tested in 0x5C67: index 1 finds bit 1 of 0b10 set, index 0
    // finds bit 0 clear. Index 0x21 lands on bit 1 too.
    uint8_t index, joined;
    bool recorded;
  } cases[] = {{1, 0b10, true}, {0, 0b10, false}, {1, 0, false}, {0x21, 0b10, true}};
  for (const auto& c : cases) {
    Side(kSide2, c.index, 6);
    PutU8(kSide2 + 0x3AC, 0);
    SetB(0x5C66, 1);
    SetB(0x5C67, c.joined);
    // 0xEE is a marker that shows when nothing was recorded.
    SetB(0x5C6A, 0xEE);
    arc().SetA(4, kSide2);
    Run(addr::Select_RunSideStep);
    EXPECT_EQ(B(0x5C6A), c.recorded ? 6 : 0xEE) << int(c.index) << " " << int(c.joined);
  }
}

TEST_F(SideStepTest, AnOpenCodeWindowKeepsThePortrait) {
  Side(kSide1, 0, 3);
  // A nonzero 0xA2 holds back the portrait patch only; the confirm still starts the countdown at
  // 90.
  PutU8(kSide1 + 0xA2, 2);
  SetB(0x5C66, 1);
  arc().SetA(4, kSide1);
  Run(addr::Select_RunSideStep);
  EXPECT_EQ(Count(addr::FighterArt_PatchSelect), 0u);
  EXPECT_EQ(U8(kSide1 + 0x3AC), 90);
}

TEST_F(SideStepTest, ChoiceStageAndStartDelay) {
  const struct {
    const char* name;
    uint16_t setting;
    // The choice stage needs a nonzero setting, no demonstration and 0x3C5 still clear. The lock
    // does not stop it.
    uint8_t demo, passed, locked, delay;
    bool choice, selects;
  } cases[] = {
      {"choice stage offered", 0x00FF, 0, 0, 0, 0, true, false},
      {"locked side still takes the choice", 0x00FF, 0, 0, 1, 0, true, false},
      {"demonstration skips the choice", 0x00FF, 1, 0, 0, 0, false, true},
      {"choice passed", 0x00FF, 0, 1, 0, 0, false, true},
      {"not offered", 0x0000, 0, 0, 0, 0, false, true},
      {"start delay", 0x0000, 0, 1, 0, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    SetW(0x45A, c.setting);
    SetB(0x398, c.demo);
    SetB(0x5C6C, c.delay);
    PutU8(kSide1 + 0x3C5, c.passed);
    PutU8(kSide1 + 0x383, c.locked);
    arc().SetA(4, kSide1);
    Run(addr::Select_RunSideStep);
    EXPECT_EQ(Count(addr::Select_RunChoiceStage), c.choice ? 1u : 0u);
    // The choice stage replaces the rest of the step, preview included, while a start delay holds
    // back only the selecting and still refreshes the preview.
    EXPECT_EQ(Count(addr::Select_RefreshPreview), c.choice ? 0u : 1u);
    EXPECT_EQ(Count(addr::SelectCursor_StepPlayer), c.selects ? 1u : 0u);
  }
}

TEST_F(SideStepTest, RuleByteAndPhaseOnEveryStep) {
  const struct {
    uint8_t mode, rule_set;
    bool cleared;
  } cases[] = {{0, 1, true}, {0, 0, false}, {1, 1, false}};
  for (const auto& c : cases) {
    PutU8(kGameMode, c.mode);
    PutU8(kRuleSet, c.rule_set);
    PutU8(0x83A2D05Au, 7);
    // The side is locked, which shows that the rule byte is handled even when no selection runs.
    PutU8(kSide1 + 0x383, 1);
    arc().SetA(4, kSide1);
    Run(addr::Select_RunSideStep);
    EXPECT_EQ(U8(0x83A2D05Au), c.cleared ? 0 : 7);
  }
}

TEST_F(SideStepTest, LockedSideRunsItsOptionStageInTheLobbyModes) {
  PutU8(kLobbySetting, 1);
  Side(kSide2, 1, 3);
  PutU8(kSide2 + 0x383, 1);
  PutU8(0x83C133C1u, 2);           // side 1's stage number
  PutU8(0x83C133D9u, 1);
  // The stage number 2 indexes this table directly, so the third entry must be the one called.
  PutWords(0x83A2D53Cu, {0, 0, kStageRoutine});
  arc().SetA(4, kSide2);
  Run(addr::Select_RunSideStep);
  ASSERT_EQ(Count(kStageRoutine), 1u);
  // The stage routine receives the side's index in r3.
  EXPECT_EQ(CallsTo(kStageRoutine)[0].r3(), 1u);
  EXPECT_EQ(U8(0x83C133D9u), 0);
  EXPECT_EQ(Targets().back(), addr::Select_RefreshPreview);
}

// Runs the real code-entry routine, which the base class stubs out, with a recorded stub as its
// state handler.
class CodeEntryTest : public SideStepTest {
 protected:
  void SetUp() override {
    SideStepTest::SetUp();
    // Must follow the base set-up, because the later install takes the place of the stub made
    // there.
    InstallTable(guest::routine_lists::arcade_select);  // the real watch, not the stub
    StubAll({kCodeState});
    // State numbers go up in twos, so the state 4 written below selects entry 2.
    PutWords(0x83A2D3E4u, {0, 0, kCodeState});
    PutU8(kSide1 + 0xA0, 4);
    arc().SetA(4, kSide1);
  }
};

TEST_F(CodeEntryTest, RunsTheStateRoutineUnlessSwitchedOff) {
  const struct {
    // Code entry stops when switched off, under rule set 1, or in mode 3 with a zero session; mode
    // 3 with a nonzero session runs it.
    uint8_t code_off, rule_set, mode;
    uint32_t session;
    bool runs;
  } cases[] = {{0, 0, 0, 0, true}, {1, 0, 0, 0, false}, {0, 1, 0, 0, false},
               {0, 0, 3, 0, false}, {0, 0, 3, 1, true}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kCodeOff, c.code_off);
    PutU8(kRuleSet, c.rule_set);
    PutU8(kGameMode, c.mode);
    PutU32(0x83C24DB0u, c.session);
    // All ones beforehand, so the expected 4 proves the upper bits of D0 are cleared before the
    // handler runs.
    arc().SetDL(0, 0xFFFFFFFFu);
    Run(addr::Select_RunCodeEntry);
    EXPECT_EQ(Count(kCodeState), c.runs ? 1u : 0u);
    if (c.runs) EXPECT_EQ(CallsTo(kCodeState)[0].d[0], 4u);
  }
}

TEST_F(SideStepTest, FinishingBothStagesSetsTheLatch) {
  PutU8(0x83C133A6u, 1);
  PutU8(0x83C133E4u, 1);
  PutU32(0x83C133C0u, 0);
  Run(addr::Select_FinishSideStage);  // r3 = 0 from the fixture
  EXPECT_EQ(U8(0x83C133A6u), 0);
  EXPECT_EQ(U8(0x83C133E4u), 0);
  EXPECT_EQ(U8(0x83C133A4u), 1);
  // Side 0 has finished but side 1 has not, so the latch must wait.
  EXPECT_EQ(Count(addr::NetMatch_SetLatch), 0u);
  ASSERT_EQ(Count(addr::Select_ClearSideCells), 1u);
  // r3 names the finishing side, and this second call completes the pair.
  ctx().r3.u64 = 1;
  Run(addr::Select_FinishSideStage);
  EXPECT_EQ(U8(0x83C133A5u), 1);
  EXPECT_EQ(Count(addr::NetMatch_SetLatch), 1u);
  EXPECT_EQ(CallsTo(addr::Select_ClearSideCells)[1].r3(), 1u);
}

TEST_F(SideStepTest, StoredStageResults) {
  const struct {
    // With store at 0 nothing is written. Otherwise stage 3 gives 1 and stage 2 gives 0, value 0
    // gives a 1 in the zero flag and value 5 gives 0, and the value itself goes to the lobby byte.
    uint8_t store, rule_set, stage, value;
    uint8_t stage_bit, value_zero, lobby;
  } cases[] = {
      {1, 0, 3, 0, 1, 1, 0}, {1, 1, 2, 5, 0, 0, 5}, {0, 0, 3, 5, 0xEE, 0xEE, 0xEE},
  };
  for (const auto& c : cases) {
    // The marker 0xEE separates a byte left alone from one written with 0 or 1.
    for (const uint32_t at : {0x83C133E1u, 0x83C133E5u, 0x83C133E9u, 0x83CD6289u}) PutU8(at, 0xEE);
    PutU8(0x83C133A6u, c.store);
    PutU8(kRuleSet, c.rule_set);
    PutU8(0x83C133C1u, c.stage);
    PutU8(0x83C133BDu, c.value);
    ctx().r3.u64 = 1;
    Run(addr::Select_StoreSideStageResult);
    // Written only under rule set 0, whereas the other three depend on the store flag alone.
    EXPECT_EQ(U8(0x83C133E1u), c.rule_set == 0 && c.store ? 1 : 0xEE);
    EXPECT_EQ(U8(0x83C133E5u), c.stage_bit);
    EXPECT_EQ(U8(0x83C133E9u), c.value_zero);
    EXPECT_EQ(U8(0x83CD6289u), c.lobby);
  }
}

}  // namespace
