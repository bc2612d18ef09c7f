// The base of the arcade program's test fixtures: recording stubs for many neighbours at once, calls made
// as the arcade program makes them on a fresh stack, the order of the calls that reached the stubs, and a
// check of what a routine wrote outside the places it may write, and a run made twice from the same memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class CallOrderTest : public GuestTest {
 protected:
  void StubAll(std::initializer_list<uint32_t> routines) {
    for (uint32_t r : routines) Stub(r);
  }
  void Call(uint32_t routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop - 0x100;
    CallGuest(routine);
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  // Nothing changed since `before` outside the listed ranges and the stack.
  void ExpectOnlyWrote(const MemorySnapshot& before, std::initializer_list<std::pair<uint32_t, uint32_t>> allowed) {
    std::vector<std::pair<uint32_t, uint32_t>> ranges(allowed);
    ranges.push_back({kStackTop - kStackSize, kStackSize});
    std::vector<ByteChange> outside;
    for (const auto& c : before.Changes()) {
      bool inside = false;
      for (const auto& [start, size] : ranges) inside = inside || (c.address - start < size);
      if (!inside) outside.push_back(c);
    }
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  }
  // Runs `run` twice, each time from the memory at `at` (`size` bytes) and the arcade registers as they are
  // now; expects both runs to leave the same memory and registers, and returns that memory.
  std::vector<uint8_t> ExpectSameTwice(uint32_t at, uint32_t size, const std::function<void()>& run) {
    const auto memory = Bytes(at, size);
    const auto registers = Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize);
    std::vector<std::vector<uint8_t>> after;
    for (int time = 0; time < 2; ++time) {
      PutBytes(at, memory);
      PutBytes(guest::kArcRegisterBlock, registers);
      run();
      auto state = Bytes(at, size);
      const auto regs = Bytes(guest::kArcRegisterBlock, guest::kArcRegisterBlockSize);
      state.insert(state.end(), regs.begin(), regs.end());
      after.push_back(state);
    }
    EXPECT_TRUE(after[0] == after[1]);
    return std::vector<uint8_t>(after[0].begin(), after[0].begin() + size);
  }
};

}  // namespace pugil::testing
