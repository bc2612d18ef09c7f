// Fighter file F13's move programs. Its attacks: the standing and crouching set-ups (strike by the gap to
// the opponent, or the throw test), the attack's animation start and its frame routine with the repeat of a
// light attack, the throws (throw start, slams, hop landings, the two air throws, the play-out to the end
// frame, the hold step), the attack starters of the three postures with the jumping set-ups, and the
// special-move runner with the file's state dispatchers. Its special moves: the leaping catch (start,
// take-off, the kick test, the flight with its air catch window and outcome, the carry and fall phases), the
// forward flight with its slide and the dash jump, the strength-tabled leap with its slide dust, the flying
// attack with its glide, falls and rebound, the jump with its landing stop and the recovery to the end
// frame, and the pose and match-up steps.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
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
void RunEntry(Caller& call, uint8_t* base, const Entry& e) { fighters::specials::AttackOnNewPress(call, base, e.start); }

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

namespace guest::f13_moves {

using fighters::Player;
namespace common = fighters::field;
namespace af = attacks::field;

// The file's bytes of the player record (offsets from A6).
namespace field {
inline constexpr uint32_t kDustTimer = 0x88;     // frames to the next slide dust object
inline constexpr uint32_t kMatchupStep = 0x8A;
inline constexpr uint32_t kMoveKind = 0x90;
inline constexpr uint32_t kFlyingStrength = 0x95, kLeapStrength = 0x99, kPoseVariant = 0x9A;
inline constexpr uint32_t kContact = 0xA0;
inline constexpr uint32_t kJumpStrength = 0xA4;
inline constexpr uint32_t kToggleTimer = 0xA8;
inline constexpr uint32_t kCatchStrength = 0xAC;
inline constexpr uint32_t kCatchMargin = 0xAE, kCatchThreshold = 0xB0;  // words
inline constexpr uint32_t kTargetsCompanion = 0xB2;
inline constexpr uint32_t kOpponentByte4A = 0x4A;
inline constexpr uint32_t kFractionX = 0x0A, kFractionY = 0x0E;
inline constexpr uint32_t kEdgeContact = 0x48;
inline constexpr uint32_t kFrameFlag = 0x12;     // byte of the AnimFrame on show
inline constexpr uint32_t kCompanion = 0xE2;     // the opponent's word: the offset of its companion object
inline constexpr uint32_t kMatchupObject = 0x2C6;
inline constexpr uint32_t kPoseMargin = 0x39C;
inline constexpr uint32_t kHeldOpponent = 0x2BF;
}  // namespace field

// Work RAM bytes and words (offsets from A5).
namespace ram {
inline constexpr uint32_t kSoundChoice = 0x380;
inline constexpr uint32_t kPoseShown = 0x593, kPoseMargin = 0x6DB, kStageFlag = 0x496;
inline constexpr uint32_t kMatchupAllowed = 0x3AB, kMatchupSignal = 0x497;
}  // namespace ram

inline constexpr uint32_t kSlideSound = 0x01A30195;
inline constexpr uint16_t kSlideSoundLevel = 0x00A0;

using f13_attacks::StepAnimation;
void Move(Caller& call) { call(addr::CurObj_AccelerateAndMove); }
using fighters::Advance;
bool Cue(const Player& p) { return p.U8(af::kCue) != 0; }
uint8_t Half(const Player& p, uint32_t byte) { return uint8_t(p.U8(byte) >> 1); }
void NegateWord(const Player& p, uint32_t word) { p.Set16(word, uint16_t(-p.S16(word))); }
// A word negated for facing 0 (given for facing 1).
void FaceWord(const Player& p, uint32_t word) {
  if (p.U8(common::kFacing) == 0) NegateWord(p, word);
}
uint16_t Word(uint8_t* base, uint32_t address) { return vela::Load16(base, address); }
// The motion record of `table` at byte `offset`, turned by the facing.
void LaunchFrom(uint8_t* base, const Player& p, uint32_t table, uint32_t offset) {
  attacks::LoadMotion(base, p, GA(table) + offset);
  attacks::FaceX(p);
}

// ---- The leaping catch ----

inline constexpr uint32_t kCatchAnimation = 0x58;
inline constexpr uint32_t kCatchThresholds = 0x83A30B54u, kCatchLeaps = 0x83A30B74u, kCatchSlides = 0x83A30B8Cu;

void LeapCatchStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, af::kSubState);
  p.Set16(field::kCatchMargin, 0x0010);
  const uint8_t fighter = vela::Load8(base, p.Opponent() + common::kFighter);
  p.Set16(field::kCatchThreshold, Word(base, GA(kCatchThresholds) + uint8_t(2 * fighter)));
  attacks::Animate(call, base, kCatchAnimation, 0);
}

void LeapCatchTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  StepAnimation(call);
  if (Cue(p)) return;
  Advance(p, af::kSubState);
  p.Set8(common::kAirborne, 1);
  LaunchFrom(base, p, kCatchLeaps, 4u * p.U8(field::kCatchStrength));
}

// D0 = FR = 1 when a kick is newly pressed, else 0.
void KickPressed(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDW(1, fighters::specials::kUpperGroup);
  call(addr::Player_TestNewPress);
  attacks::Answer(arc, arc.FR() != 0 ? 1 : 0);
}

// Falling to the landing; a frame whose cue is 2 holds.
void FallHoldCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(af::kCue) != 2) StepAnimation(call);
  Move(call);
  if (!attacks::FallingAndLanded(call, base)) return;
  Advance(p, common::kSubSubState);
  attacks::AdvanceFrameNow(call, base);
}

// Holding the opponent: at the first frame without a cue, the leap; always at the opponent's hold point.
void CarryLeap(Caller& call, uint8_t* base) {
  const Player p(base);
  StepAnimation(call);
  if (!Cue(p)) {
    Advance(p, common::kSubSubState);
    p.Set8(common::kAirborne, 1);
    attacks::SetMotion(p, 0x0400, 0x0008, 0x0480, 0x0038);
    attacks::FaceX(p);
  }
  call(addr::F13_AlignToOpponent);
}

// Flying with the opponent to the landing, set down on the ground level.
void CarryFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  if (attacks::FallingAndLanded(call, base)) {
    Advance(p, common::kSubSubState);
    p.Set8(common::kAirborne, 0);
    p.Set16(common::kFrameTimer, 1);
    p.Set16(common::kY, attacks::RamWord(base, f13_attacks::kGroundLevel));
    StepAnimation(call);
    return;
  }
  if (Cue(p)) {
    call(addr::F13_AlignToOpponent);
  } else {
    StepAnimation(call);
  }
  Move(call);
}

// Falling; cue frames are passed at once and the landing ends the move.
void FallToStand(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Cue(p)) attacks::AdvanceFrameNow(call, base);
  Move(call);
  if (attacks::FallingAndLanded(call, base)) {
    call(addr::Player_EnterState4);
    return;
  }
  StepAnimation(call);
}

// A ground slide at the landing speed, slowed by the strength's deceleration.
void LandSlideByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, common::kSubSubState);
  attacks::PanAwayFromFacing(call, base, kSlideSound, kSlideSoundLevel);
  p.Set16(af::kDecelerationX, Word(base, GA(kCatchSlides) + p.U8(field::kCatchStrength)));
  p.Set16(common::kVelocityY, 0);
  p.Set16(af::kDecelerationY, 0);
  FaceWord(p, af::kDecelerationX);
}

// Falling to the landing (whatever the y velocity), then the pose of sub-index 5.
void FallLandPose5(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!attacks::Landed(call, base)) {
    StepAnimation(call);
    return;
  }
  Advance(p, common::kSubSubState);
  p.Set8(common::kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  attacks::Animate(call, base, kCatchAnimation, 5);
}

// The air catch window: falling, and the height less 40 (unsigned) at least the margin.
inline constexpr uint16_t kWindowBottom = 0x28;
void AirCatchWindow(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t above = uint16_t(p.U16(common::kY) - kWindowBottom);
  const bool open = p.S16(common::kVelocityY) < 0 && above >= p.U16(field::kCatchMargin);
  attacks::Answer(arc, open ? 1 : 0);
}

