/*
 * Checks how a restarted program takes over the log of the process that started it. The offer
 * travels in two environment variables, the log's path and the old process's id;
 * PrepareSessionHandOver sets them and TakeSessionHandOver consumes them. The fixture tests call
 * these two directly, with folders inside a temporary directory. The later tests fork an old
 * process that calls RelaunchSelf: one lets the new copy of this test program run a disabled case
 * and report through a file, the other makes the launch fail and expects the offer to be gone.
 */
#include "src/relaunch.h"

#include <gtest/gtest.h>

#include "tests/src/support/temp_folder.h"
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "runtime/vela/cvar.h"
#include "src/log_policy.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/child_processes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Hand-over details the parent test passes to the relaunched copy of this test program.
constexpr const char* kOutVariable = "PUGIL_TEST_HANDOVER_OUT";
constexpr const char* kAllowedVariable = "PUGIL_TEST_HANDOVER_ALLOWED";
constexpr const char* kReadyVariable = "PUGIL_TEST_HANDOVER_READY";
constexpr const char* kMarkerVariable = "PUGIL_TEST_HANDOVER_MARKER";

using pugil::testing::ReadFile;
using pugil::testing::TempDir;

// Polls every 10 ms and gives up with false once the limit has passed. It sees that the file
// exists, not that it is complete, so a writer has to make the file appear in one step if its
// content matters.
bool WaitForFile(const fs::path& path, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    // With an error code, a failed lookup counts as "not there yet" and the polling goes on
    // instead of throwing.
    std::error_code ec;
    if (fs::exists(path, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool HandOverVariablesGone() {
  return std::getenv(pugil::kSessionLogVariable) == nullptr && std::getenv(pugil::kSessionParentVariable) == nullptr;
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user_logs_ = dir_.path() / "user" / "logs";
    program_logs_ = dir_.path() / "bin" / "logs";
    fs::create_directories(user_logs_);
    fs::create_directories(program_logs_);
  }
  // The flag and LogHandedOver belong to the whole process and would otherwise carry over into the
  // next test.
  void TearDown() override {
    vela::cvar::SetFlagByName("log_file", "");
    pugil::LogHandedOver = false;
  }
  // Makes an offer by hand and takes it with both log folders allowed. A null parent leaves the
  // parent variable unset, which differs from an empty string. The variables must be gone
  // afterwards even when the offer is refused, so that programs started later do not inherit it.
  std::optional<fs::path> Take(const std::string& log, const char* parent = nullptr) {
    ::setenv(pugil::kSessionLogVariable, log.c_str(), 1);
    if (parent) {
      ::setenv(pugil::kSessionParentVariable, parent, 1);
    } else {
      ::unsetenv(pugil::kSessionParentVariable);
    }
    auto result = pugil::TakeSessionHandOver({program_logs_, user_logs_});
    EXPECT_TRUE(HandOverVariablesGone());
    return result;
  }

  // The hand-over variables the tests and the code under test set go back to what they were.
  ::pugil::testing::ScopedEnv kept_log_{pugil::kSessionLogVariable,
                                        ::pugil::testing::ScopedEnv::Now(pugil::kSessionLogVariable)};
  ::pugil::testing::ScopedEnv kept_parent_{pugil::kSessionParentVariable,
                                           ::pugil::testing::ScopedEnv::Now(pugil::kSessionParentVariable)};
  TempDir dir_;
  fs::path user_logs_;
  fs::path program_logs_;
};

TEST_F(HandOverTest, OnlyNumberedLogsInTheProgramsLogFoldersAreTaken) {
  struct Case {
    std::string log;
    bool taken;
  };
  const std::string user = user_logs_.string();
  // None of these files is created, so the answer depends on the path alone: at least one digit
  // and nothing but digits after the prefix, directly in an allowed folder. Paths with ".." are
  // judged by where they lead, so "/../logs/./" still counts as the user's log folder.
  const Case cases[] = {
      {user + "/pugil_hd_port_042.log", true},
      {program_logs_.string() + "/pugil_hd_port_7.log", true},
      {user + "/pugil_hd_port_.log", false},
      {user + "/pugil_hd_port_1234567890.log", true},
      {user + "/pugil_hd_port_04a.log", false},
      {user + "/other_042.log", false},
      {(dir_.path() / "elsewhere" / "pugil_hd_port_042.log").string(), false},
      {dir_.path().string() + "/pugil_hd_port_042.log", false},
      {user + "/../logs/./pugil_hd_port_042.log", true},
      {user + "/../../user/logs/pugil_hd_port_042.log", true},
      {user + "/sub/pugil_hd_port_042.log", false},
      {"", false},
      {std::string(32768, 'a') + "/pugil_hd_port_042.log", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.substr(0, 200));
    const auto taken = Take(c.log);
    ASSERT_EQ(taken.has_value(), c.taken);
    if (taken) {
      // Paths compare element by element, so this also requires the path to come back as it was
      // spelled, ".." included.
      EXPECT_EQ(*taken, fs::path(c.log));
    }
  }
}

TEST_F(HandOverTest, NoAllowedFoldersOrNoOfferTakesNothing) {
  ::setenv(pugil::kSessionLogVariable, (user_logs_ / "pugil_hd_port_001.log").c_str(), 1);
  ::setenv(pugil::kSessionParentVariable, "1", 1);
  EXPECT_FALSE(pugil::TakeSessionHandOver({}));
  EXPECT_TRUE(HandOverVariablesGone());
  // The folder is allowed this time, but the call above has already used up the offer.
  EXPECT_FALSE(pugil::TakeSessionHandOver({user_logs_}));
}

// Folder and name both fit the pattern here, so a check of the path's text alone would accept the
// link and hand over precious.txt as the log.
TEST_F(HandOverTest, ALinkNamedLikeALogIsNotTaken) {
  const fs::path target = dir_.path() / "precious.txt";
  std::ofstream(target) << "x";
  fs::create_symlink(target, user_logs_ / "pugil_hd_port_003.log");
  EXPECT_FALSE(Take((user_logs_ / "pugil_hd_port_003.log").string()));
}

TEST_F(HandOverTest, ParentThatIsMissingOrNotANumberMeansNoWait) {
  const std::string log = (user_logs_ / "pugil_hd_port_010.log").string();
  // The cast lets the list deduce one element type, since a bare nullptr has a type of its own.
  // 99999999999 has only digits but does not fit a 32-bit process id. In all five cases the log is
  // still taken.
  for (const char* parent : {static_cast<const char*>(nullptr), "", "abc", "99999999999", "0"}) {
    SCOPED_TRACE(parent ? parent : "(unset)");
    const auto start = Clock::now();
    EXPECT_TRUE(Take(log, parent));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
}

TEST_F(HandOverTest, OfferNamesTheCurrentLogAndThisProcess) {
  pugil::PrepareSessionHandOver();  // no current log: nothing offered
  EXPECT_TRUE(HandOverVariablesGone());
  EXPECT_FALSE(pugil::LogHandedOver);

  const fs::path log = user_logs_ / "pugil_hd_port_011.log";
  std::ofstream(log) << "a summary log\n";
  vela::cvar::SetFlagByName("log_file", log.string());
  vela::cvar::SetFlagByName("detailed_logging", "false");
  // With detailed logging off the current log may be discarded. This sets the baseline: the empty
  // answer further down then comes from the hand-over and not from the flags.
  EXPECT_EQ(pugil::LogFileToDiscard(), log);
  pugil::PrepareSessionHandOver();
  EXPECT_TRUE(pugil::LogHandedOver);
  ASSERT_NE(std::getenv(pugil::kSessionLogVariable), nullptr);
  EXPECT_EQ(fs::path(std::getenv(pugil::kSessionLogVariable)), log);
  EXPECT_EQ(std::string(std::getenv(pugil::kSessionParentVariable)), std::to_string(::getpid()));
  // A log that another instance goes on writing is never thrown away.
  EXPECT_TRUE(pugil::LogFileToDiscard().empty());
  // TearDown does not restore this flag.
  vela::cvar::ResetToDefault("detailed_logging");
}

TEST(RelaunchTest, OwnCommandLineStartsWithThisProgram) {
  const auto words = pugil::OwnCommandLine();
  ASSERT_FALSE(words.empty());
  // Only the file names are compared, because the first word may be a relative path while the link
  // gives an absolute one.
  EXPECT_EQ(fs::path(words[0]).filename(), fs::read_symlink("/proc/self/exe").filename());
}

// The relaunched copy of this program runs this case: it takes the hand-over the way a restarted game does and
// writes what it got for the parent test to check.
TEST(RelaunchChildProcess, DISABLED_TakesTheHandOver) {
  const char* out = std::getenv(kOutVariable);
  const char* allowed = std::getenv(kAllowedVariable);
  const char* ready = std::getenv(kReadyVariable);
  const char* marker = std::getenv(kMarkerVariable);
  if (!out || !allowed || !ready || !marker) GTEST_SKIP() << "only runs as the relaunched child";
  // Read before the take, which removes the variable. Later only whether it was null is used, not
  // the text it pointed to.
  const char* log_offer = std::getenv(pugil::kSessionLogVariable);
  // Has to come before the take: the old process stays alive until it sees this file, and the take
  // waits for the old process to end.
  std::ofstream(ready) << "ready";
  const auto start = Clock::now();
  const auto taken = pugil::TakeSessionHandOver({allowed});
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // The parent test reads the report as soon as it exists, so it is written under another name,
  // closed and then renamed into place, and no half-written report can be read.
  std::ofstream tmp(std::string(out) + ".tmp");
  tmp << "offered=" << (log_offer ? "yes" : "no") << "\n"
      << "taken=" << (taken ? taken->string() : std::string("(none)")) << "\n"
      << "parent_gone=" << (fs::exists(marker) ? 1 : 0) << "\n"
      << "variables_gone=" << (HandOverVariablesGone() ? 1 : 0) << "\n"
      << "waited_ms=" << waited << "\n";
  tmp.close();
  fs::rename(std::string(out) + ".tmp", out);
}

TEST(RelaunchTest, NewProcessTakesTheLogAfterTheOldOneEnded) {
  TempDir dir;
  const fs::path logs = dir.path() / "logs";
  fs::create_directories(logs);
  const fs::path log = logs / "pugil_hd_port_004.log";
  std::ofstream(log) << "old process lines\n";
  const fs::path out = dir.path() / "child.txt";
  const fs::path ready = dir.path() / "ready";
  const fs::path marker = dir.path() / "old_process_exiting";
  // Set before the fork, so that the old process and the copy it launches both inherit them.
  const ::pugil::testing::ScopedEnv out_variable(kOutVariable, out.string());
  const ::pugil::testing::ScopedEnv allowed_variable(kAllowedVariable, logs.string());
  const ::pugil::testing::ScopedEnv ready_variable(kReadyVariable, ready.string());
  const ::pugil::testing::ScopedEnv marker_variable(kMarkerVariable, marker.string());
  vela::cvar::SetFlagByName("log_file", log.string());

  // The old process: relaunches, waits until the new one is up, then ends.
  const pid_t old_process = ::fork();
  ASSERT_GE(old_process, 0);
  // This branch leaves through _exit on each path, so the destructors of the temporary folder and
  // the scoped variables do not run in the forked copy while the parent still needs them.
  if (old_process == 0) {
    pugil::testing::SetChildSignals();
    const bool started = pugil::RelaunchSelf(
        {"--gtest_filter=RelaunchChildProcess.DISABLED_TakesTheHandOver", "--gtest_also_run_disabled_tests"});
    if (!started) ::_exit(3);
    if (!WaitForFile(ready, std::chrono::seconds(60))) ::_exit(4);
    // Keeps the old process alive a little after the new one is up. A copy that did not wait would
    // finish its take before the marker exists and report parent_gone=0.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(marker) << "bye";
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(old_process, &status, 0), old_process);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // The relaunched copy is not a child of this process and cannot be waited for with waitpid, so
  // its report file is the sign that it has finished.
  ASSERT_TRUE(WaitForFile(out, std::chrono::seconds(60)));
  const std::string report = ReadFile(out);
  EXPECT_NE(report.find("offered=yes\n"), std::string::npos) << report;
  EXPECT_NE(report.find("taken=" + log.string() + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("parent_gone=1\n"), std::string::npos) << report;
  EXPECT_NE(report.find("variables_gone=1\n"), std::string::npos) << report;

  // This process made no offer of its own.
  EXPECT_TRUE(HandOverVariablesGone());
  // The old process set this in its own memory after the fork, which leaves the value here
  // untouched.
  EXPECT_FALSE(pugil::LogHandedOver);
  vela::cvar::SetFlagByName("log_file", "");
}

// A relaunch that cannot start the new process takes its offer back: the old process goes on writing its log,
// and a program it starts later is offered nothing.
TEST(RelaunchTest, AFailedRelaunchWithdrawsTheOffer) {
  TempDir dir;
  const fs::path log = dir.path() / "logs" / "pugil_hd_port_005.log";
  fs::create_directories(log.parent_path());
  std::ofstream(log) << "this process's lines\n";
  vela::cvar::SetFlagByName("log_file", log.string());
  const pid_t old_process = ::fork();
  ASSERT_GE(old_process, 0);
  // Changing the user and lowering the hard limit cannot be undone by an ordinary user, so both
  // happen in a forked copy and the test program keeps its own. The copy reports the step that
  // failed through its exit code.
  if (old_process == 0) {
    pugil::testing::SetChildSignals();
    // No new process may be made here (the limit binds a user other than the system's own), so it never starts.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(2);
    if (pugil::RelaunchSelf({"--gtest_filter=RelaunchChildProcess.DISABLED_TakesTheHandOver"})) ::_exit(3);
    if (!HandOverVariablesGone()) ::_exit(4);
    if (pugil::LogHandedOver) ::_exit(5);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(old_process, &status, 0), old_process);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: started, 4: offer left, 5: log still counted as handed over";
  vela::cvar::SetFlagByName("log_file", "");
}

}  // namespace
