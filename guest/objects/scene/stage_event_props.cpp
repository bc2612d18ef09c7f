// Event-triggered stage props: props that animate until the scene event (or, for the side-triggered
// variant, their side's trigger byte) and then switch animation, request a sound or bring two listed objects
// to life; and the four state dispatchers among them.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_stage_event_props {

using objects::IndexForm;
using objects::scene::Record;

// The order matters: each PUGIL_OBJECT_DISPATCHER line below picks its entry by position.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::EventProp_RunStateA, {objects::field::kRoutine, 0x83A32CC0u, 4, IndexForm::Word}},
    {addr::EventProp_RunStateB, {objects::field::kRoutine, 0x83A32CD0u, 4, IndexForm::Word}},
    {addr::EventProp_RunStateC, {objects::field::kRoutine, 0x83A32CE0u, 4, IndexForm::Word}},
    {addr::EventProp_RunStateD, {objects::field::kRoutine, 0x83A32CF0u, 4, IndexForm::Word}},
};

constexpr uint32_t kPairList = 0x83B43A08u;                           // long: offset list
constexpr uint32_t kFirstList = 0x83B43CC0u, kEventList = 0x83B43CC4u;  // longs: lists by variant
constexpr uint32_t kSideFirstList = 0x83B43FE8u, kSideEventList = 0x83B43FECu;
// The reversed order is why SideProp_AwaitSideTrigger flips the side bit before scaling it to an
// offset.
constexpr uint32_t kSideFrames = 0x83B44014u;  // long: two 8-byte frames, side 1's first
constexpr uint32_t kSideTriggers = 0x83C19C88u;  // two bytes, side 0 then side 1
constexpr uint8_t kSideVariant = 3;
constexpr uint8_t kPairVariants[2] = {0x0E, 0x0F};
constexpr uint16_t kEventSound = 0x01A2;

// Starts the current object's animation from the given list, with its variant choosing the entry,
// so each variant needs an entry in every list passed here.
void StartList(Caller& call, Arc& arc, uint8_t* base, uint32_t list_long) {
  objects::scene::StartVariantEntry(call, arc, base, list_long, addr::CurObj_StartAnimationFromListEx);
}

}  // namespace objects_scene_stage_event_props

PUGIL_OBJECT_DISPATCHER(objects_scene_stage_event_props::kDispatchers, EventProp_RunStateA, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_stage_event_props::kDispatchers, EventProp_RunStateB, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_stage_event_props::kDispatchers, EventProp_RunStateC, 2)
PUGIL_OBJECT_DISPATCHER(objects_scene_stage_event_props::kDispatchers, EventProp_RunStateD, 3)

PPC_FUNC(EventProp_AwaitEventSpawnPair) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::EventProp_AwaitEventSpawnPair);
  Arc arc(base);
  // Nothing is animated while this state waits; it returns with the object unchanged.
  if (!objects::scene::SceneEventRaised(arc, base)) return;
  // The state moves on before any record is taken, so the pair is tried for once, even when the
  // list runs short.
  objects::scene::Self(base).AddB(objects::field::kRoutine, 2);
  for (uint8_t variant : kPairVariants) {
    call(addr::WorkRam_NextListEntry);
    // FR of zero means no entry was found. With a single entry left only variant 0x0E is brought
    // to life, and this object's own animation still changes below.
    if (arc.FR() == 0) break;
    const Record taken(base, arc.A(4));
    taken.SetB(objects::field::kActive, 1);
    taken.SetB(objects::field::kType, 0);
    taken.SetB(objects::field::kVariant, variant);
  }
  arc.SetA(0, vela::Load32(base, GA(kPairList)));
  call(addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(EventProp_AnimateEx) {
  Caller call(ctx, base, addr::EventProp_AnimateEx);
  call(addr::CurObj_StepAnimationEx);
}

// Moves on to the next state and starts the variant's entry of the first list, which
// EventProp_AwaitEvent later swaps for the same variant's entry of the event list.
PPC_FUNC(EventProp_InitEx) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::EventProp_InitEx);
  objects::scene::AdvanceAndStartVariantEntry(call, base, kFirstList, addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(EventProp_AwaitEvent) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::EventProp_AwaitEvent);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // A non-zero sub-state means the event has already been taken. Without this test a flag that
  // stays raised would restart the animation and the sound on every step; with it the prop just
  // goes on animating.
  if (objects::scene::TestByte(arc, self.B(objects::field::kSubState)) ||
      !objects::scene::SceneEventRaised(arc, base)) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  self.AddB(objects::field::kSubState, 2);
  // The new animation is started but not stepped in this call; stepping resumes on the next one
  // through the branch above.
  StartList(call, arc, base, kEventList);
  objects::scene::RequestSound(call, arc, kEventSound, objects::scene::kSoundCentre, 0x0050);
}

PPC_FUNC(SideProp_Init) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::SideProp_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  // Only a variant 3 prop with a non-zero side clears the triggers, and it clears both. A trigger
  // raised before that prop's setup is therefore lost for side 0 as well.
  if (self.B(objects::field::kVariant) == kSideVariant && self.B(0x11) != 0) {
    vela::Store8(base, GA(kSideTriggers), 0);
    vela::Store8(base, GA(kSideTriggers) + 1, 0);
  }
  StartList(call, arc, base, kSideFirstList);
}

// The variant 3 counterpart of the event wait: it watches one side's trigger byte and switches to
// a single frame, with no sound request. The trigger is only read here, so it is the sub-state
// that keeps the switch from repeating.
PPC_FUNC(SideProp_AwaitSideTrigger) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::SideProp_AwaitSideTrigger);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Once switched, the prop no longer looks at its trigger.
  if (objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  arc.SetDB(0, self.B(0x11));
  arc.SetA(0, GA(kSideTriggers));
  const uint32_t side = arc.DW(0);
  // Sides 0 and 1 have a trigger byte; another side index reads the byte it names.
  const uint8_t trigger = vela::Load8(base, GA(kSideTriggers) + side);
  if (!objects::scene::TestByte(arc, trigger)) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  self.AddB(objects::field::kSubState, 2);
  // Side 0 gives offset 8 and side 1 gives 0, matching frames of eight bytes with side 1's first.
  // Only the lowest bit counts, so the offset stays within the two frames.
  const uint16_t offset = uint16_t(((arc.DW(0) & 1) ^ 1) << 3);
  arc.SetDW(0, offset);
  arc.SetA(0, vela::Load32(base, GA(kSideFrames)) + offset);
  call(addr::CurObj_StartFrameEx);
}

PPC_FUNC(SideProp_AwaitEvent) {
  using namespace objects_scene_stage_event_props;
  Caller call(ctx, base, addr::SideProp_AwaitEvent);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Variant 3 is handed over before the event test, so the scene event has no effect on it.
  if (self.B(objects::field::kVariant) == kSideVariant) {
    call(addr::SideProp_AwaitSideTrigger);
    return;
  }
  // The same one-time guard as in EventProp_AwaitEvent: the event flag is read only while the
  // sub-state is still zero.
  if (objects::scene::TestByte(arc, self.B(objects::field::kSubState)) ||
      !objects::scene::SceneEventRaised(arc, base)) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  // Advancing the sub-state makes this the only pass that requests the sound and starts the event
  // list.
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RequestSound(call, arc, kEventSound, objects::scene::kSoundCentre, 0x0050);
  StartList(call, arc, base, kSideEventList);
}

}  // namespace guest
