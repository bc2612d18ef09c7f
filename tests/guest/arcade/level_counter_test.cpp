// The match level counter: its gates, the time step and the press count of a fight frame, the press bonus,
// the random fall, the ratio grade and the event bump, each ending in the level update.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/level_counter/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace level_counter_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Words holding the last amount each routine applied. The fall is kept negated, so a fall of 30
// reads back as uint16_t(-30).
constexpr uint32_t kLastBonus = 0x83C19FD0u, kLastFall = 0x83C19FBCu, kLastGrade = 0x83C19FC8u;
// kBonuses holds bytes indexed by the press count. kFalls holds words reached through a random
// byte.
constexpr uint32_t kBonuses = 0x83A35758u, kFalls = 0x83A357C8u;

class LevelCounterTest : public ArcadeFlowTest {
 protected:
  uint8_t random = 0;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_level_counter);
    StubAll({addr::Match_UpdateLevelFromScore, addr::DebugOutputSink});
    // The lambda reads the member at call time, so a test may set it after SetUp. It writes D0.b
    // alone and leaves the upper bits of D0 as they were.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random); });
    // The expected counters below are written as offsets from this 100. The loops call SetUp again
    // for each case, because the exact call lists they check need an empty log.
    SetW(0x4BE, 100);
  }
  uint16_t Counter() const { return W(0x4BE); }
};

// Mode 3 stops all five routines. Otherwise the byte at +0x496 decides: four run only with it set,
// the frame tick only with it clear.
TEST_F(LevelCounterTest, TheGates) {
  const struct {
    uint32_t routine;
    bool runs_frozen;  // runs with +0x496 set (else only with it clear)
  } routines[] = {{addr::Match_BumpEventCounter, true}, {addr::Match_AddPressBonus, true},
                  {addr::Match_SubRandomLevel, true}, {addr::Match_AddRatioGrade, true},
                  {addr::Match_LevelFrameTick, false}};
  for (const auto& r : routines) {
    for (uint8_t mode : {0, 3, 4}) {
      for (uint8_t freeze : {0, 1}) {
        SetUp();
        SetB(0x397, mode);
        SetB(0x496, freeze);
        // 0xEF is 239, so this tick is the 240th. With a smaller value the tick would run but
        // leave the counter at 100, and the check for a change would fail.
        SetW(0x4C4, 0xEF);  // the frame tick's time step falls due
        // 1 over 1 is 100 percent, which earns grade 3. Zeros here would give grade 0 and no
        // visible change.
        SetW(0x594, 1);
        SetW(0x596, 1);
        // Past 60 presses the bonus is a fixed 4, so no bonus table entry is needed.
        SetW(0x588, 70);
        // The random byte is 0 here and picks the first entry, so the counter falls to 99.
        PutU16(kFalls, 1);
        const auto before = Snapshot();
        Run(r.routine);
        const bool runs = mode != 3 && (freeze != 0) == r.runs_frozen;
        SCOPED_TRACE(::testing::Message() << std::hex << r.routine << " mode " << int(mode) << " freeze "
                                          << int(freeze));
        if (runs) {
          EXPECT_NE(Counter(), 100);
          EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 1u);
          EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
        } else {
          EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::DebugOutputSink});
          // A stopped routine may touch only stack and registers, so even the tick's own timer
          // must keep 0xEF.
          const auto changes = before.ChangesOutside({Stack(), Registers()});
          EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
        }
      }
    }
  }
}

TEST_F(LevelCounterTest, TheFrameTick) {
  SetW(0x4C4, 0xEE);
  Run(addr::Match_LevelFrameTick);
  EXPECT_EQ(W(0x4C4), 0xEF);
  EXPECT_EQ(Counter(), 100);
  EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 0u);
  // The 240th frame: the time step, and its presses are still counted.
  SetW(0x88, 0x0010);
  SetB(0x700 + 0x382, 1);
  Run(addr::Match_LevelFrameTick);
  EXPECT_EQ(W(0x4C4), 0);
  EXPECT_EQ(Counter(), 103);
  EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 1u);
  EXPECT_EQ(W(0x588), 1);
}

