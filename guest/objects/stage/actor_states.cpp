// The state handlers of the scripted actor pair (type 0x99) and the primary's hit check: the walk to the
// opponent that creates the partner, the waits, launches, hops and falls with their animations of set 16 and
// the scene steps they publish, and the hit that freezes both actors, throws a spark and plays the sound.
#include <cstdint>

#include "guest/arcade/player_helpers/landing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_actor_states_detail {

using objects_stage::Advance;
using objects_stage::Byte;
using objects_stage::SetByte;

// Actor fields.
constexpr uint32_t kActive = 0x00, kSub = 0x03, kStep = 0x04, kX = 0x08, kY = 0x0C, kFacing = 0x12;
constexpr uint32_t kImageMark = 0x15, kCount = 0x1A, kType = 0x20, kVariant = 0x21, kHitFlag = 0x24;
constexpr uint32_t kOwner = 0x28, kPartner = 0x2A, kXVelocity = 0x3C, kYVelocity = 0x3E, kXAcceleration = 0x40;
constexpr uint32_t kYAcceleration = 0x42, kSparkFlag = 0x46, kHitStop = 0x47, kLastAttack = 0x4A;
constexpr uint8_t kActorType = 0x99, kSparkType = 0x20, kSparkVariant = 2, kFreeze = 15, kWaitSteps = 60;
constexpr uint16_t kReach = 16, kPartnerDistance = 30, kScreenCentre = 192;

// Player fields.
constexpr uint32_t kSide = 0x381, kOpponent = 0x39E, kPartnerSlot = 0x2C6;

// Work RAM.
constexpr uint32_t kSceneStep = 0x497, kCue380 = 0x380, kCue3C8 = 0x3C8, kCameraX = 0xF88;
constexpr uint8_t kSceneContact = 4, kSceneStand = 3;

// The last hit's position.
constexpr uint32_t kHitX = 0x83C13298, kHitY = 0x83C13294;

constexpr uint8_t kAnimationSet = 16;

// Links are 16-bit offsets from the work RAM base in A5. A link of 0 therefore gives the base
// itself, not a null pointer, and callers get no sign that it was unset.
uint32_t Linked(uint8_t* base, const Arc& arc, uint32_t object, uint32_t field) {
  return arc.A(5) + vela::Load16(base, object + field);
}
uint16_t Word(uint8_t* base, const Arc& arc, uint32_t field) { return vela::Load16(base, arc.A(6) + field); }
void SetWord(uint8_t* base, const Arc& arc, uint32_t field, uint16_t v) { vela::Store16(base, arc.A(6) + field, v); }

void Animate(Caller& call, Arc& arc, uint16_t animation, uint16_t entry) {
  objects_stage::StartAnimationOfSet(call, arc, kAnimationSet, animation, entry);
}

void Motion(uint8_t* base, const Arc& arc, uint16_t vx, uint16_t vy, uint16_t ax, uint16_t ay) {
  SetWord(base, arc, kXVelocity, vx);
  SetWord(base, arc, kYVelocity, vy);
  SetWord(base, arc, kXAcceleration, ax);
  SetWord(base, arc, kYAcceleration, ay);
}

}  // namespace objects_stage_actor_states_detail

