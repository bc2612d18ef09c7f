// The base of the screen objects' tests: the area's routines installed, A6 on a synthetic pool object, and
// the guest longs that name the video regions pointing at synthetic regions (with stray low bits, which the
// routines clear).
#pragma once

#include <cstdint>
#include <utility>

#include "guest/objects/screens/routines.h"
#include "tests/guest/arcade/call_order.h"

namespace screens_test {

inline constexpr uint32_t kObject = 0x40032500u;
inline constexpr uint32_t kObjectSize = 192;

inline constexpr uint32_t kRegion1Long = 0x83E09CE8u, kCellRegionLong = 0x83E09D00u, kGridLong = 0x83E09CC4u;
inline constexpr uint32_t kRegion1 = 0x40070000u, kCellRegion = 0x40080000u, kGrid = 0x40090000u;

// What every routine here may write besides its own ranges: the object and the arcade registers.
inline constexpr std::pair<uint32_t, uint32_t> kObjectRange{kObject, kObjectSize};
inline constexpr std::pair<uint32_t, uint32_t> kRegisterRange{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize};

class ScreensObjectTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    InstallTable(guest::routine_lists::objects_screens);
    arc().SetA(6, kObject);
    PutU32(kRegion1Long, kRegion1 | 0x12);
    PutU32(kCellRegionLong, kCellRegion | 0x55);
    PutU32(kGridLong, kGrid);
  }
};

}  // namespace screens_test
