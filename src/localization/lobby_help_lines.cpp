// The CPU opponent's hints in the local match lobby's help lines.
#include "src/localization/lobby_help_lines.h"

namespace pugil {

// The English row must stay first, as FindLobbyHelpLanguage falls back on row 0. The labels are
// UTF-8, and their sizes count bytes, not letters.
const LobbyHelpWordsRow LobbyHelpWords[kLobbyHelpLanguages] = {
    {"Back", "Add CPU", "Change Difficulty", "Remove CPU", ""},
    {"Retour", "Ajouter CPU", "Difficulté", "Retirer CPU", "Échanger"},
    {"Zurück", "CPU hinzufügen", "Schwierigkeit", "CPU entfernen", "Seite wechseln"},
    {"Indietro", "Aggiungi CPU", "Cambia difficoltà", "Rimuovi CPU", ""},
    {"Atrás", "Añadir CPU", "Dificultad", "Quitar CPU", ""},
    {"Voltar", "Adicionar CPU", "Mudar Dificuldade", "Remover CPU", ""},
};

namespace lobby_help {

constexpr std::string_view kWhite = "[color=0xFFFFFFFF]";
constexpr std::string_view kLabelColour = "[color=0x01010101] ";
// Separates the hints, and also marks where a label ends when the swap label is replaced.
constexpr std::string_view kFiveSpaces = "     ";
constexpr std::string_view kConfirmIcon = "\xC2\x80";
constexpr std::string_view kBackIcon = "\xC2\x81";
constexpr std::string_view kAddIcon = "\xC2\x82";
constexpr std::string_view kRemoveIcon = "\xC2\x83";
constexpr std::string_view kSwapIcon = "\xC2\x8A";

// Byte offsets into the text, valid only until something before or inside the line changes length.
struct LineSpan {
  size_t start;
  size_t length;
};

// Line k begins after the k-th LF and ends at the next CR or LF; false when the text has fewer than k LFs.
bool LocateLine(const std::string& text, uint32_t k, LineSpan& span) {
  size_t start = 0;
  for (uint32_t i = 0; i < k; ++i) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string::npos) return false;
    start = lf + 1;
  }
  // The span stops before a CR too, so replacing the line keeps its original line ending.
  const size_t end = text.find_first_of("\r\n", start);
  span = {start, (end == std::string::npos ? text.size() : end) - start};
  return true;
}

// Shortens each run of more than five spaces to exactly five and leaves shorter runs alone: of
// eight spaces, the last three are erased. The search goes on behind the five that were kept, so a
// run is not found twice.
void CollapseSpaceRuns(std::string& line) {
  size_t at = line.find(kFiveSpaces);
  while (at != std::string::npos) {
    const size_t kept = at + kFiveSpaces.size();
    const size_t other = line.find_first_not_of(' ', kept);
    line.erase(kept, (other == std::string::npos ? line.size() : other) - kept);
    at = line.find(kFiveSpaces, kept);
  }
}

}  // namespace lobby_help

std::string MakeButtonHint(std::string_view icon, std::string_view label) {
  std::string hint;
  hint.reserve(lobby_help::kWhite.size() + icon.size() + lobby_help::kLabelColour.size() + label.size());
  hint.append(lobby_help::kWhite).append(icon).append(lobby_help::kLabelColour).append(label);
  return hint;
}

const LobbyHelpWordsRow& FindLobbyHelpLanguage(std::string_view line) {
  for (const LobbyHelpWordsRow& row : LobbyHelpWords) {
    // The extra byte is the space before the label. Requiring it keeps a label from matching the
    // tail of a longer word; a line ending in " Voltar" picks the Portuguese row.
    const size_t length = row.back.size() + 1;
    if (line.size() >= length && line[line.size() - length] == ' ' && line.substr(line.size() - row.back.size()) == row.back) {
      return row;
    }
  }
  return LobbyHelpWords[0];
}

// Expects the confirm hint at the start, then the swap hint, then the back hint. These checks come
// before the insertion, so a line of another shape is returned unchanged.
bool InsertLobbyHints(std::string& line, std::string_view hints) {
  const std::string confirm = std::string(lobby_help::kWhite).append(lobby_help::kConfirmIcon);
  const std::string swap = std::string(lobby_help::kWhite).append(lobby_help::kSwapIcon);
  const std::string back = std::string(lobby_help::kWhite).append(lobby_help::kBackIcon);
  if (line.compare(0, confirm.size(), confirm) != 0) return false;
  const size_t p = line.find(swap);
  if (p == std::string::npos || line.find(back, p) == std::string::npos) return false;
  line.insert(p, hints);
  if (line.size() > 4) lobby_help::CollapseSpaceRuns(line);
  return true;
}

// Returns 0 to 2, as each of the two lines is patched only if its own checks pass. Neither the
// copied lines nor the hints contain a line break, so the line numbers stay the same throughout.
uint32_t PatchLobbyHelpLines(std::string& text) {
  uint32_t count = 0;
  lobby_help::LineSpan ready;
  lobby_help::LineSpan network;
  // Both lines must exist before either is used. The copy comes from 1688, which itself stays
  // unchanged, and the result overwrites 1702.
  if (lobby_help::LocateLine(text, 1688, ready) && lobby_help::LocateLine(text, 1702, network)) {
    std::string copy = text.substr(ready.start, ready.length);
    const LobbyHelpWordsRow& row = FindLobbyHelpLanguage(copy);
    std::string hints = MakeButtonHint(lobby_help::kAddIcon, row.change_difficulty);
    hints.append(lobby_help::kFiveSpaces).append(MakeButtonHint(lobby_help::kRemoveIcon, row.remove_cpu));
    // The hints go in directly before the swap hint, so the closing separator provides the gap to
    // it.
    hints.append(lobby_help::kFiveSpaces);
    if (InsertLobbyHints(copy, hints)) {
      if (!row.swap.empty()) {
        const size_t icon = copy.find(lobby_help::kSwapIcon);
        // Skips the icon's 2 bytes and the colour tag's 19, so an icon at 100 puts the label at
        // 121. This relies on the game's swap hint having the layout MakeButtonHint produces.
        const size_t start = icon + lobby_help::kSwapIcon.size() + lobby_help::kLabelColour.size();
        if (icon != std::string::npos && start <= copy.size()) {
          // The label runs up to the next five spaces, or to the end of the line if there are
          // none.
          const size_t end = copy.find(lobby_help::kFiveSpaces, start);
          copy.replace(start, (end == std::string::npos ? copy.size() : end) - start, row.swap);
        }
      }
      text.replace(network.start, network.length, copy);
      count = 1;
    }
  }
  lobby_help::LineSpan waiting;
  if (lobby_help::LocateLine(text, 1687, waiting)) {
    std::string copy = text.substr(waiting.start, waiting.length);
    const LobbyHelpWordsRow& row = FindLobbyHelpLanguage(copy);
    std::string hints = MakeButtonHint(lobby_help::kAddIcon, row.add_cpu);
    hints.append(lobby_help::kFiveSpaces);
    if (InsertLobbyHints(copy, hints)) {
      text.replace(waiting.start, waiting.length, copy);
      ++count;
    }
  }
  return count;
}

}  // namespace pugil
