// The interpolation curves of the UI animations, the clearing of a script object's state flags, and the
// value tweens: a pulse swings one property between two levels until it is stopped, a move carries it to a
// target over a duration. Each tween is a task whose callback reads the property, steps it and writes it.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace {


double FloatAt(const uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, address)); }
// Narrows to single precision on every store, so a value read back through FloatAt can differ
// slightly from the double that was computed.
void SetFloat(uint8_t* base, uint32_t address, double v) { vela::StoreFloat(base, address, float(v)); }

// The animated value of a task's target: the node's own float, or property 16 through the bound object's
// accessors. False when the task has no target.
bool ReadValue(Caller& call, uint8_t* base, uint32_t task, double& value) {
  // The node is looked at first, and a task with a node never reaches the accessors; SetBound and
  // SetNode each zero the other field, so a built task has at most one of the two.
  if (const uint32_t node = vela::Load32(base, task + kTweenNode); node != 0) {
    value = FloatAt(base, node + kNodeValue);
    return true;
  }
  const uint32_t object = vela::Load32(base, task + kTweenBound);
  if (object == 0) return false;
  const uint32_t type = vela::Load8(base, object + kBoundType);
  // The object's type byte picks the getter from a table of 4-byte guest addresses, which is why
  // the index is scaled by 4.
  const uint32_t get = vela::Load32(base, GA(kBindingGetTable) + 4 * type);
  // The getter gives the float as raw bits in the integer result, so the bits are reinterpreted
  // rather than converted.
  const uint32_t bits = call.At(get, {vela::Load32(base, object + kBoundBinding), kTweenProperty});
  value = double(std::bit_cast<float>(bits));
  return true;
}

// Call it only after ReadValue has returned true for the same task: the bound object is not tested
// for null here.
void WriteValue(Caller& call, uint8_t* base, uint32_t task, double value) {
  if (const uint32_t node = vela::Load32(base, task + kTweenNode); node != 0) {
    SetFloat(base, node + kNodeValue, value);
    return;
  }
  const uint32_t object = vela::Load32(base, task + kTweenBound);
  const uint32_t type = vela::Load8(base, object + kBoundType);
  const uint32_t set = vela::Load32(base, GA(kBindingSetTable) + 4 * type);
  call.At(set, {vela::Load32(base, object + kBoundBinding), kTweenProperty, std::bit_cast<uint32_t>(float(value))});
}

// Step 1 of every builder: handles none, payload and task fields cleared, the callback.
void ClearTemplate(uint8_t* base, uint32_t task, uint32_t callback) {
  // The three handles are 16 bits each, two bytes apart, and take kNoHandle rather than 0.
  // Tween_StopBound and Tween_StopNode later read the one at offset 4 to name the task to kill.
  for (uint32_t i = 0; i < 3; ++i) vela::Store16(base, task + kTaskHandles + 2 * i, kNoHandle);
  vela::GuestFill(base, task, 0, kPayloadSize);
  vela::Store32(base, task + kTaskUser, 0);
  vela::Store32(base, task + kTaskKey, 0);
  SetFloat(base, task + kTaskElapsed, 0.0);
  vela::Store32(base, task + kTaskWord100, 0);
  vela::Store8(base, task + kTaskResult, 0);
  vela::Store8(base, task + kTaskState, 0);
  vela::Store32(base, task + kTaskCallback, callback);
}

