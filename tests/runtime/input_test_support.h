// Helpers of the input system's tests: an input system over one scripted driver, and pad reports.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/vela/input/fake_driver.h"
#include "runtime/vela/input/input.h"

namespace vela::input::testing {

// An input system whose only driver is a new scripted driver, handed back in `driver`. Without a reader thread
// unless the options ask for one: the test runs each poll itself.
template <typename Pointer = std::unique_ptr<InputSystem>>
Pointer MakeFakeInputSystem(FakeInputDriver*& driver, InputSystemOptions options = {.start_reader = false}) {
  auto fake = std::make_unique<FakeInputDriver>();
  driver = fake.get();
  std::vector<std::unique_ptr<InputDriver>> drivers;
  drivers.push_back(std::move(fake));
  return Pointer(new InputSystem(std::move(drivers), std::move(options)));
}

// A report with these buttons held and everything else at rest.
inline GamepadReport Buttons(uint16_t buttons) {
  GamepadReport report{};
  report.buttons = buttons;
  return report;
}

}  // namespace vela::input::testing
