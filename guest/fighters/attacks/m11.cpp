// Module 11: the attack program of the fighter of special-move file F13: its attack state and switches, the
// chain step, the standing attacks with their two throws, the jump attacks with the two air throws, the air
// grab and the steps that carry a held opponent, the leap, the slide and the slide dash with their dust, the
// arc and dive attacks with their recoil, and the super move.
#include "guest/fighters/attacks/m11.h"

namespace guest::m11 {

using namespace attacks;
using fighters::Advance;

// Player bytes of the module besides the frame's (offsets from A6).
namespace own {
// Counts down to the next dust puff on a slide; the slide steps clear it on entry.
inline constexpr uint32_t kDust = 0x80, kAttackFlagA = 0x81, kLightKickFar = 0x82, kAttackFlagB = 0x83;
// The two grab entries are words at 0x84 and 0x86, so they fill the bytes up to kRecoil at 0x88.
// M11_AirGrabEntry writes them for the height test and the catch.
inline constexpr uint32_t kGrabMinHeight = 0x84, kGrabHeightGap = 0x86, kRecoil = 0x88, kFlightCounter = 0x89;
inline constexpr uint32_t kFreezeCopy = 0xA0, kGrabCaught = 0x2BF, kFlashOver = 0x2B5;
inline constexpr uint32_t kFractionX = 0x0A, kCount = 0x1A;
inline constexpr uint32_t kOpponentFlipByte = 0x4A;  // of the opponent: bit 0 flipped by the super's flight
inline constexpr uint32_t kVoiceSelect = 0x380;      // work RAM word: the second voice pairs
}  // namespace own

inline constexpr uint32_t kPunchAnimation = 66, kKickAnimation = 68, kPunchStrength = 70, kKickStrength = 72;
inline constexpr uint32_t kJumpPunch = 74, kJumpKick = 76, kDiveAnimation = 78, kSlideDash = 80, kArc = 84;
inline constexpr uint32_t kSuperAnimation = 86, kGrabAnimation = 88;
// The strength byte moves in steps of two, heavy being 4, so doubling it gives the byte offset of
// a four-byte record: 2 * 4 = 8, the third record.
inline constexpr uint8_t kThrowSubIndex = 6, kHeavy = 4;
inline constexpr uint32_t kSlideSound = 0x01A30195;  // 405/419
inline constexpr uint16_t kSlideLevel = 160, kVoiceLevel = 176;

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
inline void Move(Caller& call) { call(addr::CurObj_AccelerateAndMove); }
// Steps read this mark in both senses: attacks and throws act when a mark appears, while most
// take-offs wait through marked wind-up frames and launch once the mark is gone.
inline bool Marked(const Player& p) { return p.U8(field::kCue) != 0; }
inline void SetFacing(const Player& p, uint8_t facing) { p.Set8(field::kFacing, facing); }
inline uint8_t Strength(const Player& p) { return StrengthIndex(p); }

// A sound pair panned to the side away from the facing, at `level`.
void SideSound(Caller& call, uint8_t* base, uint32_t pair, uint16_t level) {
  // The pair goes in D1, the side in D0.b and the level in D3.w, all set before the call because
  // the sound routine takes its arguments from these registers.
  Arc arc(base);
  arc.SetDL(1, pair);
  arc.SetDB(0, uint8_t(Player(base).U8(field::kFacing) ^ 1u));
  arc.SetDW(3, level);
  call(addr::SoundCmd_PlaySideVariant);
}

// One of two sound pairs by the work RAM's voice word.
uint32_t Voice(uint8_t* base, uint32_t first, uint32_t second) {
  return RamWord(base, own::kVoiceSelect) != 0 ? second : first;
}

// The crouch byte of the AnimFrame on show.
uint8_t FrameCrouch(uint8_t* base, uint32_t object) {
  // Takes an object address rather than the player, so it serves for the opponent in the grab's
  // catch and for the player's own dust flag in DustSlide.
  return vela::Load8(base, vela::Load32(base, object + field::kFrame) + kFrameCrouch);
}

// ---- Attack state, dispatch and chain step.

// A running freeze is counted down; while steps are left their number goes into the freeze copy. Whether
// the frame was frozen.
bool Frozen(uint8_t* base) {
  // The test comes before the countdown, so a freeze of 1 still costs this frame and the attack
  // resumes on the next one.
  if (Player(base).U8(field::kHitFreeze) == 0) return false;
  CountFreezeDown(base, FreezeGate{FreezeMark::StepsLeft, own::kFreezeCopy});
  return true;
}

// Special moves branch off before the freeze test because M11_SpecialRouteFrame makes that test
// itself. Testing here first would count a freeze down twice in one frame.
void M11_AttackState(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kSpecialKind) != 0) {
    M11_SpecialRouteFrame(call, base);
    return;
  }
  if (!Frozen(base)) M11_DispatchByPosture(call, base);
}

