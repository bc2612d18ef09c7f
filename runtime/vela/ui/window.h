// The application window, its listeners and its input events.
//
// A window calls its listeners on the UI thread. Window listeners are called in the order they were added. Input
// listeners are called from the highest priority down (equal priorities in the order they were added); once a
// listener marks an event handled, the listeners below it do not see the event. Listeners may add or remove
// listeners (themselves included) from inside a call; a listener removed during a dispatch is not called after its
// removal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vela::ui {

class Window;
class WindowedAppContext;
class Presenter;  // the graphics side that draws into the window

struct UIEvent {
  Window* window = nullptr;
};

struct KeyEvent {
  Window* window = nullptr;
  bool handled = false;
  uint16_t virtual_key = 0;  // Windows virtual-key code (see keys.h)
  bool repeat = false;       // an auto-repeat of a key that is held down
  uint32_t char_code = 0;    // OnKeyChar only: the Unicode code point typed
};

enum class MouseButton : uint8_t { kNone, kLeft, kRight, kMiddle, kX1, kX2 };

struct MouseEvent {
  Window* window = nullptr;
  bool handled = false;
  int32_t x = 0;  // client-area pixels
  int32_t y = 0;
  MouseButton button = MouseButton::kNone;  // OnMouseDown and OnMouseUp
  float scroll_x = 0.0f;                     // OnMouseWheel, in notches
  float scroll_y = 0.0f;
};

enum class TouchAction : uint8_t { kDown, kMove, kUp };

struct TouchEvent {
  Window* window = nullptr;
  bool handled = false;
  int64_t pointer_id = 0;
  TouchAction action = TouchAction::kDown;
  float x = 0.0f;  // 0..1 across the client area
  float y = 0.0f;
};

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void OnOpened(const UIEvent& /*event*/) {}
  // The window is about to close; called once, before the platform window goes away.
  virtual void OnClosing(const UIEvent& /*event*/) {}
  // The user asked to close the window (its close button); answer false to keep it open.
  virtual bool OnCloseRequested(const UIEvent& /*event*/) { return true; }
  // The display set changed or the window moved to another display.
  virtual void OnMonitorUpdate(const UIEvent& /*event*/) {}
  // The window state changed (minimised, maximised, restored, fullscreen on or off).
  virtual void OnStateChanged(const UIEvent& /*event*/) {}
  virtual void OnDpiChanged(const UIEvent& /*event*/) {}
  // The client area changed size; read the size from the window.
  virtual void OnResize(const UIEvent& /*event*/) {}
  virtual void OnFocusGained(const UIEvent& /*event*/) {}
  virtual void OnFocusLost(const UIEvent& /*event*/) {}
  // The window has closed.
  virtual void OnClosed(const UIEvent& /*event*/) {}
};

class WindowInputListener {
 public:
  virtual ~WindowInputListener() = default;
  virtual void OnKeyDown(KeyEvent& /*event*/) {}
  virtual void OnKeyUp(KeyEvent& /*event*/) {}
  virtual void OnKeyChar(KeyEvent& /*event*/) {}
  virtual void OnMouseDown(MouseEvent& /*event*/) {}
  virtual void OnMouseMove(MouseEvent& /*event*/) {}
  virtual void OnMouseUp(MouseEvent& /*event*/) {}
  virtual void OnMouseWheel(MouseEvent& /*event*/) {}
  virtual void OnTouchEvent(TouchEvent& /*event*/) {}
};

// States 1 to 4 are the open states, in which the window has a client area.
enum class WindowState : uint32_t {
  kNotOpen = 0,
  kWindowed = 1,
  kMaximized = 2,
  kMinimized = 3,
  kFullscreen = 4,
  kClosing = 5,
  kClosed = 6,
};

enum class CursorVisibility : uint8_t {
  kVisible = 0,
  kHidden = 2,
};

class Window {
 public:
  static constexpr uint32_t kBaseDpi = 96;

  // A window for the context's platform (SDL for SDLWindowedAppContext, a HeadlessWindow otherwise), not yet
  // open. None when the context is missing or not initialised.
  static std::unique_ptr<Window> Create(WindowedAppContext* context, std::string_view title, uint32_t width,
                                        uint32_t height);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  WindowedAppContext* app_context() const { return context_; }

  // Shows the window. True when it is open (also when it already was).
  bool Open();
  // Closes the window: the listeners' OnClosing, the platform window goes away, then OnClosed.
  void Close();

  WindowState state() const { return state_; }
  bool IsOpen() const;
  bool HasFocus() const { return has_focus_; }
  // Whether anything of the window can be seen: open, not minimised and not hidden by the desktop (unmapped, on
  // another workspace the desktop hides). Nothing drawn into it while this is false reaches the screen.
  bool IsShown() const { return IsOpen() && state_ != WindowState::kMinimized && !hidden_; }

  const std::string& title() const { return title_; }
  void SetTitle(std::string_view title);

