// Reads one text frame of the lobby service into a reply or one of its sixteen events, or refuses it. Members are
// read leniently (a missing or mistyped member takes its default) and records strictly (a record without its
// identifying member is refused, and a list with one refused element is dropped whole).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/online/service_records.h"

namespace pugil::online {

// The largest message the lobby link delivers; a longer text is refused here as well.
inline constexpr size_t kMaxServerMessageBytes = 4 * 1024 * 1024;

enum class MessageKind : int32_t {
  Reply = 0,
  FriendRequest = 1,
  FriendAdded = 2,
  FriendRemoved = 3,
  FriendStatus = 4,
  FriendOffline = 5,
  MatchCreated = 6,
  MatchPeer = 7,
  MatchEnded = 8,
  MatchReady = 9,
  MatchPeerLost = 10,
  MatchPeerBack = 11,
  Invite = 12,
  InviteEnded = 13,
  MatchTransport = 14,
  RelayClosed = 15,
  MatchSecret = 16,
};

struct ServerMessage {
  MessageKind kind = MessageKind::Reply;
  int32_t re = 0;
  std::string code;
  std::string friend_code;
  std::optional<std::vector<OnlinePlayerRecord>> friends;
  std::optional<std::vector<FriendRequestEntry>> incoming;
  std::optional<std::vector<FriendRequestEntry>> outgoing;
  std::string state;
  std::string session;
  std::optional<std::vector<SessionRecord>> sessions;
  std::optional<MatchInfo> match;
  OnlinePlayerRecord friend_record;
  FriendRequestEntry request;
  std::string player;
  std::string reason;
  std::optional<InviteEntry> invite;
  std::string invite_id;
  std::string match_id;
  bool ready = false;
  MatchPeerInfo peer;
  std::string transport;
  std::optional<ServiceCapabilities> capabilities;
  std::optional<PeerSecretState> secret;
  std::optional<std::vector<PublicLobbyPlayer>> players;
  bool unchanged = false;
  int64_t rev = -1;
  std::optional<bool> visible;
  std::string ticket;
  std::string receipt;
  int64_t submitted_at = 0;
  std::optional<std::vector<ReportStatusRecord>> reports;
  std::optional<std::map<std::string, std::string>> report;
};

// Pure: keeps no state, logs nothing. Absent when the message is refused.
std::optional<ServerMessage> ParseServerMessage(std::string_view text);

// "online", "player_match", "connecting", "in_game"; anything else is Unknown.
PresenceState ParsePresenceState(std::string_view text);

}  // namespace pugil::online
