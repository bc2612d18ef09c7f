// The workers' geometry job: a mesh given as a stream of shapes becomes, per shape, the triangles that face
// away from a reference direction (caps) and the outline of that set of triangles stretched into quads
// between two moved copies of the shape (edge quads), appended to the worker's two arenas. The worker's
// context, from its thread-local slot, is the scratch space.
#include <algorithm>

#include "guest/assets/vectors/lanes.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/image.h"
#include "guest/core/vector.h"
#include "guest/engine/jobs/routines.h"
#include "guest/engine/jobs/worker_pool.h"

namespace guest::workers {

namespace geometry_detail {

// Context layout.
constexpr uint32_t kP0 = 0;
constexpr uint32_t kP1 = 256000;
constexpr uint32_t kP2 = 512000;
constexpr uint32_t kBoneTable = 768000;
constexpr uint32_t kCounters = 769024;
constexpr uint32_t kSelected = 800000;
constexpr uint32_t kOutline = 863424;
constexpr uint32_t kSelectedCount = 927424;
constexpr uint32_t kOutlineCount = 927428;
constexpr uint32_t kVectorB = 927440;
constexpr uint32_t kVectorA = 927456;
constexpr uint32_t kDirection = 927472;
constexpr uint32_t kPlane = 927488;
constexpr uint32_t kTwoSided = 927504;
// What the regions hold.
constexpr uint32_t kMaxPoints = 16000;
// The limits follow from the layout: two counter bytes per edge fill 769024 to 800000, which gives
// 30976 / 2 = 15488 edges, and six bytes per selected triangle fill 800000 to 863424, which gives
// 10570 whole triangles. Moving a region means working these out again.
constexpr uint32_t kMaxEdges = 15488;
constexpr uint32_t kMaxSelected = 10570;
constexpr uint32_t kMaxOutline = 16000;
constexpr uint32_t kBoneSlots = 256;

// The render defaults and the game's constants.
constexpr uint32_t kUseJobDirection = 0x83E5FAA2u;
constexpr uint32_t kBias = 0x83E5FAA8u;
constexpr uint32_t kDefaultDirection = 0x83E5FB20u;
constexpr uint32_t kByteScale = 0x8200E1FCu;
constexpr uint32_t kShortScale = 0x8201EB90u;
constexpr uint32_t kWeightScale = 0x8201EB80u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kK0 = 0x8200DAF0u;
constexpr uint32_t kQ0 = 0x8200DA80u;
constexpr uint32_t kQ1 = 0x8200DA90u;
constexpr uint32_t kS = 0x8200DBB0u;
constexpr uint32_t kH = 0x8200DB00u;
constexpr uint32_t kSignMask = 0x8200DBD0u;

// The job record and the mesh descriptor.
constexpr uint32_t kJobMesh = 4, kJobView = 12, kJobMatrix = 16, kJobPalette = 20, kJobScale = 24, kJobDirection = 32;
constexpr uint32_t kMeshFormat = 24, kMeshDataOffset = 36, kMeshShapes = 64;
// The view object.
constexpr uint32_t kViewKind = 180, kViewFlags = 12;

constexpr uint32_t kBatchLimit = 1024;
// An output vertex is three floats, 12 bytes: a quad takes four of them, a cap three and a cap
// pair six. The emitters advance their destination by the same amounts.
constexpr uint32_t kEdgeQuadBytes = 48, kCapBytes = 36, kCapPairBytes = 72;

// Rounds up to a multiple of 16: 17 becomes 32, while 32 stays 32.
uint32_t Align16(uint32_t v) { return (v + 15u) & ~15u; }

using vectors::Add;
using vectors::Bits;
using vectors::FromBits;
using vectors::Mul;
using vectors::Permute;
using vectors::Select;
using vectors::Splat;
using vectors::Sub;
// a x b + c, and c - a x b, fused.
Vec4 Madd(const Vec4& a, const Vec4& b, const Vec4& c) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorMadd(a.e[i], b.e[i], c.e[i]);
  return r;
}
Vec4 NegMsub(const Vec4& a, const Vec4& b, const Vec4& c) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorMadd(-a.e[i], b.e[i], c.e[i]);
  return r;
}
// The fourth lane is ignored. The lanes are added in the order 0, 1, 2, which fixes the rounding
// of the result.
float Dot3(const Vec4& a, const Vec4& b) {
  float r = VectorOp(a.e[0], b.e[0], [](float x, float y) { return x * y; });
  r = VectorMadd(a.e[1], b.e[1], r);
  return VectorMadd(a.e[2], b.e[2], r);
}

