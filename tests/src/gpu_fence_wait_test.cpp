/*
 * Drives pugil::BlockUntilWordWritten with a small guest routine and a scripted address wait, so
 * the choice between polling and blocking can be checked without a GPU. Poll() passes a record and
 * a site's return address; the tested code runs Body, follows record, device and write-back block
 * to the watched word, and may call ScriptedWait. Globals carry the script and the counts into
 * these free functions, and SetUp starts them afresh. The last two tests use the system's wait and
 * real threads.
 */
#include "src/gpu_fence_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "os/wait_on_address.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::GpuWaitOutcome;
using Clock = std::chrono::steady_clock;

// Guest layout: a wait record, its device record, and the device's GPU write-back block.
constexpr uint32_t kRecord = 0x40001000u;
constexpr uint32_t kDevice = 0x40002000u;
// The low 29 bits are the physical address, here 0x00010000. Added to kMirroredView it gives
// 0xA0010000 again, added to kSeparateView 0x80010000.
constexpr uint32_t kWriteBack = 0xA0010000u;
// With the physical view placed here, physical and virtual addresses of the write-back block are the same bytes.
constexpr uint32_t kMirroredView = 0xA0000000u;
// With it here, the physical view reads other bytes than the guest does.
constexpr uint32_t kSeparateView = 0x80000000u;

// Looked up through PhysicalBase(), so a test can move the physical view by assigning here after
// SetUp.
uint8_t* g_physical_base = nullptr;
uint8_t* PhysicalBase() { return g_physical_base; }

// Nonzero keeps the guest waiting, 0 ends its wait. Body puts it in r3, over the record address.
uint32_t g_body_result = 1;
int g_body_calls = 0;
void Body(vela::PPCContext& ctx, uint8_t*) {
  ++g_body_calls;
  ctx.r3.u64 = g_body_result;
}

// The scripted address wait: each call takes the next step, which may store a new value in the watched word
// (as the GPU would during the wait) and gives the outcome.
struct WaitStep {
  GpuWaitOutcome outcome;
  bool change;
};
std::deque<WaitStep> g_steps;
int g_wait_calls = 0;
uint32_t g_last_compare = 0;
GpuWaitOutcome ScriptedWait(volatile uint32_t* word, uint32_t compare, uint32_t) {
  ++g_wait_calls;
  g_last_compare = compare;
  WaitStep step = g_steps.empty() ? WaitStep{GpuWaitOutcome::kTimedOut, false} : g_steps.front();
  if (!g_steps.empty()) g_steps.pop_front();
  // On a little-endian host a guest 5 lies here as 0x05000000, and the sum 0x06000000 is a guest
  // 6.
  if (step.change) *word = *word + 0x01000000u;  // one more in the guest's big-endian word
  return step.outcome;
}

class GpuFenceWaitTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_physical_base = base() + kMirroredView;
    pugil::SetPhysicalViewSource(&PhysicalBase);
    pugil::SetGpuAddressWait(&ScriptedWait);
    // The state of the sites outlasts a test, so a site disabled in one would stay off in the
    // next.
    pugil::ResetGpuWaitState();
    g_steps.clear();
    g_wait_calls = 0;
    g_body_calls = 0;
    g_body_result = 1;
    // The watched address is found through this chain: the record's first word names the device,
    // and the device names the write-back block. The word at 0x14 is the key that tells one wait
    // on a record from the next.
    PutU32(kRecord, kDevice);
    PutU32(kRecord + 0x14, 0x1111);
    PutU32(kDevice + 0x2A90, kWriteBack);
  }
  void TearDown() override {
    pugil::SetGpuAddressWait(nullptr);
    pugil::SetPhysicalViewSource(nullptr);
    vela::system::SetKernelState(nullptr);
    pugil::ResetGpuWaitState();
    GuestTest::TearDown();
  }

  // One poll of the guest's waiting loop from the site at `position`.
  void Poll(size_t position, uint32_t record = kRecord, const pugil::GpuWaitSite* sites = pugil::kGpuWaitSitesBase013) {
    // Body overwrites r3, so the record is put back before each call. The return address in lr
    // selects the site.
    ctx().r3.u64 = record;
    ctx().lr = sites[position].return_address;
    pugil::BlockUntilWordWritten(ctx(), base(), &Body,
                                 std::span<const pugil::GpuWaitSite, pugil::kGpuWaitSiteCount>(sites, 3));
  }
  int WarningsContaining(const std::string& text) const { return log_.Count(text); }

  std::unique_ptr<vela::system::KernelState> kernel_;
  pugil::testing::LogLines log_;
};

