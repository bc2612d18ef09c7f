#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <cstdlib>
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
