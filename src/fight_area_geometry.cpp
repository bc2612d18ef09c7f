// Geometry for the fight area widened to 16:9.
#include "src/fight_area_geometry.h"

#include <cmath>
#include <cstring>

namespace pugil {
namespace fight_area_geometry {

constexpr float kWithinRange = 1000000.0f;

// False for NaN and the infinities as well, since the comparison fails for them.
bool InRange(float value) { return std::fabs(value) < kWithinRange; }

// The widened width in units where the normal screen is 640 wide: a scale of 0.75 gives 853.33.
// The builders refuse a scale of zero before they get here.
double ScreenWidth(float scale) { return 640.0 / static_cast<double>(scale); }

// The screen position of texture coordinate t along a profile's axis.
double ScreenOf(const AxisProfile& p, double t) {
  // A straight line that takes c to a and d to b. With a = 0, b = 640, c = 0 and d = 1, t = 0.2
  // lands at 128. c and d must differ, which AnalyzeQuad ensures.
  return (t - p.c) * (static_cast<double>(p.b) - p.a) / (static_cast<double>(p.d) - p.c) + p.a;
}

// The share of the edge shift at w, where 0 is the inner mark and 1 the outer one. It starts flat,
// so the untouched middle joins without a kink. At w = 0.5 both formulas give 1/3 with slope 4/3,
// and the line then reaches 1 at w = 1.
double Ease(double w) {
  if (w <= 0.0) return 0.0;
  if (w < 0.5) return (16.0 / 3.0) * w * w * w * (1.0 - w);
  return (4.0 / 3.0) * (w - 0.25);
}

// Between the inner marks both shares are zero and the picture keeps its place. Beyond one inner
// mark only that side's share grows, up to the full shift at the outer mark.
double WarpedPosition(const AxisProfile& p, double t, double dLow, double dHigh) {
  return ScreenOf(p, t) + Ease((t - p.innerLow) / (p.outerLow - p.innerLow)) * dLow +
         Ease((t - p.innerHigh) / (p.outerHigh - p.innerHigh)) * dHigh;
}

// Orders by screen position, not by texture value, so mirrored quads work too: with u running from
// 1 to 0 over 640 units, 0.2 lands at 512 and 0.8 at 128, and the two are swapped.
void OrderPair(const AxisProfile& p, double& first, double& second) {
  if (ScreenOf(p, first) > ScreenOf(p, second)) {
    const double swapped = first;
    first = second;
    second = swapped;
  }
}

}  // namespace fight_area_geometry

// Half of the added width lies on each side: at scale 0.75 the edges are -106.67 and 746.67.
double WidenedLeftEdge(float scale) { return (fight_area_geometry::ScreenWidth(scale) - 640.0) * -0.5; }
double WidenedRightEdge(float scale) { return fight_area_geometry::ScreenWidth(scale) + WidenedLeftEdge(scale); }

// Accepts an upright rectangle with its vertices in any order and records which vertex sits at
// each corner, as corner[column][row]. On false the frame may be partly filled and must not be
// used.
bool AnalyzeQuad(const FightVertex (&vertices)[4], QuadFrame& frame) {
  frame.minX = frame.maxX = vertices[0].x;
  frame.minY = frame.maxY = vertices[0].y;
  // -1 marks a corner that no vertex has taken yet.
  for (auto& column : frame.corner) column[0] = column[1] = -1;
  for (const FightVertex& vertex : vertices) {
    if (!fight_area_geometry::InRange(vertex.x) || !fight_area_geometry::InRange(vertex.y) ||
        !fight_area_geometry::InRange(vertex.u) || !fight_area_geometry::InRange(vertex.v)) {
      return false;
    }
    if (vertex.x < frame.minX) frame.minX = vertex.x;
    if (vertex.x > frame.maxX) frame.maxX = vertex.x;
    if (vertex.y < frame.minY) frame.minY = vertex.y;
    if (vertex.y > frame.maxY) frame.maxY = vertex.y;
  }
  if (!(frame.maxX > frame.minX) || !(frame.maxY > frame.minY)) return false;
  for (int32_t index = 0; index < 4; ++index) {
    const FightVertex& vertex = vertices[index];
    int column;
    // Exact comparison is right here, because the minimum and maximum are copies of these same
    // coordinates.
    if (vertex.x == frame.minX) {
      column = 0;
    } else if (vertex.x == frame.maxX) {
      column = 1;
    } else {
      return false;
    }
    int row;
    if (vertex.y == frame.minY) {
      row = 0;
    } else if (vertex.y == frame.maxY) {
      row = 1;
    } else {
      return false;
    }
    // Two vertices on one corner are refused. Four vertices on four different corners fill the
    // table, so the lookups below never use -1.
    if (frame.corner[column][row] != -1) return false;
    frame.corner[column][row] = index;
  }
  frame.uAtMinX = vertices[frame.corner[0][0]].u;
  frame.vAtMinY = vertices[frame.corner[0][0]].v;
  // u may depend only on the column and v only on the row; a rotated or skewed texture is refused.
  if (vertices[frame.corner[0][1]].u != frame.uAtMinX || vertices[frame.corner[1][0]].v != frame.vAtMinY) {
    return false;
  }
  frame.uAtMaxX = vertices[frame.corner[1][0]].u;
  frame.vAtMaxY = vertices[frame.corner[0][1]].v;
  if (vertices[frame.corner[1][1]].u != frame.uAtMaxX || vertices[frame.corner[1][1]].v != frame.vAtMaxY) {
    return false;
  }
  // Equal texture coordinates would make ScreenOf divide by zero.
  return frame.uAtMinX != frame.uAtMaxX && frame.vAtMinY != frame.vAtMaxY;
}

// Builds one rectangle from a horizontal and a vertical span: p0 and p1 are positions, t0 and t1
// texture coordinates, and the sides name the quad's corners to copy from.
void AddExtensionPiece(ExtensionSet& set, const FightVertex (&vertices)[4], const QuadFrame& frame, const char* label,
                       const AxisSpan& xSpan, const AxisSpan& ySpan) {
  if (set.count >= 8) return;
  ExtensionPiece& piece = set.pieces[set.count];
  piece.label = label;
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const int32_t columnSide = a == 0 ? xSpan.side0 : xSpan.side1;
      const int32_t rowSide = b == 0 ? ySpan.side0 : ySpan.side1;
      // Starting from a whole vertex brings depth and colour along. An outer piece names the same
      // side twice, so the colour of the nearest edge continues outwards.
      FightVertex vertex = vertices[frame.corner[columnSide][rowSide]];
      vertex.x = a == 0 ? xSpan.p0 : xSpan.p1;
      vertex.u = a == 0 ? xSpan.t0 : xSpan.t1;
      vertex.y = b == 0 ? ySpan.p0 : ySpan.p1;
      vertex.v = b == 0 ? ySpan.t0 : ySpan.t1;
      // Uses the quad's own corner numbering, so the piece has the same strip order as the
      // original.
      piece.vertices[frame.corner[a][b]] = vertex;
    }
  }
  ++set.count;
}

