// The SDL2 window: an OpenGL-capable, resizable desktop window that turns SDL's events into listener calls.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/sdl_internal.h"
#include "runtime/vela/ui/window.h"

namespace vela::ui::sdl {

namespace {

// Declared ahead because LiveWindows() holds pointers to the class, whose constructor and
// destructor in turn call LiveWindows().
class SDLWindow;

// Every SDL window object alive; touched on the UI thread only.
std::vector<SDLWindow*>& LiveWindows() {
  static std::vector<SDLWindow*> windows;
  return windows;
}

// Decodes one UTF-8 sequence at text[i], advancing i; U+FFFD for a malformed one.
uint32_t NextCodePoint(const char* text, std::size_t& i) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) {
    return lead;
  }
  // The lead byte gives the number of bytes that follow. A byte from 0x80 to 0xBF can only
  // continue a sequence, so as a lead it counts as malformed.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead >= 0xF8) {
    return 0xFFFD;
  }
  // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. For the bytes E2 82 AC, 0xE2 leaves 2, then 0x82 makes it 0x82 and 0xAC makes it
  // 0x20AC, the euro sign.
  uint32_t code = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char next = byte(i);
    // The NUL that ends a text fails this test too, so a sequence cut short by the end of the text
    // is not read past it.
    if ((next & 0xC0) != 0x80) {
      return 0xFFFD;  // the sequence ends early; the byte that broke it starts the next one
    }
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  return code;
}

MouseButton ButtonFromSDL(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::kLeft;
    case SDL_BUTTON_RIGHT: return MouseButton::kRight;
    case SDL_BUTTON_MIDDLE: return MouseButton::kMiddle;
    case SDL_BUTTON_X1: return MouseButton::kX1;
    case SDL_BUTTON_X2: return MouseButton::kX2;
    default: return MouseButton::kNone;
  }
}

// Joins the list of live windows for its whole lifetime, but holds SDL objects only between
// OpenImpl() and Release(). SDL's events come in through HandleEvent() and leave through the base
// class's Update and Dispatch methods, which call the listeners.
class SDLWindow final : public Window {
 public:
  SDLWindow(SDLWindowedAppContext* context, std::string_view title, uint32_t width, uint32_t height)
      : Window(context, title, width, height) {
    LiveWindows().push_back(this);
  }

  ~SDLWindow() override {
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    Release();
  }

  void* native_handle() const override { return window_; }
  void* native_gl_context() const override { return gl_context_; }
  Uint32 window_id() const { return window_id_; }

  // Destroys the SDL window and its GL context without telling anyone.
  void Release() {
    // The context goes before the window it was made for. Each handle is nulled once freed, so a
    // second call, such as the destructor's after ReleaseAllWindows(), does nothing.
    if (gl_context_) {
      SDL_GL_DeleteContext(gl_context_);
      gl_context_ = nullptr;
    }
    if (window_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    // Events still queued for the old id now match no window.
    window_id_ = 0;
    // Not taken during Close(), which has already moved the state to kClosing and sets the final
    // state itself.
    if (IsOpen()) {
      set_state(WindowState::kClosed);
      set_has_focus(false);
    }
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        uint16_t key = VirtualKeyFromSDL(event.key.keysym.sym, event.key.keysym.scancode);
        // Zero means the key has no virtual key, so listeners hear nothing of it.
        if (key == 0) {
          break;
        }
        KeyEvent key_event;
        key_event.virtual_key = key;
        key_event.repeat = event.key.repeat != 0;
        if (event.type == SDL_KEYDOWN) {
          DispatchKeyDown(key_event);
        } else {
          DispatchKeyUp(key_event);
        }
        break;
      }
      case SDL_TEXTINPUT: {
        const char* text = event.text.text;
        // One SDL event can carry several characters, and each becomes a key event of its own: the
        // bytes 61 C3 A9 give 0x61, then 0xE9. NextCodePoint() moves i on.
        for (std::size_t i = 0; i < sizeof(event.text.text) && text[i] != '\0';) {
          KeyEvent key_event;
          key_event.char_code = NextCodePoint(text, i);
          DispatchKeyChar(key_event);
          if (!window_) {
            break;  // a listener closed the window
          }
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        MouseEvent mouse;
        mouse.x = event.motion.x;
        mouse.y = event.motion.y;
        DispatchMouseMove(mouse);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        MouseEvent mouse;
        mouse.x = event.button.x;
        mouse.y = event.button.y;
        mouse.button = ButtonFromSDL(event.button.button);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          DispatchMouseDown(mouse);
        } else {
          DispatchMouseUp(mouse);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        MouseEvent mouse;
        mouse.x = event.wheel.mouseX;
        mouse.y = event.wheel.mouseY;
        // SDL reverses the amounts when the direction is flipped; the sign turns them back, so a
        // flipped 1.5 reaches listeners as -1.5.
        float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mouse.scroll_x = sign * event.wheel.preciseX;
        mouse.scroll_y = sign * event.wheel.preciseY;
        DispatchMouseWheel(mouse);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchEvent touch;
        touch.pointer_id = static_cast<int64_t>(event.tfinger.fingerId);
        touch.action = event.type == SDL_FINGERDOWN   ? TouchAction::kDown
                       : event.type == SDL_FINGERUP ? TouchAction::kUp
                                                    : TouchAction::kMove;
        // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse
        // coordinates above.
        touch.x = event.tfinger.x;
        touch.y = event.tfinger.y;
        DispatchTouchEvent(touch);
        break;
      }
      default:
        break;
    }
  }

