// The console's controller calls read the running runtime's input system, and the system's pad store without one.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/input/fake_driver.h"
#include "tests/runtime/input_test_support.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/runtime.h"

namespace {

namespace button = vela::input::button;
// Guest addresses for the records passed to the calls. They lie 0x100 apart so that one call's
// output cannot overwrite another's record.
constexpr uint32_t kRecord = 0x83000100;
constexpr uint32_t kVibration = 0x83000200;
constexpr uint32_t kKeystroke = 0x83000300;

class InputConsoleTest : public ::testing::Test {
 protected:
  // The pad store is global and outlives a single test, so it is cleared before and after each
  // one.
  void SetUp() override {
    guest::console::ResetKernel();
    runtime_ =
        std::make_unique<vela::Runtime>(std::filesystem::path(), std::filesystem::path("/tmp/user"),
                                        std::filesystem::path(), std::filesystem::path(), std::filesystem::path());
    vela::RuntimeConfig config;
    // Runs during Setup and lets the helper fill in driver_, which is borrowed: it is not to be
    // used once runtime_ has been reset.
    config.input_factory = [this](bool) {
      return vela::input::testing::MakeFakeInputSystem<std::shared_ptr<vela::input::InputSystem>>(driver_);
    };
    ASSERT_LT(runtime_->Setup(nullptr, std::move(config)), 0x40000000u);
    base_ = runtime_->memory()->virtual_membase();
  }
  void TearDown() override { guest::console::ResetKernel(); }

  // Follows the guest calling convention: arguments from r3 upwards, result in r3. The result
  // overwrites the pad number, so r3 has to be loaded again for every call.
  uint32_t GetState(uint32_t pad) {
    ctx_.r3.u64 = pad;
    ctx_.r4.u64 = kRecord;
    guest::Console_XInputGetState(ctx_, base_);
    return ctx_.r3.u32;
  }
  uint32_t SetState(uint32_t pad) {
    ctx_.r3.u64 = pad;
    ctx_.r4.u64 = kVibration;
    guest::Console_XInputSetState(ctx_, base_);
    return ctx_.r3.u32;
  }

  // The record holds the left speed at offset 0 and the right one at offset 2.
  uint32_t SetState(uint32_t pad, uint16_t left, uint16_t right) {
    vela::Store16(base_, kVibration, left);
    vela::Store16(base_, kVibration + 2, right);
    return SetState(pad);
  }
  uint32_t GetKeystroke(uint32_t user) {
    ctx_.r3.u64 = user;
    ctx_.r4.u64 = 4;  // the flags the game passes
    ctx_.r5.u64 = kKeystroke;
    guest::Console_XInputGetKeystroke(ctx_, base_);
    return ctx_.r3.u32;
  }
  // The keystroke record as (virtual key, character, flags, user and HID code).
  std::array<uint32_t, 4> KeystrokeRecord() {
    return {vela::Load16(base_, kKeystroke), vela::Load16(base_, kKeystroke + 2), vela::Load16(base_, kKeystroke + 4),
            vela::Load16(base_, kKeystroke + 6)};
  }

