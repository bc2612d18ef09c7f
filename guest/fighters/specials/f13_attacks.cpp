// Fighter file F13's attacks and the frame of its moves: the standing and crouching set-ups (strike by the
// gap to the opponent, or the throw test), the attack's animation start and its frame routine with the
// repeat of a light attack, the throw subroutines' users (throw start, slams, hop landings, the two air
// throws, the play-out to the end frame, the hold step), the attack starters of the three postures with the
// jumping set-ups, and the special-move runner with the file's state dispatchers.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f13_attacks {

using attacks::Width;
using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
namespace common = fighters::field;
namespace af = attacks::field;

// The file's bytes of the player record (offsets from A6).
namespace field {
inline constexpr uint32_t kRepeatMask = 0x80;      // word: the button whose new press repeats the attack
inline constexpr uint32_t kAnimation = 0x82;       // word: the attack's animation
inline constexpr uint32_t kRepeatLimit = 0x84;     // word: below it a repeat takes the near variant
inline constexpr uint32_t kRepeatAllowed = 0x86;
inline constexpr uint32_t kAirThrow = 0x8B;        // a jumping set-up caught the opponent
inline constexpr uint32_t kMoveKind = 0x90;        // the running special move
inline constexpr uint32_t kNearVariant = 0x9B, kNearMark = 0x9C, kFarVariant = 0x9D, kFarMark = 0x9E;
inline constexpr uint32_t kLastVariant = 0x9F;
inline constexpr uint32_t kContact = 0xA0;         // the hit pause's count as the move sees it
inline constexpr uint32_t kMatchupStep = 0x8A, kPoseVariant = 0x9A;
inline constexpr uint32_t kOpponentByte4A = 0x4A;
inline constexpr uint32_t kGap = 0x182;
inline constexpr uint32_t kHeldOpponent = 0x2BF;
}  // namespace field

inline constexpr uint32_t kGroundLevel = 0x48E;  // work RAM word
inline constexpr uint8_t kThrowVariant = 6, kAttackState = 0x0A;
inline constexpr uint16_t kHorizontalBits = 0x0003, kLeftBit = 0x0002, kAirThrowStick = 0x0007;
inline constexpr uint32_t kThrowSound = 0x017E00A8, kDropSound = 0x017F00A9;

void StepAnimation(Caller& call) { call(addr::CurObj_StepAnimation); }
void SetFacing(const Player& p, uint8_t v) { p.Set8(common::kFacing, v); }
bool LeftHeld(const Player& p) { return (p.U8(common::kButtons + 1) & kLeftBit) != 0; }

// ---- The standing and crouching set-ups ----

// A light standing set-up: the repeat record, the variant by the gap, the strength sound 0.
struct LightSetup {
  uint32_t self;
  uint16_t mask;
  uint8_t far_mark;  // the far repeat's mark (0xFF: sub-index 7 from its first frame)
  uint16_t limit;
};
inline constexpr LightSetup kLightSetups[] = {
    {addr::F13_StandSetup10, 0x0010, 1, 0x14},
    {addr::F13_StandSetup100, 0x0100, 0xFF, 8},
};
void RunLightSetup(Caller& call, uint8_t* base, const LightSetup& s) {
  const Player p(base);
  p.Set8(field::kRepeatAllowed, 1);
  p.Set16(field::kRepeatMask, s.mask);
  p.Set8(field::kNearVariant, 0);
  p.Set8(field::kNearMark, 1);
  p.Set8(field::kFarVariant, 1);
  p.Set8(field::kFarMark, s.far_mark);
  p.Set16(field::kRepeatLimit, s.limit);
  p.Set8(af::kSubIndex, p.U16(field::kGap) < s.limit ? 0 : 1);
  p.Copy8(field::kLastVariant, af::kSubIndex);
  attacks::StrengthSound(call, base, 0);
}

