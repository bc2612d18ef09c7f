// The pie chart element: creation, the definition reader and the copy, the per-frame update that finds the
// shown track ready, the layout (slice total, matrices, depth, draw colour) and the draw of the sectors.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui_scripts/pie_chart/pie_chart.h"
#include "guest/ui_scripts/pie_chart/routines.h"

namespace guest {

namespace pie_chart_detail {

namespace {

using namespace pie_chart;

// Constants of the game's data.
constexpr uint32_t kRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kZeroVector = 0x8200DAF0u, kInitialTint = 0x8200DB00u, kPieScale = 0x8200DB20u;
constexpr uint32_t kHighlightScale = 0x820294D0u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kValueScale = 0x8200D9C8u;
constexpr uint32_t kColourTable = 0x83A4F320u, kArcSegments = 0x83A4F31Cu;
constexpr uint32_t kDrawContext = 0x8481899Cu;
constexpr uint32_t kAllocTagFile = 0x820294A0u, kAllocTagName = 0x820294BCu, kAllocLine = 22;
constexpr uint32_t kMsgNoMemory = 0x82028AD4u;
// Definition children by the hash of their tag, and the mode name of the textured fans.
constexpr uint32_t kTagLineWidth = 0x1EB0D802u, kTagName = 0x3034BF99u, kTagMode = 0x3459EF53u;
constexpr uint32_t kTexturedMode = 0x69DDDF02u;

constexpr uint32_t kRowBytes = 16, kMatrixBytes = 64;
constexpr uint32_t kOutlineVertex = 16, kFanVertex = 24, kFanPrimitive = 5;
constexpr uint32_t kOutlineExtra = 4, kFanExtra = 3;

float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

void CopyRows(uint8_t* base, uint32_t matrix) {
  for (uint32_t row = 0; row < 4; ++row) vela::GuestCopy(base, matrix + kRowBytes * row, GA(kRows[row]), kRowBytes);
}

uint32_t ShownTrack(const uint8_t* base, uint32_t e) {
  return vela::Load32(base, e + kTracks) + kTrackSize * vela::Load32(base, e + kShownTrack);
}

uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16); }

// One sector: its start angle, its size and the number of inner arc points.
struct Sector {
  double start, size;
  uint32_t inner;
};

// The rim point at the angle: x and y from the angle's cosine and sine, z the zero constant.
void RimPoint(Caller& call, uint8_t* base, uint32_t vertex, double angle) {
  call(addr::AngleSinCos, {0, vertex, vertex + 4}, {angle});
  vela::Store32(base, vertex + 8, vela::Load32(base, GA(kZero)));
}

// The n + 2 rim points of a sector from `vertex` on, `stride` bytes apart; each gets the colour, and in a
// fan its texture coordinates are its position.
void RimPoints(Caller& call, uint8_t* base, const Sector& s, uint32_t vertex, uint32_t stride, uint32_t colour,
               bool textured) {
  const uint32_t points = s.inner + 2;
  for (uint32_t j = 0; j < points; ++j) {
    double angle = s.start;
    if (j == points - 1) {
      angle = AddS(s.start, s.size);
    } else if (j > 0) {
      angle = AddS(s.start, DivS(MulS(s.size, double(float(j))), double(float(s.inner + 1))));
    }
    const uint32_t v = vertex + stride * j;
    RimPoint(call, base, v, angle);
    vela::Store32(base, v + 12, colour);
    if (textured) {
      vela::Store32(base, v + 16, vela::Load32(base, v));
      vela::Store32(base, v + 20, vela::Load32(base, v + 4));
    }
  }
}

void Centre(uint8_t* base, uint32_t v, uint32_t colour, bool textured) {
  const uint32_t zero = vela::Load32(base, GA(kZero));
  for (uint32_t i = 0; i < 3; ++i) vela::Store32(base, v + 4 * i, zero);
  vela::Store32(base, v + 12, colour);
  if (textured) {
    vela::Store32(base, v + 16, zero);
    vela::Store32(base, v + 20, zero);
  }
}

}  // namespace

}  // namespace pie_chart_detail

PPC_FUNC(PieChartElement_IsTexturedModeHash) {
  ctx.r3.u64 = ctx.r3.u32 == pie_chart_detail::kTexturedMode ? 1 : 0;
}

PPC_FUNC(PieChartElement_GetTransform) { ctx.r3.u64 = ctx.r3.u32 + pie_chart::kWorldMatrix; }

