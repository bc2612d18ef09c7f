#include "src/reports/redaction_pass.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "launcher_kit/utf8.h"
#include "src/reports/redaction_text.h"

namespace pugil {

namespace {

constexpr std::string_view kGenericNameWords[] = {"admin",  "administrator", "default", "deck",   "game",
                                                  "guest",  "localhost",     "owner",   "player", "public",
                                                  "root",   "steam",         "steamdeck", "user"};

bool IsGenericName(std::string_view name) {
  for (std::string_view word : kGenericNameWords) {
    if (word.size() == name.size() && redaction::EqualsFolded(name, 0, word)) return true;
  }
  return false;
}

// The text with every byte that starts no valid sequence a '?'; with `drop_controls`, also without its control
// characters but tab and line feed.
std::string CleanedText(std::string_view t, bool drop_controls) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      if (!drop_controls || c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E)) out.push_back(char(c));
      ++i;
      continue;
    }
    const size_t length = redaction::Utf8SequenceLength(t, i);
    if (length == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    const bool c1_control = c == 0xC2 && static_cast<unsigned char>(t[i + 1]) <= 0x9F;
    if (!drop_controls || !c1_control) out.append(t.substr(i, length));
    i += length;
  }
  return out;
}

// A line through the rules, again and again, until a run changes nothing: a label an earlier run wrote can make
// a byte beside text that a rule passed over no longer a word character ("zqalice/home/bob" gives
// "<user>/home/bob", whose "/home/bob" is a profile folder only now). A line that has not settled after a few
// runs (a term that grows inside its own label) is withheld whole: the empty line is the one every run leaves
// as it is.
std::string RedactLineSettled(std::string_view line, const RedactionTerms& terms,
                              const std::vector<PathTerm>& path_terms, const std::vector<WordTerm>& word_terms,
                              const SecretRuns& runs) {
  // A line with control bytes goes through the rules first with them: a control byte that the cleaning drops parts
  // the words beside it there ("x\x01jdoe", "x\x01/home/sam/save"), as it does for whoever reads the log; the
  // cleaned result then runs again, where the words that the byte parted stand joined ("jd\x01oe"). Bytes of no
  // valid sequence are the '?' they are sent as in both.
  const std::string marked = CleanedText(line, false);
  std::string current = CleanUtf8Text(marked);
  if (current != marked) current = CleanUtf8Text(RedactLine(marked, terms, path_terms, word_terms, &runs));
  for (int run = 0; run < kRedactionRuns; ++run) {
    std::string next = CleanUtf8Text(RedactLine(current, terms, path_terms, word_terms, &runs));
    if (next == current) return current;
    current = std::move(next);
  }
  return std::string();
}

// True for a byte that the cleaning never leaves in a text: a control byte but tab and line feed, DEL, and the bytes
// that no valid UTF-8 holds.
bool NeverCleaned(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F || b == 0xC0 || b == 0xC1 || b >= 0xF5;
}

// The UTF-16 code units of a UTF-8 text, or none when it is not valid UTF-8.
std::optional<std::u16string> Utf16Units(std::string_view t) {
  std::u16string out;
  for (size_t i = 0; i < t.size();) {
    const int32_t code_point = lumo::NextCodePoint(t, i);
    if (code_point < 0) return std::nullopt;
    const auto point = static_cast<uint32_t>(code_point);
    if (point >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((point - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(point));
    }
  }
  return out;
}

// The names with letters beyond ASCII, written as UTF-16 in either byte order, replaced by their labels where no
// letter or digit written the same way stands right before or behind them. A form holding a line feed byte is
// passed over: the text keeps its lines.
std::string ReplaceUtf16Names(std::string_view text, const std::vector<WordTerm>& word_terms) {
  std::string out(text);
  for (const WordTerm& term : word_terms) {
    if (std::none_of(term.text.begin(), term.text.end(), redaction::IsHighByte)) continue;
    const std::optional<std::u16string> units = Utf16Units(term.text);
    if (!units) continue;
    for (const bool little_end : {true, false}) {
      std::string form;
      std::vector<bool> folds;  // the bytes that are an ASCII character's: their letters match in either case
      for (const char16_t unit : *units) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        form += little_end ? std::string{low, high} : std::string{high, low};
        folds.push_back(little_end && unit < 0x80);
        folds.push_back(!little_end && unit < 0x80);
      }
      const auto matches = [&](std::string_view t, size_t at) {
        if (t.size() - at < form.size()) return false;
        for (size_t k = 0; k < form.size(); ++k) {
          if (folds[k] ? redaction::FoldCase(t[at + k]) != redaction::FoldCase(form[k]) : t[at + k] != form[k]) {
            return false;
          }
        }
        return true;
      };
      // Only a form with a byte that no cleaned text holds (a NUL beside an ASCII letter, mostly): a cleaned text,
      // and so a redacted one, never holds such a form, and redacting it again changes nothing here.
      if (form.find('\n') != std::string::npos || std::none_of(form.begin(), form.end(), NeverCleaned)) continue;
      // True when the two bytes at k are an ASCII letter, digit or underscore in this byte order.
      const auto word_unit = [&](std::string_view t, size_t k) {
        if (k + 2 > t.size()) return false;
        const char letter = little_end ? t[k] : t[k + 1];
        const char zero = little_end ? t[k + 1] : t[k];
        return zero == '\0' && redaction::IsWordChar(letter) && !redaction::IsHighByte(letter);
      };
      std::string next;
      next.reserve(out.size());
      size_t i = 0;
      while (i < out.size()) {
        const size_t e = i + form.size();
        if (matches(out, i) && !(i >= 2 && word_unit(out, i - 2)) && !word_unit(out, e)) {
          next += term.label;
          i = e;
        } else {
          next.push_back(out[i++]);
        }
      }
      out = std::move(next);
    }
  }
  return out;
}

