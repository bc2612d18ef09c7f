// The palette line merge the object types load their colours with: eight longs (16 colour words) of a source
// merged into a palette line, each colour word there keeping its flag bit (bit 15) and taking the source
// word's other bits. Both pointers end 32 bytes on, so calls in a row load consecutive lines, and D0 holds
// the last merged long.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects {

// `longs` longs from `source` over `destination`, each colour word keeping its flag bit (bit 15 of each half).
// Both addresses are returned past the last long through the references; the answer is the last merged long
// (or `last` when no long is merged).
inline uint32_t MergeColourLongs(uint8_t* base, uint32_t& source, uint32_t& destination, uint32_t longs,
                                 uint32_t last = 0) {
  constexpr uint32_t kKeptBits = 0x80008000u;
  for (uint32_t i = 0; i < longs; ++i, source += 4, destination += 4) {
    last = (vela::Load32(base, destination) & kKeptBits) | vela::Load32(base, source);
    vela::Store32(base, destination, last);
  }
  return last;
}

// `line_reg` and `source_reg` name the address registers holding the line and the source.
inline void MergePaletteKeepBit15(uint8_t* base, int line_reg, int source_reg) {
  constexpr uint32_t kLongs = 8;
  Arc arc(base);
  uint32_t line = arc.A(line_reg), source = arc.A(source_reg);
  arc.SetDL(0, MergeColourLongs(base, source, line, kLongs, arc.DL(0)));
  arc.SetA(line_reg, line);
  arc.SetA(source_reg, source);
}

}  // namespace guest::objects
