// The disc-read error's two paths and the title relaunch, with every callee stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/disc_error/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Ends the endless idle loop of the main-thread path after a few frames.
struct IdleLoopEnded {};

// Runs the real disc-error routines with their callees replaced by recording stubs, so a test
// reads the call log afterwards to learn the order and the register arguments. SetUp installs the
// routines first and the stubs after them, then points r1 at the guest stack.
class DiscErrorTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_disc_error);
    for (uint32_t a : {addr::GameSession_Leave, addr::ErrorPopup_Show, addr::SetError, addr::Sdk_ShowDirtyDiscError,
                       addr::Thread_Start, addr::Display_Present, addr::Audio_ReleaseAll,
                       addr::NotifyListener_Close, addr::Online_Shutdown, addr::NetSocket_Shutdown,
                       addr::Sdk_LaunchTitle}) {
      Stub(a);
    }
    // The main-thread path never returns, so the fifth frame throws to unwind out of CallGuest.
    // The throwing call is still recorded, which is why that test counts five frames and not four.
    Stub(addr::TickFrame_Run, [this](vela::PPCContext&, uint8_t*) {
      if (++frames_ == 5) throw IdleLoopEnded{};
    });
    // Reads frame_open_ at the moment of the call, so a test can change the answer between two
    // guest calls without stubbing again.
    Stub(addr::Display_GetModeFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = frame_open_; });
    ctx().r1.u64 = kStackTop;
  }
  // Keeps call order and repeats, so comparing the result with a full list also proves that no
  // other stubbed routine was called.
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  void Report() {
    ctx().r3.u64 = 0x8200D094u;
    ctx().r4.u64 = 1775;
    CallGuest(addr::HandleDiscReadError);
  }

  int frames_ = 0;
  uint32_t frame_open_ = 0;
};

TEST_F(DiscErrorTest, OnTheLoaderThreadItReturnsAfterTheFrontEndReset) {
  // This byte selects the loader-thread path; the main-thread test leaves it as the fixture set it
  // up.
  PutU8(0x83C1A2E3u, 1);
  const uint32_t sp = uint32_t(ctx().r1.u64);
  const auto before = Snapshot();
  Report();
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::GameSession_Leave, addr::ErrorPopup_Show, addr::SetError,
                                             addr::Sdk_ShowDirtyDiscError}));
  EXPECT_EQ(CallsTo(addr::SetError)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::SetError)[0].r4(), 200u);
  EXPECT_EQ(CallsTo(addr::Sdk_ShowDirtyDiscError)[0].r3(), 0u);
  EXPECT_EQ(uint32_t(ctx().r1.u64), sp);
  // The routine may write to its own stack frame and nowhere else, and r1 must come back
  // unchanged.
  const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
}

TEST_F(DiscErrorTest, OnTheMainThreadItStartsTheScreenThreadAndKeepsPresentingFrames) {
  EXPECT_THROW(Report(), IdleLoopEnded);
  const auto calls = Called();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0], addr::Thread_Start);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i], addr::TickFrame_Run);
  // r4 carries the thread's entry point, r5 its argument and r6 a fixed guest address.
  const auto start = CallsTo(addr::Thread_Start)[0];
  EXPECT_EQ(start.r4(), addr::DiscErrorThread_Main);
  EXPECT_EQ(start.r5(), 0u);
  EXPECT_EQ(start.r6(), 0x8200D580u);
}

TEST_F(DiscErrorTest, TheScreenThreadAsksForTheDirtyDiscScreenForUserZero) {
  // A leftover value in r3 shows that the 0 passed on is set by the thread routine and not
  // inherited from its caller.
  ctx().r3.u64 = 0x1234;
  CallGuest(addr::DiscErrorThread_Main);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Sdk_ShowDirtyDiscError});
  EXPECT_EQ(CallsTo(addr::Sdk_ShowDirtyDiscError)[0].r3(), 0u);
}

TEST_F(DiscErrorTest, RelaunchShutsTheServicesDownAndLaunchesTheGameImage) {
  // A non-zero mode flag adds one Display_Present directly after the query, before the services go
  // down: six calls for 0, seven for 1.
  for (uint32_t open : {0u, 1u}) {
    SCOPED_TRACE(open);
    frame_open_ = open;
    ClearCalls();
    CallGuest(addr::Game_RelaunchTitle);
    std::vector<uint32_t> expected{addr::Display_GetModeFlag};
    if (open) expected.push_back(addr::Display_Present);
    for (uint32_t a : {addr::Audio_ReleaseAll, addr::NotifyListener_Close, addr::Online_Shutdown,
                       addr::NetSocket_Shutdown, addr::Sdk_LaunchTitle}) {
      expected.push_back(a);
    }
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(CallsTo(addr::NetSocket_Shutdown)[0].r3(), 0x83C24DE0u);
    EXPECT_EQ(CallsTo(addr::Sdk_LaunchTitle)[0].r3(), 0x8200D0E8u);
    EXPECT_EQ(CallsTo(addr::Sdk_LaunchTitle)[0].r4(), 0u);
  }
}

}  // namespace
