// The mote generator and its motes (type 0x11): the generator keeps up to seven motes alive, trying for a
// new one every 30 frames; a mote starts near one of eight home points, waits, rises with its animation,
// now and then jumps to a spot near its home, and frees itself at the end of its rise.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_motes {

using objects::IndexForm;
using objects::scene::MoveBy;
using objects::scene::RandomMasked;
using objects::scene::Record;

// Both state bytes move in steps of 2: Mote_TypeRoutine dispatches on the routine byte for the
// mote's whole life, and Mote_Main on the sub-state for the stages within it.
constexpr objects::StateTable kMoteStates{objects::field::kRoutine, 0x83A32EE4u, 4, IndexForm::Word};
constexpr objects::StateTable kMoteCycle{objects::field::kSubState, 0x83A32ED8u, 3, IndexForm::Word};

// Generator fields.
constexpr uint32_t kSpawnCount = 0x1A;  // byte
// Raised by MoteGen_Run for each mote made and lowered by Mote_Free. The offset is also kHomeX in
// a mote's record, so it is a live count only in the generator's.
constexpr uint32_t kLive = 0x80;        // word
constexpr uint8_t kPeriod = 30;
constexpr uint16_t kMostMotes = 7;
// Bits 0, 5, 9 and 14 are set, so four of the sixteen possible draws make a mote.
constexpr uint16_t kSpawnOdds = 0x4221;
// Mote fields.
constexpr uint32_t kWait = 0x1A, kJitterCount = 0x1B;  // bytes
// Only the low half of the generator's address; Mote_Free adds the work RAM base to get the rest
// back.
constexpr uint32_t kGenerator = 0x28;                  // word: work RAM offset
constexpr uint32_t kJitterTable = 0x30;                // long
constexpr uint32_t kRise = 0x3E;                       // word
constexpr uint32_t kHomeX = 0x80, kHomeY = 0x82;       // words
constexpr uint8_t kMoteType = 0x11;
// Bits 2 and 5 are set, so two of the eight possible draws make a jump.
constexpr uint16_t kJitterOdds = 0x0024;
// An 8.8 speed: 0x20 is one eighth of a unit per step, so the height word changes once in eight
// steps.
constexpr uint16_t kRiseSpeed = 0x20;

constexpr uint32_t kHomes = 0x83A32EB0u;         // eight (x, height) word pairs
constexpr uint32_t kHeightOffsets = 0x83A32EA0u;  // eight words
constexpr uint32_t kFirstWaits = 0x83A32E9Cu;     // four bytes
constexpr uint32_t kSecondWaits = 0x83A32ED0u;    // eight bytes
constexpr uint32_t kJitter = 0x83B3E884u;         // long: sixteen (dx, dy) word pairs
constexpr uint32_t kAnimList = 0x83B4464Cu;       // long: first wait, second wait, rise
constexpr uint32_t kWorkRamBase = 0x83E09CC0u;    // long


// Starts entry 0, 1 or 2 of the mote's animation list on the current object, with the entry number
// in D0 and the list address in A0.
void StartEntry(Caller& call, Arc& arc, uint8_t* base, uint32_t entry) {
  arc.SetDL(0, entry);
  arc.SetA(0, vela::Load32(base, GA(kAnimList)));
  call(addr::CurObj_StartAnimationFromList);
}


}  // namespace objects_scene_motes

PPC_FUNC(Mote_Init) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(objects::field::kPlane, 0);
  self.SetB(0x10, 6);
  self.SetB(0x5A, 1);
  // The mask keeps bits 2 to 4, so the draw is already the byte offset of a four-byte pair: 0, 4,
  // 8 and so on up to 28.
  const uint16_t home = RandomMasked(call, arc, 0x001C);
  self.SetW(0x08, vela::Load16(base, GA(kHomes) + home));
  self.SetW(0x0C, vela::Load16(base, GA(kHomes) + home + 2));
  // Gives -8 to 7 as a wrapped 16-bit value: a draw of 3 becomes 0xFFFB, and adding that to the x
  // word moves it by -5.
  const uint16_t shift = uint16_t(RandomMasked(call, arc, 0x000F) - 8);
  arc.SetDW(0, shift);
  self.AddW(0x08, shift);
  self.AddW(0x0C, vela::Load16(base, GA(kHeightOffsets) + RandomMasked(call, arc, 0x000E)));
  // The home is saved after both random offsets, so later jumps are measured from this mote's own
  // start and not from the shared table point.
  self.SetW(kHomeX, self.W(0x08));
  self.SetW(kHomeY, self.W(0x0C));
  self.SetB(kWait, vela::Load8(base, GA(kFirstWaits) + RandomMasked(call, arc, 0x0003)));
  self.SetB(kJitterCount, kPeriod);
  self.SetL(kJitterTable, vela::Load32(base, GA(kJitter)));
  StartEntry(call, arc, base, 0);
}

// First stage of the cycle: holds until kWait runs out, then loads the same byte again with the
// second wait, which Mote_StartRise counts down.
PPC_FUNC(Mote_Wait) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_Wait);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kWait)) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetB(kWait, vela::Load8(base, GA(kSecondWaits) + RandomMasked(call, arc, 0x0007)));
  StartEntry(call, arc, base, 1);
}

