// The kernel's millisecond tick count, the SDK's title launch and the dirty-disc call that ends in one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"

namespace {

// Checks the tick count, the launch request and the dirty-disc call that makes one. A title launch
// starts nothing here: path and flags are kept in kernel state, where the host reads them through
// RequestedTitleLaunch until they are forgotten. That request and an injected tick source outlive
// a call, so the kernel is reset on both sides of each test.
class TickLaunchTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    InstallTable(guest::routine_lists::console_kernel);
  }
  void TearDown() override {
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  uint32_t Ticks() {
    CallGuest(guest::addr::GetTickCount);
    return ctx().r3.u32;
  }
};

TEST_F(TickLaunchTest, TheTickCountFollowsTheHostClockOrAnInjectedOne) {
  const uint32_t first = Ticks();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t second = Ticks();
  // The unsigned difference stays right even if the count wraps between the two readings.
  EXPECT_GE(second - first, 20u) << "milliseconds of the host's steady clock";
  EXPECT_LT(second - first, 10000u);

  uint32_t fake = 0xFFFFFFFEu;
  // The source refers to a local variable, so it must be dropped before that variable goes away;
  // the reset below does so.
  guest::console::SetTickCountSource([&] { return fake++; });
  EXPECT_EQ(Ticks(), 0xFFFFFFFEu);
  EXPECT_EQ(Ticks(), 0xFFFFFFFFu);
  EXPECT_EQ(Ticks(), 0u) << "32 bits wide: it wraps";
  EXPECT_EQ(ctx().r3.u64, 0u);
  guest::console::ResetKernel();
  // After three readings from 0xFFFFFFFE the fake stands at 1, the value it would give next.
  EXPECT_NE(Ticks(), 1u) << "a reset puts the host's clock back";
}

TEST_F(TickLaunchTest, ATitleLaunchIsKeptForTheHostAndReturns) {
  EXPECT_TRUE(guest::console::RequestedTitleLaunch().path.empty());
  PutString(0x83000000, "game:\\next.xex");
  ctx().r3.u64 = 0x83000000;
  ctx().r4.u64 = 0;
  CallGuest(guest::addr::XamLoaderLaunchTitle);
  EXPECT_EQ(guest::console::RequestedTitleLaunch().path, "game:\\next.xex");
  EXPECT_EQ(guest::console::RequestedTitleLaunch().flags, 0u);
  // A second request replaces the first completely: a null path leaves an empty one, not the old
  // text.
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 2;
  CallGuest(guest::addr::Sdk_LaunchTitle);
  EXPECT_TRUE(guest::console::RequestedTitleLaunch().path.empty()) << "no path: none";
  EXPECT_EQ(guest::console::RequestedTitleLaunch().flags, 2u);
  guest::console::ForgetTitleLaunch();
  EXPECT_EQ(guest::console::RequestedTitleLaunch().flags, 0u);
}

TEST_F(TickLaunchTest, TheDirtyDiscScreenForTheUserThenNoTitleLaunched) {
  // Stubs stand in for both routines and record their calls, so order and arguments can be checked
  // without either running.
  Stub(guest::addr::XamShowDirtyDiscErrorUI);
  Stub(guest::addr::Console_XamLoaderLaunchTitle);
  const auto before = Snapshot();
  ctx().r3.u64 = 2;
  CallGuest(guest::addr::Sdk_ShowDirtyDiscError);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, guest::addr::XamShowDirtyDiscErrorUI);
  EXPECT_EQ(Calls()[0].r3(), 2u) << "the user index";
  EXPECT_EQ(Calls()[1].target, guest::addr::Console_XamLoaderLaunchTitle);
  EXPECT_EQ(Calls()[1].r3(), 0u) << "no title: the dashboard";
  EXPECT_EQ(Calls()[1].r4(), 0u);
  // The call may use its own stack frame but no other guest memory.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TickLaunchTest, TheDirtyDiscCallEndsInARequestForNoTitle) {
  guest::console::ForgetTitleLaunch();
  ctx().r3.u64 = 0;
  // A leftover 7 in r4 must not end up as the launch flags.
  ctx().r4.u64 = 7;
  CallGuest(guest::addr::Sdk_ShowDirtyDiscError);
  EXPECT_TRUE(guest::console::RequestedTitleLaunch().path.empty());
  EXPECT_EQ(guest::console::RequestedTitleLaunch().flags, 0u);
}

}  // namespace
