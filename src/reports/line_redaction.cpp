#include "src/reports/line_redaction.h"

#include <openssl/evp.h>

#include <algorithm>

#include "launcher_kit/utf8.h"
#include "src/reports/address_rules.h"
#include "src/reports/redaction_text.h"

namespace pugil {

namespace {

using namespace redaction;

constexpr std::string_view kSecretKeys[] = {
    "secret",      "password",    "passwd",      "passphrase",  "pwd",         "token",       "api_key",
    "apikey",      "api-key",     "access_key",  "private_key", "session_key", "cookie",      "credential",
    "relay_token", "relay-token", "receipt",     "friend_code", "friend-code", "friend code", "access_token",
    "refresh_token", "auth_token", "sessionid"};
// Keys that name a secret only as a whole key word: "pass" and "sid" begin many plain words.
constexpr std::string_view kWholeSecretKeys[] = {"auth", "pass", "sid"};
constexpr std::string_view kUnixSystemFolders[] = {"bin", "boot", "dev",  "etc",  "lib",  "lib32", "lib64", "nix", "opt",
                                                   "proc", "run", "sbin", "snap", "sys", "tmp",   "usr",   "var"};
constexpr std::string_view kWindowsSystemFolders[] = {"windows", "program files", "program files (x86)", "programdata"};
constexpr std::string_view kUnixProfilePrefixes[] = {"/var/home/", "/run/media/", "/home/", "/Users/", "/media/"};
constexpr std::string_view kSessionPrefixes[] = {"session=", "session_id=", "match=", "invite="};
constexpr std::string_view kFriendCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

bool IsPathStop(char c) {
  return c == '"' || c == ')' || c == ',' || c == '/' || c == ':' || c == '<' || c == '>' || c == '\\';
}
bool IsValueEnd(char c) {
  return c == '\t' || c == ' ' || c == '"' || c == '&' || c == '\'' || c == ')' || c == ',' || c == ';' ||
         c == ']' || c == '}';
}
bool IsForbiddenPathChar(char c) { return c == '"' || c == '<' || c == '>' || c == '|' || c == '*' || c == '?'; }
bool IsKeyChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '_' || IsHighByte(c); }
// A byte of a key word: a word character or a hyphen.
bool IsKeyByteAt(std::string_view t, size_t k) { return t[k] == '-' || IsWordByteAt(t, k); }
bool IsQuote(char c) { return c == '"' || c == '\''; }
// True when c is one of the bytes of `set` (never for 0).
bool IsOneOf(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }

// The code unit that JSON's escape "\\uXXXX" spells, read at its "u" (at u), or none.
std::optional<char32_t> EscapedUnitAt(std::string_view t, size_t u) {
  if (u >= t.size() || t.size() - u < 5 || t[u] != 'u') return std::nullopt;
  char32_t unit = 0;
  for (size_t j = 1; j <= 4; ++j) {
    const int digit = lumo::HexDigitValue(t[u + j]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + char32_t(digit);
  }
  return unit;
}

// True when a JSON escape of an ASCII character that is no word character ends right before i ("\\u002F", a slash).
bool EscapedNonWordCharEndsAt(std::string_view t, size_t i) {
  if (i < 6 || t[i - 6] != '\\') return false;
  const std::optional<char32_t> unit = EscapedUnitAt(t, i - 5);
  return unit && *unit < 0x80 && !IsWordChar(char(*unit));
}

// The byte at p, or the ASCII character that is no word character that JSON's escape at p spells behind one
// backslash or more ("\\u003D", "\\\\u0022"); and where it ends. p < t.size().
std::pair<char, size_t> PlainOrEscapedAt(std::string_view t, size_t p) {
  size_t u = p;
  while (u < t.size() && t[u] == '\\') ++u;
  if (u > p && t.size() - u >= 5) {
    if (const char c = EscapedNonWordCharBefore(t, u + 5); c != 0) return {c, u + 5};
  }
  return {t[p], p + 1};
}

// JSON's escape of a character that may stand in a name, read at the first backslash of a run (k): a character
// beyond ASCII ("\\u00e9" for é), one beyond the basic plane as its pair of surrogates ("\\ud842\\udfb7"), or an
// ASCII word character ("\\u006A"); never the escape of an ASCII character that is no word character ("\\u002F",
// "\\u0022"). Also escaped again, as a JSON text inside another writes it ("\\\\u00e9"). Of a run of more than two
// backslashes only the last one or two are the escape's own: the others are backslashes of the text, escaped
// ("C:\\\\Users\\\\\\u00e9ric" once, "\\\\\\\\\\\\u00e9" twice).
struct NameEscape {
  size_t begin;      // where its own backslashes begin
  size_t end;
  char32_t point;    // 0 for a surrogate without its other half
};

std::optional<NameEscape> NameEscapeAt(std::string_view t, size_t k) {
  size_t u = k;
  while (u < t.size() && t[u] == '\\') ++u;
  const size_t run = u - k;
  const std::optional<char32_t> unit = run > 0 ? EscapedUnitAt(t, u) : std::nullopt;
  if (!unit || (*unit < 0x80 && !IsWordChar(char(*unit)))) return std::nullopt;
  const size_t own = run <= 2 ? run : run % 2 == 1 ? 1 : 2;
  NameEscape escape{u - own, u + 5, *unit};
  if (*unit >= 0xD800 && *unit <= 0xDFFF) {
    escape.point = 0;
    // The high half and the low half behind it, with as many backslashes of its own.
    size_t v = escape.end;
    while (v < t.size() && v - escape.end < own && t[v] == '\\') ++v;
    const std::optional<char32_t> low = v - escape.end == own ? EscapedUnitAt(t, v) : std::nullopt;
    if (*unit <= 0xDBFF && low && *low >= 0xDC00 && *low <= 0xDFFF) {
      escape.point = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
      escape.end = v + 5;
    }
  }
  return escape;
}

// How many times over a text is read percent-encoded: an escape of an escape ("%252F", "%256A") is a text encoded
// twice, as a URL carried in another URL's query holds it.
constexpr int kMostEncodings = 4;

// The byte a percent escape at k spells, encoded `level` times over ("%C3" for 0xC3, "%25C3" at level 1), or none.
std::optional<unsigned char> EscapedByteAt(std::string_view t, size_t k, size_t level) {
  const size_t length = 3 + 2 * level;
  if (k >= t.size() || t.size() - k < length || t[k] != '%') return std::nullopt;
  for (size_t j = 0; j < level; ++j) {
    if (t[k + 1 + 2 * j] != '2' || t[k + 2 + 2 * j] != '5') return std::nullopt;
  }
  const char high = t[k + length - 2];
  const char low = t[k + length - 1];
  if (!IsHexDigit(high) || !IsHexDigit(low)) return std::nullopt;
  const auto digit = [](char c) { return IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10; };
  return static_cast<unsigned char>(digit(high) * 16 + digit(low));
}

// True when the percent escape at k (encoded `level` times over) spells a byte of a character beyond ASCII that the
// escapes of its level around it spell whole ("%CC%8A", a combining ring; "%25CC%258A").
bool SpellsPartOfEscapedCharacter(std::string_view t, size_t k, size_t level) {
  const std::optional<unsigned char> byte = EscapedByteAt(t, k, level);
  if (!byte || *byte < 0x80) return false;
  const size_t stride = 3 + 2 * level;
  size_t lead = k;
  for (int back = 0; back < 3 && lead >= stride; ++back) {
    const std::optional<unsigned char> at = EscapedByteAt(t, lead, level);
    if (!at || (*at & 0xC0) != 0x80 || !EscapedByteAt(t, lead - stride, level)) break;
    lead -= stride;
  }
  std::string bytes;
  for (size_t j = lead; bytes.size() < 4; j += stride) {
    const std::optional<unsigned char> at = EscapedByteAt(t, j, level);
    if (!at) break;
    bytes.push_back(char(*at));
  }
  const size_t length = Utf8SequenceLength(bytes, 0);
  return length > 0 && (k - lead) / stride < length;
}

// True when the bytes at i are the hexadecimal digits of a percent escape, encoded once or more ("8A" of "%8A" and
// of "%258A"), that spells part of a character: they are no letters of a word ("A%CC%8AKI" holds no word "8AKI").
bool InEscapeOfPartOfACharacter(std::string_view t, size_t i) {
  size_t k = i;
  for (int level = 1; level < kMostEncodings && k >= 2 && t[k - 2] == '2' && t[k - 1] == '5'; ++level) k -= 2;
  return k > 0 && t[k - 1] == '%' && SpellsPartOfEscapedCharacter(t, k - 1, (i - k) / 2);
}

// A word start, or the first byte behind a percent escape ("%5C" in a URL-encoded path) or behind a JSON escape of
// a character that ends words ("\\u002F"); never the digits of an escape of part of a character.
bool IsWordStartOrEscaped(std::string_view t, size_t i) {
  if (InEscapeOfPartOfACharacter(t, i)) return false;
  return IsWordStartAt(t, i) || (i >= 3 && t[i - 3] == '%' && IsHexDigit(t[i - 2]) && IsHexDigit(t[i - 1])) ||
         EscapedNonWordCharEndsAt(t, i);
}

// The labels the rules write. A name that exactly fills the brackets of one ("<home>" with a user called home) is
// that label, written by an earlier rule or run; a name in brackets of any other kind ("<johnsmith>") is the name.
constexpr std::string_view kLabels[] = {"<secret>", "<home>",        "<install>",   "<network-path>", "<folder>",
                                        "<email>",  "<own-code>",    "<friend-code>", "<session>",    "<session_id>",
                                        "<match>",  "<invite>",      "<ipv4>",      "<ipv6>",         "<mac>",
                                        "<user>",   "<computer>",    "<name>"};

bool FillsALabel(std::string_view t, size_t i, size_t e) {
  if (i == 0 || e >= t.size() || t[i - 1] != '<' || t[e] != '>') return false;
  return std::find(std::begin(kLabels), std::end(kLabels), t.substr(i - 1, e - i + 2)) != std::end(kLabels);
}

// True when percent escapes at e spell a word character ("%C3%A9", "%41"): the word goes on in them, and the
// reading of the decoded text judges it.
bool EscapedWordCharAt(std::string_view t, size_t e) {
  std::string bytes;
  for (size_t k = e; bytes.size() < 4 && k + 2 < t.size() && t[k] == '%' && IsHexDigit(t[k + 1]) &&
                     IsHexDigit(t[k + 2]);
       k += 3) {
    const auto digit = [](char c) { return IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10; };
    bytes.push_back(char(digit(t[k + 1]) * 16 + digit(t[k + 2])));
    if (!IsHighByte(bytes[0])) break;
  }
  if (bytes.empty()) return false;
  if (!IsHighByte(bytes[0])) return IsWordChar(bytes[0]);
  return Utf8SequenceLength(bytes, 0) > 0 && IsWordByteAt(bytes, 0);
}

// True when JSON's escape of a word character begins at e ("\\u00e9", "\\u0301"): the word goes on in it, and the
// reading of the decoded text judges it. A backslash of the text before the escape ("\\\\\\u00e9") ends the word.
bool JsonEscapedWordCharAt(std::string_view t, size_t e) {
  if (e >= t.size() || t[e] != '\\') return false;
  const std::optional<NameEscape> escape = NameEscapeAt(t, e);
  if (!escape || escape->begin != e || escape->point == 0) return false;
  std::string letter;
  lumo::AppendUtf8(letter, uint32_t(escape->point));
  return IsWordByteAt(letter, 0);
}

// True when the bytes [i, e) stand as a whole word ("%5CAlice" counts, "jose%CC%81" and "jose\\u0301" are the
// decoded readings' to judge) and fill no label.
bool IsWholeWordAt(std::string_view t, size_t i, size_t e) {
  return IsWordStartOrEscaped(t, i) && IsWordEndAt(t, e) && !FillsALabel(t, i, e) && !EscapedWordCharAt(t, e) &&
         !JsonEscapedWordCharAt(t, e);
}

// The length of a slash at k, written plain or as JSON escapes it: behind a run of backslashes ("\\/", "\\\\/") or
// as the escape "\\u002F" behind one backslash or more; 0 for none.
size_t SlashLength(std::string_view t, size_t k) {
  size_t e = k;
  while (e < t.size() && t[e] == '\\') ++e;
  if (e < t.size() && t[e] == '/') return e + 1 - k;
  if (e > k && EscapedUnitAt(t, e) == U'/') return e + 5 - k;
  return 0;
}

// Where a slash in any of the forms SlashLength reads begins, backslashes included, when it ends right before `end`;
// npos for none.
size_t SlashStartBefore(std::string_view t, size_t end) {
  size_t k = std::string_view::npos;
  if (end > 0 && t[end - 1] == '/') {
    k = end - 1;
  } else if (end >= 6 && t[end - 6] == '\\' && EscapedUnitAt(t, end - 5) == U'/') {
    k = end - 5;
  } else {
    return k;
  }
  while (k > 0 && t[k - 1] == '\\') --k;
  return k;
}

// True when the bytes at k are the letters of JSON's escape of a slash, "u002F", behind a backslash.
bool EscapedSlashLettersAt(std::string_view t, size_t k) {
  return k > 0 && t[k - 1] == '\\' && EscapedUnitAt(t, k) == U'/';
}

// The first position at or after `from` that satisfies the test, or the length.
template <typename Test>
size_t FirstFrom(std::string_view t, size_t from, Test test) {
  while (from < t.size() && !test(t[from])) ++from;
  return from;
}

// The first position at or after `from` behind a run of separators, JSON's escaped slashes ("\\u002F") among them.
size_t SkipSeparators(std::string_view t, size_t from) {
  size_t k = from;
  while (k < t.size() && (IsSeparator(t[k]) || EscapedSlashLettersAt(t, k))) {
    k += IsSeparator(t[k]) ? 1 : 5;
  }
  return k;
}
size_t NextPathStop(std::string_view t, size_t from) { return FirstFrom(t, from, IsPathStop); }

// Where a user's folder name that starts at `from` ends: at the next path stop, the backslashes of JSON's escapes of
// its letters ("jos\\u00e9") not among them.
size_t FolderNameEnd(std::string_view t, size_t from) {
  size_t k = NextPathStop(t, from);
  while (k < t.size() && t[k] == '\\') {
    const std::optional<NameEscape> escape = NameEscapeAt(t, k);
    if (!escape) break;
    k = NextPathStop(t, escape->end);
  }
  return k;
}

// The text as it reads with JSON's escapes of the characters that may stand in a name decoded (NameEscapeAt:
// "jos\\u00e9" reads "josé", "\\u006Adoe" reads "jdoe"), each decoded character mapped to where its escape's own
// backslashes begin; a surrogate without its other half stays as written. None when nothing is decoded. One pass:
// each run of backslashes is read once.
// Where the first escape that JsonEscapesDecoded decodes begins its run of backslashes, or npos.
size_t FirstDecodedEscape(std::string_view t) {
  size_t first = t.find('\\');
  while (first != std::string_view::npos) {
    const std::optional<NameEscape> escape = NameEscapeAt(t, first);
    if (escape && escape->point != 0) break;
    first = t.find('\\', FirstFrom(t, first, [](char c) { return c != '\\'; }));
  }
  return first;
}

std::optional<MappedText> JsonEscapesDecoded(std::string_view t) {
  const size_t first = FirstDecodedEscape(t);  // looked for before anything is built
  if (first == std::string_view::npos) return std::nullopt;
  MappedText decoded;
  decoded.text.reserve(t.size());
  decoded.source.reserve(t.size() + 1);
  const auto copy = [&](size_t from, size_t to) {
    decoded.text.append(t.substr(from, to - from));
    for (size_t k = from; k < to; ++k) decoded.source.push_back(k);
  };
  copy(0, first);
  size_t k = first;
  while (k < t.size()) {
    if (t[k] != '\\') {
      copy(k, k + 1);
      ++k;
      continue;
    }
    const std::optional<NameEscape> escape = NameEscapeAt(t, k);
    if (!escape || escape->point == 0) {
      const size_t run_end = FirstFrom(t, k, [](char c) { return c != '\\'; });
      copy(k, run_end);
      k = run_end;
      continue;
    }
    copy(k, escape->begin);
    lumo::AppendUtf8(decoded.text, uint32_t(escape->point));
    decoded.source.resize(decoded.text.size(), escape->begin);
    k = escape->end;
  }
  decoded.source.push_back(t.size());
  return decoded;
}

// --- Rule 2 ---------------------------------------------------------------------------------------------------

// For each position that holds a separator, where its run of separators ends, JSON's escaped slashes ("\\u002F")
// among them; built once per text, so that a long run is stepped over in one step from any of its positions.
std::vector<size_t> SeparatorRunEnds(std::string_view t) {
  std::vector<size_t> ends(t.size());
  const auto in_run = [&](size_t k) { return IsSeparator(t[k]) || EscapedSlashLettersAt(t, k); };
  for (size_t k = t.size(); k-- > 0;) {
    if (!in_run(k)) {
      ends[k] = k;
      continue;
    }
    const size_t next = IsSeparator(t[k]) ? k + 1 : k + 5;
    ends[k] = next < t.size() && in_run(next) ? ends[next] : next;
  }
  return ends;
}

// The length of the current text that the folder matches at i (runs of separators on either side count as one),
// or none.
std::optional<size_t> MatchPathTerm(std::string_view t, const std::vector<size_t>& run_ends, size_t i,
                                    std::string_view term) {
  size_t a = i;
  size_t b = 0;
  while (b < term.size()) {
    if (a >= t.size()) return std::nullopt;
    if (IsSeparator(term[b])) {
      if (!IsSeparator(t[a])) return std::nullopt;
      a = run_ends[a];
      while (b < term.size() && IsSeparator(term[b])) ++b;
    } else {
      if (FoldCase(t[a]) != FoldCase(term[b])) return std::nullopt;
      ++a;
      ++b;
    }
  }
  if (!IsWordEndAt(t, a)) return std::nullopt;
  return a - i;
}

// A span of a text and the label that replaces it.
struct LabelledSpan {
  size_t begin;
  size_t end;
  std::string_view label;
};

// The text with each span (in order, none overlapping another) replaced by its label.
std::string ReplaceLabelledSpans(std::string_view t, const std::vector<LabelledSpan>& spans) {
  if (spans.empty()) return std::string(t);
  std::string out;
  out.reserve(t.size());
  size_t copied = 0;
  for (const LabelledSpan& span : spans) {
    out.append(t.substr(copied, span.begin - copied));
    out += span.label;
    copied = span.end;
  }
  out.append(t.substr(copied));
  return out;
}

// Where the folders stand in the text, each where the first of them that matches at a word start does.
std::vector<LabelledSpan> PathTermSpans(std::string_view t, const std::vector<PathTerm>& path_terms) {
  const std::vector<size_t> run_ends = SeparatorRunEnds(t);
  std::vector<LabelledSpan> spans;
  size_t i = 0;
  while (i < t.size()) {
    if (IsWordStartAt(t, i)) {
      bool fired = false;
      for (const PathTerm& term : path_terms) {
        if (const std::optional<size_t> length = MatchPathTerm(t, run_ends, i, term.text)) {
          spans.push_back({i, i + *length, term.label});
          i += *length;
          fired = true;
          break;
        }
      }
      if (fired) continue;
    }
    ++i;
  }
  return spans;
}

// The folders as they stand, then as the text reads with JSON's escapes of their letters decoded
// ("\\/data\\/homes\\/jos\\u00e9"): there the escapes that spell them go with them.
std::string ApplyPathTerms(std::string_view t, const std::vector<PathTerm>& path_terms) {
  if (path_terms.empty()) return std::string(t);
  std::string out = ReplaceLabelledSpans(t, PathTermSpans(t, path_terms));
  const std::optional<MappedText> reading = JsonEscapesDecoded(out);
  if (!reading) return out;
  std::vector<LabelledSpan> spans = PathTermSpans(reading->text, path_terms);
  for (LabelledSpan& span : spans) span = {reading->source[span.begin], reading->source[span.end], span.label};
  return ReplaceLabelledSpans(out, spans);
}

// --- Rule 3 ---------------------------------------------------------------------------------------------------

std::optional<size_t> WindowsProfileEnd(std::string_view t, size_t i) {
  const size_t n = t.size();
  if (!(i + 3 < n && IsAsciiLetter(t[i]) && t[i + 1] == ':' && IsSeparator(t[i + 2]) && IsWordStartAt(t, i))) {
    return std::nullopt;
  }
  const size_t j = SkipSeparators(t, i + 3);
  if (n - j < 5 || !EqualsFolded(t, j, "users") || !(j + 5 < n) || !IsSeparator(t[j + 5])) return std::nullopt;
  const size_t k = SkipSeparators(t, j + 6);
  const size_t e = FolderNameEnd(t, k);
  if (e == k) return std::nullopt;  // no user's folder behind "Users"
  return e;
}

// A path starts at the slash at i behind no word, behind JSON's escape of a control character ("\\n/home/..."), or
// where the writing changes across it as it does between Japanese text and a folder's Latin name
// ("ファイル/home/marta/...").
bool PathStartsAt(std::string_view t, size_t i, size_t slash_length = 1) {
  const char escaped = EscapedNonWordCharBefore(t, i);
  return i == 0 || (!IsWordByteAt(t, i - 1) && t[i - 1] != '.') || ControlEscapeEndsAt(t, i) ||
         (escaped != 0 && escaped != '.') || (IsHighByte(t[i - 1]) && WritingChangesAcross(t, i, i + slash_length));
}

// Where the profile prefix ends when it stands at i, its slashes written plain or as JSON escapes them ("\\/home\\/",
// "\\u002Fhome\\u002F"); none when it does not.
std::optional<size_t> ProfilePrefixEnd(std::string_view t, size_t i, std::string_view prefix) {
  size_t k = i;
  for (const char c : prefix) {
    if (c == '/') {
      const size_t slash = SlashLength(t, k);
      if (slash == 0) return std::nullopt;
      k += slash;
    } else if (k >= t.size() || t[k] != c) {
      return std::nullopt;
    } else {
      ++k;
    }
  }
  return k;
}

std::optional<size_t> UnixProfileEnd(std::string_view t, size_t i) {
  // A slash JSON escapes is read from the first backslash before it, once per run of backslashes; behind another
  // escape ("\\u002F\\u002Fhome") it starts a path as it does behind a plain slash.
  if (t[i] == '/') {
    if (!PathStartsAt(t, i)) return std::nullopt;
    // Behind a backslash the slash is an escape's, read from the backslash; the plain prefix still counts.
    if (i > 0 && t[i - 1] == '\\') {
      for (std::string_view prefix : kUnixProfilePrefixes) {
        if (EqualsAt(t, i, prefix) && i + prefix.size() < t.size()) return FolderNameEnd(t, i + prefix.size());
      }
      return std::nullopt;
    }
  } else if (t[i] != '\\' || (i > 0 && t[i - 1] == '\\') ||
             !(PathStartsAt(t, i, std::max<size_t>(SlashLength(t, i), 1)) || EscapedNonWordCharEndsAt(t, i))) {
    return std::nullopt;
  }
  for (std::string_view prefix : kUnixProfilePrefixes) {
    const std::optional<size_t> end = ProfilePrefixEnd(t, i, prefix);
    if (end && *end < t.size()) return FolderNameEnd(t, *end);
  }
  return std::nullopt;
}

std::optional<size_t> NetworkShareEnd(std::string_view t, size_t i) {
  const size_t n = t.size();
  if (!(i + 1 < n && t[i] == '\\' && t[i + 1] == '\\')) return std::nullopt;
  // The byte before is looked at first: inside a long run of separators no position but the first starts a share,
  // and none of them steps over the rest of the run.
  if (i > 0) {
    const char before = t[i - 1];
    if ((IsWordByteAt(t, i - 1) && !ControlEscapeEndsAt(t, i)) || before == ':' || IsSeparator(before)) {
      return std::nullopt;
    }
    if (i >= 6 && t.substr(i - 6, 6) == "<home>") return std::nullopt;
    if (i >= 9 && t.substr(i - 9, 9) == "<install>") return std::nullopt;
  }
  const size_t h = SkipSeparators(t, i + 1);
  if (h >= n || !IsWordByteAt(t, h)) return std::nullopt;
  const size_t host_end = NextPathStop(t, h);
  if (host_end == n || !IsSeparator(t[host_end])) return host_end;
  const size_t s = SkipSeparators(t, host_end + 1);
  if (s == n) return n;
  const size_t share_end = NextPathStop(t, s);
  size_t u = FindPathEnd(t, share_end);
  while (u > share_end && IsSeparator(t[u - 1])) --u;
  size_t q = u;
  while (q > share_end && !IsSeparator(t[q - 1])) --q;
  if (q == share_end) return u;  // no separator between the share and the path's end
  --q;                            // the last separator
  while (q > share_end && IsSeparator(t[q - 1])) --q;
  return q;
}

std::string ApplyProfilesAndShares(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    if (std::optional<size_t> e = WindowsProfileEnd(t, i)) {
      out += "<home>";
      i = *e;
    } else if ((e = UnixProfileEnd(t, i))) {
      out += "<home>";
      i = *e;
    } else if ((e = NetworkShareEnd(t, i))) {
      out += "<network-path>";
      i = *e;
    } else {
      out.push_back(t[i++]);
    }
  }
  return out;
}

// --- Rule 4 ---------------------------------------------------------------------------------------------------

// "<folder>" and the path's last component with the separator before it.
void AppendFolderReplacement(std::string& out, std::string_view t, size_t b, size_t e) {
  size_t e2 = e;
  while (e2 > b && IsSeparator(t[e2 - 1])) --e2;
  out += "<folder>";
  size_t last = e2;
  while (last > b && !IsSeparator(t[last - 1])) --last;
  if (last > b) {
    out.append(t.substr(last - 1, e2 - last + 1));
  } else {
    out.push_back(t[b - 1]);
    out.append(t.substr(b, e2 - b));
  }
}

bool IsWindowsSystemPath(std::string_view t, size_t b, size_t length) {
  for (std::string_view name : kWindowsSystemFolders) {
    if (name.size() > length || !EqualsFolded(t, b, name)) continue;
    if (length == name.size() || IsSeparator(t[b + name.size()])) return true;
  }
  return false;
}

std::string ApplyOtherFolders(std::string_view t) {
  const size_t n = t.size();
  std::string out;
  out.reserve(n);
  size_t system_end = 0;  // where the last system path read ends
  size_t i = 0;
  while (i < n) {
    const char c = t[i];
    if (i + 2 < n && IsAsciiLetter(c) && t[i + 1] == ':' && IsSeparator(t[i + 2]) && IsWordStartAt(t, i)) {
      const size_t b = SkipSeparators(t, i + 3);
      // A path that starts inside another ends where that one does.
      const size_t e = b < system_end ? system_end : FindPathEnd(t, b);
      if (IsWindowsSystemPath(t, b, e - b)) {
        // A system path stays, and the scan goes on inside it: a path runs on across blanks, and another folder
        // written behind it on the line ("C:\Windows\x.dll D:\Games\mine\save.dat") is a folder all the same.
        out.append(t.substr(i, b - i));
        i = b;
        system_end = e;
        continue;
      }
      AppendFolderReplacement(out, t, b, e);
      i = e;
      continue;
    }
    // The byte before is a blank, a quote, a parenthesis or an equals sign, in ASCII or beyond ("«/mnt/x»"), or JSON's
    // escape of a control character ends there ("\\n/mnt/x"). A word of another writing right before the slash starts
    // no path here: the slashes between words of two writings are as often a list ("日本語/English/Deutsch"); a home
    // folder is known by its own name (rule 3).
    if (c == '/' && i + 1 < n && IsWordByteAt(t, i + 1) &&
        (i == 0 || t[i - 1] == '\t' || t[i - 1] == ' ' || t[i - 1] == '"' || t[i - 1] == '\'' || t[i - 1] == '(' ||
         t[i - 1] == '=' || (IsHighByte(t[i - 1]) && !IsWordByteAt(t, i - 1)) || ControlEscapeEndsAt(t, i) ||
         IsOneOf(EscapedNonWordCharBefore(t, i), " \"'(="))) {
      const size_t stop = NextPathStop(t, i + 1);
      if (stop < n && IsSeparator(t[stop])) {
        const std::string_view first = t.substr(i + 1, stop - i - 1);
        if (!EqualsOneOf(first, kUnixSystemFolders)) {
          const size_t e = FindPathEnd(t, i + 1);
          AppendFolderReplacement(out, t, i + 1, e);
          i = e;
          continue;
        }
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

// --- Rule 5 ---------------------------------------------------------------------------------------------------

// --- E-mail addresses -------------------------------------------------------------------------------------------

bool IsMailLocalChar(char c) { return IsWordChar(c) || c == '.' || c == '%' || c == '+' || c == '-'; }
bool IsMailLabelChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '-' || IsHighByte(c); }
// The same for the byte at k: beyond ASCII only a word's character, no punctuation or space.
bool IsMailLocalByteAt(std::string_view t, size_t k) {
  return IsHighByte(t[k]) ? IsWordByteAt(t, k) : IsMailLocalChar(t[k]);
}
bool IsMailLabelByteAt(std::string_view t, size_t k) {
  return IsHighByte(t[k]) ? IsWordByteAt(t, k) : IsMailLabelChar(t[k]);
}

// The length of an at sign written URL-encoded at k, once or more ("%40", "%2540"), or 0.
size_t EncodedAtSignLength(std::string_view t, size_t k) {
  if (k >= t.size() || t[k] != '%') return 0;
  size_t j = k + 1;
  while (EqualsAt(t, j, "25")) j += 2;
  return EqualsAt(t, j, "40") ? j + 2 - k : 0;
}

// The secret rules run first: a run of a secret inside an address is a label by now, and the address holds it
// as it held the run ("bob<secret>@example.org"), so the rest of the address still goes.
constexpr std::string_view kSecretLabel = "<secret>";

// True when a URL's "://" ends right before i, in any of the forms SchemeMarkLength reads (":\\/\\/" too).
bool SchemeMarkEndsAt(std::string_view t, size_t i) {
  size_t k = i;
  for (int slash = 0; slash < 2; ++slash) {
    k = SlashStartBefore(t, k);
    if (k == std::string_view::npos) return false;
  }
  return k > 0 && t[k - 1] == ':';
}

// The end of the e-mail address that starts at i ("name@example.org", "name%40example.org" in a URL), or none. A
// change of writing ends an address as it ends a word ("メールjdoe@example.comまで"), but for a local part whose
// letters go on in a glued script ("taro山田@example.jp" is one address), and for one that began with a letter of an
// alphabet and comes back to it behind a name in Han characters ("taro山田jiro@example.jp"; behind a number they
// count it, "1败qa@..."). A URL's user part is none (the URL rule takes it). `crossed`, when given, is set to where
// the local part was read up to when it came back so.
std::optional<size_t> MailAddressEnd(std::string_view t, size_t i, size_t* crossed = nullptr) {
  const size_t n = t.size();
  // No address begins inside a run of backslashes (looked at first: from there the run is read no further). A slash
  // that JSON escapes as "\\u002F" ends what stands before it, and its letters begin no address; nor do the letters of
  // JSON's escape of a letter that the address before it holds ("jos\\u00e9@..." is one address), so that a run of
  // such escapes is read once from its start, not again from each of them. The run of backslashes is read back only
  // from the byte behind it.
  if (i > 0 && t[i - 1] == '\\') {
    if (t[i] == '\\' || SlashLength(t, i - 1) > 0) return std::nullopt;
    size_t run = i - 1;
    while (run > 0 && t[run - 1] == '\\') --run;
    const std::optional<NameEscape> escape = NameEscapeAt(t, run);
    if (escape && escape->begin > 0 && IsMailLocalByteAt(t, escape->begin - 1)) return std::nullopt;
  }
  if (i > 0 && IsMailLocalByteAt(t, i - 1) && !ScriptChangesAt(t, i) && !EscapedNonWordCharEndsAt(t, i)) {
    return std::nullopt;
  }
  if (SchemeMarkEndsAt(t, i)) return std::nullopt;
  if (i >= kSecretLabel.size() && t.substr(i - kSecretLabel.size(), kSecretLabel.size()) == kSecretLabel) {
    return std::nullopt;  // the address began before the label
  }
  bool came_back = false;
  size_t at = i;
  size_t sign = 0;
  while (at < n) {
    if (t[at] == '@') {
      sign = 1;
      break;
    }
    if (t.substr(at, kSecretLabel.size()) == kSecretLabel) {
      at += kSecretLabel.size();
      continue;
    }
    if (t[at] == '\\') {
      const std::optional<NameEscape> escape = NameEscapeAt(t, at);
      if (!escape || escape->begin != at || escape->point == 0) break;
      at = escape->end;
      continue;
    }
    if ((sign = EncodedAtSignLength(t, at)) > 0 || !IsMailLocalByteAt(t, at)) break;
    if (at > i && AlphabetFollowsGluedAt(t, at)) {
      if (!AlphabetFollowsHanNameAt(t, at) || !IsAlphabetLetterAt(t, i)) break;
      came_back = true;
    }
    ++at;
  }
  if (crossed && came_back) *crossed = at;
  if (at == i || sign == 0) return std::nullopt;

  // Two labels or more behind the at sign, the last of at least two letters.
  size_t e = at + sign;
  size_t labels = 0;
  size_t last_start = e;
  for (;;) {
    const size_t start = e;
    for (;;) {
      if (e < n && IsMailLabelByteAt(t, e) && !(e > start && ScriptChangesAt(t, e))) {
        ++e;
      } else if (t.substr(e, kSecretLabel.size()) == kSecretLabel) {
        e += kSecretLabel.size();
      } else {
        break;
      }
    }
    if (e == start) return std::nullopt;
    ++labels;
    last_start = start;
    if (e + 1 < n && t[e] == '.' && IsMailLabelChar(t[e + 1])) {
      ++e;
      continue;
    }
    break;
  }
  if (labels < 2 || e - last_start < 2) return std::nullopt;
  for (size_t k = last_start; k < e; ++k) {
    if (!IsAsciiLetter(t[k]) && !IsHighByte(t[k])) return std::nullopt;
  }
  if (e < n && (t[e] == '@' || !IsWordEndAt(t, e))) return std::nullopt;
  // A user part that the rule before took whole, before a host with a port ("<secret>@proxy.example:8080"), leaves
  // the host as it is: no e-mail address has a port.
  bool labels_only = (at - i) % kSecretLabel.size() == 0;
  for (size_t k = i; labels_only && k < at; k += kSecretLabel.size()) {
    labels_only = t.substr(k, kSecretLabel.size()) == kSecretLabel;
  }
  if (labels_only && e + 1 < n && t[e] == ':' && IsDigit(t[e + 1])) return std::nullopt;
  return e;
}

// --- The user and password of a URL -----------------------------------------------------------------------------

// The length of the "://" of a URL at k, also as JSON writes it with its slashes escaped (":\\/\\/", once or more:
// ":\\\\/\\\\/", or ":\\u002F\\u002F"), or 0.
size_t SchemeMarkLength(std::string_view t, size_t k) {
  if (t[k] != ':') return 0;
  size_t e = k + 1;
  for (int slash = 0; slash < 2; ++slash) {
    const size_t length = e < t.size() ? SlashLength(t, e) : 0;
    if (length == 0) return 0;
    e += length;
  }
  return e - k;
}

// True when a key and "=" follow the byte at k: a field of its own begins there ("https://host,contact=...").
bool StartsKeyAssignment(std::string_view t, size_t k) {
  size_t e = k + 1;
  while (e < t.size() && (IsAsciiLetter(t[e]) || IsDigit(t[e]) || t[e] == '_' || t[e] == '-' || t[e] == '.')) ++e;
  return e > k + 1 && e < t.size() && t[e] == '=';
}

// True when the authority of a URL (its user part and host) ends at k whatever stands before: its path, query or
// fragment begins, the URL ends (a blank, a quote, an angle bracket), or a slash escaped as JSON escapes it comes
// ("\\/", "\\u002F"). A backslash of any other kind may be a byte of the user part: a Windows domain stands before
// the user's name ("smb://CORP\\svc:pw@host").
bool EndsAuthorityAt(std::string_view t, size_t k) {
  const char c = t[k];
  if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '<' || c == '>') {
    return true;
  }
  return c == '\\' && SlashLength(t, k) > 0;
}

std::optional<size_t> BareHostEnd(std::string_view t, size_t h, bool& address, bool& port);

// True when the bytes [h, k) are a host that no user's name is: an IPv4 or IPv6 address, a name of two labels or
// more, or localhost, with a port or without.
bool IsHostUpTo(std::string_view t, size_t h, size_t k) {
  bool address = false, port = false;
  const std::optional<size_t> e = h < k ? BareHostEnd(t, h, address, port) : std::nullopt;
  if (!e || *e != k) return false;
  if (address) return true;
  std::string_view name = t.substr(h, k - h);
  if (port) name = name.substr(0, name.rfind(':'));
  return name.find('.') != std::string_view::npos || (name.size() == 9 && EqualsFolded(name, 0, "localhost"));
}

// The last at sign from `start` before the authority ends, or npos; the secret labels written already are passed
// over. `end` is where the authority ends.
//
// A list of keys and values may follow a URL with no blank between ("url=https://host,contact=sam@x.com"): a field
// of it (a bare ",", or ",", ";" or "&" with a key and "=") ends the authority before it only where nothing else can
// be meant. Every at sign behind the field, up to where the authority ends otherwise, must be that of an e-mail
// address that fills a field's value, with a letter before its at sign and no port and no path behind it (an at sign
// of any other kind is the user's: "ws://svc,key=1@10.0.0.5", "ws://svc,key=x@relay.example.net:443/x"), unless no
// host follows the last one ("x=https://h&y=1@2"). And the authority before the field must hold no user's password:
// with no colon and no at sign in it, it is a host (any for a key's field, a name of two labels or more or an
// address for a bare ","); with either, the host behind its last at sign, or the whole of it, must be an address or
// a name of two labels or more, with a port or without. A password that holds ",key=" ("ws://svc:secret,key=1@...")
// so goes with the rest of the user part, as does a host of one label and a port before a list
// ("wss://svc:443,contact=sam@x.com"), which no rule can tell from a user and a password of digits.
size_t LastAtSignOfAuthority(std::string_view t, size_t start, size_t& end) {
  struct Field {
    size_t at;       // where it begins
    size_t value;    // where its value begins
    size_t at_sign;  // the last at sign before it, or npos
    bool colon;      // a colon stands before it
  };
  std::vector<Field> fields;
  size_t at = std::string_view::npos;
  bool colon = false;
  bool domain = false;
  for (end = start; end < t.size();) {
    if (t.substr(end, kSecretLabel.size()) == kSecretLabel) {
      end += kSecretLabel.size();
      continue;
    }
    const char c = t[end];
    if (c == '\\') {
      // A run of backslashes is read once: an escaped slash behind it ends the authority, and so does a second run
      // (a share and its folders, "smb://server\\share\\a@b.txt"): a domain stands once before a user.
      if (SlashLength(t, end) > 0 || domain) break;
      domain = true;
      while (end < t.size() && t[end] == '\\') ++end;
      continue;
    }
    if (EndsAuthorityAt(t, end)) break;
    if (c == ',' || ((c == ';' || c == '&') && StartsKeyAssignment(t, end))) {
      size_t value = end + 1;
      if (StartsKeyAssignment(t, end)) value = t.find('=', end) + 1;
      fields.push_back({end, value, at, colon});
    }
    if (c == '@') at = end;
    if (c == ':') colon = true;
    ++end;
  }
  if (fields.empty() || at == std::string_view::npos) return at;
  // Read as a URL is read, the user part would end at the last at sign; where no host follows it ("h&y=1@2"), the
  // fields are fields whatever their values.
  bool address = false, port = false;
  const bool host_behind = BareHostEnd(t, at + 1, address, port).has_value();
  const bool path_behind = end < t.size() && (t[end] == '/' || t[end] == '?' || t[end] == '#' || t[end] == '\\');
  // From the last field back: whether every at sign from the field on is an e-mail address's that fills a value.
  std::vector<bool> only_addresses(fields.size() + 1, true);
  for (size_t k = fields.size(); k-- > 0;) {
    const size_t value_end = k + 1 < fields.size() ? fields[k + 1].at : end;
    const std::string_view value = t.substr(fields[k].value, value_end - fields[k].value);
    bool addresses = true;
    if (value.find('@') != std::string_view::npos) {
      // No e-mail address has a port, and none stands before a URL's path, query or fragment.
      const std::optional<size_t> mail = path_behind ? std::nullopt : MailAddressEnd(t, fields[k].value);
      const std::string_view local = value.substr(0, value.find('@'));
      addresses = mail && *mail <= value_end && (*mail == value_end || t[*mail] != ':') &&
                  t.substr(*mail, value_end - *mail).find('@') == std::string_view::npos &&
                  std::any_of(local.begin(), local.end(), [](char c) { return IsAsciiLetter(c) || IsHighByte(c); });
    }
    only_addresses[k] = addresses && only_addresses[k + 1];
  }
  for (size_t k = 0; k < fields.size(); ++k) {
    const Field& field = fields[k];
    if (host_behind && !only_addresses[k]) continue;
    const bool keyed = field.value != field.at + 1;
    bool host = false;
    if (field.at_sign == std::string_view::npos && !field.colon) {
      host = keyed || IsHostUpTo(t, start, field.at);
    } else if (keyed) {
      host = IsHostUpTo(t, field.at_sign == std::string_view::npos ? start : field.at_sign + 1, field.at);
    }
    if (host) {
      end = field.at;
      return field.at_sign;
    }
  }
  return at;
}
size_t LastAtSignOfAuthority(std::string_view t, size_t start) {
  size_t end = 0;
  return LastAtSignOfAuthority(t, start, end);
}

// The user and password of a URL ("https://user:pass@host/..."), everything between "://" and the last at sign
// before the host ends, become "<secret>"; so they do behind a "://" with no scheme before it, and behind the "://"
// that JSON writes as ":\\/\\/". An at sign in the path, query or fragment is none of it.
std::string ApplyUrlUserParts(std::string_view t) {
  const size_t n = t.size();
  std::string out;
  out.reserve(n);
  size_t copied = 0;
  for (size_t mark = t.find(':'); mark != std::string_view::npos; mark = t.find(':', mark + 1)) {
    const size_t length = SchemeMarkLength(t, mark);
    const size_t start = mark + length;
    if (length == 0 || start < copied) continue;  // no "://", or inside a part replaced already
    const size_t at = LastAtSignOfAuthority(t, start);
    if (at == std::string_view::npos || at == start) continue;
    out.append(t.substr(copied, start - copied));
    out += kSecretLabel;
    copied = at;
  }
  out.append(t.substr(copied));
  return out;
}

// --- A user and password before a host, with no scheme ------------------------------------------------------------

// A byte of a user's name: a word's, or ". - + % ~ \\" (a Windows domain before the name).
bool IsBareUserByteAt(std::string_view t, size_t k) {
  const char c = t[k];
  return IsWordByteAt(t, k) || c == '.' || c == '-' || c == '+' || c == '%' || c == '~' || c == '\\';
}

// The words of a log's level, which a log glues to what follows ("INFO:sam@10.0.0.1"): no user's.
constexpr std::string_view kLogLevels[] = {"trace", "debug", "verbose", "info", "notice", "warn", "warning", "error",
                                           "critical", "fatal"};

// The kinds of source file a log names with a line number ("main.cpp:12"), which no host name ends with.
constexpr std::string_view kSourceFileKinds[] = {"c", "cc", "cpp", "cxx", "h", "hh", "hpp", "hxx", "inl",
                                                 "lua", "java", "kt", "swift", "m", "mm"};

// The end of the host behind an at sign at h, with its port ("10.0.0.1:8080", "proxy:3128", "[fe80::1]:80"), or
// none when no host stands there or something other than the authority's end follows it. `address` tells an IPv4
// or IPv6 address from a name, `port` whether a port follows; a name that ends like a source file ("main.cpp")
// is none.
std::optional<size_t> BareHostEnd(std::string_view t, size_t h, bool& address, bool& port) {
  const size_t n = t.size();
  size_t e = h;
  address = true;
  if (e < n && t[e] == '[') {
    ++e;
    while (e < n && (IsHexDigit(t[e]) || t[e] == ':' || t[e] == '.')) ++e;
    if (e >= n || t[e] != ']' || !IsIpv6Address(t.data() + h + 1, e - h - 1)) return std::nullopt;
    ++e;
  } else {
    size_t last_label = h;
    while (e < n && (IsAsciiLetter(t[e]) || IsDigit(t[e]) || t[e] == '-' || t[e] == '.' ||
                     (IsHighByte(t[e]) && IsWordByteAt(t, e)))) {
      address = address && (IsDigit(t[e]) || t[e] == '.');
      if (t[e] == '.') last_label = e + 1;
      ++e;
    }
    while (e > h && t[e - 1] == '.') --e;  // a full stop that ends a sentence
    if (e == h) return std::nullopt;
    if (address && MatchIpv4(t.data() + h, e - h) != e - h) return std::nullopt;
    if (!address && last_label > h && last_label < e && EqualsOneOf(t.substr(last_label, e - last_label), kSourceFileKinds)) {
      return std::nullopt;
    }
  }
  port = false;
  if (e + 1 < n && t[e] == ':' && IsDigit(t[e + 1])) {
    size_t d = e + 1;
    while (d < n && IsDigit(t[d])) ++d;
    if (d - e - 1 >= 2 && d - e - 1 <= 5) {  // ports of one digit are no services' ("shader:main@v2:3")
      port = true;
      e = d;
    }
  }
  if (e < n && !(EndsAuthorityAt(t, e) || t[e] == ',' || t[e] == ';' || (t[e] == '&' && StartsKeyAssignment(t, e)) ||
                 t[e] == ')' || t[e] == ']' || t[e] == '}' || t[e] == '.' ||
                 (IsHighByte(t[e]) && !IsWordByteAt(t, e)))) {
    return std::nullopt;
  }
  return e;
}

// A user and password written before a host with no scheme, as a proxy setting writes them ("svc:pw@10.0.0.5:3128",
// "proxy=svc:pw@proxy.corp.example:8080"): the user (a word with a letter, behind no part of a longer token) and
// the password up to the last at sign before the host become "<secret>". Without a port the host must be an address
// or "localhost": "email:sam@example.com" is a key and an e-mail address, which the e-mail rule takes, and
// "key:value@ref" no user; a scope ("std::vector@...") is no user either. Each authority and each host is read
// once, from whichever start.
std::string ApplyBareUserParts(std::string_view t) {
  const size_t n = t.size();
  if (t.find('@') == std::string_view::npos || t.find(':') == std::string_view::npos) return std::string(t);
  std::string out;
  out.reserve(n);
  size_t scan_from = n, scan_end = n, scan_at = std::string_view::npos;  // the last authority read
  size_t host_at = std::string_view::npos;                                // the last host read, and what it gave
  std::optional<size_t> host_end;
  bool address = false, port = false;
  size_t i = 0;
  while (i < n) {
    const bool starts = IsBareUserByteAt(t, i) && t[i] != '\\' &&
                        (i == 0 || ScriptChangesAt(t, i) || ControlEscapeEndsAt(t, i) ||
                         (EscapedNonWordCharBefore(t, i) != 0 && !IsOneOf(EscapedNonWordCharBefore(t, i), ":/@<")) ||
                         !(IsBareUserByteAt(t, i - 1) || t[i - 1] == ':' || t[i - 1] == '/' || t[i - 1] == '@' ||
                           t[i - 1] == '<'));
    if (!starts) {
      out.push_back(t[i++]);
      continue;
    }
    size_t colon = i;
    bool letter = false;
    while (colon < n && IsBareUserByteAt(t, colon) && !(colon > i && ScriptChangesAt(t, colon))) {
      letter = letter || IsAsciiLetter(t[colon]) || IsHighByte(t[colon]);
      ++colon;
    }
    size_t at = std::string_view::npos;
    // A user with a letter, no log's level; a password that is no scope's second colon, no drive's or URL's path.
    if (colon + 1 < n && t[colon] == ':' && letter && t[colon + 1] != ':' && t[colon + 1] != '@' &&
        !IsSeparator(t[colon + 1]) && !EqualsOneOf(t.substr(i, colon - i), kLogLevels)) {
      // A later start inside the authority read last ends where it ends, and its last at sign is that one's.
      if (!(colon + 1 >= scan_from && colon + 1 < scan_end)) {
        scan_from = colon + 1;
        scan_at = LastAtSignOfAuthority(t, scan_from, scan_end);
      }
      if (scan_at != std::string_view::npos && scan_at > colon + 1) at = scan_at;
    }
    if (at != std::string_view::npos && at != host_at) {
      host_at = at;
      host_end = BareHostEnd(t, at + 1, address, port);
    }
    if (at == std::string_view::npos || !host_end ||
        !(address || port || EqualsFolded(t.substr(at + 1, *host_end - at - 1), 0, "localhost"))) {
      // No user here: the whole word is passed over, so that no start inside it is tried again.
      out.append(t.substr(i, colon - i));
      i = colon;
      continue;
    }
    out += kSecretLabel;
    i = at;
  }
  return out;
}

std::string ApplyMailAddresses(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  // A local part read from a letter of an alphabet across names in Han characters, with no address found: from any
  // later start at such a letter before where it was read up to, the same local part and host are read.
  size_t crossed = 0;
  size_t i = 0;
  while (i < t.size()) {
    if (i < crossed && IsAlphabetLetterAt(t, i)) {
      out.push_back(t[i++]);
    } else if (const std::optional<size_t> e = MailAddressEnd(t, i, &crossed)) {
      out += "<email>";
      i = *e;
    } else {
      out.push_back(t[i++]);
    }
  }
  return out;
}

// The end of the secret key at i: one of the keys that begin a key word, or a whole key word of its own. Only as
// many bytes as the longest whole key and one more are read.
std::optional<size_t> SecretKeyEnd(std::string_view t, size_t i) {
  for (std::string_view key : kSecretKeys) {
    if (EqualsFolded(t, i, key)) return i + key.size();
  }
  constexpr size_t kLongestWholeKey = 4;
  size_t word_end = i;
  while (word_end < t.size() && word_end - i <= kLongestWholeKey && IsKeyByteAt(t, word_end)) ++word_end;
  if (EqualsOneOf(t.substr(i, word_end - i), kWholeSecretKeys)) return word_end;
  return std::nullopt;
}

// FindValueStart over one text, asked at many positions: from anywhere inside a key word the value is the one found
// from the word's end, so each key word and the blanks behind it are read once, not once per position.
class ValueStarts {
 public:
  explicit ValueStarts(std::string_view t) : t_(t) {}
  std::optional<size_t> operator()(size_t p) {
    if (p >= t_.size()) return std::nullopt;
    if (!(known_ && p >= from_ && p <= end_)) {
      from_ = p;
      end_ = p;
      while (end_ < t_.size() && IsKeyByteAt(t_, end_)) ++end_;
      value_ = FindValueStart(t_, end_);
      known_ = true;
    }
    return value_;
  }

 private:
  std::string_view t_;
  bool known_ = false;
  size_t from_ = 0, end_ = 0;
  std::optional<size_t> value_;
};

// True when a secret key and its value stand at i: what looks like a value there is the next key.
bool StartsKeyedValue(std::string_view t, size_t i, ValueStarts& values) {
  const std::optional<size_t> key_end = SecretKeyEnd(t, i);
  return key_end && values(*key_end);
}

// True when JSON's escape of a control character or of an ASCII character that ends words ends right before i.
bool EscapeEndsAt(std::string_view t, size_t i) { return ControlEscapeEndsAt(t, i) || EscapedNonWordCharBefore(t, i) != 0; }

// Where the escape that EscapeEndsAt finds right before i begins, with the run of backslashes before its letter
// ("\\\\n", "\\\\u0022").
size_t ControlEscapeStart(std::string_view t, size_t i) {
  size_t k = t[i - 2] == '\\' ? i - 2 : i - 6;
  while (k > 0 && t[k - 1] == '\\') --k;
  return k;
}

// The escapes in a row in a value, read one after another: a value that a secret key follows behind them ends where
// they begin ("hunter2\\n\\ntoken=...", "hunter2\\u003Ctoken=..."). Each escape is read once.
class ControlEscapeRun {
 public:
  // Reads the escape that ends right before i; where the run that it ends begins.
  size_t Through(std::string_view t, size_t i) {
    const size_t start = ControlEscapeStart(t, i);
    if (start != end_) start_ = start;
    end_ = i;
    return start_;
  }

 private:
  size_t start_ = std::string_view::npos;
  size_t end_ = std::string_view::npos;
};

// The closing quote of a value that began behind `quote`, a backslash escaping the byte behind it; the length
// when the value is not closed on the line. A secret key with a value of its own ends the value before it, so
// that a quote left open takes no key along; behind JSON's escapes of control characters the value ends before
// them.
size_t QuotedValueEnd(std::string_view t, size_t from, char quote, ValueStarts& values) {
  ControlEscapeRun run;
  const bool escaped_quote = from > 0 && !IsQuote(t[from - 1]);  // opened by JSON's escape of it ("\\u0022")
  for (size_t i = from; i < t.size(); ++i) {
    const size_t escapes = i > from && EscapeEndsAt(t, i) ? std::max(from, run.Through(t, i)) : i;
    if (t[i] == '\\' && escaped_quote) {
      const auto [c, end] = PlainOrEscapedAt(t, i);
      if (c == quote && end > i + 1) return i;
      while (i + 1 < t.size() && t[i + 1] == '\\') ++i;  // the run is read once
    } else if (t[i] == '\\') {
      ++i;
    } else if (t[i] == quote) {
      return i;
    } else if (i > from && IsWordStartAt(t, i) && StartsKeyedValue(t, i, values)) {
      return escapes;
    }
  }
  return t.size();
}

// Where a value that starts at `from` ends: at its first value end character, or before JSON's escapes of control
// characters that a secret key with a value of its own follows ("hunter2\\ttoken: abc" is two values). Any other
// escape stays in the value: a password may hold a backslash.
size_t NextValueEnd(std::string_view t, size_t from, ValueStarts& values) {
  ControlEscapeRun run;
  for (size_t i = from; i < t.size(); ++i) {
    if (IsValueEnd(t[i])) return i;
    if (i > from && EscapeEndsAt(t, i)) {
      const size_t escapes = std::max(from, run.Through(t, i));
      if (StartsKeyedValue(t, i, values)) return escapes;
    }
    if (t[i] == '\\') {
      // JSON's escape of a value end character ends the value as the character does ("hunter2\\u0022,").
      const auto [c, end] = PlainOrEscapedAt(t, i);
      if (end > i + 1 && IsValueEnd(c)) return i;
      while (i + 1 < t.size() && t[i + 1] == '\\') ++i;  // the run is read once
    }
  }
  return t.size();
}

std::string ApplySecretValues(std::string_view t) {
  const size_t n = t.size();
  ValueStarts values(t);
  size_t signed_token_end = 0;  // behind a run that is no signed token: no start inside it makes one
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    if (!IsWordStartAt(t, i)) {
      out.push_back(t[i++]);
      continue;
    }
    if (EqualsFolded(t, i, "authorization")) {
      if (const std::optional<size_t> v = values(i)) {
        out.append(t.substr(i, *v - i));
        out += "<secret>";
        return out;  // the rest of the line goes with the value
      }
    }
    if (EqualsFolded(t, i, "bearer ") && !StartsKeyedValue(t, i + 7, values)) {
      out.append(t.substr(i, 7));
      out += "<secret>";
      i = NextValueEnd(t, i + 7, values);
      continue;
    }
    if (i >= signed_token_end && EqualsAt(t, i, "eyJ")) {
      size_t m = 0;
      size_t periods = 0;
      while (i + m < n && (IsKeyChar(t[i + m]) || t[i + m] == '.')) periods += t[i + m++] == '.' ? 1 : 0;
      if (m >= 24 && periods >= 2) {
        out += "<secret>";
        i += m;
        continue;
      }
      // A later start inside the same run has a shorter run with no more periods.
      signed_token_end = i + m;
    }
    size_t h = 0;
    while (i + h < n && IsHexDigit(t[i + h])) ++h;
    if (h >= 64 && IsWordEndAt(t, i + h)) {
      out += "<secret>";
      i += h;
      continue;
    }
    const std::optional<size_t> key_end = SecretKeyEnd(t, i);
    const std::optional<size_t> v = key_end ? values(*key_end) : std::nullopt;
    if (!v) {
      out.push_back(t[i++]);
      continue;
    }
    out.append(t.substr(i, *v - i));
    // An empty value, and the next secret key behind it ("token= access_token: ..."): that key is read next.
    if (StartsKeyedValue(t, *v, values)) {
      i = *v;
      continue;
    }
    out += "<secret>";
    // A quoted value runs to its closing quote, spaces and all.
    const char opened = IsQuote(t[*v - 1]) ? t[*v - 1] : EscapedNonWordCharBefore(t, *v);
    i = IsQuote(opened) ? QuotedValueEnd(t, *v, opened, values) : NextValueEnd(t, *v, values);
  }
  return out;
}

// --- Rules 6 and 7 --------------------------------------------------------------------------------------------

std::string ApplySessionPrefix(std::string_view t, std::string_view prefix) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    if (IsWordStartAt(t, i) && EqualsAt(t, i, prefix)) {
      size_t w = 0;
      while (i + prefix.size() + w < t.size() && !IsWordEndAt(t, i + prefix.size() + w)) ++w;
      if (w >= 8) {
        out += prefix;
        out += '<';
        out += prefix.substr(0, prefix.size() - 1);
        out += '>';
        i += prefix.size() + w;
        continue;
      }
    }
    out.push_back(t[i++]);
  }
  return out;
}

