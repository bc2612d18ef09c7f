// The drawers of the runtime's user interface: the immediate drawer (textures for images in the interface), the
// ImGui drawer (Dear ImGui on the window, one UI frame per turn of the message loop) and the base of the dialogs
// it draws.
//
// Frames. The ImGui drawer registers a paint hook with the window's application context; each paint is one UI
// frame: the queued input goes into ImGui, ImGui::NewFrame, every dialog's OnDraw in the order the dialogs were
// made, ImGui::Render, then the draw data goes to OpenGL and the window's buffers are swapped. A drawer on a window
// without an OpenGL context (HeadlessWindow, a driver without OpenGL) runs the same frames without drawing them:
// its font atlas is built in memory and ImGui's draw data is made and dropped. While the window is open but cannot
// be seen (minimised, hidden) the paint hook draws no frame; the frames go on once it is shown again.
//
// Dialogs. A dialog registers itself with the drawer in its constructor and is drawn every frame from the next one
// on. Close() asks for the end: after the frame in which it was asked (or the next frame, when it was asked
// between frames) the drawer calls OnClose and deletes the dialog; a closing dialog is not drawn again. The drawer
// owns its dialogs: those still registered when it is destroyed are deleted with it. A holder may delete a dialog
// earlier (its destructor unregisters it); a dialog kept in a smart pointer must be released before the drawer
// goes and must not call Close().
//
// Screenshots (a developer's tool, tools/screenshot/screenshot.sh): with PUGIL_SCREENSHOT=<file>.png:<frames> in
// the environment the drawer writes the frame it drew last after that many frames and ends the message loop;
// PUGIL_SCREENSHOT_KEYS=F2,F3,F7 presses those keys in the window after the first frame.
//
// Threads: everything here belongs to the UI thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImGuiIO;
struct ImGuiStyle;
struct ImFontAtlas;
struct ImDrawData;

namespace vela {
class Runtime;
namespace system {
struct AchievementInfo;
struct AchievementEvent;
}  // namespace system
}  // namespace vela

namespace vela::ui {

class Window;
class Presenter;
class ImGuiDialog;

// --- Images and textures ----------------------------------------------------------------------------------------

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Decodes an image file held in memory (PNG, and the other formats stb_image reads) into 8-bit RGBA. None for
// empty, truncated or unknown data, and for images above 16384 pixels on a side.
std::optional<DecodedImage> DecodeImageRGBA(std::span<const uint8_t> bytes);

// A texture of the immediate drawer. Its address is its ImTextureID: ImGui::Image((ImTextureID)texture, ...);
// the ImGui drawer hands the renderer the texture's own handle when it draws the frame.
class ImmediateTexture {
 public:
  virtual ~ImmediateTexture();
  ImmediateTexture(const ImmediateTexture&) = delete;
  ImmediateTexture& operator=(const ImmediateTexture&) = delete;
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  // What the renderer binds for it (the GL texture name; the texture's address for memory textures).
  virtual uintptr_t renderer_handle() const = 0;

  // The live texture at this address, or none: the drawer's test before it reads an ImTextureID.
  static const ImmediateTexture* FindLive(const void* address);

 protected:
  ImmediateTexture(uint32_t width, uint32_t height);

 private:
  uint32_t width_;
  uint32_t height_;
};

// Makes textures for the interface. The OpenGL form (CreateImmediateDrawer on a window with a GL context) uploads
// them to the window's context; the memory form keeps the pixels (tests, windows without OpenGL).
class ImmediateDrawer {
 public:
  virtual ~ImmediateDrawer() = default;

  // A texture of width x height from 8-bit RGBA rows (width * height * 4 bytes); none for a zero size or too
  // little data. The texture must not outlive its drawer.
  virtual std::unique_ptr<ImmediateTexture> CreateTexture(uint32_t width, uint32_t height,
                                                          std::span<const uint8_t> rgba) = 0;
  // True when the textures live in the window's OpenGL context.
  virtual bool IsOpenGL() const { return false; }

  Presenter* presenter() const { return presenter_; }
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

