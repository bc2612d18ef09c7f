// The Play page's texts for each state of the game files, and the play check's answers.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "src/install/game_files.h"
#include "src/install/package_installer.h"
#include "src/launcher/play_page.h"
#include "src/install/play_page_texts.h"
#include "runtime/vela/cvar.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/mount_namespace.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

// The Play page's word on the configuration file: the file, each line it could not use and why, and the folders
// used instead; nothing for a file used whole or never read.
TEST(LauncherConfigFileNotice, NamesTheFileItsLinesAndTheFoldersUsedInstead) {
  // LoadConfig and the flag setters change state shared by the whole process, so the guard is made
  // before the first of them runs.
  testing::FlagValuesGuard flags;
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "pugil_hd_port.toml";
  const std::filesystem::path game = folder.path() / "game";
  const std::filesystem::path user = folder.path() / "user_data";
  // Nothing has been loaded from this path yet, and the file does not even exist. The later steps
  // each write the file, load it and only then ask for the notice, in that order.
  EXPECT_EQ(ConfigFileNotice(file, game, user), "") << "never read";

  testing::WriteFile(file, "game_data_root = \"games\"\n");
  ASSERT_TRUE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(ConfigFileNotice(file, game, user), "") << "used whole";

  testing::WriteFile(file, "# folders\ngame_data_root = 5\nuser_data_root = true\n");
  ASSERT_TRUE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(ConfigFileNotice(file, game, user),
            "pugil_hd_port.toml (" + file.string() +
                ") line 2: game_data_root = 5 is a number, not a folder: a folder is written in quotes; line 3: "
                "user_data_root = true is true or false, not a folder: a folder is written in quotes. Folders used "
                "instead: the game files in " + game.string() + ", saves and settings in " + user.string() + ".");

  // A syntax error differs from a wrong type: LoadConfig fails and no entry of the file is used,
  // not even the good ones.
  testing::WriteFile(file, "game_data_root = \"unterminated\n");
  EXPECT_FALSE(vela::cvar::LoadConfig(file));
  const std::string malformed = ConfigFileNotice(file, game, user);
  // `rfind` with position 0 matches only at the start of the text, so this is a prefix test. The
  // parser's own wording inside the parentheses is left open.
  EXPECT_EQ(malformed.rfind("pugil_hd_port.toml (" + file.string() + ") line 1: is not TOML (", 0), 0u) << malformed;
  EXPECT_NE(malformed.find("nothing in the file was used. Folders used instead: the game files in " + game.string()),
            std::string::npos)
      << malformed;

  // A directory under the file's name cannot be read as a file by any user, root included, which
  // taking away read permission would not achieve.
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  EXPECT_FALSE(vela::cvar::LoadConfig(file));
  // The empty game path is written as "none" in the notice.
  const std::string unreadable = ConfigFileNotice(file, {}, user);
  EXPECT_EQ(unreadable.rfind("pugil_hd_port.toml (" + file.string() + ") cannot be read: ", 0), 0u) << unreadable;
  EXPECT_NE(unreadable.find("Folders used instead: the game files in none, saves and settings in " + user.string()),
            std::string::npos)
      << unreadable;
}

