// The slider element: creation in its three variants, copying with its parts, the controller's direction
// buttons stepping its value, adding and removing parts, and the three per-frame steps that glide the shown
// value and place or stretch the indicator part.
#include <bit>
#include <cmath>

#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace slider_detail {

constexpr uint32_t kSourceText = 0x82022944u;
constexpr uint32_t kTagText = 0x82022960u;
constexpr uint32_t kBadKindMessage = 0x82022974u;
constexpr uint32_t kBadPartKindMessage = 0x820227B0u;
constexpr uint32_t kNoSuchPartMessage = 0x820227E8u;

constexpr uint32_t kVerticalMark = 0x8200B52Cu;  // the +184 value of a slider stepped by up and down
constexpr uint32_t kCentringFactor = 0x82000AD8u;
constexpr uint32_t kSelectMask = 0x8200DB80u;
constexpr uint32_t kPermuteControl = 0x8200DA70u;

constexpr uint32_t kUIElementCreate = ::guest::addr::UIElement_Create;
constexpr uint32_t kUIElementClone = ::guest::addr::UIElement_Clone;
constexpr uint32_t kUIElementSetText = ::guest::addr::UIElement_SetText;
constexpr uint32_t kUIElementSendEvent = ::guest::addr::UIElement_SendEvent;
constexpr uint32_t kUIElementComputeWorldMatrix = ::guest::addr::UIElement_ComputeWorldMatrix;
constexpr uint32_t kUISliderLayoutParts = ::guest::addr::UISlider_LayoutParts;
constexpr uint32_t kSelectSlotA = ::guest::addr::UIObject_SelectSlotA;
constexpr uint32_t kSelectSlotB = ::guest::addr::UIObject_SelectSlotB;
constexpr uint32_t kGraphicGetRect = ::guest::addr::Graphic_GetRect;
constexpr uint32_t kGraphicSetRect = ::guest::addr::Graphic_SetRect;

constexpr uint32_t kValueChangedEvent = 0xD1993CBFu;
constexpr uint32_t kValueShownEvent = 0x69255BDAu;

// Flag bits of the slider's flag word (+112).
constexpr uint32_t kSecondButtonSet = 0x100, kTakesInput = 0x40000, kGlides = 0x80000;
constexpr uint32_t kThumbPlaced = 0x10000000u, kFillChanged = 0x10;
constexpr uint32_t kNewPartFlags = 0x28000000u;

struct Variant {
  uint32_t size;
  uint32_t line;
  uint32_t vtable;
};
constexpr Variant kVariants[3] = {{432, 49, 0x820228B0u}, {432, 60, 0x820228E0u}, {416, 71, 0x82022910u}};

// Defaults of a new slider: field, game-data constant.
constexpr uint32_t kDefaults[][2] = {{372, 0x82000AA0u}, {376, 0x82022940u}, {380, 0x82000A2Cu},
                                     {384, 0x82000AA0u}, {388, 0x82000A30u}, {392, 0x82004B84u},
                                     {396, 0x8200D9C8u}};

inline bool IsIndicatorKind(uint32_t kind) { return kind >= 3 && kind <= 5; }

inline bool IsVertical(const uint8_t* base, uint32_t slider) {
  return uie::LoadF(base, slider + 184) == uie::LoadF(base, GA(kVerticalMark));
}

// The 16 bytes of the vector (first, c, c, c) as they lie in memory, c being the zero constant.
inline void SplatFirst(const uint8_t* base, float first, uint8_t out[16]) {
  const uint32_t c = vela::Load32(base, GA(uie::kZeroFloat));
  const uint32_t words[4] = {std::bit_cast<uint32_t>(first), c, c, c};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b) out[4 * w + b] = uint8_t(words[w] >> (24 - 8 * b));
}

// Replaces the lanes of the vector at `address` that the select mask picks with those of (first, c, c, c).
inline void SelectIntoVector(uint8_t* base, uint32_t address, float first) {
  uint8_t value[16];
  SplatFirst(base, first, value);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t mask = vela::Load8(base, GA(kSelectMask) + i);
    const uint8_t old = vela::Load8(base, address + i);
    vela::Store8(base, address + i, uint8_t((old & ~mask) | (value[i] & mask)));
  }
}

