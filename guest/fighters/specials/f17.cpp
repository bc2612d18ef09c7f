// Fighter file F17's move programs (the file serves several fighters; fighter id 0 has its own sounds,
// tables and extra projectile): the normal attacks with their set-ups, steps and dispatchers, the
// projectile launch, the repeat rush with its ground and air set-ups and its travel, the rising attack's
// launch, flight and landing, the special-move state routine with the move dispatchers, and three motion
// helpers that the move programs of other files call too.
#include "guest/fighters/common/landing.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f17_moves {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
using fighters::specials::StepOn;
namespace field = fighters::specials::field;
namespace pf = fighters::field;
namespace ram = arcade::work_ram::global;

// The player bytes of this file's moves and attacks.
inline constexpr uint32_t kMove = pf::kSpecialMove;  // 0 projectile, 2 repeat rush, 4 rising attack, 6 extra
inline constexpr uint32_t kCount = pf::kFrameCountdown;
inline constexpr uint32_t kRushStrength = 0x93, kShotStrength = 0x97, kRiseStrength = 0x9B;
inline constexpr uint32_t kRushVariant = 0x9C, kRushByte9D = 0x9D;
inline constexpr uint32_t kExtraStrength = 0xE3, kRushCounter = 0xE4;
inline constexpr uint32_t kYFraction = 0x0E;
inline constexpr uint32_t kFollowUpButton = 0x80, kAnimation = 0x82, kFarGap = 0x84;  // words
inline constexpr uint32_t kFarVariant = 0x86, kFollowUpAllowed = 0x87;
inline constexpr uint32_t kGap = 0x182;  // a word
inline constexpr uint8_t kExtraMove = 6;
inline constexpr uint8_t kAirStance = 4, kThrowVariant = 6;
inline constexpr uint16_t kHandOverMask = 0x0100;
inline constexpr uint32_t kOpponentByte4A = 0x4A;

// The fields of the projectile object.
inline constexpr uint32_t kObjActive = 0x00, kObjX = 0x08, kObjY = 0x0C, kObjFacing = 0x12, kObjType = 0x20;
inline constexpr uint32_t kObjStrength = 0x21, kObjOwner = 0x28, kObjVariant = 0x46;

// The sound positions of the request from the registers: facing 0, and facing set.
inline constexpr uint32_t kPan = 0x00062010, kPanFacing = 0x00050010;

inline bool FighterZero(const Player& p) { return p.U8(pf::kFighter) == 0; }
inline bool FacingZero(const Player& p) { return p.U8(pf::kFacing) == 0; }
inline void Negate16(const Player& p, uint32_t off) { p.Set16(off, uint16_t(-p.S16(off))); }
inline uint32_t Long(uint8_t* base, const Player& p, uint32_t off) { return vela::Load32(base, p.at() + off); }
inline uint16_t Word(uint8_t* base, uint32_t table, uint32_t offset) { return vela::Load16(base, GA(table) + offset); }

