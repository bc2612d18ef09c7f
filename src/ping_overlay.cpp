/*
 * Draws the ping badge in the top right corner and holds the replaceable source it reads. On each
 * draw PingOverlay checks two flags, ReadPing calls the source, PingText words the result and
 * DrawCornerBadge places it in the row that PingBadgeRow picks. The flags are read anew each time,
 * so TogglePingDisplay only has to rewrite one.
 */
#include "src/ping_overlay.h"

#include <imgui.h>

#include <mutex>
#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/ui/binds.h"
#include "src/window_host.h"

namespace pugil {

namespace {

bool FlagOn(const char* name) { return vela::cvar::ParseBool(vela::cvar::GetFlagByName(name)); }

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
PingSource& Source() {
  static PingSource source;
  return source;
}

// Copies the source and calls it without the mutex, so a slow source does not block SetPingSource.
// With no source set, a default reading is returned.
PingReading ReadPing() {
  PingSource source;
  {
    std::lock_guard lock(SourceMutex());
    source = Source();
  }
  return source ? source() : PingReading{};
}

class PingOverlay final : public vela::ui::ImGuiDialog {
 public:
  using vela::ui::ImGuiDialog::ImGuiDialog;
  void OnDraw(ImGuiIO& io) override {
    (void)io;
    if (!FlagOn("pugil_online_enabled") || !FlagOn("pugil_online_ping_display")) {
      return;
    }
    const std::string text = PingText(ReadPing());
    DrawCornerBadge(text.c_str(), PingBadgeRow());
  }
};

}  // namespace

void SetPingSource(PingSource source) {
  PingSource previous;  // destroyed outside the lock
  std::lock_guard lock(SourceMutex());
  previous = std::move(Source());
  Source() = std::move(source);
}

// State 2 with 48 gives "Ping: 48 ms"; state 1 with 48, or state 2 without a time, gives "Ping:
// --".
std::string PingText(const PingReading& reading) {
  if (reading.link_state >= 2 && reading.round_trip_ms) {
    return "Ping: " + std::to_string(*reading.round_trip_ms) + " ms";
  }
  return "Ping: --";
}

// Row 0 is left to the frame counter only when its flag is on and a frame has been presented;
// otherwise the ping takes it.
int PingBadgeRow() {
  return FlagOn("pugil_show_frame_counter") && ReadGuestFrameStats().presented_frames > 0 ? 1 : 0;
}

void TogglePingDisplay() {
  if (!FlagOn("pugil_online_enabled")) {
    return;
  }
  vela::cvar::SetFlagByName("pugil_online_ping_display", FlagOn("pugil_online_ping_display") ? "false" : "true");
}

void CreatePingDisplay(vela::ui::ImGuiDrawer* drawer) {
  if (!drawer) {
    return;
  }
  new PingOverlay(drawer);
  vela::ui::RegisterBind("bind_pugil_ping_display", "F3", "Toggle ping display", &TogglePingDisplay);
}

namespace {

// The badge of a text of the given size, its top edge at `top`.
void DrawBadgeBox(const char* text, const ImVec2& size, float top) {
  const ImGuiIO& io = ImGui::GetIO();
  const float font = ImGui::GetFontSize();
  const ImVec2 pad(0.6f * font, 0.3f * font);
  // The badge grows leftwards from a fixed right edge. With font 20, a text of 100 by 20 and a
  // display 1280 wide, right is 1260, the left edge 1136 and the height 32.
  const float right = io.DisplaySize.x - font;
  const ImVec2 min(right - size.x - 2.0f * pad.x, top);
  const ImVec2 max(right, top + size.y + 2.0f * pad.y);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->AddRectFilled(min, max, 0xBE080A0C, 0.5f * font);
  draw->AddRect(min, max, 0xFF1485FF, 0.5f * font, 0, 1.0f);
  draw->AddText(ImVec2(min.x + pad.x, min.y + pad.y), 0xFFFFFFFF, text);
}

}  // namespace

void DrawCornerBadge(const char* text, int row) {
  const float font = ImGui::GetFontSize();
  const ImVec2 size = ImGui::CalcTextSize(text);
  // With font 20 and text height 20, row 0 starts at 20 and row 1 at 57; a badge is 32 high, which
  // leaves a gap of 5.
  DrawBadgeBox(text, size, font + float(row) * (size.y + 0.85f * font));
}

void DrawCornerBadgeAt(const char* text, float top) { DrawBadgeBox(text, ImGui::CalcTextSize(text), top); }

}  // namespace pugil
