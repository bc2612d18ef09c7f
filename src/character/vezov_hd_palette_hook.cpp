/*
 * Wraps the game's sprite drawer so that extra fighters appear with their own palettes and
 * pictures. DrawSprite tries the CPU select markers first, then the select and versus pictures,
 * then the fight path of the side the sprite belongs to; a sprite that fits none goes to the
 * replaced drawer unchanged. Art and palettes are lent for one call: sprite fields or the side's
 * colour byte are altered, the drawer runs, and the old values are put back. Palette textures are
 * made on first use and kept per image, fighter and side.
 */
#include "src/character/vezov_hd_palette_hook.h"

#include <chrono>

#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/cpu_marker_sheets.h"
#include "src/character/versus_cpu_hook.h"
#include "src/character/vezov_animation_hook.h"
#include "src/character/vezov_animations.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_select_hook.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_sprite_detail {

constexpr const char* kSource = "src\\character\\vezov_hd_palette_hook";
constexpr ArtRectangle kNoRectangle = {};
constexpr ArtRectangle kDarkTavorTag1 = {-48, -108, 96, 112};
constexpr ArtRectangle kDarkTavorTag2 = {-30, -94, 112, 96};
constexpr ArtRectangle kSavageDaskMarked = {-33, -78, 128, 80};
// The test in DrawSprite is inclusive, so the fight palettes come back once 3000 ms have passed
// since the last activity.
constexpr int64_t kSelectQuietMillis = 2999;

struct ImageState {
  HdPaletteTexture objects[2][2];  // fighter, side
  bool warned = false;
};
ImageState& StateOf(int32_t image) {
  static ImageState states[2];
  return states[image & 1];
}

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Warn(const char* function, int line, const std::string& text) {
  if (spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"))) {
    core->log(spdlog::source_loc{kSource, line, function}, spdlog::level::warn, "{}", text);
  }
}

// The side whose colour byte the drawer takes for the sprite id.
int32_t SpriteSide(uint16_t id) {
  const uint8_t high = uint8_t(id >> 8);
  // Side 0 takes the high bytes 0xCA and 0xCC and the ids of the 0xE000 range with bit 8 clear:
  // 0xE215 & 0xF100 is 0xE000, side 0, while 0xE315 gives 0xE100, side 1. All other ids, 0xCB
  // among the high bytes, count as side 1.
  return ((id & 0xF100) == 0xE000 || high == 0xCA || high == 0xCC) ? 0 : 1;
}

// Runs the drawer on the sprite pointed at an art entry, and puts the sprite back.
void DrawWithArt(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced, uint32_t sprite,
                 const ArtTextureEntry& entry, const ArtRectangle& rectangle) {
  SpriteFieldsBackup backup;
  AttachArtToSprite(backup, sprite, entry, rectangle, base);
  replaced(ctx, base);
  RestoreSprite(sprite, backup, base);
}

// Step 3: an extra fighter's select or versus picture in place of his carrier's.
bool DrawSelectPicture(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                       uint32_t sprite, uint16_t id, uint8_t kind) {
  uint8_t value = 0;
  if ((id == 0x0408 && kind == 0x0C) || ((id == 0x0700 || id == 0x0703) && kind == 0x0D)) {
    value = kVariantDarkTavor;
  } else if ((id == 0x040E && kind == 0x0C) || ((id == 0x0740 || id == 0x0743) && kind == 0x0D)) {
    value = kVariantSavageDask;
  } else {
    return false;
  }
  // The side is told from the sprite's x, read as signed: 191 is side 0 and 192 is side 1. 0xFFF0
  // is -16 and stays on side 0, where an unsigned reading would give 65520 and side 1.
  const int32_t side = int16_t(vela::Load16(base, sprite + 0x0C)) >= 192 ? 1 : 0;
  if (VezovVariantCode(side) != value) return false;
  const uint32_t slot = (id == 0x0408 || id == 0x040E) ? 4 : 3;
  const int32_t fighter = value == kVariantDarkTavor ? kArtFighterDarkTavor : kArtFighterSavageDask;
  const ArtTextureEntry* entry = VezovArtTextureFor(ctx, base, *image.art, slot, fighter);
  if (entry == nullptr) return false;
  DrawWithArt(ctx, base, replaced, sprite, *entry, kNoRectangle);
  PortraitTimeStamp(side) = NowMillis();
  return true;
}

