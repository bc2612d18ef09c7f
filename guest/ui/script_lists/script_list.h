// A script list: an 8-byte record {+0 id, +4 array of 8-byte entries {+0 image, +4 order}}. The order of an
// entry is the list's entry count when it was appended, so sorting by order undoes a shuffle.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::script_list {

inline constexpr uint32_t kId = 0, kEntries = 4, kRecordSize = 8;
inline constexpr uint32_t kEntryValue = 0, kEntryOrder = 4, kEntrySize = 8;
inline constexpr uint32_t kDefaultId = 0xBA1E2EA0u;
// The user-interface root (its address is this word); its word +16 is the current asset table.
inline constexpr uint32_t kUIRootPtr = 0x847FAF4Cu, kRootAssetTable = 16;

uint32_t ScriptList_Create(Caller& call, uint8_t* base, int32_t capacity);
uint32_t ScriptList_GetValue(Caller& call, uint8_t* base, uint32_t list, int32_t index);
uint32_t ScriptList_GetOrder(Caller& call, uint8_t* base, uint32_t list, int32_t index);
void ScriptList_Shuffle(Caller& call, uint8_t* base, uint32_t list);
void ScriptList_Sort(Caller& call, uint8_t* base, uint32_t list);
int32_t ScriptList_CompareOrder(const uint8_t* base, uint32_t a, uint32_t b);
// Appends the image the named asset slot holds (the slot found or made in the current asset table), with
// the list's entry count as its order; -2 when the slot holds no image. ctx is the calling routine's
// register file: the entry passes through a frame on its stack.
int32_t ScriptList_AppendNamed(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t list, uint32_t name,
                               uint32_t extra);

}  // namespace guest::script_list
