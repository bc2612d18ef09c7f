// A screen's element list: every element of the list is made and put under the screen; then the names by which
// elements claim others as their children are resolved, the claimed elements moved under their claimers, the
// links and script handles resolved and the screen's elements counted.
#include <unordered_set>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_base.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace element_list {
namespace {

namespace t = ui_tree;
namespace pr = pending_refs;

// The screen set's slot count.
constexpr uint32_t kSetSlotCount = 0x8;
// The debug messages: an argument missing, an element not made, a name not found.
constexpr uint32_t kMsgNoArgument = 0x82026474u, kMsgNotMade = 0x82026334u, kMsgNameNotFound = 0x82026454u;
// The flag a screen hands to the elements of its list.
constexpr uint32_t kFlagInherited = t::kFlagBool80;

// Whether appending `child` to the element's chain would close a loop of child and sibling links: the screen
// set may claim an element that holds its claimer (or its claimer's children) below it, and the walks of the
// tree would then never end. Such a claim is left out.
bool WouldLoop(const uint8_t* base, uint32_t element, uint32_t child) {
  if (child == element) return true;
  std::unordered_set<uint32_t> chain{element};
  for (uint32_t c = vela::Load32(base, element + t::kElementFirstChild); c != 0 && chain.insert(c).second;
       c = vela::Load32(base, c + t::kElementNextSibling)) {
  }
  // A child already in the chain moves to its end: no loop.
  if (chain.count(child) != 0) return false;
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> pending{vela::Load32(base, child + t::kElementFirstChild)};
  while (!pending.empty()) {
    const uint32_t at = pending.back();
    pending.pop_back();
    if (at == 0 || !seen.insert(at).second) continue;
    if (chain.count(at) != 0) return true;
    pending.push_back(vela::Load32(base, at + t::kElementFirstChild));
    pending.push_back(vela::Load32(base, at + t::kElementNextSibling));
  }
  return false;
}

}  // namespace
}  // namespace element_list

PPC_FUNC(ScreenSet_ReadElementList) {
  namespace t = ui_tree;
  namespace pr = pending_refs;
  namespace el = element_list;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::ScreenSet_ReadElementList);
  const KeepReturnAddress keep(ctx);
  const uint32_t set = ctx.r3.u32, screen = ctx.r4.u32, list = ctx.r5.u32;
  if (set == 0 || screen == 0 || list == 0) {
    call(addr::DebugLogPrintA, {GA(el::kMsgNoArgument)});
    ctx.r3.s64 = -2;
    return;
  }
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {list}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    if (!xt::HasText(base, tag)) continue;
    const uint32_t kind = call(addr::UIElementKind_FromTagHash, {call(addr::HashName, {xt::TagName(base, tag)})});
    const uint32_t element = call(addr::UIElementFactory_Create, {kind, 0, tag, set, screen});
    if (element == 0) {
      call(addr::DebugLogPrintA, {GA(el::kMsgNotMade), xt::TagName(base, tag)});
      continue;
    }
    const uint32_t slots = call.Virtual(element, t::kClassCountSlot);
    vela::Store32(base, set + el::kSetSlotCount, vela::Load32(base, set + el::kSetSlotCount) + slots);
    if ((vela::Load32(base, screen + t::kElementFlags) & el::kFlagInherited) != 0) {
      vela::Store32(base, element + t::kElementFlags, vela::Load32(base, element + t::kElementFlags) | el::kFlagInherited);
    }
    call(addr::UIElement_AddChild, {screen, element});
  }
  pr::ListClear(call, base, GA(pr::kPendingDetachList));
  pr::MapClear(call, base, GA(pr::kPendingChildMap));
  call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_ResolvePendingNames), screen});
  // The detach list is read while elements are taken out: its values are copied first.
  std::vector<uint32_t> claimed;
  pr::ForEachValue(base, GA(pr::kPendingDetachList), [&claimed](uint32_t e) { claimed.push_back(e); });
  for (uint32_t e : claimed) call(addr::UIElement_RemoveChild, {screen, e});
  call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_AttachPendingChildren), 0});
  call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_ResolveLinkHash), screen});
  call(addr::UIElement_ForEachDescendant, {screen, GACode(addr::UIElement_ResolveScriptHandles), set});
  vela::Store32(base, screen + t::kScreenElementCount, call(addr::UIElement_CountDescendants, {screen}));
  ctx.r3.u64 = 0;
}

// A name an element's XML gives as one of its children: the name's hash joins the element's list in the
// pending-name map, in reading order (the list is made on the element's first name).
PPC_FUNC(UIElementMap_InsertHash) {
  namespace pr = pending_refs;
  Caller call(ctx, base, addr::UIElementMap_InsertHash);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t element = ctx.r3.u32, hash = ctx.r4.u32;
  const uint32_t entry = pr::MapFindOrInsert(call, base, GA(pr::kPendingNameMap), element);
  if (entry != 0) pr::ListPushBack(call, base, entry + pr::kMapValue, hash);
}

PPC_FUNC(UIElement_ResolvePendingNames) {
  namespace t = ui_tree;
  namespace pr = pending_refs;
  namespace el = element_list;
  Caller call(ctx, base, addr::UIElement_ResolvePendingNames);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32, screen = ctx.r4.u32;
  const uint32_t entry = element != 0 && screen != 0 ? pr::MapFind(base, GA(pr::kPendingNameMap), element) : 0;
  if (entry != 0) {
    std::vector<uint32_t> names;
    pr::ForEachValue(base, entry + pr::kMapValue, [&names](uint32_t h) { names.push_back(h); });
    for (uint32_t h : names) {
      const uint32_t found = call(addr::UIElement_FindDescendantByHash, {screen, h});
      if (found == 0) {
        const uint32_t text = call(addr::FormatIntTemp, {h});
        call(addr::DebugLogPrintA, {GA(el::kMsgNameNotFound), element + t::kElementName, text});
        continue;
      }
      pr::ListPushBack(call, base, GA(pr::kPendingDetachList), found);
      const uint32_t claims = pr::MapFindOrInsert(call, base, GA(pr::kPendingChildMap), element);
      if (claims != 0) pr::ListPushBack(call, base, claims + pr::kMapValue, found);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_AttachPendingChildren) {
  namespace pr = pending_refs;
  Caller call(ctx, base, addr::UIElement_AttachPendingChildren);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32;
  const uint32_t entry = element != 0 ? pr::MapFind(base, GA(pr::kPendingChildMap), element) : 0;
  if (entry != 0) {
    std::vector<uint32_t> children;
    pr::ForEachValue(base, entry + pr::kMapValue, [&children](uint32_t c) { children.push_back(c); });
    for (uint32_t c : children) {
      if (!element_list::WouldLoop(base, element, c)) call(addr::UIElement_AddChild, {element, c});
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_CountOne) {
  vela::Store32(base, ctx.r4.u32, vela::Load32(base, ctx.r4.u32) + 1);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_CountDescendants) {
  Caller call(ctx, base, addr::UIElement_CountDescendants);
  const KeepReturnAddress keep(ctx);
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t counter = frame.Local(0);
  vela::Store32(base, counter, 0);
  call(addr::UIElement_ForEachDescendant, {ctx.r3.u32, GACode(addr::UIElement_CountOne), counter});
  ctx.r3.u64 = vela::Load32(base, counter);
}

}  // namespace guest
