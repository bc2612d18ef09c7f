// The character moves text patch on any text: it either rewrites the fixed lines and keeps the line count, or
// leaves the text exactly as it was.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/character/character_moves_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace c = pugil::character;
  const std::string loaded(reinterpret_cast<const char*>(data), size);
  std::string text = loaded;
  const uint32_t lines = c::PatchCharacterMovesText(text);
  FUZZ_CHECK(lines == 0 || lines == 15);
  if (lines == 0) {
    FUZZ_CHECK(text == loaded);
  } else {
    size_t before = 0, after = 0;
    for (char ch : loaded) before += ch == '\n';
    for (char ch : text) after += ch == '\n';
    FUZZ_CHECK(before == after);
    FUZZ_CHECK(c::GetTextLine(text, 1) == "// Tavor's Moves");
  }
  return 0;
}
