// The writer side of the replication stream: beginning a message in the open packet, closing the packet and
// sending the queued ones to the other lobby players, the message sizes, the share test of an object, the
// switch that suspends replication and the hold that keeps a packet open while the link is loaded.
#include <algorithm>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace script_sync_detail {

namespace ss = script_sync;
namespace gv = guest_values;

bool On(const uint8_t* base, uint32_t word) { return gv::Word(base, word) != 0; }
uint32_t Ring() { return GA(ss::kOutgoingRing); }
uint32_t OpenPacket(const uint8_t* base) { return gv::Word(base, ss::kOpenPacket); }
void Add(uint8_t* base, uint32_t word, uint32_t amount) { gv::SetWord(base, word, gv::Word(base, word) + amount); }
void RaiseMark(uint8_t* base, uint32_t mark, uint32_t value) {
  gv::SetWord(base, mark, std::max(gv::Word(base, mark), value));
}
void ReportHold(Caller& call, uint32_t event) { call(addr::CallRegisteredHook, {event, 0, 0}); }
// The measure of the link to the other lobby players, in f1.
double LinkMeasure(Caller& call) {
  call(addr::Lobby_PeerLinkMeasure);
  return call.F1();
}

}  // namespace script_sync_detail

PPC_FUNC(ScriptSync_HasOpenPacket) {
  ctx.r3.u64 = script_sync_detail::OpenPacket(base) != 0 ? 1 : 0;
}

PPC_FUNC(ScriptSync_SetHold) {
  Caller call(ctx, base, addr::ScriptSync_SetHold);
  guest_values::SetWord(base, script_sync::kHoldWord, 1);
  script_sync_detail::ReportHold(call, script_sync::kHoldSetEvent);
}

PPC_FUNC(ScriptSync_BumpHold) { script_sync_detail::Add(base, script_sync::kHoldWord, 1); }

PPC_FUNC(ScriptSync_ClearHold) {
  Caller call(ctx, base, addr::ScriptSync_ClearHold);
  guest_values::SetWord(base, script_sync::kHoldWord, 0);
  script_sync_detail::ReportHold(call, script_sync::kHoldClearedEvent);
}

// 1 while the stream is held; a hold that enable word 3 no longer permits is cleared first.
PPC_FUNC(ScriptSync_PollHold) {
  namespace d = script_sync_detail;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_PollHold);
  if (d::On(base, ss::kHoldWord) && !d::On(base, ss::kEnable3)) call(addr::ScriptSync_ClearHold);
  ctx.r3.u64 = d::On(base, ss::kHoldWord) ? 1 : 0;
}

PPC_FUNC(ScriptSync_Resume) {
  if (vela::Load32(base, ctx.r3.u32) == 0) guest_values::SetWord(base, script_sync::kReplicationOn, 1);
}

// Sends the packet's sender byte and messages to every remote lobby player; an empty packet is not sent.
PPC_FUNC(ScriptSync_SendPacket) {
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_SendPacket);
  const uint32_t packet = ctx.r3.u32;
  const uint32_t fill = vela::Load16(base, packet + ss::kPacketFill);
  if (fill <= ss::kEmptyFill) return;
  call(addr::Lobby_SendToRemotePlayers, {packet + ss::kPacketSender, fill - ss::kPacketSender, 1, 0});
}

PPC_FUNC(ScriptSync_ObjectIsShared) {
  namespace ss = script_sync;
  const uint32_t object = ctx.r3.u32;
  if (object == 0 || (vela::Load32(base, object + ss::kObjectFlags) & ss::kObjectNeverNamed) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t record = vela::Load32(base, object + ss::kObjectRecord);
  ctx.r3.u64 = (vela::Load32(base, record + ss::kRecordFlags) & ss::kRecordNeverNamed) == 0 ? 1 : 0;
}

// Kinds 90..127 from the size table; every other value from the size native of the registry.
PPC_FUNC(ScriptSync_MessageSize) {
  namespace gv = guest_values;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_MessageSize);
  const uint32_t kind = ctx.r3.u32;
  if (kind - ss::kFirstTabledKind <= ss::kLastKind - ss::kFirstTabledKind) {
    ctx.r3.u64 = vela::Load32(base, GA(ss::kSizeTable) + 4 * (kind - ss::kFirstTabledKind));
    return;
  }
  const uint32_t entry = GA(ss::kNativeRegistry) + ss::kNativeEntryBytes * gv::Word(base, ss::kSizeNativeIndex);
  call.At(vela::Load32(base, entry + ss::kNativeRoutine), {kind});
}

