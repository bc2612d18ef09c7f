// Fighter file F2's attack side: the variant selectors of its ordinary attacks (by the gap to the opponent,
// the stick, the rule flags, the x velocity or a throw's reach test), the attack animation, the attack
// program with its chained follow-up, the airborne drift, the throw and the hold with its strikes, the
// attack entries and starters, and the file's state dispatchers and per-frame programs.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/routines.h"

namespace guest {

namespace f2_specials {

using namespace attacks;

// F2's own fields of the player record.
inline constexpr uint32_t kSpecialMove = 0x80, kFollowUp = 0x81, kFollowUpLimit = 0x82, kFollowUpButtons = 0x84;
inline constexpr uint32_t kFollowUpNear = 0x86, kFollowUpFar = 0x87;
inline constexpr uint32_t kMoveConnected = 0x9A, kMoveEntered = 0x9B, kStillVariant = 0xA7;
inline constexpr uint32_t kHoldTime = 0x1A, kCountdownB3 = 0x1B3;
inline constexpr uint32_t kAttackGroup = field::kPosture;
using fighters::field::kAirborne;
using fighters::field::kButtons;
using fighters::field::kButtonsPrevious;
using fighters::field::kByte1B2;
using fighters::field::kFrameTimer;
using fighters::field::kSpecialStarted;
using fighters::field::kStickInput;
inline constexpr uint32_t kOpponentHitByte = 0x4A;  // of the opponent's record

// Guest data.
inline constexpr uint32_t kAttackAnimations = 0x83A2E724u;  // four words by group and kind

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }

void AddStart(uint8_t* base) {
  const uint32_t at = Arc(base).A(5) + fighters::ram::kStartCount;
  vela::Store16(base, at, uint16_t(vela::Load16(base, at) + 1));
}

// ---- Variant selectors.

// How a selector picks between its two plain variants once no throw was taken.
enum class Pick : uint8_t {
  GapBelow,      // the second variant when the gap is below the limit
  GapAndStick,   // below the limit: the second variant with a stick bit of 0x000B in D6.w, else the third
  HeldStick,     // the second variant when the held stick (+0x390) has a bit of 0x000B
  StandingStill  // the second variant (and the still mark) when the x velocity is 0
};
struct Selection {
  uint32_t self;
  uint32_t strength;
  int32_t throw_record;  // -1: no throw test
  uint8_t throw_variant;
  uint8_t first, second, third;
  Pick pick;
  uint16_t limit;
  bool clears_follow_up;
};
inline constexpr Selection kSelections[] = {
    {addr::F2_AttackSelectA, 0, -1, 0, 0, 5, 0, Pick::GapBelow, 0x20, true},
    {addr::F2_AttackSelectB, 1, 0, 3, 1, 6, 0, Pick::GapBelow, 0x20, false},
    {addr::F2_AttackSelectC, 2, 1, 4, 7, 2, 0, Pick::GapBelow, 0x30, false},
    {addr::F2_AttackSelectD, 0, -1, 0, 3, 0, 0, Pick::GapBelow, 0x0B, false},
    {addr::F2_AttackSelectE, 1, -1, 0, 4, 6, 1, Pick::GapAndStick, 0x0B, false},
    {addr::F2_AttackSelectF, 2, 2, 7, 2, 5, 0, Pick::HeldStick, 0, false},
    {addr::F2_AttackSelectG, 2, -1, 0, 5, 2, 0, Pick::StandingStill, 0, false},
};
inline constexpr uint32_t kThrowRuleBit = 6;
inline constexpr uint16_t kHorizontalStick = 0x0003, kThrowStick = 0x000B;

// The throw test: the stick in D6.w, masked by the rule flag, then the reach check of the record.
bool Throws(Caller& call, uint8_t* base, uint32_t record) {
  Arc arc(base);
  const bool horizontal_only = (call(addr::RuleFlags_TestBit, {kThrowRuleBit}) & 0xFFu) != 0;
  arc.SetDW(6, uint16_t(arc.DW(6) & (horizontal_only ? kHorizontalStick : kThrowStick)));
  if (arc.DW(6) == 0) return false;
  arc.SetDL(0, record);
  call(addr::GorrathFixMoveHelperHook);
  return arc.FR() != 0;
}

void SelectAttack(Caller& call, uint8_t* base, const Selection& s) {
  Arc arc(base);
  const Player p(base);
  if (s.clears_follow_up) p.Set8(kFollowUp, 0);
  if (s.throw_record >= 0 && Throws(call, base, uint32_t(s.throw_record))) {
    p.Set8(field::kSubIndex, s.throw_variant);
    return;
  }
  uint8_t variant = s.first;
  switch (s.pick) {
    case Pick::GapBelow:
      if (p.U16(field::kDistance) < s.limit) variant = s.second;
      break;
    case Pick::GapAndStick:
      if (p.U16(field::kDistance) < s.limit) {
        arc.SetDW(6, uint16_t(arc.DW(6) & kThrowStick));
        variant = arc.DW(6) != 0 ? s.second : s.third;
      }
      break;
    case Pick::HeldStick:
      arc.SetDW(6, uint16_t(p.U16(kButtons) & kThrowStick));
      if (arc.DW(6) != 0) variant = s.second;
      break;
    case Pick::StandingStill:
      if (p.U16(field::kVelocityX) == 0) {
        variant = s.second;
        p.Set8(kStillVariant, 1);
      }
      break;
  }
  p.Set8(field::kSubIndex, variant);
  StrengthSound(call, base, s.strength);
}

// ---- Attack animation, attack program and the airborne drift.

void SetAttackAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, uint8_t(2u * p.U8(kAttackGroup) + p.U8(field::kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + arc.DB(0)));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

void RunAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (LastFrame(arc, p)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(kFollowUp) == 0 || p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  arc.SetDW(0, uint16_t(p.U16(kButtons) & ~p.U16(kButtonsPrevious) & p.U16(kFollowUpButtons)));
  if (arc.DW(0) == 0) {
    Step(call);
    return;
  }
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127);
    return;
  }
  AddStart(base);
  vela::Store8(base, p.Opponent() + kOpponentHitByte, 0);
  p.Copy8(field::kSubIndex, kFollowUpFar);
  arc.SetDW(0, p.U16(field::kDistance));
  if (p.U16(field::kDistance) < p.U16(kFollowUpLimit)) p.Copy8(field::kSubIndex, kFollowUpNear);
  call(addr::F2_SetAttackAnimation);
}

