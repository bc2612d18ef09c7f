/*
 * Checks how session logs are found in a folder, classified and put in order, together with the
 * small helpers that format and read them. The fixture writes real files into a temporary folder
 * and gives each a chosen age, so order depends on set times and not on how fast the test runs.
 * ListSessionLogs then gets the folder, the path of the current log and a limit. Results are
 * mostly compared by name, since names show both the order and what was left out.
 */
#include "src/reports/session_logs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::SessionLogKind;
using pugil::testing::ReadFile;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;

// A new fixture object is made for each test, so each starts with its own folder and no logs from
// another test.
class SessionLogsTest : public ::testing::Test {
 protected:
  // A log `age` seconds old.
  fs::path Log(const std::string& name, const std::string& text, int age) {
    const fs::path path = dir_.path() / name;
    WriteFile(path, text);
    // Has to come after the write, which would otherwise set the time back to now.
    fs::last_write_time(path, base_ - std::chrono::seconds(age));
    return path;
  }
  std::vector<std::string> Names(const std::vector<pugil::SessionLogEntry>& logs) {
    std::vector<std::string> names;
    for (const auto& log : logs) names.push_back(log.file_name);
    return names;
  }

  TempDir dir_;
  // Taken once per test, so all ages count from the same instant and equal ages give exactly equal
  // times.
  fs::file_time_type base_ = fs::file_time_type::clock::now();
};

TEST_F(SessionLogsTest, NamesThatAreListed) {
  struct Case {
    const char* name;
    bool listed;
  };
  // A listed name has the lower-case prefix, at least three digits and nothing else before a final
  // ".log". Two digits are too few, while ten still pass.
  for (const Case& c : std::vector<Case>{{"pugil_hd_port_001.log", true}, {"pugil_hd_port_123456789.log", true},
                                         {"pugil_hd_port_01.log", false}, {"pugil_hd_port_1234567890.log", true},
                                         {"pugil_hd_port_0a1.log", false}, {"PUGIL_HD_PORT_001.log", false},
                                         {"pugil_hd_port_001.LOG", false}, {"pugil_hd_port_001.log.1", false},
                                         {"pugil_hd_port_.log", false}}) {
    EXPECT_EQ(pugil::IsSessionLogName(c.name), c.listed) << c.name;
  }
}

TEST_F(SessionLogsTest, EmptyMissingOrUnmatchedFoldersGiveNothing) {
  EXPECT_TRUE(pugil::ListSessionLogs(dir_.path() / "missing", {}, 5).empty());
  EXPECT_TRUE(pugil::ListSessionLogs(dir_.path(), {}, 5).empty());
  Log("other.log", "x", 1);
  // Both names are valid, so it is the kind of entry that rules them out: a folder and a link are
  // skipped, even though the link leads to a regular file with content.
  fs::create_directory(dir_.path() / "pugil_hd_port_002.log");
  fs::create_symlink(dir_.path() / "other.log", dir_.path() / "pugil_hd_port_003.log");
  EXPECT_TRUE(pugil::ListSessionLogs(dir_.path(), {}, 5).empty());
}

