// The packet ring of the replication stream: a ring queue of fixed 512-byte slots, and the packets in them.
#include <algorithm>

#include "guest/core/call.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace packet_ring_detail {

namespace ss = script_sync;

int32_t Field(const uint8_t* base, uint32_t ring, uint32_t field) {
  return int32_t(vela::Load32(base, ring + field));
}
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }
constexpr uint32_t kHeaderBytes = 4;
uint32_t Fill(const uint8_t* base, uint32_t packet) { return vela::Load16(base, packet + ss::kPacketFill); }

// The slot at a live index, else 0; the ring's own test of liveness goes through the table.
uint32_t SlotAt(Caller& call, uint8_t* base, uint32_t ring, int32_t index) {
  if (call(addr::PacketRing_IndexIsLive, {ring, Signed(index)}) == 0) return 0;
  return vela::Load32(base, ring + ss::kRingSlots) + uint32_t(index) * ss::kPacketBytes;
}

}  // namespace packet_ring_detail

// (ring, index) -> (index + 1) modulo the capacity; 0 for a capacity of 0, where the console's divide would
// answer nothing useful.
PPC_FUNC(PacketRing_NextIndex) {
  namespace d = packet_ring_detail;
  const int32_t capacity = d::Field(base, ctx.r3.u32, script_sync::kRingCapacity);
  ctx.r3.u64 = capacity == 0 ? 0 : d::Signed(int32_t((int64_t(ctx.r4.s32) + 1) % capacity));
}

PPC_FUNC(PacketRing_IndexIsLive) {
  namespace d = packet_ring_detail;
  namespace ss = script_sync;
  const uint32_t ring = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  const int32_t head = d::Field(base, ring, ss::kRingHead), tail = d::Field(base, ring, ss::kRingTail);
  bool live = index >= 0 && index < d::Field(base, ring, ss::kRingCapacity);
  if (live) live = tail >= head ? (index >= head && index <= tail) : (index >= head || index <= tail);
  ctx.r3.u64 = live ? 1 : 0;
}

// PacketRing_PopBack: removes the newest slot; its bytes stay as they are.
PPC_FUNC(IndexQueue_DropTail) {
  namespace d = packet_ring_detail;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::IndexQueue_DropTail);
  const uint32_t ring = ctx.r3.u32;
  const int32_t tail = d::Field(base, ring, ss::kRingTail);
  if (d::Field(base, ring, ss::kRingHead) == tail) {
    call(addr::HandlePair_SetInvalid, {ring});
    return;
  }
  vela::Store32(base, ring + ss::kRingTail, call(addr::LastIndexOrCount, {ring, d::Signed(tail)}));
}

// Removes the oldest slot.
PPC_FUNC(PacketRing_PopFront) {
  namespace d = packet_ring_detail;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::PacketRing_PopFront);
  const uint32_t ring = ctx.r3.u32;
  const int32_t head = d::Field(base, ring, ss::kRingHead);
  if (head == d::Field(base, ring, ss::kRingTail)) {
    vela::Store32(base, ring + ss::kRingHead, uint32_t(ss::kNoSlot));
    vela::Store32(base, ring + ss::kRingTail, uint32_t(ss::kNoSlot));
    return;
  }
  vela::Store32(base, ring + ss::kRingHead, call(addr::PacketRing_NextIndex, {ring, d::Signed(head)}));
}

PPC_FUNC(PacketRing_At) {
  Caller call(ctx, base, addr::PacketRing_At);
  ctx.r3.u64 = packet_ring_detail::SlotAt(call, base, ctx.r3.u32, ctx.r4.s32);
}

PPC_FUNC(PacketRing_Front) {
  Caller call(ctx, base, addr::PacketRing_Front);
  const uint32_t ring = ctx.r3.u32;
  call.Tail(addr::PacketRing_At,
            {ring, packet_ring_detail::Signed(packet_ring_detail::Field(base, ring, script_sync::kRingHead))});
}

PPC_FUNC(PacketRing_Back) {
  Caller call(ctx, base, addr::PacketRing_Back);
  const uint32_t ring = ctx.r3.u32;
  call.Tail(addr::PacketRing_At,
            {ring, packet_ring_detail::Signed(packet_ring_detail::Field(base, ring, script_sync::kRingTail))});
}

// A new newest slot, or 0 when the ring is full (the next tail index is the head).
PPC_FUNC(PacketRing_Push) {
  namespace d = packet_ring_detail;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::PacketRing_Push);
  const uint32_t ring = ctx.r3.u32;
  const int32_t next = int32_t(call(addr::PacketRing_NextIndex, {ring, d::Signed(d::Field(base, ring, ss::kRingTail))}));
  if (next == d::Field(base, ring, ss::kRingHead)) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, ring + ss::kRingTail, uint32_t(next));
  if (d::Field(base, ring, ss::kRingHead) < 0) vela::Store32(base, ring + ss::kRingHead, uint32_t(next));
  call.Tail(addr::PacketRing_Back, {ring});
}

// The first message of a packet, or 0 when it holds none.
PPC_FUNC(SyncPacket_FirstMessage) {
  namespace ss = script_sync;
  const uint32_t packet = ctx.r3.u32;
  ctx.r3.u64 = packet_ring_detail::Fill(base, packet) <= ss::kEmptyFill ? 0 : packet + ss::kPacketMessages;
}

