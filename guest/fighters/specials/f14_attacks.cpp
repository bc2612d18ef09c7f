// Fighter file F14's attacks and dispatch routines: the attack starts of the three postures with their
// begin routines, the set-ups that choose an attack's variant by button, distance and throw test, the
// attack's first sub-state and its frame routine with the one attack that repeats, the pose selection with
// the match-up approach, and the small routines that run the file's tables by a state byte.
#include "guest/fighters/specials/special_frame.h"

namespace guest::f14_attacks {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
using fighters::specials::StepOn;
using attacks::Animate;
using attacks::Width;
namespace field = fighters::specials::field;
namespace common = fighters::field;

// The player fields of this file's attacks.
inline constexpr uint32_t kFacing = common::kFacing, kVelocityX = common::kVelocityX;
inline constexpr uint32_t kRepeatMask = 0x80;       // a word: the button whose new press repeats the attack
inline constexpr uint32_t kAttackAnimation = 0x82;  // a word
inline constexpr uint32_t kRepeatAllowed = 0x84, kRepeatVariant = 0x85;
inline constexpr uint32_t kRepeatGap = 0x86;        // a word: the gap from which a repeat takes +0x85
inline constexpr uint32_t kGap = 0x182;             // a word: the gap to the opponent
inline constexpr uint32_t kOpponentHitMark = 0x4A;
inline constexpr uint32_t kMatchupStep = 0x88;
inline constexpr uint32_t kPoseVariant = 0x9C, kPoseByte9D = 0x9D, kApproachExtra = 0xA3;
inline constexpr uint32_t kMatchupObject = 0x2C6;   // a word: the match-up object's work RAM offset
inline constexpr uint32_t kMargin = 0x39C;
inline constexpr uint32_t kApproachObject = 0xE2;   // a word of the opponent

// Work RAM bytes.
inline constexpr uint32_t kPoseShown = 0x593, kMarginBase = 0x6DB, kMatchupAllowed = 0x3AB, kMatchupSignal = 0x497;

inline constexpr uint32_t kAnimations = 0x83A30F14;
inline constexpr uint16_t kHorizontal = 0x0003, kDown = 0x0004;
inline constexpr uint16_t kHandOverMask = 0x0100;

inline void Answer(uint8_t* base, int32_t value) { fighters::specials::Answer(base, value); }
inline void StrengthSound(Caller& call, uint8_t* base, uint8_t strength) {
  Arc(base).SetDL(0, strength);
  call(addr::SoundCmd_PlayStrengthSound);
}

// ---- The dispatch routines: each runs its table of the game's data by one byte of the player.

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F14_AttackKindRunA, {field::kKind, 0x83A30EA0, 2, Selector::WordKept}},
    {addr::F14_AttackStrengthRunA, {field::kStrength, 0x83A30FA4, 3, Selector::WordKept}},
    {addr::F14_AttackStrengthRunB, {field::kStrength, 0x83A30FB0, 3, Selector::WordKept}},
    {addr::F14_SequenceRunA, {field::kSubState, 0x83A30FDC, 2, Selector::WordKept}},
    {addr::F14_SequenceRunB, {field::kSubState, 0x83A30FE4, 3, Selector::WordKept}},
    {addr::F14_MatchupStepRun, {kMatchupStep, 0x83A3103C, 3, Selector::WordKept}},
    {addr::F14_AttackVariantRunA, {field::kSubIndex, 0x83A31074, 3, Selector::WordDoubledKept}},
    {addr::F14_SequenceRunC, {field::kSubState, 0x83A31080, 4, Selector::WordKept}},
    {addr::F14_SequenceRunE, {field::kSubState, 0x83A310C8, 6, Selector::WordKept}},
    {addr::F14_SequenceRunF, {field::kSubState, 0x83A310E0, 5, Selector::WordKept}},
    {addr::F14_SubSequenceRun, {field::kSubSubState, 0x83A310F4, 3, Selector::WordKept}},
    {addr::F14_AttackVariantRunB, {field::kSubIndex, 0x83A31140, 8, Selector::WordDoubledKept}},
    {addr::F14_AttackVariantRunC, {field::kSubIndex, 0x83A31160, 7, Selector::WordDoubledKept}},
    {addr::F14_AttackKindRunB, {field::kKind, 0x83A3117C, 2, Selector::WordKept}},
    {addr::F14_AttackKindRunC, {field::kKind, 0x83A311B8, 2, Selector::WordKept}},
};

