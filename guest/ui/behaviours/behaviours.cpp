// The simple behaviours: groups that run a child chain, watchers that run a script function and remove a
// behaviour when their turn comes, pulses that swing a value between 0.0 and the unit value, timed values
// that move a value to a target over a duration, and waits, and their initialisers. The type hashes, the
// group's initialiser, the timed value's first step, the pulse's branch and the table look-up are the script
// objects' handle routines, called under their names there.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/behaviours/behaviours.h"
#include "guest/ui/behaviours/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace behaviour {

// The fill wipes the first kDataBytes, where each kind keeps its own fields, so an initialiser has
// to call this before it stores any of them. The common fields are then set one by one. The key is
// left at 0 for the kinds that have a type hash to fill in afterwards.
void InitCommon(uint8_t* base, uint32_t record, uint32_t update) {
  vela::GuestFill(base, record, 0, kDataBytes);
  // A link holds kNoTask, not 0, when it points at nothing, so clearing the record alone would not
  // unlink it.
  vela::Store16(base, record + script_tasks::kNext, script_tasks::kNoTask);
  vela::Store16(base, record + script_tasks::kPrevious, script_tasks::kNoTask);
  vela::Store16(base, record + script_tasks::kOwnHandle, script_tasks::kNoTask);
  vela::Store32(base, record + kKey, 0);
  vela::Store32(base, record + kOwnerField, 0);
  vela::StoreFloat(base, record + kElapsed, 0.0f);
  vela::Store32(base, record + script_tasks::kOwner, 0);
  vela::Store8(base, record + script_tasks::kAnswer, 0);
  vela::Store8(base, record + kState, 0);
  vela::Store32(base, record + kCallback, GACode(update));
}

}  // namespace behaviour

namespace behaviours_detail {

namespace b = behaviour;

uint8_t State(const uint8_t* base, uint32_t record) { return vela::Load8(base, record + b::kState); }
float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// The object whose value +68 the pulse and the timed value change: the owner's slot-1 answer.
uint32_t Target(Caller& call, uint32_t owner) { return call.Virtual(owner, b::kTargetSlot); }

}  // namespace behaviours_detail

// The watcher gets no type key here, and its own fields stay zero. BehaviourWatcher_Set has to run
// after this: a zero kWatchNative selects registry entry 0, since only -1 means no native.
PPC_FUNC(Behaviour_InitWatcher) {
  behaviour::InitCommon(base, ctx.r3.u32, addr::BehaviourWatcher_Update);
}

PPC_FUNC(Behaviour_InitPulse) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::Behaviour_InitPulse);
  const uint32_t record = ctx.r3.u32, direction = ctx.r5.u32;
  const double rate = ctx.f1.f64;
  b::InitCommon(base, record, addr::BehaviourPulse_Branch);
  // The rate is scaled once here by the same constant that the upper turn reflects with, so the
  // update only has to multiply by the frame's step.
  vela::StoreFloat(base, record + b::kPulseSpeed,
                   float(MulS(rate, behaviours_detail::Constant(base, b::kReflectBase))));
  // 0 makes the value fall first; any other value makes it rise first.
  vela::Store32(base, record + b::kPulseDirection, direction);
  vela::Store32(base, record + b::kKey, call(addr::BehaviourType_Pulse));
}

// kTvDistance stays 0 from the fill. While it is 0, BehaviourTimedValue_Step leaves the value
// where it is and only jumps to the target once the duration is over.
PPC_FUNC(Behaviour_InitTimedValue) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::Behaviour_InitTimedValue);
  const uint32_t record = ctx.r3.u32, mode = ctx.r6.u32;
  const double target = ctx.f1.f64, duration = ctx.f2.f64;
  b::InitCommon(base, record, addr::BehaviourTimedValue_Update);
  vela::StoreFloat(base, record + b::kTvTarget, float(target));
  vela::StoreFloat(base, record + b::kTvDuration, float(duration));
  const double zero = behaviours_detail::Constant(base, b::kZero);
  // The rate is the share of the distance covered per unit of time: a duration of 4 gives a
  // quarter of the unit value. A zero or negative duration takes a rate of 0 instead of dividing,
  // and the step then finishes at once because the elapsed time is not below the duration.
  const double rate = duration > zero ? DivS(behaviours_detail::Constant(base, b::kUnit), duration) : zero;
  vela::StoreFloat(base, record + b::kTvRate, float(rate));
  // This is the answer given while the value is still moving: mode 0 goes on, any other mode holds
  // back.
  vela::Store32(base, record + b::kTvResult, mode == 0 ? b::kGoOn : b::kHoldBack);
  vela::Store32(base, record + b::kKey, call(addr::BehaviourType_TimedValue));
}

