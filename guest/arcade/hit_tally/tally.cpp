// The hit tally: each hit adds an amount by its kind, varied at random by both fighters; a tally that reaches
// its stage's threshold overflows, marking the player, counting the overflow, clearing the tally and
// replacing the hit reaction code.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/hit_tally/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace hit_tally_detail {

// Guest words.
constexpr uint32_t kAmount = 0x83C1A030u, kTallyBefore = 0x83C1A034u, kOpponentAmount = 0x83C19FB8u;
// Guest word holding the work RAM base address; HitTally_VaryAmount adds a player's 16-bit
// kOpponent offset to it to reach the opponent's record.
constexpr uint32_t kWorkRamBase = 0x83E09CC0u;
// Tables.
constexpr uint32_t kAmountRoutines = 0x83A36118u, kPairsA = 0x83A360FCu, kPairsB = 0x83A36108u;
// kThresholds has room for sixteen words before kBaseVariation starts 0x20 bytes later, which is
// why kStage must stay within 0 to 0x1E.
constexpr uint32_t kThresholds = 0x83A35E60u, kBaseVariation = 0x83A35E80u;
constexpr uint32_t kAttackerVariation = 0x83C1A038u, kTalliedVariation = 0x83A35EA0u, kKindPairs = 0x83A35DF8u;

// Player fields.
constexpr uint32_t kGate49 = 0x49, kReaction = 0x55, kSecondTally = 0x5C, kTally = 0x5E, kMark = 0x123;
constexpr uint32_t kBaseOnly = 0x166, kGate1F2 = 0x1F2, kKind = 0x1FC, kRow = 0x1FD, kOverflows = 0x256;
constexpr uint32_t kFlag2A0 = 0x2A0, kStage = 0x2B1, kFighter = 0x39D, kOpponent = 0x39E;
constexpr uint32_t kSecondTables = 0x380;  // work RAM word

constexpr uint16_t kFixedAmount = 8, kFixedSecond = 130, kFlagAmountLow = 8, kFlagAmountHigh = 12;
constexpr uint16_t kFlagSecond = 100, kOpponentStartAmount = 10, kOpponentSecond = 100;
// kStage is a byte offset into a table of words, so it moves by 2 and the mask keeps it even and
// wraps it: 0x1E + 2 = 0x20, masked to 0.
constexpr uint8_t kStageStep = 2, kStageMask = 0x1E, kKindReplaced = 11, kKindReplacement = 23;

uint8_t U8(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load8(base, object + field); }
uint16_t U16(uint8_t* base, uint32_t object, uint32_t field) { return vela::Load16(base, object + field); }
void Put8(uint8_t* base, uint32_t object, uint32_t field, uint8_t v) { vela::Store8(base, object + field, v); }
void Put16(uint8_t* base, uint32_t object, uint32_t field, uint16_t v) { vela::Store16(base, object + field, v); }
void Add16(uint8_t* base, uint32_t at, uint16_t v) { vela::Store16(base, at, uint16_t(vela::Load16(base, at) + v)); }

// One variation step: a random byte's low five bits pick the signed byte of `row` added to the amount word
// at `amount`; with `clamp` a negative amount becomes 1.
void Vary(Caller& call, uint8_t* base, uint32_t amount, uint32_t row, bool clamp, bool flags_of_sum) {
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x1F));
  arc.SetA(0, row);
  // The index is 0 to 31 and the table byte is signed, so a step can lower the amount as well as
  // raise it.
  const int8_t step = int8_t(vela::Load8(base, GA(row) + arc.DW(0)));
  arc.SetDW(0, uint16_t(int16_t(step)));
  const uint16_t before = vela::Load16(base, GA(amount));
  const uint16_t after = uint16_t(before + uint16_t(int16_t(step)));
  vela::Store16(base, GA(amount), after);
  if (flags_of_sum) {
    arcade::SetCounterFlags(arc, before, after, arcade::Size::Word, false);
  } else {
    arcade::SetResultFlags(arc, after, arcade::Size::Word);
  }
  // Only a negative sum is replaced, and zero stays zero: 3 with a step of -5 gives 0xFFFE, read
  // as -2, and 1 is stored. The flags set above still describe the sum before the clamp.
  if (clamp && int16_t(after) < 0) vela::Store16(base, GA(amount), 1);
}