// () -> a new element, initialised through its class table, with both matrices the unit matrix, the initial
// tint, no track shown and outlines of the unit width; 0, logged, when no memory is left.
PPC_FUNC(PieChartElement_Create) {
  namespace d = pie_chart_detail;
  using namespace pie_chart;
  Caller call(ctx, base, addr::PieChartElement_Create);
  const uint32_t e = call(addr::Mem_AllocTagged, {kSize, GA(d::kAllocTagFile), GA(d::kAllocTagName), d::kAllocLine});
  if (e == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kMsgNoMemory), GA(d::kAllocTagName)});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, e, GA(kClass));
  call.Virtual(e, kOpInitialise);
  vela::Store32(base, e + kKindField, kKind);
  call(addr::TrackHolder_InitFields, {e});
  vela::Store32(base, e + kClassWord, 1);
  d::CopyRows(base, e + kWorldMatrix);
  d::CopyRows(base, e + kTextureMatrix);
  vela::GuestCopy(base, e + kTint, GA(d::kInitialTint), d::kRowBytes);
  for (const uint32_t field : {kShownTrack, kPieFlags, kDrawMode, kImages}) vela::Store32(base, e + field, 0);
  vela::Store32(base, e + kLineWidth, vela::Load32(base, GA(d::kOne)));
  ctx.r3.u64 = e;
}

// (element, definition or 0): the base element and its tracks, then the line width, the name hash and the
// draw mode from the children; other children are passed over, a later one of a tag overwrites an earlier.
PPC_FUNC(UIPieChart_ReadDefinition) {
  namespace d = pie_chart_detail;
  namespace xt = element_xml::xml_text;
  using namespace pie_chart;
  Caller call(ctx, base, addr::UIPieChart_ReadDefinition);
  const uint32_t e = ctx.r3.u32, definition = ctx.r4.u32;
  if (definition == 0) return;
  call(addr::UIElement_ReadPointTracks, {e, definition});
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {definition}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, tag)});
    const uint32_t text = xt::TagText(base, tag);
    if (hash == d::kTagLineWidth) {
      call(addr::Text_ParseFloat, {text});
      vela::StoreFloat(base, e + kLineWidth, float(ctx.f1.f64));
    } else if (hash == d::kTagName) {
      vela::Store32(base, e + kNameHash, call(addr::HashName, {text}));
    } else if (hash == d::kTagMode) {
      const uint32_t mode = call(addr::HashName, {text});
      vela::Store32(base, e + kDrawMode, call(addr::UIPieChart_IsFilledHash, {mode}));
    }
  }
}

// (definition) -> a new element with the definition read through its class table.
PPC_FUNC(PieChartElement_CreateFromXml) {
  Caller call(ctx, base, addr::PieChartElement_CreateFromXml);
  const uint32_t definition = ctx.r3.u32;
  const uint32_t e = call(addr::PieChartElement_Create);
  call.Virtual(e, pie_chart::kOpRead, {definition});
  ctx.r3.u64 = e;
}

// (element): the slice total of the shown track; the texture matrix that maps the unit circle into
// [0, 2k] on both axes; the world matrix (that mapping, the local matrix, then the draw context's top
// transform); the depth; the draw colour from the element colour and the context's colour modulation.
PPC_FUNC(UIPieChart_Layout) {
  namespace d = pie_chart_detail;
  using namespace pie_chart;
  Caller call(ctx, base, addr::UIPieChart_Layout);
  StackFrame<0x50> frame(ctx, base, 3 * d::kMatrixBytes);
  const uint32_t e = ctx.r3.u32;
  PointTrack_SumY(call, ctx, base, d::ShownTrack(base, e));
  const uint32_t dc = vela::Load32(base, GA(d::kDrawContext));
  const uint32_t world = frame.Local(0), scale = frame.Local(d::kMatrixBytes), place = frame.Local(2 * d::kMatrixBytes);
  const uint32_t top = call(addr::DrawContext_TopTransform, {dc});
  if (top != 0) {
    call(addr::Matrix44_Multiply, {world, e + kLocalMatrix, top});
  } else {
    vela::GuestCopy(base, world, e + kLocalMatrix, d::kMatrixBytes);
  }
  const uint32_t k = vela::Load32(base, GA(d::kPieScale));
  d::CopyRows(base, scale);
  vela::Store32(base, scale, k);
  vela::Store32(base, scale + d::kRowBytes + 4, k);
  d::CopyRows(base, place);
  vela::Store32(base, place + 3 * d::kRowBytes, k);
  vela::Store32(base, place + 3 * d::kRowBytes + 4, k);
  call(addr::Matrix44_Multiply, {e + kTextureMatrix, scale, place});
  call(addr::Matrix44_Multiply, {e + kWorldMatrix, e + kTextureMatrix, world});
  vela::Store32(base, e + kDepth, vela::Load32(base, e + kWorldMatrix + 3 * d::kRowBytes + 8));
  const uint32_t clip = call(addr::DrawContext_TopClip, {dc});
  if (clip != 0) {
    const Vec4 colour = LoadVec(base, e + kColour), modulation = LoadVec(base, clip);
    const Vec4 z = LoadVec(base, GA(d::kZeroVector));
    Vec4 out;
    for (int i = 0; i < 4; ++i) out.e[i] = VectorMadd(colour.e[i], modulation.e[i], z.e[i]);
    StoreVec(base, e + kTint, out);
  } else {
    vela::GuestCopy(base, e + kTint, e + kColour, d::kRowBytes);
  }
  vela::Store32(base, e + kFlags, vela::Load32(base, e + kFlags) & ~kFlagLayoutStale);
}

