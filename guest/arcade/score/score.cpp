// The match's score word and its level value: the recomputation through the bounds and level tables, the
// routines that raise and lower the score, and the flag tests that choose the default bounds.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/arcade/core/machine.h"
#include "guest/arcade/flow/state.h"
#include "guest/arcade/score/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace match_score_detail {

// Work RAM.
constexpr uint32_t kBoundsRow = 0x384, kVersionCode = 0x397, kDemoPlay = 0x398, kNoLevelUpdate = 0x3C9;
constexpr uint32_t kLevelValue = 0x484, kForcedEntry = 0x496, kCountedSide = 0x4B1;
constexpr uint32_t kScore = 0x4BE, kLowerBound = 0x4C0, kUpperBound = 0x4C2;
constexpr uint32_t kLowerCount = 0x4C6, kEveryOtherCount = 0x4C8, kBoundsColumn = 0x4D0, kDefaultBounds = 0x4D2;
constexpr uint32_t kEntryTableChoice = 0x549, kBonusCount = 0x54D, kEntry = 0x580, kVitalityChoice = 0x584;
constexpr uint32_t kRaiseCount = 0x58A, kResetTicks = 0x3CA;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kVitality = 0x2C, kSide = 0x381, kVersion = 0x382, kExtraFighter = 0x3C1;

// Guest data.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du;
// Each long holds the address of a bounds table rather than the table itself, so it is loaded
// first and the row and column offset is added to the result.
constexpr uint32_t kBoundsNeoform = 0x83B57E78u, kBoundsClassic = 0x83B57E7Cu;  // longs
constexpr uint32_t kLevelByScore = 0x83A35948u;
constexpr uint32_t kLowerAmounts = 0x83A357A0u, kBonusAmounts = 0x83A357B0u, kRaiseAmounts = 0x83A357BCu;
constexpr uint32_t kEntryRaises = 0x83A35808u, kEntryLowers = 0x83A358A8u;

constexpr uint8_t kBothVersions = 3;
constexpr uint16_t kDefaultLower = 105, kDefaultUpper = 255, kDefaultLevel = 31, kScoreTop = 0xFF;
constexpr uint16_t kLowerAmountsCount = 16, kLowerPastTable = 84;
constexpr uint16_t kBonusCountLimit = 9, kBonusPastTable = 48;
constexpr uint16_t kRaiseCountLimit = 9, kRaisePastTable = 32;
// Used as a mask, so it has to stay one less than a power of two: 15 makes the tick run 0 to 15
// and then return to 0.
constexpr uint8_t kTicksPerReset = 0x0F;
constexpr uint32_t kScoreKept = 0x00802000u;  // the random numbers (13 and 23) that keep the score

using Ram = arcade::flow::WorkRam;

Ram WorkRam(uint8_t* base) { return Ram(base); }

// The sum is kept to 16 bits and no bound is applied here. A result above 255 stays in the score
// word until Match_UpdateLevelFromScore cuts it, which is why the callers go on to that routine.
void AddScore(const Ram& ram, int32_t amount) { ram.Set16(kScore, uint16_t(ram.U16(kScore) + uint32_t(amount))); }

// The three routines that the fight control runs act only for a forced entry without both version flags.
bool ScoreGateOpen(const Ram& ram) { return ram.U8(kVersionCode) != kBothVersions && ram.U8(kForcedEntry) != 0; }

// Player 1 without the version flag as the extra fighter gives 0; then player 2 decides the same way.
bool FlagsAllowLevels(uint8_t* base) {
  const Ram ram = WorkRam(base);
  if (ram.U8(kPlayer1 + kVersion) == 0 && ram.U8(kPlayer1 + kExtraFighter) != 0) return false;
  if (ram.U8(kPlayer2 + kVersion) != 0) return true;
  return ram.U8(kPlayer2 + kExtraFighter) == 0;
}

// The raise and lower amounts by the counted player's vitality, read unsigned.
struct VitalityStep {
  // `from` is the lowest vitality that the row covers.
  uint16_t from, raise, lower;
};
// The rows must stay in descending order of `from`, because the search stops at the first one that
// fits. The closing 0 fits every unsigned vitality. A vitality of 90 fails 113 and takes the 81
// row: raise 3, lower 9.
constexpr VitalityStep kVitalitySteps[] = {{113, 4, 12}, {81, 3, 9}, {17, 1, 3}, {0, 3, 6}};

}  // namespace match_score_detail

PPC_FUNC(Match_IsModeFlagA82) {
  namespace d = match_score_detail;
  Arc arc(base);
  arcade::ReturnCondition(arc, 0, vela::Load8(base, GA(d::kGameMode)) != 0 || d::FlagsAllowLevels(base));
}

PPC_FUNC(Match_TestFlags382And3C1) {
  namespace d = match_score_detail;
  Arc arc(base);
  arcade::ReturnCondition(arc, 0, d::FlagsAllowLevels(base));
}

