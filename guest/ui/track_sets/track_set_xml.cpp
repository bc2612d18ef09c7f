// Reading an animation track set from its element's XML, one track per child element, and the element
// factory's reader for the two element classes that carry a track set.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/track_sets/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace track_set_xml_detail {

// The element's track-set fields and a track's.
constexpr uint32_t kAllocateKeys = 0x16C, kTrackCount = 0x178, kTracks = 0x17C;
constexpr uint32_t kTrackBytes = 88, kTrackType = 0x0, kTrackFlags = 0x8, kTrackOwner = 0x54;
// The tracks' child elements: their name (at guest 0x82027814) and its hash.
constexpr uint32_t kTrackTag = 0x82027814u, kTrackTagHash = 0x88E5BFCAu;
// The keys of a track read at once are its own.
constexpr uint32_t kOwnKeys = 1;
// The factory's two tags, the debug message of any other, the prototype's clone slot (+44 of its table).
constexpr uint32_t kTagA = 0x8631B7ABu, kTagB = 0x9BEF98F1u;
constexpr uint32_t kMsgUnknownA = 0x82027830u, kMsgUnknownB = 0x82027850u;
constexpr uint32_t kCloneSlot = 44 / 4;

// The fields of a track by the hash of their child's name.
struct FloatField {
  uint32_t hash, offset;
};
constexpr FloatField kFloatFields[] = {
    {0x3C3B52FEu, 0x14}, {0x2EB0B691u, 0x18}, {0x4B3C6268u, 0x1C}, {0x59B78607u, 0x20}, {0x69A81BE6u, 0x24},
    {0x78D01FC6u, 0x28}, {0x1EAF2B70u, 0x2C}, {0x0FD72F50u, 0x30}, {0x035DC809u, 0x34}, {0x745AF89Fu, 0x38},
    {0x0C6AA081u, 0x44}, {0x310A8931u, 0x48}, {0xF4FA6430u, 0x4C}, {0xB35A1EE0u, 0x50}};
struct FlagField {
  uint32_t hash, mask;
};
constexpr FlagField kFlagFields[] = {{0x0B6DF6B5u, 0x04}, {0x7C6AC623u, 0x08}, {0x8512C794u, 0x10},
                                     {0xBCB60FD0u, 0x80}, {0xCBB13F46u, 0x100}, {0xC207736Du, 0x200},
                                     {0x5B0E22D7u, 0x400}};
constexpr uint32_t kFormatHash = 0x2E42B559u, kSizeHash = 0xC155C9DEu;

// One field child of a track; the type and the key count are kept aside.
void ReadField(Caller& call, uint8_t* base, uint32_t track, uint32_t child, uint32_t& type, uint32_t& count) {
  namespace xt = element_xml::xml_text;
  const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
  const uint32_t text = xt::TagText(base, child);
  for (const FloatField& f : kFloatFields) {
    if (f.hash != hash) continue;
    call(addr::Console_atof, {text});
    vela::StoreFloat(base, track + f.offset, float(call.F1()));
    return;
  }
  for (const FlagField& f : kFlagFields) {
    if (f.hash != hash) continue;
    call(addr::Text_ParseBoolIntoFlags, {text, track + kTrackFlags, f.mask});
    return;
  }
  if (hash == kFormatHash) {
    type = call(addr::AnimTrack_TypeFromHash, {call(addr::HashName, {text})});
  } else if (hash == kSizeHash) {
    count = call(addr::Console_atoi, {text});
  }
}

}  // namespace track_set_xml_detail

// (track, node, defer): the track's fields from its children; its keys too unless deferred.
PPC_FUNC(AnimTrack_ReadXml) {
  namespace d = track_set_xml_detail;
  Caller call(ctx, base, addr::AnimTrack_ReadXml);
  const uint32_t track = ctx.r3.u32, node = ctx.r4.u32, defer = ctx.r5.u32;
  call(addr::AnimTrack_Init, {track});
  uint32_t type = 0, count = 0;
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    d::ReadField(call, base, track, child, type, count);
  }
  if (defer == 0) {
    call(addr::AnimTrack_AllocKeys, {track, type, count, d::kOwnKeys});
  } else {
    vela::Store32(base, track + d::kTrackType, type);
  }
}

// (element, node): the common element fields, then one track per track child. The tracks read are never
// more than the count the children gave, and a failed allocation leaves the set without tracks.
PPC_FUNC(AnimTrackSet_ReadXml) {
  namespace d = track_set_xml_detail;
  Caller call(ctx, base, addr::AnimTrackSet_ReadXml);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t element = ctx.r3.u32, node = ctx.r4.u32;
  call(addr::UIElement_ReadCommonXml, {element, node});
  const uint32_t handle = frame.Local(0);
  vela::Store32(base, handle, node);
  const int32_t count = int32_t(call(addr::XmlNode_CountChildrenNamed, {handle, d::kTrackTagHash}));
  vela::Store32(base, element + d::kTrackCount, uint32_t(count));
  if (count <= 0) return;
  const uint32_t tracks = call(addr::Mem_AllocTagged, {uint64_t(uint32_t(count) * d::kTrackBytes), 0, 0, 0});
  vela::Store32(base, element + d::kTracks, tracks);
  if (tracks == 0) {
    vela::Store32(base, element + d::kTrackCount, 0);
    return;
  }
  const uint32_t defer = vela::Load32(base, element + d::kAllocateKeys) == 0 ? 1 : 0;
  int32_t i = 0;
  for (uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {node, GA(d::kTrackTag)}); child != 0 && i < count;
       child = call(addr::XmlNode_NextSiblingElementNamed, {child, GA(d::kTrackTag)}), ++i) {
    const uint32_t track = tracks + d::kTrackBytes * uint32_t(i);
    call(addr::AnimTrack_ReadXml, {track, child, defer});
    vela::Store32(base, track + d::kTrackOwner, element);
  }
}

// UITrackedObject_Create: (prototype or 0, node or 0) -> a clone of the prototype, or the element of the
// node's tag, or 0.
PPC_FUNC(UIKind9_CreateFromXml) {
  namespace d = track_set_xml_detail;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIKind9_CreateFromXml);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32;
  if (prototype != 0) {
    ctx.r3.u64 = prototype;
    call.TailAt(SlotTarget(base, prototype, d::kCloneSlot));
    return;
  }
  if (node == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t name = xt::TagName(base, node);
  const uint32_t hash = call(addr::HashName, {name});
  if (hash == d::kTagA) {
    call.Tail(addr::UITrackedObjectA_CreateFromXml, {node});
    return;
  }
  if (hash == d::kTagB) {
    call.Tail(addr::UITrackedObjectB_CreateFromXml, {node});
    return;
  }
  call(addr::DebugLogPrintA, {GA(d::kMsgUnknownA), name});
  call(addr::DebugLogPrintA, {GA(d::kMsgUnknownB), name});
  ctx.r3.u64 = 0;
}

}  // namespace guest
