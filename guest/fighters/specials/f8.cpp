// Fighter file F8: its attack-button entries with their bodies, and the dispatchers that choose an attack
// routine by the button kind, the strength or the attack variant.
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f8 {

using fighters::field::kVelocityX;
using fighters::field::kY;

inline constexpr uint8_t kAirSpecialVariant = 6, kAirSpecialState = 10;
inline constexpr uint16_t kAirSpecialHeight = 72, kAirSpecialButton = 0x0004;
inline constexpr uint16_t kAirPunchAnimation = 72, kAirKickAnimation = 74;

namespace {

// The attack button newly pressed, decoded into its kind and strength; without one the entry answers false.
bool AttackButton(Caller& call, uint8_t* base) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) return true;
  Answer(base, 0);
  return false;
}

// The attack counted and its posture recorded.
void BeginAttack(uint8_t* base, uint8_t posture) {
  CountAction(base);
  Player(base).Set8(field::kPosture, posture);
}

// The handler of a table for the button kind.
void ByKind(Caller& call, uint8_t* base, uint32_t table, bool clear_d0) {
  DispatchState(call, base, SwitchTable{field::kKind, table, 2, Selector::Byte, clear_d0});
}

}  // namespace

void F8_StandingAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  arc.SetDW(6, p.U16(field::kButtons));
  arc.SetDW(5, p.U16(field::kStickInput));
  arc.SetDL(0, 0);
  p.Set8(field::kPosture, 0);
  ByKind(call, base, 0x83A2FD1C, false);
  Answer(base, 1);
}

void F8_CrouchingAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  CountAction(base);
  arc.SetDW(6, p.U16(field::kStickInput));
  p.Set8(field::kPosture, 2);
  ByKind(call, base, 0x83A2FD24, true);
  Answer(base, 1);
}

// In the air: the player of the second version has the strongest button, high enough and with the stick
// bit 0x0004 held, as a special case of its own; else its airborne animation by kind and strength (one
// further while moving sideways).
void F8_AirborneAttack(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  BeginAttack(base, 4);
  if (p.U8(field::kVersion) == 0) {
    ByKind(call, base, 0x83A2FC68, false);
    return;
  }
  const uint8_t strength = p.U8(field::kStrength);
  arc.SetDB(0, strength);
  if (strength == 4 && p.U16(kY) >= kAirSpecialHeight && (p.U16(field::kButtons) & kAirSpecialButton) != 0) {
    p.Set8(field::kSubIndex, kAirSpecialVariant);
    p.Set8(field::kState, kAirSpecialState);
    Answer(base, -1);
    return;
  }
  p.Set8(field::kSubIndex, strength);
  arc.SetDW(1, p.U8(field::kKind) == 0 ? kAirPunchAnimation : kAirKickAnimation);
  arc.SetDB(0, uint8_t(strength + (p.U16(kVelocityX) != 0 ? 1 : 0)));
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}

void F8_AttackEntryStanding(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_StandingAttack);
}
void F8_AttackEntryCrouching(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_CrouchingAttack);
}
void F8_AttackEntryAirborne(Caller& call, uint8_t* base) {
  if (AttackButton(call, base)) call(addr::F8_AirborneAttack);
}

// The variant dispatcher whose table holds a second row of variants for the player of the second version.
inline constexpr uint8_t kVersionVariants = 6;
void F8_DispatchVariantD(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t variant = uint8_t(p.U8(field::kSubIndex) + (p.U8(field::kVersion) != 0 ? kVersionVariants : 0));
  DispatchState(call, base, {0x83A2FD4C, 12}, variant, Selector::ByteTimesFour);
}

// The one-line dispatchers: by strength, by kind (two entries each) and by variant (four bytes each).
inline constexpr SwitchRoutine kDispatchers[] = {
    {addr::F8_DispatchStrengthA, {field::kStrength, 0x83A2FC38, 3}},
    {addr::F8_DispatchStrengthB, {field::kStrength, 0x83A2FC44, 3}},
    {addr::F8_DispatchStrengthC, {field::kStrength, 0x83A2FC50, 3}},
    {addr::F8_DispatchStrengthD, {field::kStrength, 0x83A2FC5C, 3}},
    {addr::F8_DispatchKindA, {field::kKind, 0x83A2FE0C, 2}},
    {addr::F8_DispatchKindB, {field::kKind, 0x83A2FE14, 2}},
    {addr::F8_DispatchVariantA, {field::kSubIndex, 0x83A2FC8C, 6, Selector::ByteTimesFour}},
    {addr::F8_DispatchVariantB, {field::kSubIndex, 0x83A2FCA4, 6, Selector::ByteTimesFour}},
    {addr::F8_DispatchVariantC, {field::kSubIndex, 0x83A2FD2C, 6, Selector::ByteTimesFour}},
};


