// What the fighters' assist objects share: their fields, the featured player they run towards, the camera,
// and the palette line 30 that their palettes are merged into.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/assists/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::assists::assist {

// Object fields (from A6).
inline constexpr uint32_t kVisible = 0x01, kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kFacing = 0x12, kTimer = 0x1A, kVelocityX = 0x3C, kVelocityY = 0x3E;
inline constexpr uint32_t kDecelerationX = 0x40, kDecelerationY = 0x42;
// Work RAM fields (from A5).
inline constexpr uint32_t kFeaturedPlayerOffset = 0x4CC, kCameraX = 0xF88, kRuleWord = 0x380;
// Player fields.
inline constexpr uint32_t kPlayerX = 0x08;

inline constexpr uint32_t kPaletteRegion = 0x83E09CE8u;
inline constexpr uint32_t kAssistPaletteLine = 0x3C0;  // line 30

inline uint32_t Object(uint8_t* base) { return Arc(base).A(6); }
inline uint32_t WorkRam(uint8_t* base) { return Arc(base).A(5); }
inline uint16_t ObjectWord(uint8_t* base, uint32_t field) { return vela::Load16(base, Object(base) + field); }
inline void SetObjectWord(uint8_t* base, uint32_t field, uint16_t v) { vela::Store16(base, Object(base) + field, v); }
inline uint16_t WorkWord(uint8_t* base, uint32_t field) { return vela::Load16(base, WorkRam(base) + field); }

// The player the assists run towards: work RAM base + the word +0x4CC.
inline uint32_t FeaturedPlayer(uint8_t* base) { return WorkRam(base) + WorkWord(base, kFeaturedPlayerOffset); }

// Merges the 16 colours named by the pointer slot `slot` into palette line 30, keeping the palette
// memory's flag bits.
inline void MergeAssistPalette(Caller& call, uint8_t* base, uint32_t slot) {
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, GA(slot)));
  arc.SetA(1, (vela::Load32(base, GA(kPaletteRegion)) & 0xFFFFFF00u) + kAssistPaletteLine);
  call(addr::Palette_MergeIntoA1KeepBit15);
}

}  // namespace guest::objects::assists::assist