 protected:
  bool OpenImpl() override {
    // An OpenGL 3 core context for the UI renderer; a driver without OpenGL still gets a plain window.
    SDL_GL_ResetAttributes();
    // These have to be set before SDL_CreateWindow(), which chooses the window's pixel format by
    // them. Version 3.2 is the first that has a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Fullscreen asked for while the window was closed was only remembered; it takes effect here.
    if (IsFullscreen()) {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // A requested size of 0 becomes 1.
    int width = static_cast<int>(std::max<uint32_t>(client_width(), 1));
    int height = static_cast<int>(std::max<uint32_t>(client_height(), 1));
    window_ = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
      LogWarn("core", "No OpenGL window ({}); opening the window without OpenGL", SDL_GetError());
      // Clearing the flag in `flags` itself also skips the context creation further down.
      flags &= ~static_cast<Uint32>(SDL_WINDOW_OPENGL);
      window_ = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 flags);
    }
    if (!window_) {
      LogError("core", "The window could not be created: {}", SDL_GetError());
      return false;
    }
    window_id_ = SDL_GetWindowID(window_);
    if (flags & SDL_WINDOW_OPENGL) {
      gl_context_ = SDL_GL_CreateContext(window_);
      // Not a failure of the opening: the window stays, and native_gl_context() returns null.
      if (!gl_context_) {
        LogWarn("core", "No OpenGL 3 context: {}", SDL_GetError());
      }
    }
    // The real size can differ from the one asked for. It is stored without an OnResize, since
    // Open() calls OnOpened only after this method returns.
    RefreshSize(false);
    set_dpi(QueryDpi());
    set_state(StateFromFlags());
    set_has_focus((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
    // A visibility chosen before the window existed has not reached SDL yet.
    ApplyCursorVisibility();
    return true;
  }

  void CloseImpl() override { Release(); }

  void ApplyTitle() override {
    if (window_) {
      SDL_SetWindowTitle(window_, title().c_str());
    }
  }

  bool ApplyFullscreen(bool fullscreen) override {
    if (!window_) {
      return true;  // applied when the window opens
    }
    // The result decides whether SetFullscreen() records the change, so after a failure the old
    // setting stands.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      LogWarn("core", "The window could not switch {} fullscreen: {}", fullscreen ? "to" : "out of", SDL_GetError());
      return false;
    }
    return true;
  }

  void ApplyCursorVisibility() override {
    if (window_) {
      // SDL has one cursor switch for the whole program, so the window that applied its setting
      // last decides.
      SDL_ShowCursor(cursor_visibility() == CursorVisibility::kHidden ? SDL_DISABLE : SDL_ENABLE);
    }
  }

