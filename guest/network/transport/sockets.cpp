// The socket head at the start of every connection: creating, binding, connecting and closing its socket,
// the non-blocking switch, and the conversions between socket addresses and console addresses.
#include "guest/console/net/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ntrans = net_transport;

// r3 head, r4 0 or 1: ioctlsocket FIONBIO; r3 = 0, or the socket layer's negative result.
PPC_FUNC(Socket_SetNonBlocking) {
  Caller call(ctx, base, addr::Socket_SetNonBlocking);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t value = frame.Local(0);
  vela::Store32(base, value, ctx.r4.u32);
  const int32_t result = int32_t(call(addr::Console_ioctlsocket, {vela::Load32(base, ctx.r3.u32 + ntrans::head::kHandle),
                                                                  ntrans::kFionbio, value}));
  ctx.r3.u64 = result >= 0 ? 0 : S(result);
}

PPC_FUNC(NetSocket_CloseHandle) {
  Caller call(ctx, base, addr::NetSocket_CloseHandle);
  call.Tail(addr::Console_closesocket, {vela::Load32(base, ctx.r3.u32 + ntrans::head::kHandle)});
}

// r4 socket address, r5 36-byte console address result: r3 = 1 when the console maps the IPv4 address.
PPC_FUNC(NetAddr_ToXnAddr) {
  Caller call(ctx, base, addr::NetAddr_ToXnAddr);
  const uint32_t answer = call(addr::Console_XNetInAddrToXnAddr, {vela::Load32(base, ctx.r4.u32 + 4), ctx.r5.u32, 0});
  ctx.r3.u64 = answer == 0 ? 1 : 0;
}

// r4 console address, r5 key id, r6 16-byte result: r3 = 1 with the socket address of its IPv4 address
// (port 0), or 0 with the result untouched.
PPC_FUNC(XnAddr_ToSockAddr) {
  Caller call(ctx, base, addr::XnAddr_ToSockAddr);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t result = ctx.r6.u32, ina = frame.Local(0);
  if (call(addr::Console_XNetXnAddrToInAddr, {ctx.r4.u32, ctx.r5.u32, ina}) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t address = vela::Load32(base, ina);
  vela::GuestFill(base, result, 0, 16);
  vela::Store16(base, result, 2);
  vela::Store32(base, result + 4, address);
  ctx.r3.u64 = 1;
}

// r3 head: a socket when it has none, a blocking-off TCP socket for a stream head, else a VDP datagram socket.
PPC_FUNC(NetConnection_CreateSocket) {
  const uint32_t head = ctx.r3.u32;
  if (vela::Load32(base, head + ntrans::head::kHandle) != ntrans::kNoSocket) return;
  Caller call(ctx, base, addr::NetConnection_CreateSocket);
  StackFrame<0x50> frame(ctx, base, 16);
  if (vela::Load32(base, head + ntrans::head::kFlags) & ntrans::kStream) {
    const uint32_t handle = call(addr::Console_socket, {2, 1, 6});
    vela::Store32(base, head + ntrans::head::kHandle, handle);
    const uint32_t one = frame.Local(0);
    vela::Store32(base, one, 1);
    call(addr::Console_ioctlsocket, {handle, 1, one});
  } else {
    vela::Store32(base, head + ntrans::head::kHandle, call(addr::Console_socket, {2, 2, ntrans::kVdpProtocol}));
  }
}

// r3 head, r4 16-byte local address: bound (and listening for a stream head) and non-blocking; r3 = 0, or
// -8 with the socket closed and the head marked failed.
PPC_FUNC(NetSocket_Bind) {
  Caller call(ctx, base, addr::NetSocket_Bind);
  const uint32_t head = ctx.r3.u32;
  vela::GuestCopy(base, head + ntrans::head::kLocal, ctx.r4.u32, 16);
  const uint32_t handle = vela::Load32(base, head + ntrans::head::kHandle);
  int32_t result = int32_t(call(addr::Console_bind, {handle, head + ntrans::head::kLocal, 16}));
  if ((vela::Load32(base, head + ntrans::head::kFlags) & ntrans::kStream) && result != -1)
    result = int32_t(call(addr::NetDll_listen, {handle, 0x7FFFFFFF}));
  int32_t blocking = 0;
  if (result != -1) blocking = int32_t(call(addr::Socket_SetNonBlocking, {head, 1}));
  if (result == -1 || blocking < 0) {
    call(addr::Console_closesocket, {handle});
    vela::Store32(base, head + ntrans::head::kHandle, ntrans::kNoSocket);
    vela::Store32(base, head + ntrans::head::kFlags, vela::Load32(base, head + ntrans::head::kFlags) | ntrans::kFailed);
    ctx.r3.u64 = S(ntrans::kSetupFailed);
    return;
  }
  ctx.r3.u64 = 0;
}

// r3 head: a stream head connects to its peer; a datagram head only needs one. r3 = 0, -1 (no peer), -3 (no
// started transport), -16 (refused) or -17 (connected already, or failed).
PPC_FUNC(NetSocket_Connect) {
  const uint32_t head = ctx.r3.u32, t = ntrans::Transport(base);
  if (t == 0 || int32_t(vela::Load32(base, t + ntrans::tr::kState)) != ntrans::kStateStarted) {
    ctx.r3.u64 = S(ntrans::kNotStarted);
    return;
  }
  const uint32_t flags = vela::Load32(base, head + ntrans::head::kFlags);
  if (!(flags & ntrans::kPeerFixed)) {
    ctx.r3.u64 = S(ntrans::kNoPeer);
    return;
  }
  if (flags & (ntrans::kConnected | ntrans::kFailed)) {
    ctx.r3.u64 = S(ntrans::kSocketError);
    return;
  }
  if (!(flags & ntrans::kStream)) {
    ctx.r3.u64 = 0;
    return;
  }
  Caller call(ctx, base, addr::NetSocket_Connect);
  const uint32_t handle = vela::Load32(base, head + ntrans::head::kHandle);
  if (int32_t(call(addr::Console_connect, {handle, head + ntrans::head::kPeer, 16})) < 0) {
    ctx.r3.u64 = S(ntrans::kConnectRefused);
    return;
  }
  call(addr::Socket_SetNonBlocking, {head, 1});
  vela::Store32(base, head + ntrans::head::kFlags, vela::Load32(base, head + ntrans::head::kFlags) | ntrans::kConnected);
  ctx.r3.u64 = 0;
}

// r3 head, r4 16-byte peer address or 0: the peer is kept and connected to; none clears it (r3 = 0).
PPC_FUNC(NetSocket_SetPeer) {
  const uint32_t head = ctx.r3.u32, peer = ctx.r4.u32;
  if (peer == 0) {
    vela::GuestFill(base, head + ntrans::head::kPeer, 0, 16);
    ctx.r3.u64 = 0;
    return;
  }
  vela::GuestCopy(base, head + ntrans::head::kPeer, peer, 16);
  Caller call(ctx, base, addr::NetSocket_SetPeer);
  call.Tail(addr::NetSocket_Connect, {head});
}

}  // namespace guest
