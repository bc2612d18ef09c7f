// The end of a round and of a match: the on-screen countdown, the decision by vitality, the round won by
// player 2, the outcome routines with the result bytes the following screens read, the release of a side
// from the selection and the single-player ladder.
#include "guest/arcade/flow/objects.h"
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace round_end_detail {

using namespace arcade::flow;

// Both sides are offsets from A5. The records lie 0x400 apart, so every player field offset has to
// stay below 0x400.
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
// Player fields.
constexpr uint32_t kWord2C = 0x2C, kVitality = 0x154, kSettled = 0x1A0, kWaiting = 0x380, kSideIndex = 0x381;
constexpr uint32_t kPadControlled = 0x382, kLocked = 0x383, kRoundsWon = 0x39C, kFighter = 0x39D;
constexpr uint32_t kCursorFighter = 0x3A3, kTakesPart = 0x3AE, kByte3AF = 0x3AF, kColour = 0x3B1;
constexpr uint32_t kCursorColour = 0x3B2, kVersion = 0x3B6, kStreak = 0x3BC, kExtraFighter = 0x3C1;
constexpr uint32_t kStreakMark = 0x3C4, kByte3C6 = 0x3C6;
// Work RAM fields.
constexpr uint32_t kGameType = 0x397, kDemoPlay = 0x398, kRoundEnded = 0x3A3, kWinnerMarkOn = 0x3AB;
constexpr uint32_t kMatchesFinished = 0x4CF, kCpuWinner = 0x4D3, kWinnerMark = 0x494;
constexpr uint32_t kLoserColour = 0x4DA, kMatchCounter = 0x508, kRoundsPlayed = 0x542, kLastRound = 0x6DC;
constexpr uint32_t kWinThreshold = 0x6DB, kRoundCounterAdd = 0x5A2;
constexpr uint32_t kBothSettled = 0x583, kRoundResult = 0x584, kTimeOver = 0x587, kSecondEnd = 0x553;
constexpr uint32_t kJudgedBySecondEnd = 0x598, kLadder = 0x5C20, kLadderEntries = 16;
constexpr uint16_t kLadderEnd = 0x0020, kLadderBeaten = 0xFFFF;
// The winner record and the result bytes it is copied to.
constexpr uint32_t kWinnerSide = 0x54A, kLoserSide = 0x54B, kNoWinnerSide = 0x546;
// Each pair copies one byte of the record made when a round is won to the place where later
// screens read it.
struct ResultCopy {
  uint32_t from, to;
};
constexpr ResultCopy kWinnerResults[] = {{0x544, 0x49C}, {0x55F, 0x4FD}};
constexpr ResultCopy kLoserResults[] = {{0x545, 0x49D}, {0x55E, 0x4FE}};
// The last pair fills kResultSide, which CommitWinner reads back right after the copies.
constexpr ResultCopy kTakingPart[] = {{0x548, 0x4AF}, {0x549, 0x4B0}, {kWinnerSide, 0x4B1}};
constexpr uint32_t kResultSide = 0x4B1, kResultOtherSide = 0x4B2;

constexpr uint32_t kCountdown = 0x83C19EFEu, kWinnerSideLong = 0x83C133F4u;
constexpr uint8_t kDraw = 0xFF;
constexpr uint32_t kFinishedUncapped = 31;

// Gives the bitwise OR of the two bytes, so any non-zero value means yes; callers must not compare
// it with 1.
uint8_t TakesPart(const WorkRam& ram, uint32_t player) {
  return uint8_t(ram.U8(player + kTakesPart) | ram.U8(player + kPadControlled));
}

void Copy(const WorkRam& ram, const ResultCopy& c) { ram.Set8(c.to, ram.U8(c.from)); }

// The AND is bitwise, so both settled bytes need a bit in common: 1 and 1 count, 1 and 2 would
// not. The mark is only set here, never cleared.
void MarkBothSettled(uint8_t* base) {
  const WorkRam ram(base);
  if ((ram.U8(kSide1 + kSettled) & ram.U8(kSide2 + kSettled)) != 0) ram.Set8(kBothSettled, 1);
}

// The release of a side from the selection: its next cursor starts on its last fighter and colour.
void ReleaseSide(uint8_t* base, uint32_t player) {
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDB(0, TakesPart(ram, player));
  // The cursor must be saved before the loop below, which clears the fighter, the colour and the
  // two bytes TakesPart reads. A side that takes no part keeps its earlier cursor.
  if (arc.DB(0) != 0) {
    ram.Set8(player + kCursorFighter, ram.U8(player + kFighter));
    ram.Set8(player + kCursorColour, ram.U8(player + kColour));
  }
  arc.SetDL(0, 0);
  for (const uint32_t field : {kPadControlled, kTakesPart, kLocked, kFighter, kByte3AF, kColour, kVersion, kExtraFighter})
    ram.Set8(player + field, 0);
}

// The winner side's result bytes and the winner-side long (steps shared with the game's other commit).
void CommitWinner(uint8_t* base) {
  const WorkRam ram(base);
  for (const ResultCopy& c : kWinnerResults) Copy(ram, c);
  for (const ResultCopy& c : kLoserResults) Copy(ram, c);
  for (const ResultCopy& c : kTakingPart) Copy(ram, c);
  // Has to follow the copies, since kResultSide is one of their targets. The byte is
  // sign-extended: 0x01 gives 1 and 0xFF gives 0xFFFFFFFF, the same value that a set kNoWinnerSide
  // forces.
  SetGlobal32(base, kWinnerSideLong,
              ram.U8(kNoWinnerSide) != 0 ? 0xFFFFFFFFu : uint32_t(int32_t(int8_t(ram.U8(kResultSide)))));
}

}  // namespace round_end_detail

