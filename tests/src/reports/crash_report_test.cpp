/*
 * Tests the crash reporter in two ways. The first half fills crash records by hand, formats them
 * into a fixed buffer and compares the lines, and resolves addresses to modules from real and
 * made-up mapping lists. The second half starts this same program again as a child that installs
 * the handler and fails in a way chosen through environment variables. The parent then reads the
 * wait status and the log file, since a process that dies by a signal cannot check itself.
 */
#include "src/reports/crash_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/logging.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

// POSIX leaves this declaration to the program. The child's environment is copied from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using pugil::testing::ReadFile;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;

// --- The report text of a record ---------------------------------------------------------------------------------

pugil::CrashRecord BaseRecord() {
  // Zeroing the record matters: tests rely on each field they do not set being absent, empty or
  // zero. Date, time and thread number must agree with the prefix in Lines.
  pugil::CrashRecord r{};
  r.year = 2025;
  r.month = 3;
  r.day = 7;
  r.hour = 9;
  r.minute = 5;
  r.second = 4;
  r.millisecond = 7;
  r.thread_id = 4242;
  r.process_id = 77;
  return r;
}

std::string Report(const pugil::CrashRecord& r, size_t capacity = pugil::kCrashReportCapacity) {
  // The buffer starts out non-zero, so a formatter that counted on zeroed memory would leave stray
  // bytes in the text.
  std::vector<char> buffer(capacity, '\x7F');
  pugil::CrashTextWriter w{buffer.data(), capacity, 0};
  pugil::FormatCrashReport(r, w);
  // The writer has to stay below the capacity even when the text is cut.
  EXPECT_LT(w.length, capacity);
  return std::string(buffer.data(), w.length);
}

// The lines of a report without their prefix.
std::vector<std::string> Lines(const std::string& text) {
  // Holds the values of BaseRecord, so reports of records with another time or thread number
  // cannot be split here.
  const std::string prefix = "[2025-03-07 09:05:04.007] [error] [core] [t4242] ";
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    // A line shorter than the prefix has already failed the check above; the minimum keeps substr
    // from throwing on top of it.
    lines.push_back(line.substr(std::min(prefix.size(), line.size())));
    // A text without a final line feed still yields its last line.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Looks for the run as neighbouring whole lines in the given order. Adding run.size() on the left,
// rather than subtracting it on the right, avoids an unsigned wrap when the run is longer than the
// report.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  for (size_t i = 0; i + run.size() <= lines.size(); ++i) {
    if (std::equal(run.begin(), run.end(), lines.begin() + long(i))) return true;
  }
  return false;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) { return HasRun(lines, {line}); }

TEST(CrashReportTextTest, MinimalRecordGivesTheFixedFrameOfTheReport) {
  const std::string rule(60, '=');
  const std::vector<std::string> lines = Lines(Report(BaseRecord()));
  // Compared as a whole, so an extra, missing or moved line fails. With signal 0 the heading is
  // the Windows one, and parts without data say "unknown" or "unavailable" or are left out.
  const std::vector<std::string> expected = {rule,
                                             "CRASH REPORT",
                                             rule,
                                             "Windows unhandled exception",
                                             "Uptime: 00:00:00",
                                             "Exception code: 0x00000000",
                                             "Exception address: 0x0000000000000000",
                                             "Exception flags: 0x00000000",
                                             "Exception parameters: 0",
                                             "Faulting module: unknown",
                                             "Thread ID: 4242",
                                             "Process ID: 77",
                                             "Stack trace: unavailable",
                                             rule};
  EXPECT_EQ(lines, expected);
}