// A sound by the registers: an id for fighter 0 or another, the second id of each for side index 1, the
// position by the facing and a parameter; the registers it uses saved around it.
struct Sound {
  uint16_t fighter_zero, other;                // side index 0
  uint16_t fighter_zero_side1, other_side1;    // side index 1
  uint32_t parameter;
};
inline constexpr Sound kShotSound{0x61, 0x66, 0x137, 0x13C, 0x01500078};
inline constexpr Sound kRushSound{0x62, 0x67, 0x138, 0x13D, 0x0180004C};
inline constexpr Sound kRiseSound{0x60, 0x65, 0x136, 0x13B, 0x01800054};
inline void PlaySound(Caller& call, uint8_t* base, const Sound& s) {
  const Player p(base);
  Arc arc(base);
  call(addr::SaveArcadeRegisters);
  const bool zero = FighterZero(p);
  arc.SetDL(1, zero ? s.fighter_zero : s.other);
  if (p.U8(field::kSideIndex) == 1) arc.SetDW(1, zero ? s.fighter_zero_side1 : s.other_side1);
  arc.SetDL(2, FacingZero(p) ? kPan : kPanFacing);
  arc.SetDL(3, s.parameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

inline void SetAnimation(Caller& call, uint8_t* base, uint16_t animation, uint8_t sub_index) {
  Arc arc(base);
  arc.SetDL(1, animation);
  arc.SetDL(0, sub_index);
  call(addr::Player_SetAnimation);
}
inline void StrengthSound(Caller& call, uint8_t* base, uint8_t strength) {
  Arc(base).SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}
// x (16.16) += the x velocity x 256.
inline void MoveX(uint8_t* base, const Player& p) {
  p.Set32(pf::kX, Long(base, p, pf::kX) + uint32_t(int32_t(p.S16(pf::kVelocityX)) * 256));
}
inline void EndOrStep(Caller& call, uint8_t* base) {
  call(Player(base).S16(field::kFrameWord) < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// The projectile moves: on the last frame of the throw the projectile object, its sound and the move's
// count by the strength of the last attack button; the step goes on even without a free object.
void ProjectileLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(field::kFrameWord) < 0) {
    StepOn(p, field::kSubState);
    call(addr::Obj_AllocFromList5C3);
    if (arc.FR() != 0) {
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + kObjActive, 1);
      vela::Store8(base, obj + kObjType, 0);
      vela::Store16(base, obj + kObjX, p.U16(pf::kX));
      vela::Store16(base, obj + kObjY, p.U16(pf::kY));
      vela::Store8(base, obj + kObjFacing, p.U8(pf::kFacing));
      vela::Store8(base, obj + kObjStrength, p.U8(kShotStrength));
      vela::Store16(base, obj + kObjOwner, uint16_t(p.at()));
      p.Set16(pf::kOwnedObjectA, uint16_t(obj));
      vela::Store8(base, obj + kObjVariant, 0);
      if (FighterZero(p)) {
        vela::Store8(base, obj + kObjType, 5);
        vela::Store8(base, obj + kObjVariant, 1);
        if (p.U8(kMove) == kExtraMove) {
          vela::Store8(base, obj + kObjVariant, 0xFF);
          vela::Store8(base, obj + kObjStrength, p.U8(kExtraStrength));
        }
      }
      PlaySound(call, base, kShotSound);
    }
    arc.SetDB(2, p.U8(kMove));
    call(addr::Player_LoadMoveCountByStrength);
  }
  call(addr::CurObj_StepAnimation);
}

// The move's count down; at 0 the move ends.
void CountDownThenEnd(Caller& call, uint8_t* base) {
  const bool done = fighters::specials::CountDown(Player(base), kCount);
  call(done ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// The repeat rush's travel: the loop's last frame plays its sound and counts the loops; below 0 the ending
// starts (the fall's velocity and the ending animation, no travel that frame).
void RepeatRushTravel(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(field::kFrameWord) < 0) {
    arc.SetDL(1, 0x01040048);
    call(addr::SoundCmd_PlayObjectSound);
    const uint8_t left = uint8_t(p.U8(kCount) - 1);
    p.Set8(kCount, left);
    if (int8_t(left) < 0) {
      StepOn(p, field::kSubState);
      p.Set16(pf::kVelocityY, 0);
      p.Set16(pf::kAccelerationY, 0x0060);
      SetAnimation(call, base, 0x50, 8);
      return;
    }
  }
  MoveX(base, p);
  call(addr::CurObj_StepAnimation);
}

void RepeatRushPlaySound(Caller& call, uint8_t* base) { PlaySound(call, base, kRushSound); }

// While the rush's counter is below 0x1A the held voice is stopped; the last frame ends the move.
void StopVoiceThenEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (int8_t(uint8_t(p.U8(kRushCounter) - 0x1A)) < 0) call(addr::SoundCmd_StopHeldVoice);
  EndOrStep(call, base);
}

// The rising attack's launch: its sound, the four motion words of its strength (a table for fighter 0,
// another for the rest; the facing is applied in flight) and its animation.
inline constexpr uint32_t kRiseMotionZero = 0x83A31A8C, kRiseMotion = 0x83A31A74;
void RisingAttackLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  PlaySound(call, base, kRiseSound);
  const uint32_t table = FighterZero(p) ? kRiseMotionZero : kRiseMotion;
  arc.SetA(0, table);
  arc.SetDW(0, uint16_t(p.U8(kRiseStrength) * 4));
  const uint32_t record = arc.DW(0);
  p.Set16(pf::kVelocityX, Word(base, table, record));
  p.Set16(pf::kAccelerationX, Word(base, table, record + 2));
  p.Set16(pf::kVelocityY, Word(base, table, record + 4));
  p.Set16(pf::kAccelerationY, Word(base, table, record + 6));
  SetAnimation(call, base, 0x4E, uint8_t(p.U8(kRiseStrength) / 2));
}

