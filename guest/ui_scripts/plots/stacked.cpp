// The plot's stacked bands: every present series sampled across the x range of the bands and stacked one on
// another into textured strips, drawn in batches of samples.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_stacked {

namespace {

// Draws the present series as bands stacked on one another, each a textured triangle strip with
// two vertices per sample. The sample count follows the length of the world matrix's first row,
// and samples are spread evenly over the band range. Each batch first samples every present series
// to find the stack's starting level, then fills one arena buffer per series, then draws the
// buffers with that series' scroll and image. Texture address mode and matrix are shared render
// state, so they are put back after the last batch.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kLengthZero = 0x8200DAF0u;
constexpr uint32_t kSampleDensity = 0x83A4F2E4u, kBatchOverlap = 0x83A4F2DCu, kBandDepth = 0x83A4F2E0u;
constexpr uint32_t kRangeLow = 0x82004BCCu, kRangeHigh = 0x8201EB70u, kLevelScale = 0x8200E1E4u;
constexpr uint32_t kUiClock = 0x84817D74u, kScrollMask = 0x8200DB80u;
constexpr uint32_t kBatch = 64, kVertexBytes = 24, kSampleBytes = 48, kStrip = 6, kMatrixBytes = 64;
constexpr uint32_t kWrap = 0, kClamp = 2;

int32_t Truncate(float v) {
  // A plain cast of NaN or an out-of-range float is undefined in C++, so those cases get fixed
  // results. NaN becomes the lowest integer, which the caller's minimum of two samples then
  // rejects.
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

void PutVertex(uint8_t* base, uint32_t at, float x, float y, float z, uint32_t colour, float u, float v) {
  vela::StoreFloat(base, at, x);
  vela::StoreFloat(base, at + 4, y);
  vela::StoreFloat(base, at + 8, z);
  vela::Store32(base, at + 12, colour);
  vela::StoreFloat(base, at + 16, u);
  vela::StoreFloat(base, at + 20, v);
}

}  // namespace

}  // namespace plot_stacked

