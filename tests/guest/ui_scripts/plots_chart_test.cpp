// The chart's layout, its area and ribbon passes, and its copy from a template.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_chart_test {

namespace addr = guest::addr;
namespace pl = guest::plots;
using pugil::testing::Targets;

// Runs the chart's layout, area pass, ribbon pass and clone on an element built in guest memory
// and compares the results with values worked out by hand. Layout goes from the series slots to
// the track ranges and writes the world, data and texture matrices at +400, +464 and +528, which
// the passes use in turn. Matrix products and track reads are stubs with simple formulas, so an
// expected vertex can be derived from its point number. Several tests change a mode word and run
// the layout again on the same tracks.
constexpr uint32_t kE = 0x40000000u, kTracks = 0x40002000u, kDc = 0x40004000u, kTop = 0x40005000u;
constexpr uint32_t kClip = 0x40005100u, kArena = 0x40010000u, kOps = 0x40006000u, kReadOp = 0x82F00004u;

class ChartTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_plots);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200E3D4u, 1e30f);    // range start of the minima
    PutFloat(0x820277B0u, -1e30f);   // and of the maxima
    PutFloat(0x8201EB70u, -1e-6f);   // span tolerances
    PutFloat(0x82004BCCu, 1e-6f);
    // This factor and the four below are powers of two, so products with them stay exact and
    // results can be compared for equality.
    PutFloat(0x82000A2Cu, 2.0f);     // kY
    PutFloat(0x8201ED00u, 0.25f);    // c
    PutFloat(0x82000AD8u, 0.5f);     // headroom, thickness factor
    PutFloat(0x8200E2E0u, 1.0f);     // e
    PutFloat(0x8201EC70u, 0.125f);   // k
    // The four rows of an identity matrix. The last one lies apart, at a lower address than the
    // others.
    PutFloats(0x8200DB40u, {1, 0, 0, 0});
    PutFloats(0x8200DB50u, {0, 1, 0, 0});
    PutFloats(0x8200DB60u, {0, 0, 1, 0});
    PutFloats(0x8200DAF0u, {0, 0, 0, 1});
    PutU32(0x8481899Cu, kDc);
    Stub(addr::Matrix44_Multiply, [](vela::PPCContext& c, uint8_t* b) { Multiply(b, c.r3.u32, c.r4.u32, c.r5.u32); });
    // The lambdas for transform and clip read the members when called, so a test can set them
    // after SetUp. Zero means that there is none.
    Stub(addr::DrawContext_TopTransform, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_; });
    Stub(addr::DrawContext_TopClip, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = clip_; });
    // The same block is returned for every allocation, so a second draw overwrites the vertices of
    // the first.
    Stub(addr::FrameArena_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArena; });
    for (const uint32_t a : {addr::Render_SetTextureAddressMode0, addr::Render_BindTexture0, addr::Render_UnbindTexture0,
                             addr::Render_SetTextureTransform0, addr::Render_ResetTextureTransform0,
                             addr::Render_DrawUserVertices}) {
      Stub(a);
    }
    // Point i of a track: x = 10 i + the track's number, y = i + 1.
    Stub(addr::PointTrack_EasedX, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 10.0 * c.r4.u32 + (c.r3.u32 - kTracks) / 88; });
    Stub(addr::PointTrack_EasedY, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.r4.u32 + 1.0; });
    // An identity with the translation (5, 6, 7). These offsets turn up again in the expected
    // positions, and the 7 in the depth word at +24.
    PutFloats(kE + 288, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    PutFloats(kE + 160, {1, 0.5f, 0.25f, 1});
    PutU32(kE + 380, kTracks);
    PutU32(kE + 376, 4);
    // Layout is expected to clear bits 0x30 and keep 0x2.
    PutU32(kE + 112, 0x32);
  }
  void PutFloats(uint32_t at, std::vector<float> v) {
    for (size_t i = 0; i < v.size(); ++i) PutFloat(at + 4 * uint32_t(i), v[i]);
  }
  std::vector<float> Floats(uint32_t at, uint32_t n) const {
    std::vector<float> v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(Float(at + 4 * i));
    return v;
  }
  // Treats both inputs as affine: the fourth column of x is not read, and the translation row of y
  // is added for the last row alone, as if w were 1.
  static void Multiply(uint8_t* b, uint32_t out, uint32_t x, uint32_t y) {
    // The product is built in a local array first, so out may be the same address as x or y.
    float r[16];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        float s = i == 3 ? vela::LoadFloat(b, y + 48 + 4 * j) : 0.0f;
        for (int k = 0; k < 3; ++k) s += vela::LoadFloat(b, x + 16 * i + 4 * k) * vela::LoadFloat(b, y + 16 * k + 4 * j);
        r[4 * i + j] = s;
      }
    }
    for (int i = 0; i < 16; ++i) vela::StoreFloat(b, out + 4 * i, r[i]);
  }
  void Series(uint32_t s, int32_t a, int32_t b) {
    // A slot is 24 bytes: present, x track, y track, two unused track links, and the point count,
    // which starts at 0 because the layout fills it in.
    PutWords(kE + 624 + 24 * s, {1, uint32_t(a), uint32_t(b), 0xFFFFFFFFu, 0xFFFFFFFFu, 0});
  }
  // Track t: `points` points, x range and y range.
  void TrackRanges(uint32_t t, int32_t points, float x0, float x1, float y0, float y1) {
    // A track takes 88 bytes, and its four range ends start at +20 in the order x low, x high, y
    // low, y high.
    const uint32_t at = kTracks + 88 * t;
    PutU32(at + 4, uint32_t(points));
    PutU32(at + 8, 1);
    PutFloats(at + 20, {x0, x1, y0, y1});
  }
  // Maps a data point through a matrix (row vector, w = 1).
  std::vector<float> Map(uint32_t m, float x, float y) const {
    const auto f = Floats(m, 16);
    return {x * f[0] + y * f[4] + f[12], x * f[1] + y * f[5] + f[13]};
  }

  uint32_t top_ = 0, clip_ = 0;
};

