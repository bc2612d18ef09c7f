#include "src/localization/ui_text.h"

#include <cstring>
#include <unordered_map>

#include "src/localization/game_text_table.h"
#include "src/settings.h"

namespace pugil {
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
  static const Lookup lookup = [] {
    Lookup built;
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

bool UnescapeUiText(std::string_view column, std::string& out) {
  std::string lines;
  lines.reserve(column.size());
  for (size_t i = 0; i < column.size(); ++i) {
    if (column[i] != '\\' || i + 1 >= column.size()) {
      lines.push_back(column[i]);
    } else if (column[i + 1] == 'n') {
      lines.push_back('\n');
      ++i;
    } else {
      lines.push_back('\\');
      lines.push_back(column[++i]);
    }
  }
  return UnescapeTableText(lines, out);
}

UiTextTable ParseUiTextTable(std::string_view text) {
  UiTextTable table;
  uint32_t rowNumber = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find('\n', position);
    const std::string_view row = text.substr(position, end == std::string_view::npos ? end : end - position);
    position = end == std::string_view::npos ? text.size() : end + 1;
    ++rowNumber;
    if (row.empty()) continue;
    const size_t tab = row.find('\t');
    UiTextRow parsed;
    if (tab == std::string_view::npos || row.find('\t', tab + 1) != std::string_view::npos ||
        !UnescapeUiText(row.substr(0, tab), parsed.english) || !UnescapeUiText(row.substr(tab + 1), parsed.text)) {
      table.errors.push_back("row " + std::to_string(rowNumber) + ": expected english and text columns");
      continue;
    }
    table.rows.push_back(std::move(parsed));
  }
  return table;
}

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
