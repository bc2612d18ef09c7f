// Match start and clean-up of a fight runtime: online matches over game sockets on loopback, the retries of an
// unusable peer address and of an unbound socket, a new match generation, a peer that leaves, and the end of
// the service's match.
#include "src/netplay_hook/match_runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/netplay_hook/netplay_traits.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::match_runtime_test {
namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// One side of a match: its fight runtime, the game socket on a free loopback port, and the match the service
// reports (none while `match` is empty).
struct Side {
  // The callbacks below capture `this`, so a Side must stay at the address where it was built;
  // copying or moving one would leave them pointing at the old object. The socket has to be open
  // before the fixture can read its port, so that happens here. The check is an EXPECT because a
  // gtest ASSERT cannot be used in a constructor.
  explicit Side(bool host) {
    EXPECT_TRUE(socket.OpenOnFirstPort({0}, true));
    cfg.is_host = host;
    cfg.online = true;
    cfg.generation = 5;
    MatchEnvironment env;
    // The runtime gets a copy of `match`, not of `cfg`. A test can therefore edit `cfg` freely,
    // and the runtime learns of it after the next Want().
    env.resolve = [this](MatchConfig& out) {
      if (!match) return false;
      out = *match;
      return true;
    };
    env.game_socket = [this]() -> OnlineGameSocket* { return &socket; };
    env.leave_match = [this] { ++leaves; };
    env.end_match_input = [this](const char* reason) { input_ended = reason; };
    env.lobby_session = [this] { return lobby; };
    env.report_link = [this](uint32_t link, std::optional<uint32_t>) { links.push_back(link); };
    env.lobby_queue = &queue;
    // The environment is moved in, so its callbacks must be complete by this line.
    runtime = std::make_unique<MatchRuntime>(fight, "base013", std::move(env));
  }
  // Publishes the present `cfg` as the service's match. Calling it again after an edit is how a
  // test announces a new generation; `match.reset()` is the opposite step.
  void Want() { match = cfg; }

  OnlineGameSocket socket;
  LobbyPacketQueue queue;
  FightRuntime fight{TakeoverImageOf<Base013Netplay>()};
  MatchConfig cfg;
  std::optional<MatchConfig> match;
  std::optional<online::LobbySessionIdentity> lobby;
  int leaves = 0;
  // Holds the last reason given, which is enough to tell a time-out from no call at all, since it
  // starts empty.
  std::string input_ended;
  // One entry per report, in order, so that tests can check both the values and how often the
  // runtime reports.
  std::vector<uint32_t> links;
  // Declared last and so destroyed first: the environment inside it points at the socket, the
  // queue and the other members above, which must still exist while the runtime is torn down.
  std::unique_ptr<MatchRuntime> runtime;
};

class MatchRuntimeTest : public testing::GuestTest {
 protected:
  // The two sides are pointed at one another here and not in their constructors, because each
  // needs the port the other's socket was given, and both sockets are bound by now.
  void SetUp() override {
    GuestTest::SetUp();
    host_.cfg.peer = {kLoopback, joiner_.socket.BoundPort()};
    joiner_.cfg.peer = {kLoopback, host_.socket.BoundPort()};
  }
  // Starts both sides and ticks until the host reports Connected, for at most 100 ticks or one
  // second of test time. `now_` has moved on afterwards, so tests measure from its value after
  // this call. A failed ASSERT leaves this helper but not the calling test.
  void Connect() {
    host_.Want();
    joiner_.Want();
    ASSERT_TRUE(host_.runtime->EnsureStarted(now_));
    ASSERT_TRUE(joiner_.runtime->EnsureStarted(now_));
    for (int i = 0; i < 100 && host_.runtime->session()->state() != NetplaySessionState::Connected; ++i) Tick();
    ASSERT_EQ(host_.runtime->session()->state(), NetplaySessionState::Connected);
  }
  // Both sessions handle their packets before either runtime looks at the outcome in
  // EnsureStarted. The session pointers are used unchecked, so this serves only while both
  // sessions exist; TickWhileEitherLasts covers matches that end.
  void Tick() {
    now_ += 10;
    host_.runtime->session()->Tick(now_);
    joiner_.runtime->session()->Tick(now_);
    host_.runtime->EnsureStarted(now_);
    joiner_.runtime->EnsureStarted(now_);
  }

