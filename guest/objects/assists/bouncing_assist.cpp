// The bouncing assist of variant 17: it bounces in from the screen edge at a walking pace until it stands
// beside its summoner, waits there for the summoner's signal and then switches to its second animation.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"

namespace guest {

namespace objects::assists::bouncer {

using namespace assist;

// Enter places the object at a screen edge chosen by its facing, gives it speed and starts the
// walking animation. BounceToSummoner then moves it on each call and advances the sub-state once
// it is near the summoner, after which WaitSignal only steps the animation. Both watch the signal
// byte in the assist's own record, and a nonzero value starts the second animation from either
// state.
constexpr uint32_t kDepth = 0x06, kPlane = 0x25, kSignal = 0x46;
constexpr uint16_t kGround = 48, kWalkSpeed = 256, kBounceSpeed = 128, kBounceDeceleration = 16;
constexpr uint16_t kEdgeIn = 32, kAcrossScreen = 448, kCloseBias = 48, kCloseLimit = 96;
constexpr uint8_t kSignalled = 4;
constexpr uint32_t kPaletteSlot = 0x83B47A88u, kPaletteLine = 0x3A0;  // line 29
constexpr uint32_t kWalkFrame = 0x83C19C9Cu, kSignalledFrame = 0x83C19C98u;

void SetBounce(uint8_t* base) {
  SetObjectWord(base, kVelocityY, kBounceSpeed);
  SetObjectWord(base, kDecelerationY, kBounceDeceleration);
}

void StartSignalledFrame(Caller& call, uint8_t* base) {
  StartFrameAt(call, base, kSignalledFrame);
}

bool Signalled(uint8_t* base) { return vela::Load8(base, Object(base) + kSignal) != 0; }

}  // namespace objects::assists::bouncer

PPC_FUNC(BounceAssist_BounceToSummoner) {
  using namespace objects::assists::bouncer;
  Caller call(ctx, base, addr::BounceAssist_BounceToSummoner);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  // The test is for equality, so speed, deceleration and ground height belong together: an altered
  // arc that skips 48 would not be renewed here.
  if (ObjectWord(base, kY) == kGround) SetBounce(base);
  if (Signalled(base)) {
    // Stored outright instead of advanced, because a signal during the approach skips the waiting
    // state.
    vela::Store8(base, Object(base) + kSubState, kSignalled);
    StartSignalledFrame(call, base);
    return;
  }
  const uint32_t summoner = vela::Load32(base, Object(base) + kOwner);
  arc.SetA(0, summoner);
  // The bias turns a two-sided distance test into one unsigned compare: 48 pixels right gives 96
  // and passes, 49 gives 97 and fails, 60 left wraps to 65524 and fails.
  arc.SetDW(0, uint16_t(ObjectWord(base, kX) - vela::Load16(base, summoner + kPlayerX) + kCloseBias));
  if (arc.DW(0) <= kCloseLimit) AdvanceState(base, kSubState);
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(BounceAssist_WaitSignal) {
  using namespace objects::assists::bouncer;
  Caller call(ctx, base, addr::BounceAssist_WaitSignal);
  StackFrame<0x60> frame(ctx, base);
  if (Signalled(base)) {
    AdvanceState(base, kSubState);
    StartSignalledFrame(call, base);
  } else {
    call(addr::CurObj_StepAnimation);
  }
}

PPC_FUNC(BounceAssist_Enter) {
  using namespace objects::assists::bouncer;
  Caller call(ctx, base, addr::BounceAssist_Enter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = Object(base);
  AdvanceState(base, kState);
  vela::Store8(base, object + kPlane, 0);
  SetObjectWord(base, kDepth, 0);
  SetObjectWord(base, kX, uint16_t(WorkWord(base, kCameraX) - kEdgeIn));
  SetObjectWord(base, kY, kGround);
  SetObjectWord(base, kVelocityX, kWalkSpeed);
  SetObjectWord(base, kDecelerationX, 0);
  SetBounce(base);
  // Facing 0 enters from the right: with the camera at 1000, x becomes 968 + 448 = 1416 and the
  // speed is negated.
  if (vela::Load8(base, object + kFacing) == 0) {
    SetObjectWord(base, kX, uint16_t(ObjectWord(base, kX) + kAcrossScreen));
    SetObjectWord(base, kVelocityX, uint16_t(-kWalkSpeed));
  }
  MergeAssistPalette(call, base, kPaletteSlot, kPaletteLine);
  StartFrameAt(call, base, kWalkFrame);
}

}  // namespace guest
