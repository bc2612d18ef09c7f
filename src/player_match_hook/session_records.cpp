/*
 * Turns service ids into the values and byte layouts the game reads from guest memory. A user id
 * is hashed to an XUID, the XUID yields the host's address, and both go with the session key into
 * the session information that search results and invites embed. Fields are written byte by byte
 * in big-endian order at fixed offsets. Except for WriteSearchResults, which checks its buffer
 * size, the writers rely on the caller to provide the full record size.
 */
#include "src/player_match_hook/session_records.h"

#include <algorithm>
#include <cstring>

namespace pugil::player_match {
namespace {

// Most significant byte first, whatever the host's byte order: 0x0A530102 becomes 0A 53 01 02.
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
}

void Put64(uint8_t* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = uint8_t(value >> (56 - 8 * i));
}

// 1..254: the last two octets of a virtual address never make a network or broadcast address.
uint32_t Octet(uint64_t v) {
  const uint32_t b = uint32_t(v & 0xFF);
  // Values 0 to 253 move up by one, and 254 and 255 wrap to 1 and 2. Two inputs can therefore
  // share an octet (0 and 254 both give 1), so an address does not identify one XUID.
  if (b == 254) return 1;
  if (b == 255) return 2;
  return b + 1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The 60-byte session information: key, the host's network address, a zero key-exchange key.
void WriteSessionInfo(uint8_t* destination, std::string_view session_id, uint64_t host_xuid) {
  // The key takes bytes 0 to 7 and the address bytes 8 to 43; bytes 44 to 59 keep the zeros set
  // here.
  std::memset(destination, 0, kSessionInfoSize);
  const SessionKey key = SessionIdFromText(session_id);
  std::memcpy(destination, key.data(), key.size());
  WriteVirtualNetworkAddress(destination + 8, host_xuid);
}

}  // namespace

uint64_t VirtualXuid(std::string_view user_id) {
  uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::string_view bytes) {
    // The unsigned type matters: a signed char of 0x80 or above would be sign-extended and change
    // the hash.
    for (unsigned char c : bytes) {
      hash ^= c;
      hash *= 0x100000001b3ull;
    }
  };
  mix("pugil-xuid:");
  mix(user_id);
  uint64_t low = hash & 0x0000FFFFFFFFFFFFull;
  if (low == 0) low = 1;
  return 0x0009000000000000ull | low;
}

uint32_t VirtualHostAddress(uint64_t xuid) {
  // For an XUID ending in 0x00FF, the octets are 1 and 2, giving 0x0A530102 or 10.83.1.2.
  return 0x0A530000u | (Octet(xuid >> 8) << 8) | Octet(xuid);
}

std::string SessionIdToText(const SessionKey& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : key) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

SessionKey SessionIdFromText(std::string_view text) {
  SessionKey key{};
  if (text.size() != 16) return key;
  for (size_t i = 0; i < 8; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    // Returns a fresh key, so digits converted before the bad one do not leave a half-filled key.
    if (high < 0 || low < 0) return SessionKey{};
    key[i] = uint8_t(high << 4 | low);
  }
  return key;
}

void WriteVirtualNetworkAddress(uint8_t* destination, uint64_t xuid) {
  std::memset(destination, 0, kNetworkAddressSize);
  const uint32_t address = VirtualHostAddress(xuid);
  Put32(destination + 0, address);
  Put32(destination + 4, address);
  // The low 48 bits of the XUID, highest byte first: 0x0009AABBCCDDEEFF gives AA BB CC DD EE FF.
  for (int i = 0; i < 6; ++i) destination[10 + i] = uint8_t(xuid >> (40 - 8 * i));
  Put64(destination + 16, xuid);
  std::memcpy(destination + 24, "PGHD", 4);
}

uint32_t WriteSearchResults(uint8_t* destination, uint32_t guest_address, uint32_t buffer_size, uint32_t max_results,
                            const std::vector<online::SessionRecord>& sessions) {
  const uint32_t count = uint32_t(std::min<uint64_t>(max_results, sessions.size()));
  // Two results need 8 + 2 * 92 = 192 bytes. The sum is 64-bit so it cannot wrap, and a buffer
  // that is too small is left untouched.
  if (uint64_t(buffer_size) < kSearchHeaderSize + uint64_t(kSearchResultSize) * count) return 0;
  Put32(destination, count);
  // The game follows this pointer, so it must be a guest address; it is null when there are no
  // results.
  Put32(destination + 4, count == 0 ? 0 : guest_address + kSearchHeaderSize);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* record = destination + kSearchHeaderSize + kSearchResultSize * i;
    std::memset(record, 0, kSearchResultSize);
    WriteSessionInfo(record, sessions[i].session, VirtualXuid(sessions[i].player));
    Put32(record + 60, 1);  // open public slots
    Put32(record + 68, 1);  // filled public slots
  }
  return count;
}

void WriteInviteInfo(uint8_t* destination, uint64_t invitee_xuid, uint64_t inviter_xuid, std::string_view session_id,
                     uint32_t title_id) {
  // The fields cover all 84 bytes (8 + 8 + 4 + 60 + 4), so nothing needs clearing first. The
  // inviter is also the host whose address is written.
  Put64(destination + 0, invitee_xuid);
  Put64(destination + 8, inviter_xuid);
  Put32(destination + 16, title_id);
  WriteSessionInfo(destination + 20, session_id, inviter_xuid);
  Put32(destination + 80, 1);
}

std::vector<online::SessionRule> MatchRulesFromGuest(const std::array<uint32_t, kMatchOptionsWords>& options) {
  static constexpr struct {
    const char* name;
    uint32_t word;
  } kRules[] = {{"rule", 0}, {"rounds", 1}, {"speed", 2}, {"timer", 6}, {"gorrath", 8}, {"handicap", 9}};
  std::vector<online::SessionRule> rules;
  for (const auto& rule : kRules) {
    // Clamped while still unsigned: 300 and 0xFFFFFFFF both become 255, and no value turns
    // negative.
    rules.push_back({rule.name, int32_t(std::min<uint32_t>(options[rule.word], 255))});
  }
  return rules;
}

}  // namespace pugil::player_match
