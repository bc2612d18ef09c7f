// The flags the netplay hooks share with the guest simulation, one set per host thread, and the trace record of
// the determinism test.
#pragma once

#include <cstdint>

namespace pugil::netplay {

struct ThreadFlags {
  bool resimulating = false;     // a re-simulated frame is being stepped: the presentation gate answers 0
  bool in_netplay_step = false;  // the netplay callback runs one logic step: the logic-step hook stands aside
  int32_t fight_loop_depth = 0;  // nesting of the frame pump on this thread
};

// This thread's flags; all clear when the thread starts.
ThreadFlags& CurrentThreadFlags();

// Counts what one traced logic step called: the arcade program's random routine (with the return addresses of
// its first six calls), the side set-up routine and the presentation gate.
struct FrameTrace {
  uint32_t rand = 0;
  uint32_t side_setup = 0;
  uint32_t gate = 0;
  uint32_t lr[6] = {};
};

// The record being filled, or null; set only on the fight's guest thread for the length of one traced step.
extern FrameTrace* g_current_trace;

// Makes `trace` the current record for its lifetime.
class TraceScope {
 public:
  explicit TraceScope(FrameTrace* trace) { g_current_trace = trace; }
  ~TraceScope() { g_current_trace = nullptr; }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
};

}  // namespace pugil::netplay
