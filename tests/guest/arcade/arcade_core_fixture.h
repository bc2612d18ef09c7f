// The arcade program's common routines on a synthetic work RAM: the area's routines installed, the work RAM
// base in its pointer and in A5, and a stack.
#pragma once

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

inline constexpr uint32_t kArcadeWorkRam = 0x40030000u;

class ArcadeCoreTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_core);
    PutU32(guest::arcade::work_ram::kBaseWord, kArcadeWorkRam);
    arc().SetA(5, kArcadeWorkRam);
    ctx().r1.u64 = kStackTop;
  }
};

}  // namespace pugil::testing
