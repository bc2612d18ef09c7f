/*
 * Common ground for the extra fighters' moves: tells whether a guest object is such a fighter,
 * keeps one move record per side, decides whether a move may start and calls guest routines from
 * host code. A command frame goes through OpenCommandHook, then BeginCommandFrame, which tracks
 * the ground and drops a record the guest has moved on from. StartHostMove sets the guest state
 * while its caller sets the record's mode, and EndHostMove clears the record before calling the
 * guest's reset.
 */
#include "src/character/extra_fighter_moves.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "guest/core/arc.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_selection.h"
#include "src/netplay_hook/thread_flags.h"

namespace pugil::character {

namespace extra_fighter_detail {

constexpr uint32_t kPlayerOffset[2] = {0x700, 0xB00};
// A return address for calls the host logic makes: the slot after the routine it calls.
uint32_t ReturnFor(uint32_t target) { return target + 4; }

// Takes the work RAM base, which the callers read from A5, and not a player object; any one of the
// three bytes is enough.
bool Frozen(const uint8_t* base, uint32_t ram) {
  return vela::Load8(base, ram + 0x3A5) != 0 || vela::Load8(base, ram + 0x584) != 0 ||
         vela::Load8(base, ram + 0x590) != 0;
}

}  // namespace extra_fighter_detail

// The byte block holds the records themselves (a byte array's storage takes a record of plain fields, as a copy
// into it does); each starts on a boundary of its widest field.
ExtraFighterMoveState& MoveStateOf(int32_t side) {
  static_assert(2 * sizeof(ExtraFighterMoveState) == kVezovFightStateSize);
  static_assert(std::is_trivially_copyable_v<ExtraFighterMoveState>);
  static_assert(alignof(ExtraFighterMoveState) <= kVezovFightStateAlignment &&
                sizeof(ExtraFighterMoveState) % alignof(ExtraFighterMoveState) == 0);
  uint8_t* block = VezovSelection().per_side_block.data();
  // The mask keeps the offset inside the block but also turns -1 into side 1, so callers must
  // reject -1 first.
  return *std::launder(reinterpret_cast<ExtraFighterMoveState*>(block + (side & 1) * sizeof(ExtraFighterMoveState)));
}

// The ground tracking outlives a move, so its four fields are carried over; everything else, input
// progress included, goes back to its defaults.
void ClearMoveRecord(ExtraFighterMoveState& record) {
  const ExtraFighterMoveState kept = record;
  record = ExtraFighterMoveState{};
  record.ground_anchor = kept.ground_anchor;
  record.previous_y = kept.previous_y;
  record.steady_count = kept.steady_count;
  record.anchor_initialised = kept.anchor_initialised;
}

int32_t ExtraFighterSide(const uint8_t* base, const ExtraFighterImage& image, uint8_t code, uint32_t object) {
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  // The sum wraps, so one comparison rejects pointers below 0x10000 and those from 0xFFFF0000 up.
  if (ram + 0x10000u < 0x20000u) return -1;
  const uint8_t carrier = code == kVariantDarkTavor ? 0 : 4;
  for (int32_t side = 0; side < 2; ++side) {
    if (object != ram + extra_fighter_detail::kPlayerOffset[side]) continue;
    if (VezovVariantCode(side) != code) return -1;
    if (vela::Load8(base, object) == 0 || vela::Load8(base, object + 0x3C1) != 0) return -1;
    // The object must also still be the carrier the variant is played on, number 0 for Dark Tavor
    // and 4 otherwise.
    return vela::Load8(base, object + 0x39D) == carrier ? side : -1;
  }
  return -1;
}

bool CanStartExtraMove(uint8_t* base, uint32_t player, bool full_meter, bool recovery) {
  const uint8_t state = vela::Load8(base, player + 3);
  // State 12 is the one StartHostMove writes, so a move cannot start while another is running.
  if (state == 12 || state == 14 || state == 20) return false;
  if (vela::Load8(base, player + 0x382) == 0 || vela::Load8(base, player + 0x49) != 0 ||
      vela::Load8(base, player + 0x181) != 0 || vela::Load8(base, player + 0x3B6) != 0) {
    return false;
  }
  if (vela::Load16(base, player + 0x2C) != vela::Load16(base, player + 0x2E)) return false;
  if (extra_fighter_detail::Frozen(base, guest::Arc(base).A(5))) return false;
  if (full_meter && vela::Load8(base, player + 0x2B4) != 48) return false;
  // With `recovery` set, state 10 and state 4 with sub-state 6 are refused unless +0x195 is
  // nonzero.
  if (recovery && vela::Load8(base, player + 0x195) == 0 &&
      (state == 10 || (state == 4 && vela::Load8(base, player + 4) == 6))) {
    return false;
  }
  return true;
}

bool StepSlide(ExtraFighterMoveState& record, int32_t& position, uint8_t boundary) {
  // The difference is cut to a signed 16-bit value, as a guest halfword would hold it. From 2208
  // with 36 the speed becomes 2172 and the position grows by 2172 * 256 = 556032.
  const int32_t speed = int16_t(uint16_t(uint32_t(record.speed) - uint32_t(record.deceleration)));
  record.speed = speed;
  position = int32_t(uint32_t(position) + uint32_t(speed) * 256u);
  const int32_t magnitude = speed < 0 ? -speed : speed;
  // Boundary 1 stops only negative speeds and 2 only the others, so he can still slide away from
  // an edge. The position has already moved on the stopping call.
  const bool stop = magnitude < int32_t(record.stop_threshold) || (speed < 0 && boundary == 1) ||
                    (speed >= 0 && boundary == 2);
  if (stop) {
    record.speed = 0;
    record.deceleration = 0;
  }
  return stop;
}

uint64_t CallGuestPreserving(vela::PPCContext& ctx, uint8_t* base, uint32_t target,
                             std::initializer_list<uint64_t> arguments) {
  // The whole register file is saved and put back, so the hooked routine sees its registers
  // unchanged; the call's writes to guest memory remain. Arguments fill r3 to r10 and any beyond
  // that are dropped.
  const vela::PPCContext saved = ctx;
  int n = 3;
  for (const uint64_t argument : arguments) {
    if (n > 10) break;
    ctx.gpr(n++).u64 = argument;
  }
  vela::Call(ctx, base, target, extra_fighter_detail::ReturnFor(target));
  // The result has to be taken before the registers are restored, which overwrites r3.
  const uint64_t result = ctx.r3.u64;
  ctx = saved;
  return result;
}

void StartHostMove(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, uint32_t player,
                   uint8_t routine) {
  vela::Store8(base, player + 3, 12);
  vela::Store8(base, player + 4, 0);
  vela::Store8(base, player + 5, 0);
  vela::Store8(base, player + 0x88, routine);
  vela::Store8(base, player + 0x18B, 1);
  vela::Store8(base, player + 0x16D, 1);
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  vela::Store16(base, ram + 0x594, uint16_t(vela::Load16(base, ram + 0x594) + 1));
  CallGuestPreserving(ctx, base, image.bump_event_counter, {});
  // Only routine 14 starts from rest; with any other number the motion words keep their values.
  if (routine == 14) ClearMotionWords(base, player);
}

void ResetMoveState(uint8_t* base, int32_t side, uint32_t player) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  // The mode selects which guest bytes to undo, so the record is cleared last.
  if (record.mode == 1) {
    vela::Store8(base, player + 0x181, 0);
    vela::Store16(base, player + 0x52, 0);
    ClearMotionWords(base, player);
  } else if (record.mode == 6) {
    vela::Store8(base, player + 0x1FA, 0);
  }
  ClearMoveRecord(record);
}

