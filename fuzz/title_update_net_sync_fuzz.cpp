// The Title Update's handler of the other console's net-match messages, in image B over its ring of 80-byte
// entries: any messages of any length up to 16 bytes, each laid out so that it ends where guest memory ends.
//
// The input: +0 ring size (1 to 64 entries), +1 bit 0 the local participant is a receiver, bit 1 its index is
// 1, +2 the generation; then messages of one length byte (taken modulo 17) and 16 bytes each.
//
// Guest memory is open only at the state record's pages, the ring, the players, the message page and the stack.
// Properties: the handler reads no byte past a message's length; it writes nothing but the ring and the
// receipt, last-frame, oldest-index and lag words and the hold and stall bytes; a message of another
// generation or one shorter than its kind needs changes nothing; only participants 0 and 1 get inputs or
// previous inputs, and present bytes are 0 or 1.
#include <cstdint>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/network/sync/routines.h"
#include "guest/tu023/fight/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

// The net-match state record of image B and its fields.
constexpr uint32_t kFlags = 0x847D3E70u, kStatePage = 0x847D3000u, kStateSize = 0x2000;
constexpr uint32_t kReceipt = kFlags + 0x38, kLastMessageFrame = kFlags + 0x40, kOldest = kFlags + 0x44,
                   kEventWord = kFlags + 0x58, kCount = kFlags + 0x60, kPrediction = kFlags + 0x7E,
                   kPlayers = kFlags + 0x84, kLocalIndex = kFlags + 0xC8, kReceiver = kFlags + 0xCC,
                   kGeneration = kFlags + 0xCD, kLag = kFlags + 0xD4, kMispredictionTest = kFlags + 0xD8,
                   kStall = kFlags + 0xDA, kRunning = kFlags + 0xDC, kHold = kFlags + 0xDD,
                   kLocalPlayer = kFlags + 0xE4, kRingWord = kFlags + 0xE8;
constexpr uint32_t kEntry = 80, kInputs = 0x08, kPrevious = 0x28, kPresent = 0x48, kMaxEntries = 64;
constexpr uint32_t kRing = 0x50000000u, kPlayerRecords = 0x50010000u, kMessagePage = 0x50020000u;
constexpr uint32_t kEvent = 0x82FE5000u;
// Image B's places of the routines the handler reaches.
constexpr uint32_t kHandler = 0x8241E660u, kStoreInput = 0x8241D890u, kClaim = 0x8241D770u, kNext = 0x8241D368u,
                   kRetire = 0x8241D820u, kResetEntry = 0x8241D648u, kRunFrames = 0x8241DC68u,
                   kLocalStep = 0x8241E248u, kIsValid = 0x8241ED20u, kIsLocal = 0x82424590u;

void Event(vela::PPCContext&, uint8_t*) {}
void IsValid(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = ctx.r3.u32 != 0 ? 1 : 0; }
void IsLocal(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = ctx.r3.u32 == vela::Load32(base, kLocalPlayer) ? 1 : 0;
}
// The rollback pass, in short: it retires the oldest entry, making room.
void RunFrames(vela::PPCContext& ctx, uint8_t* base) {
  vela::PPCContext inner = ctx;
  vela::Call(inner, base, kRetire, pugil::fuzz::kFuzzReturn);
}
void LocalStep(vela::PPCContext&, uint8_t*) {}

void Prepare(uint8_t*) {
  guest::SetActiveImage(guest::Image::TitleUpdate023);
  pugil::fuzz::OpenGuest(kStatePage, kStateSize);
  pugil::fuzz::OpenGuest(kRing, kMaxEntries * kEntry);
  pugil::fuzz::OpenGuest(kPlayerRecords, 0x1000);
  pugil::fuzz::OpenGuest(kMessagePage, 0x1000);
  pugil::fuzz::Place({{kHandler, guest::tu023::NetSync_HandleMessage},
                      {kStoreInput, guest::tu023::NetSync_StoreInput},
                      {kRetire, guest::tu023::NetSyncRing_RetireOldest},
                      {kResetEntry, guest::tu023::NetSyncRing_ResetEntry},
                      {kClaim, guest::NetSyncFrame_Claim},
                      {kNext, guest::NetSync_NextSlot},
                      {kEvent, Event},
                      {kIsValid, IsValid},
                      {kIsLocal, IsLocal},
                      {kRunFrames, RunFrames},
                      {kLocalStep, LocalStep}});
}

