// The render material records and what their operations share: the fields of the four classes, the texture
// slots, and the device record's constant shadow, which the game writes itself for single registers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/console/d3d/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/presentation/render_materials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::render_materials {

inline constexpr uint32_t kRenderDevice = 0x83E5DA18u;
inline constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;

// Fields of every class.
inline constexpr uint32_t kFlag = 4;              // byte: vertex boolean b0
inline constexpr uint32_t kStage0Rows = 8;        // two vectors: vs c10, c11
inline constexpr uint32_t kStage1Rows = 40;       // two vectors: vs c12, c13
inline constexpr uint32_t kSlots = 72;            // MaterialTextureSlot[]
inline constexpr uint32_t kSlotSize = 32;
inline constexpr uint32_t kSlotKind = 0, kSlotTexture = 4, kSlotFirst = 8, kSlotSecond = 12, kSlotVector = 16;
inline constexpr int32_t kKindTexture = 2;
inline constexpr uint32_t kTextureHeaderD3D = 28;  // the Direct3D texture inside the platform's header

// The device record's constant shadow.
inline constexpr uint32_t kVertexDirty = 0, kPixelDirty = 8;
inline constexpr uint32_t kVertexConstants = 1920, kPixelConstants = 6016;

inline uint32_t Slot(uint32_t material, uint32_t k) { return material + kSlots + kSlotSize * k; }

// The dirty bits of the register groups that hold registers first .. first + count - 1: bit 63 - (r / 4).
inline constexpr uint64_t GroupMask(uint32_t first, uint32_t count) {
  uint64_t mask = 0;
  for (uint32_t r = first; r < first + count; ++r) mask |= uint64_t(1) << (63 - r / 4);
  return mask;
}

}  // namespace guest::render_materials
