// The block of diagnostics lines written to the log when the game module is launched: what the player chose in
// the launcher, what the runtime will really use, the system, the installed game files, timing and rendering.
// A short summary stays in LastRuntimeState for the crash report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/platform.h"

namespace lumo {
class SettingsStore;
}

namespace pugil {

// The game window as the launch step sees it.
struct LaunchWindowInfo {
  int32_t window_width = -1;   // as stored in the settings; negative: not set
  int32_t window_height = -1;  // as stored in the settings; negative: not set
  int32_t current_width = 0;   // the window's current size
  int32_t current_height = 0;
  int32_t output_width = 0;  // its client area
  int32_t output_height = 0;
  bool fullscreen = false;
  std::string controllers;  // names of the connected controllers, ", "-separated
};

struct StartupDiagnostics {
  std::string display_mode;
  std::string window_size;
  std::string monitor;
  std::string aspect_ratio;
  std::string presentation;
  std::string vsync;
  std::string language;
  std::string skip_intro;
  std::string frame_rate_in_title;
  std::string render_resolution_in_title;
  std::string frame_counter;
  std::string graphics_card;
  std::string render_resolution;
  std::string internal_render_resolution;
  std::string anti_aliasing;
  std::string multisampling;
  std::string texture_filtering;
  std::string os;
  std::string cpu;
  int32_t logical_processors = 0;
  std::string gpu_selected;
  std::string gpu_resolved;
  int32_t gpu_adapter_index = -1;
  uint32_t gpu_vendor_id = 0;
  uint32_t gpu_device_id = 0;
  bool gpu_resolved_found = false;
  int32_t monitor_index = 0;
  int32_t display_width = 0;
  int32_t display_height = 0;
  int32_t refresh_hz = 0;
  int32_t scale_percent = 100;
  bool fullscreen_flag = false;
  int32_t window_width_px = 0;
  int32_t window_height_px = 0;
  int32_t output_width = 0;
  int32_t output_height = 0;
  std::string aspect_key;
  uint32_t title_id = 0;
  std::string game_file;
  std::string game_version;
  uint64_t game_size = 0;
  std::string game_sha256;
  std::string game_fingerprint;
  std::string game_status;
  std::string title_update_version;
  std::string title_update_fingerprint;
  std::string title_update_sha256;
  std::string simulation;
  std::string present;
  int32_t render_percent = 100;
  int32_t render_width = 0;
  int32_t render_height = 0;
  int32_t guest_width = 0;
  int32_t guest_height = 0;
  int32_t host_targets = 0;
  int32_t resolve = 0;
  std::string msaa;
  std::string renderer_anti_aliasing;
  std::string renderer_texture_filtering;
  std::string target;
  std::string keyboard_mode;
  std::string controller;
};

// The start-up summary the crash report prints under "Last runtime state:"; each text is zero-terminated.
struct RuntimeStateSummary {
  char gpu[96];
  char display[96];
  char timing[128];
  char renderer[160];
};
extern RuntimeStateSummary LastRuntimeState;

// The flag's text, or the fallback when that text is empty.
std::string GetFlagOr(std::string_view name, std::string_view fallback);

// Fills the record from the settings, the flags, the system and the game files.
StartupDiagnostics CollectStartupDiagnostics(const lumo::SettingsStore& settings, const MonitorInfo& monitor,
                                             int32_t monitor_index, const std::filesystem::path& game_data_root,
                                             const LaunchWindowInfo& window);
// The lines of the block, in order; the first is "Runtime configuration:".
std::vector<std::string> FormatStartupDiagnostics(const StartupDiagnostics& record);
// Copies the four summaries of the record into LastRuntimeState.
void RecordLastRuntimeState(const StartupDiagnostics& record);

// Collects, writes the block to the log ("core", info) and records the summary. Once, at module launch.
void LogStartupDiagnostics(const lumo::SettingsStore& settings, const MonitorInfo& monitor,
                           int32_t monitor_index, const std::filesystem::path& game_data_root,
                           const LaunchWindowInfo& window);

}  // namespace pugil
