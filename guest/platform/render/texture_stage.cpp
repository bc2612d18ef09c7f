// Texture-stage bindings: the texture, filters and address modes of the sampler stages, with mirrors of what
// was set (TextureStageTable, TextureFilterTable), and the texture-coordinate matrices of stages 0 and 1.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace texture_stage_detail {

using namespace render;

inline uint32_t StageBit(uint32_t stage) { return stage < 32 ? 0x80000000u >> stage : 0u; }

void SetTexture(vela::PPCContext& ctx, uint8_t* base, uint32_t stage, uint32_t header, uint32_t bit, uint32_t from) {
  ctx.r4.u64 = stage;
  ctx.r5.u64 = header;
  ctx.r6.u64 = bit;
  Caller(ctx, base, from)(d3d::kSetTexture, {Device(base)});
}

void SetFilters(vela::PPCContext& ctx, uint8_t* base, uint32_t stage, uint32_t min, uint32_t mag, uint32_t from) {
  ctx.r4.u64 = stage;
  ctx.r5.u64 = min;
  Caller(ctx, base, from)(d3d::kSetMinFilter, {Device(base)});
  ctx.r4.u64 = stage;
  ctx.r5.u64 = mag;
  Caller(ctx, base, from)(d3d::kSetMagFilter, {Device(base)});
}

// Replaces `width` bits at `shift` in a fetch-constant word and marks the stage dirty.
void SetFetchBits(uint8_t* base, uint32_t stage, uint32_t word, uint32_t shift, uint32_t width, uint32_t value) {
  const uint32_t device = Device(base);
  const uint32_t at = device + kDevFetch + 24 * stage + 4 * word;
  const uint32_t mask = ((1u << width) - 1u) << shift;
  vela::Store32(base, at, (vela::Load32(base, at) & ~mask) | ((value << shift) & mask));
  const uint32_t dirty = device + kDevFetchDirty;
  vela::Store64(base, dirty, vela::Load64(base, dirty) | StageBit(stage));
}

// Uploads the two rows to registers 10..11 (slot 0) or 12..13 (slot 1); other slots upload nothing.
void UploadRows(vela::PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t rows, uint32_t from) {
  if (slot > 1) return;
  ctx.r4.u64 = slot == 0 ? 10 : 12;
  ctx.r5.u64 = rows;
  ctx.r6.u64 = 2;
  ctx.r7.u64 = slot == 0 ? 0x2000000000000000ull : 0x1000000000000000ull;
  Caller(ctx, base, from)(d3d::kSetVertexShaderConstantF, {Device(base)});
}

inline uint32_t CacheEntry(uint32_t slot) { return GA(kTextureMatrixCache) + 64 * slot; }

}  // namespace texture_stage_detail

// Render_BindTexture(stage r3, texture record r4 or 0). A paletted texture binds its two headers to stages 0
// and 1 whatever the stage; the record goes into the given stage's table entry.
PPC_FUNC(Render_BindTexture) {
  using namespace render;
  namespace T = texture_stage_detail;
  const uint32_t stage = ctx.r3.u32, texture = ctx.r4.u32;
  const uint32_t self = addr::Render_BindTexture;
  if (texture == 0) {
    T::SetTexture(ctx, base, stage, 0, T::StageBit(stage), self);
  } else {
    const uint32_t palette = vela::Load32(base, texture + 80);
    if (palette == 0) {
      T::SetTexture(ctx, base, stage, texture + 28, T::StageBit(stage), self);
    } else {
      T::SetTexture(ctx, base, 0, texture + 28, 0x80000000u, self);
      T::SetTexture(ctx, base, 1, palette, 0x40000000u, self);
    }
  }
  Put32(base, kTextureStageTable + 4 * stage, texture);
  if (stage == 0) Put32(base, kDefaultResourceLayer0Texture, texture);
}

PPC_FUNC(Render_UnbindTexture) {
  ctx.r4.u64 = 0;
  TailA(ctx, base, addr::Render_BindTexture);
}

PPC_FUNC(Render_UnbindTexture0) {
  ctx.r3.u64 = 0;
  ctx.r4.u64 = 0;
  TailA(ctx, base, addr::Render_BindTexture);
}

// Render_SetTextureFilter(stage r3, min r4, mag r5); the recorded mip filter keeps its value.
PPC_FUNC(Render_SetTextureFilter) {
  using namespace render;
  const uint32_t stage = ctx.r3.u32, min = ctx.r4.u32, mag = ctx.r5.u32;
  texture_stage_detail::SetFilters(ctx, base, stage, min, mag, addr::Render_SetTextureFilter);
  const uint32_t entry = GA(kTextureFilterTable) + 12 * stage;
  vela::Store32(base, entry, min);
  vela::Store32(base, entry + 4, mag);
}

// Render_SetTextureFilterEx(stage r3, min r4, mag r5, mip r6): the mip filter goes straight into its 2-bit
// field of fetch-constant word 3; the table keeps the value as given.
PPC_FUNC(Render_SetTextureFilterEx) {
  using namespace render;
  const uint32_t stage = ctx.r3.u32, min = ctx.r4.u32, mag = ctx.r5.u32, mip = ctx.r6.u32;
  texture_stage_detail::SetFilters(ctx, base, stage, min, mag, addr::Render_SetTextureFilterEx);
  texture_stage_detail::SetFetchBits(base, stage, 3, 23, 2, mip & 3u);
  const uint32_t entry = GA(kTextureFilterTable) + 12 * stage;
  vela::Store32(base, entry, min);
  vela::Store32(base, entry + 4, mag);
  vela::Store32(base, entry + 8, mip);
}

