// The match's score word and level value: the recomputation with its bounds, and the routines that raise
// and lower the score with their gates and tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/score/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Drives the routines that raise, lower and recompute the match score at 0x4BE, and checks the
// level at 0x484 that follows from it. The recomputation caps the score, clamps it to a bounds
// pair chosen by rule set, row and column, stores that pair and looks up the level. The fixture
// opens the score gate and sets wide bounds, so a test sees a routine's own step unless it narrows
// them. A second fixture stubs the recomputation to watch the periodic refresh by itself.
class MatchScoreTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kBoundsClassic = 0x40011000u, kBoundsNeoform = 0x40012000u;
  static constexpr uint32_t kLevels = 0x83A35948u, kRuleSet = 0x83A3876Du, kGameMode = 0x83CA294Fu;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_score);
    // The bounds are found through these two pointer words: rule set 0 uses the first, rule set 1
    // the second.
    PutU32(0x83B57E7Cu, kBoundsClassic);
    PutU32(0x83B57E78u, kBoundsNeoform);
    // Level value = score / 8, so each recomputation shows which score it saw.
    for (uint32_t s = 0; s < 256; ++s) PutU8(kLevels + s, uint8_t(s / 8));
    // After the cap at 0xFF no score lies outside this range, so tests that leave it alone see no
    // clamping.
    Bounds(kBoundsClassic, 0, 255);
    SetB(0x496, 1);  // the score gate is open
  }
  // An entry is two words, lower then upper, and the offset is in bytes: row 2, column 3 lies at 2
  // * 64 + 3 * 4 = 140.
  void Bounds(uint32_t table, uint16_t lower, uint16_t upper, uint32_t offset = 0) {
    PutU16(table + offset, lower);
    PutU16(table + offset + 2, upper);
  }
  uint16_t Score() const { return W(0x4BE); }
  uint16_t Level() const { return W(0x484); }
};

