// The byte classes every redaction rule shares. Report texts are bytes meant to be UTF-8. A word is made of ASCII
// letters, digits and underscores and of the characters beyond ASCII that are no punctuation, symbol, space or
// format character: a name beside typographic quotes, dashes, an ellipsis, a no-break or ideographic space or a
// byte-order mark stands on its own, as it does beside their ASCII kin. A byte of an invalid sequence counts as a
// word character. Case folding touches the ASCII letters only.
#pragma once

#include <cstddef>
#include <string_view>

namespace pugil::redaction {

inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// The byte alone: every byte of 0x80 or more counts. Where a byte beyond ASCII may end a word, IsWordByteAt looks
// at the character it belongs to.
inline bool IsWordChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || IsHighByte(c); }
// True for a character beyond ASCII that ends a word (Unicode punctuation but connector punctuation, symbols,
// spaces, C1 controls and format characters but the two joiners).
bool EndsWord(char32_t point);
// The length of the valid UTF-8 sequence that starts at i, or 0.
size_t Utf8SequenceLength(std::string_view t, size_t i);
// True when the byte at i belongs to a word character: an ASCII letter, digit or underscore, any byte of a character
// beyond ASCII that does not end a word, or a byte of no valid sequence. i < t.size().
bool IsWordByteAt(std::string_view t, size_t i);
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
