/*
 * Checks how a run's log is chosen, filtered and thrown away again. The fixture starts the
 * runtime's real logging into a file; its tests set detailed_logging, install the session sinks,
 * log through named loggers and read the file back. The flag comes before the installation,
 * because the sinks are built to suit it. A summary log is removed when the run ends normally,
 * while a detailed, crash or handed-over one stays, and a log that cannot be removed gets a marker
 * for a later sweep. The last tests use plain folders to check naming, folder choice and the
 * search for crash reports.
 */
#include "src/log_policy.h"
#include "src/settings.h"

#include <gtest/gtest.h>

#include "tests/src/support/temp_folder.h"
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"

namespace {

namespace fs = std::filesystem;

using pugil::testing::ReadFile;
using pugil::testing::TempDir;
using pugil::testing::WriteFile;

// A run of the runtime's logging writing one numbered log file in a temporary "logs" folder.
class SessionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs_ = dir_.path() / "logs";
    fs::create_directories(logs_);
    log_file_ = logs_ / "pugil_hd_port_001.log";
    StartLogging(log_file_);
  }
  // Logging is shut down first, so the file is closed before the temporary folder goes with the
  // fixture. The two flags and LogHandedOver belong to the process and would otherwise carry over
  // into the next test.
  void TearDown() override {
    vela::ShutdownLogging();
    vela::cvar::ResetToDefault("detailed_logging");
    vela::cvar::SetFlagByName("log_file", "");
    pugil::LogHandedOver = false;
  }

  // The level is "trace", so a line absent from the file was dropped by the session sinks and not
  // by the runtime's level. A test may call this again to start a new file, but must then set
  // log_file_ too, since Written() reads that one.
  void StartLogging(const fs::path& file) {
    vela::LogConfig config = vela::BuildLogConfig(file, "trace", {});
    ASSERT_TRUE(vela::InitLogging(config));
  }
  void SetDetailed(bool on) { ASSERT_TRUE(vela::cvar::SetFlagByName("detailed_logging", on ? "true" : "false")); }
  std::string Written() {
    // Lines may still be waiting in a buffer, so they are flushed before the file is read.
    vela::FlushLogging();
    return ReadFile(log_file_);
  }
  static spdlog::logger& Core() { return vela::Logger("core"); }

  TempDir dir_;
  fs::path logs_;
  fs::path log_file_;
};

// The flag is left at its default here, which is detailed logging. Such a log is never offered for
// discarding, so closing the window leaves the file in place.
TEST_F(SessionLogTest, DetailedLoggingKeepsEveryLineAndTheFile) {
  pugil::InstallSessionLogSinks();
  Core().debug("a debug line");
  Core().info("an ordinary info line");
  vela::Logger("gpu").warn("a warning");
  const std::string text = Written();
  EXPECT_NE(text.find("a debug line"), std::string::npos);
  EXPECT_NE(text.find("an ordinary info line"), std::string::npos);
  EXPECT_NE(text.find("a warning"), std::string::npos);
  EXPECT_TRUE(pugil::LogFileToDiscard().empty());
  pugil::DiscardLogOnWindowClose();
  EXPECT_TRUE(fs::exists(log_file_));
}

