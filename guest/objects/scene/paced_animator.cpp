// The randomly paced animator: its animation steps on a random ten of sixteen logic steps and it publishes
// the low four bits of its image word in the work RAM each step, with a sound at its start and one at the
// first sight of the scene event.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_paced_animator {

using objects::IndexForm;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_2B2C, {objects::field::kRoutine, 0x83A32B2Cu, 4, IndexForm::Byte}},
};
constexpr objects::StateTable kVariantZeroTable{objects::field::kRoutine, 0x83A32B3Cu, 4, IndexForm::Byte};

constexpr uint32_t kPhaseWord = 0x1032;  // work RAM word: the published phase
constexpr uint32_t kStartFrame = 0x83B42C6Cu;
constexpr uint16_t kPaceMask = 0x74F6;
constexpr uint16_t kStartSound = 423, kEventSound = 418;

}  // namespace objects_scene_paced_animator

PUGIL_OBJECT_DISPATCHER(objects_scene_paced_animator::kDispatchers, CurObj_DispatchByte2_2B2C, 0)

PPC_FUNC(CurObj_DispatchByte2Split_2B3C) {
  Caller call(ctx, base, addr::CurObj_DispatchByte2Split_2B3C);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (objects::scene::TestByte(arc, objects::scene::Self(base).B(objects::field::kVariant))) {
    call(addr::CurObj_DispatchByte2_2B2C);
    return;
  }
  objects::Dispatch(call, base, objects_scene_paced_animator::kVariantZeroTable);
}

PPC_FUNC(PacedAnim_Init) {
  using namespace objects_scene_paced_animator;
  Caller call(ctx, base, addr::PacedAnim_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(0x10, 6);
  objects::scene::WorkRam(base).SetW(kPhaseWord, 0);
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kStartFrame)));
  arc.SetDW(1, kStartSound);
  call(addr::SoundCmd_PlayRight);
}

PPC_FUNC(PacedAnim_Run) {
  using namespace objects_scene_paced_animator;
  Caller call(ctx, base, addr::PacedAnim_Run);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (objects::scene::SceneEventRaised(arc, base) &&
      !objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    self.AddB(objects::field::kSubState, 2);
    arc.SetDW(1, kEventSound);
    call(addr::SoundCmd_PlayRight);
  }
  if (objects::scene::RandomChance(call, arc, 0x000F, 1, kPaceMask)) call(addr::CurObj_StepAnimation);
  const uint16_t phase = self.W(0x14) & 0x000F;
  arc.SetDW(0, phase);
  objects::scene::WorkRam(base).SetW(kPhaseWord, phase);
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
