// The state of an SDL window on X11 as a desktop's window manager changes it: the test takes the manager's part
// and sets the window's _NET_WM_STATE, which SDL reads back into its window events. Needs a display (scripts/test
// gives a run without one a virtual display and PUGIL_TEST_DRAW=1).
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/window.h"
#include "tests/src/support/scoped_env.h"

// After every header of the runtime: Xlib's macros (None, Bool, Status, ...) would change their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vela::ui {
namespace {

using namespace std::chrono_literals;

// Each state change the listeners are told of, with the state the window reports then.
struct StateListener : WindowListener {
  Window* window = nullptr;
  std::vector<WindowState> seen;
  void OnStateChanged(const UIEvent&) override { seen.push_back(window->state()); }
};

TEST(SDLWindowStateTest, MinimisedMaximisedAndRestoredByTheDesktop) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  auto window = Window::Create(&context, "Pugilon", 640, 360);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Open());
  ASSERT_EQ(window->state(), WindowState::kWindowed);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->native_handle()), &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  const Atom wm_state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
  const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);

  StateListener listener;
  listener.window = window.get();
  window->AddListener(&listener);
  // The manager sets each state in turn; the loop goes on to the next once the window reports the state expected
  // (or 3 s have passed).
  struct Step {
    std::vector<Atom> states;
    WindowState expected;
  };
  const std::vector<Step> steps = {{{hidden}, WindowState::kMinimized},
                                   {{}, WindowState::kWindowed},
                                   {{vertical, horizontal}, WindowState::kMaximized},
                                   {{}, WindowState::kWindowed}};
  size_t step = 0;
  auto started = std::chrono::steady_clock::now();
  std::vector<WindowState> reached;
  const auto desktop_sets = [&](const std::vector<Atom>& states) {
    XChangeProperty(display, x_window, wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    XFlush(display);
    started = std::chrono::steady_clock::now();
  };
  std::function<void()> poll = [&] {
    if (window->state() == steps[step].expected || std::chrono::steady_clock::now() - started > 3s) {
      reached.push_back(window->state());
      if (++step == steps.size()) {
        context.QuitFromUIThread(0);
        return;
      }
      desktop_sets(steps[step].states);
    }
    std::this_thread::sleep_for(1ms);
    context.CallInUIThreadDeferred(poll);
  };
  desktop_sets(steps[0].states);
  context.CallInUIThreadDeferred(poll);
  EXPECT_EQ(context.RunMainMessageLoop(), 0);

  const std::vector<WindowState> expected = {WindowState::kMinimized, WindowState::kWindowed,
                                             WindowState::kMaximized, WindowState::kWindowed};
  EXPECT_EQ(reached, expected);
  EXPECT_EQ(listener.seen, expected);
  window->RemoveListener(&listener);
  window->Close();
}

}  // namespace
}  // namespace vela::ui
