// Whether a plot series can be drawn: the tracks it names are loaded. A series naming a track past the
// element's tracks is switched off for good.
#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"

namespace guest {

PPC_FUNC(PlotElement_CheckSeries) {
  using namespace plots;
  const uint32_t element = ctx.r3.u32, k = ctx.r4.u32;
  const uint32_t slot = element + plot::kSeries + plot::kSeriesSize * k;
  const auto index = [&](uint32_t field) { return int32_t(vela::Load32(base, slot + field)); };
  const uint32_t tracks = vela::Load32(base, element + track::kElementTrackArray);
  const auto loaded = [&](int32_t i) {
    return (vela::Load32(base, tracks + track::kSize * uint32_t(i) + track::kFlags) & track::kFlagReady) != 0;
  };
  if (vela::Load32(base, slot + series::kPresent) == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  const int32_t n = int32_t(vela::Load32(base, element + plot::kTrackCount));
  const int32_t a = index(series::kXTrack), b = index(series::kYTrack);
  const int32_t c = index(series::kSizeTrack), d = index(series::kImageTrack);
  if (a >= n || b >= n || c >= n || d >= n) {
    vela::Store32(base, slot + series::kPresent, 0);
    ctx.r3.u64 = 1;
    return;
  }
  uint32_t ready = 1;
  if (a < 0 || b < 0 || !loaded(a) || !loaded(b)) {
    ready = 0;
  } else if (c >= 0) {
    if (!loaded(c)) {
      ready = 0;
    } else if (d >= 0) {
      ready = loaded(d) ? 1 : 0;
    }
  }
  ctx.r3.u64 = ready;
}

}  // namespace guest
