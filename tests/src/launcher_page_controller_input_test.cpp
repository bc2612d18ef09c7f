/*
 * Checks how controller readings become ImGui gamepad keys, using a fake pad source in place of
 * real hardware. The plain tests call the stick conversion and the polling directly with a made-up
 * clock, so probe timing is exact. The fixture tests go the whole way: a reading is placed in the
 * fake, fed through the navigation code inside a frame, and read back as key state one frame
 * later. The navigation state carries connected slots and the next probe time from call to call,
 * so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "runtime/vela/ui/imgui_shim.h"
#include "src/launcher/controller_input.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

namespace shim = vela::ui::imgui_shim;
using pugil::GamepadNavState;
using pugil::GamepadSnapshot;
using pugil::PadReading;

// Controllers by slot; a slot without an entry is empty. Counts the reads of each slot.
class FakePads : public pugil::PadSource {
 public:
  // The count goes up before the lookup, so failed reads of empty slots are counted too. On
  // failure `reading` is left untouched. The slot must be 0 to 3, since it indexes `reads`
  // unchecked.
  bool Read(int slot, PadReading& reading) override {
    ++reads[slot];
    auto it = pads.find(slot);
    if (it == pads.end()) return false;
    reading = it->second;
    return true;
  }
  bool InForeground() override { return foreground; }

  std::map<int, PadReading> pads;
  std::array<int, 4> reads{};
  bool foreground = true;
};

TEST(LauncherControllerInput, StickAmountsBeyondTheDeadZone) {
  struct Case {
    int32_t value;
    float amount;
  };
  // Travel beyond the dead zone of 7849 is scaled by 32767 - 7849 = 24918, so 12459 beyond it
  // gives 0.5. Negative values give 0, because callers negate the axis to measure the opposite
  // direction. Negating -32768 gives 32768, which must still come out as 1.
  for (const Case& c : {Case{0, 0.0f}, Case{-32768, 0.0f}, Case{7849, 0.0f}, Case{7849 + 12459, 0.5f},
                        Case{32767, 1.0f}, Case{32768, 1.0f}}) {
    EXPECT_FLOAT_EQ(pugil::StickAmount(c.value), c.amount) << c.value;
  }
}

TEST(LauncherControllerInput, ControllersMergeIntoOneSnapshot) {
  FakePads pads;
  PadReading first;
  first.a = true;
  first.stick_x = 20000;  // right
  first.stick_y = -32768;  // fully down
  PadReading second;
  second.dpad_up = true;
  second.stick_x = 32767;
  second.stick_y = 12000;  // up
  pads.pads = {{0, first}, {2, second}};
  GamepadNavState state;
  GamepadSnapshot snapshot;
  pugil::PollXInputPads(state, snapshot, &pads, 0.0);
  EXPECT_TRUE(snapshot.a);
  EXPECT_TRUE(snapshot.dpad_up);
  EXPECT_FALSE(snapshot.b);
  // The larger amount wins in each direction: 20000 gives about 0.49 and 32767 gives 1. Opposite
  // directions from two controllers don't cancel, so down and up are both set here.
  EXPECT_FLOAT_EQ(snapshot.right, 1.0f);
  EXPECT_FLOAT_EQ(snapshot.left, 0.0f);
  EXPECT_FLOAT_EQ(snapshot.down, 1.0f);
  EXPECT_FLOAT_EQ(snapshot.up, pugil::StickAmount(12000));
  EXPECT_EQ(state.connected[0], 1);
  EXPECT_EQ(state.connected[1], 0);
  EXPECT_EQ(state.connected[2], 1);
  EXPECT_EQ(state.connected[3], 0);
}

TEST(LauncherControllerInput, EmptySlotsAreProbedAtMostOnceASecond) {
  FakePads pads;
  pads.pads[1] = PadReading{};
  GamepadNavState state;
  struct Step {
    double now;
    std::array<int, 4> reads;  // reads so far
  };
  // Slot 1 rises by one at 1.0 as well, so a probe doesn't read a connected slot twice. The probe
  // at 1.0 puts the next one no earlier than 2.0, and the poll at 2.2 carries it out.
  const Step steps[] = {
      {0.0, {1, 1, 1, 1}},  // the first poll probes every slot
      {0.5, {1, 2, 1, 1}},  // the connected slot is read every poll
      {0.99, {1, 3, 1, 1}},
      {1.0, {2, 4, 2, 2}},
      {1.5, {2, 5, 2, 2}},
      {2.2, {3, 6, 3, 3}},
  };
  for (const Step& step : steps) {
    GamepadSnapshot snapshot;
    pugil::PollXInputPads(state, snapshot, &pads, step.now);
    EXPECT_EQ(pads.reads, step.reads) << "at " << step.now;
  }
  // Unplugged: the slot is dropped at once and then waits for the next probe.
  pads.pads.clear();
  GamepadSnapshot snapshot;
  pugil::PollXInputPads(state, snapshot, &pads, 2.3);
  EXPECT_EQ(state.connected[1], 0);
  EXPECT_EQ(pads.reads[1], 7);
  // The last probe was at 2.2, so at 2.4 the now empty slot is skipped and its count stays at 7.
  pugil::PollXInputPads(state, snapshot, &pads, 2.4);
  EXPECT_EQ(pads.reads[1], 7);
}

TEST(LauncherControllerInput, WithoutAPadSourceNothingIsConnected) {
  GamepadNavState state;
  // Marked by hand, to show that a null source clears connections left from earlier polls.
  state.connected[0] = 1;
  GamepadSnapshot snapshot;
  pugil::PollXInputPads(state, snapshot, nullptr, 0.0);
  EXPECT_EQ(state.connected[0], 0);
  EXPECT_FALSE(snapshot.a);
}

class LauncherControllerFeed : public ::testing::Test {
 protected:
  // `harness_` is constructed before this body runs and destroyed after the destructor body, so it
  // is alive for both the attach and the detach.
  LauncherControllerFeed() { shim::AttachContext(ImGui::GetIO()); }
  ~LauncherControllerFeed() override { shim::DetachContext(ImGui::GetIO()); }

  // Feeds inside one frame; the keys apply from the next frame, which is then drawn.
  void FeedFrame() {
    harness_.Run([&] { pugil::FeedGamepadNavigation(state_, ImGui::GetIO(), &pads_); });
    shim::BeginFrame(ImGui::GetIO());
    harness_.Run([] {});
  }
  void ReleaseFrame() {
    harness_.Run([&] { pugil::ReleaseGamepadNavigation(state_, ImGui::GetIO()); });
    shim::BeginFrame(ImGui::GetIO());
    harness_.Run([] {});
  }

  lumo_test::Harness harness_;
  FakePads pads_;
  GamepadNavState state_;
};

TEST_F(LauncherControllerFeed, ButtonsBecomeGamepadKeys) {
  struct Case {
    bool PadReading::*button;
    shim::Key key;
  };
  const Case cases[] = {
      {&PadReading::start, shim::Key_GamepadStart},         {&PadReading::back, shim::Key_GamepadBack},
      {&PadReading::a, shim::Key_GamepadFaceDown},          {&PadReading::b, shim::Key_GamepadFaceRight},
      {&PadReading::x, shim::Key_GamepadFaceLeft},          {&PadReading::y, shim::Key_GamepadFaceUp},
      {&PadReading::dpad_left, shim::Key_GamepadDpadLeft},  {&PadReading::dpad_right, shim::Key_GamepadDpadRight},
      {&PadReading::dpad_up, shim::Key_GamepadDpadUp},      {&PadReading::dpad_down, shim::Key_GamepadDpadDown},
  };
  for (const Case& pressed : cases) {
    PadReading reading;
    reading.*pressed.button = true;
    // The same slot is overwritten each round, so the previous button must also be released for
    // the checks on the other keys to hold.
    pads_.pads[3] = reading;
    FeedFrame();
    for (const Case& c : cases) {
      EXPECT_EQ(shim::IsKeyDown(c.key), c.key == pressed.key) << "pressing " << pressed.key << ", key " << c.key;
    }
  }
  // ImGui ignores gamepad navigation unless the backend sets this flag.
  EXPECT_TRUE(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_HasGamepad);
}

TEST_F(LauncherControllerFeed, StickDirectionsAreAnalogKeysDownAboveATenth) {
  struct Case {
    int16_t x;
    int16_t y;
    shim::Key key;
    bool down;
  };
  // 2491 / 24918 is about 0.09997 and 2492 / 24918 about 0.10001, so one step of the stick decides
  // whether the key is down.
  const Case cases[] = {
      {7849 + 2491, 0, shim::Key_GamepadLStickRight, false},  // just under 0.1
      {7849 + 2492, 0, shim::Key_GamepadLStickRight, true},
      {-32768, 0, shim::Key_GamepadLStickLeft, true},
      {0, 32767, shim::Key_GamepadLStickUp, true},
      {0, -20000, shim::Key_GamepadLStickDown, true},
  };
  for (const Case& c : cases) {
    PadReading reading;
    reading.stick_x = c.x;
    reading.stick_y = c.y;
    pads_.pads[0] = reading;
    FeedFrame();
    // Stick amounts are measured on the positive side only, so left and down pass the negated
    // axis: -20000 becomes 20000, about 0.49. The analog value is expected even when the key is
    // not down.
    const int32_t axis = c.key == shim::Key_GamepadLStickRight || c.key == shim::Key_GamepadLStickLeft ? c.x : c.y;
    const bool negative = c.key == shim::Key_GamepadLStickLeft || c.key == shim::Key_GamepadLStickDown;
    EXPECT_FLOAT_EQ(shim::GetKeyAnalog(c.key), pugil::StickAmount(negative ? -axis : axis)) << c.x << "," << c.y;
    EXPECT_EQ(shim::IsKeyDown(c.key), c.down) << c.x << "," << c.y;
  }
}

TEST_F(LauncherControllerFeed, NothingCountsWhileAnotherProgramIsInFront) {
  PadReading reading;
  reading.a = true;
  reading.stick_x = 32767;
  pads_.pads[0] = reading;
  pads_.foreground = false;
  FeedFrame();
  EXPECT_FALSE(shim::IsKeyDown(shim::Key_GamepadFaceDown));
  EXPECT_FLOAT_EQ(shim::GetKeyAnalog(shim::Key_GamepadLStickRight), 0.0f);
  EXPECT_EQ(state_.connected[0], 1) << "the controllers are still read";
  pads_.foreground = true;
  FeedFrame();
  EXPECT_TRUE(shim::IsKeyDown(shim::Key_GamepadFaceDown));
}

TEST_F(LauncherControllerFeed, ReleaseLetsGoOfHeldKeysAndProbesAgain) {
  PadReading reading;
  reading.b = true;
  reading.stick_y = 32767;
  pads_.pads[1] = reading;
  FeedFrame();
  // Stops the test if the key never went down, as the release checks below would then prove
  // nothing.
  ASSERT_TRUE(shim::IsKeyDown(shim::Key_GamepadFaceRight));
  ReleaseFrame();
  EXPECT_FALSE(shim::IsKeyDown(shim::Key_GamepadFaceRight));
  EXPECT_FALSE(shim::IsKeyDown(shim::Key_GamepadLStickUp));
  EXPECT_FLOAT_EQ(shim::GetKeyAnalog(shim::Key_GamepadLStickUp), 0.0f);
  for (uint8_t connected : state_.connected) EXPECT_EQ(connected, 0);
  EXPECT_EQ(state_.next_probe_time, 0.0);
  // The next feed probes every slot at once.
  pads_.reads = {};
  FeedFrame();
  // Slot 1 was connected before the release, yet it is read just once, like the empty slots.
  EXPECT_EQ(pads_.reads, (std::array<int, 4>{1, 1, 1, 1}));
}

}  // namespace
