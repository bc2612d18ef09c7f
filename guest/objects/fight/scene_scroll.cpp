// The objects of a scripted stage scene that move the background planes, and the figures that ride on them:
// the two scroll drivers, the bouncers with the object one of them carries, and the followers, all reacting to
// the scene step that the scene timeline publishes.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fight/fight.h"
#include "guest/objects/fight/routines.h"

namespace guest {

namespace objects_fight_scene_detail {

using namespace objects::fight;

// Work RAM: the plane scroll records and the words the drivers publish.
constexpr uint32_t kPlane0X = 0xF88, kPlane0Y = 0xF8C, kPlane4X = 0x1008, kPlane4Y = 0x100C;
constexpr uint32_t kBuiltX = 0x34, kBuiltY = 0x36, kDriverX = 0x38, kDriverY = 0x3A;
constexpr uint8_t kSceneStep1 = 1, kSceneStep2 = 2, kSceneStep4 = 4, kSceneStep5 = 5;

// Object fields.
constexpr uint32_t kParity = obj::kFacingIn, kDrift = 0x80, kPage = 0x14, kPageTimer = obj::kTimer;
constexpr uint16_t kGround = 0x0400, kDriftSpeed = 0x0040, kPageOffset = 0x0200;
constexpr uint16_t kFirstFlip = 19, kFlip = 14;

// Guest data, word tables by 2 x variant.
constexpr uint32_t kDriverVelocityY = 0x83A33F54u, kDriverAccelerationY = 0x83A33F58u;
constexpr uint32_t kBouncedVelocityY = 0x83A33F5Cu, kBouncedAccelerationY = 0x83A33F60u;
constexpr uint32_t kDriverWait = 0x83A33F64u, kReboundVelocity = 0x83A33F56u;
constexpr uint32_t kBouncerWait = 0x83A33F68u, kBaseLine = 0x83A33F70u, kFollowerBase = 0x83A33F74u;
constexpr uint32_t kBouncerVelocityY = 0x83A33F78u, kBouncerAccelerationY = 0x83A33F80u, kOtherFacing = 0x10;
// Drivers have two variants, bouncers four.
constexpr uint32_t kBouncerAnimations = 0x83B51118u, kCarriedFrame = 0x83B51124u, kFollowerFrame = 0x83B51138u;

// The carried object.
constexpr uint8_t kCarriedType = 0x43, kCarriedVariant = 4;
constexpr uint16_t kCarriedWord50 = 0xA000;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::SceneScroll_RunByVariant, {obj::kVariant, 0x83A33F98u, 2, objects::IndexForm::Word, true}},
    {addr::SceneObject_RunByVariant, {obj::kVariant, 0x83A33FB8u, 5, objects::IndexForm::Word, true}},
};

uint8_t SceneStep(const uint8_t* base, const Arc& arc) { return U8(base, arc.A(5) + ram::kSceneStep); }

// The table offset of the object's variant; a variant past a table's entries reads the data after it, as
// the arcade program does.
uint16_t VariantOffset(const uint8_t* base, uint32_t object) { return uint16_t(2 * U8(base, object + obj::kVariant)); }

// Followers ride a quarter of plane 4's vertical motion about their base line.
void Follow(uint8_t* base, Arc& arc, uint32_t object) {
  const int16_t offset = int16_t(int16_t(U16(base, arc.A(5) + kPlane4Y) - kGround) >> 2);
  arc.SetDW(0, uint16_t(offset));
  Put16(base, object + obj::kY, uint32_t(offset + DataS16(base, kFollowerBase)));
}

// The carried object of a bouncer: only the type 0x43 object that its own set-up made.
uint32_t Carried(const uint8_t* base, uint32_t bouncer) {
  const uint16_t link = U16(base, bouncer + obj::kOwner);
  if (link == 0) return 0;
  const uint32_t carried = U32(base, GA(kWorkRamBase)) + link;
  if (U8(base, carried + obj::kActive) == 0 || U8(base, carried + obj::kType) != kCarriedType ||
      U8(base, carried + obj::kVariant) != kCarriedVariant) {
    return 0;
  }
  return carried;
}

}  // namespace objects_fight_scene_detail

PUGIL_OBJECT_DISPATCHER(objects_fight_scene_detail::kDispatchers, SceneScroll_RunByVariant, 0)
PUGIL_OBJECT_DISPATCHER(objects_fight_scene_detail::kDispatchers, SceneObject_RunByVariant, 1)

