// The sprite quad builders on synthetic guest memory: the real helpers and frame arena, the device layer's
// draw routines stubbed and their vertices read back from the arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/quads/routines.h"
#include "guest/presentation/scene/routines.h"
#include "tests/guest/presentation/quads_vertex_reader.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Calls the quad builders with register arguments and checks the vertices they write into the
// frame arena as well as the draw calls they make. The fixture gives the arena one empty buffer,
// and a builder takes space by moving the cursor, so a test that makes several calls rewinds it to
// find each result at the buffer's start. Two tests cover single rectangles, and the others cover
// a batch that cuts an area between two edges into quads.
constexpr uint32_t kLimit = 0x83E3D8F8u, kCursor = 0x83E3D8FCu, kIndex = 0x83E3D900u;
constexpr uint32_t kBuffer0 = 0x83E3D908u, kFrameOpen = 0x83E5DA53u;
constexpr uint32_t kCorners = 0x40000000u, kDescriptor = 0x40001000u;

using quads_test::Vertex;

class QuadsBuildersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_quads);
    InstallTable(guest::routine_lists::presentation_scene);
    for (const uint32_t t : {addr::Render_UnbindTexture0, addr::Render_DrawColouredPrimitives,
                             addr::Render_DrawTexturedPrimitives, addr::Render_DrawTexturedQuads,
                             addr::FrameArena_Overflow}) {
      Stub(t);
    }
    PutU32(kIndex, 0);
    PutU32(kCursor, kBuffer0);
    // The buffer holds 0x10000 bytes, enough for 682 textured quads of 96 bytes.
    PutU32(kLimit, kBuffer0 + 0x10000u);
    PutU8(kFrameOpen, 1);
    // Scales and offset are exactly representable, so the rectangle tests can compare floats for
    // equality.
    PutFloat(0x82000B28u, 2.0f);   // horizontal scale
    PutFloat(0x82000AE0u, 3.0f);   // vertical scale
    PutFloat(0x82000AE8u, 0.5f);   // offset
    PutFloat(0x82000AA0u, 0.25f);  // depth and near texture coordinate
    PutFloat(0x82000A30u, 1.0f);   // far texture coordinate
  }
  // Integers go to r3 onwards and floats to f1 onwards. The rectangle builders take their colour
  // in the fifth integer register, r7, so their argument lists start with four zeros. Earlier
  // calls are forgotten, so each check sees one call's draws only.
  void Call(uint32_t routine, std::vector<uint64_t> ints, std::vector<double> floats) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < ints.size(); ++i) ctx().gpr(3 + int(i)).u64 = ints[i];
    for (size_t i = 0; i < floats.size(); ++i) ctx().fpr(1 + int(i)).f64 = floats[i];
    CallGuest(routine);
  }
  std::vector<Vertex> Quad(uint32_t at) const { return quads_test::TexturedQuadAt(base(), at); }
  void PutPoint(uint32_t at, float x, float y, float z) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, 1.0f);
  }
  // A corner record whose first edge runs along y = 0 and second along y = 50, both from x = 0 to 100.
  void PutCorners() {
    PutPoint(kCorners, 0, 0, 0);
    PutPoint(kCorners + 16, 100, 0, 0);
    PutPoint(kCorners + 32, 0, 50, 0);
    PutPoint(kCorners + 48, 100, 50, 0);
    PutWords(0x8200DB00u, {0x3F800000u, 0, 0, 0});  // c = 1
    // These two values give the far texture coordinate across the area, 48 / 64 = 0.75.
    PutU16(kDescriptor + 2, 48);
    PutU16(kDescriptor + 6, 64);
    // This overrides the fixture's 0.25, so batch depth and near texture coordinates are expected
    // at 0.
    PutFloat(0x82000AA0u, 0.0f);
  }
  void ExpectOnlyArenaAndStackChanged(const pugil::testing::MemorySnapshot& before, uint32_t bytes) {
    // Only the given number of arena bytes, the cursor and the 4 KiB below the stack top may
    // change.
    const auto changes = before.ChangesOutside({{kBuffer0, bytes}, {kCursor, 4}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
};

TEST_F(QuadsBuildersTest, ColouredRectangleIsOneUntexturedStrip) {
  const auto before = Snapshot();
  Call(addr::SpriteQuad_Build, {0, 0, 0, 0, 0xAA112233u}, {10, 20, 5, -4});
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, addr::Render_UnbindTexture0);
  const auto draw = Calls()[1];
  EXPECT_EQ(draw.target, addr::Render_DrawColouredPrimitives);
  EXPECT_EQ(draw.r3(), 6u);
  EXPECT_EQ(draw.r4(), 4u);
  EXPECT_EQ(draw.r5(), kBuffer0);
  // Four vertices of 16 bytes each: three floats and a colour.
  EXPECT_EQ(U32(kCursor), kBuffer0 + 64);
  // x' = 10 x 2 + 0.5, y' = 20 x 3 + 0.5, w' = 10, h' = -12: a negative height extends upwards.
  const float corners[4][2] = {{20.5f, 60.5f}, {30.5f, 60.5f}, {20.5f, 48.5f}, {30.5f, 48.5f}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t v = kBuffer0 + 16 * i;
    EXPECT_EQ(Float(v), corners[i][0]);
    EXPECT_EQ(Float(v + 4), corners[i][1]);
    EXPECT_EQ(Float(v + 8), 0.25f);
    // Alpha stays on top while the lowest and third bytes change places: 0xAA112233 is stored as
    // 0xAA332211.
    EXPECT_EQ(U32(v + 12), 0xAA332211u);
  }
  ExpectOnlyArenaAndStackChanged(before, 64);
}

// Only the flag's low byte counts: 0x100 does not mirror, 0xFF does. The vertical coordinate runs
// from 1.0 to 0.25 in every case.
TEST_F(QuadsBuildersTest, TexturedRectangleMirrorsOnlyTheHorizontalCoordinate) {
  const struct {
    uint32_t flag;
    float left, right;
  } cases[] = {{0, 0.25f, 1.0f}, {1, 1.0f, 0.25f}, {0x100, 0.25f, 1.0f}, {0xFF, 1.0f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    PutU32(kCursor, kBuffer0);
    const auto before = Snapshot();
    Call(addr::SpriteQuad_BuildScaled, {0, 0, 0, 0, 0xFF00FF00u, c.flag}, {1, 2, 3, 4});
    ASSERT_EQ(Calls().size(), 1u) << "no texture is bound or unbound";
    EXPECT_EQ(Calls()[0].target, addr::Render_DrawTexturedPrimitives);
    EXPECT_EQ(Calls()[0].r3(), 6u);
    EXPECT_EQ(Calls()[0].r4(), 4u);
    EXPECT_EQ(Calls()[0].r5(), kBuffer0);
    // x = 1 x 2 + 0.5 = 2.5 and the width is 3 x 2 = 6, so the right edge is 8.5. Vertically, 2 x
    // 3 + 0.5 = 6.5 plus 4 x 3 = 12 gives 18.5.
    const std::vector<Vertex> expected = {{2.5f, 6.5f, 0.25f, 0xFF00FF00u, c.left, 1.0f},
                                          {8.5f, 6.5f, 0.25f, 0xFF00FF00u, c.right, 1.0f},
                                          {2.5f, 18.5f, 0.25f, 0xFF00FF00u, c.left, 0.25f},
                                          {8.5f, 18.5f, 0.25f, 0xFF00FF00u, c.right, 0.25f}};
    EXPECT_EQ(Quad(kBuffer0), expected);
    ExpectOnlyArenaAndStackChanged(before, 96);
  }
}

TEST_F(QuadsBuildersTest, BatchCutsTheAreaAndClosesOnTheFarCorners) {
  PutCorners();
  const auto before = Snapshot();
  Call(addr::SpriteBatch_BuildQuads, {kCorners, kDescriptor, 100, 8}, {0.0, 1.0});
  const auto draws = CallsTo(addr::Render_DrawTexturedQuads);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].r3(), 13u) << "ceil(100 / 8) quads";
  EXPECT_EQ(draws[0].r4(), kBuffer0);
  EXPECT_EQ(U32(kCursor), kBuffer0 + 13 * 96);
  // The cuts lie at u = 0, du, 2 du, ... with du = 8 / 100 summed in single precision.
  const float du = 8.0f / 100.0f, ds = 1.0f / 13.0f;
  std::vector<float> cut_u, cut_s;
  float u = 0, s = 0;
  // The positions are added up step by step, because i x du could round differently and the
  // comparisons below are exact.
  for (int i = 0; i < 13; ++i, u += du, s += ds) {
    cut_u.push_back(u);
    cut_s.push_back(s);
  }
  for (uint32_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    const auto q = Quad(kBuffer0 + 96 * i);
    const float x = 100.0f * cut_u[i];
    EXPECT_EQ(q[0], (Vertex{x, 0, 0, 0xFFFFFFFFu, cut_s[i], 0}));
    EXPECT_EQ(q[1], (Vertex{x, 50, 0, 0xFFFFFFFFu, cut_s[i], 0.75f}));
    if (i + 1 < 13) {
      const auto next = Quad(kBuffer0 + 96 * (i + 1));
      // Vertices run around the quad, so 3 and 2 lie on the side shared with the next quad's 0 and
      // 1. They must match exactly or a seam would open.
      EXPECT_EQ(q[3], next[0]);
      EXPECT_EQ(q[2], next[1]);
    } else {
      // The last quad ends on the area's own corners. Another full step would put it at 13 x 8 =
      // 104, past the edge at 100.
      EXPECT_EQ(q[3], (Vertex{100, 0, 0, 0xFFFFFFFFu, 1.0f, 0}));
      EXPECT_EQ(q[2], (Vertex{100, 50, 0, 0xFFFFFFFFu, 1.0f, 0.75f}));
    }
  }
  EXPECT_FLOAT_EQ(Quad(kBuffer0 + 96 * 12)[0].x, 96.0f) << "the last quad starts at u = 12 x 8 / 100";
  ExpectOnlyArenaAndStackChanged(before, 13 * 96);
}

