// The launcher text table's reader: rows of an English text and its translation.
#include <cstdint>

#include "src/localization/game_text_table.h"
#include "src/localization/ui_text.h"

namespace pugil {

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
      // Copies the escape whole and skips its second byte, so that in two backslashes followed by
      // n the second backslash cannot pair with the n and produce an LF.
      lines.push_back('\\');
      lines.push_back(column[++i]);
    }
  }
  return UnescapeTableText(lines, out);
}

UiTextTable ParseUiTextTable(std::string_view text) {
  UiTextTable table;
  ForEachTableRow(text, [&table](uint32_t rowNumber, std::string_view row) {
    const size_t tab = row.find('\t');
    UiTextRow parsed;
    // Exactly one real TAB is required. The split comes before unescaping, so a tab written as an
    // escape stays inside its column. A row that fails is recorded as an error and adds nothing to
    // the table.
    if (tab == std::string_view::npos || row.find('\t', tab + 1) != std::string_view::npos ||
        !UnescapeUiText(row.substr(0, tab), parsed.english) || !UnescapeUiText(row.substr(tab + 1), parsed.text)) {
      table.errors.push_back("row " + std::to_string(rowNumber) + ": expected english and text columns");
      return;
    }
    table.rows.push_back(std::move(parsed));
  });
  return table;
}

}  // namespace pugil
