// Hit damage: the base damage by strength and damage level with the task words of the hit, the random
// variance cut by the defender's defence, the cut at low vitality and the chip shift of guarded hits.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_damage_detail {

using namespace arcade::hits;
namespace rf = arcade::rule_flags;

// Player fields.
constexpr uint32_t kVitality = 0x2C, kDefenceTable = 0x38, kLevel = 0x58, kState = 0x03, kSubState = 0x04;
constexpr uint32_t kState18B = 0x18B, kState86 = 0x86, kFighterId = 0x39D, kExtraFighter = 0x3C1, kVersion = 0x382;
constexpr uint32_t kSideIndex = 0x381;
// An object attacker: +0x22 non-zero, +0x28 its owner's work RAM offset.
constexpr uint32_t kOwned = 0x22, kOwner = 0x28;
// Attack record bytes.
constexpr uint32_t kVarianceRowLow = 0x0A, kVarianceRow = 0x09, kOwnerLevel = 0x0E;

// Pointer slots of the damage tables.
constexpr uint32_t kBaseTableA = 0x83B3D8B8u, kBaseTableB = 0x83B3D8BCu;
constexpr uint32_t kTaskWords = 0x83B3D8C0u, kFinishTaskWords = 0x83B3D8C4u;
constexpr uint32_t kSpecialRecords = 0x83B3D8C8u, kSpecialTaskWords = 0x83B3D8CCu, kSpecialFinishTaskWords = 0x83B3D8D0u;
constexpr uint32_t kVarianceTable = 0x83B3D8A8u, kLowVitalityTable = 0x83B3D8ACu;

constexpr uint32_t kColumns = 32;
constexpr uint8_t kSpecialStrength = 0x20;
constexpr uint32_t kRuleOwnerColumn = 37;
constexpr uint16_t kTestSwitchDamage = 200;
constexpr uint16_t kLowVitality = 31, kLowAttackerVitality = 60;

uint32_t Table(uint8_t* base, uint32_t slot) { return vela::Load32(base, GA(slot)); }
uint16_t WordAt(uint8_t* base, uint32_t slot, uint32_t index) { return vela::Load16(base, Table(base, slot) + 2 * index); }
bool RuleSet1(uint8_t* base) { return vela::Load8(base, GA(rf::kRuleSetByte)) != 0; }

// Fighter 2's special case under rule set 1: less defence and a higher damage column.
bool FighterTwoCase(uint8_t* base, uint32_t defender) {
  return RuleSet1(base) && vela::Load8(base, defender + kFighterId) == 2 && vela::Load8(base, defender + kState) == 0x0C &&
         vela::Load8(base, defender + kState18B) != 0 && vela::Load8(base, defender + kState86) == 0 &&
         int8_t(vela::Load8(base, defender + kSubState)) <= 6;
}

int16_t RaiseColumn(int16_t column, int16_t by) {
  const int16_t raised = int16_t(column + by);
  return raised >= 0x20 ? int16_t(0x1F) : raised;
}

// The cut of a factor off the damage: (factor x damage, low 16 bits) >> 5.
uint16_t Cut(uint16_t damage, uint16_t factor) { return uint16_t((uint32_t(factor) * damage & 0xFFFFu) >> 5); }

// The damage left after a cut. A cut that consumes the damage leaves 1; a cut larger than the damage (a
// factor above 32, or a product past 16 bits) would heal the defender, and leaves 1 as well.
int16_t Left(uint16_t damage, uint16_t cut) { return int16_t(uint16_t(damage - cut)); }

}  // namespace arcade_damage_detail

// A6 = attacker, A2 = defender, A3 = attack record: D6.w = base damage, D5 = defence, the two task words.
PPC_FUNC(Hit_ComputeDamage) {
  using namespace arcade_damage_detail;
  Caller call(ctx, base, addr::Hit_ComputeDamage);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), defender = arc.A(2), record = arc.A(3), ram = arc.A(5);
  const uint16_t defender_level = vela::Load16(base, defender + kLevel);
  arc.SetDW(5, uint16_t(int8_t(vela::Load8(base, vela::Load32(base, defender + kDefenceTable) + defender_level))));
  const bool fighter_two = FighterTwoCase(base, defender);
  if (fighter_two) {
    const int32_t less = int32_t(arc.DL(5) - 4u);
    arc.SetDL(5, less < 0 ? 0u : uint32_t(less));
  }
  const uint8_t flags = vela::Load8(base, record + kAttackFlags);
  const uint8_t strength = flags & 0x3Fu;
  const bool heavy = (flags & 0x80u) != 0;
  if (strength < kSpecialStrength) {
    const uint32_t row = Table(base, vela::Load16(base, ram + rf::kDamageTableWord) != 0 ? kBaseTableA : kBaseTableB) +
                         kColumns * strength;
    int16_t column = int16_t(vela::Load16(base, attacker + kLevel));
    if (vela::Load8(base, attacker + kOwned) != 0) {
      column = 0;
      if (call(addr::RuleFlags_TestBit, {kRuleOwnerColumn}) != 0 || vela::Load8(base, record + kOwnerLevel) != 0)
        column = int16_t(vela::Load16(base, ram + vela::Load16(base, attacker + kOwner) + kLevel));
    }
    if (RuleSet1(base) && vela::Load8(base, defender + kExtraFighter) != 0 &&
        (vela::Load8(base, defender + kVersion) != 0 || vela::Load8(base, GA(rf::kGameMode)) == 2))
      column = RaiseColumn(column, 5);
    if (fighter_two) column = RaiseColumn(column, 9);
    arc.SetDW(6, uint16_t(int8_t(vela::Load8(base, row + uint32_t(int32_t(column))))));
    const uint16_t word = WordAt(base, kTaskWords, strength);
    vela::Store16(base, GA(kTaskWordHit), word);
    vela::Store16(base, GA(kTaskWordFinish), heavy ? WordAt(base, kFinishTaskWords, strength) : word);
    return;
  }
  const uint32_t k = strength - kSpecialStrength;
  const uint16_t word = WordAt(base, kSpecialTaskWords, k);
  vela::Store16(base, GA(kTaskWordHit), word);
  vela::Store16(base, GA(kTaskWordFinish), heavy ? WordAt(base, kSpecialFinishTaskWords, k) : word);
  const uint32_t special = Table(base, kSpecialRecords) + 16 * k;
  const uint16_t v = vela::Load16(base, defender + kVitality);
  if (v <= vela::Load16(base, special + 2)) {
    arc.SetDW(6, vela::Load16(base, special + 4));
  } else if (v < vela::Load16(base, special + 6)) {
    uint32_t shift = vela::Load8(base, special + 1) & 0x3Fu;
    if (shift > 31) shift = 31;
    arc.SetDW(6, uint16_t(v - uint16_t(int16_t(v) >> shift)));
  } else {
    arc.SetDW(6, vela::Load16(base, special + 8));
  }
}

