// Natives that start background work on the game's job queue, set the display pass's parameters, and give
// the scripts interpolation, random numbers, a fixed-id test and a debug print of their operands.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/jobs/job_queue.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

namespace {

// Turns script arguments, found in the context's r and f registers, into calls on the job queue
// and the renderer, or into results left in r3 or f1. The job natives narrow their floats to
// single precision, take them as raw bits and hand them to Submit, which lays them out as
// consecutive guest words. The replace natives also cancel their kind before submitting. Arguments
// are read before any guest call, since calls use the same registers.
float SingleConstant(const uint8_t* base, uint32_t address) { return float(guest_values::Constant(base, address)); }

// The float arguments f1 onward, as single-precision values.
float FloatArgument(vela::PPCContext& ctx, int n) { return float(ctx.fpr(n).f64); }

// One job: the block built on the native's frame from its words, submitted with argument word 0.
void Submit(vela::PPCContext& ctx, uint8_t* base, uint32_t kind, std::initializer_list<uint32_t> words) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  // The word list has to fit the 48 bytes asked for here; the longest in use, nine words for kind
  // 5, takes 36.
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t block = frame.Local(0);
  uint32_t at = block;
  for (const uint32_t w : words) {
    vela::Store32(base, at, w);
    at += 4;
  }
  call(addr::JobQueue_Submit, {GA(kGameJobQueue), kind, 0, block});
}

// Keeps the bit pattern instead of converting the number, so 1.0f becomes 0x3F800000.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// A float kept when it lies between the two constants, else the constant it passed (the lower tested first).
float Limit(const uint8_t* base, float v, uint32_t low, uint32_t high) {
  // A NaN fails both comparisons and comes back unchanged.
  if (v < SingleConstant(base, low)) return SingleConstant(base, low);
  if (v > SingleConstant(base, high)) return SingleConstant(base, high);
  return v;
}

}  // namespace

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

PPC_FUNC(Job_Submit13) {
  const float scaled = float(MulS(st::FloatArgument(ctx, 3), st::SingleConstant(base, st::kJobScale)));
  // The integer argument r3 goes last in the block, after the five floats.
  st::Submit(ctx, base, 13,
         {st::Bits(st::FloatArgument(ctx, 1)), st::Bits(st::FloatArgument(ctx, 2)), st::Bits(scaled), st::Bits(st::FloatArgument(ctx, 4)),
          st::Bits(st::FloatArgument(ctx, 5)), ctx.r3.u32});
}

PPC_FUNC(Job_Submit14) {
  st::Submit(ctx, base, 14,
         {st::Bits(st::FloatArgument(ctx, 1)), st::Bits(st::FloatArgument(ctx, 2)), st::Bits(st::FloatArgument(ctx, 3)),
          st::Bits(st::FloatArgument(ctx, 4)), st::Bits(st::FloatArgument(ctx, 5)), st::Bits(st::FloatArgument(ctx, 6)), ctx.r3.u32});
}

PPC_FUNC(Job_ReplaceKind0) {
  // Held to 1 through 3: 0 and -5 become 1, 7 becomes 3. The unsigned comparison is sound because
  // values below 1 are already handled.
  int32_t n = int32_t(ctx.r3.u32);
  if (n < 1) {
    n = 1;
  } else if (uint32_t(n) >= 4) {
    n = 3;
  }
  const float a = st::Limit(base, st::FloatArgument(ctx, 1), st::kZero, st::kOne);
  const float b = st::Limit(base, st::FloatArgument(ctx, 2), st::kJobK2, st::kJobK3);
  {
    // Cancelling has to come first, as a cancel by kind after the submission would cover the new
    // job too. The scope ends this Caller before Submit makes its own.
    Caller call(ctx, base, file_layer::kUnplacedRoutine);
    call(addr::JobQueue_CancelByKind, {GA(st::kGameJobQueue), 0});
  }
  st::Submit(ctx, base, 0, {uint32_t(n), st::Bits(a), st::Bits(b)});
}

