#include "src/reports/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <climits>

#include "os/log_file.h"
#include "runtime/vela/logging.h"
#include "src/port_version.h"

namespace pugil {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Static state of the module, zero at process start.
char crash_log_path[PATH_MAX];
uint64_t crash_start_tick = 0;
std::atomic<uint32_t> crash_filter_installed{0};
CrashRuntimeState crash_runtime_state;
std::atomic<uint32_t> crash_entered{0};
std::atomic<uint32_t> crash_reporter_thread{0};  // the thread that makes the report
std::atomic<uint32_t> crash_reported{0};         // 1 once the report is written (or there is none to write)
CrashRecord crash_record;
char crash_report_text[kCrashReportCapacity];
CrashGuestResolver crash_guest_resolver = nullptr;
long crash_utc_offset_seconds = 0;  // local time minus UTC, taken at each install
alignas(16) char crash_signal_stack[64 * 1024];

// The process's mapping list is read through these while a module is looked up.
char maps_chunk[4096];

constexpr char kRule[] = "============================================================";  // 60
constexpr char kHexDigits[] = "0123456789ABCDEF";

size_t TextLength(const char* text) {
  size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

void CopyCut(char* out, const char* text, size_t longest) {
  size_t n = 0;
  if (text) {
    while (n < longest && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  }
  out[n] = '\0';
}

void ZeroBytes(void* data, size_t size) {
  auto* bytes = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

// --- Writer ------------------------------------------------------------------------------------------------------

void Put(CrashTextWriter& w, char c) {
  if (w.length + 1 < w.capacity) w.buffer[w.length++] = c;
}

void Put(CrashTextWriter& w, const char* text) {
  if (!text) return;
  for (; *text; ++text) Put(w, *text);
}

void PutDecimal(CrashTextWriter& w, uint64_t value, int width = 1) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int pad = n; pad < width; ++pad) Put(w, '0');
  while (n > 0) Put(w, digits[--n]);
}

void PutSignedDecimal(CrashTextWriter& w, int64_t value, int width) {
  if (value < 0) {
    Put(w, '-');
    PutDecimal(w, uint64_t(0) - uint64_t(value), width);
  } else {
    PutDecimal(w, uint64_t(value), width);
  }
}

void PutHex(CrashTextWriter& w, uint64_t value, int digits) {
  Put(w, "0x");
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) Put(w, kHexDigits[(value >> shift) & 0xF]);
}

void EndLine(CrashTextWriter& w) { Put(w, '\n'); }

void Line(const CrashRecord& r, CrashTextWriter& w, const char* text) {
  AppendCrashLinePrefix(r, w);
  Put(w, text);
  EndLine(w);
}

uint64_t OffsetIn(uint64_t address, uint64_t base) { return address >= base ? address - base : 0; }

// --- Local time without the C library's time-zone lock ------------------------------------------------------------

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const uint32_t doe = uint32_t(days - era * 146097);
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint32_t mp = (5 * doy + 2) / 153;
  day = int32_t(doy - (153 * mp + 2) / 5 + 1);
  month = int32_t(mp < 10 ? mp + 3 : mp - 9);
  year = int32_t(int64_t(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

void FillLocalTime(CrashRecord& r) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t local = int64_t(now.tv_sec) + crash_utc_offset_seconds;
  int64_t days = local / 86400;
  int64_t seconds = local % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  CivilFromDays(days, r.year, r.month, r.day);
  r.hour = int32_t(seconds / 3600);
  r.minute = int32_t(seconds / 60 % 60);
  r.second = int32_t(seconds % 60);
  r.millisecond = int32_t(now.tv_nsec / 1000000);
}

void NoteUtcOffset() {
  const time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local)) crash_utc_offset_seconds = local.tm_gmtoff;
}

// --- Signal to exception code -------------------------------------------------------------------------------------

