/*
 * Plays Savage Dask's moves frame by frame on synthetic guest memory, with the shared game
 * routines stubbed and recorded. Inputs go through the command hook, which feeds the motion
 * detectors and may start a move; the state hook then advances that move through the phases kept
 * in the side's ExtraFighterMoveState. The tests switch between the two by hand and write the
 * animation flags that the stubbed step routine would otherwise leave untouched. Moves are found
 * through an animation table that SetUp fills, and global tables and assets are reset after each
 * test.
 */
#include "src/character/savage_dask_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_player_tables.h"
#include "src/character/vezov_selection.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/src/support/extra_fighter_moves_test.h"
#include "tests/support/guest_fixture.h"

namespace character_savage_dask_moves_test {

namespace {

namespace c = pugil::character;

using namespace extra_fighter_moves_test;
// Addresses of made-up animation frames, one per kick strength here. kSuper is indexed by
// sub-sequence 1 to 4, so its element 0 is a filler.
constexpr uint32_t kSlide[3] = {0x40200000u, 0x40200100u, 0x40200200u};
constexpr uint32_t kCommandKick = 0x40200300u;
constexpr uint32_t kSuper[5] = {0, 0x40200400u, 0x40200500u, 0x40200600u, 0x40200700u};
// Positions count 0x10000 to a pixel, and speeds are multiplied by 256 when added to them, so a
// speed of 256 moves one pixel a frame.
constexpr uint32_t kGround = 0x00500000u;

const c::SavageDaskImage& kImage = c::Base013SavageDask::kImage;
const c::ExtraFighterImage& kShared = c::kExtraFighterBase013;

int g_replaced_calls = 0;
void Replaced(vela::PPCContext&, uint8_t*) { ++g_replaced_calls; }

class SavageDaskMovesTest : public ExtraFighterMovesTest {
 protected:
  void SetUp() override {
    ExtraFighterMovesTest::SetUp();
    // Drops what an earlier test cached before the folder changes, so that the gameplay file
    // written below is the one used.
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder(folder_.path());
    pugil::testing::WriteFile(folder_.path() / "savage_dask_gameplay.bin", pugil::testing::GameplayFile());
    g_replaced_calls = 0;
    for (uint32_t p : {kPlayer0, kPlayer1}) {
      PutU8(p + 0x39D, 4);
      PutU32(p + 0x0C, kGround);
    }
    pugil::SetVezovSide(0, pugil::kVariantSavageDask);
    pugil::SetVezovSide(1, pugil::kVariantSavageDask);
    // Dask's directory (fighter 4): animations 0 and 2, four sub-sequences each.
    PutU32(kImage.animation->animation_table + 16, kDirectory);
    c::SavageDaskAnimTable& table = c::SavageDaskAnimTables()[0];
    table = {};
    table.directory = kDirectory;
    // A move looks up its first frame here by animation and sub-sequence: 0xE2 is the slide kick
    // by strength, 0xE0 the command kick and 0xE4 the four parts of the super.
    for (uint8_t s = 0; s < 3; ++s) table.entries[table.entry_count++] = {0xE2, s, 0, kSlide[s]};
    table.entries[table.entry_count++] = {0xE0, 0, 0, kCommandKick};
    for (uint8_t s = 1; s < 5; ++s) table.entries[table.entry_count++] = {0xE4, s, 0, kSuper[s]};
    c::SavageDaskAnimTables()[1] = {};
    for (uint32_t frame : {kSlide[0], kSlide[1], kSlide[2], kCommandKick, kSuper[1], kSuper[2], kSuper[3], kSuper[4]}) {
      // Guest memory is big-endian, so the 4 lands in the byte at +1, which is the frame's hold
      // byte.
      PutU16(frame, 4);
      PutU16(frame + 2, 0x0001);
    }
    for (uint32_t a : {kShared.step_animation, kShared.move_towards, kShared.reset_by_frame,
                       kShared.bump_event_counter, kShared.sound_push, kShared.start_super_move}) {
      Stub(a);
    }
  }
  void TearDown() override {
    c::SavageDaskAnimTables() = {};
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
    ExtraFighterMovesTest::TearDown();
  }
  // Runs the command hook and nothing else; a started move does not advance until StateFrame is
  // called.
  void Frame(uint16_t input, uint16_t buttons, uint32_t player = kPlayer0) {
    Controls(input, buttons, player);
    c::SavageDaskCommandHook(ctx(), base(), kImage, &Replaced);
  }
  void StateFrame() { c::SavageDaskStateHook(ctx(), base(), kImage, &Replaced); }
  pugil::testing::TempFolder folder_;
};

// The first pass has the side set but the flag off, the second has the flag on but the side
// cleared; either one must be enough to leave the game alone. The values written would otherwise
// have an effect: 6 is a routine that gets cancelled, and 2 with 8 is an attack decision that gets
// taken again.
TEST_F(SavageDaskMovesTest, WithTheFlagOffOrForDaskHimselfEveryHookOnlyRunsTheGameRoutine) {
  for (const bool flag_on : {false, true}) {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", flag_on ? "true" : "false");
    if (flag_on) pugil::ClearVezovSide(0);
    g_replaced_calls = 0;
    PutU8(kPlayer0 + 0x88, 6);
    PutU8(kPlayer0 + 0x148, 2);
    PutU8(kPlayer0 + 0x186, 8);
    const auto before = Snapshot();
    for (auto hook : {&c::SavageDaskCommandHook, &c::SavageDaskStateHook, c::SavageDaskSkipCheckHookA,
                      c::SavageDaskValueHookA, &c::SavageDaskValueHookC}) {
      hook(ctx(), base(), kImage, &Replaced);
    }
    EXPECT_EQ(g_replaced_calls, 5) << flag_on;
    EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(SavageDaskMovesTest, TheSlideKickTakesTheStrongestKickAndSlidesThenCoastsToItsEnd) {
  // This index belongs to the fighter and not to the side, as the super test sets the same one for
  // player 0. savage_dask_pending is indexed by side.
  c::VezovAudio().voices_ready[1] = true;
  for (uint8_t d : {2, 4}) Frame(d, 0, kPlayer1);
  ClearCalls();
  Frame(6, 0x500, kPlayer1);  // two kicks: the strongest counts
  c::ExtraFighterMoveState& record = c::MoveStateOf(1);
  ASSERT_EQ(record.mode, 4);
  EXPECT_EQ(record.phase, 1);
  EXPECT_EQ(U32(kPlayer1 + 0x1C), kSlide[2]);
  EXPECT_EQ(U8(kPlayer1 + 0x88), 14);
  EXPECT_EQ(record.speed, 2560);
  EXPECT_EQ(record.deceleration, 36);
  EXPECT_EQ(record.stop_threshold, 1856);
  EXPECT_EQ(record.ground_line, int32_t(kGround));
  EXPECT_EQ(c::VezovAudio().savage_dask_pending[1], 1);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{kShared.bump_event_counter, kShared.sound_push}));
  EXPECT_EQ(Calls()[1].r4(), 316u);

  // The slide: 2560 down by 36 a frame until it falls under 1856, with no animation step.
  PutU32(kPlayer1 + 0x08, 0x01000000u);
  ClearCalls();
  int frames = 0;
  // The speed is 1876 after 19 frames and 1840 after 20, the first value under 1856. The limit of
  // 100 turns a slide that never stops into a failed count instead of an endless loop.
  while (record.phase == 1 && frames < 100) {
    StateFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  EXPECT_TRUE(CallsTo(kShared.step_animation).empty());
  // The field vertical_speed is reused here for the horizontal leftover: 1840 at the stop, then
  // 1804 in the next frame, which is the amount added to x.
  EXPECT_EQ(record.vertical_speed, 2560 - 20 * 36) << "the residual speed of the stopping frame";
  // The residual slide coasts 36 slower each frame and the animation runs until its last frame.
  const uint32_t x = U32(kPlayer1 + 0x08);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(record.vertical_speed, 2560 - 21 * 36);
  EXPECT_EQ(U32(kPlayer1 + 0x08), x + uint32_t(2560 - 21 * 36) * 256u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kShared.move_towards, kShared.step_animation}));
  // The 0x8000 bit at +0x14 marks the sequence's last frame. The stub never sets it, so the test
  // does.
  PutU16(kPlayer1 + 0x14, 0x8000);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.reset_by_frame});
}

