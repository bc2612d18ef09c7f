/*
 * Draws the display settings and keeps the window size in step with the aspect ratio. The sizes
 * come from WindowSizePresets, grouped by an aspect index: the size combo offers the group of the
 * stored aspect, filtered by what fits the monitor, and choosing another aspect sends the current
 * size through RefitWindowSize. The values live in the settings store, which the rows read when
 * drawn and write when a choice is made. The monitor list comes from the page context and supplies
 * both the scale for the labels and the limits for the fit test.
 */
#include "src/launcher/display_page.h"

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"
#include "src/aspect_ratio.h"
#include "src/launcher/page_context.h"
#include "src/localization/ui_text.h"

namespace pugil {

// The third number is the aspect index, the same one ParseAspectRatio returns and
// kDefaultWindowSizes is indexed by. Within a group, the order here is the order in the combo.
const WindowSizePreset WindowSizePresets[kWindowSizePresetCount] = {
    {853, 480, 0},   {1280, 720, 0}, {1600, 900, 0}, {1920, 1080, 0}, {2560, 1440, 0},
    {1280, 800, 1},  {1440, 900, 1}, {1260, 540, 2}, {1680, 720, 2},  {2100, 900, 2},
    {1600, 450, 3},  {1920, 540, 3}, {1024, 768, 4}, {1280, 960, 4},  {1280, 1024, 5},
};

namespace {

// Each of these sizes also appears in WindowSizePresets under the same aspect. RefitWindowSize
// depends on that, since it returns the default only when it meets it among the presets.
constexpr WindowSize kDefaultWindowSizes[kAspectRatioCount] = {
    {1280, 720}, {1280, 800}, {1680, 720}, {1920, 540}, {1024, 768}, {1280, 1024},
};

constexpr const char* kDisplayModeHelp =
    "How the game starts. Borderless Fullscreen fills the monitor. F11 switches while playing.";
constexpr const char* kWindowSizeHelp = "The game window's size in Windowed mode.";
constexpr const char* kMonitorHelp = "The display the game opens on.";
constexpr const char* kAspectHelp = "Sets the game's target rendering format and the Window size choices.";
constexpr const char* kVsyncHelp = "On prevents tearing. Off allows it, for the lowest latency and G-Sync/FreeSync.";
constexpr const char* kPresentationHelp =
    "Controls how the rendered image fits a window or display with a different aspect ratio.";
constexpr const char* kFightAreaHelp =
    "Original keeps the game's original fight framing. Fill 16:9 expands the fight area to use the full 16:9 frame "
    "and removes the black borders from Character Select and VS.";

constexpr const char* kTearingKey = "d3d12_allow_variable_refresh_rate_and_tearing";

// The monitor the window sizes are measured against: the chosen one, else the primary, else the first.
const MonitorInfo* SizingMonitor(const std::vector<MonitorInfo>& monitors, int32_t number) {
  return ChooseMonitor(monitors, number);
}

// A size that was never stored reads as 0 by 0, which WindowSizeLabel shows as "Default".
WindowSize StoredSize(const lumo::SettingsStore& store) {
  return {store.GetInt("window_width", 0), store.GetInt("window_height", 0)};
}

int32_t StoredAspect(const lumo::SettingsStore& store) {
  return ParseAspectRatio(store.Get("pugil_aspect_ratio", "16:9"));
}

void WriteSize(lumo::SettingsStore& store, WindowSize size) {
  store.Set("window_width", std::to_string(size.width));
  store.Set("window_height", std::to_string(size.height));
}

void DrawWindowSizeCombo(lumo::SettingsStore& store, const std::vector<MonitorInfo>& monitors) {
  const WindowSize stored = StoredSize(store);
  const int32_t aspect = StoredAspect(store);
  const MonitorInfo* monitor = SizingMonitor(monitors, store.GetInt("monitor", 0));
  // With no monitor known, the scale of 1 leaves the on-screen size out of the labels.
  const float scale = monitor ? monitor->scale : 1.0f;
  const std::string preview = WindowSizeLabel(scale, stored.width, stored.height);
  if (!ImGui::BeginCombo("##window_size", preview.c_str(), ImGuiComboFlags_HeightLarge)) return;
  for (int i = 0; i < kWindowSizePresetCount; ++i) {
    const WindowSizePreset& preset = WindowSizePresets[i];
    if (preset.aspect != aspect) continue;
    const bool selected = preset.width == stored.width && preset.height == stored.height;
    // The stored size stays in the list even when it is too large for the monitor, so the current
    // choice can still be seen and focused.
    if (!selected && !PresetFits(preset, monitor)) continue;
    ImGui::PushID(i);
    const std::string label = WindowSizeLabel(scale, preset.width, preset.height);
    const bool chosen = ImGui::Selectable(label.c_str(), selected) || lumo::kit::EnterChoosesFocusedEntry();
    if (chosen && !selected) WriteSize(store, {preset.width, preset.height});
    if (selected) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

void DrawMonitorCombo(lumo::SettingsStore& store, const std::vector<MonitorInfo>& monitors) {
  // 0 means that no monitor was chosen. The preview then says "Default", but the list starts at 1
  // and has no entry for it.
  const int32_t stored = store.GetInt("monitor", 0);
  const std::string preview = MonitorName(monitors, stored);
  if (!ImGui::BeginCombo("##monitor", preview.c_str(), ImGuiComboFlags_HeightLarge)) return;
  for (size_t i = 1; i <= monitors.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i);
    const bool selected = number == stored;
    ImGui::PushID(number);
    const bool chosen =
        ImGui::Selectable(MonitorName(monitors, number).c_str(), selected) || lumo::kit::EnterChoosesFocusedEntry();
    if (chosen && !selected) {
      // The window size is left alone here; its combo measures the presets against the new monitor
      // the next time it is drawn.
      store.Set("monitor", std::to_string(number));
    }
    if (selected) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

// A two-segment row over a boolean key whose first segment stands for `first_value`.
void DrawBoolSegments(lumo::Ui& ui, lumo::SettingsStore& store, const char* label, const char* help, const char* id,
                      const char* key, bool first_value, const char* first_label, const char* second_label) {
  ui.Row(label, help);
  // A missing key counts as true whatever `first_value` is. For VSync, true belongs to the first
  // segment, so an unset tearing key shows "Off".
  const bool value = store.GetBool(key, true);
  const int current = value == first_value ? 0 : 1;
  const int clicked = ui.Segmented(id, {first_label, second_label}, current);
  // A negative result means no segment was clicked, so nothing is written.
  if (clicked < 0) return;
  const bool write = clicked == 0 ? first_value : !first_value;
  store.Set(key, write ? store.true_word() : store.false_word());
}

}  // namespace

WindowSize DefaultWindowSize(int32_t aspect) {
  // An index outside the table falls back to entry 0, which is 1280 by 720.
  return kDefaultWindowSizes[aspect >= 0 && aspect < kAspectRatioCount ? aspect : 0];
}

std::string FormatSize(int32_t width, int32_t height) {
  // The escaped bytes are the UTF-8 form of the multiplication sign, giving "1280 × 720".
  return std::to_string(width) + " \xC3\x97 " + std::to_string(height);
}

// With a scale of 1.5, 1280 by 720 becomes "1280 × 720   (1920 × 1080 on screen)". At a scale of
// exactly 1 the bracketed part is dropped, as both sizes would be the same.
std::string WindowSizeLabel(float scale, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return LocalizeUiText("Default");
  std::string label = FormatSize(width, height);
  if (scale != 1.0f) {
    const auto on_screen = [scale](int32_t side) {
      return static_cast<int32_t>(std::lround(static_cast<double>(side) * static_cast<double>(scale)));
    };
    label += LocalizeUiText("   (");
    label += FormatSize(on_screen(width), on_screen(height));
    label += LocalizeUiText(" on screen)");
  }
  return label;
}

std::string MonitorName(const std::vector<MonitorInfo>& monitors, int32_t number) {
  if (number < 1) return LocalizeUiText("Default");
  std::string name = std::string(LocalizeUiText("Display ")) + std::to_string(number);
  // This test has to come before the list is indexed, because a stored number can outlive its
  // monitor. With two monitors, 3 gives "Display 3 (not connected)".
  if (static_cast<size_t>(number) > monitors.size()) return name + LocalizeUiText(" (not connected)");
  const MonitorInfo& monitor = monitors[static_cast<size_t>(number) - 1];
  if (monitor.primary) name += LocalizeUiText(" (primary)");
  return name + "   " + FormatSize(monitor.width, monitor.height);
}

// The scaled preset has to be strictly smaller than the monitor in both directions. On a 1920 by
// 1080 monitor at scale 1.5, 1280 by 720 comes to exactly 1920 by 1080 and is refused, while 853
// by 480 fits. With no monitor to measure against, every preset passes.
bool PresetFits(const WindowSizePreset& preset, const MonitorInfo* monitor) {
  if (!monitor) return true;
  return static_cast<float>(monitor->width) > static_cast<float>(preset.width) * monitor->scale &&
         static_cast<float>(monitor->height) > static_cast<float>(preset.height) * monitor->scale;
}

// Picks a size for a newly chosen aspect in order of preference: the current size if it belongs to
// that aspect, then the aspect's default, then its widest preset that fits. For aspect 2 on a 1920
// by 1080 monitor at scale 1.25, the default 1680 by 720 needs 2100 pixels across, so the result
// is 1260 by 540.
WindowSize RefitWindowSize(int32_t aspect, WindowSize current, const MonitorInfo* monitor) {
  for (const WindowSizePreset& preset : WindowSizePresets) {
    // A matching size is kept without a fit test, so a choice already made survives a monitor it
    // is too large for.
    if (preset.aspect == aspect && preset.width == current.width && preset.height == current.height) return current;
  }
  const WindowSize standard = DefaultWindowSize(aspect);
  const WindowSizePreset* widest = nullptr;
  for (const WindowSizePreset& preset : WindowSizePresets) {
    if (preset.aspect != aspect || !PresetFits(preset, monitor)) continue;
    // The default wins as soon as it is found to fit, even over a wider preset met earlier.
    if (preset.width == standard.width && preset.height == standard.height) return standard;
    if (!widest || preset.width > widest->width) widest = &preset;
  }
  // When nothing fits, the current size comes back and the caller has nothing to write.
  return widest ? WindowSize{widest->width, widest->height} : current;
}

void DrawDisplayPage(LauncherPageContext& page, lumo::Ui& ui) {
  lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  if (!store) return;

  ui.ToggleRow("Display mode", kDisplayModeHelp, "fullscreen", false, "Windowed", "Borderless Fullscreen");

  ui.Row("Window size", kWindowSizeHelp);
  // Drawn before the aspect row, so a size refitted further down shows here from the next frame.
  DrawWindowSizeCombo(*store, page.monitors);

  ui.Row("Monitor", kMonitorHelp);
  DrawMonitorCombo(*store, page.monitors);

  std::vector<lumo::ChoiceOption> aspects;
  aspects.reserve(kAspectRatioCount);
  // The key is what gets stored and later parsed by StoredAspect; the label is what the player
  // sees.
  for (const AspectRatioRow& row : AspectRatioTable) aspects.push_back({std::string(row.key), std::string(row.label)});
  if (ui.ComboRow("Aspect Ratio", kAspectHelp, "pugil_aspect_ratio", "16:9", aspects)) {
    const WindowSize current = StoredSize(*store);
    const WindowSize fitted =
        RefitWindowSize(StoredAspect(*store), current, SizingMonitor(page.monitors, store->GetInt("monitor", 0)));
    // An unchanged size is not written, so a store without a size keeps its "Default" when no
    // preset fits.
    if (!(fitted == current)) WriteSize(*store, fitted);
  }

  // The tearing key is the inverse of VSync: "On" is tearing off.
  DrawBoolSegments(ui, *store, "VSync", kVsyncHelp, "vsync", kTearingKey, true, "Off", "On");
  DrawBoolSegments(ui, *store, "Presentation", kPresentationHelp, "presentation", "present_letterbox", true,
                   "Letterbox", "Stretch");

  ui.Row("Fight Area", kFightAreaHelp);
  // Any stored value other than "fill_16_9" shows as Original.
  const bool fill = store->Get("pugil_fight_area", "original") == "fill_16_9";
  const int clicked = ui.Segmented("fight_area", {"Original", "Fill 16:9"}, fill ? 1 : 0);
  // The two segments are tested separately, so a frame without a click writes nothing.
  if (clicked == 1) store->Set("pugil_fight_area", "fill_16_9");
  if (clicked == 0) store->Set("pugil_fight_area", "original");
}

}  // namespace pugil
