#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/message_box.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/child_processes.h"
#include "tests/support/temp_folder.h"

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

// A text, the width it is wrapped at, and the lines the box shows.
struct WrapCase {
  const char* name;
  std::string text;
  size_t width;
  std::string shown;
};
void ExpectWrapped(const std::vector<WrapCase>& cases) {
  for (const WrapCase& c : cases) EXPECT_EQ(WrapMessageBoxText(c.text, c.width), c.shown) << c.name;
}

// The box's text is broken at blanks into lines of at most 72 characters, as SDL's box does not wrap it.
TEST(MessageBoxText, LongLinesAreBrokenAtBlanks) {
  ExpectWrapped({
      {"short", "Careful.", 72, "Careful."},
      {"at the width", "aaaa bbbb", 9, "aaaa bbbb"},
      {"one over", "aaaa bbbbb", 9, "aaaa\nbbbbb"},
      {"a long word stays whole", "a bbbbbbbbbbbb c", 5, "a\nbbbbbbbbbbbb\nc"},
      {"line breaks are kept", "aa\n\nbb cc", 4, "aa\n\nbb\ncc"},
      {"runs of blanks are one break", "aa    bb", 4, "aa\nbb"},
      {"characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9", 5, "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9"},
      {"empty", "", 72, ""},
  });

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

// A figure and its unit are never parted at a line's end: at every width that would put the break between them,
// the figure goes to the next line with its unit.
TEST(MessageBoxText, AFigureStaysOnTheLineOfItsUnit) {
  ExpectWrapped({
      // "Free space still needed: 28.7" is 29 characters, " kB." four more.
      {"size, 29", "Free space still needed: 28.7 kB.", 29, "Free space still needed:\n28.7 kB."},
      {"size, 30", "Free space still needed: 28.7 kB.", 30, "Free space still needed:\n28.7 kB."},
      {"size, 32", "Free space still needed: 28.7 kB.", 32, "Free space still needed:\n28.7 kB."},
      {"size, 33: all of it", "Free space still needed: 28.7 kB.", 33, "Free space still needed: 28.7 kB."},
      {"size, 28: the break before the figure anyway", "Free space still needed: 28.7 kB.", 28,
       "Free space still needed:\n28.7 kB."},
      {"bytes", "It holds 1,000 bytes", 15, "It holds\n1,000 bytes"},
      {"one byte", "just 1 byte", 6, "just\n1 byte"},
      {"a share", "Downloading 40 %", 14, "Downloading\n40 %"},
      {"a time in brackets", "ping (12 ms)", 8, "ping\n(12 ms)"},
      {"seconds", "for 5 s without", 5, "for\n5 s\nwithout"},
      {"a pair longer than the line stays whole", "a 999.9 MiB/s b", 6, "a\n999.9 MiB/s\nb"},
      {"a number without a unit breaks as any word", "200 files", 4, "200\nfiles"},
      {"a word that is no figure", "v2. kB", 3, "v2.\nkB"},
      {"runs of blanks between them", "room: 12.3   kB", 10, "room:\n12.3 kB"},
      {"a multiplier and what it multiplies", "is off. 2\xC3\x97 MSAA is fastest", 8,
       "is off.\n2\xC3\x97 MSAA\nis\nfastest"},
      {"a size", "Window 1280 \xC3\x97 720 px", 8, "Window\n1280 \xC3\x97 720 px"},
      {"a version is one word", "version 0.0.2.3; removing", 8, "version\n0.0.2.3;\nremoving"},
  });

  // The start's box on a full disk, at the box's width: before, its second line ended in "28.7" and "kB." began
  // the third. At every width the figure and its unit share a line.
  const std::string full =
      "The installation is incomplete: an earlier update could not be undone because the installation's disk is "
      "full. Free space still needed: 28.7 kB. Free that space on the installation's disk, then start the program "
      "again; the earlier files are put back then.";
  EXPECT_NE(WrapMessageBoxText(full).find("\n28.7 kB. Free"), std::string::npos) << WrapMessageBoxText(full);
  for (size_t width = 8; width <= 120; ++width) {
    const std::string shown = WrapMessageBoxText(full, width);
    EXPECT_NE(shown.find("28.7 kB."), std::string::npos) << width << ":\n" << shown;
  }
}

// Texts drawn at random from words, figures, units (some with punctuation after them) and runs of blanks, wrapped
// at random widths: the words come out in their order, a line is longer than the width only when it is one word or
// one figure with its unit, no line could have taken the next line's first word, and no line ends in a figure whose
// unit begins the next. PUGIL_BOX_WRAP_SEED and PUGIL_BOX_WRAP_ROUNDS choose other texts and more of them.
TEST(MessageBoxText, SeededTextsKeepEveryFigureWithItsUnit) {
  const char* seed_text = std::getenv("PUGIL_BOX_WRAP_SEED");
  const char* rounds_text = std::getenv("PUGIL_BOX_WRAP_ROUNDS");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 9090u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 2000;
  std::mt19937 random(seed);
  const std::vector<std::string> plain = {"Free", "space", "still", "needed:", "the", "disk", "\xC3\xA9t\xC3\xA9",
                                          "v2.", "files", "(x)", "a", "installation's"};
  const std::vector<std::string> figures = {"28.7", "1,000", "0", "999.9", "(12", "12", "1.0"};
  const std::vector<std::string> units = {"kB", "kB.", "MB,", "bytes", "byte", "%", "ms)", "s", "px", "MiB/s"};
  const auto count = [](std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  const auto split = [](std::string_view text, char at) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
      const size_t end = std::min(text.find(at, start), text.size());
      parts.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  };
  const auto is_unit = [&](const std::string& word) {
    return std::find(units.begin(), units.end(), word) != units.end();
  };
  const auto is_figure = [&](const std::string& word) {
    return std::find(figures.begin(), figures.end(), word) != figures.end();
  };
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> words;
    std::string text;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      const unsigned kind = random() % 4;
      std::vector<std::string> drawn;
      if (kind == 0) {
        drawn = {figures[random() % figures.size()], units[random() % units.size()]};
      } else if (kind == 1) {
        drawn = {figures[random() % figures.size()]};
      } else {
        drawn = {plain[random() % plain.size()]};
      }
      for (const std::string& word : drawn) {
        if (!text.empty()) text += std::string(1 + random() % 3, ' ');
        text += word;
        words.push_back(word);
      }
    }
    const size_t width = 4 + random() % 40;
    const std::string shown = WrapMessageBoxText(text, width);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", width " +
                 std::to_string(width) + ": [" + text + "]\n" + shown);
    const std::vector<std::string> lines = split(shown, '\n');
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      ASSERT_FALSE(line.empty());
      const std::vector<std::string> line_words = split(line, ' ');
      out.insert(out.end(), line_words.begin(), line_words.end());
      const bool one_word = line_words.size() == 1 || (line_words.size() == 2 && is_figure(line_words[0]) &&
                                                       is_unit(line_words[1]));
      EXPECT_TRUE(count(line) <= width || one_word) << line;
    }
    ASSERT_EQ(out, words);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::vector<std::string> here = split(lines[i], ' ');
      const std::vector<std::string> next = split(lines[i + 1], ' ');
      EXPECT_FALSE(is_figure(here.back()) && is_unit(next.front())) << "parted after line " << i;
      // The next line's first word, with its unit when it has one, did not fit here.
      std::string first = next.front();
      if (next.size() > 1 && is_figure(next[0]) && is_unit(next[1])) first += " " + next[1];
      EXPECT_GT(count(lines[i]) + 1 + count(first), width) << "line " << i << " had room for " << first;
    }
  }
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
  const ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "dummy driver");
  FlushLogging();
  EXPECT_NE(log_.str().find("no video yet"), std::string::npos);
  EXPECT_NE(log_.str().find("dummy driver"), std::string::npos);
}

