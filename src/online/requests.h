// The requests of the online service client, written by hand in the protocol's one compact form: an object that
// begins with "op" and "seq", then the request's members in a fixed order, with no white space outside strings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/online/service_records.h"

namespace pugil::online {

// The kinds of request the service sends; the establishment sends four of them.
enum class RequestKind : int32_t {
  Hello = 0,
  FriendsList = 1,
  FriendsRequests = 2,
  FriendsAdd = 3,
  FriendsAccept = 4,
  FriendsDecline = 5,
  FriendsRemove = 6,
  PmHost = 7,
  PmCancel = 8,
  PmSearch = 9,
  PmJoin = 10,
  MatchEndpoint = 11,
  MatchReady = 12,
  MatchLeave = 13,
  MatchResume = 14,
  InviteSend = 15,
  InviteDecline = 16,
  TransportDirect = 17,
  TransportRelay = 18,
  TelemetryFight = 19,
  SecretUpdate = 20,
  LobbyPublish = 21,
  LobbyList = 22,
};


// Makes the whole text of one request from the sequence number the send step gives it.
using RequestBuilder = std::function<std::string(int32_t seq)>;

// Three "supports" flags, then three "enabled" flags, each in the order hidden boss, Dark Tavor, Savage Dask.
struct SecretCapabilities {
  std::array<bool, 3> supports{};
  std::array<bool, 3> enabled{};
};

std::string JsonQuote(std::string_view bytes);
// body is empty or begins with a comma.
std::string BuildRequest(const char* op, int32_t seq, std::string_view body);
std::string BuildPlayerRequest(const char* op, int32_t seq, std::string_view player);
std::string BuildMatchRequest(const char* op, int32_t seq, std::string_view match, std::string_view body);
std::string WriteSecretSet(bool hidden_boss, bool dark_tavor, bool savage_dask);
std::string WriteSecretCapabilities(const SecretCapabilities& caps);

struct HelloFields {
  std::string guest;
  int32_t build = 0;
  std::string player;
  std::string token;
  std::string name;
  std::string version;
  std::string platform;
  bool presence = true;
  bool relay = false;
  bool telemetry = false;
  SecretCapabilities secret;
};

std::string BuildHello(int32_t seq, const HelloFields& fields);

struct FightTelemetry {
  std::string kind;  // "start" or "complete"
  uint32_t fight = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
  std::string build;
  std::string transport;
  std::string platform;
  std::string result;  // "p1", "p2", "draw" or empty
};

std::string BuildPlayerMatchHost(int32_t seq, const std::vector<SessionRule>& rules, std::string_view qos);
std::string BuildPlayerMatchJoin(int32_t seq, std::string_view session);
std::string BuildInviteDecline(int32_t seq, std::string_view invite);
std::string BuildMatchReady(int32_t seq, std::string_view match, bool ready);
std::string BuildMatchTransport(int32_t seq, std::string_view match, std::string_view transport);
std::string BuildMatchEndpoint(int32_t seq, std::string_view match, uint16_t port, const std::vector<std::string>& lan,
                               std::string_view public_ip, uint16_t public_port);
std::string BuildFightTelemetry(int32_t seq, std::string_view match, const FightTelemetry& telemetry);

// The pair the service returned when a report was filed, as the local store of sent reports keeps it.
struct IncidentTicket {
  std::string ticket;
  std::string receipt;
};

// code is already normalised.
std::string BuildFriendsAdd(int32_t seq, std::string_view code);
std::string BuildSecretUpdate(int32_t seq, const SecretCapabilities& caps);
std::string BuildLobbyPublish(int32_t seq, bool visible);
// The revision is written only when it is held and not negative.
std::string BuildLobbyList(int32_t seq, bool has_revision, int64_t revision);
// One string member per field, in the given order.
std::string BuildIncidentFile(int32_t seq, const std::vector<std::pair<std::string, std::string>>& fields);
std::string BuildIncidentStatus(int32_t seq, const std::vector<IncidentTicket>& reports);
std::string BuildIncidentRead(int32_t seq, const IncidentTicket& report);

}  // namespace pugil::online
