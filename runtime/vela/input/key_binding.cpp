/*
 * Turns a binding text into chords in two steps: ParseKeyBinding cuts the text at commas and trims
 * each piece, then ParseChord peels modifier words off the front and looks up what remains as a
 * key. One bad piece rejects the whole text, so a caller gets every chord or none.
 */
#include "runtime/vela/input/key_binding.h"

#include "runtime/vela/ui/keys.h"

namespace vela::input {

namespace {

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<uint8_t> ModifierBit(std::string_view word) {
  if (word == "Shift") return kModifierShift;
  if (word == "Ctrl" || word == "Control") return kModifierCtrl;
  if (word == "Alt") return kModifierAlt;
  return std::nullopt;
}

std::optional<KeyChord> ParseChord(std::string_view chord) {
  // With no plus sign at either end, the loop below cannot run out of text before the key name;
  // "Shift+" stops here.
  if (chord.empty() || chord.front() == '+' || chord.back() == '+') return std::nullopt;
  KeyChord parsed;
  for (;;) {
    const size_t plus = chord.find('+');
    if (plus == std::string_view::npos) break;
    const std::optional<uint8_t> bit = ModifierBit(chord.substr(0, plus));
    if (!bit) return std::nullopt;
    // Modifiers add up by OR: "Shift+Ctrl+" gives 0x1 | 0x2 = 0x3, and a repeated word changes
    // nothing.
    parsed.modifiers |= *bit;
    chord.remove_prefix(plus + 1);
  }
  // "Esc" is a name the key table knows besides "Escape"; bindings know only the latter.
  if (chord == "Esc") return std::nullopt;
  const std::optional<uint16_t> key = ui::VirtualKeyFromName(chord);
  if (!key || IsReservedBindingKey(*key)) return std::nullopt;
  parsed.virtual_key = *key;
  return parsed;
}

}  // namespace

bool IsReservedBindingKey(uint16_t virtual_key) {
  switch (virtual_key) {
    case ui::vk::kEscape:
    case ui::vk::kF2:
    case ui::vk::kF3:
    case ui::vk::kF4:
    case ui::vk::kF7:
    case ui::vk::kF9:
    case ui::vk::kF10:
    case ui::vk::kF11:
    case ui::vk::kF12:
      return true;
    default:
      return false;
  }
}

std::optional<std::vector<KeyChord>> ParseKeyBinding(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<KeyChord> chords;
  for (;;) {
    const size_t comma = text.find(',');
    // Without a comma, substr(0, npos) takes the rest of the text. After a trailing comma the rest
    // is empty, which ParseChord refuses.
    const std::optional<KeyChord> chord = ParseChord(TrimSpaces(text.substr(0, comma)));
    if (!chord) return std::nullopt;
    chords.push_back(*chord);
    if (comma == std::string_view::npos) return chords;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace vela::input
