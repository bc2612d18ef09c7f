/*
 * Translates key names and SDL key presses into Windows virtual-key codes. A name is looked up in
 * a fixed table first, and then letters, digits, keypad digits and function keys are computed from
 * their place in a consecutive range. A key press goes through its SDL key code, and if that gives
 * nothing, its position is turned into the key code of a US keyboard and sent through the same
 * translation again. Nothing is stored between calls; an unknown name gives no value and an
 * unknown press gives 0.
 */
#include "runtime/vela/ui/keys.h"

#include <SDL.h>


namespace vela::ui {

namespace {

struct NamedKey {
  std::string_view name;
  uint16_t key;
};

// Compared exactly and in order. Several names may share a code, as "Escape" and "Esc" do, but a
// name listed twice would yield its first entry. Names that follow a numeric pattern are left to
// VirtualKeyFromName.
constexpr NamedKey kNamedKeys[] = {
    {"Tab", vk::kTab},
    {"Left", vk::kLeft},
    {"Right", vk::kRight},
    {"Up", vk::kUp},
    {"Down", vk::kDown},
    {"PageUp", vk::kPageUp},
    {"PageDown", vk::kPageDown},
    {"Home", vk::kHome},
    {"End", vk::kEnd},
    {"Insert", vk::kInsert},
    {"Delete", vk::kDelete},
    {"Backspace", vk::kBackspace},
    {"Space", vk::kSpace},
    {"Return", vk::kReturn},
    {"Escape", vk::kEscape},
    {"Esc", vk::kEscape},
    {"Quote", vk::kQuote},
    {"Comma", vk::kComma},
    {"Minus", vk::kMinus},
    {"Period", vk::kPeriod},
    {"Slash", vk::kSlash},
    {"Semicolon", vk::kSemicolon},
    {"Plus", vk::kEquals},
    {"LBracket", vk::kLeftBracket},
    {"Backslash", vk::kBackslash},
    {"RBracket", vk::kRightBracket},
    {"Backtick", vk::kBacktick},
    {"CapsLock", vk::kCapsLock},
    {"ScrollLock", vk::kScrollLock},
    {"NumLock", vk::kNumLock},
    {"PrintScreen", vk::kPrintScreen},
    {"Pause", vk::kPause},
    {"NumpadSlash", vk::kNumpadDivide},
    {"NumpadStar", vk::kNumpadMultiply},
    {"NumpadMinus", vk::kNumpadSubtract},
    {"NumpadPlus", vk::kNumpadAdd},
    {"NumpadEnter", vk::kReturn},  // Windows gives the keypad's Enter the code of the main one
};

// Parses the decimal number that follows a prefix ("F12" -> 12); none for anything else.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
  // At least one and at most two characters may follow the prefix: "F12" passes, "F" and "F123" do
  // not. This also keeps the value at 99 or below, so it cannot overflow.
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix || name.size() > prefix.size() + 2) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  // A single zero is let through, since "Numpad0" needs it.
  if (name[prefix.size()] == '0' && name.size() > prefix.size() + 1) {
    return std::nullopt;  // no leading zeros ("F01")
  }
  return value;
}