PPC_FUNC(Job_ReplaceKind5) {
  const uint32_t one = st::Bits(st::SingleConstant(base, st::kOne));
  uint32_t a[7];
  // All seven floats are copied out before the cancel call, which may overwrite the float
  // registers.
  for (int i = 0; i < 7; ++i) a[i] = st::Bits(st::FloatArgument(ctx, i + 1));
  {
    Caller call(ctx, base, file_layer::kUnplacedRoutine);
    call(addr::JobQueue_CancelByKind, {GA(st::kGameJobQueue), 5});
  }
  // Two groups of three floats, each followed by the kOne constant as a fourth word, then f7
  // alone.
  st::Submit(ctx, base, 5, {a[0], a[1], a[2], one, a[3], a[4], a[5], one, a[6]});
}

PPC_FUNC(Job_Submit4) {
  st::Submit(ctx, base, 4,
         {st::Bits(st::FloatArgument(ctx, 1)), st::Bits(st::FloatArgument(ctx, 2)), st::Bits(st::FloatArgument(ctx, 3)),
          st::Bits(st::FloatArgument(ctx, 4)), st::Bits(st::FloatArgument(ctx, 5)), st::Bits(st::FloatArgument(ctx, 6)),
          st::Bits(st::FloatArgument(ctx, 7))});
}

PPC_FUNC(Job_Submit11) {
  st::Submit(ctx, base, 11,
         {st::Bits(st::FloatArgument(ctx, 1)), st::Bits(st::FloatArgument(ctx, 2)), st::Bits(st::FloatArgument(ctx, 3)),
          st::Bits(st::FloatArgument(ctx, 4)), st::Bits(st::FloatArgument(ctx, 5)), 0});
}

PPC_FUNC(Job_CancelKind) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  call(addr::JobQueue_CancelByKind, {GA(st::kGameJobQueue), ctx.r3.u32});
}

PPC_FUNC(Job_CancelAll) { jobs::JobQueue_CancelAll(base, GA(st::kGameJobQueue)); }

PPC_FUNC(DisplayPass_Set) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  // The five values go on as doubles, without the narrowing the job natives apply.
  call(addr::Render_SetParamBlock, {1}, {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64, ctx.f5.f64});
}

PPC_FUNC(DisplayPass_SetDefaults) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  double d[5];
  for (int i = 0; i < 5; ++i) d[i] = double(st::SingleConstant(base, st::kDisplayDefaults[i]));
  call(addr::Render_SetParamBlock, {1}, {d[0], d[1], d[2], d[3], d[4]});
}

PPC_FUNC(Math_Lerp) {
  const double t = ctx.f1.f64, a = ctx.f2.f64, b = ctx.f3.f64;
  // t is not clamped: with a = 10 and b = 20, t = 0.25 gives 12.5 and t = 1.5 gives 25.
  ctx.f1.f64 = MaddS(t, SubS(b, a), a);
}

PPC_FUNC(Math_InverseLerp) {
  const double x = ctx.f1.f64, a = ctx.f2.f64, b = ctx.f3.f64;
  // With a = 10 and b = 20, x = 12.5 gives 0.25. Equal a and b divide by zero, which yields a NaN
  // when x equals them as well.
  ctx.f1.f64 = ConsoleNaN(DivS(SubS(x, a), SubS(b, a)));
}

PPC_FUNC(Random_IntBetween) {
  Caller call(ctx, base, addr::Random_IntBetween);
  const uint32_t lo = ctx.r3.u32;
  uint32_t hi = ctx.r4.u32;
  // Drawn before the bounds are compared, so a reversed range still uses up one random number.
  const uint32_t r = call(addr::Random_Next);
  if (int32_t(hi) < int32_t(lo)) hi = lo;
  // The bounds are inclusive. A range covering all 32-bit values wraps n to 0; q is then 0 and r
  // is used whole.
  const uint32_t n = hi - lo + 1;
  const uint32_t q = n != 0 ? r / n : 0;
  // r - q * n is r modulo n: lo = 5, hi = 8 and r = 10 give n = 4, q = 2, remainder 2 and result
  // 7.
  ctx.r3.u64 = S(int32_t(lo + (r - q * n)));
}

PPC_FUNC(Random_FloatBetween) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  call.Tail(addr::Random_RangeA);  // f1 and f2 as given
}

PPC_FUNC(Value_EqualsFixedId) { ctx.r3.u64 = ctx.r3.u32 == st::kFixedId ? 1 : 0; }

PPC_FUNC(Debug_PrintOperands) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  if (const uint32_t operands = ctx.r3.u32; operands != 0) {
    call(addr::DebugOutputSink, {1, 4, GA(st::kOperandsFormat), operands});
  }
}

}  // namespace guest
