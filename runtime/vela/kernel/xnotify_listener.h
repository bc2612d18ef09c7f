// A system notification listener: the handle a title reads its notifications through. The notifications
// themselves wait in the console's notification queues under the listener's handle.
#pragma once

#include "runtime/vela/kernel/xobject.h"

namespace vela::system {

// No wait ends on a listener. Made with new; the creator holds one reference.
class XNotifyListener final : public XObject {
 public:
  static constexpr Type kType = Type::kNotifyListener;

  XNotifyListener() : XObject(kType) {}

 private:
  ~XNotifyListener() override = default;
  bool Waitable() const override { return false; }
};

}  // namespace vela::system
