// The ImGui drawer: Dear ImGui on the window, fed from the window's input listeners and drawn with OpenGL.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/gl_functions.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"

namespace vela::ui {

namespace shim = imgui_shim;

namespace {

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Makes the window's OpenGL context current; SDL's answer (0 on success).
int MakeGlCurrent(const Window& window) {
  return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window.native_handle()),
                            static_cast<SDL_GLContext>(window.native_gl_context()));
}

// Makes a context current for a scope and puts the previous one back.
class ContextScope {
 public:
  // previous_ is read in the initialiser, before the body switches contexts, so scopes can nest:
  // each destructor brings back what its own constructor found, a null context included.
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

// ImGui gets a plain pointer and does not free it, so the text lives in a static string and stays
// valid until the next call. SDL's own copy has to go back through SDL_free. Without SDL's video
// subsystem the clipboard reads as empty.
const char* GetClipboard(void*) {
  static std::string text;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    return "";
  }
  char* clip = SDL_GetClipboardText();
  text = clip ? clip : "";
  SDL_free(clip);
  return text.c_str();
}

void SetClipboard(void*, const char* text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) && text) {
    SDL_SetClipboardText(text);
  }
}

}  // namespace

// --- Input ------------------------------------------------------------------------------------------------------

// Feeds the window's keys, characters, pointer and focus into the drawer's ImGui IO. It marks nothing handled:
// the listeners below (binds, the Esc key, the game) see every event as well.
class ImGuiDrawer::InputFeed final : public WindowInputListener, public WindowListener {
 public:
  // Above every listener of the program, so that ImGui sees keys that a listener marks handled.
  static constexpr std::size_t kPriority = 1u << 20;

  explicit InputFeed(ImGuiDrawer* drawer) : drawer_(drawer) {}

  void OnKeyDown(KeyEvent& event) override { Key(event, true); }
  void OnKeyUp(KeyEvent& event) override { Key(event, false); }
  void OnKeyChar(KeyEvent& event) override {
    if (event.char_code) {
      IO().AddInputCharacter(event.char_code);
    }
  }
  void OnMouseDown(MouseEvent& event) override { Button(event, true); }
  void OnMouseUp(MouseEvent& event) override { Button(event, false); }
  void OnMouseMove(MouseEvent& event) override {
    IO().MousePos = ImVec2(float(event.x), float(event.y));
  }
  void OnMouseWheel(MouseEvent& event) override {
    ImGuiIO& io = IO();
    io.MousePos = ImVec2(float(event.x), float(event.y));
    io.MouseWheel += event.scroll_y;
    io.MouseWheelH += event.scroll_x;
  }
  void OnFocusGained(const UIEvent&) override { IO().AddFocusEvent(true); }
  void OnFocusLost(const UIEvent&) override {
    ImGuiIO& io = IO();
    io.AddFocusEvent(false);
    // The key-up events of keys still held go to another window once focus is lost, so without
    // this they would stay down in ImGui.
    ReleaseAll();
  }

  // Lets go of the keys and buttons that the IO shows as down. Each is cleared in the IO at once
  // and also queued as a release in the shim, because shim::BeginFrame writes the IO's arrays
  // again from its own key state.
  void ReleaseAll() {
    ImGuiIO& io = IO();
    for (uint16_t vk_code = 0; vk_code < 256; ++vk_code) {
      if (io.KeysDown[vk_code]) {
        io.KeysDown[vk_code] = false;
        shim::AddKeyEvent(io, shim::KeyFromVirtualKey(vk_code), false);
      }
    }
    for (int b = 0; b < 5; ++b) {
      if (io.MouseDown[b]) {
        io.MouseDown[b] = false;
        shim::AddKeyEvent(io, static_cast<shim::Key>(shim::Key_MouseLeft + b), false);
      }
    }
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
  }

 private:
  ImGuiIO& IO() { return drawer_->GetIO(); }