// A medium or heavy standing set-up: with a horizontal direction held on the starting frame, the throw
// test; caught, the throw variant and the facing; otherwise the strike by the gap with the strength sound.
struct ThrowSetup {
  uint32_t self;
  uint8_t reach, reach_with_version;
  uint8_t facing_when_left;  // the facing written when the left bit is held (the other one otherwise)
  uint8_t far;               // the far variant (the near one is one less)
  uint16_t limit;
  uint8_t sound;
};
inline constexpr ThrowSetup kThrowSetups[] = {
    {addr::F13_StandSetup20, 0, 0, 0, 3, 0x40, 1},
    {addr::F13_StandSetup40, 0, 0, 0, 5, 4, 2},
    {addr::F13_StandSetup200, 4, 0, 1, 3, 0x18, 1},
    {addr::F13_StandSetup400, 0, 4, 1, 5, 0x18, 2},
};
void RunThrowSetup(Caller& call, uint8_t* base, const ThrowSetup& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kRepeatAllowed, 0);
  arc.SetDW(6, arc.DW(6) & kHorizontalBits);
  if (arc.DW(6) != 0) {
    arc.SetDL(0, p.U8(common::kVersion) != 0 ? s.reach_with_version : s.reach);
    call(addr::GorrathFixMoveHelperHook);
    if (arc.FR() != 0) {
      SetFacing(p, s.facing_when_left);
      if (!LeftHeld(p)) SetFacing(p, uint8_t(s.facing_when_left ^ 1u));
      p.Set8(af::kSubIndex, kThrowVariant);
      return;
    }
  }
  attacks::PickNearFar(p, uint8_t(s.far - 1), s.far, s.limit);
  attacks::StrengthSound(call, base, s.sound);
}

// Every crouching button: a light one may repeat; the strength index is every variant, and no repeat is
// ever near or skips a frame.
void CrouchSetup(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(af::kPosture, 2);
  p.Set8(field::kRepeatAllowed, 0);
  arc.SetDB(0, p.U8(af::kStrength));
  if (arc.DB(0) == 0) {
    p.Set8(field::kRepeatAllowed, 1);
    p.Set16(field::kRepeatMask, 0x0010);
    if (p.U8(af::kKind) != 0) p.Set16(field::kRepeatMask, 0x0100);
  }
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  const uint8_t variant = arc.DB(0);
  p.Set8(af::kSubIndex, variant);
  p.Copy8(field::kLastVariant, af::kSubIndex);
  p.Set8(field::kNearVariant, variant);
  p.Set8(field::kNearMark, 0);
  p.Set8(field::kFarVariant, variant);
  p.Set8(field::kFarMark, 0);
  p.Set16(field::kRepeatLimit, 0);
  call(addr::SoundCmd_PlayStrengthSound);
  fighters::specials::CountAction(base);
  attacks::Answer(arc, 1);
}

// The attack's first sub-state: its animation by posture and group.
inline constexpr uint32_t kAttackAnimations = 0x83A30B4Cu;
void AttackAnimByPosture(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  fighters::Advance(p, af::kSubState);
  arc.SetDB(0, uint8_t(2 * p.U8(af::kPosture) + p.U8(af::kKind)));
  p.Set16(field::kAnimation, vela::Load16(base, GA(kAttackAnimations) + arc.DW(0)));
  attacks::Animate(call, base, p.U16(field::kAnimation), p.U8(af::kSubIndex));
}

