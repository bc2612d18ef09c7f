/*
 * Feeds key events into a headless window and checks the gamepad report that KeyboardDriver makes
 * of them. A test builds a layout from binding texts or from the keybind flags, gives it to a
 * driver attached to the window, then holds and releases keys and polls after each step. Keys stay
 * down in the driver between polls, so the order of the injected events matters. The last test
 * puts the driver into an InputSystem beside a fake gamepad to check which user the keyboard
 * becomes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/input/fake_driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/input/keyboard_driver.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"

namespace {

using vela::input::DeviceReading;
using vela::input::GamepadReport;
using vela::input::KeyboardDriver;
using vela::input::KeyboardLayout;
using vela::input::KeyControl;
namespace button = vela::input::button;
namespace vk = vela::ui::vk;

// Takes capital letters only and relies on their key codes being consecutive: 'L' gives kA + 11.
constexpr uint16_t Letter(char c) { return uint16_t(vk::kA + (c - 'A')); }

// The control's enum value is the index into the layout, and a control that is not listed stays
// without a chord. A text that does not parse is reported with EXPECT, since ASSERT cannot be used
// in a function that returns a value, and its control is left unbound.
KeyboardLayout Layout(std::initializer_list<std::pair<KeyControl, std::string_view>> bindings) {
  KeyboardLayout layout;
  for (const auto& [control, text] : bindings) {
    std::optional<std::vector<vela::input::KeyChord>> chords = vela::input::ParseKeyBinding(text);
    EXPECT_TRUE(chords.has_value()) << text;
    if (chords) layout[size_t(control)] = std::move(*chords);
  }
  return layout;
}

// Everything defaults to rest, so a row names just the inputs that differ from an untouched
// controller.
struct Expected {
  uint16_t buttons = 0;
  uint8_t left_trigger = 0;
  uint8_t right_trigger = 0;
  int16_t lx = 0, ly = 0, rx = 0, ry = 0;
};

GamepadReport Report(const Expected& e) {
  GamepadReport report{};
  report.buttons = e.buttons;
  report.left_trigger = e.left_trigger;
  report.right_trigger = e.right_trigger;
  report.thumb_lx = e.lx;
  report.thumb_ly = e.ly;
  report.thumb_rx = e.rx;
  report.thumb_ry = e.ry;
  return report;
}

class InputKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Open()); }

  // Hold and Release only send events to the window, so a driver has to be attached here before
  // the keys it should see are pressed.
  void Use(KeyboardLayout layout) {
    driver_ = std::make_unique<KeyboardDriver>(std::move(layout));
    driver_->AttachWindow(&window_);
  }
  // The keyboard's report, or none when it reports no device.
  std::optional<GamepadReport> Read() {
    // No value and a report of zeros mean different things: the first is a missing keyboard, the
    // second a keyboard with nothing pressed. The tests compare against std::nullopt or
    // GamepadReport{} accordingly.
    std::vector<DeviceReading> devices;
    driver_->Poll(devices);
    if (devices.empty()) return std::nullopt;
    EXPECT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].id, KeyboardDriver::kDeviceId);
    EXPECT_EQ(devices[0].kind, vela::input::DeviceKind::kKeyboard);
    return devices[0].report;
  }
  // The keys go down in list order and stay down until Release or a loss of focus, so successive
  // calls add up.
  void Hold(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) window_.InjectKeyDown(key);
  }
  void Release(std::initializer_list<uint16_t> keys) {
    for (uint16_t key : keys) window_.InjectKeyUp(key);
  }

  vela::ui::HeadlessAppContext context_;
  vela::ui::HeadlessWindow window_{&context_, "Pugilon", 1280, 720};
  // Declared last so that it is destroyed first, while the window it is attached to still exists.
  std::unique_ptr<KeyboardDriver> driver_;
};

TEST_F(InputKeyboardTest, TheDefaultBindingsGiveTheControllerInputs) {
  // The flags belong to the process, so bindings changed earlier would otherwise be taken for the
  // defaults.
  for (std::string_view name : vela::cvar::GetFlagNames()) {
    if (name.starts_with("keybind_")) vela::cvar::ResetToDefault(name);
  }
  Use(vela::input::KeyboardLayoutFromFlags());

  struct Case {
    std::vector<uint16_t> keys;
    Expected expected;
  };
  // Triggers go straight to 255 and sticks to the ends of the int16_t range, which are not
  // symmetric. W with S must therefore give exactly 0, where adding 32767 and -32768 would give
  // -1.
  const Case cases[] = {
      {{}, {}},
      {{vk::kSemicolon}, {.buttons = button::kA}},
      {{vk::kSpace}, {.buttons = button::kA}},
      {{vk::kQuote}, {.buttons = button::kB}},
      {{vk::kBackspace}, {.buttons = button::kB}},
      {{Letter('L')}, {.buttons = button::kX}},
      {{Letter('P')}, {.buttons = button::kY}},
      {{vk::k0 + 1}, {.buttons = button::kLeftShoulder}},
      {{vk::k0 + 3}, {.buttons = button::kRightShoulder}},
      {{Letter('Q')}, {.left_trigger = 255}},
      {{Letter('I')}, {.left_trigger = 255}},
      {{Letter('E')}, {.right_trigger = 255}},
      {{Letter('O')}, {.right_trigger = 255}},
      {{Letter('W')}, {.ly = 32767}},
      {{Letter('S')}, {.ly = -32768}},
      {{Letter('A')}, {.lx = -32768}},
      {{Letter('D')}, {.lx = 32767}},
      {{Letter('W'), Letter('D')}, {.lx = 32767, .ly = 32767}},
      {{Letter('W'), Letter('S')}, {}},  // opposite directions cancel
      {{Letter('F')}, {.buttons = button::kLeftThumb}},
      {{vk::kUp}, {.ry = 32767}},
      {{vk::kDown}, {.ry = -32768}},
      {{vk::kLeft}, {.rx = -32768}},
      {{vk::kRight}, {.rx = 32767}},
      {{Letter('K')}, {.buttons = button::kRightThumb}},
      {{vk::kLeftShift, vk::kUp}, {.buttons = button::kDpadUp}},
      {{vk::kLeftShift, vk::kDown}, {.buttons = button::kDpadDown}},
      {{vk::kRightShift, vk::kLeft}, {.buttons = button::kDpadLeft}},
      {{vk::kLeftShift, vk::kRight}, {.buttons = button::kDpadRight}},
      {{Letter('Z')}, {.buttons = button::kBack}},
      {{vk::kTab}, {.buttons = button::kBack}},
      {{Letter('X')}, {.buttons = button::kStart}},
      {{vk::kReturn}, {.buttons = button::kStart}},
      {{Letter('G')}, {}},  // bound to nothing
      {{Letter('L'), Letter('P'), vk::kSpace, Letter('Q'), Letter('E')},
       {.buttons = button::kX | button::kY | button::kA, .left_trigger = 255, .right_trigger = 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    for (uint16_t key : c.keys) window_.InjectKeyDown(key);
    EXPECT_EQ(Read(), Report(c.expected));
    for (uint16_t key : c.keys) window_.InjectKeyUp(key);
    // Reading again after the release shows that no key of this row is still down when the next
    // one starts.
    EXPECT_EQ(Read(), GamepadReport{});
  }
}

TEST_F(InputKeyboardTest, AChordFiresOnlyWithExactlyItsModifiers) {
  // Up and J each appear in two chords that differ only in their modifiers, so a match that
  // ignored extra modifiers would press two controls at once.
  Use(Layout({{KeyControl::kRightStickUp, "Up"},
              {KeyControl::kDpadUp, "Shift+Up"},
              {KeyControl::kA, "Ctrl+Alt+J"},
              {KeyControl::kB, "Control+J"}}));

  Hold({vk::kUp});
  EXPECT_EQ(Read(), Report({.ry = 32767}));
  Hold({vk::kLeftShift});
  EXPECT_EQ(Read(), Report({.buttons = button::kDpadUp}));
  Hold({vk::kLeftControl});  // Shift and Ctrl: neither chord
  EXPECT_EQ(Read(), GamepadReport{});
  // Up has been down all along, so the stick comes back without a new key-down: chords are matched
  // against the keys held at the time of the poll.
  Release({vk::kLeftControl, vk::kLeftShift});
  EXPECT_EQ(Read(), Report({.ry = 32767}));
  Release({vk::kUp});

  // Either Shift key, and the generic code some platforms send, count as Shift.
  for (uint16_t shift : {vk::kLeftShift, vk::kRightShift, uint16_t{0x10}}) {
    Hold({shift, vk::kUp});
    EXPECT_EQ(Read(), Report({.buttons = button::kDpadUp})) << shift;
    Release({shift, vk::kUp});
  }

  // "Ctrl" and "Control" are the same word; J alone fires nothing.
  Hold({Letter('J')});
  EXPECT_EQ(Read(), GamepadReport{});
  Hold({vk::kRightControl});
  EXPECT_EQ(Read(), Report({.buttons = button::kB}));
  // J is still held with Ctrl, so adding Alt moves the press from B to A; B must go although its
  // key and its modifier are both still down.
  Hold({vk::kLeftAlt});
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));
  Release({vk::kRightControl});
  EXPECT_EQ(Read(), GamepadReport{});  // Alt+J is bound to nothing
}

TEST_F(InputKeyboardTest, SeveralKeysOnOneButtonAndOneKeyOnTwoButtons) {
  // Spaces around the commas are accepted, and the three chords of X are alternatives: any one of
  // them presses it.
  Use(Layout({{KeyControl::kX, "L,M , Shift+N"}, {KeyControl::kY, "L"}, {KeyControl::kStart, "M"}}));

  Hold({Letter('L')});
  EXPECT_EQ(Read(), Report({.buttons = button::kX | button::kY}));
  Hold({Letter('M')});  // X stays pressed while either of its keys is down
  EXPECT_EQ(Read(), Report({.buttons = button::kX | button::kY | button::kStart}));
  // L alone pressed Y, so Y goes, while M still holds both X and Start.
  Release({Letter('L')});
  EXPECT_EQ(Read(), Report({.buttons = button::kX | button::kStart}));
  Release({Letter('M')});
  Hold({vk::kLeftShift, Letter('N')});
  EXPECT_EQ(Read(), Report({.buttons = button::kX}));
}

TEST_F(InputKeyboardTest, LosingTheFocusReleasesEveryKey) {
  Use(Layout({{KeyControl::kA, "Space"}, {KeyControl::kDpadUp, "Shift+Up"}}));
  // W has no binding in this layout and must not show in the report.
  Hold({vk::kSpace, Letter('W')});
  // A repeated key-down for a key already held must change nothing, neither toggling it nor
  // needing a second key-up.
  window_.InjectKeyDown(vk::kSpace, /*repeat=*/true);
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));

  window_.InjectFocus(false);
  EXPECT_EQ(Read(), GamepadReport{});
  // The key-ups went to another window; coming back does not bring the keys back.
  window_.InjectFocus(true);
  EXPECT_EQ(Read(), GamepadReport{});
  // Shift was let go too: Up alone is no D-pad press.
  Hold({vk::kLeftShift});
  window_.InjectFocus(false);
  window_.InjectFocus(true);
  Hold({vk::kUp});
  EXPECT_EQ(Read(), GamepadReport{});
}

