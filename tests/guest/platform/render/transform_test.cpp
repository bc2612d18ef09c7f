// Transform constants: world, view and projection registers, their caches, the projection builders and the
// matrix palette.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;
namespace rec = vela::d3d::rec;

constexpr uint32_t kMatrix = 0x40010000;  // 16-byte aligned
constexpr uint32_t kViewCache = 0x83E5DAE0, kWorldCache = 0x83E5DB20, kProjectionCache = 0x83E5D940;

// Provides the source matrix, the identity vectors that the resets copy, and helpers that view
// shader registers as raw guest bytes.
class TransformTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The executable's identity vectors.
    PutWords(0x8200DB40, {0x3F800000, 0, 0, 0});
    // The vectors are the rows of an identity matrix; the fourth one lies at a lower address than
    // the other three.
    PutWords(0x8200DB50, {0, 0x3F800000, 0, 0});
    PutWords(0x8200DB60, {0, 0, 0x3F800000, 0});
    PutWords(0x8200DAF0, {0, 0, 0, 0x3F800000});
    for (int i = 0; i < 16; ++i) PutFloat(kMatrix + 4 * i, float(i + 1));  // element (r, c) = 4r + c + 1
  }
  // Lays floats out with the most significant byte first, as the guest stores them, so 1.0 becomes
  // 3F 80 00 00. Comparing bytes is stricter than comparing floats: -0 and 0 count as different.
  std::vector<uint8_t> FloatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values) {
      const uint32_t bits = std::bit_cast<uint32_t>(v);
      for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(bits >> s));
    }
    return out;
  }
  // A register is four floats, so register n starts 16 * n bytes into the block.
  std::vector<uint8_t> VertexRegisters(uint32_t first, uint32_t count) {
    return Bytes(device() + rec::kVertexConstants + 16 * first, 16 * count);
  }
};

TEST_F(TransformTest, WorldMatrixGoesToC0AsTransposedRows) {
  ctx().r3.u64 = kMatrix;
  CallGuest(0x823F4E50);
  // c0..c2 = columns 0..2 of the matrix, in the guest's big-endian float layout.
  const std::vector<uint8_t> expected = {
      0x3F, 0x80, 0x00, 0x00, 0x40, 0xA0, 0x00, 0x00, 0x41, 0x10, 0x00, 0x00, 0x41, 0x50, 0x00, 0x00,  // 1 5 9 13
      0x40, 0x00, 0x00, 0x00, 0x40, 0xC0, 0x00, 0x00, 0x41, 0x20, 0x00, 0x00, 0x41, 0x60, 0x00, 0x00,  // 2 6 10 14
      0x40, 0x40, 0x00, 0x00, 0x40, 0xE0, 0x00, 0x00, 0x41, 0x30, 0x00, 0x00, 0x41, 0x70, 0x00, 0x00,  // 3 7 11 15
  };
  EXPECT_EQ(VertexRegisters(0, 3), expected);
  const auto uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].routine, 0x839A79B0u);
  EXPECT_EQ(uploads[0].r[1], 0u);
  EXPECT_EQ(uploads[0].r[3], 3u);
  // Each mask bit stands for four registers, starting at the top. c0 to c2 lie within the first
  // group, so one bit is enough.
  EXPECT_EQ(uploads[0].mask, 0x8000000000000000ull);
  EXPECT_EQ(uploads[0].data, expected);
  EXPECT_EQ(U64(device() + rec::kVertexConstDirty), 0x8000000000000000ull);
  // The cache keeps the matrix as the caller passed it; only the registers are transposed.
  EXPECT_EQ(Bytes(kWorldCache, 64), Bytes(kMatrix, 64));
}

