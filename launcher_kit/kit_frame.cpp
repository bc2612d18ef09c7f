// The launcher window: header, sidebar, page panel, footer with the Quit, Save and PLAY buttons, and shortcuts.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include <imgui_internal.h>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/settings_store.h"

namespace lumo {

namespace {

using kit::U32;

ImVec4 WithAlpha(const ImVec4& color, float alpha) { return ImVec4(color.x, color.y, color.z, alpha); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The frame count of an automatic play from the environment, or -1.
int AutoplayFrames() {
  const char* text = std::getenv("LUMO_LAUNCHER_AUTOPLAY");
  if (!text || !*text || text[0] == '0') return -1;
  // The number the text begins with (leading blanks and a sign allowed, 0 without one), kept within an int.
  const long n = std::min(std::strtol(text, nullptr, 10), 1000000000L);
  return n >= 2 ? static_cast<int>(n) : 120;
}

}  // namespace

std::vector<KeyHint> ParseKeyHints(std::string_view hints) {
  std::vector<KeyHint> result;
  size_t i = 0;
  while (i < hints.size()) {
    // One hint runs until a run of three or more spaces.
    size_t end = i;
    while (end < hints.size()) {
      if (hints[end] == ' ') {
        size_t run = end;
        while (run < hints.size() && hints[run] == ' ') ++run;
        if (run - end >= 3) break;
        end = run;
      } else {
        ++end;
      }
    }
    std::string_view hint = hints.substr(i, end - i);
    while (!hint.empty() && hint.back() == ' ') hint.remove_suffix(1);
    while (!hint.empty() && hint.front() == ' ') hint.remove_prefix(1);
    if (!hint.empty()) {
      const size_t split = hint.find("  ");
      if (split == std::string_view::npos) {
        result.push_back({std::string_view(), hint});
      } else {
        std::string_view text = hint.substr(split);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        result.push_back({hint.substr(0, split), text});
      }
    }
    i = end;
    while (i < hints.size() && hints[i] == ' ') ++i;
  }
  return result;
}

std::vector<std::string_view> SplitSentences(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t at = text.find(". ", start);
    if (at == std::string_view::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, at + 1 - start));
    start = at + 2;
    while (start < text.size() && IsBlank(text[start])) ++start;
  }
  return lines;
}

std::vector<std::string_view> WrapFooterStatus(std::string_view text, ImFont* font, float size, float width) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (text.empty() || font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x <= width) return {text};
  const char* wrap = font->CalcWordWrapPositionA(size / font->FontSize, begin, end, std::max(width, 1.0f));
  if (wrap <= begin) wrap = begin + 1;
  const std::string_view first(begin, size_t(wrap - begin));
  const char* rest = wrap;
  while (rest < end && IsBlank(*rest)) ++rest;
  std::string_view head = first;
  while (!head.empty() && IsBlank(head.back())) head.remove_suffix(1);
  if (rest == end) return {head};
  return {head, std::string_view(rest, size_t(end - rest))};
}

float DrawKeyHints(ImDrawList* draw_list, const std::vector<KeyHint>& hints, const Fonts& fonts, const Theme& theme,
                   const ImVec2& start, float s) {
  if (hints.empty()) return 0.0f;
  ImFont* bold = fonts.bold ? fonts.bold : ImGui::GetFont();
  ImFont* body = fonts.body ? fonts.body : ImGui::GetFont();
  const float size = 15.0f * s;
  const float cy = start.y;
  float x = start.x;
  for (const KeyHint& hint : hints) {
    if (!hint.key.empty()) {
      const char* key_begin = hint.key.data();
      const char* key_end = key_begin + hint.key.size();
      const float kw = bold->CalcTextSizeA(size, FLT_MAX, 0.0f, key_begin, key_end).x;
      const float v = std::floor(16.0f * s + kw);
      if (draw_list) {
        const ImVec2 min(std::floor(x), std::floor(cy - 13.0f * s));
        const ImVec2 max(min.x + v, min.y + 26.0f * s);
        draw_list->AddRectFilled(min, max, ColorWithAlpha(theme.control, 0.7f), 6.0f * s);
        draw_list->AddRect(min, max, U32(theme.control_hovered), 6.0f * s, 0, std::max(1.0f, std::floor(0.5f + s)));
        const float y = std::floor(cy - kit::CapitalCentre(bold, size) / 2.0f + 0.5f);
        draw_list->AddText(bold, size, ImVec2(min.x + (v - kw) / 2.0f, y), U32(theme.text), key_begin, key_end);
      }
      x += v + 6.0f * s;
    }
    const char* text_begin = hint.text.data();
    const char* text_end = text_begin + hint.text.size();
    const float tw = body->CalcTextSizeA(size, FLT_MAX, 0.0f, text_begin, text_end).x;
    if (draw_list && !hint.text.empty()) {
      const float y = std::floor(cy - kit::CapitalCentre(body, size) / 2.0f + 0.5f);
      draw_list->AddText(body, size, ImVec2(x, y), ColorWithAlpha(theme.text, 0.85f), text_begin, text_end);
    }
    x += tw + 12.0f * s;
  }
  return x - start.x - 12.0f * s;
}