// The score word is left alone, so it can lie outside 105 to 255 after this.
PPC_FUNC(Match_SetDefaultLevelBounds) {
  namespace d = match_score_detail;
  const d::Ram ram = d::WorkRam(base);
  ram.Set16(d::kLowerBound, d::kDefaultLower);
  ram.Set16(d::kUpperBound, d::kDefaultUpper);
  ram.Set16(d::kLevelValue, d::kDefaultLevel);
}

// Turns the score into a level, with three outcomes: demo play or the no-update flag leaves
// everything as it is, the default flag or failed flag tests give the default bounds and level,
// and otherwise the table bounds limit the score, which then indexes the level table.
PPC_FUNC(Match_UpdateLevelFromScore) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_UpdateLevelFromScore);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  if (ram.U8(d::kDemoPlay) != 0 || ram.U8(d::kNoLevelUpdate) != 0) return;
  if (ram.U8(d::kDefaultBounds) != 0) {
    call.Tail(addr::Match_SetDefaultLevelBounds);
    return;
  }
  call(addr::Match_TestFlags382And3C1);
  // The test hands its answer back in D0, so it must be read before D0 is reused for the table
  // offset below.
  if (arc.DL(0) == 0) {
    call.Tail(addr::Match_SetDefaultLevelBounds);
    return;
  }
  // A row takes 64 bytes, which is 16 columns of 4 bytes. Row 2, column 3 gives 128 + 12 = 140.
  const uint16_t offset = uint16_t(ram.U16(d::kBoundsRow) * 64u + ram.U16(d::kBoundsColumn) * 4u);
  arc.SetDW(0, offset);
  const uint32_t bounds =
      vela::Load32(base, GA(vela::Load8(base, GA(d::kRuleSet)) != 0 ? d::kBoundsNeoform : d::kBoundsClassic));
  arc.SetA(0, bounds);
  // One long fills both bounds: its high word lands in the lower bound and its low word in the
  // upper bound. This depends on the two words being adjacent in work RAM.
  vela::Store32(base, ram.at(d::kLowerBound), vela::Load32(base, bounds + offset));
  uint16_t score = ram.U16(d::kScore);
  if (score >= 0x100) {
    score = d::kScoreTop;
    ram.Set16(d::kScore, score);
  }
  const uint16_t lower = ram.U16(d::kLowerBound), upper = ram.U16(d::kUpperBound);
  // The upper bound is applied last, so it wins if the two ever cross. With bounds 40 and 200, a
  // score of 300 is first cut to 255 and then to 200.
  if (score < lower) score = lower;
  if (score >= upper) score = upper;
  ram.Set16(d::kScore, score);
  arc.SetDW(0, score);
  // The table byte is signed and widened to a word, so 0xFE becomes 0xFFFE.
  const uint16_t level = uint16_t(int16_t(int8_t(vela::Load8(base, GA(d::kLevelByScore) + score))));
  ram.Set16(d::kLevelValue, level);
  arcade::SetResultFlags(arc, level, arcade::Size::Word);
}

PPC_FUNC(Match_LowerScoreByCount) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_LowerScoreByCount);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  const uint16_t count = ram.U16(d::kLowerCount);
  // Counts 0 to 15 read their amount from the table; from 16 on the amount is fixed at 84.
  const uint16_t amount = count < d::kLowerAmountsCount ? vela::Load8(base, GA(d::kLowerAmounts) + count)
                                                        : d::kLowerPastTable;
  arc.SetDW(1, amount);
  const uint16_t score = uint16_t(ram.U16(d::kScore) - amount);
  // A negative result has to become 0 here, since the level update would take the wrapped word for
  // a score above 255. For example, 50 - 84 is 0xFFDE, so 0 is stored.
  ram.Set16(d::kScore, int16_t(score) < 0 ? 0 : score);
  call(addr::Match_UpdateLevelFromScore);
  // The count goes up after the amount was chosen, and also when the level update returned early.
  ram.Set16(d::kLowerCount, uint16_t(ram.U16(d::kLowerCount) + 1));
}

PPC_FUNC(Match_RaiseScoreEveryOther) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_RaiseScoreEveryOther);
  const d::Ram ram = d::WorkRam(base);
  const uint8_t count = uint8_t(ram.U8(d::kEveryOtherCount) + 1);
  ram.Set8(d::kEveryOtherCount, count);
  // Only an even new count adds to the score: going from 0 to 1 does nothing, from 1 to 2 adds 8.
  // The byte's wrap from 255 to 0 keeps the alternation.
  if (count & 1u) return;
  d::AddScore(ram, 8);
  call.Tail(addr::Match_UpdateLevelFromScore);
}

