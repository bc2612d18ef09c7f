// Plain-text facts about the host for logs and reports: the operating system, the processor and the uptime.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pugil {

// What DescribeOperatingSystem is made of, as the system reports it.
struct HostSystemFacts {
  std::string kernel_name;     // uname: "Linux"
  std::string kernel_release;  // uname: "6.1.0-18-amd64"
  std::string machine;         // uname: "x86_64", "aarch64", "i686", "armv7l", ...
  std::string distribution;    // PRETTY_NAME of os-release: "Debian GNU/Linux 12 (bookworm)"
};

HostSystemFacts ReadHostSystemFacts();
// "Linux" (or the kernel's own name), the distribution when known, " 32-bit" for x86 and 32-bit ARM machines and
// " 64-bit" for every other, then " (kernel <release>)" when the release is known.
std::string ComposeOperatingSystemText(const HostSystemFacts& facts);
// The distribution's name from the text of an os-release file: PRETTY_NAME, else NAME and VERSION_ID.
std::string OsReleaseName(std::string_view os_release);

// Such as "Linux Debian GNU/Linux 12 (bookworm) 64-bit (kernel 6.1.0-18-amd64)".
std::string DescribeOperatingSystem();
// The platform the program runs on, as a bug report names it: the kernel's own name ("Linux"), "Linux" when the
// system does not say.
std::string DescribePlatform();

// The processor's brand name, or "unknown".
std::string DescribeProcessor();
// The brand text from the 48 bytes of the processor's brand-string leaves.
std::string ProcessorBrandFromBytes(const char (&bytes)[48]);

// Takes the starting point of the uptime; runs among the program's static initialisers.
void RecordStartTime();
// Hours, minutes and seconds since RecordStartTime, "%02lld:%02lld:%02lld"; the hours do not wrap at 24.
std::string FormatUptime();
std::string FormatUptimeNanoseconds(int64_t elapsed_ns);

}  // namespace pugil
