// Walks over an element's tree: before-and-after walks, searches by kind and by name, flag and event
// broadcasts, handler binding, the reset of a tree and the collection of a screen's visible elements; and the
// small edits of one element: its script bindings, blend mode, render states, named animation and raised state.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace element_walks {
namespace {

namespace t = ui_tree;

// Game data: the render-state object, the UI root and its words, the zero float and the raise offset.
constexpr uint32_t kRenderStatePtr = 0x8481899Cu, kUIRootPtr = 0x847FAF4Cu;
// Offsets inside the object whose address is stored at kUIRootPtr. UIElement_ResetTree holds the
// first word at 0 while it works and sets it to 1 at the end; UIElement_PlayAnimNamed takes the
// set it searches from the second.
constexpr uint32_t kRootResetDone = 0x80, kRootScreenSet = 0x88;
constexpr uint32_t kZeroFloat = 0x82000AA0u, kRaiseOffset = 0x82000C3Cu;
constexpr uint32_t kMsgNoBlendName = 0x820268E4u, kMsgUnknownBlend = 0x820268ACu, kMsgNoAnim = 0x82026964u;

// One row of the name table: UIBlendMode_FromName compares the hash and answers the mode. Several
// hashes may share a mode, as the first two rows do with mode 0.
struct BlendName {
  uint32_t hash;
  uint8_t mode;
};
// The blend modes by the hashes of their names.
constexpr BlendName kBlendNames[] = {
    {0xC9402C75u, 0}, {0x4905ED7Bu, 0}, {0x27B4FBDAu, 1}, {0x6BBD316Du, 2}, {0xE76B86C5u, 3},
    {0x02EAA941u, 4}, {0xD785BD07u, 5}, {0xF53C3EE7u, 6}, {0x4139EAFFu, 7},
};
// Answered both for a null name and for a name whose hash is not in the table, so a caller cannot
// tell either from a real mode 1.
constexpr uint32_t kDefaultBlend = 1;

// A search record on the stack: what is looked for and the match.
constexpr uint32_t kSearchWanted = 0, kSearchResult = 4, kSearchSize = 8;

// The list argument is the offset of a list-head word within the element, which lets one helper
// serve the script, animation and name bindings.
uint32_t Bindings(const uint8_t* base, uint32_t element, uint32_t list) { return vela::Load32(base, element + list); }
uint32_t NextBinding(const uint8_t* base, uint32_t binding) { return vela::Load32(base, binding + t::kBindingNext); }

// The first binding of the list for the event, or 0.
uint32_t FindBinding(const uint8_t* base, uint32_t element, uint32_t list, uint32_t event) {
  // The search ends at the first match, so a second binding for the same event further down the
  // list is not reached.
  for (uint32_t b = Bindings(base, element, list); b != 0; b = NextBinding(base, b)) {
    if (vela::Load32(base, b + t::kBindingEvent) == event) return b;
  }
  return 0;
}

}  // namespace
}  // namespace element_walks

// Appends the element's address to the record's array and raises the count. The answer is 0 even
// when the record is full, which as a walk answer means descend, so a full record does not stop a
// walk by itself.
PPC_FUNC(UIElement_CollectInto) {
  namespace t = ui_tree;
  const uint32_t element = ctx.r3.u32, record = ctx.r4.u32;
  // Read as signed, so a count with the top bit set is negative and fails the range test below
  // instead of indexing far outside the array.
  const int32_t count = int32_t(vela::Load32(base, record + t::kCollectCount));
  // A full record takes no more entries: nothing is written past its capacity.
  if (count >= 0 && count < int32_t(vela::Load32(base, record + t::kCollectCapacity))) {
    // Entries are 4-byte guest addresses: with a count of 3 the element goes to byte 12 of the
    // array and the count becomes 4.
    vela::Store32(base, vela::Load32(base, record + t::kCollectEntries) + 4 * uint32_t(count), element);
    vela::Store32(base, record + t::kCollectCount, uint32_t(count) + 1);
  }
  ctx.r3.u64 = 0;
}

// Depth-first walk that calls one function before a child's subtree and another after it. The
// starting element itself is given to neither. The before function must be present, while the
// after function may be 0.
PPC_FUNC(UIElement_WalkPrePost) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_WalkPrePost);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, before = ctx.r4.u32, after = ctx.r5.u32, argument = ctx.r6.u32;
  // The sibling link is read from the child once both callbacks and the recursion are done, so the
  // callbacks must leave the child's record readable and its link intact.
  for (uint32_t child = vela::Load32(base, element + t::kElementFirstChild); child != 0;
       child = vela::Load32(base, child + t::kElementNextSibling)) {
    const int32_t answer = int32_t(call.At(before, {child, argument}));
    // Any other answer, such as kWalkFound (-6), leaves this sibling list at once, without the
    // after call for that child. The result of the recursive call is not looked at, so the levels
    // above carry on with their own siblings.
    if (answer != t::kWalkDescend && answer != t::kWalkSkip) break;
    if (answer == t::kWalkDescend) call(addr::UIElement_WalkPrePost, {child, before, after, argument});
    // A child answered with kWalkSkip still gets its after call; just its subtree is passed over.
    if (after != 0) call.At(after, {child, argument});
  }
}

