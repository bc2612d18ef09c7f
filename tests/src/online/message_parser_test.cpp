/*
 * Checks how ParseServerMessage turns one JSON text from the lobby service into a ServerMessage,
 * or refuses it by returning an empty optional. Two tables do most of the work: an accepted text
 * comes with its expected kind and a callback that inspects the result, while a refused text must
 * simply give nothing. The accepted table also pins down what an absent or wrong-typed member
 * becomes when the message survives it, usually a default or an empty optional. Two smaller tests
 * cover the presence words and the defaults and copies of the record types. The cases share no
 * state, so their order is free.
 */
#include "src/online/message_parser.h"

#include <gtest/gtest.h>

#include <functional>

namespace pugil::online {
namespace message_parser_test {

using Check = std::function<void(const ServerMessage&)>;

// One row of the accepted table. The loop calls check without testing it first, and calling an
// empty std::function throws, so a row with nothing more to inspect has to pass NoCheck.
struct AcceptedCase {
  const char* text;
  MessageKind kind;
  Check check;
};

void NoCheck(const ServerMessage&) {}

// One accepted message of every kind, and the lenient readings of members.
TEST(ServiceMessageParserTest, AcceptsEveryKind) {
  // An ASSERT inside one of these lambdas returns from that lambda only, so the loop still goes on
  // to the next row.
  const AcceptedCase cases[] = {
      {R"({"re":3,"code":"ok"})", MessageKind::Reply,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.re, 3);
         EXPECT_EQ(m.code, "ok");
         // Members that the text lacks must stay disengaged, so that a caller can tell "not sent"
         // from "sent but empty".
         EXPECT_FALSE(m.friends || m.incoming || m.outgoing || m.sessions || m.players || m.reports || m.report);
         EXPECT_FALSE(m.match || m.capabilities || m.secret || m.visible);
         // The two numbers have different values for "absent": rev gives -1, submitted_at gives 0.
         EXPECT_EQ(m.rev, -1);
         EXPECT_EQ(m.submitted_at, 0);
       }},
      {R"({"re":"3","code":"ok"})", MessageKind::Reply, [](const ServerMessage& m) { EXPECT_EQ(m.re, 0); }},
      {R"({"re":3.0,"code":"ok"})", MessageKind::Reply, [](const ServerMessage& m) { EXPECT_EQ(m.re, 0); }},
      {R"({"re":4294967297,"code":"ok"})", MessageKind::Reply, [](const ServerMessage& m) { EXPECT_EQ(m.re, 1); }},
      {R"({"re":1,"code":"bad_request","ev":"friend.removed"})", MessageKind::Reply,
       [](const ServerMessage& m) { EXPECT_EQ(m.code, "bad_request"); }},
      {R"({"re":1,"code":"ok","friend_code":"ABCD","invite":"I1","state":"friends","session":"S9"})", MessageKind::Reply,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.friend_code, "ABCD");
         // The JSON member is called invite, but as a string it lands in invite_id; the invite
         // optional is filled from an object, as in the invite event further down.
         EXPECT_EQ(m.invite_id, "I1");
         EXPECT_EQ(m.state, "friends");
         EXPECT_EQ(m.session, "S9");
       }},
      {R"({"re":1,"code":"ok","friends":[{"player":"A","name":"n","online":true,"state":"in_game","guest":"tu023"},)"
       R"({"player":"B","online":true},{"player":"C","online":false,"state":"online","compatible":"no"},)"
       R"({"player":"D","compatible":false}]})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.friends);
         ASSERT_EQ(m.friends->size(), 4u);
         const auto& f = *m.friends;
         // Four friends show the defaults of this list. A has a known state, B and C have none
         // that counts, and D is the one whose compatible is a real false.
         EXPECT_EQ(f[0].state, PresenceState::InGame);
         EXPECT_EQ(f[0].guest, "tu023");
         EXPECT_TRUE(f[0].compatible);
         // B is online but sent no state, and the parser does not infer one from the online flag.
         EXPECT_EQ(f[1].state, PresenceState::Unknown);
         EXPECT_TRUE(f[1].online);
         EXPECT_FALSE(f[2].online);
         EXPECT_EQ(f[2].state, PresenceState::Unknown);
         // C sent the string "no" for compatible. It is not a boolean, so it is ignored and the
         // default of true stays.
         EXPECT_TRUE(f[2].compatible);
         EXPECT_FALSE(f[3].compatible);
       }},
      {R"({"re":1,"code":"ok","friends":[{"player":"A"},{"name":"x"}],"state":"pending"})", MessageKind::Reply,
       [](const ServerMessage& m) {
         // The second entry has no player, and that drops the whole list, including the good entry
         // A. The rest of the reply is still read, as state shows.
         EXPECT_FALSE(m.friends);
         EXPECT_EQ(m.state, "pending");
       }},
      {R"({"re":1,"code":"ok","friends":[],"incoming":[{"player":"P","name":"N"}],"outgoing":[{"player":""}]})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         // An empty array gives an engaged, empty list. The outgoing list, whose one entry has an
         // empty player, is dropped without harming its two neighbours.
         ASSERT_TRUE(m.friends);
         EXPECT_TRUE(m.friends->empty());
         ASSERT_TRUE(m.incoming);
         EXPECT_EQ((*m.incoming)[0].name, "N");
         EXPECT_FALSE(m.outgoing);
       }},
      {R"({"re":1,"code":"ok","sessions":[{"session":"S","player":"P","guest":"base013","build":3,)"
       R"("rules":{"b":1,"a":2.5,"c":"x"},"qos":"ff","name":"H","platform":"Windows","version":"0.4.0"}]})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.sessions);
         const SessionRecord& s = (*m.sessions)[0];
         // The text has no slots, and the parser then gives 0, although a default-constructed
         // SessionRecord starts with 2.
         EXPECT_EQ(s.slots, 0);
         EXPECT_EQ(s.build, 3);
         EXPECT_EQ(s.qos, "ff");
         // The text sends b=1, a=2.5, c="x". The fraction becomes 0, the string is left out, and a
         // comes before b although b was sent first.
         const std::vector<SessionRule> rules = {{"a", 0}, {"b", 1}};
         EXPECT_EQ(s.rules, rules);
       }},
      {R"({"re":1,"code":"ok","sessions":[{"session":"S","player":"P"}]})", MessageKind::Reply,
       [](const ServerMessage& m) { EXPECT_FALSE(m.sessions); }},
      {R"({"re":1,"code":"ok","players":[{"player":"P","name":"N"},{"player":"Q","name":"M","state":"connecting","compatible":true}],"rev":12,"unchanged":true})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.players);
         // The defaults here are the reverse of the friends list: a player without state counts as
         // Online and one without compatible as not compatible. A change to shared record parsing
         // has to keep both.
         EXPECT_EQ((*m.players)[0].state, PresenceState::Online);
         EXPECT_FALSE((*m.players)[0].compatible);
         EXPECT_EQ((*m.players)[1].state, PresenceState::Connecting);
         EXPECT_TRUE((*m.players)[1].compatible);
         EXPECT_EQ(m.rev, 12);
         EXPECT_TRUE(m.unchanged);
       }},
      {R"({"re":1,"code":"ok","players":[{"player":"P","name":""}],"rev":1.5})", MessageKind::Reply,
       [](const ServerMessage& m) {
         // An empty name is enough to drop the players list, and a fractional rev reads like an
         // absent one.
         EXPECT_FALSE(m.players);
         EXPECT_EQ(m.rev, -1);
       }},
      {R"({"re":1,"code":"ok","ticket":"T","receipt":"R","submitted_at":1700000000,"visible":false,)"
       R"("reports":[{"ticket":"T","status":"fixed","status_updated_at":2.5,"fixed_version":"0.5"}],"report":{"b":"2","a":"1","n":3}})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.ticket, "T");
         EXPECT_EQ(m.receipt, "R");
         EXPECT_EQ(m.submitted_at, 1700000000);
         // visible is an optional bool, so the first check asks whether it was sent and the
         // second, through the dereference, what it says. Testing only m.visible would take a sent
         // false for true.
         ASSERT_TRUE(m.visible);
         EXPECT_FALSE(*m.visible);
         ASSERT_TRUE(m.reports);
         // Timestamps must be whole numbers: 2.5 becomes 0 and the report entry itself is kept.
         EXPECT_EQ((*m.reports)[0].status_updated_at, 0);
         EXPECT_EQ((*m.reports)[0].fixed_version, "0.5");
         // Only string values enter the report map, so n=3 is left out.
         const std::map<std::string, std::string> report = {{"a", "1"}, {"b", "2"}};
         EXPECT_EQ(m.report, report);
       }},
      {R"({"re":1,"code":"ok","submitted_at":2.5,"visible":0,"reports":[{"ticket":""}],"report":{}})", MessageKind::Reply,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.submitted_at, 0);
         // The number 0 is not taken as false: visible stays absent.
         EXPECT_FALSE(m.visible);
         EXPECT_FALSE(m.reports);
         // An empty report object still engages the optional, whereas the reports list above is
         // dropped because its entry has an empty ticket.
         ASSERT_TRUE(m.report);
         EXPECT_TRUE(m.report->empty());
       }},
      {R"({"re":1,"code":"ok","capabilities":{"protocol_version":3,"worker_build":"w1","relay_supported":true,"relay_max_payload":1200,"fight_telemetry":true}})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.capabilities);
         // known tells a capabilities object that was received from a default one. public_lobby is
         // not in the text and therefore reads false.
         EXPECT_TRUE(m.capabilities->known);
         EXPECT_EQ(m.capabilities->protocol_version, 3);
         EXPECT_EQ(m.capabilities->worker_build, "w1");
         EXPECT_TRUE(m.capabilities->relay_supported);
         EXPECT_EQ(m.capabilities->relay_max_payload, 1200);
         EXPECT_TRUE(m.capabilities->fight_telemetry);
         EXPECT_FALSE(m.capabilities->public_lobby);
       }},
      {R"({"re":2,"code":"ok","match":"M","role":"join","session":"S","guest":"base013","build":3,"relay_token":4294967295,)"
       R"("peer":{"player":"P","name":"N"},"secret":{"effective":{"gorrath":true}}})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.match);
         EXPECT_EQ(m.match->match, "M");
         EXPECT_EQ(m.match->session, "S");
         // 4294967295 is the largest 32-bit unsigned value and must pass unchanged. The
         // match.created rows below show that -5 and 4294967296 both become 0 instead of wrapping.
         EXPECT_EQ(m.match->relay_token, 4294967295u);
         EXPECT_EQ(m.match->peer_player, "P");
         EXPECT_EQ(m.match->peer_name, "N");
         ASSERT_TRUE(m.match->secret);
         EXPECT_TRUE(m.match->secret->effective[0]);
         // In a reply that carries a match, session and secret belong to the match, so the
         // top-level members of the same name stay empty.
         EXPECT_TRUE(m.session.empty());
         EXPECT_FALSE(m.secret);
       }},
      {R"({"re":2,"code":"ok","role":"host","session":"S","secret":{}})", MessageKind::Reply,
       [](const ServerMessage& m) {
         // Without a match id there is no match, yet the reply is accepted. The session is not
         // moved to the top level either, while the secret is, since no match took it.
         EXPECT_FALSE(m.match);
         EXPECT_TRUE(m.session.empty());
         EXPECT_TRUE(m.secret);
       }},
      {R"({"re":1,"code":"ok","secret":{"peer":{"supports":{"gorrath":true,"dark_tavor":false},"enabled":{"gorrath":true,"dark_tavor":true,"savage_dask":true}},"effective":{"savage_dask":true}}})",
       MessageKind::Reply,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.secret);
         EXPECT_EQ(m.secret->peer_supports, (std::array<bool, 3>{true, false, false}));
         // The peer enabled all three, but only what it also supports counts: dark_tavor is sent
         // as unsupported and savage_dask is missing from supports, so just index 0 remains.
         EXPECT_EQ(m.secret->peer_enabled, (std::array<bool, 3>{true, false, false}));
         // effective is taken as the service sent it, without masking by the peer's support:
         // savage_dask, index 2, is true although peer_supports has it false.
         EXPECT_EQ(m.secret->effective, (std::array<bool, 3>{false, false, true}));
       }},
      {R"({"ev":"friend.request","player":"P","name":"N"})", MessageKind::FriendRequest,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.request.player, "P");
         EXPECT_EQ(m.request.name, "N");
       }},
      {R"({"ev":"friend.added","friend":{"player":"P","online":true,"state":"player_match"}})", MessageKind::FriendAdded,
       [](const ServerMessage& m) { EXPECT_EQ(m.friend_record.state, PresenceState::PlayerMatch); }},
      {R"({"ev":"friend.removed","player":"P"})", MessageKind::FriendRemoved,
       [](const ServerMessage& m) { EXPECT_EQ(m.player, "P"); }},
      {R"({"ev":"friend.status","friend":{"player":"P"}})", MessageKind::FriendStatus, NoCheck},
      {R"({"ev":"friend.offline","player":"P"})", MessageKind::FriendOffline, NoCheck},
      {R"({"ev":"match.created","match":"M","role":"host","guest":"tu023","relay_token":0})", MessageKind::MatchCreated,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.match);
         // A relay_token of 0 is accepted, so 0 cannot tell a sent zero from a value that was out
         // of range.
         EXPECT_EQ(m.match->relay_token, 0u);
         EXPECT_FALSE(m.match->secret);
       }},
      {R"({"ev":"match.created","match":"M","role":"host","guest":"tu023","relay_token":-5})", MessageKind::MatchCreated,
       [](const ServerMessage& m) { EXPECT_EQ(m.match->relay_token, 0u); }},
      {R"({"ev":"match.created","match":"M","role":"host","guest":"g","relay_token":4294967296})", MessageKind::MatchCreated,
       [](const ServerMessage& m) { EXPECT_EQ(m.match->relay_token, 0u); }},
      {R"({"ev":"match.peer","match":"M","player":"P","name":"N","role":"join","ip":"127.0.0.1","port":7001,)"
       R"("same_network":true,"lan":["10.0.0.2",5,null,"10.0.0.3"],"public_endpoints":true,"public_ip":"198.51.100.1","public_port":7002})",
       MessageKind::MatchPeer,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.peer.port, 7001);
         EXPECT_TRUE(m.peer.same_network);
         // The 5 and the null in the lan array are skipped one by one and the strings keep their
         // order; here a bad element does not cost the whole list.
         EXPECT_EQ(m.peer.lan, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
         EXPECT_TRUE(m.peer.public_endpoints);
         EXPECT_EQ(m.peer.public_ip, "198.51.100.1");
         EXPECT_EQ(m.peer.public_port, 7002);
       }},
      {R"({"ev":"match.peer","match":"M","role":"host","ip":"127.0.0.1","port":65535,"public_ip":"1.2.3.4","public_port":70000})",
       MessageKind::MatchPeer,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.peer.port, 65535);
         // 70000 is no valid port, so the public address is dropped together with it. The main ip
         // and port are valid, which keeps the message usable.
         EXPECT_TRUE(m.peer.public_ip.empty());
         EXPECT_EQ(m.peer.public_port, 0);
       }},
      // The lowest port there is.
      {R"({"ev":"match.peer","match":"M","role":"host","ip":"127.0.0.1","port":1})", MessageKind::MatchPeer,
       [](const ServerMessage& m) { EXPECT_EQ(m.peer.port, 1); }},
      {R"({"ev":"match.ended","match":"M","reason":"left","ready":true})", MessageKind::MatchEnded,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.match_id, "M");
         EXPECT_EQ(m.reason, "left");
         EXPECT_TRUE(m.ready);
       }},
      {R"({"ev":"match.ready","match":"M"})", MessageKind::MatchReady, NoCheck},
      {R"({"ev":"match.peer_lost","match":"M"})", MessageKind::MatchPeerLost, NoCheck},
      {R"({"ev":"match.peer_back","match":"M","ready":1})", MessageKind::MatchPeerBack,
       [](const ServerMessage& m) { EXPECT_FALSE(m.ready); }},
      {R"({"ev":"invite","invite":{"id":"I","session":"S","player":"P","guest":"base013","slots":2}})", MessageKind::Invite,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.invite);
         // The JSON invite is flat: id sits beside the session's members, and the parser splits
         // them into the entry's id and its nested session record.
         EXPECT_EQ(m.invite->id, "I");
         EXPECT_EQ(m.invite->session.session, "S");
         EXPECT_EQ(m.invite->session.slots, 2);
       }},
      {R"({"ev":"invite.ended","invite":"I","session":"S","reason":"expired"})", MessageKind::InviteEnded,
       [](const ServerMessage& m) {
         EXPECT_EQ(m.invite_id, "I");
         EXPECT_EQ(m.session, "S");
         EXPECT_EQ(m.reason, "expired");
       }},
      {R"({"ev":"match.transport","match":"M","transport":"direct"})", MessageKind::MatchTransport,
       [](const ServerMessage& m) { EXPECT_EQ(m.transport, "direct"); }},
      {R"({"ev":"match.transport","match":"M","transport":"relay","reason":"punch"})", MessageKind::MatchTransport, NoCheck},
      {R"({"ev":"relay.closed","match":"M"})", MessageKind::RelayClosed,
       [](const ServerMessage& m) { EXPECT_TRUE(m.transport.empty()); }},
      {R"({"ev":"match.secret","match":"M","secret":{}})", MessageKind::MatchSecret,
       [](const ServerMessage& m) {
         ASSERT_TRUE(m.secret);
         // An empty secret object is still a secret, with each flag false; the refused table has
         // the same event without the object.
         EXPECT_EQ(m.secret->effective, (std::array<bool, 3>{}));
       }},
      {" {\"ev\":\"match.ready\",\"match\":\"M\",\"extra\":[1,{}]} \n", MessageKind::MatchReady, NoCheck},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ServerMessage> message = ParseServerMessage(c.text);
    // This ASSERT stands in the test body, so the first refused text ends the whole test. It must
    // come before the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, c.kind);
    c.check(*message);
  }
}

