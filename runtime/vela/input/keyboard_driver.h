// The keyboard as a controller: the attached window's key events, mapped to the controller's 24 inputs by key
// bindings. A chord fires while its key is down and exactly its modifiers are held, so "Up" and "Shift+Up" never
// fire together; stick directions give full deflection and triggers 255.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/key_binding.h"
#include "runtime/vela/ui/window.h"

namespace vela::input {

// The controller inputs a key can be bound to, in the order of the keybind_ flags.
enum class KeyControl : uint8_t {
  kA, kB, kX, kY, kLeftShoulder, kRightShoulder, kLeftTrigger, kRightTrigger,
  kLeftStickUp, kLeftStickDown, kLeftStickLeft, kLeftStickRight, kLeftStickPress,
  kRightStickUp, kRightStickDown, kRightStickLeft, kRightStickRight, kRightStickPress,
  kDpadUp, kDpadDown, kDpadLeft, kDpadRight, kBack, kStart,
};
constexpr std::size_t kKeyControlCount = 24;

// The flag that holds a control's binding ("keybind_a", ...).
std::string_view KeyBindingFlagName(KeyControl control);

// The chords bound to each control, indexed by KeyControl.
using KeyboardLayout = std::array<std::vector<KeyChord>, kKeyControlCount>;

// The bindings of the keybind_ flags as they are now. A flag whose text is not a valid binding is logged (category
// "input") and its default is used instead.
KeyboardLayout KeyboardLayoutFromFlags();

class KeyboardDriver final : public InputDriver, private ui::WindowListener, private ui::WindowInputListener {
 public:
  static constexpr DeviceId kDeviceId = DeviceId{2} << 32;
  // Sees every key event of the window and marks none handled.
  static constexpr std::size_t kInputPriority = std::size_t{1} << 21;

  explicit KeyboardDriver(KeyboardLayout layout);
  ~KeyboardDriver() override;

  // Reports the keyboard while a window is attached (none after Shutdown).
  void Poll(std::vector<DeviceReading>& devices) override;
  void AttachWindow(ui::Window* window) override;
  void Shutdown() override;

 private:
  void OnKeyDown(ui::KeyEvent& event) override;
  void OnKeyUp(ui::KeyEvent& event) override;
  void OnFocusLost(const ui::UIEvent& event) override;
  void OnClosed(const ui::UIEvent& event) override;
  void Detach();
  uint8_t HeldModifiers() const;
  bool Fires(KeyControl control, uint8_t modifiers) const;

  const KeyboardLayout layout_;
  mutable std::mutex mutex_;
  ui::Window* window_ = nullptr;  // written on the UI thread under the mutex
  bool shut_down_ = false;
  std::bitset<256> held_;
};

}  // namespace vela::input
