// The movement helpers: the drift step, the push that comes to rest, the stage-edge clamp and the reach test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_movement_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks how the movement helpers change an object's position, speed and edge byte, and how the
// reach test answers without changing the object. SetUp installs the routine table and points A6
// at the first side, with the second side as the other object. The loops call SetUp again for each
// case before writing its inputs, so the registers and the table are set up anew. Positions are
// 16.16 fixed point with the pixel in the upper word, while steps and speeds are signed 8.8 words.
class MovementHelpersTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kObject = kSide1, kOther = kSide2, kDrift = 0x40010000u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kObject);
    PutU16(kObject + 0x39E, 0xB00);
  }
  uint16_t X(uint32_t object = kObject) const { return U16(object + 0x08); }
};

// Equal facing bytes choose entry 0 and different ones entry 1; a set byte +0x12 then negates the
// x step but not the y step. For 1, 1 the x step +1.5 becomes -1.5, taking 0x63 down to 0x61.8.
TEST_F(MovementHelpersTest, TheDriftStepByTheTwoFacingBytes) {
  const struct {
    uint8_t input_facing, facing;
    uint32_t x_after, y_after;
  } cases[] = {
      {0, 0, 0x00648000u, 0x00310000u},  // entry 0: +1.5, -1
      {1, 0, 0x00620000u, 0x00340000u},  // entry 1: -1, +2
      {1, 1, 0x00618000u, 0x00310000u},  // entry 0 again, x step negated
      {0, 1, 0x00640000u, 0x00340000u},  // entry 1, x step negated
  };
  for (const auto& c : cases) {
    SetUp();
    PutU32(kObject + 0x30, kDrift);
    // Each long is one entry, x step in the upper word and y step in the lower. 0x0180 is 1.5 and
    // is shifted left by 8 to match the position: 0x00630000 + 0x00018000 = 0x00648000.
    PutWords(kDrift, {0x0180FF00u, 0xFF000200u});
    PutU32(kObject + 0x08, 0x00630000u);
    PutU32(kObject + 0x0C, 0x00320000u);
    PutU8(kObject + 0x11, c.input_facing);
    PutU8(kObject + 0x12, c.facing);
    Run(addr::Player_DriftByFacing);
    EXPECT_EQ(U32(kObject + 0x08), c.x_after) << int(c.input_facing) << int(c.facing);
    EXPECT_EQ(U32(kObject + 0x0C), c.y_after) << int(c.input_facing) << int(c.facing);
  }
}

// Each run subtracts the deceleration first and moves by the new speed. 0x0030 - 0x0040 would turn
// negative, so the speed becomes 0 and the object stays where it is.
TEST_F(MovementHelpersTest, ThePushComesToRestWithoutReversing) {
  const struct {
    const char* name;
    int16_t velocity, deceleration;
    std::vector<int16_t> after;
  } cases[] = {
      {"a positive push", 0x0100, 0x0040, {0x00C0, 0x0080, 0x0040, 0, 0}},
      {"the last step stops at 0", 0x0030, 0x0040, {0, 0}},
      {"a negative push", -0x0100, -0x0080, {-0x0080, 0}},
      {"at rest with a positive deceleration", 0, 0x0040, {0}},
      {"at rest with a negative one it starts", 0, -0x0040, {0x0040, 0x0080}},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(kObject + 0x3C, uint16_t(c.velocity));
    PutU16(kObject + 0x40, uint16_t(c.deceleration));
    PutU32(kObject + 0x08, 0x00640000u);
    int32_t x = 0x00640000;
    for (int16_t expected : c.after) {
      Run(addr::CurObj_PushForward);
      // An 8.8 speed times 256 is a 16.16 step. The first case moves by 0x00C0 + 0x0080 + 0x0040 =
      // 0x0180, 1.5 pixels in all, and ends at 0x00658000.
      x += int32_t(expected) * 256;
      EXPECT_EQ(int16_t(U16(kObject + 0x3C)), expected) << c.name;
      EXPECT_EQ(arc().FR(), expected) << c.name;
      EXPECT_EQ(arc().FA(), 0);
    }
    EXPECT_EQ(int32_t(U32(kObject + 0x08)), x) << c.name;
  }
}

