// The game's growable array: a 16-byte record {+0 count, +4 capacity, +8 element size, +12 data} whose
// elements are copied in and out by value. The operations that have no guest address of their own are
// helpers here, called by the array's routines and by other areas through a routine's caller.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::dyn_array {

inline constexpr uint32_t kCount = 0, kCapacity = 4, kElementSize = 8, kData = 12, kRecordSize = 16;
inline constexpr int32_t kAllocationFailed = -2;

// Frees the storage block (when there is one) and the record.
void DynArray_Destroy(Caller& call, uint8_t* base, uint32_t array);
// Copies one element into slot min(index, count); index is not negative. 0, or -2 when a full array could
// not grow (the array is then unchanged).
int32_t DynArray_InsertAt(Caller& call, uint8_t* base, uint32_t array, uint32_t element, int32_t index);
// Copies one element into slot index + 1, limited to 0 .. count. 0, or -2 as above.
int32_t DynArray_InsertAfter(Caller& call, uint8_t* base, uint32_t array, uint32_t element, int32_t index);
// Sorts the first count elements with the guest comparator through the C runtime's sort; -2 when the
// comparator is 0.
int32_t DynArray_Sort(Caller& call, uint8_t* base, uint32_t array, uint32_t comparator);

}  // namespace guest::dyn_array