Launcher::Launcher(LauncherConfig moved) : config(std::move(moved)), ui(*this) {
  if (config.fonts.base_size <= 0.0f) config.fonts.base_size = 16.0f;
  const int page_count = static_cast<int>(config.pages.size());
  current_page = std::clamp(config.initial_page, 0, std::max(1, page_count) - 1);
  pending_page = -1;
  if (config.settings) {
    for (const std::string& key : config.tracked_keys) tracked_values.push_back(config.settings->Get(key, ""));
  }
  autoplay_frames = AutoplayFrames();
}

Launcher::~Launcher() {
  if (nav_saved && ImGui::GetCurrentContext()) {
    ImGui::GetIO().ConfigFlags |= saved_nav_flags;
  }
}

void Launcher::ShowStatus(const std::string& message, double seconds) {
  const char* shown = Tr(message.c_str());
  status_text = shown ? shown : "";
  status_until = ImGui::GetTime() + seconds;
}

void Launcher::FocusPlay() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  focus_play_ = true;
  focus_play_ring_ = g.NavId != 0 && !g.NavDisableHighlight;
}

void Launcher::SelectPage(int index) {
  if (index >= 0 && index < static_cast<int>(config.pages.size())) pending_page = index;
}

int Launcher::FindPage(std::string_view title) const {
  for (size_t i = 0; i < config.pages.size(); ++i) {
    if (config.pages[i].title == title) return static_cast<int>(i);
  }
  return -1;
}

