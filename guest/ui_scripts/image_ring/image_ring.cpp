// The image ring and its asynchronous file load: starting, cancelling and completing the chain of open,
// read and close requests; assigning the entries around the current one to the texture slots; loading the
// missing ones one after the other and turning each finished file into the texture of its slot; changing
// the current entry, shuffling and sorting the list.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/image_ring/image_ring.h"
#include "guest/ui_scripts/image_ring/routines.h"

namespace guest {

namespace image_ring_detail {

namespace {

using namespace image_ring;

constexpr uint32_t kLockFlags = 4, kUnlockFlags = 0;

uint32_t Queue() { return GA(kRequestQueue); }

// The entry a slot of the preload order is assigned to, and the slot record that entry's texture lives in.
uint32_t OrderEntry(const uint8_t* base, uint32_t r, int32_t k) {
  return vela::Load32(base, r + ring::kOrder + 4 * uint32_t(k));
}
uint32_t SlotOf(const uint8_t* base, uint32_t r, uint32_t item) {
  return vela::Load32(base, r + ring::kSlots + 4 * vela::Load32(base, item + entry::kSlot));
}
uint32_t Entry(const uint8_t* base, uint32_t r, int32_t index) {
  return vela::Load32(base, r + ring::kEntries) + entry::kSize * uint32_t(index);
}

// The console's signed remainder; a slot count of 0 leaves the position as it is rather than trapping.
int32_t Remainder(int32_t a, int32_t b) { return WrapSub(a, WrapMul(WrapDiv(a, b), b)); }

// The request id a queue routine left in its result word, and whether it names a request.
bool Queued(Caller& call, const uint8_t* base, uint32_t result_word) {
  return call(addr::FileRequest_IsValid, {Queue(), vela::Load32(base, result_word)}) != 0;
}

// The chunk's texture name starts 4 bytes in; the attribute byte to mark lies 3 bytes after its NUL. The
// file is outside input: the name is looked for only inside the chunk's own length, and a chunk that holds no
// terminated name with its four attribute bytes is left as it is.
void MarkChunk(uint8_t* base, uint32_t chunk) {
  const uint32_t length = vela::Load32(base, chunk);
  if (length < kChunkName + 1 + kAttributeBytes) return;
  for (uint32_t at = kChunkName; at + kAttributeBytes < length; ++at) {
    if (vela::Load8(base, chunk + at) == 0) {
      vela::Store8(base, chunk + at + kMarkedAttribute, 1);
      return;
    }
  }
}

}  // namespace

}  // namespace image_ring_detail

// (load, file name, byte count) -> 1 when the requests are queued or the start is deferred behind a
// cancelled load, 0 when a load is running or waiting, or a request is refused (the ones queued before it
// are cancelled).
PPC_FUNC(AsyncFileLoad_Start) {
  namespace d = image_ring_detail;
  namespace ld = image_ring::load;
  Caller call(ctx, base, addr::AsyncFileLoad_Start);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t l = ctx.r3.u32, name = ctx.r4.u32, count = ctx.r5.u32;
  const uint32_t state = vela::Load32(base, l + ld::kState);
  if (state == ld::kQueued || state == ld::kDeferred) {
    ctx.r3.u64 = 0;
    return;
  }
  if (state == ld::kCancelled) {
    // The name comes from the ring's list: it is kept within the 260-byte field and terminated.
    uint32_t i = 0;
    for (; i + 1 < ld::kNameSize; ++i) {
      const uint8_t c = vela::Load8(base, name + i);
      if (c == 0) break;
      vela::Store8(base, l + ld::kName + i, c);
    }
    vela::Store8(base, l + ld::kName + i, 0);
    vela::Store32(base, l + ld::kCount, count);
    vela::Store32(base, l + ld::kState, ld::kDeferred);
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t slot = call(addr::FileRequest_AllocSlot, {d::Queue()});
  vela::Store32(base, l + ld::kSlot, slot);
  if (slot == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t open = frame.Local(0), read = frame.Local(4), close = frame.Local(8);
  call(addr::FileRequest_QueueOpen, {open, d::Queue(), slot, name, GA(image_ring::kOpenMode)});
  if (!d::Queued(call, base, open)) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::FileRequest_QueueRead, {read, d::Queue(), slot, vela::Load32(base, l + ld::kDestination), count, 0});
  if (!d::Queued(call, base, read)) {
    call(addr::FileRequest_Cancel, {d::Queue(), vela::Load32(base, open)});
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::FileRequest_QueueClose, {close, d::Queue(), slot});
  vela::Store32(base, l + ld::kCloseId, vela::Load32(base, close));
  if (!d::Queued(call, base, close)) {
    call(addr::FileRequest_Cancel, {d::Queue(), vela::Load32(base, open)});
    call(addr::FileRequest_Cancel, {d::Queue(), vela::Load32(base, read)});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, l + ld::kState, ld::kQueued);
  ctx.r3.u64 = 1;
}

// (load) -> 1: a running load becomes cancelled (its requests run on, their data is not wanted); a deferred
// start is forgotten.
PPC_FUNC(AsyncFileLoad_Cancel) {
  namespace ld = image_ring::load;
  const uint32_t l = ctx.r3.u32;
  const uint32_t state = vela::Load32(base, l + ld::kState);
  if (state == ld::kDeferred) {
    vela::Store8(base, l + ld::kName, 0);
    vela::Store32(base, l + ld::kCount, 0);
  }
  const bool cancel = state == ld::kQueued || state == ld::kCancelled || state == ld::kDeferred;
  vela::Store32(base, l + ld::kState, cancel ? ld::kCancelled : ld::kIdle);
  ctx.r3.u64 = 1;
}

// (load) -> 1: waits for the requests of the running load and frees the slot; after a cancelled load, starts
// the deferred one and waits for it too.
PPC_FUNC(AsyncFileLoad_Complete) {
  namespace d = image_ring_detail;
  namespace ld = image_ring::load;
  Caller call(ctx, base, addr::AsyncFileLoad_Complete);
  const uint32_t l = ctx.r3.u32;
  const uint32_t state = vela::Load32(base, l + ld::kState);
  if (state == ld::kQueued) {
    call(addr::FileRequest_ReleaseSlot, {d::Queue(), vela::Load32(base, l + ld::kSlot)});
    vela::Store32(base, l + ld::kState, ld::kLoaded);
  } else if (state == ld::kDeferred) {
    call(addr::FileRequest_ReleaseSlot, {d::Queue(), vela::Load32(base, l + ld::kSlot)});
    vela::Store32(base, l + ld::kState, ld::kIdle);
    if (vela::Load8(base, l + ld::kName) != 0 &&
        call(addr::AsyncFileLoad_Start, {l, l + ld::kName, vela::Load32(base, l + ld::kCount)}) == 1) {
      call(addr::FileRequest_ReleaseSlot, {d::Queue(), vela::Load32(base, l + ld::kSlot)});
      vela::Store32(base, l + ld::kState, ld::kLoaded);
    }
  }
  ctx.r3.u64 = 1;
}

PPC_FUNC(ImageRing_HasEntries) {
  ctx.r3.u64 = vela::LoadS32(base, ctx.r3.u32 + image_ring::ring::kCount) > 0 ? 1 : 0;
}

PPC_FUNC(ImageRing_IsActive) {
  namespace rg = image_ring::ring;
  const uint32_t r = ctx.r3.u32;
  ctx.r3.u64 = vela::LoadS32(base, r + rg::kCount) > 0 && vela::Load32(base, r + rg::kLoadState) != rg::kStopped;
}

// (entry a, entry b) -> -1, 0 or 1 by the signed image ids: the comparison of the sort.
PPC_FUNC(ImageRingEntry_CompareId) {
  const int32_t a = vela::LoadS32(base, ctx.r3.u32 + image_ring::entry::kId);
  const int32_t b = vela::LoadS32(base, ctx.r4.u32 + image_ring::entry::kId);
  ctx.r3.s64 = a < b ? -1 : a > b ? 1 : 0;
}

// (slot, file data, image id): the file's texture chunk becomes the slot's texture, placed in the memory of
// the texture it replaces (or the slot's own memory for its first one); the old resource is freed.
PPC_FUNC(ImageRing_InstallSlotTexture) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_InstallSlotTexture);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t s = ctx.r3.u32, data = ctx.r4.u32, id = ctx.r5.u32;
  const uint32_t old = vela::Load32(base, s + ir::slot::kTexture);
  uint32_t memory = 0;
  if (old != 0) memory = call(addr::Texture_Lock, {old + 4, 0, frame.Local(0), d::kLockFlags});
  if (memory == 0) memory = vela::Load32(base, s + ir::slot::kMemory);
  const uint32_t cursor_word = frame.Local(4);
  vela::Store32(base, cursor_word, data + ir::kFileHeader);
  d::MarkChunk(base, data + ir::kFileHeader);
  const uint32_t texture =
      call.At(ir::kTextureChunkReadRoutine, {0, cursor_word, 0, memory, vela::Load32(base, s + ir::slot::kCreation)});
  vela::Store32(base, s + ir::slot::kTexture, texture);
  if (old != 0) {
    call(addr::Texture_Unlock, {old + 4, 0, d::kUnlockFlags});
    const uint32_t allocator = vela::Load32(base, GA(ir::kEngineAllocator));
    call.At(vela::Load32(base, allocator + ir::kAllocatorFree), {old});
  }
  if (vela::Load32(base, s + ir::slot::kTexture) != 0) vela::Store32(base, s + ir::slot::kId, id);
}

