// The lobby entry, sign-in and input natives and the system screens about a player, called as the scripts
// call them, with the lobby layer and the console's user calls stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace lobby_entry_natives_test {

using namespace game_natives_test;
namespace addr = guest::addr;

// Drives the lobby entry, sign-in, input and player screen natives through tables of cases, each
// naming the answers of the stubbed calls and the outcome expected from them. The fixture starts
// with user 1 active and an input object in place, and a case overwrites these words when it needs
// another user. Outcomes are read from the native's result, from the arguments of recorded calls
// and from the error pair that SetError received. Stubs are installed again for each case because
// their handlers refer to that case's values. Side_ShowGamerCard is a stub in the position test
// and runs for real in the last one.
constexpr uint32_t kActiveUser = 0x83A38770u, kSideUsers = 0x83A37C08u, kMatchType = 0x83C24DACu;
constexpr uint32_t kOptions = 0x83C31DD8u, kInputObjectWord = 0x8480BD30u, kInputObject = 0x41300000u;
constexpr uint32_t kEnter = 0x8200AF78u, kShowCard = 0x8200ACE4u, kShowReview = 0x8200ACB4u;
constexpr uint32_t kPlayer = 0x41310000u;

class LobbyEntryNativesTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    PutU32(kActiveUser, 1);
    PutU32(kInputObjectWord, kInputObject);
  }
  // The pair of the one error raised, or {0, 0}.
  std::pair<uint32_t, uint32_t> RaisedError() {
    const auto errors = CallsTo(addr::SetError);
    EXPECT_LE(errors.size(), 1u);
    return errors.empty() ? std::pair<uint32_t, uint32_t>{0, 0} : std::pair{errors[0].r3(), errors[0].r4()};
  }
};

// Entering a lobby: the sign-in state, the guest flag, the privilege and the lobby's host and join answers.
TEST_F(LobbyEntryNativesTest, EnteringALobbyChecksTheUserFirst) {
  struct Case {
    const char* what;
    uint32_t state, guest, privilege_rc, allowed, host, host_rc, join_rc;
    uint32_t result, code, level;
    bool panel, hosted, joined;
  };
  const Case cases[] = {
      {"not signed in", 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, true, false, false},
      {"signed in locally", 1, 0, 0, 1, 1, 0, 0, 0, 14, 100, false, false, false},
      {"an unknown state", 5, 0, 0, 1, 1, 0, 0, 0, 14, 100, false, false, false},
      {"a guest user", 2, 2, 0, 1, 1, 0, 0, 0, 16, 100, false, false, false},
      {"no privilege", 2, 0, 0, 0, 1, 0, 0, 0, 15, 100, false, false, false},
      {"a failed privilege check", 2, 0, 5, 1, 1, 0, 0, 0, 15, 100, false, false, false},
      {"a quiet host refusal", 2, 0, 0, 1, 1, 7, 0, 0, 0, 0, false, true, false},
      {"a failed host", 2, 0, 0, 1, 1, 3, 0, 0, 1, 100, false, true, false},
      {"hosted and joined", 2, 0, 0, 1, 1, 0, 0, 1, 0, 0, false, true, true},
      {"joined without hosting", 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, false, false, true},
      {"a failed join", 2, 0, 0, 1, 0, 0, 4, 0, 1, 300, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Stub(addr::Lobby_IsStarted, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::Console_XamUserGetSigninState, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.state; });
    Stub(addr::Console_XamUserGetSigninInfo, [&k](vela::PPCContext& c, uint8_t* m) {
      // The sign-in info record begins with the 8-byte XUID, so the flags word is at offset 8. The
      // value 2 there marks a guest.
      vela::Store32(m, c.r5.u32 + 8, k.guest);
      c.r3.u64 = 0;
    });
    Stub(addr::Console_XamUserCheckPrivilege, [&k](vela::PPCContext& c, uint8_t* m) {
      // The privilege answer has two parts, the return code and the word written through r5. The
      // cases fail each in turn, and either failure gives error 15.
      vela::Store32(m, c.r5.u32, k.allowed);
      c.r3.u64 = k.privilege_rc;
    });
    Stub(addr::Lobby_Host, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.host_rc; });
    Stub(addr::Lobby_Join, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.join_rc; });
    Stub(addr::XamShowSigninUI);
    Stub(addr::SetError);
    Stub(addr::Options_BeginLoad);
    // With 101 in this word the entry leaves the options alone, which the last check of the loop
    // confirms. The invite test does not set it and sees a load begin.
    PutU32(kOptions + 100, 101);
    EXPECT_EQ(Script(kEnter, {k.host}), k.result);
    EXPECT_EQ(RaisedError(), (std::pair<uint32_t, uint32_t>{k.code, k.level}));
    const auto panel = CallsTo(addr::XamShowSigninUI);
    ASSERT_EQ(panel.size(), k.panel ? 1u : 0u);
    if (k.panel) {
      EXPECT_EQ(panel[0].r3(), 1u);
      EXPECT_EQ(panel[0].r4(), 2u);
    }
    const auto hosted = CallsTo(addr::Lobby_Host);
    ASSERT_EQ(hosted.size(), k.hosted ? 1u : 0u);
    if (k.hosted) {
      EXPECT_EQ(hosted[0].r3(), 0x83E37F61u);
      EXPECT_EQ(hosted[0].r4(), 0u);
      EXPECT_EQ(hosted[0].r5(), addr::GameLobby_OnMessage);
      // The recorded r array starts at register r3, so index 3 is r6 and index 4 is r7.
      EXPECT_EQ(hosted[0].r[3], 1u);
      EXPECT_EQ(hosted[0].r[4], 1u);
    }
    const auto joined = CallsTo(addr::Lobby_Join);
    ASSERT_EQ(joined.size(), k.joined ? 1u : 0u);
    if (k.joined) {
      EXPECT_EQ(joined[0].r3(), 0x83E37F61u);
      EXPECT_EQ(joined[0].r5(), 1u);
    }
    // The privilege is asked for on the hosting path. The case that joins without hosting has it
    // denied and still succeeds, so it must not be looked at here.
    if (k.hosted || k.code == 15) EXPECT_EQ(CallsTo(addr::Console_XamUserCheckPrivilege)[0].r4(), 254u);
    EXPECT_TRUE(CallsTo(addr::Options_BeginLoad).empty());
  }
}