// The strongest rising attack of a fighter other than 0 leaves trail objects.
void RisingAttackSpawnEffect(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!FighterZero(p) && p.U8(kRiseStrength) == 4) call(addr::SpawnObjectType50);
}

// While the scene is frozen an object not landed is kept from sinking below the ground level.
void ClampToGlobalLimit(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.Ram8(ram::kFreeze) == 0 || p.U8(pf::kLanding) != 0) return;
  const uint16_t ground = vela::Load16(base, arc.A(5) + ram::kGroundLevel);
  arc.SetDW(1, uint16_t(p.U16(pf::kY) - ground));
  if (arc.DWs(1) < 0) p.Set16(pf::kY, ground);
}

// The move by the velocities and the acceleration: while frozen accelerated first, otherwise moved first.
void MoveUnlessFrozen(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(ram::kFreeze) != 0) {
    call(addr::CurObj_AccelerateAndMove);
    return;
  }
  MoveX(base, p);
  p.Set32(pf::kY, Long(base, p, pf::kY) + uint32_t(int32_t(p.S16(pf::kVelocityY)) * 256));
  p.Set16(pf::kVelocityX, uint16_t(p.U16(pf::kVelocityX) - p.U16(pf::kAccelerationX)));
  p.Set16(pf::kVelocityY, uint16_t(p.U16(pf::kVelocityY) - p.U16(pf::kAccelerationY)));
}

void ResetByFrameFlag(Caller& call, uint8_t*) { call(addr::Player_ResetByFrameFlag); }

