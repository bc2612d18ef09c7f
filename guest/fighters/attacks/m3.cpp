// Range M3: module 3's switch block, ending in its attack-state entry with the hit-freeze gate of its
// special kinds; the landing finish that several modules share; then module 4's handlers with the
// switches that stand among them.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m3_detail {

using namespace attacks;

inline constexpr uint32_t kFrozenMark = 0x80;  // the hit flag module 3's moves read
inline constexpr FreezeGate kFreeze{FreezeMark::One, kFrozenMark};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B210u, 2};
inline constexpr SwitchTable kSpecialKindTable{field::kKind, 0x83A2B1F8u, 6};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M3_SubStateSwitchA, {field::kSubState, 0x83A2B1BCu, 5}},
    {addr::M3_KindSwitchA, {field::kKind, 0x83A2B1D0u, 2}},
    {addr::M3_SubStateSwitchB, {field::kSubState, 0x83A2B1D8u, 8}},
    {addr::M3_StepSwitchA, {field::kStep, 0x83A2B254u, 2}},
    {addr::M3_StepSwitchB, {field::kStep, 0x83A2B25Cu, 2}},
    {addr::M3_SubIndexSwitchA, {field::kSubIndex, 0x83A2B27Cu, 3, Selector::WordTwice}},
    {addr::M3_SubStateSwitchC, {field::kSubState, 0x83A2B2B4u, 4}},
    {addr::M3_SubStateSwitchD, {field::kSubState, 0x83A2B2C4u, 3}},
    {addr::M3_SubStateSwitchE, {field::kSubState, 0x83A2B2D0u, 5}},
    {addr::M3_SubIndexSwitchB, {field::kSubIndex, 0x83A2B2E4u, 9, Selector::WordTwice}},
    {addr::M3_StepSwitchC, {field::kStep, 0x83A2B308u, 3}},
    {addr::M3_StepSwitchD, {field::kStep, 0x83A2B314u, 3}},
    {addr::M3_SubStateSwitchF, {field::kSubState, 0x83A2B320u, 2}},
};

// The landing finish: +0x147 and +0x14A cleared, then the landing state.
void ResetStateB(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  call(addr::Player_EnterState4Sub4);
}

}  // namespace m3_detail

// Module 4's handlers (the fighter of special-move file F4). Its picks take every choice from bytes the
// computer player's behaviour code writes (the throw flag, the throw side and the choice byte +0x2B2);
// while those hold 0 only the distance decides.
namespace m3_module4_detail {

using namespace attacks;

inline constexpr uint32_t kChoice = 0x2B2, kHopPhase = 0x94, kRecovery = 0x1A;
inline constexpr uint32_t kGuardLatch = 0x18B;
using fighters::field::kByte1B2;
inline constexpr uint32_t kMediumThrowSound = 0x01490073, kGrabSound = 0x01480072;

// The start routines: the pick of the strength table sets the sub-index, then the animation and its first
// step.
struct GroundStart {
  uint32_t self;
  SwitchTable picks;
  uint16_t animation;
};
inline constexpr GroundStart kGroundStarts[] = {
    {addr::M3_StandPunchStart, {field::kStrength, 0x83A2B248u, 3}, 0x40},
    {addr::M3_StandKickStart, {field::kStrength, 0x83A2B264u, 3}, 0x42},
    {addr::M3_CrouchPunchStart, {field::kStrength, 0x83A2B270u, 3}, 0x44},
    {addr::M3_CrouchKickStart, {field::kStrength, 0x83A2B288u, 3}, 0x46},
};

void RunGroundStart(Caller& call, uint8_t* base, const GroundStart& s) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  DispatchState(call, base, s.picks);
  Animate(call, base, s.animation, p.U8(field::kSubIndex), Width::Word);
  call(addr::CurObj_StepAnimation);
}

// The jump attack starts: the pick of the strength table, then the airborne animation, not stepped.
struct JumpStart {
  uint32_t self;
  SwitchTable picks;
  uint16_t animation;
};
inline constexpr JumpStart kJumpStarts[] = {
    {addr::M3_JumpPunchStart, {field::kStrength, 0x83A2B294u, 3}, 0x48},
    {addr::M3_JumpKickStart, {field::kStrength, 0x83A2B2A0u, 3}, 0x4A},
};

