// Geometry for the fight area widened to 16:9: recognising an axis-aligned textured quad, continuing a panel quad
// to the widened screen with mirrored edge pieces, and the warped mesh that stretches a background over it.
// Everything works on host-order copies of the game's vertices and allocates nothing.
#pragma once

#include <cstdint>

namespace pugil {

// The game's textured 2D vertex (host-order copy).
struct FightVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(FightVertex) == 24);

struct QuadFrame {
  float minX, maxX, minY, maxY;
  float uAtMinX, uAtMaxX;
  float vAtMinY, vAtMaxY;
  // corner[column side][row side]: the index of the vertex there, -1 while unassigned.
  int32_t corner[2][2];
};

struct AxisSpan {
  float p0, p1;
  float t0, t1;
  int32_t side0, side1;
};

struct ExtensionPiece {
  const char* label;
  FightVertex vertices[4];
};
static_assert(sizeof(ExtensionPiece) == 104);

struct ExtensionSet {
  ExtensionPiece pieces[8];
  uint64_t count;
};
static_assert(sizeof(ExtensionSet) == 840);

struct AxisProfile {
  float a, b;
  float c, d;
  double innerLow, innerHigh;
  double outerLow, outerHigh;
  double edgeLow, edgeHigh;
};
static_assert(sizeof(AxisProfile) == 64);

inline constexpr int kWarpSamples = 36;
struct AxisSamples {
  float values[2 * kWarpSamples];  // positions 0..35, then texture coordinates 36..71
};

inline constexpr int kWarpStrips = 35;
inline constexpr int kWarpStripVertices = 2 * kWarpSamples;
struct WarpedBackground {
  AxisProfile xProfile;
  AxisProfile yProfile;
  AxisSamples xSamples;
  AxisSamples ySamples;
  FightVertex strips[kWarpStrips][kWarpStripVertices];
};
static_assert(sizeof(WarpedBackground) == 61184);

// The widened screen's left and right edges for a picture scale.
double WidenedLeftEdge(float scale);
double WidenedRightEdge(float scale);

bool AnalyzeQuad(const FightVertex (&vertices)[4], QuadFrame& frame);
bool BuildEdgeExtensions(const FightVertex (&vertices)[4], float scale, ExtensionSet& set);
void AddExtensionPiece(ExtensionSet& set, const FightVertex (&vertices)[4], const QuadFrame& frame, const char* label,
                       const AxisSpan& xSpan, const AxisSpan& ySpan);
bool SetUpAxisProfile(float a, float b, float c, float d, double innerFirst, double innerSecond, double outerFirst,
                      double outerSecond, double edgeLow, double edgeHigh, AxisProfile& profile);
void SampleWarpedAxis(const AxisProfile& profile, AxisSamples& samples);
bool BuildWarpedBackground(const FightVertex (&vertices)[4], float scale, uint32_t textureWidth,
                           uint32_t textureHeight, WarpedBackground& mesh);

}  // namespace pugil
