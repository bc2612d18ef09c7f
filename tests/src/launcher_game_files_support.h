// The game files the launcher's tests install and find: the sizes and title the launcher expects (set while a
// ScopedLauncherGameFiles lives), the files' contents, a game folder laid out with them, the packages of the game
// and of its Title Update, and the launcher's folders around a game folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "src/install/game_files.h"
#include "src/install/package_installer.h"
#include "src/launcher/launcher_start.h"
#include "tests/src/support/package_builder.h"
#include "tests/src/support/temp_folder.h"

namespace pugil::testing {

constexpr uint32_t kLauncherGameTitleId = 0x4D5307E6;
constexpr uint64_t kLauncherXexSize = 4096;
constexpr uint64_t kLauncherFpgSize = 3 * 4096 + 100;
constexpr uint64_t kLauncherXexpSize = 2048;

inline std::string LauncherXex() { return MakeXex(0x00040006, 0x00000103, kLauncherXexSize); }
inline std::string LauncherXexp() { return MakeXex(0x000005FF, 0x00000203, kLauncherXexpSize, 'p'); }
inline std::string LauncherFpg() { return std::string(kLauncherFpgSize, 'f'); }

class ScopedLauncherGameFiles {
 public:
  ScopedLauncherGameFiles() {
    ExpectedGameFiles expected;
    expected.xex_size = kLauncherXexSize;
    expected.fpg_size = kLauncherFpgSize;
    expected.xexp_size = kLauncherXexpSize;
    expected.title_id = kLauncherGameTitleId;
    SetExpectedGameFiles(expected);
  }
  ~ScopedLauncherGameFiles() { ResetExpectedGameFiles(); }
  ScopedLauncherGameFiles(const ScopedLauncherGameFiles&) = delete;
  ScopedLauncherGameFiles& operator=(const ScopedLauncherGameFiles&) = delete;
};

// The game's files in `folder`, with the Title Update's when asked.
inline void PutLauncherGame(const std::filesystem::path& folder, bool title_update) {
  std::filesystem::create_directories(folder);
  WriteFile(folder / "default.xex", LauncherXex());
  WriteFile(folder / "zido_x360.fpg", LauncherFpg());
  if (title_update) WriteFile(folder / "default.xexp", LauncherXexp());
}

inline PackageBuilder LauncherGamePackage() {
  PackageBuilder b;
  b.title_id = kLauncherGameTitleId;
  b.content_type = kArcadeGameContentType;
  b.AddFile("default.xex", LauncherXex());
  b.AddFile("zido_x360.fpg", LauncherFpg());
  return b;
}

inline PackageBuilder LauncherTitleUpdatePackage() {
  PackageBuilder b;
  b.title_id = kLauncherGameTitleId;
  b.content_type = kTitleUpdateContentType;
  b.AddFile("default.xexp", LauncherXexp());
  return b;
}

// The launcher's folders: the game folder, the user-data folder with the settings file in it, the logs folder.
inline LauncherPaths LauncherTestPaths(const std::filesystem::path& game, const std::filesystem::path& user_data,
                                       const std::filesystem::path& logs) {
  LauncherPaths paths;
  paths.game_folder = game;
  paths.user_data_folder = user_data;
  paths.settings_file = user_data / "settings.toml";
  paths.logs_folder = logs;
  return paths;
}

}  // namespace pugil::testing