FrameResult Launcher::Frame() {
  // 1. A page switch asked for in the last frame; it ends any key capture.
  if (pending_page >= 0) {
    current_page = pending_page;
    pending_page = -1;
    ui.capture_id.clear();
  }
  capture_at_frame_start_ = !ui.capture_id.empty();
  // Keyboard and gamepad navigation across the panels.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  focus_page_body_ = false;
  focus_current_entry_ = false;
  const bool nav_pressed = [] {
    for (ImGuiNavInput input : {ImGuiNavInput_KeyLeft_, ImGuiNavInput_KeyRight_, ImGuiNavInput_KeyUp_,
                                ImGuiNavInput_KeyDown_, ImGuiNavInput_DpadLeft, ImGuiNavInput_DpadRight,
                                ImGuiNavInput_DpadUp, ImGuiNavInput_DpadDown, ImGuiNavInput_LStickLeft,
                                ImGuiNavInput_LStickRight, ImGuiNavInput_LStickUp, ImGuiNavInput_LStickDown}) {
      if (ImGui::IsNavInputTest(input, ImGuiInputReadMode_Pressed)) return true;
    }
    return false;
  }();
  const bool nav_enabled =
      (g.IO.ConfigFlags & (ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad)) != 0;
  if (nav_enabled && nav_pressed && !capture_at_frame_start_ && (g.NavId == 0 || g.NavDisableHighlight)) {
    // The first direction (at the start, or after the mouse was used) shows where the focus is instead of
    // moving it unseen: on the focused control, or on the open page's entry when nothing has the focus.
    ImGui::NavMoveRequestCancel();
    g.NavInitRequest = g.NavInitRequestFromMove = false;
    g.NavInitResultId = 0;
    g.NavDisableHighlight = false;
    focus_current_entry_ = g.NavId == 0;
  } else if (gone_control_ != 0 && g.NavId == gone_control_ && !g.NavDisableHighlight) {
    // The control that shows the focus ring was drawn in neither of the last two frames (it went, or took another
    // identity): its ring shows nowhere, and Enter or Space would use nothing. The open page's entry takes the
    // focus and shows it, unless the page gives it to a control of its own in this frame.
    ImGui::NavMoveRequestCancel();
    focus_current_entry_ = true;
  } else if (g.NavMoveScoringItems && g.NavMoveDir == ImGuiDir_Right && g.NavWindow &&
             std::string_view(g.NavWindow->Name).find("/##sidebar") != std::string_view::npos) {
    // Right from the page list goes to the open page's first control, wherever it stands: ImGui's own move to
    // the right only finds a control at the same height as the entry, and there often is none.
    ImGui::NavMoveRequestCancel();
    focus_page_body_ = true;
  } else if (nav_enabled && !capture_at_frame_start_ && g.NavId != 0 && !g.NavDisableHighlight && g.NavWindow &&
             std::string_view(g.NavWindow->Name).find("/##sidebar") != std::string_view::npos &&
             lumo::IsKeyPressed(Key_Tab, true) && !g.IO.KeyCtrl && !g.IO.KeyAlt && !g.IO.KeyShift) {
    // Tab from the page list goes on to the open page's first control, as Right does: ImGui's own Tab moves only
    // between text fields, and the page list has none.
    focus_page_body_ = true;
  }
  gone_control_ = 0;
  // Enter uses the control that shows the focus ring (PLAY among them); it plays only where none shows it.
  if (!capture_at_frame_start_) kit::EnterUsesFocusedControl();
  // A folder, file or page that the desktop could not open says so in the footer.
  const std::string open_failure = TakeOpenFailure();
  if (!open_failure.empty()) ShowStatus(open_failure, 8.0);
  popup_at_frame_start_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);

  // 2. Fonts: fill the gaps.
  Fonts& fonts = config.fonts;
  if (!fonts.body) fonts.body = ImGui::GetFont();
  if (!fonts.heading) fonts.heading = fonts.bold ? fonts.bold : fonts.body;
  if (!fonts.bold) fonts.bold = fonts.heading;

  // 3. Style, scale and density.
  const ImGuiStyle saved_style = ImGui::GetStyle();
  kit::PushFont(fonts.body, fonts.base_size);
  const float s = ImGui::GetFontSize() / fonts.base_size;
  const float fb = ImGui::GetIO().DisplayFramebufferScale.x;
  ui_scale = s;
  pixel_density = std::max(1.0f, density_override > 0.0f ? density_override : fb);
  ui.scale = ui_scale;
  ui.pixel_scale = pixel_density;

  // 4. The launcher's look.
  ImGuiStyle& style = ImGui::GetStyle();
  const Theme& theme = config.theme;
  style.WindowPadding = ImVec2(14 * s, 12 * s);
  style.WindowRounding = 0;
  style.WindowBorderSize = 0;
  style.ChildRounding = 12 * s;
  style.ChildBorderSize = 0;
  style.PopupRounding = 8 * s;
  style.PopupBorderSize = 0;
  style.FramePadding = ImVec2(12 * s, std::max(0.0f, (34.0f - fonts.base_size) / 2.0f * s));
  style.FrameRounding = 7 * s;
  style.FrameBorderSize = 0;
  style.ItemSpacing = ImVec2(8 * s, 6 * s);
  style.ItemInnerSpacing = ImVec2(8 * s, 6 * s);
  style.CellPadding = ImVec2(0, 8 * s);
  style.ScrollbarSize = 10 * s;
  style.ScrollbarRounding = 8 * s;
  style.GrabMinSize = 14 * s;
  style.GrabRounding = 7 * s;
  style.TabRounding = 7 * s;
  style.SelectableTextAlign = ImVec2(0, 0.5f);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = theme.text;
  c[ImGuiCol_TextDisabled] = theme.text_dim;
  c[ImGuiCol_WindowBg] = theme.background;
  c[ImGuiCol_ChildBg] = theme.panel;
  c[ImGuiCol_PopupBg] = WithAlpha(theme.popup, 1.0f);  // a list over the page hides what lies under it
  c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = c[ImGuiCol_Header] = theme.control;
  c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_ButtonHovered] = c[ImGuiCol_HeaderHovered] = c[ImGuiCol_ScrollbarGrab] =
      theme.control_hovered;
  c[ImGuiCol_FrameBgActive] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] =
      c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ScrollbarGrabActive] = theme.control_active;
  c[ImGuiCol_ScrollbarBg] = c[ImGuiCol_TableRowBg] = c[ImGuiCol_TableRowBgAlt] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_CheckMark] = c[ImGuiCol_SliderGrab] = c[ImGuiCol_PlotHistogram] = theme.accent;
  // The focus ring in the text colour: it must show around the accent-coloured buttons and the open page too.
  c[ImGuiCol_NavHighlight] = theme.text;
  c[ImGuiCol_SliderGrabActive] = c[ImGuiCol_PlotHistogramHovered] = theme.accent_hovered;
  c[ImGuiCol_Separator] = c[ImGuiCol_TableBorderLight] = theme.separator;
  c[ImGuiCol_TableBorderStrong] = theme.border;
  c[ImGuiCol_TextSelectedBg] = WithAlpha(theme.accent, 0.35f);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.6f);

  // 5. The window over the whole main viewport.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin("##lumo_launcher", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar();

  // 6. Layout.
  const float W = viewport->Size.x;
  const float H = viewport->Size.y;
  const float header = std::min(140 * s, std::max(88 * s, 0.145f * H));
  const float margin = 14 * s;
  const float footer = 60 * s;
  const float sidebar = std::min(176 * s, std::max(168 * s, 0.15f * W));
  const float panel_top = header + 6 * s;
  const float panel_height = std::max(100 * s, H - header - 6 * s - footer);
  DrawHeader(viewport->Pos, W, header);
  ImGui::SetCursorPos(ImVec2(margin, panel_top));
  DrawSidebar(ImVec2(sidebar, panel_height));
  ImGui::SetCursorPos(ImVec2(sidebar + 2 * margin, panel_top));
  DrawContent(ImVec2(W - sidebar - 3 * margin, panel_height));
  DrawFooter(ImVec2(viewport->Pos.x + margin, viewport->Pos.y + H - footer), W - 2 * margin, footer);
  HandleShortcuts();
  DrawPrompt();
  // Every control of the launcher is drawn by now: a focused control drawn neither in this frame nor in the last
  // is gone (ImGui forgets it only when another takes the focus).
  if (nav_enabled && !capture_at_frame_start_ && ui.capture_id.empty() && kit::FocusedControlGone() &&
      !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
    gone_control_ = g.NavId;
  }
  // Down from the open page's last control goes to PLAY, which the footer names for Enter: ImGui's own move takes
  // the nearest control below, which is often an entry of the page list beside the page, or Quit.
  if (g.NavMoveScoringItems && g.NavMoveDir == ImGuiDir_Down && g.NavWindow && g.NavWindow->ID == page_body_window_ &&
      g.NavMoveResultLocal.ID == 0 && play_id_ != 0) {
    ImGui::NavMoveRequestCancel();
    ImGui::SetFocusID(play_id_, ImGui::GetCurrentWindow());
    g.NavDisableHighlight = false;
  }

  // 7.
  ImGui::End();
  kit::PopFont();
  ImGui::GetStyle() = saved_style;

  // 8. A key capture takes the keys away from keyboard navigation.
  ImGuiIO& io = ImGui::GetIO();
  if (!ui.capture_id.empty()) {
    if (!nav_saved) {
      saved_nav_flags = io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard;
      nav_saved = true;
    }
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  } else if (nav_saved) {
    io.ConfigFlags |= saved_nav_flags;
    nav_saved = false;
  }

  // 9. The frame's answer.
  if (quit_requested) {
    quit_requested = false;
    play_requested = false;
    return FrameResult::Quit;
  }
  if (autoplay_frames > 0 && --autoplay_frames == 0) {
    prompt_confirmed = true;
    play_requested = true;
  }
  if (play_requested) {
    play_requested = false;
    return TryPlay() ? FrameResult::Play : FrameResult::Running;
  }
  return FrameResult::Running;
}