TEST_F(InputKeyboardTest, TheKeyboardExistsOnlyWhileAWindowIsAttached) {
  // Built without Use, so that the driver can first be read with no window attached.
  driver_ = std::make_unique<KeyboardDriver>(Layout({{KeyControl::kA, "Space"}}));
  EXPECT_EQ(Read(), std::nullopt);
  driver_->AttachWindow(&window_);
  Hold({vk::kSpace});
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));

  // Another window's keys do not count.
  vela::ui::HeadlessWindow other(&context_, "Other", 640, 480);
  ASSERT_TRUE(other.Open());
  // Space is held in the attached window, so a key-up that arrives at the other one must not
  // release it.
  other.InjectKeyUp(vk::kSpace);
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));

  driver_->Shutdown();
  EXPECT_EQ(Read(), std::nullopt);
  driver_->Shutdown();
  // The driver no longer listens, and a shut-down driver takes no window again.
  window_.InjectKeyDown(vk::kSpace);
  driver_->AttachWindow(&window_);
  EXPECT_EQ(Read(), std::nullopt);

  // A window that closes takes the keyboard with it.
  driver_ = std::make_unique<KeyboardDriver>(Layout({{KeyControl::kA, "Space"}}));
  driver_->AttachWindow(&window_);
  // The Space pressed above was sent before this driver was attached, so it starts with nothing
  // held and reports a keyboard at rest.
  EXPECT_EQ(Read(), GamepadReport{});
  window_.Close();
  EXPECT_EQ(Read(), std::nullopt);
}

