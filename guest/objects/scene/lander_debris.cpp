// The falling lander (animate to its drop marker, wait, fall onto a floor 60 to 63 pixels high, land) and
// the bouncing debris piece (launched from random tables, bouncing on its floor for 50 frames, then
// blinking for 30), each with its state runners.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_lander_debris {

using objects::IndexForm;
using objects::scene::Record;

// Row numbers are repeated in the macros below and must agree with them. Lander_Main also asks for
// the cull after its state, so the lander states do not draw themselves.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::Lander_RunState, {objects::field::kRoutine, 0x83A32D00u, 4, IndexForm::Word}},
    {addr::Lander_Main, {objects::field::kSubState, 0x83A32D80u, 4, IndexForm::Word}, objects::After::Cull},
    {addr::Debris_RunState, {objects::field::kRoutine, 0x83A32D90u, 4, IndexForm::Word}},
};
constexpr objects::StateTable kDebrisCycle{objects::field::kSubState, 0x83A32DA0u, 3, IndexForm::Word};

// One byte serves the lander's wait before the drop and its landing time, and the flight time of
// the debris.
constexpr uint32_t kCounter = 0x1A;  // byte
constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelX = 0x40, kAccelY = 0x42;
// Compared with the height word at 0x0C. Heights grow upwards, so an object has reached its floor
// when its height is equal or lower.
constexpr uint32_t kFloor = 0x80;  // word
// Both a countdown and the visibility switch: Debris_Main hides the piece while the value is odd,
// so it has to be 0 during the flight.
constexpr uint32_t kBlink = 0x82;  // byte

constexpr uint32_t kFallFrame = 0x83B44298u, kLandFrame = 0x83B4429Cu;  // longs
constexpr uint32_t kDebrisList = 0x83B442A4u;                           // long: offset list by variant
constexpr uint32_t kFloors = 0x83A32D10u, kOffsetsY = 0x83A32D20u, kOffsetsX = 0x83A32D40u;
constexpr uint32_t kLaunchY = 0x83A32D50u, kLaunchX = 0x83A32D60u, kBounceY = 0x83A32D70u;
constexpr uint8_t kLandFrames = 15, kFlightFrames = 50, kBlinkFrames = 30;

// The table word a random byte masked into D0.w selects.
uint16_t RandomEntry(Caller& call, Arc& arc, uint8_t* base, uint16_t mask, uint32_t table) {
  // The mask is a range of byte offsets and must be even: 0x000E picks from eight words, 0x001E
  // from sixteen.
  return vela::Load16(base, GA(table) + objects::scene::RandomMasked(call, arc, mask));
}

}  // namespace objects_scene_lander_debris

PUGIL_OBJECT_DISPATCHER(objects_scene_lander_debris::kDispatchers, Lander_RunState, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_lander_debris::kDispatchers, Lander_Main, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_lander_debris::kDispatchers, Debris_RunState, 2)

PPC_FUNC(Lander_Init) {
  Caller call(ctx, base, addr::Lander_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(0x10, 6);
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(objects_scene_lander_debris::kFallFrame)));
}

PPC_FUNC(Lander_AwaitDrop) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Lander_AwaitDrop);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  call(addr::CurObj_StepAnimation);
  // An image word of 0 is the drop marker. The animation is stepped first, so the marker is acted
  // on in the step that brings it up.
  if (self.W(0x14) != 0) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kVelocityY, uint16_t(-0x80));
  call(addr::Arcade_RandomByte);
  // The added 1 keeps the wait between 1 and 8, so the countdown does not start from 0: a random
  // byte of 0x2D gives 5 + 1 = 6.
  arc.SetDB(0, uint8_t((arc.DB(0) & 7) + 1));
  self.SetB(kCounter, arc.DB(0));
}

PPC_FUNC(Lander_PickFloor) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Lander_PickFloor);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kCounter)) return;
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RandomMasked(call, arc, 3);
  // A draw of 0 to 3 is taken from 63, so a draw of 2 puts the floor at 61.
  arc.SetDW(1, uint16_t(0x3F - arc.DW(0)));
  self.SetW(kFloor, arc.DW(1));
}

