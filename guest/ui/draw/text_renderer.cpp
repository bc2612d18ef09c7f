// The user interface's text renderer: a default font and the current font, fonts made by name and loaded
// through their own operations, and the drawing of a string with the current font and a transform.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/draw/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_renderer_detail {

using namespace ::guest::ui_draw;

constexpr uint32_t kRendererPtr = 0x848189C8u;
constexpr uint32_t kRendererSize = 12, kRendererLine = 28;
constexpr uint32_t kRefs = 0, kDefaultFont = 4, kCurrentFont = 8;
constexpr uint32_t kFontKind = 4, kFontData = 8;
constexpr uint32_t kFont0Size = 12, kFont0Line = 107, kFont1Size = 296, kFont1Line = 121;
constexpr uint32_t kDefaultFontName = 0x8200151Cu, kSecondFontName = 0x82024A24u;
constexpr uint32_t kDrawingWord = 0x83A4EC68u;
constexpr uint32_t kSlotDraw = 0, kSlotDrawMode = 1, kSlotLoad = 4, kSlotDestroy = 5;
constexpr uint32_t kLengthZero = 0x8200DAF0u;

// The length of a row's x, y and z lanes, as the vector unit takes it: the reciprocal square root refined by
// one Newton step, times the sum of squares; a sum equal to the zero lane gives that lane.
float RowLength(const uint8_t* base, uint32_t row) {
  const float x = vela::LoadFloat(base, row), y = vela::LoadFloat(base, row + 4), z = vela::LoadFloat(base, row + 8);
  const float sum = VectorMadd(z, z, VectorMadd(y, y, VectorOp(x, x, [](float a, float b) { return a * b; })));
  const float zero = vela::LoadFloat(base, GA(kLengthZero));
  if (sum == zero) return zero;
  const float estimate = 1.0f / std::sqrt(sum);
  const float refined = VectorMadd(estimate * 0.5f, 1.0f - sum * estimate * estimate, estimate);
  return VectorOp(sum, refined, [](float a, float b) { return a * b; });
}

}  // namespace text_renderer_detail

namespace trd = text_renderer_detail;

// TextRenderer_Acquire(): the one renderer, made on first use; later calls count a reference.
PPC_FUNC(TextRenderer_Acquire) {
  uint32_t renderer = Word(base, trd::kRendererPtr);
  if (renderer != 0) {
    vela::Store32(base, renderer + trd::kRefs, vela::Load32(base, renderer + trd::kRefs) + 1);
    ctx.r3.u64 = renderer;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TextRenderer_Acquire);
  renderer = call(addr::Mem_AllocTagged, {trd::kRendererSize, 0, 0, trd::kRendererLine});
  SetWord(base, trd::kRendererPtr, renderer);
  if (renderer != 0) call(addr::TextRenderer_Construct, {renderer});
  ctx.r3.u64 = renderer;
}

PPC_FUNC(TextRenderer_Construct) {
  const uint32_t renderer = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TextRenderer_Construct);
  vela::Store32(base, renderer + trd::kRefs, 0);
  vela::Store32(base, renderer + trd::kDefaultFont, 0);
  const uint32_t font = call(addr::TextRenderer_CreateFont, {renderer, GA(trd::kDefaultFontName), 0});
  vela::Store32(base, renderer + trd::kDefaultFont, font);
  vela::Store32(base, renderer + trd::kCurrentFont, font);
}

