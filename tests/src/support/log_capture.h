// The log lines written while a test looks on: a capture sink added for the lifetime of the object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/logging.h"

namespace pugil::testing {

// The log messages written while it lives (the message text alone, with the category and level of each).
class LogLines {
 public:
  LogLines() : sink_(std::make_shared<vela::LogCaptureSink>()) {
    sink_->set_pattern("%v");
    vela::AddSink(sink_);
  }
  ~LogLines() { vela::RemoveSink(sink_); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<vela::LogCaptureSink::Entry> Entries() const { return sink_->Lines(); }
  // The lines of one category.
  std::vector<vela::LogCaptureSink::Entry> Entries(std::string_view category) const {
    std::vector<vela::LogCaptureSink::Entry> out;
    for (auto& entry : sink_->Lines()) {
      if (entry.logger == category) out.push_back(std::move(entry));
    }
    return out;
  }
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

}  // namespace pugil::testing
