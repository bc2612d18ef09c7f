// A ring of 20-byte records: a 16-byte header {+0 head, +4 tail (-1 when empty), +8 capacity, +12 storage}
// over storage the caller owns; record i lies at storage + 20 x i. Position p is the record p steps after
// the head. The set-up is the routine Ring_Init of the lists (its body is the helper here); the other
// operations have no known guest address. The index operations at the top are the ones the rings of every
// record size share.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::record_ring {

inline constexpr uint32_t kHead = 0, kTail = 4, kCapacity = 8, kStorage = 12, kRecordSize = 20;

int32_t Ring_IsEmpty(const uint8_t* base, uint32_t ring);
int32_t Ring_Count(const uint8_t* base, uint32_t ring);
int32_t Ring_PositionValid(const uint8_t* base, uint32_t ring, int32_t position);
int32_t Ring_Contains(const uint8_t* base, uint32_t ring, int32_t index);
int32_t Ring_NextIndex(const uint8_t* base, uint32_t ring, int32_t index);

void Ring_Init(Caller& call, uint8_t* base, uint32_t ring, uint32_t storage, int32_t capacity);
uint32_t Ring_ElementAt(const uint8_t* base, uint32_t ring, int32_t index);
uint32_t Ring_First(const uint8_t* base, uint32_t ring);
uint32_t Ring_Last(const uint8_t* base, uint32_t ring);
int32_t Ring_IndexOf(const uint8_t* base, uint32_t ring, uint32_t record);
uint32_t Ring_Next(const uint8_t* base, uint32_t ring, uint32_t record);
int32_t Ring_PositionOf(const uint8_t* base, uint32_t ring, uint32_t record);
uint32_t Ring_Push(uint8_t* base, uint32_t ring);
uint32_t Ring_ElementAtPosition(const uint8_t* base, uint32_t ring, int32_t position);

}  // namespace guest::record_ring