// Moves the shown fraction (+376) toward the value fraction (+372) by speed x dt, without passing it; at once
// when the slider does not glide.
inline void Glide(uint8_t* base, uint32_t slider, double dt) {
  const float target = uie::LoadF(base, slider + 372);
  if ((vela::Load32(base, slider + 112) & kGlides) == 0) {
    uie::StoreF(base, slider + 376, target);
    return;
  }
  // One fused step on the full double time step, rounded once to single.
  const float shown = uie::LoadF(base, slider + 376);
  const float speed = uie::LoadF(base, slider + 396);
  if (target > shown) {
    const float t = float(MaddS(speed, dt, shown));
    uie::StoreF(base, slider + 376, t);
    if (t > target) uie::StoreF(base, slider + 376, target);
  } else if (shown > target) {
    const float t = float(uie::NegMsubS(speed, dt, shown));
    uie::StoreF(base, slider + 376, t);
    if (t < target) uie::StoreF(base, slider + 376, target);
  }
}

inline uint32_t PartList(const uint8_t* base, uint32_t slider) { return vela::Load32(base, slider + 400); }

inline void AppendPart(Caller& call, uint8_t* base, const StackFrame<0x60>& frame, uint32_t list,
                       uint32_t part) {
  vela::Store32(base, frame.Local(0), part);
  call(uie::kDynArrayAppend, {list, frame.Local(0)});
}

}  // namespace slider_detail

namespace sld = slider_detail;

// UISlider_Create(kind): a slider of variant 0, 1 or 2 with an empty part list and the default range.
PPC_FUNC(UISlider_Create) {
  const uint32_t kind = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UISlider_Create);
  if (kind > 2) {
    uie::LogChannel(call, sld::kBadKindMessage, {kind});
    ctx.r3.u64 = 0;
    return;
  }
  const sld::Variant& v = sld::kVariants[kind];
  const uint32_t slider = call(uie::kMemAllocTagged, {v.size, GA(sld::kSourceText), GA(sld::kTagText), v.line});
  if (slider == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, slider, GA(v.vtable));
  call.Virtual(slider, 1);
  vela::Store32(base, slider + 20, 4);
  vela::Store32(base, slider + 400, call(uie::kDynArrayCreate, {4, 4}));
  vela::Store32(base, slider + 368, kind);
  uie::OrWord(base, slider + 112, 0x80100u);
  vela::Store32(base, slider + 404, 0);
  for (const auto& d : sld::kDefaults) vela::Store32(base, slider + d[0], vela::Load32(base, GA(d[1])));
  ctx.r3.u64 = slider;
}

// UISlider_Clone(source): a new slider of the source's kind with the source's fields and text, and its own
// list of copies of the source's parts; the indicator is the first copied part of an indicator kind.
PPC_FUNC(UISlider_Clone) {
  const uint32_t source = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UISlider_Clone);
  const uint32_t kind = vela::Load32(base, source + 368);
  const uint32_t slider = call(addr::UISlider_Create, {kind});
  if (kind > 2) {
    uie::LogChannel(call, sld::kBadKindMessage, {kind});
    call(uie::kMemFreeTagged, {slider});
    ctx.r3.u64 = 0;
    return;
  }
  if (slider == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t list = sld::PartList(base, slider);
  call(uie::kConsoleMemcpy, {slider, source, sld::kVariants[kind].size});
  call(sld::kUIElementSetText, {slider, source});
  vela::Store32(base, slider + 400, list);
  call(uie::kDynArrayClear, {list});
  // The copied indicator still names the source's part; only a part of the new list may stand there.
  vela::Store32(base, slider + 404, 0);

  const uint32_t source_list = sld::PartList(base, source);
  for (int32_t i = 0; i < vela::LoadS32(base, source_list); ++i) {
    const uint32_t part = vela::Load32(base, call(uie::kDynArrayAt, {source_list, S(i)}));
    const uint32_t copy = call(sld::kUIElementClone, {part});
    if (copy == 0) continue;
    sld::AppendPart(call, base, frame, list, copy);
    if (sld::IsIndicatorKind(vela::Load32(base, copy + 16))) vela::Store32(base, slider + 404, copy);
  }
  for (int32_t i = 0; i < vela::LoadS32(base, list); ++i) {
    const uint32_t part = vela::Load32(base, call(uie::kDynArrayAt, {list, S(i)}));
    if (sld::IsIndicatorKind(vela::Load32(base, part + 16))) {
      vela::Store32(base, slider + 404, part);
      break;
    }
  }
  ctx.r3.u64 = slider;
}