PPC_FUNC(Round_TickCountdown) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Round_TickCountdown);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(1, 1);
  arc.SetDB(0, Global8(base, kCountdown));
  // The decimal subtraction takes the extend flag as a borrow, so it is cleared to lower the count
  // by exactly 1: 0x10 becomes 0x09. The + 3 in the call below addresses the lowest byte of each
  // big-endian data register.
  arc.SetFX(0);
  call(addr::Arcade_SubtractDecimalBytes, {GA(ArcDAddress(1)) + 3, GA(ArcDAddress(0)) + 3});
  SetGlobal8(base, kCountdown, Arc(base).DB(0));
  Arc(base).SetDW(5, 0xB0);
  Arc(base).SetDW(6, 0xCF);
  call(addr::Round_DrawCountdown);
  // Tested after the drawing, so the final 0 is still shown before the round is flagged as ended
  // by time.
  if (Global8(base, kCountdown) != 0) return;
  const WorkRam ram(base);
  ram.Set8(kTimeOver, 1);
  ram.Set8(kRoundEnded, 1);
}

PPC_FUNC(Round_DecideWinner) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Round_DecideWinner);
  StackFrame<0x60> frame(ctx, base);
  // A result already stored, a draw's 0xFF included, is not judged again; such calls only check
  // whether both sides have settled.
  if (WorkRam(base).U8(kRoundResult) != 0) {
    call(addr::Round_MarkBothFlag1A0);
    return;
  }
  // Time over goes straight to the comparison. Without it, kSecondEnd must be set, and outside
  // game mode 1 that route also plays the sound, sets kJudgedBySecondEnd and selects a grid
  // source.
  if (WorkRam(base).U8(kTimeOver) == 0) {
    if (WorkRam(base).U8(kSecondEnd) == 0) return;
    if (GameMode(base) != 1) {
      RoundEndSound(call, base);
      WorkRam(base).Set8(kJudgedBySecondEnd, 1);
      Arc(base).SetDW(0, 0x001D);
      call(addr::Grid_SelectSource);
    }
  }
  const WorkRam ram(base);
  Arc arc(base);
  arc.SetDB(1, 2);
  const uint32_t first = ram.U32(kSide1 + kVitality), second = ram.U32(kSide2 + kVitality);
  arc.SetDL(0, first);
  // The vitalities are compared as unsigned longs and the larger one wins: 40 against 25 stores 1,
  // 25 against 40 stores 2, and equal values, even 0 and 0, store 0xFF.
  ram.Set8(kRoundResult, first == second ? kDraw : first > second ? 1 : 2);
  call(addr::Round_StoreWinner);
  call(addr::Arcade_NoOp);
}

PPC_FUNC(Round_MarkBothFlag1A0) { round_end_detail::MarkBothSettled(base); }

PPC_FUNC(Arcade_RequestTimer31AWithD3) {
  Caller call(ctx, base, addr::Arcade_RequestTimer31AWithD3);
  StackFrame<0x60> frame(ctx, base);
  // D3.w is sign-extended to 64 bits for the argument, so 0xFFFF is passed as -1.
  call(addr::Stub_Args1, {uint64_t(int64_t(int16_t(Arc(base).DW(3))))});
  call(addr::Arcade_RequestTimer31A);
}

