// Fighter file F16's move programs: the special-move runner and the sequencers of its sub-states, the
// attack entries by posture with their dispatchers and set-ups, the attack frame that chains a repeat, the
// slide and throw phases, the leap, rising leap and hop flights, the flurry's staged presses, the
// projectile, the flash wait and the pose.
#include "guest/fighters/attacks/m14.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f16_moves {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
namespace pf = fighters::field;
namespace sf = fighters::specials::field;
namespace ram = fighters::ram;

// The file's bytes of the player record.
inline constexpr uint32_t kMoveByte = 0x90;                 // the running special move
// The standing and crouching set-ups write both words; the air set-ups write the animation but
// leave the mask as it was. AttackFrame tests new presses against the mask, and AttackAnimStart
// plays the animation word with the variant in kSubIndex.
inline constexpr uint32_t kChainMask = 0x80, kAnimation = 0x82;  // words: the chain button, the attack
// These bytes belong together: kChainFar and kChainGap are read by AttackFrame once kChainAllowed
// has let a repeat through, so a set-up that stores 0 in kChainAllowed may leave the other two
// holding an earlier attack's values.
inline constexpr uint32_t kChainAllowed = 0x84, kChainFar = 0x85, kChainGap = 0x86;  // +0x86 a word
inline constexpr uint32_t kGap = 0x182;                    // the gap word to the opponent
// The strength bytes serve as table offsets and, halved, as animation variants. Strengths 0, 2 and
// 4 therefore give variants 0, 1 and 2.
inline constexpr uint32_t kLeapStrength = 0x95, kRisingStrength = 0xAE, kRisingGravitySet = 0xB1;
inline constexpr uint32_t kMoveAttribute = 0x62;
inline constexpr uint32_t kFlash = 0x2AD, kFlashOver = 0x2B5;
inline constexpr uint32_t kOpponentByte4A = 0x4A;
inline constexpr uint32_t kVitality = pf::kVitality, kCommittedVitality = pf::kCommittedVitality;

// Variant 6 has two users: the throw in StandingSetupRoutine and the moving down attack in
// AirSetupRoutine. Changing the number changes both.
inline constexpr uint8_t kThrowVariant = 6, kMovingVariants = 3;
inline constexpr uint16_t kHorizontal = 0x0003, kDown = 0x0004, kAway = 0x0001;
// The first mask clears bits 4 to 7, where the masks 0x0010 to 0x0040 lie, and keeps 0x0700 and
// the four low bits. Buttons of 0x0112 become 0x0102.
inline constexpr uint16_t kWithoutFirstGroup = 0x070F, kSecondGroupLightest = 0x0100;

using attacks::PlayPair;
using attacks::StrengthSound;
using attacks::Width;

// The order around this call matters. A routine that steps first and then tests kCue or kFrameWord
// acts on the values after the step; one that tests first acts on what the previous frame left.
void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
// The top bit of the frame word marks the last frame, so the signed test is enough: 0x8000 counts
// as last, 0x7FFF does not.
bool LastFrame(const Player& p) { return p.S16(sf::kFrameWord) < 0; }
// The horizontal velocity and deceleration mirrored for a player facing towards smaller x.
void MirrorX(const Player& p) {
  // Motion values are written for a non-zero facing and turned here for facing 0. Velocity and
  // acceleration flip together so that their signs keep the same relation: 0x0700 with 0x0080
  // becomes 0xF900 with 0xFF80.
  if (p.U8(pf::kFacing) != 0) return;
  p.Set16(pf::kVelocityX, uint16_t(-p.S16(pf::kVelocityX)));
  p.Set16(pf::kAccelerationX, uint16_t(-p.S16(pf::kAccelerationX)));
}
// The facing must already be final when this is called, since MirrorX reads it at the end. The
// vertical words are stored as given, whatever the facing.
void SetMotion(const Player& p, uint16_t vx, uint16_t ax, uint16_t vy, uint16_t ay) {
  p.Set16(pf::kVelocityX, vx);
  p.Set16(pf::kAccelerationX, ax);
  p.Set16(pf::kVelocityY, vy);
  p.Set16(pf::kAccelerationY, ay);
  MirrorX(p);
}
// The four motion words of the game's table record of a strength (strength x 4), mirrored.
void LoadMotion(uint8_t* base, const Player& p, uint32_t table, uint8_t strength) {
  Arc arc(base);
  arc.SetDB(0, strength);
  // With the upper byte of D0's word clear, strength 2 gives offset 8 and strength 4 gives 16. A
  // record is four words, or 8 bytes, so even strengths step through whole records.
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  const uint32_t at = GA(table) + arc.DW(0);
  // The record's order is horizontal velocity, horizontal acceleration, vertical velocity,
  // vertical acceleration, the same order SetMotion takes its arguments in.
  SetMotion(p, vela::Load16(base, at), vela::Load16(base, at + 2), vela::Load16(base, at + 4),
            vela::Load16(base, at + 6));
}
void Answer(uint8_t* base, int32_t value) { fighters::specials::Answer(base, value); }
void CountAttack(uint8_t* base) { fighters::specials::CountStart(base); }

// ---- The runner and the sequencers of the sub-states.

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F16_SpecialMoveRun, {kMoveByte, 0x83A319C0, 5, Selector::WordKept}},
    {addr::F16_SequenceRunA, {sf::kSubState, 0x83A31804, 3, Selector::WordKept}},
    {addr::F16_SequenceRunB, {sf::kSubState, 0x83A31810, 3, Selector::WordKept}},
    {addr::F16_SequenceRunD, {sf::kSubState, 0x83A318A0, 4, Selector::WordKept}},
    {addr::F16_SequenceStep, {sf::kSubState, 0x83A31898, 2, Selector::WordKept}},
    {addr::F16_PoseSequence_Step, {sf::kSubSubState, 0x83A31850, 3, Selector::WordKept}},
    {addr::F16_AttackByStrengthA, {sf::kStrength, 0x83A317D4, 3, Selector::WordKept}},
    {addr::F16_AttackByStrengthB, {sf::kStrength, 0x83A317E0, 3, Selector::WordKept}},
    {addr::F16_AttackByStrengthC, {sf::kStrength, 0x83A317EC, 3, Selector::WordKept}},
    {addr::F16_AttackByStrengthD, {sf::kStrength, 0x83A317F8, 3, Selector::WordKept}},
    {addr::F16_AttackVariantRunA, {sf::kSubIndex, 0x83A31970, 7, Selector::WordDoubledKept}},
    {addr::F16_AttackVariantRunB, {sf::kSubIndex, 0x83A3198C, 7, Selector::WordDoubledKept}},
    {addr::F16_AttackVariantRunC, {sf::kSubIndex, 0x83A319A8, 3, Selector::WordDoubledKept}},
    {addr::F16_AttackVariantRunD, {sf::kSubIndex, 0x83A319B4, 3, Selector::WordDoubledKept}},
};

