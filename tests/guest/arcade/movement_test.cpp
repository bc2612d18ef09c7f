// Movement and aiming of arcade objects on synthetic object records and aiming tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

// Sets up an object record and the emulated registers, runs one movement or aiming routine and
// checks the resulting position, angle and leftover registers. Positions are 16.16 fixed point and
// velocities 8.8, so a velocity is sign-extended and multiplied by 256 before it is added. The
// object is found through A6, which is set once per test. Aiming combines a base angle from a
// table with a fine step from the divide routine, so the two are installed together.
constexpr uint32_t kMoveByTableStep = guest::addr::CurObj_MoveByTableStep;
constexpr uint32_t kMoveByVelocity = guest::addr::CurObj_MoveByVelocity, kDivide = guest::addr::Arcade_DivideD3ByD2;
constexpr uint32_t kMoveByOwnTable = guest::addr::CurObj_MoveByOwnTable;
constexpr uint32_t kAccelerateAndMove = guest::addr::CurObj_AccelerateAndMove, kAngle = guest::addr::CurObj_AngleToPoint;
// The four diagonal angles lie directly before the eight octant angles, so a fifth diagonal byte
// would overwrite the octant table.
constexpr uint32_t kDiagonalAngles = 0x83A354B4u, kOctantAngles = 0x83A354B8u;
constexpr uint32_t kObject = 0x40001300u;

class MovementTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Install(kMoveByTableStep, &guest::CurObj_MoveByTableStep);
    Install(kMoveByVelocity, &guest::CurObj_MoveByVelocity);
    Install(kDivide, &guest::Arcade_DivideD3ByD2);
    Install(kMoveByOwnTable, &guest::CurObj_MoveByOwnTable);
    Install(kAccelerateAndMove, &guest::CurObj_AccelerateAndMove);
    Install(kAngle, &guest::CurObj_AngleToPoint);
    arc().SetA(6, kObject);
    // Synthetic aiming tables: each octant's base angle (odd: the fine step is subtracted) and the diagonals.
    PutBytes(kDiagonalAngles, {0x20, 0xA0, 0xE0, 0x60});
    // Bit 0 of the index means dy is negative, bit 1 that dx is negative and bit 2 that the line
    // is flatter than the diagonal. The low bit of an entry is a flag and not part of the angle:
    // 0x81 means 0x80 minus the fine step.
    PutBytes(kOctantAngles, {0x00, 0x81, 0x01, 0x80, 0x41, 0xC0, 0x40, 0xC1});
  }
  // The stack pointer is set again before each call, so every run starts from the same stack.
  void Call(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
};

// Velocity 0x0180 is 1.5, which adds 0x18000. In the last case 0xFFFFFFFF + 0x007FFF00 wraps to
// 0x007FFEFF: positions overflow without clamping.
TEST_F(MovementTest, MoveByVelocityAddsEightEightStepsToSixteenSixteenPositions) {
  const struct {
    uint16_t vx, vy;
    uint32_t x0, y0, x1, y1;
  } cases[] = {
      {0x0180, 0, 0x00100000u, 0x00200000u, 0x00118000u, 0x00200000u},
      {0xFF00, 0x0040, 0x00100000u, 0x00200000u, 0x000F0000u, 0x00204000u},
      {0x8000, 0x7FFF, 0x00000000u, 0xFFFFFFFFu, 0xFF800000u, 0x007FFEFFu},
  };
  for (const auto& c : cases) {
    PutU16(kObject + 0x3C, c.vx);
    PutU16(kObject + 0x3E, c.vy);
    PutU32(kObject + 0x08, c.x0);
    PutU32(kObject + 0x0C, c.y0);
    arc().SetFR(-3);
    Call(kMoveByVelocity);
    EXPECT_EQ(U32(kObject + 0x08), c.x1);
    EXPECT_EQ(U32(kObject + 0x0C), c.y1);
    // D0 keeps the y step, and the frame value of -3 must come through unchanged.
    EXPECT_EQ(arc().DL(0), uint32_t(int32_t(int16_t(c.vy)) * 256));
    EXPECT_EQ(arc().FR(), -3);
  }
}

// The pull is subtracted: 0x0100 - 0x0080 gives 0x0080, and 0 - 0xFF00 gives 0x0100. Moving with
// the old velocity would have added 0x10000 to x and nothing to y.
TEST_F(MovementTest, AccelerateAppliesTheNewVelocityInTheSameStep) {
  PutU16(kObject + 0x3C, 0x0100);
  PutU16(kObject + 0x3E, 0x0000);
  PutU16(kObject + 0x40, 0x0080);
  PutU16(kObject + 0x42, 0xFF00);  // a negative pull lifts
  Call(kAccelerateAndMove);
  EXPECT_EQ(U16(kObject + 0x3C), 0x0080u);
  EXPECT_EQ(U16(kObject + 0x3E), 0x0100u);
  EXPECT_EQ(U32(kObject + 0x08), 0x00008000u);
  EXPECT_EQ(U32(kObject + 0x0C), 0x00010000u);
  EXPECT_EQ(arc().DL(0), 0x00010000u);
}

