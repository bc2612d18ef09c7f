/*
 * Pins the exact titles and advice the installer shows after an install, a failed install or a
 * Title Update removal. InstallResultText maps a bare code to its fixed text.
 * DescribeInstallResult starts from a whole result and adds version lines for two of the codes.
 * DescribeInstallSuccess and DescribeTitleUpdateRemoval also look at the state the game folder is
 * in afterwards. The tests share no state, and a change of wording has to be made here as well.
 */
#include "src/install/installer_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace pugil {
namespace {

// The codes are plain numbers cast to InstallCode, so the table fixes the numeric values too:
// moving an enumerator would pair a code with another's text. Codes 18 and -1 both expect the
// general "Install failed" with no advice.
TEST(InstallerTextsTest, EveryCodeHasItsTitleAndAdvice) {
  const struct {
    int code;
    const char* title;
    const char* detail;
  } cases[] = {
      {0, "Game installed", "Press Play to start the game."},
      {1, "Install cancelled", "The game files were not changed."},
      {2, "No game folder", "Start the game with --game_data_root to choose where the game files go."},
      {3, "Game folder not empty", "The game folder holds other files, so it was not replaced."},
      {4, "Could not open the file", "Check that the file exists and that it is not in use."},
      {5, "Not an Xbox 360 package", "The selected file is not an Xbox 360 content package."},
      {6, "Wrong package", "This is not a Pugilon package."},
      {7, "Unsupported package", "This package uses a layout the installer cannot read."},
      {8, "Damaged package", "The package is damaged or incomplete. Check the file and try again."},
      {9, "Not enough disk space", "Free up space next to the game files and try again."},
      {10, "Could not write the game files", "Check that the game folder is writable and not in use."},
      {11, "Different version of the game",
       "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3."},
      {12, "Game files missing", "The package does not contain the game files this port needs."},
      {13, "Not the game package",
       "This package is neither the game nor its Title Update. Install the Xbox Live Arcade game package, or Title "
       "Update #1."},
      {14, "Unsupported Title Update",
       "This port supports Pugilon Title Update #1, which updates the game to version 0.0.2.3."},
      {15, "This is a Title Update package", "Use Install Title Update to install it."},
      {16, "This is the Xbox Live Arcade game package", "Use Install Game to install it."},
      {17, "The game folder's place does not exist",
       "The folder the game folder lies in is not there: check that its drive is connected. Install Game makes the "
       "missing folders only when you agree."},
      {18, "Install failed", ""},
      {-1, "Install failed", ""},
  };
  for (const auto& c : cases) {
    const InstallMessage m = InstallResultText(static_cast<InstallCode>(c.code));
    EXPECT_EQ(m.title, c.title) << c.code;
    EXPECT_EQ(m.detail, c.detail) << c.code;
    InstallResult r;
    r.code = static_cast<InstallCode>(c.code);
    // A filled-in technical detail must not reach the player, so the described detail still has to
    // equal the table's fixed text.
    r.detail = "technical detail is never shown";
    // For codes 11 and 14 DescribeInstallResult appends the detected and expected versions to the
    // detail, so it differs from the table. The next test covers those two.
    if (c.code != 11 && c.code != 14) {
      EXPECT_EQ(DescribeInstallResult(r).title, c.title) << c.code;
      EXPECT_EQ(DescribeInstallResult(r).detail, c.detail) << c.code;
    }
  }
}

// One result is reused throughout, so values set earlier stay in place. A version that is unset or
// empty is shown as "unknown".
TEST(InstallerTextsTest, VersionMismatchesNameBothVersions) {
  InstallResult r;
  r.code = InstallCode::WrongGameVersion;
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3."
            "\nDetected game version: unknown\nExpected game version: 0.0.1.3");
  r.game_version = "1.0.0.5";
  // Both versions are now filled in, and the text for a wrong game must pick game_version.
  r.title_update_version = "not used here";
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3."
            "\nDetected game version: 1.0.0.5\nExpected game version: 0.0.1.3");
  r.code = InstallCode::TitleUpdateUnsupported;
  r.title_update_version = "";
  EXPECT_EQ(DescribeInstallResult(r).detail,
            "This port supports Pugilon Title Update #1, which updates the game to version 0.0.2.3."
            "\nDetected game version: unknown\nExpected game version: 0.0.2.3");
  EXPECT_EQ(DescribeInstallResult(r).title, "Unsupported Title Update");
}

// The title depends on what was installed, the advice on what the folder still lacks. Ready leads
// to Play, two states ask for the game package, and the rest, including the number 99, point to
// the Play page.
TEST(InstallerTextsTest, SuccessAdviceFollowsTheStateAfterwards) {
  InstallResult game;
  InstallResult update;
  update.title_update = true;
  const struct {
    int32_t state;
    const char* detail;
  } cases[] = {
      {Ready, "Press Play to start the game."},
      {PackageIncomplete, "Now install the Xbox Live Arcade game package the same way."},
      {TitleUpdateOnly, "Now install the Xbox Live Arcade game package the same way."},
      {ExecutableWrong, "See the Play page for the files that are still needed."},
      {UnsupportedTitleUpdate, "See the Play page for the files that are still needed."},
      {99, "See the Play page for the files that are still needed."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeInstallSuccess(game, c.state).title, "Game package installed");
    EXPECT_EQ(DescribeInstallSuccess(update, c.state).title, "Title Update #1 installed");
    EXPECT_EQ(DescribeInstallSuccess(update, c.state).detail, c.detail) << c.state;
  }
}

TEST(InstallerTextsTest, TitleUpdateRemoval) {
  TitleUpdateRemoval removal;
  // Ready alone does not produce the "back to version" text: while removed is unset, the answer is
  // that there was nothing to remove.
  removal.after.state = Ready;
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).title, "Title Update #1 not installed");
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).detail, "There was nothing to remove.");
  removal.removed = true;
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).title, "Title Update #1 removed");
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).detail,
            "The game is back to version 0.0.1.3. Use Install Title Update to reinstall it.");
  // removed stays true, so just the advice changes: without a complete game package the player is
  // told to install it.
  removal.after.state = PackageIncomplete;
  EXPECT_EQ(DescribeTitleUpdateRemoval(removal).detail, "Install the game package to play.");
}

}  // namespace
}  // namespace pugil
