/*
 * Checks the window layer's contract in two halves: a headless window driven by injected events,
 * and an SDL window under the dummy video driver driven by events pushed into SDL's queue.
 * Listeners write what reaches them into a journal owned by the fixture, and the tests compare
 * that journal with the expected order of calls. The headless tests read results straight after
 * each injection, with no loop running. The SDL tests mostly open a window, push events that carry
 * its id, defer a step that quits, and then run the main loop so the events are delivered before
 * the results are read. Exit code 0 shows that the expected path ended the loop, and -99 that the
 * watchdog had to.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "tests/src/support/scoped_env.h"

namespace vela::ui {
namespace {

using namespace std::chrono_literals;

// Writes every window notification it gets into a shared journal.
class RecordingListener : public WindowListener {
 public:
  // The journal is borrowed, so it must outlive the listener; several listeners can share one,
  // which is how the order between them becomes visible.
  RecordingListener(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}

  void OnOpened(const UIEvent& e) override { Note("opened", e); }
  // Samples the state during the callback, because by the time the test can look again the window
  // has moved on from kClosing to kClosed.
  void OnClosing(const UIEvent& e) override {
    Note("closing", e);
    closing_state = e.window->state();
  }
  // The return value is the listener's vote: false keeps the window open.
  bool OnCloseRequested(const UIEvent& e) override {
    Note("close requested", e);
    return allow_close;
  }
  void OnMonitorUpdate(const UIEvent& e) override { Note("monitor", e); }
  void OnStateChanged(const UIEvent& e) override { Note("state", e); }
  void OnDpiChanged(const UIEvent& e) override { Note("dpi", e); }
  void OnResize(const UIEvent& e) override { Note("resize", e); }
  void OnFocusGained(const UIEvent& e) override { Note("focus gained", e); }
  void OnFocusLost(const UIEvent& e) override { Note("focus lost", e); }
  void OnClosed(const UIEvent& e) override { Note("closed", e); }

  bool allow_close = true;
  WindowState closing_state = WindowState::kNotOpen;
  Window* last_window = nullptr;

 private:
  void Note(const char* what, const UIEvent& e) {
    last_window = e.window;
    journal_->push_back(name_ + ": " + what);
  }
  std::string name_;
  std::vector<std::string>* journal_;
};

// Records the keys it sees and, when asked to, marks them handled.
class KeyListener : public WindowInputListener {
 public:
  KeyListener(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}

  // Records first and runs on_key last, so a callback that removes listeners, this one included,
  // does so after the press has been written down.
  void OnKeyDown(KeyEvent& e) override {
    journal_->push_back(name_);
    keys.push_back(e.virtual_key);
    repeats.push_back(e.repeat);
    window = e.window;
    if (handle) {
      e.handled = true;
    }
    if (on_key) {
      on_key();
    }
  }

  bool handle = false;
  std::function<void()> on_key;
  // Runs parallel to repeats: the same index in both describes one key press.
  std::vector<uint16_t> keys;
  std::vector<bool> repeats;
  Window* window = nullptr;

 private:
  std::string name_;
  std::vector<std::string>* journal_;
};

// The window is built with a pointer to the context, so context_ has to stay declared before
// window_; that order also destroys the window first.
class HeadlessWindowTest : public ::testing::Test {
 protected:
  HeadlessAppContext context_;
  HeadlessWindow window_{&context_, "Pugilon", 1280, 720};
  std::vector<std::string> journal_;
};

TEST_F(HeadlessWindowTest, CreateGivesAHeadlessWindowForAHeadlessContext) {
  auto window = Window::Create(&context_, "Pugilon", 1280, 720);
  ASSERT_NE(window, nullptr);
  // The cast tells which implementation the factory picked; the base interface alone would not
  // show it.
  EXPECT_NE(dynamic_cast<HeadlessWindow*>(window.get()), nullptr);
  EXPECT_EQ(window->title(), "Pugilon");
  EXPECT_EQ(window->client_width(), 1280u);
  EXPECT_EQ(window->client_height(), 720u);
  EXPECT_EQ(window->state(), WindowState::kNotOpen);
  EXPECT_EQ(window->app_context(), &context_);
  // Without a context the factory returns null rather than a window.
  EXPECT_EQ(Window::Create(nullptr, "x", 1, 1), nullptr);
}

TEST_F(HeadlessWindowTest, RecordsTheCallsMadeToIt) {
  window_.SetTitle("pugil_hd_port [vela-v0.10.0-Release]");
  window_.SetFullscreen(true);  // before opening: kept and applied on open
  ASSERT_TRUE(window_.Open());
  EXPECT_TRUE(window_.Open());  // already open
  window_.SetCursorVisibility(CursorVisibility::kHidden);

  EXPECT_EQ(window_.title(), "pugil_hd_port [vela-v0.10.0-Release]");
  EXPECT_TRUE(window_.IsFullscreen());
  EXPECT_EQ(window_.state(), WindowState::kFullscreen);
  EXPECT_TRUE(window_.HasFocus());
  EXPECT_EQ(window_.cursor_visibility(), CursorVisibility::kHidden);
  // The counter stays at 1 although Open was called twice: the second call returned true because
  // the window was already open, without counting as another opening.
  EXPECT_EQ(window_.calls().open, 1);
  EXPECT_EQ(window_.calls().set_title, 1);
  // Read before the switch back to windowed below, so this counts just the call made before
  // opening.
  EXPECT_EQ(window_.calls().set_fullscreen, 1);
  EXPECT_EQ(window_.calls().set_cursor_visibility, 1);

  window_.SetFullscreen(false);
  EXPECT_FALSE(window_.IsFullscreen());
  EXPECT_EQ(window_.state(), WindowState::kWindowed);
}

TEST_F(HeadlessWindowTest, AFailedOpenLeavesTheWindowClosed) {
  // Has to be set before Open, which is the call it makes fail.
  window_.set_fail_open(true);
  EXPECT_FALSE(window_.Open());
  EXPECT_FALSE(window_.IsOpen());
  EXPECT_EQ(window_.state(), WindowState::kNotOpen);
}

TEST_F(HeadlessWindowTest, ListenersAreCalledInTheOrderTheyWereAdded) {
  RecordingListener first("first", &journal_);
  RecordingListener second("second", &journal_);
  window_.AddListener(&first);
  window_.AddListener(&second);
  // Were this to register a second time, each "first" entry below would appear twice.
  window_.AddListener(&first);  // no second registration
  ASSERT_TRUE(window_.Open());
  window_.InjectFocus(false);
  window_.InjectResize(1920, 1080);
  window_.InjectResize(1920, 1080);  // unchanged: no notification
  window_.InjectDpi(144);
  window_.InjectState(WindowState::kMinimized);
  window_.InjectMonitorUpdate();
  // Opening a headless window gives two notifications, opened and focus gained. With focus lost,
  // resize, dpi, state and monitor that makes seven, each told to both listeners before the next
  // one, so 14 entries.
  EXPECT_EQ(journal_, (std::vector<std::string>{
                          "first: opened", "second: opened", "first: focus gained", "second: focus gained",
                          "first: focus lost", "second: focus lost", "first: resize", "second: resize",
                          "first: dpi", "second: dpi", "first: state", "second: state", "first: monitor",
                          "second: monitor"}));
  EXPECT_EQ(first.last_window, &window_);
  EXPECT_EQ(window_.client_width(), 1920u);
  EXPECT_EQ(window_.dpi(), 144u);
  // The base stays at 96 while dpi() follows the injected 144, a scale of 1.5.
  EXPECT_EQ(window_.base_dpi(), 96u);

  // Emptied so that the next expectation holds just what happens after the removal.
  journal_.clear();
  window_.RemoveListener(&first);
  window_.InjectFocus(true);
  EXPECT_EQ(journal_, (std::vector<std::string>{"second: focus gained"}));
}

TEST_F(HeadlessWindowTest, ACloseRequestReachesTheClosingSlot) {
  RecordingListener listener("app", &journal_);
  window_.AddListener(&listener);
  ASSERT_TRUE(window_.Open());
  // Drops the opened and focus entries, so the journal starts at the close request.
  journal_.clear();

  // The request passes through three stages in one call: the listener is asked, told that the
  // window is closing while the state is kClosing, and told again once it has closed. True means
  // that the window did close.
  EXPECT_TRUE(window_.InjectCloseRequest());
  EXPECT_EQ(journal_, (std::vector<std::string>{"app: close requested", "app: closing", "app: closed"}));
  EXPECT_EQ(listener.closing_state, WindowState::kClosing);
  EXPECT_EQ(window_.state(), WindowState::kClosed);
  EXPECT_FALSE(window_.HasFocus());
  // An accepted request goes through the counted close once.
  EXPECT_EQ(window_.calls().close, 1);

  journal_.clear();
  EXPECT_FALSE(window_.InjectCloseRequest());  // already closed
  EXPECT_TRUE(journal_.empty());
}

// The keeper is added first on purpose. Its refusal ends the round, so the second listener is
// neither asked nor told of a closing, and the window stays open.
TEST_F(HeadlessWindowTest, AListenerCanRefuseTheCloseRequest) {
  RecordingListener keeper("keeper", &journal_);
  RecordingListener other("other", &journal_);
  keeper.allow_close = false;
  window_.AddListener(&keeper);
  window_.AddListener(&other);
  ASSERT_TRUE(window_.Open());
  journal_.clear();
  EXPECT_FALSE(window_.InjectCloseRequest());
  EXPECT_EQ(journal_, (std::vector<std::string>{"keeper: close requested"}));
  EXPECT_TRUE(window_.IsOpen());
}

// Priorities sort from high to low, and listeners of equal priority keep the order in which they
// were added: 5000, then host and late at 1000, then 0. Nobody marks the event handled, so it
// travels through all four.
TEST_F(HeadlessWindowTest, InputListenersRunFromTheHighestPriorityDown) {
  KeyListener shell("shell", &journal_);
  KeyListener host("host", &journal_);
  KeyListener escape("escape", &journal_);
  KeyListener late("late at 1000", &journal_);
  window_.AddInputListener(&shell, 0);
  window_.AddInputListener(&host, 1000);
  window_.AddInputListener(&escape, 5000);
  window_.AddInputListener(&late, 1000);

  KeyEvent event = window_.InjectKeyDown(vk::kF2);
  EXPECT_FALSE(event.handled);
  EXPECT_EQ(journal_, (std::vector<std::string>{"escape", "host", "late at 1000", "shell"}));
  EXPECT_EQ(shell.window, &window_);
  EXPECT_EQ(shell.keys, (std::vector<uint16_t>{vk::kF2}));

  // Re-adding moves a listener to its new priority.
  journal_.clear();
  // The shell goes from last to first and still appears once, so adding it again replaced the old
  // registration instead of adding a second one.
  window_.AddInputListener(&shell, 9000);
  window_.InjectKeyDown(vk::kF2);
  EXPECT_EQ(journal_, (std::vector<std::string>{"shell", "escape", "host", "late at 1000"}));
}

TEST_F(HeadlessWindowTest, AHandledEventStopsAtTheListenerThatHandledIt) {
  KeyListener top("top", &journal_);
  KeyListener bottom("bottom", &journal_);
  // The lower priority is added first, so that the order of adding cannot explain why top is
  // reached before bottom.
  window_.AddInputListener(&bottom, 0);
  window_.AddInputListener(&top, 1000);
  top.handle = true;
  // The returned event carries the handled flag the listener set, which is how the caller learns
  // that the key was consumed.
  KeyEvent event = window_.InjectKeyDown(vk::kEscape, /*repeat=*/true);
  EXPECT_TRUE(event.handled);
  EXPECT_EQ(journal_, (std::vector<std::string>{"top"}));
  EXPECT_EQ(top.repeats, (std::vector<bool>{true}));
}