// --- Signals while a box is up ----------------------------------------------------------------------------

using pugil::testing::ProcessEntry;
using pugil::testing::SignalRound;
using pugil::testing::SignalWhileUp;

// The program's start as the box tests' child runs it: SDL up with its signal handling (a signal asks the event
// loop to quit), a thread of its own beside the main one, the "Error" box of a failed start, then the event loop the
// program goes on to, which only a quit ends.
int ShowTheErrorBoxThenRunTheLoop(const char* video_driver) {
  // Like the program, this one collects no process but its own children (every test program starts as the
  // collector of what its children leave): what its box processes leave goes to whoever collects for it.
  prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0);
  InitLoggingEarly();
  setenv("SDL_VIDEODRIVER", video_driver, 1);
  ui::SDLWindowedAppContext context;
  if (!context.Initialize()) return 20;
  std::thread beside([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
  beside.detach();
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, "The game cannot start: the test's failed start.");
  return context.RunMainMessageLoop() == 0 ? 0 : 21;
}

TEST(MessageBoxSignalChild, DISABLED_ShowsTheErrorBoxThenRunsTheLoop) { _exit(ShowTheErrorBoxThenRunTheLoop("x11")); }

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// How a box process ended, for PUGIL_TEST_BOX_ENDS: "exit 127", "signal 15"...
void NoteEnd(const char* which, int status) {
  const char* ends = std::getenv("PUGIL_TEST_BOX_ENDS");
  if (!ends) return;
  std::ofstream(ends, std::ios::app) << which << ' '
                                      << (WIFEXITED(status)     ? "exit " + std::to_string(WEXITSTATUS(status))
                                          : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                                : std::string("?"))
                                      << '\n';
}

