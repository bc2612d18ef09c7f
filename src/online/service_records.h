// The value records through which the online service client holds what the lobby service tells it. Plain values:
// they own their strings and lists and copy deeply.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pugil::online {

enum class PresenceState : int32_t {
  Unknown = 0,
  Online = 1,
  PlayerMatch = 2,
  Connecting = 3,
  InGame = 4,
};

// One friend of the friend list, or the friend named by "friend.added" and "friend.status".
struct OnlinePlayerRecord {
  std::string player;
  std::string name;
  bool online = false;
  PresenceState state = PresenceState::Unknown;  // Unknown whenever online is false
  std::string platform;
  std::string version;
  std::string guest;
  bool compatible = true;
};

// One player of the public lobby list.
struct PublicLobbyPlayer {
  std::string player;
  std::string name;
  PresenceState state = PresenceState::Online;
  std::string platform;
  std::string version;
  std::string guest;
  bool compatible = false;
};

struct FriendRequestEntry {
  std::string player;
  std::string name;
};

struct SessionRule {
  std::string key;
  int32_t value = 0;

  friend bool operator==(const SessionRule&, const SessionRule&) = default;
};

// One player-match session, found by a search or carried by an invite.
struct SessionRecord {
  std::string session;
  std::string player;  // the host's player id
  std::string name;
  std::string guest;
  int32_t build = 0;
  int32_t slots = 2;
  std::vector<SessionRule> rules;  // ascending key order
  std::string qos;                 // lower-case hexadecimal
  std::string platform;
  std::string version;
};

struct InviteEntry {
  std::string id;
  SessionRecord session;
};

// The secret characters of a match, each group in the order hidden boss, Dark Tavor, Savage Dask.
struct PeerSecretState {
  std::array<bool, 3> peer_supports{};
  std::array<bool, 3> peer_enabled{};  // never true where peer_supports is false
  std::array<bool, 3> effective{};
};

// The match the service created for this player.
struct MatchInfo {
  std::string match;
  std::string session;
  std::string role;  // "host" or "join"
  std::string guest;
  int32_t build = 0;
  std::string peer_player;
  std::string peer_name;
  uint32_t relay_token = 0;  // 0: no relay
  std::optional<PeerSecretState> secret;
};

// The opponent's network details of one match.
struct MatchPeerInfo {
  std::string match;
  std::string player;
  std::string name;
  std::string role;
  std::string ip;
  uint16_t port = 0;
  std::vector<std::string> lan;
  bool same_network = false;
  std::string public_ip;
  uint16_t public_port = 0;
  bool public_endpoints = false;
};

struct ServiceCapabilities {
  bool known = false;
  int32_t protocol_version = 0;
  std::string worker_build;
  bool public_endpoints = false;
  bool relay_supported = false;
  int32_t relay_max_payload = 0;
  bool fight_telemetry = false;
  bool secret_characters = false;
  bool public_lobby = false;
  bool bug_reports = false;
};

// The status of one filed bug report.
struct ReportStatusRecord {
  std::string ticket;
  std::string status;
  int64_t status_updated_at = 0;
  std::string fixed_version;
  std::string player_message;
};

}  // namespace pugil::online
