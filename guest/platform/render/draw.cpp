// Immediate-mode draws from vertices in guest memory, the shader pair around each draw (with the palette
// substitution of the textured pixel shader), and the draw that applies a RenderResource.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace draw_detail {

using namespace render;

constexpr uint32_t kVertexCountTable = 0x8200E208u;  // per primitive type: multiplier, addend

// Stage 0 holds a texture with a palette and the draw asks for the ordinary textured pixel shader (2).
bool PaletteSubstitution(const uint8_t* base, uint32_t pixel_shader) {
  const uint32_t texture = U32(base, kTextureStageTable);
  return texture != 0 && vela::Load32(base, texture + 80) != 0 && pixel_shader == 2;
}

void Select(vela::PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t index, uint32_t from) {
  ctx.r3.u64 = index;
  CallA(ctx, base, routine, from);
}

void SetStageFilters(vela::PPCContext& ctx, uint8_t* base, uint32_t min, uint32_t mag, uint32_t from) {
  ctx.r3.u64 = 0;
  ctx.r4.u64 = min;
  ctx.r5.u64 = mag;
  CallA(ctx, base, addr::Render_SetTextureFilter, from);
}

void DrawUP(vela::PPCContext& ctx, uint8_t* base, uint32_t type, uint32_t count, uint32_t vertices, uint32_t stride,
            uint32_t from) {
  ctx.r4.u64 = type;
  ctx.r5.u64 = count;
  ctx.r6.u64 = vertices;
  ctx.r7.u64 = stride;
  Caller(ctx, base, from)(d3d::kDrawPrimitiveUP, {Device(base)});
}

void BeginPair(vela::PPCContext& ctx, uint8_t* base, uint32_t vs, uint32_t ps, uint32_t from) {
  ctx.r3.u64 = vs;
  ctx.r4.u64 = ps;
  CallA(ctx, base, addr::Render_BeginShaderPair, from);
}

void EndPair(vela::PPCContext& ctx, uint8_t* base, uint32_t vs, uint32_t ps, uint32_t from) {
  ctx.r3.u64 = vs;
  ctx.r4.u64 = ps;
  CallA(ctx, base, addr::Render_EndShaderPair, from);
}

void DrawPrimitives(vela::PPCContext& ctx, uint8_t* base, uint32_t type, uint32_t count, uint32_t vertices,
                    uint32_t stride, uint32_t vs, uint32_t ps, uint32_t from) {
  ctx.r3.u64 = type;
  ctx.r4.u64 = count;
  ctx.r5.u64 = vertices;
  ctx.r6.u64 = stride;
  ctx.r7.u64 = vs;
  ctx.r8.u64 = ps;
  CallA(ctx, base, addr::Render_DrawPrimitivesUP, from);
}

}  // namespace draw_detail

// Render_BeginShaderPair(vertex shader r3, pixel shader r4).
PPC_FUNC(Render_BeginShaderPair) {
  using namespace render;
  namespace D = draw_detail;
  const uint32_t vs = ctx.r3.u32;
  uint32_t ps = ctx.r4.u32;
  const uint32_t self = addr::Render_BeginShaderPair;
  Put8(base, kShaderPairOpen, 1);
  D::Select(ctx, base, callee::kSelectVertexShader, vs, self);
  const uint32_t min = U32(base, kTextureFilterTable);
  const uint32_t mag = U32(base, kTextureFilterTable + 4);
  Put32(base, kSavedMinFilter, min);
  Put32(base, kSavedMagFilter, mag);
  if (!D::PaletteSubstitution(base, ps)) {
    D::Select(ctx, base, callee::kSelectPixelShader, ps, self);
    return;
  }
  if (min == 1 && mag == 1) {
    // Point-sampled paletted textures get the shader that filters by hand, with the texel size in c0.
    const uint32_t texture = U32(base, kTextureStageTable);
    const float u = F32(base, kK1), o = F32(base, kK0);
    ShadowRegister(base, true, 0, u / float(vela::Load16(base, texture + 4)),
                   u / float(vela::Load16(base, texture + 6)), o, o);
    ps = 35;
  } else {
    ps = 33;
  }
  D::Select(ctx, base, callee::kSelectPixelShader, ps, self);
  D::SetStageFilters(ctx, base, 0, 0, self);
}

// Render_EndShaderPair(vertex shader r3, unused; pixel shader r4): puts back stage 0's filters.
PPC_FUNC(Render_EndShaderPair) {
  using namespace render;
  const uint32_t ps = ctx.r4.u32;
  Put8(base, kShaderPairOpen, 0);
  if (draw_detail::PaletteSubstitution(base, ps)) {
    draw_detail::SetStageFilters(ctx, base, U32(base, kSavedMinFilter), U32(base, kSavedMagFilter),
                                 addr::Render_EndShaderPair);
  }
}

// Render_DrawQuadsUP(quads r3, vertices r4, stride r5, vertex shader r6, pixel shader r7).
PPC_FUNC(Render_DrawQuadsUP) {
  using namespace render;
  namespace D = draw_detail;
  const uint32_t quads = ctx.r3.u32, vertices = ctx.r4.u32, stride = ctx.r5.u32;
  const uint32_t vs = ctx.r6.u32, ps = ctx.r7.u32;
  const uint32_t self = addr::Render_DrawQuadsUP;
  D::BeginPair(ctx, base, vs, ps, self);
  D::DrawUP(ctx, base, 13, 4 * quads, vertices, stride, self);
  D::EndPair(ctx, base, vs, ps, self);
  CallA(ctx, base, addr::Render_InvalidateClearState, self);
}

