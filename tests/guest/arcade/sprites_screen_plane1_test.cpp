// An object's screen position on scroll plane 1: the plane's scroll words, the row-scroll table's offset of the
// object's row, and the vertical offset an object may ignore.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace sprites_screen_plane1_test {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

class ScreenPlane1Test : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kObject = kRam + 0x2000, kRows = 0x400C0100u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    arc().SetA(1, kObject);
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

}  // namespace sprites_screen_plane1_test