PPC_FUNC(Render_SetTextureFilter0) {
  ctx.r5.u64 = ctx.r4.u64;
  ctx.r4.u64 = ctx.r3.u64;
  ctx.r3.u64 = 0;
  TailA(ctx, base, addr::Render_SetTextureFilter);
}

// Render_SetTextureAddressMode(stage r3, horizontal r4, vertical r5): bits 10..12 and 13..15 of fetch word 0.
PPC_FUNC(Render_SetTextureAddressMode) {
  const uint32_t stage = ctx.r3.u32, u = ctx.r4.u32, v = ctx.r5.u32;
  texture_stage_detail::SetFetchBits(base, stage, 0, 10, 3, u & 7u);
  texture_stage_detail::SetFetchBits(base, stage, 0, 13, 3, v & 7u);
}

PPC_FUNC(Render_SetTextureAddressMode0) {
  ctx.r5.u64 = ctx.r4.u64;
  ctx.r4.u64 = ctx.r3.u64;
  ctx.r3.u64 = 0;
  TailA(ctx, base, addr::Render_SetTextureAddressMode);
}

// Render_SetTextureMatrix(slot r3, matrix r4): the first two columns as rows to the shaders, transform 0 of
// the default resource, and the whole matrix to the cache entry of the slot.
PPC_FUNC(Render_SetTextureMatrix) {
  using namespace render;
  const uint32_t slot = ctx.r3.u32, matrix = ctx.r4.u32;
  const uint32_t self = addr::Render_SetTextureMatrix;
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t rows = frame.Local(0);
  auto m = [&](uint32_t i) { return vela::LoadFloat(base, matrix + 4 * i); };
  PutVec4(base, rows, m(0), m(4), m(8), m(12));
  PutVec4(base, rows + 16, m(1), m(5), m(9), m(13));
  texture_stage_detail::UploadRows(ctx, base, slot, rows, self);
  ctx.r3.u64 = GA(kDefaultResource);
  ctx.r4.u64 = 0;
  ctx.r5.u64 = matrix;
  CallA(ctx, base, callee::kTextureTransformSetFromMatrix, self);
  CopyAligned16(base, texture_stage_detail::CacheEntry(slot), matrix, 4);
}

PPC_FUNC(Render_ResetTextureMatrix) {
  using namespace render;
  const uint32_t slot = ctx.r3.u32;
  const uint32_t self = addr::Render_ResetTextureMatrix;
  const float u = F32(base, kK1), o = F32(base, kK0);
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t rows = frame.Local(0);
  PutVec4(base, rows, u, o, o, o);
  PutVec4(base, rows + 16, o, u, o, o);
  texture_stage_detail::UploadRows(ctx, base, slot, rows, self);
  ctx.r3.u64 = GA(kDefaultResource);
  ctx.r4.u64 = 0;
  CallA(ctx, base, callee::kTextureTransformSetIdentity, self);
  const uint32_t identity[4] = {kIdentityRow0, kIdentityRow1, kIdentityRow2, kIdentityRow3};
  const uint32_t entry = texture_stage_detail::CacheEntry(slot);
  for (uint32_t i = 0; i < 4; ++i) CopyAligned16(base, entry + 16 * i, GA(identity[i]), 1);
}

PPC_FUNC(Render_ResetTextureMatrix0) {
  ctx.r3.u64 = 0;
  TailA(ctx, base, addr::Render_ResetTextureMatrix);
}

PPC_FUNC(Render_SetTextureMatrix0) {
  ctx.r4.u64 = ctx.r3.u64;
  ctx.r3.u64 = 0;
  TailA(ctx, base, addr::Render_SetTextureMatrix);
}

// The default state of stages 0..7: no texture, filters {1, 1, 1}, identity texture matrices, and no vertex
// declaration.
PPC_FUNC(Render_ResetStageBindings) {
  using namespace render;
  const uint32_t self = addr::Render_ResetStageBindings;
  Caller(ctx, base, self)(d3d::kSetDeviceStateBitA, {Device(base), 1});
  Caller(ctx, base, self)(d3d::kSetDeviceStateBitB, {Device(base), 1});
  ctx.r3.u64 = 0;
  CallA(ctx, base, addr::Render_ResetTextureMatrix, self);
  ctx.r3.u64 = 1;
  CallA(ctx, base, addr::Render_ResetTextureMatrix, self);
  for (uint32_t stage = 0; stage < 8; ++stage) {
    ctx.r3.u64 = stage;
    ctx.r4.u64 = 0;
    CallA(ctx, base, addr::Render_BindTexture, self);
    ctx.r3.u64 = stage;
    ctx.r4.u64 = 1;
    ctx.r5.u64 = 1;
    ctx.r6.u64 = 1;
    CallA(ctx, base, addr::Render_SetTextureFilterEx, self);
  }
  ctx.r3.s64 = -1;
  CallA(ctx, base, callee::kSelectVertexDecl, self);
}

}  // namespace guest