bool IsCodeChar(char c) { return kFriendCodeAlphabet.find(c) != std::string_view::npos; }
// True when a code that starts (or ends) at k has no letter, digit or hyphen glued to it there.
bool CodeStartsAt(std::string_view t, size_t k) { return k == 0 || (t[k - 1] != '-' && IsWordStartAt(t, k)); }
bool CodeEndsAt(std::string_view t, size_t k) { return k >= t.size() || (t[k] != '-' && IsWordEndAt(t, k)); }

std::string ApplyFriendCodes(std::string_view t, const std::vector<std::string>& own_codes) {
  const size_t n = t.size();
  std::string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    // The player's own code written without its hyphen.
    const bool alone8 = CodeStartsAt(t, i) && n - i >= 8 && CodeEndsAt(t, i + 8);
    if (alone8 && std::any_of(own_codes.begin(), own_codes.end(), [&](const std::string& mine) {
          return mine.size() == 9 && mine[4] == '-' && EqualsFolded(t, i, std::string_view(mine).substr(0, 4)) &&
                 EqualsFolded(t, i + 4, std::string_view(mine).substr(5));
        })) {
      out += "<own-code>";
      i += 8;
      continue;
    }
    const bool alone = CodeStartsAt(t, i) && n - i >= 9 && t[i + 4] == '-' && CodeEndsAt(t, i + 9);
    // The player's own code goes in any case; another code only in the code alphabet.
    const bool own = alone && std::any_of(own_codes.begin(), own_codes.end(), [&](const std::string& mine) {
                       return mine.size() == 9 && EqualsFolded(t, i, mine);
                     });
    bool code = alone;
    for (size_t k = 0; code && k < 9; ++k) code = k == 4 || IsCodeChar(t[i + k]);
    if (!own && !code) {
      out.push_back(t[i++]);
      continue;
    }
    out += own ? "<own-code>" : "<friend-code>";
    i += 9;
  }
  return out;
}