// The drift of the held stick: toward bit 0x0002 by the rule set's amount, toward bit 0x0001 by a fixed one.
inline constexpr uint32_t kDriftRuleSet = 0x24000, kDrift = 0x18000, kDriftOtherWay = 0x20000;
inline constexpr uint16_t kStickBack = 0x0002, kStickForward = 0x0001;
void RunAirDrift(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (FallingAndLanded(call, base)) {
    p.Set8(kAirborne, 0);
    p.Set8(kSpecialStarted, 0);
    p.Set8(kByte1B2, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::Player_EnterState4);
    return;
  }
  Step(call);
  if (!LastFrame(arc, p)) {
    arc.SetDW(6, p.U16(kButtons));
    const uint32_t x = vela::Load32(base, p.at() + field::kX);
    if ((arc.DW(6) & kStickBack) != 0) {
      p.Set32(field::kX, x - (RuleSet(base) ? kDriftRuleSet : kDrift));
    } else if ((arc.DW(6) & kStickForward) != 0) {
      p.Set32(field::kX, x + kDriftOtherWay);
    }
  }
  call(addr::CurObj_AccelerateAndMove);
}

// ---- The throw and the hold.

inline constexpr uint32_t kThrowAnimation = 0x40, kKickHoldAnimation = 0x42;
inline constexpr uint16_t kKeepFacing = 0x0001;
void StartThrow(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if ((p.U16(kStickInput) & kKeepFacing) == 0) {
    p.Set8(field::kSideByte, uint8_t(p.U8(field::kSideByte) ^ 1u));
    TurnRound(p);
  }
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, kThrowAnimation);
  call(addr::Player_SetAnimation);
}

