// The script-driven player's decision helpers: reach windows, random masks, the box and flag decisions,
// the reach trigger, the response selection and the box test by fighter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Runs the scripted player's decision routines on hand-built guest memory and checks the answers
// and the state they leave. SetUp puts kMe in A6 and replaces chance with stubs: the random byte
// comes from random_, the chance roll answers 0 and the random pick gives 9, so a test sets its
// own luck. The tests then write bytes at offsets from kMe and kHim, run a routine, and read back
// FR, the registers and those bytes. The routines keep latches, counts and delays there, so the
// order of runs within a test matters.
constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;

class DecisionsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    // The stub reads random_ at call time, so a test can change the draw between runs without
    // stubbing again.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    Answer(addr::Cpu_RollFighterChance, 0);
    // This 9 is the delay the box and flag decisions are expected to store after a declined roll.
    Stub(addr::Arcade_RandomPickTable58D0, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, 9); });
    Answer(addr::Player_TestReachToObject, 1);
    StubAll({addr::Cpu_ReachTestOpponent});
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
    PutU16(kHim + 0x39E, 0x700);
  }
  // Folds FR into yes or no; TriggerA reads FR itself because it has to tell 1, 2 and 3 apart.
  bool Yes(uint32_t routine) {
    Run(routine);
    return arc().FR() != 0;
  }
  uint8_t random_ = 0;
};

TEST_F(DecisionsTest, ReachWindowAndTargetX) {
  const struct {
    int16_t reach, dx;
    bool within;
  } cases[] = {{0, 64, true}, {0, -64, true}, {0, 65, false}, {0, -65, false}, {10, 74, true}, {10, 75, false}};
  // The window is 64 plus the reach at +0x1C2, ends included: with reach 10 a distance of 74
  // passes and 75 fails.
  for (const auto& c : cases) {
    PutU16(kMe + 0x1C2, uint16_t(c.reach));
    PutU16(kMe + 0x08, 1000);
    PutU16(kHim + 0x08, uint16_t(1000 + c.dx));
    EXPECT_EQ(Yes(addr::Player_IsOpponentWithinReach1C2), c.within) << c.dx;
    EXPECT_EQ(arc().A(0), kHim);
  }
  // Being at the target allows 4 units either way: 504 and 496 match a target of 500, 505 and 495
  // do not.
  for (const auto& [dx, near] : {std::pair{4, true}, std::pair{-4, true}, std::pair{5, false}, std::pair{-5, false}}) {
    PutU16(kMe + 0x08, uint16_t(500 + dx));
    PutU16(kMe + 0x222, 500);
    EXPECT_EQ(Yes(addr::Player_TestAtTargetX), near) << dx;
  }
}

