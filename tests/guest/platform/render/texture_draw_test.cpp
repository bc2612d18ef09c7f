// Texture-stage bindings, immediate draws and the shader pair with its palette substitution.
#include <gtest/gtest.h>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;
namespace rec = vela::d3d::rec;

// The stage table has one word per stage, the filter table three words per stage (min, mag, mip)
// and the matrix cache 64 bytes per slot. With eight stages the filter table takes 96 bytes and
// ends exactly where the stage table starts.
constexpr uint32_t kStageTable = 0x83E5D9E0, kFilterTable = 0x83E5D980, kMatrixCache = 0x83E5DA60;
constexpr uint32_t kTexture = 0x40090000, kPaletted = 0x400A0000, kPaletteHeader = 0x400B0000;
constexpr uint32_t kMatrix = 0x40010000;

// Sets up a paletted texture and a matrix, and wraps the two guest calls that most stage tests
// need.
class StageTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The word at +80 leads to the palette, and the halfwords at +4 and +6 are the dimensions from
    // which the shader substitution later derives 1/256 and 1/64. kTexture gets none of these
    // fields, so it serves as the plain texture.
    PutU32(kPaletted + 80, kPaletteHeader);
    PutU16(kPaletted + 4, 256);
    PutU16(kPaletted + 6, 64);
    // Element (r, c) becomes 4r + c + 1. With no two elements equal, a transposed or shifted copy
    // is easy to recognise.
    for (int i = 0; i < 16; ++i) PutFloat(kMatrix + 4 * i, float(i + 1));
  }
  void Bind(uint32_t stage, uint32_t texture) {
    ctx().r3.u64 = stage;
    ctx().r4.u64 = texture;
    CallGuest(0x823F5AB8);
  }
  void Filter(uint32_t stage, uint32_t min, uint32_t mag) {
    ctx().r3.u64 = stage;
    ctx().r4.u64 = min;
    ctx().r5.u64 = mag;
    CallGuest(0x823F5B70);
  }
  // A stage's fetch constant is six words, or 24 bytes, so Fetch(2, 3) reads 60 bytes into the
  // block.
  uint32_t Fetch(uint32_t stage, uint32_t word) { return U32(device() + rec::kFetchConstants + 24 * stage + 4 * word); }
};

TEST_F(StageTest, BindRecordsTheTextureAndMirrorsStageZero) {
  Bind(2, kTexture);
  auto sets = D3DCalls(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].r[1], 2u);
  // The runtime is given the header that lies 28 bytes inside the texture object, whereas the
  // stage table keeps the address of the object itself.
  EXPECT_EQ(sets[0].r[2], kTexture + 28);
  // The last argument is the stage's dirty bit, 0x80000000 shifted right by the stage number;
  // stage 2 gives 0x20000000.
  EXPECT_EQ(sets[0].r[3], 0x20000000u);
  EXPECT_EQ(U32(kStageTable + 8), kTexture);
  EXPECT_EQ(U32(0x83E5E8F4), 0u) << "only stage 0 is mirrored into the default resource";
  Bind(0, kTexture);
  EXPECT_EQ(U32(0x83E5E8F4), kTexture);
  log().Clear();
  ctx().r3.u64 = 0;
  CallGuest(0x823F7578);
  sets = D3DCalls(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 1u);
  // Unbinding hands over 0 and not 0 + 28, so the header offset must be applied only to a texture
  // that exists.
  EXPECT_EQ(sets[0].r[2], 0u);
  EXPECT_EQ(sets[0].r[3], 0x80000000u);
  EXPECT_EQ(U32(kStageTable), 0u);
  EXPECT_EQ(U32(0x83E5E8F4), 0u);
}

// A paletted texture ignores the requested stage when it is bound to the device: the texels go to
// stage 0 and the palette to stage 1. The table still files it under the requested stage, here 3,
// and leaves the entries of stages 0 and 1 empty.
TEST_F(StageTest, PalettedTextureBindsStagesZeroAndOne) {
  Bind(3, kPaletted);
  const auto sets = D3DCalls(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(sets[0].r + 1, sets[0].r + 4),
            (std::vector<uint32_t>{0, kPaletted + 28, 0x80000000u}));
  // The palette header is passed as it is, without the 28-byte offset used for the texture.
  EXPECT_EQ(std::vector<uint32_t>(sets[1].r + 1, sets[1].r + 4),
            (std::vector<uint32_t>{1, kPaletteHeader, 0x40000000u}));
  EXPECT_EQ(U32(kStageTable + 12), kPaletted);
  EXPECT_EQ(U32(kStageTable), 0u);
  EXPECT_EQ(U32(kStageTable + 4), 0u);
}

