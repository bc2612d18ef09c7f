// Installs the game files from the player's own game package or Title Update package: checks the package,
// unpacks it beside the game data folder, verifies it, and only then swaps it into place.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "src/install/game_files.h"

namespace pugil {

class FileWriter;

// The title ID the console gives the game; every package of the game carries it.
// Content types of the packages the installer takes.
inline constexpr uint32_t kArcadeGameContentType = 0x000D0000;
inline constexpr uint32_t kTitleUpdateContentType = 0x000B0000;

enum class InstallKind : int32_t { GamePackage = 0, TitleUpdate = 1 };

enum class InstallCode : int32_t {
  Installed = 0,
  Cancelled = 1,
  NoGameFolder = 2,
  GameFolderNotEmpty = 3,
  CannotOpenFile = 4,
  NotXbox360Package = 5,
  WrongPackage = 6,
  UnsupportedPackage = 7,
  DamagedPackage = 8,
  NotEnoughSpace = 9,
  WriteFailed = 10,
  WrongGameVersion = 11,
  GameFilesMissing = 12,
  NotGamePackage = 13,
  TitleUpdateUnsupported = 14,
  IsTitleUpdatePackage = 15,
  IsGamePackage = 16,
  GameFolderPlaceMissing = 17,  // the folder the game folder lies in does not exist, and may not be made
};

// Both callbacks run on the installing thread. `status` gets the (translated) step now running; `progress` gets
// (bytes done, bytes total) and returns false to stop the install. Either may be empty.
struct InstallHooks {
  std::function<void(const char* text)> status;
  std::function<bool(uint64_t done, uint64_t total)> progress;
  // The player agreed that the install makes the missing folders above the game folder. Otherwise an install
  // makes no more than the game folder itself: one whose folder does not exist (say, on a drive that is not
  // connected) is refused with GameFolderPlaceMissing before anything is written.
  bool make_missing_folders = false;
};

struct InstallResult {
  InstallCode code = InstallCode::Installed;
  std::string detail;  // technical detail in English: the reader's message, a path or a system error text
  uint32_t title_id = 0;
  uint64_t bytes = 0;
  uint64_t files = 0;
  bool title_update = false;
  std::string game_version;          // with WrongGameVersion
  ExecutableDifference executable_difference = ExecutableDifference::None;  // with WrongGameVersion
  std::string title_update_version;  // with TitleUpdateUnsupported
  // With TitleUpdateUnsupported, and with WrongGameVersion of an executable of the wrong size: the size in bytes
  // of the package's file (0 when it has none).
  uint64_t file_size = 0;
};

struct TitleUpdateRemoval {
  bool removed = false;
  GameFilesStatus after;
};

// The file-system operations of an install that can be replaced: tests inject a failing rename, a small free
// space or a full disk. Empty members mean the real disk.
struct InstallEnvironment {
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
  std::function<std::optional<uint64_t>(const std::filesystem::path& folder)> available_space;
  FileWriter* writer = nullptr;
  std::chrono::milliseconds rename_retry_wait{300};
};

// Blocks until done; every failure is reported as a code, and leaves the installed game files as they were.
InstallResult InstallFromPackage(const std::filesystem::path& package, const std::filesystem::path& game_folder,
                                 InstallKind kind, const InstallHooks& hooks, const InstallEnvironment& env = {});

TitleUpdateRemoval RemoveTitleUpdate(const std::filesystem::path& game_folder);

// Removes the temporary folder ("game-install-temp" beside the game folder) that an install left behind when
// the program was ended during it; true when there was one and it is gone. Never touches the game folder or the
// moved-aside copy of the previous game files.
bool RemoveLeftoverInstallTemp(const std::filesystem::path& game_folder);

// The folders of a path that do not exist yet, from the outermost in (the path itself last), and the nearest one
// above them that exists (the path itself when it exists); `problem` says why they cannot be made there, or why
// nothing can be written in the path when it exists ("/mnt is not writable (Permission denied)", "/srv/file is not
// a folder", "/proc is in the system's proc file system, which holds no folders of a user's", "/media/cd is on a
// disk mounted read-only"), or is empty. Only looks.
struct MissingFolders {
  std::filesystem::path existing;
  std::vector<std::filesystem::path> missing;
  std::string problem;
};
MissingFolders FindMissingFolders(const std::filesystem::path& folder);

// A folder the game package may replace: a real folder (not a link) that is empty or holds game files.
bool IsReplaceableGameFolder(const std::filesystem::path& folder);

// Up to 10 attempts, each failure followed by the environment's wait (300 ms on the real disk).
bool RenameWithRetry(const std::filesystem::path& from, const std::filesystem::path& to,
                     const InstallEnvironment& env = {});

}  // namespace pugil