inline constexpr uint32_t kGrabSound = 0x014C0076;
inline constexpr uint32_t kThrowDamage = 11;
void ThrowGrab(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const int8_t cue = int8_t(p.U8(field::kCue));
  if (cue < 0) {
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kGrabSound);
  } else if (cue > 0) {
    fighters::Advance(p, field::kSubState);
    arc.SetDL(0, 0);
    arc.SetDL(2, kThrowDamage);
    arc.SetDB(1, uint8_t(p.U8(field::kFacing) ^ 1u));
    call(addr::Opponent_EnterState20);
  }
  Step(call);
}

inline constexpr uint16_t kThrowEndFrame = 0x8000;
inline constexpr uint16_t kThrowShift = 0x28;
void FinishThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(field::kFrameWord) != kThrowEndFrame) {
    Step(call);
    return;
  }
  TurnRound(p);
  const uint16_t x = p.U16(field::kX);
  p.Set16(field::kX, p.U8(field::kFacing) != 0 ? uint16_t(x + kThrowShift) : uint16_t(x - kThrowShift));
  call(addr::Player_ResetByFrameFlag);
}

// A strike of the hold: the hit class, the hit object's parameter, its offset (given for facing 0) and the
// hit's sound pair; on cue 2 a heavier strike with an extra sound.
struct Strike {
  uint32_t damage_class, spark;
  int16_t x, y;
  uint32_t sound;
};
inline constexpr Strike kStrike{10, 2, -0x39, 0x40, 0x0111004D};
inline constexpr Strike kHeavyStrike{10, 2, -0x28, 0x4D, 0x014D0077};
inline constexpr uint8_t kHeavyCue = 2;
inline constexpr uint32_t kStrikeSound = 0x0111004D;

void Release(Caller& call, uint8_t* base) {
  Arc(base).SetDB(1, Player(base).U8(field::kFacing));
  call(addr::Opponent_EnterHeldState);
  call(addr::Player_ResetByFrameFlag);
}

void RunHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (CountDown(p, kHoldTime) == 0) {
    Release(call, base);
    return;
  }
  call(addr::Opponent_CountDownWord7C);
  if (arc.FR() != 0) {
    Release(call, base);
    return;
  }
  call(addr::CurObj_CountDownWord7C);
  if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
  const uint8_t cue = p.U8(field::kCue);
  if (cue == 0) {
    Step(call);
    return;
  }
  const Strike& strike = cue == kHeavyCue ? kHeavyStrike : kStrike;
  arc.SetDL(2, strike.damage_class);
  arc.SetDL(3, strike.spark);
  arc.SetDW(4, uint16_t(strike.x));
  arc.SetDW(5, uint16_t(strike.y));
  arc.SetDL(6, strike.sound);
  if (cue == kHeavyCue) {
    call(addr::SaveArcadeRegisters);
    arc.SetDL(1, kStrikeSound);
    call(addr::SoundCmd_PlayAtObjectVariant);
  }
  if (p.U8(field::kFacing) != 0) arc.SetDW(4, uint16_t(-arc.DWs(4)));
  call(addr::Player_ApplyHeldHit);
  if (arc.FR() != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  Step(call);
}

// ---- Attack entries and starters.

void AttackEntry(Caller& call, uint8_t* base, uint32_t start) {
  Arc arc(base);
  call(addr::Player_ReadAttackButton);
  if (arc.FR() == 0) {
    Answer(arc, 0);
    return;
  }
  call(start);
}

// The attack routine of the button kind: D0 cleared, D0.b = the kind, the entry at 2 x the kind.
void DispatchKind(Caller& call, uint8_t* base, uint32_t table) {
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, Player(base).U8(field::kKind));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

inline constexpr uint8_t kGroup2 = 2, kGroup4 = 4;
void StartAttackGroup0(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kFollowUp, 0);
  arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(kAttackGroup, 0);
  DispatchKind(call, base, 0x83A2E828u);
  AddStart(base);
  Answer(arc, kStarted);
}

void StartAttackGroup2(Caller& call, uint8_t* base) {
  Arc arc(base);
  Player(base).Set8(kAttackGroup, kGroup2);
  DispatchKind(call, base, 0x83A2E830u);
  AddStart(base);
  Answer(arc, kStarted);
}

