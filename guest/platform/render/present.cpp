// Frame begin and present, and the two picture passes the present may run over display target 0 (the
// pillarbox for a back buffer widened to 16:9, and the interlace filter).
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace present_detail {

using namespace render;

// Sixteen bytes, read as four floats. Display_BeginFrame copies them to its stack frame and hands
// that copy to BeginTiling.
constexpr uint32_t kTiledClearColourData = 0x8200E2E0u;
// The same address as kK2 in render_common.h, so the quad corners built here land exactly on the
// edges of the projection that PassStates sets.
constexpr uint32_t kQuadN = 0x82000A2Cu;
constexpr uint32_t kQuadDepth = 0x8200E1E4u;
// The z and w of pixel constant c0 in the interlace pass; its x and y are worked out from the
// picture's size.
constexpr uint32_t kInterlaceZ = 0x8200E2F4u;
constexpr uint32_t kInterlaceW = 0x8200E2F0u;

// Takes two corners, not a corner and a size: the third and fourth values are the right and bottom
// edges.
void Viewport(vela::PPCContext& ctx, uint8_t* base, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t from) {
  ctx.r3.s64 = x0;
  ctx.r4.s64 = y0;
  ctx.r5.s64 = x1;
  ctx.r6.s64 = y1;
  CallA(ctx, base, addr::Render_SetViewport, from);
}

struct Picture {
  // Guest addresses, not host pointers. The first two go back into BindTargets, and the texture's
  // leading halfwords give the picture size.
  uint32_t target, depth, texture;
};

// Display target 0, the depth target and target 0's picture texture.
Picture TakePicture(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x60>& frame, uint32_t from) {
  // Two stack words that Display_GetTargets fills in, so they can be loaded only after the call.
  // Callers need at least 0x68 bytes of locals.
  const uint32_t out_colour = frame.Local(0x60), out_depth = frame.Local(0x64);
  ctx.r3.u64 = out_colour;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = out_depth;
  CallA(ctx, base, addr::Display_GetTargets, from);
  Picture p{vela::Load32(base, out_colour), vela::Load32(base, out_depth), 0};
  // Fetching the texture also resolves a stale one, so this has to happen before a pass clears or
  // draws over the target.
  p.texture = TargetTexture(ctx, base, p.target, from);
  return p;
}

// Depth test, alpha test and blending off, identity view and world, the screen-filling projection.
void PassStates(vela::PPCContext& ctx, uint8_t* base, uint32_t from) {
  const uint32_t steps[5] = {addr::Render_DisableDepthTest, addr::Render_DisableAlphaTest,
                             addr::Render_DisableAlphaBlend, addr::Render_ResetViewMatrix,
                             addr::Render_ResetWorldMatrix};
  for (uint32_t i = 0; i < 5; ++i) CallA(ctx, base, steps[i], from);
  // Three low and high pairs follow: x from n to u, y from n to u, depth from o to u.
  const float n = F32(base, kQuadN), u = F32(base, kK1), o = F32(base, kK0);
  SetF(ctx.f1, n);
  SetF(ctx.f2, u);
  SetF(ctx.f3, n);
  SetF(ctx.f4, u);
  SetF(ctx.f5, o);
  SetF(ctx.f6, u);
  CallA(ctx, base, addr::Render_SetOrthoProjection, from);
}

// The four vertices of the screen-filling quad (declaration 1: position, colour, texture coordinates).
void BuildQuad(uint8_t* base, uint32_t vertices, uint32_t texture) {
  const float n = F32(base, kQuadN), u = F32(base, kK1), o = F32(base, kK0), d = F32(base, kQuadDepth);
  // Halfwords 0 and 2 are the picture size and 4 and 6 the size it is divided by, which must not
  // be zero. A 720-line picture in a 736-line texture gives vm = 720 / 736, about 0.978, so the
  // unused lines are not sampled.
  const float um = float(vela::Load16(base, texture)) / float(vela::Load16(base, texture + 4));
  const float vm = float(vela::Load16(base, texture + 2)) / float(vela::Load16(base, texture + 6));
  // The corners run round the edge of the quad, not in strip order. Texture v is 0 where y is u
  // and vm where y is n, which keeps the picture upright.
  const float rows[4][4] = {{n, u, o, o}, {n, n, o, vm}, {u, n, um, vm}, {u, u, um, o}};
  for (uint32_t i = 0; i < 4; ++i) {
    // 12 bytes of position, 4 of colour and 8 of texture coordinates make 24, the stride DrawQuads
    // passes. Four vertices fill 96 bytes.
    const uint32_t v = vertices + 24 * i;
    vela::StoreFloat(base, v, rows[i][0]);
    vela::StoreFloat(base, v + 4, rows[i][1]);
    vela::StoreFloat(base, v + 8, d);
    vela::Store32(base, v + 12, 0xFFFFFFFFu);
    vela::StoreFloat(base, v + 16, rows[i][2]);
    vela::StoreFloat(base, v + 20, rows[i][3]);
  }
}

// Stage 0 = the picture, linear filtering, clamped addressing; one quad with the given pixel shader.
void DrawPicture(vela::PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t vertices, uint32_t ps, uint32_t from) {
  ctx.r3.u64 = 0;
  ctx.r4.u64 = 1;
  ctx.r5.u64 = 1;
  CallA(ctx, base, addr::Render_SetTextureFilter, from);
  ctx.r3.u64 = 0;
  ctx.r4.u64 = 2;
  ctx.r5.u64 = 2;
  CallA(ctx, base, addr::Render_SetTextureAddressMode, from);
  ctx.r3.u64 = 0;
  ctx.r4.u64 = texture;
  CallA(ctx, base, addr::Render_BindTexture, from);
  // Declaration 1 has to match the vertex layout written by BuildQuad.
  ctx.r3.u64 = 1;
  CallA(ctx, base, callee::kSelectVertexDecl, from);
  DrawQuads(ctx, base, 1, vertices, ps, from);
}

}  // namespace present_detail

