// Module 14's attack program: the attack state and its switches, the shared steps, the air attacks with the
// punch and kick start and the slide, the close attacks and throws with the ride on the opponent, the
// spawning move and the rapid strike, and the two leaps with the super move. The game reaches these
// routines only through its jump tables, so they are written as routines of the area, called directly on
// their caller's Caller (m14.h).
#include "guest/fighters/attacks/m14.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/place_near_opponent.h"

namespace guest::m14 {

using attacks::AdvanceFrameNow;
using attacks::Animate;
using attacks::LastFrameOnShow;
using attacks::PlayPair;
using attacks::StrengthIndex;
using attacks::StrengthSound;
using fighters::Advance;
using fighters::Player;
using fighters::SwitchTable;
namespace field = attacks::field;

// The module's own player bytes.
inline constexpr uint32_t kFreezeFlag = 0xC0;   // set while a hit freeze holds the attack
inline constexpr uint32_t kRepeatCount = 0x1A;  // marked frames left before the end
using attacks::kAirborne;

// The module's switches: the index byte, the table of the game's data, its room up to the next datum.
inline constexpr SwitchTable kSubStepsA{field::kStep, 0x83A2C8C4u, 4};
// Each table ends where the next begins, at four bytes an entry: 0x83A2C8D4 plus 4 entries of 4
// bytes gives 0x83A2C8E4, the address of kStepsB. A count that is raised here would let the switch
// read entries of the following table.
inline constexpr SwitchTable kStepsA{field::kSubState, 0x83A2C8D4u, 4};
inline constexpr SwitchTable kStepsB{field::kSubState, 0x83A2C8E4u, 5};
inline constexpr SwitchTable kStepsC{field::kSubState, 0x83A2C8F8u, 5};
inline constexpr SwitchTable kStepsD{field::kSubState, 0x83A2C90Cu, 11};
inline constexpr SwitchTable kStepsE{field::kSubState, 0x83A2C938u, 10};
inline constexpr SwitchTable kStepsF{field::kSubState, 0x83A2C960u, 5};
inline constexpr SwitchTable kStepsG{field::kSubState, 0x83A2C974u, 14};
inline constexpr SwitchTable kSubStepsB{field::kStep, 0x83A2C9ACu, 4};
inline constexpr SwitchTable kSubStepsC{field::kStep, 0x83A2C9BCu, 5};
inline constexpr SwitchTable kStepsH{field::kSubState, 0x83A2C9D0u, 5};
inline constexpr SwitchTable kStrengthsA{field::kStrength, 0x83A2C9E4u, 3};
inline constexpr SwitchTable kStrengthsB{field::kStrength, 0x83A2C9F0u, 3};
inline constexpr SwitchTable kStepsI{field::kSubState, 0x83A2C9FCu, 5};
inline constexpr SwitchTable kKinds{field::kKind, 0x83A2CA10u, 2};
inline constexpr SwitchTable kSpecialKinds{field::kKind, 0x83A2CA18u, 5};
inline constexpr SwitchTable kPostures{field::kPosture, 0x83A2CA2Cu, 3};
inline constexpr SwitchTable kStrengthEntriesA{field::kStrength, 0x83A2CA70u, 3};
inline constexpr SwitchTable kStrengthEntriesB{field::kStrength, 0x83A2CA7Cu, 3};
inline constexpr SwitchTable kStepsJ{field::kSubState, 0x83A2CA88u, 2};
inline constexpr SwitchTable kStepsK{field::kSubState, 0x83A2CA90u, 2};

// Sound pairs: the id for side index 0 in the low word, for side index 1 in the high word.
inline constexpr uint32_t Pair(uint32_t side0, uint32_t side1) { return (side1 << 16) | side0; }
// The first pair packs to 0x01A30195: 419 is 0x1A3 in the high word and 405 is 0x195 in the low
// word.
inline constexpr uint32_t kSlidePair = Pair(405, 419), kThrowPair = Pair(434, 435), kRapidPair = Pair(440, 441);
inline constexpr uint32_t kRapidFinishPair = Pair(442, 443), kLeapPair = Pair(444, 445), kLandPair = Pair(446, 447);
inline constexpr uint32_t kSpawnPair = Pair(448, 449), kSpawnPairAlternative = Pair(450, 451);

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
// Any nonzero mark counts here. Two routines look closer at the same byte: FallToLanding tests its
// bit 7, and RapidFinish uses its value as an offset.
inline bool Marked(const Player& p) { return p.U8(field::kCue) != 0; }

// A strength entry's switch, whose answer is always no.
inline void StrengthEntry(Caller& call, uint8_t* base, const SwitchTable& table) {
  Arc arc(base);
  fighters::DispatchState(call, base, table);
  // The answer is written after the dispatch, so it replaces whatever the chosen routine left in
  // D0 and in the flag.
  arc.SetDL(0, 0);
  arc.SetFR(0);
}

// ---- Air attacks ----
struct AirAttack {
  uint32_t animation;
  uint8_t still, moving, moving_variant;  // sub-indexes; the variant while +0x14D is set
  uint8_t sound;
};
inline constexpr uint32_t kAirVariant = field::kAirVariant;
// Light, medium and heavy punch, then light, medium and heavy kick; the entry routines below index
// this order directly. Only the light kick has a variant of its own: moving, it takes sub-index 3,
// or 6 while the variant byte is set. The other rows repeat the moving value.
inline constexpr AirAttack kAirAttacks[] = {
    {74, 0, 3, 3, 0}, {74, 1, 4, 4, 1}, {74, 2, 5, 5, 2}, {76, 0, 3, 6, 0}, {76, 1, 4, 4, 1}, {76, 2, 5, 5, 2},
};
void RunAirAttack(Caller& call, uint8_t* base, const AirAttack& attack) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(1, attack.animation);
  arc.SetDL(0, attack.still);
  // Zero horizontal velocity keeps the still sub-index. A medium punch in a straight jump uses 1,
  // and the same punch while moving either way uses 4.
  if (p.U16(field::kVelocityX) != 0) {
    arc.SetDL(0, p.U8(kAirVariant) != 0 ? attack.moving_variant : attack.moving);
  }
  call(addr::Player_SetAnimation);
  StrengthSound(call, base, attack.sound);
}

