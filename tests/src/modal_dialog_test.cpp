/*
 * Drives modal dialogs through their life on a test window, from becoming the active dialog to
 * being destroyed. Key events enter through the window and gamepad events through ImGui's input,
 * while a simulated clock advances with each frame. A close is first requested and then carried
 * out by a later frame, which may wait for keys pressed in the dialog to be released. The tests
 * share the global ActiveModalDialog and the Escape listener, so the fixture sets up the listener
 * and clears both afterwards.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "src/modal_dialog.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

namespace vk = vela::ui::vk;
namespace shim = vela::ui::imgui_shim;

// A modal dialog that counts its content frames and tells when it is gone.
class TestModal final : public ModalDialog {
 public:
  TestModal(vela::ui::ImGuiDrawer* drawer, bool* deleted) : ModalDialog(drawer), deleted_(deleted) {}
  // Reports through a flag outside the object, since a test may not touch the dialog once a frame
  // has destroyed it. The pointer may be null.
  ~TestModal() override {
    if (deleted_) *deleted_ = true;
  }
  int content_frames = 0;

 protected:
  void DrawContent(ImGuiIO&) override { ++content_frames; }

 private:
  bool* deleted_;
};

class ModalDialogTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  ModalDialogTest() {
    drawer_->SetClock([this] { return now_; });
    InstallEscapeKey(&window_);
  }
  ~ModalDialogTest() override {
    RemoveEscapeKey();
    // Reset in the body, while deleted_ still exists, so a dialog destroyed along with the drawer
    // can still set it.
    drawer_.reset();
    ActiveModalDialog.store(nullptr);
  }
  // One UI frame, `seconds` after the previous one.
  void Frame(double seconds = 0.1) {
    now_ += seconds;
    drawer_->Frame();
  }

  double now_ = 0.0;
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
  bool deleted_ = false;
};

TEST_F(ModalDialogTest, EscClosesTheActiveDialogOnceEveryKeyPressedInItIsReleased) {
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  EXPECT_EQ(ActiveModalDialog.load(), dialog);
  Frame();
  EXPECT_EQ(dialog->content_frames, 1);
  window_.InjectKeyDown(vk::kLeft);  // pressed inside the dialog, still held when Esc comes
  Frame();
  // The request is made during the key event itself, before any frame. The returned event shows
  // whether the listener took the key.
  vela::ui::KeyEvent esc = window_.InjectKeyDown(vk::kEscape);
  EXPECT_TRUE(esc.handled);
  EXPECT_TRUE(dialog->close_requested());
  Frame();
  EXPECT_EQ(dialog->content_frames, 2) << "the first closing frame draws no content";
  window_.InjectKeyUp(vk::kEscape);
  Frame();
  EXPECT_FALSE(deleted_) << "the arrow key is still held";
  // Only after this last release may the next frame destroy the dialog; releasing Esc alone was
  // not enough.
  window_.InjectKeyUp(vk::kLeft);
  Frame();
  EXPECT_TRUE(deleted_);
  EXPECT_EQ(ActiveModalDialog.load(), nullptr);
}

TEST_F(ModalDialogTest, AKeyHeldForLongerThanASecondDelaysTheCloseForOneSecondAtMost) {
  new TestModal(drawer_.get(), &deleted_);
  window_.InjectKeyDown(vk::kEscape);
  Frame();  // Esc pressed in the dialog, close requested: waiting from here
  // The wait starts at the frame before, at 0.1 s. This frame is 0.5 s into it, the next 0.95 s
  // and the last 1.05 s, past the limit although Esc was never released.
  Frame(0.5);
  EXPECT_FALSE(deleted_);
  Frame(0.45);
  EXPECT_FALSE(deleted_);
  Frame(0.1);
  EXPECT_TRUE(deleted_);
}

TEST_F(ModalDialogTest, EscRepeatsAreSwallowedWithoutAskingForTheClose) {
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  vela::ui::KeyEvent repeat = window_.InjectKeyDown(vk::kEscape, /*repeat=*/true);
  EXPECT_TRUE(repeat.handled);
  EXPECT_FALSE(dialog->close_requested());
}

TEST_F(ModalDialogTest, EscWithoutAModalDialogIsLeftAlone) {
  vela::ui::KeyEvent esc = window_.InjectKeyDown(vk::kEscape);
  EXPECT_FALSE(esc.handled);
  // Now a dialog is open but the listener is gone, the reverse of the case above. The fixture's
  // destructor removes the listener again, so RemoveEscapeKey must bear a second call.
  RemoveEscapeKey();
  new TestModal(drawer_.get(), &deleted_);
  EXPECT_FALSE(window_.InjectKeyDown(vk::kEscape).handled) << "no Esc listener";
}

