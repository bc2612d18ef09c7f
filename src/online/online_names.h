// The rules for what a player types for the online service: the online name the service signs in with and a
// friend code typed to add a friend.
#pragma once

#include <string>
#include <string_view>

namespace pugil::online {

// Hyphens and white space dropped, letters upper-cased; eight symbols of 2-9 and A-Z without I and O come back as
// "XXXX-XXXX", anything else as an empty text.
std::string NormalizeFriendCode(std::string_view text);
// ASCII letters, digits, "_" and "-" in order, at most 16 of them; "Player" when none.
std::string SanitizeOnlineName(std::string_view text);

}  // namespace pugil::online
