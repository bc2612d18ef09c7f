/*
 * Maps English interface texts to Brazilian Portuguese through a hash lookup, built from the
 * embedded table on first use. Both public functions read the atomic switch on every call, so a
 * change of language takes effect without rebuilding anything.
 */
#include "src/localization/ui_text.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

#include "src/localization/game_text_table.h"
#include "src/settings.h"

namespace pugil {

// The switch lives with the lookup that reads it; the settings and the launcher write it.
std::atomic<bool> BrazilianPortugueseActive{false};

namespace ui_text {

// Rows of the embedded table: English, TAB, Brazilian Portuguese.
constexpr std::string_view kEmbeddedTable =
    "Play\tJogar\n"
    "Display\tTela\n"
    "About\tSobre\n"
    "Online\tOnline\n"
    "Error reading entries.\tErro ao ler as entradas.\n"
    "\\nDetected game version: \t\\nVers\xC3\xA3o detectada do jogo: \n";

using Lookup = std::unordered_map<std::string_view, const std::string*>;

const Lookup& TheLookup() {
  static const UiTextTable table = ParseUiTextTable(kEmbeddedTable);
  // The keys are views of the rows' strings and the values point at them, so `table` must be
  // complete before this runs and must not change later: a growing vector would leave both
  // dangling.
  static const Lookup lookup = [] {
    Lookup built;
    // When an English text occurs twice, emplace keeps the first row.
    for (const UiTextRow& row : table.rows) built.emplace(row.english, &row.text);
    return built;
  }();
  return lookup;
}

const std::string* Find(std::string_view english) {
  const Lookup& lookup = TheLookup();
  const auto found = lookup.find(english);
  return found == lookup.end() ? nullptr : found->second;
}

}  // namespace ui_text

void LoadUiTextTable() { ui_text::TheLookup(); }

const char* LocalizeUiText(const char* english) {
  if (english == nullptr || !PtBrTextActive.load()) return english;
  const std::string* text = ui_text::Find(std::string_view(english, std::strlen(english)));
  return text ? text->c_str() : english;
}

std::string LocalizeUiTextString(const std::string& english) {
  if (!PtBrTextActive.load()) return english;
  const std::string* text = ui_text::Find(english);
  return text ? *text : english;
}

}  // namespace pugil
