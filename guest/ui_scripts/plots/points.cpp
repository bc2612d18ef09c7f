// The plot's point sprites: one textured square per series key, sized by an optional size track and showing an
// image chosen from the element's image array.
#include <algorithm>
#include <cmath>
#include <limits>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_points {

namespace {

// Draws a series' points as textured quads, one per key, with position, size and image each taken
// from a key track. Values that hold for the whole series, such as the aspect, the size span and
// the image count, are worked out before the loop. Each pass then picks and binds an image, reads
// the centre, derives the half-size and submits four vertices from the frame arena. Texture state
// is put back once after the last point.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kLengthZero = 0x8200DAF0u, kEpsilon = 0x82014BCCu;
constexpr uint32_t kDepthScale = 0x83A4F2D4u;
constexpr uint32_t kElementDepth = 504, kCurrentPoint = 372, kImageTexture = 4;
// A vertex is six words: x, y, z, colour, and two texture coordinates, hence 24 bytes.
constexpr uint32_t kVertexBytes = 24, kVertices = 4, kFan = 5, kAddressMode = 2;

// Keeps divisors from falling below eps. A NaN fails the comparison and so also gives eps.
float MaxEpsilon(float d, float eps) { return d > eps ? d : eps; }

// Length of the row's first three floats; the fourth is not read.
float RowLength(const uint8_t* base, uint32_t row) {
  const float x = vela::LoadFloat(base, row), y = vela::LoadFloat(base, row + 4), z = vela::LoadFloat(base, row + 8);
  const float sq = x * x + y * y + z * z;
  const float zero = vela::LoadFloat(base, GA(kLengthZero));
  return sq == zero ? zero : std::sqrt(sq);
}

// The console's float-to-integer conversion: NaN gives the lowest value, values out of range saturate.
int32_t Truncate(float v) {
  // Tested first because NaN fails both range comparisons and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Returns f1 straight after the call, before another call can replace it.
double Read(Caller& call, vela::PPCContext& ctx, uint32_t reader, uint32_t track, uint32_t key) {
  call(reader, {track, key});
  return ctx.f1.f64;
}

}  // namespace

}  // namespace plot_points