// Surrounds the quad with mirrored pieces up to the widened sides and the heights 0 and 480. On
// false the set is empty.
bool BuildEdgeExtensions(const FightVertex (&vertices)[4], float scale, ExtensionSet& set) {
  std::memset(&set, 0, sizeof(set));
  // Written so that NaN is refused too.
  if (!(scale > 0.0f && scale < 1.0f)) return false;
  QuadFrame frame;
  if (!AnalyzeQuad(vertices, frame)) return false;
  const double left = WidenedLeftEdge(scale);
  const double right = WidenedRightEdge(scale);
  // There must be room on both sides, and the quad must overlap the heights 0 to 480.
  if (!(frame.minX > left && frame.maxX < right && frame.minY < 480.0 && frame.maxY > 0.0)) return false;
  const float l = static_cast<float>(left);
  const float r = static_cast<float>(right);
  constexpr float kThirtySecond = 0.03125f;
  // Each outer piece stretches 1/32 of the texture, mirrored at the joint. With u from 0 to 1, the
  // left piece runs from 0.03125 at the screen's edge back to 0 at the quad, so the picture meets
  // itself there.
  const AxisSpan leftColumn{l, frame.minX, frame.uAtMinX + (frame.uAtMaxX - frame.uAtMinX) * kThirtySecond,
                            frame.uAtMinX, 0, 0};
  const AxisSpan middleColumn{frame.minX, frame.maxX, frame.uAtMinX, frame.uAtMaxX, 0, 1};
  const AxisSpan rightColumn{frame.maxX, r, frame.uAtMaxX,
                             frame.uAtMaxX + (frame.uAtMinX - frame.uAtMaxX) * kThirtySecond, 1, 1};
  const AxisSpan topRow{0.0f, frame.minY, frame.vAtMinY + (frame.vAtMaxY - frame.vAtMinY) * kThirtySecond,
                        frame.vAtMinY, 0, 0};
  const AxisSpan middleRow{frame.minY, frame.maxY, frame.vAtMinY, frame.vAtMaxY, 0, 1};
  const AxisSpan bottomRow{frame.maxY, 480.0f, frame.vAtMaxY,
                           frame.vAtMaxY + (frame.vAtMinY - frame.vAtMaxY) * kThirtySecond, 1, 1};
  AddExtensionPiece(set, vertices, frame, "left_extension", leftColumn, middleRow);
  AddExtensionPiece(set, vertices, frame, "right_extension", rightColumn, middleRow);
  // The rows above and below are added only where there is a gap, which gives 2, 5 or 8 pieces in
  // all, within the limit in AddExtensionPiece.
  if (frame.minY > 0.0f) {
    AddExtensionPiece(set, vertices, frame, "top_extension", middleColumn, topRow);
    AddExtensionPiece(set, vertices, frame, "top_left_extension", leftColumn, topRow);
    AddExtensionPiece(set, vertices, frame, "top_right_extension", rightColumn, topRow);
  }
  if (frame.maxY < 480.0f) {
    AddExtensionPiece(set, vertices, frame, "bottom_extension", middleColumn, bottomRow);
    AddExtensionPiece(set, vertices, frame, "bottom_left_extension", leftColumn, bottomRow);
    AddExtensionPiece(set, vertices, frame, "bottom_right_extension", rightColumn, bottomRow);
  }
  return true;
}

