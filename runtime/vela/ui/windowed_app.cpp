/*
 * Keeps an application's context, name and usage text, and pairs command-line words with its
 * declared option names; names set after binding have no effect until the next bind.
 */
#include "runtime/vela/ui/windowed_app.h"

#include <algorithm>
#include <utility>

namespace vela::ui {

WindowedApp::WindowedApp(WindowedAppContext& app_context, std::string name, std::string positional_usage)
    : app_context_(&app_context), name_(std::move(name)), positional_usage_(std::move(positional_usage)) {}

WindowedApp::~WindowedApp() = default;

void WindowedApp::BindPositionalOptions(const std::vector<std::string>& words) {
  std::map<std::string, std::string> options;
  std::size_t count = std::min(positional_option_names_.size(), words.size());
  for (std::size_t i = 0; i < count; ++i) {
    // A name declared twice keeps the later word.
    options[positional_option_names_[i]] = words[i];
  }
  positional_options_ = std::move(options);
}

}  // namespace vela::ui
