#include "launcher_kit/text_settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "launcher_kit/file_helpers.h"
#include "launcher_kit/utf8.h"

namespace lumo {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kLauncherBlockHeader = "# Set from the launcher";

bool IsControl(int32_t cp) { return (cp >= 0 && cp < 0x20 && cp != '\t') || cp == 0x7F; }

// Valid UTF-8 without control characters other than tab: what TOML allows in comments and in a line.
bool IsCleanText(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const int32_t cp = NextCodePoint(s, i);
    if (cp < 0 || IsControl(cp)) return false;
  }
  return true;
}

std::string CleanText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const int32_t cp = NextCodePoint(s, i);
    if (cp < 0 || IsControl(cp)) {
      out += kReplacement;
    } else {
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

bool IsBareKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
    if (!ok) return false;
  }
  return true;
}

// A one-line TOML basic or literal string at the start of text: its decoded text and the bytes it spans.
std::optional<std::pair<std::string, size_t>> ReadTomlString(std::string_view text) {
  if (text.empty() || (text[0] != '"' && text[0] != '\'')) return std::nullopt;
  const char quote = text[0];
  std::string out;
  size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == quote) return std::make_pair(std::move(out), i + 1);
    if (quote == '"' && c == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      const char e = text[i + 1];
      i += 2;
      switch (e) {
        case 'b': out += '\b'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'f': out += '\f'; break;
        case 'r': out += '\r'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'u':
        case 'U': {
          const size_t digits = e == 'u' ? 4 : 8;
          if (i + digits > text.size()) return std::nullopt;
          uint32_t cp = 0;
          for (size_t k = 0; k < digits; ++k) {
            const int d = HexDigitValue(text[i + k]);
            if (d < 0) return std::nullopt;
            cp = (cp << 4) | static_cast<uint32_t>(d);
          }
          if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
          AppendUtf8(out, cp);
          i += digits;
          break;
        }
        default:
          return std::nullopt;
      }
      continue;
    }
    const size_t start = i;
    const int32_t cp = NextCodePoint(text, i);
    if (cp < 0 || IsControl(cp)) return std::nullopt;
    out.append(text.substr(start, i - start));
  }
  return std::nullopt;  // no closing quote
}

// The text after a value: blank, or an inline comment.
bool IsBlankOrComment(std::string_view rest) {
  rest = TrimSettingText(rest);
  return rest.empty() || rest[0] == '#';
}

// A complete TOML string literal (and nothing else): its text.
std::optional<std::string> WholeTomlString(std::string_view text) {
  auto parsed = ReadTomlString(text);
  if (!parsed || parsed->second != text.size()) return std::nullopt;
  return std::move(parsed->first);
}

// Text that is a TOML value other than a string by itself, written exactly as it reads back.
bool IsPlainTomlValue(std::string_view text) {
  if (text.empty() || text != TrimSettingText(text)) return false;
  if (text[0] == '"' || text[0] == '\'') return false;
  if (text.find('#') != std::string_view::npos || !IsCleanText(text)) return false;
  std::string document = "v = ";
  document.append(text);
  document += '\n';
#if TOML_EXCEPTIONS
  try {
    toml::table table = toml::parse(document);
    return table.size() == 1 && table.contains("v");
  } catch (const toml::parse_error&) {
    return false;
  }
#else
  toml::parse_result result = toml::parse(document);
  return result && result.table().size() == 1 && result.table().contains("v");
#endif
}


std::string SettingLineText(const std::string& key, std::string_view value, bool text) {
  return key + " = " + (text ? EncodeTomlString(value) : FormatTomlValue(value));
}

std::string CommentedOut(std::string_view line) { return "# " + CleanText(TrimSettingText(line)); }

}  // namespace

std::string EncodeTomlString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const int32_t cp = NextCodePoint(text, i);
    switch (cp) {
      case -1: out += kReplacement; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (IsControl(cp)) {
          char escape[12];
          std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(cp));
          out += escape;
        } else {
          out.append(text.substr(start, i - start));
        }
    }
  }
  out += '"';
  return out;
}

