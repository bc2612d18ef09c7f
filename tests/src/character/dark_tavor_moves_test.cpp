/*
 * Drives Dark Tavor's command detectors and his five move hooks on guest memory, frame by frame,
 * and checks what they leave there. The two detectors work on a move record alone and get their
 * inputs from lists. The hook tests use the fixture: Frame() runs hook B, which detects a command
 * and fills the side's record, and StateFrame() runs hook C, which takes that record through its
 * phases. The record's mode tells which move runs: 1 the teleport, 2 the doom rush, 3 the hop
 * kick, 0 none. Game routines are stubs, so a test itself writes the bytes they would have
 * changed.
 */
#include "src/character/dark_tavor_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_player_tables.h"
#include "src/character/vezov_selection.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/support/extra_fighter_moves_test.h"
#include "tests/support/guest_fixture.h"

namespace character_dark_tavor_moves_test {

namespace {

namespace c = pugil::character;

using namespace extra_fighter_moves_test;
// The sequences lie 0x400 bytes apart, room for 42 frames of 24 bytes, so an offset used below
// can't reach into the next sequence.
constexpr uint32_t kDash = 0x40200000u;
constexpr uint32_t kHopKick = 0x40200400u;
constexpr uint32_t kDoomRush = 0x40200800u;
constexpr uint32_t kMotionRecord = 0x40300000u;
constexpr uint32_t kEntryTable = 0x40310000u;

const c::DarkTavorImage& kImage = c::Base013DarkTavor::kImage;
const c::ExtraFighterImage& kShared = c::kExtraFighterBase013;

// What the replaced routine saw.
std::vector<uint16_t> g_seen_input;
std::vector<uint8_t> g_seen_fighter;
// The hooks take the replaced routine as a plain function, which can't carry state of its own, so
// what it saw is kept in globals that SetUp() clears.
int g_replaced_calls = 0;

void Replaced(vela::PPCContext&, uint8_t* base) {
  ++g_replaced_calls;
  g_seen_input.push_back(vela::Load16(base, kPlayer0 + 0x3A4));
  g_seen_fighter.push_back(vela::Load8(base, kPlayer0 + 0x39D));
}

// Puts Dark Tavor on both sides with a small animation table, and offers one call for each of the
// two hooks that run every frame.
class DarkTavorMovesTest : public ExtraFighterMovesTest {
 protected:
  void SetUp() override {
    ExtraFighterMovesTest::SetUp();
    g_seen_input.clear();
    g_seen_fighter.clear();
    g_replaced_calls = 0;
    for (uint32_t p : {kPlayer0, kPlayer1}) {
      PutU32(p + 0x30, kMotionRecord);
      PutU32(p + 0x34, kEntryTable);
    }
    PutU16(kMotionRecord, 0);  // no speed word: the game's motion record stays
    pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
    pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
    // Tavor's animation directory: animations 0 and 2, four sub-sequences each.
    PutU32(kImage.animation->animation_table, kDirectory);
    c::DarkTavorAnimTable& table = c::DarkTavorAnimTables()[0];
    table = {};
    // The same address as the one just written to guest memory, so that the prepared table belongs
    // to the directory the game points to.
    table.directory = kDirectory;
    table.first_sequence = kDash;
    table.entry_count = 2;
    // The first entry leads to the hop kick's frames and the second to the doom rush's; the dash
    // is reached through first_sequence.
    table.entries[0] = {0x40, 8, 0, kHopKick};
    table.entries[1] = {0x5E, 0, 0, kDoomRush};
    c::DarkTavorAnimTables()[1] = {};
    // These are the frames the moves jump to. At 24 bytes a frame, 168 is the eighth frame of the
    // hop kick, where he lands, and 96 the fifth of the doom rush.
    for (uint32_t frame : {kDash, kHopKick, kHopKick + 168, kDoomRush + 96}) {
      PutU16(frame, 5);
      PutU16(frame + 2, 0x0001);
    }
    // Stubbed routines are recorded in call order for Targets() and Calls(). They don't advance
    // the animation, so the tests write the control byte at 0x15 themselves.
    for (uint32_t a : {kShared.step_animation, kShared.move_towards, kShared.reset_by_frame,
                       kShared.bump_event_counter, kShared.sound_push, kImage.boss_state}) {
      Stub(a);
    }
  }
  void TearDown() override {
    // The tables are shared by the whole process and would otherwise still hold this test's
    // addresses in the next one.
    c::DarkTavorAnimTables() = {};
    ExtraFighterMovesTest::TearDown();
  }
  void Frame(uint16_t input, uint16_t buttons, uint32_t player = kPlayer0) {
    // The input word of the last frame must be saved before the new controls are set, as presses
    // and releases are found by comparing the two.
    PutU16(player + 0x3A6, U16(player + 0x3A4));
    Controls(input, buttons, player);
    c::DarkTavorMoveHookB(ctx(), base(), kImage, &Replaced);
  }
  void StateFrame() { c::DarkTavorMoveHookC(ctx(), base(), kImage, &Replaced); }
};

int32_t RunDetector(c::ExtraFighterMoveState& record, const std::vector<std::pair<uint8_t, uint16_t>>& frames) {
  uint16_t last = 0;
  int32_t result = -1;
  for (const auto& [direction, buttons] : frames) {
    // Only the result of the last frame is returned, so the frame that should fire has to end the
    // list.
    result = c::DetectTeleportCommand(record, direction, buttons, last);
    last = buttons;
  }
  return result;
}

TEST(DarkTavorTeleportDetector, AMotionFinishedWithinItsWindowByThreeButtonsTogetherGivesTheKind) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint16_t>> frames;
    int32_t kind;
  };
  // Both a press and a release of three buttons fire, as long as the motion is complete: in the
  // released cases the buttons go down before the motion and do nothing yet. In the last case 14
  // empty frames follow the second step, so the third comes on the 15th frame and is too late.
  const std::vector<Case> cases = {
      {"forward, three punches pressed", {{2, 0}, {4, 0}, {6, 0}, {0, 0x70}}, 0},
      {"forward, three kicks pressed", {{4, 0}, {6, 0}, {4, 0x700}}, 1},
      {"backward, three punches pressed", {{1, 0}, {4, 0}, {5, 0x70}}, 2},
      {"backward, three kicks released", {{5, 0x700}, {4, 0x700}, {5, 0x700}, {0, 0}}, 3},
      {"three punches released", {{0, 0x70}, {2, 0x70}, {6, 0x70}, {2, 0}}, 0},
      {"two punches only", {{2, 0}, {4, 0}, {6, 0}, {0, 0x30}}, -1},
      {"no buttons", {{2, 0}, {4, 0}, {6, 0}}, -1},
      {"a step too late", {{2, 0}, {4, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                           {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {6, 0x70}}, -1},
  };
  for (const Case& test : cases) {
    c::ExtraFighterMoveState record;
    EXPECT_EQ(RunDetector(record, test.frames), test.kind) << test.what;
  }
}

TEST(DarkTavorTeleportDetector, AFinishedMotionIsForgottenFifteenFramesLaterAndAFiringClearsTheDetector) {
  c::ExtraFighterMoveState record;
  std::vector<std::pair<uint8_t, uint16_t>> frames = {{2, 0}, {4, 0}, {6, 0}};
  for (int i = 0; i < 14; ++i) frames.push_back({0, 0});
  frames.push_back({0, 0x70});  // the 15th frame after the motion's last step: its window has run out
  EXPECT_EQ(RunDetector(record, frames), -1);
  c::ExtraFighterMoveState ready;
  // The same motion with one empty frame before the buttons still fires.
  EXPECT_EQ(RunDetector(ready, {{2, 0}, {4, 0}, {6, 0}, {0, 0}, {0, 0x70}}), 0);
  // Each of the ten slots must be empty after a firing, or a leftover motion could fire again with
  // the next buttons.
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(ready.teleport_steps[slot], 0);
    EXPECT_EQ(ready.teleport_timers[slot], 0);
  }
}

TEST(DarkTavorDoomRushSequence, FiveInputsWithinTheirWindowsCompleteIt) {
  struct Case {
    const char* what;
    std::vector<uint16_t> inputs;  // the input word on consecutive frames
    bool complete;
  };
  // The order is 0x10, 0x10, 0x02, 0x100, 0x40. One frame can complete two steps: 0x102 holds both
  // 0x02 and 0x100, so the second case needs one press fewer.
  const std::vector<Case> cases = {
      {"separate frames", {0x10, 0, 0x10, 0, 0x02, 0, 0x100, 0, 0x40}, true},
      {"forward and kick together", {0x10, 0, 0x10, 0, 0x102, 0, 0x40}, true},
      {"wrong order", {0x10, 0, 0x10, 0, 0x100, 0, 0x02, 0, 0x40}, false},
      {"held bits do not count again", {0x10, 0x10, 0x10, 0, 0x02}, false},
  };
  for (const Case& test : cases) {
    c::ExtraFighterMoveState record;
    uint16_t last = 0;
    bool done = false;
    for (uint16_t input : test.inputs) {
      done = c::AdvanceDoomRushSequence(record, input, last);
      last = input;
    }
    EXPECT_EQ(done, test.complete) << test.what;
  }
}

TEST(DarkTavorDoomRushSequence, AStepThatWaitsTwentyEightFramesStartsOverWithoutLookingAtThatFrame) {
  c::ExtraFighterMoveState record;
  c::AdvanceDoomRushSequence(record, 0x10, 0);
  for (int i = 0; i < 27; ++i) c::AdvanceDoomRushSequence(record, 0, 0);
  EXPECT_EQ(record.doom_rush_step, 1);
  // This 0x10 would be the right input for the second step. That the step falls to 0, and not to 1
  // either, shows that the closing frame's input is dropped and doesn't begin a new sequence.
  EXPECT_FALSE(c::AdvanceDoomRushSequence(record, 0x10, 0));  // the 28th frame: the window closes
  EXPECT_EQ(record.doom_rush_step, 0);
  EXPECT_EQ(record.doom_rush_timer, 0);
}

TEST_F(DarkTavorMovesTest, WithTheFlagOffEveryHookOnlyRunsTheGameRoutine) {
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  // With the flag on, hook A would show this word as 0x0002 and hook D would replace the 8, so an
  // unchanged memory and five sightings of 0x0001 show that neither took effect.
  PutU16(kPlayer0 + 0x3A4, 0x0001);
  PutU8(kPlayer0 + 0x180, 8);
  const auto before = Snapshot();
  for (auto hook : {&c::DarkTavorMoveHookA, &c::DarkTavorMoveHookB, &c::DarkTavorMoveHookC, &c::DarkTavorMoveHookD,
                    &c::DarkTavorMoveHookE}) {
    hook(ctx(), base(), kImage, &Replaced);
  }
  EXPECT_EQ(g_replaced_calls, 5);
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(g_seen_input, std::vector<uint16_t>(5, 0x0001));
}

TEST_F(DarkTavorMovesTest, TheMirroredCheckSeesLeftAndRightSwappedAndTheWordComesBack) {
  // Bits 0x0001 and 0x0002 trade places and the others stay: 0x0016 is 0x10 + 4 + 2 and is seen as
  // 0x10 + 4 + 1, or 0x0015. With both set or both clear the word looks the same.
  for (const auto& [word, seen] : std::vector<std::pair<uint16_t, uint16_t>>{
           {0x0001, 0x0002}, {0x0002, 0x0001}, {0x0016, 0x0015}, {0x0704, 0x0704}, {0x0003, 0x0003}}) {
    g_seen_input.clear();
    PutU16(kPlayer0 + 0x3A4, word);
    c::DarkTavorMoveHookA(ctx(), base(), kImage, &Replaced);
    ASSERT_EQ(g_seen_input.size(), 1u);
    EXPECT_EQ(g_seen_input[0], seen) << word;
    // The swap lasts only while the replaced routine runs, so later readers of the word get the
    // player's real input.
    EXPECT_EQ(U16(kPlayer0 + 0x3A4), word);
  }
  // Tavor himself sees his own input.
  pugil::ClearVezovSide(0);
  g_seen_input.clear();
  PutU16(kPlayer0 + 0x3A4, 0x0001);
  c::DarkTavorMoveHookA(ctx(), base(), kImage, &Replaced);
  EXPECT_EQ(g_seen_input, std::vector<uint16_t>{0x0001});
}

TEST_F(DarkTavorMovesTest, TheTeleportDashStartsFromTheCheckListAndRunsItsFourPhases) {
  // Three motion frames, then three punches on a frame of their own, give kind 0. ClearCalls()
  // comes before the last one so that Targets() holds only what the start itself calls.
  for (uint8_t d : {2, 4, 6}) Frame(d, 0);
  ClearCalls();
  Frame(0, 0x70);
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  EXPECT_EQ(record.mode, 1);
  EXPECT_EQ(record.move_kind, 0);
  EXPECT_EQ(U8(kPlayer0 + 3), 12);
  EXPECT_EQ(U8(kPlayer0 + 0x88), 14);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kDash);
  EXPECT_EQ(U16(kWorkRam + 0x594), 1);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.bump_event_counter});
  EXPECT_EQ(g_replaced_calls, 4);  // the check list always runs
  EXPECT_NE(U32(kPlayer0 + 0x34), kEntryTable) << "the patched entry table";

  // Phase 0: the display word follows the frame's control byte until its top bit starts the slide.
  ClearCalls();
  PutU8(kPlayer0 + 0x15, 20);
  StateFrame();
  EXPECT_EQ(U16(kPlayer0 + 0x52), uint16_t(-4));
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.step_animation});
  PutU8(kPlayer0 + 0x15, 0x80);
  PutU8(kPlayer0 + 0x12, 0);  // facing -x: the row is mirrored
  StateFrame();
  // The signs are fixed when the slide starts: facing -x makes both speed and deceleration
  // negative, while the threshold stays positive and is compared with the size of the speed.
  EXPECT_EQ(record.phase, 1);
  EXPECT_EQ(record.speed, -2208);
  EXPECT_EQ(record.deceleration, -36);
  EXPECT_EQ(record.stop_threshold, 576);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 1);

  // Phase 1: the slide until it falls under the threshold, facing the opponent.
  PutU8(kPlayer0 + 0x1BE, 1);
  PutU32(kPlayer0 + 0x08, 0x01000000u);
  ClearCalls();
  StateFrame();
  // The deceleration is applied before the move: -2208 + 36 = -2172, and the position changes by
  // that speed times 256.
  EXPECT_EQ(record.speed, -2172);
  EXPECT_EQ(U32(kPlayer0 + 0x08), 0x01000000u - 2172u * 256u);
  EXPECT_EQ(U8(kPlayer0 + 0x12), 1);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.move_towards});
  int frames = 1;
  // After 45 frames the speed is 2208 - 45 * 36 = 588, still above 576; the 46th brings it to 552.
  // The limit of 100 only keeps a failing slide from looping forever.
  while (record.phase == 1 && frames < 100) {
    StateFrame();
    ++frames;
  }
  EXPECT_EQ(record.phase, 2);
  EXPECT_EQ(frames, 46);  // (2208 - 576) / 36 frames, then the one under the threshold
  // Phase 2: five arrival frames, then the recovery animation.
  for (int i = 0; i < 4; ++i) StateFrame();
  EXPECT_EQ(record.phase, 2);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 1);
  StateFrame();
  EXPECT_EQ(record.phase, 3);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 0);
  // Phase 3: the sequence's last frame ends the move.
  PutU16(kPlayer0 + 0x14, 0x8000);
  PutU16(kPlayer0 + 0x3C, 7);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(U16(kPlayer0 + 0x3C), 0);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.reset_by_frame});
}

