// The round-start resets and single-player choices on a synthetic work RAM, with the random byte played by a
// scripted stub.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
// The two player blocks have the same layout and lie 0x400 bytes apart.
constexpr uint32_t kP1 = kRam + 0x700, kP2 = kRam + 0xB00;
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kVariantTable = 0x83A35554u, kLevelBonusTable = 0x83A35534u;
constexpr uint32_t kFinalRuleA = 0x83CA0A92u, kFinalRuleB = 0x83CA0BBFu, kFinalRuleC = 0x83CA2906u;
constexpr uint32_t kStarterFlags = 0x83CA6C88u;
constexpr uint32_t kRandomLast = 0x83C3393Cu, kRandomSeedSource = 0x83C33938u;

// The real choice and reset routines run against scripted random bytes. A test that ends with
// random_ empty has also shown that at least the scripted number of draws was made; draws beyond
// the script answer 0.
class RoundStartTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    Stub(addr::Arcade_ResetByMode);
    Stub(addr::ArcadeRandom_Seed);
    // The random byte: the scripted values in turn, then 0.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext& c, uint8_t*) {
      uint8_t v = 0;
      if (!random_.empty()) {
        v = random_.front();
        random_.pop_front();
      }
      // The value is returned both in the low byte of D0 and in r3.
      arc().SetDB(0, v);
      c.r3.u64 = v;
    });
    // The generator is seeded before a draw while this word is 0, so 1 keeps seeding out of the
    // tests that do not ask for it.
    PutU32(kRandomLast, 1);
    // The variant table maps index i to variant i.
    for (uint8_t i = 0; i < 16; ++i) PutU8(kVariantTable + i, i);
  }
  std::deque<uint8_t> random_;
};

TEST_F(RoundStartTest, ClearRoundBlockClearsItsBytesAndTheScores) {
  // The block is filled with 0xA5 first, so each 0 found later must have been written by the
  // reset.
  PutBytes(kRam, std::vector<uint8_t>(0x1000, 0xA5));
  const auto before = Snapshot();
  CallGuest(addr::Arcade_ResetAll);
  EXPECT_EQ(Bytes(kRam + 0x480, 0x140), std::vector<uint8_t>(0x140, 0));
  for (uint32_t player : {kP1, kP2}) {
    EXPECT_EQ(U32(player + 0x398), 0u);
    EXPECT_EQ(U32(player + 0x3B8), 0u);
  }
  // A6 is left just past the cleared bytes: 0x480 + 0x140 = 0x5C0.
  EXPECT_EQ(arc().A(6), kRam + 0x5C0);
  EXPECT_EQ(CallsTo(addr::Arcade_ResetByMode).size(), 1u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kRam + 0x480, 0x140},
                                                   {kP1 + 0x398, 4},
                                                   {kP1 + 0x3B8, 4},
                                                   {kP2 + 0x398, 4},
                                                   {kP2 + 0x3B8, 4},
                                                   {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                   {kStackTop - 0x1000, 0x1000}})),
            "");
}

TEST_F(RoundStartTest, ShuffleGivesBothArraysOneOrderWithoutRepeats) {
  // Repeated values are thrown away and still use up their draw.
  random_ = {0x13, 3, 0x23, 5, 0xF0, 0xFF};
  // Only the low four bits of a draw count. The first six give 3, 3, 3, 5, 0 and 15, which fill
  // four places; of the values 0 to 14 that follow, 0, 3 and 5 are already taken and the other
  // twelve fill the rest. The last draw, 14, fills the last place, so the script runs out exactly
  // there.
  for (uint8_t v = 0; v < 15; ++v) random_.push_back(v);
  // The sixteen flag bytes start at 0x77, since the shuffle must also clear them.
  PutBytes(kRam + 0x49F, std::vector<uint8_t>(16, 0x77));
  PutU32(kRandomLast, 0);
  PutU32(kRandomSeedSource, 0xABCD1234u);
  CallGuest(addr::Arcade_ShuffleOrder);
  const uint16_t expected[16] = {3, 5, 0, 15, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(U16(kRam + 0x5E20 + 2 * i), expected[i]) << i;
    EXPECT_EQ(U16(kRam + 0x5C20 + 2 * i), expected[i]) << i;
  }
  EXPECT_TRUE(random_.empty());
  EXPECT_EQ(U32(kRam + wr::global::kOrderCursor), kRam + 0x5E20);
  EXPECT_EQ(Bytes(kRam + 0x49F, 16), std::vector<uint8_t>(16, 0));
  // The generator is seeded before each draw while its last value is 0.
  const auto seeds = CallsTo(addr::ArcadeRandom_Seed);
  ASSERT_FALSE(seeds.empty());
  // The seed is only the low half of the source word 0xABCD1234.
  EXPECT_EQ(seeds[0].r3(), 0x1234u);
}

