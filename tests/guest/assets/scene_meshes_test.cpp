// Mesh chunks and mesh drawing: the mesh block a chunk gives (header, copied parts, buffers built or not),
// where the stream cursor ends, chunks whose sizes run past the stream, a block the allocator cannot give;
// and the batches of a mesh drawn with their palette matrices, start indices and base vertices.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/scene_fixture.h"

namespace {

using namespace scene_test;
namespace mesh = guest::scene::mesh;

// Two fixtures cover a mesh from stream to device. SceneMeshesTest lays a chunk behind a
// three-word reader (stream, cursor, size), passes MeshChunk_Load the address of the cursor word,
// and checks the returned block, the moved cursor and the bytes written. SceneMeshDrawTest skips
// loading: it lays a finished mesh block with a batch list from +64 and reads the recorded device
// calls back as uploads and draws. Snapshots are taken after the laying, so the differences they
// show come from the guest routine.
constexpr uint32_t kReader = 0x55000000u, kCursorWord = kReader + 4;
constexpr uint32_t kStream = 0x55100000u, kLabel = 0x55200000u;
constexpr uint32_t kMesh = 0x55300000u, kPalette = 0x55400000u;

class SceneMeshesTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Palette matrices are 48 bytes apart, which the upload addresses in the drawing tests rely
    // on.
    Stub(addr::BufferElementSize48, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 48; });
  }
  // A stream of `size` bytes with a chunk at offset `at`: its header words, then data bytes 0x40, 0x41, ...
  void LayChunk(uint32_t at, uint32_t size_a, uint32_t size_b, uint32_t flags, uint32_t stream_size) {
    PutWords(kReader, {kStream, kStream + at, stream_size});
    const uint32_t c = kStream + at;
    // The first word is skipped by the loader. The next three end up as the block's vertex count,
    // its word at kWord8 and its flags.
    PutWords(c, {0xDEADBEEFu, 0x11111111u, 0x22222222u, flags});
    PutBytes(c + 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The stride sits at +32, size A at +36 and size B at +40. The 0x77777777 words fill the
    // header up to 64 bytes and are not used.
    PutWords(c + 32, {24, size_a, size_b, 0x77777777u, 0x77777777u, 0x77777777u, 0x77777777u, 0x77777777u});
    for (uint32_t i = 0; i < size_a + size_b; ++i) PutU8(c + 64 + i, uint8_t(0x40 + i));
  }
  uint32_t Load() { return Call(addr::MeshChunk_Load, {kCursorWord, kLabel}); }
  uint32_t Cursor() const { return U32(kCursorWord); }
};

// The block takes 64 + A bytes, plus B when flag value 4 is set, and buffers are built when that
// flag is clear. The cursor moves over 64 + A + B rounded up to 4 whatever the flag: A 5, B 2
// gives a block of 71 and a cursor at 72.
struct ChunkCase {
  uint32_t size_a, size_b, flags;
  uint32_t block_size;
  uint32_t cursor_end;  // from the chunk's start
  bool buffers;
};

// 0xFFFFFFFB has every bit set except value 4 and must act like flags of 0, so no other flag bit
// matters here.
const ChunkCase kChunks[] = {
    {100, 8, 0, 164, 172, true},
    {100, 8, 4, 172, 172, false},
    {2, 0, 0, 66, 68, true},
    {2, 0, 0xFFFFFFFBu, 66, 68, true},
    {0, 0, 0, 64, 64, true},
    {5, 2, 4, 71, 72, false},
};

