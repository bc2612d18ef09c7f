// The scripted actor pair, object type 0x99: a short exchange between two actors of animation set 16. The
// primary (variant 0) belongs to a player, starts at its place and walks towards the player's opponent; the
// partner (variant 1) belongs to the primary and is the target of its hits. Both come from list 6D8.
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

namespace objects_stage_actors_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Actor fields.
constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kSub = 0x03, kStep = 0x04, kX = 0x08, kY = 0x0C;
constexpr uint32_t kAttribute = 0x10, kFacing = 0x12, kField13 = 0x13, kSideWord = 0x16, kVariant = 0x21;
constexpr uint32_t kHitFlag = 0x24, kOwner = 0x28, kBoxes = 0x34, kXVelocity = 0x3C, kYVelocity = 0x3E;
constexpr uint32_t kHitStop = 0x47;
constexpr uint16_t kWalkSpeed = 0x0300;
constexpr uint8_t kAnimationSet = 16, kPartnerAnimation = 26, kHitReaction = 2;

// Player fields.
constexpr uint32_t kSide = 0x381, kOpponent = 0x39E;

// Game data.
constexpr uint32_t kBoxTables = 0x83B3D744, kBoxEntry = 64;
constexpr uint32_t kVariantTable = 0x83A34798, kVariants = 2;
constexpr uint32_t kStepTable = 0x83A3476C, kSteps = 7;
constexpr uint32_t kReactionTable = 0x83A34760, kReactions = 3;

uint32_t Linked(uint8_t* base, const Arc& arc, uint32_t object) {
  return arc.A(5) + vela::Load16(base, object + kOwner);
}
uint16_t SideWord(uint8_t* base, uint32_t player) { return vela::Load8(base, player + kSide) != 0 ? 16 : 1; }

void StartAlt(Caller& call, Arc& arc, uint16_t animation) {
  objects_stage::StartAnimationOfSet(call, arc, kAnimationSet, animation, 0);
}

}  // namespace objects_stage_actors_detail

PPC_FUNC(ObjType99_Init) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  Advance(base, arc, kRoutine);
  arc.SetFA(0);
  arc.SetFR(int8_t(Byte(base, arc, kVariant)));
  const uint32_t owner = Linked(base, arc, self);
  arc.SetA(0, owner);
  const uint32_t boxes = vela::Load32(base, vela::Load32(base, GA(kBoxTables)) + kBoxEntry);
  if (arc.FR() != 0) {
    const uint32_t player = Linked(base, arc, owner);
    arc.SetA(0, player);
    SetByte(base, arc, kHitStop, 0);
    vela::Store32(base, self + kBoxes, boxes);
    SetByte(base, arc, kAttribute, 6);
    const uint32_t opponent = arc.A(5) + vela::Load16(base, player + kOpponent);
    arc.SetA(0, opponent);
    vela::Store8(base, opponent + kOnScreen, 0);
    SetByte(base, arc, kField13, 1);
    vela::Store16(base, self + kSideWord, SideWord(base, opponent));
    StartAlt(call, arc, kPartnerAnimation);
  } else {
    call(addr::PlayerInA0_SetAnimation92);
    SetByte(base, arc, kHitStop, 0);
    SetByte(base, arc, kAttribute, 0);
    vela::Store32(base, self + kBoxes, boxes);
    SetByte(base, arc, kField13, 1);
    vela::Store16(base, self + kSideWord, SideWord(base, owner));
    const uint16_t x = vela::Load16(base, owner + kX);
    vela::Store16(base, self + kX, x);
    vela::Store16(base, self + kY, vela::Load16(base, owner + kY));
    const uint32_t opponent = arc.A(5) + vela::Load16(base, owner + kOpponent);
    arc.SetA(1, opponent);
    vela::Store16(base, self + kXVelocity, kWalkSpeed);
    vela::Store16(base, self + kYVelocity, 0);
    SetByte(base, arc, kFacing, 1);
    // The sign of x XOR (x - opponent x): for on-screen places, the actor at or right of its opponent.
    const uint16_t d = uint16_t(x - vela::Load16(base, opponent + kX));
    arc.SetDW(0, d);
    arc.SetFR(int16_t(d));
    arc.SetFA(int16_t(x) ^ int16_t(d));
    if (arc.FA() >= 0) {
      SetByte(base, arc, kFacing, 0);
      vela::Store16(base, self + kXVelocity, uint16_t(-kWalkSpeed));
    }
    StartAlt(call, arc, 0);
  }
  call(addr::ObjType99_DispatchVariant);
}

PPC_FUNC(ObjType99_DispatchVariant) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_DispatchVariant);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, 0);
  objects::Dispatch(call, base, {kVariant, kVariantTable, kVariants, objects::IndexForm::Word, true});
  call(addr::CurObj_CullAndDispatch);
}

// The primary's fight steps: frozen while the hit-stop counter runs, else the step and the hit check.
PPC_FUNC(ObjType99_DispatchStep) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_DispatchStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t stop = Byte(base, arc, kHitStop);
  if (stop != 0) {
    SetByte(base, arc, kHitStop, uint8_t(stop - 1));
    return;
  }
  objects::Dispatch(call, base, {kStep, kStepTable, kSteps});
  call(addr::ObjType99_HitCheck);
}

// The partner's states; a hit from the primary starts its reaction on the next step.
PPC_FUNC(ObjType99_DispatchSubWithHit) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_DispatchSubWithHit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, {kSub, kReactionTable, kReactions});
  if (Byte(base, arc, kHitFlag) == 0) return;
  SetByte(base, arc, kHitFlag, 0);
  SetByte(base, arc, kSub, kHitReaction);
}

PPC_FUNC(ObjType99_FreeThunk) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_FreeThunk);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ObjType99_Free);
}

// Only the primary clears its owner's references to it before the slot goes back to list 6D8.
PPC_FUNC(ObjType99_Free) {
  using namespace objects_stage_actors_detail;
  Caller call(ctx, base, addr::ObjType99_Free);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  SetByte(base, arc, kOnScreen, 0);
  if (Byte(base, arc, kVariant) == 0) {
    arc.SetA(0, Linked(base, arc, arc.A(6)));
    call(addr::Obj_ClearRefsInSlots2C4);
  }
  call(addr::Obj_FreeToList6D8);
}

}  // namespace guest
