#include "os/dialog_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace pugil::os {

namespace {

// Shared with the signal handler and the fork handler, which use only async-signal-safe calls on it.
struct State {
  std::atomic<bool> in_use{false};   // a DialogSignals holds the signals
  std::atomic<bool> taking{false};   // the handlers are in place and the descriptors open
  pthread_t thread{};                // the dialog's thread
  pid_t program = 0;                 // this process, which its dialog processes end with
  int signalled[2] = {-1, -1};       // a byte is written into [1] when the signal is taken
  int children[2] = {-1, -1};        // forked processes send their ids and descriptors into [1]
  struct sigaction interrupt_before {};
  struct sigaction terminate_before {};
  bool interrupt_taken = false;      // SIGINT is the dialog's (it was not ignored before)
  bool terminate_taken = false;
  volatile std::sig_atomic_t taken = 0;
};
State state;

void OnSignal(int signal_number) {
  if (state.taken != 0) {
    // A second signal: the program ends at once, as the system's default ends it.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
    return;
  }
  state.taken = signal_number;
  const char byte = 1;
  (void)!write(state.signalled[1], &byte, 1);
}

// What a dialog process does with a signal: what the system does by default, or nothing when the program ignored
// it before the dialog and `keep_ignored`.
void ResetInChild(int signal_number, const struct sigaction& before, bool keep_ignored) {
  struct sigaction reset {};
  reset.sa_handler = keep_ignored && before.sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL;
  sigemptyset(&reset.sa_mask);
  sigaction(signal_number, &reset, nullptr);
}

// In every forked child of the program: a process forked by the dialog's thread while it waits is the dialog's.
void InForkedChild() {
  if (!state.taking.load() || !pthread_equal(pthread_self(), state.thread)) return;
  // SIGINT ignored stays ignored; SIGTERM is how whoever closes the dialog ends its processes, so it ends them
  // whatever the program started with (nothing else reaches them by it: they lead groups of their own).
  ResetInChild(SIGINT, state.interrupt_before, true);
  ResetInChild(SIGTERM, state.terminate_before, false);
  // A group of its own, so that what it starts in turn ends with it, and with the program however the program
  // ends (a kill, a closed terminal's SIGHUP, which no handler here sees).
  setpgid(0, 0);
  if (!EndGroupWithParent(state.program)) _exit(127);
  // The id, and a descriptor that holds this process for whoever ends it: it stays this process's whatever
  // becomes of the id.
  pid_t self = getpid();
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, self, 0));
  iovec data{&self, sizeof(self)};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (handle >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &handle, sizeof(int));
  }
  (void)!sendmsg(state.children[1], &message, MSG_NOSIGNAL);
  if (handle >= 0) close(handle);
  // The signal may have been taken before this fork, or after it but before the id above was read: either way the
  // byte is there now, and this process is not wanted.
  pollfd signalled{state.signalled[0], POLLIN, 0};
  if (poll(&signalled, 1, 0) > 0) _exit(127);
}

void CloseAll() {
  for (int* fd : {&state.signalled[0], &state.signalled[1], &state.children[0], &state.children[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace

DialogSignals::DialogSignals() {
  static const bool fork_handler = pthread_atfork(nullptr, nullptr, &InForkedChild) == 0;
  if (!fork_handler || state.in_use.exchange(true)) return;
  if (pipe2(state.signalled, O_CLOEXEC | O_NONBLOCK) != 0 ||
      socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, state.children) != 0) {
    CloseAll();
    state.in_use.store(false);
    return;
  }
  state.thread = pthread_self();
  state.program = getpid();
  state.taken = 0;
  struct sigaction during {};
  during.sa_handler = &OnSignal;
  during.sa_flags = SA_RESTART;  // the program's other threads go on with what they were doing
  sigemptyset(&during.sa_mask);
  sigaddset(&during.sa_mask, SIGINT);
  sigaddset(&during.sa_mask, SIGTERM);
  sigaction(SIGINT, nullptr, &state.interrupt_before);
  sigaction(SIGTERM, nullptr, &state.terminate_before);
  // One ignored before stays ignored: it is not the dialog's to take.
  state.interrupt_taken = state.interrupt_before.sa_handler != SIG_IGN;
  state.terminate_taken = state.terminate_before.sa_handler != SIG_IGN;
  state.taking.store(true);
  if (state.interrupt_taken) sigaction(SIGINT, &during, nullptr);
  if (state.terminate_taken) sigaction(SIGTERM, &during, nullptr);
  active_ = true;
}

DialogSignals::~DialogSignals() { Release(); }

int DialogSignals::signalled_fd() const { return active_ && !released_ ? state.signalled[0] : -1; }

int DialogSignals::children_fd() const { return active_ && !released_ ? state.children[0] : -1; }

std::vector<HeldProcess> DialogSignals::TakeChildren() const {
  std::vector<HeldProcess> children;
  const int fd = children_fd();
  if (fd < 0) return children;
  for (;;) {
    HeldProcess child;
    iovec data{&child.pid, sizeof(child.pid)};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t i = 0; i < count; ++i) {
        int handle = -1;
        std::memcpy(&handle, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
        if (child.handle < 0) {
          child.handle = handle;
        } else {
          close(handle);
        }
      }
    }
    if (got == static_cast<ssize_t>(sizeof(child.pid)) && child.pid > 0) {
      children.push_back(child);
    } else if (child.handle >= 0) {
      close(child.handle);
    }
  }
  return children;
}

int DialogSignals::taken() const { return active_ && !released_ ? static_cast<int>(state.taken) : taken_; }

int DialogSignals::Release() {
  if (!active_ || released_) return taken_;
  released_ = true;
  if (state.interrupt_taken) sigaction(SIGINT, &state.interrupt_before, nullptr);
  if (state.terminate_taken) sigaction(SIGTERM, &state.terminate_before, nullptr);
  state.taking.store(false);
  taken_ = state.taken;
  CloseAll();
  state.in_use.store(false);
  return taken_;
}

void DialogSignals::PassOn(int signal_number) {
  if (signal_number != 0) raise(signal_number);
}

}  // namespace pugil::os
