// One step of an asynchronous disk request over the console's overlapped file calls: open, read at a
// 2,048-byte-aligned position, poll, close. A step never waits; an operation still in progress answers 0
// and is stepped again on a later pass.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/file_requests.h"
#include "guest/ui_scripts/files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace disk_request {

using namespace file_requests;

// Carries one open, read or close request a step further. DiskRequest_Step picks the operation by
// the request's kind, and the request's status word remembers between calls whether that operation
// is still to be started or is being polled. The file handle, the overlapped block and the
// transferred byte count live in the path slot, so requests on one slot share them and have to run
// one after another, the open first. A step answers 1 once the request is over, whether it worked
// or failed.
inline constexpr uint32_t kOverlappedSize = 20;
inline constexpr uint32_t kOverlappedOffsetLow = kSlotOverlapped + 8, kOverlappedOffsetHigh = kSlotOverlapped + 12;
inline constexpr uint32_t kOverlappedEvent = kSlotOverlapped + 16;
inline constexpr uint32_t kSectorSize = 2048;
inline constexpr uint32_t kInvalidHandle = 0xFFFFFFFFu;
inline constexpr uint32_t kErrorIoIncomplete = 996, kErrorIoPending = 997;
inline constexpr uint32_t kGenericRead = 0x80000000u, kShareRead = 1, kOpenExisting = 3;
inline constexpr uint32_t kOverlappedUnbufferedReadOnly = 0x60000001u;
// Open and Read act on these two status values alone; with any other value they change nothing and
// answer 0.
enum Phase : uint32_t { kStart = 1, kWaiting = 2 };

struct Step {
  Caller& call;
  uint8_t* base;
  uint32_t request, file, transfer_word;

  uint32_t Word(uint32_t address) const { return vela::Load32(base, address); }
  void Set(uint32_t address, uint32_t value) const { vela::Store32(base, address, value); }

  // A failure answers 1 just as success does, which ends the request; only the raised failure
  // count tells the two apart.
  uint32_t Error() const {
    Set(request + kRequestFailures, Word(request + kRequestFailures) + 1);
    return 1;
  }
  uint32_t PendingOrError() const {
    const uint32_t error = call(addr::Console_GetLastError);
    if (error == kErrorIoIncomplete || error == kErrorIoPending) return 0;
    return Error();
  }
  // Counts progress in whole sectors, rounding down: 5,000 transferred bytes advance the position
  // by 2, so the next read starts at byte 4,096 of the request's range and fetches the partial
  // sector again.
  uint32_t Done() const {
    const uint32_t position = Word(request + kRequestPosition) + Word(file + kSlotTransferred) / kSectorSize;
    Set(request + kRequestPosition, position);
    Set(file + kOverlappedOffsetLow, position * kSectorSize);
    return 1;
  }
  // The last argument, 0, tells the call not to wait, so an unfinished operation fails at once
  // with an error that PendingOrError sorts out.
  uint32_t Poll(uint32_t transferred) const {
    return call(addr::Console_GetOverlappedResult, {Word(file + kSlotHandle), file + kSlotOverlapped, transferred, 0});
  }

  uint32_t Open() const {
    switch (Word(request + kRequestStatus)) {
      case kStart: {
        vela::GuestFill(base, file + kSlotOverlapped, 0, kOverlappedSize);
        // A manual-reset event, initially unsignalled. It has to be stored after the fill above,
        // which clears the whole overlapped block including this word.
        Set(file + kOverlappedEvent, call(addr::Console_CreateEvent, {0, 1, 0, 0}));
        const uint32_t handle = call(addr::Console_CreateFile, {file + kSlotPath, kGenericRead, kShareRead, 0,
                                                                kOpenExisting, kOverlappedUnbufferedReadOnly, 0});
        // Stored before the check, so a failed open leaves the invalid handle value in the slot
        // rather than an old handle.
        Set(file + kSlotHandle, handle);
        if (handle == kInvalidHandle) return Error();
        Set(file + kOverlappedOffsetLow, 0);
        Set(file + kOverlappedOffsetHigh, 0);
        Set(file + kSlotBasePosition, 0);
        Set(request + kRequestStatus, kWaiting);
        return 0;
      }
      case kWaiting:
        // The byte count of an open is of no use, so it goes to a scratch word on the stack frame
        // and the slot's own count stays untouched.
        return Poll(transfer_word) != 0 ? 1 : PendingOrError();
      default:
        return 0;
    }
  }

  uint32_t Read() const {
    switch (Word(request + kRequestStatus)) {
      case kStart: {
        // Unbuffered files accept only sector-aligned offsets, hence positions in sectors: base 10
        // and position 3 give byte 13 * 2,048 = 26,624.
        Set(file + kOverlappedOffsetLow,
            (Word(file + kSlotBasePosition) + Word(request + kRequestPosition)) * kSectorSize);
        // A nonzero answer means the read completed at once and the slot's byte count is already
        // valid, so the waiting phase is skipped.
        if (call(addr::Console_ReadFile, {Word(file + kSlotHandle), Word(request + kRequestDestination),
                                          Word(request + kRequestCount_), file + kSlotTransferred,
                                          file + kSlotOverlapped}) != 0) {
          return Done();
        }
        if (call(addr::Console_GetLastError) == kErrorIoPending) {
          Set(request + kRequestStatus, kWaiting);
          return 0;
        }
        return Error();
      }
      case kWaiting:
        // The poll writes the final byte count into the slot, which Done then reads; the order
        // matters.
        return Poll(file + kSlotTransferred) != 0 ? Done() : PendingOrError();
      default:
        return 0;
    }
  }

  // Finishes in one step without looking at the status. The invalid handle value is written last,
  // because the word is still needed for the call before it.
  uint32_t Close() const {
    call(addr::Console_CloseHandle, {Word(file + kOverlappedEvent)});
    call(addr::Console_CloseHandle, {Word(file + kSlotHandle)});
    Set(file + kSlotHandle, kInvalidHandle);
    return 1;
  }
};

}  // namespace disk_request

PPC_FUNC(DiskRequest_Step) {
  using namespace disk_request;
  Caller call(ctx, base, addr::DiskRequest_Step);
  StackFrame<0x60> frame(ctx, base, 8);
  const uint32_t request = ctx.r3.u32;
  const Step step{call, base, request, vela::Load32(base, request + kRequestSlot), frame.Local(0)};
  uint32_t result = 0;
  switch (vela::Load32(base, request + kRequestKind)) {
    case kOpen: result = step.Open(); break;
    case kRead: result = step.Read(); break;
    case kClose: result = step.Close(); break;
    default: break;
  }
  ctx.r3.u64 = result;
}

}  // namespace guest
