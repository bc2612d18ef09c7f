// The connection test's UPnP probe: find the home router by SSDP, read its description for the WAN connection
// service, map the game's UDP port, read the external address and remove the mapping again at once. Blocking;
// it runs on the connection test's thread and keeps nothing between calls. IPv4 and numeric addresses only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::online::net::upnp {

struct Status {
  int32_t result = 2;  // 1 the router accepted a mapping, 2 the probe failed
  uint32_t external_address = 0;
  uint16_t external_port = 0;
  std::string text;
};

struct UpnpDevice {
  uint32_t address = 0;
  uint16_t port = 80;
  std::string path = "/";

  friend bool operator==(const UpnpDevice&, const UpnpDevice&) = default;
};

struct GatewayService {
  netplay::Endpoint control;
  std::string control_path;
  std::string service_type;
};

// Where the search goes and how long it listens. The SSDP multicast group by default; tests point it at a
// gateway double on this computer.
struct Discovery {
  netplay::Endpoint target{0xEFFFFFFA, 1900};  // 239.255.255.250:1900
  uint32_t listen_ms = 2200;
};

struct ProbeOptions {
  Discovery discovery;
  // This PC's IPv4 address towards the internet; LocalIpv4Address when empty.
  std::function<uint32_t()> local_address;
};

inline constexpr size_t kMaxDevices = 4;

// "http://a.b.c.d[:port][/path]"; true only when address and port are both non-zero.
bool ParseDeviceUrl(const std::string& url, UpnpDevice& device);
// The LOCATION header's value of one SSDP answer, as received; empty when it has none.
std::string SsdpLocation(const uint8_t* data, size_t size);
// The text of the first <name>...</name>, trimmed of spaces, CRs and LFs at both ends; entities stay as written.
std::string XmlElementText(const std::string& xml, const std::string& name, size_t* close_offset = nullptr);
// The first WANIPConnection or WANPPPConnection service of a device description whose control URL is usable.
std::optional<GatewayService> ChooseGatewayService(const UpnpDevice& device, const std::string& description);

std::string SsdpSearch(const std::string& target);
// One request per TCP connection; the HTTP status (0 when no status line came) and the body after the headers.
int32_t HttpExchange(const netplay::Endpoint& server, const std::string& request, std::string& body);
// The status of "HTTP/1.x N" at the start of an answer (0 when it does not begin so) and everything after the first
// empty line as the body; no chunked decoding and no use of Content-Length.
int32_t ParseHttpAnswer(const std::string& answer, std::string& body);

std::vector<UpnpDevice> SearchDevices(uint32_t local_address, const Discovery& discovery);
std::optional<GatewayService> FindGateway(uint32_t local_address, const Discovery& discovery = {});

std::string AddPortMappingArguments(uint16_t external_port, uint16_t internal_port, uint32_t client,
                                    uint32_t lease_seconds);
std::string SoapRequest(const GatewayService& service, const std::string& action, const std::string& arguments);
// 0 for HTTP 200, the fault's UPnP error code, 500 for a fault without one, -1 when no HTTP answer came.
int32_t SoapCall(const GatewayService& service, const std::string& action, const std::string& arguments,
                 std::string& body);

Status ProbePortMapping(uint16_t port);
Status ProbePortMapping(uint16_t port, const ProbeOptions& options);

}  // namespace pugil::online::net::upnp
