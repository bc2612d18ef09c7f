/*
 * Formats the measured guest frame statistics as one line of text and draws it as a corner label.
 * The flag and the statistics are read afresh on each draw, so a toggle shows on the next one.
 */
#include "src/frame_counter.h"

#include <charconv>

#include "runtime/vela/cvar.h"
#include "src/overlay_binds.h"
#include "src/ping_overlay.h"
#include "src/window_host.h"

namespace pugil {

namespace {

// std::to_chars ignores the locale, so the decimal separator is a point everywhere; a value
// needing more than 64 characters gives an empty string.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

}  // namespace

std::string FrameCounterText(const GuestFrameStats& stats) {
  return Fixed(stats.frames_per_second, 0) + " FPS  " + Fixed(stats.milliseconds_per_frame, 1) + " ms";
}

void FrameCounterOverlay::OnDraw(ImGuiIO& io) {
  (void)io;
  const GuestFrameStats stats = ReadGuestFrameStats();
  if (!vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_show_frame_counter")) || stats.presented_frames == 0) {
    return;
  }
  DrawCornerLabel(FrameCounterText(stats), 0);
}

void CreateFrameCounter(vela::ui::ImGuiDrawer* drawer) {
  if (!drawer) return;
  new FrameCounterOverlay(drawer);
  RegisterFrameCounterBind();
}

}  // namespace pugil
