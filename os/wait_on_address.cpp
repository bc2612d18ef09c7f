#include "os/wait_on_address.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace pugil::os {

namespace {

// The shared (not process-private) form, so a word mapped at two addresses is one futex.
long Futex(const volatile uint32_t* address, int op, uint32_t value, const timespec* timeout) {
  return ::syscall(SYS_futex, const_cast<uint32_t*>(address), op, value, timeout, nullptr, 0);
}

}  // namespace

AddressWaitOutcome WaitOnAddress(const volatile uint32_t* address, uint32_t compare, uint32_t timeout_ms) {
  AddressWaitOutcome outcome;
  if (!address || (reinterpret_cast<uintptr_t>(address) & 3u) != 0) {
    outcome.error = EINVAL;
    return outcome;
  }
  timespec timeout{static_cast<time_t>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000000L};
  if (Futex(address, FUTEX_WAIT, compare, &timeout) == 0) {
    outcome.result = AddressWaitResult::kWoken;
    return outcome;
  }
  switch (errno) {
    case EAGAIN:  // the word held another value already
    case EINTR:   // a signal: as a spurious wake-up
      outcome.result = AddressWaitResult::kWoken;
      break;
    case ETIMEDOUT:
      outcome.result = AddressWaitResult::kTimedOut;
      break;
    default:
      outcome.result = AddressWaitResult::kFailed;
      outcome.error = errno;
      break;
  }
  return outcome;
}

void WakeByAddressAll(const volatile uint32_t* address) {
  if (address) Futex(address, FUTEX_WAKE, INT_MAX, nullptr);
}

}  // namespace pugil::os
