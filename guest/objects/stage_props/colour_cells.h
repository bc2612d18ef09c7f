// Colour cells of video memory region 1: 16-bit colour words whose bit 15 is a flag the props keep when they
// write new colours over them (the merge is the object system's `MergeColourLongs`).
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "guest/objects/core/palette_merge.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::stage_props {

inline constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;  // the long holding region 1's address

// Region 1's address: the long with its lowest byte cleared.
inline uint32_t VideoRegion1(const uint8_t* base) { return vela::Load32(base, GA(kVideoRegion1)) & ~0xFFu; }

}  // namespace guest::objects::stage_props
