/*
 * Works on one screen's text at a time. Each editor is a single && chain that deletes the rows,
 * graphics and labels of the dropped entries, shifts the labels below into the gap, and closes the
 * gap in the numbered highlight animations. The first step that doesn't find what it expects ends
 * the chain with false, leaving the string half edited, so that false has to reach PatchUiScreen
 * for a screen to be all or nothing. ApplyOnlineMenuEdits runs the six editors over one shared
 * copy and hands the copy back only if at least one succeeded.
 */
#include "src/online_menu_hook/online_menu_edits.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "src/online_menu_hook/xml_text_patch.h"

namespace pugil::online_menu {
namespace {

using Names = std::initializer_list<std::string_view>;

// Stops at the first name that can't be removed. Names before it are already gone from `screen` by
// then, so after false the string must not be used.
bool RemoveAll(std::string& screen, std::string_view kind, Names names) {
  for (std::string_view name : names) {
    if (!RemoveElement(screen, kind, name)) return false;
  }
  return true;
}

// Has to run before the renames: the names removed here are the ones the renamed events take over,
// and without the removal two events would carry the same name.
bool RemoveEvents(std::string& screen, Names anims) {
  for (std::string_view anim : anims) {
    if (!RemoveAnimEvent(screen, anim)) return false;
  }
  return true;
}

// Points the one reference to animation `from` at `to`.
bool Rename(std::string& screen, std::string_view from, std::string_view to) {
  // The closing tag is part of the match, so a name that is only the beginning of a longer one
  // can't be hit.
  const std::string old_ref = "<anim>" + std::string(from) + "</anim>";
  const std::string new_ref = "<anim>" + std::string(to) + "</anim>";
  return ReplaceUniqueInRange(screen, 0, screen.size(), old_ref, new_ref);
}

// Renames that run one after another, each taking the name the previous one freed.
bool RenameChain(std::string& screen, std::initializer_list<std::pair<std::string_view, std::string_view>> renames) {
  // Order matters because each rename searches the whole screen. In the main menu R4 becomes R3,
  // then R5 becomes R4, then R6 becomes R5; run backwards, R6 would become a second R5 and the
  // next reference would no longer be unique.
  for (const auto& [from, to] : renames) {
    if (!Rename(screen, from, to)) return false;
  }
  return true;
}

// Moves text elements: "<pos>x y " from `from` to `to`, the z value after it kept.
bool Move(std::string& screen, Names names, std::string_view from, std::string_view to) {
  for (std::string_view name : names) {
    // Looked up again for every name, so a replacement of another length can't leave stale offsets
    // behind.
    const ElementRange element = FindElement(screen, "UIText", name);
    if (!element.found) return false;
    // `from` doubles as a check of the expected layout: an element standing elsewhere makes the
    // edit fail instead of being moved by guesswork. Its trailing space ends the y value, so "503
    // " can't match the start of a longer number.
    if (!ReplaceUniqueInRange(screen, element.start, element.end, from, to)) return false;
  }
  return true;
}

// Makes the text element invisible in place: a "<visible>false</visible>" child on its own line, after its
// description name (or its name), indented like its name.
bool Hide(std::string& screen, std::string_view name) {
  const ElementRange element = FindElement(screen, "UIText", name);
  if (!element.found) return false;
  const std::string_view body = std::string_view(screen).substr(element.start, element.end - element.start);
  // An element that already has a visible child is refused rather than given a second one, so
  // hiding the same element twice fails.
  if (body.find("<visible>") != std::string_view::npos) return false;
  const std::string name_element = MakeXmlNameElement(name);
  const size_t name_at = screen.find(name_element, element.start);
  // The search runs on to the end of the screen, so a hit past element.end belongs to a later
  // element and is rejected.
  if (name_at == std::string::npos || name_at >= element.end) return false;
  static constexpr std::string_view kDescClose = "</descName>";
  const size_t desc = body.find(kDescClose);
  // `desc` is an offset into `body`, so element.start is added to make it one into `screen`;
  // `name_at` already is one.
  const size_t insert_at =
      desc != std::string_view::npos ? element.start + desc + kDescClose.size() : name_at + name_element.size();
  const std::string_view line_end = screen.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  // Walks back over blanks only. With a name indented by four spaces the child becomes a line
  // break, four spaces and the visible element; the line break already following the insertion
  // point then ends the new line.
  size_t indent_start = name_at;
  while (indent_start > 0 && (screen[indent_start - 1] == ' ' || screen[indent_start - 1] == '\t')) --indent_start;
  std::string child(line_end);
  child += screen.substr(indent_start, name_at - indent_start);
  child += "<visible>false</visible>";
  screen.insert(insert_at, child);
  return true;
}

// Stops at the first failure, with the earlier elements already hidden.
bool HideAll(std::string& screen, Names names) {
  for (std::string_view name : names) {
    if (!Hide(screen, name)) return false;
  }
  return true;
}

}  // namespace

// Entries 2 and 4 go, so entry 3 becomes the second: its event takes the name L2 and its labels
// move from y 483 to 423. Entries sit on a slant, which is why x shifts by 30 for a step of 60.
bool EditMultiplayerGameScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"multiplayerItem2", "multiplayerItem4"}) &&
         RemoveAll(screen, "UIGraphic", {"multiplayerItem2", "multiplayerItem4"}) &&
         RemoveAll(screen, "UIText",
                   {"RankedMatch_hilight", "TournamentMatch_hilight", "RankedMatch", "RankedMatch_Trial",
                    "TournamentMatch", "TournamentMatch_Trial"}) &&
         RemoveEvents(screen, {"Highlight_PositionAnim_L2", "Highlight_PositionAnim_L4"}) &&
         Rename(screen, "Highlight_PositionAnim_L3", "Highlight_PositionAnim_L2") &&
         Move(screen, {"PlayerMatch_hilight", "PlayerMatch", "PlayerMatch_Trial"}, "<pos>-120 483 ", "<pos>-150 423 ");
}

