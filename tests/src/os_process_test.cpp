#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "os/process.h"
#include "tests/support/child_processes.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(OsProcess, ArgumentsReachTheProgramUntouched) {
  const std::string tricky = "a b \"c\" 'd' $(echo e) `f` ; g | h > i";
  const auto result = pugil::os::RunProcess({"printf", "%s|", tricky, "second"}, true);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, tricky + "|second|");
}

// The standard error is collected apart from the output when asked for, up to its bound; a child that writes
// much to both never stalls on the one not being read.
TEST(OsProcess, StandardErrorIsCollectedApartAndBounded) {
  const std::string script = "printf out1; printf err1 >&2; printf out2; printf err2 >&2";
  const auto both = pugil::os::RunProcess({"sh", "-c", script}, true, true);
  ASSERT_TRUE(both.started);
  EXPECT_EQ(both.output, "out1out2");
  EXPECT_EQ(both.errors, "err1err2");
  const auto errors_only = pugil::os::RunProcess({"sh", "-c", "printf e >&2; exit 4"}, false, true);
  EXPECT_EQ(errors_only.exit_code, 4);
  EXPECT_EQ(errors_only.errors, "e");
  EXPECT_EQ(errors_only.output, "");
  EXPECT_EQ(pugil::os::RunProcess({"sh", "-c", "exec 2>/dev/null; " + script}, true).errors, "") << "not asked for";

  const auto flood = pugil::os::RunProcess(
      {"sh", "-c", "head -c 300000 /dev/zero | tr '\\0' e >&2; head -c 300000 /dev/zero | tr '\\0' o; printf done"},
      true, true);
  ASSERT_TRUE(flood.started);
  EXPECT_EQ(flood.exit_code, 0);
  EXPECT_EQ(flood.errors, std::string(pugil::os::kMaxErrorBytes, 'e'));
  EXPECT_EQ(flood.output, std::string(300000, 'o') + "done");
}

TEST(OsProcess, ExitCodesAndMissingPrograms) {
  EXPECT_EQ(pugil::os::RunProcess({"false"}, false).exit_code, 1);
  const auto missing = pugil::os::RunProcess({"pugil-no-such-program"}, true);
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(pugil::os::RunProcess({}, true).started);
  EXPECT_FALSE(pugil::os::StartDetachedProcess({"pugil-no-such-program"}));
  EXPECT_TRUE(pugil::os::StartDetachedProcess({"true"}));
}

