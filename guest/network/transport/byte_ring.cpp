// The transport's byte rings: a capacity, the index of the last byte written, the index of the first unread
// byte (both -1 when empty) and the storage. A ring can be filled to its capacity.
#include <algorithm>

#include "guest/core/call.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_transport {
namespace {

int32_t RingField(const uint8_t* base, uint32_t r, uint32_t field) { return int32_t(vela::Load32(base, r + field)); }

// Index arithmetic modulo the capacity; a ring without capacity (never set) keeps index 0.
int32_t RingModulo(int64_t index, int32_t capacity) { return capacity > 0 ? int32_t(index % capacity) : 0; }

uint32_t RingFreeBytes(const uint8_t* base, uint32_t r) {
  const int32_t capacity = RingField(base, r, ring::kCapacity);
  const int32_t last = RingField(base, r, ring::kLast), first = RingField(base, r, ring::kFirst);
  if (first < 0) return uint32_t(capacity);
  return uint32_t(first - last - 1 + (last >= first ? capacity : 0));
}

uint32_t RingUsedBytes(const uint8_t* base, uint32_t r) {
  return uint32_t(RingField(base, r, ring::kCapacity)) - RingFreeBytes(base, r);
}

// Copies `count` ring bytes from index `pos` on (wrapping) to guest memory.
void RingCopyOut(uint8_t* base, uint32_t r, int32_t pos, uint32_t destination, uint32_t count) {
  const uint32_t storage = vela::Load32(base, r + ring::kStorage);
  const uint32_t capacity = uint32_t(RingField(base, r, ring::kCapacity));
  const uint32_t first = std::min(count, capacity - uint32_t(pos));
  vela::GuestCopy(base, destination, storage + uint32_t(pos), first);
  vela::GuestCopy(base, destination + first, storage, count - first);
}

}  // namespace

uint32_t Transport(const uint8_t* base) { return vela::Load32(base, GA(kTransportWord)); }

}  // namespace guest::net_transport

