#include "tests/support/child_processes.h"

#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <thread>

namespace pugil::testing {

namespace {

// A process's stat line; empty when it has gone (which it may do while it is read).
std::string ReadStat(const std::filesystem::path& folder) {
  const int fd = ::open((folder / "stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof(buffer));
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::optional<ProcessEntry> ReadEntry(const std::filesystem::path& folder, pid_t pid) {
  const std::string stat = ReadStat(folder);
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcessEntry entry;
  entry.pid = pid;
  entry.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  rest >> entry.state >> entry.parent >> entry.group;
  if (!rest) return std::nullopt;
  return entry;
}

bool Contains(const std::vector<pid_t>& pids, pid_t pid) { return std::find(pids.begin(), pids.end(), pid) != pids.end(); }

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> processes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto process = ReadEntry(entry.path(), static_cast<pid_t>(std::stol(name)))) processes.push_back(*process);
  }
  return processes;
}

bool IsRunning(pid_t pid) {
  const auto entry = ReadEntry("/proc/" + std::to_string(pid), pid);
  return entry && entry->state != 'Z' && entry->state != 'X';
}

std::vector<ProcessEntry> RunningChildrenOf(pid_t parent) {
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& p : ListProcesses()) {
    if (p.parent == parent && p.state != 'Z' && p.state != 'X') found.push_back(p);
  }
  return found;
}

std::vector<ProcessEntry> RunningInGroup(pid_t group) {
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& p : ListProcesses()) {
    if (p.group == group && p.state != 'Z' && p.state != 'X') found.push_back(p);
  }
  return found;
}

std::string Describe(const std::vector<ProcessEntry>& processes) {
  std::string text;
  for (const ProcessEntry& p : processes) {
    if (!text.empty()) text += ", ";
    text += std::to_string(p.pid) + " (" + p.name + ")";
  }
  return text.empty() ? "none" : text;
}

ChildProcesses::ChildProcesses() {
  ::prctl(PR_GET_CHILD_SUBREAPER, &subreaper_before_, 0, 0, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  for (const ProcessEntry& p : ListProcesses()) {
    if (p.parent == ::getpid()) children_before_.push_back(p.pid);
  }
}

ChildProcesses::~ChildProcesses() {
  EndAll();
  ::prctl(PR_SET_CHILD_SUBREAPER, subreaper_before_, 0, 0, 0);
}

pid_t ChildProcesses::Fork(const std::string& output) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    if (!output.empty()) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
      }
    }
    return 0;
  }
  if (child < 0) return -1;
  ::setpgid(child, child);  // either of the two calls makes the group, whichever runs first
  children_.push_back({child, false});
  return child;
}

pid_t ChildProcesses::Start(const std::vector<std::string>& argv, const std::string& output) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = Fork(output);
  if (child == 0) {
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return child;
}

std::optional<int> ChildProcesses::WaitFor(pid_t child, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(child, &status, WNOHANG);
    if (got == child) {
      for (Child& c : children_) {
        if (c.pid == child) c.collected = true;
      }
      return status;
    }
    if (got < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<ProcessEntry> ChildProcesses::LeftBehind(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::vector<ProcessEntry> left;
    const pid_t self = ::getpid();
    for (const ProcessEntry& p : ListProcesses()) {
      if (p.state == 'Z' || p.state == 'X' || p.pid == self) continue;
      const bool started = std::any_of(children_.begin(), children_.end(), [&](const Child& c) { return c.pid == p.pid; });
      if (started) continue;
      const bool in_group =
          std::any_of(children_.begin(), children_.end(), [&](const Child& c) { return c.pid == p.group; });
      const bool adopted = p.parent == self && !Contains(children_before_, p.pid);
      if (in_group || adopted) left.push_back(p);
    }
    if (left.empty() || std::chrono::steady_clock::now() >= until) return left;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProcesses::EndAll() {
  for (const Child& c : children_) ::kill(-c.pid, SIGKILL);
  for (const Child& c : children_) {
    ::kill(c.pid, SIGKILL);  // a child that had not yet made its group
    int status = 0;
    if (!c.collected) {
      while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    // What the group left that came back to this process: killed above, collected here.
    while (::waitpid(-c.pid, &status, 0) > 0 || errno == EINTR) {
    }
  }
  // Anything else that became a child of this process while the guard lived.
  const pid_t self = ::getpid();
  for (const ProcessEntry& p : ListProcesses()) {
    if (p.parent != self || Contains(children_before_, p.pid)) continue;
    ::kill(p.pid, SIGKILL);
    int status = 0;
    while (::waitpid(p.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

std::vector<ProcessEntry> RunningDescendantsOf(pid_t ancestor) {
  const std::vector<ProcessEntry> all = ListProcesses();
  std::vector<ProcessEntry> found;
  std::vector<pid_t> parents = {ancestor};
  for (size_t at = 0; at < parents.size(); ++at) {
    for (const ProcessEntry& p : all) {
      if (p.parent != parents[at] || p.state == 'Z' || p.state == 'X') continue;
      found.push_back(p);
      parents.push_back(p.pid);
    }
  }
  return found;
}

SignalRound SignalWhileUp(const std::vector<std::string>& argv, int signal_number,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          const std::function<bool(pid_t program)>& is_up, std::chrono::milliseconds limit) {
  TempFolder folder;
  ChildProcesses processes;
  const std::string output = folder.File("output.txt");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  SignalRound round;
  const pid_t program = args[0] ? processes.Fork(output) : -1;
  if (program == 0) {
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (program < 0) return round;
  for (int wait = 0; wait < 200 && !round.up && IsRunning(program); ++wait) {
    round.up = is_up(program);
    if (!round.up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (round.up) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  round.up_processes = RunningDescendantsOf(program);
  if (IsRunning(program)) {
    const auto sent = std::chrono::steady_clock::now();
    ::kill(signal_number == SIGINT ? -program : program, signal_number);
    round.status = processes.WaitFor(program, limit);
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    round.left = processes.LeftBehind(std::chrono::seconds(1));
  } else {
    round.status = processes.WaitFor(program, std::chrono::seconds(1));
  }
  processes.EndAll();
  round.output = TempFolder::Read(output);
  return round;
}

}  // namespace pugil::testing
