// The side set-up at the start of the character select and the challenger join.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Checks how the character select fills in the two player records when it opens and when a second
// player joins. The tests write flags, stored picks and the start byte at 0x490 into the guest's
// work RAM, run Select_SetUpSides or Select_JoinChallenger, then read back fighter, colour and the
// flags the routine should have used up. Sound, art and seeding routines are recorded stubs, so
// their calls and arguments can be checked too. Rows of a case table share one RAM image, so the
// loops rewrite the bytes their rows depend on.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kDisplayed = 0x83CA6C9Cu;
// Offsets from kRam, 0x400 apart: SetB takes them bare, while PutU32 and U32 need kRam added.
constexpr uint32_t P0 = 0x700, P1 = 0xB00;

class SideSetupTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    // The table goes in first so that the stubs below replace its entries.
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::ArcadeRandom_Seed, addr::FighterArt_PatchSelect, addr::Arcade_NoOpB, addr::SoundCmd_PlayLeft,
             addr::SoundCmd_PlayRight, addr::SoundCmd_PlayVoice5000});
    // Byte 0x381 holds the side's index, 0 or 1.
    SetB(P0 + 0x381, 0);
    SetB(P1 + 0x381, 1);
  }
  // Stores an earlier pick: the flag at 0x3A9 asks for a resume, with the fighter at 0x3A3 and the
  // colour at 0x3B2. The routines copy these into the live bytes that Side reads.
  void Kept(uint32_t p, uint8_t fighter, uint8_t colour) {
    SetB(p + 0x3A9, 1);
    SetB(p + 0x3A3, fighter);
    SetB(p + 0x3B2, colour);
  }
  std::pair<uint8_t, uint8_t> Side(uint32_t p) const { return {B(p + 0x39D), B(p + 0x3B1)}; }
};

TEST_F(SideSetupTest, NoStartResetsThePlayerSides) {
  // The default colour depends on the rules: 0 under rule set 0 and 8 under rule set 1. The
  // default fighters stay 0 and 4.
  for (const uint8_t rules : {0, 1}) {
    PutU8(kRuleSet, rules);
    SetB(P0 + 0x382, 1);
    SetB(P1 + 0x382, 1);
    SetB(P0 + 0x39D, 9);
    SetB(P1 + 0x3C1, 1);
    // Reset on each pass, because the run itself leaves 2 here.
    SetB(0x5C61, 0);
    Run(addr::Select_SetUpSides);
    EXPECT_EQ(B(0x5C61), 2);
    EXPECT_EQ(Side(P0), (std::pair<uint8_t, uint8_t>{0, rules ? 8 : 0}));
    EXPECT_EQ(Side(P1), (std::pair<uint8_t, uint8_t>{4, rules ? 8 : 0}));
    EXPECT_EQ(B(P1 + 0x3C1), 0);
    EXPECT_EQ(B(P1 + 0x3C5), 1);
    EXPECT_EQ(U8(kDisplayed), 0);
    EXPECT_EQ(U8(kDisplayed + 1), 4);
  }
  // A side no player controls is left alone.
  SetB(P1 + 0x382, 0);
  // 9 differs from side 1's default fighter 4, so an unwanted reset would show.
  SetB(P1 + 0x39D, 9);
  Run(addr::Select_SetUpSides);
  EXPECT_EQ(B(P1 + 0x39D), 9);
  ClearCalls();
  SetB(0x3A2, 3);
  Run(addr::Select_SetUpSides);
  EXPECT_EQ(B(0x503), 1);
  // ClearCalls came just before this run, so both calls belong to it.
  EXPECT_EQ(Count(addr::Arcade_NoOpB), 2u);
  EXPECT_EQ(arc().DL(1), 1u);
}

