#include "os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace pugil::os {

namespace {

// posix_spawnp with stdin from /dev/null and, when output_fd >= 0, stdout into it. Returns the pid or -1, with
// the system's error number in *error when asked. With a working folder the child starts there and keeps no
// descriptor of this process but its standard three.
pid_t Spawn(const std::vector<std::string>& argv, int output_fd, int close_fd, const std::string* working_folder = nullptr,
            int* error = nullptr, int error_fd = -1) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = ENOENT;
    return -1;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output_fd);
  }
  if (error_fd >= 0) posix_spawn_file_actions_adddup2(&actions, error_fd, STDERR_FILENO);
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  if (working_folder) {
    posix_spawn_file_actions_addchdir_np(&actions, working_folder->c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  }
  // The child starts with default signal handling whatever this process has changed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, no_mask;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error) *error = rc;
  return rc == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

// The keeper of a process group (see EndGroupWithParent), a child of the group's process `child`: it watches the
// parent through `watched` and kills the whole group, itself included, once the parent has gone; it goes with
// `child`. Only system calls: it is a copy of a forked child.
[[noreturn]] void KeepGroup(int watched, pid_t child) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != child) ::_exit(0);
  // Nothing but SIGKILL ends it: a signal to the group (SIGTERM first, to let the group's processes end by
  // themselves) leaves it watching until the last one.
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  // No descriptor of the program's (a lock, a connection, a pipe someone reads to its end) but the one watched.
  if (::dup2(watched, STDIN_FILENO) != STDIN_FILENO) ::_exit(0);
  if (::syscall(SYS_close_range, STDIN_FILENO + 1, ~0U, 0) != 0) {
    for (int fd = STDIN_FILENO + 1; fd < 65536; ++fd) ::close(fd);
  }
  pollfd parent{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  while ((ready = ::poll(&parent, 1, -1)) < 0 && errno == EINTR) {
  }
  if (ready > 0) ::kill(0, SIGKILL);
  ::_exit(0);
}

// Where a program given by name is looked for, as posix_spawnp and execvp look: the directories of PATH.
std::vector<std::string> Candidates(const std::string& name) {
  if (name.find('/') != std::string::npos) return {name};
  const char* path = std::getenv("PATH");
  const std::string directories = path ? path : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  for (size_t start = 0; start <= directories.size();) {
    const size_t end = std::min(directories.find(':', start), directories.size());
    const std::string directory = directories.substr(start, end - start);
    candidates.push_back((directory.empty() ? std::string(".") : directory) + "/" + name);
    start = end + 1;
  }
  return candidates;
}

// As Spawn, for a program that may be cancelled: in a process group of its own, with SIGTERM at its default
// whatever this process started with (it is asked to end by SIGTERM first), and ending with this process however
// this process ends (EndGroupWithParent). Forked without the C library's fork handlers, so that the child makes
// only system calls, and with every signal held back until the program runs, so that no handler of this process
// runs in the child.
pid_t SpawnInOwnGroup(const std::vector<std::string>& argv, int output_fd, int error_fd) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> candidates = Candidates(argv[0]);
  int failed[2] = {-1, -1};  // the child's error number comes through it when no program could be started
  if (::pipe2(failed, O_CLOEXEC) != 0) return -1;
  const pid_t program = ::getpid();
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid = ::_Fork();
  if (pid == 0) {
    ::close(failed[0]);
    ::setpgid(0, 0);
    struct sigaction action {};
    for (int number = 1; number < NSIG; ++number) {
      if (::sigaction(number, nullptr, &action) != 0) continue;
      const bool reset = number == SIGPIPE || number == SIGCHLD || number == SIGTERM;
      if (reset || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN)) {
        action.sa_handler = SIG_DFL;
        action.sa_flags = 0;
        ::sigaction(number, &action, nullptr);
      }
    }
    int error = 0;
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) error = errno;
    if (input > STDIN_FILENO) ::close(input);
    if (error == 0 && output_fd >= 0 && ::dup2(output_fd, STDOUT_FILENO) < 0) error = errno;
    if (error == 0 && error_fd >= 0 && ::dup2(error_fd, STDERR_FILENO) < 0) error = errno;
    if (error == 0 && !EndGroupWithParent(program)) error = ESRCH;
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (error == 0) {
      // As execvp: the next directory when the program is not in one; a program found but not allowed is what
      // is said when none runs.
      error = ENOENT;
      for (const std::string& candidate : candidates) {
        ::execve(candidate.c_str(), args.data(), environ);
        if (errno == EACCES) {
          error = EACCES;
        } else if (errno != ENOENT && errno != ENOTDIR) {
          error = errno;
          break;
        }
      }
    }
    (void)!::write(failed[1], &error, sizeof(error));
    ::_exit(127);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(failed[1]);
  if (pid < 0) {
    ::close(failed[0]);
    return -1;
  }
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(failed[0], &error, sizeof(error))) < 0 && errno == EINTR) {
  }
  ::close(failed[0]);
  if (got > 0) {
    WaitFor(pid);
    return -1;
  }
  return pid;
}

// Ends a cancelled child's group: SIGTERM, then SIGKILL when the program has not ended within a second. The
// program is collected only after its group had the last signal, so that its id (the group's) is not reused before.
int EndGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  const auto ended = [pid] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  };
  for (int wait = 0; wait < 100 && !ended(); ++wait) ::usleep(10000);
  ::kill(-pid, SIGKILL);
  return WaitFor(pid);
}

