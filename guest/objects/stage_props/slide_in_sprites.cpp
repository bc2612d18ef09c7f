// The slide-in sprites: two screen-fixed types that enter from above at x 192 with a falling speed that
// shrinks every step until it would turn negative; the second then holds for 64 steps, swaps its frame and
// plays a sound at its place.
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

namespace objects::stage_props::slide_in {

// Each routine here is one state of an object whose address it takes from A6, with all progress
// kept in that object's fields. The Init routines go through Place, which moves routine byte +0x02
// on; the Rise routines share Rise, which moves sub-state byte +0x03 on when the fall ends. Sprite
// 2's Rise also loads the count at +0x1A, which HoldThenSwap relies on from its first step.
inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kAttribute = 0x10;
inline constexpr uint32_t kFlag = 0x13, kWord16 = 0x16, kHold = 0x1A, kPlane = 0x25, kSpeed = 0x30;
inline constexpr uint16_t kSlideX = 192, kStartY = 0xFF00;  // -256
inline constexpr uint32_t kStartSpeed = 0x00040000u;
// Loss per step of a 16.16 speed that starts at 4 pixels. With 0x800 the speed is exactly 0 on
// step 128 and the stop comes on step 129, after 254 pixels: Y goes from -256 to -2. With 0x780
// the stop comes on step 137, after just over 271 pixels, near Y 15.
inline constexpr uint32_t kSprite1Decel = 0x800, kSprite2Decel = 0x780;
inline constexpr uint16_t kHoldSteps = 64, kSwapSound = 155;
inline constexpr uint32_t kSprite1Animations = 0x83B565CCu, kSprite2Frame = 0x83B56610u;
inline constexpr uint32_t kSprite2SecondFrame = 0x83B56614u;

void Place(uint8_t* base, uint32_t object, uint8_t attribute, uint16_t word16) {
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kPlane, 0xFF);
  vela::Store8(base, object + kAttribute, attribute);
  vela::Store8(base, object + kFlag, 1);
  vela::Store16(base, object + kWord16, word16);
  vela::Store16(base, object + kX, kSlideX);
  // Writes only the whole-pixel half of the 16.16 Y; the fraction word at +0x0E keeps what it
  // held.
  vela::Store16(base, object + kY, kStartY);
  vela::Store32(base, object + kSpeed, kStartSpeed);
}

// The fall: the speed shrinks by `decel`; the step on which it would turn negative stops the sprite there.
void Rise(Caller& call, uint8_t* base, Arc& arc, uint32_t decel, bool hold) {
  const uint32_t object = arc.A(6);
  const uint32_t speed = vela::Load32(base, object + kSpeed) - decel;
  vela::Store32(base, object + kSpeed, speed);
  arcade::SetResultFlags(arc, speed, arcade::Size::Long);
  // A speed of exactly 0 still takes the falling branch and adds nothing. On the stopping step Y
  // stays put and the negative speed just stored is replaced by 0.
  if (int32_t(speed) < 0) {
    arcade::NextState(base, object + kSubState);
    vela::Store32(base, object + kSpeed, 0);
    if (hold) vela::Store16(base, object + kHold, kHoldSteps);
  } else {
    vela::Store32(base, object + kY, vela::Load32(base, object + kY) + speed);
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

}  // namespace objects::stage_props::slide_in

PPC_FUNC(SlideInSprite1_Init) {
  using namespace objects::stage_props::slide_in;
  Caller call(ctx, base, addr::SlideInSprite1_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Place(base, arc.A(6), 6, 9);
  arc.SetDL(0, 0);
  arc.SetA(0, vela::Load32(base, GA(kSprite1Animations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(SlideInSprite1_Rise) {
  using namespace objects::stage_props::slide_in;
  Caller call(ctx, base, addr::SlideInSprite1_Rise);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Rise(call, base, arc, kSprite1Decel, false);
}

PPC_FUNC(SlideInSprite2_Init) {
  using namespace objects::stage_props::slide_in;
  Caller call(ctx, base, addr::SlideInSprite2_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Place(base, arc.A(6), 4, 10);
  arc.SetA(0, vela::Load32(base, GA(kSprite2Frame)));
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(SlideInSprite2_Rise) {
  using namespace objects::stage_props::slide_in;
  Caller call(ctx, base, addr::SlideInSprite2_Rise);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  Rise(call, base, arc, kSprite2Decel, true);
}

PPC_FUNC(SlideInSprite2_HoldThenSwap) {
  using namespace objects::stage_props::slide_in;
  Caller call(ctx, base, addr::SlideInSprite2_HoldThenSwap);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The count drops before the test, so 64 gives 63 animated steps and the 64th call reaches 0 and
  // swaps the frame.
  if (objects::stage_props::CountDownWord(base, arc, object + kHold) != 0) {
    call(addr::CurObj_StepAnimation);
    call(addr::CurObj_DispatchByte22);
    return;
  }
  arcade::NextState(base, object + kSubState);
  arc.SetA(0, vela::Load32(base, GA(kSprite2SecondFrame)));
  call(addr::CurObj_StartFrame);
  call(addr::CurObj_DispatchByte22);
  // The sound at the sprite's own stereo position, with no sweep.
  call(addr::SaveArcadeRegisters);
  // The position is kept in a local and passed as an argument, so the request does not depend on
  // the arcade registers for it.
  const uint32_t pan = uint32_t(call(addr::SoundCmd_ObjectPan));
  call(addr::SoundCmd_Request, {0, kSwapSound, pan, 0});
  call(addr::RestoreArcadeRegisters);
}

}  // namespace guest
