#include "src/localization/ui_text.h"

namespace pugil {

const char* LocalizeUiText(const char* english) { return english; }

std::string LocalizeUiTextString(const std::string& english) { return english; }

}  // namespace pugil
