// An animation element of a screen set (name, flags, duration, rate, link, key frames and mask overrides),
// and the default component masks of the track kinds read once from their own file.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/animation/routines.h"
#include "guest/ui/element_xml/xml_text.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_anim_xml {
namespace {

namespace xt = ::guest::element_xml::xml_text;

// Builds an animation record from its XML element and sets the component masks of its tracks.
// Child tags are matched by hash, and their text goes into the record directly or through its
// setters. The masks child is applied after all the other children, because the mask reader skips
// a kind for which the record has no track. A separate routine reads a masks file, turns each text
// of four numbers into a bit mask and stores it as the default of its track kind.
constexpr uint32_t kAnimNameHash = 4, kAnimFlags = 40;
constexpr uint32_t kTrackMask = 28;
// The children of an animation element by hash.
constexpr uint32_t kTagName = 0x68B693B2u, kTagTotalTime = 0xCFD2DF5Du;
constexpr uint32_t kTagRate = 0xD3632BAEu, kTagLink = 0x13E3E213u, kTagKeyFrames = 0x3462FEC8u;
constexpr uint32_t kTagMaskValue = 0xA2AF217Cu;
// Pairs a child tag's hash with the flag bit that the tag's boolean text controls.
struct FlagTag {
  uint32_t hash, mask;
};
// No tag maps to 0x2, which ui_anim.h uses for the stopped state.
constexpr FlagTag kFlagTags[] = {{0x408FFC3Eu, 0x1}, {0xCFA3E991u, 0x4}, {0xEB2AC945u, 0x8}, {0x7FC8C4BDu, 0x10}};
// The fixed names: the masks child, the defaults child of the masks file, the reserved link name.
constexpr uint32_t kMasksChild = 0x82025ED8u, kDefaultsChild = 0x82025EE8u, kReservedLink = 0x820232C0u;
constexpr uint32_t kDefaultFloat = 0x82000AA0u;
// The XML allocation table (its entry +8 gives document memory of a kind) and the document kind.
constexpr uint32_t kXmlAllocTableWord = 0x83A4E920u, kXmlAllocEntry = 8, kDocumentKind = 11;
constexpr uint32_t kSlotDestroy = 0, kDestroyAndFree = 1;

// Debug messages.
constexpr uint32_t kMsgNoNode = 0x8202624Cu, kMsgPrototype = 0x82026200u, kMsgNoAnim = 0x82026224u;
constexpr uint32_t kMsgMaskArguments = 0x82025C40u, kMsgMaskNoChildren = 0x82025CA0u, kMsgMaskKind = 0x82025C70u;
constexpr int32_t kNoKind = -1, kNoChildren = -1, kFailed = -2;

// Folds only ASCII a to z. Both texts must end in a zero byte; a shorter text fails because its
// zero meets a letter of the other.
bool EqualIgnoringCase(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    uint8_t x = vela::Load8(base, a + i), y = vela::Load8(base, b + i);
    if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
    if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// The children of `node` with the mask tag and a text node.
template <typename Each>
void ForEachMaskValue(Caller& call, uint8_t* base, uint32_t node, Each each) {
  for (uint32_t g = call(addr::XmlNode_FirstChildElement, {node}); g != 0;
       g = call(addr::XmlNode_NextSiblingElement, {g})) {
    // The text test comes first, so `each` is not called for an empty mask element.
    if (call(addr::HashName, {xt::TagName(base, g)}) == kTagMaskValue && xt::HasText(base, g)) {
      each(xt::TagText(base, g));
    }
  }
}

// Once a document has been constructed, every way out must pass through here once, and the
// document must not be used afterwards.
void DestroyDocument(Caller& call, uint32_t document) { call.Virtual(document, kSlotDestroy, {kDestroyAndFree}); }

}  // namespace
}  // namespace ui_anim_xml

