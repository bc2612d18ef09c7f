// The online service client: sign-in over the lobby link, friends and invites, the public Lobby, player matches,
// the set-up of a match's UDP path with the relay as fallback, the secret characters both PCs allow, fight reports
// and the connection test. It has no thread of its own: the pump thread drives it with the time in seconds, and
// every other thread calls its public operations, each of which takes the service mutex.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/online/connection_report.h"
#include "src/online/connection_check.h"
#include "src/online/establishment.h"
#include "src/online/fight_reports.h"
#include "src/online/identity.h"
#include "src/online/lobby_link.h"
#include "src/online/match_socket.h"
#include "src/online/message_parser.h"
#include "src/online/requests.h"
#include "src/online/service_records.h"
#include "src/online/snapshot.h"

namespace pugil::online {

struct ServiceConfig {
  std::string lobby_url;
  std::string image;
  uint32_t build = 0;
  std::string version;
  std::string platform;
  uint16_t udp_port = 7001;
  uint16_t udp_fallback_port = 7002;
  std::vector<std::string> lan_addresses;
  std::function<Identity()> resolve_identity;
  std::function<void(const std::string&)> log;
  std::function<std::unique_ptr<LobbyChannel>(const std::string& url)> open_channel;
  std::string stun_servers;
  bool upnp = false;
  // The connection test; it blocks for seconds and runs on a thread of its own. RunConnectionTest when empty.
  std::function<ConnectionReport(const ConnectionTestRequest&)> run_connection_test;
  // The game socket of the process; null without one.
  MatchSocket* udp = nullptr;
  // Resolves the STUN server list; ResolveStunServers when empty. With stun_inline it runs on the pump thread.
  StunResolver stun_resolver;
  bool stun_inline = false;
  bool relay_enabled = false;
  bool telemetry_enabled = false;
  std::function<SecretCapabilities()> secret_capabilities;
};

struct OnlineSettings {
  bool enabled = false;
  std::string name;
  bool lobby_visible = false;
};

struct PendingRequest {
  RequestKind kind = RequestKind::Hello;
  std::string context;
  int32_t search_generation = 0;
  double sent_at = 0;
};

enum class FriendRequestResult : int32_t {
  Sent = 0,
  NotConnected = 1,
  InvalidCode = 2,
  OwnCode = 3,
  AlreadyFriends = 4,
  AlreadyPending = 5,
};

struct PlayerMatchSearchState {
  int32_t generation = 0;
  bool pending = false;
};

// The fight runtime's netplay link: 0 none, 1 handshaking, 2 connected, 3 a fight runs.
using NetplayLink = uint32_t;

struct LobbySessionIdentity {
  std::string match_id;
  std::string peer_player;
  bool host = false;
};

struct LiveIdentityInfo {
  bool signed_in = false;
  std::string code;
  std::string name;
};

// The match whose establishment failed last; it outlives the match.
struct FailedMatch {
  std::string match_id;
  std::string peer;
  bool host = false;
};

// A copy of the service's state for the pages and the hooks.
struct Snapshot {
  int32_t status = 0;  // 0 offline, 1 connecting, 2 online, 3 could not connect, 4 cannot go online
  std::string status_text;
  std::string friend_code;
  bool friends_loaded = false;
  std::vector<OnlinePlayerRecord> friends;
  std::vector<FriendRequestEntry> incoming_requests;
  std::vector<FriendRequestEntry> outgoing_requests;
  std::vector<InviteEntry> invites;
  bool hosting = false;
  std::string hosted_session;
  bool searching = false;
  std::vector<SessionRecord> sessions;
  int32_t sessions_generation = 0;
  std::optional<MatchSummary> match;
  SecretCapabilities own_secret;
  bool secret_service = false;
  bool match_active = false;
  std::optional<PeerSecretState> peer_secret;
  uint32_t effective_secret = 0;  // bit 0 hidden boss, 1 Dark Tavor, 2 Savage Dask
  bool lobby_available = false;
  bool lobby_visible = false;
  bool lobby_loaded = false;
  bool lobby_failed = false;
  std::vector<PublicLobbyPlayer> lobby_players;
  std::string notice;  // only while at most 12 s old
  bool test_running = false;
  std::optional<ConnectionReport> test_report;
  int32_t tests_completed = 0;
};

// A sign-in refused with one of these codes waits 60 s before the next attempt.
bool IsTerminalSignInCode(const std::string& code);
// The name of the first friend with that player id, else the translated "Your friend".
std::string FriendDisplayName(const std::vector<OnlinePlayerRecord>& friends, const std::string& player);

class OnlineService {
 public:
  explicit OnlineService(ServiceConfig config);
  ~OnlineService();
  OnlineService(const OnlineService&) = delete;
  OnlineService& operator=(const OnlineService&) = delete;

