// The game's motor speeds reach the device in the user's slot, and stop when it leaves the slot or the system ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/fake_driver.h"
#include "runtime/vela/input/input.h"

namespace {

using vela::input::DeviceKind;
using vela::input::FakeInputDriver;
using vela::input::InputSystem;
using vela::input::InputSystemOptions;
using Calls = std::vector<FakeInputDriver::VibrationCall>;


// Two drivers, polled in this order; the test runs each poll itself.
class InputVibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto first = std::make_unique<FakeInputDriver>();
    auto second = std::make_unique<FakeInputDriver>();
    first_ = first.get();
    second_ = second.get();
    std::vector<std::unique_ptr<vela::input::InputDriver>> drivers;
    drivers.push_back(std::move(first));
    drivers.push_back(std::move(second));
    system_ = std::make_unique<InputSystem>(std::move(drivers), InputSystemOptions{.start_reader = false});
  }

  FakeInputDriver* first_ = nullptr;
  FakeInputDriver* second_ = nullptr;
  std::unique_ptr<InputSystem> system_;
};

TEST_F(InputVibrationTest, TheSpeedsGoToTheDriverOfTheDeviceInTheSlot) {
  first_->Connect(10);
  first_->Connect(11);
  second_->Connect(20);
  system_->Poll();  // users 0 and 1 are the first driver's pads, user 2 the second's

  EXPECT_EQ(system_->SetVibration(0, 1000, 2000), 0u);
  EXPECT_EQ(system_->SetVibration(2, 65535, 0), 0u);
  EXPECT_EQ(system_->SetVibration(1, 0, 0), 0u);
  EXPECT_EQ(first_->vibration_calls(), (Calls{{10, 1000, 2000}, {11, 0, 0}}));
  EXPECT_EQ(second_->vibration_calls(), (Calls{{20, 65535, 0}}));

  // Users without a device reach no driver.
  for (uint32_t user : {3u, 4u, 255u}) EXPECT_EQ(system_->SetVibration(user, 1, 1), vela::input::kErrorDeviceNotConnected) << user;
  EXPECT_EQ(first_->vibration_calls().size(), 2u);
  EXPECT_EQ(second_->vibration_calls().size(), 1u);

  // The keyboard controller has a slot like any pad: its driver is asked too (and may ignore it).
  second_->Connect(30, DeviceKind::kKeyboard);
  system_->Poll();
  EXPECT_EQ(system_->SetVibration(3, 5, 6), 0u);
  EXPECT_EQ(second_->vibration_calls().back(), (FakeInputDriver::VibrationCall{30, 5, 6}));
}

TEST_F(InputVibrationTest, ADeviceThatLosesItsSlotStops) {
  first_->Connect(10);
  first_->Connect(11);
  first_->Connect(12);
  system_->Poll();
  ASSERT_EQ(system_->SetVibration(0, 300, 400), 0u);
  ASSERT_EQ(system_->SetVibration(1, 500, 600), 0u);
  ASSERT_EQ(system_->SetVibration(2, 700, 800), 0u);
  ASSERT_EQ(system_->SetVibration(2, 0, 0), 0u);  // stopped by the game already

  first_->Disconnect(10);
  first_->Disconnect(12);
  system_->Poll();
  system_->Poll();
  EXPECT_EQ(first_->vibration_calls(), (Calls{{10, 300, 400}, {11, 500, 600}, {12, 700, 800}, {12, 0, 0}, {10, 0, 0}}));

  // A pad that takes the freed slot starts still.
  first_->Connect(13);
  system_->Poll();
  EXPECT_EQ(first_->vibration_calls().size(), 5u);

  // The keyboard moves on when a pad takes its slot: it stops, and the pad starts still.
  second_->Connect(30, DeviceKind::kKeyboard);
  system_->Poll();  // the keyboard is user 2
  ASSERT_EQ(system_->SetVibration(2, 900, 900), 0u);
  first_->Connect(14);
  system_->Poll();
  EXPECT_EQ(second_->vibration_calls(), (Calls{{30, 900, 900}, {30, 0, 0}}));
  EXPECT_EQ(first_->vibration_calls().size(), 5u);
}

TEST_F(InputVibrationTest, ShutdownStopsTheMotorsAndLaterSpeedsReachNoDriver) {
  first_->Connect(10);
  first_->Connect(11);  // still: it is not stopped
  second_->Connect(20);
  system_->Poll();
  ASSERT_EQ(system_->SetVibration(0, 100, 200), 0u);
  ASSERT_EQ(system_->SetVibration(2, 300, 400), 0u);

  system_->Shutdown();
  EXPECT_EQ(first_->vibration_calls(), (Calls{{10, 100, 200}, {10, 0, 0}}));
  EXPECT_EQ(second_->vibration_calls(), (Calls{{20, 300, 400}, {20, 0, 0}}));
  EXPECT_EQ(first_->shutdowns(), 1);

  EXPECT_EQ(system_->SetVibration(0, 1, 1), vela::input::kErrorDeviceNotConnected);
  system_->Shutdown();
  EXPECT_EQ(first_->vibration_calls().size(), 2u);
  EXPECT_EQ(second_->vibration_calls().size(), 2u);
  // The stops came before the drivers shut down.
  EXPECT_EQ(first_->calls_after_shutdown(), 0);
  EXPECT_EQ(second_->calls_after_shutdown(), 0);
}

TEST(InputVibrationReaderTest, SpeedsSetWhileTheReaderSeatsAndDropsPadsNeverOutliveThePad) {
  auto owned = std::make_unique<FakeInputDriver>();
  FakeInputDriver* driver = owned.get();
  std::vector<std::unique_ptr<vela::input::InputDriver>> drivers;
  drivers.push_back(std::move(owned));
  InputSystem system(std::move(drivers), InputSystemOptions{.poll_interval_ms = 1});

  std::atomic<bool> done{false};
  std::thread game([&] {
    uint8_t record[8];
    for (uint16_t speed = 1; !done; speed = uint16_t(speed % 60000 + 1)) {
      (void)system.SetVibration(0, speed, speed);
      (void)system.GetKeystroke(255, record);
    }
  });
  // A new pad each round, so that every pad's last call tells whether it was left running.
  constexpr vela::input::DeviceId kRounds = 60;
  for (vela::input::DeviceId id = 1; id <= kRounds; ++id) {
    driver->Connect(id);
    ASSERT_TRUE(driver->WaitForPolls(driver->polls() + 2, 10000));
    driver->Disconnect(id);
    ASSERT_TRUE(driver->WaitForPolls(driver->polls() + 2, 10000));
  }
  done = true;
  game.join();
  system.Shutdown();
  EXPECT_EQ(driver->calls_after_shutdown(), 0);

  std::vector<std::optional<FakeInputDriver::VibrationCall>> last(kRounds + 1);
  for (const FakeInputDriver::VibrationCall& call : driver->vibration_calls()) {
    ASSERT_GE(call.id, 1u);
    ASSERT_LE(call.id, kRounds);
    last[call.id] = call;
  }
  int vibrated = 0;
  for (vela::input::DeviceId id = 1; id <= kRounds; ++id) {
    if (!last[id]) continue;
    ++vibrated;
    EXPECT_EQ(*last[id], (FakeInputDriver::VibrationCall{id, 0, 0})) << id;
  }
  EXPECT_GT(vibrated, 0);
}

}  // namespace
