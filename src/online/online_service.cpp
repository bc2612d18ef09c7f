/*
 * Keeps the player's link to the online service and the state that screens and the game read from
 * it. Pump drives it: it connects, polls the channel, routes replies through OnResponse and pushed
 * events through OnServerEvent, then sends what is due. Requests leave through SendRequest, which
 * files them in pending_ by sequence number so that a reply finds its kind and context. Entry
 * points lock mutex_ and the inner helpers rely on that lock; queued fight reports have a ring and
 * a lock of their own. Building the game connection of a match is handed to establishment_, which
 * calls back through EstablishmentLink.
 */
#include "src/online/online_service.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <cmath>
#include <string_view>
#include <utility>

#include "src/localization/ui_text.h"
#include "src/netplay/transport.h"
#include "src/online/establishment.h"
#include "src/online/ipv4.h"
#include "src/online/online_names.h"
#include "src/online/service_address.h"
#include "src/online/service_texts.h"

namespace pugil::online {

namespace {

// These times are seconds on the clock that Pump receives as now. Some depend on each other:
// kSearchPoll is shorter than kSearchWait, so a second search request can leave while a caller
// still waits for the first answer.
constexpr double kSignInDeadline = 15.0;
constexpr double kMaxReconnectDelay = 20.0;
constexpr double kLongPause = 60.0;
constexpr double kRefreshInterval = 30.0;
constexpr double kRetireTime = 2.0;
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

// Packs three 0/1 flags into bits 0, 1 and 2. The shift binds tighter than the OR, so Mask(1, 0,
// 1) is 1 | 0 | 4 = 5. Inputs must be 0 or 1, since a larger value would spill into the
// neighbouring bits.
uint8_t Mask(uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(a | b << 1 | c << 2); }

// Unpacks the layout that ReadSecretProvider writes: bytes 0 to 2 say what is supported, bytes 3
// to 5 what is enabled, with the same index order in both halves. The two functions must change
// together.
SecretCapabilities ToCapabilities(const std::array<uint8_t, 6>& bytes) {
  SecretCapabilities caps;
  for (size_t i = 0; i < 3; ++i) {
    caps.supports[i] = bytes[i] != 0;
    caps.enabled[i] = bytes[i + 3] != 0;
  }
  return caps;
}

}  // namespace

// After one of these codes OnResponse shows status 4 and waits kLongPause before the next attempt.
// Other refusals get status 3 and the much shorter reconnect delay.
bool IsTerminalSignInCode(const std::string& code) {
  return code == "proto" || code == "bad_game" || code == "bad_guest" || code == "unauthorized";
}

// The friend can be gone from the list by the time an invite reply arrives, so an unknown player
// gets a neutral localized phrase instead of an empty name.
std::string FriendDisplayName(const std::vector<OnlinePlayerRecord>& friends, const std::string& player) {
  for (const OnlinePlayerRecord& record : friends) {
    if (record.player == player) {
      return record.name;
    }
  }
  return L("Your friend");
}

EstablishmentConfig OnlineService::EstablishmentSettings(const ServiceConfig& config) {
  EstablishmentConfig settings;
  settings.guest = config.image;
  settings.ports = {config.udp_port, config.udp_fallback_port};
  settings.local_addresses = config.lan_addresses;
  settings.stun_list = config.stun_servers;
  settings.stun_resolver = config.stun_resolver;
  settings.run_inline = config.stun_inline;
  settings.socket = config.udp;
  return settings;
}

// establishment_ is built from config_, not from the parameter, which has been moved from by then.
// It also takes a reference to establishment_host_. Members are initialized in the order the class
// declares them, so config_, establishment_host_ and establishment_ must stay declared in that
// order.
OnlineService::OnlineService(ServiceConfig config)
    : config_(std::move(config)),
      establishment_host_(*this),
      establishment_(EstablishmentSettings(config_), establishment_host_) {}

// These forwarders reach into the service without locking mutex_, so they rely on the call that
// led into establishment_ already holding it.
void OnlineService::EstablishmentLink::Log(const std::string& line) { service_.Log(line); }

// The kind crosses this interface as a plain integer, so it has to be the numeric value of a
// RequestKind. OnResponse later switches on it to route the reply.
void OnlineService::EstablishmentLink::SendRequest(int32_t kind, RequestBuilder builder, const std::string& key) {
  service_.SendRequest(static_cast<RequestKind>(kind), builder, key);
}

void OnlineService::EstablishmentLink::PostNotice(const std::string& text) { service_.PostNotice(text); }

bool OnlineService::EstablishmentLink::LinkReady() { return service_.conn_state_ == 3; }

ServiceCapabilities OnlineService::EstablishmentLink::Capabilities() { return service_.caps_; }

netplay::RelaySendFunction OnlineService::EstablishmentLink::RelaySender() {
  return MakeRelaySender(service_.channel_);
}

// ClearMatch calls establishment_.Clear, so this callback re-enters the object that made it. After
// it returns, the caller must expect both match_ and its own match state to have been cleared.
void OnlineService::EstablishmentLink::EndMatch() { service_.ClearMatch(); }

OnlineService::~OnlineService() {
  DropChannel();
  if (retiring_channel_) {
    retiring_channel_->Close();
  }
}

// The log callback is optional. It can run while mutex_ is held, so it should not call back into
// the service.
void OnlineService::Log(const std::string& line) const {
  if (config_.log) {
    config_.log(line);
  }
}

// A notice takes two routes. notices_ is a queue that TakeNotices empties, so each entry is handed
// out once; notice_ is the latest text with its time, which TakeSnapshot passes through
// FreshNotice. Dropping the oldest queued entry does not touch notice_.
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

// Only closes and forgets the channel. The caller has to bring conn_state_ in line itself; leaving
// it at 3 would keep PumpSignedIn running with no link behind it.
void OnlineService::DropChannel() {
  if (channel_) {
    channel_->Close();
    channel_.reset();
  }
}

// Events name the match they belong to. This check keeps a late event about an earlier match from
// changing the current one.
bool OnlineService::ForActiveMatch(const std::string& match_id) const {
  return match_ && match_->match == match_id;
}

// Any role other than "host" reads as "join", and so does having no match. Call it after match_ is
// set, as OnMatchStarted does.
std::string OnlineService::RoleText() const { return match_ && match_->role == "host" ? "host" : "join"; }

// The image is kept in two places that must agree: config_ feeds the hello and the version check
// in OnMatchStarted, and establishment_ has its own setting. An open sign-in is not repeated, so
// the new values reach the service with the next hello.
void OnlineService::SetGuestImage(const std::string& image, uint32_t build) {
  std::lock_guard lock(mutex_);
  config_.image = image;
  config_.build = build;
  establishment_.SetGuest(image);
}

void OnlineService::ApplySettings(const OnlineSettings& settings) {
  std::lock_guard lock(mutex_);
  const bool was_enabled = enabled_;
  const std::string old_name = online_name_;
  enabled_ = settings.enabled;
  online_name_ = SanitizeOnlineName(settings.name);
  lobby_visible_ = settings.lobby_visible;
  if (online_name_ != old_name) {
    // Starts the kNameDebounce wait. now_ is the time of the last Pump, so the wait is measured on
    // the same clock that PumpSignedIn reads.
    name_changed_at_ = now_;
  }
  // Only a switch from on to off goes on to the teardown below. Switching on needs no work here,
  // because Pump connects by itself once enabled_ is true and next_connect_at_ has passed.
  if (!was_enabled || enabled_) {
    return;
  }
  if (conn_state_ == 3 && channel_) {
    // The last "match.leave" travels on the old link, which stays open a moment for it.
    if (match_) {
      // Sent straight on the channel instead of through SendRequest, because pending_ is cleared a
      // few lines down and nobody waits for the reply. It must leave before the channel is moved
      // away.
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
  // With the state at 0 first, ClearMatch below can send nothing: SendRequest drops its work, and
  // waiting fight reports are logged as dropped.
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
    // A new generation makes a search handle that a caller still holds fail in SearchCurrent and
    // SearchPending.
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
  // Zero lets the first Pump after switching on again connect at once, and the delay returns to
  // its first step of one second.
  next_connect_at_ = 0;
  reconnect_delay_ = 1.0;
  netplay_link_ = 0;
  secret_update_pending_ = false;
  secret_retry_at_ = 0;
  ResetLobbyState();
  lobby_publish_at_ = 0;
  lobby_wanted_at_ = -1e9;
}

// Forgets what the service confirmed about the lobby, but keeps the player's wish in
// lobby_visible_. With lobby_published_ false and the wish true, PumpSignedIn publishes again
// after the next sign-in. It also lifts lobby_bad_request_, so a lobby that was switched off by a
// refusal gets another try.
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

// The resolver runs once per service object and its result is kept, failures included. Later calls
// answer from identity_, so an unusable identity stays unusable while Connect keeps checking it
// after each long pause.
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

// A temporary identity gets the suffix "-2", with the name cut to 14 bytes first so that the
// result has at most 16. "ChampionPlayer99" becomes "ChampionPlayer-2". PumpSignedIn compares this
// result with signed_in_name_, so the same settings must keep giving the same text, or the service
// would sign in over and over.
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
  // This carries the number of search replies, not search_generation_, so a reader can tell that a
  // new answer arrived even when the list looks the same. It starts again from 0 with each new
  // search.
  snapshot.sessions_generation = static_cast<int32_t>(search_replies_);
  snapshot.match = SummarizeMatch(
      match_, peer_lost_,
      NetplayLinkReport{static_cast<int32_t>(netplay_link_), static_cast<int32_t>(netplay_rtt_.value_or(0)),
                        netplay_rtt_.has_value()},
      establishment_);
  snapshot.own_secret = ToCapabilities(secret_local_);
  snapshot.secret_service = caps_.secret_characters;
  snapshot.match_active = match_.has_value();
  if (match_ && match_secret_) {
    snapshot.peer_secret = match_secret_;
  }
  snapshot.effective_secret = secret_effective_;
  snapshot.lobby_available = caps_.public_lobby && !lobby_bad_request_;
  // Shows what the service confirmed, not the setting. After the player flips the setting, the old
  // value stays until the publish reply arrives.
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

std::optional<ActiveMatchRecord> OnlineService::ActiveMatch() {
  std::lock_guard lock(mutex_);
  return match_ ? establishment_.ActiveMatch() : std::nullopt;
}

int32_t OnlineService::GuestWaitBegin() {
  std::lock_guard lock(mutex_);
  return establishment_.GuestWaitBegin(enabled_, now_);
}

void OnlineService::GuestWaitComplete(bool connected) {
  std::lock_guard lock(mutex_);
  establishment_.GuestWaitComplete(connected, now_);
}

std::vector<std::string> OnlineService::TakeNotices() {
  std::lock_guard lock(mutex_);
  // Hands over the queue and leaves an empty one, so two readers would share the notices between
  // them rather than both see them all.
  return std::exchange(notices_, {});
}

void OnlineService::WantLobbyList() {
  std::lock_guard lock(mutex_);
  // A screen that comes back to the list after a pause gets a fresh one at once.
  if (now_ - lobby_wanted_at_ > 2.0) lobby_list_at_ = std::min(lobby_list_at_, now_);
  // A screen has to repeat this call while it shows the list, because PumpSignedIn asks only
  // within 2 seconds of the last one. Example: a list asked for at 100 puts the next at 130. If
  // the screen calls last at 105 and again at 110, the gap of 5 pulls the next request forward to
  // 110.
  lobby_wanted_at_ = now_;
}

// ---- The worker step -------------------------------------------------------------------------------------------

void OnlineService::Pump(double now) {
  // The order of steps matters. The retiring channel is served before the enabled_ check, since it
  // exists because the service was switched off. Events are read before the deadline check, so an
  // answer that is already waiting beats the timeout, and a sign-in finished in this step lets
  // PumpSignedIn run at once.
  std::lock_guard lock(mutex_);
  now_ = now;
  PumpRetiring();
  if (!enabled_) {
    return;
  }
  PumpConnectionTest();
  if (match_) {
    establishment_.Pump(now);
  }
  if (conn_state_ == 0 && !channel_ && now >= next_connect_at_) {
    Connect(now);
  }
  ChannelEvent event;
  // channel_ is tested again on each turn because an event can drop it, for example a refused
  // hello or a closed link. match_ is tested again after the loop for the same reason: events
  // start and end matches.
  while (channel_ && channel_->Poll(event)) {
    OnEvent(event, now);
  }
  if (match_) {
    establishment_.WatchRelay(now);
  }
  SendFightReport();
  // States 1 and 2 are waiting for the link and waiting for the hello reply. Each gets its own
  // kSignInDeadline, because OnEvent restarts the clock when the link opens.
  if ((conn_state_ == 1 || conn_state_ == 2) && now > connect_deadline_) {
    OnLinkLost("timeout", now);
  }
  if (conn_state_ == 3) {
    PumpSignedIn();
  }
}

// Keeps the old link open for up to kRetireTime so the last message can go out. Any event but the
// opening of the link ends it sooner: a message, relayed data or a close. None of these events
// reaches the normal handlers.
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
  // A false result means there is nothing to collect in this step. After a finished test without a
  // report, last_report_ stays empty and report_generation_ does not move, so a screen has to
  // watch test_running as well as tests_completed.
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

std::array<uint8_t, 6> OnlineService::ReadSecretProvider() const {
  std::array<uint8_t, 6> bytes{};
  if (config_.secret_capabilities) {
    const SecretCapabilities caps = config_.secret_capabilities();
    for (size_t i = 0; i < 3; ++i) {
      bytes[i] = caps.supports[i] ? 1 : 0;
      // An enabled flag counts only with support, so supports 1,0,1 and enabled 1,1,0 give the
      // bytes 1,0,1,1,0,0.
      bytes[i + 3] = caps.supports[i] && caps.enabled[i] ? 1 : 0;
    }
  }
  return bytes;
}

void OnlineService::PumpSignedIn() {
  if (now_ >= next_refresh_at_) {
    Refresh();
  }
  // Hosting refreshes and searches pause during a match. OnMatchStarted drops both, so this also
  // covers requests that would otherwise fall due in the meantime.
  if (!match_) {
    if (pm_host_ && now_ >= pm_host_refresh_at_) {
      SendPlayerMatchHost();
    }
    if (searching_ && now_ >= search_poll_at_) {
      SendPlayerMatchSearch();
    }
  }
  // Three copies are compared here: secret_local_ is the latest reading, secret_confirmed_ is what
  // the service has accepted or was told in the hello, and secret_in_flight_ is what the open
  // request carries. The provider is read in each signed-in step, so a change needs no call from
  // outside.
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
      // Remembers the value being sent, since the setting can change before the reply. If the
      // player shows and then hides themselves meanwhile, the reply confirms "shown", the
      // comparison above differs again, and the next step sends "hidden".
      lobby_wanted_ = lobby_visible_;
      const bool visible = lobby_wanted_;
      SendRequest(RequestKind::LobbyPublish, [visible](int32_t seq) { return BuildLobbyPublish(seq, visible); },
                  "");
    }
    if (now_ - lobby_wanted_at_ <= 2.0 && !lobby_list_pending_ && now_ >= lobby_list_at_) {
      lobby_list_pending_ = true;
      // The next time is set when asking, not when the answer comes, so a failed read also waits
      // out the interval unless WantLobbyList brings it forward.
      lobby_list_at_ = now_ + kLobbyListInterval;
      const bool known = lobby_players_known_;
      const int64_t rev = lobby_rev_;
      SendRequest(RequestKind::LobbyList, [known, rev](int32_t seq) { return BuildLobbyList(seq, known, rev); },
                  "");
    }
  }
  // The name travels in the hello, so a change needs a fresh sign-in. It waits until the name has
  // rested for kNameDebounce, which saves a sign-in per edit, and until no match is running,
  // because the link is dropped for it.
  if (EffectiveOnlineName() != signed_in_name_ && !match_ && now_ - name_changed_at_ >= kNameDebounce) {
    Log("online name changed, signing in again");
    DropChannel();
    conn_state_ = 0;
    pending_.clear();
    ResetLobbyState();
    Connect(now_);
  }
}

// Moves from state 0 to state 1. Identity and address are checked before a channel is opened; a
// failure of either leaves the state at 0 and puts the next attempt kLongPause away. Without an
// open_channel callback no channel exists, and Pump reports a timeout once the sign-in deadline
// passes.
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
    // A parse failure supplies its own message. An empty one means the address was readable but
    // may not carry the token.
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

// Clears what belonged to the lost link and keeps what the next one can take up again: match_ for
// match.resume, pm_host_ for a new advertisement, and the friends list shown as offline. Together
// with pending_, the flags that wait for a reply must fall too; a join_pending_ left set would
// block later joins, as its reply can no longer be matched.
void OnlineService::OnLinkLost(const std::string& reason, double now) {
  Log("online worker disconnected reason=" + reason);
  DropChannel();
  pending_.clear();
  ResetLobbyState();
  if (match_) {
    establishment_.OnLinkLost(now);
  }
  // Saved before the reset, so that the "Connection lost" notice appears only after a completed
  // sign-in and not after each failed attempt.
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
  // A code from an earlier sign-in means the service has been reached before, so the status says
  // "Reconnecting". Without one it is shown as unreachable.
  if (!signed_in_code_.empty()) {
    status_ = 1;
    status_text_ = L("Reconnecting");
  } else {
    status_ = 3;
    status_text_ = ServiceErrorText("unreachable");
  }
  // The current delay is used first and doubled afterwards. Starting from 1, failed attempts wait
  // 1, 2, 4, 8, 16, 20 and then 20 seconds; OnGreeted sets it back to 1.
  next_connect_at_ = now + reconnect_delay_;
  reconnect_delay_ = std::min(kMaxReconnectDelay, reconnect_delay_ * 2);
}

void OnlineService::Refresh() {
  if (conn_state_ != 3) {
    return;
  }
  // The interval counts from the latest refresh, whoever asked for it. Friend events that call
  // this directly therefore push the regular one back.
  next_refresh_at_ = now_ + kRefreshInterval;
  SendRequest(RequestKind::FriendsList, [](int32_t seq) { return BuildRequest("friends.list", seq, ""); }, "");
  SendRequest(RequestKind::FriendsRequests, [](int32_t seq) { return BuildRequest("friends.requests", seq, ""); },
              "");
}

// ---- Requests, replies and events ------------------------------------------------------------------------------

void OnlineService::SendRequest(RequestKind kind, const RequestBuilder& build, const std::string& context) {
  // Requests without an open link are dropped without a word, so callers that need an outcome
  // check conn_state_ first. State 2 is let through because the hello itself is sent there.
  if (!channel_ || conn_state_ < 2) {
    return;
  }
  const int32_t seq = next_seq_++;
  // Filed before sending, with the search generation and time of this moment. OnSearchReply uses
  // the first to spot stale answers, EarliestSearchSent the second to measure the wait. The
  // builder runs before this method returns, so it may use members of the caller.
  pending_[seq] = PendingRequest{kind, context, search_generation_, now_};
  channel_->SendText(build(seq));
}

void OnlineService::OnEvent(const ChannelEvent& event, double now) {
  // Kind 0 is an opened link, 1 a text message, 2 relayed game data for the UDP side, and 3 a
  // closed link whose data may hold the reason.
  switch (event.kind) {
    case 0:
      Log("online worker connected");
      conn_state_ = 2;
      connect_deadline_ = now + kSignInDeadline;
      SendRequest(
          RequestKind::Hello,
          [this](int32_t seq) {
            // Has to come before the fields are filled, because it refreshes secret_local_, which
            // the hello carries further down.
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
  // A reply with no entry in pending_ is ignored. That happens when the table was cleared after
  // the request went out, or when the same reply comes twice.
  auto found = pending_.find(message.re);
  if (found == pending_.end()) {
    return;
  }
  // Copied before the entry is erased. context below refers to this copy, so it stays valid even
  // if a handler changes pending_.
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
      // A refusal uses the present reconnect delay without doubling it; only OnLinkLost makes it
      // grow.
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
      // The player can cancel hosting while the reply is under way. Storing its session then would
      // bring back a session that CancelPlayerMatch has just cleared.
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
      // An "ok" without match data cannot start anything, so it is shown to the player as a bad
      // request.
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
        // The service learns about readiness from the edge in ReportNetplayEdge, which sends
        // nothing while the link is down. If the game link came up in that time, this repeats the
        // message.
        if (match_ && netplay_link_ >= 2) {
          const std::string id = match_->match;
          SendRequest(RequestKind::MatchReady, [id](int32_t seq) { return BuildMatchReady(seq, id, true); }, "");
        }
        if (match_) {
          establishment_.Readvertise();
        }
      } else {
        Log("online match resume failed code=" + code);
        // At link state 2 or above the players are still connected to each other, so losing the
        // service's side does not end their match. Below that there is nothing to keep, and the
        // match is closed.
        if (netplay_link_ >= 2) {
          break;
        }
        establishment_.FailEstablishment("resume_failed", now_);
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
      establishment_.OnDirectReply(ok, code);
      break;
    case RequestKind::TransportRelay:
      establishment_.OnRelayReply(context, ok, code, now);
      break;
    case RequestKind::TelemetryFight:
      // The counter rises with each refusal, but only the first three are logged, so a service
      // that refuses them all does not fill the log.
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
        // After a refusal the values still differ from secret_confirmed_, so without this pause
        // PumpSignedIn would ask again in the very next step.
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
        // A bad request switches the lobby off, and the snapshot then shows it as unavailable.
        // ResetLobbyState lifts this at the next sign-in.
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
  // The generation is the one noted when the request was sent. If search 5 is stopped (6) and a
  // new one begins (7), a late answer to 5 must not fill the list of 7.
  if (!searching_ || request.search_generation != search_generation_) {
    Log("player_match search ignored stale");
    return;
  }
  // A failed poll leaves the former list in place, and the next one follows kSearchPoll seconds
  // after the last.
  if (!ok || !message.sessions) {
    Log("player_match search failed code=" + message.code);
    return;
  }
  const std::vector<SessionRecord>& found = *message.sessions;
  // Polling repeats every few seconds, so results are logged for the first reply and when the
  // count changes. A swap that keeps the count is stored but not logged.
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
  // The request carried the revision already held, so "unchanged" means the stored list is still
  // right and must not be emptied.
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
  // Set before the calls below, because Refresh returns at once unless the state is 3.
  conn_state_ = 3;
  status_ = 2;
  status_text_ = L("Online");
  reconnect_delay_ = 1.0;
  signed_in_code_ = message.friend_code.empty() ? identity_.friend_code : message.friend_code;
  signed_in_name_ = EffectiveOnlineName();
  Log(std::string("online signed in") + (previous_status == 1 && had_code ? " (reconnected)" : "") +
      " name=" + signed_in_name_ + " code=" + signed_in_code_);
  // Replaced as a whole at each sign-in, so nothing from an earlier session survives. A greeting
  // without capabilities falls back to the defaults.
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
  // Picks up what survived the lost link. A match comes first; hosting is advertised again only
  // without one, which fits OnMatchStarted clearing pm_host_.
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
      establishment_.OnMatchPeer(message.peer, now_);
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
        // While the peer is lost the effective secret flags fall to 0. They return by the same
        // path when the peer is back, as match_secret_ is kept.
        UpdateSecretCapabilities();
      }
      break;
    case MessageKind::Invite: {
      if (!message.invite) {
        break;
      }
      const InviteEntry& invite = *message.invite;
      // A session has one entry: a repeated invite replaces the older one and moves to the end,
      // while ending an invite goes by its own id.
      std::erase_if(invites_,
                    [&](const InviteEntry& entry) { return entry.session.session == invite.session.session; });
      invites_.push_back(invite);
      PostNotice(invite.session.name + L(" invited you to an Online Match."));
      Log("player_match invite received session=" + invite.session.session + " from=" + invite.session.player);
      break;
    }
    case MessageKind::InviteEnded:
      std::erase_if(invites_, [&](const InviteEntry& entry) { return entry.id == message.invite_id; });
      // "started" is no failure, since the accepted invite is then settled by OnMatchStarted.
      // Another reason drops the accepted session, so SessionList stops offering it.
      if (invite_transition_ && invite_transition_->session == message.session && message.reason != "started") {
        FailInviteTransition("invite_ended_" + message.reason);
      }
      Log("player_match invite ended session=" + message.session + " reason=" + message.reason);
      break;
    case MessageKind::MatchTransport:
      establishment_.OnMatchTransport(message.match_id, message.transport, now_);
      break;
    case MessageKind::RelayClosed:
      if (ForActiveMatch(message.match_id)) {
        establishment_.OnRelayClosed(message.reason, now_);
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

// ---- Match start, signalling and the transport ----------------------------------------------------------------

void OnlineService::FailInviteTransition(const std::string& reason) {
  if (!invite_transition_) {
    return;
  }
  Log("invite transition failed generation=" + std::to_string(invite_generation_) + " reason=" + reason);
  invite_transition_.reset();
}

void OnlineService::OnMatchStarted(const MatchInfo& info) {
  // Both players need the same image and build. A mismatch leaves match_ as it was, but the
  // service already counts this match, so it is told that the player leaves.
  if (info.guest != config_.image || info.build != static_cast<int32_t>(config_.build)) {
    Log("online match refused: game versions differ");
    FailInviteTransition("game_versions_differ");
    const std::string id = info.match;
    SendMatchLeave(id);
    PostNotice(L("Game versions do not match."));
    return;
  }
  match_ = info;
  // Tells matches apart for work that arrives late: it is passed to establishment_, and
  // SendFightReport drops reports whose generation differs from that of the active match.
  ++match_generation_;
  match_secret_ = info.secret;
  UpdateSecretCapabilities();
  peer_lost_ = false;
  const std::string role = RoleText();
  pm_host_.reset();
  pm_session_.clear();
  if (searching_) {
    StopSearch();
  }
  join_pending_ = false;
  // The accepted invite is used up when the match belongs to its session. A match from elsewhere
  // replaces it, and it is logged as superseded.
  if (invite_transition_ && invite_transition_->session == info.session) {
    Log("invite transition consumed generation=" + std::to_string(invite_generation_));
    invite_transition_.reset();
  } else {
    FailInviteTransition("superseded");
  }
  end_deferred_ = false;
  Log("online match created role=" + role + " guest=" + info.guest);
  Log("player_match " + role + " ready peer=" + info.peer_player);
  PostNotice(L("Connecting to ") + info.peer_name + "...");
  establishment_.OnMatchStarted(info, match_generation_, now_);
}

void OnlineService::SendMatchLeave(const std::string& match_id) {
  SendRequest(RequestKind::MatchLeave,
              [match_id](int32_t seq) { return BuildMatchRequest("match.leave", seq, match_id, ""); }, "");
}

// ---- Match end and clean-up -----------------------------------------------------------------------------------

void OnlineService::OnMatchEnded(const std::string& reason) {
  Log("online match ended reason=" + reason);
  // The service's word does not cut off a game whose link is still in state 2 or 3. Only a flag is
  // set, and ReportNetplayEdge clears the match once the link reports 0. No notice is shown on
  // that path.
  if (netplay_link_ == 2 || netplay_link_ == 3) {
    end_deferred_ = true;
    return;
  }
  // Copied first, because ClearMatch drops match_ and the notice at the end still needs the name.
  const std::string name = match_ ? match_->peer_name : std::string();
  establishment_.FailEstablishment("match_ended_" + reason, now_);
  ClearMatch();
  PostNotice(name + (reason == "disconnected" ? L(" disconnected.") : L(" left the match.")));
}

void OnlineService::LeaveMatch() {
  std::lock_guard lock(mutex_);
  if (!match_) {
    return;
  }
  // Reports go out before the leave message and before ClearMatch, since SendFightReport needs
  // match_ to accept them.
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
  // The service only cares about crossing 2: 1 to 2 sends ready=true, 3 to 1 sends ready=false,
  // and 2 to 3 sends nothing.
  if (match_ && (previous < 2) != (current < 2) && conn_state_ == 3) {
    const std::string id = match_->match;
    const bool ready = current >= 2;
    SendRequest(RequestKind::MatchReady, [id, ready](int32_t seq) { return BuildMatchReady(seq, id, ready); }, "");
  }
  // Waits for 0 and not just for a value below 2, so a drop to 1 keeps a match whose end was
  // deferred.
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
  const FailedMatchRecord& failed = establishment_.failed();
  // A failed match is reported for kFailedSessionLife seconds and only while no new match is
  // running, so an old failure cannot hide a current session.
  if (match_ || !failed.present || now_ - failed.failed_at > kFailedSessionLife) {
    return std::nullopt;
  }
  return FailedMatch{failed.match, failed.peer, failed.is_host};
}

ServiceCapabilities OnlineService::Capabilities() {
  std::lock_guard lock(mutex_);
  return caps_;
}

LiveIdentityInfo OnlineService::LiveIdentity() {
  std::lock_guard lock(mutex_);
  return LiveIdentityInfo{conn_state_ == 3 && enabled_, signed_in_code_, signed_in_name_};
}

// Takes only report_mutex_, so the caller does not wait for a Pump step that holds mutex_. Where
// both are needed, in SendFightReport, mutex_ is already held; taking them in the opposite order
// elsewhere could deadlock.
bool OnlineService::QueueFightReport(const FightReport& report) {
  if (!config_.telemetry_enabled) {
    return false;
  }
  std::lock_guard lock(report_mutex_);
  // A full ring refuses the new report and keeps the older ones.
  if (report_count_ >= kReportRing) {
    ++reports_dropped_;
    return false;
  }
  // The free slot is head plus count, wrapped at 32. With head 30 and 3 waiting, slots 30, 31 and
  // 0 are taken and the report goes to (30 + 3) % 32 = 1.
  reports_[(report_head_ + report_count_) % kReportRing] = report;
  ++report_count_;
  return true;
}

void OnlineService::SendFightReport() {
  std::vector<FightReport> waiting;
  {
    // The ring is emptied into a local list and the lock released before anything is built or
    // sent, so a new report can be queued meanwhile. It goes out with the next call.
    std::lock_guard lock(report_mutex_);
    while (report_count_ > 0) {
      waiting.push_back(reports_[report_head_]);
      report_head_ = (report_head_ + 1) % kReportRing;
      --report_count_;
    }
  }
  for (const FightReport& report : waiting) {
    const std::string kind = report.kind == 0 ? "start" : "complete";
    const std::optional<ActiveMatchRecord> path = establishment_.ActiveMatch();
    // Only the host sends, and only for the match the fight belonged to. Reports that fail a test
    // here are logged and gone; they are not put back to wait for a reconnect.
    if (conn_state_ == 3 && caps_.fight_telemetry && match_ && match_->role == "host" && path &&
        path->generation == report.match_generation) {
      FightTelemetry telemetry;
      telemetry.kind = kind;
      telemetry.fight = report.fight;
      telemetry.p1 = report.p1;
      telemetry.p2 = report.p2;
      telemetry.build = config_.image;
      telemetry.transport = path->transport == 1 ? "relay" : "direct";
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
    // Must run while match_ is still set, otherwise the last reports of this match would be
    // dropped.
    SendFightReport();
    match_.reset();
  }
  // Runs without a match too, so whatever establishment_ still holds is cleared together with the
  // secret data and the two flags below.
  establishment_.Clear(now_);
  match_secret_.reset();
  UpdateSecretCapabilities();
  peer_lost_ = false;
  end_deferred_ = false;
}

// ---- Secret characters ---------------------------------------------------------------------------------------

void OnlineService::AnnounceSecretCapabilities() {
  // The hello tells the service these values, so they count as confirmed, and PumpSignedIn sends
  // an update only after a later change. An update left open by the former link is forgotten here
  // as well; its flag would otherwise block new ones.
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
      // A flag takes effect only if the peer supports and enables it, this side supports and
      // enables it, and the service agrees in the next line. The service's answer can therefore
      // narrow the result but not widen it.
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
    // Example: the service answers 1,1,0, which is mask 3, but the second flag is off on this
    // side. The result is mask 1, and the line shows service=3 verified=1.
    if (negotiated && service_mask != secret_effective_) {
      Log("online secret-cap service answer overridden service=" + std::to_string(service_mask) +
          " verified=" + std::to_string(secret_effective_));
    }
  }
  if (!last.exists || last.effective != effective) {
    Log("online secret-cap effective gorrath=" + std::to_string(effective[0]) +
        " dark=" + std::to_string(effective[1]) + " savage=" + std::to_string(effective[2]));
  }
  // last is a reference to this very member, so the assignment has to stay behind the comparisons
  // and log lines above. Earlier, it would make each change look like no change.
  secret_logged_ = SecretLogged{true, secret_local_, peer, known, effective};
}

// ---- Player matches ------------------------------------------------------------------------------------------

void OnlineService::CreatePlayerMatch(const std::vector<SessionRule>& rules) {
  std::lock_guard lock(mutex_);
  if (match_) {
    return;
  }
  // A second call while hosting replaces the rules and advertises them at once. Offline the rules
  // are just stored, and OnGreeted sends them after sign-in.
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
  // Forgetting the QoS text matters for the next hosting: SetQosData ignores data equal to what it
  // holds, so old text would make the same bytes look already known.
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
  // Calling again during a search changes nothing, so the generation a caller got stays valid. The
  // caller must hold mutex_.
  if (searching_) {
    return;
  }
  searching_ = true;
  ++search_generation_;
  search_poll_at_ = 0;
  sessions_.clear();
  search_replies_ = 0;
  // A time far in the past marks the list as old, so SearchPlayerMatches does not take the emptied
  // list for a fresh answer.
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

// Looks for the oldest unanswered request, so later polls do not stretch the wait. With requests
// at 10 and 13 and no reply, the 5 seconds of kSearchWait end at 15, not at 18.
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
  // An answer less than a second old is good enough, even an empty one. Example: the first call at
  // 10 sends a request and is pending; an empty reply lands at 10.2, and a call at 10.5 returns at
  // once with pending false.
  if (conn_state_ != 3 || now_ - sessions_at_ < 1.0) {
    return result;
  }
  std::optional<double> first_sent = EarliestSearchSent(search_generation_);
  if (!first_sent) {
    SendPlayerMatchSearch();
    Log("player_match search requested for guest");
    first_sent = now_;
  }
  // Sessions already known, or an accepted invite, can be shown straight away, so the caller is
  // not made to wait while the request refreshes the list.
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
  // Turns false when the reply takes the last open request of this generation out of pending_, or
  // when kSearchWait has passed without one.
  return first_sent && now_ - *first_sent < kSearchWait;
}

bool OnlineService::SearchCurrent(int32_t generation) {
  std::lock_guard lock(mutex_);
  return searching_ && generation == search_generation_;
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
  // An accepted invite's session may be missing from the search results. It is added here, once,
  // so the guest can find and join it like any other.
  if (invite_transition_ && std::none_of(list.begin(), list.end(), [&](const SessionRecord& record) {
        return record.session == invite_transition_->session;
      })) {
    list.push_back(*invite_transition_);
  }
  return list;
}

bool OnlineService::JoinPlayerMatch(const std::string& session) {
  std::lock_guard lock(mutex_);
  // A session can be joined only if a search listed it or an accepted invite holds it. The refusal
  // below also covers a running match and a join still waiting for its answer.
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
  // The session goes along as context too, so a refused join can tell whether it was the accepted
  // invite that failed.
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
  // The checks below compare the normalized code, so the same code typed in another accepted form
  // is still recognized as one's own, a friend's or a pending one. Each refusal posts a notice and
  // returns its own result.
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
  // The entry disappears at once instead of waiting for the service. The reply, good or bad, makes
  // OnResponse fetch the lists again, which corrects this side if the service decided otherwise.
  std::erase_if(incoming_requests_, [&](const FriendRequestEntry& r) { return r.player == player; });
  SendRequest(RequestKind::FriendsAccept,
              [player](int32_t seq) { return BuildPlayerRequest("friends.accept", seq, player); }, "");
}

void OnlineService::DeclineFriend(const std::string& player) {
  std::lock_guard lock(mutex_);
  std::erase_if(incoming_requests_, [&](const FriendRequestEntry& r) { return r.player == player; });
  // Outgoing requests are searched as well, so the same call also withdraws a request the player
  // sent.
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
  // pm_session_ is filled by the reply to the hosting request. Between CreatePlayerMatch and that
  // reply an invite is therefore refused, just as it is without hosting.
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
  // Only one accepted invite is held at a time, so an earlier one is closed first. Accepting does
  // not join yet: the session is handed back and offered by SessionList until JoinPlayerMatch is
  // called with it.
  FailInviteTransition("replaced");
  invite_transition_ = found->session;
  ++invite_generation_;
  // Comes after the session has been copied out, because erasing makes found invalid.
  invites_.erase(found);
  Log("player_match invite accepted session=" + invite_transition_->session);
  return invite_transition_;
}

uint32_t OnlineService::InviteGeneration() {
  std::lock_guard lock(mutex_);
  return invite_generation_;
}

void OnlineService::DeclineInvite(const std::string& invite) {
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(invites_.begin(), invites_.end(), [&](const InviteEntry& entry) { return entry.id == invite; });
  if (found == invites_.end()) {
    return;
  }
  // Logged before the erase, while found still points at the entry. The invite goes away locally
  // even offline; only the message to the service needs the link.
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
  // Clears the old report so that a screen cannot show it as the result of the new test.
  last_report_.reset();
  // The result is not checked: the test also runs with an unusable identity. The call is there so
  // that identity_ is filled in before it is copied below.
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
    runner = RunConnectionTest;
  }
  // The job reports back through the shared state in connection_test_, which PumpConnectionTest
  // collects. Switching the service off resets that pointer, so a late result is not picked up.
  StartConnectionTestJob(connection_test_, std::move(runner), BuildConnectionTestRequest(source), false);
}

}  // namespace pugil::online