// ---- Close attacks and throws ----
struct CloseAttack {
  // `record` selects the throw that is tried first, 0 in the punch rows and 1 in the kick rows.
  // The animation is the one used if that throw does not catch.
  uint32_t animation, record;
  // Passed to PickNearFar with the `near` and `far` sub-indexes; it decides between the two
  // strikes.
  uint16_t threshold;
  uint8_t near, far, sound;
  // Runs only after a catch, when the sub-state and the sub-index already hold the throw's values.
  void (*throw_start)(Caller&, uint8_t*);
};
inline constexpr uint8_t kThrowCaught = 4, kThrowSubIndex = 6;
inline constexpr uint32_t kPunchThrowAnimation = 66, kKickThrowAnimation = 68;
// Medium punch, heavy punch, medium kick, heavy kick: the entry routines rely on this order. A
// punch row and its throw share animation 66 and differ only by sub-index, 2 to 5 for the strikes
// and 6 for the throw; the kick rows do the same with 68.
inline constexpr CloseAttack kCloseAttacks[] = {
    {kPunchThrowAnimation, 0, 29, 2, 3, 1, M14_PunchThrowStart},
    {kPunchThrowAnimation, 0, 53, 4, 5, 2, M14_PunchThrowStart},
    {kKickThrowAnimation, 1, 16, 2, 3, 1, M14_KickThrowStart},
    {kKickThrowAnimation, 1, 8, 4, 5, 2, M14_KickThrowStart},
};
void RunCloseAttack(Caller& call, uint8_t* base, const CloseAttack& attack) {
  const Player p(base);
  // The throw is tried before anything of the strike is set up, so a catch leaves here without the
  // strike's animation or sound.
  if (attacks::TryThrow(call, base, attack.record) == attacks::Throw::Caught) {
    // Both bytes must be stored before throw_start: it advances the sub-state from this value and
    // starts an animation without naming a sub-index.
    p.Set8(field::kSubState, kThrowCaught);
    p.Set8(field::kSubIndex, kThrowSubIndex);
    attack.throw_start(call, base);
    return;
  }
  Advance(p, field::kSubState);
  // The sub-index has to be picked before StartAnimation, which is given only the animation
  // number.
  attacks::PickNearFar(p, attack.near, attack.far, attack.threshold);
  attacks::StartAnimation(call, base, attack.animation);
  StrengthSound(call, base, attack.sound);
}

