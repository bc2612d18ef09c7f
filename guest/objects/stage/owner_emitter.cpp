// The owner-attached emitter: an object of a fighter with fighter id 1 that stays on that fighter, picks one
// of four poses from the fighter's current frame, plays the pose's animation and throws a type 0x4D effect
// every 16 steps; it releases itself when its owner is no longer fighter 1. Its machines step by 4.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_emitter_detail {

using objects_stage::Byte;
using objects_stage::SetByte;

// Emitter fields.
constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kPose = 0x03, kPoseMachine = 0x04, kX = 0x08, kY = 0x0C;
constexpr uint32_t kAttribute = 0x10, kFacing = 0x12, kField13 = 0x13, kColourWord = 0x16, kOwner = 0x28;
constexpr uint32_t kGivenFlag = 0x46, kSpawnCount = 0x80, kLastPose = 0x81, kDirection = 0xB5;
// State and pose bytes hold 0, 4, 8 or 12, the byte offset of a four-byte table entry, so moving
// on one state adds 4 instead of 1.
constexpr uint8_t kStep = 4, kSpawnEvery = 16;

// Owner fields.
constexpr uint32_t kActive = 0x00, kFrame = 0x1C, kHold = 0x47, kSide = 0x381, kFighterId = 0x39D;
constexpr uint8_t kEmitterFighter = 1;
constexpr uint16_t kPoseBits = 0x7000;

// Game data.
constexpr uint32_t kAnimations = 0x83C19D04;
constexpr uint32_t kRootTable = 0x83A33CD8, kPoseTable = 0x83A33CC8, kPoseATable = 0x83A33CB8;
constexpr uint32_t kPoseBTable = 0x83A33CC0;

// The owner is kept as a 16-bit offset from A5, not as a full address. The word is added unsigned.
uint32_t Owner(uint8_t* base, const Arc& arc) { return arc.A(5) + vela::Load16(base, arc.A(6) + kOwner); }
void Step(uint8_t* base, const Arc& arc, uint32_t field) {
  SetByte(base, arc, field, uint8_t(Byte(base, arc, field) + kStep));
}

void StartPoseAnimation(Caller& call, uint8_t* base, Arc& arc, uint32_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

// The reset has to come before the dispatch: when the pose has changed, the machine goes back to 0
// and entry 0 of `table` runs in this same call, not one step late.
void Pose(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t table) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(addr::OwnerEmitter_ResetOnPoseChange);
  objects::Dispatch(call, base, {kPoseMachine, table, 2, objects::IndexForm::WordStep4});
}

// The first state of a pose. The machine is stepped on before anything runs, so the next dispatch
// takes the following entry, and OwnerEmitter_Run is called at once so that the starting step also
// counts, draws and records the pose.
void StartAnim(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t entry) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Step(base, arc, kPoseMachine);
  StartPoseAnimation(call, base, arc, entry);
  call(addr::OwnerEmitter_Run);
}

}  // namespace objects_stage_emitter_detail

PPC_FUNC(OwnerEmitter_Root) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::OwnerEmitter_Root);
  StackFrame<0x60> frame(ctx, base);
  objects::Dispatch(call, base, {kRoutine, kRootTable, 4, objects::IndexForm::WordStep4});
}

// Runs once, as the routine byte is stepped first, and falls through to OwnerEmitter_Follow so the
// emitter is placed in the same step. The spawn count must be loaded here: counting down from 0
// would wrap to 255 and delay the first effect.
PPC_FUNC(OwnerEmitter_Setup) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::OwnerEmitter_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Step(base, arc, kRoutine);
  SetByte(base, arc, kSpawnCount, kSpawnEvery);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(4, owner);
  if (Byte(base, arc, kGivenFlag) != 0) {
    SetByte(base, arc, kAttribute, 2);
  } else {
    // Without the given flag the look depends on the owner's side byte: colour word 1 and
    // attribute 8 for side 0, 16 and 10 otherwise.
    const bool side1 = vela::Load8(base, owner + kSide) != 0;
    SetByte(base, arc, kField13, 1);
    vela::Store16(base, arc.A(6) + kColourWord, side1 ? 16 : 1);
    SetByte(base, arc, kAttribute, side1 ? 10 : 8);
  }
  call(addr::OwnerEmitter_Follow);
}

