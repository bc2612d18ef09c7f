// Graphic elements by sub-kind and the model graphic, which shows a scene object at the element's place.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/graphics/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_graphics {
namespace {

namespace ut = ::guest::ui_tree;

// The sub-kind names: five pointers, entry i naming sub-kind i.
constexpr uint32_t kSubKindNames = 0x83A4F0D0u, kSubKindCount = 5;

// The copy routine of each sub-kind.
constexpr uint32_t kCopies[kSubKindCount] = {addr::UIGraphic_Clone, addr::UIModel_Clone, addr::UIGraphicKind2_Clone,
                                             addr::UIEffect_Clone, addr::UIGraphicCycler_Clone};

// UIModel (496 bytes).
constexpr uint32_t kModelSize = 0x1F0, kModelDepth = 0x18, kModelSceneObject = 0x180, kModelReference = 0x184;
// The depth word lies 56 bytes into the world matrix (0x190 + 56 = 0x1C8): three rows of 16 bytes,
// then the third float of the last row, the z translation.
constexpr uint32_t kModelWorld = 0x190, kModelWorldDepth = 0x1C8, kModelText = 0x1E0, kModelTextSize = 256;
constexpr uint32_t kMatrixBytes = 64;
// The flag that asks for the world matrix to be rebuilt.
constexpr uint32_t kFlagRebuildWorld = 0x10;

// The scene context word and the word with the draw context.
constexpr uint32_t kSceneContextWord = 0x83C1A8B8u, kDrawContextWord = 0x8481899Cu;

// The image slots a graphic steps each frame, in order.
constexpr uint32_t kImageSlots[] = {0x178, 0x17C, 0x180, 0x184};
// The message sent by the one-element callback; the virtual slot of the object callback.
constexpr uint32_t kMessage7F2E277D = 0x7F2E277Du, kObjectSlot4 = 4;

// The static pair record: the words and bytes its initialiser clears.
constexpr uint32_t kPairWord0 = 0x0, kPairByte8 = 0x8, kPairWord10 = 0x10, kPairByte14 = 0x14, kPairByte15 = 0x15;

// Debug messages of the copy.
constexpr uint32_t kMsgBadSubKind = 0x82026A04u, kMsgCopyFailed = 0x820269E0u;

constexpr int32_t kNullObject = -2;

}  // namespace
}  // namespace ui_graphics

// Clears two words and three bytes and leaves the bytes between them untouched. r3 still holds the
// record on return.
PPC_FUNC(UIStaticPair_Init) {
  namespace ug = ui_graphics;
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + ug::kPairWord0, 0);
  vela::Store8(base, record + ug::kPairByte8, 0);
  vela::Store32(base, record + ug::kPairWord10, 0);
  vela::Store8(base, record + ug::kPairByte14, 0);
  vela::Store8(base, record + ug::kPairByte15, 0);
}

// Compares without regard to case and returns the index of the first match, the same index kCopies
// uses. An unknown name gives -1, which as an unsigned word is far above 4 and so fails the range
// test in UIGraphic_CloneBySubKind.
PPC_FUNC(UIGraphic_SubKindFromName) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIGraphic_SubKindFromName);
  const uint32_t name = ctx.r3.u32;
  for (uint32_t i = 0; i < ug::kSubKindCount; ++i) {
    const uint32_t entry = vela::Load32(base, GA(ug::kSubKindNames) + 4 * i);
    if (call(addr::Console_stricmp, {name, entry}) == 0) {
      ctx.r3.u64 = i;
      return;
    }
  }
  ctx.r3.s64 = -1;
}

PPC_FUNC(UIGraphic_CloneBySubKind) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIGraphic_CloneBySubKind);
  const uint32_t source = ctx.r3.u32;
  const uint32_t sub_kind = vela::Load32(base, source + ui_tree::kElementSubKind);
  // The test must come before the table lookup, because sub_kind indexes kCopies directly. It is
  // unsigned, so one comparison also catches negative values.
  if (sub_kind >= ug::kSubKindCount) {
    call(addr::DebugLogPrintA, {GA(ug::kMsgBadSubKind), sub_kind});
    call(addr::DebugLogPrintA, {GA(ug::kMsgCopyFailed)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t copy = call(ug::kCopies[sub_kind], {source});
  if (copy == 0) {
    call(addr::DebugLogPrintA, {GA(ug::kMsgCopyFailed)});
    ctx.r3.u64 = 0;
    return;
  }
  // Written here so that the copy carries the right sub-kind whichever routine made it.
  vela::Store32(base, copy + ui_tree::kElementSubKind, sub_kind);
  ctx.r3.u64 = copy;
}

PPC_FUNC(UIGraphic_StepImageSlots) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIGraphic_StepImageSlots);
  const uint32_t element = ctx.r3.u32;
  // The step is saved before the loop because a call may change f1, and each image must get the
  // same step.
  const double step = ctx.f1.f64;
  for (const uint32_t slot : ug::kImageSlots) {
    const uint32_t image = vela::Load32(base, element + slot);
    if (image != 0) call(addr::ImageObject_Step, {image}, {step});
  }
  ctx.r3.u64 = 0;
}

