// The looping stage prop: it stands on its first frame for a random pause, plays for 50 frames and starts
// over, writing a strip of 21 background cells whenever its image nibble settles on a new value and
// throwing up to ten debris objects (type 0x0E) each time that nibble becomes 6. Also the two type routines
// that choose a state table by the variant byte, and the state dispatchers they use.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_loop_prop {

using objects::IndexForm;
using objects::scene::Record;

// Routines reached by a special variant. The variants without one use kTypeATable or kTypeBTable
// directly.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::StageProp_RunStateAlt, {objects::field::kRoutine, 0x83A32C1Cu, 4, IndexForm::Word}},
    {addr::StageProp_RunStateV5, {objects::field::kRoutine, 0x83A32C2Cu, 4, IndexForm::Word}},
};
constexpr objects::StateTable kTypeATable{objects::field::kRoutine, 0x83A32C3Cu, 4, IndexForm::Word};
constexpr objects::StateTable kTypeBTable{objects::field::kRoutine, 0x83A32C4Cu, 4, IndexForm::Word};
constexpr objects::StateTable kCycleTable{objects::field::kSubState, 0x83A32C9Cu, 3, IndexForm::Word};

constexpr uint32_t kCounter = 0x1A;     // byte: pause and play
// The nibble of the last change, kept as a word. LoopProp_Main compares it with the current one to
// see when the image has settled.
constexpr uint32_t kLastNibble = 0x80;  // word
constexpr uint32_t kStripPending = 0x82, kBurstLatch = 0x83;
constexpr uint8_t kPlayFrames = 50;
constexpr uint16_t kBurstNibble = 6;
constexpr uint8_t kDebrisType = 0x0E;

constexpr uint32_t kPauses = 0x83A32C5Cu;      // eight bytes
constexpr uint32_t kDebrisY = 0x83A32C64u;     // ten words
constexpr uint32_t kDebrisX = 0x83A32C78u;     // ten words
constexpr uint32_t kFirstFrame = 0x83B439FCu;  // long
// The long points at a table of signed word offsets, and each offset counts from the start of that
// same table.
constexpr uint32_t kStrips = 0x83B43A04u;      // long: offsets by nibble, then strips of 21 cells
constexpr uint16_t kStripCells = 21;

void Rewind(Caller& call, Arc& arc, uint8_t* base) {
  // Used at the start and after each play, so that the pause is spent on the first frame.
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kFirstFrame)));
}

// A type routine: the variant sends the object to another routine or through the type's own table.
void RunType(Caller& call, uint8_t* base, bool other, uint32_t other_routine, const objects::StateTable& own) {
  // Exactly one of the two runs, so the object advances by one state a step whichever way its
  // variant sends it.
  if (other)
    call(other_routine);
  else
    objects::Dispatch(call, base, own);
}

}  // namespace objects_scene_loop_prop

PUGIL_OBJECT_DISPATCHER(objects_scene_loop_prop::kDispatchers, StageProp_RunStateAlt, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_loop_prop::kDispatchers, StageProp_RunStateV5, 1)

PPC_FUNC(StageProp_TypeRoutineA) {
  Caller call(ctx, base, addr::StageProp_TypeRoutineA);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // For this type any variant other than 0 takes the alternative routine; type B below singles out
  // variant 5 alone.
  const bool other = objects::scene::TestByte(arc, objects::scene::Self(base).B(objects::field::kVariant));
  objects_scene_loop_prop::RunType(call, base, other, addr::StageProp_RunStateAlt,
                                   objects_scene_loop_prop::kTypeATable);
}

PPC_FUNC(StageProp_TypeRoutineB) {
  Caller call(ctx, base, addr::StageProp_TypeRoutineB);
  StackFrame<0x60> frame(ctx, base);
  const bool other = objects::scene::Self(base).B(objects::field::kVariant) == 5;
  objects_scene_loop_prop::RunType(call, base, other, addr::StageProp_RunStateV5,
                                   objects_scene_loop_prop::kTypeBTable);
}

PPC_FUNC(LoopProp_Init) {
  using namespace objects_scene_loop_prop;
  Caller call(ctx, base, addr::LoopProp_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(0x10, 6);
  arc.SetDL(0, 0);
  self.SetB(kStripPending, 0);
  self.SetB(kBurstLatch, 0);
  // With a remembered value of 0, a first image whose nibble is 0 writes no strip; the first write
  // waits for a change.
  self.SetW(kLastNibble, 0);
  Rewind(call, arc, base);
}

PPC_FUNC(LoopProp_PickPause) {
  using namespace objects_scene_loop_prop;
  Caller call(ctx, base, addr::LoopProp_PickPause);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  objects::scene::RandomMasked(call, arc, 7);
  self.SetB(kCounter, vela::Load8(base, GA(kPauses) + arc.DW(0)));
}

PPC_FUNC(LoopProp_Pause) {
  using namespace objects_scene_loop_prop;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kCounter)) return;
  self.AddB(objects::field::kSubState, 2);
  // The byte that timed the pause now times the play, so it is loaded only after the pause has run
  // out.
  self.SetB(kCounter, kPlayFrames);
}

