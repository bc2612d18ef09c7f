// The fixed 2D set-up the user interface draws in (an orthographic view over the base screen size, moved
// and widened by the view words, and a default render state), and the screen passes that draw a textured
// quad with the draw context's render pass and then restore that set-up.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/draw/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace screen_passes_detail {

using namespace ::guest::ui_draw;

constexpr uint32_t kBaseWidth = 0x83A4EFF0u, kBaseHeight = 0x83A4EFF4u;
constexpr uint32_t kWidth = 0x848189BCu, kHeight = 0x848189C0u;
constexpr uint32_t kViewFlag = 0x848189A0u, kMarginX = 0x848189A4u, kMarginY = 0x848189A8u;
constexpr uint32_t kLeft = 0x848189ACu, kTop = 0x848189B0u, kRight = 0x848189B4u, kBottom = 0x848189B8u;
constexpr uint32_t kFullScreenArg = 0x848189C4u;
constexpr uint32_t kDepthNear = 0x83A4F000u, kDepthFar = 0x83A4F004u;
constexpr uint32_t kWidenX = 0x83A4F040u, kWidenY = 0x83A4F044u, kOverlayQuadOnly = 0x83A4F048u;
constexpr uint32_t kSceneRecord = 0x8480BC90u, kSceneViewFlag = 488, kSceneVector = 512;
constexpr uint32_t kCentre = 0x82000AD8u, kThird = 0x82000AE0u, kStencilScale = 0x8200E1FCu;
constexpr uint32_t kStateVector = 0x8200DB00u;
constexpr uint32_t kRow0 = 0x8200DB40u, kRow1 = 0x8200DB50u, kRow2 = 0x8200DB60u, kRow3 = 0x8200DAF0u;
constexpr uint32_t kLaneMask = 0x8200DB80u;
// Four vertices of 24 bytes make the 96 bytes of a quad.
constexpr uint32_t kQuadBytes = 96, kVertexStride = 24;
constexpr uint32_t kStage0 = kPassStages;

float F(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
// These round every step to single precision. Float addition depends on its grouping, so the
// nesting of the sums in Render_Setup2DView is part of the result.
float Mul(float a, float b) { return float(MulS(a, b)); }
float Add(float a, float b) { return float(AddS(a, b)); }
float Sub(float a, float b) { return float(SubS(a, b)); }

// A row of four floats whose lanes come from `built` where the mask's bits are set, else from `row`.
void MergeRow(uint8_t* base, uint32_t out, uint32_t row, const float built[4]) {
  // The choice is made bit by bit: a mask word of all ones takes the built lane, zero takes the
  // constant row's. Working on words keeps the floats' exact bits.
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t b;
    std::memcpy(&b, &built[i], 4);
    const uint32_t mask = vela::Load32(base, GA(kLaneMask) + 4 * i);
    vela::Store32(base, out + 4 * i, (b & mask) | (vela::Load32(base, GA(row) + 4 * i) & ~mask));
  }
}

}  // namespace screen_passes_detail

namespace spd = screen_passes_detail;

// Render_SetDefault2DState(ctx): no culling, depth test and write, alpha blending, stage 0 set up.
PPC_FUNC(Render_SetDefault2DState) {
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::Render_SetDefault2DState);
  // The callee takes the vector by address, so it is given a copy on the guest stack and not the
  // constant itself.
  const uint32_t copy = frame.Local(0);
  vela::GuestCopy(base, copy, GA(spd::kStateVector), 16);
  call(addr::Render_WriteStateWord, {copy});
  call(addr::Render_SetStateFloatPair);
  call(addr::Render_SetCullNone);
  call(addr::Render_EnableDepthTest);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_DisableAlphaTest);
  call(addr::Render_EnableAlphaBlend);
  call(addr::Render_SetBlendAlpha);
  // These are the modes RenderPass_Create gives a stage, so whatever modes a pass bound for stage
  // 0 are replaced after its draw.
  call(addr::Render_SetTextureAddressMode0, {2, 2});
  call(addr::Render_SetTexture0, {1, 1});
  call(addr::Render_BindTextureConstants0);
  ctx.r3.u64 = 0;
}

