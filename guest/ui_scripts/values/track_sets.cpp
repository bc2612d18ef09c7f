// The track block of a render slot: its play flag, and two key queues of three-float keys (a ring of three
// slots holding at most two keys).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace track_sets_detail {

// The track set: its flags and its two tracks.
constexpr uint32_t kFlags = 4;
// Raised by each SetPlay, even when the play state stays the same, and by each key added.
constexpr uint32_t kChanged = 0x1u;
constexpr uint32_t kPlaying = 0x2u;
constexpr uint32_t kTracks = 12;
constexpr uint32_t kTrackCount = 2;

// A key queue: the write position, the keys held, the current key, the position after it, the slots.
struct Queue {
  // write and after_current are slot numbers from 0 to 2, while current is the guest address of a
  // slot, with 0 for none. The three 16-byte slots from +20 end at 68, the queue's size.
  static constexpr uint32_t write = 4;
  static constexpr uint32_t held = 8;
  static constexpr uint32_t current = 12;
  static constexpr uint32_t after_current = 16;
  static constexpr uint32_t slots = 20;
  static constexpr uint32_t size = 68;
};
constexpr uint32_t kSlotSize = 16;
constexpr int32_t kSlotCount = 3;
constexpr uint32_t kZero = 0x82000AA0u;

}  // namespace track_sets_detail

// Any nonzero r4 means play.
PPC_FUNC(TrackSet_SetPlay) {
  namespace d = track_sets_detail;
  const uint32_t at = ctx.r3.u32 + d::kFlags;
  uint32_t flags = vela::Load32(base, at) | d::kChanged;
  flags = ctx.r4.u32 != 0 ? (flags | d::kPlaying) : (flags & ~d::kPlaying);
  vela::Store32(base, at, flags);
}

PPC_FUNC(TrackSet_TogglePlay) {
  namespace d = track_sets_detail;
  Caller call(ctx, base, addr::TrackSet_TogglePlay);
  const uint32_t set = ctx.r3.u32;
  // The wanted state is the opposite of the present bit: flags 0x2 ask for 0, and SetPlay leaves
  // 0x1.
  const uint32_t play = (vela::Load32(base, set + d::kFlags) & d::kPlaying) == 0 ? 1 : 0;
  call.Tail(addr::TrackSet_SetPlay, {set, play});
}

// The index is compared as signed, so negative ones give 0 too. Track 1 lies at set + 12 + 68 =
// set + 80.
PPC_FUNC(TrackSet_GetTrack) {
  namespace d = track_sets_detail;
  const int32_t index = int32_t(ctx.r4.u32);
  ctx.r3.u64 = (index >= 0 && index < int32_t(d::kTrackCount))
                   ? ctx.r3.u32 + d::kTracks + d::Queue::size * uint32_t(index)
                   : 0;
}

// Appends one key if there is room. From an empty queue with write 0, the first key fills slot 0
// and becomes current; the second fills slot 1; a third is dropped until held falls. No result
// tells the caller of a refusal.
PPC_FUNC(TrackSet_AddKey) {
  namespace d = track_sets_detail;
  using Q = d::Queue;
  Caller call(ctx, base, addr::TrackSet_AddKey);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t set = ctx.r3.u32;
  const double a = ctx.f1.f64, b = ctx.f2.f64, c = ctx.f3.f64;
  const uint32_t queue = call(addr::TrackSet_GetTrack, {set, ctx.r4.u32});
  if (queue == 0) return;
  const int32_t held = int32_t(vela::Load32(base, queue + Q::held));
  // Two held keys give 3 >= 3, so one slot of the ring stays free. This returns before any store,
  // leaving queue and flags untouched.
  if (WrapAdd(held, 1) >= d::kSlotCount) return;
  const int32_t w = int32_t(vela::Load32(base, queue + Q::write));
  const uint32_t key = queue + Q::slots + d::kSlotSize * uint32_t(w);
  // Wraps the ring: after slot 2 comes slot 0.
  const int32_t next = WrapAdd(w, 1) >= d::kSlotCount ? 0 : WrapAdd(w, 1);
  vela::Store32(base, queue + Q::write, uint32_t(next));
  guest_values::PutFloat(base, key, a);
  guest_values::PutFloat(base, key + 4, b);
  guest_values::PutFloat(base, key + 8, c);
  vela::Store32(base, key + 12, guest_values::Word(base, d::kZero));
  vela::Store32(base, queue + Q::held, uint32_t(WrapAdd(held, 1)));
  // Only a queue without a current key adopts the new one; otherwise the key waits behind the
  // current one.
  if (vela::Load32(base, queue + Q::current) == 0) {
    vela::Store32(base, queue + Q::current, key);
    vela::Store32(base, queue + Q::after_current, uint32_t(next));
  }
  vela::Store32(base, set + d::kFlags, vela::Load32(base, set + d::kFlags) | d::kChanged);
}

}  // namespace guest