// The result of the virtual call is dropped: callers see 0 for an object and -2 for none.
PPC_FUNC(Object_CallSlot4) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::Object_CallSlot4);
  const uint32_t object = ctx.r3.u32;
  if (object == 0) {
    ctx.r3.s64 = ug::kNullObject;
    return;
  }
  call.Virtual(object, ug::kObjectSlot4);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_SendMessage7F2E277D) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIElement_SendMessage7F2E277D);
  const uint32_t element = ctx.r3.u32;
  if (element == 0) {
    ctx.r3.s64 = ug::kNullObject;
    return;
  }
  call(addr::UIElement_SendMessage, {element, ug::kMessage7F2E277D, 0});
  ctx.r3.u64 = 0;
}

// Replaces the pointer without releasing the object it held, which stays the caller's concern.
// With 0 here, the placement routines draw a marker instead.
PPC_FUNC(UIModel_SetSceneObject) {
  vela::Store32(base, ctx.r3.u32 + ui_graphics::kModelSceneObject, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

// Passes the address of the scene context word, not its contents, along with the element's model
// reference. The result is stored even when it is 0, and r3 is 0 either way, so a caller has to
// look at the scene object field to learn whether creation worked.
PPC_FUNC(UIModel_CreateSceneObject) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIModel_CreateSceneObject);
  const uint32_t element = ctx.r3.u32;
  const uint32_t object =
      call(addr::SceneObject_Create, {GA(ug::kSceneContextWord), vela::Load32(base, element + ug::kModelReference)});
  vela::Store32(base, element + ug::kModelSceneObject, object);
  ctx.r3.u64 = 0;
}

// Copies the 496-byte block, then replaces the two pointers the copy must not share with its
// source: the text buffer and the scene object.
PPC_FUNC(UIModel_Clone) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIModel_Clone);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UISceneObject_New);
  vela::GuestCopy(base, copy, source, ug::kModelSize);
  // The copy needs its own buffer, or both elements would edit one text. The loop below copies up
  // to and including the ending zero byte, so the source text must be no longer than 255
  // characters.
  const uint32_t text = call(addr::Mem_Alloc, {ug::kModelTextSize});
  vela::Store32(base, copy + ug::kModelText, text);
  const uint32_t from = vela::Load32(base, source + ug::kModelText);
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, from + i);
    vela::Store8(base, text + i, c);
    if (c == 0) break;
  }
  call(addr::UIElement_SetText, {copy, source});
  // The source keeps its scene object. The copy still has the model reference, so
  // UIModel_CreateSceneObject can make it one of its own.
  vela::Store32(base, copy + ug::kModelSceneObject, 0);
  ctx.r3.u64 = copy;
}

PPC_FUNC(UIModel_UpdateWorldMatrix) {
  namespace ug = ui_graphics;
  Caller call(ctx, base, addr::UIModel_UpdateWorldMatrix);
  const uint32_t element = ctx.r3.u32;
  // The local matrix is copied first because the multiplication works in place on the world
  // matrix. With no top transform the copy is already the result.
  vela::GuestCopy(base, element + ug::kModelWorld, element + ui_tree::kElementLocalMatrix, ug::kMatrixBytes);
  const uint32_t top = call(addr::DrawContext_TopTransform, {vela::Load32(base, GA(ug::kDrawContextWord))});
  if (top != 0) call(addr::Matrix44_MultiplyInPlace, {element + ug::kModelWorld, top});
  vela::Store32(base, element + ug::kModelDepth, vela::Load32(base, element + ug::kModelWorldDepth));
  const uint32_t flags = element + ui_tree::kElementFlags;
  // Clears one bit and keeps the rest: flags of 0x30 become 0x20, so a pending colour refresh is
  // not lost.
  vela::Store32(base, flags, vela::Load32(base, flags) & ~ug::kFlagRebuildWorld);
}

}  // namespace guest