// Replaces the target of the first script binding for the event. Without such a binding nothing
// changes: no binding is created, and the animation and name lists are not consulted.
PPC_FUNC(UIElement_SetEventHandler) {
  namespace t = ui_tree;
  const uint32_t b = element_walks::FindBinding(base, ctx.r3.u32, t::kElementScriptBindings, ctx.r4.u32);
  if (b != 0) vela::Store32(base, b + t::kBindingTarget, ctx.r5.u32);
}

// Writes the same word into every script binding of the element, whatever its event.
PPC_FUNC(UIElement_SetBindingWords) {
  namespace t = ui_tree;
  for (uint32_t b = element_walks::Bindings(base, ctx.r3.u32, t::kElementScriptBindings); b != 0;
       b = element_walks::NextBinding(base, b)) {
    vela::Store32(base, b + t::kScriptBindingWord, ctx.r4.u32);
  }
}

// Hashes the name and looks the hash up in the table row by row. On the two fallback paths the
// result register is set after the debug call, because that call uses the same register.
PPC_FUNC(UIBlendMode_FromName) {
  namespace w = element_walks;
  Caller call(ctx, base, addr::UIBlendMode_FromName);
  const KeepReturnAddress keep(ctx);
  const uint32_t name = ctx.r3.u32;
  if (name == 0) {
    call(addr::DebugLogPrintA, {GA(w::kMsgNoBlendName)});
    ctx.r3.u64 = w::kDefaultBlend;
    return;
  }
  const uint32_t hash = call(addr::HashName, {name});
  for (const w::BlendName& b : w::kBlendNames) {
    if (b.hash == hash) {
      ctx.r3.u64 = b.mode;
      return;
    }
  }
  call(addr::DebugLogPrintA, {GA(w::kMsgUnknownBlend), name});
  ctx.r3.u64 = w::kDefaultBlend;
}

// Copies the element's four drawing bytes into the shared render-state object: blend mode, draw
// effect, then the U and V address modes together. That object's pointer is read afresh on each
// call and must already be set.
PPC_FUNC(UIElement_ApplyRenderState) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_ApplyRenderState);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32;
  const uint32_t state = vela::Load32(base, GA(element_walks::kRenderStatePtr));
  call(addr::DrawContext_SetBlendMode, {state, vela::Load8(base, element + t::kElementBlendMode)});
  call(addr::DrawContext_SetRenderPass, {state, vela::Load8(base, element + t::kElementDrawEffect)});
  call(addr::DrawContext_SetTextureAddressModes, {state, vela::Load8(base, element + t::kElementAddressModeU),
                                                  vela::Load8(base, element + t::kElementAddressModeV)});
  ctx.r3.u64 = 0;
}

// Resolves the hash through the screen set held by the UI root, then plays what was found on the
// element. A failed lookup answers kWalkNull and leaves the element alone; otherwise the result of
// UIElement_PlayAnim stays in the result register.
PPC_FUNC(UIElement_PlayAnimNamed) {
  namespace w = element_walks;
  Caller call(ctx, base, addr::UIElement_PlayAnimNamed);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, hash = ctx.r4.u32;
  const uint32_t root = vela::Load32(base, GA(w::kUIRootPtr));
  const uint32_t set = vela::Load32(base, root + w::kRootScreenSet);
  const uint32_t anim = call(addr::UIScript_LookupOrWarnB, {set, hash});
  if (anim == 0) {
    call(addr::DebugLogPrintA, {GA(w::kMsgNoAnim), hash});
    ctx.r3.s64 = ui_tree::kWalkNull;
    return;
  }
  call(addr::UIElement_PlayAnim, {element, anim});
}

// Walk callback: the second argument is the address of a word holding the mask, not the mask
// itself. Answering 0 lets the walk go on into the children, and bits already set stay set.
PPC_FUNC(UIElement_OrFlags) {
  namespace t = ui_tree;
  const uint32_t element = ctx.r3.u32;
  if (element == 0) {
    ctx.r3.s64 = t::kWalkNull;
    return;
  }
  vela::Store32(base, element + t::kElementFlags, vela::Load32(base, element + t::kElementFlags) | vela::Load32(base, ctx.r4.u32));
  ctx.r3.u64 = 0;
}