void Launcher::DrawPanelFrame(const ImVec2& size) {
  const float s = ui_scale;
  const float px = pixel_density;
  const float b = (std::max(1.0f, std::floor(s * px + 0.5f)) + 1.0f) / px;
  const ImVec2 cursor = ImGui::GetCursorScreenPos();
  const ImVec2 min(kit::Snap(cursor.x, px), kit::Snap(cursor.y, px));
  const ImVec2 max(min.x + kit::Snap(size.x, px), min.y + kit::Snap(size.y, px));
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(min.x - b, min.y - b), ImVec2(max.x + b, max.y + b),
                                            U32(config.theme.border), ImGui::GetStyle().ChildRounding + b);
}

void Launcher::DrawHeader(const ImVec2& pos, float width, float height) {
  const float s = ui_scale;
  const Theme& theme = config.theme;
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const ImVec2 end(pos.x + width, pos.y + height);
  draw_list->PushClipRect(pos, end, true);
  HeaderContext context{draw_list, pos, end, static_cast<float>(ImGui::GetTime()), s, &config.theme};
  if (config.header_painter) {
    config.header_painter(context);
  } else {
    const ImU32 left = U32(theme.panel);
    const ImU32 right = U32(theme.background);
    draw_list->AddRectFilledMultiColor(pos, end, left, right, right, left);
  }
  if (config.header_left_glow) {
    const ImU32 strong = ColorWithAlpha(theme.background, 0.82f);
    const ImU32 clear = ColorWithAlpha(theme.background, 0.0f);
    draw_list->AddRectFilledMultiColor(pos, ImVec2(pos.x + 0.65f * width, end.y), strong, clear, clear, strong);
  }
  if (config.header_bottom_fade) {
    const ImU32 clear = ColorWithAlpha(theme.background, 0.0f);
    const ImU32 solid = ColorWithAlpha(theme.background, 1.0f);
    draw_list->AddRectFilledMultiColor(ImVec2(pos.x, end.y - 0.35f * height), end, clear, clear, solid, solid);
  }
  float x = pos.x + 24 * s;
  if (config.header_logo) {
    const float side = 0.46f * height;
    const ImVec2 min(x, pos.y + (height - side) * 0.45f);
    draw_list->AddImageRounded(config.header_logo, min, ImVec2(min.x + side, min.y + side), ImVec2(0, 0),
                               ImVec2(1, 1), IM_COL32_WHITE, 10 * s);
    x += side + 20 * s;
  }
  const float t = std::min(44 * s, std::max(30 * s, 0.34f * height));
  const float y = pos.y + height / 2 - 0.85f * t;
  ImFont* heading = config.fonts.heading;
  draw_list->AddText(heading, t, ImVec2(x + 2 * s, y + 3 * s), config.title_shadow_color, config.title.c_str());
  draw_list->AddText(heading, t, ImVec2(x, y), IM_COL32_WHITE, config.title.c_str());

  const ImU32 subtitle_color = U32(config.has_subtitle_color ? config.subtitle_color : theme.accent);
  const ImVec2 subtitle(x + 2 * s, y + 1.15f * t);
  if (!config.subtitle_segments.empty()) {
    ImGui::PushID("##subtitle");
    float sx = subtitle.x;
    for (size_t i = 0; i < config.subtitle_segments.size(); ++i) {
      const SubtitleSegment& segment = config.subtitle_segments[i];
      ImGui::PushID(static_cast<int>(i));
      sx += DrawLink(draw_list, "##segment", ImVec2(sx, subtitle.y), config.fonts.bold, 15 * s, subtitle_color,
                     Tr(segment.text.c_str()), segment.url);
      ImGui::PopID();
    }
    ImGui::PopID();
  } else if (!config.subtitle.empty()) {
    draw_list->AddText(config.fonts.bold, 15 * s, subtitle, subtitle_color, Tr(config.subtitle.c_str()));
  }
  draw_list->PopClipRect();
}