// What the stages of one job share. The context is a guest address and the stages pass their
// results to each other through its regions; the index picks the worker's own arenas. It holds a
// reference to the caller, so it must not outlive the run.
struct Job {
  Caller& call;
  uint8_t* base;
  uint32_t context;
  uint32_t index;

  uint32_t At(uint32_t offset) const { return context + offset; }
  uint32_t Point(uint32_t region, uint32_t k) const { return context + region + 16 * k; }
  Vec4 Data(uint32_t address) const { return LoadVec(base, GA(address)); }
};

// Copies the 16 byte indices out of guest memory once, so the triangle loop does not read them
// again per triangle.
void ReadPermutation(const uint8_t* base, uint32_t address, uint8_t (&q)[16]) {
  for (uint32_t m = 0; m < 16; ++m) q[m] = vela::Load8(base, VectorAddress(GA(address)) + m);
}

// Preparation: the reference direction L, and from the view's depth the vectors the extrusion needs: the
// points move by B (a bias of L's length given by the render defaults) for the first copy, and run along
// A - B (L times the view's depth range) to the plane D (the plane z = h of the job's space) for the second.
bool WorkerJob_Prepare(const Job& j, uint32_t job) {
  uint8_t* base = j.base;
  // The job holds the address of its direction, not the vector itself, so one more load is needed
  // here than for the default.
  const uint32_t direction =
      vela::Load8(base, GA(kUseJobDirection)) != 0 ? vela::Load32(base, job + kJobDirection) : GA(kDefaultDirection);
  const Vec4 l = LoadVec(base, direction);
  StoreVec(base, j.At(kDirection), l);
  const uint32_t view = vela::Load32(base, job + kJobView);
  const uint32_t kind = vela::Load32(base, view + kViewKind);
  // Other kinds of view end the job here, before the vectors A, B and D are written, and nothing
  // is emitted.
  if (kind != 1 && kind != 2) return false;
  const float v40 = vela::LoadFloat(base, view + 40), v44 = vela::LoadFloat(base, view + 44);
  const float v184 = vela::LoadFloat(base, view + 184);
  // Kind 1 derives the plane's height from the two depth values, kind 2 stores it directly. With
  // v40 = 10, v44 = 2 and v184 = 3, kind 1 gives h = 10 - 3 x 2 = 4 and kind 2 gives h = 3; the
  // range is 12 in both cases.
  const float h = kind == 1 ? VectorMadd(-v184, v44, v40) : v184;
  const float range = VectorOp(v40, v44, [](float x, float y) { return x + y; });
  const float bias = vela::LoadFloat(base, GA(kBias));
  const Vec4 zero = j.Data(kK0);
  Vec4 b = Mul(l, Splat(bias));
  // The direction's fourth lane is dropped here, so whatever it holds does not enter the offset
  // that makes the first copy.
  b.e[3] = zero.e[3];
  // A contains B, so A - B in Points_Extrude leaves L times the range without the bias.
  const Vec4 a = Madd(l, Splat(range), b);
  const Vec4 d{{zero.e[0], zero.e[1], vela::LoadFloat(base, GA(kOne)), -h}};
  StoreVec(base, j.At(kVectorA), a);
  StoreVec(base, j.At(kVectorB), b);
  StoreVec(base, j.At(kPlane), d);
  vela::Store8(base, j.At(kTwoSided), (vela::Load32(base, view + kViewFlags) & 16u) != 0 ? 1 : 0);
  return true;
}