TEST_F(DarkTavorMovesTest, TheDoomRushNeedsAFullMeterAndPlaysItsVoiceWhenReady) {
  const std::vector<uint16_t> sequence = {0x10, 0, 0x10, 0, 0x02, 0, 0x100, 0};
  // Index 0 is not the side: player 1 starts the move below and needs this same entry, while his
  // pending voice is kept under his own index 1.
  c::VezovAudio().voices_ready[0] = true;
  // Without the meter the completed sequence starts nothing.
  for (uint16_t input : sequence) Frame(input, 0);
  Frame(0x40, 0);
  EXPECT_EQ(c::MoveStateOf(0).mode, 0);
  // With it: state 12, routine 10, no frame set, the voice pending and the move sound of side 1 pushed.
  PutU8(kPlayer1 + 0x2B4, 48);
  for (uint16_t input : sequence) Frame(input, 0, kPlayer1);
  ClearCalls();
  Frame(0x40, 0, kPlayer1);
  EXPECT_EQ(c::MoveStateOf(1).mode, 2);
  EXPECT_EQ(U8(kPlayer1 + 3), 12);
  EXPECT_EQ(U8(kPlayer1 + 0x88), 10);
  // The animation is still the standing one, because the start leaves choosing a frame to the boss
  // routine.
  EXPECT_EQ(U32(kPlayer1 + 0x1C), kStanding);
  EXPECT_EQ(c::VezovAudio().dark_tavor_pending[1], 1);
  ASSERT_EQ(Targets(), (std::vector<uint32_t>{kShared.bump_event_counter, kShared.sound_push}));
  EXPECT_EQ(Calls()[1].r4(), 311u);
}