  // Both games in the fight, each offering its frame zero with its setup words.
  void OfferFrameZeros(std::vector<uint32_t> host_words, std::vector<uint32_t> joiner_words) {
    // Needs both sessions, so it comes after Connect. The two sides offer the same 600 state bytes
    // and the same second argument, which leaves the setup words as the one thing that can make
    // the offers disagree.
    NetplaySession& host = *host_.runtime->session();
    NetplaySession& joiner = *joiner_.runtime->session();
    host.SetLocalFightActive(true);
    joiner.SetLocalFightActive(true);
    const std::vector<uint8_t> state(600, 0x5A);
    host.OfferFrameZero(state, 0x1000, std::move(host_words));
    joiner.OfferFrameZero(state, 0x1000, std::move(joiner_words));
  }
  // Both sides every 10 ms, at most `ticks` times, while the session of either lasts.
  void TickWhileEitherLasts(int ticks) {
    // A limit of 700 ticks is 7 s of test time, and 4000 ticks is 40 s. The loop goes on while one
    // side is left, so that the slower side also gets to its own end.
    for (int i = 0; i < ticks && (host_.runtime->session() || joiner_.runtime->session()); ++i) {
      now_ += 10;
      for (Side* side : {&host_, &joiner_}) {
        // Fetched afresh on each pass, because the EnsureStarted call of an earlier pass may have
        // ended this side's session. A side without a session still gets its EnsureStarted call.
        if (side->runtime->session()) side->runtime->session()->Tick(now_);
        side->runtime->EnsureStarted(now_);
      }
    }
  }

  Side host_{true}, joiner_{false};
  // Test time in milliseconds, passed to the runtime and its sessions by hand. Nothing here
  // sleeps, so a 30 s wait costs just its ticks.
  uint64_t now_ = 10000;
};

TEST_F(MatchRuntimeTest, TheServicesMatchStartsASessionOverTheGameSocketToTheSelectedPeer) {
  testing::LogLines lines;
  // With `match` empty the resolve callback answers false, and the runtime must neither start nor
  // create a session.
  EXPECT_FALSE(host_.runtime->EnsureStarted(now_));  // no match yet
  EXPECT_EQ(host_.runtime->session(), nullptr);
  Connect();
  EXPECT_TRUE(lines.Has(fmt::format("netplay socket shared port={}", host_.socket.BoundPort())));
  EXPECT_TRUE(lines.Has("online session handoff role=host transport=direct guest=base013"));
  EXPECT_TRUE(lines.Has("online session handoff role=join transport=direct guest=base013"));
  EXPECT_TRUE(lines.Has("netplay session started role=join generation=5 guest=base013"));
  EXPECT_EQ(host_.runtime->session()->peer_endpoint(), host_.cfg.peer);
  EXPECT_EQ(host_.runtime->punch_endpoint(), host_.cfg.peer);
  // Just the host holds an address to keep open; the joiner's stays at the default endpoint
  // although its own peer address is known.
  EXPECT_EQ(joiner_.runtime->punch_endpoint(), Endpoint{});
  EXPECT_TRUE(host_.runtime->online());
}

