// Range M5: module 5's switch block, ending in its attack-state entry, then the handlers of module 6 (the
// fighter of special-move file F6) with the switches that stand among them. Module 6's handlers are
// entered through its own switch block at the head of range M6: its ground attacks pick near or far by
// the distance and try a throw or a close hop, its jump attacks try an air grab or dive, and its special
// attacks are the super dash, the leaping attack, the spinning attack, the projectile, the held pose, the
// flip and the roll.
#include <algorithm>

#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m5_detail {

using namespace attacks;
using fighters::Advance;

// Player fields module 6's moves use besides the frame's (offsets from A6).
namespace own {
inline constexpr uint32_t kCounter = 0x1A;
inline constexpr uint32_t kNear = 0x80, kFar = 0x81, kThreshold = 0x82, kRepeat = 0x90;
inline constexpr uint32_t kSpinRow = 0x84, kHoldCount = 0x85, kPeriod = 0x86, kStartPeriod = 0x88;
inline constexpr uint32_t kStepsLeft = 0x8A, kDirection = 0x8B, kFullSpeedSteps = 0x8C, kPeriodStep = 0x8E;
inline constexpr uint32_t kAttackRequest = 0x91, kContact = 0x92, kRollSpeed = 0x94, kRollLoops = 0x96;
inline constexpr uint32_t kGravitySwitched = 0x97, kFrozenMark = 0xD8;
inline constexpr uint32_t kHoldLength = 0x149, kJumpDelay = 0x14E, kCleared168 = 0x168;
inline constexpr uint32_t kAttackRun = 0x18B, kJumpByte = 0x1B2;
inline constexpr uint32_t kJumpReady = 0x22B, kCloseRequest = 0x2B2;
}  // namespace own

inline constexpr uint8_t kJumpState = 4;
inline constexpr uint32_t kStandPunch = 0x40, kAirPunch = 0x48, kAirKick = 0x4A;
inline constexpr uint32_t kGrabSound = 0x0142006C, kSwingSound = 0x0141006B;

// Module 5's block and the one-line switches among module 6's handlers.
inline constexpr SwitchTable kPostures{field::kPosture, 0x83A2B564u, 3};
inline constexpr SwitchTable kAirKinds{field::kKind, 0x83A2B654u, 2};
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M5_KindSwitchA, {field::kKind, 0x83A2B528u, 6}},
    {addr::M5_SubStateSwitchA, {field::kSubState, 0x83A2B540u, 4}},
    {addr::M5_StrengthSwitchA, {field::kStrength, 0x83A2B550u, 3}},
    {addr::M5_KindSwitchB, {field::kKind, 0x83A2B55Cu, 2}},
    {addr::M5_SubStateSwitchB, {field::kSubState, 0x83A2B570u, 2}},
    {addr::M5_SubStateSwitchC, {field::kSubState, 0x83A2B5CCu, 3}},
    {addr::M5_SubStateSwitchD, {field::kSubState, 0x83A2B5E4u, 3}},
    {addr::M5_SubStateSwitchE, {field::kSubState, 0x83A2B5F0u, 4}},
    {addr::M5_SubStateSwitchF, {field::kSubState, 0x83A2B600u, 5}},
    {addr::M5_SubStateSwitchG, {field::kSubState, 0x83A2B614u, 3}},
    {addr::M5_SubStateSwitchH, {field::kSubState, 0x83A2B620u, 8}},
    {addr::M5_SubStateSwitchI, {field::kSubState, 0x83A2B640u, 5}},
    {addr::M5_SubStateSwitchJ, {field::kSubState, 0x83A2B65Cu, 2}},
    {addr::M5_SubStateSwitchK, {field::kSubState, 0x83A2B664u, 6}},
    {addr::M5_SubStateSwitchL, {field::kSubState, 0x83A2B67Cu, 6}},
    {addr::M5_SubStateSwitchM, {field::kSubState, 0x83A2B694u, 2}},
    {addr::M5_SubStateSwitchN, {field::kSubState, 0x83A2B69Cu, 5}},
    {addr::M5_SubStateSwitchO, {field::kSubState, 0x83A2B6B0u, 4}},
    {addr::M5_SubStateSwitchP, {field::kSubState, 0x83A2B6C0u, 2}},
    {addr::M5_SubStateSwitchQ, {field::kSubState, 0x83A2B6C8u, 2}},
    {addr::M5_SubStateSwitchR, {field::kSubState, 0x83A2B6D0u, 2}},
    {addr::M5_SubStateSwitchS, {field::kSubState, 0x83A2B6D8u, 2}},
    {addr::M5_SubStateSwitchT, {field::kSubState, 0x83A2B6E0u, 2}},
    {addr::M5_SubStateSwitchU, {field::kSubState, 0x83A2B6E8u, 2}},
};
// The strength switches of the jump attacks, which clear the attack-state request first.
inline constexpr SwitchRoutine kJumpStrengths[] = {
    {addr::M5_StrengthSwitchB, {field::kStrength, 0x83A2B5C0u, 3}},
    {addr::M5_StrengthSwitchC, {field::kStrength, 0x83A2B5D8u, 3}},
};

// ---- Module 5's block ----

void AttackState(Caller& call, uint8_t* base) { FrozenOrNext(call, base, own::kFrozenMark, addr::M5_PostureSwitch); }

void PostureSwitch(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kSpecialKind) != 0) {
    call(addr::M5_KindSwitchA);
    return;
  }
  DispatchState(call, base, kPostures);
}

void AttackStepChain(Caller& call, uint8_t* base) {
  RepeatStep(call, base, addr::CurObj_ResetByFrameFlag, addr::M5_PostureSwitch);
}

void JumpStrengthSwitch(Caller& call, uint8_t* base, const SwitchRoutine& routine) {
  Player(base).Set8(own::kAttackRequest, 0);
  DispatchState(call, base, routine.table);
}

