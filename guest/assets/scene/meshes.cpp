// Meshes: a mesh chunk of a resource stream copied into a mesh block (its 64-byte header and its data parts)
// with its vertex and index buffers built unless the chunk keeps its data in memory only, and a mesh drawn
// batch by batch, each batch's palette matrices uploaded before its indexed triangle list.
//
// The chunk comes from the game's files and its two sizes are read from it: a chunk whose header or data
// parts would run past the end of the stream that the cursor walks is not read; the cursor goes to the
// stream's end (as the chunk walk ends on a chunk that runs past it) and no mesh is made. A mesh block the
// allocator cannot give leaves the chunk stepped over and no mesh. The batch list is read only inside its
// mesh block.
#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/scene/routines.h"
#include "guest/assets/scene/scene_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_meshes_detail {

using namespace scene;

// The bytes from the cursor to the end of the stream the cursor word belongs to (the reader's {base, cursor,
// size}); 0 when the cursor is outside it.
uint64_t StreamRemaining(const uint8_t* base, uint32_t cursor_word) {
  const uint32_t stream = vela::Load32(base, cursor_word - kReaderBaseFromCursor);
  const int32_t size = vela::LoadS32(base, cursor_word + kReaderSizeFromCursor);
  const uint32_t offset = vela::Load32(base, cursor_word) - stream;
  return size > 0 && offset < uint32_t(size) ? uint64_t(uint32_t(size) - offset) : 0;
}

void EndOfStream(uint8_t* base, uint32_t cursor_word) {
  const uint32_t stream = vela::Load32(base, cursor_word - kReaderBaseFromCursor);
  const int32_t size = vela::LoadS32(base, cursor_word + kReaderSizeFromCursor);
  vela::Store32(base, cursor_word, stream + uint32_t(size > 0 ? size : 0));
}

uint32_t RoundUp4(uint32_t v) { return (v + 3u) & ~3u; }

// Reads the batch list of one mesh block word by word, never past the block's end.
class BatchList {
 public:
  BatchList(const uint8_t* base, uint32_t mesh)
      : base_(base), at_(mesh + mesh::kBatches), end_(uint64_t(mesh) + vela::Load32(base, mesh + mesh::kBlockSize)) {}
  bool Next(uint32_t& word) {
    if (uint64_t(at_) + 4 > end_) return false;
    word = vela::Load32(base_, at_);
    at_ += 4;
    return true;
  }

 private:
  const uint8_t* base_;
  uint32_t at_;
  uint64_t end_;
};

}  // namespace scene_meshes_detail

PPC_FUNC(MeshChunk_Load) {
  using namespace scene;
  using namespace scene_meshes_detail;
  Caller call(ctx, base, addr::MeshChunk_Load);
  const uint32_t cursor_word = ctx.r3.u32, label = ctx.r4.u32;
  const uint32_t c = vela::Load32(base, cursor_word);
  const uint64_t remaining = StreamRemaining(base, cursor_word);
  ctx.r3.u64 = 0;
  if (remaining < mesh::kHeaderSize) {
    EndOfStream(base, cursor_word);
    return;
  }
  const uint32_t size_a = vela::Load32(base, c + mesh::kSizeA), size_b = vela::Load32(base, c + mesh::kSizeB);
  if (uint64_t(mesh::kHeaderSize) + size_a + size_b > remaining) {
    EndOfStream(base, cursor_word);
    return;
  }
  const uint32_t flags = vela::Load32(base, c + mesh::kFlags);
  const bool keep = (flags & mesh::kKeepInMemory) != 0;
  const uint32_t copied = keep ? size_a + size_b : size_a;  // both lie inside the stream, so this does not wrap
  vela::Store32(base, cursor_word, c + mesh::kHeaderSize);

  const uint32_t block = resources::AllocateBlock(base, call, mesh::kHeaderSize + copied, mesh::kAlignment,
                                                  mesh::kTag, label);
  if (block == 0) {
    vela::Store32(base, cursor_word, RoundUp4(c + mesh::kHeaderSize + size_a + size_b));
    return;
  }
  vela::Store32(base, block + mesh::kBlockSize, mesh::kHeaderSize + copied);
  vela::Store32(base, block + mesh::kVertexCount, vela::Load32(base, c + mesh::kVertexCount));
  vela::Store32(base, block + mesh::kWord8, vela::Load32(base, c + mesh::kWord8));
  vela::Store32(base, block + mesh::kFlags, flags);
  vela::GuestCopy(base, block + mesh::kVertexFormat, c + mesh::kVertexFormat, 16);
  vela::Store32(base, block + mesh::kStride, vela::Load32(base, c + mesh::kStride));
  vela::Store32(base, block + mesh::kSizeA, size_a);
  vela::Store32(base, block + mesh::kSizeB, size_b);
  vela::Store32(base, block + mesh::kLabel, label);
  vela::Store32(base, block + mesh::kVertexBuffer, 0);
  vela::Store32(base, block + mesh::kIndexBuffer, 0);
  vela::Store32(base, block + mesh::kIndexCount, 0);

  vela::GuestCopy(base, block + mesh::kHeaderSize, c + mesh::kHeaderSize, copied);
  vela::Store32(base, cursor_word, c + mesh::kHeaderSize + copied);
  if (!keep) {
    call(addr::Mesh_BuildBuffers, {block});
    vela::Store32(base, cursor_word, c + mesh::kHeaderSize + copied + size_b);
  }
  vela::Store32(base, cursor_word, RoundUp4(vela::Load32(base, cursor_word)));
  ctx.r3.u64 = block;
}

PPC_FUNC(MeshBatch_Draw) {
  using namespace scene;
  using namespace scene_meshes_detail;
  Caller call(ctx, base, addr::MeshBatch_Draw);
  const uint32_t m = ctx.r3.u32, palette = ctx.r4.u32;
  // No mesh (a part whose chunk could not be loaded), or one whose buffers were never built: nothing to draw.
  if (m == 0 || vela::Load32(base, m + mesh::kVertexCount) == 0 || vela::Load32(base, m + mesh::kIndexCount) == 0)
    return;
  call(addr::Render_ApplyRenderResource, {palette != 0 ? 1u : 0u, m + mesh::kVertexFormat});
  const uint32_t element = call(addr::BufferElementSize48);

  BatchList list(base, m);
  uint32_t start = 0, base_vertex = 0, vertices = 0, indices = 0;
  if (!list.Next(vertices) || vertices == 0) return;
  for (;;) {
    if (!list.Next(indices)) return;
    uint32_t w = 0;
    for (;;) {
      if (!list.Next(w)) return;
      if (int32_t(w) < 0) break;
      call(addr::Render_SetMatrixPaletteEntry, {w >> 16, palette + element * (w & 0xFFFFu)});
    }
    call(addr::Render_DrawIndexedTriangles,
         {vela::Load32(base, m + mesh::kVertexBuffer), vela::Load32(base, m + mesh::kIndexBuffer), start,
          base_vertex, indices, vertices, indices / 3u, vela::Load32(base, m + mesh::kStride)});
    start += indices;
    base_vertex += vertices;
    if (!list.Next(vertices) || vertices == 0) return;
  }
}

}  // namespace guest
