/*
 * Presents the keyboard as a gamepad reading. Window events set and clear bits in held_, and Poll
 * later turns those bits into buttons, triggers and sticks through the chords in layout_. window_
 * decides what counts: key events from another window are ignored, and without a window Poll adds
 * no reading. mutex_ guards this state between events and polls, and is released before the
 * window's listener calls.
 */
#include "runtime/vela/input/keyboard_driver.h"

#include <optional>
#include <string>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/runtime_flags.h"
#include "runtime/vela/ui/keys.h"

namespace vela::input {

namespace {


// The generic Windows codes some platforms send besides the left and right keys.
constexpr uint16_t kAnyShift = 0x10;
constexpr uint16_t kAnyControl = 0x11;
constexpr uint16_t kAnyAlt = 0x12;

constexpr int16_t kStickMax = 32767;
constexpr int16_t kStickMin = -32768;

// Opposite directions held together cancel to 0.
int16_t Axis(bool negative, bool positive) {
  if (positive == negative) return 0;
  return positive ? kStickMax : kStickMin;
}

}  // namespace

// The enum value is the index, so the flag names must stand in the order of KeyControl.
std::string_view KeyBindingFlagName(KeyControl control) {
  return KeyBindingFlagNames()[static_cast<std::size_t>(control)];
}

KeyboardLayout KeyboardLayoutFromFlags() {
  (void)RuntimeFlagNames();  // the flags are read by name: keep their definitions linked in
  KeyboardLayout layout;
  for (std::size_t i = 0; i < kKeyControlCount; ++i) {
    const std::string_view name = KeyBindingFlagNames()[i];
    const std::string text = cvar::GetFlagByName(name);
    if (std::optional<std::vector<KeyChord>> chords = ParseKeyBinding(text)) {
      layout[i] = std::move(*chords);
      continue;
    }
    // A text that does not parse falls back to the flag's default. If that fails too, the control
    // keeps no chords and Fires returns false for it.
    const std::optional<cvar::FlagEntry> entry = cvar::GetFlagInfo(name);
    const std::string fallback = entry ? entry->default_value : std::string();
    LogWarn("input", "{} = \"{}\" is not a valid key binding; using \"{}\"", name, text, fallback);
    if (std::optional<std::vector<KeyChord>> chords = ParseKeyBinding(fallback)) layout[i] = std::move(*chords);
  }
  return layout;
}

KeyboardDriver::KeyboardDriver(KeyboardLayout layout) : layout_(std::move(layout)) {}

// Leaves no listener registered that would point at a destroyed driver; after an earlier Shutdown,
// Detach finds window_ null and removes nothing.
KeyboardDriver::~KeyboardDriver() { Shutdown(); }

void KeyboardDriver::Poll(std::vector<DeviceReading>& devices) {
  std::lock_guard lock(mutex_);
  if (!window_) return;
  DeviceReading reading;
  reading.id = kDeviceId;
  reading.kind = DeviceKind::kKeyboard;
  const uint8_t modifiers = HeldModifiers();
  const auto fires = [&](KeyControl control) { return Fires(control, modifiers); };

  uint16_t buttons = 0;
  const auto add = [&](KeyControl control, uint16_t bit) {
    if (fires(control)) buttons |= bit;
  };
  add(KeyControl::kA, button::kA);
  add(KeyControl::kB, button::kB);
  add(KeyControl::kX, button::kX);
  add(KeyControl::kY, button::kY);
  add(KeyControl::kLeftShoulder, button::kLeftShoulder);
  add(KeyControl::kRightShoulder, button::kRightShoulder);
  add(KeyControl::kLeftStickPress, button::kLeftThumb);
  add(KeyControl::kRightStickPress, button::kRightThumb);
  add(KeyControl::kDpadUp, button::kDpadUp);
  add(KeyControl::kDpadDown, button::kDpadDown);
  add(KeyControl::kDpadLeft, button::kDpadLeft);
  add(KeyControl::kDpadRight, button::kDpadRight);
  add(KeyControl::kBack, button::kBack);
  add(KeyControl::kStart, button::kStart);
  GamepadReport& report = reading.report;
  report.buttons = buttons;
  report.left_trigger = fires(KeyControl::kLeftTrigger) ? 255 : 0;
  report.right_trigger = fires(KeyControl::kRightTrigger) ? 255 : 0;
  // Axis takes the negative direction first: left for x, down for y.
  report.thumb_lx = Axis(fires(KeyControl::kLeftStickLeft), fires(KeyControl::kLeftStickRight));
  report.thumb_ly = Axis(fires(KeyControl::kLeftStickDown), fires(KeyControl::kLeftStickUp));
  report.thumb_rx = Axis(fires(KeyControl::kRightStickLeft), fires(KeyControl::kRightStickRight));
  report.thumb_ry = Axis(fires(KeyControl::kRightStickDown), fires(KeyControl::kRightStickUp));
  devices.push_back(reading);
}

void KeyboardDriver::AttachWindow(ui::Window* window) {
  {
    std::lock_guard lock(mutex_);
    // Attaching the same window again keeps its listeners and held keys; after Shutdown no window
    // is accepted.
    if (window == window_ || shut_down_) return;
  }
  Detach();
  if (!window) return;
  window->AddListener(this);
  window->AddInputListener(this, kInputPriority);
  std::lock_guard lock(mutex_);
  // Set only after registering: until then the handlers drop events, because event.window does not
  // match.
  window_ = window;
  held_.reset();
}

void KeyboardDriver::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
  }
  Detach();
}