// Adds flag bits to the descendants; no call here touches the element it starts from. The mask is
// placed in a stack word because UIElement_OrFlags reads it through an address.
PPC_FUNC(UIElement_SetFlagsBelow) {
  Caller call(ctx, base, addr::UIElement_SetFlagsBelow);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t mask = frame.Local(0);
  vela::Store32(base, mask, ctx.r4.u32);
  call(addr::UIElement_ForEachDescendant, {ctx.r3.u32, GACode(addr::UIElement_OrFlags), mask});
}

// Changes at most one binding, which stays in its list. A script binding comes first and gets
// kClearedHandler; the animation and name lists are tried in that order when no script binding
// matches, and there the target becomes 0.
PPC_FUNC(UIElement_ClearEventBinding) {
  namespace t = ui_tree;
  namespace w = element_walks;
  const uint32_t element = ctx.r3.u32, event = ctx.r4.u32;
  if (const uint32_t b = w::FindBinding(base, element, t::kElementScriptBindings, event); b != 0) {
    vela::Store32(base, b + t::kBindingTarget, t::kClearedHandler);
    return;
  }
  for (uint32_t list : {t::kElementAnimBindings, t::kElementNameBindings}) {
    if (const uint32_t b = w::FindBinding(base, element, list, event); b != 0) {
      vela::Store32(base, b + t::kBindingTarget, 0);
      return;
    }
  }
}

// Walk callback for UIElement_FindDescendantByHash. The match is passed back through the search
// record, since the return value is taken up by the walk answer.
PPC_FUNC(UIElement_MatchName) {
  namespace t = ui_tree;
  namespace w = element_walks;
  const uint32_t element = ctx.r3.u32, search = ctx.r4.u32;
  if (vela::Load32(base, element + t::kElementNameHash) == vela::Load32(base, search + w::kSearchWanted)) {
    vela::Store32(base, search + w::kSearchResult, element);
    ctx.r3.s64 = t::kWalkFound;
    return;
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_FindDescendantByHash) {
  namespace w = element_walks;
  Caller call(ctx, base, addr::UIElement_FindDescendantByHash);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, w::kSearchSize);
  const uint32_t search = frame.Local(0);
  vela::Store32(base, search + w::kSearchWanted, ctx.r4.u32);
  // Cleared first because the callback writes this word on a match alone; without the clearing, a
  // failed search would return stale stack contents instead of 0.
  vela::Store32(base, search + w::kSearchResult, 0);
  call(addr::UIElement_ForEachDescendant, {ctx.r3.u32, GACode(addr::UIElement_MatchName), search});
  ctx.r3.u64 = vela::Load32(base, search + w::kSearchResult);
}

// The element handles the event first and its descendants follow. The element's own answer is
// dropped, so it cannot keep the event from the tree below.
PPC_FUNC(UIElement_BroadcastToTree) {
  Caller call(ctx, base, addr::UIElement_BroadcastToTree);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t element = ctx.r3.u32, event = frame.Local(0);
  vela::Store32(base, event, ctx.r4.u32);
  call(addr::UIElement_HandleEvent, {element, event});
  call(addr::UIElement_ForEachDescendant, {element, GACode(addr::UIElement_HandleEvent), event});
}

// Adapts UIElement_BindHandlers to the walk's callback form by unpacking its second argument from
// the holder word. Through the tail call, the answer of UIElement_BindHandlers becomes the step's
// answer to the walk.
PPC_FUNC(UIElement_BindHandlersStep) {
  Caller call(ctx, base, addr::UIElement_BindHandlersStep);
  const uint32_t element = ctx.r3.u32, holder = ctx.r4.u32;
  if (element == 0 || holder == 0) {
    ctx.r3.s64 = ui_tree::kWalkNull;
    return;
  }
  call.Tail(addr::UIElement_BindHandlers, {element, vela::Load32(base, holder)});
}

