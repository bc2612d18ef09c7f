// Hit reaction selection: the attack proposes a reaction byte for the defender, and the reaction rule that
// byte picks adapts it to an airborne, guarding or crouching defender and sets the hit level, the hit effect
// and the air-hit count the reaction states use.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_reactions_detail {

using namespace arcade::hits;
namespace wr = arcade::work_ram;

// Defender fields.
constexpr uint32_t kReaction = 0x4B, kGuarded = 0x49, kHeavy = 0x19E, kEffect = 0x2A1, kLevel = 0x2A3;
constexpr uint32_t kAirHits = 0x2AC, kAirborne = 0x181;
// This offset is into the animation frame in A1, not into the defender.
constexpr uint32_t kFrameCrouch = 0x12;
// Attacker fields.
constexpr uint32_t kOverrides = 0x4D, kOverride = 0x4E, kEffectOverride = 0x56, kFighterId = 0x39D;
// A projectile's owner (a work RAM offset).
constexpr uint32_t kOwner = 0x28;

// The reaction rules: code addresses indexed by the reaction byte (entry k serves reaction 2k).
constexpr uint32_t kReactionRules = 0x83A2A758u;
constexpr uint8_t kFighterWithSwap = 11, kSwappedFrom = 0x26, kSwappedTo = 0x14;

// One rule's view of the hit: A2 the defender, A1 its animation frame, and the building blocks.
class Rule {
 public:
  // Members are initialised in the order they are declared, so arc_ must stay ahead of defender_,
  // which is read through it. The defender is fixed here, while A1 is read afresh by each
  // Crouching call.
  Rule(vela::PPCContext& ctx, uint8_t* base, uint32_t self)
      : call_(ctx, base, self), frame_(ctx, base), base_(base), arc_(base), defender_(arc_.A(2)) {}
  bool Airborne() const { return vela::Load8(base_, defender_ + kAirborne) != 0; }
  bool Guarded() const { return vela::Load8(base_, defender_ + kGuarded) != 0; }
  bool Crouching() const { return vela::Load8(base_, arc_.A(1) + kFrameCrouch) != 0; }
  bool StruckPartSet() const { return vela::Load8(base_, GA(kStruckPart)) != 0; }
  uint8_t StruckPart() const { return vela::Load8(base_, GA(kStruckPart)); }
  void Set(uint8_t reaction) { vela::Store8(base_, defender_ + kReaction, reaction); }
  // Reaction_Guarded overwrites the reaction byte, so whatever a rule set before this call is
  // lost.
  void Guard() { call_(addr::Reaction_Guarded); }
  void Count() { call_(addr::Reaction_CountAirHit); }
  // Setting a level also picks the hit effect, which needs the attack record in A3 and the
  // attacker in A6. A rule that never gets here leaves both fields at the zeros written by
  // Hit_SelectReaction.
  void Level(uint8_t level) {
    vela::Store8(base_, defender_ + kLevel, level);
    call_(addr::Reaction_SetHitEffect);
  }
  void Run(uint32_t rule) { call_(rule); }

 private:
  Caller call_;
  StackFrame<0x50> frame_;
  uint8_t* base_;
  Arc arc_;
  uint32_t defender_;
};

// The rules "airborne: a; guarded: guard; else keep" with an optional level.
void AirGuardKeep(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint8_t airborne, uint8_t level) {
  // Airborne is tested before guarded, so a defender who is both gets the airborne reaction. On
  // the ground and unguarded, the proposed reaction stays; level 0 skips the hit effect as well as
  // the level.
  Rule r(ctx, base, self);
  if (r.Airborne()) return r.Set(airborne);
  if (r.Guarded()) return r.Guard();
  if (level != 0) r.Level(level);
}

// The fighter id behind an attack: a player's own, or a projectile's owner's.
uint8_t AttackerFighter(uint8_t* base, const Arc& arc) {
  const uint32_t attacker = arc.A(6), ram = arc.A(5);
  // A player is recognised by address alone; an attacker at any other address is taken for a
  // projectile and its owner word is followed.
  const bool player = attacker == ram + wr::kPlayerSide0 || attacker == ram + wr::kPlayerSide1;
  const uint32_t fighter = player ? attacker : ram + vela::Load16(base, attacker + kOwner);
  return vela::Load8(base, fighter + kFighterId);
}

void SetReaction(uint8_t* base, uint8_t value) { vela::Store8(base, Arc(base).A(2) + kReaction, value); }

}  // namespace arcade_reactions_detail

