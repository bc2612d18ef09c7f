// Part of every test program: a test leaves the process as it found it. After each test the environment, the
// working folder, the file-creation mask and the signal dispositions are compared with what they were before it;
// a test that changed one is named with what it changed, the state is put back for the tests after it, and the
// program ends with a failure at its end.
//
// One change is put back without failing the test: SDL's own handlers of SIGINT and SIGTERM, which SDL sets when
// its event support starts, and the program's controller support keeps that started for the process (so the first
// test to start it would be named, whichever test that is in a run). Put back, a Ctrl+C still ends the test program.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace pugil::testing {
namespace {

struct ProcessState {
  std::map<std::string, std::string> environment;
  std::string folder;
  std::optional<mode_t> mask;
  std::map<int, struct sigaction> dispositions;
};

std::optional<mode_t> MaskNow() {
  // Read, not set: another thread of the test program may be making a file.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return std::nullopt;
}

ProcessState StateNow() {
  ProcessState state;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) state.environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  std::error_code error;
  state.folder = std::filesystem::current_path(error).string();
  state.mask = MaskNow();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    struct sigaction action {};
    if (::sigaction(signal_number, nullptr, &action) == 0) state.dispositions[signal_number] = action;
  }
  return state;
}

// Whether a signal's handler lies in SDL's library.
bool IsSdlHandler(const struct sigaction& action) {
  Dl_info info{};
  const void* handler = reinterpret_cast<const void*>(action.sa_handler);
  if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN || ::dladdr(handler, &info) == 0) return false;
  return info.dli_fname != nullptr && std::string(info.dli_fname).find("libSDL2") != std::string::npos;
}

// What differs, in words; empty when nothing does.
std::vector<std::string> Differences(const ProcessState& before, const ProcessState& after) {
  std::vector<std::string> out;
  for (const auto& [name, value] : before.environment) {
    const auto now = after.environment.find(name);
    if (now == after.environment.end()) {
      out.push_back("removed " + name);
    } else if (now->second != value) {
      out.push_back("changed " + name + "=" + now->second + " (was " + value + ")");
    }
  }
  for (const auto& [name, value] : after.environment) {
    if (before.environment.count(name) == 0) out.push_back("set " + name + "=" + value);
  }
  if (after.folder != before.folder) out.push_back("moved to the folder " + after.folder + " from " + before.folder);
  if (after.mask != before.mask) out.push_back("changed the file-creation mask");
  for (const auto& [signal_number, action] : before.dispositions) {
    const auto now = after.dispositions.find(signal_number);
    const bool sdl = (signal_number == SIGINT || signal_number == SIGTERM) && now != after.dispositions.end() &&
                     IsSdlHandler(now->second);
    if (now != after.dispositions.end() && now->second.sa_handler != action.sa_handler && !sdl) {
      out.push_back(std::string("changed the disposition of ") + ::sigabbrev_np(signal_number));
    }
  }
  return out;
}

void PutBack(const ProcessState& before, const ProcessState& after) {
  for (const auto& [name, value] : after.environment) {
    if (before.environment.count(name) == 0) ::unsetenv(name.c_str());
  }
  for (const auto& [name, value] : before.environment) {
    const auto now = after.environment.find(name);
    if (now == after.environment.end() || now->second != value) ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::error_code error;
  if (after.folder != before.folder) std::filesystem::current_path(before.folder, error);
  if (after.mask != before.mask && before.mask) ::umask(*before.mask);
  for (const auto& [signal_number, action] : before.dispositions) {
    const auto now = after.dispositions.find(signal_number);
    if (now != after.dispositions.end() && now->second.sa_handler != action.sa_handler) {
      ::sigaction(signal_number, &action, nullptr);
    }
  }
}

class LeftoverState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { before_ = StateNow(); }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    // A disabled test runs only as another test's child process, whose state goes with it.
    if (std::string(test.name()).rfind("DISABLED_", 0) == 0) return;
    const ProcessState after = StateNow();
    const std::vector<std::string> changed = Differences(before_, after);
    if (changed.empty()) {
      PutBack(before_, after);  // SDL's handlers, if any
      return;
    }
    std::string text;
    for (const std::string& line : changed) text += (text.empty() ? "" : "; ") + line;
    std::fprintf(stderr, "%s.%s left the process changed: %s\n", test.test_suite_name(), test.name(), text.c_str());
    std::fflush(stderr);
    PutBack(before_, after);
    failed_ = true;
  }

  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (!failed_) return;
    std::fprintf(stderr, "FAILED: a test left the environment, the working folder, the mask or a signal changed "
                         "(above)\n");
    std::fflush(stderr);
    std::_Exit(1);
  }

  ProcessState before_;
  bool failed_ = false;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverState);
  return true;
}();

}  // namespace
}  // namespace pugil::testing
