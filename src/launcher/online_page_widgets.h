// Drawing pieces the Online page's tabs share: the theme colours and fonts by the kit's slot numbers, the boxes
// whose height follows their content, the line that replaces a list while the service is not online, and the
// status line under a player's name.
#pragma once

#include <imgui.h>

#include <string>

#include "launcher_kit/launcher_kit.h"

namespace pugil::online {
struct Snapshot;
}

namespace pugil::online_page {

// The kit's theme colours by slot: 1 panel, 3 hovered tab, 4 pressed tab, 6 accent, 7 accent hovered, 8 text on
// accent, 10 muted text, 11 separator, 12 list border, 15 good, 16 warning.
enum ThemeSlot : int {
  kPanel = 1,
  kTabHovered = 3,
  kTabPressed = 4,
  kAccent = 6,
  kAccentHovered = 7,
  kOnAccent = 8,
  kMuted = 10,
  kSeparator = 11,
  kListBorder = 12,
  kGood = 15,
  kWarning = 16,
};

inline const ImVec4& Color(const lumo::Ui& ui, ThemeSlot slot) { return lumo::LauncherUi_Colors(ui)[slot]; }
inline ImVec4 WithAlpha(ImVec4 color, float alpha) {
  color.w = alpha;
  return color;
}

// The semibold face (the kit's bold slot, else its fallbacks) at a size, until PopFont.
void PushSemibold(const lumo::Ui& ui, float size);
void PopFont();
// Text in one theme colour.
void ColoredText(const ImVec4& color, const char* text);

// Keyboard and gamepad focus on the item just drawn, with its focus ring shown.
void FocusLastItem();
// The identifier scope of the Connection test's button in the window `window`: one identity for the button in the
// highlighted box and in the plain row.
ImGuiID ConnectionTestButtonScope(ImGuiID window);

// A rounded, bordered box of full width around the rows drawn between its construction and End, in the page's
// own window, so that keyboard and gamepad navigation reach its controls like any other row's. Its height is its
// content's; its identity is pushed around the content. After End the box is the last item.
struct BoxStyle {
  float rounding = 10.0f;  // these three in units of the scale
  float border = 1.0f;
  ImVec2 padding = ImVec2(14.0f, 10.0f);
  ImVec4 background;
  ImVec4 border_color;
};
class FramedBox {
 public:
  FramedBox(const lumo::Ui& ui, const char* id, const BoxStyle& style);
  ~FramedBox();
  FramedBox(const FramedBox&) = delete;
  FramedBox& operator=(const FramedBox&) = delete;
  void End();

 private:
  BoxStyle style_;
  float scale_;
  ImVec2 start_;
  float width_;
  float work_right_;
  float content_right_;
  ImDrawListSplitter splitter_;
  bool open_ = true;
};

// The Friends and Lobby tabs' line in place of their lists: the status sentence while the service connects (1),
// cannot be reached (3) or refuses this player (4); empty in the other states. Not yet localised: the notes that
// show it localise it.
std::string ServiceStatusLine(const online::Snapshot& snapshot);

// Under a player's name at size 15 in the muted colour: the status text and, when the game versions differ,
// " · " and the warning "Game versions do not match".
void PlayerStatusLine(const lumo::Ui& ui, const std::string& status, bool version_mismatch);

}  // namespace pugil::online_page
