// Calendar time and thread creation of the console C runtime. A guest thread is a host thread that runs the
// start routine on a register file of its own, with a stack taken from guest memory.
#include <algorithm>
#include <ctime>
#include <memory>
#include <thread>

#include "guest/console/crt_thread/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"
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
  vela::memory::Memory* memory = console::AttachedMemory();
  const uint32_t stack_size = (std::max(ctx.r4.u32, kMinimumStack) + 0xFFFu) & ~0xFFFu;
  const uint32_t stack = memory ? memory->SystemHeapAlloc(stack_size, 4096) : 0;
  if (!stack) {
    console::SetLastError(console::kErrorNotEnoughMemory);
    ctx.r3.u64 = 0;
    return;
  }
  auto thread = std::make_shared<console::Thread>();
  const uint32_t handle = console::AddObject(thread);
  if (ctx.r8.u32) vela::Store32(base, ctx.r8.u32, handle);
  std::thread([thread, memory, base, start, argument, stack, stack_size] {
    auto guest_ctx = std::make_unique<vela::PPCContext>();
    guest_ctx->r1.u64 = stack + stack_size - 0x100;
    guest_ctx->r3.u64 = argument;
    vela::Call(*guest_ctx, base, start, 0);
    const uint32_t exit_code = guest_ctx->r3.u32;
    memory->SystemHeapFree(stack);
    thread->Finish(exit_code);
  }).detach();
  ctx.r3.u64 = handle;
}

}  // namespace guest
