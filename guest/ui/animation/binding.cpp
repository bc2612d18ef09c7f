// Binding an animation to an element: each vector track is aimed at the element property its kind drives,
// with the property's rest value and the track's mode (absolute, relative or offset keys); the event lists
// are aimed at the element. Capturing replaces each track's key at time 0 by the element's present state.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/animation/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_anim_binding {
namespace {

constexpr uint32_t kTracks = 8, kEventLists = 28, kFlags = 40;
constexpr uint32_t kFlagRelative = 0x8, kFlagOffset = 0x10;
// A track's relative and offset bytes and its rest value.
constexpr uint32_t kTrackRelative = 29, kTrackOffset = 30, kTrackRest = 48;
constexpr uint32_t kColourKind = 2;
constexpr uint32_t kNeutral = 0x8200DAF0u, kLaneMask = 0x8200DBB0u;

// Each track kind's live property, its component count and its rest value.
struct KindField {
  uint32_t live, components, rest;
};
constexpr KindField kKinds[] = {{128, 3, 208}, {144, 3, 220}, {160, 4, 256}, {176, 3, 232}, {192, 3, 244}};

}  // namespace
}  // namespace ui_anim_binding

PPC_FUNC(UIAnim_BindToElement) {
  namespace b = ui_anim_binding;
  Caller call(ctx, base, addr::UIAnim_BindToElement);
  const uint32_t anim = ctx.r3.u32, element = ctx.r4.u32;
  const uint32_t flags = vela::Load32(base, anim + b::kFlags);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t track = vela::Load32(base, anim + b::kTracks + 4 * k);
    if (track == 0) continue;
    const bool relative = (flags & b::kFlagRelative) != 0, offset = (flags & b::kFlagOffset) != 0;
    vela::Store8(base, track + b::kTrackRelative, relative ? 1 : 0);
    if (relative) vela::Store8(base, track + b::kTrackOffset, 0);
    vela::Store8(base, track + b::kTrackOffset, offset ? 1 : 0);
    if (offset) vela::Store8(base, track + b::kTrackRelative, 0);
    const b::KindField& f = b::kKinds[k];
    vela::GuestCopy(base, track + b::kTrackRest, element + f.rest, 4 * f.components);
    call(addr::UIAnimTrack_SetTarget, {track, element + f.live, f.components});
  }
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t list = vela::Load32(base, anim + b::kEventLists + 4 * i);
    if (list != 0) call(addr::UIAnimEventList_SetTarget, {list, element, 0});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIAnim_CaptureStart) {
  namespace b = ui_anim_binding;
  Caller call(ctx, base, addr::UIAnim_CaptureStart);
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t anim = ctx.r3.u32, element = ctx.r4.u32;
  const uint32_t value = VectorAddress(frame.Local(15));
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t track = vela::Load32(base, anim + b::kTracks + 4 * k);
    if (track == 0 || call(addr::ScriptValue_ArrayCount, {track}) == 0) continue;
    const uint32_t key = call(addr::UIAnimTrack_KeyAtTime, {track}, {0.0});
    const b::KindField& f = b::kKinds[k];
    if (vela::Load8(base, track + b::kTrackRelative) != 0) {
      vela::GuestCopy(base, value, GA(b::kNeutral), 16);
    } else if (vela::Load8(base, track + b::kTrackOffset) != 0) {
      const Vec4 live = LoadVec(base, element + f.live);
      Vec4 rest{};
      for (uint32_t i = 0; i < f.components; ++i) rest.e[i] = vela::LoadFloat(base, element + f.rest + 4 * i);
      Vec4 difference;
      for (int i = 0; i < 4; ++i) difference.e[i] = VectorOp(live.e[i], rest.e[i], [](float x, float y) { return x - y; });
      StoreVec(base, value, difference);
      if (k != b::kColourKind) VectorSelectBits(base, value, GA(b::kNeutral), value, GA(b::kLaneMask));
    } else {
      vela::GuestCopy(base, value, VectorAddress(element + f.live), 16);
    }
    if (key != 0) call(addr::KeyFrame_SetVector, {key, value});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
