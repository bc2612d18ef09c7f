// The selection state of the extra fighters Dark Tavor and Savage Dask, shared by the whole process: which side
// plays which variant, and the per-side values the selection keeps while a fight is set up.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace pugil {

// Variant codes of a side.
inline constexpr uint8_t kVariantNone = 0;
inline constexpr uint8_t kVariantDarkTavor = 2;   // played on base fighter 0
inline constexpr uint8_t kVariantSavageDask = 4;  // played on base fighter 4

struct VezovSelectionState {
  // Bit 0 Dark Tavor on the first side, bit 1 on the second; bit 2 Savage Dask on the first side, bit 3 on the
  // second. Changed with atomic and/or.
  std::atomic<uint8_t> variant_flags{0};
  std::array<std::atomic<uint8_t>, 2> variant_code{};
  std::array<int32_t, 2> selection{-1, -1};
  std::array<uint8_t, 2> switches{};
  std::array<uint8_t, 160> per_side_block{};
};

VezovSelectionState& VezovSelection();

// Both sides back to no variant: flags and codes cleared, selection values -1, switches 0, the block zeroed.
void ResetVezovSelection();

// The variant code of side 0 or 1.
uint8_t VezovVariantCode(int side);

}  // namespace pugil
