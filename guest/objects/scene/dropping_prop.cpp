// The dropping prop: it hangs at its start height until a first animation cue, pauses, animates to a second
// cue, falls under gravity by the distance its spawn data gives, lands and starts over.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_dropping_prop {

using objects::IndexForm;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::DropProp_Main, {objects::field::kSubState, 0x83A32CA8u, 6, IndexForm::Word}, objects::After::Cull},
};

constexpr uint32_t kDropDistance = 0x11;  // byte
constexpr uint32_t kCue = 0x15;           // byte: low byte of the image word
constexpr uint32_t kPause = 0x1A;         // byte
constexpr uint32_t kVelocityY = 0x3E;     // word
constexpr uint32_t kLanding = 0x80, kStart = 0x82;  // words
constexpr uint32_t kGroundLevel = 0x48E;  // work RAM word

constexpr uint32_t kPauses = 0x83A32C8Cu;       // eight bytes
constexpr uint32_t kHangingList = 0x83B43A10u;  // long: offset list by variant
constexpr uint32_t kLandingList = 0x83B43A14u;  // long: offset list by variant
constexpr uint16_t kGravity = 0x18;
constexpr int16_t kFastest = -0x400;

void StartList(Caller& call, Arc& arc, uint8_t* base, uint32_t list_long) {
  objects::scene::StartVariantEntry(call, arc, base, list_long, addr::CurObj_StartAnimationFromList);
}

// A sub-state that animates until the cue `cue`; true when the cue came (and the animation did not step).
bool AwaitCue(Caller& call, uint8_t* base, uint8_t cue) {
  const auto self = objects::scene::Self(base);
  if (self.B(kCue) != cue) {
    call(addr::CurObj_StepAnimation);
    return false;
  }
  self.AddB(objects::field::kSubState, 2);
  return true;
}

}  // namespace objects_scene_dropping_prop

PPC_FUNC(DropProp_Init) {
  using namespace objects_scene_dropping_prop;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  arc.SetDB(0, self.B(kDropDistance));
  const uint16_t landing = uint16_t(self.W(0x0C) - arc.DW(0));
  arc.SetDW(1, landing);
  self.SetW(kLanding, landing);
  self.SetB(0x10, landing >= objects::scene::WorkRam(base).W(kGroundLevel) ? 6 : 0);
  self.SetW(kStart, self.W(0x0C));
}

PPC_FUNC(DropProp_Rearm) {
  using namespace objects_scene_dropping_prop;
  Caller call(ctx, base, addr::DropProp_Rearm);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetW(0x0C, self.W(kStart));
  self.SetW(0x06, self.W(0x0C));
  StartList(call, arc, base, kHangingList);
}

PPC_FUNC(DropProp_AwaitCue1) {
  using namespace objects_scene_dropping_prop;
  Caller call(ctx, base, addr::DropProp_AwaitCue1);
  Arc arc(base);
  if (!AwaitCue(call, base, 1)) return;
  objects::scene::RandomMasked(call, arc, 7);
  objects::scene::Self(base).SetB(kPause, vela::Load8(base, GA(kPauses) + arc.DW(0)));
}

PPC_FUNC(DropProp_Hold) {
  using namespace objects_scene_dropping_prop;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kPause)) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kVelocityY, 0);
}

PPC_FUNC(DropProp_AwaitCue2) {
  Caller call(ctx, base, addr::DropProp_AwaitCue2);
  objects_scene_dropping_prop::AwaitCue(call, base, 2);
}

PPC_FUNC(DropProp_Fall) {
  using namespace objects_scene_dropping_prop;
  Caller call(ctx, base, addr::DropProp_Fall);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  uint16_t speed = uint16_t(self.W(kVelocityY) - kGravity);
  if (int16_t(uint16_t(speed + 0x400)) <= 0) speed = uint16_t(kFastest);
  self.SetW(kVelocityY, speed);
  const uint32_t step = uint32_t(int32_t(int16_t(speed))) << 8;
  arc.SetDL(0, step);
  self.SetL(0x0C, self.L(0x0C) + step);
  arc.SetDW(0, self.W(0x0C));
  if (self.W(0x0C) > self.W(kLanding)) return;
  self.AddB(objects::field::kSubState, 2);
  StartList(call, arc, base, kLandingList);
}

PPC_FUNC(DropProp_Settle) {
  Caller call(ctx, base, addr::DropProp_Settle);
  const auto self = objects::scene::Self(base);
  if (self.B(objects_scene_dropping_prop::kCue) != 0) self.SetB(objects::field::kSubState, 0);
  call(addr::CurObj_StepAnimation);
}

PUGIL_OBJECT_DISPATCHER(objects_scene_dropping_prop::kDispatchers, DropProp_Main, 0)

}  // namespace guest