  // Records a key in two places: the IO's arrays, which change at once, and the shim's queue,
  // which shim::BeginFrame applies and then copies back over the arrays, so the queue decides what
  // a frame sees.
  void Key(const KeyEvent& event, bool down) {
    ImGuiIO& io = IO();
    if (event.virtual_key < 256) {
      io.KeysDown[event.virtual_key] = down;
    }
    // Auto-repeated downs are not queued: the key is already down, and the shim works out repeats
    // from how long it has been held.
    if (!event.repeat || !down) {
      shim::AddKeyEvent(io, shim::KeyFromVirtualKey(event.virtual_key), down);
    }
    // Derived from both sides, so letting go of left Ctrl while right Ctrl is held keeps KeyCtrl
    // true.
    io.KeyCtrl = io.KeysDown[vk::kLeftControl] || io.KeysDown[vk::kRightControl];
    io.KeyShift = io.KeysDown[vk::kLeftShift] || io.KeysDown[vk::kRightShift];
    io.KeyAlt = io.KeysDown[vk::kLeftAlt] || io.KeysDown[vk::kRightAlt];
    io.KeySuper = io.KeysDown[vk::kLeftSuper] || io.KeysDown[vk::kRightSuper];
  }

  void Button(const MouseEvent& event, bool down) {
    ImGuiIO& io = IO();
    io.MousePos = ImVec2(float(event.x), float(event.y));
    int index = -1;
    switch (event.button) {
      case MouseButton::kLeft: index = 0; break;
      case MouseButton::kRight: index = 1; break;
      case MouseButton::kMiddle: index = 2; break;
      case MouseButton::kX1: index = 3; break;
      case MouseButton::kX2: index = 4; break;
      default: break;
    }
    if (index >= 0) {
      io.MouseDown[index] = down;
      shim::AddKeyEvent(io, static_cast<shim::Key>(shim::Key_MouseLeft + index), down);
    }
  }

  ImGuiDrawer* drawer_;
};

// --- Screenshots ------------------------------------------------------------------------------------------------

// A developer's screenshot of the window, asked for with the environment:
//   PUGIL_SCREENSHOT=<file>.png:<frames>   after that many frames, write the frame drawn to the PNG file and quit;
//   PUGIL_SCREENSHOT_KEYS=F2,F3,F7         keys pressed (down and up) before the second frame, in order.
// The file must end in ".png" and its folder must exist; nothing else is written.
struct ImGuiDrawer::Screenshot {
  std::filesystem::path path;
  uint64_t frames = 0;
  std::vector<std::string> keys;
  bool keys_sent = false;
  bool done = false;

  // Null when the variable is unset or empty, or names something other than a .png file; the
  // drawer then takes no screenshot. "shot.png:60" gives the path shot.png and 60 frames, while
  // "shot.png" and "shot.png:x" both fall back to 30.
  static std::unique_ptr<Screenshot> FromEnvironment() {
    const char* spec = std::getenv("PUGIL_SCREENSHOT");
    if (!spec || !*spec) {
      return nullptr;
    }
    std::string text = spec;
    auto shot = std::make_unique<Screenshot>();
    std::size_t colon = text.rfind(':');
    std::string file = text;
    if (colon != std::string::npos) {
      file = text.substr(0, colon);
      const char* digits = text.c_str() + colon + 1;
      char* end = nullptr;
      unsigned long long n = std::strtoull(digits, &end, 10);
      if (end != digits && *end == '\0') {
        shot->frames = n;
      }
    }
    if (shot->frames == 0) {
      shot->frames = 30;
    }
    shot->path = file;
    if (shot->path.extension() != ".png") {
      LogWarn("core", "PUGIL_SCREENSHOT must name a .png file; no screenshot");
      return nullptr;
    }
    if (const char* keys = std::getenv("PUGIL_SCREENSHOT_KEYS")) {
      std::string list = keys;
      std::size_t start = 0;
      // The bound includes size() so that a trailing comma ends cleanly: for "F2," the second pass
      // starts at 3, finds an empty name, skips it and breaks.
      while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) {
          shot->keys.push_back(name);
        }
        if (comma == std::string::npos) {
          break;
        }
        start = comma + 1;
      }
    }
    return shot;
  }
};

// --- The drawer -------------------------------------------------------------------------------------------------