TEST_F(DecisionsTest, TriggerA) {
  // The block byte or a latch already set gives 0. In mode 0 a decision answers 1. In mode 6 a
  // decision answers 2 if its kind differs from kind_a (3 against 4) and 0 if they match (3
  // against 3); with nothing decided, mode 6 answers 3 while kind_b is 0. Answers 1 and 2 set the
  // latch, answer 3 leaves it clear.
  const struct {
    uint8_t block, latch, mode, decided, kind, kind_a, kind_b;
    int32_t answer;
    uint8_t latch_after;
  } cases[] = {
      {1, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 1},
      {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 6, 1, 3, 4, 0, 2, 1}, {0, 0, 6, 1, 3, 3, 0, 0, 0},
      {0, 0, 6, 0, 0, 0, 0, 3, 0}, {0, 0, 6, 0, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(kMe + 0x19B, c.block);
    PutU8(kMe + 0x16F, c.latch);
    PutU8(kMe + 0x200, c.mode);
    PutU8(kMe + 0x199, c.decided);
    PutU8(kMe + 0x19A, c.kind);
    PutU8(kMe + 0x27D, c.kind_a);
    PutU8(kMe + 0x27F, c.kind_b);
    Run(addr::Player_ScriptCheckTriggerA);
    EXPECT_EQ(arc().FR(), c.answer);
    EXPECT_EQ(arc().DL(0), uint32_t(c.answer));
    EXPECT_EQ(U8(kMe + 0x16F), c.latch_after);
  }
}

TEST_F(DecisionsTest, RandomChoiceUntilTheCountRunsOut) {
  // Entry 2 of the mask table, picked by the word at +0x58. With all bits set no draw can decline,
  // so the count alone ends the yes answers.
  PutU32(0x83A258F0u + 4 * 2, 0xFFFFFFFFu);
  PutU16(kMe + 0x58, 2);
  PutU8(kMe + 0x14A, 1);
  // Allows two yes answers; the third run declines and finds +0x14A cleared.
  PutU8(kMe + 0x221, 2);
  PutU8(kHim + 0x4A, 5);
  EXPECT_TRUE(Yes(addr::Player_RandomChoice));
  EXPECT_EQ(U8(kHim + 0x4A), 0);
  EXPECT_TRUE(Yes(addr::Player_RandomChoice));
  EXPECT_FALSE(Yes(addr::Player_RandomChoice));
  EXPECT_EQ(U8(kMe + 0x14A), 0);
  // A clear mask bit declines without counting.
  PutU32(0x83A258F0u + 4 * 2, ~(1u << 7));
  PutU8(kMe + 0x14A, 1);
  PutU8(kMe + 0x221, 2);
  // The low five bits of the draw pick the mask bit: 0xE7 & 0x1F = 7, the one bit cleared above.
  random_ = 0xE7;  // bit 7
  EXPECT_FALSE(Yes(addr::Player_RandomChoice));
  EXPECT_EQ(U8(kMe + 0x221), 2);
}

TEST_F(DecisionsTest, ScriptRandomBitFromTheFightersList) {
  constexpr uint32_t kTable = 0x40B00000u;
  PutU8(kMe + 0x39D, 1);
  PutU16(kMe + 0x58, 1);
  // The table holds 16-bit offsets, so this word covers two fighters: the high half 0x0000 for
  // fighter 0, the low half 0x0010 for fighter 1.
  PutWords(kTable, {0x00000010u});  // fighter 1's list at +0x10
  PutWords(kTable + 0x10, {0, 1u << 5});
  for (const auto& [bit, yes] : {std::pair{5, true}, std::pair{6, false}}) {
    // The extra 0x20 lies above the five-bit number: a draw of 0x25 must leave 5 in D0, not 0x25.
    random_ = uint8_t(0x20 | bit);
    arc().SetA(0, kTable);
    Run(addr::Player_ScriptRandomBit);
    EXPECT_EQ(arc().FR() != 0, yes);
    EXPECT_EQ(arc().DL(0), uint32_t(bit));
    EXPECT_EQ(arc().A(0), kTable + 0x10);
  }
}

TEST_F(DecisionsTest, BoxDecision) {
  PutU8(kMe + 0x173, 1);
  PutU16(kMe + 0x08, 100);
  PutU16(kMe + 0x0C, 50);
  // The first two bytes are signed offsets from the player: 100 + 20 = 120, and 0xF6 is -10, so 50
  // - 10 = 40. The sizes extend to either side of the centre, which is why 114, 6 away, is inside
  // a box of 10.
  PutBytes(kMe + 0x251, {20, 0xF6, 10, 5});  // box centred at (120, 40), 10 by 5
  PutU16(kHim + 0x1C2, 8);
  const struct {
    int16_t x, y;
    uint8_t facing;
    int32_t chance;
    bool yes;
    uint8_t delay;
  } cases[] = {
      {122, 40, 0, 1, true, 0},   // reach point 122 - 8 = 114, inside
      {118, 40, 1, 1, true, 0},   // facing: 118 + 8 = 126, inside
      {100, 40, 1, 1, false, 0},  // facing: 100 + 8 = 108, 12 left of the centre
      {140, 40, 0, 1, false, 0},  // 132: outside
      {122, 40, 0, 0, false, 9},  // inside, but the draw declines
  };
  for (const auto& c : cases) {
    // A declined roll leaves a delay and a yes leaves +0x199 set; both are cleared so that no case
    // inherits them.
    PutU8(kMe + 0x244, 0);
    PutU8(kMe + 0x199, 0);
    Answer(addr::Cpu_RollFighterChance, c.chance);
    PutU16(kHim + 0x08, uint16_t(c.x));
    PutU16(kHim + 0x0C, uint16_t(c.y));
    PutU8(kHim + 0x12, c.facing);
    EXPECT_EQ(Yes(addr::Player_DecideIfOpponentInBox), c.yes) << c.x;
    EXPECT_EQ(U8(kMe + 0x199), c.yes ? 1 : 0);
    if (c.yes) EXPECT_EQ(U8(kMe + 0x19A), 3);
    EXPECT_EQ(U8(kMe + 0x244), c.delay);
  }
  // A running delay or a disabled box decides nothing.
  PutU8(kMe + 0x244, 1);
  EXPECT_FALSE(Yes(addr::Player_DecideIfOpponentInBox));
}

TEST_F(DecisionsTest, FlagDecision) {
  PutU8(kMe + 0x174, 1);
  Answer(addr::Cpu_RollFighterChance, 1);
  EXPECT_FALSE(Yes(addr::Player_DecideOnOpponentFlags));
  // One flag is raised at a time, to show that each is enough without the other two.
  for (const uint32_t f : {0x124u, 0x1F0u, 0x123u}) {
    PutU8(kHim + 0x124, 0);
    PutU8(kHim + 0x1F0, 0);
    PutU8(kHim + 0x123, 0);
    PutU8(kHim + f, 1);
    EXPECT_TRUE(Yes(addr::Player_DecideOnOpponentFlags));
    EXPECT_EQ(U8(kMe + 0x19A), 4);
  }
  // The last pass left +0x123 set, so the refusal here comes from the roll alone.
  Answer(addr::Cpu_RollFighterChance, 0);
  EXPECT_FALSE(Yes(addr::Player_DecideOnOpponentFlags));
  EXPECT_EQ(U8(kMe + 0x245), 9);
}

TEST_F(DecisionsTest, ReachTrigger) {
  constexpr uint32_t kChances = 0x40B10000u;
  PutU32(0x83B3D0E0u, kChances);
  // The high half, 0x0004, is the offset of the list; its mask of all ones accepts whatever is
  // drawn.
  PutWords(kChances, {0x00040000u, 0xFFFFFFFFu});  // fighter 0's list at +4
  PutU16(kHim + 0x08, 10);  // within reach
  PutU8(kMe + 0x1D9, 2);
  // The first run in reach only loads the countdown from +0x1D9; the second takes it from 2 to 1,
  // and the third ends it and raises +0x270.
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x271), 2);
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x271), 1);
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x270), 1);
  // Out of reach, or another mode, resets it.
  PutU16(kHim + 0x08, 500);
  // A leftover cooldown, to show that leaving reach clears it along with the trigger.
  PutU8(kMe + 0x272, 4);
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x270), 0);
  EXPECT_EQ(U8(kMe + 0x272), 0);
  // A declined draw cools down for 30 frames.
  PutU16(kHim + 0x08, 10);
  PutWords(kChances, {0x00040000u, 0});
  // With 1 left the next run ends the countdown and draws at once, against a mask that is now 0.
  PutU8(kMe + 0x271, 1);
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x272), 30);
  Run(addr::Player_ScriptUpdateTimers270);
  EXPECT_EQ(U8(kMe + 0x272), 29);
}

