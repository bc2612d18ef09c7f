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
//
// Like the console, the system turns the button changes of each user into keystroke records (one bounded queue for
// all users) and hands the game's motor speeds to the device that holds the user's slot.
#pragma once

#include <cstddef>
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

// The console's keystroke record that GetKeystroke writes, big-endian. The character and the HID code stay 0 for
// controller keys.
struct XInputKeystroke {
  be<uint16_t> virtual_key;
  be<uint16_t> unicode;
  be<uint16_t> flags;
  uint8_t user_index;
  uint8_t hid_code;
};
static_assert(sizeof(XInputKeystroke) == 8);

// The console's virtual keys of the controller's buttons.
namespace pad_key {
constexpr uint16_t kA = 0x5800;
constexpr uint16_t kB = 0x5801;
constexpr uint16_t kX = 0x5802;
constexpr uint16_t kY = 0x5803;
constexpr uint16_t kRightShoulder = 0x5804;
constexpr uint16_t kLeftShoulder = 0x5805;
constexpr uint16_t kLeftTrigger = 0x5806;
constexpr uint16_t kRightTrigger = 0x5807;
constexpr uint16_t kDpadUp = 0x5810;
constexpr uint16_t kDpadDown = 0x5811;
constexpr uint16_t kDpadLeft = 0x5812;
constexpr uint16_t kDpadRight = 0x5813;
constexpr uint16_t kStart = 0x5814;
constexpr uint16_t kBack = 0x5815;
constexpr uint16_t kLeftThumbPress = 0x5816;
constexpr uint16_t kRightThumbPress = 0x5817;
}  // namespace pad_key

// Flags of a keystroke record. Every record the console queues carries kValid; the game drops those without it.
namespace keystroke_flag {
constexpr uint16_t kKeyDown = 0x0001;
constexpr uint16_t kKeyUp = 0x0002;
constexpr uint16_t kRepeat = 0x0004;
constexpr uint16_t kValid = 0x8000;
}  // namespace keystroke_flag

// A trigger counts as a pressed key above this value.
constexpr uint8_t kTriggerKeyThreshold = 30;
// A held key repeats this long after it went down, and then at every repeat interval.
constexpr uint64_t kKeyRepeatDelayMs = 400;
constexpr uint64_t kKeyRepeatIntervalMs = 100;
// The keystroke queue keeps the newest records up to this many; older ones are dropped.
constexpr size_t kKeystrokeQueueSize = 64;
// GetKeystroke's user index for "any user".
constexpr uint32_t kAnyUser = 255;

// Results of GetState, SetVibration and GetKeystroke.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorEmpty = 4306;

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
  // Milliseconds of a monotonic clock, read once per poll for the key repeats; empty: the steady clock.
  std::function<uint64_t()> clock_ms;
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
  // Stops the reader thread (at once, without waiting out a poll interval), stops every motor, detaches the window
  // and releases the devices; afterwards every user reads as not connected and the keystroke queue is empty.
  // Idempotent. UI thread; not from the callbacks.
  virtual void Shutdown();

  // Writes the console's state record (XInputState, 16 bytes) of user 0..3: 0, or 1167 for a user that no device
  // holds (the record is then left alone); 87 for a null record. The packet number changes whenever the record
  // the game sees changes, also when the active callback turns it neutral. Any thread.
  uint32_t GetState(uint32_t user, void* x_input_state);

  // Sets the motor speeds (0..65535, 0 and 0 stop) of the device that holds user 0..3; the speeds last until they are
  // changed, the device loses the slot or the system shuts down. 0, or 1167 for a user that no device holds. Any
  // thread.
  uint32_t SetVibration(uint32_t user, uint16_t left, uint16_t right);

  // Takes the oldest keystroke record (XInputKeystroke, 8 bytes) of user 0..3, or of any user with kAnyUser: 0;
  // 4306 when the queue holds none for that user; 1167 for a user that no device holds (never for kAnyUser); 87 for
  // a null record. The reader queues a record for every button edge of every user as the user's state record shows
  // it (so none while the active callback answers false, after the releases of what was held), and a repeat of a
  // held button after kKeyRepeatDelayMs and then every kKeyRepeatIntervalMs. Any thread.
  uint32_t GetKeystroke(uint32_t user, void* x_input_keystroke);

  // One pass of the reader: polls the drivers, calls the activity callback for each gamepad, assigns the user
  // slots, updates the records and queues the keystrokes. The reader thread runs it; tests may run it themselves.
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
