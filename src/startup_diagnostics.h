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
#include "src/reports/startup_summary.h"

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
// Copies the four summaries of the record into LastRuntimeState.
void RecordLastRuntimeState(const StartupDiagnostics& record);

// Collects, writes the block to the log ("core", info) and records the summary. Once, at module launch.
void LogStartupDiagnostics(const lumo::SettingsStore& settings, const MonitorInfo& monitor,
                           int32_t monitor_index, const std::filesystem::path& game_data_root,
                           const LaunchWindowInfo& window);

}  // namespace pugil