// With the offset on, the point held inside the limits is x plus the offset for facing 1 and x
// minus it for facing 0: 990 + 20 = 1010 is 10 short of 1020, so x becomes 1000. In the last row
// the other object's shift equals the limit less the old x, 1020 - 1030 = -10.
TEST_F(MovementHelpersTest, TheStageEdgeClamp) {
  const struct {
    const char* name;
    uint16_t x;
    uint8_t offset_on, facing, carries;
    uint16_t offset;
    uint8_t edge;
    uint16_t x_after, other_after;
  } cases[] = {
      // camera 1000, extent 20: the limits are 1020 and 1364.
      {"inside", 1100, 0, 0, 0, 0, 0, 1100, 500},
      {"exactly at the left limit", 1020, 0, 0, 0, 0, 1, 1020, 500},
      {"past the left limit", 1010, 0, 0, 0, 0, 1, 1020, 500},
      {"past the right limit", 1370, 0, 0, 0, 0, 2, 1364, 500},
      {"exactly at the right limit", 1364, 0, 0, 0, 0, 2, 1364, 500},
      {"the opponent carried along", 1010, 0, 0, 1, 0, 1, 1020, 510},
      {"the opponent carried to the left", 1370, 0, 0, 1, 0, 2, 1364, 494},
      {"the kept point in front (facing 1)", 990, 1, 1, 0, 20, 1, 1000, 500},
      {"the kept point behind (facing 0)", 1030, 1, 0, 1, 20, 1, 1040, 490},
  };
  for (const auto& c : cases) {
    SetUp();
    SetW(0xF88, 1000);
    PutU16(kObject + 0x1C2, 20);
    PutU16(kObject + 0x08, c.x);
    PutU16(kObject + 0x0A, 0x1234);
    PutU8(kObject + 0x2A7, c.offset_on);
    PutU16(kObject + 0x2AA, c.offset);
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x63, c.carries);
    PutU16(kOther + 0x08, 500);
    // A value the clamp does not produce here, so the 0 expected for the inside case proves that
    // the byte is cleared. Standing exactly on a limit still reports the edge, 1 for left and 2
    // for right.
    PutU8(kObject + 0x48, 7);
    Run(addr::CurObj_KeepInsideStage);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(kObject + 0x48), c.edge);
    EXPECT_EQ(X(), c.x_after);
    EXPECT_EQ(U16(kObject + 0x0A), 0x1234);  // only the pixel word moves
    EXPECT_EQ(X(kOther), c.other_after);
  }
}

TEST_F(MovementHelpersTest, TheClampsTwoStopBytes) {
  for (const uint32_t stop : {0x19Du, 0x1F5u}) {
    SetUp();
    SetW(0xF88, 1000);
    PutU16(kObject + 0x1C2, 20);
    // 900 is well past the left limit of 1020, so x would move if the stop byte were ignored.
    PutU16(kObject + 0x08, 900);
    PutU8(kObject + 0x48, 7);
    PutU8(kObject + stop, 1);
    Run(addr::CurObj_KeepInsideStage);
    EXPECT_EQ(X(), 900);
    EXPECT_EQ(U8(kObject + 0x48), stop == 0x19D ? 7 : 0);  // the first stops before the edge byte is cleared
  }
}

// Beyond the close range, the distance is taken from the reference point and must lie on the side
// the other object faces. Facing right from 100 the point is 110: x 160 is 50 away and within 60,
// x 171 is 61 away and is not.
TEST_F(MovementHelpersTest, TheReachTest) {
  constexpr uint32_t kRoot = 0x40011000u, kReaches = 0x40011100u;
  const struct {
    const char* name;
    uint16_t x, other_x;
    uint8_t other_facing, other_22, extra;
    uint16_t reach;
    bool answer;
  } cases[] = {
      // The object's extent 30: closer than 46 is always in reach.
      {"close, whatever the facing", 145, 100, 0, 0, 0, 0, true},
      {"close on the other side", 55, 100, 1, 0, 0, 0, true},
      // The other's extent 10: its reference point is 10 in front of it.
      {"in front of a right-facing object", 160, 100, 1, 0, 0, 60, true},
      {"just out of reach", 171, 100, 1, 0, 0, 60, false},
      {"on the side it does not face", 160, 100, 0, 0, 0, 200, false},
      {"in front of a left-facing object", 40, 100, 0, 0, 0, 60, true},
      {"byte +0x22 puts the point on the object", 170, 100, 1, 1, 0, 70, true},
      {"the extra fighter's list", 160, 100, 1, 0, 1, 60, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU32(0x83B3D2E0u, kRoot);
    // The lookup goes from the root pointer to a list chosen by fighter number, or by 16 for the
    // extra fighter, and then to the word at the index in D6, here 3.
    const uint32_t selector = c.extra ? 16 : 4;
    PutU32(kRoot + 4 * selector, kReaches);
    PutU16(kReaches + 2 * 3, c.reach);
    PutU8(kObject + 0x39D, 4);
    PutU8(kObject + 0x3C1, c.extra);
    PutU16(kObject + 0x1C2, 30);
    PutU16(kObject + 0x08, c.x);
    PutU16(kOther + 0x08, c.other_x);
    PutU16(kOther + 0x1C2, 10);
    PutU8(kOther + 0x12, c.other_facing);
    PutU8(kOther + 0x22, c.other_22);
    arc().SetA(0, kOther);
    arc().SetDL(6, 3);
    const auto before = Snapshot();
    Run(addr::CurObj_WithinReachOf);
    EXPECT_EQ(arc().DL(0), c.answer ? 1u : 0u) << c.name;
    EXPECT_EQ(arc().FR(), c.answer ? 1 : 0) << c.name;
    // The reach test is a pure query: outside the registers and the stack, memory must stay as it
    // was.
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace player_helpers_movement_test