// --- Folders in URL-encoded paths ----------------------------------------------------------------------------

bool IsEncodedRunChar(char c) {
  return IsWordChar(c) || c == '%' || c == '.' || c == '-' || c == '~' || c == '+' || c == ':' || IsSeparator(c);
}

// A text with its percent escapes of printable bytes decoded ("jos%C3%A9" reads "josé"), and for each byte of it and
// its end where its bytes begin in the text.
using DecodedText = MappedText;

std::optional<DecodedText> DecodedEscapes(std::string_view t) {
  DecodedText decoded;
  bool any = false;
  for (size_t i = 0; i < t.size(); ++i) {
    decoded.source.push_back(i);
    if (t[i] == '%' && i + 2 < t.size() && IsHexDigit(t[i + 1]) && IsHexDigit(t[i + 2])) {
      const auto digit = [](char c) { return IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10; };
      const unsigned char byte = static_cast<unsigned char>(digit(t[i + 1]) * 16 + digit(t[i + 2]));
      if (byte >= 0x20 && byte != 0x7F) {
        decoded.text.push_back(static_cast<char>(byte));
        i += 2;
        any = true;
        continue;
      }
    }
    decoded.text.push_back(t[i]);
  }
  decoded.source.push_back(t.size());
  if (!any) return std::nullopt;
  return decoded;
}