// Render_Setup2DView(ctx): the 2D matrices and the orthographic view over the screen.
PPC_FUNC(Render_Setup2DView) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::Render_Setup2DView);
  const uint32_t scene = Word(base, spd::kSceneRecord);
  vela::Store32(base, scene + spd::kSceneViewFlag, Byte(base, spd::kViewFlag));
  vela::GuestCopy(base, scene + spd::kSceneVector, GA(spd::kStateVector), 16);
  call(addr::Render_SetMatrixB);
  call.FloatsOnly(addr::Engine_UpdateView, {double(spd::F(base, spd::kDepthNear)), double(spd::F(base, spd::kDepthFar))});
  call(addr::Render_SetMatrixA);
  const int32_t base_w = SignedWord(base, spd::kBaseWidth), base_h = SignedWord(base, spd::kBaseHeight);
  const float k = spd::F(base, spd::kCentre);
  // The difference between the current and base sizes is scaled by k. dx is added to both left and
  // right, so it moves the view without changing its width; it is 0 when the sizes agree.
  const float dx = spd::Mul(float(WrapSub(SignedWord(base, spd::kWidth), base_w)), k);
  const float dy = spd::Mul(float(WrapSub(SignedWord(base, spd::kHeight), base_h)), k);
  const float p = spd::F(base, spd::kMarginX), q = spd::F(base, spd::kMarginY);
  const float r = spd::F(base, spd::kLeft), s = spd::F(base, spd::kTop);
  const float u = spd::F(base, spd::kRight), t = spd::F(base, spd::kBottom);
  // The margin p is taken from the left and added to the right, so it widens the view by twice its
  // value. With a base width of 1280, p = 10 and the other terms 0, left is -10 and right 1290.
  const float left = spd::Add(spd::Sub(dx, p), r);
  const float right = spd::Add(spd::Add(spd::Add(float(base_w), u), p), dx);
  const float top = spd::Add(spd::Sub(dy, q), s);
  const float bottom = spd::Add(dy, spd::Add(spd::Add(float(base_h), t), q));
  // The projection takes the depth limits negated, while Engine_UpdateView above gets the same two
  // values with their own sign.
  const float near = -spd::F(base, spd::kDepthNear), far = -spd::F(base, spd::kDepthFar);
  // Bottom is passed before top. With a base height of 720 and all offsets 0, top is 0 and bottom
  // 720, so y grows down the screen.
  call.FloatsOnly(addr::Render_SetOrthoProjection, {double(left), double(right), double(bottom), double(top),
                                                    double(near), double(far)});
  ctx.r3.u64 = 0;
}

PPC_FUNC(Screen_DrawFullScreenPass) {
  const uint32_t dc = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::Screen_DrawFullScreenPass);
  const double one = spd::F(base, spd::kOne), zero = spd::F(base, spd::kZero);
  // The last four floats are the rectangle as min x, max x, min y and max y, the order
  // RenderPass_DrawOverlay uses for the same call; 0 to 1 on both axes covers the whole screen.
  call(addr::RenderResourceB_Render, {Word(base, spd::kFullScreenArg)},
       {one, one, double(spd::F(base, spd::kThird)), zero, one, zero, one});
  // The state and the view are both set again, so the next 2D draw starts from the usual set-up.
  call(addr::Render_SetDefault2DState, {dc});
  call(addr::Render_Setup2DView, {dc});
  ctx.r3.u64 = 0;
}