// The first listener removes both itself and the one due next while the dispatch is still going
// through them. The second must not be called even though it was registered when the key arrived.
TEST_F(HeadlessWindowTest, AListenerRemovedDuringADispatchIsNotCalledAfterwards) {
  KeyListener first("first", &journal_);
  KeyListener second("second", &journal_);
  window_.AddInputListener(&first, 10);
  window_.AddInputListener(&second, 0);
  first.on_key = [&] {
    window_.RemoveInputListener(&second);
    window_.RemoveInputListener(&first);
  };
  window_.InjectKeyDown(vk::kF10);
  EXPECT_EQ(journal_, (std::vector<std::string>{"first"}));
  // A second press shows that both removals last beyond the dispatch in which they were made.
  journal_.clear();
  window_.InjectKeyDown(vk::kF10);
  EXPECT_TRUE(journal_.empty());
}

// Each slot writes a short text built from the field that matters to it, so a wrong route or a
// mixed-up argument shows in the comparison. The key up gives 114, the decimal value of vk::kF3,
// and the character 0x00E9 gives 233.
TEST_F(HeadlessWindowTest, TheOtherInputSlotsReachTheirListeners) {
  struct Recorder : WindowInputListener {
    std::vector<std::string> seen;
    void OnKeyUp(KeyEvent& e) override { seen.push_back("up " + std::to_string(e.virtual_key)); }
    void OnKeyChar(KeyEvent& e) override { seen.push_back("char " + std::to_string(e.char_code)); }
    void OnMouseDown(MouseEvent& e) override { seen.push_back("down " + std::to_string(e.x) + "," + std::to_string(e.y)); }
    void OnMouseMove(MouseEvent& e) override { seen.push_back("move " + std::to_string(e.x)); }
    void OnMouseUp(MouseEvent& e) override { seen.push_back(e.button == MouseButton::kRight ? "up right" : "up ?"); }
    // Cut to an int so that -2.0 is written as "-2", without the decimals std::to_string gives a
    // float.
    void OnMouseWheel(MouseEvent& e) override { seen.push_back("wheel " + std::to_string(int(e.scroll_y))); }
    void OnTouchEvent(TouchEvent& e) override { seen.push_back("touch " + std::to_string(e.pointer_id)); }
  } recorder;
  window_.AddInputListener(&recorder, 0);
  window_.InjectKeyUp(vk::kF3);
  window_.InjectKeyChar(0x00E9);
  window_.InjectMouseDown(3, 4, MouseButton::kLeft);
  window_.InjectMouseMove(5, 6);
  window_.InjectMouseUp(5, 6, MouseButton::kRight);
  window_.InjectMouseWheel(0, 0, 0.0f, -2.0f);
  window_.InjectTouch(TouchAction::kDown, 9, 0.5f, 0.5f);
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"up 114", "char 233", "down 3,4", "move 5", "up right",
                                                     "wheel -2", "touch 9"}));
}

