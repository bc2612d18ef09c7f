// A connection: a socket head, one message each of receive and send buffer, two channels (0 plain, 1
// reliable) reached through their virtual tables, and the handler that receives messages. Messages go out
// compressed inside a control message when the compression switch is on and that pays.
#include <algorithm>

#include "guest/console/zlib/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_transport {
namespace {

uint32_t Flags(const uint8_t* base, uint32_t c) { return vela::Load32(base, c + head::kFlags); }
void SetFlags(uint8_t* base, uint32_t c, uint32_t flags) { vela::Store32(base, c + head::kFlags, flags); }
uint32_t Channel(const uint8_t* base, uint32_t c, uint32_t index) {
  return vela::Load32(base, c + conn::kChannels + 4 * index);
}
void AddTo(uint8_t* base, uint32_t address, uint32_t n) { vela::Store32(base, address, vela::Load32(base, address) + n); }
void ZeroFloat(uint8_t* base, uint32_t address) {
  guest_values::PutFloat(base, address, guest_values::Constant(base, kFloatZero));
}
bool Started(const uint8_t* base) {
  const uint32_t t = Transport(base);
  return t != 0 && int32_t(vela::Load32(base, t + tr::kState)) == kStateStarted;
}

// The channel queries: -17 past channel 1, 0 for channel 0 or a missing channel, else `channel1`'s answer.
void ChannelQuery(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t (*channel1)(Caller&, uint32_t)) {
  const uint32_t c = ctx.r3.u32, index = ctx.r4.u32;
  if (index > 1) {
    ctx.r3.u64 = S(kSocketError);
    return;
  }
  const uint32_t object = Channel(base, c, index);
  if (object == 0 || index == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  Caller call(ctx, base, self);
  ctx.r3.u64 = S(int32_t(channel1(call, object)));
}

// The flags the open routines give: `set` plus the stream bit of r4 (1 = stream), the stream bit cleared
// otherwise along with `cleared`.
uint32_t OpenFlags(uint32_t flags, uint32_t stream, uint32_t set, uint32_t cleared) {
  flags |= set;
  return stream == 1 ? (flags | kStream) : (flags & ~(kStream | cleared));
}

// The open routines' refusals: -3 without a started transport, -10 for a connection bound or aimed already.
bool OpenRefused(vela::PPCContext& ctx, const uint8_t* base, uint32_t c) {
  if (!Started(base)) {
    ctx.r3.u64 = S(kNotStarted);
    return true;
  }
  if (Flags(base, c) & (kBound | kPeerFixed)) {
    ctx.r3.u64 = S(kAlreadyStarted);
    return true;
  }
  return false;
}

// The open routines' socket: the connection's flags, then its socket; without one the connection is marked
// failed and the open answers -8.
bool OpenSocket(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t c, uint32_t flags) {
  SetFlags(base, c, flags);
  call(addr::NetConnection_CreateSocket, {c});
  if (vela::Load32(base, c + head::kHandle) != kNoSocket) return true;
  SetFlags(base, c, Flags(base, c) | kFailed);
  ctx.r3.u64 = S(kSetupFailed);
  return false;
}

}  // namespace
}  // namespace guest::net_transport

