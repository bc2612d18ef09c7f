// The lobby request queue's ring of 24-byte entries: {+0 first, +4 last (both -1 when empty), +8 capacity,
// +12 entry array}, the used entries running from first to last modulo the capacity.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_request_ring_detail {

constexpr uint32_t kFirst = 0, kLast = 4, kCapacity = 8;
constexpr uint32_t kQueueRing = 4, kQueueEntries = 20, kQueueCapacity = 60;

int32_t Field(const uint8_t* base, uint32_t ring, uint32_t field) { return int32_t(vela::Load32(base, ring + field)); }

}  // namespace game_lobby_request_ring_detail

// r3 = ring, r4 = index: 1 when the index names a used entry.
PPC_FUNC(LobbyRing_Contains) {
  namespace d = game_lobby_request_ring_detail;
  const uint32_t ring = ctx.r3.u32;
  const int32_t i = ctx.r4.s32;
  const int32_t first = d::Field(base, ring, d::kFirst), last = d::Field(base, ring, d::kLast);
  bool used;
  if (i < 0 || i >= d::Field(base, ring, d::kCapacity)) {
    used = false;
  } else if (last < first) {
    used = i <= last || i >= first;
  } else {
    used = first <= i && i <= last;
  }
  ctx.r3.u64 = used ? 1 : 0;
}

// r3 = ring, r4 = index: the next index round the ring, 0 for a ring without entries.
PPC_FUNC(LobbyRing_NextIndex) {
  namespace d = game_lobby_request_ring_detail;
  const int32_t capacity = d::Field(base, ctx.r3.u32, d::kCapacity);
  // A remainder by -1 is 0 (the host would fault on the smallest integer divided by it).
  ctx.r3.s64 = capacity == 0 || capacity == -1 ? 0 : WrapAdd(ctx.r4.s32, 1) % capacity;
}

// r3 = ring: the oldest entry removed (its bytes stay as they are).
PPC_FUNC(LobbyRing_PopFront) {
  namespace d = game_lobby_request_ring_detail;
  const uint32_t ring = ctx.r3.u32;
  Caller call(ctx, base, addr::LobbyRing_PopFront);
  if (d::Field(base, ring, d::kFirst) == d::Field(base, ring, d::kLast)) {
    call.Tail(addr::LobbyRing_Clear, {ring});
    return;
  }
  StackFrame<0x50> frame(ctx, base);
  const uint32_t next = call(addr::LobbyRing_NextIndex, {ring, vela::Load32(base, ring + d::kFirst)});
  vela::Store32(base, ring + d::kFirst, next);
}

// r3 = the queue: an empty ring over its 60 entries; r3 = the queue.
PPC_FUNC(LobbyRequestQueue_Construct) {
  namespace d = game_lobby_request_ring_detail;
  const uint32_t queue = ctx.r3.u32;
  Caller call(ctx, base, addr::LobbyRequestQueue_Construct);
  StackFrame<0x50> frame(ctx, base);
  call(addr::LobbyRing_Clear, {queue + d::kQueueRing});
  call(addr::LobbyRing_Init, {queue + d::kQueueRing, queue + d::kQueueEntries, d::kQueueCapacity});
  vela::Store32(base, queue, 0);
  ctx.r3.u64 = queue;
}

}  // namespace guest
