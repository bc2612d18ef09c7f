/*
 * Keeps a window's state and its listeners apart from the platform that shows it. Calls such as
 * Open(), Close() and SetFullscreen() reach the platform through virtual hooks, and what the
 * platform reports comes back through the Update and Dispatch methods, which store it and call the
 * listeners. Input goes down a list sorted by priority until a listener marks it handled.
 * Listeners are plain pointers that the window does not own, so they have to be removed before
 * they are destroyed. The headless window replaces the platform with call counters and injected
 * input that takes the same dispatch path.
 */
#include "runtime/vela/ui/window.h"

#include <algorithm>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/sdl_internal.h"

namespace vela::ui {

// The kind of context decides the kind of window: an SDL context gives an SDL window, and other
// contexts give a headless one. The window comes back closed, and the caller owns it and has to
// call Open(). Null means there was no context or the SDL one was not initialised.
std::unique_ptr<Window> Window::Create(WindowedAppContext* context, std::string_view title, uint32_t width,
                                       uint32_t height) {
  if (!context) {
    LogError("core", "Window::Create: no app context");
    return nullptr;
  }
  if (auto* sdl_context = dynamic_cast<SDLWindowedAppContext*>(context)) {
    if (!sdl_context->initialized()) {
      LogError("core", "Window::Create: the app context has not been initialised");
      return nullptr;
    }
    return sdl::NewWindow(sdl_context, title, width, height);
  }
  auto window = std::make_unique<HeadlessWindow>(context, title, width, height);
  if (auto* headless = dynamic_cast<HeadlessAppContext*>(context)) {
    window->set_fail_open(headless->windows_fail_to_open());
  }
  return window;
}

Window::Window(WindowedAppContext* context, std::string_view title, uint32_t width, uint32_t height)
    : context_(context), title_(title), client_width_(width), client_height_(height) {}

Window::~Window() = default;

bool Window::IsOpen() const {
  // Relies on the order of the enum: a new state that counts as open has to lie between kWindowed
  // and kFullscreen.
  auto value = static_cast<uint32_t>(state_);
  return value >= static_cast<uint32_t>(WindowState::kWindowed) &&
         value <= static_cast<uint32_t>(WindowState::kFullscreen);
}

bool Window::Open() {
  if (IsOpen()) {
    return true;
  }
  // Refuses a listener that reopens the window from OnClosing. From OnClosed it may, as the state
  // is kClosed by then.
  if (state_ == WindowState::kClosing) {
    return false;
  }
  hidden_ = false;  // a window that opens is shown until the desktop says otherwise
  if (!OpenImpl()) {
    return false;
  }
  // A fallback for an OpenImpl() that did not set the state itself.
  if (!IsOpen()) {
    state_ = fullscreen_ ? WindowState::kFullscreen : WindowState::kWindowed;
  }
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnOpened(event); });
  // Runs after OnOpened, so the headless window's focus event follows the opening one.
  DidOpen();
  return true;
}

void Window::Close() {
  if (!IsOpen()) {
    return;
  }
  // Set before the listeners run, so that a Close() from inside OnClosing returns at once.
  state_ = WindowState::kClosing;
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnClosing(event); });
  // The platform's window still exists during OnClosing and is gone by OnClosed.
  CloseImpl();
  state_ = WindowState::kClosed;
  has_focus_ = false;
  NotifyListeners([&](WindowListener* listener) { listener->OnClosed(event); });
}

void Window::SetTitle(std::string_view title) {
  title_ = title;
  // The hook reads title(), so the new title has to be stored first.
  ApplyTitle();
}

void Window::SetFullscreen(bool fullscreen) {
  if (!ApplyFullscreen(fullscreen)) {
    return;
  }
  // The hook above runs even when nothing changes; only the notification depends on a change. On a
  // closed window the setting is just kept for the next Open().
  bool changed = fullscreen_ != fullscreen;
  fullscreen_ = fullscreen;
  if (changed && IsOpen()) {
    UpdateState(fullscreen ? WindowState::kFullscreen : WindowState::kWindowed);
  }
}

void Window::SetCursorVisibility(CursorVisibility visibility) {
  cursor_visibility_ = visibility;
  ApplyCursorVisibility();
}

