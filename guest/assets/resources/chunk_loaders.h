// The chunk readers whose guest addresses are not known: helpers called directly by the loaders that need
// them (the shader and hierarchy readers, the dispatchers that create textures with memory arguments).
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::resources {

// Four rows of three big-endian floats from the cursor whose address is `cursor_word` into lanes 0 to 2 of
// the four 16-byte rows at `out`; the cursor moves 48 bytes on. The fourth lane of each row is left as the
// caller had it.
inline void ChunkReader_ReadMatrix43(uint8_t* base, uint32_t out, uint32_t cursor_word) {
  uint32_t cursor = vela::Load32(base, cursor_word);
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t lane = 0; lane < 3; ++lane, cursor += 4) {
      vela::Store32(base, out + 16 * row + 4 * lane, vela::Load32(base, cursor));
    }
  }
  vela::Store32(base, cursor_word, cursor);
}

// A texture record at the cursor, as Texture_ReadChunk reads it, created with Texture_CreateEx and its two
// further words: the new texture with count 1, or 0 (a duplicate in `group`, a record that does not hold
// its name, formats and sizes, or no texture made), the cursor then at the record's end.
uint32_t Texture_ReadChunkEx(Caller& call, uint8_t* base, uint32_t group, uint32_t cursor_word,
                             uint32_t override_name, uint32_t extra0, uint32_t extra1);

// The hierarchy chunk at the reader's cursor: the cursor steps past the chunk's header and the hierarchy
// reader takes the payload from there, its result given back. A chunk that runs past the stream's end ends
// the walk, and one whose payload is too short for the bone count is stepped over: neither is handed to the
// reader, and the result is 0.
uint32_t ChunkReader_LoadHierarchy(Caller& call, uint8_t* base, uint32_t reader);

}  // namespace guest::resources