TEST_F(SavageDaskMovesTest, NothingStartsMoreThanFourPixelsAboveTheAnchorButTheDetectorsKeepTracking) {
  Frame(0, 0);  // the anchor is set at the ground
  // One unit above four pixels (0x40000) blocks the move, while exactly four pixels still allows
  // it below.
  PutU32(kPlayer0 + 0x0C, kGround + 0x40001u);
  for (uint8_t d : {2, 4}) Frame(d, 0);
  Frame(6, 0x100);
  EXPECT_EQ(c::MoveStateOf(0).mode, 0);
  EXPECT_EQ(c::MoveStateOf(0).slide_detector.progress[0], 0) << "the kick fired the detector, which cleared";
  PutU32(kPlayer0 + 0x0C, kGround + 0x40000u);
  for (uint8_t d : {2, 4}) Frame(d, 0);
  Frame(6, 0x100);
  EXPECT_EQ(c::MoveStateOf(0).mode, 4);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kSlide[0]);
  EXPECT_TRUE(CallsTo(kShared.sound_push).empty()) << "his voices are not ready";
}

TEST_F(SavageDaskMovesTest, TheCommandKickStartsOnlyFromStandingFramesAndEndsWithItsSequence) {
  PutU32(kPlayer0 + 0x1C, kOther);
  Frame(2, 0);
  Frame(2, 0x200);
  EXPECT_EQ(c::MoveStateOf(0).mode, 0);
  // An address inside the standing sequence but past its first frame must be accepted too, since
  // the kick can come at any point of it.
  PutU32(kPlayer0 + 0x1C, kStanding + 48);
  Frame(2, 0);
  Frame(2, 0x200);
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  ASSERT_EQ(record.mode, 5);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kCommandKick);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.step_animation});
  PutU16(kPlayer0 + 0x14, 0x8000);
  StateFrame();
  EXPECT_EQ(record.mode, 0);
}