 private:
  Presenter* presenter_ = nullptr;
};

// The OpenGL drawer when the window has a GL context, the memory drawer otherwise. Never none.
std::unique_ptr<ImmediateDrawer> CreateImmediateDrawer(Window* window);
std::unique_ptr<ImmediateDrawer> CreateMemoryImmediateDrawer();
// The pixels of a memory drawer's texture; empty for other textures.
std::span<const uint8_t> MemoryTexturePixels(const ImmediateTexture* texture);

// --- Theme ------------------------------------------------------------------------------------------------------

struct StyleColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// The runtime's interface theme, beside ImGui's own style. The application's style callback may change it.
struct Style {
  // Colour entries, by index.
  enum ColorIndex : std::size_t {
    kTitle = 0,             // headings: the toast's title
    kSummaryText = 1,       // summary and footer lines
    kListText = 2,          // list rows, unlocked
    kListSecondary = 3,     // second line of list rows, unlocked
    kLockedText = 4,        // list rows, locked
    kHighlight = 5,         // background of highlighted (unlocked) rows
    kGamerscore = 6,        // gamerscore figures
    kAccent = 7,            // buttons, progress, borders
    kLockedSecondary = 8,   // second line of list rows, locked
    kIconTintUnlocked = 9,  // tint of icons of unlocked rows
    kIconTintLocked = 10,   // tint of icons of locked rows
    kToastText = 11,        // the toast's text
    kColorCount = 12,
  };
  StyleColor colors[kColorCount] = {
      {1.00f, 0.80f, 0.40f, 1.00f}, {0.85f, 0.85f, 0.85f, 1.00f}, {1.00f, 1.00f, 1.00f, 1.00f},
      {0.75f, 0.75f, 0.75f, 1.00f}, {0.60f, 0.60f, 0.60f, 1.00f}, {0.25f, 0.25f, 0.30f, 0.55f},
      {1.00f, 0.85f, 0.30f, 1.00f}, {0.30f, 0.60f, 1.00f, 1.00f}, {0.45f, 0.45f, 0.45f, 1.00f},
      {1.00f, 1.00f, 1.00f, 1.00f}, {0.45f, 0.45f, 0.45f, 0.80f}, {1.00f, 1.00f, 1.00f, 1.00f},
  };
  float window_padding[2] = {14.0f, 12.0f};
  float item_spacing[2] = {8.0f, 6.0f};
  float list_icon_size = 48.0f;
  float highlight_rounding = 4.0f;
  float toast_rounding = 8.0f;
  float toast_background_opacity = 0.90f;
  float toast_icon_size = 48.0f;
};

// --- The ImGui drawer -------------------------------------------------------------------------------------------

class ImGuiDrawer {
 public:
  using FontCallback = std::function<void(ImFontAtlas* atlas)>;
  using StyleCallback = std::function<void(ImGuiStyle* imgui_style, Style* style)>;

  // A drawer on the window (which must outlive it). `order` is the drawer's place among the window's drawers
  // (kept; this host draws one). The style callback runs once, now; the font callback runs whenever the font atlas
  // is built (SetImmediateDrawer); without fonts from it, ImGui's default font is used.
  ImGuiDrawer(Window* window, std::size_t order, FontCallback font_callback = {}, StyleCallback style_callback = {});
  ~ImGuiDrawer();
  ImGuiDrawer(const ImGuiDrawer&) = delete;
  ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;

  Window* window() const { return window_; }
  std::size_t order() const { return order_; }
  ImGuiContext* context() const { return context_; }
  // This drawer's ImGui IO (also outside a frame).
  ImGuiIO& GetIO();
  const Style& style() const { return style_; }
  Style& style() { return style_; }
  // True when frames are drawn with OpenGL; false for the headless form.
  bool IsRendering() const { return gl_ready_; }

  Presenter* presenter() const { return presenter_; }
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  ImmediateDrawer* immediate_drawer() const { return immediate_drawer_; }
  // Attaches the drawer whose textures the dialogs draw (none detaches it) and rebuilds the font atlas.
  void SetImmediateDrawer(ImmediateDrawer* immediate_drawer);