// The catch outcome: state 0x0A with sub-index 2 for an airborne opponent, or one on a frame without the
// flag whose height lies less than the threshold below the player; state 8 with sub-index 1 otherwise.
void AirCatchPick(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint32_t opponent = p.Opponent();
  arc.SetDW(2, uint16_t(p.U16(common::kY) - vela::Load16(base, opponent + common::kY)));
  bool high = false;
  if (vela::Load8(base, opponent + common::kAirborne) != 0) {
    high = true;
  } else if (vela::Load8(base, vela::Load32(base, opponent + common::kAnimFrame) + field::kFrameFlag) == 0) {
    high = arc.DW(2) < p.U16(field::kCatchThreshold);
  }
  p.Set8(af::kSubState, high ? 0x0A : 8);
  attacks::Animate(call, base, kCatchAnimation, high ? 2 : 1);
}

// The flight of the leaping catch: the landing, or with the window open a new kick: the catch (a
// horizontal direction held and the opponent in reach box 3) or the air attack.
void LeapCatchAir(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Move(call);
  if (attacks::FallingAndLanded(call, base)) {
    p.Set8(af::kSubState, 0x0C);
    p.Set8(common::kAirborne, 0);
    attacks::AddSuperMeter(call, base, 9);
    attacks::Animate(call, base, kCatchAnimation, 3);
    return;
  }
  if (!fighters::Asks(call, arc, addr::F13_AirCatchWindow) || !fighters::Asks(call, arc, addr::F13_KickPressed)) {
    StepAnimation(call);
    return;
  }
  if ((p.U16(common::kButtons) & 0x0003) != 0) {
    arc.SetDB(0, 3);
    if (fighters::Asks(call, arc, addr::Player_ReachCheckMode1)) {
      p.Set8(field::kHeldOpponent, 1);
      p.Set8(common::kAirborne, 0);
      attacks::AddSuperMeter(call, base, 13);
      call(addr::F13_AirCatchPick);
      return;
    }
  }
  p.Set8(af::kSubState, 0x0E);
  attacks::AddSuperMeter(call, base, 4);
  attacks::Animate(call, base, kCatchAnimation, 4);
}

// ---- The forward flight and the dash jump ----

inline constexpr uint32_t kFlightAnimation = 0x56;
inline constexpr uint8_t kToggleFrames = 12;

void FlightLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Cue(p)) {
    Advance(p, af::kSubState);
    p.Set8(field::kToggleTimer, kToggleFrames);
    p.Set8(common::kAirborne, 1);
    attacks::SetMotion(p, 0x0480, 0xFFE0, 0x0200, 0x0030);
    attacks::FaceX(p);
  }
  StepAnimation(call);
}

void FlightTickOpponentToggle(uint8_t* base) {
  const Player p(base);
  if (attacks::CountDown(p, field::kToggleTimer) != 0) return;
  p.Set8(field::kToggleTimer, kToggleFrames);
  const uint32_t at = p.Opponent() + field::kOpponentByte4A;
  vela::Store8(base, at, uint8_t(vela::Load8(base, at) ^ 1u));
}

void FlightAirborne(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!attacks::FallingAndLanded(call, base)) {
    call(addr::F13_Flight_TickOpponentToggle);
    StepAnimation(call);
    return;
  }
  Advance(p, af::kSubState);
  p.Set8(field::kDustTimer, 0);
  attacks::SetMotion(p, 0x0300, 0x0078, 0, 0);
  attacks::FaceX(p);
  attacks::Animate(call, base, kFlightAnimation, 1);
  attacks::PanAwayFromFacing(call, base, kSlideSound, kSlideSoundLevel);
}

// The dash: the velocity the slide preset, turned by the facing, for 5 frames.
void DashPrepare(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Cue(p)) {
    Advance(p, af::kSubState);
    p.Set8(field::kContact, 0);
    p.Set8(common::kAirborne, 1);
    p.Set8(common::kFrameCountdown, 5);
    attacks::FaceX(p);
  }
  StepAnimation(call);
}