// SDL 2.26 on a desktop without a window manager: it draws its own box in a forked copy of the program, which
// does not get it up there (here it never ends by itself, or it fails at once); once that copy has ended, SDL runs
// the desktop's dialog program instead, in a second process forked only then. How each ended goes into the file
// PUGIL_TEST_BOX_ENDS names, when it is set.
// With PUGIL_TEST_BOX=in-process the box is drawn by the program itself, as SDL does where it cannot fork, and
// nothing but the end of the program takes it away. With "copy-ends-later" the copy fails after a moment, and once
// it is collected its id goes into the file PUGIL_TEST_BOX_COLLECTED names, after the second process was forked.
int BoxInTwoProcesses(uint32_t, const char*, const char*) {
  const char* kind = std::getenv("PUGIL_TEST_BOX");
  const std::string box = kind ? kind : "";
  if (box == "in-process") {
    if (const char* up = std::getenv("PUGIL_TEST_BOX_UP")) std::ofstream(up) << "up\n";
    for (;;) pause();
  }
  const bool copy_fails = box == "copy-fails" || box == "stubborn";
  const pid_t copy = fork();
  if (copy == 0) {
    if (copy_fails) _exit(1);
    if (box == "copy-ends-later") {
      usleep(300000);
      _exit(1);
    }
    for (;;) pause();
  }
  if (copy < 0) return -1;
  NoteEnd("copy", WaitForChild(copy));
  const pid_t dialog = fork();
  if (dialog == 0) {
    // A stubborn dialog program ignores SIGTERM and has a helper of its own.
    if (box == "stubborn") execlp("sh", "sh", "-c", "trap '' TERM; sleep 600 & wait", static_cast<char*>(nullptr));
    execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (dialog < 0) return -1;
  if (const char* collected = std::getenv("PUGIL_TEST_BOX_COLLECTED")) {
    const std::string part = std::string(collected) + ".part";
    std::ofstream(part) << copy << '\n';
    std::filesystem::rename(part, collected);
  }
  const int status = WaitForChild(dialog);
  NoteEnd("dialog", status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

TEST(MessageBoxSignalChild, DISABLED_ShowsABoxOfTwoProcessesThenRunsTheLoop) {
  SetMessageBoxDrawerForTesting(&BoxInTwoProcesses);
  _exit(ShowTheErrorBoxThenRunTheLoop("dummy"));
}

// What makes the box up for a round: a process below the program named `name`, or any when that is empty.
std::function<bool(pid_t)> BoxProcessUp(std::string name = {}) {
  return [name](pid_t program) {
    for (const ProcessEntry& p : pugil::testing::RunningDescendantsOf(program)) {
      if (name.empty() || p.name == name) return true;
    }
    return false;
  };
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Whether the lines of `ends` are `expected`, one by one, where an expected line "a b|c" allows "a b" and "a c".
bool EndedAsExpected(const std::string& ends, const std::vector<std::string>& expected) {
  std::istringstream lines(ends);
  std::string line;
  size_t at = 0;
  for (; std::getline(lines, line); ++at) {
    if (at >= expected.size()) return false;
    const std::string& want = expected[at];
    const size_t blank = want.find(' ');
    const std::string which = want.substr(0, blank + 1);
    bool matched = false;
    for (size_t from = blank + 1; from <= want.size();) {
      const size_t bar = std::min(want.find('|', from), want.size());
      matched = matched || line == which + want.substr(from, bar - from);
      from = bar + 1;
    }
    if (!matched) return false;
  }
  return at == expected.size();
}

const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "SIGKILL";
  }
}

// The two signals that the box takes while it is up (SIGINT, SIGTERM); the others end the program at once.
bool TakenByTheBox(int signal_number) { return signal_number == SIGINT || signal_number == SIGTERM; }

std::string Self() { return pugil::testing::kThisProgram; }

// One round of the program with the test's box of kind `box` (PUGIL_TEST_BOX): up once a process named
// `box_process` runs below the program (any process for ""; the program's own box, nullptr, tells when it is up).
// With `ends`, how the box's processes ended goes into that file.
SignalRound FakeBoxRound(const char* box, const char* box_process, int signal_number, const std::string& ends = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(2), int ignored = 0,
                         std::chrono::milliseconds settle = std::chrono::milliseconds(500)) {
  pugil::testing::TempFolder folder;
  const std::string box_up = folder.File("box-up");
  const std::function<bool(pid_t)> up =
      box_process ? BoxProcessUp(box_process)
                  : std::function<bool(pid_t)>([box_up](pid_t) { return std::filesystem::exists(box_up); });
  std::vector<std::pair<std::string, std::string>> environment = {{"PUGIL_TEST_BOX", box}, {"PUGIL_TEST_BOX_UP", box_up}};
  if (!ends.empty()) environment.emplace_back("PUGIL_TEST_BOX_ENDS", ends);
  return SignalWhileUp({Self(), "--gtest_filter=MessageBoxSignalChild.DISABLED_ShowsABoxOfTwoProcessesThenRunsTheLoop",
                        "--gtest_also_run_disabled_tests"},
                       signal_number, environment, up, limit, ignored, settle);
}

// A round that ended: through the program's event loop, or else as the signal's default ends it; nothing left;
// the log says once that this signal closed the box.
// A signal that the box does not take ends the program as that signal does, and nothing is left either.
void ExpectEndedBy(const SignalRound& round, int signal_number, bool through_the_loop) {
  if (!round.status) return;
  if (!TakenByTheBox(signal_number)) {
    EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
        << "it ends as the signal ends it (status " << *round.status << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left) << " (box: "
                                    << pugil::testing::Describe(round.up_processes) << ")";
    EXPECT_EQ(CountOf(round.output, "The message box was closed by"), 0u) << round.output;
    return;
  }
  if (through_the_loop) {
    EXPECT_TRUE(WIFEXITED(*round.status) && WEXITSTATUS(*round.status) == 0)
        << "it ends through its event loop (status " << *round.status << ")\n" << round.output;
  } else {
    EXPECT_TRUE(WIFSIGNALED(*round.status) && WTERMSIG(*round.status) == signal_number)
        << "it ends as the signal's default ends it (status " << *round.status << ")\n" << round.output;
  }
  EXPECT_TRUE(round.left.empty()) << "left behind: " << pugil::testing::Describe(round.left);
  EXPECT_EQ(CountOf(round.output, std::string("The message box was closed by ") + SignalName(signal_number)), 1u)
      << round.output;
}

// One SIGTERM or SIGINT ends the program while its box is up, however many processes draw the box one after the
// other: the box goes with every process of it, the program ends through its own event loop within 2 s, and the
// log says once what closed the box. The box is SDL's on a desktop without a window manager: first a forked copy
// of the program, then (after the copy has ended) a second process, forked after the signal was taken when the
// signal ended the copy. A box process ends at once, by itself or by SIGTERM: only one that ignores SIGTERM waits
// for the SIGKILL that follows.
TEST(MessageBoxSignals, OneSignalEndsTheProgramWhateverNumberOfProcessesDrawTheBox) {
  struct Case {
    const char* name;
    const char* box;          // PUGIL_TEST_BOX
    const char* box_process;  // the process the signal waits for
    bool through_the_loop;    // it ends through its event loop; else by the signal's default
    std::vector<std::string> ends;  // how the box's processes ended (a late one may end either way)
  };
  const Case cases[] = {
      {"signal while the forked copy draws", "copy-stays", "", true, {"copy signal 15", "dialog exit 127|signal 15"}},
      {"signal while the second process draws", "copy-fails", "sleep", true, {"copy exit 1", "dialog signal 15"}},
      {"a dialog program that ignores SIGTERM, with a helper", "stubborn", "sleep", true,
       {"copy exit 1", "dialog signal 9"}},
      {"a box of the program itself", "in-process", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(c.name) + ", " + SignalName(signal_number));
      pugil::testing::TempFolder folder;
      const std::string ends = folder.File("ends");
      const SignalRound round = FakeBoxRound(c.box, c.box_process, signal_number, ends);
      EXPECT_TRUE(EndedAsExpected(pugil::testing::TempFolder::Read(ends), c.ends))
          << "the box's processes ended so:\n" << pugil::testing::TempFolder::Read(ends);
      ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
      ASSERT_TRUE(round.status) << "the program still runs 2 s after one signal (box: "
                                << pugil::testing::Describe(round.up_processes) << ")\n" << round.output;
      ExpectEndedBy(round, signal_number, c.through_the_loop);
    }
  }
}

