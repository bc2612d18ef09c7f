// The one mapping between the lobby service's text ids and the console's session records that every
// player-match hook uses: service user ids become virtual XUIDs, session id texts become 8-byte session keys and
// back, a host gets a virtual network address in 10.83.0.0/16 derived from its XUID, and the search results and
// the accepted-invite record are written as the console's big-endian records. Nothing here keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/online/service_records.h"

namespace pugil::player_match {

using SessionKey = std::array<uint8_t, 8>;

inline constexpr uint32_t kNetworkAddressSize = 36;
inline constexpr uint32_t kSessionInfoSize = 60;
inline constexpr uint32_t kSearchHeaderSize = 8;
inline constexpr uint32_t kSearchResultSize = 92;
inline constexpr uint32_t kInviteInfoSize = 84;
inline constexpr uint32_t kMatchOptionsWords = 10;

// The game's player-match options record (ten words) in each image.
inline constexpr uint32_t kMatchOptionsBase013 = 0x83A3862Cu;
inline constexpr uint32_t kMatchOptionsTu023 = 0x83A386A4u;

// 0x0009 in the top 16 bits, a non-zero 48-bit FNV-1a hash of "pugil-xuid:" + the id below.
uint64_t VirtualXuid(std::string_view user_id);
// 10.83.x.y with x and y in 1..254, as a host-order word (0x0A53xxyy).
uint32_t VirtualHostAddress(uint64_t xuid);
// Whether an IPv4 address (host order) lies in the guest's virtual network 10.83.0.0/16.
constexpr bool IsVirtualGuestAddress(uint32_t address) { return (address >> 16) == 0x0A53u; }

std::string SessionIdToText(const SessionKey& key);
// Eight zero bytes unless the text is exactly 16 hex digits.
SessionKey SessionIdFromText(std::string_view text);

// The console's 36-byte network address record of a virtual host.
void WriteVirtualNetworkAddress(uint8_t* destination, uint64_t xuid);

// The search results (header, then one record per session) into a guest buffer; the number written.
uint32_t WriteSearchResults(uint8_t* destination, uint32_t guest_address, uint32_t buffer_size, uint32_t max_results,
                            const std::vector<online::SessionRecord>& sessions);
// The 84-byte accepted-invite record; `title_id` is the game's console title ID.
void WriteInviteInfo(uint8_t* destination, uint64_t invitee_xuid, uint64_t inviter_xuid, std::string_view session_id,
                     uint32_t title_id);

// The six host rules from the ten option words (host order), each value at most 255.
std::vector<online::SessionRule> MatchRulesFromGuest(const std::array<uint32_t, kMatchOptionsWords>& options);

}  // namespace pugil::player_match
