// The console C runtime's exit list: registration through atexit at its guest address and the run at exit.
#include <gtest/gtest.h>

#include <vector>

#include "guest/console/crt_exit/routines.h"
#include "runtime/console/crt_exit/exit_list.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ce = guest::console_exit;

constexpr uint32_t kRoutine = 0x83A1B300u;  // exit routines stand 0x10 apart from here

class ExitListTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The list is not part of guest memory, so a fresh guest image doesn't empty it. Clearing it
    // before and after each test keeps one test's routines out of the next one's count.
    ce::ClearExitFunctions();
    InstallTable(guest::routine_lists::console_crt_exit);
  }
  void TearDown() override {
    ce::ClearExitFunctions();
    GuestTest::TearDown();
  }
  // The cast to a signed value lets a refusal be compared as -1 and a success as 0.
  int32_t Register(uint32_t routine) { return int32_t(CallWith(addr::atexit, {routine})); }
};

TEST_F(ExitListTest, ExitRunsTheRoutinesLastRegisteredFirst) {
  for (uint32_t i = 0; i < 3; ++i) {
    Stub(kRoutine + 0x10 * i);
    EXPECT_EQ(Register(kRoutine + 0x10 * i), 0);
  }
  EXPECT_TRUE(Calls().empty()) << "registering runs nothing";
  EXPECT_EQ(ce::ExitFunctionCount(), 3u);
  const auto snap = Snapshot();
  ce::RunExitFunctions(ctx(), base());
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{kRoutine + 0x20, kRoutine + 0x10, kRoutine}));
  EXPECT_EQ(ce::ExitFunctionCount(), 0u);
  EXPECT_TRUE(snap.Changes().empty()) << "the list lives outside guest memory";
  ClearCalls();
  ce::RunExitFunctions(ctx(), base());
  EXPECT_TRUE(Calls().empty()) << "each routine runs once";
}

TEST_F(ExitListTest, ARoutineRegisteredDuringTheExitRunsBeforeTheOlderOnes) {
  // This body runs while the exit run is under way. The list holds +0x10 and then kRoutine;
  // kRoutine runs first and adds +0x20, which is now the newest entry and so runs before +0x10.
  Stub(kRoutine, [this](vela::PPCContext&, uint8_t*) { EXPECT_EQ(Register(kRoutine + 0x20), 0); });
  Stub(kRoutine + 0x10);
  Stub(kRoutine + 0x20);
  Register(kRoutine + 0x10);
  Register(kRoutine);
  ce::RunExitFunctions(ctx(), base());
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{kRoutine, kRoutine + 0x20, kRoutine + 0x10}));
}

TEST_F(ExitListTest, AFullListAndANullRoutineAreRefused) {
  // These addresses are only stored and never run, so they need no stubs. The ASSERT stops at the
  // first refusal, which keeps the later checks from testing a list that isn't full.
  for (size_t i = 0; i < ce::kMostExitFunctions; ++i) ASSERT_EQ(Register(kRoutine + 4 * uint32_t(i)), 0) << i;
  EXPECT_EQ(Register(kRoutine), -1);
  EXPECT_EQ(ctx().r3.u64, ~uint64_t(0)) << "the whole register holds -1";
  EXPECT_EQ(ce::ExitFunctionCount(), ce::kMostExitFunctions);
  ce::ClearExitFunctions();
  // The list was emptied just before, so this refusal comes from the null routine and not from a
  // lack of room.
  EXPECT_EQ(Register(0), -1);
  EXPECT_EQ(ce::ExitFunctionCount(), 0u);
}

}  // namespace
