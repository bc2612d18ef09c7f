/*
 * Lets the player bind keyboard keys to controller inputs and keeps each binding as text in the
 * settings store. For each row DrawControlsPage reads the stored text, falls back to the default
 * when it does not parse, shows it through BindingButtonText and, once a key is captured, stores
 * the chord built by MakeKeyChord. KeyName is the source of key names here: KeyFromName searches
 * through it and MakeKeyChord writes from it, so its names have to stay in step with what
 * vela::input::ParseKeyBinding reads. Bindings are read from the store again each time the section
 * is drawn.
 */
#include "src/launcher/controls_page.h"

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"
#include "runtime/vela/input/key_binding.h"
#include "src/launcher/page_context.h"
#include "src/localization/ui_text.h"

namespace pugil {

// The first column is the settings key, so renaming one leaves a player's stored binding behind.
// The array size is fixed by kKeyBindingCount: with fewer rows than that, the remaining ones would
// hold null pointers. The arrow keys alone stand for the right stick and the same arrows with
// Shift for the D-pad, so those defaults differ only by the modifier.
const KeyBindingRow KeyBindingTable[kKeyBindingCount] = {
    {"keybind_a", "A", "Semicolon,Space"},
    {"keybind_b", "B", "Quote,Backspace"},
    {"keybind_x", "X", "L"},
    {"keybind_y", "Y", "P"},
    {"keybind_left_shoulder", "Left bumper", "1"},
    {"keybind_right_shoulder", "Right bumper", "3"},
    {"keybind_left_trigger", "Left trigger", "Q,I"},
    {"keybind_right_trigger", "Right trigger", "E,O"},
    {"keybind_lstick_up", "Left stick up", "W"},
    {"keybind_lstick_down", "Left stick down", "S"},
    {"keybind_lstick_left", "Left stick left", "A"},
    {"keybind_lstick_right", "Left stick right", "D"},
    {"keybind_lstick_press", "Left stick press", "F"},
    {"keybind_rstick_up", "Right stick up", "Up"},
    {"keybind_rstick_down", "Right stick down", "Down"},
    {"keybind_rstick_left", "Right stick left", "Left"},
    {"keybind_rstick_right", "Right stick right", "Right"},
    {"keybind_rstick_press", "Right stick press", "K"},
    {"keybind_dpad_up", "D-pad up", "Shift+Up"},
    {"keybind_dpad_down", "D-pad down", "Shift+Down"},
    {"keybind_dpad_left", "D-pad left", "Shift+Left"},
    {"keybind_dpad_right", "D-pad right", "Shift+Right"},
    {"keybind_back", "View / Back", "Z,Tab"},
    {"keybind_start", "Menu / Start", "X,Return"},
};

namespace {

using lumo::Key;

// Indexed by a key's distance from the first key of its range, so the entries have to follow the
// order of the lumo::Key enum. The next three tables work the same way.
constexpr const char* kDigitNames[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr const char* kLetterNames[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kFunctionNames[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                            "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                            "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
constexpr const char* kKeypadNames[10] = {"Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4",
                                          "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9"};

constexpr const char* kKeyboardHelp = "Use the keyboard for gameplay controls together with the controller.";

// Strips spaces only, not tabs, and returns a view into the caller's text.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The pieces of `text` between the separators (an empty text gives one empty piece).
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // The pieces are views into `text` and last only as long as its storage. "Q,I" gives "Q" and
  // "I", while "Q," gives "Q" and an empty piece.
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

// The four ranges are looked up by subtraction, so Key_C gives index 2 and "C"; the remaining
// named keys go through the switch. The names end up in stored bindings, so changing one affects
// settings that are already saved.
const char* KeyName(Key key) {
  if (key >= lumo::Key_0 && key <= lumo::Key_9) return kDigitNames[key - lumo::Key_0];
  if (key >= lumo::Key_A && key <= lumo::Key_Z) return kLetterNames[key - lumo::Key_A];
  if (key >= lumo::Key_F1 && key <= lumo::Key_F24) return kFunctionNames[key - lumo::Key_F1];
  if (key >= lumo::Key_Keypad0 && key <= lumo::Key_Keypad9) return kKeypadNames[key - lumo::Key_Keypad0];
  switch (key) {
    case lumo::Key_Tab: return "Tab";
    case lumo::Key_LeftArrow: return "Left";
    case lumo::Key_RightArrow: return "Right";
    case lumo::Key_UpArrow: return "Up";
    case lumo::Key_DownArrow: return "Down";
    case lumo::Key_PageUp: return "PageUp";
    case lumo::Key_PageDown: return "PageDown";
    case lumo::Key_Home: return "Home";
    case lumo::Key_End: return "End";
    case lumo::Key_Insert: return "Insert";
    case lumo::Key_Delete: return "Delete";
    case lumo::Key_Backspace: return "Backspace";
    case lumo::Key_Space: return "Space";
    case lumo::Key_Enter: return "Return";
    case lumo::Key_Escape: return "Escape";
    case lumo::Key_Apostrophe: return "Quote";
    case lumo::Key_Comma: return "Comma";
    case lumo::Key_Minus: return "Minus";
    case lumo::Key_Period: return "Period";
    case lumo::Key_Slash: return "Slash";
    case lumo::Key_Semicolon: return "Semicolon";
    // The = key is known as "Plus" in bindings, and KeyFromName finds it under that name alone.
    case lumo::Key_Equal: return "Plus";
    case lumo::Key_LeftBracket: return "LBracket";
    case lumo::Key_Backslash: return "Backslash";
    case lumo::Key_RightBracket: return "RBracket";
    case lumo::Key_GraveAccent: return "Backtick";
    case lumo::Key_CapsLock: return "CapsLock";
    case lumo::Key_ScrollLock: return "ScrollLock";
    case lumo::Key_NumLock: return "NumLock";
    case lumo::Key_PrintScreen: return "PrintScreen";
    case lumo::Key_Pause: return "Pause";
    case lumo::Key_KeypadDivide: return "NumpadSlash";
    case lumo::Key_KeypadMultiply: return "NumpadStar";
    case lumo::Key_KeypadSubtract: return "NumpadMinus";
    case lumo::Key_KeypadAdd: return "NumpadPlus";
    case lumo::Key_KeypadEnter: return "NumpadEnter";
    default: return nullptr;
  }
}

// Searches by asking KeyName about each keyboard key in turn, which keeps the two directions in
// agreement without a second table. "Return" gives Key_Enter, but "Enter" and "return" both give
// Key_None.
Key KeyFromName(std::string_view name) {
  for (int k = lumo::kFirstKeyboardKey; k <= lumo::kLastKeyboardKey; ++k) {
    const char* candidate = KeyName(static_cast<Key>(k));
    if (candidate && name == candidate) return static_cast<Key>(k);
  }
  return lumo::Key_None;
}

bool IsReservedKey(Key key) {
  // The same keys the game's keyboard controller refuses.
  const int virtual_key = lumo::ImGuiKeyToVirtualKey(key);
  // A key without a virtual-key code counts as not reserved, so a false result alone does not mean
  // that the key can be bound. DrawControlsPage checks KeyName as well.
  return virtual_key != 0 && vela::input::IsReservedBindingKey(uint16_t(virtual_key));
}

bool IsValidKeyBinding(std::string_view binding) {
  // What the game's keyboard controller can read; the names are the ones KeyName writes.
  return vela::input::ParseKeyBinding(binding).has_value();
}

// "Q,I" reads "Q or I" on the button. The separator and "None" are localized, but the key names
// are shown as they are stored.
std::string BindingButtonText(std::string_view binding) {
  if (binding.empty()) return LocalizeUiText("None");
  std::string text;
  const char* separator = LocalizeUiText(" or ");
  bool first = true;
  for (std::string_view piece : Split(binding, ',')) {
    if (!first) text += separator;
    first = false;
    text += TrimSpaces(piece);
  }
  return text;
}

std::string MakeKeyChord(Key key, bool shift, bool ctrl, bool alt) {
  std::string chord;
  if (shift) chord += "Shift+";
  if (ctrl) chord += "Ctrl+";
  if (alt) chord += "Alt+";
  const char* name = KeyName(key);
  // A key without a name would leave an unfinished chord such as "Shift+", so callers check
  // KeyName first.
  return chord + (name ? name : "");
}

void DrawControlsPage(LauncherPageContext& /*page*/, lumo::Ui& ui) {
  lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  if (!store) return;

  ui.InfoRow("Controller", "Automatic: Xbox controllers work without setup.");
  ui.ToggleRow("Keyboard", kKeyboardHelp, "mnk_mode", true, "Off", "On");
  if (ui.ConfirmButtonRow("Keyboard defaults", "Puts the keyboard controls back to their standard layout.",
                          "Reset to defaults", "Put every key back to its default?", "Reset", "Cancel")) {
    // The defaults are written out as ordinary values rather than the keys being removed. The
    // keyboard switch, mnk_mode, is left as it is.
    for (const KeyBindingRow& row : KeyBindingTable) store->Set(row.key, row.binding);
    ui.ShowStatus("Keyboard controls reset to defaults.", 4.0);
  }

  // Returning here is fine for ImGui's stack, because BeginDisabled has not been called yet.
  if (!ui.CollapsingSection("Keyboard controls", true)) return;
  ui.Note(kRebindNote);
  // The fallback matches the ToggleRow above, so with nothing stored the switch shows On and the
  // rows are enabled.
  const bool keyboard_on = store->GetBool("mnk_mode", true);
  if (!keyboard_on) ImGui::BeginDisabled(true);
  for (const KeyBindingRow& row : KeyBindingTable) {
    const std::string stored = store->Get(row.key, "");
    // A binding that cannot be read shows the default; the store keeps it until the row is bound anew.
    const std::string effective = IsValidKeyBinding(stored) ? stored : row.binding;
    const std::string button = BindingButtonText(effective);
    const std::optional<lumo::Key> captured = ui.KeyCaptureRow(row.label, nullptr, button.c_str());
    if (!captured) continue;
    // The Enter that ends a capture does not also start the game: the launcher takes no shortcut in a frame
    // that began with a key capture running.
    const lumo::Key key = *captured;
    // The name check also protects MakeKeyChord, which needs a named key. A refused key leaves the
    // row's binding unchanged.
    if (!KeyName(key) || IsReservedKey(key)) {
      ui.ShowStatus("That key cannot be used.", 4.0);
      continue;
    }
    const ImGuiIO& io = ImGui::GetIO();
    // The captured chord replaces the whole list: a row holding "Q,I" holds just "Shift+T" after T
    // is pressed with Shift held. The modifiers are those ImGui reports in the frame the capture
    // ends.
    store->Set(row.key, MakeKeyChord(key, io.KeyShift, io.KeyCtrl, io.KeyAlt));
  }
  // Tests the same constant as BeginDisabled above, so the two calls stay paired. The loop has to
  // leave a row with continue, since a return would skip this call.
  if (!keyboard_on) ImGui::EndDisabled();
}

}  // namespace pugil
