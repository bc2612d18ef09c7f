// The slow-motion trigger (type 0x38): it waits until its linked player has finished what the player's
// byte +0x47 marks, then sets the fight's slow-down (60 frames at half speed, or 180 at a third for the
// strong variant) and frees itself.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace slow_motion_detail {

namespace fx = objects::fighter_effects;

constexpr uint32_t kNoWait = 0x46, kPlayerBusy = 0x47;
// Work RAM.
constexpr uint32_t kLength = 0x3A4, kFrameCounter = 0x3C1, kDivider = 0x3C2, kCancel = 0x496, kSlowMotion = 0x59D;

struct SlowDown {
  uint8_t length, divider;
};
constexpr SlowDown kHalfSpeed{60, 2}, kThirdSpeed{180, 3};

void Set(uint8_t* base, uint32_t ram, SlowDown slow) {
  vela::Store8(base, ram + kLength, slow.length);
  vela::Store8(base, ram + kFrameCounter, slow.divider);
  vela::Store8(base, ram + kDivider, slow.divider);
}

}  // namespace slow_motion_detail

PPC_FUNC(SlowMotionTrigger_Run) {
  using namespace slow_motion_detail;
  Caller call(ctx, base, addr::SlowMotionTrigger_Run);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arc.SetFA(0);
  arc.SetFR(int8_t(fx::Byte(base, ram + kCancel)));
  if (arc.FR() != 0) {
    vela::Store8(base, ram + kSlowMotion, 0);
    call(addr::Obj_Free);
    return;
  }
  arc.SetFR(int8_t(fx::Byte(base, object + kNoWait)));
  if (arc.FR() == 0) {
    const uint32_t player = fx::Linked(base, object);
    arc.SetA(4, player);
    arc.SetFR(int8_t(fx::Byte(base, player + kPlayerBusy)));
    if (arc.FR() != 0) return;
  }
  Set(base, ram, kHalfSpeed);
  arc.SetFR(int8_t(fx::Byte(base, object + fx::field::kVariant)));
  if (arc.FR() != 0) Set(base, ram, kThirdSpeed);
  call(addr::Obj_Free);
}

}  // namespace guest
