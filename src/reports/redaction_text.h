// The byte classes every redaction rule shares. Report texts are bytes meant to be UTF-8. A word is made of ASCII
// letters, digits and underscores and of the characters beyond ASCII that are no punctuation, symbol, space or
// format character: a name beside typographic quotes, dashes, an ellipsis, a no-break or ideographic space or a
// byte-order mark stands on its own, as it does beside their ASCII kin. A word also ends where the writing changes
// between letters (a Latin name glued to Japanese, Chinese, Korean, Thai or Arabic text). A byte of an invalid
// sequence counts as a word character. FoldCase and EqualsFolded touch the ASCII letters only; FoldedText reads a
// text in one normal form with the case of every script folded (or as Turkish folds it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// True when the writing changes at i between two characters that would otherwise stand in one word: one is a
// letter of the Latin, Greek or Cyrillic alphabets or a digit of ASCII (or their full-width forms), the other a
// letter of a script written without spaces between its words or with words glued to their particles (Han, Kana,
// Hangul, Thai, Lao, Khmer, Myanmar, Arabic, Hebrew). A combining mark belongs to the letter before it.
bool ScriptChangesAt(std::string_view t, size_t i);
// The same between the letter that ends right before `before` and the one that starts at `after`, with what stands
// between them passed over: a path's slash between Japanese text and "home" ("ファイル/home/...").
bool WritingChangesAcross(std::string_view t, size_t before, size_t after);
// True when JSON's escape of a control character ends right before i: a line feed, carriage return, tab, backspace
// or form feed written "\\n", "\\r", "\\t", "\\b", "\\f" behind one backslash or more ("\\\\n", as a JSON text inside
// another writes it), or "\\u000A" for any control character of ASCII. Chat messages, lobby messages and settings
// are JSON: a word behind a line break stands there on its own. A backslash of a Windows path before a small letter
// reads the same ("C:\\new" holds a word "ew" too); it stays the path's separator for every rule that reads a path.
// Only the bytes right before i are looked at.
inline bool ControlEscapeEndsAt(std::string_view t, size_t i) {
  if (i < 2 || i > t.size()) return false;
  const char letter = t[i - 1];
  if (t[i - 2] == '\\') return letter == 'n' || letter == 'r' || letter == 't' || letter == 'b' || letter == 'f';
  // "\\u0000" to "\\u001F", and "\\u007F".
  if (i < 6 || t[i - 6] != '\\' || t[i - 5] != 'u' || t[i - 4] != '0' || t[i - 3] != '0' || !IsHexDigit(letter)) {
    return false;
  }
  return t[i - 2] == '0' || t[i - 2] == '1' || (t[i - 2] == '7' && (letter == 'f' || letter == 'F'));
}
// The printable ASCII character that is no word character which JSON's escape ends right before i, behind one
// backslash or more: '"' for "\\u0022" (some JSON writers escape quotes, "<", ">", "&" and "'" so), or 0 when
// none ends there (controls are ControlEscapeEndsAt's). Only the six bytes before i are looked at.
inline char EscapedNonWordCharBefore(std::string_view t, size_t i) {
  if (i < 6 || i > t.size() || t[i - 6] != '\\' || t[i - 5] != 'u' || t[i - 4] != '0' || t[i - 3] != '0') return 0;
  const char high = t[i - 2];
  const char low = t[i - 1];
  if (high < '2' || high > '7' || !IsHexDigit(low)) return 0;
  const int value = (high - '0') * 16 + (IsDigit(low) ? low - '0' : (low | 0x20) - 'a' + 10);
  const char c = char(value);
  return value == 0x7F || IsWordChar(c) ? 0 : c;
}
// True when a word starts at i: at the text's start, behind a byte that belongs to no word character, where the
// writing changes, or behind JSON's escape of a control character or of an ASCII character that ends words.
inline bool IsWordStartAt(std::string_view t, size_t i) {
  return i == 0 || !IsWordByteAt(t, i - 1) ||
         (i < t.size() && (IsHighByte(t[i]) || IsHighByte(t[i - 1])) && ScriptChangesAt(t, i)) ||
         ControlEscapeEndsAt(t, i) || EscapedNonWordCharBefore(t, i) != 0;
}
// True when a word that runs up to e ends there: at the text's end, before a byte that belongs to no word
// character, or where the writing changes.
inline bool IsWordEndAt(std::string_view t, size_t e) {
  return e >= t.size() || !IsWordByteAt(t, e) ||
         (e > 0 && (IsHighByte(t[e]) || IsHighByte(t[e - 1])) && ScriptChangesAt(t, e));
}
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

