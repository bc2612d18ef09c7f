#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_format/routines.h"
#include "guest/console/crt_math/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/console/crt_string/routines.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "runtime/console/kernel/imports.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/console/kernel/language.h"
#include "runtime/vela/kernel/xthread.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using pugil::testing::GuestTest;

// Only the stand-ins themselves: the hooks in front of some of them are the port's.
const vela::FunctionTableEntry* const kConsoleRoutines[] = {
    guest::routine_lists::console_crt_alloc,  guest::routine_lists::console_crt_format,
    guest::routine_lists::console_crt_math,   guest::routine_lists::console_crt_sort,
    guest::routine_lists::console_crt_string, guest::routine_lists::console_crt_thread,
    guest::routine_lists::console_kernel};

// Puts the kernel state back to its start before and after a test, with guest memory attached in
// between.
class ConsoleTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    for (const auto* list : kConsoleRoutines) InstallTable(list);
  }
  void TearDown() override {
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }
  // Loads the arguments as whole 64-bit registers in list order from r3, and answers r3's low 32
  // bits. A test that needs the full register or a floating-point result reads ctx() itself
  // afterwards.
  uint32_t Call(uint32_t address, std::initializer_list<uint64_t> args) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(address);
    return ctx().r3.u32;
  }
  uint32_t LastError() { return Call(guest::addr::Console_GetLastError, {}); }
};

class ConsoleFileTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    std::filesystem::create_directories(folder_ / "Data");
    // Sixteen bytes, each the hex digit of its own offset, so the text a read brings back shows
    // where it began.
    pugil::testing::TempFolder::Write(folder_.File("Data/Stage.bin"), "0123456789abcdef");
    guest::console::SetGameFolder(folder_.path());
  }
  // Takes the Win32 values: access 0x80000000 reads and 0x40000000 writes; disposition 3 opens
  // what exists, 4 also creates what does not. The name is written at 0x83000000, over the
  // previous one.
  uint32_t Create(const std::string& name, uint32_t access, uint32_t disposition) {
    PutString(0x83000000, name);
    return Call(guest::addr::Console_CreateFile, {0x83000000, access, 1, 0, disposition, 0, 0});
  }
  pugil::testing::TempFolder folder_;
};

TEST_F(ConsoleFileTest, OpensGameFilesWhateverTheLetterCase) {
  const uint32_t h = Create("game:\\data\\STAGE.BIN", 0x80000000u, 3);
  ASSERT_NE(h, 0xFFFFFFFFu);
  EXPECT_EQ(Call(guest::addr::Console_GetFileSize, {h, 0x83000400}), 16u);
  EXPECT_EQ(U32(0x83000400), 0u);
  EXPECT_EQ(Call(guest::addr::Console_ReadFile, {h, 0x83100000, 10, 0x83000404, 0}), 1u);
  EXPECT_EQ(U32(0x83000404), 10u);
  // The second read goes on at offset 10 and is stored 10 bytes further, so the two parts join. It
  // asks for 10 and gets 6; the text then ends at the zero byte behind them, which the read must
  // leave alone.
  EXPECT_EQ(Call(guest::addr::Console_ReadFile, {h, 0x8310000A, 10, 0x83000404, 0}), 1u);
  EXPECT_EQ(U32(0x83000404), 6u) << "the read stops at the end";
  EXPECT_EQ(String(0x83100000), "0123456789abcdef");

  // With an overlapped record the offset comes from it, and the record reports the completion.
  const uint32_t event = Call(guest::addr::Console_CreateEvent, {0, 1, 0, 0});
  // Status 0x103 (pending), count 0, offset 4 as a low and a high word, and the event. Offset 4
  // yields "4567" even though the file position is at the end, and the status must change to 0.
  PutWords(0x83000500, {0x103, 0, 4, 0, event});
  EXPECT_EQ(Call(guest::addr::Console_ReadFile, {h, 0x83200000, 4, 0, 0x83000500}), 1u);
  EXPECT_EQ(String(0x83200000), "4567");
  EXPECT_EQ(U32(0x83000500), 0u);
  EXPECT_EQ(U32(0x83000504), 4u);
  // The event was created unset and the time-out is 0, so a success here proves that the read set
  // it.
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {event, 0, 0}), 0u) << "the event is set";
  EXPECT_EQ(Call(guest::addr::Console_GetOverlappedResult, {h, 0x83000500, 0x83000600, 0}), 1u);
  EXPECT_EQ(U32(0x83000600), 4u);
  EXPECT_EQ(Call(guest::addr::Console_CloseHandle, {h}), 1u);
  EXPECT_EQ(Call(guest::addr::Console_CloseHandle, {h}), 0u);
  EXPECT_EQ(LastError(), 6u);
}

