// Translation of the system's own interface texts (launcher, installer, online service, overlays and dialogs).
// While Brazilian Portuguese is chosen, an English text with a row in the embedded table comes back translated;
// any other text comes back as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pugil {

struct UiTextRow {
  std::string english;
  std::string text;
};

struct UiTextTable {
  std::vector<UiTextRow> rows;
  std::vector<std::string> errors;
};

// The interface text for `english` (zero-terminated; null gives null). The result lives as long as the program.
const char* LocalizeUiText(const char* english);
std::string LocalizeUiTextString(const std::string& english);

// Rows: the English text, a TAB and the translation, one row per LF; both columns escaped as UnescapeUiText reads.
UiTextTable ParseUiTextTable(std::string_view table);
// "\n" (LF), then the escapes of the game text table ("\\", "\t", "\x80".."\x9F"); false on a bad escape.
bool UnescapeUiText(std::string_view column, std::string& out);
// Builds the lookup of the embedded table once per process.
void LoadUiTextTable();

}  // namespace pugil
