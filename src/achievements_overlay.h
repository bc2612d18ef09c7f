// The port's achievement dialogs: the toast in the bottom-right corner for every unlock, one after the other,
// and the achievements overlay (a modal window with the list, the unlocked count and the gamerscore). The game's
// request for the console's achievements screen reaches the overlay through ShowAchievementsCallback.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <imgui.h>

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/ui/drawers.h"
#include "src/modal_dialog.h"

namespace vela {
class Runtime;
}

namespace pugil {

// One row of the overlay's list.
struct AchievementEntry {
  vela::system::AchievementInfo info;
  bool unlocked = false;
};

struct AchievementSummary {
  uint32_t unlocked = 0;
  uint32_t total = 0;
  uint32_t unlocked_gamerscore = 0;
  uint32_t total_gamerscore = 0;
};

// The manager's achievements with their state, sorted by id (stable, unsigned).
std::vector<AchievementEntry> BuildAchievementList(const vela::system::AchievementManager& manager);
AchievementSummary SummarizeAchievements(const std::vector<AchievementEntry>& list);

class AchievementToast final : public vela::ui::AchievementNotificationDialog {
 public:
  static constexpr float kShowSeconds = 4.5f;
  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kFadeOutStart = 4.0f;

  AchievementToast(vela::ui::ImGuiDrawer* drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                   vela::Runtime* runtime);

  // Any thread: queues the achievement behind those waiting.
  void Notify(const vela::system::AchievementEvent& event) override;
  void OnDraw(ImGuiIO& io) override;

  // What the toast shows at a time (steady clock, nanoseconds): starts the front entry, drops the entries whose
  // time is up. None when nothing is to be shown.
  struct Shown {
    vela::system::AchievementInfo achievement;
    float elapsed = 0.0f;
    float opacity = 0.0f;  // unclamped
  };
  std::optional<Shown> Step(int64_t now_ns);
  std::size_t queued() const;

  // The clock OnDraw reads (tests); the steady clock unless replaced.
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

 private:
  struct ToastEntry {
    vela::system::AchievementInfo achievement;
    int64_t queued_ns = 0;
    int64_t started_ns = 0;
    bool started = false;
  };

  mutable std::mutex mutex_;
  std::deque<ToastEntry> queue_;
  vela::ui::AchievementIconCache icons_;
  std::function<int64_t()> clock_;
};

class AchievementsOverlay final : public ModalDialog {
 public:
  AchievementsOverlay(vela::ui::ImGuiDrawer* drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                      vela::Runtime* runtime, vela::system::AchievementManager* manager,
                      std::function<void()> on_close);
  ~AchievementsOverlay() override;

 protected:
  void DrawContent(ImGuiIO& io) override;

 private:
  vela::system::AchievementManager* manager_;
  vela::ui::AchievementIconCache icons_;
  std::function<void()> on_close_;
  bool focused_once_ = false;
};

// The application's one achievements overlay (UI thread): the F7 bind and the game's request go through it.
class AchievementsOverlayOpener {
 public:
  struct Parts {
    vela::ui::ImGuiDrawer* imgui_drawer = nullptr;
    vela::ui::ImmediateDrawer* immediate_drawer = nullptr;
    vela::Runtime* runtime = nullptr;
    vela::system::AchievementManager* manager = nullptr;
  };
  // Opens the overlay unless it is open or another modal dialog is, or a part is missing.
  void Open(const Parts& parts);
  // Asks the open overlay to close when a modal dialog is open or the overlay is; otherwise opens it.
  void Toggle(const Parts& parts);
  // Deletes the open overlay at once (shutdown).
  void Destroy();
  AchievementsOverlay* overlay() const { return overlay_; }

 private:
  AchievementsOverlay* overlay_ = nullptr;  // the drawer owns it; its destructor clears this
};

// The overlay's window size for a display size: 0.7 of the display, within (420, 320) and (560, 460), at most
// the display less 32 pixels, never negative (each axis on its own).
ImVec2 AchievementsOverlaySize(const ImVec2& display);

// The process-wide opener the game's show-achievements request calls (from a guest thread). Replacing it
// destroys the previous one; CallShowAchievementsCallback answers false when none is set.
void SetShowAchievementsCallback(std::function<void()> callback);
bool CallShowAchievementsCallback();

}  // namespace pugil