// The posture dispatchers wait out a hit pause first.
struct PausedSwitch {
  uint32_t self;
  SwitchTable table;
};
inline constexpr PausedSwitch kPausedSwitches[] = {
    {addr::F14_AttackPostureRunA, {field::kPosture, 0x83A30EA8, 3, Selector::WordKept}},
    {addr::F14_AttackPostureRunB, {field::kPosture, 0x83A311CC, 2, Selector::WordKept}},
};
void RunPausedSwitch(Caller& call, uint8_t* base, const PausedSwitch& s) {
  if (fighters::specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, s.table);
}

// A move that the version byte ends before its step.
inline constexpr SwitchTable kSequenceD{field::kSubState, 0x83A31090, 14, Selector::WordKept};
void SequenceRunD(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kVersion) != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  fighters::DispatchState(call, base, kSequenceD);
}

// The air attacks' strength dispatchers: no repeat, the entry chooses the variant, then the animation.
struct AnimatedStrengthSwitch {
  uint32_t self;
  SwitchTable table;
  uint16_t animation;
};
inline constexpr AnimatedStrengthSwitch kAnimatedSwitches[] = {
    {addr::F14_AttackStrengthRunAnim4A, {field::kStrength, 0x83A30FC4, 3, Selector::WordKept}, 0x4A},
    {addr::F14_AttackStrengthRunAnim4C, {field::kStrength, 0x83A30FD0, 3, Selector::WordKept}, 0x4C},
};
void RunAnimatedSwitch(Caller& call, uint8_t* base, const AnimatedStrengthSwitch& s) {
  const Player p(base);
  p.Set8(kRepeatAllowed, 0);
  fighters::DispatchState(call, base, s.table);
  Animate(call, base, s.animation, p.U8(field::kSubIndex), Width::Word);
}

// ---- The attack starts and their begin routines.

struct AttackBegin {
  uint32_t self;
  uint8_t posture;
  SwitchTable groups;
};
inline constexpr AttackBegin kBegins[] = {
    {addr::F14_StandingAttackBegin, 0, {field::kKind, 0x83A31064, 2, Selector::WordKept}},
    {addr::F14_CrouchingAttackBegin, 2, {field::kKind, 0x83A30FBC, 2, Selector::WordKept}},
    {addr::F14_AirAttackBegin, 4, {field::kKind, 0x83A3106C, 2, Selector::WordKept}},
};
// The posture, this frame's whole input word in D6 for the set-up, the group's entry, the start counted.
void RunAttackBegin(Caller& call, uint8_t* base, const AttackBegin& b) {
  const Player p(base);
  p.Set8(field::kPosture, b.posture);
  Arc(base).SetDW(6, p.U16(field::kButtons));
  fighters::DispatchState(call, base, b.groups);
  fighters::specials::CountAction(base);
  Answer(base, 1);
}

struct AttackStart {
  uint32_t self;
  uint32_t begin;
};
inline constexpr AttackStart kStarts[] = {
    {addr::F14_StandingAttackStart, addr::F14_StandingAttackBegin},
    {addr::F14_CrouchingAttackStart, addr::F14_CrouchingAttackBegin},
    {addr::F14_AirAttackStart, addr::F14_AirAttackBegin},
};
void RunAttackStart(Caller& call, uint8_t* base, const AttackStart& s) {
  call(addr::Player_ReadAttackButton);
  if (Arc(base).FR() != 0) {
    call(s.begin);
  } else {
    Answer(base, 0);
  }
}

// ---- The set-ups.