// Opens the frame that Display_Present later closes. It drops the valid flags of the first two
// display targets and the depth target, then starts tiling if target 0 is tiled and no tiled frame
// is open yet.
PPC_FUNC(Display_BeginFrame) {
  using namespace render;
  namespace P = present_detail;
  const uint32_t self = addr::Display_BeginFrame;
  Put8(base, kFrameOpen, 1);
  CallA(ctx, base, addr::FrameArena_Reset, self);
  const uint32_t t0 = U32(base, kDisplayObjectTable), t1 = U32(base, kDisplayObjectTable + 4);
  const uint32_t depth = U32(base, kDisplayDepthObject);
  // Either table entry may be 0, so each is tested before its flag is written.
  if (t0 != 0) vela::Store8(base, t0 + kRtColourValid, 0);
  if (t1 != 0) vela::Store8(base, t1 + kRtColourValid, 0);
  if (depth != 0) {
    vela::Store8(base, depth + kRtDepthValid, 0);
    vela::Store8(base, depth + kRtStencilValid, 0);
  }
  const uint32_t target = U32(base, kDisplayObjectTable);
  if (U8(base, kTiledFrameOpen) == 0 && vela::Load8(base, target + kRtTiled) != 0) {
    StackFrame<0x60> frame(ctx, base, 16);
    const uint32_t colour = frame.Local(0);
    vela::GuestCopy(base, colour, GA(P::kTiledClearColourData), 16);
    BeginTiling(ctx, base, target, colour, self);
    // Runs after tiling has been opened and before the clear.
    CallA(ctx, base, addr::Render_ApplyViewport, self);
    // Flags 7 set the three low bits, whereas the pillarbox pass uses 1 to clear colour alone.
    ClearTargets(ctx, base, 7, 0, self);
  }
  Put32(base, kFrameWordA, 1);
  Put8(base, kFrameByteB, 0);
}

// Finishes the frame: optional picture passes, unbinding, the copy into the current front buffer,
// then the swap. Without an open frame it returns at once, so a second call before the next
// Display_BeginFrame changes nothing.
PPC_FUNC(Display_Present) {
  using namespace render;
  const uint32_t self = addr::Display_Present;
  if (U8(base, kFrameOpen) == 0) return;
  // Both passes draw into target 0, so they must come before the copy to the front buffer below or
  // their result would not be shown.
  if (U8(base, kPillarbox) != 0) CallA(ctx, base, addr::Display_PillarboxPass, self);
  if (U8(base, kInterlaced) != 0 && U8(base, kInterlacePassEnabled) != 0) {
    CallA(ctx, base, addr::Display_InterlacePass, self);
  }
  CallA(ctx, base, addr::FrameArena_Flip, self);
  for (uint32_t stage = 0; stage < 8; ++stage) {
    ctx.r3.u64 = stage;
    CallA(ctx, base, addr::Render_UnbindTexture, self);
  }
  // The device goes in the argument list of the call; the remaining arguments are loaded into
  // registers beforehand.
  ctx.r4.u64 = ctx.r5.u64 = ctx.r6.u64 = ctx.r7.u64 = 0;
  ctx.r8.u64 = 1;
  Caller(ctx, base, self)(d3d::kSetStreamSource, {Device(base)});
  ctx.r4.u64 = 0;
  Caller(ctx, base, self)(d3d::kSetIndices, {Device(base)});

  const uint32_t index = U32(base, kFrontBufferIndex);
  const uint32_t front = U32(base, kFrontBuffers + 4 * index);
  const float unit = F32(base, kK1);
  const uint32_t target = U32(base, kDisplayObjectTable);
  StackFrame<0x60> frame(ctx, base, 0);
  // The two branches are alternatives: a tiled frame reaches the front buffer through kEndTiling,
  // any other through kResolve.
  if (U8(base, kTiledFrameOpen) != 0 && vela::Load8(base, target + kRtTiled) != 0) {
    ctx.r4.u64 = ctx.r5.u64 = 0;
    ctx.r6.u64 = front;
    ctx.r7.u64 = 0;
    SetF(ctx.f1, unit);
    ctx.r9.u64 = ctx.r10.u64 = 0;
    Caller(ctx, base, self)(d3d::kEndTiling, {Device(base)});
    // Lets the next Display_BeginFrame open tiling again, since it skips that step while the flag
    // is set.
    Put8(base, kTiledFrameOpen, 0);
  } else {
    ctx.r4.u64 = ctx.r5.u64 = 0;
    ctx.r6.u64 = front;
    ctx.r7.u64 = ctx.r8.u64 = ctx.r9.u64 = ctx.r10.u64 = 0;
    SetF(ctx.f1, unit);
    // Each 8-byte store clears one whole slot. Guest memory is big-endian, so the slot's low word
    // is at +4, which is why 0x50 covers 0x54.
    vela::Store64(base, frame.sp() + 0x50, 0);  // the two stack arguments (r1+0x54, r1+0x5C)
    vela::Store64(base, frame.sp() + 0x58, 0);
    Caller(ctx, base, self)(d3d::kResolve, {Device(base)});
  }
  Caller(ctx, base, self)(d3d::kPrePresent, {Device(base)});
  ctx.r4.u64 = front;
  ctx.r5.u64 = 0;
  Caller(ctx, base, self)(d3d::kPresent, {Device(base)});
  Put8(base, kFrameOpen, 0);
  Put32(base, kPresentedFrames, U32(base, kPresentedFrames) + 1);
  // Switches between the two buffers: index 0 gives 0xFFFFFFFF & 1 = 1, and index 1 gives 0.
  Put32(base, kFrontBufferIndex, (U32(base, kFrontBufferIndex) - 1u) & 1u);
}