// Each fighter has a row of 32 bytes, one for each value of the masked random byte; fighter 11
// starts 352 bytes into the table.
uint32_t VariationRow(uint32_t table, uint8_t fighter) { return table + uint32_t(int32_t(int8_t(fighter)) * 32); }

// The reaction code an overflow leaves.
uint8_t ReactionAfterOverflow(uint8_t code) {
  // Every code this returns maps to itself (0x18 and 0x1C are in the kept list, 0x12 falls to the
  // default), so a second overflow leaves the reaction unchanged.
  switch (code) {
    case 0x36: case 0x2A: case 0x30: case 0x46: case 0x32: return 0x18;
    case 0x4C: case 0x4E: case 0x44: case 0x3E: return 0x1C;
    case 0x3A: case 0x18: case 0x1A: case 0x1C: case 0x1E: case 0x0E: case 0x22: return code;
    default: return 0x12;
  }
}

// The overflow's marks: the count, the mark and both tally words cleared.
void MarkOverflow(uint8_t* base, uint32_t player) {
  Put8(base, player, kOverflows, uint8_t(U8(base, player, kOverflows) + 1));
  // While the mark is set, HitTally_OnHit sends further hits straight to the overflow.
  // Hit_PlayHitSound tests the same offset of its defender as kComboBreakA and zeroes the combo
  // count.
  Put8(base, player, kMark, 1);
  Put16(base, player, kTally, 0);
  Put16(base, player, kSecondTally, 0);
}

// Adds one four-byte pair chosen by kRow: the first word goes to the amount, which is still to be
// varied, the second straight to kSecondTally. Row 2 reads the words at offsets 8 and 10.
void AddPair(Caller& call, uint8_t* base, uint32_t pairs) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // Only the low byte of D0 is replaced here, so the row offset relies on bits 8 to 15 being zero
  // already. HitTally_OnHit leaves them so for a reaction code below 0x80.
  arc.SetDB(0, U8(base, player, kRow));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  arc.SetDW(1, vela::Load16(base, GA(pairs) + arc.DW(0)));
  Add16(base, GA(kAmount), arc.DW(1));
  arc.SetDW(1, vela::Load16(base, GA(pairs) + arc.DW(0) + 2));
  Add16(base, player + kSecondTally, arc.DW(1));
  call.Tail(addr::HitTally_AddAndCheck);
}

}  // namespace hit_tally_detail

// A6 is the player whose tally grows. The tests run in priority order: an existing mark, then
// kKind, then kFlag2A0, and the reaction code decides only when none of them is set.
PPC_FUNC(HitTally_OnHit) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_OnHit);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint16_t gate = d::U16(base, player, d::kGate1F2);
  arcade::SetResultFlags(arc, gate, arcade::Size::Word);
  if (gate != 0) return;
  // Both words are written before the kGate49 test, so a hit stopped there still refreshes them.
  // The amount must start at zero because the routines that follow add to it.
  vela::Store16(base, GA(d::kTallyBefore), d::U16(base, player, d::kTally));
  vela::Store16(base, GA(d::kAmount), 0);
  if (d::U8(base, player, d::kGate49) != 0) return;
  // A marked player overflows again on each hit that gets this far, with no amount added, no
  // threshold compared and no stage advance.
  if (d::U8(base, player, d::kMark) != 0) {
    call.Tail(addr::HitTally_Overflow);
  } else if (d::U8(base, player, d::kKind) != 0) {
    call.Tail(addr::HitTally_AddForKind1FC);
  } else if (d::U8(base, player, d::kFlag2A0) != 0) {
    call.Tail(addr::HitTally_AddForFlag2A0);
  } else {
    arc.SetDB(0, d::U8(base, player, d::kReaction));
    arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
    // The table holds four-byte routine addresses and is indexed by twice the code, which suits
    // even codes: 0x16 reads the entry at byte 44, the twelfth.
    call.At(vela::Load32(base, GA(d::kAmountRoutines) + uint32_t(int32_t(arc.DWs(0)) * 2)));
  }
}

