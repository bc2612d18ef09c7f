#include "src/reports/redaction_pass.h"

#include <algorithm>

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

// The length of the valid UTF-8 sequence at i, or 0.
size_t Utf8SequenceAt(std::string_view t, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char lead = b(i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (t.size() - i < length) return 0;
  if (b(i + 1) < low || b(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return length;
}

// A line through the rules, again and again, until a run changes nothing: a label an earlier run wrote can make
// a byte beside text that a rule passed over no longer a word character ("zqalice/home/bob" gives
// "<user>/home/bob", whose "/home/bob" is a profile folder only now). A line that has not settled after a few
// runs (a term that grows inside its own label) is withheld whole: the empty line is the one every run leaves
// as it is.
std::string RedactLineSettled(std::string_view line, const RedactionTerms& terms,
                              const std::vector<PathTerm>& path_terms, const std::vector<WordTerm>& word_terms,
                              const SecretRuns& runs) {
  std::string current(line);
  for (int run = 0; run < kRedactionRuns; ++run) {
    std::string next = CleanUtf8Text(RedactLine(current, terms, path_terms, word_terms, &runs));
    if (next == current) return current;
    current = std::move(next);
  }
  return std::string();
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

std::string CleanUtf8Text(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0;
  while (i < t.size()) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      if (c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E)) out.push_back(char(c));
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceAt(t, i);
    if (length == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    const bool c1_control = c == 0xC2 && static_cast<unsigned char>(t[i + 1]) <= 0x9F;
    if (!c1_control) out.append(t.substr(i, length));
    i += length;
  }
  return out;
}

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

  // The rules read the text as it will be sent: a name with a control byte inside it (written as UTF-16, with NUL
  // between its letters) or an invalid byte beside it is whole only once the cleaning has dropped or replaced them.
  const std::string cleaned = CleanUtf8Text(text);
  std::string joined;
  joined.reserve(cleaned.size());
  size_t position = 0;
  for (;;) {
    const size_t feed = cleaned.find('\n', position);
    const std::string_view line =
        std::string_view(cleaned).substr(position, feed == std::string::npos ? std::string::npos : feed - position);
    joined += RedactLineSettled(line, terms, path_terms, word_terms, runs);
    if (feed == std::string::npos) break;
    joined.push_back('\n');
    position = feed + 1;
  }
  return joined;
}

}  // namespace pugil