// ---- Module 6's jump attacks, air grab and dive ----

// A jump attack: its animation at one sub-index for a straight-up jump and another for a jump with
// horizontal motion, and the swing sound of its strength.
struct JumpStart {
  uint32_t self, animation;
  uint8_t still, moving;
  uint32_t sound;
};
inline constexpr JumpStart kJumpStarts[] = {
    {addr::M5_JumpPunchStartL, kAirPunch, 0, 3, 0}, {addr::M5_JumpPunchStartM, kAirPunch, 1, 4, 1},
    {addr::M5_JumpPunchStartH, kAirPunch, 2, 5, 2}, {addr::M5_JumpKickStartL, kAirKick, 0, 5, 0},
    {addr::M5_JumpKickStartM, kAirKick, 3, 6, 1},   {addr::M5_JumpKickStartH, kAirKick, 4, 7, 2},
};
inline constexpr JumpStart kDive{addr::M5_JumpKickStartM, kAirKick, 1, 8, 1};

void PlayJumpStart(Caller& call, uint8_t* base, const JumpStart& start) {
  Arc arc(base);
  arc.SetDW(1, uint16_t(start.animation));
  arc.SetDL(0, Player(base).U16(field::kVelocityX) == 0 ? start.still : start.moving);
  call(addr::Player_SetAnimation);
  StrengthSound(call, base, start.sound);
}

void JumpStartRoutine(Caller& call, uint8_t* base, const JumpStart& start) {
  PlayJumpStart(call, base, start);
}

// The medium jump kick becomes the dive when the air variant is asked; the variant flag stays set.
void JumpKickStartM(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kAirVariant) == 0) {
    PlayJumpStart(call, base, kJumpStarts[4]);
    return;
  }
  p.Set8(own::kAttackRequest, 1);
  p.Set8(own::kContact, 0);
  PlayJumpStart(call, base, kDive);
}

inline constexpr uint16_t kSpecialKindHeight = 0x7C;
inline constexpr uint8_t kSpecialKindFromKick = 6;

// High enough, the heavy jump kick with the air variant becomes special kind 6: no animation yet, and the
// air-attack entry puts the player into the attack state.
void HighKickSpecialTest(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kAirVariant, 0);
  if (p.U16(field::kHeight) < kSpecialKindHeight) {
    call(addr::M5_JumpKickStartH);
    return;
  }
  p.Set8(field::kSpecialEntered, 1);
  p.Set8(own::kAttackRequest, 1);
  p.Set8(field::kSpecialKind, 1);
  p.Set8(field::kKind, kSpecialKindFromKick);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kStep, 0);
}

void JumpKickHeavyChoice(Caller& call, uint8_t* base) {
  call(Player(base).U8(field::kAirVariant) != 0 ? addr::M5_HighKickSpecialTest : addr::M5_JumpKickStartH);
}

// The air grab takes reach record 1 for both strengths.
inline constexpr uint32_t kAirGrabReach = 1;

// The jump state's attack: the air grab first, else the jump attack of the kind and strength; the dive
// and special kind 6 ask for the attack state through +0x91.
void AirAttackEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!GrabOrJumpAttack(call, base, addr::M5_AirGrabTest, kAirKinds)) return;
  arc.SetDL(0, 0);
  if (p.U8(own::kAttackRequest) == 0) {
    Answer(arc, 0);
    return;
  }
  p.Set8(field::kState, kAttackState);
  Answer(arc, kStateChanged);
}

void AirborneAttack(Caller& call, uint8_t* base) {
  call(Player(base).U8(field::kThrowFlag) != 0 ? addr::M5_SubStateSwitchD : addr::M5_DiveStep);
}

inline constexpr uint8_t kBounceSubState = 2, kBounceDelay = 0x23;
inline constexpr uint16_t kBounceVelocityX = 0x400, kBounceVelocityY = 0x600, kBounceDecelerationX = 5;
inline constexpr uint16_t kBounceGravity = 0x48;

// The dive falls to its landing until it connects; then it bounces back into the jump state, away from a
// screen edge or on along its old direction.
void DiveStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(own::kContact) == 0) {
    call(addr::CurObj_AccelerateAndMove);
    if (FallingAndLanded(call, base)) {
      p.Set8(kMoveFlag213, 0);
      call(addr::CurObj_ResetStateB);
      return;
    }
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(field::kState, kJumpState);
  p.Set8(field::kSubState, kBounceSubState);
  p.Set8(field::kStep, 0);
  p.Set8(own::kJumpDelay, kBounceDelay);
  p.Set8(own::kJumpReady, 0);
  p.Set8(own::kAttackRun, 0);
  const int16_t old_velocity = p.S16(field::kVelocityX);
  arc.SetDW(6, uint16_t(old_velocity));
  SetMotion(p, kBounceVelocityX, kBounceDecelerationX, kBounceVelocityY, kBounceGravity);
  call(addr::CurObj_ScreenEdgeBounce);
  if (arc.FR() != 0) return;
  if (old_velocity != 0 ? old_velocity < 0 : p.U8(field::kFacing) == 0) FlipX(p);
}

// ---- Module 6's ground attacks ----

inline constexpr uint32_t kAnimations = 0x83A2B578u;  // four words: posture x 2 + kind
inline constexpr uint8_t kKickSoundSum = 6;

// The posture's and kind's animation at sub-index +0x180; the near heavy standing kick sounds besides.
void StartPostureAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t posture = p.U8(field::kPosture), kind = p.U8(field::kKind);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(2 * posture + kind));
  const uint32_t offset = arc.DB(0);
  // The table holds the standing and crouching attacks only: another posture reads the data after it.
  arc.SetDW(1, vela::Load16(base, GA(kAnimations) + offset));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(posture + kind + p.U8(field::kSubIndex)));
  if (posture == 0 && arc.DB(0) == kKickSoundSum) PlayPair(call, base, kSwingSound);
}

