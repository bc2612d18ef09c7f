// The asynchronous file requests: open, read and close requests queued on a path slot and carried out one at
// a time, the oldest first, over as many calls of the per-frame service as each needs.
#include "guest/ui_scripts/files/file_requests.h"

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/files/guest_words.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::file_requests {

using namespace ui_words;

namespace {

// Queues file requests in a ring of fixed-size records and serves them in order. FileRequest_Open,
// FileRequest_Read and FileRequest_Close push a record at the front and hand back a handle;
// FileRequestQueue_ProcessOne works on the one at the back, the oldest, until it is finished and
// popped. Indices therefore run from the newest record at the front up to the oldest at the back,
// wrapping at the capacity. A popped record keeps its contents until it is reused, so its handle
// can still be looked up.
int32_t Index(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, address)); }

int32_t StepBack(Caller& call, uint32_t ring, int32_t index) {
  return int32_t(call(addr::LastIndexOrCount, {ring, S(index)}));
}

// The record a fresh handle names: the front of the ring that FileRequest_Alloc has just pushed.
uint32_t AllocatedRecord(const uint8_t* base, uint32_t queue, uint32_t handle) {
  return Word(base, queue + kQueueRecords) + kRequestSize * (handle & 31);
}

}  // namespace

// Emptiness is a negative index. Equal front and back indices mean one record, not none.
bool IndexRing_IsEmpty(const uint8_t* base, uint32_t ring) {
  return Index(base, ring + kRingFront) < 0 || Index(base, ring + kRingBack) < 0;
}

// Widened to 64 bits so that adding 1 cannot overflow, and a capacity of 0 is caught before the
// division. With capacity 32, index 31 leads to 0, and the -1 of an empty ring leads to 0 too.
int32_t IndexRing_NextIndex(const uint8_t* base, uint32_t ring, int32_t index) {
  const int32_t capacity = Index(base, ring + kRingCapacity);
  if (capacity == 0) return 0;
  return int32_t((int64_t(index) + 1) % capacity);
}

bool IndexRing_IsOccupied(const uint8_t* base, uint32_t ring, int32_t index) {
  const int32_t capacity = Index(base, ring + kRingCapacity);
  if (index < 0 || index >= capacity || IndexRing_IsEmpty(base, ring)) return false;
  const int32_t front = Index(base, ring + kRingFront), back = Index(base, ring + kRingBack);
  // When front is above back the range wraps: with capacity 32, front 30 and back 2, the occupied
  // indices are 30, 31, 0, 1 and 2.
  return front <= back ? (index >= front && index <= back) : (index >= front || index <= back);
}

void IndexRing_PopBack(Caller& call, uint8_t* base, uint32_t ring) {
  const int32_t back = Index(base, ring + kRingBack);
  // The last record must clear the ring. Stepping back alone would leave the back just before the
  // front, which IndexRing_PushFront takes for a full ring.
  if (Index(base, ring + kRingFront) == back) {
    call(addr::IndexRing_Clear, {ring});
    return;
  }
  SetWord(base, ring + kRingBack, uint32_t(StepBack(call, ring, back)));
}

void IndexRing_Init(Caller& call, uint8_t* base, uint32_t ring, uint32_t array, uint32_t capacity) {
  SetWord(base, ring + kRingArray, array);
  SetWord(base, ring + kRingCapacity, capacity);
  call(addr::IndexRing_Clear, {ring});
}

// Answers 0 for an index that is out of range or unoccupied, which is how the front and back
// lookups report an empty ring.
uint32_t IndexRing_At(const uint8_t* base, uint32_t ring, int32_t index) {
  if (!IndexRing_IsOccupied(base, ring, index)) return 0;
  return Word(base, ring + kRingArray) + kRequestSize * uint32_t(index);
}

uint32_t IndexRing_Front(const uint8_t* base, uint32_t ring) {
  return IndexRing_At(base, ring, Index(base, ring + kRingFront));
}

