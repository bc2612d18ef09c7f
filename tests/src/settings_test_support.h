// Helpers of the player-settings tests: flag values put back after each test, captured log lines, TOML reads.
#pragma once

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <map>
#include <string>

#include "runtime/vela/cvar.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

// Every registered flag's value at construction, set again at destruction.
class FlagValuesGuard {
 public:
  FlagValuesGuard() {
    for (const std::string& name : vela::cvar::GetFlagNames()) values_[name] = vela::cvar::GetFlagByName(name);
  }
  ~FlagValuesGuard() {
    for (const auto& [name, value] : values_) vela::cvar::SetFlagByName(name, value);
  }
  FlagValuesGuard(const FlagValuesGuard&) = delete;
  FlagValuesGuard& operator=(const FlagValuesGuard&) = delete;

 private:
  std::map<std::string, std::string> values_;
};

// The file read through the TOML parser; a failure when it is not TOML.
inline toml::table ReadToml(const std::string& file) {
  try {
    return toml::parse_file(file);
  } catch (const toml::parse_error& e) {
    ADD_FAILURE() << "not TOML: " << e.description() << " at line " << e.source().begin.line << "\n"
                  << TempFolder::Read(file);
    return {};
  }
}

}  // namespace pugil::testing
