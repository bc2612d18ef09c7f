// The cycling graphic (kind 3, sub-kind 4, 0x1D0 bytes): its source (a script array +0x180, a native list
// +0x188 with its count at +0x4, or none, by the kind +0x1BC), two slot elements +0x18C and +0x190 (a slot's
// shown item at +0x184), the cycle time +0x1B8 and the phase +0x1C0. The image graphic (sub-kind 2) keeps its
// render object at +0x180 and a companion word at +0x184.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/cyclers/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace cyclers_detail {

constexpr uint32_t kElementFlags = 0x70, kElementByte115 = 0x115;
constexpr uint32_t kArraySource = 0x180, kListSource = 0x188, kListCount = 0x4;
constexpr uint32_t kSlots[] = {0x18C, 0x190};
constexpr uint32_t kSlotItem = 0x184, kCycleTime = 0x1B8, kSourceKind = 0x1BC, kPhase = 0x1C0;
constexpr uint32_t kCyclerBytes = 0x1D0;
constexpr uint32_t kSourceArray = 0, kSourceList = 1;
constexpr uint32_t kLastPhase = 3;
constexpr uint32_t kFlagRestarted = 0x04;
constexpr uint32_t kSlotDestroy = 4;
constexpr uint32_t kImageTexture = 0x180, kImageCompanion = 0x184;
constexpr uint32_t kScrollAnimStart = 0x82000AA0u;
constexpr uint32_t kShownCount = 0x4, kShownArray = 0x8;

void SetFlag(uint8_t* base, uint32_t element, uint32_t flag) {
  vela::Store32(base, element + kElementFlags, vela::Load32(base, element + kElementFlags) | flag);
}

}  // namespace cyclers_detail

PPC_FUNC(UIGraphicCycler_Destroy) {
  namespace d = cyclers_detail;
  Caller call(ctx, base, addr::UIGraphicCycler_Destroy);
  const uint32_t cycler = ctx.r3.u32;
  for (uint32_t field : d::kSlots) {
    const uint32_t slot = vela::Load32(base, cycler + field);
    if (slot != 0) call.Virtual(slot, d::kSlotDestroy);
  }
  call(addr::Mem_FreeTagged, {cycler});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGraphicCycler_ResetCullMode) {
  Caller call(ctx, base, addr::UIGraphicCycler_ResetCullMode);
  call(addr::Render_SetCullNone);
  call(addr::Render_SetCullDefault);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGraphicCycler_ItemCount) {
  namespace d = cyclers_detail;
  Caller call(ctx, base, addr::UIGraphicCycler_ItemCount);
  const uint32_t cycler = ctx.r3.u32;
  const uint32_t kind = vela::Load32(base, cycler + d::kSourceKind);
  if (kind == d::kSourceArray) {
    call.Tail(addr::ScriptValue_ArrayCount, {vela::Load32(base, cycler + d::kArraySource)});
    return;
  }
  ctx.r3.u64 = kind == d::kSourceList ? vela::Load32(base, vela::Load32(base, cycler + d::kListSource) + d::kListCount) : 0;
}

// (cycler, shown-element list) -> 0. With a native list only a slot showing an item is collected; every slot
// takes the cycler's byte +0x115.
PPC_FUNC(UIGraphicCycler_CollectSlots) {
  namespace d = cyclers_detail;
  const uint32_t cycler = ctx.r3.u32, list = ctx.r4.u32;
  const bool from_list = vela::Load32(base, cycler + d::kSourceKind) == d::kSourceList;
  for (uint32_t field : d::kSlots) {
    const uint32_t slot = vela::Load32(base, cycler + field);
    if (slot == 0 || (from_list && vela::Load32(base, slot + d::kSlotItem) == 0)) continue;
    const uint32_t count = vela::Load32(base, list + d::kShownCount);
    vela::Store32(base, vela::Load32(base, list + d::kShownArray) + 4 * count, slot);
    vela::Store32(base, list + d::kShownCount, count + 1);
  }
  for (uint32_t field : d::kSlots) {
    const uint32_t slot = vela::Load32(base, cycler + field);
    if (slot != 0) vela::Store8(base, slot + d::kElementByte115, vela::Load8(base, cycler + d::kElementByte115));
  }
  ctx.r3.u64 = 0;
}

// UIGraphicCycler_Rewind.
PPC_FUNC(UISlideshow_Pause) {
  namespace d = cyclers_detail;
  const uint32_t cycler = ctx.r3.u32;
  if (vela::Load32(base, cycler + d::kPhase) != d::kLastPhase) {
    guest_values::PutFloat(base, cycler + d::kCycleTime, guest_values::Constant(base, d::kScrollAnimStart));
  }
  d::SetFlag(base, cycler, d::kFlagRestarted);
}

// UIGraphicCycler_Reload.
PPC_FUNC(UISlideshow_RestartPaused) {
  namespace d = cyclers_detail;
  Caller call(ctx, base, addr::UIGraphicCycler_Reload);
  const uint32_t cycler = ctx.r3.u32;
  call(addr::UIGraphicCycler_Reset, {cycler, 1});
  d::SetFlag(base, cycler, d::kFlagRestarted);
  ctx.r3.u64 = 0;
}

// (cycler) -> a copy with its own reaction lists and slot elements, or 0.
PPC_FUNC(UIGraphicCycler_Clone) {
  namespace d = cyclers_detail;
  Caller call(ctx, base, addr::UIGraphicCycler_Clone);
  const uint32_t cycler = ctx.r3.u32;
  const uint32_t copy = call(addr::UIGraphicCycler_Create);
  if (copy == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::Console_memcpy, {copy, cycler, d::kCyclerBytes});
  call(addr::UIElement_CopyReactionLists, {copy, cycler});
  call(addr::UIGraphicCycler_MakeSlots, {copy});
  call(addr::UIGraphicCycler_Reset, {copy, 0});
  ctx.r3.u64 = copy;
}

PPC_FUNC(UIGraphicImage_ReleaseTexture) {
  namespace d = cyclers_detail;
  Caller call(ctx, base, addr::UIGraphicImage_ReleaseTexture);
  const uint32_t image = ctx.r3.u32;
  const uint32_t texture = vela::Load32(base, image + d::kImageTexture);
  if (texture != 0) call(addr::TextureObject_Destroy, {texture});
  vela::Store32(base, image + d::kImageTexture, 0);
  vela::Store32(base, image + d::kImageCompanion, 0);
  ctx.r3.u64 = uint64_t(int64_t(-1));
}

}  // namespace guest