// The same, decoded again while escapes remain, up to kMostEncodings times; each byte maps to the text as it came.
std::optional<DecodedText> RepeatedlyDecodedEscapes(std::string_view t) {
  std::optional<DecodedText> decoded = DecodedEscapes(t);
  for (int level = 1; decoded && level < kMostEncodings; ++level) {
    std::optional<DecodedText> again = DecodedEscapes(decoded->text);
    if (!again) break;
    for (size_t& k : again->source) k = decoded->source[k];
    decoded = std::move(again);
  }
  return decoded;
}

bool HasEncodedSeparator(std::string_view run) {
  for (size_t i = 0; i + 2 < run.size(); ++i) {
    if (run[i] == '%' && ((run[i + 1] == '2' && FoldCase(run[i + 2]) == 'f') ||
                          (run[i + 1] == '5' && FoldCase(run[i + 2]) == 'c'))) {
      return true;
    }
  }
  return false;
}

// A URL-encoded path ("%2Fsrv%2Fgame", "C%3A%5CUsers%5CSam", also encoded twice: "%252Fhome%252Fmarta") read as the
// path it encodes: where the install or
// home folders or another user's profile folder stand in it, or it is a URL with a user part
// ("https%3A%2F%2Fsam%3Apw%40host"), it is replaced by the decoded path through all the line's rules (`redact`);
// otherwise it stays as it was written.
template <typename Redact>
std::string ApplyEncodedPaths(std::string_view t, const std::vector<PathTerm>& path_terms, const Redact& redact) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    if (!IsEncodedRunChar(t[i])) {
      out.push_back(t[i++]);
      continue;
    }
    const size_t end = FirstFrom(t, i, [](char c) { return !IsEncodedRunChar(c); });
    const std::string_view run = t.substr(i, end - i);
    i = end;
    // The run decoded as often as it was encoded; a path when it holds an encoded separator at any of its levels.
    std::string decoded(run);
    bool path = false;
    for (int level = 0; level < kMostEncodings; ++level) {
      path = path || HasEncodedSeparator(decoded);
      std::optional<DecodedText> next = DecodedEscapes(decoded);
      if (!next) break;
      decoded = std::move(next->text);
    }
    if (!path) {
      out.append(run);
      continue;
    }
    if (ApplyProfilesAndShares(ApplyPathTerms(decoded, path_terms)) == decoded &&
        ApplyUrlUserParts(decoded) == decoded) {
      out.append(run);
    } else {
      out += redact(decoded);
    }
  }
  return out;
}