// (ring): moves the cursor to the next slot of the preload order whose slot does not hold its entry yet and
// starts loading that entry; the ring is loading while such a slot is left, complete when none is.
PPC_FUNC(ImageRing_LoadNext) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_LoadNext);
  const uint32_t r = ctx.r3.u32;
  if (call(addr::ImageRing_IsActive, {r}) == 0) return;
  const int32_t window = vela::LoadS32(base, r + ir::ring::kSlotCount);
  int32_t cursor = WrapAdd(vela::LoadS32(base, r + ir::ring::kCursor), 1);
  vela::Store32(base, r + ir::ring::kCursor, uint32_t(cursor));
  while (cursor < window) {
    const uint32_t item = d::OrderEntry(base, r, cursor);
    if (vela::Load32(base, d::SlotOf(base, r, item) + ir::slot::kId) != vela::Load32(base, item + ir::entry::kId)) {
      call(addr::ImageRingLoader_Start, {r + ir::ring::kLoad, item + ir::entry::kName,
                                          vela::Load32(base, item + ir::entry::kCount)});
      break;
    }
    cursor = WrapAdd(cursor, 1);
    vela::Store32(base, r + ir::ring::kCursor, uint32_t(cursor));
  }
  vela::Store32(base, r + ir::ring::kLoadState, cursor < window ? ir::ring::kLoading : ir::ring::kComplete);
}

