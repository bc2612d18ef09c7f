// The online service client: the lobby link's sign-in, its reconnection and the friends it reports. The pump
// thread drives it with the time in seconds; every other thread only reads a snapshot or applies settings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/online/identity.h"
#include "src/online/lobby_link.h"
#include "src/online/message_parser.h"
#include "src/online/service_records.h"

namespace pugil::online {

struct ServiceConfig {
  std::string lobby_url;
  std::string image;
  uint32_t build = 0;
  std::string version;
  std::string platform;
  std::function<Identity()> resolve_identity;
  std::function<void(const std::string&)> log;
  std::function<std::unique_ptr<LobbyChannel>(const std::string& url)> open_channel;
  bool relay_enabled = false;
  bool telemetry_enabled = false;
};

struct OnlineSettings {
  bool enabled = false;
  std::string name;
  bool lobby_visible = false;
};

enum class RequestKind : int32_t { Hello = 0, FriendsList = 1, FriendsRequests = 2 };

struct PendingRequest {
  RequestKind kind = RequestKind::Hello;
  std::string context;
  int32_t search_generation = 0;
  double sent_at = 0;
};

// What the pages show of the service, copied under its mutex.
struct OnlineSnapshot {
  int32_t status = 0;  // 0 offline, 1 connecting, 2 online, 3 could not connect, 4 cannot go online
  std::string status_text;
  std::string friend_code;
  std::vector<OnlinePlayerRecord> friends;
  std::vector<FriendRequestEntry> incoming_requests;
  std::vector<FriendRequestEntry> outgoing_requests;
  std::vector<std::string> notices;
};

// A sign-in refused with one of these codes waits 60 s before the next attempt.
bool IsTerminalSignInCode(const std::string& code);

class OnlineService {
 public:
  explicit OnlineService(ServiceConfig config);
  ~OnlineService();
  OnlineService(const OnlineService&) = delete;
  OnlineService& operator=(const OnlineService&) = delete;

  void ApplySettings(const OnlineSettings& settings);
  // The worker step; now is in seconds of a monotonic clock.
  void Pump(double now);
  OnlineSnapshot Snapshot();

 private:
  bool EnsureIdentity();
  std::string EffectiveOnlineName() const;
  void Connect(double now);
  void OnLinkLost(const std::string& reason, double now);
  void Refresh();
  void OnEvent(const ChannelEvent& event, double now);
  void SendRequest(RequestKind kind, const std::function<std::string(int32_t)>& build, const std::string& context);
  void OnResponse(const ServerMessage& message, double now);
  void OnGreeted(const ServerMessage& message);
  void PostNotice(const std::string& text);
  void DropChannel();
  void Log(const std::string& line) const;

  ServiceConfig config_;
  std::mutex mutex_;
  bool enabled_ = false;
  std::string online_name_ = "Player";
  bool lobby_visible_ = false;
  Identity identity_;
  bool identity_resolved_ = false;

  int32_t status_ = 0;
  std::string status_text_;
  std::shared_ptr<LobbyChannel> channel_;
  ServiceCapabilities caps_;
  double now_ = 0;
  double connect_deadline_ = 0;
  int32_t conn_state_ = 0;
  double next_connect_at_ = 0;
  double reconnect_delay_ = 1.0;
  double next_refresh_at_ = 0;
  double name_changed_at_ = 0;
  std::string signed_in_name_;
  std::string signed_in_code_;
  int32_t next_seq_ = 1;
  std::map<int32_t, PendingRequest> pending_;
  int32_t search_generation_ = 0;

  bool friends_loaded_ = false;
  std::vector<OnlinePlayerRecord> friends_;
  std::vector<FriendRequestEntry> incoming_requests_;
  std::vector<FriendRequestEntry> outgoing_requests_;

  std::string notice_;
  double notice_at_ = 0;
  std::vector<std::string> notices_;
};

}  // namespace pugil::online
