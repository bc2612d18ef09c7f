/*
 * Sends one line of text to the "core" logger if it admits info.
 */
#include "src/netplay_hook/netplay_log.h"

#include <string>

#include "runtime/vela/logging.h"

namespace pugil::netplay {

void LogLine(std::string_view function, std::string_view text) {
  static const auto category = vela::RegisterLogCategory("core");
  spdlog::logger* core = vela::GetLoggerRaw(category);
  if (!core || !core->should_log(spdlog::level::info)) return;
  // source_loc takes a C string, and a string_view need not end in a null.
  const std::string name(function);
  core->log(spdlog::source_loc{"src/netplay_hook", 0, name.c_str()}, spdlog::level::info, "{}", text);
}

}  // namespace pugil::netplay