PPC_FUNC(LoopProp_Play) {
  using namespace objects_scene_loop_prop;
  Caller call(ctx, base, addr::LoopProp_Play);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kCounter)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // Sub-state 0 leads back to a fresh random pause. The animation is not stepped on this last
  // call, which would move it off the frame Rewind sets.
  self.SetB(objects::field::kSubState, 0);
  Rewind(call, arc, base);
}

PPC_FUNC(LoopProp_DebrisBurst) {
  using namespace objects_scene_loop_prop;
  Caller call(ctx, base, addr::LoopProp_DebrisBurst);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  const uint16_t nibble = self.W(0x14) & 0x000F;
  arc.SetDW(3, nibble);
  // The latch allows one burst for each arrival at 6, however long the image stays there. For
  // nibbles 5, 6, 6, 7, 6 the bursts come on the second and the fifth step; the 7 only clears the
  // latch.
  if (objects::scene::TestByte(arc, self.B(kBurstLatch))) {
    if (nibble != kBurstNibble) self.SetB(kBurstLatch, 0);
    return;
  }
  if (nibble != kBurstNibble) return;
  // Set before the loop because the loop can return early, and a burst cut short must not be tried
  // again on the next step.
  self.SetB(kBurstLatch, 1);
  // D2 runs from 9 down to 0 and the signed test ends the loop at -1. It also picks the table
  // entry, so a skipped pass leaves its position unused and no two pieces of a burst share an
  // entry.
  for (arc.SetDW(2, 9); arc.DWs(2) >= 0; arc.SetDW(2, uint16_t(arc.DW(2) - 1))) {
    if (!objects::scene::RandomChance(call, arc, 0x000F, 3, 0xAAAA)) continue;  // an even draw: no debris
    // A full pool ends the burst; pieces already made stay.
    if (!objects::scene::Allocate(call, arc)) return;
    const Record debris(base, arc.A(4));
    debris.SetB(objects::field::kActive, 1);
    debris.SetB(objects::field::kType, kDebrisType);
    // The piece starts from the prop's own position, and the table offsets are added to that
    // below: pass 9 reads offset 18, the tenth word.
    debris.SetW(0x08, self.W(0x08));
    debris.SetW(0x0C, self.W(0x0C));
    debris.SetW(0x06, self.W(0x06));
    const uint16_t pass = uint16_t(arc.DW(2) * 2);
    arc.SetDW(3, pass);
    debris.AddW(0x08, vela::Load16(base, GA(kDebrisX) + pass));
    debris.AddW(0x0C, vela::Load16(base, GA(kDebrisY) + pass));
  }
}

PPC_FUNC(LoopProp_Main) {
  using namespace objects_scene_loop_prop;
  Caller call(ctx, base, addr::LoopProp_Main);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  objects::Dispatch(call, base, kCycleTable);
  // Called after the state, so the burst and the strip test both see the image word this step
  // produced.
  call(addr::LoopProp_DebrisBurst);
  const uint16_t nibble = self.W(0x14) & 0x000F;
  arc.SetDW(0, nibble);
  // A new nibble is only noted here, and the strip is written on the next step if the nibble is
  // unchanged. Going 2, 4, 4, 4 marks the change on the second step, writes once on the third and
  // does nothing on the fourth, so images that change at every step write no cells.
  if (nibble != self.W(kLastNibble)) {
    self.SetW(kLastNibble, nibble);
    self.SetB(kStripPending, 1);
  } else if (self.B(kStripPending) != 0) {
    self.SetB(kStripPending, 0);
    const uint32_t strips = vela::Load32(base, GA(kStrips));
    // The nibble is used as a byte offset without doubling, so 6 selects the fourth word. That
    // word is sign-extended, since a strip may lie before the table.
    arc.SetA(1, strips + uint32_t(int32_t(int16_t(vela::Load16(base, strips + self.W(kLastNibble))))));
    arc.SetDW(3, kStripCells);
    arc.SetDW(4, 1);
    call(addr::CurObj_WriteCellBlockIfVisible);
  }
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
