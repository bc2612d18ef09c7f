// The element record's set-up, the group element, the copies of an element with and without its subtree, the
// copies of its binding lists, the restoring of its loaded vectors and the release of its engine object.
#include "guest/ui/tree/element_base.h"

#include <iterator>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace element_base {
namespace {

using namespace ui_tree;

// Game data: the zero and one constants, the identity rows and the allocation and message texts.
constexpr uint32_t kZeroFloat = 0x82000AA0u, kZeroVector = 0x8200DAF0u, kOneVector = 0x8200DB00u;
// The fourth row is read from the same address as kZeroVector, so the last matrix row and the
// start value of position, rotation and pivot are the same 16 bytes of game data.
constexpr uint32_t kMatrixRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kSourceFile = 0x820267E4u, kGroupTag = 0x82026938u, kBindingTag = 0x820267C8u;
// The line numbers go to the allocator beside the source file and tag texts. They only label an
// allocation and have no bearing on its size.
constexpr uint32_t kGroupLine = 156, kAnimBindingLine = 230, kScriptBindingLine = 252, kNameBindingLine = 274;
constexpr uint32_t kMsgGroupNoMemory = 0x82026914u, kMsgBindingNoMemory = 0x820267ACu;
constexpr int32_t kNoMemory = -1;

// Copies all four floats as raw bytes, so the fourth lane moves too. CopyXyz leaves that lane of
// the destination as it was.
void CopyVector(uint8_t* base, uint32_t to, uint32_t from) { vela::GuestCopy(base, to, from, 16); }

// x, y and z of a vector into three packed floats, or back.
void CopyXyz(uint8_t* base, uint32_t to, uint32_t from) { vela::GuestCopy(base, to, from, 12); }

// One binding list of an element: the offset of its head in the element record, the byte size of
// one record and the line number given to the allocator.
struct BindingList {
  uint32_t field, size, line;
};
// The order the lists are copied in.
constexpr BindingList kBindingLists[] = {
    {kElementAnimBindings, kAnimBindingSize, kAnimBindingLine},
    {kElementScriptBindings, kScriptBindingSize, kScriptBindingLine},
    {kElementNameBindings, kNameBindingSize, kNameBindingLine},
};

// Gives the destination its own copy of every binding record of the source. Each copy is pushed at
// the head, so a list A, B, C comes out as C, B, A; this matters to lookups that take the first
// record with a key. Source and destination must be different elements, because each destination
// head is cleared before the source list is read. Answers 0, or kNoMemory when an allocation
// fails.
int32_t CopyBindings(Caller& call, uint8_t* base, uint32_t destination, uint32_t source) {
  for (size_t l = 0; l < std::size(kBindingLists); ++l) {
    const BindingList& list = kBindingLists[l];
    // The old head is dropped without being freed: after a byte copy it still names the source's
    // records, which the source goes on using.
    vela::Store32(base, destination + list.field, 0);
    for (uint32_t from = vela::Load32(base, source + list.field); from != 0;
         from = vela::Load32(base, from + kBindingNext)) {
      const uint32_t copy = call(addr::Mem_AllocTagged, {list.size, GA(kSourceFile), GA(kBindingTag), list.line});
      if (copy == 0) {
        call(addr::DebugLogPrintA, {GA(kMsgBindingNoMemory)});
        // The lists not reached would still name records of another element (a byte copy's): they are left
        // empty, so no binding record belongs to two elements.
        for (size_t rest = l + 1; rest < std::size(kBindingLists); ++rest) {
          vela::Store32(base, destination + kBindingLists[rest].field, 0);
        }
        // The list that failed keeps the records copied so far, properly linked, and the lists
        // before it are complete.
        return kNoMemory;
      }
      // The whole record is copied, its next word included, so the new link has to be stored after
      // this; otherwise the copy would lead into the source's list.
      vela::GuestCopy(base, copy, from, list.size);
      vela::Store32(base, copy + kBindingNext, vela::Load32(base, destination + list.field));
      vela::Store32(base, destination + list.field, copy);
    }
  }
  return 0;
}

// The copy of one element by its kind, without its children; 0 for a kind that has no copy.
uint32_t CopyByKind(Caller& call, uint8_t* base, uint32_t source) {
  // Each routine called here makes a single element. Children are left to
  // UIElement_CloneWithChildren, which also resets the links that a byte copy brings along.
  switch (int32_t(vela::Load32(base, source + kElementKind))) {
    case kKindGroup:
      return call(addr::UIGroup_Clone, {source});
    case kKindText:
      return call(addr::UIText_Setup, {source});
    case kKindGraphic:
      return call(addr::UIElement_CloneByClass, {source});
    case kKind4:
      return call(addr::UIEngineElement_Clone, {source});
    case kKindGrid:
      return call(addr::UIGrid_Clone, {source});
    case kKind9:
      // Kind 9 is copied through the element's own class table, entry 11, so the routine that runs
      // depends on the table the source carries.
      return call.Virtual(source, kClassCopySlot, {0});
    case kKind10:
      return call(addr::UIListBox_Create, {source, 0});
    // Among others, kKind2, kKind7 and kKindScreen end here. The caller takes 0 as no copy and
    // leaves out the whole subtree below such an element.
    default:
      return 0;
  }
}

}  // namespace
}  // namespace element_base

