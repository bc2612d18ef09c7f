// A settings store backed by a line-oriented file of "key = value" lines, kept as TOML of top-level keys. The
// file is read whole, edited in memory and written back keeping what it need not change: comments, blank lines
// and the order of lines. New keys are appended, sorted, under "# Set from the launcher".
//
// Values are TOML values. Get gives the text of a TOML string without its quotes and escapes, and any other
// value (true, 42, 1.5, ...) as it stands in the file. Set takes plain text: text that is a TOML value by itself
// is written as it is (so "true" and "42" stay a boolean and an integer), anything else as a TOML string; text
// that is a complete TOML string literal ("\"pt-BR\"") is taken as that string. Booleans are written with the
// words "true" and "false".
//
// Every file Save writes parses as TOML: a line that cannot be read as a setting and is not a comment (a table
// header, text without "=", a key that is not a bare TOML key) is kept as a comment; a second line for a key
// already written is commented out; bytes that are not UTF-8 and control characters in comments become U+FFFD.
// Writes go to path + ".tmp", which is then moved over the file.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/settings_store.h"
#include "launcher_kit/utf8.h"  // NextCodePoint, which callers of this header use with it

namespace lumo {

// Blanks are space, tab, CR and LF.
std::string_view TrimSettingText(std::string_view text);

// A TOML basic string of the text: quote marks, backslashes and control characters escaped, bytes that are not
// UTF-8 replaced by U+FFFD, so the result is always valid TOML.
std::string EncodeTomlString(std::string_view text);

struct SettingLine {
  std::string key;
  std::string value;       // the text Get gives
  std::string raw_value;   // the value as it stands in the line, without an inline comment
  bool toml_value = false; // raw_value is a valid TOML value whose text is value
  bool quoted = false;     // raw_value is a TOML string
};

// Reads one line; with allow_commented a line that begins with "#" is read as a commented-out setting.
std::optional<SettingLine> ParseSettingLine(std::string_view line, bool allow_commented);

// The TOML form of a value as Save writes it.
std::string FormatTomlValue(std::string_view value);

// For a file that is not valid TOML as a whole: the lines that TOML reads by themselves, of several lines for
// one key only the first, make a document of their own that is valid TOML; `unreadable` numbers (from 1) the
// other lines that are neither blank nor comments.
struct ReadableSettingLines {
  std::string document;
  std::vector<int> unreadable;
};
ReadableSettingLines SplitReadableLines(const std::vector<std::string>& lines);

class TextFileSettings : public SettingsStore {
 public:
  explicit TextFileSettings(std::string path);

  // (Re)reads the file. A missing or unreadable file gives an empty store.
  void Load();

  std::string Get(std::string_view key, const std::string& default_value) const override;
  void Set(std::string_view key, std::string value) override;
  // True when the new file is in place. The target is never left half-written.
  bool Save() override;
  // Why the last Save failed ("cannot create /x/settings.toml.tmp: Permission denied"); empty after a success.
  const std::string& save_error() const { return save_error_; }
  // Forgets every value; the next Save comments out their lines.
  void ResetToDefaults() override;
  // Forgets one value; the next Save comments out its line.
  void Remove(std::string_view key);
  // Keys whose line in the file holds no value that TOML reads (window_width = [1280), in key order. Save would
  // write such a value back as a TOML string.
  std::vector<std::string> KeysWithoutTomlValue() const;

  const std::string& path() const { return path_; }
  // The file as it will be written (after Save: as it was written).
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::map<std::string, std::string, std::less<>> values_;
  // Keys whose value is text: written as a TOML string whatever the text looks like ("1.5" stays text).
  std::set<std::string, std::less<>> text_keys_;
  std::vector<std::string> removed_keys_;
  std::string save_error_;
};

}  // namespace lumo
