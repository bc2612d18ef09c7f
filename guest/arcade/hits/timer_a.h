// Delayed-call timer A's places: its record, reload delay and running byte, the record's fields, the level
// banks' blocks and done masks, and the dim overlay's level and work RAM words.
#pragma once

#include <cstdint>

namespace guest::arcade::timer_a {

inline constexpr uint32_t kRecord = 0x83C132CCu;   // long: the task record serving as record A
inline constexpr uint32_t kDelay = 0x83C132C8u;    // byte: the reload value
inline constexpr uint32_t kActive = 0x83C132D2u;   // byte
inline constexpr uint32_t kDimLevel = 0x83C132D0u; // word: 0..255
inline constexpr uint32_t kPaletteEffectActive = 0x83C983D2u;
inline constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;
inline constexpr uint32_t kBlockTable = 0x83E09EDCu;  // longs: block b of level bank 0
inline constexpr uint32_t kWorkRamBase = 0x83E09CC0u;

// Record fields.
inline constexpr uint32_t kRecordDelay = 4, kRecordRoutine = 12, kRecordCount = 0x1A;

// Work RAM fields.
inline constexpr uint32_t kDoneMasks = 0x668;  // longs for blocks 0..3
inline constexpr uint32_t kDisplayControl = 0x4E, kOverlayRunning = 0x666, kOverlayOn = 0x680;

}  // namespace guest::arcade::timer_a
