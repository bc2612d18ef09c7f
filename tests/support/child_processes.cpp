#include "tests/support/child_processes.h"

#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "os/process.h"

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
  // Sixteen numbers from the session to the interval timer, then the start.
  std::string skipped;
  for (int i = 0; i < 16; ++i) rest >> skipped;
  rest >> entry.start;
  if (!rest) return std::nullopt;
  return entry;
}

// This process's id as /proc gives it: its own id, but in a process-id space of its own (RunInOwnIdSpace) the one
// of the space /proc was made for, so that what /proc lists is never taken for a child of it.
pid_t SelfInProc() {
  char link[32] = {};
  const ssize_t n = ::readlink("/proc/self", link, sizeof(link) - 1);
  return n > 0 ? static_cast<pid_t>(std::atol(link)) : ::getpid();
}

int OpenHandle(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Whether the process behind the descriptor has ended (or the descriptor says nothing).
bool Ended(int handle) {
  pollfd ended{handle, POLLIN, 0};
  return ::poll(&ended, 1, 0) != 0;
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

bool SignalListed(const ProcessEntry& process, int signal_number) {
  const int handle = OpenHandle(process.pid);
  if (handle < 0) return false;
  // The id was this process's when it was read again after the descriptor was opened, as long as the process
  // behind the descriptor had not ended by then: the descriptor holds the one listed.
  const auto now = ReadEntry("/proc/" + std::to_string(process.pid), process.pid);
  const bool same = now && now->start == process.start && !Ended(handle);
  const bool sent = same && ::syscall(SYS_pidfd_send_signal, handle, signal_number, nullptr, 0) == 0;
  ::close(handle);
  return sent;
}

void SetChildSignals(const std::vector<int>& ignored) {
  sigset_t both;
  sigemptyset(&both);
  for (const int signal_number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
    struct sigaction action {};
    const bool ignore = std::find(ignored.begin(), ignored.end(), signal_number) != ignored.end();
    action.sa_handler = ignore ? SIG_IGN : SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    sigaddset(&both, signal_number);
  }
  ::sigprocmask(SIG_UNBLOCK, &both, nullptr);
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
    if (p.parent == SelfInProc()) children_before_.push_back(p.pid);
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
    SetChildSignals();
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
  // Held from the start: only this guard collects it, so the id is still the child's.
  children_.push_back({child, OpenHandle(child), false});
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
    const pid_t self = SelfInProc();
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
  // Each child's group, also once the child was collected, as long as the group is known to be the child's. A
  // child held without a descriptor is this guard's to collect: its id is its own until the guard collected it.
  for (const Child& c : children_) {
    if (c.handle >= 0) {
      pugil::os::SignalHeldGroup({c.pid, c.handle}, SIGKILL);
    } else if (!c.collected) {
      ::kill(-c.pid, SIGKILL);
    }
  }
  for (const Child& c : children_) {
    // A child that had not yet made its group.
    if (c.handle >= 0) {
      pugil::os::SignalHeld({c.pid, c.handle}, SIGKILL);
    } else if (!c.collected) {
      ::kill(c.pid, SIGKILL);
    }
    int status = 0;
    if (!c.collected) {
      while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (c.handle >= 0) ::close(c.handle);
  }
  // What the children left came back to this process (its subreaper): killed and collected, round after round,
  // as each one killed may leave processes of its own.
  const pid_t self = SelfInProc();
  for (int round = 0; round < 100; ++round) {
    bool found = false;
    for (const ProcessEntry& p : ListProcesses()) {
      if (p.parent != self || Contains(children_before_, p.pid)) continue;
      found = true;
      // Waited for only when it is sure to end: a process that could not be signalled is looked at again.
      const int wait = SignalListed(p, SIGKILL) || p.state == 'Z' ? 0 : WNOHANG;
      int status = 0;
      while (::waitpid(p.pid, &status, wait) < 0 && errno == EINTR) {
      }
    }
    if (!found) break;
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
                          const std::function<bool(pid_t program)>& is_up, std::chrono::milliseconds limit,
                          int ignored, std::chrono::milliseconds settle, const std::function<void()>& once_ended) {
  TempFolder folder;
  ChildProcesses processes;
  const std::string output = folder.File("output.txt");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  SignalRound round;
  const pid_t program = args[0] ? processes.Fork(output) : -1;
  if (program == 0) {
    if (ignored != 0) SetChildSignals({ignored});
    // A program that SIGQUIT ends leaves no core file behind.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (program < 0) return round;
  for (int wait = 0; wait < 200 && !round.up && IsRunning(program); ++wait) {
    round.up = is_up(program);
    if (!round.up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (round.up) std::this_thread::sleep_for(settle);
  round.up_processes = RunningDescendantsOf(program);
  // The program is this guard's child, not yet collected: its id and its group's are still its own.
  const auto send = [program](int number) {
    const bool to_group = number == SIGINT || number == SIGHUP || number == SIGQUIT;
    ::kill(to_group ? -program : program, number);
  };
  if (ignored != 0 && IsRunning(program)) {
    send(ignored);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (const ProcessEntry& p : round.up_processes) {
      const auto now = ReadEntry("/proc/" + std::to_string(p.pid), p.pid);
      if (!now || now->start != p.start || now->state == 'Z' || now->state == 'X') round.gone.push_back(p);
    }
    round.kept_up = IsRunning(program) && round.gone.empty();
  }
  if (IsRunning(program)) {
    const auto sent = std::chrono::steady_clock::now();
    send(signal_number);
    round.status = processes.WaitFor(program, limit);
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    round.left = processes.LeftBehind(std::chrono::seconds(1));
    if (round.status && once_ended) once_ended();
  } else {
    round.status = processes.WaitFor(program, std::chrono::seconds(1));
  }
  processes.EndAll();
  round.output = TempFolder::Read(output);
  return round;
}

namespace {

// Why the id space could not be made, from the child that tried, and the exit code that says so.
constexpr int kNoIdSpace = 125;
[[noreturn]] void CannotMakeIdSpace(int report, const char* what) {
  const std::string text = std::string(what) + ": " + std::strerror(errno);
  (void)!::write(report, text.data(), text.size());
  ::_exit(kNoIdSpace);
}

bool WriteAll(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

}  // namespace

std::optional<int> RunInOwnIdSpace(const std::function<int()>& body, std::chrono::milliseconds limit,
                                   std::string* why) {
  int report[2] = {-1, -1};
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (why) *why = "no pipe";
    return std::nullopt;
  }
  ChildProcesses processes;
  const pid_t outer = processes.Fork();
  if (outer == 0) {
    ::close(report[0]);
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) CannotMakeIdSpace(report[1], "unshare");
    if (!WriteAll("/proc/self/setgroups", "deny") ||
        !WriteAll("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteAll("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      CannotMakeIdSpace(report[1], "user id map");
    }
    // The first process of the new space; when it ends, the system ends every other process of the space.
    const pid_t first = ::fork();
    if (first == 0) {
      ::close(report[1]);
      ::_exit(body());
    }
    if (first < 0) CannotMakeIdSpace(report[1], "fork");
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  ::close(report[1]);
  const std::optional<int> status = outer > 0 ? processes.WaitFor(outer, limit) : std::nullopt;
  processes.EndAll();
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  if (outer < 0) {
    if (why) *why = "no fork";
    return std::nullopt;
  }
  if (!status) return -1;
  const int code = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  if (code == kNoIdSpace && !text.empty()) {
    if (why) *why = text;
    return std::nullopt;
  }
  return code;
}

pid_t ForkWithId(pid_t id) {
  // clone3 as fork() does it, but with the id asked for. Only system calls in the child: the C library does not
  // know this child (it ran no fork handlers).
  pid_t ids[1] = {id};
  clone_args args{};
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<__u64>(ids);
  args.set_tid_size = 1;
  return static_cast<pid_t>(::syscall(SYS_clone3, &args, sizeof(args)));
}

}  // namespace pugil::testing
