// The STUN Binding exchange (IPv4, no authentication) that finds a UDP socket's public endpoint.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"

namespace pugil::online {

struct StunServer {
  std::string host;  // resolved later by the caller
  uint16_t port = 3478;

  friend bool operator==(const StunServer&, const StunServer&) = default;
};

using StunTransactionId = std::array<uint8_t, 12>;

inline constexpr size_t kStunRequestBytes = 20;
inline constexpr uint16_t kStunDefaultPort = 3478;

// "host[:port], ..." in the order written; " off " switches STUN off (an empty list).
std::vector<StunServer> ParseStunServers(const std::string& text);
std::string TrimBlanks(std::string text);

// 12 random bytes from the system's generator; false when it fails.
bool DrawStunTransactionId(StunTransactionId& id);
std::array<uint8_t, kStunRequestBytes> BuildStunBindingRequest(const StunTransactionId& id);

// Checks one answer datagram and decodes its mapped address (XOR-MAPPED-ADDRESS before MAPPED-ADDRESS).
bool ParseStunBindingResponse(const uint8_t* data, size_t size, const StunTransactionId& expected,
                              netplay::Endpoint& mapped);

// The wait before the next retransmission, given the sends made so far (1 or more): 250 ms doubled per send,
// at most three doublings. The request goes out at 0, 250, 750, 1750, 3750, 5750 ms ...
uint32_t StunRetransmitDelayMs(uint32_t sends_made);

// One blocking exchange on an open, bound IPv4 UDP socket (owned by the caller), until deadline_ms has passed.
bool StunBindingQuery(int socket, const netplay::Endpoint& server, uint32_t deadline_ms, netplay::Endpoint& mapped);

}  // namespace pugil::online
