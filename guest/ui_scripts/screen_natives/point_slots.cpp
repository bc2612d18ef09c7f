// The natives that fill the point slots and float pairs of a point-slot owner, write a packed colour into a
// key of a named animation's colour track, and set an element's two mode bytes.
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kPointSlots = 624, kPointSlotSize = 24;
constexpr uint32_t kFloatPairA = 608, kFloatPairB = 616;
constexpr int32_t kColourTrack = 2;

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

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(PointSlot_SetWord0) { sn::SetSlotWord(ctx, base, 0); }
PPC_FUNC(PointSlot_SetTrackA) { sn::SetSlotWord(ctx, base, 4); }
PPC_FUNC(PointSlot_SetTrackB) { sn::SetSlotWord(ctx, base, 8); }
PPC_FUNC(PointSlot_SetWord12) { sn::SetSlotWord(ctx, base, 12); }
PPC_FUNC(PointSlot_SetWord16) { sn::SetSlotWord(ctx, base, 16); }
PPC_FUNC(PointOwner_SetFloatPairA) { sn::SetFloatPair(ctx, base, sn::kFloatPairA); }
PPC_FUNC(PointOwner_SetFloatPairB) { sn::SetFloatPair(ctx, base, sn::kFloatPairB); }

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
