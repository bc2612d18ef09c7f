// Named keys of the launcher kit and where their state comes from.
//
// The kit asks for keys by the names of Dear ImGui's named-key list (numbered as ImGui numbers them, from 512:
// Tab, the arrows, ..., the gamepad keys, the mouse keys). The ImGui this host builds with keeps only a key-down
// array indexed by the platform's key codes and a handful of gamepad navigation inputs, so the kit reads its keys
// through a key source. The default source reads io.KeysDown indexed by Windows virtual-key code (what the
// window's key events carry) and the gamepad keys that ImGui's navigation inputs cover (face buttons, D-pad, left
// stick, shoulders); it knows no gamepad Start or Back. A host that keeps a full key state installs its own source.
#pragma once

#include <optional>

namespace lumo {

enum Key : int {
  Key_None = 0,
  Key_Tab = 512, Key_LeftArrow, Key_RightArrow, Key_UpArrow, Key_DownArrow, Key_PageUp, Key_PageDown, Key_Home,
  Key_End, Key_Insert, Key_Delete, Key_Backspace, Key_Space, Key_Enter, Key_Escape,
  Key_LeftCtrl, Key_LeftShift, Key_LeftAlt, Key_LeftSuper, Key_RightCtrl, Key_RightShift, Key_RightAlt,
  Key_RightSuper, Key_Menu,
  Key_0, Key_1, Key_2, Key_3, Key_4, Key_5, Key_6, Key_7, Key_8, Key_9,
  Key_A, Key_B, Key_C, Key_D, Key_E, Key_F, Key_G, Key_H, Key_I, Key_J, Key_K, Key_L, Key_M, Key_N, Key_O,
  Key_P, Key_Q, Key_R, Key_S, Key_T, Key_U, Key_V, Key_W, Key_X, Key_Y, Key_Z,
  Key_F1, Key_F2, Key_F3, Key_F4, Key_F5, Key_F6, Key_F7, Key_F8, Key_F9, Key_F10, Key_F11, Key_F12, Key_F13,
  Key_F14, Key_F15, Key_F16, Key_F17, Key_F18, Key_F19, Key_F20, Key_F21, Key_F22, Key_F23, Key_F24,
  Key_Apostrophe, Key_Comma, Key_Minus, Key_Period, Key_Slash, Key_Semicolon, Key_Equal, Key_LeftBracket,
  Key_Backslash, Key_RightBracket, Key_GraveAccent,
  Key_CapsLock, Key_ScrollLock, Key_NumLock, Key_PrintScreen, Key_Pause,
  Key_Keypad0, Key_Keypad1, Key_Keypad2, Key_Keypad3, Key_Keypad4, Key_Keypad5, Key_Keypad6, Key_Keypad7,
  Key_Keypad8, Key_Keypad9, Key_KeypadDecimal, Key_KeypadDivide, Key_KeypadMultiply, Key_KeypadSubtract,
  Key_KeypadAdd, Key_KeypadEnter, Key_KeypadEqual,
  Key_AppBack, Key_AppForward, Key_Oem102,
  Key_GamepadStart, Key_GamepadBack, Key_GamepadFaceLeft, Key_GamepadFaceRight, Key_GamepadFaceUp,
  Key_GamepadFaceDown, Key_GamepadDpadLeft, Key_GamepadDpadRight, Key_GamepadDpadUp, Key_GamepadDpadDown,
  Key_GamepadL1, Key_GamepadR1, Key_GamepadL2, Key_GamepadR2, Key_GamepadL3, Key_GamepadR3,
  Key_GamepadLStickLeft, Key_GamepadLStickRight, Key_GamepadLStickUp, Key_GamepadLStickDown,
  Key_GamepadRStickLeft, Key_GamepadRStickRight, Key_GamepadRStickUp, Key_GamepadRStickDown,
  Key_MouseLeft, Key_MouseRight, Key_MouseMiddle, Key_MouseX1, Key_MouseX2, Key_MouseWheelX, Key_MouseWheelY,
  Key_NamedKey_END,
};

// The keyboard keys a key binding may take: every named key from Tab to Oem102.
constexpr Key kFirstKeyboardKey = Key_Tab;
constexpr Key kLastKeyboardKey = Key_Oem102;

struct KeySource {
  bool (*is_down)(Key key) = nullptr;
  // True in the frame the key went down; with `repeat` also in its auto-repeat frames.
  bool (*is_pressed)(Key key, bool repeat) = nullptr;
};

// Installs the source the kit reads; a source with a null function puts the default back for it.
void SetKeySource(const KeySource& source);

bool IsKeyDown(Key key);
bool IsKeyPressed(Key key, bool repeat = true);

// The Windows virtual-key code of a key; 0 for keys without one (ScrollLock, NumLock, PrintScreen, Pause,
// KeypadEqual, the gamepad and mouse keys). Enter and KeypadEnter both give 13.
int ImGuiKeyToVirtualKey(Key key);

}  // namespace lumo