void M11_SpecialRouteFrame(Caller& call, uint8_t* base) {
  if (!Frozen(base)) M11_DispatchSpecialKind(call, base);
}

void M11_DispatchByPosture(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByPosture); }
void M11_DispatchSpecialKind(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchSpecialKind); }
void M11_StepsA(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsA); }
void M11_StepsB(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsB); }
void M11_StepsC(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsC); }
void M11_StepsD(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsD); }
void M11_StepsE(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsE); }
void M11_InnerSteps(Caller& call, uint8_t* base) { DispatchState(call, base, kInnerSteps); }

// Plays the animation and, on marked frames, may cut it short to start another attack. The last
// frame is tested first, so a finished animation resets even if it is marked.
void M11_ChainStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  // The random routine is called on marked frames only, and its answer is read from FR straight
  // after the call, before another call can replace it. An answer of 0 lets the animation play on.
  if (!Marked(p) || (call(addr::Player_RandomChoice), arc.FR() == 0)) {
    Step(call);
    return;
  }
  // The sub state goes back to 0 before the guard update and the dispatch, so that the next attack
  // begins at the first entry of its steps.
  p.Set8(field::kSubState, 0);
  call(addr::Player_UpdateGuardState);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  // The new attack's entry runs in this same frame, so no idle frame falls between the two
  // attacks.
  M11_DispatchByPosture(call, base);
}

// ---- Ground attacks and standing throws.

void SetAttackFlags(const Player& p, uint8_t a, uint8_t b) {
  // The light entries store 1 and 1, the medium and heavy standing entries 0 and 0, and
  // M11_StrengthAttackEntry stores 0 and 1 for strength 0.
  p.Set8(own::kAttackFlagA, a);
  p.Set8(own::kAttackFlagB, b);
}

void M11_StandPunchLightEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  SetAttackFlags(p, 1, 1);
  PickNearFar(p, 0, 1, 20);
  StartAnimation(call, base, kPunchAnimation);
  StrengthSound(call, base, 0);
}

// Repeats the light punch: the sub state is set to 2 outright instead of advanced, since the
// restart can't count on the value it finds. The attack flags stay as the entry left them.
void M11_StandPunchLightRestart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, 2);
  PickNearFar(p, 0, 1, 20);
  StartAnimation(call, base, kPunchAnimation);
  AdvanceFrameNow(call, base);
  StrengthSound(call, base, 0);
}

void M11_StandKickLightEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  SetAttackFlags(p, 1, 1);
  PickNearFar(p, 0, 1, 8);
  // This copy must follow PickNearFar, because it saves the sub index just chosen. The restart
  // compares against it to see whether the same version of the kick is repeated.
  p.Copy8(own::kLightKickFar, field::kSubIndex);
  StartAnimation(call, base, kKickAnimation);
  StrengthSound(call, base, 0, Width::Byte);
}

// Repeats the light kick and picks the version anew by distance: 7 stays near, 8 goes to
// M11_StandKickLightFar.
void M11_StandKickLightRestart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, 2);
  p.Set8(own::kAttackFlagA, 1);
  if (p.U16(field::kDistance) >= 8) {
    M11_StandKickLightFar(call, base);
    return;
  }
  p.Set8(field::kSubIndex, 0);
  Animate(call, base, kKickAnimation, 0);
  // The old value is read before it is overwritten. A near kick after a near kick skips ahead a
  // frame, while one after a far kick plays from its start.
  const uint8_t previous = p.U8(own::kLightKickFar);
  p.Set8(own::kLightKickFar, 0);
  if (previous == 0) AdvanceFrameNow(call, base);
  StrengthSound(call, base, 0, Width::Byte);
}

