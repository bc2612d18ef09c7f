// The set-up of a game, a fight and a round: the ladder built and walked, the fight's and the round's
// resets with the version code, and the players' start positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/round_setup/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The set-up routines run for real on the work RAM, with the stubs below for scrolling, levels,
// shuffling and the choice of opponent. Run makes a call, W and B read work RAM words and bytes by
// offset, and SetW and SetB store them.
class RoundSetupTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kMode = 0x83CA294Fu, kRandomLadder = 0x83CA0A92u, kShort = 0x83CA2906u;
  // These are places chosen by the test for the ladder's two tables; SetUp stores them in the two
  // pointer words through which the game finds the tables.
  static constexpr uint32_t kRows = 0x40010000u, kBlocks = 0x40011000u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_round_setup);
    StubAll({addr::Match_SeedRandomOnline, addr::Stage_SetUpScroll, addr::Arcade_ChooseNextOpponent,
             addr::Arcade_SetPlayerLevels, addr::Arcade_ResetPlayerWords2C, addr::Arcade_ShuffleOrder,
             addr::Arcade_ChooseVariant, addr::Match_UpdateLevelFromScore, addr::ArcadeOnlineBridge_Update});
    // The random byte is always 0x13, whose low bits are 3, so the row entry at offset 3 is the
    // one picked.
    Stub(addr::Arcade_RandomByte, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, 0x13); });
    // This stub does just enough for the tests to see a forced entry: it sets the byte at +0x496
    // and stores the low byte of D0 as the entry.
    Stub(addr::Match_SetSpecialId480, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      vela::Store8(b, a.A(5) + 0x496, 1);
      vela::Store16(b, a.A(5) + 0x480, a.DW(0) & 0xFF);
    });
    PutU32(0x83B57DD8u, kRows);
    PutU32(0x83B57DDCu, kBlocks);
  }
  // The words go to the ladder at +0x5C20. Negative words are skipped, and 32 ends the ladder.
  void List(std::vector<int16_t> words) {
    for (size_t k = 0; k < words.size(); ++k) SetW(0x5C20 + 2 * uint32_t(k), uint16_t(words[k]));
  }
};

TEST_F(RoundSetupTest, TheLadderComesFromItsGroupsTable) {
  SetB(0x493, 1);
  // Group 1 has its row at offset 16 and its block at offset 256. The 2 stored here picks the
  // third ladder of 32 bytes, so the entries are read from 256 + 2 * 32 = 320.
  PutU8(kRows + 16 + 3, 2);  // the random byte's low bits pick ladder 2
  for (uint32_t k = 0; k < 16; ++k) PutU16(kBlocks + 256 + 2 * 32 + 2 * k, uint16_t(k + 1));
  SetW(0x480, 5);
  SetW(0x482, 5);
  Run(addr::Ladder_Build);
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(W(0x5C20 + 2 * k), k + 1);
    EXPECT_EQ(W(0x5E20 + 2 * k), k + 1);
  }
  // The terminator 32 follows the sixteen entries in the first copy only; the word after the
  // second copy stays 0.
  EXPECT_EQ(W(0x5C40), 32);
  EXPECT_EQ(W(0x5E40), 0);
  EXPECT_EQ(U32(kRam + 0x4DC), kBlocks + 256 + 64);
  EXPECT_EQ(W(0x480), 0);
  EXPECT_EQ(W(0x482), 0);
}

TEST_F(RoundSetupTest, TheShortenedLadderStartsAtEntry8) {
  PutU8(kShort, 1);
  Run(addr::Ladder_Build);
  // The cursor is 11 and the words 0 to 10 are -1, so a later selection cannot go back to them.
  // Every fighter's flag is set except that of 8, the entry now in use.
  EXPECT_EQ(W(0x482), 11);
  EXPECT_EQ(W(0x480), 8);
  for (uint32_t k = 0; k < 11; ++k) EXPECT_EQ(W(0x5C20 + 2 * k), 0xFFFF);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(B(0x49F + k), k == 8 ? 0 : 1);
}

