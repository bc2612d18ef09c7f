#include <SDL.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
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

// The box's text is broken at blanks into lines of at most 72 characters, as SDL's box does not wrap it.
TEST(MessageBoxText, LongLinesAreBrokenAtBlanks) {
  struct Case {
    const char* name;
    std::string text;
    size_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"short", "Careful.", 72, "Careful."},
      {"at the width", "aaaa bbbb", 9, "aaaa bbbb"},
      {"one over", "aaaa bbbbb", 9, "aaaa\nbbbbb"},
      {"a long word stays whole", "a bbbbbbbbbbbb c", 5, "a\nbbbbbbbbbbbb\nc"},
      {"line breaks are kept", "aa\n\nbb cc", 4, "aa\n\nbb\ncc"},
      {"runs of blanks are one break", "aa    bb", 4, "aa\nbb"},
      {"characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9", 5, "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9"},
      {"empty", "", 72, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapMessageBoxText(c.text, c.width), c.shown) << c.name;

  // The failed start's text, about 1,500 pixels on one line before: no line is longer than 72 characters now.
  const std::string failed =
      "The game cannot start: its files are damaged or not a supported release of the game. Reinstall them from your "
      "game package with Install Game in the launcher (hold Shift while starting to show it).";
  const std::string shown = WrapMessageBoxText(failed);
  size_t longest = 0;
  size_t lines = 0;
  for (size_t start = 0; start <= shown.size(); ++lines) {
    const size_t end = std::min(shown.find('\n', start), shown.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  EXPECT_LE(longest, 72u);
  EXPECT_GE(lines, 3u);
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