TEST(OsProcess, ADetachedProcessReportsItsExitStatus) {
  std::promise<int> exited;
  auto status = exited.get_future();
  ASSERT_TRUE(pugil::os::StartDetachedProcess({"sh", "-c", "exit 3"}, [&](int code) { exited.set_value(code); }));
  ASSERT_EQ(status.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(status.get(), 3);
  bool called = false;
  EXPECT_FALSE(pugil::os::StartDetachedProcess({"pugil-no-such-program"}, [&](int) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(OsProcess, ChildProcessIsEndedByItsOwner) {
  pugil::os::ChildProcess child;
  ASSERT_TRUE(child.Start({"sleep", "30"}));
  EXPECT_TRUE(child.Alive());
  const auto start = std::chrono::steady_clock::now();
  child.Terminate();
  EXPECT_FALSE(child.Alive());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  ASSERT_TRUE(child.Start({"true"}));
  for (int i = 0; i < 500 && child.Alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(child.Alive());
}

// A signal that lands while the output is read (its handler installed without restarting calls) only
// interrupts that read: the rest of the output still comes in.
TEST(OsProcess, CapturedOutputIsReadOnThroughInterruptingSignals) {
  struct sigaction action = {}, before = {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ASSERT_EQ(::sigaction(SIGUSR2, &action, &before), 0);
  const pthread_t reader = ::pthread_self();
  std::atomic<bool> done{false};
  std::thread interrupter([&] {
    while (!done) {
      ::pthread_kill(reader, SIGUSR2);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto result = pugil::os::RunProcess({"sh", "-c", "sleep 0.3; printf done"}, true);
  done = true;
  interrupter.join();
  ::sigaction(SIGUSR2, &before, nullptr);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "done");
}

// Starting a child again first ends the one still running.
TEST(OsProcess, ChildProcessStartedAgainEndsTheEarlierOne) {
  pugil::testing::TempFolder folder;
  const std::filesystem::path pid_file = folder / "first.pid";
  pugil::os::ChildProcess child;
  ASSERT_TRUE(child.Start({"sh", "-c", "echo $$ > \"$0\"; exec sleep 30", pid_file.string()}));
  pid_t first = 0;
  for (int i = 0; i < 500 && first == 0; ++i) {
    std::ifstream(pid_file) >> first;
    if (first == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(first, 0);
  ASSERT_TRUE(child.Start({"sleep", "30"}));
  EXPECT_NE(::kill(first, 0), 0) << "the first child still runs";
  EXPECT_EQ(errno, ESRCH);
  child.Terminate();
}

}  // namespace

namespace {

// A program waited for with a way to stop waiting: once the cancel descriptor is readable, the program and what it
// started in its group end (SIGTERM, or SIGKILL a second later for one that ignores it) and the call returns
// saying so; nothing of it is left, and a program that ends by itself is not called cancelled.
TEST(OsProcess, ACancelledProgramEndsWithItsGroup) {
  struct Case {
    const char* name;
    const char* script;
    int cancel_after_ms;  // -1: never; 0: before the start
    bool cancelled;
    int most_seconds;
  };
  const Case cases[] = {
      {"ends with its helper", "sleep 600 & exec sleep 600", 200, true, 2},
      {"ignores SIGTERM", "trap '' TERM; sleep 600 & wait", 200, true, 3},
      {"cancelled before it starts", "exec sleep 600", 0, true, 2},
      {"ends by itself", "printf done", -1, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pugil::testing::ChildProcesses guard;  // what the program leaves comes back here
    int cancel[2] = {-1, -1};
    ASSERT_EQ(::pipe(cancel), 0);
    if (c.cancel_after_ms == 0) ASSERT_EQ(::write(cancel[1], "x", 1), 1);
    std::thread canceller;
    if (c.cancel_after_ms > 0) {
      canceller = std::thread([&cancel, after = c.cancel_after_ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        (void)!::write(cancel[1], "x", 1);
      });
    }
    const auto start = std::chrono::steady_clock::now();
    const auto result = pugil::os::RunCancellableProcess({"sh", "-c", c.script}, cancel[0], true);
    const auto took = std::chrono::steady_clock::now() - start;
    if (canceller.joinable()) canceller.join();
    ::close(cancel[0]);
    ::close(cancel[1]);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.cancelled, c.cancelled);
    EXPECT_LT(took, std::chrono::seconds(c.most_seconds));
    if (!c.cancelled) EXPECT_EQ(result.output, "done");
    const auto left = guard.LeftBehind(std::chrono::milliseconds(500));
    EXPECT_TRUE(left.empty()) << pugil::testing::Describe(left);
  }
}

// A program that may be cancelled but cannot be started (not on PATH, not executable, no such path) says so, as
// one started otherwise does; one given by its name is looked for on PATH.
TEST(OsProcess, ACancellableProgramThatCannotStartSaysSo) {
  pugil::testing::TempFolder folder;
  const std::string plain = (folder / "plain").string();
  pugil::testing::TempFolder::Write(plain, "#!/bin/sh\nexit 0\n");
  int cancel[2] = {-1, -1};
  ASSERT_EQ(::pipe(cancel), 0);
  for (const std::string& program : {std::string("pugil-no-such-program"), plain, std::string("/no/such/program")}) {
    const auto result = pugil::os::RunCancellableProcess({program}, cancel[0], true, true);
    EXPECT_FALSE(result.started) << program;
  }
  const auto found = pugil::os::RunCancellableProcess({"sh", "-c", "printf found"}, cancel[0], true);
  EXPECT_TRUE(found.started);
  EXPECT_EQ(found.output, "found");
  EXPECT_EQ(found.exit_code, 0);
  ::close(cancel[0]);
  ::close(cancel[1]);
}

}  // namespace

namespace {

// A cancelled program is asked to end by SIGTERM first also where this program ignores SIGTERM (as one started so
// would pass it on to what it starts): the program gets it, not only the SIGKILL a second later.
TEST(OsProcess, ACancelledProgramGetsSigtermAlsoWhereThisProgramIgnoresIt) {
  pugil::testing::ChildProcesses guard;  // what the program leaves comes back here
  pugil::testing::TempFolder folder;
  const std::string ready = (folder / "ready").string();
  const std::string said = (folder / "said").string();
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  int cancel[2] = {-1, -1};
  ASSERT_EQ(::pipe(cancel), 0);
  ASSERT_EQ(::sigaction(SIGTERM, &ignore, &before), 0);
  // Cancelled once the program's trap is set (a shell cannot trap a signal it started with ignored).
  std::thread canceller([&] {
    for (int wait = 0; wait < 1000 && !std::filesystem::exists(ready); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    (void)!::write(cancel[1], "x", 1);
  });
  const auto result = pugil::os::RunCancellableProcess(
      {"sh", "-c", "trap 'echo term > \"$1\"; exit 0' TERM; sleep 600 & : > \"$0\"; wait", ready, said}, cancel[0],
      true);
  canceller.join();
  ::sigaction(SIGTERM, &before, nullptr);
  ::close(cancel[0]);
  ::close(cancel[1]);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(pugil::testing::TempFolder::Read(said), "term\n") << "the program did not get SIGTERM";
  const auto left = guard.LeftBehind(std::chrono::milliseconds(500));
  EXPECT_TRUE(left.empty()) << pugil::testing::Describe(left);
}

}  // namespace

namespace {

// Reads one value of `T` from the descriptor, waiting up to 10 s; false when none came.
template <typename T>
bool ReadWithin(int fd, T* value) {
  pollfd ready{fd, POLLIN, 0};
  return ::poll(&ready, 1, 10000) == 1 && ::read(fd, value, sizeof(T)) == static_cast<ssize_t>(sizeof(T));
}

// A child that pauses until it is ended, in a process group of its own when asked.
pid_t PausingChild(bool own_group) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (own_group) ::setpgid(0, 0);
    for (;;) ::pause();
  }
  if (child > 0 && own_group) ::setpgid(child, child);  // whichever of the two runs first makes the group
  return child;
}

// A held child is signalled, and so is the group it leads, while it is there; once it was collected and its id went
// to another child of this process that leads a group of its own, neither reaches that other child: by the
// system's group signal of the held process, by the group's number on a system without it (made so here, on any
// system), and not by number at all where the child is held without a descriptor, since such a child cannot be
// told from the other one. Made where the test can choose the ids (a process-id space of its own).
TEST(OsProcess, AHeldChildWhoseIdWentToAnotherGroupIsLeftAlone) {
  struct Case {
    const char* name;
    bool by_descriptor;  // the group signal of the held process, where the system has it
    bool held;           // with a descriptor
  };
  const Case cases[] = {
      {"the system's group signal", true, true},
      {"as on a system without it", false, true},
      {"held without a descriptor", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const std::optional<int> code = pugil::testing::RunInOwnIdSpace(
        [&c]() -> int {
          pugil::os::SetGroupSignalByDescriptorForTesting(c.by_descriptor);
          const pid_t child = PausingChild(true);
          if (child < 0) return 10;
          const int handle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
          if (handle < 0) return 11;
          const pugil::os::HeldProcess held{child, c.held ? handle : -1};
          // While it is there: its group, which ends it; held without a descriptor, the test ends it.
          if (c.held ? !pugil::os::SignalHeldGroup(held, SIGTERM) : ::kill(child, SIGTERM) != 0) return 12;
          int status = 0;
          if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) return 13;
          const pid_t other = pugil::testing::ForkWithId(child);
          if (other == 0) {
            ::setpgid(0, 0);
            for (;;) ::pause();
          }
          if (other < 0) return 14;
          ::setpgid(other, other);  // its group is there before the signals below, whichever of the two runs first
          const bool group = pugil::os::SignalHeldGroup(held, SIGTERM);
          const bool process = pugil::os::SignalHeld(held, SIGTERM);
          ::usleep(200000);
          const bool alive = ::waitpid(other, &status, WNOHANG) == 0;
          ::close(handle);
          return group ? 20 : process ? 21 : alive ? 0 : 22;
        },
        std::chrono::seconds(30), &why);
    if (!code) GTEST_SKIP() << "no process-id space of the test's own: " << why;
    EXPECT_NE(*code, 12) << "the held child's group was not signalled while it was there";
    EXPECT_NE(*code, 20) << "the group signal went to the other group";
    EXPECT_NE(*code, 21) << "the signal went to the other process";
    EXPECT_EQ(*code, 0);
  }
}

// The copies of the test program that a test starts (kThisProgram) run in the test program itself, DISABLED_ here.
TEST(TestChildProcessesChild, DISABLED_SaysItRan) {
  std::printf("the copy ran\n");
  std::fflush(stdout);
  ::_exit(0);
}

// The test program, run from a path of its own, puts another program at that path (as a build does while a whole
// run goes on), then starts a copy of itself: the copy is of the program that runs, not of what the path now names.
TEST(TestChildProcessesChild, DISABLED_ReplacesItsFileThenStartsACopy) {
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path other = path.string() + ".new";
  pugil::testing::TempFolder::Write(other.string(), "#!/bin/sh\necho another program\nexit 42\n");
  std::filesystem::permissions(other, std::filesystem::perms::owner_all);
  std::filesystem::rename(other, path);
  pugil::testing::TempFolder folder;
  const std::string output = folder.File("output.txt");
  pugil::testing::ChildProcesses children;
  const pid_t copy = children.Start(
      {pugil::testing::kThisProgram, "--gtest_filter=TestChildProcessesChild.DISABLED_SaysItRan",
       "--gtest_also_run_disabled_tests"},
      output);
  const std::optional<int> status = copy > 0 ? children.WaitFor(copy, std::chrono::seconds(60)) : std::nullopt;
  const std::string said = pugil::testing::TempFolder::Read(output);
  std::printf("%s", said.c_str());
  std::fflush(stdout);
  ::_exit(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0 && said.find("the copy ran") != std::string::npos
              ? 0
              : 1);
}

TEST(TestChildProcesses, ACopyOfTheTestProgramIsOfTheRunningProgramThoughItsFileWasReplaced) {
  pugil::testing::TempFolder folder;
  const std::filesystem::path link = folder.path() / "test_program";
  std::error_code error;
  std::filesystem::create_hard_link(std::filesystem::read_symlink("/proc/self/exe"), link, error);
  if (error) GTEST_SKIP() << "the test program cannot be linked into the temporary folder: " << error.message();
  const std::string output = folder.File("output.txt");
  pugil::testing::ChildProcesses children;
  const pid_t program = children.Start(
      {link.string(), "--gtest_filter=TestChildProcessesChild.DISABLED_ReplacesItsFileThenStartsACopy",
       "--gtest_also_run_disabled_tests"},
      output);
  ASSERT_GT(program, 0);
  const std::optional<int> status = children.WaitFor(program, std::chrono::seconds(120));
  ASSERT_TRUE(status) << "the program did not end within two minutes";
  const std::string said = pugil::testing::TempFolder::Read(output);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << said;
  EXPECT_NE(said.find("the copy ran"), std::string::npos) << said;
  EXPECT_EQ(said.find("another program"), std::string::npos) << said;
}

// The test's guard of its children ends the group of every child it started, also once the child was collected,
// but not a group that got the id of a collected child since: that one belongs to nothing the test started.
TEST(TestChildProcesses, TheGroupOfAnIdThatWentToAnotherIsLeftAlone) {
  std::string why;
  const std::optional<int> code = pugil::testing::RunInOwnIdSpace(
      []() -> int {
        // A helper started before the guard makes the other group when asked, under the id it is given.
        int ask[2] = {-1, -1};
        int answer[2] = {-1, -1};
        if (::pipe(ask) != 0 || ::pipe(answer) != 0) return 10;
        const pid_t helper = ::fork();
        if (helper == 0) {
          pid_t id = 0;
          if (!ReadWithin(ask[0], &id)) ::_exit(1);
          const pid_t other = pugil::testing::ForkWithId(id);
          if (other == 0) {
            ::setpgid(0, 0);
            for (;;) ::pause();
          }
          ::setpgid(other, other);  // its group is there before the answer, whichever of the two runs first
          (void)!::write(answer[1], &other, sizeof(other));
          char again = 0;
          if (!ReadWithin(ask[0], &again)) ::_exit(1);
          ::usleep(200000);
          int status = 0;
          const char alive = ::waitpid(other, &status, WNOHANG) == 0 ? 'a' : 'd';
          (void)!::write(answer[1], &alive, 1);
          ::_exit(0);
        }
        if (helper < 0) return 11;
        pugil::testing::ChildProcesses guard;
        const pid_t child = guard.Fork();
        if (child == 0) {
          for (;;) ::pause();
        }
        if (child < 0) return 12;
        ::kill(child, SIGKILL);  // not collected yet: still the guard's child
        if (!guard.WaitFor(child, std::chrono::seconds(10))) return 13;
        pid_t other = 0;
        if (::write(ask[1], &child, sizeof(child)) != sizeof(child) || !ReadWithin(answer[0], &other)) return 14;
        if (other != child) return 15;
        guard.EndAll();
        const char again = 1;
        char alive = 0;
        if (::write(ask[1], &again, 1) != 1 || !ReadWithin(answer[0], &alive)) return 16;
        return alive == 'a' ? 0 : 20;
      },
      std::chrono::seconds(30), &why);
  if (!code) GTEST_SKIP() << "no process-id space of the test's own: " << why;
  EXPECT_NE(*code, 20) << "the guard ended the other group";
  EXPECT_EQ(*code, 0);
}

}  // namespace
