/*
 * Calls the session hooks directly, with the guest registers set up as the game would, and checks
 * what reaches the console's wrapper, the service and the invite transition. Creating a session
 * always runs the wrapper, and under Live it also hosts or joins at the service. Leaving under
 * Live is answered by the hook alone, while deleting ends the online match with or without Live.
 * The remaining hooks log the call and hand the wrapper's answer back. The wrapper here only
 * counts its calls and returns a fixed value.
 */
#include "src/player_match_hook/session_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/kernel/kernel_state.h"
#include "src/player_match_hook/match_input_owner.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace session_hooks_test {
namespace {

namespace pm = pugil::player_match;
const pm::PlayerMatchImage& kImage = pm::kPlayerMatchBase013;
const pm::SessionImage& kSession = pm::kSessionBase013;
constexpr uint32_t kInformation = 0x40070000u;
constexpr uint32_t kOverlapped = 0x40070100u;

int g_console_calls = 0;
void Console(vela::PPCContext& ctx, uint8_t*) {
  ++g_console_calls;
  // 0x3E5 is 997, the same pending code the remote leave hook gives by itself, so r3 alone does
  // not show who answered; g_console_calls does.
  ctx.r3.u64 = 0x3E5;
}

class SessionHooksTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    g_console_calls = 0;
  }
  // Flags 1 host a session and 0 join one. The user and the public and private slot counts follow
  // in r4 to r6, and r8 holds the guest address of the session information, or 0 for none.
  void Create(uint32_t flags, uint32_t information) {
    ctx().r3.u64 = flags;
    ctx().r4.u64 = 1;
    ctx().r5.u64 = 2;
    ctx().r6.u64 = 0;
    ctx().r8.u64 = information;
    pm::SessionCreate(ctx(), base(), kImage, kSession, &Console);
  }
  // An accepted invite of `session` that the game's join step took.
  void ConsumedInvite(const std::string& session) {
    service_.invite_generation = 6;
    // The invite has to be begun first: consuming with nothing pending would leave the state as it
    // was.
    pm::BeginInviteTransition({.session = session});
    pm::InviteConsumed(base(), kImage, "join", true, false);
  }
};

TEST_F(SessionHooksTest, AHostedSessionHostsAPlayerMatchWithTheGamesOptionsUnderLive) {
  // Rule, rounds and speed come from words 0 to 2, timer from word 6, gorrath from word 8 and
  // handicap from word 9.
  PutWords(kSession.match_options, {1, 3, 2, 2, 0, 0, 99, 0, 1, 0});
  // A leftover count from an earlier lobby. Hosting under Live must set it back to 0, while a
  // create without Live leaves the 16 alone.
  pm::LobbyPacketCounter().store(16);
  service_.live.signed_in = false;
  Create(1, 0);
  EXPECT_EQ(g_console_calls, 1);
  EXPECT_EQ(ctx().r3.u32, 0x3E5u);
  EXPECT_TRUE(service_.hosted.empty());
  EXPECT_EQ(pm::LobbyPacketCounter().load(), 16u);
  EXPECT_EQ(log_.Count("XSessionCreate flags=00000001 user=1 public=2 private=0"), 1);

  service_.live.signed_in = true;
  Create(1, kInformation);
  ASSERT_EQ(service_.hosted.size(), 1u);
  EXPECT_EQ(service_.hosted[0], (std::vector<pugil::online::SessionRule>{
                                    {"rule", 1}, {"rounds", 3}, {"speed", 2}, {"timer", 99}, {"gorrath", 1},
                                    {"handicap", 0}}));
  EXPECT_EQ(pm::LobbyPacketCounter().load(), 0u);
  EXPECT_TRUE(service_.joins.empty());
}