// The first poll notes record, key and word value; the second finds them unchanged and blocks.
// Site 1 watches the word at 0x3C.
TEST_F(GpuFenceWaitTest, FirstPollArmsAndTheNextOneBlocksOnTheWatchedWord) {
  PutU32(kWriteBack + 0x3C, 0x00000005);
  Poll(1);
  EXPECT_EQ(g_body_calls, 1);
  EXPECT_EQ(g_wait_calls, 0);
  Poll(1);
  EXPECT_EQ(g_wait_calls, 1);
  uint32_t raw;
  std::memcpy(&raw, base() + kWriteBack + 0x3C, 4);
  EXPECT_EQ(g_last_compare, raw);
  EXPECT_EQ(ctx().r3.u32, 1u);  // the body's result stays

  // The word moved between two polls: no wait, only the new value is noted.
  PutU32(kWriteBack + 0x3C, 0x00000006);
  Poll(1);
  EXPECT_EQ(g_wait_calls, 1);
  Poll(1);
  EXPECT_EQ(g_wait_calls, 2);
}

// A poll whose body returns 0 leaves the armed wait alone, so the third poll blocks without arming
// again. Three polls and five calls from an unknown address make 8 body calls.
TEST_F(GpuFenceWaitTest, FinishedWaitAndUnknownCallersNeverBlock) {
  Poll(0);  // armed for this record
  g_body_result = 0;
  PutU32(kRecord + 0x14, 0x2222);
  Poll(0, 0x40003000u);  // done on the first poll: the thread's wait stays as it was
  PutU32(kRecord + 0x14, 0x1111);
  g_body_result = 1;
  Poll(0);
  EXPECT_EQ(g_wait_calls, 1);

  ctx().r3.u64 = kRecord;
  for (int i = 0; i < 5; ++i) {
    ctx().lr = 0x839B0000u;
    pugil::BlockUntilWordWritten(ctx(), base(), &Body, pugil::kGpuWaitSitesBase013);
  }
  EXPECT_EQ(g_wait_calls, 1);
  EXPECT_EQ(g_body_calls, 8);
}

// The key is part of what is armed: once it changes, one poll arms anew before the next one
// blocks.
TEST_F(GpuFenceWaitTest, NewKeyOnTheSameRecordArmsAgain) {
  Poll(2);
  Poll(2);
  EXPECT_EQ(g_wait_calls, 1);
  PutU32(kRecord + 0x14, 0x3333);
  Poll(2);
  EXPECT_EQ(g_wait_calls, 1);
  Poll(2);
  EXPECT_EQ(g_wait_calls, 2);
}

// A miss is a wait that timed out although the word had changed. Seven leave the site on, the
// eighth turns it off.
TEST_F(GpuFenceWaitTest, EighthMissedWakeUpDisablesTheSite) {
  Poll(0);
  for (int i = 0; i < 7; ++i) {
    // The changed value is noted after the wait. Otherwise the next poll would merely note it and
    // take no step from the script.
    g_steps.push_back({GpuWaitOutcome::kTimedOut, true});
    Poll(0);
  }
  EXPECT_TRUE(pugil::GpuWaitSiteEnabled(0));
  g_steps.push_back({GpuWaitOutcome::kTimedOut, true});
  Poll(0);
  EXPECT_FALSE(pugil::GpuWaitSiteEnabled(0));
  EXPECT_EQ(WarningsContaining("GPU wait fence: blocking disabled (its writer does not wake it), the guest polls again"),
            1);
  const int waits = g_wait_calls;
  Poll(0);
  Poll(0);
  EXPECT_EQ(g_wait_calls, waits);
  // One arming poll, 8 misses and 2 polls with the site off: the body runs in all 11, so the
  // guest's loop goes on.
  EXPECT_EQ(g_body_calls, 11);
}

