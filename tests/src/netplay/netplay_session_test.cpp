#include "src/netplay/netplay_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "tests/src/netplay/session_link.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace netplay_session_test {

using testing_support::LinkedTransport;
using testing_support::StandInSimulation;

constexpr Endpoint kHostAt = testing_support::kLinkedHostAt;
constexpr Endpoint kJoinerAt = testing_support::kLinkedJoinerAt;
constexpr Endpoint kStranger{0x7F000001, 9999};

std::vector<uint8_t> Packet(const RollbackMessage& message, uint32_t tag = 0, uint16_t fight = 0,
                            uint16_t sequence = 1, uint16_t ack = 0) {
  std::vector<uint8_t> out(kRollbackMaxPacket);
  out.resize(EncodeRollbackPacket({fight, tag, sequence, ack}, message, out.data(), out.size()));
  return out;
}

// The packets one side sent, decoded.
std::vector<DecodedRollbackPacket> Decoded(const LinkedTransport& receiver) {
  std::vector<DecodedRollbackPacket> out;
  for (const auto& [from, bytes] : receiver.inbox) out.push_back(DecodeRollbackPacket(bytes.data(), bytes.size()));
  return out;
}

bool FixedRandom(uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(0x10 + i);
  return true;
}
bool BrokenRandom(uint8_t*, size_t) { return false; }

struct Host {
  Host() : link(kHostAt), peer(kJoinerAt) {
    link.Connect(peer);
    session = std::make_unique<NetplaySession>(NetplaySessionConfig{kRoleHost, kJoinerAt, &link});
    session->Start(1000);
  }
  // A Hello arriving from an endpoint; returns the replies it got there.
  std::vector<HelloReplyMessage> Hello(Endpoint from, HelloMessage hello, uint64_t now = 1010) {
    link.Arrive(from, Packet(hello));
    link.sent_to.clear();
    peer.inbox.clear();
    session->Tick(now);
    std::vector<HelloReplyMessage> replies;
    for (const DecodedRollbackPacket& p : Decoded(peer)) {
      if (const auto* r = std::get_if<HelloReplyMessage>(&p.message)) replies.push_back(*r);
    }
    last_reply_tags.clear();
    for (const DecodedRollbackPacket& p : Decoded(peer)) last_reply_tags.push_back(p.header.tag);
    return replies;
  }
  LinkedTransport link, peer;
  std::unique_ptr<NetplaySession> session;
  std::vector<uint32_t> last_reply_tags;  // the header tags of everything sent back, in order
};

TEST(NetplaySession, TheHostAcceptsAHelloOnlyFromTheSelectedPeer) {
  Host h;
  EXPECT_EQ(h.session->state(), NetplaySessionState::WaitHello);
  // A stranger's Hello while waiting is turned away and changes nothing.
  h.link.Arrive(kStranger, Packet(HelloMessage{1, 3, 42}));
  h.session->Tick(1005);
  EXPECT_EQ(h.session->state(), NetplaySessionState::WaitHello);
  EXPECT_EQ(h.link.sent_to, (std::vector<Endpoint>{kStranger}));

  const std::vector<HelloReplyMessage> accepted = h.Hello(kJoinerAt, {1, 3, 77});
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0].status, 0);
  EXPECT_EQ(accepted[0].nonce, 77u);
  EXPECT_EQ(accepted[0].delay, 1);
  EXPECT_EQ(h.session->state(), NetplaySessionState::Connected);
  EXPECT_NE(h.session->agreed_tag(), 0u);
  EXPECT_EQ(h.last_reply_tags[0], h.session->agreed_tag());

  // The same Hello again gets the same answer; the peer endpoint never changes.
  const std::vector<HelloReplyMessage> again = h.Hello(kJoinerAt, {1, 3, 77});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].status, 0);
  EXPECT_EQ(h.last_reply_tags[0], h.session->agreed_tag());
  h.link.Arrive(kStranger, Packet(HelloMessage{1, 3, 78}));
  h.link.sent_to.clear();
  h.session->Tick(1020);
  EXPECT_EQ(h.link.sent_to.size(), 1u);
  EXPECT_EQ(h.session->peer_endpoint(), kJoinerAt);
}

struct SelectedPeerCase {
  Endpoint selected;
  Endpoint from;
  bool accepted;
};

TEST(NetplaySession, ARelayedHostTakesItsHelloOnlyThroughTheRelay) {
  for (const SelectedPeerCase& c : std::vector<SelectedPeerCase>{{kRelayPeerEndpoint, kRelayPeerEndpoint, true},
                                                                 {kRelayPeerEndpoint, kJoinerAt, false},
                                                                 {kJoinerAt, kRelayPeerEndpoint, false},
                                                                 {{}, kJoinerAt, false}}) {
    LinkedTransport link(kHostAt);
    NetplaySession host({kRoleHost, c.selected, &link});
    host.Start(0);
    link.Arrive(c.from, Packet(HelloMessage{1, 3, 1}));
    host.Tick(10);
    EXPECT_EQ(host.state() == NetplaySessionState::Connected, c.accepted) << c.from.port;
  }
}

struct HelloCase {
  const char* name;
  HelloMessage hello;
  uint8_t status;
};

TEST(NetplaySession, HelloRepliesByVersionAndRevision) {
  for (const HelloCase& c : std::vector<HelloCase>{{"protocol 2", {2, 3, 5}, 1},
                                                   {"revision 2", {1, 2, 5}, 2},
                                                   {"another nonce when connected", {1, 3, 6}, 3}}) {
    SCOPED_TRACE(c.name);
    Host h;
    if (c.status == 3) h.Hello(kJoinerAt, {1, 3, 5});
    const std::vector<HelloReplyMessage> replies = h.Hello(kJoinerAt, c.hello);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, c.status);
    EXPECT_EQ(h.last_reply_tags[0], 0u);
  }
}

// A joiner whose Hello went out; the test answers as the host.
struct Joiner {
  explicit Joiner(NetplaySessionConfig config = {kRoleJoiner, kHostAt, nullptr}) : link(kJoinerAt), host(kHostAt) {
    link.Connect(host);
    config.transport = &link;
    session = std::make_unique<NetplaySession>(config);
    session->Start(1000);
  }
  uint32_t Nonce() {
    for (const DecodedRollbackPacket& p : Decoded(host)) {
      if (const auto* hello = std::get_if<HelloMessage>(&p.message)) return hello->nonce;
    }
    return 0;
  }
  LinkedTransport link, host;
  std::unique_ptr<NetplaySession> session;
};

TEST(NetplaySession, TheJoinerTakesOnlyAValidReplyToItsOwnHello) {
  Joiner j;
  const uint32_t nonce = j.Nonce();
  ASSERT_EQ(j.session->state(), NetplaySessionState::Hello);
  j.link.Arrive(kHostAt, Packet(HelloReplyMessage{0, 1, 1, nonce}, 0));         // tag 0
  j.link.Arrive(kHostAt, Packet(HelloReplyMessage{0, 1, 9, nonce}, 5));         // delay 9
  j.link.Arrive(kHostAt, Packet(HelloReplyMessage{0, 1, 1, nonce + 1}, 5));     // another nonce
  j.link.Arrive(kStranger, Packet(HelloReplyMessage{0, 1, 1, nonce}, 5));       // another sender
  j.session->Tick(1050);
  EXPECT_EQ(j.session->state(), NetplaySessionState::Hello);
  EXPECT_EQ(j.session->counters().packets_dropped, 4u);
  j.host.inbox.clear();
  j.session->Tick(1100);
  EXPECT_EQ(Decoded(j.host).size(), 1u) << "Hello again after 100 ms";
  j.link.Arrive(kHostAt, Packet(HelloReplyMessage{0, 1, 3, nonce}, 0xABCD));
  j.session->Tick(1110);
  EXPECT_EQ(j.session->state(), NetplaySessionState::Connected);
  EXPECT_EQ(j.session->agreed_tag(), 0xABCDu);
  EXPECT_EQ(j.session->agreed_delay(), 3);
  EXPECT_EQ(j.session->local_side(), 1);

  Joiner refused;
  refused.link.Arrive(kHostAt, Packet(HelloReplyMessage{3, 1, 1, refused.Nonce()}));
  refused.session->Tick(1010);
  EXPECT_EQ(refused.session->state(), NetplaySessionState::Rejected);
  EXPECT_EQ(refused.session->reject_status(), 3);

  Joiner silent;
  silent.session->Tick(16000);
  EXPECT_EQ(silent.session->state(), NetplaySessionState::Hello);
  silent.session->Tick(16001);
  EXPECT_EQ(silent.session->state(), NetplaySessionState::TimedOut);
}

TEST(NetplaySession, TagAndNonceComeFromTheRandomSource) {
  Joiner fixed({kRoleJoiner, kHostAt, nullptr, 1, 1, 8, 30, 15000, 5000, 0, true, &FixedRandom});
  EXPECT_EQ(fixed.Nonce(), 0x14151617u);
  Joiner broken({kRoleJoiner, kHostAt, nullptr, 1, 1, 8, 30, 15000, 5000, 0, true, &BrokenRandom});
  EXPECT_EQ(broken.session->state(), NetplaySessionState::Fault);
  EXPECT_TRUE(broken.host.inbox.empty());
  Joiner a, b;
  EXPECT_NE(a.Nonce(), b.Nonce());
}

// Host and joiner linked and connected, frame zero not required.
struct Linked : testing_support::LinkedSessions {
  Linked() : LinkedSessions(false) { Run(100); }
  // Both sides in the fight and in a rollback run, `frames` fight frames on.
  void BeginRun(int frames) {
    host->SetLocalFightActive(true);
    joiner->SetLocalFightActive(true);
    Run(300);
    ASSERT_TRUE(host->BeginRollback(host_sim, now));
    ASSERT_TRUE(joiner->BeginRollback(joiner_sim, now));
    for (int i = 0; i < frames; ++i) {
      now += 16;
      host->Step(1, now);
      joiner->Step(2, now);
    }
  }
  StandInSimulation host_sim, joiner_sim;
};

TEST(NetplaySession, TheHostDecidesTheStartOnceBothSidesAreInTheFight) {
  Linked l;
  ASSERT_EQ(l.host->state(), NetplaySessionState::Connected);
  ASSERT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  l.joiner->SetLocalFightActive(true);
  l.Run(200);
  EXPECT_FALSE(l.host->start_decided());
  l.host->SetLocalFightActive(true);
  EXPECT_TRUE(l.host->start_decided());
  l.Run(200);
  EXPECT_TRUE(l.joiner->start_decided());
  StandInSimulation a, b;
  ASSERT_TRUE(l.host->BeginRollback(a, l.now));
  ASSERT_TRUE(l.joiner->BeginRollback(b, l.now));
  for (int i = 0; i < 20; ++i) {
    l.now += 16;
    l.host->Step(1, l.now);
    l.joiner->Step(2, l.now);
  }
  EXPECT_GT(l.host->engine()->confirmed_frame(), 10u);
  EXPECT_FALSE(l.host->round_trip_samples().empty());
  // The joiner leaves the fight: both sides stop the run and keep the link.
  l.joiner->SetLocalFightActive(false);
  EXPECT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  l.Run(200);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.host->engine(), nullptr);
  EXPECT_FALSE(l.host->start_decided());
}

TEST(NetplaySession, LatePacketsOfAnotherFightAndForeignPacketsAreDropped) {
  Linked l;
  // Inputs and checksums while no run is going are dropped too.
  const uint32_t before = l.host->counters().packets_dropped;
  l.host_link.Arrive(kJoinerAt, Packet(InputsMessage{1, 1, {9}}, l.host->agreed_tag(), 0));
  l.host_link.Arrive(kJoinerAt, Packet(StateChecksumMessage{30, 1}, l.host->agreed_tag(), 0));
  l.host->Tick(l.now);
  EXPECT_EQ(l.host->counters().packets_dropped, before + 2);
  l.host->SetLocalFightActive(true);
  l.joiner->SetLocalFightActive(true);
  l.Run(200);
  StandInSimulation sim;
  ASSERT_TRUE(l.host->BeginRollback(sim, l.now));
  const uint32_t tag = l.host->agreed_tag();
  const uint32_t dropped = l.host->counters().packets_dropped;
  l.host_link.Arrive(kJoinerAt, Packet(InputsMessage{1, 1, {9, 9}}, tag, 0));       // fight 0
  l.host_link.Arrive(kJoinerAt, Packet(StateChecksumMessage{30, 1}, tag, 2));      // fight 2
  l.host_link.Arrive(kJoinerAt, Packet(InputsMessage{1, 1, {9}}, tag + 1, 1));     // another tag
  l.host_link.Arrive(kStranger, Packet(InputsMessage{1, 1, {9}}, tag, 1));         // another sender
  l.host_link.Arrive(kJoinerAt, {'P', 'G', 'R', 'T', 1, 3});                        // malformed
  l.host->Tick(l.now);
  EXPECT_EQ(l.host->counters().packets_dropped, dropped + 5);
  EXPECT_EQ(l.host->engine()->next_remote_frame(), 1u);
  l.host_link.Arrive(kJoinerAt, Packet(InputsMessage{1, 1, {9}}, tag, 1));
  l.host->Tick(l.now);
  EXPECT_EQ(l.host->engine()->next_remote_frame(), 2u);
}