// r3 = record, r4 = masks node. Returns -2 for a missing argument, -1 for a node without children,
// otherwise 0, even if some kinds were skipped.
PPC_FUNC(UIAnim_ReadMasksXml) {
  namespace ax = ui_anim_xml;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIAnim_ReadMasksXml);
  const uint32_t anim = ctx.r3.u32, node = ctx.r4.u32;
  if (anim == 0 || node == 0) {
    call(addr::DebugLogPrintA, {GA(ax::kMsgMaskArguments)});
    ctx.r3.s64 = ax::kFailed;
    return;
  }
  if (vela::Load32(base, node + xt::kNodeFirstChild) == 0) {
    call(addr::DebugLogPrintA, {GA(ax::kMsgMaskNoChildren)});
    ctx.r3.s64 = ax::kNoChildren;
    return;
  }
  for (uint32_t c = call(addr::XmlNode_FirstChildElement, {node}); c != 0;
       c = call(addr::XmlNode_NextSiblingElement, {c})) {
    const int32_t kind = int32_t(call(addr::UIAnimTrack_IndexFromTagName, {xt::TagName(base, c)}));
    // An unknown tag and a kind without a track both end as 0, so they share the message and the
    // skip below.
    const uint32_t track = kind == ax::kNoKind ? 0 : call(addr::UIAnim_TrackAt, {anim, uint64_t(int64_t(kind))});
    if (track == 0) {
      call(addr::DebugLogPrintA, {GA(ax::kMsgMaskKind), xt::TagName(base, c)});
      continue;
    }
    ax::ForEachMaskValue(call, base, c, [&](uint32_t text) {
      // Here the text is the mask itself as a number: 5 selects components 0 and 2. With several
      // values for one track, the last one stays.
      vela::Store8(base, track + ax::kTrackMask, uint8_t(xt::Number(base, text)));
    });
  }
  ctx.r3.u64 = 0;
}

// r3 = the masks file's name. Returns -2 without a name, without document memory or when the load
// fails, otherwise 0, even if the file has no masks section.
PPC_FUNC(UIAnimTrack_LoadDefaultMasks) {
  namespace ax = ui_anim_xml;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIAnimTrack_LoadDefaultMasks);
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t name = ctx.r3.u32;
  // Rounding Local(15) down to a 16-byte boundary keeps the four floats inside the 32 local bytes:
  // if Local(0) lies 4 past a boundary, the slot covers bytes 12 to 27.
  const uint32_t slot = VectorAddress(frame.Local(15));
  if (name == 0) {
    ctx.r3.s64 = ax::kFailed;
    return;
  }
  const uint32_t table = vela::Load32(base, GA(ax::kXmlAllocTableWord));
  const uint32_t document = call.At(vela::Load32(base, table + ax::kXmlAllocEntry), {ax::kDocumentKind});
  // Nothing has been constructed yet, so this exit must not destroy anything.
  if (document == 0) {
    ctx.r3.s64 = ax::kFailed;
    return;
  }
  call(addr::XmlDocument_ConstructNamed, {document, name});
  if (call(addr::XmlDocument_LoadNamedFile, {document}) == 0) {
    ax::DestroyDocument(call, document);
    ctx.r3.s64 = ax::kFailed;
    return;
  }
  const uint32_t root = call(addr::XmlNode_FirstChildElement, {document});
  // A missing level gives 0 and skips the next lookup, so control still reaches the destroy at the
  // end.
  const uint32_t defaults = root == 0 ? 0 : call(addr::XmlNode_FirstChildElementNamed, {root, GA(ax::kDefaultsChild)});
  const uint32_t masks = defaults == 0 ? 0 : call(addr::XmlNode_FirstChildElementNamed, {defaults, GA(ax::kMasksChild)});
  if (masks != 0) {
    const double zero = vela::LoadFloat(base, GA(ax::kDefaultFloat));
    for (uint32_t c = call(addr::XmlNode_FirstChildElement, {masks}); c != 0;
         c = call(addr::XmlNode_NextSiblingElement, {c})) {
      const int32_t kind = int32_t(call(addr::UIAnimTrack_IndexFromTagName, {xt::TagName(base, c)}));
      if (kind == ax::kNoKind) {
        call(addr::DebugLogPrintA, {GA(ax::kMsgMaskKind), xt::TagName(base, c)});
        continue;
      }
      ax::ForEachMaskValue(call, base, c, [&](uint32_t text) {
        // Refilled for each text, so that components the parser leaves unwritten compare equal
        // below and don't keep the previous text's numbers.
        for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, slot + 4 * i, float(zero));
        call(addr::Text_ParseVec4, {text, slot});
        uint32_t mask = 0;
        for (uint32_t i = 0; i < 4; ++i) {
          // Bit i is set when component i differs from the fill value: if only components 0 and 2
          // differ, the mask is 1 + 4 = 5. The negated test also sets the bit for a NaN.
          if (!(double(vela::LoadFloat(base, slot + 4 * i)) == zero)) mask |= 1u << i;
        }
        call(addr::UIAnimTrack_SetDefaultMask, {uint64_t(int64_t(kind)), mask});
      });
    }
  }
  ax::DestroyDocument(call, document);
  ctx.r3.u64 = 0;
}

