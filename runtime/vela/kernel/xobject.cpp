/*
 * Counts references and runs waits: Wait sleeps on the condition variable under the object's mutex
 * until signalled_ is set, then lets the object's kind take its part of the signal.
 */
#include "runtime/vela/kernel/xobject.h"

#include <chrono>

namespace vela::system {

void XObject::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool XObject::signalled() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

void XObject::Signal() {
  ChangeState([this] { signalled_ = true; });
}

void XObject::Unsignal() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

uint32_t XObject::Wait(uint32_t /*wait_reason*/, uint32_t /*processor_mode*/, bool /*alertable*/,
                       const int64_t* timeout) {
  if (!Waitable()) return kWaitFailed;
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return signalled_; };
  if (!timeout) {
    signalled_cv_.wait(lock, ready);
  } else {
    // The console counts in 100 ns units; a negative value is relative to now.
    const int64_t units = *timeout < 0 ? -*timeout : *timeout;
    if (!signalled_cv_.wait_for(lock, std::chrono::nanoseconds(units * 100), ready)) return kWaitTimeout;
  }
  // Still under the lock that saw the signal, so two woken waiters cannot both take an automatic
  // event's one signal.
  TakeSignalLocked();
  return kWaitSuccess;
}

}  // namespace vela::system