TEST(CrashReportTextTest, ExceptionLinesFollowTheRecord) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*fill)(pugil::CrashRecord&);
    // Lines that must occur somewhere in the report; their order is not checked here.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Counts beyond the record's room are reduced: 20 parameters print as 15, numbered 0 to 14. The
  // long uptime of 1,443,599,999 ms is 1,443,599 whole seconds, that is 400 hours and 3,599
  // seconds, so hours run on past a day and the milliseconds are dropped.
  const Case cases[] = {
      {"write access violation",
       [](pugil::CrashRecord& r) {
         // For an access violation the first parameter tells the kind of access and the second the
         // address touched.
         r.code = 0xC0000005;
         r.parameter_count = 2;
         r.parameters[0] = 1;
         r.parameters[1] = 0x1234;
       },
       {"Exception code: 0xC0000005 (ACCESS_VIOLATION)", "Exception parameters: 2",
        "  parameter[0]: 0x0000000000000001", "  parameter[1]: 0x0000000000001234", "Memory access: write",
        "Referenced address: 0x0000000000001234"},
       {}},
      {"execute with one parameter",
       [](pugil::CrashRecord& r) {
         // With one parameter the kind is known but the address is not, so no address line may
         // appear, not even one with zero.
         r.code = 0xC0000005;
         r.parameter_count = 1;
         r.parameters[0] = 8;
       },
       {"Memory access: execute"},
       {"Referenced address: 0x0000000000000000"}},
      {"unknown access kind",
       [](pugil::CrashRecord& r) {
         // An access kind without a name suppresses the address line too, although a second
         // parameter is present.
         r.code = 0xC0000005;
         r.parameter_count = 2;
         r.parameters[0] = 3;
       },
       {},
       {"Memory access: read", "Memory access: write", "Memory access: execute",
        "Referenced address: 0x0000000000000000"}},
      {"code without a name", [](pugil::CrashRecord& r) { r.code = 0xC0000008; }, {"Exception code: 0xC0000008"}, {}},
      {"C++ exception", [](pugil::CrashRecord& r) { r.code = 0xE06D7363; },
       {"Exception code: 0xE06D7363 (C++ EXCEPTION)"}, {}},
      {"fatal app exit", [](pugil::CrashRecord& r) { r.code = 0x40000015; },
       {"Exception code: 0x40000015 (STATUS_FATAL_APP_EXIT)"}, {}},
      {"twenty parameters", [](pugil::CrashRecord& r) { r.parameter_count = 20; },
       {"Exception parameters: 15", "  parameter[14]: 0x0000000000000000"}, {"  parameter[15]: 0x0000000000000000"}},
      {"long uptime", [](pugil::CrashRecord& r) { r.uptime_ms = 1443599999; }, {"Uptime: 400:59:59"}, {}},
      {"fatal signal", [](pugil::CrashRecord& r) { r.signal = 11; }, {"Linux fatal signal", "Signal: 11"},
       {"Windows unhandled exception"}},
      {"product, version and build",
       [](pugil::CrashRecord& r) {
         r.product = "Pugilon";
         r.version = "0.4.0";
         r.build = "Release";
         r.architecture = "x86-64";
       },
       {"Product: Pugilon", "Version: 0.4.0", "Build: Release x86-64"}, {}},
      {"build without architecture", [](pugil::CrashRecord& r) { r.build = "Release"; }, {"Build: Release"}, {}},
      {"faulting module",
       [](pugil::CrashRecord& r) {
         // The offset is the address minus the module base: 0x401234 - 0x400000 = 0x1234.
         r.address = 0x401234;
         r.fault_module = {"pugil_hd_port", 0x400000, true};
       },
       {"Faulting module: pugil_hd_port (base 0x0000000000400000, offset 0x0000000000001234)"}, {}},
      {"module base above the address",
       [](pugil::CrashRecord& r) {
         // The address lies below the base, where a plain unsigned subtraction would wrap to a
         // huge number; the offset is shown as zero instead.
         r.address = 0x10;
         r.fault_module = {"lib.so", 0x400000, true};
       },
       {"Faulting module: lib.so (base 0x0000000000400000, offset 0x0000000000000000)"}, {}},
      {"module without a name", [](pugil::CrashRecord& r) { r.fault_module = {"", 0x400000, true}; },
       {"Faulting module: unknown"}, {}},
      {"guest routine",
       [](pugil::CrashRecord& r) { r.guest = {0x82001234, "sub_82001234", true}; },
       {"Guest function: sub_82001234", "Guest address: 0x82001234"}, {}},
      {"guest routine without a name", [](pugil::CrashRecord& r) { r.guest = {0x82001234, "", true}; },
       {"Guest function: unknown"}, {}},
      {"context without frame pointer",
       [](pugil::CrashRecord& r) {
         // The frame pointer stays zero, which means it is not known and its line is left out.
         r.has_context = true;
         r.instruction_pointer = 0xABC;
         r.stack_pointer = 0x7FF0;
       },
       {"Instruction pointer: 0x0000000000000ABC", "Stack pointer: 0x0000000000007FF0"},
       {"Frame pointer: 0x0000000000000000"}},
      {"one frame",
       [](pugil::CrashRecord& r) {
         r.frame_count = 1;
         r.frames[0] = {0x401000, {"pugil_hd_port", 0x400000, true}};
       },
       {"Stack trace: 1 frames", "  #00 0x0000000000401000 pugil_hd_port + 0x0000000000001000"}, {}},
      {"sixteen frames, one without a module name",
       [](pugil::CrashRecord& r) {
         // A frame count of 40 is reduced to the 16 frames a report shows. A frame marked valid
         // but without a name reads the same as one without any module.
         r.frame_count = 40;
         r.frames[3] = {0x5, {"", 0, true}};
       },
       {"Stack trace: 16 frames", "  #03 0x0000000000000005 [unknown module]", "  #15 0x0000000000000000 [unknown module]"},
       {}},
      {"runtime state with two texts",
       [](pugil::CrashRecord& r) {
         // The other two texts stay empty, and an empty text gets no line at all.
         std::strcpy(r.runtime_state.gpu, "Mesa");
         std::strcpy(r.runtime_state.timing, "60Hz");
       },
       {"Last runtime state:", "  gpu=Mesa", "  timing=60Hz"}, {"  display=", "  renderer="}},
  };
  for (const Case& c : cases) {
    pugil::CrashRecord r = BaseRecord();
    c.fill(r);
    const std::vector<std::string> lines = Lines(Report(r));
    for (const std::string& line : c.present) EXPECT_TRUE(Has(lines, line)) << c.name << ": " << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Has(lines, line)) << c.name << ": " << line;
  }
}

