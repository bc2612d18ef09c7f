// The small readers of the online identity and of what the service names: the identity file, hexadecimal text and
// dotted IPv4 addresses.
//
// The first byte chooses: 0 the identity file's bytes, 1 hexadecimal text, anything else an IPv4 address text.
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/online/identity.h"
#include "src/online/ipv4.h"
#include "src/online/service_texts.h"

namespace online = pugil::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    const std::filesystem::path file = pugil::fuzz::ScratchFolder("identity") / "online_identity.ini";
    pugil::fuzz::WriteBytes(file, text.data(), text.size());
    const online::Identity identity = online::ReadIdentityFile(file);
    if (identity.usable()) {
      for (const char c : identity.token) FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
      // The friend code follows from the token alone.
      FUZZ_CHECK(online::IdentityFromToken(identity.token).friend_code == identity.friend_code);
      FUZZ_CHECK(!identity.temporary);
    } else {
      FUZZ_CHECK(!identity.error.empty());
    }
  } else if (data[0] == 1) {
    const std::vector<uint8_t> bytes = online::HexDecode(text);
    if (!bytes.empty()) {
      FUZZ_CHECK(bytes.size() * 2 == text.size());
      std::string lower = text;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      FUZZ_CHECK(online::HexEncode(bytes.data(), bytes.size()) == lower);
    }
  } else {
    const uint32_t address = online::ParseIpv4Strict(text);
    if (address != 0) FUZZ_CHECK(online::ParseIpv4Strict(online::Ipv4ToString(address)) == address);
  }
  return 0;
}
