// The round result and the match end on a synthetic work RAM: the time-over decision, side 1's round win
// in and out of a demo, the winner kept for the displays and its win text, the round limit, the handed-on
// result bytes and the arcade progress with its per-fighter flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

constexpr uint32_t kGameMode = 0x83CA294Fu;
// The key table holds one 32-bit word per fighter id, so fighter 2 uses the word at offset 8.
// kExtraKey takes the place of the table's key when the byte at +0x55F is set.
constexpr uint32_t kWinTextKeys = 0x83A2D5D8u, kExtraKey = 0x82006524u, kShown = 0x83E384CCu;
constexpr uint32_t kHandedSide = 0x83C133F4u;

// The win, store, copy and progress routines run for real, while the routines they call out to are
// stubs. Arcade_NoOp is among the stubs because side 1's win routine calls it, which makes it the
// visible sign that this routine ran.
class RoundResultTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::Round_RecordWinSide1, addr::Arcade_NoOp, addr::Text_ShowKey, addr::SoundCmd_SendFF06,
             addr::Match_OutcomeNone, addr::MatchStats_RecordResult, addr::NetMatch_SetLatch,
             addr::Match_ReleaseSide0, addr::Match_ReleaseSide1, addr::Match_RemoveFromLadder});
  }
};

// Two routines have nearly the same name. Round_RecordWinSide1 is the stub reached when side 2 has
// more vitality (10 against 11), so the result stays 0 in that case. Round_RecordSide1Win runs for
// real when side 1 leads (-1 against -5) and stores result 1.
TEST_F(RoundResultTest, TimeOverGivesTheRoundToTheSideWithMoreVitality) {
  const struct {
    int16_t vitality1, vitality2;
    std::vector<uint32_t> calls;
    // A tie gives result 0xFF either way, and the draw byte tells the two kinds apart: 40 against
    // 40 gives 1, -2 against -2 gives 0xFF.
    uint8_t result, draw;
  } cases[] = {
      {10, 11, {addr::Round_RecordWinSide1}, 0, 0},
      {40, 40, {}, 0xFF, 1},
      {-2, -2, {}, 0xFF, 0xFF},
      {-1, -5, {addr::Arcade_NoOp}, 1, 0},  // side 1's win routine runs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vitality1 << " " << c.vitality2);
    // Both bytes are cleared for each case, since a tie would otherwise leave its 0xFF for the
    // next one.
    PutU8(kRam + 0x584, 0);
    PutU8(kRam + 0x586, 0);
    PutU16(kSide1 + 0x2C, uint16_t(c.vitality1));
    PutU16(kSide2 + 0x2C, uint16_t(c.vitality2));
    Call(addr::Round_DecideTimeOver);
    EXPECT_EQ(Called(), c.calls);
    // Both vitality words are copied to +0x164 whatever the decision, ties included.
    EXPECT_EQ(U16(kSide1 + 0x164), uint16_t(c.vitality1));
    EXPECT_EQ(U16(kSide2 + 0x164), uint16_t(c.vitality2));
    EXPECT_EQ(U8(kRam + 0x584), c.result);
    EXPECT_EQ(U8(kRam + 0x586), c.draw);
  }
}

TEST_F(RoundResultTest, Side1sWinRecordsTheResultBytes) {
  PutBytes(kSide1 + 0x381, {0, 1});  // side index, active
  // One win is already there, so the routine's own win makes 2. That is above the threshold of 1
  // set at +0x6DB below, which the last check of this test relies on.
  PutU8(kSide1 + 0x39C, 1);
  PutU8(kSide1 + 0x39D, 7);
  PutU8(kSide1 + 0x3C1, 1);
  PutBytes(kSide2 + 0x381, {1, 0});
  PutU8(kSide2 + 0x39D, 9);
  // The mark at +0x494 needs a side 2 that takes no part: +0x382 is 0 from the byte pair above and
  // +0x3AE is 0 here.
  PutU8(kSide2 + 0x3AE, 0);
  PutU8(kRam + 0x3AB, 1);
  PutU8(kRam + 0x6DB, 1);
  Call(addr::Round_RecordSide1Win);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_NoOp});
  EXPECT_EQ(U8(kRam + 0x584), 1u);
  EXPECT_EQ(U8(kSide1 + 0x39C), 2u);
  // The fighter ids are stored winner first: 7 from side 1, then 9 from side 2.
  EXPECT_EQ(Bytes(kRam + 0x544, 2), (std::vector<uint8_t>{7, 9}));
  EXPECT_EQ(U8(kRam + 0x55F), 1u);
  EXPECT_EQ(U8(kRam + 0x55E), 0u);
  EXPECT_EQ(Bytes(kRam + 0x548, 4), (std::vector<uint8_t>{1, 0, 0, 1}));
  // The byte is 0 because side 1 is active; an inactive winner sets it to 1, as the first case of
  // AnInactiveWinnerAndTheExtraWinTest shows.
  EXPECT_EQ(U8(kRam + 0x4D3), 0u);
  EXPECT_EQ(U8(kRam + 0x3A3), 1u);
  EXPECT_EQ(U8(kRam + 0x494), 1u);  // 2 wins above 1 against a side that takes no part
}

