// Ambient flyers and drifters: flyers take a random facing and start delay, then launch with a random climb
// and a horizontal speed and deceleration by facing; drifters take one of two frames, a draw-selector timer,
// a life and a random motion. With them stand their state runners and a state that frees the object.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_flyers_drifters {

using objects::IndexForm;
using objects::scene::MoveBy;
using objects::scene::RandomMasked;
using objects::scene::Record;

// Rows are used by position: the macros further down name a row by its number, so a row that is
// moved or inserted needs the same change there. States go up in steps of 2 because the tables are
// indexed by word, so a table of four states uses the values 0, 2, 4 and 6.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::Flyer_RunState, {objects::field::kRoutine, 0x83A32DACu, 4, IndexForm::Word}},
    {addr::Flyer_RunSubStateA, {objects::field::kSubState, 0x83A32E5Cu, 2, IndexForm::Word}},
    {addr::Flyer_RunSubStateB, {objects::field::kSubState, 0x83A32E6Cu, 2, IndexForm::Word}},
    {addr::Drifter_RunStateA, {objects::field::kRoutine, 0x83A32E7Cu, 4, IndexForm::Word}},
    {addr::Drifter_RunStateB, {objects::field::kRoutine, 0x83A32E8Cu, 4, IndexForm::Word}},
};
// These two tables have no dispatcher row, because Flyer_MainCulled and Drifter_Main run them as
// the first step of a longer routine.
constexpr objects::StateTable kFlyerCulledTable{objects::field::kSubState, 0x83A32E64u, 2, IndexForm::Word};
constexpr objects::StateTable kDrifterTable{objects::field::kSubState, 0x83A32E74u, 2, IndexForm::Word};

// kCounter is shared by states that follow one another: start delay or pause for a flyer, life for
// a drifter. A state that loads it overwrites what was left, so two waits cannot overlap.
// kLayerTimer is separate because it runs beside the drifter's life.
constexpr uint32_t kCounter = 0x1A, kLayerTimer = 0x1B;  // bytes
constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelX = 0x40, kAccelY = 0x42;

// Flyer tables.
constexpr uint32_t kStartDelays = 0x83A32DBCu, kFacings = 0x83A32DCCu, kPauses = 0x83A32DFCu;  // 16 bytes
// The two tables must keep the same facing order, since Flyer_Launch reads both with one offset.
constexpr uint32_t kFlyerAccelX = 0x83A32DDCu, kFlyerVelX = 0x83A32DE4u;  // 4 words, by facing
constexpr uint32_t kFlyerVelY = 0x83A32DECu;                              // 8 words
// The address of a pointer, not of the list itself: it has to be loaded once before use.
constexpr uint32_t kFlyerList = 0x83B44464u;  // long
// A vertical speed that reaches 0x300 jumps straight to 0x400 and is held there: 0x2FA + 6 = 0x300
// becomes 0x400, and on the next step 0x406 is set back to 0x400.
constexpr uint16_t kClimb = 6, kClimbCompare = 0x300, kClimbTop = 0x400;
// Drifter tables.
constexpr uint32_t kLayerTimers = 0x83A32E0Cu, kLives = 0x83A32E54u;  // 8 bytes
// The four drifter tables are read with separate draws, so speeds and accelerations combine freely
// and no row belongs to another.
constexpr uint32_t kDrifterAccelY = 0x83A32E14u, kDrifterAccelX = 0x83A32E24u;
constexpr uint32_t kDrifterVelY = 0x83A32E34u, kDrifterVelX = 0x83A32E44u;  // 8 words each
constexpr uint32_t kDrifterFrames[2] = {0x83B44474u, 0x83B44478u};  // longs

