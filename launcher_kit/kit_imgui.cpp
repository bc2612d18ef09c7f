#include "launcher_kit/kit_imgui.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumo::kit {

namespace {

struct SavedFont {
  ImFont* font;
  float scale;
};

// The fonts' own scales before each push; the font push of this ImGui has no size, so the size goes into the
// pushed font's scale for as long as it is pushed.
std::vector<SavedFont>& FontStack() {
  static std::vector<SavedFont> stack;
  return stack;
}

// Characters a field could not take in the frame it opened: ImGui's text input drops the characters of the frame
// in which the keyboard opens it.
struct HeldCharacters {
  ImGuiID id = 0;
  int frame = -1;
  std::vector<ImWchar> characters;  // not an ImVector: its copy hands memcpy a null pointer when empty
  // Space opened the field before its character came (an input method may send it a frame later): a space first
  // in the next frame is that character.
  bool space_to_come = false;
};

HeldCharacters& Held() {
  static HeldCharacters held;
  return held;
}

// The focused control that the last frame did not draw, recorded as each frame begins (ImGui forgets at the start
// of a frame whether it saw the focused control in the last one). One record per ImGui context, which frees it when
// it shuts down.
struct FocusedControlRecord {
  ImGuiID not_drawn = 0;
};

void RecordFocusedControl(ImGuiContext* context, ImGuiContextHook* hook) {
  static_cast<FocusedControlRecord*>(hook->UserData)->not_drawn =
      context->NavId != 0 && !context->NavIdIsAlive ? context->NavId : 0;
}

void ForgetFocusedControl(ImGuiContext*, ImGuiContextHook* hook) {
  delete static_cast<FocusedControlRecord*>(hook->UserData);
}

const FocusedControlRecord& FocusedControl() {
  ImGuiContext& g = *GImGui;
  for (const ImGuiContextHook& hook : g.Hooks) {
    if (hook.Callback == &RecordFocusedControl) return *static_cast<const FocusedControlRecord*>(hook.UserData);
  }
  auto* record = new FocusedControlRecord;
  ImGuiContextHook hook;
  hook.Type = ImGuiContextHookType_NewFramePre;
  hook.Callback = &RecordFocusedControl;
  hook.UserData = record;
  ImGui::AddContextHook(&g, &hook);
  hook.Type = ImGuiContextHookType_Shutdown;
  hook.Callback = &ForgetFocusedControl;
  ImGui::AddContextHook(&g, &hook);
  return *record;
}

}  // namespace

bool BeginTextField(const char* label, float scale, bool several_lines) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = g.CurrentWindow;
  const ImGuiID id = window->GetID(label);
  ImVector<ImWchar>& queue = g.IO.InputQueueCharacters;
  HeldCharacters& held = Held();
  if (held.id == id) {
    if (held.frame == g.FrameCount - 1 && g.ActiveId == id) {
      // Opened by typing in the last frame: the held characters come first. A one-line field opened from the
      // keyboard has its text selected, as Enter leaves it, so they replace it; in a box of several lines the caret
      // goes after the text, so they add to it.
      ImGuiInputTextState* state = ImGui::GetInputTextState(id);
      if (state && several_lines) {
        state->Stb.cursor = state->CurLenW;
        state->Stb.has_preferred_x = 0;
        state->ClearSelection();
      }
      std::vector<ImWchar> typed = held.characters;
      typed.insert(typed.end(), queue.begin(), queue.end());
      if (held.space_to_come && !typed.empty() && typed.front() == ' ') typed.erase(typed.begin());
      queue.resize(0);
      for (const ImWchar c : typed) queue.push_back(c);
    }
    held = HeldCharacters{};
  }
  const bool shortcut = g.IO.KeyCtrl && !g.IO.KeyAlt;  // AltGr, which types, is Ctrl+Alt
  const bool disabled = (g.CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
  const bool focused =
      g.ActiveId != id && !disabled && g.NavId == id && g.NavWindow == window && !g.NavDisableHighlight;
  if (focused && !queue.empty() && !shortcut) {
    held.id = id;
    held.frame = g.FrameCount;
    held.characters.assign(queue.begin(), queue.end());
    // Space is the key that uses the focused control: on a field it opens it for editing and types nothing.
    if (held.characters.front() == ' ') held.characters.erase(held.characters.begin());
    g.NavActivateInputId = id;  // opens the field, as Enter on it does
    g.NavActivateFlags = ImGuiActivateFlags_PreferInput;
  } else if (focused && g.NavActivateId == id && lumo::IsKeyPressed(Key_Space, false)) {
    // ImGui opens the field for the Space key in this frame; its character has not come yet.
    held = HeldCharacters{id, g.FrameCount, {}, true};
  }
  const bool open = g.ActiveId == id;
  if (open) {
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleColor(ImGuiCol_FrameBg, style.Colors[ImGuiCol_FrameBgActive]);
    ImGui::PushStyleColor(ImGuiCol_Border, style.Colors[ImGuiCol_CheckMark]);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(1.0f, std::round(2.0f * scale)));
  }
  return open;
}

void EndTextField(bool open) {
  if (!open) return;
  ImGui::PopStyleVar();
  ImGui::PopStyleColor(2);
}

