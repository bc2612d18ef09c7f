// Vector easing and the element transitions: a record of four start and end vector pairs (position, size
// factor, rotation, colour factor) blended along the curves of the screen's transition settings and written
// into the element, the reset and commit of such a record, the settings read from a screen set, and the
// search of a container's element chain by key.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace transitions_detail {

namespace en = element_natives;

// The chain search's message when a container holds no chain.
constexpr uint32_t kNoChainMessage = 0x82029474u;
// The all-ones vector that a reset gives the odd pairs.
constexpr uint32_t kResetOdd = en::kOnesVector;

void CopyVector(uint8_t* base, uint32_t to, uint32_t from) { StoreVec(base, to, LoadVec(base, from)); }

double Constant(const uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, GA(address))); }

}  // namespace transitions_detail

PPC_FUNC(Vec4_Ease) {
  namespace tr = transitions_detail;
  Caller call(ctx, base, addr::Vec4_Ease);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, from = ctx.r4.u32, to = ctx.r5.u32, kind = ctx.r6.u32;
  const double position = ctx.f1.f64;
  ctx.r6.u64 = kind;
  call.FloatsOnly(addr::Ease_Interpolate,
                  {tr::Constant(base, tr::en::kZeroFloat), tr::Constant(base, tr::en::kOneFloat), position});
  const float eased = float(ctx.f1.f64);
  const Vec4 a = LoadVec(base, from), b = LoadVec(base, to), zero = LoadVec(base, GA(tr::en::kZeroVector));
  Vec4 result;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float difference = VectorOp(b.e[lane], a.e[lane], [](double p, double q) { return p - q; });
    const float scaled = VectorMadd(eased, difference, zero.e[lane]);
    result.e[lane] = VectorOp(scaled, a.e[lane], [](double p, double q) { return p + q; });
  }
  StoreVec(base, out, result);
}

PPC_FUNC(TransitionPairs_Reset) {
  namespace tr = transitions_detail;
  namespace t = element_natives::transition;
  const uint32_t record = ctx.r3.u32;
  const uint32_t zero = GA(tr::en::kZeroVector), ones = GA(tr::kResetOdd);
  for (const uint32_t pair : {t::kPosition, t::kSize, t::kRotation, t::kColour}) {
    const uint32_t value = (pair == t::kSize || pair == t::kColour) ? ones : zero;
    tr::CopyVector(base, record + pair, value);
    tr::CopyVector(base, record + pair + t::kEnd, value);
  }
}

// The blend of the four pairs at a progress, each along its channel's curve of the current settings: the
// position and the rotation are written as they are, the size and the colour as factors of the element's
// authored size and colour; then the element's transform and layout are marked stale.
PPC_FUNC(ElementTransition_Apply) {
  namespace tr = transitions_detail;
  namespace t = element_natives::transition;
  namespace s = element_natives::settings;
  namespace el = element_natives::element;
  Caller call(ctx, base, addr::ElementTransition_Apply);
  StackFrame<0x60> frame(ctx, base, 4 * 16);
  const uint32_t record = ctx.r3.u32;
  const double progress = ctx.f1.f64;
  const uint32_t current = vela::Load32(base, GA(s::kCurrent));
  const uint32_t blended[4] = {frame.Local(0), frame.Local(16), frame.Local(32), frame.Local(48)};
  const uint32_t pairs[4] = {t::kPosition, t::kSize, t::kRotation, t::kColour};
  const uint32_t curves[4] = {s::kPositionCurve, s::kSizeCurve, s::kRotationCurve, s::kColourCurve};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t from = record + pairs[i], to = from + t::kEnd;
    const uint32_t kind = vela::Load32(base, current + curves[i]);
    if (pairs[i] == t::kColour) {
      // The colour pair eases through this folder's own vector easing, the others through the element's.
      call(addr::Vec4_Ease, {blended[i], from, to, kind}, {progress});
    } else {
      ctx.r7.u64 = kind;
      call(addr::Vector_Ease, {blended[i], from, to}, {progress});
    }
  }
  const uint32_t target = vela::Load32(base, record + t::kElement);
  tr::CopyVector(base, target + el::kPosition, blended[0]);
  Vec4 size = LoadVec(base, blended[1]);
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const float authored = vela::LoadFloat(base, target + el::kAuthoredSize + 4 * lane);
    size.e[lane] = VectorOp(size.e[lane], authored, [](double p, double q) { return p * q; });
  }
  StoreVec(base, target + el::kSize, size);
  tr::CopyVector(base, target + el::kRotation, blended[2]);
  const Vec4 factor = LoadVec(base, blended[3]), zero = LoadVec(base, GA(tr::en::kZeroVector));
  Vec4 colour;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float authored = vela::LoadFloat(base, target + el::kAuthoredColour + 4 * lane);
    colour.e[lane] = VectorMadd(factor.e[lane], authored, zero.e[lane]);
  }
  StoreVec(base, target + el::kColour, colour);
  vela::Store32(base, target + el::kState,
                vela::Load32(base, target + el::kState) | el::kTransformAndLayoutStale);
}

