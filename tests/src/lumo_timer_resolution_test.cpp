/*
 * Checks the text and timing of frame-time reports by feeding fixed frame lengths until a window's
 * total reaches its limit, then checks the timer report's wording against a pattern, since
 * measured times vary.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "launcher_kit/timer_resolution.h"

namespace {

// Feeds the frames and returns the report of the last one; no earlier frame may report.
std::optional<std::string> Feed(lumo::FrameTimeStats& stats, const std::vector<double>& frames) {
  // Stops before the last frame, which is added below; `frames` must not be empty, as `back()`
  // needs an element.
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    EXPECT_FALSE(stats.Add(frames[i]).has_value()) << "frame " << i;
  }
  return stats.Add(frames.back());
}

TEST(LumoFrameTimeStats, OneSecondOfSteadyFramesReportsOnTheSixtiethFrame) {
  // 59 frames total 985.3 ms, short of the 1000 ms window; the 60th makes 1002 ms.
  lumo::FrameTimeStats stats{1.0, 0.0, {}};
  const auto line = Feed(stats, std::vector<double>(60, 16.7));
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "Frame times: 59.9 FPS average, 59.9 FPS 1% low, worst 17 ms, 0 over 50 ms, 0 over 100 ms");
  EXPECT_TRUE(stats.samples.empty());
  EXPECT_EQ(stats.accumulated_ms, 0.0);
}

TEST(LumoFrameTimeStats, SlowestOnePercentAndLongFrames) {
  struct Case {
    const char* name;
    double window_seconds;
    std::vector<double> frames;
    std::string line;
  };
  std::vector<double> k2(248, 10.0);
  k2.push_back(150.0);
  k2.push_back(200.0);  // 250 samples: the two slowest make the 1% low
  std::vector<double> k1(97, 10.0);
  k1.push_back(40.0);
  k1.push_back(80.0);  // 99 samples: only the slowest
  // Exactly 50.0 is not counted as over 50 ms; 100.5 counts as over 100 yet prints as 100. The
  // first three total 200.6 ms, so only the fourth passes 205.
  const std::vector<double> edges = {50.0, 50.1, 100.5, 10.0};
  const Case cases[] = {
      {"250 samples", 2.7, k2,
       "Frame times: 88.3 FPS average, 5.7 FPS 1% low, worst 200 ms, 2 over 50 ms, 2 over 100 ms"},
      {"99 samples", 1.05, k1,
       "Frame times: 90.8 FPS average, 12.5 FPS 1% low, worst 80 ms, 1 over 50 ms, 0 over 100 ms"},
      {"thresholds are strict", 0.205, edges,
       "Frame times: 19.0 FPS average, 10.0 FPS 1% low, worst 100 ms, 2 over 50 ms, 1 over 100 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lumo::FrameTimeStats stats{c.window_seconds, 0.0, {}};
    const auto line = Feed(stats, c.frames);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, c.line);
  }
}

TEST(LumoFrameTimeStats, EachWindowStartsAfresh) {
  lumo::FrameTimeStats stats{0.1, 0.0, {}};
  ASSERT_TRUE(Feed(stats, {60.0, 60.0}));
  // Five frames total exactly 100 ms, which is enough to report. Were the first window's extra 20
  // ms carried over, the fourth frame would report and fail `Feed`.
  const auto second = Feed(stats, {20.0, 20.0, 20.0, 20.0, 20.0});
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "Frame times: 50.0 FPS average, 50.0 FPS 1% low, worst 20 ms, 0 over 50 ms, 0 over 100 ms");
}

TEST(LumoTimerResolution, ReportsBothMeasurements) {
  EXPECT_GE(lumo::MeasureSleepMs(), 1.0);
  const std::string line = lumo::SetUpTimerResolution();
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(1 ms sleep took \d+\.\d ms, now \d+\.\d ms \(timer unchanged, power throttling off no\))")))
      << line;
}

}  // namespace
