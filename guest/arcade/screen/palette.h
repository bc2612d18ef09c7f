// The arcade program's palette model: 2,048 colour words in the colour RAM, the same number of base colours
// in the colour source, and two banks of level words that say how bright each colour is shown.
//
// A level word keeps the level 0..15 in bits 12..15. A bank is four 1-KB blocks of 32 rows of 16 words; block
// b row r word w is the level of colour 512b + 16r + w.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::screen {

inline constexpr uint32_t kColourRamWord = 0x83E09CE8u;     // low 8 bits cleared when used
inline constexpr uint32_t kSecondPageWord = 0x83E09CF8u;    // the 4-KB page after the colour RAM
inline constexpr uint32_t kLevelBank0Blocks = 0x83E09EDCu;  // four longs, blocks 0..3
inline constexpr uint32_t kColourSourceWord = 0x83E09EECu;
inline constexpr uint32_t kLevelBank1Blocks = 0x83E09F04u;  // four longs, blocks 0..3
inline constexpr uint32_t kSaveBuffer = 0x83DE8CB8u;        // 128 bytes
inline constexpr uint32_t kEffectActive = 0x83C983D2u;      // byte
inline constexpr uint32_t kDimLevel = 0x83C132D0u;          // word, the black overlay's alpha
inline constexpr uint32_t kTimerAActive = 0x83C132D2u;      // byte
inline constexpr uint32_t kTimerARecord = 0x83C132CCu;      // long: the task record timer A runs
inline constexpr uint32_t kTimerADelay = 0x83C132C8u;       // byte: frames between two steps
inline constexpr uint32_t kBrightnessTable = 0x83A2A890u;   // 16 rows of 16 words

inline constexpr uint32_t kColours = 2048;
inline constexpr uint32_t kRowBytes = 32, kRowWords = 16, kBlockBytes = 0x400, kBlockRows = 32;
inline constexpr uint32_t kFirstColoursBytes = 128;

// The three colour groups the object handlers recolour: 32 colours each, by byte offset from their block.
inline constexpr uint32_t kGroup1 = 0x340, kGroup2 = 0x9C0, kGroup3 = 0xDC0;

// Work RAM (A5) fields.
inline constexpr uint32_t kRamClearedByEffect6 = 0x39E;  // byte
inline constexpr uint32_t kRamOverlayRunning = 0x666;    // byte
inline constexpr uint32_t kRamWait = 0x667;              // byte
inline constexpr uint32_t kRamDoneMasks = 0x668;         // four longs, blocks 0..3
inline constexpr uint32_t kRamOverlayOn = 0x680;         // word
inline constexpr uint32_t kRamMaskSum = 0x68C;           // long
inline constexpr uint32_t kRamBankSelect = 0x404;        // byte, non-zero = bank 1

inline uint32_t ColourRam(const uint8_t* base) { return vela::Load32(base, GA(kColourRamWord)) & ~0xFFu; }
inline uint32_t ColourSource(const uint8_t* base) { return vela::Load32(base, GA(kColourSourceWord)); }
inline uint32_t LevelBlock(const uint8_t* base, uint32_t bank_blocks, uint32_t block) {
  return vela::Load32(base, GA(bank_blocks + 4 * block));
}

}  // namespace guest::arcade::screen