TEST_F(SessionLogsTest, CurrentFirstThenNewestWithTheirKinds) {
  const fs::path current = Log("pugil_hd_port_005.log", "Guest memory arena mapped\n", 0);
  Log("pugil_hd_port_004.log", "Guest memory arena mapped\n", 100);
  Log("pugil_hd_port_003.log", "nothing\n", 200);
  Log("pugil_hd_port_002.log", "Guest memory arena mapped and Launcher closed\n", 300);
  Log("pugil_hd_port_001.log", "", 50);  // an empty earlier log is not listed
  const auto logs = pugil::ListSessionLogs(dir_.path(), current, 5);
  ASSERT_EQ(Names(logs), (std::vector<std::string>{"pugil_hd_port_005.log", "pugil_hd_port_004.log",
                                                   "pugil_hd_port_003.log", "pugil_hd_port_002.log"}));
  EXPECT_EQ(logs[0].kind, SessionLogKind::Current);
  // The newest earlier log with the arena text becomes LastGameplay; the older one in 002 is a
  // plain GameplaySession, and its "Launcher closed" text does not change that. The log with
  // neither text counts as LauncherOnly.
  EXPECT_EQ(logs[1].kind, SessionLogKind::LastGameplay);
  EXPECT_EQ(logs[2].kind, SessionLogKind::LauncherOnly);
  EXPECT_EQ(logs[3].kind, SessionLogKind::GameplaySession);
  EXPECT_EQ(logs[0].path, current);
  // 25 characters of text plus the line feed.
  EXPECT_EQ(logs[1].size, 26u);
  EXPECT_EQ(logs[3].game_started, 1);
  // The file clock may count from another epoch, so the time is converted to the system clock
  // before being cut to whole seconds since 1970.
  const int64_t expected = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::file_clock::to_sys(base_ - std::chrono::seconds(100)).time_since_epoch())
                               .count();
  EXPECT_EQ(logs[1].last_written, expected);
}

TEST_F(SessionLogsTest, EmptyCurrentLogStaysAndLauncherOnlySessionsMakeRoom) {
  const fs::path current = Log("pugil_hd_port_009.log", "", 0);
  Log("pugil_hd_port_008.log", "Launcher closed\n", 10);
  Log("pugil_hd_port_007.log", "a\n", 20);
  Log("pugil_hd_port_006.log", "b\n", 30);
  // 008 is newer than 007 and 006, but it closed at the launcher and is passed over without using
  // up one of the three places. The empty 009 stays because it is the current log.
  const auto logs = pugil::ListSessionLogs(dir_.path(), current, 3);
  EXPECT_EQ(Names(logs), (std::vector<std::string>{"pugil_hd_port_009.log", "pugil_hd_port_007.log",
                                                   "pugil_hd_port_006.log"}));
  EXPECT_EQ(logs[0].kind, SessionLogKind::Current);
  EXPECT_EQ(logs[0].game_started, 0);
  // A current log that closed at the launcher is kept.
  const auto with_closed = pugil::ListSessionLogs(dir_.path(), dir_.path() / "pugil_hd_port_008.log", 1);
  EXPECT_EQ(Names(with_closed), (std::vector<std::string>{"pugil_hd_port_008.log"}));
}

TEST_F(SessionLogsTest, OrderAtEqualTimesMarkerReachAndLimits) {
  Log("pugil_hd_port_009.log", "x\n", 10);
  Log("pugil_hd_port_010.log", "x\n", 10);
  // At equal times the higher name comes first, which keeps the order the same from call to call.
  EXPECT_EQ(Names(pugil::ListSessionLogs(dir_.path(), {}, 5)),
            (std::vector<std::string>{"pugil_hd_port_010.log", "pugil_hd_port_009.log"}));
  // The text starts right after 131072 bytes (128 KiB) of filler, beyond the part that is
  // searched, so the log does not count as a started game.
  Log("pugil_hd_port_011.log", std::string(131072, 'x') + "Guest memory arena mapped", 5);
  EXPECT_EQ(pugil::ListSessionLogs(dir_.path(), {}, 1)[0].game_started, 0);
  EXPECT_TRUE(pugil::ListSessionLogs(dir_.path(), {}, 0).empty());
  // Logs 100 to 107 get ages 900 down to 893 seconds. After 011, 010 and 009, aged 5, 10 and 10,
  // the two places left go to 107 and 106.
  for (int i = 100; i < 108; ++i) Log("pugil_hd_port_" + std::to_string(i) + ".log", "x\n", 1000 - i);
  const auto five = pugil::ListSessionLogs(dir_.path(), {}, 5);
  EXPECT_EQ(Names(five).front(), "pugil_hd_port_011.log");
  EXPECT_EQ(Names(five).back(), "pugil_hd_port_106.log");
}

