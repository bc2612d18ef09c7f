// The names of the gamepads connected to the PC, for the start-up diagnostics.
#pragma once

#include <string>

namespace pugil {

// The names of the connected game controllers in SDL's order, joined with ", " (controllers without a name are
// left out); empty when there are none or SDL's controller support cannot start.
std::string ConnectedGamepadNames();

}  // namespace pugil
