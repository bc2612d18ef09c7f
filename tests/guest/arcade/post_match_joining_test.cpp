// Joining an out-of-play side: the user check over the per-side user table and the single-user rule, the
// join prompt's blinking, the wait for a join, and the two joins.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/post_match_fixture.h"

namespace post_match_joining_test {

using pugil::testing::DescribeChanges;
using pugil::testing::PostMatchTest;
namespace addr = guest::addr;

// Follows a user from pressing a button to holding a side in play. PostMatch_CheckSideUser weighs
// the pressing user against the per-side table or the single active user and may write the table;
// PostMatch_WaitForJoin acts on its answer, and the joins set the side's bit and rewrite its state
// bytes. The stubs answer from the fixture's pressing_ and signed_in_, where a pressing_ of -1
// means nobody. SetUp does not reset these two, so a loop must set them for each case.
constexpr uint32_t kSideUsers = 0x83A37C08u, kActiveUser = 0x83A38770u, kGameMode = 0x83A2130Cu;
// Setting kTableRule to 1 selects the per-side table; the single-user test leaves it alone and
// gets the other rule. kNewlyGiven becomes 1 when the check writes a newcomer into the table.
constexpr uint32_t kTableRule = 0x83E37F60u, kNewlyGiven = 0x83E37F56u, kTextHold = 0x83C19C29u;
// kLatch lets the single-user rule accept once, then stays closed until a check outside game mode
// 6 opens it.
constexpr uint32_t kLatch = 0x83C19C2Au, kNameRefresh = 0x83E09DB0u;
// Zeroed by an accepted check under the table rule and left alone by a refused one.
constexpr uint32_t kCleared[] = {0x83C1A2DFu, 0x83C1A2E5u, 0x83C1A2E4u, 0x83C1A2E1u, 0x83C1A2E0u};

class JoiningTest : public PostMatchTest {
 protected:
  // A side without a user holds -1, stored as 0xFFFFFFFF; 0 is a real user.
  void Users(int32_t side1, int32_t side2) {
    PutU32(kSideUsers, uint32_t(side1));
    PutU32(kSideUsers + 4, uint32_t(side2));
  }
  int32_t SideUser(int side) const { return int32_t(U32(kSideUsers + 4 * side)); }
  // The answer must stand in D0 and agree with the flag values FR and FA, so every test that calls
  // this verifies both.
  bool Check() {
    Run(addr::PostMatch_CheckSideUser);
    EXPECT_EQ(arc().FR(), int32_t(arc().DL(0)));
    EXPECT_EQ(arc().FA(), 0);
    return arc().DL(0) != 0;
  }
};

TEST_F(JoiningTest, TableRuleAcceptsTheSidesOwnUserOrASignedInNewcomer) {
  // The side's own user is accepted; a newcomer only if the other side has a user, the newcomer is
  // not that user, and the sign-in succeeds. With a different user on the other side the sign-in
  // request is made even for the side's own user, whose acceptance does not depend on the reply:
  // the last case is accepted with signed_in 0.
  const struct {
    const char* name;
    int32_t pressing, own, other;
    uint32_t signed_in, mode;
    bool sign_in_asked, accepted;
    int32_t own_after;
    uint8_t text_hold;
  } cases[] = {
      {"nobody presses", -1, -1, 2, 1, 0, false, false, -1, 0},
      {"the other side's user", 2, -1, 2, 1, 0, false, false, -1, 0},
      {"the other side's user who also holds this side", 2, 2, 2, 1, 0, false, true, 2, 0},
      {"no user on the other side, none here", 1, -1, -1, 1, 0, false, false, -1, 0},
      {"no user on the other side, this side's own", 1, 1, -1, 1, 0, false, true, 1, 0},
      {"a newcomer signs in", 3, -1, 0, 1, 0, true, true, 3, 1},
      {"a newcomer signs in in game mode 6", 3, -1, 0, 1, 6, true, true, 3, 0},
      {"a newcomer who is not signed in", 3, -1, 0, 0, 0, true, false, -1, 0},
      {"this side's own user, another on the other side", 1, 1, 0, 0, 0, true, true, 1, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kTableRule, 1);
    PutU32(kGameMode, c.mode);
    SelectSide(1);
    Users(c.other, c.own);
    pressing_ = c.pressing;
    signed_in_ = c.signed_in;
    // The filler 0xAA differs from 0, so a cleared flag can be told from one that was not written.
    for (const uint32_t flag : kCleared) PutU8(flag, 0xAA);
    const auto before = Snapshot();
    EXPECT_EQ(Check(), c.accepted) << c.name;
    const auto sign_ins = CallsTo(addr::Live_RequireSignIn);
    ASSERT_EQ(sign_ins.size(), c.sign_in_asked ? 1u : 0u) << c.name;
    if (c.sign_in_asked) {
      EXPECT_EQ(sign_ins[0].r3(), 0u) << c.name;
      EXPECT_EQ(sign_ins[0].r4(), uint32_t(c.pressing)) << c.name;
    }
    EXPECT_EQ(SideUser(1), c.own_after) << c.name;
    EXPECT_EQ(SideUser(0), c.other) << c.name;
    EXPECT_EQ(U8(kTextHold), c.text_hold) << c.name;
    EXPECT_EQ(U8(kNewlyGiven), c.own_after != c.own ? 1 : 0) << c.name;
    for (const uint32_t flag : kCleared) EXPECT_EQ(U8(flag), c.accepted ? 0 : 0xAA) << c.name;
    // A refusal may leave no trace in memory; the snapshot was taken after the fillers were
    // written, so they do not count as changes.
    if (!c.accepted) {
      const auto changes = before.ChangesOutside({Registers(), Stack()});
      EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
    }
  }
}

TEST_F(JoiningTest, SingleUserRuleAcceptsTheActiveUserOnce) {
  PutU32(kGameMode, 6);
  PutU32(kActiveUser, 2);
  pressing_ = 2;
  EXPECT_TRUE(Check());
  EXPECT_EQ(U8(kLatch), 1);
  EXPECT_FALSE(Check()) << "latched";
  pressing_ = 1;
  // The latch is opened by hand so that the refusal can come only from user 1 not being the active
  // user 2.
  PutU8(kLatch, 0);
  EXPECT_FALSE(Check()) << "not the active user";
  // Outside game mode 6 nothing is accepted, and the latch opens again.
  PutU32(kGameMode, 0);
  PutU8(kLatch, 1);
  pressing_ = 2;
  EXPECT_FALSE(Check());
  EXPECT_EQ(U8(kLatch), 0);
  PutU32(kGameMode, 6);
  EXPECT_TRUE(Check());
  EXPECT_TRUE(CallsTo(addr::Live_RequireSignIn).empty());
}

TEST_F(JoiningTest, AnAcceptedCheckRefreshesTheNameWhenAsked) {
  PutU8(kTableRule, 1);
  Users(-1, -1);
  PutU32(kSideUsers, 0);  // side 1 (this side) holds user 0
  pressing_ = 0;
  PutU8(kNameRefresh, 1);
  EXPECT_TRUE(Check());
  const auto key = CallsTo(addr::VezovMoveNameHook);
  const auto sync = CallsTo(addr::SceneTree_SyncWithUIThread);
  ASSERT_EQ(key.size(), 1u);
  ASSERT_EQ(sync.size(), 1u);
  EXPECT_EQ(key[0].r3(), 0x820064C0u);
  EXPECT_EQ(key[0].r4(), 0u);
  EXPECT_EQ(sync[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(Targets({addr::VezovMoveNameHook, addr::SceneTree_SyncWithUIThread}),
            (std::vector<uint32_t>{addr::VezovMoveNameHook, addr::SceneTree_SyncWithUIThread}));
  ClearCalls();
  PutU8(kNameRefresh, 0);
  EXPECT_TRUE(Check());
  EXPECT_TRUE(CallsTo(addr::VezovMoveNameHook).empty());
  Run(addr::PostMatch_CheckSideUserB);
  EXPECT_EQ(arc().DL(0), 1u) << "the second entry answers the same";
}

TEST_F(JoiningTest, PromptBlinksEveryEighthFrameWithTheAlternatesWhileTheOpponentsStartMarkIsSet) {
  SelectSide(1);
  Run(addr::PostMatch_StartWaitForJoin);
  EXPECT_EQ(P8(0x385), 2);
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{5})) << "shown at once";
  ClearCalls();
  std::vector<std::pair<int, uint16_t>> shown;
  for (int frame = 1; frame <= 32; ++frame) {
    // Frame 20 lies between two blinks, so frames 8 and 16 see no mark while 24 and 32 do.
    if (frame == 20) PutU8(kSide1 + 0x3AF, 1);  // the opponent's start mark from then on
    const size_t before = Messages().size();
    Run(addr::PostMatch_BlinkJoinMessage);
    for (size_t i = before; i < Messages().size(); ++i) shown.push_back({frame, Messages()[i]});
  }
  // 8: shown; 16: erased; 24: the toggle goes 0 -> 1, alternate 0x21 + side; 32: shown.
  EXPECT_EQ(shown, (std::vector<std::pair<int, uint16_t>>{{8, 5}, {16, 0x85}, {24, 0x22}, {32, 5}}));
  EXPECT_EQ(P8(0x3B0), 1);
}

TEST_F(JoiningTest, AlternatePromptsToggleAndTheOpponentsAllButtonsClearItsMark) {
  SelectSide(0);
  PutU8(kSide2 + 0x3AF, 1);
  SetP8(0x3AA, 0x17);  // the next call is frame 0x18: bit 0x10 set
  // Starting from 1, the toggle flips to 0 and selects 0x1F + side, here 0x1F; a flip to 1 selects
  // 0x21 + side.
  SetP8(0x3B0, 1);
  SetW(0x8C, 0x0770);  // the opponent (side 2) holds all six attack buttons
  Run(addr::PostMatch_BlinkJoinMessage);
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{0x1F})) << "toggle now 0; the alternate is still shown";
  EXPECT_EQ(U8(kSide2 + 0x3AF), 0);
  EXPECT_EQ(Calls()[0].a[0], kSide2);
  // Five of the six buttons keep the mark.
  PutU8(kSide2 + 0x3AF, 1);
  SetW(0x8C, 0x0670);
  // The routine takes the player whose mark it may clear in A0, not in A6.
  arc().SetA(0, kSide2);
  Run(addr::PostMatch_ClearStartIfAllButtons);
  EXPECT_EQ(U8(kSide2 + 0x3AF), 1);
}

