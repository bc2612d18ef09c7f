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
constexpr uint32_t kSelected = 392;
// The source's class operation that answers its pair table.
constexpr uint32_t kSourcePairTableSlot = 2;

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

// UIBound_SelectKey(element, key): the selection cleared, then set to the index of the key in the source's pair
// table; -1 (logged) when the source has no pair table or the key is not in it. The source is not tested.
int32_t UIBound_SelectKey(Caller& call, uint8_t* base, uint32_t element, uint32_t key) {
  vela::Store32(base, element + kSelected, 0);
  const uint32_t source = vela::Load32(base, element + kSource);
  if (call.Virtual(source, kSourcePairTableSlot) == 0) {
    LogChannel(call, kUnplacedMessage);
    return -1;
  }
  const int32_t index = int32_t(call(addr::PairTable_FindKey, {call.Virtual(source, kSourcePairTableSlot), key}));
  if (index < 0) {
    LogChannel(call, kUnplacedMessage, key);
    return -1;
  }
  vela::Store32(base, element + kSelected, uint32_t(index));
  return 0;
}

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(UIBoundNative_SelectKey) {
  const uint32_t element = ctx.r3.u32, key = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (sn::IsTableBound(call, base, element)) sn::UIBound_SelectKey(call, base, element, key);
}

// UIBoundNative_SetSourceByName(element, hash): the value table of that name in the screen stack's map becomes
// the element's source (the slideshow's own list setter); a name that is not in the map keeps the source.
PPC_FUNC(UIBoundNative_SetSourceByName) {
  const uint32_t element = ctx.r3.u32, hash = ctx.r4.u32;
  if (element == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIBoundNative_SetSourceByName);
  const uint32_t table = call(addr::UIScript_LookupOrWarnA, {sn::RootStack(call, base), hash});
  if (table == 0) {
    sn::LogChannel(call, sn::kUnplacedMessage, hash);
    return;
  }
  call(addr::UISlideshow_SetList, {element, table});
}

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
