// The screen: the root element of one page of a screen set, with the table of its elements, four extra
// element slots, its float value and the handle of the cue it started.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_screen {
namespace {

namespace t = ui_tree;

// UIScreen (400 bytes) beyond the element base.
constexpr uint32_t kScreenSize = 400;
// The four one-word slots from 0x178 end at 0x188, where the float value starts; the cue handle at
// 0x18C is the last word of the 400 bytes.
constexpr uint32_t kElementTable = 0x174, kExtraSlots = 0x178, kExtraSlotCount = 4;
constexpr uint32_t kFloatValue = 0x188, kCueHandle = 0x18C;
constexpr uint32_t kNoCue = 0xFFFFFFFFu;
constexpr uint32_t kClassTable = 0x82022BBCu, kInitialFloat = 0x8201ECB0u, kOne = 0x82000A30u;
constexpr uint32_t kAllocationLine = 51;
// The element delete operation of a class table.
constexpr uint32_t kDeleteSlot = 4;

// Reports through the debug print alone: callers must still set their own result and return.
void Log(Caller& call) { call(addr::DebugLogPrintA, {int_map::Text(int_map::kTextNotGiven)}); }

// Hands a held handle to the sink, then resets the field, so a second call in a row finds kNoCue
// and does nothing.
void StopCue(Caller& call, uint8_t* base, uint32_t screen) {
  const uint32_t handle = vela::Load32(base, screen + kCueHandle);
  if (handle == kNoCue) return;
  call(addr::DebugOutputSink, {handle});
  vela::Store32(base, screen + kCueHandle, kNoCue);
}

}  // namespace
}  // namespace ui_screen

// The -1 fills the 64-bit register, so its low word reads 0xFFFFFFFF, the same value as kNoCue.
PPC_FUNC(ReturnMinusOne) { ctx.r3.s64 = -1; }

PPC_FUNC(UIScreen_FindElement) {
  namespace s = ui_screen;
  const uint32_t screen = ctx.r3.u32, hash = ctx.r4.u32;
  // The count is signed: zero or a negative value skips both the table read and the loop, and the
  // result is 0.
  const int32_t count = int32_t(vela::Load32(base, screen + ui_tree::kScreenElementCount));
  const uint32_t table = count > 0 ? vela::Load32(base, screen + s::kElementTable) : 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t element = vela::Load32(base, table + 4 * uint32_t(i));
    // The first match wins when two elements share a hash. Elements in the extra slots are not
    // part of this search.
    if (vela::Load32(base, element + ui_tree::kElementNameHash) == hash) {
      ctx.r3.u64 = element;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

// Word 396 is 0x18C, the cue handle, so the reset also stops the cue it names.
PPC_FUNC(UIObject_ResetWord396) {
  Caller call(ctx, base, addr::UIObject_ResetWord396);
  const KeepReturnAddress keep(ctx);
  ui_screen::StopCue(call, base, ctx.r3.u32);
}

PPC_FUNC(UIScreen_AddExtraElement) {
  namespace s = ui_screen;
  Caller call(ctx, base, addr::UIScreen_AddExtraElement);
  const KeepReturnAddress keep(ctx);
  const uint32_t screen = ctx.r3.u32, element = ctx.r4.u32;
  // Takes the first zero slot. Nothing compares the element with those already held, so adding it
  // twice uses two slots.
  for (uint32_t i = 0; i < s::kExtraSlotCount; ++i) {
    const uint32_t slot = screen + s::kExtraSlots + 4 * i;
    if (vela::Load32(base, slot) == 0) {
      vela::Store32(base, slot, element);
      return;
    }
  }
  // Reached with all four slots taken: the element is not stored and the caller gets no failure
  // result.
  call(addr::DebugLogPrintB, {int_map::Text(int_map::kTextNotGiven), s::kExtraSlotCount});
}

PPC_FUNC(UIScreen_New) {
  namespace t = ui_tree;
  namespace s = ui_screen;
  Caller call(ctx, base, addr::UIScreen_New);
  const KeepReturnAddress keep(ctx);
  const uint32_t screen = call(addr::Mem_AllocTagged, {s::kScreenSize, int_map::Text(int_map::kTextNotGiven),
                                                       int_map::Text(int_map::kTextNotGiven), s::kAllocationLine});
  if (screen == 0) {
    s::Log(call);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = GA(s::kClassTable);
  // The table goes in before its setup operation runs, and the field stores come after, so they
  // override whatever setup left there.
  vela::Store32(base, screen + t::kElementVtable, table);
  call.At(vela::Load32(base, table + 4 * t::kClassSetupSlot), {screen});
  vela::Store32(base, screen + t::kScreenElementCount, 0);
  vela::Store32(base, screen + s::kElementTable, 0);
  vela::Store32(base, screen + t::kElementKind, t::kKindScreen);
  vela::Store32(base, screen + t::kElementFlags, t::kInitialFlags);
  for (uint32_t i = 0; i < s::kExtraSlotCount; ++i) vela::Store32(base, screen + s::kExtraSlots + 4 * i, 0);
  // Copied as a raw word, which keeps the float's exact bits.
  vela::Store32(base, screen + s::kFloatValue, vela::Load32(base, GA(s::kInitialFloat)));
  vela::Store32(base, screen + s::kCueHandle, s::kNoCue);
  ctx.r3.u64 = screen;
}

PPC_FUNC(UIScreen_Destroy) {
  namespace t = ui_tree;
  namespace s = ui_screen;
  Caller call(ctx, base, addr::UIScreen_Destroy);
  const KeepReturnAddress keep(ctx);
  const uint32_t screen = ctx.r3.u32;
  const int32_t count = int32_t(vela::Load32(base, screen + t::kScreenElementCount));
  for (int32_t i = 0; i < count; ++i) {
    // The table pointer is read again on each pass, while the count stays as it was before the
    // first delete.
    const uint32_t element = vela::Load32(base, vela::Load32(base, screen + s::kElementTable) + 4 * uint32_t(i));
    call.Virtual(element, s::kDeleteSlot, {0});
  }
  // Must precede the free, because the handle is read from and reset in the screen's own memory.
  s::StopCue(call, base, screen);
  call(addr::Mem_FreeTagged, {screen});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIScreen_PlayCue) {
  namespace s = ui_screen;
  Caller call(ctx, base, addr::UIScreen_PlayCue);
  const KeepReturnAddress keep(ctx);
  const uint32_t screen = ctx.r3.u32, name = ctx.r4.u32;
  // Stopping comes before the name test, so a zero name still ends the current cue and leaves
  // kNoCue in the field.
  s::StopCue(call, base, screen);
  if (name == 0) {
    s::Log(call);
    return;
  }
  const uint32_t cue = call(addr::Stub_ReturnZero, {name});
  if (cue == 0) {
    s::Log(call);
    return;
  }
  // ReturnMinusOne yields -1, so the handle stored is kNoCue and a later StopCue has nothing to
  // hand over.
  const uint32_t handle = call(addr::ReturnMinusOne, {cue, 0, 0, 0}, {double(vela::LoadFloat(base, GA(s::kOne)))});
  vela::Store32(base, screen + s::kCueHandle, handle);
}

}  // namespace guest
