// Rotation rows made orthonormal in place: straightened against row 0 in row order, or rebuilt from cross
// products around the row that is closest to perpendicular to the others. Row 3 is neither read nor written.
#include <cmath>
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/presentation/transforms/routines.h"
#include "guest/presentation/transforms/transforms_common.h"

namespace guest {

namespace transforms_orthonormal_detail {

using namespace transforms;

// x, y and z of a row times the reciprocal of its length; the row's fourth float stays as it was. There is no
// guard: a row of zero length gives non-finite values, as on the console.
void NormaliseRow(uint8_t* base, uint32_t row) {
  const float x = vela::LoadFloat(base, row), y = vela::LoadFloat(base, row + 4), z = vela::LoadFloat(base, row + 8);
  const float inv = Div(Constant(base, kOne), Sqrt(Madd(z, z, Madd(x, x, Mul(y, y)))));
  vela::StoreFloat(base, row, Mul(x, inv));
  vela::StoreFloat(base, row + 4, Mul(y, inv));
  vela::StoreFloat(base, row + 8, Mul(z, inv));
}

// row := row - dot3(row, against) * against, all four floats, in vector steps.
void Straighten(uint8_t* base, uint32_t row, uint32_t against) {
  const Vec4 r = LoadVec(base, row), q = LoadVec(base, against);
  StoreVec(base, row, vectors::Sub(r, vectors::Mul(vectors::Splat(Dot3(r, q)), q)));
}

float Magnitude(float v) { return vectors::FromBits(vectors::Bits(v) & 0x7FFFFFFFu); }

}  // namespace transforms_orthonormal_detail

PPC_FUNC(Matrix44_GramSchmidt) {
  using namespace transforms_orthonormal_detail;
  const uint32_t m = VectorAddress(ctx.r3.u32);
  const uint32_t row0 = m, row1 = m + 16, row2 = m + 32;
  NormaliseRow(base, row0);
  Straighten(base, row1, row0);
  NormaliseRow(base, row1);
  Straighten(base, row2, row0);
  Straighten(base, row2, row1);
  NormaliseRow(base, row2);
}

PPC_FUNC(Matrix44_Orthonormalize) {
  using namespace transforms_orthonormal_detail;
  Caller call(ctx, base, addr::Matrix44_Orthonormalize);
  StackFrame<0x60> frame(ctx, base, 9 * 16);
  const uint32_t m = VectorAddress(ctx.r3.u32);
  uint32_t unit[3], length[3], rebuilt[3];
  float len[3];
  for (uint32_t i = 0; i < 3; ++i) {
    unit[i] = frame.Local(16 * i);
    length[i] = frame.Local(48 + 16 * i);
    rebuilt[i] = frame.Local(96 + 16 * i);
    // The unit vector's fourth float is not written by the normaliser: the kept row keeps its own.
    StoreVec(base, unit[i], LoadVec(base, m + 16 * i));
    call(addr::Vec3NormalizeLength, {unit[i], m + 16 * i, length[i]});
    len[i] = vela::LoadFloat(base, length[i]);
  }
  // A row whose length is not above the threshold (NaN included) is passed over.
  const float threshold = ConstantVec(base, kRow3).e[0];
  const auto degenerate = [&](uint32_t i) { return !(threshold < len[i]); };
  uint32_t kept = 0;
  if (degenerate(0)) {
    kept = 1;
  } else if (degenerate(1)) {
    kept = 2;
  } else if (!degenerate(2)) {
    const Vec4 u0 = LoadVec(base, unit[0]), u1 = LoadVec(base, unit[1]), u2 = LoadVec(base, unit[2]);
    const float d01 = Magnitude(Dot3(u0, u1)), d12 = Magnitude(Dot3(u1, u2)), d20 = Magnitude(Dot3(u2, u0));
    // Ties go to row 0 first, then to row 2.
    if (d01 <= d12 && d01 <= d20) {
      kept = 0;
    } else if (d20 <= d12) {
      kept = 2;
    } else {
      kept = 1;
    }
  }
  // Around kept row k: row k+2 = N(u_k, u_k+1), then row k+1 = N(row k+2, u_k).
  const uint32_t next = (kept + 1) % 3, after = (kept + 2) % 3;
  call(addr::View_ComputeMatrices, {rebuilt[after], unit[kept], unit[next]});
  call(addr::View_ComputeMatrices, {rebuilt[next], rebuilt[after], unit[kept]});
  rebuilt[kept] = unit[kept];
  for (uint32_t i = 0; i < 3; ++i) StoreVec(base, m + 16 * i, LoadVec(base, rebuilt[i]));
}

}  // namespace guest
