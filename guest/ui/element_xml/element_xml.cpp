// An element's XML: every child tag is either an element of its own (a child element) or a property of this
// element. After the last tag the loaded flags are kept, the local matrix is built and the element is marked
// changed.
#include <string>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/element_xml/routines.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace element_xml {
namespace {

namespace ut = ::guest::ui_tree;
using xml_text::HasText;
using xml_text::Number;
using xml_text::TagName;
using xml_text::TagText;
using xml_text::TextEquals;


// The property tags by the hash of their names.
enum PropertyTag : uint32_t {
  kTagEnable = 0x03580FB4u,
  kTagPosition = 0x167EA426u,
  kTagNamedByte = 0x1CCD154Cu,
  kTagSoundEvent = 0x27611D1Du,
  kTagFlag100 = 0x2B220810u,
  kTagScriptEvent = 0x2B329A00u,
  kTagHandlerA = 0x34B31CADu,
  kTagVisible = 0x45F51643u,
  kTagIntA = 0x496971D7u,
  kTagName = 0x68B693B2u,
  kTagLink = 0x6A2583C0u,
  kTagPivot = 0x6BFBBB44u,
  kTagIntB = 0x70E44D12u,
  kTagAnimEvent = 0x7B7AC527u,
  kTagIgnored = 0x7DB229DDu,
  kTagFlag80 = 0x8EB44D55u,
  kTagFlag200 = 0x8EB50A5Au,
  kTagColour = 0x91028A59u,
  kTagHandlerB = 0xB8A49E21u,
  kTagSize = 0xC155C9DEu,
  kTagNameSet = 0xC983667Cu,
  kTagHandlerC = 0xCFF102F5u,
  kTagBlendMode = 0xDA797BFFu,
  kTagRotation = 0xEF4F04BDu,
  kTagHandlerD = 0xF6A63AADu,
  kTagFlags = 0xFC51830Au,
};

// The sound-event binding's children.
constexpr uint32_t kTagSound = 0x0FDA0134u, kTagEvent = 0xCCFAC817u;
// A sound-event node: next, event hash, sound name hash.
constexpr uint32_t kSoundNext = 0x0, kSoundEvent = 0x4, kSoundName = 0x8, kSoundNodeSize = 12;

// The link text that means no link; the word with the draw context's lookup table.
constexpr uint32_t kNoLinkText = 0x820232C0u, kDrawContextWord = 0x8481899Cu;
// Debug messages: no element or XML, no sound-event node, a sound event bound twice.
constexpr uint32_t kMsgNoElement = 0x8202636Cu, kMsgNoSoundNode = 0x82025E08u, kMsgSoundTwice = 0x82025DC0u;

uint32_t Flags(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + ut::kElementFlags); }
void SetFlags(uint8_t* base, uint32_t element, uint32_t flags) { vela::Store32(base, element + ut::kElementFlags, flags); }

// A true text sets the mask's bits and a false one clears them, so an explicit false also turns
// off a flag that was already on. With flags 0x181 and mask 0x80, true leaves 0x181 and false
// gives 0x101; the other bits are kept.
void SetFlagFrom(Caller& call, uint8_t* base, uint32_t element, uint32_t text, uint32_t mask) {
  const bool on = call(addr::Xml_ParseBool, {text}) != 0;
  SetFlags(base, element, on ? Flags(base, element) | mask : Flags(base, element) & ~mask);
}

// A vector property and its loaded copy (three floats, or the whole colour).
void ReadVector(Caller& call, uint8_t* base, uint32_t element, uint32_t text, uint32_t field, uint32_t loaded,
                uint32_t routine, uint32_t bytes) {
  // The parser writes the live field first, because the loaded copy is then taken from that field
  // and not from the text.
  call(routine, {text, element + field});
  vela::GuestCopy(base, element + loaded, element + field, bytes);
}