// The target and its key: the bound object's name, or the name its node's record names.
void SetBound(Caller& call, uint8_t* base, uint32_t task, uint32_t object) {
  vela::Store32(base, task + kTweenBound, object);
  vela::Store32(base, task + kTweenNode, 0);
  // The name lies inside the object, so its address is hashed directly. This must stay the same
  // hash of the same name that Tween_StopBound computes, or a stop would not find the tween.
  vela::Store32(base, task + kTaskKey, object != 0 ? call(addr::HashName, {object + kBoundName}) : 0);
}
// The name is two loads away, node to record to text, and either may be null; the key is then 0.
// Tween_StopNode follows the same path to get its key.
void SetNode(Caller& call, uint8_t* base, uint32_t task, uint32_t node) {
  vela::Store32(base, task + kTweenBound, 0);
  vela::Store32(base, task + kTweenNode, node);
  const uint32_t record = node != 0 ? vela::Load32(base, node + kNodeRecord) : 0;
  const uint32_t name = record != 0 ? vela::Load32(base, record + kRecordName) : 0;
  vela::Store32(base, task + kTaskKey, name != 0 ? call(addr::HashName, {name}) : 0);
}

// A level clamped into [0, 1]; a level that is not a number becomes 1.
double ClampLevel(const uint8_t* base, double level) {
  const double one = guest_values::Constant(base, kOne), zero = guest_values::Constant(base, kZero);
  // The form of the test matters: with level > one instead, a level that is not a number would
  // pass through and come out of the second test as zero.
  const double a = level < one ? level : one;
  return a >= zero ? a : zero;
}

// The speed is in value units per unit of time: a period of 2 gives rate 0.5 and speed 1.0, so a
// swing between 0 and 1 rises in 1 and falls in 1. The levels may come in either order: 0.8 and
// 0.2 give low 0.2 and high 0.8.
void FillPulse(uint8_t* base, uint32_t task, double rate, double a, double b) {
  SetFloat(base, task + kPulseSpeed, MulS(rate, guest_values::Constant(base, kTwo)));
  const double la = ClampLevel(base, a), lb = ClampLevel(base, b);
  const double low = lb < la ? lb : la, high = lb < la ? la : lb;
  SetFloat(base, task + kPulseLow, low);
  SetFloat(base, task + kPulseHigh, high);
  SetFloat(base, task + kPulseRange, SubS(FloatAt(base, task + kPulseHigh), FloatAt(base, task + kPulseLow)));
  vela::Store8(base, task + kPulseRising, 1);
}

void FillMove(uint8_t* base, uint32_t task, double target, double duration) {
  const double zero = guest_values::Constant(base, kZero);
  SetFloat(base, task + kMoveTarget, target);
  // A negative duration, or one that is not a number, becomes zero.
  SetFloat(base, task + kMoveDuration, duration >= zero ? duration : zero);
  // The stored single is tested, not the argument, so a tiny duration that rounds to zero does not
  // reach the division. A duration of 4 gives rate 0.25; a zero one gives rate zero, and
  // TweenMove_Run then goes straight to the target.
  const double d = FloatAt(base, task + kMoveDuration);
  SetFloat(base, task + kMoveRate, d > zero ? DivS(guest_values::Constant(base, kOne), d) : zero);
}

// Every builder: the cleared template with its callback, the kind's fields, then the target and its key.
template <typename Fill>
uint32_t Build(Caller& call, uint8_t* base, uint32_t task, uint32_t target, bool node, uint32_t callback, Fill fill) {
  // Must come first: it zeroes the payload, so fields written earlier would be lost.
  ClearTemplate(base, task, callback);
  fill();
  if (node) {
    SetNode(call, base, task, target);
  } else {
    SetBound(call, base, task, target);
  }
  return task;
}

using Begin = uint32_t (*)(Caller&, uint8_t*, uint32_t);
using Step = uint32_t (*)(Caller&, uint8_t*, uint32_t, double);

// Both callbacks: the state byte chooses the step.
void Dispatch(vela::PPCContext& ctx, uint8_t* base, Begin begin, Step run) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t task = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  uint32_t result = 0;
  switch (vela::Load8(base, task + kTaskState)) {
    // The property is left alone in this state; the begin step waits for kStateBegin.
    case kStateAdded:
      result = kKeepRunning;
      break;
    case kStateBegin:
      result = begin(call, base, task);
      break;
    case kStateRunning:
      result = run(call, base, task, dt);
      break;
    case kStateFinishing:
      result = call(addr::ReturnThree);
      break;
    // Any other state gives 0 and touches nothing.
    default:
      break;
  }
  ctx.r3.u64 = result;
}

}  // namespace

