/*
 * Brings two matched players onto one path, either direct UDP or the relay over the lobby link.
 * OnMatchStarted begins STUN; Pump then moves the match from discovery through waiting for the
 * peer's endpoint to punching, while peer news and service replies enter through the On...
 * methods. When a relay is possible the host alone decides and the guest follows its choice;
 * without one each side decides for itself. SelectDirect or SelectRelay ends the search and fills
 * the active record, and FailUdpSetup records a failure and ends the match. They share match_,
 * peer_ and choice_.
 */
#include "src/online/establishment.h"

#include <algorithm>

#include "src/localization/ui_text.h"
#include "src/online/ipv4.h"

namespace pugil::online {

namespace {

using netplay::Endpoint;

// Seconds, on the same clock as the now arguments. The whole search gets 15, counted from
// OnMatchStarted, whatever the shorter limits below allow.
constexpr double kEstablishmentBudget = 15.0;
constexpr double kDirectProbeBudget = 2.5;
// A punch that starts late still gets this long before the host turns to the relay.
constexpr double kPunchProbeMinimum = 1.5;
constexpr double kPeerWait = 10.0;
constexpr double kRelayBudget = 10.0;
constexpr double kRelayStatsInterval = 10.0;

const char* Bool(bool value) { return value ? "true" : "false"; }

const char* DirectStateText(int32_t state) {
  switch (state) {
    case kDirectDiscovering:
      return "discovering";
    case kDirectWaitingPeer:
      return "waiting_peer";
    case kDirectPunching:
      return "punching";
    default:
      return "idle";
  }
}

const char* TransportStateText(int32_t state) {
  switch (state) {
    case kTransportDirectProbing:
      return "direct_probing";
    case kTransportDirect:
      return "direct";
    case kTransportRelay:
      return "relay";
    case kTransportFailed:
      return "failed";
    default:
      return "pending";
  }
}

// Seconds to whole milliseconds, cut off rather than rounded: 2.0017 gives 2001. Zero or less
// gives 0, as a negative double must not be cast to an unsigned type.
uint64_t ToMs(double now) { return now <= 0 ? 0 : static_cast<uint64_t>(now * 1000.0); }

bool SameEndpoint(const Candidate& a, const Candidate& b) { return a.address == b.address && a.port == b.port; }

const char* AddressFormText(int32_t form) {
  switch (form) {
    case netplay::kIpv4Empty:
      return "empty";
    case netplay::kIpv4Plain:
      return "ipv4";
    case netplay::kIpv4Mapped:
      return "ipv4_mapped_ipv6";
    case netplay::kIpv4WithPort:
      return "host_port";
    case netplay::kIpv4OtherIpv6:
      return "ipv6";
    default:
      return "invalid";
  }
}

// The peer's public endpoint as the logs show it.
std::string ShownPublic(const MatchPeerInfo& peer) {
  return peer.public_port != 0 ? peer.public_ip + ":" + std::to_string(peer.public_port) : std::string("none");
}

bool SameEndpoints(const MatchPeerInfo& a, const MatchPeerInfo& b) {
  return a.ip == b.ip && a.port == b.port && a.public_ip == b.public_ip && a.public_port == b.public_port;
}

}  // namespace

// The sender holds the link weakly, so it does not keep a link alive that its owner has dropped.
// Each frame locks it anew, and the sender returns false once the link is gone or refuses the
// frame.
netplay::RelaySendFunction MakeRelaySender(std::weak_ptr<LobbyChannel> channel) {
  return [channel = std::move(channel)](std::vector<uint8_t>&& frame) {
    const std::shared_ptr<LobbyChannel> link = channel.lock();
    return link != nullptr && link->SendBinary(frame.data(), frame.size());
  };
}

// Picks the peer's address for play without a match socket. On different networks it is the
// address the service gave; on the same network it is the first LAN address that is not loopback,
// such as 192.168.1.9. If one of the peer's addresses is also our own, or none is left, the peer
// is taken to be on this PC and gets 127.0.0.1.
std::string ChoosePeerAddress(const std::vector<std::string>& own_local, const MatchPeerInfo& peer) {
  if (!peer.same_network) {
    return peer.ip;
  }
  std::vector<std::string> lan;
  for (const std::string& text : peer.lan) {
    if (!IsLoopbackText(text)) {
      lan.push_back(text);
    }
  }
  if (lan.empty()) {
    return "127.0.0.1";
  }
  for (const std::string& text : lan) {
    if (std::find(own_local.begin(), own_local.end(), text) != own_local.end()) {
      return "127.0.0.1";  // both players are on this PC
    }
  }
  return lan.front();
}

MatchEstablishment::MatchEstablishment(EstablishmentConfig config, EstablishmentHost& host)
    : config_(std::move(config)), host_(host) {}

MatchEstablishment::~MatchEstablishment() = default;

bool MatchEstablishment::IsHost() const { return match_ && match_->role == "host"; }

// True while the match has a relay token and its relay has not been given up. This one answer
// decides whether the host alone chooses the path or each side chooses for itself.
bool MatchEstablishment::RelayPossible() const {
  return match_ && match_->relay_token != 0 && choice_.relay_available;
}

std::string MatchEstablishment::PeerName() const {
  if (peer_) {
    return peer_->name;
  }
  return match_ ? match_->peer_name : std::string();
}

int32_t MatchEstablishment::MsSince(double since, double now) const {
  return static_cast<int32_t>(std::max(0.0, now - since) * 1000.0);
}

int32_t MatchEstablishment::ProbeElapsedMs(double now) const {
  return choice_.direct_probe_begin < 0 ? 0 : static_cast<int32_t>((now - choice_.direct_probe_begin) * 1000.0);
}

// Drops the state of the previous match, including its failure record, before anything of the new
// one is logged or sent. Without a socket it only advertises the endpoint, and OnMatchPeer
// completes the connection. With one it starts the 15-second budget and the STUN lookup, and the
// endpoint goes out once STUN has ended.
void MatchEstablishment::OnMatchStarted(const MatchInfo& match, uint32_t generation, double now) {
  match_ = match;
  peer_.reset();
  active_.reset();
  failed_ = FailedMatchRecord();
  generation_ = generation;
  choice_ = TransportChoice();
  guest_wait_reported_ = false;
  punch_candidates_.clear();
  last_ignored_answer_.reset();
  MatchSocket* socket = config_.socket;
  choice_.relay_available = socket != nullptr && match.relay_token != 0;
  if (socket != nullptr) {
    socket->ResetRelay();
    socket->ResetStats();
  }
  if (choice_.relay_available) {
    socket->PrepareRelay(match.relay_token, host_.RelaySender());
    Log("relay available match=" + match.match + " role=" + match.role + " relay_available=true");
  } else if (socket != nullptr && host_.Capabilities().relay_supported && match.relay_token == 0) {
    Log("relay available=false match=" + match.match + " reason=peer_without_relay");
  }
  if (socket == nullptr) {
    SendEndpoint();
    return;
  }
  choice_.establishment_state = kEstablishmentBegun;
  choice_.establishment_begin = now;
  Log("network establishment begin match=" + match.match + " role=" + match.role + " deadline_ms=15000");
  if (!socket->IsOpen()) {
    FailUdpSetup("socket_unbound", "", now);
    return;
  }
  choice_.direct_state = kDirectDiscovering;
  choice_.transport_state = kTransportDirectProbing;
  choice_.stun_started = false;
  choice_.public_endpoint = Endpoint();
  stun_.Start(config_.stun_resolver, config_.stun_list, config_.run_inline);
}

// One step of the search, to be called regularly; it does nothing before a match or after a path
// is chosen. The overall timeout is tested first, so it also ends a search stuck in the name
// lookup or waiting for the other side's choice.
void MatchEstablishment::Pump(double now) {
  MatchSocket* socket = config_.socket;
  if (!match_ || socket == nullptr || choice_.direct_state == kDirectIdle || choice_.direct_state == kDirectDecided) {
    return;
  }
  if (choice_.establishment_state == kEstablishmentBegun && now >= choice_.establishment_begin + kEstablishmentBudget) {
    const char* relay_state = choice_.relay_requested ? "requested" : choice_.relay_available ? "available" : "unavailable";
    Log("network establishment timeout match=" + match_->match +
        " elapsed_ms=" + std::to_string(MsSince(choice_.establishment_begin, now)) +
        " transport_state=" + TransportStateText(choice_.transport_state) +
        " direct_state=" + DirectStateText(choice_.direct_state) + " relay_state=" + relay_state);
    FailUdpSetup("establishment_timeout",
                 LocalizeUiTextString("Could not connect to ") + PeerName() + ".", now);
    return;
  }
  std::optional<std::vector<Endpoint>> servers;
  if (choice_.direct_state == kDirectDiscovering && !choice_.stun_started) {
    // Take yields the servers once the lookup has ended. They are handed to StepPunch in this one
    // step, and stun_started keeps later steps from passing them again.
    servers = stun_.Take();
    if (!servers) {
      return;  // the name lookup still runs
    }
  }
  const uint16_t local_port = socket->BoundPort();
  socket->PumpReceive();
  const PunchProgress progress = socket->StepPunch(servers ? &*servers : nullptr, local_port, ToMs(now));
  if (servers) {
    choice_.stun_started = true;
  }
  const int32_t stun_state = progress.discovery;
  const int32_t punch_state = progress.punch;

  if (choice_.direct_state == kDirectDiscovering && (stun_state == kStunMapped || stun_state == kStunFailed)) {
    // A failed STUN is not fatal: the empty public endpoint means none is advertised, and a peer
    // on the same network or the relay can still be reached.
    choice_.public_endpoint = stun_state == kStunMapped ? progress.public_endpoint : Endpoint();
    choice_.direct_state = kDirectWaitingPeer;
    choice_.peer_wait_deadline = now + kPeerWait;
    BeginDirectProbe(now);
    if (!match_) {
      return;
    }
    SendEndpoint();
    Log("peer endpoint pending match=" + match_->match + " peer=" + match_->peer_player);
    StartPunch(now);
  } else if (choice_.direct_state == kDirectDiscovering) {
    // STUN still runs: the direct probe has not begun, so there is nothing to decide yet.
  } else if (RelayPossible()) {
    // With a relay the 2.5-second probe deadline rules instead of the 10-second peer wait.
    CheckDirectProbe(now, punch_state, progress.selected);
  } else if (choice_.direct_state == kDirectPunching) {
    const std::optional<Candidate> confirmed =
        punch_state == kPunchSelected ? NamedCandidate(progress.selected) : std::nullopt;
    if (confirmed) {
      SelectDirect(*confirmed, now);
    } else if (punch_state == kPunchFailed) {
      FailUdpSetup("no_direct_path", "", now);
    }
  } else if (choice_.direct_state == kDirectWaitingPeer && now >= choice_.peer_wait_deadline) {
    // Reached only without a relay. The two logged flags tell a peer that never reported from a
    // service that does not pass on public endpoints.
    const bool signaled = peer_.has_value();
    const bool forwards = signaled && peer_->public_endpoints;
    Log("peer endpoint wait timeout");
    Log(std::string("udp rendezvous failed reason=peer_endpoint_timeout peer_signaled=") + Bool(signaled) +
        " service_forwards_public=" + Bool(forwards));
    FailUdpSetup("no_direct_path",
                 LocalizeUiTextString("Could not connect to ") + PeerName() +
                     LocalizeUiTextString(": their connection details never arrived."),
                 now);
  }
}

// Starts the clock of the direct attempt. If the service is known not to pass on public endpoints
// and a relay is possible, the host asks for it at once, without waiting for the probe to fail.
void MatchEstablishment::BeginDirectProbe(double now) {
  choice_.direct_probe_begin = now;
  choice_.direct_probe_deadline = now + kDirectProbeBudget;
  Log("direct probe begin match=" + (match_ ? match_->match : std::string()) +
      " budget_ms=2500 relay_available=" + Bool(RelayPossible()));
  const ServiceCapabilities caps = host_.Capabilities();
  if (RelayPossible() && IsHost() && caps.known && !caps.public_endpoints) {
    Log("direct unavailable reason=service_public_endpoints_unsupported");
    RequestRelay("service_public_endpoints_unsupported", now);
  }
}

// The host's decision while a relay is at hand: a confirmed candidate wins, and a failed punch or
// a passed deadline asks for the relay. The guest returns at once and learns the choice through
// OnMatchTransport; after the request the host waits for OnRelayReply.
void MatchEstablishment::CheckDirectProbe(double now, int32_t punch_state, const std::optional<Candidate>& selected) {
  if (!IsHost() || choice_.relay_requested) {
    return;
  }
  const bool punching = choice_.direct_state == kDirectPunching;
  const std::optional<Candidate> confirmed =
      punching && punch_state == kPunchSelected ? NamedCandidate(selected) : std::nullopt;
  if (confirmed) {
    SelectDirect(*confirmed, now);
  } else if ((punching && punch_state == kPunchFailed) || now >= choice_.direct_probe_deadline) {
    RequestRelay(choice_.direct_state == kDirectWaitingPeer ? "peer_endpoint_missing" : "no_punch_answer", now);
  }
}

// Ends the search with a direct path. The host tells the guest only when a relay was possible,
// since the guest then makes no choice of its own; without a relay both sides reach this from
// their own punch.
void MatchEstablishment::SelectDirect(const Candidate& candidate, double now) {
  const bool announce = RelayPossible() && IsHost();
  choice_.direct_state = kDirectDecided;
  choice_.transport_state = kTransportDirect;
  choice_.chosen_after_ms = ProbeElapsedMs(now);
  if (config_.socket != nullptr) {
    config_.socket->ResetRelay();
  }
  Log("transport selected=direct match=" + (match_ ? match_->match : std::string()) +
      " endpoint=" + Endpoint_ToString(candidate.endpoint()) + " type=" + CandidateTypeText(candidate.type) +
      " elapsed_ms=" + std::to_string(choice_.chosen_after_ms));
  if (announce) {
    const std::string id = match_->match;
    host_.SendRequest(
        kRequestTransportDirect, [id](int32_t seq) { return BuildMatchTransport(seq, id, "direct"); }, id);
  }
  MarkNetworkReady(candidate.endpoint(), 0, now);
}

// Only asks; the path changes in SelectRelay once the service agrees. relay_requested lets this
// happen once per match and also keeps StartPunch and CheckDirectProbe from acting while the
// answer is awaited.
void MatchEstablishment::RequestRelay(const std::string& reason, double now) {
  if (!match_ || choice_.relay_requested || choice_.direct_state == kDirectDecided) {
    return;
  }
  choice_.relay_requested = true;
  choice_.chosen_after_ms = ProbeElapsedMs(now);
  const std::string ms = std::to_string(choice_.chosen_after_ms);
  if (reason != "service_public_endpoints_unsupported") {
    Log("direct path not established elapsed_ms=" + ms + " reason=" + reason);
  }
  Log("relay fallback begin match=" + match_->match + " direct_elapsed_ms=" + ms);
  const std::string id = match_->match;
  host_.SendRequest(
      kRequestTransportRelay, [id](int32_t seq) { return BuildMatchTransport(seq, id, "relay"); }, id);
}

// The host comes here after the service's consent, the guest on the host's choice. The log shows
// at most 10 seconds for the relay and no more than what is left of the 15: 4 seconds in, it shows
// 10000 and 11000; 7 seconds in, 8000 for both.
void MatchEstablishment::SelectRelay(double now) {
  if (!match_) {
    return;
  }
  const double remaining = std::max(0.0, choice_.establishment_begin + kEstablishmentBudget - now);
  Log("relay establishment begin match=" + match_->match +
      " elapsed_ms=" + std::to_string(MsSince(choice_.establishment_begin, now)) +
      " relay_budget_remaining_ms=" + std::to_string(static_cast<int32_t>(std::min(remaining, kRelayBudget) * 1000)) +
      " absolute_remaining_ms=" + std::to_string(static_cast<int32_t>(remaining * 1000)));
  choice_.direct_state = kDirectDecided;
  choice_.transport_state = kTransportRelay;
  choice_.relay_selected = true;
  if (choice_.chosen_after_ms < 0) {
    choice_.chosen_after_ms = ProbeElapsedMs(now);
  }
  if (config_.socket != nullptr) {
    config_.socket->ResetPunch();
    config_.socket->ActivateRelay();
  }
  choice_.relay_deadline = now + kRelayBudget;
  choice_.relay_stats_at = now + kRelayStatsInterval;
  Log("transport selected=relay match=" + match_->match + " role=" + match_->role);
  MarkNetworkReady(netplay::kRelayPeerEndpoint, 1, now);
}

// Publishes the chosen path as the active record, with transport 0 for direct and 1 for relay. For
// the relay the peer address is kRelayPeerEndpoint, whoever the peer is.
void MatchEstablishment::MarkNetworkReady(const Endpoint& peer, uint8_t transport, double now) {
  ActiveMatchRecord record;
  record.is_host = IsHost();
  record.peer_address = Ipv4ToString(peer.address);
  record.peer_port = peer.port;
  record.guest = config_.guest;
  record.generation = generation_;
  record.transport = transport;
  active_ = record;
  if (choice_.establishment_state == kEstablishmentBegun) {
    choice_.establishment_state = kEstablishmentReady;
    choice_.establishment_ready_at = now;
    Log("network establishment ready match=" + (match_ ? match_->match : std::string()) +
        " transport=" + (transport == 0 ? "direct" : "relay") +
        " elapsed_ms=" + std::to_string(MsSince(choice_.establishment_begin, now)));
  }
  host_.PostNotice(LocalizeUiTextString("Connected with ") + PeerName() + ".");
}

void MatchEstablishment::SendEndpoint() {
  if (!match_) {
    return;
  }
  const std::string id = match_->match;
  const std::vector<std::string> lan = config_.local_addresses;
  if (config_.socket == nullptr) {
    // With ports 7001 and 7002 the host advertises 7001 and the guest 7002; a list that is too
    // short gives 0.
    const size_t index = IsHost() ? 0 : 1;
    const uint16_t port = index < config_.ports.size() ? config_.ports[index] : 0;
    host_.SendRequest(
        kRequestMatchEndpoint, [id, port, lan](int32_t seq) { return BuildMatchEndpoint(seq, id, port, lan, "", 0); },
        id);
    return;
  }
  const uint16_t port = config_.socket->BoundPort();
  const Endpoint public_endpoint = choice_.public_endpoint;
  // Only a public address is advertised as such; after a failed STUN, or for a private address,
  // the service gets an empty text and port 0.
  const bool usable = public_endpoint.port != 0 && IsPublicIpv4(public_endpoint.address);
  const std::string public_ip = usable ? Ipv4ToString(public_endpoint.address) : std::string();
  const uint16_t public_port = usable ? public_endpoint.port : 0;
  Log("match endpoint advertised=" + (usable ? Endpoint_ToString(public_endpoint) : std::string("none")) +
      " local=0.0.0.0:" + std::to_string(port));
  host_.SendRequest(
      kRequestMatchEndpoint,
      [id, port, lan, public_ip, public_port](int32_t seq) {
        return BuildMatchEndpoint(seq, id, port, lan, public_ip, public_port);
      },
      id);
}

// Starts the punch, or restarts it with the peer's newer details. It needs the peer and a way to
// reach it: the same network or a usable public address. If that is missing it returns quietly,
// and a later OnMatchPeer or a deadline moves the match on.
void MatchEstablishment::StartPunch(double now) {
  if (!match_ || !peer_ || config_.socket == nullptr) {
    return;
  }
  const uint32_t peer_public = UsablePublicAddress(*peer_);
  if (!(peer_->same_network || peer_public != 0) || choice_.relay_requested ||
      choice_.direct_state == kDirectDecided) {
    return;
  }
  if (choice_.direct_state == kDirectWaitingPeer) {
    Log("peer endpoint ready public=" +
        (peer_public != 0 ? Endpoint_ToString({peer_public, peer_->public_port}) : std::string("none")) +
        " same_network=" + Bool(peer_->same_network));
  }
  const std::vector<Candidate> candidates =
      config_.socket->PeerCandidates(*peer_, config_.local_addresses, choice_.public_endpoint);
  for (const Candidate& candidate : candidates) {
    Log(std::string("peer candidate received type=") + CandidateTypeText(candidate.type) +
        " endpoint=" + Endpoint_ToString(candidate.endpoint()));
  }
  if (candidates.empty()) {
    FailUdpSetup("no_candidates", "", now);
    return;
  }
  if (RelayPossible() && choice_.direct_state != kDirectPunching) {
    // If STUN ends at second 1, the probe would end at 3.5; a peer arriving at second 3 moves that
    // to 4.5. A restarted punch gets no such extension, as its state is already punching.
    choice_.direct_probe_deadline = std::max(choice_.direct_probe_deadline, now + kPunchProbeMinimum);
  }
  choice_.direct_state = kDirectPunching;
  punch_candidates_ = candidates;
  Log("udp rendezvous begin candidates=" + std::to_string(candidates.size()));
  config_.socket->BeginPunch(PunchToken(match_->match), IsHost() ? 1 : 2, candidates, ToMs(now));
}

std::optional<Candidate> MatchEstablishment::NamedCandidate(const std::optional<Candidate>& answer) {
  if (!answer) {
    return std::nullopt;
  }
  // A path is chosen only towards an endpoint the service named for this match; an answer from anywhere else
  // could come from anyone, and is counted and logged once.
  if (std::any_of(punch_candidates_.begin(), punch_candidates_.end(),
                  [&](const Candidate& named) { return SameEndpoint(named, *answer); })) {
    return answer;
  }
  // Only the last ignored endpoint is remembered: answers from A, A, B and A count as three. The
  // count runs on across matches.
  if (!last_ignored_answer_ || !SameEndpoint(*last_ignored_answer_, *answer)) {
    last_ignored_answer_ = answer;
    ++answers_ignored_;
    Log("punch answer ignored endpoint=" + Endpoint_ToString(answer->endpoint()) +
        " ignored=" + std::to_string(answers_ignored_));
  }
  return std::nullopt;
}

// Ends the match for a path that failed or was lost; an empty message gives the general text about
// no direct connection. The order matters: the failure is recorded and the leave request sent
// while match_ is still there, and EndMatch comes after both.
void MatchEstablishment::FailUdpSetup(const std::string& reason, const std::string& message, double now) {
  const bool chosen =
      choice_.transport_state == kTransportDirect || choice_.transport_state == kTransportRelay;
  Log((chosen ? "transport lost reason=" : "udp rendezvous failed reason=") + reason);
  if (!match_) {
    return;
  }
  if (!chosen) {
    choice_.transport_state = kTransportFailed;
    Log("transport selected=failed match=" + match_->match + " cause=" + reason +
        " relay_available=" + Bool(RelayPossible()));
  }
  FailEstablishment(reason, now);
  if (host_.LinkReady()) {
    const std::string id = match_->match;
    host_.SendRequest(
        kRequestMatchLeave, [id](int32_t seq) { return BuildMatchRequest("match.leave", seq, id, ""); }, id);
  }
  // Taken before EndMatch, after which match_ and peer_ may be gone.
  const std::string name = PeerName();
  host_.EndMatch();
  host_.PostNotice(message.empty() ? LocalizeUiTextString("Could not connect to ") + name +
                                         LocalizeUiTextString(": no direct connection between your networks.")
                                   : message);
}

// Fills the failure record, which outlives Clear and is reset by the next OnMatchStarted. The
// reason and the elapsed time are set only if an establishment had begun, and a second failure
// does not overwrite them.
void MatchEstablishment::FailEstablishment(const std::string& reason, double now) {
  if (!match_) {
    return;
  }
  failed_.present = true;
  failed_.match = match_->match;
  failed_.peer = match_->peer_player;
  failed_.is_host = IsHost();
  failed_.failed_at = now;
  if (choice_.establishment_state == kEstablishmentBegun || choice_.establishment_state == kEstablishmentReady) {
    choice_.establishment_state = kEstablishmentFailed;
    choice_.failure_reason = reason;
    failed_.reason = reason;
    failed_.elapsed_ms = MsSince(choice_.establishment_begin, now);
    Log("network establishment failed match=" + match_->match + " reason=" + reason +
        " elapsed_ms=" + std::to_string(failed_.elapsed_ms) + " terminal=true");
  }
}

// Takes the other side's endpoint; a message for another match, or one carrying our own role, is
// ignored. Without a socket it completes the connection itself. With one it starts or restarts the
// punch, or gives up on the direct path early when the service passes on no public endpoint and
// the networks differ.
void MatchEstablishment::OnMatchPeer(const MatchPeerInfo& peer, double now) {
  if (!match_ || peer.match != match_->match || peer.role == match_->role) {
    return;
  }
  // A repeat of the same endpoints is taken but starts nothing; a new "lan" list restarts the punch.
  const bool repeat = peer_ && SameEndpoints(*peer_, peer);
  const bool same_lan = repeat && peer_->lan == peer.lan;
  peer_ = peer;
  if (same_lan) {
    return;
  }
  Log("online signaling complete role=" + match_->role + " same_network=" + Bool(peer.same_network) +
      " peer_port=" + std::to_string(peer.port));
  if (config_.socket == nullptr) {
    const std::string address = ChoosePeerAddress(config_.local_addresses, peer);
    ActiveMatchRecord record;
    record.is_host = IsHost();
    record.peer_address = address;
    record.peer_port = peer.port;
    record.guest = config_.guest;
    record.generation = generation_;
    record.transport = 0;
    const bool changed = !active_ || active_->peer_address != address || active_->peer_port != peer.port;
    active_ = record;
    if (changed) {
      Log("signaling peer raw_address=" + peer.ip + " raw_port=" + std::to_string(peer.port));
      uint32_t parsed = 0;
      const int form = netplay::ParseIpv4Address(address, parsed);
      Log(std::string("signaling peer parsed family=") + AddressFormText(form));
      Log("signaling peer endpoint=" + (form >= netplay::kIpv4Plain && form <= netplay::kIpv4WithPort
                                            ? Ipv4ToString(parsed) + ":" + std::to_string(peer.port)
                                            : std::string("none")));
      host_.PostNotice(LocalizeUiTextString("Connected with ") + PeerName() + ".");
    }
    return;
  }
  const std::string shown_public = ShownPublic(peer);
  const bool forwards = peer.public_endpoints;
  Log("signaling peer raw_address=" + peer.ip + " raw_port=" + std::to_string(peer.port) + " public=" + shown_public);
  Log("peer endpoint update raw=" + peer.ip + ":" + std::to_string(peer.port) + " public=" + shown_public +
      " service_forwards_public=" + Bool(forwards));
  if (choice_.direct_state == kDirectDiscovering || choice_.direct_state == kDirectWaitingPeer) {
    // StartPunch would refuse such a peer, so waiting would only use up the deadline. With a relay
    // the host asks for it and the guest waits for the outcome; without one the match fails at
    // once.
    if (!forwards && !peer.same_network && UsablePublicAddress(peer) == 0) {
      if (RelayPossible()) {
        if (!choice_.relay_requested) {
          Log("direct unavailable reason=service_public_endpoints_unsupported");
          if (IsHost()) {
            RequestRelay("service_public_endpoints_unsupported", now);
          }
        }
      } else {
        Log("join network capability service_forwards_public=false action=fail_fast");
        Log("udp rendezvous failed reason=service_capability_mismatch worker_public_endpoints_unsupported=true");
        FailUdpSetup("no_direct_path",
                     LocalizeUiTextString("Could not connect to ") + PeerName() +
                         LocalizeUiTextString(": the online service is out of date."),
                     now);
      }
      return;
    }
  }
  // During discovery this is left to Pump, which starts the punch itself once STUN has ended.
  if (choice_.direct_state == kDirectWaitingPeer || choice_.direct_state == kDirectPunching) {
    StartPunch(now);
  }
}

// The guest's side of the host's decision, accepted only while the search is open and a relay is
// possible. Any text other than "relay" is taken as direct.
void MatchEstablishment::OnMatchTransport(const std::string& match, const std::string& transport, double now) {
  if (!match_ || match != match_->match || IsHost()) {
    return;
  }
  if (!RelayPossible() || choice_.direct_state == kDirectIdle || choice_.direct_state == kDirectDecided) {
    Log("transport choice ignored transport=" + transport);
    return;
  }
  Log("transport choice from host transport=" + transport);
  if (transport == "relay") {
    const std::string ms = std::to_string(ProbeElapsedMs(now));
    Log("direct path not established elapsed_ms=" + ms + " reason=host_chose_relay");
    Log("relay fallback begin match=" + match_->match + " direct_elapsed_ms=" + ms);
    SelectRelay(now);
    return;
  }
  // The punch's confirmed candidate, else the first endpoint the peer was heard from.
  const std::optional<Candidate> candidate =
      NamedCandidate(config_.socket != nullptr ? config_.socket->DirectCandidate() : std::nullopt);
  if (candidate) {
    SelectDirect(*candidate, now);
  } else {
    // The host has settled on a direct path, but this side has heard from no endpoint the service
    // named, so it has nowhere to send.
    FailUdpSetup("direct_unconfirmed", "", now);
  }
}

void MatchEstablishment::OnDirectReply(bool ok, const std::string& code) {
  if (!ok) {
    Log("transport choice failed code=" + code);
  }
}

// Acts only on the answer to this match's own request while the search is open. A refusal ends the
// match, as the host asks for the relay only after giving up on the direct path.
void MatchEstablishment::OnRelayReply(const std::string& key, bool ok, const std::string& code, double now) {
  if (!match_ || key != match_->match || !choice_.relay_requested || choice_.direct_state == kDirectDecided) {
    return;
  }
  if (ok) {
    SelectRelay(now);
    return;
  }
  Log("relay fallback refused code=" + code);
  FailUdpSetup("relay_unavailable", "", now);
}

void MatchEstablishment::OnRelayClosed(const std::string& reason, double now) {
  if (!match_) {
    return;
  }
  Log("relay closed reason=" + reason + " match=" + match_->match);
  if (choice_.transport_state == kTransportDirectProbing) {
    if (reason == "peer_disconnected") {
      FailUdpSetup("peer_disconnected", "", now);
    } else if (choice_.relay_requested) {
      FailUdpSetup("relay_unavailable", "", now);
    } else {
      if (config_.socket != nullptr) {
        config_.socket->ResetRelay();
      }
      // Losing a relay nobody has asked for leaves the direct attempt running. RelayPossible is
      // now false, so this side decides by its own punch and the 10-second peer wait.
      choice_.relay_available = false;
    }
  } else if (choice_.transport_state == kTransportRelay) {
    FailUdpSetup("relay_closed", LocalizeUiTextString("The connection to ") + PeerName() +
                                     LocalizeUiTextString(" was lost."), now);
  }
}

// The relay runs over the lobby link, so losing the link ends a relayed match or one that might
// still need the relay; a direct match goes on. No leave request is sent, since there is no link
// to carry it.
void MatchEstablishment::OnLinkLost(double now) {
  const bool relay_needed = choice_.transport_state == kTransportRelay ||
                            (RelayPossible() && choice_.transport_state == kTransportDirectProbing);
  if (!match_ || !relay_needed) {
    return;
  }
  const std::string name = PeerName();
  Log("relay closed reason=service_disconnected match=" + match_->match);
  FailEstablishment("service_disconnected", now);
  host_.EndMatch();
  host_.PostNotice(LocalizeUiTextString("The connection to ") + name + LocalizeUiTextString(" was lost."));
}

// Sends the endpoint again for the same match. Before STUN has ended there is nothing to repeat,
// as Pump sends it then; the test relies on the order of the direct state values.
void MatchEstablishment::Readvertise() {
  if (match_ && (config_.socket == nullptr || choice_.direct_state >= kDirectWaitingPeer)) {
    SendEndpoint();
  }
}

void MatchEstablishment::LogRelayStats(const netplay::RelayStats& counters) {
  Log("relay stats tx_packets=" + std::to_string(counters.relay_frames_sent) +
      " tx_bytes=" + std::to_string(counters.relay_bytes_sent) +
      " rx_packets=" + std::to_string(counters.relay_frames_received) +
      " rx_bytes=" + std::to_string(counters.relay_bytes_received) +
      " rejected=" + std::to_string(counters.relay_frames_dropped));
}

void MatchEstablishment::WatchRelay(double now) {
  MatchSocket* socket = config_.socket;
  if (!match_ || socket == nullptr || choice_.transport_state != kTransportRelay) {
    return;
  }
  const std::string error = socket->RelayError();
  if (!error.empty()) {
    Log("relay closed reason=" + error + " match=" + match_->match);
    FailUdpSetup("relay_" + error, LocalizeUiTextString("The connection to ") + PeerName() +
                                       LocalizeUiTextString(" was lost."), now);
    return;
  }
  const netplay::RelayStats counters = socket->Counters();
  // The logged count remembers how far earlier calls came: with 3 sizes and 1 already logged, this
  // writes n=2 and n=3.
  for (; choice_.relay_tx_logged < counters.first_sent_sizes.size(); ++choice_.relay_tx_logged) {
    Log("relay tx n=" + std::to_string(choice_.relay_tx_logged + 1) +
        " bytes=" + std::to_string(counters.first_sent_sizes[choice_.relay_tx_logged]));
  }
  for (; choice_.relay_rx_logged < counters.first_received_sizes.size(); ++choice_.relay_rx_logged) {
    Log("relay rx n=" + std::to_string(choice_.relay_rx_logged + 1) +
        " bytes=" + std::to_string(counters.first_received_sizes[choice_.relay_rx_logged]));
  }
  if (now >= choice_.relay_stats_at) {
    choice_.relay_stats_at = now + kRelayStatsInterval;
    LogRelayStats(counters);
  }
}

// Needs match_, which Clear checks first. The packet counts come from the relay's counters only if
// the relay is the transport at the end; other outcomes show the direct ones.
void MatchEstablishment::LogSummary(double now) {
  const netplay::RelayStats counters = config_.socket != nullptr ? config_.socket->Counters() : netplay::RelayStats{};
  if (choice_.relay_selected) {
    LogRelayStats(counters);
  }
  const char* selected = choice_.transport_state == kTransportDirect   ? "direct"
                         : choice_.transport_state == kTransportRelay  ? "relay"
                         : choice_.transport_state == kTransportFailed ? "failed"
                                                                       : "none";
  const int32_t direct_ms = choice_.chosen_after_ms >= 0 ? choice_.chosen_after_ms : ProbeElapsedMs(now);
  const bool relayed = choice_.transport_state == kTransportRelay;
  Log("match transport summary match=" + match_->match + " selected=" + selected +
      " direct_attempted=" + Bool(choice_.direct_probe_begin >= 0) + " direct_elapsed_ms=" + std::to_string(direct_ms) +
      " relay_available=" + Bool(choice_.relay_available || choice_.relay_selected) +
      " relay_used=" + Bool(choice_.relay_selected) +
      " tx_packets=" + std::to_string(relayed ? counters.relay_frames_sent : counters.direct_sent) +
      " rx_packets=" + std::to_string(relayed ? counters.relay_frames_received : counters.received));
}

// The summary comes first because it reads match_ and choice_, which are reset below. failed_ is
// left alone, so the reason for a failure can still be read after the match is gone.
void MatchEstablishment::Clear(double now) {
  MatchSocket* socket = config_.socket;
  if (match_) {
    LogSummary(now);
  }
  if (socket != nullptr) {
    if (choice_.direct_state != kDirectIdle) {
      socket->ResetPunch();
    }
    socket->ResetRelay();
  }
  match_.reset();
  peer_.reset();
  active_.reset();
  choice_ = TransportChoice();
  punch_candidates_.clear();
  last_ignored_answer_.reset();
}

}  // namespace pugil::online