void Launcher::DrawSidebar(const ImVec2& size) {
  const float s = ui_scale;
  const float px = pixel_density;
  const Theme& theme = config.theme;
  DrawPanelFrame(size);
  // The panels are flattened for navigation: the arrows and the gamepad move between the page list, the page's
  // controls and the footer's buttons as one set of items, in reading order.
  ImGui::BeginChild("##sidebar", size, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NavFlattened);
  const int n = static_cast<int>(config.pages.size());
  if (n > 0) {
    const float entry =
        // Below 32 only when the entries would not fit otherwise (a very low window): none may be cut off.
        std::clamp(std::floor((size.y / s - 12 - 2 * static_cast<float>(n - 1)) / static_cast<float>(n)), 22.0f,
                   42.0f) *
        s;
    ImGui::SetCursorPos(ImVec2(6 * s, 6 * s));
    kit::PushFont(config.fonts.bold, 17);
    const float c = kit::CapitalCentre(ImGui::GetFont(), ImGui::GetFontSize());
    const int g = static_cast<int>(21 * s * px + 0.5f);
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    for (int i = 0; i < n; ++i) {
      const Page& page = config.pages[i];
      ImGui::SetCursorPosX(6 * s);
      ImGui::PushID(i);
      const ImVec2 top = ImGui::GetCursorScreenPos();
      const ImVec2 box(size.x - 12 * s, entry);
      if (ImGui::InvisibleButton("##page", box)) pending_page = i;
      const bool hovered = ImGui::IsItemHovered();
      const bool selected = i == current_page;
      // Keyboard and gamepad navigation starts at the open page's entry.
      if (selected) ImGui::SetItemDefaultFocus();
      if (selected && focus_current_entry_) {
        ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
        ImGui::GetCurrentContext()->NavDisableHighlight = false;
        focus_current_entry_ = false;
      }
      kit::FocusRing(8 * s);
      const float mid = std::floor(top.y + entry / 2);
      if (selected || hovered) {
        draw_list->AddRectFilled(top, ImVec2(top.x + box.x, top.y + box.y),
                                 U32(selected ? theme.accent : theme.control), 8 * s);
      }
      if (page.icon) {
        if (ImTextureID texture = page.icon(g)) {
          const float side = static_cast<float>(g) / px;
          const float ix = std::floor((top.x + 12 * s) * px) / px;
          const float iy = std::floor((mid - side / 2) * px + 0.5f) / px;
          const ImVec4& tint = selected ? theme.on_accent : hovered ? theme.text : theme.text_dim;
          draw_list->AddImage(texture, ImVec2(ix, iy), ImVec2(ix + side, iy + side), ImVec2(0, 0), ImVec2(1, 1),
                              U32(tint));
        }
      }
      const bool badge = page.badge && page.badge();
      // A title too long for its entry (the narrowest sidebar, a long translation) is drawn smaller, so that it ends
      // inside the entry's box and before the badge instead of running under them.
      const char* title = Tr(page.title.c_str());
      const float room = box.x - 44 * s - (badge ? 18 * s + 4.5f * s + 6 * s : 8 * s);
      const float title_width = ImGui::CalcTextSize(title).x;
      float title_size = ImGui::GetFontSize();
      float title_c = c;
      if (title_width > room && room > 0) {
        title_size *= room / title_width;
        title_c = kit::CapitalCentre(ImGui::GetFont(), title_size);
      }
      draw_list->AddText(ImGui::GetFont(), title_size, ImVec2(top.x + 44 * s, std::floor(mid - title_c / 2 + 0.5f)),
                         U32(selected ? theme.on_accent : theme.text), title);
      if (badge) {
        draw_list->AddCircleFilled(ImVec2(top.x + box.x - 18 * s, top.y + entry / 2), 4.5f * s,
                                   U32(selected ? theme.on_accent : theme.warning));
      }
      ImGui::PopID();
      ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + entry + 2 * s));
    }
    ImGui::Dummy(ImVec2(0, 0));
    kit::PopFont();
  }
  ImGui::EndChild();
}

