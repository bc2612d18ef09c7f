/*
 * Runs the ImGui drawer, its key shim, the immediate drawers and the paint hooks against headless
 * windows, plus one real OpenGL window when a display is offered. Most drawer tests share a
 * pattern: a probe dialog is made with new and registers itself with the drawer, a frame is run,
 * and the strings it wrote into a shared journal are compared as one exact sequence. Input goes in
 * through the window's Inject calls or the shim's event calls before a frame, and is read back
 * from inside a dialog's draw code during that frame. The drawer, window and journal are tied by
 * raw pointers, so the drawer has to be destroyed before the window and journal it uses.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "tests/src/support/scoped_env.h"

namespace vela::ui {
namespace {

namespace shim = imgui_shim;

// A dialog that runs the test's draw code and writes its calls into a journal.
class ProbeDialog : public ImGuiDialog {
 public:
  // Passing the drawer to the base class registers the dialog, which is why tests can drop the
  // pointer that new returns. The drawer deletes a dialog that closes or that it still holds at
  // its own end; a holder may also delete it earlier. The journal is borrowed and has to outlive
  // the dialog.
  ProbeDialog(ImGuiDrawer* drawer, std::string name, std::vector<std::string>* journal,
              std::function<void(ProbeDialog&, ImGuiIO&)> draw = {})
      : ImGuiDialog(drawer), name_(std::move(name)), journal_(journal), draw_(std::move(draw)) {}
  // Writes to the journal during destruction, so a dialog deleted by the drawer's destructor still
  // needs a live journal.
  ~ProbeDialog() override { journal_->push_back(name_ + " deleted"); }

  void OnShow() override { journal_->push_back(name_ + " shown"); }
  void OnClose() override { journal_->push_back(name_ + " closed"); }
  void OnDraw(ImGuiIO& io) override {
    // The entry goes in before the test's code runs, so whatever that code writes or deletes lands
    // after "drawn" in the journal.
    journal_->push_back(name_ + " drawn");
    // An empty std::function throws when called; dialogs made without draw code only write to the
    // journal.
    if (draw_) draw_(*this, io);
  }
  // Lets a test ask for the close from outside or from its draw code. The request alone writes no
  // entry: OnClose and the deletion come at the end of a frame.
  void RequestClose() { Close(); }
  using ImGuiDialog::GetIO;

 private:
  std::string name_;
  std::vector<std::string>* journal_;
  std::function<void(ProbeDialog&, ImGuiIO&)> draw_;
};

class ImGuiDrawerTest : public ::testing::Test {
 protected:
  // The window is opened in the constructor, not in SetUp, because a derived fixture builds its
  // drawer in a member initializer, which runs right after this constructor and before SetUp.
  ImGuiDrawerTest() : window_(&context_, "test", 640, 360) { window_.Open(); }

  std::unique_ptr<ImGuiDrawer> MakeDrawer() { return std::make_unique<ImGuiDrawer>(&window_, 64); }

  // Declared before the window, which keeps a pointer to it; members are destroyed in reverse
  // order, so the window goes first.
  HeadlessAppContext context_;
  HeadlessWindow window_;
  std::vector<std::string> journal_;
};

TEST_F(ImGuiDrawerTest, HeadlessFramesRunEveryDialogsDrawCodeInOrder) {
  auto drawer = MakeDrawer();
  EXPECT_FALSE(drawer->IsRendering());
  // Remembered so that the end of the test can show that Frame() puts back whichever ImGui context
  // was current before it.
  ImGuiContext* outside = ImGui::GetCurrentContext();
  // The draw code captures by reference, which holds because the drawer, and with it the dialog,
  // is gone before the test's locals are.
  new ProbeDialog(drawer.get(), "a", &journal_, [&](ProbeDialog&, ImGuiIO& io) {
    EXPECT_EQ(ImGui::GetCurrentContext(), drawer->context());
    EXPECT_FLOAT_EQ(io.DisplaySize.x, 640.0f);
    EXPECT_FLOAT_EQ(io.DisplaySize.y, 360.0f);
    ImGui::Begin("window a");
    ImGui::Text("text %d", 42);
    ImGui::ProgressBar(0.5f, ImVec2(-1, 6), "");
    shim::ImageWithBg(ImGui::GetIO().Fonts->TexID, ImVec2(16, 16), ImVec2(0, 0), ImVec2(1, 1),
                      ImVec4(0, 0, 0, 0.5f));
    // The pushed size has to be popped before End(), so that "bigger" is the one text drawn at 1.2
    // times the size.
    shim::PushFontSize(ImGui::GetFontSize() * 1.2f);
    ImGui::Text("bigger");
    shim::PopFontSize();
    ImGui::End();
  });
  new ProbeDialog(drawer.get(), "b", &journal_);
  drawer->Frame();
  drawer->Frame();
  // OnShow comes right before a dialog's first draw, not at construction: "b shown" follows "a
  // drawn". The second frame adds the two draws alone.
  EXPECT_EQ(journal_, (std::vector<std::string>{"a shown", "a drawn", "b shown", "b drawn", "a drawn", "b drawn"}));
  EXPECT_EQ(drawer->frame_count(), 2u);
  EXPECT_EQ(ImGui::GetCurrentContext(), outside);
  drawer.reset();  // deletes the dialogs it still holds
  // With a made before b, "a deleted" as the last entry means the drawer deletes the later dialog
  // first.
  EXPECT_EQ(journal_.back(), "a deleted");
}

// On a window with OpenGL the font atlas is a texture of the window's context, whose GL name is the atlas's
// texture id: the renderer binds that name to draw every letter. Built again, it replaces the texture, in the
// drawer's own window's context whatever context is current. Needs a display (scripts/test gives a run without one
// a virtual display and PUGIL_TEST_DRAW=1).
TEST(ImGuiDrawerOpenGLTest, TheFontAtlasIsAnOpenGLTextureOfTheWindow) {
  if (!std::getenv("PUGIL_TEST_DRAW") || !std::getenv("DISPLAY")) {
    GTEST_SKIP() << "set PUGIL_TEST_DRAW=1 on a display (scripts/test does on the virtual display it starts)";
  }
  ::pugil::testing::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  auto window = Window::Create(&context, "fonts", 640, 360);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Open());
  ASSERT_NE(window->native_gl_context(), nullptr) << "no OpenGL context on this display";
  using IsTexture = unsigned char (*)(unsigned int);
  using BindTexture = void (*)(unsigned int, unsigned int);
  using GetLevelParameter = void (*)(unsigned int, int, unsigned int, int*);
  // Looked up at run time after the window has opened, since SDL can find GL functions once a GL
  // library is loaded. A missing function gives null, which the assertion below catches before any
  // call.
  const auto is_texture = reinterpret_cast<IsTexture>(SDL_GL_GetProcAddress("glIsTexture"));
  const auto bind = reinterpret_cast<BindTexture>(SDL_GL_GetProcAddress("glBindTexture"));
  const auto level = reinterpret_cast<GetLevelParameter>(SDL_GL_GetProcAddress("glGetTexLevelParameteriv"));
  ASSERT_TRUE(is_texture && bind && level);
  // Returns SDL's result, where 0 is success. GL calls act on the current context, so each check
  // below has to choose its context first.
  const auto make_current = [](Window& w) {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w.native_handle()),
                              static_cast<SDL_GLContext>(w.native_gl_context()));
  };
  {
    // The inner scope ends the drawer's life before window->Close(), while the context that owns
    // its texture still exists.
    ImGuiDrawer drawer(window.get(), 64);
    ASSERT_TRUE(drawer.IsRendering());
    // The atlas's texture name, checked in the window's context.
    const auto check_atlas = [&](const char* when) -> unsigned int {
      const ImFontAtlas& atlas = *drawer.GetIO().Fonts;
      const void* id = reinterpret_cast<const void*>(atlas.TexID);
      // No texture of the memory drawer stands in for it.
      EXPECT_EQ(ImmediateTexture::FindLive(id), nullptr) << when;
      EXPECT_EQ(make_current(*window), 0);
      // A GL name is a nonzero 32-bit number, so an id that is 0 or above UINT32_MAX, such as a
      // 64-bit pointer, cannot be one. The range is checked because the cast below would silently
      // cut off the high bits.
      const uintptr_t name = reinterpret_cast<uintptr_t>(id);
      EXPECT_NE(name, 0u) << when;
      EXPECT_LE(name, uintptr_t(UINT32_MAX)) << when;
      EXPECT_TRUE(is_texture(static_cast<unsigned int>(name))) << when;
      // The GL constants are written out because no GL header is included.
      constexpr unsigned int kTexture2D = 0x0DE1, kWidth = 0x1000, kHeight = 0x1001;
      // The size query reads the texture bound to the target, so the atlas is bound first and
      // unbound afterwards to leave no binding behind for the drawer.
      bind(kTexture2D, static_cast<unsigned int>(name));
      int width = 0;
      int height = 0;
      level(kTexture2D, 0, kWidth, &width);
      level(kTexture2D, 0, kHeight, &height);
      bind(kTexture2D, 0);
      EXPECT_EQ(width, atlas.TexWidth) << when;
      EXPECT_EQ(height, atlas.TexHeight) << when;
      EXPECT_GT(width, 0) << when;
      return static_cast<unsigned int>(name);
    };
    const unsigned int first = check_atlas("made with the drawer");

    // Built again for another immediate drawer while a second window's context is current.
    auto other = Window::Create(&context, "other", 320, 200);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->Open());
    ASSERT_NE(other->native_gl_context(), nullptr);
    // Makes the wrong context current on purpose: the rebuild below has to switch to the drawer's
    // own window by itself.
    ASSERT_EQ(make_current(*other), 0);
    // Destroyed before the drawer, as it is declared later. The drawer is given a bare pointer to
    // it, hence the SetImmediateDrawer(nullptr) before the scope ends.
    auto memory = CreateMemoryImmediateDrawer();
    drawer.SetImmediateDrawer(memory.get());
    const auto name = reinterpret_cast<uintptr_t>(drawer.GetIO().Fonts->TexID);
    // Selected again because the rebuild may have changed the current context, and the next query
    // has to ask the other window's.
    ASSERT_EQ(make_current(*other), 0);
    EXPECT_FALSE(is_texture(static_cast<unsigned int>(name))) << "the texture went to the other window's context";
    const unsigned int again = check_atlas("built again");
    // The texture made before is gone (its name may be taken again by the new one).
    EXPECT_TRUE(again == first || !is_texture(first));
    drawer.SetImmediateDrawer(nullptr);
    other->Close();
  }
  window->Close();
}

TEST_F(ImGuiDrawerTest, CloseRunsOnCloseAndDeletesAfterTheFrame) {
  auto drawer = MakeDrawer();
  auto* dialog = new ProbeDialog(drawer.get(), "d", &journal_, [&](ProbeDialog& self, ImGuiIO&) {
    // The rest of the draw code still runs after this call, as "after close" standing before "d
    // closed" shows. Deleting the dialog at once would destroy the lambda while it is running.
    self.RequestClose();
    journal_.push_back("after close");
  });
  drawer->Frame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"d shown", "d drawn", "after close", "d closed", "d deleted"}));
  EXPECT_FALSE(drawer->HasDialogs());
  (void)dialog;
  drawer->Frame();
  // Still the five entries of the first frame: the closed dialog is neither drawn, closed nor
  // deleted a second time.
  EXPECT_EQ(journal_.size(), 5u);
}

TEST_F(ImGuiDrawerTest, CloseBetweenFramesTakesEffectAfterTheNextFrameWithoutDrawing) {
  auto drawer = MakeDrawer();
  auto* dialog = new ProbeDialog(drawer.get(), "d", &journal_);
  drawer->Frame();
  dialog->RequestClose();
  // The request has written nothing yet; the dialog stays alive until the next frame handles it.
  EXPECT_EQ(journal_.back(), "d drawn");
  drawer->Frame();
  // There is one "d drawn" for two frames: the second skips the draw of a dialog already asked to
  // close, then runs OnClose and deletes it.
  EXPECT_EQ(journal_, (std::vector<std::string>{"d shown", "d drawn", "d closed", "d deleted"}));
}

TEST_F(ImGuiDrawerTest, DialogsMadeOrDeletedDuringAFrame) {
  auto drawer = MakeDrawer();
  ProbeDialog* second = nullptr;
  // Declared after the drawer, so a dialog still held would be deleted first, while its drawer is
  // alive.
  std::unique_ptr<ProbeDialog> held;
  new ProbeDialog(drawer.get(), "first", &journal_, [&](ProbeDialog&, ImGuiIO&) {
    // Frame 1 takes this branch and makes "second" in the middle of the drawer's pass. Frame 2
    // finds second set and held filled, so it deletes a dialog further along in the same pass.
    // Both change the dialog list while the drawer is walking it.
    if (!second) {
      second = new ProbeDialog(drawer.get(), "second", &journal_);
    } else if (held) {
      held.reset();  // deleted by its holder before its turn in this frame
    }
  });
  drawer->Frame();
  // A dialog made during a frame waits for the next one: "second" has neither been shown nor drawn
  // yet.
  EXPECT_EQ(journal_, (std::vector<std::string>{"first shown", "first drawn"}));
  journal_.clear();
  held = std::make_unique<ProbeDialog>(drawer.get(), "held", &journal_);
  drawer->Frame();
  // "held" was registered third, behind first and second, and is deleted during first's draw. It
  // gets no "shown" entry, and "second" still has its turn, so the removal neither skips nor
  // repeats a neighbour.
  EXPECT_EQ(journal_, (std::vector<std::string>{"first drawn", "held deleted", "second shown", "second drawn"}));
  EXPECT_EQ(drawer->dialogs().size(), 2u);
}

TEST_F(ImGuiDrawerTest, ThePaintHookDrawsOneFramePerTurnOfTheLoop) {
  auto drawer = MakeDrawer();
  new ProbeDialog(drawer.get(), "p", &journal_);
  context_.CallInUIThread([&] { journal_.push_back("posted"); });
  context_.PumpOnce();
  context_.PumpOnce();
  // No Frame() is called here: the drawer's own paint hook draws once in each PumpOnce, after the
  // posted work of that turn.
  EXPECT_EQ(journal_, (std::vector<std::string>{"posted", "p shown", "p drawn", "p drawn"}));
  EXPECT_EQ(drawer->frame_count(), 2u);
  drawer.reset();
  EXPECT_FALSE(context_.HasPaintHooks());
  // With the drawer gone this turn has to do nothing; a hook left behind would call into a
  // destroyed object.
  context_.PumpOnce();
}

TEST_F(ImGuiDrawerTest, ThePaintHookDrawsNoFrameWhileTheWindowCannotBeSeen) {
  auto drawer = MakeDrawer();
  new ProbeDialog(drawer.get(), "p", &journal_);
  context_.PumpOnce();
  EXPECT_EQ(drawer->frame_count(), 1u);
  struct Step {
    std::function<void()> change;
    // Running total since the drawer was made, not the frames of this step. It starts at 1 from
    // the pump above.
    uint64_t frames_after;
    const char* what;
  };
  // The steps build on each other, as the window keeps its state between them. Minimised and
  // hidden block separately: going fullscreen while hidden leaves the count at 2, and showing the
  // window again takes it to 3.
  const Step steps[] = {
      {[&] { window_.InjectState(WindowState::kMinimized); }, 1, "minimised"},
      {[&] { window_.InjectState(WindowState::kMaximized); }, 2, "restored maximised"},
      {[&] { window_.InjectShown(false); }, 2, "hidden by the desktop"},
      {[&] { window_.InjectState(WindowState::kFullscreen); }, 2, "hidden, whatever its state"},
      {[&] { window_.InjectShown(true); }, 3, "shown again"},
  };
  for (const Step& step : steps) {
    step.change();
    context_.PumpOnce();
    EXPECT_EQ(drawer->frame_count(), step.frames_after) << step.what;
  }
  EXPECT_EQ(journal_, (std::vector<std::string>{"p shown", "p drawn", "p drawn", "p drawn"}));
  drawer->Frame();
  EXPECT_EQ(drawer->frame_count(), 4u) << "a frame asked for directly is drawn";
}

TEST_F(ImGuiDrawerTest, CallbacksBuildTheStyleOnceAndTheFontsWithEveryImmediateDrawer) {
  int font_builds = 0;
  bool style_seen = false;
  auto drawer = std::make_unique<ImGuiDrawer>(
      &window_, 64, [&](ImFontAtlas* atlas) {
        ++font_builds;
        ImFontConfig config;
        // Set to 20 so the font can be told from ImGui's built-in default of 13 pixels when it is
        // read back after the rebuild.
        config.SizePixels = 20.0f;
        atlas->AddFontDefault(&config);
      },
      [&](ImGuiStyle* imgui_style, Style* style) {
        style_seen = imgui_style != nullptr;
        style->colors[Style::kAccent] = {1.0f, 0.52f, 0.08f, 1.0f};
      });
  EXPECT_TRUE(style_seen);
  EXPECT_EQ(font_builds, 1);
  EXPECT_FLOAT_EQ(drawer->style().colors[Style::kAccent].g, 0.52f);
  auto immediate = CreateMemoryImmediateDrawer();
  // The atlas texture belongs to an immediate drawer, so changing that drawer runs the font
  // callback again: one build at construction, a second here and a third when it is taken away
  // below.
  drawer->SetImmediateDrawer(immediate.get());
  EXPECT_EQ(font_builds, 2);
  EXPECT_EQ(drawer->immediate_drawer(), immediate.get());
  EXPECT_FLOAT_EQ(drawer->GetIO().Fonts->Fonts[0]->FontSize, 20.0f);
  EXPECT_TRUE(drawer->GetIO().Fonts->TexID != ImTextureID()) << "the font atlas is a texture of the immediate drawer";
  drawer->Frame();
  // The immediate drawer is declared after the ImGui drawer and so dies first; it is detached here
  // while both are alive.
  drawer->SetImmediateDrawer(nullptr);
  EXPECT_EQ(font_builds, 3);
}

// --- Keys -------------------------------------------------------------------------------------------------------

class ImGuiKeysTest : public ImGuiDrawerTest {
 protected:
  // Runs a frame and reports the given query of the key in it.
  struct Seen {
    bool down;
    // True in the frame the key goes down, without repeats; pressed_repeat also counts the repeats
    // of a held key.
    bool pressed;
    bool pressed_repeat;
    bool released;
  };
  // Each call is one frame: a fresh probe reads the key while the frame is running, then asks to
  // close, so Frame() has deleted it on return. That makes the captured references to the local
  // result and the parameter valid, and lets tests count frames by counting calls.
  Seen FrameFor(shim::Key key) {
    Seen seen{};
    auto* probe = new ProbeDialog(drawer_.get(), "k", &journal_, [&](ProbeDialog& self, ImGuiIO&) {
      seen = {shim::IsKeyDown(key), shim::IsKeyPressed(key, false), shim::IsKeyPressed(key, true),
              shim::IsKeyReleased(key)};
      self.RequestClose();
    });
    (void)probe;
    drawer_->Frame();
    return seen;
  }

  // Initialised after the base fixture has opened the window, and destroyed before the base's
  // window and journal.
  std::unique_ptr<ImGuiDrawer> drawer_ = MakeDrawer();
};

TEST_F(ImGuiKeysTest, WindowKeysReachImGuiAsNamedKeys) {
  window_.InjectKeyDown(vk::kEscape);
  Seen first = FrameFor(shim::Key_Escape);
  EXPECT_TRUE(first.down && first.pressed && first.pressed_repeat && !first.released);
  Seen second = FrameFor(shim::Key_Escape);
  EXPECT_TRUE(second.down);
  EXPECT_FALSE(second.pressed);
  window_.InjectKeyUp(vk::kEscape);
  Seen third = FrameFor(shim::Key_Escape);
  EXPECT_FALSE(third.down);
  EXPECT_TRUE(third.released);
  // The release shows in the single frame after the key-up; a fourth frame no longer reports it.
  EXPECT_FALSE(FrameFor(shim::Key_Escape).released);
  // KeyMap turns ImGui's own key ids into indexes of KeysDown, and those indexes are the window's
  // virtual keys.
  EXPECT_TRUE(drawer_->GetIO().KeyMap[ImGuiKey_Escape] == vk::kEscape);
}

// Both events arrive before any frame, so plain state tracking would end up "up" and lose the
// press. The drawer has to hold the key down for one frame and deliver the release in the next.
TEST_F(ImGuiKeysTest, ATapBetweenTwoFramesIsSeenDownInOneFrameAndUpInTheNext) {
  window_.InjectKeyDown(vk::kF7);
  window_.InjectKeyUp(vk::kF7);
  Seen first = FrameFor(shim::Key_F7);
  EXPECT_TRUE(first.down && first.pressed);
  Seen second = FrameFor(shim::Key_F7);
  EXPECT_FALSE(second.down);
  EXPECT_TRUE(second.released);
}

TEST_F(ImGuiKeysTest, ATapBetweenTwoFramesReachesImGuisOwnKeysAndNavigationToo) {
  window_.InjectKeyDown(vk::kDown);
  window_.InjectKeyUp(vk::kDown);
  bool down = false;
  bool pressed = false;
  new ProbeDialog(drawer_.get(), "legacy", &journal_, [&](ProbeDialog& self, ImGuiIO& io) {
    down = io.KeysDown[vk::kDown];
    // Goes through KeyMap to ask ImGui's own press detection, which its navigation uses, rather
    // than the shim's named keys.
    pressed = ImGui::IsKeyPressed(io.KeyMap[ImGuiKey_DownArrow], false);
    self.RequestClose();
  });
  drawer_->Frame();
  EXPECT_TRUE(down);
  EXPECT_TRUE(pressed);
  // The probe is already gone, but a frame without dialogs still has to move the key state on.
  drawer_->Frame();
  EXPECT_FALSE(drawer_->GetIO().KeysDown[vk::kDown]) << "and up in the next frame";
}

// A quick click or a quick Ctrl+key (press and release before the next frame, as a touchpad tap or a typed chord
// gives) holds ImGui's own button and modifier for one frame, so that its buttons and text fields see it.
TEST_F(ImGuiKeysTest, AClickOrChordBetweenTwoFramesReachesImGuisOwnButtonsAndModifiers) {
  struct Case {
    const char* name;
    std::function<void()> inject;
    // Runs inside a frame, on the io that the dialog is given.
    std::function<bool(const ImGuiIO&)> held;
  };
  const Case cases[] = {
      {"left click",
       [&] {
         window_.InjectMouseDown(30, 40, MouseButton::kLeft);
         window_.InjectMouseUp(30, 40, MouseButton::kLeft);
       },
       [](const ImGuiIO& io) { return io.MouseDown[0] && io.MousePos.x == 30.0f && io.MousePos.y == 40.0f; }},
      {"right click",
       [&] {
         window_.InjectMouseDown(30, 40, MouseButton::kRight);
         window_.InjectMouseUp(30, 40, MouseButton::kRight);
       },
       [](const ImGuiIO& io) { return io.MouseDown[1] && !io.MouseDown[0]; }},
      {"Ctrl+S",
       [&] {
         // The modifier goes down first and comes up last, as in a typed chord. 'S' - 'A' is 18,
         // so the letter is the virtual key kA + 18. Both have to read as held in the same frame,
         // or a text field would see a plain S.
         window_.InjectKeyDown(vk::kLeftControl);
         window_.InjectKeyDown(vk::kA + ('S' - 'A'));
         window_.InjectKeyUp(vk::kA + ('S' - 'A'));
         window_.InjectKeyUp(vk::kLeftControl);
       },
       [](const ImGuiIO& io) { return io.KeyCtrl && io.KeysDown[vk::kA + ('S' - 'A')]; }},
      {"Shift+Tab",
       [&] {
         // Uses the right shift key, so the side that was pressed has to feed the shared
         // io.KeyShift flag too.
         window_.InjectKeyDown(vk::kRightShift);
         window_.InjectKeyDown(vk::kTab);
         window_.InjectKeyUp(vk::kTab);
         window_.InjectKeyUp(vk::kRightShift);
       },
       [](const ImGuiIO& io) { return io.KeyShift && io.KeysDown[vk::kTab]; }},
  };
  for (const Case& c : cases) {
    auto frame_held = [&] {
      // Starts as true so that a draw that never ran would fail the "let go in the next" check
      // instead of passing it.
      bool held = true;
      new ProbeDialog(drawer_.get(), "tap", &journal_, [&](ProbeDialog& self, ImGuiIO& io) {
        held = c.held(io);
        self.RequestClose();
      });
      drawer_->Frame();
      return held;
    };
    c.inject();
    EXPECT_TRUE(frame_held()) << c.name << ": held in the first frame";
    EXPECT_FALSE(frame_held()) << c.name << ": let go in the next";
  }
}

TEST_F(ImGuiKeysTest, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
  double now = 0.0;
  // Replaces the drawer's time source, so frame lengths follow the variable and not the speed of
  // the test machine.
  drawer_->SetClock([&] { return now; });
  ImGuiIO& io = drawer_->GetIO();
  io.KeyRepeatDelay = 0.25f;
  io.KeyRepeatRate = 0.05f;
  FrameFor(shim::Key_DownArrow);  // the first frame's length is fixed; the clock counts from here
  window_.InjectKeyDown(vk::kDown);
  window_.InjectKeyDown(vk::kDown, /*repeat=*/true);  // the platform's own repeats add nothing
  std::vector<int> pressed_at;
  int plain_presses = 0;
  for (int ms = 0; ms <= 410; ms += 13) {  // frames that never fall on a repeat's boundary
    now = 1.0 + ms / 1000.0;
    Seen seen = FrameFor(shim::Key_DownArrow);
    plain_presses += seen.pressed;
    if (seen.pressed_repeat) pressed_at.push_back(ms);
  }
  EXPECT_EQ(plain_presses, 1);
  // Down at 0 ms (held time 0), then repeats once the held time passes 250 ms, every 50 ms.
  EXPECT_EQ(pressed_at, (std::vector<int>{0, 260, 312, 351, 403}));
}