PPC_FUNC(Hit_AddDamageVariance) {
  using namespace arcade_damage_detail;
  Caller call(ctx, base, addr::Hit_AddDamageVariance);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), record = arc.A(3);
  const uint32_t row = vela::Load8(base, record + (vela::Load16(base, attacker + kVitality) < kLowAttackerVitality
                                                        ? kVarianceRowLow
                                                        : kVarianceRow));
  call(addr::Arcade_RandomByte);
  const int8_t variance = int8_t(vela::Load8(base, Table(base, kVarianceTable) + kColumns * row + (arc.DB(0) & 0x1Fu)));
  int16_t damage = int16_t(uint16_t(arc.DW(6) + uint16_t(int16_t(variance))));
  if (damage <= 0) {
    arc.SetDL(6, 1);
    damage = 1;
  } else {
    arc.SetDW(6, uint16_t(damage));
  }
  const uint16_t defence = arc.DW(5);
  const uint16_t cut = Cut(uint16_t(damage), defence);
  arc.SetDL(5, uint32_t(defence) * uint16_t(damage));
  arc.SetDW(5, cut);
  const int16_t left = Left(uint16_t(damage), cut);
  if (left == 0) {
    arc.SetDL(6, 1);
    arc.SetFR(1);
  } else {
    arc.SetDW(6, left < 0 ? 1 : uint16_t(left));
  }
  if (vela::Load8(base, GA(kTestSwitch)) != 0 && vela::Load8(base, attacker + kVersion) != 0)
    arc.SetDW(6, kTestSwitchDamage);
}

PPC_FUNC(Hit_ScaleDamageLowHealth) {
  using namespace arcade_damage_detail;
  Arc arc(base);
  const uint16_t v = vela::Load16(base, arc.A(2) + kVitality);
  if (v >= kLowVitality) return;
  const uint16_t factor = uint16_t(int16_t(int8_t(vela::Load8(base, Table(base, kLowVitalityTable) + v))));
  const uint16_t cut = Cut(arc.DW(6), factor);
  arc.SetDW(1, cut);
  const int16_t left = Left(arc.DW(6), cut);
  arc.SetDW(6, left <= 0 ? 1 : uint16_t(left));
}

PPC_FUNC(Hit_ShiftGuardDamage) {
  using namespace arcade_damage_detail;
  Arc arc(base);
  const uint32_t shift = vela::Load8(base, GA(kChipShift));
  const uint16_t shifted = shift >= 16 ? 0 : uint16_t(arc.DW(6) >> shift);
  arc.SetDW(6, shifted == 0 ? 1 : shifted);
}

// A6 = attacker (a player, or an object with its owner at +0x28), A3 = attack record.
PPC_FUNC(Hit_PushTaskByAttack) {
  using namespace arcade_damage_detail;
  Caller call(ctx, base, addr::Hit_PushTaskByAttack);
  Arc arc(base);
  const uint32_t attacker = arc.A(6);
  const uint8_t strength = vela::Load8(base, arc.A(3) + kAttackFlags) & 0x3Fu;
  const uint16_t word = strength < kSpecialStrength ? WordAt(base, kTaskWords, strength)
                                                    : WordAt(base, kSpecialTaskWords, strength - kSpecialStrength);
  const uint32_t side_of = vela::Load8(base, attacker + kOwned) != 0
                               ? arc.A(5) + vela::Load16(base, attacker + kOwner)
                               : attacker;
  arc.SetDL(1, vela::Load8(base, side_of + kSideIndex));
  arc.SetDW(0, word);
  call.Tail(addr::TaskQueue_Push);
}

}  // namespace guest