PPC_FUNC(HitTally_AddFromTableA) {
  Caller call(ctx, base, addr::HitTally_AddFromTableA);
  hit_tally_detail::AddPair(call, base, hit_tally_detail::kPairsA);
}

PPC_FUNC(HitTally_AddFromTableB) {
  Caller call(ctx, base, addr::HitTally_AddFromTableB);
  hit_tally_detail::AddPair(call, base, hit_tally_detail::kPairsB);
}

PPC_FUNC(HitTally_AddFixed) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_AddFixed);
  d::Add16(base, GA(d::kAmount), d::kFixedAmount);
  d::Add16(base, Arc(base).A(6) + d::kSecondTally, d::kFixedSecond);
  call.Tail(addr::HitTally_AddAndCheck);
}

PPC_FUNC(HitTally_AddForFlag2A0) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_AddForFlag2A0);
  const uint32_t player = Arc(base).A(6);
  const uint8_t code = d::U8(base, player, d::kReaction);
  // The amount is 8 for codes 0x16 and 0x2C and 12 for the rest; kSecondTally gains 100 either
  // way.
  d::Add16(base, GA(d::kAmount), code == 0x16 || code == 0x2C ? d::kFlagAmountLow : d::kFlagAmountHigh);
  d::Add16(base, player + d::kSecondTally, d::kFlagSecond);
  call.Tail(addr::HitTally_AddAndCheck);
}

PPC_FUNC(HitTally_AddForKind1FC) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_AddForKind1FC);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetDL(0, d::U8(base, player, d::kKind));
  // Kind 11 uses pair 23 while the work RAM word is nonzero, so the pair is read at offset 92
  // instead of 44.
  if (arc.DB(0) == d::kKindReplaced && vela::Load16(base, arc.A(5) + d::kSecondTables) != 0) {
    arc.SetDW(0, d::kKindReplacement);
  }
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  const uint32_t pair = d::kKindPairs + arc.DW(0);
  arc.SetA(0, pair);
  d::Add16(base, GA(d::kAmount), vela::Load16(base, GA(pair)));
  d::Add16(base, player + d::kSecondTally, vela::Load16(base, GA(pair) + 2));
  call.Tail(addr::HitTally_AddAndCheck);
}

// Common end of the routines that add an amount: they must have put it in kAmount first, because
// it is varied here before it joins the tally.
PPC_FUNC(HitTally_AddAndCheck) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_AddAndCheck);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  call(addr::HitTally_VaryAmount);
  arc.SetDW(0, vela::Load16(base, GA(d::kAmount)));
  d::Add16(base, player + d::kTally, arc.DW(0));
  arc.SetA(0, d::kThresholds);
  arc.SetDL(0, d::U8(base, player, d::kStage));
  // The stage is used unscaled as a byte offset, so stage 6 reads the fourth threshold.
  arc.SetDW(0, vela::Load16(base, GA(d::kThresholds) + arc.DW(0)));
  const uint16_t tally = d::U16(base, player, d::kTally);
  arc.SetDW(1, tally);
  arcade::SetCompareFlags(arc, tally, arc.DW(0), arcade::Size::Word, true);
  // The comparison is unsigned, and a tally equal to the threshold already overflows.
  if (tally < arc.DW(0)) return;
  // The stage moves on before the overflow clears the tally, so the next count runs against the
  // next threshold, or the first one again after the sixteenth.
  d::Put8(base, player, d::kStage, uint8_t((d::U8(base, player, d::kStage) + d::kStageStep) & d::kStageMask));
  call.Tail(addr::HitTally_Overflow);
}

