/*
 * Answers key queries through one pair of function pointers, g_source, which starts out on the
 * ImGui-backed defaults. IsKeyDown and IsKeyPressed forward to whatever is installed at the moment
 * of the call. The defaults try a key as keyboard code, then as navigation input, then as mouse
 * button; the first table that knows the key decides, and a key in none of them reads as up.
 * SetKeySource swaps the pointers with plain writes, so it must not run while another thread asks
 * for keys.
 */
#include "launcher_kit/kit_keys.h"

#include <imgui.h>

namespace lumo {

namespace {

// The key-down index the default source reads: the virtual-key code, with the keys a binding may not take but
// a keyboard still reports.
int KeyDownIndex(Key key) {
  // ImGuiKeyToVirtualKey gives 0 for these four, so they are answered here first. A 0 from this
  // function sends the callers on to the gamepad and mouse tables.
  switch (key) {
    case Key_ScrollLock: return 145;
    case Key_NumLock: return 144;
    case Key_PrintScreen: return 44;
    case Key_Pause: return 19;
    default: return ImGuiKeyToVirtualKey(key);
  }
}

// The navigation input a gamepad key feeds, or -1.
int NavInputOf(Key key) {
  // ImGuiNavInput_Activate is itself 0, so "no input" has to be -1 and callers test for >= 0,
  // unlike the key codes, where 0 means none.
  switch (key) {
    case Key_GamepadFaceDown: return ImGuiNavInput_Activate;
    case Key_GamepadFaceRight: return ImGuiNavInput_Cancel;
    case Key_GamepadFaceLeft: return ImGuiNavInput_Menu;
    case Key_GamepadFaceUp: return ImGuiNavInput_Input;
    case Key_GamepadDpadLeft: return ImGuiNavInput_DpadLeft;
    case Key_GamepadDpadRight: return ImGuiNavInput_DpadRight;
    case Key_GamepadDpadUp: return ImGuiNavInput_DpadUp;
    case Key_GamepadDpadDown: return ImGuiNavInput_DpadDown;
    case Key_GamepadLStickLeft: return ImGuiNavInput_LStickLeft;
    case Key_GamepadLStickRight: return ImGuiNavInput_LStickRight;
    case Key_GamepadLStickUp: return ImGuiNavInput_LStickUp;
    case Key_GamepadLStickDown: return ImGuiNavInput_LStickDown;
    case Key_GamepadL1: return ImGuiNavInput_FocusPrev;
    case Key_GamepadR1: return ImGuiNavInput_FocusNext;
    case Key_GamepadL2: return ImGuiNavInput_TweakSlow;
    case Key_GamepadR2: return ImGuiNavInput_TweakFast;
    default: return -1;
  }
}

int MouseButtonOf(Key key) {
  switch (key) {
    case Key_MouseLeft: return 0;
    case Key_MouseRight: return 1;
    case Key_MouseMiddle: return 2;
    case Key_MouseX1: return 3;
    case Key_MouseX2: return 4;
    default: return -1;
  }
}

bool DefaultIsDown(Key key) {
  // ImGui::GetIO needs a context; before one exists, keys simply read as up.
  if (!ImGui::GetCurrentContext()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  // The largest code KeyDownIndex gives is 222, well inside the 512 entries of KeysDown. A larger
  // code added to the table must stay below that size.
  if (const int index = KeyDownIndex(key); index > 0) return io.KeysDown[index];
  // Navigation inputs are analogue values, so a stick direction counts as down at any deflection
  // above 0.
  if (const int nav = NavInputOf(key); nav >= 0) return io.NavInputs[nav] > 0.0f;
  if (const int button = MouseButtonOf(key); button >= 0) return io.MouseDown[button];
  return false;
}

bool DefaultIsPressed(Key key, bool repeat) {
  if (!ImGui::GetCurrentContext()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  if (const int index = KeyDownIndex(key); index > 0) return ImGui::IsKeyPressed(index, repeat);
  // ImGui keeps this duration negative while the input is up, sets it to exactly 0 in the frame it
  // goes down and then adds the frame time, so the exact comparison picks out that first frame.
  if (const int nav = NavInputOf(key); nav >= 0) return io.NavInputsDownDuration[nav] == 0.0f;
  if (const int button = MouseButtonOf(key); button >= 0) return ImGui::IsMouseClicked(button, repeat);
  return false;
}

// Both pointers are non-null at all times: the queries call them without a test, and SetKeySource
// puts a default in place of a null.
KeySource g_source{&DefaultIsDown, &DefaultIsPressed};

}  // namespace

void SetKeySource(const KeySource& source) {
  g_source.is_down = source.is_down ? source.is_down : &DefaultIsDown;
  g_source.is_pressed = source.is_pressed ? source.is_pressed : &DefaultIsPressed;
}

KeySource RuntimeKeySource() {
  // The lambdas capture nothing, which is what lets them convert to the plain function pointers of
  // KeySource.
  return {[](Key key) { return vela::ui::imgui_shim::IsKeyDown(key); },
          [](Key key, bool repeat) { return vela::ui::imgui_shim::IsKeyPressed(key, repeat); }};
}

bool IsKeyDown(Key key) { return g_source.is_down(key); }

bool IsKeyPressed(Key key, bool repeat) { return g_source.is_pressed(key, repeat); }

int ImGuiKeyToVirtualKey(Key key) {
  // The four ranges count from their first key, so they rely on the enum keeping each run
  // consecutive: Key_C gives 65 + 2 = 67, Key_F5 gives 112 + 4 = 116.
  if (key >= Key_0 && key <= Key_9) return 48 + (key - Key_0);
  if (key >= Key_A && key <= Key_Z) return 65 + (key - Key_A);
  if (key >= Key_F1 && key <= Key_F24) return 112 + (key - Key_F1);
  if (key >= Key_Keypad0 && key <= Key_Keypad9) return 96 + (key - Key_Keypad0);
  switch (key) {
    case Key_Tab: return 9;
    case Key_LeftArrow: return 37;
    case Key_RightArrow: return 39;
    case Key_UpArrow: return 38;
    case Key_DownArrow: return 40;
    case Key_PageUp: return 33;
    case Key_PageDown: return 34;
    case Key_Home: return 36;
    case Key_End: return 35;
    case Key_Insert: return 45;
    case Key_Delete: return 46;
    case Key_Backspace: return 8;
    case Key_Space: return 32;
    // With the default source the two Enter keys share one entry, so asking for either is true
    // when either is down.
    case Key_Enter:
    case Key_KeypadEnter: return 13;
    case Key_Escape: return 27;
    // Ctrl, Shift and Alt use the codes that tell left from right (160 to 165), so KeysDown must
    // be filled at those, not just at the general 16 to 18.
    case Key_LeftCtrl: return 162;
    case Key_LeftShift: return 160;
    case Key_LeftAlt: return 164;
    case Key_LeftSuper: return 91;
    case Key_RightCtrl: return 163;
    case Key_RightShift: return 161;
    case Key_RightAlt: return 165;
    case Key_RightSuper: return 92;
    case Key_Menu: return 93;
    case Key_Apostrophe: return 222;
    case Key_Comma: return 188;
    case Key_Minus: return 189;
    case Key_Period: return 190;
    case Key_Slash: return 191;
    case Key_Semicolon: return 186;
    case Key_Equal: return 187;
    case Key_LeftBracket: return 219;
    case Key_Backslash: return 220;
    case Key_RightBracket: return 221;
    case Key_GraveAccent: return 192;
    case Key_CapsLock: return 20;
    case Key_KeypadDecimal: return 110;
    case Key_KeypadDivide: return 111;
    case Key_KeypadMultiply: return 106;
    case Key_KeypadSubtract: return 109;
    case Key_KeypadAdd: return 107;
    default: return 0;
  }
}

}  // namespace lumo
