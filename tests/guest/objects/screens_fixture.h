// The base of the screen objects' tests: the area's routines installed, A6 on a synthetic pool object, and
// the guest longs that name the video regions pointing at synthetic regions (with stray low bits, which the
// routines clear).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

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

// A state dispatcher of the screen objects: the state byte it reads, its routine table and the table's room,
// whether it draws after the dispatch, and the step between its states (2, or 1 for a variant dispatcher
// that takes one entry per variant value).
struct DispatcherCase {
  uint32_t self, byte, table, room;
  bool draws = false;
  uint32_t step = 2;
};

inline constexpr uint32_t kStateRoutines = 0x82F50000u;  // synthetic state routines, 4 bytes apart

class ScreensObjectTest : public pugil::testing::CallOrderTest {
 protected:
  // Each dispatcher calls the entry of each state its table has room for, then draws when it does, and one
  // past its table's room calls what the next datum names; it writes nothing but the arcade registers.
  void ExpectDispatchers(const std::vector<DispatcherCase>& dispatchers) {
    for (const auto& d : dispatchers) {
      for (uint32_t i = 0; i <= d.room; ++i) {
        PutU32(d.table + 4 * i, kStateRoutines + 4 * i);
        Stub(kStateRoutines + 4 * i);
      }
      for (uint32_t i = 0; i <= d.room; ++i) {
        SCOPED_TRACE(::testing::Message() << std::hex << d.self << " entry " << i);
        PutU8(kObject + d.byte, uint8_t(d.step * i));
        arc().SetDL(0, 0);
        const auto before = Snapshot();
        Call(d.self);
        std::vector<uint32_t> expected;
        expected.push_back(kStateRoutines + 4 * i);
        if (d.draws) expected.push_back(guest::addr::CurObj_DispatchByte22);
        EXPECT_EQ(Called(), expected);
        ExpectOnlyWrote(before, {kRegisterRange});
      }
      PutU8(kObject + d.byte, 0);
    }
  }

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
