// The readers of what arrives from the network or the environment before a match: a STUN answer datagram, the
// STUN server list (PUGIL_STUN) and the lobby service address (PUGIL_LOBBY), with what the Online page says of
// an address it refuses.
//
// The first byte chooses: 0 an answer datagram (the next 12 bytes are the transaction id the answer must carry),
// 1 a server list, anything else a service address.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/online/service_address.h"
#include "src/online/stun.h"

namespace online = pugil::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t left = size - 1;
  if (data[0] == 0) {
    if (left < 12) return 0;
    online::StunTransactionId id{};
    std::memcpy(id.data(), rest, id.size());
    pugil::netplay::Endpoint mapped{};
    if (online::ParseStunBindingResponse(rest + 12, left - 12, id, mapped)) {
      // An answer is at least a STUN header that carries the transaction id asked for.
      FUZZ_CHECK(left - 12 >= online::kStunRequestBytes);
      FUZZ_CHECK(std::memcmp(rest + 12 + 8, id.data(), id.size()) == 0);
    }
  } else if (data[0] == 1) {
    const std::string text(reinterpret_cast<const char*>(rest), left);
    for (const online::StunServer& server : online::ParseStunServers(text)) {
      FUZZ_CHECK(!server.host.empty());
      FUZZ_CHECK(server.host.find(',') == std::string::npos);
      FUZZ_CHECK(server.port != 0);
    }
  } else {
    const std::string text(reinterpret_cast<const char*>(rest), left);
    online::ServiceAddress address;
    std::string error;
    if (online::ParseServiceAddress(text, address, &error)) {
      FUZZ_CHECK(!address.host.empty());
      FUZZ_CHECK(address.port != 0);
      FUZZ_CHECK(text.rfind(address.secure ? "wss://" : "ws://", 0) == 0);
      FUZZ_CHECK(!address.path.empty() && address.path[0] == '/');
      FUZZ_CHECK(address.host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.") ==
                 std::string::npos);
    } else {
      FUZZ_CHECK(!error.empty());
    }
    // What the Online page says of the address: nothing for one it can use, else one of the fixed refusals, so
    // that no part of the address (a password before the host) is ever repeated.
    const std::string refusal = online::LobbyAddressRefusal(text);
    const bool usable = !text.empty() && online::ParseServiceAddress(text, address, nullptr) &&
                        online::AddressMayCarryToken(address) && text.find('@') == std::string::npos;
    if (text.empty() || usable) {
      FUZZ_CHECK(refusal.empty());
    } else if (!refusal.empty()) {
      const std::string prefix = "The address in PUGIL_LOBBY is refused: ";
      FUZZ_CHECK(refusal.rfind(prefix, 0) == 0);
      const std::string reason = refusal.substr(prefix.size());
      FUZZ_CHECK(reason.rfind("it holds a user name or password before the host", 0) == 0 ||
                 reason == std::string(online::kPlainAddressRefused) + "." ||
                 reason == "the online service address must start with ws:// or wss://." ||
                 reason == "the online service address has an invalid port." ||
                 reason == "the online service address has no host." ||
                 reason == "the online service address has an invalid host.");
    } else {
      // Usable although it has an "@": only in its path.
      FUZZ_CHECK(online::ParseServiceAddress(text, address, nullptr) && online::AddressMayCarryToken(address));
    }
  }
  return 0;
}
