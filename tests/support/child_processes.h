// Processes that a test starts, and everything they start in turn, end with the test however it ends.
//
// ChildProcesses starts each child in a process group of its own and makes the test program the subreaper of its
// descendants, so that a process a child leaves behind (a dialog it forked, a helper that outlived it) becomes a
// child of the test program instead of escaping to init. When the guard goes (at the end of the test, also after
// a failed assertion, which returns from the test body), it kills every group it started and every process that
// became a child of the test program while it lived, and collects them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pugil::testing {

// The test program itself, for a test that starts a copy of it (argv[0] of Start and SignalWhileUp): the file that
// runs now, also once a build has put a new file at its path or removed it (the path would then start another
// program, or none: "the child never came up"). The copy's short name in /proc is "exe".
inline constexpr char kThisProgram[] = "/proc/self/exe";

// A process as /proc tells it.
struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t group = 0;
  char state = '?';  // 'Z': ended, not yet collected
  std::string name;  // the program's short name
  unsigned long long start = 0;  // when it started (clock ticks since boot): with the id, this process alone
};
std::vector<ProcessEntry> ListProcesses();
// Signals the process listed, when it is still that process (not another that got its id since); false when
// nothing was signalled.
bool SignalListed(const ProcessEntry& process, int signal_number);

// In a child the test has just forked: SIGINT, SIGTERM, SIGQUIT and SIGHUP at the system's default and unblocked,
// whatever the test program was started with (a background job of a non-interactive shell starts with SIGINT and
// SIGQUIT ignored, one started by nohup with SIGHUP), so that no test depends on how the run was started. Those
// in `ignored` are ignored instead, as a program started so would have them.
void SetChildSignals(const std::vector<int>& ignored = {});

// True while the process exists and has not ended (a process that ended and waits to be collected has).
bool IsRunning(pid_t pid);
// The running processes whose parent is `parent`, or whose process group is `group`.
std::vector<ProcessEntry> RunningChildrenOf(pid_t parent);
std::vector<ProcessEntry> RunningInGroup(pid_t group);
// "1234 (zenity), 1240 (sleep)", for failure messages.
std::string Describe(const std::vector<ProcessEntry>& processes);

class ChildProcesses {
 public:
  ChildProcesses();
  ~ChildProcesses();
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;

  // fork() into a process group of its own (the child's id is the group's): 0 in the child, the child's id in the
  // test, -1 when it failed. Standard output and error go to `output` when it is given (created or emptied); the
  // child's SIGINT and SIGTERM are as SetChildSignals() makes them.
  pid_t Fork(const std::string& output = {});
  // Starts argv[0] (a path) with these arguments, as Fork does; -1 when it could not be forked.
  pid_t Start(const std::vector<std::string>& argv, const std::string& output = {});

  // The child's wait status once it ended within `limit` (it is then collected), else nothing.
  std::optional<int> WaitFor(pid_t child, std::chrono::milliseconds limit);
  // The running processes of the child's group, and those that became children of the test program, other than
  // the children it started: what the child left behind, for as long as it is there (up to `limit`).
  std::vector<ProcessEntry> LeftBehind(std::chrono::milliseconds limit = std::chrono::milliseconds(0));

  // Kills and collects everything, as the destructor does.
  void EndAll();

 private:
  struct Child {
    pid_t pid;
    int handle;  // holds the child (a pidfd), -1 when the system gives none
    bool collected;
  };
  std::vector<Child> children_;
  std::vector<pid_t> children_before_;  // children of the test program before the guard
  int subreaper_before_ = 0;
};

// A program asked to end by a signal while it waits for something (a dialog): what came of it.
struct SignalRound {
  bool up = false;                         // what it waits for came up before the signal
  std::vector<ProcessEntry> up_processes;  // the program's descendants when the signal went
  // With a signal the program started with ignored, sent first: the program, and every one of its descendants that
  // was there before, still ran a second after it.
  bool kept_up = false;
  std::vector<ProcessEntry> gone;          // what was there before the ignored signal and went
  std::optional<int> status;               // the program's wait status, when it ended within the limit
  double seconds = 0;                      // from the signal to its end
  std::vector<ProcessEntry> left;          // what it left behind (ChildProcesses::LeftBehind, a second's wait)
  std::string output;                      // what it wrote on its standard output and error
};

// Starts the program (argv[0] a path; the environment's entries set in it) in a process group of its own, as a
// program started from a terminal is; waits until `is_up` (given the program's id) is true, 10 s at most, and
// `settle` more (half a second: for a window to come up); then sends the signal: SIGTERM and SIGKILL to the program
// alone, SIGINT, SIGQUIT and SIGHUP to its whole group as Ctrl+C, Ctrl+\ and a closed terminal do (it dumps no core);
// and waits `limit` for the program to end. Whatever happens, nothing
// it started outlives the round. With an `ignored` signal the program starts with that signal ignored (as a
// background job of a non-interactive shell starts with SIGINT), and gets it first, sent as above; the round
// notes whether everything was still there a second later, then sends `signal_number`. `once_ended` runs when the
// program has ended after the signal and what it left was looked at, before anything left is ended.
SignalRound SignalWhileUp(const std::vector<std::string>& argv, int signal_number,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          const std::function<bool(pid_t program)>& is_up,
                          std::chrono::milliseconds limit = std::chrono::seconds(2), int ignored = 0,
                          std::chrono::milliseconds settle = std::chrono::milliseconds(500),
                          const std::function<void()>& once_ended = {});

// Runs `body` in a forked child that is the first process of a process-id space of its own (in a user namespace
// of its own), where it may give the processes it starts the ids it wants (ForkWithId), as when ids come round
// again; every process of that space ends when `body` returns. Its exit code (-1 when it did not end within
// `limit`), or nothing when the system does not let the test make such a space (`why` then says why).
std::optional<int> RunInOwnIdSpace(const std::function<int()>& body, std::chrono::milliseconds limit,
                                   std::string* why);
// In RunInOwnIdSpace's body: fork() a child that gets the id `id` (free at the time); 0 in the child, -1 when it
// could not be made. The child may only make system calls (setpgid, pause, _exit...): the C library ran none of
// its fork handlers for it.
pid_t ForkWithId(pid_t id);

// The running descendants of a process.
std::vector<ProcessEntry> RunningDescendantsOf(pid_t ancestor);

}  // namespace pugil::testing