// Every frame of the attack: the end frame ends it; a new press of the repeat button on a cue frame hands
// over to a new posture or repeats the attack (the near or far variant and its mark; a mark that changed
// variant is dropped, a negative one plays sub-index 7, a kept one skips the first frame).
inline constexpr uint8_t kFarRestartSubIndex = 7;
void AttackFrame(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const bool gate = p.U8(field::kRepeatAllowed) != 0;
  const bool drop = p.U16(field::kRepeatMask) == 0x0100;
  if (!fighters::specials::PressRepeatWanted(call, base, p.U16(field::kRepeatMask), gate, drop)) return;
  vela::Store8(base, p.Opponent() + field::kOpponentByte4A, 0);
  attacks::StrengthSound(call, base, uint8_t(p.U8(af::kStrength) >> 1), Width::Byte);
  p.Copy8(af::kSubIndex, field::kNearVariant);
  int8_t mark = int8_t(p.U8(field::kNearMark));
  if (p.U16(field::kGap) >= p.U16(field::kRepeatLimit)) {
    p.Copy8(af::kSubIndex, field::kFarVariant);
    mark = int8_t(p.U8(field::kFarMark));
  }
  if (p.U8(field::kLastVariant) != p.U8(af::kSubIndex)) mark = 0;
  p.Copy8(field::kLastVariant, af::kSubIndex);
  arc.SetDL(1, p.U16(field::kAnimation));
  arc.SetDB(0, p.U8(af::kSubIndex));
  if (mark < 0) {
    mark = 0;
    arc.SetDB(0, kFarRestartSubIndex);
  }
  call(addr::Player_SetAnimation);
  if (mark == 0) return;
  attacks::AdvanceFrameNow(call, base);
}

// ---- The throws ----

void ThrowAnimStart(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), af::kSubState);
  attacks::StartAnimation(call, base, 0x42);
}

// A finishing hit: kind 2 away from the facing, the spark 22 pixels behind the thrower.
inline constexpr int16_t kSparkBehind = 0x16, kSparkHeight = 0x0B;
void FinishingHit(Caller& call, uint8_t* base, uint8_t damage) {
  const Player p(base);
  Arc arc(base);
  arc.SetDL(0, 2);
  arc.SetDB(1, uint8_t(p.U8(common::kFacing) ^ 1u));
  attacks::SetHitSpark(base, damage, attacks::kSparkKind, kSparkBehind, kSparkHeight, attacks::kHitSound);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}

// The slam and its hop, on the sub-state or its twin on the sub-sub-state.
struct Slam {
  uint32_t self;
  uint32_t phase;
  uint8_t damage;
};
inline constexpr Slam kSlams[] = {
    {addr::F13_SlamHop, af::kSubState, 0x0B},
    {addr::F13_SlamHopB, common::kSubSubState, 0x8B},
};
void RunSlam(Caller& call, uint8_t* base, const Slam& s) {
  const Player p(base);
  fighters::Advance(p, s.phase);
  attacks::FreezeBoth(base, p);
  FinishingHit(call, base, s.damage);
  attacks::SetMotion(p, 0x0130, 0, 0x0800, 0x00B0);
  attacks::FaceX(p);
}

// The hop to its landing: frames without a cue are passed at once, the first cue frame holds.
struct HopLanding {
  uint32_t self;
  uint32_t phase;
};
inline constexpr HopLanding kHopLandings[] = {
    {addr::F13_HopLand, af::kSubState},
    {addr::F13_HopLandB, common::kSubSubState},
};
void RunHopLanding(Caller& call, uint8_t* base, const HopLanding& h) {
  const Player p(base);
  if (p.U8(af::kCue) == 0) attacks::AdvanceFrameNow(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::FallingAndLanded(call, base)) return;
  fighters::Advance(p, h.phase);
  p.Set16(common::kFrameTimer, 1);
  call(addr::SoundCmd_PlayCommonSound);
  StepAnimation(call);
}

// The first air throw: turned by the held direction, only the thrower frozen; the motion goes on.
void AirThrowABegin(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, af::kSubState);
  SetFacing(p, 0);
  if (!LeftHeld(p)) SetFacing(p, 1);
  p.Set8(af::kHitFreeze, 8);
  attacks::PlayPair(call, base, kThrowSound);
}

// Its flight: a cue frame releases the opponent (in the air, or with the landing into sub-state 6).
void AirThrowACarry(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const auto release = [&](uint32_t kind, uint8_t damage) {
    p.Copy8(af::kSideByte, common::kFacing);
    arc.SetDL(0, kind);
    arc.SetDB(1, p.U8(common::kFacing));
    arc.SetDB(2, damage);
    call(addr::Opponent_EnterState20);
  };
  if (attacks::FallingAndLanded(call, base)) {
    if (p.U8(common::kAirborne) != 0) {
      p.Set8(common::kAirborne, 0);
      call(addr::SoundCmd_PlayCommonSound);
    }
    if (p.U8(af::kCue) == 0) {
      StepAnimation(call);
      return;
    }
    p.Set8(af::kSubState, 6);
    release(0x0C, 0x0C);
    return;
  }
  if (p.U8(af::kCue) == 0) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, af::kSubState);
  release(8, 0x0E);
}