void StartAttackGroup4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kStillVariant, 0);
  AddStart(base);
  p.Set8(kAttackGroup, kGroup4);
  arc.SetDW(6, p.U16(kButtons));
  DispatchKind(call, base, 0x83A2E838u);
  if (p.U8(kStillVariant) != 0) {
    p.Set8(field::kState, kAttackState);
    Answer(arc, kStateChanged);
    return;
  }
  Answer(arc, kStarted);
}

void BeginAttackAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  Arc(base).SetDB(0, p.U8(field::kSubIndex));
  call(addr::F2_SetAttackAnimation);
}

inline constexpr uint8_t kHoldSteps = 130;
inline constexpr uint16_t kOpponentHoldBase = 35, kHoldBase = 12, kStrikeCount = 6;
void StartHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  arc.SetDW(1, p.U8(field::kKind) != 0 ? kKickHoldAnimation : kThrowAnimation);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  p.Set8(kHoldTime, kHoldSteps);
  arc.SetDW(0, kOpponentHoldBase);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDW(0, kHoldBase);
  arc.SetDW(1, kStrikeCount);
  call(addr::CurObj_SetRandomTimer);
  call(addr::F2_RunHold);
}

// ---- Dispatchers and per-frame programs.

// A stub: a byte of the player into D0.b (D0's upper bytes as the caller left them), doubled in place for
// the variant stubs; the entry at 2 x D0.w. Some first clear a byte or end with an animation of the
// chosen variant.
struct Stub {
  uint32_t self, index, table, room;
  bool doubled = false;
  uint32_t clear_before = 0;  // a byte set to `before_value` first (0: none)
  uint8_t before_value = 0;
  uint16_t animation_after = 0;  // 0: none
};
inline constexpr Stub kStubs[] = {
    {addr::F2_DispatchIndexA, field::kStrength, 0x83A2E7A4u, 3},
    {addr::F2_DispatchIndexB, field::kStrength, 0x83A2E7B0u, 3},
    {addr::F2_DispatchIndexAnimate48, field::kStrength, 0x83A2E7BCu, 3, false, kFollowUp, 0, 0x48},
    {addr::F2_DispatchIndexAnimate4A, field::kStrength, 0x83A2E7C8u, 3, false, 0, 0, 0x4A},
    {addr::F2_DispatchSub4A, field::kSubState, 0x83A2E7D4u, 4},
    {addr::F2_DispatchSub4B, field::kSubState, 0x83A2E7ECu, 6, false, kCountdownB3, 2},
    {addr::F2_DispatchSub5A, field::kStep, 0x83A2E804u, 2},
    {addr::F2_DispatchSub4C, field::kSubState, 0x83A2E840u, 2},
    {addr::F2_DispatchSub4D, field::kSubState, 0x83A2E848u, 2},
    {addr::F2_DispatchVariantA, field::kSubIndex, 0x83A2E850u, 8, true},
    {addr::F2_DispatchVariantB, field::kSubIndex, 0x83A2E870u, 3, true},
    {addr::F2_DispatchSub4E, field::kSubState, 0x83A2E87Cu, 4},
    {addr::F2_DispatchSub4F, field::kSubState, 0x83A2E88Cu, 6},
    {addr::F2_DispatchSub4G, field::kSubState, 0x83A2E904u, 10},
    {addr::F2_DispatchSub4H, field::kSubState, 0x83A2E92Cu, 6},
    {addr::F2_DispatchVariantC, field::kSubIndex, 0x83A2E944u, 8, true},
    {addr::F2_DispatchKindA, field::kKind, 0x83A2E964u, 2},
    {addr::F2_DispatchKindB, field::kKind, 0x83A2E980u, 2},
};
void Dispatch(Caller& call, uint8_t* base, uint32_t index, uint32_t table, bool doubled) {
  Arc arc(base);
  arc.SetDB(0, Player(base).U8(index));
  if (doubled) arc.SetDW(0, uint16_t(arc.DW(0) << 1));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}
void RunStub(Caller& call, uint8_t* base, const Stub& s) {
  Arc arc(base);
  const Player p(base);
  if (s.clear_before != 0) p.Set8(s.clear_before, s.before_value);
  Dispatch(call, base, s.index, s.table, s.doubled);
  if (s.animation_after != 0) {
    arc.SetDB(0, p.U8(field::kSubIndex));
    arc.SetDW(1, s.animation_after);
    call(addr::Player_SetAnimation);
  }
}

