// IPv4 addresses as text and back, and this PC's own addresses. Addresses are in host byte order (the first dotted
// number in the top byte); 0 means no address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::online {

std::string Ipv4ToString(uint32_t address);
std::string Endpoint_ToString(const netplay::Endpoint& endpoint);
// Four decimal numbers 0 to 255 separated by dots with nothing after them; 0 for anything else.
uint32_t ParseIpv4Strict(const std::string& text);
// A dotted address as it is, else the first IPv4 answer of a name lookup; 0 on failure.
uint32_t ResolveIpv4(const std::string& host);
// The address of the interface this PC would use to reach the internet (a UDP socket's route; nothing is sent).
uint32_t LocalIpv4Address();
// A public IPv4 address: first octet 1 to 223, outside 10/8, 127/8, 172.16/12, 192.168/16, 169.254/16, 100.64/10.
bool IsPublicIpv4(uint32_t address);
// "127.0.0.1", then the local address when it is a private one (10/8, 172.16/12, 192.168/16).
std::vector<std::string> LanIpv4Addresses();
std::vector<std::string> LanIpv4AddressesFor(uint32_t local_address);

}  // namespace pugil::online
