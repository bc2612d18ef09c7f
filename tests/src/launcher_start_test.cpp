// Whether the launcher is shown at start, the launcher window's size, and which saved placements are used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/pickers.h"
#include "os/dialogs.h"
#include "runtime/vela/cvar.h"
#include "src/launcher/launcher_start.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/package_builder.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;

// Checks the decisions made around a start: whether the launcher opens, how large its window is,
// whether a saved placement still fits, and what the note of a failed run says. DecideShowLauncher
// is tried as a truth table, then ShouldShowLauncher through a fixture with a game folder and a
// recording desktop. A failed run leaves a note in the user-data folder, ShouldShowLauncher sees
// it without using it up, and TakeFailedGameRunNote returns its text and removes it. Flags, the
// desktop and the working folder belong to the whole process, so a test that changes one has to
// put it back.
struct DecisionCase {
  bool files_ready;
  bool launcher_setting;
  bool shift_held;
  bool skip;
  bool shown;
};

// The rows amount to one rule: shown when the files are not ready, or when the skip is off and the
// setting or Shift is on. All eight combinations with ready files are listed, but only three of
// those without.
TEST(LauncherStartTest, DecisionTable) {
  const DecisionCase cases[] = {
      // Files that are not ready always show the launcher.
      {false, false, false, false, true},
      {false, true, true, true, true},
      {false, false, false, true, true},
      // Ready files: the setting or Shift, unless the one-time skip.
      {true, true, false, false, true},
      {true, true, true, false, true},
      {true, false, true, false, true},
      {true, false, false, false, false},
      {true, false, false, true, false},
      {true, true, false, true, false},
      {true, false, true, true, false},
      {true, true, true, true, false},
  };
  for (const DecisionCase& c : cases) {
    EXPECT_EQ(DecideShowLauncher(c.files_ready, c.launcher_setting, c.shift_held, c.skip), c.shown)
        << "ready " << c.files_ready << " setting " << c.launcher_setting << " shift " << c.shift_held << " skip "
        << c.skip;
  }
}

// ShouldShowLauncher is given folders only and finds the setting, the skip and Shift by itself, so
// the tests need small game files it accepts and a desktop whose Shift key they can press.
class ShouldShowLauncherTest : public ::testing::Test {
 protected:
  // The expected sizes are global; small ones let a test write ready files quickly. The address of
  // desktop_ can be handed over here because members are constructed before this body runs.
  ShouldShowLauncherTest() {
    ExpectedGameFiles expected;
    expected.xex_size = 4096;
    expected.fpg_size = 5000;
    expected.xexp_size = 2048;
    SetExpectedGameFiles(expected);
    lumo::SetDesktopForTesting(&desktop_);
  }
  // This body runs before the members are destroyed, so the global pointer is cleared while
  // desktop_ still exists. Without the two resets, later tests would use a dead desktop and the
  // small file sizes.
  ~ShouldShowLauncherTest() override {
    lumo::SetDesktopForTesting(nullptr);
    ResetExpectedGameFiles();
  }
  // The sizes 4096 and 5000 are those set in the constructor and have to change together with
  // them. No default.xexp is written, and the tests still see the game as ready, so a missing
  // Title Update does not bring up the launcher.
  fs::path ReadyGame() {
    const fs::path game = folder_.path() / "game";
    fs::create_directories(game);
    ::pugil::testing::WriteFile(game / "default.xex", ::pugil::testing::MakeXex(0x00040006, 0x00000103, 4096));
    ::pugil::testing::WriteFile(game / "zido_x360.fpg", std::string(5000, 'f'));
    return game;
  }

  ::pugil::testing::FlagValuesGuard flags_;
  ::pugil::testing::TempFolder folder_;
  os::RecordingDesktop desktop_;
};

TEST_F(ShouldShowLauncherTest, TheSkipIsReadOnceAndDoesNotOutliveTheDecision) {
  const fs::path game = ReadyGame();
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_launcher", "true"));
  // The skip is set as a command line would set it, so the reset has to undo a value of that
  // origin too. The setting and Shift both ask for the launcher here, so only the skip can make
  // the first answer false.
  ASSERT_TRUE(vela::cvar::SetFlagFromCommandLine("pugil_skip_launcher", "true"));
  desktop_.shift_held = true;
  EXPECT_FALSE(ShouldShowLauncher(game)) << "the skip wins over Shift";
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_skip_launcher"), "false");
  EXPECT_TRUE(ShouldShowLauncher(game)) << "the next start shows the launcher again";
}

