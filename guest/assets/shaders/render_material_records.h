// The render material records as the material globals' constructors and destructors and the effect shader's
// draw set-up see them: a virtual table word, a flag byte, two 32-byte texture-transform entries and 32-byte
// texture slots (kind, texture header, two integer parameters, four floats) from +72.
#pragma once

#include <cstdint>

namespace guest::shaders::render_material {

inline constexpr uint32_t kVtableWord = 0, kFlagByte = 4, kFirstSlot = 72, kSlotSize = 32;
inline constexpr uint32_t kSlotKind = 0, kSlotTexture = 4, kSlotFirst = 8, kSlotSecond = 12, kSlotVector = 16;
inline constexpr uint32_t kDefaultSecond = 10;
inline constexpr uint32_t SlotAt(uint32_t k) { return kFirstSlot + kSlotSize * k; }

// Virtual tables (game data) and the global instances.
inline constexpr uint32_t kBaseVtable = 0x8200E27Cu;
inline constexpr uint32_t kVtable11 = 0x8201E45Cu, kVtable12 = 0x8201E47Cu;
inline constexpr uint32_t kBaseMaterial = 0x83E5F420u, kMaterial9 = 0x83E5F584u, kMaterial10 = 0x83E5F6ACu;
inline constexpr uint32_t kMaterial11 = 0x83E5F7CCu, kMaterial12 = 0x83E5F8F4u;

// Game constants: the one and zero of the identity texture transform, and material 12's scalar.
inline constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000AA0u, kMaterial12Scalar = 0x82000AD8u;

// The virtual operations that give a material a stage matrix (slot 4) or clear it (slot 5).
inline constexpr uint32_t kSetStageMatrixSlot = 4, kClearStageMatrixSlot = 5;

}  // namespace guest::shaders::render_material
