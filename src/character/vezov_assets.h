// The extra fighters' asset files (Dark Tavor and Savage Dask) and their parsed forms: sprite sheets, voice banks,
// palettes, HD palettes, HUD icons and Savage Dask's gameplay file. Every file is one the player can replace: the
// readers check each record against the bytes that remain before they use it, and report failure without logging.
// Numbers in the files are little-endian; the code that copies them into guest memory swaps them there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pugil {

inline constexpr size_t kSpriteSlotCount = 6;
inline constexpr size_t kSpriteImageMaxSide = 2048;
inline constexpr size_t kSpriteRecordMax = 8;
inline constexpr size_t kPaletteFileSize = 652;
inline constexpr size_t kPaletteFileReadMax = 4096;
inline constexpr size_t kPaletteCount = 10;
inline constexpr size_t kHdPaletteFileSize = 11276;
inline constexpr size_t kHdPaletteCount = 11;
inline constexpr size_t kHdPaletteBytes = kHdPaletteCount * 1024;
inline constexpr size_t kHudIconFileSize = 65544;
inline constexpr size_t kHudIconBytes = 65536;
inline constexpr size_t kAssetFileMax = size_t(8) << 20;   // sprite sheets, gameplay file
inline constexpr size_t kVoiceFileMax = size_t(16) << 20;  // voice banks
inline constexpr size_t kDarkTavorClipCount = 6;
inline constexpr size_t kSavageDaskClipCount = 8;
inline constexpr uint32_t kVoiceRateMax = 48000;
inline constexpr uint32_t kVoiceSamplesMax = 480000;
inline constexpr size_t kGameplaySequenceMax = 64;
inline constexpr size_t kGameplayPatchMax = 512;
inline constexpr size_t kGameplayOverrideMax = 128;

// The 8-byte magics, compared as raw bytes. Savage Dask's sheets, icons, palettes and HD palettes carry the "DT"
// magic too; only the voice banks and the gameplay file carry their fighter's own code.
inline constexpr char kSpriteSheetMagic[] = "PUGLDTS2";
inline constexpr char kHudIconMagic[] = "PUGLDTI1";
inline constexpr char kPaletteMagic[] = "PUGLDTP1";
inline constexpr char kHdPaletteMagic[] = "PUGLDTH1";
inline constexpr char kDarkTavorVoiceMagic[] = "PUGLDTV1";
inline constexpr char kSavageDaskVoiceMagic[] = "PUGLSDV1";
inline constexpr char kGameplayMagic[] = "PUGLSDG1";

// One 8-bit indexed picture of a sheet; empty pixels mean the slot is missing.
struct SpriteImage {
  uint32_t width = 0;
  uint32_t height = 0;
  bool has_palette = false;
  std::array<uint8_t, 1024> palette{};  // 256 colours, alpha red green blue; meaningful with has_palette
  std::vector<uint8_t> pixels;          // width x height palette indices, rows from the top
};

// Slots 0 to 5 of a sheet (image kinds 0xE0, 0xE1, 1, 2, 3, 4); slots 0 to 4 are mandatory.
struct SpriteSheet {
  std::array<SpriteImage, kSpriteSlotCount> slots;
};

struct VoiceClip {
  uint32_t sample_rate = 0;
  std::vector<int16_t> samples;  // mono 16-bit PCM
};

// Entry n - 1 holds clip n.
struct VoiceBank {
  std::vector<VoiceClip> clips;
};

// Rows 0 to 9: the carrier's recognition colours of palettes 0 to 9; rows 10 to 19: their replacement colours.
// Words are kept as read.
struct FighterPalettes {
  std::array<std::array<uint16_t, 16>, 2 * kPaletteCount> rows{};
};

// Eleven palettes of 256 colours of 4 bytes, in file order.
using HdPalettes = std::array<uint8_t, kHdPaletteBytes>;
// The 128 x 128 texels of a HUD icon, 4 bytes each, copied unchanged into the game's texture.
using HudIconTexels = std::array<uint8_t, kHudIconBytes>;

// One animation sequence of the gameplay file: its key (animation byte, sub-index) and its 14-byte frame records
// with the marked-frame flag (byte 13) normalised to 0 or 1.
struct AnimSequence {
  std::array<uint8_t, 2> key{};
  std::vector<std::array<uint8_t, 14>> frames;
};

struct GameplayData {
  std::vector<AnimSequence> sequences;
  std::vector<std::array<uint8_t, 6>> patches;     // the first six bytes of each patch record
  std::vector<std::array<uint8_t, 18>> overrides;  // flag (byte 1) normalised to 0 or 1
};

// Fills the slots of `sheet` in place; true when the sheet is usable (slots 0 to 4 hold pixels).
bool ParseSpriteSheet(const uint8_t* data, size_t size, SpriteSheet& sheet);

// Fills `bank` with `clip_count` clips; returns "" when complete, else "decode", "truncated" or "missing clip".
std::string ParseVoiceBank(const uint8_t* data, size_t size, const char* magic, VoiceBank& bank, size_t clip_count);

// The palette file's bytes (exactly 652, magic, count 10) into rows.
bool ParsePaletteFile(const uint8_t* data, size_t size, FighterPalettes& palettes);
// Reads the file (at most 4 KiB) and parses it.
bool ReadPaletteFile(const std::filesystem::path& path, FighterPalettes& palettes);

// The first palette 0 to 9 whose recognition row matches `game_palette` in words 1 to 14, or -1.
int FindPaletteRow(const FighterPalettes& palettes, const uint16_t* game_palette);

bool ParseHdPalettes(const uint8_t* data, size_t size, HdPalettes& palettes);
bool ParseHudIcon(const uint8_t* data, size_t size, HudIconTexels& texels);
// Empties the three vectors, then parses; the file must end exactly after the last override.
bool ParseGameplayData(const uint8_t* data, size_t size, GameplayData& gameplay);

// The whole file when it opens and holds 1 to `max_size` bytes; nothing otherwise.
std::optional<std::vector<uint8_t>> ReadBoundedFile(const std::filesystem::path& path, size_t max_size);
// 1 to 8 MiB.
std::optional<std::vector<uint8_t>> ReadAssetFile(const std::filesystem::path& path);
// 1 to 16 MiB; an empty buffer otherwise.
std::vector<uint8_t> ReadVoiceFile(const std::filesystem::path& path);

}  // namespace pugil
