// The game's message receive on guest memory, over any datagram: a connection's poll takes every message
// that arrives (framed, and with compression on, inflated when its first payload byte says so) and hands each
// to its channel; channel 0 delivers to the connection's handler.
//
// The input: +0 bit 0 compression on, bit 1 a stream connection (the bytes arrive in pieces of the size at
// +1); the datagrams from +2, each a 16-bit big-endian length and that many bytes.
//
// Guest memory is open only at the transport's data pages, the connection and its channel, the handler's
// table and the stack. Properties: every delivered payload lies inside the receive buffer and within the
// message that arrived (for a plain message, inside the datagram's bytes); a message is delivered at most
// once per arrival; the poll ends with a result that is not positive.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/console/net/routines.h"
#include "guest/console/zlib/routines.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
namespace nt = guest::net_transport;

constexpr uint32_t kDataPages = 0x847D1000u, kDataSize = 0x2000u;
constexpr uint32_t kFloatPage = 0x82000000u, kVtablePage = 0x8201F000u;
constexpr uint32_t kTransportAt = 0x50000000u, kConnection = 0x50001000u, kPlain = 0x50002000u;
constexpr uint32_t kHandler = 0x82FE3000u;

std::vector<std::vector<uint8_t>> g_arrivals;
size_t g_next = 0;
uint32_t g_error = 0;
size_t g_delivered = 0;

void RecvFrom(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t buffer = ctx.r4.u32, size = ctx.r5.u32, from = ctx.r7.u32;
  if (g_next >= g_arrivals.size()) {
    g_error = nt::kWouldBlock;
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  const std::vector<uint8_t>& d = g_arrivals[g_next++];
  const uint32_t n = uint32_t(std::min<size_t>(d.size(), size));
  vela::GuestWrite(base, buffer, d.data(), n);
  if (from) {
    vela::Store16(base, from, 2);
    vela::Store32(base, from + 4, 0x7F000001u);
  }
  if (d.size() > size) {
    g_error = 10040;
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  ctx.r3.u64 = n;
}

void Recv(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r7.u64 = 0;
  RecvFrom(ctx, base);
}

void LastError(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_error; }

void Handler(vela::PPCContext& ctx, uint8_t*) {
  const uint32_t payload = ctx.r3.u32, length = ctx.r4.u32, message = ctx.r6.u32;
  const uint32_t buffer = kConnection + nt::conn::kReceiveBuffer;
  FUZZ_CHECK(message == buffer);
  FUZZ_CHECK(payload >= buffer && uint64_t(payload) + length <= uint64_t(buffer) + nt::conn::kBufferSize);
  ++g_delivered;
  ctx.r3.u64 = 0;
}

void Prepare(uint8_t* base) {
  pugil::fuzz::OpenGuest(kDataPages, kDataSize);
  pugil::fuzz::OpenGuest(kFloatPage, 0x1000);
  pugil::fuzz::OpenGuest(kVtablePage, 0x1000);
  pugil::fuzz::OpenGuest(kTransportAt, 0x3000);
  pugil::fuzz::OpenGuest(pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize);
  pugil::fuzz::InstallRoutines(guest::routine_lists::network_transport);
  pugil::fuzz::InstallRoutines(guest::routine_lists::console_zlib);
  pugil::fuzz::Place({{addr::Console_recvfrom, RecvFrom},
                      {addr::NetDll_recv, Recv},
                      {addr::Console_WSAGetLastError, LastError},
                      {kHandler, Handler}});
  const uint32_t slots[8] = {addr::NetObjectBase_Destroy, addr::NetChannel_Bind, addr::NetUnreliableChannel_Write,
                             addr::NetUnreliableChannel_Receive, addr::NetObject_Unsupported, addr::NetObject_Unsupported,
                             addr::Net_EmptyRoutine, addr::NetChannel_IsFatalError};
  for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, nt::kPlainVtable + 4 * i, slots[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kDataPages, kDataSize);
  pugil::fuzz::ZeroGuest(kTransportAt, 0x3000);
  const bool compression = data[0] & 1, stream = data[0] & 2;
  const size_t piece = std::max<size_t>(1, data[1]);
  g_arrivals.clear();
  g_next = 0;
  g_delivered = 0;
  for (size_t p = 2; p + 2 <= size;) {
    const size_t n = std::min<size_t>(size_t(data[p]) << 8 | data[p + 1], size - p - 2);
    std::vector<uint8_t> d(data + p + 2, data + p + 2 + n);
    p += 2 + n;
    if (!stream) {
      g_arrivals.push_back(d);
      continue;
    }
    for (size_t i = 0; i < d.size(); i += piece)
      g_arrivals.emplace_back(d.begin() + long(i), d.begin() + long(std::min(d.size(), i + piece)));
  }
  vela::Store32(base, nt::kTransportWord, kTransportAt);
  vela::Store32(base, kTransportAt + nt::tr::kState, 2);
  vela::Store8(base, nt::kCompressionSwitch, compression ? 1 : 0);
  // The side channel's incoming ring, as the start gives it.
  vela::Store32(base, nt::kIncomingRing, 1024);
  vela::Store32(base, nt::kIncomingRing + 4, 0xFFFFFFFFu);
  vela::Store32(base, nt::kIncomingRing + 8, 0xFFFFFFFFu);
  vela::Store32(base, nt::kIncomingRing + 12, nt::kIncomingStorage);
  const uint32_t c = kConnection;
  vela::Store32(base, c + nt::head::kFlags, nt::kBound | (stream ? nt::kStream : 0));
  vela::Store32(base, c + nt::head::kHandle, 0x100);
  vela::Store32(base, c + nt::conn::kChannels, kPlain);
  vela::Store32(base, kPlain, nt::kPlainVtable);
  vela::Store32(base, kPlain + 4, c);
  vela::Store32(base, c + nt::conn::kHandler, kHandler);

  vela::PPCContext ctx{};
  ctx.r3.u64 = c;
  pugil::fuzz::CallGuest(ctx, addr::NetConnection_Poll);
  FUZZ_CHECK(ctx.r3.s32 <= 0);
  FUZZ_CHECK(g_delivered <= g_arrivals.size());
  FUZZ_CHECK(vela::Load32(base, c + nt::conn::kStreamHave) <= nt::conn::kBufferSize + nt::kDatagramSize);
  return 0;
}