inline void ThrowStart(Caller& call, uint8_t* base, uint32_t animation, bool turns_back) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The facing comes from the side recorded for the throw, not from the way the player faced
  // before. Turning round must follow this store, which would otherwise overwrite it.
  p.Set8(field::kFacing, p.U8(field::kThrowSide));
  if (turns_back) attacks::TurnRound(p);
  attacks::StartAnimation(call, base, animation);
}

// ---- Launches ----
// Four words stored as given for facing 1 (the x pair negated for facing 0); the player leaves the ground.
inline void Launch(const Player& p, uint16_t vx, uint16_t dx, uint16_t vy, uint16_t gy) {
  attacks::SetMotion(p, vx, dx, vy, gy);
  // Facing is applied after the words are stored, since it works on the stored x pair. With 0x0500
  // and 0x0012, facing 0 leaves 0xFB00 and 0xFFEE.
  attacks::FaceX(p);
  p.Set8(kAirborne, 1);
}
// The launch record of the player's strength in `table`.
inline void LaunchFromTable(uint8_t* base, const Player& p, uint32_t table) {
  attacks::LoadStrengthMotion(base, p, table);
  attacks::FaceX(p);
  p.Set8(kAirborne, 1);
}

// The airborne steps: the move, the landing while falling (the landing sound), otherwise a step unless the
// frame's mark has bit 7 set.
inline constexpr uint8_t kHoldMark = 0x80;
template <typename LandingSound>
void FallToLanding(Caller& call, uint8_t* base, LandingSound landing_sound) {
  const Player p(base);
  // The move comes before the landing test, so the test judges the position reached in this call.
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) {
    Advance(p, field::kSubState);
    landing_sound();
    p.Set8(kAirborne, 0);
    // On landing the frame is advanced here and the routine returns, so the ordinary step below is
    // not run as well.
    AdvanceFrameNow(call, base);
    return;
  }
  // A mark of 0x80 or 0x81 keeps the present frame on show until the landing, while a mark of 0x01
  // lets the animation run on. The movement above continues in both cases.
  if ((p.U8(field::kCue) & kHoldMark) == 0) Step(call);
}

// ---- The attack state and the switches ----

void M14_AttackState(Caller& call, uint8_t* base) {
  // While the freeze holds the attack, the selection is not entered, so no step routine runs from
  // here and the attack keeps its place.
  if (!attacks::HeldByFreeze(base, kFreezeFlag)) M14_AttackSelect(call, base);
}

// Kept apart from M14_AttackState because M14_ChainStep also enters the selection, and does so
// without passing the freeze check again.
void M14_AttackSelect(Caller& call, uint8_t* base) {
  attacks::SpecialOrPosture(
      call, base, [&call, base] { M14_DispatchSpecialKind(call, base); }, kPostures);
}