// A standing set-up: the repeat fields (no repeat), then the variant: with the stick held sideways a throw
// test may catch the opponent (the throw variant, no sound); otherwise the far variant, the near one (one
// less) below the gap limit, and the strength sound.
inline constexpr int8_t kNoThrowTest = -1;
struct StandSetup {
  uint32_t self;
  uint16_t button;
  uint8_t repeat_variant;
  int8_t reach;           // the reach record of the throw test
  uint8_t throw_variant;
  uint8_t far;
  uint16_t limit;         // 0: the variant by the stick alone (sideways: the near one)
  uint8_t sound;
};
inline constexpr uint16_t kStandRepeatGap = 0x28;
inline constexpr StandSetup kStandSetups[] = {
    {addr::F14_StandSetup10, 0x010, 0, kNoThrowTest, 0, 1, 0, 0},
    {addr::F14_StandSetup20, 0x020, 2, 0, 6, 3, 0x30, 1},
    {addr::F14_StandSetup40, 0x040, 4, 1, 7, 5, 0x28, 2},
    {addr::F14_StandSetup100, 0x100, 0, kNoThrowTest, 0, 1, 0x28, 0},
    {addr::F14_StandSetup200, 0x200, 2, kNoThrowTest, 0, 3, 0x28, 1},
    {addr::F14_StandSetup400, 0x400, 4, 2, 6, 5, 0x48, 2},
};
void RunStandSetup(Caller& call, uint8_t* base, const StandSetup& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(kRepeatAllowed, 0);
  p.Set16(kRepeatMask, s.button);
  p.Set16(kRepeatGap, kStandRepeatGap);
  p.Set8(kRepeatVariant, s.repeat_variant);
  const bool sideways = (arc.DW(6) & kHorizontal) != 0;
  if (s.reach != kNoThrowTest && sideways) {
    arc.SetDL(0, uint32_t(s.reach));
    call(addr::GorrathFixMoveHelperHook);
    if (arc.FR() != 0) {
      p.Set8(field::kSubIndex, s.throw_variant);
      return;
    }
  }
  p.Set8(field::kSubIndex, s.far);
  const bool near = s.limit == 0 ? sideways : p.U16(kGap) < s.limit;
  if (near) p.Set8(field::kSubIndex, uint8_t(s.far - 1));
  StrengthSound(call, base, s.sound);
}

// The crouching set-up: only the first group's light attack repeats (animation 0x46, variant 0).
void CrouchSetup(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kRepeatAllowed, 0);
  p.Set16(kRepeatGap, 0);
  if (p.U8(field::kKind) == 0 && p.U8(field::kStrength) == 0) {
    p.Set8(kRepeatAllowed, 1);
    p.Set16(kRepeatMask, 0x10);
    p.Set16(kAttackAnimation, 0x46);
    p.Set8(kRepeatVariant, 0);
  }
  const uint8_t variant = uint8_t(p.U8(field::kStrength) / 2);
  p.Set8(field::kSubIndex, variant);
  StrengthSound(call, base, variant);
}

// An air set-up: the variant of a straight jump, of a jump that moves sideways, and of one that moves with
// the stick held down.
struct AirSetup {
  uint32_t self;
  uint8_t straight, moving, moving_down;
  uint8_t sound;
};
inline constexpr AirSetup kAirSetups[] = {
    {addr::F14_AirSetup1Down, 1, 4, 7, 1},
    {addr::F14_AirSetup2Down, 2, 5, 6, 2},
    {addr::F14_AirSetup1, 1, 4, 4, 1},
};
void RunAirSetup(Caller& call, uint8_t* base, const AirSetup& s) {
  const Player p(base);
  p.Set8(field::kSubIndex, s.straight);
  if (p.U16(kVelocityX) != 0) {
    p.Set8(field::kSubIndex, s.moving);
    if ((Arc(base).DW(6) & kDown) != 0) p.Set8(field::kSubIndex, s.moving_down);
  }
  StrengthSound(call, base, s.sound);
}

// ---- The attack's first sub-state and its frame routine.

void AttackAnimByPosture(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  const uint8_t offset = uint8_t(2 * p.U8(field::kPosture) + p.U8(field::kKind));
  p.Set16(kAttackAnimation, vela::Load16(base, GA(kAnimations) + offset));
  Animate(call, base, p.U16(kAttackAnimation), p.U8(field::kSubIndex), Width::Word);
}

// Each frame of a standing or crouching attack: the last frame ends it; a new press of the repeat button on
// a cue frame hands over to a new guard state or repeats the attack from its first frame.
void AttackFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t mask = p.U16(kRepeatMask);
  if (!fighters::specials::PressRepeatWanted(call, base, mask, p.U8(kRepeatAllowed) != 0, mask == kHandOverMask))
    return;
  vela::Store8(base, p.Opponent() + kOpponentHitMark, 0);
  StrengthSound(call, base, uint8_t(p.U8(field::kStrength) / 2));
  if (p.U16(kGap) >= p.U16(kRepeatGap)) p.Copy8(field::kSubIndex, kRepeatVariant);
  Animate(call, base, p.U16(kAttackAnimation), p.U8(field::kSubIndex), Width::Word);
}

// ---- The pose selection and the match-up approach.

// The margin: the player's byte less the work RAM's, as a signed byte.
inline int8_t Margin(const Player& p) { return int8_t(uint8_t(p.U8(kMargin) - p.Ram8(kMarginBase))); }
inline constexpr uint8_t kMatchupFighter = 8;
inline constexpr uint16_t kEvenOdds = 0xAAAA, kLeadingOdds = 0xEFBB, kTrailingOdds = 0x1044;

