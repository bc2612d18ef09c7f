/*
 * Recognises three extra moves from a player's input, starts them and drives them frame by frame
 * from hooks placed on guest routines. Hook B is the entry: it feeds the input words to two
 * detectors, and StartMoves writes the chosen mode into the side's ExtraFighterMoveState. Hook C
 * reads that mode on the guest's state routine and runs the dash (1), the Doom Rush (2) or the hop
 * kick (3), while mode 0 leaves the frame to the replaced routine. Hooks A, D and E only adjust
 * guest bytes around the replaced call. For a player SideOf does not accept, each hook just runs
 * the replaced routine.
 */
#include "src/character/dark_tavor_moves.h"

#include <cstring>

#include "guest/core/arc.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_player_tables.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/netplay_hook/thread_flags.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace dark_tavor_detail {

// The teleport dash's ten motions, forward ones (group 0) first.
constexpr uint8_t kTeleportMotions[10][3] = {
    {2, 4, 6}, {4, 6, 4}, {6, 4, 6}, {2, 6, 2}, {2, 4, 2}, {1, 4, 5}, {4, 5, 4}, {1, 5, 1}, {1, 4, 1}, {5, 4, 5},
};
// StepMotion counts down before it compares, so the next direction is accepted up to 14 calls
// after the last one; the 15th call restarts the motion.
constexpr uint8_t kMotionWindow = 15;

// Speed and deceleration carry the same sign, because StepSlide subtracts the one from the other;
// the threshold is compared with the speed's magnitude.
struct DashRow {
  int32_t speed;
  int32_t deceleration;
  uint16_t threshold;
};
// Indexed by the move kind from DetectTeleportCommand. Row 0 slides for 46 steps, as 2208 - 46 *
// 36 = 552 is the first speed below 576; row 1 stops after 31 steps at 420, below 432.
constexpr DashRow kDashRows[4] = {{2208, 36, 576}, {1536, 36, 432}, {-2208, -36, 576}, {-1536, -36, 432}};

// The bits that must be newly set at each step of the Doom Rush sequence (step 0 starts on bit 4).
constexpr uint16_t kDoomRushBits[5] = {0x10, 0x10, 0x02, 0x100, 0x40};
// Counted down before the input is compared, so a step is accepted up to 27 calls after the one
// before it.
constexpr uint8_t kDoomRushWindow = 28;

constexpr uint8_t kHopKickAnimation = 0x40;
constexpr uint8_t kHopKickSub = 8;
constexpr uint8_t kDoomRushAnimation = 0x5E;
// Distance in bytes between neighbouring animation frames in guest memory, so the sixth frame
// after an entry lies 144 bytes on.
constexpr uint32_t kFrameSize = 24;
constexpr uint32_t kSoundId = 97;

// Mirrors a forward value for the way the player faces: 2208 stays 2208 with a nonzero byte at
// +0x12 and becomes -2208 with zero.
int32_t Facing(const uint8_t* base, uint32_t player, int32_t value) { return FacingSign(base, player) * value; }

// The direction that arrives as a motion is dropped may already open the next attempt, so it is
// tested against the first code. At step 0 the timer may keep an old value, since StepMotion does
// not read it there.
void Restart(uint8_t& step, uint8_t& timer, const uint8_t (&codes)[3], uint8_t direction) {
  step = 0;
  if (direction == codes[0]) {
    step = 1;
    timer = kMotionWindow;
  }
}

// Moves one motion on by one call. A wrong direction is ignored and only the timer drops progress,
// so {2, 4, 6} still completes with other codes held in between. A finished motion stays at step 3
// until its window ends, which gives the buttons time to follow.
void StepMotion(uint8_t& step, uint8_t& timer, const uint8_t (&codes)[3], uint8_t direction) {
  if (step == 0) {
    Restart(step, timer, codes, direction);
    return;
  }
  // Wherever the step becomes nonzero the timer is set with it, so this does not count down from
  // zero.
  --timer;
  if (timer == 0) {
    Restart(step, timer, codes, direction);
    return;
  }
  // The bound keeps a finished motion, at step 3, from reading past the three codes.
  if (step < 3 && direction == codes[step]) {
    ++step;
    timer = kMotionWindow;
  }
}