TEST_F(ShouldShowLauncherTest, ShiftBringsTheLauncherBackAndMissingFilesAlwaysShowIt) {
  const fs::path game = ReadyGame();
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_launcher", "false"));
  EXPECT_FALSE(ShouldShowLauncher(game));
  desktop_.shift_held = true;
  EXPECT_TRUE(ShouldShowLauncher(game));
  desktop_.shift_held = false;
  // The skip cannot hide the launcher while files are missing, but this decision must still use it
  // up: left on, it would suppress the launcher at a later start.
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_skip_launcher", "true"));
  EXPECT_TRUE(ShouldShowLauncher(folder_.path() / "empty")) << "game files missing";
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_skip_launcher"), "false");
}

// With the launcher switched off, a start that fails (the game, its files, the launcher itself) brings the
// launcher back at the next start, which tells of it and offers Install Game; once told, the setting holds again.
TEST_F(ShouldShowLauncherTest, AWaitingFailedRunNoteShowsTheLauncherOnceWhateverTheSetting) {
  const fs::path game = ReadyGame();
  const fs::path user = folder_.path() / "user";
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_launcher", "false"));
  EXPECT_FALSE(ShouldShowLauncher(game, user)) << "no user-data folder yet";
  fs::create_directories(user);
  EXPECT_FALSE(ShouldShowLauncher(game, user)) << "nothing failed";
  EXPECT_FALSE(ShouldShowLauncher(game, fs::path())) << "no folder named";
  for (FailedRun what : {FailedRun::Game, FailedRun::GameFiles, FailedRun::Launcher}) {
    SCOPED_TRACE(int(what));
    NoteFailedGameRun(user, "Failed to load XEX (game:\\default.xex): C000007B", what);
    EXPECT_TRUE(HasFailedGameRunNote(user));
    EXPECT_TRUE(ShouldShowLauncher(game, user));
    EXPECT_TRUE(ShouldShowLauncher(game, user)) << "the decision leaves the note for the launcher to tell";
    EXPECT_FALSE(TakeFailedGameRunNote(user).empty());
    EXPECT_FALSE(HasFailedGameRunNote(user));
    EXPECT_FALSE(ShouldShowLauncher(game, user)) << "told: the launcher stays off";
  }
  // The one-time skip and Shift still count as before, and the note does not stop the skip being reset.
  NoteFailedGameRun(user, "unresolved indirect call", FailedRun::Game);
  ASSERT_TRUE(vela::cvar::SetFlagFromCommandLine("pugil_skip_launcher", "true"));
  // The setting is off, Shift is up and the skip is on, so only the waiting note can ask for the
  // launcher: it outranks the skip.
  EXPECT_TRUE(ShouldShowLauncher(game, user));
  EXPECT_EQ(vela::cvar::GetFlagByName("pugil_skip_launcher"), "false");
  (void)TakeFailedGameRunNote(user);
  desktop_.shift_held = true;
  EXPECT_TRUE(ShouldShowLauncher(game, user));
}

