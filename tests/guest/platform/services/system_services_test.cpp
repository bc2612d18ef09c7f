/*
 * Runs the guest timer, sleep, time, semaphore, thread and frame callback routines with the system
 * calls beneath them replaced by stubs. The tests load arguments into the context's registers,
 * call a routine, then check result registers, guest memory and the arguments the stubs recorded.
 * Some stubs capture test locals or members, so a clock reading or a run of failures can change
 * between calls within one test. A stub has to be installed before the routine that reaches it
 * runs.
 */
#include <cmath>
#include <cstdint>

#include "tests/guest/platform/services/platform_fixture.h"
#include "tests/src/support/log_capture.h"

namespace {

using pugil::testing::PlatformTest;

constexpr uint32_t kQpc = 0x839C47D0;
constexpr uint32_t kQpf = 0x839C47F0;
constexpr uint32_t kCreateSemaphore = 0x839C4828;
constexpr uint32_t kReleaseSemaphore = 0x839C48C0;
constexpr uint32_t kWait = 0x839C48F8;
constexpr uint32_t kCloseHandle = 0x839C4160;
constexpr uint32_t kSleep = 0x839C4028;
constexpr uint32_t kCrtTime = 0x83A008F8;
constexpr uint32_t kCreateThread = 0x83A00AE0;
constexpr uint32_t kTimer = 0x83E38128;
constexpr uint32_t kCallbackTable = 0x83E38CF8;
// The count lies 0x40 bytes past the start of the table, which leaves sixteen 4-byte slots between
// the two addresses.
constexpr uint32_t kCallbackCount = 0x83E38D38;

// Drives the timer from a clock the test owns. The stubs read frequency_ and counter_ at call
// time, so adding to counter_ moves time forward: at 50,000,000 ticks a second, 25,000,000 ticks
// are half a second. Set frequency_ before Start, which stores the seconds per tick.
class TimerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    PutDouble(0x82000C18, 1.0);     // D
    PutDouble(0x8200DA68, 1000.0);  // M
    // Both counter calls return their value through the pointer in r3, as 64 bits, and leave 1 in
    // r3 for success.
    Stub(kQpf, [this](vela::PPCContext& c, uint8_t* b) { vela::Store64(b, c.r3.u32, frequency_); c.r3.u64 = 1; });
    Stub(kQpc, [this](vela::PPCContext& c, uint8_t* b) { vela::Store64(b, c.r3.u32, counter_); c.r3.u64 = 1; });
  }
  void Start() {
    ctx().r3.u64 = kTimer;
    CallGuest(guest::addr::Timer_Start);
  }
  // The routine answers in f1 as a double and this narrows it to float. A test that needs the
  // exact bit pattern reads ctx().f1 after the call instead.
  float Seconds(uint32_t routine) {
    ctx().r3.u64 = kTimer;
    CallGuest(routine);
    return float(ctx().f1.f64);
  }
  // Reads all 64 bits of r3 as signed, so results at either end of the integer range can be told
  // apart.
  int64_t Milliseconds(uint32_t routine) {
    ctx().r3.u64 = kTimer;
    CallGuest(routine);
    return ctx().r3.s64;
  }
  uint64_t frequency_ = 50000000;
  uint64_t counter_ = 1000;
};

TEST_F(TimerTest, StartStoresSecondsPerTickAndCount) {
  Start();
  EXPECT_DOUBLE_EQ(Double(kTimer), 1.0 / 50000000.0);
  EXPECT_EQ(U64(kTimer + 8), 1000u);
}

TEST_F(TimerTest, ElapsedAndLapReadTheIntervalAndLapRestarts) {
  Start();
  counter_ += 25000000;  // half a second
  EXPECT_FLOAT_EQ(Seconds(guest::addr::Timer_ElapsedSeconds), 0.5f);
  EXPECT_EQ(Milliseconds(guest::addr::Timer_ElapsedMilliseconds), 500) << "an integer in r3, not a float";
  EXPECT_EQ(U64(kTimer + 8), 1000u) << "elapsed calls leave the start";

  EXPECT_FLOAT_EQ(Seconds(guest::addr::Timer_LapSeconds), 0.5f);
  EXPECT_EQ(U64(kTimer + 8), counter_) << "a lap restarts the timer";
  counter_ += 5000000;
  // 5,000,000 ticks since the previous lap are 0.1 s. Had that lap not moved the start, the
  // 30,000,000 ticks since Start would give 600 here.
  EXPECT_EQ(Milliseconds(guest::addr::Timer_LapMilliseconds), 100);
  EXPECT_EQ(U64(kTimer + 8), counter_);
  EXPECT_FLOAT_EQ(Seconds(guest::addr::Timer_ElapsedSeconds), 0.0f);
}

