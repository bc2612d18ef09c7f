/*
 * Drives a fighter's special moves on the host, over a player object in guest memory. The command
 * hook feeds stick and buttons to the detectors and, near the ground, starts a move by setting the
 * player's frame and filling the side's record. From then on the state hook runs one step a call,
 * chosen by the record's mode and phase, until the move ends; with mode 0 it mostly hands over to
 * the guest routine. Two further hooks rewrite the jump's motion words and repeat an attack
 * decision after the guest has run. All hooks use SideOf to tell whether the player is this
 * fighter.
 */
#include "src/character/savage_dask_moves.h"

#include "guest/core/arc.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_audio_hook.h"
#include "src/character/vezov_player_tables.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/netplay_hook/thread_flags.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace savage_dask_detail {

constexpr uint8_t kSlideKickAnimation = 0xE2;
constexpr uint8_t kCommandKickAnimation = 0xE0;
constexpr uint8_t kSuperAnimation = 0xE4;
constexpr uint32_t kSoundId = 102;
// Upper limit on a move's counted calls: the 240th ends it even if its last frame or the ground
// was not reached.
constexpr int32_t kMoveFrames = 240;
// Values of the record's mode. 0 means no host move, and the record type serves other extra
// fighters too, so a mode outside these three can turn up.
constexpr uint8_t kModeSlideKick = 4;
constexpr uint8_t kModeCommandKick = 5;
constexpr uint8_t kModeSuper = 6;

// Indexed by the strength 0 to 2. The values are magnitudes: StartMoves applies the facing sign to
// speed and deceleration, but not to the threshold.
struct SlideRow {
  int32_t speed;
  int32_t deceleration;
  uint16_t threshold;
};
constexpr SlideRow kSlideRows[3] = {{1664, 36, 1184}, {2048, 36, 1520}, {2560, 36, 1856}};

int32_t SideOf(uint8_t* base, const SavageDaskImage& image) {
  if (!cvars::pugil_enable_vezov_fighters) return -1;
  return ExtraFighterSide(base, *image.animation->shared, kVariantSavageDask, guest::Arc(base).A(6));
}

void StepAnimation(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image) {
  StepHostAnimation(ctx, base, *image.animation->shared);
}
void MoveTowards(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image) {
  MoveHostTowardsTarget(ctx, base, *image.animation->shared);
}
void EndMove(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, int32_t side, uint32_t player) {
  EndHostMove(ctx, base, *image.animation->shared, side, player);
}
// Positions are 16.16 fixed point and speeds count 1/256 pixel, hence the 256: a speed of 1536
// moves him 6 pixels. Unsigned arithmetic lets a negative speed wrap round to the right sum.
void AddToX(uint8_t* base, uint32_t player, int32_t speed) {
  vela::Store32(base, player + 0x08, vela::Load32(base, player + 0x08) + uint32_t(speed) * 256u);
}

// The voice of a move start, unless frames are being re-simulated or his voices are not ready.
void StartVoice(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, int32_t side, uint8_t voice) {
  if (netplay::CurrentThreadFlags().resimulating || !VezovAudio().voices_ready[1]) return;
  // Both voices go out under one sound id, so the pending byte, set before the sound is pushed,
  // holds which of them this side means.
  VezovAudio().savage_dask_pending[side] = voice;
  PushMoveSound(ctx, base, *image.animation->shared, side, kSoundId);
}