// The far version of the restart. A far kick straight after another far kick shows sub index 7
// instead of 1, yet the remembered byte stays 1, so a third one in a row also gets 7.
void M11_StandKickLightFar(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubIndex, 1);
  const uint8_t previous = p.U8(own::kLightKickFar);
  p.Set8(own::kLightKickFar, 1);
  if (previous == 1) p.Set8(field::kSubIndex, 7);
  StartAnimation(call, base, kKickAnimation);
  StrengthSound(call, base, 0, Width::Byte);
}

// The medium and heavy standing attacks: a throw tried first, then the attack by distance.
struct ThrowCapableEntry {
  // Passed to CatchForThrow as its reach argument: 0 for the punches, 4 for the kicks.
  uint32_t reach;
  Routine* throw_start;
  uint32_t animation;
  // Far stands before near here, while StartByDistance takes near first. Keep the order in mind
  // when editing the rows: the medium punch's "3, 2" means far 3, near 2.
  uint8_t far, near;
  uint16_t threshold;
  uint32_t sound;
};
// The four entry routines pick their rows by fixed index, so the order of the rows must not
// change.
inline constexpr ThrowCapableEntry kThrowCapableEntries[] = {
    {0, M11_PunchThrowStart, kPunchAnimation, 3, 2, 20, 1},  // medium punch
    {0, M11_PunchThrowStart, kPunchAnimation, 5, 4, 32, 2},  // heavy punch
    {4, M11_KickThrowStart, kKickAnimation, 3, 2, 24, 1},    // medium kick
    {4, M11_KickThrowStart, kKickAnimation, 5, 4, 24, 2},    // heavy kick
};
void RunThrowCapableEntry(Caller& call, uint8_t* base, const ThrowCapableEntry& entry) {
  const Player p(base);
  // After a catch the sub state is left to throw_start, which advances it itself. Advancing it
  // here as well would skip a step of the throw.
  if (CatchForThrow(call, base, entry.reach, kThrowSubIndex)) {
    entry.throw_start(call, base);
    return;
  }
  Advance(p, field::kSubState);
  SetAttackFlags(p, 0, 0);
  StartByDistance(call, base, entry.animation, entry.near, entry.far, entry.threshold, entry.sound);
}
void M11_StandPunchMediumEntry(Caller& call, uint8_t* base) { RunThrowCapableEntry(call, base, kThrowCapableEntries[0]); }
void M11_StandPunchHeavyEntry(Caller& call, uint8_t* base) { RunThrowCapableEntry(call, base, kThrowCapableEntries[1]); }
void M11_StandKickMediumEntry(Caller& call, uint8_t* base) { RunThrowCapableEntry(call, base, kThrowCapableEntries[2]); }
void M11_StandKickHeavyEntry(Caller& call, uint8_t* base) { RunThrowCapableEntry(call, base, kThrowCapableEntries[3]); }

void M11_StrengthAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // Strengths other than 0 leave both flags as they were.
  if (p.U8(field::kStrength) == 0) SetAttackFlags(p, 0, 1);
  p.Set8(field::kSubIndex, Strength(p));
  StrengthSound(call, base, Strength(p));
  StartAnimation(call, base, p.U8(field::kKind) == kPunch ? kPunchStrength : kKickStrength);
}

void M11_PunchThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The punch throw turns the player opposite to the stored throw side, whereas the kick throw
  // faces that side. The air versions follow the same rule.
  SetFacing(p, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  StartAnimation(call, base, kPunchAnimation);
}

void M11_KickThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  SetFacing(p, p.U8(field::kThrowSide));
  StartAnimation(call, base, kKickAnimation);
}

// A throw's finishing hit through Player_ApplyHitCEntry and its hit spark object.
void ThrowFinish(Caller& call, uint8_t* base, uint32_t reaction, uint8_t direction, uint8_t damage,
                 int16_t x_facing0, int16_t y, uint32_t sound) {
  // D0 carries the reaction and D1.b the direction into Player_ApplyHitCEntry. The hit is applied
  // before the spark object is spawned.
  Arc arc(base);
  arc.SetDL(0, reaction);
  arc.SetDB(1, direction);
  SetHitSpark(base, damage, kSparkKind, x_facing0, y, sound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}

// Plays the throw and applies the frame's step until the marked frame arrives. The advance on that
// frame makes the hit land once.
void M11_PunchThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) {
    Step(call);
    call(addr::F13_ApplyFrameStep);
    return;
  }
  Advance(p, field::kSubState);
  FreezeBoth(base, p);
  ThrowFinish(call, base, 2, p.U8(field::kFacing), 11, -50, 8, kHitSound);
}

