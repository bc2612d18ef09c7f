// The launcher kit on a real SDL window on X11, drawn with OpenGL through the runtime's ImGui drawer: the test pushes
// SDL's own key and text events into SDL's queue, as the desktop delivers them, the window hands them to ImGui, and
// the launcher draws one frame; a click of the test's own pointer reaches it the same way. Needs a display:
// `Available` says why not when there is none (scripts/test gives a run without one a virtual display and
// PUGIL_TEST_DRAW=1).
#pragma once

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher_kit/kit_keys.h"
#include "launcher_kit/launcher_kit.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/sdl_internal.h"
#include "runtime/vela/ui/window.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace lumo_test {

class KitWindow {
 public:
  // Empty when the test can run here, else the reason to skip it.
  static std::optional<std::string> Unavailable() {
    if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
      return "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
    }
    return std::nullopt;
  }

  // A window of 1280 x 720 running `config`'s launcher; with `screenshot_frame` above 0 the drawer writes that
  // frame into a file of a temporary folder (`Screenshot` reads it back).
  explicit KitWindow(lumo::LauncherConfig config, uint64_t screenshot_frame = 0)
      : KitWindow(screenshot_frame, {}) {
    if (!drawer_) return;
    launcher_ = std::make_unique<lumo::Launcher>(std::move(config));
    new Probe(this);  // the drawer owns it and deletes it with itself
  }
  // The window and its drawer alone, for a dialog of the test's own on `drawer()`.
  explicit KitWindow(uint64_t screenshot_frame) : KitWindow(screenshot_frame, {}) {}
  // The same window running the dialog that `open` puts on its drawer (which owns it) in place of a launcher of
  // the test's own: `launcher` is not there, and Frame answers Running.
  explicit KitWindow(const std::function<void(vela::ui::ImGuiDrawer&)>& open, uint64_t screenshot_frame = 0)
      : KitWindow(screenshot_frame, {}) {
    if (drawer_) open(*drawer_);
  }
  // As above, with the drawer's fonts built by `fonts` (ImGui's own font when empty), as the program's dialogs
  // draw with the launcher's fonts.
  KitWindow(const std::function<void(vela::ui::ImGuiDrawer*)>& open, std::function<void(ImFontAtlas*)> fonts)
      : KitWindow(uint64_t{0}, std::move(fonts)) {
    if (drawer_) open(drawer_.get());
  }

 private:
  KitWindow(uint64_t screenshot_frame, std::function<void(ImFontAtlas*)> fonts)
      : driver_("SDL_VIDEODRIVER", "x11"),
        screenshot_env_("PUGIL_SCREENSHOT",
                        screenshot_frame ? std::optional<std::string>((folder_.path() / "frame.png").string() + ":" +
                                                                      std::to_string(screenshot_frame))
                                         : std::nullopt),
        keys_env_("PUGIL_SCREENSHOT_KEYS", std::nullopt) {
    // A virtual display shared by many test programs at once, on a machine busy with other builds, can refuse a
    // connection, a window or its OpenGL context for a while: tries, further apart each time, for up to 20 s before
    // the test says it has none (and the display's last answer goes to the output).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string refused;
    for (int attempt = 0; !context_.Initialize(); ++attempt) {
      refused = std::string("display: ") + SDL_GetError();
      if (std::chrono::steady_clock::now() >= give_up) {
        std::fprintf(stderr, "no display after %d tries: %s\n", attempt + 1, refused.c_str());
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(250 * (attempt + 1), 1000)));
    }
    for (int attempt = 0; !drawer_; ++attempt) {
      if (attempt > 0) {
        if (std::chrono::steady_clock::now() >= give_up) {
          std::fprintf(stderr, "no OpenGL window after %d tries: %s\n", attempt, refused.c_str());
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(250 * attempt, 1000)));
      }
      window_ = vela::ui::Window::Create(&context_, "Pugilon kit", 1280, 720);
      if (!window_ || !window_->Open()) {
        refused = std::string("window: ") + SDL_GetError();
        window_.reset();
        continue;
      }
      drawer_ = std::make_unique<vela::ui::ImGuiDrawer>(window_.get(), 64, fonts);
      if (drawer_->IsRendering()) break;
      refused = std::string("OpenGL: ") + SDL_GetError();
      drawer_.reset();
      window_->Close();
      window_.reset();
    }
    ImGuiIO& io = drawer_->GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    lumo::SetKeySource(lumo::RuntimeKeySource());
    id_ = SDL_GetWindowID(static_cast<SDL_Window*>(window_->native_handle()));
  }

 public:
  ~KitWindow() {
    drawer_.reset();
    launcher_.reset();
    lumo::SetKeySource({});
    if (window_) window_->Close();
  }
  KitWindow(const KitWindow&) = delete;
  KitWindow& operator=(const KitWindow&) = delete;

  bool ready() const { return drawer_ && drawer_->IsRendering(); }
  // Frames follow each other as fast as they are drawn, not at the display's refresh (for long walks).
  void Unpaced() {
    auto* window = static_cast<SDL_Window*>(window_->native_handle());
    if (window && SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(window_->native_gl_context())) == 0) {
      SDL_GL_SetSwapInterval(0);
    }
  }
  lumo::Launcher& launcher() { return *launcher_; }
  vela::ui::ImGuiDrawer& drawer() { return *drawer_; }
  ImGuiContext& imgui() { return *drawer_->context(); }

  // SDL's events for a key of the keyboard and for text, as they reach the window.
  SDL_Event Key(SDL_Keycode key, bool down, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) const {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = id_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(key);
    return event;
  }
  SDL_Event Text(std::string_view utf8) const {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id_;
    utf8.copy(event.text.text, std::min(utf8.size(), sizeof(event.text.text) - 1));
    return event;
  }

  // Pushes the events into SDL's queue, hands every queued event to its window (as the program's loop does) and
  // draws one frame; the launcher's answer in that frame. The test's keys and text are the only input: the
  // pointer and the keyboard focus of the display, which the windows of tests running beside this one move (the
  // window under the pointer takes the focus, and a window losing it lets go of its keys), are kept away.
  lumo::FrameResult Frame(std::initializer_list<SDL_Event> events = {}) {
    for (SDL_Event event : events) SDL_PushEvent(&event);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (FromTheDesktop(event)) continue;
      vela::ui::sdl::DispatchWindowEvent(event);
    }
    result_ = lumo::FrameResult::Running;
    drawer_->Frame();
    return result_;
  }
  // A key pressed in one frame and released in the next; the first answer other than Running.
  lumo::FrameResult Tap(SDL_Keycode key) {
    const lumo::FrameResult first = Frame({Key(key, true)});
    const lumo::FrameResult second = Frame({Key(key, false)});
    return first != lumo::FrameResult::Running ? first : second;
  }
  // A left click at `point` (window pixels) by the test's own pointer: it moves there in one frame, the button
  // goes down in the next and up in the one after. The first answer other than Running.
  lumo::FrameResult Click(ImVec2 point) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = id_;
    move.motion.which = kTestPointer;
    move.motion.x = static_cast<Sint32>(point.x);
    move.motion.y = static_cast<Sint32>(point.y);
    SDL_Event button{};
    button.button.windowID = id_;
    button.button.which = kTestPointer;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = move.motion.x;
    button.button.y = move.motion.y;
    button.button.clicks = 1;
    SDL_Event down = button;
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.state = SDL_PRESSED;
    SDL_Event up = button;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    lumo::FrameResult answer = Frame({move});
    for (const SDL_Event& event : {down, up}) {
      const lumo::FrameResult next = Frame({event});
      if (answer == lumo::FrameResult::Running) answer = next;
    }
    return answer;
  }
  // Typing on a keyboard whose layout has every letter: per character its key goes down with the text, and up
  // in the next frame.
  void Type(std::string_view ascii) {
    for (const char c : ascii) {
      const SDL_Keycode key = static_cast<SDL_Keycode>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      Frame({Key(key, true), Text(std::string(1, c))});
      Frame({Key(key, false)});
    }
  }
  // The arrow keys (SDL key codes), one per two frames, until the focus ring shows on `id`; false when they run
  // out first.
  bool Reach(ImGuiID id, std::initializer_list<SDL_Keycode> keys) {
    for (const SDL_Keycode key : keys) {
      if (FocusOn(id)) return true;
      Tap(key);
    }
    return FocusOn(id);
  }
  bool FocusOn(ImGuiID id) const {
    const ImGuiContext& g = *drawer_->context();
    return g.NavId == id && !g.NavDisableHighlight;
  }
  uint64_t frames() const { return drawer_->frame_count(); }

  // The open page's scrolling body as last drawn (not a window inside it, such as a multi-line text box's); null
  // before a page has drawn.
  const ImGuiWindow* PageBody() const {
    const ImGuiContext& g = *drawer_->context();
    for (const ImGuiWindow* window : g.Windows) {
      const std::string_view name = window->Name;
      const size_t at = name.find("/##page_body_");
      if (at != std::string_view::npos && name.find('/', at + 1) == std::string_view::npos &&
          window->LastFrameActive == g.FrameCount) {
        return window;
      }
    }
    return nullptr;
  }
  // The identity of an item of the open page's row table `table` (under the identifier scopes `scopes`).
  ImGuiID PageItem(int table, std::initializer_list<const char*> scopes, const char* item) const {
    const ImGuiWindow* body = PageBody();
    if (!body) return 0;
    ImGuiID id = ImHashStr(("##rows" + std::to_string(table)).c_str(), 0, body->ID);
    for (const char* scope : scopes) id = ImHashStr(scope, 0, id);
    return ImHashStr(item, 0, id);
  }

  std::filesystem::path screenshot_file() const { return folder_.path() / "frame.png"; }
  // The frame written for `screenshot_frame`, as RGBA rows from the top; empty when none was written.
  std::optional<vela::ui::DecodedImage> Screenshot() const {
    std::ifstream in(folder_.path() / "frame.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return vela::ui::DecodeImageRGBA(bytes);
  }

 private:
  // The mouse instance the test's own pointer events name, which no device of the display has.
  static constexpr Uint32 kTestPointer = 0x7E57;

  static bool FromTheDesktop(const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEMOTION:
        return event.motion.which != kTestPointer;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        return event.button.which != kTestPointer;
      case SDL_MOUSEWHEEL:
        return true;
      case SDL_WINDOWEVENT: {
        const Uint8 what = event.window.event;
        return what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED ||
               what == SDL_WINDOWEVENT_ENTER || what == SDL_WINDOWEVENT_LEAVE;
      }
      default:
        return false;
    }
  }

  class Probe final : public vela::ui::ImGuiDialog {
   public:
    explicit Probe(KitWindow* owner) : ImGuiDialog(owner->drawer_.get()), owner_(owner) {}
    void OnDraw(ImGuiIO&) override { owner_->result_ = owner_->launcher_->Frame(); }

   private:
    KitWindow* owner_;
  };

  pugil::testing::TempFolder folder_;
  pugil::testing::ScopedEnv driver_;
  pugil::testing::ScopedEnv screenshot_env_;
  pugil::testing::ScopedEnv keys_env_;
  vela::ui::SDLWindowedAppContext context_;
  std::unique_ptr<vela::ui::Window> window_;
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_;
  std::unique_ptr<lumo::Launcher> launcher_;
  Uint32 id_ = 0;
  lumo::FrameResult result_ = lumo::FrameResult::Running;
};

}  // namespace lumo_test
