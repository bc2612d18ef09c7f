// The model element (class 2): it owns a model instance loaded from a resource package and aims that
// instance's matrix, or its target's, at the element's world transform every frame.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/model/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_model {
namespace {

namespace ut = ::guest::ui_tree;

// The final colour at 464 takes 16 bytes and so ends exactly at 480. A field added after it needs
// a larger size here, which both the allocation and the clone's copy use.
constexpr uint32_t kModelSize = 480, kClassTable = 0x82022B0Cu;
constexpr uint32_t kKindClassElement = 3, kClassModel = 2;
// The base record's depth copy, flags, colour and local matrix.
constexpr uint32_t kDepth = 24, kLocalMatrix = ut::kElementLocalMatrix;
constexpr uint32_t kFlagMatrixChanged = 0x10, kFlagColourChanged = 0x20;
// The model's own fields: its resource, its target, an unused word, the world matrix and the final colour.
constexpr uint32_t kResource = 384, kTarget = 388, kUnused = 392, kWorldMatrix = 400, kFinalColour = 464;
// 56 is 3 * 16 + 8, the third word of the matrix's fourth row, so the depth is read from 456
// within the element.
constexpr uint32_t kWorldDepth = kWorldMatrix + 56;
constexpr uint32_t kMatrixBytes = 64, kColourBytes = 16;
// The model resource's node record and colour, the node record's count and entries, the target's matrix.
constexpr uint32_t kResourceNodes = 16, kResourceColour = 80, kNodeCount = 124, kNodeEntries = 128, kNodeStride = 8;
constexpr uint32_t kTargetMatrix = 4;
// Class-table slots: the set-up and the release.
constexpr uint32_t kSlotSetUp = 1, kSlotRelease = 11;

// The initial world matrix rows and final colour, the colour addend, the draw context and the heap words.
constexpr uint32_t kRowX = 0x8200DB40u, kRowY = 0x8200DB50u, kRowZ = 0x8200DB60u, kRowW = 0x8200DAF0u;
// The addend has the same address as the last row of the initial world matrix, so the two share
// one value.
constexpr uint32_t kOne = 0x8200DB00u, kColourAddend = 0x8200DAF0u;
constexpr uint32_t kDrawContextWord = 0x8481899Cu, kCurrentHeapWord = 0x83A4EB08u, kUIRootWord = 0x847FAF4Cu;
constexpr uint32_t kUIRootHeap = 16;
// The allocation's tag texts are not known: the empty text stands for both.
constexpr uint32_t kEmptyText = 0x8200354Bu, kMsgNoMemory = 0x8200354Bu;

constexpr int32_t kReleased = -1;

uint32_t DrawContext(const uint8_t* base) { return vela::Load32(base, GA(kDrawContextWord)); }
// Rewrites the flags word with only the given bit cleared; the other flags keep their state.
void ClearFlag(uint8_t* base, uint32_t element, uint32_t flag) {
  vela::Store32(base, element + ut::kElementFlags, vela::Load32(base, element + ut::kElementFlags) & ~flag);
}

}  // namespace
}  // namespace ui_model

// The release slot runs only for an element that holds a resource, and it has to run before the
// free because the call is dispatched through the class table inside the element's own memory.
PPC_FUNC(UIModel_Destroy) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModel_Destroy);
  const uint32_t element = ctx.r3.u32;
  if (vela::Load32(base, element + m::kResource) != 0) call.Virtual(element, m::kSlotRelease);
  call(addr::Mem_FreeTagged, {element});
  ctx.r3.u64 = 0;
}

// Stores the address as it is. Zero is a valid target: the matrix step and the draw both test for
// it and then do nothing with it.
PPC_FUNC(UIModel_SetTarget) {
  vela::Store32(base, ctx.r3.u32 + ui_model::kTarget, ctx.r4.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIModelElement_Create) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModelElement_Create);
  const uint32_t element =
      call(addr::Mem_AllocTagged, {m::kModelSize, GA(m::kEmptyText), GA(m::kEmptyText), 0});
  if (element == 0) {
    call(addr::DebugLogPrintA, {GA(m::kMsgNoMemory)});
    ctx.r3.u64 = 0;
    return;
  }
  // The class table must be in place before the next line, which finds the set-up routine through
  // it. The fields below are written after the set-up, so their values stand whatever it stored.
  vela::Store32(base, element + ::guest::ui_tree::kElementVtable, GA(m::kClassTable));
  call.Virtual(element, m::kSlotSetUp);
  vela::Store32(base, element + ::guest::ui_tree::kElementKind, m::kKindClassElement);
  vela::Store32(base, element + ::guest::ui_tree::kElementSubKind, m::kClassModel);
  // A zero resource and target mark an element that is not loaded yet: destroying it skips the
  // release, and updating or drawing it skips the model.
  vela::Store32(base, element + m::kResource, 0);
  vela::Store32(base, element + m::kTarget, 0);
  vela::Store32(base, element + m::kUnused, 0xFFFFFFFFu);
  const uint32_t rows[] = {m::kRowX, m::kRowY, m::kRowZ, m::kRowW};
  // Row i goes to 400 + 16 * i, so the last one fills 448 to 463, right up to the final colour.
  for (uint32_t i = 0; i < 4; ++i) vela::GuestCopy(base, element + m::kWorldMatrix + 16 * i, GA(rows[i]), 16);
  vela::GuestCopy(base, element + m::kFinalColour, GA(m::kOne), m::kColourBytes);
  ctx.r3.u64 = element;
}