// Clears target 0 to the border colour and draws the picture into a centred 4:3 viewport.
PPC_FUNC(Display_PillarboxPass) {
  using namespace render;
  namespace P = present_detail;
  const uint32_t self = addr::Display_PillarboxPass;
  // The quad takes locals 0 to 0x5F and TakePicture's two output words sit at 0x60 and 0x64, so
  // 0x70 bytes hold both without overlap.
  StackFrame<0x60> frame(ctx, base, 0x70);
  const P::Picture pic = P::TakePicture(ctx, base, frame, self);
  BindTargets(ctx, base, 0, 0, self);
  P::PassStates(ctx, base, self);
  const uint32_t vertices = frame.Local(0);
  P::BuildQuad(base, vertices, pic.texture);
  BindTargets(ctx, base, pic.target, pic.depth, self);
  // Wipes the colour target; from here on the picture exists only in the texture taken above.
  ClearTargets(ctx, base, 1, U32(base, kPillarboxBorderColour), self);
  const int32_t w = int32_t(Caller(ctx, base, self).Virtual(pic.target, 1));
  const int32_t h = int32_t(Caller(ctx, base, self).Virtual(pic.target, 2));
  // For a 1280 by 720 target, w43 = 2880 / 3 = 960 and x = (1280 - 960) / 2 = 160, so the picture
  // covers columns 160 to 1120.
  const int32_t w43 = (4 * h) / 3;
  const int32_t x = (w - w43) / 2;
  P::Viewport(ctx, base, x, 0, x + w43, h, self);
  P::DrawPicture(ctx, base, pic.texture, vertices, 2, self);
  // Puts the full-size viewport back, so later drawing is not confined to the 4:3 area.
  P::Viewport(ctx, base, 0, 0, w, h, self);
}

// Draws the picture back through pixel shader 41 with its texel steps in pixel constant c0.
PPC_FUNC(Display_InterlacePass) {
  using namespace render;
  namespace P = present_detail;
  const uint32_t self = addr::Display_InterlacePass;
  StackFrame<0x60> frame(ctx, base, 0x70);
  const P::Picture pic = P::TakePicture(ctx, base, frame, self);
  BindTargets(ctx, base, 0, 0, self);
  // No clear is needed here, because the quad covers the whole target.
  BindTargets(ctx, base, pic.target, pic.depth, self);
  P::PassStates(ctx, base, self);
  const uint32_t vertices = frame.Local(0);
  P::BuildQuad(base, vertices, pic.texture);
  const float u = F32(base, kK1);
  const float height = float(vela::Load16(base, pic.texture + 2));
  const float width = float(vela::Load16(base, pic.texture));
  // The vertical step comes first: a 1280 by 720 picture gives x = 1 / 720 and y = 1 / 1280. It
  // must be written before the draw that reads it.
  ShadowRegister(base, true, 0, u / height, u / width, F32(base, P::kInterlaceZ), F32(base, P::kInterlaceW));
  P::DrawPicture(ctx, base, pic.texture, vertices, 41, self);
}

}  // namespace guest