// A sequencer held by the hit pause: while it runs the pause is only counted down.
struct PausedSequencer {
  uint32_t self;
  SwitchTable table;
};
// The registrations at the end of the file pick these rows by index, so a row moved here would run
// another routine's table.
inline constexpr PausedSequencer kPaused[] = {
    {addr::F16_SequenceRunC, {sf::kSubState, 0x83A3181C, 4, Selector::WordKept}},
    {addr::F16_SequenceRunE, {sf::kSubState, 0x83A318B0, 10, Selector::WordKept}},
    {addr::F16_SequenceRunF, {sf::kSubState, 0x83A318D8, 6, Selector::WordKept}},
    {addr::F16_SequenceRunG, {sf::kSubState, 0x83A318F0, 3, Selector::WordKept}},
};
// A held frame returns before the dispatch, so no sub-state routine runs and the sequence goes on
// from the same sub-state when the pause lets go.
void RunPaused(Caller& call, uint8_t* base, const PausedSequencer& s) {
  if (fighters::specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, s.table);
}

// The sequencer that ends a hit pause once the vitality stands committed and no hit is flagged.
inline constexpr SwitchTable kStopClearing{sf::kSubState, 0x83A31844, 3, Selector::WordKept};
// Unlike RunPaused, this one dispatches on every call. The pause byte is cleared before the
// dispatch, so the sub-state routine already sees it as 0 on the frame the conditions are met.
void StopClearingStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetDW(1, p.U16(kVitality));
  if (p.U16(kVitality) == p.U16(kCommittedVitality) && p.U8(pf::kFlaggedHit) == 0) p.Set8(sf::kHitPause, 0);
  fighters::DispatchState(call, base, kStopClearing);
}

// ---- The attack entries, dispatchers and set-ups.

// A posture's entry after a new attack button: the posture kept, the set-up by button group (the air
// attack's animation started after it), the start counted.
struct AttackBegin {
  uint32_t self;
  uint8_t posture;
  SwitchTable by_group;
  // StandingSetupRoutine masks D6 for its throw test, so the word has to be loaded before the
  // dispatch by button group.
  bool input_in_d6;     // the standing set-ups read the input word in D6
  // The air set-ups store the animation and variant; this flag has BeginAttack call
  // F16_AttackAnimStart, which reads both.
  bool starts_animation;
};
inline constexpr AttackBegin kBegins[] = {
    {addr::F16_StandingAttackBegin, 0, {sf::kKind, 0x83A31870, 2, Selector::WordKept}, true, false},
    {addr::F16_CrouchingAttack_Select, 2, {sf::kKind, 0x83A31878, 2, Selector::WordKept}, false, false},
    {addr::F16_AirAttack_Select, 4, {sf::kKind, 0x83A31968, 2, Selector::WordKept}, false, true},
};
// The posture is stored before the dispatch, and the animation start follows it because it needs
// what the set-up wrote. The answer is given last, after the calls that could have used the same
// register.
void BeginAttack(Caller& call, uint8_t* base, const AttackBegin& b) {
  const Player p(base);
  Arc arc(base);
  if (b.input_in_d6) arc.SetDW(6, p.U16(pf::kButtons));
  arc.SetDL(0, b.posture);
  p.Set8(pf::kPosture, b.posture);
  fighters::DispatchState(call, base, b.by_group);
  if (b.starts_animation) call(addr::F16_AttackAnimStart);
  CountAttack(base);
  Answer(base, 1);
}

// The entry is handed over by address, so a new press reaches BeginAttack with row 0 of kBegins.
// The crouching and air starts below work the same way with rows 1 and 2.
void StandingAttackStart(Caller& call, uint8_t* base) {
  fighters::specials::AttackOnNewPress(call, base, addr::F16_StandingAttackBegin);
}
void CrouchingAttackStart(Caller& call, uint8_t* base) {
  fighters::specials::AttackOnNewPress(call, base, addr::F16_CrouchingAttack_Select);
}
void AirAttackStart(Caller& call, uint8_t* base) {
  fighters::specials::AttackOnNewPress(call, base, addr::F16_AirAttack_Select);
}

// The air dispatchers: no air attack chains.
inline constexpr SwitchRoutine kAirByStrength[] = {
    {addr::F16_AttackByStrengthE, {sf::kStrength, 0x83A31880, 3, Selector::WordKept}},
    {addr::F16_AttackByStrengthF, {sf::kStrength, 0x83A3188C, 3, Selector::WordKept}},
};
// The air set-ups do not write kChainAllowed. Without this store a 1 left by a light ground attack
// would still stand, and AttackFrame could restart the air attack on a press.
void AirByStrength(Caller& call, uint8_t* base, const SwitchRoutine& r) {
  Player(base).Set8(kChainAllowed, 0);
  fighters::DispatchState(call, base, r.table);
}

// Two callers rely on this reading the stored fields: BeginAttack after an air set-up, and
// AttackFrame for a repeat. The repeat gets the same animation again, with whatever variant
// kSubIndex holds by then.
void AttackAnimStart(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::Animate(call, base, p.U16(kAnimation), p.U8(sf::kSubIndex), Width::Word);
}

