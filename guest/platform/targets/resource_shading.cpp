// RenderResource's apply operation: its shader constants (texture layers, transforms, colour vectors, flags),
// its textures straight to the samplers, and the resource shader pair 8 and 9.
#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace resource_shading_detail {

using namespace targets;

// Feeds one resource object to its shader pair. RenderResource_UploadConstants turns fields of the
// object into vertex and pixel constants, and RenderResource_BindTextures sends its texture
// records to samplers. Both read the same array of 32-byte layers, so a change to the layer layout
// affects both. Blocks of registers go through runtime calls, while single registers go through
// ShadowRegister.
constexpr uint32_t kLayers = 0x48, kLayerSize = 32;
// Layer 3 starts at 0x48 + 0x60 = 0xA8, and layer 5 ends at 0x108, where the next field used
// begins.
inline uint32_t Layer(uint32_t r, uint32_t i) { return r + kLayers + kLayerSize * i; }
// Converts the signed integer by value and does not reinterpret its bits: a stored 2 becomes 2.0.
inline float WordAsFloat(const uint8_t* base, uint32_t a) { return float(vela::LoadS32(base, a)); }

// A float or bool constant upload through the runtime: first register, data block, count (and, for floats,
// the dirty-group mask of those registers).
void Upload(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t first, uint32_t data, uint32_t count,
            bool floats, uint32_t from) {
  ctx.r4.u64 = first;
  ctx.r5.u64 = data;
  ctx.r6.u64 = count;
  if (floats) ctx.r7.u64 = GroupMask(first, count);
  Caller(ctx, base, from)(routine, {Device(base)});
}

}  // namespace resource_shading_detail

PPC_FUNC(RenderResource_Apply) {
  using namespace targets;
  const uint32_t resource = ctx.r3.u32;
  const uint32_t self = addr::RenderResource_Apply;
  Caller(ctx, base, self).Virtual(resource, 6);
  Caller(ctx, base, self).Virtual(resource, 7);
  Caller(ctx, base, self)(addr::Render_SelectVertexShader, {8});
  Caller(ctx, base, self)(addr::Render_SelectPixelShader, {9});
}

PPC_FUNC(RenderResource_UploadConstants) {
  using namespace targets;
  namespace S = resource_shading_detail;
  const uint32_t r = ctx.r3.u32;
  const uint32_t self = addr::RenderResource_UploadConstants;
  const float o = F32(base, kK0);
  StackFrame<0x60> frame(ctx, base, 64);
  // This 64-byte scratch block holds four registers and is refilled several times, so each filling
  // must be uploaded before the next overwrites it.
  const uint32_t block = frame.Local(0);
  auto vec = [&](uint32_t a) {
    return std::array<float, 4>{vela::LoadFloat(base, a), vela::LoadFloat(base, a + 4), vela::LoadFloat(base, a + 8),
                                vela::LoadFloat(base, a + 12)};
  };
  auto shadow = [&](bool pixel, uint32_t n, const std::array<float, 4>& v) {
    ShadowRegister(base, pixel, n, v[0], v[1], v[2], v[3]);
  };

  // Nonzero values are reduced to exactly 1, so a byte of 5 uploads 1. The second and third flags
  // tell whether layers 4 and 5 have a nonzero first word.
  vela::Store32(base, block, vela::Load8(base, r + 4) != 0 ? 1 : 0);
  vela::Store32(base, block + 4, vela::Load32(base, S::Layer(r, 4)) != 0 ? 1 : 0);
  vela::Store32(base, block + 8, vela::Load32(base, S::Layer(r, 5)) != 0 ? 1 : 0);
  S::Upload(ctx, base, xg::kSetVertexShaderConstantB, 0, block, 3, false, self);

  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t layer = S::Layer(r, i);
    PutVec4(base, block + 16 * i, S::WordAsFloat(base, layer + 8), S::WordAsFloat(base, layer + 12), o, o);
  }
  S::Upload(ctx, base, d3d::kSetVertexShaderConstantF, 246, block, 4, true, self);
  // Uploaded straight from the object: 32 bytes at 0x008 and 32 at 0x028, ending exactly where the
  // layers begin at 0x48.
  S::Upload(ctx, base, d3d::kSetVertexShaderConstantF, 10, r + 0x008, 2, true, self);
  S::Upload(ctx, base, d3d::kSetVertexShaderConstantF, 12, r + 0x028, 2, true, self);
  shadow(false, 251, {S::WordAsFloat(base, r + 0x110), S::WordAsFloat(base, r + 0x114), o, o});
  shadow(false, 245, vec(r + 0x11C));

  vela::Store32(base, block, vela::Load8(base, r + 0x160) != 0 ? 1 : 0);
  vela::Store32(base, block + 4, vela::Load8(base, r + 0x161) != 0 ? 1 : 0);
  S::Upload(ctx, base, xg::kSetPixelShaderConstantB, 0, block, 2, false, self);
  shadow(true, 19, {S::WordAsFloat(base, r + 0x15C), o, o, o});
  // The vector at 0x12C goes to both shaders, as vertex register 244 and pixel register 34, so the
  // two must stay in step.
  shadow(false, 244, vec(r + 0x12C));
  shadow(true, 34, vec(r + 0x12C));
  shadow(true, 35, vec(r + 0x13C));
  shadow(true, 36, vec(r + 0x14C));

  for (uint32_t i = 0; i < 4; ++i) PutVec4(base, block + 16 * i, S::WordAsFloat(base, S::Layer(r, i)), o, o, o);
  S::Upload(ctx, base, d3d::kSetPixelShaderConstantF, 20, block, 4, true, self);
  for (uint32_t i = 0; i < 4; ++i) vela::GuestCopy(base, block + 16 * i, S::Layer(r, i) + 16, 16);
  S::Upload(ctx, base, d3d::kSetPixelShaderConstantF, 24, block, 4, true, self);
  shadow(true, 32, {S::WordAsFloat(base, r + 0x108), vela::LoadFloat(base, r + 0x118), o, o});
}

// Layers 0..3 of kind 2 with a texture go to samplers 0..3, the extra texture to sampler 6; nothing goes
// through the stage table.
PPC_FUNC(RenderResource_BindTextures) {
  using namespace targets;
  namespace S = resource_shading_detail;
  const uint32_t r = ctx.r3.u32;
  const uint32_t self = addr::RenderResource_BindTextures;
  auto bind = [&](uint32_t sampler, uint32_t record, uint32_t from) {
    ctx.r4.u64 = sampler;
    ctx.r5.u64 = record + kTexHeader;
    // One bit per sampler, counted from the top: sampler 0 gives 0x80000000 and sampler 6 gives
    // 0x02000000.
    ctx.r6.u64 = 0x80000000u >> sampler;
    ctx.r9.u64 = 0x8000000000000000ull;
    Caller(ctx, base, from)(d3d::kSetTexture, {Device(base)});
  };
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t layer = S::Layer(r, i);
    const uint32_t record = vela::Load32(base, layer + 4);
    // A layer that fails the test leaves its sampler untouched, and the others keep their own
    // numbers: with layer 1 skipped, layer 2 still goes to sampler 2.
    if (vela::Load32(base, layer) == 2 && record != 0) bind(i, record, self);
  }
  const uint32_t extra = vela::Load32(base, r + 0x10C);
  if (extra != 0) bind(6, extra, self);
}

}  // namespace guest
