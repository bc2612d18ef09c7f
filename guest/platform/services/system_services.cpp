// Engine system services: the timer record, counting semaphores, sleep, calendar time, detached threads and
// the per-frame callback table.
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::system_services_detail {

// System API layer and C runtime entry points.
constexpr uint32_t kQueryPerformanceCounter = addr::Console_QueryPerformanceCounter;
constexpr uint32_t kQueryPerformanceFrequency = addr::Console_QueryPerformanceFrequency;
constexpr uint32_t kCreateSemaphore = addr::Console_CreateSemaphore;
constexpr uint32_t kReleaseSemaphore = addr::Console_ReleaseSemaphore;
constexpr uint32_t kWaitForSingleObject = addr::Console_WaitForSingleObjectEx;
constexpr uint32_t kCloseHandle = addr::Console_CloseHandle;
constexpr uint32_t kSleep = addr::Console_Sleep;
constexpr uint32_t kCrtTime = addr::Console_time;
constexpr uint32_t kCrtCreateThread = addr::Console_CreateThread;
constexpr uint32_t kCrtMalloc = addr::Console_malloc;
constexpr uint32_t kCrtFree = addr::Console_free;

// Constants of the executable's read-only data.
constexpr uint32_t kTimerScale = 0x82000C18;        // D: seconds-per-tick numerator
constexpr uint32_t kMillisecondScale = 0x8200DA68;  // M: seconds to milliseconds

// Globals.
constexpr uint32_t kFrameCallbackTable = 0x83E38CF8;
// The count sits directly behind the table, which leaves room for 16 entries (0x40 bytes of 4-byte
// words). No more than 16 routines may be registered at once, as a seventeenth would land on the
// count.
constexpr uint32_t kFrameCallbackCount = 0x83E38D38;
constexpr uint32_t kEngineStateWord = 0x83E38D3C;
constexpr uint32_t kThreadStackSize = 0x83A388BC;

constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// The counter value now, read through the system API layer into a stack word.
uint64_t ReadCounter(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
  ctx.r3.u64 = frame.Local(0);
  CallA(ctx, base, kQueryPerformanceCounter, from);
  return vela::Load64(base, frame.Local(0));
}

// Seconds between the timer's start count and `now`, as a double product (ticks x seconds-per-tick).
double IntervalSeconds(uint8_t* base, uint32_t timer, uint64_t now) {
  // The difference is formed unsigned and then read as signed, so it stays right across a counter
  // wrap, and a start count later than `now` gives a negative interval.
  const double ticks = double(int64_t(now - vela::Load64(base, timer + 8)));
  return ConsoleNaN(ticks * vela::LoadDouble(base, timer));  // 0 ticks of infinite length: the console's NaN
}

float ToSeconds(double product) { return float(product); }

// Rounds to single precision before truncating, which can lift a value to the next whole number:
// 16.99999999 ms becomes 17.0 and returns 17, not 16. Above 16,777,216 ms a float no longer holds
// every whole millisecond.
int64_t ToMilliseconds(uint8_t* base, double product) {
  const float ms = float(product * vela::LoadDouble(base, GA(kMillisecondScale)));
  return TruncToS64(double(ms));
}

}  // namespace guest::system_services_detail