// The near sub-index below the threshold the start stored, the far one at or above it.
void StartAttackByDistance(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDW(0, p.U16(field::kDistance));
  PickNearFar(p, p.U8(own::kNear), p.U8(own::kFar), p.U16(own::kThreshold));
  call(addr::M5_StartPostureAttack);
}

// A ground attack start: near and far sub-indexes, the threshold between them, whether the computer player
// may repeat it, its swing sound, and the branch it tries first.
enum class Branch { None, Throw, CloseHop };
struct GroundStart {
  uint32_t self;
  uint8_t near, far, repeat;
  uint16_t threshold;
  uint32_t sound;
  Branch branch = Branch::None;
  uint8_t branch_sub_index = 0;
  bool close_sound = false;
};
inline constexpr GroundStart kGroundStarts[] = {
    {addr::M5_StandPunchStartL, 0, 1, 1, 0x15, 0},
    {addr::M5_StandPunchStartM, 2, 3, 0, 0x24, 1, Branch::Throw, 6},
    {addr::M5_StandPunchStartH, 4, 5, 0, 0x29, 2, Branch::Throw, 7},
    {addr::M5_StandKickStartL, 0, 1, 1, 0x24, 0},
    {addr::M5_StandKickStartM, 2, 3, 0, 0x29, 1, Branch::CloseHop, 3},
    {addr::M5_StandKickStartH, 4, 5, 0, 0x38, 2, Branch::CloseHop, 4, true},
    {addr::M5_CrouchStartL, 0, 0, 0, 0, 0},
    {addr::M5_CrouchStartH, 2, 2, 0, 0, 2},
    {addr::M5_CrouchStartLRepeat, 0, 0, 1, 0, 0},
    {addr::M5_CrouchStartM, 1, 1, 0, 0, 1},
};
inline constexpr uint16_t kThrowDistance = 0x23, kCloseDistance = 0x29;
inline constexpr uint8_t kBranchSubState = 4, kRunningSubState = 2;
inline constexpr uint32_t kThrowReach = 0;

// The throw of the medium and heavy standing punches, close enough and caught: sub-state 4, the player
// faces the throw side and the throw animation starts with the grab sound.
bool ThrowCaught(Caller& call, uint8_t* base, const GroundStart& start) {
  const Player p(base);
  if (p.U8(field::kThrowFlag) == 0 || p.U16(field::kDistance) > kThrowDistance) return false;
  if (TryThrow(call, base, kThrowReach) != Throw::Caught) return false;
  p.Set8(field::kSubState, kBranchSubState);
  p.Copy8(field::kFacing, field::kThrowSide);
  p.Set8(field::kSubIndex, start.branch_sub_index);
  StartAnimation(call, base, kStandPunch);
  PlayPair(call, base, kGrabSound);
  return true;
}

// The close hop of the medium and heavy standing kicks, asked for or close with the throw flag set: it
// starts from sub-state 4 on the next step.
bool CloseHopTaken(Caller& call, uint8_t* base, const GroundStart& start) {
  const Player p(base);
  p.Set8(field::kSubState, kBranchSubState);
  p.Set8(field::kSubIndex, start.branch_sub_index);
  const bool close = p.U8(own::kCloseRequest) != 0 ||
                     (p.U8(field::kThrowFlag) != 0 && p.U16(field::kDistance) < kCloseDistance);
  if (!close) return false;
  if (start.close_sound) StrengthSound(call, base, 2);
  return true;
}

void GroundStartRoutine(Caller& call, uint8_t* base, const GroundStart& start) {
  const Player p(base);
  switch (start.branch) {
    case Branch::Throw:
      if (ThrowCaught(call, base, start)) return;
      Advance(p, field::kSubState);
      break;
    case Branch::CloseHop:
      if (CloseHopTaken(call, base, start)) return;
      p.Set8(field::kSubState, kRunningSubState);
      break;
    case Branch::None:
      Advance(p, field::kSubState);
      break;
  }
  p.Set8(own::kNear, start.near);
  p.Set8(own::kFar, start.far);
  p.Set8(own::kRepeat, start.repeat);
  p.Set16(own::kThreshold, start.threshold);
  StrengthSound(call, base, start.sound);
  call(addr::M5_StartAttackByDistance);
}

// The computer player may restart an attack whose start allowed it, on a cue frame, in the same sub-state.
void AttackStepRepeat(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  if (p.U8(field::kCue) == 0 || p.U8(own::kRepeat) == 0 || (call(addr::Player_RandomChoice), arc.FR() == 0)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_UpdateGuardState);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  arc.SetDB(0, p.U8(field::kStrength));
  StrengthSound(call, base, uint16_t(arc.DW(0) >> 1), Width::Word);
  call(addr::M5_StartAttackByDistance);
}

inline constexpr int32_t kHitShortening = 5;

// Once the opponent is in its hit state against the edge, the attack moves on and the frame on show is
// cut short by 5 steps (at least 1 is left).
void AttackStepUntilHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetStateA);
    return;
  }
  call(addr::Opponent_TestState);
  if (arc.FR() == 0) return;
  Advance(p, field::kSubState);
  p.Set16(kFrameTimer, uint16_t(std::max(int32_t(p.S16(kFrameTimer)) - kHitShortening, int32_t(1))));
}

void StepToEndResetA(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  if (LastFrameOnShow(Player(base))) call(addr::CurObj_ResetStateA);
}

// Only a last frame whose frame word's high byte is exactly 0x80 ends the attack.
inline constexpr uint8_t kEndMarker = 0x80;
void StepToEndMarker(Caller& call, uint8_t* base) {
  call(Player(base).U8(field::kFrameWord) == kEndMarker ? addr::CurObj_ResetStateA : addr::CurObj_StepAnimation);
}

