// Disks of a test's own (a small tmpfs, one mounted read-only): mounted in a child process with a mount namespace
// of its own, so that they go with the child however it ends and nothing else sees them.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

namespace pugil::testing {

// Runs `mount` and then `body` in a forked child with a mount namespace of its own (its mounts private); `mount`
// makes the test's mounts and says false when the system refuses one. The body writes what went wrong to its
// report; the report, or nothing when the namespace or a mount was refused.
inline std::optional<std::string> InOwnMountNamespace(const std::function<bool()>& mount,
                                                      const std::function<void(std::ostringstream& report)>& body,
                                                      std::chrono::milliseconds limit) {
  constexpr int kRefused = 77;
  TempFolder reports;
  const std::filesystem::path report_file = reports.path() / "report.txt";
  ChildProcesses children;
  const pid_t child = children.Fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mount()) {
      ::_exit(kRefused);
    }
    std::ostringstream report;
    body(report);
    WriteFile(report_file, report.str());
    ::_exit(0);
  }
  if (child < 0) return std::string("cannot fork");
  const std::optional<int> status = children.WaitFor(child, limit);
  if (!status) return std::string("the child did not end in time");
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == kRefused) return std::nullopt;
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::string("the child ended badly");
  return ReadFile(report_file);
}

}  // namespace pugil::testing
