// Quaternions: built from an axis and an angle and from three angles, turned about an axis, blended along the
// shortest arc, and read back as rows of their rotation matrix.
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/presentation/transforms/routines.h"
#include "guest/presentation/transforms/transforms_common.h"

namespace guest {

namespace transforms_quaternions_detail {

using namespace transforms;

// The Hamilton product p (x) q, each sum of four products evaluated left to right with fused steps.
Quat Product(const Quat& p, const Quat& q) {
  Quat r;
  r.x = Nmsub(p.z, q.y, Madd(p.y, q.z, Madd(p.x, q.w, Mul(p.w, q.x))));
  r.y = Madd(p.z, q.x, Madd(p.y, q.w, Nmsub(p.x, q.z, Mul(p.w, q.y))));
  r.z = Madd(p.z, q.w, Nmsub(p.y, q.x, Madd(p.x, q.y, Mul(p.w, q.z))));
  r.w = Nmsub(p.z, q.z, Nmsub(p.y, q.y, Nmsub(p.x, q.x, Mul(p.w, q.w))));
  return r;
}

float CallAngle(Caller& call, vela::PPCContext& ctx, uint32_t target, float v) {
  call.FloatsOnly(target, {double(v)});
  return F1(ctx);
}

// One of the rotation matrix's rows of a quaternion, for the two readers of its axes.
struct MatrixRowReader {
  uint32_t self;
  uint32_t row;
};
constexpr MatrixRowReader kRow0Reader{addr::Quaternion_GetMatrixRow0, 0};
constexpr MatrixRowReader kRow2Reader{addr::Quaternion_GetMatrixRow2, 2};

void ReadMatrixRow(vela::PPCContext& ctx, uint8_t* base, const MatrixRowReader& reader) {
  Caller call(ctx, base, reader.self);
  StackFrame<0x60> frame(ctx, base, 64);
  const uint64_t out = ctx.r3.u64;
  const uint32_t matrix = frame.Local(0);
  call(addr::Matrix44_FromQuaternion, {ctx.r4.u32, matrix});
  StoreVec(base, uint32_t(out), LoadVec(base, matrix + 16 * reader.row));
  ctx.r3.u64 = out;
}

}  // namespace transforms_quaternions_detail

PPC_FUNC(Quaternion_FromAxisAngle) {
  using namespace transforms_quaternions_detail;
  Caller call(ctx, base, addr::Quaternion_FromAxisAngle);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t out = ctx.r3.u32, axis = ctx.r4.u32;
  const float half = Mul(Constant(base, kHalfAngle), F1(ctx));
  const CosSin cs = CallSinCos(call, ctx, base, addr::AngleSinCos, half, frame.Local(0), frame.Local(4));
  const float x = vela::LoadFloat(base, axis), y = vela::LoadFloat(base, axis + 4);
  const float z = vela::LoadFloat(base, axis + 8);
  StoreQuat(base, out, Quat{Mul(x, cs.s), Mul(y, cs.s), Mul(z, cs.s), cs.c});
}

PPC_FUNC(Quaternion_RotateAxisAngle) {
  using namespace transforms_quaternions_detail;
  Caller call(ctx, base, addr::Quaternion_RotateAxisAngle);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t q = ctx.r3.u32, axis = ctx.r4.u32, turn = frame.Local(0);
  const float angle = CallAngle(call, ctx, addr::AngleWrap, F1(ctx));
  call(addr::Quaternion_FromAxisAngle, {turn, axis}, {double(angle)});
  // The new turn is applied after the old orientation.
  StoreQuat(base, q, Product(LoadQuat(base, turn), LoadQuat(base, q)));
}

PPC_FUNC(Quaternion_FromEulerAngles) {
  using namespace transforms_quaternions_detail;
  Caller call(ctx, base, addr::Quaternion_FromEulerAngles);
  StackFrame<0x60> frame(ctx, base, 96);
  const uint32_t out = ctx.r3.u32, angles = ctx.r4.u32;
  const uint32_t axes[3] = {kAxis0, kAxis1, kAxis2};
  Quat q[3];
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t axis = frame.Local(16 * i), turn = frame.Local(48 + 16 * i);
    const float angle = CallAngle(call, ctx, addr::AngleWrap, vela::LoadFloat(base, angles + 4 * i));
    StoreVec(base, axis, ConstantVec(base, axes[i]));
    call(addr::Quaternion_FromAxisAngle, {turn, axis}, {double(angle)});
    q[i] = LoadQuat(base, turn);
  }
  // The turn about the first axis is applied first, then the second, then the third.
  StoreQuat(base, out, Product(q[2], Product(q[1], q[0])));
}

PPC_FUNC(Quaternion_Slerp) {
  using namespace transforms_quaternions_detail;
  Caller call(ctx, base, addr::Quaternion_Slerp);
  StackFrame<0x60> frame(ctx, base);
  // The blend factor takes the third argument slot: b comes in r6, r5 is not read. Every input float is read
  // before the output is written, so the output may be a or b.
  const uint32_t out = ctx.r3.u32;
  const Quat a = LoadQuat(base, ctx.r4.u32), b = LoadQuat(base, ctx.r6.u32);
  const float t = F1(ctx);
  const float zero = Constant(base, kZero), one = Constant(base, kOne);
  float d = Madd(a.y, b.y, Madd(a.x, b.x, Madd(a.z, b.z, Mul(a.w, b.w))));
  Quat near = b;
  if (d < zero) {
    // The shorter arc: towards -b.
    d = Negate(d);
    near = Quat{Negate(b.x), Negate(b.y), Negate(b.z), Negate(b.w)};
  }
  float k0 = Sub(one, t), k1 = t;
  // A NaN dot product fails the test and blends linearly, as nearly equal inputs do.
  if (Sub(one, d) > Constant(base, kSnapHigh)) {
    const float theta = CallAngle(call, ctx, addr::AngleAcos, d);
    const float radians = Constant(base, kUnitToRadians);
    const float inv = Div(one, LibSin(Mul(radians, theta)));
    k0 = Mul(LibSin(Mul(radians, Mul(Sub(one, t), theta))), inv);
    k1 = Mul(LibSin(Mul(radians, Mul(theta, t))), inv);
  }
  StoreQuat(base, out,
            Quat{Madd(a.x, k0, Mul(near.x, k1)), Madd(a.y, k0, Mul(near.y, k1)), Madd(a.z, k0, Mul(near.z, k1)),
                 Madd(a.w, k0, Mul(near.w, k1))});
}

PPC_FUNC(Quaternion_GetMatrixRow0) {
  using namespace transforms_quaternions_detail;
  ReadMatrixRow(ctx, base, kRow0Reader);
}

PPC_FUNC(Quaternion_GetMatrixRow2) {
  using namespace transforms_quaternions_detail;
  ReadMatrixRow(ctx, base, kRow2Reader);
}

}  // namespace guest