// Describes one axis: the quad covers a to b on screen with texture c to d, the inner marks bound
// the part left alone, and the outer marks are moved to the edges.
bool SetUpAxisProfile(float a, float b, float c, float d, double innerFirst, double innerSecond, double outerFirst,
                      double outerSecond, double edgeLow, double edgeHigh, AxisProfile& profile) {
  profile.a = a;
  profile.b = b;
  profile.c = c;
  profile.d = d;
  // a to d must be set by now, because OrderPair maps the marks through the profile.
  fight_area_geometry::OrderPair(profile, innerFirst, innerSecond);
  fight_area_geometry::OrderPair(profile, outerFirst, outerSecond);
  profile.innerLow = innerFirst;
  profile.innerHigh = innerSecond;
  profile.outerLow = outerFirst;
  profile.outerHigh = outerSecond;
  profile.edgeLow = edgeLow;
  profile.edgeHigh = edgeHigh;
  using fight_area_geometry::ScreenOf;
  const double outerLow = ScreenOf(profile, profile.outerLow);
  const double innerLow = ScreenOf(profile, profile.innerLow);
  const double innerHigh = ScreenOf(profile, profile.innerHigh);
  const double outerHigh = ScreenOf(profile, profile.outerHigh);
  // The strict comparisons keep inner and outer marks apart, so WarpedPosition never divides by
  // zero. The others keep the outer marks inside the quad and the quad inside the edges.
  return edgeLow <= a && a <= outerLow && outerLow < innerLow && innerLow < innerHigh && innerHigh < outerHigh &&
         outerHigh <= b && b <= edgeHigh;
}

// Fills the samples in screen order: slots 17 down to 1 go outwards from the low inner mark, 18 to
// 34 from the high one, and the first and last slots hold the edges. kWarpSamples has to be 36 for
// this to leave no gap.
void SampleWarpedAxis(const AxisProfile& profile, AxisSamples& samples) {
  using fight_area_geometry::ScreenOf;
  // How far each outer mark has to move. With a quad from 0 to 640, u from 0 to 1 and scale 0.75,
  // the low mark 0.05 lies at 32 and moves by -138.67 to the edge at -106.67.
  const double dLow = profile.edgeLow - ScreenOf(profile, profile.outerLow);
  const double dHigh = profile.edgeHigh - ScreenOf(profile, profile.outerHigh);
  // Positions fill the first half of the array, texture coordinates the second.
  const auto store = [&](int slot, double position, double texture) {
    samples.values[slot] = static_cast<float>(position);
    samples.values[kWarpSamples + slot] = static_cast<float>(texture);
  };
  for (int i = 0; i <= 16; ++i) {
    // Goes from 0 to 0.5 in steps of 1/32, the curved part of Ease. The rest is a straight line,
    // so the single sample at the edge completes it.
    const double f = i * 0.5 * 0.0625;
    const double low = profile.innerLow + (profile.outerLow - profile.innerLow) * f;
    const double high = profile.innerHigh + (profile.outerHigh - profile.innerHigh) * f;
    store(17 - i, fight_area_geometry::WarpedPosition(profile, low, dLow, dHigh), low);
    store(18 + i, fight_area_geometry::WarpedPosition(profile, high, dLow, dHigh), high);
  }
  store(0, profile.edgeLow, profile.outerLow);
  store(kWarpSamples - 1, profile.edgeHigh, profile.outerHigh);
}

