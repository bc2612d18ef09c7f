// The UI asset cache: its allocation tag +0x0, one integer-keyed map per slot from +0x1C (slots 0 to 7), and
// its 208-byte entries {+0x00 slot, +0x04 name, +0x68 second name, +0xCC asset}.
#pragma once

#include <cstdint>

namespace guest::asset_cache {

inline constexpr uint32_t kAllocationTag = 0x0, kSlotMaps = 0x1C, kSlotCount = 8;
inline constexpr uint32_t kEntrySlot = 0x00, kEntryName = 0x04, kEntrySecondName = 0x68, kEntryAsset = 0xCC;
inline constexpr uint32_t kEntryBytes = 208, kNameBytes = 100;
// Kinds 0 and 1 (the two font variants) have slots of their own; every other kind shares the last.
inline constexpr uint32_t kFontSlot = 0, kSecondFontSlot = 1, kOtherAssetsSlot = 7;

}  // namespace guest::asset_cache