// Draws the sprite with the side's colour byte pointing at the extra fighter's palette texture, around an
// optional overlay.
void DrawWithPalette(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                     uint32_t sprite, int32_t side, const ArtTextureEntry* overlay, const ArtRectangle& rectangle) {
  // Without an overlay the backup stays invalid and RestoreSprite does nothing.
  SpriteFieldsBackup backup;
  if (overlay != nullptr) AttachArtToSprite(backup, sprite, *overlay, rectangle, base);
  const uint32_t colour_byte = image.colour_byte[side];
  const uint8_t saved = vela::Load8(base, colour_byte);
  // Side 0 gets 10 and side 1 gets 11, which select the table words PrepareSheet has just filled.
  vela::Store8(base, colour_byte, uint8_t(0x0A + side));
  replaced(ctx, base);
  // The fight paths read this byte as a colour from 0 to 9 and refuse 10 and above, so a value
  // left behind would send the side's next sprite to the plain drawer.
  vela::Store8(base, colour_byte, saved);
  RestoreSprite(sprite, backup, base);
}

void SavageDaskPath(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                    uint32_t sprite, uint16_t id, int32_t side, uint32_t player, bool both) {
  const ExtraFighterMoveState& state = MoveStateOf(side);
  const uint8_t high = uint8_t(id >> 8), low = uint8_t(id);
  bool marked = false;
  if ((high == 0xCA || high == 0xCB) && (low == 0x15 || low == 0x04)) {
    marked = IsMarkedVezovFrame(vela::Load32(base, player + 0x1C));
    const bool special = vela::Load8(base, player + 3) == 12;
    // A frame of class 2 is left out on even counts: the drawer is not run at all, so the sprite
    // blinks while the count advances.
    if (ClassifyVezovMoveFrame(state, special, marked) == 2 && state.frame_count % 2 == 0) return;
  }
  const HdPalettes* palettes = SavageDaskHdPalettes();
  const uint8_t colour_byte = vela::Load8(base, image.colour_byte[side]);
  if (palettes == nullptr || colour_byte >= 10) {
    replaced(ctx, base);
    return;
  }
  // When both sides play this fighter, side 1 uses colour set 10 whatever its own byte says: with
  // byte 3 on both, side 0 draws with set 3 and side 1 with set 10.
  const int32_t colour = (side == 1 && both) ? 10 : colour_byte;
  // The offset 0xC0 keeps these table words apart from Dark Tavor's at offset 0: side 1 lands at
  // 0xC4 here and at 4 there.
  if (!PrepareSheet(ctx, base, image, HdPaletteTextureOf(image.art->index, kArtFighterSavageDask, side), side,
                    colour, *palettes, 0xC0)) {
    replaced(ctx, base);
    return;
  }
  const ArtTextureEntry* overlay =
      marked ? VezovArtTextureFor(ctx, base, *image.art, 1, kArtFighterSavageDask) : nullptr;
  DrawWithPalette(ctx, base, image, replaced, sprite, side, overlay, kSavageDaskMarked);
}

void DarkTavorPath(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                   uint32_t sprite, uint16_t id, int32_t side, uint32_t player, bool both) {
  const ExtraFighterMoveState& state = MoveStateOf(side);
  const uint8_t high = uint8_t(id >> 8), low = uint8_t(id);
  uint8_t tag = 0;
  if ((high == 0xCA || high == 0xCB) && (low == 0x11 || low == 0x00)) {
    tag = DarkTavorFrameTag(base, image, side);
    const bool special = vela::Load8(base, player + 3) == 12;
    if (ClassifyVezovMoveFrame(state, special, tag != 0) == 2 && state.frame_count % 2 == 0) return;
  }
  const HdPalettes* palettes = DarkTavorHdPalettes();
  const uint8_t colour_byte = vela::Load8(base, image.colour_byte[side]);
  if (palettes == nullptr || colour_byte >= 10) {
    // The warning is given once per image, since this point can be reached again for each sprite
    // drawn.
    ImageState& own = StateOf(image.art->index);
    if (!own.warned) {
      own.warned = true;
      Warn("pugil::character::DrawSprite", __LINE__,
           fmt::format("Dark Tavor HD palette unavailable for colour {}", colour_byte));
    }
    replaced(ctx, base);
    return;
  }
  const int32_t colour = (side == 1 && both) ? 10 : colour_byte;
  if (!PrepareSheet(ctx, base, image, HdPaletteTextureOf(image.art->index, kArtFighterDarkTavor, side), side, colour,
                    *palettes, 0)) {
    replaced(ctx, base);
    return;
  }
  // Tag 1 takes art slot 0 and any other tag slot 1; the rectangle below is chosen by the same
  // tag, because position and size go with the picture.
  const ArtTextureEntry* overlay =
      tag != 0 ? VezovArtTextureFor(ctx, base, *image.art, tag == 1 ? 0 : 1, kArtFighterDarkTavor) : nullptr;
  const ArtRectangle& rectangle = tag == 1 ? kDarkTavorTag1 : tag == 2 ? kDarkTavorTag2 : kNoRectangle;
  DrawWithPalette(ctx, base, image, replaced, sprite, side, overlay, rectangle);
}

}  // namespace vezov_sprite_detail

