// One datagram: a big-endian 16-bit payload length, the payload (one endpoint message) and, in the room left
// of 1,264 bytes, side-channel bytes. Both directions go through the one packet buffer.
#include "guest/console/net/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_transport {
namespace {

void AddWord(uint8_t* base, uint32_t address, uint32_t n) { vela::Store32(base, address, vela::Load32(base, address) + n); }

}  // namespace
}  // namespace guest::net_transport

namespace guest {

namespace ntrans = net_transport;

// r3 head, r4 payload, r5 length n: r3 = n when the whole datagram went out, the byte count sent when only
// part did, or -7 (no socket, a payload over 1,262 bytes, a socket error).
PPC_FUNC(NetDatagram_Send) {
  const uint32_t head = ctx.r3.u32, payload = ctx.r4.u32, n = ctx.r5.u32;
  const uint32_t handle = vela::Load32(base, head + ntrans::head::kHandle);
  if (handle == ntrans::kNoSocket || n > ntrans::kMaxPayload) {
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  Caller call(ctx, base, addr::NetDatagram_Send);
  const uint32_t buffer = GA(ntrans::kPacketBuffer);
  vela::Store16(base, buffer, uint16_t(n));
  vela::GuestCopy(base, buffer + 2, payload, n);
  const uint32_t side = call(addr::NetSideStream_TakeOutgoing, {head, buffer + 2 + n, ntrans::kMaxPayload - n});
  const uint32_t t = ntrans::Transport(base);
  ntrans::AddWord(base, t + ntrans::tr::kSideBytesSent, side);
  const uint32_t length = 2 + n + side;
  const int32_t sent =
      (vela::Load32(base, head + ntrans::head::kFlags) & ntrans::kStream)
          ? int32_t(call(addr::NetDll_send, {handle, buffer, length, 0}))
          : int32_t(call(addr::Console_sendto, {handle, buffer, length, 0, head + ntrans::head::kPeer, 16}));
  if (sent < 0) {
    call(addr::Console_WSAGetLastError);
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  guest_values::PutFloat(base, head + ntrans::head::kIdle, 0.0);
  ntrans::AddWord(base, t + ntrans::tr::kDatagramsSent, 1);
  ntrans::AddWord(base, t + ntrans::tr::kPayloadBytesSent, n);
  ntrans::AddWord(base, t + ntrans::tr::kWireBytes, n + ntrans::kPerDatagramOverhead);
  vela::Store32(base, t + ntrans::tr::kWireMinusPayload,
                vela::Load32(base, t + ntrans::tr::kWireBytes) - vela::Load32(base, t + ntrans::tr::kPayloadBytesSent));
  ntrans::AddWord(base, t + ntrans::tr::kOverheadBytes, ntrans::kPerDatagramOverhead);
  ctx.r3.u64 = uint32_t(sent) == length ? n : uint32_t(sent);
}

// r3 head, r4 destination, r5 its room: r3 = the payload length, -7 (no socket), -17 (a socket error, a
// datagram too long for the packet buffer) or -18 (nothing waiting, a stranger's datagram on a head with a
// fixed peer, or a datagram whose length word does not fit what arrived or the destination's room). The bytes
// behind the payload go to the incoming side channel.
PPC_FUNC(NetDatagram_Receive) {
  const uint32_t head = ctx.r3.u32, destination = ctx.r4.u32, room = ctx.r5.u32;
  const uint32_t handle = vela::Load32(base, head + ntrans::head::kHandle);
  if (handle == ntrans::kNoSocket) {
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  Caller call(ctx, base, addr::NetDatagram_Receive);
  StackFrame<0x50> frame(ctx, base, 32);
  const uint32_t buffer = GA(ntrans::kPacketBuffer);
  const uint32_t flags = vela::Load32(base, head + ntrans::head::kFlags);
  int32_t received = 0;
  if (flags & ntrans::kStream) {
    received = int32_t(call(addr::NetDll_recv, {handle, buffer, ntrans::kDatagramSize, 0}));
  } else {
    const uint32_t sender = frame.Local(0), sender_size = frame.Local(16);
    vela::GuestFill(base, sender, 0, 16);
    vela::Store32(base, sender_size, 16);
    received = int32_t(call(addr::Console_recvfrom, {handle, buffer, ntrans::kDatagramSize, 0, sender, sender_size}));
    if (received > 0) {
      if (flags & ntrans::kPeerFixed) {
        if (vela::Load32(base, sender + 4) != vela::Load32(base, head + ntrans::head::kPeerAddress)) {
          ctx.r3.u64 = S(ntrans::kNothingReceived);
          return;
        }
      } else {
        const uint32_t peer = head + ntrans::head::kPeer;
        vela::GuestFill(base, peer, 0, 16);
        vela::Store16(base, peer, 2);
        vela::Store16(base, peer + 2, vela::Load16(base, sender + 2));
        vela::Store32(base, peer + 4, vela::Load32(base, sender + 4));
      }
    }
  }
  if (received < 0) {
    const uint32_t error = call(addr::Console_WSAGetLastError);
    ctx.r3.u64 = S(error == ntrans::kWouldBlock ? ntrans::kNothingReceived : ntrans::kSocketError);
    return;
  }
  // What arrived comes from another console: its length word must fit the datagram and the destination.
  const uint32_t n = vela::Load16(base, buffer);
  if (received < 2 || n > uint32_t(received) - 2 || n > room) {
    ctx.r3.u64 = S(ntrans::kNothingReceived);
    return;
  }
  const uint32_t side = uint32_t(received) - n - 2;
  if (side != 0) call(addr::NetSideStream_StoreIncoming, {head, buffer + 2 + n, side});
  vela::GuestCopy(base, destination, buffer + 2, n);
  ctx.r3.u64 = n;
}

}  // namespace guest
