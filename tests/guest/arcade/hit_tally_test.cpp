// The hit tally: the gates of a hit, the amounts by kind with their variations, the threshold of each stage
// and the overflow, and the hit routines' own tally step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/hit_tally/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

class HitTallyTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide2, kOther = kSide1;
  // The amount of the last hit and the tally before it. The opponent's step stores its amount in a
  // word of its own.
  static constexpr uint32_t kAmount = 0x83C1A030u, kBefore = 0x83C1A034u, kOpponentAmount = 0x83C19FB8u;
  static constexpr uint32_t kRoutines = 0x83A36118u, kPairsA = 0x83A360FCu, kThresholds = 0x83A35E60u;
  static constexpr uint32_t kBaseVar = 0x83A35E80u, kAttackerVar = 0x83C1A038u, kTalliedVar = 0x83A35EA0u;
  std::vector<uint8_t> draws;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hit_tally);
    // HitTally_OnHit expects the player being tallied in A6. Opponent_TallyHit expects the
    // attacker there and the victim in A3.
    arc().SetA(6, kPlayer);
    PutU16(kPlayer + 0x39E, 0x700);
    PutU8(kPlayer + 0x39D, 2);
    PutU8(kOther + 0x39D, 1);
    // The stage byte is an offset into these words and moves in steps of 2: stage 2 reads 110 and
    // stage 30, the last entry, reads 250.
    for (uint32_t s = 0; s < 16; ++s) PutU16(kThresholds + 2 * s, uint16_t(100 + 10 * s));
    // Draw k gives k; the variation tables give +1 (base), +2 (attacker 1) and +3 (tallied 2) at column k.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDB(0, draws.empty() ? 0 : draws.front());
      if (!draws.empty()) draws.erase(draws.begin());
    });
    for (uint32_t k = 0; k < 32; ++k) {
      PutU8(kBaseVar + k, 1);
      PutU8(kAttackerVar + 32 * 1 + k, 2);
      PutU8(kTalliedVar + 32 * 2 + k, 3);
    }
    // Reaction codes are even and an entry takes four bytes, so code 0x12 is found at byte offset
    // 0x24.
    PutU32(kRoutines + 0x10 * 2, addr::HitTally_AddFromTableA);
    PutU32(kRoutines + 0x12 * 2, addr::HitTally_AddFixed);
  }
};

// Code 0x12 has a fixed amount of 8, and three draws add 1, 2 and 3 to make 14. The tally goes
// from 20 to 34, with the old value kept in kBefore.
TEST_F(HitTallyTest, AHitAddsTheKindsAmountWithItsVariations) {
  PutU8(kPlayer + 0x55, 0x12);
  PutU16(kPlayer + 0x5E, 20);
  const auto before = Snapshot();
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kBefore), 20);
  EXPECT_EQ(U16(kAmount), 8 + 1 + 2 + 3);
  EXPECT_EQ(U16(kPlayer + 0x5E), 34);
  EXPECT_EQ(U16(kPlayer + 0x5C), 130);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 3u);
  const auto changes = before.ChangesOutside({{kAmount, 2}, {kBefore, 2}, {kPlayer + 0x5C, 4}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// A row is two words: row 2 starts at byte 8 with the amount 30, followed by the 7 that goes to
// +0x5C. The variations add 6 to the amount and nothing to the second word.
TEST_F(HitTallyTest, TablePairsByRow) {
  PutU8(kPlayer + 0x55, 0x10);
  PutU8(kPlayer + 0x1FD, 2);
  PutU16(kPairsA + 8, 30);
  PutU16(kPairsA + 10, 7);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 36);
  EXPECT_EQ(U16(kPlayer + 0x5C), 7);
}

// The two gates act at different points. A nonzero word at +0x1F2 leaves before anything is
// stored, while a guard still records the old tally and an amount of 0.
TEST_F(HitTallyTest, GatesOfAHit) {
  PutU16(kAmount, 0x5555);
  PutU16(kBefore, 0x6666);
  PutU16(kPlayer + 0x1F2, 1);
  PutU16(kPlayer + 0x5E, 20);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 0x5555);
  EXPECT_EQ(U16(kBefore), 0x6666);
  PutU16(kPlayer + 0x1F2, 0);
  PutU8(kPlayer + 0x49, 1);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 0);
  EXPECT_EQ(U16(kBefore), 20);
  EXPECT_EQ(U16(kPlayer + 0x5E), 20);
}

