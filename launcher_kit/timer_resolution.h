// Timer resolution at start and frame-time statistics. This platform's sleeps are already fine-grained and it
// has no per-process power throttling to switch off, so SetUpTimerResolution changes nothing and reports the
// measured 1 ms sleep.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The average length in milliseconds of ten 1 ms sleeps.
double MeasureSleepMs();

// "1 ms sleep took %.1f ms, now %.1f ms (timer %s, power throttling off %s)".
std::string SetUpTimerResolution();

// Condenses the frame times of a time window into one log line.
struct FrameTimeStats {
  double window_seconds = 0.0;
  double accumulated_ms = 0.0;
  std::vector<double> samples;

  // Nothing while the window is filling; the report line for the frame that fills it (which counts in it).
  std::optional<std::string> Add(double frame_ms);
};

}  // namespace lumo
