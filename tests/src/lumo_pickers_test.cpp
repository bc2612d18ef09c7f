#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "runtime/vela/logging.h"
#include "src/online/identity.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/next_start.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

namespace {

class LumoPickers : public ::testing::Test {
 protected:
  void SetUp() override { lumo::SetDesktopForTesting(&desktop_); }
  void TearDown() override { lumo::SetDesktopForTesting(nullptr); }
  pugil::os::RecordingDesktop desktop_;
};

TEST_F(LumoPickers, PickedCancelledAndMissingPickers) {
  desktop_.answer = {true, "/home/player/Jogos/Pugil\xC3\xB5n.pkg"};
  EXPECT_EQ(lumo::PickFile("Choose the package", {{"Package", "*"}}), "/home/player/Jogos/Pugil\xC3\xB5n.pkg");
  EXPECT_FALSE(lumo::FilePickerFailed());
  ASSERT_EQ(desktop_.last_filters.size(), 1u);
  EXPECT_EQ(desktop_.last_filters[0].pattern, "*");

  desktop_.answer = {true, ""};
  EXPECT_EQ(lumo::PickFile("Choose the package", {}), "");
  EXPECT_FALSE(lumo::FilePickerFailed());

  desktop_.answer = {false, ""};
  EXPECT_EQ(lumo::PickFolder("Where"), "");
  EXPECT_TRUE(lumo::FilePickerFailed());

  desktop_.answer = {true, "/games"};
  EXPECT_EQ(lumo::PickFolder("Where"), "/games");
  EXPECT_FALSE(lumo::FilePickerFailed());
}

TEST_F(LumoPickers, ShowInFolderOpensTheFolderOfAFileAndAnythingElseAsItIs) {
  pugil::testing::TempFolder temp;
  const std::string file = temp.File("settings file.toml");
  pugil::testing::TempFolder::Write(file, "a = 1\n");
  lumo::ShowInFolder(file);
  lumo::ShowInFolder(temp.path().string());
  lumo::ShowInFolder("/no/such/place");
  EXPECT_EQ(desktop_.opened,
            (std::vector<std::string>{temp.path().string(), temp.path().string(), "/no/such/place"}));
}

TEST_F(LumoPickers, OpenFailuresAreReportedOnceWithTheTargetAndTheReason) {
  lumo::TakeOpenFailure();
  struct Case {
    bool starts;
    int exit_code;
    bool shown;
    std::string expected;
  };
  const Case cases[] = {
      {true, 0, true, ""},
      {false, 0, false, "Could not open /games/x: the desktop's open command (xdg-open) could not be started."},
      {true, 2, true, "Could not open /games/x: it does not exist."},
      {true, 3, true, "Could not open /games/x: no program to open it was found."},
      {true, 4, true, "Could not open /games/x: the program that opens it failed."},
      {true, 9, true, "Could not open /games/x: the desktop's open command failed (exit status 9)."},
  };
  for (const Case& c : cases) {
    desktop_.open_starts = c.starts;
    desktop_.open_exit_code = c.exit_code;
    EXPECT_EQ(lumo::OpenWithShell("/games/x"), c.shown);
    EXPECT_EQ(lumo::TakeOpenFailure(), c.expected) << c.exit_code;
    EXPECT_EQ(lumo::TakeOpenFailure(), "") << "a failure is reported once";
  }
  EXPECT_FALSE(lumo::FilePickerFailedText().empty());
}

// What the picker printed while it was shown goes into the log file, a line each (blank lines and line ends
// dropped, control characters made plain), and not through the loggers that also write to the terminal.
TEST_F(LumoPickers, ThePickersWarningsGoToTheLogFileAlone) {
  auto file = std::make_shared<vela::LogCaptureSink>();
  file->set_pattern("%v");
  vela::SetFileSinkReplacement(file);
  pugil::testing::LogLines console;
  desktop_.answer = {true, "/games/pugilon.pkg",
                     "\n(zenity:4242): dconf-WARNING **: 12:00:00.000: failed to commit changes to dconf: Cannot "
                     "autolaunch D-Bus without X11 $DISPLAY\r\n\n\x1b[31mred\x1b[0m\tend  \nlast"};
  EXPECT_EQ(lumo::PickFile("Choose the package", {}), "/games/pugilon.pkg");
  desktop_.answer = {false, "", "cannot open display\n"};
  EXPECT_EQ(lumo::PickFolder("Where"), "");
  std::vector<std::string> lines;
  for (const auto& entry : file->Lines()) lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "File picker: (zenity:4242): dconf-WARNING **: 12:00:00.000: failed to commit changes to "
                       "dconf: Cannot autolaunch D-Bus without X11 $DISPLAY",
                       "File picker: ?[31mred?[0m?end", "File picker: last", "File picker: cannot open display"}));
  EXPECT_TRUE(console.Entries().empty()) << console.All();
  vela::SetFileSinkReplacement(nullptr);
  desktop_.answer = {true, "/x", "no log file: nowhere to go\n"};
  EXPECT_EQ(lumo::PickFile("t", {}), "/x");
  EXPECT_TRUE(console.Entries().empty()) << console.All();
}

