// The effect-object pool of the arcade program: eight 192-byte objects at work RAM +0x1300 whose pictures are
// native HD effects, with their free stack, their type table, the node table that keeps one native effect node
// per slot, and the object and owner fields that the pool's modules share.
#pragma once

#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::effect_objects {

// The pool in work RAM: slot k at +0x1300 + 192 x k, its free count byte and free stack pointer long.
inline constexpr uint32_t kPoolOffset = 0x1300, kObjectSize = 192, kSlots = 8;
inline constexpr uint32_t kFreeCount = 0x5C3, kFreeStackPointer = 0x5EC;
// The free stack: 16-bit slot offsets below this guest address, growing downward.
inline constexpr uint32_t kFreeStackTop = 0x83DE1CB0u;
// The pool's type table (game data): one entry routine per type, 14 types.
inline constexpr uint32_t kTypeTable = 0x83A34DA4u, kTypeEntries = 14;
// `ObjEffectHandleTable`: one native effect node per slot (0 for none).
inline constexpr uint32_t kObjEffectHandleTable = 0x83B852B0u;
// The native scene tree that holds the effect nodes.
inline constexpr uint32_t kEffectSceneTree = 0x847FAFB8u;
// Effects stand this many pixels above the object's y word.
inline constexpr int32_t kNodeHeightOffset = 24;

// Fields of an effect object (offsets from A6).
namespace field {
inline constexpr uint32_t kActive = 0x00, kVisible = 0x01, kState = 0x02, kSubState = 0x03;
inline constexpr uint32_t kX = 0x08, kY = 0x0C;                 // whole-pixel words of 16.16 longs
inline constexpr uint32_t kDirection = 0x11, kFacing = 0x12;
inline constexpr uint32_t kImage = 0x14, kFrameTimer = 0x18, kFrame = 0x1C;
inline constexpr uint32_t kType = 0x20, kStrength = 0x21, kDrawRoutine = 0x22;
inline constexpr uint32_t kOwner = 0x28;                        // w: the owning player's work RAM offset
inline constexpr uint32_t kResult = 0x2C;                       // w, signed: negative ends, -1 by a hit
inline constexpr uint32_t kMoveTable = 0x30;
inline constexpr uint32_t kVariant = 0x46, kHold = 0x47;
inline constexpr uint32_t kTimerFlag = 0x4D, kTimer = 0x4E, kStepIndex = 0x4F;
inline constexpr uint32_t kDistance = 0x80;                     // w, signed
// Bytes and words that some modules and the stage objects give their own use.
inline constexpr uint32_t kPhase = 0x04, kWord06 = 0x06, kByte10 = 0x10, kShown = 0x13, kFrameIndex = 0x15;
inline constexpr uint32_t kDisplay = 0x16, kTimer1A = 0x1A, kTrigger = 0x26, kReacted = 0x2E;
inline constexpr uint32_t kBoxes = 0x34, kBoxesB = 0x38, kSideByte = 0x54, kAttackState = 0x56;
inline constexpr uint32_t kKind = 0x80, kRange = 0x82, kRangeEndE6 = 0x82, kRangeEnd = 0x84;
}  // namespace field

// Fields of the owning player.
namespace owner {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kFacing = 0x11;
inline constexpr uint32_t kFrameIndex = 0x15, kResult = 0x2C, kCatch = 0x63, kGap = 0x182;
inline constexpr uint32_t kEffectWord = 0x1D4, kSecondEffectWord = 0x2AE, kFreeze = 0x1FA, kSide = 0x381;
inline constexpr uint32_t kVersion = 0x382;
}  // namespace owner

inline constexpr uint16_t kLaunchResult = 0x0100;
inline constexpr uint16_t kHitResult = 0xFFFF;
// The object a hit leaves in the 60-object pool.
inline constexpr uint8_t kHitObjectType = 0x20;

// The slot index of `object`: (object - (work RAM + 0x1300)) / 192, a signed division.
inline uint32_t SlotIndex(const uint8_t* base, uint32_t object) {
  return uint32_t(int32_t(object - (work_ram::Base(base) + kPoolOffset)) / int32_t(kObjectSize));
}

// The image A address of the node table entry of `slot`.
inline uint32_t HandleEntry(uint32_t slot) { return kObjEffectHandleTable + 4u * slot; }

}  // namespace guest::arcade::effect_objects
