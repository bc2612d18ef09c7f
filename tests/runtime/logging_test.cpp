#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
struct TempDir {
  pugil::testing::TempFolder folder;
  fs::path path = folder.path();
};

TEST(LoggingTest, OneIdPerCategoryName) {
  const auto core = vela::RegisterLogCategory("core");
  const auto cpu = vela::RegisterLogCategory("cpu");
  EXPECT_NE(core, cpu);
  EXPECT_EQ(vela::RegisterLogCategory("core"), core);
  ASSERT_NE(vela::GetLoggerRaw(core), nullptr);
  EXPECT_EQ(vela::GetLoggerRaw(core)->name(), "core");
  EXPECT_EQ(vela::GetLoggerRaw(100000), nullptr);
  bool found = false;
  for (const auto& c : vela::GetAllCategories()) found |= (c.name == "cpu" && c.id == cpu);
  EXPECT_TRUE(found);
}

TEST(LoggingTest, CaptureSinkKeepsTheNewest2048Lines) {
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  for (int i = 1; i <= 2049; ++i) vela::LogInfo("capture", "line {}", i);
  vela::LogInfo("capture", "ends in newlines\r\n\r\n");
  vela::RemoveSink(sink);
  EXPECT_EQ(sink->count(), 2048u);
  EXPECT_EQ(sink->total(), 2050u);
  EXPECT_EQ(sink->next_index(), 2u);
  const auto lines = sink->Lines();
  ASSERT_EQ(lines.size(), 2048u);
  EXPECT_EQ(lines.front().text, "line 3");
  EXPECT_EQ(lines[lines.size() - 2].text, "line 2049");
  EXPECT_EQ(lines.back().text, "ends in newlines");
  EXPECT_EQ(lines.back().logger, "capture");
}

// The log level flag changed while the program runs takes effect at once, for loggers made before the change.
TEST(LoggingTest, ChangingTheLogLevelFlagAppliesAtOnce) {
  vela::RegisterLogLevelCallback();
  vela::RegisterLogLevelCallback();  // a second registration changes nothing
  vela::RegisterLogCategory("levelcheck");
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  ASSERT_TRUE(vela::cvar::SetFlagByName("log_level", "error"));
  vela::LogWarn("levelcheck", "below the level");
  vela::LogError("levelcheck", "at the level");
  ASSERT_TRUE(vela::cvar::SetFlagByName("log_level", "info"));
  vela::LogInfo("levelcheck", "shown again");
  vela::RemoveSink(sink);
  vela::cvar::ResetToDefault("log_level");
  std::vector<std::string> texts;
  for (const auto& line : sink->Lines()) {
    if (line.logger == "levelcheck") texts.push_back(line.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"at the level", "shown again"}));
}

TEST(LoggingTest, NumberedLogFileTakesTheNextFreeNumber) {
  TempDir dir;
  std::ofstream(dir.path / "pugil_hd_port_001.log") << "old";
  std::ofstream(dir.path / "pugil_hd_port_007.log") << "old";
  std::ofstream(dir.path / "other_050.log") << "old";
  auto config = vela::BuildLogConfig(std::nullopt, "debug", {{"cpu", "error"}});
  config.app_name = "pugil_hd_port";
  config.log_folder = dir.path.string();
  ASSERT_TRUE(vela::InitLogging(config));
  EXPECT_EQ(vela::GetLogFilePath(), dir.path / "pugil_hd_port_008.log");
  vela::LogDebug("core", "debug line reaches the file");
  vela::LogWarn("cpu", "below the cpu level");
  vela::LogError("cpu", "cpu error reaches the file");
  vela::FlushLogging();
  std::ifstream in(dir.path / "pugil_hd_port_008.log");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("debug line reaches the file"), std::string::npos);
  EXPECT_EQ(text.find("below the cpu level"), std::string::npos);
  EXPECT_NE(text.find("cpu error reaches the file"), std::string::npos);
  vela::ShutdownLogging();
  EXPECT_EQ(vela::GetLogFilePath(), std::nullopt);
}

