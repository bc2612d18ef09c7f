// Walking a loaded XML tree.
#include "guest/engine/xml/xml_query.h"

#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"

namespace guest::xml {

namespace {

// Searches a loaded XML tree in guest memory, where nodes, attributes and texts are guest
// addresses and 0 means none. A search follows the kNext links forward, from a node's first child
// or from its next sibling, and filters by kind, by value or by both. Attribute lookups go through
// the set embedded in the element and hand back its text or a scanned number. The PPC_FUNC entries
// take their arguments from r3 upward, let the functions in guest::xml do the work and leave the
// answer in r3.
uint32_t FirstOfKind(const uint8_t* base, uint32_t node, uint32_t kind) {
  for (; node != 0; node = vela::Load32(base, node + kNext)) {
    if (vela::Load32(base, node + kKind) == kind) return node;
  }
  return 0;
}

// The first node from `node` along the sibling links whose value equals the name.
uint32_t FirstNamedFrom(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name) {
  // The probe record lives in a guest stack frame because the string routines take guest
  // addresses.
  StackFrame<0x50> frame(ctx, base, kStringSize);
  const uint32_t probe = frame.Local(0);
  // With a name of 0, or when the allocation fails, the probe has capacity 0. XmlString_Equals
  // then refuses every node and the search ends at 0.
  XmlString_Construct(call, base, probe, name);
  // The starting node itself is tested first, so callers pass the first candidate and not the node
  // before it.
  for (; node != 0 && !XmlString_Equals(base, node + kValue, probe); node = vela::Load32(base, node + kNext)) {
  }
  // Both outcomes of the walk come through here, so the probe's buffer is released whether or not
  // a node matched.
  StringFree(call, base, probe);
  return node;
}

// A value can match on a node that is not an element. For siblings text "a", element "b", element
// "a" and the name "a", the first candidate is the text; the next named search passes over "b" and
// the second element is the answer.
uint32_t ElementAmongNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t candidate, uint32_t name) {
  while (candidate != 0 && vela::Load32(base, candidate + kKind) != kKindElement)
    candidate = XmlNode_NextSiblingNamed(call, ctx, base, candidate, name);
  return candidate;
}

}  // namespace

// `node` must not be 0, since its child link is read without a test.
uint32_t FirstChildElement(const uint8_t* base, uint32_t node) {
  return FirstOfKind(base, vela::Load32(base, node + kFirstChild), kKindElement);
}

// The search starts after `node`, so feeding each answer back in visits the following sibling
// elements in order until 0.
uint32_t NextSiblingElement(const uint8_t* base, uint32_t node) {
  return FirstOfKind(base, vela::Load32(base, node + kNext), kKindElement);
}

uint32_t XmlNode_FirstChildNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name) {
  return FirstNamedFrom(call, ctx, base, vela::Load32(base, node + kFirstChild), name);
}

uint32_t XmlNode_NextSiblingNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name) {
  return FirstNamedFrom(call, ctx, base, vela::Load32(base, node + kNext), name);
}

uint32_t FirstChildElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t name) {
  // A node of 0 answers 0, so the result of one lookup can be passed straight to the next.
  if (node == 0) return 0;
  return ElementAmongNamed(call, ctx, base, XmlNode_FirstChildNamed(call, ctx, base, node, name), name);
}

uint32_t NextSiblingElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node,
                                 uint32_t name) {
  if (node == 0) return 0;
  return ElementAmongNamed(call, ctx, base, XmlNode_NextSiblingNamed(call, ctx, base, node, name), name);
}

uint32_t ElementAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name) {
  const uint32_t a = XmlAttributeSet_Find(call, ctx, base, element + kAttributeSet, name);
  // An attribute whose value has no buffer still gives a non-zero address, that of the shared
  // empty text. This leaves 0 to mean that the attribute is missing.
  return a != 0 ? StringText(base, a + kAttrValue) : 0;
}

int32_t ScanIntegerField(uint8_t* base, uint32_t text, uint32_t format, uint32_t out) {
  return ScanFormat(base, text, format, {out});
}

uint32_t XmlAttribute_QueryInt(uint8_t* base, uint32_t attribute, uint32_t out) {
  const int32_t fields = ScanIntegerField(base, StringText(base, attribute + kAttrValue), GA(kIntScanFormat), out);
  // Text that ends before the first conversion makes the scan return -1, which counts as a wrong
  // type just as 0 does.
  return fields == 1 ? kQuerySuccess : kQueryWrongType;
}

uint32_t ElementQueryIntAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element,
                                  uint32_t name, uint32_t out) {
  const uint32_t a = XmlAttributeSet_Find(call, ctx, base, element + kAttributeSet, name);
  // A missing attribute returns before the scan, so the word at `out` keeps what the caller put
  // there.
  return a == 0 ? kQueryNoAttribute : XmlAttribute_QueryInt(base, a, out);
}

