// The video-memory regions of the arcade memory map that the clears fill: the text layer of 4-byte cells
// (code word, attribute word) and the two further regions, each through a long fill routine.
#pragma once

#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest::arcade::screen {

inline constexpr uint32_t kTextLayerWord = 0x83E09D00u;
inline constexpr uint32_t kRegion2Word = 0x83E09D08u, kRegion3Word = 0x83E09D10u;
inline constexpr uint16_t kBlankCode = 0x0020;  // a blank text-layer cell: a space with attribute 0

inline uint32_t TextLayer(const uint8_t* base) { return Region(base, kTextLayerWord); }

// One fill of a region: A0 = its start, D0.w = runs - 1, D1.w = the high word of each long, D2 = 0.
inline void FillRegion(Caller& call, uint8_t* base, uint32_t routine, uint32_t region_word, uint16_t count,
                       uint16_t high) {
  Arc arc(base);
  arc.SetA(0, Region(base, region_word));
  arc.SetDW(0, count);
  arc.SetDW(1, high);
  arc.SetDW(2, 0);
  call(routine);
}

}  // namespace guest::arcade::screen