// The wake-up after the first seven misses sets the count back to 0. The second seven then stand
// through both steps without a change, so one more miss is the eighth.
TEST_F(GpuFenceWaitTest, GoodWakeUpOrUnchangedWordResetsOrKeepsTheMissCount) {
  Poll(0);
  auto misses = [](int n) {
    for (int i = 0; i < n; ++i) g_steps.push_back({GpuWaitOutcome::kTimedOut, true});
  };
  misses(7);
  g_steps.push_back({GpuWaitOutcome::kWoken, true});  // resets
  misses(7);
  g_steps.push_back({GpuWaitOutcome::kTimedOut, false});  // changes nothing
  g_steps.push_back({GpuWaitOutcome::kWoken, false});     // changes nothing
  const size_t steps = g_steps.size();
  for (size_t i = 0; i < steps; ++i) Poll(0);
  EXPECT_TRUE(pugil::GpuWaitSiteEnabled(0));
  g_steps.push_back({GpuWaitOutcome::kTimedOut, true});
  Poll(0);
  EXPECT_FALSE(pugil::GpuWaitSiteEnabled(0));
}

TEST_F(GpuFenceWaitTest, FailedWaitDisablesOnlyItsSite) {
  Poll(0);
  g_steps.push_back({GpuWaitOutcome::kFailed, false});
  Poll(0);
  EXPECT_FALSE(pugil::GpuWaitSiteEnabled(0));
  EXPECT_EQ(WarningsContaining("GPU wait fence: blocking disabled (the wait failed)"), 1);
  // Other waits on the same device: each arms on its first poll and blocks on the next.
  for (uint32_t record : {0x40004000u, 0x40005000u}) {
    PutU32(record, kDevice);
    PutU32(record + 0x14, 0x4444);
  }
  const int waits = g_wait_calls;
  Poll(1, 0x40004000u);
  Poll(1, 0x40004000u);
  Poll(2, 0x40005000u);
  Poll(2, 0x40005000u);
  EXPECT_EQ(g_wait_calls, waits + 2);
  EXPECT_TRUE(pugil::GpuWaitSiteEnabled(1));
  EXPECT_TRUE(pugil::GpuWaitSiteEnabled(2));
  Poll(0);
  EXPECT_EQ(g_wait_calls, waits + 2);
}

// Both views start at 9 in different places, then the guest's copy alone goes to 10. The physical
// word still has the noted value, so the poll waits once, and the difference turns the site off.
TEST_F(GpuFenceWaitTest, GuestReadingAnotherAddressDisablesTheSite) {
  g_physical_base = base() + kSeparateView;
  PutU32(kSeparateView + (kWriteBack & 0x1FFFFFFFu) + 0x04, 9);
  PutU32(kWriteBack + 0x04, 9);
  Poll(2);  // the views agree now: armed
  PutU32(kWriteBack + 0x04, 10);
  Poll(2);
  EXPECT_EQ(g_wait_calls, 1);
  EXPECT_FALSE(pugil::GpuWaitSiteEnabled(2));
  EXPECT_EQ(WarningsContaining("GPU wait ring_progress: blocking disabled (the guest reads another address)"), 1);
}