TEST_F(ConsoleFileTest, CreatesWritesAndReportsErrors) {
  const uint32_t h = Create("game:\\Data\\new.sav", 0xC0000000u, 4);
  ASSERT_NE(h, 0xFFFFFFFFu);
  EXPECT_EQ(LastError(), 0u);
  PutString(0x83100000, "saved");
  EXPECT_EQ(Call(guest::addr::Console_WriteFile, {h, 0x83100000, 5, 0x83000404, 0}), 1u);
  EXPECT_EQ(U32(0x83000404), 5u);
  Call(guest::addr::Console_CloseHandle, {h});
  EXPECT_TRUE(std::filesystem::exists(folder_ / "Data" / "new.sav"));
  // Opening an existing file with disposition 4 succeeds and still sets the last error to 183, so
  // the handle, not the error, tells whether the call worked.
  EXPECT_NE(Create("game:\\data\\NEW.sav", 0x40000000u, 4), 0xFFFFFFFFu);
  EXPECT_EQ(LastError(), 183u) << "opened, and it already existed";

  // Error 2 is a file missing from a folder that exists; error 3 covers a missing folder, an
  // unknown root and paths that leave the game folder. In "game:\data\..\..\x" the first ".."
  // returns to the root and the second steps out of it.
  const struct {
    const char* name;
    uint32_t error;
  } failures[] = {{"game:\\missing.bin", 2},         {"game:\\nodir\\x.bin", 3},
                  {"game:\\..\\escape.bin", 3},       {"game:\\data\\..\\..\\x", 3},
                  {"cache:\\x.bin", 3},               {"/etc/passwd", 3}};
  for (const auto& f : failures) {
    EXPECT_EQ(Create(f.name, 0x80000000u, 3), 0xFFFFFFFFu) << f.name;
    EXPECT_EQ(LastError(), f.error) << f.name;
  }
  EXPECT_EQ(Create("game:\\..\\escape.bin", 0x40000000u, 4), 0xFFFFFFFFu) << "nothing is created outside";
  EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "escape.bin"));
}

TEST_F(ConsoleTest, SemaphoresHandOffBetweenGuestThreads) {
  constexpr uint32_t kEntry = 0x82500000;
  constexpr uint32_t kWords = 0x83000000;  // +0 semaphore, +4 seen argument
  const uint32_t semaphore = Call(guest::addr::Console_CreateSemaphore, {0, 0, 0x7FFFFFFF, 0});
  ASSERT_NE(semaphore, 0u);
  // The thread's body captures nothing and finds the handle here, so it is stored before the
  // thread starts.
  PutU32(kWords, semaphore);
  // The thread stores its argument before the release, because the waiting test reads it as soon
  // as the semaphore lets it through. The 77 goes into r3 last, since the call uses r3 for its own
  // result, and becomes the exit code.
  Install(kEntry, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, kWords + 4, c.r3.u32);
    c.r3.u64 = vela::Load32(b, kWords);
    c.r4.u64 = 1;
    c.r5.u64 = 0;
    vela::Call(c, b, guest::addr::Console_ReleaseSemaphore, 0);
    c.r3.u64 = 77;
  });
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {semaphore, 10, 0}), 0x102u) << "not signalled yet";
  const uint32_t thread = Call(guest::addr::Console_CreateThread, {0, 0x4000, kEntry, 0x1234, 0, 0x83000010});
  ASSERT_NE(thread, 0u);
  EXPECT_EQ(U32(0x83000010), thread);
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {semaphore, 0xFFFFFFFFu, 0}), 0u);
  EXPECT_EQ(U32(kWords + 4), 0x1234u) << "the argument arrives in r3";
  // Waiting for the thread itself comes before reading its exit code, which is not final until the
  // thread ends.
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {thread, 5000, 0}), 0u) << "the thread ended";
  EXPECT_EQ(guest::console::LookupAs<vela::system::XThread>(thread)->exit_code(), 77u);
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {0, 0, 0}), 0xFFFFFFFFu);

  // The wait above took the one count the thread released, so the previous count is 0 and the new
  // one 2. The small semaphore starts full at 1 of 1, and a release by 1 is refused.
  EXPECT_EQ(Call(guest::addr::Console_ReleaseSemaphore, {semaphore, 2, 0x83000020}), 1u);
  EXPECT_EQ(U32(0x83000020), 0u) << "previous count";
  const uint32_t small = Call(guest::addr::Console_CreateSemaphore, {0, 1, 1, 0});
  EXPECT_EQ(Call(guest::addr::Console_ReleaseSemaphore, {small, 1, 0}), 0u) << "past the maximum";
}