// TextRenderer_CreateFont(renderer, name, kind): a loaded font of the kind, or 0. A glyph-set request
// shares a default font of that kind, which a failed load leaves in place.
PPC_FUNC(TextRenderer_CreateFont) {
  const uint32_t renderer = ctx.r3.u32, name = ctx.r4.u32, kind = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TextRenderer_CreateFont);
  uint32_t font = 0;
  bool shared = false;
  if (kind == 0) {
    font = call(addr::Mem_AllocTagged, {trd::kFont0Size, 0, 0, trd::kFont0Line});
    if (font != 0) call(addr::Font0_Construct, {font, name, GA(trd::kSecondFontName)});
  } else {
    const uint32_t fallback = vela::Load32(base, renderer + trd::kDefaultFont);
    if (fallback != 0 && vela::Load32(base, fallback + trd::kFontKind) == 1) {
      font = fallback;
      shared = true;
    } else {
      font = call(addr::Mem_AllocTagged, {trd::kFont1Size, 0, 0, trd::kFont1Line});
      if (font != 0) call(addr::Font1_Construct, {font, name, GA(trd::kSecondFontName)});
    }
  }
  if (font == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  if (!shared) vela::Store32(base, font + trd::kFontKind, kind);
  if (call.Virtual(font, trd::kSlotLoad) != 0) {
    ctx.r3.u64 = font;
    return;
  }
  if (!shared) call(addr::Mem_FreeTagged, {font});
  ctx.r3.u64 = 0;
}

PPC_FUNC(TextRenderer_DeleteFont) {
  const uint32_t font = ctx.r4.u32;
  if (font == 0) {
    ctx.r3.u64 = S(-2);
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TextRenderer_DeleteFont);
  call.Virtual(font, trd::kSlotDestroy, {0});
  call(addr::Mem_FreeTagged, {font});
  ctx.r3.u64 = 0;
}

PPC_FUNC(TextRenderer_SetFont) {
  const uint32_t renderer = ctx.r3.u32, font = ctx.r4.u32;
  vela::Store32(base, renderer + trd::kCurrentFont,
                font != 0 ? font : vela::Load32(base, renderer + trd::kDefaultFont));
  ctx.r3.u64 = 0;
}

// TextRenderer_DrawText(ctx, string, matrix, wrap, colours, count, layout 1, layout 2, mode): the string in
// the current font, the transform put where the font's kind takes it.
PPC_FUNC(TextRenderer_DrawText) {
  const uint32_t dc = ctx.r3.u32, string = ctx.r4.u32, matrix = ctx.r5.u32, wrap = ctx.r6.u32;
  const uint32_t colours = ctx.r7.u32, count = ctx.r8.u32, layout1 = ctx.r9.u32, layout2 = ctx.r10.u32;
  const uint32_t mode = vela::Load32(base, uint32_t(ctx.r1.u64) + 0x54);
  if (string == 0 || vela::Load8(base, string) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 64);
  Caller call(ctx, base, addr::TextRenderer_DrawText);
  double size = vela::LoadFloat(base, GA(trd::kOne));
  const uint32_t renderer = vela::Load32(base, dc + trd::kTextRenderer);
  const uint32_t font = vela::Load32(base, renderer + trd::kCurrentFont);
  if (matrix != 0) {
    if (vela::Load32(base, font + trd::kFontKind) == 0) {
      call(addr::Engine_SetTextMatrix, {0, matrix});
    } else {
      const uint32_t copy = frame.Local(0);
      vela::GuestCopy(base, copy, matrix, 64);
      call(addr::Font1_GetSize, {vela::Load32(base, font + trd::kFontData)});
      const float scale = float(DivS(vela::LoadFloat(base, GA(trd::kOne)), ctx.f1.f64));
      for (uint32_t i = 0; i < 12; ++i) {
        vela::StoreFloat(base, copy + 4 * i, VectorOp(vela::LoadFloat(base, copy + 4 * i), scale,
                                                      [](float a, float b) { return a * b; }));
      }
      call(addr::Render_SetMatrixBVariant, {copy});
      size = trd::RowLength(base, copy);
    }
  }
  const uint32_t saved = Word(base, trd::kDrawingWord);
  SetWord(base, trd::kDrawingWord, 1);
  uint32_t result = 0;
  if (mode == 0) {
    ctx.f1.f64 = size;
    result = call.Virtual(font, trd::kSlotDraw, {string, wrap, colours, count, layout1, layout2});
  } else {
    if (matrix != 0) size = trd::RowLength(base, matrix);
    ctx.f1.f64 = size;
    result = call.Virtual(font, trd::kSlotDrawMode, {string, mode, colours, count, layout1, layout2});
  }
  SetWord(base, trd::kDrawingWord, saved);
  ctx.r3.u64 = result;
}

}  // namespace guest