// Reaching the threshold is enough: 86 + 14 = 100 overflows at stage 0 and 85 + 14 = 99 does not.
// The stage then advances by 2, and 30 wraps round to 0.
TEST_F(HitTallyTest, TheThresholdOfTheStage) {
  const struct {
    uint16_t tally;
    uint8_t stage, stage_after, overflows;
  } cases[] = {{86, 0, 2, 1}, {85, 0, 0, 0}, {236, 30, 0, 1}, {95, 2, 2, 0}, {96, 2, 4, 1}};
  for (const auto& c : cases) {
    // An overflow marks the player and raises the counter at +0x256, so each case has to start
    // from a new set-up; a marked player would overflow whatever its tally.
    SetUp();
    PutU8(kPlayer + 0x55, 0x12);
    PutU16(kPlayer + 0x5E, c.tally);
    PutU8(kPlayer + 0x2B1, c.stage);
    Run(addr::HitTally_OnHit);
    EXPECT_EQ(U8(kPlayer + 0x2B1), c.stage_after) << c.tally;
    EXPECT_EQ(U8(kPlayer + 0x256), c.overflows) << c.tally;
    EXPECT_EQ(U16(kPlayer + 0x5E), c.overflows ? 0 : c.tally + 14) << c.tally;
  }
}

// The mark at +0x123 skips the amounts altogether. No random byte is drawn and the stage stays at
// 4, but both words are cleared and the overflow is counted.
TEST_F(HitTallyTest, AMarkedPlayerOverflowsAtOnce) {
  PutU8(kPlayer + 0x123, 1);
  PutU8(kPlayer + 0x55, 0x3A);
  PutU8(kPlayer + 0x2B1, 4);
  PutU16(kPlayer + 0x5E, 3);
  PutU16(kPlayer + 0x5C, 3);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U8(kPlayer + 0x256), 1);
  EXPECT_EQ(U16(kPlayer + 0x5E), 0);
  EXPECT_EQ(U16(kPlayer + 0x5C), 0);
  EXPECT_EQ(U8(kPlayer + 0x55), 0x3A);
  EXPECT_EQ(U8(kPlayer + 0x2B1), 4);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
}

// Codes fall into those that become 0x18, those that become 0x1C, those that are kept, and the
// rest, which become 0x12.
TEST_F(HitTallyTest, OverflowReplacesTheReactionCode) {
  const struct {
    uint8_t before, after;
  } cases[] = {{0x36, 0x18}, {0x2A, 0x18}, {0x30, 0x18}, {0x3A, 0x3A}, {0x46, 0x18}, {0x32, 0x18}, {0x4C, 0x1C},
               {0x4E, 0x1C}, {0x44, 0x1C}, {0x3E, 0x1C}, {0x18, 0x18}, {0x1A, 0x1A}, {0x1C, 0x1C}, {0x1E, 0x1E},
               {0x0E, 0x0E}, {0x22, 0x22}, {0x10, 0x12}, {0x00, 0x12}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x55, c.before);
    Run(addr::HitTally_Overflow);
    EXPECT_EQ(U8(kPlayer + 0x55), c.after) << std::hex << int(c.before);
    EXPECT_EQ(U8(kPlayer + 0x123), 1);
  }
  // One count for each of the 18 cases, including those whose code did not change.
  EXPECT_EQ(U8(kPlayer + 0x256), 18);
}