// A reason is kept whole up to its limit; a longer one is cut at its last blank that leaves room for "...", with
// the punctuation before the cut dropped, and mid-word only when its second half has no blank.
TEST(LauncherStartTest, ALongReasonIsCutAtAWordWithDots) {
  struct Case {
    const char* name;
    std::string reason;
    size_t limit;
    std::string kept;
  };
  // The dots count towards the limit. A limit of 20 leaves 17 bytes for text: the last usable
  // blank follows "is", so 16 bytes and three dots make 19. In the row of x the only blank is at
  // index 5, in the first half, so the word itself is cut and "short " with 11 x fills the 17.
  // After "first, second," the comma before the blank goes too, which gives 13 bytes and the dots.
  const Case cases[] = {
      {"short", "a patch block is cut short", 40, "a patch block is cut short"},
      {"exactly the limit", "a patch block is cut short", 26, "a patch block is cut short"},
      {"cut at a word", "a patch block is cut short", 20, "a patch block is..."},
      {"the punctuation before the cut", "the block (0x10, 0x20) is cut short", 18, "the block..."},
      {"a blank after a comma", "first, second, third and more", 18, "first, second..."},
      {"no blank in the second half", "short " + std::string(40, 'x'), 20, "short " + std::string(11, 'x') + "..."},
      {"room for the dots only", "abcdef", 3, "..."},
      {"less than the dots", "abcdef", 2, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kept = ShortenReason(c.reason, c.limit);
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(kept.size(), c.limit);
  }
}

// The note of a refused Title Update keeps a reason of 2,000 bytes whole, ends a longer one at a word with "...",
// and says after the removal that the Title Update is removed and how it comes back.
TEST(LauncherStartTest, TheRefusedTitleUpdatesNoteKeepsItsReasonAndFollowsTheRemoval) {
  pugil::testing::TempFolder folder;
  const fs::path user = folder.path() / "user";
  // The loop below adds 39 bytes at a time to these 22 and stops at 1972, since one more piece
  // would pass 2000. A reason of that length must come back whole.
  std::string reason = "the patch does not fit";
  while (reason.size() + 40 <= 2000) reason += "; a patch block reads outside the image";
  NoteFailedGameRun(user, reason, FailedRun::TitleUpdate);
  std::optional<std::string> refused;
  const std::string note = TakeFailedGameRunNote(user, nullptr, "Install Game", &refused);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, reason);
  // The second argument says whether the Title Update is still installed: with true the text
  // points to Remove Title Update, with false it says the removal is done. Building the note again
  // from the bare reason in refused must give the text that was taken.
  EXPECT_EQ(note, RefusedTitleUpdateNote(reason, true));
  EXPECT_NE(note.find("(" + reason + "). On the Play page, use Remove Title Update"), std::string::npos);

  // Six more pieces of 25 bytes take the 1972 to 2122, past the limit.
  std::string longer = reason;
  while (longer.size() < 2100) longer += "; and more words after it";
  NoteFailedGameRun(user, longer, FailedRun::TitleUpdate);
  (void)TakeFailedGameRunNote(user, nullptr, "Install Game", &refused);
  ASSERT_TRUE(refused.has_value());
  ASSERT_GT(refused->size(), 1000u);
  EXPECT_LE(refused->size(), 2000u);
  EXPECT_EQ(refused->substr(refused->size() - 3), "...");
  const std::string kept = refused->substr(0, refused->size() - 3);
  EXPECT_EQ(longer.rfind(kept, 0), 0u) << "the start is kept as it was";
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(kept.back()))) << "no blank or punctuation before the dots";
  // The byte after the cut is either the blank itself or the semicolon that was dropped in front
  // of one.
  EXPECT_TRUE(longer[kept.size()] == ';' || longer[kept.size()] == ' ') << "cut between words, not inside one";

  // refused still holds the reason of the round before, so finding it empty shows that the call
  // clears it for another kind of run.
  NoteFailedGameRun(user, "a game that stopped", FailedRun::Game);
  (void)TakeFailedGameRunNote(user, nullptr, "Install Game", &refused);
  EXPECT_FALSE(refused.has_value()) << "only a refused Title Update names one";

  EXPECT_EQ(RefusedTitleUpdateNote("", false),
            "The game could not start the last time: its Title Update file default.xexp was refused. That Title "
            "Update is removed now, so Play starts game version 0.0.1.3; Install Title Update installs it again "
            "from its own package. The log of that session is kept, and the Bug Report page can send it.");
}

TEST(LauncherStartTest, NoFolderMeansNoNote) {
  pugil::testing::TempFolder folder;
  const fs::path here = fs::current_path();
  // An empty folder joined with the note's file name is a bare relative name, which would land in
  // the working folder. With a temporary working folder the test can see such a file.
  fs::current_path(folder.path());
  NoteFailedGameRun(fs::path(), "the game did not start");
  EXPECT_FALSE(fs::exists(folder.path() / "failed_game_run.txt")) << "nothing beside the working folder";
  EXPECT_FALSE(HasFailedGameRunNote(fs::path()));
  // This note has a kind on its first line and a reason on its second, and lies where a relative
  // name would find it. Neither reader may pick it up, and taking must not delete it.
  pugil::testing::TempFolder::Write((folder.path() / "failed_game_run.txt").string(), "game\nstray");
  EXPECT_FALSE(HasFailedGameRunNote(fs::path()));
  EXPECT_EQ(TakeFailedGameRunNote(fs::path()), "");
  EXPECT_TRUE(fs::exists(folder.path() / "failed_game_run.txt"));
  // Has to come before folder is destroyed, since some systems refuse to delete the working
  // folder. The checks above are EXPECT, which does not return early, so this line is reached even
  // after one fails.
  fs::current_path(here);
}