ImGuiDrawer::ImGuiDrawer(Window* window, std::size_t order, FontCallback font_callback, StyleCallback style_callback)
    : window_(window),
      order_(order),
      font_callback_(std::move(font_callback)),
      style_callback_(std::move(style_callback)) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(previous);  // CreateContext makes the first context current; keep the caller's
  ContextScope scope(context_);

  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the program
  io.LogFilename = nullptr;
  io.BackendPlatformName = "vela";
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the window host owns the cursor
  io.GetClipboardTextFn = &GetClipboard;
  io.SetClipboardTextFn = &SetClipboard;
  // ImGui's keyboard navigation reads io.KeysDown through this map; the window's keys are virtual-key codes.
  io.KeyMap[ImGuiKey_Tab] = vk::kTab;
  io.KeyMap[ImGuiKey_LeftArrow] = vk::kLeft;
  io.KeyMap[ImGuiKey_RightArrow] = vk::kRight;
  io.KeyMap[ImGuiKey_UpArrow] = vk::kUp;
  io.KeyMap[ImGuiKey_DownArrow] = vk::kDown;
  io.KeyMap[ImGuiKey_PageUp] = vk::kPageUp;
  io.KeyMap[ImGuiKey_PageDown] = vk::kPageDown;
  io.KeyMap[ImGuiKey_Home] = vk::kHome;
  io.KeyMap[ImGuiKey_End] = vk::kEnd;
  io.KeyMap[ImGuiKey_Insert] = vk::kInsert;
  io.KeyMap[ImGuiKey_Delete] = vk::kDelete;
  io.KeyMap[ImGuiKey_Backspace] = vk::kBackspace;
  io.KeyMap[ImGuiKey_Space] = vk::kSpace;
  io.KeyMap[ImGuiKey_Enter] = vk::kReturn;
  io.KeyMap[ImGuiKey_Escape] = vk::kEscape;
  io.KeyMap[ImGuiKey_KeyPadEnter] = vk::kReturn;
  io.KeyMap[ImGuiKey_A] = vk::kA + 0;
  io.KeyMap[ImGuiKey_C] = vk::kA + 2;
  io.KeyMap[ImGuiKey_V] = vk::kA + 21;
  io.KeyMap[ImGuiKey_X] = vk::kA + 23;
  io.KeyMap[ImGuiKey_Y] = vk::kA + 24;
  io.KeyMap[ImGuiKey_Z] = vk::kA + 25;
  // Has to come before the first key event or frame: without the attached state the shim drops
  // events and its BeginFrame returns without doing anything.
  shim::AttachContext(io);

  ImGui::StyleColorsDark();
  if (style_callback_) {
    style_callback_(&ImGui::GetStyle(), &style_);
  }

  if (window_ && window_->native_handle() && window_->native_gl_context()) {
    // The order matters: looking up functions and starting the renderer both need a current
    // context, and each step runs only if the one before it succeeded.
    if (MakeGlCurrent(*window_) == 0 && gl::Load() && ImGui_ImplOpenGL3_Init("#version 150")) {
      // Created here instead of lazily in the first frame, so that gl_ready_ already tells whether
      // drawing works when BuildFontAtlas chooses where the font texture goes.
      gl_ready_ = ImGui_ImplOpenGL3_CreateDeviceObjects();
      if (!gl_ready_) {
        ImGui_ImplOpenGL3_Shutdown();
        LogWarn("core", "ImGui's OpenGL renderer could not be set up; frames are not drawn");
      }
      SDL_GL_SetSwapInterval(1);
    } else {
      LogWarn("core", "ImGui cannot draw with the window's OpenGL context ({}); frames are not drawn", SDL_GetError());
    }
  }
  own_immediate_drawer_ = CreateMemoryImmediateDrawer();
  BuildFontAtlas();

  if (window_) {
    input_ = std::make_unique<InputFeed>(this);
    window_->AddInputListener(input_.get(), InputFeed::kPriority);
    window_->AddListener(input_.get());
    if (WindowedAppContext* app = window_->app_context()) {
      // A window that cannot be seen is not painted: its frames would only burn the processor (a software
      // OpenGL renders every one of them) and reach no screen. Its dialogs go on once it is shown again.
      paint_hook_ = app->AddPaintHook([this] {
        // A window that is not open still gets its frames, so its dialogs keep running and
        // closing; Frame() leaves out the drawing when the native window or context is gone.
        if (!window_->IsOpen() || window_->IsShown()) Frame();
      });
    }
  }
  screenshot_ = Screenshot::FromEnvironment();
}

