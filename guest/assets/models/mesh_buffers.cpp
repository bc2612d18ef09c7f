// A mesh's device buffers: the batches of the mesh's table put back to back into one vertex buffer and one
// index buffer of the console Direct3D runtime. In the geometry data each batch's vertices and its 16-bit
// indices are padded to 16 bytes. The walk of the batch table stays inside the table's size, the copies read
// nothing past the geometry's size, and a buffer that was not created or locked is neither written nor kept.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/console/d3d/routines.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace mesh_buffers_detail {

struct Batch {
  uint32_t vertices;
  uint32_t indices;
};

// The batches of the table, in order: each ends with its first binding word whose bit 31 is set; the table
// ends at a vertex count of 0 or at its size.
std::vector<Batch> Batches(const uint8_t* base, uint32_t mesh) {
  std::vector<Batch> out;
  const uint32_t table = mesh + models::mesh::kBatches;
  const uint32_t size = vela::Load32(base, mesh + models::mesh::kTableSize);
  const uint32_t end = size > 0xFFFFFFFFu - table ? 0xFFFFFFFFu : table + size;
  for (uint32_t at = table; end - at >= 8;) {
    const uint32_t vertices = vela::Load32(base, at);
    if (vertices == 0) break;
    out.push_back({vertices, vela::Load32(base, at + 4)});
    at += 8;
    bool closed = false;
    while (!closed && end - at >= 4) {
      closed = (vela::Load32(base, at) & 0x80000000u) != 0;
      at += 4;
    }
    if (!closed) break;
  }
  return out;
}

}  // namespace mesh_buffers_detail

PPC_FUNC(Mesh_UploadBuffers) {
  using namespace models;
  using namespace mesh_buffers_detail;
  Caller call(ctx, base, addr::Mesh_UploadBuffers);
  const uint32_t m = ctx.r3.u32, data = ctx.r4.u32;
  vela::Store32(base, m + mesh::kVertexBuffer, 0);
  vela::Store32(base, m + mesh::kIndexBuffer, 0);
  const uint32_t stride = vela::Load32(base, m + mesh::kStride);
  const std::vector<Batch> batches = Batches(base, m);
  uint64_t vertex_bytes = 0, index_bytes = 0;
  uint32_t vertex_count = 0, index_count = 0;
  for (const Batch& b : batches) {
    vertex_bytes += uint64_t(b.vertices) * stride;
    index_bytes += uint64_t(b.indices) * 2;
    vertex_count += b.vertices;
    index_count += b.indices;
  }
  vela::Store32(base, m + mesh::kVertexCount, vertex_count);
  vela::Store32(base, m + mesh::kIndexCount, index_count);
  // Sizes past what a buffer can hold make no buffer (the runtime is asked for none).
  const bool fits = vertex_bytes <= 0x7FFFFFFFu && index_bytes <= 0x7FFFFFFFu;
  const uint32_t vb = fits ? call(addr::D3D_CreateVertexBuffer, {uint32_t(vertex_bytes), 0, 0}) : 0;
  const uint32_t ib = fits ? call(addr::D3D_CreateIndexBuffer, {uint32_t(index_bytes), 0, 1, 0}) : 0;
  const uint32_t vertices = vb != 0 ? call(addr::D3D_LockVertexBuffer, {vb, 0, uint32_t(vertex_bytes), 0}) : 0;
  const uint32_t indices = ib != 0 ? call(addr::D3D_LockIndexBuffer, {ib, 0, uint32_t(index_bytes), 0}) : 0;

  const uint32_t data_end = data + std::min(vela::Load32(base, m + mesh::kGeometrySize), 0xFFFFFFFFu - data);
  uint32_t source = data, vertex_at = vertices, index_at = indices;
  // n bytes from the source to a destination (none when the buffer is missing), then the source moves past
  // them and their padding.
  const auto copy = [&](uint32_t& to, uint64_t n) {
    const uint32_t available = data_end - std::min(source, data_end);
    const uint32_t take = uint32_t(std::min<uint64_t>(n, available));
    if (to != 0 && take != 0) call(addr::Console_memcpy, {to, source, take});
    if (to != 0) to += uint32_t(n);
    source += uint32_t(std::min<uint64_t>(AlignUp(uint32_t(n), 16), available));
  };
  if (fits) {
    for (const Batch& b : batches) {
      copy(vertex_at, uint64_t(b.vertices) * stride);
      copy(index_at, uint64_t(b.indices) * 2);
    }
  }
  if (indices != 0) call(addr::D3D_UnlockIndexBuffer, {ib});
  if (vertices != 0) call(addr::D3D_UnlockVertexBuffer, {vb});
  // A buffer that could not be locked holds nothing: it is given back rather than kept.
  if (vb != 0 && vertices == 0) call(addr::D3D_ReleaseResource, {vb});
  if (ib != 0 && indices == 0) call(addr::D3D_ReleaseResource, {ib});
  vela::Store32(base, m + mesh::kVertexBuffer, vertices != 0 ? vb : 0);
  vela::Store32(base, m + mesh::kIndexBuffer, indices != 0 ? ib : 0);
}

PPC_FUNC(Mesh_ReleaseBuffers) {
  using namespace models;
  Caller call(ctx, base, addr::Mesh_ReleaseBuffers);
  const uint32_t m = ctx.r3.u32;
  for (const uint32_t field : {mesh::kVertexBuffer, mesh::kIndexBuffer}) {
    if (const uint32_t buffer = vela::Load32(base, m + field); buffer != 0) {
      call(addr::D3D_ReleaseResource, {buffer});
      vela::Store32(base, m + field, 0);
    }
  }
}

}  // namespace guest
