// The chart's layout (world matrix, depth, data ranges, the data and texture matrices, the draw colour), its
// area and ribbon passes, and its copy from a template.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_chart {

namespace {

using namespace plots;

constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint32_t kRangeMin = 0x8200E3D4u, kRangeMax = 0x820277B0u;
constexpr uint32_t kSpanLow = 0x8201EB70u, kSpanHigh = 0x82004BCCu;
constexpr uint32_t kYScale = 0x82000A2Cu, kYOffset = 0x8201ED00u, kHeadroom = 0x82000AD8u;
constexpr uint32_t kAbsOffset = 0x8200E2E0u, kAbsScale = 0x8201EC70u;
constexpr uint32_t kRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kDrawContext = 0x8481899Cu;
constexpr uint32_t kMatrixBytes = 64, kRowBytes = 16;
constexpr uint32_t kWrap = 0, kClamp = 2, kStrip = 6, kVertexBytes = 24, kPointBytes = 48;

double C(const uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, GA(address))); }

void PutMatrix(uint8_t* base, uint32_t at, const float (&m)[16]) {
  for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(base, at + 4 * i, m[i]);
}

// A span inside the tolerances is taken as the unit, so the matrices stay finite.
double Span(const uint8_t* base, double lo, double hi) {
  const double span = SubS(hi, lo);
  return span > C(base, kSpanLow) && span < C(base, kSpanHigh) ? C(base, kOne) : span;
}

uint32_t Track(const uint8_t* base, uint32_t chart_address, int32_t index) {
  return vela::Load32(base, chart_address + chart::kTracks) + track::kSize * uint32_t(index);
}

void Vertex(uint8_t* base, uint32_t v, double x, double y, uint32_t colour, double u, double w) {
  vela::StoreFloat(base, v, float(x));
  vela::StoreFloat(base, v + 4, float(y));
  vela::Store32(base, v + 8, vela::Load32(base, GA(kZero)));
  vela::Store32(base, v + 12, colour);
  vela::StoreFloat(base, v + 16, float(u));
  vela::StoreFloat(base, v + 20, float(w));
}

// The frame both passes share around their vertices: wrap addressing, the chart's texture or none, its texture
// matrix; then the strip drawn and clamp addressing and the unit texture transform restored.
template <typename Build>
void Pass(Caller& call, uint8_t* base, uint32_t chart_address, int32_t n, Build build) {
  call(addr::Render_SetTextureAddressMode0, {kWrap, kWrap});
  const uint32_t texture = vela::Load32(base, chart_address + plot::kImage);
  if (texture != 0) {
    call(addr::Render_BindTexture0, {texture + 4});
  } else {
    call(addr::Render_UnbindTexture0);
  }
  call(addr::Render_SetTextureTransform0, {chart_address + plot::kTextureMatrix});
  const uint32_t points = n > 0 ? uint32_t(n) : 0;
  const uint32_t buffer = call(addr::FrameArena_Alloc, {points * kPointBytes});
  const uint32_t count = build(buffer, points);
  call(addr::Render_DrawUserVertices, {kStrip, count, buffer});
  call(addr::Render_SetTextureAddressMode0, {kClamp, kClamp});
  call(addr::Render_ResetTextureTransform0);
}

double EasedX(Caller& call, vela::PPCContext& ctx, uint32_t track_address, uint32_t i) {
  call(addr::PointTrack_EasedX, {track_address, i});
  return double(float(ctx.f1.f64));
}
double EasedY(Caller& call, vela::PPCContext& ctx, uint32_t track_address, uint32_t i) {
  call(addr::PointTrack_EasedY, {track_address, i});
  return double(float(ctx.f1.f64));
}

}  // namespace

}  // namespace plot_chart

