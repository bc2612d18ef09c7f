// The game lobby's deferred sends: a message waits in a free entry of the pool with the routine that sends
// it, and each game-lobby step runs at most one of them, when the lobby's send buffer has room for it.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace deferred_send_detail {

constexpr uint32_t kEntryCount = 4, kLargest = 8, kEntries = 12;           // pool fields
constexpr uint32_t kInUse = 0, kRoom = 4, kRoutine = 8, kData = 12, kSize = 16;  // entry fields
constexpr uint32_t kCursor = 0x83C1E0F8u;                                   // the one scan cursor of the game

uint32_t Entry(const uint8_t* base, uint32_t pool, uint32_t i) {
  return vela::Load32(base, vela::Load32(base, pool + kEntries) + 4 * i);
}

}  // namespace deferred_send_detail

// An entry's fields: in use, room threshold, routine and size; with in use set, the data copied in.
PPC_FUNC(DeferredSend_SetEntry) {
  namespace d = deferred_send_detail;
  const uint32_t entry = ctx.r3.u32;
  const uint8_t in_use = uint8_t(ctx.r4.u32);
  vela::Store8(base, entry + d::kInUse, in_use);
  vela::Store32(base, entry + d::kRoom, ctx.r5.u32);
  vela::Store32(base, entry + d::kRoutine, ctx.r6.u32);
  vela::Store32(base, entry + d::kSize, ctx.r8.u32);
  if (in_use) vela::GuestCopy(base, vela::Load32(base, entry + d::kData), ctx.r7.u32, ctx.r8.u32);
}

// A message queued in the first free entry; r3 = 1, or 0 for no data, a message too large or a full pool.
PPC_FUNC(DeferredSend_Queue) {
  namespace d = deferred_send_detail;
  const uint32_t pool = ctx.r3.u32, room = ctx.r4.u32, routine = ctx.r5.u32, data = ctx.r6.u32;
  const uint32_t size = ctx.r7.u32;
  ctx.r3.u64 = 0;
  if (!data || size > vela::Load32(base, pool + d::kLargest)) return;
  const uint32_t count = vela::Load32(base, pool + d::kEntryCount);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = d::Entry(base, pool, i);
    if (vela::Load8(base, entry + d::kInUse)) continue;
    Caller call(ctx, base, addr::DeferredSend_Queue);
    StackFrame<0x50> frame(ctx, base);
    call(addr::DeferredSend_SetEntry, {entry, 1, room, routine, data, size});
    ctx.r3.u64 = 1;
    return;
  }
}

// The next queued entry from the cursor on: run when the send buffer has more room than its threshold, and
// released when its routine reports it sent.
PPC_FUNC(DeferredSend_RunNext) {
  namespace d = deferred_send_detail;
  using guest_values::SetWord;
  const uint32_t pool = ctx.r3.u32;
  const uint32_t count = vela::Load32(base, pool + d::kEntryCount);
  const uint32_t start = guest_values::Word(base, d::kCursor);
  Caller call(ctx, base, addr::DeferredSend_RunNext);
  StackFrame<0x50> frame(ctx, base);
  uint32_t i = start;
  // An empty pool (or a cursor past it, which the walk would never bring back) holds nothing to send.
  if (count == 0 || start >= count) {
    SetWord(base, d::kCursor, 0);
    return;
  }
  for (;;) {
    const uint32_t entry = d::Entry(base, pool, i);
    if (vela::Load8(base, entry + d::kInUse)) {
      if (call(addr::Net_GetSendAllowance, {0}) <= vela::Load32(base, entry + d::kRoom)) return;
      const uint32_t sent = call.At(vela::Load32(base, entry + d::kRoutine),
                                    {vela::Load32(base, entry + d::kData), vela::Load32(base, entry + d::kSize)});
      if ((sent & 0xFFu) == 1) {
        call(addr::DeferredSend_SetEntry, {entry, 0, 0, 0, 0, 0});
        SetWord(base, d::kCursor, i + 1 == count ? 0 : i + 1);
      }
      return;
    }
    i = i + 1 == count ? 0 : i + 1;
    if (i == start) break;
  }
  SetWord(base, d::kCursor, 0);
}

}  // namespace guest
