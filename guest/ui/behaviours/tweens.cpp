// The vector and rotation tweens: behaviours that move a UI object's vector linearly, or its rotation
// spherically, to a target, handing each frame's value to an apply native and bending their progress
// through an optional easing native; their set-up, the registrars of their update natives, the start-up
// look-up of the transition natives and the two apply natives.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/behaviours/behaviours.h"
#include "guest/ui/behaviours/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace tweens_detail {

namespace b = behaviour;

// Vector tween record.
constexpr uint32_t kVRate = 0, kVPoints = 4, kVPointSize = 12, kVMode = 52, kVApply = 56, kVFlags = 60, kVEasing = 64;
// Rotation tween record.
constexpr uint32_t kRQuats = 0, kRQuatSize = 16, kRRate = 64, kRMode = 68, kRApply = 72, kRFlags = 76, kREasing = 80;
constexpr uint32_t kSetUpFlags = 5, kBlocking = 2, kPoints = 4;

// Descriptor words the registrars fill: the empty apply native, then the update natives of modes 0, 1, 2.
constexpr uint32_t kVectorEmptyApply = 0x8484B618u, kVectorModes = 0x8484B61Cu;
constexpr uint32_t kRotationEmptyApply = 0x8484B608u, kRotationModes = 0x8484B60Cu;
// The transition natives and the name hashes they are looked up by.
constexpr uint32_t kTransitionNatives = 0x8484B5D4u, kTransitionHashes = 0x83A4F268u, kTransitionCount = 4;

constexpr uint32_t kSmallLimit = 0x8201EB70u, kMinimum = 0x82004BCCu;
constexpr uint32_t kUpdateSignature = 20, kVectorApplySignature = 214, kRotationApplySignature = 207;
constexpr uint32_t kEasingSignature = 29;
constexpr int32_t kNoNative = -1;

float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
uint32_t Entry(int32_t index) { return b::NativeEntry(GA(b::kNatives), index); }
uint32_t Signature(const uint8_t* base, int32_t index) { return vela::Load32(base, Entry(index) + b::kNativeSignature); }
uint32_t Routine(const uint8_t* base, int32_t index) { return vela::Load32(base, Entry(index) + b::kNativeRoutine); }
// The update routine of the native whose index a descriptor's mode word holds.
uint32_t ModeRoutine(const uint8_t* base, uint32_t modes, uint32_t mode) {
  return Routine(base, int32_t(vela::Load32(base, GA(modes + 4 * mode))));
}
bool InsideClampBand(const uint8_t* base, double v) {
  return v > double(Constant(base, kSmallLimit)) && v < double(Constant(base, kMinimum));
}
int32_t Checked(const uint8_t* base, int32_t index, uint32_t signature, int32_t fallback) {
  return (index == kNoNative || Signature(base, index) != signature) ? fallback : index;
}

// The easing native bends the progress: f1 = 0.0, f2 = the unit value, f3 = t; its f1 answer is the new t.
double Ease(vela::PPCContext& ctx, Caller& call, const uint8_t* base, int32_t easing, double t) {
  if (easing == kNoNative) return t;
  ctx.f1.f64 = 0.0;
  ctx.f2.f64 = Constant(base, b::kUnit);
  ctx.f3.f64 = t;
  call.At(Routine(base, easing));
  return ctx.f1.f64;
}

void Register(Caller& call, uint8_t* base, uint32_t name, uint32_t signature, uint32_t routine,
              std::initializer_list<uint32_t> words) {
  const uint32_t index = call(addr::RegisterNativeByName, {GA(name), signature, GACode(routine)});
  for (uint32_t w : words) vela::Store32(base, GA(w), index);
}

void ApplyFlags(Caller& call, uint32_t object) {
  for (uint32_t f : {0x8000u, 0x8000000u, 0x4000u, 0x8000000u}) call(addr::UIObject_SetFlags, {object, f});
}

// What the two tween updates differ in: their fields, how the end value is applied and how a value on the
// way is made and applied (r3 = a 16-byte local holding it, r4 = owner, r5 = record for the apply native).
struct TweenKind {
  uint32_t self, rate, flags, easing;
  void (*apply_end)(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value);
  void (*apply_at)(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value, double t);
};

