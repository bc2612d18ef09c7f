// The lobby service's address: "ws://host[:port][/path]" or "wss://host[:port][/path]".
#pragma once

#include <cstdint>
#include <string>

namespace pugil::online {

struct ServiceAddress {
  bool secure = false;  // "wss://"
  std::string host;     // host name or dotted IPv4 address, as written
  uint16_t port = 0;
  std::string path = "/";  // query and fragment included, unchanged
};

// Fills address from text. On false, error (when given) holds the reason, and address may be partly filled.
bool ParseServiceAddress(const std::string& text, ServiceAddress& address, std::string* error);

// The identity token is a secret: it travels only over TLS, or in plain text to this computer itself
// ("localhost" or an address of 127.0.0.0/8).
bool AddressMayCarryToken(const ServiceAddress& address);
inline constexpr const char* kPlainAddressRefused =
    "the online service address must start with wss:// unless the service runs on this computer";

// Why the program cannot use a named lobby address, as the player reads it: "The address in PUGIL_LOBBY is
// refused: " and the reason, or empty when the address can be used (or none is named). A user name or password
// before the host is refused as such; the text never holds the address, which may carry a password.
std::string LobbyAddressRefusal(const std::string& endpoint);

}  // namespace pugil::online
