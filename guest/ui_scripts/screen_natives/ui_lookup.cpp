// Lookups the screen natives share: elements by name on the open screens, named animations with their tracks and keys,
// events sent down an element's tree, and the two mode bytes of an element.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

// An animation by id from the stack's animation map; a miss is logged by the map lookup and once more here.
uint32_t FindAnimation(Caller& call, const uint8_t* base, uint32_t id) {
  const uint32_t animation = call(addr::UIScript_LookupOrWarnB, {RootStack(call, base), id});
  if (animation == 0) LogA(call, kUnplacedMessage, call(addr::FormatIntTemp, {id}));
  return animation;
}

uint32_t AnimationTrackSlot(Caller& call, const uint8_t* base, uint32_t animation, int32_t slot) {
  if (slot < 0 || slot >= kAnimationTrackSlots) {
    LogA(call, kUnplacedMessage, uint32_t(slot));
    return 0;
  }
  return vela::Load32(base, animation + kAnimationTracks + 4 * uint32_t(slot));
}

uint32_t FindAnimationTrack(Caller& call, const uint8_t* base, uint32_t id, int32_t slot) {
  const uint32_t animation = FindAnimation(call, base, id);
  if (animation == 0) return 0;
  const uint32_t track = AnimationTrackSlot(call, base, animation, slot);
  if (track == 0) LogA(call, kUnplacedMessage, uint32_t(slot), id);
  return track;
}

int32_t WrapKeyIndex(int32_t index, int32_t n) {
  if (index < 0) {
    const uint32_t rounds = 1u + uint32_t(WrapNeg(index)) / uint32_t(n);
    index = WrapAdd(index, WrapMul(int32_t(rounds), n));
  }
  return WrapSub(index, WrapMul(WrapDiv(index, n), n));
}

uint32_t AnimationKey(Caller& call, const uint8_t* base, uint32_t id, int32_t slot, int32_t index) {
  const uint32_t track = FindAnimationTrack(call, base, id, slot);
  if (track == 0) return 0;
  const int32_t n = int32_t(call(addr::ScriptValue_ArrayCount, {track}));
  if (n < 1) {
    LogA(call, kUnplacedMessage, uint32_t(slot), id);
    return 0;
  }
  return call(addr::ScriptValue_GetArrayEntry, {track, uint32_t(WrapKeyIndex(index, n))});
}

// A mode byte of an element takes 0 or 2; any other value is logged with its substitute and 2 is stored.
void SetModeByte(vela::PPCContext& ctx, uint8_t* base, uint32_t field) {
  const uint32_t element = ctx.r3.u32;
  const uint32_t value = ctx.r4.u32;
  if (value == 0 || value == 2) {
    vela::Store8(base, element + field, uint8_t(value));
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  LogA(call, kUnplacedMessage, value);
  LogA(call, kUnplacedMessage, 2u);
  vela::Store8(base, element + field, 2);
}

}  // namespace screen_natives

namespace sn = screen_natives;

// UI_FindElementLogged(name): the element of that name on the open screens, the bottom screen first.
PPC_FUNC(UI_FindElementLogged) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UI_FindElementLogged);
  const uint32_t stack = sn::RootStack(call, base);
  if (stack == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t element = call(addr::UIObject_FindChild, {stack, name});
  if (element == 0) sn::LogChannel(call, sn::kUnplacedMessage, call(addr::FormatIntTemp, {name}));
  ctx.r3.u64 = element;
}

PPC_FUNC(UIAnimation_Find) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::FindAnimation(call, base, id);
}

PPC_FUNC(UIAnimation_GetTrackSlot) {
  const uint32_t animation = ctx.r3.u32;
  const int32_t slot = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::AnimationTrackSlot(call, base, animation, slot);
}

PPC_FUNC(UIAnimation_FindTrack) {
  const uint32_t id = ctx.r3.u32;
  const int32_t slot = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::FindAnimationTrack(call, base, id, slot);
}

PPC_FUNC(UIAnimation_GetKey) {
  const uint32_t id = ctx.r3.u32;
  const int32_t slot = ctx.r4.s32, index = ctx.r5.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::AnimationKey(call, base, id, slot, index);
}

// UIElement_SendEventDeep(event, element): the script gives the event first.
PPC_FUNC(UIElement_SendEventDeep) {
  const uint32_t event = ctx.r3.u32;
  const uint32_t element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::UIElement_SendEvent, {element, event, 1});
}

PPC_FUNC(UIElement_SetByte278) { sn::SetModeByte(ctx, base, sn::kModeByteA); }
PPC_FUNC(UIElement_SetByte279) { sn::SetModeByte(ctx, base, sn::kModeByteB); }

}  // namespace guest