PPC_FUNC(Match_AdjustScoreByEntry) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_AdjustScoreByEntry);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  if (!d::ScoreGateOpen(ram)) return;
  const bool raises = ram.U8(d::kEntryTableChoice) == 0;
  const uint32_t table = raises ? d::kEntryRaises : d::kEntryLowers;
  arc.SetA(0, table);
  const uint8_t change = vela::Load8(base, GA(table) + ram.U8(d::kEntry));
  arc.SetDB(1, change);
  // Bit 7 marks the error entries, which leaves 0 to 127 as usable amounts. This exit also skips
  // the level update.
  if (int8_t(change) < 0) {
    // An error entry: the arcade code divides by zero here, which the console reports as a trap and
    // passes over; the score stays as it is.
    arc.SetDL(0, 0);
    arc.SetDL(1, 0);
    ppc_trap(ctx, base, 0);
    return;
  }
  arc.SetDW(1, change);
  d::AddScore(ram, raises ? int32_t(change) : -int32_t(change));
  call.Tail(addr::Match_UpdateLevelFromScore);
}

PPC_FUNC(Match_AdjustScoreByVitality) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_AdjustScoreByVitality);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  if (!d::ScoreGateOpen(ram)) return;
  const uint8_t choice = ram.U8(d::kVitalityChoice);
  // Bit 7 of the choice selects the counted bonus. Otherwise bit 0 names the player whose vitality
  // decides: 1 for player 1, 0 for player 2.
  if (int8_t(choice) < 0) {
    uint16_t amount = d::kBonusPastTable;
    const uint8_t count = ram.U8(d::kBonusCount);
    // The count rises only while it is below 9, so it stops there and cannot wrap; each later call
    // adds 48.
    if (count < d::kBonusCountLimit) {
      amount = vela::Load8(base, GA(d::kBonusAmounts) + count);
      ram.Set8(d::kBonusCount, uint8_t(count + 1));
    }
    arc.SetDW(1, amount);
    d::AddScore(ram, amount);
  } else {
    const uint32_t player = (choice & 1u) ? d::kPlayer1 : d::kPlayer2;
    const uint16_t vitality = ram.U16(player + d::kVitality);
    const uint8_t side = ram.U8(player + d::kSide);
    arc.SetDW(6, vitality);
    arc.SetDB(2, side);
    const d::VitalityStep* step = &d::kVitalitySteps[0];
    for (const auto& s : d::kVitalitySteps) {
      step = &s;
      if (vitality >= s.from) break;
    }
    arc.SetDW(3, step->raise);
    arc.SetDW(1, step->lower);
    // The score rises when the chosen player's side is the counted one and falls otherwise, by
    // different amounts from the same row.
    d::AddScore(ram, side == ram.U8(d::kCountedSide) ? int32_t(step->raise) : -int32_t(step->lower));
  }
  call.Tail(addr::Match_UpdateLevelFromScore);
}

PPC_FUNC(Match_RaiseScoreBy2) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_RaiseScoreBy2);
  d::AddScore(d::WorkRam(base), 2);
  call.Tail(addr::Match_UpdateLevelFromScore);
}

PPC_FUNC(Match_RaiseScoreByCount58A) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_RaiseScoreByCount58A);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  if (!d::ScoreGateOpen(ram)) return;
  // The count is only read here; unlike the bonus count, this routine does not advance it.
  const uint16_t count = ram.U16(d::kRaiseCount);
  const uint16_t amount = count < d::kRaiseCountLimit ? vela::Load8(base, GA(d::kRaiseAmounts) + count)
                                                      : d::kRaisePastTable;
  arc.SetDW(1, amount);
  d::AddScore(ram, amount);
  call.Tail(addr::Match_UpdateLevelFromScore);
}

// Every sixteenth call draws a random number that may clear the score; the level update follows on
// each call, whether or not a draw took place.
PPC_FUNC(Match_ScoreResetTick) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_ScoreResetTick);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  const uint8_t tick = uint8_t((ram.U8(d::kResetTicks) + 1) & d::kTicksPerReset);
  ram.Set8(d::kResetTicks, tick);
  if (tick == 0) {
    call(addr::Arcade_RandomByte);
    // Five bits give 0 to 31, which keeps the shift below within the 32-bit mask. 30 of the 32
    // values clear the score.
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x001F));
    if ((d::kScoreKept & (1u << arc.DW(0))) == 0) {
      ram.Set16(d::kLowerBound, 0);
      // The zero need not last: when the level update reaches the table bounds, it reloads them
      // and lifts the score to the lower one.
      ram.Set16(d::kScore, 0);
      ram.Set16(d::kLevelValue, 0);
    }
  }
  call.Tail(addr::Match_UpdateLevelFromScore);
}

PPC_FUNC(Match_RefreshLevelBounds) {
  namespace d = match_score_detail;
  Caller call(ctx, base, addr::Match_RefreshLevelBounds);
  Arc arc(base);
  const d::Ram ram = d::WorkRam(base);
  // The level update writes nothing while either flag is set, so the defaults are set directly
  // here.
  for (const uint32_t flag : {d::kNoLevelUpdate, d::kDemoPlay}) {
    arcade::SetResultFlags(arc, ram.U8(flag), arcade::Size::Byte);
    if (ram.U8(flag) != 0) {
      call.Tail(addr::Match_SetDefaultLevelBounds);
      return;
    }
  }
  call.Tail(addr::Match_ScoreResetTick);
}

}  // namespace guest
