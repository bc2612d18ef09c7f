/*
 * Exercises the state that the player-match hooks share between calls: whether Live counts as
 * active, how far an invite has come, the slot counts in guest memory and the end of a match. An
 * invite moves from accepted through teardown to consumed or back to idle, and a step that does
 * not fit the present state changes nothing, so the order of calls matters. This state belongs to
 * no fixture object, which is why it is reset around each test. Results are read from the fake
 * service, guest memory and the log.
 */
#include "src/player_match_hook/session_bookkeeping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace session_bookkeeping_test {
namespace {

namespace pm = pugil::player_match;

// Clears the invite and the zone flag both before and after a test, so none inherits an invite and
// none leaves one behind for other suites in the same program.
class BookkeepingTest : public pugil::testing::PlayerMatchGuestTest {
 protected:
  void SetUp() override {
    PlayerMatchGuestTest::SetUp();
    pm::ResetInviteTransition();
    pm::SetInOnlineZone(false);
  }
  void TearDown() override {
    pm::ResetInviteTransition();
    pm::SetInOnlineZone(false);
    PlayerMatchGuestTest::TearDown();
  }
};

TEST_F(BookkeepingTest, LiveIsActiveForASignedInAccountWithACode) {
  struct Case {
    const char* label;
    bool online, signed_in;
    const char* code;
    bool active;
  };
  // Live needs all three: online play switched on, a signed-in account and a code. Each row after
  // the first takes one away.
  const Case cases[] = {
      {"signed in", true, true, "live-code-a", true},
      {"online play off", false, true, "live-code-a", false},
      {"not signed in", true, false, "live-code-a", false},
      {"no code", true, true, "", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", c.online ? "true" : "false"));
    service_.live = {c.signed_in, c.code, "Name"};
    const pm::LiveState live = pm::CurrentLive();
    EXPECT_EQ(live.active, c.active) << c.label;
    if (c.active) {
      EXPECT_EQ(live.xuid, pm::VirtualXuid(c.code)) << c.label;
      EXPECT_EQ(live.name, "Name") << c.label;
    }
  }
  // The xuid is logged when it differs from the last one logged: a, then b, then a again.
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_online_enabled", "true"));
  // Asked twice with the same account, which must give a single line.
  service_.live = {true, "live-code-b", "B"};
  pm::CurrentLive();
  pm::CurrentLive();
  service_.live = {true, "live-code-a", "A"};
  pm::CurrentLive();
  EXPECT_EQ(log_.Count(fmt::format("online runtime LIVE state active xuid={:016X}", pm::VirtualXuid("live-code-b"))),
            1);
  // One of the two lines comes from the first row of the table, the other from the switch back
  // after account b.
  EXPECT_EQ(log_.Count(fmt::format("online runtime LIVE state active xuid={:016X}", pm::VirtualXuid("live-code-a"))),
            2);
}

TEST_F(BookkeepingTest, ErrorCodesHaveNames) {
  EXPECT_EQ(pm::ErrorCodeName(0), "none");
  EXPECT_EQ(pm::ErrorCodeName(14), "connection_required");
  // A code without a name is printed as an unsigned decimal, so 0xFFFFFFFF becomes 4294967295 and
  // not -1.
  EXPECT_EQ(pm::ErrorCodeName(3), "error_3");
  EXPECT_EQ(pm::ErrorCodeName(0xFFFFFFFFu), "error_4294967295");
}

TEST_F(BookkeepingTest, LogOnChangeLogsChangesOfSixteenMessagesAtMost) {
  pm::LogOnChange("bookkeeping test signin", 2);
  pm::LogOnChange("bookkeeping test signin", 2);
  // Values 2, 2, 3 give two lines: the first sighting and the change.
  pm::LogOnChange("bookkeeping test signin", 3);
  EXPECT_EQ(log_.Count("bookkeeping test signin value="), 2);
  // Twenty different messages exceed the sixteen that are tracked, whatever was tracked before, so
  // the last one is silent even though its value is new.
  for (int i = 0; i < 20; ++i) pm::LogOnChange("bookkeeping test message " + std::to_string(i), i);
  EXPECT_EQ(log_.Count("bookkeeping test message 19 value="), 0);
}

TEST_F(BookkeepingTest, AnInviteGoesFromDeliveryThroughTeardownToTheJoin) {
  const pugil::online::SessionRecord invite{.session = "0123456789abcdef", .player = "host"};
  // The transition takes its generation from the service when it begins; the later log lines carry
  // this 7.
  service_.invite_generation = 7;
  EXPECT_TRUE(pm::BeginInviteTransition(invite).started);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kAccepted);
  pm::NoteInviteTeardownComplete();  // not begun: nothing
  EXPECT_EQ(log_.Count("invite transition teardown complete"), 0);
  pm::NoteInviteTeardown("zone_left");
  // A teardown already begun is not begun again, so the second report adds no line.
  pm::NoteInviteTeardown("zone_left");
  EXPECT_EQ(log_.Count("invite transition teardown begin generation=7 cause=zone_left"), 1);
  pm::NoteInviteTeardownComplete();
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kTeardownComplete);

