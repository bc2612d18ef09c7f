/*
 * Checks how the desktop dialogs build their zenity and xdg-open commands, then runs the system
 * desktop for real. The argument tests compare whole lists, in which a title or path stays one
 * element however many quotes, spaces or shell characters it has. The picker test puts its own
 * zenity script first on PATH, while the open test uses the installed xdg-open and waits for its
 * exit code through a callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "os/dialogs.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;

// Patterns come in separated by ';' and go out separated by spaces after the '|', while the label
// shows them as given. An "All files" filter is added last, even to an empty list.
TEST(OsDialogs, PickerArgumentsKeepEachTextWhole) {
  const std::string title = "Choose the \"Pugilon\" package (it's the big one) $HOME `x`";
  EXPECT_EQ(pugil::os::FilePickerArgs(title, {{"Game package", "*"}, {"Executables", "*.xex;*.xexp"}}),
            (Args{"zenity", "--file-selection", "--title=" + title, "--file-filter=Game package (*) | *",
                  "--file-filter=Executables (*.xex;*.xexp) | *.xex *.xexp", "--file-filter=All files | *"}));
  EXPECT_EQ(pugil::os::FilePickerArgs("t", {}), (Args{"zenity", "--file-selection", "--title=t",
                                                      "--file-filter=All files | *"}));
  // A '|' would split zenity's filter text in the wrong place.
  EXPECT_EQ(pugil::os::FilePickerArgs("t", {{"a|b", "*.a|*.b"}})[3], "--file-filter=a/b (*.a/*.b) | *.a *.b");
  EXPECT_EQ(pugil::os::FolderPickerArgs("Where to install"),
            (Args{"zenity", "--file-selection", "--directory", "--title=Where to install"}));
}

TEST(OsDialogs, OpenArgumentsPassThePathAsOneArgument) {
  const std::string path = "/home/player/My \"Games\"/it's; rm -rf ~/logs";
  EXPECT_EQ(pugil::os::OpenArgs(path), (Args{"xdg-open", path}));
  EXPECT_EQ(pugil::os::OpenArgs("https://example.com/notes?a=1&b=2"),
            (Args{"xdg-open", "https://example.com/notes?a=1&b=2"}));
  // A leading '-' would be read as an option, so "./" goes in front, which still names the same
  // file.
  EXPECT_EQ(pugil::os::OpenArgs("--help me.txt"), (Args{"xdg-open", "./--help me.txt"}));
  EXPECT_EQ(pugil::os::OpenArgs("-v.txt"), (Args{"xdg-open", "./-v.txt"}));
  EXPECT_EQ(pugil::os::OpenArgs("a-b.txt"), (Args{"xdg-open", "a-b.txt"})) << "only a leading '-' is an option";
}

// The system's picker is zenity; what it prints on its standard error comes back with the answer instead of
// reaching the terminal.
TEST(OsDialogs, TheSystemPickerKeepsWhatZenityPrintsOnItsStandardError) {
  pugil::testing::TempFolder folder;
  const std::filesystem::path zenity = folder.path() / "zenity";
  pugil::testing::WriteFile(zenity,
                            "#!/bin/sh\n"
                            "i=0; while [ $i -lt 49 ]; do echo \"dconf-WARNING $i: dbus-launch\" >&2; i=$((i+1)); done\n"
                            "echo /home/player/pugilon.pkg\n");
  // Without the execute permission the script could not be started as a program.
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  pugil::testing::ScopedEnv on_path("PATH", folder.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
  pugil::os::SystemDesktop desktop;
  const pugil::os::PickResult picked = desktop.PickFile("Choose", {});
  EXPECT_TRUE(picked.shown);
  // The script's echo ends the path with a newline, which must not be part of the result.
  EXPECT_EQ(picked.path, "/home/player/pugilon.pkg");
  std::string expected;
  for (int i = 0; i < 49; ++i) expected += "dconf-WARNING " + std::to_string(i) + ": dbus-launch\n";
  EXPECT_EQ(picked.messages, expected);
  // The script ignores its arguments, so the folder picker gets the same messages.
  EXPECT_EQ(desktop.PickFolder("Where").messages, expected);
}

// The desktop's own open command is run for a target and its answer comes back; a file that is not there is
// reported as missing. Nothing is run for no target.
TEST(OsDialogs, TheSystemDesktopOpensWithXdgOpenAndTellsOfAMissingFile) {
  pugil::os::SystemDesktop desktop;
  EXPECT_TRUE(desktop.Open("", [](int) { ADD_FAILURE() << "nothing is run for no target"; }));
  pugil::testing::TempFolder folder;
  // Shared with the callback, so the promise still exists if the answer comes after the test has
  // given up waiting.
  auto exit_code = std::make_shared<std::promise<int>>();
  std::future<int> answered = exit_code->get_future();
  const std::string missing = (folder.path() / "missing.txt").string();
  // Open reports only that the command was started, so it returns true for a missing file too; the
  // failure arrives later as the exit code.
  ASSERT_TRUE(desktop.Open(missing, [exit_code](int code) { exit_code->set_value(code); }));
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "xdg-open never ended";
  const int code = answered.get();
  // xdg-open exits with 2 when the file it was given does not exist.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(pugil::os::OpenFailureReason(code), "it does not exist");
}

}  // namespace