// The attack selectors of the standing and crouching rows: the first variant stored, then the rule of
// the player's version (the gap word against a threshold) or the other rule (a bit of D5 or D6 masked in
// place); a rule that fires gives the other variant. The strength sound plays always, or only when the
// rule fired. Two standing selectors first turn the attack into a throw when a horizontal bit is held in
// D6 and the opponent is inside their reach record.
enum class Gap : uint8_t { Never, AtLeast, Below };
enum class Bit : uint8_t { D5Word, D5Stick, D5Byte, D6Word };
struct AttackSelector {
  uint32_t self;
  int8_t throw_record;  // -1: no throw test
  uint8_t first, version_first;
  uint8_t other;
  Gap gap;
  uint16_t threshold;
  Bit reg;
  uint8_t bit;
  bool fires_when_set;
  uint8_t sound;
  bool sound_when_fired;
};
inline constexpr uint32_t kGap = 0x182;
inline constexpr uint8_t kThrowVariant = 6;
inline void RunSelector(Caller& call, uint8_t* base, const AttackSelector& s) {
  const Player p(base);
  Arc arc(base);
  if (s.throw_record >= 0) {
    arc.SetDW(6, arc.DW(6) & 0x0003);
    if (arc.DW(6) != 0) {
      arc.SetDL(0, uint32_t(s.throw_record));
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        p.Set8(field::kSubIndex, uint8_t(kThrowVariant + s.throw_record));
        return;
      }
    }
  }
  const bool version = p.U8(field::kVersion) != 0;
  p.Set8(field::kSubIndex, version ? s.version_first : s.first);
  bool fired = false;
  if (version) {
    const uint16_t gap = p.U16(kGap);
    fired = (s.gap == Gap::AtLeast && gap >= s.threshold) || (s.gap == Gap::Below && gap < s.threshold);
  } else {
    bool set = false;
    if (s.reg == Bit::D5Byte) {
      arc.SetDB(5, uint8_t(arc.DB(5) & s.bit));
      set = arc.DB(5) != 0;
    } else {
      const int reg = s.reg == Bit::D6Word ? 6 : 5;
      if (s.reg == Bit::D5Stick) arc.SetDW(5, p.U16(field::kStickInput));
      arc.SetDW(reg, arc.DW(reg) & s.bit);
      set = arc.DW(reg) != 0;
    }
    fired = set == s.fires_when_set;
  }
  if (fired) p.Set8(field::kSubIndex, s.other);
  if (s.sound_when_fired && !fired) return;
  arc.SetDL(0, s.sound);
  call(addr::SoundCmd_PlayStrengthSound);
}
inline constexpr AttackSelector kSelectors[] = {
    {addr::F8_SelectRow0PunchLight, -1, 0, 0, 1, Gap::AtLeast, 21, Bit::D5Word, 0x01, false, 0, false},
    {addr::F8_SelectRow0PunchMedium, 0, 2, 2, 3, Gap::AtLeast, 48, Bit::D5Stick, 0x01, false, 1, false},
    {addr::F8_SelectRow0PunchHeavy, 1, 4, 4, 5, Gap::AtLeast, 60, Bit::D5Stick, 0x01, false, 2, false},
    {addr::F8_SelectRow0KickLight, -1, 0, 0, 1, Gap::AtLeast, 51, Bit::D5Byte, 0x02, true, 0, false},
    {addr::F8_SelectRow0KickMedium, -1, 2, 2, 3, Gap::AtLeast, 56, Bit::D5Byte, 0x01, false, 1, false},
    {addr::F8_SelectRow0KickHeavy, -1, 4, 4, 5, Gap::AtLeast, 66, Bit::D5Byte, 0x01, false, 2, false},
    {addr::F8_SelectRow2PunchLight, -1, 0, 0, 1, Gap::AtLeast, 47, Bit::D6Word, 0x01, false, 0, false},
    {addr::F8_SelectRow2PunchMedium, -1, 2, 2, 3, Gap::AtLeast, 47, Bit::D6Word, 0x01, false, 1, false},
    {addr::F8_SelectRow2PunchHeavy, -1, 4, 4, 5, Gap::Never, 0, Bit::D6Word, 0x01, false, 2, false},
    {addr::F8_SelectRow2KickLight, -1, 1, 1, 0, Gap::Never, 0, Bit::D6Word, 0x01, true, 0, true},
    {addr::F8_SelectRow2KickMedium, -1, 3, 3, 2, Gap::Below, 60, Bit::D6Word, 0x01, true, 1, true},
    {addr::F8_SelectRow2KickHeavy, -1, 5, 4, 4, Gap::Never, 0, Bit::D6Word, 0x01, true, 1, true},
};

