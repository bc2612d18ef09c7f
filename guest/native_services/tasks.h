// The native task pool (`NativeTaskPool`, also `EffectPool`: its records are the effect records too): 64
// records of 228 bytes, a free list singly linked through +0x08 and two active lists, the counters that bound
// how many are live, and the record fields the starters and handlers of the native services fill. An active
// list is doubly linked: it runs from its head word (0x83CA3328 + 4 x list, where the per-frame runner starts)
// forward through +0x0C to its tail word (0x83CA3320 + 4 x list), and back through +0x08.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::native_tasks {

// Pool globals (image A addresses).
inline constexpr uint32_t kAllocCount = 0x83CA2994u;  // 16-bit: free records
inline constexpr uint32_t kBudget = 0x83CA3318u;      // 16-bit signed: tasks the common entry may still give
inline constexpr uint32_t kListCounts = 0x83CA331Cu;  // 2 x 16-bit
inline constexpr uint32_t kListTails = 0x83CA3320u;   // 2 x 32-bit
inline constexpr uint32_t kListHeads = 0x83CA3328u;   // 2 x 32-bit
inline constexpr uint32_t kFreeTail = 0x83CA3330u, kFreeHead = 0x83CA3334u;
inline constexpr uint32_t kRecords = 0x83CA3338u, kRecordSize = 228, kRecordCount = 64;
inline constexpr uint32_t kLastRecord = kRecords + kRecordSize * (kRecordCount - 1);
inline constexpr uint16_t kStartBudget = 54;
// `NativeTaskInsertTable`: the four insert routines, by insert mode (game data); the allocator calls the
// entry of the record's kind with (parameter, record, list).
inline constexpr uint32_t kInsertTable = 0x83A37844u;
// Bytes the pool's reset and the freeing of a list clear.
inline constexpr uint32_t kResetBytes[] = {0x83BE9DF0u, 0x83C9F0E2u, 0x83C98F1Fu};
// The float the allocator stores into the drawing parameters, and the select-screen picture's depth.
inline constexpr uint32_t kUnitFloat = 0x82000A30u, kPictureDepth = 0x82006A24u;

// NativeTask record fields.
namespace field {
inline constexpr uint32_t kList = 0x01, kVisible = 0x02, kStep = 0x04, kPrev = 0x08, kNext = 0x0C;
inline constexpr uint32_t kFreeNext = kPrev;  // in the free list, +0x08 is the next free record
inline constexpr uint32_t kParamA = 0x10, kParamB = 0x14, kHandler = 0x18, kDrawFlags = 0x1D, kPicture = 0x1E;
inline constexpr uint32_t kX = 0x20, kY = 0x24, kDepth = 0x28;
inline constexpr uint32_t kScaleX = 0x2C, kScaleY = 0x30, kParam34 = 0x34;
inline constexpr uint32_t kAlpha = 0x50, kRed = 0x54, kGreen = 0x58, kBlue = 0x5C;
inline constexpr uint32_t kIndex = 0x60, kVariant = 0x61, kWord62 = 0x62;
inline constexpr uint32_t kRectX = 0x80, kRectWidth = 0x84, kRectY = 0x90, kRectHeight = 0x94;
inline constexpr uint32_t kCorners = 0xA0, kCornerCount = 8;
// The fields the allocator sets to the unit float, last first.
inline constexpr uint32_t kUnitFields[] = {kBlue, kGreen, kRed, kAlpha, kParam34, kScaleY, kScaleX};
}  // namespace field

// The words of one list and the pool's counters, at the running image's places.
inline uint32_t ListHead(uint32_t list) { return GA(kListHeads) + 4 * list; }
inline uint32_t ListTail(uint32_t list) { return GA(kListTails) + 4 * list; }
inline uint32_t ListCount(uint32_t list) { return GA(kListCounts) + 2 * list; }

}  // namespace guest::native_tasks
