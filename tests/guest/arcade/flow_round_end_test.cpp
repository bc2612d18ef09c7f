// The end of a round and of a match: countdown, decision by vitality, round records, outcomes, result
// bytes, side release and the ladder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Follows a finished round through its records: the countdown and the vitality comparison yield a
// result, the win routine stores who won, and the outcome routines turn that into match totals and
// result bytes. The tests call each stage by itself and seed the cells that an earlier stage would
// have written. Result 1 or 2 names the winning player and 0xFF a draw, while 0 means undecided.
// Side 1 starts at 0x700 and side 2 at 0xB00 in work RAM, with the same field offsets in both.
constexpr uint32_t kCountdown = 0x83C19EFEu, kGameMode = 0x83CA294Fu, kWinnerSideLong = 0x83C133F4u;

class RoundEndTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::Round_DrawCountdown, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters, addr::Grid_SelectSource, addr::Arcade_NoOp,
             addr::Arcade_RequestTimer31A, addr::MatchStats_RecordResult, addr::NetMatch_SetLatch, addr::Stub_Args1,
             addr::Round_StoreWinner, addr::Arcade_RecordWin, addr::Match_CopyResults});
    // Packed-decimal subtraction: destination = destination - source - X.
    Stub(addr::Arcade_SubtractDecimalBytes, [this](vela::PPCContext& c, uint8_t*) {
      // Each hex digit is one decimal digit. Subtracting 1 from 0x10 gives 9, stored as 0x09; from
      // 0x00 it gives -1, which becomes 99 with X set to carry the borrow into the next byte.
      auto dec = [](uint8_t v) { return 10 * (v >> 4) + (v & 15); };
      int d = dec(U8(c.r4.u32)) - dec(U8(c.r3.u32)) - int(arc().FX());
      const bool borrow = d < 0;
      if (borrow) d += 100;
      PutU8(c.r4.u32, uint8_t(16 * (d / 10) + d % 10));
      arc().SetFX(borrow);
    });
    // Only bit 31 can be switched on by a test; every other rule bit reads as 0.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 31 ? rule31_ : 0; });
  }
  uint64_t rule31_ = 0;
};

TEST_F(RoundEndTest, CountdownTicksInPackedDecimal) {
  const struct {
    uint8_t before, after;
    bool time_over;
  } cases[] = {{0x10, 0x09, false}, {0x01, 0x00, true}, {0x00, 0x99, false}, {0x60, 0x59, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.before));
    ClearCalls();
    PutU8(kCountdown, c.before);
    SetB(0x587, 0);
    SetB(0x3A3, 0);
    Run(addr::Round_TickCountdown);
    EXPECT_EQ(U8(kCountdown), c.after);
    EXPECT_EQ(B(0x587), c.time_over ? 1 : 0);
    EXPECT_EQ(B(0x3A3), c.time_over ? 1 : 0);
    ASSERT_EQ(Count(addr::Round_DrawCountdown), 1u);
    EXPECT_EQ(CallsTo(addr::Round_DrawCountdown)[0].d[5] & 0xFFFF, 0xB0u);
    EXPECT_EQ(CallsTo(addr::Round_DrawCountdown)[0].d[6] & 0xFFFF, 0xCFu);
  }
}

