// The game's datagram receive on guest memory, over any datagram that arrives: the socket layer's receive
// hands the input's bytes over (more than the packet buffer holds is the console's message-size error), and
// the receive takes the payload for its caller and queues the bytes behind it on the incoming side channel.
//
// The input: +0 bit 0 the head's peer is fixed, bit 1 the sender is a stranger to it, bit 2 nothing is
// waiting; +1 the destination's room (16-bit big-endian); +3 bytes already waiting in the side channel; the
// datagram from +4.
//
// Guest memory is open only at the transport's data pages, the head, the destination and the stack.
// Properties: an accepted payload is no longer than the room and than what arrived less the length word, and
// lands whole and alone in the destination; the side channel then holds what it held plus every byte behind
// the payload, or, when those do not fit, what it held; a refused datagram changes neither; a head with no
// fixed peer takes the sender as its peer, and one with a fixed peer refuses a stranger.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/console/net/routines.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
namespace nt = guest::net_transport;

constexpr uint32_t kDataPages = 0x847D1000u, kDataSize = 0x2000u;
constexpr uint32_t kHead = 0x50000000u, kDestination = 0x50001000u, kDestinationSize = 0x10000u;
constexpr uint32_t kPeerAddress = 0x7F000001u, kStranger = 0x7F000009u;

struct Arrival {
  std::vector<uint8_t> bytes;
  uint32_t sender = 0;
  bool waiting = true;
  uint32_t error = 0;
} g_arrival;