std::string_view TrimSettingText(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::optional<SettingLine> ParseSettingLine(std::string_view line, bool allow_commented) {
  std::string_view text = TrimSettingText(line);
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    if (!allow_commented) return std::nullopt;
    text = TrimSettingText(text.substr(1));
    if (text.empty()) return std::nullopt;
  }
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view key = TrimSettingText(text.substr(0, equals));
  if (!IsBareKey(key)) return std::nullopt;

  SettingLine result;
  result.key = std::string(key);
  const std::string_view after = TrimSettingText(text.substr(equals + 1));
  if (auto quoted = ReadTomlString(after); quoted && IsBlankOrComment(after.substr(quoted->second))) {
    result.value = std::move(quoted->first);
    result.raw_value = std::string(after.substr(0, quoted->second));
    result.toml_value = true;
    result.quoted = true;
    return result;
  }
  // Anything else: the text up to an inline comment (a blank followed by "#").
  std::string_view value = after;
  for (size_t i = 0; i + 1 < value.size(); ++i) {
    if ((value[i] == ' ' || value[i] == '\t') && value[i + 1] == '#') {
      value = TrimSettingText(value.substr(0, i));
      break;
    }
  }
  result.value = std::string(value);
  result.raw_value = result.value;
  result.toml_value = IsPlainTomlValue(value);
  return result;
}

namespace {

// Where TOML refuses a document: the line (from 1), or 0 when it reads it.
uint32_t TomlErrorLine(const std::string& document) {
#if TOML_EXCEPTIONS
  try {
    (void)toml::parse(document);
    return 0;
  } catch (const toml::parse_error& e) {
    return std::max<uint32_t>(1, e.source().begin.line);
  }
#else
  toml::parse_result parsed = toml::parse(document);
  return parsed ? 0 : std::max<uint32_t>(1, parsed.error().source().begin.line);
#endif
}

std::optional<toml::table> ParseTomlLine(const std::string& line) {
#if TOML_EXCEPTIONS
  try {
    return toml::parse(line);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
#else
  toml::parse_result parsed = toml::parse(line);
  if (!parsed) return std::nullopt;
  return std::move(parsed).table();
#endif
}

}  // namespace

ReadableSettingLines SplitReadableLines(const std::vector<std::string>& lines) {
  ReadableSettingLines result;
  std::set<std::string, std::less<>> keys;
  std::vector<std::pair<int, const std::string*>> kept;
  int number = 0;
  for (const std::string& line : lines) {
    ++number;
    const std::string_view trimmed = TrimSettingText(line);
    if (trimmed.empty() || (trimmed[0] == '#' && IsCleanText(line))) continue;  // carries no setting
    // A byte-order mark stands only at the start of a file.
    std::optional<toml::table> table;
    if (IsCleanText(line) && trimmed.substr(0, 3) != "\xEF\xBB\xBF") table = ParseTomlLine(line);
    // A second line for a key is what TOML refuses in a file; the first one counts, as Save keeps it. Keys are
    // told apart by their first part, so that tables and dotted keys never meet a key of the same name.
    bool readable = table.has_value();
    if (table) {
      for (const auto& [key, node] : *table) readable = readable && !keys.count(key.str());
    }
    if (!readable) {
      result.unreadable.push_back(number);
      continue;
    }
    for (const auto& [key, node] : *table) keys.emplace(key.str());
    kept.emplace_back(number, &line);
  }
  // Lines that TOML reads alone but not together: each one TOML stops at is left out too, a bounded number of
  // times; past that, nothing of the file is kept.
  for (int attempt = 0;; ++attempt) {
    result.document.clear();
    for (const auto& [line_number, line] : kept) {
      result.document += *line;
      result.document += '\n';
    }
    const uint32_t error_line = TomlErrorLine(result.document);
    if (error_line == 0 || kept.empty()) break;
    if (attempt >= 64) {
      for (const auto& [line_number, line] : kept) result.unreadable.push_back(line_number);
      kept.clear();
      continue;
    }
    const size_t index = std::min<size_t>(error_line, kept.size()) - 1;
    result.unreadable.push_back(kept[index].first);
    kept.erase(kept.begin() + std::ptrdiff_t(index));
  }
  std::sort(result.unreadable.begin(), result.unreadable.end());
  return result;
}

std::string FormatTomlValue(std::string_view value) {
  if (IsPlainTomlValue(value)) return std::string(value);
  return EncodeTomlString(value);
}

TextFileSettings::TextFileSettings(std::string path) : SettingsStore("true", "false"), path_(std::move(path)) {
  Load();
}

void TextFileSettings::Load() {
  values_.clear();
  text_keys_.clear();
  removed_keys_.clear();
  lines_.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFileUtf8(path_, "rb"), &std::fclose);
  if (!file) return;
  std::string content;
  char chunk[8192];
  size_t read;
  while ((read = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) content.append(chunk, read);
  file.reset();

  std::string_view rest = content;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    std::string_view piece = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    lines_.emplace_back(piece);
  }
  for (const std::string& line : lines_) {
    if (auto setting = ParseSettingLine(line, false)) {
      if (setting->quoted) {
        text_keys_.insert(setting->key);
      } else {
        text_keys_.erase(setting->key);
      }
      values_[setting->key] = std::move(setting->value);
    }
  }
}