  // The same session delivered again while still pending leaves the transition alone.
  service_.invite_generation = 8;
  // The service is at generation 8 by now, but the pending transition keeps 7 and its finished
  // teardown; starting over here would lose the progress towards the join.
  EXPECT_FALSE(pm::BeginInviteTransition(invite).started);
  EXPECT_EQ(pm::CurrentInviteTransition().generation, 7u);

  // The log line's accepted_flag=false->true takes its first half from the caller's argument and
  // its second from this guest word.
  PutU32(pm::kPlayerMatchBase013.invite_accepted, 1);
  pm::SetInOnlineZone(true);
  pm::InviteConsumed(base(), pm::kPlayerMatchBase013, "join", false, false);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kConsumed);
  EXPECT_EQ(log_.Count("player_match invite join generation=7 consumed=true accepted_flag=false->true "
                       "confirm_repeats_skipped=0 online_zone=true guest=base013"),
            1);
  // A second join finds nothing pending and keeps the state; a decline always returns to idle.
  pm::InviteConsumed(base(), pm::kPlayerMatchBase013, "join", true, false);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kConsumed);
  EXPECT_EQ(log_.Count("player_match invite join generation=7 consumed=false"), 1);
  pm::InviteConsumed(base(), pm::kPlayerMatchBase013, "declined", true, true);
  EXPECT_EQ(pm::CurrentInviteTransition().state, pm::InviteState::kIdle);

  // The stashed record is handed over once.
  ASSERT_TRUE(pm::TakeAcceptedInvite().has_value());
  // The record was still there after the decline had set the transition to idle, so the two are
  // kept apart; taking the record is what empties it.
  EXPECT_FALSE(pm::TakeAcceptedInvite().has_value());
}

TEST_F(BookkeepingTest, PlayerMatchSlotsAreForcedToTwoPublicAndNoPrivate) {
  for (const pm::PlayerMatchImage* image : {&pm::kPlayerMatchBase013, &pm::kPlayerMatchTu023}) {
    // Both images write to the same log, so each pass counts from where the last one ended.
    const int before = log_.Count("online_match slots forced");
    PutU32(image->player_slots, 2);
    PutU32(image->private_slots, 0);
    pm::ForcePlayerMatchSlots(base(), *image);
    // Slots that are already 2 and 0 are left alone without a line.
    EXPECT_EQ(log_.Count("online_match slots forced"), before) << image->label;
    PutU32(image->player_slots, 4);
    PutU32(image->private_slots, 1);
    pm::ForcePlayerMatchSlots(base(), *image);
    EXPECT_EQ(U32(image->player_slots), 2u) << image->label;
    EXPECT_EQ(U32(image->private_slots), 0u) << image->label;
    EXPECT_EQ(log_.Count("online_match slots forced players=2 private=0 was players=4 private=1"), before + 1)
        << image->label;
  }
}

TEST_F(BookkeepingTest, EndingAMatchLeavesItAndReleasesTheInput) {
  std::vector<std::string> released;
  const auto release = [&](std::string_view reason) { released.emplace_back(reason); };
  pm::EndOnlineMatch("lobby_left", release);
  // Leaving and releasing the input happen even when no match is active; only the log line depends
  // on one. A hook may therefore call this on every exit without checking first.
  EXPECT_EQ(service_.leaves, 1);
  EXPECT_EQ(log_.Count("player_match match left"), 0);
  service_.active_match = true;
  pm::EndOnlineMatch("session_deleted", release);
  EXPECT_EQ(service_.leaves, 2);
  EXPECT_EQ(log_.Count("player_match match left reason=session_deleted"), 1);
  EXPECT_EQ(released, (std::vector<std::string>{"lobby_left", "session_deleted"}));
}

}  // namespace
}  // namespace session_bookkeeping_test
