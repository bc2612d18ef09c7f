// The ping badge: during online play, the round trip to the other player in the top-right corner of the game
// window ("Ping: 47 ms", or "Ping: --" without a measurement), under the frame counter's badge when that shows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/vela/ui/drawers.h"

namespace pugil {

// What the online service publishes after every present, read under its lock.
struct PingReading {
  int32_t link_state = 0;                  // 0 no netplay session, 1 link not up yet, 2 and above: link up
  std::optional<uint32_t> round_trip_ms;   // the lowest round trip of the last two seconds
};
// The online service's reader; without one the badge reads no session.
using PingSource = std::function<PingReading()>;
void SetPingSource(PingSource source);

// "Ping: <ms> ms" with a link and a measurement, "Ping: --" otherwise.
std::string PingText(const PingReading& reading);
// The badge's row: 1 below a showing frame counter badge (the frame counter on and a frame rate measured), else 0.
int PingBadgeRow();

// Builds the ping overlay on the drawer (which keeps it) and registers "bind_pugil_ping_display" (F3).
void CreatePingDisplay(vela::ui::ImGuiDrawer* drawer);
// The F3 action: flips pugil_online_ping_display while online play is enabled; otherwise does nothing.
void TogglePingDisplay();

// A text badge in the top-right corner, on ImGui's foreground draw list: row 0 one font size below the top, each
// further row one text line plus 0.85 of the font size lower.
void DrawCornerBadge(const char* text, int row);
// The frame counter's and the ping display's corner label by the name the overlays use for it.
inline void DrawCornerLabel(const std::string& text, int row) { DrawCornerBadge(text.c_str(), row); }
// The same badge with its top edge `top` pixels below the top of the window (the Infinite Time notice).
void DrawCornerBadgeAt(const char* text, float top);

}  // namespace pugil
