// The status callback the arcade program's entry hands over with the status record it fills. The
// registration service keeps neither, so nothing calls the callback; the record changes only through its
// other writers and the art block's reset.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "guest/presentation/select_art/select_art.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// The notification codes the callback records; both are kept as the one status the file code waits for.
constexpr int32_t kCodeReported = -23, kCodeReportedToo = -33;

}  // namespace presentation_select_art

PPC_FUNC(StatusWord_Register) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::StatusWord_Register);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Stub_Args2, {GA(addr::StatusWord_Callback), GA(kStatusRecord)});
}

// r3 = the status record, r4 = the notification code.
PPC_FUNC(StatusWord_Callback) {
  using namespace presentation_select_art;
  const int32_t code = ctx.r4.s32;
  if (code != kCodeReported && code != kCodeReportedToo) return;
  vela::Store32(base, ctx.r3.u32, uint32_t(kStatusReported));
  vela::Store32(base, ctx.r3.u32 + 4, 1);
}

}  // namespace guest