TEST_F(ConsoleTest, EventsResetAutomaticallyOrByHand) {
  // The second argument picks manual reset and the third starts both events set. The first wait
  // uses up the automatic one, so its second wait times out; the manual one stays set.
  const uint32_t automatic = Call(guest::addr::Console_CreateEvent, {0, 0, 1, 0});
  const uint32_t manual = Call(guest::addr::Console_CreateEvent, {0, 1, 1, 0});
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {automatic, 0, 0}), 0u);
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {automatic, 0, 0}), 0x102u);
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {manual, 0, 0}), 0u);
  EXPECT_EQ(Call(guest::addr::Console_WaitForSingleObjectEx, {manual, 0, 0}), 0u);
}

TEST_F(ConsoleTest, PerformanceCounterAndTime) {
  // A fixed source makes the counter predictable.
  guest::console::SetPerformanceCounterSource([] { return 123456789ull; });
  Call(guest::addr::Console_QueryPerformanceCounter, {0x83000000});
  EXPECT_EQ(U64(0x83000000), 123456789ull);
  Call(guest::addr::Console_QueryPerformanceFrequency, {0x83000000});
  EXPECT_EQ(U64(0x83000000), 50000000ull);
  const uint32_t now = Call(guest::addr::Console_time, {0x83000010});
  EXPECT_NEAR(double(now), double(std::time(nullptr)), 2.0);
  EXPECT_EQ(U32(0x83000010), now);
  // A sleep that runs its time answers 0 (it was not woken early).
  EXPECT_EQ(Call(guest::addr::Console_Sleep, {1, 0}), 0u);
}

TEST_F(ConsoleTest, HeapBlocksAlignedBlocksAndForeignPointers) {
  const uint32_t a = Call(guest::addr::Console_malloc, {100});
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a % 16, 0u);
  PutString(a, "keep me");
  // The block may move, so only b is used from here on; the text shows that the old contents came
  // along.
  const uint32_t b = Call(guest::addr::Console_realloc, {a, 4000});
  ASSERT_NE(b, 0u);
  EXPECT_EQ(String(b), "keep me");
  Call(guest::addr::Console_free, {b});
  Call(guest::addr::Console_free, {b});  // twice: the second is ignored
  Call(guest::addr::Console_free, {0x83000000});  // not a heap block
  EXPECT_EQ(Call(guest::addr::Console_realloc, {0x83000000, 10}), 0u);

  const uint32_t aligned = Call(guest::addr::Console_aligned_malloc, {64, 256});
  ASSERT_NE(aligned, 0u);
  EXPECT_EQ(aligned % 256, 0u);
  const uint32_t plain = U32(aligned - 4);
  EXPECT_LT(plain, aligned);
  EXPECT_EQ(Call(guest::addr::Console_aligned_malloc, {64, 24}), 0u) << "not a power of two";
  // Adding 16 to this size wraps to 0 in 32 bits; the request must fail and not come out as a tiny
  // block.
  EXPECT_EQ(Call(guest::addr::Console_malloc, {0xFFFFFFF0u}), 0u);

  guest::console::AttachMemory(nullptr);
  EXPECT_EQ(Call(guest::addr::Console_malloc, {16}), 0u) << "no guest memory, no blocks";
}

