// An element's event bindings. Handler bindings (event, handler reference) hang from the element's word
// +96 and animation bindings (event, animation name hash) from +100, each list pushed at its head. A
// script or animation binding read from a binding node replaces the older ones of its event; a handler
// bound by name is added beside them.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/bindings/routines.h"
#include "guest/ui/bindings/script_text.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace bindings {
namespace {

namespace ut = ::guest::ui_tree;
namespace xt = ::guest::element_xml::xml_text;

// UIElementBinding: next, event hash, handler reference, a zero word.
constexpr uint32_t kBindingNext = 0, kBindingEvent = 4, kBindingHandler = 8, kBindingSpare = 12;
constexpr uint32_t kBindingSize = 16;
// UIAnimEventBinding: next, event hash, animation name hash.
constexpr uint32_t kAnimBindingNext = 0, kAnimBindingEvent = 4, kAnimBindingAnim = 8, kAnimBindingSize = 12;

// The binding node's children.
constexpr uint32_t kTagEvent = 0xCCFAC817u, kTagScript = 0xEC7940BCu, kTagAnimation = 0x513E89EFu;

// Allocation tags: the source file, the record kinds, and the source lines.
constexpr uint32_t kTagFile = 0x82025E30u, kTagHandlerByName = 0x820260E8u, kTagScriptBinding = 0x82025E4Cu;
constexpr uint32_t kTagAnimBinding = 0x82025E7Cu;
constexpr uint32_t kLineHandlerByName = 5689, kLineScriptBinding = 5732, kLineAnimBinding = 5850;

// Debug messages: no record, an event bound twice. The inline handlers' name format.
constexpr uint32_t kMsgNoRecord = 0x82025E08u, kMsgBoundTwice = 0x82025DC0u;

constexpr uint32_t kNameBufferBytes = ::guest::script_text::kNameBufferBytes;

// Bits 26..29 of a handler reference give its kind; all zero means no handler.
constexpr uint32_t kHandlerKindMask = 0x3C000000u;

// Unlinks and frees every record of `event` on the list at `head`, reporting each.
void DropEvent(Caller& call, uint8_t* base, uint32_t element, uint32_t head, uint32_t next_field,
               uint32_t event_field, uint32_t event) {
  uint32_t previous = 0;
  uint32_t record = vela::Load32(base, head);
  while (record != 0) {
    const uint32_t next = vela::Load32(base, record + next_field);
    if (vela::Load32(base, record + event_field) == event) {
      const uint32_t event_text = call(addr::FormatIntTemp, {vela::Load32(base, record + event_field)});
      const uint32_t name_text = call(addr::FormatIntTemp, {vela::Load32(base, element + ut::kElementNameHash)});
      call(addr::DebugLogPrintA, {GA(kMsgBoundTwice), event_text, name_text});
      if (previous == 0) {
        vela::Store32(base, head, next);
      } else {
        vela::Store32(base, previous + next_field, next);
      }
      call(addr::Mem_FreeTagged, {record});
    } else {
      previous = record;
    }
    record = next;
  }
}

uint32_t Allocate(Caller& call, uint32_t size, uint32_t kind, uint32_t line) {
  return call(addr::Mem_AllocTagged, {size, GA(kTagFile), GA(kind), line});
}

}  // namespace
}  // namespace bindings

PPC_FUNC(UIElement_BindHandlerByName) {
  namespace bd = bindings;
  namespace ut = ::guest::ui_tree;
  Caller call(ctx, base, addr::UIElement_BindHandlerByName);
  StackFrame<0x60> frame(ctx, base, bd::kNameBufferBytes);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, event = ctx.r5.u32;
  const uint32_t handler = ::guest::script_text::ResolveName(call, base, frame.Local(0), name);
  if ((handler & bd::kHandlerKindMask) == 0) return;
  const uint32_t record = bd::Allocate(call, bd::kBindingSize, bd::kTagHandlerByName, bd::kLineHandlerByName);
  if (record == 0) return;
  vela::Store32(base, record + bd::kBindingEvent, event);
  vela::Store32(base, record + bd::kBindingHandler, handler);
  vela::Store32(base, record + bd::kBindingSpare, 0);
  vela::Store32(base, record + bd::kBindingNext, vela::Load32(base, element + ut::kElementHandlerRefs));
  vela::Store32(base, element + ut::kElementHandlerRefs, record);
}