// Starts at most one move; a failed start does not fall through to the next.
void StartMoves(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, int32_t side, uint32_t player,
                int32_t strength, bool super) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  // The super is tried first, so it wins when one punch completes both motions. If he may not
  // start it now, the uppercut motion still gets its chance.
  if (super && CanStartExtraMove(base, player, true, false)) {
    if (!SavageDaskStartMove(ctx, base, image, player, side, kModeSuper, kSuperAnimation, 1)) return;
    vela::Store8(base, player + 0x62, 8);
    vela::Store8(base, player + 0x70, 10);
    vela::Store8(base, player + 0x1FA, 1);
    CallGuestPreserving(ctx, base, image.animation->shared->start_super_move, {});
    // SavageDaskStartMove has just set phase 1; phase 5 replaces it so that SuperStep holds him
    // until the super flash is over. The speed carries no sign here because SuperStep applies the
    // facing itself.
    record.phase = 5;
    record.speed = 1536;
    StartVoice(ctx, base, image, side, 2);
    return;
  }
  if (strength >= 0 && CanStartExtraMove(base, player, false, true)) {
    if (!SavageDaskStartMove(ctx, base, image, player, side, kModeSlideKick, kSlideKickAnimation,
                             uint8_t(strength))) {
      return;
    }
    const SlideRow& row = kSlideRows[strength];
    // The facing is fixed here for the whole slide, so turning later does not reverse it.
    record.speed = FacingSign(base, player) * row.speed;
    record.deceleration = FacingSign(base, player) * row.deceleration;
    record.stop_threshold = row.threshold;
    StartVoice(ctx, base, image, side, 1);
    return;
  }
  if (!KickCommandReady(base, player)) return;
  const SavageDaskAnimTable* table = SavageDaskAnimTableFor(base, *image.animation, player);
  if (table == nullptr || !IsStandingStartFrame(base, *table, vela::Load32(base, player + 0x1C))) return;
  // The result is not needed: this is the last candidate, and a missing entry leaves player and
  // record unchanged.
  SavageDaskStartMove(ctx, base, image, player, side, kModeCommandKick, kCommandKickAnimation, 0);
}

void SlideKickStep(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, int32_t side,
                   uint32_t player) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  if (++record.frame_count >= kMoveFrames) {
    EndMove(ctx, base, image, side, player);
    return;
  }
  if (record.phase == 1) {
    // Taken before StepSlide, which is handed the record and may change its speed. The 16-bit cast
    // keeps the sign: with a facing of -1, -1664 less -36 gives -1628.
    const int32_t residual = int16_t(uint16_t(uint32_t(record.speed) - uint32_t(record.deceleration)));
    int32_t x = int32_t(vela::Load32(base, player + 0x08));
    const bool stopped = StepSlide(record, x, vela::Load8(base, player + 0x48));
    vela::Store32(base, player + 0x08, uint32_t(x));
    MoveTowards(ctx, base, image);
    if (stopped) {
      // The slide proper is over but some speed is left. It goes into vertical_speed, which this
      // ground move does not otherwise use, and phase 3 wears it down.
      record.phase = 3;
      record.vertical_speed = residual;
    }
    return;
  }
  if (record.phase != 3) return;
  if (OnLastFrame(base, player)) {
    EndMove(ctx, base, image, side, player);
    return;
  }
  // Loses 36 a call towards zero from either side and snaps to 0 within that distance, so it
  // cannot swing past: 100 runs 64, 28, 0. The reduced value is the one added to x.
  int32_t& residual = record.vertical_speed;
  if (residual > 36) {
    residual -= 36;
  } else if (residual < -36) {
    residual += 36;
  } else {
    residual = 0;
  }
  AddToX(base, player, residual);
  MoveTowards(ctx, base, image);
  StepAnimation(ctx, base, image);
}