// --- The SDL window under SDL's dummy video driver ---

class SDLWindowTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can take an initialised
  // context for granted.
  void SetUp() override { ASSERT_TRUE(context_.Initialize()); }

  // Runs the loop until the posted steps quit it (or a watchdog does, with -99).
  int RunLoop() {
    // Shared by two threads, hence atomic: the test thread sets it and the watchdog reads it.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      // 1000 naps of 10 ms give the loop about 10 s before the watchdog steps in. Looking at done
      // between naps lets a loop that ended normally be joined within about one nap.
      for (int i = 0; i < 1000 && !done; ++i) {
        std::this_thread::sleep_for(10ms);
      }
      if (!done) {
        context_.QuitFromUIThread(-99);
      }
    });
    int code = context_.RunMainMessageLoop();
    // Must come before the join; otherwise the join would wait out the full 10 s and the watchdog
    // would then ask a finished loop to quit.
    done = true;
    watchdog.join();
    return code;
  }

  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error. The assertion leaves just this helper, so a failure marks the test as failed
  // but the caller goes on.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  ::pugil::testing::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};  // put back after the context has gone
  // Declared after driver_, so SDL_VIDEODRIVER already names the dummy driver when SetUp
  // initialises the context.
  SDLWindowedAppContext context_;
  std::vector<std::string> journal_;
};

