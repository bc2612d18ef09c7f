// What the launcher's pages read and change: the dialog fills one of these and hands it to every page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "src/install/game_files.h"
#include "src/gpu_adapters.h"
#include "src/platform.h"

namespace vela::ui {
class ImmediateDrawer;
}

namespace pugil {

class GameSettings;

struct LauncherPageContext {
  // The player settings store (not owned).
  GameSettings* settings = nullptr;
  // The folders the application handed to the launcher.
  std::filesystem::path game_folder;
  std::filesystem::path user_data_folder;
  std::filesystem::path settings_file;
  std::filesystem::path logs_folder;
  uint64_t user_data_kind = 0;
  // Makes textures for page art and icons; may be null.
  vela::ui::ImmediateDrawer* immediate_drawer = nullptr;
  // The game files as last checked.
  GameFilesStatus game_files;
  bool game_files_ready = false;
  // Filled once when the launcher opens.
  std::vector<MonitorInfo> monitors;
  std::vector<GraphicsAdapterRow> adapters;
  // The game window's fullscreen state; empty when there is no window.
  std::function<bool()> is_fullscreen;
  std::function<void(bool)> set_fullscreen;
};

}  // namespace pugil