// The repeat rush's set-ups: each steps on, plays the rush sound, sets the loop count, the speed of its
// strength and the rush animation.
inline constexpr uint32_t kRushSpeed = 0x83A31AF4, kRushBoost = 0x83A31AFC, kRushTakeOff = 0x83A31B04;
inline constexpr uint16_t kRushAnimation = 0x50;
inline constexpr uint64_t kRuleSideCheck = 41, kRuleSideCheckOther = 42;
inline uint8_t RushLoops(const Player& p) {
  return uint8_t((p.U8(kRushStrength) >> 1) + (FighterZero(p) ? 0 : 2));
}
inline void SideCheck(Caller& call, uint64_t bit) {
  if (call(addr::RuleFlags_TestBit, {bit}) != 0) call(addr::Player_SideMatchesRam3F0);
}
void RushSetupHorizontal(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = p.U8(kRushStrength);
  StepOn(p, field::kSubState);
  call(addr::F17_RepeatRush_PlaySound);
  p.Set8(kCount, uint8_t(strength >> 1));
  const int16_t vx = p.S16(pf::kVelocityX);
  if (vx != 0 && (FacingZero(p) ? vx > 0 : vx < 0)) p.Set8(pf::kFacing, uint8_t(p.U8(pf::kFacing) ^ 1));
  p.Set16(pf::kVelocityX, Word(base, kRushSpeed, strength));
  if (FacingZero(p)) Negate16(p, pf::kVelocityX);
  SetAnimation(call, base, kRushAnimation, uint8_t(strength / 2 + 5));
  SideCheck(call, kRuleSideCheck);
}
void RushSetupAirBoost(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t strength = p.U8(kRushStrength);
  StepOn(p, field::kSubState);
  p.Set8(kRushCounter, 0);
  p.Set8(kRushByte9D, 0);
  const bool rising = p.S16(pf::kVelocityY) >= 0;
  if (rising && p.U16(pf::kY) >= 0x50) p.Set16(pf::kAccelerationY, 0x20);
  int16_t boost = 0;
  if (rising) {
    boost = int16_t(Word(base, kRushBoost, strength));
    const int16_t vx = p.S16(pf::kVelocityX);
    if (vx < 0 || (vx == 0 && FacingZero(p))) boost = int16_t(-boost);
  }
  arc.SetDW(1, uint16_t(boost));
  p.Set16(pf::kVelocityX, uint16_t(p.U16(pf::kVelocityX) + uint16_t(boost)));
  p.Set8(kCount, RushLoops(p));
  call(addr::CurObj_AccelerateAndMove);
  call(addr::F17_RepeatRush_PlaySound);
  SetAnimation(call, base, kRushAnimation, uint8_t(strength / 2 + 5));
  SideCheck(call, FighterZero(p) ? kRuleSideCheck : kRuleSideCheckOther);
}
void RushSetupTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t strength = p.U8(kRushStrength);
  StepOn(p, field::kSubState);
  call(addr::F17_RepeatRush_PlaySound);
  p.Set8(kCount, RushLoops(p));
  p.Set16(pf::kVelocityX, Word(base, kRushTakeOff, strength));
  p.Set16(pf::kAccelerationX, 0);
  if (FacingZero(p)) Negate16(p, pf::kVelocityX);
  p.Set16(pf::kVelocityY, 0x0400);
  p.Set16(pf::kAccelerationY, 0x0060);
  p.Set16(kYFraction, 0);
  p.Set8(pf::kAirborne, 1);
  SetAnimation(call, base, kRushAnimation, 0);
}

// The repeat rush by its variant: the air steps or the ground steps.
void RepeatRushRun(Caller& call, uint8_t* base) {
  call(Player(base).U8(kRushVariant) != 0 ? addr::F17_RepeatRush_AirSteps : addr::F17_RepeatRush_GroundSteps);
}

// The rising attack's flight: each step ends with the trail check.
inline void SpawnEffect(Caller& call) { call(addr::F17_RisingAttack_SpawnEffect); }
inline void StepAndEffect(Caller& call) {
  call(addr::CurObj_StepAnimation);
  SpawnEffect(call);
}
void RisingAttackTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    StepOn(p, field::kSubState);
    p.Set8(pf::kAirborne, 1);
    call(addr::CurObj_ClampToGlobalLimit);
  }
  StepAndEffect(call);
}
// Up and forward until the deceleration has used up the horizontal speed (kept as magnitudes: facing 0
// moves with them negated for the move).
void RisingAttackAscend(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(pf::kVelocityX) < 0) {
    p.Set16(pf::kVelocityX, 0);
    p.Set16(pf::kAccelerationX, 0);
    StepOn(p, field::kSubState);
  } else if (!FacingZero(p)) {
    call(addr::CurObj_MoveUnlessFrozen);
  } else {
    Negate16(p, pf::kVelocityX);
    Negate16(p, pf::kAccelerationX);
    call(addr::CurObj_MoveUnlessFrozen);
    Negate16(p, pf::kVelocityX);
    Negate16(p, pf::kAccelerationX);
  }
  call(addr::CurObj_ClampToGlobalLimit);
  StepAndEffect(call);
}
// Descending, the landing test; landed, fighter 0 steps on and the others take the landing animation of
// their strength. In the air fighter 0 holds on a frame with a cue.
void RisingAttackFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_MoveUnlessFrozen);
  if (fighters::FallingAndLanded(call, base)) {
    StepOn(p, field::kSubState);
    p.Set8(pf::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    if (FighterZero(p)) {
      StepAndEffect(call);
    } else {
      SetAnimation(call, base, 0x4E, uint8_t(p.U8(kRiseStrength) / 2 + 3));
    }
    return;
  }
  if (!FighterZero(p) || p.U8(field::kCue) == 0) StepAndEffect(call);
}
void FallUntilLanding(Caller& call, uint8_t* base) {
  call(addr::CurObj_MoveUnlessFrozen);
  if (!fighters::FallingAndLanded(call, base)) return;
  StepOn(Player(base), field::kSubState);
  call(addr::SpawnObjectType36);
}

