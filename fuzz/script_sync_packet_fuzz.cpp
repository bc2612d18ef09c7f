// The walk over a replication packet's messages, over any packet bytes and any message sizes.
//
// Input: bytes 0-37 the sizes of the kinds 90 to 127, byte 38 the size the size native gives every other
// kind, the rest (at most 512 bytes) the packet slot, its fill word included, placed in a heap block of 512
// bytes that ends against an inaccessible page.
// Properties: the walk ends and reports success; every message it reaches lies, header whole, inside the
// slot and below its fill, each after the one before; nothing outside the slot is read.
#include <algorithm>
#include <cstdint>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/ui/script_objects/routines.h"
#include "guest/ui/script_objects/script_sync.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace ss = guest::script_sync;
namespace addr = guest::addr;
using pugil::fuzz::GuardedHeap;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x00100000u;
constexpr uint32_t kSizeNative = 0x82500000u, kSizeNativeIndex = 3;
constexpr size_t kSizeBytes = 39;

uint32_t g_native_size = 0;

PPC_FUNC(SizeNative) { ctx.r3.u64 = g_native_size; }

void Prepare(uint8_t*) {
  pugil::fuzz::OpenGuest(guest::GA(ss::kSizeNativeIndex) & ~(pugil::fuzz::kGuestPage - 1), pugil::fuzz::kGuestPage);
  pugil::fuzz::OpenGuest(guest::GA(ss::kNativeRegistry) & ~(pugil::fuzz::kGuestPage - 1), 2 * pugil::fuzz::kGuestPage);
  pugil::fuzz::InstallRoutines(guest::routine_lists::ui_script_objects);
  pugil::fuzz::Place(kSizeNative, SizeNative);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kSizeBytes || size > kSizeBytes + ss::kPacketBytes) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  for (uint32_t i = 0; i < 38; ++i) vela::Store32(base, guest::GA(ss::kSizeTable) + 4 * i, data[i]);
  g_native_size = data[38];
  vela::Store32(base, guest::GA(ss::kSizeNativeIndex), kSizeNativeIndex);
  vela::Store32(base, guest::GA(ss::kNativeRegistry) + ss::kNativeEntryBytes * kSizeNativeIndex + ss::kNativeRoutine,
                kSizeNative);
  GuardedHeap heap(kHeapBase, kHeapSpan);
  const uint32_t packet = heap.Alloc(ss::kPacketBytes);
  FUZZ_CHECK(packet != 0);
  vela::GuestWrite(base, packet, data + kSizeBytes, uint32_t(size - kSizeBytes));

  vela::PPCContext ctx{};
  ctx.r3.u64 = packet;
  pugil::fuzz::CallGuest(ctx, addr::SyncPacket_Walk);
  FUZZ_CHECK(ctx.r3.u32 == 1);

  // The same walk step by step: each message after the last, its header inside the slot and the fill.
  const uint32_t end = packet + std::min<uint32_t>(vela::Load16(base, packet), ss::kPacketBytes);
  ctx.r3.u64 = packet;
  pugil::fuzz::CallGuest(ctx, addr::SyncPacket_FirstMessage);
  uint32_t message = ctx.r3.u32, before = 0;
  while (message != 0) {
    FUZZ_CHECK(message > before && message >= packet + ss::kPacketMessages && message + 4 <= packet + ss::kPacketBytes);
    FUZZ_CHECK(before == 0 || message + 4 <= end);
    before = message;
    ctx.r3.u64 = packet;
    ctx.r4.u64 = message;
    pugil::fuzz::CallGuest(ctx, addr::SyncPacket_NextMessage);
    message = ctx.r3.u32;
  }
  heap.Free(packet);
  return 0;
}
