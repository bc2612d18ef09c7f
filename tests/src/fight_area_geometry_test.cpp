// Geometry of the widened fight area: quad recognition, mirrored edge pieces and the warped background mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/fight_area_geometry.h"

namespace host_fight_area_geometry_test {

namespace {

using pugil::FightVertex;

// u0 belongs to minX and u1 to maxX, likewise v0 to minY and v1 to maxY. Swapping a pair makes the
// texture run backwards.
struct QuadCorners {
  float minX, maxX, minY, maxY;
  float u0, u1, v0, v1;
};

// Strip order: top-left, bottom-left, top-right, bottom-right.
void StripQuad(const QuadCorners& q, FightVertex (&out)[4]) {
  // Each vertex has its own colour, so a test can tell which source vertex an output vertex was
  // derived from.
  out[0] = {q.minX, q.minY, 0.5f, 0xFF000001u, q.u0, q.v0};
  out[1] = {q.minX, q.maxY, 0.5f, 0xFF000002u, q.u0, q.v1};
  out[2] = {q.maxX, q.minY, 0.5f, 0xFF000003u, q.u1, q.v0};
  out[3] = {q.maxX, q.maxY, 0.5f, 0xFF000004u, q.u1, q.v1};
}

TEST(FightAreaGeometryTest, WidenedEdgesFollowTheScale) {
  // The 640-wide screen grows around its centre at 320: 320 - 320 / 0.75 = -106.67, and 320 +
  // 426.67 = 746.67.
  EXPECT_NEAR(pugil::WidenedLeftEdge(0.75f), -106.6666667, 1e-6);
  EXPECT_NEAR(pugil::WidenedRightEdge(0.75f), 746.6666667, 1e-6);
}

TEST(FightAreaGeometryTest, AnalyzeQuadFindsCornersAndTextureRange) {
  FightVertex quad[4];
  StripQuad({0, 640, 0, 480, 0, 1, 0, 1}, quad);
  pugil::QuadFrame frame;
  ASSERT_TRUE(pugil::AnalyzeQuad(quad, frame));
  // corner is indexed by column, then row, and holds the vertex number: [0][1] is the bottom-left
  // corner, vertex 1 in strip order.
  EXPECT_EQ(frame.corner[0][0], 0);
  EXPECT_EQ(frame.corner[0][1], 1);
  EXPECT_EQ(frame.corner[1][0], 2);
  EXPECT_EQ(frame.corner[1][1], 3);
  EXPECT_EQ(frame.uAtMinX, 0.0f);
  EXPECT_EQ(frame.uAtMaxX, 1.0f);
  EXPECT_EQ(frame.vAtMaxY, 1.0f);
}

// Each case breaks one rule on a quad that is otherwise accepted, so a failure names the rule that
// was lost. The lambdas capture nothing, which lets them convert to plain function pointers.
TEST(FightAreaGeometryTest, AnalyzeQuadRefusesQuadsThatAreNotAxisMapped) {
  struct Case {
    const char* name;
    void (*change)(FightVertex (&)[4]);
  };
  const Case cases[] = {
      {"rotated", [](FightVertex (&q)[4]) { q[1].x = 5.0f; }},
      {"u differs in a column", [](FightVertex (&q)[4]) { q[1].u = 0.25f; }},
      {"v differs in a row", [](FightVertex (&q)[4]) { q[2].v = 0.25f; }},
      {"two vertices in one corner", [](FightVertex (&q)[4]) { q[3] = q[2]; }},
      {"flat", [](FightVertex (&q)[4]) { q[1].y = q[3].y = 0.0f; }},
      {"same u on both sides", [](FightVertex (&q)[4]) { q[2].u = q[3].u = 0.0f; }},
      {"huge coordinate", [](FightVertex (&q)[4]) { q[2].x = q[3].x = 1000000.0f; }},
      {"not a number", [](FightVertex (&q)[4]) { q[0].u = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    FightVertex quad[4];
    // The quad is rebuilt for each case because change edits it in place.
    StripQuad({0, 640, 0, 480, 0, 1, 0, 1}, quad);
    c.change(quad);
    pugil::QuadFrame frame;
    EXPECT_FALSE(pugil::AnalyzeQuad(quad, frame)) << c.name;
  }
}

// The panel already spans 0 to 480, so no gap remains above or below and two pieces are enough.
TEST(FightAreaGeometryTest, FullHeightPanelGetsTheTwoSidePieces) {
  FightVertex quad[4];
  StripQuad({0, 640, 0, 480, 0, 1, 0, 1}, quad);
  pugil::ExtensionSet set;
  ASSERT_TRUE(pugil::BuildEdgeExtensions(quad, 0.75f, set));
  ASSERT_EQ(set.count, 2u);
  const pugil::ExtensionPiece& left = set.pieces[0];
  EXPECT_STREQ(left.label, "left_extension");
  // Corners keep the source quad's order: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
  EXPECT_NEAR(left.vertices[0].x, -106.66667f, 1e-3);
  // The piece is mirrored: u is 0 at the seam and grows outwards to 1/32 = 0.03125, so the picture
  // continues without a jump at x = 0.
  EXPECT_EQ(left.vertices[0].u, 0.03125f);
  EXPECT_EQ(left.vertices[2].x, 0.0f);
  EXPECT_EQ(left.vertices[2].u, 0.0f);
  EXPECT_EQ(left.vertices[1].y, 480.0f);
  EXPECT_EQ(left.vertices[1].v, 1.0f);
  // z and colour come from the source column that lends them (the left one for the left piece).
  EXPECT_EQ(left.vertices[2].colour, 0xFF000001u);
  EXPECT_EQ(left.vertices[3].colour, 0xFF000002u);
  const pugil::ExtensionPiece& right = set.pieces[1];
  EXPECT_STREQ(right.label, "right_extension");
  EXPECT_EQ(right.vertices[0].x, 640.0f);
  EXPECT_EQ(right.vertices[0].u, 1.0f);
  EXPECT_NEAR(right.vertices[2].x, 746.66667f, 1e-3);
  // Mirrored from the other end: 1 at the seam, falling to 1 - 1/32 = 0.96875 at the outer edge.
  EXPECT_EQ(right.vertices[2].u, 0.96875f);
  EXPECT_EQ(right.vertices[0].colour, 0xFF000003u);
}

TEST(FightAreaGeometryTest, InsetPanelGetsAllEightPiecesInOrder) {
  FightVertex quad[4];
  // Ten units are free above and below the panel, which adds the top and bottom pieces and their
  // four corners.
  StripQuad({0, 640, 10, 470, 0, 1, 0, 1}, quad);
  pugil::ExtensionSet set;
  ASSERT_TRUE(pugil::BuildEdgeExtensions(quad, 0.75f, set));
  ASSERT_EQ(set.count, 8u);
  const std::vector<std::string> expected = {
      "left_extension",   "right_extension",  "top_extension",         "top_left_extension",
      "top_right_extension", "bottom_extension", "bottom_left_extension", "bottom_right_extension"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(set.pieces[i].label, expected[i]) << i;
  const pugil::ExtensionPiece& top = set.pieces[2];
  // The top piece fills y from 0 to 10. Its v is mirrored like u on the sides, with 1/32 at the
  // screen edge.
  EXPECT_EQ(top.vertices[0].y, 0.0f);
  EXPECT_EQ(top.vertices[0].v, 0.03125f);
  EXPECT_EQ(top.vertices[1].y, 10.0f);
  const pugil::ExtensionPiece& bottom = set.pieces[5];
  EXPECT_EQ(bottom.vertices[1].y, 480.0f);
  EXPECT_EQ(bottom.vertices[1].v, 0.96875f);
}

TEST(FightAreaGeometryTest, NoPiecesOutsideTheWidenedScreenOrAtFullScale) {
  FightVertex quad[4];
  pugil::ExtensionSet set;
  // The left side at -110 is already past the widened edge at -106.67. That refuses the whole set,
  // although there is room on the right.
  StripQuad({-110, 640, 0, 480, 0, 1, 0, 1}, quad);
  EXPECT_FALSE(pugil::BuildEdgeExtensions(quad, 0.75f, set));
  EXPECT_EQ(set.count, 0u);
  StripQuad({0, 640, 0, 480, 0, 1, 0, 1}, quad);
  // A scale of 1 widens nothing, while 0 and NaN give no usable edge. Each is refused and the
  // count stays 0.
  EXPECT_FALSE(pugil::BuildEdgeExtensions(quad, 1.0f, set));
  EXPECT_FALSE(pugil::BuildEdgeExtensions(quad, 0.0f, set));
  EXPECT_FALSE(pugil::BuildEdgeExtensions(quad, std::nanf(""), set));
  EXPECT_EQ(set.count, 0u);
}

TEST(FightAreaGeometryTest, AxisProfileOrdersBandsByScreenPosition) {
  pugil::AxisProfile profile;
  // Texture running backwards: the band member nearer u = 1 lies further left.
  ASSERT_TRUE(pugil::SetUpAxisProfile(0, 640, 1, 0, 0.2, 0.8, 0.05, 1.0, -106.0, 746.0, profile));
  EXPECT_EQ(profile.innerLow, 0.8);
  EXPECT_EQ(profile.innerHigh, 0.2);
  EXPECT_EQ(profile.outerLow, 1.0);
  EXPECT_EQ(profile.outerHigh, 0.05);
  // The three refusals in turn: a low edge at 10, inside the quad that starts at 0; an outer band
  // reaching 1.1, past the texture's end at 1; and a texture range of zero length.
  EXPECT_FALSE(pugil::SetUpAxisProfile(0, 640, 0, 1, 0.2, 0.8, 0.05, 1.0, 10.0, 746.0, profile));
  EXPECT_FALSE(pugil::SetUpAxisProfile(0, 640, 0, 1, 0.2, 0.8, 0.05, 1.1, -106.0, 746.0, profile));
  EXPECT_FALSE(pugil::SetUpAxisProfile(0, 640, 0, 0, 0.2, 0.8, 0.05, 1.0, -106.0, 746.0, profile));
}

// The first 36 values are screen positions and the next 36 the matching texture coordinates.
// Samples 17 and 18 are the ends of the inner band, which keeps its original place on screen. The
// samples outside it stretch the rest of the texture to the edges.
TEST(FightAreaGeometryTest, WarpedSamplesKeepTheInnerBandAndReachTheEdges) {
  struct Case {
    float a, b, c, d;
    double inner0, inner1, outer0, outer1, edgeLow, edgeHigh;
  };
  // The second case runs the texture backwards, and the last has a quad that starts inside the
  // screen with a partial texture range.
  const Case cases[] = {
      {0, 640, 0, 1, 0.2, 0.8, 0.05, 1.0, -106.666, 746.666},
      {0, 640, 1, 0, 0.2, 0.8, 0.05, 1.0, -106.666, 746.666},
      {0, 480, 0, 1, 0.09375, 0.890625, 0.0, 0.9921875, 0.0, 480.0},
      {20, 460, 0.1f, 0.9f, 0.3, 0.7, 0.15, 0.85, 0.0, 480.0},
  };
  for (const Case& c : cases) {
    pugil::AxisProfile profile;
    ASSERT_TRUE(pugil::SetUpAxisProfile(c.a, c.b, c.c, c.d, c.inner0, c.inner1, c.outer0, c.outer1, c.edgeLow,
                                        c.edgeHigh, profile));
    pugil::AxisSamples samples;
    pugil::SampleWarpedAxis(profile, samples);
    // The quad's own linear mapping from texture to screen. In the first case 0.2 gives 0.2 * 640
    // = 128, where sample 17 must stay.
    const auto screen = [&](double t) { return (t - c.c) * (double(c.b) - c.a) / (double(c.d) - c.c) + c.a; };
    EXPECT_FLOAT_EQ(samples.values[17], float(screen(profile.innerLow)));
    EXPECT_FLOAT_EQ(samples.values[36 + 17], float(profile.innerLow));
    EXPECT_FLOAT_EQ(samples.values[18], float(screen(profile.innerHigh)));
    EXPECT_FLOAT_EQ(samples.values[36 + 18], float(profile.innerHigh));
    EXPECT_FLOAT_EQ(samples.values[0], float(c.edgeLow));
    EXPECT_FLOAT_EQ(samples.values[35], float(c.edgeHigh));
    EXPECT_FLOAT_EQ(samples.values[36], float(profile.outerLow));
    EXPECT_FLOAT_EQ(samples.values[71], float(profile.outerHigh));
    // Positions must rise strictly, or strips would fold over or have no width. Texture
    // coordinates are left out, as they fall in the second case.
    for (int i = 1; i < 36; ++i) EXPECT_LT(samples.values[i - 1], samples.values[i]) << i;
  }
}

TEST(FightAreaGeometryTest, WarpedBackgroundNeedsTheBackgroundTextureAndStripOrder) {
  FightVertex strip[4];
  StripQuad({0, 640, 0, 480, 0, 1, 0, 1}, strip);
  // Static storage keeps the large vertex mesh off the stack.
  static pugil::WarpedBackground mesh;
  // The texture size identifies the background: 1920x1080 is refused, while 1920x1024 passes
  // below. Full scale is refused even with the right size.
  EXPECT_FALSE(pugil::BuildWarpedBackground(strip, 0.75f, 1920, 1080, mesh));
  EXPECT_FALSE(pugil::BuildWarpedBackground(strip, 1.0f, 1920, 1024, mesh));
  // This order walks around the outline, so the four vertices do not form a triangle strip.
  const FightVertex fan[4] = {strip[0], strip[2], strip[3], strip[1]};
  EXPECT_FALSE(pugil::BuildWarpedBackground(fan, 0.75f, 1920, 1024, mesh));
  ASSERT_TRUE(pugil::BuildWarpedBackground(strip, 0.75f, 1920, 1024, mesh));
  // Strip 0 joins y samples 0 and 1 and runs along x; each pair is (top row, bottom row).
  const FightVertex& first = mesh.strips[0][0];
  EXPECT_NEAR(first.x, -106.66667f, 1e-3);
  EXPECT_EQ(first.y, 0.0f);
  // The outer band starts at u = 0.05, so the widened left edge shows that column, not u = 0.
  EXPECT_EQ(first.u, 0.05f);
  EXPECT_EQ(first.v, 0.0f);
  EXPECT_EQ(first.colour, 0xFF000001u);
  EXPECT_EQ(mesh.strips[0][1].y, mesh.ySamples.values[1]);
  // Strip 34 joins y samples 34 and 35. Vertex 71 is the bottom one of the last pair, so it lands
  // on the bottom-right corner and takes that vertex's colour.
  const FightVertex& last = mesh.strips[34][71];
  EXPECT_NEAR(last.x, 746.66667f, 1e-3);
  EXPECT_EQ(last.y, 480.0f);
  EXPECT_EQ(last.colour, 0xFF000004u);
  // Rows first (top-left, top-right, bottom-left, bottom-right) is a strip order too.
  const FightVertex rows[4] = {strip[0], strip[2], strip[1], strip[3]};
  ASSERT_TRUE(pugil::BuildWarpedBackground(rows, 0.75f, 1920, 1024, mesh));
  // For this order the strips run along y instead: each pair holds x samples 0 and 1, and the next
  // pair moves to the next y sample.
  EXPECT_EQ(mesh.strips[0][0].x, mesh.xSamples.values[0]);
  EXPECT_EQ(mesh.strips[0][1].x, mesh.xSamples.values[1]);
  EXPECT_EQ(mesh.strips[0][2].y, mesh.ySamples.values[1]);
}

}  // namespace

}  // namespace host_fight_area_geometry_test
