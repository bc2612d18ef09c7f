// A kernel file object: an open host file, named by a handle like every kernel object.
#pragma once

#include <cstdint>

#include "runtime/vela/kernel/xobject.h"

namespace vela::system {

// Owns the host descriptor and closes it when the last reference goes. No wait ends on a file: its transfers
// complete at once. Made with new; the creator holds one reference.
class XFile final : public XObject {
 public:
  static constexpr Type kType = Type::kFile;

  explicit XFile(int fd) : XObject(kType), fd_(fd) {}

  int fd() const { return fd_; }
  uint64_t position = 0;  // for reads and writes without an overlapped record

 private:
  ~XFile() override;
  bool Waitable() const override { return false; }

  const int fd_;
};

}  // namespace vela::system
