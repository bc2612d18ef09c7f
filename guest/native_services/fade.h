// The screen fade record (`ServiceRecord`) and the quad it is drawn with.
#pragma once

#include <cstdint>

namespace guest::native_fade {

// Five 32-bit words: active, direction (non-zero towards the colour), colour (0xAARRGGBB), frames left and
// total frames.
inline constexpr uint32_t kRecord = 0x83CA2980u, kRecordSize = 20;
inline constexpr uint32_t kActive = 0x00, kDirection = 0x04, kColour = 0x08, kFramesLeft = 0x0C, kTotalFrames = 0x10;
inline constexpr uint32_t kOpaque = 255;

// Four vertices of 16 bytes (x, y, z, colour) in the game's data; the fade writes only their colours.
inline constexpr uint32_t kQuad = 0x83A36BD0u, kQuadVertices = 4, kVertexSize = 16, kVertexColour = 12;

}  // namespace guest::native_fade