// These six store their value without looking at the guard, the air or the crouch, and leave level
// and effect at zero.
PPC_FUNC(Reaction_Set06) { arcade_reactions_detail::SetReaction(base, 0x06); }
PPC_FUNC(Reaction_Set08) { arcade_reactions_detail::SetReaction(base, 0x08); }
PPC_FUNC(Reaction_Set0A) { arcade_reactions_detail::SetReaction(base, 0x0A); }
PPC_FUNC(Reaction_Set10) { arcade_reactions_detail::SetReaction(base, 0x10); }
PPC_FUNC(Reaction_Set12) { arcade_reactions_detail::SetReaction(base, 0x12); }
PPC_FUNC(Reaction_Set18) { arcade_reactions_detail::SetReaction(base, 0x18); }

PPC_FUNC(Reaction_CountAirHit) {
  using namespace arcade_reactions_detail;
  const uint32_t at = Arc(base).A(2) + kAirHits;
  // The count is one byte and wraps from 255 to 0.
  vela::Store8(base, at, uint8_t(vela::Load8(base, at) + 1));
}

// The hit effect kind: the attack's high nibble of +0x0D, then the attacker's own override.
PPC_FUNC(Reaction_SetHitEffect) {
  using namespace arcade_reactions_detail;
  Arc arc(base);
  const uint32_t defender = arc.A(2);
  // A byte of 0x35 gives kind 3. A zero nibble writes nothing, so the effect keeps its earlier
  // value, and a nonzero override from the attacker wins over both.
  const uint8_t kind = vela::Load8(base, arc.A(3) + kAttackEffect) >> 4;
  if (kind != 0) vela::Store8(base, defender + kEffect, kind);
  const uint8_t override = vela::Load8(base, arc.A(6) + kEffectOverride);
  if (override != 0) vela::Store8(base, defender + kEffect, override);
}

PPC_FUNC(Reaction_Guarded) {
  using namespace arcade_reactions_detail;
  Arc arc(base);
  // The crouch byte of the current frame decides between the two guard reactions: 0x08 crouching,
  // 0x06 otherwise.
  SetReaction(base, vela::Load8(base, arc.A(1) + kFrameCrouch) != 0 ? 0x08 : 0x06);
}

PPC_FUNC(Reaction_GroundHit) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_GroundHit);
  if (r.Guarded()) return r.Guard();
  // A crouching defender leaves here with level 0 and no hit effect; only the standing reaction
  // goes on to set them.
  if (r.Crouching()) return r.Set(0x0A);
  r.Set(0x0C);
  // Bit 7 of the attack flags, the same bit that marks a heavy hit, raises the level from 1 to 3.
  r.Level((vela::Load8(base, Arc(base).A(3) + kAttackFlags) & 0x80u) != 0 ? 3 : 1);
}
PPC_FUNC(Reaction_AirLaunch0E) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_AirLaunch0E);
  if (r.Airborne()) return r.Set(0x10);
  if (r.Guarded()) return r.Guard();
  r.Set(0x0E);
}
PPC_FUNC(Reaction_Ground12) {
  using namespace arcade_reactions_detail;
  // Being airborne is not tested, so this rule treats air and ground alike.
  Rule r(ctx, base, addr::Reaction_Ground12);
  if (r.Guarded()) return r.Guard();
  r.Set(0x12);
}
PPC_FUNC(Reaction_Level1) { arcade_reactions_detail::AirGuardKeep(ctx, base, addr::Reaction_Level1, 0x12, 1); }
PPC_FUNC(Reaction_Level3) { arcade_reactions_detail::AirGuardKeep(ctx, base, addr::Reaction_Level3, 0x12, 3); }
PPC_FUNC(Reaction_Set38) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Set38);
  if (r.Airborne()) {
    // In the air the reaction is 0x44 and the hit is counted, with no look at the guard.
    r.Set(0x44);
    return r.Count();
  }
  // This is written before the guard test, and a guard then replaces it with 0x06 or 0x08. Storing
  // it after the guard call would undo the guard reaction.
  r.Set(0x38);
  if (r.Guarded()) return r.Guard();
  r.Level(1);
}
PPC_FUNC(Reaction_AirTo12) { arcade_reactions_detail::AirGuardKeep(ctx, base, addr::Reaction_AirTo12, 0x12, 0); }
PPC_FUNC(Reaction_CountUnlessGuarded) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_CountUnlessGuarded);
  // The guard only matters on the ground: an airborne defender marked as guarding is still
  // counted, unlike in Reaction_GuardOrCount.
  if (!r.Airborne() && r.Guarded()) return r.Guard();
  r.Count();
}
PPC_FUNC(Reaction_AirTo10) { arcade_reactions_detail::AirGuardKeep(ctx, base, addr::Reaction_AirTo10, 0x10, 0); }
PPC_FUNC(Reaction_GuardOnly) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_GuardOnly);
  if (r.Guarded()) r.Guard();
}
PPC_FUNC(Reaction_GuardOnlyB) {
  Caller call(ctx, base, addr::Reaction_GuardOnlyB);
  call.Tail(addr::Reaction_GuardOnly);
}
PPC_FUNC(Reaction_Set30) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Set30);
  if (r.Guarded()) return r.Guard();
  r.Set(0x30);
  r.Level(3);
}
PPC_FUNC(Reaction_Set36) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Set36);
  if (r.Airborne()) return r.Set(0x18);
  if (r.Guarded()) return r.Guard();
  r.Level(3);
  // The level and effect are set either way, but 0x36 is used only with a nonzero struck part;
  // otherwise the proposed reaction stays.
  if (r.StruckPartSet()) r.Set(0x36);
}
PPC_FUNC(Reaction_GuardOrCount) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_GuardOrCount);
  if (r.Guarded()) return r.Guard();
  r.Count();
}
PPC_FUNC(Reaction_ByStruckPart) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_ByStruckPart);
  if (r.Airborne()) return r.Set(0x10);
  if (r.Guarded()) return r.Guard();
  if (r.Crouching()) return r.Set(0x0A);
  // The struck part byte is itself the reaction value here and is stored unchanged, zero included.
  r.Set(r.StruckPart());
}
PPC_FUNC(Reaction_Air3E) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Air3E);
  // On the ground the whole choice passes to Reaction_GroundHit, which tests guard and crouch
  // itself.
  if (!r.Airborne()) return r.Run(addr::Reaction_GroundHit);
  r.Set(0x3E);
  r.Count();
}
PPC_FUNC(Reaction_Air10) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Air10);
  if (!r.Airborne()) return r.Run(addr::Reaction_GroundHit);
  r.Set(0x10);
}
PPC_FUNC(Reaction_Air18Level3) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Air18Level3);
  if (r.Airborne()) return r.Set(0x18);
  // Crouch is tested before guard here, but a crouching guard is not lost: Reaction_Set30 checks
  // it first and ends in 0x08.
  if (r.Crouching()) return r.Run(addr::Reaction_Set30);
  if (r.Guarded()) return r.Guard();
  r.Level(3);
}
PPC_FUNC(Reaction_Air48) {
  using namespace arcade_reactions_detail;
  Rule r(ctx, base, addr::Reaction_Air48);
  if (!r.Airborne()) return r.Run(addr::Reaction_Air18Level3);
  r.Set(0x48);
  // Reaction_GuardOrCount runs after 0x48 is stored, so a guarded airborne defender ends with a
  // guard reaction instead, and an unguarded one keeps 0x48 and is counted.
  r.Run(addr::Reaction_GuardOrCount);
}