TEST_F(SDLWindowTest, OpensWithoutOpenGLOnTheDummyDriver) {
  auto window = Window::Create(&context_, "pugil_hd_port", 1280, 720);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(dynamic_cast<HeadlessWindow*>(window.get()), nullptr);
  RecordingListener listener("app", &journal_);
  window->AddListener(&listener);
  // Set before the SDL window exists; the check after Open shows that the title was kept and given
  // to it.
  window->SetTitle("pugil_hd_port [vela-v0.10.0-Release]");
  ASSERT_TRUE(window->Open());
  ASSERT_NE(window->native_handle(), nullptr);
  auto* sdl_window = static_cast<SDL_Window*>(window->native_handle());
  EXPECT_STREQ(SDL_GetWindowTitle(sdl_window), "pugil_hd_port [vela-v0.10.0-Release]");
  EXPECT_EQ(window->state(), WindowState::kWindowed);
  EXPECT_EQ(window->client_width(), 1280u);
  EXPECT_EQ(window->client_height(), 720u);
  EXPECT_NE(SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_RESIZABLE, 0u);
  // No loop has run yet, so the journal holds just what Open itself reported. Unlike the headless
  // window, no focus entry follows at this point.
  EXPECT_EQ(journal_, (std::vector<std::string>{"app: opened"}));

  window->SetTitle("Pugilon");
  EXPECT_STREQ(SDL_GetWindowTitle(sdl_window), "Pugilon");
  // Both switches are read back at once, without a turn of the loop in between.
  window->SetFullscreen(true);
  EXPECT_TRUE(window->IsFullscreen());
  EXPECT_EQ(window->state(), WindowState::kFullscreen);
  window->SetFullscreen(false);
  EXPECT_FALSE(window->IsFullscreen());
  // The listener is declared after the window and so is destroyed first; it is taken off the
  // window while it still exists.
  window->RemoveListener(&listener);
}

