// The default input system with SDL's controller support under the dummy video driver (no display, no pads).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/input/sdl_driver.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"

namespace {

namespace button = vela::input::button;

class InputDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(window_.Open());
  }
  void TearDown() override { vela::cvar::ResetToDefault("mnk_mode"); }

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

TEST_F(InputDefaultTest, TheKeyboardPlaysOnlyWithMnkModeOn) {
  vela::input::XInputState state;
  for (const bool mnk_mode : {false, true}) {
    SCOPED_TRACE(mnk_mode);
    ASSERT_TRUE(vela::cvar::SetFlagByName("mnk_mode", mnk_mode ? "true" : "false"));
    std::shared_ptr<vela::input::InputSystem> system = vela::input::CreateDefaultInputSystem(/*headless=*/false);
    system->AttachWindow(&window_);
    window_.InjectKeyDown(vela::ui::vk::kReturn);  // Start by default
    system->Poll();
    if (mnk_mode) {
      ASSERT_EQ(system->GetState(0, &state), 0u);
      EXPECT_EQ(state.gamepad.buttons, button::kStart);
    } else {
      for (uint32_t user = 0; user < 4; ++user) EXPECT_EQ(system->GetState(user, &state), 1167u) << user;
    }
    window_.InjectKeyUp(vela::ui::vk::kReturn);
    system->Shutdown();
  }
}

}  // namespace