PPC_FUNC(Lander_Fall) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Lander_Fall);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Speed grows downwards by 0x20 a step. From the starting -0x80 the first step falls at -0xA0,
  // which is 160/256 or 0.625 of a pixel.
  const uint16_t speed = uint16_t(self.W(kVelocityY) - 0x20);
  arc.SetDW(0, speed);
  self.SetW(kVelocityY, speed);
  // The long at 0x0C holds the height with whole pixels in its high word, so the speed is shifted
  // by 8 to line up with the fraction. It must be sign-extended first: 0xFF60 taken as unsigned
  // would lift the object by about 255 pixels.
  self.SetL(0x0C, self.L(0x0C) + (uint32_t(int32_t(int16_t(speed))) << 8));
  const uint16_t floor = self.W(kFloor);
  arc.SetDW(1, floor);
  if (floor < self.W(0x0C)) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetB(kCounter, kLandFrames);
  // A fast step can end below the floor, so the height is put back exactly on it before the
  // landing frame shows.
  self.SetW(0x0C, floor);
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kLandFrame)));
}

PPC_FUNC(Lander_Land) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Lander_Land);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (objects::scene::CountDownByte(arc, self, kCounter)) {
    // The routine advances here, but the animation below is still stepped once more in this call.
    self.AddB(objects::field::kRoutine, 2);
    self.SetB(objects::field::kSubState, 0);
  }
  call(addr::CurObj_StepAnimation);
}

PPC_FUNC(Debris_Init) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  arc.SetDL(1, 0);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(kBlink, 0);
  // By the bits of 0x9249 the chance succeeds for draws of 0, 3, 6, 9, 12 and 15. Those six leave
  // 0x10 as it was; the other ten of sixteen set it to 6.
  if (!objects::scene::RandomChance(call, arc, 0x000F, 1, 0x9249)) self.SetB(0x10, 6);
  // D0 carries the variant to the call, so it is loaded after the chance draw, which uses the same
  // register.
  arc.SetDB(0, self.B(objects::field::kVariant));
  arc.SetA(0, vela::Load32(base, GA(kDebrisList)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(Debris_Launch) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Launch);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kVelocityX, RandomEntry(call, arc, base, 0x000E, kLaunchX));
  self.SetW(kVelocityY, RandomEntry(call, arc, base, 0x000E, kLaunchY));
  // The offsets are added to the position the piece already has, so whoever creates it must place
  // it first.
  self.AddW(0x08, RandomEntry(call, arc, base, 0x000E, kOffsetsX));
  self.AddW(0x0C, RandomEntry(call, arc, base, 0x001E, kOffsetsY));
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, arc.DB(0) & 0x0E);
  // D0.w keeps the high byte the last mask left, 0.
  self.SetW(kFloor, uint16_t(vela::Load16(base, GA(kFloors) + arc.DW(0)) + 0x28));
  self.SetW(kAccelY, 0x40);
  // With no horizontal acceleration the piece keeps the sideways speed drawn above for its whole
  // flight.
  self.SetW(kAccelX, 0);
  self.SetB(kCounter, kFlightFrames);
}

PPC_FUNC(Debris_Bounce) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Bounce);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Touching the floor exactly counts as a hit. The rebound speed is a new draw, independent of
  // how fast the piece came down, and the height is set to the floor so that the next flight
  // starts there.
  if (self.W(0x0C) > self.W(kFloor)) return;
  self.SetW(kVelocityY, RandomEntry(call, arc, base, 0x000E, kBounceY));
  self.SetW(0x0C, self.W(kFloor));
}

PPC_FUNC(Debris_Fly) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Fly);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The end of the flight does not skip the move: the piece flies on in this step, and the blink
  // count of 30 is even, so it is still visible.
  if (objects::scene::CountDownByte(arc, self, kCounter)) {
    self.AddB(objects::field::kSubState, 2);
    self.SetB(kBlink, kBlinkFrames);
  }
  call(addr::CurObj_AccelerateAndMove);
  // Only a falling piece is tested. One that is launched below its floor can therefore rise past
  // it instead of being bounced at once.
  if (self.Ws(kVelocityY) < 0) call(addr::Debris_Bounce);
}

PPC_FUNC(Debris_Blink) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Blink);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (objects::scene::CountDownByte(arc, self, kBlink)) {
    self.AddB(objects::field::kRoutine, 2);
    self.SetB(objects::field::kSubState, 0);
  }
  // Movement and bouncing go on while the piece blinks, so it does not freeze before it ends.
  call(addr::CurObj_AccelerateAndMove);
  if (self.Ws(kVelocityY) < 0) call(addr::Debris_Bounce);
}

PPC_FUNC(Debris_Main) {
  using namespace objects_scene_lander_debris;
  Caller call(ctx, base, addr::Debris_Main);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, kDebrisCycle);
  const uint8_t hidden = objects::scene::Self(base).B(kBlink) & 1;
  arc.SetFA(0);
  arc.SetFR(hidden);
  // A hidden step leaves out only the draw; the state above has run. As the blink count falls by
  // one a step, 30, 29, 28 shows, hides and shows the piece.
  if (hidden == 0) call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
