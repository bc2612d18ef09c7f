// Part of every test program: whatever a test leaves running ends with the test, and the test program then fails.
//
// The test program is the subreaper of every process its tests start, so a process that a test's child left
// behind comes back to it instead of escaping to init. After each test, the processes below the test program that
// were not there before the test had a moment to end by themselves; those still running are killed and named,
// and the program ends with a failure at its end, so that the test that left them fails by its name (each test
// runs in a program of its own under ctest) instead of holding the run's output open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_processes.h"

namespace pugil::testing {
namespace {

class LeftoverProcesses : public ::testing::EmptyTestEventListener {
  void OnTestProgramStart(const ::testing::UnitTest&) override { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

  void OnTestStart(const ::testing::TestInfo&) override { before_ = Pids(RunningDescendantsOf(::getpid())); }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    std::vector<ProcessEntry> left;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      left.clear();
      for (const ProcessEntry& p : RunningDescendantsOf(::getpid())) {
        if (std::find(before_.begin(), before_.end(), p.pid) == before_.end()) left.push_back(p);
      }
      if (left.empty() || std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (left.empty()) return;
    // Each one only while its id is still its own.
    for (const ProcessEntry& p : left) SignalListed(p, SIGKILL);
    std::fprintf(stderr, "%s.%s left processes running, now killed: %s\n", test.test_suite_name(), test.name(),
                 Describe(left).c_str());
    std::fflush(stderr);
    failed_ = true;
  }

  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (!failed_) return;
    std::fprintf(stderr, "FAILED: a test left processes running (above)\n");
    std::fflush(stderr);
    std::_Exit(1);
  }

  static std::vector<pid_t> Pids(const std::vector<ProcessEntry>& processes) {
    std::vector<pid_t> pids;
    for (const ProcessEntry& p : processes) pids.push_back(p.pid);
    return pids;
  }

  std::vector<pid_t> before_;
  bool failed_ = false;
};

// Listeners added before the tests start are told of every test.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverProcesses);
  return true;
}();

}  // namespace
}  // namespace pugil::testing