PPC_FUNC(PlotElement_DrawStacked) {
  using namespace plots;
  namespace ps = plot_stacked;
  Caller call(ctx, base, addr::PlotElement_DrawStacked);
  StackFrame<0x50> frame(ctx, base, ps::kMatrixBytes);
  const uint32_t element = ctx.r3.u32, colour = SwapRedBlue(ctx.r4.u32);
  // Buffers, values and images go by position in this list, not by series number: with series 0
  // and 2 present, series 2 has m = 1 and takes the second image, if there are that many.
  std::vector<uint32_t> present;
  for (uint32_t k = 0; k < plot::kSeriesCount; ++k) {
    if (vela::Load32(base, element + plot::kSeries + plot::kSeriesSize * k + series::kPresent) != 0) present.push_back(k);
  }
  const uint32_t row = element + plot::kWorldMatrix;
  const float wx = vela::LoadFloat(base, row), wy = vela::LoadFloat(base, row + 4), wz = vela::LoadFloat(base, row + 8);
  const float sq = wx * wx + wy * wy + wz * wz;
  const float zero_length = vela::LoadFloat(base, GA(ps::kLengthZero));
  const float w = sq == zero_length ? zero_length : std::sqrt(sq);
  const int32_t samples = ps::Truncate(w * vela::LoadFloat(base, GA(ps::kSampleDensity)));
  // A strip needs two samples to have any width, and samples - 1 is a divisor below. Returning
  // here also comes before any render state is changed.
  if (samples < 2) return;
  const float first = vela::LoadFloat(base, element + plot::kBandFirst);
  const float range = vela::LoadFloat(base, element + plot::kBandLast) - first;
  if (range > vela::LoadFloat(base, GA(ps::kRangeLow)) && range < vela::LoadFloat(base, GA(ps::kRangeHigh))) return;
  // Dividing by samples - 1 puts the last sample on the end of the range: 5 samples over a range
  // of 8 give a step of 2, at offsets 0, 2, 4, 6 and 8.
  const float step = range / float(samples - 1);
  const uint32_t images_value = vela::Load32(base, element + plot::kPointImages);
  // A missing array and an empty one both give 0, which selects the element's own image later and
  // keeps the modulo from dividing by zero.
  const uint32_t images = images_value != 0 ? call(addr::ScriptValue_ArrayCount, {images_value}) : 0;
  call(addr::Render_SetTextureAddressMode0, {ps::kWrap, ps::kWrap});
  const int32_t overlap = int32_t(vela::Load32(base, GA(ps::kBatchOverlap)));
  const float k0 = vela::LoadFloat(base, GA(ps::kZero)), k1 = vela::LoadFloat(base, GA(ps::kOne));
  const bool stretch = (vela::Load32(base, element + plot::kPlotFlags) & plot::kFlagStretch) != 0;
  const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
  const auto y_track = [&](uint32_t k) {
    return tracks + track::kSize * vela::Load32(base, element + plot::kSeries + plot::kSeriesSize * k + series::kYTrack);
  };
  // Batches are half-open sample ranges. With 150 samples and an overlap of 1 they are 0 to 64, 63
  // to 127 and 126 to 150; the shared sample joins neighbouring strips without a gap.
  int32_t start = 0, end = std::min(samples, int32_t(ps::kBatch));
  std::vector<uint32_t> buffers(present.size());
  std::vector<float> values(present.size());
  while (start < samples - overlap) {
    const float quotient = float(start) / float(samples - 1);
    // Each batch works out its first x afresh, so the rounding gathered by adding step does not
    // carry over from the batch before.
    float x = float(std::fma(double(quotient), double(range), double(first)));
    for (size_t m = 0; m < present.size(); ++m) {
      buffers[m] = call(addr::FrameArena_Alloc, {uint32_t(end - start) * ps::kSampleBytes});
    }
    for (int32_t j = 0; j < end - start; ++j) {
      float total = k0;
      for (size_t m = 0; m < present.size(); ++m) {
        call(addr::KeyTrack_Sample, {y_track(present[m])}, {double(x)});
        values[m] = float(ctx.f1.f64);
        total += values[m];
      }
      // The start level depends on the total, which is why all series are sampled before any
      // vertex is written. If the scale were -0.5, values 2 and 3 would start at -2.5 and give
      // bands from -2.5 to -0.5 and from -0.5 to 2.5.
      float level = total * vela::LoadFloat(base, GA(ps::kLevelScale));
      const float z = vela::LoadFloat(base, GA(ps::kBandDepth));
      for (size_t m = 0; m < present.size(); ++m) {
        const uint32_t at = buffers[m] + ps::kSampleBytes * uint32_t(j);
        // When stretched, v runs from k0 to k1 across the band whatever its height; otherwise v is
        // the level itself, so the texture keeps its scale as the band grows.
        ps::PutVertex(base, at, x, level, z, colour, x, stretch ? k0 : level);
        level += values[m];
        ps::PutVertex(base, at + ps::kVertexBytes, x, level, z, colour, x, stretch ? k1 : level);
      }
      x += step;
    }
    for (size_t m = 0; m < present.size(); ++m) {
      const uint32_t matrix = frame.Local(0);
      // Scrolling is added to a fresh copy for each series, so it neither builds up in the
      // element's matrix nor leaks into the next series.
      vela::GuestCopy(base, matrix, element + plot::kTextureMatrix, ps::kMatrixBytes);
      const uint32_t trk = y_track(present[m]);
      const uint32_t flags = vela::Load32(base, trk + track::kFlags);
      const float clock = vela::LoadFloat(base, GA(ps::kUiClock));
      const uint32_t last_row = matrix + 48;
      if ((flags & track::kFlagScrollU) != 0) {
        // The offset is rate times the current clock rather than a running sum, so nothing has to
        // be stored between frames. The mask words choose which lanes of the last row receive it.
        const float add = vela::LoadFloat(base, trk + track::kScrollU) * clock;
        for (uint32_t lane = 0; lane < 4; ++lane) {
          if (vela::Load32(base, GA(ps::kScrollMask) + 4 * lane) != 0) {
            vela::StoreFloat(base, last_row + 4 * lane, vela::LoadFloat(base, last_row + 4 * lane) + add);
          }
        }
      }
      if ((flags & track::kFlagScrollV) != 0) {
        const float add = vela::LoadFloat(base, trk + track::kScrollV) * clock;
        vela::StoreFloat(base, last_row + 4, vela::LoadFloat(base, last_row + 4) + add);
      }
      call(addr::Render_SetTextureMatrix0, {matrix});
      const uint32_t image = images == 0 ? vela::Load32(base, element + plot::kImage)
                                         : call(addr::ScriptList_GetValue, {images_value, uint32_t(m) % images});
      if (image != 0) {
        call(addr::Render_BindTexture0, {image + 4});
      } else {
        // Without this, a series lacking an image would be drawn with the texture bound for the
        // one before.
        call(addr::Render_UnbindTexture0);
      }
      call(addr::Render_DrawTexturedPrimitives, {ps::kStrip, 2 * uint32_t(end - start), buffers[m]});
    }
    // An overlap of a whole batch or more would start the same batch again without end.
    if (end - overlap <= start) break;
    start = end - overlap;
    end = std::min(samples, start + int32_t(ps::kBatch));
  }
  call(addr::Render_SetTextureAddressMode0, {ps::kClamp, ps::kClamp});
  call(addr::Render_ResetTextureMatrix0);
}

}  // namespace guest