// ---- Jump attacks and air throws.

void M11_AirAttackEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  M11_AirThrowCheck(call, base);
  // A caught throw answers 0xFF, which is negative once sign-extended. The entry then returns with
  // FR still negative, so its caller also sees the catch; a normal jump attack ends with the
  // answer 0.
  if (arc.FR() < 0) return;
  p.Set8(field::kSubIndex, Strength(p));
  StrengthSound(call, base, Strength(p), Width::Byte);
  const uint32_t animation = p.U8(field::kKind) == kPunch ? kJumpPunch : kJumpKick;
  // Nonzero x speed in either direction selects the second set of three animations: strength index
  // 1 gives sub index 1 without x speed and 4 with it.
  const uint8_t moving = p.U16(field::kVelocityX) != 0 ? 3 : 0;
  Animate(call, base, animation, uint8_t(p.U8(field::kSubIndex) + moving));
  Answer(arc, 0);
}

// The answer in D0.b (0xFF caught, 0 not), FR its sign-extension.
void AirThrowAnswer(Arc& arc, uint8_t answer) {
  arc.SetDB(0, answer);
  arcade::SetResultFlags(arc, answer, arcade::Size::Byte);
}

// The tests run from cheap to costly: throw flag and heavy strength, then height above the ground,
// then reach. A failure ends the check with answer 0 and leaves the player's state untouched.
void M11_AirThrowCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const bool tried = p.U8(field::kThrowFlag) != 0 && p.U8(field::kStrength) == kHeavy;
  if (!tried || !fighters::Asks(call, arc, addr::CurObj_NearGroundTest)) {
    AirThrowAnswer(arc, 0);
    return;
  }
  arc.SetDL(0, p.U8(field::kKind) != 0 ? 1 : 2);
  if (!fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
    AirThrowAnswer(arc, 0);
    return;
  }
  // The state is switched here, before the answer, so a caller that gets 0xFF has nothing left to
  // set up.
  p.Set8(field::kState, kAttackState);
  AirThrowAnswer(arc, 0xFF);
}

void M11_AirPunchThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(field::kSpecialEntered, 1);
  // Only the player is frozen here; the air kick throw freezes the opponent for 8 as well.
  p.Set8(field::kHitFreeze, 8);
  SetFacing(p, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  Animate(call, base, kJumpPunch, kThrowSubIndex);
  PlayPair(call, base, 0x017E00A8);
}

// Carries the opponent until a marked frame, then throws with one of two reactions: 8 while still
// in the air, going on to the next sub state, or 12 after landing, going to sub state 6.
void M11_AirPunchThrowCarry(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  uint32_t reaction = 8;
  if (FallingAndLanded(call, base)) {
    // The landing test can hold for several frames while the mark is awaited. The airborne flag
    // makes the landing sound play once.
    if (p.U8(kAirborne) != 0) {
      p.Set8(kAirborne, 0);
      p.Set8(kMoveFlag213, 0);
      call(addr::SoundCmd_PlayCommonSound);
    }
    if (!Marked(p)) {
      Step(call);
      return;
    }
    p.Set8(field::kSubState, 6);
    reaction = 12;
  } else {
    if (!Marked(p)) {
      Step(call);
      return;
    }
    Advance(p, field::kSubState);
  }
  ThrowOpponent(call, base, reaction, 14, Width::Byte, ThrowSide::FacingWithSide);
}

void M11_AirKickThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(field::kSpecialEntered, 1);
  SetFacing(p, p.U8(field::kThrowSide));
  // Cancels the jump's own speed, so the pair drops straight down under a y deceleration of 64.
  SetMotion(p, 0, 0, 0, 64);
  p.Set8(field::kHitFreeze, 8);
  vela::Store8(base, p.Opponent() + field::kHitFreeze, 8);
  Animate(call, base, kJumpKick, kThrowSubIndex);
  PlayPair(call, base, 0x017F00A9);
}