uint32_t IndexRing_Back(const uint8_t* base, uint32_t ring) {
  return IndexRing_At(base, ring, Index(base, ring + kRingBack));
}

// Does not check that the element lies in the ring's array; the caller must pass one that does.
int32_t IndexRing_IndexOf(const uint8_t* base, uint32_t ring, uint32_t element) {
  return int32_t(element - Word(base, ring + kRingArray)) / int32_t(kRequestSize);
}

// Walks from newer to older requests. The test for the back ends the walk; in a full ring the
// index after the back is the front, and the walk would start over.
uint32_t IndexRing_NextElement(const uint8_t* base, uint32_t ring, uint32_t element) {
  const int32_t index = IndexRing_IndexOf(base, ring, element);
  if (index == Index(base, ring + kRingBack)) return 0;
  return IndexRing_At(base, ring, IndexRing_NextIndex(base, ring, index));
}

uint32_t IndexRing_PushFront(Caller& call, uint8_t* base, uint32_t ring) {
  const int32_t front = Index(base, ring + kRingFront);
  // The ring is full when the index after the back is the front, for example front 6 and back 5
  // with every record in use. An empty ring passes, since its front is negative and the next index
  // is not.
  if (IndexRing_NextIndex(base, ring, Index(base, ring + kRingBack)) == front) return 0;
  const int32_t index = StepBack(call, ring, front);
  SetWord(base, ring + kRingFront, uint32_t(index));
  // The first record pushed into an empty ring is both the newest and the oldest.
  if (Index(base, ring + kRingBack) < 0) SetWord(base, ring + kRingBack, uint32_t(index));
  return IndexRing_Front(base, ring);
}

// Marks each slot free explicitly instead of relying on what the allocated memory contains. The
// callback word and the records are not set here; FileRequest_Alloc prepares a record when it is
// taken.
void FileRequestQueue_Init(Caller& call, uint8_t* base, uint32_t queue) {
  SetWord(base, queue + kQueueRecords, call(addr::Mem_Alloc, {kRecordsBytes}));
  SetWord(base, queue + kQueueSlots, call(addr::Mem_Alloc, {kSlotsBytes}));
  IndexRing_Init(call, base, queue + kQueueRing, Word(base, queue + kQueueRecords), kRequestCount);
  const uint32_t slots = Word(base, queue + kQueueSlots);
  for (uint32_t i = 0; i < kSlotCount; ++i) vela::Store8(base, slots + kSlotSize * i + kSlotInUse, 0);
  SetWord(base, queue + kQueueSerial, 0);
}

void FileRequestQueue_SetCallback(uint8_t* base, uint32_t queue, uint32_t callback) {
  SetWord(base, queue + kQueueCallback, callback);
}

// Writes the handle to the caller's word and answers that word's address. A full ring gives
// kNoRequest, so callers must test the handle before they touch a record.
uint32_t FileRequest_Alloc(Caller& call, uint8_t* base, uint32_t out, uint32_t queue) {
  const uint32_t ring = queue + kQueueRing;
  const uint32_t record = IndexRing_PushFront(call, base, ring);
  if (record == 0) {
    SetWord(base, out, kNoRequest);
    return out;
  }
  // Records are reused, so the cancel mark and failure count of the previous request have to be
  // cleared.
  SetWord(base, record + kRequestCancel, 0);
  SetWord(base, record + kRequestFailures, 0);
  SetWord(base, record + kRequestStatus, kQueued);
  const uint32_t serial = Word(base, queue + kQueueSerial);
  SetWord(base, record + kRequestSerial, serial);
  SetWord(base, queue + kQueueSerial, serial >= kLastSerial ? 0 : serial + 1);
  // The low five bits carry the record index and the rest the serial: serial 5 at index 30 gives 5
  // * 32 + 30 = 190.
  SetWord(base, out, serial * 32 + uint32_t(IndexRing_IndexOf(base, ring, record)));
  return out;
}