bool Window::HasListener(WindowListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

bool Window::HasInputListener(WindowInputListener* listener) const {
  return std::any_of(input_listeners_.begin(), input_listeners_.end(),
                     [&](const InputEntry& entry) { return entry.listener == listener; });
}

void Window::AddListener(WindowListener* listener) {
  // A listener is held once at most, so it gets one call per event and one RemoveListener() is
  // enough.
  if (listener && !HasListener(listener)) {
    listeners_.push_back(listener);
  }
}

void Window::RemoveListener(WindowListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Window::AddInputListener(WindowInputListener* listener, std::size_t priority) {
  if (!listener) {
    return;
  }
  // Adding a listener again moves it to its new priority instead of listing it twice.
  RemoveInputListener(listener);
  // After every entry of the same or a higher priority: equal priorities keep their order of addition.
  auto at = std::find_if(input_listeners_.begin(), input_listeners_.end(),
                         [&](const InputEntry& entry) { return entry.priority < priority; });
  // With priorities 10, 5, 5 in the list, a new 7 goes before the first 5, and a new 5 goes to the
  // end.
  input_listeners_.insert(at, InputEntry{listener, priority});
}

void Window::RemoveInputListener(WindowInputListener* listener) {
  input_listeners_.erase(std::remove_if(input_listeners_.begin(), input_listeners_.end(),
                                        [&](const InputEntry& entry) { return entry.listener == listener; }),
                         input_listeners_.end());
}

template <typename Slot>
void Window::NotifyListeners(Slot&& slot) {
  // A copy, so that listeners can add and remove listeners while they are called.
  std::vector<WindowListener*> snapshot = listeners_;
  for (WindowListener* listener : snapshot) {
    // Skips a listener that an earlier one removed during this round, which may already be
    // destroyed. One added during the round is first called at the next event.
    if (HasListener(listener)) {
      slot(listener);
    }
  }
}

template <typename Event>
void Window::DispatchInput(void (WindowInputListener::*slot)(Event&), Event& event) {
  event.window = this;
  std::vector<InputEntry> snapshot = input_listeners_;
  for (const InputEntry& entry : snapshot) {
    // `handled` is tested before each call, so the listener that sets it is the last to see the
    // event. The event is passed by reference, which lets the caller read the flag afterwards.
    if (event.handled) {
      break;
    }
    if (HasInputListener(entry.listener)) {
      (entry.listener->*slot)(event);
    }
  }
}

bool Window::HandleCloseRequest() {
  if (!IsOpen()) {
    return false;
  }
  UIEvent event{this};
  bool allowed = true;
  NotifyListeners([&](WindowListener* listener) {
    // After the first refusal the remaining listeners are no longer asked.
    if (allowed && !listener->OnCloseRequested(event)) {
      allowed = false;
    }
  });
  if (!allowed) {
    return false;
  }
  // Does nothing if a listener has already closed the window; the result is still true.
  Close();
  return true;
}

void Window::UpdateState(WindowState state) {
  // An unchanged value is dropped, here and in the next three methods, so a platform that repeats
  // itself causes no second call. The new value is stored before listeners run, because the event
  // carries only the window and they read the value from it.
  if (state_ == state) {
    return;
  }
  state_ = state;
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnStateChanged(event); });
}

void Window::UpdateFocus(bool has_focus) {
  if (has_focus_ == has_focus) {
    return;
  }
  has_focus_ = has_focus;
  UIEvent event{this};
  if (has_focus) {
    NotifyListeners([&](WindowListener* listener) { listener->OnFocusGained(event); });
  } else {
    NotifyListeners([&](WindowListener* listener) { listener->OnFocusLost(event); });
  }
}

void Window::UpdateClientSize(uint32_t width, uint32_t height) {
  // Width and height are compared together: going from 1280x720 to 1600x900 gives one OnResize,
  // not two.
  if (client_width_ == width && client_height_ == height) {
    return;
  }
  client_width_ = width;
  client_height_ = height;
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnResize(event); });
}

void Window::UpdateDpi(uint32_t dpi) {
  if (dpi_ == dpi) {
    return;
  }
  dpi_ = dpi;
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnDpiChanged(event); });
}

void Window::NotifyMonitorUpdate() {
  // No value is stored here to compare with, so each call notifies.
  UIEvent event{this};
  NotifyListeners([&](WindowListener* listener) { listener->OnMonitorUpdate(event); });
}

