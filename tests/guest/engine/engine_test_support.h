// Helpers shared by the engine routines' tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace engine_test {

// The guest addresses the recorded calls went to, in order.
inline std::vector<uint32_t> Targets(const std::vector<pugil::testing::StubCall>& calls) {
  std::vector<uint32_t> out;
  for (const auto& c : calls) out.push_back(c.target);
  return out;
}

}  // namespace engine_test
