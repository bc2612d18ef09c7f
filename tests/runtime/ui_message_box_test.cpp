#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/message_box.h"

namespace vela {
namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    sink_->set_pattern("%n %l %v");
    AddSink(sink_);
    Logger("core").set_level(spdlog::level::debug);
  }
  void TearDown() override {
    RemoveSink(sink_);
    SetMessageBoxHook(nullptr);
  }

  std::ostringstream log_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

TEST_F(MessageBoxTest, TheHookCapturesTheBoxAndTheBoxIsNoted) {
  std::vector<std::pair<SimpleMessageBoxType, std::string>> shown;
  SetMessageBoxHook([&](SimpleMessageBoxType type, std::string_view text) { shown.emplace_back(type, text); });
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "Failed to load GPU plugin 'xenos'. See log for details.");
  ShowSimpleMessageBox(SimpleMessageBoxType::kHelp, "Just so you know.");
  ShowSimpleMessageBox(SimpleMessageBoxType::kWarning, "Careful.");

  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(static_cast<int>(shown[0].first), 2);
  EXPECT_EQ(shown[0].second, "Failed to load GPU plugin 'xenos'. See log for details.");
  EXPECT_EQ(shown[1].first, SimpleMessageBoxType::kHelp);
  FlushLogging();
  const std::string log = log_.str();
  // The callers log the text at its own level; the box adds only a debug note, so no line appears twice.
  EXPECT_NE(log.find("core debug Message box (Error): Failed to load GPU plugin 'xenos'. See log for details."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("core debug Message box (Information): Just so you know."), std::string::npos) << log;
  EXPECT_NE(log.find("core debug Message box (Warning): Careful."), std::string::npos) << log;
  EXPECT_EQ(log.find("core error"), std::string::npos) << log;
}

TEST_F(MessageBoxTest, SetMessageBoxHookReturnsThePreviousHook) {
  int first = 0;
  EXPECT_FALSE(SetMessageBoxHook([&](SimpleMessageBoxType, std::string_view) { ++first; }));
  MessageBoxHook previous = SetMessageBoxHook(nullptr);
  ASSERT_TRUE(previous);
  previous(SimpleMessageBoxType::kError, "x");
  EXPECT_EQ(first, 1);
}

TEST_F(MessageBoxTest, WithoutARealDisplayNothingIsShownAndNothingBlocks) {
  // No video at all, then SDL's dummy driver: both only note the box.
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "no video yet");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "dummy driver");
  FlushLogging();
  EXPECT_NE(log_.str().find("no video yet"), std::string::npos);
  EXPECT_NE(log_.str().find("dummy driver"), std::string::npos);
}

}  // namespace
}  // namespace vela
