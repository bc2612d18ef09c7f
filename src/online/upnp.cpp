/*
 * Tests whether the local router forwards UDP ports, by adding a mapping, asking for the external
 * address and deleting the mapping again. The path runs from a multicast search for devices,
 * through each device's HTTP description, to the control point of its WAN connection service,
 * which then receives the SOAP calls. Each step feeds the next, and the first one that fails ends
 * the probe with a text saying why. All calls block, held in by timeouts, so a probe can take
 * seconds.
 */
#include "src/online/upnp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "src/netplay/socket_address.h"
#include "src/online/ipv4.h"
#include "src/online/steady_ms.h"

namespace pugil::online::net::upnp {

namespace {

using netplay::Endpoint;
using netplay::ToSockaddr;

// Limits each single wait for the socket, while kReadDeadlineMs limits the reading of a whole
// answer. A last wait may begin just before that deadline, so reading can take close to 8 seconds.
constexpr int kWaitMs = 3000;
constexpr uint64_t kReadDeadlineMs = 5000;
// Checked before each read, so an answer can pass it by one 4096-byte buffer at most.
constexpr size_t kMaxAnswer = 262143;
// A short lease lets the test mapping expire by itself should the delete call not get through.
constexpr uint32_t kLeaseSeconds = 60;
constexpr int kMappingAttempts = 5;

const char* const kSearchTargets[] = {
    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
    "urn:schemas-upnp-org:service:WANIPConnection:1",
    "urn:schemas-upnp-org:device:InternetGatewayDevice:2",
};

// Takes the address in host byte order, first octet on top. 172.20.x.x gives a = 172 and b = 20
// and passes, while 172.32.x.x does not. Loopback and link-local ranges count as private too.
bool IsPrivate(uint32_t address) {
  const uint32_t a = address >> 24, b = (address >> 16) & 0xFF;
  return a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) ||
         (a == 169 && b == 254);
}

// False on timeout, on a poll error, and when only an unrequested condition such as POLLERR is
// reported.
bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, timeout_ms) > 0 && (p.revents & events) != 0;
}

