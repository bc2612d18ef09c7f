// The match of one image's fight runtime: whether a session is wanted and with whom, its start over the game
// socket or a socket of its own behind the lobby multiplexer, and its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "src/netplay/netplay_session.h"
#include "src/netplay/transport.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/match_start.h"
#include "src/netplay_hook/session_adapter.h"

namespace pugil::netplay {

// What the match runtime asks of the rest of the process.
struct MatchEnvironment {
  // True when a match is wanted; cfg describes it.
  std::function<bool(MatchConfig& cfg)> resolve;
  // The process's game socket (it may be closed), or none.
  std::function<OnlineGameSocket*()> game_socket;
  std::function<void()> leave_match;
  std::function<std::optional<online::LobbySessionIdentity>()> lobby_session;
  // Releases the match input owner with a reason.
  std::function<void(const char* reason)> end_match_input;
  // Publishes the link state (0 none, 1 connecting, 2 connected, 3 in a rollback fight) and the smallest recent
  // round-trip time to the online service.
  std::function<void(uint32_t link, std::optional<uint32_t> rtt_ms)> report_link;
  // The online service's effective secret-capability mask, and its queue of fight reports (false: not queued).
  std::function<uint32_t()> secret_mask;
  std::function<bool(const online::FightReport&)> report_sink;
  // Where kept lobby packets wait; the process's queue when none is given.
  LobbyPacketQueue* lobby_queue = nullptr;
};

class MatchRuntime {
 public:
  static constexpr uint64_t kRestartDelayMs = 2000;
  static constexpr uint64_t kBadAddressGiveUpMs = 10000;
  static constexpr uint32_t kPresentsToLeaveFight = 30;
  static constexpr uint64_t kPunchIntervalMs = 500;

  MatchRuntime(FightRuntime& fight, const char* image_name, MatchEnvironment environment);
  ~MatchRuntime();
  MatchRuntime(const MatchRuntime&) = delete;
  MatchRuntime& operator=(const MatchRuntime&) = delete;

  // True when a session exists and may be used this frame.
  bool EnsureStarted(uint64_t now_ms);
  void Shutdown(uint64_t now_ms, const char* reason);
  // Once per present: the match's start or end, leaving a fight the game has left, the waiting host's
  // keep-alive, the session's tick, the transition log and the link report.
  void Present(const uint8_t* base, uint64_t now_ms);

  NetplaySession* session() { return session_.get(); }
  LobbyMux* mux() { return mux_.get(); }
  bool online() const { return online_; }
  uint32_t generation() const { return generation_; }
  Endpoint punch_endpoint() const { return punch_endpoint_; }
  bool start_disabled() const { return start_disabled_; }

 private:
  class MuxSink;
  bool Start(const MatchConfig& cfg, uint64_t now_ms);
  bool BindFailed(const MatchConfig& cfg, uint64_t now_ms);
  LobbyPacketQueue& Queue();
  void ReportLink(uint64_t now_ms);

  FightRuntime& fight_;
  const char* image_name_;
  MatchEnvironment env_;
  std::unique_ptr<UdpTransport> own_transport_;
  Transport* transport_ = nullptr;
  std::unique_ptr<LobbyMux> mux_;
  std::unique_ptr<MuxSink> mux_sink_;
  std::unique_ptr<NetplaySession> session_;
  std::unique_ptr<SessionAdapter> port_;
  bool start_disabled_ = false;
  bool online_ = false;
  uint32_t generation_ = 0;
  bool was_connected_ = false;
  Endpoint punch_endpoint_;
  uint64_t next_start_ms_ = 0;
  bool bad_address_timing_ = false;
  uint64_t bad_address_since_ms_ = 0;
  uint32_t bad_address_generation_ = 0;
  uint32_t outside_fight_presents_ = 0;
  uint64_t last_punch_ms_ = 0;
  bool punch_sent_ = false;
  bool rtt_available_ = false;
  bool link_reported_ = false;
};

}  // namespace pugil::netplay
