// The info lines of the online-match hooks: the "core" category, with the source folder and the qualified hook
// (for example "(anonymous namespace)::NetHooks<struct pugil::Base013PlayerMatch>::QosLookup") as location.
#pragma once

#include <string>
#include <utility>

#include "runtime/vela/logging.h"

namespace pugil::player_match {

template <typename... Args>
void HookLog(const char* source, const char* hooks_name, const char* routine, int line,
             fmt::format_string<Args...> format, Args&&... args) {
  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  if (core == nullptr || !core->should_log(spdlog::level::info)) return;
  const std::string function = std::string(hooks_name) + "::" + routine;
  core->log(spdlog::source_loc{source, line, function.c_str()}, spdlog::level::info, format,
            std::forward<Args>(args)...);
}

}  // namespace pugil::player_match