// The special-move state: the hit pause, else the running move's routine.
inline constexpr SwitchTable kMoves{kMove, 0x83A31C30, 4, Selector::WordKept};
void SpecialMoveState(Caller& call, uint8_t* base) {
  if (fighters::specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, kMoves);
}

// The plain switches: the byte into D0.b, the entry at table + 2 x D0.w (the attack variants: D0.w doubled
// first, one entry per variant).
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F17_AttackSetupByKindA, {field::kKind, 0x83A319D4, 2, Selector::WordKept}},
    {addr::F17_AttackSetupByKindB, {field::kKind, 0x83A319DC, 2, Selector::WordKept}},
    {addr::F17_DispatchByStrengthA, {field::kStrength, 0x83A31ABC, 3, Selector::WordKept}},
    {addr::F17_DispatchByStrengthB, {field::kStrength, 0x83A31AC8, 3, Selector::WordKept}},
    {addr::F17_MoveStepsA, {field::kSubState, 0x83A31AD4, 3, Selector::WordKept}},
    {addr::F17_MoveStepsB, {field::kSubState, 0x83A31AE0, 2, Selector::WordKept}},
    {addr::F17_MoveStepsC, {field::kSubState, 0x83A31AE8, 3, Selector::WordKept}},
    {addr::F17_AttackVariantDispatchA, {field::kSubIndex, 0x83A31B2C, 7, Selector::WordDoubledKept}},
    {addr::F17_AttackVariantDispatchB, {field::kSubIndex, 0x83A31B48, 3, Selector::WordDoubledKept}},
    {addr::F17_AttackStepsA, {field::kSubState, 0x83A31B54, 5, Selector::WordKept}},
    {addr::F17_AttackStepsB, {field::kSubState, 0x83A31B68, 6, Selector::WordKept}},
    {addr::F17_RepeatRush_AirSteps, {field::kSubState, 0x83A31B80, 3, Selector::WordKept}},
    {addr::F17_RepeatRush_GroundSteps, {field::kSubState, 0x83A31B8C, 4, Selector::WordKept}},
    {addr::F17_DispatchByButtonKind, {field::kKind, 0x83A31C28, 2, Selector::WordKept}},
};
// The attack variants by fighter: fighter 0's table, or the others'.
inline constexpr SwitchTable kVariantsZero{field::kSubIndex, 0x83A31BF0, 10, Selector::WordDoubledKept};
inline constexpr SwitchTable kVariantsOther{field::kSubIndex, 0x83A31BD4, 7, Selector::WordDoubledKept};
void AttackVariantDispatchByFighter(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, FighterZero(Player(base)) ? kVariantsZero : kVariantsOther);
}

// The attacks. An attack button newly pressed starts one (its answer stands); otherwise D0 = FR = 0.
inline void OnAttackButton(Caller& call, uint8_t* base, uint32_t start) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) {
    call(start);
  } else {
    fighters::specials::Answer(base, 0);
  }
}
void CheckAirAttack(Caller& call, uint8_t* base) { OnAttackButton(call, base, addr::F17_AirAttack_Start); }
void CheckNormalAttack(Caller& call, uint8_t* base) { OnAttackButton(call, base, addr::F17_StartNormalAttack); }

