#include "src/online/online_service.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "src/localization/ui_text.h"
#include "src/online/requests.h"
#include "src/online/service_address.h"
#include "src/online/service_texts.h"

namespace pugil::online {

// The launcher's rule for online names (ASCII letters, digits, "_" and "-", at most 16; "Player" when none).
std::string SanitizeOnlineName(std::string_view text);

namespace {

constexpr double kSignInDeadline = 15.0;
constexpr double kMaxReconnectDelay = 20.0;
constexpr double kLongPause = 60.0;
constexpr double kRefreshInterval = 30.0;

}  // namespace

bool IsTerminalSignInCode(const std::string& code) {
  return code == "proto" || code == "bad_game" || code == "bad_guest" || code == "unauthorized";
}

OnlineService::OnlineService(ServiceConfig config) : config_(std::move(config)) {}

OnlineService::~OnlineService() { DropChannel(); }

void OnlineService::Log(const std::string& line) const {
  if (config_.log) {
    config_.log(line);
  }
}

void OnlineService::PostNotice(const std::string& text) {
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
  DropChannel();
  conn_state_ = 0;
  pending_.clear();
  friends_.clear();
  incoming_requests_.clear();
  outgoing_requests_.clear();
  signed_in_code_.clear();
  friends_loaded_ = false;
  status_ = 0;
  status_text_.clear();
  notice_.clear();
  notices_.clear();
  next_connect_at_ = 0;
  reconnect_delay_ = 1.0;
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

OnlineSnapshot OnlineService::Snapshot() {
  std::lock_guard lock(mutex_);
  OnlineSnapshot snapshot;
  snapshot.status = status_;
  snapshot.status_text = status_text_;
  snapshot.friend_code = signed_in_code_;
  snapshot.friends = friends_;
  snapshot.incoming_requests = incoming_requests_;
  snapshot.outgoing_requests = outgoing_requests_;
  snapshot.notices = notices_;
  return snapshot;
}

void OnlineService::Pump(double now) {
  std::lock_guard lock(mutex_);
  now_ = now;
  if (!enabled_) {
    return;
  }
  if (conn_state_ == 0 && !channel_ && now >= next_connect_at_) {
    Connect(now);
  }
  ChannelEvent event;
  while (channel_ && channel_->Poll(event)) {
    OnEvent(event, now);
  }
  if ((conn_state_ == 1 || conn_state_ == 2) && now > connect_deadline_) {
    OnLinkLost("timeout", now);
  }
  if (conn_state_ != 3) {
    return;
  }
  if (now >= next_refresh_at_) {
    Refresh();
  }
}

void OnlineService::Connect(double now) {
  if (!EnsureIdentity()) {
    status_ = 4;
    status_text_ = LocalizeUiText("Online identity is unavailable.");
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
    status_text_ = LocalizeUiText("Connecting");
  }
}

void OnlineService::OnLinkLost(const std::string& reason, double now) {
  Log("online worker disconnected reason=" + reason);
  DropChannel();
  pending_.clear();
  const int32_t old_state = conn_state_;
  conn_state_ = 0;
  for (OnlinePlayerRecord& record : friends_) {
    record.online = false;
    record.state = PresenceState::Unknown;
  }
  if (old_state == 3) {
    PostNotice(LocalizeUiText("Connection lost. Reconnecting..."));
  }
  if (!signed_in_code_.empty()) {
    status_ = 1;
    status_text_ = LocalizeUiText("Reconnecting");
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

void OnlineService::SendRequest(RequestKind kind, const std::function<std::string(int32_t)>& build,
                                const std::string& context) {
  if (!channel_ || conn_state_ < 2) {
    return;
  }
  const int32_t seq = next_seq_++;
  pending_[seq] = PendingRequest{kind, context, search_generation_, now_};
  channel_->SendText(build(seq));
}

void OnlineService::OnEvent(const ChannelEvent& event, double now) {
  switch (event.kind) {
    case 0: {
      Log("online worker connected");
      conn_state_ = 2;
      connect_deadline_ = now + kSignInDeadline;
      SendRequest(
          RequestKind::Hello,
          [this](int32_t seq) {
            HelloFields fields;
            fields.guest = config_.image;
            fields.build = static_cast<int32_t>(config_.build);
            fields.player = identity_.friend_code;
            fields.token = identity_.token;
            fields.name = EffectiveOnlineName();
            fields.version = config_.version;
            fields.platform = config_.platform;
            fields.presence = true;
            fields.relay = false;  // no game socket to relay for yet
            fields.telemetry = config_.telemetry_enabled;
            return BuildHello(seq, fields);
          },
          "");
      break;
    }
    case 1: {
      std::optional<ServerMessage> message = ParseServerMessage(event.data);
      if (!message) {
        Log("online error malformed server message");
        break;
      }
      if (message->kind == MessageKind::Reply) {
        OnResponse(*message, now);
      }
      break;
    }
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
  switch (request.kind) {
    case RequestKind::Hello:
      if (ok) {
        OnGreeted(message);
        break;
      }
      Log("online sign-in refused code=" + message.code);
      status_ = IsTerminalSignInCode(message.code) ? 4 : 3;
      status_text_ = ServiceErrorText(message.code);
      DropChannel();
      conn_state_ = 0;
      next_connect_at_ = now + (IsTerminalSignInCode(message.code) ? kLongPause : reconnect_delay_);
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
  }
}

void OnlineService::OnGreeted(const ServerMessage& message) {
  const int32_t previous_status = status_;
  const bool had_code = !signed_in_code_.empty();
  conn_state_ = 3;
  status_ = 2;
  status_text_ = LocalizeUiText("Online");
  reconnect_delay_ = 1.0;
  signed_in_code_ = message.friend_code.empty() ? identity_.friend_code : message.friend_code;
  signed_in_name_ = EffectiveOnlineName();
  Log(std::string("online signed in") + (previous_status == 1 && had_code ? " (reconnected)" : "") +
      " name=" + signed_in_name_ + " code=" + signed_in_code_);
  caps_ = message.capabilities ? *message.capabilities : ServiceCapabilities{};
  if (caps_.known) {
    Log("online service capabilities protocol=" + std::to_string(caps_.protocol_version) +
        " worker_build=" + (caps_.worker_build.empty() ? std::string("-") : caps_.worker_build) +
        " public_endpoints=" + (caps_.public_endpoints ? "true" : "false") +
        " relay_supported=" + (caps_.relay_supported ? "true" : "false"));
  } else {
    Log("online service capabilities protocol=legacy worker_build=legacy public_endpoints=unknown "
        "relay_supported=false");
  }
  Log(std::string("relay capability available=") + (caps_.relay_supported ? "true" : "false"));
  Log(std::string("online secret-cap service supported=") + (caps_.secret_characters ? "true" : "false"));
  Log(std::string("online lobby service supported=") + (caps_.public_lobby ? "true" : "false"));
  Refresh();
}

}  // namespace pugil::online
