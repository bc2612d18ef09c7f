// A kernel event: set and reset by whoever holds it, waited on like every kernel object.
#pragma once

#include "runtime/vela/kernel/xobject.h"

namespace vela::system {

// A manual-reset event stays set until Reset; an automatic one is taken by the wait it ends. Made with new; the
// creator holds one reference.
class XEvent final : public XObject {
 public:
  static constexpr Type kType = Type::kEvent;

  XEvent(bool manual_reset, bool initially_set) : XObject(kType), manual_reset_(manual_reset) {
    if (initially_set) Signal();
  }

  void Set() { Signal(); }
  void Reset() { Unsignal(); }
  bool manual_reset() const { return manual_reset_; }

 private:
  ~XEvent() override = default;
  void TakeSignalLocked() override {
    if (!manual_reset_) SetSignalledLocked(false);
  }

  const bool manual_reset_;
};

}  // namespace vela::system