TEST_F(DarkTavorMovesTest, TheDoomRushStartsSilentlyWithoutVoicesOrWhileReSimulating) {
  PutU8(kPlayer0 + 0x2B4, 48);
  const std::vector<uint16_t> sequence = {0x10, 0, 0x10, 0, 0x02, 0, 0x100, 0, 0x40};
  for (uint16_t input : sequence) Frame(input, 0);
  EXPECT_EQ(c::MoveStateOf(0).mode, 2);
  EXPECT_TRUE(CallsTo(kShared.sound_push).empty());
  // The record and the state byte must both be cleared, as no command is detected while the player
  // is still in state 12.
  c::MoveStateOf(0) = {};
  PutU8(kPlayer0 + 3, 0);
  c::VezovAudio().voices_ready[0] = true;
  // The flag belongs to the thread, so it is taken back right after the frames. The move has to
  // start as usual meanwhile; only the sound and the pending voice are left out.
  pugil::netplay::CurrentThreadFlags().resimulating = true;
  for (uint16_t input : sequence) Frame(input, 0);
  pugil::netplay::CurrentThreadFlags().resimulating = false;
  EXPECT_EQ(c::MoveStateOf(0).mode, 2);
  EXPECT_TRUE(CallsTo(kShared.sound_push).empty());
  EXPECT_EQ(c::VezovAudio().dark_tavor_pending[0], 0);
}