TEST(LauncherStartTest, WindowSizeIsNinetyPercentOfTheWorkAreaInUnscaledPixelsAtMost1280By720) {
  // The full height is 40 more than the work area, so measuring the wrong one shows: the first
  // case would come out 648 high instead of 624.
  auto monitor = [](int32_t work_width, int32_t work_height, float scale) {
    MonitorInfo m;
    m.width = work_width;
    m.height = work_height + 40;
    m.work_width = work_width;
    m.work_height = work_height;
    m.scale = scale;
    m.primary = true;
    return m;
  };
  using Size = std::pair<int32_t, int32_t>;
  // 1920 / 1.5 = 1280, and 90% of that is 1152; 1040 / 1.5 * 0.9 = 624. At scale 1 the same screen
  // gives 1728x936, which the cap brings down to 1280x720.
  EXPECT_EQ(LauncherWindowSize({monitor(1920, 1040, 1.5f)}), Size(1152, 624));
  EXPECT_EQ(LauncherWindowSize({monitor(1920, 1040, 1.0f)}), Size(1280, 720));
  EXPECT_EQ(LauncherWindowSize({monitor(1000, 600, 0.0f)}), Size(900, 540)) << "an unknown scale counts as 1";
  // No monitor and an empty work area both fall back to 1280x720 instead of a window without a
  // size.
  EXPECT_EQ(LauncherWindowSize({}), Size(1280, 720));
  EXPECT_EQ(LauncherWindowSize({monitor(0, 0, 1.0f)}), Size(1280, 720));
  EXPECT_EQ(LauncherWindowSize({monitor(1000, 600, 1.0f), monitor(3840, 2100, 1.0f)}), Size(900, 540))
      << "the first monitor counts";
}

// A window size the player chose is the launcher's size too, made to fit the first monitor's work area in unscaled
// pixels; without one the launcher keeps its own size.
TEST(LauncherStartTest, AChosenWindowSizeIsTheLauncherSizeWithinTheScreen) {
  MonitorInfo screen;
  screen.width = 1920;
  screen.height = 1080;
  screen.work_width = 1920;
  screen.work_height = 1040;
  screen.scale = 1.0f;
  screen.primary = true;
  MonitorInfo scaled = screen;
  scaled.scale = 1.5f;
  using Size = std::pair<int32_t, int32_t>;
  struct Case {
    const char* name;
    std::vector<MonitorInfo> monitors;
    std::optional<Size> chosen;
    LauncherSize size;
  };
  // A chosen size may fill the whole work area; the 90% and the 1280x720 cap apply only when none
  // is chosen. The scaled screen has 1920 / 1.5 = 1280 by 1040 / 1.5 = 693.3 unscaled pixels, so
  // 1600x900 becomes 1280x693. Width and height are limited separately, so 1280x1200 keeps its
  // width and the proportions may change.
  const Case cases[] = {
      {"fits", {screen}, Size(1600, 900), {1600, 900, true, false}},
      {"wider and taller than the screen", {screen}, Size(2560, 1440), {1920, 1040, true, true}},
      {"taller only", {screen}, Size(1280, 1200), {1280, 1040, true, true}},
      {"a scaled screen is smaller in unscaled pixels", {scaled}, Size(1600, 900), {1280, 693, true, true}},
      {"no monitor known", {}, Size(1600, 900), {1600, 900, true, false}},
      {"none chosen", {screen}, std::nullopt, {1280, 720, false, false}},
      {"none chosen, scaled", {scaled}, std::nullopt, {1152, 624, false, false}},
  };
  for (const Case& c : cases) {
    const LauncherSize size = LauncherWindowSize(c.monitors, c.chosen);
    EXPECT_EQ(size.width, c.size.width) << c.name;
    EXPECT_EQ(size.height, c.size.height) << c.name;
    EXPECT_EQ(size.chosen, c.size.chosen) << c.name;
    EXPECT_EQ(size.limited, c.size.limited) << c.name;
  }
}