TEST(CrashReportTextTest, RuntimeStateLinesComeTogetherUnderTheirHeading) {
  pugil::CrashRecord r = BaseRecord();
  std::strcpy(r.runtime_state.gpu, "Mesa");
  std::strcpy(r.runtime_state.timing, "60Hz");
  // The closing rule in the run shows that this block is the last of the report.
  EXPECT_TRUE(HasRun(Lines(Report(r)), {"Last runtime state:", "  gpu=Mesa", "  timing=60Hz", std::string(60, '=')}));
  EXPECT_FALSE(Has(Lines(Report(BaseRecord())), "Last runtime state:"));
}

TEST(CrashReportTextTest, PrefixPadsEveryFieldAndNeverCutsOne) {
  pugil::CrashRecord r = BaseRecord();
  // A three-digit year is padded to four places and the milliseconds to three, while the thread
  // number is printed without padding.
  r.year = 999;
  r.millisecond = 7;
  r.thread_id = 5;
  char buffer[128];
  pugil::CrashTextWriter w{buffer, sizeof(buffer), 0};
  pugil::AppendCrashLinePrefix(r, w);
  EXPECT_EQ(std::string(buffer, w.length), "[0999-03-07 09:05:04.007] [error] [core] [t5] ");
  // Padding sets a minimum width only: a five-digit year comes out whole.
  r.year = 12345;
  // Setting the length back lets the same writer and buffer be used again.
  w.length = 0;
  pugil::AppendCrashLinePrefix(r, w);
  EXPECT_EQ(std::string(buffer, w.length).substr(0, 7), "[12345-");
}

TEST(CrashReportTextTest, WriterKeepsOneByteFreeAndDropsTheRest) {
  // A capacity of 40 leaves 39 characters, which end in the middle of "[core]". The writer cuts at
  // the byte and does not go back to a word or line.
  const std::string text = Report(BaseRecord(), 40);
  EXPECT_EQ(text.size(), 39u);
  EXPECT_EQ(text, "[2025-03-07 09:05:04.007] [error] [core");
}

// Turns on the optional blocks and fills the names and state texts, so a new or longer report line
// shows up here if the buffer no longer holds it.
TEST(CrashReportTextTest, LargestRecordFitsTheBuffer) {
  pugil::CrashRecord r = BaseRecord();
  r.signal = 11;
  r.product = r.version = r.build = r.architecture = "abc";
  r.parameter_count = 15;
  r.frame_count = 16;
  const std::string long_name(63, 'm');
  for (auto& frame : r.frames) {
    frame.module.valid = true;
    // 63 characters and the terminator take 64 bytes.
    std::strcpy(frame.module.name, long_name.c_str());
  }
  std::strcpy(r.fault_module.name, long_name.c_str());
  r.fault_module.valid = true;
  r.guest = {1, "sub_00000001", true};
  r.has_context = true;
  // Any value but zero will do: it makes the line appear, and addresses print at a fixed width.
  r.frame_pointer = 1;
  // memset writes no terminator; the zeros BaseRecord left behind the filled bytes end each text.
  std::memset(r.runtime_state.gpu, 'g', 95);
  std::memset(r.runtime_state.display, 'd', 95);
  std::memset(r.runtime_state.timing, 't', 127);
  std::memset(r.runtime_state.renderer, 'r', 159);
  const std::string text = Report(r);
  // The writer stops at capacity - 1 without a sign. A length strictly below that shows nothing
  // was dropped, and the closing rule checked next confirms it.
  EXPECT_LT(text.size(), pugil::kCrashReportCapacity - 1);
  EXPECT_EQ(text.substr(text.size() - 61), std::string(60, '=') + "\n");
}