// Folders are named only where a problem may have left one unused; a long list is cut to its first lines.
TEST(LauncherConfigFileNotice, NamesTheFoldersOnlyWhereOneWasNotUsedAndCutsALongList) {
  testing::FlagValuesGuard flags;
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "pugil_hd_port.toml";
  const std::filesystem::path game = folder.path() / "game";
  const std::filesystem::path user = folder.path() / "user_data";
  // The unknown key is no folder setting, so the notice ends without the sentence on folders. The
  // log level table is accepted and not mentioned.
  testing::WriteFile(file, "pugil_unknown_key = 1\n[log_levels]\ncore = \"debug\"\n");
  ASSERT_TRUE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(ConfigFileNotice(file, game, user),
            "pugil_hd_port.toml (" + file.string() + ") line 1: pugil_unknown_key is not a setting of this program.");

  // A bare path is not valid TOML, so the load fails as a whole. The notice still explains this
  // common slip with the quoted form to write, in place of the parser's message.
  testing::WriteFile(file, "user_data_root = /home/me/pugil\n");
  EXPECT_FALSE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(ConfigFileNotice(file, game, user),
            "pugil_hd_port.toml (" + file.string() + ") line 1: user_data_root = /home/me/pugil: a folder is written "
            "in quotes (user_data_root = \"/home/me/pugil\"): nothing in the file was used. Folders used instead: the "
            "game files in " + game.string() + ", saves and settings in " + user.string() + ".");

  // Three lines are spelled out and the rest are counted: 60 - 3 = 57.
  std::string sixty;
  for (int i = 1; i <= 60; ++i) sixty += "pugil_bad_" + std::to_string(i) + " = 1\n";
  testing::WriteFile(file, sixty);
  ASSERT_TRUE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(ConfigFileNotice(file, game, user),
            "pugil_hd_port.toml (" + file.string() + ") line 1: pugil_bad_1 is not a setting of this program; line 2: "
            "pugil_bad_2 is not a setting of this program; line 3: pugil_bad_3 is not a setting of this program; and "
            "57 more lines that set nothing (the log names each).");
}

// A given game folder that does not exist and a given user-data folder that cannot be made are named with what
// named them; the program's own choices and folders that are there get no word.
TEST(LauncherFolderNotices, NameAGivenFolderThatIsMissingOrCannotBeMade) {
  testing::FlagValuesGuard flags;
  testing::TempFolder folder;
  const std::filesystem::path here = folder.path() / "games" / "game";
  // Three levels are missing here, "media", "usb" and "game", whereas `here` will lack only its
  // last one once its parent is made. That difference selects between the two texts below.
  const std::filesystem::path away = folder.path() / "media" / "usb" / "game";
  const std::string by = "game_data_root in pugil_hd_port.toml";
  // An empty second argument means that nobody named the folder, so its absence is not worth a
  // word.
  EXPECT_EQ(GameFolderNotice(here, ""), "") << "the program's own folder";
  std::filesystem::create_directories(here.parent_path());
  EXPECT_EQ(GameFolderNotice(here, by),
            "The game folder " + here.string() + " (named by " + by + ") does not exist yet: Install Game makes it.");
  // The folder named after "nor does" is the topmost missing one, "media", since that is where a
  // drive's path would break off.
  EXPECT_EQ(GameFolderNotice(away, by),
            "The game folder " + away.string() + " (named by " + by + ") does not exist, nor does " +
                (folder.path() / "media").string() +
                ". If it is on a drive that is not connected, connect it and start again; Install Game asks before it "
                "makes these folders.");
  std::filesystem::create_directories(here);
  EXPECT_EQ(GameFolderNotice(here, by), "");

  // A plain file in the middle of the path stops the folder from being made whoever runs the test,
  // root included.
  testing::WriteFile(folder.path() / "plain", "a file");
  const std::filesystem::path blocked = folder.path() / "plain" / "user";
  EXPECT_EQ(UserDataFolderNotice(blocked, "--user_data_root"),
            "Saves and settings cannot be kept: the folder " + blocked.string() +
                " (named by --user_data_root) cannot be made there: " + (folder.path() / "plain").string() +
                " is not a folder.");
  // Two missing levels alone are no problem: the parent is writable, so both can be made and the
  // notice stays empty.
  EXPECT_EQ(UserDataFolderNotice(folder.path() / "new" / "user", "--user_data_root"), "") << "it can be made";
  EXPECT_EQ(UserDataFolderNotice(blocked, ""), "");

  // FolderNamedBy reports where a flag's value came from, so the same flag is set in different
  // ways. Emptied by name it has no source to report; set from the command line it is reported as
  // the option, with its dashes.
  ASSERT_TRUE(vela::cvar::SetFlagByName("game_data_root", ""));
  EXPECT_EQ(FolderNamedBy("game_data_root"), "");
  ASSERT_TRUE(vela::cvar::SetFlagFromCommandLine("game_data_root", here.string()));
  EXPECT_EQ(FolderNamedBy("game_data_root"), "--game_data_root");
  const std::filesystem::path file = folder.path() / "pugil_hd_port.toml";
  testing::WriteFile(file, "user_data_root = \"ud\"\n");
  ASSERT_TRUE(vela::cvar::SetFlagByName("user_data_root", ""));
  ASSERT_TRUE(vela::cvar::LoadConfig(file));
  EXPECT_EQ(FolderNamedBy("user_data_root"), "user_data_root in pugil_hd_port.toml");
}

