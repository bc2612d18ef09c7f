// A game file that cannot be opened or read ends the title on the system's dirty-disc screen: from the
// loader thread after a return to the front end, from the main thread on a thread of its own while the main
// thread keeps presenting frames. And the relaunch of the game image when the engine asks for a restart.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/disc_error/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace disc_error_detail {

constexpr uint32_t kLoaderThreadRunning = 0x83C1A2E3u;  // byte
constexpr uint32_t kThreadName = 0x8200D580u;
constexpr uint32_t kGameImagePath = 0x8200D0E8u;
constexpr uint32_t kErrorCode = 1, kErrorLevel = 200;
constexpr uint32_t kNetSocket = 0x83C24DE0u;

}  // namespace disc_error_detail

PPC_FUNC(HandleDiscReadError) {
  using namespace disc_error_detail;
  Caller call(ctx, base, addr::HandleDiscReadError);
  StackFrame<0x60> frame(ctx, base, 0x10);
  // The source text and line of the failing call site stay in the frame, for a debugger.
  vela::Store32(base, frame.Local(0), ctx.r3.u32);
  vela::Store32(base, frame.Local(4), ctx.r4.u32);

  if (vela::Load8(base, GA(kLoaderThreadRunning)) != 0) {
    call(addr::GameSession_Leave);
    call(addr::ErrorPopup_Show);
    call(addr::SetError, {kErrorCode, kErrorLevel});
    call(addr::Sdk_ShowDirtyDiscError, {0});
    return;
  }
  call(addr::Thread_Start, {frame.sp() + 0x50, GA(addr::DiscErrorThread_Main), 0, GA(kThreadName)});
  // The dirty-disc screen ends the title; until then the main thread keeps the display going.
  for (;;) call(addr::TickFrame_Run);
}

PPC_FUNC(DiscErrorThread_Main) {
  Caller call(ctx, base, addr::DiscErrorThread_Main);
  StackFrame<0x50> frame(ctx, base);
  call(addr::Sdk_ShowDirtyDiscError, {0});
}

PPC_FUNC(Game_RelaunchTitle) {
  using namespace disc_error_detail;
  Caller call(ctx, base, addr::Game_RelaunchTitle);
  StackFrame<0x50> frame(ctx, base);
  if (call(addr::Display_GetModeFlag) != 0) call(addr::Display_Present);
  call(addr::Audio_ReleaseAll);
  call(addr::NotifyListener_Close);
  call(addr::Online_Shutdown);
  call(addr::NetSocket_Shutdown, {GA(kNetSocket)});
  call(addr::Sdk_LaunchTitle, {GA(kGameImagePath), 0});
}

}  // namespace guest