// Fills the record in place and allocates nothing. The class table pointer is not written here, so
// whoever creates the element has to store it.
PPC_FUNC(UIElement_InitBase) {
  namespace t = ui_tree;
  namespace b = element_base;
  const uint32_t e = ctx.r3.u32;
  vela::Store32(base, e + t::kElementNameHash, 0xFFFFFFFFu);
  vela::Store32(base, e + t::kElementKind, 0);
  // This word is copied into the loaded flags at the end, so a change to the start flags reaches
  // both.
  vela::Store32(base, e + t::kElementFlags, t::kInitialFlags);
  b::CopyVector(base, e + t::kElementPosition, GA(b::kZeroVector));
  b::CopyVector(base, e + t::kElementSize, GA(b::kOneVector));
  b::CopyVector(base, e + t::kElementColour, GA(b::kOneVector));
  b::CopyVector(base, e + t::kElementRotation, GA(b::kZeroVector));
  b::CopyVector(base, e + t::kElementPivot, GA(b::kZeroVector));
  vela::Store32(base, e + t::kElementFloat24, vela::Load32(base, GA(b::kZeroFloat)));
  vela::Store8(base, e + t::kElementDrawEffect, 0);
  vela::Store8(base, e + t::kElementAddressModeU, t::kInitialAddressMode);
  vela::Store8(base, e + t::kElementBlendMode, t::kInitialBlendMode);
  vela::Store8(base, e + t::kElementAddressModeV, t::kInitialAddressMode);
  vela::Store32(base, e + t::kElementFirstChild, 0);
  vela::Store32(base, e + t::kElementNextSibling, 0);
  vela::Store32(base, e + t::kElementTemplate, 0);
  // Row n lies 16 * n bytes into the matrix, so the last one starts at +48 and the matrix takes 64
  // bytes.
  for (uint32_t row = 0; row < 4; ++row) b::CopyVector(base, e + t::kElementLocalMatrix + 16 * row, GA(b::kMatrixRows[row]));
  vela::Store32(base, e + t::kElementEngineObject, 0);
  vela::Store32(base, e + t::kElementScriptBindings, 0);
  vela::Store32(base, e + t::kElementAnimBindings, 0);
  vela::Store32(base, e + t::kElementNameBindings, 0);
  vela::Store32(base, e + t::kElementLink, 0);
  // The loaded copies are taken from the live vectors set above and must follow them.
  // UIElement_UnpackVectors on a fresh element then restores these same start values. They are
  // packed to 12 bytes, except for the colour, which keeps its fourth lane.
  b::CopyXyz(base, e + t::kElementLoadedPosition, e + t::kElementPosition);
  b::CopyXyz(base, e + t::kElementLoadedSize, e + t::kElementSize);
  b::CopyXyz(base, e + t::kElementLoadedRotation, e + t::kElementRotation);
  b::CopyXyz(base, e + t::kElementLoadedPivot, e + t::kElementPivot);
  b::CopyVector(base, e + t::kElementLoadedColour, GA(b::kOneVector));
  // A zero first byte makes the name an empty string; the bytes behind it are not cleared.
  vela::Store8(base, e + t::kElementName, 0);
  vela::Store32(base, e + t::kElementLoadedFlags, vela::Load32(base, e + t::kElementFlags));
}