TEST_F(ModalDialogTest, KeysHeldBeforeTheDialogAndMouseButtonsDoNotDelayTheClose) {
  window_.InjectKeyDown(vk::kA);
  // Lets the key count as held before the dialog exists. Neither it nor the mouse button is ever
  // released, yet one frame after the request is enough to close.
  Frame();
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  Frame();
  window_.InjectMouseDown(5, 5, vela::ui::MouseButton::kLeft);
  Frame();
  dialog->RequestClose();
  Frame();
  EXPECT_TRUE(deleted_);
}

TEST_F(ModalDialogTest, TheGamepadsCancelButtonCloses) {
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  Frame();
  // ImGui spreads a press and release of the same key over two frames, so the next frame sees B
  // down and requests the close without drawing content.
  shim::AddKeyEvent(drawer_->GetIO(), shim::Key_GamepadFaceRight, true);
  shim::AddKeyEvent(drawer_->GetIO(), shim::Key_GamepadFaceRight, false);
  Frame();
  EXPECT_TRUE(dialog->close_requested());
  EXPECT_EQ(dialog->content_frames, 1);
  Frame();  // B is up again: nothing held
  EXPECT_TRUE(deleted_);
}

TEST_F(ModalDialogTest, ClosingPutsBackOnlyTheNavigationAndGamepadBits) {
  ImGuiIO& io = drawer_->GetIO();
  // Set before the dialog is made, because these are the values it has to return to. Putting back
  // whole words on close would lose the NoMouse and HasMouseCursors bits set in the meantime.
  io.ConfigFlags = ImGuiConfigFlags_NavEnableKeyboard;
  io.BackendFlags = 0;
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  Frame();
  EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NavEnableGamepad);
  io.ConfigFlags |= ImGuiConfigFlags_NoMouse;   // changed by someone else meanwhile
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad | ImGuiBackendFlags_HasMouseCursors;
  dialog->RequestClose();
  Frame();
  ASSERT_TRUE(deleted_);
  EXPECT_EQ(io.ConfigFlags & (ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad),
            ImGuiConfigFlags_NavEnableKeyboard);
  EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NoMouse);
  EXPECT_FALSE(io.BackendFlags & ImGuiBackendFlags_HasGamepad);
  EXPECT_TRUE(io.BackendFlags & ImGuiBackendFlags_HasMouseCursors);
}

TEST_F(ModalDialogTest, ASecondDialogTakesOverAndOutlivesTheFirstsDestruction) {
  // Owned by the test, as no frame runs here to destroy them. The first dialog's destructor may
  // clear ActiveModalDialog only if it still points to that dialog.
  auto first = std::make_unique<TestModal>(drawer_.get(), nullptr);
  auto second = std::make_unique<TestModal>(drawer_.get(), nullptr);
  EXPECT_EQ(ActiveModalDialog.load(), second.get());
  first.reset();
  EXPECT_EQ(ActiveModalDialog.load(), second.get());
  second.reset();
  EXPECT_EQ(ActiveModalDialog.load(), nullptr);
}

TEST_F(ModalDialogTest, TheGamepadFeedRunsWhileOpenAndIsReleasedOnClose) {
  struct Counts {
    int feeds = 0;
    int releases = 0;
  } counts;
  struct CountingFeed final : GamepadNavFeed {
    // Counts into the test's own struct, because the feed is gone by the time the numbers are
    // checked.
    explicit CountingFeed(Counts* c) : counts(c) {}
    void Feed(ImGuiIO& io) override {
      ++counts->feeds;
      io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
    }
    void Release(ImGuiIO&) override { ++counts->releases; }
    Counts* counts;
  };
  SetGamepadNavFactory([&] { return std::make_unique<CountingFeed>(&counts); });
  auto* dialog = new TestModal(drawer_.get(), &deleted_);
  // The dialog has its feed from construction, so the factory can go at once. Left in place, it
  // would keep a reference to the local `counts` after the test.
  SetGamepadNavFactory({});
  Frame();
  Frame();
  dialog->RequestClose();
  Frame();
  EXPECT_TRUE(deleted_);
  // Two open frames plus the closing one. The feed sets HasGamepad again in that last frame, so
  // the bit must be cleared after it has run.
  EXPECT_EQ(counts.feeds, 3);
  EXPECT_EQ(counts.releases, 1);
  EXPECT_FALSE(drawer_->GetIO().BackendFlags & ImGuiBackendFlags_HasGamepad);
}

}  // namespace
}  // namespace pugil
