// The kernel's millisecond tick count, which the SDK reads from the kernel's time stamp bundle.
#include <chrono>
#include <mutex>
#include <utility>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"

namespace guest::console {

namespace tick_count_detail {

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<uint32_t()>& Source() {
  static std::function<uint32_t()> source;
  return source;
}

}  // namespace tick_count_detail

uint32_t TickCount() {
  std::function<uint32_t()> source;
  {
    std::lock_guard lock(tick_count_detail::SourceMutex());
    source = tick_count_detail::Source();
  }
  if (source) return source();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickCountSource(std::function<uint32_t()> source) {
  std::lock_guard lock(tick_count_detail::SourceMutex());
  tick_count_detail::Source() = std::move(source);
}

}  // namespace guest::console

namespace vela::imports {

// The tick count: r3 = milliseconds, wrapping at 2^32 (about 49.7 days).
PPC_FUNC(__imp__GetTickCount) { ctx.r3.u64 = guest::console::TickCount(); }

}  // namespace vela::imports