TEST_F(LumoPickers, OpenWithShellAndShift) {
  lumo::OpenWithShell("https://example.com/releases");
  EXPECT_EQ(desktop_.opened, std::vector<std::string>{"https://example.com/releases"});
  EXPECT_FALSE(lumo::IsShiftHeld());
  desktop_.shift_held = true;
  EXPECT_TRUE(lumo::IsShiftHeld());
}

// --- A signal while the picker is up ------------------------------------------------------------------------

volatile std::sig_atomic_t quit_asked = 0;
void AskToQuit(int signal_number) { quit_asked = signal_number; }

// The launcher's Install Game as the picker test's child runs it: a signal handler that asks the program to quit
// (as SDL's does, which leaves a signal ignored at the start ignored), the system's picker, and what the launcher
// tells when no picker could be shown.
// With PUGIL_TEST_ONLINE_FOLDER it holds the online instance lock of that folder first, as a program signed in
// does.
TEST(LumoPickerSignalChild, DISABLED_PicksThePackageThenEnds) {
  vela::InitLoggingEarly();
  std::unique_ptr<pugil::online::OnlineInstanceLock> lock;
  if (const char* online = std::getenv("PUGIL_TEST_ONLINE_FOLDER")) {
    // The test looks whether the lock is taken by trying it: another try a moment later.
    for (int attempt = 0; attempt < 500 && !lock; ++attempt) {
      lock = pugil::online::TryLockOnlineInstance(online);
      if (!lock) usleep(10000);
    }
    if (!lock) _exit(2);
  }
  struct sigaction ask {};
  ask.sa_handler = &AskToQuit;
  sigemptyset(&ask.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    if (before.sa_handler == SIG_DFL) sigaction(signal_number, &ask, nullptr);
  }
  const std::string picked = lumo::PickFile("Select the Pugilon Xbox Live Arcade package", {{"Xbox 360 package", "*"}});
  if (lumo::FilePickerFailed()) vela::LogWarn("core", "{}", lumo::FilePickerFailedText());
  vela::FlushLogging();
  std::printf("picked [%s]; quit asked by signal %d\n", picked.c_str(), int(quit_asked));
  std::fflush(stdout);
  _exit(quit_asked != 0 && picked.empty() ? 0 : 1);
}