// The byte at +0x398 marks the demo. The result and the win count are still written, but the
// routine stops before the result bytes, so the 0x44 at +0x544 survives.
TEST_F(RoundResultTest, Side1sWinInADemoCountsOnly) {
  PutU8(kRam + 0x398, 1);
  PutU8(kRam + 0x544, 0x44);
  const auto before = Snapshot();
  Call(addr::Round_RecordSide1Win);
  EXPECT_EQ(U8(kRam + 0x584), 1u);
  EXPECT_EQ(U8(kSide1 + 0x39C), 1u);
  EXPECT_EQ(U8(kRam + 0x544), 0x44u);
  ExpectOnlyWrote(before, {{kRam + 0x584, 1}, {kSide1 + 0x39C, 1}});
}

TEST_F(RoundResultTest, AnInactiveWinnerAndTheExtraWinTest) {
  const struct {
    // The mark needs three things together: the test switched on, a loser that takes no part, and
    // more wins than the threshold. Each case fails exactly one of them, so the mark stays 0 in
    // all three.
    uint8_t winner_part, loser_part, extra_test, wins, threshold;
    uint8_t inactive, mark;
  } cases[] = {
      {0, 0, 1, 1, 1, 1, 0},  // 1 win is not above 1
      {1, 1, 1, 5, 1, 0, 0},  // the loser takes part
      {1, 0, 0, 5, 1, 0, 0},  // the test is off
  };
  for (const auto& c : cases) {
    PutU8(kSide1 + 0x382, c.winner_part);
    PutU8(kSide2 + 0x382, c.loser_part);
    PutU8(kRam + 0x3AB, c.extra_test);
    // The routine adds the win before it compares, so the count starts one lower. The first case
    // goes from 0 to 1, and 1 is not above 1.
    PutU8(kSide1 + 0x39C, uint8_t(c.wins - 1));
    PutU8(kRam + 0x6DB, c.threshold);
    // Both marks are cleared for each case, so that a value read afterwards comes from this call.
    PutU8(kRam + 0x4D3, 0);
    PutU8(kRam + 0x494, 0);
    Call(addr::Round_RecordSide1Win);
    EXPECT_EQ(U8(kRam + 0x4D3), c.inactive);
    EXPECT_EQ(U8(kRam + 0x494), c.mark);
  }
}

