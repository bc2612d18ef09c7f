/*
 * Keeps the parsed contents of the extra fighters' asset files in one function-local static and
 * hands out pointers into it. An accessor passes its group, cached file and file name through a
 * helper to Fetch, which does the locking and the single attempt. The load joins the group's
 * folder to the name, reads the bytes under a size limit and lets a parser copy what it needs. A
 * folder therefore has to be set before the first accessor of its group runs. Voice banks also
 * keep a status text that stays readable after a failed load.
 */
#include "src/character/vezov_asset_cache.h"

#include <mutex>
#include <optional>
#include <vector>

namespace pugil {

namespace vezov_asset_cache_detail {

namespace fs = std::filesystem;

// One file of a group: tried once, its outcome and its parsed data.
template <typename Data>
struct CachedFile {
  // A failed load can leave `data` partly filled, so it counts only together with `ok`. The voice
  // status is the exception: it is read whatever `ok` says.
  bool tried = false;
  bool ok = false;
  Data data{};
  // Assigning a fresh object clears flags and data in place, so a pointer handed out earlier keeps
  // its address but then sees emptied data.
  void Forget() { *this = CachedFile{}; }
};

struct Group {
  // Guards the folder and the cached files of this group; a slow read in one group does not hold
  // up the others.
  std::mutex mutex;
  fs::path folder;
};

Group& GroupOf(VezovAssetGroup group) {
  static Group groups[5];
  // A value outside the five groups falls back to group 0, so the index stays inside the array.
  return groups[size_t(group) < 5 ? size_t(group) : 0];
}

// Runs the group's load of one file at most once, under the group's lock, and gives the data when it loaded.
template <typename Data, typename Load>
const Data* Fetch(VezovAssetGroup group, CachedFile<Data>& file, Load load) {
  Group& g = GroupOf(group);
  // Held during the load, so a second thread asking for a file of the same group waits and then
  // finds the outcome. A load must not call Fetch, SetFolder or StatusOf for its own group,
  // because one thread cannot lock a std::mutex twice.
  std::lock_guard lock(g.mutex);
  if (!file.tried) {
    // Set before the load, so a load that throws also counts as the one attempt and later calls
    // return null.
    file.tried = true;
    file.ok = load(g.folder, file.data);
  }
  // Callers use the pointer after the lock is gone. That works because the data is not written
  // again once `tried` is set, until ForgetVezovAssets clears it.
  return file.ok ? &file.data : nullptr;
}

template <typename Data, typename Parse>
bool LoadBounded(const fs::path& path, size_t max_size, Data& data, Parse parse) {
  // The raw bytes live only until this function returns, so a parser has to copy whatever it
  // keeps.
  const std::optional<std::vector<uint8_t>> bytes = ReadBoundedFile(path, max_size);
  return bytes && parse(bytes->data(), bytes->size(), data);
}

struct VoiceFile {
  VoiceBank bank;
  std::string status;
};

template <size_t ClipCount>
bool LoadVoices(const fs::path& path, const char* magic, VoiceFile& file) {
  // Written first, so this text remains when the read gives nothing. The parser's own text
  // replaces it, and an empty one means success.
  file.status = "open file";
  const std::vector<uint8_t> bytes = ReadVoiceFile(path);
  if (bytes.empty()) return false;
  file.status = ParseVoiceBank(bytes.data(), bytes.size(), magic, file.bank, ClipCount);
  return file.status.empty();
}

struct Files {
  CachedFile<SpriteSheet> dark_tavor_sprites;
  CachedFile<HudIconTexels> dark_tavor_icon;
  CachedFile<VoiceFile> dark_tavor_voices;
  CachedFile<FighterPalettes> dark_tavor_palettes;
  CachedFile<HdPalettes> dark_tavor_hd;
  CachedFile<VoiceFile> savage_dask_voices;
  CachedFile<GameplayData> savage_dask_gameplay;
  CachedFile<SpriteSheet> savage_dask_sprites;
  CachedFile<FighterPalettes> savage_dask_palettes;
  CachedFile<HdPalettes> savage_dask_hd;
  CachedFile<HudIconTexels> savage_dask_icon;
};

Files& Cache() {
  // Built on the first call; C++ lets one thread construct it while others wait, so the first
  // request may come from any thread.
  static Files files;
  return files;
}

// Affects later loads only: a file already tried keeps its outcome, even a failure caused by the
// old folder.
void SetFolder(VezovAssetGroup group, const fs::path& folder) {
  Group& g = GroupOf(group);
  std::lock_guard lock(g.mutex);
  g.folder = folder;
}

const SpriteImage* SpriteOf(VezovAssetGroup group, CachedFile<SpriteSheet>& file, const char* name, uint32_t slot) {
  const SpriteSheet* sheet = Fetch(group, file, [name](const fs::path& folder, SpriteSheet& data) {
    return LoadBounded(folder / name, kAssetFileMax, data, ParseSpriteSheet);
  });
  // Only the low byte counts: 0x105 gives slot 5, while 0x06 is past the last slot and gives null.
  // The sheet is fetched before this check, so a bad slot number still uses up the file's one
  // attempt.
  const uint32_t index = slot & 0xFF;
  if (sheet == nullptr || index >= kSpriteSlotCount) return nullptr;
  return &sheet->slots[index];
}

const HudIconTexels* IconOf(VezovAssetGroup group, CachedFile<HudIconTexels>& file, const char* name) {
  // A file longer than the icon is refused, not cut.
  return Fetch(group, file, [name](const fs::path& folder, HudIconTexels& data) {
    // A shorter file passes the size limit but fails the parser's exact-size check.
    return LoadBounded(folder / name, kHudIconFileSize, data, ParseHudIcon);
  });
}

const FighterPalettes* PalettesOf(VezovAssetGroup group, CachedFile<FighterPalettes>& file, const char* name) {
  // ReadPaletteFile brings its own size limit, so LoadBounded is not needed here.
  return Fetch(group, file,
               [name](const fs::path& folder, FighterPalettes& data) { return ReadPaletteFile(folder / name, data); });
}

const HdPalettes* HdOf(VezovAssetGroup group, CachedFile<HdPalettes>& file, const char* name, size_t read_max) {
  return Fetch(group, file, [name, read_max](const fs::path& folder, HdPalettes& data) {
    return LoadBounded(folder / name, read_max, data, ParseHdPalettes);
  });
}

template <size_t ClipCount>
const VoiceBank* VoicesOf(VezovAssetGroup group, CachedFile<VoiceFile>& file, const char* name, const char* magic) {
  const VoiceFile* voices = Fetch(group, file, [name, magic](const fs::path& folder, VoiceFile& data) {
    return LoadVoices<ClipCount>(folder / name, magic, data);
  });
  // After a failed load this gives null although the VoiceFile still holds the reason, which
  // StatusOf returns.
  return voices != nullptr ? &voices->bank : nullptr;
}

// Copies the text under the lock, since a load on another thread may be rewriting it. Asking for
// the status does not start a load.
std::string StatusOf(VezovAssetGroup group, const CachedFile<VoiceFile>& file) {
  Group& g = GroupOf(group);
  std::lock_guard lock(g.mutex);
  return file.data.status;
}

}  // namespace vezov_asset_cache_detail

// Returns a copy made under the lock, so the caller's path does not change when the folder is set
// again.
std::filesystem::path VezovAssetFolder(VezovAssetGroup group) {
  vezov_asset_cache_detail::Group& g = vezov_asset_cache_detail::GroupOf(group);
  std::lock_guard lock(g.mutex);
  return g.folder;
}

void SetDarkTavorArtFolder(const std::filesystem::path& folder) { vezov_asset_cache_detail::SetFolder(VezovAssetGroup::kDarkTavorArt, folder); }
void SetDarkTavorVoiceFolder(const std::filesystem::path& folder) { vezov_asset_cache_detail::SetFolder(VezovAssetGroup::kDarkTavorVoices, folder); }
void SetDarkTavorPaletteFolder(const std::filesystem::path& folder) { vezov_asset_cache_detail::SetFolder(VezovAssetGroup::kDarkTavorPalettes, folder); }
void SetSavageDaskVoiceFolder(const std::filesystem::path& folder) { vezov_asset_cache_detail::SetFolder(VezovAssetGroup::kSavageDaskVoices, folder); }
void SetSavageDaskAssetFolder(const std::filesystem::path& folder) { vezov_asset_cache_detail::SetFolder(VezovAssetGroup::kSavageDaskAssets, folder); }

const SpriteImage* DarkTavorSprite(uint32_t slot) {
  return vezov_asset_cache_detail::SpriteOf(VezovAssetGroup::kDarkTavorArt, vezov_asset_cache_detail::Cache().dark_tavor_sprites, "dark_tavor_sprites.bin", slot);
}
const SpriteImage* SavageDaskSprite(uint32_t slot) {
  return vezov_asset_cache_detail::SpriteOf(VezovAssetGroup::kSavageDaskAssets, vezov_asset_cache_detail::Cache().savage_dask_sprites, "savage_dask_sprites.bin", slot);
}
const HudIconTexels* DarkTavorHudIcon() {
  return vezov_asset_cache_detail::IconOf(VezovAssetGroup::kDarkTavorArt, vezov_asset_cache_detail::Cache().dark_tavor_icon, "dark_tavor_hud_icon.bin");
}
const HudIconTexels* SavageDaskHudIcon() {
  return vezov_asset_cache_detail::IconOf(VezovAssetGroup::kSavageDaskAssets, vezov_asset_cache_detail::Cache().savage_dask_icon, "savage_dask_hud_icon.bin");
}
const VoiceBank* DarkTavorVoices() {
  return vezov_asset_cache_detail::VoicesOf<kDarkTavorClipCount>(VezovAssetGroup::kDarkTavorVoices, vezov_asset_cache_detail::Cache().dark_tavor_voices,
                                            "dark_tavor_audio.bin", kDarkTavorVoiceMagic);
}
const VoiceBank* SavageDaskVoices() {
  return vezov_asset_cache_detail::VoicesOf<kSavageDaskClipCount>(VezovAssetGroup::kSavageDaskVoices, vezov_asset_cache_detail::Cache().savage_dask_voices,
                                             "savage_dask_audio.bin", kSavageDaskVoiceMagic);
}
const FighterPalettes* DarkTavorPalettes() {
  return vezov_asset_cache_detail::PalettesOf(VezovAssetGroup::kDarkTavorPalettes, vezov_asset_cache_detail::Cache().dark_tavor_palettes, "dark_tavor_palette.bin");
}
const FighterPalettes* SavageDaskPalettes() {
  return vezov_asset_cache_detail::PalettesOf(VezovAssetGroup::kSavageDaskAssets, vezov_asset_cache_detail::Cache().savage_dask_palettes, "savage_dask_palette.bin");
}
// Dark Tavor's HD palette is read up to 16 KiB, Savage Dask's up to 8 MiB; both must then be exactly one size.
const HdPalettes* DarkTavorHdPalettes() {
  return vezov_asset_cache_detail::HdOf(VezovAssetGroup::kDarkTavorPalettes, vezov_asset_cache_detail::Cache().dark_tavor_hd, "dark_tavor_hd_palette.bin", 16 * 1024);
}
const HdPalettes* SavageDaskHdPalettes() {
  return vezov_asset_cache_detail::HdOf(VezovAssetGroup::kSavageDaskAssets, vezov_asset_cache_detail::Cache().savage_dask_hd, "savage_dask_hd_palette.bin", kAssetFileMax);
}
const GameplayData* SavageDaskGameplay() {
  return vezov_asset_cache_detail::Fetch(VezovAssetGroup::kSavageDaskAssets, vezov_asset_cache_detail::Cache().savage_dask_gameplay,
                    [](const std::filesystem::path& folder, GameplayData& data) {
                      return vezov_asset_cache_detail::LoadBounded(folder / "savage_dask_gameplay.bin", kAssetFileMax, data,
                                              ParseGameplayData);
                    });
}

std::string DarkTavorVoiceStatus() { return vezov_asset_cache_detail::StatusOf(VezovAssetGroup::kDarkTavorVoices, vezov_asset_cache_detail::Cache().dark_tavor_voices); }
std::string SavageDaskVoiceStatus() { return vezov_asset_cache_detail::StatusOf(VezovAssetGroup::kSavageDaskVoices, vezov_asset_cache_detail::Cache().savage_dask_voices); }

// The folders are kept, so the next request reads from the same places.
void ForgetVezovAssets() {
  vezov_asset_cache_detail::Files& files = vezov_asset_cache_detail::Cache();
  // Locks one group at a time and clears its files under that lock. Each file must be listed with
  // the group its accessor uses, or it would be cleared while a load under another lock could be
  // writing it.
  const auto forget = [](VezovAssetGroup group, auto&... file) {
    vezov_asset_cache_detail::Group& g = vezov_asset_cache_detail::GroupOf(group);
    std::lock_guard lock(g.mutex);
    (file.Forget(), ...);
  };
  forget(VezovAssetGroup::kDarkTavorArt, files.dark_tavor_sprites, files.dark_tavor_icon);
  forget(VezovAssetGroup::kDarkTavorVoices, files.dark_tavor_voices);
  forget(VezovAssetGroup::kDarkTavorPalettes, files.dark_tavor_palettes, files.dark_tavor_hd);
  forget(VezovAssetGroup::kSavageDaskVoices, files.savage_dask_voices);
  forget(VezovAssetGroup::kSavageDaskAssets, files.savage_dask_gameplay, files.savage_dask_sprites, files.savage_dask_palettes,
         files.savage_dask_hd, files.savage_dask_icon);
}

}  // namespace pugil