// The size is chosen when the flags hold one other than their defaults (the settings file or the command line
// set them); "0", the Display page's Default, is none.
TEST(LauncherStartTest, TheChosenWindowSizeIsTheFlagsWhenTheyDifferFromTheirDefaults) {
  ::pugil::testing::FlagValuesGuard flags;
  using Size = std::pair<int32_t, int32_t>;
  struct Case {
    const char* width;
    const char* height;
    std::optional<Size> chosen;
  };
  // One flag away from its default is enough: 1280x800 counts although 1280 is the default width,
  // and 1920 alone is completed with the default height of 720.
  const Case cases[] = {
      {nullptr, nullptr, std::nullopt}, {"1600", "900", Size(1600, 900)}, {"1280", "800", Size(1280, 800)},
      {"1920", nullptr, Size(1920, 720)}, {"0", "0", std::nullopt},
  };
  for (const Case& c : cases) {
    // A nullptr leaves its flag alone, so without the resets it would keep the value of the case
    // before: 1920 alone would come out as 1920x800.
    vela::cvar::ResetToDefault("window_width");
    vela::cvar::ResetToDefault("window_height");
    if (c.width) vela::cvar::SetFlagByName("window_width", c.width);
    if (c.height) vela::cvar::SetFlagByName("window_height", c.height);
    EXPECT_EQ(ChosenWindowSize(), c.chosen) << (c.width ? c.width : "-") << "x" << (c.height ? c.height : "-");
  }
}

TEST(LauncherStartTest, SavedPlacementIsUsedWhenLargeEnoughAndOnAMonitor) {
  const std::vector<ScreenRect> monitors = {{0, 0, 1920, 1080}};
  struct Case {
    LauncherPlacement placement;
    bool usable;
  };
  // Sizes are right minus left and bottom minus top: 419 - 100 = 319 is too narrow and 339 - 100 =
  // 239 too low. For the part on the monitor, 1920 - 1820 = 100 and 1080 - 1030 = 50 are just
  // enough, and one pixel less in either direction is not.
  const Case cases[] = {
      {{100, 100, 1380, 820, false}, true},
      {{100, 100, 419, 820, false}, false},      // 319 wide
      {{100, 100, 420, 339, false}, false},      // 239 high
      {{1820, 1030, 2300, 1400, false}, true},   // overlaps by exactly 100 x 50
      {{1821, 1030, 2300, 1400, false}, false},  // 99 x 50
      {{1820, 1031, 2300, 1400, false}, false},  // 100 x 49
      {{-3000, 0, -2000, 800, true}, false},     // off every monitor
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSavedPlacementUsable(c.placement, monitors), c.usable)
        << c.placement.left << "," << c.placement.top << " " << c.placement.right << "," << c.placement.bottom;
  }
  MonitorInfo second;
  second.left = 1920;
  second.width = 1280;
  second.height = 1024;
  EXPECT_EQ(MonitorRectangles({second}).front().right, 3200);
}

}  // namespace
}  // namespace pugil