// A program started with a signal ignored (as a background job of a non-interactive shell starts with SIGINT
// ignored, so that the Ctrl+C meant for the script passes it by) leaves it ignored while its box is up: that signal
// (SIGINT to the program's whole group, as Ctrl+C sends it) leaves the program and every process of its box as they
// were; the other one still ends the program, within 10 s, with every process of the box (each at once, by
// SIGTERM or by itself, also where SIGTERM was the one ignored), and the log says that one closed the box.
TEST(MessageBoxSignals, ASignalIgnoredAtTheStartStaysIgnoredWhileTheBoxIsUpAndTheOtherEndsTheProgram) {
  struct Case {
    const char* name;
    const char* box;          // PUGIL_TEST_BOX
    const char* box_process;  // the process the signal waits for
    bool through_the_loop;
    std::vector<std::string> ends;  // how the box's processes ended: at once, also with SIGTERM ignored
  };
  const Case cases[] = {
      {"the forked copy draws", "copy-stays", "", true, {"copy signal 15", "dialog exit 127|signal 15"}},
      {"the second process draws", "copy-fails", "sleep", true, {"copy exit 1", "dialog signal 15"}},
      {"a box of the program itself", "in-process", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    for (const auto& [ignored, signal_number] : {std::pair{SIGINT, SIGTERM}, std::pair{SIGTERM, SIGINT}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + SignalName(ignored) + " ignored");
      pugil::testing::TempFolder folder;
      const std::string ends = folder.File("ends");
      const SignalRound round = FakeBoxRound(c.box, c.box_process, signal_number, ends, std::chrono::seconds(10), ignored);
      EXPECT_TRUE(EndedAsExpected(pugil::testing::TempFolder::Read(ends), c.ends))
          << "the box's processes ended so:\n" << pugil::testing::TempFolder::Read(ends);
      ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
      EXPECT_TRUE(round.kept_up) << "after " << SignalName(ignored) << " the box had "
                                 << pugil::testing::Describe(round.up_processes)
                                 << ", gone: " << pugil::testing::Describe(round.gone) << "\n" << round.output;
      ASSERT_TRUE(round.status) << "the program still runs 10 s after " << SignalName(signal_number) << "\n"
                                << round.output;
      ExpectEndedBy(round, signal_number, c.through_the_loop);
      EXPECT_EQ(CountOf(round.output, std::string("The message box was closed by ") + SignalName(ignored)), 0u)
          << round.output;
    }
  }
}

// A closed terminal (SIGHUP to the program's group), Ctrl+\ (SIGQUIT to it) and a kill of the program (SIGKILL, as
// any end that no handler sees) end the program as these signals do, however many processes draw its box: every
// process of the box, with what it started, learns of the program's end by itself and is gone within a second.
TEST(MessageBoxSignals, AClosedTerminalCtrlBackslashOrAKillEndTheProgramWithEveryBoxProcess) {
  struct Case {
    const char* name;
    const char* box;          // PUGIL_TEST_BOX
    const char* box_process;  // the process the signal waits for
  };
  const Case cases[] = {
      {"the forked copy draws", "copy-stays", ""},
      {"the second process draws", "copy-fails", "sleep"},
      {"a dialog program that ignores SIGTERM, with a helper", "stubborn", "sleep"},
      {"a box of the program itself", "in-process", nullptr},
  };
  for (const Case& c : cases) {
    for (const int signal_number : {SIGHUP, SIGQUIT, SIGKILL}) {
      SCOPED_TRACE(std::string(c.name) + ", " + SignalName(signal_number));
      const SignalRound round = FakeBoxRound(c.box, c.box_process, signal_number, {}, std::chrono::seconds(10));
      ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
      ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal\n" << round.output;
      ExpectEndedBy(round, signal_number, false);
    }
  }
}

// Signals at moments drawn at random while the test's box is up (during the forked copy, as it ends by itself,
// while the second process is forked or draws), each signal alone or after the other one, which the program then
// started with ignored, or a closed terminal's SIGHUP, Ctrl+\'s SIGQUIT or a SIGKILL: the program ends through its
// event loop (or, for its own box and for the signals the box does not take, as the signal's default ends it) with
// every process of its box, no box process waits for a SIGKILL, and the log says once what closed the box.
// PUGIL_BOX_SIGNAL_SEED and PUGIL_BOX_SIGNAL_ROUNDS choose other moments and more of them.
TEST(MessageBoxSignals, SignalsAtRandomMomentsEndTheProgramAndEveryBoxProcessAtOnce) {
  struct Kind {
    const char* box;
    const char* box_process;
    bool through_the_loop;
    std::vector<std::string> ends;
  };
  const Kind kinds[] = {
      {"copy-stays", "", true, {"copy signal 15", "dialog exit 127|signal 15"}},
      {"copy-fails", "sleep", true, {"copy exit 1", "dialog signal 15"}},
      {"copy-ends-later", "", true, {"copy exit 1|signal 15", "dialog exit 127|signal 15"}},
      {"in-process", nullptr, false, {}},
  };
  const char* seed_text = std::getenv("PUGIL_BOX_SIGNAL_SEED");
  const char* rounds_text = std::getenv("PUGIL_BOX_SIGNAL_ROUNDS");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 8311u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 8;
  std::mt19937 random(seed);
  for (int round_number = 0; round_number < rounds; ++round_number) {
    const Kind& kind = kinds[random() % std::size(kinds)];
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGKILL};
    const int signal_number = signals[random() % std::size(signals)];
    const bool taken = TakenByTheBox(signal_number);
    const int ignored = taken && random() % 3 == 0 ? (signal_number == SIGTERM ? SIGINT : SIGTERM) : 0;
    const auto settle = std::chrono::milliseconds(random() % 600);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round_number) + ": " + kind.box + ", " +
                 SignalName(signal_number) + " " + std::to_string(settle.count()) + " ms after it came up" +
                 (ignored ? std::string(", ") + SignalName(ignored) + " ignored and sent first" : ""));
    pugil::testing::TempFolder folder;
    const std::string ends = folder.File("ends");
    const SignalRound round = FakeBoxRound(kind.box, kind.box_process, signal_number, ends, std::chrono::seconds(10),
                                           ignored, settle);
    ASSERT_TRUE(round.up) << "the box never came up:\n" << round.output;
    ASSERT_TRUE(round.status) << "the program still runs 10 s after the signal\n" << round.output;
    ExpectEndedBy(round, signal_number, kind.through_the_loop);
    // (The drawer that notes how the box's processes ended goes with the program at a signal it does not take.)
    if (taken) {
      EXPECT_TRUE(EndedAsExpected(pugil::testing::TempFolder::Read(ends), kind.ends))
          << "the box's processes ended so:\n" << pugil::testing::TempFolder::Read(ends);
    }
    if (ignored) {
      EXPECT_EQ(CountOf(round.output, std::string("The message box was closed by ") + SignalName(ignored)), 0u)
          << round.output;
    }
  }
}