// Fixed-point points: each coordinate v, a signed value of `width` bytes, becomes (2v + 1) x the scale.
void Points_UnpackFixed(const Job& j, uint32_t src, uint32_t n, uint32_t width, uint32_t scale) {
  uint8_t* base = j.base;
  const float s = vela::LoadFloat(base, GA(scale));
  for (uint32_t k = 0; k < n; ++k) {
    Vec4 p{{0, 0, 0, 0}};
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t at = src + width * (3 * k + c);
      const int32_t v = width == 1 ? int32_t(int8_t(vela::Load8(base, at))) : int32_t(int16_t(vela::Load16(base, at)));
      // Doubling and adding one makes the signed range symmetric about zero: a byte runs from -255
      // (v = -128) to 255 (v = 127), and v = 0 gives 1, so no stored value lands exactly on zero.
      p.e[c] = VectorOp(float(2 * v + 1), s, [](float x, float y) { return x * y; });
    }
    StoreVec(base, j.Point(kP0, k), p);
  }
}

void Points_UnpackBytes(const Job& j, uint32_t src, uint32_t n) { Points_UnpackFixed(j, src, n, 1, kByteScale); }

void Points_UnpackShorts(const Job& j, uint32_t src, uint32_t n) { Points_UnpackFixed(j, src, n, 2, kShortScale); }

void Points_UnpackFloats(const Job& j, uint32_t src, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) {
    Vec4 p{{0, 0, 0, 0}};
    for (uint32_t c = 0; c < 3; ++c) p.e[c] = vela::LoadFloat(j.base, src + 12 * k + 4 * c);
    StoreVec(j.base, j.Point(kP0, k), p);
  }
}

// Works in place on P0, so it must run after unpacking and before the job's matrix or scale. A
// record is 8 bytes per point: weight bytes first, then bone slots from byte 4; three weights and
// three slots enter the blend.
void Points_Skin(const Job& j, uint32_t src, uint32_t n) {
  uint8_t* base = j.base;
  const Vec4 scale = j.Data(kWeightScale);
  const float c = vela::LoadFloat(base, GA(kOne));
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t r = src + 8 * k;
    Vec4 w{{float(vela::Load8(base, r)), float(vela::Load8(base, r + 1)), float(vela::Load8(base, r + 2)),
            float(vela::Load8(base, r + 3))}};
    w = Mul(w, scale);
    uint32_t m[3];
    // The table holds matrix addresses that WorkerJob_Run stored from the shape's bone words. A
    // slot keeps its address from shape to shape until another word replaces it.
    for (uint32_t b = 0; b < 3; ++b) m[b] = vela::Load32(base, j.At(kBoneTable) + 4 * vela::Load8(base, r + 4 + b));
    const Vec4 p0 = LoadVec(base, j.Point(kP0, k));
    // The constant in the fourth lane multiplies the fourth lane of each matrix row, which is how
    // a bone's translation enters the dot products below.
    const Vec4 p{{p0.e[0], p0.e[1], p0.e[2], c}};
    Vec4 out{{0, 0, 0, 0}};
    for (uint32_t row = 0; row < 3; ++row) {
      // The three matrices are blended row by row and the point is multiplied once by the result,
      // instead of being transformed three times. A bone matrix is three rows of 16 bytes, hence
      // the 48-byte stride in the palette.
      Vec4 blended = Mul(Splat(w.e[0]), LoadVec(base, m[0] + 16 * row));
      blended = Madd(Splat(w.e[1]), LoadVec(base, m[1] + 16 * row), blended);
      blended = Madd(Splat(w.e[2]), LoadVec(base, m[2] + 16 * row), blended);
      float dot = VectorOp(blended.e[0], p.e[0], [](float x, float y) { return x * y; });
      for (int e = 1; e < 4; ++e) dot = VectorMadd(blended.e[e], p.e[e], dot);
      out.e[row] = dot;
    }
    StoreVec(base, j.Point(kP0, k), out);
  }
}

