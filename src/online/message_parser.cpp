/*
 * Turns one JSON text into a typed message or refuses it. ParseServerMessage checks size and root,
 * then takes the reply path when "re" is present; otherwise ReadEvent looks up "ev" in the kEvents
 * table and runs that row's reader. The member readers never fail, they give defaults, so each
 * record reader fills its fields and then tests the ones it requires. A reader may leave the
 * message half filled when it refuses, because ParseServerMessage then drops it. Nothing is shared
 * between calls.
 */
#include "src/online/message_parser.h"

#include <array>

#include "launcher_kit/json_reader.h"

namespace pugil::online {

namespace {

namespace json = lumo::update::json;

// A null object gives null, so a lookup below a missing parent ends in a default instead of a
// dereference.
const json::Value* Member(const json::Value* object, std::string_view key) {
  return object == nullptr ? nullptr : json::JsonFindMember(*object, key);
}

// The null test comes first, so a result of Member can be passed straight in and dereferenced once
// this has answered true.
bool IsKind(const json::Value* value, json::Kind kind) { return value != nullptr && value->kind == kind; }

bool IsIntegerNumber(const json::Value* value) { return IsKind(value, json::Kind::Number) && value->isInteger; }

// The four member readers: everything is read through them.
std::string Text(const json::Value* object, std::string_view key) {
  // Missing, mistyped and empty text all come back empty, so one empty() test on a required member
  // covers the three cases.
  const json::Value* value = Member(object, key);
  return IsKind(value, json::Kind::String) ? value->string : std::string();
}

bool Flag(const json::Value* object, std::string_view key) {
  const json::Value* value = Member(object, key);
  return IsKind(value, json::Kind::Bool) && value->boolean;
}

// Keeps the low 32 bits of the integer instead of refusing a large one: 4294967297 reads as 1 and
// 4294967295 as -1. A fraction reads as 0.
int32_t Number32(const json::Value* object, std::string_view key) {
  const json::Value* value = Member(object, key);
  return IsIntegerNumber(value) ? static_cast<int32_t>(static_cast<uint32_t>(value->integer)) : 0;
}

// The caller picks the fallback, so that a missing member can differ from a real 0, as with "rev",
// where -1 means none was sent.
int64_t Number64(const json::Value* object, std::string_view key, int64_t fallback) {
  const json::Value* value = Member(object, key);
  return IsIntegerNumber(value) ? value->integer : fallback;
}

// A time stamp member: its integer when it is a number (0 for a fraction), else the fallback.
int64_t Timestamp(const json::Value* object, std::string_view key, int64_t fallback) {
  // The fallback serves only a member that is no number: the text "12" gives the fallback, while
  // 12.5 gives 0.
  const json::Value* value = Member(object, key);
  if (!IsKind(value, json::Kind::Number)) {
    return fallback;
  }
  return value->isInteger ? value->integer : 0;
}

// A port member: an integer whose low 32 bits, unsigned, lie in 1 to 65535.
std::optional<uint16_t> Port(const json::Value* object, std::string_view key) {
  const json::Value* value = Member(object, key);
  if (!IsIntegerNumber(value)) {
    return std::nullopt;
  }
  // Through the unsigned cast -1 becomes 4294967295, so the upper bound refuses negative numbers
  // of that kind too; 0 and 65536 are refused as well.
  const uint32_t port = static_cast<uint32_t>(value->integer);
  if (port < 1 || port > 65535) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(port);
}

// Reads an array of records all or nothing: absent when the member is no array or one element is refused.
template <typename Record, typename Reader>
std::optional<std::vector<Record>> ReadList(const json::Value* object, std::string_view key, Reader reader) {
  // An empty array gives a present, empty list, while a missing member gives none, so the receiver
  // can tell "nobody" from "not mentioned".
  const json::Value* value = Member(object, key);
  if (!IsKind(value, json::Kind::Array)) {
    return std::nullopt;
  }
  std::vector<Record> list;
  for (const json::Value& element : value->AsArray()) {
    std::optional<Record> record = reader(element);
    if (!record) {
      // Leaving here discards the records read so far; with three elements and a bad third one,
      // the caller gets no list, not a list of two.
      return std::nullopt;
    }
    list.push_back(std::move(*record));
  }
  return list;
}

// Only the player id is required; the name may stay empty. Serves both the friends list of a reply
// and the single record of a friend event.
std::optional<OnlinePlayerRecord> ParseOnlinePlayerRecord(const json::Value& value) {
  if (value.kind != json::Kind::Object) {
    return std::nullopt;
  }
  OnlinePlayerRecord record;
  record.player = Text(&value, "player");
  record.name = Text(&value, "name");
  if (record.player.empty()) {
    return std::nullopt;
  }
  // Without a boolean "online" both the online flag and the state keep the record's defaults, even
  // if a state was sent.
  const json::Value* online = Member(&value, "online");
  if (IsKind(online, json::Kind::Bool)) {
    record.online = online->boolean;
    // The state text counts only for a player who is online; "in_game" beside online false still
    // gives Unknown.
    record.state = record.online ? ParsePresenceState(Text(&value, "state")) : PresenceState::Unknown;
  }
  record.platform = Text(&value, "platform");
  record.version = Text(&value, "version");
  record.guest = Text(&value, "guest");
  const json::Value* compatible = Member(&value, "compatible");
  // A missing flag counts as compatible here, whereas the public lobby reader takes a missing one
  // as not compatible.
  record.compatible = IsKind(compatible, json::Kind::Bool) ? compatible->boolean : true;
  return record;
}

// Refuses an entry without a player id, which through ReadList costs the whole list it stands in;
// a missing name is accepted.
std::optional<FriendRequestEntry> ParseFriendRequest(const json::Value& value) {
  if (value.kind != json::Kind::Object) {
    return std::nullopt;
  }
  FriendRequestEntry entry{Text(&value, "player"), Text(&value, "name")};
  if (entry.player.empty()) {
    return std::nullopt;
  }
  return entry;
}

// The friend requests of one member of a message, all or nothing.
std::optional<std::vector<FriendRequestEntry>> ParseFriendRequests(const json::Value* object, std::string_view key) {
  return ReadList<FriendRequestEntry>(object, key, ParseFriendRequest);
}

// Reads a session for the list in a reply and for an invite. The session, player and guest ids are
// all required, tested after the rest is read; any other member may be missing.
std::optional<SessionRecord> ParseSessionRecord(const json::Value& value) {
  if (value.kind != json::Kind::Object) {
    return std::nullopt;
  }
  SessionRecord record;
  record.session = Text(&value, "session");
  record.player = Text(&value, "player");
  record.name = Text(&value, "name");
  record.guest = Text(&value, "guest");
  record.build = Number32(&value, "build");
  record.slots = Number32(&value, "slots");
  record.platform = Text(&value, "platform");
  record.qos = Text(&value, "qos");
  record.version = Text(&value, "version");
  const json::Value* rules = Member(&value, "rules");
  if (IsKind(rules, json::Kind::Object)) {
    for (const auto& [key, rule] : rules->AsObject()) {
      // A rule that is no number is skipped without refusing the session.
      if (rule.kind == json::Kind::Number) {
        // Same narrowing as Number32: a fraction keeps its key with the value 0, so the rule is
        // still listed.
        record.rules.push_back({key, rule.isInteger ? static_cast<int32_t>(static_cast<uint32_t>(rule.integer)) : 0});
      }
    }
  }
  if (record.session.empty() || record.player.empty() || record.guest.empty()) {
    return std::nullopt;
  }
  return record;
}

// The position here is the index into the supports, enabled and effective flags alike, so a new
// order would change which character each flag stands for.
constexpr std::array<std::string_view, 3> kSecretCharacters = {"gorrath", "dark_tavor", "savage_dask"};

// Gives the flags in the order of kSecretCharacters; a missing set, or a character missing from
// it, reads as false.
std::array<bool, 3> ReadSecretSet(const json::Value* set) {
  std::array<bool, 3> flags{};
  if (IsKind(set, json::Kind::Object)) {
    for (size_t i = 0; i < flags.size(); ++i) {
      flags[i] = Flag(set, kSecretCharacters[i]);
    }
  }
  return flags;
}

// Absent only when the value is no object. An empty object still gives a state, with the effective
// flags all false, and so satisfies a caller that merely asks whether a state is there.
std::optional<PeerSecretState> ParsePeerSecretState(const json::Value* value) {
  if (!IsKind(value, json::Kind::Object)) {
    return std::nullopt;
  }
  PeerSecretState state;
  const json::Value* peer = Member(value, "peer");
  if (IsKind(peer, json::Kind::Object)) {
    state.peer_supports = ReadSecretSet(Member(peer, "supports"));
    // Needs peer_supports filled first, since the loop masks with it: supports true, false, true
    // and enabled true, true, false leave true, false, false.
    const std::array<bool, 3> enabled = ReadSecretSet(Member(peer, "enabled"));
    for (size_t i = 0; i < enabled.size(); ++i) {
      // An opponent never counts as having enabled a character its client does not support.
      state.peer_enabled[i] = enabled[i] && state.peer_supports[i];
    }
  }
  // Taken as the service sent it, without the mask applied to the peer's own flags.
  state.effective = ReadSecretSet(Member(value, "effective"));
  return state;
}

// An exact match, so a missing role, read as empty text, is refused too.
bool IsRole(const std::string& role) { return role == "host" || role == "join"; }

// Fills the match record from the members of the message itself; answers whether it is usable.
bool ParseMatchInfo(const json::Value& object, MatchInfo& record) {
  record.match = Text(&object, "match");
  const json::Value* token = Member(&object, "relay_token");
  // The range is tested on the full integer before narrowing, so 4294967296 becomes 0 instead of
  // wrapping. 0 stands for no usable token and does not refuse the match.
  record.relay_token = IsIntegerNumber(token) && token->integer >= 1 && token->integer <= 0xFFFFFFFFll
                           ? static_cast<uint32_t>(token->integer)
                           : 0;
  record.session = Text(&object, "session");
  record.role = Text(&object, "role");
  record.guest = Text(&object, "guest");
  record.build = Number32(&object, "build");
  const json::Value* peer = Member(&object, "peer");
  if (IsKind(peer, json::Kind::Object)) {
    record.peer_player = Text(peer, "player");
    record.peer_name = Text(peer, "name");
  }
  // Optional here: a match without secret state is still usable, as is one without a peer object.
  record.secret = ParsePeerSecretState(Member(&object, "secret"));
  return !record.match.empty() && IsRole(record.role) && !record.guest.empty();
}

// Stricter than the friend record, as the name is required along with the player id.
std::optional<PublicLobbyPlayer> ParsePublicLobbyPlayer(const json::Value& value) {
  if (value.kind != json::Kind::Object) {
    return std::nullopt;
  }
  PublicLobbyPlayer player;
  player.player = Text(&value, "player");
  player.name = Text(&value, "name");
  if (player.player.empty() || player.name.empty()) {
    return std::nullopt;
  }
  player.state = ParsePresenceState(Text(&value, "state"));
  // A missing or unrecognised state becomes Online, so an entry of this list never carries
  // Unknown.
  if (player.state == PresenceState::Unknown) {
    player.state = PresenceState::Online;
  }
  player.platform = Text(&value, "platform");
  player.version = Text(&value, "version");
  player.guest = Text(&value, "guest");
  player.compatible = Flag(&value, "compatible");
  return player;
}

// Only the ticket is required; a missing time stamp reads as 0 and missing texts as empty.
std::optional<ReportStatusRecord> ParseReportStatus(const json::Value& value) {
  if (value.kind != json::Kind::Object) {
    return std::nullopt;
  }
  ReportStatusRecord record;
  record.status_updated_at = Timestamp(&value, "status_updated_at", 0);
  record.ticket = Text(&value, "ticket");
  record.status = Text(&value, "status");
  record.fixed_version = Text(&value, "fixed_version");
  record.player_message = Text(&value, "player_message");
  if (record.ticket.empty()) {
    return std::nullopt;
  }
  return record;
}

// The caller passes an object it has checked. Setting known records that the service stated its
// capabilities, so a false flag below can be told from no statement at all; members left out read
// as false, 0 or empty.
ServiceCapabilities ReadCapabilities(const json::Value* object) {
  ServiceCapabilities caps;
  caps.known = true;
  caps.protocol_version = Number32(object, "protocol_version");
  caps.worker_build = Text(object, "worker_build");
  caps.public_endpoints = Flag(object, "public_endpoints");
  caps.relay_supported = Flag(object, "relay_supported");
  caps.relay_max_payload = Number32(object, "relay_max_payload");
  caps.fight_telemetry = Flag(object, "fight_telemetry");
  caps.secret_characters = Flag(object, "secret_characters");
  caps.public_lobby = Flag(object, "public_lobby");
  caps.bug_reports = Flag(object, "bug_reports");
  return caps;
}

// Reads all reply shapes with one function, since a reply does not name the request's type. It is
// refused for an empty code or an unusable match; a bad list merely stays absent.
bool ReadReply(const json::Value& object, ServerMessage& message) {
  message.kind = MessageKind::Reply;
  // ParseServerMessage tests only that "re" exists, so one that is no integer still makes a reply,
  // numbered 0.
  message.re = Number32(&object, "re");
  message.code = Text(&object, "code");
  if (message.code.empty()) {
    return false;
  }
  message.friend_code = Text(&object, "friend_code");
  message.invite_id = Text(&object, "invite");
  message.state = Text(&object, "state");
  message.sessions = ReadList<SessionRecord>(&object, "sessions", ParseSessionRecord);
  // A "role" member marks a reply about a match, whose session belongs to the match record; the
  // message's own session then stays empty.
  const bool has_role = Member(&object, "role") != nullptr;
  if (!has_role) {
    message.session = Text(&object, "session");
  }
  message.friends = ReadList<OnlinePlayerRecord>(&object, "friends", ParseOnlinePlayerRecord);
  message.incoming = ParseFriendRequests(&object, "incoming");
  message.outgoing = ParseFriendRequests(&object, "outgoing");
  message.players = ReadList<PublicLobbyPlayer>(&object, "players", ParsePublicLobbyPlayer);
  message.unchanged = Flag(&object, "unchanged");
  message.ticket = Text(&object, "ticket");
  message.receipt = Text(&object, "receipt");
  message.submitted_at = Timestamp(&object, "submitted_at", 0);
  message.reports = ReadList<ReportStatusRecord>(&object, "reports", ParseReportStatus);
  const json::Value* report = Member(&object, "report");
  if (IsKind(report, json::Kind::Object)) {
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : report->AsObject()) {
      // Entries that are not text are left out, and emplace keeps the first value should a key
      // come twice.
      if (value.kind == json::Kind::String) {
        entries.emplace(key, value.string);
      }
    }
    message.report = std::move(entries);
  }
  message.rev = Number64(&object, "rev", -1);
  // Kept optional, so that an explicit false differs from a reply that says nothing about
  // visibility.
  const json::Value* visible = Member(&object, "visible");
  if (IsKind(visible, json::Kind::Bool)) {
    message.visible = visible->boolean;
  }
  const json::Value* capabilities = Member(&object, "capabilities");
  if (IsKind(capabilities, json::Kind::Object)) {
    message.capabilities = ReadCapabilities(capabilities);
  }
  // Both "match" and "role" are needed to read a match. ParseMatchInfo then stores the secret
  // state inside it; in any other reply the state goes to the message itself.
  if (Member(&object, "match") != nullptr && has_role) {
    MatchInfo match;
    if (!ParseMatchInfo(object, match)) {
      return false;
    }
    message.match = std::move(match);
  } else {
    message.secret = ParsePeerSecretState(Member(&object, "secret"));
  }
  return true;
}

// Needs the match id, a valid role, an address and a port; the name, LAN list and public endpoint
// are extras that cannot refuse the message.
bool ReadMatchPeer(const json::Value& object, MatchPeerInfo& peer) {
  peer.match = Text(&object, "match");
  peer.player = Text(&object, "player");
  peer.name = Text(&object, "name");
  peer.role = Text(&object, "role");
  peer.ip = Text(&object, "ip");
  const std::optional<uint16_t> port = Port(&object, "port");
  if (!port || peer.match.empty() || !IsRole(peer.role) || peer.ip.empty()) {
    return false;
  }
  peer.port = *port;
  peer.same_network = Flag(&object, "same_network");
  const json::Value* lan = Member(&object, "lan");
  if (IsKind(lan, json::Kind::Array)) {
    for (const json::Value& address : lan->AsArray()) {
      // A LAN entry that is not text is skipped by itself, unlike the record lists, which fall as
      // a whole.
      if (address.kind == json::Kind::String) {
        peer.lan.push_back(address.string);
      }
    }
  }
  peer.public_endpoints = Flag(&object, "public_endpoints");
  const std::optional<uint16_t> public_port = Port(&object, "public_port");
  std::string public_ip = Text(&object, "public_ip");
  // The public address and port are set together or not at all, so half an endpoint is never
  // stored.
  if (public_port && !public_ip.empty()) {
    peer.public_ip = std::move(public_ip);
    peer.public_port = *public_port;
  }
  return true;
}

// The events of one match that carry only its id, a reason and the ready flag.
bool ReadMatchStatus(const json::Value& object, ServerMessage& message) {
  message.match_id = Text(&object, "match");
  message.reason = Text(&object, "reason");
  message.ready = Flag(&object, "ready");
  return !message.match_id.empty();
}

// Shared by two events and so leaves the transport text unchecked; the "match.transport" row adds
// its own test for the allowed values.
bool ReadTransport(const json::Value& object, ServerMessage& message) {
  message.match_id = Text(&object, "match");
  message.transport = Text(&object, "transport");
  message.reason = Text(&object, "reason");
  return !message.match_id.empty();
}

bool ReadFriendRecord(const json::Value& object, ServerMessage& message) {
  const json::Value* value = Member(&object, "friend");
  // The null test is needed because the record reader takes a reference; a value that is no object
  // is refused inside it.
  std::optional<OnlinePlayerRecord> record = value != nullptr ? ParseOnlinePlayerRecord(*value) : std::nullopt;
  if (!record) {
    return false;
  }
  message.friend_record = std::move(*record);
  return true;
}

bool ReadPlayerId(const json::Value& object, ServerMessage& message) {
  message.player = Text(&object, "player");
  return !message.player.empty();
}

// One row of the event table. The reader is a plain function pointer, so a lambda used as one must
// not capture anything.
struct EventEntry {
  std::string_view name;
  MessageKind kind;
  bool (*read)(const json::Value& object, ServerMessage& message);
};

// Maps each event name to its kind and reader, with one row for every MessageKind except Reply. A
// new event needs its enum value and a row here, or its messages are refused.
const EventEntry kEvents[] = {
    {"friend.request", MessageKind::FriendRequest,
     [](const json::Value& o, ServerMessage& m) {
       m.request.player = Text(&o, "player");
       m.request.name = Text(&o, "name");
       return !m.request.player.empty();
     }},
    {"friend.added", MessageKind::FriendAdded, ReadFriendRecord},
    {"friend.removed", MessageKind::FriendRemoved, ReadPlayerId},
    {"friend.status", MessageKind::FriendStatus, ReadFriendRecord},
    {"friend.offline", MessageKind::FriendOffline, ReadPlayerId},
    {"match.created", MessageKind::MatchCreated,
     [](const json::Value& o, ServerMessage& m) {
       MatchInfo match;
       if (!ParseMatchInfo(o, match)) {
         return false;
       }
       m.match = std::move(match);
       return true;
     }},
    {"match.peer", MessageKind::MatchPeer, [](const json::Value& o, ServerMessage& m) { return ReadMatchPeer(o, m.peer); }},
    {"match.ended", MessageKind::MatchEnded, ReadMatchStatus},
    {"match.ready", MessageKind::MatchReady, ReadMatchStatus},
    {"match.peer_lost", MessageKind::MatchPeerLost, ReadMatchStatus},
    {"match.peer_back", MessageKind::MatchPeerBack, ReadMatchStatus},
    {"invite", MessageKind::Invite,
     [](const json::Value& o, ServerMessage& m) {
       const json::Value* invite = Member(&o, "invite");
       if (invite == nullptr) {
         return false;
       }
       // The invite's own id lies in the same object as the session's members, so that object is
       // read twice: as a session record and for "id".
       std::optional<SessionRecord> session = ParseSessionRecord(*invite);
       std::string id = Text(invite, "id");
       if (!session || id.empty()) {
         return false;
       }
       m.invite = InviteEntry{std::move(id), std::move(*session)};
       return true;
     }},
    {"invite.ended", MessageKind::InviteEnded,
     [](const json::Value& o, ServerMessage& m) {
       // Here "invite" is the id as text, not an object as in the "invite" event.
       m.invite_id = Text(&o, "invite");
       m.session = Text(&o, "session");
       m.reason = Text(&o, "reason");
       return !m.invite_id.empty();
     }},
    {"match.transport", MessageKind::MatchTransport,
     [](const json::Value& o, ServerMessage& m) {
       return ReadTransport(o, m) && (m.transport == "direct" || m.transport == "relay");
     }},
    {"relay.closed", MessageKind::RelayClosed, ReadTransport},
    {"match.secret", MessageKind::MatchSecret,
     [](const json::Value& o, ServerMessage& m) {
       m.match_id = Text(&o, "match");
       m.secret = ParsePeerSecretState(Member(&o, "secret"));
       // The secret state is the point of this event, so unlike in a match record its absence
       // refuses the message.
       return !m.match_id.empty() && m.secret.has_value();
     }},
};

// Scans the table for an exact name. A missing "ev" reads as empty text, matches no row and is
// refused like an unknown event.
bool ReadEvent(const json::Value& object, ServerMessage& message) {
  const std::string name = Text(&object, "ev");
  for (const EventEntry& entry : kEvents) {
    if (entry.name == name) {
      message.kind = entry.kind;
      return entry.read(object, message);
    }
  }
  return false;
}

}  // namespace

// Case matters: "Online" gives Unknown. Callers decide what Unknown means, as the public lobby
// reader does by turning it into Online.
PresenceState ParsePresenceState(std::string_view text) {
  if (text == "online") return PresenceState::Online;
  if (text == "player_match") return PresenceState::PlayerMatch;
  if (text == "connecting") return PresenceState::Connecting;
  if (text == "in_game") return PresenceState::InGame;
  return PresenceState::Unknown;
}

std::optional<ServerMessage> ParseServerMessage(std::string_view text) {
  // Tested before parsing, so an oversized text costs no parse; exactly 4194304 bytes still pass.
  if (text.size() > kMaxServerMessageBytes) {
    return std::nullopt;
  }
  const std::optional<json::Value> root = json::JsonParse(text);
  if (!root || root->kind != json::Kind::Object) {
    return std::nullopt;
  }
  ServerMessage message;
  // The presence of "re" decides alone, so a message with both "re" and "ev" is read as a reply.
  const bool accepted = json::JsonFindMember(*root, "re") != nullptr ? ReadReply(*root, message) : ReadEvent(*root, message);
  if (!accepted) {
    return std::nullopt;
  }
  return message;
}

}  // namespace pugil::online
