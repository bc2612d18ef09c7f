// The local match lobby's help lines in the game's main text: the CPU opponent's button hints added to the
// game's own, in the language the line is written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pugil {

struct LobbyHelpWordsRow {
  std::string_view back;
  std::string_view add_cpu;
  std::string_view change_difficulty;
  std::string_view remove_cpu;
  std::string_view swap;  // empty: the game's own swap label stays
};

inline constexpr int kLobbyHelpLanguages = 6;
extern const LobbyHelpWordsRow LobbyHelpWords[kLobbyHelpLanguages];

// Adds the CPU hints to line 1687 and rebuilds line 1702 from line 1688 with them; the number of lines changed.
uint32_t PatchLobbyHelpLines(std::string& text);
// The row whose back label, after one space, ends the line; the English row when none does.
const LobbyHelpWordsRow& FindLobbyHelpLanguage(std::string_view line);
// Inserts `hints` just before the line's swap-slots hint; false when the line lacks the expected hints.
bool InsertLobbyHints(std::string& line, std::string_view hints);
// "[color=0xFFFFFFFF]", the two-byte icon, "[color=0x01010101] " and the label.
std::string MakeButtonHint(std::string_view icon, std::string_view label);

}  // namespace pugil