// The standing set-ups. The light ones chain: variant 1, 0 below the gap, and the far variant 1 for a
// chain at the gap or beyond. The others try the throw while a horizontal direction is held (D6), then
// take the far variant, or the near one below the gap.
struct StandingSetup {
  uint32_t self;
  uint16_t animation, mask;
  bool chains;
  // The limit is exclusive for the near variant. With 0x2A, which is 42, a gap of 41 is near and a
  // gap of 42 is far.
  uint16_t gap;
  uint8_t far, near;
  uint8_t reach_record;  // into D0 for the throw's reach test
  uint8_t sound;
};
// The variants run in far and near pairs, 1/0, 3/2 and 5/4 for the three strengths of an
// animation. The masks are single button bits, and the row order is tied to the indices in the
// registrations.
inline constexpr StandingSetup kStanding[] = {
    {addr::F16_Attack42S0, 0x42, 0x0010, true, 0x2A, 1, 0, 0, 0},
    {addr::F16_Attack42S2, 0x42, 0x0020, false, 8, 3, 2, 0, 1},
    {addr::F16_Attack42S4, 0x42, 0x0040, false, 0x28, 5, 4, 0, 2},
    {addr::F16_Attack44S0, 0x44, 0x0100, true, 0x18, 1, 0, 1, 0},
    {addr::F16_Attack44S2, 0x44, 0x0200, false, 0x10, 3, 2, 1, 1},
    {addr::F16_Attack44S4, 0x44, 0x0400, false, 8, 5, 4, 1, 2},
};
// D6 must hold the input word on entry, which BeginAttack sees to for the standing posture. The
// chaining rows do not look at it and so never try the throw.
void StandingSetupRoutine(Caller& call, uint8_t* base, const StandingSetup& s) {
  const Player p(base);
  Arc arc(base);
  if (s.chains) {
    p.Set8(kChainAllowed, 1);
    p.Set8(sf::kSubIndex, s.far);
    p.Set8(kChainFar, s.far);
    p.Set16(kChainGap, s.gap);
    // The far variant was stored just above, so this replaces it for a near opponent. kChainFar
    // keeps the far variant either way, which lets a repeat change over if the gap has grown by
    // then.
    if (p.U16(kGap) < s.gap) {
      p.Set8(sf::kSubIndex, s.near);
      p.Set8(kChainAllowed, 1);
    }
    p.Set16(kChainMask, s.mask);
    p.Set16(kAnimation, s.animation);
  } else {
    // The mask and animation are stored before the throw test, so after a throw they still hold
    // the strike's values and the variant alone tells the two apart.
    p.Set8(kChainAllowed, 0);
    p.Set16(kChainMask, s.mask);
    p.Set16(kAnimation, s.animation);
    // With neither horizontal bit held D6 becomes 0 and the reach test is not called at all.
    arc.SetDW(6, uint16_t(arc.DW(6) & kHorizontal));
    if (arc.DW(6) != 0) {
      // The record number travels in D0: 0 for the rows of animation 0x42, 1 for those of 0x44.
      arc.SetDL(0, s.reach_record);
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        // The early return leaves out both the gap's choice of variant and the strength sound, so
        // a throw starts without the strike's sound from here.
        p.Set8(sf::kSubIndex, kThrowVariant);
        return;
      }
    }
    // Equality counts as far. For the row with gap 8, a distance of 7 takes variant 2 and a
    // distance of 8 takes variant 3.
    p.Set8(sf::kSubIndex, p.U16(kGap) < s.gap ? s.near : s.far);
  }
  StrengthSound(call, base, s.sound);
}

// The crouching set-ups: their fields, no gap read.
struct CrouchingSetup {
  uint32_t self;
  uint16_t animation, mask;
  bool chains;  // the light ones chain, into variant 0 whatever the gap
  uint8_t variant, sound;
};
inline constexpr CrouchingSetup kCrouching[] = {
    {addr::F16_Attack46S0, 0x46, 0x0010, true, 0, 0},  {addr::F16_Attack46S2, 0x46, 0x0020, false, 1, 1},
    {addr::F16_Attack46S4, 0x46, 0x0040, false, 2, 2}, {addr::F16_Attack48S0, 0x48, 0x0100, true, 0, 0},
    {addr::F16_Attack48S2, 0x48, 0x0200, false, 1, 1}, {addr::F16_Attack48S4, 0x48, 0x0400, false, 2, 2},
};
// The set-up for a low attack does not depend on the opponent's distance, so D6 and kGap are not
// read and the variant comes straight from the row.
void CrouchingSetupRoutine(Caller& call, uint8_t* base, const CrouchingSetup& s) {
  const Player p(base);
  p.Set8(kChainAllowed, s.chains ? 1 : 0);
  p.Set16(kChainMask, s.mask);
  // A chain gap of 0 makes AttackFrame's test, gap at or beyond the chain gap, true for any
  // unsigned gap. A repeat thus takes kChainFar every time, which is 0 for the chaining rows.
  p.Set16(kChainGap, 0);
  p.Set16(kAnimation, s.animation);
  p.Set8(sf::kSubIndex, s.variant);
  if (s.chains) p.Set8(kChainFar, 0);
  StrengthSound(call, base, s.sound);
}

// The air set-ups: the variant plus 3 while moving; the down kick moving becomes variant 6.
struct AirSetup {
  uint32_t self;
  uint16_t animation;
  uint8_t variant, sound;
  bool down_variant;
};
inline constexpr AirSetup kAir[] = {
    {addr::F16_Attack4AS2, 0x4A, 1, 1, false},
    {addr::F16_Attack4AS4, 0x4A, 2, 2, false},
    {addr::F16_Attack4CS0, 0x4C, 0, 0, true},
};
// The variant is settled in three steps whose order counts: the row's value, then the moving
// variant's routine working from it, then the override for the held down direction.
void AirSetupRoutine(Caller& call, uint8_t* base, const AirSetup& s) {
  const Player p(base);
  Arc arc(base);
  p.Set16(kAnimation, s.animation);
  p.Set8(sf::kSubIndex, s.variant);
  call(addr::F15_AirAttackMovingVariant);
  if (s.down_variant) {
    arc.SetDW(6, uint16_t(p.U16(pf::kButtons) & kDown));
    // Coming last, this replaces the earlier choice. The velocity is compared with 0 as a word, so
    // movement to either side qualifies; without movement the row's choice stands even with down
    // held.
    if (arc.DW(6) != 0 && p.U16(pf::kVelocityX) != 0) p.Set8(sf::kSubIndex, kThrowVariant);
  }
  StrengthSound(call, base, s.sound);
}

// ---- The attack frame and the phases of the slide and the throws.

// One frame of a one-phase attack: the last frame ends it; on a cue frame a new press of the chain button
// either hands the player to the common state it asks for or restarts the attack, the far variant from
// the chain gap on.
void AttackFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // The end is tested before the buttons, so a press that arrives on the last frame does not
  // chain.
  if (LastFrame(p)) {
    call(addr::Player_ResetByFrameFlagThunk);
    return;
  }
  // A bit survives if it is held now, was not held on the previous frame and is the chain button.
  // With mask 0x0010, buttons 0x0012 after 0x0002 give 0x0010, while 0x0012 after 0x0010 give 0.
  // Holding the button therefore does not repeat the attack.
  const uint16_t pressed = p.U16(pf::kButtons) & uint16_t(~p.U16(pf::kButtonsPrevious)) & p.U16(kChainMask);
  if (p.U8(sf::kCue) == 0 || p.U8(kChainAllowed) == 0 || pressed == 0) {
    call(addr::AnimationStep_Call);
    return;
  }
  // A non-zero answer means a common state takes the player over, and that wins over the repeat.
  // The start is then not counted here and no strength sound is played.
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    // For a chain on 0x0100 the first group's bits are taken out of the stored buttons before
    // leaving, so the state that follows sees 0x0110 as 0x0100.
    if (p.U16(kChainMask) == kSecondGroupLightest) {
      p.Set16(pf::kButtons, uint16_t(p.U16(pf::kButtons) & kWithoutFirstGroup));
    }
    call(addr::F16_AttackLeaveByState127);
    return;
  }
  CountAttack(base);
  vela::Store8(base, p.Opponent() + kOpponentByte4A, 0);
  // Halving turns strengths 0, 2 and 4 into sounds 0, 1 and 2, the numbers the set-ups use.
  StrengthSound(call, base, uint8_t(p.U8(sf::kStrength) / 2));
  // The variant changes in one direction here: at or beyond the chain gap it becomes the far one,
  // but below it kSubIndex is left alone, so a far variant stays far on a close repeat.
  if (p.U16(kGap) >= p.U16(kChainGap)) p.Copy8(sf::kSubIndex, kChainFar);
  call(addr::F16_AttackAnimStart);
}

