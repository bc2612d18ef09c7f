// The pacing walker: it walks between two turning points until the scene event is raised, then plays its
// sound, throws up to three type-15 objects beside itself and switches to its event frame.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_pacer {

using objects::scene::Record;

constexpr uint32_t kDirection = 0x04;  // 0 walking with positive velocity, 2 with negative
constexpr uint32_t kVelocityX = 0x3C;
// The walker turns at 802 or above on the way up and below 715, that is at 714 or less, on the way
// down.
constexpr uint16_t kTurnHigh = 802, kTurnLow = 715;
constexpr uint32_t kEventFrame = 0x83B42110u;  // long: the frame started at the event
constexpr uint16_t kEventSound = 417;
constexpr uint8_t kBurstType = 15;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte3_2A94,
     {objects::field::kSubState, 0x83A32A94u, 2, objects::IndexForm::Byte},
     objects::After::Cull},
};
constexpr objects::StateTable kDirectionTable{kDirection, 0x83A32A9Cu, 2, objects::IndexForm::Byte};

// A turn: the velocity reversed and the facing toggled.
void Turn(const Record& self) {
  // Negated modulo 16 bits: 256 becomes 0xFF00, which CurObj_MoveXByVelocity reads back as -256.
  // Velocity and facing must change together, so both walk states turn through here.
  self.SetW(kVelocityX, uint16_t(-self.W(kVelocityX)));
  self.SetB(0x12, self.B(0x12) ^ 1);
}

}  // namespace objects_scene_pacer

PUGIL_OBJECT_DISPATCHER(objects_scene_pacer::kDispatchers, CurObj_DispatchByte3_2A94, 0)

PPC_FUNC(Pacer_Init) {
  using namespace objects_scene_pacer;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  // An 8.8 speed of exactly one unit per step.
  self.SetW(kVelocityX, 256);
  // A zero byte leaves the walker going in the positive direction; otherwise it starts the other
  // way. Turn has to follow the velocity store, since it negates what is there.
  if (!objects::scene::TestByte(arc, self.B(0x11))) return;
  self.SetB(kDirection, 2);
  Turn(self);
  self.SetB(0x13, 1);
  self.SetW(0x16, 29);
}

PPC_FUNC(CurObj_MoveXByVelocity) {
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The sign is extended before the shift, so -256 becomes 0xFFFF0000 and takes one whole unit off
  // the 16.16 position. Shifting the unsigned value lets the negative case wrap as intended.
  const uint32_t step = uint32_t(int32_t(self.Ws(objects_scene_pacer::kVelocityX))) << 8;
  arc.SetDL(0, step);
  self.SetL(0x08, self.L(0x08) + step);
}

PPC_FUNC(Pacer_WalkPositive) {
  using namespace objects_scene_pacer;
  Caller call(ctx, base, addr::Pacer_WalkPositive);
  call(addr::CurObj_MoveXByVelocity);
  const auto self = objects::scene::Self(base);
  // The move comes first, so the test sees the new position. It is an unsigned compare of the
  // whole-number word; a position below zero would count as past the turn.
  if (self.W(0x08) < kTurnHigh) return;
  self.AddB(kDirection, 2);
  Turn(self);
}

PPC_FUNC(Pacer_WalkNegative) {
  using namespace objects_scene_pacer;
  Caller call(ctx, base, addr::Pacer_WalkNegative);
  call(addr::CurObj_MoveXByVelocity);
  const auto self = objects::scene::Self(base);
  // At one unit per step, a walk that starts from 802 turns here after 88 steps, at 714.
  if (self.W(0x08) >= kTurnLow) return;
  self.SetB(kDirection, 0);
  Turn(self);
}

PPC_FUNC(Pacer_WalkUntilEvent) {
  using namespace objects_scene_pacer;
  Caller call(ctx, base, addr::Pacer_WalkUntilEvent);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The walk runs before the event test, so the walker still moves, and may turn, in the step that
  // takes the event.
  objects::Dispatch(call, base, kDirectionTable);
  if (!objects::scene::SceneEventRaised(arc, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RequestSound(call, arc, kEventSound, objects::scene::kSoundCentre, 80);
  self.SetB(kDirection, 0);
  // The offset is wrapped to 16 bits: from x 750 the objects appear at 730 when the facing byte is
  // set, at 770 when it is clear.
  const uint16_t side = self.B(0x12) != 0 ? uint16_t(-20) : uint16_t(20);
  // A last count of 2 allows three records. An empty pool ends the run early and the event goes on
  // with those already made; all of them get the same position.
  objects::scene::AllocateEach(call, arc, 2, [&](const objects::scene::Record& burst) {
    objects::scene::Activate(burst, kBurstType, 4);
    arc.SetDW(0, side);
    burst.SetW(0x08, uint16_t(self.W(0x08) + side));
    burst.SetW(0x0C, uint16_t(self.W(0x0C) + 75));
  });
  // Takes the place of the animation step that the waiting branch makes.
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kEventFrame)));
}

}  // namespace guest
