// A list box axis: its properties and vectors read from the screen set, the cursor and window moves with
// clamping and wrapping, the test for the positions just outside the window, and the per-distance offset,
// scale and colour vectors.
#include <cstdlib>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/vector.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_box_axis_detail {

namespace lb = list_box;

int32_t Field(const uint8_t* base, uint32_t axis, uint32_t field) { return int32_t(vela::Load32(base, axis + field)); }
void SetField(uint8_t* base, uint32_t axis, uint32_t field, int32_t v) { vela::Store32(base, axis + field, uint32_t(v)); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }

// x mod w with a division that truncates toward zero (w is not 0).
int32_t Mod(int32_t x, int32_t w) { return WrapSub(x, WrapMul(w, WrapDiv(x, w))); }
int32_t Clamp(int32_t v, int32_t total) {
  if (v < 0) return 0;
  const int32_t last = WrapSub(total, 1);
  return v > last ? last : v;
}

// The walk over the children of an axis node or of its vectors node: (name hash, text) of each.
template <typename Apply>
void ForEachChild(Caller& call, const uint8_t* base, uint32_t node, Apply apply) {
  namespace xt = element_xml::xml_text;
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    apply(child, hash, xt::TagText(base, child));
  }
}

// base^|n| lane by lane, by squaring; `fused` forms each product as a multiply-add with the zero vector.
void Power(uint8_t* base, uint32_t out_address, uint32_t factor, int32_t distance, bool fused) {
  Vec4 result = LoadVec(base, GA(lb::kOnesVector));
  Vec4 b = LoadVec(base, factor);
  const Vec4 zero = LoadVec(base, GA(lb::kZeroVector));
  const auto times = [&](const Vec4& x, const Vec4& y) {
    Vec4 r;
    for (int i = 0; i < 4; ++i) {
      r.e[i] = fused ? VectorMadd(x.e[i], y.e[i], zero.e[i]) : VectorOp(x.e[i], y.e[i], [](float p, float q) { return p * q; });
    }
    return r;
  };
  uint32_t n = distance < 0 ? 0u - uint32_t(distance) : uint32_t(distance);
  while (n != 0) {
    if ((n & 1u) != 0) result = times(b, result);
    n >>= 1;
    b = times(b, b);
  }
  StoreVec(base, out_address, result);
}

}  // namespace list_box_axis_detail

// (axis, delta): the cursor moves by delta, wrapping with either wrap flag and clamped to the axis
// otherwise; the window follows the move or moves just far enough to show the new cursor. A wrapping axis
// of total 0 has no position to wrap to and stays as it is.
PPC_FUNC(UIListBoxAxis_Move) {
  namespace d = list_box_axis_detail;
  namespace lb = list_box;
  const uint32_t axis = ctx.r3.u32;
  const int32_t delta = ctx.r4.s32;
  const int32_t w = d::Field(base, axis, lb::kAxisTotal), v = d::Field(base, axis, lb::kAxisVisible);
  const int32_t s = d::Field(base, axis, lb::kAxisFirst), p = d::Field(base, axis, lb::kAxisCursor);
  const uint32_t flags = vela::Load32(base, axis + lb::kAxisFlags);
  const bool wrap_window = (flags & lb::kWrapWindow) != 0;
  int32_t h;
  if ((flags & (lb::kWrapWindow | lb::kWrapCursor)) != 0) {
    if (w == 0) return;
    h = d::Mod(WrapAdd(WrapAdd(p, w), delta), w);
  } else {
    h = d::Clamp(WrapAdd(p, delta), w);
  }
  if (h == p) return;
  int32_t first = s;
  if ((flags & lb::kWindowFollows) != 0) {
    first = wrap_window ? d::Mod(WrapAdd(WrapAdd(s, w), delta), w) : d::Clamp(WrapAdd(s, delta), w);
  } else if (h >= WrapAdd(s, v)) {
    first = WrapAdd(WrapSub(h, v), 1);
  } else if (h < s) {
    if (!(wrap_window && WrapAdd(h, w) < WrapAdd(s, v))) first = h;
  }
  d::SetField(base, axis, lb::kAxisFirst, first);
  d::SetField(base, axis, lb::kAxisCursor, h);
}

PPC_FUNC(UIListBoxAxis_MoveTo) {
  namespace d = list_box_axis_detail;
  Caller call(ctx, base, addr::UIListBoxAxis_MoveTo);
  const uint32_t axis = ctx.r3.u32;
  const int32_t delta = WrapSub(ctx.r4.s32, d::Field(base, axis, list_box::kAxisCursor));
  call.Tail(addr::UIListBoxAxis_Move, {axis, d::Signed(delta)});
}