// The exception code of the Windows build for a signal, and its parameters.
void DescribeSignal(CrashRecord& r, int signal, const siginfo_t* info, const ucontext_t* context) {
  const uint64_t fault_address = info ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0;
  const int si_code = info ? info->si_code : 0;
  // A signal that a process sent (kill, sigqueue, tgkill) carries the sender in place of a fault address.
  if (info && si_code <= 0) {
    r.sent = true;
    r.sender_pid = uint32_t(info->si_pid);
  }
  switch (signal) {
    case SIGSEGV:
    case SIGBUS: {
      r.code = signal == SIGSEGV ? 0xC0000005u : 0xC0000006u;
      if (r.sent) break;
      uint64_t access = 0;  // read
#if defined(__x86_64__)
      // A page fault's error code: bit 1 a write, bit 4 an instruction fetch.
      if (context && context->uc_mcontext.gregs[REG_TRAPNO] == 14) {
        const uint64_t error = uint64_t(context->uc_mcontext.gregs[REG_ERR]);
        access = (error & 0x10) ? 8 : ((error & 0x2) ? 1 : 0);
      }
#endif
      r.parameter_count = 2;
      r.parameters[0] = access;
      r.parameters[1] = fault_address;
      break;
    }
    case SIGILL:
      r.code = 0xC000001Du;
      break;
    case SIGFPE:
      switch (si_code) {
        case FPE_INTDIV: r.code = 0xC0000094u; break;
        case FPE_INTOVF: r.code = 0xC0000095u; break;
        case FPE_FLTDIV: r.code = 0xC000008Eu; break;
        case FPE_FLTOVF: r.code = 0xC0000091u; break;
        case FPE_FLTUND: r.code = 0xC0000093u; break;
        case FPE_FLTRES: r.code = 0xC000008Fu; break;
        default: r.code = 0xC0000090u; break;
      }
      break;
    case SIGABRT:
      r.code = 0x40000015u;
      break;
    default:
      break;
  }
}

// --- Mapping list ---------------------------------------------------------------------------------------------------

bool ParseHex(const char*& p, uint64_t& value) {
  value = 0;
  const char* start = p;
  for (;; ++p) {
    const char c = *p;
    uint64_t digit;
    if (c >= '0' && c <= '9') digit = uint64_t(c - '0');
    else if (c >= 'a' && c <= 'f') digit = uint64_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = uint64_t(c - 'A' + 10);
    else break;
    value = value * 16 + digit;
  }
  return p != start;
}

void SkipField(const char*& p) {
  while (*p == ' ') ++p;
  while (*p != ' ' && *p != '\0') ++p;
}

// One line of the mapping list, read a byte at a time so that a path of any length is taken whole: the fields
// before the path are kept as text, the path itself only as what the lookup needs of it (its length and a digest,
// to tell the same file again, and its last component, the module's name).
struct MapsLine {
  char fields[160];  // "start-end perms offset dev inode ", cut when longer (then no mapping is read from it)
  size_t fields_length;
  int field;  // fields begun so far; the sixth is the path
  bool in_blank;
  uint64_t path_length;
  uint64_t path_digest;  // FNV-1a over the whole path
  char name[sizeof(CrashModuleInfo::name)];
  size_t name_length;
};

struct MapsScan {
  uint64_t address;
  CrashModuleInfo* info;
  uint64_t first_start;  // the start of the last mapping with file offset 0, and its file
  uint64_t first_path_length;
  uint64_t first_path_digest;
  bool done;
};
MapsScan maps_scan;
MapsLine maps_line;

constexpr uint64_t kDigestStart = 14695981039346656037ull;
constexpr uint64_t kDigestPrime = 1099511628211ull;

void StartMapsLine(MapsLine& line) {
  line.fields_length = 0;
  line.field = 0;
  line.in_blank = true;
  line.path_length = 0;
  line.path_digest = kDigestStart;
  line.name_length = 0;
}

void AddMapsByte(MapsLine& line, char c) {
  if (line.field < 6) {
    if (c == ' ') {
      line.in_blank = true;
    } else if (line.in_blank) {
      line.in_blank = false;
      ++line.field;
    }
    if (line.field < 6) {
      if (line.fields_length + 1 < sizeof(line.fields)) line.fields[line.fields_length++] = c;
      return;
    }
  }
  // The path, blanks and all, to the line's end.
  ++line.path_length;
  line.path_digest = (line.path_digest ^ uint8_t(c)) * kDigestPrime;
  if (c == '/') {
    line.name_length = 0;
  } else if (line.name_length + 1 < sizeof(line.name)) {
    line.name[line.name_length++] = c;
  }
}

