// The SDK's title launch, which ends in XamLoaderLaunchTitle. On the console the running title ends there and
// the named executable starts; this host keeps the request for the program to act on once the game has
// returned, and the call returns.
#include <mutex>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console {

namespace title_launch_detail {

constexpr uint32_t kPathLimit = 260;

struct Launch {
  std::mutex mutex;
  TitleLaunch request;
};

Launch& L() {
  static Launch launch;
  return launch;
}

}  // namespace title_launch_detail

TitleLaunch RequestedTitleLaunch() {
  auto& l = title_launch_detail::L();
  std::lock_guard lock(l.mutex);
  return l.request;
}

void ForgetTitleLaunch() {
  auto& l = title_launch_detail::L();
  std::lock_guard lock(l.mutex);
  l.request = TitleLaunch{};
}

}  // namespace guest::console

namespace guest {

// r3 the path of the executable (0: none), r4 flags. No result.
PPC_FUNC(Console_XamLoaderLaunchTitle) {
  auto& l = console::title_launch_detail::L();
  std::lock_guard lock(l.mutex);
  l.request.path = ctx.r3.u32 ? vela::LoadCString(base, ctx.r3.u32, console::title_launch_detail::kPathLimit) : "";
  l.request.flags = ctx.r4.u32;
}

}  // namespace guest
