// The texts of the launcher's Play page for a game-files status: the status headline and detail line, the
// explanatory paragraph and the two install buttons.
#pragma once

#include <string>

#include "src/install/game_files.h"

namespace pugil {

struct PlayStatusLines {
  std::string headline;
  std::string detail;
};

struct PlayButtons {
  std::string install_label;       // English; the page translates it
  std::string title_update_label;  // English; "Remove Title Update" exactly when removes_title_update
  bool reinstall = false;          // the game package is installed, the first button reinstalls it
  bool removes_title_update = false;
  bool title_update_enabled = false;
};

// `title_update_supported`: this program can run the Title Update image (the Play page always passes true).
PlayStatusLines PlayPageStatusLines(const GameFilesStatus& status, bool title_update_supported);
// May be empty (files ready).
std::string PlayPageHelpText(const GameFilesStatus& status, bool title_update_supported);
PlayButtons PlayPageButtons(const GameFilesStatus& status, bool title_update_supported);
// The note under the Play page's package row, in English (the note translates it), naming the two buttons as
// they read now: "Reinstall Game" with the game installed, "Remove Title Update" with the Title Update installed.
std::string PlayPagePackageNote(const PlayButtons& buttons);

// " · TITLE ID " and the game's title ID in eight hex digits, translated; empty while the program does not know
// the title ID.
std::string PlayPageTitleIdSuffix();

}  // namespace pugil