// A text read in one normal form with its case folded (Unicode's NFKC with case folding, as identifiers are
// compared): a name written with a combining accent ("jose" and U+0301), in capitals beyond ASCII ("JOSÉ") or
// in the full-width letters of an Asian keyboard reads as the name does. The text is cut into pieces that the
// normal form never looks across (a character and the marks that go with it, at most a few dozen; a Hangul vowel or
// final that joins no syllable before it starts a piece of its own); the folded text is their folded forms in a
// row, so a match in it that starts and ends where pieces do stands for the bytes of the pieces it covers. A byte of
// no valid sequence is a piece of its own and stays as it is; a character that folds to nothing (a soft hyphen, and
// a control character that the cleaning of a report drops) joins no piece. Marks that style a letter (a line
// through or under it, a circle around it) fold to nothing on it, and a run of blanks folds to one space. With
// `turkic` the capital I folds to the dotless ı and the capital İ to i, as Turkish and Azeri fold them; with `plain`
// every piece folds to its plain letters (PlainOfFolded). Time and room in proportion to the text.
class FoldedText {
 public:
  explicit FoldedText(std::string_view text, bool turkic = false, bool plain = false);
  const std::string& folded() const { return folded_; }
  // The bytes of the text that the folded bytes [begin, end) stand for, or none when either end falls inside a
  // piece's folded form or the span is empty.
  std::optional<std::pair<size_t, size_t>> SourceOf(size_t begin, size_t end) const;

 private:
  struct Piece {
    size_t source_begin;
    size_t source_end;
  };
  std::string folded_;
  std::vector<uint32_t> piece_at_;  // per folded offset and the end: 1 + the piece that starts there, or 0
  std::vector<Piece> pieces_;
};

// True when the text holds a capital I, a capital I with a dot above (İ) or a combining dot above (the İ typed as I
// and U+0307, or left on the i where a capital İ was made small as other languages do), which the Turkic folding
// reads otherwise.
inline bool HasTurkicCapital(std::string_view text) {
  return text.find('I') != std::string_view::npos || text.find("\xC4\xB0") != std::string_view::npos ||
         text.find("\xCC\x87") != std::string_view::npos;
}

// The folded form of a text, as FoldedText reads it.
std::string FoldedForm(std::string_view text, bool turkic = false);
// The folded form of a name as a log writes it without the letters of its own language: the accents and other marks
// of the Latin, Greek and Cyrillic alphabets left off ("jose" for josé, "ΝΙΚΟΣ" for Νίκος, "алена" for Алёна) and
// the letters that have no mark to leave off written as their plain kin (ı, ł, ø, đ, ħ, ŧ as i, l, o, d, h, t:
// "yildiz" for yıldız). Empty when that is the folded form itself, or when fewer than three characters remain (a
// name of two letters spelt so is an ordinary word too often: "is", "le").
std::string PlainLetterForm(std::string_view text);
// A folded text without the marks of the Latin, Greek and Cyrillic alphabets and with the letters that have no mark
// to leave off as their plain kin; `letters` takes the number of characters it holds.
std::string PlainOfFolded(std::string_view folded, size_t* letters = nullptr);
// True when a folded text holds a letter of the Latin, Greek or Cyrillic alphabets beyond ASCII or a general mark:
// only those have plain kin, so a text without them is its own plain form.
bool HasLettersToMakePlain(std::string_view folded);
// True when a folded text writes the folded name with some of its own letters plain: each of its letters is the
// name's letter or that letter's plain kin, with marks of the name left off and none the name does not have
// ("yıldiz" and "yildiz" for yıldız, "IKIÜ" read as "ikiü" for ıkıü; not "jóse" for josé).
bool IsWrittenPlainer(std::string_view written, std::string_view name);

// A text with some of its bytes left out, and for each byte of it and its end where it begins in the source text.
struct MappedText {
  std::string text;
  std::vector<size_t> source;
};
// The text read without the marks of a styled word: a whole word (a run of letters and digits from a word start to a
// word end) of two letters or more whose every letter carries the same mark of the general combining blocks (a tilde
// or a cross below, a double macron below each letter, as text styled for a chat writes it) is read without the
// marks that every letter carries ("j̰d̰ȭḛ" reads "jdoe"), whether a letter is written with the mark behind it or
// composed with it as one character ("j̀d̀òè" reads "jdoe" with ò and è composed; "ãñã" reads "ana"). No word of the
// Latin, Greek or Cyrillic alphabets carries one mark on every letter; a word where some letters carry none keeps its
// marks ("jdoé"), and so does a mark on one letter only beside the shared ones ("j̰d̰ȭḛ́" reads "jdoé"). A letter
// read otherwise maps to where it begins. None when no word is read otherwise.
std::optional<MappedText> WithoutMarksOnEveryLetter(std::string_view text);
// True when the writing changes at i (ScriptChangesAt) from a script whose words stand glued (before) to an
// alphabet (behind).
bool AlphabetFollowsGluedAt(std::string_view t, size_t i);
// The same where what stands glued before i is a name in Han characters: a run of at most four of them, from the
// letter, digit or punctuation before it ("taro山田jiro", "h3山田jiro"; not "IDはtaro", whose Kana is a particle).
bool AlphabetFollowsHanNameAt(std::string_view t, size_t i);
// True when the character at i is a letter of the Latin, Greek or Cyrillic alphabets (no digit).
bool IsAlphabetLetterAt(std::string_view t, size_t i);
// True when the text holds tabs and printable ASCII alone: each byte is a piece of it, and its folded form is the
// text with its letters folded.
inline bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c != '\t' && (c < 0x20 || c >= 0x7F)) return false;
  }
  return true;
}

}  // namespace pugil::redaction
