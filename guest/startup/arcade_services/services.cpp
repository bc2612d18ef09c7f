// The arcade program's small native services and the do-nothing services. All take the console's calling
// convention; only the random top byte touches an arcade register.
#include <cstdint>

#include "guest/console/crt_math/routines.h"
#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_services_detail {

constexpr uint32_t kClockTimer = 0x83E09F30u;      // started before main
constexpr uint32_t kFrameTimeTimer = 0x83E38128u;  // lapped once per presented frame
constexpr uint32_t kRandomLast = 0x83C3393Cu;       // the arcade generator's last value
constexpr uint32_t kCurrentResourceGroup = 0x83E5EF7Cu;
constexpr uint32_t kResourceRefCount = 88;

// Read-only floats of the executable.
constexpr uint32_t kClockScale = 0x82008E6Cu;
constexpr uint32_t kAngleScale = 0x8200D0D0u;
constexpr uint32_t kAngleDivisor = 0x8200D0CCu;
constexpr uint32_t kRadianFactor = 0x8200D0A4u;
constexpr uint32_t kRoundingOffset = 0x82000AD8u;
constexpr uint32_t kShortestStep = 0x82000AA0u;
constexpr uint32_t kLongestStep = 0x82000D08u;

using guest_values::Constant;

// f1 = the routine's result of f1 = x, rounded to single precision.
double TrigOf(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t routine, double x) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  ctx.f1.f64 = x;
  call(routine);
  return double(float(ctx.f1.f64));
}

// The integer angle scaled into the radian-factor unit of the scaled sine and cosine.
double ScaledAngle(vela::PPCContext& ctx, uint8_t* base) {
  const double angle = double(float(int32_t(ctx.r3.u32)));
  return DivS(MulS(angle, Constant(base, kAngleScale)), Constant(base, kAngleDivisor));
}

}  // namespace arcade_services_detail

PPC_FUNC(ArcadeSvc_CopyMemory) {
  Caller call(ctx, base, addr::ArcadeSvc_CopyMemory);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t destination = ctx.r3.u32;
  call(addr::Console_memcpy);  // r3..r5 as given
  ctx.r3.u64 = destination;
}

PPC_FUNC(ArcadeSvc_ElapsedScaled) {
  using namespace arcade_services_detail;
  Caller call(ctx, base, addr::ArcadeSvc_ElapsedScaled);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Timer_ElapsedMilliseconds, {GA(kClockTimer)});
  const double ms = double(float(double(ctx.r3.u64)));
  const double scaled = MulS(ms, Constant(base, kClockScale));
  ctx.r3.u64 = uint32_t(uint64_t(TruncToS64(scaled)));
}

PPC_FUNC(ArcadeSvc_TrigOfAngleA) {
  using namespace arcade_services_detail;
  ctx.f1.f64 = TrigOf(ctx, base, addr::ArcadeSvc_TrigOfAngleA, addr::Math_SinScaled, ScaledAngle(ctx, base));
}

PPC_FUNC(ArcadeSvc_TrigOfAngleB) {
  using namespace arcade_services_detail;
  ctx.f1.f64 = TrigOf(ctx, base, addr::ArcadeSvc_TrigOfAngleB, addr::Math_CosScaled, ScaledAngle(ctx, base));
}

PPC_FUNC(Math_SinScaled) {
  using namespace arcade_services_detail;
  const double y = MulS(ctx.f1.f64, Constant(base, kRadianFactor));
  ctx.f1.f64 = TrigOf(ctx, base, addr::Math_SinScaled, addr::Console_sin, y);
}

PPC_FUNC(Math_CosScaled) {
  using namespace arcade_services_detail;
  const double y = MulS(ctx.f1.f64, Constant(base, kRadianFactor));
  ctx.f1.f64 = TrigOf(ctx, base, addr::Math_CosScaled, addr::Console_cos, y);
}

PPC_FUNC(ArcadeSvc_RoundShifted) {
  using namespace arcade_services_detail;
  Caller call(ctx, base, addr::ArcadeSvc_RoundShifted);
  StackFrame<0x60> frame(ctx, base);
  ctx.f1.f64 = SubS(ctx.f1.f64, Constant(base, kRoundingOffset));
  const int32_t whole = int32_t(call(addr::ArcadeSvc_RoundToInt));
  ctx.f1.f64 = double(float(whole));
}

PPC_FUNC(ArcadeRandom_TopByte) {
  using namespace arcade_services_detail;
  const uint8_t top = vela::Load8(base, GA(kRandomLast));  // bits 24 to 31 of the big-endian word
  Arc(base).SetDB(0, top);
  ctx.r3.u64 = top;
}

PPC_FUNC(NativeObj_Dispatch2048Thunk) { TailA(ctx, base, addr::NativeObj_Dispatch2048); }

PPC_FUNC(ResourceGroup_GetCurrent) {
  ctx.r3.u64 = vela::Load32(base, GA(arcade_services_detail::kCurrentResourceGroup));
}

PPC_FUNC(Resource_AddRef) {
  const uint32_t count = ctx.r3.u32 + arcade_services_detail::kResourceRefCount;
  vela::Store32(base, count, vela::Load32(base, count) + 1);
}

// The disk layer runs this while a read is pending, so the system notifications keep being served.
PPC_FUNC(LoadingFrame_PumpNotifications) {
  using namespace arcade_services_detail;
  Caller call(ctx, base, addr::LoadingFrame_PumpNotifications);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Timer_LapSeconds, {GA(kFrameTimeTimer)});
  const float step = float(ctx.f1.f64);
  const float shortest = vela::LoadFloat(base, GA(kShortestStep));
  const float longest = vela::LoadFloat(base, GA(kLongestStep));
  float pumped = step;
  if (shortest > step) {
    pumped = shortest;
  } else if (step > longest) {
    pumped = longest;
  }
  ctx.f1.f64 = double(pumped);
  call(addr::NotificationPump);
}

// The do-nothing services: arguments taken and dropped (the argument area they are kept in belongs to the
// caller and nobody reads it back); the result is 0, the first argument unchanged, or 65.
#define RETURNS_ZERO(name) \
  PPC_FUNC(name) { ctx.r3.u64 = 0; }
#define RETURNS_FIRST(name) \
  PPC_FUNC(name) {}

RETURNS_ZERO(Stub_ReturnZero)
RETURNS_FIRST(Stub_Args1)
RETURNS_ZERO(Stub_Args1Ret0)
RETURNS_ZERO(Stub_Args1Ret0B)
RETURNS_FIRST(Stub_Args2)
RETURNS_ZERO(Stub_Args2Ret0)
RETURNS_FIRST(Stub_Args3)
RETURNS_ZERO(Stub_Args3Ret0)
RETURNS_FIRST(Stub_Args5)
RETURNS_ZERO(Stub_ByteRet0)
RETURNS_ZERO(Stub_Bytes2Ret0)
RETURNS_FIRST(Stub_WordByte)

#undef RETURNS_ZERO
#undef RETURNS_FIRST

PPC_FUNC(Stub_Return65) { ctx.r3.u64 = 65; }

}  // namespace guest