TEST_F(RoundEndTest, DecisionByVitality) {
  const struct {
    const char* name;
    uint8_t time_over, second_end, mode;
    uint32_t v1, v2;
    uint8_t result;
    // The vitalities are compared as unsigned numbers, so 0xFFFFFFF0 beats 40. Either time over or
    // the second-end byte brings a decision, but only a second end outside mode 1 plays the sound
    // and sets 0x598, the byte that keeps Match_SpawnWinnerFigure from making a figure.
    bool sound;
  } cases[] = {
      {"time over, player 1 ahead", 1, 0, 0, 50, 40, 1, false},
      {"time over, player 2 ahead", 1, 0, 0, 40, 50, 2, false},
      {"time over, equal", 1, 0, 0, 40, 40, 0xFF, false},
      {"negative vitality counts as large", 1, 0, 0, 0xFFFFFFF0u, 40, 1, false},
      {"second end outside mode 1", 0, 1, 0, 10, 20, 2, true},
      {"second end in mode 1", 0, 1, 1, 10, 20, 2, false},
      {"round goes on", 0, 0, 0, 10, 20, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // The result has to be cleared for each case, because a round that already has one takes a
    // different path and stores no winner.
    SetB(0x584, 0);
    SetB(0x598, 0);
    SetB(0x587, c.time_over);
    SetB(0x553, c.second_end);
    PutU8(kGameMode, c.mode);
    PutU32(kSide1 + 0x154, c.v1);
    PutU32(kSide2 + 0x154, c.v2);
    Run(addr::Round_DecideWinner);
    EXPECT_EQ(B(0x584), c.result);
    EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), c.sound ? 1u : 0u);
    EXPECT_EQ(B(0x598), c.sound ? 1 : 0);
    EXPECT_EQ(Count(addr::Grid_SelectSource), c.sound ? 1u : 0u);
    if (c.sound) {
      const auto s = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
      EXPECT_EQ(s.d[1], 0xB1u);
      EXPECT_EQ(s.d[2], 0x00071020u);
      EXPECT_EQ(s.d[3] & 0xFFFF, 0x0C10u);
      EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 0x1Du);
    }
    EXPECT_EQ(Count(addr::Round_StoreWinner), c.result ? 1u : 0u);
  }
}

TEST_F(RoundEndTest, ADecidedRoundOnlyMarksTheSettledPlayers) {
  const struct {
    uint8_t a, b, mark;
  } cases[] = {{1, 1, 1}, {1, 0, 0}, {2, 1, 0}, {3, 6, 1}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x584, 1);
    SetB(0x583, 0);
    SetB(0x700 + 0x1A0, c.a);
    SetB(0xB00 + 0x1A0, c.b);
    Run(addr::Round_DecideWinner);
    EXPECT_EQ(B(0x583), c.mark);
    EXPECT_EQ(Count(addr::Round_StoreWinner), 0u);
  }
}

