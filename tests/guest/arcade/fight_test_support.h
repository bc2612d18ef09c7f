// The fixture of the fight control's tests: a synthetic work RAM in A5 and at the base long, the fight
// control's routines installed from their list, recording stubs for the neighbours, and the order of the
// calls made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class FightTest : public GuestTest {
 protected:
  static constexpr uint32_t kRam = 0x40000000u;  // the synthetic work RAM
  static constexpr uint32_t kSide1 = kRam + 0x700, kSide2 = kRam + 0xB00;

  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_fight);
    PutU32(0x83E09CC0u, kRam);
    arc().SetA(5, kRam);
  }
  void StubAll(std::initializer_list<uint32_t> routines) {
    for (uint32_t r : routines) Stub(r);
  }
  // Calls a routine as the arcade program does, on a fresh stack.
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
  // What a routine wrote outside the listed ranges and the stack.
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
};

}  // namespace pugil::testing