// The layout differs from the bone matrices: here the point's coordinates scale the first three
// rows and the fourth row is the translation, added last.
void Points_Transform(const Job& j, uint32_t n, uint32_t matrix) {
  uint8_t* base = j.base;
  const Vec4 k0 = j.Data(kK0);
  const Vec4 r0 = LoadVec(base, matrix), r1 = LoadVec(base, matrix + 16), r2 = LoadVec(base, matrix + 32),
             r3 = LoadVec(base, matrix + 48);
  for (uint32_t k = 0; k < n; ++k) {
    const Vec4 p = LoadVec(base, j.Point(kP0, k));
    Vec4 t = Madd(Splat(p.e[0]), r0, k0);
    t = Madd(Splat(p.e[1]), r1, t);
    t = Madd(Splat(p.e[2]), r2, t);
    StoreVec(base, j.Point(kP0, k), Add(t, r3));
  }
}

// The uniform scale stands in for the matrix when the job has none; a shape gets one or the other.
void Points_Scale(const Job& j, uint32_t n, float scale) {
  for (uint32_t k = 0; k < n; ++k) {
    StoreVec(j.base, j.Point(kP0, k), Mul(LoadVec(j.base, j.Point(kP0, k)), Splat(scale)));
  }
}

// A triangle whose half-edges or vertices lie outside its shape is passed over: its numbers would reach
// past the points and the counters.
void Triangles_SelectFacing(const Job& j, uint32_t triangles, uint32_t t_count, uint32_t edges, uint32_t e_count,
                            uint32_t n) {
  uint8_t* base = j.base;
  const Vec4 k0 = j.Data(kK0);
  const Vec4 l = LoadVec(base, j.At(kDirection));
  uint8_t q0[16], q1[16];
  ReadPermutation(base, kQ0, q0);
  ReadPermutation(base, kQ1, q1);
  uint32_t selected = 0;
  for (uint32_t t = 0; t < t_count && selected < kMaxSelected; ++t) {
    uint32_t h[3], v[3];
    bool inside = true;
    for (uint32_t c = 0; c < 3; ++c) {
      // A triangle names half-edges, not vertices. Half-edge h is end h % 2 of edge h / 2, and the
      // 16-bit word at that place is its starting vertex: h = 7 is the second end of edge 3. The
      // same number indexes the counters.
      h[c] = vela::Load16(base, triangles + 6 * t + 2 * c);
      inside = inside && h[c] < 2 * e_count;
      // Once a corner has failed, the edge table is not read for it or for the corners after it;
      // the zero is a filler that the test below discards.
      v[c] = inside ? vela::Load16(base, edges + 2 * h[c]) : 0;
      inside = inside && v[c] < n;
    }
    if (!inside) continue;
    const Vec4 pi = LoadVec(base, j.Point(kP0, v[0]));
    const Vec4 e1 = Sub(LoadVec(base, j.Point(kP0, v[1])), pi);
    const Vec4 e2 = Sub(LoadVec(base, j.Point(kP0, v[2])), pi);
    // The difference of the two permuted products is the triangle's normal, not scaled to unit
    // length, since only the sign of its dot product with L matters. Swapping the two products
    // would flip that sign and select the opposite triangles.
    const Vec4 normal = NegMsub(Permute(e1, q0), Permute(e2, q1), Madd(Permute(e1, q1), Permute(e2, q0), k0));
    // Written as a negated comparison so that a normal that is not a number also fails and the
    // triangle is passed over.
    if (!(k0.e[0] > Dot3(normal, l))) continue;
    const uint32_t out = j.At(kSelected) + 6 * selected;
    for (uint32_t c = 0; c < 3; ++c) {
      vela::Store16(base, out + 2 * c, uint16_t(v[c]));
      // Counts how many selected triangles run along this half-edge. The counters must be zero
      // when a shape begins; Edges_ExtractOutline leaves them so.
      const uint32_t counter = j.At(kCounters) + h[c];
      vela::Store8(base, counter, uint8_t(vela::Load8(base, counter) + 1));
    }
    ++selected;
  }
  vela::Store32(base, j.At(kSelectedCount), selected);
}