TEST_F(StageTest, FiltersAndTheMipField) {
  // Stage 2's row starts at byte 24. A value in its third word shows whether the two-filter
  // routine overwrites the mip filter.
  PutU32(kFilterTable + 12 * 2 + 8, 9);
  Filter(2, 1, 0);
  const auto sets = D3DCalls(Op::kSetSamplerState);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].routine, 0x839A3668u);
  EXPECT_EQ(sets[0].r[1], 2u);
  EXPECT_EQ(sets[0].r[2], 1u);
  EXPECT_EQ(sets[1].routine, 0x839A3810u);
  EXPECT_EQ(sets[1].r[2], 0u);
  EXPECT_EQ(U32(kFilterTable + 24), 1u);
  EXPECT_EQ(U32(kFilterTable + 28), 0u);
  EXPECT_EQ(U32(kFilterTable + 32), 9u) << "the mip filter keeps its value";

  // Starting from all ones proves that the old field bits are cleared before the new ones are
  // merged in; a plain OR would leave them set.
  PutU32(device() + rec::kFetchConstants + 24 * 2 + 12, 0xFFFFFFFF);
  ctx().r3.u64 = 2;
  ctx().r4.u64 = 1;
  ctx().r5.u64 = 1;
  ctx().r6.u64 = 5;
  CallGuest(0x823F5BD0);
  // The table keeps the full argument, 5, although only its low two bits fit in the fetch
  // constant.
  EXPECT_EQ(U32(kFilterTable + 32), 5u);
  EXPECT_EQ((Fetch(2, 3) >> 23) & 3u, 1u) << "5 AND 3";
  // Two adjacent 2-bit fields each holding 1 read as binary 0101, which is 5.
  EXPECT_EQ((Fetch(2, 3) >> 19) & 0xFu, 0x5u) << "min and mag 1, over fields whose both bits were set";
  // The min, mag and mip fields together fill bits 19 to 24. Setting those bits must bring back
  // all ones, or a neighbouring bit was lost.
  EXPECT_EQ(Fetch(2, 3) | (0x3Fu << 19), 0xFFFFFFFFu) << "bits outside the filter fields kept";
  EXPECT_EQ(U64(device() + rec::kFetchDirty) & 0x20000000u, 0x20000000u);

  ctx().r3.u64 = 2;  // Render_SetTextureFilter0 (min, mag) works on stage 0
  ctx().r4.u64 = 0;
  CallGuest(0x823F7680);
  EXPECT_EQ(U32(kFilterTable), 2u);
  EXPECT_EQ(U32(kFilterTable + 4), 0u);
}

TEST_F(StageTest, AddressModesGoStraightIntoTheFetchConstant) {
  PutU32(device() + rec::kFetchConstants + 24 * 1, 0xFFFFFFFF);
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 9;
  ctx().r5.u64 = 2;
  CallGuest(0x823F5C78);
  const uint32_t w = Fetch(1, 0);
  EXPECT_EQ((w >> 10) & 7u, 1u) << "9 AND 7";
  EXPECT_EQ((w >> 13) & 7u, 2u);
  EXPECT_EQ(w | (0x3Fu << 10), 0xFFFFFFFFu);
  // The whole 64-bit word is compared, so stage 1's bit must be the only one marked.
  EXPECT_EQ(U64(device() + rec::kFetchDirty), 0x40000000u);
  EXPECT_TRUE(log().calls().empty());
  ctx().r3.u64 = 3;
  ctx().r4.u64 = 4;
  CallGuest(0x823F7690);
  // This variant takes no stage and works on stage 0. The modes 3 and 4 pack into 3 + 4 * 8 = 35.
  EXPECT_EQ((Fetch(0, 0) >> 10) & 0x3Fu, 3u | (4u << 3));
}