TEST(NetplaySession, SilenceTimesOutAndLeaveCloses) {
  Linked quiet;
  quiet.joiner_link.deliver = false;
  quiet.host->Tick(quiet.now + 4900);
  EXPECT_EQ(quiet.host->state(), NetplaySessionState::Connected);
  quiet.host->Tick(quiet.now + 5100);
  EXPECT_EQ(quiet.host->state(), NetplaySessionState::TimedOut);
  quiet.host->Tick(quiet.now + 5200);
  EXPECT_EQ(quiet.host->state(), NetplaySessionState::TimedOut) << "final";

  Linked leaving;
  leaving.host_link.Arrive(kJoinerAt, Packet(LeaveMessage{2}, leaving.host->agreed_tag(), 0, 500));
  leaving.host->Tick(leaving.now);
  EXPECT_EQ(leaving.host->state(), NetplaySessionState::Closed);
  EXPECT_TRUE(leaving.host->leave_received());
  EXPECT_EQ(leaving.host->leave_reason(), 2);
}

TEST(NetplaySession, RoundTripsAreMeasuredFromNewerAcknowledgements) {
  Host h;
  h.Hello(kJoinerAt, {1, 3, 77}, 1010);  // the reply is sequence 0, the first Status sequence 1
  const uint32_t tag = h.session->agreed_tag();
  struct Arrival {
    uint64_t at;
    uint16_t ack;
    size_t samples;
  };
  for (const Arrival& a : std::vector<Arrival>{{1020, 0, 0},    // the first accepted packet only notes its ack
                                               {1050, 1, 1},    // newer: 1050 - 1010
                                               {1060, 1, 1},    // not newer
                                               {1070, 0, 1},    // older
                                               {3100, 2, 0}}) { // samples older than 2 s go
    h.link.Arrive(kJoinerAt, Packet(StatusMessage{}, tag, 0, static_cast<uint16_t>(a.at), a.ack));
    h.session->Tick(a.at);
    EXPECT_EQ(h.session->round_trip_samples().size(), a.samples) << a.at;
  }
  Host fresh;
  fresh.Hello(kJoinerAt, {1, 3, 77}, 1010);
  fresh.link.Arrive(kJoinerAt, Packet(StatusMessage{}, fresh.session->agreed_tag(), 0, 5, 0));
  fresh.link.Arrive(kJoinerAt, Packet(StatusMessage{}, fresh.session->agreed_tag(), 0, 6, 1));
  fresh.session->Tick(1050);
  ASSERT_EQ(fresh.session->round_trip_samples().size(), 1u);
  EXPECT_EQ(fresh.session->round_trip_samples()[0].rtt_ms, 40u);
}

TEST(NetplaySession, AFailedFirstSaveFaults) {
  Linked l;
  l.host->SetLocalFightActive(true);
  l.joiner->SetLocalFightActive(true);
  l.Run(200);
  StandInSimulation sim;
  sim.fail_save = true;
  EXPECT_FALSE(l.host->BeginRollback(sim, l.now));
  EXPECT_EQ(l.host->state(), NetplaySessionState::Fault);
  EXPECT_EQ(l.host->Step(0, l.now), kStepFailed);
}

// The newest Status packet in a side's inbox, as its bytes.
std::vector<uint8_t> LastStatus(const LinkedTransport& receiver) {
  std::vector<uint8_t> out;
  for (const auto& [from, bytes] : receiver.inbox) {
    if (std::holds_alternative<StatusMessage>(DecodeRollbackPacket(bytes.data(), bytes.size()).message)) out = bytes;
  }
  return out;
}

size_t CountInputs(const LinkedTransport& receiver) {
  size_t n = 0;
  for (const DecodedRollbackPacket& p : Decoded(receiver)) n += std::holds_alternative<InputsMessage>(p.message);
  return n;
}

TEST(NetplaySession, AStatusOlderThanTheNewestIsIgnored) {
  Linked l;
  l.joiner->Tick(l.now + 100);
  const std::vector<uint8_t> out_of_fight = LastStatus(l.host_link);  // the joiner is not in the fight yet
  ASSERT_FALSE(out_of_fight.empty());
  l.BeginRun(10);
  // The late "not in fight" Status arrives, once and again: the run goes on.
  const uint32_t dropped = l.host->counters().packets_dropped;
  for (int i = 0; i < 2; ++i) {
    l.host_link.Arrive(kJoinerAt, out_of_fight);
    l.host->Tick(l.now);
    EXPECT_EQ(l.host->state(), NetplaySessionState::Running) << i;
    EXPECT_TRUE(l.host->remote_fight_active()) << i;
  }
  EXPECT_EQ(l.host->counters().packets_dropped, dropped + 2);
  // The same Status replayed over and over keeps no silent link alive.
  Linked quiet;
  quiet.joiner->Tick(quiet.now + 100);
  const std::vector<uint8_t> replayed = LastStatus(quiet.host_link);
  quiet.Run(100);
  quiet.joiner_link.deliver = false;
  for (uint64_t t = 100; t <= 5200; t += 100) {
    quiet.host_link.Arrive(kJoinerAt, replayed);
    quiet.host->Tick(quiet.now + t);
  }
  EXPECT_EQ(quiet.host->state(), NetplaySessionState::TimedOut);
}

// Status packets from the host's joiner: each arrives alone and is handled at its own tick.
struct StatusFeed {
  StatusFeed() { host.Hello(kJoinerAt, {1, 3, 77}, now); }
  // Whether the Status, arriving after_ms after the one before, was taken (else it was dropped).
  bool Arrive(uint16_t sequence, bool active, uint64_t after_ms = 100, uint16_t fight = 0) {
    const uint32_t dropped = host.session->counters().packets_dropped;
    host.link.Arrive(kJoinerAt,
                     Packet(StatusMessage{active, false, 0}, host.session->agreed_tag(), fight, sequence));
    now += after_ms;
    host.session->Tick(now);
    return host.session->counters().packets_dropped == dropped;
  }
  Host host;
  uint64_t now = 1010;
};

TEST(NetplaySession, AStatusFarFromTheNewestNeverMakesTheGenuineStreamLookStale) {
  struct Case {
    const char* name;
    uint16_t newest;
    uint16_t replayed;
  };
  const std::vector<Case> cases{
      {"replayed 32,769 packets later", 40000, 40000 - 32769},
      {"replayed 40,000 packets later", 40000, 0},
      {"replayed 32,768 packets later", 40000, 40000 - 32768},
      {"replayed 65,403 packets later, 133 short of a wrap", 40000, 40133},
      {"replayed 1,025 packets later", 40000, 40000 - 1025},
      {"late by 5 packets", 40000, 39995},
      {"replayed across the wrap", 65530, 65530 - 32769},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFeed feed;
    ASSERT_TRUE(feed.Arrive(c.newest, false));
    EXPECT_FALSE(feed.Arrive(c.replayed, true));
    EXPECT_FALSE(feed.host.session->remote_fight_active());
    // The genuine stream goes on, a few packets apart, and keeps the link alive past the silence time-out.
    uint16_t sequence = c.newest;
    for (int i = 1; i <= 60; ++i) {
      sequence = static_cast<uint16_t>(sequence + 7);
      ASSERT_TRUE(feed.Arrive(sequence, i % 2 == 1)) << i;
      ASSERT_EQ(feed.host.session->remote_fight_active(), i % 2 == 1) << i;
    }
    EXPECT_EQ(feed.host.session->state(), NetplaySessionState::Connected);
  }
}

TEST(NetplaySession, AStatusFarAheadIsTakenOnceTheNextOneConfirmsIt) {
  StatusFeed feed;
  ASSERT_TRUE(feed.Arrive(100, false));
  // Near is 32 past the newest, and one more for every millisecond since it was taken.
  EXPECT_TRUE(feed.Arrive(132, true, 0));
  EXPECT_FALSE(feed.Arrive(132 + 33, false, 0)) << "held";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(132 + 40, false, 0)) << "the next one confirms the held one";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(172 + 132, true, 100)) << "100 ms later 132 past is near";
  EXPECT_FALSE(feed.Arrive(172 + 100, false, 0)) << "late";
  EXPECT_FALSE(feed.Arrive(172 + 132, false, 0)) << "the newest again";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  // Held ones that do not follow each other confirm nothing, however often they come.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(feed.Arrive(1300, false, 0)) << i;
    EXPECT_FALSE(feed.Arrive(1000, false, 0)) << i;
  }
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(1001, false, 0)) << "but two in order do";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  // A burst may carry the stream up to 1,024 past the newest's reach (32 and one a millisecond), no farther.
  EXPECT_FALSE(feed.Arrive(1001 + 32 + 1025, true, 0));
  EXPECT_FALSE(feed.Arrive(1001 + 32 + 1026, true, 0)) << "out of reach, so never held";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  EXPECT_FALSE(feed.Arrive(1001 + 32 + 1018, true, 0)) << "held";
  EXPECT_TRUE(feed.Arrive(1001 + 32 + 1024, true, 0)) << "and confirmed";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
}

TEST(NetplaySession, OldStatusesReplayedTogetherNeverConfirmEachOther) {
  struct Case {
    const char* name;
    uint16_t newest;
    uint16_t replayed;     // the first of two consecutive old Statuses
    uint64_t since_ms;     // how long after the newest they come
  };
  const std::vector<Case> cases{
      {"32,768 packets after they were sent", 40000, 40000 - 32768, 50},
      {"32,769 packets after", 40000, 40000 - 32769, 50},
      {"40,000 packets after, across the wrap", 30000, static_cast<uint16_t>(30000 - 40000), 50},
      {"1,025 packets after, just past the late window", 40000, 40000 - 1025, 50},
      {"60,000 packets after", 40000, static_cast<uint16_t>(40000 - 60000), 50},
      {"32,768 packets after, a second after the newest", 40000, 40000 - 32768, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFeed feed;
    ASSERT_TRUE(feed.Arrive(c.newest, true, 0));
    // Both come at once, so each would confirm the other; their "not in the fight" changes nothing.
    const uint32_t tag = feed.host.session->agreed_tag();
    feed.host.link.Arrive(kJoinerAt, Packet(StatusMessage{false, false, 0}, tag, 0, c.replayed));
    feed.host.link.Arrive(kJoinerAt, Packet(StatusMessage{false, false, 0}, tag, 0,
                                            static_cast<uint16_t>(c.replayed + 1)));
    const uint32_t dropped = feed.host.session->counters().packets_dropped;
    feed.now += c.since_ms;
    feed.host.session->Tick(feed.now);
    EXPECT_EQ(feed.host.session->counters().packets_dropped, dropped + 2);
    EXPECT_TRUE(feed.host.session->remote_fight_active());
    // Replayed again and again, now and then, beside the genuine stream: the genuine stream alone counts.
    uint16_t sequence = c.newest;
    for (int i = 1; i <= 60; ++i) {
      if (i % 10 == 0) {
        EXPECT_FALSE(feed.Arrive(c.replayed, false, 0)) << i;
        EXPECT_FALSE(feed.Arrive(static_cast<uint16_t>(c.replayed + 1), false, 0)) << i;
      }
      sequence = static_cast<uint16_t>(sequence + 7);
      ASSERT_TRUE(feed.Arrive(sequence, true)) << i;
      ASSERT_TRUE(feed.host.session->remote_fight_active()) << i;
    }
  }
}

TEST(NetplaySession, AStatusOfAnEarlierFightIsOldWhereverItsSequenceLies) {
  // The host's own fight counter is 0 here: the joiner's numbers lie at 65535 (it is one behind), 0 or 1.
  StatusFeed feed;
  ASSERT_TRUE(feed.Arrive(40000, true, 100, 0));
  // Two of the fight before, sent a wrap of the sequence ago: just past the newest, where a Status is taken.
  EXPECT_FALSE(feed.Arrive(40010, false, 0, 65535));
  EXPECT_FALSE(feed.Arrive(40011, false, 0, 65535));
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(40007, true, 100, 0)) << "the genuine stream goes on";
  EXPECT_TRUE(feed.Arrive(40014, false, 100, 1)) << "and into the next fight, which the joiner began first";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  EXPECT_FALSE(feed.Arrive(40021, true, 100, 65535)) << "after which the one before is still old";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  // Before any Status of the host's fight was taken, the joiner may be one behind: it has not begun yet.
  StatusFeed behind;
  EXPECT_TRUE(behind.Arrive(100, true, 100, 65535));
  EXPECT_TRUE(behind.Arrive(107, false, 100, 65535));
  EXPECT_TRUE(behind.Arrive(114, true, 100, 0));
  EXPECT_FALSE(behind.Arrive(121, false, 100, 65535));
  EXPECT_TRUE(behind.host.session->remote_fight_active());
}

// The host's fight counter moved on by setup messages of the next fight: a frame zero offered under each number
// in turn, which the host follows.
void MoveFightCounter(StatusFeed& feed, uint32_t to) {
  const uint32_t tag = feed.host.session->agreed_tag();
  while (feed.host.session->fight_counter() < to) {
    const uint32_t next = feed.host.session->fight_counter() + 1;
    feed.host.link.Arrive(kJoinerAt, Packet(FrameZeroSetup{next, {}, {}, 0}, tag, static_cast<uint16_t>(next), 1));
    feed.host.session->Tick(feed.now);
    ASSERT_EQ(feed.host.session->fight_counter(), next);
  }
}

