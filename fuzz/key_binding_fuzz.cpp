// The key binding text on any input: an accepted binding has at least one chord, each a named key that may be
// bound with known modifiers only; spaces around the whole text change nothing, and neither does the same
// binding given twice over, which gives its chords twice.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "runtime/vela/input/key_binding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vela::input;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto chords = ParseKeyBinding(text);
  FUZZ_CHECK(ParseKeyBinding(" " + text + " ") == chords);
  if (!chords) return 0;
  FUZZ_CHECK(!chords->empty());
  for (const KeyChord& chord : *chords) {
    FUZZ_CHECK(chord.virtual_key != 0);
    FUZZ_CHECK(!IsReservedBindingKey(chord.virtual_key));
    FUZZ_CHECK((chord.modifiers & ~(kModifierShift | kModifierCtrl | kModifierAlt)) == 0);
  }
  const auto twice = ParseKeyBinding(text + "," + text);
  FUZZ_CHECK(twice.has_value() && twice->size() == 2 * chords->size());
  return 0;
}
