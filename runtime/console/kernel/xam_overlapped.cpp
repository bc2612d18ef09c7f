// The SDK's overlapped-result query of an asynchronous XAM call.
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"

namespace guest {

// XGetOverlappedResult: r3 overlapped record, r4 address for the call's answer or 0, r5 wait. r3 = the call's
// result; 996 while it is still pending (after waiting for the record's event, with r5 set, when it has one).
PPC_FUNC(Console_XGetOverlappedResult) {
  const uint32_t overlapped = ctx.r3.u32;
  uint32_t status = vela::Load32(base, overlapped);
  if (status == console::kErrorIoPending && ctx.r5.u32 != 0) {
    if (const auto event = console::LookupAs<vela::system::XEvent>(vela::Load32(base, overlapped + 12))) {
      event->Wait(0, 0, false, nullptr);
      status = vela::Load32(base, overlapped);
    }
  }
  if (status == console::kErrorIoPending) {
    ctx.r3.u64 = console::kErrorIoIncomplete;
    return;
  }
  if (ctx.r4.u32) vela::Store32(base, ctx.r4.u32, vela::Load32(base, overlapped + 4));
  ctx.r3.u64 = status;
}

}  // namespace guest