TEST(NetplaySession, AStatusOfAFightTwoAwayIsNeverThePeers) {
  struct Case {
    const char* name;
    uint32_t counter;  // the host's own fight counter
    uint16_t fight;    // the Status's number
    bool taken;
  };
  const std::vector<Case> cases{
      {"the host's fight", 5, 5, true},
      {"one ahead", 5, 6, true},
      {"one behind", 5, 4, true},
      {"two ahead", 5, 7, false},
      {"two behind", 5, 3, false},
      {"32,767 ahead", 5, 5 + 32767, false},
      {"32,768 away", 5, 5 + 32768, false},
      {"one ahead across the wrap of the number", 65535, 0, true},
      {"one behind across the wrap of the number", 65536, 65535, true},
      {"two ahead across the wrap of the number", 65535, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFeed feed;
    MoveFightCounter(feed, c.counter);
    EXPECT_EQ(feed.Arrive(100, true, 100, c.fight), c.taken);
    EXPECT_EQ(feed.host.session->remote_fight_active(), c.taken);
  }
}

TEST(NetplaySession, TwoOldStatusesReplayedLongIntoAFightLeaveTheRunGoing) {
  Linked l;
  // Two of the joiner's genuine "not in the fight" Statuses, one after the other, taken off the wire.
  std::vector<std::vector<uint8_t>> captured;
  while (captured.size() < 2) {
    l.Run(10);
    const std::vector<uint8_t> status = LastStatus(l.host_link);
    if (!status.empty() && (captured.empty() || captured.back() != status)) captured.push_back(status);
  }
  const uint32_t sent_then = l.joiner->counters().packets_sent;
  l.BeginRun(10);
  // Some 7.5 minutes of fight: the joiner's sequence moves on by more than 32,768.
  while (l.joiner->counters().packets_sent - sent_then < 32768 + 64) {
    l.now += 16;
    l.host->Step(1, l.now);
    l.joiner->Step(2, l.now);
  }
  ASSERT_EQ(l.host->state(), NetplaySessionState::Running);
  const uint32_t confirmed = l.host->engine()->confirmed_frame();
  l.host_link.Arrive(kJoinerAt, captured[0]);
  l.host_link.Arrive(kJoinerAt, captured[1]);
  for (int i = 0; i < 120; ++i) {
    l.now += 16;
    l.host->Step(1, l.now);
    l.joiner->Step(2, l.now);
    ASSERT_EQ(l.host->state(), NetplaySessionState::Running) << i;
    ASSERT_TRUE(l.host->remote_fight_active()) << i;
  }
  EXPECT_GT(l.host->engine()->confirmed_frame(), confirmed + 100);
  EXPECT_EQ(l.joiner->state(), NetplaySessionState::Running);
  // The fight still ends as it should: the joiner leaves it and both sides stop the run.
  l.joiner->SetLocalFightActive(false);
  l.Run(200);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.host->engine(), nullptr);
}

TEST(NetplaySession, FarStatusesConfirmEachOtherOnceTheNewestIsTooOldToTell) {
  StatusFeed feed;
  ASSERT_TRUE(feed.Arrive(100, true));
  const uint32_t tag = feed.host.session->agreed_tag();
  // No Status for 16 s; the link lives on other packets.
  for (int second = 0; second < 16; ++second) {
    feed.host.link.Arrive(kJoinerAt, Packet(FrameZeroSetup{}, tag, 0, 100));
    feed.now += 1000;
    feed.host.session->Tick(feed.now);
  }
  ASSERT_EQ(feed.host.session->state(), NetplaySessionState::Connected);
  // 16.3 s after the newest its reach is 16,332 packets: the two are out of it.
  EXPECT_FALSE(feed.Arrive(40000, false, 300));
  EXPECT_FALSE(feed.Arrive(40001, false, 0)) << "not confirmed while the newest still tells";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  // At 16,384 the reach is as far as near goes.
  EXPECT_FALSE(feed.Arrive(40000, false, 52)) << "held";
  EXPECT_TRUE(feed.Arrive(40005, false, 0)) << "confirmed";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(40012, true)) << "and the stream goes on from there";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
}

TEST(NetplaySession, TheFrameZeroCheckIsOfferedAgainUntilAgreed) {
  testing_support::LinkedSessions l(true);
  l.Run(100);
  const std::vector<uint8_t> state(600, 0x5A);
  const std::vector<uint32_t> words = {1, 2, 3};
  l.host->SetLocalFightActive(true);
  l.host->OfferFrameZero(state, 0x1000, words);
  l.joiner->SetLocalFightActive(true);
  l.Run(50);
  // The joiner leaves before the start and comes back with its frame zero again.
  l.joiner->SetLocalFightActive(false);
  l.Run(200);
  EXPECT_NE(l.host->FrameZeroStatus(), kFrameZeroAgreed);
  l.joiner->SetLocalFightActive(true);
  l.joiner->OfferFrameZero(state, 0x1000, words);
  l.Run(300);
  EXPECT_EQ(l.host->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(l.joiner->FrameZeroStatus(), kFrameZeroAgreed);
  // A late "not in fight" Status before the start leaves the agreement standing.
  testing_support::LinkedSessions late(true);
  late.Run(100);
  late.joiner->Tick(late.now + 100);
  const std::vector<uint8_t> out_of_fight = LastStatus(late.host_link);
  late.host->SetLocalFightActive(true);
  late.joiner->SetLocalFightActive(true);
  late.host->OfferFrameZero(state, 0x1000, words);
  late.joiner->OfferFrameZero(state, 0x1000, words);
  late.Run(300);
  ASSERT_EQ(late.host->FrameZeroStatus(), kFrameZeroAgreed);
  late.host_link.Arrive(kJoinerAt, out_of_fight);
  late.Run(300);
  EXPECT_EQ(late.host->FrameZeroStatus(), kFrameZeroAgreed);
  StandInSimulation a, b;
  EXPECT_TRUE(late.host->BeginRollback(a, late.now));
  EXPECT_TRUE(late.joiner->BeginRollback(b, late.now));
}

TEST(NetplaySession, TicksResendInputsEvery100MsBesideTheStatus) {
  Linked l;
  l.BeginRun(1);
  l.joiner_link.inbox.clear();
  // No fight frame runs for half a second; the host's ticks alone carry its inputs.
  for (int t = 0; t < 50; ++t) {
    l.now += 10;
    l.host->Tick(l.now);
  }
  EXPECT_GE(CountInputs(l.joiner_link), 4u);
  EXPECT_LE(CountInputs(l.joiner_link), 6u);
}

// The sequence of the newest Status a side's inbox holds, running `advance` until one is there.
template <typename Advance>
uint16_t WaitingStatusSequence(const LinkedTransport& receiver, Advance advance) {
  for (int i = 0; i < 100; ++i) {
    const std::vector<uint8_t> status = LastStatus(receiver);
    if (!status.empty()) return DecodeRollbackPacket(status.data(), status.size()).header.sequence;
    advance();
  }
  ADD_FAILURE() << "no Status";
  return 0;
}

TEST(NetplaySession, AForgedStatusOfALaterFightHidesNoGenuineOne) {
  for (const uint16_t ahead : std::vector<uint16_t>{1, 2, 1000, 32767}) {
    SCOPED_TRACE(ahead);
    // Before a fight: the host still learns that the joiner entered it.
    Linked before;
    const uint16_t waiting = WaitingStatusSequence(before.host_link, [&] { before.Run(10); });
    before.host_link.Arrive(kJoinerAt, Packet(StatusMessage{false, false, 0}, before.host->agreed_tag(), ahead,
                                              static_cast<uint16_t>(waiting + 1)));
    before.Run(100);
    before.joiner->SetLocalFightActive(true);
    before.host->SetLocalFightActive(true);
    before.Run(300);
    EXPECT_TRUE(before.host->remote_fight_active());
    EXPECT_TRUE(before.joiner->start_decided());
    // In a fight: the joiner's leaving is still seen.
    Linked during;
    during.BeginRun(10);
    const auto step = [&] {
      during.now += 16;
      during.host->Step(1, during.now);
      during.joiner->Step(2, during.now);
    };
    const uint16_t sequence = WaitingStatusSequence(during.host_link, step);
    during.host_link.Arrive(kJoinerAt, Packet(StatusMessage{true, false, 0}, during.host->agreed_tag(),
                                              static_cast<uint16_t>(during.host->fight_counter() + ahead),
                                              static_cast<uint16_t>(sequence + 1)));
    for (int i = 0; i < 10; ++i) step();
    ASSERT_EQ(during.host->state(), NetplaySessionState::Running);
    during.joiner->SetLocalFightActive(false);
    during.Run(300);
    EXPECT_EQ(during.host->state(), NetplaySessionState::Connected);
    EXPECT_EQ(during.host->engine(), nullptr);
  }
}

TEST(NetplaySession, AReplayedPairOfTheSameFightNeverHidesTheLiveStream) {
  struct Case {
    const char* name;
    uint16_t newest;
    uint16_t past;  // how far past the newest the replayed pair looks: a wrap of the sequence less its age
  };
  const std::vector<Case> cases{
      {"65,500 packets after they were sent", 40000, 36},
      {"65,400 packets after", 40000, 136},
      {"65,000 packets after", 40000, 536},
      {"64,400 packets after", 40000, 1136},
      {"across the wrap of the sequence", 65500, 136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusFeed feed;
    ASSERT_TRUE(feed.Arrive(c.newest, true));
    const uint32_t tag = feed.host.session->agreed_tag();
    const auto replay = [&] {
      const uint16_t first = static_cast<uint16_t>(c.newest + c.past);
      feed.host.link.Arrive(kJoinerAt, Packet(StatusMessage{false, false, 0}, tag, 0, first));
      feed.host.link.Arrive(kJoinerAt,
                            Packet(StatusMessage{false, false, 0}, tag, 0, static_cast<uint16_t>(first + 1)));
      feed.host.session->Tick(feed.now);
    };
    replay();
    // The live stream goes on from before the pair, and goes on being taken, the pair replayed now and then.
    uint16_t sequence = c.newest;
    for (int i = 1; i <= 60; ++i) {
      if (i % 10 == 0) replay();
      sequence = static_cast<uint16_t>(sequence + 7);
      ASSERT_TRUE(feed.Arrive(sequence, i % 2 == 1)) << i;
      ASSERT_EQ(feed.host.session->remote_fight_active(), i % 2 == 1) << i;
    }
    EXPECT_EQ(feed.host.session->state(), NetplaySessionState::Connected);
  }
}

TEST(NetplaySession, AFightThatEndsAfterAReplayedPairEndsOnBothSides) {
  Linked l;
  l.BeginRun(10);
  const auto step = [&] {
    l.now += 16;
    l.host->Step(1, l.now);
    l.joiner->Step(2, l.now);
  };
  // Two of the joiner's Statuses of this fight, one after the other, taken off the wire.
  std::vector<std::vector<uint8_t>> captured;
  uint32_t sent_then = 0;
  while (captured.size() < 2) {
    step();
    const std::vector<uint8_t> status = LastStatus(l.host_link);
    if (status.empty() || (!captured.empty() && captured.back() == status)) continue;
    if (captured.empty()) sent_then = l.joiner->counters().packets_sent;
    captured.push_back(status);
  }
  // Some 15 minutes on, 65,000 packets later, they come again: a little past the live stream.
  while (l.joiner->counters().packets_sent - sent_then < 65000) step();
  ASSERT_EQ(l.host->state(), NetplaySessionState::Running);
  l.host_link.Arrive(kJoinerAt, captured[0]);
  l.host_link.Arrive(kJoinerAt, captured[1]);
  for (int i = 0; i < 30; ++i) step();
  // The joiner leaves the fight at once: the host sees it and stops its run too, instead of timing out.
  l.joiner->SetLocalFightActive(false);
  l.Run(300);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.host->engine(), nullptr);
  l.Run(6000);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
}

TEST(NetplaySession, AStatusJustPastTheNewestBeforeAFarPairCostsTheLiveStreamOneStatus) {
  // What the rule believes: a Status that goes on from where the stream was before a far pair. After the
  // peer's own burst, a replay of such a Status is taken, and the live stream is back at its second Status.
  StatusFeed feed;
  ASSERT_TRUE(feed.Arrive(100, true));
  EXPECT_FALSE(feed.Arrive(400, true)) << "far past a burst, held";
  EXPECT_TRUE(feed.Arrive(407, true, 0)) << "and confirmed";
  EXPECT_TRUE(feed.Arrive(110, false, 0)) << "the replay goes on from 100";
  EXPECT_FALSE(feed.host.session->remote_fight_active());
  EXPECT_FALSE(feed.Arrive(414, true)) << "held";
  EXPECT_TRUE(feed.Arrive(421, true)) << "confirmed";
  EXPECT_TRUE(feed.host.session->remote_fight_active());
  EXPECT_TRUE(feed.Arrive(428, true));
  // What it refuses: nothing the rule before took; a late one from before the burst stays late.
  EXPECT_FALSE(feed.Arrive(95, false, 0));
  EXPECT_FALSE(feed.Arrive(420, false, 0));
  EXPECT_TRUE(feed.host.session->remote_fight_active());
}

TEST(NetplaySession, APeerThatGoesOnOfferingTheFightBeforeEndsTheMatch) {
  // The host is a fight ahead (it began one the joiner never did) and offers the next one; the joiner does not
  // take the number and goes on offering its frame zero under the one before. It is given as long as silence
  // would be (it may not hear the host), and two seconds more to follow once it does.
  StatusFeed feed;
  MoveFightCounter(feed, 1);
  feed.host.session->SetLocalFightActive(true);
  feed.host.session->OfferFrameZero(std::vector<uint8_t>(600, 0x5A), 0x1000, {1, 2, 3});
  const uint32_t tag = feed.host.session->agreed_tag();
  const uint64_t given = NetplaySessionConfig{}.silence_timeout_ms + NetplaySession::kFightDisagreementMs;
  uint16_t sequence = 10;
  for (uint64_t i = 0; i + 1 < given / 100; ++i) {
    feed.host.link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, {}, {1, 2, 3}, 0}, tag, 0, ++sequence));
    ASSERT_TRUE(feed.Arrive(++sequence, true, 100, 0)) << i;
    ASSERT_EQ(feed.host.session->state(), NetplaySessionState::Connected) << i;
  }
  feed.host.link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, {}, {1, 2, 3}, 0}, tag, 0, ++sequence));
  feed.host.session->Tick(feed.now + 200);  // seven seconds after the first
  EXPECT_EQ(feed.host.session->state(), NetplaySessionState::Fault);
  // A setup of the fight before now and then, beside the peer's own of this fight, is only late.
  StatusFeed late;
  MoveFightCounter(late, 1);
  late.host.session->SetLocalFightActive(true);
  late.host.session->OfferFrameZero(std::vector<uint8_t>(600, 0x5A), 0x1000, {1, 2, 3});
  for (int i = 0; i < 40; ++i) {
    const uint32_t fight = i % 4 == 0 ? 0 : 1;
    late.host.link.Arrive(kJoinerAt, Packet(FrameZeroSetup{fight, {}, {1, 2, 3}, 0},
                                            late.host.session->agreed_tag(), 0, ++sequence));
    ASSERT_TRUE(late.Arrive(++sequence, true, 100, 1)) << i;
  }
  EXPECT_EQ(late.host.session->state(), NetplaySessionState::Connected);
  EXPECT_NE(late.host.session->frame_zero_check(), nullptr);
}

