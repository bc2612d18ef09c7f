// An animation's key-frame list from a screen set: every value child of a key frame becomes one key-frame
// record with the frame's time and interpolation, filed on one of the five vector tracks or one of the
// three event lists.
#include <iterator>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/animation/routines.h"
#include "guest/ui/bindings/script_text.h"
#include "guest/ui/element_xml/xml_text.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_key_frames {
namespace {

namespace xt = ::guest::element_xml::xml_text;

constexpr uint32_t kAnimNameHash = 4;
constexpr uint32_t kTagKeyFrame = 0x034D441Cu;
// The time and interpolation children of a key frame, by name.
constexpr uint32_t kTimeChild = 0x82025F4Cu, kInterpolationChild = 0x82025F7Cu;
// Three-lane values are merged with this constant under this mask.
constexpr uint32_t kLaneConstant = 0x8200DAF0u, kLaneMask = 0x8200DBB0u;
constexpr uint32_t kUIRootWord = 0x847FAF4Cu, kUIRootRegistry = 16;

// Debug messages.
constexpr uint32_t kMsgNoArguments = 0x82025EF0u, kMsgNoChildren = 0x82025FFCu, kMsgNotKeyFrame = 0x82025F20u;
constexpr uint32_t kMsgNoTime = 0x82025F54u, kMsgNoResource = 0x82025F90u;
// Both codes are negative, while a completed read returns 0 even when single frames were logged
// and skipped.
constexpr int32_t kNoChildren = -1, kNoArguments = -2;

// How a value's text becomes a payload. The two vector kinds end on vector tracks, the other three
// on event lists.
enum class Value { kVector3, kVector4, kScript, kEventHash, kResource };
// The slot is read according to the value: slot 2 beside kVector4 is vector track 2, slot 2 beside
// kResource is event list 2.
struct ValueTag {
  uint32_t hash;
  Value value;
  uint32_t slot;  // track kind or event list
};
// Searched from the front by tag hash. A child whose hash is not listed gives no record and no
// message.
constexpr ValueTag kValueTags[] = {
    {0x167EA426u, Value::kVector3, 0},   {0xC155C9DEu, Value::kVector3, 1}, {0x91028A59u, Value::kVector4, 2},
    {0xEF4F04BDu, Value::kVector3, 3},   {0x6BFBBB44u, Value::kVector3, 4}, {0x18C983BCu, Value::kScript, 0},
    {0x4645BCC0u, Value::kEventHash, 1}, {0xFD55A677u, Value::kResource, 2},
};

// One value child: its record, or 0 when none could be made.
uint32_t ReadValue(Caller& call, uint8_t* base, uint32_t anim, const ValueTag& tag, uint32_t text, uint32_t slot,
                   uint32_t buffer, uint32_t result) {
  switch (tag.value) {
    case Value::kVector3:
    case Value::kVector4: {
      const uint32_t record = call(addr::KeyFrame_New);
      // The text is parsed even when no record was made; the slot is scratch space that the next
      // vector value overwrites.
      call(tag.value == Value::kVector4 ? addr::Text_ParseVec4 : addr::Xml_ParseVector3, {text, slot});
      // The merge is done in place and before the record receives the value, so a three-component
      // key has a defined fourth lane. A four-component value keeps all its own lanes.
      if (tag.value == Value::kVector3) VectorSelectBits(base, slot, GA(kLaneConstant), slot, GA(kLaneMask));
      if (record != 0) call(addr::KeyFrame_SetVector, {record, slot});
      return record;
    }
    case Value::kScript: {
      // The handle is resolved first, with the buffer and result word of the caller's frame as
      // scratch, and the animation's name hash as context.
      const uint32_t handle = ::guest::script_text::Resolve(call, base, buffer, result,
                                                            vela::Load32(base, anim + kAnimNameHash), text);
      const uint32_t record = call(addr::KeyFrame_New);
      if (record != 0) call(addr::KeyFrame_SetScriptHandle, {record, handle});
      return record;
    }
    case Value::kEventHash: {
      const uint32_t record = call(addr::KeyFrame_New);
      if (record != 0) call(addr::KeyFrame_SetEventHash, {record, call(addr::HashName, {text})});
      return record;
    }
    case Value::kResource: {
      const uint32_t record = call(addr::KeyFrame_New);
      // Two loads: the image word leads to the root, and the root's word at +16 is the registry.
      // The root must therefore be in place before resource keys are read.
      const uint32_t registry = vela::Load32(base, vela::Load32(base, GA(kUIRootWord)) + kUIRootRegistry);
      const uint32_t payload_slot = call(addr::UIResource_FindOrCreate3, {registry, text, 0});
      // The look-up returns the address of a slot that holds the payload, not the payload itself,
      // so a null slot has to be caught before the load.
      const uint32_t payload = payload_slot == 0 ? 0 : vela::Load32(base, payload_slot);
      // A missing resource is only logged. The record is still made with payload 0, so the key
      // keeps its place in time.
      if (payload == 0) call(addr::DebugLogPrintA, {GA(kMsgNoResource), text});
      if (record != 0) call(addr::KeyFrame_SetResource, {record, payload});
      return record;
    }
  }
  return 0;
}

}  // namespace
}  // namespace ui_key_frames

