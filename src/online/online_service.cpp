#include "src/online/online_service.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <cmath>
#include <string_view>
#include <thread>
#include <utility>

#include "src/localization/ui_text.h"
#include "src/netplay/transport.h"
#include "src/online/establishment.h"
#include "src/online/ipv4.h"
#include "src/online/service_address.h"
#include "src/online/service_texts.h"

namespace pugil::online {

// The launcher's rules for online names (ASCII letters, digits, "_" and "-", at most 16; "Player" when none) and
// for typed friend codes (no hyphens or white space, upper case).
std::string SanitizeOnlineName(std::string_view text);
std::string NormalizeFriendCode(std::string_view text);

namespace {

constexpr double kSignInDeadline = 15.0;
constexpr double kMaxReconnectDelay = 20.0;
constexpr double kLongPause = 60.0;
constexpr double kRefreshInterval = 30.0;
constexpr double kRetireTime = 2.0;
constexpr double kEstablishTime = 15.0;
constexpr double kPeerEndpointWait = 10.0;
constexpr double kRelayStatsInterval = 10.0;
constexpr double kDirectProbeBudget = 2.5;
constexpr double kPunchGrace = 1.5;
constexpr double kHostRefresh = 60.0;
constexpr double kSearchPoll = 3.0;
constexpr double kSearchWait = 5.0;
constexpr double kNameDebounce = 1.5;
constexpr double kLobbyListInterval = 30.0;
constexpr double kFailedSessionLife = 30.0;
constexpr size_t kReportRing = 32;
constexpr size_t kMaxNotices = 32;

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string L(const char* english) { return LocalizeUiText(english); }

// Whole milliseconds of a span of seconds, 0 when it is negative.
int64_t Ms(double seconds) { return seconds > 0 ? static_cast<int64_t>(seconds * 1000.0) : 0; }

const char* PhaseText(uint32_t phase) {
  switch (phase) {
    case 1: return "discovering";
    case 2: return "waiting_peer";
    case 3: return "punching";
    default: return "idle";
  }
}

const char* TransportText(uint32_t choice) {
  switch (choice) {
    case 1: return "direct_probing";
    case 2: return "direct";
    case 3: return "relay";
    case 4: return "failed";
    default: return "pending";
  }
}

const char* AddressFormText(int32_t form) {
  switch (form) {
    case 0: return "empty";
    case 1: return "ipv4";
    case 2: return "ipv4_mapped_ipv6";
    case 3: return "host_port";
    case 4: return "ipv6";
    default: return "invalid";
  }
}

// The peer's public endpoint as the logs show it.
std::string ShownPublic(const MatchPeerInfo& signal) {
  return signal.public_port != 0 ? signal.public_ip + ":" + std::to_string(signal.public_port) : std::string("none");
}

bool UsablePublicEndpoint(const std::string& ip, uint16_t port) {
  uint32_t address = 0;
  const int form = netplay::ParseIpv4Address(ip, address);
  return port != 0 && form >= netplay::kIpv4Plain && form <= netplay::kIpv4WithPort;
}

bool SameEndpoint(const Candidate& a, const Candidate& b) { return a.address == b.address && a.port == b.port; }

uint8_t Mask(uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(a | b << 1 | c << 2); }

SecretCapabilities ToCapabilities(const std::array<uint8_t, 6>& bytes) {
  SecretCapabilities caps;
  for (size_t i = 0; i < 3; ++i) {
    caps.supports[i] = bytes[i] != 0;
    caps.enabled[i] = bytes[i + 3] != 0;
  }
  return caps;
}

}  // namespace

bool IsTerminalSignInCode(const std::string& code) {
  return code == "proto" || code == "bad_game" || code == "bad_guest" || code == "unauthorized";
}

std::string FriendDisplayName(const std::vector<OnlinePlayerRecord>& friends, const std::string& player) {
  for (const OnlinePlayerRecord& record : friends) {
    if (record.player == player) {
      return record.name;
    }
  }
  return L("Your friend");
}

OnlineService::OnlineService(ServiceConfig config) : config_(std::move(config)) {}

OnlineService::~OnlineService() {
  DropChannel();
  if (retiring_channel_) {
    retiring_channel_->Close();
  }
}

void OnlineService::Log(const std::string& line) const {
  if (config_.log) {
    config_.log(line);
  }
}

void OnlineService::PostNotice(const std::string& text) {
  // The toast queue is bounded: the oldest waiting notice makes room.
  if (notices_.size() >= kMaxNotices) {
    notices_.erase(notices_.begin());
    Log("online notice dropped waiting=" + std::to_string(kMaxNotices));
  }
  notices_.push_back(text);
  notice_ = text;
  notice_at_ = now_;
}

void OnlineService::DropChannel() {
  if (channel_) {
    channel_->Close();
    channel_.reset();
  }
}

bool OnlineService::ForActiveMatch(const std::string& match_id) const {
  return match_ && match_->match == match_id;
}

std::string OnlineService::RoleText() const { return match_ && match_->role == "host" ? "host" : "join"; }

bool OnlineService::RelayPossible() const { return match_ && match_->relay_token != 0 && relay_available_; }

void OnlineService::SetGuestImage(const std::string& image, uint32_t build) {
  std::lock_guard lock(mutex_);
  config_.image = image;
  config_.build = build;
}

void OnlineService::ApplySettings(const OnlineSettings& settings) {
  std::lock_guard lock(mutex_);
  const bool was_enabled = enabled_;
  const std::string old_name = online_name_;
  enabled_ = settings.enabled;
  online_name_ = SanitizeOnlineName(settings.name);
  lobby_visible_ = settings.lobby_visible;
  if (online_name_ != old_name) {
    name_changed_at_ = now_;
  }
  if (!was_enabled || enabled_) {
    return;
  }
  if (conn_state_ == 3 && channel_) {
    // The last "match.leave" travels on the old link, which stays open a moment for it.
    if (match_) {
      channel_->SendText(BuildMatchRequest("match.leave", next_seq_++, match_->match, ""));
    }
    if (retiring_channel_) {
      retiring_channel_->Close();
    }
    retiring_channel_ = std::move(channel_);
    retire_deadline_ = now_ + kRetireTime;
  } else {
    DropChannel();
  }
  channel_.reset();
  conn_state_ = 0;
  pending_.clear();
  ClearMatch();
  friends_.clear();
  incoming_requests_.clear();
  outgoing_requests_.clear();
  pm_host_.reset();
  pm_session_.clear();
  if (searching_) {
    searching_ = false;
    ++search_generation_;
    search_poll_at_ = 0;
  }
  sessions_.clear();
  invites_.clear();
  invite_transition_.reset();
  join_pending_ = false;
  signed_in_code_.clear();
  friends_loaded_ = false;
  status_ = 0;
  status_text_.clear();
  notice_.clear();
  notices_.clear();
  last_report_.reset();
  testing_ = false;
  connection_test_.reset();
  next_connect_at_ = 0;
  reconnect_delay_ = 1.0;
  netplay_link_ = 0;
  secret_update_pending_ = false;
  secret_retry_at_ = 0;
  ResetLobbyState();
  lobby_publish_at_ = 0;
  lobby_wanted_at_ = -1e9;
}

void OnlineService::ResetLobbyState() {
  lobby_published_ = false;
  lobby_publish_pending_ = false;
  lobby_bad_request_ = false;
  lobby_list_pending_ = false;
  lobby_players_known_ = false;
  lobby_list_failed_ = false;
  lobby_rev_ = -1;
  lobby_list_at_ = 0;
  lobby_players_.clear();
}

bool OnlineService::EnsureIdentity() {
  if (!identity_resolved_) {
    identity_resolved_ = true;
    identity_ = config_.resolve_identity ? config_.resolve_identity() : Identity{};
    if (!identity_.usable()) {
      Log("online identity unavailable " + identity_.error);
    }
  }
  return identity_.usable();
}

std::string OnlineService::EffectiveOnlineName() const {
  std::string name = SanitizeOnlineName(online_name_);
  if (identity_.temporary) {
    name = name.substr(0, 14) + "-2";
  }
  return name;
}

Snapshot OnlineService::TakeSnapshot() {
  std::lock_guard lock(mutex_);
  Snapshot snapshot;
  snapshot.status = status_;
  snapshot.status_text = status_text_;
  snapshot.friend_code = signed_in_code_;
  snapshot.friends_loaded = friends_loaded_;
  snapshot.friends = friends_;
  snapshot.incoming_requests = incoming_requests_;
  snapshot.outgoing_requests = outgoing_requests_;
  snapshot.invites = invites_;
  snapshot.hosting = pm_host_.has_value();
  snapshot.hosted_session = pm_session_;
  snapshot.searching = searching_;
  snapshot.sessions = sessions_;
  snapshot.sessions_generation = static_cast<int32_t>(search_replies_);
  if (match_) {
    MatchSummary summary;
    summary.peer_player = match_->peer_player;
    summary.peer_name = match_->peer_name;
    summary.peer_guest = match_->guest;
    summary.is_host = match_->role == "host";
    summary.peer_lost = peer_lost_;
    summary.path_chosen = lobby_peer_.has_value();
    summary.link = static_cast<int32_t>(netplay_link_);
    summary.link_detail = static_cast<int32_t>(netplay_rtt_.value_or(0));
    summary.link_flag = netplay_rtt_.has_value();
    summary.transport_state = static_cast<int32_t>(transport_choice_);
    snapshot.match = summary;
  }
  snapshot.own_secret = ToCapabilities(secret_local_);
  snapshot.secret_service = caps_.secret_characters;
  snapshot.match_active = match_.has_value();
  if (match_ && match_secret_) {
    snapshot.peer_secret = match_secret_;
  }
  snapshot.effective_secret = secret_effective_;
  snapshot.lobby_available = caps_.public_lobby && !lobby_bad_request_;
  snapshot.lobby_visible = lobby_published_;
  snapshot.lobby_loaded = lobby_players_known_;
  snapshot.lobby_failed = lobby_list_failed_;
  snapshot.lobby_players = lobby_players_;
  snapshot.notice = FreshNotice(notice_, notice_at_, now_);
  snapshot.test_running = testing_;
  snapshot.test_report = last_report_;
  snapshot.tests_completed = report_generation_;
  return snapshot;
}

std::optional<LobbyPeer> OnlineService::ActiveMatch() {
  std::lock_guard lock(mutex_);
  return match_ ? lobby_peer_ : std::nullopt;
}

std::vector<std::string> OnlineService::TakeNotices() {
  std::lock_guard lock(mutex_);
  return std::exchange(notices_, {});
}

void OnlineService::WantLobbyList() {
  std::lock_guard lock(mutex_);
  lobby_wanted_at_ = now_;
}

// ---- The worker step -------------------------------------------------------------------------------------------

void OnlineService::Pump(double now) {
  std::lock_guard lock(mutex_);
  now_ = now;
  PumpRetiring();
  if (!enabled_) {
    return;
  }
  PumpConnectionTest();
  if (config_.udp && match_ && udp_phase_ != 0 && udp_phase_ != 4) {
    PumpUdpSetup();
  }
  if (conn_state_ == 0 && !channel_ && now >= next_connect_at_) {
    Connect(now);
  }
  ChannelEvent event;
  while (channel_ && channel_->Poll(event)) {
    OnEvent(event, now);
  }
  if (match_ && transport_choice_ == 3 && config_.udp) {
    PumpRelayWatch();
  }
  SendFightReport();
  if ((conn_state_ == 1 || conn_state_ == 2) && now > connect_deadline_) {
    OnLinkLost("timeout", now);
  }
  if (conn_state_ == 3) {
    PumpSignedIn();
  }
}

void OnlineService::PumpRetiring() {
  if (!retiring_channel_) {
    return;
  }
  bool close = now_ >= retire_deadline_;
  ChannelEvent event;
  while (!close && retiring_channel_->Poll(event)) {
    if (event.kind != 0) {
      close = true;
    }
  }
  if (close) {
    retiring_channel_->Close();
    retiring_channel_.reset();
  }
}

void OnlineService::PumpConnectionTest() {
  std::optional<ConnectionReport> report;
  std::string failure;
  if (!CollectConnectionTest(connection_test_, report, failure)) {
    return;
  }
  testing_ = false;
  if (!report) {
    Log("online connection test stopped without a report: " + failure);
    return;
  }
  last_report_ = std::move(report);
  ++report_generation_;
  for (const std::string& line : last_report_->log) {
    Log("online connection test " + line);
  }
  Log("online connection test " + last_report_->summary);
}

void OnlineService::PumpUdpSetup() {
  if (establish_state_ == 1 && now_ >= establish_started_at_ + kEstablishTime) {
    const char* relay_state = !relay_available_ ? "unavailable" : !relay_requested_ ? "available" : "requested";
    Log("network establishment timeout match=" + match_->match + " elapsed_ms=" +
        std::to_string(Ms(now_ - establish_started_at_)) + " transport_state=" + TransportText(transport_choice_) +
        " direct_state=" + PhaseText(udp_phase_) + " relay_state=" + relay_state);
    FailUdpSetup("establishment_timeout", L("Could not connect to ") + match_->peer_name + ".");
    return;
  }
  std::optional<std::vector<uint64_t>> stun_list;
  if (udp_phase_ == 1 && !stun_results_taken_) {
    if (stun_results_) {
      stun_list = *stun_results_;
    } else if (!stun_lookup_) {
      stun_list.emplace();
    } else {
      std::vector<uint64_t> found;
      {
        std::lock_guard stun_lock(stun_lookup_->mutex);
        if (!stun_lookup_->finished) {
          return;
        }
        found = stun_lookup_->candidates;
      }
      stun_lookup_.reset();
      if (!found.empty()) {
        stun_results_ = found;
      }
      stun_list = std::move(found);
    }
  }
  MatchSocket& socket = *config_.udp;
  const uint16_t bound_port = socket.BoundPort();
  socket.PumpReceive();
  const PunchProgress progress =
      socket.StepPunch(stun_list ? &*stun_list : nullptr, bound_port, static_cast<uint64_t>(Ms(now_)));
  if (stun_list) {
    stun_results_taken_ = true;
  }
  if (udp_phase_ == 1) {
    if (progress.discovery == 2 || progress.discovery == 3) {
      public_ip_ = progress.discovery == 2 ? progress.public_endpoint.address : 0;
      public_port_ = progress.discovery == 2 ? progress.public_endpoint.port : 0;
      udp_phase_ = 2;
      peer_endpoint_deadline_ = now_ + kPeerEndpointWait;
      BeginDirectProbe();
      if (!match_) return;
      SendEndpoint();
      Log("peer endpoint pending match=" + match_->match + " peer=" + match_->peer_player);
      StartPunch();
    }
  } else if (match_->relay_token != 0 && relay_available_) {
    CheckDirectProbe(progress);
  } else if (udp_phase_ == 3) {
    const std::optional<Candidate> confirmed =
        progress.punch == 2 ? NamedCandidate(progress.selected) : std::nullopt;
    if (confirmed) {
      SelectDirect(*confirmed);
    } else if (progress.punch == 3) {
      FailUdpSetup("no_direct_path", "");
    }
  } else if (udp_phase_ == 2 && now_ >= peer_endpoint_deadline_) {
    Log("peer endpoint wait timeout");
    Log(std::string("udp rendezvous failed reason=peer_endpoint_timeout peer_signaled=") +
        Bool(peer_signal_.has_value()) +
        " service_forwards_public=" + Bool(peer_signal_ && peer_signal_->public_endpoints));
    FailUdpSetup("no_direct_path",
                 L("Could not connect to ") + match_->peer_name + L(": their connection details never arrived."));
  }
}

void OnlineService::LogRelayStats(const netplay::RelayStats& counters) const {
  Log("relay stats tx_packets=" + std::to_string(counters.relay_frames_sent) +
      " tx_bytes=" + std::to_string(counters.relay_bytes_sent) +
      " rx_packets=" + std::to_string(counters.relay_frames_received) +
      " rx_bytes=" + std::to_string(counters.relay_bytes_received) +
      " rejected=" + std::to_string(counters.relay_frames_dropped));
}

void OnlineService::PumpRelayWatch() {
  MatchSocket& socket = *config_.udp;
  const std::string error = socket.RelayError();
  if (!error.empty()) {
    Log("relay closed reason=" + error + " match=" + match_->match);
    FailUdpSetup("relay_" + error, L("The connection to ") + match_->peer_name + L(" was lost."));
    return;
  }
  const netplay::RelayStats counters = socket.Counters();
  for (; relay_tx_logged_ < counters.first_sent_sizes.size(); ++relay_tx_logged_) {
    Log("relay tx n=" + std::to_string(relay_tx_logged_ + 1) +
        " bytes=" + std::to_string(counters.first_sent_sizes[relay_tx_logged_]));
  }
  for (; relay_rx_logged_ < counters.first_received_sizes.size(); ++relay_rx_logged_) {
    Log("relay rx n=" + std::to_string(relay_rx_logged_ + 1) +
        " bytes=" + std::to_string(counters.first_received_sizes[relay_rx_logged_]));
  }
  if (now_ >= relay_stats_at_) {
    relay_stats_at_ = now_ + kRelayStatsInterval;
    LogRelayStats(counters);
  }
}

std::array<uint8_t, 6> OnlineService::ReadSecretProvider() const {
  std::array<uint8_t, 6> bytes{};
  if (config_.secret_capabilities) {
    const SecretCapabilities caps = config_.secret_capabilities();
    for (size_t i = 0; i < 3; ++i) {
      bytes[i] = caps.supports[i] ? 1 : 0;
      bytes[i + 3] = caps.supports[i] && caps.enabled[i] ? 1 : 0;
    }
  }
  return bytes;
}

void OnlineService::PumpSignedIn() {
  if (now_ >= next_refresh_at_) {
    Refresh();
  }
  if (!match_) {
    if (pm_host_ && now_ >= pm_host_refresh_at_) {
      SendPlayerMatchHost();
    }
    if (searching_ && now_ >= search_poll_at_) {
      SendPlayerMatchSearch();
    }
  }
  const std::array<uint8_t, 6> local = ReadSecretProvider();
  if (local != secret_local_) {
    secret_local_ = local;
    UpdateSecretCapabilities();
  }
  if (local != secret_confirmed_ && !secret_update_pending_ && now_ >= secret_retry_at_ &&
      caps_.secret_characters) {
    secret_update_pending_ = true;
    secret_in_flight_ = local;
    const SecretCapabilities caps = ToCapabilities(local);
    SendRequest(RequestKind::SecretUpdate, [caps](int32_t seq) { return BuildSecretUpdate(seq, caps); }, "");
  }
  if (caps_.public_lobby && !lobby_bad_request_) {
    if (lobby_visible_ != lobby_published_ && !lobby_publish_pending_ && now_ >= lobby_publish_at_) {
      lobby_publish_pending_ = true;
      lobby_wanted_ = lobby_visible_;
      const bool visible = lobby_wanted_;
      SendRequest(RequestKind::LobbyPublish, [visible](int32_t seq) { return BuildLobbyPublish(seq, visible); },
                  "");
    }
    if (now_ - lobby_wanted_at_ <= 2.0 && !lobby_list_pending_ && now_ >= lobby_list_at_) {
      lobby_list_pending_ = true;
      lobby_list_at_ = now_ + kLobbyListInterval;
      const bool known = lobby_players_known_;
      const int64_t rev = lobby_rev_;
      SendRequest(RequestKind::LobbyList, [known, rev](int32_t seq) { return BuildLobbyList(seq, known, rev); },
                  "");
    }
  }
  if (EffectiveOnlineName() != signed_in_name_ && !match_ && now_ - name_changed_at_ >= kNameDebounce) {
    Log("online name changed, signing in again");
    DropChannel();
    conn_state_ = 0;
    pending_.clear();
    ResetLobbyState();
    Connect(now_);
  }
}

void OnlineService::Connect(double now) {
  if (!EnsureIdentity()) {
    status_ = 4;
    status_text_ = L("Online identity is unavailable.");
    next_connect_at_ = now + kLongPause;
    return;
  }
  // The hello carries the identity token: it goes only where the address keeps it from other eyes.
  ServiceAddress address;
  std::string address_error;
  if (!ParseServiceAddress(config_.lobby_url, address, &address_error) || !AddressMayCarryToken(address)) {
    status_ = 3;
    status_text_ = LocalizeUiTextString(address_error.empty() ? kPlainAddressRefused : address_error);
    Log("online service address unusable: " + status_text_);
    next_connect_at_ = now + kLongPause;
    return;
  }
  if (config_.open_channel) {
    channel_ = config_.open_channel(config_.lobby_url);
  }
  conn_state_ = 1;
  connect_deadline_ = now + kSignInDeadline;
  if (status_ != 1) {
    status_ = 1;
    status_text_ = L("Connecting");
  }
}

void OnlineService::OnLinkLost(const std::string& reason, double now) {
  Log("online worker disconnected reason=" + reason);
  DropChannel();
  pending_.clear();
  ResetLobbyState();
  if (match_ && (transport_choice_ == 3 || (match_->relay_token != 0 && transport_choice_ == 1 && relay_available_))) {
    const std::string peer_name = match_->peer_name;
    Log("relay closed reason=service_disconnected match=" + match_->match);
    FailEstablishment("service_disconnected");
    ClearMatch();
    PostNotice(L("The connection to ") + peer_name + L(" was lost."));
  }
  const int32_t old_state = conn_state_;
  conn_state_ = 0;
  pm_session_.clear();
  join_pending_ = false;
  invites_.clear();
  for (OnlinePlayerRecord& record : friends_) {
    record.online = false;
    record.state = PresenceState::Unknown;
  }
  if (old_state == 3) {
    PostNotice(L("Connection lost. Reconnecting..."));
  }
  if (!signed_in_code_.empty()) {
    status_ = 1;
    status_text_ = L("Reconnecting");
  } else {
    status_ = 3;
    status_text_ = ServiceErrorText("unreachable");
  }
  next_connect_at_ = now + reconnect_delay_;
  reconnect_delay_ = std::min(kMaxReconnectDelay, reconnect_delay_ * 2);
}

void OnlineService::Refresh() {
  if (conn_state_ != 3) {
    return;
  }
  next_refresh_at_ = now_ + kRefreshInterval;
  SendRequest(RequestKind::FriendsList, [](int32_t seq) { return BuildRequest("friends.list", seq, ""); }, "");
  SendRequest(RequestKind::FriendsRequests, [](int32_t seq) { return BuildRequest("friends.requests", seq, ""); },
              "");
}

// ---- Requests, replies and events ------------------------------------------------------------------------------

void OnlineService::SendRequest(RequestKind kind, const RequestBuilder& build, const std::string& context) {
  if (!channel_ || conn_state_ < 2) {
    return;
  }
  const int32_t seq = next_seq_++;
  pending_[seq] = PendingRequest{kind, context, search_generation_, now_};
  channel_->SendText(build(seq));
}

void OnlineService::OnEvent(const ChannelEvent& event, double now) {
  switch (event.kind) {
    case 0:
      Log("online worker connected");
      conn_state_ = 2;
      connect_deadline_ = now + kSignInDeadline;
      SendRequest(
          RequestKind::Hello,
          [this](int32_t seq) {
            AnnounceSecretCapabilities();
            HelloFields fields;
            fields.guest = config_.image;
            fields.build = static_cast<int32_t>(config_.build);
            fields.player = identity_.friend_code;
            fields.token = identity_.token;
            fields.name = EffectiveOnlineName();
            fields.version = config_.version;
            fields.platform = config_.platform;
            fields.presence = true;
            fields.relay = config_.relay_enabled && config_.udp != nullptr;
            fields.telemetry = config_.telemetry_enabled;
            fields.secret = ToCapabilities(secret_local_);
            return BuildHello(seq, fields);
          },
          "");
      break;
    case 1: {
      std::optional<ServerMessage> message = ParseServerMessage(event.data);
      if (!message) {
        Log("online error malformed server message");
        break;
      }
      if (message->kind == MessageKind::Reply) {
        OnResponse(*message, now);
      } else {
        OnServerEvent(*message);
      }
      break;
    }
    case 2:
      if (config_.udp) {
        config_.udp->DeliverRelayed(event.data);
      }
      break;
    case 3:
      OnLinkLost(event.data.empty() ? std::string("closed") : event.data, now);
      break;
    default:
      break;
  }
}

void OnlineService::OnResponse(const ServerMessage& message, double now) {
  auto found = pending_.find(message.re);
  if (found == pending_.end()) {
    return;
  }
  const PendingRequest request = found->second;
  pending_.erase(found);
  const bool ok = message.code == "ok";
  const std::string& code = message.code;
  const std::string& context = request.context;
  switch (request.kind) {
    case RequestKind::Hello:
      if (ok) {
        OnGreeted(message);
        break;
      }
      Log("online sign-in refused code=" + code);
      status_ = IsTerminalSignInCode(code) ? 4 : 3;
      status_text_ = ServiceErrorText(code);
      DropChannel();
      conn_state_ = 0;
      next_connect_at_ = now + (IsTerminalSignInCode(code) ? kLongPause : reconnect_delay_);
      break;
    case RequestKind::FriendsList:
      if (ok && message.friends) {
        friends_ = *message.friends;
        friends_loaded_ = true;
        Log("online friends count=" + std::to_string(friends_.size()));
      }
      break;
    case RequestKind::FriendsRequests:
      if (ok && message.incoming) {
        incoming_requests_ = *message.incoming;
      }
      if (ok && message.outgoing) {
        outgoing_requests_ = *message.outgoing;
      }
      break;
    case RequestKind::FriendsAdd:
      if (ok) {
        PostNotice(message.state == "friends" ? L("You are now friends.") : L("Friend request sent."));
        Log("online friend request accepted by service code=" + context + " state=" + message.state);
        Refresh();
      } else {
        PostNotice(ServiceErrorText(code));
        Log("online friend request failed code=" + context + " reason=" + code);
      }
      break;
    case RequestKind::FriendsAccept:
    case RequestKind::FriendsDecline:
    case RequestKind::FriendsRemove:
      if (!ok) {
        PostNotice(ServiceErrorText(code));
      }
      Refresh();
      break;
    case RequestKind::PmHost:
      if (!pm_host_) {
        break;
      }
      if (!ok) {
        Log("player_match advertise failed code=" + code);
      } else if (message.session != pm_session_) {
        pm_session_ = message.session;
        Log("player_match create session_id=" + pm_session_);
        Log("player_match advertise");
      }
      break;
    case RequestKind::PmSearch:
      OnSearchReply(message, request, ok);
      break;
    case RequestKind::PmJoin: {
      join_pending_ = false;
      if (ok && message.match) {
        Log("player_match join service complete session=" + message.match->session);
        OnMatchStarted(*message.match);
        break;
      }
      PostNotice(ServiceErrorText(ok ? std::string("bad_request") : code));
      Log("player_match join failed code=" + code);
      if (invite_transition_ && invite_transition_->session == context) {
        FailInviteTransition("join_rejected_" + code);
      }
      break;
    }
    case RequestKind::MatchResume:
      if (ok) {
        if (message.match) {
          peer_lost_ = false;
        }
        Log("online match resumed");
        if (match_ && netplay_link_ >= 2) {
          const std::string id = match_->match;
          SendRequest(RequestKind::MatchReady, [id](int32_t seq) { return BuildMatchReady(seq, id, true); }, "");
        }
        if (match_ && (!config_.udp || udp_phase_ >= 2)) {
          SendEndpoint();
        }
      } else {
        Log("online match resume failed code=" + code);
        if (netplay_link_ >= 2) {
          break;
        }
        FailEstablishment("resume_failed");
        ClearMatch();
        PostNotice(L("The match was closed."));
      }
      break;
    case RequestKind::InviteSend:
      if (ok) {
        PostNotice(L("Invite sent to ") + FriendDisplayName(friends_, context) + ".");
        Log("player_match invite sent session=" + message.session + " friend=" + context);
      } else {
        PostNotice(ServiceErrorText(code));
        Log("player_match invite failed friend=" + context + " code=" + code);
      }
      break;
    case RequestKind::TransportDirect:
      if (!ok) {
        Log("transport choice failed code=" + code);
      }
      break;
    case RequestKind::TransportRelay:
      if (match_ && match_->match == context && relay_requested_ && udp_phase_ != 4) {
        if (ok) {
          SelectRelay();
        } else {
          Log("relay fallback refused code=" + code);
          FailUdpSetup("relay_unavailable", "");
        }
      }
      break;
    case RequestKind::TelemetryFight:
      if (!ok && ++telemetry_refusals_ <= 3) {
        Log("fight telemetry refused code=" + code);
      }
      break;
    case RequestKind::SecretUpdate:
      secret_update_pending_ = false;
      if (ok) {
        secret_confirmed_ = secret_in_flight_;
        if (match_ && message.secret) {
          match_secret_ = message.secret;
          UpdateSecretCapabilities();
        }
      } else {
        secret_retry_at_ = now + 5.0;
        Log("online secret-cap update refused code=" + code);
      }
      break;
    case RequestKind::LobbyPublish:
      lobby_publish_pending_ = false;
      if (ok) {
        lobby_published_ = lobby_wanted_;
        Log(std::string("online lobby visible=") + Bool(lobby_published_));
      } else {
        lobby_publish_at_ = now + 15.0;
        if (code == "bad_request") {
          lobby_bad_request_ = true;
        }
        Log("online lobby publish refused code=" + code);
      }
      break;
    case RequestKind::LobbyList:
      if (ok) {
        OnLobbyListReply(message);
      } else {
        lobby_list_pending_ = false;
        lobby_list_failed_ = true;
        if (code == "bad_request") {
          lobby_bad_request_ = true;
        }
        Log("online lobby read failed code=" + code);
      }
      break;
    case RequestKind::PmCancel:
    case RequestKind::MatchEndpoint:
    case RequestKind::MatchReady:
    case RequestKind::MatchLeave:
    case RequestKind::InviteDecline:
      if (!ok) {
        Log("online request failed code=" + code);
      }
      break;
  }
}

void OnlineService::OnSearchReply(const ServerMessage& message, const PendingRequest& request, bool ok) {
  if (!searching_ || request.search_generation != search_generation_) {
    Log("player_match search ignored stale");
    return;
  }
  if (!ok || !message.sessions) {
    Log("player_match search failed code=" + message.code);
    return;
  }
  const std::vector<SessionRecord>& found = *message.sessions;
  if (search_replies_ == 0 || found.size() != sessions_.size()) {
    Log("player_match search results=" + std::to_string(found.size()));
    for (const SessionRecord& record : found) {
      Log("player_match search result friend=" + record.player + " session=" + record.session);
    }
  }
  sessions_ = found;
  ++search_replies_;
  sessions_at_ = now_;
}

void OnlineService::OnLobbyListReply(const ServerMessage& message) {
  lobby_list_pending_ = false;
  if (message.unchanged) {
    lobby_list_failed_ = false;
    return;
  }
  if (!message.players) {
    lobby_list_failed_ = true;
    Log("online lobby read failed code=malformed");
    return;
  }
  lobby_list_failed_ = false;
  if (!lobby_players_known_ || message.players->size() != lobby_players_.size()) {
    Log("online lobby players=" + std::to_string(message.players->size()));
  }
  lobby_players_ = *message.players;
  lobby_rev_ = message.rev;
  lobby_players_known_ = true;
}

void OnlineService::OnGreeted(const ServerMessage& message) {
  const int32_t previous_status = status_;
  const bool had_code = !signed_in_code_.empty();
  conn_state_ = 3;
  status_ = 2;
  status_text_ = L("Online");
  reconnect_delay_ = 1.0;
  signed_in_code_ = message.friend_code.empty() ? identity_.friend_code : message.friend_code;
  signed_in_name_ = EffectiveOnlineName();
  Log(std::string("online signed in") + (previous_status == 1 && had_code ? " (reconnected)" : "") +
      " name=" + signed_in_name_ + " code=" + signed_in_code_);
  caps_ = message.capabilities ? *message.capabilities : ServiceCapabilities{};
  if (caps_.known) {
    Log("online service capabilities protocol=" + std::to_string(caps_.protocol_version) +
        " worker_build=" + (caps_.worker_build.empty() ? std::string("-") : caps_.worker_build) +
        " public_endpoints=" + Bool(caps_.public_endpoints) + " relay_supported=" + Bool(caps_.relay_supported));
  } else {
    Log("online service capabilities protocol=legacy worker_build=legacy public_endpoints=unknown "
        "relay_supported=false");
  }
  Log(std::string("relay capability available=") + Bool(caps_.relay_supported));
  Log(std::string("online secret-cap service supported=") + Bool(caps_.secret_characters));
  Log(std::string("online lobby service supported=") + Bool(caps_.public_lobby));
  ResetLobbyState();
  UpdateSecretCapabilities();
  Refresh();
  if (match_) {
    const std::string id = match_->match;
    SendRequest(RequestKind::MatchResume, [id](int32_t seq) { return BuildMatchRequest("match.resume", seq, id, ""); },
                "");
  } else if (pm_host_) {
    SendPlayerMatchHost();
  }
}

void OnlineService::OnServerEvent(const ServerMessage& message) {
  switch (message.kind) {
    case MessageKind::FriendRequest:
      PostNotice(message.request.name + L(" wants to be your friend."));
      Log("online friend request received from=" + message.request.player);
      Refresh();
      break;
    case MessageKind::FriendAdded:
      PostNotice(message.friend_record.name + L(" is now your friend."));
      UpsertFriend(message.friend_record);
      Refresh();
      break;
    case MessageKind::FriendRemoved:
      std::erase_if(friends_, [&](const OnlinePlayerRecord& record) { return record.player == message.player; });
      Refresh();
      break;
    case MessageKind::FriendStatus:
      UpsertFriend(message.friend_record);
      break;
    case MessageKind::FriendOffline:
      for (OnlinePlayerRecord& record : friends_) {
        if (record.player == message.player) {
          record.online = false;
          record.state = PresenceState::Unknown;
        }
      }
      break;
    case MessageKind::MatchCreated:
      if (message.match) {
        OnMatchStarted(*message.match);
      }
      break;
    case MessageKind::MatchPeer:
      OnMatchPeer(message.peer);
      break;
    case MessageKind::MatchEnded:
      if (ForActiveMatch(message.match_id)) {
        OnMatchEnded(message.reason);
      }
      break;
    case MessageKind::MatchReady:
      Log(std::string("online peer ready=") + Bool(message.ready));
      break;
    case MessageKind::MatchPeerLost:
    case MessageKind::MatchPeerBack:
      if (ForActiveMatch(message.match_id)) {
        peer_lost_ = message.kind == MessageKind::MatchPeerLost;
        UpdateSecretCapabilities();
      }
      break;
    case MessageKind::Invite: {
      if (!message.invite) {
        break;
      }
      const InviteEntry& invite = *message.invite;
      std::erase_if(invites_,
                    [&](const InviteEntry& entry) { return entry.session.session == invite.session.session; });
      invites_.push_back(invite);
      PostNotice(invite.session.name + L(" invited you to an Online Match."));
      Log("player_match invite received session=" + invite.session.session + " from=" + invite.session.player);
      break;
    }
    case MessageKind::InviteEnded:
      std::erase_if(invites_, [&](const InviteEntry& entry) { return entry.id == message.invite_id; });
      if (invite_transition_ && invite_transition_->session == message.session && message.reason != "started") {
        FailInviteTransition("invite_ended_" + message.reason);
      }
      Log("player_match invite ended session=" + message.session + " reason=" + message.reason);
      break;
    case MessageKind::MatchTransport:
      OnMatchTransport(message);
      break;
    case MessageKind::RelayClosed:
      if (!ForActiveMatch(message.match_id)) {
        break;
      }
      Log("relay closed reason=" + message.reason + " match=" + match_->match);
      if (transport_choice_ == 1) {
        if (message.reason == "peer_disconnected") {
          FailUdpSetup("peer_disconnected", "");
        } else if (relay_requested_) {
          FailUdpSetup("relay_unavailable", "");
        } else {
          if (config_.udp) {
            config_.udp->ResetRelay();
          }
          relay_available_ = false;
        }
      } else if (transport_choice_ == 3) {
        FailUdpSetup("relay_closed", L("The connection to ") + match_->peer_name + L(" was lost."));
      }
      break;
    case MessageKind::MatchSecret:
      if (ForActiveMatch(message.match_id)) {
        match_secret_ = message.secret;
        UpdateSecretCapabilities();
      }
      break;
    default:
      break;
  }
}

void OnlineService::OnMatchTransport(const ServerMessage& message) {
  if (!ForActiveMatch(message.match_id) || match_->role == "host") {
    return;
  }
  if (match_->relay_token == 0 || !relay_available_ || udp_phase_ == 0 || udp_phase_ == 4) {
    Log("transport choice ignored transport=" + message.transport);
    return;
  }
  Log("transport choice from host transport=" + message.transport);
  if (message.transport == "relay") {
    const std::string elapsed = std::to_string(DirectElapsedMs());
    Log("direct path not established elapsed_ms=" + elapsed + " reason=host_chose_relay");
    Log("relay fallback begin match=" + match_->match + " direct_elapsed_ms=" + elapsed);
    SelectRelay();
    return;
  }
  const std::optional<Candidate> candidate =
      NamedCandidate(config_.udp ? config_.udp->DirectCandidate() : std::nullopt);
  if (candidate) {
    SelectDirect(*candidate);
  } else {
    FailUdpSetup("direct_unconfirmed", "");
  }
}

// ---- Match start, signalling and the transport ----------------------------------------------------------------

void OnlineService::FailInviteTransition(const std::string& reason) {
  if (!invite_transition_) {
    return;
  }
  Log("invite transition failed generation=" + std::to_string(invite_generation_) + " reason=" + reason);
  invite_transition_.reset();
}

void OnlineService::OnMatchStarted(const MatchInfo& info) {
  if (info.guest != config_.image || info.build != static_cast<int32_t>(config_.build)) {
    Log("online match refused: game versions differ");
    FailInviteTransition("game_versions_differ");
    const std::string id = info.match;
    SendMatchLeave(id);
    PostNotice(L("Game versions do not match."));
    return;
  }
  match_ = info;
  ++match_generation_;
  match_secret_ = info.secret;
  UpdateSecretCapabilities();
  peer_signal_.reset();
  lobby_peer_.reset();
  peer_lost_ = false;
  last_failure_.reset();
  const std::string role = RoleText();
  relay_available_ = config_.udp != nullptr && info.relay_token != 0;
  if (config_.udp) {
    config_.udp->ResetRelay();
    config_.udp->ResetStats();
    if (relay_available_) {
      std::weak_ptr<LobbyChannel> weak = channel_;
      config_.udp->PrepareRelay(info.relay_token, [weak](const void* data, size_t size) {
        const std::shared_ptr<LobbyChannel> channel = weak.lock();
        return channel && channel->SendBinary(data, size);
      });
      Log("relay available match=" + info.match + " role=" + role + " relay_available=true");
    } else if (caps_.relay_supported) {
      Log("relay available=false match=" + info.match + " reason=peer_without_relay");
    }
  }
  pm_host_.reset();
  pm_session_.clear();
  if (searching_) {
    StopSearch();
  }
  join_pending_ = false;
  if (invite_transition_ && invite_transition_->session == info.session) {
    Log("invite transition consumed generation=" + std::to_string(invite_generation_));
    invite_transition_.reset();
  } else {
    FailInviteTransition("superseded");
  }
  end_deferred_ = false;
  guest_wait_reported_ = false;
  establish_state_ = 0;
  establish_started_at_ = establish_ready_at_ = establish_failed_at_ = 0;
  establish_failure_.clear();
  if (config_.udp) {
    establish_state_ = 1;
    establish_started_at_ = now_;
    Log("network establishment begin match=" + info.match + " role=" + role + " deadline_ms=15000");
  }
  Log("online match created role=" + role + " guest=" + info.guest);
  Log("player_match " + role + " ready peer=" + info.peer_player);
  PostNotice(L("Connecting to ") + info.peer_name + "...");
  if (!config_.udp) {
    SendEndpoint();
    return;
  }
  if (!config_.udp->IsOpen()) {
    FailUdpSetup("socket_unbound", "");
    return;
  }
  udp_phase_ = 1;
  transport_choice_ = 1;
  stun_results_taken_ = false;
  public_ip_ = 0;
  public_port_ = 0;
  if (stun_results_ || stun_lookup_) {
    return;
  }
  auto lookup = std::make_shared<StunLookupState>();
  stun_lookup_ = lookup;
  auto run = [lookup, resolve = config_.stun_lookup, servers = config_.stun_servers] {
    std::vector<uint64_t> found = resolve ? resolve(servers) : std::vector<uint64_t>{};
    std::lock_guard lock(lookup->mutex);
    lookup->candidates = std::move(found);
    lookup->finished = true;
  };
  if (config_.stun_inline) {
    run();
  } else {
    std::thread(std::move(run)).detach();
  }
}

void OnlineService::OnMatchPeer(const MatchPeerInfo& signal) {
  if (!ForActiveMatch(signal.match) || signal.role == match_->role) {
    return;
  }
  const std::string role = RoleText();
  if (!config_.udp) {
    LobbyPeer record;
    record.host = role == "host";
    record.address = ChoosePeerAddress(config_.lan_addresses, signal);
    record.port = signal.port;
    record.guest = config_.image;
    record.match_generation = match_generation_;
    const bool changed = !lobby_peer_ || lobby_peer_->address != record.address || lobby_peer_->port != record.port;
    peer_signal_ = signal;
    lobby_peer_ = record;
    if (changed) {
      Log("online signaling complete role=" + role + " same_network=" + Bool(signal.same_network) +
          " peer_port=" + std::to_string(signal.port));
      Log("signaling peer raw_address=" + signal.ip + " raw_port=" + std::to_string(signal.port));
      uint32_t address = 0;
      const int form = netplay::ParseIpv4Address(record.address, address);
      Log(std::string("signaling peer parsed family=") + AddressFormText(form));
      Log("signaling peer endpoint=" +
          (form >= 1 && form <= 3 ? Ipv4ToString(address) + ":" + std::to_string(signal.port) : std::string("none")));
      PostNotice(L("Connected with ") + signal.name + ".");
    }
    return;
  }
  if (peer_signal_ && peer_signal_->public_ip == signal.public_ip && peer_signal_->public_port == signal.public_port &&
      peer_signal_->ip == signal.ip && peer_signal_->port == signal.port) {
    const bool same_lan = peer_signal_->lan == signal.lan;
    peer_signal_ = signal;
    if (same_lan) {
      return;
    }
  } else {
    peer_signal_ = signal;
  }
  Log("online signaling complete role=" + role + " same_network=" + Bool(signal.same_network) +
      " peer_port=" + std::to_string(signal.port));
  const std::string shown_public = ShownPublic(signal);
  Log("signaling peer raw_address=" + signal.ip + " raw_port=" + std::to_string(signal.port) +
      " public=" + shown_public);
  Log("peer endpoint update raw=" + signal.ip + ":" + std::to_string(signal.port) + " public=" + shown_public +
      " service_forwards_public=" + Bool(signal.public_endpoints));
  if ((udp_phase_ == 1 || udp_phase_ == 2) && !peer_signal_->public_endpoints && !peer_signal_->same_network &&
      !UsablePublicEndpoint(peer_signal_->public_ip, peer_signal_->public_port)) {
    if (match_->relay_token != 0 && relay_available_) {
      if (!relay_requested_) {
        Log("direct unavailable reason=service_public_endpoints_unsupported");
        if (role == "host") {
          RequestRelay("service_public_endpoints_unsupported");
        }
      }
      return;
    }
    Log("join network capability service_forwards_public=false action=fail_fast");
    Log("udp rendezvous failed reason=service_capability_mismatch worker_public_endpoints_unsupported=true");
    FailUdpSetup("no_direct_path",
                 L("Could not connect to ") + match_->peer_name + L(": the online service is out of date."));
    return;
  }
  if (udp_phase_ == 2 || udp_phase_ == 3) {
    StartPunch();
  }
}

void OnlineService::StartPunch() {
  if (!match_ || !peer_signal_ || !config_.udp) {
    return;
  }
  const MatchPeerInfo& signal = *peer_signal_;
  if (!UsablePublicEndpoint(signal.public_ip, signal.public_port) && !signal.same_network) {
    return;
  }
  if (relay_requested_ || udp_phase_ == 4) {
    return;
  }
  if (udp_phase_ == 2) {
    const std::string shown_public = ShownPublic(signal);
    Log("peer endpoint ready public=" + shown_public + " same_network=" + Bool(signal.same_network));
  }
  const std::vector<Candidate> candidates =
      config_.udp->PeerCandidates(signal, config_.lan_addresses, netplay::Endpoint{public_ip_, public_port_});
  for (const Candidate& candidate : candidates) {
    Log(std::string("peer candidate received type=") + CandidateTypeText(candidate.type) +
        " endpoint=" + Endpoint_ToString({candidate.address, candidate.port}));
  }
  if (candidates.empty()) {
    FailUdpSetup("no_candidates", "");
    return;
  }
  if (match_->relay_token != 0 && relay_available_ && udp_phase_ != 3) {
    direct_deadline_ = std::max(direct_deadline_, now_ + kPunchGrace);
  }
  udp_phase_ = 3;
  punch_candidates_ = candidates;
  Log("udp rendezvous begin candidates=" + std::to_string(candidates.size()));
  config_.udp->BeginPunch(PunchToken(match_->match), match_->role == "host" ? 1 : 2, candidates,
                          static_cast<uint64_t>(Ms(now_)));
}

std::optional<Candidate> OnlineService::NamedCandidate(const std::optional<Candidate>& answer) {
  if (!answer) {
    return std::nullopt;
  }
  // A path is chosen only towards an endpoint the service named for this match; an answer from anywhere else
  // could come from anyone, and is counted and logged once.
  if (std::any_of(punch_candidates_.begin(), punch_candidates_.end(),
                  [&](const Candidate& named) { return SameEndpoint(named, *answer); })) {
    return answer;
  }
  if (!last_ignored_answer_ || !SameEndpoint(*last_ignored_answer_, *answer)) {
    last_ignored_answer_ = answer;
    ++punch_answers_ignored_;
    Log("punch answer ignored endpoint=" + Endpoint_ToString({answer->address, answer->port}) +
        " ignored=" + std::to_string(punch_answers_ignored_));
  }
  return std::nullopt;
}

void OnlineService::SendMatchLeave(const std::string& match_id) {
  SendRequest(RequestKind::MatchLeave,
              [match_id](int32_t seq) { return BuildMatchRequest("match.leave", seq, match_id, ""); }, "");
}

void OnlineService::SendEndpoint() {
  if (!match_) {
    return;
  }
  const std::string id = match_->match;
  const std::vector<std::string> lan = config_.lan_addresses;
  if (!config_.udp) {
    const uint16_t port = RoleText() == "host" ? config_.udp_port : config_.udp_fallback_port;
    SendRequest(
        RequestKind::MatchEndpoint,
        [id, port, lan](int32_t seq) { return BuildMatchEndpoint(seq, id, port, lan, "", 0); }, "");
    return;
  }
  const uint16_t bound = config_.udp->BoundPort();
  const bool usable = public_port_ != 0 && IsPublicIpv4(public_ip_);
  Log("match endpoint advertised=" +
      (usable ? Endpoint_ToString({public_ip_, public_port_}) : std::string("none")) +
      " local=0.0.0.0:" + std::to_string(bound));
  const std::string public_ip = usable ? Ipv4ToString(public_ip_) : std::string();
  const uint16_t public_port = usable ? public_port_ : 0;
  SendRequest(
      RequestKind::MatchEndpoint,
      [id, bound, lan, public_ip, public_port](int32_t seq) {
        return BuildMatchEndpoint(seq, id, bound, lan, public_ip, public_port);
      },
      "");
}

int32_t OnlineService::DirectElapsedMs() const {
  return direct_started_at_ < 0 ? 0 : static_cast<int32_t>(Ms(now_ - direct_started_at_));
}

void OnlineService::BeginDirectProbe() {
  direct_started_at_ = now_;
  direct_deadline_ = now_ + kDirectProbeBudget;
  Log("direct probe begin match=" + (match_ ? match_->match : std::string()) +
      " budget_ms=2500 relay_available=" + Bool(RelayPossible()));
  if (RelayPossible() && match_->role == "host" && caps_.known && !caps_.public_endpoints) {
    Log("direct unavailable reason=service_public_endpoints_unsupported");
    RequestRelay("service_public_endpoints_unsupported");
  }
}

void OnlineService::CheckDirectProbe(const PunchProgress& progress) {
  if (!match_ || match_->role != "host" || relay_requested_) {
    return;
  }
  const std::optional<Candidate> confirmed =
      udp_phase_ == 3 && progress.punch == 2 ? NamedCandidate(progress.selected) : std::nullopt;
  if (confirmed) {
    SelectDirect(*confirmed);
  } else if ((udp_phase_ == 3 && progress.punch == 3) || now_ >= direct_deadline_) {
    RequestRelay(udp_phase_ == 2 ? "peer_endpoint_missing" : "no_punch_answer");
  }
}

void OnlineService::SelectDirect(const Candidate& candidate) {
  const bool announce = RelayPossible() && match_->role == "host";
  udp_phase_ = 4;
  transport_choice_ = 2;
  direct_elapsed_ms_ = DirectElapsedMs();
  if (config_.udp) {
    config_.udp->ResetRelay();
  }
  const netplay::Endpoint endpoint{candidate.address, candidate.port};
  Log("transport selected=direct match=" + (match_ ? match_->match : std::string()) +
      " endpoint=" + Endpoint_ToString(endpoint) + " type=" + CandidateTypeText(candidate.type) +
      " elapsed_ms=" + std::to_string(direct_elapsed_ms_));
  if (announce) {
    const std::string id = match_->match;
    SendRequest(RequestKind::TransportDirect,
                [id](int32_t seq) { return BuildMatchTransport(seq, id, "direct"); }, "");
  }
  ReportEstablished(endpoint, false);
}

void OnlineService::RequestRelay(const std::string& reason) {
  if (!match_ || relay_requested_ || udp_phase_ == 4) {
    return;
  }
  relay_requested_ = true;
  direct_elapsed_ms_ = DirectElapsedMs();
  const std::string elapsed = std::to_string(direct_elapsed_ms_);
  if (reason != "service_public_endpoints_unsupported") {
    Log("direct path not established elapsed_ms=" + elapsed + " reason=" + reason);
  }
  Log("relay fallback begin match=" + match_->match + " direct_elapsed_ms=" + elapsed);
  const std::string id = match_->match;
  SendRequest(RequestKind::TransportRelay, [id](int32_t seq) { return BuildMatchTransport(seq, id, "relay"); },
              id);
}

void OnlineService::SelectRelay() {
  const double remaining = std::max(0.0, establish_started_at_ + kEstablishTime - now_);
  const int64_t elapsed = establish_state_ != 0 ? Ms(now_ - establish_started_at_) : 0;
  Log("relay establishment begin match=" + match_->match + " elapsed_ms=" + std::to_string(elapsed) +
      " relay_budget_remaining_ms=" + std::to_string(Ms(std::min(remaining, 10.0))) +
      " absolute_remaining_ms=" + std::to_string(Ms(remaining)));
  udp_phase_ = 4;
  transport_choice_ = 3;
  relay_used_ = true;
  if (direct_elapsed_ms_ < 0) {
    direct_elapsed_ms_ = DirectElapsedMs();
  }
  if (config_.udp) {
    config_.udp->ResetPunch();
    config_.udp->ActivateRelay();
  }
  relay_stats_at_ = now_ + kRelayStatsInterval;
  Log("relay ready match=" + match_->match + " role=" + RoleText());
  Log("transport selected=relay match=" + match_->match);
  ReportEstablished(netplay::kRelayPeerEndpoint, true);
}

void OnlineService::ReportEstablished(const netplay::Endpoint& peer, bool relay) {
  if (!match_) {
    return;
  }
  LobbyPeer record;
  record.host = match_->role == "host";
  record.address = Ipv4ToString(peer.address);
  record.port = peer.port;
  record.guest = config_.image;
  record.match_generation = match_generation_;
  record.relay = relay;
  lobby_peer_ = record;
  if (establish_state_ == 1) {
    establish_state_ = 2;
    establish_ready_at_ = now_;
    Log("network establishment ready match=" + match_->match + " transport=" + (relay ? "relay" : "direct") +
        " elapsed_ms=" + std::to_string(Ms(now_ - establish_started_at_)));
  }
  PostNotice(L("Connected with ") + (peer_signal_ ? peer_signal_->name : match_->peer_name) + ".");
}

void OnlineService::FailUdpSetup(const std::string& cause, const std::string& user_text) {
  const bool selected = transport_choice_ == 2 || transport_choice_ == 3;
  Log((selected ? "transport lost reason=" : "udp rendezvous failed reason=") + cause);
  if (!match_) {
    return;
  }
  if (!selected) {
    transport_choice_ = 4;
    Log("transport selected=failed match=" + match_->match + " cause=" + cause +
        " relay_available=" + Bool(RelayPossible()));
  }
  FailEstablishment(cause);
  const std::string id = match_->match;
  const std::string peer_name = match_->peer_name;
  if (conn_state_ == 3) {
    SendMatchLeave(id);
  }
  ClearMatch();
  PostNotice(!user_text.empty()
                 ? user_text
                 : L("Could not connect to ") + peer_name + L(": no direct connection between your networks."));
}

void OnlineService::FailEstablishment(const std::string& reason) {
  if (!match_) {
    return;
  }
  last_failure_ = FailedMatch{match_->match, match_->peer_player, match_->role == "host"};
  last_failure_at_ = now_;
  if (establish_state_ != 1 && establish_state_ != 2) {
    return;
  }
  establish_state_ = 3;
  establish_failed_at_ = now_;
  establish_failure_ = establish_failure_reason_ = reason;
  establish_elapsed_ms_ = static_cast<uint32_t>(Ms(now_ - establish_started_at_));
  Log("network establishment failed match=" + match_->match + " reason=" + reason +
      " elapsed_ms=" + std::to_string(establish_elapsed_ms_) + " terminal=true");
}

// ---- Match end and clean-up -----------------------------------------------------------------------------------

void OnlineService::OnMatchEnded(const std::string& reason) {
  Log("online match ended reason=" + reason);
  if (netplay_link_ == 2 || netplay_link_ == 3) {
    end_deferred_ = true;
    return;
  }
  const std::string name = match_ ? match_->peer_name : std::string();
  FailEstablishment("match_ended_" + reason);
  ClearMatch();
  PostNotice(name + (reason == "disconnected" ? L(" disconnected.") : L(" left the match.")));
}

void OnlineService::LeaveMatch() {
  std::lock_guard lock(mutex_);
  if (!match_) {
    return;
  }
  SendFightReport();
  if (conn_state_ == 3) {
    const std::string id = match_->match;
    SendMatchLeave(id);
  }
  ClearMatch();
}

void OnlineService::SetNetplayLink(NetplayLink link, std::optional<uint32_t> rtt_ms) {
  std::lock_guard lock(mutex_);
  const NetplayLink previous = netplay_link_;
  netplay_link_ = link;
  netplay_rtt_ = rtt_ms;
  if (previous != link) {
    ReportNetplayEdge(previous, link);
  }
}

void OnlineService::ReportNetplayEdge(NetplayLink previous, NetplayLink current) {
  if (match_ && (previous < 2) != (current < 2) && conn_state_ == 3) {
    const std::string id = match_->match;
    const bool ready = current >= 2;
    SendRequest(RequestKind::MatchReady, [id, ready](int32_t seq) { return BuildMatchReady(seq, id, ready); }, "");
  }
  if (current == 0 && end_deferred_) {
    ClearMatch();
  }
}

std::optional<LobbySessionIdentity> OnlineService::LobbySessionInfo() {
  std::lock_guard lock(mutex_);
  if (!match_) {
    return std::nullopt;
  }
  return LobbySessionIdentity{match_->match, match_->peer_player, match_->role == "host"};
}

std::optional<FailedMatch> OnlineService::FailedLobbySession() {
  std::lock_guard lock(mutex_);
  if (match_ || !last_failure_ || now_ - last_failure_at_ > kFailedSessionLife) {
    return std::nullopt;
  }
  return last_failure_;
}

ServiceCapabilities OnlineService::Capabilities() {
  std::lock_guard lock(mutex_);
  return caps_;
}

LiveIdentityInfo OnlineService::LiveIdentity() {
  std::lock_guard lock(mutex_);
  return LiveIdentityInfo{conn_state_ == 3 && enabled_, signed_in_code_, signed_in_name_};
}

bool OnlineService::QueueFightReport(const FightReport& report) {
  if (!config_.telemetry_enabled) {
    return false;
  }
  std::lock_guard lock(report_mutex_);
  if (report_count_ >= kReportRing) {
    ++reports_dropped_;
    return false;
  }
  reports_[(report_head_ + report_count_) % kReportRing] = report;
  ++report_count_;
  return true;
}

void OnlineService::SendFightReport() {
  std::vector<FightReport> waiting;
  {
    std::lock_guard lock(report_mutex_);
    while (report_count_ > 0) {
      waiting.push_back(reports_[report_head_]);
      report_head_ = (report_head_ + 1) % kReportRing;
      --report_count_;
    }
  }
  for (const FightReport& report : waiting) {
    const std::string kind = report.kind == 0 ? "start" : "complete";
    if (conn_state_ == 3 && caps_.fight_telemetry && match_ && match_->role == "host" && lobby_peer_ &&
        lobby_peer_->match_generation == report.match_generation) {
      FightTelemetry telemetry;
      telemetry.kind = kind;
      telemetry.fight = report.fight;
      telemetry.p1 = report.p1;
      telemetry.p2 = report.p2;
      telemetry.build = config_.image;
      telemetry.transport = lobby_peer_->relay ? "relay" : "direct";
      telemetry.platform = config_.platform;
      telemetry.result = report.result == 1 ? "p1" : report.result == 2 ? "p2" : report.result == 3 ? "draw" : "";
      const std::string id = match_->match;
      SendRequest(RequestKind::TelemetryFight,
                  [id, telemetry](int32_t seq) { return BuildFightTelemetry(seq, id, telemetry); }, "");
      ++reports_sent_;
      Log("fight telemetry sent kind=" + kind + " fight=" + std::to_string(report.fight) +
          " transport=" + telemetry.transport);
    } else {
      Log("fight telemetry dropped kind=" + kind + " fight=" + std::to_string(report.fight));
    }
  }
}

void OnlineService::ClearMatch() {
  if (match_) {
    SendFightReport();
    const netplay::RelayStats counters = config_.udp ? config_.udp->Counters() : netplay::RelayStats{};
    if (relay_used_) {
      LogRelayStats(counters);
    }
    const char* selected = transport_choice_ == 2   ? "direct"
                           : transport_choice_ == 3 ? "relay"
                           : transport_choice_ == 4 ? "failed"
                                                    : "none";
    const int64_t direct_ms = direct_elapsed_ms_ >= 0 ? direct_elapsed_ms_
                              : direct_started_at_ < 0 ? 0
                                                       : static_cast<int64_t>((now_ - direct_started_at_) * 1000.0);
    const bool relayed = transport_choice_ == 3;
    Log("match transport summary match=" + match_->match + " selected=" + selected +
        " direct_attempted=" + Bool(direct_started_at_ >= 0) + " direct_elapsed_ms=" + std::to_string(direct_ms) +
        " relay_available=" + Bool(relay_available_ || relay_used_) + " relay_used=" + Bool(relay_used_) +
        " tx_packets=" + std::to_string(relayed ? counters.relay_frames_sent : counters.direct_sent) +
        " rx_packets=" + std::to_string(relayed ? counters.relay_frames_received : counters.received));
    match_.reset();
  }
  match_secret_.reset();
  UpdateSecretCapabilities();
  peer_signal_.reset();
  lobby_peer_.reset();
  peer_lost_ = false;
  end_deferred_ = false;
  if (config_.udp) {
    if (udp_phase_ != 0) {
      config_.udp->ResetPunch();
    }
    config_.udp->ResetRelay();
  }
  udp_phase_ = 0;
  punch_candidates_.clear();
  last_ignored_answer_.reset();
  stun_results_taken_ = false;
  public_ip_ = 0;
  public_port_ = 0;
  transport_choice_ = 0;
  direct_started_at_ = -1;
  direct_elapsed_ms_ = -1;
  relay_available_ = relay_requested_ = relay_used_ = false;
  relay_tx_logged_ = relay_rx_logged_ = 0;
  establish_state_ = 0;
  establish_started_at_ = establish_failed_at_ = 0;
  establish_failure_.clear();
}

// ---- Secret characters ---------------------------------------------------------------------------------------

void OnlineService::AnnounceSecretCapabilities() {
  secret_confirmed_ = secret_local_ = ReadSecretProvider();
  secret_update_pending_ = false;
  UpdateSecretCapabilities();
}

void OnlineService::UpdateSecretCapabilities() {
  const bool known = match_ && match_secret_.has_value();
  const bool negotiated = known && !peer_lost_;
  std::array<uint8_t, 6> peer{};
  if (known) {
    for (size_t i = 0; i < 3; ++i) {
      peer[i] = match_secret_->peer_supports[i] ? 1 : 0;
      peer[i + 3] = match_secret_->peer_enabled[i] ? 1 : 0;
    }
  }
  std::array<uint8_t, 3> effective{};
  uint8_t service_mask = 0;
  if (negotiated) {
    for (size_t i = 0; i < 3; ++i) {
      const uint8_t n = peer[i] && secret_local_[i] && secret_local_[i + 3] ? peer[i + 3] : 0;
      effective[i] = n && match_secret_->effective[i] ? 1 : 0;
    }
    service_mask = Mask(match_secret_->effective[0], match_secret_->effective[1], match_secret_->effective[2]);
  }
  secret_effective_ = Mask(effective[0], effective[1], effective[2]);
  const SecretLogged& last = secret_logged_;
  const bool unchanged =
      last.exists && last.local == secret_local_ && last.peer_known == known && (!known || last.peer == peer);
  if (!unchanged) {
    if (!last.exists || last.local != secret_local_) {
      Log("online secret-cap local gorrath=" + std::to_string(secret_local_[3]) +
          " dark=" + std::to_string(secret_local_[4]) + " savage=" + std::to_string(secret_local_[5]));
    }
    if (known && (!last.exists || !last.peer_known || last.peer != peer)) {
      Log("online secret-cap peer gorrath=" + std::to_string(peer[3]) + " dark=" + std::to_string(peer[4]) +
          " savage=" + std::to_string(peer[5]) + " supports=" + std::to_string(Mask(peer[0], peer[1], peer[2])));
    }
    if (negotiated && service_mask != secret_effective_) {
      Log("online secret-cap service answer overridden service=" + std::to_string(service_mask) +
          " verified=" + std::to_string(secret_effective_));
    }
  }
  if (!last.exists || last.effective != effective) {
    Log("online secret-cap effective gorrath=" + std::to_string(effective[0]) +
        " dark=" + std::to_string(effective[1]) + " savage=" + std::to_string(effective[2]));
  }
  secret_logged_ = SecretLogged{true, secret_local_, peer, known, effective};
}

// ---- Player matches ------------------------------------------------------------------------------------------

void OnlineService::CreatePlayerMatch(const std::vector<SessionRule>& rules) {
  std::lock_guard lock(mutex_);
  if (match_) {
    return;
  }
  if (!pm_host_) {
    Log("player_match create begin");
  }
  pm_host_ = rules;
  if (conn_state_ == 3) {
    SendPlayerMatchHost();
  }
}

void OnlineService::SendPlayerMatchHost() {
  pm_host_refresh_at_ = now_ + kHostRefresh;
  SendRequest(RequestKind::PmHost,
              [rules = pm_host_.value_or(std::vector<SessionRule>{}), qos = pm_qos_](int32_t seq) {
                return BuildPlayerMatchHost(seq, rules, qos);
              },
              "");
}

void OnlineService::CancelPlayerMatch() {
  std::lock_guard lock(mutex_);
  if (!pm_host_) {
    return;
  }
  pm_host_.reset();
  pm_session_.clear();
  pm_qos_.clear();
  Log("player_match advertisement removed");
  if (conn_state_ == 3) {
    SendRequest(RequestKind::PmCancel, [](int32_t seq) { return BuildRequest("pm.cancel", seq, ""); }, "");
  }
}

void OnlineService::SetQosData(const std::vector<uint8_t>& data) {
  std::lock_guard lock(mutex_);
  const std::string text = HexEncode(data.data(), data.size());
  if (text == pm_qos_) {
    return;
  }
  pm_qos_ = text;
  Log("player_match qos listen bytes=" + std::to_string(data.size()));
  if (pm_host_ && conn_state_ == 3) {
    SendPlayerMatchHost();
  }
}

void OnlineService::BeginPlayerMatchSearch() {
  if (searching_) {
    return;
  }
  searching_ = true;
  ++search_generation_;
  search_poll_at_ = 0;
  sessions_.clear();
  search_replies_ = 0;
  sessions_at_ = -1e9;
  Log("player_match search begin");
}

void OnlineService::SendPlayerMatchSearch() {
  search_poll_at_ = now_ + kSearchPoll;
  SendRequest(RequestKind::PmSearch, [](int32_t seq) { return BuildRequest("pm.search", seq, ""); }, "");
}

void OnlineService::StopSearch() {
  searching_ = false;
  ++search_generation_;
  search_poll_at_ = 0;
}

std::optional<double> OnlineService::EarliestSearchSent(int32_t generation) const {
  std::optional<double> first_sent;
  for (const auto& [seq, request] : pending_) {
    if (request.kind == RequestKind::PmSearch && request.search_generation == generation) {
      first_sent = std::min(first_sent.value_or(request.sent_at), request.sent_at);
    }
  }
  return first_sent;
}

PlayerMatchSearchState OnlineService::SearchPlayerMatches() {
  std::lock_guard lock(mutex_);
  BeginPlayerMatchSearch();
  PlayerMatchSearchState result{search_generation_, false};
  if (conn_state_ != 3 || now_ - sessions_at_ < 1.0) {
    return result;
  }
  std::optional<double> first_sent = EarliestSearchSent(search_generation_);
  if (!first_sent) {
    SendPlayerMatchSearch();
    Log("player_match search requested for guest");
    first_sent = now_;
  }
  if (sessions_.empty() && !invite_transition_) {
    result.pending = now_ - *first_sent < kSearchWait;
    if (result.pending) {
      Log("player_match search pending");
    }
  }
  return result;
}

bool OnlineService::SearchPending(int32_t generation) {
  std::lock_guard lock(mutex_);
  if (!searching_ || generation != search_generation_) {
    return false;
  }
  const std::optional<double> first_sent = EarliestSearchSent(generation);
  return first_sent && now_ - *first_sent < kSearchWait;
}

void OnlineService::StopPlayerMatchSearch() {
  std::lock_guard lock(mutex_);
  if (searching_) {
    StopSearch();
  }
}

std::vector<SessionRecord> OnlineService::SessionList() {
  std::lock_guard lock(mutex_);
  std::vector<SessionRecord> list = sessions_;
  if (invite_transition_ && std::none_of(list.begin(), list.end(), [&](const SessionRecord& record) {
        return record.session == invite_transition_->session;
      })) {
    list.push_back(*invite_transition_);
  }
  return list;
}

bool OnlineService::JoinPlayerMatch(const std::string& session) {
  std::lock_guard lock(mutex_);
  const bool known =
      std::any_of(sessions_.begin(), sessions_.end(),
                  [&](const SessionRecord& record) { return record.session == session; }) ||
      (invite_transition_ && invite_transition_->session == session);
  if (!known || conn_state_ != 3 || match_ || join_pending_) {
    Log("player_match join refused session=" + session);
    return false;
  }
  join_pending_ = true;
  if (searching_) {
    StopSearch();
  }
  Log("player_match join begin session=" + session);
  SendRequest(RequestKind::PmJoin, [session](int32_t seq) { return BuildPlayerMatchJoin(seq, session); }, session);
  return true;
}

// ---- Friends and invites ------------------------------------------------------------------------------------

void OnlineService::FriendRequestFailed(const std::string& code, const char* reason, const std::string& message) {
  Log("online friend request failed code=" + (code.empty() ? std::string("-") : code) + " reason=" + reason);
  PostNotice(message);
}

FriendRequestResult OnlineService::AddFriend(const std::string& typed) {
  std::lock_guard lock(mutex_);
  const std::string code = NormalizeFriendCode(typed);
  if (conn_state_ != 3) {
    FriendRequestFailed(code, "not_connected", L("Not connected to the online service."));
    return FriendRequestResult::NotConnected;
  }
  if (code.empty()) {
    FriendRequestFailed(code, "invalid", ServiceErrorText("bad_request"));
    return FriendRequestResult::InvalidCode;
  }
  if (code == signed_in_code_) {
    FriendRequestFailed(code, "own_code", L("That is your own friend code."));
    return FriendRequestResult::OwnCode;
  }
  if (std::any_of(friends_.begin(), friends_.end(), [&](const OnlinePlayerRecord& r) { return r.player == code; })) {
    FriendRequestFailed(code, "already_friends", L("Already friends."));
    return FriendRequestResult::AlreadyFriends;
  }
  if (std::any_of(outgoing_requests_.begin(), outgoing_requests_.end(),
                  [&](const FriendRequestEntry& r) { return r.player == code; })) {
    FriendRequestFailed(code, "already_pending", L("Friend request already pending."));
    return FriendRequestResult::AlreadyPending;
  }
  Log("online friend request sent code=" + code);
  SendRequest(RequestKind::FriendsAdd, [code](int32_t seq) { return BuildFriendsAdd(seq, code); }, code);
  return FriendRequestResult::Sent;
}

void OnlineService::AcceptFriend(const std::string& player) {
  std::lock_guard lock(mutex_);
  std::erase_if(incoming_requests_, [&](const FriendRequestEntry& r) { return r.player == player; });
  SendRequest(RequestKind::FriendsAccept,
              [player](int32_t seq) { return BuildPlayerRequest("friends.accept", seq, player); }, "");
}

void OnlineService::DeclineFriend(const std::string& player) {
  std::lock_guard lock(mutex_);
  std::erase_if(incoming_requests_, [&](const FriendRequestEntry& r) { return r.player == player; });
  std::erase_if(outgoing_requests_, [&](const FriendRequestEntry& r) { return r.player == player; });
  SendRequest(RequestKind::FriendsDecline,
              [player](int32_t seq) { return BuildPlayerRequest("friends.decline", seq, player); }, "");
}

void OnlineService::RemoveFriend(const std::string& player) {
  std::lock_guard lock(mutex_);
  std::erase_if(friends_, [&](const OnlinePlayerRecord& r) { return r.player == player; });
  SendRequest(RequestKind::FriendsRemove,
              [player](int32_t seq) { return BuildPlayerRequest("friends.remove", seq, player); }, "");
}

void OnlineService::UpsertFriend(const OnlinePlayerRecord& record) {
  for (OnlinePlayerRecord& entry : friends_) {
    if (entry.player == record.player) {
      entry = record;
      return;
    }
  }
  friends_.push_back(record);
}

bool OnlineService::SendInvite(const std::string& player) {
  std::lock_guard lock(mutex_);
  if (conn_state_ == 3 && pm_host_ && !pm_session_.empty() && !match_) {
    Log("player_match invite friend=" + player + " session=" + pm_session_);
    SendRequest(RequestKind::InviteSend,
                [player](int32_t seq) { return BuildPlayerRequest("invite.send", seq, player); }, player);
    return true;
  }
  Log("player_match invite refused friend=" + player + " reason=no_player_match");
  PostNotice(L("Create an Online Match first."));
  return false;
}

std::vector<InviteEntry> OnlineService::InviteList() {
  std::lock_guard lock(mutex_);
  return invites_;
}

std::optional<SessionRecord> OnlineService::AcceptInvite(const std::string& invite) {
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(invites_.begin(), invites_.end(), [&](const InviteEntry& entry) { return entry.id == invite; });
  if (found == invites_.end() || conn_state_ != 3 || match_) {
    return std::nullopt;
  }
  FailInviteTransition("replaced");
  invite_transition_ = found->session;
  ++invite_generation_;
  invites_.erase(found);
  Log("player_match invite accepted session=" + invite_transition_->session);
  return invite_transition_;
}

void OnlineService::DeclineInvite(const std::string& invite) {
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(invites_.begin(), invites_.end(), [&](const InviteEntry& entry) { return entry.id == invite; });
  if (found == invites_.end()) {
    return;
  }
  Log("player_match invite declined session=" + found->session.session);
  invites_.erase(found);
  if (conn_state_ == 3) {
    SendRequest(RequestKind::InviteDecline, [invite](int32_t seq) { return BuildInviteDecline(seq, invite); }, "");
  }
}

// ---- The connection test ------------------------------------------------------------------------------------

void OnlineService::StartConnectionTest() {
  std::lock_guard lock(mutex_);
  if (!enabled_ || testing_) {
    return;
  }
  last_report_.reset();
  EnsureIdentity();
  testing_ = true;
  connection_test_ = std::make_shared<TestState<ConnectionReport>>();
  ConnectionTestSource source;
  source.lobby_url = config_.lobby_url;
  source.identity = identity_;
  source.player_name = EffectiveOnlineName();
  source.guest = config_.image;
  source.build = static_cast<int32_t>(config_.build);
  source.stun_servers = config_.stun_servers;
  source.upnp = config_.upnp;
  source.ports = {config_.udp_port, config_.udp_fallback_port};
  ConnectionTestRunner<ConnectionReport> runner = config_.run_connection_test;
  if (!runner) {
    runner = [](const ConnectionTestRequest&) -> ConnectionReport { throw std::runtime_error("no connection test"); };
  }
  StartConnectionTestJob(connection_test_, std::move(runner), BuildConnectionTestRequest(source), false);
}

}  // namespace pugil::online
