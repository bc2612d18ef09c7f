// The vertical pair (type 0x2A): two objects fixed on the screen at x = 192, one coming from below the top
// and one from above the bottom, each sliding by its variant's speed for its variant's number of steps. When
// both have finished, the upper one sets the scene step to 1.
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"
#include "guest/objects/core/steps.h"

namespace guest {

namespace objects::assists::vertical_pair {

using namespace assist;

constexpr uint32_t kLayer = 0x10, kRole = 0x11, kSteps = 0x1A, kVariant = 0x21;
constexpr uint32_t kPlane = 0x25, kUpper = 0x28, kSpeed = 0x3E, kLowerDone = 0x46;
constexpr uint8_t kNotSetUp = 0, kSetUp = 1, kLowerRole = 0xFF, kPairType = 0x2A, kDone = 0xFF;
constexpr uint16_t kUpperStartY = 0xFFD0, kLowerStartY = 0x00F0, kPairX = 0xC0;
constexpr uint32_t kSceneStep = 0x497;
constexpr uint32_t kSpeedTable = 0x83A33580u, kDurationTable = 0x83A33574u, kFramePointer = 0x83B488C8u;
// Both tables hold six words (three pairs) up to the next datum.

void SetUpUpper(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t upper = Object(base);
  SetObjectWord(base, kY, kUpperStartY);
  vela::Store8(base, upper + kRole, kSetUp);
  arc.SetDB(1, vela::Load8(base, upper + kVariant));
  arc.SetDW(1, uint16_t(arc.DW(1) * 2));
  vela::Store8(base, upper + kVariant, arc.DB(1));
  const uint32_t lower = objects::TakeObject(call, base, arc, kPairType, objects::TakenWhen::FR);
  if (lower == 0) {
    vela::Store8(base, upper + kLowerDone, kDone);  // no lower object to wait for
    return;
  }
  vela::Store8(base, lower + kRole, kLowerRole);
  vela::Store8(base, lower + kVariant, uint8_t(arc.DB(1) + 1));
  vela::Store32(base, lower + kUpper, upper);
  vela::Store16(base, lower + kY, kLowerStartY);
  vela::Store8(base, upper + kLowerDone, 0);
}

void Start(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t object = Object(base);
  AdvanceState(base, kState);
  vela::Store8(base, object + kLayer, 2);
  SetObjectWord(base, kX, kPairX);
  vela::Store8(base, object + kPlane, 0xFF);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, object + kVariant));
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  // A variant past the tables' three pairs reads the data after them, as the arcade program does.
  SetObjectWord(base, kSpeed, vela::Load16(base, GA(kSpeedTable) + arc.DW(0)));
  SetObjectWord(base, kSteps, vela::Load16(base, GA(kDurationTable) + arc.DW(0)));
  StartFrameAt(call, base, kFramePointer);
}

}  // namespace objects::assists::vertical_pair

PPC_FUNC(VerticalPair_Init) {
  using namespace objects::assists::vertical_pair;
  Caller call(ctx, base, addr::VerticalPair_Init);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, Object(base) + kRole) == kNotSetUp) {
    SetUpUpper(call, base);
  } else {
    Start(call, base);
  }
}

PPC_FUNC(VerticalPair_Slide) {
  using namespace objects::assists::vertical_pair;
  Caller call(ctx, base, addr::VerticalPair_Slide);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = Object(base);
  const uint16_t steps = ObjectWord(base, kSteps);
  if (steps != 0) {
    SetObjectWord(base, kSteps, uint16_t(steps - 1));
    SetObjectWord(base, kY, uint16_t(ObjectWord(base, kY) + ObjectWord(base, kSpeed)));
    call(addr::CurObj_DispatchByte22);
    return;
  }
  if (int8_t(vela::Load8(base, object + kRole)) < 0) {
    vela::Store8(base, vela::Load32(base, object + kUpper) + kLowerDone, kDone);
    AdvanceState(base, kState);
    call(addr::CurObj_DispatchByte22);
    return;
  }
  if (vela::Load8(base, object + kLowerDone) != 0) {
    vela::Store8(base, WorkRam(base) + kSceneStep, 1);
    AdvanceState(base, kState);
  }
  call(addr::CurObj_DispatchByte22Thunk);
}

}  // namespace guest
