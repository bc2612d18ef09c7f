// The lobby service's side of the protocol for tests with several clients: sign-in, friends (friends.add,
// friends.accept and their events), player matches (pm.host, pm.search, pm.join), the match events (match.created,
// match.peer, match.transport, match.ended, relay.closed), the relay, which forwards binary frames only between
// the two members of one match, and bug reports (incident.file, incident.status, incident.read), which it takes
// only on a link that signed in, as the service does. Run it on a concurrent LobbyDouble:
// LobbyDouble lobby(protocol.Script(), 0, true).
#pragma once

#include <boost/beast/core/flat_buffer.hpp>

#include <cstdint>
#include <deque>
#include <utility>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launcher_kit/json_reader.h"
#include "tests/src/online/lobby_double.h"

namespace pugil::online::testing {

class LobbyProtocol {
 public:
  struct Options {
    std::string hello_code = "ok";
    // The peers' endpoints are forwarded without a usable public address, so only the relay can carry the match.
    bool refuse_direct = false;
    uint32_t relay_token = 5150;
    // Not empty: a relay request is answered by "relay.closed" with this reason to both members instead.
    std::string relay_closed_reason;
    // A text that is no JSON goes to each client right after its sign-in.
    bool malformed_after_hello = false;
    // The sign-in's answer says the service takes bug reports.
    bool bug_reports = false;
    // A filed report is kept and never answered: the service goes quiet after it.
    bool quiet_after_filing = false;
  };

  explicit LobbyProtocol(Options options) : options_(std::move(options)) {}
  LobbyProtocol() : LobbyProtocol(Options{}) {}

  LobbyDouble::Script Script();
  // Binary frames forwarded to a match partner, and those dropped because the sender is in no match.
  int forwarded() const;
  int dropped() const;
  // Every op the clients sent, in arrival order.
  std::vector<std::string> ops() const;
  // The reports filed so far.
  size_t filed() const;

 private:
  // A connected client. Its socket is used only by the thread that runs the socket's io_context; other threads
  // post to that context while socket is set, which they check under write.
  struct Client {
    LobbySocket* socket = nullptr;
    std::mutex write;
    std::deque<std::pair<std::string, bool>> outbox;
    bool writing = false;
    boost::beast::flat_buffer buffer;
    bool signed_in = false;
    std::string player;
    std::string name;
    std::string session;  // hosted
    std::string match;
    std::string role;
    std::weak_ptr<Client> partner;
  };

  void Serve(LobbySocket& socket);
  void ReadNext(const std::shared_ptr<Client>& client);
  static void WriteNext(const std::shared_ptr<Client>& client);
  std::string FriendsList(const std::string& player) const;
  void Handle(const std::shared_ptr<Client>& client, const std::string& text);
  void Relay(const std::shared_ptr<Client>& client, const std::string& frame);
  // The answer to an incident request of a signed-in client (mutex_ held).
  std::string Incident(const std::string& op, const lumo::update::json::Value& message, const std::string& seq);
  static void Send(const std::shared_ptr<Client>& client, const std::string& text, bool binary = false);

  Options options_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Client>> clients_;
  // Friendships and requests between the players who signed in: (from, to) pairs.
  std::vector<std::pair<std::string, std::string>> requests_;
  std::vector<std::pair<std::string, std::string>> friendships_;
  std::map<std::string, std::string> names_;
  int sessions_made_ = 0;
  int matches_made_ = 0;
  int forwarded_ = 0;
  int dropped_ = 0;
  std::vector<std::string> ops_;
  // The reports filed: ticket, receipt and the string members of the filing.
  struct FiledReport {
    std::string ticket;
    std::string receipt;
    std::vector<std::pair<std::string, std::string>> fields;
  };
  std::vector<FiledReport> reports_;
};

}  // namespace pugil::online::testing