// Warnings and above pass whatever they say. An info line passes only when it begins with a listed
// text, and lines below info are dropped even with such a beginning.
TEST_F(SessionLogTest, SummaryLogKeepsWarningsAndTheListedInfoLines) {
  SetDetailed(false);
  pugil::InstallSessionLogSinks();
  struct Line {
    spdlog::level::level_enum level;
    // Each text ends in its own number, so a search for one line cannot find another.
    const char* text;
    bool kept;
  };
  // The beginning must match to the letter: a small g or a leading space is enough to lose the
  // line. "Pugilon port10" is dropped although "Pugilon port 0.4.0" is kept.
  const Line lines[] = {
      {spdlog::level::warn, "any warning text 1", true},
      {spdlog::level::err, "any error text 2", true},
      {spdlog::level::critical, "any critical text 3", true},
      {spdlog::level::info, "Game files: ready 4", true},
      {spdlog::level::info, "game files: ready 5", false},
      {spdlog::level::info, " Game files: ready 6", false},
      {spdlog::level::debug, "Game files: ready 7", false},
      {spdlog::level::trace, "Runtime trace 8", false},
      {spdlog::level::info, "Pugilon port 0.4.0 9", true},
      {spdlog::level::info, "Pugilon port10", false},
      {spdlog::level::info, "Build: Release 11", true},
      {spdlog::level::info, "Linux crash reporting enabled for current log. 12", true},
      {spdlog::level::info, "Window closing, hard-exiting process. 13", true},
      {spdlog::level::info, "Restarted in a new window; hard-exiting this process. 14", true},
      {spdlog::level::info, "Launcher Graphics: Graphics card=x 15", true},
      {spdlog::level::info, "Something else 16", false},
  };
  for (const Line& line : lines) Core().log(line.level, line.text);
  const std::string text = Written();
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(text.find(line.text) != std::string::npos, line.kept);
  }
}

TEST_F(SessionLogTest, SummaryLogKeepsThePortsOwnListedLinesWithTheirSource) {
  SetDetailed(false);
  pugil::InstallSessionLogSinks();
  // The port's lines name their source file and function as source data, not in the message text.
  pugil::ApplyLanguage();
  // Puts the language setting back to its default, so that it does not reach later tests.
  vela::cvar::ResetToDefault("user_language");
  const std::string text = Written();
  // In the file the source stands in front of the message, yet the line is kept for its message,
  // which begins with "Language:".
  EXPECT_NE(text.find("src/settings pugil::ApplyLanguage: Language: English (user_language 1)"), std::string::npos)
      << text;
}

// Only the bare text from the core logger is dropped, and in both modes. The same words from
// another logger stay in a detailed log, and the longer core line stays in both.
TEST_F(SessionLogTest, BareExecutionCompleteOfTheCoreLoggerNeverReachesTheFile) {
  for (bool detailed : {true, false}) {
    SCOPED_TRACE(detailed ? "detailed" : "summary");
    SetDetailed(detailed);
    pugil::InstallSessionLogSinks();
    // Both rounds write to the same file, so only what this round added is examined; otherwise the
    // first round's lines would count for the second.
    const std::string before = Written();
    Core().info("Execution complete");
    vela::Logger("krnl").info("Execution complete");
    Core().info("Execution complete: clean exit, uptime 3.2 s");
    const std::string added = Written().substr(before.size());
    // The line break in the search text matters: without it the longer "Execution complete: clean
    // exit" line would match as well.
    EXPECT_EQ(added.find("[core] [info] Execution complete\n"), std::string::npos) << added;
    if (detailed) {
      EXPECT_NE(added.find("[krnl] [info] Execution complete\n"), std::string::npos) << added;
    }
    EXPECT_NE(added.find("[core] [info] Execution complete: clean exit, uptime 3.2 s"), std::string::npos) << added;
  }
}

