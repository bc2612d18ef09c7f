// The centre sprite and the variant-delayed animation, the last two types of the orbiting particle group: the
// sprite waits at the particles' centre point, releases two objects of the work-RAM list and plays its
// animation once on alternate steps; the delayed animation waits its variant's delay and plays its entry once.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::centre_sprite {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kImage = 0x14, kWait = 0x1A, kType = 0x20, kVariant = 0x21, kPlane = 0x25;
inline constexpr uint32_t kStepCounter = 0x1C;  // work RAM

inline constexpr uint32_t kFirstFrame = 0x83B51500u, kDelays = 0x83A34080u;  // two variants
inline constexpr uint32_t kDelayedAnimations = 0x83B51504u;
inline constexpr uint16_t kCentreX = 0x60, kCentreY = 0x70, kWaitSteps = 43;
inline constexpr uint8_t kReleasedVariants[] = {0x1A, 0x1B};

// The wait ends: state 2 starts at sub-state 0. False while the wait runs.
bool WaitOver(uint8_t* base, Arc& arc) {
  const uint32_t object = arc.A(6);
  if (objects::stage_props::CountDownWord(base, arc, object + kWait) != 0) return false;
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kSubState, 0);
  return true;
}

}  // namespace objects::stage_props::centre_sprite

PPC_FUNC(CentreSprite_Place) {
  using namespace objects::stage_props::centre_sprite;
  Caller call(ctx, base, addr::CentreSprite_Place);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kAttribute, 6);
  vela::Store16(base, object + kX, kCentreX);
  vela::Store16(base, object + kY, kCentreY);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store16(base, object + kWait, kWaitSteps);
  arc.SetA(0, vela::Load32(base, GA(kFirstFrame)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(CentreSprite_WaitAndRelease) {
  using namespace objects::stage_props::centre_sprite;
  Caller call(ctx, base, addr::CentreSprite_WaitAndRelease);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!WaitOver(base, arc)) return;
  for (uint8_t variant : kReleasedVariants) {
    call(addr::WorkRam_NextListEntry);
    if (arcade::Equal(arc)) return;  // the list ran out: fewer objects are released
    const uint32_t released = arc.A(4);
    vela::Store8(base, released + 0x00, 1);
    vela::Store8(base, released + kType, 0);
    vela::Store8(base, released + kVariant, variant);
  }
}

PPC_FUNC(CentreSprite_Play) {
  using namespace objects::stage_props::centre_sprite;
  Caller call(ctx, base, addr::CentreSprite_Play);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDB(0, uint8_t((vela::Load8(base, arc.A(5) + kStepCounter) ^ arc.DB(7)) & 1));
  arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
  if (arc.DB(0) == 0) return;
  call(addr::CurObj_StepAnimation);
  objects::stage_props::NextStateAtLastFrame(base, arc);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(VariantDelayAnim_SetDelay) {
  using namespace objects::stage_props::centre_sprite;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDB(0, uint8_t(variant + variant));
  // A variant past the two delays reads the word of the data after them.
  vela::Store16(base, object + kWait, vela::Load16(base, GA(kDelays) + arc.DW(0)));
}

PPC_FUNC(VariantDelayAnim_WaitAndStart) {
  using namespace objects::stage_props::centre_sprite;
  Caller call(ctx, base, addr::VariantDelayAnim_WaitAndStart);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!WaitOver(base, arc)) return;
  arc.SetDB(0, vela::Load8(base, arc.A(6) + kVariant));
  arc.SetA(0, vela::Load32(base, GA(kDelayedAnimations)));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(VariantDelayAnim_Play) {
  using namespace objects::stage_props::centre_sprite;
  Caller call(ctx, base, addr::VariantDelayAnim_Play);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_StepAnimationEx);
  objects::stage_props::NextStateAtLastFrame(base, arc);
}

}  // namespace guest
