// The default input system with SDL's controller support under the dummy video driver (no display, no pads but
// SDL's virtual ones).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <utility>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/input/sdl_driver.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "tests/src/support/scoped_env.h"

namespace {

namespace button = vela::input::button;

// Members are built in declaration order and destroyed in reverse, so SDL_VIDEODRIVER is set
// before the context and the window exist, and the window goes before the context whose address it
// was given.
class InputDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Open()); }
  // The flag is shared by the whole process, and TearDown runs even when an ASSERT ends a test
  // early, so a changed mnk_mode does not reach the next test.
  void TearDown() override { vela::cvar::ResetToDefault("mnk_mode"); }

  ::pugil::testing::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  vela::ui::HeadlessAppContext context_;
  vela::ui::HeadlessWindow window_{&context_, "Pugilon", 1280, 720};
};

TEST_F(InputDefaultTest, TheSdlDriverStartsAndFindsNoControllers) {
  std::unique_ptr<vela::input::InputDriver> driver = vela::input::CreateSdlGamepadDriver();
  ASSERT_NE(driver, nullptr);
  std::vector<vela::input::DeviceReading> devices;
  driver->Poll(devices);
  driver->Poll(devices);
  EXPECT_TRUE(devices.empty());
  driver->Shutdown();
  driver->Shutdown();
  driver->Poll(devices);
  EXPECT_TRUE(devices.empty());
}

// An SDL virtual controller whose rumble calls the test sees.
std::vector<std::pair<Uint16, Uint16>> g_rumbles;
// SDL takes a plain function pointer here, which is why the calls are collected in a global.
// Returning 0 tells SDL that the rumble worked.
int RecordRumble(void*, Uint16 low, Uint16 high) {
  g_rumbles.emplace_back(low, high);
  return 0;
}

TEST_F(InputDefaultTest, TheSdlDriverGivesTheMotorSpeedsToItsControllerUntilShutdown) {
  // The test's own hold on SDL's controller support outlives the driver's, so the virtual controller can be removed.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  std::unique_ptr<vela::input::InputDriver> driver = vela::input::CreateSdlGamepadDriver();
  ASSERT_NE(driver, nullptr);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.Rumble = RecordRumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
  // The global may still hold calls from an earlier run in the same process, for example when the
  // tests are repeated.
  g_rumbles.clear();

  std::vector<vela::input::DeviceReading> devices;
  driver->Poll(devices);
  ASSERT_EQ(devices.size(), 1u);
  const vela::input::DeviceId id = devices[0].id;
  // An id is SDL's instance id with the driver's tag bits set, so the bare instance number used
  // further down must match no device.
  EXPECT_EQ(id, vela::input::kSdlDeviceTag | uint32_t(instance));

  driver->SetVibration(id, 1000, 2000);  // left is the low-frequency motor
  driver->SetVibration(id + 1, 7, 7);    // no such controller
  driver->SetVibration(uint32_t(instance), 7, 7);
  driver->SetVibration(id, 0, 0);
  driver->SetVibration(id, 300, 0);
  // Two of the five calls name no known device and leave no trace. The zero pair must be passed on
  // like any other speed, since it is what stops the motors.
  EXPECT_EQ(g_rumbles, (std::vector<std::pair<Uint16, Uint16>>{{1000, 2000}, {0, 0}, {300, 0}}));
  devices.clear();
  driver->Poll(devices);  // a poll leaves the rumble as it is
  EXPECT_EQ(g_rumbles.size(), 3u);

  driver->Shutdown();
  // The motors were last set to {300, 0}, so shutting down has to stop them. Only the last call is
  // checked, and the count is taken afterwards, so the number of stop calls is left open.
  EXPECT_EQ(g_rumbles.back(), (std::pair<Uint16, Uint16>{0, 0}));
  const size_t after_shutdown = g_rumbles.size();
  driver->SetVibration(id, 5, 5);
  EXPECT_EQ(g_rumbles.size(), after_shutdown);

  // Detaching a joystick moves the later device indices down by one, so the loop runs from the
  // highest index to skip none.
  for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
    if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(InputDefaultTest, TheKeyboardPlaysOnlyWithMnkModeOn) {
  vela::input::XInputState state;
  for (const bool mnk_mode : {false, true}) {
    SCOPED_TRACE(mnk_mode);
    ASSERT_TRUE(vela::cvar::SetFlagByName("mnk_mode", mnk_mode ? "true" : "false"));
    // Each turn creates a new system after setting the flag, so nothing here covers a change of
    // mnk_mode while a system runs.
    std::shared_ptr<vela::input::InputSystem> system = vela::input::CreateDefaultInputSystem(/*headless=*/false);
    system->AttachWindow(&window_);
    window_.InjectKeyDown(vela::ui::vk::kReturn);  // Start by default
    system->Poll();
    if (mnk_mode) {
      ASSERT_EQ(system->GetState(0, &state), 0u);
      EXPECT_EQ(state.gamepad.buttons, button::kStart);
    } else {
      // Every user is asked, so a keyboard seated in a later slot would be noticed too.
      for (uint32_t user = 0; user < 4; ++user) EXPECT_EQ(system->GetState(user, &state), 1167u) << user;
    }
    // The window is shared by both turns, so the key is let go before the next system attaches to
    // it.
    window_.InjectKeyUp(vela::ui::vk::kReturn);
    system->Shutdown();
  }
}

}  // namespace
