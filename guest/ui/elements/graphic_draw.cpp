// Drawing a graphic element: one quad of four vertices over the unit square, placed by the element's world
// matrix, coloured with its effective colour and textured through its corners. An attached engine object
// shows its rendered picture, with the corners mapped onto the part of the render texture it covers.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/elements/elements.h"
#include "guest/ui/elements/routines.h"

namespace guest {

namespace graphic_draw_detail {

constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;

uint32_t DrawContext(const uint8_t* base) { return guest_values::Word(base, ui_elements::kDrawContextPtr); }

}  // namespace graphic_draw_detail

namespace ui_elements {

int32_t UIGraphic_BuildQuad(uint8_t* base, uint32_t element, uint32_t quad, uint32_t colour) {
  namespace d = graphic_draw_detail;
  // 0xAABBGGRR becomes 0xAARRGGBB: red and blue change places.
  const uint32_t vertex_colour = (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
  const uint32_t zero = vela::Load32(base, GA(d::kZero)), one = vela::Load32(base, GA(d::kOne));
  const uint32_t xs[4] = {zero, one, zero, one}, ys[4] = {zero, zero, one, one};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = quad + kVertexSize * i;
    vela::Store32(base, v + 0, xs[i]);
    vela::Store32(base, v + 4, ys[i]);
    vela::Store32(base, v + 8, one);
    vela::Store32(base, v + 12, vertex_colour);
    vela::Store32(base, v + 16, vela::Load32(base, element + kCorners + 8 * i));
    vela::Store32(base, v + 20, vela::Load32(base, element + kCorners + 8 * i + 4));
  }
  return 0;
}

int32_t UIGraphic_Draw(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t element) {
  namespace d = graphic_draw_detail;
  const StackFrame<0x50> frame(ctx, base, kQuadSize);
  call(addr::Render_SetCullNone);
  call(addr::UIElement_ApplyRenderState, {element});
  if (vela::Load32(base, element + kAttached) != 0) {
    // A missing picture or render texture draws nothing; the pass below still runs.
    call(addr::UIGraphic_DrawAttachedObject, {element});
  } else {
    const uint32_t quad = frame.Local(0);
    UIGraphic_BuildQuad(base, element, quad, call(addr::Color_PackVector, {element + kEffectiveColour}));
    // The image set directly wins over the named slot, which may still be empty.
    uint32_t picture = vela::Load32(base, element + kImage);
    if (picture == 0) {
      const uint32_t slot = vela::Load32(base, element + kImageSlot);
      picture = slot == 0 ? 0 : vela::Load32(base, slot);
    }
    call(addr::Screen_DrawQuadPass, {d::DrawContext(base), picture, element + kWorldMatrix, quad});
  }
  if (vela::Load32(base, element + kFlags) & kFlagResourcePass) {
    call(addr::DrawContext_ResetStencil, {d::DrawContext(base)});
    call(addr::Screen_DrawFullScreenPass, {d::DrawContext(base)});
  }
  call(addr::Render_SetCullDefault);
  return 0;
}

}  // namespace ui_elements

PPC_FUNC(UIGraphic_DrawAttachedObject) {
  namespace d = graphic_draw_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIGraphic_DrawAttachedObject);
  const StackFrame<0x50> frame(ctx, base, 16 + e::kQuadSize);
  const uint32_t element = ctx.r3.u32;
  const uint32_t object = vela::Load32(base, element + e::kAttached);
  const uint32_t texture = object == 0 ? 0 : vela::Load32(base, object + e::kObjectTexture);
  const uint32_t picture = object == 0 ? 0 : vela::Load32(base, object + e::kObjectPicture);
  if (object == 0 || texture == 0 || picture == 0) {
    ctx.r3.u64 = uint64_t(int64_t(-2));
    return;
  }
  if (vela::Load32(base, object + e::kObjectFlags) & e::kObjectHidden) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::Render_SetDefault2DState, {d::DrawContext(base)});
  call(addr::Element_WidthRatio, {texture});
  const float u_scale = GetF(ctx.f1);
  call(addr::Element_HeightRatio, {texture});
  const float v_scale = GetF(ctx.f1);
  // The whole picture covers the rendered part; another rectangle has only its end edges scaled.
  const Vec4 rect = LoadVec(base, element + e::kUvRect);
  const float c0 = vela::LoadFloat(base, GA(d::kZero)), c1 = vela::LoadFloat(base, GA(d::kOne));
  const bool whole = rect.e[0] == c0 && rect.e[1] == c0 && rect.e[2] == c1 && rect.e[3] == c1;
  const Vec4 mapped = whole ? Vec4{{c0, c0, v_scale, u_scale}}
                            : Vec4{{rect.e[0], rect.e[1], ConsoleNaN(rect.e[2] * v_scale),
                                    ConsoleNaN(rect.e[3] * u_scale)}};
  const uint32_t r = frame.Local(0), quad = frame.Local(16);
  StoreVec(base, r, mapped);
  e::UIGraphic_SetCornerUvs(call, base, element, r);
  e::UIGraphic_BuildQuad(base, element, quad, call(addr::Color_PackVector, {element + e::kEffectiveColour}));
  call(addr::Screen_DrawQuadPass, {d::DrawContext(base), picture, element + e::kWorldMatrix, quad});
  call(addr::Render_SetDefault2DState, {d::DrawContext(base)});
  ctx.r3.u64 = 0;
}

}  // namespace guest
