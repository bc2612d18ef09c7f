/*
 * Runs RunConnectionTest against doubles on loopback: a lobby that answers the health check and
 * the sign-in, STUN responders and a UPnP gateway. The tests take a request from Request, change
 * what they need and read the outcome from the report's log lines. The run goes from the service
 * to the UDP socket, then to STUN and port mapping, which need that socket; a part that fails is
 * logged and the remaining parts still get their turn. The last test starts the same run through
 * the service instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "src/netplay/transport.h"
#include "src/online/connection_check.h"
#include "tests/src/online/gateway_double.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"
#include "tests/src/online/service_fixture.h"
#include "tests/src/online/stun_responder.h"

namespace pugil::online {
namespace connection_run_test {

using testing::LobbyDouble;
using testing::LobbyProtocol;
using testing_support::GatewayDouble;
using testing_support::Http;
using testing_support::StunResponder;

constexpr uint32_t kLoopback = 0x7F000001;
const char* const kHealthy = R"({"service":"pugil-lobby","protocol":3})";

// A STUN responder that answers on a thread of its own while the test blocks in its query.
class ServedStun {
 public:
  ServedStun() : thread_([this] {
      while (!stop_) {
        answered_ += responder_.Serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }) {}
  ~ServedStun() {
    // The thread must be joined before the members go: it uses the responder, and destroying a
    // joinable std::thread ends the program.
    stop_ = true;
    thread_.join();
  }
  std::string entry() const { return "127.0.0.1:" + std::to_string(responder_.endpoint().port); }
  int answered() const { return answered_; }

 private:
  StunResponder responder_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  // Declared last so that the responder and both atomics exist before the thread starts using
  // them.
  std::thread thread_;
};

// The basic request for these tests: a usable identity, but no UDP ports, no STUN servers and no
// UPnP, so a test switches on just the parts it looks at.
ConnectionTestRequest Request(const std::string& lobby_url) {
  ConnectionTestRequest request;
  request.lobby_url = lobby_url;
  request.identity = IdentityFromToken(std::string(64, 'a'));
  request.player_name = "Ann";
  request.guest = "base013";
  request.build = 3;
  request.stun_servers = "";
  request.upnp = false;
  request.ports = {};
  request.local_address = [] { return 0xC0A80105u; };  // 192.168.1.5: behind a router
  return request;
}

bool Has(const ConnectionReport& report, const std::string& line) {
  return std::find(report.log.begin(), report.log.end(), line) != report.log.end();
}

// Counts lines by their start, for lines that end in a port number or another part that differs
// from run to run.
size_t CountPrefix(const ConnectionReport& report, const std::string& prefix) {
  return static_cast<size_t>(std::count_if(report.log.begin(), report.log.end(),
                                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(FormatUdpPortList, JoinsWithCommasAndAFinalOr) {
  const struct {
    std::vector<uint16_t> ports;
    const char* text;
  } cases[] = {{{}, ""}, {{7001}, "7001"}, {{7001, 7002}, "7001 or 7002"}, {{1, 2, 3}, "1, 2 or 3"}};
  for (const auto& c : cases) EXPECT_EQ(FormatUdpPortList(c.ports), c.text);
}

TEST(RunConnectionTest, WithoutAnIdentityTheServiceIsLeftAloneAndTheRestStillRuns) {
  LobbyDouble lobby(testing::EchoScript);
  ServedStun stun;
  ConnectionTestRequest request = Request(lobby.address());
  // 63 characters where Request uses 64, so the token gives no usable identity. The error text set
  // next must turn up in the first log line.
  request.identity = IdentityFromToken(std::string(63, 'a'));
  request.identity.error = "the identity file is damaged";
  request.stun_servers = stun.entry();
  const ConnectionReport report = RunConnectionTest(request);
  ASSERT_FALSE(report.log.empty());
  EXPECT_EQ(report.log[0], "no online identity: the identity file is damaged");
  EXPECT_EQ(lobby.connections(), 0);
  // The port list is empty, yet the STUN entry alone makes the run open a socket, on a port the
  // test does not know in advance.
  EXPECT_EQ(CountPrefix(report, "UDP socket bound local=0.0.0.0:"), 1u);
  EXPECT_EQ(CountPrefix(report, "STUN 127.0.0.1: 127.0.0.1:"), 1u);
  EXPECT_TRUE(Has(report, "NAT: keeps the local port"));
  EXPECT_TRUE(Has(report, "UPnP: turned off"));
}

TEST(RunConnectionTest, TheHealthCheckDecidesWhetherASignInIsTried) {
  // A wrong status fails even with a good body. In the body, protocol 3.5 is still recognised but
  // reads as 0, while the string "3" makes the whole body unrecognised.
  const struct {
    unsigned status;
    std::string body;
    const char* line_end;
  } cases[] = {
      {503, kHealthy, "health: HTTP 503"},
      {200, R"({"service":"pugil-lobby","protocol":4})", "health: service protocol 4, game 3"},
      {200, R"({"service":"pugil-lobby","protocol":3.5})", "health: service protocol 0, game 3"},
      {200, R"({"service":"pugil-lobby","protocol":"3"})", "health: body not recognised"},
      {200, R"({"service":"other","protocol":3})", "health: body not recognised"},
      {200, "not json", "health: body not recognised"},
  };
  for (const auto& c : cases) {
    LobbyDouble lobby(testing::EchoScript);
    lobby.SetHealth(c.status, c.body);
    const ConnectionReport report = RunConnectionTest(Request(lobby.address()));
    ASSERT_FALSE(report.log.empty());
    EXPECT_EQ(report.log[0], "service " + lobby.address() + ": " + c.line_end) << c.body;
    EXPECT_EQ(lobby.connections(), 1) << c.body;  // the health request only: no lobby link
    EXPECT_EQ(lobby.last_http_target(), "/health");
    EXPECT_EQ(CountPrefix(report, "UDP socket bound"), 0u);  // no ports and no STUN servers: no socket
    EXPECT_TRUE(Has(report, "UPnP: turned off"));
  }
  // Nothing listens: the health check's own failure text.
  const ConnectionReport report = RunConnectionTest(Request("ws://127.0.0.1:1/"));
  EXPECT_EQ(report.log[0].rfind("service ws://127.0.0.1:1/: health: ", 0), 0u) << report.log[0];
}

TEST(RunConnectionTest, SignsInOnALinkOfItsOwn) {
  const struct {
    std::string hello_code;
    unsigned refuse;
    const char* line_start;
  } cases[] = {
      {"ok", 0, "health ok; sign-in ok in "},
      {"unauthorized", 0, "health ok; sign-in: code unauthorized"},
      {"ok", 503, "health ok; websocket: "},
  };
  for (const auto& c : cases) {
    LobbyProtocol::Options options;
    options.hello_code = c.hello_code;
    LobbyProtocol protocol(options);
    // The refusal status applies to the WebSocket upgrade: with 503 the health check still passes,
    // and the log line says so before the websocket failure.
    LobbyDouble lobby(protocol.Script(), c.refuse, true);
    lobby.SetHealth(200, kHealthy);
    const ConnectionReport report = RunConnectionTest(Request(lobby.address()));
    const std::string prefix = "service " + lobby.address() + ": ";
    ASSERT_EQ(report.log[0].rfind(prefix + c.line_start, 0), 0u) << report.log[0];
    if (c.hello_code == "ok" && c.refuse == 0) {
      // The milliseconds in between vary, so the start and the end of the line are checked apart.
      EXPECT_TRUE(report.log[0].ends_with(" ms; relay supported")) << report.log[0];
      EXPECT_GE(report.sign_in_ms, 0);
      EXPECT_TRUE(Has(report, "relay: available"));
      EXPECT_EQ(protocol.ops(), std::vector<std::string>{"hello"});
    }
  }
}

TEST(RunConnectionTest, TakesTheFirstTextAfterTheHelloAsTheAnswer) {
  // Sends an event ahead of the correct reply. The run judges the first text it gets and does not
  // read on, so the ok that follows makes no difference.
  const auto event_first = [](testing::LobbySocket& socket) {
    boost::beast::flat_buffer buffer;
    socket.read(buffer);
    socket.text(true);
    socket.write(boost::asio::buffer(std::string(R"({"ev":"friend.offline","player":"FRND-2222"})")));
    socket.write(boost::asio::buffer(std::string(R"({"re":1,"code":"ok"})")));
    socket.read(buffer);  // until the test closes its link
  };
  // Script is named for both entries because a braced list needs one common type, and a lambda has
  // a type of its own.
  for (const testing::LobbyDouble::Script& script : {testing::LobbyDouble::Script(event_first),
                                                     testing::LobbyDouble::Script(testing::EchoScript)}) {
    LobbyDouble lobby(script);
    lobby.SetHealth(200, kHealthy);
    const ConnectionReport report = RunConnectionTest(Request(lobby.address()));
    EXPECT_EQ(report.log[0], "service " + lobby.address() + ": health ok; sign-in: reply not recognised");
  }
}

TEST(RunConnectionTest, TriesTheUdpPortsInOrder) {
  // Port 0 lets the system pick free ports. Both sockets stay open to the end of the test, which
  // keeps their ports in use.
  netplay::UdpTransport taken, also_taken;
  ASSERT_TRUE(taken.Open(0, false));
  ASSERT_TRUE(also_taken.Open(0, false));
  uint16_t free_port = 0;
  {
    // Closed at the end of the block, which leaves a port number that was free a moment ago.
    netplay::UdpTransport probe;
    ASSERT_TRUE(probe.Open(0, false));
    free_port = probe.BoundPort();
  }
  ConnectionTestRequest request = Request("ws://127.0.0.1:1/");
  request.identity = Identity{};
  request.upnp = true;
  // Repeats the port it is called with, so the log shows that the port actually bound is mapped
  // and not the first on the list.
  request.upnp_mapper = [](uint16_t port) {
    return net::upnp::Status{2, 0, 0, "no UPnP router answered " + std::to_string(port)};
  };

  request.ports = {taken.BoundPort(), free_port};
  ConnectionReport report = RunConnectionTest(request);
  EXPECT_TRUE(Has(report, "UDP socket bound local=0.0.0.0:" + std::to_string(free_port) + " (port " +
                              std::to_string(taken.BoundPort()) + " was in use)"));
  EXPECT_TRUE(Has(report, "UPnP port " + std::to_string(free_port) + ": not available: no UPnP router answered " +
                              std::to_string(free_port)));

  request.ports = {taken.BoundPort(), also_taken.BoundPort()};
  // A STUN server is named here so that the missing STUN lines below follow from the missing
  // socket and not from an empty list.
  request.stun_servers = "127.0.0.1:9";
  report = RunConnectionTest(request);
  // 98 is the Linux error number for an address already in use.
  EXPECT_TRUE(Has(report, "cannot open UDP port " + FormatUdpPortList(request.ports) + " (error 98)"));
  EXPECT_EQ(CountPrefix(report, "STUN "), 0u);
  EXPECT_TRUE(Has(report, "UPnP: not tried, no UDP port is open"));
}

TEST(RunConnectionTest, AsksTwoStunServersAtMostAndComparesTheirAnswers) {
  ServedStun first, second, third;
  ConnectionTestRequest request = Request("ws://127.0.0.1:1/");
  request.identity = Identity{};
  request.stun_servers = first.entry() + "," + second.entry() + "," + third.entry();
  request.local_address = [] { return kLoopback; };  // STUN sees this PC's own address: no NAT
  const ConnectionReport report = RunConnectionTest(request);
  EXPECT_EQ(CountPrefix(report, "STUN 127.0.0.1: 127.0.0.1:"), 2u);
  // The count on the server itself shows that it answered no query.
  EXPECT_EQ(third.answered(), 0);
  EXPECT_TRUE(Has(report, "NAT: keeps the local port"));
  EXPECT_EQ(CountPrefix(report, "NAT: another public port"), 0u);  // both saw the same endpoint
  EXPECT_EQ(CountPrefix(report, "NAT: type unknown"), 0u);
}

TEST(RunConnectionTest, MapsTheBoundPortOnTheRoutersDoubleWhileTheSocketHoldsIt) {
  GatewayDouble gateway;
  // Plays the router over HTTP: the description names /ctl as control URL, the address query is
  // known by its action name, and any other request, such as the mapping itself, gets a plain 200.
  gateway.Serve([](const std::string& request) -> std::string {
    if (request.rfind("GET /desc.xml ", 0) == 0) {
      return Http(200,
                  "<root><device><serviceList><service>"
                  "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
                  "<controlURL>/ctl</controlURL></service></serviceList></device></root>");
    }
    if (request.find("#GetExternalIPAddress") != std::string::npos) {
      return Http(200, "<NewExternalIPAddress>100.64.1.2</NewExternalIPAddress>");
    }
    return Http(200, "<ok/>");
  });
  gateway.Answer({"LOCATION: " + gateway.base() + "/desc.xml"});
  ServedStun stun;
  ConnectionTestRequest request = Request("ws://127.0.0.1:1/");
  request.identity = Identity{};
  request.stun_servers = stun.entry();
  request.upnp = true;
  request.upnp_mapper = [&gateway](uint16_t port) {
    // Points discovery at the double and gives loopback as the local address, so the mapping code
    // runs without a real router.
    net::upnp::ProbeOptions options;
    options.discovery = {gateway.ssdp(), 150};
    options.local_address = [] { return kLoopback; };
    return net::upnp::ProbePortMapping(port, options);
  };
  const ConnectionReport report = RunConnectionTest(request);
  ASSERT_EQ(CountPrefix(report, "UDP socket bound local=0.0.0.0:"), 1u);
  // Entry 0 of the log belongs to the identity or the service, so the socket line is entry 1;
  // cutting its prefix leaves the port number.
  const std::string bound = report.log[1].substr(std::string("UDP socket bound local=0.0.0.0:").size());
  EXPECT_TRUE(Has(report, "UPnP port " + bound + ": the router accepts port mappings; router address 100.64.1.2"));
  EXPECT_TRUE(Has(report, "the router's address is not the public address STUN sees (127.0.0.1)"));
  EXPECT_TRUE(Has(report, "router: UPnP mapping made, but the router's own address is not public (double NAT or "
                          "carrier-grade NAT)"));
}

TEST(RunConnectionTest, IsTheServicesRunnerWhenNoneIsConfigured) {
  LobbyDouble lobby(testing::EchoScript);
  lobby.SetHealth(503, kHealthy);
  // No test runner is set in the config, so the service falls back to RunConnectionTest. The 503
  // set above ends the service part at the health check.
  testing::ServiceHarness harness([&](ServiceConfig& config) {
    config.lobby_url = lobby.address();
    config.udp_port = config.udp_fallback_port = 0;
    config.upnp = false;
  });
  harness.SignIn();
  harness.service().StartConnectionTest();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits in real time and pumps on each round so that the service can take in the result; after
  // 10 s the loop gives up and the checks below decide.
  while (harness.service().TakeSnapshot().test_running && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    harness.Pump(1);
  }
  EXPECT_TRUE(harness.log.Has("online connection test service " + lobby.address() + ": health: HTTP 503"));
  EXPECT_TRUE(harness.log.Has("online connection test UPnP: turned off"));
  EXPECT_EQ(harness.service().TakeSnapshot().tests_completed, 1);
}

}  // namespace connection_run_test
}  // namespace pugil::online