TEST_F(MatchRuntimeTest, TheEndOfTheServicesMatchEndsTheSessionAndWaitsBeforeANewOne) {
  testing::LogLines lines;
  Connect();
  // Only the service's report changes here: the sockets stay open and the joiner is still there,
  // so the end of the session comes from the runtime asking for the match again.
  host_.match.reset();
  EXPECT_FALSE(host_.runtime->EnsureStarted(now_));
  EXPECT_EQ(host_.runtime->session(), nullptr);
  EXPECT_TRUE(lines.Has("netplay match cleanup generation=5 reason=match_ended frame=0 rollback=reset guest=base013"));
  host_.Want();
  // The match is wanted again, but the pause counts from the clean-up at `now_`. One millisecond
  // before its end the start is refused, and exactly at its end it succeeds.
  EXPECT_FALSE(host_.runtime->EnsureStarted(now_ + MatchRuntime::kRestartDelayMs - 1));
  EXPECT_TRUE(host_.runtime->EnsureStarted(now_ + MatchRuntime::kRestartDelayMs));
}

TEST_F(MatchRuntimeTest, ANewGenerationReplacesTheSession) {
  testing::LogLines lines;
  Connect();
  // Changing `cfg` alone has no effect on the runtime; Want() on the next line publishes
  // generation 6.
  host_.cfg.generation = 6;
  host_.Want();
  // Old session out and new session in within a single call. Unlike the end of a match, a
  // replacement does not wait for kRestartDelayMs, as the clock has not moved.
  EXPECT_TRUE(host_.runtime->EnsureStarted(now_));
  EXPECT_TRUE(lines.Has("netplay match cleanup generation=5 reason=new_match frame=0 rollback=reset guest=base013"));
  EXPECT_NE(host_.runtime->session(), nullptr);
  EXPECT_EQ(host_.runtime->generation(), 6u);
}

TEST_F(MatchRuntimeTest, APeerThatLeavesEndsTheMatchAndLeavesTheServicesMatch) {
  testing::LogLines lines;
  Connect();
  // From here on the loop drives just the host, so nothing answers it and its session has to run
  // into the silence time-out.
  joiner_.runtime->Shutdown(now_, "test");  // the joiner goes silent
  joiner_.match.reset();
  // Up to 700 steps of 10 ms, or 7 s. The session is tested before each step because EnsureStarted
  // drops it once the time-out is handled; without the test the Tick below would use a null
  // pointer.
  for (int i = 0; i < 700 && host_.runtime->session(); ++i) {
    now_ += 10;
    host_.runtime->session()->Tick(now_);
    host_.runtime->EnsureStarted(now_);
  }
  EXPECT_EQ(host_.runtime->session(), nullptr);
  EXPECT_TRUE(lines.Has("player_match disconnect cleanup reason=timeout rollback=stopped lobby_mux=closed "
                        "socket=closed handoff=cleared guest=base013"));
  // Besides dropping its session, the host has to tell the service that it left, once, and to end
  // the input of the match with a reason the input side knows.
  EXPECT_EQ(host_.leaves, 1);
  EXPECT_EQ(host_.input_ended, "peer_timeout");
}

TEST_F(MatchRuntimeTest, TwoGamesThatDoNotAgreeOnTheFightsStartEndTheMatchAsATimeOutWould) {
  testing::LogLines lines;
  Connect();
  // The third setup word differs, 3 against 4, and everything else in the offers is equal, so the
  // refusal must be a setup mismatch.
  OfferFrameZeros({1, 2, 3}, {1, 2, 4});
  const uint64_t refused_from = now_;
  TickWhileEitherLasts(700);
  // Both sides say why, whichever ended first: neither ends by silence afterwards.
  EXPECT_EQ(host_.runtime->session(), nullptr);
  EXPECT_EQ(joiner_.runtime->session(), nullptr);
  // The two ends together may take the default silence time-out plus 200 ms of slack. A side that
  // learned of the refusal late would go past this.
  EXPECT_LE(now_ - refused_from, NetplaySessionConfig{}.silence_timeout_ms + 200);
  EXPECT_TRUE(lines.Has("netplay match ended reason=start_refused refusal=setup_mismatch generation=5 "
                        "guest=base013: the two games did not agree on the fight's start"));
  // Two lines, one from each side, as both runtimes write to the same log. One line would mean
  // that a side ended without giving the reason.
  EXPECT_EQ(lines.Count("netplay match ended reason=start_refused"), 2) << lines.All();
  EXPECT_EQ(lines.Count("player_match disconnect cleanup reason=start_refused rollback=stopped lobby_mux=closed "
                        "socket=closed handoff=cleared guest=base013"),
            2);
  EXPECT_FALSE(lines.Has("reason=timeout"));
  EXPECT_EQ(host_.leaves, 1);
  // The log names the refusal, but the match input is told the same reason as for a silent peer.
  EXPECT_EQ(host_.input_ended, "peer_timeout");
}