// Results 1 and 3 keep side 1's fighter 3, and result 2 keeps side 2's fighter 12. Results 0 and
// 0xFF name no winner and give fighter 0xFF.
TEST_F(RoundResultTest, TheWinnerKeptForTheDisplays) {
  PutU8(kSide1 + 0x39D, 3);
  PutU8(kSide2 + 0x39D, 12);
  PutU8(kSide2 + 0x3C1, 1);
  const struct {
    uint8_t result, fighter, extra;
  } cases[] = {{0, 0xFF, 0}, {0xFF, 0xFF, 0}, {1, 3, 0}, {2, 12, 1}, {3, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    PutU8(kRam + 0x584, c.result);
    // The 9 shows that the extra byte is written in every case: without a winner it must come back
    // as 0, not be left alone.
    PutU8(kRam + 0x55F, 9);
    Call(addr::Round_StoreWinner);
    EXPECT_EQ(U8(kRam + 0x544), c.fighter);
    EXPECT_EQ(U8(kRam + 0x55F), c.extra);
  }
}

// Only result 0xFF holds the text back. Result 0 still sends the key of the fighter stored at
// +0x544, here the table's first word.
TEST_F(RoundResultTest, TheWinTextOfTheWinnersFighter) {
  PutWords(kWinTextKeys, {0x82001000u, 0x82001010u, 0x82001020u});
  const struct {
    uint8_t result, fighter, extra, command;
    // The type is 64 bits wide and signed because keys such as 0x82001020 have the top bit set; in
    // 32 signed bits they would be negative and look like the -1 for no key.
    int64_t key;  // -1: none sent
  } cases[] = {
      {1, 2, 0, 0, 0x82001020u}, {2, 1, 1, 1, kExtraKey}, {0xFF, 2, 0, 1, -1}, {0, 0, 0, 0, 0x82001000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x544, c.fighter);
    PutU8(kRam + 0x55F, c.extra);
    PutU8(kRam + 0x557, c.command);
    PutU8(kShown, 0);
    Call(addr::Round_ShowWinText);
    const auto keys = CallsTo(addr::Text_ShowKey);
    ASSERT_EQ(keys.size(), c.key < 0 ? 0u : 1u);
    if (c.key >= 0) {
      EXPECT_EQ(keys[0].r3(), uint32_t(c.key));
      EXPECT_EQ(keys[0].r4(), 1u);
    }
    // The shown byte is set even when no key was sent, as with result 0xFF.
    EXPECT_EQ(U8(kShown), 1u);
    const auto commands = CallsTo(addr::SoundCmd_SendFF06);
    // The sound command depends on the byte at +0x557 alone: the 0xFF case sends no text but still
    // sends the command.
    ASSERT_EQ(commands.size(), c.command ? 1u : 0u);
    // Only the low 16 bits of D0 are compared; the upper half is left open.
    if (c.command) EXPECT_EQ(commands[0].d[0] & 0xFFFF, 0xDAu);
  }
}

// The match ends once the rounds played are above the limit, not when they reach it: 3 of 3 goes
// on, 4 of 3 ends.
TEST_F(RoundResultTest, TheRoundLimitEndsTheMatch) {
  const struct {
    uint16_t played, limit;
    bool ends;
    // When the rounds played equal the limit, both win counts become 2, the value stored at
    // +0x6DB. The field is checked only for the cases in which the match goes on.
    uint8_t wins_after;
  } cases[] = {{1, 3, false, 0}, {3, 3, false, 2}, {4, 3, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.played);
    PutU16(kRam + 0x542, c.played);
    PutU16(kRam + 0x6DC, c.limit);
    // The win counts of both sides start at 0, so neither side can have reached this 2 by itself.
    PutU8(kRam + 0x6DB, 2);
    PutU8(kSide1 + 0x39C, 0);
    PutU8(kSide2 + 0x39C, 0);
    PutU8(kRam + 0x546, 0);
    Call(addr::Match_CheckSeriesEnd);
    if (!c.ends) {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_OutcomeNone});
      EXPECT_EQ(U8(kSide1 + 0x39C), c.wins_after);
      EXPECT_EQ(U8(kSide2 + 0x39C), c.wins_after);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::MatchStats_RecordResult, addr::NetMatch_SetLatch,
                                               addr::Match_ReleaseSide0, addr::Match_ReleaseSide1}));
    // Side 1's match win passes 1 to this routine, as Side1WinTest shows; a match ended by the
    // round limit passes 0xFFFFFFFF, so no side is named.
    EXPECT_EQ(CallsTo(addr::MatchStats_RecordResult)[0].r3(), 0xFFFFFFFFu);
    EXPECT_EQ(U8(kRam + 0x546), 1u);
    EXPECT_EQ(U32(kHandedSide), 0xFFFFFFFFu);  // the copy ran
    // TheResultsAreHandedOnToTheNextScreen shows Match_CopyResults storing this same 8, a second
    // sign that the copy ran.
    EXPECT_EQ(U16(kRam + 0x04), 8u);
  }
}

