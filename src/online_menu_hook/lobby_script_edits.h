// Further rewrites of the game's UI script and state-machine texts, made before the game parses them: the online
// game lobby loses its gamer-card and players-list actions and its gamer-tag slot help; the local lobby gains the
// versus-CPU buttons and their help; and, with the intro skipped, the game flow goes from loading its screen set
// straight to the open-beta state instead of the legal text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pugil::online_menu {

struct GameLobbyEdits {
  std::optional<std::string> text;  // the rewritten script file; absent when no edit applied
  bool gamer_card = false;
  bool players_list = false;
  bool slot_help = false;
  bool present() const { return text.has_value(); }
};

GameLobbyEdits EditGameLobbyScripts(const std::string& text);

// The two versus-CPU insertions into a fresh copy of a script file; each applies on its own.
struct VersusCpuEdits {
  bool buttons = false;  // BUTTON3 and BUTTON4 in LocalLobbyUpdateData
  bool help = false;     // the slot-8 help text in UI_LocalLobbyUpdateData
};
VersusCpuEdits AddVersusCpuControls(std::string& text);

// The game-flow text with the load state's transition to the legal text sent to the open-beta state instead.
std::optional<std::string> RetargetGameFlowStart(const char* text, size_t length);

}  // namespace pugil::online_menu
