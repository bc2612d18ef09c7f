// Pool objects that strike the players themselves: one light, fixed hit (a point of vitality, a fixed
// reaction, two seconds of protection against further object hits), never guarded. The three members differ
// in the reaction, in where the hit's direction comes from and in the hit-immunity gate.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_object_attacks_detail {

using namespace arcade::hits;

// Player fields.
constexpr uint32_t kVitality = 0x2C, kHitStop = 0x47, kReaction = 0x4B, kHitStrength = 0x4C, kHitDirection = 0x54;
constexpr uint32_t kCleared71 = 0x71, kProtection = 0x151, kObjectHit = 0x152, kObjectHitMark = 0x166;
constexpr uint32_t kAirborne = 0x181, kImmunity = 0x1B3;
constexpr uint8_t kProtectionFrames = 0x78, kStopFrames = 14;
// Object field: its own direction byte.
constexpr uint32_t kObjDirection = 0x54;
// Work RAM fields: while either is set, objects strike no player.
constexpr uint32_t kHitLock = 0x590, kNewRulesOnly = 0x3A1;

struct Member {
  uint32_t self;
  bool immunity_gate;        // the hit-immunity countdown keeps the player out of reach
  uint32_t direction_field;  // the object's byte that gives the hit's direction
  uint8_t reaction, airborne_reaction;
  uint32_t spark;
};
constexpr Member kMemberA{addr::Hit_ObjectOnPlayerA, true, kObjDirection, 0x18, 0x18, addr::Spark_SpawnKind5};
constexpr Member kMemberB{addr::Hit_ObjectOnPlayerB, false, kObjFacing, 0x10, 0x10, addr::Spark_SpawnObjectOnPlayer};
constexpr Member kMemberC{addr::Hit_ObjectOnPlayerC, false, kObjFacing, 0x0E, 0x10, addr::Spark_SpawnObjectOnPlayer};

// A6 = object, A2 = player.
void StrikePlayer(vela::PPCContext& ctx, uint8_t* base, const Member& member) {
  Caller call(ctx, base, member.self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), player = arc.A(2), ram = arc.A(5);
  if (vela::Load8(base, ram + kHitLock) != 0 || vela::Load8(base, ram + kNewRulesOnly) != 0) return;
  if (member.immunity_gate && vela::Load8(base, player + kImmunity) != 0) return;
  call(addr::Obj_LookupAttackBox);
  if (arc.FR() == 0 || vela::Load8(base, player + kProtection) != 0) return;
  call(addr::Hit_TestHurtBoxes);
  if (arc.FR() == 0) return;
  vela::Store8(base, player + kProtection, kProtectionFrames);
  vela::Store8(base, player + kObjectHit, 1);
  vela::Store8(base, player + kHitStrength, vela::Load8(base, arc.A(3) + kAttackStrength));
  vela::Store8(base, player + kObjectHitMark, 1);
  vela::Store8(base, object + kHitStop, kStopFrames);
  vela::Store8(base, player + kHitStop, kStopFrames);
  vela::Store8(base, player + kHitDirection, vela::Load8(base, object + member.direction_field));
  vela::Store16(base, player + kVitality, uint16_t(vela::Load16(base, player + kVitality) - 1));
  vela::Store8(base, player + kCleared71, 0);
  vela::Store8(base, player + kReaction,
               vela::Load8(base, player + kAirborne) != 0 ? member.airborne_reaction : member.reaction);
  call(addr::Guard_ClearUnlessRule40);
  call(addr::Hit_PlayHitSound);
  call.Tail(member.spark);
}

}  // namespace arcade_object_attacks_detail

PPC_FUNC(Hit_ObjectOnPlayerA) {
  arcade_object_attacks_detail::StrikePlayer(ctx, base, arcade_object_attacks_detail::kMemberA);
}
PPC_FUNC(Hit_ObjectOnPlayerB) {
  arcade_object_attacks_detail::StrikePlayer(ctx, base, arcade_object_attacks_detail::kMemberB);
}
PPC_FUNC(Hit_ObjectOnPlayerC) {
  arcade_object_attacks_detail::StrikePlayer(ctx, base, arcade_object_attacks_detail::kMemberC);
}

}  // namespace guest