// r3 must be 0 and r4 = the animation element. Returns the new record, or 0 when the node is
// missing, a prototype is given or no record could be made.
PPC_FUNC(UIAnim_ReadXml) {
  namespace ax = ui_anim_xml;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIAnim_ReadXml);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32;
  if (node == 0 || prototype != 0) {
    call(addr::DebugLogPrintA, {GA(node == 0 ? ax::kMsgNoNode : ax::kMsgPrototype)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t anim = call(addr::UIAnim_New);
  if (anim == 0) {
    call(addr::DebugLogPrintA, {GA(ax::kMsgNoAnim)});
    ctx.r3.u64 = 0;
    return;
  }
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    const uint32_t text = xt::TagText(base, child);
    bool flag = false;
    for (const ax::FlagTag& f : ax::kFlagTags) {
      if (f.hash == hash) {
        call(addr::Text_ParseBoolIntoFlags, {text, anim + ax::kAnimFlags, f.mask});
        flag = true;
      }
    }
    // A flag tag is finished at this point and must not reach the switch.
    if (flag) continue;
    switch (hash) {
      case ax::kTagName: vela::Store32(base, anim + ax::kAnimNameHash, call(addr::HashName, {text})); break;
      case ax::kTagTotalTime:
      case ax::kTagRate: {
        call(addr::Text_ParseFloat, {text});
        // The parsed number comes back in f1, so it is taken before the setter call and rounded to
        // single precision.
        const double value = double(float(call.F1()));
        call(hash == ax::kTagRate ? addr::UIAnim_SetRate : addr::UIAnim_SetDuration, {anim}, {value});
        break;
      }
      case ax::kTagLink:
        // The reserved name, in upper or lower case, sets no link, so the record keeps the link
        // value it was created with.
        if (!ax::EqualIgnoringCase(base, text, GA(ax::kReservedLink))) {
          call(addr::UIAnim_SetLinkHash, {anim, call(addr::HashName, {text})});
        }
        break;
      case ax::kTagKeyFrames: call(addr::UIAnim_ReadKeyFramesXml, {anim, child}); break;
      default: break;
    }
  }
  // Only the first masks child is read, wherever it stands among the children. Its result is
  // ignored, so bad masks don't cost the caller the record.
  if (const uint32_t masks = call(addr::XmlNode_FirstChildElementNamed, {node, GA(ax::kMasksChild)}); masks != 0) {
    call(addr::UIAnim_ReadMasksXml, {anim, masks});
  }
  ctx.r3.u64 = anim;
}

}  // namespace guest