void ScanMapsLine(MapsScan& scan, MapsLine& line) {
  line.fields[line.fields_length] = '\0';
  line.name[line.name_length] = '\0';
  const char* p = line.fields;
  uint64_t start = 0, end = 0, offset = 0;
  if (!ParseHex(p, start) || *p != '-') return;
  ++p;
  if (!ParseHex(p, end)) return;
  SkipField(p);  // permissions
  while (*p == ' ') ++p;
  if (!ParseHex(p, offset)) return;
  const bool has_path = line.path_length > 0;
  if (offset == 0 && has_path) {
    scan.first_start = start;
    scan.first_path_length = line.path_length;
    scan.first_path_digest = line.path_digest;
  }
  if (scan.address < start || scan.address >= end || !has_path) return;
  scan.done = true;
  CrashModuleInfo& info = *scan.info;
  const bool same_file = scan.first_path_length == line.path_length && scan.first_path_digest == line.path_digest;
  info.base = same_file ? scan.first_start : start - offset;
  CopyCut(info.name, line.name, sizeof(info.name) - 1);
  info.valid = true;
}

}  // namespace

// --- Public operations ------------------------------------------------------------------------------------------------

const char* CrashExceptionName(uint32_t code) {
  switch (code) {
    case 0xC0000005u: return "ACCESS_VIOLATION";
    case 0xC0000006u: return "IN_PAGE_ERROR";
    case 0xC0000017u: return "STATUS_NO_MEMORY";
    case 0xC000001Du: return "ILLEGAL_INSTRUCTION";
    case 0xC0000025u: return "STATUS_NONCONTINUABLE_EXCEPTION";
    case 0xC0000094u: return "INTEGER_DIVIDE_BY_ZERO";
    case 0xC0000095u: return "INTEGER_OVERFLOW";
    case 0xC0000096u: return "PRIVILEGED_INSTRUCTION";
    case 0xC00000FDu: return "STATUS_STACK_OVERFLOW";
    case 0xC000013Au: return "STATUS_CONTROL_C_EXIT";
    case 0xC0000374u: return "STATUS_HEAP_CORRUPTION";
    case 0xC0000409u: return "STATUS_STACK_BUFFER_OVERRUN";
    case 0xE06D7363u: return "C++ EXCEPTION";
    case 0x40000015u: return "STATUS_FATAL_APP_EXIT";
    default: return nullptr;
  }
}

void LookUpCrashModule(CrashModuleInfo& info, uint64_t address) {
  if (address == 0) return;
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  LookUpCrashModuleIn(info, address, fd);
  ::close(fd);
}

void LookUpCrashModuleIn(CrashModuleInfo& info, uint64_t address, int fd) {
  if (address == 0) return;
  MapsScan& scan = maps_scan;
  MapsLine& line = maps_line;
  scan.address = address;
  scan.info = &info;
  scan.first_start = 0;
  scan.first_path_length = 0;
  scan.first_path_digest = 0;
  scan.done = false;
  StartMapsLine(line);
  bool pending = false;
  for (;;) {
    const ssize_t n = ::read(fd, maps_chunk, sizeof(maps_chunk));
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !scan.done; ++i) {
      const char c = maps_chunk[i];
      if (c == '\n') {
        ScanMapsLine(scan, line);
        StartMapsLine(line);
        pending = false;
      } else {
        AddMapsByte(line, c);
        pending = true;
      }
    }
    if (scan.done) break;
  }
  if (!scan.done && pending) ScanMapsLine(scan, line);
}

void AppendCrashLinePrefix(const CrashRecord& r, CrashTextWriter& w) {
  // "[YYYY-MM-DD hh:mm:ss.mmm": each field behind its lead character, padded to its width and never cut.
  const struct {
    char lead;
    int32_t value;
    int width;
  } fields[] = {{'[', r.year, 4},   {'-', r.month, 2},  {'-', r.day, 2},          {' ', r.hour, 2},
                {':', r.minute, 2}, {':', r.second, 2}, {'.', r.millisecond, 3}};
  for (const auto& field : fields) {
    Put(w, field.lead);
    PutSignedDecimal(w, field.value, field.width);
  }
  Put(w, "] [error] [core] [t");
  PutDecimal(w, r.thread_id);
  Put(w, "] ");
}

void AppendCrashStateLine(const CrashRecord& r, CrashTextWriter& w, const char* key, const char* value) {
  if (!value || value[0] == '\0') return;
  AppendCrashLinePrefix(r, w);
  Put(w, "  ");
  Put(w, key);
  Put(w, '=');
  Put(w, value);
  EndLine(w);
}

