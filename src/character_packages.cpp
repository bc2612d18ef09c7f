/*
 * Hands the asset folders to their stores at start-up, then checks each package file on disk
 * against a table of expected sizes and digests. Each check yields one status per row; fixed row
 * ranges turn those into one readiness flag per fighter, published through VezovFilesReady for the
 * fighter selection. The expectations must be in the table before the check runs, as empty ones
 * let no file pass. The table itself has no lock, while the folders kept here are guarded by
 * mutexes.
 */
#include "src/character_packages.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "runtime/vela/logging.h"
#include "src/character/vezov_asset_cache.h"
#include "src/launcher/gameplay_page.h"
#include "os/sha256.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

// The lines belong to the application's start-up sequence, which runs this step.
constexpr const char* kSource = "src/pugil_hd_port_app";
constexpr const char* kFunction = "virtual void pugil::PugilonApp::OnPostInitLogging";

// The row order is part of the contract: CheckCharacterPackages finds the needed files by index,
// not by the owner or optional columns. A row that is added or moved needs the ranges there
// changed too.
std::array<CharacterPackage, kCharacterPackageCount>& MutableTable() {
  static std::array<CharacterPackage, kCharacterPackageCount> table = {{
      {"vezov_portraits.bin", 0, {}, kPackageForBoth, false},
      {"dark_tavor_sprites.bin", 0, {}, kPackageForDarkTavor, false},
      {"dark_tavor_palette.bin", 0, {}, kPackageForDarkTavor, false},
      {"dark_tavor_hd_palette.bin", 0, {}, kPackageForDarkTavor, false},
      {"dark_tavor_assets.bin", 0, {}, kPackageForDarkTavor, true},
      {"dark_tavor_hud_icon.bin", 0, {}, kPackageForDarkTavor, true},
      {"dark_tavor_audio.bin", 0, {}, kPackageForDarkTavor, true},
      {"dark_tavor_ending.bin", 0, {}, kPackageForDarkTavor, true},
      {"savage_dask_gameplay.bin", 0, {}, kPackageForSavageDask, false},
      {"savage_dask_sprites.bin", 0, {}, kPackageForSavageDask, false},
      {"savage_dask_palette.bin", 0, {}, kPackageForSavageDask, false},
      {"savage_dask_hd_palette.bin", 0, {}, kPackageForSavageDask, false},
      {"savage_dask_assets.bin", 0, {}, kPackageForSavageDask, true},
      {"savage_dask_hud_icon.bin", 0, {}, kPackageForSavageDask, true},
      {"savage_dask_audio.bin", 0, {}, kPackageForSavageDask, true},
      {"savage_dask_ending.bin", 0, {}, kPackageForSavageDask, true},
  }};
  return table;
}

// The ending group's folder; the other stores are the asset groups' own folders.
struct EndingFolder {
  std::mutex mutex;
  fs::path folder;
};

EndingFolder& Endings() {
  static EndingFolder ending;
  return ending;
}

// One mutex guards both paths, so a writer replaces them as a pair.
struct ExtensionFolders {
  std::mutex mutex;
  fs::path characters;
  fs::path game;
};

ExtensionFolders& Extensions() {
  static ExtensionFolders folders;
  return folders;
}

}  // namespace

const std::array<CharacterPackage, kCharacterPackageCount>& CharacterPackageTable() { return MutableTable(); }

// An index past the table is ignored. The digest is copied, so the caller's text need not outlive
// the call. It must be in lower case, because only the digest computed from the file is converted
// before the comparison.
void SetCharacterPackageExpectation(size_t index, uint64_t size, std::string_view sha256) {
  if (index >= kCharacterPackageCount) return;
  CharacterPackage& row = MutableTable()[index];
  row.expected_size = size;
  row.expected_sha256 = std::string(sha256);
}

void ClearCharacterPackageExpectations() {
  for (CharacterPackage& row : MutableTable()) {
    // With the size at 0 an empty file still passes the size test; the empty digest is what
    // rejects it.
    row.expected_size = 0;
    row.expected_sha256.clear();
  }
}

// Runs the cheap tests first, so a file of the wrong size is never hashed. The file system queries
// take an error code and report failure as a status instead of throwing.
uint8_t CheckCharacterPackage(const fs::path& characters_folder, const PackageEntry& entry) {
  const fs::path file = characters_folder / entry.file_name;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return kPackageMissing;
  const uintmax_t size = fs::file_size(file, ec);
  // The file can disappear or become unreadable between the two queries, so the size query has its
  // own failure test.
  if (ec) return kPackageMissing;
  if (size != entry.expected_size) return kPackageDifferent;
  std::string error;
  std::string digest = HashFileSha256(file, error);
  // An empty digest means the file could not be hashed, which counts as unreadable rather than
  // different.
  if (digest.empty()) return kPackageMissing;
  for (char& c : digest) {
    if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
  }
  // An empty expectation (a build without its digests) never matches a real digest.
  return digest == entry.expected_sha256 ? kPackageValid : kPackageDifferent;
}

