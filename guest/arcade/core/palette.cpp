// The palette block fill: one palette of 128 colour words into one of the two palette blocks of the arcade
// program's video memory, keeping the flag bit of every colour word already there.
#include "guest/arcade/core/machine.h"
#include "guest/core/colour_merge.h"

#include "guest/arcade/core/routines.h"

namespace guest {

namespace arcade_palette_detail {

constexpr uint32_t kVideoRegion1 = 0x83E09CE8u;  // low 24 bits count
constexpr uint32_t kBlockPlayer1 = 0x800, kBlockPlayer2 = 0xA00;
constexpr uint32_t kPaletteBanks = 0x83B3D3FCu;  // pointer: banks of ten 128-byte palettes
constexpr uint32_t kFixedPalette = 0x83B3D43Cu;  // pointer: the single palette of numbers 10 and above
constexpr uint32_t kBankSize = 0x500, kPaletteSize = 0x80, kPalettesPerBank = 10;
constexpr uint32_t kLongs = 64;

}  // namespace arcade_palette_detail

// D1.b = the block (non-zero: +0x800), D2.b = the palette, D3.w = the bank.
PPC_FUNC(VideoRam_FillBlock) {
  using namespace arcade_palette_detail;
  Arc arc(base);
  // Region 1's base is used with its lowest byte cleared, as every other reader of it does: masking off its top
  // byte instead would move the block off the region whenever the arcade block lies above 16 MiB of guest space.
  uint32_t destination =
      (vela::Load32(base, GA(kVideoRegion1)) & 0xFFFFFF00u) + (arc.DB(1) != 0 ? kBlockPlayer1 : kBlockPlayer2);
  uint32_t source = 0;
  const uint8_t palette = arc.DB(2);
  if (palette < kPalettesPerBank) {
    arc.SetDW(2, uint16_t(palette << 7));
    source = vela::Load32(base, GA(kPaletteBanks)) + uint32_t(palette) * kPaletteSize;
    const uint32_t bank_offset = uint32_t(arc.DW(3)) * kBankSize;
    arc.SetDL(2, bank_offset);
    source += bank_offset;
  } else {
    source = vela::Load32(base, GA(kFixedPalette));
  }
  arc.SetDL(0, MergeColourLongs(base, source, destination, kLongs));
  arc.SetDW(2, 0xFFFF);
  arc.SetA(1, destination);
  arc.SetA(2, source);
  arcade::SetCounterFlags(arc, 0, 0xFFFF, arcade::Size::Word, false);
}

}  // namespace guest