// An edge whose vertices lie outside the shape gives nothing; the outline stops at the region's size.
void Edges_ExtractOutline(const Job& j, uint32_t e_count, uint32_t edges, uint32_t n) {
  uint8_t* base = j.base;
  uint32_t appended = 0;
  for (uint32_t e = 0; e < e_count; ++e) {
    const uint32_t counters = j.At(kCounters) + 2 * e;
    // An edge between two selected triangles that run along it in opposite directions cancels: 1 -
    // 1 = 0 and it is not part of the outline. 1 - 0 gives the edge once from a to b, 0 - 1 once
    // from b to a, and 2 - 0 twice from a to b.
    const int32_t c = int32_t(vela::Load8(base, counters)) - int32_t(vela::Load8(base, counters + 1));
    // Cleared before the vertex check below can skip the edge, because the next shape counts in
    // the same bytes. The loop must cover the full edge count for the same reason, even once the
    // outline is full.
    vela::Store8(base, counters, 0);
    vela::Store8(base, counters + 1, 0);
    const uint16_t a = vela::Load16(base, edges + 4 * e), b = vela::Load16(base, edges + 4 * e + 2);
    if (a >= n || b >= n) continue;
    // The direction follows the side with more uses, so the outline keeps the winding of the
    // selected triangles and the quads built from it face consistently.
    const uint16_t from = c > 0 ? a : b, to = c > 0 ? b : a;
    for (int32_t times = c > 0 ? c : -c; times > 0 && appended < kMaxOutline; --times) {
      const uint32_t out = j.At(kOutline) + 4 * appended++;
      vela::Store16(base, out, from);
      vela::Store16(base, out + 2, to);
    }
  }
  vela::Store32(base, j.At(kOutlineCount), appended);
}

// Fills P1 and P2 from P0, which stays unchanged. It needs the vectors WorkerJob_Prepare stored,
// and the emitters read nothing but its two copies.
void Points_Extrude(const Job& j, uint32_t n) {
  uint8_t* base = j.base;
  const Vec4 a = LoadVec(base, j.At(kVectorA)), b = LoadVec(base, j.At(kVectorB)), d = LoadVec(base, j.At(kPlane));
  const Vec4 k0 = j.Data(kK0), hv = j.Data(kH), s = j.Data(kS);
  const Vec4 run = Sub(a, b);
  const float g = FromBits(Bits(Dot3(run, d)) ^ vela::Load32(base, VectorAddress(GA(kSignMask))));
  const Vec4 big_g = Splat(g);
  const Vec4 inverse = vectors::Lanes(Splat(1.0f), big_g, [](float x, float y) { return x / y; });
  const Vec4 jv = Madd(d, inverse, k0);
  const Vec4 f = NegMsub(big_g, inverse, hv);
  const Vec4 w = NegMsub(jv, f, jv);
  for (uint32_t k = 0; k < n; ++k) {
    const Vec4 p1 = Add(LoadVec(base, j.Point(kP0, k)), b);
    StoreVec(base, j.Point(kP1, k), p1);
    const Vec4 u = Madd(w, Select(p1, hv, s), k0);
    float sum = u.e[0];
    for (int e = 1; e < 4; ++e) sum = VectorOp(sum, u.e[e], [](float x, float y) { return x + y; });
    // t is the share of the run a point travels: at 0.5 the second copy lies halfway along it. The
    // clamp keeps t between the two constants, so a point whose plane crossing lies outside them
    // stops at the nearer limit.
    const float t = std::max(std::min(sum, hv.e[0]), k0.e[0]);
    StoreVec(base, j.Point(kP2, k), Madd(Splat(t), run, p1));
  }
}

// Copies three of the vector's four lanes; the output vertices are packed with no gap between
// them.
void PutVertex(const Job& j, uint32_t dest, uint32_t region, uint32_t k) {
  vela::GuestCopy(j.base, dest, j.Point(region, k), 12);
}

void Emit_EdgeQuads(const Job& j, uint32_t dest, uint32_t edges, uint32_t count) {
  for (uint32_t e = 0; e < count; ++e, dest += kEdgeQuadBytes) {
    const uint32_t a = vela::Load16(j.base, edges + 4 * e), b = vela::Load16(j.base, edges + 4 * e + 2);
    // The corners go round the quad: along the edge on the second copy, then back along it on the
    // first. Changing the order would twist the quad or turn it over.
    PutVertex(j, dest, kP2, a);
    PutVertex(j, dest + 12, kP2, b);
    PutVertex(j, dest + 24, kP1, b);
    PutVertex(j, dest + 36, kP1, a);
  }
}