// Splits the handle again: 190 gives index 190 & 31 = 30 and serial 190 >> 5 = 5. If the record
// has since been reused, its serial differs and the answer is 0, so an old handle does not reach a
// newer request.
uint32_t FileRequest_Find(const uint8_t* base, uint32_t queue, uint32_t handle) {
  if (handle == kNoRequest) return 0;
  const uint32_t record = Word(base, queue + kQueueRecords) + kRequestSize * (handle & 31);
  return Word(base, record + kRequestSerial) == handle >> 5 ? record : 0;
}

// A null record counts as done, because FileRequest_Find gives 0 once the record has gone to
// another request. A cancelled record that was dropped from the ring never gets the finished
// status.
bool FileRequest_IsDone(const uint8_t* base, uint32_t record) {
  return record == 0 || Word(base, record + kRequestStatus) == kFinished;
}

// Blocks the caller and drives the queue itself. Since the oldest request is served first,
// everything queued before this record is carried out as well.
void FileRequest_Wait(Caller& call, uint8_t* base, uint32_t queue, uint32_t record) {
  const double budget = double(vela::LoadFloat(base, GA(kWaitBudget)));
  while (!FileRequest_IsDone(base, record)) {
    // With nothing left in the queue, nothing can finish the record: waiting on would never end.
    if (IndexRing_IsEmpty(base, queue + kQueueRing)) return;
    call(addr::FileRequestQueue_ProcessOne, {queue, 1}, {budget});
  }
}

void FileRequestHandle_SetNone(uint8_t* base, uint32_t handle_word) { SetWord(base, handle_word, kNoRequest); }

}  // namespace guest::file_requests