// Closes the socket whichever way the exchange ends.
struct SocketGuard {
  // Owned by the guard; a negative value means that no socket was opened. Copying a guard would
  // close the same descriptor twice.
  int fd;
  ~SocketGuard() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// Takes plain http URLs only. The path and address are written before the final check, so device
// may be used only when the result is true.
bool ParseDeviceUrl(const std::string& url, UpnpDevice& device) {
  if (url.size() <= 6 || url.compare(0, 7, "http://") != 0) {
    return false;
  }
  const std::string rest = url.substr(7);
  const size_t slash = rest.find('/');
  // Without a slash the position is npos and the whole rest is the host. "host:5000/d.xml" splits
  // into host "host", port 5000 and path "/d.xml".
  const std::string host = rest.substr(0, slash);
  device.path = slash == std::string::npos ? "/" : rest.substr(slash);
  const size_t colon = host.find(':');
  device.address = ParseIpv4Strict(host.substr(0, colon));
  device.port = colon == std::string::npos
                    ? 80
                    : static_cast<uint16_t>(std::strtoul(host.c_str() + colon + 1, nullptr, 10));
  return device.address != 0 && device.port != 0;
}

// Header names are case-insensitive, so the search runs on a lower-case copy. The value is cut
// from the original at the same offset, because a URL path may depend on case.
std::string SsdpLocation(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 10) {
    return std::string();
  }
  const std::string answer(reinterpret_cast<const char*>(data), size);
  std::string lower = answer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The leading newline ties the match to the start of a line, so a header that merely ends in
  // "location:" is not taken.
  static constexpr char kHeader[] = "\nlocation:";
  size_t at = lower.find(kHeader);
  if (at == std::string::npos) {
    return std::string();
  }
  // sizeof counts the terminating zero, hence the minus 1: the search moves on by 10 characters.
  at += sizeof(kHeader) - 1;
  while (at < answer.size() && answer[at] == ' ') {
    ++at;
  }
  const size_t end = answer.find('\r', at);
  return answer.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A plain text search rather than an XML parser: the tag must appear exactly as "<name>", without
// attributes or prefix, and the first one wins. A missing element and a blank one both give an
// empty string; close_offset is written only when both tags are found.
std::string XmlElementText(const std::string& xml, const std::string& name, size_t* close_offset) {
  const std::string open = "<" + name + ">";
  const std::string close = "</" + name + ">";
  const size_t start = xml.find(open);
  if (start == std::string::npos) {
    return std::string();
  }
  const size_t end = xml.find(close, start);
  if (end == std::string::npos) {
    return std::string();
  }
  if (close_offset != nullptr) {
    *close_offset = end;
  }
  const size_t text_start = start + open.size();
  if (text_start > end) {
    return std::string();
  }
  const std::string text = xml.substr(text_start, end - text_start);
  static constexpr char kBlanks[] = " \r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<GatewayService> ChooseGatewayService(const UpnpDevice& device, const std::string& description) {
  size_t from = 0;
  for (;;) {
    const size_t start = description.find("<service>", from);
    if (start == std::string::npos) {
      return std::nullopt;
    }
    // Moved past the 9 characters of the tag before any continue, so that each pass reaches the
    // next service instead of finding this one again.
    from = start + 9;
    const size_t end = description.find("</service>", start);
    // Cutting out one service keeps the element lookups from picking up the control URL of a
    // neighbour. Without a closing tag the block runs to the end of the description.
    const std::string block = description.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string type = XmlElementText(block, "serviceType");
    // The version after the last colon is left open, so both ":1" and ":2" services match. The
    // full type is kept because the SOAP calls must repeat it.
    if (type.find(":WANIPConnection:") == std::string::npos && type.find(":WANPPPConnection:") == std::string::npos) {
      continue;
    }
    const std::string control = XmlElementText(block, "controlURL");
    GatewayService service;
    service.service_type = type;
    if (control.size() > 6 && control.compare(0, 7, "http://") == 0) {
      UpnpDevice target;
      // A control point on another machine than the device that described it is not followed.
      if (!ParseDeviceUrl(control, target) || target.address != device.address) {
        continue;
      }
      service.control = {target.address, target.port};
      service.control_path = target.path;
    } else {
      service.control = {device.address, device.port};
      // A relative URL is read from the device's root: "ctl/ip" becomes "/ctl/ip", and an empty
      // one becomes "/".
      service.control_path = control.empty() ? "/" : control[0] == '/' ? control : "/" + control;
    }
    return service;
  }
}

// MX 2 allows a device to delay its answer by up to 2 seconds, so a shorter listening time can
// miss some.
std::string SsdpSearch(const std::string& target) {
  return "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\nST: " + target +
         "\r\n\r\n";
}

// Sends one request on a connection of its own and returns the HTTP status, or 0 when there was
// none. Requests should ask for "Connection: close": reading ends when the server closes, and
// otherwise goes on until a wait runs out.
int32_t HttpExchange(const Endpoint& server, const std::string& request, std::string& body) {
  body.clear();
  SocketGuard socket{::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (socket.fd < 0) {
    return 0;
  }
  const sockaddr_in to = ToSockaddr(server);
  // On a non-blocking socket connect normally reports EINPROGRESS, and the outcome is known only
  // once the socket turns writable.
  if (connect(socket.fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS &&
      errno != EWOULDBLOCK) {
    return 0;
  }
  if (!WaitFor(socket.fd, POLLOUT, kWaitMs)) {
    return 0;
  }
  int error = 0;
  socklen_t length = sizeof(error);
  // A refused connection can make the socket writable as well, so SO_ERROR has to decide.
  if (getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    return 0;
  }
  size_t sent = 0;
  while (sent < request.size()) {
    if (!WaitFor(socket.fd, POLLOUT, kWaitMs)) {
      break;
    }
    // send may accept just part of the data, hence the loop. MSG_NOSIGNAL turns a closed
    // connection into an error result instead of a SIGPIPE that would end the process.
    const ssize_t n = send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      break;
    }
    sent += static_cast<size_t>(n);
  }
  if (sent < request.size()) {
    return 0;
  }
  std::string answer;
  const uint64_t deadline = SteadyNowMs() + kReadDeadlineMs;
  char buffer[4096];
  while (answer.size() <= kMaxAnswer && SteadyNowMs() < deadline) {
    if (!WaitFor(socket.fd, POLLIN, kWaitMs)) {
      break;
    }
    const ssize_t n = recv(socket.fd, buffer, sizeof(buffer), 0);
    // Zero is the server's normal close. What arrived before a close, an error or a timeout is
    // still parsed.
    if (n <= 0) {
      break;
    }
    answer.append(buffer, static_cast<size_t>(n));
  }
  return ParseHttpAnswer(answer, body);
}

int32_t ParseHttpAnswer(const std::string& answer, std::string& body) {
  body.clear();
  unsigned status = 0;
  // The minor version is read but not stored, so sscanf counts only the status: "HTTP/1.1 200 OK"
  // returns 1 and sets 200.
  if (std::sscanf(answer.c_str(), "HTTP/1.%*u %u", &status) != 1) {
    status = 0;
  }
  const size_t headers_end = answer.find("\r\n\r\n");
  // Without the blank line that ends the headers, body stays empty but the status is still
  // returned.
  if (headers_end != std::string::npos) {
    body = answer.substr(headers_end + 4);
  }
  return static_cast<int32_t>(status);
}

std::vector<UpnpDevice> SearchDevices(uint32_t local_address, const Discovery& discovery) {
  std::vector<UpnpDevice> devices;
  SocketGuard socket{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
  if (socket.fd < 0) {
    return devices;
  }
  // Port 0 lets the system choose a free port, and the answers come back to it.
  const sockaddr_in local = ToSockaddr({local_address, 0});
  if (bind(socket.fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    return devices;
  }
  const sockaddr_in group = ToSockaddr(discovery.target);
  for (const char* target : kSearchTargets) {
    const std::string search = SsdpSearch(target);
    sendto(socket.fd, search.data(), search.size(), 0, reinterpret_cast<const sockaddr*>(&group), sizeof(group));
  }
  const uint64_t end = SteadyNowMs() + discovery.listen_ms;
  uint8_t buffer[2048];
  while (devices.size() < kMaxDevices) {
    const uint64_t now = SteadyNowMs();
    // Waits only for the time that is left, so extra answers do not lengthen the search.
    if (now >= end || !WaitFor(socket.fd, POLLIN, static_cast<int>(end - now))) {
      break;
    }
    sockaddr_in from{};
    socklen_t from_length = sizeof(from);
    const ssize_t got =
        recvfrom(socket.fd, buffer, 2047, 0, reinterpret_cast<sockaddr*>(&from), &from_length);
    if (got <= 0) {
      continue;
    }
    UpnpDevice device;
    const std::string location = SsdpLocation(buffer, static_cast<size_t>(got));
    // Only a device on the local network that names itself is asked for its description.
    if (location.empty() || !ParseDeviceUrl(location, device) || device.address != netplay::FromSockaddr(from).address ||
        !IsPrivate(device.address)) {
      continue;
    }
    // A router may answer several of the searches with the same location; it is kept once.
    if (std::find(devices.begin(), devices.end(), device) == devices.end()) {
      devices.push_back(device);
    }
  }
  return devices;
}

// Devices are asked in the order they answered, and the first with a usable connection service
// wins. One that does not answer with status 200 is passed over.
std::optional<GatewayService> FindGateway(uint32_t local_address, const Discovery& discovery) {
  for (const UpnpDevice& device : SearchDevices(local_address, discovery)) {
    const std::string request = "GET " + device.path + " HTTP/1.1\r\nHost: " +
                                Endpoint_ToString({device.address, device.port}) +
                                "\r\nConnection: close\r\n\r\n";
    std::string description;
    if (HttpExchange({device.address, device.port}, request, description) != 200) {
      continue;
    }
    if (std::optional<GatewayService> service = ChooseGatewayService(device, description)) {
      return service;
    }
  }
  return std::nullopt;
}

// The empty remote host admits any sender. With external port 7001 and internal port 7000,
// datagrams reaching the router on 7001 go to port 7000 of client.
std::string AddPortMappingArguments(uint16_t external_port, uint16_t internal_port, uint32_t client,
                                    uint32_t lease_seconds) {
  return "<NewRemoteHost></NewRemoteHost><NewExternalPort>" + std::to_string(external_port) +
         "</NewExternalPort><NewProtocol>UDP</NewProtocol><NewInternalPort>" + std::to_string(internal_port) +
         "</NewInternalPort><NewInternalClient>" + Ipv4ToString(client) +
         "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>Pugilon"
         "</NewPortMappingDescription><NewLeaseDuration>" +
         std::to_string(lease_seconds) + "</NewLeaseDuration>";
}

// The service type serves both as the XML namespace and as the front of the SOAPAction header. The
// arguments are inserted as they are and must already be valid XML.
std::string SoapRequest(const GatewayService& service, const std::string& action, const std::string& arguments) {
  const std::string body =
      "<?xml version=\"1.0\"?>\r\n"
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
      action + " xmlns:u=\"" + service.service_type + "\">" + arguments + "</u:" + action +
      "></s:Body></s:Envelope>\r\n";
  // The body is built first because Content-Length needs its size in bytes.
  return "POST " + service.control_path + " HTTP/1.1\r\nHost: " + Endpoint_ToString(service.control) +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + service.service_type + "#" + action +
         "\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Returns 0 for success, -1 when no HTTP status came back, otherwise the router's own errorCode,
// or 500 if it gave none. The reply stays in body, where the caller reads the output values.
int32_t SoapCall(const GatewayService& service, const std::string& action, const std::string& arguments,
                 std::string& body) {
  const int32_t status = HttpExchange(service.control, SoapRequest(service, action, arguments), body);
  if (status == 0) {
    return -1;
  }
  if (status == 200) {
    return 0;
  }
  const std::string code = XmlElementText(body, "errorCode");
  return code.empty() ? 500 : std::atoi(code.c_str());
}

Status ProbePortMapping(uint16_t port) { return ProbePortMapping(port, ProbeOptions()); }

// Only the end of the function sets result to 1; each earlier return leaves it at its default and
// explains itself in text.
Status ProbePortMapping(uint16_t port, const ProbeOptions& options) {
  Status status;
  const uint32_t local = options.local_address ? options.local_address() : LocalIpv4Address();
  if (local == 0) {
    status.text = "no network route";
    return status;
  }
  if (!IsPrivate(local)) {
    status.text = "this PC is not behind a home router";
    return status;
  }
  const std::optional<GatewayService> gateway = FindGateway(local, options.discovery);
  if (!gateway) {
    status.text = "no UPnP router answered";
    return status;
  }
  uint32_t lease = kLeaseSeconds;
  std::string body;
  std::optional<uint16_t> mapped;
  for (int attempt = 0; attempt < kMappingAttempts && !mapped; ++attempt) {
    // Only the external port moves: for port 7000 the attempts ask for 7000 to 7004, each leading
    // to internal port 7000.
    const uint16_t external = static_cast<uint16_t>(port + attempt);
    int32_t answer = SoapCall(*gateway, "AddPortMapping", AddPortMappingArguments(external, port, local, lease), body);
    if (answer == 725) {
      // The router takes only permanent leases: ask again at once, and from now on, with a lease of 0.
      lease = 0;
      answer = SoapCall(*gateway, "AddPortMapping", AddPortMappingArguments(external, port, local, lease), body);
    }
    if (answer == 0) {
      mapped = external;
    } else if (answer == 718 || answer == 727) {
      // These two answers concern the requested external port, so the next one is tried. Other
      // errors end the probe.
      continue;
    } else if (answer == -1) {
      status.text = "the router did not answer";
      return status;
    } else {
      status.text = "the router refused the mapping (error " + std::to_string(answer) + ")";
      return status;
    }
  }
  if (!mapped) {
    status.text = "the router's ports are taken by other mappings";
    return status;
  }
  // Stays 0 when the router does not tell its address; the probe still counts as a success.
  uint32_t external_address = 0;
  if (SoapCall(*gateway, "GetExternalIPAddress", "", body) == 0) {
    external_address = ParseIpv4Strict(XmlElementText(body, "NewExternalIPAddress"));
  }
  // The remote host, external port and protocol identify the mapping and must equal those it was
  // added with. After a switch to lease 0 it would not expire by itself, so this call is what
  // removes it. The answer does not change the result.
  SoapCall(*gateway, "DeletePortMapping",
           "<NewRemoteHost></NewRemoteHost><NewExternalPort>" + std::to_string(*mapped) +
               "</NewExternalPort><NewProtocol>UDP</NewProtocol>",
           body);
  status.result = 1;
  status.external_address = external_address;
  status.external_port = *mapped;
  status.text = "the router accepts port mappings";
  return status;
}

}  // namespace pugil::online::net::upnp
