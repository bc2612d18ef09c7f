// The natives that fill the point slots and float pairs of a point-slot owner, write a packed colour into a
// key of a named animation's colour track, and set an element's two mode bytes.
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kPointSlots = 624, kPointSlotSize = 24;
constexpr uint32_t kFloatPairA = 608, kFloatPairB = 616;
constexpr int32_t kColourTrack = 2, kPositionTrack = 0;
// The owner's own evaluation parameter; the target element's position.
constexpr uint32_t kOwnParameter = 372, kElementPosition = 128;
// The constants of the evaluated vector's lanes: the mask of lanes taken from the constant vector, the lane-0
// mask of the position merge, and the permute control of the permuting natives.
constexpr uint32_t kLaneConstant = 0x8200DAF0u, kLaneMask = 0x8200DBB0u, kLaneZeroMask = 0x8200DB80u;
constexpr uint32_t kPermuteControl = 0x8200DAC0u;

// A word of a point slot: the slot's address is taken as the owner's slot table plus 24 x slot, for any slot.
void SetSlotWord(vela::PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t owner = ctx.r3.u32, slot = ctx.r4.u32, value = ctx.r5.u32;
  vela::Store32(base, owner + kPointSlots + kPointSlotSize * slot + offset, value);
}

void SetFloatPair(vela::PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t owner = ctx.r3.u32;
  vela::StoreFloat(base, owner + offset, float(ctx.f1.f64));
  vela::StoreFloat(base, owner + offset + 4, float(ctx.f2.f64));
}

// The slot's vector for the parameter, written to the 16-byte `out`.
void PointSlot_Evaluate(Caller& call, uint32_t out, uint32_t owner, uint32_t slot, uint32_t parameter) {
  call(addr::PlotElement_KeyToPoint, {out, owner, slot, parameter});
}

uint32_t OwnParameter(const uint8_t* base, uint32_t owner) { return vela::Load32(base, owner + kOwnParameter); }

// The evaluated vector becomes the target's whole position.
void EvalToElement(vela::PPCContext& ctx, uint8_t* base, uint32_t owner, uint32_t slot, uint32_t target,
                   uint32_t parameter) {
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t v = frame.Local(0);
  PointSlot_Evaluate(call, v, owner, slot, parameter);
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, target + kElementPosition + i, vela::Load32(base, v + i));
}

// The evaluated vector, its masked lanes from the constant, becomes the value of key `index` of the animation's
// position track; permuting, the key's value is the permute of that vector and the key's current value.
void EvalToAnimKey(vela::PPCContext& ctx, uint8_t* base, uint32_t owner, uint32_t slot, uint32_t parameter,
                   uint32_t id, int32_t index, bool permute) {
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t key = AnimationKey(call, base, id, kPositionTrack, index);
  if (key == 0) return;
  const uint32_t v = frame.Local(0), current = frame.Local(16);
  if (permute) call(addr::ScriptValue_LoadVector, {current, key});
  PointSlot_Evaluate(call, v, owner, slot, parameter);
  VectorSelectBits(base, v, GA(kLaneConstant), v, GA(kLaneMask));
  if (permute) VectorPermuteBytes(base, v, v, current, GA(kPermuteControl));
  StoreKeyVector(base, key, v);
}

}  // namespace

void UIElement_SetPositionXYFrom(vela::PPCContext& ctx, uint8_t* base, uint32_t owner, uint32_t slot,
                                 uint32_t element, uint32_t parameter) {
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t v = frame.Local(0), position = element + kElementPosition;
  PointSlot_Evaluate(call, v, owner, slot, parameter);
  VectorSelectBits(base, position, v, position, GA(kLaneZeroMask));
  vela::Store32(base, position + 4, vela::Load32(base, v + 4));
}

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(PointSlot_SetWord0) { sn::SetSlotWord(ctx, base, 0); }
PPC_FUNC(PointSlot_SetTrackA) { sn::SetSlotWord(ctx, base, 4); }
PPC_FUNC(PointSlot_SetTrackB) { sn::SetSlotWord(ctx, base, 8); }
PPC_FUNC(PointSlot_SetWord12) { sn::SetSlotWord(ctx, base, 12); }
PPC_FUNC(PointSlot_SetWord16) { sn::SetSlotWord(ctx, base, 16); }
PPC_FUNC(PointOwner_SetFloatPairA) { sn::SetFloatPair(ctx, base, sn::kFloatPairA); }
PPC_FUNC(PointOwner_SetFloatPairB) { sn::SetFloatPair(ctx, base, sn::kFloatPairB); }

// The evaluators: (owner, slot, target element or animation id and key index, parameter), or the owner's own
// parameter.
PPC_FUNC(PointSlot_EvalToElement) { sn::EvalToElement(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32); }
PPC_FUNC(PointSlot_EvalToElementOwnParam) {
  sn::EvalToElement(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, sn::OwnParameter(base, ctx.r3.u32));
}
PPC_FUNC(PointSlot_MergeToElement) {
  sn::UIElement_SetPositionXYFrom(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32);
}
PPC_FUNC(PointSlot_MergeToElementOwnParam) {
  sn::UIElement_SetPositionXYFrom(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, sn::OwnParameter(base, ctx.r3.u32));
}
PPC_FUNC(PointSlot_EvalToAnimKey) {
  sn::EvalToAnimKey(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.s32, false);
}
PPC_FUNC(PointSlot_EvalToAnimKeyOwnParam) {
  sn::EvalToAnimKey(ctx, base, ctx.r3.u32, ctx.r4.u32, sn::OwnParameter(base, ctx.r3.u32), ctx.r5.u32, ctx.r6.s32, false);
}
PPC_FUNC(PointSlot_PermuteToAnimKey) {
  sn::EvalToAnimKey(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.s32, true);
}
PPC_FUNC(PointSlot_PermuteToAnimKeyOwnParam) {
  sn::EvalToAnimKey(ctx, base, ctx.r3.u32, ctx.r4.u32, sn::OwnParameter(base, ctx.r3.u32), ctx.r5.u32, ctx.r6.s32, true);
}

// AnimKey_SetColorU32(animation id, key index, colour): the key of the colour track takes the colour
// unpacked to four floats.
PPC_FUNC(AnimKey_SetColorU32) {
  const uint32_t id = ctx.r3.u32, colour = ctx.r5.u32;
  const int32_t index = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t key = sn::AnimationKey(call, base, id, sn::kColourTrack, index);
  if (key == 0) return;
  call(addr::ColorU32ToVec4, {frame.Local(0), colour});
  sn::StoreKeyVector(base, key, frame.Local(0));
}

// UIElement_SetModeBytes(element, a, b): the two mode bytes, each 0 or 2.
PPC_FUNC(UIElement_SetModeBytes) {
  const uint32_t element = ctx.r3.u32, b = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  ctx.r3.u64 = element;
  UIElement_SetByte278(ctx, base);
  ctx.r3.u64 = element;
  ctx.r4.u64 = b;
  UIElement_SetByte279(ctx, base);
}

}  // namespace guest