// ---- The throw, the close hops and the air grab ----

inline constexpr uint32_t kThrowReaction = 0x0C, kAirReleaseReaction = 8;
inline constexpr uint8_t kThrowDamage = 0x0D, kAirThrowDamage = 0x0E;
inline constexpr uint8_t kReleaseCue = 0x80;

struct PoseStart {
  uint32_t self, animation;
};
inline constexpr PoseStart kPoseStarts[] = {{addr::M5_PoseStartA, kStandPunch}, {addr::M5_PoseStartB, kCrouchKickAnimation}};

void PoseStartRoutine(Caller& call, uint8_t* base, const PoseStart& start) {
  Advance(Player(base), field::kSubState);
  StartAnimation(call, base, start.animation);
}

// The ground throw lets go on the first frame cued 0x80 or above.
void ThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if ((p.U8(field::kCue) & kReleaseCue) == 0) return;
  Advance(p, field::kSubState);
  ThrowOpponent(call, base, kThrowReaction, kThrowDamage, Width::Long, ThrowSide::FacingWithSide);
}

// A hop's velocities: the drift goes toward the facing, or away from it for a `backward` hop.
inline constexpr uint16_t kHopRise = 0x780, kHopDrift = 0x180, kHopBackGravity = 0x68, kHopOverGravity = 0x50;
inline constexpr uint16_t kHopLift = 0x10;
void TakeOff(const Player& p, uint16_t gravity, bool backward) {
  SetMotion(p, kHopDrift, 0, kHopRise, gravity);
  if ((p.U8(field::kFacing) != 0) == backward) p.Set16(field::kVelocityX, uint16_t(-kHopDrift));
}
void LiftOff(const Player& p) {
  p.Set8(kAirborne, 1);
  p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + kHopLift));
}

// The backward hop starts on the first frame without a cue.
void HopBackOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != 0) return;
  Advance(p, field::kSubState);
  TakeOff(p, kHopBackGravity, true);
  LiftOff(p);
  StrengthSound(call, base, 1, Width::Word);
}

void HopOverStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  TakeOff(p, kHopOverGravity, false);
  StrengthSound(call, base, 2);
  LiftOff(p);
  StartAnimation(call, base, kCrouchKickAnimation);
}

// The hops' landings, tested rising or falling; the hop over the opponent turns the player round.
struct HopLanding {
  uint32_t self;
  bool turn;
};
inline constexpr HopLanding kHopLandings[] = {{addr::M5_HopLand, false}, {addr::M5_HopOverLand, true}};

void HopLandingRoutine(Caller& call, uint8_t* base, const HopLanding& landing) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(kAirborne, 0);
  if (landing.turn) TurnRound(p);
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::CurObj_ResetStateA);
}

inline constexpr uint8_t kAirGrabFreeze = 0x0C, kAirGrabSubIndex = 6, kSlamSubIndex = 8, kAirReleaseSubState = 8;

// The air grab holds still for 12 steps facing the throw side; the jump's velocities stay.
void AirGrabStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(field::kHitFreeze, kAirGrabFreeze);
  p.Copy8(field::kFacing, field::kThrowSide);
  Animate(call, base, kAirPunch, kAirGrabSubIndex, Width::Long, Width::Long);
  PlayPair(call, base, kGrabSound);
}

// The flight with the opponent held: the slam on landing, or a release in the air back to the jump state.
void AirGrabFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) {
    call(addr::M5_AirGrabSlam);
    return;
  }
  if ((p.U8(field::kCue) & kReleaseCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(field::kState, kJumpState);
  p.Set8(field::kSubState, kAirReleaseSubState);
  p.Set8(field::kStep, 0);
  p.Set8(own::kAttackRun, 0);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(own::kJumpReady, 0);
  ThrowOpponent(call, base, kAirReleaseReaction, kAirThrowDamage, Width::Byte, ThrowSide::FacingWithSide);
}

// The slam, which the special-move file's own air grab calls at its landing too.
void AirGrabSlam(Caller& call, uint8_t* base) {
  Advance(Player(base), field::kSubState);
  Animate(call, base, kAirPunch, kSlamSubIndex, Width::Long, Width::Long);
  ThrowOpponent(call, base, kThrowReaction, kAirThrowDamage, Width::Byte, ThrowSide::FacingWithSide);
}

void AirGrabEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(own::kJumpReady, 0);
  p.Set8(kMoveFlag213, 0);
  call(addr::CurObj_ResetStateB);
}

// ---- The super dash and the leaping attack ----

inline constexpr uint32_t kDashAnimation = 0x64, kLeapAnimation = 0x62;
inline constexpr uint8_t kDashAttackerFreeze = 5, kDashDefenderFreeze = 8, kRedashCue = 2;
inline constexpr uint16_t kDashSpeed = 0x600, kRedashSpeed = 0xA00, kDashDeceleration = 0x60;
inline constexpr uint32_t kLeapMotions = 0x83A2B580u;  // three records of 8 bytes
inline constexpr uint32_t kLeapVoice = 0x6B, kLeapVoiceParameter = 0x01800054;
inline constexpr uint16_t kLeapFallGravity = 0x60;

void SuperDashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(kHitFreezeAttacker, kDashAttackerFreeze);
  p.Set8(kHitFreezeDefender, kDashDefenderFreeze);
  SetMotion(p, kDashSpeed, kDashDeceleration, 0, 0);
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
  AnimateFirst(call, base, kDashAnimation);
}

void SlideCueRedash(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::M5_SlideStep);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == kRedashCue) {
    Advance(p, field::kSubState);
    p.Set8(field::kCue, 0);
    p.Set16(field::kVelocityX, kRedashSpeed);
    p.Set16(field::kDecelerationX, kDashDeceleration);
  }
  if (p.U8(field::kCue) == 0) return;
  p.Set8(field::kCue, 0);
  PlayPair(call, base, kSwingSound);
}