void KeyboardDriver::Detach() {
  ui::Window* window;
  {
    std::lock_guard lock(mutex_);
    // The pointer is taken and cleared in one locked step, so a single caller gets to remove the
    // listeners and later calls find null.
    window = window_;
    window_ = nullptr;
    held_.reset();
  }
  if (window) {
    window->RemoveInputListener(this);
    window->RemoveListener(this);
  }
}

void KeyboardDriver::OnKeyDown(ui::KeyEvent& event) {
  std::lock_guard lock(mutex_);
  // Codes past the end of held_ have no bit to set and are dropped.
  if (event.window != window_ || event.virtual_key >= held_.size()) return;
  held_.set(event.virtual_key);
}

void KeyboardDriver::OnKeyUp(ui::KeyEvent& event) {
  std::lock_guard lock(mutex_);
  if (event.window != window_ || event.virtual_key >= held_.size()) return;
  held_.reset(event.virtual_key);
}

void KeyboardDriver::OnFocusLost(const ui::UIEvent& event) {
  // Keys released while another window has the focus never reach this one: let go of them all.
  std::lock_guard lock(mutex_);
  if (event.window == window_) held_.reset();
}

void KeyboardDriver::OnClosed(const ui::UIEvent& event) {
  bool ours;
  {
    std::lock_guard lock(mutex_);
    // Only compared here: Detach locks mutex_ itself, so it runs after this lock is gone.
    ours = event.window == window_;
  }
  if (ours) Detach();
}

uint8_t KeyboardDriver::HeldModifiers() const {
  uint8_t modifiers = 0;
  // Either side's key or the generic code sets the bit, so chords do not tell left from right.
  if (held_[ui::vk::kLeftShift] || held_[ui::vk::kRightShift] || held_[kAnyShift]) modifiers |= kModifierShift;
  if (held_[ui::vk::kLeftControl] || held_[ui::vk::kRightControl] || held_[kAnyControl]) modifiers |= kModifierCtrl;
  if (held_[ui::vk::kLeftAlt] || held_[ui::vk::kRightAlt] || held_[kAnyAlt]) modifiers |= kModifierAlt;
  return modifiers;
}

bool KeyboardDriver::Fires(KeyControl control, uint8_t modifiers) const {
  for (const KeyChord& chord : layout_[static_cast<std::size_t>(control)]) {
    // Modifiers must match exactly: with only Shift held, modifiers is 0x1, so a chord with 0x1
    // fires and one with 0 does not, even while its key is down.
    if (chord.modifiers == modifiers && held_[chord.virtual_key]) return true;
  }
  return false;
}

}  // namespace vela::input