TEST(CrashReportTextTest, ModuleLookupFindsThisProgramAndNothingAtZero) {
  pugil::CrashModuleInfo info{};
  // The address of a function in this test lies in the running program's own code, so the module
  // must carry the name behind /proc/self/exe.
  pugil::LookUpCrashModule(info, uint64_t(reinterpret_cast<uintptr_t>(&BaseRecord)));
  ASSERT_TRUE(info.valid);
  EXPECT_EQ(std::string(info.name), fs::read_symlink("/proc/self/exe").filename().string());
  EXPECT_LE(info.base, uint64_t(reinterpret_cast<uintptr_t>(&BaseRecord)));

  pugil::CrashModuleInfo none{};
  pugil::LookUpCrashModule(none, 0);
  EXPECT_FALSE(none.valid);
  pugil::CrashModuleInfo anonymous{};
  // An anonymous mapping is valid memory without a file behind it, so no module may be named.
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  pugil::LookUpCrashModule(anonymous, uint64_t(reinterpret_cast<uintptr_t>(page)));
  EXPECT_FALSE(anonymous.valid);
  ::munmap(page, 4096);
}

// A made-up mapping list: the program's code and data, its anonymous heap right behind them, and two libraries
// that touch.
constexpr char kMadeUpMaps[] =
    "00400000-00452000 r-xp 00000000 08:02 173521 /usr/games/pugilon\n"
    "00452000-00453000 rw-p 00052000 08:02 173521 /usr/games/pugilon\n"
    "00453000-00460000 rw-p 00000000 00:00 0 \n"
    "7f0000000000-7f0000001000 r-xp 00000000 08:02 11 /usr/lib/libfirst.so\n"
    "7f0000001000-7f0000003000 r-xp 00002000 08:02 12 /usr/lib/libsecond.so\n"
    "7f0000003000-7f0000004000 r--p 00000000 08:02 13 /usr/lib/liblast.so";  // no final line feed

// What the module lookup finds for an address in a mapping list: the module's name and base, or none.
struct ModuleCase {
  uint64_t address;
  // Compared with the last part of the mapped path, not with the whole path.
  const char* name;  // none: no module
  // The start of the mapping minus its file offset, so it may lie below any mapped address.
  uint64_t base;
};

void ExpectModules(const std::string& maps, const std::vector<ModuleCase>& cases) {
  for (const ModuleCase& c : cases) {
    // A new file and descriptor for each case, so that each lookup reads the list from its
    // beginning.
    TempDir dir;
    WriteFile(dir.path() / "maps", maps);
    const int fd = ::open((dir.path() / "maps").c_str(), O_RDONLY);
    // A fatal assertion ends only this helper; the calling test goes on.
    ASSERT_GE(fd, 0);
    pugil::CrashModuleInfo info{};
    pugil::LookUpCrashModuleIn(info, c.address, fd);
    ::close(fd);
    if (!c.name) {
      EXPECT_FALSE(info.valid) << std::hex << c.address << " " << info.name;
      continue;
    }
    ASSERT_TRUE(info.valid) << std::hex << c.address;
    EXPECT_STREQ(info.name, c.name) << std::hex << c.address;
    EXPECT_EQ(info.base, c.base) << std::hex << c.address;
  }
}

TEST(CrashReportTextTest, ModuleLookupTakesEachMappingFromItsStartToBeforeItsEnd) {
  // Ranges include their start and exclude their end: 0x451FFF and 0x452000 fall into different
  // mappings of the program, yet both give base 0x400000, because 0x452000 - 0x52000 is 0x400000.
  // For libsecond.so, 0x7F0000001000 - 0x2000 gives 0x7EFFFFFFF000. The heap right behind the
  // program belongs to no module, and the last entry counts although no line feed ends it.
  ExpectModules(kMadeUpMaps, {
                                 {0x00400000, "pugilon", 0x00400000},
                                 {0x00451FFF, "pugilon", 0x00400000},
                                 {0x00452000, "pugilon", 0x00400000},
                                 {0x00452FFF, "pugilon", 0x00400000},
                                 {0x00453000, nullptr, 0},
                                 {0x0045FFFF, nullptr, 0},
                                 {0x00460000, nullptr, 0},
                                 {0x003FFFFF, nullptr, 0},
                                 {0x7F0000000FFF, "libfirst.so", 0x7F0000000000},
                                 {0x7F0000001000, "libsecond.so", 0x7EFFFFFFF000},
                                 {0x7F0000002FFF, "libsecond.so", 0x7EFFFFFFF000},
                                 {0x7F0000003000, "liblast.so", 0x7F0000003000},
                                 {0x7F0000004000, nullptr, 0},
                             });
}

// Paths longer than any line buffer: the module is still the file at the path's end, and two mappings of one
// such file still share the base of its first one.
TEST(CrashReportTextTest, ModuleLookupReadsPathsOfAnyLengthWhole) {
  std::string deep;
  // Grows the folder path to at least 12,288 characters, three times 4,096.
  for (int i = 0; deep.size() < 3 * 4096; ++i) deep += "/folder_" + std::to_string(i);
  const std::string library = deep + "/libdeep.so";
  const std::string other = deep + "/libother.so";
  // Both mappings of the first library lead to one base: 0x7F0000001000 - 0x1000 is
  // 0x7F0000000000. The wide gap before the path must not become part of it, and the entry after
  // the long lines must still be found.
  const std::string maps = "7f0000000000-7f0000001000 r--p 00000000 08:02 11                         " + library +
                           "\n7f0000001000-7f0000003000 r-xp 00001000 08:02 11                         " + library +
                           "\n7f0000003000-7f0000004000 r-xp 00004000 08:02 12 " + other + "\n";
  ExpectModules(maps, {{0x7F0000000010, "libdeep.so", 0x7F0000000000},
                       {0x7F0000002000, "libdeep.so", 0x7F0000000000},
                       {0x7F0000003000, "libother.so", 0x7EFFFFFFF000}});
}

