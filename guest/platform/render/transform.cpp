// Transform constants: world (c0..c2) and view (c3..c5) as transposed rows, projection (c6..c9) as stored, and
// the matrix palette from c34 on, three registers per entry. World and view are also kept whole in guest memory.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace transform_detail {

using namespace render;

// SetVertexShaderConstantF(first, data, count, dirty-group mask).
void UploadVertex(vela::PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data, uint32_t count, uint64_t mask,
                  uint32_t from) {
  ctx.r4.u64 = first;
  ctx.r5.u64 = data;
  ctx.r6.u64 = count;
  ctx.r7.u64 = mask;
  Caller(ctx, base, from)(d3d::kSetVertexShaderConstantF, {Device(base)});
}

// Rows 0..2 at `dst` = columns 0..2 of the matrix at `src`.
void TransposeRows(uint8_t* base, uint32_t dst, uint32_t src) {
  for (uint32_t j = 0; j < 3; ++j) {
    for (uint32_t k = 0; k < 4; ++k) {
      vela::StoreFloat(base, dst + 16 * j + 4 * k, vela::LoadFloat(base, src + 16 * k + 4 * j));
    }
  }
}

// Three identity rows built from the zero and unit constants.
void IdentityRows(uint8_t* base, uint32_t dst) {
  const float o = F32(base, kK0), u = F32(base, kK1);
  PutVec4(base, dst, u, o, o, o);
  PutVec4(base, dst + 16, o, u, o, o);
  PutVec4(base, dst + 32, o, o, u, o);
}

// The four identity vectors of the executable's data into a 64-byte cache.
void IdentityCache(uint8_t* base, uint32_t cache) {
  const uint32_t rows[4] = {kIdentityRow0, kIdentityRow1, kIdentityRow2, kIdentityRow3};
  for (uint32_t i = 0; i < 4; ++i) CopyAligned16(base, GA(cache) + 16 * i, GA(rows[i]), 1);
}

void SetMatrix(vela::PPCContext& ctx, uint8_t* base, uint32_t first, uint64_t mask, uint32_t cache, uint32_t from) {
  const uint32_t matrix = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t rows = frame.Local(0);
  TransposeRows(base, rows, matrix);
  UploadVertex(ctx, base, first, rows, 3, mask, from);
  CopyAligned16(base, GA(cache), matrix, 4);
}

void ResetMatrix(vela::PPCContext& ctx, uint8_t* base, uint32_t first, uint64_t mask, uint32_t cache, uint32_t from) {
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t rows = frame.Local(0);
  IdentityRows(base, rows);
  UploadVertex(ctx, base, first, rows, 3, mask, from);
  IdentityCache(base, cache);
}

// One bit per group of four registers touched by the registers first..first+2 (bit 63 = c0..c3).
uint64_t PaletteMask(uint32_t first) {
  const uint32_t s = first / 4, e = (first + 2) / 4;
  const int64_t top = int64_t(0x8000000000000000ull);
  return uint64_t(top >> (e - s)) >> s;
}

constexpr uint64_t kWorldMask = 0x8000000000000000ull;
constexpr uint64_t kViewMask = 0xC000000000000000ull;
constexpr uint64_t kProjectionMask = 0x6000000000000000ull;

}  // namespace transform_detail

PPC_FUNC(Render_ResetViewMatrix) {
  using namespace render;
  transform_detail::ResetMatrix(ctx, base, 3, transform_detail::kViewMask, kViewMatrixCache,
                                addr::Render_ResetViewMatrix);
}

PPC_FUNC(Render_SetViewMatrix) {
  using namespace render;
  transform_detail::SetMatrix(ctx, base, 3, transform_detail::kViewMask, kViewMatrixCache,
                              addr::Render_SetViewMatrix);
}

PPC_FUNC(Render_SetWorldMatrix) {
  using namespace render;
  transform_detail::SetMatrix(ctx, base, 0, transform_detail::kWorldMask, kWorldMatrixCache,
                              addr::Render_SetWorldMatrix);
}

PPC_FUNC(Render_ResetWorldMatrix) {
  using namespace render;
  transform_detail::ResetMatrix(ctx, base, 0, transform_detail::kWorldMask, kWorldMatrixCache,
                                addr::Render_ResetWorldMatrix);
}

