// What the palette objects share: the arcade palette memory's address.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_palette_objects {

// The arcade palette memory, its low byte masked off; page p at + 1,024 x p, palette n of a page at + 32 x n.
inline constexpr uint32_t kPaletteMemoryWord = 0x83E09CE8u;
inline uint32_t PaletteMemory(uint8_t* base) { return vela::Load32(base, GA(kPaletteMemoryWord)) & 0xFFFFFF00u; }

}  // namespace guest::presentation_palette_objects