// The count is the length divided by the step, rounded up. A step of 0 selects a default from the
// format byte at +10: length 64 gives two quads at step 32 but one at 64, and length 65 needs a
// second.
TEST_F(QuadsBuildersTest, BatchQuadCountFollowsLengthAndStep) {
  PutCorners();
  const struct {
    const char* what;
    int32_t length, step;
    uint8_t format;
    uint32_t quads;
  } cases[] = {
      {"length below the step", 5, 8, 0, 1},
      {"length equal to the step", 8, 8, 0, 1},
      {"default step 32 for format 32", 64, 0, 32, 2},
      {"default step 64 otherwise", 64, 0, 31, 1},
      {"default step 64, one more", 65, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kCursor, kBuffer0);
    PutU8(kDescriptor + 10, c.format);
    Call(addr::SpriteBatch_BuildQuads, {kCorners, kDescriptor, uint32_t(c.length), uint32_t(c.step)}, {0.0, 1.0});
    const auto draws = CallsTo(addr::Render_DrawTexturedQuads);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r3(), c.quads);
    EXPECT_EQ(U32(kCursor), kBuffer0 + 96 * c.quads);
    // A single quad is first and last at once, so it must span the whole area even when the length
    // is below the step.
    if (c.quads == 1) {
      const auto q = Quad(kBuffer0);
      EXPECT_EQ(q[0].x, 0.0f);
      EXPECT_EQ(q[1].x, 0.0f);
      EXPECT_EQ(q[3], (Vertex{100, 0, 0, 0xFFFFFFFFu, 1.0f, 0}));
      EXPECT_EQ(q[2], (Vertex{100, 50, 0, 0xFFFFFFFFu, 1.0f, 0.75f}));
    }
  }
}