void VectorEnd(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value) {
  const uint32_t p1 = record + kVPoints + kVPointSize;
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, value + 4 * i, vela::Load32(base, p1 + 4 * i));
  call.At(Routine(base, int32_t(vela::Load32(base, record + kVApply))), {value, owner, record});
}
void VectorAt(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value, double t) {
  const uint32_t p0 = record + kVPoints, p1 = p0 + kVPointSize;
  for (uint32_t i = 0; i < 3; ++i) {
    const double a = vela::LoadFloat(base, p0 + 4 * i), z = vela::LoadFloat(base, p1 + 4 * i);
    vela::StoreFloat(base, value + 4 * i, float(AddS(a, MulS(t, SubS(z, a)))));
  }
  call.At(Routine(base, int32_t(vela::Load32(base, record + kVApply))), {value, owner, record});
}
void RotationEnd(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value) {
  vela::GuestCopy(base, value, record + kRQuats + kRQuatSize, 16);
  call(addr::CallNativeApply, {vela::Load32(base, record + kRApply), value, owner, record});
}
void RotationAt(Caller& call, uint8_t* base, uint32_t record, uint32_t owner, uint32_t value, double t) {
  call(addr::Quaternion_Slerp, {value, record + kRQuats, 0, record + kRQuats + kRQuatSize}, {t});
  call(addr::CallNativeApply, {vela::Load32(base, record + kRApply), value, owner, record});
}

constexpr TweenKind kVectorTween{addr::VectorTween_Update, kVRate, kVFlags, kVEasing, VectorEnd, VectorAt};
constexpr TweenKind kRotationTween{addr::RotationTween_Update, kRRate, kRFlags, kREasing, RotationEnd, RotationAt};

// Progress is the rate times the elapsed time; at the unit value the exact end is applied and the tween
// ends, before it the (eased) value on the way is applied and the tween holds back the chain when blocking.
void RunUpdate(vela::PPCContext& ctx, uint8_t* base, const TweenKind& kind) {
  Caller call(ctx, base, kind.self);
  const uint32_t record = ctx.r3.u32, owner = ctx.r4.u32;
  const uint8_t state = vela::Load8(base, record + b::kState);
  if (state != b::kLinked && state != b::kRunning) {
    ctx.r3.u64 = b::kGoOn;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t value = frame.Local(0);
  double t = MulS(vela::LoadFloat(base, record + kind.rate), vela::LoadFloat(base, record + b::kElapsed));
  if (t >= double(Constant(base, b::kUnit))) {
    kind.apply_end(call, base, record, owner, value);
    ctx.r3.u64 = b::kFinished;
    return;
  }
  t = Ease(ctx, call, base, int32_t(vela::Load32(base, record + kind.easing)), t);
  kind.apply_at(call, base, record, owner, value, t);
  ctx.r3.u64 = (vela::Load32(base, record + kind.flags) & kBlocking) ? b::kHoldBack : b::kGoOn;
}

// A mode's update native on its first call: the record takes the other mode and that mode's update
// routine, and the update runs with the same registers.
void SwitchMode(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t mode_field, uint32_t modes,
                uint32_t mode, uint32_t update) {
  Caller call(ctx, base, self);
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + mode_field, mode);
  vela::Store32(base, record + b::kCallback, ModeRoutine(base, modes, mode));
  call.Tail(update);
}

}  // namespace tweens_detail

PPC_FUNC(RegisterVectorTweenNatives) {
  namespace d = tweens_detail;
  Caller call(ctx, base, addr::RegisterVectorTweenNatives);
  d::Register(call, base, 0x82027F94u, d::kUpdateSignature, addr::VectorTween_Update,
              {d::kVectorModes + 4, d::kVectorModes});
  d::Register(call, base, 0x82027F6Cu, d::kUpdateSignature, addr::VectorTween_UpdateMode2, {d::kVectorModes + 8});
  d::Register(call, base, 0x82027F38u, d::kVectorApplySignature, addr::DebugOutputSink, {d::kVectorEmptyApply});
}

