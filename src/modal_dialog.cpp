/*
 * Runs a modal dialog from opening to the release of its last key. The constructor publishes the
 * dialog in ActiveModalDialog, where the Esc listener finds it. OnDraw draws the content until a
 * close is requested, then draws nothing while it waits for held keys and finally calls Close.
 * OnClose gives ImGui its earlier navigation flags back, and the destructor clears the published
 * pointer.
 */
#include "src/modal_dialog.h"

#include <imgui.h>

#include <utility>

#include "runtime/vela/ui/imgui_shim.h"
#include "runtime/vela/ui/keys.h"
#include "runtime/vela/ui/window.h"
#include "src/window_host.h"

namespace pugil {

namespace shim = vela::ui::imgui_shim;

std::atomic<ModalDialog*> ActiveModalDialog{nullptr};

namespace {

constexpr uint32_t kNavFlags = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
constexpr double kReleaseWaitSeconds = 1.0;

GamepadNavFactory& NavFactory() {
  static GamepadNavFactory factory;
  return factory;
}

class EscapeKey final : public vela::ui::WindowInputListener {
 public:
  explicit EscapeKey(vela::ui::Window* window) : window_(window) {}
  vela::ui::Window* window() const { return window_; }

  void OnKeyDown(vela::ui::KeyEvent& event) override {
    ModalDialog* active = ActiveModalDialog.load(std::memory_order_acquire);
    if (event.window != window_ || event.virtual_key != vela::ui::vk::kEscape || !active) {
      return;
    }
    event.handled = true;
    // Repeats of a held Esc are marked as handled too, but only the first press requests the
    // close.
    if (!event.repeat) {
      active->RequestClose();
    }
  }

 private:
  vela::ui::Window* window_;
};

std::unique_ptr<EscapeKey>& InstalledEscapeKey() {
  static std::unique_ptr<EscapeKey> key;
  return key;
}

}  // namespace

void SetGamepadNavFactory(GamepadNavFactory factory) { NavFactory() = std::move(factory); }

ModalDialog::ModalDialog(vela::ui::ImGuiDrawer* drawer) : vela::ui::ImGuiDialog(drawer) {
  if (NavFactory()) {
    gamepad_ = NavFactory()();
  }
  ActiveModalDialog.store(this, std::memory_order_release);
  NotifyModalDialogOpened();
}

ModalDialog::~ModalDialog() {
  ModalDialog* expected = this;
  // Clears the pointer only if it still names this dialog; one that was published later stays
  // active.
  ActiveModalDialog.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  NotifyModalDialogClosed();
}

bool ModalDialog::AnyHeldKey() const { return (held_keys_[0] | held_keys_[1] | held_keys_[2]) != 0; }

void ModalDialog::OnDraw(ImGuiIO& io) {
  if (!first_draw_done_) {
    first_draw_done_ = true;
    // Only the flags changed here are saved, so that OnClose can put them back and leave other
    // bits alone.
    saved_nav_flags_ = uint32_t(io.ConfigFlags) & kNavFlags;
    saved_gamepad_backend_flag_ = uint32_t(io.BackendFlags) & ImGuiBackendFlags_HasGamepad;
    io.ConfigFlags |= ImGuiConfigFlags(kNavFlags);
  }
  if (gamepad_) {
    gamepad_->Feed(io);
  }
  for (int key = shim::Key_NamedKey_BEGIN; key < shim::Key_NamedKey_END; ++key) {
    if (key >= shim::Key_MouseLeft && key <= shim::Key_MouseWheelY) {
      continue;
    }
    const int bit = key - shim::Key_NamedKey_BEGIN;
    const uint64_t mask = uint64_t(1) << (bit % 64);
    // A bit is set by a press seen here, so a key already held when the dialog opened does not
    // delay the close. Key number 70 from the start of the range is bit 6 of word 1.
    if (shim::IsKeyPressed(static_cast<shim::Key>(key), false)) {
      held_keys_[bit / 64] |= mask;
    } else if (!shim::IsKeyDown(static_cast<shim::Key>(key))) {
      held_keys_[bit / 64] &= ~mask;
    }
  }
  if (!close_requested_) {
    if (!shim::IsKeyPressed(shim::Key_GamepadFaceRight, false)) {
      DrawContent(io);
      return;
    }
    close_requested_ = true;
  }
  const double now = ImGui::GetTime();
  if (close_request_time_ < 0.0) {
    close_request_time_ = now;
  }
  // With Enter held at a close requested at 10.0 s, this returns each frame until Enter is up or
  // the clock reads 11.0 s. The key loop above keeps running meanwhile, which is how the release
  // is noticed.
  if (AnyHeldKey() && now - close_request_time_ < kReleaseWaitSeconds) {
    return;
  }
  Close();
}

void ModalDialog::OnClose() {
  ImGuiIO& io = GetIO();
  if (gamepad_) {
    gamepad_->Release(io);
  }
  if (!first_draw_done_) {
    return;  // nothing was changed
  }
  io.ConfigFlags = ImGuiConfigFlags((uint32_t(io.ConfigFlags) & ~kNavFlags) | saved_nav_flags_);
  io.BackendFlags =
      ImGuiBackendFlags((uint32_t(io.BackendFlags) & ~uint32_t(ImGuiBackendFlags_HasGamepad)) |
                        saved_gamepad_backend_flag_);
}

void InstallEscapeKey(vela::ui::Window* window) {
  // Also runs for a null window, so passing null just removes the listener.
  RemoveEscapeKey();
  if (!window) {
    return;
  }
  InstalledEscapeKey() = std::make_unique<EscapeKey>(window);
  window->AddInputListener(InstalledEscapeKey().get(), 1000);
}

void RemoveEscapeKey() {
  std::unique_ptr<EscapeKey>& key = InstalledEscapeKey();
  if (key) {
    // The window holds a plain pointer to the listener, so it is taken off before the listener is
    // destroyed; the window must still exist here.
    key->window()->RemoveInputListener(key.get());
    key.reset();
  }
}

}  // namespace pugil
