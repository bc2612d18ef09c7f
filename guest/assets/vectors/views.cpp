// A view's derived matrices (its rotation rows and its facing matrix about the fixed axis), the inverse of a
// transform of orthogonal axes of one length, and the normalised cross product they are built with.
#include <cmath>
#include <cstdint>

#include "guest/assets/vectors/lanes.h"
#include "guest/assets/vectors/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace vector_views_detail {

using namespace vectors;

constexpr uint32_t kViewTransform = 0, kViewFacing = 64, kViewRotation = 128;

// The cross product form of the view routines: (P2(a) * P1(b) + C1) - P1(a) * P2(b), four lanes rounded one
// step at a time, with P1 and P2 the permutations of the game's two tables.
Vec4 CrossForm(const uint8_t* base, const Vec4& a, const uint32_t first, const Vec4& b, const uint32_t second) {
  const Vec4 c1 = ConstantVec(base, kUnitW);
  const Vec4 lead = Add(Mul(Permute(a, base, second), Permute(b, base, first)), c1);
  return Sub(lead, Mul(Permute(a, base, first), Permute(b, base, second)));
}

float LaneOp(float a, float b, float (*op)(float, float)) { return VectorOp(a, b, op); }
float Plus(float a, float b) { return a + b; }
float Minus(float a, float b) { return a - b; }
float Times(float a, float b) { return a * b; }

}  // namespace vector_views_detail

PPC_FUNC(Matrix44_InvertScaledRotation) {
  using namespace vector_views_detail;
  Caller call(ctx, base, addr::Matrix44_InvertScaledRotation);
  const uint32_t out = ctx.r3.u32;
  // The whole source is read first: the result may be the source.
  const Matrix a = LoadMatrix(base, ctx.r4.u32);
  float s[3];
  for (int i = 0; i < 3; ++i) {
    const Vec4& r = a.row[i];
    const float zz = LaneOp(LaneOp(r.e[2], r.e[2], Times), 0.0f, Plus);
    const float xy = LaneOp(LaneOp(r.e[0], r.e[0], Times), LaneOp(r.e[1], r.e[1], Times), Plus);
    s[i] = LaneOp(zz, xy, Plus);
  }
  const Vec4 d{{s[0], s[1], s[2], s[0]}};
  const Vec4 c = ConstantVec(base, kOnes);
  Vec4 k;
  for (int i = 0; i < 4; ++i) k.e[i] = VectorOp(1.0f, d.e[i], [](float x, float y) { return x / y; });
  k = Sub(k, Mul(k, Sub(Mul(d, k), c)));  // one refinement of the reciprocal
  const uint32_t o = VectorAddress(out);
  for (uint32_t i = 0; i < 3; ++i) StoreVec(base, o + 16 * i, Mul(a.row[i], k));
  call(addr::Matrix44_Transpose3x3, {out});
  const Matrix r = LoadMatrix(base, out);
  const Vec4 t = Flip(a.row[3], ConstantVec(base, kSignMask));
  Vec4 row3 = Add(Mul(Splat(t.e[0]), r.row[0]), ConstantVec(base, kUnitW));
  row3 = Add(row3, Mul(Splat(t.e[1]), r.row[1]));
  row3 = Add(row3, Mul(Splat(t.e[2]), r.row[2]));
  StoreVec(base, o + 48, row3);
}

PPC_FUNC(View_Nop) {}

PPC_FUNC(View_ComputeMatrices) {
  using namespace vector_views_detail;
  const Vec4 p = LoadVec(base, ctx.r4.u32), q = LoadVec(base, ctx.r5.u32);
  const Vec4 c1 = ConstantVec(base, kUnitW);
  const Vec4 x = CrossForm(base, p, kPermYzx, q, kPermZxy);
  const float c = c1.e[0];
  const float l = LaneOp(LaneOp(LaneOp(LaneOp(x.e[0], x.e[0], Times), c, Plus), LaneOp(x.e[1], x.e[1], Times), Plus),
                         LaneOp(x.e[2], x.e[2], Times), Plus);
  // A length that is not above the constant (a NaN included) gives the constant vector.
  if (!(l > c)) {
    StoreVec(base, ctx.r3.u32, c1);
    return;
  }
  const float e = ConsoleNaN(float(1.0 / std::sqrt(double(l))));
  const float half = ConstantVec(base, kHalves).e[0], one = ConstantVec(base, kOnes).e[0];
  const float lhs = LaneOp(LaneOp(half, e, Times), c, Plus);
  const float rhs = LaneOp(LaneOp(LaneOp(LaneOp(l, e, Times), c, Plus), e, Times), one, Minus);
  const float r = LaneOp(e, LaneOp(lhs, rhs, Times), Minus);
  StoreVec(base, ctx.r3.u32, Mul(x, Splat(r)));
}

PPC_FUNC(View_BuildDerivedMatrices) {
  using namespace vector_views_detail;
  Caller call(ctx, base, addr::View_BuildDerivedMatrices);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t view = VectorAddress(ctx.r3.u32);
  const Matrix t = LoadMatrix(base, view + kViewTransform);
  const Vec4 c1 = ConstantVec(base, kUnitW), axis = ConstantVec(base, kFacingAxis);
  const Vec4 sign = ConstantVec(base, kSignMask);
  for (uint32_t i = 0; i < 3; ++i) StoreVec(base, view + kViewRotation + 16 * i, t.row[i]);
  StoreVec(base, view + kViewRotation + 48, c1);
  const uint32_t back = frame.Local(0);
  StoreVec(base, back, Flip(t.row[2], sign));
  call(addr::View_ComputeMatrices, {view + kViewFacing, GA(kFacingAxis), back});
  const Vec4 side = LoadVec(base, view + kViewFacing);
  StoreVec(base, view + kViewFacing + 16, Flip(CrossForm(base, side, kPermYzx, axis, kPermZxy), sign));
  StoreVec(base, view + kViewFacing + 32, axis);
  StoreVec(base, view + kViewFacing + 48, c1);
}

}  // namespace guest