// With the byte at +0x166 set, only the base variation applies and its result is not limited: 8 -
// 16 = -8 takes the tally from 50 to 42.
TEST_F(HitTallyTest, BaseOnlyVariationMayLowerTheTally) {
  PutU8(kPlayer + 0x166, 1);
  PutU8(kBaseVar + 5, 0xF0);  // -16
  draws = {5};
  PutU16(kPlayer + 0x5E, 50);
  PutU8(kPlayer + 0x55, 0x12);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(int16_t(U16(kAmount)), -8);
  EXPECT_EQ(U16(kPlayer + 0x5E), 42);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
}

// The lower limit applies at each step, not to the sum. After the base step the amount is 9, the
// attacker's -128 makes it 1, and the tallied fighter's 3 is added to that.
TEST_F(HitTallyTest, AFighterVariationNeverLeavesANegativeAmount) {
  PutU8(kAttackerVar + 32 + 7, 0x80);  // -128
  draws = {0, 7, 0};
  PutU8(kPlayer + 0x55, 0x12);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 1 + 3);
}

// The amount here starts at 10. The stage belongs to the attacker while the tally, the mark and
// the counter belong to the victim. Stage 2 has the threshold 110, so 80 + 6 stays below it and
// 104 + 16 passes it.
TEST_F(HitTallyTest, TheOpponentsStepTalliesTheVictim) {
  arc().SetA(6, kOther);  // the attacker
  arc().SetA(3, kPlayer);
  PutU16(kPlayer + 0x5E, 80);
  PutU8(kOther + 0x2B1, 2);
  PutU8(kBaseVar + 1, 0xC0);  // -64: 10 - 64 becomes 1
  draws = {1, 0, 0};
  Run(addr::Opponent_TallyHit);
  EXPECT_EQ(U16(kOpponentAmount), 1 + 2 + 3);
  EXPECT_EQ(U16(kPlayer + 0x5E), 86);
  EXPECT_EQ(U16(kPlayer + 0x5C), 100);
  EXPECT_EQ(U8(kPlayer + 0x256), 0);
  PutU16(kPlayer + 0x5E, 104);
  draws = {0, 0, 0};
  Run(addr::Opponent_TallyHit);
  EXPECT_EQ(U8(kOther + 0x2B1), 4);  // the attacker's stage moves on
  EXPECT_EQ(U8(kPlayer + 0x256), 1);
  EXPECT_EQ(U8(kPlayer + 0x123), 1);
  EXPECT_EQ(U16(kPlayer + 0x5E), 0);
  ClearCalls();
  Run(addr::Opponent_TallyHit);  // marked: counted again at once
  EXPECT_EQ(U8(kPlayer + 0x256), 2);
  EXPECT_EQ(U8(kOther + 0x2B1), 4);
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 0u);
}

// With +0x2A0 set, code 0x12 gives 12 and 100 where the ordinary path gives 8 and 130. The
// variations still add 6.
TEST_F(HitTallyTest, FlaggedAndKindHits) {
  PutU8(kPlayer + 0x2A0, 1);
  for (const auto& [code, amount] : {std::pair<uint8_t, uint16_t>{0x16, 8}, {0x2C, 8}, {0x12, 12}}) {
    PutU8(kPlayer + 0x55, code);
    PutU16(kPlayer + 0x5C, 0);
    Run(addr::HitTally_OnHit);
    EXPECT_EQ(U16(kAmount), amount + 6) << int(code);
    EXPECT_EQ(U16(kPlayer + 0x5C), 100);
  }
  PutU8(kPlayer + 0x1FC, 11);
  PutU16(0x83A35DF8u + 11 * 4, 20);
  // A nonzero word at 0x380 moves the lookup 12 rows on, from row 11 to row 23.
  PutU16(0x83A35DF8u + 23 * 4, 40);
  PutU16(kPlayer + 0x5C, 0);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 26);
  SetW(0x380, 1);
  Run(addr::HitTally_OnHit);
  EXPECT_EQ(U16(kAmount), 46);
}

}  // namespace
