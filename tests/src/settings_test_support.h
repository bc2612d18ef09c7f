// Helpers of the player-settings tests: flag values put back after each test, captured log lines, TOML reads.
#pragma once

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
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

// The log messages written while it lives (the message text alone).
class LogLines {
 public:
  LogLines() : sink_(std::make_shared<vela::LogCaptureSink>()) {
    sink_->set_pattern("%v");
    vela::AddSink(sink_);
  }
  ~LogLines() { vela::RemoveSink(sink_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& entry : sink_->Lines()) out.push_back(entry.text);
    return out;
  }
  // The number of lines that contain the text.
  int Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : Texts()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Has(std::string_view text) const { return Count(text) > 0; }
  std::string All() const {
    std::string out;
    for (const auto& line : Texts()) out += line + "\n";
    return out;
  }

 private:
  std::shared_ptr<vela::LogCaptureSink> sink_;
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
