/*
 * Exercises the window host against a fake window and a UI queue that the test pumps by hand:
 * frame counting, the title, F11, the cursor and pad input. Frame rate tests pass their own
 * timestamps to CountGuestFrame, so they need no real waiting. Work meant for the UI thread, such
 * as a measured rate or a pad notice, takes effect only when context_.PumpOnce() runs the queue,
 * so a test must pump before it checks the result. Key, mouse and focus events injected into the
 * window act at once. Several tests uninstall the host midway to show that events and queued work
 * no longer change the window.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ui/keys.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

using testing::ScopedFlag;
using vela::ui::CursorVisibility;
namespace vk = vela::ui::vk;

// Timestamps are in nanoseconds and need 64 bits: 5 * kSecond is already beyond 32.
constexpr int64_t kSecond = 1'000'000'000;

class WindowHostTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  // Left to each test rather than done in the fixture's set-up, so that a test can change flags
  // first or run with no host at all.
  void Install(CursorWantedPredicate predicate = {}) { InstallWindowHost(&window_, &context_, std::move(predicate)); }
  // Presents `count` frames evenly over `seconds` after the clock's first present at `start`.
  void Presents(int64_t start, int count, double seconds) {
    // Counting starts at 1 because the present at `start` is the caller's. With 60 frames over one
    // second the last lands exactly on start + 1 s, which is what completes the measurement.
    for (int i = 1; i <= count; ++i) CountGuestFrame(start + int64_t(seconds * kSecond * i / count));
  }

  // The flags each test begins with: with the rate on and the render size off, the title stays the
  // bare name until a rate has been measured.
  ScopedFlag show_fps_{"pugil_show_fps", "true"};
  ScopedFlag show_resolution_{"pugil_show_render_resolution", "false"};
  ScopedFlag resolution_scale_{"resolution_scale", "1"};
  ScopedFlag aspect_{"pugil_aspect_ratio", "16:9"};
};

// --- Counting and the title -------------------------------------------------------------------------------------

TEST_F(WindowHostTest, TheFirstPresentStartsTheClockAndAMeasurementNeedsASecond) {
  Install();
  CountGuestFrame(5 * kSecond);
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 0u);
  CountGuestFrame(5 * kSecond + kSecond / 2);
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 0u);
  CountGuestFrame(6 * kSecond);
  GuestFrameStats stats = ReadGuestFrameStats();
  // The present at 5 s only starts the clock; those at 5.5 s and 6 s are counted, two frames over
  // one second. Exactly one second is enough to publish.
  EXPECT_EQ(stats.presented_frames, 2u);
  EXPECT_DOUBLE_EQ(stats.frames_per_second, 2.0);
  EXPECT_DOUBLE_EQ(stats.milliseconds_per_frame, 500.0);
}

TEST_F(WindowHostTest, AGapOfSeveralSecondsGivesOneMeasurementOverTheGap) {
  Install();
  CountGuestFrame(0);
  CountGuestFrame(kSecond / 10);
  CountGuestFrame(kSecond / 5);
  CountGuestFrame(kSecond * 5 / 2);  // the game stalled for more than two seconds
  GuestFrameStats stats = ReadGuestFrameStats();
  // Three frames after the starting one over 2.5 s: 3 / 2.5 = 1.2 per second, and 2500 / 3 =
  // 833.33 ms each.
  EXPECT_NEAR(stats.frames_per_second, 1.20, 1e-9);
  EXPECT_NEAR(stats.milliseconds_per_frame, 833.333333, 1e-5);
  EXPECT_EQ(stats.presented_frames, 3u);
}

TEST_F(WindowHostTest, TheTitleShowsTheFrameRateOnceMeasured) {
  Install();
  EXPECT_EQ(window_.title(), "Pugilon");
  CountGuestFrame(0);
  Presents(0, 60, 1.0);
  EXPECT_EQ(window_.title(), "Pugilon");  // the rate reaches the title on the UI thread
  context_.PumpOnce();
  EXPECT_EQ(window_.title(), "Pugilon | FPS: 60.00");
}

TEST_F(WindowHostTest, TheTitleCarriesTheRenderSizeBeforeTheRate) {
  show_resolution_.Set("true");
  resolution_scale_.Set("2");
  aspect_.Set("21:9");
  Install();
  // 720 lines at 21:9 are 1680 wide, and scale 2 doubles both sides.
  EXPECT_EQ(window_.title(), "Pugilon | 3360x1440");
  CountGuestFrame(0);
  Presents(0, 30, 1.0);
  context_.PumpOnce();
  EXPECT_EQ(window_.title(), "Pugilon | 3360x1440 | FPS: 30.00");
}

TEST_F(WindowHostTest, RenderSizesPerAspectRatioAndScale) {
  show_resolution_.Set("true");
  struct Case {
    const char* aspect;
    const char* scale;
    const char* title;
  };
  // The height is 720 and the width follows the ratio, 720 * 5 / 4 = 900 for 5:4, before both are
  // multiplied by the scale. A ratio not in the known set, here 7:3, gives 1280x720 instead of a
  // computed width. A scale of zero, empty or without a number counts as 1, while "2x" is read by
  // its leading digit as 2.
  const Case cases[] = {
      {"16:9", "1", "Pugilon | 1280x720"},  {"16:10", "1", "Pugilon | 1152x720"},
      {"21:9", "1", "Pugilon | 1680x720"},  {"32:9", "1", "Pugilon | 2560x720"},
      {"4:3", "1", "Pugilon | 960x720"},    {"5:4", "1", "Pugilon | 900x720"},
      {"7:3", "1", "Pugilon | 1280x720"},   {"16:9", "0", "Pugilon | 1280x720"},
      {"16:9", "", "Pugilon | 1280x720"},   {"16:9", "abc", "Pugilon | 1280x720"},
      {"16:9", "3", "Pugilon | 3840x2160"}, {"4:3", "2x", "Pugilon | 1920x1440"},
  };
  Install();
  for (const Case& c : cases) {
    aspect_.Set(c.aspect);
    resolution_scale_.Set(c.scale);
    UpdateWindowTitle();
    EXPECT_EQ(window_.title(), c.title) << c.aspect << " scale '" << c.scale << "'";
  }
}

TEST_F(WindowHostTest, AnUnchangedTitleIsNotSetAgain) {
  Install();
  // Whatever installation itself set is the baseline; only later calls are judged.
  const int calls = window_.calls().set_title;
  UpdateWindowTitle();
  UpdateWindowTitle();
  EXPECT_EQ(window_.calls().set_title, calls);
  // With the rate hidden, a fresh measurement yields the same text, so even a completed second
  // must not touch the window.
  show_fps_.Set("false");
  CountGuestFrame(0);
  Presents(0, 10, 1.0);
  context_.PumpOnce();
  EXPECT_EQ(window_.title(), "Pugilon");
  EXPECT_EQ(window_.calls().set_title, calls);
}

TEST_F(WindowHostTest, PresentsAreCountedOnlyWhileInstalledAndThePumpAlwaysRuns) {
  std::vector<std::string> ran;
  uint8_t memory[4] = {};
  const uint64_t first = AddPresentPump([&](uint8_t* base) { ran.push_back(base == memory ? "first" : "?"); });
  const uint64_t second = AddPresentPump([&](uint8_t*) { ran.push_back("second"); });
  OnGuestPresent(memory);
  OnGuestPresent(memory);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "first", "second"}));
  // No host was installed in this test, so the two presents ran the pumps but were not counted.
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 0u);
  RemovePresentPump(first);
  ran.clear();
  OnGuestPresent(memory);
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
  // The pumps capture locals of this test by reference, so both must be removed before it returns.
  RemovePresentPump(second);
  EXPECT_EQ(AddPresentPump({}), 0u);
}

TEST_F(WindowHostTest, ARateMeasuredAfterUninstallationDoesNotReachTheTitle) {
  Install();
  CountGuestFrame(0);
  Presents(0, 60, 1.0);
  // The rate was measured while the host was installed and its notice is still queued. Pumping
  // afterwards must leave the title alone.
  UninstallWindowHost();
  context_.PumpOnce();
  EXPECT_EQ(window_.title(), "Pugilon");
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 60u);  // the statistics keep their values
}

// --- F11 --------------------------------------------------------------------------------------------------------

TEST_F(WindowHostTest, F11TogglesBorderlessFullscreenOncePerPress) {
  Install();
  vela::ui::KeyEvent press = window_.InjectKeyDown(vk::kF11);
  EXPECT_TRUE(press.handled);
  EXPECT_TRUE(window_.IsFullscreen());
  // A repeat from a held key is still consumed but does not toggle, or holding F11 would flip the
  // window back and forth.
  EXPECT_TRUE(window_.InjectKeyDown(vk::kF11, /*repeat=*/true).handled);
  EXPECT_TRUE(window_.IsFullscreen());
  window_.InjectKeyDown(vk::kF11);
  EXPECT_FALSE(window_.IsFullscreen());
  window_.InjectFocus(false);
  EXPECT_FALSE(window_.InjectKeyDown(vk::kF11).handled);
  EXPECT_FALSE(window_.IsFullscreen());
}

