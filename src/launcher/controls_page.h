// The launcher's Controls page: the keyboard as a second controller and the keys bound to each of the 24
// controller inputs. A binding is a comma-separated list of key chords ("Semicolon,Space", "Shift+Up").
#pragma once

#include <string>
#include <string_view>

#include "launcher_kit/kit_keys.h"

namespace lumo {
class Ui;
}

namespace pugil {

struct LauncherPageContext;

struct KeyBindingRow {
  const char* key;      // settings key
  const char* label;    // row label
  const char* binding;  // default binding
};
inline constexpr int kKeyBindingCount = 24;
extern const KeyBindingRow KeyBindingTable[kKeyBindingCount];

// The name of a keyboard key in bindings; null for keys without one (modifiers, gamepad and mouse inputs...).
const char* KeyName(lumo::Key key);
// The key of a name (exact, case-sensitive); Key_None for an unknown name.
lumo::Key KeyFromName(std::string_view name);
// Escape, F2, F3, F4, F7, F9, F10, F11 and F12 belong to the launcher and the game.
bool IsReservedKey(lumo::Key key);
// Whether a stored binding text is usable: chords of known modifier words and one named, unreserved key.
bool IsValidKeyBinding(std::string_view binding);
// The text of a binding's button: its chords joined by " or "; "None" when empty.
std::string BindingButtonText(std::string_view binding);
// The chord a captured key makes with the held modifiers, always in the order Shift, Ctrl, Alt.
std::string MakeKeyChord(lumo::Key key, bool shift, bool ctrl, bool alt);

// The note above the binding rows: a row's binding is chosen with the mouse or with Enter on its focused button.
inline constexpr const char* kRebindNote =
    "Choose a binding with the mouse or with Enter, then press the new key. Esc cancels.";

void DrawControlsPage(LauncherPageContext& page, lumo::Ui& ui);

}  // namespace pugil