TEST_F(ConsoleTest, FormattingReadsTheArgumentSlots) {
  constexpr uint32_t kList = 0x83000100, kBuffer = 0x83000400, kFormat = 0x83000000;
  PutString(0x83000300, "name");
  PutString(kFormat, "%s=%d [%5.2f] %08x %-4u| %c%% %lld %S %s");
  PutWideString(0x83000340, u"wide");
  double pi = 3.14159;
  uint64_t pi_bits;
  // A double takes its slot as its raw 64 bits; a cast would convert 3.14159 to 3.
  std::memcpy(&pi_bits, &pi, 8);
  // One 8-byte slot for each conversion that takes a value. The -42 has its upper half cleared, so
  // %d must take the low 32 bits as signed, while %lld reads the whole slot. The last slot is 0
  // and prints as (null).
  std::vector<uint64_t> slots = {0x83000300, uint64_t(int64_t(-42)) & 0xFFFFFFFFu, pi_bits, 0xBEEF, 7, 'Z',
                                 uint64_t(-5000000000ll), 0x83000340, 0};
  for (size_t i = 0; i < slots.size(); ++i) PutU64(kList + 8 * uint32_t(i), slots[i]);
  const std::string expected = "name=-42 [ 3.14] 0000beef 7   | Z% -5000000000 wide (null)";
  EXPECT_EQ(Call(guest::addr::Console_vsprintf, {kBuffer, kFormat, kList}), expected.size());
  EXPECT_EQ(String(kBuffer), expected);

  PutString(kFormat, "%d-%d");
  // Two slots, each a zero high word and the value in the low one. The result "12345-678" has 9
  // characters: a size of 4 cuts it and answers -1, 9 holds it without a terminator, and 16 leaves
  // room for one.
  PutWords(kList, {0, 12345, 0, 678});
  PutBytes(kBuffer, std::vector<uint8_t>(16, 0xEE));
  EXPECT_EQ(int32_t(Call(guest::addr::Console_vsnprintf, {kBuffer, 4, kFormat, kList})), -1);
  EXPECT_EQ(Bytes(kBuffer, 5), (std::vector<uint8_t>{'1', '2', '3', '4', 0xEE})) << "no terminator, nothing more";
  EXPECT_EQ(Call(guest::addr::Console_vsnprintf, {kBuffer, 9, kFormat, kList}), 9u);
  EXPECT_EQ(U8(kBuffer + 9), 0xEEu) << "exactly full: no terminator";
  EXPECT_EQ(Call(guest::addr::Console_vsnprintf, {kBuffer, 16, kFormat, kList}), 9u);
  EXPECT_EQ(String(kBuffer), "12345-678");
}

TEST_F(ConsoleTest, TheBoundedPrintTakesItsArgumentsFromTheRegistersAndTheStack) {
  // r6..r10 go to their slots of the caller's argument area; the sixth and seventh arguments already wait
  // on the stack behind them.
  constexpr uint32_t kArgs = 0x83000600, kBuffer = 0x83000400, kFormat = 0x83000000, kName = 0x83000300;
  PutString(kName, "ab");
  PutString(kFormat, "%d/%s/%x/%u/%d|%d,%d");
  // The slots run in steps of 8 from r1: r6 at 0x28 up to r10 at 0x48, so the sixth and seventh
  // values lie at 0x50 and 0x58.
  PutU64(kArgs + 0x50, 6);
  PutU64(kArgs + 0x58, uint64_t(int64_t(-7)) & 0xFFFFFFFFu);
  PutBytes(kBuffer, std::vector<uint8_t>(32, 0xEE));
  const auto call = [&](uint32_t size) {
    // The routine finds the slots through r1, so it points at the test's own area and not at the
    // fixture's stack.
    ctx().r1.u64 = kArgs;
    return Call(guest::addr::Console_snprintf, {kBuffer, size, kFormat, 1, kName, 0xC0DE, 4, 5});
  };
  const std::string expected = "1/ab/c0de/4/5|6,-7";
  const auto before = Snapshot();
  EXPECT_EQ(call(32), expected.size());
  EXPECT_EQ(String(kBuffer), expected);
  EXPECT_EQ(U64(kArgs + 0x28), 1u);
  EXPECT_EQ(U64(kArgs + 0x48), 5u);
  EXPECT_TRUE(before.ChangesOutside({{kBuffer, 32}, {kArgs + 0x28, 40}}).empty());
  // Too small: as many characters as fit, no terminator, -1.
  PutBytes(kBuffer, std::vector<uint8_t>(32, 0xEE));
  EXPECT_EQ(int32_t(call(4)), -1);
  EXPECT_EQ(Bytes(kBuffer, 5), (std::vector<uint8_t>{'1', '/', 'a', 'b', 0xEE}));
  EXPECT_EQ(ctx().r3.u64, ~0ull);
}

