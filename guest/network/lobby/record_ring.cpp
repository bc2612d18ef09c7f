// Rings of 20-byte records: initialisation, reads by index and by position, the walk and the push.
#include "guest/network/lobby/record_ring.h"

#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::record_ring {
namespace {

// Keeps a ring of fixed capacity in guest memory: the ring holds its storage address, its capacity
// and the head and tail indexes, both inclusive and negative while it is empty. An index names a
// place in the storage, while a position counts from the head. Ring_Push advances the tail and
// returns the record there for the caller to fill; Ring_First and then Ring_Next walk from head to
// tail until 0.
int32_t Field(const uint8_t* base, uint32_t ring, uint32_t field) { return int32_t(vela::Load32(base, ring + field)); }
uint32_t Storage(const uint8_t* base, uint32_t ring) { return vela::Load32(base, ring + kStorage); }

}  // namespace

int32_t Ring_IsEmpty(const uint8_t* base, uint32_t ring) {
  return Field(base, ring, kHead) < 0 || Field(base, ring, kTail) < 0 ? 1 : 0;
}

// With capacity 8, head 6 and tail 1 the live indexes are 6, 7, 0 and 1: 8 + 1 - 6 + 1 = 4.
int32_t Ring_Count(const uint8_t* base, uint32_t ring) {
  if (Ring_IsEmpty(base, ring)) return 0;
  const int32_t head = Field(base, ring, kHead), tail = Field(base, ring, kTail);
  return tail >= head ? tail - head + 1 : Field(base, ring, kCapacity) + tail - head + 1;
}

int32_t Ring_PositionValid(const uint8_t* base, uint32_t ring, int32_t position) {
  return position >= 0 && position < Ring_Count(base, ring) ? 1 : 0;
}

// In a wrapped ring the live part is two runs: with head 6 and tail 1, index 7 is in and 3 is out.
// An empty ring with both ends at -1 contains nothing.
int32_t Ring_Contains(const uint8_t* base, uint32_t ring, int32_t index) {
  if (index < 0 || index >= Field(base, ring, kCapacity)) return 0;
  const int32_t head = Field(base, ring, kHead), tail = Field(base, ring, kTail);
  if (tail >= head) return index >= head && index <= tail ? 1 : 0;
  return index <= tail || index >= head ? 1 : 0;
}

// With capacity 8, 7 wraps to 0, and the -1 of an empty ring also gives 0, where the first push
// lands.
int32_t Ring_NextIndex(const uint8_t* base, uint32_t ring, int32_t index) {
  const int32_t capacity = Field(base, ring, kCapacity);
  if (capacity == 0) return 0;
  // In 64 bits, so the last index and a capacity of -1 cannot trap the host's divide.
  return int32_t((int64_t(index) + 1) % capacity);
}

void Ring_Init(Caller& call, uint8_t* base, uint32_t ring, uint32_t storage, int32_t capacity) {
  vela::Store32(base, ring + kStorage, storage);
  vela::Store32(base, ring + kCapacity, uint32_t(capacity));
  call(addr::IndexRing_Clear, {ring});
}

uint32_t Ring_ElementAt(const uint8_t* base, uint32_t ring, int32_t index) {
  return Ring_Contains(base, ring, index) ? Storage(base, ring) + kRecordSize * uint32_t(index) : 0;
}

uint32_t Ring_First(const uint8_t* base, uint32_t ring) { return Ring_ElementAt(base, ring, Field(base, ring, kHead)); }
uint32_t Ring_Last(const uint8_t* base, uint32_t ring) { return Ring_ElementAt(base, ring, Field(base, ring, kTail)); }

// The record is not checked, so callers compare the result with the capacity or the live range.
int32_t Ring_IndexOf(const uint8_t* base, uint32_t ring, uint32_t record) {
  return int32_t(record - Storage(base, ring)) / int32_t(kRecordSize);
}

uint32_t Ring_Next(const uint8_t* base, uint32_t ring, uint32_t record) {
  const int32_t i = Ring_IndexOf(base, ring, record);
  if (i == Field(base, ring, kTail)) return 0;
  return Ring_ElementAt(base, ring, Ring_NextIndex(base, ring, i));
}

// With capacity 8 and head 6, index 1 is at position 8 - 6 + 1 = 3. A free record inside the
// storage gives -1, but one outside it gives 0, the same as the head.
int32_t Ring_PositionOf(const uint8_t* base, uint32_t ring, uint32_t record) {
  const int32_t i = Ring_IndexOf(base, ring, record), capacity = Field(base, ring, kCapacity);
  if (i < 0 || i >= capacity) return 0;
  if (!Ring_Contains(base, ring, i)) return -1;
  const int32_t head = Field(base, ring, kHead);
  return i >= head ? i - head : capacity - head + i;
}

uint32_t Ring_Push(uint8_t* base, uint32_t ring) {
  const int32_t n = Ring_NextIndex(base, ring, Field(base, ring, kTail));
  // The ring is full when the next index meets the head; nothing is overwritten.
  if (n == Field(base, ring, kHead)) return 0;
  vela::Store32(base, ring + kTail, uint32_t(n));
  // The first push into an empty ring sets the head to the same index as the tail.
  if (Field(base, ring, kHead) < 0) vela::Store32(base, ring + kHead, uint32_t(n));
  return Ring_Last(base, ring);
}

uint32_t Ring_ElementAtPosition(const uint8_t* base, uint32_t ring, int32_t position) {
  if (!Ring_PositionValid(base, ring, position)) return 0;
  uint32_t at = Ring_First(base, ring) + kRecordSize * uint32_t(position);
  const int32_t capacity = Field(base, ring, kCapacity);
  // The sum can run past the storage: head 6 and position 3 give index 9, which with capacity 8
  // steps back to 1.
  if (Ring_IndexOf(base, ring, at) >= capacity) at -= kRecordSize * uint32_t(capacity);
  return at;
}

}  // namespace guest::record_ring

namespace guest {

// (ring r3, storage r4, capacity r5): the ring of any record size keeps the storage and the capacity and
// starts empty. The start-up sets up its static rings through it.
PPC_FUNC(Ring_Init) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Ring_Init);
  record_ring::Ring_Init(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.s32);
}

}  // namespace guest