// The slide: pushed forward until the velocity is used up; lifted off the ground it drops out.
void SlideStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_PushForward);
  call(addr::Player_CheckAirborneLanding);
  // This check comes before the velocity test, so a player who has left the ground is reset even
  // with speed remaining, and the sub-state does not advance.
  if (Arc(base).FR() != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  if (p.U16(pf::kVelocityX) != 0) {
    // A non-zero cue holds the current frame for as long as the slide still has speed; frames
    // without a cue go on playing.
    if (p.U8(sf::kCue) == 0) Step(call);
    return;
  }
  fighters::Advance(p, sf::kSubState);
  // A frame timer of 1 followed by a step makes the held frame run out at once, so the next one
  // shows in the same frame the speed reaches 0. The landings below use the same pair.
  p.Set16(pf::kFrameTimer, 1);
  Step(call);
}

inline constexpr uint8_t kGrabState = 11;
void ThrowGrabStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(sf::kCue) == 0) {
    Step(call);
    return;
  }
  fighters::Advance(p, sf::kSubState);
  // These registers are the arguments of the call: D1 carries the facing opposite to the player's
  // and D2 the state to enter. They are loaded after Advance so that nothing comes between them
  // and the call.
  arc.SetDL(0, 0);
  arc.SetDB(1, uint8_t(p.U8(pf::kFacing) ^ 1));
  arc.SetDL(2, kGrabState);
  call(addr::Opponent_EnterState20);
}

// A throw's start: turned round unless the stick holds away, the throw's animation, and for the hold
// throw the first frame at the opponent at once (Player_HoldAtOpponent, which module 14's ride step is).
void TurnUnlessAway(const Player& p) {
  // The two bytes are flipped together, so whatever relation they had is kept. Both throw starts
  // call this before their animation begins, which then starts with the final facing.
  if ((p.U16(pf::kStickInput) & kAway) != 0) return;
  p.Set8(pf::kOpponentSide, uint8_t(p.U8(pf::kOpponentSide) ^ 1));
  p.Set8(pf::kFacing, uint8_t(p.U8(pf::kFacing) ^ 1));
}
void ThrowHoldStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  TurnUnlessAway(p);
  attacks::Animate(call, base, 0x44, p.U8(sf::kSubIndex), Width::Word);
  m14::M14_RideOpponent(call, base);
}
void ThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  TurnUnlessAway(p);
  attacks::StartAnimation(call, base, 0x42);
}
void ThrowFinish(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrame(p)) {
    Step(call);
    return;
  }
  // The facing turns here whether or not the start turned it, and kOpponentSide is left as it is.
  // The reset is called afterwards and so works with the new facing.
  p.Set8(pf::kFacing, uint8_t(p.U8(pf::kFacing) ^ 1));
  call(addr::Player_ResetByFrameFlag);
}
void FinishWithSound(Caller& call, uint8_t* base) {
  if (!LastFrame(Player(base))) {
    Step(call);
    return;
  }
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::Player_ResetByFrameFlag);
}

// The ground attack's animation by posture and button group, from the game's table.
inline constexpr uint32_t kGroundAnimations = 0x83A31754;
void GroundAttackStartAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::Advance(p, sf::kSubState);
  // The byte offset is posture times 2 plus the group byte. Posture 2 with a group byte of 2 gives
  // 6, the fourth word of the table, provided the upper byte of D0's word is clear.
  arc.SetDB(0, p.U8(pf::kPosture));
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(0)));
  arc.SetDB(0, uint8_t(arc.DB(0) + p.U8(sf::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kGroundAnimations) + arc.DW(0)));
  // D0 served as the table offset until now, so the variant may replace it only after the
  // animation word is in D1. Player_SetAnimation takes the two registers as its input.
  arc.SetDB(0, p.U8(sf::kSubIndex));
  call(addr::Player_SetAnimation);
}

// The speed is an exact multiple of the brake, 14 times 0x0080. That matters because SlideStep
// waits for a velocity of exactly 0, which a brake that overshoots would miss.
inline constexpr uint16_t kSlideSpeed = 0x0700, kSlideBrake = 0x0080;
void SlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  p.Set16(pf::kVelocityX, kSlideSpeed);
  p.Set16(pf::kAccelerationX, kSlideBrake);
  // MirrorX works on the stored fields, so it must follow both stores. SetMotion is not used
  // because it would overwrite the vertical words as well.
  MirrorX(p);
  attacks::Animate(call, base, 0x48, p.U8(sf::kSubIndex), Width::Word);
  attacks::PanAwayFromFacing(call, base, 0x01A30195, 0x00A0);
}

// ---- The flash wait, the hops and their landings.

void AwaitFlashEnd(uint8_t* base) {
  const Player p(base);
  // The routine is polled: while the flash byte is set it changes nothing. Once the byte is 0 the
  // freeze is released and kFlashOver raised in the same frame as the advance.
  if (p.U8(kFlash) != 0) return;
  fighters::Advance(p, sf::kSubState);
  p.Set8(pf::kFreeze, 0);
  p.Set8(kFlashOver, 1);
}

inline constexpr uint32_t kLandingPair = 0x01BF01BE, kTakeOffPair = 0x01BD01BC;