// Where nothing of a user's can be: the system's own file systems (only read here) and a disk mounted read-only,
// for root as for anyone, though access() tells root every folder is writable; an existing folder there is named
// as one that cannot be written.
TEST(LauncherFolderNotices, AFolderOnTheSystemsOwnOrAReadOnlyFileSystemCannotBeMade) {
  const std::string by = "--user_data_root";
  // Two components are missing below /proc, so `missing` holds two entries and `existing` stops at
  // /proc itself.
  const std::filesystem::path proc = "/proc/pugil-no-such-folder/user";
  const MissingFolders in_proc = FindMissingFolders(proc);
  EXPECT_EQ(in_proc.existing, "/proc");
  ASSERT_EQ(in_proc.missing.size(), 2u);
  EXPECT_EQ(in_proc.problem, "/proc is in the system's proc file system, which holds no folders of a user's");
  EXPECT_EQ(UserDataFolderNotice(proc, by),
            "Saves and settings cannot be kept: the folder " + proc.string() +
                " (named by --user_data_root) cannot be made there: /proc is in the system's proc file system, which "
                "holds no folders of a user's.");
  // /sys/kernel may be absent, for instance in a container, so it is checked only where it is
  // there.
  if (std::filesystem::is_directory("/sys/kernel")) {
    EXPECT_EQ(FindMissingFolders("/sys/kernel/pugil").problem,
              "/sys/kernel is in the system's sysfs file system, which holds no folders of a user's");
  }
  // An existing folder has nothing missing, and the notice changes from "cannot be made there" to
  // "cannot be written". /proc/self is a symbolic link to the process's own folder, and the path
  // is reported as given, not as resolved.
  const MissingFolders existing = FindMissingFolders("/proc/self");
  EXPECT_TRUE(existing.missing.empty());
  EXPECT_EQ(UserDataFolderNotice("/proc/self", by),
            "Saves and settings cannot be kept: the folder /proc/self (named by --user_data_root) cannot be written: "
            "/proc/self is in the system's proc file system, which holds no folders of a user's.");

  testing::TempFolder folder;
  // The counterpart to the refusals above: under a writable folder neither two missing levels nor
  // the folder itself is a problem.
  EXPECT_EQ(FindMissingFolders(folder.path() / "a" / "b").problem, "");
  EXPECT_EQ(FindMissingFolders(folder.path()).problem, "");
  // Root is not held back by permission bits, so this refusal can be seen only by an ordinary
  // user.
  if (::geteuid() != 0) {
    const std::filesystem::path closed = folder.path() / "closed";
    std::filesystem::create_directories(closed);
    // Execute permission stays so that the path below can still be looked up and found missing.
    // Only the missing write permission is then left to be reported.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(FindMissingFolders(closed / "user").problem, closed.string() + " is not writable (Permission denied)");
  }
}

