/*
 * Cleans typed text one character at a time: a friend code is refused whole at the first wrong
 * symbol, while a name merely loses it.
 */
#include "src/online/online_names.h"

namespace pugil::online {

namespace {

bool IsFriendCodeSymbol(char c) { return (c >= '2' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O'); }

}  // namespace

std::string NormalizeFriendCode(std::string_view text) {
  std::string symbols;
  for (char c : text) {
    if (c == '-' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Refuses a ninth symbol at once; 0 and 1 are no symbols either.
    if (!IsFriendCodeSymbol(c) || symbols.size() == 8) return {};
    symbols.push_back(c);
  }
  if (symbols.size() != 8) return {};
  // "abcd 2345" comes back as "ABCD-2345".
  return symbols.substr(0, 4) + "-" + symbols.substr(4);
}

std::string SanitizeOnlineName(std::string_view text) {
  std::string kept;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) continue;
    kept.push_back(c);
    // Counts kept characters only, so dropped ones use no room.
    if (kept.size() == 16) break;
  }
  return kept.empty() ? std::string("Player") : kept;
}

}  // namespace pugil::online
