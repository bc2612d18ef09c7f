// A group of four triggered scene figures: the parent creates its four children (type 7, variants 1 to 4),
// pokes one at random after each random delay, and can wait until all are idle to release them together;
// a poked child is busy for 112 steps with its animation and sounds, a released one plays its last
// animation, child 1 moving the second scroll record with it.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_figure_group {

using objects::IndexForm;
using objects::scene::RandomMasked;
using objects::scene::Record;

constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte2_2B74, {objects::field::kRoutine, 0x83A32B74u, 4, IndexForm::Word}},
    {addr::CurObj_DispatchByte2_2B84, {objects::field::kRoutine, 0x83A32B84u, 4, IndexForm::Word}},
};

// Parent fields.
constexpr uint32_t kDelay = 0x1A;  // word
constexpr uint32_t kLinks = 0x80;  // four words: the children of variants 4, 3, 2, 1
constexpr uint32_t kChildren = 4;
// Child fields.
constexpr uint32_t kBusyCount = 0x1A;  // byte
constexpr uint32_t kBusy = 0x80, kTrigger = 0x81;
constexpr uint8_t kChildType = 7, kBusySteps = 112;
constexpr uint8_t kReleased = 4;

constexpr uint32_t kDelays = 0x83A32B94u;   // eight words
constexpr uint32_t kPlaces = 0x83A32BA4u;   // four (x, y) word pairs
constexpr uint32_t kPlanes = 0x83A32BB4u;   // four bytes
constexpr uint32_t kSounds = 0x83A32BB8u;   // four words
constexpr uint32_t kBusyAnims = 0x83B4340Cu, kReleasedAnims = 0x83B43430u;  // longs: offset lists
constexpr uint32_t kPlane2Y = 0xF0C;        // work RAM word: y of the second scroll record
constexpr uint16_t kReleaseSound = 95;

// The child a link names, or none: a link the parent could not fill (the pool ran out while it made its
// children) is 0 and names no child.
bool Child(uint8_t* base, const Record& parent, uint32_t n, Record* child) {
  const uint16_t link = parent.W(kLinks + 2 * n);
  if (link == 0) return false;
  *child = Record(base, Arc(base).A(5) + link);
  return true;
}

// D0.b = variant - 1, the index of a child's tables; true when it names one of the four children.
uint32_t ChildIndex(Arc& arc, const Record& self) {
  arc.SetDB(0, uint8_t(self.B(objects::field::kVariant) - 1));
  return arc.DW(0);
}


// The child's entry (variant - 1) of the list named at `list_long`.
void StartChildAnimation(Caller& call, Arc& arc, uint8_t* base, uint32_t list_long) {
  arc.SetDB(0, uint8_t(objects::scene::Self(base).B(objects::field::kVariant) - 1));
  arc.SetA(0, vela::Load32(base, GA(list_long)));
  call(addr::CurObj_StartAnimationFromListEx);
}

// A cue of the image word's low byte, taken once: true when it was set, and it is cleared.
bool TakeCue(const Record& self) {
  if (self.B(0x15) == 0) return false;
  self.SetB(0x15, 0);
  return true;
}

}  // namespace objects_scene_figure_group

PUGIL_OBJECT_DISPATCHER(objects_scene_figure_group::kDispatchers, CurObj_DispatchByte2_2B74, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_figure_group::kDispatchers, CurObj_DispatchByte2_2B84, 1)

PPC_FUNC(ChildGroup_SpawnChildren) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::ChildGroup_SpawnChildren);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  arc.SetA(2, self.at() + kLinks);
  // Links the pool cannot fill stay empty, so that no stale offset names a child.
  for (uint32_t n = 0; n < kChildren; ++n) self.SetW(kLinks + 2 * n, 0);
  objects::scene::AllocateEach(call, arc, 3, [&](const Record& child) {
    child.SetB(objects::field::kActive, 1);
    child.SetB(objects::field::kType, kChildType);
    child.SetB(objects::field::kVariant, uint8_t(arc.DB(2) + 1));
    vela::Store16(base, arc.A(2), uint16_t(child.at()));
    arc.SetA(2, arc.A(2) + 2);
    child.SetB(0x10, 2);
  });
}

PPC_FUNC(ChildGroup_PickDelay) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::ChildGroup_PickDelay);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kDelay, vela::Load16(base, GA(kDelays) + RandomMasked(call, arc, 0x000E)));
}

