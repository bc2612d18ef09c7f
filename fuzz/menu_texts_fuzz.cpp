// The menu texts' four passes over any span of the game's text.
//
// Properties: the span keeps its length; every NUL and LF stays where it was; the bytes after the last NUL or LF
// are untouched; a segment that changed holds one of the to texts followed only by spaces; a second run of the
// passes changes nothing more.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/localization/menu_text_hook.h"

namespace {

void AllPasses(std::vector<uint8_t>& text) {
  pugil::ReplaceReturnToArcadeTexts(text.data(), text.size());
  pugil::ReplacePlayerMatchTexts(text.data(), text.size());
  pugil::ReplaceMenuTexts(text.data(), text.size(), pugil::kQuickMatchTexts);
  pugil::ReplaceMenuTexts(text.data(), text.size(), pugil::kLobbyButtonTexts);
}

bool IsReplacement(const uint8_t* segment, size_t length) {
  const std::span<const pugil::MenuTextReplacement> tables[] = {pugil::kReturnToArcadeTexts, pugil::kPlayerMatchTexts,
                                                                pugil::kQuickMatchTexts, pugil::kLobbyButtonTexts};
  for (const auto& table : tables) {
    for (const pugil::MenuTextReplacement& row : table) {
      const size_t to = std::strlen(row.to);
      if (std::strlen(row.from) != length || std::memcmp(segment, row.to, to) != 0) continue;
      bool spaces = true;
      for (size_t i = to; i < length; ++i) spaces = spaces && segment[i] == ' ';
      if (spaces) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> before(data, data + size);
  std::vector<uint8_t> text = before;
  AllPasses(text);
  FUZZ_CHECK(text.size() == before.size());
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    const bool terminator = before[i] == 0 || before[i] == '\n';
    FUZZ_CHECK(terminator == (text[i] == 0 || text[i] == '\n'));
    if (!terminator) continue;
    FUZZ_CHECK(text[i] == before[i]);
    if (std::memcmp(text.data() + start, before.data() + start, i - start) != 0) {
      FUZZ_CHECK(IsReplacement(text.data() + start, i - start));
    }
    start = i + 1;
  }
  FUZZ_CHECK(std::memcmp(text.data() + start, before.data() + start, size - start) == 0);
  std::vector<uint8_t> again = text;
  AllPasses(again);
  FUZZ_CHECK(again == text);
  return 0;
}
