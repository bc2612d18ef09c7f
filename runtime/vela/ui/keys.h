// Keyboard keys as Windows virtual-key codes, which the key events carry on every platform, and their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vela::ui {

namespace vk {
constexpr uint16_t kBackspace = 0x08;
constexpr uint16_t kTab = 0x09;
constexpr uint16_t kReturn = 0x0D;
constexpr uint16_t kPause = 0x13;
constexpr uint16_t kCapsLock = 0x14;
constexpr uint16_t kEscape = 0x1B;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kPageUp = 0x21;
constexpr uint16_t kPageDown = 0x22;
constexpr uint16_t kEnd = 0x23;
constexpr uint16_t kHome = 0x24;
constexpr uint16_t kLeft = 0x25;
constexpr uint16_t kUp = 0x26;
constexpr uint16_t kRight = 0x27;
constexpr uint16_t kDown = 0x28;
constexpr uint16_t kPrintScreen = 0x2C;
constexpr uint16_t kInsert = 0x2D;
constexpr uint16_t kDelete = 0x2E;
constexpr uint16_t k0 = 0x30;  // digits '0'..'9' are 0x30..0x39
constexpr uint16_t kA = 0x41;  // letters 'A'..'Z' are 0x41..0x5A
constexpr uint16_t kLeftSuper = 0x5B;
constexpr uint16_t kRightSuper = 0x5C;
constexpr uint16_t kMenu = 0x5D;
constexpr uint16_t kNumpad0 = 0x60;  // keypad digits are 0x60..0x69
constexpr uint16_t kNumpadMultiply = 0x6A;
constexpr uint16_t kNumpadAdd = 0x6B;
constexpr uint16_t kNumpadSubtract = 0x6D;
constexpr uint16_t kNumpadDecimal = 0x6E;
constexpr uint16_t kNumpadDivide = 0x6F;
constexpr uint16_t kF1 = 0x70;  // F1..F24 are 0x70..0x87
constexpr uint16_t kF2 = 0x71;
constexpr uint16_t kF3 = 0x72;
constexpr uint16_t kF4 = 0x73;
constexpr uint16_t kF7 = 0x76;
constexpr uint16_t kF9 = 0x78;
constexpr uint16_t kF10 = 0x79;
constexpr uint16_t kF11 = 0x7A;
constexpr uint16_t kF12 = 0x7B;
constexpr uint16_t kNumLock = 0x90;
constexpr uint16_t kScrollLock = 0x91;
constexpr uint16_t kLeftShift = 0xA0;
constexpr uint16_t kRightShift = 0xA1;
constexpr uint16_t kLeftControl = 0xA2;
constexpr uint16_t kRightControl = 0xA3;
constexpr uint16_t kLeftAlt = 0xA4;
constexpr uint16_t kRightAlt = 0xA5;
constexpr uint16_t kSemicolon = 0xBA;
constexpr uint16_t kEquals = 0xBB;
constexpr uint16_t kComma = 0xBC;
constexpr uint16_t kMinus = 0xBD;
constexpr uint16_t kPeriod = 0xBE;
constexpr uint16_t kSlash = 0xBF;
constexpr uint16_t kBacktick = 0xC0;
constexpr uint16_t kLeftBracket = 0xDB;
constexpr uint16_t kBackslash = 0xDC;
constexpr uint16_t kRightBracket = 0xDD;
constexpr uint16_t kQuote = 0xDE;
}  // namespace vk

// The key a name stands for: "F1" to "F24", "A" to "Z", "0" to "9", "Escape", "Backtick", "Tab", "Space",
// "Return", "Backspace", the arrows "Left"/"Right"/"Up"/"Down", "PageUp", "PageDown", "Home", "End", "Insert",
// "Delete", "Quote", "Comma", "Minus", "Period", "Slash", "Semicolon", "Plus" (the = key), "LBracket",
// "Backslash", "RBracket", "CapsLock", "ScrollLock", "NumLock", "PrintScreen", "Pause", "Numpad0" to "Numpad9",
// "NumpadSlash", "NumpadStar", "NumpadMinus", "NumpadPlus", "NumpadEnter". Names are case-sensitive; "Esc" is
// taken for "Escape". None for any other text.
std::optional<uint16_t> VirtualKeyFromName(std::string_view name);

// The virtual key of an SDL key press (SDL_Keycode and SDL_Scancode values), 0 when the key has none. The key
// code decides; where the keyboard layout gives a key no code of its own (a letter outside A-Z, a dead key), the
// key's position on a US keyboard does.
uint16_t VirtualKeyFromSDL(int32_t sdl_keycode, int32_t sdl_scancode);

}  // namespace vela::ui