  void SetGuestImage(const std::string& image, uint32_t build);
  void ApplySettings(const OnlineSettings& settings);
  // The worker step; now is in seconds of a monotonic clock.
  void Pump(double now);

  Snapshot TakeSnapshot();
  // The chosen path of the active match.
  std::optional<ActiveMatchRecord> ActiveMatch();
  // The guest's wait for the other player: 0 no opinion, 1 keep waiting, 2 the wait is over; then its result.
  int32_t GuestWaitBegin();
  void GuestWaitComplete(bool connected);
  // The notices waiting for the in-game toast, oldest first; the queue is emptied.
  std::vector<std::string> TakeNotices();
  // A screen shows the Lobby list: it is read while asked for within the last 2 s, and at once when asked for
  // again after more than 2 s.
  void WantLobbyList();

  // Player matches.
  void CreatePlayerMatch(const std::vector<SessionRule>& rules);
  void CancelPlayerMatch();
  void SetQosData(const std::vector<uint8_t>& data);
  PlayerMatchSearchState SearchPlayerMatches();
  bool SearchPending(int32_t generation);
  // Whether the player-match search still runs under that generation.
  bool SearchCurrent(int32_t generation);
  void StopPlayerMatchSearch();
  std::vector<SessionRecord> SessionList();
  bool JoinPlayerMatch(const std::string& session);

  // Friends and invites.
  FriendRequestResult AddFriend(const std::string& code);
  void AcceptFriend(const std::string& player);
  void DeclineFriend(const std::string& player);
  void RemoveFriend(const std::string& player);
  bool SendInvite(const std::string& player);
  std::vector<InviteEntry> InviteList();
  std::optional<SessionRecord> AcceptInvite(const std::string& invite);
  // Grows by one with every accepted invite.
  uint32_t InviteGeneration();
  void DeclineInvite(const std::string& invite);

  // The match.
  void LeaveMatch();
  void SetNetplayLink(NetplayLink link, std::optional<uint32_t> rtt_ms);
  std::optional<LobbySessionIdentity> LobbySessionInfo();
  std::optional<FailedMatch> FailedLobbySession();
  ServiceCapabilities Capabilities();
  LiveIdentityInfo LiveIdentity();
  // The fight runtime's report sink: false when 32 reports wait or telemetry is off.
  bool QueueFightReport(const FightReport& report);

  void StartConnectionTest();

 private:
  // What the match's establishment asks of the rest of the service.
  class EstablishmentLink final : public EstablishmentHost {
   public:
    explicit EstablishmentLink(OnlineService& service) : service_(service) {}
    void Log(const std::string& line) override;
    void SendRequest(int32_t kind, RequestBuilder builder, const std::string& key) override;
    void PostNotice(const std::string& text) override;
    bool LinkReady() override;
    ServiceCapabilities Capabilities() override;
    netplay::RelaySendFunction RelaySender() override;
    void EndMatch() override;

   private:
    OnlineService& service_;
  };
  struct SecretLogged {
    bool exists = false;
    std::array<uint8_t, 6> local{};
    std::array<uint8_t, 6> peer{};
    bool peer_known = false;
    std::array<uint8_t, 3> effective{};
  };