// Calls a guest routine of the game with the live register file, as the replaced routine would be.
void CallLive(vela::PPCContext& ctx, uint8_t* base, uint32_t target) {
  CallReplacedRoutine(vela::LookupFunction(base, target), target, ctx, base);
}

void StepAnimation(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image) {
  StepHostAnimation(ctx, base, *image.animation->shared);
}
void MoveTowards(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image) {
  MoveHostTowardsTarget(ctx, base, *image.animation->shared);
}
void EndMove(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side, uint32_t player) {
  EndHostMove(ctx, base, *image.animation->shared, side, player);
}

// With the setting off this gives -1, which turns each hook into a plain call of the replaced
// routine. The player object is taken from guest register A6.
int32_t SideOf(uint8_t* base, const DarkTavorImage& image) {
  if (!cvars::pugil_enable_vezov_fighters) return -1;
  return ExtraFighterSide(base, *image.animation->shared, kVariantDarkTavor, guest::Arc(base).A(6));
}

// Zero stands for a missing table as well as a missing entry, so callers test the frame before
// they use it.
uint32_t TableFrame(uint8_t* base, const DarkTavorImage& image, uint32_t player, uint8_t animation, uint8_t sub) {
  const DarkTavorAnimTable* table = DarkTavorAnimTableFor(base, *image.animation, player);
  return table != nullptr ? EntryFrameOf(*table, animation, sub, 0) : 0;
}

// Starts at most one of the three moves; a start that finds no table or frame starts nothing.
void StartMoves(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side, uint32_t player,
                int32_t kind, bool doom_rush) {
  // The order sets the priority: Doom Rush, then teleport dash, then hop kick. A command whose
  // start conditions fail falls through to the next move, but a missing table ends the search.
  ExtraFighterMoveState& record = MoveStateOf(side);
  const ExtraFighterImage& shared = *image.animation->shared;
  // The Doom Rush asks for the full meter and skips the recovery test; the other two moves do the
  // opposite.
  if (doom_rush && CanStartExtraMove(base, player, true, false)) {
    // The table is only probed here, so that the move is refused before any guest state has been
    // written.
    if (DarkTavorAnimTableFor(base, *image.animation, player) == nullptr) return;
    StartHostMove(ctx, base, shared, player, 10);
    record.mode = 2;
    // PushMoveSound has its own resimulation test, but the pending flag has not; without this test
    // a replayed frame would set it again.
    if (!netplay::CurrentThreadFlags().resimulating && VezovAudio().voices_ready[0]) {
      VezovAudio().dark_tavor_pending[side] = 1;
      PushMoveSound(ctx, base, shared, side, kSoundId);
    }
    return;
  }
  if (kind >= 0 && CanStartExtraMove(base, player, false, true)) {
    const DarkTavorAnimTable* table = DarkTavorAnimTableFor(base, *image.animation, player);
    if (table == nullptr || table->first_sequence == 0) return;
    // This sets the state byte at +3 to 12. BeginCommandFrame drops any nonzero mode once that
    // byte reads something else.
    StartHostMove(ctx, base, shared, player, 14);
    SetObjectFrame(base, player, table->first_sequence);
    record.mode = 1;
    record.phase = 0;
    record.move_kind = uint8_t(kind);
    return;
  }
  if (!KickCommandReady(base, player)) return;
  const DarkTavorAnimTable* table = DarkTavorAnimTableFor(base, *image.animation, player);
  // The kick starts only while the current frame, whose address is at +0x1C, is a standing start
  // frame.
  if (table == nullptr || !IsStandingStartFrame(base, *table, vela::Load32(base, player + 0x1C))) return;
  const uint32_t frame = EntryFrameOf(*table, kHopKickAnimation, kHopKickSub, 0);
  if (frame == 0) return;
  StartHostMove(ctx, base, shared, player, 14);
  SetObjectFrame(base, player, frame);
  record.mode = 3;
  record.phase = 0;
  // The height at the start is kept as the landing line; the step routine ends the flight by
  // comparing against it.
  record.ground_line = int32_t(vela::Load32(base, player + 0x0C));
}