PPC_FUNC(UIObject_FindInChainByKey) {
  namespace tr = transitions_detail;
  namespace el = element_natives::element;
  Caller call(ctx, base, addr::UIObject_FindInChainByKey);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t container = ctx.r3.u32, key = ctx.r4.u32;
  uint32_t element = vela::Load32(base, container + el::kChainFirst);
  if (element == 0) {
    call(addr::DebugLogPrintA, {GA(tr::kNoChainMessage)});
    ctx.r3.u64 = 0;
    return;
  }
  while (vela::Load32(base, element + el::kChainNext) != 0 && vela::Load32(base, element + el::kKey) != key) {
    element = vela::Load32(base, element + el::kChainNext);
  }
  ctx.r3.u64 = vela::Load32(base, element + el::kKey) == key ? element : 0;
}

PPC_FUNC(TransitionPairs_ApplyAndCommit) {
  namespace tr = transitions_detail;
  namespace t = element_natives::transition;
  Caller call(ctx, base, addr::TransitionPairs_ApplyAndCommit);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  call(addr::ElementTransition_Apply, {record}, {ctx.f1.f64});
  for (const uint32_t pair : {t::kPosition, t::kSize, t::kRotation, t::kColour}) {
    tr::CopyVector(base, record + pair, record + pair + t::kEnd);
  }
}

// (settings r3, XML element r4): the five settings words of a screen, or of a list box, read from the screen
// set: each channel's curve named there (linear when none is), and the progress, finished (the unit constant)
// unless the screen set says otherwise.
PPC_FUNC(TransitionSettings_Read) {
  namespace tr = transitions_detail;
  namespace s = element_natives::settings;
  Caller call(ctx, base, addr::TransitionSettings_Read);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t settings = ctx.r3.u32, element = ctx.r4.u32;
  const uint32_t curves[4] = {s::kPositionCurve, s::kSizeCurve, s::kRotationCurve, s::kColourCurve};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t text = call(addr::Xml_GetAttributeString, {element, GA(s::kCurveNames[i]), 0});
    uint32_t kind = 0;
    if (text != 0) kind = call(addr::Ease_KindFromHash, {call(addr::HashName, {text})});
    vela::Store32(base, settings + curves[i], kind);
  }
  call(addr::XmlElement_FloatOrDefault, {element, GA(s::kProgressName)}, {tr::Constant(base, tr::en::kOneFloat)});
  vela::StoreFloat(base, settings + s::kProgress, float(ctx.f1.f64));
}

// The per-frame step: an enabled element takes the blend at the current progress until the progress
// reaches the unit constant.
PPC_FUNC(ElementTransition_Update) {
  namespace tr = transitions_detail;
  namespace t = element_natives::transition;
  namespace el = element_natives::element;
  const uint32_t record = ctx.r3.u32;
  const uint32_t target = vela::Load32(base, record + t::kElement);
  if (target != 0 && (vela::Load32(base, target + el::kState) & el::kTransitionsOn) != 0) {
    const uint32_t current = vela::Load32(base, GA(element_natives::settings::kCurrent));
    const double progress = double(vela::LoadFloat(base, current + element_natives::settings::kProgress));
    if (progress < tr::Constant(base, tr::en::kOneFloat)) {
      Caller call(ctx, base, tr::en::kUnplacedRoutine);
      StackFrame<0x60> frame(ctx, base);
      call(addr::ElementTransition_Apply, {record}, {progress});
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