TEST_F(DecisionsTest, ResponseFromTheOpponentsAttackObject) {
  constexpr uint32_t kObject = kRam + 0x2500, kFrame = 0x40B20000u;
  // An object is named by its 16-bit offset from kRam, and an offset of 0 means there is none.
  PutU16(kHim + 0x1D4, 0x2500);
  PutU8(kObject + 0x02, 2);
  PutU32(kObject + 0x1C, kFrame);
  PutU8(kFrame + 0x17, 0xFE);
  PutU8(kFrame + 0x23, 12);
  EXPECT_TRUE(Yes(addr::Player_SelectResponse275));
  EXPECT_EQ(U8(kMe + 0x275), 12);  // -2 takes the frame's byte +0x23
  // No object, no attack: nothing.
  PutU16(kHim + 0x1D4, 0);
  EXPECT_FALSE(Yes(addr::Player_SelectResponse275));
}

TEST_F(DecisionsTest, EdgeRemap) {
  constexpr uint32_t kRecords = 0x40B30000u, kRecord = 0x40B31000u;
  PutU32(0x83B3D2E0u, kRecords);
  PutU32(kRecords + 4 * 3, kRecord);
  PutU16(kRecord + 0x2E, 40);
  PutU8(kMe + 0x39D, 3);
  PutU16(kRam + 0xF88, 1000);
  arc().SetA(0, kHim);
  const struct {
    uint8_t code, airborne;
    int16_t x_off, velocity;
    uint16_t height;
    uint32_t code_after;
  } cases[] = {{6, 1, 50, -1, 30, 23}, {24, 1, 300, 2, 40, 23}, {6, 1, 150, -1, 30, 6},
               {6, 1, 50, 1, 30, 6},   {6, 1, 50, -1, 41, 6},   {7, 1, 50, -1, 30, 7},
               {6, 0, 50, -1, 30, 6}};
  // Codes 6 and 24 become 23 when the opponent is airborne, no higher than the 40 in the fighter's
  // record, and near an edge while moving towards it: 50 with velocity -1, or 300 with velocity 2.
  // Each later row breaks one condition of the first, such as height 41, and keeps its code.
  for (const auto& c : cases) {
    arc().SetDL(6, c.code);
    PutU8(kHim + 0x181, c.airborne);
    PutU16(kHim + 0x08, uint16_t(1000 + c.x_off));
    PutU16(kHim + 0x3C, uint16_t(c.velocity));
    PutU16(kHim + 0x182, c.height);
    // The answer is yes with or without a remap, so the outcome has to be read from D6.
    EXPECT_TRUE(Yes(addr::Player_RemapReactionNearEdge));
    EXPECT_EQ(arc().DL(6), c.code_after) << int(c.code) << " " << c.x_off;
  }
}