PPC_FUNC(ScriptSync_MessageSizeOf) {
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_MessageSizeOf);
  const uint32_t kind = (vela::Load32(base, ctx.r3.u32) >> ss::kKindShift) & ss::kKindMask;
  call.Tail(addr::ScriptSync_MessageSize, {kind});
}

// The word receives 0 when replication was on (and is now off), 1 when it was off already.
PPC_FUNC(ScriptSync_Suspend) {
  namespace gv = guest_values;
  namespace ss = script_sync;
  const uint32_t out = ctx.r3.u32;
  if (gv::Word(base, ss::kReplicationOn) != 0) {
    gv::SetWord(base, ss::kReplicationOn, 0);
    vela::Store32(base, out, 0);
  } else {
    vela::Store32(base, out, 1);
  }
}

// Finishes the open packet: dropped when the stream is off, otherwise topped up with a bulk chunk and the
// pending native message and left queued, unless a hold keeps it open.
PPC_FUNC(ScriptSync_ClosePacket) {
  namespace d = script_sync_detail;
  namespace gv = guest_values;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_ClosePacket);
  if (d::OpenPacket(base) == 0) return;
  if (!d::On(base, ss::kEnable1) || !d::On(base, ss::kEnable3) || !d::On(base, ss::kEnable2)) {
    call(addr::PacketRing_PopBack, {d::Ring()});
    gv::SetWord(base, ss::kOpenPacket, 0);
    return;
  }
  const uint32_t bulk = gv::Word(base, ss::kBulkTransfer);
  if (bulk != 0 && vela::Load32(base, bulk + ss::kBulkPending) != 0 && call(addr::ScriptSync_PollHold) == 0) {
    const int32_t free = int32_t(call(addr::SyncPacket_FreeSpace, {d::OpenPacket(base)}));
    if (free > int32_t(call(addr::ScriptSync_MessageSize, {ss::kBulkKind}))) {
      const uint32_t message = call(addr::ScriptSync_BeginMessage, {ss::kBulkKind, 0});
      if (message != 0) {
        const uint32_t room = call(addr::SyncPacket_FreeSpace, {d::OpenPacket(base)});
        const uint32_t rest = call(addr::SyncPacket_ClaimRest, {d::OpenPacket(base)});
        const uint32_t copied = call(addr::ScriptSync_CopyBulkChunk, {bulk, rest, room});
        vela::Store32(base, message + ss::kMessagePayload, copied);
      }
    }
  }
  const int32_t free = int32_t(call(addr::SyncPacket_FreeSpace, {d::OpenPacket(base)}));
  if (free >= int32_t(call(addr::ScriptSync_MessageSize, {ss::kNativeKind}))) {
    const uint32_t record = gv::Word(base, ss::kNativeMessageRecord);
    if (record != 0 && vela::Load32(base, record + ss::kNativeMessageWaiting) != 0) {
      call(addr::ScriptSync_SendNativeMessage, {record});
    }
  }
  if (call(addr::ScriptSync_PollHold) == 1) {
    if (d::LinkMeasure(call) > gv::Constant(base, ss::kLowLinkMeasure)) {
      if (int32_t(call(addr::SyncPacket_FreeSpace, {d::OpenPacket(base)})) > ss::kHeldPacketRoom) return;
    } else {
      call(addr::ScriptSync_ClearHold);
    }
  }
  d::Add(base, ss::kPacketsClosed, 1);
  call(addr::SyncPacket_Walk, {d::OpenPacket(base)});
  gv::SetWord(base, ss::kOpenPacket, 0);
}

// Sends and pops every queued packet, oldest first, up to the open one.
PPC_FUNC(ScriptSync_SendQueued) {
  namespace d = script_sync_detail;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_SendQueued);
  if (!d::On(base, ss::kEnable1) || !d::On(base, ss::kEnable2) || !d::On(base, ss::kEnable3)) return;
  uint32_t packet = call(addr::PacketRing_Front, {d::Ring()});
  while (packet != 0 && packet != d::OpenPacket(base)) {
    call(addr::ScriptSync_SendPacket, {packet});
    call(addr::PacketRing_PopFront, {d::Ring()});
    packet = call(addr::PacketRing_Front, {d::Ring()});
  }
}

