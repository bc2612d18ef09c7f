// The random idle animator (wait a random time, play a random animation to its end, again), the late event
// props that switch animation with a sound at the scene event, and the sub-state dispatchers around them.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_idle_animator {

using objects::IndexForm;

// The row order must match the numbers in the macros below. The tables hold 2, 4 and 3 states,
// reached with sub-state values in steps of 2.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte3_2BF8, {objects::field::kSubState, 0x83A32BF8u, 2, IndexForm::Word}},
    {addr::CurObj_DispatchByte3_2C00, {objects::field::kSubState, 0x83A32C00u, 4, IndexForm::Word}},
    {addr::CurObj_DispatchByte3_2C10, {objects::field::kSubState, 0x83A32C10u, 3, IndexForm::Word}},
};
// Kept apart from the dispatchers because its routine also watches for the scene event after
// running the state.
constexpr objects::StateTable kUntilEventTable{objects::field::kSubState, 0x83A32BF0u, 2, IndexForm::Word};

constexpr uint32_t kFirstList = 0x83B43444u, kEventList = 0x83B43448u;  // longs: offset lists by variant
// Sixteen words need a mask of 0x001E, while the sixteen bytes of kIdleAnims need 0x000F.
constexpr uint32_t kIdleDelays = 0x83A32BC0u;  // sixteen words
constexpr uint32_t kIdleAnims = 0x83A32BE0u;   // sixteen bytes
constexpr uint32_t kIdleList = 0x83B434A4u;    // long: offset list
constexpr uint32_t kDelay = 0x1A;              // word
constexpr uint16_t kEventSound = 418;

}  // namespace objects_scene_idle_animator

PUGIL_OBJECT_DISPATCHER(objects_scene_idle_animator::kDispatchers, CurObj_DispatchByte3_2BF8, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_idle_animator::kDispatchers, CurObj_DispatchByte3_2C00, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_idle_animator::kDispatchers, CurObj_DispatchByte3_2C10, 2)

PPC_FUNC(EventProp_StartList3444) {
  using namespace objects_scene_idle_animator;
  Caller call(ctx, base, addr::EventProp_StartList3444);
  objects::scene::AdvanceAndStartVariantEntry(call, base, kFirstList, addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(EventProp_AwaitList3448) {
  using namespace objects_scene_idle_animator;
  Caller call(ctx, base, addr::EventProp_AwaitList3448);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The sub-state is the latch for the event. While it is 0 and the event is raised, the switch
  // below runs; once it is 2, later steps only advance the animation. Without it the sound and the
  // animation would restart on each step for as long as the event stays raised.
  if (!objects::scene::SceneEventRaised(arc, base) ||
      objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RequestSound(call, arc, kEventSound, objects::scene::kSoundCentre, 80);
  objects::scene::StartVariantEntry(call, arc, base, kEventList, addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(IdleAnim_PickDelay) {
  using namespace objects_scene_idle_animator;
  Caller call(ctx, base, addr::IdleAnim_PickDelay);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  // The mask leaves an even offset from 0 to 30 in D0.w, and the next line reads its word from
  // there: a draw of 0x2B gives 0x0A, the sixth delay.
  objects::scene::RandomMasked(call, arc, 0x001E);
  self.SetW(kDelay, vela::Load16(base, GA(kIdleDelays) + arc.DW(0)));
}

PPC_FUNC(IdleAnim_StartRandom) {
  using namespace objects_scene_idle_animator;
  Caller call(ctx, base, addr::IdleAnim_StartRandom);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownWord(arc, self, kDelay)) return;
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RandomMasked(call, arc, 0x000F);
  // The draw goes through a byte table, so one animation can stand under several draws and come up
  // more often. Only D0's low byte is replaced; the mask has already cleared the high byte.
  arc.SetDB(0, vela::Load8(base, GA(kIdleAnims) + arc.DW(0)));
  arc.SetA(0, vela::Load32(base, GA(kIdleList)));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(IdleAnim_PlayToEnd) {
  Caller call(ctx, base, addr::IdleAnim_PlayToEnd);
  call(addr::CurObj_StepAnimationEx);
  const auto self = objects::scene::Self(base);
  // A set top bit in the image word marks the end of the animation. It is tested after the step,
  // so the end is seen on the step that reaches it, and sub-state 0 then leads back to a new
  // delay.
  if (self.Ws(0x14) < 0) self.SetB(objects::field::kSubState, 0);
}

PPC_FUNC(CurObj_DispatchByte3UntilEvent_2BF0) {
  Caller call(ctx, base, addr::CurObj_DispatchByte3UntilEvent_2BF0);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, objects_scene_idle_animator::kUntilEventTable);
  // The state has already run in this step. When the event is up, the routine moves on and the
  // sub-state is cleared, whatever value that state has just given it.
  if (!objects::scene::SceneEventRaised(arc, base)) return;
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(objects::field::kSubState, 0);
}

}  // namespace guest
