// Element messages: each element answers a message through its handler references, named animations and
// sound events (the first node of each list with the message's key). The frame update sends `update` down
// the tree, steps the current animation and rebuilds an out-of-date local matrix.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/anim/ui_anim.h"
#include "guest/ui/tree/element_tree.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_messages {
namespace {

namespace ut = ::guest::ui_tree;

// The messages: `update`, sent every frame, and the one sent when an element's animation has ended.
constexpr uint32_t kMsgUpdate = 0x68DDF2FEu, kMsgAnimEnded = 0x1BE90661u;

// The event record handed to handlers without an argument of their own.
constexpr uint32_t kEventElement = 0x0, kEventType = 0x4, kEventSceneObject = 0x8, kEventZero = 0xC;
constexpr uint32_t kEventRecordSize = 16, kElementMessageEvent = 45;

// The reaction-list nodes: next, key, then the reaction.
constexpr uint32_t kNodeNext = 0x0, kNodeKey = 0x4, kNodeReaction = 0x8, kNodeArgument = 0xC;

// A model graphic: a graphic of sub-kind 1, its scene object in +0x180.
constexpr uint32_t kModelSubKind = 1, kModelSceneObject = 0x180;

// The word with the script context for events sent to scene objects.
constexpr uint32_t kScriptContextWord = 0x8480BD80u;
// The float constant the animation start and end step by (and compare the rate with).
constexpr uint32_t kZeroFloat = 0x82000AA0u;
// The element's refresh slot, called after its animation was moved to its end.
constexpr uint32_t kRefreshSlot = 3;

// A handler reference: its kind in bits 26..29; kind 1 is a reference by name.
constexpr uint32_t kHandlerKindShift = 26, kHandlerKindMask = 0x3C000000u, kHandlerByName = 1;

// Debug messages: no animation instance, an unresolved handler name.
constexpr uint32_t kMsgNoInstance = 0x82026800u, kMsgHandlerNotFound = 0x8202694Cu;

uint32_t Flags(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + ut::kElementFlags); }
void SetFlags(uint8_t* base, uint32_t element, uint32_t flags) { vela::Store32(base, element + ut::kElementFlags, flags); }

uint32_t FirstWithKey(const uint8_t* base, uint32_t head, uint32_t key) {
  for (uint32_t node = head; node != 0; node = vela::Load32(base, node + kNodeNext)) {
    if (vela::Load32(base, node + kNodeKey) == key) return node;
  }
  return 0;
}

// The scene object of a model graphic, or 0 for every other element.
uint32_t SceneObject(const uint8_t* base, uint32_t element) {
  if (int32_t(vela::Load32(base, element + ut::kElementKind)) != ut::kKindGraphic) return 0;
  if (vela::Load32(base, element + ut::kElementSubKind) != kModelSubKind) return 0;
  return vela::Load32(base, element + kModelSceneObject);
}

}  // namespace
}  // namespace ui_messages

