// The crash handler: the first fatal signal of any thread (segmentation fault, bus error, illegal instruction,
// floating-point exception, abort) appends a plain-text "CRASH REPORT" to the current session log, and then the
// process ends by that signal. Everything on the crash path lives in static storage of this module: no heap, no
// lock, no logger, only async-signal-safe system calls.
//
// The report keeps the form of the Windows build's report. A fatal signal names the matching exception code there
// (a segmentation fault is an access violation, with the kind of access and the referenced address as its two
// parameters), and the kind line reads "Linux fatal signal" with the signal number below it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pugil {

struct CrashRuntimeState {
  char gpu[96];
  char display[96];
  char timing[128];
  char renderer[160];
};

struct CrashModuleInfo {
  char name[64];  // the file name without its folder
  uint64_t base;
  bool valid;
};

struct CrashFrame {
  uint64_t address;
  CrashModuleInfo module;
};

struct CrashGuestInfo {
  uint32_t guest_address;
  char name[32];
  bool valid;
};

inline constexpr uint32_t kCrashMaxParameters = 15;
inline constexpr uint32_t kCrashMaxFrames = 16;
inline constexpr size_t kCrashReportCapacity = 16384;

struct CrashRecord {
  int32_t year, month, day, hour, minute, second, millisecond;  // local time
  int32_t signal;  // the fatal signal; 0 for an exception of the Windows build
  bool sent;            // the signal came from a process (kill, sigqueue, tgkill), not from a fault
  uint32_t sender_pid;  // that process
  uint32_t code;
  uint32_t flags;
  uint64_t address;
  uint32_t parameter_count;
  uint64_t parameters[kCrashMaxParameters];
  CrashModuleInfo fault_module;
  uint32_t thread_id;
  uint32_t process_id;
  const char* product;
  const char* architecture;
  const char* version;
  const char* build;
  uint64_t uptime_ms;
  CrashGuestInfo guest;
  bool has_context;
  uint64_t instruction_pointer;
  uint64_t stack_pointer;
  uint64_t frame_pointer;
  uint32_t frame_count;
  CrashFrame frames[kCrashMaxFrames];
  CrashRuntimeState runtime_state;
};

// Bounded appender: a character is stored only while length + 1 < capacity, so one byte stays for the NUL.
struct CrashTextWriter {
  char* buffer;
  size_t capacity;
  size_t length;
};

// Fills the record and sets `valid` only when it finds the translated routine that holds the host address.
using CrashGuestResolver = void (*)(uint64_t host_address, CrashGuestInfo* info);

// Records the log to append to and, on the first usable path, notes the start time and installs the handler
// (with an alternate signal stack for the installing thread). A null or empty path, or one longer than the
// path buffer, leaves the handler without a target.
void InstallCrashHandler(const char* log_path);
// Copies the four texts, each cut to its field; null empties a field.
void SetCrashRuntimeState(const char* gpu, const char* display, const char* timing, const char* renderer);
// Null removes the resolver.
void SetCrashGuestResolver(CrashGuestResolver resolver);
CrashGuestResolver RegisteredCrashGuestResolver();

// The handler of the fatal signals, the crash filter of this platform.
void CrashExceptionFilter(int signal, void* info, void* context);

// Writes the report of the module's record into its text buffer; the result is the length without the NUL.
uint64_t BuildCrashReportText();
// The report of a record, through a writer; BuildCrashReportText's work, for any record.
void FormatCrashReport(const CrashRecord& record, CrashTextWriter& writer);
void AppendCrashLinePrefix(const CrashRecord& record, CrashTextWriter& writer);
void AppendCrashStateLine(const CrashRecord& record, CrashTextWriter& writer, const char* key, const char* value);
// Finds the loaded file that holds the address from the process's own mapping list; leaves the record untouched
// when none does.
void LookUpCrashModule(CrashModuleInfo& info, uint64_t address);
// The same lookup over the mapping lines read from a descriptor ("start-end perms offset dev inode path"), each
// mapping holding its start and not its end.
void LookUpCrashModuleIn(CrashModuleInfo& info, uint64_t address, int maps_fd);
// The exception name of a code, or null ("ACCESS_VIOLATION" for 0xC0000005 ...).
const char* CrashExceptionName(uint32_t code);

}  // namespace pugil
