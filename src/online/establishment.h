// The UDP path of one online match: from the service's "match.created" to a direct path found by STUN and hole
// punching, or the relay through the service, within the match's time budgets, and the watch over the relay once
// it carries the match. The online service owns one `MatchEstablishment`, calls it with its own mutex held, and
// gives it what it needs of the rest of the service through `EstablishmentHost`. The game socket and its hole punch
// are reached through `MatchSocket`, which takes the socket's own lock: service mutex first, then the socket's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"
#include "src/netplay/transport.h"
#include "src/online/ipv4.h"
#include "src/online/lobby_link.h"
#include "src/online/match_socket.h"
#include "src/online/rendezvous.h"
#include "src/online/requests.h"
#include "src/online/service_records.h"
#include "src/online/stun_discovery.h"

namespace pugil::online {

// The chosen path of the active match, as the netplay glue reads it.
struct ActiveMatchRecord {
  bool is_host = false;
  std::string peer_address;  // dotted; 127.0.0.2 for the relay
  uint16_t peer_port = 0;    // 1 for the relay
  std::string guest;
  uint32_t generation = 0;
  uint8_t transport = 0;  // 0 direct, 1 relay

  friend bool operator==(const ActiveMatchRecord&, const ActiveMatchRecord&) = default;
};

enum DirectState : int32_t { kDirectIdle = 0, kDirectDiscovering = 1, kDirectWaitingPeer = 2, kDirectPunching = 3,
                             kDirectDecided = 4 };
enum TransportState : int32_t { kTransportPending = 0, kTransportDirectProbing = 1, kTransportDirect = 2,
                                kTransportRelay = 3, kTransportFailed = 4 };
enum EstablishmentState : int32_t { kEstablishmentNone = 0, kEstablishmentBegun = 1, kEstablishmentReady = 2,
                                    kEstablishmentFailed = 3 };

// The request kinds this part of the service sends.
inline constexpr int32_t kRequestMatchEndpoint = static_cast<int32_t>(RequestKind::MatchEndpoint);
inline constexpr int32_t kRequestMatchLeave = static_cast<int32_t>(RequestKind::MatchLeave);
inline constexpr int32_t kRequestTransportDirect = static_cast<int32_t>(RequestKind::TransportDirect);
inline constexpr int32_t kRequestTransportRelay = static_cast<int32_t>(RequestKind::TransportRelay);

// The transport-choice state of the one active match.
struct TransportChoice {
  int32_t direct_state = kDirectIdle;
  int32_t transport_state = kTransportPending;
  bool stun_started = false;
  double peer_wait_deadline = 0;
  netplay::Endpoint public_endpoint;
  double direct_probe_begin = -1.0;
  double direct_probe_deadline = -1.0;
  int32_t establishment_state = kEstablishmentNone;
  double establishment_begin = 0;
  double establishment_ready_at = 0;
  std::string failure_reason;
  int32_t chosen_after_ms = -1;
  bool relay_available = false;
  bool relay_requested = false;
  bool relay_selected = false;
  double relay_deadline = 0;
  double relay_stats_at = 0;  // the next relay statistics line while the relay carries the match
  size_t relay_tx_logged = 0;
  size_t relay_rx_logged = 0;
};

// The last match that ended in failure, for the guest's connection wait.
struct FailedMatchRecord {
  bool present = false;
  std::string match;
  std::string peer;
  bool is_host = false;
  double failed_at = 0;
  std::string reason;
  int32_t elapsed_ms = 0;
};

struct EstablishmentConfig {
  std::string guest;                                // "base013" or "tu023"
  std::vector<uint16_t> ports = {7001, 7002};      // used as they are when there is no game socket
  std::vector<std::string> local_addresses;        // this PC's IPv4 addresses as text
  std::string stun_list;
  StunResolver stun_resolver;                      // ResolveStunServers when empty
  bool run_inline = false;                         // the STUN lookup on the calling thread
  MatchSocket* socket = nullptr;                   // not owned; null when the service runs without it
};

// What the establishment needs of the rest of the online service. Called with the service mutex held.
class EstablishmentHost {
 public:
  virtual ~EstablishmentHost() = default;
  virtual void Log(const std::string& line) = 0;
  // The send step: drops the request when the lobby link is not up.
  virtual void SendRequest(int32_t kind, RequestBuilder builder, const std::string& key) = 0;
  // Makes the text the last notice, at the service's current time.
  virtual void PostNotice(const std::string& text) = 0;
  // Signed in and ready (link state 3).
  virtual bool LinkReady() = 0;
  virtual ServiceCapabilities Capabilities() = 0;
  // Carries one relay frame over the lobby link (false when the link does not take it). Kept by the game socket.
  virtual netplay::RelaySendFunction RelaySender() = 0;
  // Ends the running match in the service; the service calls MatchEstablishment::Clear from it.
  virtual void EndMatch() = 0;
};

class MatchEstablishment {
 public:
  MatchEstablishment(EstablishmentConfig config, EstablishmentHost& host);
  ~MatchEstablishment();
  MatchEstablishment(const MatchEstablishment&) = delete;
  MatchEstablishment& operator=(const MatchEstablishment&) = delete;