// Takes the drawer apart in stages: first the hook and listeners, so that they no longer call into
// it, then the dialogs, then the GL objects and key state while the ImGui context still exists,
// and the context itself last.
ImGuiDrawer::~ImGuiDrawer() {
  if (window_) {
    if (paint_hook_ && window_->app_context()) {
      window_->app_context()->RemovePaintHook(paint_hook_);
    }
    if (input_) {
      window_->RemoveInputListener(input_.get());
      window_->RemoveListener(input_.get());
    }
  }
  // The dialogs still registered are the drawer's; their destructors may still use the drawer's context.
  {
    ContextScope scope(context_);
    while (!dialogs_.empty()) {
      ImGuiDialog* dialog = dialogs_.back();
      dialogs_.pop_back();
      // Cleared so that the dialog's destructor does not call back into RemoveDialog; the dialog
      // is already off the list.
      dialog->drawer_ = nullptr;
      delete dialog;
    }
    close_requests_.clear();
    if (gl_ready_) {
      MakeGlCurrent(*window_);
      ImGui_ImplOpenGL3_Shutdown();
    }
    font_texture_.reset();
    // ImGui does not free the backend's user data, so the key state has to be released while its
    // IO can still be reached.
    shim::DetachContext(ImGui::GetIO());
  }
  ImGui::DestroyContext(context_);
}

// The reference stays usable after the scope has put the previous context back, because the IO is
// part of context_ and lives as long as it does.
ImGuiIO& ImGuiDrawer::GetIO() {
  ContextScope scope(context_);
  return ImGui::GetIO();
}

void ImGuiDrawer::SetImmediateDrawer(ImmediateDrawer* immediate_drawer) {
  immediate_drawer_ = immediate_drawer;
  // ImGui locks the font atlas while a frame is being built, and clearing it then would trip an
  // assertion.
  if (!in_frame_) {
    BuildFontAtlas();
  }
}

// Builds the fonts from scratch and uploads them in one of two ways: with OpenGL ready, the ImGui
// renderer makes its own texture; otherwise the pixels go into a texture of own_immediate_drawer_,
// whose address becomes the texture ID.
void ImGuiDrawer::BuildFontAtlas() {
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  if (font_callback_) {
    font_callback_(io.Fonts);
  }
  if (io.Fonts->Fonts.empty()) {
    io.Fonts->AddFontDefault();
  }
  font_texture_.reset();
  if (gl_ready_) {
    // The renderer keeps the font texture in the window's context (its ImTextureID is the GL texture name).
    MakeGlCurrent(*window_);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return;
  }
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (pixels && width > 0 && height > 0) {
    font_texture_ = own_immediate_drawer_->CreateTexture(
        uint32_t(width), uint32_t(height), std::span<const uint8_t>(pixels, std::size_t(width) * height * 4));
  }
  io.Fonts->SetTexID(static_cast<ImTextureID>(font_texture_.get()));
}

// Registers a dialog once; null and repeats are ignored. The drawer deletes a listed dialog when
// it closes it or is destroyed itself, so dialogs must come from new.
void ImGuiDrawer::AddDialog(ImGuiDialog* dialog) {
  if (dialog && std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) {
    dialogs_.push_back(dialog);
  }
  // A copy of the size that can be read without touching the list. Relaxed order is enough for a
  // bare number, but it promises nothing about the list's contents.
  dialog_count_.store(dialogs_.size(), std::memory_order_relaxed);
}

void ImGuiDrawer::RemoveDialog(ImGuiDialog* dialog) {
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
  // A leftover request could match a new dialog allocated at the same address and close it by
  // mistake.
  close_requests_.erase(std::remove(close_requests_.begin(), close_requests_.end(), dialog), close_requests_.end());
  dialog_count_.store(dialogs_.size(), std::memory_order_relaxed);
}

// Only queues the dialog; CloseRequestedDialogs closes and deletes it after the frame, so a dialog
// can ask for this from inside its own OnDraw.
void ImGuiDrawer::RequestClose(ImGuiDialog* dialog) {
  if (std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end() &&
      std::find(close_requests_.begin(), close_requests_.end(), dialog) == close_requests_.end()) {
    close_requests_.push_back(dialog);
  }
}