// Creates an element for its memory, then overwrites the whole record with the source's bytes,
// including the fields just initialised. What the two elements must not share is replaced after
// that copy.
PPC_FUNC(UIModelElement_Clone) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModelElement_Clone);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UIModelElement_Create);
  if (copy == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::GuestCopy(base, copy, source, m::kModelSize);
  // The copied word still names the source's instance. The copy gets an instance of its own, since
  // destroying either element runs the release slot for the resource it holds.
  if (const uint32_t resource = vela::Load32(base, copy + m::kResource); resource != 0) {
    vela::Store32(base, copy + m::kResource, call(addr::Resource_CloneInstance, {resource}));
  }
  call(addr::UIElement_SetText, {copy, source});
  ctx.r3.u64 = copy;
}

// Loads the named package with the current heap switched to the UI root's. A failed load gives
// zero, which is stored as both resource and target, and the result is 0 either way, so a caller
// has to look at the resource field to tell.
PPC_FUNC(UIModel_Load) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModel_Load);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32;
  const uint32_t heap_word = GA(m::kCurrentHeapWord);
  const uint32_t saved = vela::Load32(base, heap_word);
  const uint32_t root = vela::Load32(base, GA(m::kUIRootWord));
  // Two loads are needed: the word at root + 16 is an address, and the heap is the first word
  // found there.
  vela::Store32(base, heap_word, vela::Load32(base, vela::Load32(base, root + m::kUIRootHeap)));
  const uint32_t resource = call(addr::ResourcePackage_LoadInstance, {name});
  vela::Store32(base, element + m::kResource, resource);
  // The heap word is global, so it must be put back before other code allocates.
  vela::Store32(base, heap_word, saved);
  // The loaded instance is its own target at first. Setting another target later redirects the
  // matrix and the draw, while the colour still goes to the resource.
  call(addr::UIModel_SetTarget, {element, resource});
  ctx.r3.u64 = 0;
}

// Works out the final colour from the element's own colour and the factor whose address the draw
// context returns. Without a factor the own colour is taken unchanged. The changed flag is not
// tested here, only cleared, so each call recomputes.
PPC_FUNC(UIModel_UpdateColor) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModel_UpdateColor);
  const uint32_t element = ctx.r3.u32;
  const uint32_t factor = call(addr::DrawContext_TopClip, {m::DrawContext(base)});
  if (factor == 0) {
    vela::GuestCopy(base, element + m::kFinalColour, element + ::guest::ui_tree::kElementColour, m::kColourBytes);
  } else {
    const Vec4 own = LoadVec(base, element + ::guest::ui_tree::kElementColour), f = LoadVec(base, factor);
    const Vec4 add = LoadVec(base, GA(m::kColourAddend));
    Vec4 out;
    // Per component: a factor of 0.5 and an own value of 0.8 give 0.4 plus the addend.
    for (int i = 0; i < 4; ++i) out.e[i] = VectorMadd(f.e[i], own.e[i], add.e[i]);
    StoreVec(base, element + m::kFinalColour, out);
  }
  m::ClearFlag(base, element, m::kFlagColourChanged);
}