TEST_F(DarkTavorMovesTest, TheDoomRushRunsTheBossRoutineAndSetsItsDashAndLastFrame) {
  // Mode and state are set directly, which skips the inputs and the meter and tests hook C alone.
  c::MoveStateOf(0).mode = 2;
  PutU8(kPlayer0 + 3, 12);
  struct Case {
    uint8_t before, after;
  };
  // The stub moves the byte at offset 4 from `before` to `after`, as the boss routine would. The
  // hook acts on that change, so each call plays one frame with a chosen step.
  auto run = [&](Case test) {
    PutU8(kPlayer0 + 4, test.before);
    ClearCalls();
    Stub(kImage.boss_state, [test](vela::PPCContext&, uint8_t* m) { vela::Store8(m, kPlayer0 + 4, test.after); });
    StateFrame();
  };
  // Going from 2 to 4 sets the dash speed and deceleration. Staying in 4, as in the next run, sets
  // nothing new and steps the animation instead.
  run({2, 4});
  EXPECT_EQ(int16_t(U16(kPlayer0 + 0x3C)), 2208);
  EXPECT_EQ(int16_t(U16(kPlayer0 + 0x40)), 36);
  EXPECT_EQ(U8(kPlayer0 + 0x1A), 21);
  EXPECT_EQ(U8(kPlayer0 + 0x1B), 127);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kImage.boss_state});
  run({4, 4});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kImage.boss_state, kShared.step_animation}));
  // The speed is read as signed and the limit is exact: at -1025 the byte at 0x1B stays 127, and
  // at -1024 it becomes 1.
  PutU16(kPlayer0 + 0x3C, uint16_t(-1025));
  run({6, 6});
  EXPECT_EQ(U8(kPlayer0 + 0x1B), 127);
  PutU16(kPlayer0 + 0x3C, uint16_t(-1024));
  run({6, 6});
  EXPECT_EQ(U8(kPlayer0 + 0x1B), 1);
  run({6, 8});
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kDoomRush + 96);
  // The hold counter holds the whole routine.
  PutU8(kPlayer0 + 0x47, 2);
  run({2, 4});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U8(kPlayer0 + 0x47), 1);
}

