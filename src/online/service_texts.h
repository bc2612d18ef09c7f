// Texts the player sees about the lobby service, and the hexadecimal form of byte strings the service carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/online/service_records.h"

namespace pugil::online {

// The translated sentence for a reply code other than "ok".
std::string ServiceErrorText(const std::string& code);
// One line about a player: presence, then platform and version when known.
std::string PresenceText(const OnlinePlayerRecord& record);
// The same line as the friends list and the Lobby rows name it.
inline constexpr auto& FriendPresenceText = PresenceText;

// Lower-case, two digits a byte, high half first.
std::string HexEncode(const uint8_t* data, size_t size);
// Empty for an odd length or any character that is no hexadecimal digit.
std::vector<uint8_t> HexDecode(std::string_view text);

}  // namespace pugil::online