// A uniform scale: s on the diagonal of c0..c2. The cache gets the first three floats of all four rows; the
// fourth float of each row keeps its value.
PPC_FUNC(Render_SetWorldScale) {
  using namespace render;
  const float s = float(ctx.f1.f64);
  const float o = F32(base, kK0);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t rows = frame.Local(0);
  PutVec4(base, rows, s, o, o, o);
  PutVec4(base, rows + 16, o, s, o, o);
  PutVec4(base, rows + 32, o, o, s, o);
  transform_detail::UploadVertex(ctx, base, 0, rows, 3, transform_detail::kWorldMask, addr::Render_SetWorldScale);
  const uint32_t cache = GA(kWorldMatrixCache);
  const float diag[4][3] = {{s, o, o}, {o, s, o}, {o, o, s}, {o, o, o}};
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t c = 0; c < 3; ++c) vela::StoreFloat(base, cache + 16 * r + 4 * c, diag[r][c]);
  }
}

PPC_FUNC(Render_SetProjectionMatrix) {
  using namespace render;
  const uint32_t matrix = ctx.r3.u32;
  transform_detail::UploadVertex(ctx, base, 6, matrix, 4, transform_detail::kProjectionMask,
                                 addr::Render_SetProjectionMatrix);
  ctx.r3.u64 = GA(kProjectionMatrixCache);
  ctx.r4.u64 = matrix;
  ctx.r5.u64 = 64;
  CallA(ctx, base, callee::kMemcpy, addr::Render_SetProjectionMatrix);
}

// Orthographic projection over x l..r (f1, f2), y b..t (f3, f4), z n..f (f5, f6).
PPC_FUNC(Render_SetOrthoProjection) {
  using namespace render;
  // Single-precision arithmetic on the full double arguments, each result rounded once as it is formed.
  const double l = ctx.f1.f64, r = ctx.f2.f64, b = ctx.f3.f64, t = ctx.f4.f64, n = ctx.f5.f64, f = ctx.f6.f64;
  const double k0 = F32(base, kK0), k1 = F32(base, kK1), k2 = F32(base, kK2), k3 = F32(base, kK3);
  const double dx = SubS(r, l), dy = SubS(t, b), dz = SubS(f, n);
  const double depth = DivS(k2, dz);
  const double m[16] = {DivS(k3, dx), k0, k0,    MulS(DivS(k2, dx), AddS(r, l)), k0, DivS(k3, dy), k0,
                        MulS(DivS(k2, dy), AddS(t, b)), k0, k0, depth, -MulS(n, depth), k0, k0, k0, k1};
  StackFrame<0x60> frame(ctx, base, 64);
  const uint32_t matrix = frame.Local(0);
  for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(base, matrix + 4 * i, float(m[i]));
  ctx.r3.u64 = matrix;
  CallA(ctx, base, addr::Render_SetProjectionMatrix, addr::Render_SetOrthoProjection);
}

// Perspective projection from the two scale divisors (f1, f2) and the near and far distances (f3, f4).
PPC_FUNC(Render_SetPerspectiveProjection) {
  using namespace render;
  const double sx = ctx.f1.f64, sy = ctx.f2.f64, n = ctx.f3.f64, f = ctx.f4.f64;
  const double k0 = F32(base, kK0), k1 = F32(base, kK1), k2 = F32(base, kK2);
  const double d = SubS(f, n);
  const double m[16] = {DivS(k1, sx), k0, k0, k0, k0, DivS(k1, sy), k0, k0,
                        k0, k0, -DivS(f, d), -DivS(MulS(n, f), d), k0, k0, k2, k0};
  StackFrame<0x60> frame(ctx, base, 64);
  const uint32_t matrix = frame.Local(0);
  for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(base, matrix + 4 * i, float(m[i]));
  ctx.r3.u64 = matrix;
  CallA(ctx, base, addr::Render_SetProjectionMatrix, addr::Render_SetPerspectiveProjection);
  PutF32(base, kProjectionNear, float(n));
  PutF32(base, kProjectionFar, float(f));
}

PPC_FUNC(Matrix44_ToConstantRows) { transform_detail::TransposeRows(base, ctx.r3.u32, ctx.r4.u32); }

// Palette entry i (r3) from the caller's three rows (r4), handed to the runtime as they are.
PPC_FUNC(Render_SetMatrixPaletteEntry) {
  const uint32_t first = 34 + 3 * ctx.r3.u32;
  transform_detail::UploadVertex(ctx, base, first, ctx.r4.u32, 3, transform_detail::PaletteMask(first),
                                 addr::Render_SetMatrixPaletteEntry);
}

PPC_FUNC(Render_ResetMatrixPaletteEntry) {
  const uint32_t first = 34 + 3 * ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t rows = frame.Local(0);
  transform_detail::IdentityRows(base, rows);
  transform_detail::UploadVertex(ctx, base, first, rows, 3, transform_detail::PaletteMask(first),
                                 addr::Render_ResetMatrixPaletteEntry);
}

// The size of one palette entry, which the asset loaders size palette arrays with.
PPC_FUNC(BufferElementSize48) {
  (void)base;
  ctx.r3.u64 = 48;
}

}  // namespace guest