// A window that loses focus gets no key-up or button-up for what is held: every held key and all five buttons
// read as let go in the next frame, in ImGui's own state and in the named keys.
TEST_F(ImGuiKeysTest, LosingFocusLetsGoOfEveryHeldKeyAndButton) {
  const MouseButton buttons[] = {MouseButton::kLeft, MouseButton::kRight, MouseButton::kMiddle, MouseButton::kX1,
                                 MouseButton::kX2};
  // Same order as the buttons above, so one index addresses a button in ImGui's array and its
  // named key.
  const shim::Key button_keys[] = {shim::Key_MouseLeft, shim::Key_MouseRight, shim::Key_MouseMiddle,
                                   shim::Key_MouseX1, shim::Key_MouseX2};
  const uint16_t keys[] = {vk::kLeftShift, vk::kRightControl, vk::kLeftAlt, vk::kA + 3, vk::kDown};
  for (MouseButton b : buttons) window_.InjectMouseDown(10, 20, b);
  for (uint16_t k : keys) window_.InjectKeyDown(k);
  struct State {
    bool mouse[5];
    bool button_keys[5];
    bool keys[5];
    bool modifiers;
  };
  auto frame_state = [&] {
    State state{};
    new ProbeDialog(drawer_.get(), "f", &journal_, [&](ProbeDialog& self, ImGuiIO& io) {
      for (int b = 0; b < 5; ++b) {
        state.mouse[b] = io.MouseDown[b];
        state.button_keys[b] = shim::IsKeyDown(button_keys[b]);
      }
      for (int k = 0; k < 5; ++k) state.keys[k] = io.KeysDown[keys[k]];
      // Any one of the four sets this, so it reads false after the focus loss only if all of them
      // are up.
      state.modifiers = io.KeyCtrl || io.KeyShift || io.KeyAlt || io.KeySuper;
      self.RequestClose();
    });
    drawer_->Frame();
    return state;
  };
  // Checks first that everything is held; without this, the later "let go" checks would also pass
  // if the input had never arrived.
  const State held = frame_state();
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(held.mouse[i] && held.button_keys[i]) << "button " << i << " held";
    EXPECT_TRUE(held.keys[i]) << "key " << i << " held";
  }
  EXPECT_TRUE(held.modifiers);
  // No key-up or button-up is injected, so losing focus is the sole cause of the release.
  window_.InjectFocus(false);
  const State released = frame_state();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(released.mouse[i]) << "button " << i;
    EXPECT_FALSE(released.button_keys[i]) << "button " << i;
    EXPECT_FALSE(released.keys[i]) << "key " << i;
  }
  EXPECT_FALSE(released.modifiers);
}