// Second stage: when the second wait ends it sets the speed that Mote_Rise reads on every later
// step, and starts the rise animation.
PPC_FUNC(Mote_StartRise) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_StartRise);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kWait)) return;
  self.AddB(objects::field::kSubState, 2);
  self.SetW(kRise, kRiseSpeed);
  StartEntry(call, arc, base, 2);
}

PPC_FUNC(Mote_Rise) {
  using namespace objects_scene_motes;
  const auto self = objects::scene::Self(base);
  // A set top bit in this word ends the rise. The routine byte is not looked at again until the
  // next Mote_TypeRoutine, so the mote still moves and animates in this step.
  if (self.Ws(0x14) < 0) self.AddB(objects::field::kRoutine, 2);
  MoveBy(self, 0x0C, self.W(kRise));
  // The home height follows the rise, otherwise a jump would drop the mote back to where it
  // started. A jump's dy is therefore kept in the home height on the next step, while its dx is
  // undone by the next jump.
  self.SetW(kHomeY, self.W(0x0C));
}

PPC_FUNC(Mote_Jitter) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_Jitter);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!objects::scene::CountDownByte(arc, self, kJitterCount)) return;
  // Reloaded before the draw, so a failed chance also waits a full 30 steps.
  self.SetB(kJitterCount, kPeriod);
  if (!objects::scene::RandomChance(call, arc, 0x0007, 1, kJitterOdds)) return;
  // Going home first keeps successive jumps from adding up. Only the whole-number words are
  // written; the fractions below them stay.
  self.SetW(0x08, self.W(kHomeX));
  self.SetW(0x0C, self.W(kHomeY));
  // Sixteen entries of four bytes: a draw of 5 gives offset 20.
  const uint16_t entry = uint16_t(RandomMasked(call, arc, 0x000F) << 2);
  arc.SetDW(0, entry);
  const uint32_t table = self.L(kJitterTable);
  arc.SetA(0, table);
  // The table words are read as 8.8 distances, so 0x0100 moves the mote by one unit and 0xFF80 by
  // half a unit the other way.
  MoveBy(self, 0x08, vela::Load16(base, table + entry));
  MoveBy(self, 0x0C, vela::Load16(base, table + entry + 2));
}

PPC_FUNC(Mote_Free) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_Free);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The generator is found and its count lowered while the mote's record is still its own; after
  // Obj_Free the link must not be relied on.
  const Record generator(base, vela::Load32(base, GA(kWorkRamBase)) + self.W(kGenerator));
  arc.SetA(0, generator.at());
  generator.SetW(kLive, uint16_t(generator.W(kLive) - 1));
  call(addr::Obj_Free);
}

PPC_FUNC(MoteGen_Run) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::MoteGen_Run);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The first run only sets up the counter and an empty live count; the first try comes after a
  // full period.
  if (self.B(objects::field::kRoutine) == 0) {
    self.AddB(objects::field::kRoutine, 2);
    self.SetB(kSpawnCount, kPeriod);
    self.SetW(kLive, 0);
    return;
  }
  if (!objects::scene::CountDownByte(arc, self, kSpawnCount)) return;
  // Reloaded ahead of the tests below, so a full house, a failed draw or an empty pool each cost
  // another 30 steps.
  self.SetB(kSpawnCount, kPeriod);
  if (self.W(kLive) >= kMostMotes) return;
  if (!objects::scene::RandomChance(call, arc, 0x000F, 1, kSpawnOdds)) return;
  if (!objects::scene::Allocate(call, arc)) return;
  const Record mote(base, arc.A(4));
  mote.SetB(objects::field::kActive, 1);
  mote.SetB(objects::field::kType, kMoteType);
  // The non-zero variant sends the new object to the mote states in Mote_TypeRoutine; with 0 it
  // would run as another generator.
  mote.SetB(objects::field::kVariant, 1);
  mote.SetW(0x06, self.W(0x06));
  // The address is cut to 16 bits, which Mote_Free can rebuild only if the work RAM base has its
  // low 16 bits clear and the generator lies within 64 KB of it.
  mote.SetW(kGenerator, uint16_t(self.at()));
  self.AddW(kLive, 1);
}

PPC_FUNC(Mote_Main) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_Main);
  StackFrame<0x60> frame(ctx, base);
  // The stage runs before the jitter, so a jump in the same step starts from the home height
  // Mote_Rise has just stored.
  objects::Dispatch(call, base, kMoteCycle);
  call(addr::Mote_Jitter);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_CullAndDispatch);
}

PPC_FUNC(Mote_FreeState) {
  Caller call(ctx, base, addr::Mote_FreeState);
  call(addr::Mote_Free);
}

// One type serves both objects: variant 0 is the generator, any other variant a mote.
PPC_FUNC(Mote_TypeRoutine) {
  using namespace objects_scene_motes;
  Caller call(ctx, base, addr::Mote_TypeRoutine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!objects::scene::TestByte(arc, objects::scene::Self(base).B(objects::field::kVariant))) {
    call(addr::MoteGen_Run);
    return;
  }
  objects::Dispatch(call, base, kMoteStates);
}

}  // namespace guest