// The airborne selectors: the diving attack from high enough with the stick bit 0x0004 held (the punch
// only at the strongest strength) enters state 10; else the strength's sub-index, one further while
// moving sideways.
struct AirSelector {
  uint32_t self;
  uint16_t animation;
  bool dive_needs_strongest;
  bool dive_by_strength;  // the dive's sub-index is strength / 2 + 6 (else 6)
};
inline void RunAirSelector(Caller& call, uint8_t* base, const AirSelector& s) {
  const Player p(base);
  Arc arc(base);
  const uint8_t strength = p.U8(field::kStrength);
  arc.SetDW(1, s.animation);
  arc.SetDB(0, strength);
  const bool dive = (!s.dive_needs_strongest || strength == 4) && p.U16(kY) >= kAirSpecialHeight &&
                    (p.U16(field::kButtons) & kAirSpecialButton) != 0;
  if (dive) {
    arc.SetDB(0, uint8_t(kAirSpecialVariant + (s.dive_by_strength ? strength / 2 : 0)));
    call(addr::Player_SetAnimation);
    p.Set8(field::kState, kAirSpecialState);
    Answer(base, -1);
    return;
  }
  if (p.U16(kVelocityX) != 0) arc.SetDB(0, uint8_t(strength + 1));
  p.Set8(field::kSubIndex, arc.DB(0));
  call(addr::Player_SetAnimation);
  Answer(base, 1);
}
inline constexpr AirSelector kAirSelectors[] = {
    {addr::F8_SelectRow4Punch, kAirPunchAnimation, true, false},
    {addr::F8_SelectRow4Kick, kAirKickAnimation, false, true},
};

// The first state of a standing or crouching attack: its animation by posture and kind, the variant as
// the sub-index.
inline constexpr uint32_t kAttackAnimations = 0x83A2FC10u;
void F8_StartAttackAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + p.U8(field::kPosture) * 2u + p.U8(field::kKind)));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}
// The attack animated to its last frame, which ends it.
void F8_AnimateAttackToEnd(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  call(Player(base).S16(field::kFrameWord) < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}


// The throws of the two standing selectors and the travelling attack.
using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kFacing;
using fighters::field::kFrameCountdown;
using fighters::field::kFrameTimer;
using fighters::field::kOpponentSide;
using fighters::field::kVelocityY;

inline constexpr uint16_t kThrowAnimation = 64, kTravelAnimation = 70;
inline constexpr uint8_t kHoldFrames = 180, kNoHitCue = 0x85;
inline constexpr uint32_t kHoldHitSound = 0x0111004Du, kHoldSound = 0x01560080u, kThrowSound = 0x01390063u;
inline constexpr uint32_t kTravelSpeeds = 0x83A2FC18u;  // signed words by strength

// A count byte one less, FA = the old value XOR the new one; true when it reached 0.
bool CountDownWithFlag(uint8_t* base, uint32_t byte) {
  const Player p(base);
  const uint8_t before = p.U8(byte), left = uint8_t(before - 1);
  p.Set8(byte, left);
  Arc(base).SetFA(int32_t(before ^ left));
  return left == 0;
}

void AnimateVariant(Caller& call, uint8_t* base, uint16_t animation) {
  Arc arc(base);
  arc.SetDW(1, animation);
  arc.SetDB(0, Player(base).U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// The hold: the opponent's struggle and the player's hit rhythm drawn, 180 frames.
void F8_HoldThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDL(0, 37);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDL(0, 12);
  arc.SetDL(1, 7);
  call(addr::CurObj_SetRandomTimer);
  p.Set8(kFrameCountdown, kHoldFrames);
  AnimateVariant(call, base, kThrowAnimation);
}

// One frame of the hold: run out or broken free, the opponent is let go; on a marked frame (not 0x85)
// the held hit, which may end the hold itself.
void F8_HoldThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const auto release = [&] {
    arc.SetDB(1, p.U8(kFacing));
    call(addr::Opponent_EnterHeldState);
    call(addr::Player_ResetByFrameFlag);
  };
  if (CountDownWithFlag(base, kFrameCountdown)) return release();
  call(addr::Opponent_CountDownWord7C);
  if (arc.FR() != 0) return release();
  call(addr::CurObj_CountDownWord7C);
  if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
  arc.SetFA(0);
  const uint8_t cue = p.U8(field::kCue);
  if (cue == 0 || cue == kNoHitCue) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDL(2, 10);
  arc.SetDL(3, 2);
  arc.SetDW(5, 86);
  arc.SetDW(4, uint16_t(p.U8(kFacing) != 0 ? 32 : -32));
  arc.SetDL(6, kHoldHitSound);
  arc.SetFA(0);
  call(addr::Player_ApplyHeldHit);
  if (arc.FR() != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  arc.SetDL(1, kHoldSound);
  call(addr::SoundCmd_PlayObjectSound);
  call(addr::CurObj_StepAnimation);
}

// The grip: the player faces away from the stick's bit 0x0001, the opponent the other way.
void F8_ThrowGrip(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set8(kFacing, 1);
  if ((p.U16(field::kButtons) & 0x0001) != 0) p.Set8(kFacing, 0);
  vela::Store8(base, p.Opponent() + kFacing, uint8_t(p.U8(kFacing) ^ 1));
  AnimateVariant(call, base, kThrowAnimation);
}

// The release on the first marked frame: the opponent thrown into state 20.
void F8_ThrowRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(field::kCue) != 0) {
    StepOn(p, field::kSubState);
    arc.SetDL(1, kThrowSound);
    call(addr::SoundCmd_PlayObjectSound);
    arc.SetDL(0, 0);
    arc.SetDL(2, 12);
    arc.SetDL(1, 0);
    arc.SetDB(1, uint8_t(p.U8(kFacing) ^ 1));
    call(addr::Opponent_EnterState20);
  }
  call(addr::CurObj_StepAnimation);
}