TEST_F(StageTest, TextureMatrixSlotOne) {
  ctx().r3.u64 = 1;
  ctx().r4.u64 = kMatrix;
  CallGuest(0x823F5CE0);
  const auto uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].r[1], 12u);
  EXPECT_EQ(uploads[0].r[3], 2u);
  // One mask bit covers four registers, counted from the top. Registers 12 and 13 are in group 3,
  // and the top bit shifted right by 3 gives this value.
  EXPECT_EQ(uploads[0].mask, 0x1000000000000000ull);
  std::vector<float> rows;
  for (int i = 0; i < 8; ++i) rows.push_back(Float(device() + rec::kVertexConstants + 16 * 12 + 4 * i));
  // The upload holds columns 0 and 1 of the matrix as rows, while the cache entry checked next
  // keeps the matrix untransposed.
  EXPECT_EQ(rows, (std::vector<float>{1, 5, 9, 13, 2, 6, 10, 14}));
  EXPECT_EQ(Bytes(kMatrixCache + 64, 64), Bytes(kMatrix, 64));
  const auto mirror = CallsTo(kTextureTransformSetFromMatrix);
  ASSERT_EQ(mirror.size(), 1u);
  EXPECT_EQ(mirror[0].r3(), 0x83E5E8A8u);
  EXPECT_EQ(mirror[0].r4(), 0u) << "transform 0 whatever the slot";
  EXPECT_EQ(mirror[0].r5(), kMatrix);
}

// Slot 2 has no shader registers here, yet the texture transform is still passed on to the default
// resource.
TEST_F(StageTest, TextureMatrixOtherSlotUploadsNothing) {
  ctx().r3.u64 = 2;
  ctx().r4.u64 = kMatrix;
  CallGuest(0x823F5CE0);
  EXPECT_TRUE(log().calls().empty());
  EXPECT_EQ(CallsTo(kTextureTransformSetFromMatrix).size(), 1u);
}

TEST_F(StageTest, ResetStageBindingsPutsEveryStageInItsDefault) {
  // These four vectors are the identity rows that the reset reads from the executable's data. The
  // last row is stored apart from the others, at a lower address.
  PutWords(0x8200DB40, {0x3F800000, 0, 0, 0});
  PutWords(0x8200DB50, {0, 0x3F800000, 0, 0});
  PutWords(0x8200DB60, {0, 0, 0x3F800000, 0});
  PutWords(0x8200DAF0, {0, 0, 0, 0x3F800000});
  // Fills the tables with non-default values first, so that a stage the reset misses stands out.
  for (uint32_t s = 0; s < 8; ++s) {
    PutU32(kStageTable + 4 * s, kTexture);
    PutWords(kFilterTable + 12 * s, {7, 7, 7});
  }
  CallGuest(0x823F6698);
  for (uint32_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(U32(kStageTable + 4 * s), 0u);
    // The filters default to 1, 1, 1, shown here as three big-endian words.
    EXPECT_EQ(Bytes(kFilterTable + 12 * s, 12), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  }
  const auto bits = D3DCalls(Op::kSetDeviceStateBit);
  ASSERT_EQ(bits.size(), 2u);
  EXPECT_EQ(bits[0].routine, 0x839A3378u);
  EXPECT_EQ(bits[1].routine, 0x839A3340u);
  EXPECT_EQ(U32(device() + rec::kStateWordA), 1u << 21);
  EXPECT_EQ(U32(device() + rec::kStateWordB), 1u);
  EXPECT_EQ(CallsTo(kTextureTransformSetIdentity).size(), 2u);
  EXPECT_EQ(Float(kMatrixCache + 64 + 60), 1.0f) << "both cache entries hold the identity";
  ASSERT_EQ(CallsTo(kSelectVertexDecl).size(), 1u);
  // The full 64-bit register is compared, so the argument must be -1 sign-extended, not
  // 0x00000000FFFFFFFF.
  EXPECT_EQ(CallsTo(kSelectVertexDecl)[0].r[0], 0xFFFFFFFFFFFFFFFFull);
}

// Adds what an immediate draw needs: the per-type vertex table, indexed by primitive types 0 to
// 13, and a display object whose byte at +132 is set, so that a draw can be seen to clear it.
class DrawTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The same unusual factors serve each type, so a vertex count worked out without this table
    // will not match by accident.
    for (uint32_t t = 0; t < 14; ++t) PutWords(0x8200E208 + 8 * t, {3, 1});  // vertices = 3p + 1
    PutU32(kDisplayObjectTable, 0x40000000);
    PutU8(0x40000000 + 132, 1);
  }
  void QuadsUP(uint32_t ps) {
    ctx().r3.u64 = 2;
    ctx().r4.u64 = 0x40100000;
    ctx().r5.u64 = 24;
    ctx().r6.u64 = 1;
    ctx().r7.u64 = ps;
    CallGuest(0x823F60B8);
  }
};