void Launcher::DrawContent(const ImVec2& size) {
  const float s = ui_scale;
  DrawPanelFrame(size);
  ImGui::BeginChild("##content", size, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NavFlattened);
  if (!config.pages.empty()) {
    const Page& page = config.pages[current_page];
    ImGui::SetCursorPos(ImVec2(18 * s, 12 * s));
    kit::PushFont(config.fonts.bold, 30);
    ImGui::TextUnformatted(Tr(page.title.c_str()));
    kit::PopFont();
    const float title_width = ImGui::GetItemRectSize().x;
    float body_top = 48 * s;
    if (!page.description.empty()) {
      const char* description = Tr(page.description.c_str());
      ImGui::PushStyleColor(ImGuiCol_Text, config.theme.text_dim);
      kit::PushFont(nullptr, 15);
      const float width = ImGui::CalcTextSize(description).x;
      if (18 * s + title_width + 12 * s + width <= size.x - 18 * s) {
        ImGui::SetCursorPos(ImVec2(18 * s + title_width + 12 * s, 24 * s));
        ImGui::TextUnformatted(description);
      } else {
        ImGui::SetCursorPos(ImVec2(18 * s, 48 * s));
        body_top = 69 * s;
        // Wider than the panel itself (a narrow window, a long translation): it wraps inside the panel, and the body
        // starts as far below its last line as it would below a single one.
        const float line = ImGui::GetTextLineHeight();
        ImGui::PushTextWrapPos(size.x - 18 * s);
        kit::WrappedText(description);
        ImGui::PopTextWrapPos();
        body_top += std::max(0.0f, ImGui::GetItemRectSize().y - line);
      }
      kit::PopFont();
      ImGui::PopStyleColor();
    }
    ImGui::SetCursorPos(ImVec2(18 * s, body_top));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::PushID(current_page);
    ImGui::SetNextWindowContentSize(ImVec2(size.x - 36 * s - ImGui::GetStyle().ScrollbarSize, 0));
    ImGui::BeginChild("##page_body", ImVec2(size.x - 36 * s, size.y - body_top - 6 * s), false,
                      ImGuiWindowFlags_NavFlattened);
    page_body_window_ = ImGui::GetCurrentWindow()->ID;
    if (focus_page_body_) {
      // The first control drawn from here on (or the page's default one) becomes the focus in the next frame.
      ImGui::FocusWindow(ImGui::GetCurrentWindow());
      ImGui::NavInitWindow(ImGui::GetCurrentWindow(), true);
      ImGui::GetCurrentContext()->NavInitRequestFromMove = true;  // a move: the focus ring shows
      focus_page_body_ = false;
    }
    ui.ResetRows();
    if (page.draw) page.draw(ui);
    ui.EndRows();
    BringTheRingIntoView();
    ImGui::Dummy(ImVec2(0, 6 * s));
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::PopStyleColor();
  }
  ImGui::EndChild();
}

void Launcher::BringTheRingIntoView() {
  // ImGui scrolls to the control its own arrow moves reach, but not to one the ring comes to otherwise: Right or Tab
  // from the page list onto the page's first control after the wheel scrolled the page, Tab onto a text field, the
  // first key showing where the focus is. Such a control out of view is scrolled into view, once.
  ImGuiContext& g = *ImGui::GetCurrentContext();
  ImGuiWindow* body = ImGui::GetCurrentWindow();
  if (g.NavId == 0 || g.NavDisableHighlight) {
    ring_brought_into_view_ = 0;
    return;
  }
  if (g.NavId == ring_brought_into_view_ || !g.NavIdIsAlive || !g.NavWindow) return;
  const ImGuiWindow* in = g.NavWindow;  // the body, or a window inside it (a text box's)
  while (in && in != body) in = in->ParentWindow;
  if (!in) return;
  ring_brought_into_view_ = g.NavId;
  ImRect item = g.NavWindow->NavRectRel[g.NavLayer];  // relative to where its window's content starts
  item.Translate(g.NavWindow->DC.CursorStartPos);
  if (item.Min.y < body->InnerRect.Min.y || item.Max.y > body->InnerRect.Max.y) {
    ImGui::ScrollToBringRectIntoView(body, item);
  }
}

