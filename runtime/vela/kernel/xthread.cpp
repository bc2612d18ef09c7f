#include "runtime/vela/kernel/xthread.h"

#include <signal.h>

#include <cstdlib>
#include <thread>

#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"

namespace vela::system {

namespace {

// A guest thread runs translated code whose calls nest on the host stack as deep as the game's do; a fault handler
// that runs on an overflowed stack faults again and the process dies unreported. Each guest thread has a signal
// stack of its own for as long as it runs.
class ThreadSignalStack {
 public:
  ThreadSignalStack() {
    stack_t stack{};
    stack.ss_size = kSize;
    stack.ss_sp = std::malloc(kSize);
    if (stack.ss_sp != nullptr && ::sigaltstack(&stack, nullptr) == 0) memory_ = stack.ss_sp;
    else std::free(stack.ss_sp);
  }
  ~ThreadSignalStack() {
    if (memory_ == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    std::free(memory_);
  }
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  static constexpr size_t kSize = 64 * 1024;
  void* memory_ = nullptr;
};

}  // namespace

XThread* XThread::Create(memory::Memory* memory, uint32_t entry, uint32_t argument, uint32_t stack_size) {
  if (!memory || !memory->initialized()) return nullptr;
  const uint32_t stack = memory->SystemHeapAlloc(stack_size, 0x1000, 1);
  if (!stack) return nullptr;
  return new XThread(memory, entry, argument, stack, stack_size);
}

XThread::XThread(memory::Memory* memory, uint32_t entry, uint32_t argument, uint32_t stack_base,
                 uint32_t stack_size)
    : XObject(kType),
      memory_(memory),
      entry_(entry),
      argument_(argument),
      stack_base_(stack_base),
      stack_size_(stack_size) {}

XThread::~XThread() {
  // A thread that ran gave its stack back when its routine returned.
  if (!started_ && memory_) memory_->SystemHeapFree(stack_base_);
}

uint32_t XThread::Resume(uint32_t* suspend_count) {
  const bool was_started = started_.exchange(true);
  if (suspend_count) *suspend_count = was_started ? 0 : 1;
  if (was_started) return 0;
  Retain();  // the running thread keeps the object alive until its routine returned
  std::thread([this] {
    {
      const ThreadSignalStack signal_stack;
      Run();
    }
    memory_->SystemHeapFree(stack_base_);
    Signal();
    Release();
  }).detach();
  return 0;
}

void XThread::Run() {
  PPCContext ctx{};
  // The stack grows down from the top of the block; the first frame leaves room for the callee's save area.
  ctx.r1.u64 = stack_base_ + stack_size_ - 0x100;
  ctx.r3.u64 = argument_;
  uint8_t* base = memory_->virtual_membase();
  Call(ctx, base, entry_, 0);
  exit_code_ = ctx.r3.u32;
}

}  // namespace vela::system