TEST_F(TimerTest, MillisecondsOfNaNGiveTheLowestInteger) {
  frequency_ = 0;  // seconds per tick become infinite; zero ticks times that is NaN
  Start();
  EXPECT_EQ(uint64_t(Milliseconds(guest::addr::Timer_ElapsedMilliseconds)), 0x8000000000000000ull);
  // Called for what it leaves in f1; the narrowed return value is dropped.
  Seconds(guest::addr::Timer_ElapsedSeconds);
  EXPECT_EQ(ctx().f1.u64, 0x7FF8000000000000ull) << "the seconds are the console's positive NaN";
  counter_ += 1;
  EXPECT_EQ(Milliseconds(guest::addr::Timer_ElapsedMilliseconds), INT64_MAX) << "infinity saturates";
}

// Microseconds are divided by 1000 and truncated, so 1999 gives 1. The last case gives
// 5,000,000,000 ms, which does not fit in 32 bits and reaches the system call as 705,032,704. A
// zero in r4 means not alertable.
TEST_F(PlatformTest, SleepPassesWholeMillisecondsNotAlertable) {
  Stub(kSleep);
  const struct {
    uint64_t microseconds;
    uint32_t milliseconds;
  } cases[] = {{999, 0}, {1000, 1}, {1999, 1}, {5000000000000ull, uint32_t(5000000000ull)}};
  for (const auto& c : cases) {
    ClearCalls();
    ctx().r3.u64 = c.microseconds;
    CallGuest(guest::addr::Thread_SleepMicroseconds);
    ASSERT_EQ(CallsTo(kSleep).size(), 1u);
    EXPECT_EQ(CallsTo(kSleep)[0].r3(), c.milliseconds) << c.microseconds;
    EXPECT_EQ(CallsTo(kSleep)[0].r4(), 0u);
  }
}

TEST_F(PlatformTest, TimeSecondsAsksTheRuntimeWithNoPointer) {
  Stub(kCrtTime, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1700000000; });
  // A non-zero r3 on entry shows that the null pointer seen by the runtime call was put there by
  // the routine.
  ctx().r3.u64 = 0x1234;
  CallGuest(guest::addr::Time_Seconds);
  EXPECT_EQ(ctx().r3.u32, 1700000000u);
  EXPECT_EQ(CallsTo(kCrtTime).at(0).r3(), 0u);
}

TEST_F(PlatformTest, SemaphoreCreateReleaseWaitAndClose) {
  // Guest word that holds the handle. The semaphore and close routines take its address and load
  // the handle from it, so the system calls see 0x4444 and not this address.
  constexpr uint32_t word = 0x83000000;
  Stub(kCreateSemaphore, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4444; });
  ctx().r3.u64 = word;
  ctx().r4.u64 = 3;
  CallGuest(guest::addr::Sema_Create);
  EXPECT_EQ(U32(word), 0x4444u);
  const auto create = CallsTo(kCreateSemaphore).at(0);
  // In order: no security attributes, the initial count from r4, the largest possible maximum
  // count, and no name.
  EXPECT_EQ(create.r3(), 0u);
  EXPECT_EQ(create.r4(), 3u);
  EXPECT_EQ(create.r5(), 0x7FFFFFFFu);
  EXPECT_EQ(create.r6(), 0u);

  int release_failures = 2;
  // The post-decrement yields failure while the counter is above zero: 2 and 1 fail, 0 succeeds,
  // hence three calls.
  Stub(kReleaseSemaphore, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = release_failures-- > 0 ? 0 : 1; });
  ctx().r3.u64 = word;
  CallGuest(guest::addr::Sema_Release);
  ASSERT_EQ(CallsTo(kReleaseSemaphore).size(), 3u) << "released again until the system reports success";
  EXPECT_EQ(CallsTo(kReleaseSemaphore)[2].r3(), 0x4444u);
  EXPECT_EQ(CallsTo(kReleaseSemaphore)[2].r4(), 1u);

  int wait_failures = 1;
  Stub(kWait, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = wait_failures-- > 0 ? 0xFFFFFFFFu : 0; });
  ctx().r3.u64 = word;
  CallGuest(guest::addr::Sema_Wait);
  ASSERT_EQ(CallsTo(kWait).size(), 2u);
  EXPECT_EQ(CallsTo(kWait)[1].r4(), 0xFFFFFFFFu) << "no time limit";

  Stub(kCloseHandle);
  ctx().r3.u64 = word;
  CallGuest(guest::addr::Handle_Close);
  EXPECT_EQ(CallsTo(kCloseHandle).at(0).r3(), 0x4444u);
}

