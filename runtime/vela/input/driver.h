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
  // Releases the devices and the window; Poll reports nothing afterwards. Idempotent. UI thread, never while Poll
  // runs.
  virtual void Shutdown() {}
};

}  // namespace vela::input
