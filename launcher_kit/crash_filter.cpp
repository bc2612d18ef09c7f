/*
 * Turns a fatal signal into a small text report and then hands the signal on. InstallCrashFilter
 * gathers what the report needs (folder, program names, offset from UTC) into globals and hooks
 * the signals last. CrashFilter later lets one caller through to WriteReport and passes the signal
 * to the saved handler or to the default. The handler's side works with fixed buffers and its own
 * date arithmetic instead of strings and time zone lookups.
 */
#include "launcher_kit/crash_filter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace lumo {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Written by InstallCrashFilter before the handler is in place; only read by the handler.
char g_crash_folder[260];
char g_crash_app_name[128];
char g_program_path[4096];  // the full path of the main program, which the loader names as it was started
// Indexed by signal number; an entry counts only where g_have_previous is true.
struct sigaction g_previous[NSIG];
bool g_have_previous[NSIG];
long g_utc_offset_seconds = 0;  // local time minus UTC, taken at installation
std::atomic<int> g_once{0};

// Copies at most capacity - 1 bytes, never cutting a UTF-8 sequence in two.
void CopyCut(char* out, size_t capacity, std::string_view text) {
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  // text[n] is the first byte left out; while it is a continuation byte the cut moves back. With
  // capacity 128 and a three-byte character starting at 126, n goes from 127 to 126 and the
  // character is dropped whole.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without the C library's time zone locks.
void CivilFromDays(long long days, unsigned& year, unsigned& month, unsigned& day) {
  // Counts from 1 March of year 0, so that a leap day falls at the end of its year. Day 0 becomes
  // 719468: era 4, day 135080 of the era, year 369 of the era, day 306 of that year, which is 1
  // January 1970.
  days += 719468;
  // An era is 400 years or 146097 days; the subtraction makes the division round down for negative
  // counts too.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<unsigned>(static_cast<long long>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

std::tm LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long local = static_cast<long long>(now.tv_sec) + g_utc_offset_seconds;
  long long days = local / 86400;
  long long seconds = local % 86400;
  // Division rounds toward zero, so a local time of -1 gives day 0 and second -1; this turns it
  // into day -1, second 86399.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  unsigned year, month, day;
  CivilFromDays(days, year, month, day);
  std::tm t{};
  t.tm_year = static_cast<int>(year) - 1900;
  t.tm_mon = static_cast<int>(month) - 1;
  t.tm_mday = static_cast<int>(day);
  t.tm_hour = static_cast<int>(seconds / 3600);
  t.tm_min = static_cast<int>(seconds / 60 % 60);
  t.tm_sec = static_cast<int>(seconds % 60);
  return t;
}

int FormatBaseName(char* out, size_t size, const char* folder, const std::tm& t) {
  return std::snprintf(out, size, "%s/crash-%04u%02u%02u-%02u%02u%02u", folder, unsigned(t.tm_year + 1900),
                       unsigned(t.tm_mon + 1), unsigned(t.tm_mday), unsigned(t.tm_hour), unsigned(t.tm_min),
                       unsigned(t.tm_sec));
}

void WriteReport(int signal, siginfo_t* info, void* context) {
  // The folder has at most 259 bytes and the name adds 22, so with the terminator 282 bytes are
  // needed.
  char base[324];
  const int length = FormatBaseName(base, sizeof(base), g_crash_folder, LocalTimeNow());
  if (length <= 0 || size_t(length) >= sizeof(base)) return;
  char report_path[340];
  std::snprintf(report_path, sizeof(report_path), "%s.txt", base);
  const int fd = ::open(report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;

  void* address = info ? info->si_addr : nullptr;
#if defined(__x86_64__)
  // For a memory fault si_addr is the data address that was touched; the instruction pointer says
  // which code did it, and that is what dladdr can assign to a module.
  if (context) address = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
  const char* module = "?";
  unsigned long long offset = reinterpret_cast<uintptr_t>(address);
  Dl_info where{};
  if (address && ::dladdr(address, &where) != 0 && where.dli_fname && where.dli_fname[0] != '\0') {
    module = where.dli_fname[0] != '/' && g_program_path[0] != '\0' ? g_program_path : where.dli_fname;
    // The distance from the load address stays the same when the module is loaded elsewhere in the
    // next run. Without a match the module stays "?" and the offset is the whole address.
    offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(where.dli_fbase);
  }
  char text[1024];
  const int size = std::snprintf(text, sizeof(text),
                                 "%s crashed.\nException 0x%08X at %p (%s + 0x%llX)\nThread %lu\n"
                                 "Please attach this file to a bug report.\n",
                                 g_crash_app_name, static_cast<unsigned>(signal), address, module, offset,
                                 static_cast<unsigned long>(::syscall(SYS_gettid)));
  if (size > 0) {
    // snprintf returns the length it wanted, which a long module path can push past the buffer; at
    // most 1023 bytes were really stored.
    const size_t total = size_t(size) < sizeof(text) ? size_t(size) : sizeof(text) - 1;
    size_t done = 0;
    while (done < total) {
      const ssize_t n = ::write(fd, text + done, total - done);
      if (n <= 0) break;
      done += size_t(n);
    }
  }
  ::close(fd);
}

}  // namespace

std::string CrashReportBaseName(std::string_view folder, const std::tm& local_time) {
  const std::string folder_text(folder);
  char base[324 + 4096];
  const int length = FormatBaseName(base, sizeof(base), folder_text.c_str(), local_time);
  return length > 0 ? std::string(base, std::min(size_t(length), sizeof(base) - 1)) : std::string();
}

void InstallCrashFilter(std::string_view crash_folder, std::string_view app_name) {
  const std::string folder(crash_folder);
  if (!folder.empty()) ::mkdir(folder.c_str(), 0755);  // it may exist already
  CopyCut(g_crash_folder, sizeof(g_crash_folder), crash_folder);
  CopyCut(g_crash_app_name, sizeof(g_crash_app_name), app_name);
  // readlink adds no terminator, hence the spare byte and the explicit zero; on failure the path
  // is empty and the loader's name is used.
  const ssize_t n = ::readlink("/proc/self/exe", g_program_path, sizeof(g_program_path) - 1);
  g_program_path[n > 0 ? n : 0] = '\0';
  const time_t now = time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) g_utc_offset_seconds = local.tm_gmtoff;

  // From the first sigaction on the handler can run at any moment, so the globals it reads are
  // filled before this. Install once per process: a second call would save CrashFilter as its own
  // previous handler.
  struct sigaction action {};
  action.sa_sigaction = &CrashFilter;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) {
    g_have_previous[signal] = ::sigaction(signal, &action, &g_previous[signal]) == 0;
  }
}

void CrashFilter(int signal, siginfo_t* info, void* context) {
  // The exchange lets a single thread write; a second crash, even one inside WriteReport, goes
  // straight to the handling below. An empty folder means no report.
  if (g_once.exchange(1) == 0 && g_crash_folder[0] != '\0') WriteReport(signal, info, context);

  if (signal > 0 && signal < NSIG && g_have_previous[signal]) {
    const struct sigaction& previous = g_previous[signal];
    // The two handler fields may share storage, so the flag has to be asked which of them is
    // valid.
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
      }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
      return;
    }
  }
  // The system's default handling: a fault happens again on return, a sent signal is sent again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // A si_code of 0 or less marks a signal sent by a process, as abort does; returning would not
  // repeat it. The raised signal is blocked while this handler runs and takes the default action
  // once it returns.
  if (!info || info->si_code <= 0) ::raise(signal);
}

}  // namespace lumo
