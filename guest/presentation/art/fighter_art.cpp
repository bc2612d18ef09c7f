// The sprite frame tables cleared at start-up and the common art list read into them; the art loaded once
// at start-up into the common art group (the front-end pictures, borders and backdrops, every fighter's
// portrait and icon, the fighters' colour records and the character-select panels) with the permanent named
// image; and the keying out of magenta texels.
#include <cstdint>
#include <iterator>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/art/art_tables.h"
#include "guest/presentation/art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_fighter_art {

using namespace presentation_art;

constexpr uint32_t kMemoryPhaseLog = 0x83E38260u, kArtPhase = 2;
constexpr uint32_t kPermanentArtName = 0x82001524u, kPermanentImageName = 0x8200151Cu;
constexpr uint32_t kPermanentImageWord = 0x83E384C8u, kNamedImageSize = 64;
constexpr uint32_t kUnitFloat = 0x82000AA0u;

constexpr uint32_t kPortraitOverlayName = 0x82000B50u, kColourNameFormat = 0x82000B2Cu;
constexpr uint32_t kFighterNames = 0x83A215B8u, kColourNames = 0x83A215FCu;
constexpr uint32_t kNameBufferSize = 1024;

constexpr uint32_t kCommonList = 0x8200153Cu;

constexpr uint32_t kMagenta = 0x00FF00FFu, kColourMask = 0x00FFFFFFu;

// One load of the start-up table: a file name into a slot; a slot of 0 copies the slot named by `name`
// (an earlier load) into `from` instead.
struct Load {
  uint32_t slot, name;
  bool copy = false;
};
constexpr Load Copy(uint32_t to, uint32_t from) { return {to, from, true}; }
constexpr uint32_t Mode9(uint32_t i) { return kMode9ImageTable + 4 * i; }

// Everything after the permanent art, in load order; the fighter colours come between the zoom images and
// the portraits.
constexpr Load kScreenArt[] = {
    {0x83BE5AB0u, 0x820014F8u}, {0x83BE5AB4u, 0x820014DCu}, {0x83BE5AB8u, 0x820014C0u},
    {0x83BE5ABCu, 0x820014A8u}, {0x83BE5900u, 0x82001490u}, {Mode9(1), 0x82001478u},
    {Mode9(2), 0x8200145Cu},    Copy(Mode9(0), Mode9(1)),   {Mode9(10), 0x82001444u},
    Copy(Mode9(4), Mode9(10)),  Copy(Mode9(3), Mode9(4)),   {Mode9(5), 0x8200142Cu},
    {Mode9(6), 0x82001414u},    {Mode9(7), 0x820013FCu},    {Mode9(16), 0x820013E0u},
    Copy(Mode9(9), Mode9(16)),  Copy(Mode9(8), Mode9(9)),   {Mode9(11), 0x820013C8u},
    {Mode9(12), 0x820013ACu},   {Mode9(13), 0x82001390u},   {Mode9(14), 0x82001374u},
    {Mode9(15), 0x82001358u},   {0x83BE594Cu, 0x82001340u}, {0x83BE5950u, 0x82001328u},
    {0x83BE5954u, 0x82001310u}, {kFighterPictureTable + 4 * 16, 0x820012FCu},
};
constexpr uint32_t kZoomImages[] = {0x820012ECu, 0x820012DCu, 0x820012CCu, 0x820012BCu,
                                    0x820012ACu, 0x8200129Cu, 0x8200128Cu};
constexpr uint32_t kZoomImageTable = 0x83BE2F20u;
constexpr uint32_t kPortraits[kFighters] = {
    0x82001278u, 0x82001260u, 0x82001248u, 0x82001230u, 0x8200121Cu, 0x82001204u, 0x820011ECu, 0x820011D4u, 0x820011BCu,
    0x820011A4u, 0x8200118Cu, 0x82001174u, 0x8200115Cu, 0x82001144u, 0x82001128u, 0x82001110u, 0x820010F8u};