// Fills the caller's template in place and returns its address; the tween is queued only when the
// caller passes it to TaskList_AddBack. The rate is already the inverse of the period.
uint32_t TweenPulse_InitForBound(Caller& call, uint8_t* base, uint32_t task, uint32_t object, double rate, double a,
                                 double b) {
  return Build(call, base, task, object, false, kTweenPulseStepRoutine, [&] { FillPulse(base, task, rate, a, b); });
}

uint32_t TweenPulse_InitForNode(Caller& call, uint8_t* base, uint32_t task, uint32_t node, double rate, double a,
                                double b) {
  return Build(call, base, task, node, true, kTweenPulseStepRoutine, [&] { FillPulse(base, task, rate, a, b); });
}

uint32_t TweenMove_InitForBound(Caller& call, uint8_t* base, uint32_t task, uint32_t object, double target,
                                double duration) {
  return Build(call, base, task, object, false, kTweenMoveStepRoutine, [&] { FillMove(base, task, target, duration); });
}

uint32_t TweenMove_InitForNode(Caller& call, uint8_t* base, uint32_t task, uint32_t node, double target,
                               double duration) {
  return Build(call, base, task, node, true, kTweenMoveStepRoutine, [&] { FillMove(base, task, target, duration); });
}

// Brings the current value between the levels before the first swing: with levels 0.2 and 0.8, a
// value of 1.0 becomes 0.8 and 0 becomes 0.2.
uint32_t TweenPulse_Begin(Caller& call, uint8_t* base, uint32_t task) {
  double v = 0;
  if (!ReadValue(call, base, task, v)) return kFinished;
  const double high = FloatAt(base, task + kPulseHigh), low = FloatAt(base, task + kPulseLow);
  // Negated so that a value that is not a number also becomes the high level.
  if (!(high > v)) v = high;
  if (low > v) v = low;
  WriteValue(call, base, task, v);
  return kKeepRunning;
}

// The position is kept in the property itself, so a write from elsewhere shifts the swing. In the
// running state a pulse ends itself only when it has no target.
uint32_t TweenPulse_Run(Caller& call, uint8_t* base, uint32_t task, double dt) {
  double v = 0;
  if (!ReadValue(call, base, task, v)) return kFinished;
  const double step = MulS(FloatAt(base, task + kPulseSpeed), dt);
  double n = 0;
  if (vela::Load8(base, task + kPulseRising) != 0) {
    n = AddS(v, step);
    const double high = FloatAt(base, task + kPulseHigh);
    if (!(n < high)) {
      vela::Store8(base, task + kPulseRising, 0);
      // Reflects the overshoot so no travel is lost at the turn: with high 0.8, 0.75 plus a step
      // of 0.1 is 0.85, and 1.6 - 0.85 gives 0.75.
      n = MaddS(high, guest_values::Constant(base, kTwo), -n);
    }
  } else {
    n = SubS(v, step);
    const double low = FloatAt(base, task + kPulseLow);
    if (n < low) {
      vela::Store8(base, task + kPulseRising, 1);
      // The same reflection at the bottom: with low 0.2, 0.25 less 0.1 is 0.15, which becomes
      // 0.25.
      n = AddS(low, SubS(low, n));
    }
  }
  WriteValue(call, base, task, n);
  return kKeepRunning;
}

// The distance is measured here and not in the builder, so the move starts from the value the
// property has when the task begins. A value already at the target finishes at once without a
// write.
uint32_t TweenMove_Begin(Caller& call, uint8_t* base, uint32_t task) {
  double v = 0;
  if (!ReadValue(call, base, task, v)) return kFinished;
  SetFloat(base, task + kMoveDelta, SubS(FloatAt(base, task + kMoveTarget), v));
  return FloatAt(base, task + kMoveDelta) == guest_values::Constant(base, kZero) ? kFinished : kKeepRunning;
}