// --- Runs of secrets ----------------------------------------------------------------------------------------

std::string Base64(std::string_view bytes, bool url_safe) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = ::EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(length));
  while (!out.empty() && out.back() == '=') out.pop_back();
  if (url_safe) {
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  }
  return out;
}

void AddRuns(SecretRuns& all, std::unordered_set<std::string>& runs, std::string_view text) {
  for (size_t i = 0; i + kSecretRunBytes <= text.size(); ++i) runs.emplace(text.substr(i, kSecretRunBytes));
  if (text.size() < kSecretRunBytes) return;
  for (const char c : text) {
    all.bytes[static_cast<unsigned char>(c)] = true;
    all.bytes[static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)] = true;
  }
}

std::string FoldedCopy(std::string_view t) {
  std::string out(t);
  for (char& c : out) c = FoldCase(c);
  return out;
}

// Every run of kSecretRunBytes bytes or more that a secret or its base64 form holds becomes one "<secret>".
std::string ApplySecretRuns(std::string_view t, const SecretRuns& runs) {
  if ((runs.folded.empty() && runs.exact.empty()) || t.size() < kSecretRunBytes) return std::string(t);
  const std::string folded = FoldedCopy(t);
  std::vector<bool> secret(t.size(), false);
  bool any = false;
  size_t held = 0;  // how many bytes up to `end` in a row are bytes a run holds
  for (size_t end = 0; end < t.size(); ++end) {
    held = runs.bytes[static_cast<unsigned char>(t[end])] ? held + 1 : 0;
    if (held < kSecretRunBytes) continue;
    const size_t i = end + 1 - kSecretRunBytes;
    if (runs.exact.count(std::string(t.substr(i, kSecretRunBytes))) ||
        runs.folded.count(folded.substr(i, kSecretRunBytes))) {
      std::fill(secret.begin() + std::ptrdiff_t(i), secret.begin() + std::ptrdiff_t(i + kSecretRunBytes), true);
      any = true;
    }
  }
  if (!any) return std::string(t);
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (!secret[i]) {
      out.push_back(t[i]);
    } else if (i == 0 || !secret[i - 1]) {
      out += "<secret>";
    }
  }
  return out;
}