void FormatCrashReport(const CrashRecord& r, CrashTextWriter& w) {
  Line(r, w, kRule);
  Line(r, w, "CRASH REPORT");
  Line(r, w, kRule);
  if (r.signal == 0) {
    Line(r, w, "Windows unhandled exception");
  } else {
    Line(r, w, "Linux fatal signal");
    AppendCrashLinePrefix(r, w);
    Put(w, "Signal: ");
    PutSignedDecimal(w, r.signal, 1);
    EndLine(w);
    if (r.sent) {
      AppendCrashLinePrefix(r, w);
      Put(w, "Signal sent by process: ");
      PutDecimal(w, r.sender_pid);
      if (r.sender_pid == r.process_id) Put(w, " (this process)");
      EndLine(w);
    }
  }
  if (r.product) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Product: ");
    Put(w, r.product);
    EndLine(w);
  }
  if (r.version) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Version: ");
    Put(w, r.version);
    EndLine(w);
  }
  if (r.build) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Build: ");
    Put(w, r.build);
    if (r.architecture) {
      Put(w, ' ');
      Put(w, r.architecture);
    }
    EndLine(w);
  }
  AppendCrashLinePrefix(r, w);
  Put(w, "Uptime: ");
  PutDecimal(w, r.uptime_ms / 3600000u, 2);
  Put(w, ':');
  PutDecimal(w, r.uptime_ms / 60000u % 60u, 2);
  Put(w, ':');
  PutDecimal(w, r.uptime_ms / 1000u % 60u, 2);
  EndLine(w);

  AppendCrashLinePrefix(r, w);
  Put(w, "Exception code: ");
  PutHex(w, r.code, 8);
  if (const char* name = CrashExceptionName(r.code)) {
    Put(w, " (");
    Put(w, name);
    Put(w, ')');
  }
  EndLine(w);
  AppendCrashLinePrefix(r, w);
  Put(w, "Exception address: ");
  PutHex(w, r.address, 16);
  EndLine(w);
  AppendCrashLinePrefix(r, w);
  Put(w, "Exception flags: ");
  PutHex(w, r.flags, 8);
  EndLine(w);
  const uint32_t count = r.parameter_count < kCrashMaxParameters ? r.parameter_count : kCrashMaxParameters;
  AppendCrashLinePrefix(r, w);
  Put(w, "Exception parameters: ");
  PutDecimal(w, count);
  EndLine(w);
  for (uint32_t i = 0; i < count; ++i) {
    AppendCrashLinePrefix(r, w);
    Put(w, "  parameter[");
    PutDecimal(w, i);
    Put(w, "]: ");
    PutHex(w, r.parameters[i], 16);
    EndLine(w);
  }
  if (r.code == 0xC0000005u && count != 0 &&
      (r.parameters[0] == 0 || r.parameters[0] == 1 || r.parameters[0] == 8)) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Memory access: ");
    Put(w, r.parameters[0] == 0 ? "read" : (r.parameters[0] == 1 ? "write" : "execute"));
    EndLine(w);
    if (count >= 2) {
      AppendCrashLinePrefix(r, w);
      Put(w, "Referenced address: ");
      PutHex(w, r.parameters[1], 16);
      EndLine(w);
    }
  }
  AppendCrashLinePrefix(r, w);
  Put(w, "Faulting module: ");
  if (r.fault_module.valid && r.fault_module.name[0] != '\0') {
    Put(w, r.fault_module.name);
    Put(w, " (base ");
    PutHex(w, r.fault_module.base, 16);
    Put(w, ", offset ");
    PutHex(w, OffsetIn(r.address, r.fault_module.base), 16);
    Put(w, ')');
  } else {
    Put(w, "unknown");
  }
  EndLine(w);
  AppendCrashLinePrefix(r, w);
  Put(w, "Thread ID: ");
  PutDecimal(w, r.thread_id);
  EndLine(w);
  AppendCrashLinePrefix(r, w);
  Put(w, "Process ID: ");
  PutDecimal(w, r.process_id);
  EndLine(w);
  if (r.guest.valid) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Guest function: ");
    Put(w, r.guest.name[0] != '\0' ? r.guest.name : "unknown");
    EndLine(w);
    AppendCrashLinePrefix(r, w);
    Put(w, "Guest address: ");
    PutHex(w, r.guest.guest_address, 8);
    EndLine(w);
  }
  if (r.has_context) {
    AppendCrashLinePrefix(r, w);
    Put(w, "Instruction pointer: ");
    PutHex(w, r.instruction_pointer, 16);
    EndLine(w);
    AppendCrashLinePrefix(r, w);
    Put(w, "Stack pointer: ");
    PutHex(w, r.stack_pointer, 16);
    EndLine(w);
    if (r.frame_pointer != 0) {
      AppendCrashLinePrefix(r, w);
      Put(w, "Frame pointer: ");
      PutHex(w, r.frame_pointer, 16);
      EndLine(w);
    }
  }
  const uint32_t frames = r.frame_count < kCrashMaxFrames ? r.frame_count : kCrashMaxFrames;
  AppendCrashLinePrefix(r, w);
  if (frames == 0) {
    Put(w, "Stack trace: unavailable");
    EndLine(w);
  } else {
    Put(w, "Stack trace: ");
    PutDecimal(w, frames);
    Put(w, " frames");
    EndLine(w);
    for (uint32_t i = 0; i < frames; ++i) {
      const CrashFrame& frame = r.frames[i];
      AppendCrashLinePrefix(r, w);
      Put(w, "  #");
      PutDecimal(w, i, 2);
      Put(w, ' ');
      PutHex(w, frame.address, 16);
      if (frame.module.valid && frame.module.name[0] != '\0') {
        Put(w, ' ');
        Put(w, frame.module.name);
        Put(w, " + ");
        PutHex(w, OffsetIn(frame.address, frame.module.base), 16);
      } else {
        Put(w, " [unknown module]");
      }
      EndLine(w);
    }
  }
  const CrashRuntimeState& s = r.runtime_state;
  if (s.gpu[0] || s.display[0] || s.timing[0] || s.renderer[0]) {
    Line(r, w, "Last runtime state:");
    AppendCrashStateLine(r, w, "gpu", s.gpu);
    AppendCrashStateLine(r, w, "display", s.display);
    AppendCrashStateLine(r, w, "timing", s.timing);
    AppendCrashStateLine(r, w, "renderer", s.renderer);
  }
  Line(r, w, kRule);
}

