/*
 * Recolours the players' palettes in guest palette memory straight after the game has written
 * them. VezovPaletteHook picks a package for each side from the chosen fighter and the player
 * record, and MatchSourcePalette finds which of the ten source palettes is in memory. That index
 * then selects the replacement.
 */
#include "src/character/vezov_palette_hook.h"

#include "runtime/vela/ppc/memory.h"

namespace pugil {
namespace vezov_palette {

// Rules out the lowest and the highest 64 KB of the address space, null included.
bool ValidPointer(uint32_t value) { return value >= 0x10000u && value < 0xFFFF0000u; }

constexpr uint32_t kPlayerOffset[2] = {0x700, 0xB00};
constexpr uint32_t kPaletteOffset[2] = {0x20, 0x200};
constexpr uint8_t kDarkTavorChosen = 2;
constexpr uint8_t kSavageDaskChosen = 4;

}  // namespace vezov_palette

int32_t MatchSourcePalette(const VezovPalettePackage& package, const FighterPalette& palette) {
  for (int32_t index = 0; index < 10; ++index) {
    bool same = true;
    // Colours 0 and 15 take no part: palette 3 compares package entries 49 to 62.
    for (int colour = 1; colour <= 14 && same; ++colour) same = package[size_t(index * 16 + colour)] == palette[colour];
    if (same) return index;
  }
  return -1;
}

void VezovPaletteHook(vela::PPCContext& ctx, uint8_t* base, const VezovPaletteImage& image,
                      const VezovPaletteInputs& inputs, vela::PPCFunc* replaced) {
  replaced(ctx, base);
  const uint32_t workRam = vela::Load32(base, image.work_ram_pointer);
  const uint32_t paletteMemory = vela::Load32(base, image.palette_memory_pointer);
  if (!inputs.enabled || !vezov_palette::ValidPointer(workRam) || !vezov_palette::ValidPointer(paletteMemory)) return;
  for (int side = 0; side < 2; ++side) {
    const uint32_t player = workRam + vezov_palette::kPlayerOffset[side];
    const bool active = vela::Load8(base, player) != 0;
    const uint8_t fighter = vela::Load8(base, player + 0x39D);
    const bool extra = vela::Load8(base, player + 0x3C1) != 0;
    const uint8_t state = inputs.side_state[side];
    const VezovPalettePackage* package = nullptr;
    if (state == vezov_palette::kDarkTavorChosen && active && fighter == 0 && !extra) package = inputs.dark_tavor;
    if (state == vezov_palette::kSavageDaskChosen && active && fighter == 4 && !extra) package = inputs.savage_dask;
    if (package == nullptr) continue;
    // The pointer's low eight bits are dropped first: 0x12345678 gives 0x12345620 for side 0 and
    // 0x12345800 for side 1.
    const uint32_t palette = (paletteMemory & ~0xFFu) + vezov_palette::kPaletteOffset[side];
    FighterPalette colours;
    for (uint32_t i = 0; i < 16; ++i) colours[i] = vela::Load16(base, palette + 2 * i);
    const int32_t match = MatchSourcePalette(*package, colours);
    if (match < 0) continue;
    for (uint32_t i = 0; i < 16; ++i) {
      // All 16 colours are written, also the two the match ignores; match 3 copies entries 208 to
      // 223.
      vela::Store16(base, palette + 2 * i, (*package)[size_t(match) * 16 + 160 + i]);
    }
  }
}

}  // namespace pugil