// The invite answer 2 reaches ActiveUser_Set as 3, and the stub stores 3 - 1 = 2, replacing the
// fixture's user 1. The sign-in check and the options load must then both ask about user 2.
// Checking user 1 first would judge the wrong player.
TEST_F(LobbyEntryNativesTest, AnInviteMakesItsUserActiveBeforeAnyCheckAndUnloadedOptionsAreLoaded) {
  Stub(addr::Lobby_IsStarted, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::Lobby_GetWord6E00, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Stub(addr::ActiveUser_Set, [](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, kActiveUser, c.r3.u32 - 1); });
  Stub(addr::Console_XamUserGetSigninState, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Stub(addr::Console_XamUserGetSigninInfo, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::Options_BeginLoad);
  Stub(addr::Lobby_Join, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Script(kEnter, {0}), 1u);
  ASSERT_EQ(CallsTo(addr::ActiveUser_Set).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ActiveUser_Set)[0].r3(), 3u);
  EXPECT_EQ(CallsTo(addr::Console_XamUserGetSigninState)[0].r3(), 2u);
  ASSERT_EQ(CallsTo(addr::Options_BeginLoad).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Options_BeginLoad)[0].r3(), 2u);
  const auto targets = Targets(Calls());
  // Both calls are known to be on record by now, so the two distances are real positions and the
  // comparison shows which came first.
  EXPECT_LT(std::find(targets.begin(), targets.end(), addr::ActiveUser_Set) - targets.begin(),
            std::find(targets.begin(), targets.end(), addr::Console_XamUserGetSigninState) - targets.begin());
}

TEST_F(LobbyEntryNativesTest, SignInAndLobbyQueries) {
  // State 3 is included so that a test for 2 or higher would fail: the native answers 1 for
  // exactly 2.
  for (uint32_t state : {0u, 1u, 2u, 3u}) {
    Stub(addr::Console_XamUserGetSigninState, [state](vela::PPCContext& c, uint8_t*) { c.r3.u64 = state; });
    EXPECT_EQ(Script(0x8200AFB0u), state == 2 ? 1u : 0u) << state;
    EXPECT_EQ(CallsTo(addr::Console_XamUserGetSigninState)[0].r3(), 1u);
  }
  // The answer 0x301 has bits above the low byte, so a native that passed the whole word on would
  // return 0x301 and not 1.
  Stub(addr::Lobby_IsStarted, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x301; });
  EXPECT_EQ(Script(0x8200AC5Cu), 1u);  // the low byte of the answer
  Stub(addr::Lobby_SetCheckWord);
  Script(0x8200ABE4u, {0x1234u});
  EXPECT_EQ(CallsTo(addr::Lobby_SetCheckWord)[0].r3(), 0x1234u);
  Stub(addr::XamShowPlayersUI);
  PutU32(kActiveUser, 0xFFFFFFFFu);
  Script(0x8200ACF4u);
  EXPECT_EQ(CallsTo(addr::XamShowPlayersUI)[0].r3(), 0xFFFFFFFFu);  // whatever index the word holds
}

