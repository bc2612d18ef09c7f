// An endpoint as the socket calls take it: address and port swapped to network order here and nowhere else.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include "src/netplay/endpoint.h"

namespace pugil::netplay {

inline sockaddr_in ToSockaddr(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  address.sin_addr.s_addr = htonl(endpoint.address);
  return address;
}

inline Endpoint FromSockaddr(const sockaddr_in& address) {
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

}  // namespace pugil::netplay