namespace guest {

namespace ntrans = net_transport;

PPC_FUNC(NetConnection_DestroyChannels) {
  Caller call(ctx, base, addr::NetConnection_DestroyChannels);
  const uint32_t c = ctx.r3.u32;
  vela::Store32(base, c + ntrans::conn::kOwnerWord, 0);
  for (uint32_t i = 0; i < 2; ++i)
    if (const uint32_t object = ntrans::Channel(base, c, i)) call.Virtual(object, ntrans::channel::kDestroy, {1});
}

PPC_FUNC(NetConn_ChannelBacklog) {
  ntrans::ChannelQuery(ctx, base, addr::NetConn_ChannelBacklog,
                   [](Caller& call, uint32_t object) { return call(addr::NetTimerBank_SendBacklog, {object}); });
}

PPC_FUNC(NetConnection_ChannelCapacity) {
  ntrans::ChannelQuery(ctx, base, addr::NetConnection_ChannelCapacity, [](Caller& call, uint32_t object) {
    const uint32_t used = call(addr::NetByteRing_Used, {object + ntrans::bank::kSendRing});
    return used + call(addr::NetByteRing_FreeSpace, {object + ntrans::bank::kSendRing});
  });
}

PPC_FUNC(NetConnection_ChannelQueued) {
  ntrans::ChannelQuery(ctx, base, addr::NetConnection_ChannelQueued,
                   [](Caller& call, uint32_t object) { return call(addr::NetTimerBank_QueuedCount, {object}); });
}

PPC_FUNC(NetConnection_ChannelWindow) {
  ntrans::ChannelQuery(ctx, base, addr::NetConnection_ChannelWindow,
                   [](Caller& call, uint32_t object) { return call(addr::NetTimerBank_WindowSize, {object}); });
}

// r3 connection, r4 passed on, r5 byte budget, r6 packet budget, r7 address of the packets-sent counter,
// f1 elapsed seconds: each channel's update shares the budgets; r3 = the bytes sent.
PPC_FUNC(NetConn_Update) {
  Caller call(ctx, base, addr::NetConn_Update);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t c = ctx.r3.u32, passed = ctx.r4.u32, budget = ctx.r5.u32, counter = ctx.r7.u32;
  const double dt = ctx.f1.f64;
  guest_values::PutFloat(base, c + ntrans::conn::kQuiet, guest_values::FloatAt(base, c + ntrans::conn::kQuiet) + dt);
  int32_t bytes = int32_t(budget), packets = ctx.r6.s32;
  const uint32_t w = frame.Local(0);
  vela::Store32(base, w, 0);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t object = ntrans::Channel(base, c, i);
    if (object == 0) continue;
    ctx.f1.f64 = dt;
    const int32_t sent = int32_t(call.Virtual(object, ntrans::channel::kUpdate, {passed, S(bytes), S(packets), w}));
    if (sent <= 0) continue;
    bytes = std::max(bytes - sent, 0);
    const int32_t datagrams = int32_t(vela::Load32(base, w));
    const int32_t n = datagrams > 0 ? datagrams : 1;
    packets -= n;
    ntrans::AddTo(base, counter, uint32_t(n));
    if (packets <= 0) packets = 0;
    vela::Store32(base, w, 0);
  }
  ctx.r3.u64 = S(int32_t(budget) - bytes);
}

// r3 connection, r4 payload, r5 length, r6 channel: the handler gets (payload, length, channel, 0, context).
PPC_FUNC(NetConnection_InvokeCallback) {
  const uint32_t c = ctx.r3.u32;
  Caller call(ctx, base, addr::NetConnection_InvokeCallback);
  ctx.r3.u64 = ctx.r4.u64;
  ctx.r4.u64 = ctx.r5.u64;
  ctx.r5.u64 = ctx.r6.u64;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = vela::Load32(base, c + ntrans::conn::kHandlerContext);
  call.TailAt(vela::Load32(base, c + ntrans::conn::kHandler));
}

PPC_FUNC(NetChannel_Bind) {
  vela::Store32(base, ctx.r3.u32 + ntrans::channel::kOwner, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + ntrans::channel::kParameter, ctx.r5.u32);
}

// r4 result code: 1 when it ends the operation (negative and none of -17, -15 and -7).
PPC_FUNC(NetChannel_IsFatalError) {
  const int32_t code = ctx.r4.s32;
  ctx.r3.u64 = code < 0 && code != ntrans::kSocketError && code != ntrans::kWindowFull && code != ntrans::kNotSent ? 1 : 0;
}

PPC_FUNC(NetObject_Unsupported) { ctx.r3.u64 = S(ntrans::kUnsupported); }

PPC_FUNC(NetObjectBase_Destroy) {
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  vela::Store32(base, object, GA(ntrans::kBaseVtable));
  if (flags & 1) {
    Caller call(ctx, base, addr::NetObjectBase_Destroy);
    call(addr::Mem_DeleteObject, {object});
  }
  ctx.r3.u64 = object;
}

PPC_FUNC(NetConnection_ResetChannels) {
  Caller call(ctx, base, addr::NetConnection_ResetChannels);
  const uint32_t c = ctx.r3.u32;
  for (uint32_t i = 0; i < 2; ++i)
    if (const uint32_t object = ntrans::Channel(base, c, i)) call.Virtual(object, ntrans::channel::kReset);
  ntrans::SetFlags(base, c, 0);
}