// The value 7 shows that the flag is not stored as given, and 0x80000000 that a flag with just the
// top bit set still counts as on.
TEST_F(LobbyEntryNativesTest, TheInputSwitchStoresExactlyZeroOrOne) {
  for (uint32_t flag : {0u, 1u, 7u, 0x80000000u}) {
    Stub(addr::UIObject_SetWord116);
    Script(0x8200B018u, {flag});
    ASSERT_EQ(CallsTo(addr::UIObject_SetWord116).size(), 1u);
    EXPECT_EQ(CallsTo(addr::UIObject_SetWord116)[0].r3(), kInputObject);
    EXPECT_EQ(CallsTo(addr::UIObject_SetWord116)[0].r4(), flag != 0 ? 1u : 0u) << flag;
  }
}

// User n adds bit n + 1 to 0xFFFF0000, so users 0 and 1 give 2 + 4 and the mask 0xFFFF0006. A side
// holding -1 or 9 adds no bit, and the same user on both sides adds one bit. When the active user
// plays neither side, or is -1 like both sides, the mask is not set at all.
TEST_F(LobbyEntryNativesTest, TheMenusListenToTheSidesUsersWhileTheActiveUserPlaysASide) {
  struct Case {
    int32_t active, side0, side1;
    bool set;
    uint32_t mask;
  };
  const Case cases[] = {
      {0, 0, 1, true, 0xFFFF0006u},  {3, -1, 3, true, 0xFFFF0010u}, {2, 2, 2, true, 0xFFFF0008u},
      {1, 0, 3, false, 0},           {-1, -1, -1, false, 0},       {1, 1, 9, true, 0xFFFF0004u},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.active << " " << k.side0 << " " << k.side1);
    PutU32(kActiveUser, uint32_t(k.active));
    PutU32(kSideUsers, uint32_t(k.side0));
    PutU32(kSideUsers + 4, uint32_t(k.side1));
    Stub(addr::UIObject_SetWord8);
    Script(0x8200AFD4u);
    const auto calls = CallsTo(addr::UIObject_SetWord8);
    ASSERT_EQ(calls.size(), k.set ? 1u : 0u);
    if (k.set) {
      EXPECT_EQ(calls[0].r3(), kInputObject);
      EXPECT_EQ(calls[0].r4(), k.mask);
    }
  }
}

// A position's gamer card or player review: in a lobby the session's player, outside one the side's user.
TEST_F(LobbyEntryNativesTest, APositionsSystemScreenShowsItsPlayer) {
  struct Case {
    const char* what;
    uint32_t native, listed, in_lobby, valid;
    int32_t position;
    uint32_t shown;  // the routine that shows, or 0
  };
  const Case cases[] = {
      {"card in a player session", kShowCard, 0, 1, 1, 2, addr::Live_ShowGamerCard},
      {"card in a listed session", kShowCard, 1, 1, 1, 3, addr::Live_ShowGamerCard},
      {"card past the player count", kShowCard, 0, 1, 1, 4, 0},
      {"card of a negative position", kShowCard, 0, 1, 1, -1, 0},
      {"card of an invalid player", kShowCard, 0, 1, 0, 1, 0},
      {"card of side 1", kShowCard, 0, 0, 1, 1, addr::Side_ShowGamerCard},
      {"card of a third side", kShowCard, 0, 0, 1, 2, 0},
      {"review in a lobby", kShowReview, 0, 1, 1, 0, addr::Live_ShowPlayerReview},
      {"review outside a lobby", kShowReview, 0, 0, 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(kMatchType, k.listed);
    PutU64(kPlayer + 8, 0x0009000A000B000Cull);
    Stub(addr::GameLobby_InLobby, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.in_lobby; });
    Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(addr::SessionRef_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    // The id pointer is the player's address plus 8, where the test put the 64-bit id. The show
    // routine must receive the id itself, so the full register is compared and not its low half.
    Stub(addr::LobbyPlayer_IdPtr, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 8; });
    for (uint32_t s : {addr::Live_ShowGamerCard, addr::Live_ShowPlayerReview, addr::Side_ShowGamerCard}) Stub(s);
    EXPECT_EQ(Script(k.native, {uint32_t(k.position)}), kHeld);
    // All three routines are counted in each case, so showing the right screen together with a
    // wrong one fails too. A shown value of 0 matches none of them.
    for (uint32_t s : {addr::Live_ShowGamerCard, addr::Live_ShowPlayerReview, addr::Side_ShowGamerCard})
      EXPECT_EQ(CallsTo(s).size(), s == k.shown ? 1u : 0u);
    if (k.shown == addr::Live_ShowGamerCard || k.shown == addr::Live_ShowPlayerReview) {
      EXPECT_EQ(CallsTo(k.shown)[0].r[0], 0x0009000A000B000Cull);
      const uint32_t lookup = k.listed ? addr::SessionRef_Lookup : addr::SessionRef_GetIndexed;
      EXPECT_EQ(CallsTo(lookup)[0].r3(), k.listed ? 0x8481A264u : 0x8481A240u);
      EXPECT_EQ(CallsTo(lookup)[0].r4(), uint32_t(k.position));
    }
    if (k.shown == addr::Side_ShowGamerCard) EXPECT_EQ(CallsTo(k.shown)[0].r3(), uint32_t(k.position));
  }
}

