// The hit routines of the move programs: the hit object and sound, the damage with its variation and its
// reductions, the hit's task request, the victim's vitality, its side event and the knockout.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/hit_damage/hit_spark.h"
#include "guest/arcade/hit_damage/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace hit_apply_detail {

// Guest data.
constexpr uint32_t kVariedSwitch = 0x83C19F94u;                     // byte
constexpr uint32_t kSavedCodeLow = 0x83C19F9Du, kSecondValue = 0x83C19FA0u;
constexpr uint32_t kSavedD3 = 0x83C19FA8u, kSavedD2 = 0x83C19FACu, kSavedD1 = 0x83C19FB0u;
constexpr uint32_t kVariationRows = 0x83B3D8A8u, kLowVitalityFactors = 0x83B3D8ACu;  // longs
constexpr uint32_t kRuleSet = 0x83A3876Du;

// Player fields.
constexpr uint32_t kState = 0x03, kSubState = 0x04, kSubSubState = 0x05, kX = 0x08, kY = 0x0C, kFacing = 0x12;
constexpr uint32_t kVitality = 0x2C, kVitalitySecond = 0x2E, kDefence = 0x38, kByte47 = 0x47, kFacingCopy = 0x54;
constexpr uint32_t kLevel = 0x58, kByte76 = 0x76, kMark144 = 0x144, kMark1F1 = 0x1F1, kPendingAttack = 0x150;
constexpr uint32_t kMark286 = 0x286, kRowStrong = 0x28F, kRowWeak = 0x290, kKnockedOutByAlternative = 0x2C2;
constexpr uint32_t kSide = 0x381, kOpponent = 0x39E;

// Work RAM.
constexpr uint32_t kNoLevelUpdate = 0x3C9, kForcedEntry = 0x496, kNoTaskRequest = 0x555, kNoVitality55A = 0x55A;
constexpr uint32_t kScoreChoice = 0x584, kKnockoutSide = 0x5A4;

constexpr uint16_t kLowVitality = 31, kStrongVitality = 60;
constexpr uint32_t kEventBlocked = 1, kEventHit = 3, kEventKnockout = 6;
constexpr uint8_t kState20 = 20, kHitDMark = 12, kState20Mark = 18;
constexpr uint16_t kCarryDistance = 32;

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
uint16_t U16(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load16(base, object + field); }
void Put8(uint8_t* base, uint32_t object, uint32_t field, uint8_t v) { vela::Store8(base, object + field, v); }
void Put16(uint8_t* base, uint32_t object, uint32_t field, uint16_t v) { vela::Store16(base, object + field, v); }

// A6 is the attacker. Its opponent field holds a 16-bit offset from the work-RAM base in A5, not a
// full address.
uint32_t Victim(uint8_t* base) {
  Arc arc(base);
  return arc.A(5) + vela::Load16(base, arc.A(6) + kOpponent);
}

bool RamClear(uint8_t* base, uint32_t offset) { return vela::Load8(base, Arc(base).A(5) + offset) == 0; }

// The hit's task request: the second value, or for a hit that takes all the vitality left (when `whole`
// counts) the word the base damage left for it; the attacker's side index as the parameter.
void QueueHitTask(Caller& call, uint8_t* base, uint32_t victim, bool whole) {
  // Must run before SubtractDamage, because it compares the damage with the vitality the victim
  // still has.
  Arc arc(base);
  if (!RamClear(base, kNoTaskRequest)) return;
  uint16_t request = arc.DW(5);
  // With damage 40 and vitality 25 the difference is 15, so the word in kSecondValue is sent; with
  // damage 20 it is -5 and D5 stays. Equal values count as taking everything, although the
  // knockout itself needs a result below zero.
  if (whole && int16_t(uint16_t(arc.DW(4) - U16(base, victim, kVitality))) >= 0) request = vela::Load16(base, GA(kSecondValue));
  arc.SetDW(0, request);
  // The long is cleared first so that no old upper bytes of D1 go along with the side index.
  arc.SetDL(1, 0);
  arc.SetDB(1, U8(base, arc.A(6), kSide));
  call(addr::TaskQueue_Push);
}

// The subtraction wraps at 16 bits and is not clamped: 10 - 25 leaves 0xFFF1, whose sign bit is
// what the later knockout test looks for.
void SubtractDamage(uint8_t* base, uint32_t victim, uint32_t field) {
  Put16(base, victim, field, uint16_t(U16(base, victim, field) - Arc(base).DW(4)));
}