void DashRunThenJump(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::StepUnlessCue(call, base);
  Move(call);
  if (attacks::CountDown(p, common::kFrameCountdown) != 0) return;
  Advance(p, af::kSubState);
  p.Set16(af::kDecelerationX, 0x0030);
  p.Set16(common::kVelocityY, 0x0800);
  p.Set16(af::kDecelerationY, 0x0060);
  FaceWord(p, af::kDecelerationX);
}

void DashLand(Caller& call, uint8_t* base) {
  const Player p(base);
  attacks::StepUnlessCue(call, base);
  Move(call);
  if (!attacks::Landed(call, base)) return;
  Advance(p, af::kSubState);
  p.Set8(common::kAirborne, 0);
  attacks::AdvanceFrameNow(call, base);
  call(addr::SoundCmd_PlayCommonSound);
}

// ---- The strength-tabled leap and its slide dust ----

inline constexpr uint32_t kLeapAnimation = 0x50;
inline constexpr uint32_t kLeaps = 0x83A30B94u, kLeapSlides = 0x83A30BACu, kLeapSlidesByRules = 0x83A30BB8u;
inline constexpr uint32_t kDustIntervals = 0x83A30BC4u, kDustKinds = 0x83A30BCCu;

void LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, af::kSubState);
  attacks::Animate(call, base, kLeapAnimation, Half(p, field::kLeapStrength));
  const uint32_t pair = attacks::RamWord(base, ram::kSoundChoice) != 0 ? 0x017A00A4 : 0x017B00A5;
  attacks::PanAwayFromFacing(call, base, pair, 0x00B0);
}

void LeapTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Cue(p)) {
    Advance(p, af::kSubState);
    p.Set8(common::kAirborne, 1);
    LaunchFrom(base, p, kLeaps, 4u * p.U8(field::kLeapStrength));
  }
  StepAnimation(call);
}

void LeapLandToSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  if (!attacks::FallingAndLanded(call, base)) {
    StepAnimation(call);
    return;
  }
  Advance(p, af::kSubState);
  p.Set8(field::kDustTimer, 0);
  const uint32_t slide = GA(attacks::RuleSet(base) ? kLeapSlidesByRules : kLeapSlides) + 2u * p.U8(field::kLeapStrength);
  attacks::SetMotion(p, Word(base, slide), Word(base, slide + 2), 0, 0);
  attacks::FaceX(p);
  attacks::Animate(call, base, kLeapAnimation, 3);
  attacks::PanAwayFromFacing(call, base, kSlideSound, kSlideSoundLevel);
}

// One dust object of a drawn kind, then the next interval drawn.
void SpawnSlideDust(Caller& call, uint8_t* base) {
  attacks::SpawnDrawnDust(call, base, kDustKinds, kDustIntervals, field::kDustTimer);
}

// ---- The slides ----

// The horizontal motion has run out: at or past 0 against the facing (0 counts for facing 0 only).
bool RunOut(const Player& p) {
  const int16_t vx = p.S16(common::kVelocityX);
  return p.U8(common::kFacing) == 0 ? vx >= 0 : vx < 0;
}

// A slide to its stop (then `stop`), with the dust trail on flagged frames.
template <typename Stop>
void Slide(Caller& call, uint8_t* base, Stop stop) {
  const Player p(base);
  Move(call);
  if (p.U8(common::kAirborne) != 0 && Cue(p)) p.Set8(common::kAirborne, 0);
  if (RunOut(p)) {
    Advance(p, af::kSubState);
    stop(p);
    return;
  }
  if (vela::Load8(base, vela::Load32(base, p.at() + common::kAnimFrame) + field::kFrameFlag) != 0) {
    if (p.U8(field::kDustTimer) == 0) call(addr::F13_SpawnSlideDust);
    attacks::CountDown(p, field::kDustTimer);
  }
  StepAnimation(call);
}

// The flight's slide stops with the dash's speed preset (turned by the next phase).
void FlightSlide(Caller& call, uint8_t* base) {
  Slide(call, base, [&](const Player& p) {
    p.Set8(field::kContact, 0);
    attacks::SetMotion(p, 0x0800, 0, 0, 0);
    attacks::Animate(call, base, kFlightAnimation, 2);
  });
}

