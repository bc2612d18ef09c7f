#include "os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace pugil::os {

namespace {

// posix_spawnp with stdin from /dev/null and, when output_fd >= 0, stdout into it. Returns the pid or -1, with
// the system's error number in *error when asked. With a working folder the child starts there and keeps no
// descriptor of this process but its standard three.
pid_t Spawn(const std::vector<std::string>& argv, int output_fd, int close_fd, const std::string* working_folder = nullptr,
            int* error = nullptr) {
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

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, bool capture_output) {
  ProcessResult result;
  int fds[2] = {-1, -1};
  if (capture_output && ::pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = Spawn(argv, capture_output ? fds[1] : -1, capture_output ? fds[0] : -1);
  if (capture_output) ::close(fds[1]);
  if (pid < 0) {
    if (capture_output) ::close(fds[0]);
    return result;
  }
  if (capture_output) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
      if (n > 0) {
        result.output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(fds[0]);
  }
  result.started = true;
  result.exit_code = WaitFor(pid);
  return result;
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