// The knockout of step 7 on the word `tested`: prevented by the round's flags, or the victim's knockout event,
// the type-0x38 object and -1 in each reduced word. Answers whether the knockout happened.
bool SettleKnockout(Caller& call, uint8_t* base, uint32_t victim, uint32_t tested, bool both_words,
                    uint16_t prevented_second) {
  // Exactly zero is not a knockout; only a word below zero goes on.
  if (int16_t(U16(base, victim, tested)) >= 0) return false;
  // A prevented knockout leaves vitality at 0 and answers false, so the callers skip their record
  // of the knockout. The second word gets the caller's choice, 1 or 0.
  if (call(addr::Arcade_TestFlags584And587) != 0) {
    Put16(base, victim, kVitality, 0);
    Put16(base, victim, kVitalitySecond, prevented_second);
    return false;
  }
  call(addr::EventFlag_Raise, {U8(base, victim, kSide), kEventKnockout});
  call(addr::Obj_SpawnType38);
  // Any overshoot is replaced by -1, which stays negative for callers that test the sign
  // afterwards.
  Put16(base, victim, kVitality, 0xFFFF);
  if (both_words) Put16(base, victim, kVitalitySecond, 0xFFFF);
  return true;
}

// Stores the attacker's side index plus one: side 0 writes 1 and side 1 writes 2.
void RecordKnockoutSide(uint8_t* base) {
  Arc arc(base);
  vela::Store8(base, arc.A(5) + kKnockoutSide, uint8_t(U8(base, arc.A(6), kSide) + 1));
}

// Step 8: the victim's two marks, read together and cleared.
uint8_t TakeMarks(uint8_t* base, uint32_t victim) {
  // The combined marks also go to D0.b. Both are cleared even when the caller ignores the answer,
  // so they affect one hit at most.
  const uint8_t marks = uint8_t(U8(base, victim, kMark144) | U8(base, victim, kMark1F1));
  Arc(base).SetDB(0, marks);
  Put8(base, victim, kMark144, 0);
  Put8(base, victim, kMark1F1, 0);
  return marks;
}

}  // namespace hit_apply_detail

// The sound routine is entered with the caller's D6 copied to D1 as a whole long.
PPC_FUNC(Player_PlayHitSound) {
  Caller call(ctx, base, addr::Player_PlayHitSound);
  Arc arc(base);
  arc.SetDL(1, arc.DL(6));
  call.Tail(addr::SoundCmd_PlayObjectSound);
}

// Takes the damage in D4 and lowers it by a factor looked up by the victim's remaining vitality.
// It is the last step of both damage routines, so it sees the damage after variation and defence.
PPC_FUNC(Hit_ReduceForLowVitality) {
  namespace d = hit_apply_detail;
  Arc arc(base);
  const uint32_t victim = d::Victim(base);
  arc.SetA(1, victim);
  const uint16_t vitality = d::U16(base, victim, d::kVitality);
  // The comparison is unsigned, so a vitality already below zero, such as 0xFFFF, also leaves here
  // and does not index the table. The table is read for 0 to 30.
  if (vitality >= d::kLowVitality) return;
  const uint8_t factor = vela::Load8(base, vela::Load32(base, GA(d::kLowVitalityFactors)) + vitality);
  // The factor counts in 32nds of the damage: factor 8 on damage 20 gives 160, shifted right by 5
  // is 5, leaving 15.
  const uint32_t product = uint32_t(uint16_t(int16_t(int8_t(factor)))) * arc.DW(4);
  arc.SetDL(0, product);
  arc.SetDW(0, uint16_t(uint16_t(product) >> 5));
  const uint16_t damage = uint16_t(arc.DW(4) - arc.DW(0));
  arc.SetDW(4, damage);
  arcade::SetResultFlags(arc, damage, arcade::Size::Word);
  // A reduction that takes everything still leaves one point. The flags were set before this and
  // keep describing the zero.
  if (damage == 0) arc.SetDL(4, 1);
}

// Damage without the random or defence step: Hit_BaseDamage leaves its result in D4, where the
// reduction picks it up.
PPC_FUNC(Hit_DamageFixed) {
  Caller call(ctx, base, addr::Hit_DamageFixed);
  call(addr::Hit_BaseDamage);
  call.Tail(addr::Hit_ReduceForLowVitality);
}