bool EditPlayerMatchScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"playermatchItem2"}) && RemoveAll(screen, "UIGraphic", {"playermatchItem2"}) &&
         RemoveAll(screen, "UIText", {"custommatch_hilight", "custommatch"}) &&
         RemoveEvents(screen, {"Highlight_PositionAnim_L2"}) &&
         Rename(screen, "Highlight_PositionAnim_L3", "Highlight_PositionAnim_L2") &&
         Move(screen, {"creatematch_hilight", "creatematch"}, "<pos>-120 483 ", "<pos>-150 423 ");
}

// The labels of the two settings stay in the text as invisible elements, while their rows and
// grids are deleted. Two lines vanish, so voice chat rises by 100 and its event goes from L9
// straight to L7.
bool EditCreatePlayerMatchScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"numprivateslots_values"}) &&
         RemoveAll(screen, "UIGrid", {"numprivateslots_values"}) &&
         RemoveAll(screen, "row", {"numplayers_values"}) && RemoveAll(screen, "UIGrid", {"numplayers_values"}) &&
         HideAll(screen, {"PrivateSlots_hilight", "PrivateSlotsvalue_hilight", "PrivateSlots", "PrivateSlotsvalue",
                          "NumberofPlayers_hilight", "NumberofPlayersvalue_hilight", "NumberofPlayers",
                          "NumberofPlayersvalue"}) &&
         Move(screen, {"VoiceChat_hilight", "VoiceChat"}, "<pos>-40 740 ", "<pos>-80 640 ") &&
         Move(screen, {"VoiceChatvalue_hilight", "VoiceChatvalue"}, "<pos>560 745 ", "<pos>520 645 ") &&
         RemoveEvents(screen, {"Highlight_CreateMatch_L7", "Highlight_CreateMatch_L8"}) &&
         Rename(screen, "Highlight_CreateMatch_L9", "Highlight_CreateMatch_L7");
}