TEST_F(DarkTavorMovesTest, DuringTheDoomRushTheReachBoxesAreTheHiddenBosss) {
  // The replaced routine sees fighter 0 without the move and 16 during it. The number is put back
  // afterwards, so the rest of the game still finds 0.
  PutU8(kPlayer0 + 0x39D, 0);
  c::DarkTavorMoveHookE(ctx(), base(), kImage, &Replaced);
  c::MoveStateOf(0).mode = 2;
  c::DarkTavorMoveHookE(ctx(), base(), kImage, &Replaced);
  EXPECT_EQ(g_seen_fighter, (std::vector<uint8_t>{0, 16}));
  EXPECT_EQ(U8(kPlayer0 + 0x39D), 0);
}

TEST_F(DarkTavorMovesTest, TheHopKickStartsOnlyFromStandingFramesAndLandsOnItsGroundLine) {
  // From a frame that belongs to neither standing nor walking, the same input must start nothing.
  PutU32(kPlayer0 + 0x1C, kOther);
  Frame(2, 0);
  Frame(2, 0x200);
  EXPECT_EQ(c::MoveStateOf(0).mode, 0);
  // The eighth standing frame, at 7 * 24, is the last one that counts; the ninth is refused below.
  // The walking address is the second frame in the fourth block of 0x80 bytes.
  for (uint32_t frame : {kStanding + 7 * 24, kWalking + 3 * 0x80 + 24}) {
    PutU32(kPlayer0 + 0x1C, frame);
    Frame(2, 0);
    Frame(2, 0x200);
    EXPECT_EQ(c::MoveStateOf(0).mode, 3) << std::hex << frame;
    // Mode and state go back to neutral, or the second address would be tried in the middle of a
    // move.
    c::MoveStateOf(0).mode = 0;
    PutU8(kPlayer0 + 3, 0);
  }
  PutU32(kPlayer0 + 0x1C, kStanding + 8 * 24);  // the ninth frame
  Frame(2, 0);
  Frame(2, 0x200);
  EXPECT_EQ(c::MoveStateOf(0).mode, 0);

  PutU32(kPlayer0 + 0x1C, kStanding);
  // His height at the start is kept as the ground line, and the landing returns him to it.
  PutU32(kPlayer0 + 0x0C, 0x00500000u);
  Frame(2, 0);
  Frame(2, 0x200);
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  ASSERT_EQ(record.mode, 3);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kHopKick);
  EXPECT_EQ(record.ground_line, 0x00500000);
  // Take-off waits for the frame's control byte.
  PutU8(kPlayer0 + 0x15, 0);
  StateFrame();
  EXPECT_EQ(record.phase, 0);
  PutU8(kPlayer0 + 0x15, 1);
  StateFrame();
  EXPECT_EQ(record.phase, 1);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 1);
  // In the air: both speeds lose their share each frame.
  PutU32(kPlayer0 + 0x08, 0x01000000u);
  StateFrame();
  EXPECT_EQ(record.speed, 1120);
  EXPECT_EQ(record.vertical_speed, 688);
  // Both speeds are reduced first and then added, times 256: 1120 * 256 is 0x46000 across, and 688
  // * 256 is 0x2B000 up.
  EXPECT_EQ(U32(kPlayer0 + 0x08), 0x01000000u + 1120u * 256u);
  EXPECT_EQ(U32(kPlayer0 + 0x0C), 0x00500000u + 688u * 256u);
  // The seventh frame is held while he is above the ground line, then he lands.
  PutU32(kPlayer0 + 0x1C, kHopKick + 144);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(record.phase, 1);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.move_towards});
  while (record.phase == 1 && record.frame_count < 100) StateFrame();
  EXPECT_EQ(record.phase, 3);
  // The last fall may carry him past the line, so the height is set to it exactly and doesn't keep
  // what the speed gave.
  EXPECT_EQ(U32(kPlayer0 + 0x0C), 0x00500000u);
  EXPECT_EQ(U32(kPlayer0 + 0x1C), kHopKick + 168);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 0);
  PutU16(kPlayer0 + 0x14, 0x8000);
  StateFrame();
  EXPECT_EQ(record.mode, 0);
}