void M11_AirKickThrowSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) Step(call);
  Move(call);
  // Both conditions are needed. The animation stops on its marked frame, so an early mark waits
  // for the ground and an early landing waits for the mark.
  if (!Landed(call, base) || !Marked(p)) return;
  p.Set8(fighters::field::kSpecialStarted, 0);
  Advance(p, field::kSubState);
  // The old mark has to be cleared, since a following step that plays only unmarked frames would
  // otherwise stand still from its first frame.
  p.Set8(field::kCue, 0);
  p.Set8(kAirborne, 1);
  SetMotion(p, 512, 0, 2048, 96);
  FaceX(p);
  p.Set8(field::kHitFreeze, 16);
  vela::Store8(base, p.Opponent() + field::kHitFreeze, kThrowFreeze);
  ThrowFinish(call, base, 2, uint8_t(p.U8(field::kFacing) ^ 1u), 11, 22, 11, 0x00AA004F);
}

void M11_FallToLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) Step(call);
  Move(call);
  if (!LevelOrFallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
}

void M11_ThrowEnd(Caller& call, uint8_t* base) {
  ClearMoveFlags(Player(base));
  call(addr::Player_ResetMoveState);
}

// ---- Air grab and held-opponent steps.

void M11_AirGrabEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set16(own::kGrabMinHeight, 16);
  // The gap table holds words, so the opponent's fighter number is doubled: fighter 5 reads at
  // offset 10. The offset is a byte, which limits the number to 127.
  const uint8_t offset = uint8_t(vela::Load8(base, p.Opponent() + fighters::field::kFighter) * 2u);
  p.Set16(own::kGrabHeightGap, vela::Load16(base, GA(kGrabHeightGaps) + offset));
  Animate(call, base, kGrabAnimation, 0);
}

// Landing is tested before the grab, so a player who touches down on this frame misses: sub state
// 12 and 9 meter. A catch needs both the height test and the reach check and gives 13.
void M11_AirGrabStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Move(call);
  if (FallingAndLanded(call, base)) {
    p.Set8(field::kSubState, 12);
    p.Set8(kAirborne, 0);
    AddSuperMeter(call, base, 9);
    Animate(call, base, kGrabAnimation, 3);
    return;
  }
  M11_AirGrabHeightTest(call, base);
  if (arc.FR() != 0) {
    arc.SetDL(0, 3);
    if (fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
      p.Set8(own::kGrabCaught, 1);
      p.Set8(kAirborne, 0);
      AddSuperMeter(call, base, 13);
      M11_AirGrabCatch(call, base);
      return;
    }
  }
  Step(call);
}

// Answers 1 while the player is falling and at least 16 above a base of 40: height 60 leaves 20
// and passes, 50 leaves 10 and fails. The comparison is unsigned, so it relies on heights of 40 or
// more. The difference stays in D0.w.
void M11_AirGrabHeightTest([[maybe_unused]] Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t height = uint16_t(p.U16(field::kHeight) - 40);
  arc.SetDW(0, height);
  Answer(arc, Falling(p) && height >= p.U16(own::kGrabMinHeight) ? 1 : 0);
}

void M11_AirGrabCatch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  const uint16_t gap = uint16_t(p.U16(field::kHeight) - vela::Load16(base, opponent + field::kHeight));
  arc.SetDW(2, gap);
  // An airborne opponent gets the second hold outright; one on the ground must not be crouching
  // and must be within the height gap. With a limit of 70, heights 100 and 40 give 60 and pass. An
  // opponent higher than the player wraps the gap to a large number and so gets the first hold.
  const bool second = vela::Load8(base, opponent + kAirborne) != 0 ||
                      (FrameCrouch(base, opponent) == 0 && gap < p.U16(own::kGrabHeightGap));
  p.Set8(field::kSubState, second ? 10 : 8);
  Animate(call, base, kGrabAnimation, second ? 2 : 1);
}