void Emit_Caps(const Job& j, uint32_t dest, uint32_t triangles, uint32_t count, bool pairs) {
  for (uint32_t t = 0; t < count; ++t) {
    uint32_t v[3];
    for (uint32_t c = 0; c < 3; ++c) v[c] = vela::Load16(j.base, triangles + 6 * t + 2 * c);
    for (uint32_t c = 0; c < 3; ++c, dest += 12) PutVertex(j, dest, kP1, v[c]);
    if (!pairs) continue;
    // The second copy's triangle is written with its corners reversed, so it faces the opposite
    // way to the first and the pair closes both ends. The test decrements before the body, so c
    // takes 2, 1, 0 without the unsigned counter wrapping inside the loop.
    for (uint32_t c = 3; c-- > 0; dest += 12) PutVertex(j, dest, kP2, v[c]);
  }
}

// Appends `total` items of `bytes` each (counted `weight` each) in runs of at most 1,024; a run that does not
// fit ends the output, as does an arena that was never set up.
template <typename Emit>
void EmitInto(uint8_t* base, uint32_t arena, uint32_t total, uint32_t bytes, uint32_t weight, Emit emit) {
  for (uint32_t done = 0; done < total;) {
    // A total of 2500 is written as runs of 1024, 1024 and 452. Space is checked per run, so a
    // nearly full arena can still take the earlier runs.
    const uint32_t n = std::min(total - done, kBatchLimit);
    const uint32_t cursor = vela::Load32(base, arena + kArenaCursor);
    const uint32_t end = arena + 8 + kArenaData;
    // The product is taken in 64 bits so it cannot wrap. A cursor beyond the end would make the
    // subtraction wrap to a huge value and pass the first test, which is why the second one is
    // needed.
    if (uint64_t(bytes) * n > uint64_t(end) - cursor || cursor > end) return;
    vela::Store32(base, arena + kArenaCursor, cursor + bytes * n);
    if (cursor == 0) return;
    emit(cursor, done, n);
    // The count is raised after the run's data has been written. The weight makes it count
    // triangles for the caps, where a pair is one item but two triangles.
    vela::Store32(base, arena + kArenaCount, vela::Load32(base, arena + kArenaCount) + weight * n);
    done += n;
  }
}

void WorkerJob_Emit(const Job& j) {
  uint8_t* base = j.base;
  const uint32_t edges = vela::Load32(base, j.At(kOutlineCount));
  // The arena is chosen by worker index, so workers with different indices append without sharing
  // a cursor.
  EmitInto(base, GA(kEdgeArenas) + kArenaStride * j.index, edges, kEdgeQuadBytes, 1,
           [&](uint32_t dest, uint32_t first, uint32_t n) { Emit_EdgeQuads(j, dest, j.At(kOutline) + 4 * first, n); });
  const uint32_t caps = vela::Load32(base, j.At(kSelectedCount));
  const bool pairs = vela::Load8(base, j.At(kTwoSided)) != 0;
  // The item size and weight must agree with what Emit_Caps writes for the same flag: 72 bytes and
  // two triangles with pairs, 36 bytes and one without.
  EmitInto(base, GA(kCapArenas) + kArenaStride * j.index, caps, pairs ? kCapPairBytes : kCapBytes, pairs ? 2 : 1,
           [&](uint32_t dest, uint32_t first, uint32_t n) {
             Emit_Caps(j, dest, j.At(kSelected) + 6 * first, n, pairs);
           });
}

}  // namespace geometry_detail

