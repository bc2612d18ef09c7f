// The planes' cell maps and block stores: where they are, how a block cell is copied into a map cell (its
// two words exchanged), and how a column of cells steps down a map without leaving its band.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::fight_frame::cells {

// The longs holding the cell maps' addresses (the low byte is cleared before use).
inline constexpr uint32_t kCellMap1 = 0x83E09D00u, kCellMap2 = 0x83E09D08u, kCellMap3 = 0x83E09D10u;
inline constexpr uint32_t kMapPageMask = 0xFFFFFF00u;
// The block stores: plane 2 blocks of 16 x 16 cells, plane 3 blocks of 8 x 8, stored column by column.
inline constexpr uint32_t kBlocks2 = 0x83DD9150u, kBlocks3 = 0x83DD6950u;
inline constexpr uint32_t kBlockShift2 = 10, kBlockShift3 = 8;
inline constexpr uint32_t kRowBytes = 0x100;

// How a column run stays inside its band (8 rows of plane 3, 16 of plane 2).
struct Band {
  uint32_t rows_mask;   // 0x700 or 0xF00
  uint32_t back;        // 0x7FC or 0xFFC: to the band's first row, one column on
  uint32_t band_bytes;  // 0x800 or 0x1000
  uint32_t bands_mask;  // 0x3800 or 0x3000
};
inline constexpr Band kBand3{0x700, 0x7FC, 0x800, 0x3800};
inline constexpr Band kBand2{0xF00, 0xFFC, 0x1000, 0x3000};

inline uint32_t MapBase(const uint8_t* base, uint32_t cell_map) {
  return vela::Load32(base, GA(cell_map)) & kMapPageMask;
}

// A block cell into a map cell: the block's word at +2 to the map's +0, its word at +0 to the map's +2.
inline void CopyCell(uint8_t* base, uint32_t to, uint32_t from) {
  vela::Store16(base, to, vela::Load16(base, from + 2));
  vela::Store16(base, to + 2, vela::Load16(base, from));
}

// The next cell of a column: one row down, back to the band's first row one column on when the band ends,
// and on into the next band when that was the map's last column.
inline uint32_t ColumnStep(uint32_t a0, const Band& band) {
  a0 += kRowBytes;
  if ((a0 & band.rows_mask) == 0) {
    a0 -= band.back;
    if ((a0 & 0xFF) == 0) a0 += band.rows_mask;
  }
  return a0;
}

}  // namespace guest::arcade::fight_frame::cells