// The choice rests on side 1's active byte alone. If it is set, fighter 4 and palette 6 are kept;
// if not, side 2's 11 and 2 are kept and +0x54C becomes 1.
TEST_F(RoundResultTest, AtTheLimitTheSideThatTakesPartIsKept) {
  PutU8(kSide1 + 0x39D, 4);
  PutU8(kSide1 + 0x3B1, 6);
  PutU8(kSide2 + 0x39D, 11);
  PutU8(kSide2 + 0x3B1, 2);
  PutU16(kRam + 0x542, 9);
  const struct {
    uint8_t side1_active, mode;
    uint8_t fighter, palette, inactive;
    // Side 1's counter at +0x3BC starts at 5 and is cleared only in game mode 2.
    uint32_t counter;
  } cases[] = {{1, 0, 4, 6, 0, 5}, {0, 0, 11, 2, 1, 5}, {1, 2, 4, 6, 0, 0}};
  for (const auto& c : cases) {
    PutU8(kSide1 + 0x382, c.side1_active);
    PutU8(kGameMode, c.mode);
    // The counter is stored again for each case because the routine may clear it.
    PutU32(kSide1 + 0x3BC, 5);
    Call(addr::Match_CheckSeriesEnd);
    EXPECT_EQ(U8(kRam + 0x49D), c.fighter);
    EXPECT_EQ(U8(kRam + 0x4DA), c.palette);
    EXPECT_EQ(U8(kRam + 0x54C), c.inactive);
    EXPECT_EQ(Bytes(kRam + 0x54A, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(U32(kSide1 + 0x3BC), c.counter);
  }
}

TEST_F(RoundResultTest, TheResultsAreHandedOnToTheNextScreen) {
  // The 5 at +0x544 goes to +0x49C and the four bytes from +0x548 go to +0x4AF in the same order.
  // The 6 at +0x545 is not among the values copied.
  PutBytes(kRam + 0x544, {5, 6, 0, 0, 1, 0, 1, 0});
  PutU8(kRam + 0x55F, 1);
  PutU16(kRam + 0x04, 2);
  PutU16(kRam + 0x08, 6);
  const auto before = Snapshot();
  Call(addr::Match_CopyResults);
  EXPECT_EQ(U8(kRam + 0x49C), 5u);
  EXPECT_EQ(U8(kRam + 0x4FD), 1u);
  EXPECT_EQ(Bytes(kRam + 0x4AF, 4), (std::vector<uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(U32(kHandedSide), 1u);
  EXPECT_EQ(U16(kRam + 0x04), 8u);
  EXPECT_EQ(U16(kRam + 0x08), 0u);
  // The source bytes are not in the list, so the copy must leave them in place.
  ExpectOnlyWrote(before, {{kRam + 0x49C, 1}, {kRam + 0x4FD, 1}, {kRam + 0x4AF, 4}, {kHandedSide, 4},
                           {kRam + 0x04, 2}, {kRam + 0x08, 2}});
}

TEST_F(RoundResultTest, ArcadeProgressOfAWonMatch) {
  const struct {
    const char* name;
    // A rule other than 3 counts a win only if the loser takes part. Rule 3 ignores the loser and
    // counts a win only while the winner's flag is clear; for fighter 8 it looks at the byte at
    // +0x4DB, here counted8, instead of the flag.
    uint8_t mode, rule, winner_side, fighter, flag_set, counted8, loser_part;
    // The word at +0x4D0 starts at 15. A win that counts sets it to 0 and raises the byte at
    // +0x4B3 to 1; otherwise both stay as they were.
    uint16_t progress_after;
    uint8_t won_after, flag_after;
    // A counted win also takes the fighter off the ladder and sets its flag, except for fighter 8
    // under rule 3, which does neither.
    std::vector<uint32_t> calls;
  } cases[] = {
      {"mode 1", 1, 0, 0, 3, 0, 0, 1, 15, 0, 0, {}},
      {"mode 3", 3, 0, 0, 3, 0, 0, 1, 15, 0, 0, {}},
      {"the loser takes part", 0, 0, 0, 3, 0, 0, 1, 0, 1, 1, {addr::Match_RemoveFromLadder}},
      {"the loser takes no part", 0, 0, 0, 3, 0, 0, 0, 15, 0, 0, {}},
      {"side 2 wins", 2, 0, 1, 3, 0, 0, 1, 0, 1, 1, {addr::Match_RemoveFromLadder}},
      {"flag rule", 0, 3, 0, 3, 0, 0, 0, 0, 1, 1, {addr::Match_RemoveFromLadder}},
      {"flag rule, flag already set", 0, 3, 0, 3, 1, 0, 0, 15, 0, 1, {}},
      {"flag rule, fighter 8 once", 0, 3, 0, 8, 0, 0, 0, 0, 1, 0, {}},
      {"flag rule, fighter 8 again", 0, 3, 0, 8, 0, 1, 0, 15, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + 0x397, c.rule);
    const uint32_t winner = c.winner_side ? kSide2 : kSide1, loser = c.winner_side ? kSide1 : kSide2;
    PutU8(winner + 0x39D, c.fighter);
    PutU8(winner + 0x3C1, 0);
    PutU8(loser + 0x382, c.loser_part);
    PutU8(loser + 0x3AE, 0);
    PutBytes(kRam + 0x49F, std::vector<uint8_t>(16, 0));
    PutU8(kRam + 0x49F + c.fighter, c.flag_set);
    PutU8(kRam + 0x4DB, c.counted8);
    PutU16(kRam + 0x4D0, 15);
    PutU8(kRam + 0x4B3, 0);
    // The winner's side is the routine's input in D0. A1 and A2 receive marker values, so the
    // checks below can tell whether the routine loaded them.
    arc().SetDL(0, c.winner_side);
    arc().SetA(1, 0x11111111u);
    arc().SetA(2, 0x22222222u);
    Call(addr::Arcade_RecordWin);
    EXPECT_EQ(Called(), c.calls);
    // Modes 1 and 3 return before A1 and A2 are loaded. The other cases that do not count the win
    // also keep 15 at +0x4D0, but they have loaded both registers by then.
    const bool progress_kept = c.mode == 1 || c.mode == 3;
    EXPECT_EQ(arc().A(1), progress_kept ? 0x11111111u : winner) << "A1: the winner";
    EXPECT_EQ(arc().A(2), progress_kept ? 0x22222222u : loser) << "A2: the other side";
    EXPECT_EQ(U16(kRam + 0x4D0), c.progress_after);
    EXPECT_EQ(U8(kRam + 0x4B3), c.won_after);
    EXPECT_EQ(U8(kRam + 0x49F + c.fighter), c.flag_after);
    // The byte is 1 after both fighter 8 cases, set by the first win and left set by the second.
    if (c.fighter == 8 && c.rule == 3) EXPECT_EQ(U8(kRam + 0x4DB), 1u);
  }
}

// Under the flag-table rule the winner's fighter id is sign-extended: id 0xFF reads the byte before the table.
TEST_F(RoundResultTest, TheFlagRuleReadsANegativeFighterIdsFlagBeforeTheTable) {
  PutU8(kGameMode, 0);
  PutU8(kRam + 0x397, 3);
  PutU8(kSide1 + 0x39D, 0xFF);
  PutU8(kSide1 + 0x3C1, 0);
  PutBytes(kRam + 0x49F, std::vector<uint8_t>(16, 0));
  // As a signed byte 0xFF is -1, so the flag read is the byte at +0x49E. Its 1 means already set,
  // and the win does not count.
  PutU8(kRam + 0x49F - 1, 1);
  // An unsigned id would read here, at +0x59E, find 0 and count the win. The two bytes differ, so
  // the test separates the two readings.
  PutU8(kRam + 0x49F + 0xFF, 0);
  PutU16(kRam + 0x4D0, 15);
  PutU8(kRam + 0x4B3, 0);
  arc().SetDL(0, 0);
  const auto before = Snapshot();
  Call(addr::Arcade_RecordWin);
  EXPECT_TRUE(Called().empty());
  // Nothing in work RAM may change, so the 15 at +0x4D0 and the 0 at +0x4B3 must both survive.
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  EXPECT_EQ(arc().A(1), kSide1);
  EXPECT_EQ(arc().A(2), kSide2);
}

// The marker for no write cannot be -1, because -1 is a real offset in the table of cases below.
constexpr int32_t kNone = 0x7FFFFFFF;

TEST_F(RoundResultTest, TheFighterFlagIsTheByteItsIdNames) {
  // Past the sixteen flags (or a negative id) the byte the id names is marked, as the game does.
  const struct {
    uint8_t fighter, extra;
    int32_t written;  // offset from +0x49F; kNone: none
  } cases[] = {{3, 0, 3}, {15, 0, 15}, {3, 1, kNone}, {16, 0, 16}, {0xFF, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fighter));
    PutU8(kSide1 + 0x39D, c.fighter);
    PutU8(kSide1 + 0x3C1, c.extra);
    // The routine finds the winner through A1, where Arcade_RecordWin leaves it.
    arc().SetA(1, kSide1);
    arc().SetA(4, 0x44444444u);
    const auto before = Snapshot();
    Call(addr::Arcade_MarkFighterFlag);
    if (c.written != kNone) {
      // The cast wraps on purpose: -1 becomes 0xFFFFFFFF, and the 32-bit sum ends at +0x49E.
      EXPECT_EQ(U8(kRam + 0x49F + uint32_t(c.written)), 1u);
      ExpectOnlyWrote(before, {{kRam + 0x49F + uint32_t(c.written), 1},
                               {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    } else {
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
    // A4 is left at the start of the flags, not at the byte marked. For an extra fighter the
    // routine returns before it loads A4, so the marker stays.
    EXPECT_EQ(arc().A(4), c.extra ? 0x44444444u : kRam + 0x49F);
  }
}

// Arcade_RecordWin and both commit routines are stubs here, so that Match_RecordSide1Win can be
// judged alone. Which commit routine it goes on to shows as the last call.
class Side1WinTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::MatchStats_RecordResult, addr::Arcade_RecordWin, addr::Match_ReleaseSide0,
             addr::Match_CommitResult, addr::Match_CommitResultAndLeave});
    // The stub gives the same answer for whichever bit is asked.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule31_; });
  }
  uint32_t rule31_ = 0;
};

TEST_F(Side1WinTest, TheWinCounterIsCappedUnlessTheRuleSaysOtherwise) {
  const struct {
    uint8_t before;
    uint32_t rule;
    uint8_t after;
  } cases[] = {{98, 0, 99}, {99, 0, 99}, {99, 1, 100}, {127, 0, 128}, {200, 0, 201}};  // a signed test
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.before));
    PutU8(kRam + 0x4CF, c.before);
    rule31_ = c.rule;
    Call(addr::Match_RecordSide1Win);
    EXPECT_EQ(U8(kRam + 0x4CF), c.after);
    EXPECT_EQ(CallsTo(addr::MatchStats_RecordResult)[0].r3(), 1u);
    // The 0 in D0 names side 1 as the winner, the same input that Arcade_RecordWin receives in
    // ArcadeProgressOfAWonMatch.
    EXPECT_EQ(CallsTo(addr::Arcade_RecordWin)[0].d[0], 0u);
  }
}