 private:
  void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        HandleCloseRequest();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        UpdateFocus(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        UpdateFocus(false);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        RefreshSize(true);
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        UpdateShown(false);
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
        UpdateShown(true);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        // The state is read from SDL's flags and not from the event's name, because a window
        // restored from minimised may come back maximised or fullscreen.
        if (window_) {
          UpdateState(StateFromFlags());
        }
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        NotifyMonitorUpdate();
        // Checked after the notification because a listener may have closed the window, and
        // QueryDpi() hands window_ to SDL.
        if (window_) {
          UpdateDpi(QueryDpi());
        }
        break;
      default:
        break;
    }
  }

  void RefreshSize(bool notify) {
    if (!window_) {
      return;
    }
    int width = 0;
    int height = 0;
    // Pixels, not screen coordinates: on a display scaled by 2, a 1280x720 window can report
    // 2560x1440.
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    auto w = static_cast<uint32_t>(std::max(width, 0));
    auto h = static_cast<uint32_t>(std::max(height, 0));
    if (notify) {
      UpdateClientSize(w, h);
    } else {
      set_client_size(w, h);
    }
  }

  uint32_t QueryDpi() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    float dpi = 0.0f;
    // Zero stands for an unknown DPI. The negated comparison turns away NaN as well as zero and
    // negative values.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f)) {
      return 0;
    }
    return static_cast<uint32_t>(std::lround(dpi));
  }

  WindowState StateFromFlags() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    // Several flags can be set at once, so the order decides: a minimised fullscreen window counts
    // as minimised, and fullscreen wins over maximised.
    if (flags & SDL_WINDOW_MINIMIZED) {
      return WindowState::kMinimized;
    }
    if (flags & SDL_WINDOW_FULLSCREEN) {  // also set for the desktop (borderless) form
      return WindowState::kFullscreen;
    }
    if (flags & SDL_WINDOW_MAXIMIZED) {
      return WindowState::kMaximized;
    }
    return WindowState::kWindowed;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_context_ = nullptr;
  // Zero while no SDL window exists; SDL gives no window that id.
  Uint32 window_id_ = 0;
};

// The window an event names, by its SDL window id; zero when the event names none.
Uint32 EventWindowId(const SDL_Event& event) {
  // A new kind of event has to be added both here and in SDLWindow::HandleEvent(), or it never
  // reaches a window.
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return event.tfinger.windowID;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<Window> NewWindow(SDLWindowedAppContext* context, std::string_view title, uint32_t width,
                                     uint32_t height) {
  // Only makes the object and lists it; the SDL window itself is created by Open().
  return std::make_unique<SDLWindow>(context, title, width, height);
}

bool DispatchWindowEvent(const SDL_Event& event) {
  Uint32 id = EventWindowId(event);
  // Windows that are not open have id 0 as well, so without this test an event that names no
  // window would go to one of them.
  if (id == 0) {
    return false;
  }
  for (SDLWindow* window : LiveWindows()) {
    if (window->window_id() == id) {
      window->HandleEvent(event);
      // Returns at once because the listeners may have created or destroyed windows, which changes
      // the list this loop walks.
      return true;
    }
  }
  return false;
}

void CloseAllWindows() {
  // Works on a copy because the listeners that Close() calls may add or remove windows.
  std::vector<SDLWindow*> windows = LiveWindows();
  for (SDLWindow* window : windows) {
    auto& live = LiveWindows();
    // A window destroyed by an earlier one's listener is only compared by address here, never
    // used. Close() does not ask OnCloseRequested, so listeners cannot refuse.
    if (std::find(live.begin(), live.end(), window) != live.end()) {
      window->Close();
    }
  }
}

void ReleaseAllWindows(const SDLWindowedAppContext* context) {
  // No copy is needed: Release() calls no listeners and leaves the list alone. The objects stay
  // with their owners, with null handles.
  for (SDLWindow* window : LiveWindows()) {
    if (window->app_context() == context) {
      window->Release();
    }
  }
}

}  // namespace vela::ui::sdl
