// The engine's vector and matrix conventions: row vectors on the left (p' = p x M), translation in row 3,
// quaternions (x, y, z, w). Normalising a direction, the affine matrix product, the rotation of a
// quaternion, the test of a vector against the reference row, and the transpose of a rotation block.
#include <cmath>
#include <cstdint>

#include "guest/assets/vectors/lanes.h"
#include "guest/assets/vectors/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace vector_matrices_detail {

using namespace vectors;

inline float Single(double v) { return float(v); }

}  // namespace vector_matrices_detail

PPC_FUNC(Vec3Normalize) {
  using namespace vector_matrices_detail;
  const uint32_t out = ctx.r3.u32, in = ctx.r4.u32;
  const float x = vela::LoadFloat(base, in), y = vela::LoadFloat(base, in + 4), z = vela::LoadFloat(base, in + 8);
  const float s = Single(MaddS(z, z, MaddS(x, x, MulS(y, y))));
  const float zero = Constant(base, kZero);
  if (s == zero) {
    // A zero vector stays the zero constant; a NaN length compares unordered and goes on.
    for (uint32_t i = 0; i < 3; ++i) vela::StoreFloat(base, out + 4 * i, zero);
    return;
  }
  const float root = ConsoleNaN(float(std::sqrt(double(s))));
  const float k = Single(DivS(Constant(base, kOne), root));
  vela::StoreFloat(base, out, Single(MulS(k, x)));
  vela::StoreFloat(base, out + 4, Single(MulS(k, y)));
  vela::StoreFloat(base, out + 8, Single(MulS(k, z)));
}

PPC_FUNC(Matrix44_Transpose3x3) {
  const uint32_t m = VectorAddress(ctx.r3.u32);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = i + 1; j < 3; ++j) {
      const uint32_t a = m + 16 * i + 4 * j, b = m + 16 * j + 4 * i;
      const uint32_t t = vela::Load32(base, a);
      vela::Store32(base, a, vela::Load32(base, b));
      vela::Store32(base, b, t);
    }
  }
}

PPC_FUNC(Vec4_MatchesReference) {
  using namespace vector_matrices_detail;
  const Vec4 v = LoadVec(base, ctx.r3.u32), mask = ConstantVec(base, kLaneMask), ref = ConstantVec(base, kUnitW);
  uint32_t matches = 1;
  for (int i = 0; i < 3; ++i) {
    // The mask's set bits take the reference's bits; then the lanes compare as floats.
    const float chosen = FromBits((Bits(v.e[i]) & ~Bits(mask.e[i])) | (Bits(ref.e[i]) & Bits(mask.e[i])));
    if (!(FlushDenormal(chosen) == FlushDenormal(ref.e[i]))) matches = 0;
  }
  ctx.r3.u64 = matches;
}

PPC_FUNC(Matrix44_Multiply) {
  using namespace vector_matrices_detail;
  // Both inputs are read whole first, so the result may be either of them.
  const Matrix a = LoadMatrix(base, ctx.r4.u32), b = LoadMatrix(base, ctx.r5.u32);
  Matrix r;
  for (int i = 0; i < 3; ++i) {
    const Vec4 pair = Add(Mul(Splat(a.row[i].e[0]), b.row[0]), Mul(Splat(a.row[i].e[1]), b.row[1]));
    r.row[i] = Add(pair, Mul(Splat(a.row[i].e[2]), b.row[2]));
  }
  // A's last column counts as (0, 0, 0, 1): B's translation row is added once, to the result's.
  const Vec4 t0 = Add(b.row[3], Mul(Splat(a.row[3].e[0]), b.row[0]));
  const Vec4 t1 = Add(t0, Mul(Splat(a.row[3].e[1]), b.row[1]));
  r.row[3] = Add(t1, Mul(Splat(a.row[3].e[2]), b.row[2]));
  StoreMatrix(base, ctx.r3.u32, r);
}

PPC_FUNC(Matrix44_FromQuaternion) {
  using namespace vector_matrices_detail;
  const uint32_t q = ctx.r3.u32, out = ctx.r4.u32;
  const double x = vela::LoadFloat(base, q), y = vela::LoadFloat(base, q + 4), z = vela::LoadFloat(base, q + 8);
  const double w = vela::LoadFloat(base, q + 12);
  const double two = Constant(base, kTwo), one = Constant(base, kOne);
  const double tx = MulS(two, x), ty = MulS(two, y), tz = MulS(two, z);
  const double xx = MulS(tx, x), yy = MulS(y, ty), zz = MulS(tz, z);
  const double xy = MulS(ty, x), xz = MulS(x, tz), yz = MulS(y, tz);
  const double xw = MulS(tx, w), yw = MulS(ty, w), zw = MulS(w, tz);
  const double rows[3][3] = {
      {SubS(one, AddS(zz, yy)), AddS(xy, zw), SubS(xz, yw)},
      {SubS(xy, zw), SubS(one, AddS(xx, zz)), AddS(yz, xw)},
      {AddS(xz, yw), SubS(yz, xw), SubS(one, AddS(xx, yy))},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 3; ++j) vela::StoreFloat(base, out + 16 * i + 4 * j, Single(rows[i][j]));
    vela::StoreFloat(base, out + 16 * i + 12, 0.0f);
  }
  StoreVec(base, out + 48, ConstantVec(base, kUnitW));
}

PPC_FUNC(Matrix44_MultiplyInPlace) {
  using namespace vector_matrices_detail;
  Caller call(ctx, base, addr::Matrix44_MultiplyInPlace);
  StackFrame<0x60> frame(ctx, base, 64);
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32, scratch = frame.Local(0);
  call(addr::Matrix44_Multiply, {scratch, a, b});
  StoreMatrix(base, a, LoadMatrix(base, scratch));
}

}  // namespace guest