void SlideToEnd(Caller& call, uint8_t* base) {
  call(addr::M5_SlideStep);
  StepToEnd(call, base, addr::CurObj_ResetByFrameFlag);
}

// The leap: meter, voice, and the strength's motion record as read (the glide takes it toward the facing).
void LeapStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  RequestVoice(call, base, kLeapVoice, kLeapVoiceParameter);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  LoadMotion(base, p, StrengthRecord(kLeapMotions, arc.DW(0)));
  arc.SetDB(0, uint8_t(arc.DB(0) >> 3));
  arc.SetDL(1, kLeapAnimation);
  call(addr::Player_SetAnimation);
}

void LeapTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    p.Set8(own::kGravitySwitched, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// Cue frames are held; the first one shown while falling switches to the fixed gravity, once per leap.
void LeapCueHold(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (p.U8(own::kGravitySwitched) != 0 || p.S16(field::kVelocityY) >= 0) return;
  p.Set8(own::kGravitySwitched, 1);
  p.Set16(field::kDecelerationY, kLeapFallGravity);
}

// The glide toward the facing until the x speed has run below 0.
void LeapGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(field::kVelocityX) < 0) {
    Advance(p, field::kSubState);
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  } else {
    FaceX(p);
    call(addr::CurObj_AccelerateAndMove);
    FaceX(p);
  }
  call(addr::M5_LeapCueHold);
}

void LeapFallToLand(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    call(addr::M5_LeapCueHold);
    return;
  }
  Advance(p, field::kSubState);
  AdvanceFrameNow(call, base);
}

// ---- The spinning attack ----

inline constexpr uint32_t kSpinDurations = 0x83A2B598u, kSpinDurationsRules = 0x83A2B5A0u;
inline constexpr uint32_t kSpinPeriodSteps = 0x83A2B5A8u, kSpinStartPeriods = 0x83A2B5B0u;
inline constexpr uint32_t kSpinAnimations = 0x83A2B5B8u;  // three rows
inline constexpr uint32_t kSpinWindUp = 0x52, kSpinLanding = 0x56;
inline constexpr uint32_t kSpinVoice = 0x6A, kSpinVoiceParameter = 0x01D0004E;
inline constexpr uint16_t kFullSpeed = 0x100, kSpinDrift = 0x380;
inline constexpr uint16_t kLaunchRise = 0x400, kLaunchGravity = 0x60, kLaunchRiseRules = 0x800, kLaunchGravityRules = 0x65;
inline constexpr uint8_t kDescentSteps = 0x0C;
inline constexpr uint16_t kDescentVelocity = 0xFC00, kDescentGravity = 0xFFA0;

// The spin's row of a per-strength word table.
uint16_t SpinWord(uint8_t* base, const Player& p, uint32_t table) {
  return vela::Load16(base, StrengthRecord(table, 2 * int32_t(int8_t(p.U8(own::kSpinRow)))));
}

inline void NextDirection(const Player& p) { p.Set8(own::kDirection, uint8_t((p.U8(own::kDirection) + 1) & 7u)); }

// Counts the steps of the direction on show; whether they have run out.
inline bool DirectionDone(const Player& p) {
  const uint8_t left = CountDown(p, own::kStepsLeft);
  return left == 0;
}

void SpinStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  RequestVoice(call, base, kSpinVoice, kSpinVoiceParameter);
  p.Set8(own::kSpinRow, StrengthIndex(p));
  Animate(call, base, kSpinWindUp, p.U8(own::kSpinRow), Width::Long, Width::Long);
}

// At the wind-up's last frame the spin takes its parameters by strength and rule set and leaps forward.
void SpinLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    Advance(p, field::kSubState);
    p.Set8(own::kDirection, 0);
    p.Set16(own::kPeriod, SpinWord(base, p, kSpinStartPeriods));
    p.Set16(own::kPeriodStep, SpinWord(base, p, kSpinPeriodSteps));
    p.Copy16(own::kStartPeriod, own::kPeriod);
    const bool rules = RuleSet(base);
    p.Set16(own::kFullSpeedSteps, SpinWord(base, p, rules ? kSpinDurationsRules : kSpinDurations));
    SetMotion(p, kSpinDrift, 0, rules ? kLaunchRiseRules : kLaunchRise, rules ? kLaunchGravityRules : kLaunchGravity);
    call(addr::Match_BumpEventCounter);
    p.Set8(kAirborne, 1);
    if (p.U8(field::kFacing) == 0) p.Set16(field::kVelocityX, uint16_t(-kSpinDrift));
  }
  call(addr::CurObj_StepAnimation);
}

void SpinFirstFrame(Caller& call, uint8_t* base) {
  Advance(Player(base), field::kSubState);
  call(addr::M5_SpinSetFrame);
}

// Direction +0x8B on show for the whole part of the period, and one move.
void SpinSetFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Copy8(own::kStepsLeft, own::kPeriod);
  arc.SetDL(0, 0);
  arc.SetDW(1, SpinWord(base, p, kSpinAnimations));
  arc.SetDB(0, p.U8(own::kDirection));
  call(addr::Player_SetAnimation);
  if (LastFrameOnShow(p)) StrengthSound(call, base, 2);
  call(addr::CurObj_AccelerateAndMove);
}

// At each turn the period shrinks by its step, down to one step per direction (then the sub-state moves on).
void SpinAccelerate(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!DirectionDone(p)) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  NextDirection(p);
  uint16_t period = uint16_t(p.U16(own::kPeriod) - p.U16(own::kPeriodStep));
  if (period < kFullSpeed) {
    Advance(p, field::kSubState);
    period = kFullSpeed;
  }
  p.Set16(own::kPeriod, period);
  call(addr::M5_SpinSetFrame);
}

