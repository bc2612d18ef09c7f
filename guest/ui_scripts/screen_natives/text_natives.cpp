// The natives on text elements (kind 1): the text given directly, by string index or as a number, the style,
// font and wrap width, the typing-out effect, and the laid-out width and line breaks read back.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kTextTable = 372, kRevealTime = 384, kCharacters = 388, kTextWidth = 416, kText = 420;
constexpr uint32_t kUITextRevealRate = 0x83A4F014u;
constexpr uint32_t kSecondaryStringTablePtr = 0x84817E68u;
constexpr uint32_t kNoTextMarker = 0x820232C0u;
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint8_t kLineFeed = 10;

// The kind test: another kind is logged with the element's name.
bool IsText(Caller& call, const uint8_t* base, uint32_t element) {
  if (vela::Load32(base, element + kElementKind) == kTextKind) return true;
  LogChannel(call, kUnplacedMessage, element + kElementName);
  return false;
}

// Whether the text equals the no-text marker, byte by byte up to and including its end.
bool IsNoTextMarker(const uint8_t* base, uint32_t text) {
  const uint32_t marker = GA(kNoTextMarker);
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, text + i);
    if (c != vela::Load8(base, marker + i)) return false;
    if (c == 0) return true;
  }
}

uint32_t LineBreaks(const uint8_t* base, uint32_t element) {
  uint32_t n = 0;
  for (uint32_t at = vela::Load32(base, element + kText);; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) return n;
    if (c == kLineFeed) ++n;
  }
}

float RevealRate(const uint8_t* base) { return vela::LoadFloat(base, GA(kUITextRevealRate)); }
float Characters(const uint8_t* base, uint32_t element) { return float(vela::LoadS32(base, element + kCharacters)); }

}  // namespace

void SetTextAndStyle(Caller& call, const uint8_t* base, uint32_t element, uint32_t text, uint32_t style) {
  if (!IsText(call, base, element)) return;
  if (text != 0 && !IsNoTextMarker(base, text)) {
    call(addr::UIText_SetStyleId, {element, style});
    call(addr::UIText_SetText, {element, text, 0});
    return;
  }
  call(addr::UIText_SetStyleId, {element, 0});
  call(addr::UIText_SetText, {element, GA(kEmptyText), 0});
}

}  // namespace screen_natives

namespace sn = screen_natives;

// UIText_SetTextAndStyle(element, text, style): a null text or the no-text marker empties the element and
// resets its style to 0.
PPC_FUNC(UIText_SetTextAndStyle) {
  const uint32_t element = ctx.r3.u32, text = ctx.r4.u32, style = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  sn::SetTextAndStyle(call, base, element, text, style);
}

PPC_FUNC(UIText_SetTextPlain) {
  const uint32_t element = ctx.r3.u32, text = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIText_SetTextPlain);
  sn::SetTextAndStyle(call, base, element, text, 0);
}

// UITextNative_SetByIndex(element, string index): the text of the index, with the running script's table;
// a null element is logged, and another kind is logged with the element's name hash.
PPC_FUNC(UITextNative_SetByIndex) {
  const uint32_t element = ctx.r3.u32, index = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UITextNative_SetByIndex);
  if (element == 0) {
    sn::LogChannel(call, sn::kUnplacedMessage);
    return;
  }
  if (vela::Load32(base, element + sn::kElementKind) != sn::kTextKind) {
    sn::LogChannel(call, sn::kUnplacedMessage, vela::Load32(base, element + sn::kElementId));
    return;
  }
  vela::Store32(base, element + sn::kTextTable, vela::Load32(base, GA(sn::kSecondaryStringTablePtr)));
  call(addr::UIText_SetTextByIndex, {element, index, 0});
}

PPC_FUNC(UITextNative_SetInt) {
  const uint32_t element = ctx.r3.u32, value = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UITextNative_SetInt);
  if (sn::IsText(call, base, element)) call(addr::UIText_SetInt, {element, value});
}

// UITextNative_SetFloat(element, value, digits): the float takes the second argument's place, so the digits
// are the third integer argument, here and for the text routine.
PPC_FUNC(UITextNative_SetFloat) {
  const uint32_t element = ctx.r3.u32, digits = ctx.r5.u32;
  const double value = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UITextNative_SetFloat);
  if (sn::IsText(call, base, element)) call(addr::UIText_SetFloat, {element, 0, digits}, {value});
}

PPC_FUNC(UITextNative_SetWrapWidth) {
  const uint32_t element = ctx.r3.u32, width = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UITextNative_SetWrapWidth);
  if (sn::IsText(call, base, element)) call(addr::UIText_SetWrapWidth, {element, width});
}

PPC_FUNC(UITextNative_SetFont) {
  const uint32_t element = ctx.r3.u32, font = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (sn::IsText(call, base, element)) call(addr::UIText_SetFont, {element, font});
}

// UITextNative_ShowAll(element): the reveal time at the end of the text, so the whole text shows.
PPC_FUNC(UITextNative_ShowAll) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsText(call, base, element)) return;
  const double shown = DivS(double(sn::Characters(base, element)), double(sn::RevealRate(base)));
  vela::StoreFloat(base, element + sn::kRevealTime,
                   float(AddS(shown, double(vela::LoadFloat(base, GA(sn::kOneFloat))))));
}

// UITextNative_IsAllShown(element): 1 unless the reveal time times the rate falls short of the character
// count by 1.0 or more; 1 for another kind.
PPC_FUNC(UITextNative_IsAllShown) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsText(call, base, element)) {
    ctx.r3.u64 = 1;
    return;
  }
  const float rest = ConsoleNaN(std::fmaf(vela::LoadFloat(base, element + sn::kRevealTime), sn::RevealRate(base),
                                          -sn::Characters(base, element)));
  ctx.r3.u64 = rest < vela::LoadFloat(base, GA(sn::kOneFloat)) ? 0 : 1;
}

PPC_FUNC(UITextNative_GetWidth) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const bool text = sn::IsText(call, base, element);
  ctx.f1.f64 = double(vela::LoadFloat(base, text ? element + sn::kTextWidth : GA(sn::kZeroFloat)));
}

PPC_FUNC(UITextNative_CountLineBreaks) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::IsText(call, base, element) ? sn::LineBreaks(base, element) : 0;
}

PPC_FUNC(UITextNative_HasLineBreak) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::IsText(call, base, element) && sn::LineBreaks(base, element) != 0 ? 1 : 0;
}

}  // namespace guest
