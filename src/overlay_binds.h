// The in-game overlays' keys and the routing of input while they are open: F2 (frame counter), F3 (ping display,
// see ping_overlay.h), F7 (achievements, the shell's bind), Esc (closes the open modal dialog, modal_dialog.h),
// the rule that keeps controller input from the game while a dialog wants it, and the path of the game's
// show-achievements request to the UI thread.
#pragma once

#include <functional>

namespace vela::ui {
class ImGuiDrawer;
class WindowedAppContext;
}  // namespace vela::ui

namespace pugil {

// The F2 action: flips pugil_show_frame_counter.
void ToggleFrameCounter();
// Registers "bind_pugil_frame_counter" (F2, "Toggle frame counter").
void RegisterFrameCounterBind();

// The input rule: controller input goes to the game unless a modal dialog is open, or the drawer holds a dialog
// while ImGui wants the mouse. Without a drawer only the modal dialog counts.
bool InputGoesToGame(vela::ui::ImGuiDrawer* drawer);

// Points the game's show-achievements request (any thread) at `open`, which runs later on the UI thread through
// the context's deferred queue.
void RouteShowAchievements(vela::ui::WindowedAppContext* context, std::function<void()> open);

}  // namespace pugil