// Runs the dash in four phases: the start-up animation until its control byte has bit 0x80, the
// slide, a hold of five calls, and the rest of the animation.
void TeleportDashStep(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side,
                      uint32_t player) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  ++record.frame_count;
  switch (record.phase) {
    case 0: {
      const uint8_t control = vela::Load8(base, player + 0x15);
      if ((control & 0x80) != 0) {
        // The mask keeps the index within the four rows. Speed and deceleration are both mirrored,
        // so the deceleration still works against the motion: -2208 becomes -2172 after one step.
        const DashRow& row = kDashRows[record.move_kind & 3];
        record.speed = Facing(base, player, row.speed);
        record.deceleration = Facing(base, player, row.deceleration);
        record.stop_threshold = row.threshold;
        vela::Store16(base, player + 0x52, 0);
        vela::Store8(base, player + 0x181, 1);
        record.phase = 1;
        return;
      }
      // Values up to 16 are stored as they are and larger ones become negative: 20 gives -4,
      // stored as 0xFFFC.
      vela::Store16(base, player + 0x52, uint16_t(control <= 16 ? control : 16 - control));
      StepAnimation(ctx, base, image);
      return;
    }
    case 1: {
      int32_t x = int32_t(vela::Load32(base, player + 0x08));
      const bool stopped = StepSlide(record, x, vela::Load8(base, player + 0x48));
      // The new position must be in guest memory before MoveTowards calls the guest routine.
      vela::Store32(base, player + 0x08, uint32_t(x));
      MoveTowards(ctx, base, image);
      vela::Store8(base, player + 0x181, 1);
      // The facing may change during the slide without turning it, because the speed was mirrored
      // once in phase 0.
      vela::Store8(base, player + 0x12, vela::Load8(base, player + 0x1BE));
      if (stopped) {
        record.phase = 2;
        record.phase_counter = 5;
      }
      return;
    }
    case 2:
      vela::Store8(base, player + 0x12, vela::Load8(base, player + 0x1BE));
      // Set to 5 when the slide stops, so the fifth call in this phase releases the hold.
      if (--record.phase_counter == 0) {
        vela::Store8(base, player + 0x181, 0);
        record.phase = 3;
        StepAnimation(ctx, base, image);
      }
      return;
    case 3:
      if (OnLastFrame(base, player)) {
        EndMove(ctx, base, image, side, player);  // the dash's reset clears +0x181, +0x52 and the motion words
      } else {
        StepAnimation(ctx, base, image);
      }
      return;
    default:
      return;
  }
}

}  // namespace dark_tavor_detail

// Advances the ten motions by one call and reports a finished one when three buttons of a group
// change together. Both pressing and releasing count, so held buttons can trigger the move when
// let go.
int32_t DetectTeleportCommand(ExtraFighterMoveState& record, uint16_t input, uint16_t buttons_now,
                              uint16_t buttons_last) {
  namespace d = dark_tavor_detail;
  const uint16_t pressed = buttons_now & uint16_t(~buttons_last);
  const uint16_t released = buttons_last & uint16_t(~buttons_now);
  int32_t button_group = -1;
  // The three bits must change on the same call: going from 0x30 to 0x70 newly sets only 0x40 and
  // does not count. If both groups change at once, the punches win.
  if ((pressed & 0x70) == 0x70 || (released & 0x70) == 0x70) {
    button_group = 0;
  } else if ((pressed & 0x700) == 0x700 || (released & 0x700) == 0x700) {
    button_group = 1;
  }
  const uint8_t direction = uint8_t(input & 0xF);
  for (int32_t slot = 0; slot < 10; ++slot) {
    d::StepMotion(record.teleport_steps[slot], record.teleport_timers[slot], d::kTeleportMotions[slot], direction);
    // Tested after StepMotion, so the last direction and the buttons may arrive on the same call.
    // The lowest finished slot wins, and progress in all ten is wiped so that one input cannot
    // start a second dash.
    if (button_group >= 0 && record.teleport_steps[slot] == 3) {
      std::memset(record.teleport_steps, 0, sizeof(record.teleport_steps));
      std::memset(record.teleport_timers, 0, sizeof(record.teleport_timers));
      // Slots 0 to 4 are the forward motions. Slot 6 finished with kicks gives 2 + 1 = 3, the last
      // row of kDashRows.
      return (slot < 5 ? 0 : 2) + button_group;
    }
  }
  return -1;
}