// A negative user raises the lobby error without calling the console layer, while a nonzero return
// code raises it after the call.
TEST_F(LobbyEntryNativesTest, TheAchievementListOfTheActiveUserOrTheLobbyError) {
  struct Case {
    int32_t user;
    uint32_t rc;
    bool shown, error;
  };
  const Case cases[] = {{2, 0, true, false}, {2, 8, true, true}, {-1, 0, false, true}};
  for (const Case& k : cases) {
    PutU32(kActiveUser, uint32_t(k.user));
    Stub(addr::Live_ShowAchievements, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.rc; });
    Stub(addr::SetError);
    Script(0x8200AD04u);
    ASSERT_EQ(CallsTo(addr::Live_ShowAchievements).size(), k.shown ? 1u : 0u);
    if (k.shown) EXPECT_EQ(CallsTo(addr::Live_ShowAchievements)[0].r3(), uint32_t(k.user));
    EXPECT_EQ(RaisedError(), (k.error ? std::pair<uint32_t, uint32_t>{1, 300} : std::pair<uint32_t, uint32_t>{0, 0}));
  }
}

// A side's card is shown to side 0's user, or to side 1's user while that user holds the card button.
TEST_F(LobbyEntryNativesTest, ASidesCardIsViewedBySideZeroUnlessSideOneHoldsTheButton) {
  PutU32(kSideUsers, 0);
  PutU32(kSideUsers + 4, 3);
  for (bool held : {false, true}) {
    Stub(addr::Input_ReadButtonState, [held](vela::PPCContext& c, uint8_t*) { c.r3.u64 = held ? 1 : 0; });
    Stub(addr::Console_XamUserGetXUID, [](vela::PPCContext& c, uint8_t* m) {
      // The user number is built into the XUID, so 0xE000000000000003 proves whose card was asked
      // for, whoever the viewer is.
      vela::Store64(m, c.r4.u32, 0xE000000000000000ull + c.r3.u32);
      c.r3.u64 = 0;
    });
    Stub(addr::Console_XamShowGamerCardUI);
    // CallGuest is used directly here, without the fresh record that Script gives, so the calls
    // are cleared and r3 is set by hand.
    ClearCalls();
    ctx().r3.u64 = 1;
    CallGuest(addr::Side_ShowGamerCard);
    EXPECT_EQ(CallsTo(addr::Input_ReadButtonState)[0].r3(), 16u * 3 + 140);
    ASSERT_EQ(CallsTo(addr::Console_XamShowGamerCardUI).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Console_XamUserGetXUID)[0].r3(), 3u);
    EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI)[0].r3(), held ? 3u : 0u);
    EXPECT_EQ(CallsTo(addr::Console_XamShowGamerCardUI)[0].r[1], 0xE000000000000003ull);
  }
  Stub(addr::Console_XamShowGamerCardUI);
  ClearCalls();
  // Side 2 does not exist, so the routine must return without opening a card.
  ctx().r3.u64 = 2;
  CallGuest(addr::Side_ShowGamerCard);
  EXPECT_TRUE(CallsTo(addr::Console_XamShowGamerCardUI).empty());
}

}  // namespace lobby_entry_natives_test
