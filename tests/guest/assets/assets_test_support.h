// What the assets areas' fixtures share: calls with integer and float arguments, the targets of the recorded
// calls, vectors of floats laid out and read back, and a resource allocator whose alloc entry hands out
// zeroed 16-byte-aligned blocks in order (or 0, for every request or for the n-th one) and whose free entry
// records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/assets/resources/resource_tree.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace assets_test {

inline constexpr uint32_t kAllocatorTable = 0x83F10000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0100u, kFreeRoutine = 0x82FF0110u;
inline constexpr uint32_t kHeap = 0x51000000u, kBlockStride = 0x4000u;

class AssetsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(guest::resources::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) {
      ++requests_;
      c.r3.u64 = fail_alloc_ || requests_ == fail_nth_ ? 0 : kHeap + kBlockStride * blocks_++;
    });
    Stub(kFreeRoutine);
    ctx().r1.u64 = kStackTop;
  }

  // r3.. from `ints`, f1.. from `floats`; the result r3.
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> ints, std::initializer_list<double> floats = {}) {
    guest_calls::SetArguments(ctx(), ints, floats);
    CallGuest(target);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }
  void PutVec(uint32_t address, std::initializer_list<float> v) {
    uint32_t a = address;
    for (const float f : v) PutFloat(a, f), a += 4;
  }
  std::vector<float> Floats(uint32_t address, uint32_t count) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(Float(address + 4 * i));
    return out;
  }
  std::vector<float> Vec(uint32_t address) const { return Floats(address, 4); }
  // The n-th block the allocator gives (from 0).
  uint32_t Block(uint32_t n) const { return kHeap + kBlockStride * n; }

  bool fail_alloc_ = false;  // every request gives 0
  uint32_t fail_nth_ = 0;    // the n-th request (from 1) gives 0
  uint32_t blocks_ = 0;      // blocks given so far
  uint32_t requests_ = 0;
};

}  // namespace assets_test
