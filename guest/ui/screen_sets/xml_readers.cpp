// The screen-set XML helpers: element counts of a document, the entries one member needs, the tag tests,
// an element's settings record and the typed-value reader.
#include <cstdlib>

#include "guest/ui/screen_sets/screen_sets.h"
#include "guest/ui/screen_sets/xml_names.h"

namespace guest {

using namespace ::guest::guest_values;

namespace xml_readers_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kSettingsDefault = 0x82000E98u;
constexpr uint32_t kFirstStringLimit = 127, kSecondStringLimit = 511;
// An array member's values are indexed 0..31 (its item setter keeps every index there), so no more entries
// than that are ever of use.
constexpr int32_t kArrayEntries = 32;

// Copies at most `limit` characters of a text and a terminator.
void CopyText(uint8_t* base, uint32_t to, uint32_t from, uint32_t limit) {
  uint32_t i = 0;
  for (; i < limit; ++i) {
    const uint8_t c = vela::Load8(base, from + i);
    if (c == 0) break;
    vela::Store8(base, to + i, c);
  }
  vela::Store8(base, to + i, 0);
}

// The number the C runtime's formatted scan reads from a text as a float or as a decimal integer.
bool ScanFloat(const uint8_t* base, uint32_t text, float* out) {
  const std::string s = Text(base, text);
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str()) return false;
  *out = v;
  return true;
}
bool ScanInt(const uint8_t* base, uint32_t text, uint32_t* out) {
  const std::string s = Text(base, text);
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str()) return false;
  *out = uint32_t(uint64_t(v));
  return true;
}

uint32_t CountNamed(Caller& call, uint32_t parent, uint32_t tag) {
  uint32_t n = 0;
  for (uint32_t c = call(addr::XmlNode_FirstChildElementNamed, {parent, GA(tag)}); c != 0;
       c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(tag)})) {
    ++n;
  }
  return n;
}

}  // namespace xml_readers_detail

namespace xrd = xml_readers_detail;
namespace xn = screen_sets::xml_names;

PPC_FUNC(XmlElement_IsListBinding) {
  ctx.r3.u64 = screen_sets::SameText(base, screen_sets::Tag(base, ctx.r3.u32), GA(xn::kListBinding));
}
PPC_FUNC(XmlElement_IsPlainEvent) {
  ctx.r3.u64 = screen_sets::SameText(base, screen_sets::Tag(base, ctx.r3.u32), GA(xn::kPlainEvent));
}
PPC_FUNC(XmlElement_IsArrayMember) {
  ctx.r3.u64 = screen_sets::SameText(base, screen_sets::Tag(base, ctx.r3.u32), GA(xn::kArrayMember));
}

// ScreenSetXml_CountMembers(document, members out, events out).
PPC_FUNC(ScreenSetXml_CountMembers) {
  const uint32_t document = ctx.r3.u32, members_out = ctx.r4.u32, events_out = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetXml_CountMembers);
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  uint32_t members = 0, events = 0;
  if (root != 0) {
    events = xrd::CountNamed(call, root, xn::kEvent) + xrd::CountNamed(call, root, xn::kPlainEvent);
    for (uint32_t c = call(addr::XmlNode_FirstChildElementNamed, {root, GA(xn::kValueMember)}); c != 0;
         c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(xn::kValueMember)})) {
      const uint32_t name = call(addr::XmlElement_Attribute, {c, GA(xn::kName)});
      if (call(addr::HashNameChecked, {name}) != screen_sets::kBuiltInMember) ++members;
    }
    members += xrd::CountNamed(call, root, xn::kArrayMember) + xrd::CountNamed(call, root, xn::kHandlerMember);
  }
  vela::Store32(base, members_out, members);
  vela::Store32(base, events_out, events);
}

PPC_FUNC(ScreenSetXml_CountListLinks) {
  const uint32_t document = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetXml_CountListLinks);
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  ctx.r3.u64 = root != 0 ? xrd::CountNamed(call, root, xn::kListBinding) : 0;
}

