// Helpers of the scripts' timed tasks (which live in handle records): the timer state query, the kind-32
// forwarder, a task-creating native, the release and reset of a task's buffers and references, a native
// called with a vector, and three float helpers of the task arguments.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace script_tasks_detail {

namespace gv = guest_values;

// A task record: kind 16's deadline and time left, the state word, the kind bits.
constexpr uint32_t kDeadline = 0x00, kTimeLeft = 0x0C, kStateWord = 0x10, kKindBits = 0x6F;
constexpr uint8_t kTimerKind = 16;
constexpr uint32_t kClockNowSlot = 1, kClockNow = 0x44;
constexpr uint32_t kTimerDone = 3;

// A task's speed record: the scaled float +0x04 and the speed +0x08.
constexpr uint32_t kScaled = 0x04, kSpeed = 0x08;

// The buffer holder: two buffers (pools A and B), three reference records, a word and a float.
constexpr uint32_t kBufferA = 0x00, kBufferB = 0x04, kRef0 = 0x08, kRef1 = 0x0C, kRef2 = 0x10;
constexpr uint32_t kHolderWord = 0x18, kHolderFloat = 0x20;

// The default reference record and the resolved native the kind-2 values name.
constexpr uint32_t kDefaultRef = 0x83A4F2C4u, kRefBytes = 4;
constexpr uint32_t kReferenceNative = 0x8484B5DCu;
constexpr uint32_t kReferenceKind = 2;
constexpr uint32_t kNoNative = 0xFFFFFFFFu;

// The float constants: zero (also the "done" time), one, and the near-zero interval.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kNearZeroLow = 0x8201EB70u, kNearZeroHigh = 0x82004BCCu;

double Single(double v) { return double(float(v)); }
bool NearZero(const uint8_t* base, double x) {
  return gv::Constant(base, kNearZeroLow) < x && x < gv::Constant(base, kNearZeroHigh);
}

void ReleaseBuffers(Caller& call, uint8_t* base, uint32_t holder) {
  if (const uint32_t a = vela::Load32(base, holder + kBufferA); a != 0) {
    call(addr::TaskBufferPools_ReleaseA, {a});
    vela::Store32(base, holder + kBufferA, 0);
  }
  if (const uint32_t b = vela::Load32(base, holder + kBufferB); b != 0) {
    call(addr::TaskBufferPools_ReleaseB, {b});
    vela::Store32(base, holder + kBufferB, 0);
  }
}

}  // namespace script_tasks_detail

// (task, clock) -> the state word; a kind-16 task first stores its time left and reports 3 when it is up.
PPC_FUNC(ScriptTask_TimerState) {
  namespace d = script_tasks_detail;
  Caller call(ctx, base, addr::ScriptTask_TimerState);
  const uint32_t task = ctx.r3.u32, clock = ctx.r4.u32;
  if (vela::Load8(base, task + d::kKindBits) == d::kTimerKind) {
    const uint32_t now_record = call.Virtual(clock, d::kClockNowSlot);
    const double left = d::Single(guest_values::FloatAt(base, task + d::kDeadline) -
                                  guest_values::FloatAt(base, now_record + d::kClockNow));
    guest_values::PutFloat(base, task + d::kTimeLeft, left);
    if (left == guest_values::Constant(base, d::kZero)) {
      ctx.r3.u64 = d::kTimerDone;
      return;
    }
  }
  ctx.r3.u64 = vela::Load32(base, task + d::kStateWord);
}

PPC_FUNC(ScriptTask_Kind32UpdateThunk) { TailA(ctx, base, addr::ScriptTask_UpdateKind32); }

