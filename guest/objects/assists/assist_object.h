// What the fighters' assist objects share: their fields, the featured player they run towards, the camera,
// and the palette line 30 that their palettes are merged into.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/objects/assists/routines.h"
#include "guest/objects/core/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects::assists::assist {

// Object fields (from A6).
inline constexpr uint32_t kVisible = 0x01, kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kFacing = 0x12, kTimer = 0x1A, kOwner = 0x28, kVelocityX = 0x3C, kVelocityY = 0x3E;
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
// The summoner: work RAM base + the link word +0x28.
inline uint32_t Summoner(uint8_t* base) { return WorkRam(base) + ObjectWord(base, kOwner); }

// Merges the 16 colours named by the pointer slot `slot` into a palette line (line 30 unless given),
// keeping the palette memory's flag bits.
inline void MergeAssistPalette(Caller& call, uint8_t* base, uint32_t slot, uint32_t line = kAssistPaletteLine) {
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, GA(slot)));
  arc.SetA(1, (vela::Load32(base, GA(kPaletteRegion)) & 0xFFFFFF00u) + line);
  call(addr::Palette_MergeIntoA1KeepBit15);
}

// Starts the frame whose address the long at `pointer` holds.
inline void StartFrameAt(Caller& call, uint8_t* base, uint32_t pointer) {
  Arc arc(base);
  objects::StartFrom(call, arc, base, pointer, addr::CurObj_StartFrame);
}

inline void AdvanceState(uint8_t* base, uint32_t field) { arcade::NextState(base, Object(base) + field); }

// The run along the ground: its speed and deceleration, both negated for a run to the left.
inline constexpr uint16_t kHopSpeed = 128, kHopDeceleration = 12;

inline void SetRun(uint8_t* base, uint16_t speed, uint16_t deceleration, bool right) {
  SetObjectWord(base, kVelocityX, right ? speed : uint16_t(-speed));
  SetObjectWord(base, kDecelerationX, right ? deceleration : uint16_t(-deceleration));
}

// One hop upward from the ground line.
inline void SetHop(uint8_t* base) {
  SetObjectWord(base, kVelocityY, kHopSpeed);
  SetObjectWord(base, kDecelerationY, kHopDeceleration);
}

// The entrance of a running assist: at the left edge (camera x - 32) running right, or, when `target` (a
// player record or object) stands at most `reach` pixels right of the camera x (unsigned, so a target left
// of the camera counts as far), at camera x + 416 running left; then on `ground` with one hop.
// Leaves D1.w = camera x - 32, D0.w = target x - camera x and A3 = target.
inline void EnterFromFarEdge(uint8_t* base, uint32_t target, uint16_t reach, uint16_t speed, uint16_t deceleration,
                             uint16_t ground) {
  constexpr uint16_t kEdgeIn = 32, kAcrossScreen = 448;
  Arc arc(base);
  const uint16_t camera = WorkWord(base, kCameraX);
  arc.SetDW(1, uint16_t(camera - kEdgeIn));
  SetObjectWord(base, kX, arc.DW(1));
  SetRun(base, speed, deceleration, true);
  vela::Store8(base, Object(base) + kFacing, 1);
  arc.SetA(3, target);
  arc.SetDW(0, uint16_t(vela::Load16(base, target + kPlayerX) - camera));
  if (arc.DW(0) <= reach) {
    SetObjectWord(base, kX, uint16_t(arc.DW(1) + kAcrossScreen));
    SetRun(base, speed, deceleration, false);
    vela::Store8(base, Object(base) + kFacing, 0);
  }
  SetObjectWord(base, kY, ground);
  SetHop(base);
}

}  // namespace guest::objects::assists::assist