// The SubStep switches read kStep and the Steps switches read kSubState, two separate counters.
// M14_SlideStart advances kStep, for example, and leaves the sub-state where it is.
void M14_SubStepDispatchA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSubStepsA); }
void M14_StepsA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsA); }
void M14_StepsB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsB); }
void M14_StepsC(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsC); }
void M14_StepsD(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsD); }
void M14_StepsE(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsE); }
void M14_StepsF(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsF); }
void M14_StepsG(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsG); }
void M14_SubStepDispatchB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSubStepsB); }
void M14_SubStepDispatchC(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSubStepsC); }
void M14_StepsH(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsH); }
void M14_DispatchByStrengthA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsA); }
void M14_DispatchByStrengthB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsB); }
void M14_StepsI(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsI); }
void M14_DispatchByKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kKinds); }
void M14_DispatchSpecialKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSpecialKinds); }
void M14_StrengthEntryA(Caller& call, uint8_t* base) { StrengthEntry(call, base, kStrengthEntriesA); }
void M14_StrengthEntryB(Caller& call, uint8_t* base) { StrengthEntry(call, base, kStrengthEntriesB); }
void M14_StepsJ(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsJ); }
void M14_StepsK(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsK); }

// ---- The shared steps ----

void M14_StepUntilEnd(Caller& call, uint8_t* base) { attacks::StepToEnd(call, base, addr::CurObj_ResetByFrameFlag); }

void M14_RepeatCountStep(Caller& call, uint8_t* base) {
  attacks::MarkedFrameCountStep(call, base, kRepeatCount, addr::CurObj_ResetByFrameFlag);
}

void M14_ChainStep(Caller& call, uint8_t* base) {
  // The selection is handed over as the action for a repeat, so a chained attack chooses its
  // routine afresh from the player's current bytes.
  attacks::RepeatStepWith(call, base, addr::CurObj_ResetByFrameFlag, [&call, base] { M14_AttackSelect(call, base); });
}

// ---- Air attacks, the punch and kick start and the slide ----

void M14_AirPunchLight(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[0]); }
void M14_AirPunchMedium(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[1]); }
void M14_AirPunchHeavy(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[2]); }
void M14_AirKickLight(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[3]); }
void M14_AirKickMedium(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[4]); }
void M14_AirKickHeavy(Caller& call, uint8_t* base) { RunAirAttack(call, base, kAirAttacks[5]); }

inline constexpr uint32_t kStrikePunch = 70, kStrikeKick = 72;
inline constexpr uint8_t kHeavyIndex = 2;
void M14_PunchKickStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The strength index serves twice: as the animation's sub-index, and just below as the number of
  // the strength sound.
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, p.U8(field::kSubIndex));
  const bool kick = p.U8(field::kKind) != 0;
  // A heavy kick advances the sub-state a second time and so passes over the step that the other
  // strikes go to. Its sub-index 2 stays stored for M14_SlideStart, which starts the same kick
  // animation. The strength sound has already been played by then.
  if (kick && p.U8(field::kSubIndex) == kHeavyIndex) {
    Advance(p, field::kSubState);  // the slide starts the animation
    return;
  }
  attacks::StartAnimation(call, base, kick ? kStrikeKick : kStrikePunch);
  Step(call);
}

// The starting speed is fourteen times the braking word: 0x0700 / 0x0080 = 14.
inline constexpr uint16_t kSlideSpeed = 0x0700, kSlideBraking = 0x0080, kSlideLevel = 0xA000;
void M14_SlideStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kStep);
  p.Set16(field::kVelocityX, kSlideSpeed);
  p.Set16(field::kDecelerationX, kSlideBraking);
  // Both x words must be in place first, so that speed and braking get the same direction;
  // negating only one would make the braking speed the slide up.
  attacks::FaceX(p);
  attacks::StartAnimation(call, base, kStrikeKick);
  // The side is the facing with its low bit flipped: facing 1 gives 0, and facing 0 gives 1. The
  // sound's registers are loaded after StartAnimation, which runs on the same Caller.
  arc.SetDB(0, uint8_t(p.U8(field::kFacing) ^ 1u));
  arc.SetDL(1, kSlidePair);
  arc.SetDW(3, kSlideLevel);
  call(addr::SoundCmd_PlaySideVariant);
}

void M14_Slide(Caller& call, uint8_t* base) { attacks::PushedSlide(call, base); }

// ---- Close attacks and throws ----

