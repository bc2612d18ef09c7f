#include "os/dialog_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace pugil::os {

namespace {

// Shared with the signal handler and the fork handler, which use only async-signal-safe calls on it.
struct State {
  std::atomic<bool> in_use{false};   // a DialogSignals holds the signals
  std::atomic<bool> taking{false};   // the handlers are in place and the descriptors open
  pthread_t thread{};                // the dialog's thread
  int signalled[2] = {-1, -1};       // a byte is written into [1] when the signal is taken
  int children[2] = {-1, -1};        // forked processes write their ids into [1]
  struct sigaction interrupt_before {};
  struct sigaction terminate_before {};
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
// it before the dialog.
void ResetInChild(int signal_number, const struct sigaction& before) {
  struct sigaction reset {};
  reset.sa_handler = before.sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL;
  sigemptyset(&reset.sa_mask);
  sigaction(signal_number, &reset, nullptr);
}

// In every forked child of the program: a process forked by the dialog's thread while it waits is the dialog's.
void InForkedChild() {
  if (!state.taking.load() || !pthread_equal(pthread_self(), state.thread)) return;
  ResetInChild(SIGINT, state.interrupt_before);
  ResetInChild(SIGTERM, state.terminate_before);
  // A group of its own, so that what it starts in turn ends with it.
  setpgid(0, 0);
  const pid_t self = getpid();
  (void)!write(state.children[1], &self, sizeof(self));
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
  if (pipe2(state.signalled, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(state.children, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseAll();
    state.in_use.store(false);
    return;
  }
  state.thread = pthread_self();
  state.taken = 0;
  struct sigaction during {};
  during.sa_handler = &OnSignal;
  during.sa_flags = SA_RESTART;  // the program's other threads go on with what they were doing
  sigemptyset(&during.sa_mask);
  sigaddset(&during.sa_mask, SIGINT);
  sigaddset(&during.sa_mask, SIGTERM);
  sigaction(SIGINT, nullptr, &state.interrupt_before);
  sigaction(SIGTERM, nullptr, &state.terminate_before);
  state.taking.store(true);
  sigaction(SIGINT, &during, nullptr);
  sigaction(SIGTERM, &during, nullptr);
  active_ = true;
}

DialogSignals::~DialogSignals() { Release(); }

int DialogSignals::signalled_fd() const { return active_ && !released_ ? state.signalled[0] : -1; }

int DialogSignals::children_fd() const { return active_ && !released_ ? state.children[0] : -1; }

int DialogSignals::taken() const { return active_ && !released_ ? static_cast<int>(state.taken) : taken_; }

int DialogSignals::Release() {
  if (!active_ || released_) return taken_;
  released_ = true;
  sigaction(SIGINT, &state.interrupt_before, nullptr);
  sigaction(SIGTERM, &state.terminate_before, nullptr);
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