// (element, f1 elapsed time) -> 0: the shown track is valid while the element has tracks, its index lies
// among them and the track is ready; on the first valid frame its reveal restarts and a layout is asked for.
PPC_FUNC(PieChartElement_Update) {
  namespace d = pie_chart_detail;
  using namespace pie_chart;
  Caller call(ctx, base, addr::PieChartElement_Update);
  const uint32_t e = ctx.r3.u32;
  const uint32_t old = vela::Load32(base, e + kPieFlags) & kReady;
  const int32_t index = vela::LoadS32(base, e + kShownTrack);
  const uint32_t track = d::ShownTrack(base, e);
  const bool valid = vela::Load32(base, e + kTracks) != 0 && index >= 0 &&
                     index < vela::LoadS32(base, e + pie_chart::kTrackCount) &&
                     (vela::Load32(base, track + pie_chart::kTrackFlags) & kTrackLoaded) != 0;
  if (valid) {
    vela::Store32(base, e + kPieFlags, vela::Load32(base, e + kPieFlags) | kReady);
    vela::Store32(base, track + pie_chart::kTrackFlags, vela::Load32(base, track + pie_chart::kTrackFlags) | kTrackShown);
    if (old == 0) {
      const uint32_t zero = vela::Load32(base, GA(d::kZero));
      vela::Store32(base, track + kTrackReveal, zero);
      vela::Store32(base, track + kTrackRevealValue, zero);
      vela::Store32(base, e + kFlags, vela::Load32(base, e + kFlags) | kFlagLayoutStale);
    }
  } else {
    vela::Store32(base, e + kPieFlags, vela::Load32(base, e + kPieFlags) & ~kReady);
  }
  call(addr::UIElement_UpdateBase, {e});
  if (valid && (vela::Load32(base, e + kFlags) & kFlagLayoutStale) != 0) call(addr::PieChartElement_Layout, {e});
  ctx.r3.u64 = 0;
}