TEST_F(SessionLogsTest, OnlyTheFirstTwoHundredCandidatesAreConsidered) {
  // 250 launcher-only logs, the newest 200 of them first in sort order; behind them one log of a real session.
  for (int i = 0; i < 250; ++i) Log("pugil_hd_port_" + std::to_string(1000 + i) + ".log", "Launcher closed\n", i + 1);
  // At 5000 seconds this is the oldest, 251st in order. The cut to 200 comes before launcher-only
  // logs are dropped; if it came after, this log would be listed.
  Log("pugil_hd_port_999.log", "x\n", 5000);
  EXPECT_TRUE(pugil::ListSessionLogs(dir_.path(), {}, 5).empty());
}

TEST_F(SessionLogsTest, CurrentLogNamedAnotherWayOrOutsideTheFolder) {
  const fs::path log = Log("pugil_hd_port_001.log", "x\n", 0);
  Log("pugil_hd_port_002.log", "y\n", 10);
  fs::create_directory(dir_.path() / "sub");
  // The path goes through "sub" and back, yet it is recognised as the same file. 002 is the older
  // log, so only being current can put it first.
  EXPECT_EQ(pugil::ListSessionLogs(dir_.path(), dir_.path() / "sub" / ".." / "pugil_hd_port_002.log", 5)[0].file_name,
            "pugil_hd_port_002.log");
  // The file name matches a listed log but the folder differs, so a comparison by name alone would
  // wrongly mark 001 as current.
  const auto outside = pugil::ListSessionLogs(dir_.path(), dir_.path() / "sub" / "pugil_hd_port_001.log", 5);
  for (const auto& entry : outside) EXPECT_NE(entry.kind, SessionLogKind::Current);
  (void)log;
}

TEST(SessionLogHelpersTest, TimeSizeTrimAndRangeReads) {
  EXPECT_EQ(pugil::FormatLogSize(0), "1 KB");
  // Sizes round to the nearest KB, but never below 1: 1535 bytes are just under 1.5 and give 1,
  // while 1536 give 2. One byte short of a megabyte still reads 1024 KB.
  EXPECT_EQ(pugil::FormatLogSize(1535), "1 KB");
  EXPECT_EQ(pugil::FormatLogSize(1536), "2 KB");
  EXPECT_EQ(pugil::FormatLogSize(1048575), "1024 KB");
  EXPECT_EQ(pugil::FormatLogSize(1048576), "1.0 MB");
  // Built as local time, so the expected texts hold in any time zone. The year counts from 1900
  // and the month from 0; -1 leaves daylight saving to the library.
  std::tm local{};
  local.tm_year = 2025 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 3;
  local.tm_isdst = -1;
  const int64_t seconds = int64_t(std::mktime(&local));
  EXPECT_EQ(pugil::FormatLogTime(seconds, true), "05/01/2025 14:03");
  EXPECT_EQ(pugil::FormatLogTime(seconds, false), "Jan 5, 2025 14:03");
  // Only spaces, tabs, carriage returns and line feeds are cut, and only at the ends; the inner
  // spaces stay, as do the vertical tab and form feed below.
  EXPECT_EQ(pugil::TrimWhitespace(" \tab  c\r\n"), "ab  c");
  EXPECT_EQ(pugil::TrimWhitespace("x\v\f"), "x\v\f");
  EXPECT_EQ(pugil::TrimWhitespace(" \r\n\t"), "");

  TempDir dir;
  WriteFile(dir.path() / "f", "0123456789");
  EXPECT_EQ(pugil::ReadFileRange(dir.path() / "f", 3, 4), "3456");
  // The arguments are offset and length. Two bytes remain after offset 8, so a request for 100
  // returns just those; starting at the end or naming a missing file gives an empty string.
  EXPECT_EQ(pugil::ReadFileRange(dir.path() / "f", 8, 100), "89");
  EXPECT_EQ(pugil::ReadFileRange(dir.path() / "f", 10, 1), "");
  EXPECT_EQ(pugil::ReadFileRange(dir.path() / "missing", 0, 1), "");
}

}  // namespace
