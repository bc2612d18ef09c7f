// The colour and world-matrix refresh every element kind shares: the element's own colour times the factor
// the draw context's colour stack has built up, and its local matrix times the draw context's top
// transform. Each clears only its own stale bit.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/elements/elements.h"
#include "guest/ui/elements/routines.h"

namespace guest {

namespace element_refresh_detail {

// The vector the colour product adds (the zero vector in the game's data).
constexpr uint32_t kColourAddend = 0x8200DAF0u;

uint32_t DrawContext(const uint8_t* base) { return guest_values::Word(base, ui_elements::kDrawContextPtr); }

void ClearFlag(uint8_t* base, uint32_t element, uint32_t bit) {
  const uint32_t at = element + ui_elements::kFlags;
  vela::Store32(base, at, vela::Load32(base, at) & ~bit);
}

}  // namespace element_refresh_detail

PPC_FUNC(UIElement_UpdateColor) {
  namespace d = element_refresh_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIElement_UpdateColor);
  const KeepReturnAddress keep(ctx);
  const uint32_t element = ctx.r3.u32;
  const uint32_t factor = call(addr::DrawContext_TopColor, {d::DrawContext(base)});
  if (factor == 0) {
    vela::GuestCopy(base, element + e::kEffectiveColour, element + e::kColour, 16);
  } else {
    const Vec4 own = LoadVec(base, element + e::kColour), f = LoadVec(base, factor);
    const Vec4 add = LoadVec(base, GA(d::kColourAddend));
    Vec4 out;
    for (int i = 0; i < 4; ++i) out.e[i] = VectorMadd(own.e[i], f.e[i], add.e[i]);
    StoreVec(base, element + e::kEffectiveColour, out);
  }
  d::ClearFlag(base, element, e::kFlagColourStale);
}

PPC_FUNC(UIElement_UpdateWorldMatrix) {
  namespace d = element_refresh_detail;
  namespace e = ui_elements;
  Caller call(ctx, base, addr::UIElement_UpdateWorldMatrix);
  const StackFrame<0x50> frame(ctx, base, 64);
  const uint32_t element = ctx.r3.u32;
  const uint32_t top = call(addr::DrawContext_TopTransform, {d::DrawContext(base)});
  if (top == 0) {
    vela::GuestCopy(base, element + e::kWorldMatrix, element + e::kLocalMatrix, 64);
  } else {
    call(addr::Matrix44_Multiply, {frame.Local(0), element + e::kLocalMatrix, top});
    vela::GuestCopy(base, element + e::kWorldMatrix, frame.Local(0), 64);
  }
  // The world matrix's z translation is the element's depth.
  vela::Store32(base, element + e::kDepth, vela::Load32(base, element + e::kWorldMatrix + 56));
  d::ClearFlag(base, element, e::kFlagMatrixStale);
}

}  // namespace guest
