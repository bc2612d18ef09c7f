// The results screen extended from 17 to 19 rows so that Dark Tavor and Savage Dask get rows of their own: name
// texts, stripes, highlight events, scripts, the win/loss grid and the highlight-position animations, each
// builder on its own text before the game parses it. A builder that fails leaves the text as it was.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugil::character {

// The game's 17 fighter keys in list order, and each one's display slot after the patch.
struct ResultsRosterKey {
  const char* key;
  uint32_t slot;
};
inline constexpr std::array<ResultsRosterKey, 17> kResultsRosterKeys = {{
    {"tavor", 0},   {"mabu", 4},    {"vorgo", 5},   {"hatch", 6},   {"dask", 2},    {"selka", 7},
    {"krasko", 8},  {"ashwen", 9},  {"draxel", 10}, {"kumbar", 11}, {"tusker", 12}, {"lisard", 13},
    {"wren", 14},   {"quillan", 15}, {"suzo", 16},  {"marlo", 17},  {"gorrath", 18},
}};

struct VezovResultsEntry {
  const char* element_key;
  const char* text_key;
  int32_t selection_code;
  int32_t base_fighter;
  int32_t list_slot;
  int32_t result_value;
};
inline constexpr std::array<VezovResultsEntry, 2> kVezovResultsEntries = {{
    {"darktavor", "Tavor_Flarebolt", 2, 0, 1, 17},
    {"savagedask", "Dask_SpecialKick1", 4, 4, 3, 18},
}};

// Which builders have succeeded; the flags only change from false to true.
struct ResultsPatchState {
  std::atomic<bool> screen{false};
  std::atomic<bool> scripts{false};
  std::atomic<bool> grid{false};
  std::atomic<bool> animations{false};
};
ResultsPatchState& ResultsPatch();

// key + number, then "_highlight" with `highlight`.
std::string MakeResultsElementName(std::string_view key, uint32_t number, bool highlight);
// "results_highlight_position" + number for player 1, "results2_highlight_position" + number otherwise.
std::string MakeHighlightAnimName(uint32_t player, uint32_t number);

bool PatchResultsScreen(std::string& text);
bool PatchResultsScripts(std::string& text);
bool PatchResultsGrid(std::string& text);
bool PatchResultsHighlightAnims(std::string& text);
// A step of the screen patch: one player's name texts (or their highlighted twins) in the screen that starts at
// `start` and ends at `end` (kept up to date).
bool PatchResultsNameTexts(std::string& text, size_t start, size_t& end, uint32_t player, bool highlight);

}  // namespace pugil::character
