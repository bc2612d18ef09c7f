// The HD sprites that stand in for arcade sprite entries: the frame lookup through the hash chains, the
// first free record of the sprite list and the substitution itself.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/hd_sprites/routines.h"
#include "guest/presentation/sprite_lists/screen_position.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_hd_substitution {

constexpr uint32_t kSpriteTableWord = 0x83BE84F8u;  // 1,024 entries
constexpr uint32_t kFrameHash = 0x83B84AB0u, kBucketMask = 0x1FF, kFrameCount = 6000;
constexpr uint32_t kSpriteList = 0x83B85320u, kSpriteRecords = 6000, kRecordSize = 32;
constexpr uint32_t kHdSpriteSwitch = 0x83A2127Eu, kOnlineGateByte = 0x83A3876Eu;
constexpr uint32_t kGroupLength = 0x83BE48D8u;

// SpriteFrame and SpriteRecord fields.
constexpr uint32_t kEffect = 0, kImage = 8, kFrameWord = 10, kOriginX = 12, kOriginY = 14, kWidth = 16;
constexpr uint32_t kHeight = 18, kLayer = 20, kWord22 = 22, kTexture = 24, kFrame = 28, kNext = 28;

constexpr uint16_t kOnlineImage = 0x3333, kOnlineStandIn = 0x3335, kOnlineStandInKey = 0x0016;

using presentation_sprite_position::Position;

// The image word whose frames an image word shares.
uint16_t ImageKey(uint16_t image) {
  if (image >= 0xCC00 && image <= 0xCDFF) return uint16_t(0xCA00 + (image & 0x1F));
  if (image >= 0xE000 && image <= 0xEFFF) return uint16_t(0xCA00 + (image & 0x3F));
  if (image >= 0xCB00 && image <= 0xCBFF) return uint16_t(0xCA00 + (image & 0xFF));
  if (image == 0xC2A3) return 0xC1A3;
  if (image == 0xC2B4) return 0xC1B4;
  return image;
}

}  // namespace presentation_hd_substitution

PPC_FUNC(SpriteList_FindFree) {
  using namespace presentation_hd_substitution;
  for (uint32_t i = 0; i < kSpriteRecords; ++i) {
    const uint32_t record = GA(kSpriteList) + kRecordSize * i;
    if (vela::Load16(base, record + kImage) == 0) {
      ctx.r3.u64 = record;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

// r3 = image word, r4 = attribute word: the first frame of the key's chain with that frame word (mirror bit
// left out) filed under the image word or its key, or 0. A chain longer than the frame table has looped back
// on itself: the walk ends there with no frame.
PPC_FUNC(SpriteFrame_Find) {
  using namespace presentation_hd_substitution;
  const uint16_t image = uint16_t(ctx.r3.u32), key = ImageKey(image);
  const uint16_t attribute = uint16_t(ctx.r4.u32 & 0x7FFF);
  uint32_t f = vela::Load32(base, GA(kFrameHash) + 4 * ((uint32_t(key) + attribute) & kBucketMask));
  for (uint32_t steps = 0; f != 0 && steps < kFrameCount; ++steps, f = vela::Load32(base, f + kNext)) {
    const uint16_t held = vela::Load16(base, f + kImage);
    if (vela::Load16(base, f + kFrameWord) == attribute && (held == image || held == key)) {
      ctx.r3.u64 = f;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

// r3 = sprite entry index: how many entries of its priority list the HD sprite made for it stands for
// (0: draw the entry as tiles). An index past the 1,024 entries reads the data after the tables.
PPC_FUNC(HdSprite_Substitute) {
  using namespace presentation_hd_substitution;
  Caller call(ctx, base, addr::HdSprite_Substitute);
  const KeepReturnAddress keep(ctx);
  const uint32_t index = ctx.r3.u32;
  const uint32_t entry = vela::Load32(base, GA(kSpriteTableWord)) + 8 * index;
  const uint16_t w0 = vela::Load16(base, entry), w1 = vela::Load16(base, entry + 2);
  uint16_t image = vela::Load16(base, entry + 4);
  const uint16_t attribute = vela::Load16(base, entry + 6);
  const int32_t x = Position(w0, 64), y = Position(w1, 16);
  const uint16_t priority = uint16_t(w0 >> 13);
  const uint16_t width = uint16_t((((attribute >> 8) & 0xF) + 1) * 16);
  const uint16_t height = uint16_t((((attribute >> 12) & 0xF) + 1) * 16);
  uint16_t lookup = image < 0xC000 ? uint16_t(attribute & 0x1F) : attribute;

  if (image == kOnlineImage && vela::Load8(base, GA(kOnlineGateByte)) != 0 && call(addr::NetMatch_IsRunning) != 0) {
    image = kOnlineStandIn;
    lookup = kOnlineStandInKey;
  }
  if (vela::Load8(base, GA(kHdSpriteSwitch)) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t group = vela::Load32(base, GA(kGroupLength) + 4 * index);
  if (group == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t f = call(addr::SpriteFrame_Find, {image, lookup});
  if (f == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (vela::Load32(base, f + kTexture) != 0) {
    const uint32_t r = call(addr::SpriteList_FindFree);
    if (r != 0) {
      const int32_t origin_x = vela::LoadS16(base, f + kOriginX), origin_y = vela::LoadS16(base, f + kOriginY);
      const int32_t left = (attribute & 0x8000) != 0 ? x - origin_x - int32_t(vela::Load16(base, f + kWidth))
                                                     : x + origin_x;
      vela::Store32(base, r + kEffect, vela::Load32(base, f + kEffect));
      vela::Store16(base, r + kImage, image);
      vela::Store16(base, r + kFrameWord, attribute);
      vela::Store16(base, r + kOriginX, uint16_t(left));
      vela::Store16(base, r + kOriginY, uint16_t(y + origin_y));
      vela::Store16(base, r + kWidth, width);
      vela::Store16(base, r + kHeight, height);
      vela::Store16(base, r + kLayer, uint16_t(vela::Load16(base, f + kLayer) + priority));
      vela::Store16(base, r + kWord22, vela::Load16(base, f + kWord22));
      vela::Store32(base, r + kTexture, vela::Load32(base, f + kTexture));
      vela::Store32(base, r + kFrame, f);
    }
  }
  ctx.r3.u64 = image >= 0xC000 ? 1 : group;
}

}  // namespace guest