TEST_F(RoundEndTest, TimerRequestPassesD3) {
  // The word 0xFFFE is -2, and it must reach the callee sign-extended to 64 bits.
  arc().SetDW(3, 0xFFFE);
  Run(addr::Arcade_RequestTimer31AWithD3);
  EXPECT_EQ(CallsTo(addr::Stub_Args1)[0].r[0], 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(Targets().back(), addr::Arcade_RequestTimer31A);
}

TEST_F(RoundEndTest, PlayerTwoTakesTheRound) {
  SetB(0xB00 + 0x39D, 7);
  SetB(0xB00 + 0x3C1, 1);
  SetB(0x700 + 0x39D, 3);
  SetB(0xB00 + 0x381, 1);
  // One earlier win is seeded, so the total must come out as 2.
  SetB(0xB00 + 0x39C, 1);
  SetB(0x700 + 0x382, 1);
  Run(addr::Round_RecordWinSide1);
  EXPECT_EQ(B(0x584), 2);
  EXPECT_EQ(B(0xB00 + 0x39C), 2);
  // The winner's 0x39D goes to 0x544 and the loser's to 0x545, with the winner's extra byte in
  // 0x55F. These are the cells that the announcement and the result bytes read later.
  EXPECT_EQ(B(0x544), 7);
  EXPECT_EQ(B(0x55F), 1);
  EXPECT_EQ(B(0x545), 3);
  EXPECT_EQ(B(0x548), 0);
  EXPECT_EQ(B(0x4D3), 1);  // the winner is computer-controlled
  // 0x548 and 0x549 take the 0x382 bytes of winner and loser, here 0 and 1; 0x54A and 0x54B hold
  // their side numbers.
  EXPECT_EQ(B(0x549), 1);
  EXPECT_EQ(B(0x54A), 1);
  EXPECT_EQ(B(0x54B), 0);
  EXPECT_EQ(B(0x3A3), 1);
}

TEST_F(RoundEndTest, TheDemonstrationRecordsNoWinner) {
  SetB(0x398, 1);
  SetB(0xB00 + 0x39D, 7);
  Run(addr::Round_RecordWinSide1);
  EXPECT_EQ(B(0x584), 2);
  // The result and the win count are still updated in the demonstration; only the winner record at
  // 0x544 stays untouched.
  EXPECT_EQ(B(0xB00 + 0x39C), 1);
  EXPECT_EQ(B(0x544), 0);
}

TEST_F(RoundEndTest, WinnerMarkAgainstAComputerPlayerOne) {
  const struct {
    uint8_t on, p1_pad, wins, threshold, mark;
  } cases[] = {{1, 0, 2, 1, 1}, {1, 0, 1, 1, 0}, {0, 0, 2, 1, 0}, {1, 1, 2, 1, 0}};
  for (const auto& c : cases) {
    SetB(0x494, 0);
    SetB(0x3AB, c.on);
    SetB(0x700 + 0x382, c.p1_pad);
    // The routine adds the new win before it compares, so the count is seeded one lower. The mark
    // needs more wins than the threshold: 2 against 1 sets it, 1 against 1 does not.
    SetB(0xB00 + 0x39C, uint8_t(c.wins - 1));
    SetB(0x6DB, c.threshold);
    Run(addr::Round_RecordWinSide1);
    EXPECT_EQ(B(0x494), c.mark);
  }
}

TEST_F(RoundEndTest, NoOutcomeYet) {
  const struct {
    uint16_t played, last;
    // Once the rounds played reach the last round, both win counts go from 0 to 1, the threshold
    // set here. Below it they stay as they are.
    bool forced;
  } cases[] = {{2, 3, false}, {3, 3, true}, {4, 3, true}};
  for (const auto& c : cases) {
    SetW(0x08, 2);
    SetW(0x508, 10);
    SetW(0x5A2, 5);
    SetW(0x542, c.played);
    SetW(0x6DC, c.last);
    SetB(0x6DB, 1);
    SetB(0x700 + 0x39C, 0);
    SetB(0xB00 + 0x39C, 0);
    Run(addr::Match_OutcomeNone);
    EXPECT_EQ(W(0x08), 4);
    // The ticks of this round are added to the match total: 10 + 5 = 15.
    EXPECT_EQ(W(0x508), 15);
    EXPECT_EQ(B(0x700 + 0x39C), c.forced ? 1 : 0);
    EXPECT_EQ(B(0xB00 + 0x39C), c.forced ? 1 : 0);
  }
}

TEST_F(RoundEndTest, MatchesFinishedStopAt99UnlessRuleBit31) {
  Stub(addr::Match_CommitResult);
  Stub(addr::Match_ReleaseSide1);
  const struct {
    uint8_t before;
    uint64_t rule;
    uint8_t after;
  } cases[] = {{99, 0, 99}, {98, 0, 99}, {99, 1, 100}, {255, 1, 0}, {200, 0, 201}};
  for (const auto& c : cases) {
    SetB(0x4CF, c.before);
    rule31_ = c.rule;
    Run(addr::Match_OutcomeSide0);
    EXPECT_EQ(B(0x4CF), c.after) << int(c.before);
  }
}

TEST_F(RoundEndTest, PlayerOneWinsTheMatch) {
  Stub(addr::Match_CommitResult);
  Stub(addr::Match_CommitResultAndLeave);
  const struct {
    const char* name;
    uint8_t type, winner_extra;
    uint32_t streak;
    uint32_t streak_after;
    uint8_t mark_after;
    bool loser_cleared;
    // Only type 3 raises the winner's streak, up to 99, and sets its mark. The loser's streak
    // survives when type 0 meets the extra byte, but type 1 ignores that byte. Type 2 ends through
    // the leaving variant.
    uint32_t commit;
  } cases[] = {
      {"type 3 counts the streak", 3, 0, 10, 11, 1, true, addr::Match_CommitResult},
      {"type 3 streak stays at 99", 3, 1, 99, 99, 1, true, addr::Match_CommitResult},
      {"type 0 with the extra fighter keeps the loser's streak", 0, 1, 5, 5, 0, false, addr::Match_CommitResult},
      {"type 1 clears it all the same", 1, 1, 5, 5, 0, true, addr::Match_CommitResult},
      {"type 2 leaves", 2, 0, 5, 5, 0, true, addr::Match_CommitResultAndLeave},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    SetB(0x397, c.type);
    SetB(0x700 + 0x3C1, c.winner_extra);
    PutU32(kSide1 + 0x3BC, c.streak);
    SetB(0x700 + 0x3C4, 0);
    // The loser's fields are filled again for each case, since Match_ReleaseSide1 is not stubbed
    // here and clears several of them.
    PutU32(kSide2 + 0x3BC, 7);
    PutU32(kSide2 + 0x3C4, 0x01010101u);
    SetB(0xB00 + 0x380, 1);
    SetB(0xB00 + 0x3B1, 4);
    SetB(0xB00 + 0x382, 1);
    SetB(0xB00 + 0x39D, 9);
    Run(addr::Match_OutcomeSide0);
    EXPECT_EQ(B(0x4DA), 4);
    EXPECT_EQ(CallsTo(addr::MatchStats_RecordResult)[0].r3(), 0u);
    EXPECT_EQ(CallsTo(addr::Arcade_RecordWin)[0].d[0], 1u);
    EXPECT_EQ(Targets().back(), c.commit);
    EXPECT_EQ(U32(kSide1 + 0x3BC), c.streak_after);
    EXPECT_EQ(B(0x700 + 0x3C4), c.mark_after);
    EXPECT_EQ(B(0xB00 + 0x382), 0);  // the loser is released
    EXPECT_EQ(B(0xB00 + 0x3A3), 9);
    if (c.type == 2) {
      EXPECT_EQ(B(0xB00 + 0x380), 1);
      // Type 2 clears all four bytes from 0x3C4, while the other types clear just the first. Guest
      // memory is big-endian, so that leaves 0x00010101. Type 2 also keeps the byte at 0x380.
      EXPECT_EQ(U32(kSide2 + 0x3C4), 0u);
      EXPECT_EQ(U32(kSide2 + 0x3BC), 0u);
    } else {
      EXPECT_EQ(B(0xB00 + 0x380), 0);
      EXPECT_EQ(U32(kSide2 + 0x3BC), c.loser_cleared ? 0u : 7u);
      EXPECT_EQ(U32(kSide2 + 0x3C4), c.loser_cleared ? 0x00010101u : 0x01010101u);
    }
  }
}

TEST_F(RoundEndTest, ResultBytesFromTheWinnerRecord) {
  const uint8_t record[] = {0x11, 0x22};
  SetB(0x544, record[0]);
  SetB(0x545, record[1]);
  SetB(0x55F, 1);
  SetB(0x55E, 0);
  SetB(0x548, 1);
  SetB(0x549, 0);
  SetB(0x54A, 1);
  SetB(0x54B, 0);
  SetW(0x508, 10);
  SetW(0x5A2, 3);
  SetW(0x08, 2);
  for (const uint8_t no_side : {0, 1}) {
    SetB(0x546, no_side);
    Run(addr::Match_CommitResult);
    EXPECT_EQ(B(0x49C), 0x11);
    EXPECT_EQ(B(0x49D), 0x22);
    EXPECT_EQ(B(0x4FD), 1);
    EXPECT_EQ(B(0x4FE), 0);
    EXPECT_EQ(B(0x4AF), 1);
    EXPECT_EQ(B(0x4B0), 0);
    EXPECT_EQ(B(0x4B1), 1);
    EXPECT_EQ(B(0x4B2), 0);
    // With 0x546 set there is no winning side and the long holds -1; otherwise it holds the side
    // from 0x54A, here 1.
    EXPECT_EQ(U32(kWinnerSideLong), no_side ? 0xFFFFFFFFu : 1u);
  }
  // Each of the two commits adds the 3 ticks of the round: 10 + 3 + 3 = 16. Running a commit twice
  // therefore counts the round twice.
  EXPECT_EQ(W(0x508), 16);
  EXPECT_EQ(W(0x08), 10);
  EXPECT_EQ(Count(addr::NetMatch_SetLatch), 2u);
  ClearCalls();
  SetB(0x49D, 0);
  Run(addr::Match_CommitResultAndLeave);
  EXPECT_EQ(B(0x49D), 0x22);
  // Leaving still copies the result bytes, but it must not set the network latch as the normal
  // commit does.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Match_CopyResults}));
}

TEST_F(RoundEndTest, ReleasedSidesKeepTheirCursorDefaults) {
  for (const uint32_t player : {0x700u, 0xB00u}) {
    for (const uint8_t takes_part : {0, 1}) {
      SetB(player + 0x382, takes_part);
      SetB(player + 0x3AE, 0);
      for (const uint32_t f : {0x383u, 0x3AFu, 0x3B6u, 0x3C1u}) SetB(player + f, 1);
      SetB(player + 0x39D, 6);
      SetB(player + 0x3B1, 2);
      // 0xEE shows whether the defaults were written. They are copied from 0x39D and 0x3B1 only
      // for a side that takes part, and the copy must come before those two bytes are cleared. The
      // clearing happens in both cases.
      SetB(player + 0x3A3, 0xEE);
      SetB(player + 0x3B2, 0xEE);
      Run(player == 0x700 ? addr::Match_ReleaseSide0 : addr::Match_ReleaseSide1);
      EXPECT_EQ(B(player + 0x3A3), takes_part ? 6 : 0xEE);
      EXPECT_EQ(B(player + 0x3B2), takes_part ? 2 : 0xEE);
      for (const uint32_t f : {0x382u, 0x3AEu, 0x383u, 0x39Du, 0x3AFu, 0x3B1u, 0x3B6u, 0x3C1u}) EXPECT_EQ(B(player + f), 0);
      EXPECT_EQ(arc().DB(0), 0);
    }
  }
}

TEST_F(RoundEndTest, LadderCrossesOffTheBeatenFighter) {
  const struct {
    std::vector<uint32_t> list;
    uint8_t fighter, extra;
    // Each long holds two 16-bit entries. A match becomes 0xFFFF, and the word 0x0020 ends the
    // list, so the 5 behind it in the second case stays.
    std::vector<uint32_t> after;
  } cases[] = {
      {{0x00030005u, 0x00070020u}, 5, 0, {0x0003FFFFu, 0x00070020u}},
      {{0x00030020u, 0x00050000u}, 5, 0, {0x00030020u, 0x00050000u}},  // stops at the end mark
      {{0x00030005u, 0x00070020u}, 5, 1, {0x00030005u, 0x00070020u}},  // the extra fighter is on no list
      {std::vector<uint32_t>(8, 0x00010001u), 5, 0, std::vector<uint32_t>(8, 0x00010001u)},
  };
  for (const auto& c : cases) {
    // The filler holds the wanted fighter in every word, so a search running past the end mark or
    // the sixteenth word would change something. Eight longs fill 0x5C20 to 0x5C3F, and 0x5C40 is
    // the first word beyond.
    PutWords(kRam + 0x5C20, std::vector<uint32_t>(9, 0x00050005u));
    PutWords(kRam + 0x5C20, c.list);
    SetB(0x700 + 0x39D, c.fighter);
    SetB(0x700 + 0x3C1, c.extra);
    arc().SetA(1, kSide1);
    Run(addr::Match_RemoveFromLadder);
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(U32(kRam + 0x5C20 + 4 * i), c.after[i]) << i;
    EXPECT_EQ(U16(kRam + 0x5C40), 0x0005);  // past the sixteen words
  }
}

TEST_F(RoundEndTest, WinnerSound) {
  const struct {
    uint8_t side;
    uint16_t w1, w2;
    // 0x54A decides whose word is read, so a 0x90 on the losing side is silent. The match is
    // exact: 0x91 plays nothing.
    bool sound;
  } cases[] = {{0, 0x90, 0, true}, {1, 0x90, 0, false}, {1, 0, 0x90, true}, {0, 0x91, 0, false}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x54A, c.side);
    SetW(0x700 + 0x2C, c.w1);
    SetW(0xB00 + 0x2C, c.w2);
    Run(addr::Match_WinnerSoundCheck);
    EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), c.sound ? 1u : 0u);
  }
}

}  // namespace