TEST_F(ImGuiKeysTest, AnalogValuesAndGamepadKeysFeedImGuiNavigation) {
  ImGuiIO& io = drawer_->GetIO();
  // Events put straight on the io stay pending until the next frame reads them. The analog value
  // has to survive as 0.6 and not be rounded to pressed or not pressed.
  shim::AddKeyAnalogEvent(io, shim::Key_GamepadLStickUp, true, 0.6f);
  shim::AddKeyEvent(io, shim::Key_GamepadFaceRight, true);
  float analog = 0.0f;
  float nav_cancel = 0.0f;
  bool face_right = false;
  new ProbeDialog(drawer_.get(), "g", &journal_, [&](ProbeDialog& self, ImGuiIO& frame_io) {
    analog = shim::GetKeyAnalog(shim::Key_GamepadLStickUp);
    face_right = shim::IsKeyPressed(shim::Key_GamepadFaceRight, false);
    // The face-right key has to come out as ImGui's cancel input at full strength, although the
    // event carried no analog value.
    nav_cancel = frame_io.NavInputs[ImGuiNavInput_Cancel];
    self.RequestClose();
  });
  drawer_->Frame();
  EXPECT_FLOAT_EQ(analog, 0.6f);
  EXPECT_TRUE(face_right);
  EXPECT_FLOAT_EQ(nav_cancel, 1.0f);
}

