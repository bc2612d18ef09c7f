// What the two glyph drawers (the screen text layer and the glyph quad cache) share: a glyph's colour with
// red and blue swapped into the order the quad vertices take, and the frame arena's cursor moved past the
// vertices written straight into it (in whole words).
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::glyph_quads {

inline constexpr uint32_t kFrameArenaCursor = 0x83E3D8FCu;

inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

inline void AdvanceFrameArena(uint8_t* base, uint32_t bytes) {
  const uint32_t cursor = GA(kFrameArenaCursor);
  vela::Store32(base, cursor, vela::Load32(base, cursor) + ((bytes + 3u) & ~3u));
}

}  // namespace guest::glyph_quads