// --- Cursor -----------------------------------------------------------------------------------------------------

TEST_F(WindowHostTest, MouseShowsTheCursorAndKeysHideItUnlessThePointerIsWanted) {
  bool wanted = false;
  Install([&] { return wanted; });
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  window_.InjectKeyDown(vk::kA);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  window_.InjectMouseMove(10, 10);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  window_.InjectKeyDown(vk::kA, /*repeat=*/true);  // a repeat changes nothing
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  wanted = true;
  window_.InjectKeyDown(uint16_t(vk::kA + 1));
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  // Changing the variable sends no event, so the cursor stays as it is until a frame asks the
  // predicate again. It then hides because the last input was the key press above.
  wanted = false;
  auto drawer = MakeDrawer();
  new CursorSync(drawer.get());
  drawer->Frame();  // the predicate's change reaches the cursor through the frame
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
}

TEST_F(WindowHostTest, AModalDialogKeepsTheCursorShown) {
  Install();
  window_.InjectKeyDown(vk::kA);
  ASSERT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  NotifyModalDialogOpened();
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  // Input under the dialog does not count as the last input: the mouse moves last here, yet
  // closing the dialog hides the cursor again.
  window_.InjectKeyDown(uint16_t(vk::kA + 1));
  window_.InjectMouseMove(3, 3);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  NotifyModalDialogClosed();  // the last input before the dialog was the keyboard
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
}