void SpinAccelerateHover(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(field::kVelocityY) < 0) {
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 0);
  }
  call(addr::M5_SpinAccelerate);
}

// Full speed for +0x8C steps: each step's turn moves the sub-state on, which is taken back.
void SpinHold(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t left = uint16_t(p.U16(own::kFullSpeedSteps) - 1);
  p.Set16(own::kFullSpeedSteps, left);
  if (left != 0) {
    call(addr::M5_SpinAccelerate);
    p.Set8(field::kSubState, uint8_t(p.U8(field::kSubState) - 2));
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(own::kCounter, kDescentSteps);
  call(addr::CurObj_AccelerateAndMove);
}

// The slow-down: 12 steps on the vertical motion the spin had, then a fixed descent tested for landing
// every step; the period grows back by its step up to the start period.
void SpinDescend(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t counter = uint8_t(p.U8(own::kCounter) - 1);
  p.Set8(own::kCounter, counter);
  if (int8_t(counter) < 0) {
    if (Landed(call, base)) {
      Advance(p, field::kSubState);
      Animate(call, base, kSpinLanding, p.U8(own::kSpinRow), Width::Long, Width::Long);
      call(addr::CurObj_StepAnimation);
      return;
    }
    p.Set16(field::kVelocityY, kDescentVelocity);
    p.Set16(field::kDecelerationY, kDescentGravity);
  }
  if (!DirectionDone(p)) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  NextDirection(p);
  const uint16_t period = uint16_t(p.U16(own::kPeriod) + p.U16(own::kPeriodStep));
  p.Set16(own::kPeriod, std::min(period, p.U16(own::kStartPeriod)));
  call(addr::M5_SpinSetFrame);
}

// ---- The projectile, the held pose, the flip and the roll ----

inline constexpr uint32_t kProjectileAnimation = 0x5E, kHoldAnimation = 0x58, kFlipAnimation = 0x60;
inline constexpr uint8_t kProjectileType = 6;
inline constexpr uint32_t kObjectStrength = 0x21;
inline constexpr uint32_t kProjectileVoice = 0x6D, kProjectileVoiceParameter = 0x01500078;
inline constexpr uint8_t kFollowUpSubIndex = 3;
inline constexpr int16_t kFastRise = 0x600;
inline constexpr uint16_t kBoost = 0x200, kSmallBoost = 0x80, kFlipSoundParameter = 0x80;
inline constexpr uint32_t kFlipSound = 0x0140006A;
inline constexpr uint8_t kFlipSubIndex = 2, kRollSubIndex = 5, kRollEndSubIndex = 6, kRollLandSubIndex = 7;
inline constexpr uint8_t kFlipLandSubIndex = 8, kRollLandSubState = 8, kRollLoopCount = 2;
inline constexpr uint16_t kRollFast = 0x380, kRollSlow = 0x180;

void ProjectileStart(Caller& call, uint8_t* base) {
  Advance(Player(base), field::kSubState);
  AddSuperMeter(call, base, 5);
  AnimateFirst(call, base, kProjectileAnimation);
}

// On the release cue the projectile (type 6) leaves with its voice, if an object is free, and the recovery
// count is picked; the animation steps before and after.
void ProjectileReleaseOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  Advance(p, field::kSubState);
  if (ReleaseObject(call, base, kProjectileType)) {
    vela::Store8(base, arc.A(4) + kObjectStrength, p.U8(field::kStrength));
    RequestVoice(call, base, kProjectileVoice, kProjectileVoiceParameter);
  }
  call(addr::Player_PickTableByRulesC);
  call(addr::CurObj_StepAnimation);
}

// A count of 0 wraps, so it then runs 256 steps; the step after a finish steps the finish's animation.
void RecoveryCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t left = CountDown(p, own::kCounter);
  if (left == 0) call(addr::CurObj_ResetByFrameFlag);
  call(addr::CurObj_StepAnimation);
}

void HoldPoseStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  p.Copy8(own::kHoldCount, own::kHoldLength);
  p.Set8(own::kCleared168, 0);
  Animate(call, base, kHoldAnimation, StrengthIndex(p), Width::Long, Width::Long);
}

// The pose holds for its count (256 steps for 0) or until the round is decided, then the follow-up starts.
void HoldPoseStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) PlayPair(call, base, kSwingSound);
  if (p.Ram8(fighters::ram::kRoundResult) == 0) {
    const uint8_t left = CountDown(p, own::kHoldCount);
    if (left != 0) {
      call(addr::CurObj_StepAnimation);
      return;
    }
  }
  Advance(p, field::kSubState);
  Animate(call, base, kHoldAnimation, uint8_t(StrengthIndex(p) + kFollowUpSubIndex), Width::Long, Width::Long);
}

void FlipBoost(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  const int16_t rise = p.S16(field::kVelocityY);
  p.Set16(field::kVelocityY, uint16_t(rise + (rise > kFastRise ? kSmallBoost : kBoost)));
  Animate(call, base, kFlipAnimation, kFlipSubIndex, Width::Long, Width::Long);
  arc.SetDL(1, kFlipSound);
  arc.SetDW(3, kFlipSoundParameter);
  call(addr::SoundCmd_PlayOnFacingSide);
}

// Landed from the flip or the roll: motion stopped and the jump bytes cleared.
void Grounded(const Player& p) {
  p.Set8(kAirborne, 0);
  p.Set8(own::kAttackRun, 0);
  p.Set8(own::kJumpByte, 0);
}

void FlipFallToLand(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  Stop(p);
  Grounded(p);
  TurnRound(p);
  call(addr::SoundCmd_PlayCommonSound);
  Animate(call, base, kFlipAnimation, kFlipLandSubIndex, Width::Long, Width::Long);
}

