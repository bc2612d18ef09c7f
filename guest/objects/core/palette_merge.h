// The palette line merge the object types load their colours with: eight longs (16 colour words) of a source
// merged into a palette line, each colour word there keeping its flag bit (bit 15) and taking the source
// word's other bits. Both pointers end 32 bytes on, so calls in a row load consecutive lines, and D0 holds
// the last merged long.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/colour_merge.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects {

using ::guest::MergeColourLongs;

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