TEST_F(SessionLogTest, InstallingAgainReplacesTheChainInsteadOfWrappingIt) {
  spdlog::logger& core = Core();
  const size_t entries = core.sinks().size();
  auto file = pugil::FindSessionFileSink();
  ASSERT_TRUE(file);
  // Counts the wrapper layers around each sink of the core logger, checks that exactly one sink is
  // wrapped, and returns its number of layers.
  auto chain_length = [&] {
    size_t wrapped = 0;
    size_t longest = 0;
    for (const auto& entry : core.sinks()) {
      const size_t n = pugil::SessionSinkWrapperCount(entry);
      if (n > 0) ++wrapped;
      longest = std::max(longest, n);
    }
    EXPECT_EQ(wrapped, 1u);
    return longest;
  };
  SetDetailed(false);
  pugil::InstallSessionLogSinks();
  // The second installation must start from the bare file sink. Wrapping what is already there
  // would give four layers instead of the two of a summary log.
  pugil::InstallSessionLogSinks();
  EXPECT_EQ(core.sinks().size(), entries);
  EXPECT_EQ(chain_length(), 2u);
  SetDetailed(true);
  pugil::InstallSessionLogSinks();
  // Detailed logging needs one layer less, so installing again after a change of the flag also
  // takes layers away.
  EXPECT_EQ(chain_length(), 1u);
  // The file sink is found through its wrappers and is still the same object, so no second writer
  // was opened on the file.
  EXPECT_EQ(pugil::FindSessionFileSink(), file);

  pugil::RestoreSessionFileSink();
  // Afterwards the file sink is back in the list itself, once, with no wrapper left around any
  // entry.
  EXPECT_EQ(std::count(core.sinks().begin(), core.sinks().end(), file), 1);
  for (const auto& entry : core.sinks()) EXPECT_EQ(pugil::SessionSinkWrapperCount(entry), 0u);
}

// After the close a warning, which a summary log would keep, no longer reaches the file.
TEST_F(SessionLogTest, ClosedLogReceivesNothingMore) {
  SetDetailed(false);
  pugil::InstallSessionLogSinks();
  Core().warn("before the close");
  EXPECT_TRUE(pugil::CloseSessionLogFile());
  Core().warn("after the close");
  const std::string text = Written();
  EXPECT_NE(text.find("before the close"), std::string::npos);
  EXPECT_EQ(text.find("after the close"), std::string::npos);
  // With logging shut down there is no file sink: closing reports false, finding gives nothing,
  // and installing must do no harm.
  vela::ShutdownLogging();
  EXPECT_FALSE(pugil::CloseSessionLogFile());
  EXPECT_FALSE(pugil::FindSessionFileSink());
  pugil::InstallSessionLogSinks();  // nothing to wrap: no effect
}

// The log_file flag is empty at first, so the path comes from the file sink, whether bare or
// wrapped. Once the flag is set it wins, even over a log that is open elsewhere and after logging
// has ended. With neither, the path is empty.
TEST_F(SessionLogTest, CurrentLogFileFollowsTheFlagThenTheWrappedSink) {
  EXPECT_EQ(pugil::CurrentLogFilePath(), log_file_);
  for (bool detailed : {false, true}) {
    SetDetailed(detailed);
    pugil::InstallSessionLogSinks();
    EXPECT_EQ(pugil::CurrentLogFilePath(), log_file_);
  }
  vela::cvar::SetFlagByName("log_file", "/elsewhere/pugil_hd_port_044.log");
  EXPECT_EQ(pugil::CurrentLogFilePath(), fs::path("/elsewhere/pugil_hd_port_044.log"));
  vela::ShutdownLogging();
  EXPECT_EQ(pugil::CurrentLogFilePath(), fs::path("/elsewhere/pugil_hd_port_044.log"));
  vela::cvar::SetFlagByName("log_file", "");
  EXPECT_TRUE(pugil::CurrentLogFilePath().empty());
}

// Each case starts its own log, as the one before it may have been deleted. Only the summary log
// without a crash or a hand-over goes.
TEST_F(SessionLogTest, NormalRunOfASummaryLogRemovesIt) {
  struct Case {
    const char* name;
    bool detailed;
    bool crash;
    bool handed_over;
    bool removed;
  };
  const Case cases[] = {
      {"summary log", false, false, false, true},
      {"detailed log", true, false, false, false},
      {"crash log", false, true, false, false},
      {"handed-over log", false, false, true, false},
  };
  int number = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers start at 10, which gives names from pugil_hd_port_010.log on and keeps clear of the
    // 001 of SetUp.
    log_file_ = logs_ / ("pugil_hd_port_0" + std::to_string(number++) + ".log");
    StartLogging(log_file_);
    SetDetailed(c.detailed);
    pugil::LogHandedOver = c.handed_over;
    pugil::InstallSessionLogSinks();
    Core().warn("something went on");
    // The words "CRASH REPORT" inside the log are what save it, so the line has to be written
    // before the question below is asked.
    if (c.crash) Core().critical("==== CRASH REPORT ====");
    EXPECT_EQ(pugil::LogFileToDiscard().empty(), !c.removed);
    pugil::DiscardLogOnWindowClose();
    EXPECT_EQ(fs::exists(log_file_), !c.removed);
    // The marker's name is the full log name with ".discard" added. It is only for logs that could
    // not be removed, so there is none in any of these cases.
    fs::path marker = log_file_;
    marker += ".discard";
    EXPECT_FALSE(fs::exists(marker));
  }
}