// Allocates a group, lets its class table set it up and answers its address, or 0 after a logged
// message when there is no memory.
PPC_FUNC(UIGroup_New) {
  namespace t = ui_tree;
  namespace b = element_base;
  Caller call(ctx, base, addr::UIGroup_New);
  const KeepReturnAddress keep(ctx);
  const uint32_t group =
      call(addr::Mem_AllocTagged, {t::kElementCommonSize, GA(b::kSourceFile), GA(b::kGroupTag), b::kGroupLine});
  if (group == 0) {
    call(addr::DebugLogPrintA, {GA(b::kMsgGroupNoMemory)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = GA(t::kGroupClassTable);
  vela::Store32(base, group + t::kElementVtable, table);
  // The set-up routine is entry 1 of the table, so its address is read from kGroupClassTable + 4.
  call.At(vela::Load32(base, table + 4 * t::kClassSetupSlot), {group});
  // Stored after the set-up call because a base set-up such as UIElement_InitBase writes 0 into
  // the kind.
  vela::Store32(base, group + t::kElementKind, t::kKindGroup);
  ctx.r3.u64 = group;
}

// Copies the group without its children, but the byte copy still holds the source's child and
// sibling links. UIElement_CloneWithChildren clears them; any other caller must do so before using
// the copy in a tree.
PPC_FUNC(UIGroup_Clone) {
  Caller call(ctx, base, addr::UIGroup_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UIGroup_New);
  if (copy != 0) {
    vela::GuestCopy(base, copy, source, ui_tree::kElementCommonSize);
    // Has to follow the byte copy, which leaves the list heads pointing at the source's records.
    call(addr::UIElement_CopyBindings, {copy, source});
  }
  ctx.r3.u64 = copy;
}

// No text is involved: this copies the binding lists of the element in r4 to the one in r3 and
// answers 0 or -1.
PPC_FUNC(UIElement_SetText) {
  Caller call(ctx, base, addr::UIElement_SetText);
  const KeepReturnAddress keep(ctx);
  ctx.r3.s64 = element_base::CopyBindings(call, base, ctx.r3.u32, ctx.r4.u32);
}

// Copies an element and, by recursion, everything below it. The result has no sibling and is not
// yet under a parent; the caller links it in. Answers 0 if the top element's kind has no copy or
// its copy failed.
PPC_FUNC(UIElement_CloneWithChildren) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_CloneWithChildren);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = element_base::CopyByKind(call, base, source);
  if (copy != 0) {
    // Must come before the children are added. With a byte-copied head, UIElement_AddChild would
    // append to the source's own child list, the very list the loop below walks.
    vela::Store32(base, copy + t::kElementFirstChild, 0);
    vela::Store32(base, copy + t::kElementNextSibling, 0);
    vela::Store32(base, copy + t::kElementTemplate, vela::Load32(base, source + t::kElementTemplate));
    call(addr::UIObject_SetName, {copy, source + t::kElementName});
    // Only the copy loses this flag; the source keeps its own.
    vela::Store32(base, copy + t::kElementFlags, vela::Load32(base, copy + t::kElementFlags) & ~uint32_t(t::kFlagLinkTarget));
    for (uint32_t child = vela::Load32(base, source + t::kElementFirstChild); child != 0;
         child = vela::Load32(base, child + t::kElementNextSibling)) {
      // Since UIElement_AddChild appends, the copies stand in the order of the source's children.
      const uint32_t child_copy = call(addr::UIElement_CloneWithChildren, {child});
      // A child of a kind without a copy gives no element to link in.
      if (child_copy != 0) call(addr::UIElement_AddChild, {copy, child_copy});
    }
  }
  ctx.r3.u64 = copy;
}

PPC_FUNC(UIElement_UnpackVectors) {
  namespace t = ui_tree;
  namespace b = element_base;
  const uint32_t e = ctx.r3.u32;
  // The live vectors are 16 bytes wide but only x, y and z are restored, so their fourth lane
  // keeps its current value. The colour is restored whole, alpha included.
  b::CopyXyz(base, e + t::kElementPosition, e + t::kElementLoadedPosition);
  b::CopyXyz(base, e + t::kElementSize, e + t::kElementLoadedSize);
  b::CopyVector(base, e + t::kElementColour, e + t::kElementLoadedColour);
  b::CopyXyz(base, e + t::kElementRotation, e + t::kElementLoadedRotation);
  b::CopyXyz(base, e + t::kElementPivot, e + t::kElementLoadedPivot);
  constexpr uint32_t kLow = t::kFlagEnabled | t::kFlagVisible;
  const uint32_t flags = vela::Load32(base, e + t::kElementFlags);
  const uint32_t loaded = vela::Load32(base, e + t::kElementLoadedFlags);
  // Only the enabled and visible bits come from the loaded word; the rest stay as they are now.
  // For example, a live word with enabled set and a loaded word with only visible set give visible
  // without enabled. The stale bit makes the next UIElement_Update rebuild the local matrix from
  // the restored vectors.
  vela::Store32(base, e + t::kElementFlags, (flags & ~kLow) | (loaded & kLow) | t::kFlagMatrixStale | t::kFlagChanged);
}

// Releases the object in the current-animation field, which kElementEngineObject is another name
// for. The element stays in its parent's child list; UIElement_RemoveChild is what takes it out.
PPC_FUNC(UIElement_Unlink) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_Unlink);
  const KeepReturnAddress keep(ctx);
  const uint32_t e = ctx.r3.u32;
  const uint32_t object = vela::Load32(base, e + t::kElementEngineObject);
  if (object != 0) {
    call(addr::UIObject_UnlinkAll, {object});
    // Clearing the field keeps the released object from being used or released again, so a second
    // call does nothing.
    vela::Store32(base, e + t::kElementEngineObject, 0);
  }
  ctx.r3.u64 = 0;
}

// Appends the child at the end of the parent's list. The child must not be in a list already,
// because its sibling link is overwritten and anything behind it would be cut off.
PPC_FUNC(UIElement_AddChild) {
  namespace t = ui_tree;
  const uint32_t parent = ctx.r3.u32, child = ctx.r4.u32;
  // Holds the address of the word to fill, not an element, so an empty list needs no case of its
  // own. With children A and B it moves from the parent's first-child word to A's sibling word,
  // then to B's, which reads 0 and receives the child.
  uint32_t link = parent + t::kElementFirstChild;
  for (uint32_t at = vela::Load32(base, link); at != 0; at = vela::Load32(base, link)) link = at + t::kElementNextSibling;
  vela::Store32(base, link, child);
  vela::Store32(base, child + t::kElementNextSibling, 0);
}

}  // namespace guest
