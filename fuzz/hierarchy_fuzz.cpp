// The hierarchy chunk of a resource stream on any bytes: the stream (the input) lies in a heap block that ends
// against an inaccessible page, a chunk reader over it has its cursor at the start, and the hierarchy chunk
// loader reads the chunk there. The allocator, the animation player's creation and release stand in here.
// Properties: nothing is read outside the stream (the guarded pages stop the run); a hierarchy is made only
// when its bones lie inside both the chunk and the stream, and then the cursor ends exactly after them; its
// arrays lie in its own block; destroying it gives back every block it took; the stream is unchanged.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace vw = guest::views;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x04000000u;
constexpr uint32_t kPage = 0x00D00000u;  // the reader and the allocator table
constexpr uint32_t kReader = kPage, kAllocatorTable = kPage + 0x100u;
constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
constexpr uint32_t kLoadEntry = 0x82FF0020u, kDestroyEntry = 0x82FF0030u;
constexpr uint32_t kStreamLimit = 0x40000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

PPC_FUNC(AllocStandIn) {
  const uint32_t size = ctx.r3.u32;
  ctx.r3.u64 = g_heap.Alloc(size == 0 ? 1 : size);
}
PPC_FUNC(FreeStandIn) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
// A transform player of r4 channels, laid out as the player's creation makes it.
PPC_FUNC(PlayerCreateStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == 0);
  const uint32_t channels = ctx.r4.u32;
  const uint32_t offset = (40 + 4 * channels + 15) & ~15u;
  const uint32_t player = g_heap.Alloc(offset + 32 * channels);
  FUZZ_CHECK(player != 0);
  vela::Store32(base, player, 80);
  vela::Store32(base, player + 8, offset);
  vela::Store32(base, player + 12, channels);
  vela::Store32(base, player + 24, 32);
  ctx.r3.u64 = player;
}
PPC_FUNC(PlayerReleaseStandIn) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(LoadEntry) {
  guest::Caller call(ctx, base, kLoadEntry);
  ctx.r3.u64 = vw::ChunkReaderLoadHierarchy(call, base, ctx.r3.u32);
}
PPC_FUNC(DestroyEntry) {
  guest::Caller call(ctx, base, kDestroyEntry);
  vw::Hierarchy_Destroy(call, base, ctx.r3.u32);
}

void Prepare(uint8_t* base) {
  OpenGuest(kPage, kGuestPage);
  // The game's constant rows the poses start from.
  OpenGuest(vw::kUnitW & ~(kGuestPage - 1), kGuestPage);
  const uint32_t rows[4] = {vw::kRow0, vw::kRow1, vw::kRow2, vw::kUnitW};
  for (uint32_t r = 0; r < 4; ++r) vela::Store32(base, rows[r] + 4 * (r == 3 ? 3 : r), 0x3F800000u);
  OpenGuest(guest::resources::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  Place({
      {kAllocRoutine, &AllocStandIn},
      {kFreeRoutine, &FreeStandIn},
      {addr::AnimPlayer_Create, &PlayerCreateStandIn},
      {addr::AnimPlayer_Release, &PlayerReleaseStandIn},
      {kLoadEntry, &LoadEntry},
      {kDestroyEntry, &DestroyEntry},
  });
  vela::Store32(base, guest::resources::kResourceAllocator, kAllocatorTable);
  vela::Store32(base, kAllocatorTable, kAllocRoutine);
  vela::Store32(base, kAllocatorTable + 4, kFreeRoutine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > kStreamLimit) return 0;
  const uint32_t length = uint32_t(size);
  uint32_t stream = g_heap.Alloc(length == 0 ? 1 : length);
  FUZZ_CHECK(stream != 0);
  if (length == 0) stream += 1;  // an empty stream right against the guard page
  if (length) std::memcpy(base + stream, data, length);
  vela::Store32(base, kReader, stream);
  vela::Store32(base, kReader + 4, stream);
  vela::Store32(base, kReader + 8, length);
  const size_t stream_blocks = g_heap.Live();

  vela::PPCContext ctx{};
  ctx.r3.u64 = kReader;
  CallGuest(ctx, kLoadEntry);
  const uint32_t h = ctx.r3.u32;
  if (h != 0) {
    const uint32_t bones = vela::Load32(base, h + vw::kHierCount);
    const uint64_t chunk_end = uint64_t(stream) + 8 + vela::Load32(base, stream + 4);
    const uint64_t read_end = uint64_t(stream) + 12 + uint64_t(bones) * vw::kBoneStreamBytes;
    FUZZ_CHECK(read_end <= chunk_end && read_end <= uint64_t(stream) + length);
    FUZZ_CHECK(vela::Load32(base, kReader + 4) == read_end);
    FUZZ_CHECK(vela::Load32(base, h + vw::kHierTypeWord) == vw::kHierarchyType);
    const uint32_t block = vela::Load32(base, h + vw::kHierBlock);
    if (bones != 0) FUZZ_CHECK(g_heap.BlockHolding(block, uint64_t(bones) * vw::kBoneBlockBytes) == block);
    ctx = vela::PPCContext{};
    ctx.r3.u64 = h;
    CallGuest(ctx, kDestroyEntry);
  }
  FUZZ_CHECK(g_heap.Live() == stream_blocks);
  FUZZ_CHECK(length == 0 || std::memcmp(base + stream, data, length) == 0);
  g_heap.Reset();
  return 0;
}