// Opens a packet when none is open, setting or clearing the hold on the link measure.
PPC_FUNC(ScriptSync_OpenPacket) {
  namespace d = script_sync_detail;
  namespace gv = guest_values;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_OpenPacket);
  if (!d::On(base, ss::kEnable1) || !d::On(base, ss::kEnable2)) {
    if (call(addr::ScriptSync_PollHold) != 0) call(addr::ScriptSync_ClearHold);
    return;
  }
  const uint32_t state = gv::Word(base, ss::kStreamState);
  if (state == 0 || state == 2) return;
  if (call(addr::ScriptSync_PollHold) == 1) {
    call(addr::ScriptSync_BumpHold);
    if (!(d::LinkMeasure(call) > gv::Constant(base, ss::kLowLinkMeasure))) {
      call(addr::ScriptSync_ClearHold);
      call(addr::ScriptSync_ClosePacket);
    } else if (d::OpenPacket(base) != 0) {
      return;
    }
  }
  if (call(addr::ScriptSync_PollHold) == 0 && d::LinkMeasure(call) > gv::Constant(base, ss::kHighLinkMeasure)) {
    call(addr::ScriptSync_SetHold);
  }
  if (d::OpenPacket(base) != 0) return;
  const uint32_t packet = call(addr::PacketRing_Push, {d::Ring()});
  gv::SetWord(base, ss::kOpenPacket, packet);
  if (packet == 0) return;
  call(addr::SyncPacket_Init, {packet});
  vela::Store8(base, packet + ss::kPacketSender, gv::Byte(base, ss::kSenderByte));
}

// (kind, object or 0) -> the new message in the open packet (its payload from +0x04 on), or 0.
PPC_FUNC(ScriptSync_BeginMessage) {
  namespace d = script_sync_detail;
  namespace gv = guest_values;
  namespace ss = script_sync;
  Caller call(ctx, base, addr::ScriptSync_BeginMessage);
  const uint32_t kind = ctx.r3.u32, object = ctx.r4.u32;
  if (!d::On(base, ss::kEnable1) || !d::On(base, ss::kEnable2) || call(addr::ScriptSync_HasOpenPacket) == 0 ||
      !d::On(base, ss::kReplicationOn)) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::ScriptSync_PollHold);
  uint32_t present = 0, pool = 0, slot = 0, index = 0;
  if (object != 0) {
    const uint32_t record = vela::Load32(base, object + ss::kObjectRecord);
    if (record != 0 && call(addr::ScriptSync_ObjectIsShared, {object}) != 0) {
      present = 1;
      pool = (vela::Load32(base, record + ss::kRecordFlags) & ss::kRecordPoolSelect) != 0 ? 1 : 0;
      slot = vela::Load8(base, record + ss::kRecordSlot);
      index = call(addr::ScriptObject_PoolIndex, {object});
    }
  }
  if (call(addr::SyncPacket_Fits, {d::OpenPacket(base), kind}) == 0) {
    call(addr::ScriptSync_ClosePacket);
    call(addr::ScriptSync_SendQueued);
    call(addr::ScriptSync_OpenPacket);
    if (call(addr::ScriptSync_HasOpenPacket) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  const uint32_t packet = d::OpenPacket(base);
  if (packet == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t size = call(addr::ScriptSync_MessageSize, {kind});
  d::Add(base, ss::kCounterA, size);
  d::Add(base, ss::kCounterB, size);
  const uint32_t counted = gv::Word(base, ss::kCounterA);
  d::RaiseMark(base, ss::kHighMark1, counted);
  d::RaiseMark(base, ss::kHighMark2, counted);
  call.Tail(addr::SyncPacket_WriteHeader, {packet, kind, present, pool, slot, index});
}

// (transfer record, buffer, room) -> the bytes copied of the next chunk; the transfer stops pending when
// the whole buffer has gone.
PPC_FUNC(ScriptSync_CopyBulkChunk) {
  namespace ss = script_sync;
  const uint32_t record = ctx.r3.u32, buffer = ctx.r4.u32, room = ctx.r5.u32;
  if (vela::Load32(base, record + ss::kBulkActive) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t source = vela::Load32(base, record + ss::kBulkBuffer);
  const uint32_t total = vela::Load32(base, source + ss::kBufferTotal);
  const uint32_t offset = vela::Load32(base, record + ss::kBulkOffset);
  const uint32_t count = std::min(room, total - offset);
  vela::GuestCopy(base, buffer, vela::Load32(base, source + ss::kBufferData) + offset, count);
  vela::Store32(base, record + ss::kBulkOffset, offset + count);
  if (offset + count >= total) vela::Store32(base, record + ss::kBulkPending, 0);
  ctx.r3.u64 = count;
}

}  // namespace guest
