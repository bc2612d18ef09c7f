// Event-driven scene props: starters of a shared block of animation data, per-step routines that switch
// animation at the first sight of the scene event, the particle burst of variant 4, and the latches that
// copy both players' pending flags into their current ones.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_event_props {

using objects::IndexForm;
using objects::scene::Record;

// The two four-entry tables adjoin: 0x83A32B4C plus 16 bytes is 0x83A32B5C, and 16 more give
// 0x83A32B6C. The last row steps the animation after its routine, so a caller must not step it
// again.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_2B4C, {objects::field::kRoutine, 0x83A32B4Cu, 4, IndexForm::Word}},
    {addr::CurObj_DispatchByte2_2B5C, {objects::field::kRoutine, 0x83A32B5Cu, 4, IndexForm::Word}},
    {addr::CurObj_DispatchByte4_2B6C, {objects::field::kSubState2, 0x83A32B6Cu, 2, IndexForm::Word},
     objects::After::StepAnimation},
};

// The block of animation data the props share: longs naming lists or frames.
constexpr uint32_t kStartList2E18 = 0x83B42E18u, kEventList2E1C = 0x83B42E1Cu;
constexpr uint32_t kStartList2E20 = 0x83B42E20u, kEventList2E24 = 0x83B42E24u;
constexpr uint32_t kFrameVariantZero = 0x83B42E28u, kFrameVariantOther = 0x83B42E2Cu;

constexpr uint8_t kBurstVariant = 4, kBurstType = 16;
constexpr uint16_t kEventSound = 417;

// A per-step routine that waits for the scene event: on its first sight the event list is started;
// otherwise the animation steps (through `after_event` once the event has been seen).
template <class AfterEvent>
void AwaitEvent(Caller& call, uint8_t* base, uint32_t list_long, AfterEvent after_event) {
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // A non-zero sub-state means the event was already seen. The event is then not asked for again,
  // so the list starts only once even if the event stays raised.
  if (objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    after_event();
    return;
  }
  if (!objects::scene::SceneEventRaised(arc, base)) {
    call(addr::CurObj_StepAnimationEx);
    return;
  }
  // The step that sees the event only starts the new list; neither of the stepping paths runs in
  // it.
  self.AddB(objects::field::kSubState, 2);
  objects::scene::StartVariantEntry(call, arc, base, list_long, addr::CurObj_StartAnimationFromListEx);
}

// A pending flag latched into its current flag: set while pending, and the pending one cleared.
void Latch(Arc& arc, const Record& player, uint32_t pending, uint32_t current) {
  // A pending flag gives a current flag that lasts until the next call: the first call stores 1
  // and clears the pending one, the second stores 0. Latching the same player twice in one step
  // would therefore lose the flag. Any non-zero pending value becomes 1.
  if (objects::scene::TestByte(arc, player.B(pending))) {
    player.SetB(current, 1);
    player.SetB(pending, 0);
  } else {
    player.SetB(current, 0);
  }
}

}  // namespace objects_scene_event_props

PUGIL_OBJECT_DISPATCHER(objects_scene_event_props::kDispatchers, CurObj_DispatchByte2_2B4C, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_event_props::kDispatchers, CurObj_DispatchByte2_2B5C, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_event_props::kDispatchers, CurObj_DispatchByte4_2B6C, 2)

PPC_FUNC(EventProp_StartFrameByVariant) {
  using namespace objects_scene_event_props;
  Caller call(ctx, base, addr::EventProp_StartFrameByVariant);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  // Variant 0 has its own frame and all others share the second, so a high variant cannot read
  // past the two longs.
  const uint32_t frame = self.B(objects::field::kVariant) != 0 ? kFrameVariantOther : kFrameVariantZero;
  arc.SetA(0, vela::Load32(base, GA(frame)));
  call(addr::CurObj_StartFrameEx);
}

PPC_FUNC(Player_LatchFlag1AE) {
  Arc arc(base);
  // The player's record is taken from A4, which the caller has to set; it is not the current
  // object.
  objects_scene_event_props::Latch(arc, objects::scene::Record(base, arc.A(4)), 0x1AE, 0x1AD);
}

// Moves the routine on and starts the entry of the object's variant. EventProp_StartList2E20 does
// the same with its own list.
PPC_FUNC(EventProp_StartList2E18) {
  Caller call(ctx, base, addr::EventProp_StartList2E18);
  objects::scene::AdvanceAndStartVariantEntry(call, base, objects_scene_event_props::kStartList2E18,
                                              addr::CurObj_StartAnimationFromListEx);
}