void FlipLandReset(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, kRollLandSubState);
  TurnRound(p);
  call(addr::SoundCmd_PlayCommonSound);
  Grounded(p);
  Stop(p);
  Animate(call, base, kFlipAnimation, kRollLandSubIndex, Width::Long, Width::Long);
}

// Until the last frame the player moves (and lands, when it moves sideways); then the roll starts, fast
// along the motion it had or slow toward the facing.
void RollStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    call(addr::CurObj_AccelerateAndMove);
    if (p.U16(field::kVelocityX) != 0 && Landed(call, base)) {
      call(addr::M5_FlipLandReset);
      return;
    }
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(own::kRollLoops, kRollLoopCount);
  const int16_t velocity = p.S16(field::kVelocityX);
  const bool negative = velocity != 0 ? velocity < 0 : p.U8(field::kFacing) == 0;
  const uint16_t speed = velocity != 0 ? kRollFast : kRollSlow;
  p.Set16(own::kRollSpeed, negative ? uint16_t(-speed) : speed);
  p.Set16(field::kDecelerationX, 0);
  p.Copy16(field::kVelocityX, own::kRollSpeed);
  Animate(call, base, kFlipAnimation, kRollSubIndex, Width::Long, Width::Long);
}

// Each last frame of the roll sounds and counts a loop; after two the roll's end starts.
void RollLoop(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (LastFrameOnShow(p)) {
    StrengthSound(call, base, 2);
    const uint8_t left = CountDown(p, own::kRollLoops);
    if (left == 0) {
      Advance(p, field::kSubState);
      Animate(call, base, kFlipAnimation, kRollEndSubIndex, Width::Long, Width::Long);
      return;
    }
  }
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) call(addr::M5_FlipLandReset);
}