// A worker without a context in its slot has no scratch space: the job does nothing. A shape larger than the
// context's regions is passed over, its data skipped, as is a bone-slot word for a slot past the table.
void WorkerJob_Run(Caller& call, uint8_t* base, uint32_t job, uint32_t worker_index) {
  using namespace geometry_detail;
  const uint32_t context = call(addr::KeTlsGetValue, {vela::Load32(base, GA(kTlsSlotWord))});
  if (context == 0) return;
  const Job j{call, base, context, worker_index};
  if (!WorkerJob_Prepare(j, job)) return;
  const uint32_t mesh = vela::Load32(base, job + kJobMesh);
  const uint32_t format = uint32_t(vela::Load64(base, mesh + kMeshFormat) & 0xFu);
  // The data offset is counted from the end of the 64-byte header, the same place where the shape
  // list starts.
  const uint32_t data = mesh + kMeshShapes + vela::Load32(base, mesh + kMeshDataOffset);
  const uint32_t matrix = vela::Load32(base, job + kJobMatrix);
  const uint32_t palette = vela::Load32(base, job + kJobPalette);
  const float scale = vela::LoadFloat(base, job + kJobScale);
  uint32_t entry = mesh + kMeshShapes;
  uint32_t off = 0;
  // The shape list ends at a point count of zero. Two positions advance together: entry through
  // the list and off through the data, which holds the shapes' blocks in the same order.
  for (uint32_t n = vela::Load32(base, entry); n != 0; n = vela::Load32(base, entry)) {
    const uint32_t e_count = vela::Load32(base, entry + 4), t_count = vela::Load32(base, entry + 8);
    entry += 12;
    for (;; entry += 4) {
      const uint32_t word = vela::Load32(base, entry);
      // A word with its top bit set closes the bone list and carries no slot; the step after the
      // loop moves past it to the next shape.
      if (word & 0x80000000u) break;
      const uint32_t slot = word >> 16;
      // The high half is the slot and the low half the matrix number: 0x00050002 puts palette + 96
      // in slot 5.
      if (slot < kBoneSlots) vela::Store32(base, context + kBoneTable + 4 * slot, palette + (word & 0xFFFFu) * 48);
    }
    entry += 4;
    // Bytes per point: three bytes, three shorts or three floats. With another format the position
    // of the later blocks cannot be worked out, so the job ends.
    const uint32_t size = format == 3 ? 3 : format == 5 ? 6 : format == 10 ? 12 : 0;
    if (size == 0) return;
    const bool fits = n <= kMaxPoints && e_count <= kMaxEdges;
    const uint32_t points = data + off;
    off = Align16(off + n * size);
    const uint32_t skin = data + off;
    // The job's palette decides whether a skin block is expected in the data, so a mesh with skin
    // records needs a job with a palette or the blocks after it are misplaced.
    if (palette != 0) off = Align16(off + 8 * n);
    const uint32_t edges = data + off;
    const uint32_t triangles = data + Align16(off + 4 * e_count);
    // An edge is two 16-bit vertices and a triangle three 16-bit half-edges, each block padded to
    // 16. With off = 32, 5 edges and 3 triangles, the edges end at 52, the triangles start at 64
    // and end at 82, and the next shape starts at 96.
    off = Align16(Align16(off + 4 * e_count) + 6 * t_count);
    // The skip comes after off has passed the shape's blocks; leaving earlier would make the next
    // shape read this one's data.
    if (!fits) continue;
    if (format == 3) {
      Points_UnpackBytes(j, points, n);
    } else if (format == 5) {
      Points_UnpackShorts(j, points, n);
    } else {
      Points_UnpackFloats(j, points, n);
    }
    if (palette != 0) Points_Skin(j, skin, n);
    if (matrix != 0) {
      Points_Transform(j, n, matrix);
    } else {
      Points_Scale(j, n, scale);
    }
    // The order is fixed: selection fills the counters and the triangle list, the outline consumes
    // and clears the counters, and the extrusion makes the copies the emitter reads. Emission must
    // finish before the next shape, which reuses the same regions.
    Triangles_SelectFacing(j, triangles, t_count, edges, e_count, n);
    Edges_ExtractOutline(j, e_count, edges, n);
    Points_Extrude(j, n);
    WorkerJob_Emit(j);
  }
}

}  // namespace guest::workers
