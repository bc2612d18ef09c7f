/*
 * Tests how the text of a service address is split into security, host, port and path, which error
 * is reported for text that cannot be used, and for which parsed addresses the player's token may
 * be sent. The token check works on the parsed result, so its cases go through the parser first.
 */
#include "src/online/service_address.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace service_address_test {

struct GoodCase {
  const char* text;
  bool secure;
  const char* host;
  uint16_t port;
  const char* path;
};

TEST(ServiceAddressTest, UsableAddresses) {
  // Without a port, wss gives 443 and ws gives 80; without a path, "/" is used. Query and fragment
  // stay part of the path, and a plus sign before the port is accepted.
  const GoodCase cases[] = {
      {"wss://192.0.2.10", true, "192.0.2.10", 443, "/"},
      {"ws://10.0.0.2:8080/lobby?x=1", false, "10.0.0.2", 8080, "/lobby?x=1"},
      {"ws://127.0.0.1:1/", false, "127.0.0.1", 1, "/"},
      {"wss://lobby.example-host.net:65535/a/b#f", true, "lobby.example-host.net", 65535, "/a/b#f"},
      {"ws://localhost", false, "localhost", 80, "/"},
      {"ws://h:+42", false, "h", 42, "/"},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.text);
    ServiceAddress address;
    // A successful parse must leave the caller's error text as it was.
    std::string error = "untouched";
    ASSERT_TRUE(ParseServiceAddress(c.text, address, &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(address.secure, c.secure);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(address.path, c.path);
  }
}

TEST(ServiceAddressTest, RefusedAddressesNameTheirFault) {
  const std::string scheme = "the online service address must start with ws:// or wss://";
  const std::string port = "the online service address has an invalid port";
  const std::string no_host = "the online service address has no host";
  const std::string host = "the online service address has an invalid host";
  const std::pair<const char*, const std::string*> cases[] = {
      {"WS://host", &scheme},         {"http://host", &scheme},      {"", &scheme},
      {"ws:/host", &scheme},          {"ws://host:0", &port},        {"ws://host:65536", &port},
      {"ws://host:", &port},          {"ws://host:80x", &port},      {"ws://bad_host:99999", &port},
      {"ws://:8080/x", &no_host},     {"wss:///path", &no_host},     {"ws://", &no_host},
      {"ws://[::1]:8080", &host},     {"ws://bad_host", &host},      {"ws://a b", &host},
      {"ws://user@host", &host},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    ServiceAddress address;
    std::string error;
    EXPECT_FALSE(ParseServiceAddress(text, address, &error));
    EXPECT_EQ(error, *message);
    // The error pointer is optional; a null one changes nothing about the refusal.
    EXPECT_FALSE(ParseServiceAddress(text, address, nullptr));
  }
}

TEST(ServiceAddressTest, TokenTravelsOnlyOverTlsOrToThisComputer) {
  const std::pair<const char*, bool> cases[] = {
      {"wss://lobby.example", true},   {"wss://203.0.113.9:9", true}, {"ws://127.0.0.1:7000/", true},
      {"ws://127.200.3.4", true},      {"ws://localhost:80", true},    {"ws://lobby.example", false},
      {"ws://10.0.0.2:8080", false},   {"ws://128.0.0.1", false},      {"ws://127.1", false},
      {"ws://127.0.0.1.example", false}, {"ws://localhost.example", false},
  };
  for (const auto& [text, allowed] : cases) {
    ServiceAddress address;
    ASSERT_TRUE(ParseServiceAddress(text, address, nullptr)) << text;
    EXPECT_EQ(AddressMayCarryToken(address), allowed) << text;
  }
}

}  // namespace service_address_test
}  // namespace pugil::online