TEST(CrashReportTextTest, SentSignalNamesItsSender) {
  pugil::CrashRecord r = BaseRecord();
  r.signal = SIGSEGV;
  r.code = 0xC0000005;
  r.sent = true;
  r.sender_pid = 31337;
  std::vector<std::string> lines = Lines(Report(r));
  EXPECT_TRUE(HasRun(lines, {"Linux fatal signal", "Signal: 11", "Signal sent by process: 31337"}));
  EXPECT_TRUE(Has(lines, "Exception parameters: 0"));
  // A process can signal itself, for instance with raise; the report then marks the sender as its
  // own process.
  r.sender_pid = r.process_id;
  lines = Lines(Report(r));
  EXPECT_TRUE(Has(lines, "Signal sent by process: 77 (this process)"));
  // The sender number is still set, so this shows that the flag alone decides whether the line
  // appears.
  r.sent = false;
  for (const std::string& line : Lines(Report(r))) EXPECT_EQ(line.find("sent by"), std::string::npos) << line;
}

// --- A real crash in a child process --------------------------------------------------------------------------------

// The child: this test program started again with the disabled child case and these variables.
constexpr const char* kChildLog = "PUGIL_CRASH_CHILD_LOG";
// The child case needs both variables; with one missing it skips itself.
constexpr const char* kChildKind = "PUGIL_CRASH_CHILD_KIND";

// Ignores the address and gives a fixed answer, so the parent can look for "sub_82345678" in the
// log and know the resolver was called.
void ResolveAsTestRoutine(uint64_t, pugil::CrashGuestInfo* info) {
  info->guest_address = 0x82345678;
  std::strcpy(info->name, "sub_82345678");
  info->valid = true;
}

// Faults while the handler is already at work on the first fault, as it runs only when the handler
// asks for the guest routine.
void ResolveByCrashing(uint64_t, pugil::CrashGuestInfo*) {
  *static_cast<volatile int*>(::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 2;
}

// The page forbids all access, so the write raises SIGSEGV. The volatile access keeps the compiler
// from dropping the store.
[[gnu::noinline]] void WriteForbiddenPage() {
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// Volatile, so the compiler cannot work out the end of the recursion. At 4 KiB or more a frame,
// 2^30 levels would need over 4 TiB, so the stack runs out long before.
volatile int g_recursion_limit = 1 << 30;

[[gnu::noinline]] int Recurse(int depth) {
  volatile char block[4096];
  block[0] = char(depth);
  if (depth >= g_recursion_limit) return 0;
  // Reading the block after the call returns keeps each frame alive and prevents the recursion
  // from becoming a loop.
  return Recurse(depth + 1) + block[0];
}

// The DISABLED_ prefix keeps this case out of normal runs; RunCrashingChild asks for it by name.
// Each kind either fails in its own branch or falls through to the forbidden write at the end.
TEST(CrashChild, DISABLED_CrashAsTold) {
  const char* log = std::getenv(kChildLog);
  const char* kind = std::getenv(kChildKind);
  // Someone who runs all disabled tests by hand gets a skip here instead of a crash.
  if (!log || !kind) GTEST_SKIP();
  const std::string how = kind;
  if (how == "second-install") {
    // The folder does not exist, so a report can turn up in the log only if the next call replaces
    // this first target.
    pugil::InstallCrashHandler("/nonexistent-folder/first.log");
  }
  pugil::InstallCrashHandler(log);
  // Installing an empty path after the real one takes the target away again.
  if (how == "no-target") pugil::InstallCrashHandler("");
  // One text is null and one empty; the parent expects neither to leave a line in the report.
  pugil::SetCrashRuntimeState("Test GPU", nullptr, "guest 60Hz", "");
  pugil::SetCrashGuestResolver(how == "resolver-crash" ? &ResolveByCrashing : &ResolveAsTestRoutine);
  if (how == "abort") std::abort();
  // The exit is reached only if the recursion returns, which the parent sees as a normal end and
  // fails.
  if (how == "stack-overflow") std::exit(Recurse(0));
  if (how == "thread") {
    // The fault strikes outside the main thread, and join is still waiting when the process dies.
    std::thread([] { WriteForbiddenPage(); }).join();
  }
  if (how == "threads") {
    // Eight threads fault at once.
    static std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([] {
        ready.fetch_add(1);
        // Spins until all eight threads have arrived, so that their faults come as close together
        // as possible.
        while (ready.load() < 8) {
        }
        WriteForbiddenPage();
      });
    }
    for (std::thread& t : threads) t.join();
  }
  if (how == "buffered-log") {
    // Lines the logger still holds in memory when the process fails.
    vela::LogConfig config;
    // The logger writes to the same file as the crash handler, which makes the order of the two
    // visible to the parent.
    config.log_file = fs::path(log);
    ASSERT_TRUE(vela::InitLogging(config));
    for (int i = 0; i < 20; ++i) vela::LogInfo("core", "held line {}", i);
  }
  if (how == "wait-for-kill") {
    // Written after the handler is installed, so a parent that waits for this file cannot send its
    // signal too early.
    WriteFile(std::string(log) + ".ready", "");
    for (;;) ::pause();
  }
  WriteForbiddenPage();
  // Reached only if the forbidden write did not fault; the parent then sees an exit rather than a
  // death by signal.
  std::exit(3);
}

struct ChildResult {
  // The raw value from waitpid, to be read with WIFSIGNALED, WTERMSIG and the like. It stays 0 if
  // the callback has already collected the child.
  int status = 0;
  std::string log;
};

// Runs this program again with fork and execve, and returns its wait status and the log's text.
// The callback runs in the parent while the child may still be alive, for instance to send it a
// signal.
ChildResult RunCrashingChild(const fs::path& log, const std::string& kind,
                             const std::function<void(pid_t)>& meanwhile = nullptr) {
  const std::string self = pugil::testing::kThisProgram;
  std::vector<std::string> args = {self, "--gtest_filter=CrashChild.DISABLED_CrashAsTold",
                                   "--gtest_also_run_disabled_tests"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildLog) + "=" + log.string());
  env.push_back(std::string(kChildKind) + "=" + kind);
  // The pointers are taken only once both string lists are complete, because a growing vector
  // moves its strings and would leave earlier pointers dangling. execve needs a null pointer at
  // the end of each list.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    pugil::testing::SetChildSignals();
    // Hides the child's normal output, which would mix with this run's; its error output stays
    // visible.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (meanwhile) meanwhile(child);
  ChildResult result;
  ::waitpid(child, &result.status, 0);
  // Read after the child has ended, so the report can no longer grow.
  result.log = ReadFile(log);
  return result;
}

