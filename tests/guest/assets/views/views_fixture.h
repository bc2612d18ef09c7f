// The views fixture: the view, vector, record and resource lists in the lookup, the game's constants laid
// out as the edge cases state them (one, zero and minus one; (0, 0, 0, 1) and (1, 1, 1, 1); the identity
// rows; the sign bits of the first three lanes as the sign mask; the lane permutations (y, z, x, w) and
// (z, x, y, w)), a synthetic allocator whose blocks follow one another, and row and matrix helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "guest/assets/records/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "guest/assets/vectors/routines.h"
#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "guest/core/call.h"
#include "tests/support/guest_fixture.h"

namespace views_test {

namespace addr = guest::addr;
namespace vw = guest::views;

using Row = std::array<float, 4>;
using Rows = std::array<Row, 4>;

inline constexpr Rows kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

inline constexpr uint32_t kAllocatorTable = 0x83F00000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
inline constexpr uint32_t kHeap = 0x58000000u;
inline constexpr uint8_t kHeapFill = 0xCD;
// The routine the helpers' calls are made from in the tests.
inline constexpr uint32_t kHelperSelf = 0x82FF1000u;

class ViewsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_views);
    InstallTable(guest::routine_lists::assets_vectors);
    InstallTable(guest::routine_lists::assets_records);
    InstallTable(guest::routine_lists::assets_resources);
    PutFloat(vw::kOne, 1.0f);
    PutFloat(vw::kZero, 0.0f);
    PutFloat(vw::kMinusOne, -1.0f);
    PutFloat(vw::kRounding, 0.5f);
    PutFloat(vw::kAngleScale, 1.0f);
    PutFloat(vw::kUvAngleScale, 1.0f);
    PutRow(vw::kUnitW, {0, 0, 0, 1});
    PutRow(vw::kOnes, {1, 1, 1, 1});
    PutRow(0x8200DB20u, {0.5f, 0.5f, 0.5f, 0.5f});
    PutRow(vw::kRow0, {1, 0, 0, 0});
    PutRow(vw::kRow1, {0, 1, 0, 0});
    PutRow(vw::kRow2, {0, 0, 1, 0});
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    PutWords(vw::kSignMask, {0x80000000u, 0x80000000u, 0x80000000u, 0});
    PutBytes(0x8200DA80u, {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 12, 13, 14, 15});
    PutBytes(0x8200DA90u, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15});
    PutU32(guest::resources::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_alloc_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t align = c.r4.u32 > 16 ? c.r4.u32 : 16;
      const uint32_t block = (next_block_ + align - 1) & ~(align - 1);
      next_block_ = block + c.r3.u32 + 16;
      PutBytes(block, std::vector<uint8_t>(c.r3.u32, kHeapFill));
      c.r3.u64 = block;
    });
    Stub(kFreeRoutine);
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
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args, std::initializer_list<double> floats = {}) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    int f = 1;
    for (const double v : floats) ctx().fpr(f++).f64 = v;
    CallGuest(target);
    return ctx().r3.u32;
  }
  // The calls that reached stubs, by target, in order.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  std::vector<uint32_t> Frees() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(kFreeRoutine)) out.push_back(c.r3());
    return out;
  }

  bool fail_alloc_ = false;
  uint32_t next_block_ = kHeap;
};

inline void ExpectNear(const Row& got, const Row& want, float tolerance, const std::string& what, int lanes = 4) {
  for (int i = 0; i < lanes; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " lane " << i;
}

}  // namespace views_test