// A6 = attacker (a player or a projectile), A2 = defender, A3 = attack record; ends in the reaction's rule.
PPC_FUNC(Hit_SelectReaction) {
  using namespace arcade_reactions_detail;
  Caller call(ctx, base, addr::Hit_SelectReaction);
  Arc arc(base);
  const uint32_t defender = arc.A(2), attacker = arc.A(6), record = arc.A(3);
  // The rules read the crouch byte through A1, so the defender's frame must be loaded before any
  // of them runs.
  arc.SetA(1, vela::Load32(base, defender + kObjFrame));
  // Many rules return without touching these fields, so they are cleared here to keep values of an
  // earlier hit from showing up in this one.
  vela::Store8(base, defender + kHeavy, 0);
  vela::Store8(base, defender + kEffect, 0);
  vela::Store8(base, defender + kLevel, 0);
  if ((vela::Load8(base, record + kAttackFlags) & 0x80u) != 0) vela::Store8(base, defender + kHeavy, 1);
  uint8_t reaction = vela::Load8(base, record + kAttackReaction);
  // A separate byte says whether the override counts, so an override of 0 can be used too.
  if (vela::Load8(base, attacker + kOverrides) != 0) reaction = vela::Load8(base, attacker + kOverride);
  // The swap comes after the override, so it also catches a 0x26 that the override supplied. The
  // fighter is looked up only once the rule set and the reaction match.
  if (vela::Load8(base, GA(arcade::rule_flags::kRuleSetByte)) != 0 && reaction == kSwappedFrom &&
      AttackerFighter(base, arc) == kFighterWithSwap)
    reaction = kSwappedTo;
  arc.SetDB(1, reaction);
  vela::Store8(base, defender + kReaction, reaction);
  // Entries are four bytes wide and reactions go up in twos, so doubling gives the byte offset:
  // 0x16 becomes 44, which is entry 11. The byte is taken as signed, and an odd value would fall
  // between two entries.
  const int32_t entry = int32_t(int8_t(reaction)) * 2;
  // The rule runs last because it relies on A1, the cleared fields and the proposed reaction
  // already stored in the defender.
  call.TailAt(vela::Load32(base, GA(kReactionRules) + uint32_t(entry)));
}

}  // namespace guest
