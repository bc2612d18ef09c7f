// The transport record: creation, start and stop, the console network's start for online play, the local
// address, statistics, the list of connection tables and the per-frame update.
#include <algorithm>

#include "guest/console/net/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_transport {
namespace {

int32_t TransportState(const uint8_t* base, uint32_t t) { return int32_t(vela::Load32(base, t + tr::kState)); }
void SetState(uint8_t* base, uint32_t t, int32_t state) { vela::Store32(base, t + tr::kState, uint32_t(state)); }
void StoreZeroFloat(uint8_t* base, uint32_t address) {
  guest_values::PutFloat(base, address, guest_values::Constant(base, kFloatZero));
}

// The statistics words each reset group clears.
constexpr uint32_t kGroup2Words[] = {80, 84, 88, 96, 100, 108, 112, 116, 120, 124, 128, 132, 140};
constexpr uint32_t kGroup1Words[] = {52, 56, 60, 64, 68, 72, 76};
constexpr uint32_t kGroup0Words[] = {4, 8, 12, 20, 24, 28, 32, 36, 40, 44, 48, 92, 104, 136, 144};

}  // namespace
}  // namespace guest::net_transport

namespace guest {

namespace ntrans = net_transport;

PPC_FUNC(NetTransport_Create) {
  Caller call(ctx, base, addr::NetTransport_Create);
  const uint32_t t = ctx.r3.u32;
  call(addr::NetTransport_Init, {t});
  ctx.r3.u64 = t;
}

// r3 transport: starts its timer and registers it as the one transport, unless one is registered already.
PPC_FUNC(NetTransport_Init) {
  Caller call(ctx, base, addr::NetTransport_Init);
  const uint32_t t = ctx.r3.u32;
  call(addr::Timer_Start, {t + ntrans::tr::kTimer});
  if (ntrans::Transport(base) != 0) {
    ntrans::SetState(base, t, ntrans::kStateFailed);
  } else {
    vela::Store32(base, GA(ntrans::kTransportWord), t);
    vela::Store8(base, t + ntrans::tr::kReceiveSuspend, 0);
    vela::Store8(base, t + ntrans::tr::kSendSuppress, 0);
    ntrans::SetState(base, t, ntrans::kStateCreated);
  }
  ctx.r3.u64 = t;
}

PPC_FUNC(NetContext_Shutdown) { TailA(ctx, base, addr::NetTransport_Detach); }

// r3 transport: asks for the title's console address until the answer is no longer pending (0);
// r3 = -17 when the console has no address (flag bit 0), else 0.
PPC_FUNC(NetContext_WaitTitleAddress) {
  Caller call(ctx, base, addr::NetContext_WaitTitleAddress);
  const uint32_t t = ctx.r3.u32;
  uint32_t flags = 0;
  do {
    flags = call(addr::Console_XNetGetTitleXnAddr, {t + ntrans::tr::kTitleAddress});
    vela::Store32(base, t + ntrans::tr::kTitleFlags, flags);
  } while (flags == 0);
  ctx.r3.u64 = (flags & 1) ? S(ntrans::kSocketError) : 0;
}

PPC_FUNC(NetTransport_Shutdown) {
  Caller call(ctx, base, addr::NetTransport_Shutdown);
  call(addr::NetContext_SetClosed, {ctx.r3.u32});
  call(addr::Console_XOnlineCleanup);
  ctx.r3.u64 = 0;
}

// r3 transport, r4 start argument (0 for online play): the transport's start, then the console network stack.
PPC_FUNC(NetContext_StartOnline) {
  Caller call(ctx, base, addr::NetContext_StartOnline);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t t = ctx.r3.u32, argument = ctx.r4.u32;
  const uint32_t started = call(addr::NetTransport_Start, {t, argument});
  if (started != 0) {
    ctx.r3.u64 = S(int32_t(started));
    return;
  }
  const auto fail = [&](int32_t code) {
    ntrans::SetState(base, t, ntrans::kStateFailed);
    ctx.r3.u64 = S(code);
  };
  if (argument != 0) return fail(ntrans::kUnsupported);
  const uint32_t params = frame.Local(0);
  vela::GuestFill(base, params, 0, 13);
  vela::Store8(base, params + 0, 13);   // size of the record
  vela::Store8(base, params + 1, 1);    // flags
  vela::Store8(base, params + 2, 32);   // datagram sockets
  vela::Store8(base, params + 8, 128);  // QoS data limit, in 4-byte units
  if (call(addr::Console_XNetStartup, {params}) != 0) return fail(ntrans::kSetupFailed);
  if (call(addr::Console_XOnlineStartup) != 0) return fail(ntrans::kSetupFailed);
  call(addr::NetContext_WaitTitleAddress, {t});
  call(addr::NetByteRing_Set, {GA(ntrans::kOutgoingRing), GA(ntrans::kOutgoingStorage), ntrans::kSideRingCapacity});
  call(addr::NetByteRing_Set, {GA(ntrans::kIncomingRing), GA(ntrans::kIncomingStorage), ntrans::kSideRingCapacity});
  call(addr::NetTransport_SetLocalAddress, {t, 0});
  ntrans::SetState(base, t, ntrans::kStateStarted);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Net_EmptyRoutine) {}

// r3 transport, r4 group: 0 clears every statistics word, 1 the counters of the current update, 2 the
// per-snapshot accumulators.
PPC_FUNC(NetContext_ResetStats) {
  const uint32_t t = ctx.r3.u32, group = ctx.r4.u32;
  if (group == 2 || group == 0)
    for (const uint32_t w : ntrans::kGroup2Words) vela::Store32(base, t + w, 0);
  if (group == 1 || group == 0)
    for (const uint32_t w : ntrans::kGroup1Words) vela::Store32(base, t + w, 0);
  if (group == 0) {
    for (const uint32_t w : ntrans::kGroup0Words) vela::Store32(base, t + w, 0);
    ntrans::StoreZeroFloat(base, t + ntrans::tr::kSnapshotFloat);
  }
}

// r3 transport, r4 value: removes the first table entry equal to r4, moving the later ones down.
PPC_FUNC(NetPoolList_Remove) {
  const uint32_t t = ctx.r3.u32, value = ctx.r4.u32;
  const uint32_t count = vela::Load32(base, t + ntrans::tr::kTableCount);
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, t + ntrans::tr::kTables + 4 * i) != value) continue;
    const uint32_t left = count - 1;
    vela::Store32(base, t + ntrans::tr::kTableCount, left);
    for (uint32_t j = i; j < left; ++j)
      vela::Store32(base, t + ntrans::tr::kTables + 4 * j, vela::Load32(base, t + ntrans::tr::kTables + 4 * (j + 1)));
    vela::Store32(base, t + ntrans::tr::kTables + 4 * left, 0);
    return;
  }
}

