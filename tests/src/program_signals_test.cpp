#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/message_box.h"
#include "src/online/identity.h"
#include "tests/src/support/next_start.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

namespace {

// A round of the program itself with its "Error" box up (see below), its files in `folder` ("run.log" its log).
pugil::testing::SignalRound ErrorBoxRound(const pugil::testing::TempFolder& folder, int signal_number,
                                          std::chrono::milliseconds limit, int ignored = 0) {
  return pugil::testing::SignalWhileUp(
      {PUGIL_PROGRAM, "--gpu_plugin=xenos", "--game_data_root=" + folder.File("game"),
       "--user_data_root=" + folder.File("user"), "--log_file=" + folder.File("run.log")},
      signal_number, {}, [](pid_t program) { return !pugil::testing::RunningDescendantsOf(program).empty(); }, limit,
      ignored);
}

// The program itself (build/bin/pugil_hd_port) with its "Error" box up, the one of a GPU plugin that cannot be
// loaded, which it shows before any game file is looked at: one SIGTERM, or one SIGINT to its group (Ctrl+C),
// ends it within 2 s, the box goes with every process of it, and its log says once what closed the box.
// Started with SIGINT ignored (as a background job of a non-interactive shell is), it keeps its box up on one
// SIGINT, and one SIGTERM ends it within 10 s in the same way.
TEST(ProgramSignals, OneSignalEndsTheProgramWithItsErrorBoxUpWithinTwoSeconds) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  const std::pair<int, int> rounds[] = {{SIGTERM, 0}, {SIGINT, 0}, {SIGTERM, SIGINT}};
  for (const auto& [signal_number, ignored] : rounds) {
    const std::string name = signal_number == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(name + (ignored ? " after SIGINT, which the program started with ignored" : ""));
    pugil::testing::TempFolder folder;
    const std::string log = folder.File("run.log");
    const pugil::testing::SignalRound round =
        ErrorBoxRound(folder, signal_number, std::chrono::seconds(ignored ? 10 : 2), ignored);
    const std::string text = pugil::testing::TempFolder::Read(log);
    ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
    if (ignored) {
      EXPECT_TRUE(round.kept_up) << "SIGINT took " << pugil::testing::Describe(round.gone) << " of "
                                 << pugil::testing::Describe(round.up_processes) << "\n" << text;
      EXPECT_EQ(text.find("The message box was closed by SIGINT"), std::string::npos) << text;
    }
    ASSERT_TRUE(round.status) << "the program still runs " << (ignored ? 10 : 2) << " s after one " << name << " (box: "
                              << pugil::testing::Describe(round.up_processes) << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left);
    EXPECT_NE(text.find("Failed to load GPU plugin 'xenos'"), std::string::npos) << text;
    const std::string line = "The message box was closed by " + name;
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << "said once:\n" << text;
    EXPECT_TRUE(WIFEXITED(*round.status)) << "it ends by itself (status " << *round.status << ")";
  }
}

// The program's "Error" box is up and stays: a closed terminal (SIGHUP to the program's group), Ctrl+\ (SIGQUIT to
// it) and a kill of the program (SIGKILL) end the program as these signals do, and no process of the program's is
// left a second later: SDL's box, drawn in a forked copy of the program, learns of the program's end by itself.
TEST(ProgramSignals, AClosedTerminalCtrlBackslashOrAKillEndTheProgramWithItsErrorBox) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  for (const int signal_number : {SIGHUP, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    pugil::testing::TempFolder folder;
    const std::string log = folder.File("run.log");
    const pugil::testing::SignalRound round = ErrorBoxRound(folder, signal_number, std::chrono::seconds(10));
    ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
    ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal (box: "
                              << pugil::testing::Describe(round.up_processes) << ")\n" << round.output;
    EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
        << "it ends as the signal ends it (status " << *round.status << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left) << " (box: "
                                    << pugil::testing::Describe(round.up_processes) << ")";
    EXPECT_NE(pugil::testing::TempFolder::Read(log).find("Failed to load GPU plugin 'xenos'"), std::string::npos);
  }
}

// A box drawn in a forked copy of the program, as SDL draws its own, which stays up until it is ended.
int BoxInACopy(uint32_t, const char*, const char*) {
  const pid_t copy = fork();
  if (copy == 0) {
    for (;;) pause();
  }
  if (copy < 0) return -1;
  int status = 0;
  while (waitpid(copy, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

// A program signed in (it holds the online instance lock of PUGIL_TEST_ONLINE_FOLDER) shows a box in a forked copy.
TEST(ProgramSignalChild, DISABLED_ShowsABoxWhileSignedIn) {
  vela::InitLoggingEarly();
  const char* online = std::getenv("PUGIL_TEST_ONLINE_FOLDER");
  // The test looks whether the lock is taken by trying it: another try a moment later.
  std::unique_ptr<pugil::online::OnlineInstanceLock> lock;
  for (int attempt = 0; attempt < 500 && !lock; ++attempt) {
    lock = pugil::online::TryLockOnlineInstance(online ? online : "");
    if (!lock) usleep(10000);
  }
  if (!lock) _exit(2);
  vela::SetMessageBoxDrawerForTesting(&BoxInACopy);
  vela::ShowSimpleMessageBox(vela::SimpleMessageBoxType::kError, "The test's box.");
  _exit(0);
}

// A program that holds the online instance lock ends with its box up by a closed terminal, Ctrl+\ or a kill: the
// copy that draws the box goes with it and never held the lock, so the next start keeps the player's identity.
TEST(ProgramSignals, TheOnlineIdentityStaysThePlayersWhenTheProgramEndsWithABoxUp) {
  pugil::testing::TempFolder folder;
  const std::filesystem::path user = folder.path() / "user";
  const pugil::online::Identity stored = pugil::online::LoadOrCreateIdentity(user);
  ASSERT_TRUE(stored.usable());
  const std::string self = pugil::testing::kThisProgram;
  for (const int signal_number : {SIGHUP, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    const pugil::testing::SignalRound round = pugil::testing::SignalWhileUp(
        {self, "--gtest_filter=ProgramSignalChild.DISABLED_ShowsABoxWhileSignedIn", "--gtest_also_run_disabled_tests"},
        signal_number, {{"PUGIL_TEST_ONLINE_FOLDER", user.string()}},
        [&user](pid_t program) {
          return !pugil::testing::RunningDescendantsOf(program).empty() && !pugil::online::TryLockOnlineInstance(user);
        },
        std::chrono::seconds(10), 0, std::chrono::milliseconds(500), [&] {
          // The next start, before anything the program left (its box, were it still up) is ended.
          pugil::testing::ExpectTheNextStartSignsInAs(user, stored);
        });
    ASSERT_TRUE(round.up) << "the box never came up with the lock held:\n" << round.output;
    ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal\n" << round.output;
    EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
        << "status " << *round.status << "\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left);
  }
}

}  // namespace