// The throw's end: on the last frame the player turns round.
void F8_ThrowEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.S16(field::kFrameWord) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  arc.SetDB(1, uint8_t(p.U8(kFacing) ^ 1));
  p.Set8(kFacing, arc.DB(1));
  p.Set8(kOpponentSide, arc.DB(1));
  call(addr::Player_ResetByFrameFlag);
}

// The travelling attack: the strength's speed with a push of 1.0, both towards the facing.
void F8_TravellingAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set16(kVelocityX, vela::Load16(base, GA(kTravelSpeeds) + p.U8(field::kStrength)));
  p.Set16(kAccelerationX, 0x0100);
  Arc(base).SetFA(0);
  if (p.U8(kFacing) == 0) {
    p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
    p.Set16(kAccelerationX, uint16_t(-p.S16(kAccelerationX)));
  }
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
  AnimateVariant(call, base, kTravelAnimation);
}


// The shot moves: the start (voice countdown, throwing animation by the move's strength), the spawn of
// the shot object on the move's marker, the recovery with its delayed voice, and the super flash.
inline constexpr uint32_t kVoiceCountdown = 0x1B, kLiveShot = 0x1D4;
inline constexpr uint8_t kVoiceDelay = 10;
inline constexpr uint32_t kShotSound = 0x01560080u;
struct ShotStart {
  uint32_t self;
  uint32_t strength;  // the move's strength byte
  uint8_t first_sub_index;
  uint16_t animation;
};
inline void RunShotStart(Caller& call, uint8_t* base, const ShotStart& s) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDL(1, kShotSound);
  call(addr::SoundCmd_PlayObjectSound);
  p.Set8(kVoiceCountdown, kVoiceDelay);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t((p.U8(s.strength) >> 1) + s.first_sub_index));
  arc.SetDW(1, s.animation);
  call(addr::Player_SetAnimation);
}
inline constexpr ShotStart kShotStarts[] = {
    {addr::F8_Move8ShotStart, 0x9D, 0, 86},
    {addr::F8_Move0ShotStart, 0x83, 0, 76},
    {addr::F8_Move2ShotStart, 0x87, 3, 76},
};

// The shot object's fields.
namespace shot {
inline constexpr uint32_t kActive = 0x00, kX = 0x08, kY = 0x0C, kFacing = 0x12, kType = 0x20, kParameter = 0x21;
inline constexpr uint32_t kOwner = 0x28;
}  // namespace shot
struct ShotSpawn {
  uint32_t self;
  uint8_t marker;
  uint8_t type;
  uint32_t strength;  // the move's strength byte, the shot's parameter ...
  uint8_t parameter_plus;  // ... plus this
  bool recovery_by_rules;  // the recovery time from the rule tables
};
inline void RunShotSpawn(Caller& call, uint8_t* base, const ShotSpawn& s) {
  const Player p(base);
  Arc arc(base);
  const uint8_t marker = p.U8(field::kCue);
  arc.SetFA(marker);
  arc.SetFR(int32_t(marker) - int32_t(s.marker));
  if (marker == s.marker) {
    StepOn(p, field::kSubState);
    call(addr::Obj_AllocFromList5C3);
    if (arc.FR() != 0) {
      const uint32_t object = arc.A(4);
      vela::Store8(base, object + shot::kActive, 1);
      vela::Store8(base, object + shot::kType, s.type);
      vela::Store16(base, object + shot::kX, p.U16(fighters::field::kX));
      vela::Store16(base, object + shot::kY, p.U16(kY));
      vela::Store8(base, object + shot::kFacing, p.U8(kFacing));
      vela::Store8(base, object + shot::kParameter, uint8_t(p.U8(s.strength) + s.parameter_plus));
      vela::Store16(base, object + shot::kOwner, uint16_t(arc.A(6)));
      p.Set16(kLiveShot, uint16_t(object));
    }
    if (s.recovery_by_rules) {
      call(p.U8(field::kVersion) != 0 ? addr::Player_PickTableByRulesH : addr::Player_PickTableByRules);
    }
  }
  call(addr::CurObj_StepAnimation);
}
inline constexpr ShotSpawn kShotSpawns[] = {
    {addr::F8_Move8ShotSpawn, 4, 2, 0x9D, 6, false},
    {addr::F8_Move0ShotSpawn, 1, 1, 0x83, 0, true},
    {addr::F8_Move2ShotSpawn, 1, 2, 0x87, 0, false},
};