void Launcher::DrawFooter(const ImVec2& pos, float width, float height) {
  const float s = ui_scale;
  const float px = pixel_density;
  const Theme& theme = config.theme;
  const Fonts& fonts = config.fonts;
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const float cy = pos.y + height / 2;

  // 1. Hints and note lines (views into the translated texts).
  const std::vector<KeyHint> hints = ParseKeyHints(Tr(config.key_hints.c_str()));
  const std::vector<std::string_view> note = SplitSentences(Tr(config.footer_note.c_str()));

  // 2. Measures.
  const float hw = DrawKeyHints(nullptr, hints, fonts, theme, ImVec2(pos.x, cy), s);
  const float g = 10 * s;
  const float play_x = pos.x + width - 190 * s;
  const float quit_x = play_x - 2 * 108 * s - 2 * g;
  const float x1 = std::floor(pos.x + hw + 2 * g);
  float lw = 0;
  for (std::string_view line : note) {
    lw = std::max(lw, fonts.body->CalcTextSizeA(15 * s, FLT_MAX, 0, line.data(), line.data() + line.size()).x);
  }

  // 3. Sponsor button, when there is room for it.
  float e = quit_x;
  bool note_shows = true;
  if (!config.sponsor_url.empty()) {
    const float fs = ImGui::GetFontSize();
    const float label_width = fonts.bold->CalcTextSizeA(fs, FLT_MAX, 0, Tr(config.sponsor_label.c_str())).x;
    const float bw = SponsorButtonWidth(config.sponsor_icon != 0, label_width, fs, s);
    const float sponsor_x = quit_x - g - bw;
    note_shows = x1 + lw + g <= sponsor_x;
    if (note_shows || pos.x + hw + g <= sponsor_x) {
      e = sponsor_x;
      if (DrawSponsorButton("##sponsor_footer", config.sponsor_label, config.sponsor_url, config.sponsor_icon,
                            ImVec2(e, cy - 18 * s), ImVec2(bw, 36 * s), fonts.bold, fs, s)) {
        OpenWithShell(config.sponsor_url);
      }
    } else {
      note_shows = true;
    }
  }

  // Nothing on the left may reach under the buttons: in a narrow window the hints, then the note, give way.
  const bool hints_fit = pos.x + hw + g <= e;
  const float text_x = hints_fit ? x1 : pos.x;
  note_shows = note_shows && text_x + lw + g <= e;

  // 4. Status message: on one line after the hints when it fits there, else in place of the hints, in two lines
  // when it needs them.
  const bool status_shows = !status_text.empty() && ImGui::GetTime() < status_until;
  bool status_replaces_hints = !hints_fit;
  if (status_shows) {
    const float sw = fonts.bold->CalcTextSizeA(15 * s, FLT_MAX, 0, status_text.c_str()).x;
    status_replaces_hints = status_replaces_hints || x1 + sw + g > e;
  }
  const float status_x = status_replaces_hints ? pos.x : x1;
  const std::vector<std::string_view> status_lines =
      status_shows ? WrapFooterStatus(status_text, fonts.bold, 15 * s, e - g - status_x)
                   : std::vector<std::string_view>();

  // 5. Hints and the hairline after them.
  if (!status_replaces_hints) {
    DrawKeyHints(draw_list, hints, fonts, theme, ImVec2(pos.x, cy), s);
    if (!hints.empty() && (note_shows || status_shows)) {
      const float thickness = std::max(1.0f, std::floor(s * px)) / px;
      const float lx = std::floor(pos.x + hw + g);
      draw_list->AddRectFilled(ImVec2(lx, cy - 14 * s), ImVec2(lx + thickness, cy + 14 * s), U32(theme.separator));
    }
  }

  // 6. Status, or else the note.
  if (status_shows) {
    const float c = kit::CapitalCentre(fonts.bold, 15 * s);
    const float line_height = 18 * s;
    // A status longer than two lines of the room before the buttons is cut there.
    draw_list->PushClipRect(ImVec2(pos.x, pos.y), ImVec2(std::max(pos.x, e - g), pos.y + height), true);
    float y = cy - line_height * static_cast<float>(status_lines.size() - 1) / 2;
    for (std::string_view line : status_lines) {
      draw_list->AddText(fonts.bold, 15 * s, ImVec2(status_x, std::floor(y - c / 2 + 0.5f)), U32(theme.accent),
                         line.data(), line.data() + line.size());
      y += line_height;
    }
    draw_list->PopClipRect();
  } else if (note_shows && !note.empty()) {
    const float line_height = 18 * s;
    float y = cy - line_height * static_cast<float>(note.size()) / 2;
    for (std::string_view line : note) {
      draw_list->AddText(fonts.body, 15 * s, ImVec2(text_x, y + (line_height - 15 * s) / 2), U32(theme.text_dim),
                         line.data(), line.data() + line.size());
      y += line_height;
    }
  }

  // 7. Quit and Save.
  ImGui::SetCursorScreenPos(ImVec2(quit_x, cy - 18 * s));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 12 * s);
  if (ImGui::Button(Tr("Quit"), ImVec2(108 * s, 36 * s))) quit_requested = true;
  ImGui::SameLine(0, g);
  if (ImGui::Button(Tr("Save"), ImVec2(108 * s, 36 * s))) Save();
  ImGui::PopStyleVar();

  // 8. PLAY.
  const PlayCheck check = config.play_check ? config.play_check() : PlayCheck{};
  ImGui::SetCursorScreenPos(ImVec2(play_x, cy - 21 * s));
  DrawPlayButton(ImVec2(190 * s, 42 * s), check.ok);
}

