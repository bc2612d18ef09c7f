// The XML value helpers of the script loaders and the script data helpers: searches over the XML tree by tag
// name or name hash, integer, float, text and hash readers with defaults, the three-part name join, and the
// search of the script function directory.
#include "guest/ui_scripts/files/xml_values.h"

#include <cstdint>
#include <functional>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::xml_values {

namespace {

// An exact, case-sensitive comparison. The mismatch test comes before the end test, so "ab"
// against "abc" fails at index 2, where 0 meets 'c', and neither text is read past its terminator.
bool SameText(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, a + i);
    if (vela::Load8(base, b + i) != c) return false;
    if (c == 0) return true;
  }
}

// An answer of 0 from either of these ends the walks below.
uint32_t FirstChildElement(Caller& call, uint32_t node) { return call(addr::XmlNode_FirstChildElement, {node}); }
uint32_t NextSiblingElement(Caller& call, uint32_t node) { return call(addr::XmlNode_NextSiblingElement, {node}); }

// The handle form of the first child element with a tag: the handle's node may be 0.
uint32_t FirstChildElementNamed(Caller& call, uint32_t node, uint32_t name) {
  return node != 0 ? call(addr::XmlNode_FirstChildElementNamed, {node, name}) : 0;
}

// The one walk behind every visit by tag name: a matching child element goes to the visitor and is not
// searched; any other child is searched the same way.
void ForEachNamed(Caller& call, uint8_t* base, uint32_t node, uint32_t name, const std::function<void(uint32_t)>& visit) {
  // The next sibling is asked of e after the visitor has returned, so a visitor must leave the
  // element it is given linked in the tree.
  for (uint32_t e = FirstChildElement(call, node); e != 0; e = NextSiblingElement(call, e)) {
    if (SameText(base, ValueText(base, e), name)) {
      visit(e);
    } else {
      ForEachNamed(call, base, e, name, visit);
    }
  }
}

// A depth-first search in document order: an element is tested before its children, and its whole
// subtree before its next sibling. A match nested in the first child therefore wins over a later
// direct child. The starting node itself is not tested, and 0 means no match.
uint32_t FindByHash(Caller& call, uint8_t* base, uint32_t node, uint32_t hash) {
  for (uint32_t e = FirstChildElement(call, node); e != 0; e = NextSiblingElement(call, e)) {
    if (call(addr::HashName, {ValueText(base, e)}) == hash) return e;
    if (const uint32_t found = FindByHash(call, base, e, hash); found != 0) return found;
  }
  return 0;
}

// The float readers: f1 = the value read from a present, non-empty text, else the default.
void FloatOrDefault(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t text, double fallback) {
  if (text != 0 && vela::Load8(base, text) != 0) {
    // The parser leaves its number in f1, which is also where this helper's result belongs, so
    // nothing is copied.
    call(addr::XmlElement_FloatAttribute, {text});
  } else {
    ctx.f1.f64 = fallback;
  }
}

}  // namespace

uint32_t ValueText(const uint8_t* base, uint32_t node) {
  // The length decides, not the pointer, so a node without a value still gives callers a readable,
  // terminated text.
  return vela::Load32(base, node + kNodeValueLength) == 0 ? GA(kEmptyString) : vela::Load32(base, node + kNodeValue);
}

uint32_t FirstChildText(const uint8_t* base, uint32_t element) {
  const uint32_t child = vela::Load32(base, element + kNodeFirstChild);
  return child == 0 ? GA(kEmptyString) : ValueText(base, child);
}

