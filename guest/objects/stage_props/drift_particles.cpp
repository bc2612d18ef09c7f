// The drift particle: thrown upward, pulled back down by a quarter pixel per step per step, displayed on every
// other logic step, and ended in the step after a display has found it off screen. A plain particle (+0x46 = 0)
// starts at 3.0 up and 3.0 across with one of two animation entries; a scattered one takes its speeds and one of
// sixteen entries from the game's tables by random draws and starts 40 higher. A facing byte +0x11 of 0 sends it
// the other way. The y axis points up.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::drift_particles {

inline constexpr uint32_t kOnScreen = 0x01, kRoutine = 0x02, kX = 0x08, kY = 0x0C, kFacing = 0x11;
inline constexpr uint32_t kScattered = 0x46, kSpeedX = 0x80, kSpeedXWord = 0x82, kSpeedY = 0x88, kPull = 0x8C;
inline constexpr uint32_t kStepCounter = 0x1C;  // work RAM
inline constexpr uint32_t kScatterSpeedsX = 0x83A34A2Cu, kScatterSpeedsY = 0x83A34A0Cu;  // eight longs each
inline constexpr uint32_t kScatterEntries = 0x83A349FCu;                                  // sixteen bytes
inline constexpr uint32_t kPlainSpeed = 0x00030000u, kPullPerStep = 0xFFFFC000u;
inline constexpr uint16_t kScatterRise = 40;

// A random draw with D0.w masked by `mask`: the masked value.
uint16_t MaskedDraw(Caller& call, Arc& arc, uint16_t mask) {
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & mask));
  return arc.DW(0);
}

}  // namespace objects::stage_props::drift_particles

// The animation list is the one in A0 as the pool runner left it, from its type table.
PPC_FUNC(DriftParticle_Init) {
  using namespace objects::stage_props::drift_particles;
  Caller call(ctx, base, addr::DriftParticle_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store32(base, object + kPull, kPullPerStep);
  vela::Store32(base, object + kSpeedX, kPlainSpeed);
  vela::Store32(base, object + kSpeedY, kPlainSpeed);
  const bool scattered = vela::Load8(base, object + kScattered) != 0;
  if (scattered) {
    const uint16_t at = MaskedDraw(call, arc, 0x1C);
    vela::Store32(base, object + kSpeedX, vela::Load32(base, GA(kScatterSpeedsX) + at));
    vela::Store32(base, object + kSpeedY, vela::Load32(base, GA(kScatterSpeedsY) + at));
  }
  const uint8_t facing = vela::Load8(base, object + kFacing);
  if (facing == 0) vela::Store32(base, object + kSpeedX, 0u - vela::Load32(base, object + kSpeedX));
  if (scattered) {
    vela::Store16(base, object + kY, uint16_t(vela::Load16(base, object + kY) + kScatterRise));
    arc.SetDB(0, vela::Load8(base, GA(kScatterEntries) + MaskedDraw(call, arc, 0x0F)));
  } else {
    MaskedDraw(call, arc, 1);
  }
  call(addr::CurObj_StartAnimationFromList);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(DriftParticle_Move) {
  using namespace objects::stage_props::drift_particles;
  Caller call(ctx, base, addr::DriftParticle_Move);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t on_screen = vela::Load8(base, object + kOnScreen);
  arcade::SetResultFlags(arc, on_screen, arcade::Size::Byte);
  if (on_screen == 0) {
    arcade::NextState(base, object + kRoutine);
    return;
  }
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + vela::Load16(base, object + kSpeedXWord)));
  const uint32_t speed = vela::Load32(base, object + kSpeedY);
  vela::Store32(base, object + kY, vela::Load32(base, object + kY) + speed);
  vela::Store32(base, object + kSpeedY, speed + vela::Load32(base, object + kPull));
  if ((vela::Load8(base, arc.A(5) + kStepCounter) & 1) != 0) call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