// The air attack: the strength as the variant, one more while travelling.
void AirAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kFollowUpAllowed, 0);
  p.Set8(field::kPosture, kAirStance);
  p.Copy8(field::kSubIndex, field::kStrength);
  if (p.U16(pf::kVelocityX) != 0) p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + 1));
  SetAnimation(call, base, p.U8(field::kKind) != 0 ? 0x4A : 0x48, p.U8(field::kSubIndex));
  StrengthSound(call, base, uint8_t(p.U8(field::kStrength) / 2));
  fighters::specials::CountAction(base);
  fighters::specials::Answer(base, 1);
}

// The ground attack by the button's kind: the starting button word in D6 for the set-ups, stance 0.
inline constexpr SwitchTable kStartsByKind{field::kKind, 0x83A31B24, 2, Selector::WordKept, true};
void StartNormalAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDL(0, 0);
  p.Set8(field::kPosture, 0);
  fighters::DispatchState(call, base, kStartsByKind);
  fighters::specials::CountAction(base);
  fighters::specials::Answer(base, 1);
}

// The attack state: the hit pause, else the routine of the stance.
inline constexpr SwitchTable kStances{field::kPosture, 0x83A319E4, 2, Selector::WordKept};
void AttackStateRun(Caller& call, uint8_t* base) {
  if (fighters::specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, kStances);
}

// The set-ups of the medium and heavy ground attacks: the follow-up button and its far variant; with the
// stick pushed left or right the throw by its reach record first; then close or far by the gap word.
struct Setup {
  uint32_t self;
  uint16_t button;
  uint8_t far;
  uint16_t threshold;
  uint8_t reach;
  uint8_t sound;
  bool close_at_zero_gap;  // the close variant only with no gap at all
};
inline constexpr Setup kSetups[] = {
    {addr::F17_AttackSetup0020, 0x0020, 3, 0x1F, 0, 1, false},
    {addr::F17_AttackSetup0040, 0x0040, 5, 0x29, 0, 2, false},
    {addr::F17_AttackSetup0200, 0x0200, 3, 0x00, 1, 1, true},
    {addr::F17_AttackSetup0400, 0x0400, 5, 0x28, 1, 2, false},
};
void RunSetup(Caller& call, uint8_t* base, const Setup& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kFollowUpAllowed, 0);
  p.Set16(kFollowUpButton, s.button);
  p.Set8(kFarVariant, s.far);
  p.Set16(kFarGap, s.threshold);
  arc.SetDW(6, arc.DW(6) & 0x0003);
  if (arc.DW(6) != 0) {
    arc.SetDL(0, s.reach);
    call(addr::GorrathFixMoveHelperHook);
    if (arc.FR() != 0) {
      p.Set8(field::kSubIndex, kThrowVariant);
      return;
    }
  }
  const uint16_t gap = p.U16(kGap);
  const bool close = s.close_at_zero_gap ? gap == 0 : gap < s.threshold;
  p.Set8(field::kSubIndex, close ? uint8_t(s.far - 1) : s.far);
  StrengthSound(call, base, s.sound);
}

// The attack animation by stance and kind, the variant as its sub-index.
inline constexpr uint32_t kAttackAnimations = 0x83A31A6C;
void AttackStartAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDB(0, uint8_t(2 * p.U8(field::kPosture) + p.U8(field::kKind)));
  const uint16_t animation = Word(base, kAttackAnimations, arc.DW(0));
  p.Set16(kAnimation, animation);
  SetAnimation(call, base, animation, p.U8(field::kSubIndex));
}