// A sequence past every packet `sender` sent so far, as a forger who watches the link would pick it.
uint16_t SequenceAfter(const NetplaySession& sender) {
  return static_cast<uint16_t>(sender.counters().packets_sent + 1);
}

// Host and joiner linked, with the frame-zero agreement that a match requires.
struct Agreeing : testing_support::LinkedSessions {
  Agreeing() : LinkedSessions(true) { Run(100); }
  void Offer(NetplaySession& side) { side.OfferFrameZero(state, 0x1000, words); }
  // Both sides enter the fight and, its start decided, offer its frame zero.
  void EnterAndOffer() {
    host->SetLocalFightActive(true);
    joiner->SetLocalFightActive(true);
    Run(200);
    Offer(*host);
    Offer(*joiner);
  }
  bool Agreed() const {
    return host->FrameZeroStatus() == kFrameZeroAgreed && joiner->FrameZeroStatus() == kFrameZeroAgreed;
  }
  LinkedTransport& LinkOf(const NetplaySession& side) { return &side == host.get() ? host_link : joiner_link; }
  StandInSimulation& SimOf(const NetplaySession& side) { return &side == host.get() ? host_sim : joiner_sim; }
  // The side that begins first in a case, and the other.
  NetplaySession& First(bool host_first) { return host_first ? *host : *joiner; }
  NetplaySession& Other(bool host_first) { return host_first ? *joiner : *host; }
  // Both sides begin the agreed fight, and each confirms frames with the other's inputs; with `counter`, both
  // count that many fights begun.
  void BeginBoth(std::optional<uint32_t> counter = std::nullopt) {
    ASSERT_TRUE(Agreed());
    ASSERT_EQ(host->fight_counter(), joiner->fight_counter());
    ASSERT_TRUE(host->BeginRollback(host_sim, now));
    ASSERT_TRUE(joiner->BeginRollback(joiner_sim, now));
    for (int i = 0; i < 30; ++i) {
      now += 16;
      host->Step(1, now);
      joiner->Step(2, now);
    }
    EXPECT_GT(host->engine()->confirmed_frame(), 20u);
    EXPECT_GT(joiner->engine()->confirmed_frame(), 20u);
    if (counter) {
      EXPECT_EQ(host->fight_counter(), *counter);
      EXPECT_EQ(joiner->fight_counter(), *counter);
    }
  }
  // Both in the fight with the start decided, each side's frame zero offered, and `first` alone begun: the
  // joiner begins while the host's setup has not reached it yet; the host only on the joiner's setup sent
  // after the joiner heard the host's, so the joiner could begin too and does not (its game is not there yet).
  // What `first` sends from then on is lost.
  void FirstBeginsAlone(NetplaySession& first) {
    host->SetLocalFightActive(true);
    joiner->SetLocalFightActive(true);
    Run(200);
    ASSERT_TRUE(joiner->start_decided());
    const bool host_first = &first == host.get();
    if (!host_first) LinkOf(first).deliver = false;
    Offer(*host);
    Offer(*joiner);
    Run(200);
    ASSERT_EQ(first.FrameZeroStatus(), kFrameZeroAgreed);
    NetplaySession& other = host_first ? *joiner : *host;
    if (!host_first) ASSERT_NE(other.FrameZeroStatus(), kFrameZeroAgreed);
    LinkOf(first).deliver = false;
    ASSERT_TRUE(first.BeginRollback(host_first ? host_sim : joiner_sim, now));
  }
  std::vector<uint8_t> state = std::vector<uint8_t>(600, 0x5A);
  std::vector<uint32_t> words{1, 2, 3};
  StandInSimulation host_sim, joiner_sim;
};

TEST(NetplaySession, AfterAFightOnlyOneSideBeganTheNextFightStartsOnBoth) {
  for (const bool host_first : {false, true}) {
    SCOPED_TRACE(host_first ? "the host began alone" : "the joiner began alone");
    Agreeing l;
    NetplaySession& first = host_first ? *l.host : *l.joiner;
    NetplaySession& other = host_first ? *l.joiner : *l.host;
    l.FirstBeginsAlone(first);
    // The other side's player leaves the fight before that side began: its Status stops the run.
    other.SetLocalFightActive(false);
    l.LinkOf(first).deliver = true;
    l.Run(200);
    ASSERT_EQ(first.state(), NetplaySessionState::Connected);
    ASSERT_EQ(first.fight_counter(), 1u);
    ASSERT_EQ(other.fight_counter(), 0u);
    // The next fight: both offer its frame zero, and both begin it under the same number.
    other.SetLocalFightActive(true);
    l.Run(200);
    ASSERT_TRUE(l.host->start_decided());
    ASSERT_TRUE(l.joiner->start_decided());
    // The side that began offers first; the other takes its number before offering, and keeps its setup.
    l.Offer(first);
    l.Run(200);
    EXPECT_EQ(other.fight_counter(), 1u);
    l.Offer(other);
    // The joiner agrees at once on the host's setup it kept; the host waits for the joiner's answer to its own.
    EXPECT_EQ(other.FrameZeroStatus(), host_first ? kFrameZeroAgreed : kFrameZeroNotReady);
    l.Run(300);
    ASSERT_TRUE(l.Agreed());
    // Setups that no genuine peer sends now change nothing: a late one of the fight before, one two ahead.
    const uint32_t tag = l.host->agreed_tag();
    LinkedTransport& to_other = &other == l.host.get() ? l.host_link : l.joiner_link;
    const Endpoint from_first = &first == l.host.get() ? kHostAt : kJoinerAt;
    for (const uint32_t fight : {0u, 3u}) {
      to_other.Arrive(from_first, Packet(FrameZeroSetup{fight, {}, l.words, 0}, tag, 1, SequenceAfter(first)));
      l.Run(100);
      EXPECT_TRUE(l.Agreed()) << fight;
      EXPECT_EQ(other.fight_counter(), 1u) << fight;
    }
    l.BeginBoth(2);
  }
}

TEST(NetplaySession, AForgedSetupOfTheNextFightMovesBothSidesOnOrEndsARun) {
  // What the rule believes: a setup one fight ahead. Before either side began, both move on to that number
  // and the fight starts under it.
  Agreeing early;
  early.EnterAndOffer();
  early.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{1, {}, early.words, 0}, early.host->agreed_tag(), 0,
                                            SequenceAfter(*early.joiner)));
  early.Run(500);
  EXPECT_EQ(early.host->fight_counter(), 1u);
  EXPECT_EQ(early.joiner->fight_counter(), 1u);
  early.BeginBoth();
  // Once the joiner began, the host can no more start that fight: the joiner, seeing the host offer the next
  // one, ends its run as the host's leaving would, and keeps the host's setup. Its game leaves the fight that
  // ended, and the next one begins on both under one number.
  Agreeing gap;
  gap.FirstBeginsAlone(*gap.joiner);
  gap.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{1, {}, gap.words, 0}, gap.host->agreed_tag(), 1,
                                          SequenceAfter(*gap.joiner)));
  gap.joiner_link.deliver = true;
  gap.Run(200);
  EXPECT_EQ(gap.host->fight_counter(), 1u);
  EXPECT_EQ(gap.joiner->state(), NetplaySessionState::Connected);
  EXPECT_EQ(gap.joiner->engine(), nullptr);
  EXPECT_EQ(gap.joiner->fight_counter(), 1u);
  EXPECT_EQ(gap.joiner->Step(2, gap.now), kStepStalled);
  gap.joiner->SetLocalFightActive(false);
  gap.Run(200);
  gap.joiner->SetLocalFightActive(true);
  gap.Run(200);
  ASSERT_TRUE(gap.joiner->start_decided());
  gap.Offer(*gap.joiner);
  gap.Run(300);
  gap.BeginBoth(2);
  // What it refuses that a genuine peer sends: nothing. A peer that began first keeps sending the setup of the
  // fight it runs, which the other side takes as it stands and begins too.
  Agreeing lagging;
  lagging.FirstBeginsAlone(*lagging.joiner);
  lagging.joiner_link.deliver = true;
  lagging.Run(300);
  ASSERT_EQ(lagging.host->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_EQ(lagging.host->fight_counter(), 0u);
  ASSERT_TRUE(lagging.host->BeginRollback(lagging.host_sim, lagging.now));
  for (int i = 0; i < 30; ++i) {
    lagging.now += 16;
    lagging.host->Step(1, lagging.now);
    lagging.joiner->Step(2, lagging.now);
  }
  EXPECT_GT(lagging.host->engine()->confirmed_frame(), 20u);
  EXPECT_EQ(lagging.joiner->state(), NetplaySessionState::Running);
}

TEST(NetplaySession, AQuickRematchWhoseLeavingIsNotSeenEndsTheRunOnThePeersNextSetup) {
  // The joiner's fight ends first and its player enters the next one at once; the Status that says it left is
  // lost (or comes after its next setup). The host, still running, takes that setup as the joiner's leaving.
  Agreeing l;
  l.EnterAndOffer();
  l.Run(200);
  l.BeginBoth();
  l.joiner_link.deliver = false;
  l.joiner->SetLocalFightActive(false);
  l.Run(50);
  l.joiner->SetLocalFightActive(true);
  l.Run(200);  // the host, running, still says its start is decided
  ASSERT_TRUE(l.joiner->start_decided());
  l.Offer(*l.joiner);
  l.joiner_link.deliver = true;
  l.Run(100);
  ASSERT_NE(l.host->state(), NetplaySessionState::Fault);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.host->engine(), nullptr);
  EXPECT_EQ(l.host->fight_counter(), 1u);
  // The host's game leaves the fight that ended and enters the next: the setup it kept agrees once the joiner
  // answered the host's (the joiner sent it before it could have heard the host's frame zero).
  l.joiner_link.deliver = false;
  l.host->SetLocalFightActive(false);
  l.host->SetLocalFightActive(true);
  l.Offer(*l.host);
  EXPECT_EQ(l.host->frame_zero_check()->peer->region_hashes, StateRegionHashes(l.state));
  EXPECT_EQ(l.host->FrameZeroStatus(), kFrameZeroNotReady);
  l.joiner_link.deliver = true;
  l.Run(300);
  EXPECT_EQ(l.host->FrameZeroStatus(), kFrameZeroAgreed);
  ASSERT_TRUE(l.host->start_decided());
  l.BeginBoth(2);
}