PPC_FUNC(SyncPacket_Init) {
  vela::Store16(base, ctx.r3.u32 + script_sync::kPacketFill, uint16_t(script_sync::kEmptyFill));
}

PPC_FUNC(SyncPacket_Fits) {
  Caller call(ctx, base, addr::SyncPacket_Fits);
  const uint32_t packet = ctx.r3.u32;
  const uint32_t size = call(addr::ScriptSync_MessageSize, {ctx.r4.u64});
  ctx.r3.u64 = uint64_t(packet_ring_detail::Fill(base, packet)) + size <= script_sync::kPacketBytes ? 1 : 0;
}

PPC_FUNC(SyncPacket_FreeSpace) {
  const int32_t fill = int32_t(packet_ring_detail::Fill(base, ctx.r3.u32));
  ctx.r3.u64 = packet_ring_detail::Signed(int32_t(script_sync::kPacketBytes) - fill);
}

PPC_FUNC(SyncPacket_ClaimRest) {
  const uint32_t packet = ctx.r3.u32;
  const uint32_t fill = packet_ring_detail::Fill(base, packet);
  vela::Store16(base, packet + script_sync::kPacketFill, uint16_t(script_sync::kPacketBytes));
  ctx.r3.u64 = packet + fill;
}

// The message after `message`, or 0: for a null message, after a bulk message (its raw bytes run to the end
// of the packet), and when the next position reaches the fill. A packet may hold any bytes (one from another
// machine), so a size that would not move past the message (0, or one that wraps the address) ends the walk
// too, as does a next header that would not lie whole inside the fill and the 512-byte slot.
PPC_FUNC(SyncPacket_NextMessage) {
  namespace ss = script_sync;
  Caller call(ctx, base, addr::SyncPacket_NextMessage);
  const uint32_t packet = ctx.r3.u32, message = ctx.r4.u32;
  if (message == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t kind = (vela::Load32(base, message) >> ss::kKindShift) & ss::kKindMask;
  const uint32_t size = call(addr::ScriptSync_MessageSizeOf, {message});
  const uint64_t next = uint64_t(message) + size;
  const uint64_t end = uint64_t(packet) + std::min(packet_ring_detail::Fill(base, packet), ss::kPacketBytes);
  const bool inside = next > message && next < end && next + packet_ring_detail::kHeaderBytes <= end;
  ctx.r3.u64 = (kind == ss::kBulkKind || !inside) ? 0 : uint32_t(next);
}

// Steps through every message of a packet without changing it; always 1.
PPC_FUNC(SyncPacket_Walk) {
  Caller call(ctx, base, addr::SyncPacket_Walk);
  const uint32_t packet = ctx.r3.u32;
  uint32_t message = call(addr::SyncPacket_FirstMessage, {packet});
  while (message != 0) {
    call(addr::ScriptSync_MessageSizeOf, {message});
    message = call(addr::SyncPacket_NextMessage, {packet, message});
  }
  ctx.r3.u64 = 1;
}

// (packet, kind, present, pool select, slot, pool index) -> the new message at the fill, or 0 when it does
// not fit. The fields are ORed into the word already at the fill, as the console does: bits 0..1 stay, the
// object index goes to bits 2..9, the slot to 10..17, the pool select to 18, bit 0 of `present` to 19, the
// kind to 20..26, and bits 8..12 of `present` are ORed into the kept bits 27..31. The callers pass an index
// and a slot below 256, a pool select of 0 or 1 and a kind up to 127.
PPC_FUNC(SyncPacket_WriteHeader) {
  namespace ss = script_sync;
  Caller call(ctx, base, addr::SyncPacket_WriteHeader);
  const uint32_t packet = ctx.r3.u32, kind = ctx.r4.u32, present = ctx.r5.u32, pool = ctx.r6.u32;
  const uint32_t slot = ctx.r7.u32, index = ctx.r8.u32;
  const uint32_t size = call(addr::ScriptSync_MessageSize, {kind});
  const uint32_t fill = packet_ring_detail::Fill(base, packet);
  if (uint64_t(fill) + size > ss::kPacketBytes) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t message = packet + fill;
  const uint32_t low = (vela::Load32(base, message) & 0xF80003FFu) | ((slot | (pool << 8)) << ss::kSlotShift);
  const uint32_t high = ((((kind << 1) | (present & 0x7F01u)) << 17) | index) << ss::kPoolIndexShift;
  vela::Store32(base, message, (low & 0xFFFFFC03u) | high);
  vela::Store16(base, packet + ss::kPacketFill, uint16_t(fill + size));
  ctx.r3.u64 = message;
}

// (event r3, first vector r4, second vector r5): the 16 bytes of the first vector stored from the event's +4
// and then the 16 bytes of the second from its +16, byte by byte, so the event needs no alignment. The second
// vector's first float takes the place of the first vector's last one.
PPC_FUNC(Event_StoreRecordVectors) {
  constexpr uint32_t kFirstAt = 4, kSecondAt = 16, kVectorBytes = 16;
  const uint32_t event = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32;
  for (uint32_t i = 0; i < kVectorBytes; ++i) vela::Store8(base, event + kFirstAt + i, vela::Load8(base, first + i));
  for (uint32_t i = 0; i < kVectorBytes; ++i) vela::Store8(base, event + kSecondAt + i, vela::Load8(base, second + i));
}

}  // namespace guest