// The words and bytes of the state record the handler may change: the receipt word, the last message's frame
// and the oldest index (which the rollback pass moves on), the lag word, the hold and stall bytes.
constexpr std::pair<uint32_t, uint32_t> kMayChange[] = {{kReceipt, 4}, {kLastMessageFrame, 8}, {kLag, 4},
                                                        {kHold, 1}, {kStall, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  pugil::fuzz::ZeroGuest(kStatePage, kStateSize);
  pugil::fuzz::ZeroGuest(kRing, kMaxEntries * kEntry);
  const uint32_t ring = uint32_t(data[0] % kMaxEntries) + 1;
  const bool receiver = data[1] & 1;
  const uint32_t local = (data[1] >> 1) & 1;
  const uint8_t generation = data[2];
  vela::Store32(base, kCount, ring);
  vela::Store32(base, kRingWord, kRing);
  vela::Store32(base, kEventWord, kEvent);
  vela::Store32(base, kPlayers, kPlayerRecords);
  vela::Store32(base, kPlayers + 4, kPlayerRecords + 0x100);
  vela::Store32(base, kLocalIndex, local);
  vela::Store32(base, kLocalPlayer, kPlayerRecords + 0x100 * local);
  vela::Store8(base, kReceiver, receiver ? 1 : 0);
  vela::Store8(base, kGeneration, generation);
  vela::Store8(base, kPrediction, 1);
  vela::Store8(base, kMispredictionTest, 1);
  vela::Store8(base, kRunning, 1);
  for (uint32_t i = 0; i < ring; ++i) vela::Store32(base, kRing + kEntry * i, 0xFFFFFFFFu);

  std::vector<uint8_t> state_before(kStateSize), state_after(kStateSize);
  std::vector<uint8_t> ring_before(kMaxEntries * kEntry), ring_after(kMaxEntries * kEntry);
  for (size_t p = 3; p + 17 <= size; p += 17) {
    const uint32_t length = data[p] % 17u;
    const uint8_t* bytes = data + p + 1;
    const uint32_t message = kMessagePage + 0x1000 - length;  // the page behind it is closed
    pugil::fuzz::ZeroGuest(kMessagePage, 0x1000);
    vela::GuestWrite(base, message, bytes, length);
    vela::GuestRead(base, kStatePage, state_before.data(), kStateSize);
    vela::GuestRead(base, kRing, ring_before.data(), kMaxEntries * kEntry);
    vela::PPCContext ctx{};
    ctx.r3.u64 = message;
    ctx.r4.u64 = length;
    pugil::fuzz::CallGuest(ctx, kHandler);
    vela::GuestRead(base, kStatePage, state_after.data(), kStateSize);
    const bool state_same = state_after == state_before;
    for (const auto& [start, count] : kMayChange) {
      const uint32_t first = start - kStatePage;
      for (uint32_t i = first; i < first + count; ++i) state_after[i] = state_before[i];
    }
    FUZZ_CHECK(state_after == state_before);
    FUZZ_CHECK(vela::Load32(base, kOldest) < ring);
    const uint8_t kind = length > 0 ? bytes[0] : 0xFF;
    const uint32_t needed = kind == 3 ? 8 : kind == 2 && receiver ? 16 : 12;
    const bool dropped = length == 0 || kind > 3 || length < needed || (kind <= 2 && bytes[1] != generation);
    if (dropped) {
      FUZZ_CHECK(state_same);
      vela::GuestRead(base, kRing, ring_after.data(), kMaxEntries * kEntry);
      FUZZ_CHECK(ring_after == ring_before);
    }
  }
  for (uint32_t i = 0; i < ring; ++i) {
    const uint32_t s = kRing + kEntry * i;
    for (uint32_t q = 2; q < 8; ++q) {
      FUZZ_CHECK(vela::Load32(base, s + kInputs + 4 * q) == 0);
      FUZZ_CHECK(vela::Load32(base, s + kPrevious + 4 * q) == 0);
      FUZZ_CHECK(vela::Load8(base, s + kPresent + q) == 0);
    }
    for (uint32_t q = 0; q < 2; ++q) FUZZ_CHECK(vela::Load8(base, s + kPresent + q) <= 1);
  }
  return 0;
}
