// Reading a plot's key tracks: key times and values held under their eased reveal limits, sampling a track
// between its keys, and turning a series key into a point of the element.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

namespace plot_sampling {

namespace {

// Reads a track's key times and values and, while the matching reveal flag is set, holds them at
// an eased limit. KeyTrack_Sample builds on these held readings, easing between the key found for
// a time and the one after it. PlotElement_KeyToPoint takes a held time from one track and a held
// value from another and runs them through the plot matrix. Results come back in ctx.f1, which the
// next reading overwrites, so each is saved before another call.
constexpr uint32_t kZero = 0x82000AA0u, kPointBase = 0x8200DAF0u;

double Ease(Caller& call, vela::PPCContext& ctx, double from, double to, double t) {
  call.FloatsOnly(addr::Math_CosineEase, {from, to, t});
  return ctx.f1.f64;
}

// The key's time or value (read by `reader`), held under the eased limit while the track's reveal bit is set.
void Revealed(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t reader, uint32_t bit, uint32_t from,
              uint32_t to, uint32_t parameter) {
  Caller call(ctx, base, self);
  const uint32_t trk = ctx.r3.u32;
  call(reader, {trk, ctx.r4.u32});
  const double t = ctx.f1.f64;
  if ((vela::Load32(base, trk + plots::track::kFlags) & bit) == 0) {
    ctx.f1.f64 = t;
    return;
  }
  const double limit = Ease(call, ctx, vela::LoadFloat(base, trk + from), vela::LoadFloat(base, trk + to),
                            vela::LoadFloat(base, trk + parameter));
  // The smaller of the two wins: with the limit at 5, a key at 3 stays 3 and a key at 8 becomes 5.
  // Keys past the limit therefore all collapse onto it.
  ctx.f1.f64 = limit > t ? t : limit;
}

}  // namespace

}  // namespace plot_sampling

PPC_FUNC(KeyTrack_KeyTimeRevealed) {
  namespace tr = plots::track;
  plot_sampling::Revealed(ctx, base, addr::KeyTrack_KeyTimeRevealed, addr::UIGraphDataSet_GetX, tr::kFlagTimeReveal,
                          tr::kTimeFrom, tr::kTimeTo, tr::kTimeReveal);
}

PPC_FUNC(KeyTrack_KeyValueRevealed) {
  namespace tr = plots::track;
  plot_sampling::Revealed(ctx, base, addr::KeyTrack_KeyValueRevealed, addr::UIGraphDataSet_GetY,
                          tr::kFlagValueReveal, tr::kValueFrom, tr::kValueTo, tr::kValueReveal);
}

PPC_FUNC(KeyTrack_Sample) {
  Caller call(ctx, base, addr::KeyTrack_Sample);
  const uint32_t trk = ctx.r3.u32;
  const double time = ctx.f1.f64;
  const uint32_t i = call(addr::KeyTrack_FindKey, {trk}, {time});
  call(addr::KeyTrack_KeyTimeRevealed, {trk, i});
  const double a = ctx.f1.f64;
  call(addr::KeyTrack_KeyTimeRevealed, {trk, i + 1});
  const double b = ctx.f1.f64;
  call(addr::KeyTrack_KeyValueRevealed, {trk, i});
  const double va = ctx.f1.f64;
  // Two keys held at the same reveal limit have equal times, and the division below would then be
  // by zero; the first key's value stands for both.
  if (a == b) {
    ctx.f1.f64 = va;
    return;
  }
  call(addr::KeyTrack_KeyValueRevealed, {trk, i + 1});
  const double vb = ctx.f1.f64;
  // The differences are rounded to single precision before the division. Keys at 2 and 4 sampled
  // at 2.5 give u = 0.5 / 2 = 0.25, which the cosine ease then bends.
  const double u = double(float(time - a)) / double(float(b - a));
  ctx.f1.f64 = plot_sampling::Ease(call, ctx, va, vb, u);
}

PPC_FUNC(PlotElement_KeyToPoint) {
  using namespace plots;
  Caller call(ctx, base, addr::PlotElement_KeyToPoint);
  const uint32_t out = ctx.r3.u32, element = ctx.r4.u32, key = ctx.r6.u32;
  const int32_t slot_index = int32_t(ctx.r5.u32);
  float k[4];
  for (uint32_t i = 0; i < 4; ++i) k[i] = vela::LoadFloat(base, GA(plot_sampling::kPointBase) + 4 * i);
  // The base point is the answer when the slot is out of range or either track index is negative.
  float result[4] = {k[0], k[1], k[2], k[3]};
  if (slot_index >= 0 && slot_index < int32_t(plot::kSeriesCount)) {
    const uint32_t slot = element + plot::kSeries + plot::kSeriesSize * uint32_t(slot_index);
    const int32_t xt = int32_t(vela::Load32(base, slot + series::kXTrack));
    const int32_t yt = int32_t(vela::Load32(base, slot + series::kYTrack));
    if (xt >= 0 && yt >= 0) {
      const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
      call(addr::KeyTrack_KeyTimeRevealed, {tracks + track::kSize * uint32_t(xt), key});
      const float x = float(ctx.f1.f64);
      call(addr::KeyTrack_KeyValueRevealed, {tracks + track::kSize * uint32_t(yt), key});
      const float y = float(ctx.f1.f64);
      const float z = vela::LoadFloat(base, GA(plot_sampling::kZero));
      const uint32_t m = element + plot::kPlotMatrix;
      for (uint32_t i = 0; i < 4; ++i) {
        const float m0 = vela::LoadFloat(base, m + 4 * i), m1 = vela::LoadFloat(base, m + 16 + 4 * i);
        const float m2 = vela::LoadFloat(base, m + 32 + 4 * i), m3 = vela::LoadFloat(base, m + 48 + 4 * i);
        // A row vector times the matrix, one column per pass, with the fourth row added as the
        // translation. The base lane k[i] is part of the sum, and the named steps fix the order in
        // which the floats are rounded.
        const float first = x * m0 + k[i];
        const float second = first + y * m1;
        const float third = second + z * m2;
        result[i] = third + m3;
      }
    }
  }
  for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(base, out + 4 * i, result[i]);
  ctx.r3.u64 = out;
}

}  // namespace guest