void PoseSelect(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubSubState);
  p.SetRam8(kPoseShown, 1);
  p.Set8(common::kSettled, 1);
  p.Set8(kPoseByte9D, 0);
  const uint32_t opponent = p.Opponent();
  if (Margin(p) > 0 && vela::Load8(base, opponent + common::kSideActive) == 0) {
    const uint8_t extra = vela::Load8(base, opponent + common::kExtraFighter);
    p.Set8(kApproachExtra, extra);
    if ((extra != 0 || vela::Load8(base, opponent + common::kFighter) == kMatchupFighter) &&
        p.Ram8(kMatchupAllowed) != 0) {
      StepOn(p, field::kSubSubState);
      return;
    }
  }
  p.Copy8(kFacing, common::kOpponentSide);
  const uint16_t odds = p.Ram8(fighters::ram::kStageFlag) != 0 ? kEvenOdds
                        : Margin(p) > 0                        ? kLeadingOdds
                                                               : kTrailingOdds;
  call(addr::Arcade_RandomByte);
  const uint8_t variant = uint8_t((odds >> (arc.DB(0) & 0x0F)) & 1);
  p.Set8(kPoseVariant, variant);
  Animate(call, base, 0x40, variant, Width::Word);
}

// The approach's target: the opponent, or for an extra fighter the object its word +0xE2 names.
inline uint32_t ApproachTarget(uint8_t* base, const Player& p) {
  const uint32_t opponent = p.Opponent();
  if (p.U8(kApproachExtra) == 0) return opponent;
  return vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + vela::Load16(base, opponent + kApproachObject);
}

inline constexpr uint16_t kWalkSpeed = 0x190;
void MatchupWalkStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kMatchupSignal) != 2) return;
  StepOn(p, kMatchupStep);
  p.Set8(kFacing, 1);
  p.Set16(kVelocityX, kWalkSpeed);
  p.Set16(common::kVelocityY, 0);
  p.Set16(common::kAccelerationX, 0);
  p.Set16(common::kAccelerationY, 0);
  const uint32_t target = ApproachTarget(base, p);
  if (int16_t(p.U16(common::kX) - vela::Load16(base, target + common::kX)) >= 0) {
    p.Set8(kFacing, 0);
    p.Set16(kVelocityX, uint16_t(-kWalkSpeed));
  }
  Animate(call, base, 0, 0, Width::Word);
}

// The walk until the player stands within 0x30 of the target or is held at the screen edge it walks
// towards; then the target told and the match-up object made.
inline constexpr uint16_t kArrivalReach = 0x30;
inline constexpr uint8_t kMatchupType = 0x25, kMatchupKind = 0x12;
void MatchupApproach(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const uint32_t target = ApproachTarget(base, p);
  const bool at_edge = ((p.U8(common::kWallContact) >> (p.U8(kFacing) & 7)) & 1) != 0;
  const uint16_t apart = uint16_t(p.U16(common::kX) - vela::Load16(base, target + common::kX) + kArrivalReach);
  if (!at_edge && apart > 2 * kArrivalReach) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, kMatchupStep);
  if (vela::Load8(base, target + 0x22) != 0) vela::Store8(base, target + 0x02, 6);
  vela::Store8(base, target + 0x01, 0);
  call(addr::Obj_AllocFromList6D8);
  if (arc.FR() == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + 0x00, 1);
  vela::Store8(base, object + 0x20, kMatchupType);
  vela::Store8(base, object + 0x21, kMatchupKind);
  vela::Store16(base, object + common::kX, p.U16(common::kX));
  vela::Store16(base, object + common::kY, p.U16(common::kY));
  vela::Store8(base, object + common::kFacing, p.U8(kFacing));
  vela::Store16(base, object + 0x28, uint16_t(target));
  p.Set16(kMatchupObject, uint16_t(object));
  Animate(call, base, 0x42, 7, Width::Word);
}

}  // namespace guest::f14_attacks

