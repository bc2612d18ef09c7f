// The base damage and second value of a hit by its attack code, the two pool objects spawned with hits, and
// the player's second level from its vitality and the match counter.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/hit_damage/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace hit_damage_detail {

// Guest data.
constexpr uint32_t kSavedCode = 0x83C19F9Cu, kSecondValue = 0x83C19FA0u;  // words
constexpr uint32_t kRuleSet = 0x83A3876Du, kGameMode = 0x83CA294Fu;
constexpr uint32_t kDamageRows = 0x83B3D8BCu, kDamageRowsSecond = 0x83B3D8B8u;  // longs
constexpr uint32_t kSecondValues = 0x83B3D8C0u, kAlternativeValues = 0x83B3D8C4u;
constexpr uint32_t kVitalityRecords = 0x83B3D8C8u, kSecondValuesHigh = 0x83B3D8CCu;
constexpr uint32_t kLevelByVitality = 0x83B57DE0u;

// Fields.
constexpr uint32_t kActive = 0x00, kX = 0x08, kY = 0x0C, kFacing = 0x12, kType = 0x20, kOwnerByte = 0x21;
constexpr uint32_t kOwnerWord = 0x28, kByte46 = 0x46, kVitality = 0x2C, kLevel = 0x58, kLevel1D6 = 0x1D6;
constexpr uint32_t kVersion = 0x382, kExtraFighter = 0x3C1;
// Work RAM.
constexpr uint32_t kSecondTables = 0x380, kNoLevelUpdate = 0x3C9, kForcedEntry = 0x496, kMatchCounter = 0x580;
constexpr uint32_t kType38Spawned = 0x59D, kForceLevel7 = 0x55A;

constexpr uint16_t kCodeMask = 0x003F, kFirstVitalityCode = 32;
constexpr uint16_t kExtraFighterRaise = 7, kLastColumn = 31;
constexpr uint8_t kGameModeNoKnockout = 2, kAlternativeBit = 0x80;
constexpr uint16_t kFullVitality = 144;
constexpr uint8_t kCounterThresholds[] = {16, 48, 64, 80, 96, 112, 128};
constexpr uint16_t kTopLevel = 7;

// `pointer` is the address of a global that holds the table's address, so there are two loads;
// entries are 16-bit words.
uint16_t TableWord(uint8_t* base, uint32_t pointer, uint32_t index) {
  return vela::Load16(base, vela::Load32(base, GA(pointer)) + 2u * index);
}

// Allocates a pool object into A4; false when the pool is empty.
bool Alloc(Caller& call, uint8_t* base) {
  // Success is reported in FR, not by a null address, so A4 may be used only after this test.
  call(addr::Obj_Alloc);
  return Arc(base).FR() != 0;
}

}  // namespace hit_damage_detail

// Turns the attack code in D2 into base damage in D4 and a second value in D5. Codes 0 to 31 read
// a table by the attacker's level; codes 32 to 63 work from the vitality of the object in A3,
// which the caller must have set.
PPC_FUNC(Hit_BaseDamage) {
  namespace d = hit_damage_detail;
  Arc arc(base);
  const uint16_t saved = arc.DW(2);
  // The unmasked code is stored because bit 0x80 is lost from D2 here and Player_ApplyHitToState20
  // reads it later.
  vela::Store16(base, GA(d::kSavedCode), saved);
  const uint16_t code = uint16_t(saved & d::kCodeMask);
  arc.SetDW(2, code);
  const bool alternative = (saved & d::kAlternativeBit) != 0;
  if (code < d::kFirstVitalityCode) {
    arc.SetDW(1, code);
    const bool second = vela::Load16(base, arc.A(5) + d::kSecondTables) != 0;
    // A row has one signed byte per level: code 5 at level 10 reads byte 5 * 32 + 10 = 170.
    const uint32_t row = vela::Load32(base, GA(second ? d::kDamageRowsSecond : d::kDamageRows)) + 32u * code;
    arc.SetA(1, row);
    uint16_t column = vela::Load16(base, arc.A(6) + d::kLevel);
    const uint32_t raiser = arc.A(2);
    if (vela::Load8(base, GA(d::kRuleSet)) != 0 && vela::Load8(base, raiser + d::kExtraFighter) != 0 &&
        (vela::Load8(base, raiser + d::kVersion) != 0 || vela::Load8(base, GA(d::kGameMode)) == d::kGameModeNoKnockout)) {
      // The raise is capped at the row's last entry: level 28 becomes 35, then 31. A level that is
      // not raised is used as it is.
      column = uint16_t(column + d::kExtraFighterRaise);
      if (int16_t(column) >= 32) column = d::kLastColumn;
    }
    arc.SetDW(2, column);
    const uint16_t damage = uint16_t(int16_t(int8_t(vela::Load8(base, row + uint32_t(int32_t(int16_t(column)))))));
    arc.SetDW(4, damage);
    const uint16_t value = d::TableWord(base, d::kSecondValues, code);
    arc.SetDW(5, value);
    // D5 keeps the regular value; the alternative goes only to the global, which QueueHitTask
    // sends when the hit takes all the vitality.
    vela::Store16(base, GA(d::kSecondValue), alternative ? d::TableWord(base, d::kAlternativeValues, code) : value);
    arcade::SetResultFlags(arc, value, arcade::Size::Word);
    return;
  }
  const uint16_t index = uint16_t(code - d::kFirstVitalityCode);
  const uint16_t value = d::TableWord(base, d::kSecondValuesHigh, index);
  arc.SetDW(5, value);
  // The alternative table is indexed from 0 again here, so codes 0 and 32 share its first entry.
  vela::Store16(base, GA(d::kSecondValue), alternative ? d::TableWord(base, d::kAlternativeValues, index) : value);
  const uint32_t record = vela::Load32(base, GA(d::kVitalityRecords)) + 16u * index;
  arc.SetA(1, record);
  const uint16_t vitality = vela::Load16(base, arc.A(3) + d::kVitality);
  arc.SetDW(0, vitality);
  uint16_t damage;
  // At or below the record's lower bound the damage is one fixed word, at or above the upper bound
  // another; between them it is a share of the vitality.
  if (vitality <= vela::Load16(base, record + 2)) {
    damage = vela::Load16(base, record + 4);
  } else if (vitality < vela::Load16(base, record + 6)) {
    const unsigned shift = vela::Load8(base, record + 1) & 0x3Fu;
    // Vitality 100 with shift 2 keeps 25 and gives damage 75. The count can reach 63, more than a
    // C++ shift of 32 bits allows, so from 16 on the result is written out as the sign alone.
    const int32_t kept = shift >= 16 ? (int16_t(vitality) < 0 ? -1 : 0) : (int32_t(int16_t(vitality)) >> shift);
    arc.SetDW(1, uint16_t(kept));
    damage = uint16_t(vitality - uint16_t(kept));
  } else {
    damage = vela::Load16(base, record + 8);
  }
  arc.SetDW(4, damage);
  // The flags describe the damage on this path, but the second value on the table path.
  arcade::SetResultFlags(arc, damage, arcade::Size::Word);
}