TEST(ImGuiShimTest, KeysReadUpWithoutAnAttachedContext) {
  EXPECT_FALSE(shim::IsKeyDown(shim::Key_Escape));
  // A context made by ImGui itself, not by a drawer, has no key state of the shim attached.
  // Queries have to answer "up" and added events have to be dropped rather than reach through a
  // null pointer.
  ImGuiContext* context = ImGui::CreateContext();
  EXPECT_FALSE(shim::IsKeyPressed(shim::Key_Escape));
  shim::AddKeyEvent(ImGui::GetIO(), shim::Key_Escape, true);  // ignored: no key state
  EXPECT_FLOAT_EQ(shim::GetKeyAnalog(shim::Key_Escape), 0.0f);
  ImGui::DestroyContext(context);
}

TEST(ImGuiShimTest, VirtualKeysMapToNamedKeys) {
  struct Case {
    uint16_t vk_code;
    shim::Key key;
  };
  // Ranges are checked at their far ends, where an off-by-one would show: kF1 + 23 is F24, kA + 25
  // is Z and k0 + 9 is 9. The code 0x07 has no named key and gives Key_None.
  for (const Case& c : {Case{vk::kEscape, shim::Key_Escape}, Case{vk::kF2, shim::Key_F2},
                        Case{uint16_t(vk::kF1 + 23), shim::Key_F24}, Case{uint16_t(vk::kA + 25), shim::Key_Z},
                        Case{uint16_t(vk::k0 + 9), shim::Key_9}, Case{vk::kUp, shim::Key_UpArrow},
                        Case{vk::kBacktick, shim::Key_GraveAccent}, Case{uint16_t(vk::kNumpad0 + 5), shim::Key_Keypad5},
                        Case{vk::kReturn, shim::Key_Enter}, Case{0x07, shim::Key_None}}) {
    EXPECT_EQ(shim::KeyFromVirtualKey(c.vk_code), c.key) << c.vk_code;
  }
  // Pins the numbering of the enum: a key inserted between these two mouse entries, or a shift of
  // the gamepad keys away from 635, fails here.
  EXPECT_EQ(shim::Key_MouseWheelY - shim::Key_MouseLeft, 6);
  EXPECT_EQ(shim::Key_GamepadFaceRight, 512 + 123);
}