// r3 connection, r4 buffer, r5 its size, r6, r7 the channel's two words, r8 its binding parameter: the
// reliable channel, made on first use, gets the buffer.
PPC_FUNC(NetConnection_AttachReliable) {
  Caller call(ctx, base, addr::NetConnection_AttachReliable);
  const uint32_t c = ctx.r3.u32, buffer = ctx.r4.u32, size = ctx.r5.u32, word = ctx.r6.u32, limit = ctx.r7.u32,
                 parameter = ctx.r8.u32;
  uint32_t object = ntrans::Channel(base, c, 1);
  if (object == 0) {
    object = call(addr::Mem_AllocAligned16, {ntrans::kReliableSize});
    if (object == 0) return;
    vela::Store32(base, object, GA(ntrans::kReliableVtable));
    for (uint32_t i = 0; i < ntrans::bank::kTimerCount; ++i) call(addr::Timer_Start, {object + ntrans::bank::kTimers + 16 * i});
    vela::Store32(base, c + ntrans::conn::kChannels + 4, object);
  }
  call.Virtual(object, ntrans::channel::kBind, {c, parameter});
  call(addr::NetTimerBank_SetBuffers, {object, word, limit, buffer, size});
}

// r3 connection, r4 1 = stream, r5 local address: bound, taking datagrams from any sender.
PPC_FUNC(NetConn_OpenBound) {
  const uint32_t c = ctx.r3.u32, stream = ctx.r4.u32, local = ctx.r5.u32;
  if (ntrans::OpenRefused(ctx, base, c)) return;
  Caller call(ctx, base, addr::NetConn_OpenBound);
  if (!ntrans::OpenSocket(ctx, call, base, c, ntrans::OpenFlags(ntrans::Flags(base, c), stream, ntrans::kBound, ntrans::kPeerFixed)))
    return;
  call.Tail(addr::NetSocket_Bind, {c, local});
}

// r3 connection, r4 1 = stream, r5 peer address or 0, r6 passed on: aimed at the one peer.
PPC_FUNC(NetConnection_Open) {
  const uint32_t c = ctx.r3.u32, stream = ctx.r4.u32, peer = ctx.r5.u32, passed = ctx.r6.u32;
  if (ntrans::OpenRefused(ctx, base, c)) return;
  Caller call(ctx, base, addr::NetConnection_Open);
  if (!ntrans::OpenSocket(ctx, call, base, c, ntrans::OpenFlags(ntrans::Flags(base, c), stream, ntrans::kPeerFixed, ntrans::kBound)))
    return;
  call.Tail(addr::NetSocket_SetPeer, {c, peer, passed});
}

// r3 connection, r4 1 = stream, r5 local address, r6 peer address, r7 passed on: bound and aimed at the peer,
// its channels reset first.
PPC_FUNC(NetConn_OpenBoundToPeer) {
  const uint32_t c = ctx.r3.u32, stream = ctx.r4.u32, local = ctx.r5.u32, peer = ctx.r6.u32, passed = ctx.r7.u32;
  ntrans::ZeroFloat(base, c + ntrans::head::kIdle);
  if (ntrans::OpenRefused(ctx, base, c)) return;
  Caller call(ctx, base, addr::NetConn_OpenBoundToPeer);
  call(addr::NetConnection_ResetChannels, {c});
  if (!ntrans::OpenSocket(ctx, call, base, c,
                          ntrans::OpenFlags(ntrans::Flags(base, c), stream, ntrans::kBound | ntrans::kPeerFixed, 0)))
    return;
  const int32_t bound = int32_t(call(addr::NetSocket_Bind, {c, local}));
  if (bound < 0) {
    ctx.r3.u64 = S(bound);
    return;
  }
  call.Tail(addr::NetSocket_SetPeer, {c, peer, passed});
}

PPC_FUNC(NetConnection_Close) {
  Caller call(ctx, base, addr::NetConnection_Close);
  const uint32_t c = ctx.r3.u32;
  if ((ntrans::Flags(base, c) & (ntrans::kBound | ntrans::kPeerFixed)) && vela::Load32(base, c + ntrans::head::kHandle) != ntrans::kNoSocket) {
    call(addr::NetSocket_CloseHandle, {c});
    vela::Store32(base, c + ntrans::head::kHandle, ntrans::kNoSocket);
  }
  call.Tail(addr::NetConnection_ResetChannels, {c});
}

// r3 connection, r4 message: the handler gets (payload, length, channel, the message, context).
PPC_FUNC(NetConnection_DispatchMessage) {
  const uint32_t c = ctx.r3.u32, message = ctx.r4.u32;
  const uint16_t h = vela::Load16(base, message);
  Caller call(ctx, base, addr::NetConnection_DispatchMessage);
  ctx.r3.u64 = message + 3 + ntrans::HeaderExtra(h);
  ctx.r4.u64 = ntrans::HeaderLength(h);
  ctx.r5.u64 = ntrans::HeaderChannel(h);
  ctx.r6.u64 = message;
  ctx.r7.u64 = vela::Load32(base, c + ntrans::conn::kHandlerContext);
  call.TailAt(vela::Load32(base, c + ntrans::conn::kHandler));
}

}  // namespace guest