// Books the round for the player at kSide2; kSide1 is the loser. It fills the record that
// CommitWinner later copies out, so a field added to one needs its counterpart in the other.
PPC_FUNC(Round_RecordWinSide1) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Round_RecordWinSide1);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_NoOp);
  const WorkRam ram(base);
  ram.Set8(kRoundResult, 2);
  ram.Set8(kSide2 + kRoundsWon, uint8_t(ram.U8(kSide2 + kRoundsWon) + 1));
  // A demo fight keeps the result and the raised round count but leaves the winner record and the
  // round-ended flag alone.
  if (ram.U8(kDemoPlay) != 0) return;
  ram.Set8(0x544, ram.U8(kSide2 + kFighter));
  ram.Set8(0x55F, ram.U8(kSide2 + kExtraFighter));
  ram.Set8(0x545, ram.U8(kSide1 + kFighter));
  ram.Set8(0x55E, ram.U8(kSide1 + kExtraFighter));
  Arc arc(base);
  // D0.b serves twice: zero marks the winner as the CPU, and the same byte is then stored as the
  // winner's taking-part value.
  arc.SetDB(0, TakesPart(ram, kSide2));
  if (arc.DB(0) == 0) ram.Set8(kCpuWinner, 1);
  ram.Set8(0x548, arc.DB(0));
  ram.Set8(0x549, TakesPart(ram, kSide1));
  ram.Set8(kWinnerSide, ram.U8(kSide2 + kSideIndex));
  ram.Set8(kLoserSide, ram.U8(kSide1 + kSideIndex));
  ram.Set8(kRoundEnded, 1);
  // The count was already raised above and must exceed the threshold, not just reach it: 3 wins
  // against 2 give 1 and set the mark, 2 against 2 give 0 and do not. The losing side must also
  // take no part.
  if (ram.U8(kWinnerMarkOn) != 0 && TakesPart(ram, kSide1) == 0 &&
      int8_t(ram.U8(kSide2 + kRoundsWon) - ram.U8(kWinThreshold)) > 0)
    ram.Set8(kWinnerMark, 1);
}

PPC_FUNC(Match_OutcomeNone) {
  using namespace round_end_detail;
  const WorkRam ram(base);
  ram.Advance(state::kStage);
  ram.Set16(kMatchCounter, uint16_t(ram.U16(kMatchCounter) + ram.U16(kRoundCounterAdd)));
  // The difference is read as a signed word and equality counts: 5 played with a last round of 5
  // gives 0 and raises both sides to the threshold, while 4 played gives -1 and changes nothing.
  if (int16_t(ram.U16(kRoundsPlayed) - ram.U16(kLastRound)) >= 0) {
    // The last round has been played: the next one decides the match.
    ram.Set8(kSide1 + kRoundsWon, ram.U8(kWinThreshold));
    ram.Set8(kSide2 + kRoundsWon, ram.U8(kWinThreshold));
  }
}

// Handles a match won by the side at kSide1. It updates the counts, releases the loser and settles
// both streaks, then leaves through one of two commits chosen by the game type.
PPC_FUNC(Match_OutcomeSide0) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Match_OutcomeSide0);
  StackFrame<0x60> frame(ctx, base);
  call(addr::MatchStats_RecordResult, {0});
  {
    const WorkRam ram(base);
    ram.Set8(kMatchesFinished, uint8_t(ram.U8(kMatchesFinished) + 1));
  }
  // With the rule bit clear the count stops at 99, as 100 is cut back at once. The test is on a
  // signed byte, so it covers 100 to 127. With the bit set the byte runs on and wraps after 255.
  if (call(addr::RuleFlags_TestBit, {kFinishedUncapped}) == 0 && int8_t(WorkRam(base).U8(kMatchesFinished)) > 99)
    WorkRam(base).Set8(kMatchesFinished, 99);
  // The loser's colour must be saved before Match_ReleaseSide1, which clears that field.
  WorkRam(base).Set8(kLoserColour, WorkRam(base).U8(kSide2 + kColour));
  Arc(base).SetDL(0, 1);
  call(addr::Arcade_RecordWin);
  call(addr::Match_ReleaseSide1);
  const WorkRam ram(base);
  const uint8_t type = ram.U8(kGameType);
  if (type != 2) {
    if (type == 3) {
      int32_t streak = int32_t(ram.U32(kSide1 + kStreak)) + 1;
      // The streak stays at 99 once reached, since 99 + 1 is cut back. The mark below comes with
      // the eleventh win: 10 leaves it alone, 11 sets it.
      if (streak >= 100) streak = 99;
      ram.Set32(kSide1 + kStreak, uint32_t(streak));
      if (uint32_t(streak) >= 11) ram.Set8(kSide1 + kStreakMark, 1);
    }
    ram.Set8(kSide2 + kWaiting, 0);
    // Odd game types always end the loser's streak. Even ones do so only if the winner has no
    // extra fighter.
    if ((type & 1) != 0 || ram.U8(kSide1 + kExtraFighter) == 0) {
      ram.Set32(kSide2 + kStreak, 0);
      ram.Set8(kSide2 + kStreakMark, 0);
    }
    call(addr::Match_CommitResult);
    return;
  }
  ram.Set8(kSide2 + kByte3C6, 0);
  if (ram.U8(kSide1 + kExtraFighter) == 0) {
    ram.Set32(kSide2 + kStreak, 0);
    // This is a 32-bit store, unlike the byte store of the other path, so it clears 0x3C4 to
    // 0x3C7, kByte3C6 among them.
    ram.Set32(kSide2 + kStreakMark, 0);
  }
  call(addr::Match_CommitResultAndLeave);
}