// Screen_DrawQuadPass(ctx, target, matrix, vertices): the quad into the target with the current pass.
PPC_FUNC(Screen_DrawQuadPass) {
  const uint32_t dc = ctx.r3.u32, target = ctx.r4.u32, matrix = ctx.r5.u32, vertices = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::Screen_DrawQuadPass);
  // The draw call gets this arena copy, while the overlay step further down reads the caller's own
  // vertices.
  const uint32_t copy = call(addr::FrameArena_Alloc, {spd::kQuadBytes});
  vela::GuestCopy(base, copy, vertices, spd::kQuadBytes);
  call(addr::Render_SetMatrixBVariant, {matrix});
  const uint32_t pass = vela::Load32(base, dc + spd::kRenderPass);
  // The stages and stencil must be set before the quad is drawn, as they govern how it is drawn.
  // Without a pass the quad is drawn with the current state.
  if (pass != 0) {
    call(addr::RenderPass_BindStages, {pass, target});
    call(addr::RenderPass_ApplyStencil, {pass});
  }
  // No pass, or a pass without the no-quad bit, draws the quad here. An overlay pass skips it and
  // leaves the drawing to RenderPass_DrawOverlay.
  if (pass == 0 || (vela::Load32(base, pass + spd::kPassFlags) & spd::kPassNoQuad) == 0) {
    if (target == 0) {
      call(addr::Render_ClearRenderTarget0);
    } else {
      // The same address, 4 bytes into the target, is what RenderPass_BindStages stores as the
      // resource's input.
      call(addr::Render_SetRenderTarget0, {target + 4});
    }
    call(addr::Render_DrawTexturedPrimitives, {6, 4, copy});
  }
  // The overlay comes after the quad and before the set-up is restored. It gets the untransformed
  // vertices with the matrix, because it works out their screen rectangle itself.
  if (pass != 0) call(addr::RenderPass_DrawOverlay, {pass, vertices, matrix});
  call(addr::Render_SetDefault2DState, {dc});
  call(addr::Render_Setup2DView, {dc});
}

// RenderPass_BindStages(pass, target): the target as the pass resource's input and stage 0's transform.
PPC_FUNC(RenderPass_BindStages) {
  const uint32_t pass = ctx.r3.u32, target = ctx.r4.u32;
  if (pass == 0) return;
  StackFrame<0x60> frame(ctx, base, 64);
  Caller call(ctx, base, addr::RenderPass_BindStages);
  const uint32_t resource = vela::Load32(base, pass + spd::kPassOwnResource);
  // The target becomes the input only when the pass was made without a given resource. A target of
  // 0 clears both the input and its kind, so none is left over from an earlier draw.
  if (vela::Load32(base, pass + spd::kPassGivenResource) == 0) {
    vela::Store32(base, resource + spd::kResourceInput, target != 0 ? target + 4 : 0);
    vela::Store32(base, resource + spd::kResourceInputKind, target != 0 ? 2 : 0);
  }
  const uint32_t stage = pass + spd::kStage0;
  const float zero = spd::F(base, spd::kZero);
  // The numbering starts at 1: n = 1 reads byte 8 of the stage and n = 7 byte 32.
  auto stage_float = [&](uint32_t n) { return vela::LoadFloat(base, stage + 4 + 4 * n); };  // floats 1..7
  const uint32_t m = frame.Local(0);
  // Floats 6 and 7 are placed on the diagonal and floats 1 and 2 in the last row, the scale and
  // shift positions of a row-vector matrix. A scale of 2 and a shift of 0.25 would take 0.5 to
  // 1.25.
  const float row0[4] = {stage_float(6), zero, zero, zero};
  spd::MergeRow(base, m, spd::kRow0, row0);
  vela::GuestCopy(base, m + 16, GA(spd::kRow1), 16);
  vela::StoreFloat(base, m + 16 + 4, stage_float(7));
  vela::GuestCopy(base, m + 32, GA(spd::kRow2), 16);
  const float row3[4] = {stage_float(1), stage_float(2), zero, zero};
  spd::MergeRow(base, m + 48, spd::kRow3, row3);
  // The matrix lives in this function's stack frame, so its address is good only until the
  // function returns. The 4 is a position in the resource's virtual table and must match its
  // layout.
  call.Virtual(resource, 4, {0, m});
  call(addr::Render_SetTextureAddressMode, {0, vela::Load32(base, stage + spd::kStageModeU),
                                            vela::Load32(base, stage + spd::kStageModeV)});
}

