/*
 * Decides on each present whether a network session should exist, and builds, keeps or tears it
 * down accordingly. Start stacks the parts in order: a socket, the multiplexer on it, the session
 * on that, and an adapter that the fight runtime receives. Shutdown detaches the outside users
 * first and then destroys the same parts from the top down. Present calls EnsureStarted before it
 * touches the session, because that call may create, replace or remove it. The fight runtime can
 * also start or end the match through callbacks installed by the constructor.
 */
#include "src/netplay_hook/match_runtime.h"

#include <fmt/format.h>

#include "src/netplay_hook/netplay_log.h"

namespace pugil::netplay {

namespace {

constexpr const char* kEnsureStarted = "pugil::netplay::FightRuntime::EnsureStarted";
constexpr const char* kShutdown = "pugil::netplay::FightRuntime::Shutdown";

}  // namespace

// The game's lobby packets, handed to the match's multiplexer for its tunnel peer.
class MatchRuntime::MuxSink : public GuestPacketSink {
 public:
  explicit MuxSink(LobbyMux& mux) : mux_(mux) {}
  bool SendGuestPacket(const GuestLobbyPacket& packet) override {
    return mux_.SendLobby({packet.first, packet.second, packet.payload});
  }
  bool ReceiveGuestPacket(GuestLobbyPacket& packet) override {
    // The caller's packet is written only when a datagram was waiting.
    LobbyDatagram datagram;
    if (!mux_.ReceiveLobby(datagram)) return false;
    packet = {datagram.source_port, datagram.destination_port, std::move(datagram.payload)};
    return true;
  }