TEST_F(DrawTest, QuadsDrawWithTheShaderPairAndSpoilTheClearRecord) {
  QuadsUP(1);
  const auto draws = D3DCalls(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 1u);
  // Primitive type 13 with 2 quads * 4 = 8 vertices. The count does not come from the table, which
  // would give 3 * 2 + 1 = 7.
  EXPECT_EQ(std::vector<uint32_t>(draws[0].r + 1, draws[0].r + 5), (std::vector<uint32_t>{13, 8, 0x40100000, 24}));
  EXPECT_EQ(CallsTo(kSelectVertexShader).at(0).r3(), 1u);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 1u);
  EXPECT_EQ(U8(0x40000000 + 132), 0u);
  EXPECT_EQ(U8(0x83E5DA58), 0u);
}

TEST_F(DrawTest, PalettedPointSampledTextureGetsShader35AndTexelSize) {
  // Writing the table entry directly selects the texture without going through the bind routine.
  PutU32(kStageTable, kPaletted);
  PutWords(kFilterTable, {1, 1});
  std::vector<uint32_t> filters_at_draw;
  // The filters are switched only for the length of the draw, so they must be sampled from inside
  // the draw call; afterwards they already read 1 again.
  Stub(0x839AB698, [&](vela::PPCContext& c, uint8_t* b) {
    filters_at_draw = {vela::Load32(b, kFilterTable), vela::Load32(b, kFilterTable + 4)};
    guest::D3D_DrawPrimitiveUP(c, b);
  });
  QuadsUP(2);
  // Shader 2 was requested. A paletted texture in stage 0 with both filters at 1 turns that into
  // 35, which also needs the texel size in pixel constant 0.
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 35u);
  const uint32_t c0 = device() + rec::kPixelConstants;
  EXPECT_EQ(Float(c0), 1.0f / 256.0f);
  EXPECT_EQ(Float(c0 + 4), 1.0f / 64.0f);
  EXPECT_EQ(U64(device() + rec::kPixelConstDirty), 0x8000000000000000ull);
  EXPECT_EQ(filters_at_draw, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(U32(kFilterTable), 1u);
  EXPECT_EQ(U32(kFilterTable + 4), 1u) << "restored after the draw";
}

// With both filters at 0, shader 2 is replaced by 33 instead.
TEST_F(DrawTest, PalettedFilteredTextureGetsShader33) {
  PutU32(kStageTable, kPaletted);
  PutWords(kFilterTable, {0, 0});
  QuadsUP(2);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 33u);
  EXPECT_EQ(U64(device() + rec::kPixelConstDirty), 0u) << "no constant write";
}

// The substitution depends on shader 2 being requested. With shader 1 the same texture and filters
// leave both the shader and the sampler state alone.
TEST_F(DrawTest, PalettedTextureWithAnotherShaderIsLeftAlone) {
  PutU32(kStageTable, kPaletted);
  PutWords(kFilterTable, {1, 1});
  QuadsUP(1);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 1u);
  EXPECT_TRUE(D3DCalls(Op::kSetSamplerState).empty());
}

struct PrimitiveCase {
  uint32_t type;
  int32_t vertices;
  uint32_t drawn;  // vertex count given to the runtime; 0 = nothing drawn
};
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
  *os << "type " << c.type << " with " << c.vertices << " vertices";
}

class PrimitiveTest : public DrawTest, public ::testing::WithParamInterface<PrimitiveCase> {};

