// Vector, matrix and view copies, and three small float helpers. Vectors and matrices are reached at the
// 16-byte boundary at or below the address given, as the vector unit's loads and stores reach them.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/console/crt_math/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/startup/vector_math/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace vector_math_detail {

constexpr uint32_t kStoredVector = 0x8200DAF0u;

// The view record's parts in the order they are copied.
constexpr uint32_t kViewMatrices[] = {0, 64, 128, 192};
constexpr uint32_t kViewVectorsA = 256, kViewVectorsACount = 6;
constexpr uint32_t kViewVectorsB = 352, kViewVectorsBCount = 8;
constexpr uint32_t kViewLongWord = 480;
constexpr uint32_t kViewWords[] = {488, 492, 496, 500, 504};  // +508..+511 are not copied
constexpr uint32_t kViewLastVector = 512;

constexpr uint32_t kPeriodsPerAngle = 0x8200D9C8u;
constexpr uint32_t kHalf = 0x82000AD8u;
constexpr uint32_t kPeriod = 0x82000BFCu;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kPhaseLimit = 0x82000AE0u;
constexpr uint32_t kQuadratic = 0x82000A2Cu;
constexpr uint32_t kEaseAngle = 0x8200D9CCu;

// A 16-byte block moved word for word, so every bit pattern arrives unchanged.
void CopyBlock(uint8_t* base, uint32_t to, uint32_t from) {
  const uint32_t t = VectorAddress(to), f = VectorAddress(from);
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, t + i, vela::Load32(base, f + i));
}

using guest_values::Constant;

}  // namespace vector_math_detail

PPC_FUNC(Vec_StoreVector) { vector_math_detail::CopyBlock(base, ctx.r3.u32, GA(vector_math_detail::kStoredVector)); }

PPC_FUNC(Mat4_ScaleColumns) {
  const Vec4 scale = LoadVec(base, ctx.r4.u32);
  for (uint32_t row = 0; row < 4; ++row) {
    const uint32_t at = VectorAddress(ctx.r3.u32) + 16 * row;
    Vec4 v = LoadVec(base, at);
    for (int j = 0; j < 4; ++j) v.e[j] = VectorOp(v.e[j], scale.e[j], [](float a, float b) { return a * b; });
    StoreVec(base, at, v);
  }
}

PPC_FUNC(Mat4_Copy) {
  for (uint32_t row = 0; row < 64; row += 16) {
    vector_math_detail::CopyBlock(base, VectorAddress(ctx.r3.u32) + row, VectorAddress(ctx.r4.u32) + row);
  }
}

PPC_FUNC(View_CopyRecord) {
  using namespace vector_math_detail;
  Caller call(ctx, base, addr::View_CopyRecord);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32;
  for (const uint32_t at : kViewMatrices) call(addr::Mat4_Copy, {to + at, from + at});
  for (uint32_t i = 0; i < kViewVectorsACount; ++i) call(addr::Vec4Copy, {to + kViewVectorsA + 16 * i, from + kViewVectorsA + 16 * i});
  for (uint32_t i = 0; i < kViewVectorsBCount; ++i) call(addr::Vec4Copy, {to + kViewVectorsB + 16 * i, from + kViewVectorsB + 16 * i});
  vela::Store64(base, to + kViewLongWord, vela::Load64(base, from + kViewLongWord));
  for (const uint32_t at : kViewWords) vela::Store32(base, to + at, vela::Load32(base, from + at));
  call(addr::Vec4Copy, {to + kViewLastVector, from + kViewLastVector});
  ctx.r3.u64 = to;
}

// The value between two bounds given in either order; a NaN value comes back as it is.
PPC_FUNC(Math_ClampBetween) {
  const double v = ctx.f1.f64, a = ctx.f2.f64, b = ctx.f3.f64;
  const double low = b > a ? a : b, high = b > a ? b : a;
  if (v < low) {
    ctx.f1.f64 = low;
  } else if (v > high) {
    ctx.f1.f64 = high;
  }
}

// A parabola over one period stands in for the cosine.
PPC_FUNC(Math_FastCos) {
  using namespace vector_math_detail;
  const double s = MulS(ctx.f1.f64, Constant(base, kPeriodsPerAngle));
  const uint32_t sign = std::bit_cast<uint32_t>(float(s)) & 0x80000000u;
  const double h = double(std::bit_cast<float>(vela::Load32(base, GA(kHalf)) | sign));
  const double n = double(float(TruncToS32(AddS(s, h))));
  double p = MaddS(SubS(s, n), Constant(base, kPeriod), Constant(base, kOne));
  if (p > Constant(base, kPhaseLimit)) p = SubS(p, Constant(base, kPeriod));
  const double square = MulS(std::fabs(p), p);
  const double linear = MulS(p, Constant(base, kPhaseLimit));
  ctx.f1.f64 = MaddS(square, Constant(base, kQuadratic), linear);
}

// From a (cosine term 1) to b (cosine term -1) along a cosine curve of t.
PPC_FUNC(Math_CosineEase) {
  using namespace vector_math_detail;
  Caller call(ctx, base, addr::Math_CosineEase);
  StackFrame<0x60> frame(ctx, base);
  const double a = ctx.f1.f64, b = ctx.f2.f64, t = ctx.f3.f64;
  ctx.f1.f64 = MulS(Constant(base, kEaseAngle), t);
  call(addr::Console_cos);
  const double c = double(float(ctx.f1.f64));
  const double d = SubS(a, b);
  const double k = MulS(Constant(base, kHalf), AddS(c, Constant(base, kOne)));
  ctx.f1.f64 = MaddS(k, d, b);
}

}  // namespace guest