// ScreenSetXml_MemberSize(element): the entries of a plain event's table, an array member's values, or the
// bindings of any other member.
PPC_FUNC(ScreenSetXml_MemberSize) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ScreenSetXml_MemberSize);
  uint32_t size = 0;
  if (call(addr::XmlElement_IsPlainEvent, {element}) != 0) {
    if (call(addr::Xml_GetAttributeString, {element, GA(xn::kKey), 0}) != 0) ++size;
    if (call(addr::XmlElement_Attribute, {element, GA(xn::kValue)}) != 0) ++size;
  } else if (call(addr::XmlElement_IsArrayMember, {element}) != 0) {
    int32_t largest = 0;
    for (uint32_t c = call(addr::XmlNode_FirstChildElementNamed, {element, GA(xn::kItem)}); c != 0;
         c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(xn::kItem)})) {
      int32_t index = int32_t(call(addr::XmlElement_IntAttributeOrDefault, {c, GA(xn::kKey), S(-1)}));
      if (index == -1) index = int32_t(call(addr::Xml_GetIntAttributeOrText, {c, GA(xn::kKey), S(-1)}));
      if (index > largest) largest = index;
    }
    // The index comes from the file: no more entries than the values can be indexed by.
    size = uint32_t(std::min(largest, xrd::kArrayEntries - 1)) + 1;
  } else {
    size = xrd::CountNamed(call, element, xn::kItem);
    if (call(addr::XmlElement_Attribute, {element, GA(xn::kTarget)}) != 0 &&
        call(addr::XmlElement_IsListBinding, {element}) == 0) {
      size = 1;
    }
  }
  ctx.r3.u64 = size;
}

// ElementSettings_Read(record, element): from the element's settings child when it names itself and has
// its first string, else from the element's own attributes and child texts.
PPC_FUNC(ElementSettings_Read) {
  const uint32_t record = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::ElementSettings_Read);
  const uint32_t fallback = Word(base, xrd::kSettingsDefault);
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, record + 4 * i, fallback);
  vela::Store8(base, record + xn::kSettingsFirst, 0);
  vela::Store8(base, record + xn::kSettingsSecond, 0);
  vela::Store32(base, record + xn::kSettingsName, 0);
  const uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {element, GA(xn::kSettings)});
  if (child != 0) {
    const uint32_t name = call(addr::XmlElement_Attribute, {child, GA(xn::kSettingsNameAttr)});
    if (name != 0) {
      vela::Store32(base, record + xn::kSettingsName, call(addr::HashName, {name}));
      const uint32_t first = call(addr::XmlElement_Attribute, {child, GA(xn::kSettingsFirstAttr)});
      if (first != 0) {
        xrd::CopyText(base, record + xn::kSettingsFirst, first, xrd::kFirstStringLimit);
        for (uint32_t i = 0; i < 4; ++i) {
          call(addr::XmlElement_QueryFloatAttribute, {child, GA(xn::kSettingsFloats[i]), record + 4 * i});
        }
        const uint32_t second = call(addr::Xml_GetAttributeString, {child, GA(xn::kSettingsSecondAttr), 0});
        if (second != 0) xrd::CopyText(base, record + xn::kSettingsSecond, second, xrd::kSecondStringLimit);
        return;
      }
    }
  }
  const uint32_t name = call(addr::Xml_GetAttributeString, {element, GA(xn::kSettingsNameAttr), 0});
  if (name != 0) vela::Store32(base, record + xn::kSettingsName, call(addr::HashName, {name}));
  const uint32_t first = call(addr::Xml_GetAttributeString, {element, GA(xn::kSettingsFirstAttr), 0});
  if (first != 0) xrd::CopyText(base, record + xn::kSettingsFirst, first, xrd::kFirstStringLimit);
  const uint32_t second = call(addr::Xml_GetAttributeString, {element, GA(xn::kSettingsSecondAttr), 0});
  if (second != 0) xrd::CopyText(base, record + xn::kSettingsSecond, second, xrd::kSecondStringLimit);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t text = call(addr::Xml_GetAttributeString, {element, GA(xn::kSettingsFloats[i]), 0});
    if (text == 0) continue;
    call(addr::XmlElement_FloatAttribute, {text});
    vela::StoreFloat(base, record + 4 * i, float(ctx.f1.f64));
  }
}

// TypedValue_Read(element, hash name, float name, integer name, kind out): a name hash (1), float bits
// (2) or an integer (3); 0 with kind 0 when none is there.
PPC_FUNC(TypedValue_Read) {
  const uint32_t element = ctx.r3.u32, hash_name = ctx.r4.u32, float_name = ctx.r5.u32;
  const uint32_t int_name = ctx.r6.u32, kind_out = ctx.r7.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TypedValue_Read);
  const uint32_t hash_text = call(addr::XmlElement_Attribute, {element, hash_name});
  const uint32_t float_text = call(addr::XmlElement_Attribute, {element, float_name});
  const uint32_t int_text = call(addr::XmlElement_Attribute, {element, int_name});
  uint32_t kind = 0, value = 0;
  if (hash_text != 0) {
    value = call(addr::HashName, {hash_text});
    kind = 1;
  } else if (float_text != 0) {
    kind = 2;
    float f = 0;
    if (xrd::ScanFloat(base, float_text, &f)) std::memcpy(&value, &f, 4);
  } else if (int_text != 0 && xrd::ScanInt(base, int_text, &value)) {
    kind = 3;
  }
  vela::Store32(base, kind_out, kind);
  ctx.r3.u64 = value;
}

}  // namespace guest
