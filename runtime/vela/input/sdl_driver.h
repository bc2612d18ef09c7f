// SDL's game controllers as gamepads: controllers are opened as they appear and closed when they go; axes are
// given XInput's ranges (triggers 0..255, sticks -32768..32767 with Y positive up). Motor speeds become SDL's rumble
// (left the low-frequency motor) and last until they are changed; the motors stop on Shutdown.
#pragma once

#include <memory>

#include "runtime/vela/input/driver.h"

namespace vela::input {

// Device ids of SDL controllers carry this tag above the controller's instance id.
constexpr DeviceId kSdlDeviceTag = DeviceId{1} << 32;

// Starts SDL's controller subsystem (call it on the thread that runs the UI). None, after a warning in the category
// "input" (logged once per process), when SDL cannot start it.
std::unique_ptr<InputDriver> CreateSdlGamepadDriver();

}  // namespace vela::input