// One SIGTERM or SIGINT while the file picker is up closes it, with everything the picker started, and reaches the
// handler that ends the program; the log says once what closed the picker, and the launcher does not call the
// picker missing.
TEST(LumoPickerSignals, OneSignalClosesThePickerAndIsPassedOnWithoutAMissingPicker) {
  pugil::testing::TempFolder folder;
  // A picker that stays up, with a helper process of its own.
  pugil::testing::WriteFile(folder.path() / "zenity", "#!/bin/sh\nsleep 600 &\nexec sleep 600\n");
  std::filesystem::permissions(folder.path() / "zenity", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string self = pugil::testing::kThisProgram;
  // Each signal alone, and each after the other one, which the program started with ignored (as a background job
  // of a non-interactive shell starts with SIGINT ignored): that one leaves the picker up.
  const std::pair<int, int> rounds[] = {{SIGTERM, 0}, {SIGINT, 0}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
  for (const auto& [signal_number, ignored] : rounds) {
    const std::string name = signal_number == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(name + (ignored == 0 ? "" : ignored == SIGINT ? ", SIGINT ignored" : ", SIGTERM ignored"));
    const pugil::testing::SignalRound round = pugil::testing::SignalWhileUp(
        {self, "--gtest_filter=LumoPickerSignalChild.DISABLED_PicksThePackageThenEnds", "--gtest_also_run_disabled_tests"},
        signal_number, {{"PATH", folder.path().string() + ":" + (path ? path : "/usr/bin:/bin")}},
        [](pid_t program) {
          const auto descendants = pugil::testing::RunningDescendantsOf(program);
          return std::count_if(descendants.begin(), descendants.end(),
                               [](const pugil::testing::ProcessEntry& p) { return p.name == "sleep"; }) >= 2;
        },
        std::chrono::seconds(ignored == 0 ? 2 : 10), ignored);
    ASSERT_TRUE(round.up) << "the picker never came up:\n" << round.output;
    if (ignored != 0) {
      EXPECT_TRUE(round.kept_up) << "the ignored signal took " << pugil::testing::Describe(round.gone) << "\n"
                                 << round.output;
    }
    ASSERT_TRUE(round.status) << "the program still waits for the picker 2 s after one signal\n" << round.output;
    EXPECT_TRUE(WIFEXITED(*round.status) && WEXITSTATUS(*round.status) == 0)
        << "the signal reaches the program's handler (status " << *round.status << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left);
    const std::string line = "The file picker was closed by " + name;
    EXPECT_NE(round.output.find(line), std::string::npos) << round.output;
    EXPECT_EQ(round.output.find(line), round.output.rfind(line)) << "said once:\n" << round.output;
    EXPECT_EQ(round.output.find("Could not show a file picker"), std::string::npos) << round.output;
    if (ignored != 0) {
      const std::string ignored_line = std::string("The file picker was closed by ") + (ignored == SIGINT ? "SIGINT" : "SIGTERM");
      EXPECT_EQ(round.output.find(ignored_line), std::string::npos) << round.output;
    }
  }
}

// The launcher's Install Game (the child above) signed in: the online instance lock of a user-data folder with a
// stored identity held, and a picker first on PATH that stays up, with a helper process of its own.
struct SignedInPicker {
  SignedInPicker() {
    pugil::testing::WriteFile(folder.path() / "zenity", "#!/bin/sh\nsleep 600 &\nexec sleep 600\n");
    std::filesystem::permissions(folder.path() / "zenity", std::filesystem::perms::owner_all);
  }
  // A round of it (see SignalWhileUp): up once `sleeps_up` of the picker's two processes run, and with `lock_held`
  // once the program holds the lock too; the next start is looked at once the program has ended.
  pugil::testing::SignalRound Round(int signal_number, int ignored, std::chrono::milliseconds settle, long sleeps_up,
                                    bool lock_held) const {
    const char* path = std::getenv("PATH");
    return pugil::testing::SignalWhileUp(
        {pugil::testing::kThisProgram,
         "--gtest_filter=LumoPickerSignalChild.DISABLED_PicksThePackageThenEnds", "--gtest_also_run_disabled_tests"},
        signal_number,
        {{"PATH", folder.path().string() + ":" + (path ? path : "/usr/bin:/bin")},
         {"PUGIL_TEST_ONLINE_FOLDER", user.string()}},
        [this, sleeps_up, lock_held](pid_t program) {
          const auto descendants = pugil::testing::RunningDescendantsOf(program);
          const auto sleeps = std::count_if(descendants.begin(), descendants.end(),
                                            [](const pugil::testing::ProcessEntry& p) { return p.name == "sleep"; });
          return sleeps >= sleeps_up && (!lock_held || !pugil::online::TryLockOnlineInstance(user));
        },
        std::chrono::seconds(10), ignored, settle, [this] {
          // The next start, before anything the program left (the picker, were it still up) is ended.
          pugil::testing::ExpectTheNextStartSignsInAs(user, stored);
        });
  }

  pugil::testing::TempFolder folder;
  const std::filesystem::path user = folder.path() / "user";
  const pugil::online::Identity stored = pugil::online::LoadOrCreateIdentity(user);
};

// A closed terminal (SIGHUP to the program's group), Ctrl+\ (SIGQUIT to it) or a kill of the program (SIGKILL,
// which no handler sees) while the file picker is up end the program as these signals do, and the picker with
// everything it started goes with it within a second: each process of the picker's learns of the program's end by
// itself. The online instance lock that the program held goes too: the next start signs in as the player.
TEST(LumoPickerSignals, AClosedTerminalCtrlBackslashOrAKillEndTheProgramWithThePickerAndItsLock) {
  const SignedInPicker picker;
  ASSERT_TRUE(picker.stored.usable());
  for (const int signal_number : {SIGHUP, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    const pugil::testing::SignalRound round =
        picker.Round(signal_number, 0, std::chrono::milliseconds(500), 2, true);
    ASSERT_TRUE(round.up) << "the picker never came up with the lock held:\n" << round.output;
    ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal\n" << round.output;
    EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
        << "it ends as the signal ends it (status " << *round.status << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left) << " (picker: "
                                    << pugil::testing::Describe(round.up_processes) << ")";
  }
}

// Signals and kills at moments drawn at random while the file picker comes up or is up: SIGTERM or SIGINT (alone,
// or after the other one, which the program started with ignored) close the picker and reach the program's
// handler; a closed terminal's SIGHUP, Ctrl+\'s SIGQUIT and SIGKILL end the program as they do. Either way
// nothing of the picker is left a second later, and the online instance lock went with the program.
// PUGIL_PICKER_SIGNAL_SEED and PUGIL_PICKER_SIGNAL_ROUNDS choose other moments and more of them.
TEST(LumoPickerSignals, SignalsAndKillsAtRandomMomentsLeaveNothingOfThePicker) {
  const SignedInPicker picker;
  ASSERT_TRUE(picker.stored.usable());
  const char* seed_text = std::getenv("PUGIL_PICKER_SIGNAL_SEED");
  const char* rounds_text = std::getenv("PUGIL_PICKER_SIGNAL_ROUNDS");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 9101u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 6;
  std::mt19937 random(seed);
  for (int round_number = 0; round_number < rounds; ++round_number) {
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGKILL};
    const int signal_number = signals[random() % std::size(signals)];
    const bool taken = signal_number == SIGINT || signal_number == SIGTERM;
    const int ignored = taken && random() % 3 == 0 ? (signal_number == SIGTERM ? SIGINT : SIGTERM) : 0;
    const long sleeps_up = 1 + static_cast<long>(random() % 2);  // the picker's helper alone, or both
    const auto settle = std::chrono::milliseconds(random() % 600);
    const std::string name = strsignal(signal_number);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round_number) + ": " + name + " " +
                 std::to_string(settle.count()) + " ms after " + std::to_string(sleeps_up) +
                 " of its processes came up" +
                 (ignored ? std::string(", ") + strsignal(ignored) + " ignored and sent first" : ""));
    const pugil::testing::SignalRound round = picker.Round(signal_number, ignored, settle, sleeps_up, false);
    ASSERT_TRUE(round.up) << "the picker never came up:\n" << round.output;
    if (ignored != 0) EXPECT_TRUE(round.kept_up) << "the ignored signal took " << pugil::testing::Describe(round.gone);
    ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal\n" << round.output;
    if (taken) {
      EXPECT_TRUE(WIFEXITED(*round.status) && WEXITSTATUS(*round.status) == 0)
          << "the signal reaches the program's handler (status " << *round.status << ")\n" << round.output;
      const std::string line =
          std::string("The file picker was closed by ") + (signal_number == SIGINT ? "SIGINT" : "SIGTERM");
      EXPECT_NE(round.output.find(line), std::string::npos) << round.output;
      EXPECT_EQ(round.output.find(line), round.output.rfind(line)) << "said once:\n" << round.output;
    } else {
      EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
          << "it ends as the signal ends it (status " << *round.status << ")\n" << round.output;
    }
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left) << " (picker: "
                                    << pugil::testing::Describe(round.up_processes) << ")";
    EXPECT_EQ(round.output.find("Could not show a file picker"), std::string::npos) << round.output;
  }
}

}  // namespace
