// The post-effect render resource (two textures, a mode choosing one of eight shader pairs, four float
// parameters), the two-row texture transforms and the stage-0 texture binding.
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_post_effect_detail {

using namespace texture;

constexpr uint8_t kVertexShaders[8] = {2, 1, 1, 1, 1, 2, 2, 2};
constexpr uint8_t kPixelShaders[8] = {26, 21, 22, 23, 24, 27, 28, 29};

}  // namespace texture_post_effect_detail

// PostEffectResource_Apply(resource r3): its constants (slot 6), its textures (slot 7), then the mode's shaders.
PPC_FUNC(PostEffectResource_Apply) {
  using namespace texture;
  namespace P = texture_post_effect_detail;
  const uint32_t resource = ctx.r3.u32;
  const uint32_t self = addr::PostEffectResource_Apply;
  Caller(ctx, base, self).Virtual(resource, 6);
  Caller(ctx, base, self).Virtual(resource, 7);
  const uint32_t mode = vela::Load32(base, resource + 80);
  if (mode >= 8) return;
  Caller(ctx, base, self)(addr::Render_SelectVertexShader, {P::kVertexShaders[mode]});
  Caller(ctx, base, self)(addr::Render_SelectPixelShader, {P::kPixelShaders[mode]});
}

// Pixel registers 19 (mode), 20 (steps), 21 (parameter A) and 22 (parameter B), straight into the device's
// constant shadow.
PPC_FUNC(PostEffectResource_UploadConstants) {
  using namespace texture;
  const uint32_t r = ctx.r3.u32;
  const float o = F32(base, kK0);
  ShadowRegister(base, true, 19, float(vela::LoadS32(base, r + 80)), o, o, o);
  ShadowRegister(base, true, 20, vela::LoadFloat(base, r + 92), vela::LoadFloat(base, r + 96), o, o);
  ShadowRegister(base, true, 21, vela::LoadFloat(base, r + 84), o, o, o);
  ShadowRegister(base, true, 22, vela::LoadFloat(base, r + 88), o, o, o);
}

// The two texture records to stages 0 and 1; a stage without a record keeps what it had.
PPC_FUNC(PostEffectResource_BindTextures) {
  using namespace texture;
  const uint32_t resource = ctx.r3.u32;
  for (uint32_t stage = 0; stage < 2; ++stage) {
    const uint32_t record = vela::Load32(base, resource + 72 + 4 * stage);
    if (record == 0) continue;
    ctx.r4.u64 = stage;
    ctx.r5.u64 = record + kTexHeader;
    ctx.r6.u64 = 0x80000000u >> stage;
    Caller(ctx, base, addr::PostEffectResource_BindTextures)(d3d::kSetTexture, {Device(base)});
  }
}

// TextureTransform_SetIdentity(block r3, entry r4): rows (1, 0, 0, 0) and (0, 1, 0, 0) at entry + 8.
PPC_FUNC(TextureTransform_SetIdentity) {
  using namespace texture;
  const uint32_t at = ctx.r3.u32 + 32 * ctx.r4.u32 + 8;
  const float u = F32(base, kK1), o = F32(base, kK0);
  PutVec4(base, at, u, o, o, o);
  PutVec4(base, at + 16, o, u, o, o);
}

// TextureTransform_SetFromMatrix(block r3, entry r4, matrix r5): the matrix's first two columns as rows.
PPC_FUNC(TextureTransform_SetFromMatrix) {
  const uint32_t at = ctx.r3.u32 + 32 * ctx.r4.u32 + 8, m = ctx.r5.u32;
  for (uint32_t col = 0; col < 2; ++col) {
    for (uint32_t row = 0; row < 4; ++row) {
      vela::Store32(base, at + 16 * col + 4 * row, vela::Load32(base, m + 16 * row + 4 * col));
    }
  }
}

PPC_FUNC(Render_BindTexture0) {
  using namespace texture;
  ctx.r4.u64 = ctx.r3.u64;
  ctx.r3.u64 = 0;
  TailA(ctx, base, addr::Render_BindTexture);
}

}  // namespace guest
