// The thrown effect (type 0x4D): it starts at its creator's place plus its variant's offset, flies with its
// variant's velocity and animation, and ends at the cue its animation raises.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_thrown_detail {

using namespace objects::fight;

constexpr uint8_t kType = 0x4D;
constexpr uint32_t kDirection = 0xB5;  // negative keeps the record's x velocity
constexpr uint32_t kRecords = 0x83B4E594u, kAnimations = 0x83B4E5E0u;
constexpr uint16_t kStageOfEntry2 = 1;
constexpr uint8_t kStageEntry = 2, kVariantOfPlainCreator = 2;

// A new effect at the creator's place and facing; false when no object was free.
uint32_t Throw(Caller& call, uint8_t* base, Arc& arc) {
  const uint32_t creator = arc.A(6);
  const uint32_t effect = Take(call, base, arc, addr::Obj_Alloc, kType);
  if (effect == 0) return 0;
  Put16(base, effect + obj::kX, U16(base, creator + obj::kX));
  Put16(base, effect + obj::kY, U16(base, creator + obj::kY));
  Put8(base, effect + obj::kFacing, U8(base, creator + obj::kFacing));
  return effect;
}

}  // namespace objects_fight_thrown_detail

// Variant D2.b; the direction byte is minus the creator's facing.
PPC_FUNC(SpawnObjectType4D) {
  using namespace objects_fight_thrown_detail;
  Caller call(ctx, base, addr::SpawnObjectType4D);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t effect = Throw(call, base, arc);
  if (effect == 0) return;
  Put8(base, effect + kDirection, -U8(base, arc.A(6) + obj::kFacing));
  Put8(base, effect + obj::kVariant, arc.DB(2));
}

// The creator's own direction byte; variant 2 from a creator whose display byte is 0, else variant 0.
PPC_FUNC(SpawnObjectType4D_B) {
  using namespace objects_fight_thrown_detail;
  Caller call(ctx, base, addr::SpawnObjectType4D_B);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t creator = arc.A(6);
  const uint32_t effect = Throw(call, base, arc);
  if (effect == 0) return;
  Put8(base, effect + kDirection, U8(base, creator + kDirection));
  Put8(base, effect + obj::kVariant, 0);
  Test(arc, U8(base, creator + obj::kDisplay));
  if (U8(base, creator + obj::kDisplay) == 0) Put8(base, effect + obj::kVariant, kVariantOfPlainCreator);
}

// The variant's record: x and y offset (x mirrored by the facing), velocity, animation entry.
PPC_FUNC(ObjType4D_Setup) {
  using namespace objects_fight_thrown_detail;
  Caller call(ctx, base, addr::ObjType4D_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t effect = arc.A(6);
  Advance(base, effect + obj::kRoutine);
  Put8(base, effect + obj::kAttribute, 0);
  Put8(base, effect + obj::kPlane, 0);
  Put16(base, effect + obj::kAccelerationX, 0);
  Put16(base, effect + obj::kAccelerationY, 0);
  arc.SetDB(0, U8(base, effect + obj::kVariant));
  uint32_t record = DataU32(base, kRecords);
  record += uint32_t(int32_t(S16(base, record + arc.DW(0))));
  arc.SetA(1, record);
  int16_t dx = S16(base, record + 0);
  const int16_t dy = S16(base, record + 2);
  if (U8(base, effect + obj::kFacing) != 0) dx = int16_t(-dx);
  arc.SetDW(1, uint16_t(dx));
  arc.SetDW(2, uint16_t(dy));
  Add16(base, effect + obj::kX, dx);
  Add16(base, effect + obj::kY, dy);
  Put16(base, effect + obj::kVelocityX, U16(base, record + 4));
  Put16(base, effect + obj::kVelocityY, U16(base, record + 6));
  if (int8_t(U8(base, effect + kDirection)) >= 0) {
    Put16(base, effect + obj::kVelocityX, -U16(base, effect + obj::kVelocityX));
  }
  arc.SetDW(0, U16(base, record + 8));
  if (U16(base, arc.A(5) + ram::kStage) == kStageOfEntry2) arc.SetDL(0, kStageEntry);
  arc.SetA(0, DataU32(base, kAnimations));
  call(addr::CurObj_StartAnimationFromList);
}

// The cue ends the flight at once (no move, no display in that step); neighbouring effects flicker in turn
// except on the stage whose byte +0x481 is 1.
PPC_FUNC(ObjType4D_Fly) {
  using namespace objects_fight_thrown_detail;
  Caller call(ctx, base, addr::ObjType4D_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t effect = arc.A(6);
  Test(arc, U8(base, effect + obj::kCue));
  if (U8(base, effect + obj::kCue) != 0) {
    Advance(base, effect + obj::kRoutine);
    return;
  }
  call(addr::CurObj_MoveByVelocity);
  call(addr::CurObj_StepAnimation);
  if (U8(base, arc.A(5) + ram::kStage + 1) == kStageOfEntry2) {
    call(addr::CurObj_CullAndDispatch);
    return;
  }
  if (OnOwnStep(base, arc)) call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(CurObj_FreeSelf) {
  Caller call(ctx, base, addr::CurObj_FreeSelf);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Obj_Free);
}

}  // namespace guest