TEST_F(MovementTest, MoveByOwnTableTakesTheEntryOfTheDirection) {
  // The table address points at entry 0, with one entry in front of it, because the direction is a
  // signed byte and 0xFF selects entry -1.
  constexpr uint32_t kTable = 0x41000010u;
  PutWords(kTable - 4, {0xFF000100u, 0x00800040u, 0x01000200u});  // entries -1, 0, 1
  PutU32(kObject + 0x30, kTable);
  const struct {
    uint8_t direction;
    uint32_t dx, dy;
  } cases[] = {{0, 0x8000, 0x4000}, {1, 0x10000, 0x20000}, {0xFF, 0xFFFF0000u, 0x10000}};
  for (const auto& c : cases) {
    PutU32(kObject + 0x08, 0x00500000u);
    PutU32(kObject + 0x0C, 0x00600000u);
    PutU8(kObject + 0x11, c.direction);
    Call(kMoveByOwnTable);
    EXPECT_EQ(U32(kObject + 0x08), 0x00500000u + c.dx) << int(c.direction);
    EXPECT_EQ(U32(kObject + 0x0C), 0x00600000u + c.dy) << int(c.direction);
    // Each entry is a dx word and a dy word, and A0 ends on the dy word, 2 bytes into the entry.
    EXPECT_EQ(arc().A(0), kTable + 4 * uint32_t(int32_t(int8_t(c.direction))) + 2) << int(c.direction);
    EXPECT_EQ(arc().DL(0), c.dy) << int(c.direction);
  }
}

// 7 * 28086 is 196602, which leaves 6. The quotient replaces the dividend in D3, the remainder
// goes to D0, D4 ends at 0xFFFF for all operands and the divisor in D2 survives.
TEST_F(MovementTest, DivideGivesQuotientAndRemainder) {
  const struct {
    uint32_t dividend, divisor, quotient, remainder;
  } cases[] = {
      {196608, 7, 28086, 6},
      {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0},
      {5, 10, 0, 5},
      {0x80000000u, 0x80000000u, 1, 0},
      {1234, 0, 0xFFFFFFFFu, 1234},  // no divisor: every round's subtraction passes
  };
  for (const auto& c : cases) {
    arc().SetDL(3, c.dividend);
    arc().SetDL(2, c.divisor);
    Call(kDivide);
    EXPECT_EQ(arc().DL(3), c.quotient) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(arc().DL(0), c.remainder) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(arc().DL(4), 0x0000FFFFu);
    EXPECT_EQ(arc().DL(2), c.divisor);
  }
}

// The fine step is floor(32 * smaller / larger): for 3 and 7 it is 13, and for 5 and 10 it is 16.
// Straight lines and exact diagonals have fixed angles, and the object's own position gives the
// same 0x40 as straight right.
TEST_F(MovementTest, AngleToPoint) {
  const struct {
    const char* name;
    int16_t dx, dy;
    uint8_t angle;
  } cases[] = {
      {"own position", 0, 0, 0x40},
      {"straight above", 0, 9, 0x00},
      {"straight below", 0, -9, 0x80},
      {"straight right", 9, 0, 0x40},
      {"straight left", -9, 0, 0xC0},
      {"diagonal, quadrant 0", 5, 5, 0x20},
      {"diagonal, quadrant 1 (dy negative)", 5, -5, 0xA0},
      {"diagonal, quadrant 2 (dx negative)", -5, 5, 0xE0},
      {"diagonal, quadrant 3", -5, -5, 0x60},
      {"octant 0: steeper, adds", 5, 10, 0x00 + 16},
      {"octant 4: flatter, subtracts", 10, 5, 0x40 - 16},
      {"octant 3: both negative, steeper", -5, -10, 0x80 + 16},
      {"octant 1 subtracts", 3, -7, 0x80 - 13},
      {"octant 6: flatter, dx negative", -7, 3, 0x40 + 13},
  };
  for (const auto& c : cases) {
    PutU32(kObject + 0x08, 0x01000000u);  // x word 0x0100
    PutU32(kObject + 0x0C, 0x00800000u);  // y word 0x0080
    // The upper halves are filled with junk to show that just the low words count as the target
    // point.
    arc().SetDL(0, 0xAAAA0000u | uint16_t(0x0100 + c.dx));
    arc().SetDL(1, 0xBBBB0000u | uint16_t(0x0080 + c.dy));
    arc().SetDL(6, 0xFFFFFFFFu);
    Call(kAngle);
    EXPECT_EQ(arc().DL(6), c.angle) << c.name;  // bits 8..31 cleared
  }
}

// A straight line needs no division, so D0 still holds dx. Otherwise the divide leaves its
// remainder there.
TEST_F(MovementTest, AngleLeavesDxOrTheRemainderInD0) {
  PutU32(kObject + 0x08, 0x01000000u);
  PutU32(kObject + 0x0C, 0x00800000u);
  arc().SetDL(0, 0x0100 - 9);
  arc().SetDL(1, 0x0080);
  Call(kAngle);
  EXPECT_EQ(arc().DW(0), uint16_t(-9));
  arc().SetDL(0, 0x0100 + 3);
  arc().SetDL(1, 0x0080 + 7);
  Call(kAngle);
  EXPECT_EQ(arc().DL(0), 6u);  // (3 << 16) mod 7
  // The quotient of (3 << 16) / 7 is 28086, and its top five bits, 28086 >> 11, are the fine step
  // 13.
  EXPECT_EQ(arc().DW(3) & 0x1Fu, 13u);  // floor(32 * 3 / 7)
}

}  // namespace