TEST_F(RoundSetupTest, LadderBuildByMode) {
  PutU8(kRandomLadder, 1);
  Run(addr::Ladder_Build);
  EXPECT_EQ(Count(addr::Arcade_ShuffleOrder), 1u);
  PutU8(kRandomLadder, 0);
  PutU8(kMode, 3);
  Run(addr::Ladder_Build);
  EXPECT_EQ(Count(addr::Match_SeedRandomOnline), 1u);
  // With +0x398 set, the build must do nothing at all. The calls are cleared first so that the
  // empty list speaks for this run alone.
  SetB(0x398, 1);
  ClearCalls();
  const auto before = Snapshot();
  Run(addr::Ladder_Build);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({Registers(), Stack()}).empty());
}

TEST_F(RoundSetupTest, TheNextEntrySkipsNegativeEntries) {
  // The two -1 words are passed over and the 4 at index 2 is taken, which moves the cursor from 0
  // to 2.
  List({-1, -1, 4, 32});
  SetW(0x480, 9);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 4);
  EXPECT_EQ(W(0x482), 2);
  EXPECT_EQ(W(0x4BA), 9);  // the previous entry
  EXPECT_EQ(B(0x3AB), 1);  // the next word is the terminator
}

TEST_F(RoundSetupTest, Entry8TakesAPlayersFighterOnRequest) {
  List({8, 3});
  // The byte at +0x3F9 asks for the replacement and +0x3FA picks the side: 0 takes side 2's
  // fighter 6, 1 takes side 1's fighter 5.
  SetB(0x3F9, 1);
  PutU8(kSide1 + 0x39D, 5);
  PutU8(kSide2 + 0x39D, 6);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 6);  // the low byte of the entry word
  EXPECT_EQ(B(0x3F9), 0);
  // The request is used up by a selection, so it is set again. The second run meets the same 8,
  // since selecting does not move past the entry.
  SetB(0x3F9, 1);
  SetB(0x3FA, 1);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 5);
}

TEST_F(RoundSetupTest, OptionModesAndOnlineEntries) {
  PutU8(kMode, 1);
  PutU8(0x83CA290Fu, 7);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 7);
  EXPECT_EQ(B(0x496), 0);
  // If this byte is not 0 it wins over the 7 stored above and goes through the special id routine,
  // which is why +0x496 becomes 1.
  PutU8(0x83CA0BBEu, 12);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 12);
  EXPECT_EQ(B(0x496), 1);
  PutU8(kMode, 3);
  SetB(0x4C9, 1);
  SetW(0x4CA, 21);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 21);
}

TEST_F(RoundSetupTest, AForcedEntryKeepsThePreviousEntry) {
  List({3});
  // The set flag says that the current 12 was forced. It is therefore not saved as the previous
  // entry: +0x4BA keeps its 2, and the flag is cleared.
  SetB(0x496, 1);
  SetW(0x480, 12);
  SetW(0x4BA, 2);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x4BA), 2);
  EXPECT_EQ(B(0x496), 0);
  EXPECT_EQ(W(0x480), 3);
}

TEST_F(RoundSetupTest, TheForcedEntryTable) {
  PutU8(0x83CD517Fu, 1);
  SetB(0x4B4, 1);
  SetB(0x4B3, 4);
  // The table holds byte pairs of a count and an entry. The pair filled here says that at count 4
  // entry 14 is forced; with the count at 5 the ladder's own 3 is taken.
  PutU8(0x83A35564u + 2, 4);
  PutU8(0x83A35564u + 3, 14);
  List({3});
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 14);
  SetB(0x4B3, 5);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 3);
}

TEST_F(RoundSetupTest, TheRandomLadderEndsAt16) {
  PutU8(kRandomLadder, 1);
  // At cursor 16 the entry is 8 whatever the ladder holds. Past it, at 17, the ladder is shuffled
  // again and read from its start, which gives the 9.
  SetW(0x482, 16);
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(W(0x480), 8);
  SetW(0x482, 17);
  List({9});
  Run(addr::Ladder_SelectNextEntry);
  EXPECT_EQ(Count(addr::Arcade_ShuffleOrder), 1u);
  EXPECT_EQ(W(0x480), 9);
}

