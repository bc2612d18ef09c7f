// The element natives of the table-bound elements (kind 3, sub-kind 1) and the small accessors of an element's show
// flag and of three of its fields.
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kTableBound = 1;
constexpr uint32_t kSource = 384;
constexpr uint32_t kFloat412 = 412, kFloat416 = 416, kWord420 = 420;
constexpr uint32_t kShownBit = 0x2;
constexpr uint32_t kUiScriptDispatcherPtr = 0x8480BD80u;

// The kind test of the table-bound natives: another kind and another sub-kind are logged, each with the element's name,
// and the native does nothing.
bool IsTableBound(Caller& call, const uint8_t* base, uint32_t element) {
  if (vela::Load32(base, element + kElementKind) != kHostKind) {
    LogChannel(call, kUnplacedMessage, element + kElementName);
    return false;
  }
  if (vela::Load32(base, element + kHostSubKind) != kTableBound) {
    LogChannel(call, kUnplacedMessage, element + kElementName);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

// UIBound_StoreSource(element, table): the source word.
PPC_FUNC(UIBound_StoreSource) { vela::Store32(base, ctx.r3.u32 + sn::kSource, ctx.r4.u32); }

PPC_FUNC(UIBoundNative_SetSource) {
  const uint32_t element = ctx.r3.u32, table = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsTableBound(call, base, element)) return;
  vela::Store32(base, element + sn::kSource, table);
}

// UIBoundNative_SendToSource(element, event): the script runtime's event hooks, with the source as both objects.
PPC_FUNC(UIBoundNative_SendToSource) {
  const uint32_t element = ctx.r3.u32, event = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsTableBound(call, base, element)) return;
  const uint32_t source = vela::Load32(base, element + sn::kSource);
  call(addr::UIScript_DispatchEvent,
       {vela::Load32(base, GA(sn::kUiScriptDispatcherPtr)), source, source, event, 0, 0, 1, 0});
}

// UIElementNative_SetShown(element, switch): on, the show bit and the visible word; off, only the bit.
PPC_FUNC(UIElementNative_SetShown) {
  const uint32_t element = ctx.r3.u32, on = ctx.r4.u32;
  const uint32_t flags = vela::Load32(base, element + sn::kElementFlags);
  if (on == 0) {
    vela::Store32(base, element + sn::kElementFlags, flags & ~sn::kShownBit);
    return;
  }
  vela::Store32(base, element + sn::kElementFlags, flags | sn::kShownBit);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::UIElement_SetVisibleFlag, {element, on});
}

PPC_FUNC(UIElementNative_GetFloat412) {
  const uint32_t element = ctx.r3.u32;
  ctx.f1.f64 = double(vela::LoadFloat(base, element == 0 ? GA(sn::kOneFloat) : element + sn::kFloat412));
}

PPC_FUNC(UIElementNative_SetFloat416) {
  const uint32_t element = ctx.r3.u32;
  if (element != 0) vela::StoreFloat(base, element + sn::kFloat416, float(ctx.f1.f64));
}

PPC_FUNC(UIElementNative_GetWord420) {
  const uint32_t element = ctx.r3.u32;
  ctx.r3.u64 = element == 0 ? 0 : vela::Load32(base, element + sn::kWord420);
}

}  // namespace guest