bool IsDigitBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigitGap(char c) {
  return c == ':' || c == '-' || c == '.' || c == '_' || c == ',' || c == ';' || c == '+' || c == '/' || c == '\\' ||
         c == '"' || c == '\'' || c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')';
}

// The length of the piece of a gap between two groups of digits at k, or 0: a blank (`blank` set), a gap byte, the
// "0x" or "\x" before a group ("0x3f, 0x9a", "\x3f\x9a"), or a percent escape of a blank or a gap byte ("%20",
// "%3A").
size_t GapPieceAt(std::string_view t, size_t k, bool& blank) {
  const size_t n = t.size();
  blank = IsDigitBlank(t[k]);
  if (blank) return 1;
  if (k + 1 < n && (t[k] == '0' || t[k] == '\\') && (t[k + 1] == 'x' || t[k + 1] == 'X')) return 2;
  if (IsDigitGap(t[k])) return 1;
  if (t[k] == '%' && k + 2 < n && IsHexDigit(t[k + 1]) && IsHexDigit(t[k + 2])) {
    const auto value = [](char c) { return IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10; };
    const char byte = char(value(t[k + 1]) * 16 + value(t[k + 2]));
    // An escaped blank counts as a piece all the same: its digits could start a chain of their own.
    if (IsDigitBlank(byte) || IsDigitGap(byte)) return 3;
  }
  return 0;
}