// The phases run 5 (flash), 1 (dash), 6 (before take-off), 4 (flight), 7 (landing) and 3
// (recovery), after which mode returns to 0. The numbers do not follow the order of play.
TEST_F(SavageDaskMovesTest, TheSuperNeedsAFullMeterWaitsForTheFlashThenDashesRisesAndLands) {
  const std::vector<uint8_t> motion = {4, 6, 2, 4, 2};
  for (uint8_t d : motion) Frame(d, 0);
  Frame(0, 0x100);
  EXPECT_EQ(c::MoveStateOf(0).mode, 4) << "without the meter the same kick finishes the slide kick inside the motion";
  // Replaces the whole record, which ends the slide kick and also drops half-finished motions left
  // in the detectors.
  c::MoveStateOf(0) = {};
  PutU8(kPlayer0 + 3, 0);
  // 48 is the full meter that the super requires; without it the same inputs gave the slide kick
  // above.
  PutU8(kPlayer0 + 0x2B4, 48);
  c::VezovAudio().voices_ready[1] = true;
  for (uint8_t d : motion) Frame(d, 0);
  ClearCalls();
  Frame(0, 0x100);
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  ASSERT_EQ(record.mode, 6);
  EXPECT_EQ(record.phase, 5);
  EXPECT_EQ(record.speed, 1536);
  EXPECT_EQ(U8(kPlayer0 + 0x62), 8);
  EXPECT_EQ(U8(kPlayer0 + 0x70), 10);
  EXPECT_EQ(U8(kPlayer0 + 0x1FA), 1);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kSuper[1]);
  EXPECT_EQ(c::VezovAudio().savage_dask_pending[0], 2);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kShared.bump_event_counter, kShared.start_super_move,
                                              kShared.sound_push}));

  // The flash: nothing happens, and no frame counts.
  PutU8(kPlayer0 + 0x2AD, 1);
  ClearCalls();
  StateFrame();
  StateFrame();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(record.frame_count, 0);
  PutU8(kPlayer0 + 0x2AD, 0);
  StateFrame();
  EXPECT_EQ(record.phase, 1);
  EXPECT_EQ(U8(kPlayer0 + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer0 + 0x2B5), 1);
  // The dash: 1536 losing 40 a frame.
  PutU32(kPlayer0 + 0x08, 0x01000000u);
  StateFrame();
  // The position moves by the speed before the loss is taken off: 1536 * 256 is six pixels, and
  // 1496 applies from the next frame.
  EXPECT_EQ(U32(kPlayer0 + 0x08), 0x01000000u + 1536u * 256u);
  EXPECT_EQ(record.speed, 1496);
  // Its last frame is held for its hold byte's frames, then the rise begins.
  PutU16(kPlayer0 + 0x14, 0x8000);
  // With a hold of 3 the phase stays for two frames and changes on the third.
  PutU8(kSuper[1] + 1, 3);
  for (int i = 0; i < 2; ++i) StateFrame();
  EXPECT_EQ(record.phase, 1);
  StateFrame();
  EXPECT_EQ(record.phase, 6);
  EXPECT_EQ(record.speed, 3072);
  EXPECT_EQ(record.vertical_speed, 2560);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kSuper[2]);
  // The rise waits for the control byte to be 0, then flies until he is back on his ground line.
  PutU8(kPlayer0 + 0x15, 1);
  StateFrame();
  EXPECT_EQ(record.phase, 6);
  PutU8(kPlayer0 + 0x15, 0);
  StateFrame();
  EXPECT_EQ(record.phase, 4);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 1);
  // The take-off frame also moves first and slows afterwards: 3072 loses 120 and 2560 loses 96.
  EXPECT_EQ(U32(kPlayer0 + 0x0C), kGround + 2560u * 256u);
  EXPECT_EQ(record.speed, 2952);
  EXPECT_EQ(record.vertical_speed, 2464);
  while (record.phase == 4 && record.frame_count < 200) StateFrame();
  // At a steady loss of 96 a frame the climb is undone in the 55th frame, far below the limit of
  // 200. That step would end 1760 * 256 under the start, so the exact match with kGround means he
  // is placed on the line.
  EXPECT_EQ(record.phase, 7);
  EXPECT_EQ(U32(kPlayer0 + 0x0C), kGround);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 0);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kSuper[3]);
  PutU16(kPlayer0 + 0x14, 0x8000);
  StateFrame();
  EXPECT_EQ(record.phase, 3);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kSuper[4]);
  PutU16(kPlayer0 + 0x14, 0x8000);
  // The byte was already cleared when the flash ended, so it is set again here to show that the
  // end of the move clears it as well.
  PutU8(kPlayer0 + 0x1FA, 1);
  StateFrame();
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(U8(kPlayer0 + 0x1FA), 0);
}