// On false the mesh may be partly filled, so the caller must draw the original quad instead.
bool BuildWarpedBackground(const FightVertex (&vertices)[4], float scale, uint32_t textureWidth,
                           uint32_t textureHeight, WarpedBackground& mesh) {
  if (!(scale > 0.0f && scale < 1.0f) || textureWidth != 1920 || textureHeight != 1024) return false;
  QuadFrame frame;
  if (!AnalyzeQuad(vertices, frame)) return false;
  // The marks are texture fractions: across 1920 texels 0.2 and 0.8 are 384 and 1536, and across
  // 1024 texels 0.09375 and 0.890625 are 96 and 912.
  if (!SetUpAxisProfile(frame.minX, frame.maxX, frame.uAtMinX, frame.uAtMaxX, 0.2, 0.8, 0.05, 1.0,
                        WidenedLeftEdge(scale), WidenedRightEdge(scale), mesh.xProfile) ||
      !SetUpAxisProfile(frame.minY, frame.maxY, frame.vAtMinY, frame.vAtMaxY, 0.09375, 0.890625, 0.0, 0.9921875,
                        0.0, 480.0, mesh.yProfile)) {
    return false;
  }
  // Inverts the corner table: the column and row of each vertex by its index.
  int column[4];
  int row[4];
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 2; ++r) {
      column[frame.corner[c][r]] = c;
      row[frame.corner[c][r]] = r;
    }
  }
  // Vertices 0 and 1 form the strip's first edge. If they share a column the strip runs across the
  // columns, if they share a row it runs down the rows.
  const bool columnsFirst = column[0] == column[1];
  const bool rowsFirst = row[0] == row[1];
  if (columnsFirst) {
    // Vertex 2 must lie straight across from vertex 0; vertex 3 then has the one corner left.
    // Other orders, such as a diagonal first edge, are refused.
    if (!(row[2] == row[0] && column[2] != column[0])) return false;
  } else if (rowsFirst) {
    if (!(column[2] == column[0] && row[2] != row[0])) return false;
  } else {
    return false;
  }
  SampleWarpedAxis(mesh.xProfile, mesh.xSamples);
  SampleWarpedAxis(mesh.yProfile, mesh.ySamples);
  // Samples from 18 up belong to the high half, so depth and colour come from the corner on that
  // side.
  const auto vertexAt = [&](int xi, int yi) {
    FightVertex vertex = vertices[frame.corner[xi >= 18 ? 1 : 0][yi >= 18 ? 1 : 0]];
    vertex.x = mesh.xSamples.values[xi];
    vertex.u = mesh.xSamples.values[kWarpSamples + xi];
    vertex.y = mesh.ySamples.values[yi];
    vertex.v = mesh.ySamples.values[kWarpSamples + yi];
    return vertex;
  };
  // Strip j fills the band between samples j and j + 1 of one axis and runs over all samples of
  // the other, two vertices a step.
  for (int j = 0; j < kWarpStrips; ++j) {
    FightVertex* out = mesh.strips[j];
    for (int step = 0; step < kWarpSamples; ++step) {
      if (columnsFirst) {
        // Starts from the side where vertex 0 lies, so the strips keep the quad's direction and
        // winding.
        const int xi = column[0] == 0 ? step : kWarpSamples - 1 - step;
        *out++ = vertexAt(xi, j + row[0]);
        *out++ = vertexAt(xi, j + row[1]);
      } else {
        const int yi = row[0] == 0 ? step : kWarpSamples - 1 - step;
        *out++ = vertexAt(j + column[0], yi);
        *out++ = vertexAt(j + column[1], yi);
      }
    }
  }
  return true;
}

}  // namespace pugil