// The fixture's context has already initialised SDL, so the null result comes from the state of
// the context passed in, not from SDL being down.
TEST_F(SDLWindowTest, CreateNeedsAnInitialisedContext) {
  SDLWindowedAppContext uninitialised;
  EXPECT_EQ(Window::Create(&uninitialised, "x", 640, 480), nullptr);
}

TEST_F(SDLWindowTest, ClosingTheWindowCallsTheClosingSlotOnTheUIThread) {
  auto window = Window::Create(&context_, "Pugilon", 1280, 720);
  ASSERT_NE(window, nullptr);
  struct Closing : WindowListener {
    WindowedAppContext* context = nullptr;
    bool on_ui_thread = false;
    int closing = 0;
    void OnClosing(const UIEvent&) override {
      ++closing;
      on_ui_thread = context->IsInUIThread();
      // Ends the loop from inside the callback. If the closing slot were not reached, RunLoop
      // would return -99 instead of 0.
      context->QuitFromUIThread(0);
    }
  } listener;
  listener.context = &context_;
  window->AddListener(&listener);
  ASSERT_TRUE(window->Open());

  // The id has to be read after Open, since the native handle it is taken from exists just while
  // the window is open. The thread gets a copy and does not touch the window object.
  Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native_handle()));
  // Plays the desktop from another thread, which SDL_PushEvent permits. The event is pushed there,
  // yet the closing slot must still run on the UI thread.
  std::thread desktop([id] {
    std::this_thread::sleep_for(20ms);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = id;
    SDL_PushEvent(&close);
  });
  EXPECT_EQ(RunLoop(), 0);
  desktop.join();
  EXPECT_EQ(listener.closing, 1);
  EXPECT_TRUE(listener.on_ui_thread);
  EXPECT_EQ(window->state(), WindowState::kClosed);
  // Closing gives up the SDL window, so the handle is null while the Window object lives on.
  EXPECT_EQ(window->native_handle(), nullptr);
  window->RemoveListener(&listener);
}