namespace {

// A session log written `age_seconds` ago.
std::filesystem::path WriteAgedLog(const std::filesystem::path& file, const std::string& text, int age_seconds) {
  pugil::testing::TempFolder::Write(file.string(), text);
  // Has to follow the write, which would set the time to now. Backdating gives the logs a known
  // order without waiting between them.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                             std::chrono::seconds(age_seconds));
  return file;
}

// A run that ended in a crash leaves its crash report in its session log: the next start leaves a note for the
// launcher, once for that log; a later crash is told again.
TEST(LauncherStartTest, ACrashedLastRunIsToldOnceByTheNextStart) {
  namespace fs = std::filesystem;
  pugil::testing::TempFolder folder;
  const fs::path logs = folder.path() / "logs";
  const fs::path user = folder.path() / "user";
  fs::create_directories(logs);
  const auto write_log = [&](const char* name, const std::string& text, int age_seconds) {
    return WriteAgedLog(logs / name, text, age_seconds);
  };
  write_log("pugil_hd_port_001.log", "Guest memory arena mapped\n==== CRASH REPORT ====\n", 300);
  write_log("pugil_hd_port_002.log", "Launcher closed\n", 200);
  fs::path current = write_log("pugil_hd_port_003.log", "this run\n", 0);
  // Log 001 holds a crash report, but 002 is newer and has none, so nothing is noted: an older
  // crash behind a good run is not dug up.
  EXPECT_FALSE(pugil::NoteCrashedGameRun(logs, current, user)) << "the newest earlier run ended well";

  write_log("pugil_hd_port_003.log", "Guest memory arena mapped\n==== CRASH REPORT ====\n", 100);
  current = write_log("pugil_hd_port_004.log", "this run\n", 0);
  EXPECT_TRUE(pugil::NoteCrashedGameRun(logs, current, user));
  const std::string told = pugil::TakeFailedGameRunNote(user);
  EXPECT_NE(told.find("(the program crashed; the crash report is in pugil_hd_port_003.log)"), std::string::npos)
      << told;
  // The note was already taken, so a waiting note cannot be what prevents a second one: the
  // knowledge that log 003 was told has to outlast the note.
  EXPECT_FALSE(pugil::NoteCrashedGameRun(logs, current, user)) << "told once";
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user), "");
}

// A crash in a session that never started the game is the launcher's: the note says which of the two stopped,
// on the Play page and in the footer.
TEST(LauncherStartTest, TheCrashNoteSaysWhetherTheGameOrTheLauncherStopped) {
  namespace fs = std::filesystem;
  pugil::testing::TempFolder folder;
  const fs::path logs = folder.path() / "logs";
  const fs::path user = folder.path() / "user";
  fs::create_directories(logs);
  struct Case {
    const char* crashed_log;
    const char* text;
    const char* footer;
  };
  // The line about the guest memory arena decides. The second log also has a launcher line before
  // it and still counts as the game's; the first crashed without the arena line.
  const Case cases[] = {
      {"Launcher Display: 1280x720\n==== CRASH REPORT ====\n",
       "The launcher stopped with an error the last time it ran (the program crashed; the crash report is in "
       "pugil_hd_port_001.log). The log of that session is kept, and the Bug Report page can send it.",
       "The launcher stopped with an error the last time it ran: see the Play page."},
      {"Launcher closed\nGuest memory arena mapped (4096 MiB reserved)\n==== CRASH REPORT ====\n",
       "The game stopped with an error the last time it ran (the program crashed; the crash report is in "
       "pugil_hd_port_001.log). The log of that session is kept, and the Bug Report page can send it.",
       "The game stopped with an error the last time it ran: see the Play page."},
  };
  int age = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footer);
    // Both cases use the same log names, so anything the first one left in either folder could
    // change the second. remove_all accepts a folder that does not exist.
    fs::remove_all(logs);
    fs::remove_all(user);
    fs::create_directories(logs);
    WriteAgedLog(logs / "pugil_hd_port_001.log", c.crashed_log, age--);
    const fs::path current = WriteAgedLog(logs / "pugil_hd_port_002.log", "this run\n", 0);
    ASSERT_TRUE(pugil::NoteCrashedGameRun(logs, current, user));
    // Filled beforehand so the checks prove that the call writes the footer both times: a line
    // when there is a note, an empty string when there is none.
    std::string footer = "stale";
    EXPECT_EQ(pugil::TakeFailedGameRunNote(user, &footer), c.text);
    EXPECT_EQ(footer, c.footer);
    EXPECT_EQ(pugil::TakeFailedGameRunNote(user, &footer), "");
    EXPECT_EQ(footer, "") << "nothing to tell: no footer line";
  }
}

// A note left by an earlier release holds the reason alone: it is a game run's.
TEST(LauncherStartTest, ANoteOfOneLineIsTheGamesRun) {
  pugil::testing::TempFolder folder;
  const std::filesystem::path user = folder.path() / "user";
  std::filesystem::create_directories(user);
  // Without a line break there is no kind in front, so even a word that could name one is taken as
  // the reason.
  pugil::testing::TempFolder::Write((user / "failed_game_run.txt").string(), "launcher");
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user),
            "The game stopped with an error the last time it ran (launcher). The log of that session is kept, and "
            "the Bug Report page can send it.");
}

}  // namespace