// The recovery: its time counted, the voice once its delay has passed.
inline constexpr uint16_t kVoice = 126, kVoiceSide1 = 340;
void F8_ShotRecovery(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (CountDown(p, kFrameCountdown)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  arc.SetFA(0);
  if (int8_t(p.U8(kVoiceCountdown)) >= 0) {
    p.Set8(kVoiceCountdown, uint8_t(p.U8(kVoiceCountdown) - 1));
    if (int8_t(p.U8(kVoiceCountdown)) < 0) {
      call(addr::SaveArcadeRegisters);
      arc.SetDL(1, 0);
      arc.SetDW(1, p.U8(field::kSideIndex) != 0 ? kVoiceSide1 : kVoice);
      arc.SetDL(2, p.U8(kFacing) != 0 ? 0x00050010u : 0x00062010u);
      arc.SetDB(2, 16);
      arc.SetDL(3, 0x02800200u);
      call(addr::SoundCmd_RequestFromRegisters);
      call(addr::RestoreArcadeRegisters);
    }
  }
  call(addr::CurObj_StepAnimation);
}

// The super move's flash on marker 4, without an animation step in that frame.
void F8_SuperFlashOnMarker(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t marker = p.U8(field::kCue);
  Arc(base).SetFA(marker);
  if (marker != 4) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, field::kSubState);
  call(addr::Player_StartSuperMove);
}


// The cross-over's, the flight's and the poses' steps.
inline constexpr uint32_t kCrossCountdown = 0x91, kFlightDirection = 0x93, kAppearCountdown = 0x94;
inline constexpr uint32_t kAppeared = 0x95, kFlightTable = 0x30;
inline constexpr uint16_t kCrossAnimation = 84, kLandingAnimation = 10;
inline constexpr uint32_t kAppearSound = 0x01920191u, kPoseSound = 0x01A30195u;
inline constexpr uint32_t kPoseWaitRam = 0x3A4;
inline constexpr uint32_t kBobTablePointer = 0x83B3E8C8u;

// The animation stepped; true when the frame it shows has a non-zero image word.
bool StepShowsImage(Caller& call, uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  Arc(base).SetFA(0);
  return Player(base).U16(field::kFrameWord) != 0;
}

void F8_CrossOverFade(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!StepShowsImage(call, base)) return;
  StepOn(p, field::kSubState);
  p.Set8(kCrossCountdown, 12);
  p.Set8(kAppearCountdown, 8);
  Arc arc(base);
  arc.SetDW(1, kCrossAnimation);
  arc.SetDL(0, 2);
  call(addr::Player_SetAnimation);
}
void F8_CrossOverAppear(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(kAppeared) == 0) {
    Arc(base).SetDL(1, kAppearSound);
    call(addr::SoundCmd_PlayObjectSound);
    p.Set8(kAppeared, 1);
  }
  if (CountDown(p, kAppearCountdown)) StepOn(p, field::kSubState);
}
void F8_CrossOverEnd(Caller& call, uint8_t* base) {
  if (StepShowsImage(call, base)) call(addr::Player_EnterState0);
}

// The flight along its table's direction until it lands, then a short wait in the landing animation.
void F8_FlightStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetA(0, vela::Load32(base, p.at() + kFlightTable));
  arc.SetDB(0, p.U8(kFlightDirection));
  call(addr::CurObj_MoveByTableStep);
  if (!fighters::Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(fighters::field::kAirborne, 0);
  p.Set8(fighters::field::kSpecialStarted, 0);
  p.Set8(fighters::field::kByte1B2, 0);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kFrameCountdown, 7);
  arc.SetDW(1, kLandingAnimation);
  call(addr::Player_SetAnimationFirst);
}
void F8_LandingWait(Caller& call, uint8_t* base) {
  if (CountDownWithFlag(base, kFrameCountdown)) call(addr::Player_ResetByFrameFlag);
}