// Malformed, truncated, wrong-typed, oversized and duplicate-key messages, and failed acceptance tests.
TEST(ServiceMessageParserTest, RefusesWhatItCannotUse) {
  // The padding alone is as long as the limit, so the complete text exceeds it. It is otherwise a
  // well-formed reply with one unknown member, which leaves size as the reason for the refusal.
  const std::string oversized =
      R"({"re":1,"code":"ok","pad":")" + std::string(kMaxServerMessageBytes, 'x') + R"("})";
  // The rows are std::string because one holds a NUL byte, at which a const char* would end. In
  // the raw literals a backslash stays a backslash, so \xff reaches the parser as an escape that
  // JSON lacks. Ports 0 and 65536 lie just outside the accepted 1 and 65535.
  const std::string cases[] = {
      "",
      "   ",
      "not json",
      R"({"re":1,"code":"ok")",
      R"({"re":1,"code":"o)",
      R"({"re":1,"code":"ok"} x)",
      R"({"re":1,"code":"ok"}{})",
      R"([{"re":1,"code":"ok"}])",
      R"("re")",
      "42",
      "null",
      R"({"re":1,"code":"ok","code":"ok"})",
      R"({"ev":"match.ready","match":"M","match":"N"})",
      std::string(R"({"re":1,"code":"o)") + '\0' + R"("})",
      R"({"re":1,"code":"\xff"})",
      oversized,
      R"({"re":3})",
      R"({"re":3,"code":""})",
      R"({"re":3,"code":7})",
      R"({"re":3,"code":null})",
      R"({"re":2,"code":"ok","match":"M","role":"host","guest":""})",
      R"({"re":2,"code":"ok","match":"M","role":"spectator","guest":"g"})",
      R"({"re":2,"code":"ok","match":"","role":"host","guest":"g"})",
      "{}",
      R"({"ev":""})",
      R"({"ev":"Friend.Removed","player":"P"})",
      R"({"ev":"no.such.event"})",
      R"({"ev":7})",
      R"({"ev":"friend.request","name":"N"})",
      R"({"ev":"friend.added","friend":"P"})",
      R"({"ev":"friend.added"})",
      R"({"ev":"friend.status","friend":{"name":"N"}})",
      R"({"ev":"friend.removed","player":""})",
      R"({"ev":"friend.removed"})",
      R"({"ev":"friend.offline","player":5})",
      R"({"ev":"match.created","match":"M","role":"host"})",
      R"({"ev":"match.peer","match":"M","role":"host","ip":"1.2.3.4","port":0})",
      R"({"ev":"match.peer","match":"M","role":"host","ip":"1.2.3.4","port":65536})",
      R"({"ev":"match.peer","match":"M","role":"host","ip":"1.2.3.4","port":"7001"})",
      R"({"ev":"match.peer","match":"M","role":"host","ip":"1.2.3.4","port":7001.5})",
      R"({"ev":"match.peer","match":"M","role":"both","ip":"1.2.3.4","port":7001})",
      R"({"ev":"match.peer","match":"M","role":"host","port":7001})",
      R"({"ev":"match.peer","role":"host","ip":"1.2.3.4","port":7001})",
      R"({"ev":"match.ended"})",
      R"({"ev":"match.peer_lost","match":""})",
      R"({"ev":"invite","invite":{"session":"S","player":"P","guest":"g"}})",
      R"({"ev":"invite","invite":{"id":"I","session":"S","player":"P"}})",
      R"({"ev":"invite","invite":"I"})",
      R"({"ev":"invite.ended","session":"S"})",
      R"({"ev":"match.transport","match":"M","transport":"carrier"})",
      R"({"ev":"match.transport","match":"M"})",
      R"({"ev":"match.transport","transport":"direct"})",
      R"({"ev":"relay.closed","transport":"relay"})",
      R"({"ev":"match.secret","match":"M","secret":true})",
      R"({"ev":"match.secret","match":"M"})",
      R"({"ev":"match.secret","secret":{}})",
  };
  for (const std::string& text : cases) {
    // Cutting the trace at 120 characters keeps the oversized text from flooding a failure report.
    SCOPED_TRACE(text.substr(0, 120));
    EXPECT_FALSE(ParseServerMessage(text));
  }
}