void LeapSlide(Caller& call, uint8_t* base) {
  Slide(call, base, [&](const Player& p) {
    attacks::Stop(p);
    attacks::Animate(call, base, kLeapAnimation, uint8_t(Half(p, field::kLeapStrength) + 4));
  });
}

// ---- The flying attack ----

inline constexpr uint32_t kFlyingAnimation = 0x4E;
inline constexpr uint32_t kFlyingTimes = 0x83A30BDCu, kFlyingLaunches = 0x83A30BE0u;
inline constexpr uint32_t kGlideLifts = 0x83A30CD8u, kGlideDecelerations = 0x83A30CE4u, kFallSpeeds = 0x83A30CECu;

void FlyingAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, af::kSubState);
  p.Set8(field::kContact, 0);
  attacks::Animate(call, base, kFlyingAnimation, Half(p, field::kFlyingStrength));
  attacks::PlayPair(call, base, attacks::RamWord(base, ram::kSoundChoice) != 0 ? 0x017C00A6 : 0x017D00A7);
}

void FlyingAttackTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Cue(p)) {
    Advance(p, af::kSubState);
    p.Set8(common::kAirborne, 1);
    attacks::LoadMotion(base, p, GA(kFlyingLaunches) + 4u * p.U8(field::kFlyingStrength));
    p.Set8(common::kFrameCountdown, vela::Load8(base, GA(kFlyingTimes) + Half(p, field::kFlyingStrength)));
    attacks::FaceX(p);
  }
  StepAnimation(call);
}

// The bounce back after contact, against the facing, from a whole-pixel position.
void FlyingAttackRebound(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool kind0 = p.U8(field::kMoveKind) == 0;
  p.Set8(af::kSubState, p.U8(common::kVersion) == 0 && !kind0 ? 0x10 : 8);
  const bool slow = attacks::RuleSet(base) && kind0;
  p.Set16(common::kVelocityX, slow ? 0x0048 : 0x00C0);
  p.Set16(af::kDecelerationY, slow ? 0x007A : 0x0080);
  p.Set16(af::kDecelerationX, 0);
  p.Set16(common::kVelocityY, 0x0A00);
  p.Set16(field::kFractionX, 0);
  p.Set16(field::kFractionY, 0);
  attacks::FaceXBackward(p);
  attacks::Animate(call, base, kFlyingAnimation, uint8_t(Half(p, field::kFlyingStrength) + 3));
}

// Contact seen: the rebound. Whether it ran.
bool ReboundOnContact(Caller& call, uint8_t* base) {
  attacks::StepUnlessCue(call, base);
  if (Player(base).U8(field::kContact) == 0) return false;
  call(addr::F13_FlyingAttack_Rebound);
  return true;
}

void FlyingAttackGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  if (ReboundOnContact(call, base)) return;
  Move(call);
  if (attacks::CountDown(p, common::kFrameCountdown) != 0) return;
  Advance(p, af::kSubState);
  const uint8_t strength = p.U8(field::kFlyingStrength);
  p.Set16(af::kDecelerationX, Word(base, GA(kGlideDecelerations) + strength));
  p.Set16(common::kVelocityY, Word(base, GA(kGlideLifts) + 2u * strength));
  p.Set16(af::kDecelerationY, Word(base, GA(kGlideLifts) + 2u + 2u * strength));
  FaceWord(p, af::kDecelerationX);
}