PPC_FUNC(Behaviour_InitWait) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::Behaviour_InitWait);
  const uint32_t record = ctx.r3.u32, tag = ctx.r5.u32, mode = ctx.r6.u32;
  const double duration = ctx.f1.f64;
  b::InitCommon(base, record, addr::BehaviourWait_Update);
  // A tag of 0 means the caller gave none, and the default tag is fetched in its place.
  vela::Store32(base, record + b::kWaitTag, tag != 0 ? tag : call(addr::WaitTag_Default));
  vela::StoreFloat(base, record + b::kWaitDuration, float(duration));
  vela::Store32(base, record + b::kWaitResult, mode == 0 ? b::kGoOn : b::kHoldBack);
  vela::Store32(base, record + b::kKey, call(addr::BehaviourType_Wait));
}

// The handle and the reference arrive as addresses and are copied by value, so the caller's memory
// need not outlast this call. The object is kept as the word given and is looked up again when the
// watcher runs.
PPC_FUNC(BehaviourWatcher_Set) {
  namespace b = behaviour;
  const uint32_t record = ctx.r3.u32, handle = ctx.r4.u32, object = ctx.r5.u32, native = ctx.r6.u32;
  const uint32_t reference = ctx.r7.u32;
  vela::Store16(base, record + b::kWatchHandle, vela::Load16(base, handle));
  vela::Store32(base, record + b::kWatchObject, object);
  vela::Store8(base, record + b::kWatchRef0, vela::Load8(base, reference));
  vela::Store8(base, record + b::kWatchRef1, vela::Load8(base, reference + 1));
  vela::Store16(base, record + b::kWatchRefTail, vela::Load16(base, reference + 2));
  vela::Store32(base, record + b::kWatchNative, native);
}

// The record doubles as the address of its child chain header, which sits at +0. The group does
// not end when its children do: only the stopping state answers kFinished. A state outside the
// four cases answers kUnknownState and leaves the chain alone.
PPC_FUNC(BehaviourGroup_Update) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::BehaviourGroup_Update);
  const uint32_t record = ctx.r3.u32;
  uint32_t result = b::kUnknownState;
  switch (behaviours_detail::State(base, record)) {
    case b::kLinked:
      call(addr::BehaviourChain_Start, {record});
      result = b::kGoOn;
      break;
    case b::kNew:
      result = b::kGoOn;
      break;
    case b::kRunning:
      call(addr::BehaviourChain_Run, {record});
      result = b::kGoOn;
      break;
    case b::kStopping:
      call(addr::BehaviourChain_Stop, {record});
      result = b::kFinished;
      break;
    default:
      break;
  }
  ctx.r3.u64 = result;
}

// In its running state the watcher runs its script function once, calls its native with the function's
// result when that is non-zero, and removes the behaviour it names from the chain of the object it names.
PPC_FUNC(BehaviourWatcher_Update) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::BehaviourWatcher_Update);
  const uint32_t record = ctx.r3.u32;
  if (behaviours_detail::State(base, record) != b::kRunning) {
    ctx.r3.u64 = b::kHoldBack;
    return;
  }
  // The called script routines take guest addresses, so the object word, the 4-byte reference and
  // the 2-byte handle need slots in a guest stack frame.
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t value = frame.Local(0), reference = frame.Local(4), handle = frame.Local(8);
  vela::Store32(base, value, vela::Load32(base, record + b::kWatchObject));
  const uint32_t object = call(addr::ScriptVM_CheckFlags, {value, 0});
  // The object no longer resolves, so the watcher ends without running its function or removing
  // anything.
  if (object == 0) {
    ctx.r3.u64 = b::kFinished;
    return;
  }
  vela::Store8(base, reference, vela::Load8(base, record + b::kWatchRef0));
  vela::Store8(base, reference + 1, vela::Load8(base, record + b::kWatchRef1));
  vela::Store16(base, reference + 2, vela::Load16(base, record + b::kWatchRefTail));
  const uint32_t result = call(addr::ScriptVM_RunFunctionById, {reference});
  const int32_t native = int32_t(vela::Load32(base, record + b::kWatchNative));
  if (result != 0 && native != -1) {
    // Entries are 12 bytes, so index 3 starts at +36 and its routine is read from +40.
    const uint32_t entry = b::NativeEntry(GA(b::kNatives), native);
    call.At(vela::Load32(base, entry + b::kNativeRoutine), {result, object, record});
  }
  // The removal happens whatever the function returned. The handle is read only now, after the
  // native has been given the record, so a handle the native changes there is the one removed.
  vela::Store16(base, handle, vela::Load16(base, record + b::kWatchHandle));
  call(addr::BehaviourChain_Remove, {object + b::kObjectChain, handle});
  ctx.r3.u64 = b::kFinished;
}