// A box process that SDL has collected before the signal leaves its id free for another process, which may lead a
// process group of its own under that id: the signal ends the box that is up and leaves that other group alone.
// Made where the test can choose the ids (a process-id space of its own).
TEST(MessageBoxSignals, TheIdOfABoxProcessCollectedBeforeTheSignalIsLeftToWhoeverHasItNow) {
  pugil::testing::TempFolder folder;
  const std::string collected = folder.File("collected");
  const std::string output = folder.File("output.txt");
  const std::string self = Self();
  std::string why;
  const std::optional<int> code = pugil::testing::RunInOwnIdSpace(
      [&]() -> int {
        const pid_t program = fork();
        if (program == 0) {
          pugil::testing::SetChildSignals();
          const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
          if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
          }
          setenv("PUGIL_TEST_BOX", "copy-ends-later", 1);
          setenv("PUGIL_TEST_BOX_COLLECTED", collected.c_str(), 1);
          execl(self.c_str(), self.c_str(),
                "--gtest_filter=MessageBoxSignalChild.DISABLED_ShowsABoxOfTwoProcessesThenRunsTheLoop",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
          _exit(127);
        }
        if (program < 0) return 10;
        // The copy's id, once SDL (here the drawer) has collected the copy and forked the second process.
        pid_t copy = 0;
        for (int wait = 0; wait < 1000 && copy == 0; ++wait) {
          std::ifstream(collected) >> copy;
          if (copy == 0) usleep(10000);
        }
        if (copy == 0) return 11;
        // Another group under the copy's id, once it is free: the keeper of the copy's group ends with the copy
        // and holds the group's id until it is collected, here by the space's first process, as init collects
        // what comes back to it.
        pid_t other = -1;
        for (int wait = 0; wait < 1000 && other < 0; ++wait) {
          siginfo_t info{};
          while (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0 &&
                 info.si_pid != program) {
            waitpid(info.si_pid, nullptr, 0);
            info = {};
          }
          other = pugil::testing::ForkWithId(copy);
          if (other < 0) usleep(1000);
        }
        if (other == 0) {
          setpgid(0, 0);
          for (;;) pause();
        }
        if (other < 0) return 12;
        setpgid(other, other);  // its group is there before the signal, whichever of the two runs first
        usleep(300000);  // the second process is up
        kill(program, SIGTERM);
        int status = 0;
        pid_t ended = 0;
        for (int wait = 0; wait < 1000 && ended == 0; ++wait) {
          ended = waitpid(program, &status, WNOHANG);
          if (ended == 0) usleep(10000);
        }
        if (ended != program) return 13;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 14;
        usleep(300000);
        return waitpid(other, &status, WNOHANG) == 0 ? 0 : 15;
      },
      std::chrono::seconds(30), &why);
  if (!code) GTEST_SKIP() << "no process-id space of the test's own: " << why;
  const std::string said = pugil::testing::TempFolder::Read(output);
  EXPECT_NE(*code, -1) << "the round did not end within 30 s\n" << said;
  EXPECT_NE(*code, 15) << "the other group's process was ended by the program's signal\n" << said;
  EXPECT_EQ(*code, 0) << said;
  EXPECT_EQ(CountOf(said, "The message box was closed by SIGTERM"), 1u) << said;
}

