// Sprite colours by image class, and the palettes lent to a sprite's texture by the fighter, side and
// marker palette tables.
#include "guest/presentation/hd_sprites/sprite_colour.h"

#include <cstdint>

#include "guest/core/image.h"
#include "guest/presentation/hd_sprites/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_hd_sprites {

namespace sprite_colour_detail {

constexpr uint32_t kImage = 8, kFrameWord = 10, kFrameWordLow = 11, kLayer = 20, kTexture = 24;
constexpr uint32_t kDescriptorPalette = 80;
constexpr uint16_t kShadowLayer = 6;

constexpr uint32_t kSpritePaletteTable = 0x83BE32D8u, kSidePaletteTable = 0x83BE32A4u;
constexpr uint32_t kMarkerPaletteTable = 0x83BE3274u, kKindRowBytes = 48;
constexpr uint32_t kKinds = 17, kSideFighterKind = 8, kItemKind = 10;  // rows of twelve colour slots
constexpr uint32_t kSideColour[2] = {0x83C13392u, 0x83C13391u};
constexpr uint32_t kMarkerPaletteIndex = 0x83BE58E0u, kFlatTintSwitch = 0x83BE58E2u;
constexpr uint8_t kNoMarkerPalette = 0xFF;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu, kFlatTint = 0x8800FF00u;

bool FighterImage(uint16_t image) { return image >= 0xCA00 && image <= 0xCBFF; }
bool TranslucentImage(uint16_t image) { return image >= 0xCC00 && image <= 0xCDFF; }
bool FadedImage(uint16_t image) { return image >= 0xE000 && image <= 0xEFFF; }

// A side's colour index: a signed byte used as a table index without a range test (0 to 11 name the twelve
// slots of a palette row; another index reads the data around the row, as the game does).
int32_t SideColour(const uint8_t* base, int side) { return vela::LoadS8(base, GA(kSideColour[side])); }

// The palette table entry an image word lends from, 0 for none. A colour index, kind or marker index outside
// its table reads the entry that lies there, as the game does.
uint32_t PaletteEntry(const uint8_t* base, uint32_t record) {
  const uint16_t image = vela::Load16(base, record + kImage);
  const uint16_t layer = vela::Load16(base, record + kLayer);
  const uint8_t high = uint8_t(image >> 8), low = uint8_t(image);
  auto row_entry = [&](uint32_t kind, int32_t colour) -> uint32_t {
    return vela::Load32(base, GA(kSpritePaletteTable) + kKindRowBytes * kind + 4 * uint32_t(colour));
  };
  uint32_t entry = 0;
  if (layer != kShadowLayer && (FighterImage(image) || TranslucentImage(image) || FadedImage(image))) {
    const bool side0 = high == 0xCA || high == 0xCC || (high & 0xF1) == 0xE0;
    uint32_t kind = low;
    if (TranslucentImage(image)) kind = low & 0x1F;
    if (FadedImage(image)) kind = low & 0x3F;
    if (kind >= kKinds) kind -= kKinds;  // fighter ids 17 and above share the rows of ids 0 and above
    entry = row_entry(kind, SideColour(base, side0 ? 0 : 1));
  }
  if (image == 0xDEAD) {
    const uint8_t marker = vela::Load8(base, GA(kMarkerPaletteIndex));
    if (marker != kNoMarkerPalette) {
      entry = vela::Load32(base, GA(kMarkerPaletteTable) + 4 * marker);
    }
  }
  if (image == 0xC3DE) {
    const bool mirror_x = (vela::Load16(base, record + kFrameWord) & 0x8000) != 0;
    entry = row_entry(kSideFighterKind, SideColour(base, mirror_x ? 1 : 0));
  }
  if (image == 0xC1A3 || image == 0xC2A3 || image == 0xC1B4 || image == 0xC2B4) {
    entry = vela::Load32(base, GA(kSidePaletteTable) + 4 * uint32_t(SideColour(base, 1)));
  }
  if (image == 0x32D5 || image == 0x32D7 || image == 0x32D9 || image == 0x32DD) {
    const bool side0 = (vela::Load8(base, record + kFrameWordLow) & 0x1F) == 1;
    entry = row_entry(kItemKind, SideColour(base, side0 ? 0 : 1));
  }
  return entry;
}

}  // namespace sprite_colour_detail

uint32_t SpriteQuadColour(const uint8_t* base, uint32_t record) {
  using namespace sprite_colour_detail;
  const uint16_t image = vela::Load16(base, record + kImage);
  const uint16_t layer = vela::Load16(base, record + kLayer);
  const uint8_t low = uint8_t(image);
  if (TranslucentImage(image)) {
    const uint32_t variant = low >> 5, kind = low & 0x1Fu;
    static constexpr uint32_t kColours[2][3] = {{0x88880000u, 0xCCFF2828u, 0xAAAA1010u},
                                                {0x88808080u, 0xCCCCCCCCu, 0xAAAAAAAAu}};
    return kColours[kind == 16 ? 1 : 0][variant == 1 || variant == 2 ? variant : 0];
  }
  if (vela::Load8(base, GA(kFlatTintSwitch)) != 0 && layer != kShadowLayer &&
      (image == 0xDEAD || FighterImage(image) || (image >= 0xC000 && image <= 0xC1FF))) {
    return kFlatTint;
  }
  if (FadedImage(image)) return ((image >> 9) & 7u) * 0x11u << 24 | 0xFFFFFFu;
  return kOpaqueWhite;
}

uint32_t LendSpritePalette(Caller& call, uint8_t* base, uint32_t record) {
  using namespace sprite_colour_detail;
  const uint32_t descriptor = vela::Load32(base, record + kTexture);
  const uint32_t saved = vela::Load32(base, descriptor + kDescriptorPalette);
  if (saved == 0) return 0;
  const uint32_t entry = PaletteEntry(base, record);
  if (entry != 0) {
    const uint32_t lent = call(addr::SubObjectAt4, {entry});
    vela::Store32(base, descriptor + kDescriptorPalette, vela::Load32(base, lent + kDescriptorPalette));
  }
  return saved;
}

void GiveBackSpritePalette(uint8_t* base, uint32_t record, uint32_t saved_palette) {
  using namespace sprite_colour_detail;
  if (saved_palette == 0) return;
  vela::Store32(base, vela::Load32(base, record + kTexture) + kDescriptorPalette, saved_palette);
}

}  // namespace guest::presentation_hd_sprites