TEST_F(JoiningTest, WaitForJoinTakesAnAcceptedUser) {
  const struct {
    const char* name;
    uint8_t suppress, join_mode;
    int32_t pressing;
    bool joined, back_to_state0;
  } cases[] = {
      {"nobody presses", 0, 0, -1, false, false},
      {"suppressed", 0x01, 0, 0, false, false},
      {"accepted: join", 0, 0, 0, true, false},
      {"accepted with the join mode: back to state 0, sub-state 4", 0, 1, 0, false, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kTableRule, 1);
    Users(0, -1);
    pressing_ = c.pressing;
    SetB(0x494, c.suppress);
    SetB(0x3A3, c.join_mode);
    SetP8(0x384, 2);
    SetP8(0x385, 2);
    // With the join stubbed, the state bytes stay at 2 unless the wait itself writes them.
    Stub(addr::PostMatch_Join);
    Run(addr::PostMatch_WaitForJoin);
    // Both outcomes count as accepted: the join mode replaces the join by a return to state 0, but
    // the word at 0x3AE and the raise call are the same.
    const bool accepted = c.joined || c.back_to_state0;
    EXPECT_EQ(W(0x3AE), accepted ? 1 : 0) << c.name;
    EXPECT_EQ(Count(addr::Match_RaiseWord4BEOnJoin), accepted ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::PostMatch_Join), c.joined ? 1u : 0u) << c.name;
    EXPECT_EQ(Count(addr::DebugOutputSink), accepted ? 0u : 1u) << c.name;
    EXPECT_EQ(P8(0x384), c.back_to_state0 ? 0 : 2) << c.name;
    EXPECT_EQ(P8(0x385), c.back_to_state0 ? 4 : 2) << c.name;
  }
}

