#include "src/online/ipv4.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace ipv4_test {

TEST(Ipv4Test, StrictParsing) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"10.0.0.1", 0x0A000001},  {"255.255.255.255", 0xFFFFFFFF}, {"127.0.0.1", 0x7F000001},
      {"10.0.0.1 ", 0},          {"10.0.0", 0},                   {"256.0.0.1", 0},
      {"1.2.3.4.5", 0},          {"0.0.0.0", 0},                  {"", 0},
      {"a.b.c.d", 0},            {"1.2.3.4:80", 0},               {"-1.0.0.1", 0},
  };
  for (const auto& [text, address] : cases) {
    EXPECT_EQ(ParseIpv4Strict(text), address) << text;
  }
}

TEST(Ipv4Test, TextForms) {
  EXPECT_EQ(Ipv4ToString(0xC0A80102), "192.168.1.2");
  EXPECT_EQ(Ipv4ToString(0), "0.0.0.0");
  EXPECT_EQ(Endpoint_ToString({0x0A000001, 7001}), "10.0.0.1:7001");
  EXPECT_EQ(Endpoint_ToString({0xFFFFFFFF, 65535}), "255.255.255.255:65535");
}

TEST(Ipv4Test, ResolvingStaysOnThisComputer) {
  EXPECT_EQ(ResolveIpv4("127.0.0.9"), 0x7F000009u);
  EXPECT_EQ(ResolveIpv4(""), 0u);
  EXPECT_EQ(ResolveIpv4("localhost") >> 24, 127u);
}

TEST(Ipv4Test, LanListKeepsOnlyAPrivateOwnAddress) {
  const std::pair<uint32_t, std::vector<std::string>> cases[] = {
      {0x0A000005, {"127.0.0.1", "10.0.0.5"}},
      {0xAC100001, {"127.0.0.1", "172.16.0.1"}},
      {0xAC1F0001, {"127.0.0.1", "172.31.0.1"}},
      {0xAC200005, {"127.0.0.1"}},
      {0xC0A80002, {"127.0.0.1", "192.168.0.2"}},
      {0xC0A90002, {"127.0.0.1"}},
      {0xCB007109, {"127.0.0.1"}},
      {0, {"127.0.0.1"}},
  };
  for (const auto& [local, expected] : cases) {
    EXPECT_EQ(LanIpv4AddressesFor(local), expected) << Ipv4ToString(local);
  }
}

}  // namespace ipv4_test
}  // namespace pugil::online
