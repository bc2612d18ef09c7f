// The start-up's paced frame. The boot loop and the disk-file layer's wait call it back to back; it draws and
// presents one frame of the boot logos when the next frame is due and returns at once otherwise.
#include "guest/console/kernel/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/boot/boot_common.h"
#include "guest/startup/boot/routines.h"

namespace guest {

namespace boot_frame_detail {

// Pacing periods in the timer's millisecond unit: a holding logo is drawn at half the rate.
constexpr uint64_t kHoldPeriod = 32000;
constexpr uint64_t kFadePeriod = 16000;
constexpr uint32_t kSleepMilliseconds = 16;
constexpr uint32_t kClearColourAndDepth = 5;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

}  // namespace boot_frame_detail

PPC_FUNC(BootFrame_Step) {
  using namespace boot;
  using namespace boot_frame_detail;
  StackFrame<0x70> frame(ctx, base);
  constexpr uint32_t self = addr::BootFrame_Step;

  const uint32_t guard = vela::Load32(base, PacingTimerGuard());
  if ((guard & 1u) == 0) {
    vela::Store32(base, PacingTimerGuard(), guard | 1u);
    ctx.r3.u64 = PacingTimer();
    CallA(ctx, base, addr::Timer_Start, self);
  }

  const bool holding = vela::Load8(base, SystemUiShown()) == 0 && vela::Load32(base, FadePhase()) == 2;
  const uint64_t period = holding ? kHoldPeriod : kFadePeriod;

  if (vela::Load32(base, LoadingFrameWord()) == 0) return;

  ctx.r3.u64 = PacingTimer();
  CallA(ctx, base, addr::Timer_ElapsedMilliseconds, self);
  if (ctx.r3.u64 <= period) return;

  ctx.r3.u64 = PacingTimer();
  CallA(ctx, base, addr::Timer_LapMilliseconds, self);
  ctx.r3.u64 = kSleepMilliseconds;
  CallA(ctx, base, addr::Console_Sleep, self);

  CallResolved(ctx, base, DisplayGetModeFlag(), self);
  if ((ctx.r3.u32 & 0xFFu) == 0) CallA(ctx, base, addr::Display_BeginFrame, self);

  ctx.r3.u64 = kClearColourAndDepth;
  ctx.r4.u64 = kOpaqueBlack;
  ctx.r5.u64 = 0;
  SetF(ctx.f1, LoadF(base, kUnitF));
  CallA(ctx, base, addr::Render_Clear, self);

  SetF(ctx.f1, LoadF(base, kScreenWidthF));
  SetF(ctx.f2, LoadF(base, kScreenHeightF));
  CallResolved(ctx, base, OverlayPassRender(), self);

  // Through the table, so that a hook standing there runs.
  CallA(ctx, base, addr::BootLogo_Update, self);

  CallA(ctx, base, addr::Display_Present, self);
  CallA(ctx, base, addr::RunFrameCallbacks, self);

  ctx.r3.u64 = FrameTimeTimer();
  CallA(ctx, base, addr::Timer_LapSeconds, self);
  float dt = GetF(ctx.f1);
  const float lower = LoadF(base, LowerClampF());
  const float limit = LoadF(base, kDtLimitF);
  if (dt < lower) dt = lower;
  if (dt > limit) dt = limit;
  SetF(ctx.f1, dt);
  CallA(ctx, base, addr::NotificationPump, self);
}

}  // namespace guest
