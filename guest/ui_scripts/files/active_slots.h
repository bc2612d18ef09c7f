// The active-slot stack: the content slot whose memory and resource group new loads use, made current and
// restored by push and pop; and the slot layout that gives each slot its module.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::active_slots {

inline constexpr uint32_t kCurrentSlot = 0x83A4EB08u;
inline constexpr uint32_t kActiveSlotDepth = 0x84817DC0u;
inline constexpr uint32_t kActiveSlotStack = 0x84817E4Cu;
inline constexpr uint32_t kSlotGroupCallback = 0x84817DCCu;
inline constexpr uint32_t kSlotRecordStride = 0x84817E7Cu;
inline constexpr uint32_t kSlotLayoutPtr = 0x83A4EB00u;
inline constexpr uint32_t kSlotLayoutBase = 0x83A4EAF4u;
inline constexpr uint32_t kModuleSlotWords = 0x84817E58u;
inline constexpr uint32_t kSlotRecords112 = 0x84817E40u;
inline constexpr uint32_t kClearedBlock = 0x84817DD0u;
inline constexpr uint32_t kClearedBlockSize = 112;
inline constexpr uint32_t kGameRecordPtr = 0x83C1A8B8u;
inline constexpr uint32_t kCurrentResourceGroup = 0x83E5EF7Cu;
inline constexpr uint32_t kActiveSlotStackDepth = 256;

// The game record's slot records and the resource group word of one.
inline constexpr uint32_t kGameRecordSlots = 7976;
inline constexpr uint32_t kSlotRecordGroup = 344;

// WordArray and RecordArray112: {elements, count, allocation mode}.
inline constexpr uint32_t kArrayData = 0, kArrayCount = 4, kArrayMode = 8;
inline constexpr uint32_t kRecord112Size = 112;

// SlotLayout fields and its 36-byte module records.
inline constexpr uint32_t kLayoutModules = 4, kLayoutBase = 8, kLayoutStart = 12, kLayoutEnd = 16;
inline constexpr uint32_t kLayoutModule0 = 20, kModuleRecordSize = 36;
inline constexpr uint32_t kLayoutSlotCount = 596, kLayoutOwners = 604;
inline constexpr uint32_t kModuleSize = 4, kModuleFirst = 8, kModuleLast = 12, kModuleStep = 16, kModuleBase = 32;

// The helpers whose addresses are not known yet.
uint32_t ActiveSlot_GetRecord(Caller& call, uint8_t* base, int32_t slot);
void ActiveSlot_Apply(Caller& call, uint8_t* base, int32_t slot);
void ActiveSlots_InitArrays(Caller& call, uint8_t* base);
void SlotLayout_Build(uint8_t* base, uint32_t layout);
void RecordArray112_Init(Caller& call, uint8_t* base, uint32_t array, uint32_t count, uint32_t mode);
void WordArray_Fill(uint8_t* base, uint32_t array, uint8_t value);
void RecordArray112_Fill(uint8_t* base, uint32_t array, uint8_t value);

}  // namespace guest::active_slots