TEST_F(JoiningTest, JoinPutsTheSideBackIntoPlay) {
  for (const int side : {0, 1}) {
    SetUp();
    SelectSide(side);
    SetP8(0x3A9, 1);
    SetP8(0x3AF, 1);
    SetP8(0x384, 2);
    SetP8(0x385, 6);
    SetP16(0x386, 0xFFFF);
    SetB(0x448, 1);
    const auto before = Snapshot();
    Run(addr::PostMatch_Join);
    // Side 0 owns the value 1 and side 1 the value 2 in the masks at 0x490 and 0x3A2.
    const uint8_t bit = uint8_t(1 << side);
    EXPECT_EQ(B(0x3CC), 1);
    EXPECT_EQ(B(0x490), bit);
    EXPECT_EQ(B(0x3A2), bit);
    EXPECT_EQ(B(0x503), 1);
    EXPECT_EQ(P8(0x3A9), 0);
    EXPECT_EQ(P8(0x380), 2);
    EXPECT_EQ(P8(0x3AF), 0);
    EXPECT_EQ(P8(0x384), 4);
    EXPECT_EQ(P8(0x385), 0);
    EXPECT_EQ(P16(0x386), 0);
    const auto noops = CallsTo(addr::Arcade_NoOpB);
    ASSERT_EQ(noops.size(), 2u);
    EXPECT_EQ(noops[0].d[1] & 0xFF, uint32_t(side ^ 1));
    EXPECT_EQ(noops[1].d[1] & 0xFF, uint32_t(side));
    EXPECT_EQ(Messages(), (std::vector<uint16_t>{uint16_t(0x80 + side)}));
    const auto notice = CallsTo(addr::DebugOutputSink);
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].d[0], 1u);
    // The player range ends with +0x3AF, the highest player byte the join clears, so a change to
    // the prompt toggle at +0x3B0 would fail here.
    const auto changes = before.ChangesOutside({{kRam + 0x3A2, 1}, {kRam + 0x3CC, 1}, {kRam + 0x490, 1},
                                                {kRam + 0x503, 1}, Fields(0x380, 0x30), Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(JoiningTest, MarkedJoinKeepsTheTopStateAndEndsTheCountdown) {
  SelectSide(1);
  // The value 3 has both sides' countdown bits set; the join removes side 1's 2 and must leave
  // side 0's 1.
  SetB(0x4B6, 3);
  SetP8(0x384, 6);
  SetP8(0x385, 2);
  Run(addr::PostMatch_JoinMarked);
  EXPECT_EQ(B(0x4B6), 1);
  EXPECT_EQ(B(0x490), 2);
  EXPECT_EQ(B(0x3A2), 2);
  EXPECT_EQ(B(0x3CC), 1);
  // This join sets +0x3A9 to 1 and keeps top state 6, where PostMatch_Join writes 0 and 4.
  EXPECT_EQ(P8(0x3A9), 1);
  EXPECT_EQ(P8(0x380), 2);
  EXPECT_EQ(P8(0x384), 6);
  EXPECT_EQ(P8(0x385), 0);
  EXPECT_EQ(Messages(), (std::vector<uint16_t>{0x81}));
}

TEST_F(JoiningTest, JoinsUnlessTheJoinModeIsSet) {
  Stub(addr::PostMatch_Join);
  Stub(addr::PostMatch_JoinMarked);
  SetP8(0x385, 6);
  Run(addr::PostMatch_JoinUnlessRam3A3);
  Run(addr::PostMatch_JoinMarkedUnlessRam3A3);
  EXPECT_EQ(Targets({addr::PostMatch_Join, addr::PostMatch_JoinMarked}),
            (std::vector<uint32_t>{addr::PostMatch_Join, addr::PostMatch_JoinMarked}));
  EXPECT_EQ(P8(0x385), 0);
  ClearCalls();
  SetB(0x3A3, 1);
  SetP8(0x385, 6);
  Run(addr::PostMatch_JoinUnlessRam3A3);
  Run(addr::PostMatch_JoinMarkedUnlessRam3A3);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(P8(0x385), 6);
}

// A side waits at the prompt, frame by frame through the driver and the game's tables, until a user joins;
// from then on the machine no longer runs for it.
TEST_F(JoiningTest, AUserJoinsDuringThePrompt) {
  // Top state 0 picks the first word here, and sub-states 0 and 2 pick the two words of the next
  // table.
  PutWords(0x83A2E00Cu, {addr::PostMatch_DispatchByte385B});
  PutWords(0x83A2DFE0u, {addr::PostMatch_StartWaitForJoin, addr::PostMatch_WaitForJoin});
  PutU8(0x83CA0A92u, 1);
  SetB(0x3A2, 2);
  SelectSide(1);
  PutU8(kTableRule, 1);
  Users(0, 1);
  for (int frame = 0; frame < 10; ++frame) Run(addr::Fight_RunSideRoutines);
  EXPECT_EQ(P8(0x385), 2);
  EXPECT_EQ(P8(0x380), 0);
  pressing_ = 1;
  // One frame is enough for the check, the join and the new state, because the wait calls the join
  // directly.
  Run(addr::Fight_RunSideRoutines);
  EXPECT_EQ(P8(0x380), 2);
  EXPECT_EQ(P8(0x384), 4);
  EXPECT_EQ(W(0x3AE), 1);
  ClearCalls();
  Run(addr::Fight_RunSideRoutines);
  EXPECT_TRUE(CallsTo(addr::Input_FindPressingUser).empty()) << "the side is in play";
}

}  // namespace post_match_joining_test
