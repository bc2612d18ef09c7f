#include "src/launcher/online_page_widgets.h"

#include <imgui_internal.h>

#include <cfloat>

#include "launcher_kit/kit_imgui.h"
#include "src/online/online_service.h"

namespace pugil::online_page {

void PushSemibold(const lumo::Ui& ui, float size) { lumo::kit::PushFont(lumo::kit::BoldOf(lumo::LauncherUi_Fonts(ui)), size); }

void PopFont() { lumo::kit::PopFont(); }

void ColoredText(const ImVec4& color, const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

void FocusLastItem() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGui::FocusWindow(window);
  ImGui::SetFocusID(ImGui::GetItemID(), window);
  GImGui->NavDisableHighlight = false;
  GImGui->NavDisableMouseHover = true;
}

FittedChild BeginFittedChild(const char* id, bool flatten_navigation) {
  FittedChild child{ImGui::GetStateStorage(), ImGui::GetID(id)};
  // Until the content has been measured once the box is one frame high.
  const float height = child.parent->GetFloat(child.key, ImGui::GetFrameHeightWithSpacing());
  ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar |
                           ImGuiWindowFlags_NoScrollWithMouse;
  if (flatten_navigation) flags |= ImGuiWindowFlags_NavFlattened;
  ImGui::BeginChild(child.key, ImVec2(-FLT_MIN, height), true, flags);
  return child;
}

void EndFittedChild(const FittedChild& child) {
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float content = window->DC.CursorMaxPos.y - window->Pos.y + window->WindowPadding.y;
  child.parent->SetFloat(child.key, ImFloor(content));
  ImGui::EndChild();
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
    ImGui::SameLine(0.0f, 0.0f);
    ColoredText(Color(ui, kMuted), " \xC2\xB7 ");
    ImGui::SameLine(0.0f, 0.0f);
    ColoredText(Color(ui, kWarning), lumo::Tr("Game versions do not match"));
  }
  lumo::kit::PopFont();
}

}  // namespace pugil::online_page