// The jump sub-index picks: one value for a jump with x motion, another for a jump straight up.
struct JumpPick {
  uint32_t self;
  uint8_t moving, straight_up, sound;
};
inline constexpr JumpPick kJumpPicks[] = {
    {addr::M3_PickJumpSubIndex03, 0, 3, 0}, {addr::M3_PickJumpSubIndex14, 1, 4, 1},
    {addr::M3_PickJumpSubIndex25, 2, 5, 2}, {addr::M3_PickJumpSubIndex31, 3, 1, 1},
    {addr::M3_PickJumpSubIndex54, 5, 4, 2},
};

// The air throw tries: reach record and sub-index; a light attack never tries.
struct AirThrowTry {
  uint32_t self, record;
  uint8_t sub_index;
};
inline constexpr AirThrowTry kAirThrowTries[] = {
    {addr::M3_AirThrowTryRec2, 2, 0},
    {addr::M3_AirThrowTryRec3, 3, 1},
};
inline constexpr SwitchTable kAirThrowTable{field::kKind, 0x83A2B2ACu, 2};
inline constexpr SwitchTable kAirAttackTable{field::kKind, 0x83A2B328u, 2};

// A ground throw's end at its last frame: the step byte back to 0, the player turned round or not, the side
// byte following the facing, then standing.
void ThrowEnd(Caller& call, uint8_t* base, bool turns) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(field::kStep, 0);
  if (turns) p.Set8(field::kFacing, uint8_t(p.U8(field::kFacing) ^ 1u));
  p.Copy8(field::kSideByte, field::kFacing);
  call(addr::CurObj_ResetStateA);
}

// The computer player's chance to chain on a cue frame: the crouching finish at the last frame; on a cued
// frame a successful repeat draw hands the player to the guard state the guard update chose, or else
// restarts the attack from sub-state 0 (`restart` at once, or with the step when it is 0).
void ChainStep(Caller& call, uint8_t* base, uint32_t restart) {
  Arc(base).SetFA(0);
  RepeatStep(call, base, addr::CurObj_ResetStateC, restart != 0 ? restart : addr::CurObj_StepAnimation,
             RepeatClear::OnRestart);
}

// An air throw's landing when the player falls onto the ground.
void LandAirThrowIfDown(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) call(addr::M3_AirThrowLand);
}

// An air throw's end: the animation steps, and at the last frame (a slam first releases the opponent
// with damage code 0x20) the move flags are cleared and the player stands.
void AirThrowEnd(Caller& call, uint8_t* base, bool slam) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (!LastFrameOnShow(p)) return;
  if (slam) ThrowOpponent(call, base, 0, 0x20, Width::Byte, ThrowSide::Facing);
  p.Set8(kMoveFlag213, 0);
  p.Set8(field::kSpecialEntered, 0);
  call(addr::CurObj_ResetStateA);
}

// The special moves and the super.
inline constexpr uint16_t kLaunchAnimation = 0x4C, kRisingAnimation = 0x4E;
inline constexpr uint32_t kLaunchVoice = 0x71, kLaunchVoiceParameter = 0x014000B0;
inline constexpr uint8_t kLaunchObjectType = 3;
inline constexpr uint32_t kObjectStrength = 0x21, kSuperShown = 0x2B5;
struct RisingTables {
  uint32_t gravity, rise, speed;
};
inline constexpr RisingTables kRising{0x83A2B218u, 0x83A2B220u, 0x83A2B238u};
inline constexpr RisingTables kRisingRuleSet{0x83A2B228u, 0x83A2B230u, 0x83A2B240u};
inline constexpr uint16_t kSuperSpeed = 0x180, kSuperSpeedRuleSet = 0x1F3;

void PickLightSubIndex(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kSubIndex, 0);
  StrengthSound(call, base, 0, Width::Byte);
}

// With the throw flag, a throw caught by reach record 0 turns the player away from the throw side, silently.
void PickMediumSubIndexA(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (TryThrow(call, base, 0) == Throw::Caught) {
    p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
    p.Set8(field::kSubIndex, 6);
    return;
  }
  PickNearFar(p, 2, 3, 0x28);
  StrengthSound(call, base, 1, Width::Byte);
}

