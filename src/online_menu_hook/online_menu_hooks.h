// The hooks of the game's online menus. `ParseXml` stands in front of the game's XML reader: it recognises screen
// sets, UI script files, element-descriptor files and the game-flow state machine by their opening text, rewrites
// a host copy of the text (the online menu edits, the lobby and versus-CPU script edits, the extra fighters'
// patches, the game-flow start) and has the game's own parser read a temporary guest copy instead. A document
// that matches no rewrite is parsed exactly as loaded; the loaded text is never written.
//
// `LoadHelpText` trims the help rows of the edited menus after the game fills its help table, so every entry
// keeps its own row; `ScreenMainText` watches which screen is shown and writes a line when the multiplayer menu or
// the game lobby is entered or left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/vela/ppc/context.h"

namespace pugil {

// What differs between the two game images for the online menu hooks.
struct OnlineMenuImage {
  const char* label;        // "base013" or "tu023", the value of guest= in the log
  const char* hooks_name;   // the qualified name of the hooks in the log's source location
  uint32_t parse_xml;       // XmlDocument_Parse
  uint32_t load_help_text;  // LoadHelpText
  uint32_t screen_main_text;
  uint32_t help_table;      // the 100 screen help records
};

struct Base013PlayerMatch {
  static constexpr OnlineMenuImage kMenu = {"base013",
                                            "(anonymous namespace)::OnlineMenuHooks<struct pugil::Base013PlayerMatch>",
                                            0x82416E80u, 0x823D4150u, 0x823D44F8u, 0x83C28140u};
};
struct TitleUpdate023PlayerMatch {
  static constexpr OnlineMenuImage kMenu = {
      "tu023", "(anonymous namespace)::OnlineMenuHooks<struct pugil::TitleUpdate023PlayerMatch>", 0x82417548u,
      0x823D4820u, 0x823D4BC8u, 0x83C284B8u};
};

namespace online_menu {

// Process-wide; plain bytes that only feed log lines.
struct OnlineMenuState {
  bool multiplayer_edited = false;
  bool in_multiplayer_menu = false;
  bool in_game_lobby = false;
};
OnlineMenuState& MenuState();

// The extra fighters' text patchers, which the extension module provides; each returns whether it changed the
// text. An empty slot changes nothing.
struct VezovTextPatches {
  std::function<bool(std::string&)> moves_screen, results_screen, ending_screens;        // screen sets
  std::function<bool(std::string&)> moves_script, results_script;                        // script files
  std::function<bool(std::string&)> results_grid, results_animations, ending_animations;  // element descriptors
};
void SetVezovTextPatches(VezovTextPatches patches);

// The screen help table the game fills: 100 records of 92 bytes.
inline constexpr uint32_t kHelpRecordCount = 100;
inline constexpr uint32_t kHelpRecordSize = 92;
inline constexpr uint32_t kHelpRowCapacity = 20;

// CRC-32 of the name with every byte upper-cased; 0 for an empty name.
uint32_t HelpNameHash(std::string_view name);
// Guest address of the first record whose hash is the name's, or 0.
uint32_t FindHelpRecord(const uint8_t* base, uint32_t table, std::string_view name);

struct HelpRowEdits {
  bool multiplayer = false;
  bool player_match = false;
  bool create_player_match = false;
  bool main = false;
  bool pause = false;
  bool training_pause = false;
};
HelpRowEdits TrimHelpRows(uint8_t* base, uint32_t table);

// "multiplayer menu items local=1 online=1 ranked=.. tournament=.. guest=..".
void LogMultiplayerItems(const OnlineMenuImage& image);

// Parses `text` in place of the guest text of the current call (r4) with `parse`, through a temporary block of
// the guest system heap; the parser's stop pointer comes back translated into the loaded text. False, with
// nothing called, when no guest memory is available.
bool ParseReplacementText(vela::PPCContext& ctx, uint8_t* base, const std::string& text, vela::PPCFunc* parse);

// The hooks, with the routine each replaces.
void ParseXml(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* parse);
void LoadHelpText(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* replaced);
void ScreenMainText(vela::PPCContext& ctx, uint8_t* base, const OnlineMenuImage& image, vela::PPCFunc* replaced);

}  // namespace online_menu
}  // namespace pugil