// While the "Error" box of a failed start is up, SIGTERM and SIGINT (Ctrl+C in the terminal) end the program as
// they do elsewhere: the box goes, with the process that drew it, and the program ends within a bounded wait.
// This is SDL's own box, drawn however this desktop lets it.
TEST(MessageBoxSignals, SigtermAndSigintEndTheProgramWhileTheErrorBoxIsUp) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(SignalName(signal_number));
    const SignalRound round = SignalWhileUp(
        {Self(), "--gtest_filter=MessageBoxSignalChild.DISABLED_ShowsTheErrorBoxThenRunsTheLoop",
         "--gtest_also_run_disabled_tests"},
        signal_number, {}, BoxProcessUp());
    if (round.status && WIFEXITED(*round.status) && WEXITSTATUS(*round.status) == 20 && !round.up) {
      GTEST_SKIP() << "no message box can be shown on this display:\n" << round.output;
    }
    ASSERT_TRUE(round.status) << "the program still runs 2 s after the signal (box: "
                              << pugil::testing::Describe(round.up_processes) << ")\n" << round.output;
    EXPECT_TRUE(round.left.empty()) << "the box is still on the screen: " << pugil::testing::Describe(round.left);
    if (WIFEXITED(*round.status)) EXPECT_EQ(WEXITSTATUS(*round.status), 0) << round.output;
  }
}

}  // namespace
}  // namespace vela