TEST_F(MatchRuntimeTest, AFightStartThatStandsEndsTheMatchWithItsOwnReasonOnBothSides) {
  testing::LogLines lines;
  Connect();
  // The two agree, and neither game begins the fight.
  OfferFrameZeros({1, 2, 3}, {1, 2, 3});
  const uint64_t from = now_;
  // 4000 ticks cover 40 s, which leaves room beyond the 30 s stand named in the log line below.
  TickWhileEitherLasts(4000);
  EXPECT_EQ(host_.runtime->session(), nullptr);
  EXPECT_EQ(joiner_.runtime->session(), nullptr);
  // The lower bound matters as much as the end itself: two games that agreed must be given the
  // full stand before the match is given up.
  EXPECT_GE(now_ - from, NetplaySession::kFrameZeroStandMs);
  EXPECT_EQ(lines.Count("netplay match ended reason=start_timeout generation=5 guest=base013: the two games stood at "
                        "the fight's start for 30 s without beginning it"),
            2)
      << lines.All();
  EXPECT_EQ(lines.Count("player_match disconnect cleanup reason=start_timeout rollback=stopped"), 2);
  // Both sessions keep being ticked during the stand, so they keep hearing from each other and the
  // silence time-out must not be what ends them.
  EXPECT_FALSE(lines.Has("reason=timeout"));
  EXPECT_EQ(joiner_.input_ended, "peer_timeout");
}

TEST_F(MatchRuntimeTest, AnUnusablePeerAddressIsRetriedAndGivenUpAfterTenSeconds) {
  testing::LogLines lines;
  // Set by hand, since no resolution runs here. The runtime has to act on the flag, although
  // `cfg.peer` still holds a usable address from SetUp.
  joiner_.cfg.bad_peer_address = true;
  joiner_.cfg.raw_address = "10.83.0.7";
  joiner_.Want();
  const uint64_t start = now_;
  // Thirteen calls, from 0 to 12 s inclusive, and none may report a started session.
  for (uint64_t t = start; t <= start + 12000; t += 1000) EXPECT_FALSE(joiner_.runtime->EnsureStarted(t));
  EXPECT_EQ(joiner_.runtime->session(), nullptr);
  // Thirteen calls leave seven failure lines, so the calls that fall between two attempts are
  // silent.
  EXPECT_EQ(lines.Count("netplay join failed reason=bad_peer_address raw_address=10.83.0.7"), 7);
  EXPECT_TRUE(lines.Has("netplay give up reason=bad_peer_address generation=5 guest=base013"));
  // Giving up leaves the service's match once; the calls that come after it must not leave it
  // again.
  EXPECT_EQ(joiner_.leaves, 1);
}