TEST_F(DarkTavorMovesTest, TheHopKickTimesOutAfter240FramesOnItsGroundLine) {
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  record.mode = 3;
  record.phase = 0;
  record.ground_line = 0x00400000;
  PutU8(kPlayer0 + 3, 12);
  // He is placed off the ground line and the control byte for take-off never comes, so only the
  // time limit can end the move, and it has to bring him back to the line.
  PutU32(kPlayer0 + 0x0C, 0x00480000u);
  for (int i = 0; i < 239; ++i) StateFrame();
  EXPECT_EQ(record.mode, 3);
  ClearCalls();
  StateFrame();
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(U32(kPlayer0 + 0x0C), 0x00400000u);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kShared.reset_by_frame});
}

TEST_F(DarkTavorMovesTest, AHitDuringAMoveResetsTheRecordOnTheNextCheckListFrame) {
  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  record.mode = 1;
  record.phase = 1;
  PutU8(kPlayer0 + 3, 12);
  // These values stand for what a slide leaves behind. They are not zero, so the checks after the
  // hit show that each one is cleared.
  PutU8(kPlayer0 + 0x181, 1);
  PutU16(kPlayer0 + 0x52, 9);
  PutU16(kPlayer0 + 0x3E, 9);
  Frame(0, 0);
  EXPECT_EQ(record.mode, 1) << "still in the special-move state: no detection, nothing reset";
  PutU8(kPlayer0 + 3, 6);  // hit
  ClearCalls();
  Frame(0, 0);
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 0);
  EXPECT_EQ(U16(kPlayer0 + 0x52), 0);
  EXPECT_EQ(U16(kPlayer0 + 0x3E), 0);
  EXPECT_TRUE(Calls().empty()) << "an interrupted move does not reset the frame flag";
}

