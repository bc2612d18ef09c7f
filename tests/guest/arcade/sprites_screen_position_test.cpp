// An object's screen position by its coordinate-system byte: the screen itself or a scroll plane.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

class ScreenPositionTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2000, kConverters = 0x83A35C08u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    arc().SetA(1, kObject);
    PutU32(kConverters + 0, addr::ScreenPos_Plane0);
    PutU32(kConverters + 4, addr::ScreenPos_Plane2);
    SetW(0x1008, 300);
    SetW(0x100C, 20);
    SetW(0x2C, 8);
    SetW(0xF08, 1000);
    SetW(0xF0C, 0);
    SetW(0x28, 2);
    PutU16(kObject + 0x08, 300);
    PutU16(kObject + 0x0C, 20);
  }
};

TEST_F(ScreenPositionTest, TheCoordinateSystemChoosesTheConverter) {
  const struct {
    uint8_t system, ignores;
    uint16_t x, y;
  } cases[] = {
      {0x80, 0, 364, 236},   // the screen: x + 64, 256 - y
      {0xFE, 0, 364, 236},
      {2, 0, 64, 264},       // plane 2 at the plane's own position
      {2, 1, 64, 256},       // without the plane's vertical offset
      {0, 0, uint16_t(300 - 1000 + 64), uint16_t(256 - (20 - 2))},
  };
  for (const auto& c : cases) {
    PutU8(kObject + 0x25, c.system);
    PutU8(kObject + 0x5A, c.ignores);
    arc().SetDL(0, 0xFFFFFFFFu);
    arc().SetFA(-1);
    Run(addr::Obj_ScreenPosition);
    EXPECT_EQ(arc().DW(0), c.x) << int(c.system) << " " << int(c.ignores);
    EXPECT_EQ(arc().DW(1), c.y) << int(c.system) << " " << int(c.ignores);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().DL(0) >> 16, 0u);
  }
}

TEST_F(ScreenPositionTest, PlaneArithmeticWraps) {
  PutU8(kObject + 0x25, 2);
  PutU16(kObject + 0x08, 0);
  PutU16(kObject + 0x0C, 0x8000);
  Run(addr::Obj_ScreenPosition);
  EXPECT_EQ(arc().DW(0), uint16_t(0 - 300 + 64));
  EXPECT_EQ(arc().DW(1), uint16_t(256 - uint16_t(0x8000 - 20 - 8)));
  EXPECT_EQ(arc().FR(), 0);
}

}  // namespace