// Closes and deletes dialogs in the order they asked. The front entry is taken off before OnClose
// runs, since OnClose may request or remove others and change the vector; requests added that way
// are handled by the same loop.
void ImGuiDrawer::CloseRequestedDialogs() {
  while (!close_requests_.empty()) {
    ImGuiDialog* dialog = close_requests_.front();
    close_requests_.erase(close_requests_.begin());
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) {
      continue;
    }
    {
      ContextScope scope(context_);
      dialog->OnClose();
    }
    // OnClose may have deleted the dialog itself (its destructor unregisters it).
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end()) {
      RemoveDialog(dialog);
      dialog->drawer_ = nullptr;
      ContextScope scope(context_);
      delete dialog;
    }
  }
}

// Runs one whole frame: makes the GL context current, sets time and size in the IO, feeds in the
// queued keys, draws the dialogs, renders and swaps, then closes the dialogs that asked for it.
// Without usable OpenGL the dialogs still run and only the output is left out.
void ImGuiDrawer::Frame() {
  // If a dialog's callback leads back here, the inner call does nothing, because ImGui cannot
  // start a second frame inside the first.
  if (in_frame_) {
    return;
  }
  in_frame_ = true;
  ContextScope scope(context_);
  ImGuiIO& io = ImGui::GetIO();

  SDL_Window* sdl_window = nullptr;
  if (gl_ready_) {
    sdl_window = static_cast<SDL_Window*>(window_->native_handle());
    if (!sdl_window || !window_->native_gl_context() || MakeGlCurrent(*window_) != 0) {
      sdl_window = nullptr;  // the window has gone; run the frame without drawing it
    }
  }

  const double now = clock_ ? clock_() : NowSeconds();
  // A negative last_frame_time_ means there is no earlier frame, which counts as 1/60 s. Later
  // frames are at least 0.0001 s long, because ImGui asserts on a DeltaTime of zero.
  io.DeltaTime = last_frame_time_ >= 0.0 ? float(std::max(now - last_frame_time_, 1e-4)) : 1.0f / 60.0f;
  last_frame_time_ = now;
  const float width = window_ ? float(window_->client_width()) : 1280.0f;
  const float height = window_ ? float(window_->client_height()) : 720.0f;
  io.DisplaySize = ImVec2(std::max(width, 1.0f), std::max(height, 1.0f));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);

  if (sdl_window) {
    ImGui_ImplOpenGL3_NewFrame();
  }
  // After DeltaTime is set, because hold times grow by it, and before NewFrame, which reads the
  // keys and buttons this writes.
  shim::BeginFrame(io);
  ImGui::NewFrame();

  // A copy, because OnShow and OnDraw may add or delete dialogs and so change dialogs_ under the
  // loop. A dialog added while the loop runs is first drawn in the next frame.
  const std::vector<ImGuiDialog*> snapshot = dialogs_;
  for (ImGuiDialog* dialog : snapshot) {
    // A dialog deleted or closed by an earlier one in this frame is not drawn.
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end() || dialog->close_pending_) {
      continue;
    }
    if (!dialog->shown_) {
      dialog->shown_ = true;
      dialog->OnShow();
      if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) {
        continue;
      }
    }
    dialog->OnDraw(io);
  }

  ImGui::Render();
  if (sdl_window) {
    RenderDrawData(ImGui::GetDrawData());
    // Read before the swap, since the back buffer's contents are undefined afterwards.
    HandleScreenshot();
    SDL_GL_SwapWindow(sdl_window);
  } else if (screenshot_ && !screenshot_->done && frame_count_ + 1 >= screenshot_->frames) {
    LogWarn("core", "No screenshot: the window draws without OpenGL");
    screenshot_->done = true;
  }
  ++frame_count_;
  in_frame_ = false;
  wanted_mouse_.store(io.WantCaptureMouse, std::memory_order_relaxed);
  // Runs after in_frame_ is cleared and the drawing loop has ended, so no OnDraw of this frame is
  // still using a dialog deleted here.
  CloseRequestedDialogs();

  // Keys for the screenshot go in after the first frame, as real key presses of the window.
  if (screenshot_ && !screenshot_->keys_sent && sdl_window) {
    screenshot_->keys_sent = true;
    const Uint32 window_id = SDL_GetWindowID(sdl_window);
    for (const std::string& name : screenshot_->keys) {
      SDL_Keycode key = SDL_GetKeyFromName(name == "Esc" ? "Escape" : name.c_str());
      if (key == SDLK_UNKNOWN) {
        LogWarn("core", "PUGIL_SCREENSHOT_KEYS: unknown key '{}'", name);
        continue;
      }
      for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window_id;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
      }
    }
  }
}

