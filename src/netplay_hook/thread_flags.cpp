/*
 * Holds the per-thread hook flags and the process-wide trace pointer.
 */
#include "src/netplay_hook/thread_flags.h"

namespace pugil::netplay {

ThreadFlags& CurrentThreadFlags() {
  thread_local ThreadFlags flags;
  return flags;
}

FrameTrace* g_current_trace = nullptr;

}  // namespace pugil::netplay