// The vertex count is first reduced to whole primitives p, and the fixture's table then turns p
// into 3p + 1. Drawing zero primitives must be detected before the shaders are selected and before
// the clear record is touched.
TEST_P(PrimitiveTest, CountsWholePrimitives) {
  const PrimitiveCase& c = GetParam();
  ctx().r3.u64 = c.type;
  ctx().r4.s64 = c.vertices;
  ctx().r5.u64 = 0x40100000;
  ctx().r6.u64 = 16;
  ctx().r7.u64 = 0;
  ctx().r8.u64 = 1;
  CallGuest(0x823F6118);
  const auto draws = D3DCalls(Op::kDrawPrimitiveUP);
  if (c.drawn == 0) {
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(Calls().empty()) << "no shader is selected";
    EXPECT_EQ(U8(0x40000000 + 132), 1u);
  } else {
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r[1], c.type);
    EXPECT_EQ(draws[0].r[2], c.drawn);
  }
}

// Worked through: 5 vertices make 5 primitives of type 1 (16 drawn), 2 of type 2 (7), 4 of type 3
// (13) and 3 of type 5 (10). Seven vertices of type 4 make 2 and drop one. Ten of type 13 make 2
// and drop two. Type 7 draws nothing whatever the count, and so do too few vertices for one
// primitive.
INSTANTIATE_TEST_SUITE_P(Types, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{1, 5, 16}, PrimitiveCase{2, 5, 7}, PrimitiveCase{3, 5, 13},
                                           PrimitiveCase{4, 7, 7}, PrimitiveCase{4, 2, 0}, PrimitiveCase{5, 5, 10},
                                           PrimitiveCase{6, 4, 7}, PrimitiveCase{13, 10, 7}, PrimitiveCase{7, 12, 0},
                                           PrimitiveCase{3, 1, 0}), ::pugil::testing::CaseName());

// Without a texture in stage 0 the shader pair falls back from 1 and 2 to 0 and 1, but the vertex
// layout and the 24-byte stride stay those of textured vertices.
TEST_F(DrawTest, TexturedPrimitivesWithoutATextureDrawUntextured) {
  ctx().r3.u64 = 4;
  ctx().r4.u64 = 3;
  ctx().r5.u64 = 0x40100000;
  CallGuest(0x823F75D8);
  EXPECT_EQ(CallsTo(kSelectVertexDecl).at(0).r3(), 1u);
  EXPECT_EQ(CallsTo(kSelectVertexShader).at(0).r3(), 0u);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 1u);
  EXPECT_EQ(D3DCalls(Op::kDrawPrimitiveUP).at(0).r[4], 24u);
  ClearCalls();
  PutU32(kStageTable, kTexture);
  ctx().r3.u64 = 4;
  ctx().r4.u64 = 3;
  ctx().r5.u64 = 0x40100000;
  CallGuest(0x823F75D8);
  EXPECT_EQ(CallsTo(kSelectVertexShader).at(0).r3(), 1u);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 2u);
}

TEST_F(DrawTest, TexturedQuadsAndColouredPrimitives) {
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 0x40100000;
  CallGuest(0x823F7580);
  EXPECT_EQ(CallsTo(kSelectVertexDecl).at(0).r3(), 1u);
  EXPECT_EQ(D3DCalls(Op::kDrawPrimitiveUP).at(0).r[4], 24u);
  // Unlike the primitive variant, the quad routine keeps pixel shader 2 although no texture is
  // bound in this test.
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 2u);
  ClearCalls();
  // Guest calls and runtime calls are recorded separately. Both must be emptied, or at(0) below
  // would find the quad draw again.
  log().Clear();
  ctx().r3.u64 = 2;
  ctx().r4.u64 = 4;
  ctx().r5.u64 = 0x40100000;
  CallGuest(0x823F7638);
  EXPECT_EQ(CallsTo(kSelectVertexDecl).at(0).r3(), 0u);
  EXPECT_EQ(D3DCalls(Op::kDrawPrimitiveUP).at(0).r[4], 16u);
  EXPECT_EQ(CallsTo(kSelectVertexShader).at(0).r3(), 0u);
  EXPECT_EQ(CallsTo(kSelectPixelShader).at(0).r3(), 1u);
}

