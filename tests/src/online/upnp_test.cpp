/*
 * Tests the router port-mapping probe, from its text helpers up to whole runs over loopback. The
 * parsers and the SOAP writer are checked on fixed strings, while the search and the probe talk to
 * a GatewayDouble. In a probe run a LOCATION answer leads to the description, the description to a
 * control URL, and that URL receives the SOAP actions. Router scripts the HTTP answers and records
 * the add and delete requests under its mutex, for the test to read back once the probe has
 * returned.
 */
#include "src/online/upnp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "tests/src/online/gateway_double.h"

namespace pugil::online::net::upnp {
namespace upnp_test {

using netplay::Endpoint;

using testing_support::GatewayDouble;
using testing_support::Http;
using testing_support::kLoopback;

// Wraps a UPnP error code in a SOAP fault with HTTP status 500. The code inside, not the 500,
// tells the faults apart: Fault(606) ends up as "error 606" in the probe's text.
std::string Fault(int code) {
  return Http(500, "<s:Envelope><s:Body><s:Fault><detail><UPnPError><errorCode>" + std::to_string(code) +
                       "</errorCode></UPnPError></detail></s:Fault></s:Body></s:Envelope>");
}

// The first service is not a WAN connection, so the choice has to pass over it. The second has a
// control URL with line breaks and spaces around it and no leading slash, which must come out as
// "/ctl/IPConn".
const std::string kDescription =
    "<root><device><serviceList>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>"
    "<controlURL>/ctl/CmnIfCfg</controlURL></service>"
    "<service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:2</serviceType>"
    "<controlURL>\r\n  ctl/IPConn  \r\n</controlURL></service>"
    "</serviceList></device></root>";

// Returns what stands between the first '#' and the next quote, so a header ending in
// WANIPConnection:1#AddPortMapping" gives "AddPortMapping". A request without '#', such as the GET
// for the description, gives an empty string.
std::string SoapAction(const std::string& request) {
  const size_t at = request.find("#");
  const size_t end = request.find('"', at);
  return at == std::string::npos ? std::string() : request.substr(at + 1, end - at - 1);
}

TEST(UpnpText, DeviceUrlsLocationsAndElements) {
  struct UrlCase {
    const char* url;
    bool ok;
    UpnpDevice device;
  };
  // Addresses are numbers with the first octet in the highest byte: 0xC0A80101 is 192.168.1.1. A
  // missing port means 80 and a missing path means "/". An upper-case scheme, a host name, port 0
  // and an empty host are refused.
  const UrlCase urls[] = {
      {"http://192.168.1.1:5000/rootDesc.xml", true, {0xC0A80101, 5000, "/rootDesc.xml"}},
      {"http://192.168.1.1", true, {0xC0A80101, 80, "/"}},
      {"HTTP://192.168.1.1/x", false, {0, 80, "/"}},
      {"http://router.lan/x", false, {0, 80, "/x"}},
      {"http://192.168.1.1:0/x", false, {0xC0A80101, 0, "/x"}},
      {"http://", false, {0, 80, "/"}},
  };
  for (const UrlCase& c : urls) {
    UpnpDevice device;
    EXPECT_EQ(ParseDeviceUrl(c.url, device), c.ok) << c.url;
    // The device is compared for accepted URLs only; what a refusal leaves in it is not part of
    // the check.
    if (c.ok) EXPECT_EQ(device, c.device) << c.url;
  }

  // The header name matches in any case, spaces before the value are dropped, and the value may
  // end with the text instead of a line break. A missing header and an empty value both give "".
  const struct {
    const char* answer;
    const char* location;
  } answers[] = {
      {"HTTP/1.1 200 OK\r\nLoCaTiOn:   http://192.168.1.1/Desc.xml\r\n\r\n", "http://192.168.1.1/Desc.xml"},
      {"HTTP/1.1 200 OK\r\nLOCATION:http://10.0.0.1:1900/a", "http://10.0.0.1:1900/a"},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", ""},
      {"location:", ""},
  };
  for (const auto& c : answers) {
    const std::string text = c.answer;
    EXPECT_EQ(SsdpLocation(reinterpret_cast<const uint8_t*>(text.data()), text.size()), c.location) << c.answer;
  }

  // Status 0 marks a status line that was not understood. The body is split off independently of
  // that, so the HTTP/2 row still yields "x".
  const struct {
    const char* answer;
    int32_t status;
    const char* body;
  } http[] = {
      {"HTTP/1.1 200 OK\r\nA: b\r\n\r\n<root/>", 200, "<root/>"},
      {"HTTP/1.0 500 Internal\r\n\r\n", 500, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", 200, ""},  // no empty line: no body
      {"HTTP/2 200\r\n\r\nx", 0, "x"},
      {"", 0, ""},
  };
  for (const auto& c : http) {
    // Starts with old text, so the rows without a body also show that the parser clears it.
    std::string body = "old";
    EXPECT_EQ(ParseHttpAnswer(c.answer, body), c.status) << c.answer;
    EXPECT_EQ(body, c.body) << c.answer;
  }

  size_t close = 0;
  // The space, CR and LF at the front are trimmed, but trimming stops at the tab, which stays in
  // the result. The closing tag starts at offset 15: three characters for each of the two opening
  // tags, then nine of content.
  EXPECT_EQ(XmlElementText("<a><b> \r\n\tx y \n</b></a>", "b", &close), "\tx y");
  EXPECT_EQ(close, 15u);
  // Only the bare tag matches, so an attribute hides the element. An element that is not closed
  // gives "", and entities are not decoded.
  EXPECT_EQ(XmlElementText("<b attr=\"1\">x</b>", "b"), "");
  EXPECT_EQ(XmlElementText("<b>x", "b"), "");
  EXPECT_EQ(XmlElementText("<b>&amp;</b>", "b"), "&amp;");
}

TEST(UpnpDescription, ChoosesTheFirstUsableWanConnectionService) {
  const UpnpDevice device{0xC0A80101, 5000, "/desc.xml"};
  struct Case {
    const char* name;
    std::string description;
    bool found;
    Endpoint control;
    std::string path;
  };
  auto service = [](const char* type, const char* control) {
    return std::string("<service><serviceType>") + type + "</serviceType><controlURL>" + control +
           "</controlURL></service>";
  };
  const Case cases[] = {
      {"relative control URL after a common-interface service", kDescription, true, {0xC0A80101, 5000}, "/ctl/IPConn"},
      {"absolute control URL on the device",
       service("urn:schemas-upnp-org:service:WANPPPConnection:1", "http://192.168.1.1:6000/ppp"), true,
       {0xC0A80101, 6000}, "/ppp"},
      {"absolute control URL elsewhere, then a usable one",
       service("urn:schemas-upnp-org:service:WANIPConnection:1", "http://192.168.1.2/ip") +
           service("urn:schemas-upnp-org:service:WANIPConnection:1", ""),
       true, {0xC0A80101, 5000}, "/"},
      {"case matters", service("urn:schemas-upnp-org:service:wanipconnection:1", "/x"), false, {}, ""},
      {"no services", "<root/>", false, {}, ""},
  };
  for (const Case& c : cases) {
    const std::optional<GatewayService> got = ChooseGatewayService(device, c.description);
    // A wrong outcome ends the test here, so the optional is read below only when it holds a
    // service.
    ASSERT_EQ(got.has_value(), c.found) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->control, c.control) << c.name;
    EXPECT_EQ(got->control_path, c.path) << c.name;
  }
}

TEST(UpnpSoap, WritesTheRequestAsRoutersExpectIt) {
  const GatewayService service{{0xC0A80101, 5000}, "/ctl/IPConn", "urn:schemas-upnp-org:service:WANIPConnection:1"};
  // The external port comes first and the internal one second; the different values 7002 and 7001
  // would show a swap. 0xC0A80109 must be written out as 192.168.1.9.
  const std::string arguments = AddPortMappingArguments(7002, 7001, 0xC0A80109, 60);
  EXPECT_EQ(arguments,
            "<NewRemoteHost></NewRemoteHost><NewExternalPort>7002</NewExternalPort><NewProtocol>UDP</NewProtocol>"
            "<NewInternalPort>7001</NewInternalPort><NewInternalClient>192.168.1.9</NewInternalClient>"
            "<NewEnabled>1</NewEnabled><NewPortMappingDescription>Pugilon</NewPortMappingDescription>"
            "<NewLeaseDuration>60</NewLeaseDuration>");
  const std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:GetExternalIPAddress "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"></u:GetExternalIPAddress></s:Body>"
      "</s:Envelope>\r\n";
  // The whole request is compared, so header order, line ends and quotes are all fixed.
  // Content-Length counts the body with its final line break.
  EXPECT_EQ(SoapRequest(service, "GetExternalIPAddress", ""),
            "POST /ctl/IPConn HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n"
            "SOAPAction: \"urn:schemas-upnp-org:service:WANIPConnection:1#GetExternalIPAddress\"\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST(UpnpSearch, KeepsOnlyLocalDevicesThatNameThemselvesAndAtMostFour) {
  GatewayDouble gateway;
  const std::string base = gateway.base();
  gateway.Answer({"LOCATION: " + base + "/a", "LOCATION: " + base + "/a", "Location: HTTP://127.0.0.1/x",
                  "LOCATION: http://127.0.0.2/elsewhere", "LOCATION: " + base + "/b", "location: " + base + "/c",
                  "LOCATION: " + base + "/d", "LOCATION: " + base + "/e"});
  const auto started = std::chrono::steady_clock::now();
  // The listening time of 10000 ms is twice the bound checked below, so a search that waits it out
  // fails the test.
  const std::vector<UpnpDevice> devices = SearchDevices(kLoopback, {gateway.ssdp(), 10000});
  const auto took = std::chrono::steady_clock::now() - started;
  std::vector<std::string> paths;
  for (const UpnpDevice& d : devices) paths.push_back(d.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
  EXPECT_LT(took, std::chrono::seconds(5));  // the fourth device ends the collection, not the listening time

  const std::vector<std::string> searches = gateway.searches(3);
  ASSERT_EQ(searches.size(), 3u);
  // Three searches go out in a fixed order, each for another target. The first is compared whole,
  // the other two by their ST line.
  EXPECT_EQ(searches[0],
            "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
            "ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n");
  EXPECT_NE(searches[1].find("ST: urn:schemas-upnp-org:service:WANIPConnection:1\r\n"), std::string::npos);
  EXPECT_NE(searches[2].find("ST: urn:schemas-upnp-org:device:InternetGatewayDevice:2\r\n"), std::string::npos);
}

// Scripted router behind the gateway double. Requests are answered according to the two settings,
// and what was asked is kept for the test to check.
struct Router {
  std::vector<int> add_answers;  // one per AddPortMapping: 0 accept, else a fault code; -1 closes unanswered
  bool external_fails = false;
  std::vector<std::string> adds;
  std::vector<std::string> deletes;
  std::mutex mutex;

  // The handler holds a pointer to this Router, so it must not be called once the Router is gone.
  GatewayDouble::Handler Handler() {
    return [this](const std::string& request) -> std::string {
      std::lock_guard lock(mutex);
      // The space after the path belongs to the match, so a longer path does not get the
      // description.
      if (request.rfind("GET /desc.xml ", 0) == 0) return Http(200, kDescription);
      const std::string action = SoapAction(request);
      if (action == "AddPortMapping") {
        // The number of adds so far is the index of this one, so it must be read before the push
        // below. With {718, 727, 0} the third add is accepted, and so is any add past the end of
        // the list.
        const int answer = adds.size() < add_answers.size() ? add_answers[adds.size()] : 0;
        adds.push_back(request);
        if (answer == -1) return std::string();
        return answer == 0 ? Http(200, "<ok/>") : Fault(answer);
      }
      if (action == "GetExternalIPAddress") {
        return external_fails ? Http(500, "")
                              : Http(200, "<NewExternalIPAddress>203.0.113.9</NewExternalIPAddress>");
      }
      if (action == "DeletePortMapping") deletes.push_back(request);
      return Http(200, "");
    };
  }
};

// Returns the text after the first open up to the next close. Without open the result is empty;
// without close it runs to the end of the text.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t at = text.find(open);
  if (at == std::string::npos) return std::string();
  const size_t from = at + open.size();
  return text.substr(from, text.find(close, from) - from);
}

TEST(ProbePortMapping, AgainstARouterOnThisComputer) {
  struct Case {
    const char* name;
    std::vector<int> add_answers;
    bool external_fails;
    Status expected;
    std::vector<std::string> ports_asked;
    std::vector<std::string> leases;
    // The external port that the one DeletePortMapping must name; empty when no mapping was made
    // and no delete may follow.
    std::string deleted;
  };
  // Result 1 means accepted and 2 failed. Faults 718 and 727 move on to the next external port,
  // for five tries at most, while 725 repeats the same port with lease 0. Fault 606 and a closed
  // connection end the probe at once. A failed address query still counts as accepted, with
  // address 0.
  const Case cases[] = {
      {"two conflicts, then accepted", {718, 727, 0}, false, {1, 0xCB007109, 7003, "the router accepts port mappings"},
       {"7001", "7002", "7003"}, {"60", "60", "60"}, "7003"},
      {"permanent leases only", {725, 0}, false, {1, 0xCB007109, 7001, "the router accepts port mappings"},
       {"7001", "7001"}, {"60", "0"}, "7001"},
      {"no external address", {0}, true, {1, 0, 7001, "the router accepts port mappings"}, {"7001"}, {"60"}, "7001"},
      {"five conflicts", {718, 718, 718, 718, 718}, false,
       {2, 0, 0, "the router's ports are taken by other mappings"}, {"7001", "7002", "7003", "7004", "7005"},
       {"60", "60", "60", "60", "60"}, ""},
      {"refused", {606}, false, {2, 0, 0, "the router refused the mapping (error 606)"}, {"7001"}, {"60"}, ""},
      {"no answer", {-1}, false, {2, 0, 0, "the router did not answer"}, {"7001"}, {"60"}, ""},
  };
  for (const Case& c : cases) {
    GatewayDouble gateway;
    Router router;
    router.add_answers = c.add_answers;
    router.external_fails = c.external_fails;
    gateway.Serve(router.Handler());
    gateway.Answer({"LOCATION: " + gateway.base() + "/desc.xml"});
    ProbeOptions options;
    options.discovery = {gateway.ssdp(), 150};
    // A fixed local address makes the run independent of this computer's network, and it is what
    // the mapping must name as internal client.
    options.local_address = [] { return kLoopback; };

    const Status status = ProbePortMapping(7001, options);
    EXPECT_EQ(status.result, c.expected.result) << c.name;
    EXPECT_EQ(status.external_address, c.expected.external_address) << c.name;
    EXPECT_EQ(status.external_port, c.expected.external_port) << c.name;
    EXPECT_EQ(status.text, c.expected.text) << c.name;
    std::lock_guard lock(router.mutex);
    std::vector<std::string> ports, leases;
    for (const std::string& add : router.adds) {
      ports.push_back(Between(add, "<NewExternalPort>", "<"));
      leases.push_back(Between(add, "<NewLeaseDuration>", "<"));
      // The internal port stays 7001 even when a conflict moves the external one on.
      EXPECT_EQ(Between(add, "<NewInternalPort>", "<"), "7001") << c.name;
      EXPECT_EQ(Between(add, "<NewInternalClient>", "<"), "127.0.0.1") << c.name;
      // rfind from position 0 is a prefix test. The path shows that the relative control URL of
      // kDescription was resolved.
      EXPECT_EQ(add.rfind("POST /ctl/IPConn HTTP/1.1\r\n", 0), 0u) << c.name;
    }
    EXPECT_EQ(ports, c.ports_asked) << c.name;
    EXPECT_EQ(leases, c.leases) << c.name;
    if (c.deleted.empty()) {
      EXPECT_TRUE(router.deletes.empty()) << c.name;
    } else {
      // The probe takes an accepted mapping back: exactly one delete, for the port that was
      // granted.
      ASSERT_EQ(router.deletes.size(), 1u) << c.name;
      EXPECT_EQ(Between(router.deletes[0], "<NewExternalPort>", "<"), c.deleted) << c.name;
    }
  }
}

TEST(ProbePortMapping, FailsBeforeTheRouterWhenItCannotHelp) {
  GatewayDouble gateway;
  ProbeOptions options;
  options.discovery = {gateway.ssdp(), 100};
  options.local_address = [] { return 0xCB007109u; };  // a public address
  EXPECT_EQ(ProbePortMapping(7001, options).text, "this PC is not behind a home router");
  options.local_address = [] { return 0u; };
  EXPECT_EQ(ProbePortMapping(7001, options).text, "no network route");
  // Both failures must come before any search is sent. This has to be checked here, as the next
  // probe does search.
  EXPECT_TRUE(gateway.searches().empty());

  // A router that stays silent, whose description has no WAN connection service, or that answers for it with an
  // error status however usable the body looks.
  options.local_address = [] { return kLoopback; };
  EXPECT_EQ(ProbePortMapping(7001, options).text, "no UPnP router answered");
  gateway.Answer({"LOCATION: " + gateway.base() + "/desc.xml"});
  const std::string answers[] = {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", Http(404, kDescription),
                                 Http(500, kDescription)};
  // The gateway's request list grows from round to round, so each probe may add exactly one
  // request: the one for the description.
  size_t asked = 0;
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer.substr(0, answer.find('\r')));
    gateway.Serve([answer](const std::string&) { return answer; });
    const Status status = ProbePortMapping(7001, options);
    EXPECT_EQ(status.result, 2);
    EXPECT_EQ(status.text, "no UPnP router answered");
    EXPECT_EQ(gateway.requests().size(), ++asked) << "only the description was asked for";
  }
}

}  // namespace upnp_test
}  // namespace pugil::online::net::upnp