// The record is filled in directly, without playing the motion. Both values behave like a single
// frame, so a hold of 0 must not count down past zero.
TEST_F(SavageDaskMovesTest, ASuperWhoseLastDashFrameHoldsZeroOrOneFramesRisesAtOnce) {
  for (uint8_t hold : {0, 1}) {
    c::ExtraFighterMoveState& record = c::MoveStateOf(0);
    record = {};
    record.mode = 6;
    record.phase = 1;
    PutU32(kPlayer0 + 0x1C, kSuper[1]);
    PutU16(kPlayer0 + 0x14, 0x8000);
    PutU8(kSuper[1] + 1, hold);
    StateFrame();
    EXPECT_EQ(record.phase, 6) << int(hold);
  }
}

TEST_F(SavageDaskMovesTest, DasksOwnSpecialMovesAreCancelledAndTheOthersRun) {
  for (uint8_t routine = 0; routine < 16; ++routine) {
    PutU8(kPlayer0 + 0x88, routine);
    g_replaced_calls = 0;
    ClearCalls();
    StateFrame();
    // Routines 6 and 8 to 12 are replaced by one reset. Others must pass, among them 14, which the
    // slide kick itself writes to this byte.
    const bool cancelled = routine == 6 || (routine >= 8 && routine <= 12);
    EXPECT_EQ(g_replaced_calls, cancelled ? 0 : 1) << int(routine);
    EXPECT_EQ(CallsTo(kShared.reset_by_frame).size(), cancelled ? 1u : 0u) << int(routine);
  }
  // Three of his checks never run for him.
  g_replaced_calls = 0;
  for (auto hook : {c::SavageDaskSkipCheckHookA, c::SavageDaskSkipCheckHookB, c::SavageDaskSkipCheckHookC}) {
    hook(ctx(), base(), kImage, &Replaced);
  }
  EXPECT_EQ(g_replaced_calls, 0);
}

