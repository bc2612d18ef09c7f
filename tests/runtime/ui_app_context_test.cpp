/*
 * Checks the UI thread's function queue and message loop, first without a window system and then
 * on SDL. Tests post immediate and deferred functions from the UI thread or from others, run them
 * with a single pump or the full loop, and compare the order and the exit code. The thread that
 * creates a context acts as its UI thread, so loops run in the test body while helper threads
 * post. Another group checks which SDL video drivers are accepted and how a display that fails to
 * open is retried, using a replaceable start function and captured log lines.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/sdl_internal.h"
#include "tests/src/support/scoped_env.h"

namespace vela::ui {
namespace {

using namespace std::chrono_literals;

// Ends a loop that a broken context would never end, with an exit code the tests never expect.
class Watchdog {
 public:
  // Checks the flag every 5 ms, so a test that ends early waits only briefly for the thread. The
  // quit comes from a thread other than the UI thread, so it is queued and ends the loop once the
  // loop gets to it.
  Watchdog(WindowedAppContext& context, std::chrono::milliseconds limit) {
    thread_ = std::thread([&context, limit, this] {
      auto until = std::chrono::steady_clock::now() + limit;
      while (!done_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
      }
      if (!done_) {
        context.QuitFromUIThread(-99);
      }
    });
  }
  // The flag goes up before the join, otherwise the join would last for the whole limit. The
  // thread holds a reference to the context, so a Watchdog must be declared after its context and
  // is then destroyed before it.
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }

 private:
  // Written by the test's thread and read by the watchdog's, hence atomic.
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(HeadlessAppContextTest, FunctionsFromAnotherThreadRunOnTheUIThreadInOrder) {
  HeadlessAppContext context;
  ASSERT_TRUE(context.Initialize());
  const auto ui_thread = std::this_thread::get_id();
  std::vector<int> order;
  bool all_on_ui_thread = true;
  std::thread poster([&] {
    EXPECT_FALSE(context.IsInUIThread());
    for (int i = 0; i < 100; ++i) {
      context.CallInUIThread([&, i] {
        // Runs on the UI thread, as does the push below, so neither variable needs a lock.
        all_on_ui_thread &= std::this_thread::get_id() == ui_thread && context.IsInUIThread();
        order.push_back(i);
      });
    }
    // Posted last by the same thread, so in a queue that keeps its order all 100 functions run
    // before the quit.
    context.CallInUIThread([&] { context.QuitFromUIThread(7); });
  });
  Watchdog watchdog(context, 10s);
  int exit_code = context.RunMainMessageLoop();
  // Joined before the locals are read, since the poster's lambda refers to them.
  poster.join();
  EXPECT_EQ(exit_code, 7);
  EXPECT_TRUE(all_on_ui_thread);
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[i], i);
  }
}

TEST(HeadlessAppContextTest, DeferredFunctionsRunAfterTheImmediateOnes) {
  HeadlessAppContext context;
  std::vector<std::string> order;
  // Posted first on purpose: it must still run after both immediate functions, so the order cannot
  // come from posting time alone.
  context.CallInUIThreadDeferred([&] { order.push_back("deferred 1"); });
  context.CallInUIThread([&] {
    order.push_back("immediate 1");
    // Posted while the batch runs: the immediate one still runs in this batch, the deferred one in the next.
    context.CallInUIThread([&] { order.push_back("immediate from batch"); });
    context.CallInUIThreadDeferred([&] { order.push_back("deferred from batch"); });
  });
  context.CallInUIThreadDeferred([&] { order.push_back("deferred 2"); });
  context.CallInUIThread([&] { order.push_back("immediate 2"); });

  // Five run in this batch: the two immediate ones, the immediate one posted meanwhile, and the
  // two deferred ones. The deferred function posted meanwhile is the single one of the next batch.
  EXPECT_EQ(context.PumpOnce(), 5u);
  EXPECT_EQ(order, (std::vector<std::string>{"immediate 1", "immediate 2", "immediate from batch", "deferred 1",
                                             "deferred 2"}));
  order.clear();
  EXPECT_EQ(context.PumpOnce(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"deferred from batch"}));
  EXPECT_EQ(context.PumpOnce(), 0u);
}

TEST(HeadlessAppContextTest, ASelfRepostingDeferredFunctionRunsOncePerBatch) {
  HeadlessAppContext context;
  int runs = 0;
  std::function<void()> poll = [&] {
    ++runs;
    // Posts a copy of itself during the batch. If that copy joined the running batch, the first
    // PumpOnce would never return.
    context.CallInUIThreadDeferred(poll);
  };
  context.CallInUIThreadDeferred(poll);
  for (int i = 1; i <= 3; ++i) {
    context.PumpOnce();
    EXPECT_EQ(runs, i);
  }
}

TEST(HeadlessAppContextTest, QuitEndsTheLoopRightAfterTheQuittingFunction) {
  HeadlessAppContext context;
  std::vector<int> ran;
  context.CallInUIThread([&] { ran.push_back(1); });
  context.CallInUIThread([&] {
    ran.push_back(2);
    context.QuitFromUIThread(3);
    context.QuitFromUIThread(4);  // the first quit's code stays
  });
  // Already queued when the quit happens, yet neither this nor the deferred function may run in
  // the loop. They stay in the queue and are not lost.
  context.CallInUIThread([&] { ran.push_back(5); });
  context.CallInUIThreadDeferred([&] { ran.push_back(6); });
  Watchdog watchdog(context, 10s);
  EXPECT_EQ(context.RunMainMessageLoop(), 3);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(context.HasQuitFromUIThread());

  // What was left runs at teardown, immediate before deferred.
  context.ExecutePendingFunctionsFromUIThread(false);
  // The loop ran 1 and 2, and the explicit execution after it adds 5 and 6 without running the
  // first two again.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 5, 6}));
}

TEST(HeadlessAppContextTest, QuitBeforeTheLoopReturnsAtOnce) {
  HeadlessAppContext context;
  bool ran = false;
  // Called on the thread that made the context, so the quit takes effect at once and is not
  // queued. Without an argument the exit code is 0.
  context.QuitFromUIThread();
  context.CallInUIThread([&] { ran = true; });
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  EXPECT_FALSE(ran);
}

TEST(HeadlessAppContextTest, QuitFromAnotherThreadIsPostedToTheUIThread) {
  HeadlessAppContext context;
  // The join ends the thread before the loop starts, so the quit must survive in the queue until
  // the UI thread runs it.
  std::thread other([&] { context.QuitFromUIThread(12); });
  other.join();
  EXPECT_FALSE(context.HasQuitFromUIThread());  // not yet: it waits in the queue
  Watchdog watchdog(context, 10s);
  EXPECT_EQ(context.RunMainMessageLoop(), 12);
}

TEST(HeadlessAppContextTest, FinalExecutionRunsEverythingOnceAndRefusesLaterPosts) {
  HeadlessAppContext context;
  std::vector<std::string> order;
  context.CallInUIThreadDeferred([&] { order.push_back("deferred"); });
  context.CallInUIThread([&] {
    order.push_back("immediate");
    // During the final execution the context already refuses posts and says so by returning false.
    // The refused function must not show up in the order below.
    EXPECT_FALSE(context.CallInUIThread([&] { order.push_back("late"); }));
  });
  // The argument true makes this the last execution: it drains both queues, and every later post
  // is refused. With false, as in the quit test, it only runs what is waiting.
  context.ExecutePendingFunctionsFromUIThread(true);
  EXPECT_EQ(order, (std::vector<std::string>{"immediate", "deferred"}));
  EXPECT_FALSE(context.CallInUIThreadDeferred([] {}));
  EXPECT_EQ(context.PumpOnce(), 0u);
}

TEST(HeadlessAppContextTest, ExecutionOutsideTheUIThreadDoesNothing) {
  HeadlessAppContext context;
  bool ran = false;
  context.CallInUIThread([&] { ran = true; });
  std::thread other([&] {
    context.ExecutePendingFunctionsFromUIThread(false);
    // The loop reports the wrong thread with exit code 1 and does not run the waiting function.
    EXPECT_EQ(context.RunMainMessageLoop(), 1);
  });
  other.join();
  EXPECT_FALSE(ran);
  // The function was left in the queue by the other thread's attempts, so the owning thread can
  // still run it.
  context.PumpOnce();
  EXPECT_TRUE(ran);
}

TEST(HeadlessAppContextTest, AThrowingFunctionLosesNoQueuedDeferredFunction) {
  HeadlessAppContext context;
  std::vector<int> ran;
  context.CallInUIThreadDeferred([] { throw std::runtime_error("boom"); });
  context.CallInUIThreadDeferred([&] { ran.push_back(2); });
  EXPECT_THROW(context.PumpOnce(), std::runtime_error);
  EXPECT_TRUE(ran.empty());
  context.PumpOnce();
  // The second pump neither throws nor skips: the function that threw is gone from the queue, and
  // the one behind it is still there.
  EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST(HeadlessAppContextTest, QueuedFunctionsAreDroppedWithTheContext) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  {
    HeadlessAppContext context;
    context.CallInUIThread([token] {});
    // The copy captured by the queued function is now the only owner, so the weak pointer tells
    // exactly when that function is destroyed.
    token.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

// Names the dummy driver before a test body creates its context, so these tests need no display.
// It has to be asked for by name, because the context refuses a driver without a window otherwise.
class SDLAppContextTest : public ::testing::Test {
 protected:
  ::pugil::testing::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(SDLAppContextTest, InitializesWithTheDummyDriver) {
  SDLWindowedAppContext context;
  EXPECT_FALSE(context.initialized());
  ASSERT_TRUE(context.Initialize());
  EXPECT_TRUE(context.initialized());
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
  EXPECT_TRUE(context.Initialize());  // a second call changes nothing
}

// SDL's drivers that draw nowhere are taken only when SDL_VIDEODRIVER names one; the real ones always.
TEST(SDLVideoDriverTest, ADriverThatDrawsNowhereIsTakenOnlyWhenAskedFor) {
  struct Case {
    const char* driver;
    const char* asked;
    bool taken;
  };
  // The request may be a list: offscreen is taken when "x11,offscreen" names it among others. With
  // an empty request, only the drivers that show a window pass.
  const Case cases[] = {
      {"x11", "", true},         {"wayland", "", true},        {"KMSDRM", "", true},
      {"offscreen", "", false},  {"dummy", "", false},         {"evdev", "", false},
      {"offscreen", "offscreen", true}, {"dummy", "dummy", true}, {"offscreen", "x11,offscreen", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdl::DriverShowsAWindow(c.driver, c.asked), c.taken) << c.driver << " asked " << c.asked;
  }
}

// Without a display and without SDL_VIDEODRIVER, SDL falls back to its "offscreen" driver: the context refuses to
// start there (the program would run on with a window no one can see or close), and takes it when asked for.
TEST(SDLVideoDriverTest, WithoutADisplayTheContextDoesNotStartOnAScreenNoOneSees) {
  ::pugil::testing::ScopedEnv display("DISPLAY", std::nullopt);
  ::pugil::testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  std::string fallback;
  {
    ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      // The name is copied into a string before SDL shuts down, because the pointer belongs to
      // SDL.
      fallback = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Skips where SDL finds no driver at all or finds a real screen, since the refusal below needs
    // a fallback that draws nowhere.
    if (fallback.empty() || sdl::DriverShowsAWindow(fallback, "")) {
      GTEST_SKIP() << "SDL finds a screen here without a display: " << fallback;
    }
    SDLWindowedAppContext context;
    EXPECT_FALSE(context.Initialize()) << fallback;
    EXPECT_FALSE(context.initialized());
    // A refused start must also shut SDL's video down again, not just return false.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", fallback);
  // The same driver that was refused above is accepted here, because the variable now names it.
  SDLWindowedAppContext context;
  EXPECT_TRUE(context.Initialize());
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), fallback.c_str());
}

// SDL's start as it goes when the X display named by DISPLAY does not answer for a moment: the first start comes up
// on SDL's offscreen driver (SDL falls back to it when opening the display fails), and the next `failing` starts that
// name the display's driver fail as SDL says; later ones start SDL for real.
struct FlakyDisplay {
  // Static because Start is handed over as a plain function pointer and can carry no object. Each
  // case must set both counters again before it begins.
  static inline int starts = 0;
  static inline int failing = 0;
  static int Start(Uint32 flags) {
    ++starts;
    if (starts == 1) {
      // The hint forces the offscreen driver for this one start and is reset right after, so later
      // starts choose freely. An SDL_VIDEODRIVER variable would win over the hint, so the test
      // clears it first.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      const int result = SDL_InitSubSystem(flags);
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      return result;
    }
    // The first start is not a named try, so starts - 1 counts the named ones. With failing = 2,
    // starts 2 and 3 fail and start 4 goes through. SDL_SetError returns -1, so it gives both the
    // failure and its text.
    if (starts - 1 <= failing) return SDL_SetError("x11 not available");
    return SDL_InitSubSystem(flags);
  }
};

// The lines the core category logs while it lives.
class CoreLines {
 public:
  CoreLines() : sink_(std::make_shared<LogCaptureSink>()) {
    sink_->set_pattern("%v");
    AddSink(sink_);
  }
  ~CoreLines() { RemoveSink(sink_); }
  // The destructor removes the sink, so a copy would remove it while the other object still relies
  // on it.
  CoreLines(const CoreLines&) = delete;
  CoreLines& operator=(const CoreLines&) = delete;
  bool Has(const std::string& text) const {
    for (const auto& line : sink_->Lines()) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Printed with a failed check, to show what was logged instead of the expected line.
  std::string All() const {
    std::string all;
    for (const auto& line : sink_->Lines()) all += line.text + "\n";
    return all;
  }

 private:
  std::shared_ptr<LogCaptureSink> sink_;
};

// On a working display, a start whose first opening of the display failed tries the display again and goes on
// there; one that never opens it ends, naming the display and SDL's reason. Needs a real X display (scripts/test gives
// a run without one a virtual display and PUGIL_TEST_DRAW=1).
TEST(SDLVideoDriverTest, ADisplayThatDidNotOpenAtOnceIsTriedAgainAndItsFailureIsTold) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
  ::pugil::testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  // Built with the quotes that the log lines are expected to put around the display's name.
  const std::string named = std::string("DISPLAY=\"") + std::getenv("DISPLAY") + "\"";
  {
    // Proves that the display works before any failure is staged, so a wrong result below comes
    // from the retry and not from the machine.
    SCOPED_TRACE("a real start");
    SDLWindowedAppContext context;
    ASSERT_TRUE(context.Initialize());
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  }
  struct Case {
    int failing;  // named tries that fail
    bool started;
  };
  // Covers success at the first retry, success after two failures, and five failures, which use up
  // all the tries.
  for (const Case c : {Case{0, true}, Case{2, true}, Case{5, false}}) {
    SCOPED_TRACE(c.failing);
    FlakyDisplay::starts = 0;
    FlakyDisplay::failing = c.failing;
    sdl::SetSubsystemStartForTesting(&FlakyDisplay::Start);
    // Created before the context, so it catches everything logged during Initialize.
    CoreLines lines;
    {
      SDLWindowedAppContext context;
      EXPECT_EQ(context.Initialize(), c.started) << lines.All();
      EXPECT_EQ(context.initialized(), c.started);
      if (c.started) {
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        // The first start, the failing tries and the one that works: 0 failures make 2 starts, 2
        // failures make 4.
        EXPECT_EQ(FlakyDisplay::starts, c.failing + 2);
        EXPECT_TRUE(lines.Has("Opened the display named by " + named)) << lines.All();
      } else {
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        EXPECT_EQ(FlakyDisplay::starts, 6) << "the first start and five more tries";
        EXPECT_TRUE(lines.Has("Could not open the display named by " + named + " (6 tries; SDL says: x11 not "
                              "available)"))
            << lines.All();
      }
      EXPECT_TRUE(lines.Has("SDL did not open the display named by " + named + " and came up on its offscreen "
                            "driver"))
          << lines.All();
      // This line is expected only if the first named try fails, so it must be absent in the case
      // with no failures.
      EXPECT_EQ(lines.Has("Could not open the display named by " + named + " (try 1 of 5): SDL says: x11 not "
                          "available"),
                c.failing > 0)
          << lines.All();
      EXPECT_FALSE(lines.Has("No display was found")) << "a display is named";
    }
    // Puts the normal start back once the context is gone. The checks in the loop are EXPECT,
    // which do not return, so each case gets here; an ASSERT would leave the fake in place for
    // later tests.
    sdl::SetSubsystemStartForTesting(nullptr);
  }
}

TEST(SDLVideoDriverTest, TheDisplayVariablesLeadToTheirDrivers) {
  EXPECT_EQ(sdl::DisplayDrivers(":0", nullptr), "x11");
  EXPECT_EQ(sdl::DisplayDrivers(nullptr, "wayland-0"), "wayland");
  // With both variables set, x11 comes first in the list. An empty variable counts the same as one
  // that is not set.
  EXPECT_EQ(sdl::DisplayDrivers(":0", "wayland-0"), "x11,wayland");
  EXPECT_EQ(sdl::DisplayDrivers("", ""), "");
  EXPECT_EQ(sdl::DisplayDrivers(nullptr, nullptr), "");
}

TEST_F(SDLAppContextTest, TheLoopRefusesToRunUninitialised) {
  SDLWindowedAppContext context;
  // Without Initialize the loop returns 1 at once, so this test needs no watchdog.
  EXPECT_EQ(context.RunMainMessageLoop(), 1);
}

TEST_F(SDLAppContextTest, PostsFromAnotherThreadWakeTheLoopAndRunInOrder) {
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  std::vector<int> order;
  bool all_on_ui_thread = true;
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) {
      // Spread out, so that the loop goes back to waiting for SDL events between posts.
      if (i % 10 == 0) {
        std::this_thread::sleep_for(10ms);
      }
      context.CallInUIThread([&, i] {
        all_on_ui_thread &= context.IsInUIThread();
        order.push_back(i);
      });
    }
    context.CallInUIThreadDeferred([&] { order.push_back(1000); });
    context.CallInUIThread([&] { order.push_back(999); });
    // The quit is deferred and posted after the function that records 1000, so that one has run by
    // the time the loop ends.
    context.CallInUIThreadDeferred([&] { context.QuitFromUIThread(5); });
  });
  Watchdog watchdog(context, 10s);
  int exit_code = context.RunMainMessageLoop();
  poster.join();
  EXPECT_EQ(exit_code, 5);
  EXPECT_TRUE(all_on_ui_thread);
  // The 50 numbered posts plus the two markers; the quitting function records nothing.
  ASSERT_EQ(order.size(), 52u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(order[i], i);
  }
  EXPECT_EQ(order[50], 999);
  EXPECT_EQ(order[51], 1000);
}

TEST_F(SDLAppContextTest, SdlQuitEndsTheLoopWithExitCodeZero) {
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  std::thread other([] {
    // Gives the loop time to start waiting, so the event normally has to wake it.
    std::this_thread::sleep_for(20ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  Watchdog watchdog(context, 10s);
  // The event carries no exit code, so the loop supplies 0. If it ignored the event, the
  // watchdog's code would come back instead.
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  other.join();
}

}  // namespace
}  // namespace vela::ui
