// The extra fighters in the game's sprite drawer: the select screen's CPU marker, the extra fighters' select and
// versus pictures, and their fight sprites drawn with their own HD palettes, move overlays and flicker. Every
// guest byte changed for one draw is put back before the hook returns.
// Threads: the guest thread that draws; the host state takes no lock.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_art_textures.h"
#include "src/character/vezov_assets.h"

namespace pugil::character {

struct VezovSpriteImage {
  const VezovArtImage* art;
  uint32_t draw_sprite;  // FighterArt_DrawSprite
  uint32_t game_mode;    // 1 = local versus
  uint32_t work_ram_pointer;
  uint32_t colour_byte[2];
  uint32_t palette_words;  // Dark Tavor's two palette texture words; Savage Dask's at +0xC0
};
struct Base013VezovSprite {
  static constexpr VezovSpriteImage kImage = {&Base013VezovArt::kImage, 0x8217AC00u, 0x83CA294Fu, 0x83E09CC0u,
                                              {0x83C13392u, 0x83C13391u}, 0x83BE3300u};
};
struct TitleUpdate023VezovSprite {
  static constexpr VezovSpriteImage kImage = {&TitleUpdate023VezovArt::kImage, 0x8217AC20u, 0x83CA2E67u,
                                              0x83E0A1D8u, {0x83C13412u, 0x83C13411u}, 0x83BE3380u};
};

// A palette texture holding one of a fighter's HD palettes, made on first use.
struct HdPaletteTexture {
  uint32_t texture = 0;
  int32_t colour = -1;
  bool failed = false;
};
// The image's objects: Dark Tavor side 0 and 1, then Savage Dask side 0 and 1.
HdPaletteTexture& HdPaletteTextureOf(int32_t image, int32_t fighter, int32_t side);

// The four sprite fields a redirection changes, as they were.
struct SpriteFieldsBackup {
  bool valid = false;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t texture = 0;
  uint32_t header = 0;
};
struct ArtRectangle {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;  // 0 keeps the sprite's geometry
  uint16_t height = 0;
};

// The time (steady clock, milliseconds) at which side 0 or 1 last had an extra fighter's select picture drawn; 0
// before the first. Shared by both images.
int64_t& PortraitTimeStamp(int32_t side);

bool PrepareSheet(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, HdPaletteTexture& object,
                  int32_t slot, int32_t colour, const HdPalettes& palettes, uint32_t table_offset);
uint8_t DarkTavorFrameTag(const uint8_t* base, const VezovSpriteImage& image, int32_t side);
uint8_t ClassifyVezovMoveFrame(const ExtraFighterMoveState& state, bool in_special_state, bool tagged);
void AttachArtToSprite(SpriteFieldsBackup& backup, uint32_t sprite, const ArtTextureEntry& entry,
                       const ArtRectangle& rectangle, uint8_t* base);
void RestoreSprite(uint32_t sprite, const SpriteFieldsBackup& backup, uint8_t* base);

// The hook in front of the sprite drawer (r3 = the sprite record).
void DrawSprite(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced);
// Its first step, which runs whatever the extra fighters' flag: true when it drew the sprite.
bool DrawCpuMarker(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                   uint32_t sprite);

// The warn-once flags back to clear and every palette object back to empty (tests).
void ForgetVezovSpriteState();

void RegisterVezovSpriteHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