// Held-opponent step: the take-off on a marked frame advances `phase`; otherwise the player is held at the
// opponent.
void HoldThenJump(Caller& call, uint8_t* base, uint32_t phase) {
  // The animation steps first, so the mark tested belongs to the frame now on show. `phase` lets
  // one body serve both a sub state and an inner step. The jump goes backward from the facing.
  const Player p(base);
  Step(call);
  if (!Marked(p)) {
    call(addr::F13_PlaceNearOpponent);
    return;
  }
  Advance(p, phase);
  SetMotion(p, 256, 0, 1024, 112);
  FaceXBackward(p);
  PlayPair(call, base, 0x017F00A9);
}
void M11_HoldThenJump(Caller& call, uint8_t* base) { HoldThenJump(call, base, field::kSubState); }
void M11_HoldThenJumpInner(Caller& call, uint8_t* base) { HoldThenJump(call, base, field::kStep); }

// Waits for no mark: the hit, the freeze of 16 on both fighters and the backward jump are set up
// in a single frame.
void M11_JumpThrowRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kStep);
  p.Set8(field::kHitFreeze, 16);
  vela::Store8(base, p.Opponent() + field::kHitFreeze, 16);
  ThrowFinish(call, base, 4, p.U8(field::kFacing), 139, -56, 4, kHitSound);
  SetMotion(p, 512, 0, 1280, 60);
  FaceXBackward(p);
}

void M11_AirStepToLanding(Caller& call, uint8_t* base) {
  // Marked frames are passed over at once, so the animation doesn't pause on them during the
  // flight.
  if (Marked(Player(base))) AdvanceFrameNow(call, base);
  Move(call);
  if (FallingAndLanded(call, base)) {
    call(addr::Player_EnterState4Sub4);
    return;
  }
  Step(call);
}

// ---- Leap, slide and slide dash.

// A take-off: advance, airborne, the launch record of the strength turned by the facing.
void Launch(uint8_t* base, const Player& p, uint32_t table) {
  // The records are written for facing 1, so FaceX must come after the load to turn the fresh
  // values.
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  LoadStrengthMotion(base, p, table);
  FaceX(p);
}

// The step comes before the mark test, so the launch falls on the very frame whose mark is gone.
// M11_ArcAttackLaunch tests first and therefore launches one call later.
void M11_LeapLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!Marked(p)) Launch(base, p, kLeapLaunches);
}

void M11_LeapHoldMark2(Caller& call, uint8_t* base) {
  const Player p(base);
  // Only the mark value 2 holds the animation; frames with other marks play on.
  if (p.U8(field::kCue) != 2) Step(call);
  Move(call);
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  AdvanceFrameNow(call, base);
}

void M11_LeapStepAir(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) AdvanceFrameNow(call, base);
  Move(call);
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  call(addr::SoundCmd_PlayCommonSound);
  AdvanceFrameNow(call, base);
}

void M11_LiftOnMark(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (Marked(p)) {
    Advance(p, field::kSubState);
    // The lift of 40 happens once, because the advance in the same branch leaves this step.
    p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + 40));
  }
  Move(call);
}

void M11_SlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kStep);
  SideSound(call, base, kSlideSound, kSlideLevel);
  p.Set16(field::kDecelerationX, StrengthWord(base, p, kSlideDecelerations));
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  // Only the deceleration is turned. The x speed carries over from the previous motion and already
  // has its direction.
  if (p.U8(field::kFacing) == 0) p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
}

void M11_SlideStep(Caller& call, uint8_t* base) { attacks::PushedSlide(call, base); }

void M11_SlideDashEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  // The meter gain grows with strength: index 0 gives 7, index 1 gives 9 and index 2 gives 11.
  arc.SetDB(0, uint8_t(7 + 2 * Strength(p)));
  call(addr::Player_AddSuperMeter);
  Animate(call, base, kSlideDash, Strength(p));
  arc.SetDL(1, Voice(base, 0x017B00A5, 0x017A00A4));
  arc.SetDW(3, kVoiceLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
}

void M11_SlideDashLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Marked(p)) {
    Step(call);
    return;
  }
  Launch(base, p, kSlideDashLaunches);
  StrengthSound(call, base, 2, Width::Byte);
}