// The falls: the drift stopped once run out; past the top of the arc the fall's x speed (by strength from
// a table, or the fixed one).
struct Fall {
  uint32_t self;
  uint32_t speeds;  // 0: the fixed speed
};
inline constexpr uint16_t kFixedFallSpeed = 0x0080;
inline constexpr Fall kFalls[] = {
    {addr::F13_FlyingAttack_Fall, 0},
    {addr::F13_FlyingAttack_FallByStrength, kFallSpeeds},
};
void RunFall(Caller& call, uint8_t* base, const Fall& f) {
  const Player p(base);
  if (ReboundOnContact(call, base)) return;
  if (RunOut(p)) {
    p.Set16(common::kVelocityX, 0);
    p.Set16(af::kDecelerationX, 0);
  }
  if (p.S16(common::kVelocityY) < 0) {
    Advance(p, af::kSubState);
    p.Set8(af::kCue, 0);
    p.Set16(common::kVelocityX,
            f.speeds == 0 ? kFixedFallSpeed : Word(base, GA(f.speeds) + p.U8(field::kFlyingStrength)));
    p.Set16(af::kDecelerationX, 0);
    FaceWord(p, common::kVelocityX);
  }
  Move(call);
}

// ---- The jump, the landing stop and the recovery ----

inline constexpr uint32_t kJumpAnimation = 0x54, kJumpLaunches = 0x83A30BF8u;
inline constexpr uint8_t kVersionLaunches = 6;
inline constexpr uint16_t kLandingStep = 0x18;

void Jump54Start(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, af::kSubState);
  attacks::Animate(call, base, kJumpAnimation, Half(p, field::kJumpStrength));
}

void Jump54TakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Cue(p)) {
    Advance(p, af::kSubState);
    uint8_t index = p.U8(field::kJumpStrength);
    if (p.U8(common::kVersion) != 0) index = uint8_t(index + kVersionLaunches);
    p.Set8(common::kAirborne, 1);
    LaunchFrom(base, p, kJumpLaunches, 4u * index);
  }
  StepAnimation(call);
}

void LandAndStop(Caller& call, uint8_t* base) {
  const Player p(base);
  Move(call);
  attacks::StepUnlessCue(call, base);
  if (!attacks::FallingAndLanded(call, base)) return;
  Advance(p, af::kSubState);
  call(addr::SoundCmd_PlayCommonSound);
  attacks::Stop(p);
  p.Set16(common::kX, uint16_t(p.U16(common::kX) + kLandingStep));
  if (p.U8(common::kFacing) == 0) p.Set16(common::kX, uint16_t(p.U16(common::kX) - 2 * kLandingStep));
  attacks::AdvanceFrameNow(call, base);
  attacks::PlayPair(call, base, 0x017E00A8);
}

void RecoverToEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(af::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U16(af::kFrameWord) != 0) {
    p.Set8(common::kAirborne, 0);
    p.Set16(af::kFrameWord, 0);
  }
  StepAnimation(call);
}

// ---- The pose and the match-up approach ----

inline constexpr uint16_t kLeadingOdds = 0xEFBB, kTrailingOdds = 0x1044;
inline constexpr uint8_t kMatchupFighter = 8;

void PoseSelect(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Advance(p, common::kSubSubState);
  p.SetRam8(ram::kPoseShown, 1);
  p.Set8(common::kSettled, 1);
  const int8_t margin = int8_t(uint8_t(p.U8(field::kPoseMargin) - p.Ram8(ram::kPoseMargin)));
  const uint32_t opponent = p.Opponent();
  if (margin > 0 && vela::Load8(base, opponent + common::kSideActive) == 0) {
    const uint8_t extra = vela::Load8(base, opponent + common::kExtraFighter);
    p.Set8(field::kTargetsCompanion, extra);
    const bool pairing = extra != 0 || vela::Load8(base, opponent + common::kFighter) == kMatchupFighter;
    if (pairing && p.Ram8(ram::kMatchupAllowed) != 0) {
      Advance(p, common::kSubSubState);
      return;
    }
  }
  p.Copy8(common::kFacing, common::kOpponentSide);
  const uint16_t odds = margin > 0 ? kLeadingOdds : kTrailingOdds;
  call(addr::Arcade_RandomByte);
  const unsigned bit = arc.DB(0) & 0x0Fu;
  const uint8_t variant = ((odds >> bit) & 1u) != 0 && p.Ram8(ram::kStageFlag) == 0 ? 1 : 0;
  p.Set8(field::kPoseVariant, variant);
  attacks::Animate(call, base, 0x40, variant);
}

