// The scene object's per-frame update: its colour and transform passed on to its engine object, the object
// found by name once, started once, and drawn or marked undrawn; and the write of a vector into an engine
// object's record.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_object {
namespace {

namespace t = ui_tree;

// UISceneObject fields.
constexpr uint32_t kObject = 0x180, kObjectNameHash = 0x184, kFinalColour = 0x1D0;
// Its flags: transform changed, colour changed, start the object, object started; and the blend bit.
constexpr uint32_t kFlagTransform = 0x10u, kFlagColour = 0x20u, kFlagStart = 0x1000u, kFlagStarted = 0x2000u;
constexpr uint32_t kBlendBit = 2;
// The engine object: its record (a vector at +16) and the record its colour goes to (+80).
constexpr uint32_t kObjectRecord = 0x10, kRecordVector16 = 0x10, kObjectColourRecord = 0xC4, kColourTarget = 0x50;
constexpr uint32_t kStartSlot = 9, kStartArgument = 1, kDrawnState = 2;
// Game data: the zero vector, the active-slot table and the choice of draw routine.
constexpr uint32_t kZeroVector = 0x8200DAF0u, kActiveSlots = 0x83C1A8B8u, kDrawChoice = 0x8481A558u;
// The record flag bits the vector write raises, in order.
constexpr uint32_t kVectorFlags[] = {0x8000u, 0x8000000u, 0x4000u, 0x8000000u};

float Lane(const uint8_t* base, uint32_t v, uint32_t lane) { return vela::LoadFloat(base, v + 4 * lane); }

}  // namespace
}  // namespace scene_object

PPC_FUNC(SceneObject_SetRotation) {
  namespace so = scene_object;
  Caller call(ctx, base, addr::SceneObject_SetRotation);
  const KeepReturnAddress keep(ctx);
  const uint32_t object = ctx.r3.u32, vector = ctx.r4.u32;
  vela::GuestCopy(base, vela::Load32(base, object + so::kObjectRecord) + so::kRecordVector16, vector, 16);
  for (uint32_t bits : so::kVectorFlags) call(addr::UIObject_SetFlags, {object, bits});
}