PPC_FUNC(UIModelElement_UpdateWorldMatrix) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModelElement_UpdateWorldMatrix);
  StackFrame<0x60> frame(ctx, base, m::kMatrixBytes);
  const uint32_t element = ctx.r3.u32;
  const uint32_t top = call(addr::DrawContext_TopTransform, {m::DrawContext(base)});
  if (top == 0) {
    vela::GuestCopy(base, element + m::kWorldMatrix, element + m::kLocalMatrix, m::kMatrixBytes);
  } else {
    // The local matrix comes first and the inherited one second; matrix products do not commute,
    // so swapping them would place the element wrongly. The product is built in the frame and then
    // copied into the element.
    call(addr::Matrix44_Multiply, {frame.Local(0), element + m::kLocalMatrix, top});
    vela::GuestCopy(base, element + m::kWorldMatrix, frame.Local(0), m::kMatrixBytes);
  }
  // Must follow the matrix store on either path, since the depth is taken from the new world
  // matrix.
  vela::Store32(base, element + m::kDepth, vela::Load32(base, element + m::kWorldDepth));
  m::ClearFlag(base, element, m::kFlagMatrixChanged);
}

PPC_FUNC(UIModel_ApplyColor) {
  namespace m = ui_model;
  if (const uint32_t resource = vela::Load32(base, ctx.r3.u32 + m::kResource); resource != 0) {
    vela::GuestCopy(base, resource + m::kResourceColour, ctx.r4.u32, m::kColourBytes);
  }
  ctx.r3.u64 = 0;
}

// Unlike the colour, the matrix goes to the target. The target holds the address of its matrix at
// +4, so the copy lands behind that pointer and not in the target record.
PPC_FUNC(UIModel_ApplyMatrix) {
  namespace m = ui_model;
  if (const uint32_t target = vela::Load32(base, ctx.r3.u32 + m::kTarget); target != 0) {
    vela::GuestCopy(base, vela::Load32(base, target + m::kTargetMatrix), ctx.r4.u32, m::kMatrixBytes);
  }
  ctx.r3.u64 = 0;
}

// The common update runs first, so the colour and matrix are computed from what it leaves in the
// element. Each result is then copied to the frame and handed on, and the nodes advance last by
// the same step.
PPC_FUNC(UIModel_Update) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModel_Update);
  StackFrame<0x60> frame(ctx, base, m::kMatrixBytes + m::kColourBytes);
  const uint32_t element = ctx.r3.u32;
  // The step is saved before the first call, because calls may overwrite the floating-point
  // argument register.
  const double step = ctx.f1.f64;
  // The colour takes bytes 0 to 15 of the locals and the matrix 16 to 79, which is the 80 bytes
  // reserved.
  const uint32_t colour = frame.Local(0), matrix = frame.Local(m::kColourBytes);
  call(addr::UIElement_UpdateCommon, {element}, {step});
  call(addr::UIModel_UpdateColor, {element});
  vela::GuestCopy(base, colour, element + m::kFinalColour, m::kColourBytes);
  call(addr::UIModel_ApplyColor, {element, colour});
  call(addr::UIModelElement_UpdateWorldMatrix, {element});
  vela::GuestCopy(base, matrix, element + m::kWorldMatrix, m::kMatrixBytes);
  call(addr::UIModel_ApplyMatrix, {element, matrix});
  // A model element without a model (before its load) has no nodes to advance.
  if (const uint32_t resource = vela::Load32(base, element + m::kResource); resource != 0) {
    const uint32_t nodes = vela::Load32(base, resource + m::kResourceNodes);
    // The count is signed and read again on each pass, so a negative count runs no pass and a
    // change made while advancing is seen.
    for (int32_t i = 0; i < int32_t(vela::Load32(base, nodes + m::kNodeCount)); ++i) {
      // Entries are 8 bytes apart and start with the node's address: entry 2 is at nodes + 144. An
      // empty entry is skipped.
      const uint32_t node = vela::Load32(base, nodes + m::kNodeEntries + m::kNodeStride * uint32_t(i));
      if (node != 0) call(addr::ModelNode_Advance, {node}, {step});
    }
  }
  ctx.r3.u64 = 0;
}

// Draws the target with the final colour stored by the last colour update; nothing is recomputed
// here. Without a target only the render state is applied.
PPC_FUNC(UIModel_Draw) {
  namespace m = ui_model;
  Caller call(ctx, base, addr::UIModel_Draw);
  StackFrame<0x60> frame(ctx, base, m::kColourBytes);
  const uint32_t element = ctx.r3.u32;
  call(addr::UIElement_ApplyRenderState, {element});
  if (const uint32_t target = vela::Load32(base, element + m::kTarget); target != 0) {
    vela::GuestCopy(base, frame.Local(0), element + m::kFinalColour, m::kColourBytes);
    // Writes the colour again just before the draw, replacing whatever the resource's colour was
    // set to since the update.
    call(addr::UIModel_ApplyColor, {element, frame.Local(0)});
    call(addr::ModelInstance_Draw, {target});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
