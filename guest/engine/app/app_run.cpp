// The application run routine: it keeps the command line, sets up memory and the engine, runs the frame
// loop with its frame limiter until a quit is requested, finishes the pending system dialog after each frame,
// then shuts down and launches the executable the quit named, if any.
#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/app/app_common.h"
#include "guest/engine/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace app_run_detail {

using namespace app;

constexpr uint32_t kFrameLimiterRate = 0x8481A2E0u;     // s32, thousandths of a hertz
constexpr uint32_t kFrameLimiterEnabled = 0x8481A2E4u;  // byte
constexpr uint32_t kSysUiOverlapped = 0x8481A2C0u;      // status word +0, extended error +24
constexpr uint32_t kSysUiCompletion = 0x8481A368u;
constexpr uint32_t kSysUiResult = 0x83A4F0A4u;
constexpr uint32_t kSysUiDone = 0x8481A2E5u;  // byte

constexpr uint32_t kIoPending = 997;
constexpr uint32_t kCancelled = 1223;
constexpr int32_t kMillisecondsPerKilohertz = 1000000;

bool QuitRequested(const uint8_t* base) { return vela::Load8(base, GA(kAppQuitRequested)) != 0; }

bool HasLaunchPath(const uint8_t* base) { return vela::Load8(base, GA(kAppLaunchPath)) != 0; }

// The frame period in milliseconds: 1,000,000 / rate, a signed division that truncates toward zero. A rate of 0
// meets the divide check of the console's code (its trap handler logs it) and gives a period of 0.
int64_t FramePeriod(vela::PPCContext& ctx, uint8_t* base) {
  const int32_t rate = int32_t(vela::Load32(base, GA(kFrameLimiterRate)));
  if (rate == 0) {
    ppc_trap(ctx, base, 0);
    return 0;
  }
  return kMillisecondsPerKilohertz / rate;
}

// The system-UI request that has left the pending state is finished: its result kept, its completion run.
void FinishSystemUiRequest(uint8_t* base, Caller& call) {
  const uint32_t completion = vela::Load32(base, GA(kSysUiCompletion));
  if (completion == 0 || vela::Load32(base, GA(kSysUiOverlapped)) == kIoPending) return;
  const uint32_t error = vela::Load32(base, GA(kSysUiOverlapped) + 24);
  if (error == 0) {
    vela::Store32(base, GA(kSysUiResult), 0);
    call.At(completion);
  } else if (error != kCancelled) {
    vela::Store32(base, GA(kSysUiResult), error);
  }
  vela::Store8(base, GA(kSysUiDone), 1);
  vela::Store32(base, GA(kSysUiCompletion), 0);
}

}  // namespace app_run_detail

PPC_FUNC(ApplicationRun) {
  namespace d = app_run_detail;
  Caller call(ctx, base, addr::ApplicationRun);
  StackFrame<0x70> frame(ctx, base, 0x10);
  vela::Store32(base, GA(app::kAppArgCount), ctx.r3.u32);
  vela::Store32(base, GA(app::kAppArgVector), ctx.r4.u32);
  call(addr::Game_ConfigurePlatform, {0});
  call(addr::EngineMemory_Setup);
  if (d::QuitRequested(base)) {
    call(addr::EngineServices_Shutdown);
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::EngineInit);
  if (d::QuitRequested(base)) {
    call(addr::Game_Shutdown);
    call(addr::EngineShutdown);
    call(addr::EngineServices_Shutdown);
    ctx.r3.u64 = 0;
    return;
  }

  int64_t start = 0;
  while (!d::QuitRequested(base)) {
    uint32_t tick = call(addr::GetTickCount);
    int64_t now = int64_t(uint64_t(tick));
    if (vela::Load8(base, GA(d::kFrameLimiterEnabled)) != 0) {
      start += d::FramePeriod(ctx, base);
      // The count is 32 bits wide: after it wraps, a deadline past 2^32 can never be reached, so a reading
      // below the one before it ends the wait as well.
      while (now < start) {
        const uint32_t next = call(addr::GetTickCount);
        if (next < tick) {
          now = int64_t(uint64_t(next));
          break;
        }
        tick = next;
        now = int64_t(uint64_t(next));
      }
    }
    call(addr::EngineFrame);
    start = now;
    d::FinishSystemUiRequest(base, call);
  }

  if (d::HasLaunchPath(base)) app::LaunchHandover(ctx, base, addr::ApplicationRun);
  call(addr::Game_Shutdown);
  call(addr::EngineShutdown);
  call(addr::EngineServices_Shutdown);
  if (d::HasLaunchPath(base)) {
    // On the console the title ends here. Should the launch come back, the routine returns as after a quit
    // without one.
    call(addr::XamLoaderLaunchTitle, {GA(app::kAppLaunchPath), 0});
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