TEST_F(SessionHooksTest, AJoiningSessionJoinsTheServiceSessionItNames) {
  // The first eight bytes of the information are the session id. Read in order they give the
  // sixteen lower-case hex digits by which the service is asked.
  PutBytes(kInformation, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
  ConsumedInvite("0123456789abcdef");
  pm::InviteState at_join = pm::InviteState::kIdle;
  // Runs inside the service's join call and so catches the state at that very moment; by the time
  // Create returns, the refusal has already moved it on.
  service_.on_join = [&] { at_join = pm::CurrentInviteTransition().state; };
  service_.join_accepted = false;
  Create(0, kInformation);
  EXPECT_EQ(service_.joins, (std::vector<std::string>{"0123456789abcdef"}));
  EXPECT_EQ(at_join, pm::InviteState::kJoining) << "joining before the service is asked";
  EXPECT_EQ(log_.Count("invite transition joining generation=6 session=0123456789abcdef"), 1);
  EXPECT_EQ(log_.Count("invite transition failed generation=6 reason=join_refused"), 1);

  // Another session, or the invite's id in upper case, is no invite join; the join is tried all the same.
  for (const char* invited : {"1111111111111111", "0123456789ABCDEF"}) {
    // Begins again from no invite, so that the state left by the previous join cannot pass for
    // this one's.
    pm::ResetInviteTransition();
    ConsumedInvite(invited);
    Create(0, kInformation);
    EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kConsumed) << invited;
  }
  EXPECT_EQ(service_.joins.size(), 3u);
  // The service refused these two joins as well, but a refusal fails the transition only when the
  // invite names the session being joined, and the ids are compared as exact text.
  EXPECT_EQ(log_.Count("invite transition failed"), 1);

  Create(0, 0);  // no session information: no join
  EXPECT_EQ(service_.joins.size(), 3u);
  // The wrapper ran for each of the four creates, refused joins and the one without information
  // included.
  EXPECT_EQ(g_console_calls, 4);
}

TEST_F(SessionHooksTest, LeavingUnderLiveIsAnsweredWithoutTheConsole) {
  struct Case {
    bool local;
    uint32_t overlapped;
    uint32_t r3;
    int leaves;
    const char* completed;
  };
  // A local leave without an overlapped block returns 0 and leaves at the service. A remote leave
  // with one returns 997, has its block completed with 0 and does not touch the service, since
  // another player going is not our own leaving.
  const Case cases[] = {
      {true, 0, 0, 1, "XSessionLeaveLocal completed xgi=000B0013 result=0"},
      {false, kOverlapped, 997, 0, "XSessionLeaveRemote completed xgi=000B0013 result=997"},
  };
  for (const Case& c : cases) {
    service_.leaves = 0;
    // Set to pending beforehand, so a 0 afterwards can only come from the hook, and an unchanged
    // 997 shows that a null overlapped address was not followed by a write here.
    PutU32(kOverlapped, 997);
    ctx().r3.u64 = 0x44;
    ctx().r4.u64 = 1;
    ctx().r6.u64 = c.overlapped;
    if (c.local) {
      pm::SessionLeaveLocalHook(ctx(), base(), kImage, &Console);
    } else {
      pm::SessionLeaveRemoteHook(ctx(), base(), kImage, &Console);
    }
    EXPECT_EQ(ctx().r3.u32, c.r3) << c.completed;
    EXPECT_EQ(service_.leaves, c.leaves) << c.completed;
    EXPECT_EQ(log_.Count(c.completed), 1);
    EXPECT_EQ(U32(kOverlapped), c.overlapped != 0 ? 0u : 997u) << c.completed;
  }
  EXPECT_EQ(g_console_calls, 0);
  EXPECT_EQ(log_.Count("XSessionLeaveRemote handle=00000044 users=1 overlapped=40070100"), 1);

  service_.live.signed_in = false;
  pm::SessionLeaveLocalHook(ctx(), base(), kImage, &Console);
  EXPECT_EQ(g_console_calls, 1);
  EXPECT_EQ(ctx().r3.u32, 0x3E5u);
}