TEST_F(RoundSetupTest, FightAndRoundResets) {
  // The 0x77 pattern shows where each reset stops: the fight reset clears +0x580 to +0x5BF and
  // leaves +0x540 alone, and the round reset later clears +0x540 to +0x57F.
  for (uint32_t k = 0; k < 0x80; ++k) SetB(0x540 + k, 0x77);
  SetB(0x3A4, 1);
  Run(addr::Match_ResetFightWork);
  for (uint32_t k = 0; k < 0x40; ++k) EXPECT_EQ(B(0x580 + k), 0);
  EXPECT_EQ(B(0x540), 0x77);
  EXPECT_EQ(B(0x3A4), 0);
  EXPECT_EQ(Targets({addr::Arcade_SetPlayerLevels, addr::Arcade_ResetPlayerWords2C, addr::Match_UpdateLevelFromScore,
                     addr::Stage_SetUpScroll}),
            (std::vector<uint32_t>{addr::Arcade_SetPlayerLevels, addr::Arcade_ResetPlayerWords2C,
                                   addr::Match_UpdateLevelFromScore, addr::Stage_SetUpScroll}));
  const struct {
    // Side 1 gives bit 0 and side 2 bit 1, and a side counts if either of its two bytes is set: 0,
    // 1, 1, 0 gives 1 + 2 = 3.
    uint8_t v1, s1, v2, s2, code;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 1, 0, 3}, {0, 0, 0, 1, 2}};
  for (const auto& c : cases) {
    PutU8(kSide1 + 0x382, c.v1);
    PutU8(kSide1 + 0x3AE, c.s1);
    PutU8(kSide2 + 0x382, c.v2);
    PutU8(kSide2 + 0x3AE, c.s2);
    PutU8(kSide1 + 0x39D, 4);
    PutU8(kSide2 + 0x39D, 9);
    Run(addr::Match_ResetRoundState);
    EXPECT_EQ(B(0x397), c.code);
    EXPECT_EQ(arc().DB(0), c.code);
  }
  // Each side receives the other side's fighter id.
  EXPECT_EQ(U8(kSide1 + 0x3A2), 9);
  EXPECT_EQ(U8(kSide2 + 0x3A2), 4);
  for (uint32_t k = 0; k < 0x40; ++k) EXPECT_EQ(B(0x540 + k), 0);
  // A6 ends just past the cleared bytes, at 0x540 + 0x40, and the word in D7 ends at -1, as a loop
  // counter run down past 0 leaves it.
  EXPECT_EQ(arc().A(6), kRam + 0x580);
  EXPECT_EQ(arc().DW(7), 0xFFFF);
}

TEST_F(RoundSetupTest, PlayersStart176Apart) {
  // The places follow the scroll position: 200 + 104 = 304 for side 1, 200 + 280 = 480 for side 2,
  // and a height of 10 + 40 = 50 for both.
  SetW(0xF88, 200);
  SetW(0xF8C, 10);
  PutU16(kSide1 + 0x0A, 0x1234);
  PutU8(kSide1 + 0x39D, 3);
  PutU8(kSide2 + 0x3C1, 1);
  // The table byte is signed, so 0xFE is stored as the word 0xFFFE. An extra fighter uses index 16
  // instead of its own id, which gives side 2 the 5.
  PutU8(0x83A35620u + 3, 0xFE);
  PutU8(0x83A35620u + 16, 5);
  PutU8(0x83A35634u + 3, 7);
  Run(addr::Players_PlaceForRound);
  EXPECT_EQ(U16(kSide1 + 0x08), 304);
  EXPECT_EQ(U16(kSide2 + 0x08), 480);
  EXPECT_EQ(U16(kSide1 + 0x0C), 50);
  EXPECT_EQ(U8(kSide1 + 0x12), 1);
  EXPECT_EQ(U8(kSide2 + 0x12), 0);
  EXPECT_EQ(U8(kSide1 + 0x1BE), 1);
  EXPECT_EQ(U16(kSide1 + 0x1CC), 304);
  EXPECT_EQ(U16(kSide2 + 0x1D0), 50);
  EXPECT_EQ(U16(kSide1 + 0x0A), 0);
  EXPECT_EQ(U16(kSide1 + 0x1C2), 0xFFFE);
  EXPECT_EQ(U16(kSide2 + 0x1C2), 5);
  // Entry 29 switches to the second table, where fighter 3 has the 7.
  SetW(0x480, 29);
  Run(addr::Players_PlaceForRound);
  EXPECT_EQ(U16(kSide1 + 0x1C2), 7);
}

}  // namespace