// A negative cue steps the player back that many pixels; every cue acts once.
void PoseStepWithBackShift(Caller& call, uint8_t* base) {
  const Player p(base);
  StepAnimation(call);
  const int8_t cue = int8_t(p.U8(af::kCue));
  if (cue < 0) {
    const int16_t shift = p.U8(common::kFacing) != 0 ? cue : int16_t(-cue);
    p.Set16(common::kX, uint16_t(p.S16(common::kX) + shift));
  }
  if (cue != 0) p.Set8(af::kCue, 0);
}

// The approach's target: the opponent, or its companion object.
uint32_t MatchupTarget(uint8_t* base, const Player& p) {
  const uint32_t opponent = p.Opponent();
  if (p.U8(field::kTargetsCompanion) == 0) return opponent;
  return vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + vela::Load16(base, opponent + field::kCompanion);
}
int16_t GapTo(uint8_t* base, const Player& p, uint32_t target) {
  return int16_t(p.U16(common::kX) - vela::Load16(base, target + common::kX));
}

inline constexpr uint16_t kWalkSpeed = 0x0190;
void MatchupWalkStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(ram::kMatchupSignal) != 2) return;
  Advance(p, field::kMatchupStep);
  p.Set8(common::kFacing, 1);
  attacks::SetMotion(p, kWalkSpeed, 0, 0, 0);
  if (GapTo(base, p, MatchupTarget(base, p)) >= 0) {
    p.Set8(common::kFacing, 0);
    NegateWord(p, common::kVelocityX);
  }
  attacks::Animate(call, base, 0, 0);
}

// The match-up object (pool object of type 0x25).
namespace object {
inline constexpr uint32_t kActive = 0x00, kTarget = 0x28, kTargetReady = 0x46, kKind = 0x21;
inline constexpr uint8_t kType = 0x25, kSubKind = 0x13;
inline constexpr uint32_t kState = 0x02, kActiveByte = 0x01;  // the target's bytes
}  // namespace object
inline constexpr uint16_t kArrivalGap = 0x30;

void MatchupApproach(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  Move(call);
  const uint32_t target = MatchupTarget(base, p);
  const bool at_edge = ((p.U8(field::kEdgeContact) >> (p.U8(common::kFacing) & 7u)) & 1u) != 0;
  const bool near = uint16_t(GapTo(base, p, target) + kArrivalGap) <= 2 * kArrivalGap;
  if (!at_edge && !near) {
    StepAnimation(call);
    return;
  }
  Advance(p, field::kMatchupStep);
  call(addr::Obj_AllocFromList6D8);
  if (arc.FR() == 0) {
    StepAnimation(call);
    return;
  }
  const uint32_t made = arc.A(4);
  vela::Store8(base, made + object::kActive, 1);
  vela::Store8(base, made + attacks::object::kType, object::kType);
  vela::Store8(base, made + object::kKind, object::kSubKind);
  vela::Store16(base, made + common::kX, p.U16(common::kX));
  vela::Store16(base, made + common::kY, p.U16(common::kY));
  vela::Store8(base, made + common::kFacing, p.U8(common::kFacing));
  vela::Store16(base, made + object::kTarget, uint16_t(target));
  p.Set16(field::kMatchupObject, uint16_t(made));
  vela::Store8(base, made + object::kTargetReady, vela::Load8(base, target + object::kState) == 4 ? 0 : 1);
  if (p.U8(field::kTargetsCompanion) != 0) vela::Store8(base, target + object::kState, 6);
  vela::Store8(base, target + object::kActiveByte, 0);
  attacks::Animate(call, base, 0x52, 0);
}

}  // namespace guest::f13_moves

