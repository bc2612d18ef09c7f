// The UI object transition: a group behaviour on the object's chain holding a vector tween that moves the
// object's first vector to a target, a watcher that runs a script function and ends the group once the move
// is done, and an optional rotation tween over the same time. A new transition stops the object's last one.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/behaviours/behaviours.h"
#include "guest/ui/behaviours/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace transition_detail {

constexpr uint32_t kGroupType = 0x7EB9DC41u, kVectorType = 0x79E5C42Fu, kRotationType = 0x8EA26297u;
constexpr uint32_t kAnyLiveState = 0xF8;  // states 8, 16, 32, 64 and 128
constexpr uint32_t kTableBase = 0x8484B694u;
// Addresses of words that hold native indices, not the indices themselves.
// ResolveTransitionNatives fills them, so it has to run before a transition starts.
constexpr uint32_t kVectorApply = 0x8484B5D4u, kRotationApply = 0x8484B5D8u, kWatcherNative = 0x8484B5DCu;
constexpr uint32_t kWatcherValue = 0x8484B6CCu, kDefaultTarget = 0x8200DAF0u;
constexpr uint32_t kDefaultRef0 = 0x83A4F2C4u, kDefaultRef1 = 0x83A4F2C5u, kDefaultRefTail = 0x83A4F2C6u;
constexpr uint32_t kRotation = 16, kVectorBytes = 16, kPackedFunctionKind = 2;
// The tween set-ups keep this value as "no easing", and progress then stays linear.
constexpr uint32_t kNoEasing = 0xFFFFFFFFu;

// The builder's locals: the four prepared records, the vectors and point blocks, the handles and the
// watcher's value word.
constexpr uint32_t kGroup = 0, kTween = 112, kWatcher = 224, kTurn = 336, kCurrent = 448, kTarget = 464;
constexpr uint32_t kPoints = 480, kRotationNow = 496, kRotationTarget = 512, kTurnPoints = 528;
constexpr uint32_t kHandle = 544, kChildHandle = 548, kOldHandle = 552, kValue = 556, kLocals = 560;

// The native's locals.
constexpr uint32_t kNValue = 0, kNTarget = 16, kNPacked = 32, kNReference = 48, kNRotation = 64, kNLocals = 80;

}  // namespace transition_detail

// Builds the group first, then hangs the move, the watcher and the optional turn on it. The amount
// in f1 is a duration when r7 is 0 and a speed otherwise.
PPC_FUNC(UIObject_StartTransition) {
  namespace b = behaviour;
  namespace d = transition_detail;
  Caller call(ctx, base, addr::UIObject_StartTransition);
  StackFrame<0x60> frame(ctx, base, d::kLocals);
  const uint32_t object = ctx.r3.u32, target = ctx.r4.u32, rotation = ctx.r5.u32, rate_mode = ctx.r7.u32;
  const uint32_t reference = ctx.r8.u32, native = ctx.r9.u32;
  const double amount = ctx.f1.f64;
  const auto local = [&](uint32_t offset) { return frame.Local(offset); };
  const uint32_t chain = object + b::kObjectChain;

  call(addr::Behaviour_InitGroup, {local(d::kGroup)});
  call(addr::Behaviour_InitVectorTween, {local(d::kTween)});
  call(addr::Behaviour_InitWatcher, {local(d::kWatcher)});
  const uint32_t record = vela::Load32(base, object + b::kObjectRecord);
  vela::GuestCopy(base, local(d::kCurrent), record, d::kVectorBytes);
  // A null target falls back to the default vector in the image.
  vela::GuestCopy(base, local(d::kTarget), target != 0 ? target : GA(d::kDefaultTarget), d::kVectorBytes);
  // The set-up takes a block of four point addresses. The two null ones become zero vectors, and
  // the move runs from the first point to the second.
  vela::Store32(base, local(d::kPoints), local(d::kCurrent));
  vela::Store32(base, local(d::kPoints) + 4, local(d::kTarget));
  vela::Store32(base, local(d::kPoints) + 8, 0);
  vela::Store32(base, local(d::kPoints) + 12, 0);

  // The search goes by the group key, which the new group will carry too, so the old group has to
  // be removed before the new one is added.
  if (const uint32_t last = call(addr::HandleTable112_FindInChain, {chain, d::kGroupType, d::kAnyLiveState}); last != 0) {
    vela::Store16(base, local(d::kOldHandle), vela::Load16(base, last + script_tasks::kOwnHandle));
    call(addr::BehaviourChain_Remove, {chain, local(d::kOldHandle)});
  }

  vela::Store32(base, local(d::kGroup) + b::kKey, d::kGroupType);
  call(addr::BehaviourChain_AddTail, {local(d::kHandle), chain, object, local(d::kGroup)});
  const uint32_t group = call(addr::HandleTable112_Get, {vela::Load32(base, GA(d::kTableBase)), local(d::kHandle)});
  // Without a group there is nothing to hang the tweens on. The previous transition has already
  // been removed by then.
  if (group == 0) return;

  // Linear mode 1, starting at progress 0 and blocking. With a speed of 100 over a distance of 50
  // the rate is 2, so the move ends after 0.5. Until then its update answers kHoldBack.
  call(addr::VectorTween_Setup,
       {local(d::kTween), local(d::kPoints), 1, 0, vela::Load32(base, GA(d::kVectorApply)), rate_mode, 1, d::kNoEasing},
       {amount, 0.0});
  vela::Store32(base, local(d::kTween) + b::kKey, d::kVectorType);
  call(addr::BehaviourChain_AddTail, {local(d::kChildHandle), group, object, local(d::kTween)});

  vela::Store32(base, local(d::kValue), vela::Load32(base, GA(d::kWatcherValue)));
  call(addr::ScriptVM_CallFunction, {local(d::kValue), object});
  // The value word is read back after the script call, so the watcher gets what that call left
  // there.
  call(addr::BehaviourWatcher_Set,
       {local(d::kWatcher), local(d::kHandle), vela::Load32(base, local(d::kValue)), native, reference});
  // At the tail the watcher sits behind the blocking move, which is what delays it until the move
  // is done.
  call(addr::BehaviourChain_AddTail, {local(d::kChildHandle), group, object, local(d::kWatcher)});

  if (rotation == 0) return;
  call(addr::Behaviour_InitRotationTween, {local(d::kTurn)});
  // The record address is loaded again after the calls above, so the turn starts from the rotation
  // the object has now.
  const uint32_t turning = vela::Load32(base, object + b::kObjectRecord);
  vela::GuestCopy(base, local(d::kRotationNow), turning + d::kRotation, d::kVectorBytes);
  vela::GuestCopy(base, local(d::kRotationTarget), rotation, d::kVectorBytes);
  vela::Store32(base, local(d::kTurnPoints), local(d::kRotationNow));
  vela::Store32(base, local(d::kTurnPoints) + 4, local(d::kRotationTarget));
  // For a rotation, null points become identity quaternions rather than zeros.
  vela::Store32(base, local(d::kTurnPoints) + 8, 0);
  vela::Store32(base, local(d::kTurnPoints) + 12, 0);
  // The move's set-up has already turned speed and distance into a rate in this local record.
  // Taking the duration from it lets the turn last as long as the move.
  call(addr::VectorTween_Duration, {local(d::kTween)});
  const double duration = call.F1();
  // Mode 2 installs RotationTween_Update directly. This set-up has no blocking argument and its
  // flags, 5, lack the blocking bit 2, so the turn lets the rest of the group go on.
  call(addr::RotationTween_Setup,
       {local(d::kTurn), local(d::kTurnPoints), 2, 0, vela::Load32(base, GA(d::kRotationApply)), d::kNoEasing},
       {duration, 0.0});
  vela::Store32(base, local(d::kTurn) + b::kKey, d::kRotationType);
  // The turn goes in at the head, before the blocking move. At the tail it would be held back
  // until the move had ended.
  call(addr::BehaviourChain_AddHead, {local(d::kHandle), group, object, local(d::kTurn)});
}

