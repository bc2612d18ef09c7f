#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

bool Running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The program's start as the box test's child runs it: SDL up on the display with its signal handling, a thread
// of its own beside the main one, the "Error" box of a failed start, then the event loop the program goes on to.
TEST(MessageBoxSignalChild, DISABLED_ShowsTheErrorBoxThenRunsTheLoop) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ui::SDLWindowedAppContext context;
  if (!context.Initialize()) _exit(20);
  std::thread beside([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
  beside.detach();
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "The game cannot start: the test's failed start.");
  // A quit the signal left is the loop's to take, as it is elsewhere in the program.
  context.CallInUIThreadDeferred([&context] { context.QuitFromUIThread(0); });
  _exit(context.RunMainMessageLoop() == 0 ? 0 : 21);
}

// While the "Error" box of a failed start is up, SIGTERM and SIGINT (Ctrl+C in the terminal) end the program as
// they do elsewhere: the box goes, with the process that drew it, and the program ends within a bounded wait.
TEST(MessageBoxSignals, SigtermAndSigintEndTheProgramWhileTheErrorBoxIsUp) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A group of its own, as a program started from a terminal has: Ctrl+C reaches the whole group.
      setpgid(0, 0);
      execl(self.c_str(), self.c_str(), "--gtest_filter=MessageBoxSignalChild.DISABLED_ShowsTheErrorBoxThenRunsTheLoop",
            "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
      _exit(22);
    }
    setpgid(child, child);
    // The box is up once the process that draws it runs, or as a window of the program itself.
    std::vector<pid_t> box;
    int status = 0;
    bool ended_early = false;
    for (int wait = 0; wait < 100 && box.empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (waitpid(child, &status, WNOHANG) == child) {
        ended_early = true;
        break;
      }
      box = ChildrenOf(child);
    }
    if (ended_early) GTEST_SKIP() << "no message box can be shown on this display (status " << status << ")";
    if (box.empty()) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // SIGTERM goes to the program alone; Ctrl+C's SIGINT to its whole group.
    ASSERT_EQ(signal_number == SIGTERM ? kill(child, SIGTERM) : kill(-child, SIGINT), 0);
    bool ended = false;
    for (int wait = 0; wait < 100 && !ended; ++wait) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool box_gone = true;
    for (int wait = 0; wait < 50; ++wait) {
      box_gone = std::none_of(box.begin(), box.end(), Running);
      if (box_gone) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    for (const pid_t pid : box) {
      if (Running(pid)) kill(pid, SIGKILL);
    }
    EXPECT_TRUE(ended) << "the program still runs 10 s after the signal";
    EXPECT_TRUE(box_gone) << "the box is still on the screen";
    if (ended && WIFEXITED(status)) EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace vela
