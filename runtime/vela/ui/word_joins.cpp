#include "runtime/vela/ui/word_joins.h"

#include <algorithm>
#include <iterator>

namespace vela {

namespace {

// A number as the program writes one: digits with "." or "," between them ("28.7", "1,000"), after an opening
// bracket, quote or sign when there is one.
bool IsFigure(std::string_view word) {
  const size_t first = word.find_first_not_of("([{\"'+-~<>");
  if (first == std::string_view::npos) return false;
  word.remove_prefix(first);
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(word.front()) || !digit(word.back())) return false;
  return std::all_of(word.begin(), word.end(), [&](char c) { return digit(c) || c == '.' || c == ','; });
}

// A unit the program writes after a number (sizes, rates, times, shares, pixels), with any punctuation that
// follows it ("kB.", "ms)").
bool IsUnit(std::string_view word) {
  const size_t last = word.find_last_not_of(".,;:!?)]}\"'");
  if (last == std::string_view::npos) return false;
  word = word.substr(0, last + 1);
  static constexpr std::string_view kUnits[] = {
      "%", "byte", "bytes", "B", "kB", "KB", "MB", "GB", "TB", "KiB", "MiB", "GiB", "TiB", "kB/s", "MB/s", "GB/s",
      "KiB/s", "MiB/s", "ms", "s", "px", "Hz", "kHz", "MHz", "FPS", "fps"};
  return std::find(std::begin(kUnits), std::end(kUnits), word) != std::end(kUnits);
}


constexpr std::string_view kTimes = "\xC3\x97";  // the multiplication sign

// A figure with a multiplication sign (or an "x") written right after it: "2×", "4x".
bool IsMultiplier(std::string_view word) {
  if (word.ends_with(kTimes)) {
    word.remove_suffix(kTimes.size());
  } else if (word.ends_with('x')) {
    word.remove_suffix(1);
  } else {
    return false;
  }
  return !word.empty() && IsFigure(word);
}

}  // namespace

bool KeepsTogether(std::string_view word, std::string_view next) {
  if (IsFigure(word) && (IsUnit(next) || next == kTimes)) return true;
  if (word == kTimes && IsFigure(next)) return true;
  return IsMultiplier(word) && !next.empty();
}

}  // namespace vela