TEST_F(DarkTavorMovesTest, TavorsOwnMoveGetsItsParameterByStrengthAndTheGuardBytesTheirValue) {
  struct Case {
    uint8_t strength, parameter;
  };
  // Strengths go in pairs: 0 and 1 give 42, 2 and 3 give 50, 4 and 5 give 60. One outside that
  // range, such as 9, gets the lowest parameter.
  for (const Case test : {Case{0, 42}, Case{1, 42}, Case{2, 50}, Case{3, 50}, Case{4, 60}, Case{5, 60}, Case{9, 42}}) {
    PutU8(kPlayer0 + 4, 2);
    PutU8(kPlayer0 + 0x88, 6);
    PutU8(kPlayer0 + 0xE3, test.strength);
    PutU8(kPlayer0 + 0x1A, 0);
    // The routine itself makes the step from 2 to 4, so the hook can set the parameter only after
    // it has run.
    c::DarkTavorMoveHookC(ctx(), base(), kImage, [](vela::PPCContext&, uint8_t* m) {
      vela::Store8(m, kPlayer0 + 4, 4);
    });
    EXPECT_EQ(U8(kPlayer0 + 0x1A), test.parameter) << int(test.strength);
  }
  // Only an 8 in the guard byte is replaced, and the word at 0x182 decides by what: 40 gives 4 and
  // 41 gives 5.
  for (const auto& [word, value] : std::vector<std::pair<uint16_t, uint8_t>>{{40, 4}, {41, 5}}) {
    PutU8(kPlayer0 + 0x180, 8);
    PutU16(kPlayer0 + 0x182, word);
    c::DarkTavorMoveHookD(ctx(), base(), kImage, &Replaced);
    EXPECT_EQ(U8(kPlayer0 + 0x180), value);
  }
  // The word still holds 41 here, so the 7 stays because of its own value.
  PutU8(kPlayer0 + 0x180, 7);
  c::DarkTavorMoveHookD(ctx(), base(), kImage, &Replaced);
  EXPECT_EQ(U8(kPlayer0 + 0x180), 7);
}

}  // namespace

}  // namespace character_dark_tavor_moves_test