HdPaletteTexture& HdPaletteTextureOf(int32_t image, int32_t fighter, int32_t side) {
  return vezov_sprite_detail::StateOf(image).objects[fighter & 1][side & 1];
}

int64_t& PortraitTimeStamp(int32_t side) {
  static int64_t stamps[2] = {};
  return stamps[side & 1];
}

void ForgetVezovSpriteState() {
  vezov_sprite_detail::StateOf(0) = {};
  vezov_sprite_detail::StateOf(1) = {};
  PortraitTimeStamp(0) = 0;
  PortraitTimeStamp(1) = 0;
}

bool PrepareSheet(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, HdPaletteTexture& object,
                  int32_t slot, int32_t colour, const HdPalettes& palettes, uint32_t table_offset) {
  namespace d = vezov_sprite_detail;
  const VezovArtImage& art = *image.art;
  // A failure lasts: the callers then use the replaced drawer, and the guest is not asked for a
  // texture again on each sprite.
  if (object.failed) return false;
  if (object.texture == 0) {
    const uint32_t texture =
        uint32_t(CallGuestPreserving(ctx, base, art.texture_create, {32, 32, 5, 3, 0, kArtTextureName}));
    if (!UsableGuestAddress(texture) || vela::Load32(base, texture) != 0x54) {
      object.failed = true;
      d::Warn("pugil::character::PrepareSheet", __LINE__,
              "Dark Tavor HD palette unavailable: palette texture creation failed");
      return false;
    }
    object.texture = texture;
  }
  // Stored on each call that has a texture, ahead of the colour test, so the table word names this
  // object's texture even when nothing has to be uploaded.
  vela::Store32(base, image.palette_words + table_offset + 4 * uint32_t(slot), object.texture);
  if (object.colour == colour) return true;
  const uint32_t palette = uint32_t(CallGuestPreserving(ctx, base, art.lock_palette, {object.texture + 4, 0}));
  if (!UsableGuestAddress(palette)) {
    object.failed = true;
    d::Warn("pugil::character::PrepareSheet", __LINE__,
            "Dark Tavor HD palette unavailable: palette texture lock failed");
    return false;
  }
  // A set is 1024 bytes, so colour 10 starts at byte 10240 and the palettes must hold eleven sets;
  // the fight paths have limited the colour to 0 to 10.
  vela::GuestWrite(base, palette, palettes.data() + 1024 * size_t(colour), 1024);
  ApplyColourKey(base, palette);
  CallGuestPreserving(ctx, base, art.unlock_palette, {object.texture + 4});
  // Recorded last, so a failed lock does not pass for an uploaded colour.
  object.colour = colour;
  return true;
}

uint8_t DarkTavorFrameTag(const uint8_t* base, const VezovSpriteImage& image, int32_t side) {
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  if (!UsableGuestAddress(ram)) return 0;
  const uint32_t frame = vela::Load32(base, ram + (side == 0 ? 0x700u : 0xB00u) + 0x1C);
  for (const DarkTavorAnimTable& table : DarkTavorAnimTables()) {
    for (uint32_t i = 0; i < table.marked_count && i < table.marked.size(); ++i) {
      if (table.marked[i].frame != frame) continue;
      if (table.marked[i].tag != 0) return table.marked[i].tag;
      // A match with tag 0 ends the search in this table only; a later table may still give the
      // frame a tag.
      break;
    }
  }
  return 0;
}