// (target, script value, ignored, no-float flag, f1) -> the new task of ScriptTask_Create.
PPC_FUNC(ScriptNative_F5C38FF3) {
  namespace d = script_tasks_detail;
  Caller call(ctx, base, addr::ScriptNative_F5C38FF3);
  StackFrame<0x50> frame(ctx, base, 0x40);
  const uint32_t target = ctx.r3.u32, no_float = ctx.r6.u32;
  const double f1 = ctx.f1.f64;
  const uint32_t value = frame.Local(0x00), vector = frame.Local(0x10), number = frame.Local(0x20);
  const uint32_t ref = frame.Local(0x30);
  vela::Store32(base, value, ctx.r4.u32);
  call(addr::ScriptValue_EvalVector, {vector, value});
  vela::GuestCopy(base, ref, GA(d::kDefaultRef), d::kRefBytes);
  uint32_t native = d::kNoNative;
  if (call(addr::ScriptValue_Kind, {value}) == d::kReferenceKind) {
    call(addr::ScriptValue_EvalPacked4, {ref, value});
    native = guest_values::Word(base, d::kReferenceNative);
  }
  uint32_t float_address = 0;
  if (no_float == 0) {
    call(addr::ScriptValue_EvalFloat, {number, value});
    float_address = number;
  }
  call(addr::ScriptTask_Create, {target, vector, float_address, 0, ref, native}, {f1});
}

PPC_FUNC(ScriptTask_ReleaseBuffers) {
  Caller call(ctx, base, addr::ScriptTask_ReleaseBuffers);
  script_tasks_detail::ReleaseBuffers(call, base, ctx.r3.u32);
}

// (registry index, four floats, a, b) -> what the native returns; the floats go as a block of the frame.
PPC_FUNC(Native_CallWithVector) {
  namespace ss = script_sync;
  Caller call(ctx, base, addr::Native_CallWithVector);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t index = ctx.r3.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  const uint32_t block = frame.Local(0);
  vela::GuestCopy(base, block, ctx.r4.u32, 16);
  const uint32_t entry = GA(ss::kNativeRegistry) + ss::kNativeEntryBytes * index;
  call.At(vela::Load32(base, entry + ss::kNativeRoutine), {block, a, b});
}

// (argument block) -> f1: one over its first float, or zero for a near-zero duration.
PPC_FUNC(ScriptTaskArgs_Rate) {
  namespace d = script_tasks_detail;
  namespace gv = guest_values;
  const double x = gv::FloatAt(base, ctx.r3.u32);
  ctx.f1.f64 = d::NearZero(base, x) ? gv::Constant(base, d::kZero) : d::Single(gv::Constant(base, d::kOne) / x);
}

// (out, f1 x): out = one over x, x raised to the interval's top when it is near zero; f1 keeps the value.
PPC_FUNC(StoreReciprocalClamped) {
  namespace d = script_tasks_detail;
  namespace gv = guest_values;
  double x = ctx.f1.f64;
  if (d::NearZero(base, x)) x = gv::Constant(base, d::kNearZeroHigh);
  const double value = d::Single(gv::Constant(base, d::kOne) / x);
  gv::PutFloat(base, ctx.r3.u32, value);
  ctx.f1.f64 = value;
}

// (record, f1 speed): the speed, at least zero (NaN gives zero), scales +0x04 unless the old speed was zero.
PPC_FUNC(ScriptTask_SetSpeed) {
  namespace d = script_tasks_detail;
  namespace gv = guest_values;
  const uint32_t record = ctx.r3.u32;
  const double zero = gv::Constant(base, d::kZero);
  const double speed = ctx.f1.f64 > zero ? ctx.f1.f64 : zero;
  if (gv::FloatAt(base, record + d::kSpeed) != zero) {
    gv::PutFloat(base, record + d::kScaled, gv::FloatAt(base, record + d::kScaled) * speed);
  }
  gv::PutFloat(base, record + d::kSpeed, speed);
}

// (holder): buffers released, references back to the default, the word and float cleared.
PPC_FUNC(ScriptTask_ResetRefs) {
  namespace d = script_tasks_detail;
  Caller call(ctx, base, addr::ScriptTask_ResetRefs);
  const uint32_t holder = ctx.r3.u32;
  call(addr::ScriptTask_ReleaseBuffers, {holder});
  for (uint32_t ref : {d::kRef0, d::kRef1, d::kRef2}) vela::GuestCopy(base, holder + ref, GA(d::kDefaultRef), d::kRefBytes);
  guest_values::PutFloat(base, holder + d::kHolderFloat, guest_values::Constant(base, d::kZero));
  vela::Store32(base, holder + d::kHolderWord, 0);
}

}  // namespace guest