namespace guest {

// Fills the 16-byte timer record that the other timer routines read: a double with the length of
// one tick at 0 and the start count at 8. It must run before them, and it reads the counter last
// so that the frequency query is not part of the measured time.
PPC_FUNC(Timer_Start) {
  using namespace system_services_detail;
  const uint32_t timer = ctx.r3.u32;
  {
    StackFrame<0x50> frame(ctx, base, 8 + platform::kFrameSpare);
    ctx.r3.u64 = frame.Local(0);
    CallA(ctx, base, kQueryPerformanceFrequency, addr::Timer_Start);
    const double frequency = double(vela::Load64(base, frame.Local(0)));
    vela::StoreDouble(base, timer, vela::LoadDouble(base, GA(kTimerScale)) / frequency);
  }
  ctx.r3.u64 = timer + 8;
  CallA(ctx, base, kQueryPerformanceCounter, addr::Timer_Start);
}

// Leaves the start count alone, so repeated calls measure from the same start. The result has
// single precision even though f1 carries a double.
PPC_FUNC(Timer_ElapsedSeconds) {
  using namespace system_services_detail;
  const uint32_t timer = ctx.r3.u32;
  const uint64_t now = ReadCounter(ctx, base, addr::Timer_ElapsedSeconds);
  ctx.f1.f64 = double(ToSeconds(IntervalSeconds(base, timer, now)));
}

PPC_FUNC(Timer_ElapsedMilliseconds) {
  using namespace system_services_detail;
  const uint32_t timer = ctx.r3.u32;
  const uint64_t now = ReadCounter(ctx, base, addr::Timer_ElapsedMilliseconds);
  ctx.r3.s64 = ToMilliseconds(base, IntervalSeconds(base, timer, now));
}

PPC_FUNC(Timer_LapSeconds) {
  using namespace system_services_detail;
  const uint32_t timer = ctx.r3.u32;
  const uint64_t now = ReadCounter(ctx, base, addr::Timer_LapSeconds);
  const float seconds = ToSeconds(IntervalSeconds(base, timer, now));
  // The same reading ends this lap and starts the next, so no time is lost between laps. The
  // interval has to be computed before this store; after it, the difference would be 0.
  vela::Store64(base, timer + 8, now);
  ctx.f1.f64 = double(seconds);
}

PPC_FUNC(Timer_LapMilliseconds) {
  using namespace system_services_detail;
  const uint32_t timer = ctx.r3.u32;
  const uint64_t now = ReadCounter(ctx, base, addr::Timer_LapMilliseconds);
  const int64_t ms = ToMilliseconds(base, IntervalSeconds(base, timer, now));
  vela::Store64(base, timer + 8, now);
  ctx.r3.s64 = ms;
}

PPC_FUNC(Thread_SleepMicroseconds) {
  using namespace system_services_detail;
  // Rounds down to whole milliseconds: 1999 gives 1, and anything under 1000 gives a wait of 0.
  const uint32_t ms = uint32_t(ctx.r3.u64 / 1000u);
  ctx.r3.u64 = ms;
  ctx.r4.u64 = 0;  // not alertable
  CallA(ctx, base, kSleep, addr::Thread_SleepMicroseconds);
}

PPC_FUNC(Time_Seconds) {
  using namespace system_services_detail;
  // A null address: the time is wanted only as the return value.
  ctx.r3.u64 = 0;
  CallA(ctx, base, kCrtTime, addr::Time_Seconds);
}

PPC_FUNC(Sema_Create) {
  using namespace system_services_detail;
  const uint32_t handle_word = ctx.r3.u32;
  const uint32_t initial = ctx.r4.u32;
  ctx.r3.u64 = 0;  // no security attributes
  ctx.r4.u64 = initial;
  ctx.r5.u64 = 0x7FFFFFFF;
  ctx.r6.u64 = 0;  // unnamed
  CallA(ctx, base, kCreateSemaphore, addr::Sema_Create);
  // A failed creation stores 0 here, the null handle that Sema_Release and Sema_Wait test for.
  vela::Store32(base, handle_word, ctx.r3.u32);
}

// Takes the address of the word that holds the handle, not the handle itself, and leaves that word
// unchanged after the close.
PPC_FUNC(Handle_Close) {
  using namespace system_services_detail;
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32);
  CallA(ctx, base, kCloseHandle, addr::Handle_Close);
}

// Releases by one until the system reports success. A null handle (a failed creation) can never succeed, so
// it gets one attempt instead of an endless loop.
PPC_FUNC(Sema_Release) {
  using namespace system_services_detail;
  const uint32_t handle = vela::Load32(base, ctx.r3.u32);
  for (;;) {
    ctx.r3.u64 = handle;
    ctx.r4.u64 = 1;
    ctx.r5.u64 = 0;  // previous count not wanted
    CallA(ctx, base, kReleaseSemaphore, addr::Sema_Release);
    if (ctx.r3.u32 != 0 || handle == 0) break;
  }
}

// Waits without time limit, again while the wait reports failure; a null handle gets one attempt.
PPC_FUNC(Sema_Wait) {
  using namespace system_services_detail;
  const uint32_t handle = vela::Load32(base, ctx.r3.u32);
  for (;;) {
    ctx.r3.u64 = handle;
    ctx.r4.u64 = kInfinite;
    ctx.r5.u64 = 0;
    CallA(ctx, base, kWaitForSingleObject, addr::Sema_Wait);
    if (ctx.r3.u32 != kWaitFailed || handle == 0) break;
  }
}

