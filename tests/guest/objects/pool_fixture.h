// The base of the pool area's tests: the area's routines installed and A6 on a synthetic pool object.
#pragma once

#include <cstdint>

#include "guest/objects/pool/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace pool_test {

inline constexpr uint32_t kObject = 0x40032500u;
inline constexpr uint32_t kObjectSize = 192;

class PoolObjectTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_pool);
    arc().SetA(6, kObject);
  }
};

}  // namespace pool_test