// The pose steps.
void F8_MarkerSoundStep(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(field::kCue) != 0) {
    StepOn(p, field::kSubState);
    arc.SetDB(0, uint8_t(p.U8(kFacing) ^ 1));
    arc.SetDL(1, kPoseSound);
    arc.SetDW(3, 160);
    call(addr::SoundCmd_PlaySideVariant);
  }
  call(addr::CurObj_StepAnimation);
}
void F8_PoseWaitStart(Caller&, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.Ram8(kPoseWaitRam) != 0) return;
  StepOn(p, field::kSubSubState);
  p.Set8(kFrameCountdown, 60);
}
void F8_PoseTurnOnMarker(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(0);
  if (p.U8(field::kCue) != 0) p.Set8(kFacing, uint8_t(p.U8(kFacing) ^ 1));
  call(addr::CurObj_StepAnimation);
}
// The bob: one entry of the 32-entry table per frame, its first word a vertical step of word/256 pixels.
void F8_PoseBob(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U16(field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint8_t index = p.U8(kFrameCountdown);
  p.Set8(kFrameCountdown, uint8_t((index + 1) & 0x1F));
  const uint32_t entry = vela::Load32(base, GA(kBobTablePointer)) + uint32_t(int32_t(int8_t(index)) * 4);
  arc.SetA(0, entry);
  arc.SetDL(0, uint32_t(int32_t(int16_t(vela::Load16(base, entry))) * 256));
  p.Set32(kY, vela::Load32(base, p.at() + kY) + arc.DL(0));
}


// The cross-over's start, countdown and placement, the flight's set-up and the timed step with a random
// follow-up.
inline constexpr uint32_t kCrossStrength = 0x8B, kCrossTarget = 0x8E;
inline constexpr uint32_t kCrossDistances = 0x83A2FB64u, kFlightDirections = 0x83A2FCCCu;
inline constexpr uint32_t kFlightTablePointer = 0x83B3E8E8u;

void F8_CrossOverStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  p.Set8(kAppeared, 0);
  arc.SetA(0, p.Opponent());
  p.Set16(kCrossTarget, vela::Load16(base, p.Opponent() + fighters::field::kX));
  arc.SetDW(1, kCrossAnimation);
  arc.SetDL(0, 0);
  call(addr::Player_SetAnimation);
  arc.SetDL(1, kShotSound);
  call(addr::SoundCmd_PlayObjectSound);
  arc.SetDL(1, kAppearSound);
  call(addr::SoundCmd_PlayObjectSound);
  call(addr::F8_CrossOverFade);
}

void F8_CrossOverCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kAppeared) == 0) {
    if (!CountDown(p, kCrossCountdown)) return;
    call(addr::F8_CrossOverTargetX);
    p.Set16(fighters::field::kX, arc.DW(0));
  }
  call(addr::F8_CrossOverAppear);
}

// The placement: the strength's distance beyond the target, on the side away from where the fighter
// stood (standing on the target counts as left of it); a distance of 0 keeps the x where it is.
void F8_CrossOverTargetX(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(0, vela::Load16(base, GA(kCrossDistances) + p.U8(kCrossStrength)));
  if (arc.DW(0) == 0) {
    call(addr::CurObj_LoadXWord);
    return;
  }
  arc.SetDW(1, uint16_t(p.U16(kCrossTarget) - p.U16(fighters::field::kX)));
  if (int16_t(arc.DW(1)) < 0) arc.SetDW(0, uint16_t(-arc.DW(0)));
  arc.SetDW(0, uint16_t(arc.DW(0) + p.U16(kCrossTarget)));
  arc.SetDW(1, arc.DW(0));
}

void F8_SetFlightDirection(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  p.Set32(kFlightTable, vela::Load32(base, GA(kFlightTablePointer)));
  const bool facing = p.U8(kFacing) != 0;
  if (p.U8(field::kVersion) == 0) {
    p.Set8(kFlightDirection, 22);
    if (p.U8(field::kKind) != 0) {
      p.Set8(kFlightDirection, vela::Load8(base, GA(kFlightDirections) + (p.U8(field::kStrength) >> 1)));
    }
    if (facing) p.Set8(kFlightDirection, uint8_t(32 - p.U8(kFlightDirection)));
    return;
  }
  const bool kick = p.U8(field::kKind) != 0;
  p.Set8(kFlightDirection, kick ? (facing ? 11 : 21) : (facing ? 10 : 22));
  arc.SetDW(1, kick ? kAirKickAnimation : kAirPunchAnimation);
  arc.SetDL(0, 6);
  call(addr::Player_SetAnimation);
  call(addr::F8_FlightStep);
}

