/*
 * Measures how long a 1 ms sleep takes and condenses frame times into one report line per window.
 * The sleep measurement runs twice during setup and changes nothing on the system. The frame
 * statistics keep their state in the struct between calls, so Add expects to be given frames one
 * by one.
 */
#include "launcher_kit/timer_resolution.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>

namespace lumo {

// Blocks the calling thread for at least 10 ms; the steady clock keeps wall-clock adjustments out
// of the result.
double MeasureSleepMs() {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  return static_cast<double>(elapsed.count()) / 1000000.0 / 10.0;
}

std::string SetUpTimerResolution() {
  const double before = MeasureSleepMs();
  // Nothing to change here: no system timer period to lower, no power throttling to switch off.
  const char* timer_word = "unchanged";
  const char* throttling_word = "no";
  const double after = MeasureSleepMs();
  char line[160];
  std::snprintf(line, sizeof(line), "1 ms sleep took %.1f ms, now %.1f ms (timer %s, power throttling off %s)",
                before, after, timer_word, throttling_word);
  return line;
}

std::optional<std::string> FrameTimeStats::Add(double frame_ms) {
  samples.push_back(frame_ms);
  accumulated_ms += frame_ms;
  if (accumulated_ms < window_seconds * 1000.0) return std::nullopt;

  // Ascending order puts the slowest frames at the end, which the tail sum, back() and both
  // upper_bound searches below rely on.
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  // One percent of the frames, but at least one: 250 samples give 2, 60 samples give 1.
  const size_t k = std::max<size_t>(1, n / 100);
  const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
  const double slow = std::accumulate(samples.end() - static_cast<std::ptrdiff_t>(k), samples.end(), 0.0);
  const double average_fps = static_cast<double>(n) * 1000.0 / sum;
  const double low_fps = static_cast<double>(k) * 1000.0 / slow;
  const double worst = samples.back();
  // upper_bound skips equal values, so a frame of exactly 50.0 ms is not counted.
  const size_t over_50 = static_cast<size_t>(samples.end() - std::upper_bound(samples.begin(), samples.end(), 50.0));
  const size_t over_100 =
      static_cast<size_t>(samples.end() - std::upper_bound(samples.begin(), samples.end(), 100.0));

  char line[200];
  std::snprintf(line, sizeof(line),
                "Frame times: %.1f FPS average, %.1f FPS 1%% low, worst %.0f ms, %zu over 50 ms, %zu over 100 ms",
                average_fps, low_fps, worst, over_50, over_100);
  samples.clear();  // keeps its storage for the next window
  accumulated_ms = 0.0;
  return std::string(line);
}

}  // namespace lumo