uint32_t XmlHandle_FirstChildElement(uint8_t* base, uint32_t out, uint32_t handle) {
  // The handle is read before `out` is written, so both may be the same address. An empty handle
  // produces an empty handle.
  const uint32_t node = vela::Load32(base, handle);
  vela::Store32(base, out, node != 0 ? FirstChildElement(base, node) : 0);
  return out;
}

uint32_t XmlHandle_FirstChildElementNamed(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t out,
                                          uint32_t handle, uint32_t name) {
  const uint32_t node = vela::Load32(base, handle);
  vela::Store32(base, out, node != 0 ? FirstChildElementNamed(call, ctx, base, node, name) : 0);
  return out;
}

void XmlElement_SetAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t name,
                             uint32_t value) {
  const uint32_t set = element + kAttributeSet;
  const uint32_t old = XmlAttributeSet_Find(call, ctx, base, set, name);
  if (old != 0) {
    // An existing attribute keeps its record and its place in the set; only its value is replaced.
    // This also keeps a second attribute of the same name from being added.
    XmlString_Assign(call, base, old + kAttrValue, value);
    return;
  }
  const uint32_t a = AllocObject(call, base, kClassAttribute);
  if (a == 0) {
    const uint32_t doc = XmlNode_FindDocument(base, element);
    // The failed allocation is reported as error 3 with no position, state or encoding. An element
    // outside a document has nowhere to report it, and the set stays unchanged.
    if (doc != 0) XmlDocument_SetError(call, base, doc, 3, 0, 0, 0);
    return;
  }
  // Name and value are filled in before the record joins the set, so a lookup by name finds a
  // complete attribute.
  XmlAttribute_Construct(call, base, a, name, value);
  XmlAttributeSet_Add(base, set, a);
}

}  // namespace guest::xml

namespace guest {

PPC_FUNC(XmlNode_FirstChildElement) { ctx.r3.u64 = xml::FirstChildElement(base, ctx.r3.u32); }

PPC_FUNC(XmlNode_NextSiblingElement) { ctx.r3.u64 = xml::NextSiblingElement(base, ctx.r3.u32); }

// Handles: the produced handle (r3) receives the first child of the node the handle at r4 holds, or 0.
PPC_FUNC(XmlHandle_FirstChild) {
  const uint32_t out = ctx.r3.u32;
  const uint32_t node = vela::Load32(base, ctx.r4.u32);
  vela::Store32(base, out, node != 0 ? vela::Load32(base, node + xml::kFirstChild) : 0);
  ctx.r3.u64 = out;
}

PPC_FUNC(XmlNode_FirstChildElementNamed) {
  Caller call(ctx, base, addr::XmlNode_FirstChildElementNamed);
  const uint32_t node = ctx.r3.u32, name = ctx.r4.u32;
  ctx.r3.u64 = xml::FirstChildElementNamed(call, ctx, base, node, name);
}

PPC_FUNC(XmlNode_NextSiblingElementNamed) {
  Caller call(ctx, base, addr::XmlNode_NextSiblingElementNamed);
  const uint32_t node = ctx.r3.u32, name = ctx.r4.u32;
  ctx.r3.u64 = xml::NextSiblingElementNamed(call, ctx, base, node, name);
}

PPC_FUNC(XmlElement_Attribute) {
  Caller call(ctx, base, addr::XmlElement_Attribute);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32;
  ctx.r3.u64 = xml::ElementAttribute(call, ctx, base, element, name);
}

PPC_FUNC(XmlElement_AttributeInt) {
  Caller call(ctx, base, addr::XmlElement_AttributeInt);
  // `out` is used after the lookup, and the calls in between may overwrite r3 to r5, so the
  // arguments are copied first.
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, out = ctx.r5.u32;
  const uint32_t text = xml::ElementAttribute(call, ctx, base, element, name);
  // A missing attribute stores 0, the same as the text "0"; only the text address in r3 tells them
  // apart. An `out` of 0 skips the conversion.
  if (out != 0) vela::Store32(base, out, text != 0 ? call(addr::Console_atoi, {text}) : 0);
  ctx.r3.u64 = text;
}

PPC_FUNC(XmlElement_QueryIntAttribute) {
  Caller call(ctx, base, addr::XmlElement_QueryIntAttribute);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, out = ctx.r5.u32;
  ctx.r3.u64 = xml::ElementQueryIntAttribute(call, ctx, base, element, name, out);
}

PPC_FUNC(XmlElement_AttributeFloat) {
  Caller call(ctx, base, addr::XmlElement_AttributeFloat);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, out = ctx.r5.u32;
  const uint32_t text = xml::ElementAttribute(call, ctx, base, element, name);
  if (out != 0) {
    if (text != 0) {
      call(addr::Console_atof, {text});
      // The converted value comes back as a double in f1 and is narrowed to the 32-bit float the
      // caller expects.
      vela::StoreFloat(base, out, float(ctx.f1.f64));
    } else {
      // The default is copied as a raw word from the game image, so its bits arrive unchanged by
      // any conversion.
      vela::Store32(base, out, vela::Load32(base, GA(xml::kMissingFloat)));
    }
  }
  ctx.r3.u64 = text;
}

}  // namespace guest
