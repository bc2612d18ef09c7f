// The console's language setting as XGetLanguage answers it: English unless the host sets another.
#pragma once

#include <cstdint>

namespace guest::console {

inline constexpr uint32_t kConsoleLanguageEnglish = 1;

uint32_t ConsoleLanguage();
void SetConsoleLanguage(uint32_t language);

}  // namespace guest::console