constexpr uint32_t kIcons[kFighters] = {
    0x820010E4u, 0x820010CCu, 0x820010B4u, 0x8200109Cu, 0x82001088u, 0x82001070u, 0x82001058u, 0x82001040u, 0x82001028u,
    0x82001010u, 0x82000FF8u, 0x82000FE0u, 0x82000FC8u, 0x82000FB0u, 0x82000F94u, 0x82000F7Cu, 0x82000F64u};
constexpr Load kPanelArt[] = {
    {0x83BE599Cu, 0x82000F4Cu}, {0x83BE59E4u, 0x82000F30u}, {0x83BE58E4u, 0x82000F1Cu}, {0x83BE58E8u, 0x82000F0Cu},
    {0x83BE58ECu, 0x82000EFCu}, {0x83BE58F4u, 0x82000EE8u}, {0x83BE58F0u, 0x82000ECCu}, {0x83BE58F8u, 0x82000EBCu},
    {0x83BE58FCu, 0x82000EA4u},
};

// The fighters with no colour records.
constexpr bool HasColours(uint32_t fighter) { return fighter != 9 && fighter != 11 && fighter != 14 && fighter != 16; }

void LoadInto(Caller& call, uint8_t* base, uint32_t slot, uint32_t name) {
  vela::Store32(base, GA(slot), call(addr::LoadGameFile, {GA(name)}));
}

void LoadAll(Caller& call, uint8_t* base, const Load* loads, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (loads[i].copy) {
      vela::Store32(base, GA(loads[i].slot), vela::Load32(base, GA(loads[i].name)));
    } else {
      LoadInto(call, base, loads[i].slot, loads[i].name);
    }
  }
}

// The permanent named image over the permanent art; its fields in the order the game writes them.
void FillNamedImage(Caller& call, uint8_t* base, uint32_t image, uint32_t art) {
  const uint32_t unit = vela::Load32(base, GA(kUnitFloat));
  vela::Store32(base, image + 56, art);
  vela::Store32(base, image + 0, call(addr::HashName, {GA(kPermanentImageName)}));
  vela::Store32(base, image + 4, 0);
  vela::Store32(base, image + 8, 0);
  for (const uint32_t at : {20u, 24u, 28u, 32u}) vela::Store32(base, image + at, unit);
  const uint32_t width = art != 0 ? call(addr::TextureDesc_GetWidth, {art + 4}) : 0;
  vela::Store32(base, image + 36, width);
  vela::Store32(base, image + 12, width);
  vela::Store32(base, image + 16, art != 0 ? call(addr::TextureDesc_GetHeight, {art + 4}) : 0);
  vela::Store32(base, image + 44, 1);
  vela::Store32(base, image + 48, 1);
  vela::Store32(base, image + 40, 0);
  vela::Store32(base, image + 60, 0);
}

}  // namespace presentation_fighter_art

PPC_FUNC(SpriteFrames_Init) {
  using namespace presentation_fighter_art;
  Caller call(ctx, base, addr::SpriteFrames_Init);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t i = 0; i < kFrameCount; ++i) {
    vela::Store16(base, GA(FrameAt(i)) + kFrameImage, 0);
    vela::Store16(base, GA(kSpriteList) + kSpriteRecordSize * i + kSpriteImage, 0);
  }
  for (uint32_t j = 0; j < kGroupEntries; ++j) {
    vela::Store32(base, GA(kGroupLength) + 4 * j, 0);
    vela::Store32(base, GA(kGroupStamp) + 4 * j, 0);
  }
  for (uint32_t b = 0; b < kBuckets; ++b) vela::Store32(base, GA(kFrameHash) + 4 * b, 0);
  call(addr::ArtList_Load, {GA(kCommonList)});
}

