// The connection table's handling of what other consoles send: connection requests on the listening endpoint
// and the handshake and data messages of a slot, over any messages, with the slot in any state.
//
// The input: +0 the slot's state (0 to 7, as -1..6), +1 bit 0 the table refuses, bit 1 the message is a
// control message; then messages, each a 16-bit big-endian length and that many payload bytes, handed in turn
// to the listening endpoint's handler and to the slot's handler.
//
// Guest memory is open only at the transport's data pages, the table and the stack. Properties: a slot's
// state stays one of the table's states; the active and joined counts never exceed the slots; the data handler
// gets only payloads inside the message it was handed; nothing is accepted without a request of kind 1 and mark 6.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/console/net/routines.h"
#include "guest/core/call.h"
#include "guest/network/transport/handshake.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
namespace nt = guest::net_transport;

constexpr uint32_t kDataPages = 0x847D1000u, kDataSize = 0x3000u, kFloatPage = 0x82000000u;
constexpr uint32_t kTable = 0x50000000u, kTableSize = 0xC000u, kMessage = 0x5000C000u;
constexpr uint32_t kSlots = 5068;
constexpr uint32_t kDataHandler = 0x82FEA000u;

uint32_t g_accepted = 0;
uint32_t g_message_start = 0, g_message_end = 0;

void Accept(vela::PPCContext& ctx, uint8_t*) {
  ++g_accepted;
  ctx.r3.u64 = uint64_t(-17);
}
void Data(vela::PPCContext& ctx, uint8_t*) {
  const uint32_t payload = ctx.r5.u32, length = ctx.r6.u32;
  FUZZ_CHECK(payload >= g_message_start && uint64_t(payload) + length <= g_message_end);
}
void Sent(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = ctx.r5.u64; }
void NoAddress(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 1; }
void Nothing(vela::PPCContext&, uint8_t*) {}

void Prepare(uint8_t*) {
  pugil::fuzz::OpenGuest(kDataPages, kDataSize);
  pugil::fuzz::OpenGuest(kFloatPage, 0x1000);
  pugil::fuzz::OpenGuest(kTable, kTableSize + 0x1000);
  pugil::fuzz::OpenGuest(pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize);
  pugil::fuzz::InstallRoutines(guest::routine_lists::network_transport);
  pugil::fuzz::Place({{addr::NetHost_AcceptPeer, Accept},
                      {kDataHandler, Data},
                      {addr::NetDatagram_Send, Sent},
                      {addr::Console_XNetInAddrToXnAddr, NoAddress},
                      {addr::NetConnection_Close, Nothing},
                      {addr::NetSocket_SetPeer, Nothing},
                      {addr::FormatString, Nothing}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kDataPages, kDataSize);
  pugil::fuzz::ZeroGuest(kTable, kTableSize + 0x1000);
  g_accepted = 0;
  vela::Store32(base, nt::kTransportWord, kDataPages + 0x2800);
  vela::Store32(base, kDataPages + 0x2800 + nt::tr::kState, 2);
  vela::Store32(base, kTable + 36, 16);
  vela::Store32(base, kTable + 45604, data[1] & 1);
  vela::Store32(base, kTable + 0, kDataHandler);
  const uint32_t slot = kTable + kSlots;
  const int32_t state = int32_t(data[0] % 8) - 1;
  vela::Store32(base, slot + 2512, uint32_t(state));
  vela::Store32(base, slot + 2520, kTable);
  vela::Store32(base, slot + 2524, 0);
  vela::Store32(base, slot + 12, nt::kBound | nt::kPeerFixed);
  vela::Store32(base, kTable + 28, state >= 3 ? 1 : 0);
  const bool control = data[1] & 2;
  for (size_t p = 2; p + 2 <= size;) {
    const size_t n = std::min<size_t>(std::min<size_t>(size_t(data[p]) << 8 | data[p + 1], size - p - 2), 1207);
    // The message as a connection's receive buffer holds it: header, flags, payload.
    vela::Store16(base, kMessage, uint16_t(n));
    vela::Store8(base, kMessage + 2, control ? nt::kControlFlag : 0);
    vela::GuestWrite(base, kMessage + 3, data + p + 2, uint32_t(n));
    p += 2 + n;
    g_message_start = kMessage + 3;
    g_message_end = kMessage + 3 + uint32_t(n);
    // The listening step's arguments: the table, the message's bytes, its head and its length.
    const auto listen_context = [&] {
      vela::PPCContext c{};
      c.r3.u64 = kTable;
      c.r4.u64 = kMessage + 3;
      c.r5.u64 = kMessage;
      c.r6.u64 = n;
      return c;
    };
    const uint32_t accepted_before = g_accepted;
    vela::PPCContext listen = listen_context();
    pugil::fuzz::CallGuest(listen, addr::NetHost_OnListenMessage);
    if (g_accepted != accepted_before)
      FUZZ_CHECK(n >= 4 && data[p - n] == 1 && data[p - n + 2] == 6);
    // The Title Update's listening step takes only its own protocol word.
    const uint32_t title_update_before = g_accepted;
    vela::PPCContext listen_b = listen_context();
    listen_b.r1.u64 = pugil::fuzz::kFuzzStackPointer;
    {
      guest::Caller call(listen_b, base, addr::NetHost_OnListenMessage);
      guest::net_pool::OnListenMessage(listen_b, call, base, pugil::fuzz::kFuzzStackBase,
                                       guest::net_pool::kTitleUpdateProtocol);
    }
    if (g_accepted != title_update_before)
      FUZZ_CHECK(n >= 4 && data[p - n] == 1 && data[p - n + 2] == 7);
    vela::PPCContext message{};
    message.r3.u64 = slot;
    message.r4.u64 = kMessage + 3;
    message.r5.u64 = n;
    message.r6.u64 = 0;
    message.r7.u64 = kMessage;
    pugil::fuzz::CallGuest(message, addr::NetPoolSlot_OnMessage);
    const int32_t now = int32_t(vela::Load32(base, slot + 2512));
    FUZZ_CHECK(now >= -1 && now <= 6);
    FUZZ_CHECK(vela::Load32(base, kTable + 28) <= 16 && vela::Load32(base, kTable + 32) <= 16);
  }
  return 0;
}