// Gives 0 for a key code without a match, which VirtualKeyFromSDL takes as the sign to try the
// position instead.
uint16_t FromKeycode(SDL_Keycode key) {
  // SDL's letter codes are the lowercase characters, virtual keys the uppercase ones: 'c' is 2
  // past 'a', so it becomes 0x41 + 2 = 0x43.
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<uint16_t>(vk::kA + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<uint16_t>(vk::k0 + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<uint16_t>(vk::kF1 + (key - SDLK_F1));
  }
  // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own. F13
  // becomes 0x70 + 12 = 0x7C.
  if (key >= SDLK_F13 && key <= SDLK_F24) {
    return static_cast<uint16_t>(vk::kF1 + 12 + (key - SDLK_F13));
  }
  // SDL puts keypad 0 after keypad 9, so the range starts at 1 and 0 has its own case below.
  // Keypad 5 becomes 0x60 + 1 + 4 = 0x65.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    return static_cast<uint16_t>(vk::kNumpad0 + 1 + (key - SDLK_KP_1));
  }
  switch (key) {
    case SDLK_BACKSPACE: return vk::kBackspace;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN: return vk::kReturn;
    case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_CAPSLOCK: return vk::kCapsLock;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPageUp;
    case SDLK_PAGEDOWN: return vk::kPageDown;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_PRINTSCREEN: return vk::kPrintScreen;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_LGUI: return vk::kLeftSuper;
    case SDLK_RGUI: return vk::kRightSuper;
    case SDLK_APPLICATION: return vk::kMenu;
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_KP_MULTIPLY: return vk::kNumpadMultiply;
    case SDLK_KP_PLUS: return vk::kNumpadAdd;
    case SDLK_KP_MINUS: return vk::kNumpadSubtract;
    case SDLK_KP_PERIOD: return vk::kNumpadDecimal;
    case SDLK_KP_DIVIDE: return vk::kNumpadDivide;
    case SDLK_NUMLOCKCLEAR: return vk::kNumLock;
    case SDLK_SCROLLLOCK: return vk::kScrollLock;
    case SDLK_LSHIFT: return vk::kLeftShift;
    case SDLK_RSHIFT: return vk::kRightShift;
    case SDLK_LCTRL: return vk::kLeftControl;
    case SDLK_RCTRL: return vk::kRightControl;
    case SDLK_LALT: return vk::kLeftAlt;
    case SDLK_RALT: return vk::kRightAlt;
    case SDLK_SEMICOLON: return vk::kSemicolon;
    case SDLK_EQUALS: return vk::kEquals;
    case SDLK_COMMA: return vk::kComma;
    case SDLK_MINUS: return vk::kMinus;
    case SDLK_PERIOD: return vk::kPeriod;
    case SDLK_SLASH: return vk::kSlash;
    case SDLK_BACKQUOTE: return vk::kBacktick;
    case SDLK_LEFTBRACKET: return vk::kLeftBracket;
    case SDLK_BACKSLASH: return vk::kBackslash;
    case SDLK_RIGHTBRACKET: return vk::kRightBracket;
    case SDLK_QUOTE: return vk::kQuote;
    default: return 0;
  }
}

// The key code a US keyboard gives the key at this position.
SDL_Keycode UsKeycodeForScancode(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return SDLK_a + (scancode - SDL_SCANCODE_A);
  }
  // In SDL's scancodes 0 comes after 9, while in its key codes it comes before 1; that is why 0 is
  // handled apart.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return SDLK_1 + (scancode - SDL_SCANCODE_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_MINUS: return SDLK_MINUS;
    case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
    case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
    case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
    case SDL_SCANCODE_COMMA: return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
    case SDL_SCANCODE_SLASH: return SDLK_SLASH;
    // For keys that type no character, such as F5 or the arrows, SDL's key code is the scancode
    // with a marker bit added, which this macro builds.
    default: return SDL_SCANCODE_TO_KEYCODE(scancode);
  }
}

}  // namespace

std::optional<uint16_t> VirtualKeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      return named.key;
    }
  }
  // One-character names are settled here, so "F" is the letter key (0x46) and never reaches the
  // function-key rule. Lowercase letters are refused.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'A' && c <= 'Z') {
      return static_cast<uint16_t>(vk::kA + (c - 'A'));
    }
    if (c >= '0' && c <= '9') {
      return static_cast<uint16_t>(vk::k0 + (c - '0'));
    }
    return std::nullopt;
  }
  // "Numpad7" gives 0x60 + 7 = 0x67. "Numpad10" parses as 10, fails the limit and ends up with no
  // value.
  if (auto n = NumberAfter(name, "Numpad"); n && *n <= 9) {
    return static_cast<uint16_t>(vk::kNumpad0 + *n);
  }
  // Function keys count from 1, hence the subtraction: "F12" gives 0x70 + 11 = 0x7B. "F0" and
  // "F25" are refused.
  if (auto n = NumberAfter(name, "F"); n && *n >= 1 && *n <= 24) {
    return static_cast<uint16_t>(vk::kF1 + (*n - 1));
  }
  return std::nullopt;
}

// On a French layout the key at the US Q position sends 'a' and counts as A (0x41), because the
// key code wins. The key at the US 1 position sends '&', which has no match, so its position makes
// it 1 (0x31).
uint16_t VirtualKeyFromSDL(int32_t sdl_keycode, int32_t sdl_scancode) {
  if (uint16_t key = FromKeycode(static_cast<SDL_Keycode>(sdl_keycode)); key != 0) {
    return key;
  }
  // Rejects the unknown scancode 0 and values outside SDL's range before the cast to the enum.
  if (sdl_scancode <= SDL_SCANCODE_UNKNOWN || sdl_scancode >= SDL_NUM_SCANCODES) {
    return 0;
  }
  // This second pass can still give 0, for a position whose US key code has no match either.
  return FromKeycode(UsKeycodeForScancode(static_cast<SDL_Scancode>(sdl_scancode)));
}

}  // namespace vela::ui
