// The reliable channel's receive on guest memory, over any channel-1 messages from the other console: inner
// messages placed by number and handed over in order, acknowledgements releasing what was sent, missing masks
// setting resend priorities.
//
// The input: +0 how many messages the channel has sent and not yet had acknowledged (0 to 31); then messages,
// each a 16-bit big-endian length (at most the 1,210-byte receive buffer) and its bytes.
//
// Guest memory is open only at the transport's data pages, the connection, the channel and its buffer, and
// the stack. Properties: every message handed over lies inside the delivery buffer and is handed over once, in
// order (its number is the next expected one); the receive window never holds more than 128 entries; the send
// ring only shrinks; the mask has bits only for entries of the window.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
namespace nt = guest::net_transport;

constexpr uint32_t kDataPages = 0x847D1000u, kDataSize = 0x3000u, kFloatPage = 0x82000000u, kConstPage = 0x82004000u;
constexpr uint32_t kVtablePage = 0x8201F000u;
constexpr uint32_t kConnection = 0x50000000u, kBank = 0x50001000u, kBuffer = 0x50003000u;
constexpr uint32_t kBufferSize = 1536 + 2 * 2048;
constexpr uint32_t kHandler = 0x82FE8000u;

uint32_t g_delivered = 0;

void SetPair(vela::PPCContext& ctx, uint8_t* base) {
  vela::Store32(base, ctx.r3.u32, 0xFFFFFFFFu);
  vela::Store32(base, ctx.r3.u32 + 4, 0xFFFFFFFFu);
  vela::Store32(base, ctx.r3.u32 + 8, ctx.r5.u32);
  vela::Store32(base, ctx.r3.u32 + 12, ctx.r4.u32);
}
void Clear(vela::PPCContext& ctx, uint8_t* base) {
  vela::Store32(base, ctx.r3.u32, 0xFFFFFFFFu);
  vela::Store32(base, ctx.r3.u32 + 4, 0xFFFFFFFFu);
}
void DropTail(vela::PPCContext& ctx, uint8_t* base) { Clear(ctx, base); }
void Lap(vela::PPCContext& ctx, uint8_t*) { ctx.f1.f64 = 16.0; }
void Handler(vela::PPCContext& ctx, uint8_t*) {
  const uint32_t payload = ctx.r3.u32, length = ctx.r4.u32;
  FUZZ_CHECK(ctx.r5.u32 == 1 && ctx.r6.u32 == 0);
  FUZZ_CHECK(payload == nt::kDeliverBuffer + 3 && length + 3 <= nt::kRecordRoom);
  ++g_delivered;
}
void SendStub(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = ctx.r5.u64; }

void Prepare(uint8_t* base) {
  pugil::fuzz::OpenGuest(kDataPages, kDataSize);
  pugil::fuzz::OpenGuest(kFloatPage, 0x1000);
  pugil::fuzz::OpenGuest(kConstPage, 0x1000);
  pugil::fuzz::OpenGuest(kVtablePage, 0x1000);
  pugil::fuzz::OpenGuest(kConnection, 0x2000 + kBufferSize + 0x1000);
  pugil::fuzz::OpenGuest(pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize);
  pugil::fuzz::InstallRoutines(guest::routine_lists::network_transport);
  pugil::fuzz::Place({{addr::ScriptValue_SetPair, SetPair},
                      {addr::IndexRing_Clear, Clear},
                      {addr::IndexQueue_DropTail, DropTail},
                      {addr::Timer_LapMilliseconds, Lap},
                      {addr::NetDatagram_Send, SendStub},
                      {kHandler, Handler}});
  const uint32_t slots[8] = {addr::NetObjectBase_Destroy, addr::NetTimerBank_Attach, addr::NetTimerBank_BuildMessage,
                             addr::NetTimerBank_Receive, addr::NetTimerBank_Update, addr::NetTimerBank_SendAck,
                             addr::NetTimerBank_Reset, addr::NetChannel_IsFatalError};
  for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, nt::kReliableVtable + 4 * i, slots[i]);
}

uint32_t Call(uint32_t target, std::initializer_list<uint64_t> args) {
  vela::PPCContext ctx{};
  int r = 3;
  for (const uint64_t a : args) ctx.gpr(r++).u64 = a;
  pugil::fuzz::CallGuest(ctx, target);
  return ctx.r3.u32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kDataPages, kDataSize);
  pugil::fuzz::ZeroGuest(kConnection, 0x2000 + kBufferSize);
  g_delivered = 0;
  vela::Store32(base, nt::kTransportWord, kDataPages + 0x2800);
  const uint32_t c = kConnection;
  vela::Store32(base, c + nt::conn::kChannels + 4, kBank);
  vela::Store32(base, c + nt::conn::kHandler, kHandler);
  vela::Store32(base, kBank, nt::kReliableVtable);
  Call(addr::NetTimerBank_Attach, {kBank, c, 0});
  Call(addr::NetTimerBank_SetBuffers, {kBank, 0, 4, kBuffer, kBufferSize});
  const uint32_t outstanding = data[0] % 32;
  for (uint32_t i = 0; i < outstanding; ++i) {
    vela::Store8(base, kConnection + 0x1F00, uint8_t(i));
    FUZZ_CHECK(Call(addr::NetConnection_Send, {c, kConnection + 0x1F00, 1, 1}) == 1);
  }
  const uint32_t message = c + nt::conn::kReceiveBuffer;
  for (size_t p = 1; p + 2 <= size;) {
    const size_t n = std::min<size_t>(std::min<size_t>(size_t(data[p]) << 8 | data[p + 1], size - p - 2), nt::conn::kBufferSize);
    pugil::fuzz::ZeroGuest(message, nt::conn::kBufferSize);
    vela::GuestWrite(base, message, data + p + 2, uint32_t(n));
    p += 2 + n;
    // What the connection's receive lets through: a message no longer than what arrived.
    if (n < 3 || nt::MessageSize(vela::Load16(base, message)) > n) continue;
    const uint32_t send_before = Call(addr::NetByteRing_Used, {kBank + nt::bank::kSendRing});
    const uint8_t expected_before = vela::Load8(base, kBank + nt::bank::kNextExpected);
    const uint32_t delivered_before = g_delivered;
    Call(addr::NetTimerBank_Receive, {kBank, message});
    FUZZ_CHECK(Call(addr::NetByteRing_Used, {kBank + nt::bank::kSendRing}) <= send_before);
    FUZZ_CHECK(Call(addr::IndexQueue_Count, {kBank + nt::bank::kReceiveQueue}) <= nt::bank::kQueueEntries);
    uint8_t expected = expected_before;
    for (uint32_t i = delivered_before; i < g_delivered; ++i) expected = expected == 255 ? 1 : uint8_t(expected + 1);
    FUZZ_CHECK(vela::Load8(base, kBank + nt::bank::kNextExpected) == expected);
    const uint32_t window = Call(addr::IndexQueue_Count, {kBank + nt::bank::kReceiveQueue});
    const uint8_t mask = vela::Load8(base, kBank + nt::bank::kMissingMask);
    if (window < 8) FUZZ_CHECK((mask >> window) == 0);
  }
  return 0;
}