// (element): each key of the shown track is a sector whose size is its revealed value over the track's high
// end; mode 0 outlines every sector in a table colour, mode 1 fills it with a textured fan (the highlighted
// key enlarged); other modes draw nothing.
PPC_FUNC(PieChartElement_Draw) {
  namespace d = pie_chart_detail;
  using namespace pie_chart;
  Caller call(ctx, base, addr::PieChartElement_Draw);
  StackFrame<0x50> frame(ctx, base, 2 * d::kMatrixBytes);
  const uint32_t e = ctx.r3.u32;
  if ((vela::Load32(base, e + kFlags) & kFlagDraws) == 0 || (vela::Load32(base, e + kPieFlags) & kReady) == 0) return;
  const uint32_t track = d::ShownTrack(base, e);
  const int32_t keys = vela::LoadS32(base, track + kTrackKeys);
  call(addr::Render_SetCullNone);
  call(addr::UIElement_Invalidate, {e});
  call(addr::Render_SetMatrixBVariant, {e + kWorldMatrix});
  const uint32_t tint = call(addr::Vec_Transform, {e + kTint});
  const int32_t highlight = vela::LoadS32(base, e + kHighlight);
  const uint32_t enlarged = frame.Local(0), scaled = frame.Local(d::kMatrixBytes);
  if (highlight >= 0) {
    const float s = d::Constant(base, d::kHighlightScale);
    d::CopyRows(base, scaled);
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t at = scaled + 4 * i;
      vela::StoreFloat(base, at, float(MulS(double(vela::LoadFloat(base, at)), double(s))));
    }
    call(addr::Matrix44_Multiply, {enlarged, scaled, e + kWorldMatrix});
  }
  const double z = MulS(double(vela::LoadFloat(base, track + kTrackTotal)), double(d::Constant(base, d::kValueScale)));
  const double unit = DivS(double(d::Constant(base, d::kOne)), z);
  const double zero = double(d::Constant(base, d::kZero)), segments = double(d::Constant(base, d::kArcSegments));
  const uint32_t mode = vela::Load32(base, e + kDrawMode);
  if (mode == 0 || mode == 1) {
    const bool fans = mode == 1;
    uint32_t images = 0;
    if (fans) {
      call(addr::Render_BindTextureConstantsB0, {e + kTextureMatrix});
      const uint32_t list = vela::Load32(base, e + kImages);
      images = list != 0 ? call(addr::ScriptValue_ArrayCount, {list}) : 0;
    }
    double angle = zero;
    for (int32_t i = 0; i < keys; ++i) {
      call(addr::KeyTrack_KeyValueRevealed, {track, uint32_t(i)});
      double size = MulS(double(float(ctx.f1.f64)), unit);
      if (size < 0.0) size = zero;
      const int32_t n = TruncToS32(MulS(size, segments));
      const d::Sector s{angle, size, n < 1 ? 0u : uint32_t(n)};
      angle = AddS(angle, size);
      if (!fans) {
        const uint32_t colour = d::SwapRedBlue(vela::Load32(base, GA(d::kColourTable) + 4 * (uint32_t(i) & 7)));
        const uint32_t count = s.inner + d::kOutlineExtra;
        const uint32_t v = call(addr::FrameArena_Alloc, {count * d::kOutlineVertex});
        d::Centre(base, v, colour, false);
        d::RimPoints(call, base, s, v + d::kOutlineVertex, d::kOutlineVertex, colour, false);
        d::Centre(base, v + d::kOutlineVertex * (count - 1), colour, false);
        call(addr::UIDraw_SubmitLineStrip, {vela::Load32(base, GA(d::kDrawContext)), v, count},
             {double(vela::LoadFloat(base, e + kLineWidth))});
        continue;
      }
      if (i == highlight) {
        call(addr::Render_SetMatrixBVariant, {enlarged});
        call(addr::Render_BindTextureConstantsB0, {enlarged});
      }
      uint32_t image = 0;
      if (images != 0) {
        image = call(addr::UIEngine_GetTableEntry, {vela::Load32(base, e + kImages), uint32_t(i) % images});
      }
      if (image != 0) {
        call(addr::Render_SetRenderTarget0, {image + 4});
      } else {
        call(addr::Render_ClearRenderTarget0);
      }
      const uint32_t colour = d::SwapRedBlue(tint);
      const uint32_t count = s.inner + d::kFanExtra;
      const uint32_t v = call(addr::FrameArena_Alloc, {count * d::kFanVertex});
      d::Centre(base, v, colour, true);
      d::RimPoints(call, base, s, v + d::kFanVertex, d::kFanVertex, colour, true);
      call(addr::FightAreaDrawHook, {d::kFanPrimitive, count, v});
      if (i == highlight) {
        call(addr::Render_SetMatrixBVariant, {e + kWorldMatrix});
        call(addr::Render_BindTextureConstantsB0, {e + kTextureMatrix});
      }
    }
  }
  call(addr::Render_SetCullDefault);
}

namespace pie_chart {

void PointTrack_SumY(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t track) {
  double sum = double(pie_chart_detail::Constant(base, pie_chart_detail::kZero));
  const int32_t points = vela::LoadS32(base, track + kTrackKeys);
  for (int32_t i = 0; i < points; ++i) {
    call(addr::PointTrack_Y, {track, uint32_t(i)});
    sum = AddS(sum, double(float(ctx.f1.f64)));
  }
  const double smallest = double(pie_chart_detail::Constant(base, kSmallestTotal));
  if (!(sum > smallest)) sum = smallest;
  vela::StoreFloat(base, track + kTrackTotal, float(sum));
}

uint32_t UIPieChart_Clone(Caller& call, uint8_t* base, uint32_t template_element, uint32_t definition) {
  const uint32_t e = call(addr::UIPieChart_Create);
  if (e == 0) return 0;
  call(addr::Console_memcpy, {e, template_element, kSize});
  call(addr::UIElement_CopyLists, {e, template_element});
  vela::Store32(base, e + kSource, template_element);
  vela::Store32(base, e + kTracks, 0);
  vela::Store32(base, e + kTrackCount, 0);
  call.Virtual(e, kOpRead, {definition});
  return e;
}

}  // namespace pie_chart

}  // namespace guest