// A press counts when its bit is set now and was clear in the word before. The flag at 0x700 +
// 0x382 picks the side that is read. From 0x7FFF the count jumps straight to 0xFFFF and stays
// there.
TEST_F(LevelCounterTest, ThePressCount) {
  const struct {
    const char* name;
    uint8_t version;
    uint16_t side1, side1_before, side2, side2_before, count, after;
  } cases[] = {
      {"side 1 with its version flag", 1, 0x0100, 0, 0, 0, 5, 6},
      {"held, not new", 1, 0x0100, 0x0100, 0x0100, 0, 5, 5},
      {"without the flag side 2 counts", 0, 0x0100, 0x0100, 0x0100, 0, 5, 6},
      {"without the flag side 1 does not", 0, 0x0100, 0, 0, 0, 5, 5},
      {"a direction is no press", 1, 0x000F, 0, 0, 0, 5, 5},
      {"the count saturates at 0x7FFF", 1, 0x0040, 0, 0, 0, 0x7FFF, 0xFFFF},
      {"and stays", 1, 0x0040, 0, 0, 0, 0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SetUp();
    SetB(0x700 + 0x382, c.version);
    SetW(0x88, c.side1);
    SetW(0x8A, c.side1_before);
    SetW(0x8C, c.side2);
    SetW(0x8E, c.side2_before);
    SetW(0x588, c.count);
    Run(addr::Match_LevelFrameTick);
    EXPECT_EQ(W(0x588), c.after) << c.name;
    EXPECT_EQ(W(0x4C4), 1) << c.name;
  }
}

TEST_F(LevelCounterTest, ThePressBonus) {
  const struct {
    uint16_t count, bonus;
  } cases[] = {{0, 9}, {60, 7}, {61, 4}, {0xFFFF, 4}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kBonuses + 0, 9);
    PutU8(kBonuses + 60, 7);
    // A trap value: a count of 61 must give the fixed 4 without reading this entry.
    PutU8(kBonuses + 61, 99);
    SetB(0x496, 1);
    SetW(0x588, c.count);
    Run(addr::Match_AddPressBonus);
    EXPECT_EQ(Counter(), 100 + c.bonus) << c.count;
    EXPECT_EQ(U16(kLastBonus), c.bonus) << c.count;
    EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Match_UpdateLevelFromScore});
  }
}

TEST_F(LevelCounterTest, TheRandomFallMayWrapBelowZero) {
  const struct {
    uint8_t random;
    uint16_t after, last;
  } cases[] = {{0xFF, 70, uint16_t(-30)}, {0x11, uint16_t(100 - 200), uint16_t(-200)}};
  for (const auto& c : cases) {
    SetUp();
    // Random 0xFF lands on offset 0x3E and 0x11 on 0x10, which fits a mask of 0x3E that keeps the
    // offset even and inside 32 words.
    PutU16(kFalls + 0x3E, 30);
    PutU16(kFalls + 0x10, 200);
    SetB(0x496, 1);
    random = c.random;
    Run(addr::Match_SubRandomLevel);
    EXPECT_EQ(Counter(), c.after);
    EXPECT_EQ(U16(kLastFall), c.last);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::Match_UpdateLevelFromScore}));
  }
}

// The grade follows the whole percentage: up to 60 gives 0, up to 80 gives 1, up to 90 gives 2,
// above that 3. So 4/5 is 80 and gives 1. A zero in either word gives 0.
TEST_F(LevelCounterTest, TheRatioGrade) {
  const struct {
    uint16_t dividend, divisor, grade;
  } cases[] = {{0, 5, 0}, {5, 0, 0}, {7, 7, 3}, {60, 100, 0}, {61, 100, 1}, {80, 100, 1}, {81, 100, 2},
               {90, 100, 2}, {91, 100, 3}, {3, 5, 0}, {4, 5, 1},
               {300, 100, 0}};  // the quotient is a byte: 300 is 44
  for (const auto& c : cases) {
    SetUp();
    SetB(0x496, 1);
    SetW(0x596, c.dividend);
    SetW(0x594, c.divisor);
    Run(addr::Match_AddRatioGrade);
    EXPECT_EQ(U16(kLastGrade), c.grade) << c.dividend << "/" << c.divisor;
    EXPECT_EQ(Counter(), 100 + c.grade);
    // The level update runs even when the grade is 0 and the counter has not moved.
    EXPECT_EQ(Count(addr::Match_UpdateLevelFromScore), 1u);
  }
}

TEST_F(LevelCounterTest, TheEventBump) {
  SetB(0x496, 1);
  // The bump is a plain 16-bit add, so 0xFFFF wraps to 0, unlike the press count, which sticks at
  // its top.
  SetW(0x4BE, 0xFFFF);
  Run(addr::Match_BumpEventCounter);
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Match_UpdateLevelFromScore});
}

}  // namespace level_counter_test