// Both stubs fail on every call, so a retry loop that did not look at the handle would never end.
// With a null handle one attempt is made and the routine returns.
TEST_F(PlatformTest, NullSemaphoreHandleDoesNotHangWaitOrRelease) {
  constexpr uint32_t word = 0x83000000;  // holds 0: the creation failed
  Stub(kReleaseSemaphore, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kWait, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  ctx().r3.u64 = word;
  CallGuest(guest::addr::Sema_Release);
  ctx().r3.u64 = word;
  CallGuest(guest::addr::Sema_Wait);
  EXPECT_EQ(CallsTo(kReleaseSemaphore).size(), 1u);
  EXPECT_EQ(CallsTo(kWait).size(), 1u);
}

// Image B keeps its handle close where image A has the semaphore release, and the release's own image B
// address is not known: the call must miss and be logged, never close the handle instead.
TEST_F(PlatformTest, ImageBReleaseWithoutImageBAddressMissesInsteadOfClosingAHandle) {
  // Has to exist before the call, since the message is checked in what it captured.
  pugil::testing::LogLines log;
  constexpr uint32_t word = 0x83000000;
  PutU32(word, 0x4444);
  Stub(kReleaseSemaphore);  // in image B this address holds the handle close
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The miss count outlives a single call, so it is cleared for the expected 1 to belong to this
  // release alone.
  guest::ResetImageBCodeMisses();
  ctx().r3.u64 = word;
  Run(&guest::Sema_Release);
  EXPECT_TRUE(Calls().empty()) << "nothing at the image A address was called";
  EXPECT_EQ(guest::ImageBCodeMisses(), 1u);
  EXPECT_EQ(vela::GetUnresolvedCallStats().count, 1u) << "the call went to the miss path";
  EXPECT_TRUE(log.Has("Image B has no routine for image A code address 0x839C48C0")) << log.All();
}

TEST_F(PlatformTest, ThreadStartRetriesCreationAndRunsDetached) {
  InstallHeap();
  PutU32(0x83A388BC, 0x10000);  // stack size from the executable's data
  int failures = 3;
  // Three failures and then a handle make four calls. All four must pass the same start block, so
  // the block is allocated once, ahead of the retries.
  Stub(kCreateThread, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = failures-- > 0 ? 0 : 0x7700; });
  Stub(kCloseHandle);
  ctx().r3.u64 = 0xDEAD;  // ignored
  ctx().r4.u64 = 0x82500000;
  ctx().r5.u64 = 0x1234;
  ctx().r6.u64 = 0xBEEF;  // ignored
  CallGuest(guest::addr::Thread_Start);

  const auto creates = CallsTo(kCreateThread);
  ASSERT_EQ(creates.size(), 4u) << "creation is retried at once until it succeeds";
  const uint32_t block = allocated_.at(0);
  for (const auto& c : creates) {
    EXPECT_EQ(c.r3(), 0u);
    EXPECT_EQ(c.r4(), 0x10000u);
    EXPECT_EQ(c.r5(), guest::addr::Thread_Trampoline);
    EXPECT_EQ(c.r6(), block);
    EXPECT_EQ(uint32_t(c.r[4]), 0u);  // flags
    EXPECT_EQ(uint32_t(c.r[5]), 0u);  // no thread id
  }
  // The start block is two words, the entry address and then its argument, which is the layout the
  // trampoline test below builds by hand.
  EXPECT_EQ(U32(block), 0x82500000u);
  EXPECT_EQ(U32(block + 4), 0x1234u);
  EXPECT_EQ(CallsTo(kCloseHandle).at(0).r3(), 0x7700u) << "the thread runs detached";
  EXPECT_TRUE(freed_.empty()) << "the new thread owns the start block";
}

