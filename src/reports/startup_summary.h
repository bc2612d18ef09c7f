// The start-up summary of a session that launches the game: one record of the player's launcher choices, the
// machine, the display, the game files, the timing, the renderer and the input, and its fixed-form log lines.
// Every line begins with "Runtime " or "Launcher ...:", so the minimal session log keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pugil {

// Filled by the start-up step that launches the game; every text empty, gpu_adapter_index -1 and both percents
// 100 until then.
struct StartupDiagnostics {
  std::string display_mode;
  std::string window_size;
  std::string monitor_label;
  std::string aspect_ratio;
  std::string presentation;
  std::string vsync;
  std::string language;
  std::string skip_intro;
  std::string show_fps;
  std::string show_render_resolution;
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
  int32_t refresh_rate = 0;
  int32_t scale_percent = 100;
  bool window_fullscreen = false;
  int32_t game_window_width = 0;
  int32_t game_window_height = 0;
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
  std::string update_version;
  std::string update_fingerprint;
  std::string update_sha256;
  std::string simulation_timing;
  std::string present_timing;
  int32_t render_scale_percent = 100;
  int32_t render_width = 0;
  int32_t render_height = 0;
  int32_t guest_width = 0;
  int32_t guest_height = 0;
  int32_t host_targets = 0;
  int32_t resolve_scale = 0;
  std::string msaa;
  std::string renderer_anti_aliasing;
  std::string renderer_texture_filtering;
  std::string render_target;
  std::string keyboard_mode;
  std::string controllers;
};

// The summary lines in order: 12 always, up to 3 more. No line holds a line break of its own.
std::vector<std::string> FormatStartupDiagnostics(const StartupDiagnostics& record);
// The file name of a path: what follows its last '/' or '\\', trailing separators ignored; "unknown" when empty.
std::string DiagnosticsFileName(std::string_view path);

}  // namespace pugil