// The step counts the entries of kDoomRushBits already matched. Wrong presses neither advance nor
// reset it; only the timer does, and it restarts at 28 with each match.
bool AdvanceDoomRushSequence(ExtraFighterMoveState& record, uint16_t input_now, uint16_t input_last) {
  namespace d = dark_tavor_detail;
  const uint16_t newly = input_now & uint16_t(~input_last);
  if (record.doom_rush_step == 0) {
    // The first press needs just bit 0x10 among the new bits, while later steps must match exactly
    // after masking.
    if ((newly & 0x10) != 0) {
      record.doom_rush_step = 1;
      record.doom_rush_timer = d::kDoomRushWindow;
    }
    return false;
  }
  // Input on the call that times out is dropped, so a new 0x10 on that call does not open another
  // attempt.
  if (--record.doom_rush_timer == 0) {
    record.doom_rush_step = 0;
    return false;
  }
  // Bit 0x80 and the bits above 0x400 are left out, so they cannot spoil the exact comparison
  // below.
  const uint16_t m = newly & 0x77F;
  // The third and fourth entries, 0x02 and 0x100, may be pressed together; the step then goes from
  // 2 straight to 4.
  if (record.doom_rush_step == 2 && m == 0x102) {
    record.doom_rush_step = 4;
    record.doom_rush_timer = d::kDoomRushWindow;
    return false;
  }
  if (record.doom_rush_step < 5 && m == d::kDoomRushBits[record.doom_rush_step]) {
    ++record.doom_rush_step;
    record.doom_rush_timer = d::kDoomRushWindow;
    if (record.doom_rush_step == 5) {
      record.doom_rush_step = 0;
      record.doom_rush_timer = 0;
      return true;
    }
  }
  return false;
}

// Phase 0 plays the animation until +0x15 is nonzero, phase 1 flies and lands, and phase 3 plays
// the animation out.
void DarkTavorHopKickStep(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side,
                          uint32_t player) {
  namespace d = dark_tavor_detail;
  ExtraFighterMoveState& record = MoveStateOf(side);
  // The ground line is read before EndMove, which clears the record that holds it. The byte at
  // +0x181 and the motion words are cleared here because ResetMoveState does that only for mode 1.
  const auto time_out = [&] {
    vela::Store32(base, player + 0x0C, uint32_t(record.ground_line));
    vela::Store8(base, player + 0x181, 0);
    ClearMotionWords(base, player);
    d::EndMove(ctx, base, image, side, player);
  };
  // Ends the move on its 240th counted call, should the landing not come before.
  if (++record.frame_count >= 240) {
    time_out();
    return;
  }
  switch (record.phase) {
    case 0:
      d::StepAnimation(ctx, base, image);
      if (vela::Load8(base, player + 0x15) != 0) {
        record.phase = 1;
        // Phase 1 subtracts before it moves, so the first flight step uses 1120 and 688. By these
        // steps alone he rises for nine calls and is below his starting height on the 19th.
        record.speed = 1152;
        record.vertical_speed = 768;
        vela::Store8(base, player + 0x181, 1);
      }
      return;
    case 1: {
      const uint32_t frame = d::TableFrame(base, image, player, d::kHopKickAnimation, d::kHopKickSub);
      if (frame == 0) {
        time_out();
        return;
      }
      record.speed -= 32;
      record.vertical_speed -= 80;
      const uint32_t x = vela::Load32(base, player + 0x08);
      const uint32_t y = vela::Load32(base, player + 0x0C);
      // A speed of 256 adds 0x10000 to the position, so 1120 moves it by 4.375 such units. The
      // unsigned arithmetic lets negative speeds wrap to the right sum.
      vela::Store32(base, player + 0x08, x + uint32_t(d::Facing(base, player, record.speed)) * 256u);
      vela::Store32(base, player + 0x0C, y + uint32_t(record.vertical_speed) * 256u);
      d::MoveTowards(ctx, base, image);
      // Read again because the guest routine called by MoveTowards may have changed the height.
      int32_t now_y = int32_t(vela::Load32(base, player + 0x0C));
      if (now_y < record.ground_line) {
        now_y = record.ground_line;
        vela::Store32(base, player + 0x0C, uint32_t(now_y));
      }
      // The animation runs on until the sixth frame after the entry, and the landing is tested
      // only from there.
      if (vela::Load32(base, player + 0x1C) != frame + 6 * d::kFrameSize) {
        d::StepAnimation(ctx, base, image);
        return;
      }
      if (now_y > record.ground_line) return;  // the kick's frame is held until he is down again
      vela::Store32(base, player + 0x0C, uint32_t(record.ground_line));
      vela::Store8(base, player + 0x181, 0);
      ClearMotionWords(base, player);
      record.phase = 3;
      SetObjectFrame(base, player, frame + 7 * d::kFrameSize);
      return;
    }
    case 3:
      if (OnLastFrame(base, player)) {
        d::EndMove(ctx, base, image, side, player);
      } else {
        d::StepAnimation(ctx, base, image);
      }
      return;
    default:
      return;
  }
}