// The phases run 5 (flash), 1 (ground run), 6 (waiting for take-off), 4 (in the air), 7 (landing)
// and 3 (last frames, then the end). A call that sets a new entry frame returns at once, so that
// frame is not stepped on in the call that set it. Calls spent in phase 5 do not count towards the
// limit of 240.
void SuperStep(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, int32_t side, uint32_t player) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  const int32_t d = FacingSign(base, player);
  const auto end = [&] {
    vela::Store8(base, player + 0x1FA, 0);
    EndMove(ctx, base, image, side, player);
  };
  if (record.phase == 5) {
    if (vela::Load8(base, player + 0x2AD) != 0) return;  // the super flash is still showing
    vela::Store8(base, player + 0x1FA, 0);
    vela::Store8(base, player + 0x2B5, 1);
    record.phase = 1;
  } else {
    if (++record.frame_count >= kMoveFrames) {
      end();
      return;
    }
    switch (record.phase) {
      case 1:
        if (OnLastFrame(base, player)) {
          // The last frame is held for the count in its second byte, loaded when the counter is 0.
          // A byte of 3 launches him on the third call, a byte of 0 at once.
          if (record.phase_counter == 0) {
            record.phase_counter = vela::Load8(base, vela::Load32(base, player + 0x1C) + 1);
          }
          if (record.phase_counter != 0) --record.phase_counter;
          if (record.phase_counter == 0) {
            record.phase = 6;
            record.speed = 3072;
            record.vertical_speed = 2560;
            SavageDaskSetEntryFrame(base, image, player, 2);
            return;
          }
        } else {
          AddToX(base, player, d * record.speed);
          MoveTowards(ctx, base, image);
          // Raised to 40 before subtracting, so the speed stops at 0 and does not turn him back:
          // 1536 drops by 40 a call to 16, then to 0.
          record.speed = (record.speed > 40 ? record.speed : 40) - 40;
        }
        break;
      case 6:
        // Waits while the byte at +0x15 is not 0, with the animation still stepping. The call that
        // finds it 0 also makes the first move through the air.
        if (vela::Load8(base, player + 0x15) != 0) break;
        record.phase = 4;
        vela::Store8(base, player + 0x181, 1);
        [[fallthrough]];
      case 4: {
        AddToX(base, player, d * record.speed);
        vela::Store32(base, player + 0x0C, vela::Load32(base, player + 0x0C) + uint32_t(record.vertical_speed) * 256u);
        MoveTowards(ctx, base, image);
        record.speed = (record.speed > 120 ? record.speed : 120) - 120;
        // The speed before this call's loss decides about landing, so that the climb is not taken
        // for one: from 2560 it first drops below 96, to 64, on the 27th call in the air. From
        // then on, the first y at or below the starting height is set exactly to it.
        const int32_t before = record.vertical_speed;
        record.vertical_speed -= 96;
        if (before < 96 && int32_t(vela::Load32(base, player + 0x0C)) <= record.ground_line) {
          vela::Store32(base, player + 0x0C, uint32_t(record.ground_line));
          vela::Store8(base, player + 0x181, 0);
          record.phase = 7;
          SavageDaskSetEntryFrame(base, image, player, 3);
          return;
        }
        break;
      }
      case 7:
        if (OnLastFrame(base, player)) {
          record.phase = 3;
          SavageDaskSetEntryFrame(base, image, player, 4);
          return;
        }
        break;
      // Phase 3 comes here: the move ends on the last frame of entry 4.
      default:
        if (OnLastFrame(base, player)) {
          end();
          return;
        }
        break;
    }
  }
  // The last frame is held, not stepped past; phase 1 relies on this while its counter runs.
  if (!OnLastFrame(base, player)) StepAnimation(ctx, base, image);
}

}  // namespace savage_dask_detail

int32_t DetectSavageDaskSpecial(ExtraFighterMoveState& record, uint8_t direction, uint16_t buttons_now,
                                uint16_t buttons_last) {
  return UppercutCommandDetector(record.slide_detector, direction, buttons_now, buttons_last);
}

bool DetectSavageDaskSuper(ExtraFighterMoveState& record, uint8_t direction, uint16_t buttons_now,
                           uint16_t buttons_last) {
  return SuperCommandDetector(record.super_detector, direction, buttons_now, buttons_last);
}

// The frame is looked up before anything is touched, so a missing table or entry leaves the player
// and the record as they were. On success the record begins at phase 1 with no calls counted, so
// callers set speeds or another phase after this returns.
bool SavageDaskStartMove(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image, uint32_t player,
                         int32_t side, uint8_t mode, uint8_t animation, uint8_t sub_index) {
  const SavageDaskAnimTable* table = SavageDaskAnimTableFor(base, *image.animation, player);
  const uint32_t frame = table != nullptr ? EntryFrameOf(*table, animation, sub_index, -1) : 0;
  if (frame == 0) return false;
  StartHostMove(ctx, base, *image.animation->shared, player, 14);
  SetObjectFrame(base, player, frame);
  ExtraFighterMoveState& record = MoveStateOf(side);
  record.mode = mode;
  record.phase = 1;
  record.frame_count = 0;
  // SuperStep lands him at this height, so it must be read before the move shifts y.
  record.ground_line = int32_t(vela::Load32(base, player + 0x0C));
  return true;
}

