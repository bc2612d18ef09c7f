/*
 * Checks the launcher's bug reports from the filter up to the finished text. A filter is built
 * from known folders, names and secrets, then applied to single lines, to whole texts, and to the
 * description and log that go into a report package. The remaining tests cover the texts shown for
 * sizes and times, the length limit on typed descriptions and the choice of logs on offer. Tests
 * that need files write them to a temporary folder of their own, so no test depends on another
 * having run.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/launcher/bug_report_page.h"
#include "src/launcher/bug_reports.h"
#include "tests/src/support/temp_folder.h"

namespace {

using pugil::testing::TempFolder;

// The user data folder lies inside the home folder, so a path there matches both; the cases expect
// <user_data>, the more specific of the two, and <home> only for other paths under /home/alice.
pugil::PrivacyFilter TestFilter() {
  pugil::PrivacyInputs inputs;
  inputs.private_folders = {"/opt/Games/Pugilon", "/home/alice/pugilon"};
  inputs.user_data_folder = "/home/alice/.local/share/pugilon";
  inputs.online_name = "BoxerAl";
  inputs.local_names = {"Kid", "Marta"};
  const std::string token(64, 'b');
  // QRST-UVWX is handed over as a known secret and becomes <secret>, while 2345-ABCD, of the same
  // shape but unknown, becomes <friend code>: known secrets take precedence over the pattern.
  return pugil::BuildPrivacyFilterFrom(inputs, {token, "QRST-UVWX"}, {"alice", "ALICE-PC"}, "/home/alice");
}

TEST(LauncherBugReportRedaction, TakesPersonalAndSecretDetailsOutOfALine) {
  const pugil::PrivacyFilter filter = TestFilter();
  const struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"Game folder: /opt/Games/Pugilon/default.xex", "Game folder: <folder>/default.xex"},
      {"Game folder: \\opt\\Games\\Pugilon\\default.xex", "Game folder: <folder>\\default.xex"},
      {"data in /home/alice/.local/share/pugilon/saves", "data in <user_data>/saves"},
      {"config /home/alice/.config/x", "config <home>/.config/x"},
      {"user alice on ALICE-PC", "user <user> on <user>"},
      {"malice is no name", "malice is no name"},
      {"online name BoxerAl joined, boxeral left", "online name <player> joined, <player> left"},
      {"player 2 is Marta", "player 2 is <player>"},
      {"player 1 is Kid", "player 1 is <player>"},
      {"token=abc123XYZ other", "token=<secret> other"},
      {"Password: \"hunter2\"", "Password: \"<secret>\""},
      {"auth=Zm9v; session_id=42", "auth=<secret>; session_id=<secret>"},
      {"author: someone", "author: someone"},
      {"key 0123456789abcdef0123456789abcdef done", "key <secret> done"},
      {"identity bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "identity <secret>"},
      {"friend QRST-UVWX added", "friend <secret> added"},
      {"friend 2345-ABCD invited", "friend <friend code> invited"},
      {"ticket PUGL-ABCDEF kept", "ticket PUGL-ABCDEF kept"},
      {"mail me at a.b@example.org", "mail me at <email>"},
      {"peer 192.168.1.20:5000 and 8.8.8.8", "peer <address>:5000 and <address>"},
      {"loopback 127.0.0.1 stays", "loopback 127.0.0.1 stays"},
      {"version 0.0.2.3 stays", "version 0.0.2.3 stays"},
      {"not an address 300.1.1.1", "not an address 300.1.1.1"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the printed line
  // tells which case it was.
  for (const auto& c : cases) EXPECT_EQ(pugil::RedactLine(filter, c.line), c.expected) << c.line;
}

TEST(LauncherBugReportRedaction, TextKeepsLineFeedsAndDropsCarriageReturns) {
  const pugil::PrivacyFilter filter = TestFilter();
  EXPECT_EQ(pugil::RedactText(filter, "a alice\r\nb\n\nc"), "a <user>\nb\n\nc");
}

// Two-letter names pass through both as a local name and as an account name, whereas the
// three-letter "Kid" is replaced in the cases above.
TEST(LauncherBugReportRedaction, ShortNamesAreNotTakenOut) {
  pugil::PrivacyInputs inputs;
  inputs.local_names = {"Al"};
  inputs.online_name = "Player";  // the default name is no personal detail
  const pugil::PrivacyFilter filter = pugil::BuildPrivacyFilterFrom(inputs, {}, {"jo"}, "");
  EXPECT_EQ(pugil::RedactLine(filter, "Al and jo play as Player"), "Al and jo play as Player");
}

TEST(LauncherBugReportRedaction, FilterReadsTheSavedIdentityWithoutCreatingIt) {
  TempFolder folder;
  pugil::PrivacyInputs inputs;
  inputs.user_data_folder = folder.path();
  // The result is dropped on purpose: this call is made only to see that building a filter leaves
  // no identity file behind.
  pugil::BuildPrivacyFilter(inputs);
  EXPECT_FALSE(std::filesystem::exists(folder / "online_identity.ini"));
  TempFolder::Write(folder.File("online_identity.ini"), "[identity]\ntoken=sekrit-value-1\nfriend_code=WXYZ-2345\n");
  // Built again because the first call ran before the file existed. The token here is neither
  // hexadecimal nor preceded by "token=", so its replacement shows that the saved value was read.
  const pugil::PrivacyFilter filter = pugil::BuildPrivacyFilter(inputs);
  EXPECT_EQ(pugil::RedactLine(filter, "sent sekrit-value-1 as WXYZ-2345"), "sent <secret> as <secret>");
}

class LauncherBugReportPackage : public ::testing::Test {
 protected:
  // Every call writes to the same file name, so use an entry before the next call changes the file
  // beneath it. Fields other than the path and name keep their defaults.
  pugil::GameLogEntry Log(const std::string& text) {
    TempFolder::Write(folder_.File("pugil_hd_port_001.log"), text);
    pugil::GameLogEntry log;
    log.path = folder_ / "pugil_hd_port_001.log";
    log.file_name = "pugil_hd_port_001.log";
    return log;
  }
  TempFolder folder_;
  pugil::BuildFacts facts_{"0.4.0", "tu023", "Windows", "Linux 64-bit", "Vela SDK 0.10.0"};
};

TEST_F(LauncherBugReportPackage, BuildsTheFilteredPackageAndItsText) {
  const pugil::GameLogEntry log = Log("line one alice\nline two\n");
  const pugil::BugReportBuild build =
      pugil::BuildBugReportPackage("  It crashed, alice says  ", log, facts_, TestFilter());
  ASSERT_TRUE(build.package);
  EXPECT_EQ(build.error, 0);
  EXPECT_EQ(build.package->Value("log_text"), "line one <user>\nline two\n");
  EXPECT_EQ(build.package->Value("log_clipped"), "no");
  EXPECT_EQ(build.package->Value("guest"), "tu023");
  // The blanks around the description survive into the text, and the log's own last line feed is
  // followed by one more.
  EXPECT_EQ(pugil::PackageToText(*build.package),
            "Description:\n  It crashed, <user> says  \n\n"
            "Port version: 0.4.0\nGame image: tu023\nPlatform: Windows\nOperating system: Linux 64-bit\n"
            "Runtime: Vela SDK 0.10.0\nSelected log: pugil_hd_port_001.log\nLog shortened to its end: no\n"
            "\nLog after privacy filtering:\nline one <user>\nline two\n\n");
}

// Error 1 stands for a log with nothing to send, whether empty or missing, and error 2 for a
// description that is too short.
TEST_F(LauncherBugReportPackage, RefusesAnEmptyLogAndAShortDescription) {
  EXPECT_EQ(pugil::BuildBugReportPackage("long enough text", Log(""), facts_, TestFilter()).error, 1);
  pugil::GameLogEntry missing;
  missing.path = folder_ / "none.log";
  EXPECT_EQ(pugil::BuildBugReportPackage("long enough text", missing, facts_, TestFilter()).error, 1);
  // Blanks at the ends do not count towards the minimum: this is 13 characters long but has 9 once
  // trimmed, and the next line passes with 10.
  EXPECT_EQ(pugil::BuildBugReportPackage(" \n123456789\t ", Log("x\n"), facts_, TestFilter()).error, 2);
  EXPECT_TRUE(pugil::BuildBugReportPackage(" \n1234567890\t ", Log("x\n"), facts_, TestFilter()).package);
}

TEST_F(LauncherBugReportPackage, LongLogsKeepTheirEndFromALineStart) {
  std::string text;
  // Numbered lines make each stretch of the log distinct, so the comparison with the tail below
  // proves which part was kept. They hold nothing the filter would replace, which would make that
  // comparison fail.
  for (int i = 0; text.size() < 300 * 1024; ++i) text += "line " + std::to_string(i) + " of the log\n";
  const pugil::BugReportBuild build = pugil::BuildBugReportPackage("a long log here", Log(text), facts_, TestFilter());
  ASSERT_TRUE(build.package);
  const std::string kept = build.package->Value("log_text");
  EXPECT_LE(kept.size(), pugil::kReportLogKeptBytes);
  // A cut by size alone could land inside a line; the kept text has to begin at the next whole
  // one.
  EXPECT_EQ(kept.rfind("line ", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - kept.size()), kept);
  EXPECT_EQ(build.package->Value("log_clipped"), "yes");
}

TEST(LauncherBugReportTexts, SizesTimesAndShortTexts) {
  EXPECT_EQ(pugil::FormatLogSize(0), "1 KB");
  // Sizes round to the nearest KB but never below 1: 1535 / 1024 is just under 1.5 and gives 1,
  // 1536 gives 2. MB is not yet used at 1048575, one byte short of 1024 * 1024.
  EXPECT_EQ(pugil::FormatLogSize(1535), "1 KB");
  EXPECT_EQ(pugil::FormatLogSize(1536), "2 KB");
  EXPECT_EQ(pugil::FormatLogSize(1048575), "1024 KB");
  EXPECT_EQ(pugil::FormatLogSize(1572864), "1.5 MB");
  EXPECT_EQ(pugil::TrimText(" \t\r\nab c\n "), "ab c");
  EXPECT_EQ(pugil::ShortenReportText("a\nb"), "a b");
  // The limit is 60 characters, not bytes: this has 61 characters and is cut, while 59 x and one
  // two-byte character make 61 bytes but 60 characters and stay whole.
  const std::string sixty_one = std::string(60, 'x') + "\xC3\xA9";
  EXPECT_EQ(pugil::ShortenReportText(sixty_one), std::string(60, 'x') + "...");
  EXPECT_EQ(pugil::ShortenReportText(std::string(59, 'x') + "\xC3\xA9"), std::string(59, 'x') + "\xC3\xA9");
  EXPECT_EQ(pugil::CountUtf8Characters("a\xC3\xA9\xE2\x82\xAC"), 3u);
  // Day 400 after the start of 1970 is 5 February 1971, far enough from New Year that no time zone
  // changes the year.
  const std::string numeric = pugil::FormatReportTime(86400 * 400, true);
  EXPECT_EQ(numeric.size(), 16u);
  EXPECT_EQ(numeric[2], '/');
  const std::string named = pugil::FormatReportTime(86400 * 400, false);
  EXPECT_NE(named.find(", 1971 "), std::string::npos) << named;
}

TEST(LauncherBugReportTexts, DescriptionKeepsFiveHundredCharacters) {
  std::string text;
  for (int i = 0; i < 600; ++i) text += "\xC3\xA9";
  char buffer[pugil::BugReportPage::kDescriptionBytes] = {};
  // Copies 600 two-byte characters without a terminator; the zeroed buffer supplies it.
  std::memcpy(buffer, text.data(), 1200);
  ImGuiInputTextCallbackData data;
  data.Buf = buffer;
  data.BufSize = sizeof(buffer);
  data.BufTextLen = 1200;
  data.CursorPos = 1200;
  EXPECT_EQ(pugil::LimitDescription(&data), 0);
  EXPECT_EQ(data.BufTextLen, 1000);
  // The count reads up to the terminator, so 500 also shows that the callback ended the text at
  // byte 1000.
  EXPECT_EQ(pugil::CountUtf8Characters(buffer), 500u);
}

TEST(LauncherBugReportLogs, ListsNumberedLogsNewestFirstWithTheirKinds) {
  TempFolder folder;
  // Sets the file times explicitly, since files written in quick succession would have nearly the
  // same one; a larger age means an older log.
  const auto write = [&](const char* name, const char* text, int age_seconds) {
    TempFolder::Write(folder.File(name), text);
    std::filesystem::last_write_time(folder / name,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
  };
  write("pugil_hd_port_001.log", "Guest memory arena mapped\n", 500);
  write("pugil_hd_port_002.log", "Guest memory arena mapped\n", 400);
  write("pugil_hd_port_003.log", "nothing\n", 300);
  write("pugil_hd_port_004.log", "Launcher closed\n", 200);  // a launcher-only session: left out
  write("pugil_hd_port_005.log", "Launcher closed\n", 100);  // but not when it is the current one
  write("pugil_hd_port_06.log", "Guest memory arena mapped\n", 50);  // two digits: not a numbered log
  write("other.log", "x", 10);
  const auto logs = pugil::ListGameLogs(folder.path(), folder / "pugil_hd_port_005.log", 5);
  // Kind 1 is the current log, 2 the newest with the guest memory line, 3 an earlier one with it,
  // and 4 a log with neither known line.
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].file_name, "pugil_hd_port_005.log");
  EXPECT_EQ(logs[0].kind, 1);
  EXPECT_EQ(logs[1].file_name, "pugil_hd_port_003.log");
  EXPECT_EQ(logs[1].kind, 4);
  EXPECT_EQ(logs[2].file_name, "pugil_hd_port_002.log");
  EXPECT_EQ(logs[2].kind, 2);
  EXPECT_EQ(logs[3].kind, 3);
  // With no current log, 005 is left out as 004 is; three logs remain and the limit cuts them to
  // two.
  EXPECT_EQ(pugil::ListGameLogs(folder.path(), {}, 2).size(), 2u);
}

}  // namespace