TEST_F(WindowHostTest, FocusLossShowsTheCursorAndRegainingFocusFollowsTheLastInput) {
  Install();
  XInputGamepad pad{};
  pad.buttons = 0x1000;
  // Pad activity counts like a key press, but through the queue, so the cursor hides only after
  // the pump.
  OnControllerActivity(1, pad);
  context_.PumpOnce();
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  window_.InjectFocus(false);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  window_.InjectFocus(true);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  window_.InjectMouseMove(1, 1);
  window_.InjectFocus(false);
  window_.InjectFocus(true);
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
}

TEST_F(WindowHostTest, UninstallingGivesTheCursorBack) {
  Install();
  window_.InjectKeyDown(vk::kA);
  ASSERT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  UninstallWindowHost();
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
  // A key press would hide the cursor if the host were still listening.
  window_.InjectKeyDown(uint16_t(vk::kA + 1));
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kVisible);
}

// --- Pads -------------------------------------------------------------------------------------------------------

TEST_F(WindowHostTest, OnlyRisingPadInputPostsToTheUIThread) {
  Install();
  int posted_before = 0;
  // Drains the queue as well as counting it, so each step sees only its own notices.
  auto posts = [&] {
    // Each notice is one function on the queue.
    const std::size_t ran = context_.PumpOnce();
    return int(ran) - posted_before;
  };
  XInputGamepad pad{};
  struct Step {
    const char* what;
    int16_t lx;
    uint8_t lt;
    uint16_t buttons;
    int posts;
  };
  // The stick counts from 7849 and the trigger from 30. A notice is posted when an input goes from
  // rest to active, not while it stays so: swinging from 7900 to -7849 is no new rise. Buttons are
  // compared bit by bit, so going from 0x1000 to 0x3000 posts for the added bit although A was
  // already down.
  const Step steps[] = {
      {"stick resting at 7848", 7848, 0, 0, 0},  {"stick at 7849", 7849, 0, 0, 1},
      {"stick held", 7900, 0, 0, 0},             {"stick at -7849 (still outside)", -7849, 0, 0, 0},
      {"stick back", 0, 0, 0, 0},                {"trigger at 29", 0, 29, 0, 0},
      {"trigger at 30", 0, 30, 0, 1},            {"button A down", 0, 30, 0x1000, 1},
      {"button A held, B down", 0, 30, 0x3000, 1}, {"all released", 0, 0, 0, 0},
  };
  // Each report is judged against the one before it, so the order of the rows is part of the test.
  for (const Step& step : steps) {
    pad.thumb_lx = step.lx;
    pad.left_trigger = step.lt;
    pad.buttons = step.buttons;
    OnControllerActivity(7, pad);
    EXPECT_EQ(posts(), step.posts) << step.what;
  }
  UninstallWindowHost();
  // The last step released everything, so this would be a rise; only the uninstalled host explains
  // the zero below.
  pad.buttons = 0xFFFF;
  OnControllerActivity(7, pad);
  EXPECT_EQ(posts(), 0) << "not installed";
}

}  // namespace
}  // namespace pugil

#include "tests/runtime/input_test_support.h"

namespace pugil {
namespace {

// The runtime's pad reader reaches the host while it is installed, and no longer once it is uninstalled.
TEST_F(WindowHostTest, TheInputSystemsPadReaderReachesTheHostWhileItIsInstalled) {
  vela::input::FakeInputDriver* pads = nullptr;
  const auto system = vela::input::testing::MakeFakeInputSystem(pads);
  vela::input::InputSystem& input = *system;
  pads->Connect(7);
  vela::input::GamepadReport pressed{};
  pressed.buttons = vela::input::button::kA;

  Install();
  // Polled once with nothing pressed, so that the report set next is seen as a press.
  input.Poll();
  pads->SetReport(7, pressed);
  input.Poll();
  EXPECT_EQ(context_.PumpOnce(), 1u) << "one gamepad notice for the press";

  UninstallWindowHost();
  // Released and pressed again, because a button merely held would post nothing even with the host
  // installed, and the zero below would prove nothing.
  pads->SetReport(7, vela::input::GamepadReport{});
  input.Poll();
  pads->SetReport(7, pressed);
  input.Poll();
  EXPECT_EQ(context_.PumpOnce(), 0u) << "an uninstalled host hears nothing from the pads";
  input.Shutdown();
}

}  // namespace
}  // namespace pugil
