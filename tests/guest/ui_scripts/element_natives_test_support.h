// The element natives' test fixture: the folder's routines installed, the read-only constants they load
// (0.0, 1.0, the zero vector and the all-ones vector), and vector helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "tests/support/guest_fixture.h"

namespace element_natives_test {

using Vec = std::array<float, 4>;

inline constexpr uint32_t kZeroFloat = 0x82000AA0u;
inline constexpr uint32_t kOneFloat = 0x82000A30u;
inline constexpr uint32_t kZeroVector = 0x8200DAF0u;
inline constexpr uint32_t kOnesVector = 0x8200DB00u;
// Where the tests lay out their records.
inline constexpr uint32_t kData = 0x40000000u;

class ElementNativesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_element_natives);
    PutFloat(kZeroFloat, 0.0f);
    PutFloat(kOneFloat, 1.0f);
    PutVec(kZeroVector, {0, 0, 0, 0});
    PutVec(kOnesVector, {1, 1, 1, 1});
  }
  void PutVec(uint32_t address, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(address + 4 * i, v[i]);
  }
  Vec GetVec(uint32_t address) const {
    return {Float(address), Float(address + 4), Float(address + 8), Float(address + 12)};
  }
  // A recording stub that answers r3.
  void StubAnswer(uint32_t address, uint32_t answer) {
    Stub(address, [answer](vela::PPCContext& c, uint8_t*) { c.r3.u64 = answer; });
  }
  // What a routine changed outside the stack and the listed ranges.
  std::vector<pugil::testing::ByteChange> Outside(const pugil::testing::MemorySnapshot& s,
                                                  std::initializer_list<std::pair<uint32_t, uint32_t>> allowed) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges(allowed);
    ranges.push_back({kStackTop - kStackSize, kStackSize});
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& c : s.Changes()) {
      bool inside = false;
      for (const auto& [start, size] : ranges) inside = inside || (c.address >= start && c.address - start < size);
      if (!inside) out.push_back(c);
    }
    return out;
  }
};

}  // namespace element_natives_test