inline constexpr uint32_t kSpecialMoves = 0x83A2E96Cu, kAttackGroups = 0x83A2E988u;
void RunSpecialMove(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(field::kHitFreeze) != 0 && CountDown(p, field::kHitFreeze) != 0) {
    p.Copy8(kMoveConnected, field::kHitFreeze);
    return;
  }
  if (p.U8(kMoveEntered) == 0) {
    p.Set8(kMoveEntered, 1);
    p.Set8(kMoveConnected, 0);
  }
  Dispatch(call, base, kSpecialMove, kSpecialMoves, false);
}

void DispatchAttackGroup(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    CountDown(p, field::kHitFreeze);
    return;
  }
  Dispatch(call, base, kAttackGroup, kAttackGroups, false);
}

}  // namespace f2_specials

namespace f2s = f2_specials;

PUGIL_FIGHTER_MEMBER(F2_AttackSelectA, f2s::kSelections, 0, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectB, f2s::kSelections, 1, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectC, f2s::kSelections, 2, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectD, f2s::kSelections, 3, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectE, f2s::kSelections, 4, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectF, f2s::kSelections, 5, f2s::SelectAttack)
PUGIL_FIGHTER_MEMBER(F2_AttackSelectG, f2s::kSelections, 6, f2s::SelectAttack)
PUGIL_FIGHTER_ROUTINE(F2_RunAirDrift, f2s::RunAirDrift)
PUGIL_FIGHTER_ROUTINE(F2_SetAttackAnimation, f2s::SetAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F2_RunAttack, f2s::RunAttack)
PUGIL_FIGHTER_ROUTINE(F2_StartThrow, f2s::StartThrow)
PUGIL_FIGHTER_ROUTINE(F2_ThrowGrab, f2s::ThrowGrab)
PUGIL_FIGHTER_ROUTINE(F2_FinishThrow, f2s::FinishThrow)
PUGIL_FIGHTER_ROUTINE(F2_RunHold, f2s::RunHold)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexA, f2s::kStubs, 0, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexB, f2s::kStubs, 1, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexAnimate48, f2s::kStubs, 2, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchIndexAnimate4A, f2s::kStubs, 3, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_BeginAttackAnimation, f2s::BeginAttackAnimation)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4A, f2s::kStubs, 4, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_StartHold, f2s::StartHold)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4B, f2s::kStubs, 5, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub5A, f2s::kStubs, 6, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup0, f2s::StartAttackGroup0)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup2, f2s::StartAttackGroup2)
PUGIL_FIGHTER_ROUTINE(F2_StartAttackGroup4, f2s::StartAttackGroup4)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4C, f2s::kStubs, 7, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4D, f2s::kStubs, 8, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantA, f2s::kStubs, 9, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantB, f2s::kStubs, 10, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4E, f2s::kStubs, 11, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4F, f2s::kStubs, 12, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup0, f2s::AttackEntry, addr::F2_StartAttackGroup0)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup2, f2s::AttackEntry, addr::F2_StartAttackGroup2)
PUGIL_FIGHTER_ROUTINE(F2_AttackEntryGroup4, f2s::AttackEntry, addr::F2_StartAttackGroup4)
PUGIL_FIGHTER_ROUTINE(F2_ForwardSub4D, fighters::Forward, addr::F2_DispatchSub4D)
PUGIL_FIGHTER_ROUTINE(F2_ForwardVariantB, fighters::Forward, addr::F2_DispatchVariantB)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4G, f2s::kStubs, 13, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchSub4H, f2s::kStubs, 14, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchVariantC, f2s::kStubs, 15, f2s::RunStub)
PUGIL_FIGHTER_MEMBER(F2_DispatchKindA, f2s::kStubs, 16, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_RunSpecialMove, f2s::RunSpecialMove)
PUGIL_FIGHTER_MEMBER(F2_DispatchKindB, f2s::kStubs, 17, f2s::RunStub)
PUGIL_FIGHTER_ROUTINE(F2_DispatchAttackGroup, f2s::DispatchAttackGroup)

}  // namespace guest
