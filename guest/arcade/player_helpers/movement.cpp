// The small movement helpers of the move programs: a step of the object's drift table, the push that
// decays to rest, the clamp that keeps the object inside the visible stage (and may carry the opponent
// with it), and the test whether the object is within reach of another.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace movement_detail {

constexpr uint32_t kReachTables = 0x83B3D2E0u;  // long: one list of reach distances per fighter

// Object fields.
constexpr uint32_t kX = 0x08, kY = 0x0C, kInputFacing = 0x11, kFacing = 0x12, kByte22 = 0x22, kDrift = 0x30;
constexpr uint32_t kVelocity = 0x3C, kDeceleration = 0x40, kEdge = 0x48, kCarries = 0x63, kHeld19D = 0x19D;
constexpr uint32_t kExtent = 0x1C2, kHeld1F5 = 0x1F5, kOffsetOn = 0x2A7, kOffset = 0x2AA, kFighter = 0x39D;
constexpr uint32_t kOpponent = 0x39E, kExtraFighter = 0x3C1;
// Work RAM.
constexpr uint32_t kCameraX = 0xF88;

constexpr uint16_t kStageWidth = 384, kCloseMargin = 16;
constexpr uint8_t kFree = 0, kLeftEdge = 1, kRightEdge = 2, kExtraSelector = 16;

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
uint16_t U16(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load16(base, object + field); }
void Put16(uint8_t* base, uint32_t object, uint32_t field, uint16_t v) { vela::Store16(base, object + field, v); }

// A 16.16 position moved by a step in 1/256 pixel.
void Move(uint8_t* base, uint32_t object, uint32_t field, uint16_t step) {
  // The step is sign-extended before the shift so that negative steps borrow correctly: 0x0180,
  // one and a half pixels, adds 0x00018000, and 0xFF80, minus half a pixel, adds 0xFFFF8000.
  const uint32_t delta = uint32_t(int32_t(int16_t(step))) << 8;
  vela::Store32(base, object + field, vela::Load32(base, object + field) + delta);
}

// The edge correction: the object's x to the limit less the kept point's offset; with +0x63 the opponent
// moves by the same amount as the object's x to the limit.
void Correct(uint8_t* base, uint32_t object, uint16_t limit, uint16_t offset, uint8_t edge) {
  Arc arc(base);
  vela::Store8(base, object + kEdge, edge);
  // Has to be worked out before x is overwritten on the line after next, because the opponent is
  // moved by it too.
  const uint16_t moved = uint16_t(limit - U16(base, object, kX));
  arc.SetDW(1, moved);
  Put16(base, object, kX, uint16_t(limit - offset));
  if (U8(base, object, kCarries) == 0) return;
  const uint32_t opponent = arc.A(5) + U16(base, object, kOpponent);
  arc.SetA(4, opponent);
  Put16(base, opponent, kX, uint16_t(U16(base, opponent, kX) + moved));
}

}  // namespace movement_detail

// Tests in two stages. An object close enough to the other one passes whatever the facing;
// otherwise the distance to a point on the other is compared with the reach that D6.b selects from
// the fighter's list, and the object must stand on the side the other faces.
PPC_FUNC(CurObj_WithinReachOf) {
  namespace d = movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6), other = arc.A(0);
  const int16_t apart = int16_t(d::U16(base, object, d::kX) - d::U16(base, other, d::kX));
  const uint16_t distance = uint16_t(apart < 0 ? -apart : apart);
  arc.SetDW(0, distance);
  // With an extent of 24 the limit is 40, so a distance of 39 passes and 40 goes on to the second
  // test.
  bool in_reach = distance < uint16_t(d::U16(base, object, d::kExtent) + d::kCloseMargin);
  if (!in_reach) {
    const uint8_t selector = d::U8(base, object, d::kExtraFighter) != 0 ? d::kExtraSelector : d::U8(base, object, d::kFighter);
    const uint32_t list = vela::Load32(base, vela::Load32(base, GA(d::kReachTables)) + 4u * selector);
    arc.SetA(1, list);
    const uint16_t reach = vela::Load16(base, list + 2u * arc.DB(6));
    arc.SetDW(5, reach);
    // The point is the other's x moved by its extent, minus for facing 0 and plus otherwise; a
    // non-zero byte +0x22 leaves it at the x itself.
    uint16_t point = d::U8(base, other, d::kByte22) == 0 ? d::U16(base, other, d::kExtent) : 0;
    if (d::U8(base, other, d::kFacing) == 0) point = uint16_t(-point);
    point = uint16_t(point + d::U16(base, other, d::kX));
    arc.SetDL(4, point);
    int16_t from = int16_t(d::U16(base, object, d::kX) - point);
    uint8_t side = 1;
    if (from < 0) {
      side = 0;
      from = int16_t(-from);
    }
    arc.SetDL(1, side);
    arc.SetDW(0, uint16_t(from));
    // Example: the other at 200 with extent 20 and facing 1 has its point at 220. An object at 260
    // is 40 away on side 1, so a reach of 40 is just enough.
    in_reach = reach >= uint16_t(from) && side == d::U8(base, other, d::kFacing);
  }
  arcade::ReturnCondition(arc, 0, in_reach);
}