// The value turns back at 0.0 (reflected upward) and at the unit value (reflected about the base).
PPC_FUNC(BehaviourPulse_Update) {
  namespace b = behaviour;
  namespace d = behaviours_detail;
  Caller call(ctx, base, addr::BehaviourPulse_Update);
  const uint32_t record = ctx.r3.u32, owner = ctx.r4.u32;
  const double dt = ctx.f1.f64;
  if (d::State(base, record) == b::kRunning) {
    const double v = vela::LoadFloat(base, d::Target(call, owner) + b::kTargetValue);
    const double step = MulS(vela::LoadFloat(base, record + b::kPulseSpeed), dt);
    double next;
    if (vela::Load32(base, record + b::kPulseDirection) == 0) {
      next = SubS(v, step);
      // A fall past zero is folded back: 0.1 less a step of 0.3 gives -0.2, stored as 0.2 with the
      // direction now rising. Landing exactly on zero does not turn yet; the next step does.
      if (next < double(d::Constant(base, b::kZero))) {
        next = -next;
        vela::Store32(base, record + b::kPulseDirection, 1);
      }
    } else {
      next = AddS(v, step);
      // Unlike the lower end, landing exactly on the unit value already turns the direction.
      if (!(next < double(d::Constant(base, b::kUnit)))) {
        vela::Store32(base, record + b::kPulseDirection, 0);
        next = SubS(d::Constant(base, b::kReflectBase), next);
      }
    }
    vela::StoreFloat(base, d::Target(call, owner) + b::kTargetValue, float(next));
  }
  // A pulse never ends by itself, and in the other states it answers the same without touching the
  // value.
  ctx.r3.u64 = b::kGoOn;
}

// Moves the value by distance x rate x step, never past the target; at the end of the duration the value
// is the target and the behaviour ends.
PPC_FUNC(BehaviourTimedValue_Step) {
  namespace b = behaviour;
  namespace d = behaviours_detail;
  Caller call(ctx, base, addr::BehaviourTimedValue_Step);
  const uint32_t record = ctx.r3.u32, owner = ctx.r4.u32;
  const double dt = ctx.f1.f64;
  const double target = vela::LoadFloat(base, record + b::kTvTarget);
  // The elapsed time is only read here, not advanced. Once it equals the duration the move is
  // over.
  const bool running = vela::LoadFloat(base, record + b::kTvDuration) > vela::LoadFloat(base, record + b::kElapsed);
  double next = target;
  if (running) {
    const double distance = vela::LoadFloat(base, record + b::kTvDistance);
    const double value = vela::LoadFloat(base, d::Target(call, owner) + b::kTargetValue);
    // The step is added to the object's current value, not computed from a stored start. With a
    // distance of 20, a rate of 0.25 and a step of 0.5, the value gains 2.5. Rounding or outside
    // changes therefore carry over, and the final update corrects them by writing the target
    // itself.
    next = AddS(value, MulS(MulS(distance, vela::LoadFloat(base, record + b::kTvRate)), dt));
    // The sign of the distance tells which side of the target counts as overshooting, so a falling
    // value is limited from below.
    if ((distance > 0.0 && next > target) || (distance < 0.0 && next < target)) next = target;
  }
  vela::StoreFloat(base, d::Target(call, owner) + b::kTargetValue, float(next));
  ctx.r3.u64 = running ? vela::Load32(base, record + b::kTvResult) : b::kFinished;
}

// The tail calls take no argument list: the record, owner and time step must still be in the
// registers as the caller set them, and the chosen routine's answer becomes this one's.
PPC_FUNC(BehaviourTimedValue_Update) {
  namespace b = behaviour;
  Caller call(ctx, base, addr::BehaviourTimedValue_Update);
  switch (behaviours_detail::State(base, ctx.r3.u32)) {
    case b::kLinked:
    case b::kNew:
      call.Tail(addr::BehaviourTimedValue_Begin);
      return;
    case b::kRunning:
      call.Tail(addr::BehaviourTimedValue_Step);
      return;
    case b::kStopping:
      call.Tail(addr::ReturnThree);
      return;
    default:
      ctx.r3.u64 = b::kUnknownState;
  }
}

// Time is tested only in the running state; the other states, stopping included, give the stored
// result. With a duration of 2.0, an elapsed 1.5 keeps waiting and an elapsed 2.0 finishes, so a
// zero duration ends on the first running update.
PPC_FUNC(BehaviourWait_Update) {
  namespace b = behaviour;
  const uint32_t record = ctx.r3.u32;
  const uint32_t result = vela::Load32(base, record + b::kWaitResult);
  if (behaviours_detail::State(base, record) == b::kRunning) {
    const double left = SubS(vela::LoadFloat(base, record + b::kWaitDuration), vela::LoadFloat(base, record + b::kElapsed));
    ctx.r3.u64 = left > 0.0 ? result : b::kFinished;
    return;
  }
  ctx.r3.u64 = result;
}

}  // namespace guest