// Every number in the folder counts, however many digits it has, and the next one never overflows: the next log
// is never one already there.
TEST(LoggingTest, TheNextNumberedLogCountsNumbersOfAnyWidth) {
  struct Case {
    std::vector<std::string> present;
    std::string next;
  };
  const std::string nines(30, '9');
  const Case cases[] = {
      {{}, "pugil_hd_port_001.log"},
      {{"pugil_hd_port_999999999.log"}, "pugil_hd_port_1000000000.log"},
      {{"pugil_hd_port_999999999.log", "pugil_hd_port_1000000000.log"}, "pugil_hd_port_1000000001.log"},
      {{"pugil_hd_port_18446744073709551615.log", "pugil_hd_port_2.log"}, "pugil_hd_port_18446744073709551616.log"},
      {{"pugil_hd_port_" + nines + ".log", "pugil_hd_port_" + std::string(29, '9') + "8.log"},
       "pugil_hd_port_1" + std::string(30, '0') + ".log"},
      {{"pugil_hd_port_00000000000000000000041.log", "pugil_hd_port_9.log"}, "pugil_hd_port_042.log"},
      {{"pugil_hd_port_000.log"}, "pugil_hd_port_001.log"},
      {{"pugil_hd_port_12a.log", "pugil_hd_port_.log", "pugil_hd_port_-5.log", "pugil_hd_port_050.log.discard",
        "other_060.log"},
       "pugil_hd_port_001.log"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& name : c.present) std::ofstream(dir.path / name) << "";
    EXPECT_EQ(vela::NextNumberedLogFile(dir.path, "pugil_hd_port"), dir.path / c.next) << c.present.size();
  }
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Thirty lines through the loggers, flushed.
void LogThirtyLines() {
  for (int i = 0; i < 30; ++i) vela::LogInfo("core", "line {}", i);
  vela::FlushLogging();
}

// A log is opened as the crash report is: only a regular file with no other name. With a link, a second name of
// another file, a named pipe or a folder in the log's place the log is refused at once (the pipe is not waited
// for) and nothing reaches what stands there; logging goes on on the console.
TEST(LoggingTest, ALogIsWrittenOnlyIntoARegularFileOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& log, const fs::path& victim)> plant;
  };
  const Case cases[] = {
      {"a link to another file", [](const fs::path& log, const fs::path& victim) { fs::create_symlink(victim, log); }},
      {"a link to nothing yet",
       [](const fs::path& log, const fs::path& victim) {
         fs::remove(victim);
         fs::create_symlink(victim, log);
       }},
      {"a second name of another file",
       [](const fs::path& log, const fs::path& victim) { fs::create_hard_link(victim, log); }},
      {"a named pipe", [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path victim = dir.path / "elsewhere.txt";
    std::ofstream(victim) << "kept\n";
    const fs::path log = dir.path / "pugil_hd_port_004.log";
    c.plant(log, victim);
    EXPECT_FALSE(vela::InitLogging(vela::BuildLogConfig(log, "info", {})));
    EXPECT_EQ(vela::GetLogFilePath(), std::nullopt);
    LogThirtyLines();
    vela::ShutdownLogging();
    EXPECT_EQ(ReadAll(victim), fs::exists(victim) ? "kept\n" : "");
    EXPECT_TRUE(fs::exists(victim) == (std::string(c.what) != "a link to nothing yet"));
  }
}

// What the rule still takes: a log that is already there is appended to (a relaunched instance goes on writing
// it), and a logs folder reached through a link is a folder like any other.
TEST(LoggingTest, AnExistingLogIsAppendedToAndALinkedFolderIsUsed) {
  TempDir dir;
  const fs::path log = dir.path / "pugil_hd_port_002.log";
  std::ofstream(log) << "earlier run\n";
  ASSERT_TRUE(vela::InitLogging(vela::BuildLogConfig(log, "info", {})));
  LogThirtyLines();
  vela::ShutdownLogging();
  const std::string text = ReadAll(log);
  EXPECT_EQ(text.rfind("earlier run\n", 0), 0u);
  EXPECT_NE(text.find("line 29"), std::string::npos);

  fs::create_directory(dir.path / "real");
  fs::create_directory_symlink(dir.path / "real", dir.path / "logs");
  auto config = vela::BuildLogConfig(std::nullopt, "info", {});
  config.app_name = "pugil_hd_port";
  config.log_folder = (dir.path / "logs").string();
  ASSERT_TRUE(vela::InitLogging(config));
  LogThirtyLines();
  vela::ShutdownLogging();
  EXPECT_NE(ReadAll(dir.path / "real" / "pugil_hd_port_001.log").find("line 29"), std::string::npos);
}

// With the ninth-digit log present the next log has ten digits; a link planted under that name counts as a number
// too, so the log goes to the name after it and the file the link names is left alone.
TEST(LoggingTest, ALinkPlantedAtTheNextNumberIsCountedAndNotWrittenThrough) {
  TempDir dir;
  const fs::path victim = dir.path / "elsewhere.txt";
  std::ofstream(victim) << "kept\n";
  const fs::path logs = dir.path / "logs";
  fs::create_directory(logs);
  std::ofstream(logs / "pugil_hd_port_999999999.log") << "";
  fs::create_symlink(victim, logs / "pugil_hd_port_1000000000.log");
  auto config = vela::BuildLogConfig(std::nullopt, "info", {});
  config.app_name = "pugil_hd_port";
  config.log_folder = logs.string();
  ASSERT_TRUE(vela::InitLogging(config));
  EXPECT_EQ(vela::GetLogFilePath(), logs / "pugil_hd_port_1000000001.log");
  LogThirtyLines();
  vela::ShutdownLogging();
  EXPECT_EQ(ReadAll(victim), "kept\n");
  EXPECT_NE(ReadAll(logs / "pugil_hd_port_1000000001.log").find("line 29"), std::string::npos);
}

// What a planted number can still do: a number so long that the next name no longer fits a file name (255 bytes)
// leaves the run without a log file, logging on the console; nothing is written elsewhere and no shorter name is
// taken that another log may already have.
TEST(LoggingTest, ANumberTooLongForTheNextNameLeavesTheConsoleOnly) {
  TempDir dir;
  const std::string longest = "pugil_hd_port_" + std::string(255 - 14 - 4, '9') + ".log";
  std::ofstream(dir.path / longest) << "";
  auto config = vela::BuildLogConfig(std::nullopt, "info", {});
  config.app_name = "pugil_hd_port";
  config.log_folder = dir.path.string();
  EXPECT_FALSE(vela::InitLogging(config));
  LogThirtyLines();
  vela::ShutdownLogging();
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

TEST(LoggingTest, UnwritableLogFileIsReportedAndConsoleGoesOn) {
  auto config = vela::BuildLogConfig(fs::path("/proc/no/such/folder/x.log"), "info", {});
  EXPECT_FALSE(vela::InitLogging(config));
  vela::LogInfo("core", "still logs");
  vela::ShutdownLogging();
}

TEST(LoggingTest, CategoryLevelsComeFromTheConfigTable) {
  TempDir dir;
  std::ofstream(dir.path / "a.toml") << "title = \"x\"\n[log_levels]\ncpu = \"warning\"\ngpu = 3\n";
  std::ofstream(dir.path / "bad.toml") << "[log_levels\n";
  auto levels = vela::ParseCategoryLevelsFromConfig(dir.path / "a.toml");
  EXPECT_EQ(levels, (std::map<std::string, std::string>{{"cpu", "warning"}}));
  EXPECT_TRUE(vela::ParseCategoryLevelsFromConfig(dir.path / "bad.toml").empty());
  EXPECT_TRUE(vela::ParseCategoryLevelsFromConfig(dir.path / "missing.toml").empty());
  EXPECT_EQ(vela::ParseLogLevel("WARNING"), spdlog::level::warn);
  EXPECT_EQ(vela::ParseLogLevel("nonsense"), spdlog::level::info);
}

}  // namespace

namespace {

TEST(LoggingTest, LinesNameTheirFunctionByItsShortQualifiedName) {
  struct Case {
    const char* given;
    const char* shown;
  };
  const Case cases[] = {
      {"virtual std::optional<vela::PathConfig> pugil::PugilonApp::OnFinalizePaths", "pugil::PugilonApp::OnFinalizePaths"},
      {"virtual void pugil::PugilonApp::OnPostInitLogging()", "pugil::PugilonApp::OnPostInitLogging"},
      {"pugil::LoadPlayerSettings", "pugil::LoadPlayerSettings"},
      {"static bool lumo::Launcher::Save(int, const std::string&) const", "lumo::Launcher::Save"},
      {"virtual (anonymous namespace)::WindowHost::OnKeyDown", "(anonymous namespace)::WindowHost::OnKeyDown"},
      {"void pugil::(anonymous namespace)::LauncherDialog::BrowseAndInstall(pugil::InstallKind)",
       "pugil::(anonymous namespace)::LauncherDialog::BrowseAndInstall"},
      {"std::map<std::string, int> pugil::Table<A, B>::Rows() noexcept", "pugil::Table<A, B>::Rows"},
      {"auto pugil::Thing::operator()(int) const", "pugil::Thing::operator()"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vela::ShortFunctionName(c.given), c.shown) << c.given;

  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  sink->set_formatter(vela::MakeLogFormatter("%*%v"));
  vela::AddSink(sink);
  vela::LogFrom("core", spdlog::level::warn, "src/pugil_hd_port_app",
                "virtual std::optional<vela::PathConfig> pugil::PugilonApp::OnFinalizePaths", "text");
  vela::RemoveSink(sink);
  EXPECT_EQ(out.str(), "src/pugil_hd_port_app pugil::PugilonApp::OnFinalizePaths: text\n");
}

}  // namespace