void M14_MediumPunchOrThrow(Caller& call, uint8_t* base) { RunCloseAttack(call, base, kCloseAttacks[0]); }
void M14_HeavyPunchOrThrow(Caller& call, uint8_t* base) { RunCloseAttack(call, base, kCloseAttacks[1]); }
void M14_MediumKickOrThrow(Caller& call, uint8_t* base) { RunCloseAttack(call, base, kCloseAttacks[2]); }
void M14_HeavyKickOrThrow(Caller& call, uint8_t* base) { RunCloseAttack(call, base, kCloseAttacks[3]); }

void M14_PunchThrowStart(Caller& call, uint8_t* base) { ThrowStart(call, base, kPunchThrowAnimation, false); }
// Unlike the punch throw, the kick throw turns the player round after taking the throw side.
void M14_KickThrowStart(Caller& call, uint8_t* base) { ThrowStart(call, base, kKickThrowAnimation, true); }

inline constexpr uint32_t kThrowDamage = 11;
void M14_PunchThrowRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  // Until a marked frame shows, each call only steps the animation. The call that finds the mark
  // releases the opponent and does not step, so the next sub-state begins on that marked frame.
  if (!Marked(p)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  PlayPair(call, base, kThrowPair);
  attacks::ThrowOpponent(call, base, 0, kThrowDamage, attacks::Width::Long, attacks::ThrowSide::Away);
}

// File F16's offset table, at offset 0x3C of the special-move files' table of tables.
inline constexpr uint32_t kF16OffsetTable = 0x3C;
// The mark works the other way round from the release above: marked frames keep the ride going,
// and the first unmarked one ends it. The step comes first, so the placing matches the frame that
// has just been reached.
void M14_RideOpponent(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (Marked(p)) {
    fighters::PlaceNearOpponent(base, kF16OffsetTable);
    return;
  }
  Advance(p, field::kSubState);
  // The ride has been placing the player relative to the opponent, so the height is put back to
  // the ground level held in work RAM.
  p.Set16(field::kHeight, attacks::RamWord(base, arcade::work_ram::global::kGroundLevel));
  PlayPair(call, base, kThrowPair);
}

// ---- The spawning move and the rapid strike ----

inline constexpr uint32_t kSpawnAnimation = 82, kSpawnMeter = 4;
inline constexpr uint32_t kSoundVariantWord = 0x380;  // work RAM word: the spawn's other sound pair
inline constexpr uint16_t kSpawnLevel = 0x00C0;
inline constexpr uint8_t kSpawnedType = 7;
inline constexpr uint32_t kSpawnedStrength = 0x21;  // byte of the spawned object
void M14_SpawnStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kSpawnMeter);
  attacks::AnimateFirst(call, base, kSpawnAnimation);
  arc.SetDL(1, attacks::RamWord(base, kSoundVariantWord) != 0 ? kSpawnPairAlternative : kSpawnPair);
  arc.SetDW(3, kSpawnLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
  // The release step runs in the same call as the start, so the animation takes its first step at
  // once. The sub-state has already been advanced, and SpawnRelease advances it again when it
  // finds the mark.
  call(addr::M14_SpawnRelease);
}

void SpawnRelease(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Step(call);
  if (!Marked(p)) return;
  // The sub-state moves on whether or not an object is obtained, so a failed release is not tried
  // again on the next call.
  Advance(p, field::kSubState);
  // A4 is read only when ReleaseObject succeeds; it then addresses the new object, which takes
  // over the player's strength.
  if (attacks::ReleaseObject(call, base, kSpawnedType)) {
    vela::Store8(base, arc.A(4) + kSpawnedStrength, p.U8(field::kStrength));
  }
  call(addr::Player_PickTableByRulesF);
  // A second step in this call moves the animation on from the marked frame, and it is taken even
  // if no object was released.
  Step(call);
}