// The timed step: when its time runs out the move goes on to one of two follow-ups, the second by a
// random bit of a mask that the freeze flag and the rank bytes choose.
inline constexpr uint32_t kFollowUpFlag = 0x1A0, kSecondFollowUp = 0x163, kRank = 0x39C;
inline constexpr uint32_t kFreezeRam = 0x496, kSequenceDoneRam = 0x593, kRankRam = 0x6DB;
inline constexpr uint16_t kFollowUpAnimation = 78;
void F8_RandomFollowUpChoice(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (!CountDown(p, kFrameCountdown)) {
    call(addr::DebugOutputSink);
    return;
  }
  StepOn(p, field::kSubSubState);
  p.Set8(kFollowUpFlag, 1);
  vela::Store8(base, arc.A(5) + kSequenceDoneRam, 1);
  uint16_t mask = 0x5555;
  if (p.Ram8(kFreezeRam) == 0) mask = int8_t(uint8_t(p.U8(kRank) - p.Ram8(kRankRam))) > 0 ? 0xEF77 : 0x1088;
  call(addr::Arcade_RandomByte);
  const unsigned n = arc.DW(0) & 0x0F;
  arc.SetDW(1, kFollowUpAnimation);
  arc.SetDL(0, 0);
  if ((mask >> n) & 1u) {
    StepOn(p, field::kSubSubState);
    p.Set8(kSecondFollowUp, 1);
    arc.SetDL(0, 1);
  }
  call(addr::Player_SetAnimation);
}

// The state dispatchers: the sub-state (or sub-sub-state) byte through the table.
inline constexpr SwitchRoutine kStateDispatchers[] = {
    {addr::F8_DispatchStateA, {field::kSubState, 0x83A2FC70, 2}},
    {addr::F8_DispatchStateB, {field::kSubState, 0x83A2FC78, 2}},
    {addr::F8_DispatchStateC, {field::kSubState, 0x83A2FC80, 3}},
    {addr::F8_DispatchStateD, {field::kSubState, 0x83A2FCBC, 4}},
    {addr::F8_DispatchStateE, {field::kSubState, 0x83A2FCD0, 3}},
    {addr::F8_DispatchStateF, {field::kSubState, 0x83A2FCDC, 3}},
    {addr::F8_DispatchStateG, {field::kSubState, 0x83A2FCE8, 3}},
    {addr::F8_DispatchStateH, {field::kSubState, 0x83A2FCF4, 5}},
    {addr::F8_DispatchStateI, {field::kSubState, 0x83A2FD78, 3}},
    {addr::F8_DispatchSubStateJ, {field::kSubSubState, 0x83A2FD84, 4}},
    {addr::F8_DispatchStateK, {field::kSubState, 0x83A2FE1C, 1}},
};

}  // namespace guest::fighters::specials::f8