// No step asks the loop to quit: SDL_QUIT alone must end it with 0. The journal has no "close
// requested" entry, so on this path the listeners are told of the closing but not asked, and
// cannot refuse it.
TEST_F(SDLWindowTest, SdlQuitClosesOpenWindowsBeforeTheLoopEnds) {
  auto window = Window::Create(&context_, "Pugilon", 640, 480);
  ASSERT_NE(window, nullptr);
  RecordingListener listener("app", &journal_);
  window->AddListener(&listener);
  ASSERT_TRUE(window->Open());
  journal_.clear();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(journal_, (std::vector<std::string>{"app: closing", "app: closed"}));
  window->RemoveListener(&listener);
}

TEST_F(SDLWindowTest, KeyPressesArriveAsVirtualKeysAndRunBinds) {
  auto window = Window::Create(&context_, "Pugilon", 640, 480);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Open());
  KeyListener listener("keys", &journal_);
  window->AddInputListener(&listener, 0);
  struct BindRunner : WindowInputListener {
    void OnKeyDown(KeyEvent& e) override { ProcessKeyEvent(e); }
  } binds;
  // Same priority as the recording listener but added later, so it runs second. It gets the keys
  // because the first listener leaves them unhandled.
  window->AddInputListener(&binds, 0);
  int toggles = 0;
  // The callback holds a reference to the local toggles, so the bind has to be unregistered before
  // this test returns.
  ASSERT_TRUE(RegisterBind("bind_test_sdl_f2", "F2", "Toggle test", [&] { ++toggles; }));

  Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native_handle()));
  auto key = [id](SDL_Keycode sym, SDL_Scancode scancode, bool repeat) {
    // Zeroed first, because SDL_Event is a union and just the fields a key press needs are filled
    // in below.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    return e;
  };
  Push(key(SDLK_F2, SDL_SCANCODE_F2, false));
  Push(key(SDLK_F2, SDL_SCANCODE_F2, true));
  Push(key(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, false));
  Push(key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false));
  // Queued after the four key presses; the expectations below need all of them delivered before
  // this step ends the loop.
  context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(0); });
  EXPECT_EQ(RunLoop(), 0);

  EXPECT_EQ(listener.keys, (std::vector<uint16_t>{vk::kF2, vk::kF2, vk::kBacktick, vk::kEscape}));
  EXPECT_EQ(listener.repeats, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(listener.window, window.get());
  // F2 arrives twice and the listener records both, but the second has repeat set, so the bind
  // runs once.
  EXPECT_EQ(toggles, 1);  // the repeat does not toggle again
  UnregisterBind("bind_test_sdl_f2");
  window->RemoveInputListener(&listener);
  window->RemoveInputListener(&binds);
}

TEST_F(SDLWindowTest, WindowEventsReachTheListeners) {
  auto window = Window::Create(&context_, "Pugilon", 640, 480);
  ASSERT_NE(window, nullptr);
  RecordingListener listener("app", &journal_);
  window->AddListener(&listener);
  ASSERT_TRUE(window->Open());
  // Removes the opened entry, so that it cannot satisfy the size check below.
  journal_.clear();
  Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native_handle()));
  auto window_event = [id](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = id;
    return e;
  };
  Push(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  Push(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(0); });
  EXPECT_EQ(RunLoop(), 0);
  // The dummy driver may report focus on its own first; what the pushed events say is what counts.
  ASSERT_GE(journal_.size(), 1u);
  EXPECT_EQ(journal_.back(), "app: focus lost");
  // The window's own answer must agree with the last notification, not just the journal.
  EXPECT_FALSE(window->HasFocus());
  window->RemoveListener(&listener);
}