// The guest's boss routine does the work; this compares the sub-state at +4 before and after the
// call and adjusts values at certain transitions.
void DarkTavorDoomRushStep(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, int32_t side,
                           uint32_t player) {
  namespace d = dark_tavor_detail;
  (void)side;
  const uint8_t before = vela::Load8(base, player + 4);
  d::CallLive(ctx, base, image.boss_state);
  const uint8_t after = vela::Load8(base, player + 4);
  if (before == 2 && after == 4) {
    // Written after the guest call, so these values replace whatever it left in the two words on
    // entering sub-state 4. Facing the other way, -2208 is stored as 0xF760.
    vela::Store16(base, player + 0x3C, uint16_t(d::Facing(base, player, 2208)));
    vela::Store16(base, player + 0x40, uint16_t(d::Facing(base, player, 36)));
    vela::Store8(base, player + 0x1A, 21);
    vela::Store8(base, player + 0x1B, 127);
  } else if (before == 4) {
    d::StepAnimation(ctx, base, image);
  } else if (before == 6 && after == 6) {
    // The word is sign-extended first, so the limit of 1024 works the same in both directions.
    const int32_t velocity = int16_t(vela::Load16(base, player + 0x3C));
    if (velocity >= -1024 && velocity <= 1024) vela::Store8(base, player + 0x1B, 1);
  } else if (before == 6 && after == 8) {
    const uint32_t frame = d::TableFrame(base, image, player, d::kDoomRushAnimation, 0);
    // Jumps to the fourth frame after the entry, 96 bytes on; without a table entry the frame the
    // guest routine left stays.
    if (frame != 0) SetObjectFrame(base, player, frame + 4 * d::kFrameSize);
  }
}

// Swaps bits 0 and 1 of the input word for one check and leaves the other bits alone: 0x0005 is
// seen as 0x0006.
void DarkTavorMoveHookA(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced) {
  const int32_t side = dark_tavor_detail::SideOf(base, image);
  if (side < 0) {
    replaced(ctx, base);
    return;
  }
  const uint32_t player = guest::Arc(base).A(6);
  const uint16_t saved = vela::Load16(base, player + 0x3A4);
  const uint16_t horizontal = uint16_t(((saved & 1) << 1) | ((saved & 2) >> 1));
  vela::Store16(base, player + 0x3A4, uint16_t((saved & ~3u) | horizontal));
  replaced(ctx, base);
  // Puts the real input back, since hook B reads its motions from the same word.
  vela::Store16(base, player + 0x3A4, saved);
}

void DarkTavorMoveHookB(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced) {
  const int32_t side = dark_tavor_detail::SideOf(base, image);
  uint32_t player = 0;
  // On false OpenCommandHook has already run the replaced routine, so calling it here again would
  // run it twice.
  if (!OpenCommandHook(ctx, base, side, replaced, CopyDarkTavorEntryTable, kDarkTavorMotionCache, 920, 616, player))
    return;
  ExtraFighterMoveState& record = MoveStateOf(side);
  // The detectors stand still while a move is in progress, because only a record with mode 0
  // passes.
  if (BeginCommandFrame(base, side, player)) {
    const uint16_t input = vela::Load16(base, player + 0x3A4);
    const int32_t kind =
        DetectTeleportCommand(record, input, vela::Load16(base, player + 0x390), vela::Load16(base, player + 0x392));
    // Called whether or not a teleport was found, so that both detectors see each input; +0x3A6
    // serves as the previous input word.
    const bool doom_rush = AdvanceDoomRushSequence(record, input, vela::Load16(base, player + 0x3A6));
    dark_tavor_detail::StartMoves(ctx, base, image, side, player, kind, doom_rush);
  }
  replaced(ctx, base);
}

