// The geometry under every hit test: the lookups of an object's attack, hurt and body boxes for its current
// animation frame, the two-axis overlap core, the three-box hurt test with its struck-part choosers, and the
// contact point where the spark goes.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_hit_boxes_detail {

using namespace arcade::hits;
using arcade::ReturnCondition;

int16_t Byte16(uint8_t* base, uint32_t address) { return int16_t(int8_t(vela::Load8(base, address))); }
int16_t Word16(uint8_t* base, uint32_t address) { return int16_t(vela::Load16(base, address)); }
uint16_t Add16(int32_t a, int32_t b) { return uint16_t(uint32_t(a) + uint32_t(b)); }
uint16_t Sub16(int32_t a, int32_t b) { return uint16_t(uint32_t(a) - uint32_t(b)); }

// One axis of the overlap core: the distance of the centres against the sum of the half sizes, compared as
// the arcade program does (one unsigned 16-bit test covers both sides). Answers whether the boxes meet on
// this axis and the signed depth.
bool AxisMeets(int16_t distance, int16_t half_sum, uint16_t& depth) {
  if (Add16(distance, half_sum) > Add16(half_sum, half_sum)) return false;
  depth = distance >= 0 ? Sub16(distance, half_sum) : Add16(distance, half_sum);
  return true;
}

// A frame's box in one list: D1 = the list word, D0.b = the frame's index byte; none when the byte is 0.
void LookupFrameBox(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t list, uint32_t frame_byte) {
  Caller call(ctx, base, self);
  Arc arc(base);
  arc.SetDL(1, list);
  const uint8_t index = vela::Load8(base, vela::Load32(base, arc.A(2) + kObjFrame) + frame_byte);
  arc.SetDB(0, index);
  arcade::SetResultFlags(arc, index, arcade::Size::Byte);
  if (index == 0) return;
  call.Tail(addr::Obj_LookupBoxInList);
}

// A struck-part choice: the part byte and the chosen hurt list's saved centre back in the defender centre.
void ChoosePart(uint8_t* base, int list) {
  vela::Store8(base, GA(kStruckPart), uint8_t(2 * list));
  vela::Store32(base, GA(kDefenderCentre), vela::Load32(base, GA(kSavedCentre[list])));
}
uint16_t Depth(uint8_t* base, int list) { return vela::Load16(base, GA(kSavedDepth[list])); }

}  // namespace arcade_hit_boxes_detail

// The contact point: the midpoint of the two box centres, rounded down, on each axis; D0.w = its y.
PPC_FUNC(Hit_ComputeContactPoint) {
  using namespace arcade_hit_boxes_detail;
  Arc arc(base);
  const auto mid = [base](uint32_t attacker, uint32_t defender) {
    const int16_t a = Word16(base, GA(attacker)), d = Word16(base, GA(defender));
    return Add16(int16_t(Sub16(a, d)) >> 1, d);
  };
  const uint16_t x = mid(kAttackerX, kDefenderX), y = mid(kAttackerY, kDefenderY);
  vela::Store16(base, GA(kContactX), x);
  vela::Store16(base, GA(kContactY), y);
  arc.SetDW(0, y);
}

PPC_FUNC(StruckPart_ChooseA) { arcade_hit_boxes_detail::ChoosePart(base, 0); }
PPC_FUNC(StruckPart_ChooseB) { arcade_hit_boxes_detail::ChoosePart(base, 1); }
PPC_FUNC(StruckPart_ChooseC) { arcade_hit_boxes_detail::ChoosePart(base, 2); }
PPC_FUNC(StruckPart_ChooseAB) {
  using namespace arcade_hit_boxes_detail;
  ChoosePart(base, Depth(base, 1) > Depth(base, 0) ? 1 : 0);
}
PPC_FUNC(StruckPart_ChooseAC) {
  using namespace arcade_hit_boxes_detail;
  ChoosePart(base, Depth(base, 2) > Depth(base, 0) ? 2 : 0);
}
PPC_FUNC(StruckPart_ChooseBC) {
  using namespace arcade_hit_boxes_detail;
  ChoosePart(base, Depth(base, 2) > Depth(base, 1) ? 2 : 1);
}
// With all three struck, a tie of lists 0 and 1 goes to list 1 (unlike the two-list choice).
PPC_FUNC(StruckPart_ChooseABC) {
  using namespace arcade_hit_boxes_detail;
  int list = Depth(base, 1) >= Depth(base, 0) ? 1 : 0;
  if (Depth(base, 2) > Depth(base, list)) list = 2;
  ChoosePart(base, list);
}

