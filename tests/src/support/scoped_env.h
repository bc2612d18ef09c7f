// An environment variable set for one test and put back afterwards; the signal dispositions likewise.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace pugil::testing {

// Sets (or, with nullopt, removes) an environment variable while it lives, then gives it its old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_); }
  // The variable's value now, to keep it as it is for a scope in which the code under test may change it.
  static std::optional<std::string> Now(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

// Keeps every signal's disposition while it lives and puts them back when it goes: for a test whose code under
// test installs the program's own handlers (its crash handler, its quit on SIGINT and SIGTERM).
class ScopedSignalDispositions {
 public:
  ScopedSignalDispositions() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      kept_[signal_number].known = ::sigaction(signal_number, nullptr, &kept_[signal_number].action) == 0;
    }
  }
  ~ScopedSignalDispositions() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      if (kept_[signal_number].known && signal_number != SIGKILL && signal_number != SIGSTOP) {
        ::sigaction(signal_number, &kept_[signal_number].action, nullptr);
      }
    }
  }
  ScopedSignalDispositions(const ScopedSignalDispositions&) = delete;
  ScopedSignalDispositions& operator=(const ScopedSignalDispositions&) = delete;

 private:
  struct Kept {
    bool known = false;
    struct sigaction action {};
  };
  Kept kept_[NSIG];
};

}  // namespace pugil::testing
