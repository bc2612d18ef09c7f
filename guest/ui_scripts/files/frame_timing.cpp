// The frame's time step in seconds, limited to a largest step, and the running time, measured on the game's
// timer once per frame; a hold flag freezes what the readers see.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace frame_timing {

// The first two values are what the readers see, and they stop changing while the hold byte is
// non-zero. The raw pair after them is written by every update, held or not.
inline constexpr uint32_t kFrameDeltaSeconds = 0x84817D70u;
inline constexpr uint32_t kFrameTimeSeconds = 0x84817D74u;
inline constexpr uint32_t kFrameRawDeltaSeconds = 0x84817D78u;
inline constexpr uint32_t kFrameRawTimeSeconds = 0x84817D7Cu;
inline constexpr uint32_t kFrameLastCount = 0x84817D80u;   // 64-bit
inline constexpr uint32_t kFrameDeltaCount = 0x84817D88u;  // 64-bit
inline constexpr uint32_t kFrameTimeHeld = 0x84817D90u;    // byte
inline constexpr uint32_t kEngineFrameDelta = 0x83A4ED10u;
inline constexpr uint32_t kGameTimer = 0x8480BCB8u;
inline constexpr uint32_t kFrameCountScale = 0x82023224u;
inline constexpr uint32_t kFrameMaxDelta = 0x82001A14u;
inline constexpr uint32_t kResetValue = 0x82000AA0u;
// The difference taken when the timer went back.
inline constexpr uint64_t kBackwardsCount = 125000;

using guest_values::Constant;
void SetFloat(uint8_t* base, uint32_t address, float v) { vela::StoreFloat(base, GA(address), v); }

// The count is 64 bits wide, so it is taken from the whole of r3 after the call. The ctx given
// here must therefore be the one the Caller was built on.
uint64_t Now(Caller& call, vela::PPCContext& ctx) {
  call(addr::Timer_ElapsedMilliseconds, {GA(kGameTimer)});
  return ctx.r3.u64;
}

// A count converted to floating point and scaled, rounded to single precision.
float Seconds(const uint8_t* base, uint64_t count) {
  return float(double(int64_t(count)) * double(Constant(base, kFrameCountScale)));
}

}  // namespace frame_timing

using namespace frame_timing;

PPC_FUNC(FrameTiming_Reset) {
  Caller call(ctx, base, addr::FrameTiming_Reset);
  StackFrame<0x50> frame(ctx, base);
  const float reset = float(Constant(base, kResetValue));
  for (const uint32_t at : {kFrameDeltaSeconds, kFrameTimeSeconds, kFrameRawDeltaSeconds, kFrameRawTimeSeconds}) {
    SetFloat(base, at, reset);
  }
  // The next update measures from this moment. Without it the first step would run from whatever
  // count was stored before the reset.
  vela::Store64(base, GA(kFrameLastCount), Now(call, ctx));
  vela::Store64(base, GA(kFrameDeltaCount), 0);
  vela::Store8(base, GA(kFrameTimeHeld), 0);
}

PPC_FUNC(FrameTiming_Update) {
  Caller call(ctx, base, addr::FrameTiming_Update);
  StackFrame<0x50> frame(ctx, base);
  const uint64_t now = Now(call, ctx);
  const uint64_t last = vela::Load64(base, GA(kFrameLastCount));
  // The counts are unsigned, so a plain subtraction would wrap when the timer went back: last 1000
  // and now 990 would give nearly 2^64. That case takes the fixed difference instead, and equal
  // counts give 0.
  const uint64_t difference = now < last ? kBackwardsCount : now - last;
  vela::Store64(base, GA(kFrameDeltaCount), difference);
  // Stored even after a backward jump and while the time is held, so the next difference is again
  // that of one update.
  vela::Store64(base, GA(kFrameLastCount), now);
  float step = Seconds(base, difference);
  SetFloat(base, kFrameRawDeltaSeconds, step);
  const float total = Seconds(base, now);
  SetFloat(base, kFrameRawTimeSeconds, total);
  const float largest = float(Constant(base, kFrameMaxDelta));
  // The limited step also replaces the raw delta. The 64-bit difference stored above and the
  // running time, which comes from the timer's count and not from summed steps, are not limited.
  if (step > largest) {
    step = largest;
    SetFloat(base, kFrameRawDeltaSeconds, step);
  }
  // While held, both published values keep their last state. After the release the time jumps to
  // the timer's current value, but the step is still that of a single update.
  if (vela::Load8(base, GA(kFrameTimeHeld)) == 0) {
    SetFloat(base, kFrameDeltaSeconds, step);
    SetFloat(base, kFrameTimeSeconds, total);
  }
  // The engine gets the published delta and not the local step, so during a hold it keeps seeing
  // the last delta from before it.
  vela::StoreFloat(base, GA(kEngineFrameDelta), vela::LoadFloat(base, GA(kFrameDeltaSeconds)));
}

}  // namespace guest
