// The extra fighters' lines in the game's character moves text: a fixed set of its lines rewritten with their
// names, move names, command texts, win quotes, winner texts and ending narration, in the language of the text.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace pugil::character {

// What the move-list patches share; the flags only change from false to true.
struct MoveListPatchState {
  std::atomic<bool> screen_patched{false};
  std::atomic<bool> scripts_patched{false};
  std::atomic<bool> moves_text_patched{false};
};
MoveListPatchState& MoveListPatch();

// One language's texts of the extra fighters, chosen by the ending of the winner text.
struct VezovTextLanguage {
  const char* suffix;
  const char* dark_tavor_quotes[5];
  const char* dark_tavor_ending[9];
  const char* savage_dask_quotes[4];
  const char* savage_dask_ending[10];
};
// The language of a winner text: English, French, German, Italian, Spanish or Portuguese.
const VezovTextLanguage& VezovTextLanguageOf(std::string_view winner_text);

// The content of line `k` (from 0), without its carriage return and line feed; empty when there is none.
std::string GetTextLine(std::string_view text, size_t k);
// `text` with `piece` inserted before the first `marker`, or at the start when there is none.
std::string InsertBeforeFirst(std::string_view text, std::string_view marker, std::string_view piece);
// Rewrites the text in place and returns 15, or leaves it as it is and returns 0 when its layout differs.
uint32_t PatchCharacterMovesText(std::string& text);

}  // namespace pugil::character
