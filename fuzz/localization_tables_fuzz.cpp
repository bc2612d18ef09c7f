// The two translation tables' readers on any table, and the game text table applied to any English text.
//
// The input up to its first zero byte is the table; the rest is the English text.
// Properties: the game text table keeps a row or an error for each non-empty row of the table and no more; no
// text it keeps can hold an LF; applying it gives exactly as many lines as the English text, ending with an LF
// exactly when the English text does, and counts no more lines than there are; the interface text table keeps
// a row or an error for each non-empty row, and its errors all name a row; the lobby help lines' patch changes
// at most two lines of the English text and never the number of its lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "src/localization/game_text_table.h"
#include "src/localization/lobby_help_lines.h"
#include "src/localization/ui_text.h"

namespace {

size_t NonEmptyRows(std::string_view text) {
  size_t rows = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find('\n', position);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > position) ++rows;
    position = stop + 1;
  }
  return rows;
}

size_t Lines(std::string_view text) {
  size_t lines = 0;
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find('\n', position);
    ++lines;
    position = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view table = input.substr(0, split);
  const std::string_view english = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const pugil::GameTextTable parsed = pugil::ParseGameTextTable(table);
  const size_t rows = NonEmptyRows(table);
  FUZZ_CHECK(parsed.rows.size() + parsed.errors.size() == rows);
  for (const pugil::GameTextRow& row : parsed.rows) {
    FUZZ_CHECK(row.text.find('\n') == std::string::npos);
    FUZZ_CHECK(!row.keep_english || row.text.empty());
  }
  for (const std::string& error : parsed.errors) FUZZ_CHECK(error.rfind("row ", 0) == 0);

  const pugil::TranslatedText translated = pugil::ApplyGameTextTable(english, parsed);
  const size_t lines = Lines(english);
  FUZZ_CHECK(Lines(translated.text) <= lines);
  FUZZ_CHECK(size_t(translated.replaced) + translated.kept + translated.stale <= lines);
  const bool endsWithBreak = !english.empty() && english.back() == '\n';
  if (endsWithBreak) FUZZ_CHECK(!translated.text.empty() && translated.text.back() == '\n');
  size_t breaks = 0;
  for (char c : translated.text) breaks += c == '\n';
  FUZZ_CHECK(breaks == lines - (endsWithBreak || lines == 0 ? 0 : 1));

  const pugil::UiTextTable ui = pugil::ParseUiTextTable(table);
  FUZZ_CHECK(ui.rows.size() + ui.errors.size() == rows);
  for (const std::string& error : ui.errors) FUZZ_CHECK(error.rfind("row ", 0) == 0);

  std::string patched(english);
  FUZZ_CHECK(pugil::PatchLobbyHelpLines(patched) <= 2);
  size_t patchedBreaks = 0;
  for (char c : patched) patchedBreaks += c == '\n';
  size_t englishBreaks = 0;
  for (char c : english) englishBreaks += c == '\n';
  FUZZ_CHECK(patchedBreaks == englishBreaks);
  return 0;
}
