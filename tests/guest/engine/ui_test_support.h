// Helpers shared by the tests of the engine's user-interface routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace ui_test {

// Guest code addresses for the test's own stubs (virtual operations, handlers, callbacks).
inline constexpr uint32_t kTestCode = 0x82FF0000u;
inline constexpr uint32_t TestCode(uint32_t n) { return kTestCode + 16 * n; }

// A recorded call reduced to what the tests compare: target and r3, r4, r5.
struct Seen {
  uint32_t target, r3, r4, r5;
  bool operator==(const Seen&) const = default;
};

inline std::vector<Seen> SeenCalls(const std::vector<pugil::testing::StubCall>& calls) {
  std::vector<Seen> out;
  for (const auto& c : calls) out.push_back({c.target, c.r3(), c.r4(), c.r5()});
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << std::hex << "{0x" << s.target << ", 0x" << s.r3 << ", 0x" << s.r4 << ", 0x" << s.r5 << "}";
}

}  // namespace ui_test