PPC_FUNC(HitTally_VaryAmount) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_VaryAmount);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // The base step does not clamp, so with kBaseOnly set a negative amount stays as it is;
  // otherwise the two fighter steps below each clamp.
  d::Vary(call, base, d::kAmount, d::kBaseVariation, false, true);
  const uint8_t base_only = d::U8(base, player, d::kBaseOnly);
  arcade::SetResultFlags(arc, base_only, arcade::Size::Byte);
  if (base_only != 0) return;
  const uint32_t opponent = vela::Load32(base, GA(d::kWorkRamBase)) + d::U16(base, player, d::kOpponent);
  // The opponent's fighter picks the row in the attacker table and the player's own fighter the
  // row in the tallied table. Each step draws a new random byte, so their order affects the
  // result.
  d::Vary(call, base, d::kAmount, d::VariationRow(d::kAttackerVariation, d::U8(base, opponent, d::kFighter)), true, true);
  d::Vary(call, base, d::kAmount, d::VariationRow(d::kTalliedVariation, d::U8(base, player, d::kFighter)), true, true);
}

// Varies kOpponentAmount with A6 as the attacker and A3 as the tallied player. Unlike
// HitTally_VaryAmount it clamps from the first step and ignores kBaseOnly.
PPC_FUNC(HitTally_VaryOpponentAmount) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::HitTally_VaryOpponentAmount);
  Arc arc(base);
  d::Vary(call, base, d::kOpponentAmount, d::kBaseVariation, true, false);
  d::Vary(call, base, d::kOpponentAmount, d::VariationRow(d::kAttackerVariation, d::U8(base, arc.A(6), d::kFighter)),
          true, true);
  d::Vary(call, base, d::kOpponentAmount, d::VariationRow(d::kTalliedVariation, d::U8(base, arc.A(3), d::kFighter)),
          true, true);
}

// Reached both from a full tally and from a hit on a marked player. The stage is left alone here
// because HitTally_AddAndCheck has already advanced it where needed.
PPC_FUNC(HitTally_Overflow) {
  namespace d = hit_tally_detail;
  const uint32_t player = Arc(base).A(6);
  d::MarkOverflow(base, player);
  d::Put8(base, player, d::kReaction, d::ReactionAfterOverflow(d::U8(base, player, d::kReaction)));
}

PPC_FUNC(Opponent_TallyHit) {
  namespace d = hit_tally_detail;
  Caller call(ctx, base, addr::Opponent_TallyHit);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), victim = arc.A(3);
  // A victim already marked skips the tally and goes straight to another overflow, which raises
  // the count and clears both tallies again.
  if (d::U8(base, victim, d::kMark) == 0) {
    vela::Store16(base, GA(d::kOpponentAmount), d::kOpponentStartAmount);
    d::Add16(base, victim + d::kSecondTally, d::kOpponentSecond);
    call(addr::HitTally_VaryOpponentAmount);
    d::Add16(base, victim + d::kTally, vela::Load16(base, GA(d::kOpponentAmount)));
    // The threshold comes from the attacker's stage, and that stage is the one advanced, whereas
    // HitTally_AddAndCheck uses the stage of the tallied player.
    const uint16_t threshold = vela::Load16(base, GA(d::kThresholds) + d::U8(base, attacker, d::kStage));
    if (d::U16(base, victim, d::kTally) < threshold) return;
    d::Put8(base, attacker, d::kStage, uint8_t((d::U8(base, attacker, d::kStage) + d::kStageStep) & d::kStageMask));
  }
  // Only the marks are set, so the victim's reaction code stays as it was, unlike in
  // HitTally_Overflow.
  d::MarkOverflow(base, victim);
}

}  // namespace guest