PPC_FUNC(UIElement_ReadScriptBinding) {
  namespace bd = bindings;
  namespace ut = ::guest::ui_tree;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIElement_ReadScriptBinding);
  StackFrame<0x60> frame(ctx, base, bd::kNameBufferBytes + 16);
  const uint32_t element = ctx.r3.u32, node = ctx.r4.u32;
  const uint32_t buffer = frame.Local(0), result = frame.Local(bd::kNameBufferBytes);
  const uint32_t record = bd::Allocate(call, bd::kBindingSize, bd::kTagScriptBinding, bd::kLineScriptBinding);
  if (record == 0) {
    call(addr::DebugLogPrintA, {GA(bd::kMsgNoRecord)});
    return;
  }
  // A binding node without one of its children leaves that word 0.
  vela::Store32(base, record + bd::kBindingEvent, 0);
  vela::Store32(base, record + bd::kBindingHandler, 0);
  vela::Store32(base, record + bd::kBindingSpare, 0);
  bool have_event = false, have_script = false;
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0 && !(have_event && have_script);
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    if (hash == bd::kTagEvent) {
      if (!xt::HasText(base, child)) continue;
      vela::Store32(base, record + bd::kBindingEvent, call(addr::HashName, {xt::TagText(base, child)}));
      have_event = true;
    } else if (hash == bd::kTagScript) {
      const uint32_t code = xt::TagText(base, child);
      const uint32_t handler = ::guest::script_text::Resolve(
          call, base, buffer, result, vela::Load32(base, element + ut::kElementNameHash), code);
      vela::Store32(base, record + bd::kBindingHandler, handler);
      have_script = true;
    }
  }
  const uint32_t head = element + ut::kElementHandlerRefs;
  bd::DropEvent(call, base, element, head, bd::kBindingNext, bd::kBindingEvent,
                vela::Load32(base, record + bd::kBindingEvent));
  vela::Store32(base, record + bd::kBindingNext, vela::Load32(base, head));
  vela::Store32(base, head, record);
}

PPC_FUNC(UIElement_ReadAnimEventBinding) {
  namespace bd = bindings;
  namespace ut = ::guest::ui_tree;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIElement_ReadAnimEventBinding);
  const uint32_t element = ctx.r3.u32, node = ctx.r4.u32;
  const uint32_t record = bd::Allocate(call, bd::kAnimBindingSize, bd::kTagAnimBinding, bd::kLineAnimBinding);
  if (record == 0) {
    call(addr::DebugLogPrintA, {GA(bd::kMsgNoRecord)});
    return;
  }
  vela::Store32(base, record + bd::kAnimBindingEvent, 0);
  vela::Store32(base, record + bd::kAnimBindingAnim, 0);
  bool have_event = false, have_anim = false;
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0 && !(have_event && have_anim);
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    if (hash == bd::kTagAnimation) {
      vela::Store32(base, record + bd::kAnimBindingAnim, call(addr::HashName, {xt::TagText(base, child)}));
      have_anim = true;
    } else if (hash == bd::kTagEvent && xt::HasText(base, child)) {
      vela::Store32(base, record + bd::kAnimBindingEvent, call(addr::HashName, {xt::TagText(base, child)}));
      have_event = true;
    }
  }
  const uint32_t head = element + ut::kElementNamedAnims;
  bd::DropEvent(call, base, element, head, bd::kAnimBindingNext, bd::kAnimBindingEvent,
                vela::Load32(base, record + bd::kAnimBindingEvent));
  vela::Store32(base, record + bd::kAnimBindingNext, vela::Load32(base, head));
  vela::Store32(base, head, record);
}

}  // namespace guest
