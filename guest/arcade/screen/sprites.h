// The arcade program's sprite table: 1,024 entries of 8 bytes (x, y, code, attribute words), of which the
// program uses 0..701; entry 702 holds the end marker. Entries 502..701 are the window where groups and texts
// are placed, and every window write is repeated at the same offset of a 200-entry mirror outside the table.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::screen {

inline constexpr uint32_t kSpriteTableWord = 0x83E09CC4u;
inline constexpr uint32_t kSpriteMirrorWord = 0x83E09D6Cu;
inline constexpr uint32_t kEntryBytes = 8;
inline constexpr uint32_t kUsedEntries = 702, kWindowFirstEntry = 502, kWindowEntries = 200;
inline constexpr uint32_t kWindowOffset = kWindowFirstEntry * kEntryBytes;  // 0xFB0
inline constexpr uint32_t kEndMarkerOffset = kUsedEntries * kEntryBytes;    // 0x15F0
inline constexpr uint32_t kEndMarker = 0x80008000u;
inline constexpr uint32_t kRamTableCleared = 0x31C;  // work RAM byte

// A region pointer of the arcade memory map, used with its low 8 bits cleared.
inline uint32_t Region(const uint8_t* base, uint32_t word) { return vela::Load32(base, GA(word)) & ~0xFFu; }
inline uint32_t SpriteTable(const uint8_t* base) { return Region(base, kSpriteTableWord); }
inline uint32_t SpriteMirror(const uint8_t* base) { return Region(base, kSpriteMirrorWord); }
// The mirror twin of a window entry: the same offset from the mirror's start.
inline uint32_t WindowMirror(const uint8_t* base, uint32_t entry) {
  return entry - (SpriteTable(base) + kWindowOffset) + SpriteMirror(base);
}

}  // namespace guest::arcade::screen