namespace guest {

namespace ntrans = net_transport;

PPC_FUNC(NetByteRing_Init) {
  const uint32_t r = ctx.r3.u32;
  vela::Store32(base, r + ntrans::ring::kCapacity, 0xFFFFFFFFu);
  vela::Store32(base, r + ntrans::ring::kLast, 0xFFFFFFFFu);
  vela::Store32(base, r + ntrans::ring::kFirst, 0xFFFFFFFFu);
  vela::Store32(base, r + ntrans::ring::kStorage, 0);
}

PPC_FUNC(NetByteRing_FreeSpace) { ctx.r3.u64 = ntrans::RingFreeBytes(base, ctx.r3.u32); }

PPC_FUNC(NetByteRing_Used) {
  Caller call(ctx, base, addr::NetByteRing_Used);
  const uint32_t r = ctx.r3.u32;
  const uint32_t free = call(addr::NetByteRing_FreeSpace, {r});
  ctx.r3.u64 = uint32_t(vela::Load32(base, r + ntrans::ring::kCapacity) - free);
}

PPC_FUNC(NetByteRing_Set) {
  Caller call(ctx, base, addr::NetByteRing_Set);
  const uint32_t r = ctx.r3.u32, storage = ctx.r4.u32, capacity = ctx.r5.u32;
  call(addr::NetByteRing_Init, {r});
  vela::Store32(base, r + ntrans::ring::kStorage, storage);
  vela::Store32(base, r + ntrans::ring::kCapacity, capacity);
}

// r3 ring, r4 source, r5 count: the bytes go in whole or not at all; r3 = where they began, or 0.
PPC_FUNC(NetByteRing_Write) {
  const uint32_t r = ctx.r3.u32, source = ctx.r4.u32, count = ctx.r5.u32;
  if (ntrans::RingFreeBytes(base, r) < count) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t capacity = ntrans::RingField(base, r, ntrans::ring::kCapacity);
  const int32_t last = ntrans::RingField(base, r, ntrans::ring::kLast);
  const int32_t pos = ntrans::RingModulo(int64_t(last) + 1, capacity);
  const uint32_t storage = vela::Load32(base, r + ntrans::ring::kStorage);
  if (count != 0) {
    const uint32_t first = std::min(count, uint32_t(capacity - pos));
    vela::GuestCopy(base, storage + uint32_t(pos), source, first);
    vela::GuestCopy(base, storage, source + first, count - first);
    vela::Store32(base, r + ntrans::ring::kLast, uint32_t(ntrans::RingModulo(int64_t(last) + count, capacity)));
    if (ntrans::RingField(base, r, ntrans::ring::kFirst) < 0) vela::Store32(base, r + ntrans::ring::kFirst, 0);
  }
  ctx.r3.u64 = storage + uint32_t(pos);
}

// r3 ring, r4 destination, r5 count, r6 offset: copies without consuming; r3 = 1, or 0 when too few are held.
PPC_FUNC(NetByteRing_Peek) {
  const uint32_t r = ctx.r3.u32, destination = ctx.r4.u32, count = ctx.r5.u32, offset = ctx.r6.u32;
  if (ntrans::RingUsedBytes(base, r) < offset + count) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t capacity = ntrans::RingField(base, r, ntrans::ring::kCapacity);
  const int32_t pos = ntrans::RingModulo(int64_t(ntrans::RingField(base, r, ntrans::ring::kFirst)) + offset, capacity);
  ntrans::RingCopyOut(base, r, pos, destination, count);
  ctx.r3.u64 = 1;
}

// r3 ring, r4 count: drops the oldest bytes; r3 = 1, or 0 when too few are held.
PPC_FUNC(NetByteRing_Discard) {
  const uint32_t r = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t used = ntrans::RingUsedBytes(base, r);
  if (used < count) {
    ctx.r3.u64 = 0;
    return;
  }
  if (used == count) {
    vela::Store32(base, r + ntrans::ring::kLast, 0xFFFFFFFFu);
    vela::Store32(base, r + ntrans::ring::kFirst, 0xFFFFFFFFu);
  } else {
    const int32_t capacity = ntrans::RingField(base, r, ntrans::ring::kCapacity);
    const int64_t first = ntrans::RingField(base, r, ntrans::ring::kFirst);
    vela::Store32(base, r + ntrans::ring::kFirst, uint32_t(ntrans::RingModulo(first + count, capacity)));
  }
  ctx.r3.u64 = 1;
}

PPC_FUNC(NetSideStream_QueueOutgoing) {
  Caller call(ctx, base, addr::NetSideStream_QueueOutgoing);
  call.Tail(addr::NetByteRing_Write, {GA(ntrans::kOutgoingRing), ctx.r4.u32, ctx.r5.u32});
}

PPC_FUNC(NetSideStream_StoreIncoming) {
  Caller call(ctx, base, addr::NetSideStream_StoreIncoming);
  call.Tail(addr::NetByteRing_Write, {GA(ntrans::kIncomingRing), ctx.r4.u32, ctx.r5.u32});
}

}  // namespace guest

namespace guest::net_transport {
namespace {

// Moves up to `room` bytes of a side-channel ring to `destination`; the count, also when the peek failed.
uint32_t TakeSideBytes(Caller& call, uint32_t r, uint32_t destination, uint32_t room) {
  const uint32_t used = call(addr::NetByteRing_Used, {r});
  const uint32_t n = std::min(used, room);
  if (n != 0 && call(addr::NetByteRing_Peek, {r, destination, n, 0}) != 0) call(addr::NetByteRing_Discard, {r, n});
  return n;
}

}  // namespace
}  // namespace guest::net_transport

namespace guest {

PPC_FUNC(NetSideStream_TakeOutgoing) {
  Caller call(ctx, base, addr::NetSideStream_TakeOutgoing);
  ctx.r3.u64 = ntrans::TakeSideBytes(call, GA(ntrans::kOutgoingRing), ctx.r4.u32, ctx.r5.u32);
}

PPC_FUNC(NetSideChannel_ReadIncoming) {
  Caller call(ctx, base, addr::NetSideChannel_ReadIncoming);
  ctx.r3.u64 = ntrans::TakeSideBytes(call, GA(ntrans::kIncomingRing), ctx.r4.u32, ctx.r5.u32);
}

}  // namespace guest