inline constexpr uint32_t kRapidAnimation = 78, kRapidMeter = 7;
inline constexpr uint32_t kPassesLeft = 0x90, kLevel = 0x91, kTopLevel = 0x149;
inline constexpr uint8_t kPassesPerLevel = 4, kRapidFinishSubIndex = 12;
inline constexpr uint32_t kFinishOffsets = 0x83A2CA68u;  // words by the frame mark: into the finish
void M14_RapidStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kRapidMeter);
  // The loop counts passes within a level and levels within the move, so both counters must be
  // reset here or a new strike would carry on from the last one.
  p.Set8(kPassesLeft, kPassesPerLevel);
  p.Set8(kLevel, 0);
  Animate(call, base, kRapidAnimation, StrengthIndex(p));
}

inline void RapidFinish(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  // The mark has to be read before Animate, which starts another sequence and with it another
  // frame. D2 then carries the offset across that call.
  arc.SetDL(0, p.U8(field::kCue));
  // The mark is added as a byte offset and is not scaled, so even marks select whole words: mark 2
  // reads the second word, at 0x83A2CA6A. The table has room for four words before 0x83A2CA70,
  // which allows marks 0 to 6.
  arc.SetDW(2, vela::Load16(base, GA(kFinishOffsets) + arc.DL(0)));
  Animate(call, base, kRapidAnimation, kRapidFinishSubIndex);
  // The offset is sign-extended and added to the frame pointer that Animate has just set, so the
  // finish can begin at a frame inside its sequence that suits the frame the loop had reached.
  arc.SetA(0, vela::Load32(base, p.at() + field::kFrame) + uint32_t(int32_t(arc.DWs(2))));
  call(addr::CurObj_StartFrame);
  PlayPair(call, base, kRapidFinishPair);
}

void M14_RapidLoop(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The end of the time or a round result cuts the loop short, but still by way of the finish and
  // not by dropping the move.
  if (p.Ram8(fighters::ram::kTimeOver) != 0 || p.Ram8(fighters::ram::kRoundResult) != 0) {
    RapidFinish(call, base);
    return;
  }
  call(addr::Player_CheckAirborneLanding);
  // An answer of 1 from the landing check hands the player to the fall state, and nothing more of
  // the strike may run in this call.
  if (arc.FR() == 1) {
    call(addr::Player_EnterFallState);
    return;
  }
  Step(call);
  if (!LastFrameOnShow(p)) return;
  PlayPair(call, base, kRapidPair);
  // Only a completed pass counts, and each one plays the sound. The level is looked at after the
  // fourth pass.
  if (attacks::CountDown(p, kPassesLeft) != 0) return;
  p.Set8(kPassesLeft, kPassesPerLevel);
  // The comparison comes before the increment, so the top level itself is played in full. With a
  // top level of 2, levels 0, 1 and 2 run four passes each, twelve in all, before the finish.
  if (p.U8(kLevel) == p.U8(kTopLevel)) {
    RapidFinish(call, base);
    return;
  }
  p.Set8(kLevel, uint8_t(p.U8(kLevel) + 1));
  // Each level lies four sub-indexes after the one before, with half the strength byte added:
  // level 1 at strength 2 gives (8 + 2) >> 1 = 5.
  Animate(call, base, kRapidAnimation, uint8_t((p.U8(kLevel) * 8 + p.U8(field::kStrength)) >> 1));
}

// ---- The leaps and the super move ----

inline constexpr uint32_t kLeapAAnimation = 84, kLeapBAnimation = 80, kSuperAnimation = 86;
// The tables lie 0x18 bytes apart, which is three records of four words, one for each strength.
inline constexpr uint32_t kLeapALaunches = 0x83A2CA38u, kLeapBLaunches = 0x83A2CA50u;
inline constexpr uint32_t kLeapBBounces = 0x83A2CA98u;
inline constexpr uint32_t kLeapAMeter = 9, kLeapBMeter = 8;
inline constexpr uint32_t kLeapAClear = 0xB1;
inline constexpr uint8_t kLeapAHitFreeze = 10, kSuperHitFreezeAttacker = 6, kSuperHitFreezeDefender = 8;
// The first is a sub-state, written directly by the lightest bounce; the second is a sub-index of
// the leap's animation.
inline constexpr uint8_t kLeapBRecovery = 8, kLeapBLanded = 3;

