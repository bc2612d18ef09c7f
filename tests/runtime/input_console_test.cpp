// The console's controller calls read the running runtime's input system, and the system's pad store without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/input/fake_driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/runtime.h"

namespace {

namespace button = vela::input::button;
constexpr uint32_t kRecord = 0x83000100;
constexpr uint32_t kVibration = 0x83000200;

class InputConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    guest::console::ResetKernel();
    runtime_ =
        std::make_unique<vela::Runtime>(std::filesystem::path(), std::filesystem::path("/tmp/user"),
                                        std::filesystem::path(), std::filesystem::path(), std::filesystem::path());
    vela::RuntimeConfig config;
    config.input_factory = [this](bool) {
      auto driver = std::make_unique<vela::input::FakeInputDriver>();
      driver_ = driver.get();
      std::vector<std::unique_ptr<vela::input::InputDriver>> drivers;
      drivers.push_back(std::move(driver));
      return std::make_shared<vela::input::InputSystem>(std::move(drivers),
                                                        vela::input::InputSystemOptions{.start_reader = false});
    };
    ASSERT_LT(runtime_->Setup(nullptr, std::move(config)), 0x40000000u);
    base_ = runtime_->memory()->virtual_membase();
  }
  void TearDown() override { guest::console::ResetKernel(); }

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
  EXPECT_EQ(GetState(0), 1167u);
  EXPECT_EQ(SetState(0), 1167u);

  vela::input::GamepadReport report{};
  report.buttons = button::kA | button::kStart;
  report.thumb_ly = -1234;
  driver_->Connect(1);
  driver_->SetReport(1, report);
  runtime_->input_system()->Poll();
  ASSERT_EQ(GetState(0), 0u);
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
  ASSERT_TRUE(memory.Initialize());
  runtime_.reset();
  base_ = memory.virtual_membase();
  ASSERT_EQ(GetState(0), 0u);
  EXPECT_EQ(vela::Load16(base_, kRecord + 4), button::kB);
  EXPECT_EQ(SetState(0), 0u);
}

}  // namespace
