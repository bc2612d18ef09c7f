// The connection test itself. It runs on the test's own thread with its own lobby link and its own UDP socket;
// every network failure becomes a finding and a line of the probe log, never an error of the test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/json_reader.h"
#include "src/localization/ui_text.h"
#include "src/online/connection_check.h"
#include "src/online/ipv4.h"
#include "src/online/lobby_link.h"
#include "src/online/message_parser.h"
#include "src/online/requests.h"
#include "src/online/service_health.h"
#include "src/online/service_texts.h"
#include "src/online/stun.h"

namespace pugil::online {

namespace {

namespace json = lumo::update::json;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kHealthTimeoutMs = 6000;
// Counted from before the link is opened, so connecting and waiting for the reply share these 12
// seconds.
constexpr auto kSignInBudget = std::chrono::seconds(12);
constexpr auto kSignInPoll = std::chrono::milliseconds(20);
constexpr uint32_t kStunQueryMs = 2500;
constexpr int64_t kGameProtocol = 3;

struct ServiceCheck {
  bool ok = false;
  bool relay_offered = false;
  std::string detail;
  int32_t sign_in_ms = -1;
  std::string log_line;
};

// Both flags stay false and the time -1, so the report treats the relay as absent and shows no
// sign-in time. An empty detail makes it fall back to its own cannot-reach text.
ServiceCheck MakeFailedServiceCheck(std::string detail, std::string log_line) {
  return ServiceCheck{false, false, std::move(detail), -1, std::move(log_line)};
}

int32_t MsSince(Clock::time_point start) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The health check: an empty text when it passed, else the failed check.
std::optional<ServiceCheck> CheckHealth(const ConnectionTestRequest& request) {
  HealthReply reply;
  std::string error;
  // Network failures and HTTP errors leave the detail empty; only a 200 reply whose content cannot
  // be used gets a text of its own.
  if (!FetchServiceHealth(request.lobby_url, "/health", kHealthTimeoutMs, reply, &error)) {
    return MakeFailedServiceCheck("", "health: " + error);
  }
  if (reply.status != 200) {
    return MakeFailedServiceCheck("", "health: HTTP " + std::to_string(reply.status));
  }
  const std::optional<json::Value> body = json::JsonParse(reply.body);
  const json::Value* service = body ? json::JsonFindMember(*body, "service") : nullptr;
  const json::Value* protocol = body ? json::JsonFindMember(*body, "protocol") : nullptr;
  // Both pointers are null when the body is not JSON or the member is absent, so the null tests
  // must come before the kind tests.
  if (service == nullptr || service->kind != json::Kind::String || service->string != "pugil-lobby" ||
      protocol == nullptr || protocol->kind != json::Kind::Number) {
    return MakeFailedServiceCheck(LocalizeUiTextString("The online service answered unexpectedly."),
                                  "health: body not recognised");
  }
  if (!protocol->isInteger || protocol->integer != kGameProtocol) {
    // A protocol such as 3.5 is a number but not an integer; it is refused too and logged as 0.
    const int64_t spoken = protocol->isInteger ? protocol->integer : 0;
    return MakeFailedServiceCheck(LocalizeUiTextString("The online service needs a different version of the game."),
                                  "health: service protocol " + std::to_string(spoken) + ", game " +
                                      std::to_string(kGameProtocol));
  }
  return std::nullopt;
}

// The sign-in on a link of the test's own; the first text after the connection is taken as the answer.
ServiceCheck SignIn(const ConnectionTestRequest& request) {
  const Clock::time_point start = Clock::now();
  const std::unique_ptr<LobbyChannel> link = OpenLobbyLink(request.lobby_url);
  const Clock::time_point deadline = start + kSignInBudget;
  bool sent = false;
  for (;;) {
    if (Clock::now() >= deadline) {
      link->Close();
      return MakeFailedServiceCheck("", "websocket: timed out");
    }
    ChannelEvent event;
    if (!link->Poll(event)) {
      // Poll returns false when no event is waiting; the pause keeps this loop from spinning.
      std::this_thread::sleep_for(kSignInPoll);
      continue;
    }
    if (event.kind == 3) {
      return MakeFailedServiceCheck("", "websocket: " + event.data);
    }
    // The hello goes out once, when the link reports it is open; a further event of this kind
    // falls through to the test below and is skipped.
    if (event.kind == 0 && !sent) {
      HelloFields fields;
      fields.guest = request.guest;
      fields.build = request.build;
      fields.player = request.identity.friend_code;
      fields.token = request.identity.token;
      fields.name = request.player_name;
      fields.presence = false;
      link->SendText(BuildHello(1, fields));
      sent = true;
      continue;
    }
    if (event.kind != 1) {
      continue;
    }
    const std::optional<ServerMessage> message = ParseServerMessage(event.data);
    // Taken before Close so that closing the link does not count towards the sign-in time.
    const int32_t ms = MsSince(start);
    link->Close();
    // The hello's reply must be the first text; any other message in its place fails the check.
    if (!message || message->kind != MessageKind::Reply) {
      return MakeFailedServiceCheck(LocalizeUiTextString("The online service answered unexpectedly."),
                                    "sign-in: reply not recognised");
    }
    if (message->code != "ok") {
      // The service's code becomes the row's text, and a non-empty text makes the report's summary
      // say that the service did not accept this game.
      return MakeFailedServiceCheck(ServiceErrorText(message->code), "sign-in: code " + message->code);
    }
    ServiceCheck check;
    check.ok = true;
    check.relay_offered = message->capabilities && message->capabilities->relay_supported;
    check.sign_in_ms = ms;
    check.log_line = "sign-in ok in " + std::to_string(ms) + " ms; relay " +
                     (check.relay_offered ? "supported" : "not offered");
    return check;
  }
}

ServiceCheck CheckService(const ConnectionTestRequest& request) {
  // No sign-in is tried after a failed health check; its result is the whole answer.
  if (std::optional<ServiceCheck> failed = CheckHealth(request)) {
    return *failed;
  }
  ServiceCheck check = SignIn(request);
  check.log_line = "health ok; " + check.log_line;
  return check;
}

// The test's UDP socket, closed when the test ends.
class TestSocket {
 public:
  ~TestSocket() {
    if (fd_ >= 0) close(fd_);
  }
  // Tries the candidates in order; false with the last error when none could be bound.
  bool Bind(const std::vector<uint16_t>& candidates, uint16_t& used, int& error) {
    // With 7001 and 7002, and 7001 taken, the first socket is closed, 7002 is bound on a fresh one
    // and used becomes 7002. An empty list returns false and leaves error as it was.
    for (const uint16_t candidate : candidates) {
      const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
      if (fd < 0) {
        // A socket that cannot be created has nothing to do with the port, so the other candidates
        // are not tried.
        error = errno;
        return false;
      }
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = htonl(INADDR_ANY);
      local.sin_port = htons(candidate);
      socklen_t length = sizeof(local);
      // The address is read back because candidate 0 lets the system pick the port, and only
      // getsockname tells which one it picked.
      if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
          getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        error = errno;
        close(fd);
        continue;
      }
      // Stored only once bound, so a failed candidate's descriptor is closed above and the
      // destructor closes the one kept.
      fd_ = fd;
      port_ = ntohs(local.sin_port);
      used = candidate;
      return true;
    }
    return false;
  }
  int fd() const { return fd_; }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace

std::string FormatUdpPortList(const std::vector<uint16_t>& ports) {
  std::string text;
  for (size_t i = 0; i < ports.size(); ++i) {
    if (i > 0) {
      // Three ports get a comma before the second and the " or " before the last. The report
      // searches for this exact word to translate it, so both places must change together.
      text += i + 1 == ports.size() ? " or " : ", ";
    }
    text += std::to_string(ports[i]);
  }
  return text;
}

// Runs the probes one after another on the calling thread and gathers findings and log lines; a
// failed probe does not stop the later ones. The socket lives until the return, so STUN and UPnP
// work on the same bound port.
ConnectionReport RunConnectionTest(const ConnectionTestRequest& request) {
  ConnectionFindings findings;
  std::vector<std::string> probes;

  // The identity and the service.
  if (!request.identity.usable()) {
    probes.push_back("no online identity: " + request.identity.error);
  } else {
    findings.identity_ok = true;
    const ServiceCheck check = CheckService(request);
    probes.push_back("service " + request.lobby_url + ": " + check.log_line);
    findings.service_ok = check.ok;
    findings.relay_offered = check.ok && check.relay_offered;
    findings.service_detail = check.detail;
    findings.sign_in_ms = check.sign_in_ms;
  }

  // A UDP port.
  const std::vector<StunServer> servers = ParseStunServers(request.stun_servers);
  findings.stun_list_empty = servers.empty();
  TestSocket udp;
  if (!servers.empty() || !request.ports.empty()) {
    // Without configured ports the system may choose any, which is enough for STUN; with neither
    // servers nor ports no socket is opened at all.
    const std::vector<uint16_t> candidates = request.ports.empty() ? std::vector<uint16_t>{0} : request.ports;
    uint16_t used = 0;
    int error = 0;
    if (udp.Bind(candidates, used, error)) {
      if (used != 0) {
        findings.local_port = used;
      }
      std::string line = "UDP socket bound local=0.0.0.0:" + std::to_string(udp.port());
      if (used != 0 && used != candidates.front()) {
        line += " (port " + std::to_string(candidates.front()) + " was in use)";
      }
      probes.push_back(line);
    } else {
      findings.port_error = FormatUdpPortList(request.ports);
      probes.push_back("cannot open UDP port " +
                       (request.ports.empty() ? std::string("(any)") : FormatUdpPortList(request.ports)) +
                       " (error " + std::to_string(error) + ")");
    }
  }

  // STUN: two answers at most.
  netplay::Endpoint first, second;
  if (udp.fd() >= 0 && !servers.empty()) {
    for (const StunServer& server : servers) {
      const uint32_t address = ResolveIpv4(server.host);
      netplay::Endpoint mapped;
      if (address == 0 || !StunBindingQuery(udp.fd(), {address, server.port}, kStunQueryMs, mapped)) {
        probes.push_back("STUN " + server.host + ": no answer");
        continue;
      }
      (first.address == 0 || first.port == 0 ? first : second) = mapped;
      probes.push_back("STUN " + server.host + ": " + Endpoint_ToString(mapped));
      // The first answer fills first and the next fills second; two are enough to compare
      // mappings.
      if (second.address != 0 && second.port != 0) {
        break;
      }
    }
    findings.first_stun_ok = first.address != 0 && first.port != 0;
    const uint32_t local = request.local_address ? request.local_address() : LocalIpv4Address();
    // The public address equals the PC's own only when nothing translates it on the way.
    findings.not_behind_nat = findings.first_stun_ok && first.address == local;
    findings.second_stun_ok = second.address != 0 && second.port != 0;
    // The same socket asked both servers, so equal answers mean the NAT reuses one public port for
    // different destinations; ports 40001 and 40002 on the same address would mean it does not.
    findings.stun_consistent = findings.second_stun_ok && first == second;
    if (findings.first_stun_ok) {
      probes.push_back(first.port == udp.port() ? std::string("NAT: keeps the local port")
                                                : "NAT: maps local port " + std::to_string(udp.port()) +
                                                      " to public port " + std::to_string(first.port));
    }
  }

  // UPnP, while the socket still holds the port.
  if (!request.upnp) {
    probes.push_back("UPnP: turned off");
  } else if (request.upnp_mapper && udp.port() != 0 && findings.port_error.empty()) {
    // The mapping is asked for the port actually bound, which is not a configured one when the
    // system chose it.
    const net::upnp::Status result = request.upnp_mapper(udp.port());
    const std::string prefix = "UPnP port " + std::to_string(udp.port()) + ": ";
    if (result.result == 1) {
      // A mapping on a router whose own address is not public opens only the inner router, so it
      // gets class 2 and does not by itself make the game ready.
      findings.router_class = IsPublicIpv4(result.external_address) ? 1 : 2;
      probes.push_back(prefix + result.text + "; router address " + Ipv4ToString(result.external_address));
      if (first.address != 0 && result.external_address != 0 && first.address != result.external_address) {
        probes.push_back("the router's address is not the public address STUN sees (" +
                         Ipv4ToString(first.address) + ")");
      }
    } else {
      probes.push_back(prefix + "not available: " + result.text);
    }
  } else {
    probes.push_back("UPnP: not tried, no UDP port is open");
  }
  return AssembleConnectionReport(findings, probes);
}

}  // namespace pugil::online