void M14_LeapAStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kLeapAMeter);
  p.Set8(kLeapAClear, 0);
  p.Set8(attacks::kHitFreezeAttacker, kLeapAHitFreeze);
  Animate(call, base, kLeapAAnimation, StrengthIndex(p));
}

void M14_LeapALaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  // The marked frames are the wait here: the launch happens on the first unmarked frame. The
  // animation steps in both cases.
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    LaunchFromTable(base, p, kLeapALaunches);
  }
  Step(call);
}

void M14_LeapBStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  attacks::AddSuperMeter(call, base, kLeapBMeter);
  // This leap leaves the ground in its starting call, while leap A waits for its animation before
  // launching.
  LaunchFromTable(base, p, kLeapBLaunches);
  Animate(call, base, kLeapBAnimation, StrengthIndex(p));
  if (p.U8(field::kStrength) != 0) PlayPair(call, base, kLeapPair);
}

void M14_LeapBBounce(Caller& call, uint8_t* base) {
  const Player p(base);
  // Strength 0 does not bounce. It jumps to the recovery sub-state and runs that step in this same
  // call, so no frame is lost. Other strengths step until the marked frame and then launch again
  // from the bounce table.
  if (p.U8(field::kStrength) == 0) {
    p.Set8(field::kSubState, kLeapBRecovery);
    PlayPair(call, base, kLandPair);
    M14_LeapBRecover(call, base);
    return;
  }
  Step(call);
  if (!Marked(p)) return;
  Advance(p, field::kSubState);
  LaunchFromTable(base, p, kLeapBBounces);
}

void M14_LeapBRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  // The landed sequence starts only once the last frame of the present one is on show; until then
  // each call just steps.
  if (!LastFrameOnShow(p)) return;
  Advance(p, field::kSubState);
  Animate(call, base, kLeapBAnimation, kLeapBLanded);
}

void M14_SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(attacks::kHitFreezeAttacker, kSuperHitFreezeAttacker);
  p.Set8(attacks::kHitFreezeDefender, kSuperHitFreezeDefender);
  // The first of the super's three launches. The later two use x speeds of 0x0600 and 0x0400, and
  // a lower y word of 0x0300.
  Launch(p, 0x0500, 0x0012, 0x0400, 0x00A0);
  Animate(call, base, kSuperAnimation, 0);
  p.Set8(attacks::kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}

void M14_SuperLeapTwo(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!Marked(p)) {
    Step(call);  // the ground part before the marked frame runs at double speed
    return;
  }
  // Reached when the first step of the call arrives at a marked frame; the extra step is then left
  // out, so the launch starts from that frame.
  Advance(p, field::kSubState);
  Launch(p, 0x0600, 0x0010, 0x0300, 0x00A0);
  PlayPair(call, base, kLeapPair);
}

void M14_SuperLeapThree(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!Marked(p)) return;
  Advance(p, field::kSubState);
  Launch(p, 0x0400, 0x0010, 0x0300, 0x00A0);
}

void M14_FallToLandingA(Caller& call, uint8_t* base) {
  // Sound 1 is fixed here and does not follow the strength of the attack, unlike the sound in
  // M14_PunchKickStart.
  FallToLanding(call, base, [&call, base] { StrengthSound(call, base, 1); });
}

void M14_FallToLandingB(Caller& call, uint8_t* base) {
  FallToLanding(call, base, [&call, base] { PlayPair(call, base, kLandPair); });
}

}  // namespace guest::m14

namespace guest {

// M14_SpawnStart calls the release step through this routine name on the Caller, not as a C++
// function, so the name must stay bound to SpawnRelease.
PUGIL_FIGHTER_ROUTINE(M14_SpawnRelease, m14::SpawnRelease)

}  // namespace guest