TEST_F(DrawTest, IndexedTriangles) {
  ctx().r3.u64 = 0x40200000;
  ctx().r4.u64 = 0x40300000;
  ctx().r5.u64 = 11;
  ctx().r6.u64 = 22;
  ctx().r7.u64 = 0;
  ctx().r9.u64 = 5;
  ctx().r10.u64 = 32;
  CallGuest(0x823F5A40);
  EXPECT_TRUE(log().calls().empty()) << "r7 = 0 draws nothing";
  // The other argument registers are not reloaded, so this relies on the early return having left
  // them untouched.
  ctx().r7.u64 = 1;
  CallGuest(0x823F5A40);
  ASSERT_EQ(log().Ops(), (std::vector<Op>{Op::kSetStreamSource, Op::kSetIndices, Op::kDrawIndexedPrimitive}));
  const auto& c = log().calls();
  EXPECT_EQ(std::vector<uint32_t>(c[0].r + 1, c[0].r + 6), (std::vector<uint32_t>{0, 0x40200000, 0, 32, 1}));
  EXPECT_EQ(c[1].r[1], 0x40300000u);
  // 5 triangles become 15 indices. The arguments from r6 and r5 arrive in swapped order, 22 before
  // 11.
  EXPECT_EQ(std::vector<uint32_t>(c[2].r + 1, c[2].r + 5), (std::vector<uint32_t>{4, 22, 11, 15}));
  EXPECT_EQ(U8(0x40000000 + 132), 0u);
}

TEST_F(DrawTest, ResourceDrawsGoThroughTheResourceSlots) {
  constexpr uint32_t kResource = 0x83E5E8A8, kOther = 0x40400000;
  for (uint32_t r : {kResource, kOther}) {
    const uint32_t table = r == kResource ? 0x40500000 : 0x40500100;
    PutU32(r, table);
    // The first word of a resource points to its table of routines. Only the entries at +4 and +12
    // are filled, with separate addresses for the two resources, so that a recorded target tells
    // both the resource and the slot.
    PutWords(table,
             {0, table == 0x40500000 ? 0x82180004u : 0x82180104u, 0, table == 0x40500000 ? 0x8218000Cu : 0x8218010Cu});
  }
  for (uint32_t a : {0x82180004u, 0x8218000Cu, 0x82180104u, 0x8218010Cu}) Stub(a);
  PutU8(0x83A38B58 + 240, 1);  // lighting dirty
  ctx().r3.u64 = 0x77;
  ctx().r4.u64 = 0x40600000;
  CallGuest(0x823F59C0);
  std::vector<uint32_t> order;
  for (const auto& c : Calls()) order.push_back(c.target);
  // The vertex format key is set first; then the resource's slot at +12 runs before the one at +4.
  EXPECT_EQ(order, (std::vector<uint32_t>{kSetVertexFormatKey, 0x8218000C, 0x82180004}));
  EXPECT_EQ(Calls()[0].r3(), 0x40600000u);
  EXPECT_EQ(Calls()[1].r3(), kResource) << "no current resource: the default one";
  EXPECT_EQ(Calls()[1].r4(), 0x77u);
  EXPECT_EQ(D3DCalls(Op::kSetVertexShaderConstantF).size(), 1u) << "the lighting was uploaded";

  ClearCalls();
  ctx().r3.u64 = kOther;
  // Makes kOther the current resource, so the next draw must use its table instead of the default
  // one.
  CallGuest(0x823F4148);
  CallGuest(0x823F59C0);
  EXPECT_EQ(Calls().at(1).target, 0x8218010Cu);

  ClearCalls();
  log().Clear();
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 0x40100000;
  ctx().r5.u64 = 20;
  ctx().r6.u64 = kOther;
  // This draw takes its resource as an argument, calls only the slot at +4 and then draws one
  // quad, which is 4 vertices.
  CallGuest(0x823F6208);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, 0x82180104u);
  EXPECT_EQ(Calls()[0].r3(), kOther);
  const auto draws = D3DCalls(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(draws[0].r + 1, draws[0].r + 5), (std::vector<uint32_t>{13, 4, 0x40100000, 20}));
}

TEST_F(DrawTest, EmptyRoutineDoesNothing) {
  auto snap = Snapshot();
  CallGuest(0x823F60B0);
  EXPECT_TRUE(snap.Changes().empty());
  EXPECT_TRUE(log().calls().empty());
}

}  // namespace
}  // namespace render_test