void DarkTavorMoveHookC(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced) {
  const int32_t side = dark_tavor_detail::SideOf(base, image);
  if (side < 0) {
    replaced(ctx, base);
    return;
  }
  const uint32_t player = guest::Arc(base).A(6);
  ExtraFighterMoveState& record = MoveStateOf(side);
  if (record.mode == 0) {
    const uint8_t before = vela::Load8(base, player + 4);
    replaced(ctx, base);
    // Patches +0x1A only on the call that goes from sub-state 2 to 4 with routine 6. Strengths 0
    // and 1 give 42, 2 and 3 give 50, 4 and 5 give 60, and anything higher gives 42.
    if (before == 2 && vela::Load8(base, player + 4) == 4 && vela::Load8(base, player + 0x88) == 6) {
      const uint8_t strength = vela::Load8(base, player + 0xE3);
      vela::Store8(base, player + 0x1A, strength <= 1 ? 42 : strength <= 3 ? 50 : strength <= 5 ? 60 : 42);
    }
    return;
  }
  // Handled before the hold byte is looked at, so a hold does not delay the dash.
  if (record.mode == 1) {
    dark_tavor_detail::TeleportDashStep(ctx, base, image, side, player);
    return;
  }
  // Each held call uses up one count and skips the step, so it does not count towards the hop
  // kick's 240 calls.
  const uint8_t hold = vela::Load8(base, player + 0x47);
  if (hold != 0) {
    vela::Store8(base, player + 0x47, uint8_t(hold - 1));
    return;
  }
  if (record.mode == 3) {
    DarkTavorHopKickStep(ctx, base, image, side, player);
  } else {
    DarkTavorDoomRushStep(ctx, base, image, side, player);
  }
}

void DarkTavorMoveHookD(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced) {
  replaced(ctx, base);
  if (dark_tavor_detail::SideOf(base, image) < 0) return;
  const uint32_t player = guest::Arc(base).A(6);
  // Checked after the replaced routine so that its result is what gets changed: 8 becomes 4 while
  // +0x182 is at most 40, and 5 from 41 on.
  if (vela::Load8(base, player + 0x180) == 8) {
    vela::Store8(base, player + 0x180, vela::Load16(base, player + 0x182) <= 40 ? 4 : 5);
  }
}

void DarkTavorMoveHookE(vela::PPCContext& ctx, uint8_t* base, const DarkTavorImage& image, vela::PPCFunc* replaced) {
  const int32_t side = dark_tavor_detail::SideOf(base, image);
  if (side < 0 || MoveStateOf(side).mode != 2) {
    replaced(ctx, base);
    return;
  }
  const uint32_t player = guest::Arc(base).A(6);
  const uint8_t fighter = vela::Load8(base, player + 0x39D);
  vela::Store8(base, player + 0x39D, 16);  // the hidden boss's reach boxes
  replaced(ctx, base);
  // ExtraFighterSide compares this byte with the carrier's number, so leaving 16 here would make
  // the later hooks stop accepting the player.
  vela::Store8(base, player + 0x39D, fighter);
}

namespace dark_tavor_detail {

// The hook addresses are template arguments, so each image needs its own instantiation with a
// constant record.
template <class Image>
void PlaceDarkTavorHooks(uint8_t* base) {
  constexpr const DarkTavorImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &DarkTavorMoveHookA>, i.mirrored_check>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &DarkTavorMoveHookB>, i.check_list>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &DarkTavorMoveHookC>, i.state_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &DarkTavorMoveHookD>, i.guard_bytes>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &DarkTavorMoveHookE>, i.reach_box_load>::Place(base);
}

}  // namespace dark_tavor_detail

void RegisterDarkTavorHooks(uint8_t* base, guest::Image image) {
  // Any image other than this one gets the base addresses.
  if (image == guest::Image::TitleUpdate023) {
    dark_tavor_detail::PlaceDarkTavorHooks<TitleUpdate023DarkTavor>(base);
  } else {
    dark_tavor_detail::PlaceDarkTavorHooks<Base013DarkTavor>(base);
  }
}

}  // namespace pugil::character
