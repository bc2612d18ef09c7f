// The guest thread that runs a guest routine on a host thread of its own.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/vela/kernel/xobject.h"
#include "runtime/vela/ppc/context.h"

namespace vela::memory {
class Memory;
}

namespace vela::system {

// A guest thread: created suspended with its own register file and guest stack; Resume starts a host thread
// that calls the guest entry routine through the function table. When the routine returns, its stack goes back
// to the heap and the object is signalled. The creator holds one reference.
class XThread final : public XObject {
 public:
  static constexpr Type kType = Type::kThread;
  static constexpr uint32_t kDefaultStackSize = 256 * 1024;

  // Null when the guest stack cannot be allocated.
  static XThread* Create(memory::Memory* memory, uint32_t entry, uint32_t argument,
                         uint32_t stack_size = kDefaultStackSize);

  // Starts the thread the first time; returns 0 (success). `suspend_count` receives the count before the call.
  uint32_t Resume(uint32_t* suspend_count = nullptr);

  uint32_t entry() const { return entry_; }
  // Where the stack was; the block is the heap's again once the routine returned.
  uint32_t stack_base() const { return stack_base_; }
  uint32_t stack_size() const { return stack_size_; }
  // The guest's r3 when its routine returned (valid once signalled).
  uint32_t exit_code() const { return exit_code_; }

 private:
  XThread(memory::Memory* memory, uint32_t entry, uint32_t argument, uint32_t stack_base, uint32_t stack_size);
  ~XThread() override;
  void Run();

  memory::Memory* memory_;
  uint32_t entry_;
  uint32_t argument_;
  uint32_t stack_base_;
  uint32_t stack_size_;
  std::atomic<bool> started_{false};
  uint32_t exit_code_ = 0;
};

}  // namespace vela::system
