/*
 * Sends sign-in requests through the hook, with recorders in place of the game's own sign-in and
 * popup routines. The return address in lr tells the invite confirmation, which runs the game's
 * sign-in once per invite, from a menu request. With argument 1, a request without Live is refused
 * with a popup; under Live the local users are refreshed, the game's sign-in runs and a user may
 * be chosen to play. The last gate result, the invite transition and the input owner outlast a
 * request, so the order of requests within a test matters.
 */
#include "src/player_match_hook/signin_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/startup/invite/routines.h"
#include "runtime/vela/cvar.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/session_records.h"
#include "src/player_match_hook/zone_slot_hooks.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace signin_gate_test {
namespace {

namespace pm = pugil::player_match;
const pm::SignInImage& kSignIn = pm::kSignInBase013;
const pm::PlayerMatchImage& kImage = pm::kPlayerMatchBase013;
// Any address other than the confirmation's return address will do; the hook then treats the
// request as one from the menu.
constexpr uint32_t kMenuCaller = 0x823C1234u;

// The game's sign-in: records its argument and answers with g_answer.
std::vector<uint32_t> g_game_arguments;
uint32_t g_answer = 1;
void GameSignIn(vela::PPCContext& ctx, uint8_t*) {
  g_game_arguments.push_back(ctx.r3.u32);
  ctx.r3.u64 = g_answer;
}
std::vector<std::pair<uint32_t, uint32_t>> g_popups;
void GamePopup(vela::PPCContext& ctx, uint8_t*) {
  g_popups.emplace_back(ctx.r3.u32, ctx.r4.u32);
  // A value that must not leak: a refused request has to return 0, not what the popup routine left
  // in r3.
  ctx.r3.u64 = 0x77;
}

class SignInGateTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    pm::ResetLastGateResult();
    g_game_arguments.clear();
    g_popups.clear();
    g_answer = 1;
    // Overwrites r3 as a real guest routine may. The hook must put the argument back before it
    // runs the game's sign-in, or that would receive 0x55 where the tests expect 1.
    Stub(kSignIn.local_users_refresh, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x55; });
    PutU32(kSignIn.active_user_word, 2);
  }
  // Checks on each request that lr is unchanged afterwards. The hook calls other guest routines in
  // between, and the game returns through this register.
  uint32_t Request(uint32_t argument, uint32_t caller) {
    ctx().r3.u64 = argument;
    ctx().lr = caller;
    pm::RequestOnlineSignIn(ctx(), base(), kImage, kSignIn, &GameSignIn, &GamePopup);
    EXPECT_EQ(uint32_t(ctx().lr), caller);
    return ctx().r3.u32;
  }
};

TEST_F(SignInGateTest, TheConfirmationOfOneInviteRunsTheGamesSignInOnce) {
  service_.invite_generation = 3;
  pm::BeginInviteTransition({.session = "s1"});
  g_answer = 9;
  EXPECT_EQ(Request(0, kSignIn.confirm_gate_return), 9u);
  EXPECT_EQ(log_.Count("player_match invite confirm gate generation=3 pending=true accepted_flag=false "
                       "online_zone=false active_match=false guest=base013"),
            1);
  // Changing the answer shows that the repeat's 9 is the remembered one and not a second run.
  g_answer = 4;
  EXPECT_EQ(Request(0, kSignIn.confirm_gate_return), 9u) << "the repeat gets the first answer";
  EXPECT_EQ(g_game_arguments.size(), 1u);
  EXPECT_EQ(pm::CurrentInviteTransition().confirm_repeats_skipped, 1u);
  EXPECT_EQ(log_.Count("online sign-in request begin"), 1) << "a skipped repeat logs nothing";

  // A new invite starts over and lets the next confirmation through.
  service_.invite_generation = 4;
  // A new delivery also clears the count of skipped repeats, and the next confirmation gets the
  // game's present answer, 4, as the new gate result.
  pm::BeginInviteTransition({.session = "s2"});
  EXPECT_EQ(pm::CurrentInviteTransition().confirm_repeats_skipped, 0u);
  EXPECT_EQ(Request(0, kSignIn.confirm_gate_return), 4u);
  EXPECT_EQ(g_game_arguments.size(), 2u);
  EXPECT_EQ(pm::LastGateResult(), 4u);
}

