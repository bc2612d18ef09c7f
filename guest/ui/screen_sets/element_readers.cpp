// The screen-set element readers: each takes one child element of a screen set's root, converts its
// attributes and child elements, and hands them to one builder of the screen script.
#include "guest/ui/screen_sets/screen_sets.h"
#include "guest/ui/screen_sets/xml_names.h"

namespace guest {

using namespace ::guest::guest_values;

namespace element_readers_detail {

using namespace ::guest::screen_sets;
namespace xn = ::guest::screen_sets::xml_names;

// Address of the float that stands in when an event element has no value attribute.
constexpr uint32_t kNoValue = 0x82000A2Cu;
// The event readers' block: the event word, then the settings record at +16.
constexpr uint32_t kBlockSize = 16 + xn::kSettingsSize;

// Returns the address of the attribute's text. The readers below take 0 to mean that the attribute
// is missing.
uint32_t Attribute(Caller& call, uint32_t element, uint32_t name) {
  return call(addr::XmlElement_Attribute, {element, GA(name)});
}
uint32_t AttributeOrText(Caller& call, uint32_t element, uint32_t name) {
  return call(addr::Xml_GetAttributeString, {element, GA(name), 0});
}

// The event readers' common steps: the float value, the event word and the settings record.
double ReadEventBlock(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t block) {
  double value = vela::LoadFloat(base, GA(kNoValue));
  if (const uint32_t text = Attribute(call, element, xn::kValue)) {
    call(addr::XmlElement_FloatAttribute, {text});
    // The number comes back in f1, so it must be saved before the next call can overwrite that
    // register.
    value = ctx.f1.f64;
  }
  const uint32_t bit = call(addr::XmlElement_IntAttributeOrDefault, {element, GA(xn::kEventBit), 0});
  // Reduces the attribute to 0 or 1: a 4 in the file is stored as 1, and a missing attribute
  // counts as 0.
  vela::Store32(base, block, bit != 0 ? 1 : 0);
  call(addr::ElementSettings_Read, {block + 16, element});
  return value;
}

void AddEvent(Caller& call, StackFrame<0x70>& frame, vela::PPCContext& ctx, uint32_t script, uint32_t name,
              uint32_t h1, uint32_t h2, uint32_t h3, uint32_t slot, uint32_t extra, uint32_t block, double value) {
  (void)ctx;
  // The eight words of the call take up the argument registers, so the settings address travels in
  // the frame's outgoing area and must be in place before the call.
  frame.Arg<1>(block + 16);
  call(addr::ScreenScript_AddEvent, {script, name, h1, h2, h3, slot, extra, block}, {value});
}

}  // namespace element_readers_detail

namespace erd = element_readers_detail;
namespace xn = screen_sets::xml_names;

// Reads an event with its three handlers and the extra attribute. The value is held in a local
// across the attribute lookups, and ScreenScript_AddEvent receives everything in one call.
PPC_FUNC(ScreenSetXml_ReadEvent) {
  const uint32_t script = ctx.r3.u32, slot = ctx.r4.u32, element = ctx.r5.u32;
  StackFrame<0x70> frame(ctx, base, erd::kBlockSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadEvent);
  const uint32_t block = frame.Local(0);
  const double value = erd::ReadEventBlock(call, ctx, base, element, block);
  const uint32_t extra = erd::Attribute(call, element, xn::kEventExtra);
  const uint32_t h3 = erd::AttributeOrText(call, element, xn::kHandler3);
  const uint32_t h2 = erd::AttributeOrText(call, element, xn::kHandler2);
  const uint32_t h1 = erd::AttributeOrText(call, element, xn::kHandler1);
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  erd::AddEvent(call, frame, ctx, script, name, h1, h2, h3, slot, extra, block, value);
}

// Shares the block and the builder with ScreenSetXml_ReadEvent but passes 0 for the three handlers
// and the extra text. Such attributes on the element are not looked at here.
PPC_FUNC(ScreenSetXml_ReadPlainEvent) {
  const uint32_t script = ctx.r3.u32, slot = ctx.r4.u32, element = ctx.r5.u32;
  StackFrame<0x70> frame(ctx, base, erd::kBlockSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadPlainEvent);
  const uint32_t block = frame.Local(0);
  const double value = erd::ReadEventBlock(call, ctx, base, element, block);
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  erd::AddEvent(call, frame, ctx, script, name, 0, 0, 0, slot, 0, block, value);
}

PPC_FUNC(ScreenSetXml_ReadValueMember) {
  const uint32_t script = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, xn::kSettingsSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadValueMember);
  const uint32_t settings = frame.Local(0);
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  call(addr::ElementSettings_Read, {settings, element});
  // A member whose name hashes to the built-in one is left out of the script. A missing name
  // hashes to 0 and goes through the same comparison.
  if (call(addr::HashNameChecked, {name}) != screen_sets::kBuiltInMember) {
    call(addr::ScreenScript_AddValueMember, {script, name, settings});
  }
}

