/*
 * Finds the public address and port of a UDP socket by asking a STUN server. StunBindingQuery
 * draws a random transaction id, builds one request from it, and resends those same bytes at
 * growing intervals until a matching answer parses or the deadline passes. Building and parsing
 * work on plain buffers without a socket, and the server list parser leaves host names unresolved.
 */
#include "src/online/stun.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "src/netplay/wire_bytes.h"
#include "src/online/random_hex.h"
#include "src/online/steady_ms.h"

namespace pugil::online {

namespace {

constexpr uint32_t kMagicCookie = 0x2112A442;
constexpr uint16_t kBindingRequest = 0x0001;
constexpr uint16_t kBindingSuccess = 0x0101;
constexpr uint16_t kMappedAddress = 0x0001;
constexpr uint16_t kXorMappedAddress = 0x0020;
constexpr size_t kMaxDatagram = 1500;

}  // namespace

std::string TrimBlanks(std::string text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    return std::string();
  }
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<StunServer> ParseStunServers(const std::string& text) {
  std::vector<StunServer> servers;
  // "off" counts only as the whole text; inside a longer list it is taken as a host name.
  if (TrimBlanks(text) == "off") {
    return servers;
  }
  size_t start = 0;
  // The bound includes text.size() so that the piece after a trailing comma is visited too; being
  // empty, it is skipped like any other empty piece.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      comma = text.size();
    }
    const std::string piece = TrimBlanks(text.substr(start, comma - start));
    start = comma + 1;
    if (piece.empty()) {
      continue;
    }
    StunServer server;
    const size_t colon = piece.rfind(':');
    if (colon == std::string::npos) {
      server.host = piece;
    } else {
      server.host = piece.substr(0, colon);
      // Leading digits count; anything after them is ignored.
      const long port = std::strtol(piece.c_str() + colon + 1, nullptr, 10);
      // A port that is missing, not a number or out of range falls back to the default:
      // "host:70000" gives port 3478.
      server.port = port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kStunDefaultPort;
    }
    if (!server.host.empty()) {
      servers.push_back(std::move(server));
    }
  }
  return servers;
}

bool DrawStunTransactionId(StunTransactionId& id) { return FillRandomBytes(id.data(), id.size()); }

std::array<uint8_t, kStunRequestBytes> BuildStunBindingRequest(const StunTransactionId& id) {
  // Zero-initialization matters here, because bytes 2 and 3 are never written and must read as
  // length 0.
  std::array<uint8_t, kStunRequestBytes> request{};
  request[0] = kBindingRequest >> 8;
  request[1] = kBindingRequest & 0xFF;
  // Message length 0: the request carries no attributes.
  request[4] = kMagicCookie >> 24;
  request[5] = (kMagicCookie >> 16) & 0xFF;
  request[6] = (kMagicCookie >> 8) & 0xFF;
  request[7] = kMagicCookie & 0xFF;
  // The 12 id bytes fill offsets 8 to 19, the rest of the 20-byte header.
  std::copy(id.begin(), id.end(), request.begin() + 8);
  return request;
}

