// The stage layers that follow the fight: state words choose group members, a state that began at a frame
// throws a member along an arc, and an event sends its actors drifting and bouncing.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/stage_layers/routines.h"
#include "guest/startup/stage_layers/stage_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace stage_layer_events_detail {

using namespace stage_layer;

constexpr uint32_t kStateWords = 0x83E384D0u;   // selector 0 and 1
constexpr uint32_t kEventFlags = 0x83C19D08u;   // a byte per selector
constexpr uint32_t kEventStarts = 0x83C19D0Cu;  // a word per selector
constexpr uint32_t kArcDuration = 0x82000CDCu, kArcHeightMember2 = 0x82008E6Cu, kArcHeightOthers = 0x8200DA10u;
constexpr uint32_t kLastArcFrame = 64;
constexpr uint32_t kDrift = 0x82007CD4u, kDirectionScale = 0x82000AE0u, kDirectionBase = 0x82000A30u;
constexpr uint32_t kBounceDivisor = 0x82004B94u, kBounceHeight = 0x8200D9FCu;
constexpr int32_t kEventPeriodBase = 10000;

using guest_values::Constant;
int32_t GroupIndex(uint8_t* base, uint32_t layer) { return int32_t(vela::Load32(base, layer + kGroupIndex)); }
uint32_t FightFrame(uint8_t* base) { return vela::Load32(base, GA(kFightFrame)); }

// The layer handed to the quad drawer unmirrored, at (x, y) with the caller's size and colour.
void DrawAt(vela::PPCContext& ctx, Caller& call, uint32_t layer, double x, double y, double w, double h,
            uint32_t colour) {
  ctx.f1.f64 = x;
  ctx.f2.f64 = y;
  ctx.f3.f64 = w;
  ctx.f4.f64 = h;
  ctx.r8.u64 = colour;
  ctx.r9.u64 = 0;
  call(addr::StageLayer_DrawQuad, {layer});
}

}  // namespace stage_layer_events_detail

// r3 = layer, f1..f4 = rectangle, r8 = colour, r9 = selector: the member the state word names.
PPC_FUNC(StageLayer_DrawIfState) {
  using namespace stage_layer_events_detail;
  Caller call(ctx, base, addr::StageLayer_DrawIfState);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32, selector = ctx.r9.u32 & 1;
  if (vela::Load32(base, GA(kStateWords) + 4 * selector) != vela::Load32(base, layer + kGroupIndex)) return;
  DrawAt(ctx, call, layer, ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64, ctx.r8.u32);
}

PPC_FUNC(StageLayer_DrawStateArc) {
  using namespace stage_layer_events_detail;
  Caller call(ctx, base, addr::StageLayer_DrawStateArc);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32, colour = ctx.r8.u32;
  double x = ctx.f1.f64, y = ctx.f2.f64;
  const double w = ctx.f3.f64, h = ctx.f4.f64;
  const uint32_t state = vela::Load32(base, GA(kStateWords));
  const int32_t member = GroupIndex(base, layer);
  if (state < 2) {
    if (uint32_t(member) == state) DrawAt(ctx, call, layer, x, y, w, h, colour);
    return;
  }
  if (member < 2) return;
  const uint32_t frame_counter = FightFrame(base);
  const uint32_t e = frame_counter - state;
  if (e > kLastArcFrame || frame_counter % 6 >= 4) return;
  x = AddS(x, double(float(int32_t(e * 8))));
  const double t = DivS(double(float(e)), Constant(base, kArcDuration));
  const double k = Constant(base, member == 2 ? kArcHeightMember2 : kArcHeightOthers);
  y = AddS(y, MulS(k, SubS(t, MulS(t, t))));
  DrawAt(ctx, call, layer, x, y, w, h, colour);
}

// r9 = selector. An event period of exactly 10000 leaves no turn to take: no member is drawn then.
PPC_FUNC(StageLayer_DrawEventActor) {
  using namespace stage_layer_events_detail;
  Caller call(ctx, base, addr::StageLayer_DrawEventActor);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32, colour = ctx.r8.u32, selector = ctx.r9.u32 & 1;
  const double x = ctx.f1.f64, y = ctx.f2.f64, w = ctx.f3.f64, h = ctx.f4.f64;
  const int32_t member = GroupIndex(base, layer);
  const int32_t period_b = int32_t(vela::Load32(base, layer + kPeriodB));
  if (vela::Load8(base, GA(kModeByte)) == 0) {
    DrawAt(ctx, call, layer, x, y, w, h, colour);
    return;
  }
  if (vela::Load8(base, GA(kEventFlags) + selector) == 0) {
    if (period_b != 0 && member <= 1) DrawAt(ctx, call, layer, x, y, w, h, colour);
    return;
  }
  if (member < 2) return;
  const int32_t p = WrapSub(period_b, kEventPeriodBase);
  if (p == 0) return;
  const uint32_t frame_counter = FightFrame(base);
  const uint32_t rem = frame_counter % uint32_t(WrapMul(2, p));
  if (WrapSub(member, 2) != WrapDiv(int32_t(rem), p)) return;

  const uint32_t start = vela::Load32(base, GA(kEventStarts) + 4 * selector);
  const double elapsed = SubS(double(float(frame_counter)), double(float(start)));
  const double direction = SubS(MulS(double(float(int32_t(selector))), Constant(base, kDirectionScale)),
                                Constant(base, kDirectionBase));
  const double dx = MulS(direction, MulS(Constant(base, kDrift), elapsed));
  ctx.f1.f64 = DivS(elapsed, Constant(base, kBounceDivisor));
  call(addr::Math_FastCos);
  const double bounce = Constant(base, kBounceHeight);
  const double dy = SubS(bounce, MulS(bounce, ctx.f1.f64));
  DrawAt(ctx, call, layer, AddS(x, dx), AddS(y, dy), w, h, colour);
}

}  // namespace guest