// Case and trailing spaces count: "Online" and "online " both give Unknown, as does the empty
// word.
TEST(ServiceMessageParserTest, PresenceWordsAreExact) {
  const std::pair<const char*, PresenceState> cases[] = {
      {"online", PresenceState::Online},     {"player_match", PresenceState::PlayerMatch},
      {"connecting", PresenceState::Connecting}, {"in_game", PresenceState::InGame},
      {"Online", PresenceState::Unknown},    {"", PresenceState::Unknown},
      {"online ", PresenceState::Unknown},
  };
  for (const auto& [text, state] : cases) {
    EXPECT_EQ(ParsePresenceState(text), state) << text;
  }
}

TEST(ServiceRecordsTest, DefaultsAndDeepCopies) {
  const OnlinePlayerRecord player;
  EXPECT_FALSE(player.online);
  EXPECT_EQ(player.state, PresenceState::Unknown);
  EXPECT_TRUE(player.compatible);

  SessionRecord session;
  // This is the default of the struct itself; the parser overrides it with 0 when a session
  // message has no slots.
  EXPECT_EQ(session.slots, 2);
  EXPECT_TRUE(session.rules.empty());
  session.rules = {{"a", 1}, {"b", 2}};
  SessionRecord copy = session;
  // Clearing the copy must leave the source's two rules in place, which proves that the lists are
  // separate.
  copy.rules.clear();
  EXPECT_EQ(session.rules.size(), 2u);

  MatchInfo match;
  match.relay_token = 77;
  MatchInfo match_copy = match;
  EXPECT_EQ(match_copy.relay_token, 77u);
  // The copy has no secret at this point, so the one found after the second assignment can only
  // have come from that assignment.
  EXPECT_FALSE(match_copy.secret);
  match.secret = PeerSecretState{};
  match.secret->effective[1] = true;
  match_copy = match;
  ASSERT_TRUE(match_copy.secret);
  EXPECT_TRUE(match_copy.secret->effective[1]);
}

}  // namespace message_parser_test
}  // namespace pugil::online