// Runs `body` in a child with a mount namespace of its own, in which an empty tmpfs is mounted read-only at `at`
// (with a folder "sub" made in it first); the child's report, or nothing when the system refuses the namespace or
// the mount.
std::optional<std::string> OnAReadOnlyDisk(const std::filesystem::path& at,
                                           const std::function<void(std::ostringstream& report)>& body) {
  return testing::InOwnMountNamespace(
      [&] {
        std::filesystem::create_directories(at);
        // The disk starts out writable, because "sub" could not be made on it after the remount.
        // Returning false on failure makes the caller get no report at all.
        if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=65536,mode=0755") != 0) return false;
        std::filesystem::create_directories(at / "sub");
        // The remount changes the whole file system, not just one mount point, since MS_BIND is
        // not given. MS_NOSUID and MS_NODEV are repeated because a remount replaces the flags, and
        // leaving them out would ask for them to be dropped.
        return ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
      },
      body, std::chrono::minutes(2));
}

// Paths drawn at random below folders of every kind: a writable one, a file, a read-only disk (its root and a
// folder on it), the system's proc and sysfs, each with 0 to 3 missing folders below. The nearest existing folder
// is found, the missing ones are listed in order, and the problem names that folder's kind, for root as for anyone.
// PUGIL_FOLDER_CHECK_SEED and PUGIL_FOLDER_CHECK_ROUNDS choose other paths and more of them.
TEST(LauncherFolderNotices, SeededPathsAreJudgedByTheirNearestExistingFolder) {
  const char* seed_text = std::getenv("PUGIL_FOLDER_CHECK_SEED");
  const char* rounds_text = std::getenv("PUGIL_FOLDER_CHECK_ROUNDS");
  // The fixed default seed makes an ordinary run repeat the same paths each time.
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 9403u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 300;
  testing::TempFolder folder;
  const std::filesystem::path writable = folder.path() / "rw";
  const std::filesystem::path file = writable / "file";
  const std::filesystem::path read_only = folder.path() / "ro";
  std::filesystem::create_directories(writable);
  testing::WriteFile(file, "a file");
  // The body runs in a child process, where a failed EXPECT would not reach this test's result.
  // Mismatches are therefore written to `out`, and the parent compares the text with the empty
  // string.
  const std::optional<std::string> report = OnAReadOnlyDisk(read_only, [&](std::ostringstream& out) {
    struct Base {
      std::filesystem::path path;
      std::string problem;
    };
    const auto system = [](const char* path, const char* kind) {
      return Base{path, std::string(path) + " is in the system's " + kind + " file system, which holds no folders of "
                                                                            "a user's"};
    };
    // Each base exists and carries the problem expected for every path below it. The read-only
    // root and its "sub" both name themselves, so the message follows the nearest existing folder
    // and not the mount point.
    std::vector<Base> bases = {
        {writable, ""},
        {file, file.string() + " is not a folder"},
        {read_only, read_only.string() + " is on a disk mounted read-only"},
        {read_only / "sub", (read_only / "sub").string() + " is on a disk mounted read-only"},
        system("/proc", "proc"),
        system("/proc/self", "proc"),
    };
    // With this base there are seven to draw from instead of six, so the same seed gives different
    // paths on systems with and without /sys/kernel.
    if (std::filesystem::is_directory("/sys/kernel")) bases.push_back(system("/sys/kernel", "sysfs"));
    // The standard fixes the sequence of mt19937, and taking remainders avoids the distributions,
    // whose results may differ between libraries. A seed printed in a failure thus brings back the
    // same draws.
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
      const Base& base = bases[random() % bases.size()];
      std::filesystem::path path = base.path;
      std::vector<std::filesystem::path> missing;
      // A depth of 0 leaves the base itself: nothing may be listed as missing, yet the base's
      // problem must still be named.
      const unsigned depth = random() % 4;
      for (unsigned i = 0; i < depth; ++i) {
        path /= "pugil-m" + std::to_string(random() % 100);
        // Collects full paths, outermost first. With depth 2 below "rw" this could be
        // "rw/pugil-m7" and then "rw/pugil-m7/pugil-m42". None of them is created, so a name drawn
        // twice does no harm.
        missing.push_back(path);
      }
      // About half of the paths get a trailing slash, which std::filesystem treats as an empty
      // last component. It must not count as one more missing folder.
      const MissingFolders found = FindMissingFolders(random() % 2 ? path : std::filesystem::path(path.string() + "/"));
      const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": " +
                                path.string();
      if (found.existing != base.path) out << where << ": existing " << found.existing << "\n";
      if (found.missing != missing) out << where << ": " << found.missing.size() << " missing\n";
      if (found.problem != base.problem) out << where << ": problem [" << found.problem << "]\n";
    }
  });
  // A system that refuses the namespace or the mount says nothing about the code under test, so
  // the test is skipped and not failed.
  if (!report) GTEST_SKIP() << "no mount namespace or read-only disk here";
  EXPECT_EQ(*report, "");
}