// (chart): the world matrix and depth; for a ready chart the data ranges of its active series (stacked:
// symmetric about zero from the largest sum of the series at evenly spaced positions), the data and texture
// matrices; the draw colour; the layout and colour marked fresh.
PPC_FUNC(UIChart_Layout) {
  namespace d = plot_chart;
  using namespace plots;
  Caller call(ctx, base, addr::UIChart_Layout);
  StackFrame<0x50> frame(ctx, base, 2 * d::kMatrixBytes);
  const uint32_t e = ctx.r3.u32;
  const uint32_t dc = vela::Load32(base, GA(d::kDrawContext));
  const uint32_t top = call(addr::DrawContext_TopTransform, {dc});
  if (top != 0) {
    call(addr::Matrix44_Multiply, {e + plot::kWorldMatrix, e + chart::kLocalMatrix, top});
  } else {
    vela::GuestCopy(base, e + plot::kWorldMatrix, e + chart::kLocalMatrix, d::kMatrixBytes);
  }
  vela::Store32(base, e + chart::kDepth, vela::Load32(base, e + plot::kWorldMatrix + 3 * d::kRowBytes + 8));
  if ((vela::Load32(base, e + plot::kPlotFlags) & plot::kFlagValid) != 0) {
    const uint32_t mode = vela::Load32(base, e + plot::kDrawMode);
    auto active = [&](uint32_t s) { return vela::Load32(base, e + plot::kSeries + plot::kSeriesSize * s) != 0; };
    auto index = [&](uint32_t s, uint32_t field) {
      return vela::LoadS32(base, e + plot::kSeries + plot::kSeriesSize * s + field);
    };
    double lo = d::C(base, d::kRangeMin), hi = d::C(base, d::kRangeMax);
    int32_t total = 0;
    for (uint32_t s = 0; s < plot::kSeriesCount; ++s) {
      if (!active(s)) continue;
      const uint32_t ta = d::Track(base, e, index(s, series::kXTrack));
      const int32_t points = vela::LoadS32(base, ta + track::kKeyCount);
      total = WrapAdd(total, points);
      vela::Store32(base, e + plot::kSeries + plot::kSeriesSize * s + series::kPointCount, uint32_t(points));
      const double tmin = double(vela::LoadFloat(base, ta + track::kTimeFrom));
      const double tmax = double(vela::LoadFloat(base, ta + track::kTimeTo));
      if (tmin <= lo) lo = tmin;
      if (hi <= tmax) hi = tmax;
    }
    vela::StoreFloat(base, e + chart::kXMin, float(lo));
    vela::StoreFloat(base, e + chart::kXMax, float(hi));
    const double x_min = lo, x_span = d::Span(base, lo, hi);
    if (mode == chart::kStackedMode) {
      double m = d::C(base, d::kZero);
      for (int32_t k = 0; k < total; ++k) {
        const double position = DivS(MulS(double(float(k)), x_span), double(float(total - 1)));
        double sum = d::C(base, d::kZero);
        for (uint32_t s = 0; s < plot::kSeriesCount; ++s) {
          if (!active(s)) continue;
          const uint32_t tb = d::Track(base, e, index(s, series::kYTrack));
          const uint32_t at = call(addr::PointTrack_FindIndex, {tb}, {position});
          call(addr::PointTrack_Y, {tb, at});
          sum = AddS(sum, double(float(ctx.f1.f64)));
        }
        if (!(m > sum)) m = sum;
      }
      hi = MulS(m, d::C(base, d::kHeadroom));
      lo = -hi;
    } else {
      lo = d::C(base, d::kRangeMin);
      hi = d::C(base, d::kRangeMax);
      for (uint32_t s = 0; s < plot::kSeriesCount; ++s) {
        if (!active(s)) continue;
        const uint32_t tb = d::Track(base, e, index(s, series::kYTrack));
        const double vmin = double(vela::LoadFloat(base, tb + track::kValueFrom));
        const double vmax = double(vela::LoadFloat(base, tb + track::kValueTo));
        if (vmin <= lo) lo = vmin;
        if (hi <= vmax) hi = vmax;
      }
    }
    vela::StoreFloat(base, e + chart::kYMin, float(lo));
    vela::StoreFloat(base, e + chart::kYMax, float(hi));
    const double y_span = d::Span(base, lo, hi);
    // A: x to (x - x min) / x span, y to (y - y min) * kY / y span + c, z kept.
    const double sx = DivS(d::C(base, d::kOne), x_span), sy = DivS(d::C(base, d::kYScale), y_span);
    const double tx = MulS(-x_min, sx), ty = AddS(MulS(-lo, sy), d::C(base, d::kYOffset));
    const float a[16] = {float(sx), 0, 0, 0, 0, float(sy), 0, 0, 0, 0, 1, 0, float(tx), float(ty), 0, 1};
    const uint32_t scratch = frame.Local(0), repeats = frame.Local(d::kMatrixBytes);
    d::PutMatrix(base, scratch, a);
    call(addr::Matrix44_Multiply, {e + plot::kPlotMatrix, scratch, e + plot::kWorldMatrix});
    if (mode == 1 || mode == chart::kStackedMode) {
      const float ru = vela::LoadFloat(base, e + plot::kSetting1064), rv = vela::LoadFloat(base, e + plot::kSetting1068);
      const float scale[16] = {ru, 0, 0, 0, 0, rv, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      d::PutMatrix(base, repeats, scale);
      if ((vela::Load32(base, e + plot::kPlotFlags) & chart::kFlagAbsolute) != 0) {
        // v = (y + e) * k, whatever the y range.
        const double k = d::C(base, d::kAbsScale);
        const float b[16] = {float(sx), 0, 0, 0, 0, float(k), 0, 0, 0, 0, 1, 0,
                             float(tx), float(MulS(d::C(base, d::kAbsOffset), k)), 0, 1};
        d::PutMatrix(base, scratch, b);
      }
      call(addr::Matrix44_Multiply, {e + plot::kTextureMatrix, scratch, repeats});
    } else {
      for (uint32_t row = 0; row < 4; ++row) {
        vela::GuestCopy(base, e + plot::kTextureMatrix + d::kRowBytes * row, GA(d::kRows[row]), d::kRowBytes);
      }
    }
  }
  const uint32_t clip = call(addr::DrawContext_TopClip, {dc});
  if (clip != 0) {
    const Vec4 colour = LoadVec(base, e + chart::kColour), modulation = LoadVec(base, clip);
    Vec4 out;
    for (int i = 0; i < 4; ++i) out.e[i] = VectorOp(colour.e[i], modulation.e[i], [](float x, float y) { return x * y; });
    StoreVec(base, e + plot::kColour, out);
  } else {
    vela::GuestCopy(base, e + plot::kColour, e + chart::kColour, d::kRowBytes);
  }
  vela::Store32(base, e + plot::kBaseFlags, vela::Load32(base, e + plot::kBaseFlags) & ~chart::kStaleBits);
}

// (chart, point count, track a, track b, packed colour): the area between the data value zero and the series
// as one strip, two vertices a point; the texture coordinates are the data coordinates.
PPC_FUNC(UIChart_DrawAreaPass) {
  namespace d = plot_chart;
  Caller call(ctx, base, addr::UIChart_DrawAreaPass);
  const uint32_t e = ctx.r3.u32;
  const int32_t n = ctx.r4.s32;
  const uint32_t ta = d::Track(base, e, ctx.r5.s32), tb = d::Track(base, e, ctx.r6.s32);
  const uint32_t colour = plots::SwapRedBlue(ctx.r7.u32);
  d::Pass(call, base, e, n, [&](uint32_t buffer, uint32_t points) {
    const double zero = d::C(base, d::kZero);
    for (uint32_t i = 0; i < points; ++i) {
      const double x = d::EasedX(call, ctx, ta, i), y = d::EasedY(call, ctx, tb, i);
      d::Vertex(base, buffer + d::kPointBytes * i, x, zero, colour, x, zero);
      d::Vertex(base, buffer + d::kPointBytes * i + d::kVertexBytes, x, y, colour, x, y);
    }
    return 2 * points;
  });
}

// (chart, point count, track a, track b, packed colour): each pair of points as a ribbon of the line width
// (in the element's units, turned into data units of y), the pairs joined into one strip.
PPC_FUNC(UIChart_DrawRibbonPass) {
  namespace d = plot_chart;
  using namespace plots;
  Caller call(ctx, base, addr::UIChart_DrawRibbonPass);
  const uint32_t e = ctx.r3.u32;
  const int32_t n = ctx.r4.s32;
  const uint32_t ta = d::Track(base, e, ctx.r5.s32), tb = d::Track(base, e, ctx.r6.s32);
  const uint32_t colour = SwapRedBlue(ctx.r7.u32);
  const uint32_t row = e + plot::kPlotMatrix + d::kRowBytes;
  double length2 = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    const double c = double(vela::LoadFloat(base, row + 4 * i));
    length2 = AddS(length2, MulS(c, c));
  }
  const double h = DivS(MulS(double(vela::LoadFloat(base, e + plot::kLineWidth)), d::C(base, d::kHeadroom)),
                        double(float(std::sqrt(length2))));
  d::Pass(call, base, e, n, [&](uint32_t buffer, uint32_t points) {
    const double zero = d::C(base, d::kZero), one = d::C(base, d::kOne);
    uint32_t v = buffer, count = 0;
    for (uint32_t i = 0; i + 1 < points; i += 2) {
      for (uint32_t j = 0; j < 2; ++j) {
        const double x = d::EasedX(call, ctx, ta, i + j), y = d::EasedY(call, ctx, tb, i + j);
        const double u = j == 0 ? zero : one;
        d::Vertex(base, v, x, SubS(y, h), colour, u, one);
        d::Vertex(base, v + d::kVertexBytes, x, AddS(y, h), colour, u, zero);
        v += 2 * d::kVertexBytes;
        count += 2;
      }
    }
    return count;
  });
}

namespace plots {

uint32_t UIChart_Clone(Caller& call, uint8_t* base, uint32_t template_chart, uint32_t definition) {
  const uint32_t c = call(addr::UIChart_Create);
  if (c == 0) return 0;
  call(addr::Console_memcpy, {c, template_chart, plot::kSize});
  call(addr::UIElement_CopyLists, {c, template_chart});
  vela::Store32(base, c + chart::kSource, template_chart);
  vela::Store32(base, c + plot::kTrackCount, 0);
  vela::Store32(base, c + chart::kTracks, 0);
  // The texture name is the template's own string, which the template frees with its texture.
  vela::Store32(base, c + plot::kImageName, 0);
  call.Virtual(c, plot::kOpRead, {definition});
  return c;
}

}  // namespace plots

}  // namespace guest