TEST(NetplaySession, AForgedSetupOfTheNextFightEndsARunAsALeavingStatusWouldAndNothingMore) {
  // What a forger who holds the tag and the peer's address can do with a setup of the next fight: end the run,
  // as a forged Status that says the peer left would. What it cannot do: fault the match, move the fight number,
  // or end a run with a setup of any other fight; afterwards the next fight begins on both under one number.
  Agreeing l;
  l.EnterAndOffer();
  l.Run(200);
  l.BeginBoth();
  const uint32_t tag = l.host->agreed_tag();
  for (const uint32_t fight : {0u, 2u, 3u, 1u + 65536u, 0xFFFFFFFFu}) {
    l.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{fight, {}, l.words, 0}, tag, 1, SequenceAfter(*l.joiner)));
    for (int i = 0; i < 10; ++i) {
      l.now += 16;
      l.host->Step(1, l.now);
      l.joiner->Step(2, l.now);
    }
    ASSERT_EQ(l.host->state(), NetplaySessionState::Running) << fight;
    ASSERT_EQ(l.host->fight_counter(), 1u) << fight;
  }
  const uint32_t confirmed = l.host->engine()->confirmed_frame();
  EXPECT_GT(confirmed, 50u);
  for (int copies = 0; copies < 3; ++copies) {
    l.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{1, {}, l.words, 0}, tag, 1, SequenceAfter(*l.joiner)));
  }
  l.Run(20);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.host->fight_counter(), 1u);
  // The host's game leaves the fight; the joiner sees it leave and stops too, under the same number.
  l.host->SetLocalFightActive(false);
  l.Run(300);
  EXPECT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.joiner->fight_counter(), 1u);
  l.joiner->SetLocalFightActive(false);
  l.Run(100);
  l.EnterAndOffer();
  l.Run(300);
  l.BeginBoth(2);
}

// A joiner connected to a host that the test plays: the host's packets are put in the joiner's inbox.
struct ConnectedJoiner : Joiner {
  static constexpr uint32_t kTag = 0x5150;
  ConnectedJoiner() {
    link.Arrive(kHostAt, Packet(HelloReplyMessage{0, 1, 1, Nonce()}, kTag));
    session->Tick(now);
  }
  void FromHost(const RollbackMessage& message, uint16_t sequence, uint64_t after_ms = 20) {
    link.Arrive(kHostAt, Packet(message, kTag, static_cast<uint16_t>(session->fight_counter()), sequence));
    now += after_ms;
    session->Tick(now);
  }
  // Ticks every 10 ms for that long, as the game's loop does.
  void Wait(uint64_t ms) {
    for (uint64_t end = now + ms; now < end;) session->Tick(now += 10);
  }
  FrameZeroSetup Setup() const {
    return {static_cast<uint32_t>(session->fight_counter()), StateRegionHashes(state), words, 0};
  }
  void EnterAndOffer() {
    session->SetLocalFightActive(true);
    session->OfferFrameZero(state, 0x1000, words);
  }
  // In the fight, the host's start taken (from its Status of sequence 10), the frame zero offered.
  void AtFrameZero() {
    session->SetLocalFightActive(true);
    FromHost(StatusMessage{true, true, 0}, 10);
    EnterAndOffer();
  }
  std::vector<uint8_t> state = std::vector<uint8_t>(600, 0x5A);
  std::vector<uint32_t> words{1, 2, 3};
  StandInSimulation sim;
  uint64_t now = 1010;
};

TEST(NetplaySession, AFightIsNeverBegunOnAStartOrASetupTakenBeforeThePeerLeftIt) {
  ConnectedJoiner j;
  ASSERT_EQ(j.session->state(), NetplaySessionState::Connected);
  j.session->SetLocalFightActive(true);
  j.FromHost(StatusMessage{true, true, 0}, 10);
  EXPECT_TRUE(j.session->start_decided());
  // The host's player leaves that fight; enters again and offers at once, and leaves while the fight starts,
  // all within one Status of the host.
  j.FromHost(StatusMessage{false, false, 0}, 11);
  EXPECT_FALSE(j.session->start_decided());
  j.FromHost(j.Setup(), 12);
  j.FromHost(StatusMessage{false, false, 0}, 13);
  // The joiner's game reaches the fight's frame zero: nothing it holds is the host's now.
  j.EnterAndOffer();
  j.session->Tick(j.now);
  EXPECT_FALSE(j.session->start_decided());
  EXPECT_NE(j.session->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_FALSE(j.session->BeginRollback(j.sim, j.now));
  // The host comes back: its new start and setup begin the fight.
  j.FromHost(StatusMessage{true, true, 0}, 14);
  j.FromHost(j.Setup(), 15);
  EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_TRUE(j.session->BeginRollback(j.sim, j.now));
}

TEST(NetplaySession, ASetupIsJudgedByWhetherItWasSentBeforeThePeerSaidItLeft) {
  // What the rule refuses: a setup sent before the peer's Status that says it is out of the fight. A genuine
  // setup of the peer's next try is never lost for more than one resend.
  struct Case {
    const char* name;
    uint16_t setup, out;  // the sequences of the setup and of the Status, in the order they arrive
    bool kept;
  };
  for (const Case& c : std::vector<Case>{{"sent after the Status, come before it", 21, 20, true},
                                         {"sent before the Status, come after it", 20, 21, false},
                                         {"sent before the Status, come before it", 20, 21, false}}) {
    SCOPED_TRACE(c.name);
    ConnectedJoiner j;
    j.FromHost(StatusMessage{true, true, 0}, 10);
    j.EnterAndOffer();
    const bool setup_first = c.setup > c.out || std::string(c.name).ends_with("before it");
    if (setup_first) j.FromHost(j.Setup(), c.setup);
    j.FromHost(StatusMessage{false, false, 0}, c.out);
    if (!setup_first) j.FromHost(j.Setup(), c.setup);
    EXPECT_EQ(j.session->frame_zero_check()->peer.has_value(), c.kept);
    // The host's next Status and resent setup: the fight agrees and begins.
    j.FromHost(StatusMessage{true, true, 0}, 22);
    j.FromHost(j.Setup(), 23);
    EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
    EXPECT_TRUE(j.session->BeginRollback(j.sim, j.now));
  }
  // Sequences are ordered against the Status only while it is recent: 17 s on, a setup whose sequence looks
  // older (the stream went on by 40,000 packets) is the peer's.
  ConnectedJoiner j;
  j.FromHost(StatusMessage{false, false, 0}, 10);
  for (int second = 0; second < 17; ++second) j.FromHost(FrameZeroBlockHashes{0, 0, {1}, 0}, 11, 1000);
  ASSERT_EQ(j.session->state(), NetplaySessionState::Connected);
  j.FromHost(StatusMessage{true, true, 0}, 40010);
  j.EnterAndOffer();
  j.FromHost(j.Setup(), 40011);
  EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
}

TEST(NetplaySession, AnOutageFromTheSideAheadAsTheNextFightIsOfferedWaitsAsSilenceWould) {
  struct Case {
    uint64_t outage_ms;
    bool goes_on;
  };
  for (const Case& c : std::vector<Case>{{2500, true}, {4500, true}, {5600, false}}) {
    SCOPED_TRACE(c.outage_ms);
    // The counters split: the joiner began a fight the host never did.
    Agreeing l;
    l.FirstBeginsAlone(*l.joiner);
    l.host->SetLocalFightActive(false);
    l.joiner_link.deliver = true;
    l.Run(200);
    ASSERT_EQ(l.joiner->state(), NetplaySessionState::Connected);
    ASSERT_EQ(l.joiner->fight_counter(), 1u);
    ASSERT_EQ(l.host->fight_counter(), 0u);
    l.joiner->SetLocalFightActive(false);
    l.Run(100);
    l.host->SetLocalFightActive(true);
    l.joiner->SetLocalFightActive(true);
    l.Run(300);
    ASSERT_TRUE(l.joiner->start_decided());
    // The joiner offers the next fight just as its way to the host goes out; the host goes on offering the
    // fight before, which the joiner sees all along.
    l.joiner_link.deliver = false;
    l.Offer(*l.joiner);
    l.Offer(*l.host);
    l.Run(c.outage_ms);
    l.joiner_link.deliver = true;
    l.Run(600);
    EXPECT_NE(l.joiner->state(), NetplaySessionState::Fault);
    if (!c.goes_on) {
      // Past the silence time-out the host gave the joiner up, and the joiner times out in its turn.
      EXPECT_EQ(l.host->state(), NetplaySessionState::TimedOut);
      l.Run(5000);
      EXPECT_EQ(l.joiner->state(), NetplaySessionState::TimedOut);
      continue;
    }
    ASSERT_TRUE(l.Agreed());
    l.BeginBoth(2);
  }
}

TEST(NetplaySession, TheJoinerTakesTheHostsStartOnlyInTheFightAndDropsItWhenTheHostDecidesNothing) {
  ConnectedJoiner j;
  // Out of the fight, a host's decision is of a fight the joiner is not in.
  j.FromHost(StatusMessage{true, true, 0}, 10);
  EXPECT_FALSE(j.session->start_decided());
  j.session->SetLocalFightActive(true);
  j.FromHost(StatusMessage{true, true, 0}, 11);
  EXPECT_TRUE(j.session->start_decided());
  // The host, still in the fight, says nothing is decided (its run ended, or it is back at its frame zero).
  j.FromHost(StatusMessage{true, false, 0}, 12);
  EXPECT_FALSE(j.session->start_decided());
  j.session->OfferFrameZero(j.state, 0x1000, j.words);
  j.FromHost(j.Setup(), 13);
  ASSERT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_FALSE(j.session->BeginRollback(j.sim, j.now));
  j.FromHost(StatusMessage{true, true, 0}, 14);
  EXPECT_TRUE(j.session->BeginRollback(j.sim, j.now));
}

TEST(NetplaySession, ARunNeitherSideConfirmedIsTakenBackAndBothMeetAtTheNextFrameZero) {
  for (const bool host_first : {false, true}) {
    SCOPED_TRACE(host_first ? "the host began" : "the joiner began");
    // One side began; the other's player leaves before that side's own begin.
    Agreeing l;
    NetplaySession& first = l.First(host_first);
    NetplaySession& other = l.Other(host_first);
    l.FirstBeginsAlone(first);
    ASSERT_FALSE(first.run_confirmed());
    other.SetLocalFightActive(false);
    l.LinkOf(first).deliver = true;
    l.Run(200);
    // Its run is taken back, not played out alone: its game goes back to its frame zero.
    ASSERT_EQ(first.state(), NetplaySessionState::Connected);
    EXPECT_TRUE(first.run_taken_back());
    EXPECT_FALSE(first.run_confirmed());
    EXPECT_TRUE(first.local_fight_active());
    l.Offer(first);
    EXPECT_FALSE(first.run_taken_back());
    // The other side comes back and meets it at that frame zero, under its number, within a second.
    other.SetLocalFightActive(true);
    l.Run(300);
    l.Offer(other);
    l.Run(300);
    EXPECT_EQ(other.fight_counter(), 1u);
    ASSERT_TRUE(l.host->start_decided());
    ASSERT_TRUE(l.joiner->start_decided());
    l.BeginBoth(2);
  }
  // Both began, and one side leaves before any input of the other came: the other takes its run back too.
  Agreeing both;
  both.EnterAndOffer();
  both.Run(200);
  ASSERT_TRUE(both.Agreed());
  both.joiner_link.deliver = false;
  both.host_link.deliver = false;
  ASSERT_TRUE(both.host->BeginRollback(both.host_sim, both.now));
  ASSERT_TRUE(both.joiner->BeginRollback(both.joiner_sim, both.now));
  both.host->Step(1, both.now);
  both.joiner->Step(2, both.now);
  both.joiner->SetLocalFightActive(false);
  EXPECT_FALSE(both.joiner->run_taken_back());  // the side that leaves takes nothing back
  both.joiner_link.deliver = true;
  both.Run(200);
  EXPECT_TRUE(both.host->run_taken_back());
  // A run whose inputs were confirmed was played together: the side left alone plays it out.
  Agreeing played;
  played.EnterAndOffer();
  played.Run(200);
  played.BeginBoth();
  EXPECT_TRUE(played.host->run_confirmed());
  played.joiner->SetLocalFightActive(false);
  played.Run(200);
  EXPECT_EQ(played.host->state(), NetplaySessionState::Connected);
  EXPECT_FALSE(played.host->run_taken_back());
  EXPECT_TRUE(played.host->run_confirmed());
  // A run confirmed only by the peer's acknowledgement of a real input of this side is played out too.
  Agreeing acked;
  acked.EnterAndOffer();
  acked.Run(200);
  ASSERT_TRUE(acked.host->BeginRollback(acked.host_sim, acked.now));
  ASSERT_TRUE(acked.joiner->BeginRollback(acked.joiner_sim, acked.now));
  for (int i = 0; i < 3; ++i) acked.host->Step(1, acked.now);  // the joiner steps nothing
  acked.Run(200);
  const RollbackEngine& engine = *acked.host->engine();
  ASSERT_EQ(engine.next_remote_frame(), engine.start_frame() + engine.input_delay()) << "no real input came";
  acked.joiner->SetLocalFightActive(false);
  acked.Run(200);
  EXPECT_FALSE(acked.host->run_taken_back());
  EXPECT_TRUE(acked.host->run_confirmed());
  // Leaving the fight forgets a take-back that was not used.
  both.host->SetLocalFightActive(false);
  EXPECT_FALSE(both.host->run_taken_back());
}

TEST(NetplaySession, ASideOutOfTheFightKeepsNothingOfThePeersLostRun) {
  for (const bool host_first : {false, true}) {
    SCOPED_TRACE(host_first ? "the host began" : "the joiner began");
    Agreeing l;
    NetplaySession& first = l.First(host_first);
    NetplaySession& other = l.Other(host_first);
    l.FirstBeginsAlone(first);
    // The other side's player leaves before its begin; what it says is lost for a while, and what the running
    // side resends (its setup, its decided start) reaches it out of the fight.
    other.SetLocalFightActive(false);
    l.LinkOf(other).deliver = false;
    l.LinkOf(first).deliver = true;
    l.Run(400);
    ASSERT_EQ(first.state(), NetplaySessionState::Running);
    // Back in the next fight, its frame zero does not agree at once on that run's setup, and nothing begins.
    other.SetLocalFightActive(true);
    l.Offer(other);
    EXPECT_NE(other.FrameZeroStatus(), kFrameZeroAgreed);
    EXPECT_FALSE(other.BeginRollback(l.SimOf(other), l.now));
    EXPECT_EQ(other.fight_counter(), 0u);
    // Once it is in the fight, what the running side sends is of its live run, which it may join; the side that
    // did not hear it leave never stopped.
    l.LinkOf(other).deliver = true;
    l.Run(300);
    ASSERT_EQ(other.FrameZeroStatus(), kFrameZeroAgreed);
    ASSERT_TRUE(other.start_decided());
    ASSERT_TRUE(other.BeginRollback(l.SimOf(other), l.now));
    for (int i = 0; i < 30; ++i) {
      l.now += 16;
      l.host->Step(1, l.now);
      l.joiner->Step(2, l.now);
    }
    EXPECT_EQ(l.host->fight_counter(), 1u);
    EXPECT_EQ(l.joiner->fight_counter(), 1u);
    EXPECT_GT(l.host->engine()->confirmed_frame(), 20u);
    EXPECT_GT(l.joiner->engine()->confirmed_frame(), 20u);
  }
}

TEST(NetplaySession, BackInTheFightASetupSentBeforeThePeerHeardThisSideLeaveIsNotTaken) {
  ConnectedJoiner j;
  j.session->SetLocalFightActive(true);
  j.FromHost(StatusMessage{true, true, 0}, 10);
  // The joiner's player leaves: its next tick says so at once. Out of the fight it keeps no setup of the host.
  j.session->SetLocalFightActive(false);
  j.host.inbox.clear();
  j.session->Tick(j.now);
  std::optional<uint16_t> out;
  for (const DecodedRollbackPacket& p : Decoded(j.host)) {
    const auto* status = std::get_if<StatusMessage>(&p.message);
    if (status && !status->fight_active) out = p.header.sequence;
  }
  ASSERT_TRUE(out.has_value());
  const auto setup_acknowledging = [&](uint16_t acknowledged, uint16_t sequence) {
    j.link.Arrive(kHostAt, Packet(j.Setup(), ConnectedJoiner::kTag, 0, sequence, acknowledged));
    j.now += 20;
    j.session->Tick(j.now);
  };
  setup_acknowledging(static_cast<uint16_t>(*out - 1), 11);
  j.EnterAndOffer();
  EXPECT_FALSE(j.session->frame_zero_check()->peer.has_value()) << "kept out of the fight";
  // Back in the fight: one the host sent before it heard the joiner leave answers the joiner's frame zero from
  // before; one sent after it did is the host's offer now.
  j.FromHost(StatusMessage{true, true, 0}, 12);
  setup_acknowledging(static_cast<uint16_t>(*out - 1), 13);
  EXPECT_FALSE(j.session->frame_zero_check()->peer.has_value());
  setup_acknowledging(*out, 14);
  EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_TRUE(j.session->BeginRollback(j.sim, j.now));
  // The fight's number a stale setup shows is taken all the same: the peer is at least there.
  ConnectedJoiner k;
  k.session->SetLocalFightActive(true);
  k.session->SetLocalFightActive(false);
  k.session->Tick(k.now);
  k.link.Arrive(kHostAt, Packet(FrameZeroSetup{1, {}, k.words, 0}, ConnectedJoiner::kTag, 1, 11, 0));
  k.session->Tick(k.now + 20);
  EXPECT_EQ(k.session->fight_counter(), 1u);
}

// The session that ended the match timed out; the peer its Leave told is closed.
bool EndedByTimeOutOrLeave(const NetplaySession& side) {
  return side.state() == NetplaySessionState::TimedOut || side.state() == NetplaySessionState::Closed;
}

// Host and joiner whose games' setup words for the fight differ.
struct Disagreeing : Agreeing {
  void EnterAndOfferApart() {
    host->SetLocalFightActive(true);
    joiner->SetLocalFightActive(true);
    Run(200);
    Offer(*host);
    joiner->OfferFrameZero(state, 0x1000, {1, 2, 4});
  }
};

TEST(NetplaySession, AFightRefusedForAsLongAsSilenceIsGivenEndsTheMatchAsATimeOutWould) {
  Disagreeing l;
  l.EnterAndOfferApart();
  l.Run(100);
  ASSERT_EQ(l.host->FrameZeroStatus(), kFrameZeroRefused);
  ASSERT_EQ(l.joiner->FrameZeroStatus(), kFrameZeroRefused);
  const uint64_t silence = NetplaySessionConfig{}.silence_timeout_ms;
  l.Run(silence - 300);  // Statuses flow all along: no silence
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  l.Run(300);
  // The side whose refusal stood first times out and tells the peer why: whether its own refusal or that Leave
  // ended the peer's match, both say the two games did not agree on the fight's start.
  for (const NetplaySession* side : {l.host.get(), l.joiner.get()}) {
    EXPECT_TRUE(EndedByTimeOutOrLeave(*side));
    EXPECT_TRUE(side->start_refused());
    EXPECT_EQ(side->start_refusal(), kRefusalSetupMismatch);
  }
  EXPECT_TRUE(l.host->state() == NetplaySessionState::TimedOut || l.joiner->state() == NetplaySessionState::TimedOut);
  // A refusal that passes before then (the peer offers a frame zero that agrees) ends nothing.
  Disagreeing passing;
  passing.EnterAndOfferApart();
  passing.Run(silence - 1000);
  passing.Offer(*passing.joiner);
  passing.Run(300);
  ASSERT_TRUE(passing.Agreed());
  passing.Run(silence);
  EXPECT_EQ(passing.host->state(), NetplaySessionState::Connected);
  EXPECT_FALSE(passing.host->start_refused());
  passing.BeginBoth(1);
}

TEST(NetplaySession, ARefusalEndedByASetupReadAfterAStallEndsNothing) {
  // The host's setup disagrees for 4 s; then the joiner's loop stalls for 2 s, in which more came from the host
  // than one tick reads, and last the host's setup that agrees.
  ConnectedJoiner j;
  j.session->SetLocalFightActive(true);
  uint16_t sequence = 10;
  j.FromHost(StatusMessage{true, true, 0}, sequence++);
  j.EnterAndOffer();
  FrameZeroSetup apart = j.Setup();
  apart.setup_words = {1, 2, 4};
  j.FromHost(apart, sequence++);
  ASSERT_EQ(j.session->FrameZeroStatus(), kFrameZeroRefused);
  for (int i = 0; i < 40; ++i) j.FromHost(StatusMessage{true, true, 0}, sequence++, 100);
  for (size_t i = 0; i < NetplaySession::kMaxDatagramsPerTick; ++i) {
    j.link.Arrive(kHostAt, Packet(StatusMessage{true, true, 0}, ConnectedJoiner::kTag, 0, sequence++));
  }
  j.link.Arrive(kHostAt, Packet(j.Setup(), ConnectedJoiner::kTag, 0, sequence++));
  j.session->Tick(j.now += 2000);
  j.session->Tick(j.now += 10);
  EXPECT_EQ(j.session->state(), NetplaySessionState::Connected);
  EXPECT_FALSE(j.session->start_refused());
  EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
}

TEST(NetplaySession, AForgedSetupThatDisagreesIsReplacedByThePeersOwnAndEndsNothing) {
  // A forger with the tag and the joiner's address sends the host one setup of the live fight whose words
  // differ, ahead of the joiner's own: the host holds it for a moment, and the joiner's next setup replaces it.
  Agreeing l;
  l.host->SetLocalFightActive(true);
  l.joiner->SetLocalFightActive(true);
  l.Run(200);
  l.Offer(*l.host);
  const uint32_t tag = l.host->agreed_tag();
  l.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, {}, {9, 9, 9}, 0}, tag, 0, SequenceAfter(*l.joiner)));
  l.Run(10);
  ASSERT_EQ(l.host->FrameZeroStatus(), kFrameZeroRefused);
  l.Offer(*l.joiner);
  l.Run(300);
  EXPECT_TRUE(l.Agreed());
  l.Run(NetplaySessionConfig{}.silence_timeout_ms);
  EXPECT_EQ(l.host->state(), NetplaySessionState::Connected);
  l.BeginBoth(1);
  // A forged setup of the same round whose state differs replaces a held one that agrees, as the peer's own
  // does when its frame zero moved: the fight waits for the peer's next setup, a second at most (its resends
  // count as sent before the forged one for as long as a late packet may come).
  Agreeing held;
  held.EnterAndOffer();
  held.Run(200);
  ASSERT_TRUE(held.Agreed());
  StateRegionHashes elsewhere;
  elsewhere.hashes[1] = 0xE15E;
  uint16_t sequence = SequenceAfter(*held.joiner) + 100;
  held.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, elsewhere, held.words, 0}, held.host->agreed_tag(), 0,
                                          ++sequence));
  held.Run(10);
  EXPECT_EQ(held.host->FrameZeroStatus(), kFrameZeroAdoptable);
  held.Run(NetplaySession::kLatePacketMs + 200);
  EXPECT_TRUE(held.Agreed());
  // What a forger can still do: send setups of a later round, faster than the peer resends its own, for as long
  // as silence is given, and the match ends as a forged Leave would end it.
  Agreeing flood;
  flood.EnterAndOffer();
  flood.Run(200);
  ASSERT_TRUE(flood.Agreed());
  const uint32_t flood_tag = flood.host->agreed_tag();
  sequence = SequenceAfter(*flood.joiner) + 100;
  for (int i = 0; i < 600 && flood.host->state() == NetplaySessionState::Connected; ++i) {
    flood.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, {}, {9, 9, 9}, 1}, flood_tag, 0, ++sequence));
    flood.Run(10);
  }
  EXPECT_EQ(flood.host->state(), NetplaySessionState::TimedOut);
  EXPECT_TRUE(flood.host->start_refused());
}