// A hop's flight: falling onto the ground it lands into its variant of animation 0x56 (or, without the
// work RAM flag, the next frame of the animation at once); in the air a frame whose cue has bit 7 holds.
struct HopFlight {
  uint32_t self;
  bool object_sound;  // the landing pair, else strength sound 1
  uint8_t variant;
  bool step_call;     // the animation stepped through the object step
};
inline constexpr HopFlight kHops[] = {
    {addr::F16_HopLand56A, false, 1, false},
    {addr::F16_LeapFlight_Sub3, false, 3, false},
    {addr::F16_LeapFlight_Sub4, true, 4, false},
    {addr::F16_HopLand56B, false, 2, true},
};
// The move comes first, so the landing test judges this frame's new position. On a landing the
// sub-state, the airborne byte and the animation all change in one frame.
void HopFlightRoutine(Caller& call, uint8_t* base, const HopFlight& h) {
  const Player p(base);
  const uint32_t step = h.step_call ? addr::AnimationStep_Call : addr::CurObj_StepAnimation;
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) {
    fighters::Advance(p, sf::kSubState);
    if (h.object_sound) {
      PlayPair(call, base, kLandingPair);
    } else {
      StrengthSound(call, base, 1);
    }
    p.Set8(pf::kAirborne, 0);
    // With the flag set, the row's variant starts from its beginning; without it the running
    // animation carries on, and the timer of 1 forces its next frame now.
    if (p.Ram8(ram::kStageFlag) != 0) {
      attacks::Animate(call, base, 0x56, h.variant, Width::Word);
    } else {
      p.Set16(pf::kFrameTimer, 1);
      call(step);
    }
    return;
  }
  // As a signed byte, 0x80 and above are negative and hold the frame, while 0x01 does not. The
  // player still moves during the hold, since the move was made above.
  if (int8_t(p.U8(sf::kCue)) < 0) return;
  call(step);
}

// A hop's launch on its cue frame.
struct HopLaunch {
  uint32_t self;
  uint16_t vx, ax, vy, ay;
  bool sound_and_double_step;  // the take-off pair, and a second step on a frame without the cue
};
// Launch B is faster forwards, 0x0600 against 0x0500, but slower upwards, 0x0300 against 0x0400,
// with the same vertical acceleration of 0x00A0.
inline constexpr HopLaunch kLaunches[] = {
    {addr::F16_LeapLaunch_A, 0x0500, 0x0012, 0x0400, 0x00A0, false},
    {addr::F16_LeapLaunch_B, 0x0600, 0x0010, 0x0300, 0x00A0, true},
};
void HopLaunchRoutine(Caller& call, uint8_t* base, const HopLaunch& l) {
  const Player p(base);
  Step(call);
  // The cue is read after the step, so the launch falls on the very frame that brings it. Until
  // then row B steps twice a frame and gets through its wind-up faster.
  if (p.U8(sf::kCue) == 0) {
    if (l.sound_and_double_step) call(addr::AnimationStep_Call);
    return;
  }
  fighters::Advance(p, sf::kSubState);
  p.Set8(pf::kAirborne, 1);
  SetMotion(p, l.vx, l.ax, l.vy, l.ay);
  if (l.sound_and_double_step) PlayPair(call, base, kTakeOffPair);
}

// ---- The leap (move 0) and the rising leap (move 6).

inline constexpr uint32_t kLeapTakeOff = 0x83A31774, kLeapSecond = 0x83A3182C, kRisingMotion = 0x83A3175C;
// These sub-states are stored directly instead of being reached by Advance: LeapLaunch goes to 8
// for strength 0, LeapAir to 10 on landing. They are positions in the sequencer's table, so adding
// or removing a state there means changing them too.
inline constexpr uint8_t kLeapShortCut = 8, kLeapLanded = 10;

// It is registered as F16_Move0_Launch, while F16_LeapLaunch is the later take-off in LeapLaunch,
// with its own motion table. Strength 0 leaves the ground here without the take-off sound.
void LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  LoadMotion(base, p, kLeapTakeOff, p.U8(kLeapStrength));
  p.Set8(pf::kAirborne, 1);
  attacks::Animate(call, base, 0x50, uint8_t(p.U8(kLeapStrength) >> 1), Width::Word);
  if (p.U8(kLeapStrength) != 0) PlayPair(call, base, kTakeOffPair);
}

void LeapLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kLeapStrength) == 0) {
    // Strength 0 has no second take-off. The sub-state is set before F16_LeapRecover is called,
    // because that routine may advance it in the same frame; the direct call keeps the animation
    // from losing a step.
    p.Set8(sf::kSubState, kLeapShortCut);
    PlayPair(call, base, kLandingPair);
    call(addr::F16_LeapRecover);
    return;
  }
  Step(call);
  if (p.U8(sf::kCue) == 0) return;
  fighters::Advance(p, sf::kSubState);
  p.Set8(pf::kAirborne, 1);
  LoadMotion(base, p, kLeapSecond, p.U8(kLeapStrength));
}

void LeapAir(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) {
    // The store skips the states of the short cut, which LeapLaunch uses for strength 0, and goes
    // straight to the one after a full landing.
    p.Set8(sf::kSubState, kLeapLanded);
    PlayPair(call, base, kLandingPair);
    p.Set8(pf::kAirborne, 0);
    p.Set16(pf::kFrameTimer, 1);
    Step(call);
    return;
  }
  if (int8_t(p.U8(sf::kCue)) < 0) return;
  Step(call);
}

void LeapRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!LastFrame(p)) return;
  fighters::Advance(p, sf::kSubState);
  // Variants 0 to 2 belong to the strengths in LeapStart, so the recovery uses 3, or 4 while down
  // is held. The stick is read once, on the frame the previous animation ends.
  attacks::Animate(call, base, 0x50, (p.U16(pf::kStickInput) & kDown) != 0 ? 4 : 3, Width::Word);
}

inline constexpr uint8_t kRisingAttribute = 10;
inline constexpr uint16_t kRisingGravity = 0x0060;
void RisingLeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  // The flag has to be cleared for each new leap; left at 1 from the last one, it would keep
  // RisingFlight from setting its gravity.
  p.Set8(kRisingGravitySet, 0);
  p.Set8(kMoveAttribute, kRisingAttribute);
  attacks::Animate(call, base, 0x54, uint8_t(p.U8(kRisingStrength) >> 1), Width::Word);
}

void RisingTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  // The sense is the reverse of the hop launches: a non-zero cue means wait, and the take-off
  // comes on the first frame found with cue 0. The step below runs in both cases.
  if (p.U8(sf::kCue) == 0) {
    fighters::Advance(p, sf::kSubState);
    p.Set8(pf::kAirborne, 1);
    LoadMotion(base, p, kRisingMotion, p.U8(kRisingStrength));
  }
  Step(call);
}

void RisingFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::FallingAndLanded(call, base)) {
    fighters::Advance(p, sf::kSubState);
    p.Set8(pf::kAirborne, 0);
    p.Set16(pf::kFrameTimer, 1);
    Step(call);
    return;
  }
  // A frame without a cue plays on. The first one with a cue is held until the landing, as the
  // code below returns without stepping.
  if (p.U8(sf::kCue) == 0) {
    Step(call);
    return;
  }
  // The flag limits the change to one time per leap. From then on the vertical acceleration from
  // the strength's record is replaced by 0x0060 while the held pose falls.
  if (p.U8(kRisingGravitySet) != 0) return;
  p.Set16(pf::kAccelerationY, kRisingGravity);
  p.Set8(kRisingGravitySet, 1);
}