PPC_FUNC(FighterArt_Init) {
  using namespace presentation_fighter_art;
  Caller call(ctx, base, addr::FighterArt_Init);
  StackFrame<0x60> frame(ctx, base);
  call(addr::MemTracker_SetCategory, {GA(kMemoryPhaseLog), kArtPhase});
  for (uint32_t f = 0; f < kFighters; ++f) {
    for (uint32_t c = 0; c < kColourSlots; ++c) vela::Store32(base, GA(SpritePaletteSlot(f, c)), 0);
  }
  vela::Store32(base, GA(kCommonArtGroup), call(addr::ResourceGroup_Create));
  call(addr::ResourceGroup_SetCurrent, {vela::Load32(base, GA(kCommonArtGroup))});

  LoadInto(call, base, kPermanentArt, kPermanentArtName);
  // The start-up sequence relies on the block; without one there is no permanent named image, and the
  // list of named images stays without it rather than taking a record at address 0.
  const uint32_t image = call(addr::Mem_Alloc, {kNamedImageSize});
  vela::Store32(base, GA(kPermanentImageWord), image);
  if (image != 0) FillNamedImage(call, base, image, vela::Load32(base, GA(kPermanentArt)));

  LoadAll(call, base, kScreenArt, std::size(kScreenArt));
  for (uint32_t i = 0; i < std::size(kZoomImages); ++i) LoadInto(call, base, kZoomImageTable + 4 * i, kZoomImages[i]);
  call(addr::FighterColours_LoadAll);
  for (uint32_t f = 0; f < kFighters; ++f) LoadInto(call, base, kFighterArtTable + 4 * f, kPortraits[f]);
  for (uint32_t f = 0; f < kFighters; ++f) LoadInto(call, base, kFighterIconTable + 4 * f, kIcons[f]);
  LoadAll(call, base, kPanelArt, std::size(kPanelArt));

  for (uint32_t f = 0; f < kFighters; ++f) {
    vela::Store32(base, GA(kPoseFrameCount) + 4 * f, 0);
    vela::Store32(base, GA(kPoseArtTable) + 4 * f, 0);
    for (uint32_t i = 0; i < kPoseFrames; ++i) vela::Store32(base, GA(kPoseFrameTable) + 40 * f + 4 * i, 0);
  }
  call(addr::MemSections_Leave, {GA(kMemoryPhaseLog)});
}

PPC_FUNC(FighterColours_LoadAll) {
  using namespace presentation_fighter_art;
  Caller call(ctx, base, addr::FighterColours_LoadAll);
  StackFrame<0x60> frame(ctx, base, kNameBufferSize);
  const uint32_t name = frame.Local(0);
  LoadInto(call, base, kPortraitOverlay, kPortraitOverlayName);
  call(addr::Console_memset, {GA(kFighterColourTable), 0, kFighterColourBytes});
  for (uint32_t f = 0; f < kFighters; ++f) {
    if (!HasColours(f)) continue;
    for (uint32_t c = 0; c < kColours; ++c) {
      call(addr::FormatString, {name, GA(kColourNameFormat), vela::Load32(base, GA(kFighterNames) + 4 * f),
                                vela::Load32(base, GA(kColourNames) + 4 * c)});
      const uint32_t record = call(addr::LoadGameFile, {name});
      vela::Store32(base, GA(kFighterColourTable) + 40 * f + 4 * c, record);
      if (record != 0) call(addr::Art_KeyOutMagenta, {record + 4});
    }
  }
}

// r3 = a texture descriptor or 0. Every texel of the locked level whose colour is pure magenta becomes 0:
// width x height texels of the descriptor's bytes per pixel, read as 32-bit words, as many as fit the level.
PPC_FUNC(Art_KeyOutMagenta) {
  using namespace presentation_fighter_art;
  Caller call(ctx, base, addr::Art_KeyOutMagenta);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t descriptor = ctx.r3.u32;
  if (descriptor == 0) return;
  const uint32_t texels = call(addr::Texture_LockPalette, {descriptor, 0});
  if (texels == 0) return;
  const uint64_t width = call(addr::TextureDesc_GetWidth, {descriptor});
  const uint64_t height = call(addr::TextureDesc_GetHeight, {descriptor});
  const uint64_t bits = call(addr::TextureDesc_GetBitsPerPixel, {descriptor});
  const uint64_t words = width * height * bits / 32;
  for (uint64_t i = 0; i < words; ++i) {
    const uint32_t at = texels + uint32_t(4 * i);
    if ((vela::Load32(base, at) & kColourMask) == kMagenta) vela::Store32(base, at, 0);
  }
  call(addr::Texture_UnlockPalette, {descriptor, 1});
}

}  // namespace guest