void SavageDaskSetEntryFrame(uint8_t* base, const SavageDaskImage& image, uint32_t player, uint8_t sub_index) {
  const SavageDaskAnimTable* table = SavageDaskAnimTableFor(base, *image.animation, player);
  const uint32_t frame =
      table != nullptr ? EntryFrameOf(*table, savage_dask_detail::kSuperAnimation, sub_index, -1) : 0;
  // Without such an entry he keeps the frame he has, although SuperStep has already changed the
  // phase by then.
  if (frame != 0) SetObjectFrame(base, player, frame);
}

void SavageDaskCommandHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                           vela::PPCFunc* replaced) {
  const int32_t side = savage_dask_detail::SideOf(base, image);
  uint32_t player = 0;
  if (!OpenCommandHook(ctx, base, side, replaced, CopySavageDaskEntryTable, kSavageDaskMotionCache, 1024, 768,
                       player))
    return;
  ExtraFighterMoveState& record = MoveStateOf(side);
  if (BeginCommandFrame(base, side, player)) {
    const uint8_t direction = uint8_t(vela::Load16(base, player + 0x3A4) & 0xF);
    const uint16_t now = vela::Load16(base, player + 0x390);
    const uint16_t last = vela::Load16(base, player + 0x392);
    // Both detectors run before the height test, since their windows count calls. A motion can
    // thus be entered in the air, but a punch completing it too high up uses it up without
    // starting a move.
    const int32_t strength = DetectSavageDaskSpecial(record, direction, now, last);
    const bool super = DetectSavageDaskSuper(record, direction, now, last);
    // Moves start only on the ground: at most 4 pixels above the anchor.
    const int64_t y = int32_t(vela::Load32(base, player + 0x0C));
    // Compared in 64 bits so that the anchor plus 0x40000 cannot overflow.
    if (y <= int64_t(record.ground_anchor) + 0x40000) {
      savage_dask_detail::StartMoves(ctx, base, image, side, player, strength, super);
    }
  }
  // The guest's own check list still runs, even on a call that started a move; the checks he lacks
  // are emptied by SavageDaskSkipCheckHook.
  replaced(ctx, base);
}

void SavageDaskStateHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                         vela::PPCFunc* replaced) {
  namespace d = savage_dask_detail;
  const int32_t side = d::SideOf(base, image);
  if (side < 0) {
    replaced(ctx, base);
    return;
  }
  const uint32_t player = guest::Arc(base).A(6);
  ExtraFighterMoveState& record = MoveStateOf(side);
  if (record.mode == 0) {
    const uint8_t routine = vela::Load8(base, player + 0x88);
    // Without a host move the guest routine does the work, except for these six routine numbers,
    // which are ended before they run a step.
    if (routine == 6 || (routine >= 8 && routine <= 12)) {
      d::EndMove(ctx, base, image, side, player);  // Dask's moves that Savage Dask does not have
    } else {
      replaced(ctx, base);
    }
    return;
  }
  const uint8_t hold = vela::Load8(base, player + 0x47);
  // While the hold counter runs the whole move stands still, its count towards 240 included; a
  // hold of 3 skips three calls.
  if (hold != 0) {
    vela::Store8(base, player + 0x47, uint8_t(hold - 1));
    return;
  }
  switch (record.mode) {
    case d::kModeSlideKick:
      d::SlideKickStep(ctx, base, image, side, player);
      return;
    case d::kModeCommandKick:
      // Ends on the last frame or on the 240th call, whichever comes first.
      if (!OnLastFrame(base, player) && ++record.frame_count < d::kMoveFrames) {
        d::StepAnimation(ctx, base, image);
      } else {
        d::EndMove(ctx, base, image, side, player);
      }
      return;
    case d::kModeSuper:
      d::SuperStep(ctx, base, image, side, player);
      return;
    default:
      d::EndMove(ctx, base, image, side, player);  // another fighter's mode: the teleport dash's reset clears it
      return;
  }
}

void SavageDaskSkipCheckHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                             vela::PPCFunc* replaced) {
  // For him the guest check is left out and ctx stays as the caller set it; no answer is written
  // in its place.
  if (savage_dask_detail::SideOf(base, image) < 0) replaced(ctx, base);
}

void SavageDaskJumpMotionHook(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                              vela::PPCFunc* replaced) {
  // The guest must load its motion words first, because the sign of the one at +0x3C tells which
  // way the jump goes.
  replaced(ctx, base);
  if (savage_dask_detail::SideOf(base, image) < 0) return;
  const uint32_t player = guest::Arc(base).A(6);
  const int32_t d = FacingSign(base, player);
  const int32_t v = int16_t(vela::Load16(base, player + 0x3C));
  // These starting values are the backward jump's, kept when v and the facing disagree. With a
  // facing of -1, v = 700 gives 920 and 5, while v = -700 counts as forward and gives -896 and -5.
  int32_t x_velocity = -920 * d, x_acceleration = -5 * d, y_velocity = 2880;
  if (v == 0) {
    x_velocity = 0;
    x_acceleration = 0;
    y_velocity = 2848;
  } else if (v * d > 0) {
    x_velocity = 896 * d;
    x_acceleration = 5 * d;
    y_velocity = 2816;
  }
  vela::Store16(base, player + 0x3C, uint16_t(x_velocity));
  vela::Store16(base, player + 0x3E, uint16_t(y_velocity));
  vela::Store16(base, player + 0x40, uint16_t(x_acceleration));
  vela::Store16(base, player + 0x42, 144);
}

void SavageDaskValueHookC(vela::PPCContext& ctx, uint8_t* base, const SavageDaskImage& image,
                          vela::PPCFunc* replaced) {
  replaced(ctx, base);
  if (savage_dask_detail::SideOf(base, image) < 0) return;
  const uint32_t player = guest::Arc(base).A(6);
  // A repeated decision can come out the same again, so the number of repeats is bounded. The loop
  // leaves early once the result is no longer kind 8 or 10 with 2 at +0x148.
  for (int rerun = 0; rerun < 4; ++rerun) {
    const uint8_t kind = vela::Load8(base, player + 0x186);
    if (vela::Load8(base, player + 0x148) != 2 || (kind != 8 && kind != 10)) return;
    // The rejected kind is cleared and +0x205 is set from +0x206 before the guest decides anew, so
    // that it does not begin from the rejected result.
    vela::Store8(base, player + 0x186, 0);
    vela::Store8(base, player + 0x205, vela::Load8(base, player + 0x206));
    vela::Store8(base, player + 0x207, 0);
    replaced(ctx, base);
  }
  vela::Store8(base, player + 0x148, 0);
  vela::Store8(base, player + 0x186, 0);
}

namespace savage_dask_detail {

// Image is a type because its record and addresses are used as template arguments and must be
// constants at compile time. The three checks share one body, as do the two jump routines, but
// each address gets its own hook.
template <class Image>
void PlaceSavageDaskHooks(uint8_t* base) {
  constexpr const SavageDaskImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &SavageDaskCommandHook>, i.check_list>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &SavageDaskStateHook>, i.state_routine>::Place(base);
  GuestHook<&WithRecord<Image::kImage, SavageDaskSkipCheckHookA>, i.skipped_checks[0]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, SavageDaskSkipCheckHookB>, i.skipped_checks[1]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, SavageDaskSkipCheckHookC>, i.skipped_checks[2]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, SavageDaskValueHookA>, i.jump_motion[0]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, SavageDaskValueHookB>, i.jump_motion[1]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &SavageDaskValueHookC>, i.attack_decision>::Place(base);
}

}  // namespace savage_dask_detail

// The hooks are placed whether or not the extra fighters are enabled, since SideOf reads that flag
// on each call. An image other than TitleUpdate023 gets the Base013 addresses, so a further image
// needs its own branch.
void RegisterSavageDaskHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    savage_dask_detail::PlaceSavageDaskHooks<TitleUpdate023SavageDask>(base);
  } else {
    savage_dask_detail::PlaceSavageDaskHooks<Base013SavageDask>(base);
  }
}

}  // namespace pugil::character