// The text with a space for each of the terminals' colour codes: ESC '[' (or the one-byte CSI U+009B), parameter
// digits and separators, and 'm'. The cleaning drops the control byte alone, and the rest of the code would stick
// to the word behind it ("\x1b[1malice" gives "[1malice", whose word is "1malice"); a code dropped whole would
// join the words on either side of it instead ("alice\x1b[0mbob"). Only this form is taken: its last byte is the
// code's own, while a longer reading of escapes could take the first letter of a key word with it and leave the
// secret behind the key unrecognised. Anything else is left to the cleaning.
std::string SpaceColourCodes(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    size_t k = t[i] == '\x1b' && i + 1 < t.size() && t[i + 1] == '['              ? i + 2
               : t[i] == '\xC2' && i + 1 < t.size() && t[i + 1] == '\x9B' ? i + 2
                                                                                  : 0;
    if (k == 0) {
      out.push_back(t[i++]);
      continue;
    }
    while (k < t.size() && ((t[k] >= '0' && t[k] <= '9') || t[k] == ';' || t[k] == ':')) ++k;
    if (k < t.size() && t[k] == 'm') {
      out.push_back(' ');
      i = k + 1;
    } else {
      out.push_back(t[i++]);
    }
  }
  return out;
}

}  // namespace

void AppendPathTerms(std::vector<PathTerm>& path_terms, const std::vector<std::string>& folders,
                     std::string_view label) {
  for (const std::string& folder : folders) {
    std::string text = folder;
    while (!text.empty() && redaction::IsSeparator(text.back())) text.pop_back();
    if (text.size() < 3) continue;
    path_terms.push_back({std::move(text), label});
  }
}

void AppendWordTerms(std::vector<WordTerm>& word_terms, const std::vector<std::string>& names, std::string_view label) {
  for (const std::string& name : names) {
    if (name.size() < 2 || IsGenericName(name)) continue;
    word_terms.push_back({name, label});
  }
}

std::string CleanUtf8Text(std::string_view t) { return CleanedText(t, true); }

std::string RedactLogText(std::string_view text, const RedactionTerms& terms) {
  std::vector<PathTerm> path_terms;
  AppendPathTerms(path_terms, terms.home_folders, "<home>");
  AppendPathTerms(path_terms, terms.install_folders, "<install>");
  std::stable_sort(path_terms.begin(), path_terms.end(),
                   [](const PathTerm& a, const PathTerm& b) { return a.text.size() > b.text.size(); });
  std::vector<WordTerm> word_terms;
  AppendWordTerms(word_terms, terms.user_names, "<user>");
  AppendWordTerms(word_terms, terms.computer_names, "<computer>");
  AppendWordTerms(word_terms, terms.player_names, "<name>");
  std::stable_sort(word_terms.begin(), word_terms.end(),
                   [](const WordTerm& a, const WordTerm& b) { return a.text.size() > b.text.size(); });

  const SecretRuns runs = MakeSecretRuns(terms.secrets);

  // A name with letters beyond ASCII written as UTF-16 would come out of the cleaning cut ("Jos?"): it goes first.
  // A terminal's colour code beside a name is a space, or its last letter would join the name. Each line then runs
  // through the rules as it came and as it will be sent (RedactLineSettled): a name with a control byte inside it
  // (written as UTF-16, with NUL between its letters) or an invalid byte beside it is whole only once the cleaning
  // has dropped or replaced them.
  const std::string prepared = SpaceColourCodes(ReplaceUtf16Names(text, word_terms));
  std::string joined;
  joined.reserve(prepared.size());
  size_t position = 0;
  for (;;) {
    const size_t feed = prepared.find('\n', position);
    std::string_view line =
        std::string_view(prepared).substr(position, feed == std::string::npos ? std::string::npos : feed - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    joined += RedactLineSettled(line, terms, path_terms, word_terms, runs);
    if (feed == std::string::npos) break;
    joined.push_back('\n');
    position = feed + 1;
  }
  return joined;
}

}  // namespace pugil
