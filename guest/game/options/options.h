// The users' option records and the option storage, shared by the option natives and the storage
// completions. Each user has a live record, which the option screens change, and a stored record, which is
// loaded from and saved to the user's storage.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/game/audio/audio.h"
#include "guest/game/natives/natives.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_options {

inline constexpr uint32_t UserOptionRecords = game_natives::kEditSettings;
inline constexpr uint32_t SideOptionRecords = game_natives::kAppliedSettings;
inline constexpr uint32_t kOptionRecordBytes = game_natives::kSettingsBytes;
inline constexpr uint32_t kRecordVersion = game_natives::kSettingsApplied;  // word +0 of a valid stored copy
inline constexpr uint32_t ActiveUserIndex = game_natives::kActiveUser;
inline constexpr uint32_t FirstUserIndex = game_natives::kPrimaryUser;
inline constexpr uint32_t ModeHandlerWord = 0x83C1A820u;
inline constexpr uint32_t SideUserIndex = game_natives::kSideUsers;

// Record fields.
inline constexpr uint32_t kWord4 = 4, kWord8 = 8, kWord12 = 12, kSetA = 16, kSetB = 24, kLevel32 = 32,
                          kMusicVolume = 36, kMusicSet = 40, kLevel44 = 44, kLevel48 = 48, kWord84 = 84,
                          kWord88 = 88, kWord92 = 92, kWord96 = 96;

// Float constants of the executable: the level default (also the top of the stepped levels), the step, the
// floor of +48, what a level getter answers without a user; the music factors.
inline constexpr uint32_t kLevelDefault = 0x82000A30u, kLevelStep = 0x82000E1Cu, kLevel48Floor = 0x82000E08u,
                          kLevelWithoutUser = 0x82000AA0u;
inline constexpr uint32_t kBank72Factor = 0x82000AD8u, kBank52Factor = 0x82004A4Cu, kMusicFactor = 0x8200B5CCu;
inline constexpr uint32_t MusicSetByte = 0x83A38784u;

// The storage object of the option saves and loads.
inline constexpr uint32_t OptionStorage = 0x83C31F78u;
inline constexpr uint32_t kStorageUser = 40, kStorageThread = 44, kStorageDisplayName = 162;
inline constexpr uint32_t kContentName = game_natives::kSettingsContentName;
// The storage workers' callback words: each holds the routine its worker's completion calls with the status.
inline constexpr uint32_t LoadDoneCallback = 0x8481A2A8u, SaveDoneCallback = 0x8481A2ACu,
                          DeviceDoneCallback = 0x8481A2B0u;
// The users' storage records (3,140 bytes each) that the saves are handed.
inline constexpr uint32_t StorageRecords = game_natives::kSaveRecords;

inline uint32_t LiveRecord(uint32_t user) { return GA(UserOptionRecords) + kOptionRecordBytes * user; }
inline uint32_t StoredRecord(uint32_t user) { return GA(SideOptionRecords) + kOptionRecordBytes * user; }
inline float ConstantF(const uint8_t* base, uint32_t address) { return float(guest_values::Constant(base, address)); }

// The music level of a volume for the track that plays: bank 72 has its own factor; the second music set
// scales bank 52 and every other track by theirs; the first set plays the volume as it is.
inline float MusicLevel(const uint8_t* base, float volume) {
  const int32_t track = guest_values::SignedWord(base, game_audio::CurrentMusicId);
  if (track == 72) return volume * ConstantF(base, kBank72Factor);
  if (guest_values::Byte(base, MusicSetByte) == 0) return volume;
  return volume * ConstantF(base, track == 52 ? kBank52Factor : kMusicFactor);
}

}  // namespace guest::game_options
