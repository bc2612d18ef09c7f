// The vector routines' fixture: the area's routines in the lookup and the game's constants laid out as the
// edge cases state them (one, zero and two; (0, 0, 0, 1) as the reference row; the sign bits of the first
// three lanes as the sign mask; the permutations (y, z, x, w) and (z, x, y, w)), with matrix helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "guest/assets/vectors/lanes.h"
#include "guest/assets/vectors/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace vectors_test {

namespace addr = guest::addr;
namespace vec = guest::vectors;

using Row = std::array<float, 4>;
using Rows = std::array<Row, 4>;

inline constexpr Rows kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

class VectorsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_vectors);
    PutFloat(vec::kOne, 1.0f);
    PutFloat(vec::kZero, 0.0f);
    PutFloat(vec::kTwo, 2.0f);
    PutRow(vec::kUnitW, {0, 0, 0, 1});
    PutRow(vec::kOnes, {1, 1, 1, 1});
    PutRow(vec::kHalves, {0.5f, 0.5f, 0.5f, 0.5f});
    PutRow(vec::kFacingAxis, {0, 1, 0, 0});
    PutWords(vec::kLaneMask, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(vec::kSignMask, {0x80000000u, 0x80000000u, 0x80000000u, 0});
    PutBytes(vec::kPermYzx, {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15});
    PutBytes(vec::kPermZxy, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15});
    ctx().r1.u64 = kStackTop;
  }

  void PutRow(uint32_t address, const Row& r) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(address + 4 * i, r[i]);
  }
  void PutMatrix(uint32_t address, const Rows& m) {
    for (uint32_t i = 0; i < 4; ++i) PutRow(address + 16 * i, m[i]);
  }
  Row GetRow(uint32_t address) const {
    return {Float(address), Float(address + 4), Float(address + 8), Float(address + 12)};
  }
  Rows GetMatrix(uint32_t address) const {
    return {GetRow(address), GetRow(address + 16), GetRow(address + 32), GetRow(address + 48)};
  }
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args) {
    guest_calls::SetArguments(ctx(), args);
    CallGuest(target);
    return ctx().r3.u32;
  }
};

inline void ExpectNear(const Rows& got, const Rows& want, float tolerance, const char* what) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], tolerance) << what << " at " << i << "," << j;
  }
}

}  // namespace vectors_test
