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

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/sdl_internal.h"
#include "tests/src/support/scoped_env.h"

namespace vela::ui {
namespace {

using namespace std::chrono_literals;

// Ends a loop that a broken context would never end, with an exit code the tests never expect.
class Watchdog {
 public:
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
  ~Watchdog() {
    done_ = true;
    thread_.join();
  }

 private:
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
        all_on_ui_thread &= std::this_thread::get_id() == ui_thread && context.IsInUIThread();
        order.push_back(i);
      });
    }
    context.CallInUIThread([&] { context.QuitFromUIThread(7); });
  });
  Watchdog watchdog(context, 10s);
  int exit_code = context.RunMainMessageLoop();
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
  context.CallInUIThreadDeferred([&] { order.push_back("deferred 1"); });
  context.CallInUIThread([&] {
    order.push_back("immediate 1");
    // Posted while the batch runs: the immediate one still runs in this batch, the deferred one in the next.
    context.CallInUIThread([&] { order.push_back("immediate from batch"); });
    context.CallInUIThreadDeferred([&] { order.push_back("deferred from batch"); });
  });
  context.CallInUIThreadDeferred([&] { order.push_back("deferred 2"); });
  context.CallInUIThread([&] { order.push_back("immediate 2"); });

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
  context.CallInUIThread([&] { ran.push_back(5); });
  context.CallInUIThreadDeferred([&] { ran.push_back(6); });
  Watchdog watchdog(context, 10s);
  EXPECT_EQ(context.RunMainMessageLoop(), 3);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(context.HasQuitFromUIThread());

  // What was left runs at teardown, immediate before deferred.
  context.ExecutePendingFunctionsFromUIThread(false);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 5, 6}));
}

TEST(HeadlessAppContextTest, QuitBeforeTheLoopReturnsAtOnce) {
  HeadlessAppContext context;
  bool ran = false;
  context.QuitFromUIThread();
  context.CallInUIThread([&] { ran = true; });
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  EXPECT_FALSE(ran);
}

TEST(HeadlessAppContextTest, QuitFromAnotherThreadIsPostedToTheUIThread) {
  HeadlessAppContext context;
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
    EXPECT_FALSE(context.CallInUIThread([&] { order.push_back("late"); }));
  });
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
    EXPECT_EQ(context.RunMainMessageLoop(), 1);
  });
  other.join();
  EXPECT_FALSE(ran);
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
  EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST(HeadlessAppContextTest, QueuedFunctionsAreDroppedWithTheContext) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  {
    HeadlessAppContext context;
    context.CallInUIThread([token] {});
    token.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

class SDLAppContextTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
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
      fallback = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (fallback.empty() || sdl::DriverShowsAWindow(fallback, "")) {
      GTEST_SKIP() << "SDL finds a screen here without a display: " << fallback;
    }
    SDLWindowedAppContext context;
    EXPECT_FALSE(context.Initialize()) << fallback;
    EXPECT_FALSE(context.initialized());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", fallback);
  SDLWindowedAppContext context;
  EXPECT_TRUE(context.Initialize());
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), fallback.c_str());
}

TEST_F(SDLAppContextTest, TheLoopRefusesToRunUninitialised) {
  SDLWindowedAppContext context;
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
    context.CallInUIThreadDeferred([&] { context.QuitFromUIThread(5); });
  });
  Watchdog watchdog(context, 10s);
  int exit_code = context.RunMainMessageLoop();
  poster.join();
  EXPECT_EQ(exit_code, 5);
  EXPECT_TRUE(all_on_ui_thread);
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
    std::this_thread::sleep_for(20ms);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  Watchdog watchdog(context, 10s);
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  other.join();
}

}  // namespace
}  // namespace vela::ui
