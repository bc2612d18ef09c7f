/*
 * Pins the JSON text of the requests sent to the online service. Each case calls a builder and
 * compares its whole output with a literal, so member order, the lack of spaces and the omission
 * of unset members are all part of the check. Strings pass through the quoting tested first, and
 * the capability object tested alone reappears inside the update and greeting requests. A builder
 * change that alters one byte fails here, even if the JSON still means the same.
 */
#include "src/online/requests.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace requests_test {

TEST(RequestWritingTest, QuotingEscapesOnlyWhatJsonNeeds) {
  // The inputs with control bytes give their length explicitly; without it "a\0b" would end at the
  // zero byte and the case would test only "a".
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"plain/text", R"("plain/text")"},
      {"\"\\\t\n\r", R"("\"\\\t\n\r")"},
      {std::string("\x01\x1f\x08\x0c\x1b", 5), R"("\u0001\u001f\u0008\u000c\u001b")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"\x7f\xc3\xa9\xff", "\"\x7f\xc3\xa9\xff\""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(JsonQuote(input), expected);
  }
}

TEST(RequestWritingTest, GoldenRequests) {
  SecretCapabilities dark_only;
  // The three positions stand for gorrath, dark_tavor and savage_dask, in that order.
  dark_only.supports = {true, true, true};
  dark_only.enabled = {false, true, false};
  SecretCapabilities unsupported_enabled;
  unsupported_enabled.supports = {false, true, false};
  // All three are switched on but only the second is supported. The writer combines both arrays,
  // so enabled comes out as false, true, false.
  unsupported_enabled.enabled = {true, true, true};

  // Fight number 4000000000 is above 2147483647 and would turn negative in a signed 32-bit value,
  // while p2 = -1 must keep its sign. The empty result leaves that member out.
  FightTelemetry start{"start", 4000000000u, 0, -1, "base013", "direct", "Windows", ""};
  FightTelemetry draw{"complete", 2, 1, 1, "tu023", "relay", "Windows", "draw"};

  // Empty optional text is left out, such as qos in pm.host, but an empty rules object or lan list
  // is still written. The public address goes out only as a pair: a port of 0 or an empty address
  // drops both public_ip and public_port.
  const std::pair<std::string, std::string> cases[] = {
      {BuildRequest("pm.search", 7, ""), R"({"op":"pm.search","seq":7})"},
      {BuildRequest("pm.cancel", -3, ""), R"({"op":"pm.cancel","seq":-3})"},
      {BuildPlayerMatchJoin(12, "S1"), R"({"op":"pm.join","seq":12,"session":"S1"})"},
      {BuildPlayerRequest("invite.send", 2, "F\"1"), R"({"op":"invite.send","seq":2,"player":"F\"1"})"},
      {BuildMatchRequest("match.leave", 5, "M1", ""), R"({"op":"match.leave","seq":5,"match":"M1"})"},
      {BuildInviteDecline(9, "I7"), R"({"op":"invite.decline","seq":9,"invite":"I7"})"},
      {BuildMatchReady(3, "M", true), R"({"op":"match.ready","seq":3,"match":"M","ready":true})"},
      {BuildMatchReady(3, "M", false), R"({"op":"match.ready","seq":3,"match":"M","ready":false})"},
      {BuildMatchTransport(4, "M", "relay"), R"({"op":"match.transport","seq":4,"match":"M","transport":"relay"})"},
      {BuildPlayerMatchHost(1, {}, ""), R"({"op":"pm.host","seq":1,"slots":2,"rules":{}})"},
      {BuildPlayerMatchHost(1, {{"rounds", 3}, {"timer", -1}}, "0a1b"),
       R"({"op":"pm.host","seq":1,"slots":2,"rules":{"rounds":3,"timer":-1},"qos":"0a1b"})"},
      {BuildMatchEndpoint(41, "M", 50000, {"127.0.0.1", "10.0.0.5"}, "198.51.100.7", 7001),
       R"({"op":"match.endpoint","seq":41,"match":"M","port":50000,"lan":["127.0.0.1","10.0.0.5"],"public_ip":"198.51.100.7","public_port":7001})"},
      {BuildMatchEndpoint(41, "M", 7001, {}, "198.51.100.7", 0),
       R"({"op":"match.endpoint","seq":41,"match":"M","port":7001,"lan":[]})"},
      {BuildMatchEndpoint(41, "M", 7001, {"127.0.0.1"}, "", 7001),
       R"({"op":"match.endpoint","seq":41,"match":"M","port":7001,"lan":["127.0.0.1"]})"},
      {BuildFightTelemetry(8, "M", start),
       R"({"op":"telemetry.fight","seq":8,"match":"M","kind":"start","fight":4000000000,"p1":0,"p2":-1,"build":"base013","transport":"direct","platform":"Windows"})"},
      {BuildFightTelemetry(8, "M", draw),
       R"({"op":"telemetry.fight","seq":8,"match":"M","kind":"complete","fight":2,"p1":1,"p2":1,"build":"tu023","transport":"relay","platform":"Windows","result":"draw"})"},
      {WriteSecretCapabilities(dark_only),
       R"({"supports":{"gorrath":true,"dark_tavor":true,"savage_dask":true},"enabled":{"gorrath":false,"dark_tavor":true,"savage_dask":false}})"},
      {WriteSecretCapabilities(unsupported_enabled),
       R"({"supports":{"gorrath":false,"dark_tavor":true,"savage_dask":false},"enabled":{"gorrath":false,"dark_tavor":true,"savage_dask":false}})"},
  };
  for (const auto& [written, expected] : cases) {
    EXPECT_EQ(written, expected);
  }
}

