// The picture kept on the screen while another executable starts: the game's launch picture, or the frame
// presented last, drawn full-view, resolved into a texture and handed to the display. At the display's own
// resolution (a device reset, a surface and a texture of that size) on a 4:3 display that is not wide-screen
// or a PAL display at its refresh rate, when the display set-up asked for it; into the bound target otherwise.
#include <cstdint>

#include "guest/console/d3d/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/app/app_common.h"
#include "guest/engine/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::app {

namespace handover_detail {

constexpr uint32_t kLaunchPicture = 0x8481A36Cu;  // a LaunchPictureRecord or 0: +0, +2 picture size, +4, +6 texture size, +28 texture
constexpr uint32_t kRenderDevice = 0x83E5DA18u;
constexpr uint32_t kFrontBufferTexture = 0x83E5DA1Cu;  // two words
constexpr uint32_t kFrontBufferIndex = 0x83E5DA24u;
constexpr uint32_t kEdgeLow = 0x82000A2Cu;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kDepth = 0x8200E1E4u;
constexpr uint32_t kRangeLeft = 0x82001A14u;
constexpr uint32_t kRangeRight = 0x82001A18u;
constexpr uint32_t kPalRefresh = 0x82021D80u;

constexpr uint32_t kVideoModeSize = 48;
constexpr uint32_t kPresentParamsSize = 124;
constexpr uint32_t kSurfaceDescSize = 28;
constexpr uint32_t kVertexSize = 24;
constexpr uint32_t kPal = 3;
constexpr uint32_t kSurfaceFormat = 0x18280186u;      // 32-bit ARGB
constexpr uint32_t kFrontBufferFormat = 0x28280106u;  // 32-bit XRGB, little-endian
constexpr uint32_t kEdramTiles = 0x800;
constexpr uint64_t kResetPathDirty = 0xFFFFFFFF80000000ull;
constexpr uint64_t kDrawPathDirty = 0x0000000080000000ull;

// The frame's locals.
constexpr uint32_t kVideoMode = 0;
constexpr uint32_t kParams = 48;
constexpr uint32_t kSurfaceDesc = 176;
constexpr uint32_t kVertices = 208;
constexpr uint32_t kSurfaceOut = 304;
constexpr uint32_t kColourOut = 308;
constexpr uint32_t kDepthOut = 312;
constexpr uint32_t kLocals = 320;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

uint32_t Device(const uint8_t* base) { return vela::Load32(base, GA(kRenderDevice)); }

// The four corners of the view, in drawing order, with their texture co-ordinates.
void PutVertices(uint8_t* base, uint32_t at, const float (&u)[4], const float (&v)[4]) {
  const float low = F(base, kEdgeLow), high = F(base, kOne), z = F(base, kDepth);
  const float x[4] = {low, high, low, high};
  const float y[4] = {high, high, low, low};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t vertex = at + kVertexSize * i;
    vela::StoreFloat(base, vertex + 0, x[i]);
    vela::StoreFloat(base, vertex + 4, y[i]);
    vela::StoreFloat(base, vertex + 8, z);
    vela::Store32(base, vertex + 12, 0xFFFFFFFFu);
    vela::StoreFloat(base, vertex + 16, u[i]);
    vela::StoreFloat(base, vertex + 20, v[i]);
  }
}

// The drawing both paths share: no depth test, alpha test or blending, the default matrices, the full view,
// the picture on sampler 0 and one quad.
void Draw(uint8_t* base, Caller& call, uint32_t texture, uint32_t vertices, uint64_t dirty) {
  call(addr::Render_DisableDepthTest);
  call(addr::Render_DisableAlphaTest);
  call(addr::Render_DisableAlphaBlend);
  call(addr::Render_ResetViewMatrix);
  call(addr::Render_ResetWorldMatrix);
  const double low = F(base, kEdgeLow), one = F(base, kOne), zero = F(base, kZero);
  call.FloatsOnly(addr::Render_SetOrthoProjection, {low, one, low, one, zero, one});
  call(addr::D3D_SetTexture, {Device(base), 0, texture, dirty});
  call(addr::Render_DrawTexturedQuads, {1, vertices});
}

// The runtime's resolve of colour target 0 into a texture: flags 0, the rectangle (0 for all of it), no
// destination point, level 0, slice 0, no clear colour, clear depth 1, clear stencil 0, no parameters.
void Resolve(vela::PPCContext& ctx, uint8_t* base, Caller& call, const StackFrame<0x60>& frame, uint32_t rect,
             uint32_t texture) {
  ctx.f1.f64 = double(F(base, kOne));
  frame.Arg<0>(0);
  frame.Arg<1>(0);
  call(addr::D3D_Resolve, {Device(base), 0, rect, texture, 0, 0, 0, 0});
}

}  // namespace handover_detail

void Render_ResolveToTexture(vela::PPCContext& ctx, uint8_t* base, uint32_t caller, uint32_t texture, uint32_t width,
                      uint32_t height) {
  namespace d = handover_detail;
  Caller call(ctx, base, caller);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t rect = frame.Local(0);
  vela::Store32(base, rect + 0, 0);
  vela::Store32(base, rect + 4, 0);
  vela::Store32(base, rect + 8, width);
  vela::Store32(base, rect + 12, height);
  d::Resolve(ctx, base, call, frame, rect, texture);
}