// UISlider_HandleInput(slider): steps the value by one press of a direction button of the slider's axis and
// tells the slider's tree that the value changed.
PPC_FUNC(UISlider_HandleInput) {
  const uint32_t slider = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UISlider_HandleInput);
  const uint32_t flags = vela::Load32(base, slider + 112);
  if ((flags & sld::kTakesInput) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t test = (flags & sld::kSecondButtonSet) ? sld::kSelectSlotB : sld::kSelectSlotA;
  auto pressed = [&](uint32_t mask) {
    return call(test, {vela::Load32(base, GA(uie::kUserInputPtr)), mask}) != 0;
  };
  bool up1 = pressed(0x2) || pressed(0x8000);
  bool down1 = !up1 && (pressed(0x4) || pressed(0x10000));
  bool down2 = pressed(0x8) || pressed(0x20000);
  bool up2 = !down2 && (pressed(0x10) || pressed(0x40000));
  if (sld::IsVertical(base, slider)) {
    down2 = up2 = false;
  } else {
    up1 = down1 = false;
  }
  const float lo = uie::LoadF(base, slider + 384);
  const float hi = uie::LoadF(base, slider + 388);
  const float step = uie::LoadF(base, slider + 392);
  float v = float(MaddS(SubS(hi, lo), uie::LoadF(base, slider + 372), lo));
  if (down1 || down2) {
    v = float(SubS(v, step));
    if (v < lo) v = lo;
  } else if (up1 || up2) {
    v = float(AddS(v, step));
    if (v > hi) v = hi;
  } else {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.f1.f64 = v;
  call(addr::UIObject_SetRangeValue, {slider, 0, 0});
  call(sld::kUIElementSendEvent, {slider, sld::kValueChangedEvent, 1});
  call(sld::kUIElementSendEvent, {slider, sld::kValueShownEvent, 1});
  ctx.r3.u64 = 0;
}

// UISlider_AddPart(slider, kind, a, b): a new graphic part of the kind, set up with (a, b); a part of an
// indicator kind becomes the indicator.
PPC_FUNC(UISlider_AddPart) {
  const uint32_t slider = ctx.r3.u32;
  const int32_t kind = ctx.r4.s32;
  const uint64_t a = ctx.r5.u64;
  const uint64_t b = ctx.r6.u64;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UISlider_AddPart);
  if (kind < 0 || kind > 5) {
    uie::LogChannel(call, sld::kBadPartKindMessage, {S(kind)});
    uie::SetResult(ctx, -1);
    return;
  }
  const uint32_t part = call(sld::kUIElementCreate, {0});
  if (part == 0) {  // no element to add: the slider stays as it was
    uie::SetResult(ctx, -1);
    return;
  }
  call.Virtual(part, 10, {a, b});
  vela::Store32(base, part + 16, uint32_t(kind));
  if (sld::IsIndicatorKind(uint32_t(kind))) vela::Store32(base, slider + 404, part);
  sld::AppendPart(call, base, frame, sld::PartList(base, slider), part);
  call(sld::kUISliderLayoutParts, {slider});
  uie::OrWord(base, part + 112, sld::kNewPartFlags);
  ctx.r3.u64 = 0;
}