TEST_F(SDLWindowTest, EachMouseButtonOfSDLArrivesAsItself) {
  auto window = Window::Create(&context_, "Pugilon", 640, 480);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Open());
  struct Buttons : WindowInputListener {
    void OnMouseDown(MouseEvent& e) override { seen.push_back("down " + Name(e)); }
    void OnMouseUp(MouseEvent& e) override { seen.push_back("up " + Name(e)); }
    // The button's number serves as the index into the names. The bound turns a value beyond the
    // table into "?" instead of reading past its end.
    static std::string Name(const MouseEvent& e) {
      static const char* const kNames[] = {"none", "left", "right", "middle", "x1", "x2"};
      const auto index = static_cast<std::size_t>(e.button);
      return std::string(index < 6 ? kNames[index] : "?") + " " + std::to_string(e.x) + "," + std::to_string(e.y);
    }
    std::vector<std::string> seen;
  } listener;
  window->AddInputListener(&listener, 0);
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native_handle()));
  auto button = [id](Uint32 type, Uint8 which, int32_t x) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = 7;
    return e;
  };
  // SDL numbers its buttons left 1, middle 2, right 3, then the two side buttons; 9 is none of them.
  for (int which : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1, SDL_BUTTON_X2, 9}) {
    // The x position carries the SDL number, so each entry shows which press it came from. SDL's 2
    // arrives at x 20 as "middle", which is index 3 in the names; a plain cast of the number would
    // have said "right". The unknown 9 still arrives, at x 90, as "none".
    Push(button(SDL_MOUSEBUTTONDOWN, Uint8(which), which * 10));
  }
  // Releases take a separate path from presses, so one button whose number differs between the two
  // sides is checked there too.
  Push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1));
  context_.CallInUIThreadDeferred([&] { context_.QuitFromUIThread(0); });
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"down left 10,7", "down middle 20,7", "down right 30,7",
                                                     "down x1 40,7", "down x2 50,7", "down none 90,7",
                                                     "up right 1,7"}));
  window->RemoveInputListener(&listener);
}

// The desktop hiding and showing the window again (unmapped and mapped, minimised to a taskbar) tells whether it
// can be seen. Each event goes in from a step of the loop; the next step, a turn later, reads what came of it.
TEST_F(SDLWindowTest, TheDesktopHidingOrShowingTheWindowIsSeenByIt) {
  auto window = Window::Create(&context_, "Pugilon", 640, 480);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Open());
  EXPECT_TRUE(window->IsShown());
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native_handle()));
  // A hidden event stands before each showing one, so that each has a state to change. Exposed is
  // expected to count as shown, just as the shown event does.
  const Uint8 events[] = {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN,
                          SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_HIDDEN};
  std::size_t sent = 0;
  std::vector<bool> shown;
  // Queues itself again through a reference to its own variable, so step must live until the loop
  // has ended. The first run has nothing to read and just sends; runs two to five read the result
  // of the previous event and send the next; the sixth reads the last result and quits. Six runs
  // thus give five readings.
  std::function<void()> step = [&] {
    if (sent > 0) shown.push_back(window->IsShown());
    if (sent == std::size(events)) {
      context_.QuitFromUIThread(0);
      return;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = events[sent++];
    e.window.windowID = id;
    SDL_PushEvent(&e);
    context_.CallInUIThreadDeferred(step);
  };
  context_.CallInUIThreadDeferred(step);
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
  // The last event left the window hidden, so a flag carried over from before the closing would
  // show up after opening again.
  window->Close();
  ASSERT_TRUE(window->Open());
  EXPECT_TRUE(window->IsShown()) << "a window opened again starts shown";
}

TEST_F(SDLWindowTest, AWindowLeftOpenSurvivesTheContext) {
  // Declared outside the block so that the window outlives the context it was created with.
  std::unique_ptr<Window> window;
  {
    SDLWindowedAppContext context;
    ASSERT_TRUE(context.Initialize());
    window = Window::Create(&context, "Pugilon", 320, 200);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Open());
  }
  // Still initialised by the fixture's context, but the window's SDL side went with its own context.
  EXPECT_EQ(window->native_handle(), nullptr);
  EXPECT_FALSE(window->IsOpen());
  // Destroys the window explicitly after its context has gone, the case that must not reach back
  // into that context.
  window.reset();
}

}  // namespace
}  // namespace vela::ui
