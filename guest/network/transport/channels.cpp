// The reliable channel's set-up and size queries, and whole messages kept in byte rings: a message's 16-bit
// header word, its flags byte and its payload ((header & 0x7FF) + 3 bytes; the other header bits are not
// looked at here).
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_transport {
namespace {

constexpr uint32_t kRecordCountLimit = 10000;

// The size of the record whose header lies `offset` bytes after the ring's first byte, or 0 when the ring
// holds no whole header there.
uint32_t RecordAt(Caller& call, uint32_t ring, uint32_t header, uint32_t offset, const uint8_t* base) {
  if (call(addr::NetByteRing_Peek, {ring, header, 3, offset}) == 0) return 0;
  return (vela::Load16(base, header) & 0x7FF) + 3;
}

}  // namespace
}  // namespace guest::net_transport

namespace guest {

namespace ntrans = net_transport;

// r3 channel, r4 connection, r5 parameter: bound, both rings empty and without storage, then reset.
PPC_FUNC(NetTimerBank_Attach) {
  Caller call(ctx, base, addr::NetTimerBank_Attach);
  const uint32_t bank = ctx.r3.u32;
  call(addr::NetChannel_Bind, {bank, ctx.r4.u32, ctx.r5.u32});
  call(addr::NetByteRing_Set, {bank + ntrans::bank::kSendRing, 0, 0});
  call(addr::NetByteRing_Set, {bank + ntrans::bank::kReceiveRing, 0, 0});
  call.Virtual(bank, ntrans::channel::kReset);
}

PPC_FUNC(NetTimerBank_WindowSize) { ctx.r3.u64 = ntrans::bank::kQueueEntries; }

PPC_FUNC(NetTimerBank_SendBacklog) {
  Caller call(ctx, base, addr::NetTimerBank_SendBacklog);
  call.Tail(addr::NetByteRing_Used, {ctx.r3.u32 + ntrans::bank::kSendRing});
}

PPC_FUNC(NetTimerBank_SendRoom) {
  Caller call(ctx, base, addr::NetTimerBank_SendRoom);
  call.Tail(addr::NetByteRing_FreeSpace, {ctx.r3.u32 + ntrans::bank::kSendRing});
}

// r3 channel, r4 word, r5 packet limit, r6 buffer, r7 its size: the two queues' entries at the start of the
// buffer, the send and receive rings sharing the rest; then reset.
PPC_FUNC(NetTimerBank_SetBuffers) {
  Caller call(ctx, base, addr::NetTimerBank_SetBuffers);
  const uint32_t bank = ctx.r3.u32, word = ctx.r4.u32, limit = ctx.r5.u32, buffer = ctx.r6.u32;
  const int32_t size = ctx.r7.s32;
  call(addr::ScriptValue_SetPair, {bank + ntrans::bank::kSendQueue, buffer, ntrans::bank::kQueueEntries});
  call(addr::ScriptValue_SetPair, {bank + ntrans::bank::kReceiveQueue, buffer + 1024, ntrans::bank::kQueueEntries});
  const int32_t half = int32_t((int64_t(size) - int64_t(ntrans::bank::kQueueBytes)) / 2);
  const uint32_t rings = buffer + ntrans::bank::kQueueBytes;
  call(addr::NetByteRing_Set, {bank + ntrans::bank::kSendRing, rings, S(half)});
  call(addr::NetByteRing_Set, {bank + ntrans::bank::kReceiveRing, rings + uint32_t(half), S(half)});
  vela::Store32(base, bank + ntrans::bank::kBufferWord, word);
  vela::Store32(base, bank + ntrans::bank::kPacketLimit, limit);
  call.Virtual(bank, ntrans::channel::kReset);
}

PPC_FUNC(NetTimerBank_QueuedCount) {
  Caller call(ctx, base, addr::NetTimerBank_QueuedCount);
  call.Tail(addr::NetByteRing_CountRecords, {ctx.r3.u32 + ntrans::bank::kSendRing});
}

PPC_FUNC(NetByteRing_WriteMessage) {
  Caller call(ctx, base, addr::NetByteRing_WriteMessage);
  const uint32_t ring = ctx.r3.u32, message = ctx.r4.u32;
  call.Tail(addr::NetByteRing_Write, {ring, message, (vela::Load16(base, message) & 0x7FFu) + 3});
}

// r3 ring: drops the oldest whole message; r3 = 1, or 0 when the ring holds none.
PPC_FUNC(NetByteRing_DropMessage) {
  Caller call(ctx, base, addr::NetByteRing_DropMessage);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t ring = ctx.r3.u32;
  const uint32_t size = ntrans::RecordAt(call, ring, frame.Local(0), 0, base);
  ctx.r3.u64 = size ? call(addr::NetByteRing_Discard, {ring, size}) : 0;
}

// r3 ring: drops whole messages until none is left.
PPC_FUNC(NetByteRing_DropAllRecords) {
  Caller call(ctx, base, addr::NetByteRing_DropAllRecords);
  const uint32_t ring = ctx.r3.u32;
  while (call(addr::NetByteRing_DropMessage, {ring}) != 0) {
  }
}

// r3 ring: the whole messages it holds, counted from the oldest (at most 10,000).
PPC_FUNC(NetByteRing_CountRecords) {
  Caller call(ctx, base, addr::NetByteRing_CountRecords);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t ring = ctx.r3.u32;
  uint32_t count = 0, offset = 0;
  while (count < ntrans::kRecordCountLimit) {
    const uint32_t size = ntrans::RecordAt(call, ring, frame.Local(0), offset, base);
    if (size == 0) break;
    offset += size;
    ++count;
  }
  ctx.r3.u64 = count;
}

}  // namespace guest