namespace guest {

using namespace file_requests;

// Takes the first free slot and answers 0 when all are in use. Only the in-use byte changes; the
// rest of the slot still holds what its last user left.
PPC_FUNC(FileRequestQueue_AllocSlot) {
  const uint32_t slots = vela::Load32(base, ctx.r3.u32 + kQueueSlots);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = slots + kSlotSize * i;
    if (vela::Load8(base, slot + kSlotInUse) == 0) {
      vela::Store8(base, slot + kSlotInUse, 1);
      ctx.r3.u64 = slot;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

// Tells only whether a handle was given out at all. A handle whose record has been reused still
// passes; FileRequest_Find detects that.
PPC_FUNC(FileRequest_IsValidHandle) { ctx.r3.u64 = ctx.r4.u32 != kNoRequest ? 1 : 0; }

PPC_FUNC(IndexRing_Clear) {
  vela::Store32(base, ctx.r3.u32 + kRingFront, kNoRequest);
  vela::Store32(base, ctx.r3.u32 + kRingBack, kNoRequest);
}

// Answers 0 only for a request in progress, which runs on. Otherwise it answers 1, also for a
// handle that no longer names a record. Cancelling merely marks the record, which keeps its place
// in the ring until FileRequestQueue_ProcessOne reaches it.
PPC_FUNC(FileRequest_Cancel) {
  const uint32_t record = FileRequest_Find(base, ctx.r3.u32, ctx.r4.u32);
  if (record == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  if (vela::Load32(base, record + kRequestStatus) == kInProgress) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, record + kRequestCancel, 1);
  ctx.r3.u64 = 1;
}

PPC_FUNC(FileRequestQueue_ProcessOne) {
  Caller call(ctx, base, addr::FileRequestQueue_ProcessOne);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t queue = ctx.r3.u32, flag = ctx.r4.u32;
  const double budget = ctx.f1.f64;
  const uint32_t ring = queue + kQueueRing;
  if (IndexRing_IsEmpty(base, ring)) return;
  uint32_t record = IndexRing_Back(base, ring);
  while (record != 0 && vela::Load32(base, record + kRequestCancel) != 0) {
    IndexRing_PopBack(call, base, ring);  // a dropped record keeps its status
    record = IndexRing_Back(base, ring);
  }
  if (record == 0) return;
  // Any other answer leaves the record at the back, so the next call continues with it and nothing
  // newer overtakes it. Requests pushed meanwhile enter at the front and do not change which
  // record is popped here.
  if (call(addr::FileRequest_Execute, {record, flag}, {budget}) == 1) {
    vela::Store32(base, record + kRequestStatus, kFinished);
    IndexRing_PopBack(call, base, ring);
  }
}

// Waiting for the newest request on the slot is enough, as the older ones finish before it. With
// read B, close A, read A from front to back, releasing A serves read A and close A and leaves
// read B queued.
PPC_FUNC(FileRequestQueue_ReleaseSlot) {
  Caller call(ctx, base, addr::FileRequestQueue_ReleaseSlot);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t queue = ctx.r3.u32, slot = ctx.r4.u32;
  const uint32_t ring = queue + kQueueRing;
  // From the newest request on: the first that names the slot is the last to be served.
  for (uint32_t r = IndexRing_Front(base, ring); r != 0; r = IndexRing_NextElement(base, ring, r)) {
    if (vela::Load32(base, r + kRequestSlot) == slot) {
      FileRequest_Wait(call, base, queue, r);
      break;
    }
  }
  vela::Store8(base, slot + kSlotInUse, 0);
}

PPC_FUNC(FileRequest_Open) {
  Caller call(ctx, base, addr::FileRequest_Open);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, queue = ctx.r4.u32, slot = ctx.r5.u32, path = ctx.r6.u32, mode = ctx.r7.u32;
  FileRequest_Alloc(call, base, out, queue);
  const uint32_t handle = vela::Load32(base, out);
  if (handle != kNoRequest) {
    const uint32_t record = AllocatedRecord(base, queue, handle);
    vela::Store32(base, record + kRequestSlot, slot);
    vela::Store32(base, record + kRequestKind, kOpen);
    // Path and mode are copied into the slot when the request is queued, so the caller's strings
    // need not outlive this call. With no handle the slot is left untouched.
    call(addr::NormalizePath, {slot + kSlotPath, path});
    const uint32_t length = vela::GuestStrLen(base, mode);
    vela::GuestCopy(base, slot + kSlotMode, mode, length + 1);
  }
  ctx.r3.u64 = out;
}

PPC_FUNC(FileRequest_Read) {
  Caller call(ctx, base, addr::FileRequest_Read);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, queue = ctx.r4.u32;
  // Saved before the allocation, whose guest calls pass their own arguments in the same registers.
  const uint32_t words[4] = {ctx.r5.u32, ctx.r6.u32, ctx.r7.u32, ctx.r8.u32};
  FileRequest_Alloc(call, base, out, queue);
  const uint32_t handle = vela::Load32(base, out);
  if (handle != kNoRequest) {
    const uint32_t record = AllocatedRecord(base, queue, handle);
    vela::Store32(base, record + kRequestKind, kRead);
    // Fills four consecutive words from the slot word on, so the record layout must keep the order
    // of the registers r5 to r8.
    for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, record + kRequestSlot + 4 * i, words[i]);
  }
  ctx.r3.u64 = out;
}

// Queued behind the earlier requests, so reads already waiting on the slot run before its file is
// closed. The slot itself stays in use until FileRequestQueue_ReleaseSlot.
PPC_FUNC(FileRequest_Close) {
  Caller call(ctx, base, addr::FileRequest_Close);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, queue = ctx.r4.u32, slot = ctx.r5.u32;
  FileRequest_Alloc(call, base, out, queue);
  const uint32_t handle = vela::Load32(base, out);
  if (handle != kNoRequest) {
    const uint32_t record = AllocatedRecord(base, queue, handle);
    vela::Store32(base, record + kRequestKind, kClose);
    vela::Store32(base, record + kRequestSlot, slot);
  }
  ctx.r3.u64 = out;
}

}  // namespace guest
