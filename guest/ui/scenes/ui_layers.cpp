// The UI layer quad pass: once a frame, before the element trees, each drawable layer's coloured quads are
// written as vertices into the per-frame arena and drawn with one call, in the layer's blend mode and render
// target.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/scenes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_layers_detail {

// UILayerList and UILayer.
constexpr uint32_t kLayerCount = 4, kLayers = 8, kLayerSize = 116;
constexpr uint32_t kTarget = 8, kBlendMode = 12, kHidden = 16, kQuadList = 20, kQuadCount = 24;
constexpr uint32_t kTargetSurface = 4;
// UILayerQuad: four 16-byte corners, the colour (A, R, G, B) at +88.
constexpr uint32_t kCornerSize = 16, kCorners = 4, kQuadColour = 88;
// Layer vertex (24 bytes).
constexpr uint32_t kVertexSize = 24, kVertexColour = 12, kVertexU = 16, kVertexV = 20;
constexpr uint32_t kQuadBytes = kVertexSize * kCorners;
constexpr uint32_t kQuadUVs = 0x83A4F140u, kUVSize = 8;
constexpr uint32_t kArenaCursor = 0x83E3D8FCu;
constexpr uint32_t kDefaultBlendMode = 1;  // alpha blending

// A, R, G, B becomes A, B, G, R: the second and fourth bytes exchanged.
uint32_t VertexColour(uint32_t c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16); }

}  // namespace ui_layers_detail

PPC_FUNC(UILayerQuad_WriteVertex) {
  namespace d = ui_layers_detail;
  const uint32_t vertex = ctx.r3.u32, corner = ctx.r4.u32, quad = ctx.r5.u32, index = ctx.r6.u32;
  const uint32_t uv = GA(d::kQuadUVs) + d::kUVSize * index;
  vela::Store32(base, vertex + d::kVertexU, vela::Load32(base, uv));
  vela::Store32(base, vertex + d::kVertexV, vela::Load32(base, uv + 4));
  vela::Store32(base, vertex + d::kVertexColour, d::VertexColour(vela::Load32(base, quad + d::kQuadColour)));
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, vertex + 4 * i, vela::Load32(base, corner + 4 * i));
}

PPC_FUNC(UILayerQuad_Emit) {
  namespace d = ui_layers_detail;
  Caller call(ctx, base, addr::UILayerQuad_Emit);
  const uint32_t quad = ctx.r3.u32, cursor_word = ctx.r4.u32;
  const uint32_t cursor = vela::Load32(base, cursor_word);
  for (uint32_t i = 0; i < d::kCorners; ++i) {
    call(addr::UILayerQuad_WriteVertex, {cursor + d::kVertexSize * i, quad + d::kCornerSize * i, quad, i});
  }
  vela::Store32(base, cursor_word, cursor + d::kQuadBytes);
  ctx.r3.u64 = 1;
}

PPC_FUNC(UILayers_Draw) {
  namespace d = ui_layers_detail;
  Caller call(ctx, base, addr::UILayers_Draw);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t list = ctx.r3.u32;
  const uint32_t cursor = frame.Local(0);
  for (int32_t i = 0; i < int32_t(vela::Load32(base, list + d::kLayerCount)); ++i) {
    const uint32_t layer = vela::Load32(base, list + d::kLayers) + d::kLayerSize * uint32_t(i);
    const int32_t count = int32_t(vela::Load32(base, layer + d::kQuadCount));
    if (count < 0) {
      vela::Store32(base, layer + d::kQuadCount, 0);
      continue;
    }
    if (count == 0 || vela::Load32(base, layer + d::kHidden) != 0) continue;
    call(addr::Render_SetBlendMode, {vela::Load32(base, layer + d::kBlendMode)});
    if (const uint32_t target = vela::Load32(base, layer + d::kTarget); target != 0) {
      call(addr::Render_SetRenderTarget0, {target + d::kTargetSurface});
    } else {
      call(addr::Render_ClearRenderTarget0);
    }
    const uint32_t start = call(addr::FrameArena_AllocB, {uint32_t(count) * d::kQuadBytes});
    vela::Store32(base, cursor, start);
    call(addr::List_ForEach, {vela::Load32(base, layer + d::kQuadList), GACode(addr::UILayerQuad_Emit), cursor});
    const uint32_t used = vela::Load32(base, cursor) - start;
    const uint32_t vertices = used / d::kVertexSize;
    if (used >= d::kVertexSize) {
      const uint32_t arena = GA(d::kArenaCursor);
      vela::Store32(base, arena, vela::Load32(base, arena) + vertices * d::kVertexSize);
      call(addr::Render_DrawQuads, {vertices / d::kCorners, start});
    }
  }
  call(addr::Render_SetBlendMode, {d::kDefaultBlendMode});
}

}  // namespace guest