  // The registered dialogs, in drawing order.
  const std::vector<ImGuiDialog*>& dialogs() const { return dialogs_; }
  bool HasDialogs() const { return !dialogs_.empty(); }
  // For other threads (the input system's callbacks): whether dialogs are registered, and whether ImGui wanted
  // the mouse at the end of the last frame.
  bool HasDialogsAnyThread() const { return dialog_count_.load(std::memory_order_relaxed) != 0; }
  bool WantedMouseAnyThread() const { return wanted_mouse_.load(std::memory_order_relaxed); }

  // One UI frame (see the top of this file). The paint hook calls it; tests call it directly. A frame asked for
  // from inside a frame is ignored.
  void Frame();
  uint64_t frame_count() const { return frame_count_; }
  // The clock (seconds) that sets each frame's io.DeltaTime; the steady clock unless replaced (tests).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  // Called by ImGuiDialog.
  void AddDialog(ImGuiDialog* dialog);
  void RemoveDialog(ImGuiDialog* dialog);
  void RequestClose(ImGuiDialog* dialog);

 private:
  class InputFeed;
  struct Screenshot;

  void BuildFontAtlas();
  void RenderDrawData(ImDrawData* draw_data);
  void CloseRequestedDialogs();
  void HandleScreenshot();

  Window* window_;
  std::size_t order_;
  FontCallback font_callback_;
  StyleCallback style_callback_;
  Style style_;
  ImGuiContext* context_ = nullptr;
  Presenter* presenter_ = nullptr;
  ImmediateDrawer* immediate_drawer_ = nullptr;
  std::unique_ptr<ImmediateDrawer> own_immediate_drawer_;  // the font texture's home in the headless form
  std::unique_ptr<ImmediateTexture> font_texture_;
  std::unique_ptr<InputFeed> input_;
  std::unique_ptr<Screenshot> screenshot_;
  std::vector<ImGuiDialog*> dialogs_;
  std::vector<ImGuiDialog*> close_requests_;
  uint64_t paint_hook_ = 0;
  uint64_t frame_count_ = 0;
  std::function<double()> clock_;
  double last_frame_time_ = -1.0;
  bool gl_ready_ = false;
  bool in_frame_ = false;
  std::atomic<std::size_t> dialog_count_{0};
  std::atomic<bool> wanted_mouse_{false};
};

// --- Dialogs ----------------------------------------------------------------------------------------------------

class ImGuiDialog {
 public:
  explicit ImGuiDialog(ImGuiDrawer* drawer);
  virtual ~ImGuiDialog();
  ImGuiDialog(const ImGuiDialog&) = delete;
  ImGuiDialog& operator=(const ImGuiDialog&) = delete;

  ImGuiDrawer* drawer() const { return drawer_; }
  bool close_pending() const { return close_pending_; }

  // Called by the drawer: OnShow before the first OnDraw, OnDraw once per frame, OnClose after Close().
  virtual void OnShow() {}
  virtual void OnClose() {}
  virtual void OnDraw(ImGuiIO& io) = 0;

 protected:
  // Asks the drawer to close and delete this dialog after the current frame.
  void Close();
  ImGuiIO& GetIO();

 private:
  friend class ImGuiDrawer;
  ImGuiDrawer* drawer_;
  bool shown_ = false;
  bool close_pending_ = false;
};

// --- Achievements -----------------------------------------------------------------------------------------------

// Achievement icons as textures of the immediate drawer. The runtime on this host has no achievement images, so
// every achievement is drawn without an icon.
class AchievementIconCache {
 public:
  AchievementIconCache(ImmediateDrawer* immediate_drawer, Runtime* runtime)
      : immediate_drawer_(immediate_drawer), runtime_(runtime) {}
  ImmediateTexture* GetIcon(const system::AchievementInfo& achievement);

 private:
  ImmediateDrawer* immediate_drawer_;
  Runtime* runtime_;
};

// The base of the dialog that is told about every unlocked achievement (any thread).
class AchievementNotificationDialog : public ImGuiDialog {
 public:
  using ImGuiDialog::ImGuiDialog;
  virtual void Notify(const system::AchievementEvent& event) = 0;
};

}  // namespace vela::ui