// (ring, index) -> r3 the image id of the entry at the index, 0 for an index outside the list.
PPC_FUNC(ScriptValue_CheckIndex) {
  ctx.r3.u64 = uint32_t(image_ring::ImageRing_ItemId(base, ctx.r3.u32, ctx.r4.s32));
}

// (ring): the running load is cancelled and the preload order rebuilt around the current entry: slots 0 to
// the ahead count take it and the entries after it, the remaining slots, from the last down, the entries
// before it; both directions wrap around the list. Loading starts over unless the ring is not loading.
PPC_FUNC(ImageRing_Refill) {
  namespace d = image_ring_detail;
  namespace rg = image_ring::ring;
  Caller call(ctx, base, addr::ImageRing_Refill);
  const uint32_t r = ctx.r3.u32;
  call(addr::AsyncFileLoad_Cancel, {r + rg::kLoad});
  const int32_t count = vela::LoadS32(base, r + rg::kCount), current = vela::LoadS32(base, r + rg::kCurrent);
  const int32_t ahead = vela::LoadS32(base, r + rg::kAhead), slots = vela::LoadS32(base, r + rg::kSlotCount);
  int32_t e = current;
  for (int32_t k = 0; k <= ahead; ++k) {
    vela::Store32(base, r + rg::kOrder + 4 * uint32_t(k), d::Entry(base, r, e));
    e = WrapAdd(e, 1);
    if (e == count) e = 0;
  }
  if (ahead < WrapSub(slots, 1)) {
    e = current;
    for (int32_t k = WrapSub(slots, 1); k > ahead; --k) {
      e = WrapSub(e, 1);
      if (e < 0) e = WrapSub(count, 1);
      vela::Store32(base, r + rg::kOrder + 4 * uint32_t(k), d::Entry(base, r, e));
    }
  }
  vela::Store32(base, r + rg::kCursor, 0xFFFFFFFFu);
  if (vela::Load32(base, r + rg::kLoadState) != rg::kNotLoading) call(addr::ImageRing_LoadNext, {r});
}

// (ring): the file under the load cursor becomes its slot's texture (the callback, when set, hears of the
// texture it replaces first), and the next load starts.
PPC_FUNC(ImageRing_FinishLoad) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_FinishLoad);
  const uint32_t r = ctx.r3.u32;
  const uint32_t item = d::OrderEntry(base, r, vela::LoadS32(base, r + ir::ring::kCursor));
  const uint32_t s = d::SlotOf(base, r, item);
  uint32_t answer = 0;
  const uint32_t callback = vela::Load32(base, r + ir::ring::kCallback);
  if (callback != 0 && vela::Load32(base, s + ir::slot::kTexture) != 0) {
    answer = call.At(callback, {vela::Load32(base, s + ir::slot::kTexture), vela::Load32(base, r + ir::ring::kCallbackWord)});
  }
  call(addr::ImageSlot_BuildTexture, {s, vela::Load32(base, r + ir::ring::kLoadBuffer),
                                      vela::Load32(base, item + ir::entry::kId), answer});
  call(addr::ImageRing_LoadNext, {r});
}