// Moves the actor until it is within reach of its owner's opponent, then turns it, publishes the
// contact step, arms the count for WaitCue and tries to make the partner. Until then each call
// only moves and animates.
PPC_FUNC(ObjType99_Approach) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_Approach);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  call(addr::CurObj_MoveByVelocity);
  const uint32_t owner = Linked(base, arc, self, kOwner);
  const uint32_t opponent = Linked(base, arc, owner, kOpponent);
  arc.SetA(1, opponent);
  const uint16_t x = Word(base, arc, kX);
  // Adding the reach turns a two-sided test into one unsigned comparison: distances from -16 to 16
  // become 0 to 32. With x at 100 and the opponent at 110 the result is 6, in reach; with the
  // opponent at 117 it is 0xFFFF, out of reach.
  arc.SetDW(0, uint16_t(x - vela::Load16(base, opponent + kX) + kReach));
  if (arc.DW(0) > 2 * kReach) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(base, arc, kSub);
  const uint16_t centre = uint16_t(vela::Load16(base, arc.A(5) + kCameraX) + kScreenCentre);
  // An actor to the right of the screen centre gets facing 0; one at or left of it gets 1. The
  // camera position is added because x is not relative to the screen.
  SetByte(base, arc, kFacing, centre < x ? 0 : 1);
  vela::Store8(base, arc.A(5) + kSceneStep, kSceneContact);
  SetByte(base, arc, kCount, kWaitSteps);
  call(addr::Obj_AllocFromList6D8);
  // FR is zero when no object could be had. The actor has already advanced and still starts its
  // animation, but its partner link and the owner's slot are not written.
  if (arc.FR() != 0) {
    const uint32_t partner = arc.A(4);
    vela::Store8(base, partner + kActive, 1);
    vela::Store8(base, partner + kType, kActorType);
    vela::Store8(base, partner + kVariant, 1);
    // The partner's owner link names the primary actor, while the primary's own names the player.
    // Code that follows kOwner gets a different kind of record for each variant.
    vela::Store16(base, partner + kOwner, uint16_t(self));
    SetWord(base, arc, kPartner, uint16_t(partner));
    vela::Store16(base, owner + kPartnerSlot, uint16_t(partner));
    vela::Store16(base, partner + kY, Word(base, arc, kY));
    // The partner faces the other way and stands 30 towards the screen centre. A primary at 300,
    // right of the centre, has facing 0, so its partner gets facing 1 and x 270.
    const uint8_t facing = Byte(base, arc, kFacing) ^ 1;
    vela::Store8(base, partner + kFacing, facing);
    vela::Store16(base, partner + kX, facing != 0 ? uint16_t(x - kPartnerDistance) : uint16_t(x + kPartnerDistance));
  }
  Animate(call, arc, 66, 2);
}

PPC_FUNC(ObjType99_WaitCue) {
  using namespace objects_stage_actor_states_detail;
  Arc arc(base);
  // While this cue is non-zero the count set by Approach runs down, and the state ends on the
  // sixtieth such call. While it is zero the count stands still and the other cue decides: the
  // state ends as soon as that one is zero.
  if (vela::Load16(base, arc.A(5) + kCue380) != 0) {
    const uint8_t left = uint8_t(Byte(base, arc, kCount) - 1);
    SetByte(base, arc, kCount, left);
    if (left != 0) return;
  } else {
    if (vela::Load8(base, arc.A(5) + kCue3C8) != 0) return;
    // Leaving by this way clears the rest of the count, so both ways out leave it at 0.
    SetByte(base, arc, kCount, 0);
  }
  Advance(base, arc, kSub);
}

// The launch sound takes the side from the owner's record, as the hit sound does: the actor itself has no
// side byte.
PPC_FUNC(ObjType99_Launch) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_Launch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Advancing the step first means the sound, motion and animation are set up once, not on each
  // call.
  Advance(base, arc, kStep);
  const bool side1 = vela::Load8(base, Linked(base, arc, arc.A(6), kOwner) + kSide) != 0;
  const bool facing = Byte(base, arc, kFacing) != 0;
  objects_stage::RequestSound(call, arc, side1 ? 365 : 151, facing ? 0x00050010 : 0x00062010, 0x01800054);
  // Facing affects the sound's position above but not these motion words, unlike Hop, which
  // negates its horizontal velocity.
  Motion(base, arc, 0x0800, 0x0900, 0x0080, 0x0060);
  Animate(call, arc, 78, 2);
}

PPC_FUNC(ObjType99_AdvanceAtImageMark) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_AdvanceAtImageMark);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The mark is tested before the animation steps, so a mark of 0 brought up by this step is acted
  // on at the next call.
  if (Byte(base, arc, kImageMark) == 0) Advance(base, arc, kStep);
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(ObjType99_Stand) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_Stand);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kStep);
  vela::Store8(base, arc.A(5) + kSceneStep, kSceneStand);
  Animate(call, arc, 0, 2);
}

PPC_FUNC(ObjType99_Hop) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_Hop);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Advance(base, arc, kSub);
  Animate(call, arc, 50, 4);
  const bool facing = Byte(base, arc, kFacing) != 0;
  // The horizontal velocity is a signed word: with facing set it is 0xFE00, that is -0x0200.
  // FlyUntilLanding clears the sub-state that was advanced above once the actor lands.
  Motion(base, arc, facing ? uint16_t(-0x0200) : 0x0200, 0x0600, 0, 0x0048);
}

