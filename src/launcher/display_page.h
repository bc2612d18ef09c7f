// The launcher's Display page: display mode, window size, monitor, aspect ratio, VSync, presentation and fight
// area, each read from the player settings store every frame and written back only when the player changes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/platform.h"

namespace lumo {
class Ui;
}

namespace pugil {

struct LauncherPageContext;

struct WindowSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowSizePreset {
  int32_t width;
  int32_t height;
  int32_t aspect;  // row of AspectRatioTable
};
inline constexpr int kWindowSizePresetCount = 15;
extern const WindowSizePreset WindowSizePresets[kWindowSizePresetCount];

// The window size an aspect ratio starts with (one of its presets); ids outside the table give 16:9's.
WindowSize DefaultWindowSize(int32_t aspect);

// "1280 × 720" (U+00D7 between spaces).
std::string FormatSize(int32_t width, int32_t height);
// "Default" for a size with a side of 0 or less; else the size, and at a scale other than 1 its size on screen.
std::string WindowSizeLabel(float scale, int32_t width, int32_t height);
// The name of monitor `number` (1-based position in `monitors`; 0 or less is "Default").
std::string MonitorName(const std::vector<MonitorInfo>& monitors, int32_t number);

// Whether a window of the preset's size, scaled by the monitor's DPI, fits strictly inside the monitor; every
// preset fits when there is no monitor.
bool PresetFits(const WindowSizePreset& preset, const MonitorInfo* monitor);
// The window size after the aspect ratio changed to `aspect`: the current size when it is a preset of that
// aspect; else the aspect's default when it fits, or the widest preset that fits; the current size when none does.
WindowSize RefitWindowSize(int32_t aspect, WindowSize current, const MonitorInfo* monitor);

void DrawDisplayPage(LauncherPageContext& page, lumo::Ui& ui);

}  // namespace pugil
