// Waiting for a 32-bit word in memory to change, and waking the threads that wait for one (futex based).
#pragma once

#include <cstdint>

namespace pugil::os {

enum class AddressWaitResult {
  kWoken,     // woken, or the word no longer held the compare value
  kTimedOut,  // the time ran out
  kFailed,    // the wait could not be made (error holds the system's code)
};

struct AddressWaitOutcome {
  AddressWaitResult result = AddressWaitResult::kFailed;
  int error = 0;
};

// Blocks the calling thread while the 4-byte aligned word at `address` holds `compare` (its bytes as they lie in
// memory), for at most `timeout_ms`. Returns at once when the word holds another value. Wake-ups may come
// without a change; callers read the word again.
AddressWaitOutcome WaitOnAddress(const volatile uint32_t* address, uint32_t compare, uint32_t timeout_ms);

// Wakes every thread that waits on `address`. A writer calls it after storing a new value.
void WakeByAddressAll(const volatile uint32_t* address);

}  // namespace pugil::os
