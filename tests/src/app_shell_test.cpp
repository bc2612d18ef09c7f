/*
 * These tests run the program's shell from the command line to the end of the game, with headless
 * windows and contexts in place of a display except in one test. A start goes through fixed
 * phases: environment, presentation, paths, runtime construction and module launch, and a failing
 * phase stops the ones after it. Small apps derived from the real ones record calls or replace a
 * single step, while executables built in temporary folders decide how loading and the guest's
 * main thread end. Flags, the message box hook, logging and the kept-log mark are shared by the
 * whole process, so tests put them back. The configuration file lies beside the test program, so
 * the checks on it follow one another in a single test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/src/support/log_capture.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "guest/core/tables.h"
#include "launcher_kit/update_journal.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/message_box.h"
#include "runtime/vela/ui/window.h"
#include "runtime/vela/ui/windowed_app.h"
#include "src/entry.h"
#include "src/install/game_files.h"
#include "src/launcher/launcher_start.h"
#include "src/log_policy.h"
#include "src/platform.h"
#include "src/pugil_hd_port_app.h"
#include "tools/vela/win-amd64/share/vela/vela_app.h"

namespace {

namespace fs = std::filesystem;

using pugil::testing::LogLines;
using pugil::testing::TempDir;

// --- Image choice ------------------------------------------------------------------------------------------

TEST(ImageChoiceTest, TitleUpdateOnlyWhenReadyAndNamed) {
  // `index` is the image asked for, `chosen` the one that must come out.
  struct Case {
    int32_t state;
    int32_t index;
    int32_t chosen;
  };
  const Case cases[] = {
      {pugil::Ready, 0, 0},
      {pugil::Ready, 1, 1},
      {pugil::PackageIncomplete, 1, 0},
      {pugil::ExecutableWrong, 1, 0},
      {pugil::UnsupportedTitleUpdate, 1, 0},
      {pugil::TitleUpdateOnly, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " index " << c.index);
    const auto choice = pugil::ChooseImage(c.state, c.index);
    EXPECT_EQ(choice.index, c.chosen);
    // The images are compared by address: the choice has to refer to one of the two tables
    // themselves and not to a copy.
    EXPECT_EQ(choice.image, c.chosen == 1 ? &guest::kTitleUpdate023Image : &guest::kBase013Image);
  }
}

TEST(ImageChoiceTest, GameDataRootFlagIsTakenAsGiven) {
  ASSERT_TRUE(vela::cvar::SetFlagByName("game_data_root", "relative/folder"));
  EXPECT_EQ(pugil::GetGameDataRoot(), fs::path("relative/folder"));
  // An empty flag counts as not given, so the answer becomes a folder named "game" with an
  // absolute path. A relative value that is given stays relative, as checked above.
  ASSERT_TRUE(vela::cvar::SetFlagByName("game_data_root", ""));
  EXPECT_EQ(pugil::GetGameDataRoot().filename(), "game");
  EXPECT_TRUE(pugil::GetGameDataRoot().is_absolute());
}

TEST(ImageChoiceTest, FactoryWithoutGameFilesChoosesTheReleaseImage) {
  TempDir dir;
  // The folder exists but is empty, so there are no game files to choose an image by and index 0
  // is the answer.
  ASSERT_TRUE(vela::cvar::SetFlagByName("game_data_root", dir.path().string()));
  vela::ui::HeadlessAppContext context;
  auto app = pugil::CreatePugilonApp(context);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->image_index(), 0);
  EXPECT_EQ(app->name(), "pugil_hd_port");
  EXPECT_EQ(app->image_info().function_table, guest::kBase013Image.function_table);
  EXPECT_EQ(app->image_info().code_size, 0x018AC244u);
  // Creating the app also sets state of the process: the active function table and the resolver
  // that names guest functions in crash reports.
  EXPECT_EQ(pugil::ActiveFunctionTable, guest::kBase013FunctionTable);
  EXPECT_EQ(pugil::RegisteredCrashGuestResolver(), &pugil::ResolveCrashGuestFunction);
  EXPECT_FALSE(app->launcher_shown());
  // The flag outlives this test and would otherwise point later tests at a folder that is about to
  // be removed.
  vela::cvar::SetFlagByName("game_data_root", "");
}

// --- Shell phase order ---------------------------------------------------------------------------------------

// Records the shell's calls; each phase can be made to fail or to hold the paths back.
class RecordingApp : public vela::VelaApp {
 public:
  // The log is the test's own vector, held by reference, so it has to be declared before the app.
  RecordingApp(vela::ui::WindowedAppContext& context, std::vector<std::string>& log)
      : vela::VelaApp(context, "pugil_hd_port", guest::kBase013Image), log_(log) {}
  bool fail_environment = false;
  bool fail_presentation = false;
  bool hold_paths = false;
  bool fail_runtime = false;
  // Filled in only when the paths are held back; the test calls it later in the role of a launcher
  // that has finished.
  ResumeCallback resume;

  bool SetupEnvironment() override {
    log_.push_back("SetupEnvironment");
    return !fail_environment;
  }
  bool SetupPresentation() override {
    log_.push_back("SetupPresentation");
    return !fail_presentation;
  }
  // Returning paths lets the start go on at once. Returning nothing means that they come later
  // through `callback`, so it must be kept, or the start could never be resumed.
  std::optional<vela::PathConfig> OnFinalizePaths(vela::PathConfig& paths, ResumeCallback callback) override {
    log_.push_back("OnFinalizePaths");
    if (hold_paths) {
      resume = std::move(callback);
      return std::nullopt;
    }
    return paths;
  }
  bool ConstructRuntime(vela::PathConfig) override {
    log_.push_back("ConstructRuntime");
    return !fail_runtime;
  }
  void LaunchModule() override { log_.push_back("LaunchModule"); }
  void OnShutdown() override { log_.push_back("OnShutdown"); }
  // Sets the protected mark that a shell carries while it shuts down, so a late resume can be
  // tried without a real shutdown.
  void SetClosing() { closing_ = true; }

 private:
  std::vector<std::string>& log_;
};

using Phases = std::vector<std::string>;

TEST(ShellOrderTest, PhasesRunInTheirFixedOrder) {
  vela::ui::HeadlessAppContext context;
  Phases log;
  RecordingApp app(context, log);
  EXPECT_TRUE(app.OnInitialize());
  // OnShutdown is absent: a successful start leaves the shell running.
  EXPECT_EQ(log, (Phases{"SetupEnvironment", "SetupPresentation", "OnFinalizePaths", "ConstructRuntime",
                         "LaunchModule"}));
}

TEST(ShellOrderTest, FailingPhasesStopStartUp) {
  struct Case {
    const char* name;
    void (*arrange)(RecordingApp&);
    Phases expected;
    bool result;
  };
  // Held paths stop after the same call as a failure there would, yet the result is true, because
  // the start is waiting and has not failed. The other three give false.
  const Case cases[] = {
      {"environment", [](RecordingApp& a) { a.fail_environment = true; }, {"SetupEnvironment"}, false},
      {"presentation", [](RecordingApp& a) { a.fail_presentation = true; },
       {"SetupEnvironment", "SetupPresentation"}, false},
      {"runtime", [](RecordingApp& a) { a.fail_runtime = true; },
       {"SetupEnvironment", "SetupPresentation", "OnFinalizePaths", "ConstructRuntime"}, false},
      {"held paths", [](RecordingApp& a) { a.hold_paths = true; },
       {"SetupEnvironment", "SetupPresentation", "OnFinalizePaths"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh context, log and app for each case keep one failure's state out of the next.
    vela::ui::HeadlessAppContext context;
    Phases log;
    RecordingApp app(context, log);
    c.arrange(app);
    EXPECT_EQ(app.OnInitialize(), c.result);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(ShellOrderTest, ResumeBuildsTheRuntimeLaterOrQuitsTheLoop) {
  {
    vela::ui::HeadlessAppContext context;
    Phases log;
    RecordingApp app(context, log);
    app.hold_paths = true;
    ASSERT_TRUE(app.OnInitialize());
    ASSERT_TRUE(app.resume);
    // Drops the calls of the first half, so the log shows only what the resume itself did.
    log.clear();
    app.resume(vela::PathConfig{});
    EXPECT_EQ(log, (Phases{"ConstructRuntime", "LaunchModule"}));
    EXPECT_FALSE(context.HasQuitFromUIThread());
  }
  {
    vela::ui::HeadlessAppContext context;
    Phases log;
    RecordingApp app(context, log);
    app.hold_paths = true;
    app.fail_runtime = true;
    ASSERT_TRUE(app.OnInitialize());
    log.clear();
    app.resume(vela::PathConfig{});
    EXPECT_EQ(log, (Phases{"ConstructRuntime"}));
    // OnInitialize has long returned true by now, so its result can no longer report the failure;
    // quitting the loop is the way left to end the program.
    EXPECT_TRUE(context.HasQuitFromUIThread()) << "a failed resume quits the loop instead of returning 1";
  }
  {
    vela::ui::HeadlessAppContext context;
    Phases log;
    RecordingApp app(context, log);
    app.hold_paths = true;
    ASSERT_TRUE(app.OnInitialize());
    // The callback can still be called after closing began, for instance by a launcher that
    // answers late. It must then do nothing, not even construct the runtime.
    app.SetClosing();
    log.clear();
    app.resume(vela::PathConfig{});
    EXPECT_TRUE(log.empty()) << "a closing shell builds nothing";
  }
}

// --- Runtime construction --------------------------------------------------------------------------------------

class ConstructRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message boxes are recorded instead of shown, so no test waits for a click and the exact text
    // can be compared.
    vela::SetMessageBoxHook([this](vela::SimpleMessageBoxType type, std::string_view text) {
      boxes.emplace_back(int(type), std::string(text));
    });
  }
  // The hook holds `this`, so it has to go before the fixture does.
  void TearDown() override { vela::SetMessageBoxHook(nullptr); }
  std::vector<std::pair<int, std::string>> boxes;
};

class ShellUnderTest : public vela::VelaApp {
 public:
  explicit ShellUnderTest(vela::ui::WindowedAppContext& context)
      : vela::VelaApp(context, "pugil_hd_port", guest::kBase013Image) {}
  std::string entry = "game:\\default.xex";
  // Replaces the path the shell would load, which lets one test try entries of several shapes.
  void SelectEntrypoint(std::string& path) override { path = entry; }
};

// The shell's window is made and opened under its title. A window that cannot be opened ends the start with a
// message: a start that went on would run a launcher no one can see or close.
TEST_F(ConstructRuntimeTest, TheWindowOpensUnderItsTitleOrTheStartEndsWithAMessage) {
  {
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    ASSERT_TRUE(shell.SetupPresentation());
    // The headless window keeps a record of its calls. A null result from the cast would mean that
    // the context made a window of another kind.
    auto* window = dynamic_cast<vela::ui::HeadlessWindow*>(shell.window());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->calls().title_at_open, "pugil_hd_port [vela-v0.10.0-Release]");
    EXPECT_TRUE(boxes.empty());
    // The shell is torn down while its context still exists, since it was built on a reference to
    // it.
    shell.OnDestroy();
  }
  vela::ui::HeadlessAppContext context;
  // From here windows are still made but do not open, which is why the shell has a window below
  // and IsOpen is false.
  context.set_windows_fail_to_open(true);
  ShellUnderTest shell(context);
  LogLines log;
  EXPECT_FALSE(shell.SetupPresentation());
  ASSERT_NE(shell.window(), nullptr);
  EXPECT_FALSE(shell.window()->IsOpen());
  EXPECT_TRUE(log.Has("Failed to open window")) << log.All();
  EXPECT_EQ(boxes, (std::vector<std::pair<int, std::string>>{
                       {int(vela::SimpleMessageBoxType::kError),
                        "The program's window could not be opened. See log for details."}}));
  shell.OnDestroy();
}

// The window is made at the size the runtime flags give: the launcher sets them to fit the screen, the player's
// window size sets them for the game. A flag without a usable size leaves 1280 x 720.
TEST_F(ConstructRuntimeTest, TheWindowIsMadeAtTheSizeOfTheRuntimeFlags) {
  struct Case {
    const char* width;
    const char* height;
    uint32_t client_width;
    uint32_t client_height;
  };
  const Case cases[] = {{"1152", "648", 1152, 648}, {"1920", "1080", 1920, 1080}, {"1280", "720", 1280, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(vela::cvar::SetFlagByName("window_width", c.width));
    ASSERT_TRUE(vela::cvar::SetFlagByName("window_height", c.height));
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    ASSERT_TRUE(shell.SetupPresentation());
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_EQ(shell.window()->client_width(), c.client_width);
    EXPECT_EQ(shell.window()->client_height(), c.client_height);
    shell.OnDestroy();
  }
  // The flags are process-wide; later tests that make a window expect the default size.
  vela::cvar::SetFlagByName("window_width", "1280");
  vela::cvar::SetFlagByName("window_height", "720");
}

TEST_F(ConstructRuntimeTest, FolderAndEntryFailuresGiveTheirMessages) {
  TempDir dir;
  const fs::path root = dir.path();
  fs::create_directory(root / "game");
  // A folder has the right name but is not a file, so a check for mere existence would accept it.
  fs::create_directory(root / "game" / "default.xex");  // a folder where the executable should be
  std::ofstream(root / "file") << "x";
  struct Case {
    fs::path game;
    std::string entry;
    std::string message;
  };
  // The first three cases fail on the game folder, and a plain file counts there as missing. The
  // last three fail on the entry: its device part is dropped and the rest is looked up in the game
  // folder, so "d:\other.xex" becomes game/other.xex. The entry "ab" leaves an empty name, so its
  // path ends in a slash.
  const Case cases[] = {
      {"", "game:\\default.xex", "--game_data_root was not provided."},
      {root / "missing", "game:\\default.xex", "--game_data_root does not exist: " + (root / "missing").string()},
      {root / "file", "game:\\default.xex", "--game_data_root does not exist: " + (root / "file").string()},
      {root / "game", "game:\\default.xex", "Entrypoint XEX not found: " + (root / "game/default.xex").string()},
      {root / "game", "d:\\other.xex", "Entrypoint XEX not found: " + (root / "game/other.xex").string()},
      {root / "game", "ab", "Entrypoint XEX not found: " + (root / "game").string() + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case must give exactly one box, so those of the case before are dropped.
    boxes.clear();
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    shell.entry = c.entry;
    vela::PathConfig paths;
    paths.game_folder = c.game;
    EXPECT_FALSE(shell.ConstructRuntime(paths));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, 2);
    EXPECT_EQ(boxes[0].second, c.message);
    // The folder is checked before the runtime is built and the entry after it. A bad folder
    // therefore leaves no runtime, while a missing executable leaves one behind although the
    // construction failed.
    EXPECT_EQ(shell.runtime() == nullptr, c.game.empty() || !fs::is_directory(c.game));
  }
}

TEST_F(ConstructRuntimeTest, MalformedExecutableIsReportedWithTheStatus) {
  TempDir dir;
  std::ofstream(dir.path() / "default.xex") << "not an executable";
  vela::ui::HeadlessAppContext context;
  ShellUnderTest shell(context);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  EXPECT_FALSE(shell.ConstructRuntime(paths));
  ASSERT_EQ(boxes.size(), 1u);
  // `rfind(text, 0) == 0` asks whether the message starts with the text. Only the leading C0 of
  // the status is fixed, so the test does not depend on which error status the loader picks.
  EXPECT_EQ(boxes[0].second.rfind("Failed to load XEX (game:\\default.xex): C0", 0), 0u) << boxes[0].second;
}

// Play on game files the program cannot load: the player is told in plain words what is wrong and what to do,
// the log keeps the loader's reason and the status, the program ends with a failure status, and the launcher of
// the next start tells of it once.
class PlayingApp : public pugil::PugilonApp {
 public:
  using PugilonApp::PugilonApp;
  using vela::VelaApp::MakeResumeCallback;
  using PugilonApp::SetupPresentation;
};

// A start of image A on the game folder given, Play pressed at once; Play() gives the main loop's exit code.
struct PlayedStart {
  // Declared before `app`, which is built on a reference to it and must be destroyed first.
  vela::ui::HeadlessAppContext context;
  PlayingApp app{context, guest::kBase013Image, 0};
  int Play(const fs::path& game_folder, const fs::path& user_data_folder) {
    vela::PathConfig paths;
    paths.game_folder = game_folder;
    paths.user_data_folder = user_data_folder;
    // Hands over the paths the way the launcher does when Play is pressed. A failure in here
    // reaches the caller through the loop's exit code below.
    app.MakeResumeCallback()(paths);
    return context.RunMainMessageLoop();
  }
};

TEST_F(ConstructRuntimeTest, PlayOnGameFilesThatCannotBeLoadedIsAFailureTheNextStartTellsOf) {
  TempDir dir;
  // The file exists, so the check for a missing entry passes and the failure comes from the
  // loader.
  std::ofstream(dir.path() / "default.xex") << "not an executable";
  const fs::path user_data = dir.path() / "user";
  LogLines log;
  PlayedStart start;
  PlayingApp& app = start.app;
  EXPECT_EQ(start.Play(dir.path(), user_data), 1) << "the game did not start: a failure status";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, 2);
  // A default.xex that is no executable: the Play page's button reads "Reinstall Game" for such files.
  EXPECT_EQ(boxes[0].second,
            "The game cannot start: its files are damaged or not a supported release of the game. Reinstall them "
            "from your game package with Reinstall Game on the launcher's Play page, which opens at the next start.");
  EXPECT_TRUE(log.Has("Cannot load game:\\default.xex: ")) << "the loader's reason\n" << log.All();
  EXPECT_TRUE(log.Has("Failed to load XEX (game:\\default.xex): C0")) << log.All();
  // The failure is marked as one of the game's files, which is the kind that the message and the
  // note answer with a reinstall.
  EXPECT_TRUE(app.start_failure().game_files);

  // The closing line of the log is written during this call, so it can be looked for only
  // afterwards.
  app.OnDestroy();
  EXPECT_TRUE(log.Has("Execution failed: the game did not start (Failed to load XEX (game:\\default.xex): C0"))
      << log.All();
  EXPECT_FALSE(log.Has("Execution complete: clean exit")) << log.All();
  EXPECT_TRUE(pugil::LogKeptForFailure.load()) << "the log of a failed start is kept";
  // The mark is process-wide; left set, it would make later tests look like failed runs.
  pugil::LogKeptForFailure.store(false);

  std::string footer;
  // Taking the note also removes it, which the second call below relies on. No button name is
  // passed here, and the text then speaks of Install Game where the box said Reinstall Game.
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data, &footer),
            "The game could not start the last time: its files are damaged or not a supported release of the game. "
            "Reinstall them from your game package with Install Game. The log of that session is kept, and the Bug "
            "Report page can send it.");
  EXPECT_EQ(footer, "The game could not start the last time: see the Play page.");
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data), "") << "told once";
}

// On a real display the launcher's window is made at the window size the player chose, made to fit the screen, and
// the log names the size used. Needs a display (scripts/test gives a run without one a virtual display and
// PUGIL_TEST_DRAW=1).
TEST(LauncherWindowTest, TheLauncherWindowTakesTheChosenWindowSizeWithinTheScreen) {
  // Both variables are needed: the first asks for tests that draw, the second says that there is a
  // display to draw on. Without them the test is skipped and does not fail.
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ::pugil::testing::FlagValuesGuard flags;
  vela::ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  const std::vector<pugil::MonitorInfo> monitors = pugil::ListMonitors();
  ASSERT_FALSE(monitors.empty());
  // A monitor may report a scale of 0, which would make the divisions below meaningless, so it
  // counts as 1.
  const double scale = monitors[0].scale > 0.0f ? double(monitors[0].scale) : 1.0;
  // The work area is turned into the units that window sizes are given in: a width of 3840 at
  // scale 2 gives 1920.
  const int32_t screen_width = int32_t(double(monitors[0].work_width) / scale);
  const int32_t screen_height = int32_t(double(monitors[0].work_height) / scale);
  struct Case {
    int32_t width;
    int32_t height;
  };
  // One size that fits and one that is larger than the screen both ways. On a work area of 1280 x
  // 720 they are 960 x 400, used as it is, and 1600 x 900, cut down to 1280 x 720.
  for (const Case c : {Case{std::min(960, screen_width), std::min(400, screen_height)},
                       Case{screen_width + 320, screen_height + 180}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    vela::cvar::SetFlagByName("window_width", std::to_string(c.width));
    vela::cvar::SetFlagByName("window_height", std::to_string(c.height));
    LogLines log;
    PlayingApp app(context, guest::kBase013Image, 0);
    ASSERT_TRUE(app.SetupPresentation());  // no game files: the launcher is shown
    ASSERT_NE(app.window(), nullptr);
    int width = 0;
    int height = 0;
    // SDL is asked for the size of the window itself, so the check does not rest on what the app
    // believes it made.
    SDL_GetWindowSize(static_cast<SDL_Window*>(app.window()->native_handle()), &width, &height);
    EXPECT_EQ(width, std::min(c.width, screen_width));
    EXPECT_EQ(height, std::min(c.height, screen_height));
    EXPECT_TRUE(log.Has(fmt::format("Launcher window: {}x{}, the window size chosen", width, height))) << log.All();
  }
}

// --- Program entry ---------------------------------------------------------------------------------------------

class EntryApp : public vela::ui::WindowedApp {
 public:
  EntryApp(vela::ui::WindowedAppContext& context, bool init_result, std::vector<std::string>& log)
      : vela::ui::WindowedApp(context, "pugil_hd_port"), init_result_(init_result), log_(log) {}
  // The destructor leaves its own entry, which lets the tests see that the app is gone before
  // CoUninitialize is called.
  ~EntryApp() override { log_.push_back("destroyed"); }
  bool OnInitialize() override {
    log_.push_back("OnInitialize");
    // Ends the main loop with 7, a result that no error path gives, so a 7 from RunEntry proves
    // that the loop's own code was passed on. A failed initialization asks for no quit.
    if (init_result_) app_context().CallInUIThread([this] { app_context().QuitFromUIThread(7); });
    return init_result_;
  }
  void OnDestroy() override { log_.push_back("OnDestroy"); }

 private:
  bool init_result_;
  std::vector<std::string>& log_;
};

// The defaults describe a start in which everything works, so a test names only the step it wants
// to fail.
struct EntryCase {
  bool context_ok = true;
  int32_t com_status = 0;
  bool init_result = true;
  std::optional<pugil::SettleOutcome> settled;  // what settling an interrupted update answers; none: no such step
};

int RunCase(const EntryCase& c, std::vector<std::string>& log, std::vector<std::string> words = {"pugil_hd_port"}) {
  pugil::EntryServices s;
  s.make_context = [&]() -> std::unique_ptr<vela::ui::WindowedAppContext> {
    log.push_back("context");
    if (!c.context_ok) return nullptr;
    return std::make_unique<vela::ui::HeadlessAppContext>();
  };
  s.co_initialize = [&] {
    log.push_back("CoInitialize");
    return c.com_status;
  };
  s.co_uninitialize = [&] { log.push_back("CoUninitialize"); };
  s.make_app = [&](vela::ui::WindowedAppContext& context) -> std::unique_ptr<vela::ui::WindowedApp> {
    log.push_back("app");
    return std::make_unique<EntryApp>(context, c.init_result, log);
  };
  // Without an outcome the service stays empty, and RunEntry then goes straight to the context.
  if (c.settled) {
    s.settle_update = [&] {
      log.push_back("settle update");
      return *c.settled;
    };
  }
  return pugil::RunEntry(words, s);
}

TEST(EntryTest, ExitCodesAndTeardownOrder) {
  {
    std::vector<std::string> log;
    EXPECT_EQ(RunCase({}, log), 7) << "the loop's result";
    EXPECT_EQ(log, (std::vector<std::string>{"context", "CoInitialize", "app", "OnInitialize", "OnDestroy",
                                             "destroyed", "CoUninitialize"}));
  }
  {
    std::vector<std::string> log;
    // A failed initialization changes the result and nothing in the order: the app still gets
    // OnDestroy, is destroyed, and COM is closed after it.
    EXPECT_EQ(RunCase({.init_result = false}, log), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"context", "CoInitialize", "app", "OnInitialize", "OnDestroy",
                                             "destroyed", "CoUninitialize"}));
  }
  {
    std::vector<std::string> log;
    // A negative status is a failure, so no app is made.
    EXPECT_EQ(RunCase({.com_status = -1}, log), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"context", "CoInitialize"})) << "no CoUninitialize after a failure";
  }
  {
    std::vector<std::string> log;
    // Without a context there is nothing to run an app on, so COM is not started either.
    EXPECT_EQ(RunCase({.context_ok = false}, log), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"context"}));
  }
}

// A start whose window context cannot start (no display, one that did not open) ends before the application opens
// its log: what was logged until then, the reason included, goes into a session log where the application would
// have put it.
TEST(EntryTest, AStartThatEndsBeforeTheLogOpensKeepsItsLinesInASessionLog) {
  ::pugil::testing::FlagValuesGuard flags;
  TempDir dir;
  const fs::path exe = dir.path() / "program";
  const fs::path user = dir.path() / "user";
  fs::create_directories(exe);
  pugil::EntryServices s;
  s.make_context = []() -> std::unique_ptr<vela::ui::WindowedAppContext> {
    // Logged before any log file exists, so the line has to be kept somewhere until
    // WriteFailedStartLog writes it out.
    vela::LogError("core", "Could not open the display named by DISPLAY=\":5\": the test's reason");
    return nullptr;
  };
  s.co_initialize = [] { return 0; };
  s.co_uninitialize = [] {};
  // Not reached in this test, since the entry ends when make_context gives null.
  s.make_app = [](vela::ui::WindowedAppContext&) -> std::unique_ptr<vela::ui::WindowedApp> { return nullptr; };
  // Takes the folder of the program, so the test can give one of its own. The log is still
  // expected under the user-data folder named on the command line.
  s.log_failed_start = [&] { pugil::WriteFailedStartLog(exe); };
  // The unknown flag gives a second early line, from before the context was tried. Both have to
  // end up in the file.
  EXPECT_EQ(pugil::RunEntry({"pugil_hd_port", "--user_data_root=" + user.string(), "--bogus_flag=1"}, s), 1);
  // Closes the log so that its lines are on disk before the file is read.
  vela::ShutdownLogging();
  std::vector<fs::path> logs;
  std::error_code ec;
  // With an error code a missing folder gives an empty list, and the size check below reports it,
  // instead of an exception ending the test.
  for (const auto& entry : fs::directory_iterator(user / "logs", ec)) logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u) << "one session log in the user-data folder (no logs folder beside the program)";
  EXPECT_TRUE(pugil::IsSessionLogFileName(logs[0].filename().string())) << logs[0];
  std::ifstream in(logs[0]);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Command line: unknown flag bogus_flag, ignored"), std::string::npos) << text;
  EXPECT_NE(text.find("Could not open the display named by DISPLAY=\":5\": the test's reason"), std::string::npos)
      << text;
}

TEST(EntryTest, AnInterruptedUpdateIsSettledBeforeAnythingElse) {
  {
    std::vector<std::string> log;
    // GoOn leaves the normal start as it was, with the settling put before everything, the window
    // context included.
    EXPECT_EQ(RunCase({.settled = pugil::SettleOutcome::GoOn}, log), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"settle update", "context", "CoInitialize", "app", "OnInitialize",
                                             "OnDestroy", "destroyed", "CoUninitialize"}));
  }
  {
    // Started over from the files put back: this process ends at once, its work done.
    std::vector<std::string> log;
    // No context was made, so there is nothing to tear down, and 0 tells the caller that this
    // process did its part.
    EXPECT_EQ(RunCase({.settled = pugil::SettleOutcome::StartedAgain}, log), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"settle update"}));
  }
  {
    // An installation left incomplete: the start is refused, and ends as a failed start.
    std::vector<std::string> log;
    EXPECT_EQ(RunCase({.settled = pugil::SettleOutcome::Refused}, log), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"settle update"}));
  }
  // The cases above supply their own settle step; this makes sure that the real program has one
  // too.
  EXPECT_TRUE(pugil::DefaultEntryServices().settle_update);
}

// The program's own settle step starts itself again only after a roll-back, which may have put an older program
// file in place; every other outcome goes on in this process without a second one.
TEST(EntryTest, TheSettleStepStartsTheProgramAgainOnlyAfterARollBack) {
  namespace u = lumo::update;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> lay_out;
    bool relaunch_result;
    int relaunches;
    pugil::SettleOutcome outcome;
  };
  // An update that had replaced "a.txt" (its backup holds the old text) and stopped in `state`.
  const auto interrupted = [](u::JournalState state) {
    // `state` is captured by value, because the returned function is stored in the table and runs
    // after this call has ended.
    return [state](const fs::path& install) {
      pugil::testing::WriteFile(install / "a.txt", "new");
      pugil::testing::WriteFile(u::RecoveryBackupPath(install, "a.txt"), "old");
      u::UpdateJournal journal;
      journal.state = state;
      journal.files = {{"a.txt", true}};
      std::string error;
      ASSERT_TRUE(u::WriteUpdateJournal(install, journal, error)) << error;
    };
  };
  using Outcome = pugil::SettleOutcome;
  // Only BackedUp leads to a roll-back: Planned had changed nothing and Applied was complete. A
  // successful relaunch ends this process, a failed one lets it go on with the restored files. The
  // recovery folder that is a file shows that an unreadable state does not block the start.
  const Case cases[] = {
      {"nothing to settle", [](const fs::path&) {}, true, 0, Outcome::GoOn},
      {"an update that touched nothing", interrupted(u::JournalState::Planned), true, 0, Outcome::GoOn},
      {"an update that had landed whole", interrupted(u::JournalState::Applied), true, 0, Outcome::GoOn},
      {"a recovery folder that is a file", [](const fs::path& install) {
         pugil::testing::WriteFile(u::RecoveryFolder(install), "x");
       }, true, 0, Outcome::GoOn},
      {"a roll-back, started again", interrupted(u::JournalState::BackedUp), true, 1, Outcome::StartedAgain},
      {"a roll-back that could not start again", interrupted(u::JournalState::BackedUp), false, 1, Outcome::GoOn},
      // The new a.txt beside files of the old installation: the program does not start on them.
      {"an update that cannot be undone", [&](const fs::path& install) {
         interrupted(u::JournalState::BackedUp)(install);
         // Takes away the old text after the journal has named it, so the roll-back has nothing to
         // restore a.txt from.
         fs::remove(u::RecoveryBackupPath(install, "a.txt"));
       }, true, 0, Outcome::Refused},
  };
  std::vector<std::string> shown;
  // Keeps the hook that was set before, which is put back after the loop, since the new one refers
  // to the local `shown`.
  const vela::MessageBoxHook kept_hook =
      vela::SetMessageBoxHook([&](vela::SimpleMessageBoxType, std::string_view text) { shown.emplace_back(text); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir install;
    c.lay_out(install.path());
    int relaunches = 0;
    const pugil::SettleOutcome outcome = pugil::SettleInterruptedUpdate(install.path(), [&] {
      ++relaunches;
      return c.relaunch_result;
    });
    EXPECT_EQ(relaunches, c.relaunches);
    EXPECT_EQ(outcome, c.outcome);
    // Only a refused start tells the player why.
    EXPECT_EQ(shown.size(), c.outcome == pugil::SettleOutcome::Refused ? 1u : 0u);
    // The message ends with the name of the file whose backup is gone, so the player can tell
    // which one it is.
    if (!shown.empty()) EXPECT_EQ(shown.front(), std::string(u::kLostBackupsMessage) + " (a.txt)");
    shown.clear();
  }
  vela::SetMessageBoxHook(kept_hook);
  // Another process updating the installation right now: nothing is touched and this one goes on.
  TempDir install;
  // In this state the update would be rolled back and the program started again, so the untouched
  // file below is due to the lock alone.
  interrupted(u::JournalState::BackedUp)(install.path());
  u::InstallationLock other;
  ASSERT_TRUE(other.TryLock(install.path()));
  LogLines log;
  int relaunches = 0;
  // The lambda counts a call and would answer true, so a relaunch made by mistake would show in
  // the outcome as well as in the count.
  EXPECT_EQ(pugil::SettleInterruptedUpdate(install.path(), [&] { return ++relaunches > 0; }),
            pugil::SettleOutcome::GoOn);
  EXPECT_EQ(relaunches, 0);
  EXPECT_TRUE(log.Has("Updater: The installation is being updated right now")) << log.All();
  EXPECT_EQ(pugil::testing::ReadFile(install.path() / "a.txt"), "new");
}

TEST(EntryTest, CommandLineWordsReachTheFlags) {
  std::vector<std::string> log;
  // The literal is split because a hex escape takes in all hex digits that follow: "\xA4ce" would
  // be read as one escape. The two bytes are the UTF-8 form of one letter, and the path also has a
  // space. The empty word and "extra" are not flags and do not stop the start.
  EXPECT_EQ(RunCase({}, log, {"pugil_hd_port", "--game_data_root=/tmp/sp\xC3\xA4" "ce dir", "", "extra"}), 7);
  EXPECT_EQ(vela::cvar::GetFlagByName("game_data_root"), "/tmp/sp\xC3\xA4" "ce dir");
  vela::cvar::SetFlagByName("game_data_root", "");
  // A bad value leaves the default and start-up goes on.
  EXPECT_EQ(RunCase({}, log, {"pugil_hd_port", "--log_verbose=maybe", "--no_such_flag=1"}), 7);
  EXPECT_EQ(vela::cvar::GetFlagByName("log_verbose"), "false");
}

// Opens its log file the way the shell does, then writes the lines kept from before it.
class LogFileEntryApp : public vela::ui::WindowedApp {
 public:
  LogFileEntryApp(vela::ui::WindowedAppContext& context, fs::path log_file)
      : vela::ui::WindowedApp(context, "pugil_hd_port"), log_file_(std::move(log_file)) {}
  bool OnInitialize() override {
    vela::LogConfig config;
    config.log_file = log_file_;
    vela::InitLogging(config);
    // The lines kept from before the log file can be written only once InitLogging has opened it,
    // and they come before the app's own line so that the file keeps the order of events.
    pugil::WriteStartupLinesToLogFile();
    vela::LogFrom("core", spdlog::level::info, "test", "test", "after the log file opened");
    vela::FlushLogging();
    // Nothing else happens in this app, so it asks for the end of the loop itself, with 0 as the
    // result.
    app_context().CallInUIThread([this] { app_context().QuitFromUIThread(0); });
    return true;
  }

 private:
  fs::path log_file_;
};

TEST(EntryTest, RefusedAndUnknownFlagsOfTheCommandLineAndTheEnvironmentReachTheLogFile) {
  TempDir dir;
  const fs::path log_file = dir.path() / "run.log";
  pugil::EntryServices s;
  s.make_context = [] { return std::make_unique<vela::ui::HeadlessAppContext>(); };
  s.co_initialize = [] { return 0; };
  s.co_uninitialize = [] {};
  s.make_app = [&](vela::ui::WindowedAppContext& context) -> std::unique_ptr<vela::ui::WindowedApp> {
    return std::make_unique<LogFileEntryApp>(context, log_file);
  };
  int code = 0;
  {
    // The variable is set only around the run, so later tests do not see it. Its value is refused
    // like the bad ones on the command line.
    const pugil::testing::ScopedEnv height("VELA_WINDOW_HEIGHT", "tall");
    code = pugil::RunEntry({"pugil_hd_port", "--window_width=wide", "--fullscreen=banana", "--bogus_flag=1"}, s);
  }
  vela::ShutdownLogging();
  EXPECT_EQ(code, 0);
  // A refused value leaves the default in place; it does not become 0 or a value read in part.
  EXPECT_EQ(vela::cvar::GetFlagByName("window_width"), "1280");
  EXPECT_EQ(vela::cvar::GetFlagByName("window_height"), "720");
  EXPECT_EQ(vela::cvar::GetFlagByName("fullscreen"), "false");
  std::ifstream in(log_file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* expected :
       {"Command line: flag window_width does not accept the value \"wide\" (not a whole number)",
        "Command line: flag fullscreen does not accept the value \"banana\" (not true or false)",
        "Command line: unknown flag bogus_flag, ignored",
        "Environment: window_height does not accept the value \"tall\" of VELA_WINDOW_HEIGHT",
        "after the log file opened"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_LT(text.find("bogus_flag"), text.find("after the log file opened")) << "in the order they happened";
}

}  // namespace

namespace {

// --- Environment set-up ---------------------------------------------------------------------------------------

class EnvironmentTest : public ::testing::Test {
 protected:
  // The flags and the open log file belong to the process, and both may point into `dir`, which is
  // removed after this.
  void TearDown() override {
    for (const char* flag : {"game_data_root", "user_data_root", "cache_root", "log_file", "log_level"}) {
      vela::cvar::ResetToDefault(flag);
    }
    vela::ShutdownLogging();
  }
  // The shell looks for its configuration beside the running program, which here is the test
  // program, so the path cannot be moved into `dir`.
  static fs::path config_path() { return vela::filesystem::GetExecutableFolder() / "pugil_hd_port.toml"; }
  TempDir dir;
};

TEST_F(EnvironmentTest, FoldersFollowTheFlagsAndDefaults) {
  vela::cvar::SetFlagByName("user_data_root", (dir.path() / "user").string());
  vela::cvar::SetFlagByName("log_file", (dir.path() / "run.log").string());
  vela::ui::HeadlessAppContext context;
  ShellUnderTest shell(context);
  ASSERT_TRUE(shell.SetupEnvironment());
  EXPECT_TRUE(shell.game_folder().empty());
  EXPECT_EQ(shell.user_data_folder(), dir.path() / "user");
  // No cache flag is set here, so the cache folder is derived from the user-data folder.
  EXPECT_EQ(shell.cache_folder(), dir.path() / "user" / "cache") << "the cache follows a given user-data folder";
  EXPECT_TRUE(shell.update_data_folder().empty());
  EXPECT_EQ(shell.config_file_path(), config_path());
  EXPECT_NE(shell.log_capture_sink(), nullptr);
  EXPECT_EQ(vela::GetLogFilePath(), dir.path() / "run.log");
}

// One test for both files: they lie beside the test program, so two tests could not use them side by side.
TEST_F(EnvironmentTest, ConfigurationFileIsAppliedOrReportedWhenMalformed) {
  vela::cvar::SetFlagByName("log_file", (dir.path() / "run.log").string());
  {
    // The first line is valid on its own and the second breaks the file. If lines were applied one
    // by one, log_level would become "debug" before the error was met.
    std::ofstream(config_path()) << "log_level = \"debug\"\nthis is [not toml\n";
    // The configuration is read before the log file opens, so its message reaches the early sinks.
    LogLines log;
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(vela::cvar::GetFlagByName("log_level"), "info") << "nothing of a malformed file is applied";
    EXPECT_TRUE(log.Has("pugil_hd_port.toml"));
  }
  {
    std::ofstream(config_path()) << "log_level = \"debug\"\n";
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(vela::cvar::GetFlagByName("log_level"), "debug");
    // The file is read while logging is still open, so the lines have to be pushed out first.
    vela::FlushLogging();
    const std::string text = pugil::testing::ReadFile(dir.path() / "run.log");
    EXPECT_NE(text.find("Loaded config: " + config_path().string()), std::string::npos) << text;
    EXPECT_NE(text.find("  Cache root:     "), std::string::npos);
  }
  {
    // The folders named in the file are the ones used (the file is read before they are resolved), and the game's
    // image is chosen from that game folder before the shell reads the file; the command line still wins.
    const fs::path game = dir.path() / "from the file" / "game";
    const fs::path user = dir.path() / "from the file" / "user";
    std::ofstream(config_path()) << "game_data_root = \"" << game.string() << "\"\nuser_data_root = \""
                                 << user.string() << "\"\n";
    EXPECT_EQ(pugil::GetGameDataRoot(), game);
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(shell.game_folder(), game);
    EXPECT_EQ(shell.user_data_folder(), user);
    EXPECT_EQ(shell.cache_folder(), user / "cache");
    EXPECT_EQ(pugil::GetGameDataRoot(), game);

    // The shell above has put the file's values into the flags. Resetting them makes the next
    // shell read them from the file again, so that a command-line value can compete with them.
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    // Set through the command line's own function, which gives the value precedence over the file.
    // The game folder, not given there, still comes from the file.
    vela::cvar::SetFlagFromCommandLine("user_data_root", (dir.path() / "given").string());
    ShellUnderTest given(context);
    EXPECT_TRUE(given.SetupEnvironment());
    EXPECT_EQ(given.user_data_folder(), dir.path() / "given");
    EXPECT_EQ(given.game_folder(), game);
  }
  const fs::path beside = vela::filesystem::GetExecutableFolder() / "game";
  // The values are a number, a truth value and a fraction: valid in the file's format but not
  // text, so the file parses and only this key is refused.
  for (const char* value : {"5", "true", "1.5"}) {
    // A folder that is not one is refused by the one reader of the file, for the image's choice and the shell
    // alike: both take the game folder beside the program, and the file's report names the line.
    SCOPED_TRACE(value);
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    std::ofstream(config_path()) << "log_level = \"info\"\ngame_data_root = " << value << "\n";
    EXPECT_EQ(pugil::GetGameDataRoot(), beside);
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(vela::cvar::GetFlagByName("game_data_root"), "") << "the shell does not use the folder " << value;
    EXPECT_TRUE(shell.game_folder().empty());
    EXPECT_EQ(pugil::GetGameDataRoot(), beside);
    const std::optional<vela::cvar::ConfigReport> report = vela::cvar::GetConfigReport(config_path());
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->problems.size(), 1u);
    // The bad key stands on the second line, after a valid log_level, so the report has to count
    // lines and not problems.
    EXPECT_EQ(report->problems[0].line, 2);
    EXPECT_NE(report->problems[0].text.find("not a folder"), std::string::npos) << report->problems[0].text;
  }
  {
    // Relative folders are read from the folder the file lies in, not from the current folder.
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    std::ofstream(config_path()) << "game_data_root = \"pugilon/game\"\nuser_data_root = \"pugilon/user\"\n";
    // Goes back to the former current folder when the block ends, also when a check in it returns
    // early. Later tests would otherwise stand in a folder that has been removed.
    struct InFolder {
      fs::path before = fs::current_path();
      ~InFolder() { fs::current_path(before); }
    } back;
    // The current folder is moved away from the program's folder so that the two ways to read a
    // relative path give different results.
    fs::current_path(dir.path());
    const fs::path folder = vela::filesystem::GetExecutableFolder() / "pugilon";
    EXPECT_EQ(pugil::GetGameDataRoot(), folder / "game");
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(shell.game_folder(), folder / "game");
    EXPECT_EQ(shell.user_data_folder(), folder / "user");
    EXPECT_FALSE(fs::exists(dir.path() / "pugilon")) << "nothing was made in the current folder";
  }
  {
    // A file that cannot be read (here a folder in its place) is reported as a whole.
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    std::error_code ec;
    fs::remove(config_path(), ec);
    fs::create_directories(config_path());
    EXPECT_EQ(pugil::GetGameDataRoot(), beside);
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    const std::optional<vela::cvar::ConfigReport> report = vela::cvar::GetConfigReport(config_path());
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->read);
    ASSERT_EQ(report->problems.size(), 1u);
    EXPECT_EQ(report->problems[0].line, 0);
    EXPECT_NE(report->problems[0].text.find("cannot be read"), std::string::npos) << report->problems[0].text;
    // The folder has to go before the next block can put something else under the same name.
    fs::remove_all(config_path(), ec);
  }
  {
    // A named pipe in the file's place: the image's choice and the shell go on at once, it is named as what it is,
    // and its warning is logged once though both read it.
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    std::error_code ec;
    fs::remove_all(config_path(), ec);
    // Opening a named pipe for reading waits until someone opens it for writing, and nobody does
    // here. A reader that opened the path without asking what it is would hang the start.
    ASSERT_EQ(::mkfifo(config_path().c_str(), 0600), 0);
    LogLines log;
    // Runs the start on another thread, so a hang becomes a failure of this test instead of
    // stopping the whole run.
    std::future<bool> started = std::async(std::launch::async, [&] {
      const fs::path root = pugil::GetGameDataRoot();
      vela::ui::HeadlessAppContext context;
      ShellUnderTest shell(context);
      return shell.SetupEnvironment() && root == beside;
    });
    if (started.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // Opening the pipe for writing frees a reader that is waiting in open. Without it
      // `started.get()` below would wait forever. O_NONBLOCK makes this open fail at once when no
      // reader is there.
      const int writer = ::open(config_path().c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked reader go
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the start waited on the named pipe";
    }
    EXPECT_TRUE(started.get());
    const std::optional<vela::cvar::ConfigReport> report = vela::cvar::GetConfigReport(config_path());
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->problems.size(), 1u);
    EXPECT_EQ(report->problems[0].text, "cannot be read: it is a named pipe, not a file");
    // The image's choice and the shell both read the path, so a count of 1 shows that the second
    // reading does not repeat the warning.
    EXPECT_EQ(log.Count("Cannot read config file " + config_path().string() + ": it is a named pipe, not a file"), 1)
        << log.All();
    fs::remove_all(config_path(), ec);
  }
  {
    // Every path of the file is read the one way: ~/ from the home folder, the log file from the file's folder;
    // a problem of the file read twice in the start is logged once.
    vela::cvar::ResetToDefault("game_data_root");
    vela::cvar::ResetToDefault("user_data_root");
    vela::cvar::ResetToDefault("log_file");
    // Points "~" into the temporary folder, so nothing is made in the real home folder.
    pugil::testing::ScopedEnv home("HOME", (dir.path() / "home").string());
    const fs::path log_file = dir.path() / "relative" / "run.log";
    fs::create_directories(log_file.parent_path());
    // The log file is written as a path relative to the program's folder. Read from the current
    // folder it would in general name another place.
    const fs::path written = fs::relative(log_file, vela::filesystem::GetExecutableFolder());
    std::ofstream(config_path()) << "user_data_root = \"~/pugil_ud\"\nlog_file = \"" << written.string()
                                 << "\"\npugil_no_such_key = 1\n";
    LogLines log;
    EXPECT_EQ(pugil::GetGameDataRoot(), beside);
    vela::ui::HeadlessAppContext context;
    ShellUnderTest shell(context);
    EXPECT_TRUE(shell.SetupEnvironment());
    EXPECT_EQ(shell.user_data_folder(), dir.path() / "home" / "pugil_ud");
    EXPECT_FALSE(fs::exists(vela::filesystem::GetExecutableFolder() / "~")) << "no folder named ~ beside the program";
    EXPECT_EQ(vela::GetLogFilePath(), log_file);
    EXPECT_EQ(log.Count("unknown flag pugil_no_such_key"), 1) << log.All();
  }
  // The file lies beside the test program and would be read by later tests that set up an
  // environment.
  std::error_code ec;
  fs::remove_all(config_path(), ec);
}

}  // namespace

#include "tests/runtime/xex_builder.h"

namespace {

// --- Executable version check ----------------------------------------------------------------------------------

class VersionCheckTest : public ConstructRuntimeTest {
 protected:
  void WriteExecutable(uint32_t version) {
    pugil::testing::XexBuilder builder;
    builder.ExecutionInfo(version, 0x12345678u).ZeroImage(0x02C10000u, 0x82000000u);
    ASSERT_TRUE(builder.WriteTo(dir.path() / "default.xex"));
  }
  TempDir dir;
};

TEST_F(VersionCheckTest, MatchingExecutableGoesOn) {
  WriteExecutable(0x00000103u);
  vela::ui::HeadlessAppContext context;
  pugil::PugilonApp app(context, guest::kBase013Image, 0);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  EXPECT_TRUE(app.ConstructRuntime(paths));
  // The version is read from the executable that was loaded, which is what the check compares with
  // the chosen image.
  EXPECT_EQ(pugil::LoadedExecutableVersion(app.runtime()), "0.0.1.3");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(VersionCheckTest, WrongReleaseEndsTheProgramWithItsMessage) {
  WriteExecutable(0x00000203u);  // a Title Update executable while image A was chosen
  // The statement runs in a child process, because the wrong release ends the program. The hook
  // and the app exist only there, so the child prints the box's text to stderr, where the expected
  // text is matched.
  EXPECT_EXIT(
      {
        std::string shown;
        vela::SetMessageBoxHook([&](vela::SimpleMessageBoxType, std::string_view text) {
          // The view need not end in a zero byte, so its length is passed along.
          fprintf(stderr, "BOX: %.*s\n", int(text.size()), text.data());
        });
        vela::ui::HeadlessAppContext context;
        pugil::PugilonApp app(context, guest::kBase013Image, 0);
        vela::PathConfig paths;
        paths.game_folder = dir.path();
        app.ConstructRuntime(paths);
      },
      ::testing::ExitedWithCode(1),
      "BOX: The game executable loaded as version 0.0.2.3, but the installed game files call for version 0.0.1.3");
}

// Play on a release that loads and a Title Update beside it that the loader refuses: the player is told that the
// Title Update file was refused and why, and sent to what helps (Reinstall Game leaves the same file in place),
// at once and by the launcher of the next start.
TEST_F(VersionCheckTest, ARefusedTitleUpdateIsNamedWithWhatHelps) {
  WriteExecutable(0x00000103u);
  // The base executable is valid and the patch beside it is not, so the failure has to be blamed
  // on the patch and not on the game's files.
  std::ofstream(dir.path() / "default.xexp") << "not a patch";
  const fs::path user_data = dir.path() / "user";
  LogLines log;
  PlayedStart start;
  EXPECT_EQ(start.Play(dir.path(), user_data), 1) << "the game did not start: a failure status";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, 2);
  EXPECT_EQ(boxes[0].second,
            "The game cannot start: its Title Update file default.xexp was refused (not an XEX2 file). On the "
            "launcher's Play page, which opens at the next start, use Remove Title Update to play without it, then "
            "Install Title Update to install it again from its own package.");
  EXPECT_TRUE(log.Has("Cannot load game:\\default.xex: the Title Update ")) << log.All();
  start.app.OnDestroy();
  EXPECT_TRUE(pugil::LogKeptForFailure.load()) << "the log of a failed start is kept";
  // Reset before the second start below, so that the first failure does not carry over.
  pugil::LogKeptForFailure.store(false);

  std::string footer;
  // A button name is passed, but the note does not use it: reinstalling the game would not replace
  // the refused file, so the advice names the Title Update buttons.
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data, &footer, "Reinstall Game"),
            "The game could not start the last time: its Title Update file default.xexp was refused (not an XEX2 "
            "file). On the Play page, use Remove Title Update to play without it, then Install Title Update to "
            "install it again from its own package. The log of that session is kept, and the Bug Report page can "
            "send it.");
  EXPECT_EQ(footer, "The game could not start the last time: see the Play page.");
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data), "") << "told once";

  // The release itself damaged, the Title Update beside it: the game's files are what is wrong.
  boxes.clear();
  // Overwrites the valid executable and leaves the refused patch in place. Both are bad now, and
  // the damage to the base has to win.
  std::ofstream(dir.path() / "default.xex", std::ios::trunc) << "not an executable";
  // A new context and app: the first context has left its loop and its app is destroyed.
  PlayedStart again;
  EXPECT_EQ(again.Play(dir.path(), user_data), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second.rfind("The game cannot start: its files are damaged", 0), 0u) << boxes[0].second;
  again.app.OnDestroy();
  pugil::LogKeptForFailure.store(false);
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data).rfind("The game could not start the last time: its files are "
                                                          "damaged",
                                                          0),
            0u);
}

// The wrong release ends the program at once, so the note that brings the launcher back at the next start (also
// with the launcher switched off) is left before it goes.
TEST_F(VersionCheckTest, AWrongReleaseLeavesTheNoteForTheNextStart) {
  WriteExecutable(0x00000203u);
  const fs::path user = dir.path() / "user";
  EXPECT_EXIT(
      {
        vela::SetMessageBoxHook([](vela::SimpleMessageBoxType, std::string_view) {});
        vela::ui::HeadlessAppContext context;
        pugil::PugilonApp app(context, guest::kBase013Image, 0);
        vela::PathConfig paths;
        paths.game_folder = dir.path();
        paths.user_data_folder = user;
        app.ConstructRuntime(paths);
      },
      ::testing::ExitedWithCode(1), "");
  // The child has ended, so what is found here was written to disk before it went. Asking whether
  // there is a note does not use it up; the Take that follows still gets the text.
  ASSERT_TRUE(pugil::HasFailedGameRunNote(user));
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user),
            "The game could not start the last time: its files are damaged or not a supported release of the game. "
            "Reinstall them from your game package with Install Game. The log of that session is kept, and the Bug "
            "Report page can send it.");
}

}  // namespace

#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "guest/console/crt_startup/routines.h"

namespace {

// --- Module launch and the guest wait ------------------------------------------------------------------------
// The program's launch places the C runtime's start-up at the executable's entry point; the start-up calls the
// game's main, where these tests keep their guest routines.

std::atomic<int> g_guest_main_runs{0};
// A game's main that ends at once with 0. The counter is atomic because the guest's main thread
// raises it and the test's thread reads it.
PPC_FUNC(GuestMain) {
  ++g_guest_main_runs;
  ctx.r3.u64 = 0;
}

constexpr uint32_t kGuestMainAddress = 0x82500000u;
// GuestMain stands at the entry point (for a shell that places no start-up there) and as the game's main.
const vela::FunctionTableEntry kLaunchTable[] = {
    {guest::addr::GameMain, &GuestMain}, {kGuestMainAddress, &GuestMain}, {0, nullptr}};

// A release executable of the title in the folder; with `enter_guest` it has an entry point (where the launch
// places the C runtime's start-up, which runs GuestMain as the game's main).
bool WriteLaunchExecutable(const fs::path& folder, bool enter_guest, uint32_t title_id = 0x12345678u) {
  // Without an entry point the executable still loads, so a test can construct the runtime and see
  // only the launch fail. A title id of 0 is possible too and matters for the shader storage.
  pugil::testing::XexBuilder builder;
  builder.ExecutionInfo(0x00000103u, title_id).ZeroImage(0x02C10000u, 0x82000000u);
  if (enter_guest) builder.EntryPoint(kGuestMainAddress);
  return builder.WriteTo(folder / "default.xex");
}

// The release image with GuestMain as its only routine.
vela::PPCImageInfo LaunchImage() {
  // Works on a copy, so the release's own description stays as it is. Only the function table is
  // exchanged; the code range and the rest are those of the release. The table is a global because
  // the image keeps just a pointer to it.
  vela::PPCImageInfo image = guest::kBase013Image;
  image.function_table = kLaunchTable;
  return image;
}

TEST_F(ConstructRuntimeTest, GuestMainRunsAndItsEndQuitsTheLoop) {
  TempDir dir;
  ASSERT_TRUE(WriteLaunchExecutable(dir.path(), true));
  const vela::PPCImageInfo image = LaunchImage();

  LogLines log;
  vela::ui::HeadlessAppContext context;
  // Notes when the shell is told of the guest's main thread. The two names in order show that both
  // hooks ran, and ran once.
  struct Shell : vela::VelaApp {
    Shell(vela::ui::WindowedAppContext& c, const vela::PPCImageInfo& i) : vela::VelaApp(c, "pugil_hd_port", i) {}
    std::vector<std::string> hooks;
    void OnModuleThreadCreated(vela::system::XThread*) override { hooks.push_back("created"); }
    void OnModuleThreadExited(vela::system::XThread*) override { hooks.push_back("exited"); }
  } shell(context, image);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  g_guest_main_runs = 0;
  ASSERT_TRUE(shell.ConstructRuntime(paths));
  // The launch only starts the guest's main thread. The loop below goes on until that thread's end
  // asks it to quit.
  shell.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  shell.OnDestroy();
  EXPECT_EQ(g_guest_main_runs.load(), 1);
  EXPECT_EQ(shell.hooks, (std::vector<std::string>{"created", "exited"}));
  EXPECT_TRUE(log.Has("Execution complete"));
}

// An installed game the port cannot run: its entry point is code the image does not have. That run is a failure:
// the loop ends with exit code 1, the log says why and not that the run was clean, and the launcher of the next
// start is told.
TEST_F(ConstructRuntimeTest, ARunThatEndsByAnUnresolvedCallIsAFailure) {
  TempDir dir;
  pugil::testing::XexBuilder builder;
  builder.ExecutionInfo(0x00000103u, 0x12345678u).ZeroImage(0x02C10000u, 0x82000000u);
  // The address lies inside the image, but this image has no routine there, so the main thread's
  // first call is the one that cannot be resolved.
  builder.EntryPoint(0x82000400u);
  ASSERT_TRUE(builder.WriteTo(dir.path() / "default.xex"));
  const fs::path user_data = dir.path() / "user";

  LogLines log;
  vela::ui::HeadlessAppContext context;
  pugil::PugilonApp app(context, guest::kBase013Image, 0);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  paths.user_data_folder = user_data;
  ASSERT_TRUE(app.ConstructRuntime(paths));
  app.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 1);
  // The failure names the target and the return address, so a report shows which call was missing.
  // The return address is zero in this run.
  EXPECT_EQ(app.guest_failure(), "unresolved indirect call to 0x82000400 (return address 0x00000000)");
  app.OnDestroy();
  EXPECT_TRUE(log.Has("Execution failed: unresolved indirect call to 0x82000400")) << log.All();
  EXPECT_FALSE(log.Has("Execution complete: clean exit")) << log.All();
  EXPECT_TRUE(pugil::LogKeptForFailure.load()) << "the log of a failed run is kept";
  pugil::LogKeptForFailure.store(false);

  // The note differs from that of a failed start: the game did run, so it speaks of an error and
  // gives its reason.
  const std::string told = pugil::TakeFailedGameRunNote(user_data);
  EXPECT_NE(told.find("The game stopped with an error the last time it ran (unresolved indirect call to 0x82000400"),
            std::string::npos)
      << told;
  EXPECT_EQ(pugil::TakeFailedGameRunNote(user_data), "") << "told once";
}

// The executable's image is in guest memory when its main thread starts at the entry point: the game's main
// reads a word the image placed there, then calls code the image does not have, which ends the run as a failure.
std::atomic<uint32_t> g_word_seen{0};
// Runs in place of the game's main. It keeps the word first, because the unresolved call after it
// ends the run.
PPC_FUNC(EntryReadingTheImage) {
  g_word_seen = vela::Load32(base, 0x82000010u);
  vela::Call(ctx, base, 0x82000400u, 0x82500010u);
}
const vela::FunctionTableEntry kEntryTable[] = {{guest::addr::GameMain, &EntryReadingTheImage}, {0, nullptr}};

TEST_F(ConstructRuntimeTest, TheMainThreadStartsAtTheEntryPointOverThePlacedImage) {
  TempDir dir;
  std::vector<uint8_t> first_page(0x1000);
  // Guest words are big-endian, and the image starts at 0x82000000, so offset 0x10 in this page is
  // the address 0x82000010 that the guest reads.
  pugil::testing::PutBe32(first_page, 0x10, 0xC0FFEE01u);
  std::vector<uint8_t> blocks(8);
  // One block of two words: 0x1000 bytes stored in the file, then the number of zero bytes that
  // follow. Together they give the full image size of 0x02C10000, so the second word is
  // 0x02C0F000.
  pugil::testing::PutBe32(blocks, 0, 0x1000);
  pugil::testing::PutBe32(blocks, 4, 0x02C10000u - 0x1000);
  pugil::testing::XexBuilder builder;
  builder.ExecutionInfo(0x00000103u, 0x12345678u)
      .ZeroImage(0x02C10000u, 0x82000000u)
      .BaseFileFormat(0, 1, blocks)
      .StoredData(first_page)
      .EntryPoint(kGuestMainAddress);
  ASSERT_TRUE(builder.WriteTo(dir.path() / "default.xex"));
  vela::PPCImageInfo image = guest::kBase013Image;
  image.function_table = kEntryTable;

  LogLines log;
  vela::ui::HeadlessAppContext context;
  pugil::PugilonApp app(context, image, 0);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  paths.user_data_folder = dir.path() / "user";
  // Cleared before the run, so the value found afterwards was read by this guest and is not left
  // over.
  g_word_seen = 0;
  ASSERT_TRUE(app.ConstructRuntime(paths));
  app.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 1);
  app.OnDestroy();
  EXPECT_EQ(g_word_seen.load(), 0xC0FFEE01u);
  EXPECT_TRUE(log.Has("Execution failed: unresolved indirect call to 0x82000400")) << log.All();
  EXPECT_FALSE(log.Has("Execution complete: clean exit")) << log.All();
  pugil::LogKeptForFailure.store(false);
  (void)pugil::TakeFailedGameRunNote(dir.path() / "user");
}

// The console's system calls stand on the program's folders and guest memory by the time the main thread runs.
struct ConsoleSeen {
  bool memory = false;
  fs::path game_file;
  fs::path content;
  bool storage = false;
};
// Needs no lock: the guest's main thread fills it, and the test reads it after the loop has ended
// with that thread's end.
ConsoleSeen g_console_seen;
PPC_FUNC(EntryAskingTheConsole) {
  g_console_seen.memory = guest::console::AttachedMemory() != nullptr;
  // The name is asked for in capitals while the file on disk is in lower case, so a guest path has
  // to be found without regard to case. A failed lookup clears the result, so it cannot pass for a
  // path.
  if (guest::console::ResolveGuestPath("game:\\DEFAULT.XEX", &g_console_seen.game_file) != 0) {
    g_console_seen.game_file.clear();
  }
  g_console_seen.content = guest::console::ContentFolder();
  g_console_seen.storage = guest::console::StorageDeviceAvailable();
  // Calls an address with no routine, which ends the run as a failure; that is why the loop's
  // result below is 1.
  vela::Call(ctx, base, 0x82000400u, 0x82500010u);
}
const vela::FunctionTableEntry kConsoleEntryTable[] = {{guest::addr::GameMain, &EntryAskingTheConsole}, {0, nullptr}};

TEST_F(ConstructRuntimeTest, TheConsoleStandsOnTheProgramsFoldersAndMemory) {
  TempDir dir;
  ASSERT_TRUE(WriteLaunchExecutable(dir.path(), true));
  vela::PPCImageInfo image = guest::kBase013Image;
  image.function_table = kConsoleEntryTable;
  LogLines log;
  vela::ui::HeadlessAppContext context;
  pugil::PugilonApp app(context, image, 0);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  paths.user_data_folder = dir.path() / "user";
  g_console_seen = {};
  ASSERT_TRUE(app.ConstructRuntime(paths));
  app.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 1);
  app.OnDestroy();
  EXPECT_TRUE(g_console_seen.memory);
  EXPECT_EQ(g_console_seen.game_file, dir.path() / "default.xex");
  EXPECT_EQ(g_console_seen.content, dir.path() / "user" / "content");
  EXPECT_TRUE(g_console_seen.storage);
  // OnDestroy ends the runtime, and the console must let go of the guest memory with it, or later
  // calls would use memory that is gone.
  EXPECT_EQ(guest::console::AttachedMemory(), nullptr) << "the memory goes with the runtime";
  // The content folder is kept outside the runtime and would still point into `dir` for later
  // tests.
  guest::console::ResetContent();
  pugil::LogKeptForFailure.store(false);
  (void)pugil::TakeFailedGameRunNote(dir.path() / "user");
}

TEST_F(ConstructRuntimeTest, NoEntryPointMeansNoLaunch) {
  TempDir dir;
  ASSERT_TRUE(WriteLaunchExecutable(dir.path(), false));
  vela::ui::HeadlessAppContext context;
  ShellUnderTest shell(context);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  // The executable is a valid one, so the construction succeeds and the missing entry point shows
  // only at the launch.
  ASSERT_TRUE(shell.ConstructRuntime(paths));
  shell.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 0) << "\"Failed to launch module\" quits the loop";
  shell.OnDestroy();
}

}  // namespace

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/input/driver.h"
#include "runtime/vela/input/input.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/drawers.h"

namespace {

// A toast that records what it was told.
class RecordingToast : public vela::ui::AchievementNotificationDialog {
 public:
  using vela::ui::AchievementNotificationDialog::AchievementNotificationDialog;
  // Keeps the ids and draws nothing, so what reached the toast can be compared without frames or
  // times.
  void Notify(const vela::system::AchievementEvent& event) override { told.push_back(event.achievement.id); }
  void OnDraw(ImGuiIO&) override {}
  std::vector<uint32_t> told;
};

TEST_F(ConstructRuntimeTest, UnlocksReachTheToastUntilShutdown) {
  TempDir dir;
  ASSERT_TRUE(WriteLaunchExecutable(dir.path(), true));
  const vela::PPCImageInfo image = LaunchImage();

  // The context, the window and the drawer are declared before the shell, because the toast that
  // the shell creates is built on the drawer.
  vela::ui::HeadlessAppContext context;
  vela::ui::HeadlessWindow window(&context, "game", 1280, 720);
  vela::ui::ImGuiDrawer drawer(&window, 64);
  struct Shell : vela::VelaApp {
    Shell(vela::ui::WindowedAppContext& c, const vela::PPCImageInfo& i, vela::ui::ImGuiDrawer* d)
        : vela::VelaApp(c, "pugil_hd_port", i), drawer(d) {}
    vela::ui::ImGuiDrawer* drawer;
    std::shared_ptr<RecordingToast> toast;
    // The shell asks for its toast here. The test keeps a second reference in `toast` so that it
    // can look at what was told.
    std::shared_ptr<vela::ui::AchievementNotificationDialog> CreateAchievementToast() override {
      toast = std::make_shared<RecordingToast>(drawer);
      return toast;
    }
  } shell(context, image, &drawer);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  ASSERT_TRUE(shell.ConstructRuntime(paths));
  vela::system::AchievementManager& manager = shell.runtime()->kernel_state()->achievement_manager();
  vela::system::AchievementInfo info;
  info.id = 7;
  manager.SetAchievements({info});
  shell.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  ASSERT_NE(shell.toast, nullptr);
  // The guest has ended but the shell is still up, so the toast is still registered and is told of
  // this unlock.
  EXPECT_TRUE(manager.Unlock(7));
  EXPECT_EQ(shell.toast->told, (std::vector<uint32_t>{7}));
  // Watches the toast without owning it. Once the test's own reference is dropped, the shell's is
  // what keeps it alive, so it has to be gone after OnDestroy.
  std::weak_ptr<RecordingToast> weak = shell.toast;
  shell.toast.reset();
  shell.OnDestroy();
  EXPECT_TRUE(weak.expired()) << "the shell let go of the toast";
}

// A graphics system that records the shader-storage requests it gets.
struct RecordingGraphics : vela::IGraphicsSystem {
  struct Request {
    fs::path cache;
    uint32_t title_id;
    bool blocking;
  };
  // Points to a vector of the test, because the shell owns this object and destroys it before the
  // test looks at the requests.
  std::vector<Request>* requests;
  explicit RecordingGraphics(std::vector<Request>* r) : requests(r) {}
  void InitializeShaderStorage(const fs::path& cache, uint32_t title_id, bool blocking) override {
    requests->push_back({cache, title_id, blocking});
  }
};

// An input system that records what the shell asks of it.
struct RecordingInput : vela::input::InputSystem {
  // Starts with no drivers and no reader, so no device is polled and nothing but the shell acts on
  // it.
  RecordingInput() : vela::input::InputSystem({}, {.start_reader = false}) {}
  vela::ui::Window* attached = nullptr;
  std::function<bool()> active;
  void AttachWindow(vela::ui::Window* window) override { attached = window; }
  void SetActiveCallback(std::function<bool()> callback) override { active = std::move(callback); }
};

TEST_F(ConstructRuntimeTest, TheInputSystemGetsTheWindowAndTheOverlayRule) {
  TempDir dir;
  ASSERT_TRUE(WriteLaunchExecutable(dir.path(), false));
  vela::ui::HeadlessAppContext context;
  // A dialog that makes ImGui want the mouse in the frames it draws.
  struct MouseDialog final : vela::ui::ImGuiDialog {
    using vela::ui::ImGuiDialog::ImGuiDialog;
    bool wants = false;
    void OnDraw(ImGuiIO& io) override { io.WantCaptureMouse = wants; }
  };
  struct Overlay final : vela::ui::ImGuiDialog {
    using vela::ui::ImGuiDialog::ImGuiDialog;
    void OnDraw(ImGuiIO&) override {}
  };
  struct Shell : vela::VelaApp {
    // The window and the drawer are put in place by hand, since SetupPresentation is not called in
    // this test. The input factory is replaced so that the shell gets the recording system.
    explicit Shell(vela::ui::WindowedAppContext& c) : vela::VelaApp(c, "pugil_hd_port", guest::kBase013Image) {
      window_ = std::make_unique<vela::ui::HeadlessWindow>(&c, "game", 1280, 720);
      imgui_drawer_ = std::make_unique<vela::ui::ImGuiDrawer>(window_.get(), 64);
      input_factory_ = [this](bool) {
        auto made = std::make_shared<RecordingInput>();
        // A plain pointer for the test to look through; the shared pointer that is returned holds
        // the object, so this one is valid only while the shell keeps it.
        input = made.get();
        return made;
      };
    }
    RecordingInput* input = nullptr;
    vela::ui::ImGuiDrawer* drawer() const { return imgui_drawer_.get(); }
    void OpenSettingsOverlay(bool open) {
      if (open) {
        settings_overlay_ = std::make_unique<Overlay>(imgui_drawer_.get());
      } else {
        settings_overlay_.reset();
      }
      // The shell works out anew whether an overlay is open. Without this call its rule for the
      // input would go on using the former state.
      NoteOverlays();
    }
  } shell(context);
  vela::PathConfig paths;
  paths.game_folder = dir.path();
  ASSERT_TRUE(shell.ConstructRuntime(paths));
  ASSERT_NE(shell.input, nullptr);
  EXPECT_EQ(shell.input, shell.runtime()->input_system());
  EXPECT_EQ(shell.input->attached, shell.window());
  ASSERT_TRUE(shell.input->active);

  // Registered with the drawer by its constructor, so it takes part in each frame until it is
  // deleted below.
  auto* mouse = new MouseDialog(shell.drawer());
  struct Case {
    bool overlay_open;
    bool mouse_wanted;
    bool game_gets_input;
  };
  // The game loses its input only when an overlay is open and ImGui wants the mouse. Either one
  // alone is not enough: an open overlay with the mouse elsewhere leaves the game in control.
  for (const Case& c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, true},
                        Case{true, true, false}}) {
    shell.OpenSettingsOverlay(c.overlay_open);
    mouse->wants = c.mouse_wanted;
    // ImGui works out WantCaptureMouse for each frame, and the dialog sets it while drawing, so a
    // frame is needed before the rule is asked.
    shell.drawer()->Frame();
    EXPECT_EQ(shell.input->active(), c.game_gets_input) << c.overlay_open << c.mouse_wanted;
  }
  shell.OpenSettingsOverlay(false);
  // Deleted while the drawer that it is registered with still exists; OnDestroy tears the shell
  // down after this.
  delete mouse;
  shell.OnDestroy();
}

TEST_F(ConstructRuntimeTest, LaunchOpensTheTitlesShaderStorageWhenThereIsAGraphicsSystem) {
  struct Case {
    const char* name;
    uint32_t title_id;
    bool with_cache;
    bool with_graphics;
    bool expect_call;
  };
  // The storage needs all three: a graphics system, a cache folder and a title id other than 0.
  // The last three cases each take one of them away.
  const Case cases[] = {
      {"graphics, cache and title", 0x4D5307E6u, true, true, true},
      {"title id 0", 0u, true, true, false},
      {"no cache folder", 0x4D5307E6u, false, true, false},
      {"no graphics system", 0x4D5307E6u, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(WriteLaunchExecutable(dir.path(), true, c.title_id));
    const vela::PPCImageInfo image = LaunchImage();
    std::vector<RecordingGraphics::Request> requests;
    LogLines log;
    vela::ui::HeadlessAppContext context;
    struct Shell : vela::VelaApp {
      Shell(vela::ui::WindowedAppContext& ctx, const vela::PPCImageInfo& i) : vela::VelaApp(ctx, "pugil_hd_port", i) {}
      void Give(std::unique_ptr<vela::IGraphicsSystem> g) { graphics_system_ = std::move(g); }
    } shell(context, image);
    // Given before ConstructRuntime, so that the graphics system is already there when the launch
    // looks for it.
    if (c.with_graphics) shell.Give(std::make_unique<RecordingGraphics>(&requests));
    vela::PathConfig paths;
    paths.game_folder = dir.path();
    if (c.with_cache) paths.cache_folder = dir.path() / "cache";
    ASSERT_TRUE(shell.ConstructRuntime(paths));
    shell.LaunchModule();
    EXPECT_EQ(context.RunMainMessageLoop(), 0);
    shell.OnDestroy();
    // The id is printed as eight hex digits, so 0 would appear as 00000000. The line must be
    // missing when no request is made, so the log does not claim work that was not done.
    EXPECT_EQ(log.Has(fmt::format("Initializing shader storage for title {:08X}...", c.title_id)), c.expect_call);
    if (c.expect_call) {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].cache, dir.path() / "cache");
      EXPECT_EQ(requests[0].title_id, c.title_id);
      // The request is a blocking one, so the storage is ready before the launch goes on.
      EXPECT_TRUE(requests[0].blocking);
    } else {
      EXPECT_TRUE(requests.empty());
    }
  }
}

}  // namespace

namespace {

TEST(PortThemeTest, FiveStyleEntriesTakeThePortsColoursAndTheRestStay) {
  vela::ui::HeadlessAppContext context;
  pugil::PugilonApp app(context, guest::kBase013Image, 0);
  vela::ui::Style style;
  // An untouched style to compare with, so the test need not repeat the default colours.
  const vela::ui::Style defaults;
  app.ThemeColors(nullptr, &style);
  // Compares for exact equality, which holds because the colours are set from the same literals
  // and not computed.
  auto same = [](const vela::ui::StyleColor& a, const vela::ui::StyleColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  EXPECT_TRUE(same(style.colors[0], {1.00f, 0.74f, 0.38f, 1.00f}));
  EXPECT_TRUE(same(style.colors[1], {0.90f, 0.78f, 0.66f, 1.00f}));
  EXPECT_TRUE(same(style.colors[5], {0.36f, 0.17f, 0.04f, 0.55f}));
  EXPECT_TRUE(same(style.colors[6], {1.00f, 0.66f, 0.30f, 1.00f}));
  EXPECT_TRUE(same(style.colors[7], {1.00f, 0.52f, 0.08f, 1.00f}));
  // With 0, 1, 5, 6 and 7 checked above, these indices cover the entries from 0 to 11, so a colour
  // written to the wrong place is noticed.
  for (size_t i : {2u, 3u, 4u, 8u, 9u, 10u, 11u}) EXPECT_TRUE(same(style.colors[i], defaults.colors[i])) << i;
}

}  // namespace
