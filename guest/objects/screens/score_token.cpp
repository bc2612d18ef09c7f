// The score token: it starts at a fixed point, waits, then steers toward the target point on its side of
// the screen by steps of the 64-direction step table, and when it reaches the target band it credits a
// score entry to that side's player and counts itself in work RAM.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace token_detail {
// Byte offsets into the record of the current object (A6). WaitSetup and PickTarget advance
// kSubState; Fly leaves it alone, so the dispatcher keeps choosing Fly until arrival moves kState
// on.
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C, kDirection = 0x11;
inline constexpr uint32_t kWait = 0x1A, kVariant = 0x21, kStepTable = 0x30, kTargetX = 0x80, kTargetY = 0x82;
// Work RAM (A5).
inline constexpr uint32_t kArrived = 0x497, kArrivedFlag = 0x599;

inline constexpr uint16_t kStartX = 0xC0, kStartY = 0x90;
inline constexpr uint8_t kWaitSteps = 40, kAfterTarget = 6;
// Arrival is judged on y alone. The band starts at 208, 16 short of the target row 224, so a token
// coming down from y 144 need not hit the target point exactly.
inline constexpr uint16_t kTargetSide1 = 0x4A, kTargetSide2 = 0x138, kTargetRow = 0xE0, kBand = 0xD0;
inline constexpr uint16_t kScoreEntry = 0x16;
inline constexpr uint32_t kStepTablePointer = 0x83B3E904u, kFramePointer = 0x83B4C9D0u;

inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte3_3964, {0x03, 0x83A33964u, 3}, objects::After::Display},
};
}  // namespace token_detail

PUGIL_OBJECT_DISPATCHER(token_detail::kDispatchers, CurObj_DispatchByte3_3964, 0)

PPC_FUNC(ScoreToken_Start) {
  using namespace token_detail;
  Caller call(ctx, base, addr::ScoreToken_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store32(base, object + kStepTable, vela::Load32(base, GA(kStepTablePointer)));
  vela::Store16(base, object + kX, kStartX);
  vela::Store16(base, object + kY, kStartY);
  arc.SetA(0, vela::Load32(base, GA(kFramePointer)));
  call(addr::CurObj_StartFrame);
}

PPC_FUNC(ScoreToken_WaitSetup) {
  using namespace token_detail;
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kWait, kWaitSteps);
}

// CurObj_AngleToPoint takes the point in D0 and D1 and leaves a 256-step angle in D6.b. Adding 2
// before dropping two bits rounds to the nearest of 64 directions: 65 gives 67 >> 2 = 16, 66 gives
// 17. The byte cast comes before the shift, so 254 wraps to direction 0 instead of giving 64.
PPC_FUNC(ScoreToken_Aim) {
  using namespace token_detail;
  Caller call(ctx, base, addr::ScoreToken_Aim);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetDW(0, vela::Load16(base, object + kTargetX));
  arc.SetDW(1, vela::Load16(base, object + kTargetY));
  call(addr::CurObj_AngleToPoint);
  const uint8_t direction = uint8_t(arc.DB(6) + 2) >> 2;
  arc.SetDB(6, direction);
  vela::Store8(base, object + kDirection, direction);
}

PPC_FUNC(ScoreToken_PickTarget) {
  using namespace token_detail;
  Caller call(ctx, base, addr::ScoreToken_PickTarget);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!screens::CountDownByte(base, object + kWait)) return;
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kWait, kAfterTarget);
  const uint16_t x = vela::Load8(base, object + kVariant) != 0 ? kTargetSide2 : kTargetSide1;
  arc.SetDW(0, x);
  arc.SetDW(1, kTargetRow);
  // Aim reads the target back from the record, so both words must be stored before the call.
  vela::Store16(base, object + kTargetX, x);
  vela::Store16(base, object + kTargetY, kTargetRow);
  call(addr::ScoreToken_Aim);
}

// Arrival is tested before the move, so it is noticed on the call after the one that crossed the
// band. Aiming again each step corrects the error left by rounding the direction.
PPC_FUNC(ScoreToken_Fly) {
  using namespace token_detail;
  Caller call(ctx, base, addr::ScoreToken_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (vela::Load16(base, object + kY) >= kBand) {
    arcade::NextState(base, object + kState);
    // Side marker flight writes 0xFF to this same work RAM byte under the name kSceneStep; one
    // more arrival counted on top of that wraps it to 0.
    vela::Store8(base, ram + kArrived, uint8_t(vela::Load8(base, ram + kArrived) + 1));
    vela::Store8(base, ram + kArrivedFlag, 1);
    arc.SetDB(1, vela::Load8(base, object + kVariant));
    arc.SetDW(0, kScoreEntry);
    call(addr::Score_Add);
    return;
  }
  call(addr::ScoreToken_Aim);
  call(addr::CurObj_MoveByOwnTable);
}

}  // namespace guest
