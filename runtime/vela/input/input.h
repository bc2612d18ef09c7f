// The runtime's input system: the player's gamepads and the keyboard, read by one reader thread and handed to the
// game as the console's controller state records.
//
// Users 0 to 3 are the console's controller slots. Gamepads take the slots in the order they connect; a pad that
// disconnects frees its slot, and a pad that connects later (also the same pad again) takes the first free one.
// The keyboard, when the input system has one, is a controller of its own in the first slot no gamepad holds; it
// moves when a gamepad takes that slot.
//
// The reader thread polls the drivers about every 8 ms. For each gamepad it reads it calls the process-wide input
// activity callback; then it asks the active callback whether the game may have the input and updates the users'
// records. While the active callback answers false every connected user reports a neutral pad (all zero).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/vela/ppc/memory.h"

namespace vela::ui {
class Window;
}

namespace vela::input {

using DeviceId = uint64_t;

// XInput's button bits, as the console's gamepad record carries them.
namespace button {
constexpr uint16_t kDpadUp = 0x0001;
constexpr uint16_t kDpadDown = 0x0002;
constexpr uint16_t kDpadLeft = 0x0004;
constexpr uint16_t kDpadRight = 0x0008;
constexpr uint16_t kStart = 0x0010;
constexpr uint16_t kBack = 0x0020;
constexpr uint16_t kLeftThumb = 0x0040;
constexpr uint16_t kRightThumb = 0x0080;
constexpr uint16_t kLeftShoulder = 0x0100;
constexpr uint16_t kRightShoulder = 0x0200;
constexpr uint16_t kA = 0x1000;
constexpr uint16_t kB = 0x2000;
constexpr uint16_t kX = 0x4000;
constexpr uint16_t kY = 0x8000;
}  // namespace button

// The console's gamepad record, big-endian: triggers 0..255, sticks -32768..32767 with Y positive up.
struct GamepadReport {
  be<uint16_t> buttons;
  uint8_t left_trigger;
  uint8_t right_trigger;
  be<int16_t> thumb_lx;
  be<int16_t> thumb_ly;
  be<int16_t> thumb_rx;
  be<int16_t> thumb_ry;
};
static_assert(sizeof(GamepadReport) == 12);

inline bool operator==(const GamepadReport& a, const GamepadReport& b) {
  return std::memcmp(&a, &b, sizeof(GamepadReport)) == 0;
}

// The console's controller state record that GetState writes: the packet number, then the gamepad record.
struct XInputState {
  be<uint32_t> packet_number;
  GamepadReport gamepad;
};
static_assert(sizeof(XInputState) == 16);

// Results of GetState.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDeviceNotConnected = 1167;

// The process-wide callback for every gamepad report the reader reads (on the reader thread). An empty function
// means none. Replacing or clearing it is safe while readers run: once the setter has returned, the previous
// callback is not running and is never called again (a callback that replaces itself is the exception: its own
// call goes on until it returns). A callback must not wait for the thread that sets the callback.
void SetInputActivityCallback(std::function<void(DeviceId, const GamepadReport&)> callback);

class InputDriver;

struct InputSystemOptions {
  // Start the reader thread (when there is at least one driver). Without it the owner calls Poll.
  bool start_reader = true;
  uint32_t poll_interval_ms = 8;
};

class InputSystem {
 public:
  explicit InputSystem(std::vector<std::unique_ptr<InputDriver>> drivers, InputSystemOptions options = {});
  virtual ~InputSystem();  // runs Shutdown
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The window whose key events feed the keyboard (UI thread); null detaches it.
  virtual void AttachWindow(ui::Window* window);
  // Asked on every poll whether the game may have the input; empty: always. Once the setter has returned the
  // previous callback is not running. It must not call back into this input system's setters or Shutdown.
  virtual void SetActiveCallback(std::function<bool()> callback);
  // Stops the reader thread (at once, without waiting out a poll interval), detaches the window and releases the
  // devices; afterwards every user reads as not connected. Idempotent. UI thread; not from the callbacks.
  virtual void Shutdown();

  // Writes the console's state record (XInputState, 16 bytes) of user 0..3: 0, or 1167 for a user that no device
  // holds (the record is then left alone); 87 for a null record. The packet number changes whenever the record
  // the game sees changes, also when the active callback turns it neutral. Any thread.
  uint32_t GetState(uint32_t user, void* x_input_state);

  // One pass of the reader: polls the drivers, calls the activity callback for each gamepad, assigns the user
  // slots and updates the records. The reader thread runs it; tests may run it themselves.
  void Poll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The runtime's input system: with `headless` one without any driver (no SDL at all); otherwise SDL's game
// controllers and, when the flag mnk_mode is on, the keyboard of the attached window with the key bindings of the
// keybind_ flags as they are now. When SDL's controller support cannot start, a warning is logged once in the
// category "input" and the keyboard is used alone.
std::shared_ptr<InputSystem> CreateDefaultInputSystem(bool headless);

}  // namespace vela::input