// Applies one tag that UIElement_ReadXml did not recognise as a child element. Tags are applied in
// document order, so a repeated position, size or colour replaces both the live value and the
// loaded copy of the earlier one.
void ApplyProperty(Caller& call, uint8_t* base, uint32_t element, uint32_t tag, uint32_t hash) {
  // A tag without a child, or whose first child has an empty value, yields the empty text here, so
  // the parsers below still get a valid text address.
  const uint32_t text = TagText(base, tag);
  switch (hash) {
    case kTagEnable: SetFlagFrom(call, base, element, text, ut::kFlagEnabled); break;
    case kTagVisible: SetFlagFrom(call, base, element, text, ut::kFlagVisible); break;
    case kTagFlag80: SetFlagFrom(call, base, element, text, ut::kFlagBool80); break;
    case kTagFlag100: SetFlagFrom(call, base, element, text, ut::kFlagBool100); break;
    case kTagFlag200: SetFlagFrom(call, base, element, text, ut::kFlagBool200); break;
    case kTagPosition:
      ReadVector(call, base, element, text, ut::kElementPosition, ut::kElementLoadedPosition, addr::Xml_ParseVector3, 12);
      break;
    case kTagSize:
      ReadVector(call, base, element, text, ut::kElementSize, ut::kElementLoadedSize, addr::Xml_ParseVector3, 12);
      break;
    case kTagRotation:
      ReadVector(call, base, element, text, ut::kElementRotation, ut::kElementLoadedRotation, addr::Xml_ParseVector3, 12);
      break;
    case kTagPivot:
      ReadVector(call, base, element, text, ut::kElementPivot, ut::kElementLoadedPivot, addr::Xml_ParseVector3, 12);
      break;
    case kTagColour:
      // The colour has four floats, so 16 bytes are copied where the other vectors copy 12; a
      // shorter count would leave the last component out of the loaded copy.
      ReadVector(call, base, element, text, ut::kElementColour, ut::kElementLoadedColour, addr::Text_ParseVec4, 16);
      break;
    case kTagNamedByte: {
      const uint32_t key = call(addr::HashName, {text});
      const uint32_t value =
          call(addr::RenderPassTable_FindIndexChecked, {vela::Load32(base, GA(kDrawContextWord)), key});
      // Only the low byte of the index is stored, so a result of 0xFFFFFFFF would be kept as 0xFF.
      vela::Store8(base, element + ut::kElementNamedByte, uint8_t(value));
      break;
    }
    case kTagSoundEvent: call(addr::UIElement_ReadSoundEvent, {element, tag}); break;
    case kTagScriptEvent: call(addr::UIElement_ReadScriptEvent, {element, tag}); break;
    case kTagAnimEvent: call(addr::UIElement_AddAnimEvent, {element, tag}); break;
    case kTagHandlerA:
    case kTagHandlerB:
    case kTagHandlerC:
    case kTagHandlerD:
      // The four handler tags share one routine and the hash tells it which one was read. A tag
      // without a child adds no handler.
      if (HasText(base, tag)) call(addr::UIElement_AddHandlerRef, {element, text, hash});
      break;
    // The number is sign-extended to fill the 64-bit argument register: "-5" is passed as
    // 0xFFFFFFFFFFFFFFFB, not as 0x00000000FFFFFFFB.
    case kTagIntA: call(addr::UIElement_SetIntA, {element, uint64_t(int64_t(Number(base, text)))}); break;
    case kTagIntB: call(addr::UIElement_SetIntB, {element, uint64_t(int64_t(Number(base, text)))}); break;
    case kTagName:
      if (HasText(base, tag)) call(addr::UIObject_SetName, {element, text});
      break;
    case kTagLink:
      // The no-link text leaves the link field as it stands; any other text replaces it with the
      // text's hash.
      if (!TextEquals(base, text, GA(kNoLinkText))) {
        vela::Store32(base, element + ut::kElementLink, call(addr::HashName, {text}));
      }
      break;
    case kTagNameSet:
      if (HasText(base, tag)) call(addr::UIElementMap_InsertHash, {element, call(addr::HashName, {text})});
      break;
    case kTagBlendMode:
      vela::Store8(base, element + ut::kElementBlendMode, uint8_t(call(addr::UIElement_ParseBlendMode, {text})));
      break;
    // These two hashes are known but change nothing, exactly as an unknown tag does, and no
    // message is printed for either.
    case kTagIgnored:
    case kTagFlags:
    default: break;
  }
}

}  // namespace
}  // namespace element_xml

