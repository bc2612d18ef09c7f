// What the native services' tests share: the area's routines installed, the work RAM base long pointing at
// a synthetic work RAM, and a call through the lookup on a fresh stack.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace native_services_test {

inline constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x40000000u;

class NativeServicesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::native_services);
    PutU32(kWorkRamWord, kWorkRam);
  }
  // Calls a routine of the area with integer arguments from r3 on, the recorded calls cleared first.
  void Call(uint32_t routine, const std::vector<uint64_t>& args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallWith(routine, args);
  }
};

}  // namespace native_services_test