TEST_F(Side1WinTest, TheCarriedCountersByMode) {
  const struct {
    const char* name;
    uint8_t mode, side1_extra, side2_extra;
    uint32_t side2_counter;
    // Side 1's counter starts at 7 and is cleared unless an extra byte protects it: side 2's in
    // the mode 1 case, side 1's in the mode 0 case. In mode 2 side 1's extra byte does not help.
    // Side 2's counter moves only in mode 3, from 10 to 11, and stops at 99.
    uint32_t side1_counter_after, side2_counter_after;
    uint8_t side2_reached;
    // Mode 1 ends in the commit routine that also leaves; the other modes listed end in the plain
    // one.
    uint32_t continuation;
  } cases[] = {
      {"mode 1", 1, 0, 0, 5, 0, 5, 0, addr::Match_CommitResultAndLeave},
      {"mode 1, side 2 extra", 1, 0, 1, 5, 7, 5, 0, addr::Match_CommitResultAndLeave},
      {"mode 3, side 2 to 11", 3, 0, 0, 10, 0, 11, 1, addr::Match_CommitResult},
      {"mode 3, side 2 at 99", 3, 0, 0, 99, 0, 99, 1, addr::Match_CommitResult},
      {"mode 0, side 1 extra", 0, 1, 0, 5, 7, 5, 0, addr::Match_CommitResult},
      {"mode 2, side 1 extra", 2, 1, 0, 5, 0, 5, 0, addr::Match_CommitResult},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This mode is the byte at +0x397, not the game mode at kGameMode that the tests above store.
    PutU8(kRam + 0x397, c.mode);
    PutU8(kSide1 + 0x3C1, c.side1_extra);
    PutU8(kSide2 + 0x3C1, c.side2_extra);
    PutU32(kSide1 + 0x3BC, 7);
    PutU32(kSide2 + 0x3BC, c.side2_counter);
    PutU8(kSide2 + 0x3C4, 0);
    PutU8(kSide1 + 0x3B1, 6);
    Call(addr::Match_RecordSide1Win);
    EXPECT_EQ(U32(kSide1 + 0x3BC), c.side1_counter_after);
    EXPECT_EQ(U32(kSide2 + 0x3BC), c.side2_counter_after);
    EXPECT_EQ(U8(kSide2 + 0x3C4), c.side2_reached);
    EXPECT_EQ(U8(kRam + 0x4DA), 6u);
    EXPECT_EQ(Called().back(), c.continuation);
  }
}

}  // namespace
