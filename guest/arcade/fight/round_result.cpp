// The round result and the match end: the time-over decision, side 1's round win, the winner kept for the
// displays and its win text; after each round the round limit test, the result bytes handed to the next
// screen, and the arcade progress of a won match with its per-fighter flags.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/fight/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace round_result_detail {

using namespace arcade::fight;
using arcade::Size;

inline constexpr uint8_t kNoWinner = 0xFF, kStandingDraw = 1;
inline constexpr uint32_t kWinTextKeys = 0x83A2D5D8u;
inline constexpr uint32_t kExtraFighterWinText = 0x82006524u;
inline constexpr uint32_t kWinTextShown = 0x83E384CCu;
inline constexpr uint16_t kRoundEndCommand = 0xDA;
inline constexpr uint32_t kHandedWinnerSideLong = 0x83C133F4u;
inline constexpr uint16_t kResultsScreenPhase = 8;
inline constexpr uint16_t kProgressMask = 0x0F;
inline constexpr uint8_t kFlagTableRule = 3, kOnceOnlyFighter = 8;

// One more counted win of the arcade progress.
inline void CountWin(const Ram& ram) {
  // Progress wraps within 0 to 15, so the win after 15 brings it back to 0, while kWonMatches is a
  // full byte.
  ram.Set16(ram::kProgress, uint16_t((ram.U16(ram::kProgress) + 1) & kProgressMask));
  ram.Set8(ram::kWonMatches, uint8_t(ram.U8(ram::kWonMatches) + 1));
}

}  // namespace round_result_detail

// Settles the round on the vitality left. Side 1 ahead, say 0x50 against 0x30, goes to
// Round_RecordSide1Win; side 1 behind goes to Round_RecordWinSide1, which Fight_RoundStep also
// calls when side 1 alone is out. The two names are easily swapped.
PPC_FUNC(Round_DecideTimeOver) {
  using namespace round_result_detail;
  Caller call(ctx, base, addr::Round_DecideTimeOver);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  for (int side : {0, 1}) {
    const uint32_t p = ram.Player(side);
    vela::Store16(base, p + player::kTimeOverVitality, vela::Load16(base, p + player::kVitality));
  }
  const uint16_t vitality1 = vela::Load16(base, ram.Player(0) + player::kVitality);
  const uint16_t vitality2 = vela::Load16(base, ram.Player(1) + player::kVitality);
  arc.SetDW(0, vitality1);
  arcade::SetCompareFlags(arc, vitality1, vitality2, Size::Word, false);
  if (arcade::Minus(arc)) {
    call(addr::Round_RecordWinSide1);
  } else if (arcade::Greater(arc)) {
    call(addr::Round_RecordSide1Win);
  } else {
    ram.Set8(ram::kRoundResult, kNoWinner);
    // Equal vitality gives one of two draws: 1 when both are at 0 or above, 0xFF when both are at
    // the same negative value, as for a double knock-out. The second can reach here because
    // Fight_RoundStep tests time-over before knock-outs.
    ram.Set8(ram::kDrawKind, int16_t(vitality1) < 0 ? kNoWinner : kStandingDraw);
  }
}

