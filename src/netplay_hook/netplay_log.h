// The netplay code's lines in the port's "core" log, at info level.
#pragma once

#include <string_view>

namespace pugil::netplay {

// Writes `text` unchanged, naming `function` as its source; nothing when the core logger does not admit info.
void LogLine(std::string_view function, std::string_view text);

}  // namespace pugil::netplay
