/*
 * Splits a WebSocket address into scheme, host, port and path, and decides whether the program may
 * use it. ParseServiceAddress checks the form alone, and AddressMayCarryToken then judges the
 * parsed result. LobbyAddressRefusal runs both after its own look for a user name, and turns the
 * first failure into a sentence for the player.
 */
#include "src/online/service_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace pugil::online {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// reason.
bool Fail(std::string* error, const char* text) {
  if (error != nullptr) {
    *error = text;
  }
  return false;
}

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool ParseServiceAddress(const std::string& text, ServiceAddress& address, std::string* error) {
  std::string_view rest;
  if (text.size() >= 5 && text.compare(0, 5, "ws://") == 0) {
    address.secure = false;
    rest = std::string_view(text).substr(5);
  } else if (text.size() >= 6 && text.compare(0, 6, "wss://") == 0) {
    address.secure = true;
    rest = std::string_view(text).substr(6);
  } else {
    return Fail(error, "the online service address must start with ws:// or wss://");
  }

  std::string_view authority = rest;
  const size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    authority = rest.substr(0, slash);
    address.path = std::string(rest.substr(slash));
  } else {
    address.path = "/";
  }

  address.port = address.secure ? 443 : 80;
  if (!authority.empty()) {
    const size_t colon = authority.rfind(':');
    // A "]" marks a bracketed IPv6 address, whose colons are not port marks. The brackets then
    // fail the host check below, so such addresses are refused.
    if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
      const std::string digits(authority.substr(colon + 1));
      char* end = nullptr;
      errno = 0;
      const long value = std::strtol(digits.c_str(), &end, 10);
      // The end test refuses "80x", errno catches a number too large for long, and the range
      // refuses 0 and 65536.
      if (digits.empty() || end != digits.c_str() + digits.size() || errno != 0 || value < 1 || value > 65535) {
        return Fail(error, "the online service address has an invalid port");
      }
      address.port = static_cast<uint16_t>(value);
      authority = authority.substr(0, colon);
    }
  }

  // Tested after the port is removed, so ":80" counts as having no host.
  if (authority.empty()) {
    return Fail(error, "the online service address has no host");
  }
  for (const char c : authority) {
    if (!IsHostCharacter(c)) {
      return Fail(error, "the online service address has an invalid host");
    }
  }
  address.host = std::string(authority);
  return true;
}

bool AddressMayCarryToken(const ServiceAddress& address) {
  if (address.secure || address.host == "localhost") {
    return true;
  }
  in_addr parsed{};
  // inet_pton takes only the four-part dotted form, so "127.1" or "0x7f.0.0.1" count as names, not loopback.
  return inet_pton(AF_INET, address.host.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

std::string LobbyAddressRefusal(const std::string& endpoint) {
  if (endpoint.empty()) return {};
  const std::string refused = "The address in PUGIL_LOBBY is refused: ";
  // The authority ends at the first "/" after the scheme; an "@" in it puts a user name or password before the
  // host, which the parser would only call a bad host or port.
  const size_t scheme = endpoint.find("://");
  // Without a scheme the search starts at 0, so "name:word@host" still gets the user name message.
  // An "@" after the first slash belongs to the path and is allowed.
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = endpoint.find('/', start);
  if (endpoint.substr(start, end == std::string::npos ? std::string::npos : end - start).find('@') !=
      std::string::npos) {
    return refused + "it holds a user name or password before the host (the part up to \"@\"), which the program "
                     "does not send. Name the service by its address alone: ws:// or wss://, the host, and a :port "
                     "or path where it has one.";
  }
  ServiceAddress address;
  std::string error;
  // Parsing must succeed first, because the token check reads the secure and host fields it fills.
  if (!ParseServiceAddress(endpoint, address, &error)) return refused + error + ".";
  if (!AddressMayCarryToken(address)) return refused + kPlainAddressRefused + ".";
  return {};
}

}  // namespace pugil::online