// With the throw flag, a throw caught by reach record 1 faces the throw side with the grab's sound pair; one
// that misses takes sub-index 5 at any distance.
void PickHeavySubIndexA(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  switch (TryThrow(call, base, 1)) {
    case Throw::Caught:
      p.Copy8(field::kFacing, field::kThrowSide);
      p.Set8(field::kSubIndex, 7);
      PlayPair(call, base, kMediumThrowSound);
      return;
    case Throw::Missed:
      p.Set8(field::kSubIndex, 5);
      break;
    case Throw::NotTried:
      p.Set8(field::kSubIndex, int16_t(p.U16(field::kDistance) - 0x2D) >= 0 ? 8 : 4);
      break;
  }
  StrengthSound(call, base, 2, Width::Byte);
}

// With the throw flag the light attack becomes a forward hop (sub-index 5), landed by M3_HopAndRecover.
void PickLightSubIndexHop(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kThrowFlag) != 0) {
    SetMotion(p, 0x400, 0, 0x600, 0x80);
    FaceX(p);
    p.Set8(kHopPhase, 0);
    p.Set8(kAirborne, 1);
    p.Set8(field::kSubIndex, 5);
  } else {
    p.Set8(field::kSubIndex, 0);
  }
  StrengthSound(call, base, 0, Width::Byte);
}

// The choice byte picks the slide (9 for 1, 10 for any other non-zero value); otherwise the distance.
void PickMediumSubIndexB(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(kChoice));
  if (arc.DB(0) != 0) {
    p.Set8(field::kSubIndex, 9);
    arc.SetDB(0, uint8_t(arc.DB(0) - 1));
    if (arc.DB(0) != 0) p.Set8(field::kSubIndex, 10);
  } else {
    PickNearFar(p, 1, 2, 0x26);
  }
  StrengthSound(call, base, 1, Width::Byte);
}

void PickHeavySubIndexB(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kThrowFlag) != 0 && p.U16(field::kDistance) < 0x47) {
    p.Set8(field::kSubIndex, 6);
  } else {
    PickNearFar(p, 7, 8, 0x48);
  }
  StrengthSound(call, base, 2, Width::Byte);
}

// The first ground throw: a one-shot sound cue, or on a positive cue the opponent is thrown away from the
// player's facing (damage code 0x0B) without an animation step.
void ThrowReleaseOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  const uint8_t cue = p.U8(field::kCue);
  if (cue != 0 && (cue & 0x80u) == 0) {
    fighters::Advance(p, field::kStep);
    ThrowOpponent(call, base, 0, 0x0B, Width::Byte, ThrowSide::Away);
    return;
  }
  if (cue != 0) {
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kGrabSound);
  }
  call(addr::CurObj_StepAnimation);
}

// The second ground throw's hit on a cue frame: both players frozen 12 steps, the hit with its spark 0x80
// pixels ahead at the player's height, and the impact effect.
void ThrowHitOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  FreezeBoth(base, p);
  arc.SetA(4, p.Opponent());
  fighters::Advance(p, field::kStep);
  ThrowHit(call, base, addr::Player_ApplyHitCEntry, 2, p.U8(field::kFacing), 0x0B, kSparkKind, -0x80);
  call(addr::SpawnObjectType36);
}

// The slide: its direction by the sub-index's parity (odd forward, even backward), given for facing 1.
void SlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  const bool odd = (p.U8(field::kSubIndex) & 1u) != 0;
  SetMotion(p, odd ? 0x0300 : 0xFD00, odd ? 0x0018 : 0xFFF0, 0, 0);
  FaceX(p);
  Animate(call, base, 0x42, p.U8(field::kSubIndex), Width::Word);
}

void SlideUntilCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kStep);
  } else {
    call(addr::CurObj_AccelerateAndMove);
  }
  call(addr::CurObj_StepAnimation);
}

void HopStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kStep);
  Animate(call, base, 0x42, p.U8(field::kSubIndex), Width::Word);
  p.Set8(kAirborne, 1);
  SetMotion(p, 0x600, 0x10, 0x200, 0x9C);
  FaceX(p);
}