PPC_FUNC(Player_DriftByFacing) {
  namespace d = movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t facings = uint8_t(d::U8(base, object, d::kInputFacing) ^ d::U8(base, object, d::kFacing));
  // Equal facings use the first entry of the drift table and facings differing in bit 0 the
  // second, 4 bytes on; an entry is an x word and a y word.
  arc.SetDW(0, uint16_t(int16_t(int8_t(facings)) * 4));
  const uint32_t entry = vela::Load32(base, object + d::kDrift) + uint32_t(int32_t(arc.DWs(0)));
  uint16_t x_step = vela::Load16(base, entry);
  if (d::U8(base, object, d::kFacing) != 0) x_step = uint16_t(-x_step);
  d::Move(base, object, d::kX, x_step);
  const uint16_t y_step = vela::Load16(base, entry + 2);
  arc.SetDW(0, y_step);
  arc.SetA(0, entry + 2);
  d::Move(base, object, d::kY, y_step);
}

// Subtracts the deceleration from the velocity and stops at zero instead of reversing. The
// deceleration carries the sign of the push, so a negative push needs a negative one.
PPC_FUNC(CurObj_PushForward) {
  namespace d = movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetFA(0);
  const uint16_t velocity = d::U16(base, object, d::kVelocity);
  const uint8_t before = int16_t(velocity) >= 0 ? 0xFF : 0x00;
  uint16_t next = uint16_t(velocity - d::U16(base, object, d::kDeceleration));
  const uint8_t after = int16_t(next) < 0 ? 0xFF : 0x00;
  arc.SetDB(1, before);
  arc.SetDB(2, after);
  // The two bytes match when the subtraction crossed zero: 0x0100 less 0x0180 gives 0xFF and 0xFF,
  // so the velocity becomes 0. For 0x0300 less 0x0100 they are 0xFF and 0x00, and 0x0200 is kept.
  if ((before ^ after) == 0) next = 0;
  arc.SetDW(0, next);
  d::Put16(base, object, d::kVelocity, next);
  // The object moves by the reduced velocity, so the step that brings it to rest does not move it;
  // the flags set next let the caller see that zero.
  d::Move(base, object, d::kX, next);
  arcade::SetResultFlags(arc, next, arcade::Size::Word);
}

PPC_FUNC(CurObj_KeepInsideStage) {
  namespace d = movement_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetFA(0);
  // This byte leaves the edge value from the previous call in place, while the one tested after it
  // returns with the edge already cleared.
  if (d::U8(base, object, d::kHeld19D) != 0) return;
  vela::Store8(base, object + d::kEdge, d::kFree);
  if (d::U8(base, object, d::kHeld1F5) != 0) return;
  const uint16_t camera = vela::Load16(base, arc.A(5) + d::kCameraX), extent = d::U16(base, object, d::kExtent);
  const uint16_t left = uint16_t(camera + extent);
  arc.SetDW(0, left);
  uint16_t point = d::U16(base, object, d::kX), offset = 0;
  // With the offset on, a point beside the object is kept inside instead of its x; the offset is
  // negated for facing 0.
  if (d::U8(base, object, d::kOffsetOn) != 0) {
    offset = d::U16(base, object, d::kOffset);
    if (d::U8(base, object, d::kFacing) == 0) offset = uint16_t(-offset);
    point = uint16_t(point + offset);
  }
  arc.SetDW(2, point);
  arc.SetDL(3, offset);
  // Touching the limit counts as being at the edge: camera 100 and extent 20 give a left limit of
  // 120, and a point at 120 already sets edge 1.
  if (int16_t(uint16_t(left - point)) >= 0) d::Correct(base, object, left, offset, d::kLeftEdge);
  arc.SetDW(1, uint16_t(d::kStageWidth - extent));
  const uint16_t right = uint16_t(camera + d::kStageWidth - extent);
  arc.SetDW(0, right);
  // With the same camera 100 and extent 20 the right limit is 464: a point at 463 returns here,
  // one at 464 is corrected and marked as the right edge.
  if (int16_t(uint16_t(right - point)) > 0) return;
  d::Correct(base, object, right, offset, d::kRightEdge);
}

}  // namespace guest