ProcessResult Run(const std::vector<std::string>& argv, bool capture_output, bool capture_errors, int cancel_fd) {
  ProcessResult result;
  // Both pipes close on exec: the child keeps only the copies made into its standard output and error.
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  const auto close_all = [&] {
    for (int* fd : {&out[0], &out[1], &err[0], &err[1]}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  };
  if ((capture_output && ::pipe2(out, O_CLOEXEC) != 0) || (capture_errors && ::pipe2(err, O_CLOEXEC) != 0)) {
    close_all();
    return result;
  }
  const pid_t pid =
      cancel_fd >= 0 ? SpawnInOwnGroup(argv, out[1], err[1]) : Spawn(argv, out[1], -1, nullptr, nullptr, err[1]);
  for (int* fd : {&out[1], &err[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (pid < 0) {
    close_all();
    return result;
  }
  // Both are read together, so that a child filling one pipe while the other is read never stalls.
  char buffer[4096];
  // A program that closes both outputs is waited for with only the cancel descriptor left to watch.
  while (out[0] >= 0 || err[0] >= 0 || cancel_fd >= 0) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {cancel_fd, POLLIN, 0}};
    const bool reading = out[0] >= 0 || err[0] >= 0;
    if (::poll(fds, 3, reading ? -1 : 20) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents != 0) {
      result.cancelled = true;
      break;
    }
    if (!reading) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? out[0] : err[0];
      if (fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fd, buffer, sizeof(buffer));
      if (n > 0) {
        std::string& text = i == 0 ? result.output : result.errors;
        const size_t room = i == 0 ? size_t(n) : std::min(size_t(n), kMaxErrorBytes - result.errors.size());
        text.append(buffer, room);
      } else if (n == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
      }
    }
  }
  close_all();
  result.started = true;
  result.exit_code = result.cancelled ? EndGroup(pid) : WaitFor(pid);
  return result;
}

// Signals the group of the process behind a pidfd (not in the system's headers before Linux 6.9).
constexpr unsigned kSignalProcessGroup = 1U << 2;
// False for tests: groups are signalled as on a system without that signal.
std::atomic<bool> group_signal_by_descriptor{true};

// True while the child behind the descriptor has not been collected: it runs, or it has ended and waits for its
// parent. Its id, which is also its group's, is then still its own.
bool NotCollected(const HeldProcess& process) {
  siginfo_t info{};
  return ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(process.handle), &info,
                  WEXITED | WNOHANG | WNOWAIT) == 0;
}

}  // namespace

bool EndGroupWithParent(pid_t parent) {
  const int watched = static_cast<int>(::syscall(SYS_pidfd_open, parent, 0));
  if (watched >= 0) {
    // Opened while the parent was still this child's: an id that went to another process would have made this
    // child another's (whoever collected the parent) first.
    if (::getppid() != parent) {
      ::close(watched);
      return false;
    }
    const pid_t self = ::getpid();
    const pid_t keeper = ::_Fork();
    if (keeper == 0) KeepGroup(watched, self);
    ::close(watched);
    if (keeper > 0) return true;
  }
  // No keeper: the child alone ends with the parent, by the system's parent-death signal.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  return ::getppid() == parent;
}

bool SignalHeld(const HeldProcess& process, int signal_number) {
  // Without a descriptor the held child cannot be told from another child that got its id since: nothing by number.
  if (process.handle < 0) return false;
  return ::syscall(SYS_pidfd_send_signal, process.handle, signal_number, nullptr, 0) == 0;
}

bool SignalHeldGroup(const HeldProcess& process, int signal_number) {
  if (process.pid <= 0 || process.handle < 0) return false;
  if (group_signal_by_descriptor.load()) {
    if (::syscall(SYS_pidfd_send_signal, process.handle, signal_number, nullptr, kSignalProcessGroup) == 0) return true;
    if (errno != EINVAL) return false;  // nothing of the group is left
  }
  // An older system: the group by its number, as long as the descriptor shows the held child not collected.
  return NotCollected(process) && ::kill(-process.pid, signal_number) == 0;
}

void SetGroupSignalByDescriptorForTesting(bool allowed) { group_signal_by_descriptor.store(allowed); }

ProcessResult RunProcess(const std::vector<std::string>& argv, bool capture_output, bool capture_errors) {
  return Run(argv, capture_output, capture_errors, -1);
}

ProcessResult RunCancellableProcess(const std::vector<std::string>& argv, int cancel_fd, bool capture_output,
                                    bool capture_errors) {
  return Run(argv, capture_output, capture_errors, cancel_fd);
}

bool StartDetachedProcess(const std::vector<std::string>& argv, std::function<void(int exit_code)> on_exit) {
  const pid_t pid = Spawn(argv, -1, -1);
  if (pid < 0) return false;
  std::thread([pid, on_exit = std::move(on_exit)] {
    const int code = WaitFor(pid);
    if (on_exit) on_exit(code);
  }).detach();
  return true;
}

int StartIndependentProcess(const std::vector<std::string>& argv, const std::string& working_folder) {
  int error = 0;
  const pid_t pid = Spawn(argv, -1, -1, &working_folder, &error);
  if (pid < 0) return error ? error : ECHILD;
  std::thread([pid] { WaitFor(pid); }).detach();
  return 0;
}

ChildProcess::~ChildProcess() { Terminate(); }

bool ChildProcess::Start(const std::vector<std::string>& argv) {
  Terminate();
  pid_ = Spawn(argv, -1, -1);
  return pid_ > 0;
}

bool ChildProcess::Alive() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t rc = ::waitpid(pid_, &status, WNOHANG);
  if (rc == 0) return true;
  pid_ = -1;
  return false;
}

void ChildProcess::Terminate() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitFor(pid_);
  pid_ = -1;
}

}  // namespace pugil::os