PPC_FUNC(Round_RecordSide1Win) {
  using namespace round_result_detail;
  Caller call(ctx, base, addr::Round_RecordSide1Win);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::Arcade_NoOp);
  ram.Set8(ram::kRoundResult, 1);
  ram.SetPlayer8(0, player::kRoundsWon, uint8_t(ram.Player8(0, player::kRoundsWon) + 1));
  // The demo keeps the round result and the raised win count but stops here, so the result bytes
  // and kRoundOver stay as they were.
  if (ram.U8(ram::kDemo) != 0) return;
  ram.Set8(ram::kResultWinner, ram.Player8(0, player::kFighter));
  ram.Set8(ram::kResultWinnerExtra, ram.Player8(0, player::kExtraFighter));
  ram.Set8(ram::kResultLoser, ram.Player8(1, player::kFighter));
  ram.Set8(ram::kResultLoserExtra, ram.Player8(1, player::kExtraFighter));
  arc.SetDB(0, ram.TakesPart(0));
  ram.Set8(ram::kResultWinnerActive, arc.DB(0));
  if (arc.DB(0) == 0) ram.Set8(ram::kInactiveWinner, 1);
  ram.Set8(ram::kResultLoserActive, ram.TakesPart(1));
  ram.Set8(ram::kResultWinnerSide, ram.Player8(0, player::kSideIndex));
  ram.Set8(ram::kResultLoserSide, ram.Player8(1, player::kSideIndex));
  ram.Set8(ram::kRoundOver, 1);
  // The win count was already raised above, and the test is strict: with kRoundWinsBeforeLast at
  // 1, going from 0 to 1 wins does nothing, while going from 1 to 2 sets the guard, provided side
  // 2 takes no part.
  if (ram.U8(ram::kExtraWinTest) != 0 && ram.TakesPart(1) == 0) {
    arcade::SetCompareFlags(arc, ram.Player8(0, player::kRoundsWon), ram.U8(ram::kRoundWinsBeforeLast), Size::Byte,
                            false);
    if (arcade::Greater(arc)) ram.Set8(ram::kLatchGuard494, 1);
  }
}

// The result is read as a signed byte, so 0 (undecided) and 0xFF (draw) both store no winner.
// Otherwise bit 0 picks the player: 1 is side 1, 2 is side 2. Just the fighter and extra-fighter
// bytes are written; the loser and side bytes keep their values.
PPC_FUNC(Round_StoreWinner) {
  using namespace round_result_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  const int8_t result = int8_t(ram.U8(ram::kRoundResult));
  if (result <= 0) {
    ram.Set8(ram::kResultWinner, kNoWinner);
    ram.Set8(ram::kResultWinnerExtra, 0);
    return;
  }
  const int winner = (result & 1) ? 0 : 1;
  ram.Set8(ram::kResultWinner, ram.Player8(winner, player::kFighter));
  ram.Set8(ram::kResultWinnerExtra, ram.Player8(winner, player::kExtraFighter));
}

// A draw has bit 7 set and shows no text, yet still sets kWinTextShown and may send the sound
// command.
PPC_FUNC(Round_ShowWinText) {
  using namespace round_result_detail;
  Caller call(ctx, base, addr::Round_ShowWinText);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if ((ram.U8(ram::kRoundResult) & 0x80) == 0) {
    // An extra fighter has one fixed key; the others index a table of 4-byte keys, so fighter 5
    // reads the entry 20 bytes in. kResultWinner must be filled by now.
    const uint32_t key = ram.U8(ram::kResultWinnerExtra) != 0
                             ? GA(kExtraFighterWinText)
                             : vela::Load32(base, GA(kWinTextKeys) + uint32_t(4 * int32_t(int8_t(ram.U8(ram::kResultWinner)))));
    call(addr::Text_ShowKey, {key, 1});
  }
  vela::Store8(base, GA(kWinTextShown), 1);
  if (ram.U8(ram::kWinTextCommand) != 0) {
    arc.SetDW(0, kRoundEndCommand);
    call(addr::SoundCmd_SendFF06);
  }
}

// Compares the rounds played, which Fight_RunRoundFrame raises when a round ends, with the limit.
// For a limit of 3, one or two rounds just continue, three level the win counts for one more
// round, and four end the match with no winner.
PPC_FUNC(Match_CheckSeriesEnd) {
  using namespace round_result_detail;
  Caller call(ctx, base, addr::Match_CheckSeriesEnd);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arcade::SetCompareFlags(arc, ram.U16(ram::kRoundsPlayed), ram.U16(ram::kRoundLimit), Size::Word, false);
  if (!arcade::Greater(arc)) {
    if (arcade::Equal(arc)) {  // the last round is next
      // Both sides get the same count, whatever they had, so the next round won puts one side
      // ahead.
      for (int side : {0, 1}) ram.SetPlayer8(side, player::kRoundsWon, ram.U8(ram::kRoundWinsBeforeLast));
    }
    call(addr::Match_OutcomeNone);
    return;
  }
  call(addr::MatchStats_RecordResult, {S(-1)});
  call(addr::NetMatch_SetLatch);
  // Must be set before Match_CopyResults, which reads it to hand on -1 in place of the winner
  // side. The side bytes 1 and 0 written below are fixed values, not a decision.
  ram.Set8(ram::kLimitEnded, 1);
  const bool side1_out = ram.TakesPart(0) == 0;
  const int kept = side1_out ? 1 : 0;
  ram.Set8(ram::kLimitSide1Inactive, side1_out ? 1 : 0);
  ram.Set8(ram::kResultWinnerSide, 1);
  ram.Set8(ram::kResultLoserSide, 0);
  ram.Set8(ram::kKeptFighter, ram.Player8(kept, player::kFighter));
  ram.Set8(ram::kKeptPalette, ram.Player8(kept, player::kPalette));
  if (GameMode(base) != 0) vela::Store32(base, ram.Player(0) + player::kMatchCounter, 0);
  call(addr::Match_ReleaseSide0);
  call(addr::Match_ReleaseSide1);
  call(addr::Match_CopyResults);
}