  // Borderless fullscreen on the window's display. Before Open the choice is kept and applied when it opens.
  bool IsFullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);

  CursorVisibility cursor_visibility() const { return cursor_visibility_; }
  void SetCursorVisibility(CursorVisibility visibility);

  // Client area in pixels (the requested size until the window opens).
  uint32_t client_width() const { return client_width_; }
  uint32_t client_height() const { return client_height_; }
  // Current DPI of the window's display, 0 when the platform does not tell.
  uint32_t dpi() const { return dpi_; }
  uint32_t base_dpi() const { return kBaseDpi; }

  // The platform window (SDL_Window* for SDL windows) and its OpenGL context, when there are any.
  virtual void* native_handle() const { return nullptr; }
  virtual void* native_gl_context() const { return nullptr; }

  Presenter* presenter() const { return presenter_; }
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

  void AddListener(WindowListener* listener);
  void RemoveListener(WindowListener* listener);
  // Adding a listener that is already registered moves it to the new priority.
  void AddInputListener(WindowInputListener* listener, std::size_t priority);
  void RemoveInputListener(WindowInputListener* listener);

 protected:
  Window(WindowedAppContext* context, std::string_view title, uint32_t width, uint32_t height);

  // The platform side. OpenImpl creates the platform window (with title(), IsFullscreen() and the client size);
  // CloseImpl destroys it. The Apply hooks are called for every change, open or not.
  virtual bool OpenImpl() = 0;
  virtual void CloseImpl() = 0;
  // After OpenImpl succeeded and the listeners' OnOpened ran.
  virtual void DidOpen() {}
  virtual void ApplyTitle() {}
  virtual bool ApplyFullscreen(bool /*fullscreen*/) { return true; }
  virtual void ApplyCursorVisibility() {}

  // Events from the platform, on the UI thread.
  // Asks every listener's OnCloseRequested; closes the window unless one refused. True when it closed.
  bool HandleCloseRequest();
  void UpdateState(WindowState state);
  void UpdateFocus(bool has_focus);
  void UpdateClientSize(uint32_t width, uint32_t height);
  void UpdateDpi(uint32_t dpi);
  // The desktop hid the window (false) or showed it again (true).
  void UpdateShown(bool shown) { hidden_ = !shown; }
  void NotifyMonitorUpdate();
  void DispatchKeyDown(KeyEvent& event);
  void DispatchKeyUp(KeyEvent& event);
  void DispatchKeyChar(KeyEvent& event);
  void DispatchMouseDown(MouseEvent& event);
  void DispatchMouseMove(MouseEvent& event);
  void DispatchMouseUp(MouseEvent& event);
  void DispatchMouseWheel(MouseEvent& event);
  void DispatchTouchEvent(TouchEvent& event);

  // Sets the state without notifications (for the platform side's own bookkeeping while opening).
  void set_state(WindowState state) { state_ = state; }
  void set_has_focus(bool has_focus) { has_focus_ = has_focus; }
  void set_client_size(uint32_t width, uint32_t height) {
    client_width_ = width;
    client_height_ = height;
  }
  void set_dpi(uint32_t dpi) { dpi_ = dpi; }

 private:
  struct InputEntry {
    WindowInputListener* listener;
    std::size_t priority;
  };
  template <typename Event>
  void DispatchInput(void (WindowInputListener::*slot)(Event&), Event& event);
  template <typename Slot>
  void NotifyListeners(Slot&& slot);
  bool HasListener(WindowListener* listener) const;
  bool HasInputListener(WindowInputListener* listener) const;

  WindowedAppContext* context_;
  std::string title_;
  uint32_t client_width_;
  uint32_t client_height_;
  uint32_t dpi_ = 0;
  WindowState state_ = WindowState::kNotOpen;
  bool has_focus_ = false;
  bool hidden_ = false;
  bool fullscreen_ = false;
  CursorVisibility cursor_visibility_ = CursorVisibility::kVisible;
  Presenter* presenter_ = nullptr;
  std::vector<WindowListener*> listeners_;
  std::vector<InputEntry> input_listeners_;  // highest priority first
};

// A window without a platform, for tests: it records the calls made to it, and the test plays the platform by
// injecting events (the injecting thread stands for the UI thread).
class HeadlessWindow final : public Window {
 public:
  struct Calls {
    int open = 0;
    int close = 0;
    int set_title = 0;
    int set_fullscreen = 0;
    int set_cursor_visibility = 0;
    std::string title_at_open;  // the title the platform window was made with, at the last open
  };

  HeadlessWindow(WindowedAppContext* context, std::string_view title, uint32_t width, uint32_t height);
  ~HeadlessWindow() override;

  const Calls& calls() const { return calls_; }
  // Makes the next Open fail (a platform that cannot create windows).
  void set_fail_open(bool fail) { fail_open_ = fail; }

  // The close button: true when the window closed.
  bool InjectCloseRequest() { return HandleCloseRequest(); }
  KeyEvent InjectKeyDown(uint16_t virtual_key, bool repeat = false);
  KeyEvent InjectKeyUp(uint16_t virtual_key);
  KeyEvent InjectKeyChar(uint32_t code_point);
  MouseEvent InjectMouseDown(int32_t x, int32_t y, MouseButton button);
  MouseEvent InjectMouseMove(int32_t x, int32_t y);
  MouseEvent InjectMouseUp(int32_t x, int32_t y, MouseButton button);
  MouseEvent InjectMouseWheel(int32_t x, int32_t y, float scroll_x, float scroll_y);
  TouchEvent InjectTouch(TouchAction action, int64_t pointer_id, float x, float y);
  void InjectFocus(bool has_focus) { UpdateFocus(has_focus); }
  void InjectResize(uint32_t width, uint32_t height) { UpdateClientSize(width, height); }
  void InjectDpi(uint32_t dpi) { UpdateDpi(dpi); }
  void InjectState(WindowState state) { UpdateState(state); }
  void InjectShown(bool shown) { UpdateShown(shown); }
  void InjectMonitorUpdate() { NotifyMonitorUpdate(); }

 protected:
  bool OpenImpl() override;
  void CloseImpl() override;
  void DidOpen() override;
  void ApplyTitle() override { ++calls_.set_title; }
  bool ApplyFullscreen(bool fullscreen) override;
  void ApplyCursorVisibility() override { ++calls_.set_cursor_visibility; }

 private:
  Calls calls_;
  bool fail_open_ = false;
};

}  // namespace vela::ui