// UISlider_RemovePart(slider, kind): destroys the first part of the kind.
PPC_FUNC(UISlider_RemovePart) {
  const uint32_t slider = ctx.r3.u32;
  const int32_t kind = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UISlider_RemovePart);
  if (kind < 0 || kind > 5) {
    uie::LogChannel(call, sld::kBadPartKindMessage, {S(kind)});
    uie::SetResult(ctx, -1);
    return;
  }
  const uint32_t list = sld::PartList(base, slider);
  for (int32_t i = 0; i < vela::LoadS32(base, list); ++i) {
    const uint32_t part = vela::Load32(base, call(uie::kDynArrayAt, {list, S(i)}));
    if (vela::Load32(base, part + 16) != uint32_t(kind)) continue;
    call.Virtual(part, 4);
    call(uie::kDynArrayRemoveAt, {list, S(i)});
    if (sld::IsIndicatorKind(uint32_t(kind))) vela::Store32(base, slider + 404, 0);
    ctx.r3.u64 = 0;
    return;
  }
  uie::LogA(call, sld::kNoSuchPartMessage, {S(kind)});
  ctx.r3.u64 = 0;
}

// UISlider_Update(slider, dt): the plain variant's step is the group step alone.
PPC_FUNC(UISlider_Update) {
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  ctx.f1.f64 = dt;
  Caller(ctx, base, addr::UISlider_Update)(addr::UiGroup_UpdateChildren, {ctx.r3.u64});
  ctx.r3.u64 = 0;
}

// UISlider_UpdateThumb(slider, dt): glides the shown value and moves the indicator along the slider's axis.
PPC_FUNC(UISlider_UpdateThumb) {
  const uint32_t slider = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UISlider_UpdateThumb);
  ctx.f1.f64 = dt;
  call(addr::UiGroup_UpdateChildren, {slider});
  if (uie::LoadF(base, slider + 376) == uie::LoadF(base, slider + 372)) {
    vela::Store32(base, slider + 380, vela::Load32(base, slider + 372));
    ctx.r3.u64 = 0;
    return;
  }
  sld::Glide(base, slider, dt);
  const uint32_t indicator = vela::Load32(base, slider + 404);
  if (indicator != 0) {
    const float t = uie::LoadF(base, slider + 376);
    const float x =
        float(SubS(t, MulS(uie::LoadF(base, indicator + 144), uie::LoadF(base, GA(sld::kCentringFactor)))));
    if (sld::IsVertical(base, slider)) {
      uie::StoreF(base, indicator + 132, x);
    } else {
      sld::SelectIntoVector(base, indicator + 128, x);
    }
    call(sld::kUIElementComputeWorldMatrix, {indicator});
  }
  uie::OrWord(base, slider + 112, sld::kThumbPlaced);
  ctx.r3.u64 = 0;
}

// UISlider_UpdateFill(slider, dt): glides the shown value and stretches the indicator and its rectangle in
// proportion to it, then runs the group step with the change passed on to the parts.
PPC_FUNC(UISlider_UpdateFill) {
  const uint32_t slider = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::UISlider_UpdateFill);
  if (uie::LoadF(base, slider + 376) == uie::LoadF(base, slider + 372)) {
    ctx.f1.f64 = dt;
    call(addr::UiGroup_UpdateChildren, {slider});
    vela::Store32(base, slider + 380, vela::Load32(base, slider + 372));
    ctx.r3.u64 = 0;
    return;
  }
  sld::Glide(base, slider, dt);
  const uint32_t indicator = vela::Load32(base, slider + 404);
  if (indicator != 0) {
    const float t = uie::LoadF(base, slider + 376);
    sld::SelectIntoVector(base, indicator + 144, float(MulS(t, uie::LoadF(base, slider + 416))));
    const uint32_t rect = frame.Local(0);
    call(sld::kGraphicGetRect, {indicator, rect});
    uint8_t r[16], fill[16], p[16];
    vela::GuestRead(base, rect, r, 16);
    sld::SplatFirst(base, t, fill);
    for (uint32_t i = 0; i < 16; ++i) {
      const uint8_t k = vela::Load8(base, GA(sld::kPermuteControl) + i);
      p[i] = (k & 0x10) ? fill[k & 15] : r[k & 15];
    }
    vela::GuestWrite(base, rect, p, 16);
    call(sld::kGraphicSetRect, {indicator, rect});
    call(sld::kUIElementComputeWorldMatrix, {indicator});
  }
  uie::OrWord(base, slider + 112, sld::kFillChanged);
  ctx.f1.f64 = dt;
  call(addr::UiGroup_UpdateChildren, {slider});
  ctx.r3.u64 = 0;
}

}  // namespace guest