TEST(CrashHandlerTest, FatalSignalsAppendTheirReportToTheLogAndEndTheProcessBySignal) {
  struct Case {
    const char* kind;
    int signal;
    std::vector<std::string> lines;
  };
  // The cases cover a fault on the main thread, on another thread, through abort, and with no
  // stack left. In the last of these a handler can run only on a stack of its own. abort is
  // reported as STATUS_FATAL_APP_EXIT, but the process must still end by SIGABRT.
  const Case cases[] = {
      {"write", SIGSEGV,
       {"Linux fatal signal", "Signal: 11", "Exception code: 0xC0000005 (ACCESS_VIOLATION)", "Memory access: write",
        "Guest function: sub_82345678"}},
      {"thread", SIGSEGV, {"Signal: 11", "Memory access: write"}},
      {"abort", SIGABRT, {"Signal: 6", "Exception code: 0x40000015 (STATUS_FATAL_APP_EXIT)"}},
      {"stack-overflow", SIGSEGV, {"Signal: 11", "Exception code: 0xC0000005 (ACCESS_VIOLATION)"}},
      {"second-install", SIGSEGV, {"Signal: 11"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path log = dir.path() / "pugil_hd_port_001.log";
    // Older content with an unfinished line shows that the report is appended and that nothing is
    // overwritten.
    WriteFile(log, "earlier line\nunfinished");
    const ChildResult result = RunCrashingChild(log, c.kind);
    ASSERT_TRUE(WIFSIGNALED(result.status)) << c.kind << " exit " << WEXITSTATUS(result.status);
    // The handler must not swallow the signal: whoever waits for the process still sees the true
    // cause of death.
    EXPECT_EQ(WTERMSIG(result.status), c.signal) << c.kind;
    // The report starts right behind what the log held, on its unfinished last line.
    ASSERT_EQ(result.log.rfind("earlier line\nunfinished[", 0), 0u) << c.kind << "\n" << result.log;
    const std::string report = result.log.substr(std::strlen("earlier line\nunfinished"));
    std::vector<std::string> lines;
    for (size_t start = 0; start < report.size();) {
      const size_t end = report.find('\n', start);
      const std::string line = report.substr(start, end - start);
      const size_t text = line.find("] [error] [core] [t");
      ASSERT_NE(text, std::string::npos) << line;
      // The marker is 19 characters long, so text + 18 is its closing t. The next "] " ends the
      // thread number, and the message starts two characters later: "[t4242] Signal: 11" gives
      // "Signal: 11".
      lines.push_back(line.substr(line.find("] ", text + 18) + 2));
      start = end == std::string::npos ? report.size() : end + 1;
    }
    EXPECT_EQ(lines[1], "CRASH REPORT") << c.kind;
    EXPECT_EQ(lines.back(), std::string(60, '=')) << c.kind;
    for (const std::string& line : c.lines) EXPECT_TRUE(Has(lines, line)) << c.kind << ": " << line << "\n" << report;
    // As neighbouring lines these also prove that the null display text left no line in between.
    EXPECT_TRUE(HasRun(lines, {"Last runtime state:", "  gpu=Test GPU", "  timing=guest 60Hz"})) << c.kind;
    EXPECT_TRUE(Has(lines, "Product: Pugilon")) << c.kind;
    bool trace = false;
    // Accepts a trace with frames as well as "unavailable", since how far the stack can be walked
    // depends on the platform.
    for (const std::string& line : lines) trace = trace || line.rfind("Stack trace: ", 0) == 0;
    EXPECT_TRUE(trace) << c.kind;
  }
}

TEST(CrashHandlerTest, WithoutATargetOrOnASecondFaultNothingIsWrittenAndTheProcessStillEnds) {
  // In the resolver case the target is valid and the second fault comes while the report is being
  // made. The untouched log shows that no part of a report is written before the resolver has
  // returned.
  for (const char* kind : {"no-target", "resolver-crash"}) {
    TempDir dir;
    const fs::path log = dir.path() / "pugil_hd_port_001.log";
    WriteFile(log, "before\n");
    const ChildResult result = RunCrashingChild(log, kind);
    ASSERT_TRUE(WIFSIGNALED(result.status)) << kind;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV) << kind;
    EXPECT_EQ(result.log, "before\n") << kind;
  }
}

// A named pipe planted where the session log goes, with or without a reader at its other end: the failing
// process neither waits on it nor writes its report into it, and still ends by its own signal.
TEST(CrashHandlerTest, ANamedPipeInTheLogsPlaceNeitherHoldsTheProcessNorGetsTheReport) {
  for (const bool reader_open : {false, true}) {
    TempDir dir;
    const fs::path log = dir.path() / "pugil_hd_port_001.log";
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    // With O_NONBLOCK, opening the reading end does not wait for a writer, and the later read does
    // not wait for data.
    const int reader = reader_open ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (reader_open) ASSERT_GE(reader, 0);
    int status = 0;
    bool ended = false;
    // The callback collects the child itself, so the waitpid inside RunCrashingChild finds nothing
    // and its result is left unused. The status is taken from here instead.
    RunCrashingChild(log, "write", [&](pid_t child) {
      // A bounded wait: a process held by the pipe is ended from here rather than waited for.
      for (int waited = 0; waited < 2000 && !ended; ++waited) {
        // WNOHANG returns 0 while the child still runs. 2,000 rounds of 10 ms allow it about 20
        // seconds.
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
      }
      // Opening a pipe for reading without a writer would block, and RunCrashingChild reads the
      // log path next.
      fs::remove(log);  // nothing is read back through the pipe
    });
    EXPECT_TRUE(ended) << "reader " << reader_open << ": the crashing process hangs on the pipe";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "reader " << reader_open;
    if (reader_open) {
      char byte = 0;
      // Zero means the pipe is empty and has no writer, and a negative result means there was
      // nothing to read; one byte would be the start of a report. The descriptor still works
      // although the pipe's name is gone.
      EXPECT_LE(::read(reader, &byte, 1), 0) << "the report went into the pipe";
      ::close(reader);
    }
  }
}

// A session log that is a link, symbolic (to a file, or to none yet) or hard: the report is written nowhere, the link
// stays as it was and the file behind it keeps its bytes; the process still ends by its own signal.
TEST(CrashHandlerTest, ALogThatIsALinkIsLeftAloneAndSoIsTheFileBehindIt) {
  for (const char* kind : {"symbolic", "symbolic to none", "hard"}) {
    TempDir dir;
    const fs::path log = dir.path() / "pugil_hd_port_001.log";
    const fs::path target = dir.path() / "elsewhere.txt";
    const std::string how = kind;
    // In the remaining case the link points at a name that does not exist.
    if (how != "symbolic to none") WriteFile(target, "the other file\n");
    if (how == "hard") {
      // A hard link is an ordinary file to a check for symbolic links, so this case needs a
      // refusal of its own.
      fs::create_hard_link(target, log);
    } else {
      fs::create_symlink(target, log);
    }
    const ChildResult result = RunCrashingChild(log, "write");
    ASSERT_TRUE(WIFSIGNALED(result.status)) << kind;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV) << kind;
    // is_symlink looks at the link itself, so this fails if the link was replaced by a regular
    // file.
    EXPECT_EQ(fs::is_symlink(log), how != "hard") << kind;
    if (how == "symbolic to none") {
      // Opening a dangling link with permission to create would bring its target into being.
      EXPECT_FALSE(fs::exists(target)) << kind;
    } else {
      EXPECT_EQ(ReadFile(target), "the other file\n") << kind;
    }
  }
}

