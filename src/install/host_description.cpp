/*
 * Gathers facts about the host and turns them into short texts for logs. Reading and wording are
 * kept apart: ReadHostSystemFacts asks the system, while ComposeOperatingSystemText,
 * OsReleaseName, ProcessorBrandFromBytes and FormatUptimeNanoseconds work only on what they are
 * given. Facts that cannot be read stay empty and are left out or replaced by a fallback word. The
 * uptime counts from a start time stored during static initialisation.
 */
#include "src/install/host_description.h"

#include <sys/utsname.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace pugil {

namespace {

constexpr size_t kMaxOsReleaseBytes = 65536;
constexpr const char* kWhitespace = " \t\r\n";

// Constant-initialised, so this zero is in place before any dynamic initialiser runs and cannot
// overwrite a recorded start.
std::atomic<int64_t> g_start_ns{0};

// The steady clock does not jump when the wall clock is set, which keeps the uptime from running
// backwards.
int64_t MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The comma expression exists for its side effect: initialising this constant records the start
// time.
const bool kStartRecorded = (RecordStartTime(), true);

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kWhitespace);
  return std::string(text.substr(first, last - first + 1));
}

// An os-release value: optionally quoted, with backslash escapes inside quotes. Control bytes are dropped so the
// text is safe in a log line.
std::string OsReleaseValue(std::string_view raw) {
  std::string value;
  if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
    const char quote = raw.front();
    for (size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
      // A backslash makes the next character literal, so an escaped quote does not end the value:
      // "A \"B\"" gives A "B". A backslash at the very end is kept.
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      value += raw[i];
    }
  } else {
    value = std::string(raw);
  }
  std::string clean;
  for (const char c : value) {
    // The cast keeps bytes from 0x80 up, and with them UTF-8 names; as signed chars they would be
    // negative and be dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  }
  return Trim(clean);
}

bool IsThirtyTwoBitMachine(const std::string& machine) {
  // The length is tested first, so the character accesses stay within the string.
  if (machine == "x86" || (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0)) {
    return true;  // i386 to i686
  }
  // "armv7l" counts as 32-bit, "arm64" does not, and "aarch64" lacks the prefix altogether.
  return machine.rfind("arm", 0) == 0 && machine.rfind("arm64", 0) != 0;
}

}  // namespace

std::string OsReleaseName(std::string_view text) {
  std::string pretty, name, version;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    // Steps past the newline; for a last line without one this goes beyond the size and ends the
    // loop.
    at = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view raw = line.substr(eq + 1);
    if (key == "PRETTY_NAME") pretty = OsReleaseValue(raw);
    if (key == "NAME") name = OsReleaseValue(raw);
    if (key == "VERSION_ID") version = OsReleaseValue(raw);
  }
  if (!pretty.empty()) return pretty;
  // A version without a name is not used: the result is then empty.
  if (!name.empty() && !version.empty()) return name + " " + version;
  return name;
}

HostSystemFacts ReadHostSystemFacts() {
  HostSystemFacts facts;
  struct utsname names {};
  if (uname(&names) == 0) {
    facts.kernel_name = names.sysname;
    facts.kernel_release = names.release;
    facts.machine = names.machine;
  }
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::string text(kMaxOsReleaseBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    facts.distribution = OsReleaseName(text);
    // The first file that opens settles the matter, even if it yields no name.
    break;
  }
  return facts;
}

std::string ComposeOperatingSystemText(const HostSystemFacts& facts) {
  std::string text = facts.kernel_name.empty() ? std::string("Linux") : facts.kernel_name;
  if (!facts.distribution.empty()) text += " " + facts.distribution;
  // An empty machine name, left by a failed uname, is worded as 64-bit.
  text += IsThirtyTwoBitMachine(facts.machine) ? " 32-bit" : " 64-bit";
  if (!facts.kernel_release.empty()) text += " (kernel " + facts.kernel_release + ")";
  return text;
}

std::string DescribeOperatingSystem() { return ComposeOperatingSystemText(ReadHostSystemFacts()); }

std::string DescribePlatform() {
  struct utsname names {};
  return uname(&names) == 0 && names.sysname[0] != '\0' ? std::string(names.sysname) : std::string("Linux");
}

std::string ProcessorBrandFromBytes(const char (&bytes)[48]) {
  size_t length = 0;
  while (length < sizeof(bytes) && bytes[length] != '\0') ++length;
  std::string brand = Trim(std::string_view(bytes, length));
  return brand.empty() ? std::string("unknown") : brand;
}

std::string DescribeProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  // The highest extended leaf must reach 0x80000004, since the brand text is spread over the three
  // leaves from 0x80000002.
  if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000004u) return "unknown";
  char bytes[48] = {};
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    unsigned int regs[4] = {};
    __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
    for (int r = 0; r < 4; ++r) {
      // Each register holds four characters, lowest byte first: 0x20555043 gives "CPU ". Leaf 1,
      // register 2, byte 3 lands at 16 + 8 + 3 = 27.
      for (int b = 0; b < 4; ++b) bytes[leaf * 16 + r * 4 + b] = char((regs[r] >> (8 * b)) & 0xFF);
    }
  }
  return ProcessorBrandFromBytes(bytes);
#else
  return "unknown";
#endif
}

void RecordStartTime() { g_start_ns.store(MonotonicNanoseconds(), std::memory_order_relaxed); }

std::string FormatUptimeNanoseconds(int64_t elapsed) {
  // Hours are not reduced: 90061 seconds give 25 hours, 1501 % 60 = 1 minute and 1 second, so
  // "25:01:01".
  const long long hours = elapsed / 3600000000000LL;
  const long long minutes = (elapsed / 60000000000LL) % 60;
  const long long seconds = (elapsed / 1000000000LL) % 60;
  char text[32];
  std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", hours, minutes, seconds);
  return text;
}

std::string FormatUptime() {
  (void)kStartRecorded;
  return FormatUptimeNanoseconds(MonotonicNanoseconds() - g_start_ns.load(std::memory_order_relaxed));
}

}  // namespace pugil
