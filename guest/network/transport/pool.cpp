// The connection table through which the lobby talks to the other consoles of a session: a listening
// endpoint, a second endpoint and up to 16 slots, each a connection with its reliable channel. A peer's
// connection request to the listening endpoint gets a free slot with its own local port; the table reports
// what happens to its slots through the lobby's event handler.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/console/net/routines.h"
#include "guest/network/transport/handshake.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_pool {
namespace {

namespace ntrans = net_transport;
namespace gv = guest_values;

// The table.
constexpr uint32_t kDataHandler = 0, kDataContext = 4, kEventHandler = 8, kEventContext = 12, kGuard = 16,
                   kOpenState = 20, kActive = 28, kJoined = 32, kSlotCount = 36, kWord40 = 40, kText = 44,
                   kBasePort = 60, kStreamValue = 64, kListen = 68, kSecond = 2568, kSlots = 5068,
                   kPending = 45580, kTimeouts = 45584, kShare = 45600, kRefuse = 45604;
// The slots take 16 * 2532 = 40,512 bytes from offset 5068 and end at 45,580, exactly where
// kPending begins. Changing the size or the number of slots would move the fields behind them.
constexpr uint32_t kSlotSize = 2532, kMaxSlots = 16;
// A slot.
constexpr uint32_t kConnection = 12, kState = 2512, kWord2516 = 2516, kOwnerTable = 2520, kPeerId = 2524,
                   kFailedSends = 2528;
// The order matters: Active and NetPoolSlot_Close test for kConnecting or above, and
// NetPoolSlot_Disconnect returns for kClosing or above. A state of -1 marks a slot whose reset
// found no started transport.
constexpr int32_t kClosed = 1, kFree = 2, kConnecting = 3, kAccepting = 4, kConnected = 5, kClosing = 6;
// Events.
constexpr uint32_t kEndedByPeer = 0, kAttemptFailed = 1, kJoinedEvent = 2, kLost = 4, kReleased = 5;
// These are guest addresses and not the values themselves. The first five are read as floats when
// needed, and the last is a table of name pointers.
constexpr uint32_t kTimeoutDefault = 0x82000A2Cu, kKeepAlive = 0x82000A30u, kStall = 0x8201FA58u,
                   kReceiveTimeout = 0x8200D73Cu, kConnectTimeout = 0x8201FA5Cu, kEventNames = 0x83A4E9ACu;
constexpr uint32_t kMaxMessage = 1200;
constexpr uint8_t kConnectionRequest = 1;

int32_t Word(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, address)); }
void SetWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, address, uint32_t(v)); }
uint32_t SlotAt(uint32_t table, uint32_t i) { return table + kSlots + kSlotSize * i; }
// A slot is active from connecting through closing, as long as it has a peer id.
// NetConnPool_ActivateSlot gives the id, so a slot that has been opened but not activated does not
// count yet. A closing slot still counts until it is released.
bool Active(const uint8_t* base, uint32_t slot) {
  return Word(base, slot + kState) >= kConnecting && Word(base, slot + kPeerId) >= 0;
}
// The pointer is tested first because the state word can only be read from a transport that
// exists.
bool TransportStarted(const uint8_t* base) {
  const uint32_t t = ntrans::Transport(base);
  return t != 0 && Word(base, t + ntrans::tr::kState) == ntrans::kStateStarted;
}
bool SameBytes(const uint8_t* base, uint32_t a, uint32_t b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (vela::Load8(base, a + i) != vela::Load8(base, b + i)) return false;
  return true;
}
// Clears the three handshake clocks at the start of the slot: the total time (0), the time since
// the last resend (4) and the sum of steps added with each resend (8). UpdateSlot runs the
// handshake's time-outs from them.
void ZeroFloats(uint8_t* base, uint32_t slot) {
  for (uint32_t f = 0; f < 12; f += 4) gv::PutFloat(base, slot + f, gv::Constant(base, ntrans::kFloatZero));
}

}  // namespace
}  // namespace guest::net_pool

