/*
 * Draws small styled pieces straight into the current ImGui window, so the drawing calls belong
 * inside a frame with that window open. FramedBox is the piece with state: its constructor narrows
 * the window and splits the draw list, and End paints the frame behind the finished content and
 * undoes both. PushSemibold leaves its font pushed until the caller's PopFont, while the text
 * helpers restore what they push before they return.
 */
#include "src/launcher/online_page_widgets.h"

#include <imgui_internal.h>

#include "launcher_kit/kit_imgui.h"
#include "src/online/online_service.h"

namespace pugil::online_page {

void PushSemibold(const lumo::Ui& ui, float size) { lumo::kit::PushFont(lumo::kit::BoldOf(lumo::LauncherUi_Fonts(ui)), size); }

void PopFont() { lumo::kit::PopFont(); }

// The text is drawn unformatted, so a percent sign in a name or a service message prints as it is.
void ColoredText(const ImVec4& color, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void FocusLastItem() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The window comes first: focusing it can restore an older focused item, which would replace the
  // one set on the next line.
  ImGui::FocusWindow(window);
  ImGui::SetFocusID(ImGui::GetItemID(), window);
  GImGui->NavDisableHighlight = false;
  GImGui->NavDisableMouseHover = true;
}

ImGuiID ConnectionTestButtonScope(ImGuiID window) { return ImHashStr("##connection_test_button", 0, window); }

// With padding 14, scale 2 and a 600 wide region starting at x 100, the content runs from 128 to
// 672.
FramedBox::FramedBox(const lumo::Ui& ui, const char* id, const BoxStyle& style) : style_(style), scale_(ui.scale) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::PushID(id);
  start_ = ImGui::GetCursorScreenPos();
  width_ = ImGui::GetContentRegionAvail().x;
  // The content keeps the padding on both sides: the window's right edge moves in until End.
  const float pad_x = style_.padding.x * scale_;
  work_right_ = window->WorkRect.Max.x;
  content_right_ = window->ContentRegionRect.Max.x;
  window->WorkRect.Max.x = start_.x + width_ - pad_x;
  window->ContentRegionRect.Max.x = window->WorkRect.Max.x;
  splitter_.Split(window->DrawList, 2);
  // The content goes to the upper channel because the box's height is unknown until End, which
  // fills the lower one.
  splitter_.SetCurrentChannel(window->DrawList, 1);
  ImGui::SetCursorScreenPos(ImVec2(start_.x + pad_x, start_.y + style_.padding.y * scale_));
  ImGui::BeginGroup();
}

FramedBox::~FramedBox() {
  if (open_) End();
}

void FramedBox::End() {
  // An explicit End followed by the destructor closes the box once.
  if (!open_) return;
  open_ = false;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + style_.padding.y * scale_;
  window->WorkRect.Max.x = work_right_;
  window->ContentRegionRect.Max.x = content_right_;
  splitter_.SetCurrentChannel(window->DrawList, 0);
  const ImVec2 end(start_.x + width_, bottom);
  const float rounding = style_.rounding * scale_;
  window->DrawList->AddRectFilled(start_, end, lumo::kit::U32(style_.background), rounding);
  const float border = style_.border * scale_;
  if (border > 0.0f) {
    // The border lies inside the box.
    const ImVec2 inset(border * 0.5f, border * 0.5f);
    window->DrawList->AddRect(ImVec2(start_.x + inset.x, start_.y + inset.y), ImVec2(end.x - inset.x, end.y - inset.y),
                              lumo::kit::U32(style_.border_color), rounding, ImDrawFlags_None, border);
  }
  splitter_.Merge(window->DrawList);
  // Going back to the start and adding one item of the box's size makes the layout advance past
  // the bottom padding too, which the group did not cover.
  ImGui::SetCursorScreenPos(start_);
  ImGui::Dummy(ImVec2(width_, bottom - start_.y));
  ImGui::PopID();
}

std::string ServiceStatusLine(const online::Snapshot& snapshot) {
  if (snapshot.status == 3 || snapshot.status == 4) {
    return snapshot.status_text.empty()
               ? "Cannot reach the online service right now. Run the Connection test for details."
               : snapshot.status_text;
  }
  if (snapshot.status == 1) return snapshot.status_text.empty() ? "Connecting..." : snapshot.status_text;
  return {};
}

void PlayerStatusLine(const lumo::Ui& ui, const std::string& status, bool version_mismatch) {
  lumo::kit::PushFont(nullptr, 15.0f);
  ColoredText(Color(ui, kMuted), status.c_str());
  if (version_mismatch) {
    // Zero spacing joins the three texts into one line; the separator brings its own blanks.
    ImGui::SameLine(0.0f, 0.0f);
    ColoredText(Color(ui, kMuted), " \xC2\xB7 ");
    ImGui::SameLine(0.0f, 0.0f);
    ColoredText(Color(ui, kWarning), lumo::Tr("Game versions do not match"));
  }
  lumo::kit::PopFont();
}

}  // namespace pugil::online_page
