#include "runtime/vela/kernel/xthread.h"

#include <chrono>
#include <thread>

#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"

namespace vela::system {

void XObject::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool XObject::signalled() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

void XObject::Signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  signalled_cv_.notify_all();
}

uint32_t XObject::Wait(uint32_t /*wait_reason*/, uint32_t /*processor_mode*/, bool /*alertable*/,
                       const int64_t* timeout) {
  std::unique_lock lock(mutex_);
  if (!timeout) {
    signalled_cv_.wait(lock, [this] { return signalled_; });
    return kWaitSuccess;
  }
  // The console counts in 100 ns units; a negative value is relative to now.
  const int64_t units = *timeout < 0 ? -*timeout : *timeout;
  const auto duration = std::chrono::nanoseconds(units * 100);
  return signalled_cv_.wait_for(lock, duration, [this] { return signalled_; }) ? kWaitSuccess : kWaitTimeout;
}

XThread* XThread::Create(memory::Memory* memory, uint32_t entry, uint32_t argument, uint32_t stack_size) {
  if (!memory || !memory->initialized()) return nullptr;
  const uint32_t stack = memory->SystemHeapAlloc(stack_size, 0x1000, 1);
  if (!stack) return nullptr;
  return new XThread(memory, entry, argument, stack, stack_size);
}

XThread::XThread(memory::Memory* memory, uint32_t entry, uint32_t argument, uint32_t stack_base,
                 uint32_t stack_size)
    : memory_(memory), entry_(entry), argument_(argument), stack_base_(stack_base), stack_size_(stack_size) {}

XThread::~XThread() {
  if (memory_) memory_->SystemHeapFree(stack_base_);
}

uint32_t XThread::Resume(uint32_t* suspend_count) {
  const bool was_started = started_.exchange(true);
  if (suspend_count) *suspend_count = was_started ? 0 : 1;
  if (was_started) return 0;
  Retain();  // the running thread keeps the object alive until its routine returned
  std::thread([this] {
    Run();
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