// The exit handler also takes the file sink out, so that lines logged later during the exit do not
// go to a deleted file.
TEST_F(SessionLogTest, ExitHandlerRemovesTheSummaryLogAndStopsFileLogging) {
  SetDetailed(false);
  pugil::InstallSessionLogSinks();
  Core().warn("a warning");
  pugil::DiscardLogAtExit();
  EXPECT_FALSE(fs::exists(log_file_));
  EXPECT_FALSE(pugil::FindSessionFileSink());
}

// Four logs carry a marker, but only the old one may go. The others are saved by their crash
// report, by a name that is not a session log's, and by being the log in use.
TEST_F(SessionLogTest, SweepRemovesMarkedLogsExceptCrashLogsAndTheCurrentOne) {
  const fs::path old_log = logs_ / "pugil_hd_port_002.log";
  const fs::path crash_log = logs_ / "pugil_hd_port_003.log";
  const fs::path foreign = logs_ / "notes.log";
  WriteFile(old_log, "old run\n");
  // The report starts after 5000 bytes, so reading only the beginning of the file would miss it
  // and delete a crash log.
  WriteFile(crash_log, std::string(5000, 'x') + "CRASH REPORT\n");
  WriteFile(foreign, "keep me\n");
  // The marker path is built on a temporary copy, as += changes the path it is applied to and the
  // target is still needed.
  for (const fs::path& target : {old_log, crash_log, foreign, log_file_}) WriteFile(fs::path(target) += ".discard", "");
  WriteFile(logs_ / "pugil_hd_port_009.log.discard", "");  // its log is gone already

  pugil::SweepDiscardedLogs();
  EXPECT_FALSE(fs::exists(old_log));
  EXPECT_TRUE(fs::exists(crash_log));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(log_file_));
  // All markers go, also those of logs that were kept, so a kept log is not considered again at
  // the next start.
  for (const auto& entry : fs::directory_iterator(logs_)) EXPECT_NE(entry.path().extension(), ".discard");
}

TEST_F(SessionLogTest, LogThatCannotBeRemovedLeavesAMarkerForTheNextStart) {
  // A folder in place of the log: removing it fails while it holds a file, as an open file does elsewhere.
  const fs::path stuck = logs_ / "pugil_hd_port_005.log";
  WriteFile(stuck / "held", "x");
  pugil::DiscardLogFile(stuck);
  EXPECT_TRUE(fs::exists(fs::path(stuck) += ".discard"));
  // Once empty, the folder can be removed like a file, so the sweep now succeeds and takes the
  // marker along.
  fs::remove(stuck / "held");
  pugil::SweepDiscardedLogs();
  EXPECT_FALSE(fs::exists(stuck));
  EXPECT_FALSE(fs::exists(fs::path(stuck) += ".discard"));

  // A link planted at the marker's name: the file it names keeps its bytes.
  const fs::path victim = dir_.path() / "elsewhere.txt";
  WriteFile(victim, "kept");
  // The folder is filled again so that removal fails a second time and the marker step is reached
  // with the link in place.
  WriteFile(stuck / "held", "x");
  fs::create_symlink(victim, fs::path(stuck) += ".discard");
  pugil::DiscardLogFile(stuck);
  EXPECT_EQ(ReadFile(victim), "kept");
}

