// The system's overlapped record of an asynchronous XAM call (28 bytes): +0 status, +4 the call's answer
// (bytes or items), +12 the event to signal, +24 the extended error. The stand-in's calls finish before they
// return, so a call given a record completes it at once and answers 997 (I/O pending) as the system does.
#pragma once

#include <cstdint>

#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/kernel/xevent.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ppc/posted_word.h"

namespace guest::console {

inline constexpr uint32_t kErrorIoPending = 997;
inline constexpr uint32_t kErrorIoIncomplete = 996;
inline constexpr uint32_t kErrorDeviceNotConnected = 1167;

// The answer of a call that ended with `result`: with a record, the record completed and 997; else the result.
// The extended error is the result unless the call gives one of its own.
inline uint32_t FinishXamCall(uint8_t* base, uint32_t overlapped, uint32_t result, uint32_t answer,
                              uint32_t extended_error) {
  if (overlapped == 0) return result;
  vela::Store32(base, overlapped + 4, answer);
  vela::Store32(base, overlapped + 24, extended_error);
  // The status word last: a guest that polls it finds the rest of the record in place.
  vela::StoreRelease32(base, overlapped + 0, result);
  if (const auto event = LookupAs<vela::system::XEvent>(vela::Load32(base, overlapped + 12))) event->Set();
  return kErrorIoPending;
}
inline uint32_t FinishXamCall(uint8_t* base, uint32_t overlapped, uint32_t result, uint32_t answer = 0) {
  return FinishXamCall(base, overlapped, result, answer, result);
}

}  // namespace guest::console