// D0.w = a random byte masked, and the byte or word of `table` it selects.
uint8_t RandomByteOf(Caller& call, Arc& arc, uint8_t* base, uint16_t mask, uint32_t table) {
  // The mask must fit the table's length in bytes: 0x000F reaches entries 0 to 15, 0x0007 entries
  // 0 to 7.
  return vela::Load8(base, GA(table) + RandomMasked(call, arc, mask));
}
uint16_t RandomWordOf(Caller& call, Arc& arc, uint8_t* base, uint16_t mask, uint32_t table) {
  // The masked byte is a byte offset, not an entry number, so the mask must keep bit 0 clear:
  // 0x000E gives 0, 2 and so on up to 14, the starts of eight words.
  return vela::Load16(base, GA(table) + RandomMasked(call, arc, mask));
}


}  // namespace objects_scene_flyers_drifters

// The last argument is the row in kDispatchers and must match the name beside it.
PUGIL_OBJECT_DISPATCHER(objects_scene_flyers_drifters::kDispatchers, Flyer_RunState, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_flyers_drifters::kDispatchers, Flyer_RunSubStateA, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_flyers_drifters::kDispatchers, Flyer_RunSubStateB, 2)
PUGIL_OBJECT_DISPATCHER(objects_scene_flyers_drifters::kDispatchers, Drifter_RunStateA, 3)
PUGIL_OBJECT_DISPATCHER(objects_scene_flyers_drifters::kDispatchers, Drifter_RunStateB, 4)

PPC_FUNC(Flyer_PickFacing) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Flyer_PickFacing);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetB(0x10, 4);
  // The facing stays in 0x11 for later states: Flyer_Launch picks speed and deceleration by it. It
  // is drawn before the delay, and swapping the two lines would give each draw to the other table.
  self.SetB(0x11, RandomByteOf(call, arc, base, 0x000F, kFacings));
  self.SetB(kCounter, RandomByteOf(call, arc, base, 0x000F, kStartDelays));
}

PPC_FUNC(Flyer_AwaitStart) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Flyer_AwaitStart);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kCounter)) return;
  self.AddB(objects::field::kRoutine, 2);
  // Flyer_PickFacing has moved the sub-state on by 2, so it is cleared here to let the next
  // routine start at the first entry of its own table.
  self.SetB(objects::field::kSubState, 0);
  arc.SetA(0, vela::Load32(base, GA(kFlyerList)));
  call(addr::CurObj_StartAnimationByFacing);
}

PPC_FUNC(Flyer_Launch) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Flyer_Launch);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kVelocityY, RandomWordOf(call, arc, base, 0x000E, kFlyerVelY));
  // Only the low byte of D0 is written. The high byte is 0 because the draw for the vertical speed
  // has just masked D0 with 0x000E, so that draw must stay ahead of this line. Facing 3 then gives
  // offset 6, the fourth word.
  arc.SetDB(0, self.B(0x11));
  const uint16_t offset = uint16_t(arc.DW(0) * 2);
  arc.SetDW(0, offset);
  // The facing tables hold four entries; another facing reads the data after them, as the arcade program does.
  self.SetW(kVelocityX, vela::Load16(base, GA(kFlyerVelX) + offset));
  self.SetW(kAccelX, vela::Load16(base, GA(kFlyerAccelX) + offset));
}

PPC_FUNC(Flyer_Move) {
  using namespace objects_scene_flyers_drifters;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  uint16_t climb = uint16_t(self.W(kVelocityY) + kClimb);
  // The compare is unsigned, so a speed word with its top bit set also counts as past the limit
  // and becomes 0x400.
  if (climb >= kClimbCompare) climb = kClimbTop;
  arc.SetDW(0, climb);
  self.SetW(kVelocityY, climb);
  MoveBy(self, 0x0C, climb);
  // The deceleration is subtracted before the move, so the step already uses the new speed.
  // Nothing stops it at zero: a speed of 0x0100 with a deceleration of 0x0010 becomes 0x00F0, and
  // after sixteen steps it is 0 and then changes direction.
  self.SetW(kVelocityX, uint16_t(self.W(kVelocityX) - self.W(kAccelX)));
  MoveBy(self, 0x08, self.W(kVelocityX));
}

