/*
 * Plays the server's side of a JSON lobby over WebSocket connections. Serve runs once per
 * connection: it registers a client, starts the read loop and drives that socket's io_context
 * until its work runs out. ReadNext passes text messages to Handle, which answers requests and
 * raises events for other clients, and binary frames to Relay, which hands them to the match
 * partner. Outgoing messages pass through Send, which posts to the receiver's own context, where
 * WriteNext writes them one at a time. Friends, sessions, matches, reports and counters are shared
 * between connections under mutex_, which is released before sending.
 */
#include "tests/src/online/lobby_protocol.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>

#include <algorithm>

#include "launcher_kit/json_reader.h"
#include "src/online/requests.h"

namespace pugil::online::testing {

namespace beast = boost::beast;
namespace json = lumo::update::json;

namespace {

// A missing member, or one that is not a string, reads as an empty string, so callers cannot tell
// it from "". With {"player":5}, Text(object, "player") gives "".
std::string Text(const json::Value& object, const char* key) {
  const json::Value* member = json::JsonFindMember(object, key);
  return member && member->kind == json::Kind::String ? member->string : std::string();
}

// The members of the match description as one side sees it, flat in the message.
std::string MatchMembers(const std::string& match, const std::string& session, const std::string& role,
                         const std::string& peer_player, const std::string& peer_name, uint32_t relay_token) {
  // The text starts with a comma and leaves the message's outer object open, so the caller must
  // put at least one member before it and a closing brace after it.
  return ",\"match\":" + JsonQuote(match) + ",\"session\":" + JsonQuote(session) + ",\"role\":" + JsonQuote(role) +
         R"(,"guest":"base013","build":3,"peer":{"player":)" + JsonQuote(peer_player) +
         ",\"name\":" + JsonQuote(peer_name) + "},\"relay_token\":" + std::to_string(relay_token);
}

}  // namespace

// The script holds a bare pointer to this object, so the protocol must outlive the double that
// runs the script.
LobbyDouble::Script LobbyProtocol::Script() {
  return [this](LobbySocket& socket) { Serve(socket); };
}

// The lock is needed because connection threads may be counting while another thread asks.
int LobbyProtocol::forwarded() const {
  std::lock_guard lock(mutex_);
  return forwarded_;
}

int LobbyProtocol::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::vector<std::string> LobbyProtocol::ops() const {
  std::lock_guard lock(mutex_);
  return ops_;
}

size_t LobbyProtocol::filed() const {
  std::lock_guard lock(mutex_);
  return reports_.size();
}

// Takes no lock itself although it walks friendships_, clients_ and names_, so the caller must
// hold mutex_. A friendship is stored once, as one pair, and is read from both ends: (A, B) lists
// B for A and A for B.
std::string LobbyProtocol::FriendsList(const std::string& player) const {
  std::string list;
  for (const auto& [one, other] : friendships_) {
    // The last alternative is a temporary, so the whole expression yields a copy, which the
    // reference keeps alive for this iteration. It is empty when the pair does not involve the
    // player.
    const std::string& peer = one == player ? other : other == player ? one : std::string();
    if (peer.empty()) continue;
    const bool online = std::any_of(clients_.begin(), clients_.end(),
                                    [&](const std::shared_ptr<Client>& client) { return client->player == peer; });
    const auto name = names_.find(peer);
    list += std::string(list.empty() ? "" : ",") + "{\"player\":" + JsonQuote(peer) +
            ",\"name\":" + JsonQuote(name == names_.end() ? peer : name->second) +
            ",\"online\":" + (online ? "true" : "false") + "}";
  }
  return "[" + list + "]";
}

// Can be called from any thread. The write mutex is held from the null check through the post, so
// Serve cannot clear the socket in between and let the context go away under the call. A message
// for a client whose socket is already cleared is dropped silently.
void LobbyProtocol::Send(const std::shared_ptr<Client>& client, const std::string& text, bool binary) {
  std::lock_guard lock(client->write);
  if (client->socket == nullptr) {
    return;
  }
  boost::asio::post(client->socket->get_executor(), [client, text, binary] {
    client->outbox.emplace_back(text, binary);
    // A stream allows one async_write at a time. If one is running, its completion handler will
    // reach the new entry; only an idle client needs a fresh start.
    if (!client->writing) {
      WriteNext(client);
    }
  });
}

// Runs on the client's own context, which is why outbox and writing need no lock. Each completion
// starts the next write until the outbox is empty, so messages leave in the order they were
// queued.
void LobbyProtocol::WriteNext(const std::shared_ptr<Client>& client) {
  if (client->outbox.empty()) {
    client->writing = false;
    return;
  }
  client->writing = true;
  // The text or binary mode belongs to the stream, not to the message, so it is set again before
  // each write.
  client->socket->binary(client->outbox.front().second);
  // The buffer points into the front entry, so that entry stays queued until the write completes.
  // Appending to a deque does not move its existing elements, so Send can queue more meanwhile.
  client->socket->async_write(boost::asio::buffer(client->outbox.front().first),
                              [client](beast::error_code ec, size_t) {
                                client->outbox.pop_front();
                                if (ec) {
                                  client->outbox.clear();
                                  client->writing = false;
                                  return;
                                }
                                WriteNext(client);
                              });
}

// The next read starts only after the current message is handled, so one client's requests are
// processed in arrival order. The captured shared pointer keeps the client, and the buffer being
// read into, alive until the handler has run.
void LobbyProtocol::ReadNext(const std::shared_ptr<Client>& client) {
  client->socket->async_read(client->buffer, [this, client](beast::error_code ec, size_t) {
    if (ec) {
      return;  // the connection ended: the context runs out of work once the last write is done
    }
    const std::string data = beast::buffers_to_string(client->buffer.data());
    // Without this the next message would be appended to the one just handled.
    client->buffer.consume(client->buffer.size());
    // Describes the latest message read, so it must be asked before the next read begins.
    if (client->socket->got_binary()) {
      Relay(client, data);
    } else {
      Handle(client, data);
    }
    ReadNext(client);
  });
}

// Blocks its thread for the life of the connection. The cast requires that the socket's executor
// belongs to an io_context.
void LobbyProtocol::Serve(LobbySocket& socket) {
  auto client = std::make_shared<Client>();
  client->socket = &socket;
  {
    std::lock_guard lock(mutex_);
    clients_.push_back(client);
  }
  // The read must be pending before run() is called, since run() returns as soon as the context
  // has no work.
  ReadNext(client);
  auto& io = static_cast<boost::asio::io_context&>(
      boost::asio::query(socket.get_executor(), boost::asio::execution::context));
  io.run();
  {
    std::lock_guard lock(mutex_);
    std::erase(clients_, client);
  }
  // Nothing more is posted to the context, which ends with this script.
  std::lock_guard write(client->write);
  // Another thread may have copied this client's pointer before the erase and call Send only now;
  // it finds null here and gives up.
  client->socket = nullptr;
}

void LobbyProtocol::Relay(const std::shared_ptr<Client>& client, const std::string& frame) {
  std::shared_ptr<Client> partner;
  {
    std::lock_guard lock(mutex_);
    // The partner is held weakly, so a frame sent after the partner's client is gone counts as
    // dropped, like one sent outside a match. The locked pointer keeps the partner alive once
    // mutex_ is released.
    partner = client->match.empty() ? nullptr : client->partner.lock();
    if (!partner) {
      ++dropped_;
      return;
    }
    ++forwarded_;
  }
  Send(partner, frame, true);
}

// Returns a complete JSON answer and sends nothing. The seq text is inserted unquoted, so it must
// already be a number.
std::string LobbyProtocol::Incident(const std::string& op, const json::Value& message, const std::string& seq) {
  const std::string ok = "{\"re\":" + seq + ",\"code\":\"ok\"";
  const auto refused = [&seq](const char* code) { return "{\"re\":" + seq + ",\"code\":\"" + code + "\"}"; };
  // Ticket and receipt must both match. The returned pointer goes into reports_, so it is valid
  // only until another report is added, which mutex_ prevents during this call.
  const auto find = [this](const json::Value& entry) -> const FiledReport* {
    for (const FiledReport& report : reports_) {
      if (report.ticket == Text(entry, "ticket") && report.receipt == Text(entry, "receipt")) return &report;
    }
    return nullptr;
  };
  if (op == "incident.file") {
    FiledReport report;
    // "PUGL-" and six characters of the tickets' alphabet; a receipt of 64 hexadecimal digits.
    const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    size_t number = reports_.size() + 1;
    report.ticket = "PUGL-";
    // Writes the report number in base 32, lowest digit first. Report 1 gives "PUGL-BAAAAA", and
    // report 32 gives "PUGL-ABAAAA".
    for (int i = 0; i < 6; ++i, number /= alphabet.size()) report.ticket += alphabet[number % alphabet.size()];
    // The last digit is the count of earlier reports modulo 10, so the first and the eleventh
    // report share a receipt and differ by ticket.
    report.receipt = std::string(63, 'e') + "0123456789"[reports_.size() % 10];
    for (const auto& [key, value] : message.AsObject()) {
      // Numbers, objects and other values that are not strings are not kept, so incident.read will
      // not return them.
      if (key != "op" && key != "seq" && value.kind == json::Kind::String) {
        report.fields.emplace_back(key, value.string);
      }
    }
    reports_.push_back(report);
    return ok + ",\"ticket\":" + JsonQuote(report.ticket) + ",\"receipt\":" + JsonQuote(report.receipt) +
           R"(,"submitted_at":1700000000000})";
  }
  if (op == "incident.status") {
    std::string list;
    const json::Value* asked = json::JsonFindMember(message, "reports");
    if (!asked || asked->kind != json::Kind::Array) return refused("bad_request");
    for (const json::Value& entry : asked->AsArray()) {
      // Unknown pairs are skipped without an error: the list can be shorter than the one asked
      // for, or empty, and the code is still "ok".
      if (const FiledReport* report = find(entry)) {
        list += std::string(list.empty() ? "" : ",") + "{\"ticket\":" + JsonQuote(report->ticket) +
                R"(,"status":"investigating","status_updated_at":1700000100000,"fixed_version":"",)"
                R"("player_message":"Looking into it."})";
      }
    }
    return ok + ",\"reports\":[" + list + "]}";
  }
  if (op == "incident.read") {
    const FiledReport* report = find(message);
    if (!report) return refused("not_found");
    std::string fields;
    for (const auto& [key, value] : report->fields) {
      fields += std::string(fields.empty() ? "" : ",") + JsonQuote(key) + ":" + JsonQuote(value);
    }
    return ok + ",\"report\":{" + fields + "}}";
  }
  return refused("bad_request");
}

// Each branch builds its texts and copies the client pointers it needs while mutex_ is held, then
// unlocks and sends. Reading shared members after the unlock would race with other connections'
// threads.
void LobbyProtocol::Handle(const std::shared_ptr<Client>& client, const std::string& text) {
  // The keepalive is bare text, not JSON, so it is answered before parsing and does not appear in
  // ops().
  if (text == "ping") {
    Send(client, "pong");
    return;
  }
  const std::optional<json::Value> message = json::JsonParse(text);
  if (!message) {
    return;
  }
  const std::string op = Text(*message, "op");
  const json::Value* seq_value = json::JsonFindMember(*message, "seq");
  // The answer's "re" repeats this number, which lets the client pair it with its request; a
  // request without one is answered with 0.
  const std::string seq = seq_value ? std::to_string(seq_value->integer) : "0";
  const std::string ok = "{\"re\":" + seq + ",\"code\":\"ok\"";
  std::unique_lock lock(mutex_);
  // Recorded before the op is examined, so refused and unknown ops are listed too.
  ops_.push_back(op);
  if (op == "hello") {
    client->player = Text(*message, "player");
    client->name = Text(*message, "name");
    // The name outlasts the connection, so a player who has left can still be found by friends.add
    // and named in lists.
    names_[client->player] = client->name;
    lock.unlock();
    if (options_.hello_code != "ok") {
      Send(client, "{\"re\":" + seq + ",\"code\":" + JsonQuote(options_.hello_code) + "}");
      return;
    }
    // Set after the unlock because only this client's own thread reads or writes it. A refused
    // hello leaves it false, and incident requests are then refused.
    client->signed_in = true;
    Send(client, ok + ",\"friend_code\":" + JsonQuote(client->player) +
                      R"(,"capabilities":{"protocol_version":3,"worker_build":"double","public_endpoints":true,)"
                      R"("relay_supported":true,"fight_telemetry":true)" +
                      (options_.bug_reports ? R"(,"bug_reports":true)" : "") + "}}");
    if (options_.malformed_after_hello) {
      Send(client, "{\"ev\":");
    }
    return;
  }
  if (op.rfind("incident.", 0) == 0) {
    const std::string answer = client->signed_in ? Incident(op, *message, seq)
                                                 : "{\"re\":" + seq + ",\"code\":\"bad_request\"}";
    lock.unlock();
    // The report is already stored at this point, so filed() counts it even though the client
    // hears nothing.
    if (options_.quiet_after_filing && client->signed_in && op == "incident.file") return;
    Send(client, answer);
    return;
  }
  if (op == "friends.list") {
    const std::string list = FriendsList(client->player);
    lock.unlock();
    Send(client, ok + ",\"friends\":" + list + "}");
    return;
  }
  if (op == "friends.requests") {
    std::string incoming;
    std::string outgoing;
    for (const auto& [from, to] : requests_) {
      if (to == client->player) {
        incoming += std::string(incoming.empty() ? "" : ",") + "{\"player\":" + JsonQuote(from) +
                    ",\"name\":" + JsonQuote(names_[from]) + "}";
      }
      if (from == client->player) {
        outgoing += std::string(outgoing.empty() ? "" : ",") + "{\"player\":" + JsonQuote(to) +
                    ",\"name\":" + JsonQuote(names_[to]) + "}";
      }
    }
    lock.unlock();
    Send(client, ok + ",\"incoming\":[" + incoming + "],\"outgoing\":[" + outgoing + "]}");
    return;
  }
  if (op == "friends.add") {
    const std::string code = Text(*message, "code");
    const auto to = std::find_if(clients_.begin(), clients_.end(),
                                 [&](const std::shared_ptr<Client>& other) { return other->player == code; });
    // The friend code is the player value itself, as the hello answer says. It must belong to
    // someone who has sent hello, connected or not, and not to the sender.
    if (names_.find(code) == names_.end() || code == client->player) {
      lock.unlock();
      Send(client, "{\"re\":" + seq + ",\"code\":\"bad_request\"}");
      return;
    }
    requests_.emplace_back(client->player, code);
    // Copied before the unlock, since another connection coming or going could invalidate the
    // iterator. Null means the player is offline: the request is kept, but no event goes out.
    const std::shared_ptr<Client> target = to == clients_.end() ? nullptr : *to;
    const std::string event = "{\"ev\":\"friend.request\",\"player\":" + JsonQuote(client->player) +
                              ",\"name\":" + JsonQuote(client->name) + "}";
    lock.unlock();
    Send(client, ok + R"(,"state":"pending"})");
    if (target) Send(target, event);
    return;
  }
  if (op == "friends.accept") {
    const std::string from = Text(*message, "player");
    // Direction matters. When A adds B, the pair is (A, B); B can accept it by naming A, but A
    // naming B looks for (B, A) and gets "not_found".
    const auto request = std::find(requests_.begin(), requests_.end(), std::pair{from, client->player});
    if (request == requests_.end()) {
      lock.unlock();
      Send(client, "{\"re\":" + seq + ",\"code\":\"not_found\"}");
      return;
    }
    requests_.erase(request);
    friendships_.emplace_back(from, client->player);
    const auto requester = std::find_if(clients_.begin(), clients_.end(),
                                        [&](const std::shared_ptr<Client>& other) { return other->player == from; });
    const std::shared_ptr<Client> target = requester == clients_.end() ? nullptr : *requester;
    const std::string event = "{\"ev\":\"friend.added\",\"friend\":{\"player\":" + JsonQuote(client->player) +
                              ",\"name\":" + JsonQuote(client->name) + R"(,"online":true,"state":"online"}})";
    lock.unlock();
    Send(client, ok + "}");
    if (target) Send(target, event);
    return;
  }
  if (op == "pm.host") {
    // Hosting again returns the session already made, so a client has at most one. The first is
    // "S1".
    if (client->session.empty()) {
      client->session = "S" + std::to_string(++sessions_made_);
    }
    const std::string session = client->session;
    lock.unlock();
    Send(client, ok + ",\"session\":" + JsonQuote(session) + "}");
    return;
  }
  if (op == "pm.search") {
    std::string list;
    for (const std::shared_ptr<Client>& other : clients_) {
      // Leaves out the asker, clients that host nothing and hosts already in a match. Leaving a
      // match keeps the session, so the host is listed again afterwards.
      if (other == client || other->session.empty() || !other->match.empty()) continue;
      list += std::string(list.empty() ? "" : ",") + "{\"session\":" + JsonQuote(other->session) +
              ",\"player\":" + JsonQuote(other->player) + ",\"name\":" + JsonQuote(other->name) +
              R"(,"guest":"base013","build":3,"slots":2})";
    }
    lock.unlock();
    Send(client, ok + ",\"sessions\":[" + list + "]}");
    return;
  }
  if (op == "pm.join") {
    const std::string session = Text(*message, "session");
    const auto host = std::find_if(clients_.begin(), clients_.end(), [&](const std::shared_ptr<Client>& other) {
      // A host already in a match does not qualify, so of two clients joining the same session the
      // second gets "not_found" while the first match lasts.
      return other != client && other->session == session && other->match.empty();
    });
    if (host == clients_.end()) {
      lock.unlock();
      Send(client, "{\"re\":" + seq + ",\"code\":\"not_found\"}");
      return;
    }
    const std::shared_ptr<Client> hosting = *host;
    const std::string match = "M" + std::to_string(++matches_made_);
    // Both sides are linked under one hold of mutex_, so Relay cannot see a half-made match.
    hosting->match = client->match = match;
    hosting->role = "host";
    client->role = "join";
    hosting->partner = client;
    client->partner = hosting;
    const uint32_t token = options_.relay_token;
    lock.unlock();
    // The host did not ask for anything, so it learns of the match by an event, while the joiner
    // gets the same details in its answer. Each side is given the other's player and name, and
    // both get the same token.
    Send(hosting, "{\"ev\":\"match.created\"" +
                       MatchMembers(match, session, "host", client->player, client->name, token) + "}");
    Send(client, ok + MatchMembers(match, session, "join", hosting->player, hosting->name, token) + "}");
    return;
  }
  // Null when there is no match or the partner's client is gone; the branches below then answer
  // the sender alone. mutex_ is still held here.
  const std::shared_ptr<Client> partner = client->partner.lock();
  if (op == "match.endpoint") {
    const json::Value* port = json::JsonFindMember(*message, "port");
    std::string lan;
    if (const json::Value* list = json::JsonFindMember(*message, "lan")) {
      for (const json::Value& address : list->AsArray()) {
        lan += (lan.empty() ? "" : ",") + JsonQuote(address.string);
      }
    }
    lan = "[" + lan + "]";
    // The partner is given the loopback address with the port the sender announced, or 0 if it
    // gave none. refuse_direct changes only the two flags at the end; address, port and LAN list
    // are sent either way.
    const std::string peer = "{\"ev\":\"match.peer\",\"match\":" + JsonQuote(client->match) +
                             ",\"player\":" + JsonQuote(client->player) + ",\"name\":" + JsonQuote(client->name) +
                             ",\"role\":" + JsonQuote(client->role) + R"(,"ip":"127.0.0.1","port":)" +
                             std::to_string(port ? port->integer : 0) + ",\"lan\":" + lan +
                             (options_.refuse_direct ? R"(,"same_network":false,"public_endpoints":false})"
                                                     : R"(,"same_network":true,"public_endpoints":true})");
    lock.unlock();
    Send(client, ok + "}");
    if (partner) Send(partner, peer);
    return;
  }
  // Must come before the general match.transport branch, which would otherwise accept the relay.
  // The sender gets the event in place of a numbered answer.
  if (op == "match.transport" && !options_.relay_closed_reason.empty() &&
      Text(*message, "transport") == "relay") {
    const std::string event = "{\"ev\":\"relay.closed\",\"match\":" + JsonQuote(client->match) +
                              ",\"reason\":" + JsonQuote(options_.relay_closed_reason) + "}";
    lock.unlock();
    Send(client, event);
    if (partner) Send(partner, event);
    return;
  }
  if (op == "match.transport") {
    const std::string event = "{\"ev\":\"match.transport\",\"match\":" + JsonQuote(client->match) +
                              ",\"transport\":" + JsonQuote(Text(*message, "transport")) + "}";
    // Only the host's choice is passed on; the joiner's is just acknowledged. The role is read
    // before the unlock because another client's pm.join can write it.
    const bool from_host = client->role == "host";
    lock.unlock();
    Send(client, ok + "}");
    if (from_host && partner) Send(partner, event);
    return;
  }
  if (op == "match.leave") {
    // Built before the match is cleared, or the event would carry an empty match name.
    const std::string event = "{\"ev\":\"match.ended\",\"match\":" + JsonQuote(client->match) + R"(,"reason":"left"})";
    client->match.clear();
    client->partner.reset();
    if (partner) {
      // Both sides are released together, so binary frames from either now count as dropped. The
      // local pointer still reaches the partner for the event below.
      partner->match.clear();
      partner->partner.reset();
    }
    lock.unlock();
    Send(client, ok + "}");
    if (partner) Send(partner, event);
    return;
  }
  // An op that no branch above took, including an unknown one, is simply acknowledged.
  lock.unlock();
  Send(client, ok + "}");
}

}  // namespace pugil::online::testing