TEST_F(InputKeyboardTest, TheBindingsAreReadFromTheFlagsAndABadOneFallsBackToItsDefault) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("keybind_a", "G , Shift+H"));
  // Setting the flag succeeds with any of these texts; they are judged only when the layout is
  // built from the flags.
  ASSERT_TRUE(vela::cvar::SetFlagByName("keybind_b", "ctrl+G"));   // not a binding
  ASSERT_TRUE(vela::cvar::SetFlagByName("keybind_start", "F11"));  // a reserved key
  Use(vela::input::KeyboardLayoutFromFlags());
  // The layout was already built from the flags, so resetting them here leaves the driver's
  // bindings alone and keeps later tests on the defaults.
  vela::cvar::ResetToDefault("keybind_a");
  vela::cvar::ResetToDefault("keybind_b");
  vela::cvar::ResetToDefault("keybind_start");

  Hold({Letter('G')});
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));
  Release({Letter('G')});
  Hold({vk::kLeftShift, Letter('H')});
  EXPECT_EQ(Read(), Report({.buttons = button::kA}));
  Release({vk::kLeftShift, Letter('H')});
  Hold({vk::kSemicolon});  // the old default of A is gone
  EXPECT_EQ(Read(), GamepadReport{});
  Release({vk::kSemicolon});
  // Backspace pressing B, and Return pressing Start below, show that a refused text brings back
  // that control's default rather than leaving it unbound.
  Hold({vk::kBackspace});
  EXPECT_EQ(Read(), Report({.buttons = button::kB}));
  Release({vk::kBackspace});
  Hold({vk::kReturn});
  EXPECT_EQ(Read(), Report({.buttons = button::kStart}));
}