// The second air throw: turned by the held direction, a straight drop, both frozen.
void AirThrowBBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, af::kSubState);
  SetFacing(p, 1);
  if (!LeftHeld(p)) SetFacing(p, 0);
  attacks::SetMotion(p, 0, 0, 0, 0x0040);
  p.Set8(af::kHitFreeze, 8);
  vela::Store8(base, p.Opponent() + af::kHitFreeze, 8);
  attacks::PlayPair(call, base, kDropSound);
}

// Its drop: landed on a cue frame, the slam and a bounce.
void AirThrowBDropSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!attacks::Landed(call, base) || p.U8(af::kCue) == 0) return;
  p.Set8(common::kSpecialStarted, 0);
  fighters::Advance(p, af::kSubState);
  p.Set8(af::kCue, 0);
  p.Set8(common::kAirborne, 1);
  attacks::SetMotion(p, 0x0200, 0, 0x0800, 0x0060);
  attacks::FaceX(p);
  p.Set8(af::kHitFreeze, 16);
  vela::Store8(base, p.Opponent() + af::kHitFreeze, 12);
  FinishingHit(call, base, 0x0C);
}

// The animation played out; its end frame ends the throw.
void StepToEnd(Caller& call, uint8_t* base) {
  StepAnimation(call);
  if (Player(base).S16(af::kFrameWord) < 0) call(addr::Player_ResetByFrameFlag);
}

// The hold step: the frame's shift, then the opponent's hold point until the cue frame sets the thrower
// down.
void ThrowHold(Caller& call, uint8_t* base) {
  const Player p(base);
  StepAnimation(call);
  call(addr::F13_ApplyFrameShiftX);
  if (p.U8(af::kCue) == 0) {
    call(addr::F13_AlignToOpponent);
    return;
  }
  fighters::Advance(p, af::kSubState);
  p.Set8(af::kCue, 0);
  p.Set16(common::kY, attacks::RamWord(base, kGroundLevel));
  attacks::PlayPair(call, base, kThrowSound);
}

// ---- The attack starters ----

// An entry: a new attack button starts the posture's attack (its answer stands); otherwise D0 = FR = 0.
struct Entry {
  uint32_t self;
  uint32_t start;
};
inline constexpr Entry kEntries[] = {
    {addr::F13_StandAttackEntry, addr::F13_StandAttackStart},
    {addr::F13_CrouchAttackEntry, addr::F13_CrouchSetup},
    {addr::F13_JumpAttackEntry, addr::F13_JumpAttackStart},
};
void RunEntry(Caller& call, uint8_t* base, const Entry& e) {
  Arc arc(base);
  call(addr::Player_ReadAttackButton);
  if (arc.FR() == 0) {
    attacks::Answer(arc, 0);
    return;
  }
  call(e.start);
}

inline constexpr SwitchTable kStandGroups{af::kKind, 0x83A30D2Cu, 2, Selector::Byte};
inline constexpr SwitchTable kJumpGroups{af::kKind, 0x83A30E68u, 2, Selector::Byte};

// A posture's start: the posture, this frame's input word in D6.w, the group's routine, the start counted.
void StartInPosture(Caller& call, uint8_t* base, uint8_t posture, const SwitchTable& groups) {
  const Player p(base);
  p.Set8(af::kPosture, posture);
  Arc(base).SetDW(6, p.U16(common::kButtons));
  fighters::DispatchState(call, base, groups);
  fighters::specials::CountAction(base);
}

void StandAttackStart(Caller& call, uint8_t* base) {
  StartInPosture(call, base, 0, kStandGroups);
  Arc arc(base);
  attacks::Answer(arc, 1);
}

