// A text object's per-character colours (the text colour under the draw context's colour multiplier and the
// colour events of its list), its world matrix under the draw context's transform, and its drawing through
// the text renderer.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/text/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace text_draw_detail {

// Turns a text object's state into what the text renderer takes: one packed colour per byte of the
// string, and a world matrix. The colour pass walks the string and the event list side by side,
// and the draw pass hands over fields that earlier steps left in the object. The routines share
// their results through those fields and the flag word. Drawing refreshes the matrix when its due
// bit is set but does not build colours, so those must be built first.
constexpr uint32_t kDepth = 24, kFlags = 112, kColour = 160, kLocal = 288, kEvents = 376, kLength = 388;
constexpr uint32_t kLayout1 = 392, kLayout2 = 396, kFont = 400, kWrap = 404, kBuffer = 420, kColours = 428;
constexpr uint32_t kWorld = 432, kWorldDepth = 488;
// The layout code repeats these four bits with the same values, and the event code repeats
// kNoLayout, so a change here must be made there too.
constexpr uint32_t kWorldDue = 0x10, kColoursDue = 0x20, kColoursBuilt = 0x8000, kNoLayout = 0x10000;
constexpr uint32_t kDrawContextPtr = 0x8481899Cu, kRendererPtr = 0x848189C8u;
constexpr uint32_t kBias = 0x8200DAF0u, kHueStep = 0x82000E00u, kHuePeriod = 0x82004A44u;
constexpr uint32_t kValueStep = 0x820251A8u, kValueLimit = 0x82000A30u;
// Two event arguments are commands rather than packed colours, so an event cannot select a colour
// with exactly one of these values.
constexpr uint32_t kOwnColour = 0x01010101u, kHighlight = 0x01010102u;
constexpr int32_t kEndKind = -1;

void AddFlags(uint8_t* base, uint32_t text, uint32_t set, uint32_t clear) {
  vela::Store32(base, text + kFlags, (vela::Load32(base, text + kFlags) & ~clear) | set);
}

// The four floats at `v`, modulated with the draw context's colour multiplier in place, then packed.
uint32_t ModulateAndPack(Caller& call, uint8_t* base, uint32_t v) {
  const uint32_t top = call(addr::DrawContext_TopColor, {Word(base, kDrawContextPtr)});
  // With no multiplier the colour is packed as it stands. Otherwise each component becomes
  // component * multiplier + bias, overwriting `v`.
  if (top != 0) {
    const Vec4 bias = LoadVec(base, GA(kBias));
    for (uint32_t i = 0; i < 4; ++i) {
      vela::StoreFloat(base, v + 4 * i, VectorMadd(vela::LoadFloat(base, v + 4 * i),
                                                   vela::LoadFloat(base, top + 4 * i), bias.e[i]));
    }
  }
  return call(addr::Vec_Transform, {v});
}

}  // namespace text_draw_detail

namespace tdd = text_draw_detail;