TEST_F(SignInGateTest, AConfirmationWithoutAnInviteRunsAndBecomesTheLastGateResult) {
  g_answer = 6;
  EXPECT_EQ(Request(0, kSignIn.confirm_gate_return), 6u);
  EXPECT_EQ(log_.Count("player_match invite confirm gate generation=0 pending=false"), 1);
  EXPECT_EQ(pm::LastGateResult(), 6u);
  // The skipping hangs on a delivered invite, not on the remembered result: without one, the same
  // confirmation runs again.
  EXPECT_EQ(Request(0, kSignIn.confirm_gate_return), 6u);
  EXPECT_EQ(g_game_arguments.size(), 2u) << "nothing delivered, nothing skipped";
  EXPECT_EQ(log_.Count("online_match selected"), 0) << "the confirmation is no menu selection";
}

TEST_F(SignInGateTest, WithoutLiveTheOnlineUnavailablePopupRefusesTheRequest) {
  service_.live.signed_in = false;
  // Fills the message buffer with old text longer than the new one, which would show behind it if
  // the hook did not clear the rest.
  PutString(kSignIn.popup_message, std::string(600, 'x'));
  EXPECT_EQ(Request(1, kMenuCaller), 0u);
  EXPECT_TRUE(g_game_arguments.empty()) << "the console's sign-in screens are never reached";
  EXPECT_EQ(g_popups, (std::vector<std::pair<uint32_t, uint32_t>>{{14, 100}}));
  EXPECT_EQ(String(kSignIn.popup_message), "Unable to connect to the online service.");
  EXPECT_EQ(String(kSignIn.popup_title), "ONLINE UNAVAILABLE");
  EXPECT_EQ(U8(kSignIn.popup_title + 200), 0u) << "the rest of both buffers is cleared";
  for (const char* line :
       {"online_match selected guest=base013", "online_match gate begin online=true live=false user=2 live_user=2",
        "online sign-in request begin argument=1 live=false", "online sign-in request caller=823C1234",
        "online sign-in request original_result=not_called", "online sign-in request override_result=0",
        "online sign-in request branch=deny", "online sign-in request popup=online_unavailable"}) {
    EXPECT_EQ(log_.Count(line), 1) << line;
  }
  // -1 means that nobody has been chosen; a refused request must not pick a player.
  EXPECT_EQ(pm::CurrentMatchInput().owner_user, -1);
}

TEST_F(SignInGateTest, WithLiveTheLocalUsersAreRefreshedAndTheMenuUserPlays) {
  EXPECT_EQ(Request(1, kMenuCaller), 1u);
  EXPECT_EQ(CallsTo(kSignIn.local_users_refresh).size(), 1u);
  // The 1 arrives although the refresh stub overwrote r3 just before.
  EXPECT_EQ(g_game_arguments, (std::vector<uint32_t>{1}));
  EXPECT_EQ(log_.Count(fmt::format("player_match local users refreshed live_user=2 xuid={:016X} guest=base013",
                                   pm::VirtualXuid("code-1"))),
            1);
  EXPECT_EQ(log_.Count("online sign-in request popup=none"), 1);
  const pm::MatchInputActivity input = pm::CurrentMatchInput();
  EXPECT_EQ(input.owner_user, 2);
  EXPECT_STREQ(input.owner_source, "menu");

  // Argument 0 runs the game's routine alone and chooses nobody.
  pm::ResetMatchInput();
  EXPECT_EQ(Request(0, kMenuCaller), 1u);
  // Still the one refresh from the request with argument 1.
  EXPECT_EQ(CallsTo(kSignIn.local_users_refresh).size(), 1u);
  EXPECT_EQ(pm::CurrentMatchInput().owner_user, -1);

  // A refused sign-in or an active match chooses nobody either.
  g_answer = 0;
  Request(1, kMenuCaller);
  g_answer = 1;
  // During a match the choice is already in use, so a further successful sign-in must not change
  // it.
  service_.active_match = true;
  Request(1, kMenuCaller);
  EXPECT_EQ(pm::CurrentMatchInput().owner_user, -1);
}

