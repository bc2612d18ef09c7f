// The assist stretch's tests: its routines installed, a synthetic work RAM in A5 and the current object, a
// pool record, in A6.
#pragma once

#include <cstdint>

#include "guest/objects/assists/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace assists_test {

inline constexpr uint32_t kWorkRam = 0x40030000u;
inline constexpr uint32_t kObject = kWorkRam + 0x2500u;
inline constexpr uint32_t kObjectSize = 192;

class AssistsTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_assists);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kObject);
  }
  uint8_t Field8(uint32_t offset) const { return U8(kObject + offset); }
  uint16_t Field16(uint32_t offset) const { return U16(kObject + offset); }
};

}  // namespace assists_test