PPC_FUNC(Match_CommitResult) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Match_CommitResult);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Set16(kMatchCounter, uint16_t(ram.U16(kMatchCounter) + ram.U16(kRoundCounterAdd)));
  }
  CommitWinner(base);
  call(addr::NetMatch_SetLatch);
  const WorkRam ram(base);
  ram.Set8(kResultOtherSide, ram.U8(kLoserSide));
  // Moves the stage by 4, two ordinary steps of 2, whereas Match_OutcomeNone moves it by one.
  ram.Set16(state::kStage, uint16_t(ram.U16(state::kStage) + 4));
}

// Copies only the loser's bytes itself and leaves the rest to Match_CopyResults; the match counter
// and the stage are not touched here.
PPC_FUNC(Match_CommitResultAndLeave) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Match_CommitResultAndLeave);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  for (const ResultCopy& c : kLoserResults) Copy(ram, c);
  call(addr::Match_CopyResults);
}

// The names count sides from 0 and the constants from 1: side 0 is the record at kSide1, side 1
// the one at kSide2.
PPC_FUNC(Match_ReleaseSide0) { round_end_detail::ReleaseSide(base, round_end_detail::kSide1); }
PPC_FUNC(Match_ReleaseSide1) { round_end_detail::ReleaseSide(base, round_end_detail::kSide2); }

// Takes the player in A1 and overwrites the first matching ladder entry instead of closing the
// gap, so the other entries keep their positions. A player with an extra fighter leaves the ladder
// as it is.
PPC_FUNC(Match_RemoveFromLadder) {
  using namespace round_end_detail;
  Arc arc(base);
  const uint32_t player = arc.A(1);
  if (vela::Load8(base, player + kExtraFighter) != 0) return;
  const WorkRam ram(base);
  arc.SetA(4, ram.at(kLadder));
  arc.SetDB(0, vela::Load8(base, player + kFighter));
  // The ladder holds words, so the fighter byte is sign-extended before the comparison: 0x05 is
  // looked up as 0x0005.
  const uint16_t fighter = uint16_t(int16_t(int8_t(arc.DB(0))));
  for (uint32_t i = 0; i < kLadderEntries; ++i) {
    const uint16_t entry = ram.U16(kLadder + 2 * i);
    // The end mark is tested before the match, so entries behind it are never searched.
    if (entry == kLadderEnd) return;
    if (entry == fighter) {
      ram.Set16(kLadder + 2 * i, kLadderBeaten);
      return;
    }
  }
}

PPC_FUNC(Match_WinnerSoundCheck) {
  using namespace round_end_detail;
  Caller call(ctx, base, addr::Match_WinnerSoundCheck);
  StackFrame<0x60> frame(ctx, base);
  const WorkRam ram(base);
  // kWinnerSide holds the winner's own side index, with zero standing for kSide1. A1 is left on
  // that player for the sound call.
  const uint32_t winner = ram.U8(kWinnerSide) != 0 ? kSide2 : kSide1;
  Arc(base).SetA(1, ram.at(winner));
  if (ram.U16(winner + kWord2C) == 0x0090) RoundEndSound(call, base);
}

}  // namespace guest
