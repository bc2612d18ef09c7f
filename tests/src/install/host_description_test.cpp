/*
 * Checks the texts that describe the machine and its uptime. The composing and parsing functions
 * get fixed input and must return exact text; the calls that read the real host can only be
 * checked for their shape.
 */
#include "src/install/host_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace pugil {
namespace {

// The machine name decides the width: armv7l, i686 and i386 give 32-bit, the other names here
// 64-bit, and so does an empty one. An empty distribution or kernel drops out of the text together
// with its spaces or brackets.
TEST(HostDescriptionTest, OperatingSystemTextFromFacts) {
  const struct {
    HostSystemFacts facts;
    const char* text;
  } cases[] = {
      {{"Linux", "6.1.0-18-amd64", "x86_64", "Debian GNU/Linux 12 (bookworm)"},
       "Linux Debian GNU/Linux 12 (bookworm) 64-bit (kernel 6.1.0-18-amd64)"},
      {{"Linux", "6.5.0", "aarch64", "Ubuntu 23.10"}, "Linux Ubuntu 23.10 64-bit (kernel 6.5.0)"},
      {{"Linux", "5.10.1", "armv7l", ""}, "Linux 32-bit (kernel 5.10.1)"},
      {{"Linux", "4.19", "i686", ""}, "Linux 32-bit (kernel 4.19)"},
      {{"Linux", "4.19", "i386", ""}, "Linux 32-bit (kernel 4.19)"},
      {{"Linux", "6.0", "arm64", ""}, "Linux 64-bit (kernel 6.0)"},
      {{"Linux", "6.0", "riscv64", ""}, "Linux 64-bit (kernel 6.0)"},
      // Nothing could be read: the name and the width only.
      {{"", "", "", ""}, "Linux 64-bit"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeOperatingSystemText(c.facts), c.text);
}

TEST(HostDescriptionTest, OsReleaseName) {
  EXPECT_EQ(OsReleaseName("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                          "(bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  // Without PRETTY_NAME, the name and the version number are joined.
  EXPECT_EQ(OsReleaseName("NAME=Fedora\nVERSION_ID=39\n"), "Fedora 39");
  EXPECT_EQ(OsReleaseName("NAME='Arch Linux'\n"), "Arch Linux");
  EXPECT_EQ(OsReleaseName("PRETTY_NAME=\"Say \\\"hi\\\"\"\n"), "Say \"hi\"");
  // The escape and tab bytes are dropped, while the printable rest of the colour sequence stays.
  EXPECT_EQ(OsReleaseName("PRETTY_NAME=\"bad\x1b[31m\tname\"\n"), "bad[31mname");
  EXPECT_EQ(OsReleaseName("garbage without keys"), "");
}

TEST(HostDescriptionTest, ThisHost) {
  const std::string os = DescribeOperatingSystem();
  EXPECT_EQ(os.rfind("Linux", 0), 0u) << os;
#ifdef __linux__
  EXPECT_EQ(DescribePlatform(), "Linux");
#endif
  EXPECT_TRUE(os.find(" 64-bit") != std::string::npos || os.find(" 32-bit") != std::string::npos) << os;
  const std::string cpu = DescribeProcessor();
  EXPECT_FALSE(cpu.empty());
  EXPECT_NE(cpu.back(), ' ') << cpu;
  EXPECT_NE(cpu.front(), ' ') << cpu;
}

TEST(HostDescriptionTest, ProcessorBrandIsTrimmed) {
  // Copies the text into 48 zeroed bytes, so a shorter one is followed by zeros and a 48-byte one
  // has no terminator.
  auto brand = [](const std::string& text) {
    char bytes[48] = {};
    std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 48));
    return ProcessorBrandFromBytes(bytes);
  };
  EXPECT_EQ(brand("       Intel(R) Core(TM) i7 CPU @ 3.00GHz  "), "Intel(R) Core(TM) i7 CPU @ 3.00GHz");
  EXPECT_EQ(brand(std::string(48, ' ')), "unknown");
  EXPECT_EQ(brand(""), "unknown");
  EXPECT_EQ(brand(" \t\r\n"), "unknown");
  EXPECT_EQ(brand(std::string(48, 'x')), std::string(48, 'x'));  // no terminating zero: all 48 bytes
}

TEST(HostDescriptionTest, Uptime) {
  const long long s = 1000000000LL;
  // The part of a second is cut off, not rounded up, and hours run on past 24 instead of turning
  // into days.
  EXPECT_EQ(FormatUptimeNanoseconds((25 * 3600 + 3 * 60 + 7) * s + 999999999), "25:03:07");
  EXPECT_EQ(FormatUptimeNanoseconds(100 * 3600 * s), "100:00:00");
  EXPECT_EQ(FormatUptimeNanoseconds(0), "00:00:00");
  EXPECT_EQ(FormatUptimeNanoseconds(59 * s), "00:00:59");
  // The real uptime varies, so only the pattern is checked, with two or more digits for the hours.
  EXPECT_TRUE(std::regex_match(FormatUptime(), std::regex("[0-9]{2,}:[0-5][0-9]:[0-5][0-9]")));
}

}  // namespace
}  // namespace pugil