// The script native: the value names the target vector and, when it is a packed function reference, the
// function the watcher runs with the watcher native; the flag r6 leaves the rotation alone.
PPC_FUNC(Native_UIObjectTransition) {
  namespace d = transition_detail;
  Caller call(ctx, base, addr::Native_UIObjectTransition);
  StackFrame<0x60> frame(ctx, base, d::kNLocals);
  const uint32_t object = ctx.r3.u32, value = ctx.r4.u32, no_rotation = ctx.r6.u32;
  const double speed = ctx.f1.f64;
  const auto local = [&](uint32_t offset) { return frame.Local(offset); };
  vela::Store32(base, local(d::kNValue), value);
  call(addr::ScriptValue_EvalVector, {local(d::kNTarget), local(d::kNValue)});
  const uint32_t ref = local(d::kNReference);
  // The reference starts as the four default bytes and stays so unless the value is a packed
  // function reference.
  vela::Store8(base, ref, vela::Load8(base, GA(d::kDefaultRef0)));
  vela::Store8(base, ref + 1, vela::Load8(base, GA(d::kDefaultRef1)));
  vela::Store16(base, ref + 2, vela::Load16(base, GA(d::kDefaultRefTail)));
  // All ones stands for no watcher native, and only the packed case below replaces it.
  uint32_t native = 0xFFFFFFFFu;
  if (call(addr::ScriptValue_Kind, {local(d::kNValue)}) == d::kPackedFunctionKind) {
    const uint32_t packed = call(addr::ScriptValue_EvalPacked4, {local(d::kNPacked), local(d::kNValue)});
    vela::Store8(base, ref, vela::Load8(base, packed));
    vela::Store8(base, ref + 1, vela::Load8(base, packed + 1));
    vela::Store16(base, ref + 2, vela::Load16(base, packed + 2));
    native = vela::Load32(base, GA(d::kWatcherNative));
  }
  uint32_t rotation = 0;
  // With the flag set the rotation address stays 0, and UIObject_StartTransition returns once the
  // watcher is added.
  if (no_rotation == 0) {
    call(addr::ScriptValue_EvalFloat, {local(d::kNRotation), local(d::kNValue)});
    rotation = local(d::kNRotation);
  }
  // The 1 is the rate mode, so f1 is taken as a speed. The target and the reference are passed as
  // addresses in this frame.
  call(addr::UIObject_StartTransition, {object, local(d::kNTarget), rotation, 0, 1, ref, native}, {speed});
}

}  // namespace guest
