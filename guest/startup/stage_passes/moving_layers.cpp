// The stage layer kinds that move their layer sideways by the display frame counter alone: two swings that
// travel to and fro over a long and a short cycle, mirrored on the way back, and a sway with a four-image
// animation of its own. Each ends in the common quad drawer with the new x and its mirror flag.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/startup/stage_passes/routines.h"
#include "guest/startup/stage_passes/stage_layers.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace moving_layers_detail {

using namespace stage;

constexpr uint32_t kKa = 0x82004E80u, kKd = 0x8200DA08u, kKd3 = 0x8200DA00u;  // kKd3 a double
constexpr uint32_t kKc = 0x8200DA0Cu, kKlo = 0x82000A2Cu, kK3 = 0x82000AE0u, kKe = 0x82000BFCu;
constexpr uint32_t kLongPeriod = 1800, kShortPeriod = 1200;

constexpr uint32_t kSwayOffset = 0x83E384E4u, kSwayDirection = 0x83E384E0u;
constexpr uint32_t kSwayHiddenFrame = 4;
constexpr int32_t kSwayRateBase = 10000;

// The quad drawer with the layer at x (f2 to f4 and r8 as the kind routine got them).
void DrawAt(vela::PPCContext& ctx, uint8_t* base, uint32_t node, double x, uint32_t mirror) {
  ctx.r3.u64 = node;
  ctx.f1.f64 = x;
  ctx.r9.u64 = mirror;
  TailA(ctx, base, addr::StageLayer_DrawQuad);
}

// The x of a swinging layer: its swing offset a, less the parallax of its amplitude.
double SwingX(const uint8_t* base, double a, double d) {
  return SubS(a, MulS(SubS(d, F(base, kLayerAreaW)), F(base, kCameraX)));
}

// The swing offset a of the first and of the mirrored second half of a swing's cycle, from the amplitude
// d, the slope (d x Ka / the member's divisor) and the frame p within the cycle.
struct Swing {
  uint32_t period;
  uint32_t slope_divisor;
  double (*forth)(const uint8_t* base, double d, double slope, double p);
  double (*back)(const uint8_t* base, double d, double slope, double p);
};

constexpr Swing kSwingLong = {
    kLongPeriod, kKd, [](const uint8_t*, double d, double slope, double p) { return SubS(MulS(slope, p), d); },
    [](const uint8_t* base, double d, double slope, double p) { return SubS(MulS(d, D(base, kKd3)), MulS(slope, p)); }};
constexpr Swing kSwingShort = {
    kShortPeriod, kKc,
    [](const uint8_t* base, double d, double slope, double p) {
      return AddS(MulS(d, F(base, kK3)), MulS(F(base, kKlo), MulS(p, slope)));
    },
    [](const uint8_t* base, double d, double slope, double p) { return SubS(MulS(slope, p), MulS(d, F(base, kKe))); }};

void DrawSwing(vela::PPCContext& ctx, uint8_t* base, const Swing& swing) {
  const uint32_t node = ctx.r3.u32;
  const double d = double(float(vela::LoadS32(base, node + kKey)));
  const uint32_t p = vela::Load32(base, GA(kFrameCounter)) % swing.period;
  const double slope = DivS(MulS(d, F(base, kKa)), F(base, swing.slope_divisor));
  const double pf = double(float(int32_t(p)));
  const bool back = int32_t(p) >= int32_t(swing.period / 2);
  const double a = back ? swing.back(base, d, slope, pf) : swing.forth(base, d, slope, pf);
  DrawAt(ctx, base, node, SwingX(base, a, d), back ? 1 : 0);
}

}  // namespace moving_layers_detail

PPC_FUNC(StageLayer_DrawSwingLong) { moving_layers_detail::DrawSwing(ctx, base, moving_layers_detail::kSwingLong); }
PPC_FUNC(StageLayer_DrawSwingShort) { moving_layers_detail::DrawSwing(ctx, base, moving_layers_detail::kSwingShort); }

PPC_FUNC(StageLayer_DrawSway) {
  using namespace moving_layers_detail;
  const uint32_t node = ctx.r3.u32;
  const int32_t frame_index = vela::LoadS32(base, node + kFrameIndex);
  if (vela::Load8(base, GA(kRateSelector)) == 0) {
    const uint32_t counter = vela::Load32(base, GA(kFrameCounter));
    uint32_t offset = (counter & 0x1FF) * 4;
    uint8_t direction = 0;
    if (counter & 0x200) {
      offset = 0x800 - offset;
      direction = 1;
    }
    vela::Store32(base, GA(kSwayOffset), offset);
    vela::Store8(base, GA(kSwayDirection), direction);
    if (frame_index == int32_t(kSwayHiddenFrame)) return;
    // The node's rate is 10,000 plus the display frames per image; a rate that makes either divisor of
    // the gate 0 (10,000 itself) is invalid stage data and the node is skipped.
    const int32_t rate = vela::LoadS32(base, node + kRate);
    const uint32_t cycle = uint32_t(WrapSub(WrapMul(rate, 4), 4 * kSwayRateBase));
    const int32_t per_image = WrapSub(rate, kSwayRateBase);
    if (cycle == 0 || per_image == 0) return;
    if (WrapDiv(int32_t(counter % cycle), per_image) != frame_index) return;
  } else if (frame_index < int32_t(kSwayHiddenFrame)) {
    return;
  }
  const double x = SubS(ctx.f1.f64, double(float(vela::LoadS32(base, GA(kSwayOffset)))));
  DrawAt(ctx, base, node, x, vela::Load8(base, GA(kSwayDirection)));
}

}  // namespace guest