PPC_FUNC(Match_CopyResults) {
  using namespace round_result_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  ram.Set8(ram::kWinnerFighter, ram.U8(ram::kResultWinner));
  ram.Set8(ram::kHandedWinnerExtra, ram.U8(ram::kResultWinnerExtra));
  ram.Set8(ram::kHandedWinnerActive, ram.U8(ram::kResultWinnerActive));
  ram.Set8(ram::kHandedLoserActive, ram.U8(ram::kResultLoserActive));
  ram.Set8(ram::kHandedWinnerSide, ram.U8(ram::kResultWinnerSide));
  // Sign-extended to a long: a side byte of 1 becomes 0x00000001, and a match ended by the round
  // limit becomes 0xFFFFFFFF whatever the byte holds.
  const int32_t side = ram.U8(ram::kLimitEnded) != 0 ? -1 : int32_t(int8_t(ram.U8(ram::kHandedWinnerSide)));
  vela::Store32(base, GA(kHandedWinnerSideLong), uint32_t(side));
  ram.Set8(ram::kHandedLoserSide, ram.U8(ram::kResultLoserSide));
  ram.Set16(ram::kPhase, kResultsScreenPhase);
  ram.Set16(ram::kSubState, 0);
}

// Only the single-player modes keep arcade progress; D0.b is the winning side.
PPC_FUNC(Arcade_RecordWin) {
  using namespace round_result_detail;
  Caller call(ctx, base, addr::Arcade_RecordWin);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const uint8_t mode = GameMode(base);
  if (mode == kModeOneBoth || mode == kModeOnline) return;
  // Any non-zero D0.b means side 2, so a caller must load the byte first, as Match_RecordSide1Win
  // does with 0.
  const int winner = arc.DB(0) == 0 ? 0 : 1;
  // Arcade_MarkFighterFlag takes the winner's record from A1, so this has to come before that
  // call.
  arc.SetA(1, ram.Player(winner));
  arc.SetA(2, ram.Player(1 - winner));
  const uint8_t fighter = ram.Player8(winner, player::kFighter);
  if (ram.U8(ram::kControlMode) == kFlagTableRule) {
    // Under rule 3 a fighter whose flag is already set adds nothing, so repeat wins with it do not
    // advance the progress.
    if (ram.U8(uint32_t(int32_t(ram::kFighterFlags) + int8_t(fighter))) != 0) return;
    if (fighter == kOnceOnlyFighter) {
      if (ram.U8(ram::kFighter8Counted) != 0) return;
      ram.Set8(ram::kFighter8Counted, 1);
    }
    CountWin(ram);
    if (fighter != kOnceOnlyFighter) {
      call(addr::Arcade_MarkFighterFlag);
      call(addr::Match_RemoveFromLadder);
    }
    return;
  }
  if (ram.TakesPart(1 - winner) == 0) return;
  CountWin(ram);
  call(addr::Match_RemoveFromLadder);
  call(addr::Arcade_MarkFighterFlag);
}

