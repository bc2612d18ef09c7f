// The stage layer node and the globals and constants that the layer passes, the layer kinds and the slot
// release share.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::stage {

// StageLayerNode, 64 bytes.
constexpr uint32_t kKindHash = 0, kX = 4, kY = 8, kWidth = 12, kHeight = 16;
constexpr uint32_t kScrollU = 20, kScrollV = 24, kSpeedU = 28, kSpeedV = 32;
constexpr uint32_t kKey = 36, kFrameIndex = 40, kFrameCount = 44, kRate = 48, kRateAlt = 52;
constexpr uint32_t kImage = 56, kNext = 60;

constexpr uint32_t kListHead = 0x83E384C0u, kListHeadPair = 0x83E384C4u, kDefaultNode = 0x83E384C8u;
constexpr uint32_t kRateSelector = 0x83E384CCu;  // byte
constexpr uint32_t kCameraX = 0x83E384D8u, kCameraY = 0x83E384DCu;  // floats
constexpr uint32_t kFrameCounter = 0x83E37F78u;

// Floats of the game executable.
constexpr uint32_t kLayerAreaW = 0x8200D9F4u, kLayerAreaH = 0x8200D9F0u;
constexpr uint32_t kFightAreaW = 0x82000EA0u, kFightAreaH = 0x82000E9Cu;
constexpr uint32_t kK1 = 0x82000A30u;

// The colour word the kind routines get: every channel kept.
constexpr int32_t kNoColourChange = -1;

inline double F(const uint8_t* base, uint32_t a) { return double(vela::LoadFloat(base, GA(a))); }
inline double D(const uint8_t* base, uint32_t a) { return vela::LoadDouble(base, GA(a)); }

}  // namespace guest::stage
