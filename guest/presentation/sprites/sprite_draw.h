// What one call of the sprite drawer works with, shared by its steps: the record's fields, the working
// position and size, and the guest places of its locals.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_sprites {

// Sprite records (the frame's sprite list) and sprite frames, as the drawer reads them.
inline constexpr uint32_t kRecordEffect = 0, kRecordImage = 8, kRecordFrameWord = 10, kRecordX = 12, kRecordY = 14;
inline constexpr uint32_t kRecordLayer = 20, kRecordTexture = 24, kRecordFrame = 28;
inline constexpr uint32_t kFrameOriginX = 12, kFrameOriginY = 14, kFrameWidth = 16, kFrameHeight = 18;
inline constexpr uint32_t kDescriptorPalette = 80;
inline constexpr uint16_t kShadowLayer = 6;

// Game globals.
inline constexpr uint32_t kWorkRamA5 = 0x83CD52DCu;  // the work RAM as register A5 holds it
inline constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
inline constexpr uint32_t kVerticalScroll = 0x36;     // 16-bit signed, in the work RAM

// Constants of the game's read-only data.
inline constexpr uint32_t kHalf = 0x82000AE0u, kBase = 0x82000AA0u, kUnit = 0x82000A30u;
inline constexpr uint32_t kScreenHeight = 0x82000E9Cu, kLayerDepth = 0x82000E18u;
inline constexpr uint32_t kCentring = 0x82000AD8u, kHeightReference = 0x82000E94u;

// The sprite's four corners as the drawer keeps them on its stack: x, y, z, u, v and colour, 24 bytes each,
// in the order top left, bottom left, top right, bottom right.
inline constexpr uint32_t kCornerSize = 24, kCornerBytes = 4 * kCornerSize;
inline constexpr uint32_t kCornerX = 0, kCornerY = 4, kCornerZ = 8, kCornerU = 12, kCornerV = 16, kCornerColour = 20;

using guest_values::Constant;
using guest_values::FloatAt;
inline uint32_t WorkRam(uint8_t* base) { return vela::Load32(base, GA(kWorkRamA5)); }
inline int32_t VerticalScroll(uint8_t* base) { return int16_t(vela::Load16(base, WorkRam(base) + kVerticalScroll)); }

inline bool IsFighterImage(uint16_t image) { return image >= 0xCA00 && image <= 0xCBFF; }

struct Sprite {
  uint32_t record, frame, descriptor;
  uint16_t image, frame_word, layer;
  double x, y, w, h;  // arcade pixels until the scaling step, screen units after it
  bool mirror_x, mirror_y;
  // The stack places of the drawer's locals: the corner array, the shadow's copy of it, a 16-byte vector
  // temporary, and the effect anchor (cx, cy).
  uint32_t corners, shadow, temp, anchor;
};

// Step 6: the effect anchor and the HD effects it feeds.
void FeedEffects(Caller& call, uint8_t* base, const Sprite& s);
// Step 11: the soft shadow drawn in place of the quad, from the filled corner array.
void DrawShadow(Caller& call, uint8_t* base, const Sprite& s);

}  // namespace guest::presentation_sprites