namespace guest::net_transport {
namespace {

// The message in a connection's receive buffer, `arrived` bytes of it: its size, or -18 when its header
// announces more than arrived.
int32_t CountReceived(uint8_t* base, uint32_t c, uint32_t arrived) {
  const uint32_t size = MessageSize(vela::Load16(base, c + conn::kReceiveBuffer));
  if (arrived < 3 || size > arrived) return kNothingReceived;
  ZeroFloat(base, c + conn::kQuiet);
  const uint32_t t = Transport(base);
  AddTo(base, t + kMessagesReceived, 1);
  AddTo(base, t + kMessageBytesReceived, size);
  return int32_t(size);
}

// A datagram connection's receive: one message into the receive buffer, through the scratch buffer and
// inflated when compression is on.
int32_t ReceiveDatagram(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t c) {
  const uint32_t buffer = c + conn::kReceiveBuffer;
  if (vela::Load8(base, GA(kCompressionSwitch)) == 0) {
    const int32_t n = int32_t(call(addr::NetDatagram_Receive, {c, buffer, conn::kBufferSize}));
    return n <= 0 ? kNothingReceived : CountReceived(base, c, uint32_t(n));
  }
  const uint32_t scratch = GA(kScratch);
  const int32_t n = int32_t(call(addr::NetDatagram_Receive, {c, scratch, kScratchSize}));
  if (n <= 0) return kNothingReceived;
  const uint32_t extra = vela::Load8(base, scratch) >> 6;
  if (uint32_t(n) >= extra + 4 && vela::Load8(base, scratch + extra + 3) == kCompressed) {
    vela::Store8(base, GA(kLastInflated), 1);
    // The stream runs from behind the control payload's first four bytes to the end of what arrived.
    if (uint32_t(n) < extra + 7) return kNothingReceived;
    StackFrame<0x50> frame(ctx, base, 16);
    const uint32_t length = frame.Local(0);
    vela::Store32(base, length, conn::kBufferSize);
    const int32_t z = int32_t(call(addr::Zlib_uncompress, {buffer, length, scratch + extra + 7, uint32_t(n) - extra - 7}));
    if (z != 0) return kNothingReceived;
    return CountReceived(base, c, vela::Load32(base, length));
  }
  vela::Store8(base, GA(kLastInflated), 0);
  vela::GuestCopy(base, buffer, scratch, conn::kBufferSize);
  return CountReceived(base, c, std::min(uint32_t(n), conn::kBufferSize));
}

// A stream connection's receive: one message gathered from as many receives as it takes.
int32_t ReceiveStream(Caller& call, uint8_t* base, uint32_t c) {
  const uint32_t t = Transport(base);
  if (vela::Load8(base, t + tr::kReceiveSuspend)) return kNoPeer;
  const uint32_t buffer = c + conn::kReceiveBuffer;
  uint32_t have = vela::Load32(base, c + conn::kStreamHave);
  const auto receive = [&]() {
    const uint32_t room = have < conn::kBufferSize ? conn::kBufferSize - have : 0;
    return int32_t(call(addr::NetDatagram_Receive, {c, buffer + have, room}));
  };
  const uint32_t before = have;
  int32_t n = receive();
  if (n <= 0) return n;
  ZeroFloat(base, c + conn::kQuiet);
  have += uint32_t(n);
  vela::Store32(base, c + conn::kStreamHave, have);
  if (before < 3 && have >= 3) {
    const uint16_t h = vela::Load16(base, buffer);
    const uint32_t body = HeaderExtra(h) + HeaderLength(h);
    vela::Store32(base, c + conn::kStreamNeed, body);
    if (body > kMaxStreamBody) return kStreamTooLong;
    if (body + 3 != have) {
      n = receive();
      if (n < 0) return n;
      have += uint32_t(n);
      vela::Store32(base, c + conn::kStreamHave, have);
    }
  }
  const uint32_t body = vela::Load32(base, c + conn::kStreamNeed);
  if (have < 3 || body + 3 != have) return kNothingReceived;
  vela::Store32(base, c + conn::kStreamHave, 0);
  vela::Store32(base, c + conn::kStreamNeed, 0);
  if (vela::Load8(base, t + tr::kSendSuppress)) return 0;
  AddTo(base, t + kMessagesReceived, 1);
  AddTo(base, t + kMessageBytesReceived, body + 3);
  return int32_t(body + 3);
}

}  // namespace
}  // namespace guest::net_transport