// If repeats were simply drawn again, a generator that always answers 0 would never let the loop
// end. The shuffle must fall back to values not yet used, which gives the plain order 0 to 15.
TEST_F(RoundStartTest, ShuffleEndsEvenWhenTheGeneratorRepeatsItself) {
  random_.clear();  // every draw answers 0
  CallGuest(addr::Arcade_ShuffleOrder);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U16(kRam + 0x5E20 + 2 * i), i);
}

TEST_F(RoundStartTest, NextOpponentFollowsTheFinalOpponentRules) {
  const struct {
    const char* name;
    uint8_t next;
    uint8_t rule_a, rule_b, rule_c, rule_3cc, set_3c4, allowed_501;
    // Under rule A a progress of 16 is enough and 15 is not. With no rule set, a word of at most
    // 1500 at +0x508 is enough, and past that a score of at least 0x01200000. Rule A decides
    // alone: its second case fails although the word is 0.
    uint16_t progress, word508;
    uint32_t score;
    // The alternative final opponent is fighter 0 with the extra byte set and variant 10.
    // marks_pad tells whether the choice is also noted in the human player's block, which the 3CC
    // rule does not do.
    bool alternative, marks_pad;
  } cases[] = {
      {"rule A, far enough", 8, 1, 0, 0, 0, 0, 0, 16, 0, 0, true, true},
      {"rule A, not far enough", 8, 1, 0, 0, 0, 0, 0, 15, 0, 0, false, false},
      {"rule B", 8, 0, 1, 1, 0, 0, 0, 0, 0, 0, true, true},
      {"rule C", 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, false, false},
      {"rule 3CC with a second chance", 8, 0, 0, 0, 1, 1, 1, 0, 0, 0, true, false},
      {"rule 3CC without", 8, 0, 0, 0, 1, 1, 0, 0, 0, 0, false, false},
      {"quick enough", 8, 0, 0, 0, 0, 0, 0, 0, 1500, 0, true, true},
      {"too slow", 8, 0, 0, 0, 0, 0, 0, 0, 1501, 0x011FFFFFu, false, false},
      {"too slow but a high score", 8, 0, 0, 0, 0, 0, 0, 0, 1501, 0x01200000u, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole work RAM block is cleared for each case because the choice leaves marks in it,
    // such as the 11 in player 1's block.
    PutBytes(kRam, std::vector<uint8_t>(0x1000, 0));
    PutU8(kP1 + wr::player::kPadControlled, 1);  // player 1 plays, player 2 is the computer
    PutU8(kP2 + wr::player::kSideIndex, 1);
    // Player 2 starts as fighter 5 with the extra byte set, so the plain outcome must both store 8
    // and clear the extra byte.
    PutU8(kP2 + wr::player::kFighter, 5);
    PutU8(kP2 + wr::player::kExtraFighter, 1);
    PutU8(kRam + wr::global::kNextOpponent, c.next);
    PutU8(kFinalRuleA, c.rule_a);
    PutU8(kFinalRuleB, c.rule_b);
    PutU8(kFinalRuleC, c.rule_c);
    PutU8(kRam + wr::global::kFinalOpponentRule, c.rule_3cc);
    PutU8(kP1 + wr::player::kAlternativeFinalSet, c.set_3c4);
    PutU8(kRam + wr::global::kAlternativeFinalAllowed, c.allowed_501);
    PutU16(kRam + wr::global::kSinglePlayerProgress, c.progress);
    PutU16(kRam + wr::global::kOpponentRuleTest508, c.word508);
    PutU32(kP1 + wr::player::kScore, c.score);
    // The flags hold one byte per player, so offset 1 is player 2's; the 0x55 is cleared only when
    // the alternative opponent is chosen.
    PutU8(kStarterFlags + 1, 0x55);
    CallGuest(addr::Arcade_ChooseNextOpponent);
    EXPECT_EQ(U8(kP2 + wr::player::kFighter), c.alternative ? 0 : 8);
    EXPECT_EQ(U8(kP2 + wr::player::kExtraFighter), c.alternative ? 1 : 0);
    EXPECT_EQ(U8(kP2 + wr::player::kVariant), c.alternative ? 10 : 0);
    EXPECT_EQ(U8(kStarterFlags + 1), c.alternative ? 0 : 0x55);
    EXPECT_EQ(U32(kP1 + wr::player::kAlternativeFinal), c.marks_pad ? 11u : 0u);
    if (c.marks_pad) EXPECT_EQ(U8(kP1 + wr::player::kAlternativeFinalSet), 1);
    // The second chance is used up by the choice, so it cannot be taken twice.
    if (c.rule_3cc && c.alternative) EXPECT_EQ(U8(kRam + wr::global::kAlternativeFinalAllowed), 0);
  }
}

TEST_F(RoundStartTest, NextOpponentOutsideTheFinalAndOutsideTheSinglePlayerMode) {
  PutU8(kRam + wr::global::kNextOpponent, 3);
  CallGuest(addr::Arcade_ChooseNextOpponent);
  EXPECT_EQ(U8(kP1 + wr::player::kFighter), 3);  // nobody pad-controlled: player 1 is the computer
  // This flag alone is enough for player 1 to count as human, which makes player 2 the computer.
  PutU8(kP1 + wr::player::kNotCpuFlag, 1);
  CallGuest(addr::Arcade_ChooseNextOpponent);
  EXPECT_EQ(U8(kP2 + wr::player::kFighter), 3);
  // Each of the three bytes stops the choice by itself; it is set to 0 again at the end so that
  // the next one is tested alone.
  for (const uint32_t gate : {kGameMode, kRam + wr::global::kDemoPlay, kRam + wr::global::kFreeze}) {
    // The 6 differs from the 3 stored before, so a fighter written by mistake would show up as a
    // change.
    PutU8(kRam + wr::global::kNextOpponent, 6);
    PutU8(gate, 1);
    const auto before = Snapshot();
    CallGuest(addr::Arcade_ChooseNextOpponent);
    EXPECT_EQ(DescribeChanges(before.Changes()), "");
    PutU8(gate, 0);
  }
  PutU8(kRam + wr::global::kMatchKind, 3);
  const auto before = Snapshot();
  CallGuest(addr::Arcade_ChooseNextOpponent);
  EXPECT_EQ(DescribeChanges(before.Changes()), "");
}

TEST_F(RoundStartTest, VariantRules) {
  const struct {
    const char* name;
    uint8_t cpu_fighter, other_fighter, cpu_extra, other_extra, other_variant;
    // Only the low four bits of a draw are used. With the other side at variant 2, the draws 2 and
    // 0x12 both give 2 and are thrown away, and 7 is taken.
    std::vector<uint8_t> draws;
    // An extra fighter gets 10 without a draw, and 11 only when the other side is an extra fighter
    // that already has 10. The last case draws nothing but 0, the other side's own variant, and
    // must still end with a different one, 1.
    uint8_t variant;
  } cases[] = {
      {"different fighters: a random variant", 3, 4, 0, 0, 0, {0x15}, 5},
      {"different fighters, final fighter", 8, 4, 0, 0, 0, {}, 0},
      {"different fighters, extra fighter", 3, 4, 1, 0, 0, {}, 10},
      {"same final fighter, other plain", 8, 8, 0, 0, 0, {}, 1},
      {"same final fighter, other varied", 8, 8, 0, 0, 1, {}, 0},
      {"same fighter: drawn until it differs", 3, 3, 0, 0, 2, {2, 0x12, 7}, 7},
      {"both extra", 3, 3, 1, 1, 0, {}, 10},
      {"both extra, other has 10", 3, 3, 1, 1, 10, {}, 11},
      {"only the computer extra", 3, 3, 1, 0, 10, {}, 10},
      {"only the other extra", 3, 3, 0, 1, 4, {4, 9}, 9},
      {"a generator that repeats itself gives another variant all the same", 3, 3, 0, 0, 0, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    random_.assign(c.draws.begin(), c.draws.end());
    PutU8(kP1 + wr::player::kPadControlled, 1);
    PutU8(kP2 + wr::player::kFighter, c.cpu_fighter);
    PutU8(kP1 + wr::player::kFighter, c.other_fighter);
    PutU8(kP2 + wr::player::kExtraFighter, c.cpu_extra);
    PutU8(kP1 + wr::player::kExtraFighter, c.other_extra);
    PutU8(kP1 + wr::player::kVariant, c.other_variant);
    // The 0xEE shows that the variant is written in every case, including those that expect 0.
    PutU8(kP2 + wr::player::kVariant, 0xEE);
    CallGuest(addr::Arcade_ChooseVariant);
    EXPECT_EQ(U8(kP2 + wr::player::kVariant), c.variant);
    // An empty script shows that the draws thrown away were really made.
    EXPECT_TRUE(random_.empty());
  }
  // The random variant adds the work RAM's addend before the table.
  PutU8(kRam + wr::global::kRandomAdd, 3);
  // 0xFE + 3 = 0x101, whose low four bits are 1, so the result comes from this entry. The sum is
  // cut down to an index before the table is read.
  PutU8(kVariantTable + 1, 0x44);
  random_ = {0xFE};
  // The upper bytes of D0 hold a pattern because the routine must replace the low byte and keep
  // the rest.
  arc().SetDL(0, 0x12340000u);
  CallGuest(addr::Arcade_RandomVariant);
  EXPECT_EQ(arc().DL(0), 0x12340044u);
}

TEST_F(RoundStartTest, PlayerLevels) {
  const struct {
    const char* name;
    uint8_t demo, mode, kind, pad1;
    uint8_t won1, won2;
    uint8_t bonus;
    // 0x99 means left alone: in the single-player mode only the human side's level is set. The
    // normal level is 16.
    uint16_t level1, level2;
  } cases[] = {
      {"demo play", 1, 0, 0, 0, 0, 0, 0, 31, 31},
      {"single player, player 1", 0, 0, 0, 1, 0, 0, 0, 16, 0x99},
      {"single player, player 2", 0, 0, 0, 0, 0, 0, 0, 0x99, 16},
      {"another mode takes its settings", 0, 2, 0, 1, 0, 0, 0, 16, 7},
      {"versus, equal rounds", 0, 0, 3, 1, 1, 1, 5, 16, 16},
      {"versus, player 2 behind", 0, 0, 3, 1, 1, 0, 5, 16, 21},
      {"versus, the bonus caps at 31", 0, 0, 3, 1, 0, 2, 16, 31, 16},
      {"versus in another mode", 0, 1, 3, 1, 0, 1, 4, 13, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kRam + wr::global::kDemoPlay, c.demo);
    PutU8(kGameMode, c.mode);
    PutU8(kRam + wr::global::kMatchKind, c.kind);
    PutU8(kP1 + wr::player::kPadControlled, c.pad1);
    PutU8(kP1 + wr::player::kRoundsWon, c.won1);
    PutU8(kP2 + wr::player::kRoundsWon, c.won2);
    // These two settings are the levels for game modes other than 0: 9 for player 1 and 7 for
    // player 2. A versus bonus is added on top, as in 9 + 4 = 13.
    PutU8(0x83CD5219u, 9);
    PutU8(0x83CD529Cu, 7);
    PutU16(kP1 + wr::player::kLevel, 0x99);
    PutU16(kP2 + wr::player::kLevel, 0x99);
    // The low bits of 0x23 pick entry 3 of the bonus table. The bonus goes to the player with
    // fewer rounds won, so 16 + 5 = 21, while 16 + 16 = 32 is cut to 31. Equal rounds give no
    // bonus.
    random_ = {0x23};
    PutU8(kLevelBonusTable + 3, c.bonus);
    CallGuest(addr::Arcade_SetPlayerLevels);
    EXPECT_EQ(U16(kP1 + wr::player::kLevel), c.level1);
    EXPECT_EQ(U16(kP2 + wr::player::kLevel), c.level2);
  }
}

TEST_F(RoundStartTest, PlayerWordsResetTo144) {
  const auto before = Snapshot();
  CallGuest(addr::Arcade_ResetPlayerWords2C);
  for (uint32_t player : {kP1, kP2})
    for (uint32_t word : {0x2Cu, 0x2Eu, 0x1BCu}) EXPECT_EQ(U16(player + word), 0x90);
  // The words at 0x2C and 0x2E are neighbours and share one range of 4 bytes. The register block
  // is not in the list, so the emulated registers must stay unchanged too.
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kP1 + 0x2C, 4}, {kP1 + 0x1BC, 2}, {kP2 + 0x2C, 4}, {kP2 + 0x1BC, 2}})),
            "");
}

}  // namespace
