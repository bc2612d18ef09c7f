// The base of the port's dialogs that take over input while they are open (the achievements overlay, invite
// prompts, the game's message boxes). While one is open ImGui navigates by keyboard and gamepad, the game gets no
// controller input, and Esc or the gamepad's B closes it; it then waits (at most a second) until the keys pressed
// inside it are released, so that the closing press does not reach the game.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/vela/ui/drawers.h"

namespace vela::ui {
class Window;
}

namespace pugil {

// Feeds the host's gamepads into ImGui as gamepad keys (the launcher's pad reader plugs in here).
class GamepadNavFeed {
 public:
  virtual ~GamepadNavFeed() = default;
  // Once per frame while a modal dialog is open; also sets ImGuiBackendFlags_HasGamepad.
  virtual void Feed(ImGuiIO& io) = 0;
  // Lets go of every gamepad key it holds down.
  virtual void Release(ImGuiIO& io) = 0;
};
using GamepadNavFactory = std::function<std::unique_ptr<GamepadNavFeed>()>;
// Every modal dialog made afterwards gets a feed from the factory; without one, dialogs read no gamepad.
void SetGamepadNavFactory(GamepadNavFactory factory);

class ModalDialog : public vela::ui::ImGuiDialog {
 public:
  explicit ModalDialog(vela::ui::ImGuiDrawer* drawer);
  ~ModalDialog() override;

  void OnClose() override;
  void OnDraw(ImGuiIO& io) override;

  // Asks the dialog to close (Esc, the gamepad's B, the dialog's own close button).
  void RequestClose() { close_requested_ = true; }
  bool close_requested() const { return close_requested_; }

 protected:
  // The dialog's window, once per frame until a close is asked for.
  virtual void DrawContent(ImGuiIO& io) = 0;

 private:
  bool AnyHeldKey() const;

  std::unique_ptr<GamepadNavFeed> gamepad_;
  uint64_t held_keys_[3] = {0, 0, 0};  // one bit per named key, pressed in the dialog and not yet released
  uint32_t saved_nav_flags_ = 0;
  uint32_t saved_gamepad_backend_flag_ = 0;
  bool first_draw_done_ = false;
  bool close_requested_ = false;
  double close_request_time_ = -1.0;
};

// The open modal dialog, or none. Other code opens no second one while it is set.
extern std::atomic<ModalDialog*> ActiveModalDialog;

// The Esc key listener of the game window (at most one): Esc closes the active modal dialog. Installing replaces
// an earlier listener; RemoveEscapeKey takes it off its window.
void InstallEscapeKey(vela::ui::Window* window);
void RemoveEscapeKey();

}  // namespace pugil
