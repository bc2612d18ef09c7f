// A clock for the lobby link's threads that stands still until the test moves it. Its waits last a real
// millisecond at most, so the link's worker sees a moved clock at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "src/online/lobby_link.h"

namespace pugil::online::testing {

class ManualLinkClock final : public LinkClock {
 public:
  int64_t NowMs() override { return now_; }
  void WaitFor(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, int64_t) override {
    wake.wait_for(lock, std::chrono::milliseconds(1));
  }
  void Set(int64_t ms) { now_ = ms; }

 private:
  std::atomic<int64_t> now_{1000000};
};

}  // namespace pugil::online::testing
