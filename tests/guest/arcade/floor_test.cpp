// The floor line-scroll object: its set-up, the rotation of its line tables and ring pointer, and the
// rebuild of a table by the stage's builder when the camera has moved.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/floor/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

class FloorTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kFloor = kRam + 0x1080, kTables = 0x400A0000u;
  // The runner stands in for the stage's line builder in the tests that run the states directly.
  static constexpr uint32_t kBuilder = addr::Floor_Run;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_floor);
    arc().SetA(6, kFloor);
    PutU32(0x83E09CC8u, kTables);
    PutU32(0x83E09CD0u, kTables + 0x1000);
    for (uint32_t k = 0; k < 4; ++k) PutU32(0x83C19FD4u + 4 * k, kFloor + 0x1C + 2 * k);
    PutU32(0x83A35B00u, addr::Floor_Init);
    PutU32(0x83A35B04u, addr::Floor_Update);
    SetW(0x480, 3);
    PutU16(0x83A35A48u + 6, 0x0111);
    PutU16(0x83A35A70u + 6, 0x0222);
    PutU16(0x83A35A98u + 6, 0x0333);
  }
};

TEST_F(FloorTest, TheFirstRunSetsTheObjectUp) {
  PutU16(kFloor + 0x2C, 9);
  Run(addr::Floor_Run);
  EXPECT_EQ(U8(kFloor + 0x02), 2);
  EXPECT_EQ(U16(kFloor + 0x06), 0x0111);
  EXPECT_EQ(U16(kFloor + 0x10), 0x0222);
  EXPECT_EQ(U16(kFloor + 0x12), 0x0333);
  EXPECT_EQ(U32(kRam + 0xBC), kTables);
  EXPECT_EQ(U32(kRam + 0x320), kTables + 0x1000);
  EXPECT_EQ(U16(kFloor + 0x24), 0);
  EXPECT_EQ(U16(kFloor + 0x2C), 0);
}

TEST_F(FloorTest, TablesRotateAndRebuildWhenTheCameraMoves) {
  PutU32(0x83A35AC0u + 4 * 3, kBuilder);
  Stub(kBuilder);
  Run(addr::Floor_Init);
  SetW(0xF88, 500);
  SetW(0x36, 0x0044);
  const uint32_t tables[] = {kTables + 0x2000, kTables + 0x3000, kTables, kTables + 0x1000, kTables + 0x2000};
  const uint16_t indexes[] = {4, 8, 12, 0, 4};
  for (uint32_t frame = 0; frame < 5; ++frame) {
    ClearCalls();
    Run(addr::Floor_Update);
    EXPECT_EQ(U32(kRam + 0x320), tables[frame]) << frame;
    EXPECT_EQ(U16(kFloor + 0x24), indexes[frame]) << frame;
    EXPECT_EQ(U32(kRam + 0xBC), kTables + 16 * (frame + 1)) << frame;
    // The first four frames find a slot built for another camera x; the fifth finds its own.
    EXPECT_EQ(Count(kBuilder), frame < 4 ? 1u : 0u) << frame;
    if (frame < 4) EXPECT_EQ(CallsTo(kBuilder)[0].a[0], tables[frame]);
  }
  EXPECT_EQ(U16(kFloor + 0x1C), 500);
  EXPECT_EQ(U16(kFloor + 0x0C), 0x0044);
  EXPECT_EQ(W(0x46), 0x0044);
}

TEST_F(FloorTest, Stage12RebuildsEveryFrame) {
  SetW(0x480, 12);
  PutU32(0x83A35AC0u + 4 * 12, kBuilder);
  Stub(kBuilder);
  Run(addr::Floor_Init);
  for (uint32_t frame = 0; frame < 6; ++frame) Run(addr::Floor_Update);
  EXPECT_EQ(Count(kBuilder), 6u);
}

TEST_F(FloorTest, TheRingPointerStaysInItsBlock) {
  PutU32(0x83A35AC0u + 4 * 3, kBuilder);
  Stub(kBuilder);
  Run(addr::Floor_Init);
  SetB(0x0BF, 0xF0);
  Run(addr::Floor_Update);
  EXPECT_EQ(U32(kRam + 0xBC), kTables);  // 0xF0 + 16 wraps within the byte
}

}  // namespace