TEST_F(MatchRuntimeTest, AnUnboundGameSocketIsRetriedAfterTwoSeconds) {
  testing::LogLines lines;
  // A Side opens its socket in its constructor, so this test builds a runtime of its own around a
  // socket that is still closed.
  OnlineGameSocket closed;
  MatchConfig cfg = host_.cfg;
  FightRuntime fight{TakeoverImageOf<Base013Netplay>()};
  LobbyPacketQueue queue;
  MatchEnvironment env;
  // Unlike the one in Side, this callback reports a match on every call, so the socket is the one
  // thing that can hold up the start. The callbacks not set here stay empty.
  env.resolve = [&cfg](MatchConfig& out) {
    out = cfg;
    return true;
  };
  env.game_socket = [&closed]() -> OnlineGameSocket* { return &closed; };
  env.lobby_queue = &queue;
  MatchRuntime runtime(fight, "base013", std::move(env));
  EXPECT_FALSE(runtime.EnsureStarted(now_));
  EXPECT_TRUE(lines.Has("netplay bind failed reason=online_socket_unbound"));
  // One millisecond before the retry is due. The line count below proves that this call made no
  // attempt at all, and not just that it failed again.
  EXPECT_FALSE(runtime.EnsureStarted(now_ + 1999));
  EXPECT_EQ(lines.Count("netplay bind failed reason=online_socket_unbound"), 1);
  // Opened during the wait, and the attempt at exactly 2000 ms picks it up. The start needs no
  // answer from the peer, so nothing has to tick here.
  ASSERT_TRUE(closed.OpenOnFirstPort({0}, true));
  EXPECT_TRUE(runtime.EnsureStarted(now_ + 2000));
}

TEST_F(MatchRuntimeTest, KeptLobbyPacketsGoToTheNewMatchsTunnelPeer) {
  testing::LogLines lines;
  const online::LobbySessionIdentity identity{"m-1", "peer", true};
  host_.lobby = joiner_.lobby = identity;
  // Queued before a match exists, so there is no multiplexer to take the packet and the queue must
  // keep it under this session's identity.
  ASSERT_TRUE(host_.queue.QueueLobbyPacket({1, 2, {9, 9}}, identity));
  Connect();
  // Starting the match attaches the host's multiplexer, whose tag comes from the same session id
  // "m-1", so the kept packet is handed over instead of dropped.
  EXPECT_EQ(host_.queue.QueuedForTest(), 0u);
  EXPECT_TRUE(lines.Has(fmt::format("player_match lobby transport begin tag={:08X} peer_port={}",
                                    LobbySessionHash("m-1"), joiner_.socket.BoundPort())));
  LobbyDatagram datagram;
  // The packet has crossed the loopback sockets during the ticks of Connect. The three checks
  // below show that both port numbers and the payload arrive unchanged.
  ASSERT_TRUE(joiner_.runtime->mux()->ReceiveLobby(datagram));
  EXPECT_EQ(datagram.source_port, 1);
  EXPECT_EQ(datagram.destination_port, 2);
  EXPECT_EQ(datagram.payload, (std::vector<uint8_t>{9, 9}));
  // Shutting down must also detach the multiplexer from the queue, which outlives the runtime. The
  // call below would otherwise still find it active.
  host_.runtime->Shutdown(now_, "test");
  // No multiplexer and no lobby session any more.
  EXPECT_FALSE(host_.queue.QueueLobbyPacket({1, 2, {9}}, std::nullopt));
}

TEST_F(MatchRuntimeTest, ALobbySessionWithoutAPeerAccountOpensNoTunnel) {
  testing::LogLines lines;
  // The second field, the peer's account, is empty while the session id is the one that opened a
  // tunnel in the test above. The match itself still connects; just the lobby tunnel is left out.
  const online::LobbySessionIdentity identity{"m-1", "", true};
  host_.lobby = joiner_.lobby = identity;
  Connect();
  EXPECT_FALSE(lines.Has(fmt::format("player_match lobby transport begin tag={:08X} peer_port={}",
                                     LobbySessionHash("m-1"), joiner_.socket.BoundPort())));
  host_.runtime->Shutdown(now_, "test");
}

using Traits = Base013Netplay;