TEST_F(ConsoleTest, SortCallsTheGuestComparator) {
  constexpr uint32_t kCompare = 0x82500000, kArray = 0x83000000;
  Install(kCompare, [](vela::PPCContext& c, uint8_t* b) {
    const int32_t x = vela::LoadS32(b, c.r3.u32), y = vela::LoadS32(b, c.r4.u32);
    c.r3.s64 = x < y ? -1 : x > y ? 1 : 0;
  });
  std::vector<uint32_t> values = {5, 3, 9, 1, 5, 0xFFFFFFFF, 7, 2, 8, 4, 6, 0};
  for (size_t i = 0; i < values.size(); ++i) PutWords(kArray + 8 * uint32_t(i), {values[i], uint32_t(i)});
  Call(guest::addr::Console_qsort, {kArray, values.size(), 8, kCompare});
  int32_t last = INT32_MIN;
  std::vector<uint32_t> tags;
  for (size_t i = 0; i < values.size(); ++i) {
    const int32_t v = int32_t(U32(kArray + 8 * uint32_t(i)));
    EXPECT_LE(last, v);
    last = v;
    tags.push_back(U32(kArray + 8 * uint32_t(i) + 4));
    // The tag is the record's original index, so it must lead back to the same value. The two 5s
    // may come out in either order.
    EXPECT_EQ(U32(kArray + 8 * uint32_t(i)), values[tags.back()]) << "records move whole";
  }
}

TEST_F(ConsoleTest, StringsAndMath) {
  PutString(0x83000000, "game:\\Data\\X.BIN");
  PutString(0x83000100, ":\\");
  EXPECT_EQ(Call(guest::addr::Console_strstr, {0x83000000, 0x83000100}), 0x83000004u);
  PutString(0x83000100, "zzz");
  EXPECT_EQ(Call(guest::addr::Console_strstr, {0x83000000, 0x83000100}), 0u);
  Call(guest::addr::Console_strlwr, {0x83000000});
  EXPECT_EQ(String(0x83000000), "game:\\data\\x.bin");
  PutString(0x83000200, "abcdef");
  // Source and target overlap by 2 bytes: a plain forward copy would read its own output and give
  // "ababab".
  Call(guest::addr::Console_memmove, {0x83000202, 0x83000200, 4});
  EXPECT_EQ(String(0x83000200), "ababcd");
  ctx().f1.f64 = 1.0;
  ctx().f2.f64 = -1.0;
  CallGuest(guest::addr::Console_atan2);
  EXPECT_DOUBLE_EQ(ctx().f1.f64, std::atan2(1.0, -1.0));
}

