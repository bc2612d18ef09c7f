// Translation of the launcher's and the installer's interface texts. For now every text comes back in English.
#pragma once

#include <string>

namespace pugil {

// The interface text for `english` (zero-terminated; null gives null). The result lives as long as the program.
const char* LocalizeUiText(const char* english);
std::string LocalizeUiTextString(const std::string& english);

}  // namespace pugil