// UIText_BuildColors(text): the colour of each character, the events of kind 0 changing it from their
// position on, one event per character.
PPC_FUNC(UIText_BuildColors) {
  const uint32_t text = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, addr::UIText_BuildColors);
  const uint32_t v = frame.Local(0);
  // Working on a copy keeps the object's own colour field unmodulated for the next build.
  vela::GuestCopy(base, v, text + tdd::kColour, 16);
  const uint32_t own = tdd::ModulateAndPack(call, base, v);
  uint32_t current = own;
  // Each build decides this bit afresh: it is cleared here, and the events of kinds 3, 4, 6, 7 and
  // 8 below set it again.
  tdd::AddFlags(base, text, 0, tdd::kNoLayout);
  const uint32_t buffer = vela::Load32(base, text + tdd::kBuffer);
  uint32_t event = vela::Load32(base, text + tdd::kEvents);
  for (uint32_t i = 0; buffer != 0 && vela::Load8(base, buffer + i) != 0; ++i) {
    // The end record is tested but never stepped over. Since one character takes at most one
    // event, events sharing a position spread out: of two events at 5, the first acts on character
    // 5 and the second on character 6.
    if (event != 0 && int32_t(vela::Load32(base, event)) != tdd::kEndKind &&
        int32_t(vela::Load32(base, event + 4)) <= int32_t(i)) {
      const int32_t kind = int32_t(vela::Load32(base, event));
      const uint32_t argument = vela::Load32(base, event + 8);
      if (kind == 0 && argument == tdd::kOwnColour) {
        current = own;
      } else if (kind == 0 && argument == tdd::kHighlight) {
        // The highlight starts from the current colour, not the object's own, so two highlights in
        // a row shift the hue twice.
        call(addr::ColorU32ToVec4, {v, current});
        call(addr::Color_RgbToHsv, {v});
        double hue = AddS(vela::LoadFloat(base, v), vela::LoadFloat(base, GA(tdd::kHueStep)));
        const double period = vela::LoadFloat(base, GA(tdd::kHuePeriod));
        // A single subtraction brings the hue back after it passes the period, which is enough
        // while the step is no longer than one period.
        if (hue >= period) hue = SubS(hue, period);
        double value = AddS(vela::LoadFloat(base, v + 8), Constant(base, tdd::kValueStep));
        value = std::min(value, double(vela::LoadFloat(base, GA(tdd::kValueLimit))));
        vela::StoreFloat(base, v, float(hue));
        vela::StoreFloat(base, v + 8, float(value));
        call(addr::Color_HsvToRgb, {v});
        current = tdd::ModulateAndPack(call, base, v);
      } else if (kind == 0) {
        call(addr::ColorU32ToVec4, {v, argument});
        current = tdd::ModulateAndPack(call, base, v);
      } else if (kind == 3) {
        // The byte in the string itself becomes a line feed, so event markers must be bound before
        // the colours are built.
        vela::Store8(base, buffer + i, 10);
        tdd::AddFlags(base, text, tdd::kNoLayout, 0);
      } else if (kind == 4 || kind == 6 || kind == 7 || kind == 8) {
        tdd::AddFlags(base, text, tdd::kNoLayout, 0);
      }
      event += 12;
    }
    vela::Store32(base, vela::Load32(base, text + tdd::kColours) + 4 * i, current);
  }
  // This also runs for a null buffer or an empty string, so such a text counts as built and is not
  // rebuilt each frame.
  tdd::AddFlags(base, text, tdd::kColoursBuilt, tdd::kColoursDue);
}

// UIText_UpdateWorldMatrix(text): the local matrix under the draw context's top transform.
PPC_FUNC(UIText_UpdateWorldMatrix) {
  const uint32_t text = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_UpdateWorldMatrix);
  const uint32_t top = call(addr::DrawContext_TopTransform, {Word(base, tdd::kDrawContextPtr)});
  if (top == 0) {
    vela::GuestCopy(base, text + tdd::kWorld, text + tdd::kLocal, 64);
  } else {
    call(addr::Matrix44_Multiply, {text + tdd::kWorld, text + tdd::kLocal, top});
  }
  // The depth is a word of the matrix just written: 488 - 432 = 56 bytes in, which is element 14
  // of 16. It must therefore be copied after the matrix is filled.
  vela::Store32(base, text + tdd::kDepth, vela::Load32(base, text + tdd::kWorldDepth));
  tdd::AddFlags(base, text, 0, tdd::kWorldDue);
}

// UIText_Draw(text): the laid-out text through the text renderer, with culling off meanwhile.
PPC_FUNC(UIText_Draw) {
  const uint32_t text = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::UIText_Draw);
  call(addr::Render_SetCullNone);
  call(addr::UIElement_ApplyRenderState, {text});
  call(addr::TextRenderer_SetFont, {Word(base, tdd::kRendererPtr), vela::Load32(base, text + tdd::kFont)});
  // The matrix must be current before its address is passed below.
  if (vela::Load32(base, text + tdd::kFlags) & tdd::kWorldDue) call(addr::UIText_UpdateWorldMatrix, {text});
  // The eight arguments in the list fill the argument registers, so this ninth one goes through
  // the stack frame.
  frame.Arg<0>(0);
  call(addr::TextRenderer_DrawText,
       {Word(base, tdd::kDrawContextPtr), vela::Load32(base, text + tdd::kBuffer), text + tdd::kWorld,
        vela::Load32(base, text + tdd::kWrap), vela::Load32(base, text + tdd::kColours),
        vela::Load32(base, text + tdd::kLength), vela::Load32(base, text + tdd::kLayout1),
        vela::Load32(base, text + tdd::kLayout2)});
  call(addr::Render_SetCullDefault);
  ctx.r3.u64 = 0;
}

}  // namespace guest