void ClearMotionWords(uint8_t* base, uint32_t player) {
  for (uint32_t offset = 0x3C; offset <= 0x42; offset += 2) vela::Store16(base, player + offset, 0);
}

// Follows the height he stands at without mistaking a jump for ground: the anchor moves only on
// the eighth call in a row with an unchanged height, and then stays with it.
void TrackGround(uint8_t* base, ExtraFighterMoveState& record, uint32_t player) {
  const int32_t y = int32_t(vela::Load32(base, player + 0x0C));
  if (record.anchor_initialised == 0) {
    record.ground_anchor = y;
    record.previous_y = y;
    record.steady_count = 0;
    record.anchor_initialised = 1;
    return;
  }
  // A frozen player keeps his height even in mid-air, so such frames must not count as steady.
  if (extra_fighter_detail::Frozen(base, guest::Arc(base).A(5))) return;
  if (y != record.previous_y) {
    record.previous_y = y;
    record.steady_count = 0;
    return;
  }
  if (record.steady_count < 8) {
    if (record.steady_count == 7) record.ground_anchor = y;
    ++record.steady_count;
  } else {
    record.ground_anchor = y;
  }
}

bool BeginCommandFrame(uint8_t* base, int32_t side, uint32_t player) {
  ExtraFighterMoveState& record = MoveStateOf(side);
  TrackGround(base, record, player);
  // The guest has left state 12 by itself, so the record is stale; resetting it here lets a new
  // move start on this same frame.
  if (record.mode != 0 && vela::Load8(base, player + 3) != 12) ResetMoveState(base, side, player);
  return record.mode == 0;
}