TEST(RequestWritingTest, FriendsLobbyCapabilityAndIncidentRequests) {
  SecretCapabilities unsupported_enabled;
  // The first two are enabled but only the first is supported, so dark_tavor is sent as false,
  // here inside the nested secret object.
  unsupported_enabled.supports = {true, false, false};
  unsupported_enabled.enabled = {true, true, false};
  // In lobby.list, rev needs both the flag and a value of at least 0: 9 without the flag and -1
  // with it are left out, while 0 is sent as a real revision. The value 9000000000 needs more than
  // 32 bits. The pairs given to incident.file become members of the request itself, whereas
  // incident.status writes its reports array even when empty.
  const std::pair<std::string, std::string> cases[] = {
      {BuildRequest("friends.list", 1, ""), R"({"op":"friends.list","seq":1})"},
      {BuildFriendsAdd(2, "ABCD-1234"), R"({"op":"friends.add","seq":2,"code":"ABCD-1234"})"},
      {BuildPlayerRequest("friends.remove", 3, "P"), R"({"op":"friends.remove","seq":3,"player":"P"})"},
      {BuildSecretUpdate(4, unsupported_enabled),
       R"({"op":"secret.update","seq":4,"secret":{"supports":{"gorrath":true,"dark_tavor":false,"savage_dask":false},"enabled":{"gorrath":true,"dark_tavor":false,"savage_dask":false}}})"},
      {BuildLobbyPublish(5, false), R"({"op":"lobby.publish","seq":5,"visible":false})"},
      {BuildLobbyList(6, false, 9), R"({"op":"lobby.list","seq":6})"},
      {BuildLobbyList(6, true, -1), R"({"op":"lobby.list","seq":6})"},
      {BuildLobbyList(6, true, 0), R"({"op":"lobby.list","seq":6,"rev":0})"},
      {BuildLobbyList(6, true, 9000000000), R"({"op":"lobby.list","seq":6,"rev":9000000000})"},
      {BuildIncidentFile(7, {}), R"({"op":"incident.file","seq":7})"},
      {BuildIncidentFile(7, {{"summary", "a\nb"}, {"log", "x"}}),
       R"({"op":"incident.file","seq":7,"summary":"a\nb","log":"x"})"},
      {BuildIncidentStatus(8, {}), R"({"op":"incident.status","seq":8,"reports":[]})"},
      {BuildIncidentStatus(8, {{"T1", "R1"}}), R"({"op":"incident.status","seq":8,"reports":[{"ticket":"T1","receipt":"R1"}]})"},
      {BuildIncidentStatus(8, {{"T1", "R1"}, {"T2", "R2"}}),
       R"({"op":"incident.status","seq":8,"reports":[{"ticket":"T1","receipt":"R1"},{"ticket":"T2","receipt":"R2"}]})"},
      {BuildIncidentRead(9, {"T", "R"}), R"({"op":"incident.read","seq":9,"ticket":"T","receipt":"R"})"},
  };
  for (const auto& [written, expected] : cases) {
    EXPECT_EQ(written, expected);
  }
}

TEST(RequestWritingTest, GreetingCarriesOptionalMembersOnlyWhenSet) {
  // relay and telemetry are left unset here and must be absent from the first greeting, not
  // written as false.
  HelloFields fields;
  fields.guest = "base013";
  fields.build = 3;
  fields.player = "ABCD-EFGH";
  fields.token = "t0k\\en";
  fields.name = "Ryo\"";
  fields.version = "0.4.0";
  fields.platform = "Windows";
  const std::string secret =
      R"({"supports":{"gorrath":false,"dark_tavor":false,"savage_dask":false},"enabled":{"gorrath":false,"dark_tavor":false,"savage_dask":false}})";
  // This part stops without its closing brace, because the optional members and then secret follow
  // it. The token and name hold a backslash and a quote to show that they are escaped too.
  const std::string head =
      R"({"op":"hello","seq":1,"proto":3,"game":"pugil-hd-port-pc","guest":"base013","build":3,"player":"ABCD-EFGH","token":"t0k\\en","name":"Ryo\"","version":"0.4.0","platform":"Windows","presence":true)";
  // secret is sent even when nothing is supported, with all six values false.
  EXPECT_EQ(BuildHello(1, fields), head + R"(,"secret":)" + secret + "}");
  fields.relay = true;
  fields.telemetry = true;
  EXPECT_EQ(BuildHello(1, fields), head + R"(,"relay":true,"telemetry":true,"secret":)" + secret + "}");
  // Turning relay off again leaves telemetry in place, so the two members do not depend on each
  // other.
  fields.relay = false;
  EXPECT_EQ(BuildHello(1, fields), head + R"(,"telemetry":true,"secret":)" + secret + "}");
}

}  // namespace requests_test
}  // namespace pugil::online