// Adds a random signed amount to the base damage, then takes off the share given by the victim's
// defence, and ends in the low-vitality reduction. D4 carries the damage through all the steps.
PPC_FUNC(Hit_DamageVaried) {
  namespace d = hit_apply_detail;
  Caller call(ctx, base, addr::Hit_DamageVaried);
  Arc arc(base);
  call(addr::Hit_BaseDamage);
  // D1 to D3 serve as scratch below. They are saved after Hit_BaseDamage, so what comes back at
  // the end is what that routine left, not what the caller passed in.
  vela::Store32(base, GA(d::kSavedD1), arc.DL(1));
  vela::Store32(base, GA(d::kSavedD2), arc.DL(2));
  vela::Store32(base, GA(d::kSavedD3), arc.DL(3));
  const uint32_t victim = d::Victim(base);
  const uint16_t level = d::U16(base, victim, d::kLevel);
  arc.SetDW(0, level);
  const uint32_t defence_block = vela::Load32(base, victim + d::kDefence);
  arc.SetA(1, defence_block);
  // The victim's level picks a signed byte from its defence block; D3 holds it until the
  // multiplication after the variation.
  arc.SetDW(3, uint16_t(int16_t(int8_t(vela::Load8(base, defence_block + uint32_t(int32_t(int16_t(level))))))));
  const uint32_t attacker = arc.A(6);
  arc.SetDL(2, 0);
  // An attacker with vitality 60 or more uses one row number, a weaker one the other.
  const bool strong = d::U16(base, attacker, d::kVitality) >= d::kStrongVitality;
  arc.SetDB(2, d::U8(base, attacker, strong ? d::kRowStrong : d::kRowWeak));
  // Each row has 32 entries, and the low five bits of the random byte choose among them: row 3 and
  // random byte 0x47 give 96 + 7 = entry 103.
  arc.SetDW(2, uint16_t(arc.DW(2) << 5));
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DB(0) & 0x1F));
  arc.SetDW(2, uint16_t(arc.DW(2) + arc.DW(0)));
  const uint32_t rows = vela::Load32(base, GA(d::kVariationRows));
  arc.SetA(1, rows);
  arc.SetDW(0, uint16_t(int16_t(int8_t(vela::Load8(base, rows + arc.DW(2))))));
  uint16_t damage = uint16_t(arc.DW(4) + arc.DW(0));
  arc.SetDW(4, damage);
  // A negative variation can cancel the damage: 3 with -5 gives -2, which becomes 1 before defence
  // is applied.
  if (int16_t(damage) <= 0) arc.SetDL(4, 1);
  // Defence also counts in 32nds: 4 on damage 24 gives 96, shifted to 3, leaving 21.
  const uint32_t product = uint32_t(arc.DW(3)) * arc.DW(4);
  arc.SetDL(3, product);
  arc.SetDW(3, uint16_t(uint16_t(product) >> 5));
  damage = uint16_t(arc.DW(4) - arc.DW(3));
  arc.SetDW(4, damage);
  if (damage == 0) arc.SetDL(4, 1);
  arc.SetDL(1, vela::Load32(base, GA(d::kSavedD1)));
  arc.SetDL(2, vela::Load32(base, GA(d::kSavedD2)));
  arc.SetDL(3, vela::Load32(base, GA(d::kSavedD3)));
  call.Tail(addr::Hit_ReduceForLowVitality);
}

// The object is spawned before the damage is worked out because the spawn reads D4 and D5 as
// position offsets, and Hit_BaseDamage overwrites both. A3 must hold the victim for both of them.
// Only the first vitality word is reduced here.
PPC_FUNC(Player_ApplyHitB) {
  namespace d = hit_apply_detail;
  Caller call(ctx, base, addr::Player_ApplyHitB);
  Arc arc(base);
  const uint32_t victim = d::Victim(base);
  arc.SetA(3, victim);
  call(addr::Obj_SpawnType20);
  call(addr::Player_PlayHitSound);
  call(addr::Hit_DamageVaried);
  d::QueueHitTask(call, base, victim, true);
  d::SubtractDamage(base, victim, d::kVitality);
  if (d::SettleKnockout(call, base, victim, d::kVitality, false, 1)) d::RecordKnockoutSide(base);
  const uint8_t marks = d::TakeMarks(base, victim);
  // A set mark or a negative vitality suppresses the hit event and the tally; the damage has
  // already been applied.
  if (marks != 0 || int16_t(d::U16(base, victim, d::kVitality)) < 0) return;
  call(addr::EventFlag_Raise, {d::U8(base, victim, d::kSide), d::kEventHit});
  if (vela::Load8(base, GA(d::kRuleSet)) == 0) call(addr::Opponent_TallyHit);
}