bool OpenCommandHook(vela::PPCContext& ctx, uint8_t* base, int32_t side, vela::PPCFunc* replaced,
                     void (*copy_entry_table)(uint8_t*, uint32_t), TableCache cache, int16_t larger,
                     int16_t smaller, uint32_t& player) {
  // On false the replaced routine has already run and `player` is not set; on true the caller
  // still has to run it.
  if (side < 0) {
    replaced(ctx, base);
    return false;
  }
  player = guest::Arc(base).A(6);
  copy_entry_table(base, player);
  PatchMotionRecord(base, player, cache, larger, smaller);
  return true;
}

bool KickCommandReady(uint8_t* base, uint32_t player) {
  const uint16_t now = vela::Load16(base, player + 0x390);
  const uint16_t last = vela::Load16(base, player + 0x392);
  // Needs direction code 2 and bit 0x200 set now but not in the last word, so holding the button
  // does not repeat the kick.
  return (vela::Load16(base, player + 0x3A4) & 0xF) == 2 && (now & 0x200) != 0 && (last & 0x200) == 0 &&
         CanStartExtraMove(base, player, false, true);
}

void StepHostAnimation(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image) {
  CallGuestPreserving(ctx, base, image.step_animation, {});
}

void MoveHostTowardsTarget(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image) {
  CallGuestPreserving(ctx, base, image.move_towards, {});
}

void EndHostMove(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, int32_t side, uint32_t player) {
  ResetMoveState(base, side, player);
  CallGuestPreserving(ctx, base, image.reset_by_frame, {});
}

bool OnLastFrame(const uint8_t* base, uint32_t player) { return (vela::Load16(base, player + 0x14) & 0x8000) != 0; }

int32_t FacingSign(const uint8_t* base, uint32_t player) { return vela::Load8(base, player + 0x12) != 0 ? 1 : -1; }

void PushMoveSound(vela::PPCContext& ctx, uint8_t* base, const ExtraFighterImage& image, int32_t side,
                   uint32_t side0_id) {
  // A resimulated frame has been played before, so its sound would be heard twice.
  if (netplay::CurrentThreadFlags().resimulating) return;
  // Side 1 uses ids 214 higher: 97 becomes 311.
  CallGuestPreserving(ctx, base, image.sound_push, {0, side0_id + (side == 1 ? 214u : 0u), 0, 0});
}

}  // namespace pugil::character