// The cap at 0xFF is separate from the bounds: 0x100 ends as 0xFF even under an upper bound of
// 0x1FF. Bounds are inclusive, so 200 stays at 200, while 250 drops to 200 and takes level 25.
TEST_F(MatchScoreTest, RecomputationClampsTheScoreAndTakesTheLevel) {
  const struct {
    uint16_t score, lower, upper, after;
  } cases[] = {
      {50, 0, 255, 50}, {0x100, 0, 0x1FF, 0xFF}, {0xFFFF, 0, 0x1FF, 0xFF},  // 0x100 and above become 0xFF
      {50, 105, 255, 105}, {250, 105, 200, 200}, {200, 105, 200, 200}, {199, 105, 200, 199},
  };
  for (const auto& c : cases) {
    SetW(0x4BE, c.score);
    Bounds(kBoundsClassic, c.lower, c.upper);
    const auto before = Snapshot();
    Run(addr::Match_UpdateLevelFromScore);
    EXPECT_EQ(Score(), c.after) << c.score;
    EXPECT_EQ(Level(), c.after / 8) << c.score;
    EXPECT_EQ(W(0x4C0), c.lower);
    EXPECT_EQ(W(0x4C2), c.upper);
    // The six bytes from 0x4BE are the score and the two stored bounds.
    const auto changes = before.ChangesOutside({{kRam + 0x484, 2}, {kRam + 0x4BE, 6}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(MatchScoreTest, BoundsComeFromTheRuleSetsTableByRowAndColumn) {
  SetW(0x384, 2);
  SetW(0x4D0, 3);
  Bounds(kBoundsClassic, 10, 20, 2 * 64 + 3 * 4);
  Bounds(kBoundsNeoform, 30, 40, 2 * 64 + 3 * 4);
  SetW(0x4BE, 100);
  Run(addr::Match_UpdateLevelFromScore);
  EXPECT_EQ(Score(), 20);
  PutU8(kRuleSet, 1);
  // This run starts from the 20 left by the first, so the other table lifts it to its lower bound
  // of 30.
  Run(addr::Match_UpdateLevelFromScore);
  EXPECT_EQ(Score(), 30);
  EXPECT_EQ(W(0x4C0), 30);
  EXPECT_EQ(W(0x4C2), 40);
}

// Score 7 would look up level 0, so a level of 31 shows that the score is not used here.
TEST_F(MatchScoreTest, DefaultBoundsAreStoredWithoutClampingTheScore) {
  const struct {
    const char* name;
    uint32_t at;
    uint8_t value;
  } cases[] = {
      {"default flag", kRam + 0x4D2, 1},
      {"player 1 extra fighter without the version flag", kSide1 + 0x3C1, 1},
  };
  for (const auto& c : cases) {
    // Prepares the fixture again so that the flag from the row before does not decide this one.
    SetUp();
    PutU8(c.at, c.value);
    SetW(0x4BE, 7);
    Run(addr::Match_UpdateLevelFromScore);
    EXPECT_EQ(W(0x4C0), 105) << c.name;
    EXPECT_EQ(W(0x4C2), 255) << c.name;
    EXPECT_EQ(Level(), 31) << c.name;
    EXPECT_EQ(Score(), 7) << c.name;
  }
}

// 0x300 is above the cap and must still stay. Registers are not excused either, so the routine has
// to leave before changing anything but the stack.
TEST_F(MatchScoreTest, DemonstrationPlayKeepsTheLevel) {
  for (const uint32_t flag : {0x398u, 0x3C9u}) {
    SetUp();
    SetB(flag, 1);
    SetW(0x4BE, 0x300);
    const auto before = Snapshot();
    Run(addr::Match_UpdateLevelFromScore);
    const auto changes = before.ChangesOutside({Stack()});
    EXPECT_TRUE(changes.empty()) << std::hex << flag << DescribeChanges(changes);
  }
}

// The answer is 0 when a player has 0x3C1 set without that same player's 0x382. The other player's
// 0x382 does not help, as the row starting 0, 1, 1, 0 shows.
TEST_F(MatchScoreTest, FlagTestsOfTheTwoPlayers) {
  const struct {
    uint8_t version1, extra1, version2, extra2, mode;
    uint32_t flags, mode_flag;
  } cases[] = {
      {0, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0},
      {0, 0, 1, 1, 0, 1, 1}, {0, 1, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 2, 0, 1},  // a game mode answers yes
  };
  for (const auto& c : cases) {
    PutU8(kSide1 + 0x382, c.version1);
    PutU8(kSide1 + 0x3C1, c.extra1);
    PutU8(kSide2 + 0x382, c.version2);
    PutU8(kSide2 + 0x3C1, c.extra2);
    PutU8(kGameMode, c.mode);
    // Starts nonzero so that the clearing shows.
    arc().SetFA(-1);
    Run(addr::Match_TestFlags382And3C1);
    EXPECT_EQ(arc().DL(0), c.flags);
    EXPECT_EQ(arc().FR(), int32_t(c.flags));
    EXPECT_EQ(arc().FA(), 0);
    Run(addr::Match_IsModeFlagA82);
    EXPECT_EQ(arc().DL(0), c.mode_flag);
  }
}

// The counter at 0x4C8 rises on each call, and the score gains 8 when the new count is even.
TEST_F(MatchScoreTest, RaiseBy2AndEveryOther) {
  SetW(0x4BE, 40);
  Run(addr::Match_RaiseScoreBy2);
  EXPECT_EQ(Score(), 42);
  EXPECT_EQ(Level(), 5);
  for (const auto& [count_after, score] : {std::pair<uint8_t, uint16_t>{1, 42}, {2, 50}, {3, 50}, {4, 58}}) {
    Run(addr::Match_RaiseScoreEveryOther);
    EXPECT_EQ(B(0x4C8), count_after);
    EXPECT_EQ(Score(), score);
  }
}

// Count 15 uses the last table entry, 16, and later counts take a fixed 84. The score stops at 0
// instead of wrapping, as 10 - 84 shows. The count is unsigned: 0xFFFF takes the fixed step, then
// wraps to 0.
TEST_F(MatchScoreTest, LowerByCountTakesItsTableThen84) {
  for (uint32_t k = 0; k < 16; ++k) PutU8(0x83A357A0u + k, uint8_t(k + 1));
  const struct {
    uint16_t count, score, after;
  } cases[] = {{0, 100, 99}, {15, 100, 84}, {16, 100, 16}, {16, 10, 0}, {0xFFFF, 90, 6}};
  for (const auto& c : cases) {
    SetW(0x4C6, c.count);
    SetW(0x4BE, c.score);
    Run(addr::Match_LowerScoreByCount);
    EXPECT_EQ(Score(), c.after) << c.count << " " << c.score;
    EXPECT_EQ(W(0x4C6), uint16_t(c.count + 1));
  }
}

// Count 8 uses the last entry, 100 + 18 = 118, and 9 takes the fixed 32. Unlike the lowering
// routine, this one leaves its count alone.
TEST_F(MatchScoreTest, RaiseByCountTakesItsTableThen32) {
  for (uint32_t k = 0; k < 9; ++k) PutU8(0x83A357BCu + k, uint8_t(10 + k));
  const struct {
    uint16_t count, after;
  } cases[] = {{0, 110}, {8, 118}, {9, 132}};
  for (const auto& c : cases) {
    SetW(0x58A, c.count);
    SetW(0x4BE, 100);
    Run(addr::Match_RaiseScoreByCount58A);
    EXPECT_EQ(Score(), c.after) << c.count;
    EXPECT_EQ(W(0x58A), c.count);
  }
}

// 0x549 picks the table and with it the direction, while 0x580 is the index in both.
TEST_F(MatchScoreTest, AdjustByEntryRaisesOrLowersByTable) {
  PutU8(0x83A35808u + 5, 7);
  PutU8(0x83A358A8u + 5, 9);
  const struct {
    uint8_t table;
    uint16_t after;
  } cases[] = {{0, 107}, {1, 91}};
  for (const auto& c : cases) {
    SetB(0x549, c.table);
    SetB(0x580, 5);
    SetW(0x4BE, 100);
    Run(addr::Match_AdjustScoreByEntry);
    EXPECT_EQ(Score(), c.after);
  }
}

// An entry of 0x80 is not applied as a step. The two registers start nonzero so that the zeros
// handed back can be seen.
TEST_F(MatchScoreTest, AnErrorEntryLeavesTheScore) {
  PutU8(0x83A35808u + 3, 0x80);
  SetB(0x580, 3);
  SetW(0x4BE, 100);
  arc().SetDL(0, 5);
  arc().SetDL(1, 6);
  const auto before = Snapshot();
  Run(addr::Match_AdjustScoreByEntry);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().DL(1), 0u);
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The rows sit on the edges of four bands: 0 to 16, 17 to 80, 81 to 112, and 113 up. With
// side_matches set the score gains 3, 1, 3 or 4, and otherwise it loses 6, 3, 9 or 12. 0xFFFF is
// read as unsigned and lands in the top band.
TEST_F(MatchScoreTest, AdjustByVitalityOfTheCountedPlayer) {
  const struct {
    uint8_t choice;
    uint16_t vitality;
    uint8_t side_matches;
    uint16_t after;
  } cases[] = {
      {1, 144, 1, 104}, {1, 113, 0, 88}, {1, 112, 1, 103}, {1, 81, 0, 91}, {1, 80, 1, 101}, {1, 17, 0, 97},
      {1, 16, 1, 103},  {1, 0, 0, 94},   {1, 0xFFFF, 1, 104},  // a knocked-out player counts as 113 or more
      {0, 144, 1, 104},                                        // bit 0 clear counts player 2
  };
  for (const auto& c : cases) {
    SetB(0x584, c.choice);
    const uint32_t counted = (c.choice & 1) ? kSide1 : kSide2;
    const uint32_t other = (c.choice & 1) ? kSide2 : kSide1;
    PutU16(counted + 0x2C, c.vitality);
    // 50 lies in the second band, so reading the wrong player at 144 would give 101 instead of
    // 104.
    PutU16(other + 0x2C, 50);
    PutU8(counted + 0x381, 1);
    PutU8(other + 0x381, c.side_matches ? 0 : 1);
    SetB(0x4B1, c.side_matches ? 1 : 0);
    SetW(0x4BE, 100);
    Run(addr::Match_AdjustScoreByVitality);
    EXPECT_EQ(Score(), c.after) << int(c.choice) << " " << c.vitality;
  }
}

// The counter at 0x54D stops at 9: count 8 adds the last entry, 28, and moves on, while 9 and
// above add a fixed 48 and stay.
TEST_F(MatchScoreTest, TheVitalityBonusCountsUpToItsTable) {
  for (uint32_t k = 0; k < 9; ++k) PutU8(0x83A357B0u + k, uint8_t(20 + k));
  const struct {
    uint8_t count, count_after;
    uint16_t after;
  } cases[] = {{0, 1, 120}, {8, 9, 128}, {9, 9, 148}, {200, 200, 148}};
  for (const auto& c : cases) {
    SetB(0x584, 0x80);
    SetB(0x54D, c.count);
    SetW(0x4BE, 100);
    Run(addr::Match_AdjustScoreByVitality);
    EXPECT_EQ(Score(), c.after) << int(c.count);
    EXPECT_EQ(B(0x54D), c.count_after);
  }
}

// A set 0x496 does not open the gate while 0x397 is 3, and a zero 0x397 does not open it while
// 0x496 is clear. The table entries are nonzero so that a step taken by mistake would move the
// score.
TEST_F(MatchScoreTest, TheScoreGateHoldsTheFightControlsRoutines) {
  PutU8(0x83A35808u, 7);
  for (uint32_t k = 0; k < 9; ++k) PutU8(0x83A357BCu + k, 10);
  const struct {
    uint8_t version_code, forced;
  } cases[] = {{3, 1}, {0, 0}, {3, 0}};
  for (const auto& c : cases) {
    SetB(0x397, c.version_code);
    SetB(0x496, c.forced);
    SetW(0x4BE, 100);
    const auto before = Snapshot();
    for (const uint32_t routine :
         {addr::Match_RaiseScoreByCount58A, addr::Match_AdjustScoreByEntry, addr::Match_AdjustScoreByVitality}) {
      Run(routine);
      const auto changes = before.ChangesOutside({Stack()});
      EXPECT_TRUE(changes.empty()) << std::hex << routine << DescribeChanges(changes);
    }
  }
}

}  // namespace

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// With the recomputation stubbed, changes to score and level come from Match_RefreshLevelBounds
// itself. The random field is the byte that its draw returns in D0.
class LevelRefreshTest : public ArcadeFlowTest {
 protected:
  uint8_t random = 0;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_score);
    Stub(addr::Match_UpdateLevelFromScore);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random); });
  }
};