uint32_t TweenMove_Run(Caller& call, uint8_t* base, uint32_t task, double dt) {
  double v = 0;
  if (!ReadValue(call, base, task, v)) return kFinished;
  const double target = FloatAt(base, task + kMoveTarget), zero = guest_values::Constant(base, kZero);
  // These defaults are the last step: once the elapsed time reaches the duration, the exact target
  // is written, whatever rounding the earlier steps gathered.
  double n = target;
  uint32_t result = kFinished;
  if (FloatAt(base, task + kMoveDuration) > FloatAt(base, task + kTaskElapsed)) {
    const double delta = FloatAt(base, task + kMoveDelta);
    // Adds a share of the whole distance: from 0 to 1 over 4, a dt of 0.5 adds 0.25 * 1 * 0.5 =
    // 0.125.
    n = MaddS(MulS(FloatAt(base, task + kMoveRate), delta), dt, v);
    // The sign of the distance tells which side is an overshoot. Being held at the target does not
    // end the move; only the elapsed time does.
    if (delta > zero && n > target) n = target;
    if (delta < zero && n < target) n = target;
    result = kKeepRunning;
  }
  WriteValue(call, base, task, n);
  return result;
}

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

PPC_FUNC(ReturnThree) { ctx.r3.u64 = st::kFinished; }

PPC_FUNC(Ease_Interpolate) {
  Caller call(ctx, base, addr::Ease_Interpolate);
  const double a = ctx.f1.f64, b = ctx.f2.f64, t = ctx.f3.f64;
  // The selector is the fourth argument: the three floats take the places of r3 to r5. From 10 to
  // 20 at t = 0.5, case 0 gives 15, case 2 gives 12.5, case 3 gives 17.5 and case 4 gives 20. t is
  // not clamped in the cases computed here.
  switch (ctx.r6.u32) {
    case 0:
      ctx.f1.f64 = MaddS(SubS(b, a), t, a);
      break;
    case 1:
      call.Tail(addr::Math_CosineEase);  // f1 to f3 as given
      break;
    case 2:
      ctx.f1.f64 = MaddS(SubS(b, a), MulS(t, t), a);
      break;
    case 3:
      ctx.f1.f64 = MaddS(MulS(SubS(double(vela::LoadFloat(base, GA(st::kTwo))), t), t), SubS(b, a), a);
      break;
    case 4:
      ctx.f1.f64 = double(float(b));
      break;
    // An unknown selector returns t itself, not a value between a and b.
    default:
      ctx.f1.f64 = double(float(t));
      break;
  }
}

PPC_FUNC(Object_ClearStateFlags) {
  Caller call(ctx, base, addr::Object_ClearStateFlags);
  const uint32_t object = ctx.r3.u32, mask = ctx.r4.u32;
  // Bit 0x2 is also cleared on the object the virtual call returns, if there is one. With mask
  // 0x6, that object loses only 0x2, while this object's own record loses both bits.
  if ((mask & 0x2) != 0 && call.Virtual(object, 1) != 0) {
    const uint32_t related = call.Virtual(object, 1);
    vela::Store32(base, related + 20, vela::Load32(base, related + 20) & ~0x2u);
  }
  const uint32_t record = vela::Load32(base, object + 16);
  vela::Store32(base, record + 36, vela::Load32(base, record + 36) & ~mask);
}

PPC_FUNC(TweenPulse_Step) { st::Dispatch(ctx, base, st::TweenPulse_Begin, st::TweenPulse_Run); }
PPC_FUNC(TweenMove_Step) { st::Dispatch(ctx, base, st::TweenMove_Begin, st::TweenMove_Run); }

}  // namespace guest
