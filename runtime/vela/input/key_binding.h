// Key binding texts: one or more chords separated by ",", each chord zero or more modifier words ("Shift", "Ctrl"
// or "Control", "Alt"), each followed by "+", and then one key name (ui::VirtualKeyFromName). Spaces may stand only
// before and after a whole chord; words and names are case-sensitive. Escape, F2, F3, F4, F7, F9, F10, F11 and F12
// belong to the launcher and the game and cannot be bound.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vela::input {

constexpr uint8_t kModifierShift = 0x1;
constexpr uint8_t kModifierCtrl = 0x2;
constexpr uint8_t kModifierAlt = 0x4;

struct KeyChord {
  uint16_t virtual_key = 0;  // Windows virtual-key code
  uint8_t modifiers = 0;     // kModifier* bits that must be held, and no others
  bool operator==(const KeyChord&) const = default;
};

// The chords of a binding text in text order; none when the text is not a valid binding.
std::optional<std::vector<KeyChord>> ParseKeyBinding(std::string_view text);

// The keys a binding may not use: Escape, F2, F3, F4, F7, F9, F10, F11 and F12 belong to the launcher, the
// overlays and the window.
bool IsReservedBindingKey(uint16_t virtual_key);

}  // namespace vela::input