// The dispatch template is defined in this source file only, so the SDL and headless windows reach
// it through these plain methods.
void Window::DispatchKeyDown(KeyEvent& event) { DispatchInput(&WindowInputListener::OnKeyDown, event); }
void Window::DispatchKeyUp(KeyEvent& event) { DispatchInput(&WindowInputListener::OnKeyUp, event); }
void Window::DispatchKeyChar(KeyEvent& event) { DispatchInput(&WindowInputListener::OnKeyChar, event); }
void Window::DispatchMouseDown(MouseEvent& event) { DispatchInput(&WindowInputListener::OnMouseDown, event); }
void Window::DispatchMouseMove(MouseEvent& event) { DispatchInput(&WindowInputListener::OnMouseMove, event); }
void Window::DispatchMouseUp(MouseEvent& event) { DispatchInput(&WindowInputListener::OnMouseUp, event); }
void Window::DispatchMouseWheel(MouseEvent& event) { DispatchInput(&WindowInputListener::OnMouseWheel, event); }
void Window::DispatchTouchEvent(TouchEvent& event) { DispatchInput(&WindowInputListener::OnTouchEvent, event); }

// --- HeadlessWindow ---

HeadlessWindow::HeadlessWindow(WindowedAppContext* context, std::string_view title, uint32_t width, uint32_t height)
    : Window(context, title, width, height) {}

HeadlessWindow::~HeadlessWindow() = default;

bool HeadlessWindow::OpenImpl() {
  // Counted, and the title noted, before the failure test, so failed attempts show up too. A
  // failed one leaves the state as it was.
  ++calls_.open;
  calls_.title_at_open = title();
  if (fail_open_) {
    return false;
  }
  set_state(IsFullscreen() ? WindowState::kFullscreen : WindowState::kWindowed);
  return true;
}

void HeadlessWindow::DidOpen() {
  // A freshly opened window takes the keyboard focus, as on a desktop.
  UpdateFocus(true);
}

// Only counts: Close() itself moves the state on.
void HeadlessWindow::CloseImpl() { ++calls_.close; }

bool HeadlessWindow::ApplyFullscreen(bool /*fullscreen*/) {
  // Counts each request, even one that changes nothing. Returning true lets SetFullscreen() record
  // the setting.
  ++calls_.set_fullscreen;
  return true;
}

// Like the other Inject methods, returns the event after the listeners have had it, so a caller
// can check `handled`. Nothing here requires the window to be open.
KeyEvent HeadlessWindow::InjectKeyDown(uint16_t virtual_key, bool repeat) {
  KeyEvent event;
  event.virtual_key = virtual_key;
  event.repeat = repeat;
  DispatchKeyDown(event);
  return event;
}

KeyEvent HeadlessWindow::InjectKeyUp(uint16_t virtual_key) {
  KeyEvent event;
  event.virtual_key = virtual_key;
  DispatchKeyUp(event);
  return event;
}

KeyEvent HeadlessWindow::InjectKeyChar(uint32_t code_point) {
  KeyEvent event;
  // Takes a whole code point, so no UTF-8 decoding is involved.
  event.char_code = code_point;
  DispatchKeyChar(event);
  return event;
}

MouseEvent HeadlessWindow::InjectMouseDown(int32_t x, int32_t y, MouseButton button) {
  MouseEvent event;
  event.x = x;
  event.y = y;
  event.button = button;
  DispatchMouseDown(event);
  return event;
}

MouseEvent HeadlessWindow::InjectMouseMove(int32_t x, int32_t y) {
  MouseEvent event;
  event.x = x;
  event.y = y;
  DispatchMouseMove(event);
  return event;
}

MouseEvent HeadlessWindow::InjectMouseUp(int32_t x, int32_t y, MouseButton button) {
  MouseEvent event;
  event.x = x;
  event.y = y;
  event.button = button;
  DispatchMouseUp(event);
  return event;
}

MouseEvent HeadlessWindow::InjectMouseWheel(int32_t x, int32_t y, float scroll_x, float scroll_y) {
  MouseEvent event;
  event.x = x;
  event.y = y;
  // Passed on as given, with no sign change for a flipped wheel.
  event.scroll_x = scroll_x;
  event.scroll_y = scroll_y;
  DispatchMouseWheel(event);
  return event;
}

TouchEvent HeadlessWindow::InjectTouch(TouchAction action, int64_t pointer_id, float x, float y) {
  TouchEvent event;
  event.action = action;
  event.pointer_id = pointer_id;
  // Not scaled or checked; to match the SDL window, give fractions from 0 to 1.
  event.x = x;
  event.y = y;
  DispatchTouchEvent(event);
  return event;
}

}  // namespace vela::ui