void ImGuiDrawer::RenderDrawData(ImDrawData* draw_data) {
  const gl::Functions* f = gl::Load();
  if (!f || !draw_data) {
    return;
  }
  // ImTextureIDs are the addresses of immediate textures; the renderer binds their own handles.
  for (int i = 0; i < draw_data->CmdListsCount; ++i) {
    ImDrawList* list = draw_data->CmdLists[i];
    for (ImDrawCmd& cmd : list->CmdBuffer) {
      // Only live immediate textures are translated; the font's ID is already a GL texture name
      // and passes through unchanged. The commands can be changed in place because ImGui rebuilds
      // them every frame.
      if (const ImmediateTexture* texture = ImmediateTexture::FindLive(cmd.TextureId)) {
        cmd.TextureId = reinterpret_cast<ImTextureID>(texture->renderer_handle());
      }
    }
  }
  const ImGuiIO& io = ImGui::GetIO();
  f->Viewport(0, 0, GLsizei(io.DisplaySize.x), GLsizei(io.DisplaySize.y));
  f->ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  f->Clear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(draw_data);
}

void ImGuiDrawer::HandleScreenshot() {
  // frame_count_ goes up only after this call, so the frame being drawn is number frame_count_ +
  // 1: with frames = 30 the picture is taken when frame_count_ is 29.
  if (!screenshot_ || screenshot_->done || frame_count_ + 1 < screenshot_->frames) {
    return;
  }
  // Set before anything can fail, so there is one attempt and no retry in later frames.
  screenshot_->done = true;
  const gl::Functions* f = gl::Load();
  const int width = int(GetIO().DisplaySize.x);
  const int height = int(GetIO().DisplaySize.y);
  if (!f || width <= 0 || height <= 0) {
    return;
  }
  std::vector<uint8_t> pixels(std::size_t(width) * height * 4);
  f->Finish();
  f->ReadBuffer(GL_BACK);
  f->PixelStorei(GL_PACK_ALIGNMENT, 1);
  f->ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows go bottom to top; the file's top to bottom. The frame is opaque.
  std::vector<uint8_t> flipped(pixels.size());
  const std::size_t row = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With a height of 720, output row 0 copies row 719 and output row 719 copies row 0.
    std::memcpy(&flipped[std::size_t(y) * row], &pixels[std::size_t(height - 1 - y) * row], row);
  }
  for (std::size_t i = 3; i < flipped.size(); i += 4) {
    flipped[i] = 255;
  }
  const std::string file = screenshot_->path.string();
  if (stbi_write_png(file.c_str(), width, height, 4, flipped.data(), int(row))) {
    LogInfo("core", "Screenshot written: {} ({}x{}, frame {})", file, width, height, frame_count_ + 1);
  } else {
    LogError("core", "Screenshot could not be written: {}", file);
  }
  if (window_ && window_->app_context()) {
    window_->app_context()->QuitFromUIThread(0);
  }
}

// --- Dialogs ----------------------------------------------------------------------------------------------------

ImGuiDialog::ImGuiDialog(ImGuiDrawer* drawer) : drawer_(drawer) {
  if (drawer_) {
    drawer_->AddDialog(this);
  }
}

ImGuiDialog::~ImGuiDialog() {
  // Null when the drawer itself is deleting the dialog and has already taken it off its list;
  // otherwise the drawer must forget the pointer now.
  if (drawer_) {
    drawer_->RemoveDialog(this);
  }
}

void ImGuiDialog::Close() {
  // Later calls do nothing, so one dialog is queued once. Frame() skips a dialog from its next
  // turn in the loop once the flag is set.
  if (close_pending_ || !drawer_) {
    return;
  }
  close_pending_ = true;
  drawer_->RequestClose(this);
}

ImGuiIO& ImGuiDialog::GetIO() {
  if (drawer_) {
    return drawer_->GetIO();
  }
  return ImGui::GetIO();
}

// --- Achievements -----------------------------------------------------------------------------------------------

ImmediateTexture* AchievementIconCache::GetIcon(const system::AchievementInfo& achievement) {
  (void)achievement;
  (void)immediate_drawer_;
  (void)runtime_;
  return nullptr;
}

}  // namespace vela::ui