PPC_FUNC(UISceneObject_Update) {
  namespace t = ui_tree;
  namespace so = scene_object;
  Caller call(ctx, base, addr::UISceneObject_Update);
  const KeepReturnAddress keep(ctx);
  const uint32_t e = ctx.r3.u32;
  call(addr::UIElement_UpdateCommon, {e}, {ctx.f1.f64});
  const uint32_t context = vela::Load32(base, GA(ui_draw::kDrawContextPtr));
  auto flags = [&] { return vela::Load32(base, e + t::kElementFlags); };
  if ((flags() & so::kFlagColour) != 0) {
    vela::GuestCopy(base, e + so::kFinalColour, e + t::kElementColour, 16);
    const uint32_t accumulated = call(addr::DrawContext_TopClip, {context});
    if (accumulated != 0) {
      float lanes[4];
      for (uint32_t lane = 0; lane < 4; ++lane) {
        lanes[lane] = VectorMadd(so::Lane(base, accumulated, lane), so::Lane(base, e + so::kFinalColour, lane),
                                 so::Lane(base, GA(so::kZeroVector), lane));
      }
      for (uint32_t lane = 0; lane < 4; ++lane) vela::StoreFloat(base, e + so::kFinalColour + 4 * lane, lanes[lane]);
    }
    const uint32_t object = vela::Load32(base, e + so::kObject);
    if (object != 0) {
      const uint32_t target = vela::Load32(base, object + so::kObjectColourRecord) + so::kColourTarget;
      vela::GuestCopy(base, target, e + so::kFinalColour, 16);
    }
  }
  if ((flags() & so::kFlagTransform) != 0) call(addr::UISceneObject_UpdateWorldMatrix, {e});
  const uint32_t name = vela::Load32(base, e + so::kObjectNameHash);
  if (name != 0 && vela::Load32(base, e + so::kObject) == 0) {
    const uint32_t found = call(addr::ActiveSlots_FindObjectByHash, {GA(so::kActiveSlots), name});
    vela::Store32(base, e + so::kObject, found);
    if (found == 0) {
      vela::Store32(base, e + so::kObjectNameHash, 0);
    } else {
      vela::Store32(base, e + t::kElementFlags, flags() | so::kFlagTransform);
    }
  }
  const uint32_t object = vela::Load32(base, e + so::kObject);
  if (object != 0 && (flags() & so::kFlagStart) != 0 && (flags() & so::kFlagStarted) == 0) {
    call.Virtual(object, so::kStartSlot, {so::kStartArgument});
    vela::Store32(base, e + t::kElementFlags, flags() | so::kFlagStarted);
  }
  const uint32_t blend = call(addr::DrawContext_TopBlendMode, {context});
  if ((flags() & blend & so::kBlendBit) != 0) {
    const bool first = vela::Load32(base, GA(so::kDrawChoice)) != 0;
    call(first ? addr::UISceneObject_DrawA : addr::UISceneObject_DrawB, {e});
  } else if (object != 0) {
    call(addr::Object_ClearStateFlags, {object, so::kDrawnState});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest

namespace guest {

namespace scene_description {
namespace {

// The path buffer, the UI root's heap option, the scoped heap's size.
constexpr uint32_t kPath = 0x1E0, kPathBytes = 256, kUIRootPtr = 0x847FAF4Cu, kRootHeapOption = 0x18;
constexpr uint32_t kHeapBytes = 0x100000;
// Game data: the replaced pair, the suffix, the fallback format, the attribute name, the empty text.
constexpr uint32_t kReplaced = 0x820270ACu, kReplacement = 0x820270B0u, kSuffix = 0x82024FBCu;
constexpr uint32_t kFallbackFormat = 0x820270A0u, kNameAttribute = 0x820233D8u, kEmptyText = 0x8200354Bu;
// The description's element and its state child by name hash.
constexpr uint32_t kTagObject = 0x6A2EDBB8u, kTagState = 0x54C7104Bu;
constexpr uint32_t kObjectNameHash = 0x184;
// The document on the stack, and the locals for the rebuilt path and the file-name part.
constexpr uint32_t kDocument = 0x000, kRebuilt = 0x060, kFileName = 0x280, kLocalsBytes = 0x380;
constexpr uint32_t kDestroySlot = 0, kKeepStorage = 0;

uint32_t Length(const uint8_t* base, uint32_t text, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// Whether the text holds the pattern (both zero-terminated, the text within the path buffer).
bool Contains(const uint8_t* base, uint32_t text, uint32_t pattern) {
  const uint32_t n = Length(base, text, kPathBytes), m = Length(base, pattern, kPathBytes);
  if (m == 0) return true;
  for (uint32_t i = 0; i + m <= n; ++i) {
    uint32_t j = 0;
    while (j < m && vela::Load8(base, text + i + j) == vela::Load8(base, pattern + j)) ++j;
    if (j == m) return true;
  }
  return false;
}

// Copies a text into the path buffer, at most 255 characters, terminated.
void CopyPath(uint8_t* base, uint32_t path, uint32_t from, uint32_t at = 0) {
  uint32_t i = at;
  for (uint32_t k = 0; i < kPathBytes - 1; ++i, ++k) {
    const uint8_t c = vela::Load8(base, from + k);
    if (c == 0) break;
    vela::Store8(base, path + i, c);
  }
  vela::Store8(base, path + i, 0);
  vela::Store8(base, path + kPathBytes - 1, 0);
}

}  // namespace
}  // namespace scene_description

PPC_FUNC(UISceneObject_LoadDescription) {
  namespace sd = scene_description;
  Caller call(ctx, base, addr::UISceneObject_LoadDescription);
  const KeepReturnAddress keep(ctx);
  StackFrame<0x50> frame(ctx, base, sd::kLocalsBytes);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t root = vela::Load32(base, GA(sd::kUIRootPtr));
  call(addr::Mem_CreateScopedHeap, {sd::kHeapBytes, vela::Load8(base, root + sd::kRootHeapOption)});
  const uint32_t path = vela::Load32(base, element + sd::kPath);
  sd::CopyPath(base, path, name);
  call(addr::String_ReplaceAll, {path, GA(sd::kReplaced), GA(sd::kReplacement)});
  if (!sd::Contains(base, path, GA(sd::kSuffix))) sd::CopyPath(base, path, GA(sd::kSuffix), sd::Length(base, path, sd::kPathBytes));
  if (call(addr::DiskFile_Exists, {path}) == 0) {
    // The file-name part: after the last '/', or empty.
    const uint32_t length = sd::Length(base, path, sd::kPathBytes);
    uint32_t part = GA(sd::kEmptyText);
    for (uint32_t i = length; i > 0; --i) {
      if (vela::Load8(base, path + i - 1) == '/') {
        part = frame.Local(sd::kFileName);
        vela::GuestCopy(base, part, path + i, length - i + 1);
        break;
      }
    }
    // The rebuilt path goes to a local with room for both texts, then back into the buffer, bounded.
    const uint32_t rebuilt = frame.Local(sd::kRebuilt);
    call(addr::FormatString, {rebuilt, GA(sd::kFallbackFormat), path, part});
    sd::CopyPath(base, path, rebuilt);
  }
  const uint32_t document = frame.Local(sd::kDocument);
  call(addr::XmlDocument_ConstructNamed, {document, path});
  if (call(addr::XmlDocument_LoadFile, {document, path, 0}) != 0) {
    const uint32_t first = call(addr::XmlNode_FirstChildElement, {document});
    uint32_t found = first != 0 ? call(addr::Xml_FindDescendantByHash, {first, sd::kTagObject}) : 0;
    if (found != 0) {
      const uint32_t state = call(addr::Xml_FindDescendantByHash, {found, sd::kTagState});
      if (state != 0) found = state;
      const uint32_t value = call(addr::Xml_GetAttributeString, {found, GA(sd::kNameAttribute), 0});
      if (value != 0) vela::Store32(base, element + sd::kObjectNameHash, call(addr::HashName, {value}));
    }
  } else {
    vela::Store8(base, path, 0);
  }
  call.Virtual(document, sd::kDestroySlot, {sd::kKeepStorage});
  call(addr::Mem_DestroyScopedHeap, {sd::kHeapBytes, 0});
  ctx.r3.u64 = 0;
}

}  // namespace guest
