#include "src/online/ipv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace pugil::online {

namespace {

bool IsPrivateIpv4(uint32_t address) {
  const uint32_t first = address >> 24;
  const uint32_t second = (address >> 16) & 0xFF;
  return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

}  // namespace

std::string Ipv4ToString(uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
  return text;
}

std::string Endpoint_ToString(const netplay::Endpoint& endpoint) {
  return Ipv4ToString(endpoint.address) + ":" + std::to_string(endpoint.port);
}

uint32_t ParseIpv4Strict(const std::string& text) {
  unsigned parts[4] = {};
  char after = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &after) != 4) {
    return 0;
  }
  uint32_t address = 0;
  for (const unsigned part : parts) {
    if (part > 255) {
      return 0;
    }
    address = (address << 8) | part;
  }
  return address;
}

uint32_t ResolveIpv4(const std::string& host) {
  if (const uint32_t dotted = ParseIpv4Strict(host); dotted != 0) {
    return dotted;
  }
  if (host.empty()) {
    return 0;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* answers = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &answers) != 0) {
    return 0;
  }
  uint32_t found = 0;
  for (const addrinfo* a = answers; a != nullptr && found == 0; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
      found = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
    }
  }
  freeaddrinfo(answers);
  return found;
}

uint32_t LocalIpv4Address() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    return 0;
  }
  // A documentation address and the discard port: connecting a UDP socket only picks a route.
  sockaddr_in route{};
  route.sin_family = AF_INET;
  route.sin_port = htons(9);
  route.sin_addr.s_addr = htonl(0xC0000201);
  uint32_t address = 0;
  sockaddr_in local{};
  socklen_t length = sizeof(local);
  // Once connected, the socket's own name holds the source address the system chose for the route;
  // without a route the result stays 0.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&route), sizeof(route)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
    address = ntohl(local.sin_addr.s_addr);
  }
  close(fd);
  return address;
}

std::vector<std::string> LanIpv4AddressesFor(uint32_t local_address) {
  std::vector<std::string> addresses = {"127.0.0.1"};
  if (IsPrivateIpv4(local_address)) {
    addresses.push_back(Ipv4ToString(local_address));
  }
  return addresses;
}

std::vector<std::string> LanIpv4Addresses() { return LanIpv4AddressesFor(LocalIpv4Address()); }

bool IsPublicIpv4(uint32_t address) {
  const uint32_t a = address >> 24, b = (address >> 16) & 0xFF;
  return a >= 1 && a <= 223 && a != 10 && a != 127 && !(a == 172 && b >= 16 && b <= 31) && !(a == 192 && b == 168) &&
         !(a == 169 && b == 254) && !(a == 100 && b >= 64 && b <= 127);
}

}  // namespace pugil::online