// The loop may step one past the limit, and this is how a text that is too long shows. With limit
// 3, "abc" answers 3 and "abcd" answers 4, and no more than limit + 1 bytes are read.
uint32_t BoundedLength(const uint8_t* base, uint32_t text, uint32_t limit) {
  uint32_t n = 0;
  while (n <= limit && vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// The default stands in only for a missing node or a missing child. A child with an empty value is
// still parsed, as the shared empty text, unlike in Xml_IntValueOrDefault.
uint32_t XmlNode_TextIntOrDefault(Caller& call, uint8_t* base, uint32_t node, uint32_t fallback) {
  if (node == 0) return fallback;
  const uint32_t child = vela::Load32(base, node + kNodeFirstChild);
  if (child == 0) return fallback;
  return call(addr::XmlElement_ParseIntAttribute, {ValueText(base, child)});
}

// The node goes to the first-child call unchecked, so callers pass a real one. The overload taking
// a std::function accepts 0.
void XmlNode_ForEachElementNamed(Caller& call, uint8_t* base, uint32_t node, uint32_t name, uint32_t callback) {
  ForEachNamed(call, base, node, name, [&](uint32_t e) { call.At(callback, {e}); });
}

void XmlNode_ForEachElementNamed(Caller& call, uint8_t* base, uint32_t node, uint32_t name,
                                 const std::function<void(uint32_t)>& visit) {
  if (node != 0) ForEachNamed(call, base, node, name, visit);
}

}  // namespace guest::xml_values

namespace guest {

using namespace xml_values;

// The default is kept when the element, the name or the attribute is missing. An attribute that is
// present but empty goes to the parser.
PPC_FUNC(XmlElement_IntAttributeOrDefault) {
  Caller call(ctx, base, addr::XmlElement_IntAttributeOrDefault);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32, fallback = ctx.r5.u32;
  uint32_t result = fallback;
  if (element != 0 && name != 0) {
    if (const uint32_t text = call(addr::XmlElement_Attribute, {element, name}); text != 0) {
      result = call(addr::XmlElement_ParseIntAttribute, {text});
    }
  }
  ctx.r3.u64 = S(int32_t(result));
}

// Looks in up to three places and takes the first that answers: the attribute, a child element
// with that tag, and, when r5 is non-zero, the parameter elements. An empty attribute counts as
// found and hides the other two. The answer is a text address, or 0 when nothing matches.
PPC_FUNC(Xml_GetAttributeString) {
  Caller call(ctx, base, addr::Xml_GetAttributeString);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t element = ctx.r3.u32, name = ctx.r4.u32;
  const uint8_t search_parameters = ctx.r5.u8;
  // r3 carries the element on entry and the result on exit, so it is cleared only after the
  // arguments have been copied out.
  ctx.r3.u64 = 0;
  if (element == 0 || name == 0) return;
  if (const uint32_t text = call(addr::XmlElement_Attribute, {element, name}); text != 0) {
    ctx.r3.u64 = text;
    return;
  }
  // A child element of that tag: the value of its first child node.
  const uint32_t child_handle = frame.Local(0), node_handle = frame.Local(4);
  // The handle is a word in the guest frame holding a node address, because the routine below is
  // called with addresses for both its result and its argument. It holds 0 when there is no such
  // child.
  vela::Store32(base, child_handle, FirstChildElementNamed(call, element, name));
  call(addr::XmlHandle_FirstChild, {node_handle, child_handle});
  // A child element that has no child node of its own does not end the search, and the parameter
  // elements are still tried.
  if (const uint32_t node = vela::Load32(base, node_handle); node != 0) {
    ctx.r3.u64 = ValueText(base, node);
    return;
  }
  if (search_parameters == 0) {
    // Set again because the calls made since the first clearing have left their own answers in r3.
    ctx.r3.u64 = 0;
    return;
  }
  for (uint32_t p = FirstChildElementNamed(call, element, GA(kParameterTag)); p != 0;
       p = call(addr::XmlNode_NextSiblingElementNamed, {p, GA(kParameterTag)})) {
    const uint32_t named = call(addr::XmlElement_Attribute, {p, GA(kParameterNameAttribute)});
    // Parameter elements without a name attribute are passed over. The first one whose name
    // matches ends the search, whether or not it has a value attribute.
    if (named != 0 && SameText(base, named, name)) {
      ctx.r3.u64 = call(addr::XmlElement_Attribute, {p, GA(kParameterValueAttribute)});
      return;
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(Xml_IntValueOrDefault) {
  Caller call(ctx, base, addr::Xml_IntValueOrDefault);
  StackFrame<0x50> frame(ctx, base);
  // Taken out of r5 first, because the look-up's own third argument goes into that register. That
  // argument is 1, so parameter elements count as sources too.
  const uint32_t fallback = ctx.r5.u32;
  const uint32_t text = call(addr::Xml_GetAttributeString, {ctx.r3.u32, ctx.r4.u32, 1});
  const uint32_t result =
      text != 0 && vela::Load8(base, text) != 0 ? call(addr::XmlElement_ParseIntAttribute, {text}) : fallback;
  ctx.r3.u64 = S(int32_t(result));
}

// The text found is hashed, but the default is returned as it came, so callers pass a value that
// is already a hash. Empty text counts as missing.
PPC_FUNC(Xml_HashValueOrDefault) {
  Caller call(ctx, base, addr::Xml_HashValueOrDefault);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t fallback = ctx.r5.u32;
  const uint32_t text = call(addr::Xml_GetAttributeString, {ctx.r3.u32, ctx.r4.u32, 1});
  ctx.r3.u64 = text != 0 && vela::Load8(base, text) != 0 ? call(addr::HashName, {text}) : fallback;
}

// r3 is the address of a handle and not a node, hence the extra load. Only direct children are
// counted, with no descent into them, and a null node counts 0.
PPC_FUNC(XmlHandle_CountChildrenByHash) {
  Caller call(ctx, base, addr::XmlHandle_CountChildrenByHash);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t node = vela::Load32(base, ctx.r3.u32), hash = ctx.r4.u32;
  uint32_t count = 0;
  for (uint32_t e = node != 0 ? FirstChildElement(call, node) : 0; e != 0; e = NextSiblingElement(call, e)) {
    if (call(addr::HashName, {ValueText(base, e)}) == hash) ++count;
  }
  ctx.r3.u64 = count;
}

// Joins first and second directly and sets a dot before third: "a", "b", "c" gives "ab.c". A null
// first is skipped and an empty third adds neither dot nor text, but second and third are read
// unchecked and must be real addresses. The buffer must hold the three lengths plus 2, for the dot
// and the terminator.
PPC_FUNC(CString_Concat3) {
  const uint32_t buffer = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32, third = ctx.r6.u32;
  uint32_t at = buffer;
  const auto append = [&](uint32_t text) {
    const uint32_t length = vela::GuestStrLen(base, text);
    // The terminator is copied too, but the position moves by the length alone. The buffer is thus
    // a finished text after each step, and the next piece overwrites the old terminator.
    vela::GuestCopy(base, at, text, length + 1);
    at += length;
  };
  if (first != 0) append(first);
  append(second);
  if (vela::Load8(base, third) == 0) return;
  vela::Store8(base, at++, '.');
  append(third);
}

// Prefers the element's own text and falls back on the first child of a particular child element.
// The answer 0 means no text node was found, while a text node with an empty value gives the
// shared empty text, so callers can tell the two apart.
PPC_FUNC(XmlElement_GetText) {
  Caller call(ctx, base, addr::XmlElement_GetText);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t element = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (element == 0) return;
  const uint32_t child = vela::Load32(base, element + kNodeFirstChild);
  // Only the first child is asked for its kind, so text that follows a nested element is not seen
  // here.
  if (child != 0 && call.Virtual(child, kNodeKindSlot) == kTextNodeKind) {
    ctx.r3.u64 = ValueText(base, child);
    return;
  }
  const uint32_t text_element = call(addr::XmlNode_FirstChildElementNamed, {element, GA(kTextElementTag)});
  const uint32_t node = text_element != 0 ? vela::Load32(base, text_element + kNodeFirstChild) : 0;
  ctx.r3.u64 = node != 0 ? ValueText(base, node) : 0;
}

PPC_FUNC(XmlElement_FloatOrDefault) {
  Caller call(ctx, base, addr::XmlElement_FloatOrDefault);
  StackFrame<0x50> frame(ctx, base);
  // Saved before the look-up, since the calls are free to overwrite f1.
  const double fallback = ctx.f1.f64;
  const uint32_t text = call(addr::Xml_GetAttributeString, {ctx.r3.u32, ctx.r4.u32, 1});
  FloatOrDefault(call, ctx, base, text, fallback);
}

PPC_FUNC(XmlElement_TextAsFloat) {
  Caller call(ctx, base, addr::XmlElement_TextAsFloat);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t element = ctx.r3.u32;
  const double fallback = ctx.f1.f64;
  const uint32_t child = element != 0 ? vela::Load32(base, element + kNodeFirstChild) : 0;
  // The default covers only a missing element or an element without children.
  if (child == 0) {
    ctx.f1.f64 = fallback;
    return;
  }
  // The child's value is read even when it is empty (as the empty text).
  call(addr::XmlElement_FloatAttribute, {ValueText(base, child)});
}

PPC_FUNC(XmlElement_FindDescendantByHash) {
  Caller call(ctx, base, addr::XmlElement_FindDescendantByHash);
  StackFrame<0x50> frame(ctx, base);
  ctx.r3.u64 = FindByHash(call, base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(XmlElement_ForEachDescendantNamed) {
  Caller call(ctx, base, addr::XmlElement_ForEachDescendantNamed);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t element = ctx.r3.u32;
  const uint32_t callback = ctx.r5.u32, argument = ctx.r6.u32;
  // The callback receives the element first and the caller's argument second. The tag address is
  // read from r4 before the walk makes its first call, so the walk keeps its own copy.
  if (element != 0) ForEachNamed(call, base, element, ctx.r4.u32, [&](uint32_t e) { call.At(callback, {e, argument}); });
}

// Only the function index at +2 decides. 0xFFFF there is what ScriptFunctionDirectory_Find leaves
// when nothing matches.
PPC_FUNC(ScriptPacked4_IsSet) { ctx.r3.u64 = vela::Load16(base, ctx.r3.u32 + 2) != kNoFunction ? 1 : 0; }

// Writes a four-byte result: a zero byte, the module number, and the function's index as a
// halfword, so function 5 of module 2 gives 0, 2 and 5. The search is linear, and when two modules
// hold the same hash the lower module number wins.
PPC_FUNC(ScriptFunctionDirectory_Find) {
  const uint32_t out = ctx.r3.u32, directory = ctx.r4.u32, hash = ctx.r5.u32;
  vela::Store8(base, out, 0);
  vela::Store8(base, out + 1, 0);
  // The "not found" answer is written first, so a search that runs to its end has nothing more to
  // store.
  vela::Store16(base, out + 2, kNoFunction);
  // The directory keeps its last module's index and not a count, so the loop includes it. Read as
  // signed, -1 stands for an empty directory.
  const int32_t last = int32_t(vela::Load32(base, directory + kDirectoryLastModule));
  const uint32_t modules = vela::Load32(base, directory + kDirectoryModules);
  for (int32_t m = 0; m <= last; ++m) {
    const uint32_t module = modules + kModuleEntrySize * uint32_t(m);
    const int32_t count = int32_t(vela::Load32(base, module + kModuleFunctionCount));
    const uint32_t functions = vela::Load32(base, module + kModuleFunctions);
    for (int32_t i = 0; i < count; ++i) {
      if (vela::Load32(base, functions + kFunctionRecordSize * uint32_t(i)) == hash) {
        // The packed form narrows both numbers: the module must fit in a byte, and a function
        // index of 0xFFFF would read as no function.
        vela::Store8(base, out + 1, uint8_t(m));
        vela::Store16(base, out + 2, uint16_t(i));
        return;
      }
    }
  }
}

}  // namespace guest