// The keyboard as a user of the input system, beside a gamepad.
TEST_F(InputKeyboardTest, TheInputSystemSeatsTheAttachedKeyboard) {
  auto fake = std::make_unique<vela::input::FakeInputDriver>();
  // The system takes over the driver, so this plain pointer is how the test still reaches it; it
  // may be used only while the system keeps the driver.
  vela::input::FakeInputDriver* pads = fake.get();
  std::vector<std::unique_ptr<vela::input::InputDriver>> drivers;
  drivers.push_back(std::move(fake));
  drivers.push_back(std::make_unique<KeyboardDriver>(Layout({{KeyControl::kStart, "X"}})));
  // Without the reader the test decides when devices are read, by calling Poll itself.
  vela::input::InputSystem system(std::move(drivers), {.start_reader = false});
  vela::input::XInputState state;

  system.Poll();
  EXPECT_EQ(system.GetState(0, &state), 1167u);  // no window yet, so no keyboard
  system.AttachWindow(&window_);
  Hold({Letter('X')});
  system.Poll();
  ASSERT_EQ(system.GetState(0, &state), 0u);
  EXPECT_EQ(state.gamepad.buttons, button::kStart);

  // The gamepad takes user 0 and moves the keyboard to user 1. X is held throughout, so Start has
  // to show up at the new user without another key-down, while the untouched pad reads as 0.
  pads->Connect(1);
  system.Poll();
  ASSERT_EQ(system.GetState(0, &state), 0u);
  EXPECT_EQ(state.gamepad.buttons, 0u);
  ASSERT_EQ(system.GetState(1, &state), 0u);
  EXPECT_EQ(state.gamepad.buttons, button::kStart);

  system.Shutdown();
  // Shutdown detached the keyboard from the window.
  window_.InjectKeyDown(Letter('X'));
  // Both users are gone after the shutdown, so the injected key finds neither a listener nor a
  // seat.
  EXPECT_EQ(system.GetState(1, &state), 1167u);
}

}  // namespace