// --- Files and folders, without a running log ---------------------------------------------------------------

TEST(LogFilesTest, NextNumberedLogIsOneAboveTheHighestNumber) {
  struct Case {
    std::vector<std::string> present;
    const char* next;
  };
  const Case cases[] = {
      {{}, "pugil_hd_port_001.log"},
      {{"pugil_hd_port_041.log", "pugil_hd_port_7.log"}, "pugil_hd_port_042.log"},
      {{"pugil_hd_port_12a.log", "pugil_hd_port_.log"}, "pugil_hd_port_001.log"},
      {{"pugil_hd_port_1234567890.log", "pugil_hd_port_999999999.log"}, "pugil_hd_port_1234567891.log"},
      {{"pugil_hd_port_999.log"}, "pugil_hd_port_1000.log"},
      {{"pugil_hd_port_050.log.discard", "other_060.log", "pugil_hd_port_020.txt"}, "pugil_hd_port_001.log"},
      {{"pugil_hd_port_123456789.log"}, "pugil_hd_port_123456790.log"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& name : c.present) WriteFile(dir.path() / name, "");
    EXPECT_EQ(pugil::NextNumberedLogPath(dir.path(), "pugil_hd_port"), dir.path() / c.next);
  }
  TempDir dir;
  // In a folder that does not exist no name is made up; the empty path tells the caller so.
  EXPECT_TRUE(pugil::NextNumberedLogPath(dir.path() / "missing", "pugil_hd_port").empty());
}

// The name must be the exact prefix, at least one digit, nothing but digits and then ".log". The
// longest number is 2 to the power of 64, one more than 64 bits hold, so the check must not depend
// on the number's value.
TEST(LogFilesTest, SessionLogNames) {
  // The numbering counts on past nine digits, and what it names stays a session log.
  for (const char* name : {"pugil_hd_port_1.log", "pugil_hd_port_007.log", "pugil_hd_port_123456789.log",
                           "pugil_hd_port_1000000000.log", "pugil_hd_port_18446744073709551616.log"}) {
    EXPECT_TRUE(pugil::IsSessionLogFileName(name)) << name;
  }
  for (const char* name : {"pugil_hd_port_.log", "pugil_hd_port_12345678901a.log", "pugil_hd_port_0a1.log",
                           "pugil_hd_port_001.log.discard", "Pugil_hd_port_001.log", "pugil_hd_port_001.txt",
                           "pugil_hd_port_-01.log", "pugil_hd_port001.log"}) {
    EXPECT_FALSE(pugil::IsSessionLogFileName(name)) << name;
  }
}

// A known log path decides first: its own folder is used. Without one, the last argument chooses
// between the folder beside the program (false) and the user data (true), but a logs folder that
// already exists beside the program wins over the user data.
TEST(LogFilesTest, LogsFolderChoice) {
  TempDir dir;
  const fs::path exe = dir.path() / "bin";
  const fs::path user = dir.path() / "user";
  fs::create_directories(exe);
  EXPECT_EQ(pugil::LogsFolder(exe, user, dir.path() / "x" / "pugil_hd_port_003.log", true), dir.path() / "x");
  EXPECT_EQ(pugil::LogsFolder(exe, user, {}, false), exe / "logs");
  EXPECT_EQ(pugil::LogsFolder(exe, user, {}, true), user / "logs");
  fs::create_directories(exe / "logs");
  EXPECT_EQ(pugil::LogsFolder(exe, user, {}, true), exe / "logs");
  // A bare file name has no folder part, and the result must still be absolute.
  EXPECT_TRUE(fs::path(pugil::LogsFolder(exe, user, "pugil_hd_port_003.log", false)).is_absolute());
}