// A6 = object; A3 = the 16-byte attack record of its frame, D0 = FR = 1, or FR = 0 for a frame without one.
PPC_FUNC(Obj_LookupAttackBox) {
  using namespace arcade_hit_boxes_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t frame = vela::Load32(base, object + kObjFrame);
  arc.SetA(3, frame);
  const uint8_t index = vela::Load8(base, frame + kFrameAttack);
  arc.SetDB(0, index);
  arcade::SetResultFlags(arc, index, arcade::Size::Byte);
  if (index == 0) return;
  const uint32_t table = vela::Load32(base, object + kObjBoxTable);
  const int16_t list = Word16(base, table + kListAttack);
  arc.SetDL(1, uint16_t(list));
  const uint16_t offset = uint16_t(uint32_t(int32_t(int8_t(index))) << 4);
  arc.SetA(3, table + uint32_t(int32_t(list)) + uint32_t(int32_t(int16_t(offset))));
  ReturnCondition(arc, 0, true);
}

// A2 = object, D1.w = list word, D0.b = index: A4 = the 4-byte record, D1.w = the list's offset.
PPC_FUNC(Obj_LookupBoxInList) {
  using namespace arcade_hit_boxes_detail;
  Arc arc(base);
  const uint32_t table = vela::Load32(base, arc.A(2) + kObjBoxTable);
  const int16_t list = Word16(base, table + uint32_t(int32_t(arc.DWs(1))));
  arc.SetDW(1, uint16_t(list));
  const uint16_t offset = uint16_t(uint32_t(int32_t(arc.DBs(0))) << 2);
  arc.SetA(4, table + uint32_t(int32_t(list)) + uint32_t(int32_t(int16_t(offset))));
  ReturnCondition(arc, 0, true);
}

// A6/A3 the attacker and its box, A2/A4 the defender and its box, D0.w the attacker box's x offset before
// facing. D4 = FR = 1 when the boxes meet on both axes (touching edges count), with D2.w, D3.w the depths.
PPC_FUNC(Box_TestOverlapAtX) {
  using namespace arcade_hit_boxes_detail;
  Arc arc(base);
  const uint32_t attacker = arc.A(6), defender = arc.A(2), abox = arc.A(3), dbox = arc.A(4);
  const auto facing = [base](uint32_t object, int16_t offset) {
    return vela::Load8(base, object + kObjFacing) != 0 ? int16_t(Sub16(0, offset)) : offset;
  };
  const int16_t ax = int16_t(Add16(facing(attacker, arc.DWs(0)), Word16(base, attacker + kObjX)));
  arc.SetDW(0, uint16_t(ax));
  vela::Store16(base, GA(kAttackerX), uint16_t(ax));
  const int16_t dx_centre =
      int16_t(Add16(facing(defender, Byte16(base, dbox + kBoxX)), Word16(base, defender + kObjX)));
  arc.SetDW(2, uint16_t(dx_centre));
  vela::Store16(base, GA(kDefenderX), uint16_t(dx_centre));
  const int16_t half_width = int16_t(Add16(Byte16(base, abox + kBoxHalfWidth), Byte16(base, dbox + kBoxHalfWidth)));
  arc.SetDW(4, uint16_t(half_width));
  const int16_t dx = int16_t(Sub16(ax, dx_centre));
  arc.SetDW(5, uint16_t(dx));
  uint16_t depth_x = 0, depth_y = 0;
  if (!AxisMeets(dx, half_width, depth_x)) {
    ReturnCondition(arc, 4, false);
    return;
  }
  arc.SetDW(2, depth_x);
  const int16_t ay = int16_t(Add16(Byte16(base, abox + kBoxY), Word16(base, attacker + kObjY)));
  const int16_t dy_centre = int16_t(Add16(Byte16(base, dbox + kBoxY), Word16(base, defender + kObjY)));
  arc.SetDW(1, uint16_t(ay));
  arc.SetDW(3, uint16_t(dy_centre));
  vela::Store16(base, GA(kAttackerY), uint16_t(ay));
  vela::Store16(base, GA(kDefenderY), uint16_t(dy_centre));
  const int16_t half_height =
      int16_t(Add16(Byte16(base, abox + kBoxHalfHeight), Byte16(base, dbox + kBoxHalfHeight)));
  arc.SetDW(4, uint16_t(half_height));
  const int16_t dy = int16_t(Sub16(ay, dy_centre));
  arc.SetDW(5, uint16_t(dy));
  if (!AxisMeets(dy, half_height, depth_y)) {
    ReturnCondition(arc, 4, false);
    return;
  }
  arc.SetDW(3, depth_y);
  ReturnCondition(arc, 4, true);
}

