// Channel 1, the reliable channel: messages numbered 1 to 255, kept in the send ring until acknowledged and
// resent meanwhile; received ones placed by number in a window of 128 and handed over in order, once each.
// Every channel-1 message carries the last number received in order and a mask of the eight after it missing.
#include <algorithm>

#include "guest/console/crt_alloc/routines.h"
#include "guest/console/crt_sort/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_reliable {
namespace {

namespace ntrans = net_transport;
namespace gv = guest_values;

double BankFloat(const uint8_t* base, uint32_t bank, uint32_t field) { return gv::FloatAt(base, bank + field); }
void SetBankFloat(uint8_t* base, uint32_t bank, uint32_t field, double v) { gv::PutFloat(base, bank + field, v); }
void SetBankConstant(uint8_t* base, uint32_t bank, uint32_t field, uint32_t constant) {
  gv::PutFloat(base, bank + field, gv::Constant(base, constant));
}
void AddTo(uint8_t* base, uint32_t address, uint32_t n) { vela::Store32(base, address, vela::Load32(base, address) + n); }

// The part of a ring that holds data, as the record routines test a ring address against it.
bool InUsedPart(const uint8_t* base, uint32_t r, int32_t offset) {
  const int32_t first = int32_t(vela::Load32(base, r + ntrans::ring::kFirst));
  const int32_t last = int32_t(vela::Load32(base, r + ntrans::ring::kLast));
  if (last > first) return offset >= first && offset <= last;
  return offset >= first || offset <= last;
}

}  // namespace
}  // namespace guest::net_reliable

