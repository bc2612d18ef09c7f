// Object movement in fixed point (16.16 positions, 8.8 velocities and accelerations) and the aiming that
// turns the direction to a point into one of 256 angle steps.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_movement_detail {

// Object fields.
constexpr uint32_t kX = arcade::work_ram::object::kX, kY = arcade::work_ram::object::kY;  // 16.16; their words are the whole pixels
constexpr uint32_t kDirection = arcade::work_ram::object::kDirection;
constexpr uint32_t kStepTable = arcade::work_ram::object::kOwnMoveTable;
constexpr uint32_t kVelocityX = arcade::work_ram::object::kVelocityX;
constexpr uint32_t kVelocityY = arcade::work_ram::object::kVelocityY;
constexpr uint32_t kAccelerationX = arcade::work_ram::object::kAccelerationX;
constexpr uint32_t kAccelerationY = arcade::work_ram::object::kAccelerationY;

// Aiming tables of the executable: the angle of each exact diagonal by quadrant, and each octant's base angle
// (bit 0: the fine step is subtracted).
constexpr uint32_t kDiagonalAngles = 0x83A354B4u;
constexpr uint32_t kOctantAngles = 0x83A354B8u;

// An 8.8 step as a 16.16 distance.
uint32_t Step(uint16_t v) { return uint32_t(int32_t(int16_t(v)) * 256); }

void AddToLong(uint8_t* base, uint32_t at, uint32_t v) { vela::Store32(base, at, vela::Load32(base, at) + v); }

uint8_t RotateLeft8(uint8_t v, unsigned n) { return uint8_t((v << n) | (v >> (8 - n))); }
bool Negative(uint16_t v) { return (v & 0x8000u) != 0; }

}  // namespace arcade_movement_detail

PPC_FUNC(CurObj_MoveByVelocity) {
  using namespace arcade_movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  AddToLong(base, object + kX, Step(vela::Load16(base, object + kVelocityX)));
  const uint32_t dy = Step(vela::Load16(base, object + kVelocityY));
  AddToLong(base, object + kY, dy);
  arc.SetDL(0, dy);
}

PPC_FUNC(CurObj_AccelerateAndMove) {
  using namespace arcade_movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store16(base, object + kVelocityX,
                uint16_t(vela::Load16(base, object + kVelocityX) - vela::Load16(base, object + kAccelerationX)));
  vela::Store16(base, object + kVelocityY,
                uint16_t(vela::Load16(base, object + kVelocityY) - vela::Load16(base, object + kAccelerationY)));
  TailA(ctx, base, addr::CurObj_MoveByVelocity);
}

// Entry D0.b (signed) of the step table at A0: its x and y steps move the object.
PPC_FUNC(CurObj_MoveByTableStep) {
  using namespace arcade_movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint16_t offset = uint16_t(int16_t(arc.DBs(0)) * 4);
  arc.SetDW(0, offset);
  uint32_t entry = arc.A(0) + uint32_t(int32_t(int16_t(offset)));
  AddToLong(base, object + kX, Step(vela::Load16(base, entry)));
  entry += 2;
  const uint32_t dy = Step(vela::Load16(base, entry));
  AddToLong(base, object + kY, dy);
  arc.SetA(0, entry);
  arc.SetDL(0, dy);
}

PPC_FUNC(CurObj_MoveByOwnTable) {
  using namespace arcade_movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetA(0, vela::Load32(base, object + kStepTable));
  arc.SetDB(0, vela::Load8(base, object + kDirection));
  TailA(ctx, base, addr::CurObj_MoveByTableStep);
}

// D3 = D3 / D2 unsigned, D0 = the remainder, by shift and subtract over 32 rounds. A divisor of 0 lets every
// trial subtraction pass, as the rounds do: all quotient bits set and the dividend left as the remainder.
PPC_FUNC(Arcade_DivideD3ByD2) {
  Arc arc(base);
  const uint32_t dividend = arc.DL(3), divisor = arc.DL(2);
  if (divisor == 0) {
    arc.SetDL(3, 0xFFFFFFFFu);
    arc.SetDL(0, dividend);
  } else {
    arc.SetDL(3, dividend / divisor);
    arc.SetDL(0, dividend % divisor);
  }
  arc.SetDL(4, 0x0000FFFFu);  // the round counter ends below zero
}

// D6.b = the angle from the object to the point (D0.w, D1.w).
PPC_FUNC(CurObj_AngleToPoint) {
  using namespace arcade_movement_detail;
  Caller call(ctx, base, addr::CurObj_AngleToPoint);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetDL(2, 0);
  arc.SetDL(3, 0);
  arc.SetDL(6, 0);
  uint16_t dy = uint16_t(arc.DW(1) - vela::Load16(base, object + kY));
  arc.SetDW(3, dy);
  uint8_t angle = 0;
  if (dy == 0) {
    const uint16_t dx = uint16_t(arc.DW(0) - vela::Load16(base, object + kX));
    arc.SetDW(0, dx);
    angle = 0x40;
    if (Negative(dx)) angle |= 0x80;
    arc.SetDB(6, angle);
    return;
  }
  if (Negative(dy)) {
    angle |= 0x80;
    dy = uint16_t(-dy);
    arc.SetDW(3, dy);
  }
  uint16_t dx = uint16_t(arc.DW(0) - vela::Load16(base, object + kX));
  arc.SetDW(2, dx);
  if (dx == 0) {
    arc.SetDB(6, angle);
    return;
  }
  angle = uint8_t(angle >> 1);
  if (Negative(dx)) {
    angle |= 0x80;
    dx = uint16_t(-dx);
    arc.SetDW(2, dx);
  }
  const uint16_t difference = uint16_t(dy - dx);
  arc.SetDW(1, difference);
  if (difference == 0) {
    angle = RotateLeft8(angle, 2);
    arc.SetDB(6, vela::Load8(base, GA(kDiagonalAngles) + angle));
    return;
  }
  if (!Negative(uint16_t(dy ^ difference))) {  // |dy| is the larger
    const uint32_t d2 = arc.DL(2);
    arc.SetDL(2, arc.DL(3));
    arc.SetDL(3, d2);
  }
  angle = uint8_t(angle >> 1);
  if (Negative(difference)) angle |= 0x80;
  const uint32_t smaller = arc.DL(3);
  arc.SetDL(3, (smaller << 16) | (smaller >> 16));
  call(addr::Arcade_DivideD3ByD2);
  uint32_t d3 = arc.DL(3) << 5;
  d3 = (d3 << 16) | (d3 >> 16);
  arc.SetDL(3, (d3 & 0xFFFF0000u) | (d3 & 0x1Fu));
  const uint8_t fine = uint8_t(d3 & 0x1Fu);
  angle = vela::Load8(base, GA(kOctantAngles) + RotateLeft8(angle, 3));
  if (angle & 1u) {
    angle = uint8_t((angle & 0xFEu) - fine);
  } else {
    angle = uint8_t(angle + fine);
  }
  arc.SetDB(6, angle);
}

}  // namespace guest
