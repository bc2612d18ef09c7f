// The Brazilian Portuguese game text table: parsing, unescaping and applying it to the English text.
#include "src/localization/game_text_table.h"

#include <zlib.h>

#include <map>

namespace pugil {
namespace game_text_table {

// Rows of the embedded table: line, id, crc, text.
constexpr std::string_view kEmbeddedTable =
    "986\tPRESS_START_ACTIVATE\te5f1c213\tPressione START para ativar\n"
    "1958\tem_ok\tec58f9e5\t=\n"
    "1988\tsave_failed_yes\t4daa7349\tSim\n";

// Gives 0 to 15, so 'c' is 'c' - 'a' + 10 = 12, or -1 for other characters, which the callers test
// as negative.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts digits only, with no sign, space or 0x prefix, and leaves `value` untouched on failure.
// The sum is kept in 64 bits and checked after each digit, so it cannot wrap: decimal 4294967296
// is refused at its last digit.
bool ParseUnsigned(std::string_view text, uint32_t base, uint32_t& value) {
  if (text.empty()) return false;
  uint64_t total = 0;
  for (char c : text) {
    const int digit = base == 10 ? (c >= '0' && c <= '9' ? c - '0' : -1) : HexDigit(c);
    if (digit < 0) return false;
    total = total * base + uint32_t(digit);
    if (total > 0xFFFFFFFFull) return false;
  }
  value = uint32_t(total);
  return true;
}

// Covers the raw bytes without the LF. A CR before the LF belongs to the line and therefore
// counts.
uint32_t LineCrc(std::string_view line) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(line.data()), uInt(line.size())));
}

}  // namespace game_text_table

bool UnescapeTableText(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const char kind = text[++i];
    if (kind == '\\') {
      out.push_back('\\');
    } else if (kind == 't') {
      out.push_back('\t');
    } else if (kind == 'x') {
      // i stands on the 'x', which is counted in the remaining length, so two hex digits need at
      // least 3.
      if (text.size() - i < 3) return false;
      const char high = text[i + 1];
      const int low = game_text_table::HexDigit(text[i + 2]);
      // Only 80 to 9F are allowed because those code points encode in UTF-8 as C2 followed by the
      // value itself: \x8A gives (8 << 4) | 10 = 0x8A, hence the bytes C2 8A.
      if ((high != '8' && high != '9') || low < 0) return false;
      out.push_back(char(0xC2));
      out.push_back(char(((high - '0') << 4) | low));
      // Skips the two digits; the loop's own step then moves on to the next character.
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

void AddRowError(GameTextTable& table, uint32_t row, std::string_view message) {
  table.errors.push_back("row " + std::to_string(row) + ": " + std::string(message));
}

// A last row without an LF is still handed on, and a final LF adds no extra row. "a\n\nb" gives
// rows 1 and 3, so the numbers in error messages match the lines of the table.
void ForEachTableRow(std::string_view table, const std::function<void(uint32_t number, std::string_view row)>& row) {
  uint32_t number = 0;
  size_t position = 0;
  while (position < table.size()) {
    const size_t end = table.find('\n', position);
    const std::string_view line = table.substr(position, end == std::string_view::npos ? end : end - position);
    position = end == std::string_view::npos ? table.size() : end + 1;
    ++number;
    if (!line.empty()) row(number, line);
  }
}

GameTextTable ParseGameTextTable(std::string_view text) {
  GameTextTable table;
  ForEachTableRow(text, [&table](uint32_t rowNumber, std::string_view row) {
    std::string_view columns[4];
    size_t count = 0;
    size_t start = 0;
    // Only the first three TABs separate columns; later ones stay in the text.
    while (count < 3) {
      const size_t tab = row.find('\t', start);
      if (tab == std::string_view::npos) break;
      columns[count++] = row.substr(start, tab - start);
      start = tab + 1;
    }
    if (count < 3) {
      AddRowError(table, rowNumber, "expected line, id, crc and text");
      return;
    }
    columns[3] = row.substr(start);
    GameTextRow parsed;
    if (!game_text_table::ParseUnsigned(columns[0], 10, parsed.line)) {
      AddRowError(table, rowNumber, "bad line number");
      return;
    }
    if (!game_text_table::ParseUnsigned(columns[2], 16, parsed.crc)) {
      AddRowError(table, rowNumber, "bad crc");
      return;
    }
    parsed.id = std::string(columns[1]);
    // A lone "=" marks a line that is meant to stay English. It still carries a CRC, so a changed
    // line is noticed.
    if (columns[3] == "=") {
      parsed.keep_english = true;
    } else if (!UnescapeTableText(columns[3], parsed.text)) {
      AddRowError(table, rowNumber, "bad escape in text");
      return;
    }
    table.rows.push_back(std::move(parsed));
  });
  return table;
}

// Walks the English text once and picks each line's row by its zero-based index, so row 986
// belongs to the line after the 986th LF. A line without a row is copied uncounted; the three
// counters cover only lines that have one.
TranslatedText ApplyGameTextTable(std::string_view english, const GameTextTable& table) {
  std::map<uint32_t, const GameTextRow*> byLine;
  // emplace keeps the first of several rows for the same line. The map points into `table`, which
  // must not change during the walk.
  for (const GameTextRow& row : table.rows) byLine.emplace(row.line, &row);
  TranslatedText result;
  result.text.reserve(english.size() + english.size() / 4);
  uint32_t index = 0;
  size_t position = 0;
  while (position < english.size()) {
    const size_t end = english.find('\n', position);
    const bool hasBreak = end != std::string_view::npos;
    const std::string_view line = english.substr(position, hasBreak ? end - position : std::string_view::npos);
    position = hasBreak ? end + 1 : english.size();
    const auto found = byLine.find(index++);
    if (found == byLine.end()) {
      result.text.append(line);
    } else if (game_text_table::LineCrc(line) != found->second->crc) {
      ++result.stale;
      result.text.append(line);
    } else if (found->second->keep_english) {
      ++result.kept;
      result.text.append(line);
    } else {
      ++result.replaced;
      result.text.append(found->second->text);
    }
    // A row's text cannot contain an LF, because rows are split there and no escape produces one.
    // The result thus has as many lines as the input, and later patches by line number still find
    // their lines.
    if (hasBreak) result.text.push_back('\n');
  }
  return result;
}

const GameTextTable& PtBrGameTextTable() {
  // The static is initialised once even with several threads, and the table is constant
  // afterwards, so row pointers stay valid.
  static const GameTextTable table = ParseGameTextTable(game_text_table::kEmbeddedTable);
  return table;
}

}  // namespace pugil