constexpr const char* kDot = " \xC2\xB7 ";
// Ends those help texts that have to tell the user which versions fit.
const std::string kTail = "This port needs game version 0.0.1.3; Title Update #1 (0.0.2.3) is optional.";

// `state` is a plain integer so that cases can also pass values outside the named states, such as
// 99 and -3. An empty version stands for one that could not be read and shows up as "unknown" in
// the texts.
GameFilesStatus Status(int32_t state, int32_t image = 0, std::string xex_version = {}, uint32_t xex_crc = 0,
                       std::string xexp_version = {}, uint32_t xexp_crc = 0) {
  GameFilesStatus s;
  s.state = state;
  s.image = image;
  s.xex_version = std::move(xex_version);
  s.xex_crc32 = xex_crc;
  s.xexp_version = std::move(xexp_version);
  s.xexp_crc32 = xexp_crc;
  return s;
}

// Takes a copy and returns it, so it can wrap a Status call inside a case table. The sizes matter
// where the version is the supported one but the file still is not: they separate a file cut short
// from one with wrong content.
GameFilesStatus Sized(GameFilesStatus s, uint64_t xex_size, uint64_t xexp_size) {
  s.xex_size = xex_size;
  s.xexp_size = xexp_size;
  return s;
}

// The expected game files are global, so the constructor sets a title id and the destructor resets
// them. GoogleTest builds a new fixture for every test, which keeps the id from leaking into tests
// that expect none.
class PlayPageTextsTest : public ::testing::Test {
 protected:
  PlayPageTextsTest() {
    ExpectedGameFiles expected;
    // The leading zeros matter: the page must print all eight hexadecimal digits, "0000ABCD" and
    // not "ABCD".
    expected.title_id = 0x0000ABCD;
    SetExpectedGameFiles(expected);
  }
  ~PlayPageTextsTest() override { ResetExpectedGameFiles(); }
  const std::string title_id_ = std::string(kDot) + "TITLE ID 0000ABCD";
};

// `supported` tells whether this program can run the Title Update, not whether one is installed;
// the latter comes from `status`.
struct TextCase {
  GameFilesStatus status;
  bool supported;
  std::string headline;
  std::string detail;
  std::string help;
};