// A standing group: the strength's set-up, then the group's animation at the variant it chose.
struct StandGroup {
  uint32_t self;
  uint32_t strengths;
  uint32_t animation;
};
inline constexpr StandGroup kStandGroupRoutines[] = {
    {addr::F13_StandAttack4A, 0x83A30D34u, 0x4A},
    {addr::F13_StandAttack4C, 0x83A30D40u, 0x4C},
};
void RunStandGroup(Caller& call, uint8_t* base, const StandGroup& g) {
  Player(base).Set8(field::kRepeatAllowed, 0);
  fighters::DispatchState(call, base, {af::kStrength, g.strengths, 3, Selector::Byte});
  attacks::StartAnimation(call, base, g.animation);
}

// The jumping start: the group's strength dispatch chooses the variant or the air throw (the attack state).
void JumpAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kAirThrow, 0);
  StartInPosture(call, base, attacks::kAirPosture, kJumpGroups);
  if (p.U8(field::kAirThrow) == 0) {
    attacks::Answer(arc, 1);
    return;
  }
  p.Set8(af::kState, kAttackState);
  arc.SetDB(0, 0xFF);
  arc.SetFA(0);
  arc.SetFR(-1);
}

// A jumping medium or heavy set-up: the air throw while off the band of heights, with right, left or down
// held and the opponent caught in the reach box; otherwise the still or moving variant with its sound.
struct JumpSetup {
  uint32_t self;
  bool version_blocks;  // the version byte forbids the throw
  uint8_t reach;
  uint8_t still, moving;
  uint8_t sound;
};
inline constexpr JumpSetup kJumpSetups[] = {
    {addr::F13_JumpSetupMediumReach2, true, 2, 1, 4, 1},
    {addr::F13_JumpSetupHeavyReach2, false, 2, 2, 5, 2},
    {addr::F13_JumpSetupMediumReach1, true, 1, 1, 4, 1},
    {addr::F13_JumpSetupHeavyReach1, false, 1, 2, 5, 2},
};
bool AirThrowCaught(Caller& call, uint8_t* base, const JumpSetup& s) {
  const Player p(base);
  Arc arc(base);
  if (s.version_blocks && p.U8(common::kVersion) != 0) return false;
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() == 0) return false;
  if ((arc.DB(6) & kAirThrowStick) == 0) return false;
  arc.SetDL(0, s.reach);
  call(addr::Player_ReachCheckMode1);
  return arc.FR() != 0;
}
void RunJumpSetup(Caller& call, uint8_t* base, const JumpSetup& s) {
  const Player p(base);
  if (AirThrowCaught(call, base, s)) {
    p.Set8(field::kAirThrow, 1);
    p.Set8(af::kSubIndex, kThrowVariant);
    return;
  }
  p.Set8(af::kSubIndex, s.still);
  if (p.U16(common::kVelocityX) != 0) p.Set8(af::kSubIndex, s.moving);
  attacks::StrengthSound(call, base, s.sound);
}

// ---- The runner and the dispatchers ----

