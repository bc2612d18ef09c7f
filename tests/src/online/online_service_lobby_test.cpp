// Friends, invites, player matches and the public Lobby in the online service, on scripted links.
#include <gtest/gtest.h>

#include <cctype>

#include "src/online/online_service.h"
#include "src/online/service_texts.h"
#include "tests/src/online/service_fixture.h"

namespace pugil::online {
namespace online_service_lobby_test {

using testing::ServiceHarness;

// Checks the service by its visible traces: the messages it puts on a scripted link, its log lines
// and the snapshot a screen would read. A test signs a harness in, calls the service, queues a
// reply for a request already sent, and pumps the clock so that the queue is handled. Times are in
// seconds and move forward within a harness. A reply must follow its request, because it carries
// that request's number, and a pump must come before the check of its effect. Pushed events go
// through the harness's delivery call, with no separate pump in the tests.
const std::string kFriends =
    R"(,"friends":[{"player":"FRND-2222","name":"Cy","online":true,"state":"online"}],)"
    R"("outgoing":[{"player":"PEND-2222","name":"Di"}],"incoming":[{"player":"ASKS-2222","name":"Ed"},)"
    R"({"player":"ASKS-2222","name":"Ed"}])";

// Signed in, with one friend, one request out and the same request in twice.
void WithFriends(ServiceHarness& harness) {
  // The sign-in has to come first: the two replies below answer requests that it sends by itself.
  harness.SignIn();
  // One text serves both replies, so each carries the friends and both request lists. The doubled
  // incoming entry lets a later test show that accepting a player clears every copy.
  harness.link().Reply("friends.list", "ok", kFriends);
  harness.link().Reply("friends.requests", "ok", kFriends);
  harness.Pump(0);
}

// Typed codes are put into one form before they are judged: spaces and hyphens go, letters become
// capitals and a hyphen follows the fourth character, so "frnd-222 2" is compared as FRND-2222.
// Each refusal has its own result, and a player whose request is waiting here may still be sent
// one.
TEST(OnlineServiceLobbyTest, AFriendCodeIsCheckedBeforeTheRequestGoesOut) {
  struct Case {
    const char* typed;
    FriendRequestResult result;
    // Null here, or in the notice below, means that the case makes no claim about it, not that
    // nothing was logged or shown.
    const char* line;
    const char* notice;
  };
  // This harness serves to learn the player's own code. The table can use it because the other
  // harnesses sign in with the same identity.
  ServiceHarness probe;
  probe.SignIn();
  const std::string own = probe.service().TakeSnapshot().friend_code;
  // Dropping the character at index 4 removes the hyphen, and the added space and lower case make
  // it a sloppy entry: a code ABCD-2345 would be typed as " abcd2345".
  std::string own_typed = " " + own.substr(0, 4) + own.substr(5);
  // std::tolower takes an int that must be in the range of unsigned char, hence the inner cast; a
  // negative char would be undefined behaviour.
  for (char& c : own_typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The own-code case holds a pointer into own_typed, so that string must stay alive and unchanged
  // while the table is in use.
  const Case cases[] = {
      {"frnd-222 2", FriendRequestResult::AlreadyFriends, "online friend request failed code=FRND-2222 "
                                                           "reason=already_friends", "Already friends."},
      {"pend2222", FriendRequestResult::AlreadyPending, "online friend request failed code=PEND-2222 "
                                                         "reason=already_pending", "Friend request already pending."},
      {" - ", FriendRequestResult::InvalidCode, "online friend request failed code=- reason=invalid", nullptr},
      {own_typed.c_str(), FriendRequestResult::OwnCode, nullptr, "That is your own friend code."},
      {"asks2222", FriendRequestResult::Sent, "online friend request sent code=ASKS-2222", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh harness per case keeps the notice and the request count of one code from reaching
    // the next.
    ServiceHarness harness;
    WithFriends(harness);
    EXPECT_EQ(harness.service().AddFriend(c.typed), c.result) << c.typed;
    if (c.line) EXPECT_TRUE(harness.log.Has(c.line)) << c.typed;
    if (c.notice) EXPECT_EQ(harness.service().TakeSnapshot().notice, c.notice) << c.typed;
    // A refused code must cost no message, so the count is 1 for Sent and 0 for the rest.
    EXPECT_EQ(harness.link().Count("friends.add"), c.result == FriendRequestResult::Sent ? 1u : 0u) << c.typed;
  }
  // Never signed in. The log still shows the code in capitals, so the typed text is put in order
  // even when the request cannot go out.
  ServiceHarness offline;
  EXPECT_EQ(offline.service().AddFriend("abcd-2345"), FriendRequestResult::NotConnected);
  EXPECT_TRUE(offline.log.Has("online friend request failed code=ABCD-2345 reason=not_connected"));
}

TEST(OnlineServiceLobbyTest, FriendRepliesPostTheirNoticesAndRefresh) {
  struct Case {
    const char* code;
    // Raw JSON appended to the reply after its code, which is why a filled value starts with a
    // comma.
    const char* members;
    const char* notice;
  };
  const Case cases[] = {
      {"ok", R"(,"state":"friends")", "You are now friends."},
      {"ok", R"(,"state":"pending")", "Friend request sent."},
      {"bad_request", "", nullptr},
  };
  for (const Case& c : cases) {
    ServiceHarness harness;
    WithFriends(harness);
    harness.service().AddFriend("NEWF-2222");
    // Taken before the reply is handled, so the reads made by the sign-in are in the baseline and
    // a refresh shows as exactly one more.
    const size_t refreshes = harness.link().Count("friends.list");
    harness.link().Reply("friends.add", c.code, c.members);
    harness.Pump(1);
    // A case without a notice of its own expects the general text for its error code.
    const std::string notice = c.notice ? c.notice : ServiceErrorText("bad_request");
    EXPECT_EQ(harness.service().TakeSnapshot().notice, notice);
    // An accepted request may have changed the lists on the service, so they are read again; a
    // refused one changed nothing and adds no read.
    EXPECT_EQ(harness.link().Count("friends.list"), refreshes + (c.notice ? 1 : 0)) << c.code;
  }
}

TEST(OnlineServiceLobbyTest, FriendListsChangeAtOnceAndFollowTheServiceEvents) {
  ServiceHarness harness;
  WithFriends(harness);
  // The list is checked with no pump in between: the entry, doubled in the fixture, goes at the
  // call itself and not when the service answers.
  harness.service().AcceptFriend("ASKS-2222");
  EXPECT_TRUE(harness.service().TakeSnapshot().incoming_requests.empty());
  EXPECT_EQ(harness.link().Last("friends.accept").find(R"("player":"ASKS-2222")") != std::string::npos, true);
  // The same call also takes back a request of the player's own, here the one to PEND-2222.
  harness.service().DeclineFriend("PEND-2222");
  EXPECT_TRUE(harness.service().TakeSnapshot().outgoing_requests.empty());

  harness.Deliver(R"({"ev":"friend.added","friend":{"player":"NEWF-2222","name":"Fa","online":true}})");
  harness.Deliver(R"({"ev":"friend.status","friend":{"player":"FRND-2222","name":"Cy","online":true,)"
                  R"("state":"in_game"}})");
  // The new friend was added behind the old one, and the status event then rewrote the old entry
  // where it stood. It posted no notice, so the one about Fa is still the latest.
  Snapshot snapshot = harness.service().TakeSnapshot();
  ASSERT_EQ(snapshot.friends.size(), 2u);
  EXPECT_EQ(snapshot.friends[0].player, "FRND-2222");  // kept in place
  EXPECT_EQ(snapshot.friends[0].state, PresenceState::InGame);
  EXPECT_EQ(snapshot.notice, "Fa is now your friend.");
  // Baseline for the next two events: going offline changes the entry without a read, while a
  // removal asks for the list again.
  const size_t refreshes = harness.link().Count("friends.list");
  harness.Deliver(R"({"ev":"friend.offline","player":"FRND-2222"})");
  EXPECT_FALSE(harness.service().TakeSnapshot().friends[0].online);
  EXPECT_EQ(harness.link().Count("friends.list"), refreshes);
  // The player is not on the list, so both entries stay, yet the service's word that something was
  // removed still leads to one new read.
  harness.Deliver(R"({"ev":"friend.removed","player":"GHST-2222"})");
  EXPECT_EQ(harness.service().TakeSnapshot().friends.size(), 2u);
  EXPECT_EQ(harness.link().Count("friends.list"), refreshes + 1);
  // Removed locally at once, from two entries to one, without waiting for a reply.
  harness.service().RemoveFriend("FRND-2222");
  EXPECT_EQ(harness.service().TakeSnapshot().friends.size(), 1u);
  harness.Deliver(R"({"ev":"friend.request","player":"GREQ00001","name":"Gi"})");
  EXPECT_EQ(harness.service().TakeSnapshot().notice, "Gi wants to be your friend.");
  EXPECT_TRUE(harness.log.Has("online friend request received from=GREQ00001"));
}

TEST(OnlineServiceLobbyTest, AHostedMatchIsAdvertisedAgainEveryMinuteAndAfterASignIn) {
  ServiceHarness harness;
  harness.SignIn();
  harness.service().CreatePlayerMatch({{"mode", 1}});
  EXPECT_TRUE(harness.log.Has("player_match create begin"));
  // The whole message is compared, so the order of its members counts as well; the sequence number
  // is taken from the link because other requests came before it.
  EXPECT_EQ(harness.link().Last("pm.host"),
            R"({"op":"pm.host","seq":)" + std::to_string(harness.link().SeqOf("pm.host")) +
                R"(,"slots":2,"rules":{"mode":1}})");
  harness.link().Reply("pm.host", "ok", R"(,"session":"S7")");
  harness.Pump(1);
  EXPECT_TRUE(harness.log.Has("player_match create session_id=S7"));
  EXPECT_EQ(harness.service().TakeSnapshot().hosted_session, "S7");
  // The bytes travel as lower-case hex, 0xAB and 0x01 giving "ab01". New data is advertised at
  // once, which makes this the second pm.host.
  harness.service().SetQosData({0xAB, 0x01});
  EXPECT_TRUE(harness.log.Has("player_match qos listen bytes=2"));
  EXPECT_NE(harness.link().Last("pm.host").find(R"("qos":"ab01")"), std::string::npos);
  // Setting equal data again is no change and must not send a third advertisement.
  harness.service().SetQosData({0xAB, 0x01});
  EXPECT_EQ(harness.link().Count("pm.host"), 2u);
  // The minute runs from the last advertisement and not from the first: 60.9 s is 59.9 s after it,
  // 61 s is the full minute.
  harness.Pump(60.9);  // the new data was advertised at 1 s
  EXPECT_EQ(harness.link().Count("pm.host"), 2u);
  harness.Pump(61);
  EXPECT_EQ(harness.link().Count("pm.host"), 3u);
  // After a lost link the sign-in advertises again.
  harness.link().events.push_back({3, "closed"});
  // The first pump takes in the loss, the second opens the new link. Only then can the hello be
  // answered.
  harness.Pump(62);
  harness.Pump(63);
  ASSERT_EQ(harness.links(), 2u);
  harness.link().Reply("hello", "ok");
  harness.Pump(63);
  // The harness now hands out the second link, whose counts start at zero, so 1 means one
  // advertisement since the loss.
  EXPECT_EQ(harness.link().Count("pm.host"), 1u);
  harness.service().CancelPlayerMatch();
  EXPECT_EQ(harness.link().Count("pm.cancel"), 1u);
  // Nothing is hosted any more, so a repeated cancel sends nothing.
  harness.service().CancelPlayerMatch();
  EXPECT_EQ(harness.link().Count("pm.cancel"), 1u);
}

TEST(OnlineServiceLobbyTest, ASearchWaitsForItsReplyOnlyWhileItIsFresh) {
  ServiceHarness harness;
  harness.SignIn();
  PlayerMatchSearchState state = harness.service().SearchPlayerMatches();
  EXPECT_TRUE(state.pending);
  EXPECT_TRUE(harness.log.Has("player_match search requested for guest"));
  EXPECT_EQ(harness.link().Count("pm.search"), 1u);
  // Kept for the end of the test, where this request is answered long after a newer one.
  const int32_t first = harness.link().SeqOf("pm.search");
  EXPECT_TRUE(harness.service().SearchPending(state.generation));
  EXPECT_TRUE(harness.service().SearchCurrent(state.generation));
  EXPECT_FALSE(harness.service().SearchCurrent(state.generation + 1));
  harness.Pump(2);
  EXPECT_TRUE(harness.service().SearchPlayerMatches().pending);
  EXPECT_EQ(harness.link().Count("pm.search"), 1u);  // one in flight is enough
  // By 5 s the unanswered request is too old to wait for, so it no longer counts as pending
  // although its generation is still current. The worker has sent another one.
  harness.Pump(5);
  EXPECT_FALSE(harness.service().SearchPending(state.generation));
  EXPECT_EQ(harness.link().Count("pm.search"), 2u);  // the worker polls every 3 s
  harness.link().Reply("pm.search", "ok",
                       R"(,"sessions":[{"session":"S1","player":"HOST00001","name":"Ho","guest":"base013"}])");
  harness.Pump(5.5);
  EXPECT_TRUE(harness.log.Has("player_match search results=1"));
  EXPECT_TRUE(harness.log.Has("player_match search result friend=HOST00001 session=S1"));
  EXPECT_FALSE(harness.service().SearchPlayerMatches().pending);  // results less than a second old
  ASSERT_EQ(harness.service().SessionList().size(), 1u);

  // A reply of a stopped search is stale.
  harness.service().StopPlayerMatchSearch();
  EXPECT_FALSE(harness.service().SearchCurrent(state.generation));
  // Written by hand because the answer must carry the number of the first request. Its empty
  // session list would wipe the one result if it were applied.
  harness.link().events.push_back({1, R"({"re":)" + std::to_string(first) + R"(,"code":"ok","sessions":[]})"});
  harness.Pump(6);
  EXPECT_TRUE(harness.log.Has("player_match search ignored stale"));
  EXPECT_EQ(harness.service().SessionList().size(), 1u);

  ServiceHarness offline;
  EXPECT_FALSE(offline.service().SearchPlayerMatches().pending);
}

TEST(OnlineServiceLobbyTest, AJoinIsSentOnlyForAKnownSessionAndItsReplyStartsTheMatch) {
  ServiceHarness harness;
  harness.SignIn();
  harness.service().SearchPlayerMatches();
  harness.link().Reply("pm.search", "ok",
                       R"(,"sessions":[{"session":"S1","player":"HOST00001","name":"Ho","guest":"base013"}])");
  harness.Pump(1);
  // S2 was not among the results, so the join is refused here without asking the service.
  EXPECT_FALSE(harness.service().JoinPlayerMatch("S2"));
  EXPECT_TRUE(harness.log.Has("player_match join refused session=S2"));
  EXPECT_TRUE(harness.service().JoinPlayerMatch("S1"));
  EXPECT_FALSE(harness.service().JoinPlayerMatch("S1"));  // one pending join at a time
  EXPECT_FALSE(harness.service().TakeSnapshot().searching);
  // The match comes inside the join reply, and that is enough to start it; no separate event is
  // delivered.
  harness.link().Reply("pm.join", "ok", "," + testing::MatchJson("join"));
  harness.Pump(2);
  EXPECT_TRUE(harness.log.Has("player_match join service complete session=S1"));
  ASSERT_TRUE(harness.service().LobbySessionInfo());

  ServiceHarness empty;
  empty.SignIn();
  empty.service().SearchPlayerMatches();
  empty.link().Reply("pm.search", "ok", R"(,"sessions":[{"session":"S1","player":"H","guest":"base013"}])");
  empty.Pump(1);
  ASSERT_TRUE(empty.service().JoinPlayerMatch("S1"));
  // An "ok" that brings no match cannot start one. It is handled as a failed join, logged with the
  // code as received and shown with the text for a bad request.
  empty.link().Reply("pm.join", "ok");
  empty.Pump(2);
  EXPECT_TRUE(empty.log.Has("player_match join failed code=ok"));
  EXPECT_EQ(empty.service().TakeSnapshot().notice, ServiceErrorText("bad_request"));
}

TEST(OnlineServiceLobbyTest, InvitesAreKeptOnePerSessionAndAcceptedIntoATransition) {
  ServiceHarness harness;
  WithFriends(harness);
  const std::string invite =
      R"({"ev":"invite","invite":{"id":"I1","session":"S5","player":"FRND-2222","name":"Cy","guest":"base013"}})";
  harness.Deliver(invite);
  std::string again = invite;
  // Another id for the same session S5: the later invite takes the place of the first, so I1 can
  // no longer be accepted.
  again.replace(again.find("I1"), 2, "I2");
  harness.Deliver(again);
  ASSERT_EQ(harness.service().InviteList().size(), 1u);
  EXPECT_EQ(harness.service().InviteList()[0].id, "I2");
  EXPECT_EQ(harness.service().TakeSnapshot().notice, "Cy invited you to an Online Match.");
  EXPECT_FALSE(harness.service().AcceptInvite("I1"));
  // A failed accept starts no transition, so the generation stays 0; the first success makes it 1.
  EXPECT_EQ(harness.service().InviteGeneration(), 0u);
  const auto accepted = harness.service().AcceptInvite("I2");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(harness.service().InviteGeneration(), 1u);
  EXPECT_EQ(accepted->session, "S5");
  // The accepted session is offered as a search result and may be joined; a rejected join ends the transition.
  ASSERT_EQ(harness.service().SessionList().size(), 1u);
  EXPECT_FALSE(harness.service().SearchPlayerMatches().pending);
  ASSERT_TRUE(harness.service().JoinPlayerMatch("S5"));
  // The rejected join ends the transition and also takes the offered session out of the results.
  harness.link().Reply("pm.join", "full");
  harness.Pump(1);
  EXPECT_TRUE(harness.log.Has("invite transition failed generation=1 reason=join_rejected_full"));
  EXPECT_TRUE(harness.service().SessionList().empty());

  harness.Deliver(invite);
  harness.service().AcceptInvite("I1");
  // "started" is how an invite ends when its match begins, so the transition goes on. With
  // "expired" the same event makes it fail.
  harness.Deliver(R"({"ev":"invite.ended","invite":"I1","session":"S5","reason":"started"})");
  EXPECT_EQ(harness.log.Count("invite transition failed generation=2"), 0u);
  harness.Deliver(R"({"ev":"invite.ended","invite":"I1","session":"S5","reason":"expired"})");
  EXPECT_TRUE(harness.log.Has("invite transition failed generation=2 reason=invite_ended_expired"));

  harness.Deliver(invite);
  harness.service().DeclineInvite("I1");
  EXPECT_TRUE(harness.log.Has("player_match invite declined session=S5"));
  EXPECT_EQ(harness.link().Count("invite.decline"), 1u);
}

TEST(OnlineServiceLobbyTest, AnInviteNeedsAHostedSession) {
  ServiceHarness harness;
  WithFriends(harness);
  EXPECT_FALSE(harness.service().SendInvite("FRND-2222"));
  EXPECT_TRUE(harness.log.Has("player_match invite refused friend=FRND-2222 reason=no_player_match"));
  EXPECT_EQ(harness.service().TakeSnapshot().notice, "Create an Online Match first.");
  // Without a session id from the service there is nothing to invite to, so the host reply has to
  // be handled before the invite can go out.
  harness.service().CreatePlayerMatch({});
  harness.link().Reply("pm.host", "ok", R"(,"session":"S7")");
  harness.Pump(1);
  EXPECT_TRUE(harness.service().SendInvite("FRND-2222"));
  harness.link().Reply("invite.send", "ok", R"(,"session":"S7")");
  harness.Pump(1);
  EXPECT_EQ(harness.service().TakeSnapshot().notice, "Invite sent to Cy.");
  // The reply names no player. The name in the notice comes from the friend list, and someone not
  // on it is called "Your friend".
  EXPECT_TRUE(harness.service().SendInvite("STRANGER1"));
  harness.link().Reply("invite.send", "ok", R"(,"session":"S7")");
  harness.Pump(1);
  EXPECT_EQ(harness.service().TakeSnapshot().notice, "Invite sent to Your friend.");
}

TEST(OnlineServiceLobbyTest, TheLobbyPresenceIsPublishedAndTheListReadWhileAScreenWantsIt) {
  ServiceHarness harness;
  harness.SignIn();
  // The third value asks to be visible in the Lobby; it is published by a later pump, not by this
  // call.
  harness.service().ApplySettings(OnlineSettings{true, "Ann", true});
  harness.Pump(1);
  EXPECT_NE(harness.link().Last("lobby.publish").find(R"("visible":true)"), std::string::npos);
  harness.Pump(1.5);
  EXPECT_EQ(harness.link().Count("lobby.publish"), 1u);  // one in flight
  harness.link().Reply("lobby.publish");
  harness.Pump(2);
  EXPECT_TRUE(harness.log.Has("online lobby visible=true"));
  EXPECT_TRUE(harness.service().TakeSnapshot().lobby_visible);

  EXPECT_EQ(harness.link().Count("lobby.list"), 0u);
  // Reading the list needs a screen that keeps asking. The wish lapses after a short while, so a
  // closed screen causes no more traffic.
  harness.service().WantLobbyList();
  harness.Pump(3);
  ASSERT_EQ(harness.link().Count("lobby.list"), 1u);
  harness.link().Reply("lobby.list", "ok", R"(,"rev":9,"players":[{"player":"LOBB00001","name":"Lu"}])");
  harness.Pump(3);
  Snapshot snapshot = harness.service().TakeSnapshot();
  EXPECT_TRUE(snapshot.lobby_loaded);
  ASSERT_EQ(snapshot.lobby_players.size(), 1u);
  EXPECT_TRUE(harness.log.Has("online lobby players=1"));
  harness.Pump(32.9);  // not wanted for more than 2 s
  EXPECT_EQ(harness.link().Count("lobby.list"), 1u);
  harness.service().WantLobbyList();
  harness.Pump(33.5);
  // The revision from the last answer, 9, goes back with the next request. This read comes 30.5 s
  // after the first one.
  EXPECT_NE(harness.link().Last("lobby.list").find("9"), std::string::npos);
  harness.link().Reply("lobby.list", "bad_request");
  harness.Pump(34);
  snapshot = harness.service().TakeSnapshot();
  EXPECT_TRUE(snapshot.lobby_failed);
  EXPECT_FALSE(snapshot.lobby_available);
  // A failed read marks the Lobby as failed but keeps the players already known.
  EXPECT_EQ(snapshot.lobby_players.size(), 1u);
  harness.service().WantLobbyList();
  harness.Pump(70);
  EXPECT_EQ(harness.link().Count("lobby.list"), 2u);  // no more Lobby requests until the next sign-in
}

TEST(OnlineServiceLobbyTest, RepliesAreMatchedOnceAndRequestsWithoutALinkAreDropped) {
  ServiceHarness harness;
  // Called before there is a link: the request is dropped, but the wish to host is kept and sent
  // once after the sign-in.
  harness.service().CreatePlayerMatch({});
  harness.SignIn();
  const int32_t seq = harness.link().SeqOf("friends.list");
  harness.link().events.push_back({1, R"({"re":)" + std::to_string(seq) + R"(,"code":"ok","friends":[]})"});
  // The first answer used up this number. If the second were matched too, player X would show up
  // in the list.
  harness.link().events.push_back(
      {1, R"({"re":)" + std::to_string(seq) + R"(,"code":"ok","friends":[{"player":"X","name":"X"}]})"});
  harness.link().events.push_back({1, "{not json"});
  harness.Pump(1);
  EXPECT_TRUE(harness.service().TakeSnapshot().friends.empty());
  EXPECT_EQ(harness.log.Count("online error malformed server message"), 1u);
  EXPECT_EQ(harness.link().Count("pm.host"), 1u);  // advertised once signed in
}

}  // namespace online_service_lobby_test
}  // namespace pugil::online