  // "match.created", once the service accepted the match (same game version) and counted its generation.
  void OnMatchStarted(const MatchInfo& match, uint32_t generation, double now);
  // The UDP part of every worker step.
  void Pump(double now);
  // "match.peer"
  void OnMatchPeer(const MatchPeerInfo& peer, double now);
  // "match.transport", the host's choice as the join side hears it.
  void OnMatchTransport(const std::string& match, const std::string& transport, double now);
  // The replies to the "match.transport" requests; key is the match id they were sent for.
  void OnDirectReply(bool ok, const std::string& code);
  void OnRelayReply(const std::string& key, bool ok, const std::string& code, double now);
  // The service reported the match's relay closed ("relay.closed" for this match): while the direct probe runs
  // the relay is no longer a way out (the set-up fails when the relay was already asked for or the peer left);
  // once the relay carries the match, the match is lost.
  void OnRelayClosed(const std::string& reason, double now);
  // While the relay carries the match: its first frame sizes, a statistics line every 10 s, and the end of the
  // match when the game socket reports the relay failed.
  void WatchRelay(double now);
  // The match ended without a chosen path mattering any more (the service's "match.ended"): remembered for the
  // guest's wait like a failed set-up.
  void FailEstablishment(const std::string& reason, double now);
  // The lobby link was lost: a match that the relay carries, or may still need, is lost with it.
  void OnLinkLost(double now);
  // After the service resumed the match on a new link: the endpoint is advertised again once it was.
  void Readvertise();
  // The guest image name the published path carries.
  void SetGuest(const std::string& guest) { config_.guest = guest; }
  // The transport part of the service's ClearMatch: the transport summary line is logged, the match, its peer and
  // its path are forgotten, the socket's relay and the punch are reset; the failed-match record and the guest-wait
  // report stay.
  void Clear(double now);

  // The guest's connection wait: 0 no opinion, 1 keep waiting, 2 the wait is over.
  int32_t GuestWaitBegin(bool online_enabled, double now) const;
  void GuestWaitComplete(bool connected, double now);

  std::optional<ActiveMatchRecord> ActiveMatch() const { return active_; }
  const TransportChoice& choice() const { return choice_; }
  const FailedMatchRecord& failed() const { return failed_; }
  bool guest_wait_reported() const { return guest_wait_reported_; }
  const std::optional<MatchPeerInfo>& peer() const { return peer_; }
  // Punch answers from endpoints the service never named for the match, each counted once in a row.
  uint32_t ignored_answers() const { return answers_ignored_; }

 private:
  bool IsHost() const;
  bool RelayPossible() const;
  std::string PeerName() const;
  int32_t MsSince(double since, double now) const;
  int32_t ProbeElapsedMs(double now) const;
  void Log(const std::string& line) { host_.Log(line); }

  void BeginDirectProbe(double now);
  void CheckDirectProbe(double now, int32_t punch_state, const std::optional<Candidate>& selected);
  void SelectDirect(const Candidate& candidate, double now);
  void RequestRelay(const std::string& reason, double now);
  void SelectRelay(double now);
  void MarkNetworkReady(const netplay::Endpoint& peer, uint8_t transport, double now);
  void SendEndpoint();
  void StartPunch(double now);
  void FailUdpSetup(const std::string& reason, const std::string& message, double now);
  std::optional<Candidate> NamedCandidate(const std::optional<Candidate>& answer);
  void LogRelayStats(const netplay::RelayStats& counters);
  void LogSummary(double now);

  EstablishmentConfig config_;
  EstablishmentHost& host_;
  StunDiscovery stun_;
  std::optional<MatchInfo> match_;
  std::optional<MatchPeerInfo> peer_;
  uint32_t generation_ = 0;
  TransportChoice choice_;
  std::optional<ActiveMatchRecord> active_;
  FailedMatchRecord failed_;
  bool guest_wait_reported_ = false;
  std::vector<Candidate> punch_candidates_;  // what the punch of this match was told to probe
  std::optional<Candidate> last_ignored_answer_;
  uint32_t answers_ignored_ = 0;
};

// The relay sender of a match: one binary message on the lobby link the service had when the match started. It
// does not keep the link alive; once the service has let that link go, every frame is refused.
netplay::RelaySendFunction MakeRelaySender(std::weak_ptr<LobbyChannel> channel);

// The address to use for the peer when the service runs without the game socket.
std::string ChoosePeerAddress(const std::vector<std::string>& own_local, const MatchPeerInfo& peer);

}  // namespace pugil::online