// The state bytes index their tables with D0.w as the caller left its high byte; the variant bytes are
// doubled first.
inline constexpr Selector kState = Selector::WordKept, kVariant = Selector::WordDoubledKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F13_JumpAttackStrengthA, {af::kStrength, 0x83A30C48u, 3, kState}},
    {addr::F13_JumpAttackStrengthB, {af::kStrength, 0x83A30C54u, 3, kState}},
    {addr::F13_SubStateRun1, {af::kSubState, 0x83A30C60u, 2, kState}},
    {addr::F13_SubStateRun2, {af::kSubState, 0x83A30C68u, 6, kState}},
    {addr::F13_SubStateRun3, {af::kSubState, 0x83A30C80u, 4, kState}},
    {addr::F13_SubStateRun4, {af::kSubState, 0x83A30C90u, 4, kState}},
    {addr::F13_SubSubStateRun1, {common::kSubSubState, 0x83A30CA0u, 5, kState}},
    {addr::F13_SubSubStateRun2, {common::kSubSubState, 0x83A30CB4u, 4, kState}},
    {addr::F13_SubSubStateRun3, {common::kSubSubState, 0x83A30CC4u, 3, kState}},
    {addr::F13_SubSubStateRun4, {common::kSubSubState, 0x83A30CD0u, 2, kState}},
    {addr::F13_SubStateRun5, {af::kSubState, 0x83A30CF4u, 4, kState}},
    {addr::F13_PoseVariantRun, {field::kPoseVariant, 0x83A30D04u, 2, kVariant}},
    {addr::F13_MatchupStepRun, {field::kMatchupStep, 0x83A30D0Cu, 3, kState}},
    {addr::F13_AttackVariantRun1, {af::kSubIndex, 0x83A30D4Cu, 7, kVariant}},
    {addr::F13_AttackVariantRun2, {af::kSubIndex, 0x83A30D68u, 3, kVariant}},
    {addr::F13_AttackGroupRun, {af::kKind, 0x83A30D74u, 2, kState}},
    {addr::F13_SubStateRun6, {af::kSubState, 0x83A30D7Cu, 4, kState}},
    {addr::F13_SubStateRun7, {af::kSubState, 0x83A30D8Cu, 8, kState}},
    {addr::F13_SubStateRun8, {af::kSubState, 0x83A30DACu, 10, kState}},
    {addr::F13_SubStateRun9, {af::kSubState, 0x83A30DD4u, 5, kState}},
    {addr::F13_SubStateRun10, {af::kSubState, 0x83A30DE8u, 6, kState}},
    {addr::F13_SubSubStateRun5, {common::kSubSubState, 0x83A30E00u, 3, kState}},
    {addr::F13_AttackVariantRun3, {af::kSubIndex, 0x83A30E70u, 7, kVariant}},
};

// The special-move state: a hit pause holds the move (its remaining count into the contact byte);
// otherwise the routine of the move's kind.
inline constexpr SwitchTable kMoveKinds{field::kMoveKind, 0x83A30E8Cu, 5, kState};
void SpecialMoveRun(Caller& call, uint8_t* base) {
  const Player p(base);
  if (fighters::specials::HitPauseHolds(base)) {
    if (p.U8(af::kHitFreeze) != 0) p.Copy8(field::kContact, af::kHitFreeze);
    return;
  }
  fighters::DispatchState(call, base, kMoveKinds);
}

}  // namespace guest::f13_attacks