PPC_FUNC(ObjType99_FlyUntilLanding) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_FlyUntilLanding);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t stop = Byte(base, arc, kHitStop);
  // HitCheck sets this to 15, and the next 15 calls return here without moving or animating; the
  // sixteenth goes on with the velocity it had before the hit.
  if (stop != 0) {
    SetByte(base, arc, kHitStop, uint8_t(stop - 1));
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (arcade::FallingAndLanded(call, base, arcade::LandingAnswer::D0)) SetByte(base, arc, kSub, 0);
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(ObjType99_Fall) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_Fall);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_ApplyVelocity);
  // Vertical velocity is positive upwards, so landing is tested only on the way down. Testing it
  // while rising could end the fall at the moment of leaving the ground. The scene step is written
  // again on each falling call.
  if (int16_t(Word(base, arc, kYVelocity)) < 0) {
    vela::Store8(base, arc.A(5) + kSceneStep, kSceneStand);
    if (arcade::Landed(call, base, arcade::LandingAnswer::D0)) {
      Advance(base, arc, kStep);
      // On landing the animation is stepped whatever its mark, which gets it past an image held by
      // the test below.
      call(addr::CurObj_StepAnimation);
      return;
    }
  }
  // An image with a non-zero mark is held in the air until the actor lands.
  if (Byte(base, arc, kImageMark) == 0) call(addr::CurObj_StepAnimation);
}

// A primary that never made its partner has a link of 0: the work RAM's first record is taken as its partner,
// as the arcade program does.
PPC_FUNC(ObjType99_HitCheck) {
  using namespace objects_stage_actor_states_detail;
  Caller call(ctx, base, addr::ObjType99_HitCheck);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6);
  const uint32_t partner = Linked(base, arc, self, kPartner);
  arc.SetA(2, partner);
  call(addr::Obj_LookupAttackBox);
  if (arc.FR() == 0) {
    // With no attack box up the partner's record is cleared, so the same attack id can hit again
    // when a box next appears.
    vela::Store8(base, partner + kLastAttack, 0);
    return;
  }
  const uint32_t box = arc.A(3);
  const uint8_t id5 = vela::Load8(base, box + 5);
  // The attack id is byte 5 of the box, unless its top bit is set, when byte 0 is used. A byte 5
  // of 0x12 is the id itself; 0x85 sends the read to byte 0.
  const uint8_t attack = (id5 & 0x80) != 0 ? vela::Load8(base, box + 0) : id5;
  arc.SetDB(4, attack);
  // A box stays up for several steps; comparing with the id that last hit lets each attack strike
  // once.
  if (attack == vela::Load8(base, partner + kLastAttack)) return;
  call(addr::Hit_TestHurtBoxes);
  if (arc.FR() == 0) return;
  // The id is stored only after the hurt boxes were met, so an attack that misses on one step is
  // tested again on the next.
  vela::Store8(base, partner + kLastAttack, attack);
  vela::Store8(base, partner + kHitFlag, 1);
  // Both actors get the same freeze, and each counts down its own copy in FlyUntilLanding.
  SetByte(base, arc, kHitStop, kFreeze);
  vela::Store8(base, partner + kHitStop, kFreeze);
  call(addr::Obj_Alloc);
  // The spark is optional: without a free object the hit, the freeze and the sound still take
  // place.
  if (arc.FR() != 0) {
    const uint32_t spark = arc.A(4);
    // The contact point is left in the two hit globals, so this call must come before they are
    // copied into the spark.
    call(addr::Hit_ComputeContactPoint);
    vela::Store8(base, spark + kActive, 1);
    vela::Store8(base, spark + kType, kSparkType);
    vela::Store8(base, spark + kSparkFlag, 1);
    vela::Store16(base, spark + kX, vela::Load16(base, GA(kHitX)));
    vela::Store16(base, spark + kY, vela::Load16(base, GA(kHitY)));
    vela::Store16(base, spark + kOwner, uint16_t(self));
    vela::Store8(base, spark + kFacing, Byte(base, arc, kFacing));
    vela::Store8(base, spark + kVariant, kSparkVariant);
  }
  const uint32_t owner = Linked(base, arc, self, kOwner);
  arc.SetA(0, owner);
  objects_stage::RequestSound(call, arc, vela::Load8(base, owner + kSide) != 0 ? 267 : 75,
                              vela::Load8(base, partner + kFacing) != 0 ? 0x00031020 : 0x00041020, 0x01E0);
}

}  // namespace guest
