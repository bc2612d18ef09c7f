// Child processes started with posix_spawn from an argument vector. No shell is involved, so an argument (a path
// with blanks or quote marks, say) reaches the program exactly as given.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace pugil::os {

struct ProcessResult {
  bool started = false;   // false: the program could not be started (not found, not executable...)
  int exit_code = -1;     // the exit status; -1 when the process did not exit normally
  std::string output;     // what it wrote to its standard output, when that was captured
  std::string errors;     // what it wrote to its standard error, when that was captured (at most kMaxErrorBytes)
  bool cancelled = false; // it was ended because the caller stopped waiting (RunCancellableProcess)
};

// The most of a child's standard error that is kept; the rest is read and dropped.
inline constexpr size_t kMaxErrorBytes = 65536;

// Runs argv[0] (looked up on PATH when it has no '/') with standard input from /dev/null and waits for it.
// With capture_output the standard output is collected, with capture_errors the standard error; an output not
// captured is the caller's.
ProcessResult RunProcess(const std::vector<std::string>& argv, bool capture_output, bool capture_errors = false);

// As RunProcess, with the program in a process group of its own and SIGTERM at its default in it. Once `cancel_fd`
// is readable (when it is not -1) the wait stops: the program and everything of its group get SIGTERM, SIGKILL a
// second later if they are still there, and the result says cancelled (with what was read until then). The group
// ends with this process however this process ends (see EndGroupWithParent).
ProcessResult RunCancellableProcess(const std::vector<std::string>& argv, int cancel_fd, bool capture_output,
                                    bool capture_errors = false);

// Starts a program that runs on by itself (a file manager, a browser); its exit is collected in the background,
// where on_exit (when given) receives its exit status (-1 when it did not exit normally). False when it could not
// be started; on_exit is then not called.
bool StartDetachedProcess(const std::vector<std::string>& argv, std::function<void(int exit_code)> on_exit = {});

// Starts a program that runs on by itself in working_folder, with this process's environment and no descriptor
// of it but standard input (from /dev/null), output and error; argv[0] is used as the path it is. 0 when it
// started, else the system's error number.
int StartIndependentProcess(const std::vector<std::string>& argv, const std::string& working_folder);

// A child of this process held by a descriptor of its own (a pidfd), so that a signal never reaches another
// process that got its number after it was collected. `handle` is -1 where the system gave no such descriptor;
// nothing is then signalled by its number, as the child cannot be told from another child that got it since.
struct HeldProcess {
  pid_t pid = -1;
  int handle = -1;
};
// The process, while it is there. False when nothing was signalled.
bool SignalHeld(const HeldProcess& process, int signal_number);
// The process group that the held process leads (or led), with everything in it. Where the system can (Linux 6.9
// and later) it finds the group by the held process itself, so that a group whose last process has gone is never
// taken for another group that got its number since; elsewhere the group is signalled by its number only while
// the descriptor shows the held process not collected (its number, the group's, is then still its own). False
// when nothing was signalled.
bool SignalHeldGroup(const HeldProcess& process, int signal_number);
// For tests: false makes SignalHeldGroup signal groups as it does on a system older than Linux 6.9; true again is
// the system's way.
void SetGroupSignalByDescriptorForTesting(bool allowed);

// In a child just forked, which leads a process group of its own and makes only system calls (it may be a copy of
// a program with other threads): the group ends when `parent` ends, however that ends (a kill included, which no
// handler sees). A keeper process in the group, a child of this child that holds no descriptor of the program's,
// watches the parent and kills the group once the parent has gone; it goes by itself with this child, and only
// SIGKILL ends it before. Where the system gives no process descriptor (or no keeper could be made), this child
// alone ends with the parent, by the system's parent-death signal. False when the parent has gone already.
bool EndGroupWithParent(pid_t parent);

// A child that the owner ends: Terminate sends SIGTERM and waits; the destructor does the same.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::vector<std::string>& argv);
  bool running() const { return pid_ > 0; }
  // True while the child has not exited (and collects it when it has).
  bool Alive();
  void Terminate();

 private:
  pid_t pid_ = -1;
};

}  // namespace pugil::os