// The facing-relative slide, which the special-move file's own moves run too: the speed runs down by the
// deceleration and stops at 0 without moving, and the player moves by it toward the facing.
void SlideStep(uint8_t* base) {
  const Player p(base);
  const uint16_t speed = p.U16(field::kVelocityX);
  if (speed == 0) return;
  const int16_t next = int16_t(uint16_t(speed - p.U16(field::kDecelerationX)));
  if (next < 0) {
    p.Set16(field::kVelocityX, 0);
    return;
  }
  p.Set16(field::kVelocityX, uint16_t(next));
  const int32_t move = p.U8(field::kFacing) == 0 ? -int32_t(next) : int32_t(next);
  const uint32_t x = vela::Load32(base, p.at() + field::kX);
  vela::Store32(base, p.at() + field::kX, x + (uint32_t(move) << 8));
}

}  // namespace m5_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_SWITCH(M5_KindSwitchA, m5_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchA, m5_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M5_StrengthSwitchA, m5_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(M5_KindSwitchB, m5_detail::kSwitches, 3)
PUGIL_FIGHTER_ROUTINE(M5_PostureSwitch, m5_detail::PostureSwitch)
PUGIL_FIGHTER_ROUTINE(M5_AttackStepChain, m5_detail::AttackStepChain)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchB, m5_detail::kSwitches, 4)
PUGIL_FIGHTER_ROUTINE(M5_AttackState, m5_detail::AttackState)
PUGIL_FIGHTER_MEMBER(M5_JumpPunchStartL, m5_detail::kJumpStarts, 0, m5_detail::JumpStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_JumpPunchStartM, m5_detail::kJumpStarts, 1, m5_detail::JumpStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_JumpPunchStartH, m5_detail::kJumpStarts, 2, m5_detail::JumpStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_JumpKickStartL, m5_detail::kJumpStarts, 3, m5_detail::JumpStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_JumpKickStartM, m5_detail::JumpKickStartM)
PUGIL_FIGHTER_MEMBER(M5_JumpKickStartH, m5_detail::kJumpStarts, 5, m5_detail::JumpStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_HighKickSpecialTest, m5_detail::HighKickSpecialTest)
PUGIL_FIGHTER_MEMBER(M5_PoseStartA, m5_detail::kPoseStarts, 0, m5_detail::PoseStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_ThrowStep, m5_detail::ThrowStep)
PUGIL_FIGHTER_MEMBER(M5_PoseStartB, m5_detail::kPoseStarts, 1, m5_detail::PoseStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_HopBackOnCue, m5_detail::HopBackOnCue)
PUGIL_FIGHTER_ROUTINE(M5_HopOverStart, m5_detail::HopOverStart)
PUGIL_FIGHTER_ROUTINE(M5_AirGrabStart, m5_detail::AirGrabStart)
PUGIL_FIGHTER_ROUTINE(M5_AirGrabSlam, m5_detail::AirGrabSlam)
PUGIL_FIGHTER_ROUTINE(M5_StartPostureAttack, m5_detail::StartPostureAttack)
PUGIL_FIGHTER_ROUTINE(M5_StartAttackByDistance, m5_detail::StartAttackByDistance)
PUGIL_FIGHTER_ROUTINE(M5_SuperDashStart, m5_detail::SuperDashStart)
PUGIL_FIGHTER_LEAF(M5_SlideStep, m5_detail::SlideStep)
PUGIL_FIGHTER_ROUTINE(M5_LeapStart, m5_detail::LeapStart)
PUGIL_FIGHTER_ROUTINE(M5_LeapTakeOff, m5_detail::LeapTakeOff)
PUGIL_FIGHTER_ROUTINE(M5_LeapCueHold, m5_detail::LeapCueHold)
PUGIL_FIGHTER_ROUTINE(M5_LeapFallToLand, m5_detail::LeapFallToLand)
PUGIL_FIGHTER_ROUTINE(M5_ProjectileStart, m5_detail::ProjectileStart)
PUGIL_FIGHTER_ROUTINE(M5_ProjectileReleaseOnCue, m5_detail::ProjectileReleaseOnCue)
PUGIL_FIGHTER_ROUTINE(M5_SpinStart, m5_detail::SpinStart)
PUGIL_FIGHTER_ROUTINE(M5_SpinLaunch, m5_detail::SpinLaunch)
PUGIL_FIGHTER_ROUTINE(M5_SpinSetFrame, m5_detail::SpinSetFrame)
PUGIL_FIGHTER_ROUTINE(M5_SpinAccelerate, m5_detail::SpinAccelerate)
PUGIL_FIGHTER_ROUTINE(M5_SpinHold, m5_detail::SpinHold)
PUGIL_FIGHTER_ROUTINE(M5_SpinDescend, m5_detail::SpinDescend)
PUGIL_FIGHTER_ROUTINE(M5_FlipBoost, m5_detail::FlipBoost)
PUGIL_FIGHTER_ROUTINE(M5_FlipLandReset, m5_detail::FlipLandReset)
PUGIL_FIGHTER_ROUTINE(M5_FlipFallToLand, m5_detail::FlipFallToLand)
PUGIL_FIGHTER_ROUTINE(M5_HoldPoseStart, m5_detail::HoldPoseStart)
PUGIL_FIGHTER_ROUTINE(M5_HoldPoseStep, m5_detail::HoldPoseStep)
PUGIL_FIGHTER_ROUTINE(M5_StepToEndMarker, m5_detail::StepToEndMarker)
PUGIL_FIGHTER_ROUTINE(M5_AirGrabTest, attacks::AirGrabTest, m5_detail::kAirGrabReach, m5_detail::kAirGrabReach)
PUGIL_FIGHTER_MEMBER(M5_StrengthSwitchB, m5_detail::kJumpStrengths, 0, m5_detail::JumpStrengthSwitch)
PUGIL_FIGHTER_ROUTINE(M5_JumpKickHeavyChoice, m5_detail::JumpKickHeavyChoice)
PUGIL_FIGHTER_MEMBER(M5_StandPunchStartL, m5_detail::kGroundStarts, 0, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_StandPunchStartM, m5_detail::kGroundStarts, 1, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_StandPunchStartH, m5_detail::kGroundStarts, 2, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_AttackStepUntilHit, m5_detail::AttackStepUntilHit)
PUGIL_FIGHTER_ROUTINE(M5_StepToEndResetA, m5_detail::StepToEndResetA)
PUGIL_FIGHTER_MEMBER(M5_StandKickStartL, m5_detail::kGroundStarts, 3, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_StandKickStartM, m5_detail::kGroundStarts, 4, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_HopLand, m5_detail::kHopLandings, 0, m5_detail::HopLandingRoutine)
PUGIL_FIGHTER_MEMBER(M5_StandKickStartH, m5_detail::kGroundStarts, 5, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_HopOverLand, m5_detail::kHopLandings, 1, m5_detail::HopLandingRoutine)
PUGIL_FIGHTER_MEMBER(M5_CrouchStartL, m5_detail::kGroundStarts, 6, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_CrouchStartH, m5_detail::kGroundStarts, 7, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_CrouchStartLRepeat, m5_detail::kGroundStarts, 8, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_MEMBER(M5_CrouchStartM, m5_detail::kGroundStarts, 9, m5_detail::GroundStartRoutine)
PUGIL_FIGHTER_ROUTINE(M5_DiveStep, m5_detail::DiveStep)
PUGIL_FIGHTER_ROUTINE(M5_AirGrabFlight, m5_detail::AirGrabFlight)
PUGIL_FIGHTER_ROUTINE(M5_AirGrabEnd, m5_detail::AirGrabEnd)
PUGIL_FIGHTER_ROUTINE(M5_SlideCueRedash, m5_detail::SlideCueRedash)
PUGIL_FIGHTER_ROUTINE(M5_SlideToEnd, m5_detail::SlideToEnd)
PUGIL_FIGHTER_ROUTINE(M5_LeapGlide, m5_detail::LeapGlide)
PUGIL_FIGHTER_ROUTINE(M5_RecoveryCountdown, m5_detail::RecoveryCountdown)
PUGIL_FIGHTER_ROUTINE(M5_SpinFirstFrame, m5_detail::SpinFirstFrame)
PUGIL_FIGHTER_ROUTINE(M5_SpinAccelerateHover, m5_detail::SpinAccelerateHover)
PUGIL_FIGHTER_ROUTINE(M5_RollStart, m5_detail::RollStart)
PUGIL_FIGHTER_ROUTINE(M5_RollLoop, m5_detail::RollLoop)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchC, m5_detail::kSwitches, 5)
PUGIL_FIGHTER_MEMBER(M5_StrengthSwitchC, m5_detail::kJumpStrengths, 1, m5_detail::JumpStrengthSwitch)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchD, m5_detail::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(M5_AttackStepRepeat, m5_detail::AttackStepRepeat)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchE, m5_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchF, m5_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchG, m5_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchH, m5_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchI, m5_detail::kSwitches, 11)
PUGIL_FIGHTER_ROUTINE(M5_AirAttackEntry, m5_detail::AirAttackEntry)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchJ, m5_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchK, m5_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchL, m5_detail::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchM, m5_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchN, m5_detail::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchO, m5_detail::kSwitches, 17)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchP, m5_detail::kSwitches, 18)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchQ, m5_detail::kSwitches, 19)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchR, m5_detail::kSwitches, 20)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchS, m5_detail::kSwitches, 21)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchT, m5_detail::kSwitches, 22)
PUGIL_FIGHTER_SWITCH(M5_SubStateSwitchU, m5_detail::kSwitches, 23)
PUGIL_FIGHTER_ROUTINE(M5_AirborneAttack, m5_detail::AirborneAttack)

}  // namespace guest