namespace guest {

// r3 connection: one message into its receive buffer; r3 = its size, or 0 (dropped), -1 (reception
// suspended), -12 (a stream message too long) or -18 (nothing, or nothing whole and sound).
PPC_FUNC(NetConnection_Receive) {
  Caller call(ctx, base, addr::NetConnection_Receive);
  const uint32_t c = ctx.r3.u32;
  const int32_t result = (ntrans::Flags(base, c) & ntrans::kStream) ? ntrans::ReceiveStream(call, base, c)
                                                             : ntrans::ReceiveDatagram(ctx, call, base, c);
  ctx.r3.u64 = S(result);
}

// r3 connection, r4 a whole message: sent as it is, or compressed inside a control message when the switch is
// on and that pays. r3 = the message size when it left whole, 0 when the transport sends nothing, else the
// datagram send's answer.
PPC_FUNC(NetConn_SendMessage) {
  const uint32_t c = ctx.r3.u32, message = ctx.r4.u32, t = ntrans::Transport(base);
  const uint32_t size = ntrans::MessageSize(vela::Load16(base, message));
  if (vela::Load8(base, t + ntrans::tr::kReceiveSuspend)) {
    ctx.r3.u64 = 0;
    return;
  }
  if (vela::Load8(base, t + ntrans::tr::kSendSuppress)) {
    ctx.r3.u64 = size;
    return;
  }
  Caller call(ctx, base, addr::NetConn_SendMessage);
  StackFrame<0x50> frame(ctx, base, 16 + 1216);
  if (vela::Load8(base, GA(ntrans::kCompressionSwitch)) != 0) {
    const uint32_t length = frame.Local(0), scratch = GA(ntrans::kScratch);
    vela::Store32(base, length, ntrans::kScratchSize);
    call(addr::Zlib_compress2, {scratch, length, message, size, S(-1)});
    const uint32_t n = vela::Load32(base, length);
    if (n + 7 < size && n <= ntrans::kMaxCompressed) {
      const uint32_t wrapped = frame.Local(16);
      vela::Store16(base, wrapped, uint16_t(n + 4));
      vela::Store8(base, wrapped + 2, ntrans::kControlFlag);
      vela::Store8(base, wrapped + 3, ntrans::kCompressed);
      vela::Store16(base, wrapped + 5, uint16_t(size));
      vela::GuestCopy(base, wrapped + 7, scratch, n);
      ntrans::AddTo(base, t + ntrans::kCompressedBytes, n + 7);
      const uint32_t sent = call(addr::NetDatagram_Send, {c, wrapped, n + 7});
      ctx.r3.u64 = sent == n + 7 ? size : sent;
      return;
    }
  }
  ctx.r3.u64 = call(addr::NetDatagram_Send, {c, message, size});
}

// r3 channel, r4 data, r5 length, r6 message buffer: a plain message (header word = r5, flags byte as it is).
PPC_FUNC(NetUnreliableChannel_Write) {
  const uint32_t data = ctx.r4.u32, length = ctx.r5.u32, message = ctx.r6.u32;
  vela::Store16(base, message, uint16_t(length));
  vela::GuestCopy(base, message + 3 + ntrans::HeaderExtra(uint16_t(length)), data, length);
  ctx.r3.u64 = 0;
}

PPC_FUNC(NetUnreliableChannel_Receive) {
  const uint32_t owner = vela::Load32(base, ctx.r3.u32 + ntrans::channel::kOwner);
  Caller call(ctx, base, addr::NetUnreliableChannel_Receive);
  call.Tail(addr::NetConnection_DispatchMessage, {owner, ctx.r4.u32});
}

// r3 connection: closed, no socket, a plain channel 0 bound to it.
PPC_FUNC(NetConnection_Init) {
  Caller call(ctx, base, addr::NetConnection_Init);
  const uint32_t c = ctx.r3.u32;
  vela::Store16(base, c + ntrans::conn::kReceiveBuffer, 0);
  vela::Store8(base, c + ntrans::conn::kReceiveBuffer + 2, 0);
  vela::Store16(base, c + ntrans::conn::kSendBuffer, 0);
  vela::Store8(base, c + ntrans::conn::kSendBuffer + 2, 0);
  ntrans::ZeroFloat(base, c + ntrans::head::kIdle);
  vela::Store32(base, c + ntrans::head::kHandle, ntrans::kNoSocket);
  vela::Store32(base, c + ntrans::conn::kStreamHave, 0);
  vela::Store32(base, c + ntrans::conn::kStreamNeed, 0);
  vela::Store32(base, c + ntrans::conn::kOwnerWord, 0);
  ntrans::SetFlags(base, c, 0);
  const uint32_t object = call(addr::Mem_AllocAligned16, {ntrans::kPlainSize});
  if (object != 0) vela::Store32(base, object, GA(ntrans::kPlainVtable));
  vela::Store32(base, c + ntrans::conn::kChannels, object);
  if (object != 0) call.Virtual(object, ntrans::channel::kBind, {c, 1});
  ctx.r3.u64 = c;
}

// r3 connection, r4 data, r5 length, r6 channel: r3 = r5 when the message went out whole, -7 when there is no
// such channel or only part went out, or the channel's or the send's negative code.
PPC_FUNC(NetConnection_Send) {
  const uint32_t c = ctx.r3.u32, data = ctx.r4.u32, length = ctx.r5.u32, index = ctx.r6.u32;
  const uint32_t object = index < 2 ? ntrans::Channel(base, c, index) : 0;
  if (object == 0) {
    ctx.r3.u64 = S(ntrans::kNotSent);
    return;
  }
  Caller call(ctx, base, addr::NetConnection_Send);
  const uint32_t message = c + ntrans::conn::kSendBuffer;
  vela::Store8(base, message + 2, vela::Load8(base, message + 2) & ~7u);
  ntrans::AddTo(base, ntrans::Transport(base) + ntrans::kBytesHandedOver, length);
  const uint32_t built = call.Virtual(object, ntrans::channel::kBuild, {data, length, message});
  if (built != 0) {
    ctx.r3.u64 = S(int32_t(built));
    return;
  }
  const int32_t sent = int32_t(call(addr::NetConn_SendMessage, {c, message}));
  const uint32_t size = ntrans::MessageSize(vela::Load16(base, message));
  ctx.r3.u64 = uint32_t(sent) == size ? length : sent >= 0 ? S(ntrans::kNotSent) : S(sent);
}

// r3 connection, r4 address of the packets-sent counter: the channels' pending sends, else a keep-alive.
// r3 = how many channels sent something, or the keep-alive's send answer.
PPC_FUNC(NetConn_Flush) {
  Caller call(ctx, base, addr::NetConn_Flush);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t c = ctx.r3.u32, counter = ctx.r4.u32;
  uint32_t count = 0;
  for (uint32_t i = 0; i < 2; ++i)
    if (const uint32_t object = ntrans::Channel(base, c, i))
      if (int32_t(call.Virtual(object, ntrans::channel::kFlush, {counter})) >= 0) ++count;
  if (count > 0) {
    ctx.r3.u64 = count;
    return;
  }
  const uint32_t keep_alive = frame.Local(0);
  vela::Store16(base, keep_alive, 4);
  vela::Store8(base, keep_alive + 2, ntrans::kControlFlag);
  vela::Store8(base, keep_alive + 3, ntrans::kKeepAlive);
  vela::Store16(base, keep_alive + 5, 0);
  const int32_t sent = int32_t(call(addr::NetConn_SendMessage, {c, keep_alive}));
  if (sent >= 0) ntrans::AddTo(base, counter, 1);
  ctx.r3.u64 = S(sent);
}

// r3 connection: every waiting message to its channel (0 or 1; others are dropped); r3 = the last receive's
// answer.
PPC_FUNC(NetConnection_Poll) {
  Caller call(ctx, base, addr::NetConnection_Poll);
  const uint32_t c = ctx.r3.u32;
  int32_t r = int32_t(call(addr::NetConnection_Receive, {c}));
  while (r > 0) {
    const uint32_t index = ntrans::HeaderChannel(vela::Load16(base, c + ntrans::conn::kReceiveBuffer));
    if (index <= 1)
      if (const uint32_t object = ntrans::Channel(base, c, index))
        call.Virtual(object, ntrans::channel::kTake, {c + ntrans::conn::kReceiveBuffer});
    r = int32_t(call(addr::NetConnection_Receive, {c}));
  }
  ctx.r3.u64 = S(r);
}

}  // namespace guest