PPC_FUNC(Player_ApplyHitToState20) {
  namespace d = hit_apply_detail;
  Caller call(ctx, base, addr::Player_ApplyHitToState20);
  Arc arc(base);
  const uint32_t victim = d::Victim(base), attacker = arc.A(6);
  arc.SetA(3, victim);
  d::Put8(base, victim, d::kByte76, d::kState20Mark);
  const uint8_t facing = d::U8(base, attacker, d::kFacing);
  d::Put8(base, victim, d::kFacingCopy, facing);
  const uint16_t x = d::U16(base, attacker, d::kX);
  // The victim is put 32 units to one side of the attacker: with the attacker at 200, facing 0
  // gives 168 and any other facing 232.
  d::Put16(base, victim, d::kX, facing == 0 ? uint16_t(x - d::kCarryDistance) : uint16_t(x + d::kCarryDistance));
  d::Put16(base, victim, d::kY, d::U16(base, attacker, d::kY));
  // Either flag skips damage and request, but the state change, the clearing of marks and the
  // release below still happen.
  if (d::RamClear(base, d::kNoLevelUpdate) && d::RamClear(base, d::kScoreChoice)) {
    call(addr::Hit_DamageFixed);
    d::QueueHitTask(call, base, victim, true);
    // With this flag set the damage is computed and requested, but vitality stays untouched.
    if (d::RamClear(base, d::kForcedEntry)) {
      d::SubtractDamage(base, victim, d::kVitality);
      d::SubtractDamage(base, victim, d::kVitalitySecond);
      // The second word decides here, not vitality. The attacker's side is recorded only if the
      // attack code had bit 0x80, read from the low byte of the word that Hit_BaseDamage saved
      // before masking.
      if (d::SettleKnockout(call, base, victim, d::kVitalitySecond, true, 0) &&
          (vela::Load8(base, GA(d::kSavedCodeLow)) & 0x80u) != 0) {
        d::RecordKnockoutSide(base);
        d::Put8(base, victim, d::kKnockedOutByAlternative, 1);
      }
    }
  }
  d::Put8(base, victim, d::kState, d::kState20);
  d::Put8(base, victim, d::kSubState, 0);
  d::Put8(base, victim, d::kSubSubState, 0);
  d::TakeMarks(base, victim);
  call.Tail(addr::Catch_Release);
}

// A hit that cannot knock out: vitality that falls below zero is set back to zero. The spark is
// built before the damage for the same reason as in Player_ApplyHitB, since it needs D4 and D5 as
// offsets.
PPC_FUNC(Player_ApplyHitD) {
  namespace d = hit_apply_detail;
  Caller call(ctx, base, addr::Player_ApplyHitD);
  Arc arc(base);
  const uint32_t victim = d::Victim(base), attacker = arc.A(6);
  arc.SetA(3, victim);
  d::Put8(base, victim, d::kMark286, 1);
  d::Put8(base, attacker, d::kByte47, d::kHitDMark);
  arcade_hits::BuildHitSpark(call, base, addr::Obj_Alloc, victim);
  call(addr::Player_PlayHitSound);
  const uint8_t pending = d::U8(base, attacker, d::kPendingAttack);
  // A pending value without its top bit replaces the low byte of the attack code in D2, and is
  // reset to 0xFF so that it serves one hit.
  if (int8_t(pending) >= 0) {
    arc.SetDB(2, pending);
    d::Put8(base, attacker, d::kPendingAttack, 0xFF);
  }
  if (d::RamClear(base, d::kScoreChoice)) {
    call(vela::Load8(base, GA(d::kVariedSwitch)) != 0 ? addr::Hit_DamageVaried : addr::Hit_DamageFixed);
    // The request is D5 even when the damage exceeds the vitality left.
    d::QueueHitTask(call, base, victim, false);
    if (d::RamClear(base, d::kNoVitality55A) && d::RamClear(base, d::kNoLevelUpdate) &&
        d::RamClear(base, d::kForcedEntry)) {
      d::SubtractDamage(base, victim, d::kVitality);
      d::SubtractDamage(base, victim, d::kVitalitySecond);
    }
  }
  // Runs even when the subtraction was skipped, and clears both words although only the first is
  // tested.
  if (int16_t(d::U16(base, victim, d::kVitality)) < 0) {
    d::Put16(base, victim, d::kVitality, 0);
    d::Put16(base, victim, d::kVitalitySecond, 0);
  }
  call(addr::EventFlag_Raise, {d::U8(base, victim, d::kSide), d::kEventBlocked});
  d::TakeMarks(base, victim);
  arcade::ReturnAnswer(arc, 0, 0);
}

// Clearing the switch makes Player_ApplyHitD choose Hit_DamageFixed. The byte stays 0 afterwards.
PPC_FUNC(Player_ApplyHitDEntry) {
  namespace d = hit_apply_detail;
  Caller call(ctx, base, addr::Player_ApplyHitDEntry);
  vela::Store8(base, GA(d::kVariedSwitch), 0);
  call.Tail(addr::Player_ApplyHitD);
}

}  // namespace guest