void M11_SlideDashAir(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!FallingAndLanded(call, base)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(own::kDust, 0);
  // Each record is a speed word and a deceleration word. Strength 2 gives offset 4, the second
  // record, from the table that the rule set selects.
  const uint32_t record =
      StrengthRecord(RuleSet(base) ? kSlideDashSlidesRuleSet : kSlideDashSlides, 2 * int32_t(p.U8(field::kStrength)));
  SetMotion(p, vela::Load16(base, record), vela::Load16(base, record + 2), 0, 0);
  FaceX(p);
  Animate(call, base, kSlideDash, 3);
  SideSound(call, base, kSlideSound, kSlideLevel);
}

// A slide on the ground that throws up dust on flagged frames until its motion has run out; then `at_end`.
void DustSlide(Caller& call, uint8_t* base, Routine* at_end) {
  const Player p(base);
  Move(call);
  // The landing step leaves the airborne flag set, so the slide starts with it and drops it at the
  // first marked frame.
  if (p.U8(kAirborne) != 0 && Marked(p)) p.Set8(kAirborne, 0);
  if (MotionRunOut(p)) {
    Advance(p, field::kSubState);
    // The sub state is advanced before `at_end` runs, so an end routine must not advance it again.
    at_end(call, base);
    return;
  }
  if (FrameCrouch(base, p.at()) != 0) {
    // The crouch byte of the frame serves as the dust flag here. Zero is tested before the
    // countdown, so the first flagged frame after landing throws up a puff at once.
    if (p.U8(own::kDust) == 0) M11_SpawnDustPuff(call, base);
    CountDown(p, own::kDust);
  }
  Step(call);
}

void SlideDashEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  Stop(p);
  // Sub indexes 0 to 2 are the dash by strength and 3 is the slide, so the endings start at 4.
  Animate(call, base, kSlideDash, uint8_t(Strength(p) + 4));
}
void M11_SlideDashSlide(Caller& call, uint8_t* base) { DustSlide(call, base, SlideDashEnd); }

void M11_SpawnDustPuff(Caller& call, uint8_t* base) {
  SpawnDrawnDust(call, base, kDustVariants, kDustIntervals, own::kDust);
}

// ---- Arc attack, dive attack and flight recoil.

void M11_ArcAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  Animate(call, base, kArc, Strength(p));
}

void M11_ArcAttackLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) Launch(base, p, kArcLaunches);
  Step(call);
}

// A flight step: the recoil when its flag is set; otherwise the run-out x motion stops, and once the player
// falls the next phase drifts on at `fall_speed` (given for facing 1).
void FlightStep(Caller& call, uint8_t* base, uint16_t fall_speed) {
  const Player p(base);
  if (!Marked(p)) Step(call);
  // The recoil replaces the whole motion and the sub state, so it returns before the fall logic or
  // the move can act on the old values.
  if (p.U8(own::kRecoil) != 0) {
    M11_FlightRecoil(call, base);
    return;
  }
  // Clearing the deceleration along with the speed keeps the player from being pulled back once
  // the x motion is spent.
  if (MotionRunOut(p)) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  if (Falling(p)) {
    Advance(p, field::kSubState);
    p.Set8(field::kCue, 0);
    // Replaces the stopped x motion with a steady drift. For the arc attack, 128 becomes -128 at
    // facing 0, and the move below already uses it.
    p.Set16(field::kVelocityX, fall_speed);
    p.Set16(field::kDecelerationX, 0);
    FaceX(p);
  }
  Move(call);
}
void M11_ArcAttackFlight(Caller& call, uint8_t* base) { FlightStep(call, base, 128); }

void M11_DiveAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 7);
  // A flag left from an earlier attack would send the first flight step straight into the recoil.
  p.Set8(own::kRecoil, 0);
  Animate(call, base, kDiveAnimation, Strength(p));
  PlayPair(call, base, Voice(base, 0x017D00A7, 0x017C00A6));
}

void M11_DiveAttackLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    LoadStrengthMotion(base, p, kDiveLaunches);
    // Sets how long M11_DiveAttackGlide keeps the launch motion before the fall, by strength.
    p.Set8(own::kCount, StrengthByte(base, p, kGlideCounts));
    FaceX(p);
  }
  Step(call);
}