TEST_F(SessionHooksTest, DeletingTheSessionEndsTheOnlineMatchWithOrWithoutLive) {
  // Gives the input an owner, so the check after the delete shows that ending the match really
  // released it.
  pm::SetMatchInputOwner({2, "menu"});
  service_.live.signed_in = false;
  service_.active_match = true;
  ctx().r3.u64 = 0x10;
  ctx().r4.u64 = kOverlapped;
  pm::SessionDeleteHook(ctx(), base(), kImage, &Console);
  EXPECT_EQ(g_console_calls, 1);
  // Without Live nothing is cancelled at the service, yet the match is still left.
  EXPECT_EQ(service_.cancels, 0);
  EXPECT_EQ(service_.leaves, 1);
  EXPECT_FALSE(pm::CurrentMatchInput().owner_active);
  EXPECT_EQ(log_.Count("XSessionDelete handle=00000010 arg=40070100"), 1);
  EXPECT_EQ(log_.Count("player_match match left reason=session_deleted"), 1);

  service_.live.signed_in = true;
  // An invite pending while the session is deleted: the delete counts as the start of its
  // teardown. The generation is 0 because the fake service was given none.
  pm::BeginInviteTransition({.session = "s"});
  pm::SessionDeleteHook(ctx(), base(), kImage, &Console);
  EXPECT_EQ(service_.cancels, 1);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kTeardownBegun);
  EXPECT_EQ(log_.Count("invite transition teardown begin generation=0 cause=session_deleted"), 1);
  EXPECT_EQ(service_.leaves, 2);
}

TEST_F(SessionHooksTest, TheOtherCallsAreLoggedAroundTheConsolesWrapper) {
  struct Case {
    void (*hook)(vela::PPCContext&, uint8_t*, const pm::PlayerMatchImage&, vela::PPCFunc*);
    const char* line;
  };
  // All five share one signature and one log format, handle from r3 and argument from r4, so a
  // table can drive them.
  const Case cases[] = {
      {&pm::SessionJoinLocalHook, "XSessionJoinLocal handle=00000020 arg=00000001"},
      {&pm::SessionJoinRemoteHook, "XSessionJoinRemote handle=00000020 arg=00000001"},
      {&pm::SessionStart, "XSessionStart handle=00000020 arg=00000001"},
      {&pm::SessionEndHook, "XSessionEnd handle=00000020 arg=00000001"},
      {&pm::SessionMigrateHostHook, "XSessionMigrateHost handle=00000020 arg=00000001"},
  };
  for (const Case& c : cases) {
    ctx().r3.u64 = 0x20;
    ctx().r4.u64 = 1;
    c.hook(ctx(), base(), kImage, &Console);
    EXPECT_EQ(ctx().r3.u32, 0x3E5u) << c.line;
    EXPECT_EQ(log_.Count(c.line), 1) << c.line;
  }
  EXPECT_EQ(g_console_calls, 5);
  EXPECT_EQ(log_.Count("player_match start"), 1);
  EXPECT_EQ(service_.leaves + service_.cancels + int(service_.joins.size()), 0) << "the service is not asked";
  service_.live.signed_in = false;
  pm::SessionStart(ctx(), base(), kImage, &Console);
  // Still the one line from the table: the start is reported only under Live, though the wrapper
  // runs either way.
  EXPECT_EQ(log_.Count("player_match start"), 1);

  // Live is still off here, and both hooks nevertheless log the mode byte from guest memory and
  // run the wrapper. That makes 5 + 1 + 2 = 8 calls.
  PutU8(kSession.game_mode, 3);
  pm::SessionArbitrationHook(ctx(), base(), kImage, kSession, &Console);
  pm::SessionWriteStatsHook(ctx(), base(), kImage, kSession, &Console);
  EXPECT_EQ(log_.Count("XSessionArbitrationRegister reached game_mode=3"), 1);
  EXPECT_EQ(log_.Count("XSessionWriteStats reached game_mode=3"), 1);
  EXPECT_EQ(g_console_calls, 8);
}

}  // namespace
}  // namespace session_hooks_test