namespace guest {

namespace f8_specials = fighters::specials::f8;

PUGIL_FIGHTER_MEMBER(F8_SelectRow0PunchLight, f8_specials::kSelectors, 0, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow0PunchMedium, f8_specials::kSelectors, 1, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow0PunchHeavy, f8_specials::kSelectors, 2, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow0KickLight, f8_specials::kSelectors, 3, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow0KickMedium, f8_specials::kSelectors, 4, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow0KickHeavy, f8_specials::kSelectors, 5, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2PunchLight, f8_specials::kSelectors, 6, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2PunchMedium, f8_specials::kSelectors, 7, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2PunchHeavy, f8_specials::kSelectors, 8, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2KickLight, f8_specials::kSelectors, 9, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2KickMedium, f8_specials::kSelectors, 10, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow2KickHeavy, f8_specials::kSelectors, 11, f8_specials::RunSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow4Punch, f8_specials::kAirSelectors, 0, f8_specials::RunAirSelector)
PUGIL_FIGHTER_MEMBER(F8_SelectRow4Kick, f8_specials::kAirSelectors, 1, f8_specials::RunAirSelector)
PUGIL_FIGHTER_ROUTINE(F8_StartAttackAnimation, f8_specials::F8_StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F8_AnimateAttackToEnd, f8_specials::F8_AnimateAttackToEnd)
PUGIL_FIGHTER_ROUTINE(F8_HoldThrowStart, f8_specials::F8_HoldThrowStart)
PUGIL_FIGHTER_ROUTINE(F8_HoldThrowStep, f8_specials::F8_HoldThrowStep)
PUGIL_FIGHTER_ROUTINE(F8_ThrowGrip, f8_specials::F8_ThrowGrip)
PUGIL_FIGHTER_ROUTINE(F8_ThrowRelease, f8_specials::F8_ThrowRelease)
PUGIL_FIGHTER_ROUTINE(F8_ThrowEnd, f8_specials::F8_ThrowEnd)
PUGIL_FIGHTER_ROUTINE(F8_TravellingAttackStart, f8_specials::F8_TravellingAttackStart)
PUGIL_FIGHTER_ROUTINE(F8_MarkerSoundStep, f8_specials::F8_MarkerSoundStep)
PUGIL_FIGHTER_ROUTINE(F8_FlightStep, f8_specials::F8_FlightStep)
PUGIL_FIGHTER_ROUTINE(F8_LandingWait, f8_specials::F8_LandingWait)
PUGIL_FIGHTER_ROUTINE(F8_PoseWaitStart, f8_specials::F8_PoseWaitStart)
PUGIL_FIGHTER_ROUTINE(F8_PoseTurnOnMarker, f8_specials::F8_PoseTurnOnMarker)
PUGIL_FIGHTER_ROUTINE(F8_PoseBob, f8_specials::F8_PoseBob)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverFade, f8_specials::F8_CrossOverFade)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverEnd, f8_specials::F8_CrossOverEnd)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverAppear, f8_specials::F8_CrossOverAppear)
PUGIL_FIGHTER_MEMBER(F8_Move8ShotStart, f8_specials::kShotStarts, 0, f8_specials::RunShotStart)
PUGIL_FIGHTER_MEMBER(F8_Move8ShotSpawn, f8_specials::kShotSpawns, 0, f8_specials::RunShotSpawn)
PUGIL_FIGHTER_MEMBER(F8_Move0ShotStart, f8_specials::kShotStarts, 1, f8_specials::RunShotStart)
PUGIL_FIGHTER_MEMBER(F8_Move0ShotSpawn, f8_specials::kShotSpawns, 1, f8_specials::RunShotSpawn)
PUGIL_FIGHTER_ROUTINE(F8_ShotRecovery, f8_specials::F8_ShotRecovery)
PUGIL_FIGHTER_MEMBER(F8_Move2ShotStart, f8_specials::kShotStarts, 2, f8_specials::RunShotStart)
PUGIL_FIGHTER_MEMBER(F8_Move2ShotSpawn, f8_specials::kShotSpawns, 2, f8_specials::RunShotSpawn)
PUGIL_FIGHTER_ROUTINE(F8_SuperFlashOnMarker, f8_specials::F8_SuperFlashOnMarker)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthA, f8_specials::kDispatchers, 0)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthB, f8_specials::kDispatchers, 1)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthC, f8_specials::kDispatchers, 2)
PUGIL_FIGHTER_SWITCH(F8_DispatchStrengthD, f8_specials::kDispatchers, 3)
PUGIL_FIGHTER_ROUTINE(F8_AirborneAttack, f8_specials::F8_AirborneAttack)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantA, f8_specials::kDispatchers, 6)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantB, f8_specials::kDispatchers, 7)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryAirborne, f8_specials::F8_AttackEntryAirborne)
PUGIL_FIGHTER_ROUTINE(F8_StandingAttack, f8_specials::F8_StandingAttack)
PUGIL_FIGHTER_ROUTINE(F8_CrouchingAttack, f8_specials::F8_CrouchingAttack)
PUGIL_FIGHTER_SWITCH(F8_DispatchVariantC, f8_specials::kDispatchers, 8)
PUGIL_FIGHTER_ROUTINE(F8_DispatchVariantD, f8_specials::F8_DispatchVariantD)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryStanding, f8_specials::F8_AttackEntryStanding)
PUGIL_FIGHTER_ROUTINE(F8_AttackEntryCrouching, f8_specials::F8_AttackEntryCrouching)
PUGIL_FIGHTER_SWITCH(F8_DispatchKindA, f8_specials::kDispatchers, 4)
PUGIL_FIGHTER_SWITCH(F8_DispatchKindB, f8_specials::kDispatchers, 5)

PUGIL_FIGHTER_SWITCH(F8_DispatchStateA, f8_specials::kStateDispatchers, 0)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateB, f8_specials::kStateDispatchers, 1)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateC, f8_specials::kStateDispatchers, 2)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateD, f8_specials::kStateDispatchers, 3)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateE, f8_specials::kStateDispatchers, 4)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateF, f8_specials::kStateDispatchers, 5)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateG, f8_specials::kStateDispatchers, 6)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateH, f8_specials::kStateDispatchers, 7)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateI, f8_specials::kStateDispatchers, 8)
PUGIL_FIGHTER_SWITCH(F8_DispatchSubStateJ, f8_specials::kStateDispatchers, 9)
PUGIL_FIGHTER_SWITCH(F8_DispatchStateK, f8_specials::kStateDispatchers, 10)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverStart, f8_specials::F8_CrossOverStart)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverCountdown, f8_specials::F8_CrossOverCountdown)
PUGIL_FIGHTER_ROUTINE(F8_CrossOverTargetX, f8_specials::F8_CrossOverTargetX)
PUGIL_FIGHTER_ROUTINE(F8_SetFlightDirection, f8_specials::F8_SetFlightDirection)
PUGIL_FIGHTER_ROUTINE(F8_RandomFollowUpChoice, f8_specials::F8_RandomFollowUpChoice)

}  // namespace guest