TEST(NetplaySession, AStatusOlderThanTheSetupARunBeganOnDoesNotStopIt) {
  // The host's player left the fight and came back; its new setup overtook the Status that said it left.
  ConnectedJoiner j;
  j.AtFrameZero();
  j.FromHost(j.Setup(), 30);
  ASSERT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
  ASSERT_TRUE(j.session->BeginRollback(j.sim, j.now));
  j.FromHost(StatusMessage{false, false, 0}, 20);
  EXPECT_EQ(j.session->state(), NetplaySessionState::Running) << "the old Status stopped the run";
  // A leaving the host says after that setup stops it.
  j.FromHost(StatusMessage{false, false, 0}, 31);
  EXPECT_EQ(j.session->state(), NetplaySessionState::Connected);
  // At the frame zero too, such a Status takes neither the host's setup nor its start.
  ConnectedJoiner k;
  k.AtFrameZero();
  k.FromHost(k.Setup(), 30);
  k.FromHost(StatusMessage{false, false, 0}, 20);
  EXPECT_TRUE(k.session->start_decided());
  EXPECT_EQ(k.session->FrameZeroStatus(), kFrameZeroAgreed);
  // Long after the setup came (no late packet is that late), an older-looking Status is taken as it stands;
  // not when the loop stood still meanwhile (it reads what came then only now).
  k.FromHost(StatusMessage{false, false, 0}, 22, NetplaySession::kLatePacketMs + 100);
  EXPECT_TRUE(k.session->start_decided()) << "a stalled loop read an old Status as new";
  k.Wait(NetplaySession::kLatePacketMs);
  k.FromHost(StatusMessage{false, false, 0}, 25);
  EXPECT_FALSE(k.session->start_decided());
  // A copy of the setup farther ahead of the Status than a late packet can be behind is not of the peer's
  // order (a forger's): the leaving the host says just past its Status before is taken.
  ConnectedJoiner far;
  far.AtFrameZero();
  far.FromHost(far.Setup(), 30);
  far.FromHost(far.Setup(), 31 + NetplaySession::kStatusLateWindow + 100);
  far.FromHost(StatusMessage{false, false, 0}, 31);
  EXPECT_FALSE(far.session->start_decided()) << "a far copy of the setup hid the host's leaving";
}

TEST(NetplaySession, ACopyOfTheSetupOrAnInputsPacketReplayedAheadOfThePeersStreamKeepsNoLeavingFromStoppingTheRun) {
  // A forger replays the setup the run began on twice a second, a few hundred sequences ahead of the host's
  // stream (or an Inputs packet of the run so); the host's player has left the fight: its Statuses that say so
  // stop the run, once more of them came than a late packet can be overtaken by.
  for (const bool replays_inputs : {false, true}) {
    SCOPED_TRACE(replays_inputs ? "inputs replayed" : "setup replayed");
    ConnectedJoiner j;
    j.AtFrameZero();
    j.FromHost(j.Setup(), 20);
    ASSERT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
    ASSERT_TRUE(j.session->BeginRollback(j.sim, j.now));
    uint16_t genuine = 21;
    const auto replay = [&] {
      const FrameZeroSetup setup{0, StateRegionHashes(j.state), j.words, 0};
      const RollbackMessage copy = replays_inputs ? RollbackMessage{InputsMessage{1, 1, {}}} : RollbackMessage{setup};
      j.FromHost(copy, static_cast<uint16_t>(genuine + 300));
    };
    for (int half_second = 0; half_second < 4; ++half_second) {
      replay();
      for (int i = 0; i < 5; ++i) j.FromHost(StatusMessage{true, true, 0}, genuine++, 100);
    }
    ASSERT_EQ(j.session->state(), NetplaySessionState::Running);
    uint32_t statuses = 0;
    for (; statuses < 3 * NetplaySession::kOldLeavingsMost && j.session->state() == NetplaySessionState::Running;
         ++statuses) {
      if (statuses % 5 == 0) replay();
      j.FromHost(StatusMessage{false, false, 0}, genuine++, 100);
    }
    EXPECT_EQ(j.session->state(), NetplaySessionState::Connected) << "the host's leaving did not stop the run";
    EXPECT_LE(statuses, NetplaySession::kOldLeavingsMost + 1);
  }
}