// (ring, entry index): a new current entry rebuilds the preload order.
PPC_FUNC(EngineObject_SetWord8Notify) {
  Caller call(ctx, base, addr::EngineObject_SetWord8Notify);
  const uint32_t r = ctx.r3.u32, index = ctx.r4.u32;
  if (vela::Load32(base, r + image_ring::ring::kCurrent) == index) return;
  vela::Store32(base, r + image_ring::ring::kCurrent, index);
  call(addr::ImageRing_Refill, {r});
}

// (ring, wait) -> the current entry's texture, or 0 while it is not loaded. With the wait flag, a running
// load is finished at once (the caller's thread waits for the requests).
PPC_FUNC(ImageRing_GetCurrentImage) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_GetCurrentImage);
  const uint32_t r = ctx.r3.u32, wait = ctx.r4.u32;
  if (call(addr::ImageRing_IsActive, {r}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t item = d::Entry(base, r, vela::LoadS32(base, r + ir::ring::kCurrent));
  const uint32_t s = d::SlotOf(base, r, item);
  if (vela::Load32(base, s + ir::slot::kId) != vela::Load32(base, item + ir::entry::kId)) {
    if (wait == 0 || vela::Load32(base, r + ir::ring::kLoadState) != ir::ring::kLoading) {
      ctx.r3.u64 = 0;
      return;
    }
    call(addr::AsyncFileLoad_Complete, {r + ir::ring::kLoad});
    call(addr::ImageRing_FinishLoad, {r});
  }
  ctx.r3.u64 = vela::Load32(base, s + ir::slot::kTexture);
}

namespace image_ring_detail {

namespace {

// Gives every entry its position and the slot of that position, makes the first entry current and
// rebuilds the preload order.
void Renumber(Caller& call, uint8_t* base, uint32_t r) {
  const int32_t count = vela::LoadS32(base, r + image_ring::ring::kCount);
  const int32_t slots = vela::LoadS32(base, r + image_ring::ring::kSlotCount);
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t item = Entry(base, r, k);
    vela::Store32(base, item + image_ring::entry::kPosition, uint32_t(k));
    vela::Store32(base, item + image_ring::entry::kSlot, uint32_t(Remainder(k, slots)));
  }
  vela::Store32(base, r + image_ring::ring::kCurrent, 0);
  call(addr::ImageRing_Refill, {r});
}

}  // namespace

}  // namespace image_ring_detail

// (ring): every entry in turn swaps places with a random one, then the list is renumbered from the first.
PPC_FUNC(ImageRing_Shuffle) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_Shuffle);
  StackFrame<0x50> frame(ctx, base, ir::entry::kSize);
  const uint32_t r = ctx.r3.u32;
  if (call(addr::ImageRing_IsActive, {r}) == 0) return;
  const uint32_t n = vela::Load32(base, r + ir::ring::kCount);
  if (int32_t(n) < 2) return;
  const uint32_t temp = frame.Local(0);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = call(addr::Random_Next) % n;
    if (j == i) continue;
    const uint32_t a = d::Entry(base, r, int32_t(i)), b = d::Entry(base, r, int32_t(j));
    vela::GuestCopy(base, temp, a, ir::entry::kSize);
    vela::GuestCopy(base, a, b, ir::entry::kSize);
    vela::GuestCopy(base, b, temp, ir::entry::kSize);
  }
  d::Renumber(call, base, r);
}

// (ring): the list sorted by ascending image id with the C runtime's sort, renumbered from the first.
PPC_FUNC(ImageRing_SortById) {
  namespace d = image_ring_detail;
  namespace ir = image_ring;
  Caller call(ctx, base, addr::ImageRing_SortById);
  const uint32_t r = ctx.r3.u32;
  if (call(addr::ImageRing_IsActive, {r}) == 0) return;
  const int32_t count = vela::LoadS32(base, r + ir::ring::kCount);
  if (count > 1) {
    call(addr::Console_qsort, {vela::Load32(base, r + ir::ring::kEntries), uint32_t(count), ir::entry::kSize,
                               GACode(addr::ImageRingItem_CompareId)});
  }
  d::Renumber(call, base, r);
}

}  // namespace guest
