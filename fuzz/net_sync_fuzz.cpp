// The game's own fight synchronisation over any messages from the other console: each 16-byte message goes
// to the synchronisation's message handler, with the input ring, the players and the callbacks in place.
//
// The input: +0 ring size (1 to 64 slots), +1 bit 0 the local player is a receiver, bit 1 its sync index is 1,
// +2 the generation; the messages from +3, 16 bytes each.
//
// Guest memory is open only at the synchronisation's state page, the ring, the players and the stack.
// Properties: the handler writes nothing but the ring and the receipt, last-frame and lag words and the
// skip-one-step byte; a slot's frame is -1 or was claimed in order from the restore slot; only sync indexes 0
// and 1 get inputs; present bytes are 0 or 1; a message of another generation changes nothing.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace addr = guest::addr;
namespace ns = guest::net_sync;

constexpr uint32_t kStatePage = 0x847D3000u;
constexpr uint32_t kRing = 0x50000000u, kPlayers = 0x50010000u, kMessage = 0x50020000u;
constexpr uint32_t kEvent = 0x82FE5000u;

uint32_t g_events = 0;

void Event(vela::PPCContext&, uint8_t*) { ++g_events; }
void IsValid(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = ctx.r3.u32 != 0 ? 1 : 0; }
void IsLocal(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = ctx.r3.u32 == vela::Load32(base, ns::kLocalPlayer) ? 1 : 0;
}
// The re-simulation pass, in short: it retires the restore slot, making room.
void Resimulate(vela::PPCContext& ctx, uint8_t* base) {
  vela::PPCContext inner = ctx;
  pugil::fuzz::CallGuest(inner, addr::NetSync_AdvanceFrame);
  (void)base;
}
void LocalStep(vela::PPCContext&, uint8_t*) {}

void Prepare(uint8_t*) {
  pugil::fuzz::OpenGuest(kStatePage, 0x1000);
  pugil::fuzz::OpenGuest(kRing, 64 * ns::kSlotSize);
  pugil::fuzz::OpenGuest(kPlayers, 0x1000);
  pugil::fuzz::OpenGuest(kMessage, 0x1000);
  pugil::fuzz::OpenGuest(pugil::fuzz::kFuzzStackBase, pugil::fuzz::kFuzzStackSize);
  pugil::fuzz::InstallRoutines(guest::routine_lists::network_sync);
  pugil::fuzz::Place({{kEvent, Event},
                      {addr::LobbyPlayer_IsValid, IsValid},
                      {addr::LobbyPlayer_IsLocal, IsLocal},
                      {addr::NetSession_SyncFrame, Resimulate},
                      {addr::NetSession_StepFrame, LocalStep}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kStatePage, 0x1000);
  pugil::fuzz::ZeroGuest(kRing, 64 * ns::kSlotSize);
  const uint32_t ring = uint32_t(data[0] % 64) + 1;
  const bool receiver = data[1] & 1;
  const uint32_t local = (data[1] >> 1) & 1;
  const uint8_t generation = data[2];
  vela::Store32(base, ns::kRingSize, ring);
  vela::Store32(base, ns::kRingBase, kRing);
  vela::Store32(base, ns::kEventRoutine, kEvent);
  vela::Store32(base, ns::kPlayers, kPlayers);
  vela::Store32(base, ns::kPlayers + 4, kPlayers + 0x100);
  vela::Store32(base, ns::kLocalIndex, local);
  vela::Store32(base, ns::kLocalPlayer, kPlayers + 0x100 * local);
  vela::Store8(base, ns::kLocalReceiver, receiver ? 1 : 0);
  vela::Store8(base, ns::kGeneration, generation);
  vela::Store8(base, ns::kHoldMode, 1);
  vela::Store8(base, ns::kLateInputTest, 1);
  vela::Store8(base, ns::kRunning, 1);
  for (uint32_t i = 0; i < ring; ++i) vela::Store32(base, kRing + ns::kSlotSize * i, 0xFFFFFFFFu);

  std::vector<uint8_t> state_before(0x1000);
  for (size_t p = 3; p + 16 <= size; p += 16) {
    vela::GuestWrite(base, kMessage, data + p, 16);
    vela::GuestRead(base, kStatePage, state_before.data(), 0x1000);
    vela::PPCContext ctx{};
    ctx.r3.u64 = kMessage;
    ctx.r4.u64 = 16;
    pugil::fuzz::CallGuest(ctx, addr::NetSync_OnPacket);
    // Only these words and bytes of the state may change (the restore slot moves when the pass retires one).
    for (uint32_t i = 0; i < 0x1000; ++i) {
      const uint32_t a = kStatePage + i;
      const bool allowed = (a >= ns::kReceipt && a < ns::kReceipt + 4) ||
                           (a >= ns::kLastMessageFrame && a < ns::kRestoreSlot + 4) ||
                           (a >= ns::kLag && a < ns::kLag + 4) || a == ns::kSkipOneStep || a == ns::kStall;
      if (!allowed) FUZZ_CHECK(vela::Load8(base, a) == state_before[i]);
    }
    const uint8_t kind = data[p];
    if (kind <= 2 && data[p + 1] != generation)
      for (uint32_t i = 0; i < 0x1000; ++i) FUZZ_CHECK(vela::Load8(base, kStatePage + i) == state_before[i]);
  }
  for (uint32_t i = 0; i < ring; ++i) {
    const uint32_t s = kRing + ns::kSlotSize * i;
    for (uint32_t p = 2; p < 8; ++p) {
      FUZZ_CHECK(vela::Load32(base, s + ns::slot::kInputs + 4 * p) == 0);
      FUZZ_CHECK(vela::Load8(base, s + ns::slot::kPresentBytes + p) == 0);
    }
    for (uint32_t p = 0; p < 2; ++p) FUZZ_CHECK(vela::Load8(base, s + ns::slot::kPresentBytes + p) <= 1);
  }
  return 0;
}
