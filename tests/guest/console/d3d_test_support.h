// The Direct3D stand-in's tests: a fresh guest memory, the runtime's routines in the table and the stand-in's
// record of calls emptied.
#pragma once

#include "guest/console/d3d/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class D3DStandInTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    vela::d3d::Log().Reset();
    InstallTable(guest::routine_lists::console_d3d);
  }
};

}  // namespace pugil::testing
