// Milliseconds of the steady clock, for the online code's deadlines.
#pragma once

#include <chrono>
#include <cstdint>

namespace pugil::online {

inline uint64_t SteadyNowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace pugil::online
