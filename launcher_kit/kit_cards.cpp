// Status, task progress, sponsor and achievement cards of the launcher kit.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui_internal.h>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/task.h"

namespace lumo {

namespace {

const ImVec4 kStatusDetail(0.88f, 0.92f, 0.96f, 1.0f);
const ImVec4 kSponsorPink(0.79f, 0.18f, 0.5f, 1.0f);
const ImVec4 kSponsorPinkHovered(0.88f, 0.27f, 0.59f, 1.0f);
const ImVec4 kSponsorPinkPressed(0.68f, 0.14f, 0.43f, 1.0f);
const ImVec4 kSponsorLink(0.92f, 0.4f, 0.68f, 1.0f);
constexpr ImU32 kLockedIconTint = IM_COL32(105, 110, 125, 200);

using kit::BodyOf;
using kit::BoldOf;
using kit::IsEmpty;
using kit::U32;

// The url as shown under the sponsor button: without everything through its first "://".
std::string WithoutScheme(const std::string& url) {
  if (url.size() > 2) {
    const size_t at = url.find("://");
    if (at != std::string::npos) return url.substr(at + 3);
  }
  return url;
}

}  // namespace

void Ui::StatusCard(StatusKind kind, const char* title, const char* detail, float progress) {
  EndRows();
  const Theme& theme = launcher.config.theme;
  const float s = scale;
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const char* shown_detail = IsEmpty(detail) ? nullptr : Tr(detail);
  const bool show_detail = shown_detail && progress < 0.0f;
  ImFont* font = ImGui::GetFont();
  const std::string detail_lines = show_detail ? kit::BreakLines(font, 15.0f * s, shown_detail, width - 64.0f * s) : "";
  const float d = show_detail ? font->CalcTextSizeA(15.0f * s, FLT_MAX, 0.0f, detail_lines.c_str()).y : 15.0f * s;
  const float height = 10.0f * s + 17.0f * s + ImGui::GetStyle().ItemSpacing.y + d + 10.0f * s;

  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const ImVec4& fill = kind == StatusKind::Ok ? theme.ok_fill : kind == StatusKind::Warning ? theme.warning_fill
                                                                                             : theme.control;
  draw_list->AddRectFilled(pos, ImVec2(pos.x + width, pos.y + height), U32(fill), 12.0f * s);
  const ImVec2 centre(pos.x + 24.0f * s, pos.y + height / 2.0f);
  if (kind == StatusKind::Busy) {
    const float t = static_cast<float>(ImGui::GetTime());
    draw_list->PathArcTo(centre, 9.0f * s, 5.0f * t, 5.0f * t + 4.2f, 24);
    draw_list->PathStroke(U32(theme.accent), 0, 3.0f * s);
  } else {
    draw_list->AddCircleFilled(centre, 9.0f * s, U32(kind == StatusKind::Ok ? theme.ok : theme.warning), 24);
  }

  ImGui::SetCursorScreenPos(ImVec2(pos.x + 48.0f * s, pos.y + 10.0f * s));
  ImGui::BeginGroup();
  kit::PushFont(BoldOf(launcher.config.fonts), 17.0f);
  ImGui::TextUnformatted(Tr(title ? title : ""));
  NoteTextLines();
  kit::PopFont();
  ImGui::PushStyleColor(ImGuiCol_Text, kStatusDetail);
  if (progress >= 0.0f) {
    kit::ProgressBar(progress, ImVec2(width - 64.0f * s, 6.0f * s), "");
  } else if (show_detail) {
    kit::PushFont(nullptr, 15.0f);
    const float wrap_local = pos.x + width - 16.0f * s - ImGui::GetWindowPos().x + ImGui::GetScrollX();
    ImGui::PushTextWrapPos(wrap_local);
    kit::WrappedText(shown_detail);
    NoteTextLines();
    ImGui::PopTextWrapPos();
    kit::PopFont();
  }
  ImGui::PopStyleColor();
  ImGui::EndGroup();
  ImGui::SetCursorScreenPos(ImVec2(pos.x, pos.y + height + 6.0f * s));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

bool Ui::TaskProgress(Task& task) {
  if (task.state.load() != TaskState::Running) return false;
  const float f = task.Progress();
  const std::string status = task.StatusText();
  const char* label = Tr(status.c_str());
  char text[160];
  if (f >= 0.0f) {
    std::snprintf(text, sizeof(text), "%s %.0f%%", label, static_cast<double>(f * 100.0f));
  } else {
    std::snprintf(text, sizeof(text), "%s", label);
  }
  const float width = ImGui::GetContentRegionAvail().x - 90.0f * scale - ImGui::GetStyle().ItemSpacing.x;
  kit::ProgressBar(f >= 0.0f ? f : -static_cast<float>(ImGui::GetTime()), ImVec2(width, ImGui::GetFrameHeight()),
                   text);
  ImGui::SameLine();
  const bool cancelling = task.cancel_requested.load();
  ImGui::BeginDisabled(cancelling);
  const std::string cancel = std::string(Tr("Cancel")) + "##task";
  if (ImGui::Button(cancel.c_str(), ImVec2(-FLT_MIN, 0.0f))) task.cancel_requested.exchange(true);
  ImGui::EndDisabled();
  return true;
}

float SponsorButtonWidth(bool has_icon, float label_width, float font_size, float scale) {
  return has_icon ? 28.0f * scale + 8.0f * scale + 1.1f * font_size + label_width : 48.0f * scale + label_width;
}

bool DrawSponsorButton(const char* id, const std::string& label, const std::string& url, ImTextureID icon,
                       const ImVec2& pos, const ImVec2& size, ImFont* font, float font_size, float scale) {
  if (!font) font = ImGui::GetFont();
  ImGui::SetCursorScreenPos(pos);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 12.0f * scale);
  ImGui::PushStyleColor(ImGuiCol_Button, kSponsorPink);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kSponsorPinkHovered);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, kSponsorPinkPressed);
  const bool pressed = ImGui::Button(id, size);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar();
  if (ImGui::IsItemHovered()) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::SetTooltip("%s", url.c_str());
  }
  const char* shown = Tr(label.c_str());
  const ImVec2 label_size = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown);
  const float icon_side = icon ? 1.1f * font_size : 0.0f;
  const float gap = icon ? 8.0f * scale : 0.0f;
  const float content = icon_side + gap + label_size.x;
  const float left = pos.x + (size.x - content) / 2.0f;
  const float centre = pos.y + size.y / 2.0f;
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  if (icon) {
    draw_list->AddImage(icon, ImVec2(left, centre - icon_side / 2.0f), ImVec2(left + icon_side, centre + icon_side / 2.0f));
  }
  draw_list->AddText(font, font_size, ImVec2(left + icon_side + gap, centre - label_size.y / 2.0f),
                     IM_COL32_WHITE, shown);
  return pressed;
}

