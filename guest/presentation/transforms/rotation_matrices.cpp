// Rotation matrices and three angles: the matrix of three turns about the three axes, a matrix turned in place
// about one axis, and the three angles read back from a matrix.
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/presentation/transforms/routines.h"
#include "guest/presentation/transforms/transforms_common.h"

namespace guest {

namespace transforms_rotation_detail {

using namespace transforms;

enum class Axis { kX, kY, kZ };

// The elementary rotation about one axis, made from the identity rows of the game's data: element 0 goes in
// through the select mask from a vector holding the new value in every element, the others are plain stores;
// -s is s with element 0 of the sign mask applied.
vectors::Matrix Elementary(const uint8_t* base, Axis axis, float c, float s) {
  vectors::Matrix m{{ConstantVec(base, kAxis0), ConstantVec(base, kAxis1), ConstantVec(base, kAxis2),
                     ConstantVec(base, kRow3)}};
  const Vec4 mask = ConstantVec(base, kSelectMask);
  const float minus_s = vectors::FromBits(vectors::Bits(s) ^ vectors::Bits(ConstantVec(base, kSignMask).e[0]));
  switch (axis) {
    case Axis::kX:
      m.row[1].e[1] = c;
      m.row[1].e[2] = s;
      m.row[2].e[1] = minus_s;
      m.row[2].e[2] = c;
      break;
    case Axis::kY:
      m.row[0] = Select(m.row[0], vectors::Splat(c), mask);
      m.row[0].e[2] = minus_s;
      m.row[2] = Select(m.row[2], vectors::Splat(s), mask);
      m.row[2].e[2] = c;
      break;
    case Axis::kZ:
      m.row[0] = Select(m.row[0], vectors::Splat(c), mask);
      m.row[0].e[1] = s;
      m.row[1] = Select(m.row[1], vectors::Splat(minus_s), mask);
      m.row[1].e[1] = c;
      break;
  }
  return m;
}

// The three in-place turns are one routine on two columns (a, b) of every row: a' = a c - b s and
// b' = b c + a s, each the first product fused with the second, which is rounded first. RotateY and RotateZ
// take 16-byte aligned matrices and merge a new element 0 through the select mask.
struct Turn {
  uint32_t self;
  uint32_t a, b;
  bool aligned;
};
constexpr Turn kTurnX{addr::Matrix44_RotateX, 1, 2, false};
constexpr Turn kTurnY{addr::Matrix44_RotateY, 2, 0, true};
constexpr Turn kTurnZ{addr::Matrix44_RotateZ, 0, 1, true};

void TurnInPlace(vela::PPCContext& ctx, uint8_t* base, const Turn& turn) {
  Caller call(ctx, base, turn.self);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t m = turn.aligned ? VectorAddress(ctx.r3.u32) : ctx.r3.u32;
  const CosSin cs = CallSinCos(call, ctx, base, addr::AngleSinCos, F1(ctx), frame.Local(0), frame.Local(4));
  const Vec4 mask = ConstantVec(base, kSelectMask);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t row = m + 16 * i;
    const float a = vela::LoadFloat(base, row + 4 * turn.a), b = vela::LoadFloat(base, row + 4 * turn.b);
    const float new_a = Madd(a, cs.c, Negate(Mul(b, cs.s)));
    const float new_b = Madd(b, cs.c, Mul(a, cs.s));
    if (!turn.aligned) {
      vela::StoreFloat(base, row + 4 * turn.a, new_a);
      vela::StoreFloat(base, row + 4 * turn.b, new_b);
      continue;
    }
    // One of the two columns is column 0: the other is stored first, then element 0 is merged in.
    const bool a_first = turn.a == 0;
    vela::StoreFloat(base, row + 4 * (a_first ? turn.b : turn.a), a_first ? new_b : new_a);
    StoreVec(base, row, Select(LoadVec(base, row), vectors::Splat(a_first ? new_a : new_b), mask));
  }
}

float CallAtan2(Caller& call, vela::PPCContext& ctx, float y, float x) {
  call.FloatsOnly(addr::AngleAtan2, {double(y), double(x)});
  return F1(ctx);
}

}  // namespace transforms_rotation_detail