PPC_FUNC(RegisterRotationTweenNatives) {
  namespace d = tweens_detail;
  Caller call(ctx, base, addr::RegisterRotationTweenNatives);
  d::Register(call, base, 0x82028018u, d::kUpdateSignature, addr::RotationTween_UpdateMode1, {d::kRotationModes + 4});
  d::Register(call, base, 0x82027FF0u, d::kUpdateSignature, addr::RotationTween_Update,
              {d::kRotationModes + 8, d::kRotationModes});
  d::Register(call, base, 0x82027FB8u, d::kRotationApplySignature, addr::DebugOutputSink, {d::kRotationEmptyApply});
}

PPC_FUNC(ResolveTransitionNatives) {
  namespace d = tweens_detail;
  Caller call(ctx, base, addr::ResolveTransitionNatives);
  for (uint32_t i = 0; i < d::kTransitionCount; ++i) {
    const uint32_t index = call(addr::NativeTable_FindByHash, {vela::Load32(base, GA(d::kTransitionHashes + 4 * i))});
    vela::Store32(base, GA(d::kTransitionNatives + 4 * i), index);
  }
}

PPC_FUNC(TweenApply_Vector0) {
  Caller call(ctx, base, addr::TweenApply_Vector0);
  const uint32_t value = ctx.r3.u32, object = ctx.r4.u32;
  call(addr::UIObject_SetVector0, {object, value});
  tweens_detail::ApplyFlags(call, object);
}

PPC_FUNC(TweenApply_Vector16) {
  Caller call(ctx, base, addr::TweenApply_Vector16);
  const uint32_t value = ctx.r3.u32, object = ctx.r4.u32;
  call(addr::UIObject_SetVector16, {object, value});
  tweens_detail::ApplyFlags(call, object);
}

PPC_FUNC(Behaviour_InitVectorTween) {
  const uint32_t record = ctx.r3.u32;
  behaviour::InitCommon(base, record, addr::VectorTween_Update);
  vela::Store32(base, record + tweens_detail::kVFlags, 0);
}

PPC_FUNC(RotationTween_SetDuration) {
  namespace d = tweens_detail;
  double duration = ctx.f1.f64;
  if (d::InsideClampBand(base, duration)) duration = d::Constant(base, d::kMinimum);
  vela::StoreFloat(base, ctx.r3.u32 + d::kRRate, float(DivS(d::Constant(base, behaviour::kUnit), duration)));
}

// The rate of a tween that moves at a speed: the speed over the distance between its first two points,
// a distance and a rate inside the band between the small limit and the minimum both raised to the minimum.
PPC_FUNC(VectorTween_RateFromSpeed) {
  namespace d = tweens_detail;
  const uint32_t record = ctx.r3.u32;
  const double speed = ctx.f1.f64;
  double sum = 0.0;
  for (uint32_t i = 0; i < 3; ++i) {
    const double delta = SubS(vela::LoadFloat(base, record + d::kVPoints + d::kVPointSize + 4 * i),
                              vela::LoadFloat(base, record + d::kVPoints + 4 * i));
    sum = i == 0 ? MulS(delta, delta) : MaddS(delta, delta, sum);
  }
  double distance = double(float(std::sqrt(sum)));
  if (d::InsideClampBand(base, distance)) distance = d::Constant(base, d::kMinimum);
  double rate = DivS(speed, distance);
  if (d::InsideClampBand(base, rate)) rate = d::Constant(base, d::kMinimum);
  vela::StoreFloat(base, record + d::kVRate, float(rate));
}

