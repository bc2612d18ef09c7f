// The kit's translator, colour tables, fonts and the small context queries.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/settings_store.h"

namespace lumo {

namespace {

Translator g_translator = nullptr;

const ImVec4 kSeparator(46.0f / 255.0f, 59.0f / 255.0f, 84.0f / 255.0f, 1.0f);
const ImVec4 kBorder(58.0f / 255.0f, 74.0f / 255.0f, 102.0f / 255.0f, 1.0f);

}  // namespace

void SetTranslator(Translator translator) { g_translator = translator; }

const char* Tr(const char* text) {
  if (!text || !g_translator) return text;
  return g_translator(text);
}

ImU32 ColorWithAlpha(const ImVec4& color, float factor) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(color.x, color.y, color.z, color.w * factor));
}

Theme DefaultTheme() {
  Theme t;
  t.background = ImVec4(0.027f, 0.039f, 0.086f, 1.0f);
  t.panel = ImVec4(0.055f, 0.082f, 0.165f, 1.0f);
  t.control = ImVec4(0.09f, 0.129f, 0.247f, 1.0f);
  t.control_hovered = ImVec4(0.125f, 0.176f, 0.325f, 1.0f);
  t.control_active = ImVec4(0.153f, 0.212f, 0.384f, 1.0f);
  t.popup = ImVec4(0.075f, 0.11f, 0.212f, 0.99f);
  t.accent = ImVec4(0.545f, 0.835f, 0.314f, 1.0f);
  t.accent_hovered = ImVec4(0.651f, 0.91f, 0.416f, 1.0f);
  t.on_accent = ImVec4(0.035f, 0.09f, 0.031f, 1.0f);
  t.text = ImVec4(0.95f, 0.97f, 1.0f, 1.0f);
  t.text_dim = ImVec4(0.58f, 0.659f, 0.8f, 1.0f);
  t.separator = kSeparator;
  t.border = kBorder;
  t.ok_fill = ImVec4(0.118f, 0.42f, 0.239f, 1.0f);
  t.warning_fill = ImVec4(0.49f, 0.318f, 0.09f, 1.0f);
  t.ok = ImVec4(0.55f, 0.95f, 0.7f, 1.0f);
  t.warning = ImVec4(1.0f, 0.7f, 0.3f, 1.0f);
  return t;
}

Theme OceanTheme() {
  Theme t;
  t.background = ImVec4(0.035f, 0.1f, 0.2f, 1.0f);
  t.panel = ImVec4(0.07f, 0.17f, 0.32f, 1.0f);
  t.control = ImVec4(0.12f, 0.27f, 0.49f, 1.0f);
  t.control_hovered = ImVec4(0.18f, 0.37f, 0.64f, 1.0f);
  t.control_active = ImVec4(0.22f, 0.43f, 0.72f, 1.0f);
  t.popup = ImVec4(0.08f, 0.19f, 0.36f, 0.98f);
  t.accent = ImVec4(1.0f, 0.79f, 0.24f, 1.0f);
  t.accent_hovered = ImVec4(1.0f, 0.62f, 0.2f, 1.0f);
  t.on_accent = ImVec4(0.08f, 0.12f, 0.22f, 1.0f);
  t.text = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
  t.text_dim = ImVec4(0.66f, 0.76f, 0.91f, 1.0f);
  t.separator = kSeparator;
  t.border = kBorder;
  t.ok_fill = ImVec4(0.11f, 0.431f, 0.282f, 1.0f);
  t.warning_fill = ImVec4(0.588f, 0.322f, 0.078f, 1.0f);
  t.ok = ImVec4(0.47f, 0.9f, 0.63f, 1.0f);
  t.warning = ImVec4(1.0f, 0.78f, 0.35f, 1.0f);
  return t;
}

Theme EmberTheme() {
  Theme t;
  t.background = ImVec4(0.055f, 0.047f, 0.051f, 1.0f);
  t.panel = ImVec4(0.098f, 0.082f, 0.086f, 1.0f);
  t.control = ImVec4(0.157f, 0.129f, 0.133f, 1.0f);
  t.control_hovered = ImVec4(0.212f, 0.173f, 0.176f, 1.0f);
  t.control_active = ImVec4(0.255f, 0.204f, 0.208f, 1.0f);
  t.popup = ImVec4(0.12f, 0.1f, 0.104f, 0.99f);
  t.accent = ImVec4(0.91f, 0.3f, 0.24f, 1.0f);
  t.accent_hovered = ImVec4(0.97f, 0.42f, 0.34f, 1.0f);
  t.on_accent = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
  t.text = ImVec4(0.97f, 0.95f, 0.94f, 1.0f);
  t.text_dim = ImVec4(0.7f, 0.63f, 0.62f, 1.0f);
  t.separator = kSeparator;
  t.border = kBorder;
  t.ok_fill = ImVec4(0.118f, 0.4f, 0.239f, 1.0f);
  t.warning_fill = ImVec4(0.52f, 0.3f, 0.08f, 1.0f);
  t.ok = ImVec4(0.55f, 0.95f, 0.7f, 1.0f);
  t.warning = ImVec4(1.0f, 0.7f, 0.3f, 1.0f);
  return t;
}

Theme WithAccent(const Theme& base, const ImVec4& a) {
  Theme t = base;
  t.accent = a;
  auto toward = [](float from, float to, float k) { return from + k * (to - from); };
  t.accent_hovered = ImVec4(toward(a.x, 1.0f, 0.18f), toward(a.y, 1.0f, 0.18f), toward(a.z, 1.0f, 0.18f),
                            toward(a.w, 1.0f, 0.18f));
  const float luminance = 0.2126f * a.x + 0.7152f * a.y + 0.0722f * a.z;
  if (luminance > 0.45f) {
    // A light accent carries a near-black shade of itself.
    t.on_accent = ImVec4(toward(a.x, 0.0f, 0.88f), toward(a.y, 0.0f, 0.88f), toward(a.z, 0.0f, 0.88f),
                         toward(a.w, 1.0f, 0.88f));
  } else {
    t.on_accent = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
  }
  return t;
}

Fonts LoadSystemFonts(float size) {
  const char* windir = std::getenv("WINDIR");
  const std::string folder = std::string(windir ? windir : "C:\\Windows") + "\\Fonts\\";
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  auto load = [&](const char* name) -> ImFont* {
    const std::string path = folder + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::fclose(file);
    return atlas->AddFontFromFileTTF(path.c_str(), size);
  };
  Fonts fonts;
  fonts.body = load("segoeui.ttf");
  fonts.bold = load("seguisb.ttf");
  fonts.heading = load("segoeuib.ttf");
  if (!fonts.body) fonts.body = atlas->AddFontDefault();
  if (!fonts.heading) fonts.heading = fonts.body;
  if (!fonts.bold) fonts.bold = fonts.heading;
  ImGui::GetIO().FontDefault = fonts.body;
  fonts.base_size = size;
  return fonts;
}

bool ShouldShowLauncher(const SettingsStore* store, std::string_view key, bool may_skip, bool force) {
  if (force || !may_skip || IsShiftHeld()) return true;
  return store ? store->GetBool(key, true) : true;
}

const ImVec4* LauncherUi_Colors(const Ui& ui) { return &ui.launcher.config.theme.background; }

const Fonts& LauncherUi_Fonts(const Ui& ui) { return ui.launcher.config.fonts; }

SettingsStore* LauncherUi_Settings(const Ui& ui) { return ui.launcher.config.settings; }

void Ui::ShowStatus(const std::string& message, double seconds) { launcher.ShowStatus(message, seconds); }

}  // namespace lumo
