// The arcade program's palette merge: colour longs copied from a source over colour memory, each colour word
// there keeping its flag bit (bit 15 of each half of the long) and taking the source word's other bits.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/memory.h"

namespace guest {

// `longs` longs from `source` over `destination`. Both addresses are returned past the last long through the
// references; the answer is the last merged long (or `last` when no long is merged).
inline uint32_t MergeColourLongs(uint8_t* base, uint32_t& source, uint32_t& destination, uint32_t longs,
                                 uint32_t last = 0) {
  constexpr uint32_t kKeptBits = 0x80008000u;
  for (uint32_t i = 0; i < longs; ++i, source += 4, destination += 4) {
    last = (vela::Load32(base, destination) & kKeptBits) | vela::Load32(base, source);
    vela::Store32(base, destination, last);
  }
  return last;
}

}  // namespace guest