// A wait that cannot be armed is not held against the site, which stays enabled. Three polls are
// enough to tell, as an armed wait would block on the second.
TEST_F(GpuFenceWaitTest, DisagreeingViewsOrAMissingWriteBackNeverArm) {
  struct Case {
    const char* name;
    uint32_t write_back;
    bool kernel;
    bool physical_view;
    bool separate_view;
  };
  const Case cases[] = {
      {"no write-back block", 0, true, true, false},
      {"misaligned block", kWriteBack + 2, true, true, false},
      {"no kernel state", kWriteBack, false, true, false},
      {"no physical view", kWriteBack, true, false, false},
      {"views disagree", kWriteBack, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pugil::ResetGpuWaitState();
    g_wait_calls = 0;
    PutU32(kDevice + 0x2A90, c.write_back);
    vela::system::SetKernelState(c.kernel ? kernel_.get() : nullptr);
    pugil::SetPhysicalViewSource(c.physical_view ? &PhysicalBase : nullptr);
    g_physical_base = base() + (c.separate_view ? kSeparateView : kMirroredView);
    PutU32(kSeparateView + (kWriteBack & 0x1FFFFFFFu), 1);
    PutU32(kWriteBack, 2);
    for (int i = 0; i < 3; ++i) Poll(0);
    EXPECT_EQ(g_wait_calls, 0);
    EXPECT_TRUE(pugil::GpuWaitSiteEnabled(0));
  }
}

TEST_F(GpuFenceWaitTest, RealWaitIsWokenByTheWriterInTheTitleUpdate) {
  pugil::SetGpuAddressWait(nullptr);
  pugil::testing::ImageScope image(guest::Image::TitleUpdate023);
  volatile uint32_t* word = reinterpret_cast<volatile uint32_t*>(base() + kWriteBack);
  std::atomic<bool> stop{false};
  // The GPU: moves the fence on now and then and wakes the waiters.
  std::thread gpu([&] {
    while (!stop.load()) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      // The new value is stored before the wake-up, so a woken thread can see it. After 256 steps
      // the sum wraps to 0, which still differs from the value before.
      __atomic_add_fetch(const_cast<uint32_t*>(word), 0x01000000u, __ATOMIC_RELEASE);
      pugil::os::WakeByAddressAll(word);
    }
  });
  const auto start = Clock::now();
  for (int i = 0; i < 300; ++i) Poll(0, kRecord, pugil::kGpuWaitSitesTu023);
  stop = true;
  gpu.join();
  EXPECT_TRUE(pugil::GpuWaitSiteEnabled(0));
  // Each poll waits 2 ms at most.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(WaitOnAddressTest, OutcomesOfTheSystemWait) {
  alignas(4) static uint32_t word = 7;
  auto start = Clock::now();
  EXPECT_EQ(pugil::os::WaitOnAddress(&word, 7, 2).result, pugil::os::AddressWaitResult::kTimedOut);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2));
  // The word is 7, not 8, and a word that already differs counts as woken.
  EXPECT_EQ(pugil::os::WaitOnAddress(&word, 8, 1000).result, pugil::os::AddressWaitResult::kWoken);

  std::thread writer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    __atomic_store_n(&word, 9u, __ATOMIC_RELEASE);
    pugil::os::WakeByAddressAll(&word);
  });
  start = Clock::now();
  pugil::os::AddressWaitResult result;
  do {
    // A waiter can wake without a change, so kWoken with the word still at 7 means waiting again.
    // The 10 s timeout lies beyond the 5 s limit below, so a lost wake-up fails the test.
    result = pugil::os::WaitOnAddress(&word, 7, 10000).result;
  } while (result == pugil::os::AddressWaitResult::kWoken && __atomic_load_n(&word, __ATOMIC_ACQUIRE) == 7);
  writer.join();
  EXPECT_EQ(result, pugil::os::AddressWaitResult::kWoken);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

  // The zeroed bytes equal the compare value 0, so the failure comes from the address, which is
  // not a multiple of 4.
  alignas(8) static uint8_t bytes[8] = {};
  const auto misaligned = pugil::os::WaitOnAddress(reinterpret_cast<volatile uint32_t*>(bytes + 1), 0, 2);
  EXPECT_EQ(misaligned.result, pugil::os::AddressWaitResult::kFailed);
}

}  // namespace