namespace guest {

PUGIL_FIGHTER_SWITCH(F14_AttackKindRunA, f14_attacks::kSwitches, 0)
PUGIL_FIGHTER_MEMBER(F14_AttackPostureRunA, f14_attacks::kPausedSwitches, 0, f14_attacks::RunPausedSwitch)
PUGIL_FIGHTER_MEMBER(F14_StandSetup10, f14_attacks::kStandSetups, 0, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_MEMBER(F14_StandSetup20, f14_attacks::kStandSetups, 1, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_MEMBER(F14_StandSetup40, f14_attacks::kStandSetups, 2, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_MEMBER(F14_StandSetup100, f14_attacks::kStandSetups, 3, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_MEMBER(F14_StandSetup200, f14_attacks::kStandSetups, 4, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_MEMBER(F14_StandSetup400, f14_attacks::kStandSetups, 5, f14_attacks::RunStandSetup)
PUGIL_FIGHTER_ROUTINE(F14_CrouchSetup, f14_attacks::CrouchSetup)
PUGIL_FIGHTER_MEMBER(F14_AirSetup1Down, f14_attacks::kAirSetups, 0, f14_attacks::RunAirSetup)
PUGIL_FIGHTER_MEMBER(F14_AirSetup2Down, f14_attacks::kAirSetups, 1, f14_attacks::RunAirSetup)
PUGIL_FIGHTER_MEMBER(F14_AirSetup1, f14_attacks::kAirSetups, 2, f14_attacks::RunAirSetup)
PUGIL_FIGHTER_ROUTINE(F14_AttackAnimByPosture, f14_attacks::AttackAnimByPosture)
PUGIL_FIGHTER_ROUTINE(F14_AttackFrame, f14_attacks::AttackFrame)
PUGIL_FIGHTER_ROUTINE(F14_PoseSelect, f14_attacks::PoseSelect)
PUGIL_FIGHTER_ROUTINE(F14_MatchupWalkStart, f14_attacks::MatchupWalkStart)
PUGIL_FIGHTER_ROUTINE(F14_MatchupApproach, f14_attacks::MatchupApproach)
PUGIL_FIGHTER_SWITCH(F14_AttackStrengthRunA, f14_attacks::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(F14_AttackStrengthRunB, f14_attacks::kSwitches, 2)
PUGIL_FIGHTER_MEMBER(F14_CrouchingAttackBegin, f14_attacks::kBegins, 1, f14_attacks::RunAttackBegin)
PUGIL_FIGHTER_MEMBER(F14_AttackStrengthRunAnim4A, f14_attacks::kAnimatedSwitches, 0, f14_attacks::RunAnimatedSwitch)
PUGIL_FIGHTER_MEMBER(F14_AttackStrengthRunAnim4C, f14_attacks::kAnimatedSwitches, 1, f14_attacks::RunAnimatedSwitch)
PUGIL_FIGHTER_SWITCH(F14_SequenceRunA, f14_attacks::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(F14_SequenceRunB, f14_attacks::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F14_MatchupStepRun, f14_attacks::kSwitches, 5)
PUGIL_FIGHTER_MEMBER(F14_CrouchingAttackStart, f14_attacks::kStarts, 1, f14_attacks::RunAttackStart)
PUGIL_FIGHTER_MEMBER(F14_StandingAttackBegin, f14_attacks::kBegins, 0, f14_attacks::RunAttackBegin)
PUGIL_FIGHTER_MEMBER(F14_AirAttackBegin, f14_attacks::kBegins, 2, f14_attacks::RunAttackBegin)
PUGIL_FIGHTER_SWITCH(F14_AttackVariantRunA, f14_attacks::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F14_SequenceRunC, f14_attacks::kSwitches, 7)
PUGIL_FIGHTER_ROUTINE(F14_SequenceRunD, f14_attacks::SequenceRunD)
PUGIL_FIGHTER_SWITCH(F14_SequenceRunE, f14_attacks::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F14_SequenceRunF, f14_attacks::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(F14_SubSequenceRun, f14_attacks::kSwitches, 10)
PUGIL_FIGHTER_MEMBER(F14_StandingAttackStart, f14_attacks::kStarts, 0, f14_attacks::RunAttackStart)
PUGIL_FIGHTER_MEMBER(F14_AirAttackStart, f14_attacks::kStarts, 2, f14_attacks::RunAttackStart)
PUGIL_FIGHTER_SWITCH(F14_AttackVariantRunB, f14_attacks::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(F14_AttackVariantRunC, f14_attacks::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(F14_AttackKindRunB, f14_attacks::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(F14_AttackKindRunC, f14_attacks::kSwitches, 14)
PUGIL_FIGHTER_MEMBER(F14_AttackPostureRunB, f14_attacks::kPausedSwitches, 1, f14_attacks::RunPausedSwitch)

}  // namespace guest
