// The edits of the game's online menu screens, made on the screen-set text before the game parses it. Ranked and
// Tournament Match leave the multiplayer menu, Custom Match the Player Match menu, the private-slot and
// player-count settings the Create Player Match screen, and the leaderboards entry the main menu and both pause
// menus; the entries below move up and the highlight animations follow, so each menu looks and navigates as if it
// had been built without them. Each screen is either fully edited or left as loaded.
#pragma once

#include <optional>
#include <string>

namespace pugil::online_menu {

struct OnlineMenuEdits {
  std::optional<std::string> text;  // the rewritten screen set; absent when no screen was edited
  bool multiplayer = false;
  bool player_match = false;
  bool create_player_match = false;
  bool main_menu = false;
  bool pause_regular = false;
  bool pause_training = false;
  bool present() const { return text.has_value(); }
};

OnlineMenuEdits ApplyOnlineMenuEdits(const std::string& text);

// The editors of the six screens; each takes the text of one UIScreen element.
bool EditMultiplayerGameScreen(std::string& screen);
bool EditPlayerMatchScreen(std::string& screen);
bool EditCreatePlayerMatchScreen(std::string& screen);
bool EditMainMenuScreen(std::string& screen);
bool EditPauseMenuRegularScreen(std::string& screen);
bool EditPauseMenuTrainingScreen(std::string& screen);

}  // namespace pugil::online_menu
