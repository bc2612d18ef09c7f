// The pointer table of palette block table B: two 32-byte directories, then 34 palette blocks of 230 bytes.
#include <array>
#include <cstdint>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"

namespace guest {

namespace palette_blocks_b_detail {

inline constexpr uint32_t PaletteBlockTableB = 0x83B3EEBCu;
inline constexpr uint32_t kEntries = 36;
inline constexpr uint32_t kBlockSize = 230;

const std::array<uint32_t, kEntries> kLabels = [] {
  std::array<uint32_t, kEntries> out{0x84A5ABB8u, 0x84A5ABD8u};
  for (uint32_t i = 2; i < kEntries; ++i) out[i] = 0x84A5ABF8u + kBlockSize * (i - 2);
  return out;
}();

}  // namespace palette_blocks_b_detail

PPC_FUNC(PaletteBlocksB_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, palette_blocks_b_detail::PaletteBlockTableB, palette_blocks_b_detail::kLabels);
}

}  // namespace guest