TEST_F(ConsoleTest, TheCaseInsensitiveCompareFoldsOnlyAsciiLettersAndPowerRaises) {
  // The pair "[" and "{" and the bytes C4 and E4 differ by 0x20 like a letter's two cases, but
  // they are not ASCII letters and so stay unequal.
  const struct {
    const char *a, *b;
    int32_t sign;
  } cases[] = {{"Linear", "linear", 0}, {"EASE_IN", "ease_in", 0}, {"abc", "abd", -1}, {"b", "A", 1},
               {"ab", "abc", -1},       {"[", "{", -1},             {"\xC4", "\xE4", -1}, {"", "", 0}};
  for (const auto& c : cases) {
    PutString(0x83000000, c.a);
    PutString(0x83000100, c.b);
    const int32_t r = int32_t(Call(guest::addr::Console_stricmp, {0x83000000, 0x83000100}));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(ctx().r3.u64, uint64_t(int64_t(r))) << "a signed result";
  }
  ctx().f1.f64 = 2.0;
  ctx().f2.f64 = 10.0;
  CallGuest(guest::addr::Console_pow);
  EXPECT_EQ(ctx().f1.f64, 1024.0);
  ctx().f1.f64 = 0.5;
  ctx().f2.f64 = 3.0;
  CallGuest(guest::addr::Console_pow);
  EXPECT_EQ(ctx().f1.f64, 0.125);
}

TEST_F(ConsoleTest, NotificationsPadsAndKeystrokes) {
  const uint32_t listener = Call(guest::addr::Console_XNotifyCreateListener, {0x1});
  // The area is the id shifted right by 25: 9 gives area 0, which is bit 0 of the listener's mask
  // 0x1, while the next id gives area 2 and is not delivered.
  guest::console::BroadcastNotification(9, 1);
  guest::console::BroadcastNotification((2u << 25) | 5u, 7);  // an area it did not ask for
  ctx().r3.u64 = listener;
  ctx().r4.u64 = 0;
  ctx().r5.u64 = 0x83000000;
  ctx().r6.u64 = 0x83000004;
  CallGuest(guest::addr::XNotifyGetNext);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(U32(0x83000000), 9u);
  ctx().r3.u64 = listener;
  CallGuest(guest::addr::XNotifyGetNext);
  EXPECT_EQ(ctx().r3.u32, 0u);
  Call(guest::addr::Console_CloseHandle, {listener});
  EXPECT_FALSE(guest::console::IsNotificationListener(listener));

  EXPECT_EQ(Call(guest::addr::Console_XamUserGetSigninState, {0}), 1u);
  EXPECT_EQ(Call(guest::addr::Console_XamUserGetSigninState, {1}), 0u);

  EXPECT_EQ(Call(guest::addr::Console_XInputGetState, {0, 0x83000100}), 1167u);
  guest::console::PadState pad;
  pad.connected = true;
  pad.buttons = 0x1010;
  pad.right_trigger = 200;
  pad.left_y = -300;
  guest::console::SetPadState(0, pad);
  EXPECT_EQ(Call(guest::addr::Console_XInputGetState, {0, 0x83000100}), 0u);
  // The record has the buttons at offset 4, the right trigger at 7 and the left stick's y at 10, a
  // signed half-word.
  EXPECT_EQ(U16(0x83000104), 0x1010u);
  EXPECT_EQ(U8(0x83000107), 200u);
  EXPECT_EQ(int16_t(U16(0x8300010A)), -300);
  PutU16(0x83000200, 1000);
  PutU16(0x83000202, 1000);
  EXPECT_EQ(Call(guest::addr::Console_XInputSetState, {0, 0x83000200}), 0u);
  EXPECT_EQ(guest::console::LastVibration(0).left, 1000u);
  EXPECT_EQ(Call(guest::addr::Console_XInputSetState, {3, 0x83000200}), 1167u);

  // 4306 says that no keystroke waits; after the push the same call answers 0 and fills the
  // record.
  EXPECT_EQ(Call(guest::addr::Console_XInputGetKeystroke, {255, 4, 0x83000300}), 4306u);
  guest::console::PushKeystroke({0x5814, 0, 0x8001, 0, 0});
  EXPECT_EQ(Call(guest::addr::Console_XInputGetKeystroke, {255, 4, 0x83000300}), 0u);
  EXPECT_EQ(U16(0x83000300), 0x5814u);
  EXPECT_EQ(U16(0x83000304), 0x8001u);
}

