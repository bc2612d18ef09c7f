/*
 * Tests how key presses, controller input and the game's request for the achievements list are
 * routed while overlays are in play. Dialogs influence the routing in two ways: through the mouse
 * wish that ImGui records during a frame, or by being modal. Binds and routes are global state, so
 * the tests remove what they register.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/keys.h"
#include "src/achievements_overlay.h"
#include "src/modal_dialog.h"
#include "src/overlay_binds.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

using testing::ScopedFlag;

class OverlayBindsTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  // The body runs before the members are destroyed, so the bind goes before its flag is restored.
  ~OverlayBindsTest() override { vela::ui::UnregisterBind("bind_pugil_frame_counter"); }
  ScopedFlag frame_counter_{"pugil_show_frame_counter", "false"};
};

TEST_F(OverlayBindsTest, F2FlipsTheFrameCounterAndTwiceRestoresIt) {
  RegisterFrameCounterBind();
  auto press = [] {
    vela::ui::KeyEvent event;
    event.virtual_key = vela::ui::vk::kF2;
    return vela::ui::ProcessKeyEvent(event);
  };
  EXPECT_TRUE(press());
  EXPECT_EQ(frame_counter_.Get(), "true");
  EXPECT_TRUE(press());
  EXPECT_EQ(frame_counter_.Get(), "false");
}

TEST_F(OverlayBindsTest, ControllerInputStaysFromTheGameWhileADialogWantsIt) {
  EXPECT_TRUE(InputGoesToGame(nullptr));
  auto drawer = MakeDrawer();
  EXPECT_TRUE(InputGoesToGame(drawer.get()));
  // A dialog under the mouse: ImGui wants the mouse in the frames it draws.
  struct Plain final : vela::ui::ImGuiDialog {
    using vela::ui::ImGuiDialog::ImGuiDialog;
    bool wants_mouse = true;
    void OnDraw(ImGuiIO& io) override { io.WantCaptureMouse = wants_mouse; }
  };
  auto* plain = new Plain(drawer.get());
  // Creating the dialog changes nothing, because the wish is only set in OnDraw.
  EXPECT_TRUE(InputGoesToGame(drawer.get())) << "no frame has been drawn yet";
  drawer->Frame();
  EXPECT_FALSE(InputGoesToGame(drawer.get()));
  // The answer follows the last drawn frame, so another Frame is needed before the change shows.
  plain->wants_mouse = false;
  drawer->Frame();
  EXPECT_TRUE(InputGoesToGame(drawer.get()));
  struct Modal final : ModalDialog {
    using ModalDialog::ModalDialog;
    void DrawContent(ImGuiIO&) override {}
  };
  auto modal = std::make_unique<Modal>(drawer.get());
  // A modal dialog blocks the game from construction, without a frame and even with no drawer
  // given.
  EXPECT_FALSE(InputGoesToGame(nullptr));
  EXPECT_FALSE(InputGoesToGame(drawer.get()));
  modal.reset();
  EXPECT_TRUE(InputGoesToGame(drawer.get()));
}

TEST_F(OverlayBindsTest, TheGamesRequestOpensOnTheUIThreadLater) {
  int opened = 0;
  RouteShowAchievements(&context_, [&] { ++opened; });
  EXPECT_TRUE(CallShowAchievementsCallback());
  // The request is only queued; the opener runs when the context pumps.
  EXPECT_EQ(opened, 0);
  context_.PumpOnce();
  EXPECT_EQ(opened, 1);
  // The route refers to a local counter, so it is cleared before the test returns.
  RouteShowAchievements(nullptr, {});
  EXPECT_FALSE(CallShowAchievementsCallback());
}

}  // namespace
}  // namespace pugil