// (out, axis, index): the scale factor to the power of the index's distance from the cursor.
PPC_FUNC(UIListBoxAxis_ScaleForIndex) {
  namespace d = list_box_axis_detail;
  Caller call(ctx, base, addr::UIListBoxAxis_ScaleForIndex);
  const uint32_t out = ctx.r3.u32, axis = ctx.r4.u32;
  const int32_t n = int32_t(call(addr::UIListBoxAxis_Distance, {axis, ctx.r5.u64}));
  d::Power(base, out, axis + list_box::kAxisScaleFactor, n, false);
  ctx.r3.u64 = out;
}

// (out, axis, index): the colour factor to the power of the distance, each product a multiply-add.
PPC_FUNC(UIListBoxAxis_ColorForIndex) {
  namespace d = list_box_axis_detail;
  Caller call(ctx, base, addr::UIListBoxAxis_ColorForIndex);
  const uint32_t out = ctx.r3.u32, axis = ctx.r4.u32;
  const int32_t n = int32_t(call(addr::UIListBoxAxis_Distance, {axis, ctx.r5.u64}));
  d::Power(base, out, axis + list_box::kAxisColourFactor, n, true);
  ctx.r3.u64 = out;
}

// (out, axis, index): the offset step times the signed distance from the cursor.
PPC_FUNC(UIListBoxAxis_OffsetForIndex) {
  Caller call(ctx, base, addr::UIListBoxAxis_OffsetForIndex);
  const uint32_t out = ctx.r3.u32, axis = ctx.r4.u32;
  const float n = float(int32_t(call(addr::UIListBoxAxis_Distance, {axis, ctx.r5.u64})));
  const Vec4 step = LoadVec(base, axis + list_box::kAxisOffsetStep);
  Vec4 r;
  for (int i = 0; i < 4; ++i) r.e[i] = VectorOp(step.e[i], n, [](float p, float q) { return p * q; });
  StoreVec(base, out, r);
  ctx.r3.u64 = out;
}

PPC_FUNC(UIListBoxAxis_ReadVectorsXml) {
  namespace d = list_box_axis_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBoxAxis_ReadVectorsXml);
  const uint32_t axis = ctx.r3.u32, node = ctx.r4.u32;
  d::ForEachChild(call, base, node, [&](uint32_t, uint32_t hash, uint32_t text) {
    switch (hash) {
      case lb::kTagBase: call(addr::Text_ParseVector3, {text, axis + lb::kAxisBase}); break;
      case lb::kTagOffsetStep: call(addr::Text_ParseVector3, {text, axis + lb::kAxisOffsetStep}); break;
      case lb::kTagScaleFactor: call(addr::Text_ParseVector3, {text, axis + lb::kAxisScaleFactor}); break;
      case lb::kTagColourFactor: call(addr::Text_ParseVector4, {text, axis + lb::kAxisColourFactor}); break;
      default: break;
    }
  });
}

// (axis, node): the integers and flags of the axis, and its vectors from their own child.
PPC_FUNC(UIListBoxAxis_ReadXml) {
  namespace d = list_box_axis_detail;
  namespace lb = list_box;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIListBoxAxis_ReadXml);
  const uint32_t axis = ctx.r3.u32, node = ctx.r4.u32;
  d::ForEachChild(call, base, node, [&](uint32_t child, uint32_t hash, uint32_t text) {
    const auto flag = [&](uint32_t mask) { call(addr::Text_ParseBoolIntoFlags, {text, axis + lb::kAxisFlags, mask}); };
    switch (hash) {
      case lb::kTagTotal: d::SetField(base, axis, lb::kAxisTotal, xt::Number(base, text)); break;
      case lb::kTagVisible: d::SetField(base, axis, lb::kAxisVisible, xt::Number(base, text)); break;
      case lb::kTagFirst: d::SetField(base, axis, lb::kAxisFirst, xt::Number(base, text)); break;
      case lb::kTagCursor: d::SetField(base, axis, lb::kAxisCursor, xt::Number(base, text)); break;
      case lb::kTagWrapWindow: flag(lb::kWrapWindow); break;
      case lb::kTagWrapCursor: flag(lb::kWrapCursor); break;
      case lb::kTagWindowFollows: flag(lb::kWindowFollows); break;
      case lb::kTagVectors: call(addr::UIListBoxAxis_ReadVectorsXml, {axis, child}); break;
      default: break;
    }
  });
}

}  // namespace guest
