// The motion step that moves first and brakes afterwards, on a synthetic player.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace curobj_apply_velocity_test {
namespace {

class ApplyVelocityTest : public pugil::testing::PlayerTest {};

// A velocity counts 1/256 units and a position 1/65536, so the velocity is shifted left by 8
// before it is added. In the first row 0x0200 adds 0x00020000, turning x from 0x64 to 0x66 in the
// high word, and then the brake 4 is subtracted, leaving 0x01FC.
TEST_F(ApplyVelocityTest, MovesByTheVelocityThenBrakes) {
  const struct {
    uint32_t x, y;
    uint16_t vx, vy, dx, dy;
    uint32_t x_after, y_after;
    uint16_t vx_after, vy_after;
  } cases[] = {
      {0x00640000, 0x00280000, 0x0200, 0x0300, 0x0004, 0x0038, 0x00660000, 0x002B0000, 0x01FC, 0x02C8},
      {0x00640000, 0x00280000, 0xFF00, 0xFE80, 0xFFFC, 0x0038, 0x00630000, 0x00268000, 0xFF04, 0xFE48},
      // The velocity wraps as a 16-bit word; the position has already moved by the old one.
      {0x00000000, 0x00000000, 0x7FFF, 0x0000, 0xFFFF, 0x0001, 0x007FFF00, 0x00000000, 0x8000, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.vx << " " << c.vy);
    PutU32(kPlayer + 0x08, c.x);
    PutU32(kPlayer + 0x0C, c.y);
    PutU16(kPlayer + 0x3C, c.vx);
    PutU16(kPlayer + 0x3E, c.vy);
    PutU16(kPlayer + 0x40, c.dx);
    PutU16(kPlayer + 0x42, c.dy);
    arc().SetDL(0, 0x11223344);
    arc().SetFR(5);
    // Taken after all inputs are stored, so that only writes made by the routine count as changes.
    const auto before = Snapshot();
    Call(guest::addr::CurObj_ApplyVelocity);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U32(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(U32(kPlayer + 0x0C), c.y_after);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.vx_after);
    EXPECT_EQ(U16(kPlayer + 0x3E), c.vy_after);
    EXPECT_EQ(U16(kPlayer + 0x40), c.dx);
    EXPECT_EQ(arc().FR(), 5);
    // Only the two positions and the two velocities may change; the brake words next to them must
    // stay as they are.
    ExpectOnlyWrote(before, {{kPlayer + 0x08, 8}, {kPlayer + 0x3C, 4}});
  }
}

}  // namespace
}  // namespace curobj_apply_velocity_test
