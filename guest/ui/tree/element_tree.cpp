// The element tree of a screen: children in a singly linked list under their parent, walked downwards only.
#include "guest/ui/tree/element_tree.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_tree {
namespace {

// One table row. Several hashes may share a kind, so a kind cannot be turned back into a single
// tag.
struct TagKind {
  uint32_t hash;
  int32_t kind;
};

// The element tags of the screen sets by the hash of their upper-cased names.
constexpr TagKind kTagKinds[] = {
    {0xD537DD2Cu, kKindGroup},  {0xC49B504Au, kKindGroup},   {0x943897B0u, kKindText},
    {0xA09E78E0u, kKindText},   {0x4D525077u, kKind2},       {0x368D6D1Fu, kKindGraphic},
    {0x278A6443u, kKind4},      {0x8193E940u, kKindGrid},    {0xD47A11D7u, kKind7},
    {0x37011574u, kKindScreen}, {0x8631B7ABu, kKind9},       {0x9BEF98F1u, kKind9},
    {0xF196F7D2u, kKind10},
};

// The debug messages of the child removal.
constexpr uint32_t kMsgChildNotFound = 0x82026830u, kMsgNoChildren = 0x8202687Cu;

// The kind search's record on the stack: the kind looked for and the match.
constexpr uint32_t kSearchKind = 0, kSearchResult = 4, kSearchSize = 8;

// Neither helper tests for 0; callers must pass a real element.
uint32_t Child(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + kElementFirstChild); }
uint32_t Next(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + kElementNextSibling); }

// Searches below the element, never testing the element itself. The record lies in a guest stack
// frame because the callback receives it as a guest address.
uint32_t FindOfKind(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element, uint32_t kind) {
  const StackFrame<0x50> frame(ctx, base, kSearchSize);
  const uint32_t search = frame.Local(0);
  vela::Store32(base, search + kSearchKind, kind);
  // Cleared first, so a search without a match answers 0. The walk's own answer is not used; the
  // match is read from the record.
  vela::Store32(base, search + kSearchResult, 0);
  call(addr::UIElement_ForEachDescendant, {element, GACode(addr::UIElement_MatchKindCb), search});
  return vela::Load32(base, search + kSearchResult);
}

}  // namespace

// A linear search; a hash that is not in the table gives kKindNone.
int32_t KindFromTagHash(uint32_t tag_hash) {
  for (const TagKind& k : kTagKinds) {
    if (k.hash == tag_hash) return k.kind;
  }
  return kKindNone;
}

}  // namespace ui_tree

PPC_FUNC(UIElement_KindFromNameHash) { ctx.r3.s64 = ui_tree::KindFromTagHash(ctx.r3.u32); }

// Calls the callback for each child before that child's own children. kWalkSkip passes over the
// subtree, kWalkDescend enters it, and any other answer ends the loop over this list and is
// returned.
PPC_FUNC(UIElement_ForEachDescendant) {
  Caller call(ctx, base, addr::UIElement_ForEachDescendant);
  const uint32_t element = ctx.r3.u32, callback = ctx.r4.u32, argument = ctx.r5.u32;
  // The sibling link is read after the callback and the nested walk have run, so a callback must
  // leave it intact. UIElement_RemoveChild, for instance, sets it to 0, which would end the loop
  // there.
  for (uint32_t child = ui_tree::Child(base, element); child != 0; child = ui_tree::Next(base, child)) {
    const int32_t answer = int32_t(call.At(callback, {child, argument}));
    if (answer == ui_tree::kWalkSkip) continue;
    if (answer != ui_tree::kWalkDescend) {
      ctx.r3.s64 = answer;
      return;
    }
    call(addr::UIElement_ForEachDescendant, {child, callback, argument});
  }
  // Also the answer for an element without children.
  ctx.r3.u64 = 0;
}

// The callback behind FindOfKind: it notes the matching child in the search record and answers
// kWalkFound, which the walk treats as a reason to stop its loop.
PPC_FUNC(UIElement_MatchKindCb) {
  const uint32_t child = ctx.r3.u32, search = ctx.r4.u32;
  if (vela::Load32(base, child + ui_tree::kElementKind) == vela::Load32(base, search + ui_tree::kSearchKind)) {
    vela::Store32(base, search + ui_tree::kSearchResult, child);
    ctx.r3.s64 = ui_tree::kWalkFound;
    return;
  }
  ctx.r3.s64 = ui_tree::kWalkDescend;
}

PPC_FUNC(UIElement_FindDescendantOfKind) {
  Caller call(ctx, base, addr::UIElement_FindDescendantOfKind);
  ctx.r3.u64 = ui_tree::FindOfKind(ctx, call, base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(UIElement_FindDescendantOfKindAt) {
  Caller call(ctx, base, addr::UIElement_FindDescendantOfKindAt);
  int32_t steps = ctx.r5.s32;
  uint32_t found = ui_tree::FindOfKind(ctx, call, base, ctx.r3.u32, ctx.r4.u32);
  // The steps follow sibling links and do not test the kind again. With 2 the answer is the second
  // sibling after the match, with 0 or less the match itself, and 0 if the list ends sooner.
  for (; steps > 0 && found != 0; --steps) found = ui_tree::Next(base, found);
  ctx.r3.u64 = found;
}

// Takes the child out of the list but frees nothing; its own children stay attached to it.
PPC_FUNC(UIElement_RemoveChild) {
  Caller call(ctx, base, addr::UIElement_RemoveChild);
  const uint32_t parent = ctx.r3.u32, child = ctx.r4.u32;
  uint32_t current = ui_tree::Child(base, parent);
  if (current == 0) {
    call(addr::DebugLogPrintA, {GA(ui_tree::kMsgNoChildren)});
    return;
  }
  uint32_t previous = 0;
  while (current != 0 && current != child) {
    previous = current;
    current = ui_tree::Next(base, current);
  }
  if (current == 0) {
    call(addr::DebugLogPrintA, {GA(ui_tree::kMsgChildNotFound)});
  } else {
    // In a list A, B, C, removing B writes C into A's sibling word. Removing A leaves previous at
    // 0, so B goes into the parent's first-child word.
    const uint32_t link = previous != 0 ? previous + ui_tree::kElementNextSibling : parent + ui_tree::kElementFirstChild;
    vela::Store32(base, link, ui_tree::Next(base, child));
  }
  // Must come after the relinking above, which still reads this link. The early return for a
  // parent without children does not get here.
  vela::Store32(base, child + ui_tree::kElementNextSibling, 0);
}

// Keeps the last copy at hand and links the next one behind it, so the order is kept without
// walking the list again as UIElement_AddChild does. The first link overwrites the destination's
// first child, so the destination should have no children yet.
PPC_FUNC(UIElement_CloneChildren) {
  Caller call(ctx, base, addr::UIElement_CloneChildren);
  const uint32_t destination = ctx.r3.u32, source = ctx.r4.u32;
  uint32_t last = 0;
  for (uint32_t child = ui_tree::Child(base, source); child != 0; child = ui_tree::Next(base, child)) {
    // The copy comes back with its sibling link at 0, which is what ends the new list after the
    // last child.
    const uint32_t copy = call(addr::UIElement_CloneWithChildren, {child});
    const uint32_t link = last != 0 ? last + ui_tree::kElementNextSibling : destination + ui_tree::kElementFirstChild;
    vela::Store32(base, link, copy);
    last = copy;
  }
}

}  // namespace guest