// The hop's flight holds its frame; on landing the next frame shows at once.
void HopUntilLanding(Caller& call, uint8_t* base) {
  if (MoveAndLand(call, base, LandingTest::WhileFalling, field::kStep)) AdvanceFrameNow(call, base);
}

// The light attack's hop: in flight until it lands, then the landing pose, unstepped, for 7 steps.
void HopAndRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kHopPhase) != 0) {
    if (CountDown(p, kRecovery) == 0) call(addr::CurObj_ResetStateA);
    return;
  }
  if (!MoveAndLand(call, base, LandingTest::WhileFalling, kHopPhase)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(kGuardLatch, 0);
  p.Set8(kByte1B2, 0);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kRecovery, 7);
  AnimateFirst(call, base, 0x0A, Width::Word);
}

// FA cleared, then a step to the end with `finish`.
void ClearedStepToEnd(Caller& call, uint8_t* base, uint32_t finish) {
  Arc(base).SetFA(0);
  StepToEnd(call, base, finish);
}

// A cue of 1 sounds strength 1, cues 2 to 0x80 strength 2, on every step the cued frame is on show; the
// attack ends crouching.
void StepWithCueSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, uint8_t(p.U8(field::kCue) - 1));
  if (arc.DBs(0) >= 0) StrengthSound(call, base, arc.DB(0) == 0 ? 1 : 2, Width::Byte);
  arc.SetFA(0);
  StepToEnd(call, base, addr::CurObj_ResetStateC);
}

// With the throw flag and high enough for the height test, the kind's air throw try.
void AirThrowTest(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.U8(field::kThrowFlag), arcade::Size::Byte);
  if (p.U8(field::kThrowFlag) == 0) return;
  call(addr::CurObj_AirThrowHeightTest);
  if (arc.FR() == 0) return;
  arc.SetDL(0, 0);
  DispatchState(call, base, kAirThrowTable);
}

// The jump attack falls until it lands, then the landing finish; the animation is not stepped here.
void JumpAttackFall(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (FallingAndLanded(call, base)) {
    p.Set8(kMoveFlag213, 0);
    call(addr::CurObj_ResetStateB);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
}

// Air throw A: the catch stops a rise (a fall keeps its speed) and all x motion; the hold falls to the ground.
void AirThrowCatchA(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kHitFreeze, 0x0C);
  Arc(base).SetFA(0);
  if (!Falling(p)) p.Set16(field::kVelocityY, 0);
  p.Set16(field::kVelocityX, 0);
  Animate(call, base, 0x52, p.U8(field::kSubIndex), Width::Word);
  call(addr::CurObj_AccelerateAndMove);
}

void AirThrowFallA(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  if (!MoveAndLand(call, base, LandingTest::EveryStep, field::kSubState)) return;
  call(addr::SoundCmd_PlayCommonSound);
  AnimateFirst(call, base, 0x56, Width::Word);
  PlayPair(call, base, kMediumThrowSound);
}

// Air throw B: the player faces the throw side and carries the opponent with the jump's motion.
void AirThrowCatchB(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kHitFreeze, 0x0C);
  p.Copy8(field::kFacing, field::kThrowSide);
  p.Copy8(field::kSideByte, field::kFacing);
  Animate(call, base, 0x52, p.U8(field::kSubIndex), Width::Word);
  PlayPair(call, base, kGrabSound);
  LandAirThrowIfDown(call, base);
}

// The carry releases the opponent in the air at the hold's last frame (reaction 8, damage code 0x0F); a
// landing before that skips the release.
void AirThrowCarryB(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    ThrowOpponent(call, base, 8, 0x0F, Width::Byte, ThrowSide::Facing);
  }
  LandAirThrowIfDown(call, base);
}

void AirThrowLand(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, 6);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  AnimateFirst(call, base, 0x54, Width::Word);
}

// The launching special: meter 7, its animation by strength, its voice.
void LaunchSpecialStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 7);
  Animate(call, base, kLaunchAnimation, StrengthIndex(p), Width::Word);
  RequestVoice(call, base, kLaunchVoice, kLaunchVoiceParameter);
}