std::string TextFileSettings::Get(std::string_view key, const std::string& default_value) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.empty()) return default_value;
  return it->second;
}

void TextFileSettings::Set(std::string_view key, std::string value) {
  if (auto text = WholeTomlString(value)) {
    value = std::move(*text);
    text_keys_.emplace(key);
  } else if (auto it = text_keys_.find(key); it != text_keys_.end()) {
    text_keys_.erase(it);
  }
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void TextFileSettings::ResetToDefaults() {
  for (const auto& [key, value] : values_) removed_keys_.push_back(key);
  values_.clear();
  text_keys_.clear();
}

void TextFileSettings::Remove(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (const auto text = text_keys_.find(key); text != text_keys_.end()) text_keys_.erase(text);
  removed_keys_.emplace_back(key);
}

std::vector<std::string> TextFileSettings::KeysWithoutTomlValue() const {
  std::set<std::string, std::less<>> keys;
  for (const std::string& line : lines_) {
    auto setting = ParseSettingLine(line, false);
    if (setting && !setting->quoted && !setting->toml_value) keys.insert(setting->key);
  }
  return {keys.begin(), keys.end()};
}

bool TextFileSettings::Save() {
  // A key that is not a bare TOML key cannot be written as a top-level setting.
  for (const auto& [key, value] : values_) {
    if (!IsBareKey(key)) {
      removed_keys_.clear();
      return false;
    }
  }
  const std::set<std::string, std::less<>> removed(removed_keys_.begin(), removed_keys_.end());
  std::set<std::string, std::less<>> written;

  // Active setting lines: update, keep, or comment out; everything else is made safe to keep.
  for (std::string& line : lines_) {
    const std::string_view trimmed = TrimSettingText(line);
    if (trimmed.empty()) {
      if (!IsCleanText(line)) line.clear();
      continue;
    }
    if (trimmed[0] == '#') {
      // A control character before the "#" (a lone carriage return) would stand in front of the comment once
      // replaced and make the line no comment at all: such a line keeps only its comment.
      if (!IsCleanText(line)) line = CleanText(trimmed);
      continue;
    }
    auto setting = ParseSettingLine(line, false);
    if (!setting) {
      line = CommentedOut(line);  // not a setting: a table header, text without "=", a key TOML cannot take
      continue;
    }
    if (written.count(setting->key)) {
      line = CommentedOut(line);  // a second line for a key would be a duplicate key
      continue;
    }
    const auto it = values_.find(setting->key);
    if (it != values_.end()) {
      const bool text = text_keys_.count(it->first) > 0;
      if (it->second != setting->value || text != setting->quoted || !setting->toml_value || !IsCleanText(line)) {
        line = SettingLineText(it->first, it->second, text);
      }
      written.insert(setting->key);
    } else if (removed.count(setting->key)) {
      line = CommentedOut(line);
    } else if (!setting->toml_value || !IsCleanText(line)) {
      line = CommentedOut(line);
    }
  }

  // Commented-out setting lines of keys that have a value come back in their old place.
  for (std::string& line : lines_) {
    const std::string_view trimmed = TrimSettingText(line);
    if (trimmed.empty() || trimmed[0] != '#') continue;
    auto setting = ParseSettingLine(line, true);
    if (!setting || written.count(setting->key)) continue;
    const auto it = values_.find(setting->key);
    if (it == values_.end()) continue;
    line = SettingLineText(it->first, it->second, text_keys_.count(it->first) > 0);
    written.insert(setting->key);
  }

  // Keys the file does not hold yet, in key order.
  bool block_started = false;
  for (const auto& [key, value] : values_) {
    if (written.count(key)) continue;
    if (!block_started) {
      if (!lines_.empty() && !TrimSettingText(lines_.back()).empty()) lines_.emplace_back();
      lines_.emplace_back(kLauncherBlockHeader);
      block_started = true;
    }
    lines_.push_back(SettingLineText(key, value, text_keys_.count(key) > 0));
  }
  removed_keys_.clear();

  const std::string temporary = path_ + ".tmp";
  const auto failed = [this](const std::string& what, const std::string& path) {
    save_error_ = what + " " + path;
    if (errno != 0) save_error_ += std::string(": ") + std::strerror(errno);
    return false;
  };
  save_error_.clear();
  errno = 0;
  std::FILE* out = OpenFileUtf8(temporary, "wb");
  if (!out) return failed("cannot create", temporary);
  bool ok = true;
  for (const std::string& line : lines_) {
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF) {
      ok = false;
      break;
    }
  }
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    failed("cannot write", temporary);
    RemoveFileUtf8(temporary);
    return false;
  }
  errno = 0;
  if (!MoveFileReplacing(temporary, path_)) return failed("cannot replace", path_);
  return true;
}

}  // namespace lumo
