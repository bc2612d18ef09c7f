// The slider: an object without a frame of its own that waits 30 steps, is placed at x 468, slides left
// while slowing down until it stops at x 192, holds for 60 steps and leaves to the left, speeding up. The
// five state dispatchers that follow it in the program stand here too.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace slider_detail {
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kCountdown = 0x1A;
inline constexpr uint32_t kFramePointerField = 0x1C, kVelocityX = 0x3C, kVelocityY = 0x3E;
inline constexpr uint32_t kAccelerationX = 0x40, kAccelerationY = 0x42;

inline constexpr uint16_t kDelay = 30, kHold = 60;
inline constexpr uint16_t kStartX = 468, kStartY = 40, kStartYOneSide = 92;
// Velocities are signed, 0x100 to the pixel, and the acceleration is subtracted. Sliding in,
// -0x1800 rises by 0x100 a step and is 0 after 24 steps; the moves of 23, 22, down to 1 pixels add
// up to 276, which takes x from 468 to 192.
inline constexpr uint16_t kSlideInVelocity = 0xE800, kSlideInAcceleration = 0xFF00, kSlideOutAcceleration = 0x0100;
inline constexpr uint16_t kLeaveSpeed = 0x1800;  // the slide-out ends once the velocity is past -0x1800
inline constexpr uint32_t kNoFrame = 0xDEADBEEFu;

using objects::After;
// The five tables lie end to end with 4 bytes an entry: 0x3224 plus 2 entries is 0x322C, plus 3 is
// 0x3238. A wrong count would therefore reach into the neighbouring table.
inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte3_3224, {0x03, 0x83A33224u, 2}},
    {addr::CurObj_DispatchByte3_322C, {0x03, 0x83A3322Cu, 3}, After::Display},
    {addr::CurObj_DispatchByte2_3238, {0x02, 0x83A33238u, 4}},
    {addr::CurObj_DispatchByte2_3248, {0x02, 0x83A33248u, 4}},
    {addr::CurObj_DispatchByte2_3258, {0x02, 0x83A33258u, 4}},
};
}  // namespace slider_detail

// The last argument is the row in kDispatchers, so reordering the rows means renumbering these
// lines.
PUGIL_OBJECT_DISPATCHER(slider_detail::kDispatchers, CurObj_DispatchByte3_3224, 0)
PUGIL_OBJECT_DISPATCHER(slider_detail::kDispatchers, CurObj_DispatchByte3_322C, 1)
PUGIL_OBJECT_DISPATCHER(slider_detail::kDispatchers, CurObj_DispatchByte2_3238, 2)
PUGIL_OBJECT_DISPATCHER(slider_detail::kDispatchers, CurObj_DispatchByte2_3248, 3)
PUGIL_OBJECT_DISPATCHER(slider_detail::kDispatchers, CurObj_DispatchByte2_3258, 4)

PPC_FUNC(Slider_StartDelay) {
  using namespace slider_detail;
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kCountdown, kDelay);
}

// Returns early until the 30th call, then sets up the whole slide at once. The sub-state goes back
// to 0 so that the next state begins at its first entry.
PPC_FUNC(Slider_WaitThenPlace) {
  using namespace slider_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!screens::CountDownWord(base, object + kCountdown)) return;
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kSubState, 0);
  vela::Store16(base, object + kVelocityX, kSlideInVelocity);
  vela::Store16(base, object + kAccelerationX, kSlideInAcceleration);
  vela::Store16(base, object + kVelocityY, 0);
  vela::Store16(base, object + kAccelerationY, 0);
  vela::Store16(base, object + kX, kStartX);
  // Only game mode 0 with a non-zero side mode byte uses the lower position, y 92; every other
  // combination gives y 40.
  const bool one_side =
      screens::GlobalByte(base, screens::kGameModeByte) == 0 && screens::GlobalByte(base, screens::kSideModeByte) != 0;
  vela::Store16(base, object + kY, one_side ? kStartYOneSide : kStartY);
  vela::Store32(base, object + kFramePointerField, kNoFrame);
}

// The slide ends only on a velocity of exactly 0, so the starting velocity must be a multiple of
// the acceleration. Otherwise it would step over 0 and the slider would turn back to the right.
PPC_FUNC(Slider_MoveIn) {
  using namespace slider_detail;
  Caller call(ctx, base, addr::Slider_MoveIn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const uint32_t object = arc.A(6);
  const int16_t velocity = int16_t(vela::Load16(base, object + kVelocityX));
  arc.SetFA(0);
  arc.SetFR(velocity);
  if (velocity != 0) return;
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kCountdown, kHold);
}

// The slide-in acceleration is still in the record here; the slider rests only because this
// routine makes no move call. Replacing it with the opposite sign makes the next moves build up
// speed to the left.
PPC_FUNC(Slider_Hold) {
  using namespace slider_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!screens::CountDownWord(base, object + kCountdown)) return;
  arcade::NextState(base, object + kSubState);
  vela::Store16(base, object + kAccelerationX, kSlideOutAcceleration);
}

PPC_FUNC(Slider_MoveOut) {
  using namespace slider_detail;
  Caller call(ctx, base, addr::Slider_MoveOut);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const uint32_t object = arc.A(6);
  const uint16_t velocity = vela::Load16(base, object + kVelocityX);
  // The sum is read as signed: at -0x1800 it is 0 and the slide goes on, at -0x1900 it is -0x100
  // and the slide ends, on the 25th step from rest.
  const int16_t sum = int16_t(uint16_t(velocity + kLeaveSpeed));
  arc.SetFA(int16_t(velocity));
  arc.SetFR(sum);
  if (sum >= 0) return;
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kSubState, 0);
}

}  // namespace guest
