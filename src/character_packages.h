// The extra fighters' asset packages (Dark Tavor and Savage Dask): the table of files this build ships, the
// check of the files beside the program, the folders handed to the gameplay extensions, and the start-up step
// that does all of it and logs the outcome.
// Threads: set up once on the main thread before any other thread exists; the folder accessors lock and may be
// read from any thread afterwards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pugil {

inline constexpr size_t kCharacterPackageCount = 16;

enum CharacterPackageOwner : uint8_t {
  kPackageForBoth = 0,
  kPackageForDarkTavor = 1,
  kPackageForSavageDask = 2,
};

struct CharacterPackage {
  const char* file_name;
  uint64_t expected_size;
  std::string expected_sha256;  // 64 lower-case hex digits; empty until the build's digests are filled in
  CharacterPackageOwner owner;
  bool optional;  // the assets, HUD icon, audio and ending files: not needed for a fighter to be ready
};

using PackageEntry = CharacterPackage;

// The 16 package files in their fixed order. The sizes and digests are those of the asset files the build ships;
// a build without them leaves every row empty, so no file on disk can pass the check.
const std::array<CharacterPackage, kCharacterPackageCount>& CharacterPackageTable();
// Puts the expected size and digest of one row in place (the build's packaging step, and tests).
void SetCharacterPackageExpectation(size_t index, uint64_t size, std::string_view sha256);
// Empties every row's size and digest again.
void ClearCharacterPackageExpectations();

enum CharacterPackageResult : uint8_t {
  kPackageValid = 0,
  kPackageMissing = 1,    // absent or unreadable
  kPackageDifferent = 2,  // size or SHA-256 not those of this build
};

struct CharacterPackageStatus {
  std::array<uint8_t, kCharacterPackageCount> status{};  // a CharacterPackageResult per row, table order
  int32_t valid_count = 0;
  bool dark_tavor_ready = false;   // rows 0 to 3 valid
  bool savage_dask_ready = false;  // rows 0 and 8 to 11 valid
};

using CharacterPackageReport = CharacterPackageStatus;

// One package file in `characters_folder`: missing when it cannot be queried, different when its size is not the
// expected one (its digest is then not computed) or its SHA-256 (any letter case) is not; valid otherwise.
uint8_t CheckCharacterPackage(const std::filesystem::path& characters_folder, const PackageEntry& entry);

// Checks every package file in `characters_folder` against the table and publishes the two readiness flags
// process-wide (VezovFilesReady, read by the fighter selection with pugil_enable_vezov_fighters).
CharacterPackageStatus CheckCharacterPackages(const std::filesystem::path& characters_folder);

// The gameplay extensions' asset stores; each keeps the characters folder under its own lock for lazy loading.
enum CharacterAssetStoreId : uint8_t {
  kDarkTavorPaletteStore,
  kDarkTavorSpriteStore,  // sprites and HUD icon
  kDarkTavorVoiceStore,
  kSavageDaskDataStore,  // gameplay data, sprites and palettes
  kEndingStore,          // both fighters' endings
  kSavageDaskVoiceStore,
  kCharacterAssetStoreCount,
};
void SetCharacterAssetFolder(CharacterAssetStoreId store, const std::filesystem::path& characters_folder);
std::filesystem::path CharacterAssetFolder(CharacterAssetStoreId store);

// Where the extension code reads "vezov_portraits.bin" and the fighters' "*_assets.bin" (the characters folder)
// and the game archive "zido_x360.fpg" (the game folder).
void SetExtensionFolders(const std::filesystem::path& characters_folder, const std::filesystem::path& game_folder);
std::filesystem::path ExtensionCharactersFolder();
std::filesystem::path ExtensionGameFolder();

// The start-up step: the characters folder is "assets/characters" beside the program; hands it to the stores and
// the extensions, checks the packages and logs a warning per package that is not valid and a summary line.
CharacterPackageStatus SetUpCharacterPackages(const std::filesystem::path& executable_folder,
                                              const std::filesystem::path& game_folder);

}  // namespace pugil