TEST_F(MatchRuntimeTest, AWaitingDirectHostKeepsItsPathOpenEveryHalfSecondAndReportsConnecting) {
  host_.Want();
  // Present at 0 ms sends a punch; 100 and 499 come too early, 500 sends the second; 999 is 499 ms
  // after that one, and 1000 sends the third.
  for (const uint64_t t : {0, 100, 499, 500, 999, 1000}) host_.runtime->Present(base(), now_ + t);
  int punches = 0;
  uint8_t buffer[16];
  Endpoint from;
  // The joiner never starts its match, so the datagrams wait unread in its socket and the test can
  // take them out itself. Datagrams whose first byte is not zero are read and left out of the
  // count.
  while (joiner_.socket.Receive(buffer, sizeof buffer, from) != 0) {
    if (buffer[0] == 0) ++punches;
  }
  EXPECT_EQ(punches, 3);  // at 0, 500 and 1000 ms
  // Six presents give six reports of 1: the link is reported on each present and not just when it
  // changes.
  EXPECT_EQ(host_.links, std::vector<uint32_t>(6, 1));
}

TEST_F(MatchRuntimeTest, TheLinkIsReportedWhileTheMatchLastsAndOnceMoreAsNone) {
  testing::LogLines lines;
  host_.Want();
  joiner_.Want();
  // The emptiness test must stay in front of `back()`, which is undefined on an empty vector. The
  // loop ends once the host has reported 2, or after 100 rounds.
  for (int i = 0; i < 100 && (host_.links.empty() || host_.links.back() != 2); ++i) {
    now_ += 10;
    host_.runtime->Present(base(), now_);
    joiner_.runtime->Present(base(), now_);
  }
  ASSERT_FALSE(host_.links.empty());
  EXPECT_EQ(host_.links.front(), 1u);
  EXPECT_EQ(host_.links.back(), 2u);
  host_.match.reset();
  // The first present after the match is gone both cleans up and reports 0, so that the last link
  // value does not stay in place.
  host_.runtime->Present(base(), now_ + 10);
  const size_t reported = host_.links.size();
  EXPECT_EQ(host_.links.back(), 0u);
  host_.runtime->Present(base(), now_ + 20);
  EXPECT_EQ(host_.links.size(), reported);  // one report of no link, then silence
}

TEST_F(MatchRuntimeTest, AFightIsLeftAfterThirtyPresentsInARowOutsideIt) {
  testing::LogLines lines;
  Connect();
  NetplaySession& session = *host_.runtime->session();
  session.SetLocalFightActive(true);
  // Moves the clock on by 10 ms before each present, so thirty presents span 300 ms.
  const auto present = [&] { host_.runtime->Present(base(), now_ += 10); };
  // One short of the limit. The guest memory still holds a zero mode handler, so these presents
  // count as outside the fight.
  for (int i = 0; i < 29; ++i) present();
  // One present inside the online fight starts the count again.
  PutU8(Traits::kOnlineMatchFlag, 0);
  // Together with the online flag, the arena pointer and the mode byte, this makes the next
  // present count as inside the online fight.
  PutU32(Traits::kModeHandler, Traits::kFightControl);
  PutU32(Traits::kLiveArenaPointer, 0x40000000u);
  PutU8(Traits::kGameModeByte, 3);
  present();
  // Clearing the mode handler alone is enough to be outside again. The 29 presents that follow
  // bring the total outside to 58, yet no run of thirty has occurred, so the fight must still be
  // active.
  PutU32(Traits::kModeHandler, 0);
  for (int i = 0; i < 29; ++i) present();
  EXPECT_TRUE(session.local_fight_active());
  EXPECT_FALSE(lines.Has("netplay fight left generation=5 frame=0 guest=base013"));
  // The thirtieth in a row, which ends the local fight but not the session.
  present();
  EXPECT_FALSE(session.local_fight_active());
  EXPECT_TRUE(lines.Has("netplay fight left generation=5 frame=0 guest=base013"));
  // Each present of the online match logs the mode handler word as it changes.
  EXPECT_EQ(lines.Count("post_fight state="), 2);
  EXPECT_TRUE(lines.Has("post_fight state=8223DEA8 name=fight_loop was=00000000 generation=5 guest=base013"));
  EXPECT_TRUE(lines.Has("post_fight state=00000000 name=frontend was=8223DEA8 generation=5 guest=base013"));
}

}  // namespace
}  // namespace pugil::netplay::match_runtime_test