// Runs on the new thread and owns the start block made by Thread_Start. Both words are read before
// the block is freed, and it is freed before the entry is called, so that a routine that never
// returns does not keep it allocated.
PPC_FUNC(Thread_Trampoline) {
  using namespace system_services_detail;
  const uint32_t block = ctx.r3.u32;
  const uint32_t entry = vela::Load32(base, block);
  const uint32_t argument = vela::Load32(base, block + 4);
  ctx.r3.u64 = block;
  CallA(ctx, base, kCrtFree, addr::Thread_Trampoline);
  ctx.r3.u64 = argument;
  CallResolved(ctx, base, entry, addr::Thread_Trampoline);
  ctx.r3.u64 = 0;
}

// The new thread may begin after this routine has returned, so entry and argument travel in a heap
// block and not on this stack. Once the thread exists the block belongs to the trampoline and must
// not be touched here.
PPC_FUNC(Thread_Start) {
  using namespace system_services_detail;
  const uint32_t entry = ctx.r4.u32;
  const uint32_t argument = ctx.r5.u32;
  ctx.r3.u64 = 8;
  CallA(ctx, base, kCrtMalloc, addr::Thread_Start);
  const uint32_t block = ctx.r3.u32;
  if (block == 0) return;  // no memory for the start block: nothing can be started
  vela::Store32(base, block, entry);
  vela::Store32(base, block + 4, argument);
  uint32_t handle = 0;
  // Tries again without limit until a handle comes back. A failed attempt starts no thread that
  // could free the block, so the same one is passed each time.
  while (handle == 0) {
    ctx.r3.u64 = 0;  // no security attributes
    ctx.r4.u64 = vela::Load32(base, GA(kThreadStackSize));
    ctx.r5.u64 = GA(addr::Thread_Trampoline);
    ctx.r6.u64 = block;
    ctx.r7.u64 = 0;  // creation flags
    ctx.r8.u64 = 0;  // no thread id wanted
    CallA(ctx, base, kCrtCreateThread, addr::Thread_Start);
    handle = ctx.r3.u32;
  }
  // Closing the handle does not stop the thread; it only gives up the means to wait for it.
  ctx.r3.u64 = handle;
  CallA(ctx, base, kCloseHandle, addr::Thread_Start);
}

PPC_FUNC(FrameCallbacks_Add) {
  using namespace system_services_detail;
  const int32_t count = vela::LoadS32(base, GA(kFrameCallbackCount));
  vela::Store32(base, GA(kFrameCallbackTable) + 4u * uint32_t(count), ctx.r3.u32);
  vela::Store32(base, GA(kFrameCallbackCount), uint32_t(count + 1));
}

// Removes the first match only, so a routine added twice must be removed twice; an unknown one
// changes nothing. Later entries move down one place and keep their order: removing index 1 of 4
// copies 2 words, 8 bytes.
PPC_FUNC(FrameCallbacks_Remove) {
  using namespace system_services_detail;
  const uint32_t routine = ctx.r3.u32;
  const uint32_t table = GA(kFrameCallbackTable);
  const int32_t count = vela::LoadS32(base, GA(kFrameCallbackCount));
  if (count <= 0) return;
  int32_t i = 0;
  while (i < count && vela::Load32(base, table + 4u * uint32_t(i)) != routine) ++i;
  if (i == count) return;
  const int32_t new_count = count - 1;
  vela::Store32(base, GA(kFrameCallbackCount), uint32_t(new_count));
  if (i < new_count) {
    vela::GuestCopy(base, table + 4u * uint32_t(i), table + 4u * uint32_t(i + 1), 4u * uint32_t(new_count - i));
  }
}

PPC_FUNC(Platform_EmptyRoutine) {}

PPC_FUNC(RunFrameCallbacks) {
  using namespace system_services_detail;
  // Needed because the loop below calls an entry before it first tests the count.
  if (vela::LoadS32(base, GA(kFrameCallbackCount)) <= 0) return;
  for (int32_t i = 0;; ++i) {
    const uint32_t routine = vela::Load32(base, GA(kFrameCallbackTable) + 4u * uint32_t(i));
    CallResolved(ctx, base, routine, addr::RunFrameCallbacks);
    // The count is read again after each callback, so a routine added during the pass still runs
    // in it, and a removal shortens the pass.
    if (i + 1 >= vela::LoadS32(base, GA(kFrameCallbackCount))) break;
  }
}

PPC_FUNC(Engine_GetStateWord) {
  using namespace system_services_detail;
  ctx.r3.u64 = vela::Load32(base, GA(kEngineStateWord));
}

}  // namespace guest
