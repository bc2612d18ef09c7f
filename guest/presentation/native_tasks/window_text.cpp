// Short window texts queued for one frame in 96 slots, drawn one textured quad per visible character from the
// font image (16 by 16 texel cells, 16 to a row) and freed as they are drawn.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_tasks {

// WindowTextSlot (20 bytes): pending +0x00, font +0x01, style +0x02, text address +0x04, x +0x08, y +0x0C,
// depth of the first glyph +0x10.
constexpr uint32_t kSlots = 0x83CD5AF8u, kSlotCount = 96, kSlotSize = 20;
constexpr uint32_t kSlotFont = 0x01, kSlotStyle = 0x02, kSlotText = 0x04, kSlotX = 0x08, kSlotY = 0x0C;
constexpr uint32_t kSlotDepth = 0x10;

// Per font: glyph width and height. Per colour pair: top and bottom colour.
constexpr uint32_t kGlyphWidths = 0x83A24FA8u, kGlyphHeights = 0x83A24F8Cu, kColourPairs = 0x83A24FC8u;
constexpr uint32_t kFirstDepth = 0x82004A50u, kFontTextureSize = 0x82000CD8u, kCellExtent = 0x82000A28u;
constexpr uint32_t kTexelInset = 0x82004BCCu, kSpacingReduction = 0x82000A30u;
constexpr uint32_t kFontImage = 0x8000, kFullWidthFont = 5, kCellTexels = 16, kCellsPerRow = 16;
constexpr uint8_t kStylePlainWhite = 0x20, kStylePairMask = 0x1F;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace presentation_native_tasks

// r3 = text, r4 = font (low byte), r5 = x and r6 = y (low 16 bits, signed), r7 = style (low byte). Result:
// the slot taken, or 0 when all 96 are pending.
PPC_FUNC(NativeObj_SetWindowText) {
  using namespace presentation_native_tasks;
  const uint32_t slots = GA(kSlots);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = slots + kSlotSize * i;
    if (vela::Load8(base, slot) != 0) continue;
    vela::Store8(base, slot, 1);
    vela::Store8(base, slot + kSlotFont, uint8_t(ctx.r4.u32));
    PutFloat(base, slot + kSlotX, double(int16_t(ctx.r5.u32)));
    PutFloat(base, slot + kSlotY, double(int16_t(ctx.r6.u32)));
    vela::StoreFloat(base, slot + kSlotDepth, vela::LoadFloat(base, GA(kFirstDepth)));
    vela::Store8(base, slot + kSlotStyle, uint8_t(ctx.r7.u32));
    vela::Store32(base, slot + kSlotText, ctx.r3.u32);
    ctx.r3.u64 = slot;
    return;
  }
  ctx.r3.u64 = 0;
}

// Draws every pending slot in index order and frees it. Characters up to 0x20 take their advance but are
// not drawn.
PPC_FUNC(WindowText_DrawAll) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::WindowText_DrawAll);
  StackFrame<0x60> frame(ctx, base, kQuadVertices * kImageVertexSize);
  const uint32_t quad = frame.Local(0), slots = GA(kSlots);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const uint32_t slot = slots + kSlotSize * i;
    if (vela::Load8(base, slot) == 0) continue;
    const uint32_t font = vela::Load8(base, slot + kSlotFont);
    const uint8_t style = vela::Load8(base, slot + kSlotStyle);
    double x = AddS(FloatAt(base, slot + kSlotX), Constant(base, kOffsetX));
    const double y = AddS(FloatAt(base, slot + kSlotY), Constant(base, kOffsetY));
    double z = FloatAt(base, slot + kSlotDepth);
    const double w = Constant(base, kGlyphWidths + 4 * font), h = Constant(base, kGlyphHeights + 4 * font);
    const double advance = font == kFullWidthFont ? w : SubS(w, Constant(base, kSpacingReduction));
    uint32_t top = kWhite, bottom = kWhite;
    if ((style & kStylePlainWhite) == 0) {
      const uint32_t pair = kColourPairs + 8 * uint32_t(style & kStylePairMask);
      top = vela::Load32(base, GA(pair));
      bottom = vela::Load32(base, GA(pair + 4));
    }
    const double t = Constant(base, kFontTextureSize), extent = Constant(base, kCellExtent);
    const double inset = Constant(base, kTexelInset);
    for (uint32_t text = vela::Load32(base, slot + kSlotText);; ++text) {
      const uint8_t ch = vela::Load8(base, text);
      if (ch == 0) break;
      if (ch > 0x20) {
        const uint32_t glyph = ch - 0x20u;
        const double px = double((glyph % kCellsPerRow) * kCellTexels), py = double((glyph / kCellsPerRow) * kCellTexels);
        const double left = AddS(DivS(px, t), inset), right = AddS(DivS(AddS(px, extent), t), inset);
        const double upper = AddS(DivS(py, t), inset), lower = AddS(DivS(AddS(py, extent), t), inset);
        const double x1 = AddS(x, w), y1 = AddS(y, h);
        PutImageVertex(base, quad, x, y, z, left, upper, top);
        PutImageVertex(base, quad + kImageVertexSize, x, y1, z, left, lower, bottom);
        PutImageVertex(base, quad + 2 * kImageVertexSize, x1, y, z, right, upper, top);
        PutImageVertex(base, quad + 3 * kImageVertexSize, x1, y1, z, right, lower, bottom);
        call(addr::ArcadeSvc_DrawImageB, {quad, kQuadVertices, kFontImage, 1});
        z = AddS(z, Constant(base, kDepthStep));
      }
      x = AddS(x, advance);
    }
    vela::Store8(base, slot, 0);
  }
}

}  // namespace guest