PPC_FUNC(ScreenSetXml_ReadHandlerMember) {
  const uint32_t script = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 16 + xn::kSettingsSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadHandlerMember);
  // The first 16 bytes hold the kind words, the first value's at +0 and the second's at +4. The
  // settings record follows at +16.
  const uint32_t kinds = frame.Local(0), settings = frame.Local(16);
  // The value is the return value, while its kind is written through the last argument. That is
  // why the builder call below loads both kinds from the frame.
  const uint32_t first = call(addr::TypedValue_Read, {element, GA(xn::kFirstValue[0]), GA(xn::kFirstValue[1]),
                                                      GA(xn::kFirstValue[2]), kinds});
  const uint32_t second = call(addr::TypedValue_Read, {element, GA(xn::kSecondValue[0]),
                                                       GA(xn::kSecondValue[1]), GA(xn::kSecondValue[2]),
                                                       kinds + 4});
  call(addr::ElementSettings_Read, {settings, element});
  const uint32_t handler = erd::AttributeOrText(call, element, xn::kHandler);
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  call(addr::ScreenScript_AddHandlerMember, {script, name, handler, first, vela::Load32(base, kinds), second,
                                             vela::Load32(base, kinds + 4), settings});
}

// Takes its handler from a different attribute than ScreenSetXml_ReadHandlerMember does, and hands
// over no typed values.
PPC_FUNC(ScreenSetXml_ReadArrayMember) {
  const uint32_t script = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, xn::kSettingsSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadArrayMember);
  const uint32_t settings = frame.Local(0);
  call(addr::ElementSettings_Read, {settings, element});
  const uint32_t handler = erd::AttributeOrText(call, element, xn::kArrayHandler);
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  call(addr::ScreenScript_AddArrayMember, {script, name, handler, settings});
}

// ScreenSetXml_ReadBindings(script, element): the member's storage, then its bindings: a plain event's key
// and value, a single target, or one binding per item child.
PPC_FUNC(ScreenSetXml_ReadBindings) {
  const uint32_t script = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 16 + xn::kSettingsSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadBindings);
  // List bindings belong to ScreenSetXml_ReadListBinding. Leaving before the name is appended
  // keeps the element path balanced, since this exit skips the cut.
  if (call(addr::XmlElement_IsListBinding, {element}) != 0) return;
  const uint32_t name = erd::Attribute(call, element, xn::kName);
  // HandlerRef_Resolve looks up script handlers under the element path, so the member's name has
  // to be on it while the bindings are made. Every route from here must reach the cut at the end,
  // or later members would be looked up under this one.
  screen_sets::Append(call, name);
  const uint32_t n = call(addr::ScreenSetXml_MemberSize, {element});
  // The storage is sized before the first binding is made. A size of 0 leaves the member as it is.
  if (n >= 1) call(addr::ScreenScript_SizeMember, {script, call(addr::HashNameChecked, {name}), n});
  if (call(addr::XmlElement_IsPlainEvent, {element}) != 0) {
    const uint32_t target = erd::Attribute(call, element, xn::kTarget);
    const uint32_t key = erd::AttributeOrText(call, element, xn::kKey);
    // A plain event can give two bindings, one or none: this one for its key, and the next for its
    // value.
    if (key != 0) call(addr::ScreenScript_BindItem, {script, name, target, key, 0, 0, 0, 0});
    if (erd::Attribute(call, element, xn::kValue) != 0) {
      // The key passed here is the name of the value attribute, not the text found in it; the
      // attribute only has to be present.
      call(addr::ScreenScript_BindItem, {script, name, target, GA(xn::kValue), 0, 0, 0, 0});
    }
  } else if (const uint32_t target = erd::Attribute(call, element, xn::kTarget)) {
    // A target on the element itself takes precedence: its item children are then not read, and
    // every other argument is 0.
    call(addr::ScreenScript_BindItem, {script, name, target, 0, 0, 0, 0, 0});
  } else {
    const uint32_t flag_at = frame.Local(0), settings = frame.Local(16);
    for (uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {element, GA(xn::kItem)}); child != 0;
         child = call(addr::XmlNode_NextSiblingElementNamed, {child, GA(xn::kItem)})) {
      call(addr::ElementPath_SetLine, {vela::Load32(base, child + screen_sets::kNodeRow) + 1});
      // Cleared for each item, so that one without the attribute can't inherit the flag of the
      // item before it.
      vela::Store32(base, flag_at, 0);
      call(addr::XmlElement_QueryIntAttribute, {child, GA(xn::kSetFlag), flag_at});
      call(addr::ElementSettings_Read, {settings, child});
      const uint32_t h1 = erd::AttributeOrText(call, child, xn::kFirstHandler);
      const uint32_t h2 = erd::AttributeOrText(call, child, xn::kHandler);
      const uint32_t key = erd::AttributeOrText(call, child, xn::kKey);
      const uint32_t target = erd::Attribute(call, child, xn::kTarget);
      // The handler order is easy to swap: the one from kHandler goes before the flag, the one
      // from kFirstHandler after it. All items share one settings record, which is filled again
      // before each of these calls.
      call(addr::ScreenScript_BindItem, {script, name, target, key, h2, vela::Load32(base, flag_at), h1, settings});
    }
  }
  screen_sets::Cut(call);
}

