// A kernel semaphore: a count that releases raise up to a maximum and each wait it ends takes one from.
#pragma once

#include <cstdint>

#include "runtime/vela/kernel/xobject.h"

namespace vela::system {

// Signalled while the count is above 0. Made with new; the creator holds one reference.
class XSemaphore final : public XObject {
 public:
  static constexpr Type kType = Type::kSemaphore;

  // The caller checks 0 <= initial <= maximum and maximum > 0.
  XSemaphore(int32_t initial, int32_t maximum) : XObject(kType), count_(initial), maximum_(maximum) {
    if (initial > 0) Signal();
  }

  using XObject::Release;  // the reference's release
  // Raises the count by `count`; false (and nothing changed) for a count not above 0 or one that would pass the
  // maximum. `previous` (when given) receives the count before the release.
  bool Release(int32_t count, int32_t* previous) {
    return ChangeState([&] {
      if (count <= 0 || int64_t(count_) + count > maximum_) return false;
      if (previous) *previous = count_;
      count_ += count;
      SetSignalledLocked(true);
      return true;
    });
  }

 private:
  ~XSemaphore() override = default;
  void TakeSignalLocked() override { SetSignalledLocked(--count_ > 0); }

  int32_t count_;
  const int32_t maximum_;
};

}  // namespace vela::system
