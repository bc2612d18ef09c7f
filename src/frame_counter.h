// The frame counter: the game's measured frame rate and frame time as a badge in the top-right corner of the game
// window ("60 FPS  16.7 ms") while pugil_show_frame_counter is on; F2 toggles it.
#pragma once

#include <string>

#include "runtime/vela/ui/drawers.h"

namespace pugil {

struct GuestFrameStats;

// The badge's text: the frames per second without decimals, two spaces, the milliseconds with one decimal.
std::string FrameCounterText(const GuestFrameStats& stats);

// Draws the badge in the top row once a frame rate has been measured, while the flag is on.
class FrameCounterOverlay final : public vela::ui::ImGuiDialog {
 public:
  explicit FrameCounterOverlay(vela::ui::ImGuiDrawer* drawer) : vela::ui::ImGuiDialog(drawer) {}
  void OnDraw(ImGuiIO& io) override;
};

// Builds the overlay on the drawer (which keeps it) and registers "bind_pugil_frame_counter" (F2).
void CreateFrameCounter(vela::ui::ImGuiDrawer* drawer);

}  // namespace pugil