// The first call finds no logs folder beside the program, so it makes the one in the user data. No
// message means that nothing had to be replaced.
TEST(LogFilesTest, SessionLogGoesBesideTheProgramOrIntoTheUserData) {
  TempDir dir;
  const fs::path exe = dir.path() / "bin";
  const fs::path user = dir.path() / "user";
  fs::create_directories(exe);

  pugil::SessionLogChoice choice = pugil::ChooseSessionLogFile(exe, user);
  EXPECT_EQ(choice.file, user / "logs" / "pugil_hd_port_001.log");
  EXPECT_TRUE(choice.message.empty());
  EXPECT_TRUE(fs::is_directory(user / "logs"));

  // Writing this file also creates the logs folder beside the program. The choice moves there, and
  // numbering goes on from the files found in that folder: 004 gives 005.
  WriteFile(exe / "logs" / "pugil_hd_port_004.log", "");
  choice = pugil::ChooseSessionLogFile(exe, user);
  EXPECT_EQ(choice.file, exe / "logs" / "pugil_hd_port_005.log");
}

// A user-data folder that cannot be made: the log goes beside the program, and the message says so (not "the
// console only"); only with no folder at all is there no file.
TEST(LogFilesTest, UnusableLogsFolderIsExplainedAndTheFileUsedInsteadNamed) {
  TempDir dir;
  const fs::path exe = dir.path() / "bin";
  const fs::path user = dir.path() / "user";
  fs::create_directories(exe);
  // A plain file at this path keeps the logs folder from being made below it.
  WriteFile(user, "a file where the user-data folder should be");
  pugil::SessionLogChoice choice = pugil::ChooseSessionLogFile(exe, user);
  EXPECT_EQ(choice.file, exe / "logs" / "pugil_hd_port_001.log");
  EXPECT_NE(choice.message.find("Cannot write logs to " + (user / "logs").string()), std::string::npos)
      << choice.message;
  EXPECT_NE(choice.message.find("; the log is written to " + choice.file.string() + " instead"), std::string::npos)
      << choice.message;
  EXPECT_EQ(choice.message.find("console only"), std::string::npos) << choice.message;

  fs::remove_all(exe / "logs");
  // Now both places are blocked in the same way. The file path comes back empty, which means
  // console only, and the message names the folder beside the program, the last one tried.
  WriteFile(exe / "logs", "a file where the logs folder should be");
  choice = pugil::ChooseSessionLogFile(exe, user);
  EXPECT_TRUE(choice.file.empty());
  EXPECT_NE(choice.message.find("Cannot write logs to " + (exe / "logs").string()), std::string::npos)
      << choice.message;
  EXPECT_NE(choice.message.find("logging to the console only"), std::string::npos);
}

TEST(LogFilesTest, CrashReportIsFoundAcrossChunkBoundaries) {
  TempDir dir;
  const std::string marker = "CRASH REPORT";
  // The marker has 12 bytes and is placed around multiples of 4096: at 4084 it ends right on the
  // boundary, at 4090 and 4095 it crosses it, at 4096 it starts there, and 9000 lies in the third
  // block. A search that forgets the end of the previous block would fail for the crossing ones.
  for (size_t offset : {size_t(0), size_t(4090), size_t(4095), size_t(4096), size_t(4084), size_t(9000)}) {
    SCOPED_TRACE(offset);
    const fs::path file = dir.path() / "log.log";
    WriteFile(file, std::string(offset, 'a') + marker + std::string(100, 'b'));
    EXPECT_TRUE(pugil::LogContainsCrashReport(file));
    std::string broken = std::string(offset, 'a') + marker + std::string(100, 'b');
    // Changes the space between the two words, so everything but one byte matches. This rules out
    // a search that accepts the halves separately.
    broken[offset + 5] = '_';
    WriteFile(file, broken);
    EXPECT_FALSE(pugil::LogContainsCrashReport(file));
  }
  // A file that cannot be opened counts as having no report.
  EXPECT_FALSE(pugil::LogContainsCrashReport(dir.path() / "missing.log"));
}

}  // namespace