PPC_FUNC(ChildGroup_TriggerChild) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::ChildGroup_TriggerChild);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownWord(arc, self, kDelay)) return;
  self.SetB(objects::field::kSubState, 0);
  const uint16_t offset = uint16_t(RandomMasked(call, arc, 3) * 2);
  arc.SetDW(0, offset);
  Record child(base, 0);
  if (!Child(base, self, offset / 2, &child)) return;
  arc.SetA(2, child.at());
  if (!objects::scene::TestByte(arc, child.B(kBusy))) child.SetB(kTrigger, 1);
}

PPC_FUNC(ChildGroup_WaitChildrenIdle) {
  using namespace objects_scene_figure_group;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  for (uint32_t n = 0; n < kChildren; ++n) {
    arc.SetDW(2, uint16_t(3 - n));
    arc.SetA(0, self.at() + kLinks + 2 * n);
    Record child(base, 0);
    if (!Child(base, self, n, &child)) continue;
    arc.SetA(1, child.at());
    if (objects::scene::TestByte(arc, child.B(kBusy))) return;
  }
  self.AddB(objects::field::kSubState, 2);
}

PPC_FUNC(ChildGroup_ReleaseChildren) {
  using namespace objects_scene_figure_group;
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(objects::field::kSubState, 0);
  for (uint32_t n = 0; n < kChildren; ++n) {
    Record child(base, 0);
    if (Child(base, self, n, &child)) child.SetB(objects::field::kSubState, kReleased);
  }
}

PPC_FUNC(GroupChild_Init) {
  using namespace objects_scene_figure_group;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(kBusy, 0);
  self.SetB(kTrigger, 0);
  // A variant outside 1 to 4 reads its place around the tables, as the arcade program does.
  const uint32_t index = ChildIndex(arc, self);
  self.SetB(objects::field::kPlane, vela::Load8(base, GA(kPlanes) + index));
  arc.SetDW(0, uint16_t(index * 4));
  self.SetW(0x08, vela::Load16(base, GA(kPlaces) + index * 4));
  self.SetW(0x0C, vela::Load16(base, GA(kPlaces) + index * 4 + 2));
}

PPC_FUNC(GroupChild_WaitTrigger) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::GroupChild_WaitTrigger);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::TestByte(arc, self.B(kTrigger))) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetB(kTrigger, 0);
  self.SetB(kBusyCount, kBusySteps);
  self.SetB(kBusy, 1);
  StartChildAnimation(call, arc, base, kBusyAnims);
}

PPC_FUNC(GroupChild_Busy) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::GroupChild_Busy);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  call(addr::CurObj_StepAnimationEx);
  if (TakeCue(self)) {
    if (objects::scene::RandomChance(call, arc, 0x000F, 1, 0xAAAA)) {
      call(addr::SaveArcadeRegisters);
      const uint32_t index = ChildIndex(arc, self);
      arc.SetDW(0, uint16_t(index * 2));
      // The four children have a sound; another variant reads its sound around the table.
      arc.SetDW(1, vela::Load16(base, GA(kSounds) + index * 2));
      arc.SetDL(2, (self.B(objects::field::kVariant) & 1) == 0 ? 0x00002000u : 0u);
      arc.SetDL(3, 0);
      call(addr::SoundCmd_RequestFromRegisters);
      call(addr::RestoreArcadeRegisters);
    }
  }
  if (objects::scene::CountDownByte(arc, self, kBusyCount)) {
    self.SetB(objects::field::kSubState, 0);
    self.SetB(kBusy, 0);
  }
}

PPC_FUNC(GroupChild_StartReleased) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::GroupChild_StartReleased);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  StartChildAnimation(call, arc, base, kReleasedAnims);
}

PPC_FUNC(GroupChild_PlayReleased) {
  using namespace objects_scene_figure_group;
  Caller call(ctx, base, addr::GroupChild_PlayReleased);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  call(addr::CurObj_StepAnimationEx);
  if (self.B(objects::field::kVariant) != 1) return;
  if (TakeCue(self)) {
    objects::RequestSound(call, arc, {kReleaseSound}, {0x00001000u}, objects::SoundRegister{0});
  }
  const auto wram = objects::scene::WorkRam(base);
  wram.SetW(kPlane2Y, 0);
  if (self.B(0x14) & 1) wram.SetW(kPlane2Y, 0x0100);
}

}  // namespace guest
