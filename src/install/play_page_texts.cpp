/*
 * Turns the state of the installed game files into what the play page shows: two status lines, a
 * help text, the install buttons and a note. The functions keep nothing between calls; they work
 * from the status passed in, the flag for Title Update support and the values of
 * GetExpectedGameFiles. The status lines and the help text share the tests for damage and for an
 * unplayable Title Update, so both describe the same situation. The finished buttons are then
 * handed to the package note.
 */
#include "src/install/play_page_texts.h"

#include <fmt/format.h>

#include <optional>

#include "src/localization/ui_text.h"

namespace pugil {

namespace {

// Gets fixed English pieces only; versions, sizes and file names are joined on outside it, so the
// text to translate does not change with the installed files.
std::string L(const char* english) { return LocalizeUiText(english); }

std::string BaseVersion() { return GetExpectedGameFiles().xex_version; }
std::string UpdateVersion() { return GetExpectedGameFiles().xexp_version; }

std::string OrUnknown(const std::string& version) { return version.empty() ? L("unknown") : version; }

// The files are in order and include the Title Update, but this program cannot run it. Callers ask
// this before they look at the state, which is plain Ready here.
bool TitleUpdateNotPlayable(const GameFilesStatus& status, bool title_update_supported) {
  return status.state == Ready && status.image == 1 && !title_update_supported;
}

// A file whose header names the supported version and which still is not the supported file was cut short or
// damaged: it is no other version, and is not called one.
bool ExecutableDamaged(const GameFilesStatus& status) {
  // The test for empty keeps a file without a version from matching an expected version that is
  // empty too.
  return status.state == ExecutableWrong && !status.xex_version.empty() && status.xex_version == BaseVersion();
}
bool TitleUpdateDamaged(const GameFilesStatus& status) {
  return status.state == UnsupportedTitleUpdate && !status.xexp_version.empty() &&
         status.xexp_version == UpdateVersion();
}

// " · 1048576 OF 3932160 BYTES": the file's size and the supported one, for a card's detail line.
std::string SizeOfSupported(uint64_t size, uint64_t supported) {
  // The middle dot is written as its two UTF-8 bytes. The space after them ends the hex escape; a
  // hex digit there would be taken into it.
  return L(" \xC2\xB7 ") + std::to_string(size) + L(" OF ") + std::to_string(supported) + L(" BYTES");
}

// "The installed default.xex is incomplete or damaged: it has 1048576 bytes, and the supported release has 3932160
// bytes." Of the right size, it is damaged.
std::string DamagedFileText(const char* file, uint64_t size, uint64_t supported, const char* supported_name) {
  const std::string start = L("The installed ") + file;
  // With equal sizes the two numbers would explain nothing, so the text speaks of the content
  // instead. supported_name arrives in English and is translated here, so callers must not pass it
  // through L.
  if (size == supported) {
    return start + L(" is damaged: its size is right, but its content is not that of ") + L(supported_name) + ".";
  }
  return start + L(" is incomplete or damaged: it has ") + std::to_string(size) + L(" bytes, and ") +
         L(supported_name) + L(" has ") + std::to_string(supported) + L(" bytes.");
}

}  // namespace

std::string PlayPageTitleIdSuffix() {
  // Without a known title ID the suffix is empty, so callers can append it unconditionally. The
  // number is padded to eight digits: 0x1234 would show as 00001234.
  const std::optional<uint32_t> title_id = GetExpectedGameFiles().title_id;
  if (!title_id) return {};
  return L(" \xC2\xB7 TITLE ID ") + fmt::format("{:08X}", *title_id);
}

PlayStatusLines PlayPageStatusLines(const GameFilesStatus& status, bool title_update_supported) {
  // Has to precede the switch, whose Ready case would announce the game as ready to play.
  if (TitleUpdateNotPlayable(status, title_update_supported)) {
    return {L("Title Update not playable here"),
            L("Remove it to play GAME VER ") + BaseVersion() + PlayPageTitleIdSuffix()};
  }
  switch (status.state) {
    case Ready:
      return {status.image == 1 ? L("Ready to play \xC2\xB7 Title Update #1") : L("Ready to play"),
              L("GAME VER ") + (status.image == 1 ? UpdateVersion() : BaseVersion()) + PlayPageTitleIdSuffix()};
    case ExecutableWrong:
      if (ExecutableDamaged(status)) {
        return {L("Game executable incomplete or damaged"),
                L("GAME VER ") + status.xex_version +
                    SizeOfSupported(status.xex_size, GetExpectedGameFiles().xex_size)};
      }
      return {L("Different version of the game"),
              L("GAME VER ") + OrUnknown(status.xex_version) + PlayPageTitleIdSuffix()};
    case UnsupportedTitleUpdate:
      if (TitleUpdateDamaged(status)) {
        return {L("Title Update incomplete or damaged"),
                L("TITLE UPDATE ") + status.xexp_version +
                    SizeOfSupported(status.xexp_size, GetExpectedGameFiles().xexp_size)};
      }
      return {L("Different Title Update"),
              L("TITLE UPDATE ") + OrUnknown(status.xexp_version) + L(" \xC2\xB7 TARGET ") + UpdateVersion()};
    case TitleUpdateOnly:
      return {L("Game package needed"), L("Title Update #1 installed \xC2\xB7 GAME VER target ") + UpdateVersion()};
    default:
      return {L("Game package needed"), L("Install the game package to play. Title Update #1 is optional.")};
  }
}

std::string PlayPageHelpText(const GameFilesStatus& status, bool title_update_supported) {
  if (TitleUpdateNotPlayable(status, title_update_supported)) {
    return L("This copy of the program cannot run the installed Title Update. Use Remove Title Update to play "
             "game version ") +
           BaseVersion() + ".";
  }
  const std::string tail = L("This port needs game version ") + BaseVersion() + L("; Title Update #1 (") +
                           UpdateVersion() + L(") is optional.");
  switch (status.state) {
    case PackageIncomplete:
      return L("This port requires your own Pugilon Xbox Live Arcade game package, installed with Install Game. "
               "Title Update #1 is optional and is installed with Install Title Update.");
    case ExecutableWrong: {
      if (ExecutableDamaged(status)) {
        return DamagedFileText(kGameExecutableFile, status.xex_size, GetExpectedGameFiles().xex_size,
                               "the supported release") +
               L(" Use Reinstall Game to install it again from your game package.");
      }
      const std::string found = status.xex_version.empty()
                                    ? L("not a supported game executable")
                                    : L("version ") + status.xex_version + FormatCrc32Suffix(status.xex_crc32);
      return L("The installed default.xex is ") + found + ". " + tail;
    }
    case UnsupportedTitleUpdate: {
      if (TitleUpdateDamaged(status)) {
        return DamagedFileText(kTitleUpdateFile, status.xexp_size, GetExpectedGameFiles().xexp_size,
                               "the supported Title Update #1") +
               L(" Use Remove Title Update, or install the supported Title Update #1 over it. ") + tail;
      }
      const std::string found = status.xexp_version.empty()
                                    ? L("is not a supported Title Update")
                                    : L("updates the game to ") + status.xexp_version +
                                          FormatCrc32Suffix(status.xexp_crc32);
      return L("The installed default.xexp ") + found +
             L(". Use Remove Title Update, or install the supported Title Update #1 over it. ") + tail;
    }
    case TitleUpdateOnly:
      return L("The Title Update is installed and will be kept. Use Install Game and select the Xbox Live Arcade "
               "game package. ") +
             tail;
    // Ready comes here: with nothing to fix, the help text is empty.
    default:
      return {};
  }
}

PlayButtons PlayPageButtons(const GameFilesStatus& status, bool title_update_supported) {
  PlayButtons buttons;
  // Settles two facts: whether there is an executable to install over and whether there is a Title
  // Update to remove. States without a case keep the initial values of PlayButtons.
  switch (status.state) {
    case Ready:
      buttons.reinstall = true;
      buttons.removes_title_update = status.image == 1;
      break;
    case ExecutableWrong:
      buttons.reinstall = true;
      break;
    case UnsupportedTitleUpdate:
      buttons.reinstall = true;
      buttons.removes_title_update = true;
      break;
    case TitleUpdateOnly:
      buttons.removes_title_update = true;
      break;
    default:
      break;
  }
  // The labels are derived from the flags after the switch, so a new state only has to set the
  // flags.
  buttons.install_label = buttons.reinstall ? "Reinstall Game" : "Install Game";
  buttons.title_update_label = buttons.removes_title_update ? "Remove Title Update" : "Install Title Update";
  // Removal stays enabled without Title Update support, as it is the way back to a playable game.
  // With Ready, image 1 and no support this is an enabled Remove Title Update; with image 0 it is
  // a disabled Install Title Update.
  buttons.title_update_enabled = buttons.removes_title_update || title_update_supported;
  return buttons;
}

std::string PlayPagePackageNote(const PlayButtons& buttons) {
  // The labels come from the buttons, so the note names them as they currently read. The version
  // numbers are literal text, not taken from GetExpectedGameFiles, so a change of the supported
  // versions needs an edit here too.
  return "This port requires your own Xbox Live Arcade game package (" + buttons.install_label +
         "). Title Update #1 is optional (" + buttons.title_update_label +
         ") and plays the updated game version 0.0.2.3; removing it returns to version 0.0.1.3. Settings, saves and "
         "achievements are kept either way. No game files or Title Update files are included with this port.";
}

}  // namespace pugil