PPC_FUNC(UIAnim_ReadKeyFramesXml) {
  namespace kf = ui_key_frames;
  namespace xt = ::guest::element_xml::xml_text;
  namespace st = ::guest::script_text;
  Caller call(ctx, base, addr::UIAnim_ReadKeyFramesXml);
  // The 48 bytes after the name buffer hold the vector slot and the result word. With a buffer of
  // N bytes, N + 15 aligned down to 16 starts the slot at N or later, and it ends by N + 31, below
  // the result word at N + 40.
  StackFrame<0x60> frame(ctx, base, st::kNameBufferBytes + 48);
  const uint32_t anim = ctx.r3.u32, node = ctx.r4.u32;
  const uint32_t buffer = frame.Local(0), slot = VectorAddress(frame.Local(st::kNameBufferBytes + 15));
  const uint32_t result = frame.Local(st::kNameBufferBytes + 40);
  if (anim == 0 || node == 0) {
    call(addr::DebugLogPrintA, {GA(kf::kMsgNoArguments)});
    ctx.r3.s64 = kf::kNoArguments;
    return;
  }
  // This tests for a first child of whatever sort; a node whose children include no elements
  // passes, runs no loop turn and returns 0.
  if (vela::Load32(base, node + xt::kNodeFirstChild) == 0) {
    call(addr::DebugLogPrintA, {GA(kf::kMsgNoChildren)});
    ctx.r3.s64 = kf::kNoChildren;
    return;
  }
  for (uint32_t key = call(addr::XmlNode_FirstChildElement, {node}); key != 0;
       key = call(addr::XmlNode_NextSiblingElement, {key})) {
    if (call(addr::HashName, {xt::TagName(base, key)}) != kf::kTagKeyFrame) {
      call(addr::DebugLogPrintA, {GA(kf::kMsgNotKeyFrame)});
      continue;
    }
    const uint32_t time_child = call(addr::XmlNode_FirstChildElementNamed, {key, GA(kf::kTimeChild)});
    // Without a time no record of this frame could be placed, so the whole frame is skipped and
    // the next one is read.
    if (time_child == 0) {
      call(addr::DebugLogPrintA, {GA(kf::kMsgNoTime)});
      continue;
    }
    call(addr::Text_ParseFloat, {xt::TagText(base, time_child)});
    // The parsed number comes back in the float register, so it is taken before the next call can
    // replace it.
    const float time = float(call.F1());
    // Interpolation 0 stands when the frame names none.
    int32_t interpolation = 0;
    if (const uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {key, GA(kf::kInterpolationChild)});
        child != 0) {
      interpolation = int32_t(call(addr::KeyFrame_InterpolationFromName, {xt::TagText(base, child)}));
    }
    // A second walk over the same children, since one frame may hold values for several tracks and
    // lists that share its time and interpolation.
    for (uint32_t value = call(addr::XmlNode_FirstChildElement, {key}); value != 0;
         value = call(addr::XmlNode_NextSiblingElement, {value})) {
      const uint32_t hash = call(addr::HashName, {xt::TagName(base, value)});
      for (const kf::ValueTag& tag : kf::kValueTags) {
        if (tag.hash != hash) continue;
        const uint32_t record = kf::ReadValue(call, base, anim, tag, xt::TagText(base, value), slot, buffer, result);
        // Leaves only the tag search; the frame's remaining values are still read.
        if (record == 0) break;
        call(addr::KeyFrame_SetTime, {record}, {double(time)});
        call(addr::KeyFrame_SetInterpolation, {record, uint64_t(int64_t(interpolation))});
        const bool vector = tag.value == kf::Value::kVector3 || tag.value == kf::Value::kVector4;
        // The record is filed last, with its value, time and interpolation already set.
        call(vector ? addr::UIAnim_AddTrackKey : addr::UIAnim_AddEventKey, {anim, tag.slot, record});
        break;
      }
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
