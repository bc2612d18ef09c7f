// The pop-out (type 0x3A): it springs out beside its player with a sound, flies sideways in an arc under
// gravity and comes to rest at height 40; its variant picks its direction and its animation.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace pop_out_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// Control runs on two nested levels: the state byte at 0x02 selects one of four routines, and
// during the flight the sub-state byte at 0x03 selects one of two, with culling after it.
// PopOut_Start sets up position, speed, gravity, palette, sound and animation; PopOut_Fly then
// moves the object until it lands and raises the sub-state by 2. The linked player is read in
// PopOut_Start and not in PopOut_Fly, so the flight does not follow it.
constexpr uint32_t kSubState = 0x03, kLayer = 0x10, kImageLow = 0x15;
constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelerationX = 0x40, kAccelerationY = 0x42;
constexpr uint32_t kPlayerSide = 0x381;
constexpr uint16_t kRightStart = 27, kLeftStart = 40, kFacingShift = 16, kStartHeight = 117, kFloor = 40;
constexpr uint16_t kRight = 0x0100, kLeft = 0xFF00, kLaunch = 0x0100, kGravity = 24;
constexpr uint16_t kSide0Palette = 1, kSide1Palette = 16;
constexpr uint16_t kSound = 0x47;
constexpr uint32_t kAnimations = 0x83B4C148u;

// Four 4-byte entries fill this table up to 0x83A33830, where the flight table begins, so a larger
// count would run into that one.
constexpr objects::Dispatcher kStates{addr::PopOut_Dispatch, {0x02, 0x83A33820u, 4}};
constexpr objects::Dispatcher kFlight{addr::PopOut_DispatchFlight, {kSubState, 0x83A33830u, 2},
                                      objects::After::Cull};

using fx::AddWord;
using fx::SetWord;

}  // namespace pop_out_detail

PPC_FUNC(PopOut_Dispatch) { objects::RunDispatcher(ctx, base, pop_out_detail::kStates); }
PPC_FUNC(PopOut_DispatchFlight) { objects::RunDispatcher(ctx, base, pop_out_detail::kFlight); }

PPC_FUNC(PopOut_Start) {
  using namespace pop_out_detail;
  Caller call(ctx, base, addr::PopOut_Start);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kLayer, 0);
  const uint32_t player = fx::Linked(base, object);
  arc.SetA(3, player);
  arc.SetFA(0);
  fx::OverridePalette(base, object, fx::Byte(base, player + kPlayerSide) != 0 ? kSide1Palette : kSide0Palette);
  const uint8_t variant = fx::Byte(base, object + kVariant);
  // The X already in the object is shifted: +27 for a nonzero variant, -40 for variant 0. A
  // flipped player adds 16 more, giving +43 or -24.
  AddWord(base, object + kX, variant != 0 ? kRightStart : uint16_t(-kLeftStart));
  if (fx::Byte(base, player + kFlip) != 0) AddWord(base, object + kX, kFacingShift);
  SetWord(base, object + kVelocityX, variant != 0 ? kRight : kLeft);
  SetWord(base, object + kY, kStartHeight);
  SetWord(base, object + kVelocityY, kLaunch);
  SetWord(base, object + kAccelerationY, kGravity);
  SetWord(base, object + kAccelerationX, 0);
  objects::RequestSound(call, arc, {kSound}, {0}, objects::SoundRegister{0});
  arc.SetDL(0, variant);
  arc.SetA(0, vela::Load32(base, GA(kAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(PopOut_Fly) {
  using namespace pop_out_detail;
  Caller call(ctx, base, addr::PopOut_Fly);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t object = Arc(base).A(6);
  call(addr::CurObj_AccelerateAndMove);
  // A step may overshoot the floor: a height of 37 is set back to 40, so the object comes to rest
  // at one height.
  if (vela::Load16(base, object + kY) <= kFloor) {
    vela::Store8(base, object + kSubState, uint8_t(fx::Byte(base, object + kSubState) + 2));
    SetWord(base, object + kY, kFloor);
  }
  // A low image byte of 0 holds the current frame while the movement goes on.
  if (fx::Byte(base, object + kImageLow) != 0) call(addr::CurObj_StepAnimation);
}

}  // namespace guest