// Help and options moves to 1260 503, the place achievements has just left. The moves can't
// collide, as each is confined to the elements it names; only the rename chain depends on its
// order.
bool EditMainMenuScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"mainmenuItem3"}) && RemoveAll(screen, "UIGraphic", {"mainmenuItem3"}) &&
         RemoveAll(screen, "UIText", {"leaderboards_hilight", "leaderboards", "leaderboards_OpenBeta"}) &&
         Move(screen, {"achievements_hilight", "achievements", "achievements_OpenBeta"}, "<pos>1260 503 ",
              "<pos>1290 443 ") &&
         Move(screen, {"helpandoptions_hilight", "helpAndOptions"}, "<pos>1230 563 ", "<pos>1260 503 ") &&
         Move(screen, {"returntoarcade_hilight", "returnToArcade"}, "<pos>1200 623 ", "<pos>1230 563 ") &&
         RemoveEvents(screen, {"Highlight_PositionAnim_R3"}) &&
         RenameChain(screen, {{"Highlight_PositionAnim_R4", "Highlight_PositionAnim_R3"},
                              {"Highlight_PositionAnim_R5", "Highlight_PositionAnim_R4"},
                              {"Highlight_PositionAnim_R6", "Highlight_PositionAnim_R5"}});
}

// This menu is a straight column: x stays 1300 and each later entry rises by 60.
bool EditPauseMenuRegularScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"pauseItem4"}) && RemoveAll(screen, "UIGraphic", {"pauseItem4"}) &&
         RemoveAll(screen, "UIText", {"leaderboard_hilight", "leaderboard", "leaderboard_OpenBeta"}) &&
         Move(screen, {"achievements__hilight", "achievements_", "achievements__OpenBeta"}, "<pos>1300 516 ",
              "<pos>1300 456 ") &&
         Move(screen, {"exitgame_hilight", "exitgame"}, "<pos>1300 576 ", "<pos>1300 516 ") &&
         RemoveEvents(screen, {"Highlight_PositionAnim_4"}) &&
         RenameChain(screen, {{"Highlight_PositionAnim_5", "Highlight_PositionAnim_4"},
                              {"Highlight_PositionAnim_6", "Highlight_PositionAnim_5"}});
}

// Same scheme with a spacing of 55, so 671 becomes 616 and 616 becomes 561.
bool EditPauseMenuTrainingScreen(std::string& screen) {
  return RemoveAll(screen, "row", {"pauseItem6"}) && RemoveAll(screen, "UIGraphic", {"pauseItem6"}) &&
         RemoveAll(screen, "UIText", {"leaderboard_hilight", "leaderboards"}) &&
         Move(screen, {"achievements_hilight", "achievements"}, "<pos>1300 616 ", "<pos>1300 561 ") &&
         Move(screen, {"exitgame_hilight", "exitgame"}, "<pos>1300 671 ", "<pos>1300 616 ") &&
         RemoveEvents(screen, {"highlight_pausetrain_6"}) &&
         RenameChain(screen, {{"highlight_pausetrain_7", "highlight_pausetrain_6"},
                              {"highlight_pausetrain_8", "highlight_pausetrain_7"}});
}

OnlineMenuEdits ApplyOnlineMenuEdits(const std::string& text) {
  OnlineMenuEdits result;
  // The tag may start at offset 0 to 8, which leaves room for a few leading bytes such as a
  // byte-order mark. The npos test comes before compare, which would throw on such an offset.
  const size_t first = text.find('<');
  if (text.empty() || first == std::string::npos || first >= 9 || text.compare(first, 13, "<UIScreenSet>") != 0) {
    return result;
  }
  std::string copy = text;
  // Each screen succeeds or fails on its own; a screen that doesn't match leaves its flag false
  // and the others still run.
  result.multiplayer = PatchUiScreen(copy, "MultiplayerGame", EditMultiplayerGameScreen);
  result.player_match = PatchUiScreen(copy, "PlayerMatch", EditPlayerMatchScreen);
  result.create_player_match = PatchUiScreen(copy, "CreatePlayerMatch", EditCreatePlayerMatchScreen);
  result.main_menu = PatchUiScreen(copy, "MainMenu", EditMainMenuScreen);
  result.pause_regular = PatchUiScreen(copy, "PauseMenu_Regular", EditPauseMenuRegularScreen);
  result.pause_training = PatchUiScreen(copy, "PauseMenu_Training", EditPauseMenuTrainingScreen);
  if (result.multiplayer || result.player_match || result.create_player_match || result.main_menu ||
      result.pause_regular || result.pause_training) {
    result.text = std::move(copy);
  }
  return result;
}

}  // namespace pugil::online_menu
