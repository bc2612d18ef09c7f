// Crossing pairs: a spawner that at random intervals sends a leader and its carried partner (type 2) across
// the view, at most three pairs at a time, and the dispatchers that precede the family, among them the
// variant dispatcher.
#include "guest/objects/core/dispatch.h"
#include "guest/objects/scene/scene.h"

namespace guest {

namespace objects_scene_crossing_pairs {

using objects::IndexForm;
using objects::scene::RandomMasked;
using objects::scene::Record;

// Each row gives the field that selects the routine, the table address and the number of entries.
// The tables lie one after another with four bytes per entry: 0x83A32AA4 plus 3 entries ends at
// 0x83A32AB0, and 14 entries from 0x83A32ABC end at 0x83A32AF4. The first two rows also cull after
// the routine.
constexpr objects::Dispatcher kDispatchers[] = {
    {addr::CurObj_DispatchByte3_2AA4, {objects::field::kSubState, 0x83A32AA4u, 3, IndexForm::Byte},
     objects::After::Cull},
    {addr::CurObj_DispatchByte3_2AB0, {objects::field::kSubState, 0x83A32AB0u, 3, IndexForm::Byte},
     objects::After::Cull},
    {addr::CurObj_DispatchVariant_2ABC, {objects::field::kVariant, 0x83A32ABCu, 14, IndexForm::Byte, true}},
    {addr::CurObj_DispatchByte2_2AF4, {objects::field::kRoutine, 0x83A32AF4u, 4, IndexForm::Byte}},
};

// Spawner fields.
constexpr uint32_t kDelay = 0x1A;       // word
// Counts pairs, not members: PairSpawner_SetUpPair adds one per pair, and PairMember_Release takes
// one off for the leader alone.
constexpr uint32_t kPairsAlive = 0x80;  // byte
constexpr uint8_t kMaxPairs = 3;
// Member fields.
constexpr uint32_t kSpawnerLink = 0x28, kPartnerLink = 0x82;  // words: work RAM offsets
// 0xFF is negative as a signed byte, and the sign is what tells a partner from a leader.
constexpr uint8_t kPairType = 2, kLeader = 1, kPartner = 0xFF;
constexpr uint8_t kReleaseState = 6;

constexpr uint32_t kDelays = 0x83A32B1Cu;   // eight words
constexpr uint32_t kImages = 0x83A32B04u;   // eight words
constexpr uint32_t kMoveTable = 0x83A32B14u;
constexpr uint32_t kLeaderFrame = 0x83B42A80u;   // long
constexpr uint32_t kPartnerList = 0x83B42A84u;   // long: eight entries
constexpr uint32_t kFreeCount = 0x5CA;           // work RAM byte: records left in pool 1's free list
constexpr uint32_t kSoundGate = 0x584;           // work RAM byte: sounds only while 0


// Tests the sign alone, so any variant from 0x80 up counts as a partner. The emulated flags are
// set on the way.
bool IsPartner(Arc& arc, const Record& self) {
  objects::scene::TestByte(arc, self.B(objects::field::kVariant));
  return self.Bs(objects::field::kVariant) < 0;
}

}  // namespace objects_scene_crossing_pairs

// The last argument is the row in kDispatchers, so the order of the rows and these numbers must be
// changed together.
PUGIL_OBJECT_DISPATCHER(objects_scene_crossing_pairs::kDispatchers, CurObj_DispatchByte3_2AA4, 0)
PUGIL_OBJECT_DISPATCHER(objects_scene_crossing_pairs::kDispatchers, CurObj_DispatchByte3_2AB0, 1)
PUGIL_OBJECT_DISPATCHER(objects_scene_crossing_pairs::kDispatchers, CurObj_DispatchVariant_2ABC, 2)
PUGIL_OBJECT_DISPATCHER(objects_scene_crossing_pairs::kDispatchers, CurObj_DispatchByte2_2AF4, 3)

PPC_FUNC(PairSpawner_Init) {
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(objects_scene_crossing_pairs::kPairsAlive, 0);
}

// Expects the leader's record in A4 and the partner's in A1, as PairSpawner_Run leaves them, with
// the spawner as the current object. It fills in what PairMember_Init later reads: direction,
// variant and links.
PPC_FUNC(PairSpawner_SetUpPair) {
  using namespace objects_scene_crossing_pairs;
  Caller call(ctx, base, addr::PairSpawner_SetUpPair);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  const Record leader(base, arc.A(4)), partner(base, arc.A(1));
  self.AddB(kPairsAlive, 1);
  for (const Record& member : {leader, partner}) {
    member.SetB(objects::field::kActive, 1);
    member.SetB(objects::field::kType, kPairType);
    member.SetW(kSpawnerLink, uint16_t(self.at()));
  }
  leader.SetB(objects::field::kVariant, kLeader);
  leader.SetW(kPartnerLink, uint16_t(partner.at()));
  partner.SetB(objects::field::kVariant, kPartner);
  // One random bit decides the direction for both members, so they enter from the same side.
  if (RandomMasked(call, arc, 0x0001) != 0) {
    leader.SetB(0x11, 1);
    partner.SetB(0x11, 1);
  }
  leader.SetB(0x13, 1);
  partner.SetB(0x13, 1);
  // The mask keeps an even offset from 0 to 14, one of eight words: a draw of 0x0B becomes 0x0A
  // and reads the sixth. It is drawn once and stored in both members so that they match.
  const uint16_t image = vela::Load16(base, GA(kImages) + RandomMasked(call, arc, 0x000E));
  arc.SetDW(1, image);
  leader.SetW(0x16, image);
  partner.SetW(0x16, image);
}

PPC_FUNC(PairMember_Init) {
  using namespace objects_scene_crossing_pairs;
  Caller call(ctx, base, addr::PairMember_Init);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  self.AddB(objects::field::kRoutine, 2);
  self.SetB(0x10, 6);
  self.SetB(objects::field::kPlane, 0);
  self.SetW(0x06, 64);
  self.SetB(0x12, self.B(0x11));
  // A non-zero direction starts the member 80 pixels left of the view's x, otherwise 464 right of
  // it. With the camera at 1000 that is 920 or 1464.
  const uint16_t edge = self.B(0x11) != 0 ? uint16_t(-80) : uint16_t(464);
  arc.SetDW(0, edge);
  self.SetW(0x08, uint16_t(objects::scene::WorkRam(base).W(objects::scene::wram::kCameraX) + edge));
  self.SetW(0x0C, 64);
  self.SetL(0x30, GA(kMoveTable));
  if (IsPartner(arc, self)) {
    // The draw, 0 to 7, stays in D0 as the index into the eight-entry list, so nothing may change
    // D0 before the start call.
    RandomMasked(call, arc, 0x0007);
    arc.SetA(0, vela::Load32(base, GA(kPartnerList)));
    call(addr::CurObj_StartAnimationFromList);
  } else {
    objects::scene::StartFrame(call, arc, vela::Load32(base, GA(kLeaderFrame)));
  }
}

PPC_FUNC(PairMember_CarrySibling) {
  using namespace objects_scene_crossing_pairs;
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Only a leader has a partner link, so a partner must leave before the link is read.
  if (self.Bs(objects::field::kVariant) < 0) return;
  const Record partner(base, arc.A(5) + self.W(kPartnerLink));
  arc.SetA(0, partner.at());
  // The partner has no movement of its own; its place is rewritten from the leader's. A leader at
  // (300, 64) with a non-zero direction puts it at (308, 128).
  partner.SetW(0x08, uint16_t(self.W(0x08) + (self.B(0x11) != 0 ? 8 : -8)));
  partner.SetW(0x0C, uint16_t(self.W(0x0C) + 64));
}

PPC_FUNC(PairMember_Release) {
  using namespace objects_scene_crossing_pairs;
  Caller call(ctx, base, addr::PairMember_Release);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // The leader signs the pair off at the spawner and sends its partner to the release state. Each
  // member then frees only its own record, and the links have to be read before that.
  if (!IsPartner(arc, self)) {
    const Record spawner(base, arc.A(5) + self.W(kSpawnerLink));
    arc.SetA(0, spawner.at());
    spawner.SetB(kPairsAlive, uint8_t(spawner.B(kPairsAlive) - 1));
    const Record partner(base, arc.A(5) + self.W(kPartnerLink));
    arc.SetA(0, partner.at());
    partner.SetB(objects::field::kRoutine, kReleaseState);
  }
  call(addr::Obj_Free);
}

PPC_FUNC(PairSpawner_Run) {
  using namespace objects_scene_crossing_pairs;
  Caller call(ctx, base, addr::PairSpawner_Run);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  // Sub-state 0 draws a new delay and ends the step; the countdown begins on the next call.
  if (!objects::scene::TestByte(arc, self.B(objects::field::kSubState))) {
    self.AddB(objects::field::kSubState, 2);
    self.SetW(kDelay, vela::Load16(base, GA(kDelays) + RandomMasked(call, arc, 0x000E)));
    return;
  }
  if (!objects::scene::CountDownWord(arc, self, kDelay)) return;
  // Two records must be free beforehand, because neither allocation below is checked and a pair
  // cannot exist by halves.
  if (self.B(kPairsAlive) < kMaxPairs && objects::scene::WorkRam(base).B(kFreeCount) >= 2) {
    call(addr::Obj_Alloc);
    // Each allocation delivers its record in A4, so the first is saved to A1 before the second
    // replaces it. The first becomes the partner, the second the leader.
    arc.SetA(1, arc.A(4));
    call(addr::Obj_Alloc);
    call(addr::PairSpawner_SetUpPair);
  }
  // Reached whether or not a pair was made, so a full view costs a whole new delay instead of a
  // retry on the next step.
  self.SetB(objects::field::kSubState, 0);
}

PPC_FUNC(PairMember_Run) {
  using namespace objects_scene_crossing_pairs;
  Caller call(ctx, base, addr::PairMember_Run);
  Arc arc(base);
  const auto self = objects::scene::Self(base);
  if (!IsPartner(arc, self)) {
    const auto wram = objects::scene::WorkRam(base);
    arc.SetDB(0, wram.B(objects::scene::wram::kStepCounter));
    // Adding D7 spreads the off-screen test over the objects, each making it once in eight counts.
    // With D7 at 3 it falls where the counter's low three bits are 5.
    arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(7)));
    arc.SetDB(0, arc.DB(0) & 7);
    if (arc.DB(0) == 0) call(addr::CurObj_LeaveWhenOffScreen);
    call(addr::CurObj_MoveByOwnTable);
    // Comes after the leader's move, so the partner gets this step's position and does not trail
    // behind.
    call(addr::PairMember_CarrySibling);
    call(addr::CurObj_StepAnimation);
    // Read after the animation step, so it is the new frame's sign bit that asks for the sound.
    if (self.Ws(0x14) < 0 && wram.B(kSoundGate) == 0) {
      if (objects::scene::RandomChance(call, arc, 0x001F, 3, 0x00080008u, true)) {
        arc.SetDL(1, 0x01970197u);
        call(addr::SoundCmd_PlayObjectSound);
      }
    }
  }
  call(addr::CurObj_CullAndDispatch);
}

// A second entry point that only makes a nested call to the release routine.
PPC_FUNC(PairMember_ReleaseCall) {
  Caller call(ctx, base, addr::PairMember_ReleaseCall);
  call(addr::PairMember_Release);
}

}  // namespace guest