// The length of the gap at k that another group of digits follows, or 0: blanks in any number (a run of spaces
// that lines up columns) and up to six other pieces.
size_t DigitGapAt(std::string_view t, size_t k) {
  constexpr int kMostPieces = 6;
  size_t e = k;
  int pieces = 0;
  while (e < t.size()) {
    bool blank = false;
    const size_t length = GapPieceAt(t, e, blank);
    if (length == 0 || (!blank && ++pieces > kMostPieces)) break;
    e += length;
  }
  return e > k && e < t.size() && IsHexDigit(t[e]) ? e - k : 0;
}

// A secret of hexadecimal digits written in groups ("9f86d081 884c7d65 ...", "9f:86:d0:81:...", "0x9f86d081,
// 0x884c7d65", "{0x9f, 0x86, ...}", "\x9f\x86...", "9f86d081%20884c7d65", or columns parted by runs of spaces): in
// every chain of hexadecimal digits parted by such gaps, each kSecretRunBytes digits in a row that a secret holds
// become one "<secret>" with the gaps between them.
std::string ApplyGroupedSecretRuns(std::string_view t, const SecretRuns& runs) {
  if (runs.folded.empty() || t.size() < kSecretRunBytes) return std::string(t);
  const size_t n = t.size();
  std::vector<bool> secret(n, false);
  bool any = false;
  std::string digits;
  std::vector<size_t> at;
  size_t i = 0;
  while (i < n) {
    if (!IsHexDigit(t[i])) {
      ++i;
      continue;
    }
    // One chain, and whether any gap parts it (a chain without one is the plain rule's).
    digits.clear();
    at.clear();
    bool gapped = false;
    for (;;) {
      digits.push_back(FoldCase(t[i]));
      at.push_back(i++);
      if (i < n && IsHexDigit(t[i])) continue;
      const size_t gap = i < n ? DigitGapAt(t, i) : 0;
      if (gap == 0) break;
      gapped = true;
      i += gap;
    }
    if (!gapped || digits.size() < kSecretRunBytes) continue;
    for (size_t k = 0; k + kSecretRunBytes <= digits.size(); ++k) {
      if (!runs.folded.count(digits.substr(k, kSecretRunBytes))) continue;
      const size_t first = at[k], last = at[k + kSecretRunBytes - 1];
      std::fill(secret.begin() + std::ptrdiff_t(first), secret.begin() + std::ptrdiff_t(last + 1), true);
      any = true;
    }
  }
  if (!any) return std::string(t);
  std::string out;
  out.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    if (!secret[k]) {
      out.push_back(t[k]);
    } else if (k == 0 || !secret[k - 1]) {
      out += "<secret>";
    }
  }
  return out;
}

// The bytes that an even number of hexadecimal digits stands for; none for any other text.
std::optional<std::string> HexBytes(std::string_view digits) {
  if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(digits.size() / 2);
  const auto value = [](char c) { return IsDigit(c) ? c - '0' : FoldCase(c) - 'a' + 10; };
  for (size_t k = 0; k < digits.size(); k += 2) {
    if (!IsHexDigit(digits[k]) || !IsHexDigit(digits[k + 1])) return std::nullopt;
    bytes.push_back(static_cast<char>(value(digits[k]) * 16 + value(digits[k + 1])));
  }
  return bytes;
}

// The base64 forms of a text, standard and URL-safe, from each of the three byte alignments: base64 of a longer
// text that holds it holds one of these whole but for its last characters.
void AddBase64Runs(SecretRuns& runs, std::string_view text) {
  for (size_t skip = 0; skip < 3 && skip < text.size(); ++skip) {
    for (const bool url_safe : {false, true}) AddRuns(runs, runs.exact, Base64(text.substr(skip), url_safe));
  }
}

}  // namespace

SecretRuns MakeSecretRuns(const std::vector<std::string>& secrets) {
  SecretRuns runs;
  for (const std::string& secret : secrets) {
    if (secret.size() < kSecretRunBytes) continue;
    AddRuns(runs, runs.folded, FoldedCopy(secret));
    AddBase64Runs(runs, secret);
    // A secret of hexadecimal digits also as the bytes they stand for, in base64 (the token's raw bytes).
    if (const std::optional<std::string> bytes = HexBytes(secret)) AddBase64Runs(runs, *bytes);
  }
  return runs;
}

std::optional<size_t> FindValueStart(std::string_view t, size_t p) {
  const size_t n = t.size();
  const auto skip_blanks = [&] {
    while (p < n) {
      const auto [c, end] = PlainOrEscapedAt(t, p);
      if (c != ' ' && c != '\t') break;
      p = end;
    }
  };
  const auto skip_quote = [&] {
    if (const auto [c, end] = PlainOrEscapedAt(t, p); IsQuote(c)) p = end;
  };
  if (p < n) {
    while (p < n && IsKeyByteAt(t, p)) ++p;
    if (p == n) return std::nullopt;
    skip_quote();
  }
  if (p >= n) return std::nullopt;
  skip_blanks();
  if (p == n) return std::nullopt;
  const auto [separator, separator_end] = PlainOrEscapedAt(t, p);
  if (separator != ':' && separator != '=') return std::nullopt;
  p = separator_end;
  skip_blanks();
  if (p == n) return std::nullopt;
  skip_quote();
  if (p >= n || IsValueEnd(PlainOrEscapedAt(t, p).first)) return std::nullopt;
  return p;
}

size_t FindPathEnd(std::string_view t, size_t p) {
  const size_t n = t.size();
  if (p >= n) return n;
  size_t x = 0;  // the first forbidden character or separator at or after the last look ahead
  for (size_t i = p; i < n; ++i) {
    const char c = t[i];
    if (IsForbiddenPathChar(c)) return i;
    if (i + 1 < n && (((c == ':' || c == ';' || c == ',') && t[i + 1] == ' ') || (c == ' ' && t[i + 1] == '('))) {
      // Every look ahead from before that byte ends at it: it is looked for once.
      if (x <= i) x = FirstFrom(t, i, [](char b) { return IsForbiddenPathChar(b) || IsSeparator(b); });
      if (x == n || IsForbiddenPathChar(t[x])) return i;
      if (x >= 2 && t[x - 1] == ':' && IsAsciiLetter(t[x - 2])) return i;
      if (t[x - 1] == ' ' || t[x - 1] == '\t') return i;
    }
  }
  return n;
}