void LaunchHandover(vela::PPCContext& ctx, uint8_t* base, uint32_t caller) {
  namespace d = handover_detail;
  Caller call(ctx, base, caller);
  StackFrame<0x60> frame(ctx, base, d::kLocals);
  const uint32_t vm = frame.Local(d::kVideoMode), vertices = frame.Local(d::kVertices);

  // The picture: the launch picture, or the front buffer that the last present did not leave selected.
  const uint32_t picture = vela::Load32(base, GA(d::kLaunchPicture));
  uint32_t texture = 0;
  float su = d::F(base, d::kOne), sv = su;
  if (picture == 0) {
    const uint32_t index = 1 - (vela::Load32(base, GA(d::kFrontBufferIndex)) & 1);
    texture = vela::Load32(base, GA(d::kFrontBufferTexture) + 4 * index);
  } else {
    texture = picture + 28;
    su = float(vela::Load16(base, picture + 0)) / float(vela::Load16(base, picture + 4));
    sv = float(vela::Load16(base, picture + 2)) / float(vela::Load16(base, picture + 6));
  }

  vela::GuestFill(base, vm, 0, d::kVideoModeSize);
  call(addr::XGetVideoMode, {vm});
  const uint32_t width = vela::Load32(base, vm + 0), height = vela::Load32(base, vm + 4);
  bool reset = false;
  if (width * 3u == height * 4u && vela::Load32(base, vm + 12) == 0) {
    reset = call(addr::Display_GetVideoModeFlag) != 0;
  }
  if (!reset && vela::Load32(base, vm + 24) == d::kPal && vela::LoadFloat(base, vm + 20) == d::F(base, d::kPalRefresh)) {
    reset = call(addr::Display_GetVideoModeFlag) != 0;
  }

  if (!reset) {
    const float zero = d::F(base, d::kZero);
    d::PutVertices(base, vertices, {zero, su, zero, su}, {zero, zero, sv, sv});
    d::Draw(base, call, texture, vertices, d::kDrawPathDirty);
    const uint32_t front = vela::Load32(base, GA(d::kFrontBufferTexture));
    d::Resolve(ctx, base, call, frame, 0, front);
    call(addr::Render_UnbindTexture0);
    call(addr::D3D_PersistDisplay, {d::Device(base), front, 0});
    return;
  }

  // The reset path: the device at the display's resolution, a surface and a texture of that size.
  const uint32_t params = frame.Local(d::kParams);
  vela::GuestFill(base, params, 0, d::kPresentParamsSize);
  vela::Store32(base, params + 0, width);
  vela::Store32(base, params + 4, height);
  vela::Store32(base, params + 24, 1);            // discard
  vela::Store32(base, params + 52, 0x80000000u);  // immediate
  vela::Store32(base, params + 56, 1);            // no automatic back buffer
  vela::Store32(base, params + 60, 1);            // no automatic front buffer
  vela::Store32(base, params + 64, d::kFrontBufferFormat);
  call(addr::D3D_Reset, {d::Device(base), params});

  const uint32_t desc = frame.Local(d::kSurfaceDesc);
  vela::GuestFill(base, desc, 0, d::kSurfaceDescSize);
  vela::Store32(base, desc + 0, d::kSurfaceFormat);
  vela::Store32(base, desc + 8, width);
  vela::Store32(base, desc + 12, height);
  vela::Store32(base, desc + 24, d::kEdramTiles);
  const uint32_t surface_out = frame.Local(d::kSurfaceOut);
  vela::Store32(base, surface_out, 0);
  call(addr::RenderTarget_Create, {desc, surface_out});
  const uint32_t surface = vela::Load32(base, surface_out);
  const uint32_t target = call(addr::D3D_CreateTexture, {width, height, 1, 1, 1, d::kFrontBufferFormat, 0, 3});
  // Without a surface nothing is drawn; without a texture there is nothing to resolve into or to show.
  if (surface == 0 || target == 0) return;

  const uint32_t colour_out = frame.Local(d::kColourOut), depth_out = frame.Local(d::kDepthOut);
  vela::Store32(base, colour_out, 0);
  vela::Store32(base, depth_out, 0);
  call(addr::Display_GetTargets, {colour_out, 0, depth_out});
  const uint32_t colour = vela::Load32(base, colour_out), depth = vela::Load32(base, depth_out);
  call(addr::Render_BindTargets, {0, 0, 0});
  call(addr::RenderTarget_ReleaseEdram, {colour});
  if (depth != 0) call(addr::RenderTarget_ReleaseEdram, {depth});
  call(addr::RenderTarget_AcquireEdram, {surface});
  call(addr::Render_BindTargets, {surface, 0, depth});

  const float zero = d::F(base, d::kZero);
  const float left = float(double(su) * double(d::F(base, d::kRangeLeft)));
  const float right = float(double(su) * double(d::F(base, d::kRangeRight)));
  d::PutVertices(base, vertices, {left, right, left, right}, {zero, zero, sv, sv});
  d::Draw(base, call, texture, vertices, d::kResetPathDirty);
  Render_ResolveToTexture(ctx, base, caller, target, width, height);
  call(addr::D3D_PersistDisplay, {d::Device(base), target, 0});
  call(addr::Render_BindTargets, {0, 0, depth});
}

}  // namespace guest::app