// Every frame of an attack: a new press of the follow-up button on a frame with a cue (while allowed)
// hands the player to a new guard state or restarts the attack, far or as it was.
void AttackRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t button = p.U16(kFollowUpButton);
  if (!fighters::specials::PressRepeatWanted(call, base, button, p.U8(kFollowUpAllowed) != 0,
                                             button == kHandOverMask)) {
    return;
  }
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + kOpponentByte4A, 0);
  StrengthSound(call, base, uint8_t(p.U8(field::kStrength) / 2));
  if (p.U16(kGap) >= p.U16(kFarGap)) p.Copy8(field::kSubIndex, kFarVariant);
  SetAnimation(call, base, p.U16(kAnimation), p.U8(field::kSubIndex));
  p.Set16(pf::kFrameTimer, uint16_t(p.U16(pf::kFrameTimer) + 1));
}

// The throw: a positive cue hands the opponent over, a negative one plays the throw sound once.
void ThrowGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const int8_t cue = int8_t(p.U8(field::kCue));
  if (cue > 0) {
    StepOn(p, field::kSubState);
    arc.SetDL(0, 0);
    arc.SetDB(1, uint8_t(p.U8(pf::kFacing) ^ 1));
    arc.SetDL(2, 11);
    call(addr::Opponent_EnterState20);
  } else if (cue < 0) {
    arc.SetDL(1, FighterZero(p) ? 0x01390063 : 0x013E0068);
    arc.SetDW(3, 0x0080);
    call(addr::SoundCmd_PlayOnFacingSide);
    p.Set8(field::kCue, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// The hop: turned round unless the stick holds back, then launched.
void AttackHopStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  if ((p.U16(field::kStickInput) & 0x0001) == 0) {
    p.Set8(pf::kOpponentSide, uint8_t(p.U8(pf::kOpponentSide) ^ 1));
    p.Set8(pf::kFacing, uint8_t(p.U8(pf::kFacing) ^ 1));
  }
  p.Set16(pf::kVelocityX, 0x0480);
  p.Set16(pf::kAccelerationX, 0);
  if (!FacingZero(p)) p.Set16(pf::kVelocityX, uint16_t(-0x0480));
  p.Set16(pf::kVelocityY, 0x0200);
  p.Set16(pf::kAccelerationY, 0x0020);
  SetAnimation(call, base, 0x42, p.U8(field::kSubIndex));
}

// The turning attack: at its last frame the facing and the opponent's side turn together.
void TurningAttackRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.S16(field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDL(0, 0);
  arc.SetDB(1, uint8_t(p.U8(pf::kFacing) ^ 1));
  p.Set8(pf::kFacing, arc.DB(1));
  p.Set8(pf::kOpponentSide, arc.DB(1));
  call(addr::Player_ResetByFrameFlag);
}

}  // namespace guest::f17_moves