PPC_FUNC(Matrix44_FromEulerAngles) {
  using namespace transforms_rotation_detail;
  Caller call(ctx, base, addr::Matrix44_FromEulerAngles);
  StackFrame<0x60> frame(ctx, base, 5 * 64 + 16);
  const uint32_t out = VectorAddress(ctx.r3.u32);
  const Vec4 angles = LoadVec(base, ctx.r4.u32);
  const uint32_t rx = frame.Local(0), ry = frame.Local(64), rz = frame.Local(128);
  const uint32_t t = frame.Local(192), product = frame.Local(256), cos_at = frame.Local(320);
  const uint32_t built[3] = {rx, ry, rz};
  const Axis axes[3] = {Axis::kX, Axis::kY, Axis::kZ};
  for (uint32_t i = 0; i < 3; ++i) {
    const CosSin cs = CallSinCos(call, ctx, base, addr::AngleSinCos, angles.e[i], cos_at, cos_at + 4);
    vectors::StoreMatrix(base, built[i], Elementary(base, axes[i], cs.c, cs.s));
  }
  // M = RX x (RY x RZ); no angle is wrapped.
  call(addr::Matrix44_Multiply, {t, ry, rz});
  call(addr::Matrix44_Multiply, {product, rx, t});
  vectors::StoreMatrix(base, out, vectors::LoadMatrix(base, product));
}

PPC_FUNC(Matrix44_RotateX) {
  using namespace transforms_rotation_detail;
  TurnInPlace(ctx, base, kTurnX);
}

PPC_FUNC(Matrix44_RotateY) {
  using namespace transforms_rotation_detail;
  TurnInPlace(ctx, base, kTurnY);
}

PPC_FUNC(Matrix44_RotateZ) {
  using namespace transforms_rotation_detail;
  TurnInPlace(ctx, base, kTurnZ);
}

PPC_FUNC(Matrix44_ToEulerAngles) {
  using namespace transforms_rotation_detail;
  Caller call(ctx, base, addr::Matrix44_ToEulerAngles);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t m = ctx.r3.u32, out = ctx.r4.u32;
  const auto at = [&](uint32_t i, uint32_t j) { return vela::LoadFloat(base, m + 16 * i + 4 * j); };
  const float m00 = at(0, 0), m01 = at(0, 1), m02 = at(0, 2), m10 = at(1, 0), m12 = at(1, 2);
  const float m20 = at(2, 0), m22 = at(2, 2);
  const float zero = Constant(base, kZero), one = Constant(base, kOne), minus = Constant(base, kMinusOne);
  // The fourth float of the angle vector is written as the zero constant.
  Vec4 angles{{zero, zero, zero, zero}};
  uint32_t result = 0;
  if (!(m02 < one)) {
    // A pole, NaN included.
    angles.e[1] = minus;
    angles.e[2] = CallAtan2(call, ctx, Negate(m10), Negate(m20));
  } else if (!(m02 > minus)) {
    angles.e[1] = one;
    angles.e[2] = Negate(CallAtan2(call, ctx, m10, m20));
  } else {
    angles.e[2] = CallAtan2(call, ctx, m01, m00);
    call.FloatsOnly(addr::AngleAsin, {double(Negate(m02))});
    angles.e[1] = F1(ctx);
    angles.e[0] = CallAtan2(call, ctx, m12, m22);
    result = 1;
  }
  const uint32_t staged = frame.Local(0);
  StoreVec(base, staged, angles);
  StoreVec(base, out, LoadVec(base, staged));
  ctx.r3.u64 = result;
}

}  // namespace guest