TEST_F(SceneMeshesTest, AChunkGivesItsMeshBlockAndTheCursorEndsPastIt) {
  for (const ChunkCase& c : kChunks) {
    SCOPED_TRACE(testing::Message() << "A " << c.size_a << " B " << c.size_b << " flags " << c.flags);
    ClearCalls();
    // The address the allocator will give next, read before Load uses it up.
    const uint32_t block = Block(blocks_);
    LayChunk(0x20, c.size_a, c.size_b, c.flags, 0x1000);
    const auto before = Snapshot();
    EXPECT_EQ(Load(), block);
    const auto alloc = CallsTo(kAllocRoutine);
    ASSERT_EQ(alloc.size(), 1u);
    EXPECT_EQ(alloc[0].r3(), c.block_size);
    EXPECT_EQ(alloc[0].r4(), 16u);
    EXPECT_EQ(alloc[0].r5(), 15u);
    EXPECT_EQ(alloc[0].r6(), kLabel);
    EXPECT_EQ(U32(block + mesh::kBlockSize), c.block_size);
    EXPECT_EQ(U32(block + mesh::kVertexCount), 0x11111111u);
    EXPECT_EQ(U32(block + mesh::kWord8), 0x22222222u);
    EXPECT_EQ(U32(block + mesh::kFlags), c.flags);
    EXPECT_EQ(Bytes(block + mesh::kVertexFormat, 16), Bytes(kStream + 0x20 + 16, 16));
    EXPECT_EQ(U32(block + mesh::kStride), 24u);
    EXPECT_EQ(U32(block + mesh::kSizeA), c.size_a);
    EXPECT_EQ(U32(block + mesh::kSizeB), c.size_b);
    EXPECT_EQ(U32(block + mesh::kLabel), kLabel);
    // The stub for Mesh_BuildBuffers writes nothing, so these zeros come from the loader itself.
    EXPECT_EQ(U32(block + mesh::kVertexBuffer), 0u);
    EXPECT_EQ(U32(block + mesh::kIndexBuffer), 0u);
    EXPECT_EQ(U32(block + mesh::kIndexCount), 0u);
    // With the flag clear, part B stays in the stream: the first case compares 100 bytes, not 108.
    EXPECT_EQ(Bytes(block + 64, c.block_size - 64), Bytes(kStream + 0x20 + 64, c.block_size - 64));
    const auto build = CallsTo(addr::Mesh_BuildBuffers);
    ASSERT_EQ(build.size(), c.buffers ? 1u : 0u);
    if (c.buffers) EXPECT_EQ(build[0].r3(), block);
    EXPECT_EQ(Cursor(), kStream + 0x20 + c.cursor_end);
    // Just 60 of the 64 header bytes may change; the word at +60 has to keep its old contents.
    const auto changes = before.ChangesOutside({{block, 60}, {block + 64, c.block_size - 64}, {kCursorWord, 4},
                                                {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SceneMeshesTest, TheSkippedWordsHaveNoEffect) {
  LayChunk(0, 12, 4, 0, 0x100);
  const uint32_t first = Load();
  // 64 header bytes plus the 12 of part A; flags of 0 leave the 4 bytes of part B out of the
  // block.
  const auto kept = Bytes(first, 76);
  PutU32(kStream, 0x12345678u);
  // Together with the first word, bytes 44 to 63 make up the part of the header that must not
  // reach the block.
  for (uint32_t i = 44; i < 64; ++i) PutU8(kStream + i, 0x99);
  // The first load moved the cursor past the chunk, so it is set back to read the same chunk
  // again.
  PutU32(kCursorWord, kStream);
  const uint32_t second = Load();
  EXPECT_EQ(Bytes(second, 76), kept);
}

TEST_F(SceneMeshesTest, AChunkRunningPastTheStreamIsNotRead) {
  struct Case {
    const char* what;
    uint32_t size_a, size_b, stream_size;
  };
  // The first three streams end one byte short of what the chunk needs. 0xFFFFFFF0 + 0x20 wraps to
  // 0x10 in 32 bits and would seem to fit, and 0x80000000 would turn negative in a signed
  // comparison.
  const Case cases[] = {
      {"the header", 0, 0, 0x20 + 63},
      {"the first part", 200, 0, 0x20 + 64 + 199},
      {"the second part", 8, 8, 0x20 + 64 + 15},
      {"sizes that wrap", 0xFFFFFFF0u, 0x20, 0x1000},
      {"a huge first part", 0x80000000u, 0, 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    LayChunk(0x20, 0, 0, 0, c.stream_size);
    // The sizes are patched in afterwards because LayChunk writes as many data bytes as it is
    // told, up to 2 GB in the last case.
    PutWords(kStream + 0x20 + 36, {c.size_a, c.size_b});
    const auto before = Snapshot();
    EXPECT_EQ(Load(), 0u);
    // The bounds are checked before memory is requested, so there is no block to give back.
    EXPECT_TRUE(CallsTo(kAllocRoutine).empty());
    EXPECT_TRUE(CallsTo(addr::Mesh_BuildBuffers).empty());
    EXPECT_EQ(Cursor(), kStream + c.stream_size) << "the cursor goes to the stream's end";
    const auto changes = before.ChangesOutside({{kCursorWord, 4}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
  // A cursor outside its stream reads nothing either.
  LayChunk(0x20, 4, 0, 0, 0x10);
  EXPECT_EQ(Load(), 0u);
  // The cursor stood at 0x20 in a stream of 0x10 bytes and is moved back to the end.
  EXPECT_EQ(Cursor(), kStream + 0x10);
}

TEST_F(SceneMeshesTest, ABlockTheAllocatorCannotGiveStepsOverTheChunk) {
  fail_alloc_ = true;
  LayChunk(0x20, 10, 3, 0, 0x1000);
  const auto before = Snapshot();
  EXPECT_EQ(Load(), 0u);
  EXPECT_TRUE(CallsTo(addr::Mesh_BuildBuffers).empty());
  // 10 + 3 bytes round up to 16. The chunk is stepped over although it gave no mesh, so a reader
  // can go on with the next one.
  EXPECT_EQ(Cursor(), kStream + 0x20 + 64 + 16);
  const auto changes = before.ChangesOutside({{kCursorWord, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Mesh drawing.
class SceneMeshDrawTest : public SceneMeshesTest {
 protected:
  // A built mesh: counts, format, stride, buffers, then the batch list from +64.
  void LayMesh(const std::vector<uint32_t>& list, uint32_t vertex_count = 100, uint32_t index_count = 300) {
    // The block size bounds the reading of the list, so it has to count exactly the words laid.
    PutU32(kMesh + mesh::kBlockSize, 64 + 4 * uint32_t(list.size()));
    PutU32(kMesh + mesh::kVertexCount, vertex_count);
    PutU32(kMesh + mesh::kStride, 32);
    PutU32(kMesh + mesh::kVertexBuffer, 0x5A000000u);
    PutU32(kMesh + mesh::kIndexBuffer, 0x5B000000u);
    PutU32(kMesh + mesh::kIndexCount, index_count);
    PutWords(kMesh + 64, list);
  }
  void Draw(uint32_t palette = kPalette) {
    ClearCalls();
    Call(addr::MeshBatch_Draw, {kMesh, palette});
  }
  struct DrawCall {
    uint32_t start, base_vertex, indices, vertices, triangles;
    bool operator==(const DrawCall&) const = default;
  };
  // The array r is not indexed by register number: r4() is the index buffer while r[4] is the
  // index count.
  std::vector<DrawCall> Draws() const {
    std::vector<DrawCall> out;
    for (const auto& c : CallsTo(addr::Render_DrawIndexedTriangles)) {
      EXPECT_EQ(c.r3(), 0x5A000000u);
      EXPECT_EQ(c.r4(), 0x5B000000u);
      EXPECT_EQ(uint32_t(c.r[7]), 32u) << "the stride";
      out.push_back({c.r5(), c.r6(), uint32_t(c.r[4]), uint32_t(c.r[5]), uint32_t(c.r[6])});
    }
    return out;
  }
  // Pairs of device slot and matrix address, in call order.
  std::vector<std::pair<uint32_t, uint32_t>> Uploads() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::Render_SetMatrixPaletteEntry)) out.push_back({c.r3(), c.r4()});
    return out;
  }
};

constexpr uint32_t kEnd = 0xFFFFFFFFu;

TEST_F(SceneMeshDrawTest, EveryBatchUploadsItsMatricesThenDrawsItsRange) {
  // A batch is a vertex count, an index count and palette words up to a negative one; a vertex
  // count of 0 ends the list. In a palette word the high half is the slot and the low half the
  // matrix, so 0x00020005 puts the matrix at kPalette + 240 into slot 2.
  LayMesh({4, 7, 0x00020005u, 0x00000000u, kEnd,  // batch 1: two matrices, 7 indices
           6, 0, kEnd,                             // batch 2: no matrix, no index
           3, 9, 0x00010003u, 0x80000000u,         // batch 3: one matrix, any negative word ends the list
           0});
  Draw();
  const auto prepare = CallsTo(addr::Render_ApplyRenderResource);
  // The resource is applied once for the mesh, not once per batch.
  ASSERT_EQ(prepare.size(), 1u);
  EXPECT_EQ(prepare[0].r3(), 1u) << "skinned with a palette";
  EXPECT_EQ(prepare[0].r4(), kMesh + mesh::kVertexFormat);
  EXPECT_EQ(Uploads(), (std::vector<std::pair<uint32_t, uint32_t>>{
                           {2, kPalette + 48 * 5}, {0, kPalette}, {1, kPalette + 48 * 3}}));
  // Start and base vertex are running sums of the earlier batches: 7 + 0 indices and 4 + 6
  // vertices put the third batch at 7 and 10. Triangles are indices divided by 3 rounded down, so
  // 7 gives 2. A batch without indices is still drawn.
  EXPECT_EQ(Draws(), (std::vector<DrawCall>{{0, 0, 7, 4, 2}, {7, 4, 0, 6, 0}, {7, 10, 9, 3, 3}}));
  // Each batch's matrices come before its draw.
  const auto targets = Targets();
  std::vector<uint32_t> device;
  for (const uint32_t t : targets)
    if (t == addr::Render_SetMatrixPaletteEntry || t == addr::Render_DrawIndexedTriangles) device.push_back(t);
  EXPECT_EQ(device, (std::vector<uint32_t>{addr::Render_SetMatrixPaletteEntry, addr::Render_SetMatrixPaletteEntry,
                                           addr::Render_DrawIndexedTriangles, addr::Render_DrawIndexedTriangles,
                                           addr::Render_SetMatrixPaletteEntry, addr::Render_DrawIndexedTriangles}));
}

TEST_F(SceneMeshDrawTest, WithoutAPaletteThePlainPathIsChosenAndTheWordsStillUsed) {
  LayMesh({4, 6, 0x00030001u, kEnd, 0});
  Draw(0);
  EXPECT_EQ(CallsTo(addr::Render_ApplyRenderResource)[0].r3(), 0u);
  // The address is still computed from the palette, here 0 + 48 * 1, and goes into slot 3.
  EXPECT_EQ(Uploads(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 48}}));
  EXPECT_EQ(Draws(), (std::vector<DrawCall>{{0, 0, 6, 4, 2}}));
}

TEST_F(SceneMeshDrawTest, AMeshWithoutBuffersOrCountsMakesNoDeviceCall) {
  struct Case {
    const char* what;
    uint32_t vertex_count, index_count;
  };
  // The lists hold a drawable batch, so the zero count alone stops the drawing.
  for (const Case& c : {Case{"no vertices", 0, 300}, Case{"buffers never built", 100, 0}}) {
    SCOPED_TRACE(c.what);
    LayMesh({4, 6, kEnd, 0}, c.vertex_count, c.index_count);
    Draw();
    EXPECT_TRUE(Calls().empty());
  }
  ClearCalls();
  Call(addr::MeshBatch_Draw, {0, kPalette});
  EXPECT_TRUE(Calls().empty()) << "no mesh";
}

TEST_F(SceneMeshDrawTest, AnEmptyBatchListPreparesAndDrawsNothing) {
  // The leading 0 ends the list at once, and the words after it are not taken as a batch.
  LayMesh({0, 6, kEnd});
  Draw();
  EXPECT_EQ(CallsTo(addr::Render_ApplyRenderResource).size(), 1u);
  EXPECT_TRUE(Draws().empty());
  EXPECT_TRUE(Uploads().empty());
}

TEST_F(SceneMeshDrawTest, AListThatRunsOffItsBlockStopsAtTheBlocksEnd) {
  struct Case {
    const char* what;
    std::vector<uint32_t> list;
    size_t draws;
  };
  // A batch is drawn once its palette words have ended inside the block, so the third list still
  // gives one draw before it runs out.
  const Case cases[] = {
      {"no end of the palette words", {4, 6, 1, 2, 3}, 0},
      {"no index count", {4}, 0},
      {"no next vertex count", {4, 6, kEnd}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayMesh(c.list);
    // These words would complete the cut-off batch or start another, so reading past the block
    // would change the number of draws.
    PutWords(kMesh + 64 + 4 * uint32_t(c.list.size()), {kEnd, 5, 5, kEnd, 0});  // past the block
    Draw();
    EXPECT_EQ(Draws().size(), c.draws);
  }
}

TEST_F(SceneMeshDrawTest, DrawingWritesNothing) {
  LayMesh({4, 7, 0x00020005u, kEnd, 0});
  const auto before = Snapshot();
  Draw();
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