 private:
  LobbyMux& mux_;
};

MatchRuntime::MatchRuntime(FightRuntime& fight, const char* image_name, MatchEnvironment environment)
    : fight_(fight), image_name_(image_name), env_(std::move(environment)) {
  // These callbacks capture this object, so the fight runtime must outlive it and the destructor
  // has to clear them. An existing session counts as a wanted match even after resolve stops
  // reporting one.
  fight_.match_wanted = [this] {
    MatchConfig cfg;
    return session_ != nullptr || (env_.resolve && env_.resolve(cfg));
  };
  fight_.ensure_started = [this](uint64_t now) { return EnsureStarted(now); };
  fight_.shutdown = [this](uint64_t now, const char* reason) { Shutdown(now, reason); };
  fight_.secret_mask = env_.secret_mask;
  fight_.leave_match = env_.leave_match;
  fight_.end_match_input = env_.end_match_input;
  fight_.telemetry().sink = env_.report_sink;
}

// Detaches the queue and the fight runtime before the members go. Those are then destroyed in
// reverse order of declaration, so the adapter goes before the session, the session before the
// multiplexer, and the multiplexer before the owned socket.
MatchRuntime::~MatchRuntime() {
  if (mux_sink_) Queue().AttachLobbyMux(nullptr, 0);
  fight_.AttachSession(nullptr, false, 0);
  fight_.match_wanted = nullptr;
  fight_.ensure_started = nullptr;
  fight_.shutdown = nullptr;
  fight_.secret_mask = nullptr;
  fight_.leave_match = nullptr;
  fight_.end_match_input = nullptr;
  fight_.telemetry().sink = nullptr;
}

LobbyPacketQueue& MatchRuntime::Queue() { return env_.lobby_queue ? *env_.lobby_queue : ProcessLobbyPacketQueue(); }

// With a session present, this decides whether it is kept, replaced or ended; without one, it
// tries to start one once the restart delay has passed. The result is true only when a session
// exists at the return.
bool MatchRuntime::EnsureStarted(uint64_t now) {
  MatchConfig cfg;
  const bool resolved = env_.resolve && env_.resolve(cfg);
  if (session_) {
    // Remembered because the state may later be TimedOut or Closed, which no longer tells whether
    // the peer was ever reached.
    if (session_->state() == NetplaySessionState::Connected || session_->state() == NetplaySessionState::Running) {
      was_connected_ = true;
    }
    if (online_ && resolved && cfg.online && cfg.generation != generation_) {
      Shutdown(now, "new_match");
      // Shutdown has just set a restart delay. Setting the time back to now lets the new
      // generation, say 8 after 7, start further down in this same call.
      next_start_ms_ = now;
    } else if (resolved) {
      const NetplaySessionState state = session_->state();
      if (online_ && (state == NetplaySessionState::TimedOut || state == NetplaySessionState::Closed)) {
        // An end at the fight's start reads alike on both sides: the side that ended the match, and the peer
        // its Leave told.
        const char* reason = state == NetplaySessionState::TimedOut ? "timeout" : "closed";
        if (session_->start_refused()) {
          reason = "start_refused";
          const int refusal = session_->start_refusal();
          // With no refusal of its own but a Leave received, the log names the peer as the side
          // that refused.
          LogLine(kEnsureStarted,
                  fmt::format("netplay match ended reason=start_refused refusal={} generation={} guest={}: the two "
                              "games did not agree on the fight's start",
                              refusal == kRefusalNone && session_->leave_received() ? "peer"
                                                                                    : FrameZeroRefusalText(refusal),
                              generation_, image_name_));
        } else if (session_->start_timed_out()) {
          reason = "start_timeout";
          LogLine(kEnsureStarted,
                  fmt::format("netplay match ended reason=start_timeout generation={} guest={}: the two games stood "
                              "at the fight's start for {} s without beginning it",
                              generation_, image_name_, NetplaySession::kFrameZeroStandMs / 1000));
        }
        // Only a match that reached its peer is left here. One that never connected is just shut
        // down, so while resolve still wants it, another start can follow after kRestartDelayMs.
        if (was_connected_) {
          LogLine(kEnsureStarted,
                  fmt::format("player_match disconnect cleanup reason={} rollback=stopped lobby_mux=closed "
                              "socket=closed handoff=cleared guest={}",
                              reason, image_name_));
          if (env_.leave_match) env_.leave_match();
          if (env_.end_match_input) env_.end_match_input("peer_timeout");
        }
        Shutdown(now, reason);
        return false;
      }
      return true;
    } else {
      // The match is no longer wanted, but an online session in a running rollback fight is kept
      // until its state changes. In other states, and offline, it ends now.
      if (!(session_->state() == NetplaySessionState::Running && online_)) {
        Shutdown(now, "match_ended");
        return false;
      }
      return true;
    }
  }
  if (!resolved || now < next_start_ms_) return false;
  // An earlier bind failure or bad address blocks offline starts for the life of this object;
  // online starts go on.
  if (start_disabled_ && !cfg.online) return false;
  if (cfg.bad_peer_address) {
    LogLine(kEnsureStarted, fmt::format("netplay join failed reason=bad_peer_address raw_address={}", cfg.raw_address));
    if (cfg.online) {
      // The give-up clock starts at the first bad address of a generation, and a new generation
      // restarts it. Without the generation test, a new match would inherit the time already spent
      // on the last one.
      if (!bad_address_timing_ || cfg.generation != bad_address_generation_) {
        bad_address_timing_ = true;
        bad_address_since_ms_ = now;
        bad_address_generation_ = cfg.generation;
      }
      // Tries are spaced by kRestartDelayMs: with the first at 5000 ms, the following ones come at
      // about 7000, 9000, 11000 and 13000, and the one at 15000 reaches the 10000 ms limit and
      // leaves the match.
      if (now - bad_address_since_ms_ >= kBadAddressGiveUpMs) {
        LogLine(kEnsureStarted, fmt::format("netplay give up reason=bad_peer_address generation={} guest={}",
                                            cfg.generation, image_name_));
        if (env_.leave_match) env_.leave_match();
        bad_address_timing_ = false;
      }
      next_start_ms_ = now + kRestartDelayMs;
    } else {
      start_disabled_ = true;
    }
    return false;
  }
  // A usable address ends the streak, so a later bad one is timed from its own first sighting.
  bad_address_timing_ = false;
  return Start(cfg, now);
}

// An online failure is tried again after the delay, while an offline one turns offline starts off.
// The false is handed on as the result of Start and EnsureStarted.
bool MatchRuntime::BindFailed(const MatchConfig& cfg, uint64_t now) {
  if (cfg.online) {
    next_start_ms_ = now + kRestartDelayMs;
  } else {
    start_disabled_ = true;
  }
  return false;
}

bool MatchRuntime::Start(const MatchConfig& cfg, uint64_t now) {
  const uint16_t local_port = cfg.is_host ? kHostPort : kJoinerPort;
  OnlineGameSocket* game_socket = env_.game_socket ? env_.game_socket() : nullptr;
  const bool shared_holds_port = game_socket && game_socket->IsOpen() && game_socket->BoundPort() == local_port;
  // Offline play opens its own socket unless the game socket already holds the role's port, in
  // which case that socket is shared. Online play uses the game socket alone, whatever port it is
  // bound to, and fails when it is not open.
  if (!cfg.online && !shared_holds_port) {
    own_transport_ = std::make_unique<UdpTransport>();
    if (!own_transport_->Open(local_port, false)) {
      LogLine(kEnsureStarted, fmt::format("netplay bind failed port={}", local_port));
      own_transport_.reset();
      return BindFailed(cfg, now);
    }
    transport_ = own_transport_.get();
  } else if (game_socket && game_socket->IsOpen()) {
    transport_ = game_socket;
    LogLine(kEnsureStarted, fmt::format("netplay socket shared port={}", game_socket->BoundPort()));
  } else {
    LogLine(kEnsureStarted, "netplay bind failed reason=online_socket_unbound");
    return BindFailed(cfg, now);
  }

  // The sink holds a reference to the multiplexer, so it must go before the multiplexer is
  // replaced.
  mux_sink_.reset();
  mux_ = std::make_unique<LobbyMux>(*transport_);
  // The session talks to the peer the match set-up selected; the host takes a Hello from it alone.
  NetplaySessionConfig config;
  config.role = cfg.is_host ? kRoleHost : kRoleJoiner;
  config.peer = cfg.peer;
  config.transport = mux_.get();
  session_ = std::make_unique<NetplaySession>(config);

  if (cfg.online && env_.lobby_session) {
    const std::optional<online::LobbySessionIdentity> lobby = env_.lobby_session();
    // The tunnel needs the lobby session's identity whole: its session id and the peer's account.
    if (lobby && !lobby->match_id.empty() && !lobby->peer_player.empty()) {
      // The same tag goes to the tunnel and to the packet queue, so both must be set from this one
      // value.
      const uint32_t tag = LobbySessionHash(lobby->match_id);
      mux_->SetTunnel(tag, cfg.peer);
      mux_sink_ = std::make_unique<MuxSink>(*mux_);
      Queue().AttachLobbyMux(mux_sink_.get(), tag);
      LogLine(kEnsureStarted, fmt::format("player_match lobby transport begin tag={:08X} peer_port={}", tag,
                                          cfg.peer.port));
    }
  }

  session_->Start(now);
  port_ = std::make_unique<SessionAdapter>(*session_);
  online_ = cfg.online;
  generation_ = cfg.generation;
  was_connected_ = false;
  // Only a direct online host gets an endpoint to keep open; Present takes port 0 to mean there is
  // none.
  punch_endpoint_ = cfg.is_host && cfg.online && !cfg.relayed ? cfg.peer : Endpoint{};
  fight_.AttachSession(port_.get(), online_, generation_);
  const char* role = cfg.is_host ? "host" : "join";
  if (online_) {
    LogLine(kEnsureStarted, fmt::format("online session handoff role={} transport={} guest={}", role,
                                        cfg.relayed ? "relay" : "direct", image_name_));
  }
  LogLine(kEnsureStarted,
          fmt::format("netplay session started role={} generation={} guest={}", role, generation_, image_name_));
  return true;
}

// Works without a session too, in which case only the log line is skipped. The line is written
// first because the generation is cleared right after it.
void MatchRuntime::Shutdown(uint64_t now, const char* reason) {
  if (session_) {
    const RollbackEngine* engine = session_->engine();
    LogLine(kShutdown, fmt::format("netplay match cleanup generation={} reason={} frame={} rollback=reset guest={}",
                                   generation_, reason, engine ? engine->current_frame() : 0, image_name_));
  }
  online_ = false;
  generation_ = 0;
  outside_fight_presents_ = 0;
  punch_sent_ = false;
  fight_.FinishFightReport();
  punch_endpoint_ = {};
  next_start_ms_ = now + kRestartDelayMs;
  bad_address_timing_ = false;
  // The queue and the fight runtime let go of their pointers before the objects behind them are
  // destroyed. The resets then run from user to used: adapter, session, sink, multiplexer, owned
  // socket. A shared game socket is only forgotten, not closed.
  Queue().AttachLobbyMux(nullptr, 0);
  fight_.AttachSession(nullptr, false, 0);
  port_.reset();
  session_.reset();
  mux_sink_.reset();
  mux_.reset();
  own_transport_.reset();
  transport_ = nullptr;
  was_connected_ = false;
}

void MatchRuntime::Present(const uint8_t* base, uint64_t now) {
  EnsureStarted(now);
  if (session_) {
    if (session_->local_fight_active() && !fight_.GuestInFight(base)) {
      // The presents must be consecutive, since a single one inside the fight sets the count back
      // to zero. A short gap in the game's fight state therefore does not end the fight; the 30th
      // present in a row does.
      if (++outside_fight_presents_ >= kPresentsToLeaveFight) {
        outside_fight_presents_ = 0;
        const RollbackEngine* engine = session_->engine();
        LogLine("pugil::netplay::FightRuntime::EndFightOutsideFightLoop",
                fmt::format("netplay fight left generation={} frame={} guest={}", generation_,
                            engine ? engine->current_frame() : 0, image_name_));
        fight_.FinishFightReport();
        session_->SetLocalFightActive(false);
      }
    } else {
      outside_fight_presents_ = 0;
    }
    // A direct online host waiting for its peer keeps its side of the path open.
    if (punch_endpoint_.port != 0 && session_->state() == NetplaySessionState::WaitHello && transport_ &&
        (!punch_sent_ || now - last_punch_ms_ >= kPunchIntervalMs)) {
      punch_sent_ = true;
      last_punch_ms_ = now;
      const uint8_t zero = 0;
      transport_->Send(punch_endpoint_, &zero, 1);
    }
    session_->Tick(now);
    fight_.LogGameState(base);
    fight_.LogPreFight(base);
  }
  // These run without a session as well, so that the end of one is still logged and its link
  // reported as 0.
  fight_.LogTransitions();
  ReportLink(now);
}

void MatchRuntime::ReportLink(uint64_t now) {
  uint32_t link = 0;
  std::optional<uint32_t> rtt;
  if (session_ && online_) {
    switch (session_->state()) {
      case NetplaySessionState::WaitHello:
      case NetplaySessionState::Hello: link = 1; break;
      case NetplaySessionState::Connected: link = 2; break;
      case NetplaySessionState::Running: link = 3; break;
      default: break;
    }
    for (const RoundTripSample& sample : session_->round_trip_samples()) {
      // Adding the window to the sample time, rather than subtracting that time from now, avoids
      // unsigned wraparound for a sample stamped later than now. Of recent samples of 40, 32 and
      // 55 ms, 32 is reported.
      const bool recent = sample.at_ms + NetplaySession::kRoundTripWindowMs >= now;
      if (recent && (!rtt || sample.rtt_ms < *rtt)) rtt = sample.rtt_ms;
    }
  }
  // Logged only when a measurement appears after there was none, not on each present.
  if (rtt && !rtt_available_) {
    LogLine("pugil::netplay::FightRuntime::ReportLink", fmt::format("netplay rtt measured={}ms", *rtt));
  }
  rtt_available_ = rtt.has_value();
  // After a link of 1 to 3 has been reported, the first 0 is passed on once. That clears the flag,
  // and further zeros stay silent until a link exists again.
  if (link != 0 || link_reported_) {
    if (env_.report_link) env_.report_link(link, rtt);
    link_reported_ = link != 0;
  }
}

}  // namespace pugil::netplay
