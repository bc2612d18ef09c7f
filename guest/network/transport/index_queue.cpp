// Rings of fixed-size entries addressed by head and tail indexes (both -1 when empty), with 4- and 8-byte
// entries, and the reliable channel's 8-bit sequence numbers, which run from 1 to 255 and start again at 1.
#include "guest/core/call.h"
#include "guest/network/transport/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::index_queue {
namespace {

// Four words at the queue's address: the head and tail indexes, the capacity in entries and the
// guest address of the entry array. The indexes are read as signed, because a negative one marks
// an empty queue.
constexpr uint32_t kHead = 0, kTail = 4, kCapacity = 8, kArray = 12;

int32_t QueueField(const uint8_t* base, uint32_t q, uint32_t field) { return int32_t(vela::Load32(base, q + field)); }

// The entry at `index`, or 0 outside the array.
uint32_t EntryAt(const uint8_t* base, uint32_t q, int32_t index, uint32_t width) {
  // The bounds test also catches the -1 of an empty queue, so the head and tail routines answer 0
  // there without a test of their own.
  if (index < 0 || index >= QueueField(base, q, kCapacity)) return 0;
  return vela::Load32(base, q + kArray) + width * uint32_t(index);
}

// The byte distance from the array start is shifted down by the entry width: with 8-byte entries,
// 24 bytes in gives 24 >> 3 = 3. Nothing checks the range, so `entry` must point into this queue's
// array.
int32_t IndexOf(const uint8_t* base, uint32_t q, uint32_t entry, uint32_t width) {
  return int32_t(entry - vela::Load32(base, q + kArray)) >> (width == 8 ? 3 : 2);
}

// The entry after `entry`, or 0 when it is the tail.
void NextEntry(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t index_of, uint32_t at) {
  // `index_of` and `at` must be the pair for one entry width, since one turns the address into an
  // index and the other turns the next index back.
  Caller call(ctx, base, self);
  const uint32_t q = ctx.r3.u32, entry = ctx.r4.u32;
  const int32_t i = int32_t(call(index_of, {q, entry}));
  // The tail test has to come before the step: NextIndex wraps round the whole array and would run
  // on into entries outside the queue.
  if (i == QueueField(base, q, kTail)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t next = call(addr::IndexQueue_NextIndex, {q, S(i)});
  call.Tail(at, {q, next});
}

// A new tail entry, or 0 when the queue is full.
void PushEntry(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t tail_entry) {
  Caller call(ctx, base, self);
  const uint32_t q = ctx.r3.u32;
  // An empty queue has tail -1, so the first entry lands at index 0. With capacity 4, head 0 and
  // tail 3, the next index is 0, which equals the head, so the queue is full. All entries can be
  // used because emptiness is marked by -1 and not by head meeting tail.
  const int32_t next = int32_t(call(addr::IndexQueue_NextIndex, {q, S(QueueField(base, q, kTail))}));
  if (next == QueueField(base, q, kHead)) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, q + kTail, uint32_t(next));
  // The first entry of an empty queue is head and tail at once.
  if (QueueField(base, q, kHead) < 0) vela::Store32(base, q + kHead, uint32_t(next));
  // The answer is the address of the new entry. Its contents are not touched here, so the pusher
  // has to fill them in.
  call.Tail(tail_entry, {q});
}

// The entry `offset` places after the head, wrapping at the end of the array, or 0.
void EntryAtOffset(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t head_entry, uint32_t width) {
  Caller call(ctx, base, self);
  const uint32_t q = ctx.r3.u32, offset = ctx.r4.u32;
  // HasOffset turns away negative offsets and those at or past the count, so the address below
  // passes the array's end by less than one array length and a single subtraction brings it back.
  if (call(addr::IndexQueue_HasOffset, {q, offset}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t entry = call(head_entry, {q}) + width * offset;
  const uint32_t capacity = vela::Load32(base, q + kCapacity);
  // With capacity 4, width 8, head 3 and offset 2, the address is 24 + 16 = 40 bytes in, past the
  // 32-byte array, and becomes 8 bytes in, which is index 1.
  if (entry >= vela::Load32(base, q + kArray) + width * capacity) entry -= width * capacity;
  ctx.r3.u64 = entry;
}

}  // namespace
}  // namespace guest::index_queue

namespace guest {

namespace nqueue = index_queue;

// Sorts resend entries by their second word, highest first.
PPC_FUNC(NetResendEntry_Compare) {
  // The words compare as unsigned. A positive answer puts the first entry after the second, so the
  // lower word goes last.
  const uint32_t a = vela::Load32(base, ctx.r3.u32 + 4), b = vela::Load32(base, ctx.r4.u32 + 4);
  ctx.r3.u64 = a < b ? 1 : a > b ? S(-1) : 0;
}

// Steps the byte at r3 in place: 254 becomes 255 and 255 becomes 1. A stored 0 also becomes 1, so
// 0 is no result of this step.
PPC_FUNC(NetSeq_Next) {
  const uint8_t seq = vela::Load8(base, ctx.r3.u32);
  vela::Store8(base, ctx.r3.u32, seq == 255 ? 1 : uint8_t(seq + 1));
}

// The number of increments from r4 to r3. The wrap adds 255 and not 256 because 0 is left out of
// the cycle: from 254 to 2 is 2 - 254 + 255 = 3, by way of 255 and 1.
PPC_FUNC(NetSeq_Distance) {
  const int32_t d = int32_t(ctx.r3.u32 & 0xFF) - int32_t(ctx.r4.u32 & 0xFF);
  ctx.r3.u64 = S(d < 0 ? d + 255 : d);
}

// r3 a, r4 b: 1 when b lies at most 128 increments ahead of a.
PPC_FUNC(NetSeq_IsWithinHalf) {
  Caller call(ctx, base, addr::NetSeq_IsWithinHalf);
  // The arguments are swapped so that the distance runs from a to b. For a = 250 and b = 5 it is 5
  // - 250 + 255 = 10, so the answer is 1.
  const int32_t d = int32_t(call(addr::NetSeq_Distance, {ctx.r4.u64, ctx.r3.u64}));
  ctx.r3.u64 = d <= 128 ? 1 : 0;
}

PPC_FUNC(IndexQueue_IndexOf8) { ctx.r3.u64 = S(nqueue::IndexOf(base, ctx.r3.u32, ctx.r4.u32, 8)); }
PPC_FUNC(IndexQueue_IndexOf4) { ctx.r3.u64 = S(nqueue::IndexOf(base, ctx.r3.u32, ctx.r4.u32, 4)); }
PPC_FUNC(IndexQueue_At8) { ctx.r3.u64 = nqueue::EntryAt(base, ctx.r3.u32, ctx.r4.s32, 8); }
PPC_FUNC(IndexQueue_At4) { ctx.r3.u64 = nqueue::EntryAt(base, ctx.r3.u32, ctx.r4.s32, 4); }

// The index before r4, going round the ring: with capacity 8, index 3 gives 2, while 0 or a
// negative index gives 7.
PPC_FUNC(LastIndexOrCount) {
  const int32_t index = ctx.r4.s32;
  ctx.r3.u64 = S(index >= 1 ? index - 1 : nqueue::QueueField(base, ctx.r3.u32, nqueue::kCapacity) - 1);
}

PPC_FUNC(IndexQueue_IsEmpty) {
  const uint32_t q = ctx.r3.u32;
  ctx.r3.u64 = nqueue::QueueField(base, q, nqueue::kHead) < 0 || nqueue::QueueField(base, q, nqueue::kTail) < 0 ? 1 : 0;
}

// (r4 + 1) modulo the capacity, as a signed division (-1 gives 0). The console's divide answers nothing
// useful for a capacity of 0; that gives 0 here.
PPC_FUNC(IndexQueue_NextIndex) {
  const int32_t capacity = nqueue::QueueField(base, ctx.r3.u32, nqueue::kCapacity);
  // The sum is made in 64 bits so that the largest 32-bit index cannot overflow. With capacity 8,
  // index 7 gives 8 % 8 = 0.
  ctx.r3.u64 = capacity == 0 ? 0 : S(int32_t((int64_t(ctx.r4.s32) + 1) % capacity));
}

PPC_FUNC(IndexQueue_Pop) {
  const uint32_t q = ctx.r3.u32;
  Caller call(ctx, base, addr::IndexQueue_Pop);
  const int32_t head = nqueue::QueueField(base, q, nqueue::kHead);
  // Equal indexes mean one entry is left, or none with both at -1. Stepping the head would carry
  // it past the tail, so the ring is cleared instead.
  if (head == nqueue::QueueField(base, q, nqueue::kTail)) {
    call.Tail(addr::IndexRing_Clear, {q});
    return;
  }
  vela::Store32(base, q + nqueue::kHead, call(addr::IndexQueue_NextIndex, {q, S(head)}));
}

PPC_FUNC(IndexQueue_Head8) {
  Caller call(ctx, base, addr::IndexQueue_Head8);
  call.Tail(addr::IndexQueue_At8, {ctx.r3.u32, vela::Load32(base, ctx.r3.u32 + nqueue::kHead)});
}
PPC_FUNC(IndexQueue_Head4) {
  Caller call(ctx, base, addr::IndexQueue_Head4);
  call.Tail(addr::IndexQueue_At4, {ctx.r3.u32, vela::Load32(base, ctx.r3.u32 + nqueue::kHead)});
}
PPC_FUNC(IndexQueue_Tail8) {
  Caller call(ctx, base, addr::IndexQueue_Tail8);
  call.Tail(addr::IndexQueue_At8, {ctx.r3.u32, vela::Load32(base, ctx.r3.u32 + nqueue::kTail)});
}
PPC_FUNC(IndexQueue_Tail4) {
  Caller call(ctx, base, addr::IndexQueue_Tail4);
  call.Tail(addr::IndexQueue_At4, {ctx.r3.u32, vela::Load32(base, ctx.r3.u32 + nqueue::kTail)});
}

PPC_FUNC(IndexQueue_Next8) { nqueue::NextEntry(ctx, base, addr::IndexQueue_Next8, addr::IndexQueue_IndexOf8, addr::IndexQueue_At8); }
PPC_FUNC(IndexQueue_Next4) { nqueue::NextEntry(ctx, base, addr::IndexQueue_Next4, addr::IndexQueue_IndexOf4, addr::IndexQueue_At4); }

// Both ends are included. With capacity 8, head 6 and tail 1, the count is 1 - 6 + 1 + 8 = 4, for
// the entries 6, 7, 0 and 1. A full ring with head 3 and tail 2 gives 8.
PPC_FUNC(IndexQueue_Count) {
  const uint32_t q = ctx.r3.u32;
  const int32_t head = nqueue::QueueField(base, q, nqueue::kHead), tail = nqueue::QueueField(base, q, nqueue::kTail);
  if (head < 0 || tail < 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = S(tail - head + 1 + (tail < head ? nqueue::QueueField(base, q, nqueue::kCapacity) : 0));
}

PPC_FUNC(IndexQueue_Push8) { nqueue::PushEntry(ctx, base, addr::IndexQueue_Push8, addr::IndexQueue_Tail8); }
PPC_FUNC(IndexQueue_Push4) { nqueue::PushEntry(ctx, base, addr::IndexQueue_Push4, addr::IndexQueue_Tail4); }

PPC_FUNC(IndexQueue_HasOffset) {
  Caller call(ctx, base, addr::IndexQueue_HasOffset);
  const int32_t offset = ctx.r4.s32;
  const int32_t count = int32_t(call(addr::IndexQueue_Count, {ctx.r3.u32}));
  ctx.r3.u64 = offset >= 0 && offset < count ? 1 : 0;
}

PPC_FUNC(IndexQueue_AtOffset4) { nqueue::EntryAtOffset(ctx, base, addr::IndexQueue_AtOffset4, addr::IndexQueue_Head4, 4); }
PPC_FUNC(IndexQueue_AtOffset8) { nqueue::EntryAtOffset(ctx, base, addr::IndexQueue_AtOffset8, addr::IndexQueue_Head8, 8); }

}  // namespace guest