// --- Images and textures ----------------------------------------------------------------------------------------

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // The encoder hands its bytes to the callback, which appends them to out through the context
  // pointer. The last argument is the row stride: 3 pixels make 12 bytes, without padding, so rgba
  // has to hold width * height * 4 bytes.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

TEST(DecodeImageTest, DecodesPngIntoRgbaRows) {
  // Six pixels of 4 bytes. The third has alpha 0 but blue 255, so a decoder that multiplied colour
  // by alpha would not return the same bytes.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> png = EncodePng(3, 2, rgba);
  auto image = DecodeImageRGBA(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba, rgba);
}

TEST(DecodeImageTest, RefusesEmptyTruncatedAndForeignData) {
  std::vector<uint8_t> png = EncodePng(2, 2, std::vector<uint8_t>(16, 7));
  EXPECT_FALSE(DecodeImageRGBA({}).has_value());
  // Twenty bytes keep the 8-byte PNG signature but cut the header chunk off after the width, so
  // recognising the signature is not enough to accept the data.
  EXPECT_FALSE(DecodeImageRGBA(std::span<const uint8_t>(png.data(), 20)).has_value());
  const std::string text = "not an image at all";
  EXPECT_FALSE(DecodeImageRGBA(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
                   .has_value());
}

TEST(ImmediateDrawerTest, MemoryTexturesKeepTheirPixelsAndAreKnownWhileTheyLive) {
  auto drawer = CreateImmediateDrawer(nullptr);  // no window: the memory form
  EXPECT_FALSE(drawer->IsOpenGL());
  std::vector<uint8_t> rgba(2 * 3 * 4, 9);
  auto texture = drawer->CreateTexture(2, 3, rgba);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2u);
  EXPECT_EQ(texture->height(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(MemoryTexturePixels(texture.get()).begin(), MemoryTexturePixels(texture.get()).end()),
            rgba);
  // Kept as a bare address because it is looked up again after the texture is destroyed; FindLive
  // has to answer from its record of live textures without reading through the pointer.
  const void* address = texture.get();
  EXPECT_EQ(ImmediateTexture::FindLive(address), texture.get());
  texture.reset();
  EXPECT_EQ(ImmediateTexture::FindLive(address), nullptr);
  // Bad sizes give an empty pointer: here a width of 0, and below 4 x 4, which needs 64 bytes
  // while rgba has 24.
  EXPECT_FALSE(drawer->CreateTexture(0, 3, rgba));
  EXPECT_FALSE(drawer->CreateTexture(4, 4, rgba));  // too few pixels
}

// --- Paint hooks ------------------------------------------------------------------------------------------------

TEST(PaintHookTest, HooksRunAfterTheBatchAndMayRemoveThemselves) {
  HeadlessAppContext context;
  std::vector<std::string> order;
  // Declared ahead of the hook because the hook reads its own id when it runs, by which time the
  // assignment is done. An empty hook is refused with id 0.
  WindowedAppContext::PaintHookId second = 0;
  context.AddPaintHook([&] { order.push_back("first"); });
  second = context.AddPaintHook([&] {
    order.push_back("second");
    // The hook removes itself while the context is running its hooks, so the list changes in the
    // middle of the pass.
    context.RemovePaintHook(second);
  });
  context.CallInUIThreadDeferred([&] { order.push_back("deferred"); });
  // The result counts the one deferred call and not the two hooks that ran after it.
  EXPECT_EQ(context.PumpOnce(), 1u);
  context.PumpOnce();
  EXPECT_EQ(order, (std::vector<std::string>{"deferred", "first", "second", "first"}));
  EXPECT_EQ(context.AddPaintHook({}), 0u);
}

TEST(PaintHookTest, TheHeadlessLoopKeepsPaintingWithoutPosts) {
  HeadlessAppContext context;
  int paints = 0;
  context.AddPaintHook([&] {
    // Nothing is posted, so the loop has to go round on account of the hook alone; one that slept
    // until a post came would hang here. The third paint quits with code 5, which the loop
    // returns.
    if (++paints == 3) context.QuitFromUIThread(5);
  });
  EXPECT_EQ(context.RunMainMessageLoop(), 5);
  EXPECT_EQ(paints, 3);
}

}  // namespace
}  // namespace vela::ui
