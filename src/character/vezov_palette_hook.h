// The extra fighters' own colours. After the arcade program has written both players' fighter palettes, a side
// playing Dark Tavor (on fighter 0's data) or Savage Dask (on fighter 4's) has its palette looked up among the
// base fighter's ten palettes of its palette package; on a match the package's replacement palette is written
// in its place.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace pugil {

// Ten source palettes of 16 colours (values 0..159), then the ten replacements in the same order (160..319).
using VezovPalettePackage = std::array<uint16_t, 320>;
using FighterPalette = std::array<uint16_t, 16>;

struct VezovPaletteImage {
  const char* label;
  uint32_t player_palette_write;  // the player-palette routine, which the hook follows
  uint32_t work_ram_pointer;      // the arcade work RAM's base
  uint32_t palette_memory_pointer;
};

inline constexpr VezovPaletteImage kVezovPaletteBase013 = {"base013", 0x82318EF0u, 0x83E09CC0u, 0x83E09CE8u};
inline constexpr VezovPaletteImage kVezovPaletteTu023 = {"tu023", 0x82318E30u, 0x83E0A1D8u, 0x83E0A200u};

// What the hook needs of the extra fighters' state: which one each side chose (2 Dark Tavor, 4 Savage Dask) and
// their packages (null when not loaded).
struct VezovPaletteInputs {
  bool enabled = false;  // pugil_enable_vezov_fighters
  uint8_t side_state[2] = {0, 0};
  const VezovPalettePackage* dark_tavor = nullptr;
  const VezovPalettePackage* savage_dask = nullptr;
};

// The first source palette whose colours 1..14 equal the palette's, or -1.
int32_t MatchSourcePalette(const VezovPalettePackage& package, const FighterPalette& palette);

// Runs `replaced`, then replaces the extra fighters' palettes in palette memory.
void VezovPaletteHook(vela::PPCContext& ctx, uint8_t* base, const VezovPaletteImage& image,
                      const VezovPaletteInputs& inputs, vela::PPCFunc* replaced);

}  // namespace pugil
