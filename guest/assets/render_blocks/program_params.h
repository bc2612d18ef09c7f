// The program parameter objects: one static render resource per drawing program, at fixed guest addresses,
// read by the programs and filled by the stage block's binders.
#pragma once

#include <cstdint>

namespace guest::render_blocks::program {

inline constexpr uint32_t kBlock4 = 0x83E5F584u, kBlockFlags = 0x83E5F6ACu, kBlock5 = 0x83E5F7CCu;
inline constexpr uint32_t kBlock4Vtable = 0x8201E41Cu, kFlagsVtable = 0x8201E43Cu, kBlock5Vtable = 0x8201E45Cu;
inline constexpr uint32_t kRenderResourceVtable = 0x8200E27Cu;
inline constexpr uint32_t kBlock4Size = 296, kFlagsSize = 288;

// Shared layout: vtable, a flag byte, two texture transforms (+8, +40), then 32-byte texture slot entries
// {kind, device header, word, word, four floats}.
inline constexpr uint32_t kFlag = 4, kSlots = 72, kSlotSize = 32;
inline constexpr uint32_t kSlotKind = 0, kSlotTexture = 4, kSlotWordA = 8, kSlotWordB = 12, kSlotVector = 16;
inline constexpr uint32_t kKindTexture = 2;

// The six-slot object of the program with four textures: block V3 and the caller's vector at +264, +280.
inline constexpr uint32_t kBlock4Slots = 6, kBlock4Vectors = 264, kBlock4V3 = 264, kBlock4Caller = 280;
// The five-slot object: block V3 and the caller's vector at +232, +248.
inline constexpr uint32_t kBlock5V3 = 232, kBlock5Caller = 248;
// The four-slot object with switches.
inline constexpr uint32_t kFlagsSlots = 4, kFlagsCallerVectors = 200, kFlagsVector = 200, kFlagsSecond = 216;
inline constexpr uint32_t kFlagsPoint = 232, kFlagsV3 = 248, kFlagsV4 = 264, kFlagsSwitches = 280;
inline constexpr uint32_t kFlagsReference = 284;

}  // namespace guest::render_blocks::program