// 400 quads split into 170 + 170 + 60. The pieces lie back to back in the arena, each starting 170
// x 96 bytes after the one before.
TEST_F(QuadsBuildersTest, ALongBatchIsDrawnIn170QuadPieces) {
  PutCorners();
  Call(addr::SpriteBatch_BuildQuads, {kCorners, kDescriptor, 400, 1}, {0.0, 1.0});
  const auto draws = CallsTo(addr::Render_DrawTexturedQuads);
  ASSERT_EQ(draws.size(), 3u);
  const uint32_t counts[3] = {170, 170, 60};
  const uint32_t starts[3] = {kBuffer0, kBuffer0 + 170 * 96, kBuffer0 + 340 * 96};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[size_t(i)].r3(), counts[i]);
    EXPECT_EQ(draws[size_t(i)].r4(), starts[i]);
  }
}

// A length of 0 or below, a step that gives no quad, and more quads than one arena buffer holds: nothing is
// taken from the arena and nothing is drawn.
TEST_F(QuadsBuildersTest, BatchesThatGiveNoDrawableQuadsWriteNothing) {
  // The oversized case needs 1,000 x 96 = 96,000 bytes, more than the 65,536 in the buffer.
  PutCorners();
  const struct {
    const char* what;
    int32_t length, step;
  } cases[] = {{"zero length", 0, 8},     {"negative length", -5, 8},      {"negative step", 100, -8},
               {"too many quads", 1000, 1}, {"most negative length", INT32_MIN, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    Call(addr::SpriteBatch_BuildQuads, {kCorners, kDescriptor, uint32_t(c.length), uint32_t(c.step)}, {0.0, 1.0});
    EXPECT_TRUE(CallsTo(addr::Render_DrawTexturedQuads).empty());
    // The cursor is not exempt here, so reserving space without drawing would also fail the test.
    const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
