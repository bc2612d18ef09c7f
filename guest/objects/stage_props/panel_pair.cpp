// The sliding panel pair: a panel at x 192 that waits 60 steps, slides 64 pixels in over 32 steps, waits for
// the shared step counter to call it back and slides out the way it came. Variant 0 comes up from below,
// other variants down from above; they report their arrival and departure through the same counter.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::panel_pair {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kCountdown = 0x1A, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelX = 0x40, kAccelY = 0x42;
inline constexpr uint32_t kStepCounter = 0x3C4;  // work RAM
// The slide length and speed belong together: 0x0200 is two pixels a step, so 32 steps cover 64
// pixels. Variant 0 goes from y 240 to 176, the others from -48 to 16.
inline constexpr uint8_t kDelaySteps = 60, kSlideSteps = 32;
inline constexpr uint8_t kArrived = 5, kCue = 6, kLeft = 7;
inline constexpr uint16_t kPanelX = 192, kBelowY = 240, kAboveY = 0xFFD0, kUp = 0xFE00, kDown = 0x0200;
inline constexpr uint32_t kFrame = 0x83B56F1Cu;

inline constexpr Dispatcher kSlide[] = {
    {addr::PanelPair_DispatchSub, {kSubState, 0x83A34744u, 3}, After::Display},
};

// The byte countdown +0x1A; true when it reaches 0.
bool CountDownByte(uint8_t* base, uint32_t object) {
  // The byte drops before it is tested, so a stored 32 gives true on the 32nd call. A stored 0
  // would wrap to 255 and take 256 calls, so the count must be loaded first.
  const uint8_t left = uint8_t(vela::Load8(base, object + kCountdown) - 1);
  vela::Store8(base, object + kCountdown, left);
  return left == 0;
}

}  // namespace objects::stage_props::panel_pair

PUGIL_OBJECT_DISPATCHER(objects::stage_props::panel_pair::kSlide, PanelPair_DispatchSub, 0)

PPC_FUNC(PanelPair_DelayAndInit) {
  using namespace objects::stage_props::panel_pair;
  Caller call(ctx, base, addr::PanelPair_DelayAndInit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The first call only loads the delay and moves the sub-state on. The next 60 calls count it
  // down, and the last of them does the setup.
  if (vela::Load8(base, object + kSubState) == 0) {
    arcade::NextState(base, object + kSubState);
    vela::Store8(base, object + kCountdown, kDelaySteps);
    return;
  }
  if (!CountDownByte(base, object)) return;
  arcade::NextState(base, object + kRoutine);
  // The sub-state served to mark the delay as started. It has to return to 0 because the slide
  // dispatcher uses the same byte to choose its first handler.
  vela::Store8(base, object + kSubState, 0);
  vela::Store8(base, object + kAttribute, 2);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store8(base, object + kCountdown, kSlideSteps);
  const bool from_above = vela::Load8(base, object + kVariant) != 0;
  vela::Store16(base, object + kX, kPanelX);
  vela::Store16(base, object + kY, from_above ? kAboveY : kBelowY);
  vela::Store16(base, object + kVelocityX, 0);
  vela::Store16(base, object + kAccelX, 0);
  vela::Store16(base, object + kAccelY, 0);
  vela::Store16(base, object + kVelocityY, from_above ? kDown : kUp);
  arc.SetA(0, vela::Load32(base, GA(kFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(PanelPair_SlideIn) {
  using namespace objects::stage_props::panel_pair;
  Caller call(ctx, base, addr::PanelPair_SlideIn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The move comes before the countdown, so the step that ends the slide still moves the panel and
  // all 32 moves are made.
  call(addr::CurObj_AccelerateAndMove);
  if (!CountDownByte(base, object)) return;
  arcade::NextState(base, object + kSubState);
  // Reloads the count for SlideOut. WaitCue does not touch it, so without this store the slide out
  // would begin from 0 and run for 256 steps.
  vela::Store8(base, object + kCountdown, kSlideSteps);
  // Only the panels from above report the arrival, and only variant 0 reports the departure, so a
  // pair produces each signal once.
  if (vela::Load8(base, object + kVariant) != 0) vela::Store8(base, arc.A(5) + kStepCounter, kArrived);
}

PPC_FUNC(PanelPair_WaitCue) {
  using namespace objects::stage_props::panel_pair;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // Only the exact value 6 releases a panel. Both panels of a pair must see it before SlideOut
  // writes 7 over it, or the one left behind goes on waiting.
  if (vela::Load8(base, arc.A(5) + kStepCounter) != kCue) return;
  arcade::NextState(base, object + kSubState);
  // Negating the stored speed sends either variant back along its own path: 0xFE00 becomes 0x0200
  // and the reverse. Equal step counts bring the panel back to its starting y.
  vela::Store16(base, object + kVelocityY, uint16_t(-vela::Load16(base, object + kVelocityY)));
}

PPC_FUNC(PanelPair_SlideOut) {
  using namespace objects::stage_props::panel_pair;
  Caller call(ctx, base, addr::PanelPair_SlideOut);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  call(addr::CurObj_AccelerateAndMove);
  if (!CountDownByte(base, object)) return;
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
  if (vela::Load8(base, object + kVariant) == 0) vela::Store8(base, arc.A(5) + kStepCounter, kLeft);
}

}  // namespace guest
