// What the array, grid and list tests share: a small bump heap behind the tagged allocator (with a switch
// that refuses the next allocations), the frees it was given, and the debug prints.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/ui/arrays/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace array_test {

class HeapTest : public ui_test::WithCalls<pugil::testing::GuestTest> {
 protected:
  static constexpr uint32_t kHeap = 0x50000000u, kHeapSize = 0x00100000u;

  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_arrays);
    const auto alloc = [this](vela::PPCContext& c, uint8_t*) {
      if (grant_ > 0) {
        --grant_;
      } else if (refuse_ > 0) {
        --refuse_;
        c.r3.u64 = 0;
        return;
      }
      next_ = (next_ + 15u) & ~15u;
      const uint32_t block = next_;
      // Fresh blocks hold a pattern, so a routine that relies on zeroed memory shows it.
      for (uint32_t i = 0; i < c.r3.u32; ++i) PutU8(block + i, 0xA5);
      next_ += c.r3.u32 == 0 ? 16 : c.r3.u32;
      c.r3.u64 = block;
    };
    Stub(guest::addr::Mem_AllocTagged, alloc);
    Stub(guest::addr::Mem_Alloc, alloc);
    Stub(guest::addr::Mem_FreeTagged);
    Stub(guest::addr::DebugLogPrintA);
    Stub(guest::addr::DebugLogChannelPrint);
  }

  // Refuses n allocations after the next `after` ones.
  void Refuse(int n, int after = 0) {
    refuse_ = n;
    grant_ = after;
  }
  std::vector<uint32_t> Freed() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(guest::addr::Mem_FreeTagged)) out.push_back(c.r3());
    return out;
  }
  std::vector<uint32_t> Printed(uint32_t print) const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(print)) out.push_back(c.r3());
    return out;
  }

  // The elements of a word array as far as its count.
  std::vector<uint32_t> Elements(uint32_t array) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < U32(array); ++i) out.push_back(U32(U32(array + 12) + 4 * i));
    return out;
  }
  // A word array with the given elements, built through the game's routines.
  uint32_t WordArray(std::initializer_list<uint32_t> words, uint32_t capacity = 1) {
    const uint32_t array = Call(guest::DynArray_Create, {capacity, 4});
    for (uint32_t w : words) {
      PutU32(kElement, w);
      Call(guest::DynArray_Append, {array, kElement});
    }
    return array;
  }

  static constexpr uint32_t kElement = 0x40000000u;

 private:
  uint32_t next_ = kHeap;
  int refuse_ = 0, grant_ = 0;
};

}  // namespace array_test