TEST_F(PlayPageTextsTest, StatusLinesAndHelpText) {
  const TextCase cases[] = {
      {Status(Ready), true, "Ready to play", "GAME VER 0.0.1.3" + title_id_, ""},
      {Status(Ready, 1), true, std::string("Ready to play") + kDot + "Title Update #1", "GAME VER 0.0.2.3" + title_id_,
       ""},
      {Status(Ready, 1), false, "Title Update not playable here", "Remove it to play GAME VER 0.0.1.3" + title_id_,
       "This copy of the program cannot run the installed Title Update. Use Remove Title Update to play game "
       "version 0.0.1.3."},
      {Status(PackageIncomplete), true, "Game package needed",
       "Install the game package to play. Title Update #1 is optional.",
       "This port requires your own Pugilon Xbox Live Arcade game package, installed with Install Game. Title "
       "Update #1 is optional and is installed with Install Title Update."},
      {Status(ExecutableWrong, 0, "1.0.0.7", 0x0012ABCD), true, "Different version of the game",
       "GAME VER 1.0.0.7" + title_id_,
       "The installed default.xex is version 1.0.0.7, CRC32 0012ABCD. " + kTail},
      {Status(ExecutableWrong), true, "Different version of the game", "GAME VER unknown" + title_id_,
       "The installed default.xex is not a supported game executable. " + kTail},
      {Status(UnsupportedTitleUpdate, 0, "0.0.1.3", 0, "0.0.9.9", 0xDEADBEEF), true, "Different Title Update",
       std::string("TITLE UPDATE 0.0.9.9") + kDot + "TARGET 0.0.2.3",
       "The installed default.xexp updates the game to 0.0.9.9, CRC32 DEADBEEF. Use Remove Title Update, or "
       "install the supported Title Update #1 over it. " +
           kTail},
      {Status(UnsupportedTitleUpdate), true, "Different Title Update",
       std::string("TITLE UPDATE unknown") + kDot + "TARGET 0.0.2.3",
       "The installed default.xexp is not a supported Title Update. Use Remove Title Update, or install the "
       "supported Title Update #1 over it. " +
           kTail},
      {Status(TitleUpdateOnly), true, "Game package needed",
       std::string("Title Update #1 installed") + kDot + "GAME VER target 0.0.2.3",
       "The Title Update is installed and will be kept. Use Install Game and select the Xbox Live Arcade game "
       "package. " +
           kTail},
      {Status(99), true, "Game package needed", "Install the game package to play. Title Update #1 is optional.",
       ""},
      // Files whose headers name the supported versions, cut short or damaged: no other version is named.
      {Sized(Status(ExecutableWrong, 0, "0.0.1.3"), 1048576, 0), true, "Game executable incomplete or damaged",
       std::string("GAME VER 0.0.1.3") + kDot + "1048576 OF 3932160 BYTES",
       "The installed default.xex is incomplete or damaged: it has 1048576 bytes, and the supported release has "
       "3932160 bytes. Use Reinstall Game to install it again from your game package."},
      {Sized(Status(ExecutableWrong, 0, "0.0.1.3", 0x0BADF00D), 3932160, 0), true,
       "Game executable incomplete or damaged", std::string("GAME VER 0.0.1.3") + kDot + "3932160 OF 3932160 BYTES",
       "The installed default.xex is damaged: its size is right, but its content is not that of the supported "
       "release. Use Reinstall Game to install it again from your game package."},
      {Sized(Status(UnsupportedTitleUpdate, 0, "0.0.1.3", 0, "0.0.2.3"), 0, 65536), true,
       "Title Update incomplete or damaged", std::string("TITLE UPDATE 0.0.2.3") + kDot + "65536 OF 2166784 BYTES",
       "The installed default.xexp is incomplete or damaged: it has 65536 bytes, and the supported Title Update #1 "
       "has 2166784 bytes. Use Remove Title Update, or install the supported Title Update #1 over it. " +
           kTail},
  };
  for (const TextCase& c : cases) {
    // Names the failing case by its game files, since the loop would otherwise report the same
    // line for all of them.
    SCOPED_TRACE(DescribeGameFiles(c.status) + (c.supported ? "" : " (Title Update not supported)"));
    const PlayStatusLines lines = PlayPageStatusLines(c.status, c.supported);
    EXPECT_EQ(lines.headline, c.headline);
    EXPECT_EQ(lines.detail, c.detail);
    EXPECT_EQ(PlayPageHelpText(c.status, c.supported), c.help);
  }
}

TEST(PlayPageTexts, WithoutAKnownTitleIdTheDetailLeavesItOut) {
  // Clears the id explicitly, so the result does not depend on which tests ran before. The
  // separator goes along with the id: the detail ends right after the version.
  ResetExpectedGameFiles();
  ASSERT_FALSE(GetExpectedGameFiles().title_id);
  EXPECT_EQ(PlayPageStatusLines(Status(Ready), true).detail, "GAME VER 0.0.1.3");
}