namespace guest {

namespace nrel = net_reliable;
namespace ntrans = net_transport;

PPC_FUNC(NetSeq_Prev) {
  const uint8_t expected = vela::Load8(base, ctx.r3.u32 + ntrans::bank::kNextExpected);
  ctx.r3.u64 = expected == 1 ? 255 : uint8_t(expected - 1);
}

// r3 channel: after every message the channel sends. While the acknowledgement stays the same its repeat
// interval grows (up to the floor's factor); a new one starts the interval again.
PPC_FUNC(NetTimerBank_NoteAckSent) {
  Caller call(ctx, base, addr::NetTimerBank_NoteAckSent);
  const uint32_t bank = ctx.r3.u32;
  nrel::SetBankConstant(base, bank, ntrans::bank::kSinceSend, ntrans::kFloatZero);
  const uint32_t ack = call(addr::NetSeq_Prev, {bank});
  if (ack == vela::Load32(base, bank + ntrans::bank::kLastAck)) {
    const double interval = nrel::BankFloat(base, bank, ntrans::bank::kAckInterval);
    const double age_limit = double(float(guest_values::Constant(base, ntrans::kAckAgeFactor) * interval));
    if (nrel::BankFloat(base, bank, ntrans::bank::kIntervalAge) >= age_limit) {
      nrel::SetBankConstant(base, bank, ntrans::bank::kIntervalAge, ntrans::kFloatZero);
      const double floor = nrel::BankFloat(base, bank, ntrans::bank::kIntervalFloor);
      const double grown = double(float(double(float(guest_values::Constant(base, ntrans::kAckGrowth) * floor)) * interval));
      nrel::SetBankFloat(base, bank, ntrans::bank::kAckInterval, floor > grown ? floor : grown);
    }
    return;
  }
  nrel::SetBankConstant(base, bank, ntrans::bank::kIntervalAge, ntrans::kFloatZero);
  nrel::SetBankFloat(base, bank, ntrans::bank::kAckInterval, nrel::BankFloat(base, bank, ntrans::bank::kIntervalStart));
  vela::Store32(base, bank + ntrans::bank::kLastAck, ack);
}

// r3 ring, r4 3-byte destination, r6 record number: the header of that record, counted from the oldest.
PPC_FUNC(NetByteRing_PeekRecordHeader) {
  Caller call(ctx, base, addr::NetByteRing_PeekRecordHeader);
  const uint32_t r = ctx.r3.u32, destination = ctx.r4.u32, n = ctx.r6.u32;
  uint32_t offset = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (call(addr::NetByteRing_Peek, {r, destination, 3, offset}) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    offset += (vela::Load16(base, destination) & 0x7FFu) + 3;
  }
  ctx.r3.u64 = call(addr::NetByteRing_Peek, {r, destination, 3, offset});
}

// r3 ring, r4 destination, r5 its room, r6 ring address of a record: the whole record when it lies in the
// held part and fits; r3 = 1, else 0.
PPC_FUNC(NetByteRing_CopyRecordAt) {
  Caller call(ctx, base, addr::NetByteRing_CopyRecordAt);
  const uint32_t r = ctx.r3.u32, destination = ctx.r4.u32, room = ctx.r5.u32, at = ctx.r6.u32;
  const int32_t offset = int32_t(at - vela::Load32(base, r + ntrans::ring::kStorage));
  if (!nrel::InUsedPart(base, r, offset)) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t first = int32_t(vela::Load32(base, r + ntrans::ring::kFirst));
  const int32_t relative = offset >= first ? offset - first : int32_t(vela::Load32(base, r + ntrans::ring::kCapacity)) + offset - first;
  if (call(addr::NetByteRing_Peek, {r, destination, 3, S(relative)}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t d = vela::Load16(base, destination) & 0x7FFu;
  ctx.r3.u64 = d + 3 <= room ? call(addr::NetByteRing_Peek, {r, destination + 3, d, S(relative + 3)}) : 0;
}

// r3 ring, r4 ring address, r5 source, r6 count: overwrites held bytes in place (wrapping); r3 = 1, or 0 when
// the address is not in the held part.
PPC_FUNC(NetByteRing_Overwrite) {
  const uint32_t r = ctx.r3.u32, at = ctx.r4.u32, source = ctx.r5.u32, count = ctx.r6.u32;
  const uint32_t storage = vela::Load32(base, r + ntrans::ring::kStorage);
  const int32_t offset = int32_t(at - storage);
  if (!nrel::InUsedPart(base, r, offset)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t capacity = vela::Load32(base, r + ntrans::ring::kCapacity);
  const uint32_t first = std::min(count, capacity - uint32_t(offset));
  vela::GuestCopy(base, at, source, first);
  vela::GuestCopy(base, storage, source + first, count - first);
  ctx.r3.u64 = 1;
}

// r3 channel: both rings and queues empty, numbering from 1, the timing state at its start.
PPC_FUNC(NetTimerBank_Reset) {
  Caller call(ctx, base, addr::NetTimerBank_Reset);
  const uint32_t bank = ctx.r3.u32;
  call(addr::NetByteRing_DropAllRecords, {bank + ntrans::bank::kSendRing});
  call(addr::NetByteRing_DropAllRecords, {bank + ntrans::bank::kReceiveRing});
  call(addr::IndexRing_Clear, {bank + ntrans::bank::kSendQueue});
  call(addr::IndexRing_Clear, {bank + ntrans::bank::kReceiveQueue});
  vela::Store8(base, bank + ntrans::bank::kNextSend, 1);
  vela::Store8(base, bank + ntrans::bank::kNextExpected, 1);
  vela::Store8(base, bank + ntrans::bank::kMissingMask, 0);
  vela::Store32(base, bank + ntrans::bank::kByteAllowance, 0);
  vela::Store32(base, bank + ntrans::bank::kDatagramAllowance, 0);
  nrel::SetBankConstant(base, bank, ntrans::bank::kIntervalFloor, ntrans::kOne);
  nrel::SetBankConstant(base, bank, ntrans::bank::kIntervalStart, ntrans::kAckIntervalStart);
  nrel::SetBankConstant(base, bank, ntrans::bank::kAckInterval, ntrans::kAckIntervalStart);
  for (const uint32_t f : {ntrans::bank::kIntervalAge, ntrans::bank::kRoundTrip, ntrans::bank::kSincePacked})
    nrel::SetBankConstant(base, bank, f, ntrans::kFloatZero);
  vela::Store32(base, bank + ntrans::bank::kLastAck, ntrans::kNoAck);
  nrel::SetBankConstant(base, bank, ntrans::bank::kSinceSend, ntrans::kIdleStart);
  nrel::SetBankConstant(base, bank, ntrans::bank::kSinceReceive, ntrans::kIdleStart);
  vela::Store8(base, bank + ntrans::bank::kAckDue, 0);
  vela::GuestFill(base, bank + ntrans::bank::kTimerRunning, 0, ntrans::bank::kTimerCount);
}

// r3 channel: hands the received messages that are next in order to the connection's handler.
PPC_FUNC(NetTimerBank_DeliverInOrder) {
  Caller call(ctx, base, addr::NetTimerBank_DeliverInOrder);
  const uint32_t bank = ctx.r3.u32;
  const uint32_t queue = bank + ntrans::bank::kReceiveQueue, ring = bank + ntrans::bank::kReceiveRing;
  const uint32_t scratch = GA(ntrans::kDeliverBuffer);
  for (;;) {
    const uint32_t entry = call(addr::IndexQueue_Head4, {queue});
    if (entry == 0) return;
    const uint32_t at = vela::Load32(base, entry);
    if (at == 0) return;
    // A record that no longer reads back whole is not handed over (nothing past it can be either).
    if (call(addr::NetByteRing_CopyRecordAt, {ring, scratch, ntrans::kRecordRoom, at}) == 0) return;
    const uint16_t h = vela::Load16(base, scratch);
    call(addr::NetConnection_InvokeCallback,
         {vela::Load32(base, bank + ntrans::channel::kOwner), scratch + 3, uint32_t(h & 0x7FF), 1});
    vela::Store16(base, scratch, uint16_t(h | ntrans::kDeliveredMark));
    call(addr::NetByteRing_Overwrite, {ring, at, scratch, 3});
    call(addr::IndexQueue_Pop, {queue});
    call(addr::NetSeq_Next, {bank + ntrans::bank::kNextExpected});
  }
}

// r3 channel: drops the delivered messages at the front of the receive ring.
PPC_FUNC(NetTimerBank_DiscardDelivered) {
  Caller call(ctx, base, addr::NetTimerBank_DiscardDelivered);
  const uint32_t ring = ctx.r3.u32 + ntrans::bank::kReceiveRing, scratch = GA(ntrans::kDeliverBuffer);
  while (call(addr::NetByteRing_Used, {ring}) != 0) {
    if (call(addr::NetByteRing_Peek, {ring, scratch, 3, 0}) == 0) return;
    if (!(vela::Load16(base, scratch) & ntrans::kDeliveredMark)) return;
    if (call(addr::NetByteRing_DropMessage, {ring}) == 0) return;
  }
}

// r3 channel: bit i of the mask is set when the message i places after the next expected one is missing.
PPC_FUNC(NetTimerBank_BuildAckMask) {
  Caller call(ctx, base, addr::NetTimerBank_BuildAckMask);
  const uint32_t bank = ctx.r3.u32;
  uint8_t mask = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t entry = call(addr::IndexQueue_AtOffset4, {bank + ntrans::bank::kReceiveQueue, i});
    if (entry == 0) break;
    if (vela::Load32(base, entry) == 0) mask = uint8_t(mask | (1u << i));
  }
  vela::Store8(base, bank + ntrans::bank::kMissingMask, mask);
}

// r3 channel, r4 data, r5 length, r6 message buffer: a channel-1 message with one numbered inner message,
// also queued for resending. r3 = 0, or -15 when 128 are outstanding or the send ring is full.
PPC_FUNC(NetTimerBank_BuildMessage) {
  Caller call(ctx, base, addr::NetTimerBank_BuildMessage);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t bank = ctx.r3.u32, data = ctx.r4.u32, n = ctx.r5.u32, message = ctx.r6.u32;
  const uint32_t send_ring = bank + ntrans::bank::kSendRing, send_queue = bank + ntrans::bank::kSendQueue;
  vela::Store16(base, message, uint16_t((vela::Load16(base, message) & 0x7FF) | ntrans::kReliableHeader));
  vela::Store8(base, message + 2, vela::Load8(base, message + 2) | ntrans::kReliableFlag);
  uint32_t d = 0;
  const uint32_t header = frame.Local(0);
  if (call(addr::NetByteRing_Peek, {send_ring, header, 3, 0}) != 0)
    d = call(addr::NetSeq_Distance, {vela::Load8(base, bank + ntrans::bank::kNextSend), vela::Load8(base, header + 2)});
  if (d >= 128) {
    ctx.r3.u64 = S(ntrans::kWindowFull);
    return;
  }
  vela::Store8(base, message + 3, uint8_t(call(addr::NetSeq_Prev, {bank})));
  vela::Store8(base, message + 4, vela::Load8(base, bank + ntrans::bank::kMissingMask));
  call(addr::NetTimerBank_NoteAckSent, {bank});
  vela::Store16(base, message, uint16_t(ntrans::kReliableHeader | (n + 3)));
  const uint32_t inner = message + 5;
  vela::Store16(base, inner, uint16_t((vela::Load16(base, inner) & 0xF000) | (n & 0x7FF)));
  const uint8_t seq = vela::Load8(base, bank + ntrans::bank::kNextSend);
  vela::Store8(base, inner + 2, seq);
  if (vela::Load8(base, bank + ntrans::bank::kTimerRunning + seq) == 0) {
    call(addr::Timer_LapMilliseconds, {bank + ntrans::bank::kTimers + 16u * seq});
    vela::Store8(base, bank + ntrans::bank::kTimerRunning + seq, 1);
  }
  call(addr::NetSeq_Next, {bank + ntrans::bank::kNextSend});
  vela::GuestCopy(base, inner + 3, data, n);
  const uint32_t entry = call(addr::IndexQueue_Push8, {send_queue});
  const uint32_t at = entry != 0 ? call(addr::NetByteRing_WriteMessage, {send_ring, inner}) : 0;
  if (at != 0) {
    vela::Store32(base, entry, at);
    vela::Store32(base, entry + 4, 0);
    const uint32_t t = ntrans::Transport(base);
    nrel::AddTo(base, t + ntrans::kReliableSent, 1);
    nrel::AddTo(base, t + ntrans::kReliableMessages, 1);
    call(addr::NetTimerBank_NoteAckSent, {bank});
    ctx.r3.u64 = 0;
    return;
  }
  if (entry != 0) call(addr::IndexQueue_DropTail, {send_queue});
  vela::Store8(base, bank + ntrans::bank::kNextSend, seq);
  ctx.r3.u64 = S(ntrans::kWindowFull);
}

// r3 channel, r4 counter address: the bare acknowledgement, once something was received. r3 = 0, -13
// (nothing received yet), -17 (partly sent) or the send's negative code.
PPC_FUNC(NetTimerBank_SendAck) {
  const uint32_t bank = ctx.r3.u32, counter = ctx.r4.u32;
  if (vela::Load8(base, bank + ntrans::bank::kAckDue) == 0) {
    ctx.r3.u64 = S(ntrans::kNothingToFlush);
    return;
  }
  Caller call(ctx, base, addr::NetTimerBank_SendAck);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t ack = frame.Local(0);
  vela::Store16(base, ack, ntrans::kReliableHeader);
  vela::Store8(base, ack + 2, 0);
  vela::Store8(base, ack + 3, uint8_t(call(addr::NetSeq_Prev, {bank})));
  vela::Store8(base, ack + 4, vela::Load8(base, bank + ntrans::bank::kMissingMask));
  const int32_t sent = int32_t(call(addr::NetConn_SendMessage, {vela::Load32(base, bank + ntrans::channel::kOwner), ack}));
  if (sent == 5) {
    call(addr::NetTimerBank_NoteAckSent, {bank});
    nrel::AddTo(base, counter, 1);
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = sent >= 0 ? S(ntrans::kSocketError) : S(sent);
}

// r3 channel, r4 channel-1 message being built, r5 byte limit: the queued messages, highest resend priority
// plus queue position first, appended while they fit; r3 = how many.
PPC_FUNC(NetTimerBank_PackPending) {
  Caller call(ctx, base, addr::NetTimerBank_PackPending);
  const uint32_t bank = ctx.r3.u32, message = ctx.r4.u32;
  int32_t remaining = ctx.r5.s32;
  const uint32_t send_queue = bank + ntrans::bank::kSendQueue, send_ring = bank + ntrans::bank::kSendRing;
  const uint32_t records = call(addr::Console_malloc, {8 * ntrans::bank::kQueueEntries});
  if (records == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t count = 0;
  for (uint32_t e = call(addr::IndexQueue_Head8, {send_queue}); e != 0 && count < ntrans::bank::kQueueEntries;
       e = call(addr::IndexQueue_Next8, {send_queue, e}), ++count) {
    vela::Store32(base, records + 8 * count, vela::Load32(base, e));
    vela::Store32(base, records + 8 * count + 4, vela::Load32(base, e + 4) + count);
  }
  call(addr::Console_qsort, {records, count, 8, GACode(addr::NetResendEntry_Compare)});
  uint32_t packed = 0;
  for (uint32_t i = 0; i < count && remaining > 0; ++i) {
    const uint16_t h = vela::Load16(base, message);
    const uint32_t used = ntrans::HeaderExtra(h) + ntrans::HeaderLength(h);
    const int32_t room = std::min(remaining, int32_t(ntrans::kMaxStreamBody) - int32_t(used));
    if (room <= 0) break;
    const uint32_t at = vela::Load32(base, records + 8 * i);
    const uint32_t end = message + 3 + used;
    if (call(addr::NetByteRing_CopyRecordAt, {send_ring, end, uint32_t(room), at}) == 0) break;
    const uint32_t size = (vela::Load16(base, end) & 0x7FFu) + 3;
    ++packed;
    remaining -= int32_t(size);
    vela::Store16(base, message, uint16_t(h + size));
  }
  call(addr::Console_free, {records});
  ctx.r3.u64 = packed;
}

// r3 channel, r4 a received inner message: stored by its number in the receive window (old ones and those
// past the window are dropped; a full receive ring throws the whole window away).
PPC_FUNC(NetTimerBank_AcceptRecord) {
  Caller call(ctx, base, addr::NetTimerBank_AcceptRecord);
  const uint32_t bank = ctx.r3.u32, record = ctx.r4.u32;
  const uint32_t queue = bank + ntrans::bank::kReceiveQueue, ring = bank + ntrans::bank::kReceiveRing;
  const uint32_t seq = vela::Load8(base, record + 2), expected = vela::Load8(base, bank + ntrans::bank::kNextExpected);
  const uint32_t behind = call(addr::NetSeq_Distance, {expected, seq});
  if (behind >= 1 && behind <= 127) return;
  const uint32_t k = call(addr::NetSeq_Distance, {seq, expected});
  if (k >= vela::Load32(base, queue + 8)) return;
  const uint32_t have = call(addr::IndexQueue_Count, {queue});
  for (uint32_t i = have; i <= k && have <= k; ++i) {
    const uint32_t entry = call(addr::IndexQueue_Push4, {queue});
    if (entry == 0) break;
    vela::Store32(base, entry, 0);
  }
  const uint32_t entry = call(addr::IndexQueue_AtOffset4, {queue, k});
  if (entry == 0 || vela::Load32(base, entry) != 0) return;
  // The mark of a delivered message is the receiver's own; what arrives never carries it.
  vela::Store16(base, record, uint16_t(vela::Load16(base, record) & ~ntrans::kDeliveredMark));
  const uint32_t at = call(addr::NetByteRing_WriteMessage, {ring, record});
  if (at != 0) {
    vela::Store32(base, entry, at);
    return;
  }
  call(addr::IndexRing_Clear, {queue});
  call(addr::NetByteRing_DropAllRecords, {ring});
}

// r3 channel, r4 a received channel-1 message (from the other console; its inner messages are read only as
// far as its own length reaches).
PPC_FUNC(NetTimerBank_Receive) {
  Caller call(ctx, base, addr::NetTimerBank_Receive);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t bank = ctx.r3.u32, message = ctx.r4.u32;
  if (vela::Load8(base, bank + ntrans::bank::kAckDue) == 0) vela::Store8(base, bank + ntrans::bank::kAckDue, 1);
  const uint16_t h = vela::Load16(base, message);
  if (vela::Load8(base, message + 2) & ntrans::kReliableFlag) {
    const uint32_t length = ntrans::HeaderLength(h), records = message + 3 + ntrans::HeaderExtra(h);
    if (length != 0) nrel::SetBankConstant(base, bank, ntrans::bank::kSinceReceive, ntrans::kFloatZero);
    for (uint32_t o = 0; o < length;) {
      if (o + 3 > length) break;
      const uint32_t size = (vela::Load16(base, records + o) & 0x7FFu) + 3;
      if (o + size > length) break;  // runs past the message: neither it nor what follows is taken
      call(addr::NetTimerBank_AcceptRecord, {bank, records + o});
      o += size;
    }
  }
  const uint8_t ack = vela::Load8(base, message + 3);
  if (vela::Load8(base, bank + ntrans::bank::kTimerRunning + ack) != 0) {
    call(addr::Timer_LapMilliseconds, {bank + ntrans::bank::kTimers + 16u * ack});
    const double ms = double(float(ctx.f1.f64));
    nrel::SetBankFloat(base, bank, ntrans::bank::kRoundTrip, ms * guest_values::Constant(base, ntrans::kRoundTripScale));
    vela::Store8(base, bank + ntrans::bank::kTimerRunning + ack, 0);
  }
  const uint32_t send_ring = bank + ntrans::bank::kSendRing, send_queue = bank + ntrans::bank::kSendQueue;
  const uint32_t header = frame.Local(0);
  while (call(addr::NetByteRing_PeekRecordHeader, {send_ring, header, 0, 0}) != 0 &&
         call(addr::NetSeq_IsWithinHalf, {vela::Load8(base, header + 2), ack}) != 0) {
    call(addr::NetByteRing_DropMessage, {send_ring});
    call(addr::IndexQueue_Pop, {send_queue});
  }
  const uint8_t mask = vela::Load8(base, message + 4);
  const uint32_t head = mask ? call(addr::IndexQueue_Head8, {send_queue}) : 0;
  if (head != 0) {
    const uint32_t scratch = GA(ntrans::kPriorityBuffer);
    call(addr::NetByteRing_CopyRecordAt, {send_ring, scratch, ntrans::kRecordRoom, vela::Load32(base, head)});
    const uint8_t first_held = vela::Load8(base, scratch + 2);
    vela::Store8(base, header, ack);
    call(addr::NetSeq_Next, {header});
    const uint32_t first_missing = vela::Load8(base, header);
    uint32_t e = call(addr::IndexQueue_AtOffset8, {send_queue, (first_missing - first_held) & 0xFF});
    for (uint32_t i = 0; i < 8 && e != 0; ++i) {
      vela::Store32(base, e + 4, (mask >> i) & 1 ? 9000 - 1000 * i : 0);
      e = call(addr::IndexQueue_Next8, {send_queue, e});
    }
  }
  call(addr::NetTimerBank_DeliverInOrder, {bank});
  call(addr::NetTimerBank_DiscardDelivered, {bank});
  call(addr::NetTimerBank_BuildAckMask, {bank});
}

// r3 channel, f1 elapsed seconds, r5 byte allowance, r6 datagram allowance, r7 counter address: at most one
// datagram of queued messages within the allowances, and the bare acknowledgement when it is due. r3 = 0
// (nothing queued), -1 (queued, nothing sent) or the allowance bytes used.
PPC_FUNC(NetTimerBank_Update) {
  Caller call(ctx, base, addr::NetTimerBank_Update);
  const uint32_t bank = ctx.r3.u32, counter = ctx.r7.u32;
  const double dt = ctx.f1.f64;
  const uint32_t allowance = ctx.r5.u32, datagrams = ctx.r6.u32;
  for (const uint32_t f : {ntrans::bank::kSinceReceive, ntrans::bank::kIntervalAge, ntrans::bank::kSinceSend, ntrans::bank::kSincePacked})
    nrel::SetBankFloat(base, bank, f, nrel::BankFloat(base, bank, f) + dt);
  bool queued = false, sent = false;
  int32_t before = 0;
  if (call(addr::NetByteRing_Used, {bank + ntrans::bank::kSendRing}) != 0) {
    queued = true;
    const int32_t bytes = std::min(int32_t(allowance), int32_t(ntrans::kMaxByteAllowance));
    const int32_t limit = int32_t(vela::Load32(base, bank + ntrans::bank::kPacketLimit));
    const int32_t packets = std::min(int32_t(datagrams), limit);
    vela::Store32(base, bank + ntrans::bank::kByteAllowance, uint32_t(bytes));
    vela::Store32(base, bank + ntrans::bank::kDatagramAllowance, uint32_t(packets));
    before = bytes;
    const uint32_t message = GA(ntrans::kResendBuffer);
    if (bytes > 0 && packets > 0) {
      vela::Store16(base, message, ntrans::kReliableHeader);
      vela::Store8(base, message + 2, uint8_t(vela::Load8(base, message + 2) | ntrans::kReliableFlag));
      nrel::SetBankConstant(base, bank, ntrans::bank::kSincePacked, ntrans::kFloatZero);
      const uint32_t packed =
          call(addr::NetTimerBank_PackPending, {bank, message, S(bytes - int32_t(ntrans::kPerDatagramOverhead))});
      if (packed != 0) {
        vela::Store8(base, message + 3, uint8_t(call(addr::NetSeq_Prev, {bank})));
        vela::Store8(base, message + 4, vela::Load8(base, bank + ntrans::bank::kMissingMask));
        call(addr::NetTimerBank_NoteAckSent, {bank});
        const uint32_t owner = vela::Load32(base, bank + ntrans::channel::kOwner);
        const uint32_t size = ntrans::MessageSize(vela::Load16(base, message));
        for (uint32_t attempt = 0; attempt < ntrans::kSendAttempts; ++attempt) {
          const int32_t r = int32_t(call(addr::NetConn_SendMessage, {owner, message}));
          if (r >= 0) {
            sent = true;
            break;
          }
          if (call.Virtual(bank, 7, {S(r)}) != 0) break;
        }
        if (sent) {
          const uint32_t t = ntrans::Transport(base);
          nrel::AddTo(base, t + ntrans::kReliableDatagrams, 1);
          nrel::AddTo(base, t + ntrans::kReliableSent, 1);
          nrel::AddTo(base, t + ntrans::kReliableMessages, packed);
          nrel::AddTo(base, t + ntrans::kReliableBytes, size);
          call(addr::NetTimerBank_NoteAckSent, {bank});
          const int32_t left_packets = std::max(packets - 1, 0);
          const int32_t left_bytes = std::max(bytes - int32_t(size + ntrans::kPerDatagramOverhead), 0);
          vela::Store32(base, bank + ntrans::bank::kDatagramAllowance, uint32_t(left_packets));
          vela::Store32(base, bank + ntrans::bank::kByteAllowance, uint32_t(left_bytes));
          nrel::AddTo(base, counter, 1);
        }
      }
    }
  }
  if (nrel::BankFloat(base, bank, ntrans::bank::kSinceSend) > nrel::BankFloat(base, bank, ntrans::bank::kAckInterval) &&
      vela::Load8(base, bank + ntrans::bank::kAckDue) != 0) {
    call(addr::NetTimerBank_NoteAckSent, {bank});
    call.Virtual(bank, ntrans::channel::kFlush, {counter});
  }
  if (!queued) {
    ctx.r3.u64 = 0;
  } else if (!sent) {
    ctx.r3.u64 = S(-1);
  } else {
    ctx.r3.u64 = S(before - int32_t(vela::Load32(base, bank + ntrans::bank::kByteAllowance)));
  }
}

}  // namespace guest