// r3 socket address, r4 text buffer: the address's four bytes as text; r3 = r4.
PPC_FUNC(NetAddr_FormatText) {
  Caller call(ctx, base, addr::NetAddr_FormatText);
  const uint32_t address = vela::Load32(base, ctx.r3.u32 + 4), buffer = ctx.r4.u32;
  call(addr::FormatString, {buffer, GA(ntrans::kAddressFormat), address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                            address & 0xFF});
  ctx.r3.u64 = buffer;
}

PPC_FUNC(NetContext_SetClosed) {
  const uint32_t t = ctx.r3.u32;
  if (ntrans::TransportState(base, t) != ntrans::kStateCreated) ntrans::SetState(base, t, ntrans::kStateCreated);
}

PPC_FUNC(NetTransport_Nop) {}

// r3 table: appended to the transport's list of 32; r3 = 0, or -8 without a transport or room.
PPC_FUNC(NetTransport_RegisterTable) {
  const uint32_t table = ctx.r3.u32, t = ntrans::Transport(base);
  const uint32_t count = t ? vela::Load32(base, t + ntrans::tr::kTableCount) : 0;
  if (t == 0 || count >= ntrans::tr::kMaxTables) {
    ctx.r3.u64 = S(ntrans::kSetupFailed);
    return;
  }
  vela::Store32(base, t + ntrans::tr::kTables + 4 * count, table);
  vela::Store32(base, t + ntrans::tr::kTableCount, count + 1);
  ctx.r3.u64 = 0;
}

PPC_FUNC(NetContext_RemovePool) {
  const uint32_t table = ctx.r3.u32, t = ntrans::Transport(base);
  if (t == 0) return;
  Caller call(ctx, base, addr::NetContext_RemovePool);
  call.Tail(addr::NetPoolList_Remove, {t, table});
}

// r3 16-byte destination, r4 dotted address text or 0, r5 port.
PPC_FUNC(SockAddr_Make) {
  Caller call(ctx, base, addr::SockAddr_Make);
  const uint32_t destination = ctx.r3.u32, text = ctx.r4.u32, port = ctx.r5.u32;
  vela::GuestFill(base, destination, 0, 16);
  vela::Store16(base, destination, 2);
  vela::Store16(base, destination + 2, uint16_t(port));
  const uint32_t address = text ? call(addr::NetDll_inet_addr, {text}) : 0;
  vela::Store32(base, destination + 4, address);
}