// `removes` tells what the second button does and has to agree with its label; `enabled` belongs
// to that same button.
struct ButtonCase {
  GameFilesStatus status;
  bool supported;
  const char* install_label;
  bool reinstall;
  bool removes;
  const char* title_update_label;
  bool enabled;
};

TEST(PlayPageTexts, Buttons) {
  // The second button is disabled only where it would install a Title Update that this program
  // cannot run. Removing stays possible without that support, since it is the way back to a
  // playable game. "Reinstall Game" appears where a game executable is installed, even a wrong
  // one, but not with a Title Update alone. The unknown state -3 is treated like a missing
  // package.
  const ButtonCase cases[] = {
      {Status(Ready), true, "Reinstall Game", true, false, "Install Title Update", true},
      {Status(Ready), false, "Reinstall Game", true, false, "Install Title Update", false},
      {Status(Ready, 1), false, "Reinstall Game", true, true, "Remove Title Update", true},
      {Status(PackageIncomplete), true, "Install Game", false, false, "Install Title Update", true},
      {Status(PackageIncomplete), false, "Install Game", false, false, "Install Title Update", false},
      {Status(ExecutableWrong), true, "Reinstall Game", true, false, "Install Title Update", true},
      {Status(UnsupportedTitleUpdate), false, "Reinstall Game", true, true, "Remove Title Update", true},
      {Status(TitleUpdateOnly), false, "Install Game", false, true, "Remove Title Update", true},
      {Status(-3), true, "Install Game", false, false, "Install Title Update", true},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.status.state) + " image " + std::to_string(c.status.image) + " supported " +
                 std::to_string(c.supported));
    const PlayButtons b = PlayPageButtons(c.status, c.supported);
    EXPECT_EQ(b.install_label, c.install_label);
    EXPECT_EQ(b.reinstall, c.reinstall);
    EXPECT_EQ(b.removes_title_update, c.removes);
    EXPECT_EQ(b.title_update_label, c.title_update_label);
    EXPECT_EQ(b.title_update_enabled, c.enabled);
  }
}

TEST(PlayCheck, RefusesInOrderAndAsksForTheConnectionTestOnlyWhenPlayWasRequested) {
  // The first four flags go to DecidePlay in this order; the others are the expected answer. A
  // `page` of -1 means that there is no page to send the user to.
  struct Case {
    bool running, ready, needs_test, repeated;
    bool ok;
    const char* message;
    int page;
    bool show_test;
  };
  // The first row sets every flag, so it shows that a running install outranks the rest; the
  // second shows that unready files outrank the missing connection test. Rows three and four
  // differ only in `repeated`, which alone decides whether the test is opened. The last row shows
  // that `repeated` has no effect once no test is needed.
  const Case cases[] = {
      {true, true, true, true, false, "Wait for the install to finish.", 0, false},
      {false, false, true, true, false, "The game files are not ready: see the Play page.", 0, false},
      {false, true, true, false, false, "Run the Connection test on the Online page before playing online.", 4,
       false},
      {false, true, true, true, false, "Run the Connection test on the Online page before playing online.", 4, true},
      {false, true, false, true, true, "", -1, false},
  };
  for (const Case& c : cases) {
    // The last argument is the page number to send the user to for the connection test, and it
    // comes back as `page` in the rows that refuse for that reason.
    const PlayCheckAnswer a = DecidePlay(c.running, c.ready, c.needs_test, c.repeated, 4);
    EXPECT_EQ(a.check.ok, c.ok) << c.message;
    EXPECT_EQ(a.check.message, c.message);
    EXPECT_EQ(a.check.page, c.page) << c.message;
    EXPECT_EQ(a.show_connection_test, c.show_test) << c.message;
  }
}

}  // namespace
}  // namespace pugil