// The first rule that fits wins, so the move's phase outranks a tagged frame. In the special
// state, mode 1 with phase 0 gives 1, phase 1 gives 2 and phases 2 to 4 give 3; a phase of 5 or
// more falls through to 5 for a tagged frame and 0 for others. The fight paths act on class 2
// alone.
uint8_t ClassifyVezovMoveFrame(const ExtraFighterMoveState& state, bool in_special_state, bool tagged) {
  constexpr uint8_t kDashPhases[5] = {1, 2, 3, 3, 3};
  if (in_special_state && state.mode == 2) return 4;
  if (in_special_state && state.mode == 4 && state.phase == 1) return 2;
  if (in_special_state && state.mode == 1 && state.phase < 5) return kDashPhases[state.phase];
  return tagged ? 5 : 0;
}

void AttachArtToSprite(SpriteFieldsBackup& backup, uint32_t sprite, const ArtTextureEntry& entry,
                       const ArtRectangle& rectangle, uint8_t* base) {
  // Cleared first, so that the early return leaves it invalid and the later restore touches
  // nothing.
  backup = SpriteFieldsBackup{};
  const uint32_t header = vela::Load32(base, sprite + 0x1C);
  if (!UsableGuestAddress(header)) return;
  backup = {true, vela::Load16(base, sprite + 0x0C), vela::Load16(base, sprite + 0x0E),
            vela::Load32(base, sprite + 0x18), header};
  const uint32_t own = entry.header;
  // The changes go into the entry's own copy of the header; the sprite's original header stays as
  // it was, and RestoreSprite only has to point back to it.
  vela::GuestCopy(base, own, header, 32);
  if (rectangle.width != 0) {
    const uint16_t ox = vela::Load16(base, header + 0x0C);
    const uint16_t oy = vela::Load16(base, header + 0x0E);
    const uint16_t w = vela::Load16(base, header + 0x10);
    vela::Store16(base, own + 0x0C, uint16_t(rectangle.x));
    vela::Store16(base, own + 0x0E, uint16_t(rectangle.y));
    vela::Store16(base, own + 0x10, rectangle.width);
    vela::Store16(base, own + 0x12, rectangle.height);
    const uint16_t x = backup.x;
    const bool mirrored = (vela::Load8(base, sprite + 0x0A) & 0x80) != 0;
    // Keeps the art on the sprite's anchor. With x 100, header offset -30 and width 80, a
    // rectangle at -48 of width 96 gives 100 - 48 + 30 = 82; mirrored, it is measured from the
    // right edge, 100 - 30 + 80 - 48 = 102. Negative offsets are held as 16-bit words, and the
    // cast back to 16 bits makes the sums wrap to the right value.
    vela::Store16(base, sprite + 0x0C,
                  mirrored ? uint16_t(x + ox + w - (uint16_t(rectangle.x) + rectangle.width))
                           : uint16_t(x + uint16_t(rectangle.x) - ox));
    vela::Store16(base, sprite + 0x0E, uint16_t(backup.y - oy + uint16_t(rectangle.y)));
  }
  vela::Store32(base, own + 0x18, entry.texture);
  vela::Store32(base, sprite + 0x18, entry.texture);
  vela::Store32(base, sprite + 0x1C, own);
}

void RestoreSprite(uint32_t sprite, const SpriteFieldsBackup& backup, uint8_t* base) {
  if (!backup.valid) return;
  vela::Store16(base, sprite + 0x0C, backup.x);
  vela::Store16(base, sprite + 0x0E, backup.y);
  vela::Store32(base, sprite + 0x18, backup.texture);
  vela::Store32(base, sprite + 0x1C, backup.header);
}