PPC_FUNC(Obj_LookupHurtBox0) {
  using namespace arcade_hit_boxes_detail;
  LookupFrameBox(ctx, base, addr::Obj_LookupHurtBox0, kListHurt0, kFrameHurt0);
}
PPC_FUNC(Obj_LookupHurtBox1) {
  using namespace arcade_hit_boxes_detail;
  LookupFrameBox(ctx, base, addr::Obj_LookupHurtBox1, kListHurt1, kFrameHurt1);
}
PPC_FUNC(Obj_LookupHurtBox2) {
  using namespace arcade_hit_boxes_detail;
  LookupFrameBox(ctx, base, addr::Obj_LookupHurtBox2, kListHurt2, kFrameHurt2);
}
PPC_FUNC(Obj_LookupBodyBox) {
  using namespace arcade_hit_boxes_detail;
  LookupFrameBox(ctx, base, addr::Obj_LookupBodyBox, kListBody, kFrameBody);
}

// A plain box record: its x offset is the signed byte +0.
PPC_FUNC(Box_TestOverlap) {
  using namespace arcade_hit_boxes_detail;
  Caller call(ctx, base, addr::Box_TestOverlap);
  Arc arc(base);
  arc.SetDW(0, uint16_t(Byte16(base, arc.A(3) + kBoxX)));
  call.Tail(addr::Box_TestOverlapAtX);
}

// An attack record whose byte +5 has bit 7 set lies that far (128 to 255) behind the attacker's x.
PPC_FUNC(AttackBox_TestOverlap) {
  using namespace arcade_hit_boxes_detail;
  Caller call(ctx, base, addr::AttackBox_TestOverlap);
  Arc arc(base);
  const uint8_t far = vela::Load8(base, arc.A(3) + kAttackFarX);
  arc.SetDL(0, far);
  if ((far & 0x80u) == 0) {
    call.Tail(addr::Box_TestOverlap);
    return;
  }
  arc.SetDW(0, Sub16(0, far));
  call.Tail(addr::Box_TestOverlapAtX);
}

// The attack record A3 of A6 against the defender A2's three hurt boxes: the struck-list mask, each struck
// list's centre and depth, and the chooser's part. D0 = FR = 1 when any hurt box is struck.
PPC_FUNC(Hit_TestHurtBoxes) {
  using namespace arcade_hit_boxes_detail;
  Caller call(ctx, base, addr::Hit_TestHurtBoxes);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  vela::Store16(base, GA(kStruckMask), 0);
  const uint32_t lookups[3] = {addr::Obj_LookupHurtBox0, addr::Obj_LookupHurtBox1, addr::Obj_LookupHurtBox2};
  uint16_t mask = 0;
  for (int list = 0; list < 3; ++list) {
    call(lookups[list]);
    if (arc.FR() == 0) continue;
    call(addr::AttackBox_TestOverlap);
    if (arc.FR() == 0) continue;
    mask = uint16_t(mask | (1u << list));
    vela::Store16(base, GA(kStruckMask), mask);
    vela::Store32(base, GA(kSavedCentre[list]), vela::Load32(base, GA(kDefenderCentre)));
    const int16_t depth = arc.DWs(3);
    vela::Store16(base, GA(kSavedDepth[list]), depth < 0 ? Sub16(0, depth) : uint16_t(depth));
  }
  if (mask == 0) {
    call.Tail(addr::Arcade_ClearD0);
    return;
  }
  call.At(vela::Load32(base, GA(kChooserTable) + 4u * mask));
  ReturnCondition(arc, 0, true);
}

}  // namespace guest
