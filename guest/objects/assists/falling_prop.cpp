// The falling prop (the assist of variant 15): it hangs where its summoner's move put it until its release
// byte is set, drops with a small drift, bounces once on the floor line, stands for 10 steps, drops back to
// the floor and removes itself.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"
#include "guest/objects/core/dispatch.h"

namespace guest {

namespace objects::assists::falling_prop {

using namespace assist;

constexpr uint32_t kLayer = 0x10, kAccelerationX = kDecelerationX, kAccelerationY = kDecelerationY;
constexpr uint32_t kPause = 0x1A, kRelease = 0x80, kBounced = 0x90;
constexpr uint16_t kFloor = 0x24, kDropDrift = 0x180, kDropAcceleration = 0x48, kBounceSpeed = 0x200;
constexpr uint8_t kPauseSteps = 10;
constexpr uint32_t kPalette = 0x83B48B38u, kFramePointer = 0x83C19CBCu;

// The sub-states run by state 2, drawn in the wide window.
inline constexpr Dispatcher kRun{addr::FallingProp_Run, {field::kSubState, 0x83A335D8u, 4}, After::CullWide, true};

// A sideways speed towards the summoner: negative when the facing is 0.
uint16_t Drift(uint8_t* base, uint16_t speed) {
  return vela::Load8(base, Object(base) + kFacing) == 0 ? uint16_t(-speed) : speed;
}

}  // namespace objects::assists::falling_prop

PPC_FUNC(FallingProp_AwaitRelease) {
  using namespace objects::assists::falling_prop;
  Caller call(ctx, base, addr::FallingProp_AwaitRelease);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, Object(base) + kRelease) == 0) return;
  AdvanceState(base, kSubState);
  SetObjectWord(base, kVelocityX, Drift(base, kDropDrift));
  SetObjectWord(base, kAccelerationX, 0);
  SetObjectWord(base, kVelocityY, 0);
  SetObjectWord(base, kAccelerationY, kDropAcceleration);
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(FallingProp_Fall) {
  using namespace objects::assists::falling_prop;
  Caller call(ctx, base, addr::FallingProp_Fall);
  StackFrame<0x60> frame(ctx, base);
  if (ObjectWord(base, kY) < kFloor) {
    AdvanceState(base, kSubState);
    vela::Store8(base, Object(base) + kPause, kPauseSteps);
    vela::Store8(base, Object(base) + kBounced, 1);
    SetObjectWord(base, kY, kFloor);
    SetObjectWord(base, kVelocityX, Drift(base, kBounceSpeed));
    SetObjectWord(base, kVelocityY, kBounceSpeed);
  }
  call(addr::CurObj_AccelerateAndMove);
}

PPC_FUNC(FallingProp_Init) {
  using namespace objects::assists::falling_prop;
  Caller call(ctx, base, addr::FallingProp_Init);
  StackFrame<0x60> frame(ctx, base);
  AdvanceState(base, kState);
  MergeAssistPalette(call, base, kPalette);
  vela::Store8(base, Object(base) + kLayer, 0);
  vela::Store8(base, Object(base) + kBounced, 0);
  StartFrameAt(call, base, kFramePointer);
}

PPC_FUNC(FallingProp_PauseAndLand) {
  using namespace objects::assists::falling_prop;
  Caller call(ctx, base, addr::FallingProp_PauseAndLand);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t pause = vela::Load8(base, Object(base) + kPause);
  if (pause != 0) {
    vela::Store8(base, Object(base) + kPause, uint8_t(pause - 1));
    return;
  }
  if (ObjectWord(base, kY) >= kFloor) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  AdvanceState(base, kSubState);
  SetObjectWord(base, kY, kFloor);
  call(addr::AnimationStep_Call);
}

PPC_FUNC(FallingProp_End) {
  Caller call(ctx, base, addr::FallingProp_End);
  StackFrame<0x60> frame(ctx, base);
  call(addr::HopAssist_Remove);
}

PPC_FUNC(FallingProp_Run) { objects::RunDispatcher(ctx, base, objects::assists::falling_prop::kRun); }

}  // namespace guest
