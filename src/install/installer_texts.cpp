/*
 * Turns the outcome of an install or a Title Update removal into a title and a detail text for the
 * player. InstallResultText maps a code to its basic message; DescribeInstallResult starts from
 * that and adds or replaces text where the result holds versions, sizes or the kind of difference.
 * Success and removal are worded by the state of the game folder afterwards. Sentences are joined
 * from separately localised pieces, with version numbers and byte counts put in between as they
 * are.
 */
#include "src/install/installer_texts.h"

#include "src/localization/ui_text.h"

namespace pugil {

namespace {

std::string L(const char* english) { return LocalizeUiText(english); }

// A null detail becomes an empty string here and is never handed to the localisation call.
InstallMessage Message(const char* title, const char* detail) { return {L(title), detail ? L(detail) : std::string()}; }

// Both pieces begin with a newline, so the result is meant to be appended to an existing detail
// text.
std::string VersionLines(const std::string& detected, const char* expected) {
  return L("\nDetected game version: ") + (detected.empty() ? L("unknown") : detected) +
         L("\nExpected game version: ") + expected;
}

}  // namespace

// There is no default case: a code without a case of its own leaves the switch and gets the
// general failure message at the end.
InstallMessage InstallResultText(InstallCode code) {
  switch (code) {
    case InstallCode::Installed:
      return Message("Game installed", "Press Play to start the game.");
    case InstallCode::Cancelled:
      return Message("Install cancelled", "The game files were not changed.");
    case InstallCode::NoGameFolder:
      return Message("No game folder", "Start the game with --game_data_root to choose where the game files go.");
    case InstallCode::GameFolderNotEmpty:
      return Message("Game folder not empty", "The game folder holds other files, so it was not replaced.");
    case InstallCode::CannotOpenFile:
      return Message("Could not open the file", "Check that the file exists and that it is not in use.");
    case InstallCode::NotXbox360Package:
      return Message("Not an Xbox 360 package", "The selected file is not an Xbox 360 content package.");
    case InstallCode::WrongPackage:
      return Message("Wrong package", "This is not a Pugilon package.");
    case InstallCode::UnsupportedPackage:
      return Message("Unsupported package", "This package uses a layout the installer cannot read.");
    case InstallCode::DamagedPackage:
      return Message("Damaged package", "The package is damaged or incomplete. Check the file and try again.");
    case InstallCode::NotEnoughSpace:
      return Message("Not enough disk space", "Free up space next to the game files and try again.");
    case InstallCode::WriteFailed:
      return Message("Could not write the game files", "Check that the game folder is writable and not in use.");
    case InstallCode::WrongGameVersion:
      return Message("Different version of the game",
                     "This port requires the supported Pugilon Xbox Live Arcade release, game version 0.0.1.3.");
    case InstallCode::GameFilesMissing:
      return Message("Game files missing", "The package does not contain the game files this port needs.");
    case InstallCode::NotGamePackage:
      return Message("Not the game package",
                     "This package is neither the game nor its Title Update. Install the Xbox Live Arcade game "
                     "package, or Title Update #1.");
    case InstallCode::TitleUpdateUnsupported:
      return Message("Unsupported Title Update",
                     "This port supports Pugilon Title Update #1, which updates the game to version 0.0.2.3.");
    case InstallCode::IsTitleUpdatePackage:
      return Message("This is a Title Update package", "Use Install Title Update to install it.");
    case InstallCode::IsGamePackage:
      return Message("This is the Xbox Live Arcade game package", "Use Install Game to install it.");
    case InstallCode::GameFolderPlaceMissing:
      return Message("The game folder's place does not exist",
                     "The folder the game folder lies in is not there: check that its drive is connected. Install "
                     "Game makes the missing folders only when you agree.");
  }
  return Message("Install failed", nullptr);
}

// Codes other than TitleUpdateUnsupported and WrongGameVersion keep their basic message unchanged.
InstallMessage DescribeInstallResult(const InstallResult& result) {
  InstallMessage message = InstallResultText(result.code);
  if (result.code == InstallCode::TitleUpdateUnsupported) {
    // Without a known size the message cannot say what is wrong with the file, so a size of 0 goes
    // on to the version lines below.
    if (result.title_update_version == kTitleUpdateGameVersion && result.file_size > 0) {
      // The supported version, cut short or damaged: naming that version twice as "detected" and "expected" would
      // call it another one.
      const uint64_t supported = GetExpectedGameFiles().xexp_size;
      message.title = L("Title Update incomplete or damaged");
      message.detail = L("The package's default.xexp is for game version ") + result.title_update_version +
                       (result.file_size == supported
                            ? L(", but its content is not that of the supported Title Update #1.")
                            : L(", but it has ") + std::to_string(result.file_size) +
                                  L(" bytes, and the supported Title Update #1 has ") + std::to_string(supported) +
                                  L(" bytes."));
      return message;
    }
    message.detail += VersionLines(result.title_update_version, kTitleUpdateGameVersion);
  } else if (result.code == InstallCode::WrongGameVersion) {
    // Appending keeps the basic sentence about the required release in front, while assigning
    // drops it; only the case for duplicate names assigns the detail.
    switch (result.executable_difference) {
      case ExecutableDifference::Size:
        if (result.file_size > 0) {
          message.title = L("Game executable incomplete or damaged");
          message.detail += L("\nThe package's default.xex is game version ") +
                            (result.game_version.empty() ? L("unknown") : result.game_version) + L(", but it has ") +
                            std::to_string(result.file_size) + L(" bytes, and the supported release has ") +
                            std::to_string(GetExpectedGameFiles().xex_size) + L(" bytes.");
          break;
        }
        // With no size to quote, the general wording below is used; the condition inside it still
        // tells a size difference from a checksum difference.
        [[fallthrough]];
      case ExecutableDifference::Checksum:
        // The version is the supported one: naming it twice as "detected" and "expected" would contradict the
        // title, so the message names what differs instead.
        message.title = L("Different copy of the game");
        message.detail += L("\nThe package's default.xex is game version ") +
                          (result.game_version.empty() ? L("unknown") : result.game_version) +
                          (result.executable_difference == ExecutableDifference::Size
                               ? L(", but its size is not the supported release's.")
                               : L(", but its checksum is not the supported release's."));
        break;
      // Versions would not help here, since the trouble lies in the names, so the detail is
      // replaced as a whole.
      case ExecutableDifference::Names:
        message.title = L("Game files named twice");
        message.detail = L("The package holds default.xex or default.xexp more than once, in different letter "
                           "cases.");
        break;
      // Takes a differing version, and also a result in which no difference was recorded. An empty
      // version is shown as "unknown".
      default:
        message.detail += VersionLines(result.game_version, kReleaseGameVersion);
        break;
    }
  }
  return message;
}

// The title follows what was installed and the detail follows what the folder needs next, so
// installing the patch first leads to a request for the game package.
InstallMessage DescribeInstallSuccess(const InstallResult& result, int32_t state_after) {
  InstallMessage message;
  message.title = result.title_update ? L("Title Update #1 installed") : L("Game package installed");
  switch (state_after) {
    case Ready:
      message.detail = L("Press Play to start the game.");
      break;
    // In both states the next step is the game package: either files of it are missing, or only
    // the patch is there.
    case PackageIncomplete:
    case TitleUpdateOnly:
      message.detail = L("Now install the Xbox Live Arcade game package the same way.");
      break;
    // ExecutableWrong and UnsupportedTitleUpdate end up here: something was installed, but the
    // folder still cannot run.
    default:
      message.detail = L("See the Play page for the files that are still needed.");
      break;
  }
  return message;
}

// The removed flag is tested first, because the folder's later state only matters for the wording
// when something was really taken away.
InstallMessage DescribeTitleUpdateRemoval(const TitleUpdateRemoval& removal) {
  if (!removal.removed) return Message("Title Update #1 not installed", "There was nothing to remove.");
  // Ready means the release files are complete on their own, so the player can go on with the
  // release version. Any other state leads to the request for the game package.
  if (removal.after.state == Ready) {
    return {L("Title Update #1 removed"),
            L("The game is back to version ") + kReleaseGameVersion +
                L(". Use Install Title Update to reinstall it.")};
  }
  return Message("Title Update #1 removed", "Install the game package to play.");
}

}  // namespace pugil