// ---- The flurry (move 2): stages of looped animation kept going by quick presses.

namespace flurry {
inline constexpr uint32_t kStrength = 0x99, kStage = 0x9A, kPresses = 0x9B, kWindow = 0x9C, kCycles = 0x9D;
// kWindowLength and kCyclesPerStage are the reload values for kWindow and kCycles, which count
// down. They are set at the start and stay the same through all stages.
inline constexpr uint32_t kWindowLength = 0x9E, kQuota = 0x9F, kCyclesPerStage = 0xA0, kQuotaReached = 0xA1;
inline constexpr uint32_t kQuotaList = 0xA4;  // a long: the strength's quota list
inline constexpr uint32_t kQuotas = 0x83A31794, kQuotasRules = 0x83A317A0;
inline constexpr uint32_t kWindowLengths = 0x83A31790, kCycleCounts = 0x83A3178C, kFinishOffsets = 0x83A317AC;
inline constexpr uint32_t kFightFlag553 = 0x553;
inline constexpr uint16_t kAnimation = 0x4E;
// The stages' variants are stage times 4 plus half the strength, so with strengths up to 4 the
// highest is 2 x 4 + 2 = 10, which leaves 12 free for the finish.
inline constexpr uint8_t kFinishVariant = 12, kStages = 3;
inline constexpr uint32_t kCyclePair = 0x01B901B8, kFinishPair = 0x01BB01BA;
}  // namespace flurry

void FlurryStart(Caller& call, uint8_t* base) {
  namespace fl = flurry;
  const Player p(base);
  fighters::Advance(p, sf::kSubState);
  p.Set8(fl::kPresses, 0);
  p.Set8(fl::kStage, 0);
  p.Set8(fl::kQuotaReached, 0);
  const uint8_t strength = p.U8(fl::kStrength);
  // Strengths are two apart, so strength 2 starts its list 4 bytes in. The stage number then picks
  // a byte from the list, 0 to 2, as the flurry ends before a fourth is read.
  const uint32_t list = GA(fighters::commands::AlternativeRules(base) ? fl::kQuotasRules : fl::kQuotas) + strength * 2u;
  p.Set32(fl::kQuotaList, list);
  p.Set8(fl::kQuota, vela::Load8(base, list));
  p.Set8(fl::kWindowLength, vela::Load8(base, GA(fl::kWindowLengths) + strength / 2u));
  p.Set8(fl::kCycles, vela::Load8(base, GA(fl::kCycleCounts) + strength / 2u));
  p.Copy8(fl::kCyclesPerStage, fl::kCycles);
  p.Copy8(fl::kWindow, fl::kWindowLength);
  attacks::Animate(call, base, fl::kAnimation, uint8_t(strength / 2), Width::Word);
}

// The finish: the finishing animation from the frame that matches the pose the player was in.
void FlurryFinish(Caller& call, uint8_t* base) {
  namespace fl = flurry;
  const Player p(base);
  Arc arc(base);
  fighters::Advance(p, sf::kSubState);
  // The cue is read before the finishing animation starts, since it describes the pose being left
  // and starting an animation can replace it. It is a byte offset into a table of signed words.
  const int16_t offset = int16_t(vela::Load16(base, GA(fl::kFinishOffsets) + p.U8(sf::kCue)));
  arc.SetDW(2, uint16_t(offset));
  attacks::Animate(call, base, fl::kAnimation, fl::kFinishVariant, Width::Word);
  // kAnimFrame is loaded after Animate, so it points into the finishing animation. The offset is
  // widened with its sign, so a negative word moves the address back.
  arc.SetA(0, vela::Load32(base, p.at() + pf::kAnimFrame) + uint32_t(int32_t(offset)));
  call(addr::CurObj_StartFrame);
  PlayPair(call, base, fl::kFinishPair);
}

void FlurryRun(Caller& call, uint8_t* base) {
  namespace fl = flurry;
  const Player p(base);
  // Any of these three conditions goes straight to the finish, before the ground check and without
  // waiting for the current cycle to end.
  if (p.Ram8(ram::kTimeOver) != 0 || p.Ram8(fl::kFightFlag553) != 0 || p.Ram8(ram::kRoundResult) != 0) {
    FlurryFinish(call, base);
    return;
  }
  call(addr::Player_CheckAirborneLanding);
  if (Arc(base).FR() != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  // The window runs only until the quota is reached. It is lowered before the press is looked at,
  // so a press on the frame that takes it from 1 to 0 still counts and refills it; once it stands
  // at 0, later presses are ignored.
  if (p.U8(fl::kQuotaReached) == 0 && p.U8(fl::kWindow) != 0) {
    p.Set8(fl::kWindow, uint8_t(p.U8(fl::kWindow) - 1));
    // The mask covers 0x0010, 0x0020 and 0x0040. Two of them newly pressed in the same frame count
    // as one press.
    const uint16_t pressed = p.U16(pf::kButtons) & uint16_t(~p.U16(pf::kButtonsPrevious)) & 0x0070;
    if (pressed != 0) {
      p.Set8(fl::kPresses, uint8_t(p.U8(fl::kPresses) + 1));
      if (p.U8(fl::kPresses) == p.U8(fl::kQuota)) p.Set8(fl::kQuotaReached, 1);
      p.Copy8(fl::kWindow, fl::kWindowLength);
    }
  }
  Step(call);
  if (!LastFrame(p)) return;
  PlayPair(call, base, fl::kCyclePair);
  p.Set8(fl::kCycles, uint8_t(p.U8(fl::kCycles) - 1));
  // Stage decisions wait until all cycles have played, so a quota reached early does not shorten
  // the stage.
  if (p.U8(fl::kCycles) != 0) return;
  if (p.U8(fl::kQuotaReached) == 0) {
    if (p.U8(fl::kWindow) != 0) {
      // The quota is still open but so is the window: the count goes from 0 back to 1, which
      // grants one more cycle. This repeats until the quota is met or the window has run out.
      p.Set8(fl::kCycles, uint8_t(p.U8(fl::kCycles) + 1));
      return;
    }
    FlurryFinish(call, base);
    return;
  }
  p.Set8(fl::kStage, uint8_t(p.U8(fl::kStage) + 1));
  // The test comes before the quota is loaded, so stage 3 never reads past the three quotas of the
  // strength.
  if (p.U8(fl::kStage) == fl::kStages) {
    FlurryFinish(call, base);
    return;
  }
  p.Set8(fl::kQuota, vela::Load8(base, vela::Load32(base, p.at() + fl::kQuotaList) + p.U8(fl::kStage)));
  p.Set8(fl::kPresses, 0);
  p.Copy8(fl::kWindow, fl::kWindowLength);
  p.Set8(fl::kQuotaReached, 0);
  p.Copy8(fl::kCycles, fl::kCyclesPerStage);
  // Stage 1 with strength 2 gives (8 + 2) / 2 = 5. The counters above are reset first, so the new
  // loop begins with a full window and no presses.
  attacks::Animate(call, base, fl::kAnimation, uint8_t((p.U8(fl::kStage) * 8 + p.U8(fl::kStrength)) / 2), Width::Word);
}

// ---- The projectile (move 4).

namespace shot {
inline constexpr uint32_t kActive = 0x00, kType = 0x20, kStrength = 0x21, kOwner = 0x28;
inline constexpr uint8_t kObjectType = 7;
inline constexpr uint32_t kStrengthByte = 0xA9;
inline constexpr uint32_t kThrowPair = 0x01C101C0, kThrowPairAlt = 0x01C301C2, kSoundSelect = 0x380;
inline constexpr uint16_t kSoundParameter = 0x00C0;
}  // namespace shot

void ProjectileStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::Advance(p, sf::kSubState);
  attacks::AnimateFirst(call, base, 0x52, Width::Word);
  const bool alternative = vela::Load16(base, arc.A(5) + shot::kSoundSelect) != 0;
  attacks::PanToFacing(call, base, alternative ? shot::kThrowPairAlt : shot::kThrowPair, shot::kSoundParameter);
  // The release step runs in the same frame as the start. The advance above has already been made,
  // so if the cue is there at once the release moves on to the following state.
  call(addr::F16_ProjectileRelease);
}

void ProjectileRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Step(call);
  if (p.U8(sf::kCue) == 0) return;
  fighters::Advance(p, sf::kSubState);
  call(addr::Obj_AllocFromList5C3);
  // With no free object the move still goes on: the sub-state has advanced and the animation
  // continues, but no projectile appears and kOwnedObjectA keeps its old value.
  if (arc.FR() != 0) {
    const uint32_t object = arc.A(4);
    vela::Store8(base, object + shot::kActive, 1);
    vela::Store8(base, object + shot::kType, shot::kObjectType);
    vela::Store16(base, object + pf::kX, p.U16(pf::kX));
    vela::Store16(base, object + pf::kY, p.U16(pf::kY));
    vela::Store8(base, object + pf::kFacing, p.U8(pf::kFacing));
    vela::Store8(base, object + shot::kStrength, p.U8(shot::kStrengthByte));
    // The link runs both ways as low 16-bit addresses: the object gets the player's, and the
    // player's kOwnedObjectA gets the object's.
    vela::Store16(base, object + shot::kOwner, uint16_t(p.at()));
    p.Set16(pf::kOwnedObjectA, uint16_t(object));
  }
  call(p.U8(pf::kVersion) == 0 ? addr::Player_PickTableByRulesF : addr::Player_PickTableFixedF);
  // On the release frame this is a second step after the one at the top, so the cue frame does not
  // linger.
  Step(call);
}

// ---- The pose.

inline constexpr uint16_t kEvenPoses = 0xAAAA, kAheadPoses = 0xEFBB, kBehindPoses = 0x1044;
void PoseStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::Advance(p, sf::kSubSubState);
  p.Copy8(pf::kFacing, pf::kOpponentSide);
  // The mask sets how often variant 1 comes up among the 16 values of n: 0xAAAA has 8 bits set,
  // 0xEFBB has 13 and 0x1044 has 3.
  const uint16_t mask = fighters::specials::LevelPattern(p, kEvenPoses, kAheadPoses, kBehindPoses);
  arc.SetDW(2, mask);
  call(addr::Arcade_RandomByte);
  const uint16_t n = uint16_t(arc.DW(0) & 0x000F);
  // The chosen bit becomes the variant. With 0x1044, n = 2 gives 1 and n = 3 gives 0.
  arc.SetDL(0, (mask >> n) & 1u);
  arc.SetDL(1, 0x40);
  call(addr::Player_SetAnimation);
}

inline constexpr uint32_t kPoseReady = 0x3AB, kPoseStage = 0x497, kPoseShown = 0x593;
inline constexpr uint8_t kPoseStageEnds = 2;
void PosePlay(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  // The difference is taken as a signed byte, so it wraps: 3 against 2 gives 1 and counts as
  // ahead, 2 against 3 gives -1 and does not, and 0 against 0xFF gives 1 again.
  const int8_t ahead = int8_t(uint8_t(p.U8(fighters::specials::kLevelByte) - p.Ram8(fighters::specials::kLevelRam)));
  // All three conditions are needed to advance, but the rest of the routine runs either way, so
  // the frame that ends the pose still sounds its cue and steps.
  if (ahead > 0 && p.Ram8(kPoseReady) != 0 && p.Ram8(kPoseStage) == kPoseStageEnds) {
    fighters::Advance(p, sf::kSubSubState);
  }
  p.SetRam8(kPoseShown, 1);
  p.Set8(pf::kSettled, 1);
  const uint8_t cue = p.U8(sf::kCue);
  arc.SetDB(0, cue);
  if (cue != 0) {
    uint32_t pair = 0x01FD01FD;
    if (cue == 1) {
      pair = 0x01B401B4;
    } else if (cue == 2) {
      pair = 0x01B601B6;
    } else {
      // Cues other than 1 and 2 keep the default pair; the random byte is drawn but its value is
      // not used in choosing the sound.
      call(addr::Arcade_RandomByte);
    }
    // Clearing the cue makes the pair play once even if the frame lasts longer. The step comes
    // afterwards, so a cue that it brings is kept for the next call.
    p.Set8(sf::kCue, 0);
    PlayPair(call, base, pair);
  }
  Step(call);
}

}  // namespace guest::f16_moves