TEST_F(ConsoleTest, VideoModeAndPhysicalMemory) {
  ctx().r3.u64 = 0x83000000;
  CallGuest(guest::addr::XGetVideoMode);
  EXPECT_EQ(U32(0x83000000), 1280u);
  EXPECT_EQ(U32(0x83000004), 720u);
  EXPECT_EQ(U32(0x8300000C), 1u);
  EXPECT_FLOAT_EQ(Float(0x83000014), 60.0f);
  const uint32_t block = Call(guest::addr::Console_XPhysicalAlloc, {0x20000, 0xFFFFFFFF, 0, 0x404});
  ASSERT_NE(block, 0u);
  EXPECT_EQ(block % 4096, 0u);
  Call(guest::addr::Console_XPhysicalFree, {block});
  // The same request gets the same address again, which shows that the free returned the pages.
  EXPECT_EQ(Call(guest::addr::Console_XPhysicalAlloc, {0x20000, 0xFFFFFFFF, 0, 0x404}), block) << "given back";
}


// The memory status reads the physical memory the title still has: the system heap's free pages, which an
// allocation takes and a free gives back. The length word reads 32, every other field 0, and nothing past the
// 32-byte record is written.
TEST_F(ConsoleTest, MemoryStatusFollowsThePhysicalAllocations) {
  constexpr uint32_t kRecord = 0x83000100;
  const auto status = [this] {
    // 40 bytes of EE from 4 before the record: the 32-byte record and one guard word on each side.
    vela::GuestFill(base(), kRecord - 4, 0xEE, 40);
    Call(guest::addr::GlobalMemoryStatus, {kRecord});
    EXPECT_EQ(U32(kRecord - 4), 0xEEEEEEEEu);
    EXPECT_EQ(U32(kRecord + 32), 0xEEEEEEEEu);
    EXPECT_EQ(U32(kRecord + guest::console::kMemoryStatusLength), 32u);
    for (const uint32_t field : {4u, 8u, 16u, 20u, 24u, 28u}) EXPECT_EQ(U32(kRecord + field), 0u) << field;
    return U32(kRecord + guest::console::kMemoryStatusAvailablePhysical);
  };
  const uint32_t available = status();
  EXPECT_EQ(available, pugil::testing::TestMemory().SystemHeapFreePages() * 4096u);
  ASSERT_GE(available, 0x20000u);
  const uint32_t block = Call(guest::addr::Console_XPhysicalAlloc, {0x20000, 0xFFFFFFFF, 0, 0x404});
  ASSERT_NE(block, 0u);
  // 0x20000 bytes are 32 pages of 4096, and the available memory falls by just that.
  EXPECT_EQ(status(), available - 0x20000u);
  Call(guest::addr::Console_XPhysicalFree, {block});
  EXPECT_EQ(status(), available);

  guest::console::AttachMemory(nullptr);
  EXPECT_EQ(status(), 0u) << "no memory to allocate from";
}

}  // namespace

namespace {

// The console's language answers English until the host chooses another, and then that one.
TEST_F(ConsoleTest, LanguageSetting) {
  CallGuest(guest::addr::XGetLanguage);
  EXPECT_EQ(ctx().r3.u32, guest::console::kConsoleLanguageEnglish);
  guest::console::SetConsoleLanguage(3);
  CallGuest(guest::addr::XGetLanguage);
  // English is set again for the tests that follow; r3 still holds the answer of the call before.
  guest::console::SetConsoleLanguage(guest::console::kConsoleLanguageEnglish);
  EXPECT_EQ(ctx().r3.u32, 3u);
}

TEST_F(ConsoleTest, TheSignInScreenSucceedsAndShowsNothing) {
  // The screens may use the guest stack, but no other guest memory may change.
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::addr::XamShowSigninUI, {1, 2}), 0u);
  EXPECT_EQ(Call(guest::addr::XamShowSigninUI, {1, 0}), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(ConsoleTest, ThePlayersListSucceedsAndTheRegionIsEveryRegion) {
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::addr::XamShowPlayersUI, {0}), 0u);
  EXPECT_EQ(Call(guest::addr::XamShowPlayersUI, {0xFFFFFFFFu}), 0u);
  EXPECT_EQ(Call(guest::addr::XGetGameRegion, {}), 0xFFu);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

}  // namespace