TEST_F(SideSetupTest, OneSideStarts) {
  const struct {
    const char* name;
    uint8_t presses;
    bool resume;
    // A colour steps only if the other side's 0x380 byte is set and both fighter and colour match:
    // 7/2 against 7/2 stays 2 with the byte clear and becomes 3 with it set. Colour 7 steps round
    // to 0, and a stored colour 9 comes back as 0.
    uint8_t kept_fighter, kept_colour, other_clash, other_fighter, other_colour;
    std::pair<uint8_t, uint8_t> side;
  } cases[] = {
      {"side 1 starts on its default", 2, false, 0, 0, 0, 0, 0, {4, 0}},
      {"side 0 resumes", 1, true, 7, 2, 0, 7, 2, {7, 2}},
      {"clash steps the colour", 1, true, 7, 2, 1, 7, 2, {7, 3}},
      {"clash wraps colour 7", 1, true, 7, 7, 1, 7, 7, {7, 0}},
      {"kept colour 9 resumes as 0", 1, true, 5, 9, 0, 0, 0, {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t J = c.presses == 1 ? P0 : P1, O = c.presses == 1 ? P1 : P0;
    // Clears what the previous row left in both records. It must come before Kept, which sets
    // 0x3A9 again.
    for (const uint32_t p : {P0, P1})
      for (const uint32_t f : {0x3A9u, 0x382u, 0x3C1u, 0x3B6u, 0x380u}) SetB(p + f, 0);
    if (c.resume) Kept(J, c.kept_fighter, c.kept_colour);
    SetB(O + 0x380, c.other_clash);
    SetB(O + 0x39D, c.other_fighter);
    SetB(O + 0x3B1, c.other_colour);
    SetB(J + 0x3C1, 1);
    SetB(0x490, c.presses);
    Run(addr::Select_SetUpSides);
    EXPECT_EQ(Side(J), c.side);
    EXPECT_EQ(B(J + 0x382), 1);
    EXPECT_EQ(B(J + 0x3C1), 0);
    EXPECT_EQ(B(J + 0x3A9), 0);
    EXPECT_EQ(B(0x490), 0);
    // The press byte is used up, but its value lives on at 0x5C67, where the select step looks up
    // which sides joined.
    EXPECT_EQ(B(0x5C67), c.presses);
  }
}

// Side 1 starts while side 0 is already playing. The waiting player's long at 0x3BC and byte at
// 0x3C4 are planted nonzero so that their reset can be seen.
TEST_F(SideSetupTest, OneSideStartsBesideAPlayer) {
  PutU8(kGameMode, 0);
  SetW(0x480, 8);
  SetB(P0 + 0x382, 1);
  SetB(P0 + 0x3C6, 1);
  PutU32(kRam + P0 + 0x3BC, 5);
  SetB(P0 + 0x3C4, 1);
  SetB(0x490, 2);
  Run(addr::Select_SetUpSides);
  EXPECT_EQ(B(P1 + 0x3C5), 1);
  EXPECT_EQ(U32(kRam + P0 + 0x3BC), 0u);
  EXPECT_EQ(B(P0 + 0x3C4), 0);
  EXPECT_EQ(B(0x3F9), 1);
  EXPECT_EQ(B(0x3FA), 1);
  EXPECT_EQ(Count(addr::FighterArt_PatchSelect), 1u);
  EXPECT_EQ(CallsTo(addr::FighterArt_PatchSelect)[0].r3(), 10u);
}

TEST_F(SideSetupTest, BothSidesStart) {
  const struct {
    const char* name;
    bool resume0, resume1;
    // These are written to 0x3A3 and 0x3B2 whether or not the side resumes. In the last row both
    // flags are clear, yet side 1 is expected to end on its stored 6 and 3 rather than on fighter
    // 4.
    uint8_t f0, c0, f1, c1;
    // Equal picks are split by one colour step. When both or neither resume, or only side 0 does,
    // side 0 keeps its colour; when only side 1 resumes with 0/0, side 0 is the one that moves to
    // colour 1.
    std::pair<uint8_t, uint8_t> side0, side1;
  } cases[] = {
      {"both resume", true, true, 3, 1, 5, 2, {3, 1}, {5, 2}},
      {"both resume the same", true, true, 3, 1, 3, 1, {3, 1}, {3, 2}},
      {"only side 1 resumes, fighter 0 colour 0", false, true, 0, 0, 0, 0, {0, 1}, {0, 0}},
      {"only side 0 resumes", true, false, 4, 0, 0, 0, {4, 0}, {4, 1}},
      {"neither resumes", false, false, 0, 0, 6, 3, {0, 0}, {6, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint32_t p : {P0, P1}) SetB(p + 0x3A9, 0);
    SetB(P0 + 0x3A3, c.f0);
    SetB(P0 + 0x3B2, c.c0);
    SetB(P1 + 0x3A3, c.f1);
    SetB(P1 + 0x3B2, c.c1);
    if (c.resume0) SetB(P0 + 0x3A9, 1);
    if (c.resume1) SetB(P1 + 0x3A9, 1);
    // Bit 0 is side 0's start and bit 1 is side 1's, so 3 starts both.
    SetB(0x490, 3);
    Run(addr::Select_SetUpSides);
    EXPECT_EQ(Side(P0), c.side0);
    EXPECT_EQ(Side(P1), c.side1);
    EXPECT_EQ(B(P0 + 0x382), 1);
    EXPECT_EQ(B(P1 + 0x382), 1);
    EXPECT_EQ(B(P0 + 0x3C5), 1);
    EXPECT_EQ(B(0x490), 0);
    EXPECT_EQ(U8(kDisplayed), c.side0.first);
    EXPECT_EQ(U8(kDisplayed + 1), c.side1.first);
  }
}

TEST_F(SideSetupTest, TheExtraFighterChoiceShows32UnderTheSecondRules) {
  PutU8(kRuleSet, 1);
  // This is side 1's byte of a pair that begins at 0x83C133A8. Side 0's is not set, so only side 1
  // may show 32.
  PutU8(0x83C133A9u, 1);
  SetB(0x490, 3);
  Run(addr::Select_SetUpSides);
  EXPECT_EQ(U8(kDisplayed + 1), 32);
  EXPECT_NE(U8(kDisplayed), 32);
}

TEST_F(SideSetupTest, OnlineSelectSeedsTheGenerator) {
  PutU8(kGameMode, 3);
  PutU16(0x83BEA670u, 0xFFF0);
  SetW(0x1C, 7);
  Run(addr::Select_SetUpSides);
  const auto seed = CallsTo(addr::ArcadeRandom_Seed);
  ASSERT_EQ(seed.size(), 1u);
  // The 16-bit value 0xFFF0 is sign-extended to the full 64-bit register before the call.
  EXPECT_EQ(seed[0].r[0], 0xFFFFFFFFFFFFFFF0ull);
  EXPECT_EQ(seed[0].r4(), 0x820064F4u);
  EXPECT_EQ(seed[0].r5(), 531u);
  EXPECT_EQ(W(0x1C), 0);
}

TEST_F(SideSetupTest, ChallengerJoins) {
  const struct {
    const char* name;
    uint8_t mode, presses;
    bool resume;
    // Unlike the opening set-up, a join keeps a stored colour 9 as it is. Equal picks step here
    // without the test setting 0x380: 2/3 against 2/3 gives 2/4.
    uint8_t kept_fighter, kept_colour, other_fighter, other_colour;
    std::pair<uint8_t, uint8_t> side;
    uint32_t sound;
  } cases[] = {
      {"side 1 on its default", 1, 2, false, 0, 0, 0, 0, {4, 0}, addr::SoundCmd_PlayRight},
      {"both named: side 0", 1, 3, false, 0, 0, 0, 0, {0, 1}, addr::SoundCmd_PlayLeft},
      {"kept colour 9 stays 9", 1, 1, true, 2, 9, 0, 0, {2, 9}, addr::SoundCmd_PlayLeft},
      {"same fighter and colour steps", 1, 1, true, 2, 3, 2, 3, {2, 4}, addr::SoundCmd_PlayLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kGameMode, c.mode);
    // Bit 0 is tested first, so presses 3 joins side 0.
    const uint32_t J = (c.presses & 1) ? P0 : P1, O = (c.presses & 1) ? P1 : P0;
    SetB(J + 0x3A9, 0);
    if (c.resume) Kept(J, c.kept_fighter, c.kept_colour);
    SetB(O + 0x39D, c.other_fighter);
    SetB(O + 0x3B1, c.other_colour);
    PutU32(kRam + O + 0x3BC, 9);
    SetB(0x490, c.presses);
    // Planted so that the join can be seen to clear it; the select step confirms without asking
    // while this byte is set.
    SetB(0x5C66, 1);
    Run(addr::Select_JoinChallenger);
    EXPECT_EQ(Side(J), c.side);
    EXPECT_EQ(B(J + 0x382), 1);
    EXPECT_EQ(B(J + 0x3C5), 1);
    EXPECT_EQ(U32(kRam + O + 0x3BC), 0u);
    EXPECT_EQ(B(0x490), 0);
    EXPECT_EQ(B(0x5C66), 0);
    // The select step takes one from this count for each blocked confirm, so with two sides
    // stepping, 4 holds confirms off for two frames.
    EXPECT_EQ(B(0x5C6B), 4);
    EXPECT_EQ(W(0x5C64), 0x253C);
    EXPECT_EQ(U8(kDisplayed + (J == P1 ? 1 : 0)), c.side.first);
    ASSERT_EQ(Count(c.sound), 1u);
    EXPECT_EQ(CallsTo(c.sound)[0].d[1] & 0xFFFF, 0x38u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0xD3u);
  }
}

TEST_F(SideSetupTest, ChallengerInModeTwoTakesTheLobbyFighter) {
  PutU8(kGameMode, 2);
  const struct {
    // The override changes only the displayed fighter: lobby 16 with override 9 stores fighter 0
    // but shows 9. Lobby values 16 and 32 both fall back to fighter 0.
    uint8_t lobby, override;
    uint8_t fighter, shown;
  } cases[] = {{5, 0, 5, 5}, {16, 0, 0, 0}, {32, 0, 0, 0}, {16, 9, 0, 9}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(0x83CD628Du, c.lobby);
    PutU8(0x83C133C5u, c.override);
    SetB(0x490, 2);
    Run(addr::Select_JoinChallenger);
    EXPECT_EQ(B(P1 + 0x39D), c.fighter);
    EXPECT_EQ(U8(kDisplayed + 1), c.shown);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayVoice5000).empty());
  }
}

TEST_F(SideSetupTest, NoChallengerNoChange) {
  // Taken before the run, with no start pressed, so any byte changed outside the stack fails the
  // test.
  const auto before = Snapshot();
  Run(addr::Select_JoinChallenger);
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