// The report of a crashed child, without the lines' prefixes.
std::vector<std::string> ReportLines(const std::string& log) {
  std::vector<std::string> lines;
  const size_t start = log.find("[error] [core] [t");
  if (start == std::string::npos) return lines;
  // The search found the "[error]" of the first report line; going back to the bracket before it
  // reaches the one that opens the time stamp. The report is thus found even when other text
  // stands in front of it.
  for (size_t at = log.rfind('[', start - 1); at < log.size();) {
    const size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    const size_t text = line.find("] [error] [core] [t");
    // Lines without the report's marker are passed over, so log lines of other kinds do not
    // disturb the result.
    if (text != std::string::npos) lines.push_back(line.substr(line.find("] ", text + 18) + 2));
    at = end == std::string::npos ? log.size() : end + 1;
  }
  return lines;
}

TEST(CrashHandlerTest, ThreadsFaultingTogetherLeaveOneWholeReport) {
  // Which thread gets to the handler first depends on timing, so one good run would prove little.
  for (int run = 0; run < 10; ++run) {
    TempDir dir;
    const fs::path log = dir.path() / "pugil_hd_port_001.log";
    WriteFile(log, "");
    const ChildResult result = RunCrashingChild(log, "threads");
    ASSERT_TRUE(WIFSIGNALED(result.status)) << run;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV) << run;
    const std::vector<std::string> lines = ReportLines(result.log);
    ASSERT_GE(lines.size(), 3u) << run << "\n" << result.log;
    EXPECT_EQ(lines[1], "CRASH REPORT") << run;
    // A closing rule at the very end shows that the process did not die before the report was
    // complete.
    EXPECT_EQ(lines.back(), std::string(60, '=')) << run;
    size_t reports = 0;
    // Moves on by one character after each hit, so the search does not find the same heading
    // again.
    for (size_t at = 0; (at = result.log.find("CRASH REPORT", at)) != std::string::npos; ++at) ++reports;
    EXPECT_EQ(reports, 1u) << run;
  }
}