// RenderPass_DrawOverlay(pass, vertices, matrix): a stencil or overlay pass over the quad's rectangle (or
// the whole screen), then the pass resource's closing operation.
PPC_FUNC(RenderPass_DrawOverlay) {
  const uint32_t pass = ctx.r3.u32, vertices = ctx.r4.u32, matrix = ctx.r5.u32;
  if (pass == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPass_DrawOverlay);
  const uint32_t flags = vela::Load32(base, pass + spd::kPassFlags);
  // A pass with neither flag skips the drawing but still reaches the closing call at the end.
  if (flags & (spd::kPassStencil | spd::kPassOverlay)) {
    const float one = spd::F(base, spd::kOne), zero = spd::F(base, spd::kZero);
    float min_x = zero, max_x = one, min_y = zero, max_y = one;
    if (Byte(base, spd::kOverlayQuadOnly) != 0) {
      // The limits start reversed so that the vertices set them: x values of 0.25 and 0.75 give
      // exactly that range. The start values also count: a quad lying wholly from 1.2 to 1.5 keeps
      // a minimum of 1.
      min_x = min_y = one;
      max_x = max_y = zero;
      const Vec4 k = LoadVec(base, GA(spd::kRow3));
      const float w = float(SignedWord(base, spd::kBaseWidth)), h = float(SignedWord(base, spd::kBaseHeight));
      for (uint32_t v = 0; v < 4; ++v) {
        const uint32_t at = vertices + spd::kVertexStride * v;
        float p[4];
        // Each lane is x, y and z times the first three matrix rows plus the fourth row, as for a
        // point with w = 1. Only lanes 0 and 1 are used afterwards.
        for (uint32_t i = 0; i < 4; ++i) {
          const float x = vela::LoadFloat(base, at), y = vela::LoadFloat(base, at + 4), z = vela::LoadFloat(base, at + 8);
          float t = VectorMadd(x, vela::LoadFloat(base, matrix + 4 * i), k.e[i]);
          t = VectorMadd(y, vela::LoadFloat(base, matrix + 16 + 4 * i), t);
          t = VectorMadd(z, vela::LoadFloat(base, matrix + 32 + 4 * i), t);
          p[i] = VectorOp(t, vela::LoadFloat(base, matrix + 48 + 4 * i), [](float a, float b) { return a + b; });
        }
        // Positions become fractions of the base size, not of the current screen size: x = 640 on
        // a base width of 1280 gives 0.5.
        const float sx = float(DivS(p[0], w)), sy = float(DivS(p[1], h));
        min_x = std::min(min_x, sx);
        max_x = std::max(max_x, sx);
        min_y = std::min(min_y, sy);
        max_y = std::max(max_y, sy);
      }
    }
    const uint32_t arg = vela::Load32(base, pass + spd::kPassOverlayArg);
    // When both flags are set, the stencil branch wins and the blur is not drawn.
    if (flags & spd::kPassStencil) {
      call(addr::Render_ResetStencil);
      const float wx = spd::F(base, spd::kWidenX), wy = spd::F(base, spd::kWidenY);
      // The rectangle grows by the widening amount on every side: 0.25 to 0.75 with wx = 0.01
      // becomes 0.24 to 0.76.
      call(addr::RenderResourceB_Render, {arg},
           {double(one), double(one), double(spd::F(base, spd::kThird)), double(spd::Sub(min_x, wx)),
            double(spd::Add(max_x, wx)), double(spd::Sub(min_y, wy)), double(spd::Add(max_y, wy))});
    } else {
      // An overlay pass reuses its stencil reference as the first float of the blur. The whole
      // signed word is taken here, not just the low byte as in RenderPass_ApplyStencil.
      const float reference = float(int32_t(vela::Load32(base, pass + spd::kPassStencilRef)));
      call(addr::Render_DrawBlurOverlay, {arg},
           {double(spd::Mul(reference, spd::F(base, spd::kStencilScale))), double(one), double(min_x),
            double(max_x), double(min_y), double(max_y)});
    }
  }
  // This runs for every non-null pass, whatever its flags, so the slot 4 call made in
  // RenderPass_BindStages is followed by this one for each quad drawn. An early return added above
  // would break that.
  call.Virtual(vela::Load32(base, pass + spd::kPassOwnResource), 5, {0});
}

}  // namespace guest
