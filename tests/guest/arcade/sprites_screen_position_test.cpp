// An object's screen position by its coordinate-system byte: the screen itself or a scroll plane, and on scroll
// plane 1 by the row-scroll line of its row.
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

// Scroll plane 1, whose objects may take their row-scroll line's offset as well.
class ScreenPlane1Test : public ScreenPositionTest {
 protected:
  static constexpr uint32_t kRows = 0x400C0100u;
  void SetUp() override {
    ScreenPositionTest::SetUp();
    SetW(0xF88, 0x0100);  // plane 1's scroll x and y
    SetW(0xF8C, 0x0020);
    SetW(0x2A, 0x0008);
    SetW(0xF08, 0x7777);  // the other planes' words do not count
    SetW(0x28, 0x7777);
    PutU32(kRam + 0x320, kRows);
    for (int32_t k = -8; k <= 8; k += 2) PutU16(kRows + uint32_t(k), uint16_t(0xC0 + 0x10 * (k + 8)));
    PutU16(kObject + 0x08, 0x0180);
    PutU16(kObject + 0x0C, 0x0050);
  }
};

TEST_F(ScreenPlane1Test, TheRowsOffsetMovesTheObject) {
  const struct {
    uint16_t row;
    int32_t at;  // the byte offset of the row's word in the table
  } cases[] = {{1, 4}, {3, 0}, {5, -4}, {0x0FFF, 8 - 2 * 0x1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    SetUp();
    PutU16(kObject + 0x06, c.row);
    PutU16(kRows + uint32_t(c.at), 0xC0 + 0x30);
    Run(addr::Obj_ScreenPosLayer2);
    EXPECT_EQ(arc().DW(0), uint16_t(0x0180 - 0x30 - 0x0100 + 0x40));
    EXPECT_EQ(arc().DW(1), uint16_t(0x100 - (0x50 - 0x20 - 0x08)));
  }
}

TEST_F(ScreenPlane1Test, RowZeroIsPlacedByTheScrollAlone) {
  Run(addr::Obj_ScreenPosLayer2);
  EXPECT_EQ(arc().DW(0), 0x0180 - 0x0100 + 0x40);
}

TEST_F(ScreenPlane1Test, AnObjectMayIgnoreTheVerticalOffset) {
  PutU8(kObject + 0x5A, 1);
  Run(addr::Obj_ScreenPosLayer2);
  EXPECT_EQ(arc().DW(1), uint16_t(0x100 - (0x50 - 0x20)));
}

}  // namespace