void M11_DiveAttackGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) Step(call);
  if (p.U8(own::kRecoil) != 0) {
    M11_FlightRecoil(call, base);
    return;
  }
  Move(call);
  // The move has already been made, so the frame that ends the count still glides; the fall values
  // act from the next step.
  if (CountDown(p, own::kCount) != 0) return;
  Advance(p, field::kSubState);
  p.Set16(field::kDecelerationX, StrengthWord(base, p, kDiveDecelerations));
  const uint32_t fall = StrengthRecord(kDiveFalls, 2 * int32_t(p.U8(field::kStrength)));
  p.Set16(field::kVelocityY, vela::Load16(base, fall));
  p.Set16(field::kDecelerationY, vela::Load16(base, fall + 2));
  // The x speed was turned by FaceX at launch and is kept, so just the newly loaded deceleration
  // needs its sign changed.
  if (p.U8(field::kFacing) == 0) p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
}

void M11_DiveAttackFall(Caller& call, uint8_t* base) {
  FlightStep(call, base, StrengthWord(base, Player(base), kAfterDiveSpeeds));
}

// Shared by the arc and dive flights. The kind selects the sub state to go on from, 8 for kind 2
// and 16 for the rest, while both use the dive animation's sub indexes from 3 up. No move follows
// in this frame.
void M11_FlightRecoil(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, p.U8(field::kKind) == 2 ? 8 : 16);
  SetMotion(p, 192, 0, 2560, 128);
  FaceXBackward(p);
  // The position fractions are cleared so that the recoil's path doesn't depend on where the
  // flight broke off.
  p.Set16(own::kFractionX, 0);
  p.Set16(field::kFractionY, 0);
  Animate(call, base, kDiveAnimation, uint8_t(Strength(p) + 3));
}

// ---- Super move.

void M11_SuperEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // The defender is held two frames longer than the attacker on the super's hits.
  p.Set8(kHitFreezeAttacker, 6);
  p.Set8(kHitFreezeDefender, 8);
  Animate(call, base, kSuperAnimation, 0);
  // Stays set until M11_SuperWaitFlash finds the flash over and clears it.
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}

void M11_SuperWaitFlash(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
  p.Set8(own::kFlashOver, 1);
  SideSound(call, base, Voice(base, 0x00C600C5, 0x00C800C7), kVoiceLevel);
}

void M11_SuperLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    p.Set8(own::kFlightCounter, 12);
    p.Set8(kAirborne, 1);
    // The x deceleration is negative, so the forward speed grows during the flight.
    SetMotion(p, 1152, uint16_t(-32), 512, 48);
    FaceX(p);
  }
  Step(call);
}

// Flies until landing, flipping the opponent's byte on the way, then turns the flight into a dust
// slide with its own speed and a deceleration of 120.
void M11_SuperFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!FallingAndLanded(call, base)) {
    M11_SuperFlipCounter(call, base);
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(own::kDust, 0);
  SetMotion(p, 768, 120, 0, 0);
  FaceX(p);
  Animate(call, base, kSuperAnimation, 1);
  SideSound(call, base, kSlideSound, kSlideLevel);
}

void M11_SuperFlipCounter([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  // The counter is reloaded with 12 after each flip, so the flips come at an even pace. The
  // exclusive or changes bit 0 and leaves the opponent's other bits alone.
  if (CountDown(p, own::kFlightCounter) != 0) return;
  p.Set8(own::kFlightCounter, 12);
  const uint32_t flip = p.Opponent() + own::kOpponentFlipByte;
  vela::Store8(base, flip, uint8_t(vela::Load8(base, flip) ^ 1u));
}

void SuperSlideEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(own::kRecoil, 0);
  // The speed is stored as for facing 1, without FaceX. M11_TakeOff is the step that flips x
  // motion for facing 0, so turning it here too would cancel out.
  SetMotion(p, 2048, 0, 0, 0);
  Animate(call, base, kSuperAnimation, 2);
}
void M11_SuperSlide(Caller& call, uint8_t* base) { DustSlide(call, base, SuperSlideEnd); }

// Sets no speed of its own: it flips the x motion already stored, which must therefore still be in
// its facing 1 form. The count of 5 goes into the byte that M11_DiveAttackGlide counts down.
void M11_TakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    p.Set8(own::kRecoil, 0);
    p.Set8(kAirborne, 1);
    p.Set8(own::kCount, 5);
    if (p.U8(field::kFacing) == 0) FlipX(p);
  }
  Step(call);
}

}  // namespace guest::m11
