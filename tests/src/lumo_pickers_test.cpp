#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "runtime/vela/logging.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"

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

}  // namespace
