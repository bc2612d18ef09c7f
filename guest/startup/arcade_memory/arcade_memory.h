// Globals of the arcade program's machine block. Image B keeps every one of them 0x518 bytes higher.
#pragma once

#include <cstdint>

#include "guest/core/image.h"

namespace guest::arcade_memory {

// The address of an arcade memory global in the running image.
inline uint32_t Global(uint32_t a) { return ActiveImage() == Image::Base013 ? a : a + 0x518u; }

inline constexpr uint32_t kRawBlockWord = 0x83E09CB8u;    // the block as the heap gave it
inline constexpr uint32_t kBlockBaseWord = 0x83E09CBCu;   // ArcadeBlockBase: the raw block rounded up to 64 KB
inline constexpr uint32_t kGameFileBufferWord = 0x83C339E4u;
inline constexpr uint32_t kSaveBlockWord = 0x83E37CC8u;   // NetplaySaveBlock
inline constexpr uint32_t kRegionPointers = 0x83E09CC0u;  // ArcadeRegionPointers, one word per region
inline constexpr uint32_t kRegionAliases = 0x83E09E48u;   // ArcadeRegionAliases set here (0x83E09E44 is not)
inline constexpr uint32_t kOptions = 0x83CD5128u;         // ArcadeOptions: bytes +4, +5 and +24 are set here

inline constexpr uint32_t kRawBlockSize = 0x82FFFFu;
inline constexpr uint32_t kBlockSize = 0x820000u;  // the usable block from ArcadeBlockBase
inline constexpr uint32_t kGameFileBufferSize = 0x500000u;
inline constexpr uint32_t kSaveBlockSize = 0x10000u;
inline constexpr uint32_t kWorkRamSize = 0x8000u;

// Offset of each region from ArcadeBlockBase, in the order of its pointer word. Region 0 is the work RAM;
// regions 46 and 47 (the file-load buffer) share one address.
inline constexpr uint32_t kRegionOffsets[] = {
    0x000000, 0x008000, 0x00A000, 0x00A800, 0x00B000, 0x00B800, 0x00C000, 0x00C800, 0x00D000, 0x00D800,
    0x00E000, 0x00E400, 0x00E800, 0x00EC00, 0x00F000, 0x010000, 0x050000, 0x058000, 0x060000, 0x064000,
    0x068000, 0x06C000, 0x070000, 0x07B000, 0x086000, 0x096000, 0x098000, 0x09A000, 0x0A2000, 0x0AA000,
    0x14C000, 0x1EE000, 0x202000, 0x234000, 0x254000, 0x25C000, 0x25F000, 0x266000, 0x275000, 0x27C000,
    0x295000, 0x2FD000, 0x30B000, 0x31C000, 0x31D000, 0x61D000, 0x61D000, 0x628000, 0x633000, 0x635000,
    0x637000, 0x63F000, 0x647000, 0x6E9000, 0x78B000, 0x7F3000, 0x80C000, 0x81A000,
};
inline constexpr uint32_t kRegionCount = sizeof(kRegionOffsets) / sizeof(kRegionOffsets[0]);
inline constexpr uint32_t RegionWord(uint32_t region) { return kRegionPointers + 4u * region; }

// Each alias word from kRegionAliases on, in order: the region whose pointer it copies and the distance added.
// Several words hold the same address.
struct AliasSource {
  uint8_t region;
  uint16_t add;
};
inline constexpr AliasSource kAliasSources[] = {
    {46, 0}, {47, 0}, {48, 0}, {49, 0}, {50, 0}, {51, 0}, {52, 0}, {53, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0},
    {1, 0}, {16, 0}, {18, 0}, {20, 0}, {2, 0},
    {10, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0},
    {22, 0}, {23, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0},
    {15, 0},  // the screen buffer
    {29, 0}, {29, 0}, {30, 0}, {31, 0}, {32, 0}, {33, 0}, {34, 0},
    {35, 0}, {35, 0}, {35, 0x400}, {35, 0x800}, {35, 0xC00}, {35, 0x1000}, {35, 0x1000},
    {35, 0x1400}, {35, 0x1800}, {35, 0x1C00}, {35, 0x2000}, {35, 0x2000},
    {35, 0x2400}, {35, 0x2800}, {35, 0x2C00},
    {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0}, {41, 0}, {42, 0},
};
inline constexpr uint32_t kAliasCount = sizeof(kAliasSources) / sizeof(kAliasSources[0]);
inline constexpr uint32_t AliasWord(uint32_t i) { return kRegionAliases + 4u * i; }
static_assert(kAliasCount == 58, "the alias words run from 0x83E09E48 to 0x83E09F2C");

}  // namespace guest::arcade_memory