TEST_F(LevelRefreshTest, DemonstrationOr3C9TakeTheDefaults) {
  for (const uint32_t flag : {0x3C9u, 0x398u}) {
    SetUp();
    SetB(flag, 1);
    // 15 is the step that may clear the score, so an advance would show as 0.
    SetB(0x3CA, 15);
    Run(addr::Match_RefreshLevelBounds);
    EXPECT_EQ(W(0x4C0), 105);
    EXPECT_EQ(W(0x4C2), 255);
    EXPECT_EQ(W(0x484), 31);
    EXPECT_EQ(B(0x3CA), 15);  // the periodic step does not advance
    EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 0u);
  }
}

// A draw is made when the counter wraps: 14 becomes 15 without one, 15 becomes 0 with one. A draw
// of 0 clears the score, and the other values tried keep it. The recomputation runs in both cases.
TEST_F(LevelRefreshTest, EverySixteenthStepMayClearTheScore) {
  const struct {
    uint8_t ticks, random;
    uint16_t score;
    size_t draws;
  } cases[] = {{0, 0, 90, 0}, {14, 0, 90, 0}, {15, 0, 0, 1}, {15, 13, 90, 1}, {15, 23, 90, 1}, {15, 0x2D, 90, 1}};
  for (const auto& c : cases) {
    SetUp();
    random = c.random;
    SetB(0x3CA, c.ticks);
    SetW(0x4BE, 90);
    SetW(0x4C0, 50);
    SetW(0x484, 9);
    Run(addr::Match_RefreshLevelBounds);
    EXPECT_EQ(B(0x3CA), (c.ticks + 1) & 15);
    EXPECT_EQ(W(0x4BE), c.score) << int(c.ticks) << " " << int(c.random);
    EXPECT_EQ(W(0x4C2), 0);  // the defaults are not written
    EXPECT_EQ(Count(addr::Arcade_RandomByte), c.draws);
    EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 1u);
  }
}

}  // namespace