  static EstablishmentConfig EstablishmentSettings(const ServiceConfig& config);
  bool EnsureIdentity();
  std::string EffectiveOnlineName() const;
  void Connect(double now);
  void OnLinkLost(const std::string& reason, double now);
  void ResetLobbyState();
  void Refresh();
  void PumpRetiring();
  void PumpConnectionTest();
  void PumpSignedIn();
  void OnEvent(const ChannelEvent& event, double now);
  void SendRequest(RequestKind kind, const RequestBuilder& build, const std::string& context);
  void OnResponse(const ServerMessage& message, double now);
  void OnSearchReply(const ServerMessage& message, const PendingRequest& request, bool ok);
  void OnLobbyListReply(const ServerMessage& message);
  void OnGreeted(const ServerMessage& message);
  void OnServerEvent(const ServerMessage& message);
  void OnMatchStarted(const MatchInfo& match);
  void FailInviteTransition(const std::string& reason);
  void SendMatchLeave(const std::string& match_id);
  std::optional<double> EarliestSearchSent(int32_t generation) const;
  void OnMatchEnded(const std::string& reason);
  void ReportNetplayEdge(NetplayLink previous, NetplayLink current);
  void ClearMatch();
  void SendFightReport();
  void UpdateSecretCapabilities();
  void AnnounceSecretCapabilities();
  void SendPlayerMatchHost();
  void SendPlayerMatchSearch();
  void BeginPlayerMatchSearch();
  void StopSearch();
  void UpsertFriend(const OnlinePlayerRecord& record);
  void FriendRequestFailed(const std::string& code, const char* reason, const std::string& message);
  void PostNotice(const std::string& text);
  bool ForActiveMatch(const std::string& match_id) const;
  std::string RoleText() const;
  std::array<uint8_t, 6> ReadSecretProvider() const;
  void DropChannel();
  void Log(const std::string& line) const;

  ServiceConfig config_;
  std::mutex mutex_;
  bool enabled_ = false;
  std::string online_name_ = "Player";
  bool lobby_visible_ = false;
  Identity identity_;
  bool identity_resolved_ = false;

  // Link and sign-in.
  int32_t status_ = 0;
  std::string status_text_;
  std::shared_ptr<LobbyChannel> channel_;
  std::shared_ptr<LobbyChannel> retiring_channel_;
  ServiceCapabilities caps_;
  double retire_deadline_ = 0;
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

  // Friends and the Lobby.
  bool friends_loaded_ = false;
  std::vector<OnlinePlayerRecord> friends_;
  std::vector<FriendRequestEntry> incoming_requests_;
  std::vector<FriendRequestEntry> outgoing_requests_;
  bool lobby_published_ = false;
  bool lobby_wanted_ = false;
  bool lobby_publish_pending_ = false;
  double lobby_publish_at_ = 0;
  bool lobby_bad_request_ = false;
  bool lobby_list_pending_ = false;
  bool lobby_players_known_ = false;
  bool lobby_list_failed_ = false;
  int64_t lobby_rev_ = -1;
  double lobby_wanted_at_ = -1e9;
  double lobby_list_at_ = 0;
  std::vector<PublicLobbyPlayer> lobby_players_;

  // Player matches and invites.
  std::optional<std::vector<SessionRule>> pm_host_;
  std::string pm_session_;
  std::string pm_qos_;
  double pm_host_refresh_at_ = 0;
  bool searching_ = false;
  double search_poll_at_ = 0;
  std::vector<SessionRecord> sessions_;
  uint32_t search_replies_ = 0;
  int32_t search_generation_ = 0;
  double sessions_at_ = -1e9;
  std::vector<InviteEntry> invites_;
  std::optional<SessionRecord> invite_transition_;
  uint32_t invite_generation_ = 0;
  bool join_pending_ = false;

  std::string notice_;
  double notice_at_ = 0;
  std::vector<std::string> notices_;

  // Secret characters: three supported flags, then three enabled flags.
  std::array<uint8_t, 6> secret_local_{};
  std::array<uint8_t, 6> secret_confirmed_{};
  std::array<uint8_t, 6> secret_in_flight_{};
  bool secret_update_pending_ = false;
  double secret_retry_at_ = 0;
  std::optional<PeerSecretState> match_secret_;
  uint32_t secret_effective_ = 0;
  SecretLogged secret_logged_;

  // The match.
  std::optional<MatchInfo> match_;
  uint32_t match_generation_ = 0;
  bool peer_lost_ = false;
  bool end_deferred_ = false;
  NetplayLink netplay_link_ = 0;
  std::optional<uint32_t> netplay_rtt_;
  EstablishmentLink establishment_host_;
  MatchEstablishment establishment_;

  // The connection test.
  std::shared_ptr<TestState<ConnectionReport>> connection_test_;
  bool testing_ = false;
  std::optional<ConnectionReport> last_report_;
  int32_t report_generation_ = 0;

  // Fight reports, under their own mutex.
  std::mutex report_mutex_;
  std::array<FightReport, 32> reports_{};
  uint64_t report_head_ = 0;
  uint64_t report_count_ = 0;
  int32_t reports_dropped_ = 0;
  int32_t reports_sent_ = 0;
  int32_t telemetry_refusals_ = 0;
};

}  // namespace pugil::online