namespace guest {
namespace f13m = f13_moves;
PUGIL_FIGHTER_ROUTINE(F13_LeapCatch_Start, f13m::LeapCatchStart)
PUGIL_FIGHTER_ROUTINE(F13_LeapCatch_TakeOff, f13m::LeapCatchTakeOff)
PUGIL_FIGHTER_ROUTINE(F13_KickPressed, f13m::KickPressed)
PUGIL_FIGHTER_ROUTINE(F13_FallHoldCue2, f13m::FallHoldCue2)
PUGIL_FIGHTER_ROUTINE(F13_CarryLeap, f13m::CarryLeap)
PUGIL_FIGHTER_ROUTINE(F13_CarryFlight, f13m::CarryFlight)
PUGIL_FIGHTER_ROUTINE(F13_FallToStand, f13m::FallToStand)
PUGIL_FIGHTER_ROUTINE(F13_LandSlideByStrength, f13m::LandSlideByStrength)
PUGIL_FIGHTER_ROUTINE(F13_FallLandPose5, f13m::FallLandPose5)
PUGIL_FIGHTER_LEAF(F13_AirCatchWindow, f13m::AirCatchWindow)
PUGIL_FIGHTER_ROUTINE(F13_AirCatchPick, f13m::AirCatchPick)
PUGIL_FIGHTER_ROUTINE(F13_Flight_Launch, f13m::FlightLaunch)
PUGIL_FIGHTER_LEAF(F13_Flight_TickOpponentToggle, f13m::FlightTickOpponentToggle)
PUGIL_FIGHTER_ROUTINE(F13_Flight_Airborne, f13m::FlightAirborne)
PUGIL_FIGHTER_ROUTINE(F13_Dash_Prepare, f13m::DashPrepare)
PUGIL_FIGHTER_ROUTINE(F13_Dash_RunThenJump, f13m::DashRunThenJump)
PUGIL_FIGHTER_ROUTINE(F13_Dash_Land, f13m::DashLand)
PUGIL_FIGHTER_ROUTINE(F13_Leap_Start, f13m::LeapStart)
PUGIL_FIGHTER_ROUTINE(F13_Leap_TakeOff, f13m::LeapTakeOff)
PUGIL_FIGHTER_ROUTINE(F13_Leap_LandToSlide, f13m::LeapLandToSlide)
PUGIL_FIGHTER_ROUTINE(F13_SpawnSlideDust, f13m::SpawnSlideDust)
PUGIL_FIGHTER_ROUTINE(F13_FlyingAttack_Start, f13m::FlyingAttackStart)
PUGIL_FIGHTER_ROUTINE(F13_FlyingAttack_TakeOff, f13m::FlyingAttackTakeOff)
PUGIL_FIGHTER_ROUTINE(F13_FlyingAttack_Rebound, f13m::FlyingAttackRebound)
PUGIL_FIGHTER_ROUTINE(F13_Jump54_Start, f13m::Jump54Start)
PUGIL_FIGHTER_ROUTINE(F13_Jump54_TakeOff, f13m::Jump54TakeOff)
PUGIL_FIGHTER_ROUTINE(F13_LandAndStop, f13m::LandAndStop)
PUGIL_FIGHTER_ROUTINE(F13_RecoverToEnd, f13m::RecoverToEnd)
PUGIL_FIGHTER_ROUTINE(F13_PoseSelect, f13m::PoseSelect)
PUGIL_FIGHTER_ROUTINE(F13_PoseStep, fighters::Forward, addr::CurObj_StepAnimation)
PUGIL_FIGHTER_ROUTINE(F13_PoseStepWithBackShift, f13m::PoseStepWithBackShift)
PUGIL_FIGHTER_ROUTINE(F13_MatchupWalkStart, f13m::MatchupWalkStart)
PUGIL_FIGHTER_ROUTINE(F13_MatchupApproach, f13m::MatchupApproach)
PUGIL_FIGHTER_ROUTINE(F13_LeapCatch_Air, f13m::LeapCatchAir)
PUGIL_FIGHTER_ROUTINE(F13_Flight_Slide, f13m::FlightSlide)
PUGIL_FIGHTER_MEMBER(F13_FlyingAttack_Fall, f13m::kFalls, 0, f13m::RunFall)
PUGIL_FIGHTER_ROUTINE(F13_Leap_Slide, f13m::LeapSlide)
PUGIL_FIGHTER_ROUTINE(F13_FlyingAttack_Glide, f13m::FlyingAttackGlide)
PUGIL_FIGHTER_MEMBER(F13_FlyingAttack_FallByStrength, f13m::kFalls, 1, f13m::RunFall)
}  // namespace guest