TEST(NetplaySession, ALeavingOfThePeerReadAfterALaterPacketOfItsTakesNoRunBackThePeerMayJoin) {
  // The host's player leaves and comes back at once to the same frame zero; its Status that said it left comes
  // to the joiner late, after a later packet of the host. The joiner, which has begun meanwhile on the host's
  // setup from before (kept from the fight before), keeps its run: the host begins on the joiner's setup sent in
  // that run, which acknowledges the host's new one, and the joiner's inputs of that run are the host's peer's.
  Agreeing l;
  l.EnterAndOffer();
  l.Run(300);
  l.BeginBoth(1u);
  // The host plays its fight to the end and enters the next at once: the joiner plays its last frames out alone
  // and keeps the host's setup of the next fight for it.
  l.host->SetLocalFightActive(false);
  l.Run(20);
  l.host->SetLocalFightActive(true);
  l.Offer(*l.host);
  l.Run(200);
  ASSERT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  ASSERT_TRUE(l.joiner->run_confirmed());
  // What each side sends can be held back on the way (to_host, to_joiner) and put through later; the host's
  // datagrams picked from to_joiner go through pass_to_joiner.
  using Datagrams = std::deque<std::pair<Endpoint, std::vector<uint8_t>>>;
  Datagrams to_host, to_joiner, pass_to_joiner;
  const auto hold = [](Datagrams& from, Datagrams& into) {
    std::move(from.begin(), from.end(), std::back_inserter(into));
    from.clear();
  };
  const auto run = [&](uint64_t ms, bool hold_to_host, bool hold_to_joiner) {
    for (uint64_t t = 0; t < ms; t += 10) {
      l.now += 10;
      l.host->Tick(l.now);
      if (hold_to_joiner) hold(l.joiner_link.inbox, to_joiner);
      hold(pass_to_joiner, l.joiner_link.inbox);
      l.joiner->Tick(l.now);
      if (hold_to_host) hold(l.host_link.inbox, to_host);
    }
  };
  const auto decoded = [](const std::pair<Endpoint, std::vector<uint8_t>>& datagram) {
    return DecodeRollbackPacket(datagram.second.data(), datagram.second.size());
  };
  // The joiner's player leaves and comes back; the host hears nothing of it for now.
  l.joiner->SetLocalFightActive(false);
  run(100, true, false);
  l.joiner->SetLocalFightActive(true);
  run(20, true, false);
  // The host's player leaves and comes back to the same frame zero; all it sends is held back.
  run(100, true, true);
  l.host->SetLocalFightActive(false);
  run(20, true, true);
  l.host->SetLocalFightActive(true);
  l.Offer(*l.host);
  run(200, true, true);
  // The joiner reads the host's new setups first (sent before the host heard it leave, so it takes none of
  // them), then a Status of the host from before its leaving that decides the start.
  std::optional<size_t> leaving, deciding;
  for (size_t i = 0; i < to_joiner.size(); ++i) {
    const DecodedRollbackPacket p = decoded(to_joiner[i]);
    const auto* status = std::get_if<StatusMessage>(&p.message);
    if (status && status->fight_active && !leaving) deciding = i;
    if (status && !status->fight_active && !leaving) leaving = i;
  }
  ASSERT_TRUE(leaving && deciding);
  for (size_t i = *leaving; i < to_joiner.size(); ++i) {
    const bool setup = std::holds_alternative<FrameZeroSetup>(decoded(to_joiner[i]).message);
    if (setup) pass_to_joiner.push_back(to_joiner[i]);
  }
  ASSERT_FALSE(pass_to_joiner.empty());
  pass_to_joiner.push_back(to_joiner[*deciding]);
  run(20, true, true);
  ASSERT_TRUE(l.joiner->start_decided());
  // The joiner's game reaches its frame zero: the setup it kept agrees, and it begins.
  l.Offer(*l.joiner);
  ASSERT_EQ(l.joiner->FrameZeroStatus(), kFrameZeroAgreed);
  ASSERT_TRUE(l.joiner->BeginRollback(l.joiner_sim, l.now));
  for (int i = 0; i < 5; ++i) {
    l.now += 16;
    l.joiner->Step(2, l.now);
    hold(l.host_link.inbox, to_host);
  }
  // The host's leaving comes now.
  pass_to_joiner.push_back(to_joiner[*leaving]);
  run(20, true, true);
  EXPECT_EQ(l.joiner->state(), NetplaySessionState::Running) << "an old leaving took the run back";
  EXPECT_FALSE(l.joiner->run_taken_back());
  // Everything held comes through; the games go on as the fight runtime drives them: a side begins once it
  // agrees, a run taken back offers its frame zero again, a run that ends otherwise is played out alone.
  // The joiner's inputs of its run come to the host a moment after the rest, and its Status that said it left
  // last, so that the host never learns of that leaving.
  Datagrams later;
  for (auto& datagram : to_host) {
    const DecodedRollbackPacket p = decoded(datagram);
    const auto* status = std::get_if<StatusMessage>(&p.message);
    const bool inputs = std::holds_alternative<InputsMessage>(p.message);
    (inputs || (status && !status->fight_active) ? later : l.host_link.inbox).push_back(std::move(datagram));
  }
  to_host.clear();
  hold(to_joiner, l.joiner_link.inbox);
  bool played_alone = false;
  for (int frame = 0; frame < 150; ++frame) {
    l.now += 16;
    if (frame == 1) hold(later, l.host_link.inbox);
    for (NetplaySession* side : {l.host.get(), l.joiner.get()}) {
      if (side->state() == NetplaySessionState::Running) {
        side->Step(side == l.host.get() ? 1 : 2, l.now);
        if (side->state() == NetplaySessionState::Connected && !side->run_taken_back()) played_alone = true;
        continue;
      }
      side->Tick(l.now);
      if (side->run_taken_back()) l.Offer(*side);
      if (!played_alone && side->start_decided() && side->FrameZeroStatus() == kFrameZeroAgreed) {
        ASSERT_TRUE(side->BeginRollback(l.SimOf(*side), l.now));
      }
    }
  }
  EXPECT_FALSE(played_alone) << "a run ended on one side as if played together";
  ASSERT_EQ(l.host->state(), NetplaySessionState::Running);
  ASSERT_EQ(l.joiner->state(), NetplaySessionState::Running);
  EXPECT_EQ(l.host->fight_counter(), 2u);
  EXPECT_EQ(l.joiner->fight_counter(), 2u);
  EXPECT_GT(l.host->engine()->confirmed_frame(), 50u);
  EXPECT_GT(l.joiner->engine()->confirmed_frame(), 50u);
}

TEST(NetplaySession, ALeavingIsOrderedAgainstThePeersNewestPacketOfTheFightReadWithinTheLateTime) {
  // Running, the host's block hashes (sent back at its frame zero) come before its Status that said it left,
  // sent just before them: the Status is old, if it comes within a late packet's time. A packet far ahead of
  // the stream (a replay after the sequences wrapped) read long ago orders nothing any more.
  struct Case {
    const char* name;
    bool far_packet_before;
    uint64_t leaving_after_ms;
    bool still_running;
  };
  for (const Case& c : std::vector<Case>{{"just after", false, 20, true},
                                         {"past the late time", false, NetplaySession::kLatePacketMs + 500, false},
                                         {"after a far packet long ago", true, 20, true}}) {
    SCOPED_TRACE(c.name);
    ConnectedJoiner j;
    j.AtFrameZero();
    j.FromHost(j.Setup(), 20);
    ASSERT_TRUE(j.session->BeginRollback(j.sim, j.now));
    const FrameZeroBlockHashes hashes{0, 0, {0x1234}, 0};
    if (c.far_packet_before) {
      j.FromHost(hashes, 20 + 20000);
      j.Wait(NetplaySession::kLatePacketMs + 1000);
    }
    j.FromHost(hashes, 25);
    j.Wait(c.leaving_after_ms);
    j.FromHost(StatusMessage{false, false, 0}, 24);
    EXPECT_EQ(j.session->state() == NetplaySessionState::Running, c.still_running);
  }
}

TEST(NetplaySession, ASetupOfAFrameZeroThePeerLeftIsLateAlsoWhenThePeerCameBackToItsFrameZeroBefore) {
  // The host offered frame zero P, moved to D and came back to P (its start did not move after all). The
  // joiner, which held P all along, reads a late setup of D long after P first came but soon after P's newest
  // copy: it is of the frame zero the host left.
  ConnectedJoiner j;
  j.AtFrameZero();
  StateRegionHashes moved;
  moved.hashes[1] = 0xD;
  uint16_t sequence = 20;
  for (int copy = 0; copy < 30; ++copy) j.FromHost(j.Setup(), sequence++, 100);
  j.FromHost(FrameZeroSetup{0, moved, j.words, 0}, static_cast<uint16_t>(sequence - 5));
  EXPECT_EQ(j.session->frame_zero_check()->peer, j.Setup()) << "a late setup of the frame zero left replaced it";
  EXPECT_EQ(j.session->FrameZeroStatus(), kFrameZeroAgreed);
}

// A host connected to a joiner that the test plays: the joiner's packets are put in the host's inbox.
struct ConnectedHost : Host {
  ConnectedHost() {
    Hello(kJoinerAt, HelloMessage{1, kHelloRevision, 77});
    tag = session->agreed_tag();
  }
  void FromJoiner(const RollbackMessage& message, uint16_t sequence, uint16_t acknowledged) {
    link.Arrive(kJoinerAt,
                Packet(message, tag, static_cast<uint16_t>(session->fight_counter()), sequence, acknowledged));
    session->Tick(now += 20);
  }
  FrameZeroSetup SetupOf(const std::vector<uint8_t>& of, uint8_t round = 0) const {
    return {static_cast<uint32_t>(session->fight_counter()), StateRegionHashes(of), words, round};
  }
  // The sequence of the newest setup the host sent, and of its newest packet.
  uint16_t NewestSetupSent() const {
    uint16_t newest = 0;
    for (const DecodedRollbackPacket& p : Decoded(peer)) {
      if (std::holds_alternative<FrameZeroSetup>(p.message)) newest = p.header.sequence;
    }
    return newest;
  }
  uint16_t NewestSent() const { return Decoded(peer).back().header.sequence; }
  uint32_t tag = 0;
  uint64_t now = 1010;
  std::vector<uint8_t> state = std::vector<uint8_t>(kSavedStateBytes, 0x5A);  // region hashes need a whole state
  std::vector<uint32_t> words{1, 2, 3};
  StandInSimulation sim;
};

TEST(NetplaySession, TheHostAgreesOnlyOnAJoinerSetupSentAfterTheJoinerHeardTheHostsFrameZero) {
  // The joiner begins on the host's setup it holds. The joiner's own setup, sent before it heard the host's
  // present frame zero, says nothing of the state it will begin from: it may still adopt one the host left.
  ConnectedHost h;
  ASSERT_EQ(h.session->state(), NetplaySessionState::Connected);
  h.session->SetLocalFightActive(true);
  uint16_t sequence = 10;
  h.FromJoiner(StatusMessage{true, false, 0}, sequence++, 0);
  ASSERT_TRUE(h.session->start_decided());
  // The joiner's setup comes before the host's game offers the same frame zero.
  h.FromJoiner(h.SetupOf(h.state), sequence++, 0);
  h.session->OfferFrameZero(h.state, 0x1000, h.words);
  h.session->Tick(h.now += 10);
  const uint16_t first = h.NewestSetupSent();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(h.session->FrameZeroStatus(), kFrameZeroNotReady) << "agreed on a setup sent before the host's";
  h.FromJoiner(h.SetupOf(h.state), sequence++, static_cast<uint16_t>(first - 1));
  EXPECT_EQ(h.session->FrameZeroStatus(), kFrameZeroNotReady);
  h.FromJoiner(h.SetupOf(h.state), sequence++, first);
  EXPECT_EQ(h.session->FrameZeroStatus(), kFrameZeroAgreed);
  // The host's player leaves and comes back at once with another frame zero; the joiner never hears the
  // Status that said so (lost) and goes on from the host's setup it holds: it adopts that one and begins on it.
  // Its round-0 setup of its own state, which is the host's new one, sent after it heard the host come back
  // but before the host's new setup, and read after a stall, must not begin the host's fight.
  h.session->SetLocalFightActive(false);
  h.session->Tick(h.now += 10);
  h.session->SetLocalFightActive(true);
  h.session->Tick(h.now += 10);
  const uint16_t back = h.NewestSent();
  std::vector<uint8_t> moved = h.state;
  moved[1] = 0x11;
  ASSERT_NE(StateRegionHashes(moved), StateRegionHashes(h.state));
  h.session->OfferFrameZero(moved, 0x1000, h.words);
  h.session->Tick(h.now += 10);
  const uint16_t moved_first = h.NewestSetupSent();
  ASSERT_TRUE(h.session->start_decided());
  h.FromJoiner(h.SetupOf(moved), sequence++, back);
  EXPECT_EQ(h.session->FrameZeroStatus(), kFrameZeroNotReady) << "agreed on the joiner's setup from before";
  EXPECT_FALSE(h.session->BeginRollback(h.sim, h.now));
  // The joiner's round-1 setup of the adopted frame zero the host left refuses the fight, until the joiner,
  // having heard the host's new setup, takes its run back and offers its frame zero again.
  h.FromJoiner(h.SetupOf(h.state, 1), sequence++, back);
  EXPECT_NE(h.session->FrameZeroStatus(), kFrameZeroAgreed);
  h.FromJoiner(h.SetupOf(moved), sequence++, moved_first);
  EXPECT_EQ(h.session->FrameZeroStatus(), kFrameZeroAgreed);
  EXPECT_TRUE(h.session->BeginRollback(h.sim, h.now));
}