// Both drivers start at (0, 0x400) drifting right, with their variant's fall and wait; the set-up counts the
// wait's first step itself.
PPC_FUNC(SceneScroll_Setup) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneScroll_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t driver = arc.A(6);
  Advance(base, driver + obj::kSub);
  Put8(base, driver + kParity, 0);
  Put8(base, driver + kDrift, 0);
  const uint16_t v = VariantOffset(base, driver);
  arc.SetDW(0, v);
  Put16(base, driver + obj::kX, 0);
  Put16(base, driver + obj::kY, kGround);
  Put16(base, driver + obj::kVelocityX, kDriftSpeed);
  Put16(base, driver + obj::kAccelerationX, 0);
  Put16(base, driver + obj::kVelocityY, uint16_t(DataS16(base, kDriverVelocityY + v)));
  Put16(base, driver + obj::kAccelerationY, uint16_t(DataS16(base, kDriverAccelerationY + v)));
  Put16(base, driver + kPageTimer, kFirstFlip);
  Put8(base, driver + kPage, 0);
  Put16(base, driver + obj::kCountdown, uint16_t(DataS16(base, kDriverWait + v)));
  call(addr::CurObj_CountDownAndAdvance);
}

// Variant 0: bobs on the ground line, drifting sideways after every other bounce, and is plane 4's scroll.
PPC_FUNC(SceneScroll_DrivePlane4) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneScroll_DrivePlane4);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t driver = arc.A(6), ram = arc.A(5);
  call(addr::CurObj_AccelerateAndMove);
  if (U16(base, driver + obj::kY) == kGround) {
    Put8(base, driver + kParity, U8(base, driver + kParity) ^ 1);
    if (U8(base, driver + kParity) != 0) {
      Put16(base, driver + obj::kVelocityY, uint16_t(DataS16(base, kBouncedVelocityY)));
      Put16(base, driver + obj::kAccelerationY, uint16_t(DataS16(base, kBouncedAccelerationY)));
      Put16(base, driver + obj::kVelocityX, 0);
    } else {
      Put16(base, driver + obj::kVelocityY, uint16_t(DataS16(base, kDriverVelocityY)));
      Put16(base, driver + obj::kAccelerationY, uint16_t(DataS16(base, kDriverAccelerationY)));
      Put16(base, driver + obj::kVelocityX, kDriftSpeed);
      Put8(base, driver + kDrift, U8(base, driver + kDrift) ^ 1);
      if (U8(base, driver + kDrift) != 0) Put16(base, driver + obj::kVelocityX, uint16_t(-kDriftSpeed));
    }
  }
  const uint16_t x = U16(base, driver + obj::kX), y = U16(base, driver + obj::kY);
  Put16(base, ram + kPlane4X, x);
  Put16(base, ram + kPlane4Y, y);
  Put16(base, ram + kDriverX, x);
  Put16(base, ram + kDriverY, y);
  if (SceneStep(base, arc) == kSceneStep2) Advance(base, driver + obj::kRoutine);
}

// Variant 1: plane 0 takes plane 4's x, rebounds from plane 4's height, and flips between two pages.
PPC_FUNC(SceneScroll_DrivePlane0) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneScroll_DrivePlane0);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t driver = arc.A(6), ram = arc.A(5);
  call(addr::CurObj_AccelerateAndMove);
  Put16(base, ram + kBuiltX, U16(base, ram + kPlane4X));
  const uint16_t plane4_y = U16(base, ram + kPlane4Y);
  arc.SetDW(0, plane4_y);
  if (int16_t(plane4_y - U16(base, driver + obj::kY)) < 0) {
    Put16(base, driver + obj::kVelocityY, uint16_t(DataS16(base, kReboundVelocity)));
    Put16(base, driver + obj::kY, plane4_y);
  }
  Put16(base, ram + kBuiltY, U16(base, driver + obj::kY));
  if (SceneStep(base, arc) == kSceneStep2) Advance(base, driver + obj::kRoutine);
  const uint16_t timer = uint16_t(U16(base, driver + kPageTimer) - 1);
  Put16(base, driver + kPageTimer, timer);
  if (timer == 0) {
    Put8(base, driver + kPage, U8(base, driver + kPage) ^ 1);
    Put16(base, driver + kPageTimer, kFlip);
  }
  if (U8(base, driver + kPage) != 0) Add16(base, ram + kBuiltX, kPageOffset);
  Put16(base, ram + kPlane0X, U16(base, ram + kBuiltX));
  Put16(base, ram + kPlane0Y, U16(base, ram + kBuiltY));
}