// Steps the animation the same way before and after the event; only the step that first sees it
// differs.
PPC_FUNC(EventProp_AwaitList2E1C) {
  Caller call(ctx, base, addr::EventProp_AwaitList2E1C);
  objects_scene_event_props::AwaitEvent(call, base, objects_scene_event_props::kEventList2E1C,
                                        [&] { call(addr::CurObj_StepAnimationEx); });
}

PPC_FUNC(EventProp_StartList2E20) {
  Caller call(ctx, base, addr::EventProp_StartList2E20);
  objects::scene::AdvanceAndStartVariantEntry(call, base, objects_scene_event_props::kStartList2E20,
                                              addr::CurObj_StartAnimationFromListEx);
}

PPC_FUNC(EventProp_Burst) {
  using namespace objects_scene_event_props;
  Caller call(ctx, base, addr::EventProp_Burst);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Nothing happens while the animation's word at 0x14 is zero, so the animation data decides when
  // the burst comes.
  if (!objects::scene::TestWord(arc, self.W(0x14))) return;
  // The sub-state moves on before any particle is asked for, so one cue gives one burst and it is
  // not tried again if records run short.
  self.AddB(objects::field::kSubState2, 2);
  objects::scene::AllocateEach(call, arc, 9, [&](const Record& particle) {
    objects::scene::Activate(particle, kBurstType, 4);
    // Particles start around a point 13 left of the prop and 11 above it in y value, and two
    // separate draws add 0 to 3 to each axis. For a prop at (200, 100), x falls in 187 to 190 and
    // y in 111 to 114.
    particle.SetW(0x08, uint16_t(self.W(0x08) - 13));
    particle.SetW(0x0C, uint16_t(self.W(0x0C) + 11));
    objects::scene::RandomMasked(call, arc, 3);
    particle.AddW(0x08, arc.DW(0));
    objects::scene::RandomMasked(call, arc, 3);
    particle.AddW(0x0C, arc.DW(0));
  });
}

PPC_FUNC(EventProp_BurstRearm) {
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Returning to 0 lets EventProp_Burst run again. The byte at 0x14 has to be zero first, which
  // keeps a cue held over several steps from giving a burst in each.
  if (!objects::scene::TestByte(arc, self.B(0x14))) self.SetB(objects::field::kSubState2, 0);
}

// Latches two flag pairs of the player in A4, the first through the nested call. A4 must still
// hold that player when the call returns, as it is read again for the second pair.
PPC_FUNC(Player_LatchFlags) {
  Caller call(ctx, base, addr::Player_LatchFlags);
  call(addr::Player_LatchFlag1AE);
  Arc arc(base);
  objects_scene_event_props::Latch(arc, objects::scene::Record(base, arc.A(4)), 0x142, 0x72);
}

PPC_FUNC(EventProp_MoveAndLatchPlayers) {
  Caller call(ctx, base, addr::EventProp_MoveAndLatchPlayers);
  Arc arc(base);
  call(addr::CurObj_MoveTowardsTarget);
  // The two player records lie at 0x700 and 0xB00 in work RAM. A4 is overwritten for each and not
  // put back, so a caller cannot rely on its old value.
  arc.SetA(4, arc.A(5) + 0x700);
  call(addr::Player_LatchFlags);
  arc.SetA(4, arc.A(5) + 0xB00);
  call(addr::Player_LatchFlags);
}

PPC_FUNC(EventProp_AwaitList2E24) {
  using namespace objects_scene_event_props;
  Caller call(ctx, base, addr::EventProp_AwaitList2E24);
  AwaitEvent(call, base, kEventList2E24, [&] {
    // The burst variant goes through the dispatcher, which runs the burst routine and then steps
    // the animation itself. The other variants step it directly, so both paths advance it once.
    if (objects::scene::Self(base).B(objects::field::kVariant) == kBurstVariant)
      call(addr::CurObj_DispatchByte4_2B6C);
    else
      call(addr::CurObj_StepAnimationEx);
  });
}

PPC_FUNC(EventProp_SignalAndLatch) {
  using namespace objects_scene_event_props;
  Caller call(ctx, base, addr::EventProp_SignalAndLatch);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Variant 0 skips both the move and the latching, so the players' flags are latched only by
  // objects with another variant.
  if (objects::scene::TestByte(arc, self.B(objects::field::kVariant))) call(addr::EventProp_MoveAndLatchPlayers);
  // The sound needs the event raised and sub-state 0. Storing 2 afterwards keeps it from starting
  // again in each step while the event lasts.
  if (objects::scene::SceneEventRaised(arc, base) &&
      !objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    arc.SetDW(1, kEventSound);
    call(addr::SoundCmd_PlayLeft);
    self.SetB(objects::field::kSubState, 2);
  }
  // Outside both conditions, so the animation runs on before, during and after the event.
  call(addr::CurObj_StepAnimationEx);
}

}  // namespace guest