// D4 and D5 are offsets from the attacker's position, so this must come before the damage
// routines. With no free object nothing is written.
PPC_FUNC(Obj_SpawnType20) {
  namespace d = hit_damage_detail;
  Caller call(ctx, base, addr::Obj_SpawnType20);
  Arc arc(base);
  if (!d::Alloc(call, base)) return;
  const uint32_t object = arc.A(4), owner = arc.A(6);
  vela::Store8(base, object + d::kActive, 1);
  vela::Store8(base, object + d::kType, 0x20);
  vela::Store8(base, object + d::kOwnerByte, arc.DB(3));
  vela::Store16(base, object + d::kX, uint16_t(vela::Load16(base, owner + d::kX) + arc.DW(4)));
  vela::Store16(base, object + d::kY, uint16_t(vela::Load16(base, owner + d::kY) + arc.DW(5)));
  vela::Store16(base, object + d::kOwnerWord, uint16_t(owner));
  // The facing comes from the object in A3, not from the owner.
  vela::Store8(base, object + d::kFacing, vela::Load8(base, arc.A(3) + d::kFacing));
}

PPC_FUNC(Obj_SpawnType38) {
  namespace d = hit_damage_detail;
  Caller call(ctx, base, addr::Obj_SpawnType38);
  Arc arc(base);
  arc.SetFA(0);
  if (vela::Load8(base, arc.A(5) + d::kForcedEntry) != 0) return;
  if (!d::Alloc(call, base)) return;
  // Set only once an object was obtained, so neither a forced entry nor an empty pool leaves the
  // mark.
  vela::Store8(base, arc.A(5) + d::kType38Spawned, 1);
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + d::kActive, 1);
  vela::Store8(base, object + d::kType, 0x38);
  vela::Store8(base, object + d::kOwnerByte, 1);
  vela::Store8(base, object + d::kByte46, 1);
}

// The level is the smaller of two limits, one from vitality and one from the match counter, unless
// either work-RAM flag forces 7.
PPC_FUNC(Player_ComputeLevel1D6) {
  namespace d = hit_damage_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6), ram = arc.A(5);
  arc.SetFA(0);
  if (vela::Load8(base, ram + d::kForceLevel7) != 0 || vela::Load8(base, ram + d::kNoLevelUpdate) != 0) {
    vela::Store16(base, player + d::kLevel1D6, d::kTopLevel);
    return;
  }
  const uint32_t levels = vela::Load32(base, GA(d::kLevelByVitality));
  arc.SetA(0, levels);
  arc.SetDL(1, 0);
  const uint16_t vitality = vela::Load16(base, player + d::kVitality);
  // Negative vitality leaves D1 at 0 and so gives level 0. Larger values are capped at 144, the
  // last table index used.
  if (int16_t(vitality) >= 0) {
    const uint16_t index = vitality > d::kFullVitality ? d::kFullVitality : vitality;
    arc.SetDW(1, uint16_t(int16_t(int8_t(vela::Load8(base, levels + index)))));
  }
  const uint8_t counter = vela::Load8(base, ram + d::kMatchCounter);
  uint16_t reached = 0;
  // Counts the thresholds reached, which works only while they ascend. Counter 70 passes 16, 48
  // and 64 and gives 3; if vitality allows 5, the level is 3.
  for (const uint8_t threshold : d::kCounterThresholds) {
    if (counter < threshold) break;
    ++reached;
  }
  arc.SetDL(2, reached);
  const uint16_t level = arc.DW(1) < reached ? arc.DW(1) : reached;
  arc.SetDW(0, level);
  vela::Store16(base, player + d::kLevel1D6, level);
}

// The level is stored before Player_FillTable1D8 runs.
PPC_FUNC(Player_RefreshLevelState) {
  Caller call(ctx, base, addr::Player_RefreshLevelState);
  call(addr::Player_ComputeLevel1D6);
  call.Tail(addr::Player_FillTable1D8);
}

}  // namespace guest