void Launcher::DrawPlayButton(const ImVec2& size, bool ready) {
  const float s = ui_scale;
  const Theme& theme = config.theme;
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  const bool pressed = ImGui::InvisibleButton("##play", size);
  play_id_ = ImGui::GetItemID();
  if (focus_play_ && !popup_at_frame_start_ &&
      !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
    ImGui::SetFocusID(play_id_, ImGui::GetCurrentWindow());
    ImGuiContext& g = *ImGui::GetCurrentContext();
    g.NavDisableHighlight = !focus_play_ring_;
    if (focus_play_ring_) g.NavDisableMouseHover = g.NavMousePosDirty = true;
    focus_play_ = false;
  }
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  const float r = size.y / 2;
  const float alpha = ImGui::GetStyle().Alpha;
  if (ready) {
    const float glow = 3 * s;
    draw_list->AddRectFilled(ImVec2(min.x - glow, min.y - glow), ImVec2(max.x + glow, max.y + glow),
                             ColorWithAlpha(theme.accent, (hovered ? 0.35f : 0.18f) * alpha), r + glow);
    const float f = 0.5f * std::sin(3 * static_cast<float>(ImGui::GetTime())) + 0.5f;
    const float d = (4 * f + 3) * s;
    draw_list->AddRect(ImVec2(min.x - d, min.y - d), ImVec2(max.x + d, max.y + d),
                       ColorWithAlpha(theme.accent, (1 - f) * 0.45f * alpha), r + d, 0, 2 * s);
    draw_list->AddRectFilled(min, max, U32(hovered ? theme.accent_hovered : theme.accent), r);
  } else {
    draw_list->AddRectFilled(min, max, U32(hovered ? theme.control_hovered : theme.control), r);
  }
  const ImU32 color = U32(ready ? theme.on_accent : theme.text_dim);
  ImFont* heading = config.fonts.heading;
  const char* label = Tr("PLAY");
  const float size_px = 20 * s;
  const ImVec2 label_size = heading->CalcTextSizeA(size_px, FLT_MAX, 0, label);
  const float q = 10 * s;
  const float gap = 12 * s;
  const float group = label_size.x + gap + q;
  const float left = min.x + (size.x - group) / 2;
  const float centre = min.y + size.y / 2;
  draw_list->AddText(heading, size_px, ImVec2(left, centre - label_size.y / 2), color, label);
  const float tx = left + label_size.x + gap;
  const float th = 1.2f * q;
  draw_list->AddTriangleFilled(ImVec2(tx, centre - th / 2), ImVec2(tx + q, centre), ImVec2(tx, centre + th / 2),
                               color);
  // The focus ring last, over the glow and the pulse that lie where it goes, so that it shows as on every control.
  kit::FocusRing(r);
  if (pressed) play_requested = true;
}

void Launcher::HandleShortcuts() {
  if (capture_at_frame_start_ || !ui.capture_id.empty()) return;
  if (popup_at_frame_start_ ||
      ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
    return;
  }
  const bool ctrl = lumo::IsKeyDown(Key_LeftCtrl) || lumo::IsKeyDown(Key_RightCtrl);
  if (ctrl && lumo::IsKeyPressed(Key_S, false)) {
    Save();
    return;
  }
  // Alt+F4 quits, as the footer's hint says, also where the desktop does not turn it into closing the window.
  const bool alt = lumo::IsKeyDown(Key_LeftAlt) || lumo::IsKeyDown(Key_RightAlt);
  if (alt && lumo::IsKeyPressed(Key_F4, false)) {
    quit_requested = true;
    return;
  }
  if (ImGui::GetIO().WantTextInput) return;
  if (lumo::IsKeyPressed(Key_GamepadStart, false)) play_requested = true;
  // Enter plays where no control shows the focus ring, as the footer says; where one does, Enter has used that
  // control (at the start of the frame, or as ImGui opens a text field, slider or number for typing). Space plays
  // only from PLAY itself, which it presses as it presses any focused control. A focused control that went shows
  // its ring nowhere for a frame, until the open page's entry takes the focus: there Enter plays nothing either.
  const bool enter = lumo::IsKeyPressed(Key_Enter, false) || lumo::IsKeyPressed(Key_KeypadEnter, false);
  if (enter && !ImGui::IsAnyItemActive() && !ImGui::GetIO().NavVisible) play_requested = true;
  if (lumo::IsKeyPressed(Key_Escape, false)) quit_requested = true;
}

}  // namespace lumo
