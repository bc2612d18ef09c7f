// Class elements made by their class number, and the scene object's construction, destruction and upkeep:
// its path, its binding to the engine object and the selection of a key of that object.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace class_elements {
namespace {

namespace t = ui_tree;

// A class element's class number.
constexpr uint32_t kElementClass = 0x170;
// UISceneObject (496 bytes).
constexpr uint32_t kSceneObjectSize = 496, kSceneObjectClass = 1, kSceneObjectTable = 0x82022A7Cu;
// Offsets within the element. The object and the selected key are 0 when there is none; the path
// is the address of a separate buffer that the element owns.
constexpr uint32_t kObject = 0x180, kObjectNameHash = 0x184, kSelectedKey = 0x188, kPath = 0x1E0;
constexpr uint32_t kSceneObjectFlags = 0x00070003u, kPathBytes = 256, kAllocationLine = 28;
constexpr uint32_t kGraphicSize = 32;
// The class table's release operation and the engine object's key-table operation.
constexpr uint32_t kReleaseSlot = 11, kKeyTableSlot = 2;

void Log(Caller& call) { call(addr::DebugLogPrintA, {int_map::Text(int_map::kTextNotGiven)}); }

}  // namespace
}  // namespace class_elements

// Makes the element through the constructor for its class number and then stamps that number on
// it. An unknown number logs twice, once with the number and once in the shared failure branch,
// which also handles a constructor that gives 0. Both cases answer 0.
PPC_FUNC(UIElement_CreateByClass) {
  namespace ce = class_elements;
  Caller call(ctx, base, addr::UIElement_CreateByClass);
  const KeepReturnAddress keep(ctx);
  const uint32_t number = ctx.r3.u32;
  uint32_t element = 0;
  switch (number) {
    case 0: element = call(addr::UIGraphic_New, {ce::kGraphicSize, ce::kGraphicSize}); break;
    case 1: element = call(addr::UISceneObject_New); break;
    case 2: element = call(addr::UIModel_Create); break;
    case 3: element = call(addr::UIClass3Element_New); break;
    case 4: element = call(addr::UISlideshow_Create); break;
    default: call(addr::DebugLogPrintA, {int_map::Text(int_map::kTextNotGiven), number}); break;
  }
  if (element == 0) {
    ce::Log(call);
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, element + ce::kElementClass, number);
  ctx.r3.u64 = element;
}

PPC_FUNC(UISceneObject_Destroy) {
  namespace ce = class_elements;
  Caller call(ctx, base, addr::UISceneObject_Destroy);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32;
  // The release operation runs first, while the element and its path still exist. The path goes
  // next because its address is read from the element, which must therefore be freed last. Each
  // block goes back through the partner of its allocator: Mem_Free for the path, Mem_FreeTagged
  // for the element.
  call.Virtual(element, ce::kReleaseSlot);
  call(addr::Mem_Free, {vela::Load32(base, element + ce::kPath)});
  call(addr::Mem_FreeTagged, {element});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UISceneObject_ClearPath) {
  // Ending the string at its first byte empties the path; the buffer stays allocated.
  vela::Store8(base, vela::Load32(base, ctx.r3.u32 + class_elements::kPath), 0);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UISceneObject_Refresh) {
  Caller call(ctx, base, addr::UISceneObject_Refresh);
  const uint32_t element = ctx.r3.u32;
  call(addr::UISceneObject_FindObject, {element});
  // A tail call, so the answer of UIElement_UnpackVectors is what the caller gets.
  call.Tail(addr::UIElement_UnpackVectors, {element});
}

PPC_FUNC(UISceneObject_New) {
  namespace t = ui_tree;
  namespace ce = class_elements;
  Caller call(ctx, base, addr::UISceneObject_New);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = call(addr::Mem_AllocTagged, {ce::kSceneObjectSize, int_map::Text(int_map::kTextNotGiven),
                                                        int_map::Text(int_map::kTextNotGiven), ce::kAllocationLine});
  if (element == 0) {
    ce::Log(call);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = GA(ce::kSceneObjectTable);
  vela::Store32(base, element + t::kElementVtable, table);
  // The setup operation is called through the table just stored, and before the fields below are
  // written, so that it can't overwrite them.
  call.At(vela::Load32(base, table + 4 * t::kClassSetupSlot), {element});
  vela::Store32(base, element + t::kElementKind, t::kKindGraphic);
  vela::Store32(base, element + ce::kObject, 0);
  vela::Store32(base, element + ce::kElementClass, ce::kSceneObjectClass);
  vela::Store32(base, element + ce::kSelectedKey, 0);
  vela::Store32(base, element + ce::kObjectNameHash, 0);
  // Adds to the flags the setup left instead of replacing them: 0x4 would become 0x00070007.
  vela::Store32(base, element + t::kElementFlags, vela::Load32(base, element + t::kElementFlags) | ce::kSceneObjectFlags);
  const uint32_t path = call(addr::Mem_Alloc, {ce::kPathBytes});
  vela::Store32(base, element + ce::kPath, path);
  // Without a path buffer the element keeps a null path; nothing is written at address 0.
  if (path != 0) vela::Store8(base, path, 0);
  ctx.r3.u64 = element;
}

PPC_FUNC(UISceneObject_SelectByKey) {
  namespace ce = class_elements;
  Caller call(ctx, base, addr::UISceneObject_SelectByKey);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, key = ctx.r4.u32;
  // Cleared before any check, so a failed selection leaves no key rather than the old one.
  vela::Store32(base, element + ce::kSelectedKey, 0);
  const uint32_t object = vela::Load32(base, element + ce::kObject);
  // The null test comes first because the virtual call needs an object. An object without a key
  // table fails the same way, with -1.
  if (object == 0 || call.Virtual(object, ce::kKeyTableSlot) == 0) {
    ce::Log(call);
    ctx.r3.s64 = -1;
    return;
  }
  const uint32_t keys = call.Virtual(object, ce::kKeyTableSlot);
  // A negative answer means the key is missing; 0 is a valid position, so the test must not be for
  // zero.
  if (int32_t(call(addr::PairTable_FindKey, {keys, key})) < 0) {
    call(addr::DebugLogPrintA, {int_map::Text(int_map::kTextNotGiven), call(addr::FormatIntTemp, {key})});
    ctx.r3.s64 = -1;
    return;
  }
  // A key of 0 looks the same here as no selection; just the return value, 0 or -1, tells them
  // apart.
  vela::Store32(base, element + ce::kSelectedKey, key);
  ctx.r3.u64 = 0;
}

}  // namespace guest