PPC_FUNC(UIElement_ReadXml) {
  namespace ex = element_xml;
  Caller call(ctx, base, addr::UIElement_ReadXml);
  const uint32_t element = ctx.r3.u32, xml = ctx.r4.u32;
  // Both arguments are needed; without one of them a message is printed, the result is 0 and
  // nothing has been written.
  if (element == 0 || xml == 0) {
    call(addr::DebugLogPrintA, {GA(ex::kMsgNoElement)});
    ctx.r3.u64 = 0;
    return;
  }
  const bool screen = int32_t(vela::Load32(base, element + ui_tree::kElementKind)) == ui_tree::kKindScreen;
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {xml}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    // One hash serves both lookups. The element kinds are asked first, so a name that is a kind
    // never reaches ApplyProperty.
    const uint32_t hash = call(addr::HashName, {ex::TagName(base, tag)});
    const int32_t kind = int32_t(call(addr::UIElement_KindFromNameHash, {hash}));
    if (kind != ui_tree::kKindNone) {
      // A screen passes over its child element tags here: they are neither created nor tried as
      // properties, while its property tags are still applied.
      if (screen) continue;
      const uint32_t child = call(addr::UIElement_CreateFromXml, {uint64_t(int64_t(kind)), 0, tag, 0, 0});
      // A child that could not be created is left out, and the loop goes on with the next tag.
      if (child != 0) call(addr::UIElement_AddChild, {element, child});
      continue;
    }
    ex::ApplyProperty(call, base, element, tag, hash);
  }
  // The copy is taken before the stale and changed bits are set below, so this call's marks do not
  // become part of the loaded flags.
  vela::Store32(base, element + ui_tree::kElementLoadedFlags, ex::Flags(base, element));
  call(addr::UIElement_ComputeWorldMatrix, {element});
  // The flags are read afresh after the matrix call, so any change it made to them is kept, and
  // the two marks are added last.
  ex::SetFlags(base, element, ex::Flags(base, element) | ui_tree::kFlagMatrixStale | ui_tree::kFlagChanged);
  ctx.r3.u64 = element;
}

PPC_FUNC(UIElement_ReadSoundEvent) {
  namespace ex = element_xml;
  Caller call(ctx, base, addr::UIElement_ReadSoundEvent);
  const uint32_t element = ctx.r3.u32, binding = ctx.r4.u32;
  // The node is allocated before the binding is read, so a failed allocation leaves the element's
  // list untouched.
  const uint32_t node = call(addr::Mem_AllocTagged, {ex::kSoundNodeSize, 0, 0, 0});
  if (node == 0) {
    call(addr::DebugLogPrintA, {GA(ex::kMsgNoSoundNode)});
    return;
  }
  // The allocation's bytes are not the game's to keep: a binding without one of its children reads 0 there.
  vela::GuestFill(base, node, 0, ex::kSoundNodeSize);
  bool sound_seen = false, event_seen = false;
  // The walk ends once both children have been seen. With sound, sound, event the second sound
  // wins; with sound, event, sound the third tag is never read.
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {binding}); tag != 0 && !(sound_seen && event_seen);
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    const uint32_t hash = call(addr::HashName, {ex::TagName(base, tag)});
    if (hash == ex::kTagSound) {
      sound_seen = true;
      vela::Store32(base, node + ex::kSoundName, call(addr::HashName, {ex::TagText(base, tag)}));
    } else if (hash == ex::kTagEvent) {
      event_seen = true;
      // An event tag without a child counts as seen but leaves the event at 0, whereas a sound tag
      // without one stores the hash of the empty text.
      if (ex::HasText(base, tag)) vela::Store32(base, node + ex::kSoundEvent, call(addr::HashName, {ex::TagText(base, tag)}));
    }
  }
  const uint32_t event = vela::Load32(base, node + ex::kSoundEvent);
  const uint32_t head = element + ui_tree::kElementSoundEvents;
  // The link is the address of the word that points to the old node: the element's head word at
  // first, then the previous node's next word. Unlinking is therefore the same single store for
  // the first node and for a later one.
  for (uint32_t link = head, old = vela::Load32(base, link); old != 0;
       link = old + ex::kSoundNext, old = vela::Load32(base, link)) {
    // Bindings without an event all carry 0, so a second one of these replaces the first.
    if (vela::Load32(base, old + ex::kSoundEvent) != event) continue;
    call(addr::DebugLogPrintA, {GA(ex::kMsgSoundTwice), vela::Load32(base, element + ui_tree::kElementNameHash), event});
    vela::Store32(base, link, vela::Load32(base, old + ex::kSoundNext));
    call(addr::Mem_FreeTagged, {old});
    // The loop must end here, since its step would read the next word of the node just freed.
    break;
  }
  // The new node goes to the front. If the list holds events 1 and 2 and event 2 is bound again,
  // the old 2 is removed and the list becomes new 2, then 1.
  vela::Store32(base, node + ex::kSoundNext, vela::Load32(base, head));
  vela::Store32(base, head, node);
}

}  // namespace guest
