/*
 * Checks monitor ordering and choice, the test a saved window rectangle must pass, font paths,
 * window placement and crash reports. The plain TEST cases for monitors, rectangles and fonts work
 * on values alone, while DisplayTest runs SDL's video subsystem on the dummy driver and owns the
 * windows its cases open. The first-show placement outlives a single test: arming sets it, the
 * first ordinary window shown uses it, and taking it returns the result and clears it. The crash
 * case forks, lets the child die on a bad write and reads the child's log from the parent.
 */
#include "src/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/src/support/temp_folder.h"
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "src/log_policy.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/child_processes.h"

namespace {

namespace fs = std::filesystem;
using pugil::LauncherPlacement;
using pugil::MonitorInfo;
using pugil::ScreenRect;
using pugil::testing::LogLines;
using pugil::testing::ReadFile;
using pugil::testing::TempDir;

// The other fields keep the defaults of MonitorInfo. The tests tell monitors apart by `left`, so
// the entries of one list need different values.
MonitorInfo Monitor(int32_t left, bool primary) {
  MonitorInfo m;
  m.left = left;
  m.width = 1920;
  m.height = 1080;
  m.primary = primary;
  return m;
}

TEST(MonitorChoiceTest, SettingNamesAPositionInThePrimaryFirstList) {
  std::vector<MonitorInfo> monitors = {Monitor(-1920, false), Monitor(0, true), Monitor(1920, false)};
  // The primary starts in the middle. Ordering moves it to the front and keeps the other two in
  // their relative order: -1920, 0, 1920 becomes 0, -1920, 1920.
  pugil::OrderPrimaryFirst(monitors);
  ASSERT_EQ(monitors[0].left, 0);
  EXPECT_EQ(monitors[1].left, -1920);
  EXPECT_EQ(monitors[2].left, 1920);

  struct Case {
    int32_t setting;
    int32_t chosen_left;
  };
  // Settings count from 1, so 2 picks monitors[1] at -1920. 4, 0 and -1 lie outside 1 to 3 and
  // fall back to the primary at 0.
  for (const Case& c : {Case{1, 0}, Case{2, -1920}, Case{3, 1920}, Case{4, 0}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.setting);
    ASSERT_NE(pugil::ChooseMonitor(monitors, c.setting), nullptr);
    EXPECT_EQ(pugil::ChooseMonitor(monitors, c.setting)->left, c.chosen_left);
  }
  const std::vector<MonitorInfo> two = {Monitor(0, true), Monitor(1920, false)};
  EXPECT_EQ(pugil::ChooseMonitor(two, 5)->left, 0);
  const std::vector<MonitorInfo> no_primary = {Monitor(100, false), Monitor(200, false)};
  // With no primary in the list the fallback is the first entry.
  EXPECT_EQ(pugil::ChooseMonitor(no_primary, 0)->left, 100);
  // An empty list yields null, so a caller has to check the result before using it.
  EXPECT_EQ(pugil::ChooseMonitor({}, 1), nullptr);
}

TEST(PlacementTest, SavedRectangleMustBeLargeEnoughAndOnAWorkArea) {
  // Edges are left, top, right, bottom. The areas meet at x = 1920, and the first ends at y =
  // 1040, which the overlap cases below count from.
  const std::vector<ScreenRect> areas = {{0, 0, 1920, 1040}, {1920, 0, 3840, 1080}};
  struct Case {
    const char* name;
    LauncherPlacement placement;
    bool on_screen;
  };
  // Both limits are tried from each side. Size: 419 - 100 = 319 is too narrow, 420 - 100 = 320 is
  // enough. Overlap: {-700, 990, 100, 1300} covers x 0 to 100 and y 990 to 1040 of the first area,
  // 100 x 50, and passes; one pixel less in either direction fails. The last case shows that the
  // maximized flag does not rescue a rectangle outside both areas.
  const Case cases[] = {
      {"inside", {100, 100, 900, 700, false}, true},
      {"319 wide", {100, 100, 419, 700, false}, false},
      {"239 high", {100, 100, 900, 339, false}, false},
      {"320 x 240", {100, 100, 420, 340, false}, true},
      {"100 x 49 overlap", {-700, 991, 100, 1300, false}, false},
      {"100 x 50 overlap", {-700, 990, 100, 1300, false}, true},
      {"99 x 50 overlap", {-701, 990, 99, 1300, false}, false},
      {"on the second area", {3000, 500, 4000, 900, false}, true},
      {"far away", {8000, 8000, 9000, 9000, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pugil::IsPlacementOnScreen(c.placement, areas), c.on_screen);
  }
  // The rectangle that passed as "inside" fails once there are no work areas to hold it.
  EXPECT_FALSE(pugil::IsPlacementOnScreen({100, 100, 900, 700, false}, {}));
}

TEST(UiFontsTest, ThreeFontsInOneFolder) {
  const pugil::UiFonts fonts = pugil::UiFontPaths();
  EXPECT_EQ(fonts.regular.parent_path(), fonts.bold.parent_path());
  EXPECT_EQ(fonts.semibold.parent_path(), fonts.bold.parent_path());
  EXPECT_EQ(fonts.regular.extension(), ".ttf");
  EXPECT_NE(fonts.regular, fonts.bold);
}

// The video system with SDL's display-less driver: one display, windows that keep their rectangles.
class DisplayTest : public ::testing::Test {
 protected:
  // SDL picks its driver while the subsystem starts, so SDL_VIDEODRIVER must be set by now.
  // driver_ sees to that as a member: it is constructed before SetUp and destroyed after TearDown.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Clears a placement the test left armed, which could otherwise move the first window of a
    // later test.
    pugil::TakeFirstShowPlacement();
    for (SDL_Window* w : windows_) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Without SDL_WINDOW_HIDDEN the window is shown as it is created, so this call alone can use up
  // an armed placement. The fixture keeps the window and destroys it in TearDown; a test must not
  // destroy it itself.
  SDL_Window* Open(int x, int y, int w, int h, Uint32 flags = 0) {
    SDL_Window* window = SDL_CreateWindow("test", x, y, w, h, flags);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    if (window) windows_.push_back(window);
    return window;
  }
  // Turns SDL's position and size into edges: 640 x 480 at 5, 6 becomes 5, 6, 645, 486.
  static ScreenRect RectOf(SDL_Window* window) {
    int x, y, w, h;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    return {x, y, x + w, y + h};
  }

  std::vector<SDL_Window*> windows_;
  // The driver for this test's time only: a later test that opens a real window finds the variable as it was.
  pugil::testing::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  LogLines log_;
};

void ExpectRect(const ScreenRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST_F(DisplayTest, MonitorsAreListedPrimaryFirstWithTheirWorkAreas) {
  const std::vector<MonitorInfo> monitors = pugil::ListMonitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_TRUE(monitors[0].primary);
  EXPECT_GT(monitors[0].width, 0);
  EXPECT_GT(monitors[0].height, 0);
  EXPECT_GT(monitors[0].work_width, 0);
  EXPECT_GT(monitors[0].scale, 0.0f);
  // Both lists must have one entry per display.
  EXPECT_EQ(pugil::ListMonitorWorkAreas().size(), monitors.size());
}

TEST_F(DisplayTest, WindowOnTheChosenDisplayIsNotReported) {
  SDL_Window* window = Open(10, 10, 320, 240);
  // By the rules tested for ChooseMonitor, 0, 1 and 7 all lead to the only display here, so there
  // is no mismatch to log. A null window must not add a line either.
  for (int32_t setting : {0, 1, 7}) pugil::CheckWindowDisplay(window, setting);
  pugil::CheckWindowDisplay(nullptr, 1);
  EXPECT_EQ(log_.Count("Window opened on the display"), 0);
}

TEST_F(DisplayTest, PlacementIsCapturedAndRestored) {
  SDL_Window* window = Open(10, 20, 640, 480);
  pugil::CapturedWindowPlacement captured = pugil::CaptureWindowPlacement(window);
  ASSERT_TRUE(captured.valid);
  EXPECT_EQ(captured.left, 10);
  // Captured values are edges, not sizes: top 20 plus height 480 gives 500.
  EXPECT_EQ(captured.bottom, 500);
  EXPECT_FALSE(captured.minimized);

  pugil::RestoreWindowPlacement(window, {50, 60, 850, 660, false});
  captured = pugil::CaptureWindowPlacement(window);
  EXPECT_EQ(captured.left, 50);
  EXPECT_EQ(captured.top, 60);
  EXPECT_EQ(captured.right, 850);
  EXPECT_EQ(captured.bottom, 660);

  EXPECT_FALSE(pugil::CaptureWindowPlacement(nullptr).valid);
  pugil::RestoreWindowPlacement(nullptr, {0, 0, 800, 600, false});  // ignored
}

TEST_F(DisplayTest, FirstShownWindowTakesTheSavedPlacementAndOnlyIt) {
  const LauncherPlacement saved{40, 30, 840, 630, false};
  pugil::ArmFirstShowPlacement(saved);
  pugil::ArmFirstShowPlacement({0, 0, 100, 100, true});  // armed already: no effect
  // Opened hidden and shown by hand ahead of the launcher, so a popup that wrongly used up the
  // placement would leave none for the launcher below.
  Open(5, 6, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_POPUP_MENU);
  SDL_ShowWindow(windows_.back());  // a popup: left alone
  ExpectRect(RectOf(windows_.back()), 5, 6, 645, 486);

  // The first ordinary window: created at 5, 6, it ends up on the saved rectangle, which spends
  // the placement. The next window therefore stays where it was asked to open.
  SDL_Window* launcher = Open(5, 6, 640, 480);
  ExpectRect(RectOf(launcher), 40, 30, 840, 630);
  SDL_Window* later = Open(7, 8, 320, 240);
  ExpectRect(RectOf(later), 7, 8, 327, 248);

  const pugil::FirstShowPlacement result = pugil::TakeFirstShowPlacement();
  EXPECT_TRUE(result.seen);
  // shown_at holds the rectangle from before the move, applied the one the window was given.
  ExpectRect(result.shown_at, 5, 6, 645, 486);
  EXPECT_EQ(result.applied.left, 40);
  EXPECT_EQ(result.applied.bottom, 630);
  EXPECT_FALSE(pugil::TakeFirstShowPlacement().seen);
}

TEST_F(DisplayTest, PlacementOffScreenOrTakenBackMovesNothing) {
  pugil::ArmFirstShowPlacement({40, 30, 359, 630, false});  // 319 wide and not maximized: not armed
  ExpectRect(RectOf(Open(5, 6, 640, 480)), 5, 6, 645, 486);
  EXPECT_FALSE(pugil::TakeFirstShowPlacement().seen);

  pugil::ArmFirstShowPlacement({40, 30, 840, 630, false});
  EXPECT_FALSE(pugil::TakeFirstShowPlacement().seen);  // disarmed before any window showed
  ExpectRect(RectOf(Open(5, 6, 640, 480)), 5, 6, 645, 486);
}

// --- Crash reports -----------------------------------------------------------------------------------------

TEST(CrashReportTest, WithoutALogCrashReportingStaysOff) {
  vela::cvar::SetFlagByName("log_file", "");
  vela::ShutdownLogging();
  // Capturing starts before the install call, because that call writes the line counted below.
  LogLines log;
  pugil::InstallCrashReports();
  EXPECT_EQ(log.Count("Crash reporting disabled: the current log file could not be resolved"), 1);
}

TEST(CrashReportTest, CrashOfTheProcessLeavesItsReportInTheLogAndTheLogStays) {
  TempDir dir;
  const fs::path log = dir.path() / "pugil_hd_port_001.log";
  // The signal ends the whole process, so the crash happens in a child and the test runner
  // survives as its parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pugil::testing::SetChildSignals();
    // The child leaves through _exit and never returns into the test framework. Code 3 means the
    // log could not be opened, 4 that the forbidden write went through; the parent prints the code
    // if no signal ended the child.
    if (!vela::InitLogging(vela::BuildLogConfig(log, "info", {}))) ::_exit(3);
    vela::cvar::SetFlagByName("detailed_logging", "false");
    pugil::InstallSessionLogSinks();
    // Comes after InitLogging, since crash reporting turns itself off when it finds no current log
    // file.
    pugil::InstallCrashReports();
    // Pushes the lines logged so far into the file before the crash; the parent looks for the
    // "enabled" line among them.
    vela::FlushLogging();
    // A page that may not be touched.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The pointer itself is volatile, so the compiler must load it at run time and cannot reason
    // about the write from where the pointer came from.
    int* volatile forbidden = static_cast<int*>(page);
    *forbidden = 1;
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  // Writing the report must not swallow the signal: the parent still has to see the child die of
  // SIGSEGV, which is the 11 in the report.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Linux crash reporting enabled for current log."), std::string::npos) << text;
  EXPECT_NE(text.find("CRASH REPORT"), std::string::npos) << text;
  EXPECT_NE(text.find("Signal: 11"), std::string::npos) << text;
  EXPECT_TRUE(pugil::LogContainsCrashReport(log));

  // The next start's sweep keeps it even when its removal had been marked.
  std::ofstream(fs::path(log) += ".discard");
  // Naming another file as the current log makes the crashed one an earlier session's, so it is
  // not kept merely for being in use.
  const fs::path current = dir.path() / "pugil_hd_port_002.log";
  vela::cvar::SetFlagByName("log_file", current.string());
  pugil::SweepDiscardedLogs();
  vela::cvar::SetFlagByName("log_file", "");
  EXPECT_TRUE(fs::exists(log));
}

}  // namespace