// On the cue frame the object (type 3, the attack's strength) leaves when one is free; the sub-state and
// the recovery count follow in any case.
void LaunchObjectOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kCue) != 0) {
    if (ReleaseObject(call, base, kLaunchObjectType)) {
      vela::Store8(base, arc.A(4) + kObjectStrength, p.U8(field::kStrength));
    }
    fighters::Advance(p, field::kSubState);
    call(addr::Player_PickTableByRulesG);
  }
  call(addr::CurObj_StepAnimation);
}

// A recovery of n steps the animation n times and finishes on the next step.
void RecoveryCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  call(int8_t(CountDown(p, kRecovery)) < 0 ? addr::CurObj_ResetStateA : addr::CurObj_StepAnimation);
}

// The rising special: meter 8, its speed (for facing 1), rise and gravity by strength from the rule set's
// word tables.
void RisingSpecialStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  const RisingTables& t = RuleSet(base) ? kRisingRuleSet : kRising;
  p.Set16(field::kVelocityX, StrengthWord(base, p, t.speed));
  p.Set16(field::kDecelerationX, 0);
  FaceX(p);
  p.Set16(field::kVelocityY, StrengthWord(base, p, t.rise));
  p.Set16(field::kDecelerationY, StrengthWord(base, p, t.gravity));
  p.Set8(kAirborne, 1);
  Animate(call, base, kRisingAnimation, StrengthIndex(p), Width::Word);
  StrengthSound(call, base, 2, Width::Byte);
  call(addr::CurObj_StepAnimation);
}

// The rising super: hit freezes 8 and 10, the flash; the player waits on the ground in sub-index 3.
void RisingSuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kHitFreezeAttacker, 8);
  p.Set8(kHitFreezeDefender, 0x0A);
  SetMotion(p, 0x300, 0, 0x500, 0x80);
  FaceX(p);
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, kRisingAnimation, 3, Width::Word);
}

void SuperFlashWait(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kSuperFlash) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
  p.Set8(kSuperShown, 1);
  StrengthSound(call, base, 2, Width::Byte);
  call(addr::CurObj_StepAnimation);
}

// The launch on the first step whose frame carries no cue.
void SuperLaunchOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    SetMotion(p, RuleSet(base) ? kSuperSpeedRuleSet : kSuperSpeed, 0, 0x800, 0x60);
    FaceX(p);
    StrengthSound(call, base, 2, Width::Byte);
  }
  call(addr::CurObj_StepAnimation);
}

// The super's flight: while falling a cued frame is held; on landing the next frame shows at once.
void SuperFlightToLand(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (!MoveAndLand(call, base, LandingTest::WhileFalling, field::kSubState)) {
    if (Falling(p)) {
      StepUnlessCue(call, base);
    } else {
      call(addr::CurObj_StepAnimation);
    }
    return;
  }
  call(addr::SoundCmd_PlayCommonSound);
  AdvanceFrameNow(call, base);
}

// An air throw caught puts the player into the attack state with its sub-index; the other state bytes stay.
void AirThrowTryRoutine(Caller& call, uint8_t* base, const AirThrowTry& t) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.U8(field::kStrength), arcade::Size::Byte);
  if (p.U8(field::kStrength) == 0) return;
  arc.SetDL(0, t.record);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) return;
  p.Set8(field::kSubIndex, t.sub_index);
  p.Set8(field::kSpecialEntered, 1);
  p.Set8(field::kState, kAttackState);
  Answer(arc, kStateChanged);
}

void JumpAttackStartRoutine(Caller& call, uint8_t* base, const JumpStart& s) {
  DispatchState(call, base, s.picks);
  Animate(call, base, s.animation, Player(base).U8(field::kSubIndex), Width::Word);
}

void JumpPickRoutine(Caller& call, uint8_t* base, const JumpPick& k) {
  const Player p(base);
  p.Set8(field::kSubIndex, p.U16(field::kVelocityX) == 0 ? k.straight_up : k.moving);
  StrengthSound(call, base, k.sound, Width::Byte);
}

}  // namespace m3_module4_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchA, m3_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M3_KindSwitchA, m3_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchB, m3_detail::kSwitches, 2)
PUGIL_FIGHTER_ROUTINE(M3_FreezeGateKindSwitch, attacks::SpecialKindGate, m3_detail::kFreeze, m3_detail::kSpecialKindTable)
PUGIL_FIGHTER_ROUTINE(M3_AttackEntry, attacks::GatedAttackEntry, addr::M3_FreezeGateKindSwitch, m3_detail::kFreeze,
                     m3_detail::kPostureTable)
