// Quaternions from rotation rows (two conversions with their own choice of case and sign) and from an up and a
// forward vector.
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/presentation/transforms/routines.h"
#include "guest/presentation/transforms/transforms_common.h"

namespace guest {

namespace transforms_conversions_detail {

using namespace transforms;

// The nine rotation floats of three rows of 16 bytes, m[row][column].
struct Rows {
  float m[3][3];
};
Rows LoadRows(const uint8_t* base, uint32_t at) {
  Rows r;
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 3; ++j) r.m[i][j] = vela::LoadFloat(base, at + 16 * i + 4 * j);
  }
  return r;
}

// The four candidates of the conversions: four times the quaternion times the component the case names.
enum class Case { kX, kY, kZ, kW };
Quat Candidate(const Rows& rows, Case which, float tr, float one) {
  const auto& m = rows.m;
  switch (which) {
    case Case::kW:
      return Quat{Sub(m[1][2], m[2][1]), Sub(m[2][0], m[0][2]), Sub(m[0][1], m[1][0]), Add(tr, one)};
    case Case::kX:
      return Quat{Add(one, Sub(Sub(m[0][0], m[1][1]), m[2][2])), Add(m[0][1], m[1][0]), Add(m[0][2], m[2][0]),
                  Sub(m[1][2], m[2][1])};
    case Case::kY:
      return Quat{Add(m[0][1], m[1][0]), Add(one, Sub(Sub(m[1][1], m[2][2]), m[0][0])), Add(m[1][2], m[2][1]),
                  Sub(m[2][0], m[0][2])};
    case Case::kZ:
      break;
  }
  return Quat{Add(m[0][2], m[2][0]), Add(m[1][2], m[2][1]), Add(one, Sub(Sub(m[2][2], m[0][0]), m[1][1])),
              Sub(m[0][1], m[1][0])};
}

float Trace(const Rows& rows) { return Add(Add(rows.m[2][2], rows.m[1][1]), rows.m[0][0]); }

// The case by the trace first, then the diagonal; strict comparisons, so a NaN takes the x case.
Case ByTrace(const uint8_t* base, const Rows& rows, float tr) {
  const auto& m = rows.m;
  if (tr > Constant(base, kZero)) return Case::kW;
  if (m[2][2] > m[0][0] && m[2][2] > m[1][1]) return Case::kZ;
  return m[1][1] > m[0][0] ? Case::kY : Case::kX;
}

// The case of the largest of the four squared components; on ties the earlier case wins.
Case ByLargest(const uint8_t*, const Rows& rows, float tr) {
  const auto& m = rows.m;
  if (!(m[1][1] > m[0][0]) && !(m[2][2] > m[0][0]) && !(tr > m[0][0])) return Case::kX;
  if (!(m[2][2] > m[1][1]) && !(tr > m[1][1])) return Case::kY;
  return tr > m[2][2] ? Case::kW : Case::kZ;
}

// Both conversions: the candidate of the chosen case written to `out` (negated first when `w_positive` and its w
// is below zero) and normalised there.
void Convert(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t rows_at, uint32_t out,
             Case (*choose)(const uint8_t*, const Rows&, float), bool w_positive) {
  Caller call(ctx, base, self);
  const Rows rows = LoadRows(base, rows_at);
  const float tr = Trace(rows);
  Quat q = Candidate(rows, choose(base, rows, tr), tr, Constant(base, kOne));
  if (w_positive && q.w < Constant(base, kZero)) q = Quat{Negate(q.x), Negate(q.y), Negate(q.z), Negate(q.w)};
  StoreQuat(base, out, q);
  call.Tail(addr::Quaternion_Normalize, {out});
}

}  // namespace transforms_conversions_detail

PPC_FUNC(Quaternion_FromMatrix) {
  using namespace transforms_conversions_detail;
  Convert(ctx, base, addr::Quaternion_FromMatrix, ctx.r4.u32, ctx.r3.u32, ByTrace, false);
}

PPC_FUNC(Quaternion_FromMatrixCopy) {
  using namespace transforms_conversions_detail;
  Caller call(ctx, base, addr::Quaternion_FromMatrixCopy);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t out = ctx.r3.u32, rows = ctx.r4.u32, copy = frame.Local(0);
  for (uint32_t i = 0; i < 3; ++i) StoreVec(base, copy + 16 * i, LoadVec(base, rows + 16 * i));
  call(addr::Quaternion_FromMatrix, {out, copy});
}

PPC_FUNC(Quaternion_FromMatrixCanonical) {
  using namespace transforms_conversions_detail;
  Convert(ctx, base, addr::Quaternion_FromMatrixCanonical, ctx.r3.u32, ctx.r4.u32, ByLargest, true);
}

PPC_FUNC(Quaternion_FromUpAndForward) {
  using namespace transforms_conversions_detail;
  Caller call(ctx, base, addr::Quaternion_FromUpAndForward);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t out = ctx.r3.u32;
  const Vec4 up = LoadVec(base, ctx.r4.u32), forward = LoadVec(base, ctx.r5.u32);
  const uint32_t row0 = frame.Local(0), row1 = frame.Local(16), row2 = frame.Local(32);
  StoreVec(base, row0, Cross(base, up, forward));
  call(addr::Vec3Normalize, {row0, row0});
  StoreVec(base, row2, Cross(base, LoadVec(base, row0), up));
  call(addr::Vec3Normalize, {row2, row2});
  // Row 1 is the up vector as given, not normalised.
  StoreVec(base, row1, up);
  call(addr::Quaternion_FromMatrixCopy, {out, row0});
}

}  // namespace guest
