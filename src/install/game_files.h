// The game-files check: is the player's game folder complete and supported, and which image can run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pugil {

// The game folder's three files: the executable, the Title Update patch and the game's data archive.
inline constexpr const char* kGameExecutableFile = "default.xex";
inline constexpr const char* kTitleUpdateFile = "default.xexp";
inline constexpr const char* kGameDataFile = "zido_x360.fpg";

// The game versions the two images were built from: the release executable (image 0, base013) and the one the
// Title Update patch makes of it (image 1, tu023).
inline constexpr const char* kReleaseGameVersion = "0.0.1.3";
inline constexpr const char* kTitleUpdateGameVersion = "0.0.2.3";
inline constexpr const char* GameVersionOfImage(int32_t image_index) {
  return image_index == 1 ? kTitleUpdateGameVersion : kReleaseGameVersion;
}

enum GameFilesState : int32_t {
  Ready = 0,
  PackageIncomplete = 1,
  ExecutableWrong = 2,
  UnsupportedTitleUpdate = 3,
  TitleUpdateOnly = 4,
};

struct GameFilesStatus {
  int32_t state = PackageIncomplete;
  int32_t image = 0;  // 0 base013, 1 tu023 (only when Ready with the supported Title Update)
  uint32_t xex_crc32 = 0;
  uint32_t xexp_crc32 = 0;
  std::string xex_version;
  std::string xexp_version;
  // The files' sizes in bytes, read with their versions (0 where the file was not looked at).
  uint64_t xex_size = 0;
  uint64_t xexp_size = 0;
};

// What the supported files look like. The release executable and the Title Update patch are recognised by
// size and by the version their header carries; where a CRC-32 is known it must match as well.
struct ExpectedGameFiles {
  uint64_t xex_size = 3932160;
  uint64_t fpg_size = 378257408;
  uint64_t xexp_size = 2166784;
  std::string xex_version = kReleaseGameVersion;
  std::string xexp_version = kTitleUpdateGameVersion;
  std::optional<uint32_t> xex_crc32;
  std::optional<uint32_t> xexp_crc32;
  // The game's title ID. The program does not carry it: packages are then recognised by their content type
  // and by the checks of the files they hold, not by their title ID.
  std::optional<uint32_t> title_id;
};

ExpectedGameFiles GetExpectedGameFiles();
// Tests put small files in place of the game's.
void SetExpectedGameFiles(const ExpectedGameFiles& expected);
void ResetExpectedGameFiles();

GameFilesStatus CheckGameFiles(const std::filesystem::path& folder);

// What sets a folder's "default.xex" apart from the supported release, for a folder the check found
// ExecutableWrong: the first of letter-case duplicates, size, version and checksum that differs.
enum class ExecutableDifference : int32_t { None, Names, Size, Version, Checksum };
struct ExecutableMismatch {
  ExecutableDifference difference = ExecutableDifference::None;
  std::string reason;  // in English, for logs: "default.xex is 1024 bytes, the supported release has 3932160"
};
ExecutableMismatch FindExecutableMismatch(const std::filesystem::path& folder);
bool FixFileNameCase(const std::filesystem::path& folder, const std::string& name);
// A regular file that is not a symbolic link; any error means "no".
bool IsPlainFile(const std::filesystem::path& file);
std::string ReadXexVersion(const std::filesystem::path& file);
std::string FormatXexVersion(uint32_t version);
bool CheckFileSizeAndCrc32(const std::filesystem::path& file, uint64_t size, uint32_t expected_crc,
                           uint32_t& crc_out);
// The content tests of the supported release executable and Title Update patch: the expected size, then the
// CRC-32 where the program knows it, otherwise the version the header carries. `crc_out` gets the CRC-32
// whenever the size matched.
bool IsSupportedExecutable(const std::filesystem::path& file, uint32_t& crc_out);
bool IsSupportedTitleUpdate(const std::filesystem::path& file, uint32_t& crc_out);

// The file's CRC-32 (zlib's), or nullopt when it cannot be read.
std::optional<uint32_t> FileCrc32(const std::filesystem::path& file);

// The game's title ID: the one the program expects when it is set, otherwise the one the folder's
// "default.xex" names in its execution info; 0 when neither is known.
uint32_t GameTitleId(const std::filesystem::path& game_folder);

// One line for the log, beginning "Game files:".
std::string DescribeGameFiles(const GameFilesStatus& status);
// "" for 0, else ", CRC32 " and eight upper-case hex digits.
std::string FormatCrc32Suffix(uint32_t crc);
// The message for an executable whose version is not the chosen image's (the version may be empty).
std::string DescribeVersionMismatch(int32_t image_index, const std::string& version);
inline std::string FormatVersionMismatch(int32_t image_index, const std::string& version) {
  return DescribeVersionMismatch(image_index, version);
}

}  // namespace pugil