void Ui::SponsorCard(const char* text, const char* note) {
  EndRows();
  const LauncherConfig& config = launcher.config;
  const char* shown_text = Tr(text ? text : "");
  const char* shown_note = Tr(note ? note : "");
  if (config.sponsor_url.empty()) return;
  const Theme& theme = config.theme;
  const float s = scale;
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const float fs = ImGui::GetFontSize();
  ImFont* bold = BoldOf(config.fonts);
  ImFont* font = ImGui::GetFont();
  const float label_width = bold->CalcTextSizeA(fs, FLT_MAX, 0.0f, Tr(config.sponsor_label.c_str())).x;
  const bool has_icon = config.sponsor_icon != 0;
  const float bw = SponsorButtonWidth(has_icon, label_width, fs, s);
  const float p = 12.0f * s;
  const float g = has_icon ? 54.0f * s : 0.0f;
  const float tw = std::max(160.0f * s, width - bw - 16.0f * s - 2.0f * p - g);
  const std::string text_lines = kit::BreakLines(font, fs, shown_text, tw);
  const std::string note_lines = kit::BreakLines(font, fs, shown_note, tw);
  const float t1 = font->CalcTextSizeA(fs, FLT_MAX, 0.0f, text_lines.c_str()).y;
  const float t2 = font->CalcTextSizeA(fs, FLT_MAX, 0.0f, note_lines.c_str()).y;
  const float height = 2.0f * p + std::max(53.0f * s, 6.0f * s + t1 + t2);

  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const ImVec2 outer_min(std::floor(pos.x), std::floor(pos.y));
  const ImVec2 outer_max(std::floor(pos.x + width), std::floor(pos.y + height));
  draw_list->AddRectFilled(outer_min, outer_max, U32(theme.border), 12.0f * s);
  const float k = std::max(1.0f, std::floor(0.5f + s)) + 1.0f;
  const ImVec2 inner_min(outer_min.x + k, outer_min.y + k);
  const ImVec2 inner_max(outer_max.x - k, outer_max.y - k);
  draw_list->AddRectFilled(inner_min, inner_max, U32(theme.panel), 12.0f * s - k);
  draw_list->AddRectFilled(inner_min, inner_max, ColorWithAlpha(theme.control, 0.35f), 12.0f * s - k);

  if (has_icon) {
    const ImVec2 tile(std::floor(pos.x + 12.0f * s), std::floor(pos.y + (height - 40.0f * s) / 2.0f));
    const float side = 40.0f * s;
    draw_list->AddRectFilled(tile, ImVec2(tile.x + side, tile.y + side), U32(kSponsorPink), 10.0f * s);
    const float icon = std::floor(22.0f * s);
    const ImVec2 icon_min(std::floor(tile.x + (side - icon) / 2.0f), std::floor(tile.y + (side - icon) / 2.0f));
    draw_list->AddImage(config.sponsor_icon, icon_min, ImVec2(icon_min.x + icon, icon_min.y + icon));
  }
  draw_list->AddText(font, fs, ImVec2(pos.x + p + g, pos.y + p), U32(theme.text), text_lines.c_str());
  draw_list->AddText(font, fs, ImVec2(pos.x + p + g, pos.y + p + t1 + 6.0f * s), U32(theme.text_dim),
                     note_lines.c_str());

  const ImVec2 button(pos.x + width - p - bw, pos.y + p);
  if (DrawSponsorButton("##sponsor_card", config.sponsor_label, config.sponsor_url, config.sponsor_icon, button,
                        ImVec2(bw, 34.0f * s), bold, fs, s)) {
    OpenWithShell(config.sponsor_url);
  }
  const std::string shown_url = WithoutScheme(config.sponsor_url);
  ImFont* body = BodyOf(config.fonts);
  const float url_width = body->CalcTextSizeA(15.0f * s, FLT_MAX, 0.0f, shown_url.c_str()).x;
  ImGui::PushItemFlag(ImGuiItemFlags_NoNav, true);
  DrawLink(draw_list, "##sponsor_url", ImVec2(button.x + (bw - url_width) / 2.0f, pos.y + p + 34.0f * s + 4.0f * s),
           body, 15.0f * s, U32(kSponsorLink), shown_url.c_str(), config.sponsor_url);
  ImGui::PopItemFlag();
  ImGui::SetCursorScreenPos(ImVec2(pos.x, pos.y + height + 6.0f * s));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

void Ui::AchievementSummary(int unlocked, int total, int points, int total_points) {
  EndRows();
  kit::PushFont(BoldOf(launcher.config.fonts), 0.0f);
  char text[160];
  if (total_points < 1) {
    std::snprintf(text, sizeof(text), Tr("%d / %d unlocked"), unlocked, total);
  } else {
    std::snprintf(text, sizeof(text), Tr("%d / %d unlocked     %d / %d G"), unlocked, total, points, total_points);
  }
  ImGui::TextUnformatted(text);
  kit::PopFont();
  ImGui::Dummy(ImVec2(0.0f, 4.0f * scale));
}

void Ui::AchievementCard(const AchievementItem& item, float width) {
  EndRows();
  const Theme& theme = launcher.config.theme;
  const Fonts& fonts = launcher.config.fonts;
  const float s = scale;
  const float cw = width > 0.0f ? width : ImGui::GetContentRegionAvail().x;
  const float ch = 86.0f * s;
  ImGui::Dummy(ImVec2(cw, ch));
  const ImVec2 pos = ImGui::GetItemRectMin();
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const bool unlocked = item.unlocked;
  draw_list->AddRectFilled(pos, ImVec2(pos.x + cw, pos.y + ch), U32(unlocked ? theme.control_hovered : theme.control),
                           10.0f * s);
  if (unlocked) {
    draw_list->AddRectFilled(pos, ImVec2(pos.x + 4.0f * s, pos.y + ch), U32(theme.accent), 10.0f * s,
                             ImDrawFlags_RoundCornersLeft);
  }
  float x = pos.x + 18.0f * s;
  if (item.icon) {
    const ImVec2 icon_min(pos.x + 14.0f * s, pos.y + 13.0f * s);
    draw_list->AddImageRounded(item.icon, icon_min, ImVec2(icon_min.x + 60.0f * s, icon_min.y + 60.0f * s),
                               ImVec2(0, 0), ImVec2(1, 1), unlocked ? IM_COL32_WHITE : kLockedIconTint, 8.0f * s);
    x = pos.x + 88.0f * s;
  }
  ImFont* bold = BoldOf(fonts);
  ImFont* body = BodyOf(fonts);
  draw_list->AddText(bold, 17.0f * s, ImVec2(x, pos.y + 12.0f * s), U32(unlocked ? theme.text : theme.text_dim),
                     Tr(item.name.c_str()));
  if (item.points > 0) {
    const std::string points = std::to_string(item.points) + " G";
    const float pw = bold->CalcTextSizeA(16.0f * s, FLT_MAX, 0.0f, points.c_str()).x;
    draw_list->AddText(bold, 16.0f * s, ImVec2(pos.x + cw - 14.0f * s - pw, pos.y + 13.0f * s),
                       U32(unlocked ? theme.accent : theme.text_dim), points.c_str());
  }
  const std::string& description =
      !unlocked && !item.locked_description.empty() ? item.locked_description : item.description;
  draw_list->AddText(body, 15.0f * s, ImVec2(x, pos.y + 38.0f * s), U32(theme.text_dim), Tr(description.c_str()),
                     nullptr, pos.x + cw - 14.0f * s - x);
  if (unlocked) {
    draw_list->AddText(bold, 12.0f * s, ImVec2(x, pos.y + 64.0f * s), U32(theme.accent), Tr("UNLOCKED"));
  }
}

void Ui::AchievementGrid(const std::vector<AchievementItem>& items, int max_columns) {
  EndRows();
  const float available = ImGui::GetContentRegionAvail().x;
  int columns = available > 700.0f * scale ? 2 : 1;
  columns = std::max(1, std::min(columns, max_columns));
  const float gap = 12.0f * scale;
  const float card_width = (available - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i % columns != 0) ImGui::SameLine(0.0f, gap);
    ImGui::PushID(static_cast<int>(i));
    AchievementCard(items[i], card_width);
    ImGui::PopID();
    if ((i + 1) % columns == 0 || i + 1 == items.size()) ImGui::Dummy(ImVec2(0.0f, 6.0f * scale));
  }
}

}  // namespace lumo