namespace {

using Span = std::pair<size_t, size_t>;

// Where the folded term stands as a whole word in the text (folded with the Turkic folding or without): spans in
// order, none overlapping another. `folded` is the text's folded form, made when first needed.
std::vector<Span> WholeWordSpans(std::string_view t, std::string_view folded_term, bool turkic,
                                 std::optional<FoldedText>& folded) {
  std::vector<Span> spans;
  if (!turkic && IsPrintableAscii(t) && folded_term.find(' ') == std::string_view::npos) {
    if (std::any_of(folded_term.begin(), folded_term.end(), IsHighByte)) return spans;
    for (size_t i = 0; i + folded_term.size() <= t.size();) {
      const size_t e = i + folded_term.size();
      if (EqualsFolded(t, i, folded_term) && IsWholeWordAt(t, i, e)) {
        spans.emplace_back(i, e);
        i = e;
      } else {
        ++i;
      }
    }
    return spans;
  }
  if (!folded) folded.emplace(t, turkic);
  const std::string& f = folded->folded();
  size_t taken = 0;  // the end of the last span
  for (size_t at = f.find(folded_term); at != std::string::npos;) {
    const size_t end = at + folded_term.size();
    const std::optional<Span> span = folded->SourceOf(at, end);
    if (span && span->first >= taken && IsWholeWordAt(t, span->first, span->second)) {
      spans.push_back(*span);
      taken = span->second;
      at = f.find(folded_term, end);
    } else {
      at = f.find(folded_term, at + 1);
    }
  }
  return spans;
}

// A term's folded forms: as every script folds it; as a log writes it without the letters of its own language
// ("yildiz" for yıldız, "ΝΙΚΟΣ" for Νίκος), empty where that is the same; and as Turkish and Azeri do where that
// may find more (a name with an i or a dotless ı: "YILDIZ" for yıldız, "İDRİS" for idris), empty where it finds
// nothing more.
struct FoldedTerm {
  std::string folded;
  std::string plain;
  std::string turkic;
};

FoldedTerm FoldTerm(std::string_view term) {
  FoldedTerm forms{FoldedForm(term), PlainLetterForm(term), FoldedForm(term, true)};
  if (forms.turkic.find('i') == std::string::npos && forms.turkic.find("\xC4\xB1") == std::string::npos) {
    forms.turkic.clear();
  }
  return forms;
}

// The spans of both lists in order, those of `more` only where they overlap none of `found`.
std::vector<Span> Merged(const std::vector<Span>& found, const std::vector<Span>& more) {
  if (more.empty()) return found;
  std::vector<Span> merged;
  size_t next = 0;
  for (const Span& span : more) {
    while (next < found.size() && found[next].second <= span.first) merged.push_back(found[next++]);
    if (next < found.size() && found[next].first < span.second) continue;  // overlaps one found already
    if (!merged.empty() && merged.back().second > span.first) continue;
    merged.push_back(span);
  }
  merged.insert(merged.end(), found.begin() + std::ptrdiff_t(next), found.end());
  return merged;
}

// Where the term stands as a whole word with some or all of its own letters written plain ("yildiz", "yıldiz" for
// yıldız), in order: found in the text read with plain letters, and kept where the text has no letter or mark that
// the term does not ("jóse" is no josé).
// `folded` is the text's folded form, as WholeWordSpans keeps it.
std::vector<Span> PlainSpans(std::string_view t, const FoldedTerm& term, std::optional<FoldedText>& folded) {
  if (IsPrintableAscii(t)) return WholeWordSpans(t, term.plain, false, folded);  // every letter plain already
  if (!folded) folded.emplace(t, false);
  if (!HasLettersToMakePlain(folded->folded())) return WholeWordSpans(t, term.plain, false, folded);
  const FoldedText plain(t, false, true);
  const std::string& f = plain.folded();
  std::vector<Span> spans;
  size_t taken = 0;
  for (size_t at = f.find(term.plain); at != std::string::npos;) {
    const size_t end = at + term.plain.size();
    const std::optional<Span> span = plain.SourceOf(at, end);
    if (span && span->first >= taken && IsWholeWordAt(t, span->first, span->second) &&
        IsWrittenPlainer(FoldedForm(t.substr(span->first, span->second - span->first)), term.folded)) {
      spans.push_back(*span);
      taken = span->second;
      at = f.find(term.plain, end);
    } else {
      at = f.find(term.plain, at + 1);
    }
  }
  return spans;
}

// Where the term stands as a whole word in any of its forms, in order.
std::vector<Span> TermSpans(std::string_view t, const FoldedTerm& term) {
  std::optional<FoldedText> folded;
  std::vector<Span> spans = WholeWordSpans(t, term.folded, false, folded);
  if (!term.plain.empty()) spans = Merged(spans, PlainSpans(t, term, folded));
  // In text of ASCII alone the Turkic folding finds more only for a term with a dotless ı (an I in the text).
  if (term.turkic.empty() || !HasTurkicCapital(t) ||
      (IsPrintableAscii(t) && term.turkic.find("\xC4\xB1") == std::string::npos)) {
    return spans;
  }
  std::optional<FoldedText> turkic;
  return Merged(spans, WholeWordSpans(t, term.turkic, true, turkic));
}

std::string ReplaceSpans(std::string_view t, const std::vector<Span>& spans, std::string_view label) {
  std::vector<LabelledSpan> labelled;
  labelled.reserve(spans.size());
  for (const Span& span : spans) labelled.push_back({span.first, span.second, label});
  return ReplaceLabelledSpans(t, labelled);
}

// Where a reading of the text (the text with some bytes left out or decoded) holds the term as a whole word, the
// bytes of the text that spell it become the label.
std::string ReplaceReadWord(std::string_view t, const std::optional<MappedText>& reading, const FoldedTerm& term,
                            std::string_view label) {
  if (!reading) return std::string(t);
  std::vector<Span> spans = TermSpans(reading->text, term);
  for (Span& span : spans) span = {reading->source[span.first], reading->source[span.second]};
  return ReplaceSpans(t, spans, label);
}

// The names written with percent escapes, as a URL writes a name beyond ASCII ("/u/jos%C3%A9/"), also encoded twice
// ("%256Adoe"): where the decoded text holds the name as a whole word, the escapes that spell it become the label.
std::string ReplaceEscapedWord(std::string_view t, const FoldedTerm& term, std::string_view label) {
  if (t.find('%') == std::string_view::npos) return std::string(t);
  return ReplaceReadWord(t, RepeatedlyDecodedEscapes(t), term, label);
}

}  // namespace

namespace {

// The text as JSON's escapes of letters spell it (JsonEscapesDecoded), and that read without the marks on every letter
// of a word ("j\\u0330d\\u0330o\\u0330e\\u0330", a styled name as a JSON writer that escapes every character beyond
// ASCII writes it); each byte mapped to the text.
std::optional<MappedText> JsonEscapesDecodedAndStyled(std::string_view t) {
  const std::optional<MappedText> decoded = JsonEscapesDecoded(t);
  std::optional<MappedText> styled = decoded ? WithoutMarksOnEveryLetter(decoded->text) : std::nullopt;
  if (styled) {
    for (size_t& k : styled->source) k = decoded->source[k];
  }
  return styled;
}

// A reading of a text, kept for the next term while the text stays the same: the terms of a line are looked for one
// after another in a text that most of them leave as it is.
class KeptReading {
 public:
  using Reader = std::optional<MappedText> (*)(std::string_view);
  explicit KeptReading(Reader read) : read_(read) {}
  const std::optional<MappedText>& Of(const std::string& t) {
    if (!known_ || t != text_) {
      reading_ = read_(t);
      text_ = t;
      known_ = true;
    }
    return reading_;
  }

 private:
  Reader read_;
  bool known_ = false;
  std::string text_;
  std::optional<MappedText> reading_;
};

struct Readings {
  KeptReading styled{WithoutMarksOnEveryLetter};
  KeptReading json{JsonEscapesDecoded};
  KeptReading json_styled{JsonEscapesDecodedAndStyled};
};

std::string ReplaceTerm(std::string_view t, std::string_view term, std::string_view label, Readings& readings) {
  const FoldedTerm folded = FoldTerm(term);
  if (folded.folded.empty()) return std::string(t);  // nothing but characters that fold to nothing
  std::string found = ReplaceSpans(t, TermSpans(t, folded), label);
  // A name styled with a mark on every letter ("j̰d̰ȭḛ") is read without the marks; a name written with JSON's
  // escapes of its letters ("jos\\u00e9") is read as they spell it, styled or not.
  // The text is kept for the readings of JSON's escapes only where it holds one.
  const bool escaped = FirstDecodedEscape(found) != std::string::npos;
  for (KeptReading* kept : {&readings.styled, &readings.json, &readings.json_styled}) {
    if (kept != &readings.styled && !escaped) break;
    const std::optional<MappedText>& reading = kept->Of(found);
    if (reading) found = ReplaceReadWord(found, reading, folded, label);
  }
  return ReplaceEscapedWord(found, folded, label);
}

}  // namespace

std::string ReplaceWholeWord(std::string_view t, std::string_view term, std::string_view label) {
  Readings readings;
  return ReplaceTerm(t, term, label, readings);
}

namespace {

// Every rule but the reading of encoded paths, in order.
std::string ApplyLineRules(std::string_view line, const RedactionTerms& terms, const std::vector<PathTerm>& path_terms,
                           const std::vector<WordTerm>& word_terms, const SecretRuns& runs) {
  std::string text(line);
  Readings readings;
  for (const std::string& secret : terms.secrets) {
    if (!secret.empty()) text = ReplaceTerm(text, secret, "<secret>", readings);
  }
  text = ApplySecretRuns(text, runs);
  text = ApplyGroupedSecretRuns(text, runs);
  text = ApplyUrlUserParts(text);
  text = ApplyBareUserParts(text);
  // Secret values and hosts written as one number go before the folders too: a folder rule takes everything to
  // the next path stop, spaces included, and would take a key or a URL's "://" with it and leave what follows
  // behind ("C:\Users\Sam password="a b"", "D:\x udp://3232235777").
  text = ApplySecretValues(text);
  text = RedactNumericHosts(text);
  text = ApplyPathTerms(text, path_terms);
  text = ApplyProfilesAndShares(text);
  text = ApplyOtherFolders(text);
  text = ApplySecretValues(text);
  text = ApplyMailAddresses(text);
  for (std::string_view prefix : kSessionPrefixes) text = ApplySessionPrefix(text, prefix);
  text = ApplyFriendCodes(text, terms.own_friend_codes);
  text = RedactAddresses(text);
  for (const WordTerm& term : word_terms) {
    if (!term.text.empty()) text = ReplaceTerm(text, term.text, term.label, readings);
  }
  return text;
}

}  // namespace

std::string RedactLine(std::string_view line, const RedactionTerms& terms, const std::vector<PathTerm>& path_terms,
                       const std::vector<WordTerm>& word_terms, const SecretRuns* runs) {
  const SecretRuns made = runs ? SecretRuns{} : MakeSecretRuns(terms.secrets);
  const auto rules = [&](std::string_view text) {
    return ApplyLineRules(text, terms, path_terms, word_terms, runs ? *runs : made);
  };
  // Encoded paths last, so that a name found in one keeps the path's encoding around its label.
  return ApplyEncodedPaths(rules(line), path_terms, rules);
}

}  // namespace pugil
