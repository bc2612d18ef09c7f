// The byte classes every redaction rule shares. Report texts are bytes meant to be UTF-8: every byte of 0x80 or
// more counts as a word character, and case folding touches the ASCII letters only.
#pragma once

#include <cstddef>
#include <string_view>

namespace pugil::redaction {

inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
inline bool IsWordChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || IsHighByte(c); }
inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }
inline char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// True when the bytes at `at` equal `word`, ASCII letters compared without case.
inline bool EqualsFolded(std::string_view text, size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (FoldCase(text[at + k]) != FoldCase(word[k])) return false;
  }
  return true;
}

// True when the whole text is one of the names, ASCII letters compared without case.
template <size_t N>
bool EqualsOneOf(std::string_view text, const std::string_view (&names)[N]) {
  for (std::string_view name : names) {
    if (name.size() == text.size() && EqualsFolded(text, 0, name)) return true;
  }
  return false;
}

// True when the bytes at `at` equal `word` exactly.
inline bool EqualsAt(std::string_view text, size_t at, std::string_view word) {
  return at <= text.size() && text.size() - at >= word.size() && text.substr(at, word.size()) == word;
}

}  // namespace pugil::redaction
