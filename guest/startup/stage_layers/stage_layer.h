// The StageLayer record and the stage layer globals that the loader and the drawing passes share.
#pragma once

#include <cstdint>

namespace guest::stage_layer {

// StageLayer: 64 bytes.
inline constexpr uint32_t kSize = 64;
inline constexpr uint32_t kNameHash = 0, kX = 4, kY = 8, kWidth = 12, kHeight = 16;
inline constexpr uint32_t kOffsetU = 20, kOffsetV = 24, kSpeedU = 28, kSpeedV = 32, kDepth = 36;
inline constexpr uint32_t kGroupIndex = 40, kGroupCount = 44, kPeriodA = 48, kPeriodB = 52;
inline constexpr uint32_t kTexture = 56, kNext = 60;

inline constexpr uint32_t kListHead = 0x83E384C0u;
inline constexpr uint32_t kModeByte = 0x83E384CCu;
inline constexpr uint32_t kScrollX = 0x83E384D8u, kScrollY = 0x83E384DCu;
inline constexpr uint32_t kFightFrame = 0x83E37F78u;

}  // namespace guest::stage_layer