TEST_F(TransformTest, ViewMatrixGoesToC3) {
  ctx().r3.u64 = kMatrix;
  CallGuest(0x823F4D78);
  EXPECT_EQ(VertexRegisters(3, 3), FloatBytes({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
  const auto uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].r[1], 3u);
  // c3 is the last register of group 0, while c4 and c5 belong to group 1, so both top bits are
  // set.
  EXPECT_EQ(uploads[0].mask, 0xC000000000000000ull);
  EXPECT_EQ(Bytes(kViewCache, 64), Bytes(kMatrix, 64));
}

TEST_F(TransformTest, ResetViewAfterSetRestoresTheIdentityVectors) {
  ctx().r3.u64 = kMatrix;
  CallGuest(0x823F4D78);
  CallGuest(0x823F4CA8);
  EXPECT_EQ(Bytes(kViewCache, 64), FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(VertexRegisters(3, 3), FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(TransformTest, ResetWorldBuildsRowsFromTheZeroAndUnitConstants) {
  // With altered constants the two outputs can be told apart: the registers are built from K0 and
  // K1, while the cache is copied from the identity vectors and still holds 1 and 0.
  PutFloat(kK0, 0.5f);  // not the usual values, to see where each comes from
  PutFloat(kK1, 3.0f);
  CallGuest(0x823F4F28);
  EXPECT_EQ(VertexRegisters(0, 3), FloatBytes({3, 0.5f, 0.5f, 0.5f, 0.5f, 3, 0.5f, 0.5f, 0.5f, 0.5f, 3, 0.5f}));
  EXPECT_EQ(Bytes(kWorldCache, 64), FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(TransformTest, WorldScaleRewritesThreeFloatsOfEveryCacheRow) {
  ctx().r3.u64 = kMatrix;
  CallGuest(0x823F4E50);
  ctx().f1.f64 = 2.5;
  CallGuest(0x823F4FF8);
  EXPECT_EQ(VertexRegisters(0, 3), FloatBytes({2.5f, 0, 0, 0, 0, 2.5f, 0, 0, 0, 0, 2.5f, 0}));
  // The fourth float of each row keeps the value from the earlier matrix (4, 8, 12, 16). The
  // registers above have 0 there, so after a scale the cache and the registers no longer agree in
  // that column.
  EXPECT_EQ(Bytes(kWorldCache, 64), FloatBytes({2.5f, 0, 0, 4, 0, 2.5f, 0, 8, 0, 0, 2.5f, 12, 0, 0, 0, 16}));
}

TEST_F(TransformTest, ProjectionMatrixIsUploadedAsStoredAndCopied) {
  // Stubbing the copy routine records its arguments, and forwarding to the real one keeps the
  // cache contents right.
  Stub(0x839FF460, [](vela::PPCContext& c, uint8_t* b) { guest::Console_memcpy(c, b); });
  ctx().r3.u64 = kMatrix;
  CallGuest(0x823F50B8);
  EXPECT_EQ(VertexRegisters(6, 4), Bytes(kMatrix, 64));
  const auto uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].r[2], kMatrix) << "the caller's data is handed over directly";
  // Registers c6 to c9 span groups 1 and 2, the second and third bits from the top.
  EXPECT_EQ(uploads[0].mask, 0x6000000000000000ull);
  const auto copies = CallsTo(0x839FF460);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].r3(), kProjectionCache);
  EXPECT_EQ(copies[0].r4(), kMatrix);
  EXPECT_EQ(copies[0].r5(), 64u);
  EXPECT_EQ(Bytes(kProjectionCache, 64), Bytes(kMatrix, 64));
}

TEST_F(TransformTest, OrthographicProjection) {
  // The arguments are left, right, bottom, top, near and far, in f1 to f6. Bottom is larger than
  // top, so the vertical scale comes out negative.
  SetF(1, 0);
  SetF(2, 640);
  SetF(3, 480);
  SetF(4, 0);
  SetF(5, 0);
  SetF(6, 1);
  CallGuest(0x823F5118);
  // Each quotient and product rounded to single precision as the game forms it (K2 = -1, K3 = 2 here).
  const float m00 = 2.0f / 640.0f, m03 = (-1.0f / 640.0f) * 640.0f;
  const float m11 = 2.0f / -480.0f, m13 = (-1.0f / -480.0f) * 480.0f;
  // The product is -0 and the negation makes it +0. The sign matters because the result is
  // compared byte by byte.
  const float m23 = -(0.0f * (-1.0f / 1.0f));
  EXPECT_EQ(VertexRegisters(6, 4), FloatBytes({m00, 0, 0, m03, 0, m11, 0, m13, 0, 0, -1, m23, 0, 0, 0, 1}));
  EXPECT_EQ(Bytes(kProjectionCache, 64), VertexRegisters(6, 4));
}

// Left equals right, so the first element is 2 / 0; the division has to run through and not trap
// or be skipped.
TEST_F(TransformTest, OrthographicZeroRangeGivesInfinities) {
  SetF(1, 5);
  SetF(2, 5);
  SetF(3, 0);
  SetF(4, 1);
  SetF(5, 0);
  SetF(6, 1);
  CallGuest(0x823F5118);
  EXPECT_TRUE(std::isinf(Float(device() + rec::kVertexConstants + 16 * 6)));
}

// Single-precision operations on the double arguments: a difference is taken before it is rounded, and an
// invalid operation gives the console's positive NaN, which the negation then turns negative.
TEST_F(TransformTest, ProjectionsRoundOnceAndGiveTheConsolesNaN) {
  struct Case {
    uint32_t routine;
    double f[6];
    // Counts floats from the start of c6, so element 11 is the last float of c8.
    uint32_t element;  // of the uploaded matrix
    uint32_t bits;
    const char* why;
  };
  // 1 + 2^-30 does not fit in single precision and would round to 1. Rounding the arguments first
  // would make the difference 0 and the quotient infinite.
  const double tiny = std::ldexp(1.0, -30);
  const Case cases[] = {
      {0x823F5118, {1, 1 + tiny, 0, 1, 0, 1}, 0, 0x4F000000u, "r - l = 2^-30 from the doubles: K3 / it = 2^31"},
      {0x823F5118, {0, 1, 0, 1, 0, 0}, 11, 0xFFC00000u, "n = f = 0: -(0 x -inf)"},
      {0x823F51D8, {2, 4, 0, 0}, 10, 0xFFC00000u, "n = f = 0: -(0 / 0)"},
      {0x823F51D8, {2, 4, 0, 0}, 11, 0xFFC00000u, "n = f = 0: -((0 x 0) / 0)"},
  };
  for (const auto& c : cases) {
    // The perspective routine's cases give four arguments; the remaining two are zero from the
    // aggregate initialisation.
    for (int i = 0; i < 6; ++i) ctx().fpr(1 + i).f64 = c.f[i];
    CallGuest(c.routine);
    // Bit patterns are compared because a NaN is never equal to itself as a float, and its sign is
    // part of what is tested.
    EXPECT_EQ(U32(device() + rec::kVertexConstants + 16 * 6 + 4 * c.element), c.bits) << c.why;
  }
}

TEST_F(TransformTest, PerspectiveStoresNearAndFarAfterTheUpload) {
  constexpr uint32_t kNear = 0x83A38B38, kFar = 0x83A38B3C;
  // A marker that differs from the new near value, so the stub below can tell whether the store
  // has already happened.
  PutFloat(kNear, 7);
  float near_at_upload = 0;
  Stub(0x839A79B0, [&](vela::PPCContext& c, uint8_t* b) {
    near_at_upload = vela::LoadFloat(b, kNear);
    guest::D3D_SetVertexShaderConstantF(c, b);
  });
  SetF(1, 2);
  SetF(2, 4);
  SetF(3, 1);
  SetF(4, 101);
  CallGuest(0x823F51D8);
  EXPECT_EQ(near_at_upload, 7.0f);
  EXPECT_EQ(Float(kNear), 1.0f);
  EXPECT_EQ(Float(kFar), 101.0f);
  // Near 1 and far 101 give a range of 100, so both values come to about -1.01. They are formed
  // here in the same order of operations as in the guest, so that the rounding agrees.
  const float m22 = -(101.0f / 100.0f), m23 = -((1.0f * 101.0f) / 100.0f);
  EXPECT_EQ(VertexRegisters(6, 4), FloatBytes({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, m22, m23, 0, 0, -1, 0}));
}

TEST_F(TransformTest, ConstantRowsAreTheFirstThreeColumns) {
  ctx().r3.u64 = 0x40020000;
  ctx().r4.u64 = kMatrix;
  auto snap = Snapshot();
  CallGuest(0x823F52A0);
  EXPECT_EQ(Bytes(0x40020000, 48), FloatBytes({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
  // The routine only fills the caller's 48 bytes and must write no other guest memory.
  EXPECT_TRUE(snap.ChangesOutside({{0x40020000, 48}}).empty());
  EXPECT_TRUE(log().calls().empty());
}

// An entry takes three registers from 34 + 3 * entry. Entry 73 starts at 253 and so ends at 255.
// The mask marks the groups of four it touches: entry 0 covers registers 34 to 36 in groups 8 and
// 9, giving two bits, while entry 1 covers 37 to 39, all in group 9.
struct PaletteCase {
  uint32_t entry;
  uint32_t first;
  uint64_t mask;
};
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << "entry " << c.entry; }

class PaletteTest : public TransformTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteTest, EntryTakesThreeRegistersAndMarksTheirGroups) {
  const PaletteCase& c = GetParam();
  ctx().r3.u64 = c.entry;
  ctx().r4.u64 = kMatrix;
  CallGuest(0x823F5308);
  auto uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].r[1], c.first);
  EXPECT_EQ(uploads[0].r[2], kMatrix);
  EXPECT_EQ(uploads[0].r[3], 3u);
  EXPECT_EQ(uploads[0].mask, c.mask);
  // The first 48 bytes go up as stored, without transposing, so a caller must supply rows that are
  // already in register layout.
  EXPECT_EQ(VertexRegisters(c.first, 3), Bytes(kMatrix, 48));

  log().Clear();
  ctx().r3.u64 = c.entry;
  // The reset variant needs only the entry number and overwrites the rows uploaded just before
  // with identity rows.
  CallGuest(0x823F5350);
  uploads = D3DCalls(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].r[1], c.first);
  EXPECT_EQ(uploads[0].mask, c.mask);
  EXPECT_EQ(VertexRegisters(c.first, 3), FloatBytes({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Entries, PaletteTest,
                         ::testing::Values(PaletteCase{0, 34, 0x00C0000000000000ull},
                                           PaletteCase{1, 37, 0x0040000000000000ull},
                                           PaletteCase{2, 40, 0x0020000000000000ull},
                                           PaletteCase{3, 43, 0x0030000000000000ull},
                                           PaletteCase{73, 253, 0x0000000000000001ull}), ::pugil::testing::CaseName());

TEST_F(TransformTest, PaletteEntrySize) {
  ctx().r3.u64 = 0;
  CallGuest(0x823F4118);
  // Three registers of 16 bytes each, the amount one palette upload reads from its source.
  EXPECT_EQ(ctx().r3.u64, 48u);
}

}  // namespace
}  // namespace render_test
