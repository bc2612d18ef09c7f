// Meshes' device buffers on the recording Direct3D device: batches put back to back from padded geometry,
// batches without indices, binding words, tables that end at their size, geometry shorter than its batches,
// buffers the device cannot make, and the release of both buffers once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/console/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;
namespace d3d = vela::d3d;

constexpr uint32_t kMesh = 0x51000000u, kData = 0x52000000u;

struct BatchSpec {
  uint32_t vertices, indices;
  std::vector<uint32_t> bindings = {0x80000000u};
};

class ModelsMeshTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    d3d::Log().Reset();
    InstallTable(d3d::StandInTable());
    InstallTable(guest::routine_lists::console);  // the C runtime's memcpy
  }
  // The mesh's batch table and its geometry data: each batch's vertex bytes, then index bytes, each padded
  // to 16 from the data's start; byte values count up so that every copied byte is known.
  void LayOut(uint32_t stride, const std::vector<BatchSpec>& batches, uint32_t geometry_cut = 0) {
    PutU32(kMesh + m::mesh::kStride, stride);
    uint32_t at = kMesh + m::mesh::kBatches, data = kData;
    for (const auto& b : batches) {
      PutWords(at, {b.vertices, b.indices});
      at += 8;
      PutWords(at, b.bindings);
      at += 4 * uint32_t(b.bindings.size());
      for (const uint32_t n : {b.vertices * stride, b.indices * 2}) {
        for (uint32_t i = 0; i < n; ++i) PutU8(data + i, uint8_t(data + i));
        data += (n + 15) & ~15u;
      }
    }
    PutU32(at, 0);
    PutU32(kMesh + m::mesh::kTableSize, at + 4 - (kMesh + m::mesh::kBatches));
    PutU32(kMesh + m::mesh::kGeometrySize, data - kData - geometry_cut);
  }
  std::vector<d3d::Op> Ops() const { return d3d::Log().Ops(); }
  std::vector<uint8_t> BufferBytes(uint32_t buffer) const { return Bytes(U32(buffer + 12), U32(buffer + 8)); }
  // The bytes the data holds at [offset, offset + n).
  std::vector<uint8_t> DataBytes(uint32_t offset, uint32_t n) const { return Bytes(kData + offset, n); }
};

TEST_F(ModelsMeshTest, BatchesGoBackToBackIntoBothBuffers) {
  LayOut(20, {{3, 3}, {2, 0, {1, 2, 0x80000003u}}, {1, 5}});
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  EXPECT_EQ(U32(kMesh + m::mesh::kVertexCount), 6u);
  EXPECT_EQ(U32(kMesh + m::mesh::kIndexCount), 8u);
  using O = d3d::Op;
  EXPECT_EQ(Ops(), std::vector<O>({O::kCreateVertexBuffer, O::kCreateIndexBuffer, O::kLockVertexBuffer,
                                   O::kLockIndexBuffer, O::kUnlockIndexBuffer, O::kUnlockVertexBuffer}));
  const auto creates = d3d::Log().CallsOf(O::kCreateIndexBuffer);
  EXPECT_EQ(creates[0].r[0], 16u);
  EXPECT_EQ(creates[0].r[2], 1u);  // 16-bit indices
  EXPECT_EQ(d3d::Log().CallsOf(O::kCreateVertexBuffer)[0].r[0], 120u);
  const uint32_t vb = U32(kMesh + m::mesh::kVertexBuffer), ib = U32(kMesh + m::mesh::kIndexBuffer);
  ASSERT_NE(vb, 0u);
  ASSERT_NE(ib, 0u);
  // Batch 1: 60 vertex bytes at 0 and 6 index bytes at 64 (80 bytes of source); batch 2: 40 vertex bytes at
  // 80, no indices; batch 3: 20 vertex bytes at 128, 10 index bytes at 160.
  std::vector<uint8_t> vertices = DataBytes(0, 60), v2 = DataBytes(80, 40), v3 = DataBytes(128, 20);
  vertices.insert(vertices.end(), v2.begin(), v2.end());
  vertices.insert(vertices.end(), v3.begin(), v3.end());
  EXPECT_EQ(BufferBytes(vb), vertices);
  std::vector<uint8_t> indices = DataBytes(64, 6), i3 = DataBytes(160, 10);
  indices.insert(indices.end(), i3.begin(), i3.end());
  EXPECT_EQ(BufferBytes(ib), indices);
}

TEST_F(ModelsMeshTest, TableEndsAtItsSize) {
  LayOut(4, {{1, 1}, {1, 1}});
  PutU32(kMesh + m::mesh::kTableSize, 12);  // the first entry only
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  EXPECT_EQ(U32(kMesh + m::mesh::kVertexCount), 1u);
  EXPECT_EQ(U32(kMesh + m::mesh::kIndexCount), 1u);
}

TEST_F(ModelsMeshTest, GeometryShorterThanItsBatchesIsNotReadPast) {
  LayOut(16, {{2, 3}}, 16);  // the index bytes lie past the geometry's size
  PutBytes(kData + 32, std::vector<uint8_t>(6, 0xCC));
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  const uint32_t ib = U32(kMesh + m::mesh::kIndexBuffer);
  ASSERT_NE(ib, 0u);
  EXPECT_EQ(BufferBytes(ib), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(BufferBytes(U32(kMesh + m::mesh::kVertexBuffer)), DataBytes(0, 32));
}

TEST_F(ModelsMeshTest, BuffersTheDeviceCannotMakeStayEmpty) {
  // No indices at all: the device makes no buffer of no bytes, and nothing is written through one.
  LayOut(8, {{4, 0}});
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  EXPECT_NE(U32(kMesh + m::mesh::kVertexBuffer), 0u);
  EXPECT_EQ(U32(kMesh + m::mesh::kIndexBuffer), 0u);
  EXPECT_TRUE(d3d::Log().CallsOf(d3d::Op::kLockIndexBuffer).empty());
  // Sizes past what a buffer holds: no buffer is asked for.
  d3d::Log().Reset();
  LayOut(4, {{0x10000, 1}});
  PutU32(kMesh + m::mesh::kStride, 0x10000);
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  EXPECT_TRUE(Ops().empty());
  EXPECT_EQ(U32(kMesh + m::mesh::kVertexBuffer), 0u);
  EXPECT_EQ(U32(kMesh + m::mesh::kVertexCount), 0x10000u);
}

TEST_F(ModelsMeshTest, ReleaseGivesEachBufferBackOnce) {
  LayOut(4, {{1, 1}});
  Call(addr::Mesh_UploadBuffers, {kMesh, kData});
  const uint32_t vb = U32(kMesh + m::mesh::kVertexBuffer), ib = U32(kMesh + m::mesh::kIndexBuffer);
  d3d::Log().Clear();
  Call(addr::Mesh_ReleaseBuffers, {kMesh});
  Call(addr::Mesh_ReleaseBuffers, {kMesh});
  const auto releases = d3d::Log().CallsOf(d3d::Op::kReleaseResource);
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].r[0], vb);
  EXPECT_EQ(releases[1].r[0], ib);
  EXPECT_EQ(U32(vb + 4), 0u);
  EXPECT_EQ(U32(ib + 4), 0u);
  EXPECT_EQ(U32(kMesh + m::mesh::kVertexBuffer), 0u);
  EXPECT_EQ(U32(kMesh + m::mesh::kIndexBuffer), 0u);
}

}  // namespace
