// The drivers behind the input system: each one lists the devices it has now with their current reports.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/vela/input/input.h"

namespace vela::input {

enum class DeviceKind : uint8_t {
  kGamepad,   // takes a user slot of its own in the order it connected
  kKeyboard,  // takes the first user slot no gamepad holds
};

struct DeviceReading {
  DeviceId id = 0;
  DeviceKind kind = DeviceKind::kGamepad;
  GamepadReport report{};
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;

  // Appends every device the driver has now, in the order they connected, with its current report. Called on the
  // reader thread (or the thread that runs InputSystem::Poll), never by two threads at once.
  virtual void Poll(std::vector<DeviceReading>& devices) = 0;
  // The window whose input the driver may read; null detaches it. UI thread.
  virtual void AttachWindow(ui::Window* window) { (void)window; }
  // Sets the motor speeds of a device this driver reported (left the low-frequency motor, right the high-frequency
  // one; 0 and 0 stop them). The speeds last until the next call for the device. Ids the driver does not have now
  // are ignored, and so is all of it by a driver whose devices have no motors. Any thread, never while another call
  // of this driver runs (Poll, AttachWindow, Shutdown or SetVibration), never after Shutdown.
  virtual void SetVibration(DeviceId id, uint16_t left, uint16_t right) {
    (void)id;
    (void)left;
    (void)right;
  }
  // Releases the devices and the window; Poll reports nothing afterwards. Idempotent. UI thread, never while Poll
  // runs.
  virtual void Shutdown() {}
};

}  // namespace vela::input
