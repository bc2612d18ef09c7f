// Calendar time and thread creation of the console C runtime. A guest thread is the runtime's kernel thread: a host
// thread that runs the start routine on a register file of its own, with a stack taken from guest memory.
#include <algorithm>
#include <ctime>

#include "guest/console/crt_thread/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::crt_thread_detail {

constexpr uint32_t kMinimumStack = 0x10000;
constexpr uint32_t kCreateSuspended = 0x4;

}  // namespace guest::crt_thread_detail

namespace guest {

// time: r3 address for the result or 0; r3 = seconds since 1970 (32-bit).
PPC_FUNC(Console_time) {
  const uint32_t now = uint32_t(std::time(nullptr));
  if (ctx.r3.u32) vela::Store32(base, ctx.r3.u32, now);
  ctx.r3.u64 = now;
}

// CreateThread: r3 attributes, r4 stack size (0: the default), r5 start routine, r6 its argument, r7 flags,
// r8 address for the thread id or 0; r3 = the thread's handle, or 0. The handle is signalled when the start
// routine returns, with its r3 as the exit code.
PPC_FUNC(Console_CreateThread) {
  using namespace crt_thread_detail;
  const uint32_t start = ctx.r5.u32;
  const uint32_t argument = ctx.r6.u32;
  if (ctx.r7.u32 & kCreateSuspended) {  // nothing here could resume it later
    console::SetLastError(console::kErrorInvalidParameter);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t stack_size = (std::max(ctx.r4.u32, kMinimumStack) + 0xFFFu) & ~0xFFFu;
  const vela::system::object_ref<vela::system::XThread> thread(
      vela::system::XThread::Create(console::AttachedMemory(), start, argument, stack_size));
  if (!thread) {
    console::SetLastError(console::kErrorNotEnoughMemory);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t handle = console::AddObject(thread);
  if (handle == 0) {
    ctx.r3.u64 = 0;  // never started: its stack goes back with it
    return;
  }
  if (ctx.r8.u32) vela::Store32(base, ctx.r8.u32, handle);
  thread->Resume();
  ctx.r3.u64 = handle;
}

}  // namespace guest
