// The views fixture: on top of the vector fixture (its list, its constants and its row and matrix helpers),
// the view, record and resource lists in the lookup, the constants the views read besides (minus one, the
// rounding term, the angle scales, the identity rows), and a synthetic allocator whose blocks follow one
// another.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/guest/assets/guest_calls.h"
#include "tests/guest/assets/vectors/vectors_fixture.h"
#include "tests/support/guest_fixture.h"

namespace views_test {

namespace addr = guest::addr;
namespace vw = guest::views;

using vectors_test::kIdentity;
using vectors_test::Row;
using vectors_test::Rows;

inline constexpr uint32_t kAllocatorTable = 0x83F00000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
inline constexpr uint32_t kHeap = 0x58000000u;
inline constexpr uint8_t kHeapFill = 0xCD;
// The routine the helpers' calls are made from in the tests.
inline constexpr uint32_t kHelperSelf = 0x82FF1000u;

class ViewsTest : public vectors_test::VectorsTest {
 protected:
  void SetUp() override {
    VectorsTest::SetUp();
    InstallTable(guest::routine_lists::assets_views);
    InstallTable(guest::routine_lists::assets_records);
    InstallTable(guest::routine_lists::assets_resources);
    PutFloat(vw::kMinusOne, -1.0f);
    PutFloat(vw::kRounding, 0.5f);
    PutFloat(vw::kAngleScale, 1.0f);
    PutFloat(vw::kUvAngleScale, 1.0f);
    PutRow(vw::kRow0, {1, 0, 0, 0});
    PutRow(vw::kRow1, {0, 1, 0, 0});
    PutRow(vw::kRow2, {0, 0, 1, 0});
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

  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args, std::initializer_list<double> floats = {}) {
    guest_calls::SetArguments(ctx(), args, floats);
    CallGuest(target);
    return ctx().r3.u32;
  }
  // The calls that reached stubs, by target, in order.
  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }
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
