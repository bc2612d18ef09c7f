#include "src/character_packages.h"

#include <mutex>
#include <system_error>

#include "runtime/vela/logging.h"
#include "src/launcher/gameplay_page.h"
#include "os/sha256.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

// The lines belong to the application's start-up sequence, which runs this step.
constexpr const char* kSource = "src/pugil_hd_port_app";
constexpr const char* kFunction = "virtual void pugil::PugilonApp::OnPostInitLogging";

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

uint8_t CheckOne(const fs::path& file, const CharacterPackage& row) {
  std::string error;
  const std::string digest = HashFileSha256(file, error);
  if (digest.empty()) return kPackageMissing;
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return kPackageMissing;
  // An empty expectation (a build without its digests) never matches a real digest.
  if (size != row.expected_size || digest != row.expected_sha256) return kPackageDifferent;
  return kPackageValid;
}

class CharacterAssetStore {
 public:
  void SetFolder(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
  }
  fs::path folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
  }

 private:
  mutable std::mutex mutex_;
  fs::path folder_;
};

CharacterAssetStore& Store(CharacterAssetStoreId id) {
  static CharacterAssetStore stores[kCharacterAssetStoreCount];
  return stores[id < kCharacterAssetStoreCount ? id : 0];
}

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

void SetCharacterPackageExpectation(size_t index, uint64_t size, std::string_view sha256) {
  if (index >= kCharacterPackageCount) return;
  CharacterPackage& row = MutableTable()[index];
  row.expected_size = size;
  row.expected_sha256 = std::string(sha256);
}

void ClearCharacterPackageExpectations() {
  for (CharacterPackage& row : MutableTable()) {
    row.expected_size = 0;
    row.expected_sha256.clear();
  }
}

CharacterPackageStatus CheckCharacterPackages(const fs::path& characters_folder) {
  CharacterPackageStatus result;
  const auto& table = CharacterPackageTable();
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    result.status[i] = CheckOne(characters_folder / table[i].file_name, table[i]);
    if (result.status[i] == kPackageValid) ++result.valid_count;
  }
  const auto valid = [&](size_t first, size_t last) {
    for (size_t i = first; i <= last; ++i) {
      if (result.status[i] != kPackageValid) return false;
    }
    return true;
  };
  result.dark_tavor_ready = valid(0, 3);
  result.savage_dask_ready = valid(0, 0) && valid(8, 11);
  VezovFiles& flags = VezovFilesReady();
  flags.dark_tavor.store(result.dark_tavor_ready);
  flags.savage_dask.store(result.savage_dask_ready);
  return result;
}

void SetCharacterAssetFolder(CharacterAssetStoreId store, const fs::path& characters_folder) {
  Store(store).SetFolder(characters_folder);
}

fs::path CharacterAssetFolder(CharacterAssetStoreId store) { return Store(store).folder(); }

void SetExtensionFolders(const fs::path& characters_folder, const fs::path& game_folder) {
  ExtensionFolders& folders = Extensions();
  std::lock_guard lock(folders.mutex);
  folders.characters = characters_folder;
  folders.game = game_folder;
}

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
    if (status.status[i] == kPackageValid) continue;
    vela::LogFrom("core", spdlog::level::warn, kSource, kFunction, "Character package {}: {}", table[i].file_name,
                  status.status[i] == kPackageMissing ? "missing" : "different from this build");
  }
  vela::LogFrom("core", spdlog::level::info, kSource, kFunction,
                "Character packages: {} of {} valid, Dark Tavor {}, Savage Dask {}", status.valid_count,
                kCharacterPackageCount, status.dark_tavor_ready ? "ready" : "disabled",
                status.savage_dask_ready ? "ready" : "disabled");
  return status;
}

}  // namespace pugil