// Binds the descendants before the root, the reverse of the order in UIElement_BroadcastToTree.
// The answer is 0 whatever the steps returned.
PPC_FUNC(UIElement_BindHandlersInTree) {
  Caller call(ctx, base, addr::UIElement_BindHandlersInTree);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t root = ctx.r3.u32, holder = frame.Local(0);
  vela::Store32(base, holder, ctx.r4.u32);
  call(addr::UIElement_ForEachDescendant, {root, GACode(addr::UIElement_BindHandlersStep), holder});
  call(addr::UIElement_BindHandlersStep, {root, holder});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_ResetTree) {
  namespace t = ui_tree;
  namespace w = element_walks;
  Caller call(ctx, base, addr::UIElement_ResetTree);
  const KeepReturnAddress keep(ctx);
  const uint32_t root = ctx.r3.u32;
  const uint32_t ui_root = vela::Load32(base, GA(w::kUIRootPtr));
  // The word stays 0 through both the reset walk and the root's update, and goes to 1 when both
  // have returned. Code that reads it in between sees an unfinished reset.
  vela::Store32(base, ui_root + w::kRootResetDone, 0);
  call(addr::UIElement_ForEachDescendant, {root, GACode(addr::UIElement_ResetStep), 0});
  // The floating-point argument is loaded after the walk, directly before the virtual call,
  // because the calls made during the walk may overwrite the register.
  ctx.f1.f64 = double(vela::LoadFloat(base, GA(w::kZeroFloat)));
  call.Virtual(root, t::kClassUpdateSlot);
  vela::Store32(base, ui_root + w::kRootResetDone, 1);
  ctx.r3.u64 = 0;
}

// Keeps the raised flag and the third position component in step. That component lies at 0x80 + 8
// = 0x88, which is 136 in decimal.
PPC_FUNC(UIObject_SetFlagAdjust136) {
  namespace t = ui_tree;
  const uint32_t element = ctx.r3.u32;
  // The low byte alone counts, so an argument of 0x100 means off.
  const bool on = (ctx.r4.u32 & 0xFF) != 0;
  const uint32_t flags = vela::Load32(base, element + t::kElementFlags);
  const bool raised = (flags & t::kFlagRaised) != 0;
  // Asking for the present state does nothing. Without this test, two calls with on would add the
  // offset twice while a single off would take it away once.
  if (on == raised) return;
  const double offset = double(vela::LoadFloat(base, GA(element_walks::kRaiseOffset)));
  const double z = double(vela::LoadFloat(base, element + t::kElementPosition + 8));
  vela::Store32(base, element + t::kElementFlags, on ? flags | t::kFlagRaised : flags & ~t::kFlagRaised);
  vela::StoreFloat(base, element + t::kElementPosition + 8, float(on ? AddS(z, offset) : SubS(z, offset)));
}

// Walk callback that lets an element add itself to the record through its class's collect slot. An
// element that is hidden, has no positive alpha or is a link target answers kWalkSkip, which
// leaves out its whole subtree too.
PPC_FUNC(UIElement_CollectVisible) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_CollectVisible);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, record = ctx.r4.u32;
  if (element == 0 || record == 0) {
    ctx.r3.s64 = t::kWalkNull;
    return;
  }
  const int32_t count = int32_t(vela::Load32(base, record + t::kCollectCount));
  // With a capacity of 64, a count of 63 passes (64 > 64 is false) and a count of 64 is refused.
  // The test precedes the visibility check, so a full record answers -1 for hidden elements as
  // well.
  if (WrapAdd(count, 1) > int32_t(vela::Load32(base, record + t::kCollectCapacity))) {
    call(addr::DebugLogPrintA, {int_map::Text(int_map::kTextNotGiven)});
    ctx.r3.s64 = -1;
    return;
  }
  const uint32_t flags = vela::Load32(base, element + t::kElementFlags);
  const float alpha = vela::LoadFloat(base, element + t::kElementAlpha);
  if ((flags & t::kFlagVisible) != 0 && 0.0f < alpha && (flags & t::kFlagLinkTarget) == 0) {
    call.Virtual(element, t::kClassCollectSlot, {record});
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.s64 = t::kWalkSkip;
}

// Starts the collection if the screen's one-bit state equals the wanted value, the screen is
// visible and its element count is positive. Otherwise the record is left as it was, and the
// answer is 0 either way.
PPC_FUNC(UIElement_CollectVisibleInTree) {
  namespace t = ui_tree;
  Caller call(ctx, base, addr::UIElement_CollectVisibleInTree);
  const KeepReturnAddress keep(ctx);
  const uint32_t screen = ctx.r3.u32, want = ctx.r4.u32 & 0xFF, record = ctx.r5.u32;
  const uint32_t flags = vela::Load32(base, screen + t::kElementFlags);
  // The state is reduced to 0 or 1 while the wanted value keeps its whole low byte, so callers
  // must pass exactly 0 or 1; a 2 matches no screen.
  const uint32_t state = (flags >> t::kScreenSetBoolShift) & 1;
  if (state == want && (flags & t::kFlagVisible) != 0 && int32_t(vela::Load32(base, screen + t::kScreenElementCount)) > 0) {
    call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_CollectVisible), record});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