// Render_DrawPrimitivesUP(type r3, vertex count r4, vertices r5, stride r6, vertex shader r7, pixel shader r8).
PPC_FUNC(Render_DrawPrimitivesUP) {
  using namespace render;
  namespace D = draw_detail;
  const uint32_t type = ctx.r3.u32;
  const int32_t n = ctx.r4.s32;
  const uint32_t vertices = ctx.r5.u32, stride = ctx.r6.u32, vs = ctx.r7.u32, ps = ctx.r8.u32;
  const uint32_t self = addr::Render_DrawPrimitivesUP;
  int32_t primitives;
  switch (type) {
    case 1:
      primitives = n;
      break;
    case 2:
      primitives = n / 2;
      break;
    case 3:
      primitives = n - 1;
      break;
    case 4:
      primitives = n / 3;
      break;
    case 5:
    case 6:
      primitives = n - 2;
      break;
    case 13:
      primitives = n / 4;
      break;
    default:
      return;
  }
  if (primitives == 0) return;
  const uint32_t multiplier = U32(base, D::kVertexCountTable + 8 * type);
  const uint32_t addend = U32(base, D::kVertexCountTable + 4 + 8 * type);
  D::BeginPair(ctx, base, vs, ps, self);
  D::DrawUP(ctx, base, type, uint32_t(primitives) * multiplier + addend, vertices, stride, self);
  D::EndPair(ctx, base, vs, ps, self);
  CallA(ctx, base, addr::Render_InvalidateClearState, self);
}

// Render_DrawQuadsWithResource(quads r3, vertices r4, stride r5, resource r6): the resource's slot 1 applies
// its shaders, constants and textures.
PPC_FUNC(Render_DrawQuadsWithResource) {
  using namespace render;
  const uint32_t quads = ctx.r3.u32, vertices = ctx.r4.u32, stride = ctx.r5.u32, resource = ctx.r6.u32;
  const uint32_t self = addr::Render_DrawQuadsWithResource;
  Caller(ctx, base, self).Virtual(resource, 1);
  draw_detail::DrawUP(ctx, base, 13, 4 * quads, vertices, stride, self);
  CallA(ctx, base, addr::Render_InvalidateClearState, self);
}

PPC_FUNC(Render_DrawTexturedQuads) {
  using namespace render;
  const uint32_t quads = ctx.r3.u32, vertices = ctx.r4.u32;
  const uint32_t self = addr::Render_DrawTexturedQuads;
  draw_detail::Select(ctx, base, callee::kSelectVertexDecl, 1, self);
  DrawQuads(ctx, base, quads, vertices, 2, self);
}

PPC_FUNC(Render_DrawColouredPrimitives) {
  using namespace render;
  const uint32_t type = ctx.r3.u32, count = ctx.r4.u32, vertices = ctx.r5.u32;
  const uint32_t self = addr::Render_DrawColouredPrimitives;
  draw_detail::Select(ctx, base, callee::kSelectVertexDecl, 0, self);
  draw_detail::DrawPrimitives(ctx, base, type, count, vertices, 16, 0, 1, self);
}

// Without a stage-0 texture the vertices are drawn untextured, though they carry texture coordinates.
PPC_FUNC(Render_DrawTexturedPrimitives) {
  using namespace render;
  const uint32_t type = ctx.r3.u32, count = ctx.r4.u32, vertices = ctx.r5.u32;
  const uint32_t self = addr::Render_DrawTexturedPrimitives;
  draw_detail::Select(ctx, base, callee::kSelectVertexDecl, 1, self);
  const bool textured = U32(base, kTextureStageTable) != 0;
  draw_detail::DrawPrimitives(ctx, base, type, count, vertices, 24, textured ? 1 : 0, textured ? 2 : 1, self);
}

// Render_DrawIndexedTriangles(vertex buffer r3, index buffer r4, r5, r6, draw r7, triangles r9, stride r10).
PPC_FUNC(Render_DrawIndexedTriangles) {
  using namespace render;
  const uint32_t vb = ctx.r3.u32, ib = ctx.r4.u32, a = ctx.r5.u32, b = ctx.r6.u32;
  const uint32_t triangles = ctx.r9.u32, stride = ctx.r10.u32;
  const uint32_t self = addr::Render_DrawIndexedTriangles;
  if (ctx.r7.u32 == 0) return;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = vb;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = stride;
  ctx.r8.u64 = 1;
  Caller(ctx, base, self)(d3d::kSetStreamSource, {Device(base)});
  ctx.r4.u64 = ib;
  Caller(ctx, base, self)(d3d::kSetIndices, {Device(base)});
  ctx.r4.u64 = 4;
  ctx.r5.u64 = b;
  ctx.r6.u64 = a;
  ctx.r7.u64 = 3 * triangles;
  Caller(ctx, base, self)(d3d::kDrawIndexedPrimitive, {Device(base)});
  CallA(ctx, base, addr::Render_InvalidateClearState, self);
}

// Render_ApplyRenderResource(slot 3 argument r3, vertex-format key r4): the current resource (or the default
// one) applies itself after the lighting upload.
PPC_FUNC(Render_ApplyRenderResource) {
  using namespace render;
  const uint32_t argument = ctx.r3.u32, key = ctx.r4.u32;
  const uint32_t self = addr::Render_ApplyRenderResource;
  ctx.r3.u64 = key;
  CallA(ctx, base, callee::kSetVertexFormatKey, self);
  CallA(ctx, base, addr::Render_UploadLighting, self);
  uint32_t resource = U32(base, kCurrentRenderResource);
  if (resource == 0) resource = GA(kDefaultResource);
  ctx.r4.u64 = argument;
  Caller(ctx, base, self).Virtual(resource, 3);
  Caller(ctx, base, self).Virtual(resource, 1);
}

PPC_FUNC(Render_EmptyRoutine) {
  (void)ctx;
  (void)base;
}

}  // namespace guest