// ScreenSetXml_ReadListBinding(script, element): a list binding with the name hashes of its entries.
PPC_FUNC(ScreenSetXml_ReadListBinding) {
  const uint32_t script = ctx.r3.u32, element = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 32 + xn::kSettingsSize);
  Caller call(ctx, base, addr::ScreenSetXml_ReadListBinding);
  // The frame holds the list's four header words at 0, the flag at 16 and the settings record from
  // 32.
  const uint32_t list = frame.Local(0), flag_at = frame.Local(16), settings = frame.Local(32);
  // Counts the direct children with one tag, so that the array can be given its size before it is
  // filled.
  auto count = [&](uint32_t tag) {
    uint32_t n = 0;
    for (uint32_t c = call(addr::XmlNode_FirstChildElementNamed, {element, GA(tag)}); c != 0;
         c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(tag)})) {
      ++n;
    }
    return n;
  };
  uint32_t tag = xn::kListEntry;
  uint32_t n = count(tag);
  uint32_t alternative = 0;
  // The alternative tag is tried only when the usual one is absent. With two usual entries and
  // three alternative ones, n is 2 and the three are ignored. With neither, the list stays empty
  // and alternative stays 0.
  if (n == 0) {
    n = count(xn::kListEntryAlt);
    if (n >= 1) {
      alternative = 1;
      tag = xn::kListEntryAlt;
    }
  }
  // With no entries the array is never set up, yet the builder and the release below still receive
  // this header, so it must read as empty.
  for (uint32_t w = 0; w < 16; w += 4) vela::Store32(base, list + w, 0);
  if (n >= 1) {
    call(addr::FixedArray_Init4, {list, n, 1});
    // An entry without a text fills no slot; its slot reads 0.
    const uint32_t data = vela::Load32(base, list);
    if (data != 0) vela::GuestFill(base, data, 0, 4 * n);
    for (uint32_t c = call(addr::XmlNode_FirstChildElementNamed, {element, GA(tag)}); c != 0;
         c = call(addr::XmlNode_NextSiblingElementNamed, {c, GA(tag)})) {
      const uint32_t text = vela::Load32(base, c + screen_sets::kNodeFirstChild);
      // Only an entry whose first child is a text node counts. Of three entries with an empty
      // middle one, two hashes are pushed although the array was sized for three.
      if (text == 0 || vela::Load32(base, text + screen_sets::kNodeType) != screen_sets::kTextNode) continue;
      // For a text node the tag field holds the text itself. A text longer than 1,024 characters
      // is pushed as hash 0.
      const uint32_t hash = call(addr::HashNameChecked, {screen_sets::Tag(base, text)});
      call(addr::FixedArray_PushWord, {list, hash});
    }
  }
  vela::Store32(base, flag_at, 0);
  call(addr::XmlElement_QueryIntAttribute, {element, GA(xn::kSetFlag), flag_at});
  call(addr::ElementSettings_Read, {settings, element});
  const uint32_t h1 = erd::AttributeOrText(call, element, xn::kFirstHandler);
  const uint32_t h2 = erd::AttributeOrText(call, element, xn::kHandler);
  const uint32_t key = erd::AttributeOrText(call, element, xn::kKey);
  const uint32_t target = erd::Attribute(call, element, xn::kTarget);
  // The ninth argument goes in the outgoing area, here at index 0 and not 1 as in AddEvent. It is
  // stored last because the calls before it may use that area.
  frame.Arg<0>(settings);
  call(addr::ScreenScript_AddListBinding,
       {script, target, key, h2, list, h1, vela::Load32(base, flag_at), alternative});
  // The builder is given the list by address, so the release has to come after it. This is the
  // reader's only exit, so the array is released once.
  call(addr::FixedArray_Release, {list});
}

}  // namespace guest