TEST_F(SignInGateTest, AnInvitesOwnerIsKeptForAMinute) {
  struct Case {
    double seconds_since_invite;
    uint32_t active_user;
    int32_t owner;
    const char* source;
  };
  // At 30 seconds the invite's user 3 is kept although the active user is 1. From 60 on the active
  // user is taken as the menu's choice, and with no active user (0xFFFFFFFF) it falls to user 0 as
  // the keyboard default.
  const Case cases[] = {
      {30, 1, 3, "invite-mouse-fallback"},
      {60, 1, 1, "menu"},
      {61, 0xFFFFFFFFu, 0, "keyboard-default"},
  };
  for (const Case& c : cases) {
    pm::ResetMatchInput();
    pm::SetMatchInputOwner({3, "invite-mouse-fallback"});
    // Dates the choice back so that the minute need not be waited for. Some time passes before the
    // request reads the clock, so the row with 60 is already just past the limit.
    pm::SetMatchInputOwnerChosenTime(pm::SteadySeconds() - c.seconds_since_invite);
    PutU32(kSignIn.active_user_word, c.active_user);
    Request(1, kMenuCaller);
    const pm::MatchInputActivity input = pm::CurrentMatchInput();
    EXPECT_EQ(input.owner_user, c.owner) << c.seconds_since_invite;
    EXPECT_STREQ(input.owner_source, c.source) << c.seconds_since_invite;
  }
}

TEST_F(SignInGateTest, ThePopupNamesTheCodeTheGamesSignInRaised) {
  // The game's sign-in raises a popup through the hooked popup routine, which notes its code.
  const auto sign_in = [](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = 14;
    c.r4.u64 = 500;
    // Goes through the popup hook, unlike the refusal popup, which calls the game's routine
    // directly. The hook notes code 14, and the request's log line turns it into
    // connection_required.
    pm::SetErrorHook(c, b, pm::kPlayerMatchBase013, pm::kErrorPopupBase013, &GamePopup);
    c.r3.u64 = 0;
  };
  ctx().r3.u64 = 0;
  ctx().lr = kMenuCaller;
  // The plus turns the lambda into a plain function pointer, which works because it captures
  // nothing.
  pm::RequestOnlineSignIn(ctx(), base(), kImage, kSignIn, +sign_in, &GamePopup);
  EXPECT_EQ(log_.Count("online sign-in request popup=connection_required"), 1);
  EXPECT_EQ(log_.Count("online sign-in request original_result=0"), 1);
}

TEST(SignInImageTest, TheHookStandsWhereTheGameListsItsSignInAndTheGateCallLiesInTheConfirmation) {
  EXPECT_EQ(pm::kSignInBase013.hook_address, guest::addr::Live_CheckSignIn);
  // A return address lies behind the call, so it must be greater than the address at which the
  // confirmation routine starts.
  EXPECT_GT(pm::kSignInBase013.confirm_gate_return, guest::addr::InviteConfirmGate_Update);
}

TEST(Utf8CutTest, ALongTextIsCutBeforeASplitCharacter) {
  struct Case {
    const char* text;
    size_t limit;
    size_t length;
  };
  // The two-byte character after "ab" ends at 4: a limit of 3 would split it and cuts back to 2, a
  // limit of 4 keeps it. The three-byte one after "a" likewise falls away whole at 3. The literals
  // are split before "d" because d is a hex digit and would otherwise be read as part of the
  // escape.
  const Case cases[] = {
      {"abc", 5, 3}, {"abcdef", 3, 3}, {"ab\xC3\xA7" "d", 3, 2}, {"ab\xC3\xA7" "d", 4, 4},
      {"a\xE2\x82\xAC", 3, 1}, {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pm::Utf8CutLength(c.text, c.limit), c.length) << c.text << " " << c.limit;
}

}  // namespace
}  // namespace signin_gate_test
