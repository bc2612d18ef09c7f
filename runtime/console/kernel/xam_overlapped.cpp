// The SDK's overlapped-record calls of an asynchronous XAM call: its result, its extended error and the
// cancellation of a running one. The record (XOVERLAPPED, big-endian words) holds the result at +0, which reads
// 997 (ERROR_IO_PENDING) while the request runs, the length at +4 and the extended error at +24.
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/xam_overlapped.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ppc/posted_word.h"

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

namespace guest::overlapped_detail {

using console::kErrorIoIncomplete;
using console::kErrorIoPending;
constexpr uint32_t kCancelled = 1223;  // ERROR_CANCELLED
constexpr uint32_t kLength = 4, kExtendedError = 24;

}  // namespace guest::overlapped_detail

namespace guest {

// XCancelOverlapped: r3 the record (r4 passed on by the game, unused here). A running request is marked
// cancelled (ERROR_CANCELLED as its result and extended error) and r3 = 0; a finished one is left as it is,
// also with 0.
PPC_FUNC(Console_XCancelOverlapped) {
  using namespace overlapped_detail;
  const uint32_t record = ctx.r3.u32;
  if (vela::LoadAcquire32(base, record) == kErrorIoPending) {
    vela::Store32(base, record + kExtendedError, kCancelled);
    vela::Store32(base, record + kLength, 0);
    vela::StoreRelease32(base, record, kCancelled);
  }
  ctx.r3.u64 = 0;
}

// XGetOverlappedExtendedError: r3 the record. r3 = 996 while the request runs, else its extended error (0 on
// success, the service's error code of a failed request).
PPC_FUNC(Console_XGetOverlappedExtendedError) {
  using namespace overlapped_detail;
  const uint32_t record = ctx.r3.u32;
  ctx.r3.u64 = vela::LoadAcquire32(base, record) == kErrorIoPending ? kErrorIoIncomplete
                                                               : vela::Load32(base, record + kExtendedError);
}

}  // namespace guest
