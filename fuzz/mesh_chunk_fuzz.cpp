// A mesh chunk on any bytes: the input is a resource stream in a heap block of exactly its size, ending
// against an inaccessible page, walked by a reader {base, cursor, size} from a start offset the input's first
// byte picks; the chunk at the cursor is loaded into a mesh block from a guarded heap, and a loaded mesh is
// then drawn with its counts made nonzero, so that its batch list (the chunk's bytes) is walked too.
// Properties: nothing is read or written outside the stream, the mesh block and the reader (the guarded
// pages stop the run); the cursor ends past the chunk's header and at most three bytes past the stream (its rounding), or at the
// stream's end when no mesh is made; a mesh block's
// size word is the size it was given; the buffers are built only when the chunk does not keep its data;
// every palette matrix the draw names lies in the palette's span of 65,536 entries.
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace mesh = guest::scene::mesh;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kPage = 0x00D00000u, kReader = kPage, kCursorWord = kReader + 4, kLabel = kPage + 0x100;
constexpr uint32_t kAllocatorTable = kPage + 0x200;
constexpr uint32_t kAlloc = 0x82FF0000u, kFree = 0x82FF0010u;
constexpr uint32_t kPalette = 0x10000000u, kPaletteSpan = 48u * 0x10000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);
uint32_t g_builds = 0, g_last_alloc_size = 0;

PPC_FUNC(Alloc) {
  g_last_alloc_size = ctx.r3.u32;
  FUZZ_CHECK(ctx.r4.u32 == mesh::kAlignment && ctx.r5.u32 == mesh::kTag && ctx.r6.u32 == kLabel);
  ctx.r3.u64 = g_heap.Alloc(ctx.r3.u32);
}
PPC_FUNC(Free) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(BuildBuffers) {
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r3.u32, mesh::kHeaderSize) == ctx.r3.u32);
  ++g_builds;
}
PPC_FUNC(ElementSize) { ctx.r3.u64 = 48; }
PPC_FUNC(Prepare) { FUZZ_CHECK(ctx.r3.u32 == 1); }
PPC_FUNC(PaletteEntry) {
  FUZZ_CHECK(ctx.r3.u32 < 0x8000u);
  FUZZ_CHECK(ctx.r4.u32 >= kPalette && ctx.r4.u32 - kPalette < kPaletteSpan);
}
PPC_FUNC(DrawTriangles) { FUZZ_CHECK(ctx.r9.u32 == ctx.r7.u32 / 3); }

void PrepareSpace(uint8_t* base) {
  OpenGuest(kPage, kGuestPage);
  OpenGuest(guest::resources::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  Place({
      {addr::MeshChunk_Load, &guest::MeshChunk_Load},
      {addr::MeshBatch_Draw, &guest::MeshBatch_Draw},
      {addr::Mesh_BuildBuffers, &BuildBuffers},
      {addr::BufferElementSize48, &ElementSize},
      {addr::Render_ApplyRenderResource, &Prepare},
      {addr::Render_SetMatrixPaletteEntry, &PaletteEntry},
      {addr::Render_DrawIndexedTriangles, &DrawTriangles},
      {kAlloc, &Alloc},
      {kFree, &Free},
  });
  vela::Store32(base, guest::resources::kResourceAllocator, kAllocatorTable);
  vela::Store32(base, kAllocatorTable, kAlloc);
  vela::Store32(base, kAllocatorTable + 4, kFree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&PrepareSpace);
  if (size == 0 || size > 0x100000) return 0;
  const uint32_t length = uint32_t(size);
  const uint32_t stream = g_heap.Alloc(length);
  FUZZ_CHECK(stream != 0);
  std::memcpy(base + stream, data, length);
  const uint32_t start = data[0] % 8u;
  vela::Store32(base, kReader, stream);
  vela::Store32(base, kCursorWord, stream + start);
  vela::Store32(base, kReader + 8, length);
  g_builds = 0;
  g_last_alloc_size = 0;

  vela::PPCContext ctx{};
  ctx.r3.u64 = kCursorWord;
  ctx.r4.u64 = kLabel;
  CallGuest(ctx, addr::MeshChunk_Load);
  const uint32_t block = ctx.r3.u32, cursor = vela::Load32(base, kCursorWord);
  if (block == 0) {
    FUZZ_CHECK(cursor == stream + length);
    FUZZ_CHECK(g_builds == 0);
  } else {
    FUZZ_CHECK(cursor >= stream + start + mesh::kHeaderSize && cursor <= stream + length + 3);
    FUZZ_CHECK(g_heap.BlockHolding(block, g_last_alloc_size) == block);
    FUZZ_CHECK(vela::Load32(base, block + mesh::kBlockSize) == g_last_alloc_size);
    const bool keep = (vela::Load32(base, block + mesh::kFlags) & mesh::kKeepInMemory) != 0;
    FUZZ_CHECK(g_builds == (keep ? 0u : 1u));
    FUZZ_CHECK(std::memcmp(base + block + mesh::kHeaderSize, data + start + mesh::kHeaderSize,
                           g_last_alloc_size - mesh::kHeaderSize) == 0);
    vela::Store32(base, block + mesh::kVertexCount, 1);
    vela::Store32(base, block + mesh::kIndexCount, 1);
    ctx = vela::PPCContext{};
    ctx.r3.u64 = block;
    ctx.r4.u64 = kPalette;
    CallGuest(ctx, addr::MeshBatch_Draw);
  }
  g_heap.Reset();
  return 0;
}
