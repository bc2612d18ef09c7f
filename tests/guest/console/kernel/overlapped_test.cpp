// The overlapped-request calls: a running request answers 996, a finished one its result and extended error,
// a cancellation marks a running request cancelled; a request the kernel completes later on its worker is
// seen through the same calls, its failure code reaching the guest unchanged.
#include <chrono>
#include <thread>

#include "guest/console/kernel/routines.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/posted_word.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kRecord = 0x40002000u, kResult = 0x40002100u;

class OverlappedTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_kernel);
  }
  void Lay(uint32_t status, uint32_t length, uint32_t extended) {
    PutU32(kRecord, status);
    PutU32(kRecord + 4, length);
    PutU32(kRecord + 24, extended);
  }
  uint32_t Result(uint32_t result_address) {
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = result_address;
    ctx().r5.u64 = 0;
    CallGuest(guest::addr::XGetOverlappedResult);
    return ctx().r3.u32;
  }
  uint32_t ExtendedError() {
    ctx().r3.u64 = kRecord;
    CallGuest(guest::addr::XGetOverlappedExtendedError);
    return ctx().r3.u32;
  }
};

TEST_F(OverlappedTest, ResultAndExtendedErrorFollowTheRecord) {
  struct Case {
    uint32_t status, length, extended, result, error;
  };
  const Case cases[] = {
      {997, 5, 7, 996, 996},                       // still running: nothing is read
      {0, 3, 0, 0, 0},                             // success: the length is the result
      {1627, 0, 0x80155101u, 1627, 0x80155101u},   // a failure: its codes as the service gave them
  };
  for (const Case& c : cases) {
    Lay(c.status, c.length, c.extended);
    PutU32(kResult, 0xAAAAAAAAu);
    const auto before = Snapshot();
    EXPECT_EQ(Result(kResult), c.result);
    EXPECT_EQ(ExtendedError(), c.error);
    if (c.status == 997) {
      EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());
    } else {
      EXPECT_EQ(U32(kResult), c.length);
      EXPECT_TRUE(before.ChangesOutside({{kResult, 4}}).empty());
    }
  }
  // Without a result address nothing is written.
  Lay(0, 9, 0);
  const auto before = Snapshot();
  EXPECT_EQ(Result(0), 0u);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(OverlappedTest, CancellingMarksOnlyARunningRequest) {
  Lay(997, 5, 0);
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 0x1234;
  CallGuest(guest::addr::XCancelOverlapped);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kRecord), 1223u);
  EXPECT_EQ(U32(kRecord + 4), 0u);
  EXPECT_EQ(U32(kRecord + 24), 1223u);
  EXPECT_EQ(Result(kResult), 1223u);

  Lay(0, 2, 0);
  const auto before = Snapshot();
  ctx().r3.u64 = kRecord;
  CallGuest(guest::addr::XCancelOverlapped);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(OverlappedTest, ADeferredCompletionIsPolledToItsFailureCode) {
  vela::system::KernelState kernel(&pugil::testing::TestMemory());
  Lay(0, 0, 0);
  kernel.CompleteOverlappedDeferred([] { return 0x80155115u; }, kRecord, nullptr, nullptr);
  uint32_t answer = 996;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((answer = Result(kResult)) == 996 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answer, 0x80155115u);
  EXPECT_EQ(ExtendedError(), 0x80155115u);
}

}  // namespace
