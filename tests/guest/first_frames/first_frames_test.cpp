// Both images from the C runtime's start-up into the first frames, on synthetic guest memory: every call
// that reached the unresolved-call path, and where each run stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/guest/first_frames/first_frames_run.h"
#include "tests/support/guest_fixture.h"

namespace first_frames_test {

using first_frames::FirstFramesRun;
using first_frames::Miss;
using first_frames::RunResult;
using first_frames::Stop;
using pugil::testing::GuestTest;

std::string Describe(const std::vector<Miss>& misses) {
  std::string out;
  for (const Miss& m : misses) {
    char line[96];
    std::snprintf(line, sizeof line, "\n  {0x%08Xu, 0x%08Xu, 0x%08Xu},", m.target, m.return_address, m.image_a_target);
    out += line;
  }
  return out;
}

class FirstFramesTest : public GuestTest {};

TEST_F(FirstFramesTest, ReleaseImage) {
  FirstFramesRun run(pugil::testing::TestMemory(), guest::Image::Base013);
  const RunResult r = run.Run(5, 50'000'000);
  std::printf("stop %d at 0x%08X frames %d/%d calls %llu threads %zu result %u mended %llu\n", int(r.stop), r.stop_target, r.frames, r.engine_frames,
              (unsigned long long)r.calls, r.threads.size(), r.main_result, (unsigned long long)r.mended_aligned_allocs);
  for (uint32_t t : r.threads) std::printf(" thread 0x%08X\n", t);
  EXPECT_TRUE(r.misses.empty()) << r.misses.size() << Describe(r.misses);
}

TEST_F(FirstFramesTest, TitleUpdateImage) {
  FirstFramesRun run(pugil::testing::TestMemory(), guest::Image::TitleUpdate023);
  const RunResult r = run.Run(5, 50'000'000);
  std::printf("stop %d at 0x%08X frames %d/%d calls %llu threads %zu result %u mended %llu\n", int(r.stop), r.stop_target, r.frames, r.engine_frames,
              (unsigned long long)r.calls, r.threads.size(), r.main_result, (unsigned long long)r.mended_aligned_allocs);
  EXPECT_TRUE(r.misses.empty()) << r.misses.size() << Describe(r.misses);
}

}  // namespace first_frames_test