bool EnterUsesFocusedControl() {
  ImGuiContext& g = *GImGui;
  if (!lumo::IsKeyPressed(Key_Enter, false) && !lumo::IsKeyPressed(Key_KeypadEnter, false)) return false;
  if (g.NavId == 0 || g.NavDisableHighlight || g.ActiveId != 0 || !g.NavWindow ||
      (g.NavWindow->Flags & ImGuiWindowFlags_NoNavInputs)) {
    return false;
  }
  // What ImGui's navigation sets for Space on the focused control, so the control takes it as pressed this frame.
  g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = g.NavId;
  return true;
}

bool FocusedControlGone() {
  const ImGuiContext& g = *GImGui;
  const FocusedControlRecord& record = FocusedControl();
  return g.NavId != 0 && !g.NavDisableHighlight && !g.NavIdIsAlive && g.NavId == record.not_drawn;
}

bool FocusRingShownOnLastItem() {
  const ImGuiContext& g = *GImGui;
  return g.NavId != 0 && g.NavId == g.LastItemData.ID && !g.NavDisableHighlight;
}

void ShowFocusRing() { GImGui->NavDisableHighlight = false; }

bool EnterPressesFocusedButton() {
  ImGuiContext& g = *GImGui;
  if (!lumo::IsKeyPressed(Key_Enter, false) && !lumo::IsKeyPressed(Key_KeypadEnter, false)) return false;
  if (!ImGui::IsItemFocused() || g.ActiveId != 0) return false;
  if (!g.NavDisableHighlight) return true;
  g.NavDisableHighlight = false;
  return false;
}

bool EnterChoosesFocusedEntry() {
  if (!EnterPressesFocusedButton()) return false;
  ImGui::CloseCurrentPopup();
  return true;
}

void PushFont(ImFont* font, float size) {
  ImGuiContext& g = *GImGui;
  if (!font) font = g.Font ? g.Font : ImGui::GetFont();
  const float global = g.IO.FontGlobalScale > 0.0f ? g.IO.FontGlobalScale : 1.0f;
  const float base = size > 0.0f ? size * global : g.FontBaseSize;
  FontStack().push_back({font, font->Scale});
  if (font->FontSize > 0.0f && base > 0.0f) font->Scale = base / (global * font->FontSize);
  ImGui::PushFont(font);
}

void PopFont() {
  auto& stack = FontStack();
  if (stack.empty()) return;
  const SavedFont saved = stack.back();
  stack.pop_back();
  saved.font->Scale = saved.scale;
  ImGui::PopFont();
}

void ProgressBar(float fraction, const ImVec2& size, const char* overlay) {
  if (fraction >= 0.0f) {
    ImGui::ProgressBar(fraction, size, overlay);
    return;
  }
  // The amount is unknown: an empty bar with a fifth-wide segment sweeping across it once a second.
  ImGui::ProgressBar(0.0f, size, "");
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  const float border = style.FrameBorderSize;
  const float left = min.x + border;
  const float right = max.x - border;
  const float width = right - left;
  constexpr float kSegment = 0.2f;
  const float t = std::fmod(-fraction, 1.0f);
  const float n0 = std::clamp(t * (1.0f + kSegment) - kSegment, 0.0f, 1.0f);
  const float n1 = std::clamp(t * (1.0f + kSegment), 0.0f, 1.0f);
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  if (n1 > n0 && width > 0.0f) {
    draw_list->AddRectFilled(ImVec2(left + n0 * width, min.y + border), ImVec2(left + n1 * width, max.y - border),
                             ImGui::GetColorU32(ImGuiCol_PlotHistogram), style.FrameRounding);
  }
  if (overlay && *overlay) {
    const ImVec2 text = ImGui::CalcTextSize(overlay);
    const float x = std::clamp(min.x + (max.x - min.x - text.x) * 0.5f, min.x, max.x);
    draw_list->PushClipRect(min, max, true);
    draw_list->AddText(ImVec2(x, min.y + (max.y - min.y - text.y) * 0.5f), ImGui::GetColorU32(ImGuiCol_Text),
                       overlay);
    draw_list->PopClipRect();
  }
}

float CapitalCentre(ImFont* font, float size) {
  if (!font || font->FontSize <= 0.0f) return size;
  const ImFontGlyph* glyph = font->FindGlyphNoFallback('H');
  if (!glyph) return size;
  return (glyph->Y0 + glyph->Y1) * (size / font->FontSize);
}

void FocusRing(float rounding) {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavDisableHighlight || g.NavId == 0 || g.NavId != g.LastItemData.ID) return;
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
  ImGui::RenderNavHighlight(g.LastItemData.Rect, g.LastItemData.ID,
                            ImGuiNavHighlightFlags_TypeDefault | ImGuiNavHighlightFlags_AlwaysDraw);
  ImGui::PopStyleVar();
}

float Snap(float v, float px) { return std::floor(v * px) / px; }

ImFont* BoldOf(const Fonts& fonts) {
  if (fonts.bold) return fonts.bold;
  if (fonts.heading) return fonts.heading;
  return BodyOf(fonts);
}

ImFont* BodyOf(const Fonts& fonts) { return fonts.body ? fonts.body : ImGui::GetFont(); }

AccentColors::AccentColors(const Theme& theme, bool active) : pushed(active) {
  if (!pushed) return;
  ImGui::PushStyleColor(ImGuiCol_Button, theme.accent);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme.accent_hovered);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme.accent_hovered);
  ImGui::PushStyleColor(ImGuiCol_Text, theme.on_accent);
}

AccentColors::~AccentColors() {
  if (pushed) ImGui::PopStyleColor(4);
}

}  // namespace lumo::kit