CharacterPackageStatus CheckCharacterPackages(const fs::path& characters_folder) {
  CharacterPackageStatus result;
  const auto& table = CharacterPackageTable();
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    result.status[i] = CheckCharacterPackage(characters_folder, table[i]);
    if (result.status[i] == kPackageValid) ++result.valid_count;
  }
  // Both ends are included: valid(0, 3) tests four rows.
  const auto valid = [&](size_t first, size_t last) {
    for (size_t i = first; i <= last; ++i) {
      if (result.status[i] != kPackageValid) return false;
    }
    return true;
  };
  result.dark_tavor_ready = valid(0, 3);
  // Row 0, the portraits, is shared, so a bad one disables both fighters. A bad row 9 disables
  // Savage Dask alone, and bad rows 4 to 7 or 12 to 15 disable nobody.
  result.savage_dask_ready = valid(0, 0) && valid(8, 11);
  VezovFiles& flags = VezovFilesReady();
  flags.dark_tavor.store(result.dark_tavor_ready);
  flags.savage_dask.store(result.savage_dask_ready);
  // A file that is present but different from this build counts here too, so this flag can be true
  // with no fighter ready.
  flags.any_present.store(std::any_of(result.status.begin(), result.status.end(),
                                      [](uint8_t status) { return status != kPackageMissing; }));
  return result;
}

void SetCharacterAssetFolder(CharacterAssetStoreId store, const fs::path& characters_folder) {
  switch (store) {
    case kDarkTavorPaletteStore: SetDarkTavorPaletteFolder(characters_folder); break;
    case kDarkTavorSpriteStore: SetDarkTavorArtFolder(characters_folder); break;
    case kDarkTavorVoiceStore: SetDarkTavorVoiceFolder(characters_folder); break;
    case kSavageDaskDataStore: SetSavageDaskAssetFolder(characters_folder); break;
    case kSavageDaskVoiceStore: SetSavageDaskVoiceFolder(characters_folder); break;
    // Takes the ending store and also any value without a case of its own.
    default: {
      EndingFolder& ending = Endings();
      std::lock_guard lock(ending.mutex);
      ending.folder = characters_folder;
    }
  }
}

// Mirrors the setter's cases, so a store is read back from the place it was written to. The path
// is returned by value: for the ending folder the copy is made while the lock is still held.
fs::path CharacterAssetFolder(CharacterAssetStoreId store) {
  switch (store) {
    case kDarkTavorPaletteStore: return VezovAssetFolder(VezovAssetGroup::kDarkTavorPalettes);
    case kDarkTavorSpriteStore: return VezovAssetFolder(VezovAssetGroup::kDarkTavorArt);
    case kDarkTavorVoiceStore: return VezovAssetFolder(VezovAssetGroup::kDarkTavorVoices);
    case kSavageDaskDataStore: return VezovAssetFolder(VezovAssetGroup::kSavageDaskAssets);
    case kSavageDaskVoiceStore: return VezovAssetFolder(VezovAssetGroup::kSavageDaskVoices);
    default: {
      EndingFolder& ending = Endings();
      std::lock_guard lock(ending.mutex);
      return ending.folder;
    }
  }
}

void SetExtensionFolders(const fs::path& characters_folder, const fs::path& game_folder) {
  ExtensionFolders& folders = Extensions();
  std::lock_guard lock(folders.mutex);
  folders.characters = characters_folder;
  folders.game = game_folder;
}

// Returns a copy made under the lock, so the caller can keep it while another thread sets new
// folders.
fs::path ExtensionCharactersFolder() {
  ExtensionFolders& folders = Extensions();
  std::lock_guard lock(folders.mutex);
  return folders.characters;
}

fs::path ExtensionGameFolder() {
  ExtensionFolders& folders = Extensions();
  std::lock_guard lock(folders.mutex);
  return folders.game;
}

// The folders are handed over before the check and whatever its result; a bad package only shows
// in the readiness flags and the log. The game folder is passed on without being looked at.
CharacterPackageStatus SetUpCharacterPackages(const fs::path& executable_folder, const fs::path& game_folder) {
  const fs::path folder = executable_folder / "assets" / "characters";
  SetCharacterAssetFolder(kDarkTavorPaletteStore, folder);
  SetCharacterAssetFolder(kDarkTavorSpriteStore, folder);
  SetCharacterAssetFolder(kDarkTavorVoiceStore, folder);
  SetCharacterAssetFolder(kSavageDaskDataStore, folder);
  SetCharacterAssetFolder(kEndingStore, folder);
  SetExtensionFolders(folder, game_folder);
  SetCharacterAssetFolder(kSavageDaskVoiceStore, folder);

  const CharacterPackageStatus status = CheckCharacterPackages(folder);
  const auto& table = CharacterPackageTable();
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    // Optional files are warned about as well, though they do not affect readiness.
    if (status.status[i] == kPackageValid) continue;
    vela::LogFrom("core", spdlog::level::warn, kSource, kFunction, "Character package {}: {}", table[i].file_name,
                  status.status[i] == kPackageMissing ? "missing" : "different from this build");
  }
  // With the eight required files valid and the eight optional ones absent, this reports 8 of 16
  // valid and both fighters ready.
  vela::LogFrom("core", spdlog::level::info, kSource, kFunction,
                "Character packages: {} of {} valid, Dark Tavor {}, Savage Dask {}", status.valid_count,
                kCharacterPackageCount, status.dark_tavor_ready ? "ready" : "disabled",
                status.savage_dask_ready ? "ready" : "disabled");
  return status;
}

}  // namespace pugil
