// The privacy filter of one line of a bug report: ten rules, in a fixed order, each over the whole line as the
// rule before left it. Secret terms, the player's own folders, profile folders and network shares, other
// folders, secret values after well-known keys, e-mail addresses, session identifiers, friend codes, network
// addresses, and the user, computer and player names each become a label in angle brackets ("<home>",
// "<secret>", ...). Long runs of a secret term or of its base64 form go first, then a URL's user and password
// ("https://<secret>@host/", also behind a "://" with no scheme or escaped as JSON escapes it, ":\/\/" or
// ":\u002F\u002F") and a user and password written before a host with no scheme ("<secret>@10.0.0.5:3128");
// URL-encoded paths are read as the paths they encode last, however often they were encoded. E-mail addresses count
// with their at sign URL-encoded too ("%40", "%2540"), and end where the writing changes, as names do, but for a
// local part that goes on in a glued script ("taro山田@example.jp") or comes back to its alphabet behind a name in
// Han characters ("taro山田jiro@...").
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "src/reports/redaction_terms.h"

namespace pugil {

// A folder (at least 3 bytes, no trailing separator) and its label ("<home>", "<install>").
struct PathTerm {
  std::string text;
  std::string_view label;
};

// A name (at least 2 bytes) and its label ("<user>", "<computer>", "<name>").
struct WordTerm {
  std::string_view text;
  std::string_view label;
};

// A run of at least this many bytes of a secret term, or of the secret written in base64, is the secret too (a
// token cut in half, or encoded).
inline constexpr size_t kSecretRunBytes = 12;

// Every run of kSecretRunBytes bytes of the secret terms: of the terms themselves (ASCII case folded, also with
// gaps between their hexadecimal digits, as in groups of 8 or colon-parted bytes), and of their base64 forms
// (standard and URL-safe, from each of the three byte alignments), for a term of hexadecimal digits also of the
// base64 of the bytes they stand for.
struct SecretRuns {
  std::unordered_set<std::string> folded;
  std::unordered_set<std::string> exact;
  std::array<bool, 256> bytes{};  // the bytes any run holds (both cases of a letter): only their runs are looked up
};
SecretRuns MakeSecretRuns(const std::vector<std::string>& secrets);

// The line (no line feed) through the ten rules. Both tables come longest first. Without runs they are made from
// the terms' secrets.
std::string RedactLine(std::string_view line, const RedactionTerms& terms, const std::vector<PathTerm>& path_terms,
                       const std::vector<WordTerm>& word_terms, const SecretRuns* runs = nullptr);
// Every whole-word occurrence of the term becomes the label, text and term compared in one normal form with their
// case folded (FoldedText), also as Turkish folds the capitals I and İ ("YILDIZ" for yıldız, "İDRİS" and
// "I\u0307DRI\u0307S" for idris) and as a log writes the term without the letters of its own language ("yildiz",
// "ΝΙΚΟΣ" for Νίκος), except one that exactly fills the brackets of a label the rules write ("<home>"); a word right
// behind a percent escape ("%5CAlice") counts as whole, and so does the term spelt in percent escapes ("jos%C3%A9"
// in a URL, "%256Adoe" encoded twice), whose escapes become the label, and the term styled with a mark on every
// letter ("j̰d̰ȭḛ"). The term must not be empty.
std::string ReplaceWholeWord(std::string_view text, std::string_view term, std::string_view label);
// Where a path that goes on at `start` ends: its first forbidden character, or a ", " (or ": ", "; ", " (") that
// another absolute path follows; the length when it runs to the end.
size_t FindPathEnd(std::string_view text, size_t start);
// The first byte of the value behind a key word that ends at or after `position`; none without ":" or "=".
std::optional<size_t> FindValueStart(std::string_view text, size_t position);

}  // namespace pugil