PPC_FUNC(VectorTween_Setup) {
  namespace d = tweens_detail;
  Caller call(ctx, base, addr::VectorTween_Setup);
  const uint32_t record = ctx.r3.u32, block = ctx.r4.u32, rate_mode = ctx.r8.u32, blocking = ctx.r9.u32;
  const uint32_t requested_mode = ctx.r5.u32;
  const int32_t apply = int32_t(ctx.r7.u32), easing = int32_t(ctx.r10.u32);
  const double amount = ctx.f1.f64, start = ctx.f2.f64;
  vela::Store32(base, record + d::kVFlags, d::kSetUpFlags);
  for (uint32_t k = 0; k < d::kPoints; ++k) {
    const uint32_t point = vela::Load32(base, block + 4 * k), to = record + d::kVPoints + d::kVPointSize * k;
    for (uint32_t i = 0; i < 3; ++i) {
      vela::StoreFloat(base, to + 4 * i, point != 0 ? vela::LoadFloat(base, point + 4 * i) : 0.0f);
    }
  }
  const uint32_t mode = (requested_mode == 1 || requested_mode == 2) ? requested_mode : 1;
  vela::Store32(base, record + d::kVMode, mode);
  call(rate_mode == 0 ? addr::VectorTween_RateFromDuration : addr::VectorTween_RateFromSpeed, {record}, {amount});
  vela::Store32(base, record + behaviour::kCallback, d::ModeRoutine(base, d::kVectorModes, mode));
  const int32_t empty = int32_t(vela::Load32(base, GA(d::kVectorEmptyApply)));
  vela::Store32(base, record + d::kVApply, uint32_t(d::Checked(base, apply, d::kVectorApplySignature, empty)));
  vela::Store32(base, record + d::kVEasing, uint32_t(d::Checked(base, easing, d::kEasingSignature, d::kNoNative)));
  vela::StoreFloat(base, record + behaviour::kElapsed, float(DivS(start, vela::LoadFloat(base, record + d::kVRate))));
  if (blocking != 0) vela::Store32(base, record + d::kVFlags, vela::Load32(base, record + d::kVFlags) | d::kBlocking);
}

PPC_FUNC(VectorTween_Update) { tweens_detail::RunUpdate(ctx, base, tweens_detail::kVectorTween); }

PPC_FUNC(VectorTween_UpdateMode2) {
  namespace d = tweens_detail;
  d::SwitchMode(ctx, base, addr::VectorTween_UpdateMode2, d::kVMode, d::kVectorModes, 1, addr::VectorTween_Update);
}

PPC_FUNC(RotationTween_Setup) {
  namespace d = tweens_detail;
  Caller call(ctx, base, addr::RotationTween_Setup);
  const uint32_t record = ctx.r3.u32, block = ctx.r4.u32;
  uint32_t mode = ctx.r5.u32;
  const int32_t apply = int32_t(ctx.r7.u32), easing = int32_t(ctx.r8.u32);
  const double duration = ctx.f1.f64, start = ctx.f2.f64;
  vela::Store32(base, record + d::kRFlags, d::kSetUpFlags);
  for (uint32_t k = 0; k < d::kPoints; ++k) {
    const uint32_t quat = vela::Load32(base, block + 4 * k), to = record + d::kRQuats + d::kRQuatSize * k;
    for (uint32_t i = 0; i < 4; ++i) {
      const float identity = i == 3 ? d::Constant(base, behaviour::kUnit) : 0.0f;
      vela::StoreFloat(base, to + 4 * i, quat != 0 ? vela::LoadFloat(base, quat + 4 * i) : identity);
    }
  }
  if (mode == 0 || mode == 3) mode = 2;
  vela::Store32(base, record + d::kRMode, mode);
  call(addr::RotationTween_SetDuration, {record}, {duration});
  vela::Store32(base, record + behaviour::kCallback, d::ModeRoutine(base, d::kRotationModes, mode));
  const int32_t empty = int32_t(vela::Load32(base, GA(d::kRotationEmptyApply)));
  vela::Store32(base, record + d::kRApply, uint32_t(d::Checked(base, apply, d::kRotationApplySignature, empty)));
  vela::Store32(base, record + d::kREasing, uint32_t(d::Checked(base, easing, d::kEasingSignature, d::kNoNative)));
  vela::StoreFloat(base, record + behaviour::kElapsed, float(DivS(start, vela::LoadFloat(base, record + d::kRRate))));
}

PPC_FUNC(RotationTween_Update) { tweens_detail::RunUpdate(ctx, base, tweens_detail::kRotationTween); }

PPC_FUNC(RotationTween_UpdateMode1) {
  namespace d = tweens_detail;
  d::SwitchMode(ctx, base, addr::RotationTween_UpdateMode1, d::kRMode, d::kRotationModes, 2, addr::RotationTween_Update);
}

}  // namespace guest