TEST(NetplaySession, ABlockMessageOfAFrameZeroGoneByIsDroppedHoweverLateItComes) {
  // The host's frame zero moved (its setup of the same fight now has other region hashes); block hashes it sent
  // for the first one come after the new setup, read long after it (a loop that stalled, a link that jitters).
  const auto setup_of = [](const ConnectedJoiner& j, uint32_t region) {
    StateRegionHashes hashes;
    hashes.hashes[1] = region;
    return FrameZeroSetup{0, hashes, j.words, 0};
  };
  const FrameZeroBlockHashes block_hashes{0, 0, {1, 2, 3}, 0};  // all three blocks of the 600 bytes
  for (const uint64_t late : {uint64_t{0}, NetplaySession::kLatePacketMs + 500, uint64_t{4000}}) {
    SCOPED_TRACE(late);
    ConnectedJoiner j;
    j.AtFrameZero();
    j.FromHost(setup_of(j, 0xA), 20);
    j.FromHost(setup_of(j, 0xB), 100);
    ASSERT_EQ(j.session->frame_zero_check()->peer->region_hashes.hashes[1], 0xBu);
    j.now += late;
    j.FromHost(block_hashes, 90);
    EXPECT_EQ(j.session->frame_zero_check()->peer_hash_count, 0u) << "block hashes of the frame zero gone by taken";
    j.FromHost(block_hashes, 101);
    EXPECT_EQ(j.session->frame_zero_check()->peer_hash_count, 3u);
  }
  // The sequences wrap: once the host's stream went on far past the setup's first packet, its block hashes are
  // taken wherever their sequence falls against it.
  ConnectedJoiner w;
  w.AtFrameZero();
  w.FromHost(setup_of(w, 0xB), 100);
  for (uint32_t on = 10000; on <= 60000; on += 10000) w.FromHost(setup_of(w, 0xB), static_cast<uint16_t>(100 + on));
  w.FromHost(block_hashes, static_cast<uint16_t>(100 + 60001));
  EXPECT_EQ(w.session->frame_zero_check()->peer_hash_count, 3u) << "a block message after a wrap was dropped";
}

TEST(NetplaySession, TheSideThatEndsTheMatchAtTheFightsStartTellsThePeerWhy) {
  // A forger keeps the host's frame zero refused (setups of a later round whose words differ, faster than the
  // joiner resends its own); the joiner's own frame zero agrees. The host's match ends on the refusal, and its
  // Leave tells the joiner, which says the same.
  for (const bool leave_lost : {false, true}) {
    SCOPED_TRACE(leave_lost ? "the Leave is lost" : "the Leave comes through");
    Agreeing l;
    l.EnterAndOffer();
    l.Run(200);
    ASSERT_TRUE(l.Agreed());
    uint16_t sequence = SequenceAfter(*l.joiner) + 100;
    for (int i = 0; i < 700 && l.host->state() == NetplaySessionState::Connected; ++i) {
      l.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, {}, {9, 9, 9}, 1}, l.host->agreed_tag(), 0, ++sequence));
      l.host_link.deliver = !leave_lost;
      l.Run(10);
      l.host_link.deliver = true;
    }
    ASSERT_EQ(l.host->state(), NetplaySessionState::TimedOut);
    EXPECT_TRUE(l.host->start_refused());
    EXPECT_EQ(l.joiner->FrameZeroStatus(), kFrameZeroAgreed);
    l.Run(20);
    if (!leave_lost) {
      EXPECT_EQ(l.joiner->state(), NetplaySessionState::Closed);
      EXPECT_EQ(l.joiner->leave_reason(), kLeaveReasonStartRefused);
      EXPECT_TRUE(l.joiner->start_refused());
      EXPECT_EQ(l.joiner->start_refusal(), kRefusalNone) << "the joiner's own frame zero was not refused";
      continue;
    }
    // Without the Leave the joiner's match ends by silence, as it would if the host were gone.
    l.Run(NetplaySessionConfig{}.silence_timeout_ms + 100);
    EXPECT_EQ(l.joiner->state(), NetplaySessionState::TimedOut);
    EXPECT_FALSE(l.joiner->start_refused());
  }
}

TEST(NetplaySession, AFrameZeroBothSidesStandAtWithoutBeginningEndsTheMatchAfterThirtySeconds) {
  const uint64_t stand = NetplaySession::kFrameZeroStandMs;
  // Both agree and neither begins: the side whose clock runs out first times out and tells the other.
  Agreeing l;
  l.EnterAndOffer();
  l.Run(stand - 500);
  ASSERT_EQ(l.host->state(), NetplaySessionState::Connected);
  ASSERT_EQ(l.joiner->state(), NetplaySessionState::Connected);
  l.Run(1000);
  for (const NetplaySession* side : {l.host.get(), l.joiner.get()}) {
    EXPECT_TRUE(EndedByTimeOutOrLeave(*side));
    EXPECT_TRUE(side->start_timed_out());
    EXPECT_FALSE(side->start_refused());
  }
  // A side whose peer is in the fight but not at its frame zero (it plays a fight out alone, or its game has
  // not reached the frame zero) waits as long as that lasts.
  Agreeing alone;
  alone.host->SetLocalFightActive(true);
  alone.joiner->SetLocalFightActive(true);
  alone.Run(200);
  alone.Offer(*alone.host);
  alone.Run(stand + 10000);
  EXPECT_EQ(alone.host->state(), NetplaySessionState::Connected);
  // Leaving the fight starts the clock over: at once on the side that leaves, and on the peer once it has
  // seen no setup of the fight for a while.
  Agreeing again;
  again.EnterAndOffer();
  again.Run(stand - 5000);
  again.joiner->SetLocalFightActive(false);
  again.Run(NetplaySession::kPeerAtFrameZeroMs + 300);
  again.joiner->SetLocalFightActive(true);
  again.Run(300);
  again.Offer(*again.joiner);
  again.Run(stand - 5000);
  EXPECT_EQ(again.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(again.joiner->state(), NetplaySessionState::Connected);
  again.Run(6000);
  EXPECT_TRUE(again.host->start_timed_out());
  // What a forger who floods one side with setups of the live fight whose state differs can do: keep the fight
  // from beginning until the match ends this way (a forged Leave ends it at once).
  Agreeing flood;
  flood.EnterAndOffer();
  flood.Run(200);
  StateRegionHashes elsewhere;
  elsewhere.hashes[1] = 0xE15E;
  uint16_t sequence = SequenceAfter(*flood.joiner) + 100;
  bool ever_agreed = false;
  for (uint64_t t = 0; t < stand + 1000 && flood.host->state() == NetplaySessionState::Connected; t += 10) {
    flood.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{0, elsewhere, flood.words, 0}, flood.host->agreed_tag(),
                                             0, ++sequence));
    flood.Run(10);
    ever_agreed = ever_agreed || flood.host->FrameZeroStatus() == kFrameZeroAgreed;
  }
  EXPECT_FALSE(ever_agreed);
  EXPECT_TRUE(flood.host->start_timed_out());
  flood.Run(20);
  EXPECT_TRUE(flood.joiner->start_timed_out());
  // A silence that the link gets over starts the clock over too: the peer was not seen at its frame zero.
  Agreeing silent;
  silent.EnterAndOffer();
  silent.Run(20000);
  silent.host_link.deliver = silent.joiner_link.deliver = false;
  silent.Run(2000);
  silent.host_link.deliver = silent.joiner_link.deliver = true;
  silent.Run(20000);
  EXPECT_EQ(silent.host->state(), NetplaySessionState::Connected);
  EXPECT_EQ(silent.joiner->state(), NetplaySessionState::Connected);
  silent.Run(stand - 20000 + 1000);
  EXPECT_TRUE(silent.host->start_timed_out());
  EXPECT_TRUE(silent.joiner->start_timed_out());
}

TEST(NetplaySession, ForgedLeavingStatusesAgainstAPeerStillAtItsFrameZeroEndTheMatchAfterThirtySeconds) {
  // A forger with the tag and both addresses sends each side Statuses that say the other left the fight, every
  // 100 to 300 ms, just ahead of the other's stream or a few hundred sequences ahead of it; both stand at their
  // frame zero all along, their setups keep coming. Each forged Status clears the start, so the fight never
  // begins: the match ends by the stand's clock, on both sides, as a forged Leave would end it.
  const char* seed_text = std::getenv("PUGIL_NETPLAY_FORGED_STATUS_SEED");
  const uint64_t seed = seed_text != nullptr && *seed_text != 0 ? std::strtoull(seed_text, nullptr, 10) : 9301;
  const uint64_t stand = NetplaySession::kFrameZeroStandMs;
  for (const uint16_t ahead : {uint16_t{1}, uint16_t{40}, uint16_t{300}}) {
    SCOPED_TRACE(ahead);
    std::mt19937_64 random(seed + ahead);
    Agreeing l;
    l.EnterAndOffer();
    l.Run(200);
    ASSERT_TRUE(l.Agreed());
    uint16_t forged[2] = {0, 0};  // the last forged to the host, to the joiner
    const auto forge = [&](int to) {
      NetplaySession& victim = to == 0 ? *l.host : *l.joiner;
      const NetplaySession& other = to == 0 ? *l.joiner : *l.host;
      const uint16_t next = static_cast<uint16_t>(SequenceAfter(other) + ahead);
      const bool newer = static_cast<int16_t>(static_cast<uint16_t>(next - forged[to])) > 0;
      forged[to] = newer ? next : static_cast<uint16_t>(forged[to] + 1);
      LinkedTransport& link = to == 0 ? l.host_link : l.joiner_link;
      link.Arrive(to == 0 ? kJoinerAt : kHostAt,
                  Packet(StatusMessage{false, false, 0}, victim.agreed_tag(), 0, forged[to]));
    };
    const auto standing = [&] {
      return l.host->state() == NetplaySessionState::Connected && l.joiner->state() == NetplaySessionState::Connected;
    };
    uint64_t flood = 0;
    for (; flood < stand + 2000 && standing(); flood += 10) {
      for (int to = 0; to < 2; ++to) {
        if (flood % 100 == 0 && random() % 3 == 0) forge(to);
      }
      l.Run(10);
    }
    EXPECT_LE(flood, stand + 500) << "the forged Statuses held the fight's start";
    l.Run(20);
    EXPECT_TRUE(l.host->start_timed_out());
    EXPECT_TRUE(l.joiner->start_timed_out());
  }
  // Nor do forged setups of a fight that is not the peer's (the one before, two ahead) hide that the peer
  // stands at this one.
  for (const uint32_t fight : {0u, 3u}) {
    SCOPED_TRACE(fight);
    Agreeing l;
    l.EnterAndOffer();
    l.Run(200);
    l.BeginBoth(1);
    l.host->SetLocalFightActive(false);
    l.joiner->SetLocalFightActive(false);
    l.Run(300);
    l.EnterAndOffer();
    l.Run(300);
    ASSERT_TRUE(l.Agreed());
    uint64_t flood = 0;
    for (; flood < stand + 2000 && l.host->state() == NetplaySessionState::Connected &&
           l.joiner->state() == NetplaySessionState::Connected;
         flood += 10) {
      if (flood % 100 == 50) {  // between the peer's own
        l.host_link.Arrive(kJoinerAt, Packet(FrameZeroSetup{fight, {}, l.words, 0}, l.host->agreed_tag(),
                                             static_cast<uint16_t>(fight), SequenceAfter(*l.joiner)));
        l.joiner_link.Arrive(kHostAt, Packet(FrameZeroSetup{fight, {}, l.words, 0}, l.joiner->agreed_tag(),
                                             static_cast<uint16_t>(fight), SequenceAfter(*l.host)));
      }
      l.Run(10);
    }
    EXPECT_LE(flood, stand + 500) << "forged setups of another fight held the fight's start";
    l.Run(20);
    EXPECT_TRUE(l.host->start_timed_out());
    EXPECT_TRUE(l.joiner->start_timed_out());
  }
}

}  // namespace netplay_session_test
}  // namespace pugil::netplay