// Changes mapped only on success. The header must carry the cookie, the success type and the
// expected id, and its length must be a multiple of 4 that fits the datagram; bytes beyond that
// length are ignored.
bool ParseStunBindingResponse(const uint8_t* data, size_t size, const StunTransactionId& expected,
                              netplay::Endpoint& mapped) {
  if (data == nullptr || size < 20 || data[0] > 0x3F || netplay::wire::Load32(data + 4) != kMagicCookie) {
    return false;
  }
  const uint16_t length = netplay::wire::Load16(data + 2);
  if ((length & 3) != 0 || netplay::wire::Load16(data) != kBindingSuccess || std::memcmp(data + 8, expected.data(), 12) != 0 ||
      length < 4 || 20u + length > size) {
    return false;
  }
  std::optional<netplay::Endpoint> plain;
  std::optional<netplay::Endpoint> xored;
  const size_t end = 20u + length;
  size_t offset = 20;
  // Each attribute starts with a 4-byte type and length. offset never passes end, so the unsigned
  // subtraction cannot wrap.
  while (end - offset >= 4) {
    const uint16_t type = netplay::wire::Load16(data + offset);
    const uint16_t value_length = netplay::wire::Load16(data + offset + 2);
    if (offset + 4 + value_length > end) {
      return false;
    }
    const uint8_t* value = data + offset + 4;
    // value[1] is the address family, 1 for IPv4; attributes of another family are passed over.
    if ((type == kMappedAddress || type == kXorMappedAddress) && value_length >= 8 && value[1] == 0x01) {
      netplay::Endpoint endpoint{netplay::wire::Load32(value + 4), netplay::wire::Load16(value + 2)};
      if (type == kXorMappedAddress) {
        // The XOR form hides the port behind the cookie's upper 16 bits and the address behind all
        // 32. A port sent as 0x2C67 becomes 0x2C67 ^ 0x2112 = 0x0D75, which is 3445.
        endpoint.port ^= static_cast<uint16_t>(kMagicCookie >> 16);
        endpoint.address ^= kMagicCookie;
        xored = endpoint;
      } else {
        plain = endpoint;
      }
    }
    // Values are padded to a multiple of 4 that the length field does not count: a length of 5
    // advances by 4 + 8 = 12 bytes.
    const size_t advance = 4 + ((static_cast<size_t>(value_length) + 3) & ~size_t{3});
    if (advance > end - offset) {
      break;
    }
    offset += advance;
  }
  const std::optional<netplay::Endpoint> found = xored ? xored : plain;
  if (!found || found->address == 0 || found->port == 0) {
    return false;
  }
  mapped = *found;
  return true;
}

uint32_t StunRetransmitDelayMs(uint32_t sends_made) {
  // Zero sends are treated like one, and the cap of 3 shifts holds the wait at 2000 ms.
  const uint32_t shifts = std::min<uint32_t>(sends_made > 0 ? sends_made - 1 : 0, 3);
  return 250u << shifts;
}

bool StunBindingQuery(int socket, const netplay::Endpoint& server, uint32_t deadline_ms, netplay::Endpoint& mapped) {
  StunTransactionId id;
  if (!DrawStunTransactionId(id)) {
    return false;
  }
  const std::array<uint8_t, kStunRequestBytes> request = BuildStunBindingRequest(id);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.port);
  to.sin_addr.s_addr = htonl(server.address);

  const uint64_t deadline = SteadyNowMs() + deadline_ms;
  // Zero makes the first request go out on the first pass. With a deadline_ms of 0 the function
  // returns before sending anything.
  uint64_t next_send = 0;
  uint32_t sends = 0;
  uint8_t buffer[kMaxDatagram];
  for (;;) {
    uint64_t now = SteadyNowMs();
    if (now >= deadline) {
      return false;
    }
    if (now >= next_send) {
      // The result is not checked; a send that fails is made up for by the next retransmission.
      sendto(socket, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
      ++sends;
      next_send = now + StunRetransmitDelayMs(sends);
    }
    // Waking at the earlier of the two times keeps both the resend schedule and the deadline. A
    // datagram that does not parse is consumed and dropped, and the loop goes on waiting.
    const uint64_t wait = std::min(deadline, next_send) - now;
    pollfd readable{socket, POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(wait)) <= 0) {
      continue;
    }
    // The sender is not compared with the server: the transaction id is what ties the answer to the request.
    const ssize_t got = recvfrom(socket, buffer, sizeof(buffer), 0, nullptr, nullptr);
    if (got > 0 && ParseStunBindingResponse(buffer, static_cast<size_t>(got), id, mapped)) {
      return true;
    }
  }
}

}  // namespace pugil::online