PPC_FUNC(OwnerEmitter_Follow) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::OwnerEmitter_Follow);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  // Cleared ahead of both early returns, so an emitter that does not reach its pose handler is
  // left marked off screen.
  SetByte(base, arc, kOnScreen, 0);
  const uint32_t owner = Owner(base, arc);
  arc.SetA(4, owner);
  if (vela::Load8(base, owner + kFighterId) != kEmitterFighter) {
    call(addr::CurObj_FreeOwnedToList6D8);
    return;
  }
  // An inactive owner does not release the emitter. Position and pose stay as they were, and a
  // later step can pick them up again.
  if (vela::Load8(base, owner + kActive) == 0) return;
  vela::Store16(base, self + kX, vela::Load16(base, owner + kX));
  vela::Store16(base, self + kY, vela::Load16(base, owner + kY));
  // Facing and direction must be copied before the pose is picked, because OwnerEmitter_PickPose
  // reads the emitter's own copies and not the owner's.
  SetByte(base, arc, kFacing, vela::Load8(base, owner + kFacing));
  SetByte(base, arc, kDirection, vela::Load8(base, owner + kDirection));
  call(addr::OwnerEmitter_PickPose);
  objects::Dispatch(call, base, {kPose, kPoseTable, 4, objects::IndexForm::WordStep4});
}

PPC_FUNC(OwnerEmitter_PickPose) {
  using namespace objects_stage_emitter_detail;
  Arc arc(base);
  const uint32_t owner = Owner(base, arc);
  const uint16_t image = vela::Load16(base, vela::Load32(base, owner + kFrame) + 2);
  uint8_t pose = 0;
  // All three bits must be set: 0x7012 passes, while 0x3012 leaves 0x3000 and keeps pose 0.
  if ((image & kPoseBits) == kPoseBits) {
    const int8_t direction = int8_t(Byte(base, arc, kDirection));
    const bool facing = Byte(base, arc, kFacing) != 0;
    if (direction == 0) {
      pose = 4;
    } else {
      // Pose 8 needs facing 0 with a negative direction, or facing set with a positive one.
      // Direction 0xFF reads as -1, so it gives 8 with facing 0 and 12 with facing 1.
      pose = ((!facing && direction < 0) || (facing && direction > 0)) ? 8 : 12;
    }
  }
  SetByte(base, arc, kPose, pose);
}

// Starts entry 0 again on each call and neither steps the animation nor counts towards a spawn.
PPC_FUNC(OwnerEmitter_HoldPose) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::OwnerEmitter_HoldPose);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  StartPoseAnimation(call, base, arc, 0);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(OwnerEmitter_PoseA) {
  using namespace objects_stage_emitter_detail;
  Pose(ctx, base, addr::OwnerEmitter_PoseA, kPoseATable);
}

PPC_FUNC(OwnerEmitter_PoseB) {
  using namespace objects_stage_emitter_detail;
  Pose(ctx, base, addr::OwnerEmitter_PoseB, kPoseBTable);
}

// Compares the pose just picked with the one OwnerEmitter_Run last recorded. The spawn count is
// left alone, so a pose change does not restart the 16 steps.
PPC_FUNC(OwnerEmitter_ResetOnPoseChange) {
  using namespace objects_stage_emitter_detail;
  Arc arc(base);
  if (Byte(base, arc, kPose) != Byte(base, arc, kLastPose)) SetByte(base, arc, kPoseMachine, 0);
}

PPC_FUNC(OwnerEmitter_StartAnim0) {
  using namespace objects_stage_emitter_detail;
  StartAnim(ctx, base, addr::OwnerEmitter_StartAnim0, 0);
}

PPC_FUNC(OwnerEmitter_StartAnim1) {
  using namespace objects_stage_emitter_detail;
  StartAnim(ctx, base, addr::OwnerEmitter_StartAnim1, 1);
}

PPC_FUNC(OwnerEmitter_Run) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::OwnerEmitter_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Without this record the next OwnerEmitter_ResetOnPoseChange would still see a change and start
  // the animation over on each step.
  SetByte(base, arc, kLastPose, Byte(base, arc, kPose));
  call(addr::Emitter_CountAndSpawn);
  // A nonzero hold byte in the owner freezes the animation, but the spawn count above and the
  // drawing below go on.
  if (vela::Load8(base, Owner(base, arc) + kHold) == 0) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

// From 16 the count reaches 0 on the sixteenth call, which reloads it and spawns. The other
// fifteen calls just store the lower count.
PPC_FUNC(Emitter_CountAndSpawn) {
  using namespace objects_stage_emitter_detail;
  Caller call(ctx, base, addr::Emitter_CountAndSpawn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t left = uint8_t(Byte(base, arc, kSpawnCount) - 1);
  SetByte(base, arc, kSpawnCount, left);
  if (left != 0) return;
  SetByte(base, arc, kSpawnCount, kSpawnEvery);
  call(addr::SpawnObjectType4D_B);
}

}  // namespace guest