namespace guest {

PUGIL_FIGHTER_SWITCH(F17_AttackSetupByKindA, f17_moves::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F17_AttackSetupByKindB, f17_moves::kSwitches, 1)
PUGIL_FIGHTER_ROUTINE(F17_AttackState_Run, f17_moves::AttackStateRun)
PUGIL_FIGHTER_MEMBER(F17_AttackSetup0020, f17_moves::kSetups, 0, f17_moves::RunSetup)
PUGIL_FIGHTER_MEMBER(F17_AttackSetup0040, f17_moves::kSetups, 1, f17_moves::RunSetup)
PUGIL_FIGHTER_MEMBER(F17_AttackSetup0200, f17_moves::kSetups, 2, f17_moves::RunSetup)
PUGIL_FIGHTER_MEMBER(F17_AttackSetup0400, f17_moves::kSetups, 3, f17_moves::RunSetup)
PUGIL_FIGHTER_ROUTINE(F17_AirAttack_Start, f17_moves::AirAttackStart)
PUGIL_FIGHTER_ROUTINE(F17_Throw_Grab, f17_moves::ThrowGrab)
PUGIL_FIGHTER_ROUTINE(F17_TurningAttack_Run, f17_moves::TurningAttackRun)
PUGIL_FIGHTER_ROUTINE(F17_Attack_HopStart, f17_moves::AttackHopStart)
PUGIL_FIGHTER_ROUTINE(F17_Attack_StartAnimation, f17_moves::AttackStartAnimation)
PUGIL_FIGHTER_ROUTINE(F17_Attack_Run, f17_moves::AttackRun)
PUGIL_FIGHTER_ROUTINE(F17_Projectile_Launch, f17_moves::ProjectileLaunch)
PUGIL_FIGHTER_ROUTINE(F17_Move_CountDownThenEnd, f17_moves::CountDownThenEnd)
PUGIL_FIGHTER_ROUTINE(F17_RisingAttack_Launch, f17_moves::RisingAttackLaunch)
PUGIL_FIGHTER_LEAF(CurObj_ClampToGlobalLimit, f17_moves::ClampToGlobalLimit)
PUGIL_FIGHTER_ROUTINE(F17_ResetByFrameFlag, f17_moves::ResetByFrameFlag)
PUGIL_FIGHTER_ROUTINE(F17_RisingAttack_SpawnEffect, f17_moves::RisingAttackSpawnEffect)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_Travel, f17_moves::RepeatRushTravel)
PUGIL_FIGHTER_ROUTINE(F17_Move_StopVoiceThenEnd, f17_moves::StopVoiceThenEnd)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_PlaySound, f17_moves::RepeatRushPlaySound)
PUGIL_FIGHTER_ROUTINE(CurObj_MoveUnlessFrozen, f17_moves::MoveUnlessFrozen)
PUGIL_FIGHTER_ROUTINE(F17_CheckAirAttack, f17_moves::CheckAirAttack)
PUGIL_FIGHTER_SWITCH(F17_DispatchByStrengthA, f17_moves::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(F17_DispatchByStrengthB, f17_moves::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(F17_MoveStepsA, f17_moves::kSwitches, 4)
PUGIL_FIGHTER_ROUTINE(F17_FallUntilLanding, f17_moves::FallUntilLanding)
PUGIL_FIGHTER_SWITCH(F17_MoveStepsB, f17_moves::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(F17_MoveStepsC, f17_moves::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(F17_RisingAttack_TakeOff, f17_moves::RisingAttackTakeOff)
PUGIL_FIGHTER_ROUTINE(F17_RisingAttack_Ascend, f17_moves::RisingAttackAscend)
PUGIL_FIGHTER_ROUTINE(F17_RisingAttack_Fall, f17_moves::RisingAttackFall)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_SetupHorizontal, f17_moves::RushSetupHorizontal)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_SetupAirBoost, f17_moves::RushSetupAirBoost)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_SetupTakeOff, f17_moves::RushSetupTakeOff)
PUGIL_FIGHTER_ROUTINE(F17_StartNormalAttack, f17_moves::StartNormalAttack)
PUGIL_FIGHTER_SWITCH(F17_AttackVariantDispatchA, f17_moves::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F17_AttackVariantDispatchB, f17_moves::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F17_AttackStepsA, f17_moves::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(F17_AttackStepsB, f17_moves::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(F17_RepeatRush_AirSteps, f17_moves::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(F17_RepeatRush_GroundSteps, f17_moves::kSwitches, 12)
PUGIL_FIGHTER_ROUTINE(F17_CheckNormalAttack, f17_moves::CheckNormalAttack)
PUGIL_FIGHTER_ROUTINE(F17_AttackVariantDispatchByFighter, f17_moves::AttackVariantDispatchByFighter)
PUGIL_FIGHTER_ROUTINE(F17_RepeatRush_Run, f17_moves::RepeatRushRun)
PUGIL_FIGHTER_SWITCH(F17_DispatchByButtonKind, f17_moves::kSwitches, 13)
PUGIL_FIGHTER_ROUTINE(F17_SpecialMoveState, f17_moves::SpecialMoveState)

}  // namespace guest