// The flag of A1's fighter. The table has an entry for fighter ids 0 to 15 only: another id (the byte after
// the table is a handed-on result byte) sets nothing.
PPC_FUNC(Arcade_MarkFighterFlag) {
  using namespace round_result_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  const uint32_t player = arc.A(1);
  // An extra fighter's win has been counted by the caller but leaves the flag untouched.
  if (vela::Load8(base, player + player::kExtraFighter) != 0) return;
  arc.SetA(4, ram.at() + ram::kFighterFlags);
  const int8_t fighter = int8_t(vela::Load8(base, player + player::kFighter));
  // An id past the sixteen flags (or negative) marks the byte its index names, as the game does.
  ram.Set8(ram::kFighterFlags + uint32_t(int32_t(fighter)), 1);
}

}  // namespace guest

namespace guest {

namespace side1_win_detail {

using namespace arcade::fight;

inline constexpr uint32_t kSide1WinCounter = 0x4CF;
inline constexpr uint32_t kWinnerPalette = 0x4DA;
inline constexpr uint32_t kPlayerByte380 = 0x380, kOpponentExtra = 0x3C6, kCounterReached = 0x3C4;
inline constexpr uint64_t kRuleNoCap = 31;
inline constexpr int8_t kCap = 99;
inline constexpr int32_t kCounterCap = 99;
inline constexpr uint32_t kCounterMark = 11;
inline constexpr uint8_t kModeKeepsCounter = 1, kModeCountsSide2 = 3, kModeBit1 = 2;

}  // namespace side1_win_detail

// Side 1 has won the match: the statistics, side 1's win count, the counters the players carry from match
// to match by the mode byte, and the next step of the match flow.
PPC_FUNC(Match_RecordSide1Win) {
  using namespace side1_win_detail;
  Caller call(ctx, base, addr::Match_RecordSide1Win);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  call(addr::MatchStats_RecordResult, {1});
  const uint8_t wins = uint8_t(ram.U8(kSide1WinCounter) + 1);
  ram.Set8(kSide1WinCounter, wins);
  // The raised count is stored first and pulled back if needed: 99 becomes 100, then 99 again.
  // With rule 31 set it runs on and wraps after 255.
  if (call(addr::RuleFlags_TestBit, {kRuleNoCap}) == 0 && int8_t(wins) > kCap) ram.Set8(kSide1WinCounter, uint8_t(kCap));
  ram.Set8(kWinnerPalette, ram.Player8(0, player::kPalette));
  arc.SetDL(0, 0);
  call(addr::Arcade_RecordWin);
  call(addr::Match_ReleaseSide0);
  const uint8_t mode = ram.U8(ram::kControlMode);
  const uint32_t side1 = ram.Player(0), side2 = ram.Player(1);
  if (mode == kModeKeepsCounter) {
    vela::Store8(base, side1 + kOpponentExtra, 0);
    if (vela::Load8(base, side2 + player::kExtraFighter) == 0) {
      vela::Store32(base, side1 + player::kMatchCounter, 0);
      // This 32-bit store covers 0x3C4 to 0x3C7, so it takes in kOpponentExtra at 0x3C6 as well.
      vela::Store32(base, side1 + kCounterReached, 0);
    }
    call(addr::Match_CommitResultAndLeave);
    return;
  }
  if (mode == kModeCountsSide2) {
    int32_t counter = int32_t(vela::Load32(base, side2 + player::kMatchCounter)) + 1;
    // Side 2's counter stops at 99. Going from 10 to 11 sets the mark, and each later count sets
    // it again.
    if (counter >= kCounterCap + 1) counter = kCounterCap;
    vela::Store32(base, side2 + player::kMatchCounter, uint32_t(counter));
    if (uint32_t(counter) >= kCounterMark) vela::Store8(base, side2 + kCounterReached, 1);
  }
  vela::Store8(base, side1 + kPlayerByte380, 0);
  // Side 1's counter survives only when bit 1 of the mode is clear and side 1 has an extra
  // fighter; modes 2 and 3 always reset it.
  if (!((mode & kModeBit1) == 0 && vela::Load8(base, side1 + player::kExtraFighter) != 0)) {
    vela::Store32(base, side1 + player::kMatchCounter, 0);
    vela::Store8(base, side1 + kCounterReached, 0);
  }
  call(addr::Match_CommitResult);
}

}  // namespace guest