namespace guest {

namespace npool = net_pool;
namespace ntrans = net_transport;

// r3 table, r4 buffer, r5 size, r6, r7, r8: each slot in use gets its share for its reliable channel.
PPC_FUNC(NetHost_AttachBuffers) {
  const uint32_t table = ctx.r3.u32, buffer = ctx.r4.u32;
  if (buffer == 0) return;
  Caller call(ctx, base, addr::NetHost_AttachBuffers);
  const uint32_t size = ctx.r5.u32, r6 = ctx.r6.u32, r7 = ctx.r7.u32, r8 = ctx.r8.u32;
  const int32_t count = npool::Word(base, table + npool::kSlotCount);
  // The slot count is at least 2 once set; a table never given one keeps the buffer unshared.
  const int32_t share = count != 0 ? int32_t(size) / count : 0;
  // What is kept in the table is the r6 argument, not the share worked out above.
  npool::SetWord(base, table + npool::kShare, int32_t(r6));
  for (int32_t i = 0; i < count && share != 0; ++i)
    call(addr::NetConnection_AttachReliable, {npool::SlotAt(table, uint32_t(i)) + npool::kConnection,
                                              buffer + uint32_t(i * share), uint32_t(share), r6, r7, r8});
}

// f1 to f4 become four consecutive floats that UpdateSlot picks by index: 0 is the send idle time
// before a flush, 1 the quiet time before a stall event, 2 the quiet time before a disconnect and
// 3 the limit on the handshake. For 0 to 2, a value of zero or less turns the test off.
PPC_FUNC(NetConnPool_SetTimeouts) {
  for (uint32_t i = 0; i < 4; ++i)
    guest_values::PutFloat(base, ctx.r3.u32 + npool::kTimeouts + 4 * i, ctx.fpr(1 + int(i)).f64);
}

// NetConnPool_Open clears both words, so a handler has to be set after the table is opened. Until
// then, incoming messages are dropped by NetConnPool_CallReceiveHandler.
PPC_FUNC(NetConnPool_SetReceiveHandler) {
  vela::Store32(base, ctx.r3.u32 + npool::kDataHandler, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + npool::kDataContext, ctx.r5.u32);
}

// As with the data handler, NetConnPool_Open sets these to 0, so they are to be set after it.
// Without a handler, events are still counted.
PPC_FUNC(NetHost_SetEventHandler) {
  vela::Store32(base, ctx.r3.u32 + npool::kEventHandler, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + npool::kEventContext, ctx.r5.u32);
}

// The bound is the table's slot count and not the 16 slots it has room for. An index outside it
// gives 0.
PPC_FUNC(NetHost_GetSlot) {
  const int32_t i = ctx.r4.s32;
  ctx.r3.u64 = i >= 0 && i < npool::Word(base, ctx.r3.u32 + npool::kSlotCount) ? npool::SlotAt(ctx.r3.u32, uint32_t(i)) : 0;
}

// r3 table, r4..r7: the data handler with r8 = its context, when one is set.
PPC_FUNC(NetConnPool_CallReceiveHandler) {
  const uint32_t table = ctx.r3.u32, handler = vela::Load32(base, table + npool::kDataHandler);
  if (handler == 0) return;
  Caller call(ctx, base, addr::NetConnPool_CallReceiveHandler);
  // r3 to r7 stay as the caller set them, so the handler sees the same table, peer id, payload,
  // length and channel that NetPoolSlot_OnMessage passed.
  ctx.r8.u64 = vela::Load32(base, table + npool::kDataContext);
  call.TailAt(handler);
}

// The table holds one 4-byte pointer for each code from 0 to 5, so code 4 is read 16 bytes in. A
// code outside that range gets the name of code 0.
PPC_FUNC(NetPoolEvent_Name) {
  const int32_t code = ctx.r3.s32;
  ctx.r3.u64 = vela::Load32(base, GA(npool::kEventNames) + 4 * uint32_t(code >= 0 && code <= 5 ? code : 0));
}

// r3 slot: free, when the transport is started; r3 = 0, or -3 with the slot marked unusable.
PPC_FUNC(NetHostSlot_Reset) {
  const uint32_t slot = ctx.r3.u32;
  if (!npool::TransportStarted(base)) {
    // -1 is neither closed nor free, so NetHost_FindFreeSlot passes over the slot until a later
    // reset succeeds.
    npool::SetWord(base, slot + npool::kState, -1);
    ctx.r3.u64 = S(ntrans::kNotStarted);
    return;
  }
  vela::Store32(base, slot + npool::kOwnerTable, 0);
  npool::SetWord(base, slot + npool::kPeerId, -1);
  guest_values::PutFloat(base, slot + npool::kConnection + ntrans::head::kIdle, guest_values::Constant(base, ntrans::kFloatZero));
  npool::SetWord(base, slot + npool::kState, npool::kFree);
  ctx.r3.u64 = 0;
}

// r3 slot, r4 local address, r5 peer address, r6 stream flag, r7 connect byte, r8 passed on.
PPC_FUNC(NetPoolSlot_Open) {
  Caller call(ctx, base, addr::NetPoolSlot_Open);
  const uint32_t slot = ctx.r3.u32, local = ctx.r4.u32, peer = ctx.r5.u32, stream = ctx.r6.u32, connect = ctx.r7.u32,
                 passed = ctx.r8.u32;
  // The clocks start from zero for each attempt. A reused slot would otherwise carry over the time
  // of its last handshake and could run out at once.
  npool::ZeroFloats(base, slot);
  const uint32_t opened = call(addr::NetConn_OpenBoundToPeer, {slot + npool::kConnection, stream, local, peer, passed});
  // The state changes only when the open succeeds, so after a failure the slot can still be found
  // as free. Only the low byte of r7 counts: 0 means the peer asked and this side accepts,
  // anything else means this side calls.
  if (opened == 0) npool::SetWord(base, slot + npool::kState, (connect & 0xFF) == 0 ? npool::kAccepting : npool::kConnecting);
  ctx.r3.u64 = S(int32_t(opened));
}

PPC_FUNC(NetPoolSlot_Pump) {
  const uint32_t slot = ctx.r3.u32;
  // Only a closed slot is turned away here. The other states are left to the callers, and
  // NetHost_ServiceSlots passes active slots only.
  if (npool::Word(base, slot + npool::kState) == npool::kClosed) {
    ctx.r3.u64 = S(ntrans::kNothingToFlush);
    return;
  }
  Caller call(ctx, base, addr::NetPoolSlot_Pump);
  call.Tail(addr::NetConnection_Poll, {slot + npool::kConnection});
}

PPC_FUNC(NetHost_FindFreeSlot) {
  const uint32_t table = ctx.r3.u32;
  const int32_t count = npool::Word(base, table + npool::kSlotCount);
  // With as many active slots as the count allows, the search is skipped.
  if (npool::Word(base, table + npool::kActive) >= count) {
    ctx.r3.u64 = S(-1);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t state = npool::Word(base, npool::SlotAt(table, uint32_t(i)) + npool::kState);
    // Closed slots are taken as well as free ones. A closing slot is not, so it cannot be reused
    // before NetPoolSlot_Close has finished with it.
    if (state == npool::kClosed || state == npool::kFree) {
      ctx.r3.u64 = S(i);
      return;
    }
  }
  ctx.r3.u64 = S(-1);
}

// r3 table: each active slot's connection is polled.
PPC_FUNC(NetHost_ServiceSlots) {
  Caller call(ctx, base, addr::NetHost_ServiceSlots);
  const uint32_t table = ctx.r3.u32;
  int32_t seen = 0;
  // The walk ends once it has met as many active slots as kActive says: with one active slot at
  // index 0, it stops after that one. The count is read again on each pass, so a change made
  // during a poll takes effect at once.
  for (uint32_t i = 0; i < npool::kMaxSlots && seen < npool::Word(base, table + npool::kActive); ++i) {
    const uint32_t slot = npool::SlotAt(table, i);
    if (!npool::Active(base, slot)) continue;
    ++seen;
    call(addr::NetPoolSlot_Pump, {slot});
  }
}

PPC_FUNC(NetConnPool_ActivateSlot) {
  const uint32_t table = ctx.r3.u32, i = ctx.r4.u32;
  // The compare is unsigned, so a negative index is turned away too.
  if (i >= vela::Load32(base, table + npool::kSlotCount)) return;
  const uint32_t slot = npool::SlotAt(table, i);
  const int32_t state = npool::Word(base, slot + npool::kState);
  // The slot must already have been opened, as a free slot is in neither state. For a connecting
  // slot, the peer id test keeps a second call from counting it in kActive again.
  if (!(state == npool::kAccepting || (state == npool::kConnecting && npool::Word(base, slot + npool::kPeerId) < 0))) return;
  // The peer id is the slot's own index. It makes the slot active, and it is the index that events
  // and received messages carry to the handlers.
  npool::SetWord(base, slot + npool::kPeerId, int32_t(i));
  vela::Store32(base, slot + npool::kOwnerTable, table);
  npool::SetWord(base, table + npool::kActive, npool::Word(base, table + npool::kActive) + 1);
}

PPC_FUNC(NetConnPool_ReleaseSlot) {
  const uint32_t table = ctx.r3.u32, i = ctx.r4.u32;
  if (i >= vela::Load32(base, table + npool::kSlotCount)) return;
  const uint32_t slot = npool::SlotAt(table, i);
  // A free slot has been released already. Returning here keeps a second release from lowering
  // kActive again.
  if (npool::Word(base, slot + npool::kState) == npool::kFree) return;
  if (npool::Word(base, table + npool::kActive) != 0) npool::SetWord(base, table + npool::kActive, npool::Word(base, table + npool::kActive) - 1);
  Caller call(ctx, base, addr::NetConnPool_ReleaseSlot);
  call(addr::NetHostSlot_Reset, {slot});
}

// r3 table, r4 n: n + 2 slots (16 for 0), at most 16.
PPC_FUNC(NetHost_SetSlotCount) {
  const uint32_t n = ctx.r4.u32;
  // An n of 3 gives 5 slots, and 15 gives 17, which is cut to 16.
  uint32_t count = n == 0 ? npool::kMaxSlots : n + 2;
  if (count > npool::kMaxSlots) count = npool::kMaxSlots;
  vela::Store32(base, ctx.r3.u32 + npool::kSlotCount, count);
  ctx.r3.u64 = count;
}

// r3 table, r4 slot index, r5 event: the counters the event changes.
PPC_FUNC(NetConnPool_CountEvent) {
  const uint32_t table = ctx.r3.u32, code = ctx.r5.u32;
  if (code == npool::kJoinedEvent) {
    // NetHost_AcceptPeer raised kPending when it opened the slot, and the joined event moves that
    // one over to kJoined. With nothing pending, neither counter changes.
    if (npool::Word(base, table + npool::kPending) != 0) {
      npool::SetWord(base, table + npool::kPending, npool::Word(base, table + npool::kPending) - 1);
      npool::SetWord(base, table + npool::kJoined, npool::Word(base, table + npool::kJoined) + 1);
    }
  } else if (code == npool::kLost) {
    // The zero test keeps the counter from wrapping round to a huge value.
    if (npool::Word(base, table + npool::kJoined) != 0) npool::SetWord(base, table + npool::kJoined, npool::Word(base, table + npool::kJoined) - 1);
  } else if (code == npool::kReleased) {
    Caller call(ctx, base, addr::NetConnPool_CountEvent);
    // The released event is what lowers kActive and resets the slot on the normal path out of
    // NetPoolSlot_Close.
    call.Tail(addr::NetConnPool_ReleaseSlot, {table, ctx.r4.u32});
  }
}

// r3 table, r4 slot index, r5 event: counted and handed to the lobby's handler; an event raised while one
// is delivered is dropped.
PPC_FUNC(NetHost_FireEvent) {
  const uint32_t table = ctx.r3.u32, index = ctx.r4.u32, code = ctx.r5.u32;
  // The guard is tested before the counting, so a dropped event changes no counter either.
  if (vela::Load32(base, table + npool::kGuard) != 0) return;
  Caller call(ctx, base, addr::NetHost_FireEvent);
  vela::Store32(base, table + npool::kGuard, 1);
  // Counting comes before the handler, which therefore sees the new totals. For a released event,
  // the slot has already been reset by the time the handler runs.
  call(addr::NetConnPool_CountEvent, {table, index, code});
  if (const uint32_t handler = vela::Load32(base, table + npool::kEventHandler))
    call.At(handler, {table, index, code, vela::Load32(base, table + npool::kEventContext)});
  vela::Store32(base, table + npool::kGuard, 0);
}

// r3 slot, r4 release-directly flag: its connection closed and the slot freed (with the lost and released
// events to its table when it is not released directly).
PPC_FUNC(NetPoolSlot_Close) {
  Caller call(ctx, base, addr::NetPoolSlot_Close);
  const uint32_t slot = ctx.r3.u32, direct = ctx.r4.u32;
  const int32_t state = npool::Word(base, slot + npool::kState);
  // State and peer id are read before anything is closed, because the release resets the id to -1
  // and the events below still need it. Below kConnecting the id is taken as -1, which stands for
  // no slot.
  const int32_t id = state >= npool::kConnecting ? npool::Word(base, slot + npool::kPeerId) : -1;
  const uint32_t table = vela::Load32(base, slot + npool::kOwnerTable);
  if (direct != 0) {
    // An id of -1 becomes a huge unsigned index in NetConnPool_ReleaseSlot and is ignored there.
    // No event is raised on this path.
    call(addr::NetConnPool_ReleaseSlot, {table, S(id)});
    npool::SetWord(base, slot + npool::kState, npool::kFree);
    call(addr::NetConnection_Close, {slot + npool::kConnection});
  } else {
    call(addr::NetConnection_Close, {slot + npool::kConnection});
    if (table != 0 && id >= 0) {
      // A slot that came through NetPoolSlot_Disconnect is closing by now and has had its lost
      // event there if it was connected. Testing for kConnected keeps the event from being raised
      // twice.
      if (state == npool::kConnected) call(addr::NetHost_FireEvent, {table, uint32_t(id), npool::kLost});
      call(addr::NetHost_FireEvent, {table, uint32_t(id), npool::kReleased});
    }
    // Set here as well as by the release, because the slot must end up free even when it has no
    // table or its event was dropped.
    npool::SetWord(base, slot + npool::kState, npool::kFree);
  }
  npool::SetWord(base, slot + npool::kPeerId, -1);
}

// r3 slot, r4 ended-by-peer flag: the slot goes to closing with the events its state calls for.
PPC_FUNC(NetPoolSlot_Disconnect) {
  const uint32_t slot = ctx.r3.u32, by_peer = ctx.r4.u32;
  const int32_t state = npool::Word(base, slot + npool::kState);
  // A slot that is closing returns here, so a second disconnect raises no second set of events.
  if (state == -1 || state == npool::kClosed || state == npool::kFree || state >= npool::kClosing) return;
  Caller call(ctx, base, addr::NetPoolSlot_Disconnect);
  const uint32_t table = vela::Load32(base, slot + npool::kOwnerTable), id = vela::Load32(base, slot + npool::kPeerId);
  if (state == 0) {
    call(addr::NetHost_FireEvent, {table, id, npool::kLost});
  } else if (state == npool::kConnecting || state == npool::kAccepting) {
    // A handshake that ends was never joined, so no lost event is raised and kJoined stays as it
    // is. The event tells whether the peer ended the attempt or it failed on this side.
    call(addr::NetHost_FireEvent, {table, id, by_peer ? npool::kEndedByPeer : npool::kAttemptFailed});
  } else if (state == npool::kConnected) {
    // The handler hears first that the peer ended the connection and then that it is lost. It is
    // the lost event that lowers kJoined.
    if (by_peer) call(addr::NetHost_FireEvent, {table, id, npool::kEndedByPeer});
    call(addr::NetHost_FireEvent, {table, id, npool::kLost});
  }
  // The state changes after the events, so the handler still finds the old one. The connection
  // itself is closed by the slot's next update, which sees kClosing and calls NetPoolSlot_Close.
  npool::SetWord(base, slot + npool::kState, npool::kClosing);
}

// r3 table, r4 socket address, r5 16-bit tag: the active slot serving that peer, or -1. A slot whose peer
// the console no longer knows is disconnected on the way.
PPC_FUNC(NetHost_FindSlotByAddress) {
  Caller call(ctx, base, addr::NetHost_FindSlotByAddress);
  StackFrame<0x50> frame(ctx, base, 96);
  const uint32_t table = ctx.r3.u32, address = ctx.r4.u32, tag = ctx.r5.u32 & 0xFFFF;
  // Each local has room for the 36-byte console address and, from byte 36, the conversion's second
  // output. Only the first 36 bytes are compared below.
  const uint32_t slot_xn = frame.Local(0), wanted_xn = frame.Local(48);
  int32_t seen = 0;
  for (uint32_t i = 0; i < npool::kMaxSlots && seen < npool::Word(base, table + npool::kActive); ++i) {
    const uint32_t slot = npool::SlotAt(table, i);
    if (!npool::Active(base, slot)) continue;
    ++seen;
    const uint32_t peer = vela::Load32(base, slot + npool::kConnection + ntrans::head::kPeerAddress);
    // Any answer but 0 means the conversion failed. The slot's own peer is converted first, so
    // this check happens even if the address being looked for cannot be converted.
    if (call(addr::Console_XNetInAddrToXnAddr, {peer, slot_xn, slot_xn + 36}) != 0) {
      if (npool::Word(base, table + npool::kJoined) != 0) npool::SetWord(base, table + npool::kJoined, npool::Word(base, table + npool::kJoined) - 1);
      call(addr::NetPoolSlot_Disconnect, {slot, 1});
      continue;
    }
    // The loop goes on even though no slot can match this address now, so the peers of the
    // remaining slots still get their check.
    if (call(addr::Console_XNetInAddrToXnAddr, {vela::Load32(base, address + 4), wanted_xn, wanted_xn + 36}) != 0) continue;
    // The tag must match as well, so one console with two different tags counts as two peers.
    if (npool::SameBytes(base, slot_xn, wanted_xn, 36) &&
        vela::Load16(base, slot + npool::kConnection + ntrans::conn::kTag) == tag) {
      ctx.r3.u64 = i;
      return;
    }
  }
  ctx.r3.u64 = S(-1);
}

// r3 table: every active slot disconnected.
PPC_FUNC(NetHost_DropAll) {
  Caller call(ctx, base, addr::NetHost_DropAll);
  const uint32_t table = ctx.r3.u32;
  // This walk covers all 16 slots and does not stop at the kActive count. Each slot goes to
  // closing here, and its connection is closed by its own next update.
  for (uint32_t i = 0; i < npool::kMaxSlots; ++i) {
    const uint32_t slot = npool::SlotAt(table, i);
    if (!npool::Active(base, slot)) continue;
    if (npool::Word(base, table + npool::kJoined) != 0) npool::SetWord(base, table + npool::kJoined, npool::Word(base, table + npool::kJoined) - 1);
    call(addr::NetPoolSlot_Disconnect, {slot, 1});
  }
}

// r3 table: its listening endpoint's messages, then its active slots.
PPC_FUNC(NetConnPool_Pump) {
  Caller call(ctx, base, addr::NetConnPool_Pump);
  const uint32_t table = ctx.r3.u32;
  // The listening endpoint goes first, so a slot opened for a request handled there is already
  // active when the slots are polled right after.
  call(addr::NetConnection_Poll, {table + npool::kListen});
  call(addr::NetHost_ServiceSlots, {table});
  if (vela::Load32(base, table + npool::kListen + ntrans::head::kFlags) & ntrans::kStream) call(addr::Stub_ReturnZero);
}

// r3 table, r4 peer address text, r5 peer port, r6 0 = the peer asked, else this side calls, r7 16-bit tag:
// the slot serving the peer (found or newly opened), -17 without a free slot, or the open's negative code.
PPC_FUNC(NetHost_AcceptPeer) {
  Caller call(ctx, base, addr::NetHost_AcceptPeer);
  StackFrame<0x50> frame(ctx, base, 32);
  const uint32_t table = ctx.r3.u32, text = ctx.r4.u32, port = ctx.r5.u32, calls = ctx.r6.u32, tag = ctx.r7.u32;
  const uint32_t remote = frame.Local(0), local = frame.Local(16);
  call(addr::SockAddr_Make, {remote, text, port});
  // A handshake request is resent until it is answered, so the same peer can ask more than once.
  // Looking it up first gives it back the same slot instead of opening another.
  const int32_t found = int32_t(call(addr::NetHost_FindSlotByAddress, {table, remote, tag}));
  if (found >= 0) {
    ctx.r3.u64 = S(found);
    return;
  }
  const int32_t i = int32_t(call(addr::NetHost_FindFreeSlot, {table}));
  if (i < 0) {
    ctx.r3.u64 = S(ntrans::kSocketError);
    return;
  }
  // Each slot has a local port of its own, one above the listening port plus its index: with base
  // port 1000, slot 3 gets 1004. UpdateSlot sends this port to the peer in the accepted message.
  call(addr::SockAddr_Make, {local, table + npool::kText, uint32_t(vela::Load16(base, table + npool::kBasePort) + i + 1) & 0xFFFF});
  const int32_t opened = int32_t(call(addr::NetPoolSlot_Open, {npool::SlotAt(table, uint32_t(i)), local, remote,
                                                               vela::Load32(base, table + npool::kStreamValue), calls, tag}));
  // On a failed open, the slot has not been activated and kPending has not been raised, so there
  // is nothing to undo.
  if (opened != 0) {
    ctx.r3.u64 = S(opened);
    return;
  }
  // Activation has to follow the open, because it accepts only a slot that is accepting or
  // connecting.
  call(addr::NetConnPool_ActivateSlot, {table, uint32_t(i)});
  npool::SetWord(base, table + npool::kPending, npool::Word(base, table + npool::kPending) + 1);
  ctx.r3.u64 = S(i);
}

// r3 slot: a slot of a table being closed ends its connection.
PPC_FUNC(NetPoolSlot_Reset) {
  const uint32_t slot = ctx.r3.u32;
  const int32_t state = npool::Word(base, slot + npool::kState);
  if (state == npool::kClosed) return;
  Caller call(ctx, base, addr::NetPoolSlot_Reset);
  // The close runs before the fields below are cleared, because it needs the owner table and the
  // peer id to raise its events. A free slot has no connection to end.
  if (state != npool::kFree) call(addr::NetPoolSlot_Close, {slot, 0});
  npool::SetWord(base, slot + npool::kPeerId, -1);
  // The slot ends up closed and not free, which makes NetPoolSlot_Pump refuse it.
  // NetHost_FindFreeSlot would still take it.
  npool::SetWord(base, slot + npool::kState, npool::kClosed);
  npool::SetWord(base, slot + npool::kWord2516, -1);
  vela::Store32(base, slot + npool::kOwnerTable, 0);
  npool::ZeroFloats(base, slot);
}

// r3 slot, r4 data, r5 length, r6 channel: one message to the slot's peer; a failed send closes the slot.
PPC_FUNC(NetHostSlot_Send) {
  const uint32_t slot = ctx.r3.u32, data = ctx.r4.u32, length = ctx.r5.u32, channel = ctx.r6.u32;
  const uint32_t c = slot + npool::kConnection;
  // Either flag is enough to go on. The tests run in a fixed order, so an unbound slot answers
  // kNotStarted even when the message is also too long.
  if (!(vela::Load32(base, c + ntrans::head::kFlags) & (ntrans::kBound | ntrans::kPeerFixed))) {
    ctx.r3.u64 = S(ntrans::kNotStarted);
    return;
  }
  if (npool::Word(base, slot + npool::kState) != npool::kConnected) {
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  // 1,200 bytes still pass, and 1,201 give -11. None of these refusals disconnects the slot.
  if (length > npool::kMaxMessage) {
    ctx.r3.u64 = S(-11);
    return;
  }
  Caller call(ctx, base, addr::NetHostSlot_Send);
  const int32_t sent = int32_t(call(addr::NetConnection_Send, {c, data, length, channel}));
  if (uint32_t(sent) == length) {
    ctx.r3.u64 = length;
    return;
  }
  // A short send counts as a failure too. The slot goes to closing as ended on this side, so its
  // handler gets the lost event and no ended-by-peer event.
  call(addr::NetPoolSlot_Disconnect, {slot, 0});
  // A partial count would look like success to a caller testing for negative codes, so it is
  // replaced by kNotSent.
  ctx.r3.u64 = S(sent < 0 ? sent : ntrans::kNotSent);
}

// r3 table: its slots ended, its endpoints closed, its place in the transport given up.
PPC_FUNC(NetHost_Close) {
  const uint32_t table = ctx.r3.u32;
  // A table that is closed already skips the teardown, so closing twice does not close the
  // endpoints or remove the table from the transport again.
  if (npool::Word(base, table + npool::kOpenState) != npool::kClosed) {
    Caller call(ctx, base, addr::NetHost_Close);
    // The slots go before the endpoints and before the table leaves the transport, so their last
    // events are raised while the table is still in place.
    for (int32_t i = 0; i < npool::Word(base, table + npool::kSlotCount) && i < int32_t(npool::kMaxSlots); ++i)
      call(addr::NetPoolSlot_Reset, {npool::SlotAt(table, uint32_t(i))});
    call(addr::NetConnection_Close, {table + npool::kListen});
    call(addr::NetConnection_Close, {table + npool::kSecond});
    call(addr::NetContext_RemovePool, {table});
    npool::SetWord(base, table + npool::kOpenState, npool::kClosed);
  }
  // Cleared on both paths, so a table that is opened again accepts peers until the flag is set
  // anew.
  vela::Store32(base, table + npool::kRefuse, 0);
}

// r3 table, r4 payload, r5 message, r6 length: a connection request from a peer no slot serves gets a slot.
void net_pool::OnListenMessage(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t text,
                               uint16_t protocol) {
  const uint32_t table = ctx.r3.u32, payload = ctx.r4.u32, message = ctx.r5.u32, length = ctx.r6.u32;
  const uint32_t listen = table + npool::kListen;
  const uint32_t tag = vela::Load16(base, listen + ntrans::conn::kTag);
  // NetDatagram_Receive writes a datagram's sender into the head's peer address when the peer is
  // not fixed, so kPeer names who sent this message. Anything from a peer that already has a slot
  // is ignored here.
  if (int32_t(call(addr::NetHost_FindSlotByAddress, {table, listen + ntrans::head::kPeer, tag})) >= 0) return;
  // The length is tested before the payload is read, as the request needs its kind in byte 0 and
  // its protocol word in bytes 2 and 3. With protocol 0x0600, byte 2 must be 6, and a request made
  // with 0x0700 gets no slot and no answer.
  if (message == 0 || length < 4 || vela::Load8(base, payload) != npool::kConnectionRequest ||
      vela::Load8(base, payload + 2) != uint8_t(protocol >> 8))
    return;
  call(addr::NetAddr_FormatText, {listen + ntrans::head::kPeer, text});
  // The 0 says that the peer asked, so the slot starts in kAccepting. The result is not used: if
  // no slot is free, the peer hears nothing.
  call(addr::NetHost_AcceptPeer, {table, text, vela::Load16(base, listen + ntrans::head::kPeer + 2), 0, tag});
}

PPC_FUNC(NetHost_OnListenMessage) {
  Caller call(ctx, base, addr::NetHost_OnListenMessage);
  StackFrame<0x50> frame(ctx, base, 32);
  // `text` points into this routine's own frame, so it is good only until the routine returns.
  net_pool::OnListenMessage(ctx, call, base, frame.Local(0), net_pool::kReleaseProtocol);
}

// r3 table, r4 payload, r5 length, r6 channel: sent on every slot that holds a peer; r3 = 0, -7 without a
// payload, or the most negative send result.
PPC_FUNC(NetConnPool_SendAll) {
  const uint32_t table = ctx.r3.u32, payload = ctx.r4.u32, length = ctx.r5.u32, channel = ctx.r6.u32;
  if (length == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (payload == 0) {
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  Caller call(ctx, base, addr::NetConnPool_SendAll);
  int32_t lowest = 0;
  for (int32_t i = 0; i < npool::Word(base, table + npool::kSlotCount) && i < int32_t(npool::kMaxSlots); ++i) {
    const uint32_t slot = npool::SlotAt(table, uint32_t(i));
    // Slots still in their handshake are active as well, and NetHostSlot_Send refuses them with a
    // negative code. A negative result here can thus mean a peer that has not finished joining.
    if (!npool::Active(base, slot)) continue;
    const int32_t r = int32_t(call(addr::NetHostSlot_Send, {slot, payload, length, channel}));
    // Results of 20, -7 and -11 give -11. A failure does not end the loop, so the remaining slots
    // still get the message.
    if (r < lowest) lowest = r;
  }
  ctx.r3.u64 = S(lowest);
}

PPC_FUNC(NetPoolSlot_Destroy) {
  Caller call(ctx, base, addr::NetPoolSlot_Destroy);
  const uint32_t slot = ctx.r3.u32;
  // The reset closes the connection first, since its channels must still exist while it is being
  // closed.
  call(addr::NetPoolSlot_Reset, {slot});
  call.Tail(addr::NetConnection_DestroyChannels, {slot + npool::kConnection});
}

// r3 slot, r4 kind, r5 value: a control message to the slot's peer.
PPC_FUNC(NetHostSlot_SendControl) {
  Caller call(ctx, base, addr::NetHostSlot_SendControl);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t slot = ctx.r3.u32, message = frame.Local(0);
  // The length of 4 covers the bytes from offset 3: the kind at 3 and the 16-bit value at 5 and 6.
  // In the payload the receiver reads, these are byte 0 and bytes 2 and 3.
  vela::Store16(base, message, 4);
  // NetPoolSlot_OnMessage tests this flag at the same offset to tell a control message from data.
  vela::Store8(base, message + 2, ntrans::kControlFlag);
  vela::Store8(base, message + 3, uint8_t(ctx.r4.u32));
  vela::Store16(base, message + 5, uint16_t(ctx.r5.u32));
  ctx.r3.u64 = S(int32_t(call(addr::NetConn_SendMessage, {slot + npool::kConnection, message})));
}

PPC_FUNC(NetHost_Destroy) {
  Caller call(ctx, base, addr::NetHost_Destroy);
  const uint32_t table = ctx.r3.u32;
  call(addr::NetHost_Close, {table});
  // NetHost_Close stops at the slot count, while this loop takes all 16, since NetHost_Init made
  // them all. The order is the reverse of the making: slots, second endpoint, listening endpoint.
  for (int32_t i = int32_t(npool::kMaxSlots) - 1; i >= 0; --i) call(addr::NetPoolSlot_Destroy, {npool::SlotAt(table, uint32_t(i))});
  call(addr::NetConnection_DestroyChannels, {table + npool::kSecond});
  call(addr::NetConnection_DestroyChannels, {table + npool::kListen});
}

// The listening endpoint's handler (r3 payload, r4 length, r5 channel, r6 message, r7 the table).
PPC_FUNC(NetHost_ListenCallback) {
  Caller call(ctx, base, addr::NetHost_ListenCallback);
  // Puts the handler's arguments in the order NetHost_OnListenMessage takes: table, payload,
  // message, length. The channel is not passed on.
  call.Tail(addr::NetHost_OnListenMessage, {ctx.r7.u32, ctx.r3.u32, ctx.r6.u32, ctx.r4.u32});
}

// r3 table, r4 stream flag, r5 address text or 0, r6 base port: the listening endpoint bound and the slots
// freed; r3 = 0 or the open's answer (-10 open already, -3 no started transport, -8 a bad stream flag).
PPC_FUNC(NetConnPool_Open) {
  const uint32_t table = ctx.r3.u32, stream = ctx.r4.u32, text = ctx.r5.u32, port = ctx.r6.u32;
  // This test comes before anything is changed, so a second open leaves the running table and its
  // handlers as they are.
  if (npool::Word(base, table + npool::kOpenState) == 2) {
    ctx.r3.u64 = S(ntrans::kAlreadyStarted);
    return;
  }
  if (!npool::TransportStarted(base)) {
    npool::SetWord(base, table + npool::kOpenState, -1);
    ctx.r3.u64 = S(ntrans::kNotStarted);
    return;
  }
  Caller call(ctx, base, addr::NetConnPool_Open);
  StackFrame<0x50> frame(ctx, base, 16);
  // Both handlers and the event guard are reset, so whoever opens the table has to install the
  // handlers afterwards.
  call(addr::NetHost_SetEventHandler, {table, 0, 0});
  vela::Store32(base, table + npool::kGuard, 0);
  call(addr::NetConnPool_SetReceiveHandler, {table, 0, 0});
  call(addr::NetTransport_RegisterTable, {table});
  vela::Store32(base, table + npool::kActive, 0);
  vela::Store32(base, table + npool::kJoined, 0);
  // 16 + 2 is cut to 16, so every open starts with all the slots. A smaller count has to be set
  // after the open.
  call(addr::NetHost_SetSlotCount, {table, 16});
  // The order fits the indexes UpdateSlot uses: keep-alive, stall, receive time-out, connect
  // time-out.
  call(addr::NetConnPool_SetTimeouts, {table}, {guest_values::Constant(base, npool::kKeepAlive), guest_values::Constant(base, npool::kStall),
                                                guest_values::Constant(base, npool::kReceiveTimeout),
                                                guest_values::Constant(base, npool::kConnectTimeout)});
  vela::GuestFill(base, table + npool::kText, 0, 16);
  if (text != 0)
    for (uint32_t i = 0; i < 256; ++i) {
      const uint8_t c = vela::Load8(base, text + i);
      vela::Store8(base, table + npool::kText + i, c);
      if (c == 0) break;
    }
  vela::Store32(base, table + npool::kStreamValue, stream);
  npool::SetWord(base, table + npool::kOpenState, 0);
  vela::Store16(base, table + npool::kBasePort, uint16_t(port));
  vela::Store32(base, table + npool::kWord40, 0);
  // The reset needs the started transport that was tested above. It leaves each slot free, without
  // an owner or a peer id.
  for (int32_t i = 0; i < npool::Word(base, table + npool::kSlotCount); ++i) call(addr::NetHostSlot_Reset, {npool::SlotAt(table, uint32_t(i))});
  const uint32_t local = frame.Local(0);
  call(addr::SockAddr_Make, {local, table + npool::kText, port & 0xFFFF});
  vela::Store32(base, table + npool::kPending, 0);
  if (stream == 0) {
    // Only a table with stream value 0 opens the second endpoint. A value of 1 goes on without it,
    // and any other value ends the open with the table marked -1.
    call(addr::NetConnection_Open, {table + npool::kSecond, 0, 0, 0});
  } else if (stream != 1) {
    npool::SetWord(base, table + npool::kOpenState, -1);
    ctx.r3.u64 = S(ntrans::kSetupFailed);
    return;
  }
  const int32_t opened = int32_t(call(addr::NetConn_OpenBound, {table + npool::kListen, stream, local}));
  // The table is stored as the handler's context, which is how NetHost_ListenCallback gets it back
  // in r7.
  vela::Store32(base, table + npool::kListen + ntrans::conn::kHandlerContext, table);
  vela::Store32(base, table + npool::kListen + ntrans::conn::kHandler, GACode(addr::NetHost_ListenCallback));
  vela::Store32(base, table + npool::kListen + ntrans::conn::kOwnerWord, 1);
  // Success is recorded as 0 and a failed bind as -1. The handler fields above are filled in
  // either way.
  npool::SetWord(base, table + npool::kOpenState, opened == 0 ? 0 : -1);
  ctx.r3.u64 = S(opened);
}

// r3 slot: its connection made, closed, with the slot message routine as its handler.
PPC_FUNC(NetHostSlot_Init) {
  Caller call(ctx, base, addr::NetHostSlot_Init);
  const uint32_t slot = ctx.r3.u32;
  call(addr::NetConnection_Init, {slot + npool::kConnection});
  npool::SetWord(base, slot + npool::kPeerId, -1);
  npool::ZeroFloats(base, slot);
  npool::SetWord(base, slot + npool::kState, npool::kClosed);
  npool::SetWord(base, slot + npool::kWord2516, -1);
  vela::Store32(base, slot + npool::kOwnerTable, 0);
  vela::Store32(base, slot + npool::kFailedSends, 0);
  // The handler is stored as a guest code address, as it is called from guest memory. Its context
  // is the slot, so a message on the connection leads straight back to the slot that owns it.
  vela::Store32(base, slot + npool::kConnection + ntrans::conn::kHandler, GACode(addr::NetHostSlot_OnMessage));
  vela::Store32(base, slot + npool::kConnection + ntrans::conn::kHandlerContext, slot);
}

// r3 table: both endpoints and the 16 slots made, closed.
PPC_FUNC(NetHost_Init) {
  Caller call(ctx, base, addr::NetHost_Init);
  const uint32_t table = ctx.r3.u32;
  call(addr::NetConnection_Init, {table + npool::kListen});
  call(addr::NetConnection_Init, {table + npool::kSecond});
  // All 16 slots are made, whatever the slot count, because the count can be changed later without
  // making slots again.
  for (int32_t i = int32_t(npool::kMaxSlots) - 1; i >= 0; --i) call(addr::NetHostSlot_Init, {npool::SlotAt(table, uint32_t(i))});
  // The four time-outs share one default until NetConnPool_Open gives each its own value.
  for (uint32_t i = 0; i < 4; ++i)
    guest_values::PutFloat(base, table + npool::kTimeouts + 4 * i, guest_values::Constant(base, npool::kTimeoutDefault));
  npool::SetWord(base, table + npool::kOpenState, npool::kClosed);
  vela::Store32(base, table + npool::kRefuse, 0);
}

}  // namespace guest

namespace guest::net_pool {
namespace {

constexpr uint32_t kResendInterval = 0x82004B40u, kHandshakeStep = 0x82000A30u, kHandshakeLimit = 0x8201FA54u;
// The handshake's kinds: the calling side sends a request, the accepting side answers accepted or
// refused, and the caller replies with a confirm. The first byte of a control payload carries the
// kind.
constexpr uint8_t kRequest = 1, kAccepted = 2, kConfirm = 3, kRefused = 4;
constexpr uint32_t kMaxFailedSends = 8;
constexpr uint32_t kStalledEvent = 3;
constexpr uint32_t kConnectStatusLost = 3;

double SlotFloat(const uint8_t* base, uint32_t address) { return gv::FloatAt(base, address); }
void SetSlotFloat(uint8_t* base, uint32_t address, double v) { gv::PutFloat(base, address, v); }
// Bytes 2 and 3 of a socket address hold the port, after the 16-bit family.
uint16_t LocalPort(const uint8_t* base, uint32_t slot) {
  return vela::Load16(base, slot + kConnection + ntrans::head::kLocal + 2);
}

// A control message's answer: counted as sent, or one more failure (nine in a row end the slot).
bool CountControlSend(Caller& call, uint8_t* base, uint32_t slot, int32_t result) {
  // One success clears the count, so only failures in a row add up.
  if (result >= 0) {
    vela::Store32(base, slot + kFailedSends, 0);
    return true;
  }
  const uint32_t failures = vela::Load32(base, slot + kFailedSends) + 1;
  vela::Store32(base, slot + kFailedSends, failures);
  // The test is for more than 8, so the ninth failure disconnects the slot. The answer is false
  // for each failure, which keeps the caller from counting the message as sent.
  if (failures > kMaxFailedSends) call(addr::NetPoolSlot_Disconnect, {slot, 0});
  return false;
}

}  // namespace
}  // namespace guest::net_pool

namespace guest {

// r3 slot, r4 payload, r5 length, r6 channel, r7 message (0 for none): the handshake, then the slot's messages
// to the table's data handler once it is connected.
PPC_FUNC(NetPoolSlot_OnMessage) {
  Caller call(ctx, base, addr::NetPoolSlot_OnMessage);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t slot = ctx.r3.u32, payload = ctx.r4.u32, length = ctx.r5.u32, channel = ctx.r6.u32,
                 message = ctx.r7.u32;
  // Without a message record, the payload counts as plain data.
  const bool control = message != 0 && (vela::Load8(base, message + 2) & ntrans::kControlFlag);
  const int32_t state = npool::Word(base, slot + npool::kState);
  const uint8_t kind = length > 0 || control ? vela::Load8(base, payload) : 0;
  // The state is set before the event, so a handler that sends to the new peer straight away
  // passes the kConnected test in NetHostSlot_Send.
  const auto connect = [&] {
    npool::SetWord(base, slot + npool::kState, npool::kConnected);
    call(addr::NetHost_FireEvent, {vela::Load32(base, slot + npool::kOwnerTable), vela::Load32(base, slot + npool::kPeerId),
                                   npool::kJoinedEvent});
  };
  if (state == npool::kAccepting) {
    // Data connects the slot just as a confirm does, so a lost confirm does not hold the peer up.
    // A repeated request does not connect it: the peer has not seen the acceptance yet, and
    // UpdateSlot goes on resending it.
    if (int32_t(length) > 0 || (control && kind != npool::kRequest)) connect();
  } else if (state == npool::kConnecting && control) {
    // The port is in payload bytes 2 and 3, so a shorter message cannot be used.
    if (kind == npool::kAccepted && length >= 4) {
      const uint32_t peer = frame.Local(0);
      vela::GuestFill(base, peer, 0, 16);
      vela::Store16(base, peer, 2);
      // The request went to the peer's listening port, but the peer serves this connection from
      // its slot's own port. The address is rebuilt with family 2 (IPv4), the port from the
      // message and the address already known, so that the confirm and all later messages go to
      // that slot.
      vela::Store16(base, peer + 2, vela::Load16(base, payload + 2));
      vela::Store32(base, peer + 4, vela::Load32(base, slot + npool::kConnection + ntrans::head::kPeerAddress));
      call(addr::NetSocket_SetPeer, {slot + npool::kConnection, peer});
      const int32_t sent = int32_t(call(addr::NetHostSlot_SendControl, {slot, npool::kConfirm, 0}));
      if (sent < 0) {
        const uint32_t failures = vela::Load32(base, slot + npool::kFailedSends) + 1;
        vela::Store32(base, slot + npool::kFailedSends, failures);
        // Returning here matters: going on to connect() would overwrite the closing state just
        // set. With fewer failures, the slot connects even though the confirm was not sent, as its
        // first data message can take the confirm's place.
        if (failures > npool::kMaxFailedSends) {
          call(addr::NetPoolSlot_Disconnect, {slot, 0});
          return;
        }
      } else {
        vela::Store32(base, slot + npool::kFailedSends, 0);
      }
      connect();
    } else if (kind == npool::kRefused) {
      call(addr::NetPoolSlot_Disconnect, {slot, 1});
      return;
    }
  }
  // The state is read again because the handshake above may have changed it. A data message that
  // completed the handshake is therefore also delivered in this same call.
  if (npool::Word(base, slot + npool::kState) != npool::kConnected) return;
  // Control messages stop here and do not reach the table's data handler. In a connected slot, a
  // refusal ends the connection and the other kinds are ignored.
  if (control) {
    if (kind == npool::kRefused) call(addr::NetPoolSlot_Disconnect, {slot, 1});
    return;
  }
  if (length != 0)
    call(addr::NetConnPool_CallReceiveHandler, {vela::Load32(base, slot + npool::kOwnerTable),
                                                vela::Load32(base, slot + npool::kPeerId), payload, length, channel});
}

// r3 slot, r5 byte budget, r6 packet budget, r7 packets-sent counter, f1 elapsed seconds: the handshake's
// resends and time-outs, the keep-alive and the receive time-outs, then the connection's own update.
void net_pool::UpdateSlot(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint16_t protocol) {
  // The arguments are copied first, because the calls below reuse the registers.
  const uint32_t slot = ctx.r3.u32, bytes = ctx.r5.u32, packets = ctx.r6.u32, counter = ctx.r7.u32;
  const double dt = ctx.f1.f64;
  const int32_t state = npool::Word(base, slot + npool::kState);
  // This completes an earlier NetPoolSlot_Disconnect: the connection is closed and the slot is
  // released. The connection's own update is skipped.
  if (state == npool::kClosing) {
    call(addr::NetPoolSlot_Close, {slot, 0});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t table = vela::Load32(base, slot + npool::kOwnerTable);
  const double zero = guest_values::Constant(base, ntrans::kFloatZero);
  const auto timeout = [&](uint32_t i) { return npool::SlotFloat(base, table + npool::kTimeouts + 4 * i); };
  const uint32_t c = slot + npool::kConnection;
  if (state == npool::kConnecting || state == npool::kAccepting) {
    npool::SetSlotFloat(base, slot + 0, npool::SlotFloat(base, slot + 0) + dt);
    // The clock is tested before the elapsed time is added. With an interval of 1.0 and passes of
    // 0.25, five passes bring it to 1.25 and the sixth sends. A newly opened slot starts at zero,
    // so its first message also waits out the interval.
    if (npool::SlotFloat(base, slot + 4) > guest_values::Constant(base, npool::kResendInterval)) {
      npool::SetSlotFloat(base, slot + 4, zero);
      // The total time is looked at only when a resend is due, so the disconnect can come up to
      // about one interval after the limit.
      if (npool::SlotFloat(base, slot + 0) > timeout(3)) {
        call(addr::NetPoolSlot_Disconnect, {slot, 0});
      } else {
        // Each resend adds a fixed step to a third clock. This gives the handshake a second limit,
        // tied to the number of messages sent rather than to the time passed.
        npool::SetSlotFloat(base, slot + 8, npool::SlotFloat(base, slot + 8) + guest_values::Constant(base, npool::kHandshakeStep));
        int32_t sent = 0;
        if (state == npool::kAccepting) {
          // While kRefuse is set, accepting slots answer their peers with a refusal. Both answers
          // carry the slot's local port, but only the accepted one makes the peer move to it.
          const uint8_t kind = vela::Load32(base, table + npool::kRefuse) == 0 ? npool::kAccepted : npool::kRefused;
          sent = int32_t(call(addr::NetHostSlot_SendControl, {slot, kind, npool::LocalPort(base, slot)}));
        } else {
          sent = int32_t(call(addr::NetHostSlot_SendControl, {slot, npool::kRequest, protocol}));
        }
        // The counter belongs to the caller and goes up only for messages that were sent.
        if (npool::CountControlSend(call, base, slot, sent)) vela::Store32(base, counter, vela::Load32(base, counter) + 1);
      }
    } else if (npool::SlotFloat(base, slot + 8) > guest_values::Constant(base, npool::kHandshakeLimit)) {
      call(addr::NetPoolSlot_Disconnect, {slot, 0});
    } else {
      npool::SetSlotFloat(base, slot + 4, npool::SlotFloat(base, slot + 4) + dt);
    }
  } else if (state == npool::kConnected) {
    // NetDatagram_Send puts this clock back to zero whenever something goes out, so it measures
    // the time since the last send. The quiet clock read below is a separate one.
    npool::SetSlotFloat(base, c + ntrans::head::kIdle, npool::SlotFloat(base, c + ntrans::head::kIdle) + dt);
    if (call(addr::Console_XNetGetConnectStatus, {vela::Load32(base, c + ntrans::head::kPeerAddress)}) ==
        npool::kConnectStatusLost)
      call(addr::NetPoolSlot_Disconnect, {slot, 0});
    const double quiet = npool::SlotFloat(base, c + ntrans::conn::kQuiet);
    // Only one of the three branches runs in a pass, so a pass that flushes leaves the quiet
    // time-outs to a later one.
    if (timeout(0) > zero && npool::SlotFloat(base, c + ntrans::head::kIdle) > timeout(0)) {
      const int32_t sent = int32_t(call(addr::NetConn_Flush, {c, counter}));
      npool::CountControlSend(call, base, slot, sent);
    } else if (timeout(2) > zero && quiet > timeout(2)) {
      call(addr::NetPoolSlot_Disconnect, {slot, 0});
    } else if (timeout(1) > zero && quiet > timeout(1)) {
      // Nothing records that the event was raised, so it comes again on each pass that gets here
      // while the peer stays quiet.
      call(addr::NetHost_FireEvent, {table, vela::Load32(base, slot + npool::kPeerId), npool::kStalledEvent});
    }
    const uint32_t t = ntrans::Transport(base);
    const uint32_t backlog = call(addr::NetConn_ChannelBacklog, {c, 1});
    // Each connected slot adds the backlog of its channel 1 to one word of the transport, which
    // thus holds a sum over the slots.
    vela::Store32(base, t + 20, vela::Load32(base, t + 20) + backlog);
  }
  // The calls above may have changed f1, and the connection's update expects the elapsed time
  // there.
  ctx.f1.f64 = dt;
  call.Tail(addr::NetConn_Update, {c, 0, bytes, packets, counter});
}

PPC_FUNC(NetPoolSlot_Update) {
  Caller call(ctx, base, addr::NetPoolSlot_Update);
  net_pool::UpdateSlot(ctx, call, base, net_pool::kReleaseProtocol);
}

// r3 slot: the refusal (kind 4 with the slot's local port) to its peer.
PPC_FUNC(NetPoolSlot_Refuse) {
  Caller call(ctx, base, addr::NetPoolSlot_Refuse);
  const uint32_t slot = ctx.r3.u32;
  const int32_t sent = int32_t(call(addr::NetHostSlot_SendControl, {slot, npool::kRefused, npool::LocalPort(base, slot)}));
  // Apart from the failure count, the slot stays as it is: sending a refusal does not close it,
  // unless this is the ninth failure in a row.
  npool::CountControlSend(call, base, slot, sent);
}

// The slot connection's handler (r3 payload, r4 length, r5 channel, r6 message, r7 the slot).
PPC_FUNC(NetPoolSlot_MessageThunk) {
  Caller call(ctx, base, addr::NetPoolSlot_MessageThunk);
  // All five values are read before the call, because the slot moves from r7 to r3 and the others
  // each move up one register.
  const uint64_t payload = ctx.r3.u64, length = ctx.r4.u64, channel = ctx.r5.u64, message = ctx.r6.u64,
                 slot = ctx.r7.u64;
  call.Tail(addr::NetPoolSlot_OnMessage, {slot, payload, length, channel, message, slot});
}

}  // namespace guest