uint64_t BuildCrashReportText() {
  CrashTextWriter writer{crash_report_text, sizeof(crash_report_text), 0};
  FormatCrashReport(crash_record, writer);
  if (writer.capacity != 0) writer.buffer[writer.length] = '\0';
  return writer.length;
}

void SetCrashRuntimeState(const char* gpu, const char* display, const char* timing, const char* renderer) {
  CopyCut(crash_runtime_state.gpu, gpu, sizeof(crash_runtime_state.gpu) - 1);
  CopyCut(crash_runtime_state.display, display, sizeof(crash_runtime_state.display) - 1);
  CopyCut(crash_runtime_state.timing, timing, sizeof(crash_runtime_state.timing) - 1);
  CopyCut(crash_runtime_state.renderer, renderer, sizeof(crash_runtime_state.renderer) - 1);
}

void SetCrashGuestResolver(CrashGuestResolver resolver) { crash_guest_resolver = resolver; }

CrashGuestResolver RegisteredCrashGuestResolver() { return crash_guest_resolver; }

void InstallCrashHandler(const char* log_path) {
  crash_log_path[0] = '\0';
  if (!log_path || log_path[0] == '\0') return;
  const size_t length = TextLength(log_path);
  if (length >= sizeof(crash_log_path)) return;  // a cut path would name another file
  for (size_t i = 0; i <= length; ++i) crash_log_path[i] = log_path[i];
  if (crash_start_tick == 0) crash_start_tick = MonotonicMs();
  NoteUtcOffset();
  uint32_t expected = 0;
  if (!crash_filter_installed.compare_exchange_strong(expected, 1)) return;
  // The first stack capture loads the unwinder; on the crash path it must already be there.
  void* warm[1];
  (void)backtrace(warm, 1);
  stack_t stack{};
  stack.ss_sp = crash_signal_stack;
  stack.ss_size = sizeof(crash_signal_stack);
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = [](int signal, siginfo_t* info, void* context) { CrashExceptionFilter(signal, info, context); };
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}