TEST_F(ChartTest, LayoutOfAChartThatIsNotReady) {
  const auto before = Snapshot();
  CallWith(addr::UIChart_Layout, {kE});
  EXPECT_EQ(Floats(kE + 400, 16), Floats(kE + 288, 16)) << "no transform: the local matrix";
  EXPECT_EQ(Float(kE + 24), 7.0f);
  // Without a clip entry the element's colour is taken over unchanged.
  EXPECT_EQ(Floats(kE + 592, 4), (std::vector<float>{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(U32(kE + 112), 0x2u);
  // The stack is allowed too, since the routine saves registers and keeps its temporaries there.
  EXPECT_TRUE(before.ChangesOutside({{kE + 24, 4}, {kE + 112, 4}, {kE + 400, 64}, {kE + 592, 16},
                                     {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

TEST_F(ChartTest, LayoutRangesAndMatricesOfTheFilledMode) {
  // Bit 0x2 marks the chart as ready; without it the layout stops at the world matrix and the
  // colour, as in the test above.
  PutU32(kE + 1008, 2);
  PutU32(kE + 1040, 1);
  // The texture repeats: 3 across and 4 up.
  PutFloats(kE + 1064, {3, 4});
  Series(0, 0, 1);
  // Slot 1 stays empty between the two series, so the walk has to pass over a gap instead of
  // ending there.
  Series(2, 2, 3);
  // The x tracks span 2 to 6 and 4 to 10, the y tracks -1 to 1 and 0 to 3. Joined, that gives x 2
  // to 10 and y -1 to 3.
  TrackRanges(0, 5, 2, 6, 0, 0);
  TrackRanges(1, 5, 0, 0, -1, 1);
  TrackRanges(2, 3, 4, 10, 0, 0);
  TrackRanges(3, 3, 0, 0, 0, 3);
  top_ = kTop;
  PutFloats(kTop, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
  clip_ = kClip;
  PutFloats(kClip, {0.5f, 0.5f, 2, 1});
  CallWith(addr::UIChart_Layout, {kE});
  // The local translation goes through the parent's scale and offset: 5 * 2 + 1 = 11, 6 * 2 + 1 =
  // 13 and 7 * 1 + 1 = 8.
  EXPECT_EQ(Floats(kE + 400, 16), (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 11, 13, 8, 1}));
  EXPECT_EQ(Float(kE + 24), 8.0f);
  EXPECT_EQ(Floats(kE + 608, 4), (std::vector<float>{2, 10, -1, 3}));
  EXPECT_EQ(U32(kE + 624 + 20), 5u);
  EXPECT_EQ(U32(kE + 624 + 48 + 20), 3u);
  // Data (2, -1) is the element's (0, c), (10, 3) its (1, kY + c), before the world matrix.
  const auto lo = Map(kE + 464, 2, -1), hi = Map(kE + 464, 10, 3);
  // The element point (0, 0.25) through the world matrix: 0 * 2 + 11 = 11 and 0.25 * 2 + 13 =
  // 13.5.
  EXPECT_EQ(lo, (std::vector<float>{11, 13.5f}));
  EXPECT_EQ(hi, (std::vector<float>{13, 17.5f}));
  // The corner (1, 2.25) of the element times the repeats: 1 * 3 = 3 and 2.25 * 4 = 9.
  EXPECT_EQ(Map(kE + 528, 10, 3), (std::vector<float>{3, 9})) << "u and v times the repeats";
  // The colour is multiplied by the clip entry part by part, for example 0.25 * 2 = 0.5 for the
  // third.
  EXPECT_EQ(Floats(kE + 592, 4), (std::vector<float>{0.5f, 0.25f, 0.5f, 1}));
  EXPECT_EQ(U32(kE + 112), 0x2u);

  // The absolute vertical mapping: v = (y + e) k times the repeats up, whatever the range.
  PutU32(kE + 1008, 3);
  CallWith(addr::UIChart_Layout, {kE});
  // v is now (3 + 1) * 0.125 * 4 = 2, while u still follows the x range.
  EXPECT_EQ(Map(kE + 528, 10, 3), (std::vector<float>{3, 2}));
  // Lines and ribbons pass texture coordinates through.
  PutU32(kE + 1040, 2);
  CallWith(addr::UIChart_Layout, {kE});
  EXPECT_EQ(Floats(kE + 528, 16), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(ChartTest, EqualRangeEndsGiveTheUnitSpan) {
  PutU32(kE + 1008, 2);
  Series(0, 0, 1);
  // Both ranges have no width, so dividing by the span would fail; a span of 1 is used instead.
  TrackRanges(0, 2, 4, 4, 0, 0);
  TrackRanges(1, 2, 0, 0, 2, 2);
  CallWith(addr::UIChart_Layout, {kE});
  // The data point is one unit past each minimum, so it lands at 1 across and 1 * 2 + 0.25 up,
  // plus the translation (5, 6).
  EXPECT_EQ(Map(kE + 464, 5, 3), (std::vector<float>{1 + 5, 2 + 0.25f + 6}));
}

// Stacked: positions 0 .. x span (not from the x minimum), the sums of the series, the range symmetric.
TEST_F(ChartTest, StackedRangeFromTheLargestSum) {
  PutU32(kE + 1008, 2);
  PutU32(kE + 1040, 3);
  Series(0, 0, 1);
  Series(1, 2, 3);
  TrackRanges(0, 2, 10, 14, 0, 0);
  TrackRanges(2, 1, 10, 12, 0, 0);
  std::vector<double> positions;
  // Records the positions asked for and answers point 1 only past position 2, so the last position
  // alone reads the second points.
  Stub(addr::PointTrack_FindIndex, [&](vela::PPCContext& c, uint8_t*) {
    positions.push_back(c.f1.f64);
    c.r3.u64 = c.f1.f64 > 2 ? 1 : 0;
  });
  Stub(addr::PointTrack_Y, [](vela::PPCContext& c, uint8_t*) {
    c.f1.f64 = (c.r3.u32 == kTracks + 88 ? 1.0 : 10.0) * (c.r4.u32 + 1);
  });
  CallWith(addr::UIChart_Layout, {kE});
  // Both series are asked at one position before the walk moves on; the minimum 10 has been left
  // out, so the positions run from 0 to the span 4.
  EXPECT_EQ(positions, (std::vector<double>{0, 0, 2, 2, 4, 4}));
  // At position 4 the second points add up to 2 + 20 = 22, and 22 * 0.5 gives 11 on either side of
  // zero.
  EXPECT_EQ(Floats(kE + 616, 2), (std::vector<float>{-11, 11})) << "largest sum 22, times the headroom";

  // Every sum negative: the maximum stays at zero.
  Stub(addr::PointTrack_Y, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = -1; });
  CallWith(addr::UIChart_Layout, {kE});
  EXPECT_EQ(Float(kE + 620), 0.0f);
  // Equality holds between the two zeros, so the sign of the result is not checked.
  EXPECT_EQ(Float(kE + 616), -0.0f);
}

TEST_F(ChartTest, AreaPassFillsDownToZero) {
  PutU32(kE + 1052, 0x40007000u);
  // Three points, x from track 1, y from track 2, then the colour.
  CallWith(addr::UIChart_DrawAreaPass, {kE, 3, 1, 2, 0x11223344u});
  EXPECT_EQ(Targets(CallsTo(addr::Render_SetTextureAddressMode0)).size(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureAddressMode0)[0].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureAddressMode0)[1].r3(), 2u);
  // The bind call gets the address 4 bytes into the texture object, not the object itself.
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x40007004u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureTransform0)[0].r3(), kE + 528);
  // Two vertices of 24 bytes for one point: position, colour, then texture coordinates.
  EXPECT_EQ(CallsTo(addr::FrameArena_Alloc)[0].r3(), 3u * 48);
  const auto& draw = CallsTo(addr::Render_DrawUserVertices)[0];
  EXPECT_EQ(draw.r3(), 6u);
  EXPECT_EQ(draw.r4(), 6u);
  EXPECT_EQ(Floats(kArena, 3), (std::vector<float>{1, 0, 0}));
  // The first byte stays in place and the other three are reversed.
  EXPECT_EQ(U32(kArena + 12), 0x11443322u) << "bytes 11, 44, 33, 22";
  EXPECT_EQ(Floats(kArena + 16, 2), (std::vector<float>{1, 0}));
  EXPECT_EQ(Floats(kArena + 24 * 5, 6)[0], 21.0f);
  // The texture coordinates carry the data position: the last vertex belongs to point 2, with x =
  // 20 + 1 and y = 3.
  EXPECT_EQ(Floats(kArena + 24 * 5 + 16, 2), (std::vector<float>{21, 3}));
  EXPECT_EQ(CallsTo(addr::Render_ResetTextureTransform0).size(), 1u);

  // No texture: sampler 0 unbound; no points: nothing allocated, nothing drawn.
  ClearCalls();
  PutU32(kE + 1052, 0);
  // With no points the allocation and the draw call are still made, with size 0 and count 0.
  CallWith(addr::UIChart_DrawAreaPass, {kE, 0, 1, 2, 0});
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::FrameArena_Alloc)[0].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::Render_DrawUserVertices)[0].r4(), 0u);
}

TEST_F(ChartTest, RibbonPassDrawsPairs) {
  // This is the y row of the data matrix at +464. Its length is sqrt(0 + 16 + 9) = 5, and the 9 in
  // the fourth column does not count.
  PutFloats(kE + 480, {0, 4, 3, 9});  // one data unit of y is 5 element units
  PutFloat(kE + 1044, 4);              // h = 4 * 0.5 / 5
  // Three points make one complete pair of two points, and two vertices for each of them give the
  // 4 expected below.
  CallWith(addr::UIChart_DrawRibbonPass, {kE, 3, 0, 1, 0});
  EXPECT_EQ(CallsTo(addr::Render_DrawUserVertices)[0].r4(), 4u) << "the odd last point is not drawn";
  // The vertices of a point lie 0.4 below and 0.4 above its y. The texture's v runs from 1 to 0
  // between them, and u goes from 0 at the first point to 1 at the second.
  EXPECT_EQ(Floats(kArena, 2), (std::vector<float>{0, 1 - 0.4f}));
  EXPECT_EQ(Floats(kArena + 16, 2), (std::vector<float>{0, 1}));
  EXPECT_EQ(Floats(kArena + 24, 2), (std::vector<float>{0, 1 + 0.4f}));
  EXPECT_EQ(Floats(kArena + 40, 2), (std::vector<float>{0, 0}));
  EXPECT_EQ(Floats(kArena + 48, 2), (std::vector<float>{10, 2 - 0.4f}));
  EXPECT_EQ(Floats(kArena + 64, 2), (std::vector<float>{1, 1}));
  EXPECT_EQ(Floats(kArena + 88, 2), (std::vector<float>{1, 0}));
  ClearCalls();
  // A single point forms no pair, so the vertex count is 0.
  CallWith(addr::UIChart_DrawRibbonPass, {kE, 1, 0, 1, 0});
  EXPECT_EQ(CallsTo(addr::Render_DrawUserVertices)[0].r4(), 0u);
}

TEST_F(ChartTest, CloneCopiesTheTemplateWithoutTracksOrTextureName) {
  constexpr uint32_t kTemplate = 0x40020000u, kCopy = 0x40030000u;
  Stub(addr::UIChart_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
  // Really copies the bytes, so that the fields checked as zero below must have been cleared after
  // the copy.
  Stub(addr::Console_memcpy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
  Stub(addr::UIElement_CopyLists);
  Stub(kReadOp);
  PutU32(kTemplate, kOps);
  // The template's first word leads to its operation table, where the entry at +40 is the one the
  // clone calls.
  PutU32(kOps + 40, kReadOp);
  PutWords(kTemplate + 376, {4, kTracks});
  PutWords(kTemplate + 1048, {0x40008000u, 0x40007000u});
  // Clone is called directly as a host function, so the test has to supply the caller context
  // itself.
  guest::Caller call(ctx(), base(), addr::UIChart_Layout);
  EXPECT_EQ(pl::UIChart_Clone(call, base(), kTemplate, 0x40009000u), kCopy);
  EXPECT_EQ(CallsTo(addr::Console_memcpy)[0].r5(), 1088u);
  EXPECT_EQ(CallsTo(addr::UIElement_CopyLists)[0].r3(), kCopy);
  // The copy keeps a link back to the template it came from.
  EXPECT_EQ(U32(kCopy + 364), kTemplate);
  // Count and track array are both cleared, so the copy does not point at tracks of the template.
  EXPECT_EQ(U32(kCopy + 376), 0u);
  EXPECT_EQ(U32(kCopy + 380), 0u);
  EXPECT_EQ(U32(kCopy + 1048), 0u) << "the template's name string stays the template's";
  // The texture pointer, unlike the name, is shared with the template.
  EXPECT_EQ(U32(kCopy + 1052), 0x40007000u);
  EXPECT_EQ(CallsTo(kReadOp)[0].r4(), 0x40009000u);
  // When creation fails, Clone returns 0 and must not reach the copy, which would write to address
  // 0.
  Stub(addr::UIChart_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ClearCalls();
  EXPECT_EQ(pl::UIChart_Clone(call, base(), kTemplate, 0x40009000u), 0u);
  EXPECT_TRUE(CallsTo(addr::Console_memcpy).empty());
}

}  // namespace plots_chart_test