TEST(CrashHandlerTest, LogLinesHeldInMemoryComeBeforeTheReport) {
  TempDir dir;
  const fs::path log = dir.path() / "pugil_hd_port_001.log";
  WriteFile(log, "");
  const ChildResult result = RunCrashingChild(log, "buffered-log");
  ASSERT_TRUE(WIFSIGNALED(result.status));
  const size_t report = result.log.find("CRASH REPORT");
  ASSERT_NE(report, std::string::npos) << result.log;
  for (int i = 0; i < 20; ++i) {
    const size_t line = result.log.find("held line " + std::to_string(i) + "\n");
    ASSERT_NE(line, std::string::npos) << i << "\n" << result.log;
    EXPECT_LT(line, report) << i;
  }
  const size_t first = result.log.find("[error] [core] [t");
  ASSERT_NE(first, std::string::npos);
  const size_t line_start = result.log.rfind('\n', first);
  // Between the start of this line and "[error]" there should be the time stamp alone; a held line
  // in that stretch would mean the report was joined to unfinished log text.
  EXPECT_EQ(result.log.substr(line_start + 1, first - line_start - 1).find("held line"), std::string::npos)
      << "the report starts on a line of its own";
}

TEST(CrashHandlerTest, SignalSentByAnotherProcessNamesTheSender) {
  TempDir dir;
  const fs::path log = dir.path() / "pugil_hd_port_001.log";
  WriteFile(log, "");
  const fs::path ready = fs::path(log) += ".ready";
  const ChildResult result = RunCrashingChild(log, "wait-for-kill", [&](pid_t child) {
    // Waits up to about 10 seconds for the child's file, since a signal sent before the handler is
    // in place would leave no report.
    for (int i = 0; i < 1000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGSEGV);
  });
  ASSERT_TRUE(WIFSIGNALED(result.status));
  EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
  const std::vector<std::string> lines = ReportLines(result.log);
  // The signal comes from this test's own process, so its number is the sender the report has to
  // name.
  EXPECT_TRUE(HasRun(lines, {"Signal: 11", "Signal sent by process: " + std::to_string(::getpid())})) << result.log;
  // A signal sent with kill has no faulting address, so the report must not show one.
  EXPECT_TRUE(Has(lines, "Exception parameters: 0")) << result.log;
  for (const std::string& line : lines) EXPECT_EQ(line.find("Referenced address"), std::string::npos) << line;
}

}  // namespace
