// The range value of the slider elements, the float accessors of its fields, the lookup of a slider kind name,
// and the group step that runs an element's own step and then advances its parts.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace ui_group_detail {

constexpr uint32_t kDisplayedOffset = 0x82004BCCu;
constexpr uint32_t kDoubleListThreshold = 0x820227ACu;
constexpr uint32_t kKindNames = 0x83A4EC40u;

constexpr uint32_t kUIElementDrawChildren = ::guest::addr::UIElement_DrawChildren;
constexpr uint32_t kDrawContextTopBlendMode = ::guest::addr::DrawContext_TopBlendMode;
constexpr uint32_t kDrawContextPushTransform = ::guest::addr::DrawContext_PushTransform;
constexpr uint32_t kDrawContextPopTransform = ::guest::addr::DrawContext_PopTransform;

// Flag bits of an element's flag word (+112).
constexpr uint32_t kOneShot10 = 0x10, kOneShot20 = 0x20, kSecondPassMark = 0x2;
constexpr uint32_t kPartSecondPass = 0x800, kPartNeedsStep = 0x38, kSkipType2Parts = 0x20000;

inline void StoreFloatArg(vela::PPCContext& ctx, uint8_t* base, uint32_t field) {
  uie::StoreF(base, ctx.r3.u32 + field, float(ctx.f1.f64));
  ctx.r3.u64 = 0;
}

// The part at index i of an element's part list (+400).
inline uint32_t PartAt(Caller& call, const uint8_t* base, uint32_t element, int32_t i) {
  return vela::Load32(base, call(uie::kDynArrayAt, {vela::Load32(base, element + 400), S(i)}));
}
inline int32_t PartCount(const uint8_t* base, uint32_t element) {
  return vela::LoadS32(base, vela::Load32(base, element + 400));
}

}  // namespace ui_group_detail

namespace ugd = ui_group_detail;

// UIObject_SetRangeValue(element, v, also_displayed): stores v, clamped to the range, as a fraction of it.
PPC_FUNC(UIObject_SetRangeValue) {
  const uint32_t element = ctx.r3.u32;
  const bool also_displayed = ctx.r5.u32 != 0;
  double v = ctx.f1.f64;
  const float lo = uie::LoadF(base, element + 384);
  const float hi = uie::LoadF(base, element + 388);
  if (double(lo) > v) {
    v = lo;
  } else if (v > double(hi)) {
    v = hi;
  }
  if (hi == lo) {
    StackFrame<0x60> frame(ctx, base, 0);
    {
      Caller log(ctx, base, addr::UIObject_SetRangeValue);
      uie::LogA(log, 0x8202275Cu);
    }
    ctx.r3.u64 = 0;
    return;
  }
  const float t = float(DivS(SubS(v, lo), SubS(hi, lo)));
  uie::StoreF(base, element + 372, t);
  if (also_displayed) uie::StoreF(base, element + 376, float(SubS(t, uie::LoadF(base, GA(ugd::kDisplayedOffset)))));
  ctx.r3.u64 = 0;
}

PPC_FUNC(GetFloatAt372) { ctx.f1.f64 = uie::LoadF(base, ctx.r3.u32 + 372); }
PPC_FUNC(GetFloatAt384) { ctx.f1.f64 = uie::LoadF(base, ctx.r3.u32 + 384); }
PPC_FUNC(SetFloatAt384) { ugd::StoreFloatArg(ctx, base, 384); }
PPC_FUNC(GetFloatAt388) { ctx.f1.f64 = uie::LoadF(base, ctx.r3.u32 + 388); }
PPC_FUNC(GetFloatAt392) { ctx.f1.f64 = uie::LoadF(base, ctx.r3.u32 + 392); }
PPC_FUNC(SetFloatAt388) { ugd::StoreFloatArg(ctx, base, 388); }
PPC_FUNC(SetFloatAt392) { ugd::StoreFloatArg(ctx, base, 392); }
PPC_FUNC(SetFloatAt396) { ugd::StoreFloatArg(ctx, base, 396); }

// NameTable3_Find(name): the index of the slider kind name that equals the text, or -1.
PPC_FUNC(NameTable3_Find) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::NameTable3_Find);
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t kind_name = vela::Load32(base, GA(ugd::kKindNames) + 4 * uint32_t(i));
    if (int32_t(call(uie::kConsoleStrcmp, {kind_name, name})) == 0) {
      uie::SetResult(ctx, i);
      return;
    }
  }
  uie::SetResult(ctx, -1);
}

// UiGroup_UpdateChildren(element, dt): the element's own step, then its one-shot flags, second-pass mark and
// tint handed to the parts under the element's transform, and every part that asks for it stepped.
PPC_FUNC(UiGroup_UpdateChildren) {
  const uint32_t element = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiGroup_UpdateChildren);
  ctx.f1.f64 = dt;
  call(ugd::kUIElementDrawChildren, {element});

  const uint32_t flags_word = element + 112;
  uint32_t passed = 0;
  if (vela::Load32(base, flags_word) & ugd::kOneShot10) {
    uie::ClearBits(base, flags_word, ugd::kOneShot10);
    passed += ugd::kOneShot10;
  }
  if (vela::Load32(base, flags_word) & ugd::kOneShot20) {
    uie::ClearBits(base, flags_word, ugd::kOneShot20);
    passed += ugd::kOneShot20;
  }
  const uint32_t dc = vela::Load32(base, GA(uie::kDrawContextPtr));
  const uint32_t blend = call(ugd::kDrawContextTopBlendMode, {dc});
  const uint32_t second = vela::Load32(base, flags_word) & blend & ugd::kSecondPassMark;
  call(ugd::kDrawContextPushTransform, {dc, element + 288});

  for (int32_t i = 0; i < ugd::PartCount(base, element); ++i) {
    const uint32_t part = ugd::PartAt(call, base, element, i);
    const uint32_t part_flags = part + 112;
    if (passed != 0) uie::OrWord(base, part_flags, passed);
    if (vela::Load32(base, part_flags) & second) uie::OrWord(base, part_flags, ugd::kPartSecondPass);
    if (vela::Load32(base, part_flags) & ugd::kPartNeedsStep) {
      vela::GuestCopy(base, part + 160, element + 160, 16);
      ctx.f1.f64 = dt;
      call.Virtual(part, 5);
      uie::ClearBits(base, flags_word, ugd::kPartNeedsStep);
    }
  }
  call(ugd::kDrawContextPopTransform, {dc});
  ctx.r3.u64 = 0;
}

// UiGroup_CollectChildren(element, list): appends the element's parts to a draw list, each twice while the
// value fraction is at or above the threshold. The list's room is the caller's affair.
PPC_FUNC(UiGroup_CollectChildren) {
  const uint32_t element = ctx.r3.u32;
  const uint32_t list = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiGroup_CollectChildren);
  auto append = [&](uint32_t part) {
    const int32_t count = vela::LoadS32(base, list + 4);
    vela::Store32(base, vela::Load32(base, list + 8) + 4 * uint32_t(count), part);
    vela::Store32(base, list + 4, uint32_t(count + 1));
  };
  for (int32_t i = 0; i < ugd::PartCount(base, element); ++i) {
    const uint32_t part = ugd::PartAt(call, base, element, i);
    const bool skipped =
        vela::Load32(base, part + 16) == 2 && (vela::Load32(base, element + 112) & ugd::kSkipType2Parts) != 0;
    if (!skipped) append(part);
    if (!(uie::LoadF(base, element + 372) < uie::LoadF(base, GA(ugd::kDoubleListThreshold)))) append(part);
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