namespace guest {

namespace f16m = f16_moves;

// The number in each entry is a row index into the named table, and that row's address must be the
// routine's own. Rows may be added at a table's end freely, but moving one means renumbering here.
PUGIL_FIGHTER_MEMBER(F16_Attack42S0, f16m::kStanding, 0, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack42S2, f16m::kStanding, 1, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack42S4, f16m::kStanding, 2, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack44S0, f16m::kStanding, 3, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack44S2, f16m::kStanding, 4, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack44S4, f16m::kStanding, 5, f16m::StandingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack46S0, f16m::kCrouching, 0, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack46S2, f16m::kCrouching, 1, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack46S4, f16m::kCrouching, 2, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack48S0, f16m::kCrouching, 3, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack48S2, f16m::kCrouching, 4, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack48S4, f16m::kCrouching, 5, f16m::CrouchingSetupRoutine)
PUGIL_FIGHTER_ROUTINE(F16_SlideAttack_Start, f16m::SlideStart)
PUGIL_FIGHTER_ROUTINE(F16_SlideStep, f16m::SlideStep)
PUGIL_FIGHTER_ROUTINE(F16_GroundAttack_StartAnimation, f16m::GroundAttackStartAnimation)
PUGIL_FIGHTER_ROUTINE(F16_AttackAnimStart, f16m::AttackAnimStart)
PUGIL_FIGHTER_ROUTINE(F16_AttackLeaveByState127, ::guest::fighters::Forward, addr::CurObj_DispatchByte127)
PUGIL_FIGHTER_ROUTINE(F16_Throw_Start, f16m::ThrowStart)
PUGIL_FIGHTER_ROUTINE(F16_Throw_Finish, f16m::ThrowFinish)
PUGIL_FIGHTER_ROUTINE(F16_ThrowGrabStep, f16m::ThrowGrabStep)
PUGIL_FIGHTER_ROUTINE(F16_Attack_FinishWithSound, f16m::FinishWithSound)
PUGIL_FIGHTER_LEAF(F16_AwaitFlashEnd, f16m::AwaitFlashEnd)
PUGIL_FIGHTER_MEMBER(F16_HopLand56A, f16m::kHops, 0, f16m::HopFlightRoutine)
PUGIL_FIGHTER_MEMBER(F16_LeapLaunch_A, f16m::kLaunches, 0, f16m::HopLaunchRoutine)
PUGIL_FIGHTER_MEMBER(F16_LeapLaunch_B, f16m::kLaunches, 1, f16m::HopLaunchRoutine)
PUGIL_FIGHTER_MEMBER(F16_LeapFlight_Sub3, f16m::kHops, 1, f16m::HopFlightRoutine)
PUGIL_FIGHTER_MEMBER(F16_LeapFlight_Sub4, f16m::kHops, 2, f16m::HopFlightRoutine)
PUGIL_FIGHTER_ROUTINE(F16_RisingLeapStart, f16m::RisingLeapStart)
PUGIL_FIGHTER_ROUTINE(F16_Move6_TakeOff, f16m::RisingTakeOff)
PUGIL_FIGHTER_ROUTINE(F16_Move6_Flight, f16m::RisingFlight)
PUGIL_FIGHTER_ROUTINE(F16_Move0_Launch, f16m::LeapStart)
PUGIL_FIGHTER_ROUTINE(F16_LeapAir, f16m::LeapAir)
PUGIL_FIGHTER_ROUTINE(F16_LeapRecover, f16m::LeapRecover)
PUGIL_FIGHTER_ROUTINE(F16_FlurryStart, f16m::FlurryStart)
PUGIL_FIGHTER_ROUTINE(F16_FlurryRun, f16m::FlurryRun)
PUGIL_FIGHTER_ROUTINE(F16_ProjectileRelease, f16m::ProjectileRelease)
PUGIL_FIGHTER_ROUTINE(F16_Pose_Start, f16m::PoseStart)
PUGIL_FIGHTER_ROUTINE(F16_PoseSequence_Play, f16m::PosePlay)
PUGIL_FIGHTER_SWITCH(F16_AttackByStrengthA, f16m::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F16_AttackByStrengthB, f16m::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F16_AttackByStrengthC, f16m::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F16_AttackByStrengthD, f16m::kSwitches, 9)
PUGIL_FIGHTER_MEMBER(F16_Attack4AS2, f16m::kAir, 0, f16m::AirSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack4AS4, f16m::kAir, 1, f16m::AirSetupRoutine)
PUGIL_FIGHTER_MEMBER(F16_Attack4CS0, f16m::kAir, 2, f16m::AirSetupRoutine)
PUGIL_FIGHTER_SWITCH(F16_SequenceRunA, f16m::kSwitches, 1)
PUGIL_FIGHTER_ROUTINE(F16_AttackFrame, f16m::AttackFrame)
PUGIL_FIGHTER_SWITCH(F16_SequenceRunB, f16m::kSwitches, 2)
PUGIL_FIGHTER_ROUTINE(F16_ThrowHoldStart, f16m::ThrowHoldStart)
PUGIL_FIGHTER_MEMBER(F16_HopLand56B, f16m::kHops, 3, f16m::HopFlightRoutine)
PUGIL_FIGHTER_MEMBER(F16_SequenceRunC, f16m::kPaused, 0, f16m::RunPaused)
PUGIL_FIGHTER_ROUTINE(F16_LeapLaunch, f16m::LeapLaunch)
PUGIL_FIGHTER_ROUTINE(F16_StopClearingStep, f16m::StopClearingStep)
PUGIL_FIGHTER_ROUTINE(F16_ProjectileStart, f16m::ProjectileStart)
PUGIL_FIGHTER_SWITCH(F16_PoseSequence_Step, f16m::kSwitches, 5)
PUGIL_FIGHTER_MEMBER(F16_StandingAttackBegin, f16m::kBegins, 0, f16m::BeginAttack)
PUGIL_FIGHTER_MEMBER(F16_CrouchingAttack_Select, f16m::kBegins, 1, f16m::BeginAttack)
PUGIL_FIGHTER_RECORD(F16_AttackByStrengthE, f16m::kAirByStrength[0], f16m::AirByStrength)
PUGIL_FIGHTER_RECORD(F16_AttackByStrengthF, f16m::kAirByStrength[1], f16m::AirByStrength)
PUGIL_FIGHTER_SWITCH(F16_SequenceStep, f16m::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F16_SequenceRunD, f16m::kSwitches, 3)
PUGIL_FIGHTER_MEMBER(F16_SequenceRunE, f16m::kPaused, 1, f16m::RunPaused)
PUGIL_FIGHTER_MEMBER(F16_SequenceRunF, f16m::kPaused, 2, f16m::RunPaused)
PUGIL_FIGHTER_MEMBER(F16_SequenceRunG, f16m::kPaused, 3, f16m::RunPaused)
PUGIL_FIGHTER_ROUTINE(F16_StandingAttackStart, f16m::StandingAttackStart)
PUGIL_FIGHTER_ROUTINE(F16_CrouchingAttackStart, f16m::CrouchingAttackStart)
PUGIL_FIGHTER_MEMBER(F16_AirAttack_Select, f16m::kBegins, 2, f16m::BeginAttack)
PUGIL_FIGHTER_SWITCH(F16_AttackVariantRunA, f16m::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(F16_AttackVariantRunB, f16m::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(F16_AttackVariantRunC, f16m::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(F16_AttackVariantRunD, f16m::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(F16_SpecialMoveRun, f16m::kSwitches, 0)
PUGIL_FIGHTER_ROUTINE(F16_AirAttackStart, f16m::AirAttackStart)

}  // namespace guest