namespace guest {
namespace f13a = f13_attacks;
PUGIL_FIGHTER_MEMBER(F13_StandSetup10, f13a::kLightSetups, 0, f13a::RunLightSetup)
PUGIL_FIGHTER_MEMBER(F13_StandSetup20, f13a::kThrowSetups, 0, f13a::RunThrowSetup)
PUGIL_FIGHTER_MEMBER(F13_StandSetup40, f13a::kThrowSetups, 1, f13a::RunThrowSetup)
PUGIL_FIGHTER_MEMBER(F13_StandSetup100, f13a::kLightSetups, 1, f13a::RunLightSetup)
PUGIL_FIGHTER_MEMBER(F13_StandSetup200, f13a::kThrowSetups, 2, f13a::RunThrowSetup)
PUGIL_FIGHTER_MEMBER(F13_StandSetup400, f13a::kThrowSetups, 3, f13a::RunThrowSetup)
PUGIL_FIGHTER_ROUTINE(F13_CrouchSetup, f13a::CrouchSetup)
PUGIL_FIGHTER_ROUTINE(F13_AttackAnimByPosture, f13a::AttackAnimByPosture)
PUGIL_FIGHTER_ROUTINE(F13_AttackFrame, f13a::AttackFrame)
PUGIL_FIGHTER_ROUTINE(F13_ThrowAnimStart, f13a::ThrowAnimStart)
PUGIL_FIGHTER_MEMBER(F13_SlamHop, f13a::kSlams, 0, f13a::RunSlam)
PUGIL_FIGHTER_MEMBER(F13_HopLand, f13a::kHopLandings, 0, f13a::RunHopLanding)
PUGIL_FIGHTER_ROUTINE(F13_AirThrowA_Begin, f13a::AirThrowABegin)
PUGIL_FIGHTER_ROUTINE(F13_AirThrowA_Carry, f13a::AirThrowACarry)
PUGIL_FIGHTER_ROUTINE(F13_AirThrowB_Begin, f13a::AirThrowBBegin)
PUGIL_FIGHTER_ROUTINE(F13_AirThrowB_DropSlam, f13a::AirThrowBDropSlam)
PUGIL_FIGHTER_ROUTINE(F13_StepToEnd, f13a::StepToEnd)
PUGIL_FIGHTER_MEMBER(F13_SlamHopB, f13a::kSlams, 1, f13a::RunSlam)
PUGIL_FIGHTER_MEMBER(F13_HopLandB, f13a::kHopLandings, 1, f13a::RunHopLanding)
PUGIL_FIGHTER_MEMBER(F13_CrouchAttackEntry, f13a::kEntries, 1, f13a::RunEntry)
PUGIL_FIGHTER_SWITCH(F13_JumpAttackStrengthA, f13a::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F13_JumpAttackStrengthB, f13a::kSwitches, 1)
PUGIL_FIGHTER_MEMBER(F13_JumpSetupMediumReach2, f13a::kJumpSetups, 0, f13a::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F13_JumpSetupHeavyReach2, f13a::kJumpSetups, 1, f13a::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F13_JumpSetupMediumReach1, f13a::kJumpSetups, 2, f13a::RunJumpSetup)
PUGIL_FIGHTER_MEMBER(F13_JumpSetupHeavyReach1, f13a::kJumpSetups, 3, f13a::RunJumpSetup)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun1, f13a::kSwitches, 2)
PUGIL_FIGHTER_ROUTINE(F13_ThrowHold, f13a::ThrowHold)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun2, f13a::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun3, f13a::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun4, f13a::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(F13_SubSubStateRun1, f13a::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(F13_SubSubStateRun2, f13a::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(F13_SubSubStateRun3, f13a::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(F13_SubSubStateRun4, f13a::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun5, f13a::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(F13_PoseVariantRun, f13a::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(F13_MatchupStepRun, f13a::kSwitches, 12)
PUGIL_FIGHTER_ROUTINE(F13_StandAttackStart, f13a::StandAttackStart)
PUGIL_FIGHTER_MEMBER(F13_StandAttack4A, f13a::kStandGroupRoutines, 0, f13a::RunStandGroup)
PUGIL_FIGHTER_MEMBER(F13_StandAttack4C, f13a::kStandGroupRoutines, 1, f13a::RunStandGroup)
PUGIL_FIGHTER_SWITCH(F13_AttackVariantRun1, f13a::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(F13_AttackVariantRun2, f13a::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(F13_AttackGroupRun, f13a::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun6, f13a::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun7, f13a::kSwitches, 17)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun8, f13a::kSwitches, 18)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun9, f13a::kSwitches, 19)
PUGIL_FIGHTER_SWITCH(F13_SubStateRun10, f13a::kSwitches, 20)
PUGIL_FIGHTER_SWITCH(F13_SubSubStateRun5, f13a::kSwitches, 21)
PUGIL_FIGHTER_MEMBER(F13_StandAttackEntry, f13a::kEntries, 0, f13a::RunEntry)
PUGIL_FIGHTER_ROUTINE(F13_JumpAttackStart, f13a::JumpAttackStart)
PUGIL_FIGHTER_SWITCH(F13_AttackVariantRun3, f13a::kSwitches, 22)
PUGIL_FIGHTER_ROUTINE(F13_SpecialMoveRun, f13a::SpecialMoveRun)
PUGIL_FIGHTER_MEMBER(F13_JumpAttackEntry, f13a::kEntries, 2, f13a::RunEntry)
}  // namespace guest
