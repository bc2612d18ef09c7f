// The spark that fighters' move programs throw off (type 0x50), and the plane animation that plays each of its
// frames twice, once 0x100 pixels higher.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_spark_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x50;
constexpr uint8_t kFighterOfVariant0 = 4;

// Offset tables by variant: x, y and how many rows they hold.
struct Rows {
  uint32_t x, y, rows;
};
constexpr Rows kRows[2] = {{0x83A34464u, 0x83A34440u, 12}, {0x83A34458u, 0x83A34434u, 6}};
constexpr uint32_t kJitter = 0x83A34414u;
constexpr uint32_t kRisingAnimations = 0x83B54034u, kFallingAnimations = 0x83B54038u;

constexpr uint32_t kTwinFrame = 0x83B53808u;
constexpr uint32_t kTwinRaise = 0x100, kSavedFrame = 0x80, kSavedTimer = 0x84, kSavedImage = 0x86;
constexpr uint8_t kTwinPlane = 2, kTwinAttribute = 2;

}  // namespace objects_fight_spark_detail

// A spark on one logic step in four (the two sides on different steps), linked to the fighter in A6.
PPC_FUNC(SpawnObjectType50) {
  using namespace objects_fight_spark_detail;
  Caller call(ctx, base, addr::SpawnObjectType50);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t fighter = arc.A(6);
  arc.SetDB(0, uint8_t(U8(base, arc.A(5) + ram::kStepCounter) + U8(base, fighter + fighter::kSideIndex)));
  arc.SetDB(0, arc.DB(0) & 3);
  Test(arc, arc.DB(0));
  if (arc.DB(0) != 0) return;
  const uint32_t spark = Take(call, base, arc, addr::Obj_Alloc, kType);
  if (spark == 0) return;
  Put16(base, spark + obj::kOwner, fighter);
  Put8(base, spark + obj::kVariant, U8(base, fighter + fighter::kFighterId) == kFighterOfVariant0 ? 0 : 1);
}

// Placed from the owner's image word: its high byte's low four bits choose a row of offsets.
PPC_FUNC(ObjType50_Init) {
  using namespace objects_fight_spark_detail;
  Caller call(ctx, base, addr::ObjType50_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t spark = arc.A(6);
  Advance(base, spark + obj::kRoutine);
  const uint32_t owner = Linked(base, arc, spark + obj::kOwner);
  arc.SetA(1, owner);
  Put16(base, spark + obj::kX, U16(base, owner + obj::kX));
  Put16(base, spark + obj::kY, U16(base, owner + obj::kY));
  arc.SetDB(0, U8(base, owner + obj::kImage));
  Test(arc, arc.DB(0));
  if (arc.DB(0) == 0) {
    Advance(base, spark + obj::kRoutine);
    return;
  }
  const uint16_t row = arc.DW(0) & 0x0F;
  arc.SetDW(0, uint16_t(2 * row));
  // The fighters' image words name rows inside their variant's tables; a row past them (which would read the
  // next table) places the spark at the owner's point.
  const Rows& rows = kRows[U8(base, spark + obj::kVariant) == 1 ? 1 : 0];
  int16_t dx = 0, dy = 0;
  if (row < rows.rows) {
    dx = DataS16(base, rows.x + 2 * row);
    dy = DataS16(base, rows.y + 2 * row);
  }
  if (U8(base, owner + obj::kFacing) != 0) dx = int16_t(-dx);
  Add16(base, spark + obj::kX, dx);
  Add16(base, spark + obj::kY, dy);
  call(addr::Arcade_RandomByte);
  const uint16_t jitter = arc.DB(0) & 0x1E;
  arc.SetDW(1, uint16_t(jitter + DataS16(base, kJitter + jitter)));
  Add16(base, spark + obj::kX, arc.DW(1));
  arc.SetA(0, DataU32(base, S16(base, owner + obj::kVelocityY) < 0 ? kFallingAnimations : kRisingAnimations));
  arc.SetDW(0, (arc.DW(0) >> 1) & 3);
  call(addr::CurObj_StartAnimationFromList);
}

// Played to the frame that marks the last; neighbouring slots are drawn on alternate steps.
PPC_FUNC(ObjType50_Run) {
  using namespace objects_fight_spark_detail;
  Caller call(ctx, base, addr::ObjType50_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t spark = arc.A(6);
  call(addr::CurObj_StepAnimation);
  const uint8_t image = U8(base, spark + obj::kImage);
  Test(arc, int8_t(image));
  if (image & 0x80) {
    Advance(base, spark + obj::kRoutine);
    return;
  }
  if (OnOwnStep(base, arc)) call(addr::CurObj_CullAndDispatch);
}

// Plane 2, attribute 2, and the first frame started at both heights.
PPC_FUNC(PlaneTwinAnim_Start) {
  using namespace objects_fight_spark_detail;
  Caller call(ctx, base, addr::PlaneTwinAnim_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  Advance(base, object + obj::kRoutine);
  Put8(base, object + obj::kPlane, kTwinPlane);
  Put8(base, object + obj::kAttribute, kTwinAttribute);
  for (const int32_t raise : {int32_t(kTwinRaise), -int32_t(kTwinRaise)}) {
    Add16(base, object + obj::kY, raise);
    arc.SetA(0, DataU32(base, kTwinFrame));
    call(addr::CurObj_StartFrameEx);
  }
}

// Both passes act on the same frame: the frame fields are put back between them.
PPC_FUNC(PlaneTwinAnim_Step) {
  using namespace objects_fight_spark_detail;
  Caller call(ctx, base, addr::PlaneTwinAnim_Step);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  Add16(base, object + obj::kY, kTwinRaise);
  Put32(base, object + kSavedFrame, U32(base, object + obj::kFrame));
  Put16(base, object + kSavedTimer, U16(base, object + obj::kTimer));
  Put16(base, object + kSavedImage, U16(base, object + obj::kImage));
  call(addr::CurObj_StepAnimationEx);
  Add16(base, object + obj::kY, -int32_t(kTwinRaise));
  Put32(base, object + obj::kFrame, U32(base, object + kSavedFrame));
  Put16(base, object + obj::kTimer, U16(base, object + kSavedTimer));
  Put16(base, object + obj::kImage, U16(base, object + kSavedImage));
  call(addr::CurObj_StepAnimationEx);
}

PPC_FUNC(PlaneTwinAnim_Idle) {}

}  // namespace guest