// Direction is judged against the facing: 300 with facing 1 and -300 with facing 0 are both
// forward and give 896 and 2816, while the opposite signs are backward and give 920 and 2880. The
// x values take the sign of the jump.
TEST_F(SavageDaskMovesTest, HisJumpsHaveTheirOwnArcs) {
  struct Case {
    uint8_t facing;
    int16_t game_velocity;
    int16_t x, ax, y;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0, 2848},     {0, 0, 0, 0, 2848},     {1, 300, 896, 5, 2816},
      {0, -300, -896, -5, 2816}, {1, -300, -920, -5, 2880}, {0, 300, 920, 5, 2880},
  };
  for (const Case& test : cases) {
    PutU8(kPlayer0 + 0x12, test.facing);
    for (auto hook : {c::SavageDaskValueHookA, c::SavageDaskValueHookB}) {
      // Written again for each hook, because the hook before it has overwritten the velocity.
      PutU16(kPlayer0 + 0x3C, uint16_t(test.game_velocity));
      hook(ctx(), base(), kImage, [](vela::PPCContext&, uint8_t*) {});
      EXPECT_EQ(int16_t(U16(kPlayer0 + 0x3C)), test.x) << test.game_velocity;
      EXPECT_EQ(int16_t(U16(kPlayer0 + 0x40)), test.ax);
      EXPECT_EQ(int16_t(U16(kPlayer0 + 0x3E)), test.y);
      EXPECT_EQ(U16(kPlayer0 + 0x42), 144);
    }
  }
}

int g_decisions = 0;
int g_decide_limit = 0;
// Stands in for the game's decision: the first g_decide_limit calls give an unwanted kind 2, with
// results 8 and 10 in turn so that both are covered, and later calls give kind 1 with result 3.
void Decide(vela::PPCContext&, uint8_t* base) {
  ++g_decisions;
  const bool unwanted = g_decisions <= g_decide_limit;
  vela::Store8(base, kPlayer0 + 0x148, unwanted ? 2 : 1);
  vela::Store8(base, kPlayer0 + 0x186, unwanted ? (g_decisions % 2 ? 8 : 10) : 3);
}

TEST_F(SavageDaskMovesTest, TheAttackDecisionIsTakenAgainAtMostFourTimes) {
  struct Case {
    int unwanted;  // how many decisions come out as an unwanted kind
    int decisions;
    uint8_t kind, result;
  };
  // Two unwanted decisions lead to a third that is kept. Four use up the retries, and kind and
  // result end at 0 even though the fifth decision wrote 1 and 3.
  for (const Case test : {Case{0, 1, 1, 3}, Case{2, 3, 1, 3}, Case{5, 5, 0, 0}, Case{4, 5, 0, 0}}) {
    g_decisions = 0;
    g_decide_limit = test.unwanted;
    PutU8(kPlayer0 + 0x206, 7);
    PutU8(kPlayer0 + 0x207, 9);
    c::SavageDaskValueHookC(ctx(), base(), kImage, &Decide);
    EXPECT_EQ(g_decisions, test.decisions) << test.unwanted;
    EXPECT_EQ(U8(kPlayer0 + 0x148), test.kind) << test.unwanted;
    EXPECT_EQ(U8(kPlayer0 + 0x186), test.result) << test.unwanted;
    if (test.unwanted > 0) {
      // When a decision is repeated, the byte at +0x205 ends with the 7 stored at +0x206, and the
      // one at +0x207 is cleared.
      EXPECT_EQ(U8(kPlayer0 + 0x205), 7);
      EXPECT_EQ(U8(kPlayer0 + 0x207), 0);
    }
  }
}

// The last-frame flag is never set here, so the frame count alone can end the move: it still runs
// after 239 frames and stops on the 240th.
TEST_F(SavageDaskMovesTest, AMoveOf240FramesEndsWhateverItsPhase) {
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  record.mode = 5;
  PutU8(kPlayer0 + 3, 12);
  for (int i = 0; i < 239; ++i) StateFrame();
  EXPECT_EQ(record.mode, 5);
  StateFrame();
  EXPECT_EQ(record.mode, 0);
}

}  // namespace

}  // namespace character_savage_dask_moves_test