PPC_FUNC(PlotElement_DrawPoints) {
  using namespace plots;
  namespace pp = plot_points;
  Caller call(ctx, base, addr::PlotElement_DrawPoints);
  const uint32_t element = ctx.r3.u32;
  int32_t n = int32_t(ctx.r4.u32);
  const uint32_t xt = ctx.r5.u32, yt = ctx.r6.u32, colour = ctx.r9.u32;
  // Read as signed so that an unset track index of 0xFFFFFFFF becomes -1, meaning no such track.
  const int32_t st = int32_t(ctx.r7.u32), it = int32_t(ctx.r8.u32);
  const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
  const auto track_at = [&](int32_t index) { return tracks + track::kSize * uint32_t(index); };
  // A size track with fewer keys shortens the series: 10 points with 6 sizes draw 6.
  if (st >= 0) n = std::min(n, int32_t(vela::Load32(base, track_at(st) + track::kKeyCount)));
  if (n < 1) return;
  const float eps = vela::LoadFloat(base, GA(pp::kEpsilon));
  const float k0 = vela::LoadFloat(base, GA(pp::kZero)), k1 = vela::LoadFloat(base, GA(pp::kOne));
  const float ly = pp::RowLength(base, element + plot::kPlotMatrix + 16);
  const float lx = pp::RowLength(base, element + plot::kPlotMatrix);
  // Makes up for a plot matrix that scales x and y differently. With row lengths 2 and 1 the
  // aspect is 2, so a half-width s and half-height 2s both come out as 2s.
  const float aspect = lx / pp::MaxEpsilon(ly, eps);
  const auto range = [&](int32_t index) {
    return pp::MaxEpsilon(vela::LoadFloat(base, track_at(index) + track::kValueTo) -
                              vela::LoadFloat(base, track_at(index) + track::kValueFrom),
                          eps);
  };
  const float rs = st >= 0 ? range(st) : k1;
  const float smin = vela::LoadFloat(base, element + plot::kSmallestPoint);
  const float span = pp::MaxEpsilon(vela::LoadFloat(base, element + plot::kLargestPoint) - smin, eps);
  const uint32_t images = vela::Load32(base, element + plot::kPointImages);
  const uint32_t count = images != 0 ? call(addr::ScriptValue_ArrayCount, {images}) : 0;
  // The index is checked against the track count before the track's flags are read, so a bad index
  // is not used as an address.
  const bool use_track = count != 0 && it >= 0 && it < int32_t(vela::Load32(base, element + plot::kTrackCount)) &&
                         (vela::Load32(base, track_at(it) + track::kFlags) & track::kFlagReady) != 0;
  const float ri = use_track ? range(it) : 0.0f;
  const int32_t current = int32_t(vela::Load32(base, element + pp::kCurrentPoint));
  const uint32_t swapped = SwapRedBlue(colour);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t key = uint32_t(i);
    uint32_t image = 0;
    if (count != 0) {
      int32_t index = 0;
      if (!use_track) {
        // Without a usable image track, the current point shows image 1 and the others image 0.
        index = i == current ? 1 : 0;
      } else {
        const float v = float(pp::Read(call, ctx, addr::UIGraphDataSet_GetY, track_at(it), key));
        const float lo = vela::LoadFloat(base, track_at(it) + track::kValueFrom);
        // Splits the value range into equal bands, one per image. With 4 images over 0 to 10, a
        // value of 5 gives 2, while 10 gives 4, which the next line brings back to the last image,
        // 3.
        index = pp::Truncate(float(count) * (v - lo) / ri);
        if (index == int32_t(count)) index = int32_t(count) - 1;
      }
      image = call(addr::ScriptList_GetValue, {images, uint32_t(index)});
    }
    if (image != 0) {
      call(addr::Render_BindTexture0, {image + pp::kImageTexture});
    } else {
      // Without this, a point lacking an image would be drawn with the texture bound for an
      // earlier one.
      call(addr::Render_UnbindTexture0);
    }
    const float cx = float(pp::Read(call, ctx, addr::KeyTrack_KeyTimeRevealed, track_at(int32_t(xt)), key));
    const float cy = float(pp::Read(call, ctx, addr::KeyTrack_KeyValueRevealed, track_at(int32_t(yt)), key));
    float t;
    if (st < 0) {
      t = i == current ? k1 : k0;
    } else {
      const float v = float(pp::Read(call, ctx, addr::UIGraphDataSet_GetY, track_at(st), key));
      t = (v - vela::LoadFloat(base, track_at(st) + track::kValueFrom)) / rs;
    }
    // Blends from the smallest to the largest size: limits of 2 and 10 with t at 0.5 give 6. This
    // is half the width, as the corners lie s to either side of the centre.
    const float s = float(std::fma(double(t), double(span), double(smin)));
    const float z = vela::LoadFloat(base, element + pp::kElementDepth) * vela::LoadFloat(base, GA(pp::kDepthScale));
    const float h = s * aspect;
    const uint32_t buffer = call(addr::FrameArena_Alloc, {pp::kVertexBytes * pp::kVertices});
    // The corners run round the outline, as a fan needs; swapping two would fold the quad.
    const float corners[4][4] = {{cx - s, cy - h, k0, k1}, {cx + s, cy - h, k1, k1}, {cx + s, cy + h, k1, k0},
                                 {cx - s, cy + h, k0, k0}};
    for (uint32_t v = 0; v < pp::kVertices; ++v) {
      const uint32_t at = buffer + pp::kVertexBytes * v;
      vela::StoreFloat(base, at, corners[v][0]);
      vela::StoreFloat(base, at + 4, corners[v][1]);
      vela::StoreFloat(base, at + 8, z);
      vela::Store32(base, at + 12, swapped);
      vela::StoreFloat(base, at + 16, corners[v][2]);
      vela::StoreFloat(base, at + 20, corners[v][3]);
    }
    call(addr::Render_DrawTexturedPrimitives, {pp::kFan, pp::kVertices, buffer});
  }
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetTextureAddressMode0, {pp::kAddressMode, pp::kAddressMode});
}

}  // namespace guest