PPC_FUNC(Flyer_PickPause) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Flyer_PickPause);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  // Reuses the counter of the start delay, with a sixteen-byte table of its own.
  self.SetB(kCounter, RandomByteOf(call, arc, base, 0x000F, kPauses));
}

PPC_FUNC(Drifter_Init) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Drifter_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(objects::field::kSubState, 0);
  self.SetB(0x10, 4);
  const bool second = objects::scene::RandomChance(call, arc, 0x001F, 1, 0x5555);
  // The frame must be chosen before the timer draw below, which relies on what the chance draw
  // left in D0.
  objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kDrifterFrames[second ? 1 : 0])));
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, arc.DB(0) & 7);
  // D0.w's high byte is the one the frame draw's mask left, 0.
  self.SetB(kLayerTimer, vela::Load8(base, GA(kLayerTimers) + arc.DW(0)));
}

PPC_FUNC(Drifter_Launch) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Drifter_Launch);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kSubState, 2);
  // The life counts down in Drifter_Main, not in the sub-states. The five draws here are taken in
  // a fixed order, and changing it changes which random byte each value receives.
  self.SetB(kCounter, RandomByteOf(call, arc, base, 0x0007, kLives));
  self.SetW(kVelocityX, RandomWordOf(call, arc, base, 0x000E, kDrifterVelX));
  self.SetW(kVelocityY, RandomWordOf(call, arc, base, 0x000E, kDrifterVelY));
  self.SetW(kAccelX, RandomWordOf(call, arc, base, 0x000E, kDrifterAccelX));
  self.SetW(kAccelY, RandomWordOf(call, arc, base, 0x000E, kDrifterAccelY));
}

PPC_FUNC(Drifter_Move) {
  Caller call(ctx, base, addr::Drifter_Move);
  // The whole step is left to the shared mover, which works on the current object, so
  // Drifter_Launch has to fill the speed and acceleration words first.
  call(addr::CurObj_AccelerateAndMove);
}

PPC_FUNC(Flyer_MainCulled) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Flyer_MainCulled);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  objects::Dispatch(call, base, kFlyerCulledTable);
  // D7.b shifts the step counter, so objects with different D7 values make the off-screen test on
  // different steps. With D7.b = 3 the test falls where the counter's low three bits are 5, as 5 +
  // 3 = 8 leaves 0 after the mask.
  arc.SetDB(0, uint8_t(objects::scene::WorkRam(base).B(objects::scene::wram::kStepCounter) + arc.DB(7)));
  arc.SetDB(0, arc.DB(0) & 7);
  if (arc.DB(0) == 0) call(addr::CurObj_LeaveWhenOffScreen);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(Drifter_Main) {
  using namespace objects_scene_flyers_drifters;
  Caller call(ctx, base, addr::Drifter_Main);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  objects::Dispatch(call, base, kDrifterTable);
  // A spent timer stays at 0 and is not counted again. When it runs out, the 4 that Drifter_Init
  // put in 0x10 becomes 0, once.
  if (self.B(kLayerTimer) != 0 && objects::scene::CountDownByte(arc, self, kLayerTimer)) self.SetB(0x10, 0);
  // The state runs before this countdown, so a life set by Drifter_Launch is already counted in
  // the same step. There is no return at the end of the life: the object is still animated and
  // passed on for drawing in this step, and the new routine takes over on the next.
  if (objects::scene::CountDownByte(arc, self, kCounter)) {
    self.AddB(objects::field::kRoutine, 2);
    self.SetB(objects::field::kSubState, 0);
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(Obj_FreeState) {
  Caller call(ctx, base, addr::Obj_FreeState);
  // Gives a state table an entry that ends the current object. Its fields must not be used after
  // this call.
  call(addr::CurObj_FreeSelf);
}

}  // namespace guest
