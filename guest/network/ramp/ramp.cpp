// f1 -> f1 along three falling straight segments, each clamped to its band; the constants are the game's.
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/network/ramp/routines.h"

namespace guest::net_ramp {
namespace {

constexpr uint32_t kX1 = 0x82021D7Cu, kP1 = 0x82021D78u, kScale = 0x82021D74u, kM1 = 0x82021D70u,
                   kM2 = 0x82021D6Cu, kP3 = 0x82021D68u, kY1 = 0x82000A30u, kY2 = 0x82004A50u, kY3 = 0x82004B84u,
                   kX2 = 0x82000AE0u, kY4 = 0x82000AA0u;

// start - ((x - origin) x scale) x slope, rounded as the console does, clamped to [low, high].
double Segment(const uint8_t* base, double x, uint32_t origin, uint32_t slope, double start, double low, double high) {
  const double t = MulS(SubS(x, guest_values::Constant(base, origin)), guest_values::Constant(base, kScale));
  const double y = NegMsubS(t, guest_values::Constant(base, slope), start);
  if (y < low) return low;
  if (y > high) return high;
  return y;
}

}  // namespace
}  // namespace guest::net_ramp

namespace guest {

PPC_FUNC(Float_ThreeSegmentRamp) {
  namespace nramp = net_ramp;
  const double x = ctx.f1.f64;
  const double y1 = guest_values::Constant(base, nramp::kY1), y2 = guest_values::Constant(base, nramp::kY2),
               y3 = guest_values::Constant(base, nramp::kY3), y4 = guest_values::Constant(base, nramp::kY4);
  if (x < guest_values::Constant(base, nramp::kX1)) {
    ctx.f1.f64 = nramp::Segment(base, x, nramp::kP1, nramp::kM1, y1, y2, y1);
  } else if (x < guest_values::Constant(base, nramp::kX2)) {
    ctx.f1.f64 = nramp::Segment(base, x, nramp::kX1, nramp::kM2, y2, y3, y2);
  } else {
    ctx.f1.f64 = nramp::Segment(base, x, nramp::kP3, nramp::kY3, y3, y4, y3);
  }
}

}  // namespace guest
