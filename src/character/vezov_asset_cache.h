// The extra fighters' parsed asset files, each loaded once, on the first request of whichever hook needs it, and
// kept for the rest of the process. The files are grouped; each group has its own lock and its own copy of the
// asset folder. A file is attempted exactly once per process: a failure is remembered and never retried.
// Threads: the folders are set on the main thread at start-up; the accessors are called from guest threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "src/character/vezov_assets.h"

namespace pugil {

enum class VezovAssetGroup : uint8_t {
  kDarkTavorArt,
  kDarkTavorVoices,
  kDarkTavorPalettes,
  kSavageDaskVoices,
  kSavageDaskAssets,
};
// The folder a group reads from (empty until set: the bare file names, relative to the current folder).
std::filesystem::path VezovAssetFolder(VezovAssetGroup group);

// Folder setters, one per group.
void SetDarkTavorArtFolder(const std::filesystem::path& folder);      // sprites and HUD icon
void SetDarkTavorVoiceFolder(const std::filesystem::path& folder);    // voice bank
void SetDarkTavorPaletteFolder(const std::filesystem::path& folder);  // palettes and HD palettes
void SetSavageDaskVoiceFolder(const std::filesystem::path& folder);   // voice bank
void SetSavageDaskAssetFolder(const std::filesystem::path& folder);   // gameplay, sprites, palettes, HUD icon

// Accessors: the parsed data, or null when the file is not available. The sprite accessors take a slot number
// (its low 8 bits, 0 to 5); an empty slot 5 of a usable sheet is a record with no pixels.
const SpriteImage* DarkTavorSprite(uint32_t slot);
const SpriteImage* SavageDaskSprite(uint32_t slot);
const HudIconTexels* DarkTavorHudIcon();
const HudIconTexels* SavageDaskHudIcon();
const VoiceBank* DarkTavorVoices();
const VoiceBank* SavageDaskVoices();
const FighterPalettes* DarkTavorPalettes();
const FighterPalettes* SavageDaskPalettes();
const HdPalettes* DarkTavorHdPalettes();
const HdPalettes* SavageDaskHdPalettes();
const GameplayData* SavageDaskGameplay();

// The outcome text of a voice accessor's load: "" after a complete bank, "open file" when the file could not be
// read, else the parser's status; "" also before the first load.
std::string DarkTavorVoiceStatus();
std::string SavageDaskVoiceStatus();

// Every file back to untried, with its data dropped (tests, which run many processes' worth of start-ups).
void ForgetVezovAssets();

}  // namespace pugil