PUGIL_FIGHTER_ROUTINE(CurObj_ResetStateB, m3_detail::ResetStateB)
PUGIL_FIGHTER_ROUTINE(M3_PickMediumSubIndexA, m3_module4_detail::PickMediumSubIndexA)
PUGIL_FIGHTER_ROUTINE(M3_PickHeavySubIndexA, m3_module4_detail::PickHeavySubIndexA)
PUGIL_FIGHTER_ROUTINE(M3_ThrowReleaseOnCue, m3_module4_detail::ThrowReleaseOnCue)
PUGIL_FIGHTER_ROUTINE(M3_ThrowTurnAtEnd, m3_module4_detail::ThrowEnd, true)
PUGIL_FIGHTER_ROUTINE(M3_ThrowHitOnCue, m3_module4_detail::ThrowHitOnCue)
PUGIL_FIGHTER_ROUTINE(M3_ThrowEndAtEnd, m3_module4_detail::ThrowEnd, false)
PUGIL_FIGHTER_ROUTINE(M3_PickLightSubIndexHop, m3_module4_detail::PickLightSubIndexHop)
PUGIL_FIGHTER_ROUTINE(M3_PickMediumSubIndexB, m3_module4_detail::PickMediumSubIndexB)
PUGIL_FIGHTER_ROUTINE(M3_PickHeavySubIndexB, m3_module4_detail::PickHeavySubIndexB)
PUGIL_FIGHTER_ROUTINE(M3_SlideStart, m3_module4_detail::SlideStart)
PUGIL_FIGHTER_ROUTINE(M3_SlideUntilCue, m3_module4_detail::SlideUntilCue)
PUGIL_FIGHTER_ROUTINE(M3_HopStart, m3_module4_detail::HopStart)
PUGIL_FIGHTER_ROUTINE(M3_HopUntilLanding, m3_module4_detail::HopUntilLanding)
PUGIL_FIGHTER_ROUTINE(M3_HopAndRecover, m3_module4_detail::HopAndRecover)
PUGIL_FIGHTER_ROUTINE(M3_StepToEnd, m3_module4_detail::ClearedStepToEnd, addr::CurObj_ResetStateA)
PUGIL_FIGHTER_ROUTINE(M3_PickLightSubIndex, m3_module4_detail::PickLightSubIndex)
PUGIL_FIGHTER_ROUTINE(M3_StepWithChainChance, m3_module4_detail::ChainStep, 0)
PUGIL_FIGHTER_ROUTINE(M3_StepWithCueSound, m3_module4_detail::StepWithCueSound)
PUGIL_FIGHTER_MEMBER(M3_PickJumpSubIndex03, m3_module4_detail::kJumpPicks, 0, m3_module4_detail::JumpPickRoutine)
PUGIL_FIGHTER_MEMBER(M3_PickJumpSubIndex14, m3_module4_detail::kJumpPicks, 1, m3_module4_detail::JumpPickRoutine)
PUGIL_FIGHTER_MEMBER(M3_PickJumpSubIndex25, m3_module4_detail::kJumpPicks, 2, m3_module4_detail::JumpPickRoutine)
PUGIL_FIGHTER_MEMBER(M3_PickJumpSubIndex31, m3_module4_detail::kJumpPicks, 3, m3_module4_detail::JumpPickRoutine)
PUGIL_FIGHTER_MEMBER(M3_PickJumpSubIndex54, m3_module4_detail::kJumpPicks, 4, m3_module4_detail::JumpPickRoutine)
PUGIL_FIGHTER_MEMBER(M3_AirThrowTryRec2, m3_module4_detail::kAirThrowTries, 0, m3_module4_detail::AirThrowTryRoutine)
PUGIL_FIGHTER_MEMBER(M3_AirThrowTryRec3, m3_module4_detail::kAirThrowTries, 1, m3_module4_detail::AirThrowTryRoutine)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowLand, m3_module4_detail::AirThrowLand)
PUGIL_FIGHTER_ROUTINE(M3_JumpAttackFall, m3_module4_detail::JumpAttackFall)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowSlamEnd, m3_module4_detail::AirThrowEnd, true)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowCatchA, m3_module4_detail::AirThrowCatchA)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowFallA, m3_module4_detail::AirThrowFallA)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowPlainEnd, m3_module4_detail::AirThrowEnd, false)
PUGIL_FIGHTER_ROUTINE(M3_RisingSuperStart, m3_module4_detail::RisingSuperStart)
PUGIL_FIGHTER_ROUTINE(M3_SuperFlashWait, m3_module4_detail::SuperFlashWait)
PUGIL_FIGHTER_ROUTINE(M3_SuperLaunchOnCue, m3_module4_detail::SuperLaunchOnCue)
PUGIL_FIGHTER_ROUTINE(M3_SuperFlightToLand, m3_module4_detail::SuperFlightToLand)
PUGIL_FIGHTER_ROUTINE(M3_LaunchSpecialStart, m3_module4_detail::LaunchSpecialStart)
PUGIL_FIGHTER_ROUTINE(M3_LaunchObjectOnCue, m3_module4_detail::LaunchObjectOnCue)
PUGIL_FIGHTER_ROUTINE(M3_RecoveryCountdown, m3_module4_detail::RecoveryCountdown)
PUGIL_FIGHTER_ROUTINE(M3_RisingSpecialStart, m3_module4_detail::RisingSpecialStart)
PUGIL_FIGHTER_ROUTINE(M3_EndAttack, fighters::Forward, addr::CurObj_ResetStateA)
PUGIL_FIGHTER_MEMBER(M3_StandPunchStart, m3_module4_detail::kGroundStarts, 0, m3_module4_detail::RunGroundStart)
PUGIL_FIGHTER_SWITCH(M3_StepSwitchA, m3_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M3_StepSwitchB, m3_detail::kSwitches, 4)
PUGIL_FIGHTER_MEMBER(M3_StandKickStart, m3_module4_detail::kGroundStarts, 1, m3_module4_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M3_CrouchPunchStart, m3_module4_detail::kGroundStarts, 2, m3_module4_detail::RunGroundStart)
PUGIL_FIGHTER_SWITCH(M3_SubIndexSwitchA, m3_detail::kSwitches, 5)
PUGIL_FIGHTER_MEMBER(M3_CrouchKickStart, m3_module4_detail::kGroundStarts, 3, m3_module4_detail::RunGroundStart)
PUGIL_FIGHTER_MEMBER(M3_JumpPunchStart, m3_module4_detail::kJumpStarts, 0, m3_module4_detail::JumpAttackStartRoutine)
PUGIL_FIGHTER_MEMBER(M3_JumpKickStart, m3_module4_detail::kJumpStarts, 1, m3_module4_detail::JumpAttackStartRoutine)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowTest, m3_module4_detail::AirThrowTest)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowCatchB, m3_module4_detail::AirThrowCatchB)
PUGIL_FIGHTER_ROUTINE(M3_AirThrowCarryB, m3_module4_detail::AirThrowCarryB)
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchC, m3_detail::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(M3_StepToEndByFrameFlag, m3_module4_detail::ClearedStepToEnd, addr::CurObj_ResetByFrameFlag)
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchD, m3_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchE, m3_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M3_SubIndexSwitchB, m3_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M3_StepSwitchC, m3_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M3_StepSwitchD, m3_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M3_SubStateSwitchF, m3_detail::kSwitches, 12)
PUGIL_FIGHTER_ROUTINE(M3_StepWithChainRestart, m3_module4_detail::ChainStep, addr::M3_SubStateSwitchF)
// The air-attack entry: an air throw caught answers -1 at once; otherwise the jump punch or kick starts and
// the entry answers 0.
PUGIL_FIGHTER_ROUTINE(M3_AirAttackEntry, attacks::AirAttack, addr::M3_AirThrowTest, m3_module4_detail::kAirAttackTable)

}  // namespace guest