TEST_F(DecisionsTest, BoxTestByFighter) {
  PutU8(kMe + 0x39D, 2);
  // A row is 8 bytes, so fighter 2's starts at 16. The index is D1 / 2, plus 4 when D2 is 12: D1 =
  // 4 with D2 = 12 gives 6, entry 11. An entry of 0xFF means no test, and D1 = 0x13, which would
  // land past the row, runs none either.
  PutBytes(0x83A259D8u + 16, {5, 0xFF, 7, 8, 9, 10, 11, 0xFF});
  const struct {
    uint16_t d1;
    uint8_t d2;
    bool runs;
    uint8_t entry;
  } cases[] = {{0, 0, true, 5}, {2, 0, false, 0}, {4, 12, true, 11}, {6, 12, false, 0}, {0x13, 0, false, 0}};
  for (const auto& c : cases) {
    ClearCalls();
    arc().SetDW(1, c.d1);
    arc().SetDB(2, c.d2);
    Run(addr::Player_RunBoxTestByFighter);
    EXPECT_EQ(Count(addr::Cpu_ReachTestOpponent), c.runs ? 1u : 0u) << c.d1;
    if (c.runs) EXPECT_EQ(CallsTo(addr::Cpu_ReachTestOpponent)[0].d[0] & 0xFF, c.entry);
    else EXPECT_EQ(arc().FR(), 0);
  }
}

}  // namespace
