// Colour cells of video memory region 1: 16-bit colour words whose bit 15 is a flag the props keep when they
// write new colours over them.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::stage_props {

inline constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;  // the long holding region 1's address

// Region 1's address: the long with its lowest byte cleared.
inline uint32_t VideoRegion1(const uint8_t* base) { return vela::Load32(base, GA(kVideoRegion1)) & ~0xFFu; }

// `longs` longs from `source` over `destination`, each colour word keeping its flag bit. Both addresses are
// returned past the last long through the references.
inline void MergeColourLongs(uint8_t* base, uint32_t& source, uint32_t& destination, uint32_t longs) {
  constexpr uint32_t kKeptBits = 0x80008000u;
  for (uint32_t i = 0; i < longs; ++i, source += 4, destination += 4) {
    vela::Store32(base, destination, (vela::Load32(base, destination) & kKeptBits) | vela::Load32(base, source));
  }
}

}  // namespace guest::objects::stage_props
