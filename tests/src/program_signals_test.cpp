#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

namespace {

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
    const pugil::testing::SignalRound round = pugil::testing::SignalWhileUp(
        {PUGIL_PROGRAM, "--gpu_plugin=xenos", "--game_data_root=" + folder.File("game"),
         "--user_data_root=" + folder.File("user"), "--log_file=" + log},
        signal_number, {},
        [](pid_t program) { return !pugil::testing::RunningDescendantsOf(program).empty(); },
        std::chrono::seconds(ignored ? 10 : 2), ignored);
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

}  // namespace