void RecvFrom(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t buffer = ctx.r4.u32, size = ctx.r5.u32, from = ctx.r7.u32, from_size = ctx.r8.u32;
  FUZZ_CHECK(buffer == nt::kPacketBuffer && size == nt::kDatagramSize);
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(from, 16) && pugil::fuzz::OnFuzzStack(from_size, 4));
  if (!g_arrival.waiting) {
    g_arrival.error = nt::kWouldBlock;
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  const uint32_t n = uint32_t(std::min<size_t>(g_arrival.bytes.size(), size));
  vela::GuestWrite(base, buffer, g_arrival.bytes.data(), n);
  vela::Store16(base, from, 2);
  vela::Store16(base, from + 2, 7001);
  vela::Store32(base, from + 4, g_arrival.sender);
  if (g_arrival.bytes.size() > size) {
    g_arrival.error = 10040;
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  ctx.r3.u64 = n;
}

void LastError(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = g_arrival.error; }

void Prepare(uint8_t*) {
  pugil::fuzz::OpenGuest(kDataPages, kDataSize);
  pugil::fuzz::OpenGuest(kHead, 0x1000);
  pugil::fuzz::OpenGuest(kDestination, kDestinationSize);
  pugil::fuzz::OpenGuest(pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize);
  pugil::fuzz::InstallRoutines(guest::routine_lists::network_transport);
  pugil::fuzz::Place({{addr::Console_recvfrom, RecvFrom}, {addr::Console_WSAGetLastError, LastError}});
}

uint32_t RingUsed(const uint8_t* base) {
  const int32_t capacity = int32_t(vela::Load32(base, nt::kIncomingRing));
  const int32_t last = int32_t(vela::Load32(base, nt::kIncomingRing + 4));
  const int32_t first = int32_t(vela::Load32(base, nt::kIncomingRing + 8));
  if (first < 0) return 0;
  return uint32_t(capacity - (first - last - 1 + (last >= first ? capacity : 0)));
}

// The side channel's bytes, oldest first.
std::vector<uint8_t> RingBytes(const uint8_t* base) {
  const uint32_t used = RingUsed(base);
  std::vector<uint8_t> bytes(used);
  const uint32_t first = vela::Load32(base, nt::kIncomingRing + 8);
  for (uint32_t i = 0; i < used; ++i) bytes[i] = vela::Load8(base, nt::kIncomingStorage + (first + i) % 1024);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kDataPages, kDataSize);
  pugil::fuzz::ZeroGuest(kHead, 0x1000);
  const bool fixed = data[0] & 1, stranger = data[0] & 2;
  const uint32_t room = uint32_t(data[1]) << 8 | data[2];
  g_arrival = {std::vector<uint8_t>(data + 4, data + size), stranger ? kStranger : kPeerAddress, !(data[0] & 4), 0};

  // The side channel with its earlier bytes, and the head.
  vela::Store32(base, nt::kIncomingRing, 1024);
  vela::Store32(base, nt::kIncomingRing + 4, 0xFFFFFFFFu);
  vela::Store32(base, nt::kIncomingRing + 8, 0xFFFFFFFFu);
  vela::Store32(base, nt::kIncomingRing + 12, nt::kIncomingStorage);
  std::vector<uint8_t> earlier(data[3]);
  for (size_t i = 0; i < earlier.size(); ++i) earlier[i] = uint8_t(i);
  for (size_t i = 0; i < earlier.size(); ++i) vela::Store8(base, nt::kIncomingStorage + uint32_t(i), earlier[i]);
  if (!earlier.empty()) {
    vela::Store32(base, nt::kIncomingRing + 4, uint32_t(earlier.size() - 1));
    vela::Store32(base, nt::kIncomingRing + 8, 0);
  }
  vela::Store32(base, kHead + nt::head::kFlags, fixed ? nt::kPeerFixed : 0);
  vela::Store32(base, kHead + nt::head::kHandle, 0x100);
  vela::Store16(base, kHead + nt::head::kPeer, 2);
  vela::Store32(base, kHead + nt::head::kPeerAddress, kPeerAddress);
  pugil::fuzz::ZeroGuest(kDestination, kDestinationSize);
  vela::GuestFill(base, kDestination, 0xEE, kDestinationSize);

  vela::PPCContext ctx{};
  ctx.r3.u64 = kHead;
  ctx.r4.u64 = kDestination;
  ctx.r5.u64 = room;
  pugil::fuzz::CallGuest(ctx, addr::NetDatagram_Receive);
  const int32_t result = ctx.r3.s32;

  const std::vector<uint8_t>& arrived = g_arrival.bytes;
  const bool delivered = g_arrival.waiting && arrived.size() <= nt::kDatagramSize && !(fixed && stranger);
  const std::vector<uint8_t> side = RingBytes(base);
  if (result >= 0) {
    FUZZ_CHECK(delivered && arrived.size() >= 2);
    const uint32_t n = uint32_t(result);
    FUZZ_CHECK(n == (uint32_t(arrived[0]) << 8 | arrived[1]));
    FUZZ_CHECK(n <= room && n + 2 <= arrived.size());
    for (uint32_t i = 0; i < n; ++i) FUZZ_CHECK(vela::Load8(base, kDestination + i) == arrived[2 + i]);
    const uint32_t room_checked = std::min(kDestinationSize, n + 64);
    for (uint32_t i = n; i < room_checked; ++i) FUZZ_CHECK(vela::Load8(base, kDestination + i) == 0xEE);
    std::vector<uint8_t> expected = earlier;
    const size_t behind = arrived.size() - n - 2;
    if (behind <= 1024 - earlier.size()) expected.insert(expected.end(), arrived.begin() + 2 + n, arrived.end());
    FUZZ_CHECK(side == expected);
  } else {
    FUZZ_CHECK(result == nt::kNothingReceived || result == nt::kSocketError);
    if (!g_arrival.waiting) FUZZ_CHECK(result == nt::kNothingReceived);
    if (arrived.size() > nt::kDatagramSize && g_arrival.waiting) FUZZ_CHECK(result == nt::kSocketError);
    for (uint32_t i = 0; i < 64; ++i) FUZZ_CHECK(vela::Load8(base, kDestination + i) == 0xEE);
    FUZZ_CHECK(side == earlier);
  }
  // A head with no fixed peer answers the last sender; a fixed one keeps its peer.
  if (!fixed && g_arrival.waiting && !arrived.empty() && arrived.size() <= nt::kDatagramSize) {
    FUZZ_CHECK(vela::Load32(base, kHead + nt::head::kPeerAddress) == g_arrival.sender);
    FUZZ_CHECK(vela::Load16(base, kHead + nt::head::kPeer + 2) == 7001);
  } else {
    FUZZ_CHECK(vela::Load32(base, kHead + nt::head::kPeerAddress) == kPeerAddress);
  }
  return 0;
}