namespace {

// Ends the process by the signal, as the system would have without the handler: a fault happens again when the
// handler returns, a sent signal is sent again.
void EndBySignal(int signal, const siginfo_t* info) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  if (!info || info->si_code <= 0) ::raise(signal);
}

void WriteReport(int signal, const siginfo_t* info, const ucontext_t* context) {
  CrashRecord& r = crash_record;
  ZeroBytes(&r, sizeof(r));
  FillLocalTime(r);
  r.signal = signal;
  DescribeSignal(r, signal, info, context);
  r.address = info && !r.sent ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0;
  r.thread_id = uint32_t(::syscall(SYS_gettid));
  r.process_id = uint32_t(::getpid());
  r.product = "Pugilon";
  r.architecture = "x86-64";
  r.version = kPortVersion;
  r.build = "Release";
  r.uptime_ms = crash_start_tick != 0 ? MonotonicMs() - crash_start_tick : 0;
#if defined(__x86_64__)
  if (context) {
    r.has_context = true;
    r.instruction_pointer = uint64_t(context->uc_mcontext.gregs[REG_RIP]);
    r.stack_pointer = uint64_t(context->uc_mcontext.gregs[REG_RSP]);
    r.frame_pointer = uint64_t(context->uc_mcontext.gregs[REG_RBP]);
    r.address = r.instruction_pointer;  // where the failing instruction stands, as an exception address is
  }
#endif
  LookUpCrashModule(r.fault_module, r.address);
  void* frames[kCrashMaxFrames];
  const int captured = backtrace(frames, int(kCrashMaxFrames));
  r.frame_count = captured > 0 ? uint32_t(captured) : 0;
  for (uint32_t i = 0; i < r.frame_count; ++i) {
    r.frames[i].address = uint64_t(reinterpret_cast<uintptr_t>(frames[i]));
    LookUpCrashModule(r.frames[i].module, r.frames[i].address);
  }
  if (crash_guest_resolver) crash_guest_resolver(r.address, &r.guest);
  CopyCut(r.runtime_state.gpu, crash_runtime_state.gpu, sizeof(r.runtime_state.gpu) - 1);
  CopyCut(r.runtime_state.display, crash_runtime_state.display, sizeof(r.runtime_state.display) - 1);
  CopyCut(r.runtime_state.timing, crash_runtime_state.timing, sizeof(r.runtime_state.timing) - 1);
  CopyCut(r.runtime_state.renderer, crash_runtime_state.renderer, sizeof(r.runtime_state.renderer) - 1);

  const uint64_t length = BuildCrashReportText();
  if (length == 0) return;
  // Lines the logger still holds go to the file first, so that the report follows the last of them. A thread that
  // is writing to the log right now gets a moment to finish; one that crashed there never does, and is not waited
  // for beyond that.
  for (int attempt = 0; attempt < 100 && !vela::FlushLogFileNow(); ++attempt) {
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
  // The open never waits (a named pipe without a reader in the log's place would hold the failing process for
  // ever), and the report goes only into a regular file that is no link: a symbolic link in the log's place is not
  // followed, and a file with a second name elsewhere (a hard link) is left alone.
  const int fd = os::OpenLogForAppend(crash_log_path);
  if (fd < 0) return;
  uint64_t done = 0;
  while (done < length) {
    const uint64_t piece = length - done < 1048576u ? length - done : 1048576u;
    const ssize_t n = ::write(fd, crash_report_text + done, size_t(piece));
    if (n <= 0) break;
    done += uint64_t(n);
  }
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void CrashExceptionFilter(int signal, void* info_pointer, void* context_pointer) {
  const auto* info = static_cast<const siginfo_t*>(info_pointer);
  const uint32_t thread = uint32_t(::syscall(SYS_gettid));
  if (crash_entered.exchange(1) == 0) {
    // Only the first entry reports.
    crash_reporter_thread.store(thread);
    if (crash_log_path[0] != '\0') WriteReport(signal, info, static_cast<const ucontext_t*>(context_pointer));
    crash_reported.store(1);
  } else if (crash_reporter_thread.load() != thread) {
    // Another thread that fails meanwhile waits for the report, since its own end would end the process before
    // the report is written. A fault of the reporting thread itself goes straight on to the end.
    for (int waited = 0; waited < 10000 && crash_reported.load() == 0; ++waited) {
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
    }
  }
  EndBySignal(signal, info);
}

}  // namespace pugil