PPC_FUNC(NetTransport_Detach) {
  Caller call(ctx, base, addr::NetTransport_Detach);
  call(addr::NetContext_SetClosed, {ctx.r3.u32});
  vela::Store32(base, GA(ntrans::kTransportWord), 0);
}

// r3 transport, r4 dotted address text or 0: the text (at most 15 characters are kept in its 16-byte field)
// and the address it gives; no text is any address.
PPC_FUNC(NetTransport_SetLocalAddress) {
  Caller call(ctx, base, addr::NetTransport_SetLocalAddress);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t t = ctx.r3.u32, text = ctx.r4.u32;
  const uint32_t address = frame.Local(0);
  call(addr::SockAddr_Make, {address, text, 0});
  uint32_t n = 0;
  if (text != 0)
    for (; n < 15; ++n) {
      const uint8_t c = vela::Load8(base, text + n);
      if (c == 0) break;
      vela::Store8(base, t + ntrans::tr::kLocalText + n, c);
    }
  vela::Store8(base, t + ntrans::tr::kLocalText + n, 0);
  vela::Store32(base, t + ntrans::tr::kLocalAddress, vela::Load32(base, address + 4));
}

// r3 transport, r4 argument: r3 = 0, or -10 when it is started already.
PPC_FUNC(NetTransport_Start) {
  Caller call(ctx, base, addr::NetTransport_Start);
  const uint32_t t = ctx.r3.u32, argument = ctx.r4.u32;
  if (ntrans::TransportState(base, t) == ntrans::kStateStarted) {
    ctx.r3.u64 = S(ntrans::kAlreadyStarted);
    return;
  }
  call(addr::Timer_LapMilliseconds, {t + ntrans::tr::kTimer});
  ntrans::StoreZeroFloat(base, t + ntrans::tr::kInterval);
  vela::GuestFill(base, t + ntrans::tr::kTables, 0, 4 * ntrans::tr::kMaxTables);
  vela::Store32(base, t + ntrans::tr::kStartArgument, argument);
  vela::Store32(base, t + ntrans::tr::kTableCount, 0);
  ntrans::SetState(base, t, ntrans::kStateStarted);
  vela::GuestFill(base, t + ntrans::tr::kLocalText, 0, 16);
  call(addr::NetTransport_SetLocalAddress, {t, GA(ntrans::kLocalAddressText)});
  call(addr::NetContext_ResetStats, {t, 0});
  ntrans::StoreZeroFloat(base, t + ntrans::tr::kRateTime);
  ntrans::StoreZeroFloat(base, t + ntrans::tr::kPacketCredit);
  vela::Store32(base, t + ntrans::tr::kByteRate, 3072);
  vela::Store32(base, t + ntrans::tr::kByteCredit, 0);
  vela::Store32(base, t + ntrans::tr::kPacketRate, 12);
  ctx.r3.u64 = 0;
}

// r3 transport: services every registered table in list order (the count is read again after each).
PPC_FUNC(NetTransport_ServiceTables) {
  Caller call(ctx, base, addr::NetTransport_ServiceTables);
  const uint32_t t = ctx.r3.u32;
  for (uint32_t i = 0; i < vela::Load32(base, t + ntrans::tr::kTableCount); ++i)
    call(addr::NetHost_Service, {vela::Load32(base, t + ntrans::tr::kTables + 4 * i)});
}

// r3 mode: 0 and 2 pump the transport and service its tables, 1 only pumps; other modes do nothing.
PPC_FUNC(Net_Update) {
  const uint32_t t = ntrans::Transport(base), mode = ctx.r3.u32;
  if (t == 0 || mode > 2) return;
  Caller call(ctx, base, addr::Net_Update);
  const uint32_t flags = t + ntrans::tr::kUpdateFlags;
  vela::Store32(base, flags, vela::Load32(base, flags) | ntrans::kPumping);
  call(addr::NetTransport_Pump, {t, mode});
  if (mode != 1) {
    vela::Store32(base, flags, vela::Load32(base, flags) | ntrans::kServicingTables);
    call(addr::NetTransport_ServiceTables, {t});
    vela::Store32(base, flags, vela::Load32(base, flags) & ~ntrans::kServicingTables);
  }
  vela::Store32(base, flags, vela::Load32(base, flags) & ~ntrans::kPumping);
}

// f1: kept as a float in a word that nothing reads.
PPC_FUNC(Net_StoreFloat) { guest_values::PutFloat(base, GA(ntrans::kStoredFloat), ctx.f1.f64); }

}  // namespace guest