bool DrawCpuMarker(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced,
                   uint32_t sprite) {
  const uint16_t id = vela::Load16(base, sprite + 0x08);
  const uint8_t kind = vela::Load8(base, sprite + 0x0B) & 0x1F;
  for (uint32_t sheet = 0; sheet < kCpuMarkerSources.size(); ++sheet) {
    const CpuMarkerSource& source = kCpuMarkerSources[sheet];
    if (source.sprite_id != id || source.sprite_kind != kind) continue;
    ArtTextureEntry& entry = CpuMarkerEntry(image.art->index, sheet);
    // A marker that is not for the active CPU side, or one that failed before, goes on through
    // DrawSprite like an ordinary sprite.
    if (ActiveCpuSide(vela::Load8(base, image.game_mode)) != source.cpu_side || entry.failed) return false;
    if (entry.texture == 0) {
      CpuMarkerSheetSet& sheets = CpuMarkerSheets();
      // The guest texture is made at the marker's first draw; a sheet that was not built or not
      // uploaded is marked failed, so the warning is not repeated on later draws.
      if (!sheets.built[sheet] || !UploadArt(ctx, base, *image.art, entry, sheets.sheets[sheet], false)) {
        entry.failed = true;
        vezov_sprite_detail::Warn("pugil::character::DrawCpuMarker", __LINE__,
                                  fmt::format("CPU select marker {} unavailable", sheet));
        return false;
      }
    }
    vezov_sprite_detail::DrawWithArt(ctx, base, replaced, sprite, entry, vezov_sprite_detail::kNoRectangle);
    return true;
  }
  return false;
}

void DrawSprite(vela::PPCContext& ctx, uint8_t* base, const VezovSpriteImage& image, vela::PPCFunc* replaced) {
  namespace d = vezov_sprite_detail;
  const uint32_t sprite = ctx.r3.u32;
  if (!UsableGuestAddress(sprite)) {
    replaced(ctx, base);
    return;
  }
  // Comes before the switch test, so the CPU markers are drawn with the extra fighters turned off,
  // too.
  if (DrawCpuMarker(ctx, base, image, replaced, sprite)) return;
  if (!cvars::pugil_enable_vezov_fighters) {
    replaced(ctx, base);
    return;
  }
  const uint16_t id = vela::Load16(base, sprite + 0x08);
  const uint8_t kind = vela::Load8(base, sprite + 0x0B) & 0x1F;
  if (d::DrawSelectPicture(ctx, base, image, replaced, sprite, id, kind)) return;
  const int64_t activity = VezovSelectActivityMillis();
  if (activity != 0 && d::NowMillis() - activity <= d::kSelectQuietMillis) {
    replaced(ctx, base);
    return;
  }
  const uint32_t ram = vela::Load32(base, image.work_ram_pointer);
  bool dark[2] = {}, savage[2] = {};
  for (int32_t s = 0; s < 2; ++s) {
    // An unusable work RAM pointer leaves all four flags false, so the player address computed
    // from it below is not read.
    if (!UsableGuestAddress(ram)) break;
    const uint32_t player = ram + (s == 0 ? 0x700u : 0xB00u);
    const bool playing = vela::Load8(base, player) != 0 && vela::Load8(base, player + 0x3C1) == 0;
    const uint8_t fighter = vela::Load8(base, player + 0x39D);
    dark[s] = VezovVariantCode(s) == kVariantDarkTavor && playing && fighter == 0;
    savage[s] = VezovVariantCode(s) == kVariantSavageDask && playing && fighter == 4;
  }
  const int32_t side = d::SpriteSide(id);
  const uint32_t player = ram + (side == 0 ? 0x700u : 0xB00u);
  if (savage[side]) {
    // The last argument is true when both sides play the same extra fighter and switches side 1 to
    // colour set 10.
    d::SavageDaskPath(ctx, base, image, replaced, sprite, id, side, player, savage[0] && savage[1]);
  } else if (dark[side]) {
    d::DarkTavorPath(ctx, base, image, replaced, sprite, id, side, player, dark[0] && dark[1]);
  } else {
    replaced(ctx, base);
  }
}

namespace vezov_sprite_detail {

template <class Image>
void PlaceVezovSpriteHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kImage, &DrawSprite>, Image::kImage.draw_sprite>::Place(base);
}

}  // namespace vezov_sprite_detail

void RegisterVezovSpriteHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    vezov_sprite_detail::PlaceVezovSpriteHooks<TitleUpdate023VezovSprite>(base);
  } else {
    vezov_sprite_detail::PlaceVezovSpriteHooks<Base013VezovSprite>(base);
  }
}

}  // namespace pugil::character
