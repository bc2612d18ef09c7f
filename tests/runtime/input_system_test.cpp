/*
 * Drives an input system over a scripted driver and checks what the game sees: which user slot
 * holds which device, the bytes of the state record, its packet number, the active callback and
 * shutdown. The fixture's tests script the driver and then call Poll, because a change shows in
 * GetState only after a poll. The reader tests let a background thread poll instead, and wait on a
 * condition variable or on the driver's poll count before they check. The activity callback is set
 * by a free function, apart from any one system, so the tests that install one clear it at their
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/fake_driver.h"
#include "tests/runtime/input_test_support.h"
#include "runtime/vela/input/input.h"

namespace {

using vela::input::DeviceId;
using vela::input::DeviceKind;
using vela::input::FakeInputDriver;
using vela::input::GamepadReport;
using vela::input::InputSystem;
using vela::input::InputSystemOptions;
using vela::input::XInputState;
namespace button = vela::input::button;


using vela::input::testing::Buttons;

// A system without a reader thread: the test runs each poll itself.
class InputSystemTest : public ::testing::Test {
 protected:
  // The helper sets driver_ to point at the driver that the system owns, so the pointer is good
  // only while system_ lives.
  void SetUp() override {
    system_ = vela::input::testing::MakeFakeInputSystem(driver_);
  }

  std::optional<XInputState> Read(uint32_t user) {
    XInputState state;
    // Fills the record with junk first, so that a field GetState leaves unwritten does not pass
    // for a plausible zero.
    std::memset(&state, 0xCD, sizeof(state));
    if (system_->GetState(user, &state) != 0) return std::nullopt;
    return state;
  }
  // The device that user slot holds now, told by the buttons each device reports (its id's low bits).
  std::array<int, 4> Seats() {
    std::array<int, 4> seats{};
    for (uint32_t user = 0; user < 4; ++user) {
      const std::optional<XInputState> state = Read(user);
      // An empty slot gives -1, which no 16-bit button mask can equal.
      seats[user] = state ? int(state->gamepad.buttons) : -1;
    }
    return seats;
  }
  // Makes the device report its own id as its buttons, which is what lets Seats tell devices
  // apart: pad 0x11 reads back as 0x11. Ids must therefore differ in their low 16 bits and must
  // not be 0x0000 there, which would look like a pad at rest.
  void ConnectPad(DeviceId id, DeviceKind kind = DeviceKind::kGamepad) {
    driver_->Connect(id, kind);
    driver_->SetReport(id, Buttons(uint16_t(id)));
  }

  FakeInputDriver* driver_ = nullptr;
  std::unique_ptr<InputSystem> system_;
};

TEST_F(InputSystemTest, PadsTakeSlotsInConnectionOrderAndAReconnectTakesTheFirstFreeSlot) {
  EXPECT_EQ(Seats(), (std::array<int, 4>{-1, -1, -1, -1}));

  ConnectPad(0x11);
  system_->Poll();
  // These two connect before the same poll, so their seats show that one poll keeps the order of
  // connection.
  ConnectPad(0x22);
  ConnectPad(0x33);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x11, 0x22, 0x33, -1}));

  // The first pad goes; the others keep their slots.
  driver_->Disconnect(0x11);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{-1, 0x22, 0x33, -1}));

  // A new pad and then the old one again: each takes the first free slot.
  ConnectPad(0x44);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x44, 0x22, 0x33, -1}));
  ConnectPad(0x11);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x44, 0x22, 0x33, 0x11}));

  // A fifth pad waits for a slot and gets the first one that frees.
  ConnectPad(0x55);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x44, 0x22, 0x33, 0x11}));
  driver_->Disconnect(0x22);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x44, 0x55, 0x33, 0x11}));
}

// The keyboard has no fixed slot; a poll puts it in the lowest one that gamepads leave free. Here
// it goes from 0 to 1, to 3, back to 1, and then to none.
TEST_F(InputSystemTest, TheKeyboardTakesTheFirstSlotNoGamepadHolds) {
  ConnectPad(0x77, DeviceKind::kKeyboard);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x77, -1, -1, -1}));

  // A gamepad that connects takes slot 0, and the keyboard moves on.
  ConnectPad(0x11);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x11, 0x77, -1, -1}));

  ConnectPad(0x22);
  ConnectPad(0x33);
  // Pad 0x22 takes slot 1 from the keyboard and 0x33 takes slot 2, all in one poll, which leaves
  // slot 3 for the keyboard.
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x11, 0x22, 0x33, 0x77}));
  driver_->Disconnect(0x22);
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x11, 0x77, 0x33, -1}));

  // With every slot taken by gamepads the keyboard has none.
  ConnectPad(0x44);
  ConnectPad(0x55);
  // Pad 0x44 pushes the keyboard out of slot 1 and 0x55 takes slot 3, so no slot is left over.
  system_->Poll();
  EXPECT_EQ(Seats(), (std::array<int, 4>{0x11, 0x44, 0x33, 0x55}));
}

TEST_F(InputSystemTest, GetStateWritesTheConsoleRecordBigEndian) {
  driver_->Connect(9);
  // The values make a wrong byte order visible: -32768 must come out as 80 00, 32767 as 7F FF and
  // -2 as FF FE, while 0x0102 has two different bytes.
  GamepadReport report{};
  report.buttons = button::kA | button::kDpadLeft;
  report.left_trigger = 0x12;
  report.right_trigger = 0xFF;
  report.thumb_lx = -32768;
  report.thumb_ly = 32767;
  report.thumb_rx = 0x0102;
  report.thumb_ry = -2;
  driver_->SetReport(9, report);
  system_->Poll();

  uint8_t bytes[16];
  std::memset(bytes, 0xCD, sizeof(bytes));
  ASSERT_EQ(system_->GetState(0, bytes), 0u);
  // The packet number is already 1 here, after the single poll that seated the pad.
  const uint8_t expected[16] = {0x00, 0x00, 0x00, 0x01,  // packet number
                                0x10, 0x04,              // buttons
                                0x12, 0xFF,              // triggers
                                0x80, 0x00, 0x7F, 0xFF, 0x01, 0x02, 0xFF, 0xFE};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);

  // Users without a device, and users past the fourth, leave the record alone.
  std::memset(bytes, 0xCD, sizeof(bytes));
  for (uint32_t user : {1u, 2u, 3u, 4u, 255u}) EXPECT_EQ(system_->GetState(user, bytes), vela::input::kErrorDeviceNotConnected) << user;
  for (uint8_t byte : bytes) EXPECT_EQ(byte, 0xCD);
  // User 0 is connected, so this error is about the null record and not about the device.
  EXPECT_EQ(system_->GetState(0, nullptr), 87u);
}

// A game can compare packet numbers to skip unchanged input, so a poll that finds the same report
// must keep the number. The test checks only for equal or different and does not rely on the size
// of the step.
TEST_F(InputSystemTest, ThePacketNumberChangesWithTheRecordOnly) {
  driver_->Connect(1);
  system_->Poll();
  const uint32_t first = Read(0)->packet_number;
  system_->Poll();
  EXPECT_EQ(Read(0)->packet_number, first);

  driver_->SetReport(1, Buttons(button::kB));
  system_->Poll();
  const uint32_t pressed = Read(0)->packet_number;
  EXPECT_NE(pressed, first);
  system_->Poll();
  EXPECT_EQ(Read(0)->packet_number, pressed);
  // Letting go is a change too: the number must move even though the pad is back at the state it
  // had first.
  driver_->SetReport(1, Buttons(0));
  system_->Poll();
  EXPECT_NE(Read(0)->packet_number, pressed);
}

TEST_F(InputSystemTest, WhileTheActiveCallbackSaysNoTheGameSeesANeutralPad) {
  std::atomic<bool> active{true};
  // The lambda refers to the local flag, while system_ outlives the test body. The callback is
  // cleared further down, before the flag goes out of scope.
  system_->SetActiveCallback([&] { return active.load(); });
  driver_->Connect(1);
  GamepadReport report = Buttons(button::kStart);
  report.thumb_lx = 20000;
  report.right_trigger = 99;
  driver_->SetReport(1, report);
  system_->Poll();
  const XInputState live = *Read(0);
  EXPECT_EQ(live.gamepad, report);

  active = false;
  system_->Poll();
  const XInputState gated = *Read(0);  // still connected
  EXPECT_EQ(gated.gamepad, GamepadReport{});
  // Going neutral changes the record and so moves the number once; the next gated poll must leave
  // it alone.
  EXPECT_NE(gated.packet_number, live.packet_number);
  system_->Poll();
  EXPECT_EQ(Read(0)->packet_number, gated.packet_number);
  // What the pad does meanwhile does not reach the game.
  driver_->SetReport(1, Buttons(button::kA));
  system_->Poll();
  EXPECT_EQ(Read(0)->gamepad, GamepadReport{});
  // The press of A is hidden, so the visible record has not changed and neither may its number.
  EXPECT_EQ(Read(0)->packet_number, gated.packet_number);

  // Input comes back as soon as the callback allows it; an empty callback always allows it.
  active = true;
  system_->Poll();
  // No new report was set since the gate opened: the one given while it was closed shows now.
  EXPECT_EQ(Read(0)->gamepad, Buttons(button::kA));
  EXPECT_NE(Read(0)->packet_number, gated.packet_number);
  // The flag stays false, so only the removal of the callback can explain why input still passes.
  active = false;
  system_->SetActiveCallback(nullptr);
  system_->Poll();
  EXPECT_EQ(Read(0)->gamepad, Buttons(button::kA));
}

TEST_F(InputSystemTest, ShutdownReleasesTheDevicesOnceAndLeavesNoUser) {
  vela::ui::Window* const window = reinterpret_cast<vela::ui::Window*>(0x1000);  // only compared
  system_->AttachWindow(window);
  EXPECT_EQ(driver_->attached_window(), window);
  driver_->Connect(1);
  system_->Poll();
  ASSERT_TRUE(Read(0).has_value());

  system_->Shutdown();
  system_->Shutdown();
  EXPECT_EQ(driver_->shutdowns(), 1);
  EXPECT_EQ(driver_->attached_window(), nullptr);
  // GetState after shutdown answers as if no device were there, although the driver was never told
  // to disconnect the pad.
  EXPECT_FALSE(Read(0).has_value());
  // Nothing reaches the drivers after shutdown.
  const uint64_t polls = driver_->polls();
  system_->Poll();
  system_->AttachWindow(window);
  EXPECT_EQ(driver_->polls(), polls);
  EXPECT_EQ(driver_->attached_window(), nullptr);
  // The driver is destroyed with the system, so driver_ must not be used from here on.
  system_.reset();  // the destructor's own Shutdown does nothing more
}

// --- With the reader thread ---

std::unique_ptr<InputSystem> StartSystem(FakeInputDriver** driver, uint32_t interval_ms = 8) {
  // Ownership moves into the system, and the bare pointer stays usable until the system is
  // destroyed, also after Shutdown.
  auto owned = std::make_unique<FakeInputDriver>();
  *driver = owned.get();
  std::vector<std::unique_ptr<vela::input::InputDriver>> drivers;
  drivers.push_back(std::move(owned));
  return std::make_unique<InputSystem>(std::move(drivers), InputSystemOptions{.poll_interval_ms = interval_ms});
}

TEST(InputReaderTest, TheReaderPollsOnItsOwnThreadAndCallsTheActivityCallbackForEachPad) {
  FakeInputDriver* driver = nullptr;
  std::mutex mutex;
  std::condition_variable seen;
  std::vector<DeviceId> ids;
  std::thread::id reader_thread;
  // Runs on the reader thread, so ids and reader_thread are touched only under the mutex. It is
  // installed before the reader starts.
  vela::input::SetInputActivityCallback([&](DeviceId id, const GamepadReport& report) {
    std::lock_guard lock(mutex);
    // The reader may poll a pad between Connect and SetReport below; only calls that carry the
    // scripted button count.
    if (report.buttons == button::kY) ids.push_back(id);
    reader_thread = std::this_thread::get_id();
    seen.notify_all();
  });

  std::unique_ptr<InputSystem> system = StartSystem(&driver);
  driver->Connect(5);
  driver->Connect(6);
  driver->Connect(7, DeviceKind::kKeyboard);  // the keyboard is no pad
  for (DeviceId id : {5, 6, 7}) driver->SetReport(id, Buttons(button::kY));
  {
    std::unique_lock lock(mutex);
    // Two calls for each pad, with a report that does not change, show that the callback runs
    // again without new input.
    ASSERT_TRUE(seen.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::count(ids.begin(), ids.end(), 5) >= 2 && std::count(ids.begin(), ids.end(), 6) >= 2;
    }));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 7), 0);
    EXPECT_NE(reader_thread, std::this_thread::get_id());
  }
  // The reader also keeps the records current.
  XInputState state;
  // Pads 5 and 6 hold users 0 and 1, which puts the keyboard at user 2. One more poll makes sure
  // that it is seated.
  ASSERT_TRUE(driver->WaitForPolls(driver->polls() + 1, 10000));
  EXPECT_EQ(system->GetState(2, &state), 0u);
  system->Shutdown();
  // The callback refers to locals of this test, so it has to be gone before they are.
  vela::input::SetInputActivityCallback(nullptr);
}

TEST(InputReaderTest, AReplacedOrClearedActivityCallbackIsNeverCalledAfterTheSetterReturns) {
  FakeInputDriver* driver = nullptr;
  std::unique_ptr<InputSystem> system = StartSystem(&driver, 1);
  driver->Connect(1);

  // Each callback checks on entry and on exit that its setter has not returned yet.
  struct Probe {
    // Set by the test thread once the setter that replaced this probe's callback has returned; a
    // call that sees it true came too late.
    std::atomic<bool> retired{false};
    std::atomic<int> calls{0};
    std::atomic<int> late{0};
  };
  const auto make = [](Probe* probe) {
    return [probe](DeviceId, const GamepadReport&) {
      if (probe->retired) ++probe->late;
      ++probe->calls;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      // The check on entry catches a call that begins too late. This one catches a setter that
      // returned while the call was still running, and the sleep in between widens that window.
      if (probe->retired) ++probe->late;
    };
  };
  // Held by pointer and kept to the end, so that a probe's address survives growth of the vector
  // and a late call would still be counted.
  std::vector<std::unique_ptr<Probe>> probes;
  for (int round = 0; round < 40; ++round) {
    probes.push_back(std::make_unique<Probe>());
    Probe* probe = probes.back().get();
    vela::input::SetInputActivityCallback(make(probe));
    if (round > 0) probes[size_t(round) - 1]->retired = true;
    // Let the new callback run a little (it may not run at all in a short round).
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 100 * (round % 7)));
  }
  vela::input::SetInputActivityCallback(nullptr);
  probes.back()->retired = true;
  ASSERT_TRUE(driver->WaitForPolls(driver->polls() + 3, 10000));

  int total = 0;
  for (const std::unique_ptr<Probe>& probe : probes) {
    EXPECT_EQ(probe->late, 0);
    total += probe->calls;
  }
  // Without this the test would also pass if no callback had ever run.
  EXPECT_GT(total, 0);
  system->Shutdown();
}

TEST(InputReaderTest, ACallbackMayReplaceItselfFromTheReader) {
  FakeInputDriver* driver = nullptr;
  std::unique_ptr<InputSystem> system = StartSystem(&driver, 1);
  driver->Connect(1);
  std::atomic<int> second_calls{0};
  std::atomic<bool> replaced{false};
  // The closure takes over the only strong reference, so the weak pointer expires when the
  // replaced callback is destroyed.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> token_alive = token;
  vela::input::SetInputActivityCallback([&, token = std::move(token)](DeviceId, const GamepadReport&) {
    // The setter runs inside the callback it replaces, so waiting for that call to end would
    // deadlock. The inner lambda refers to the test's own counter and not to the outer closure,
    // and so stays valid after that is gone.
    vela::input::SetInputActivityCallback([&](DeviceId, const GamepadReport&) { ++second_calls; });
    // Still inside the first callback: its captures live until it returns.
    EXPECT_EQ(*token, 0);
    replaced = true;
  });
  ASSERT_TRUE(driver->WaitForPolls(driver->polls() + 5, 10000));
  EXPECT_TRUE(replaced);
  EXPECT_TRUE(token_alive.expired());
  EXPECT_GT(second_calls, 0);
  vela::input::SetInputActivityCallback(nullptr);
  system->Shutdown();
}

TEST(InputReaderTest, ShutdownDoesNotWaitOutThePollInterval) {
  FakeInputDriver* driver = nullptr;
  // A reader that would sleep for ten minutes between polls.
  std::unique_ptr<InputSystem> system = StartSystem(&driver, 600000);
  // Waits for the first poll, so that Shutdown meets a reader that is in its long sleep or about
  // to enter it.
  ASSERT_TRUE(driver->WaitForPolls(1, 10000));
  const auto start = std::chrono::steady_clock::now();
  system->Shutdown();
  // Sixty seconds is generous for a slow machine and still far below the ten minutes of the
  // interval.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // Shutdown ends the reader without one more poll.
  EXPECT_EQ(driver->polls(), 1u);
  system->Shutdown();
  EXPECT_EQ(driver->shutdowns(), 1);
}

TEST(InputReaderTest, ASystemWithoutDriversNeedsNoReader) {
  const std::shared_ptr<InputSystem> system = vela::input::CreateDefaultInputSystem(/*headless=*/true);
  ASSERT_NE(system, nullptr);
  XInputState state;
  system->Poll();
  // With no driver, a poll finds nothing and every user slot reads as not connected.
  for (uint32_t user = 0; user < 4; ++user) EXPECT_EQ(system->GetState(user, &state), vela::input::kErrorDeviceNotConnected);
  system->Shutdown();
  system->Shutdown();
}

}  // namespace