// The trampoline has to take the entry and argument out of the block before freeing it, as the
// free comes before the entry runs. The entry returns 99 and the exit code is still 0, so its
// result is discarded.
TEST_F(PlatformTest, TrampolineFreesTheBlockThenRunsTheEntry) {
  InstallHeap();
  constexpr uint32_t entry = 0x82500000;
  constexpr uint32_t block = 0x83000100;
  PutWords(block, {entry, 0x55});
  bool freed_before_entry = false;
  Stub(entry, [&](vela::PPCContext& c, uint8_t*) {
    freed_before_entry = freed_.size() == 1;
    c.r3.u64 = 99;
  });
  ctx().r3.u64 = block;
  CallGuest(guest::addr::Thread_Trampoline);
  ASSERT_EQ(freed_, std::vector<uint32_t>{block});
  EXPECT_TRUE(freed_before_entry);
  EXPECT_EQ(CallsTo(entry).at(0).r3(), 0x55u);
  EXPECT_EQ(ctx().r3.u32, 0u) << "exit code";
}

// Works on the callback table through its add, remove and run routines. The table is a packed list
// of routine addresses in order of addition, with its length in a separate word.
class FrameCallbackTest : public PlatformTest {
 protected:
  void Add(uint32_t routine) {
    ctx().r3.u64 = routine;
    CallGuest(guest::addr::FrameCallbacks_Add);
  }
  void Remove(uint32_t routine) {
    ctx().r3.u64 = routine;
    CallGuest(guest::addr::FrameCallbacks_Remove);
  }
  std::vector<uint32_t> Table() {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < int32_t(U32(kCallbackCount)); ++i) out.push_back(U32(kCallbackTable + 4 * i));
    return out;
  }
  // Clears the call record first, so the returned addresses are the stubbed callbacks of this one
  // pass, in the order they ran.
  std::vector<uint32_t> RunOrder() {
    ClearCalls();
    CallGuest(guest::addr::RunFrameCallbacks);
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  static constexpr uint32_t kA = 0x82500000, kB = 0x82500010, kC = 0x82500020;
};

TEST_F(FrameCallbackTest, AddRunAndRemove) {
  for (uint32_t r : {kA, kB, kC}) Stub(r);
  EXPECT_TRUE(RunOrder().empty());
  Add(kA);
  Add(kB);
  // Duplicates are kept: A is stored twice and runs twice in a pass.
  Add(kA);
  Add(kC);
  EXPECT_EQ(RunOrder(), (std::vector<uint32_t>{kA, kB, kA, kC}));

  Remove(0x82500030);  // never added
  EXPECT_EQ(Table(), (std::vector<uint32_t>{kA, kB, kA, kC}));
  Remove(kA);  // the first of two
  EXPECT_EQ(Table(), (std::vector<uint32_t>{kB, kA, kC}));
  EXPECT_EQ(U32(kCallbackTable + 12), kC) << "the freed last slot keeps its old value";
  Remove(kC);
  Remove(kB);
  Remove(kA);
  EXPECT_EQ(U32(kCallbackCount), 0u);
  // Removing from an empty table must leave the count at 0 rather than take it to -1.
  Remove(kA);
  EXPECT_EQ(U32(kCallbackCount), 0u);
}

// A runs at index 0 and removes itself, leaving B, C and a stale C in the third slot. The pass
// goes on at index 1, which is now C, and stops there because it uses the reduced count; with the
// old count of 3 the stale slot would run C again.
TEST_F(FrameCallbackTest, CallbackThatRemovesItselfSkipsTheNextInThatPass) {
  Stub(kA, [this](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = kA;
    vela::Call(c, b, guest::addr::FrameCallbacks_Remove, 0);
  });
  Stub(kB);
  Stub(kC);
  Add(kA);
  Add(kB);
  Add(kC);
  EXPECT_EQ(RunOrder(), (std::vector<uint32_t>{kA, kC})) << "B moved into A's slot and was passed over";
  EXPECT_EQ(RunOrder(), (std::vector<uint32_t>{kB, kC}));
}

TEST_F(PlatformTest, EngineStateWordAndEmptyRoutine) {
  PutU32(0x83E38D3C, 0xCAFE);
  CallGuest(guest::addr::Engine_GetStateWord);
  EXPECT_EQ(ctx().r3.u32, 0xCAFEu);
  // Taken after the state word call, so a change found here could come from the empty routine
  // alone.
  auto snap = Snapshot();
  CallGuest(guest::addr::Platform_EmptyRoutine);
  EXPECT_TRUE(snap.Changes().empty());
}

}  // namespace