PPC_FUNC(UIElement_HandleMessage) {
  namespace um = ui_messages;
  Caller call(ctx, base, addr::UIElement_HandleMessage);
  const uint32_t element = ctx.r3.u32;
  const uint32_t message = vela::Load32(base, ctx.r4.u32);
  const StackFrame<0x60> frame(ctx, base, um::kEventRecordSize);
  const uint32_t event = frame.Local(0);
  vela::Store32(base, event + um::kEventElement, element);
  vela::Store32(base, event + um::kEventType, um::kElementMessageEvent);
  vela::Store32(base, event + um::kEventSceneObject, 0);
  vela::Store32(base, event + um::kEventZero, 0);
  const uint32_t object = um::SceneObject(base, element);
  if (object != 0) {
    if (message != um::kMsgUpdate) {
      call(addr::UIScript_DispatchEvent,
           {vela::Load32(base, GA(um::kScriptContextWord)), object, 0, message, 0, 0, 1, 0});
    }
    vela::Store32(base, event + um::kEventSceneObject, object);
  }
  const uint32_t handler = um::FirstWithKey(base, vela::Load32(base, element + ui_tree::kElementHandlerRefs), message);
  if (handler != 0) {
    const uint32_t argument = vela::Load32(base, handler + um::kNodeArgument);
    call(addr::HandlerRef_Invoke, {handler + um::kNodeReaction, argument != 0 ? argument : event});
  }
  const uint32_t anim = um::FirstWithKey(base, vela::Load32(base, element + ui_tree::kElementNamedAnims), message);
  if (anim != 0) call(addr::UIElement_PlayAnimNamed, {element, vela::Load32(base, anim + um::kNodeReaction)});
  const uint32_t sound = um::FirstWithKey(base, vela::Load32(base, element + ui_tree::kElementSoundEvents), message);
  if (sound != 0) call(addr::UISound_PlayByHash, {vela::Load32(base, sound + um::kNodeReaction), 0});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_SendMessage) {
  Caller call(ctx, base, addr::UIElement_SendMessage);
  const uint32_t element = ctx.r3.u32, message = ctx.r4.u32, subtree = ctx.r5.u32;
  const StackFrame<0x50> frame(ctx, base, 4);
  const uint32_t word = frame.Local(0);
  vela::Store32(base, word, message);
  call(addr::UIElement_HandleMessage, {element, word});
  if (subtree != 0) {
    call(addr::UIElement_ForEachDescendant, {element, GACode(addr::UIElement_HandleMessage), word});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_Update) {
  namespace um = ui_messages;
  Caller call(ctx, base, addr::UIElement_Update);
  const uint32_t element = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  call(addr::UIElement_SendMessage, {element, um::kMsgUpdate, 1});
  const uint32_t instance = vela::Load32(base, element + ui_tree::kElementCurrentAnim);
  if (instance != 0) {
    if (call(addr::UIAnim_Step, {instance}, {dt}) != 0) {
      call(addr::UIObject_UnlinkAll, {instance});
      vela::Store32(base, element + ui_tree::kElementCurrentAnim, 0);
      call(addr::UIElement_SendMessage, {element, um::kMsgAnimEnded, 1});
    }
    um::SetFlags(base, element, um::Flags(base, element) | ui_tree::kFlagMatrixStale | ui_tree::kFlagChanged);
  }
  if ((um::Flags(base, element) & ui_tree::kFlagMatrixStale) != 0) {
    call(addr::UIElement_ComputeWorldMatrix, {element});
    const uint32_t flags = um::Flags(base, element) & ~(ui_tree::kFlagMatrixStale | ui_tree::kFlagMoved);
    um::SetFlags(base, element, flags | ui_tree::kFlagMoved);
  }
  const uint32_t bits = um::Flags(base, element) & (ui_tree::kFlagMoved | ui_tree::kFlagChanged);
  if (bits != 0) {
    call(addr::UIElement_PropagateFlags, {element, bits});
    if (int32_t(vela::Load32(base, element + ui_tree::kElementKind)) == ui_tree::kKindGroup) {
      um::SetFlags(base, element, um::Flags(base, element) & ~bits);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_PlayAnim) {
  namespace um = ui_messages;
  Caller call(ctx, base, addr::UIElement_PlayAnim);
  const uint32_t element = ctx.r3.u32, anim = ctx.r4.u32;
  const uint32_t instance = call(addr::AnimInstance_Create, {anim});
  if (instance == 0) {
    call(addr::DebugLogPrintA, {GA(um::kMsgNoInstance)});
    ctx.r3.s64 = -2;
    return;
  }
  call(addr::AnimInstance_Bind, {instance, element});
  const uint32_t current = vela::Load32(base, element + ui_tree::kElementCurrentAnim);
  if (current != 0) call(addr::UIObject_UnlinkAll, {current});
  vela::Store32(base, element + ui_tree::kElementCurrentAnim, instance);
  if (call(addr::UIAnim_Play, {instance}) == 0) {
    call(addr::UIAnim_Step, {instance}, {double(vela::LoadFloat(base, GA(um::kZeroFloat)))});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_FinishAnim) {
  namespace um = ui_messages;
  Caller call(ctx, base, addr::UIElement_FinishAnim);
  const uint32_t element = ctx.r3.u32, flag = ctx.r4.u32;
  const uint32_t instance = vela::Load32(base, element + ui_tree::kElementCurrentAnim);
  if (instance == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (flag != 0) {
    const float c = vela::LoadFloat(base, GA(um::kZeroFloat));
    const float rate = vela::LoadFloat(base, instance + ui_anim::kRate);
    const float target = rate < c ? c : vela::LoadFloat(base, instance + ui_anim::kTotalTime);
    call(addr::AnimInstance_Rewind, {instance}, {double(target)});
    call(addr::UIAnim_Step, {instance}, {double(c)});
  }
  call.Virtual(element, um::kRefreshSlot);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_ResolveHandlerRefs) {
  namespace um = ui_messages;
  Caller call(ctx, base, addr::UIElement_ResolveHandlerRefs);
  const uint32_t element = ctx.r3.u32, table = ctx.r4.u32;
  for (uint32_t node = vela::Load32(base, element + ui_tree::kElementHandlerRefs); node != 0;
       node = vela::Load32(base, node + um::kNodeNext)) {
    const uint32_t reference = vela::Load32(base, node + um::kNodeReaction);
    if (((reference & um::kHandlerKindMask) >> um::kHandlerKindShift) != um::kHandlerByName) continue;
    const uint32_t resolved = call(addr::NamedEntryTable_Request, {table, 0, reference});
    vela::Store32(base, node + um::kNodeReaction, resolved);
    if ((resolved & um::kHandlerKindMask) == 0) call(addr::DebugLogPrintA, {GA(um::kMsgHandlerNotFound)});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