// A bouncer on its variant's base line; variant 0 also makes the object it carries.
PPC_FUNC(SceneBouncer_Setup) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneBouncer_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t bouncer = arc.A(6);
  Advance(base, bouncer + obj::kSub);
  Put8(base, bouncer + kParity, 0);
  const uint16_t v = VariantOffset(base, bouncer);
  arc.SetDW(0, v);
  Put16(base, bouncer + obj::kY, uint16_t(DataS16(base, kBaseLine + v)));
  Put16(base, bouncer + obj::kVelocityX, 0);
  Put16(base, bouncer + obj::kAccelerationX, 0);
  Put16(base, bouncer + obj::kVelocityY, uint16_t(DataS16(base, kBouncerVelocityY + v)));
  Put16(base, bouncer + obj::kAccelerationY, uint16_t(DataS16(base, kBouncerAccelerationY + v)));
  Put16(base, bouncer + obj::kCountdown, uint16_t(DataS16(base, kBouncerWait + v)));
  Test(arc, U8(base, bouncer + obj::kVariant));
  if (U8(base, bouncer + obj::kVariant) == 0) {
    // The link is cleared first: with no free object the bouncer carries nothing, whatever the slot held.
    Put16(base, bouncer + obj::kOwner, 0);
    const uint32_t carried = Take(call, base, arc, addr::Obj_Alloc, kCarriedType);
    if (carried != 0) {
      Put8(base, carried + obj::kVariant, kCarriedVariant);
      Put8(base, carried + obj::kRoutine, 2);
      Put32(base, carried + obj::kFrame, DataU32(base, kCarriedFrame));
      Put16(base, carried + obj::kWord50, kCarriedWord50);
      Put8(base, carried + obj::kPlane, U8(base, bouncer + obj::kPlane));
      Put16(base, bouncer + obj::kOwner, carried);
    }
  }
  arc.SetDB(0, U8(base, bouncer + obj::kVariant));
  arc.SetA(0, DataU32(base, kBouncerAnimations));
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CountDownAndAdvance);
}

// Bobs about its base line, turning at every bounce, and carries its object until scene step 2 frees it.
PPC_FUNC(SceneBouncer_Run) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneBouncer_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t bouncer = arc.A(6);
  call(addr::CurObj_AccelerateAndMove);
  const uint16_t v = VariantOffset(base, bouncer);
  arc.SetDL(0, v);
  arc.SetDW(1, uint16_t(DataS16(base, kBaseLine + v)));
  if (arc.DW(1) == U16(base, bouncer + obj::kY)) {
    Put8(base, bouncer + kParity, U8(base, bouncer + kParity) ^ 1);
    const uint32_t other = U8(base, bouncer + kParity) != 0 ? kOtherFacing : 0;
    Put16(base, bouncer + obj::kVelocityY, uint16_t(DataS16(base, kBouncerVelocityY + other + v)));
    Put16(base, bouncer + obj::kAccelerationY, uint16_t(DataS16(base, kBouncerAccelerationY + other + v)));
  }
  const uint32_t carried = Carried(base, bouncer);
  if (SceneStep(base, arc) != kSceneStep2) {
    if (carried != 0) {
      Put16(base, carried + obj::kX, U16(base, bouncer + obj::kX));
      Put16(base, carried + obj::kY, U16(base, bouncer + obj::kY));
    }
  } else {
    Advance(base, bouncer + obj::kRoutine);
    if (carried != 0) {
      arc.SetA(6, carried);
      call(addr::Obj_Free);
      arc.SetA(4, carried);
      arc.SetA(6, bouncer);
    }
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DisplayStep22);
}

// The first follower: its frame starts at scene step 1.
PPC_FUNC(SceneFollower_WaitStep1) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneFollower_WaitStep1);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t follower = arc.A(6);
  if (SceneStep(base, arc) == kSceneStep1) {
    Advance(base, follower + obj::kSub);
    arc.SetA(0, DataU32(base, kFollowerFrame));
    call(addr::CurObj_StartFrame);
  }
  Follow(base, arc, follower);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SceneFollower_WaitStep2) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneFollower_WaitStep2);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t follower = arc.A(6);
  if (SceneStep(base, arc) == kSceneStep2) {
    Advance(base, follower + obj::kRoutine);
    Put8(base, follower + obj::kSub, 0);
  }
  Follow(base, arc, follower);
  call(addr::CurObj_DispatchByte22);
}

// Hidden and still while the scene step is 5.
PPC_FUNC(SceneFollower_WaitStep4) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::SceneFollower_WaitStep4);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t follower = arc.A(6);
  Put8(base, follower + obj::kAttribute, 2);
  const uint8_t step = SceneStep(base, arc);
  if (step == kSceneStep5) return;
  if (step == kSceneStep4) Advance(base, follower + obj::kRoutine);
  Follow(base, arc, follower);
  call(addr::CurObj_DispatchByte22);
}

// Keeps plane 0's page bit in its own x.
PPC_FUNC(ScenePageFollower_Run) {
  using namespace objects_fight_scene_detail;
  Caller call(ctx, base, addr::ScenePageFollower_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t follower = arc.A(6);
  const uint16_t page = U16(base, arc.A(5) + kPlane0X) & kPageOffset;
  arc.SetDW(0, page);
  Put16(base, follower + obj::kX, uint32_t((U16(base, follower + obj::kX) & ~kPageOffset) | page));
  if (SceneStep(base, arc) == kSceneStep2) Advance(base, follower + obj::kRoutine);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

// The display step without culling.
PPC_FUNC(CurObj_DisplayStep22) {
  Caller call(ctx, base, addr::CurObj_DisplayStep22);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
