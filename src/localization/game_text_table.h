// The Brazilian Portuguese translation of the game's English main text file: a table of rows, each tied to one
// line of the English text by its index and the CRC-32 of the line it was written for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pugil {

struct GameTextRow {
  uint32_t line = 0;
  uint32_t crc = 0;
  std::string id;
  std::string text;
  bool keep_english = false;
};

struct GameTextTable {
  std::vector<GameTextRow> rows;
  std::vector<std::string> errors;
};

struct TranslatedText {
  std::string text;
  uint32_t replaced = 0;
  uint32_t kept = 0;
  uint32_t stale = 0;
};

// Table rows: line index, id, crc (hex) and text, separated by TABs, one row per LF. Bad rows are skipped and
// noted in `errors`.
GameTextTable ParseGameTextTable(std::string_view table);
// "\\", "\t" and "\x80".."\x9F" (the controller-button icons U+0080..U+009F); false at the first bad escape.
bool UnescapeTableText(std::string_view text, std::string& out);
void AddRowError(GameTextTable& table, uint32_t row, std::string_view message);
// Rewrites every English line whose row matches its CRC; lines keep their LFs.
TranslatedText ApplyGameTextTable(std::string_view english, const GameTextTable& table);
// Walks a table's rows (split at LF), numbered from 1 with empty rows counted, and hands each non-empty one on.
void ForEachTableRow(std::string_view table, const std::function<void(uint32_t number, std::string_view row)>& row);
// The embedded table, parsed on first use.
const GameTextTable& PtBrGameTextTable();

}  // namespace pugil
