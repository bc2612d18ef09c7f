/*
 * Handles the frame counter key, decides whether input reaches the game while overlays are open,
 * and passes achievement requests to the UI thread.
 */
#include "src/overlay_binds.h"

#include <imgui.h>

#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/binds.h"
#include "runtime/vela/ui/drawers.h"
#include "src/achievements_overlay.h"
#include "src/modal_dialog.h"

namespace pugil {

void ToggleFrameCounter() {
  const bool on = vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_show_frame_counter"));
  vela::cvar::SetFlagByName("pugil_show_frame_counter", on ? "false" : "true");
}

void RegisterFrameCounterBind() {
  vela::ui::RegisterBind("bind_pugil_frame_counter", "F2", "Toggle frame counter", &ToggleFrameCounter);
}

bool InputGoesToGame(vela::ui::ImGuiDrawer* drawer) {
  if (ActiveModalDialog.load(std::memory_order_acquire)) {
    return false;
  }
  // Asked on the input system's thread: the drawer's dialogs and its last frame's answer, not its live IO.
  return !(drawer && drawer->HasDialogsAnyThread() && drawer->WantedMouseAnyThread());
}

// A null context or an empty function clears the callback. The stored callback keeps a bare
// pointer to the context, so clear it before the context is destroyed. It also keeps its own copy
// of open, which serves repeated requests.
void RouteShowAchievements(vela::ui::WindowedAppContext* context, std::function<void()> open) {
  if (!context || !open) {
    SetShowAchievementsCallback(nullptr);
    return;
  }
  SetShowAchievementsCallback([context, open = std::move(open)] { context->CallInUIThreadDeferred(open); });
}

}  // namespace pugil