  std::unique_ptr<vela::Runtime> runtime_;
  vela::input::FakeInputDriver* driver_ = nullptr;
  uint8_t* base_ = nullptr;
  vela::PPCContext ctx_{};
};

TEST_F(InputConsoleTest, ControllerCallsAskTheRuntimesInputSystem) {
  // The pad store claims pad 0; the input system, which has no pad yet, decides.
  guest::console::PadState stored;
  stored.connected = true;
  stored.buttons = button::kB;
  guest::console::SetPadState(0, stored);
  // 1167 is the answer for a pad that is not connected, even though the store says it is.
  EXPECT_EQ(GetState(0), 1167u);
  EXPECT_EQ(SetState(0), 1167u);

  vela::input::GamepadReport report{};
  report.buttons = button::kA | button::kStart;
  report.thumb_ly = -1234;
  // Device 1 becomes guest pad 0, the first free one, which is why pad 1 still answers 1167 below.
  driver_->Connect(1);
  driver_->SetReport(1, report);
  runtime_->input_system()->Poll();
  ASSERT_EQ(GetState(0), 0u);
  // The packet number is at offset 0, the buttons at 4 and the left stick's vertical axis at 10.
  // The cast restores the sign: -1234 is stored as 0xFB2E.
  EXPECT_EQ(vela::Load32(base_, kRecord), 1u);
  EXPECT_EQ(vela::Load16(base_, kRecord + 4), button::kA | button::kStart);
  EXPECT_EQ(int16_t(vela::Load16(base_, kRecord + 10)), -1234);
  EXPECT_EQ(GetState(1), 1167u);
  EXPECT_EQ(GetState(4), 1167u);

  vela::Store16(base_, kVibration, 500);
  vela::Store16(base_, kVibration + 2, 700);
  EXPECT_EQ(SetState(0), 0u);
  EXPECT_EQ(guest::console::LastVibration(0).right, 700u);
  EXPECT_EQ(SetState(1), 1167u);

  // Without a runtime the pad store answers again.
  vela::memory::Memory memory;
  // Resetting the runtime destroys the guest memory behind base_, so a separate memory has to take
  // its place before the next call.
  ASSERT_TRUE(memory.Initialize());
  runtime_.reset();
  base_ = memory.virtual_membase();
  ASSERT_EQ(GetState(0), 0u);
  EXPECT_EQ(vela::Load16(base_, kRecord + 4), button::kB);
  EXPECT_EQ(SetState(0), 0u);
}

TEST_F(InputConsoleTest, KeystrokesAndVibrationGoThroughTheInputSystem) {
  // The pad store's queue is not asked while there is an input system.
  guest::console::PushKeystroke({0x5801, 0, 0x8001, 0, 0});
  // 255 asks for any pad and 4306 means no keystroke is waiting; a specific pad that is not
  // connected gives 1167 instead.
  EXPECT_EQ(GetKeystroke(255), 4306u);
  EXPECT_EQ(GetKeystroke(0), 1167u);

  driver_->Connect(1);
  driver_->Connect(2);
  vela::input::GamepadReport report{};
  report.buttons = button::kStart;
  driver_->SetReport(2, report);
  runtime_->input_system()->Poll();
  EXPECT_EQ(GetKeystroke(0), 4306u);
  ASSERT_EQ(GetKeystroke(255), 0u);
  // The last value packs two bytes, user 1 above HID code 0: device 2 was connected second and so
  // is pad 1. Reading takes the keystroke out, so the next call finds none.
  EXPECT_EQ(KeystrokeRecord(), (std::array<uint32_t, 4>{0x5814, 0, 0x8001, 0x0100}));
  EXPECT_EQ(GetKeystroke(255), 4306u);
  EXPECT_EQ(GetKeystroke(2), 1167u);

  // The speeds reach the pad's device, and the pad store keeps them.
  EXPECT_EQ(SetState(1, 0x1234, 0xFFFF), 0u);
  // The driver is called with device id 2 for guest pad 1. For the unconnected pad 2 below,
  // neither the driver nor the store gets the speeds.
  EXPECT_EQ(driver_->vibration_calls(),
            (std::vector<vela::input::FakeInputDriver::VibrationCall>{{2, 0x1234, 0xFFFF}}));
  EXPECT_EQ(guest::console::LastVibration(1).left, 0x1234u);
  EXPECT_EQ(SetState(2, 9, 9), 1167u);
  EXPECT_EQ(driver_->vibration_calls().size(), 1u);
  EXPECT_EQ(guest::console::LastVibration(2).left, 0u);

  // Without a runtime the pad store's queue answers again.
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  runtime_.reset();
  base_ = memory.virtual_membase();
  // The keystroke pushed at the start is still queued, as the earlier calls did not touch the
  // store; it is handed out once.
  ASSERT_EQ(GetKeystroke(255), 0u);
  EXPECT_EQ(KeystrokeRecord(), (std::array<uint32_t, 4>{0x5801, 0, 0x8001, 0}));
  EXPECT_EQ(GetKeystroke(255), 4306u);
}

}  // namespace
