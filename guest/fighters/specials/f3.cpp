// Fighter file F3's move programs: the normal attacks (variant selectors by range and stick, the animation
// starter, the attack with its chain window, the air attack and the slide), the attack-button stubs and
// entries, and the state dispatch stubs that lead to the special moves' state programs.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/routines.h"

namespace guest {

namespace f3_moves {

namespace atk = attacks;
using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;

// The file's own player fields.
inline constexpr uint32_t kChainAllowed = 0x9F, kChainRange = 0xA0, kChainNear = 0xA2, kChainFar = 0xA3;
inline constexpr uint32_t kChainButtons = 0xA4, kDelay = 0xAE, kVersionFlag = fighters::field::kVersion;
inline constexpr uint32_t kGroup = fighters::field::kPosture;
inline constexpr uint32_t kVariant = atk::field::kSubIndex, kRange = atk::field::kDistance;
inline constexpr uint32_t kKind = atk::field::kKind, kStrength = atk::field::kStrength;
inline constexpr uint32_t kOpponentHitMark = 0x4A;
inline constexpr uint32_t kFlag4D = 0x4D, kTimer4E = 0x4E;
inline constexpr uint8_t kFlag4DTime = 0x3C;

// The animation numbers of the normal attacks: one word per group and kind.
inline constexpr uint32_t kAttackAnimations = 0x83A2EA14u;

// The variant selectors by range: the variant at or beyond the limit, the near one below it (none without
// a limit), the variant a stick word without 0x000B takes in the near case (the word kept masked), the
// sound strength.
struct RangeSelector {
  uint32_t self;
  uint8_t far;
  uint16_t limit;  // 0: none
  uint8_t near;
  bool neutral_near;  // in the near case, no stick bit of 0x000B in D6.w gives variant 1
  uint32_t sound;
};
inline constexpr uint16_t kNearStick = 0x000B;
inline constexpr uint8_t kNeutralNear = 1;
inline constexpr RangeSelector kRangeSelectors[] = {
    {addr::F3_SelectVariant3Or0At40, 3, 40, 0, false, 0}, {addr::F3_SelectVariant4Or6At40, 4, 40, 6, true, 0},
    {addr::F3_SelectVariant3Or0At43, 3, 43, 0, false, 0}, {addr::F3_SelectVariant4Or1At46, 4, 46, 1, false, 1},
    {addr::F3_SelectVariant5, 5, 0, 0, false, 2},
};
void SelectByRange(Caller& call, uint8_t* base, const RangeSelector& s) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kVariant, s.far);
  if (p.U16(kRange) < s.limit) {
    p.Set8(kVariant, s.near);
    if (s.neutral_near) {
      arc.SetDW(6, uint16_t(arc.DW(6) & kNearStick));
      if (arc.DW(6) == 0) p.Set8(kVariant, kNeutralNear);
    }
  }
  atk::StrengthSound(call, base, s.sound);
}

// The selector with the throw: a stick towards the opponent (0x000B, only the horizontal bits with rule bit
// 6) tries the reach of record 0 (the reach check the host hooks for the hidden boss fighter); in reach, the
// throw variant 7 without a sound; otherwise variant 5.
inline constexpr uint32_t kRuleHorizontalOnly = 6;
inline constexpr uint16_t kHorizontal = 0x0003;
inline constexpr uint8_t kThrowVariant = 7, kReachVariant = 5;
void SelectReach7(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t mask = call(addr::RuleFlags_TestBit, {kRuleHorizontalOnly}) == 0 ? kNearStick : kHorizontal;
  arc.SetDW(6, uint16_t(arc.DW(6) & mask));
  if (arc.DW(6) != 0) {
    arc.SetDL(0, 0);
    call(addr::Player_GrabReachCheck);
    if (arc.FR() != 0) {
      p.Set8(kVariant, kThrowVariant);
      return;
    }
  }
  p.Set8(kVariant, kReachVariant);
  atk::StrengthSound(call, base, 2);
}

// The selector by strength: the heavy button with the stick bit 0x0002 (first version only) takes variant 3
// without a sound; otherwise the strength is the variant and the sound.
inline constexpr uint8_t kHeavy = 4, kHeavyStickVariant = 3;
inline constexpr uint16_t kHeavyStick = 0x0002;
void SelectByStrength(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(kStrength));
  if (p.U8(kVersionFlag) == 0 && arc.DB(0) == kHeavy) {
    arc.SetDW(6, uint16_t(p.U16(fighters::field::kStickInput) & kHeavyStick));
    if (arc.DW(6) != 0) {
      p.Set8(kVariant, kHeavyStickVariant);
      return;
    }
  }
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(kVariant, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
}

// The animation of the group and kind (D0.w as formed, its high byte as the caller left it) at the variant.
void StartAttackAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(kGroup));
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(0)));
  arc.SetDB(0, uint8_t(arc.DB(0) + p.U8(kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + uint32_t(int32_t(arc.DWs(0)))));
  arc.SetDB(0, p.U8(kVariant));
  call(addr::Player_SetAnimation);
}

// The attack with a chain window: a new press of one of the chain's buttons on a cued frame starts the
// follow-up (near or far by the range word), unless the guard update takes a new state.
void RunAttackWithChain(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (atk::LastFrameOnShow(p)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(kChainAllowed) != 0 && p.U8(atk::field::kCue) != 0) {
    const uint16_t pressed =
        uint16_t(p.U16(fighters::field::kButtons) & ~p.U16(fighters::field::kButtonsPrevious) & p.U16(kChainButtons));
    arc.SetDW(0, pressed);
    if (pressed != 0) {
      call(addr::Player_UpdateState127);
      if (arc.FR() != 0) {
        call(addr::CurObj_DispatchByte127);
        return;
      }
      fighters::specials::CountStart(base);
      const uint32_t opponent = p.Opponent();
      arc.SetA(0, opponent);
      vela::Store8(base, opponent + kOpponentHitMark, 0);
      p.Copy8(kVariant, kChainFar);
      if (p.U16(kRange) < p.U16(kChainRange)) p.Copy8(kVariant, kChainNear);
      call(addr::F3_StartAttackAnimation);
      return;
    }
  }
  call(addr::CurObj_StepAnimation);
}

// The air attack to its landing (tested only while falling): standing again by the rule-set flag.
void RunAirAttack(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (!atk::FallingAndLanded(call, base)) return;
  call(p.U8(fighters::field::kSideActive) == 0 ? addr::Player_EnterState4Sub4 : addr::Player_EnterState4);
}

// The slide: on the cued frame the next sub-state, the slide's sound away from the facing and its motion.
inline constexpr uint32_t kSlideSound = 0x01A30195;
inline constexpr uint16_t kSlideLevel = 0x00A0, kSlideSpeed = 0x0900, kSlideBrake = 0x0090;
void SlideOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  arc.SetFA(0);
  if (p.U8(atk::field::kCue) == 0) return;
  fighters::Advance(p, fighters::field::kSubState);
  atk::PanAwayFromFacing(call, base, kSlideSound, kSlideLevel);
  p.Set16(fighters::field::kVelocityX, kSlideSpeed);
  p.Set16(atk::field::kDecelerationX, kSlideBrake);
  atk::FaceX(p);
}

// The attack-button stubs: the routine of a small table by the strength or the kind, then for some the
// animation at the variant that routine chose.
inline constexpr SwitchRoutine kStrengthRoutines[] = {
    {addr::F3_RunStrengthRoutineA, {kStrength, 0x83A2EAB0u, 3, Selector::WordKept}},
    {addr::F3_RunStrengthRoutineB, {kStrength, 0x83A2EABCu, 3, Selector::WordKept}},
};
inline constexpr SwitchTable kKindRoutines{kKind, 0x83A2EAC8u, 2, Selector::WordKept, true};
inline constexpr uint8_t kGroupKind = 2;
void StartAttackByKind(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kGroup, kGroupKind);
  fighters::DispatchState(call, base, kKindRoutines);
  fighters::specials::CountStart(base);
  atk::Answer(arc, atk::kStarted);
}
struct AnimatedStrength {
  uint32_t self;
  SwitchTable table;
  uint32_t animation;
  bool clears_chain;
};
inline constexpr AnimatedStrength kAnimatedStrengths[] = {
    {addr::F3_StartAttackAnim48, {kStrength, 0x83A2EAD0u, 3, Selector::WordKept}, 0x48, true},
    {addr::F3_StartAttackAnim4A, {kStrength, 0x83A2EADCu, 3, Selector::WordKept}, 0x4A, false},
};
void StartAnimatedStrength(Caller& call, uint8_t* base, const AnimatedStrength& s) {
  const Player p(base);
  if (s.clears_chain) p.Set8(kChainAllowed, 0);
  fighters::DispatchState(call, base, s.table);
  atk::Animate(call, base, s.animation, p.U8(kVariant), atk::Width::Word);
}
void AdvanceAttackStep(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, fighters::field::kSubState);
  Arc(base).SetDB(0, p.U8(kVariant));
  call(addr::F3_StartAttackAnimation);
}
inline constexpr uint32_t kSlideAnimation = 0x44;
void StartAttackAnim44(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, fighters::field::kSubState);
  atk::Animate(call, base, kSlideAnimation, p.U8(kVariant), atk::Width::Word);
  call(addr::F3_SlideOnCue);
}

// The starters of groups 0 and 4: the held buttons in D6.w for the kind's routine; group 0 closes the chain
// and counts after the routine, group 4 counts first.
struct GroupStart {
  uint8_t group;
  SwitchTable kinds;
  bool counts_first;
};
inline constexpr GroupStart kGroup0{0, {kKind, 0x83A2EB0Cu, 2, Selector::WordKept, true}, false};
inline constexpr GroupStart kGroup4{4, {kKind, 0x83A2EB14u, 2, Selector::WordKept, true}, true};
void StartGroup(Caller& call, uint8_t* base, const GroupStart& g) {
  Arc arc(base);
  const Player p(base);
  if (g.counts_first) {
    fighters::specials::CountStart(base);
  } else {
    p.Set8(kChainAllowed, 0);
  }
  p.Set8(kGroup, g.group);
  arc.SetDW(6, p.U16(fighters::field::kButtons));
  fighters::DispatchState(call, base, g.kinds);
  if (!g.counts_first) fighters::specials::CountStart(base);
  atk::Answer(arc, atk::kStarted);
}

// The state dispatch stubs: a sub-state, sub-sub-state or kind byte into D0.b (the high byte as the caller
// left it), or the variant with D0.w doubled for the routine.
inline constexpr uint32_t kSub = fighters::field::kSubState, kSubSub = fighters::field::kSubSubState;
inline constexpr SwitchRoutine kStubs[] = {
    {addr::F3_DispatchSub5A, {kSubSub, 0x83A2EAF0u, 5, Selector::WordKept}},
    {addr::F3_DispatchSub4A, {kSub, 0x83A2EB1Cu, 2, Selector::WordKept}},
    {addr::F3_DispatchSub5B, {kSubSub, 0x83A2EB24u, 3, Selector::WordKept}},
    {addr::F3_DispatchVariantA, {kVariant, 0x83A2EB30u, 6, Selector::WordDoubledKept}},
    {addr::F3_DispatchSub4B, {kSub, 0x83A2EB48u, 4, Selector::WordKept}},
    {addr::F3_DispatchVariantB, {kVariant, 0x83A2EB58u, 3, Selector::WordDoubledKept}},
    {addr::F3_DispatchVariantC, {kVariant, 0x83A2EC14u, 8, Selector::WordDoubledKept}},
    {addr::F3_DispatchVariantD, {kVariant, 0x83A2EC34u, 4, Selector::WordDoubledKept}},
    {addr::F3_DispatchKindA, {kKind, 0x83A2EC60u, 2, Selector::WordKept}},
    {addr::F3_DispatchKindB, {kKind, 0x83A2EC68u, 2, Selector::WordKept}},
};
// The stubs that first hold the move back for the delay the starter handed over (the byte tested, then
// counted down); one of them only for a player of the first version.
struct DelayedStub {
  uint32_t self;
  SwitchTable table;
  bool first_version_only;
};
inline constexpr DelayedStub kDelayedStubs[] = {
    {addr::F3_DelayThenSub4A, {kSub, 0x83A2EB64u, 5, Selector::WordKept}, false},
    {addr::F3_DelayThenSub4B, {kSub, 0x83A2EB88u, 5, Selector::WordKept}, false},
    {addr::F3_DelayThenSub4C, {kSub, 0x83A2EB9Cu, 8, Selector::WordKept}, true},
    {addr::F3_DelayThenSub4D, {kSub, 0x83A2EC44u, 7, Selector::WordKept}, false},
};
void DelayThenDispatch(Caller& call, uint8_t* base, const DelayedStub& s) {
  const Player p(base);
  if (!(s.first_version_only && p.U8(kVersionFlag) != 0) && p.U8(kDelay) != 0) {
    p.Set8(kDelay, uint8_t(p.U8(kDelay) - 1));
    return;
  }
  fighters::DispatchState(call, base, s.table);
}

void ArmFlag4D(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kFlag4D, 1);
  p.Set8(kTimer4E, kFlag4DTime);
  call(addr::Arcade_ClearD0);
}

// The flying moves (codes 0, 4 and 6) share the phase byte: each launch sets its base plus twice the
// strength, each rebound adds one, and the landing recovery takes its time by it.
inline constexpr uint32_t kContact = 0xAC, kPhase = 0xC0, kStrength6 = 0xBE,
                          kCountdown = fighters::field::kFrameCountdown;
inline constexpr uint32_t kInMove = fighters::field::kAirborne, kCue = atk::field::kCue;
inline constexpr uint32_t kFractionX = 0x0A, kFractionY = atk::field::kFractionY;
inline constexpr uint8_t kMove6Phase = 16, kReboundSubState = 6;
inline constexpr uint32_t kMove6Paths = 0x83A2EA7Cu, kMove6CuePaths = 0x83A2EA94u, kRecoveryTimes = 0x83A2EA64u;
inline constexpr uint32_t kMove6Animation = 0x58, kLandingAnimation = 0x56;
inline constexpr uint8_t kLandingVersion = 6;
inline constexpr uint32_t kPathRecord = 8;

// The path record of the strength, turned by the facing.
inline void LoadPath(uint8_t* base, const Player& p, uint32_t table, uint8_t strength) {
  atk::LoadMotion(base, p, GA(table) + kPathRecord * strength);
  atk::FaceX(p);
}
void Move6Launch(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, kSub);
  p.Set8(kContact, 0);
  const uint8_t strength = p.U8(kStrength6);
  p.Set8(kPhase, uint8_t(kMove6Phase + 2 * strength));
  LoadPath(base, p, kMove6Paths, strength);
  atk::Animate(call, base, kMove6Animation, strength, atk::Width::Word);
}
// On the cued frame: the next sub-state, the move under way, the cue used up; the second launch also
// takes its path then.
void StepUntilCue(Caller& call, uint8_t* base, bool launches) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(kCue) == 0) return;
  fighters::Advance(p, kSub);
  if (launches) LoadPath(base, p, kMove6CuePaths, p.U8(kStrength6));
  p.Set8(kInMove, 1);
  p.Set8(kCue, 0);
}
// The rebound: whole positions, the bounce sub-state, the next phase, the motion turned against the facing.
void FlyingRebound(uint8_t* base) {
  const Player p(base);
  p.Set16(kFractionX, 0);
  p.Set16(kFractionY, 0);
  p.Set8(kSub, kReboundSubState);
  p.Set8(kPhase, uint8_t(p.U8(kPhase) + 1));
  atk::FaceXBackward(p);
}
// The landing recovery: set up on its first call, the landing animation to its held frame, then held for the
// phase's time; FR = 0 on the call that ends it.
void FlyingLandRecover(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(kSubSub) == 0) {
    fighters::Advance(p, kSubSub);
    call(addr::SoundCmd_PlayCommonSound);
    atk::Stop(p);
    p.Set8(kContact, 0);
    p.Set8(kInMove, 0);
    arc.SetDL(0, 0);
    p.Set8(kCountdown, vela::Load8(base, GA(kRecoveryTimes) + p.U8(kPhase)));
    atk::Animate(call, base, kLandingAnimation, kLandingVersion, atk::Width::Word, atk::Width::Long);
  }
  if (p.U16(atk::field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    atk::Answer(arc, 1);
    return;
  }
  arc.SetDL(0, 1);
  const uint8_t left = atk::CountDown(p, kCountdown);
  arcade::SetResultFlags(arc, left, arcade::Size::Byte);
  if (left == 0) {
    arc.SetDL(0, 0);
    p.Set8(kSubSub, 0);
  }
}

// The frame steps with sounds: a sound pair every eighth call, or on every call of a cued frame.
inline constexpr uint32_t kRepeatCount = 0xAD, kRepeatPair = 0x011D0055, kCuePair7C = 0x007C007C;
inline constexpr uint8_t kRepeatPeriod = 8;
void StepWithRepeatSound(Caller& call, uint8_t* base) {
  const Player p(base);
  if (atk::CountDown(p, kRepeatCount) == 0) {
    p.Set8(kRepeatCount, kRepeatPeriod);
    atk::PlayPair(call, base, kRepeatPair);
  }
  call(addr::CurObj_StepAnimation);
}
void StepWithCueSound(Caller& call, uint8_t* base) {
  const Player p(base);
  if (atk::LastFrameOnShow(p)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(kCue) != 0) atk::PlayPair(call, base, kRepeatPair);
  call(addr::CurObj_StepAnimation);
}
inline constexpr uint32_t kSettled = fighters::field::kSettled;
void StepWithCueSound7C(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kSettled, 1);
  if (p.U8(kCue) != 0) {
    p.Set8(kCue, 0);
    atk::PlayPair(call, base, kCuePair7C);
  }
  call(addr::CurObj_StepAnimation);
}

// The player turns to the opponent's side (D0.b keeps the old facing).
void FaceOpponent(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(atk::field::kFacing));
  if (arc.DB(0) != p.U8(fighters::field::kOpponentSide)) p.Set8(atk::field::kFacing, uint8_t(arc.DB(0) ^ 1u));
}

// Animation 0x4C in a version drawn against a pattern of the sixteen random nibbles: even odds while the
// freeze byte stands, else good odds when the player's byte leads the work RAM's, poor odds otherwise.
inline constexpr uint32_t kRamLeadGate = 0x3AB, kRamVariantTaken = 0x593;
inline constexpr uint16_t kEvenOdds = 0xAAAA, kGoodOdds = 0xEFBB, kPoorOdds = 0x1044;
inline constexpr uint32_t kRandomAnimation = 0x4C;
void StartRandomVariant4C(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, kSubSub);
  const bool leads = int8_t(uint8_t(p.U8(fighters::specials::kLevelByte) - p.Ram8(fighters::specials::kLevelRam))) > 0;
  if (leads && p.Ram8(kRamLeadGate) != 0) fighters::Advance(p, kSubSub);
  p.Set8(atk::field::kFacing, 0);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  if (p.U16(atk::field::kX) < vela::Load16(base, opponent + atk::field::kX)) p.Set8(atk::field::kFacing, 1);
  p.SetRam8(kRamVariantTaken, 1);
  arc.SetDW(2, fighters::specials::LevelPattern(p, kEvenOdds, kGoodOdds, kPoorOdds));
  call(addr::Arcade_RandomByte);
  arc.SetDW(1, uint16_t(arc.DB(0) & 0x0Fu));
  arc.SetDL(0, (arc.DW(2) >> arc.DW(1)) & 1u);
  arc.SetDL(1, kRandomAnimation);
  call(addr::Player_SetAnimation);
}

// A pool object of type 0x25 linked to the player (each keeps the low word of the other's address), taken
// only in the work RAM's mode 2; the sub-sub-state moves on once one is taken.
inline constexpr uint32_t kRamLinkMode = 0x497, kLinked = 0x8C, kLinkedCopy = 0x2CA;
inline constexpr uint8_t kLinkMode = 2, kLinkedType = 0x25, kLinkedByte21 = 0x0A, kLinkedByte10 = 6;
namespace linked {
inline constexpr uint32_t kActive = 0x00, kX = 0x08, kByte10 = 0x10, kFacing = 0x12, kType = 0x20;
inline constexpr uint32_t kByte21 = 0x21, kOwner = 0x28;
}  // namespace linked
void SpawnLinkedObject25(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kSettled, 1);
  if (p.Ram8(kRamLinkMode) == kLinkMode) {
    call(addr::Obj_AllocFromList6D8);
    if (arc.FR() != 0) {
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + linked::kActive, 1);
      vela::Store8(base, obj + linked::kType, kLinkedType);
      vela::Store8(base, obj + linked::kByte21, kLinkedByte21);
      vela::Store8(base, obj + linked::kByte10, kLinkedByte10);
      vela::Store16(base, obj + linked::kOwner, uint16_t(p.at()));
      p.Set16(kLinked, uint16_t(obj));
      p.Set16(kLinkedCopy, uint16_t(obj));
      fighters::Advance(p, kSubSub);
    }
  }
  call(addr::CurObj_StepAnimation);
}
// Held until a frame with a non-zero high image byte and the linked object within 0x50 in x; then turned
// round (animation 0x0C) when both face the same way, else animation 0x54.
inline constexpr uint16_t kNearHalf = 0x50;
inline constexpr uint32_t kTurnAnimation = 0x0C, kMeetAnimation = 0x54;
void WaitLinkedObjectNear(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(atk::field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint32_t obj = vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + p.U16(kLinked);
  arc.SetA(4, obj);
  arc.SetDW(0, uint16_t(vela::Load16(base, obj + linked::kX) - p.U16(atk::field::kX) + kNearHalf));
  if (arc.DW(0) > 2 * kNearHalf) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, kSubSub);
  if (p.U8(atk::field::kFacing) == vela::Load8(base, obj + linked::kFacing)) {
    atk::TurnRound(p);
    arc.SetDW(1, kTurnAnimation);
  } else {
    arc.SetDW(1, kMeetAnimation);
  }
  call(addr::Player_SetAnimationFirst);
}

// The hold's place against the opponent: the opponent fighter's list of offset records (dx, dy) from the
// directory of the game's data, and the record the current frame names.
inline constexpr uint32_t kHoldOffsets = 0xA8, kHoldDirectoryPointer = 0x83B3D740u, kDirectoryBase = 8;
inline constexpr uint32_t kFrameHoldRecord = 0x10, kHoldRecord = 8;
inline constexpr uint32_t kY = atk::field::kHeight, kFrame = atk::field::kFrame;
void LoadHoldOffsets(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetDB(0, vela::Load8(base, opponent + fighters::field::kFighter));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  uint32_t directory = vela::Load32(base, GA(kHoldDirectoryPointer));
  directory = vela::Load32(base, directory + kDirectoryBase);
  arc.SetDW(0, vela::Load16(base, directory + uint32_t(int32_t(arc.DWs(0)))));
  directory += uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(1, directory);
  p.Set32(kHoldOffsets, directory);
}
void PlaceAtHoldOffset(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetDL(0, vela::Load8(base, vela::Load32(base, p.at() + kFrame) + kFrameHoldRecord));
  arc.SetDW(0, uint16_t(arc.DW(0) * kHoldRecord));
  const uint32_t record = vela::Load32(base, p.at() + kHoldOffsets) + uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(1, vela::Load32(base, p.at() + kHoldOffsets));
  arc.SetDW(1, vela::Load16(base, record));
  arc.SetFA(0);
  if (p.U8(atk::field::kFacing) != 0) arc.SetDW(1, uint16_t(-arc.DW(1)));
  p.Set16(atk::field::kX, uint16_t(vela::Load16(base, opponent + atk::field::kX) - arc.DW(1)));
  arc.SetDW(1, vela::Load16(base, record + 2));
  p.Set16(kY, uint16_t(vela::Load16(base, opponent + kY) - arc.DW(1)));
}

// The animation-92 phase: its start with five to the meter, then the rise to the top of the arc, where the
// falling version starts.
inline constexpr uint32_t kAirAnimation = 92;
inline constexpr uint8_t kAirPhaseMeter = 5;
void BeginAnim92(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), kSub);
  atk::AddSuperMeter(call, base, kAirPhaseMeter);
  atk::Animate(call, base, kAirAnimation, 0, atk::Width::Word);
}
void RiseThenAnim92Fall(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  arc.SetFA(0);
  if (!atk::Falling(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, kSub);
  atk::Animate(call, base, kAirAnimation, 1, atk::Width::Word);
}
// The jump on the first frame without a cue, before that frame's step.
inline constexpr uint16_t kJumpSpeed = 0x0100, kJumpRise = 0x0A00, kJumpGravity = 0x00A8;
void JumpWhenCueClear(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(kCue) == 0) {
    fighters::Advance(p, kSub);
    p.Set8(kInMove, 1);
    atk::SetMotion(p, kJumpSpeed, 0, kJumpRise, kJumpGravity);
    arc.SetFA(0);
    atk::FaceX(p);
  }
  call(addr::CurObj_StepAnimation);
}

// Move 4's launch: animation 86 by strength, the path of the strength (three rows further for the other
// version), the phase 8 + 2 x strength, and the voice of the heavy strength.
inline constexpr uint32_t kStrength4 = 0xB3, kMove4Paths = 0x83A2EA34u, kMove4Animation = 86;
inline constexpr uint32_t kRuleSideCheck4 = 45, kRuleSideCheck0 = 44;
inline constexpr uint8_t kMove4Phase = 8, kVersionRows = 6, kHeavyIndex = 2;
inline constexpr uint32_t kLaunchVoice = 0x7B, kLaunchVoiceParameter = 0x03400098;
void LaunchMove4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, kSub);
  p.Set8(kContact, 0);
  atk::Animate(call, base, kMove4Animation, p.U8(kStrength4), atk::Width::Word);
  if (call(addr::RuleFlags_TestBit, {kRuleSideCheck4}) != 0) call(addr::Player_SideMatchesRam3F0);
  arc.SetDL(0, p.U8(kStrength4));
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(0)));
  p.Set8(kPhase, uint8_t(kMove4Phase + arc.DB(0)));
  if (p.U8(kVersionFlag) != 0) arc.SetDW(0, uint16_t(arc.DW(0) + kVersionRows));
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  arc.SetA(0, GA(kMove4Paths) + uint32_t(int32_t(arc.DWs(0))));
  atk::LoadMotion(base, p, arc.A(0));
  arc.SetFA(0);
  atk::FaceX(p);
  p.Set8(kInMove, 1);
  if (p.U8(kStrength4) == kHeavyIndex) atk::RequestVoice(call, base, kLaunchVoice, kLaunchVoiceParameter, true);
}
// A flight to its landing; a cued frame holds the flight. The other version stops its x motion once the
// velocity taken for facing 1 is no longer backward, and tests the landing only while falling.
void FlyUntilLanding(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (p.U8(kCue) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(kVersionFlag) != 0) {
    int16_t vx = p.S16(fighters::field::kVelocityX);
    if (p.U8(atk::field::kFacing) == 0) vx = int16_t(-vx);
    arc.SetDW(1, uint16_t(vx));
    if (vx >= 0) {
      p.Set16(fighters::field::kVelocityX, 0);
      p.Set16(atk::field::kDecelerationX, 0);
    }
    if (!atk::Falling(p)) {
      call(addr::CurObj_StepAnimation);
      return;
    }
  }
  if (atk::Landed(call, base)) {
    fighters::Advance(p, kSub);
    return;
  }
  call(addr::CurObj_StepAnimation);
}
// The rebounds of moves 4 and 0: sub-state 8 (move 4), the next phase, a path up and back against the facing.
inline constexpr uint8_t kMove4ReboundSubState = 8;
inline constexpr uint16_t kReboundSpeed = 0x0200, kReboundRise = 0x0A00, kReboundGravity = 0x0080;
void Move4Rebound(uint8_t* base) {
  const Player p(base);
  p.Set8(kSub, kMove4ReboundSubState);
  p.Set8(kPhase, uint8_t(p.U8(kPhase) + 1));
  atk::SetMotion(p, kReboundSpeed, 0, kReboundRise, kReboundGravity);
  p.Set16(kFractionX, 0);
  p.Set16(kFractionY, 0);
  Arc(base).SetFA(0);
  atk::FaceXBackward(p);
}

// The super move's opening: the hit and flash bytes set, step 0, animation 90, the super move started.
inline constexpr uint32_t kSuperAnimation = 90, kSuperStep = 0xC8, kSuperStepTime = 0xC9;
inline constexpr uint32_t kSuperByte29D = 0x29D, kSuperWord29E = 0x29E;
inline constexpr uint8_t kSuperFreezeAttacker = 6, kSuperFreezeDefender = 8;
inline constexpr uint16_t kSuperWord = 0x0040;
void BeginSuperMove(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, kSub);
  p.Set8(atk::kHitFreezeAttacker, kSuperFreezeAttacker);
  p.Set8(atk::kHitFreezeDefender, kSuperFreezeDefender);
  p.Set8(kSuperByte29D, 1);
  p.Set16(kSuperWord29E, kSuperWord);
  p.Set8(kSuperStep, 0);
  atk::Animate(call, base, kSuperAnimation, 0, atk::Width::Word);
  p.Set8(atk::kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}
// The next step of the super move: animation 90 at the next version with its frame made current, the
// step's time and its x speed and acceleration as the tables hold them.
inline constexpr uint32_t kSuperStepMotion = 0x83A2EA1Cu, kSuperStepTimes = 0x83A2EA28u;
void NextSuperStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, uint8_t(p.U8(kSuperStep) + 1));
  arc.SetDW(1, kSuperAnimation);
  call(addr::Player_SetAnimation);
  const uint32_t frame = vela::Load32(base, p.at() + kFrame);
  p.Set16(atk::kFrameTimer, vela::Load16(base, frame));
  p.Set16(atk::field::kFrameWord, vela::Load16(base, frame + 2));
  arc.SetDL(0, p.U8(kSuperStep));
  p.Set8(kSuperStep, uint8_t(arc.DB(0) + 1));
  p.Set8(kSuperStepTime, vela::Load8(base, GA(kSuperStepTimes) + uint32_t(int32_t(arc.DWs(0)))));
  arc.SetDB(0, uint8_t(arc.DB(0) * 4));
  const uint32_t motion = GA(kSuperStepMotion) + uint32_t(int32_t(arc.DWs(0)));
  p.Set16(fighters::field::kVelocityX, vela::Load16(base, motion));
  p.Set16(atk::field::kDecelerationX, vela::Load16(base, motion + 2));
}
// A trail object every second call, its parameter cycling 20, 22, 24, 26.
inline constexpr uint32_t kTrailParameter = 0xCA, kTrailCount = 0xCB;
inline constexpr uint8_t kTrailPeriod = 2, kTrailFirst = 20, kTrailWrap = 28;
inline void SpawnTrail(Caller& call, uint8_t* base) {
  Arc(base).SetDB(2, Player(base).U8(kTrailParameter));
  call(addr::SpawnObjectType4D);
}
void SpawnTrailEvery2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (atk::CountDown(p, kTrailCount) != 0) return;
  p.Set8(kTrailCount, kTrailPeriod);
  uint8_t parameter = uint8_t(p.U8(kTrailParameter) + 2);
  if (parameter == kTrailWrap) parameter = kTrailFirst;
  p.Set8(kTrailParameter, parameter);
  SpawnTrail(call, base);
}
// On frames with bit 0 of the work RAM's frame byte clear, a random offset of eight into the word +0x52.
inline constexpr uint32_t kRamFrameByte = 0x1C, kRandomOffsets = 0x83A2EA2Cu;
void RandomizeWord52(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.Ram8(kRamFrameByte));
  arc.SetFA(0);
  arc.SetDW(0, uint16_t(arc.DB(0) & 1u));
  if (arc.DW(0) != 0) return;
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 7u));
  arc.SetDB(0, vela::Load8(base, GA(kRandomOffsets) + arc.DW(0)));
  arc.SetDW(0, uint16_t(int16_t(arc.DBs(0))));
  p.Set16(fighters::field::kWord52, arc.DW(0));
}

// The hold: seized with animation 0x4E, the escape and hit counters drawn, at most 130 frames, placed
// against the opponent by the frame.
inline constexpr uint32_t kHoldAnimation = 0x4E;
inline constexpr uint16_t kEscapeBase = 0x23;
inline constexpr uint32_t kHitBase = 12;
inline constexpr uint16_t kHitCount = 7;
inline constexpr uint8_t kHoldLimit = 0x82;
void StartHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, kSubSub);
  atk::AnimateFirst(call, base, kHoldAnimation, atk::Width::Word);
  arc.SetDW(0, kEscapeBase);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDL(0, kHitBase);
  arc.SetDW(1, kHitCount);
  call(addr::CurObj_SetRandomTimer);
  p.Set8(kCountdown, kHoldLimit);
  call(addr::F3_LoadHoldOffsets);
  call(addr::F3_PlaceAtHoldOffset);
}
// Each frame of the hold: let go at the time limit or the opponent's escape; the player's count moves the
// frame on; a cued frame spawns a spark and hits the held opponent, and a hit that ends the opponent jumps
// away without the release.
inline constexpr uint16_t kHeldHitDamage = 10, kHeldHitY = 0xFF00;
inline constexpr uint32_t kHeldHitSound = 0x0131005D, kReleaseKind = 0x20;
inline constexpr uint16_t kLeapSpeed = 0x0180, kLeapRise = 0x0600, kLeapGravity = 0x00A0;
void HoldStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  bool release = atk::CountDown(p, kCountdown) == 0;
  if (!release) release = (call(addr::Opponent_CountDownWord7C), arc.FR() != 0);
  if (!release) {
    call(addr::CurObj_CountDownWord7C);
    if (arc.FR() != 0) p.Set16(atk::kFrameTimer, 1);
    bool ended = false;
    if (p.U8(kCue) != 0) {
      call(addr::SpawnObjectType23);
      arc.SetDW(2, kHeldHitDamage);
      arc.SetDL(3, 0);
      arc.SetDW(4, 0);
      arc.SetDW(5, kHeldHitY);
      arc.SetDL(6, kHeldHitSound);
      call(addr::Player_ApplyHeldHit);
      ended = arc.FR() != 0;
    }
    if (!ended) {
      call(addr::CurObj_StepAnimation);
      call(addr::F3_PlaceAtHoldOffset);
      return;
    }
  } else {
    arc.SetDL(0, 0);
    arc.SetDL(2, kReleaseKind);
    arc.SetDB(1, p.U8(atk::field::kFacing));
    call(addr::Opponent_EnterHeldState);
  }
  fighters::Advance(p, kSubSub);
  atk::SetMotion(p, kLeapSpeed, 0, kLeapRise, kLeapGravity);
  if (p.U8(atk::field::kFacing) != 0) p.Set16(fighters::field::kVelocityX, uint16_t(-kLeapSpeed));
  atk::Animate(call, base, kHoldAnimation, 1, atk::Width::Word, atk::Width::Long);
}

// A cued frame is held (the empty debug sink runs instead of the step).
void StepUnlessCue(Caller& call, uint8_t* base) {
  call(Player(base).U8(kCue) != 0 ? addr::DebugOutputSink : addr::CurObj_StepAnimation);
}
// The move ends at the animation's end marker; otherwise `step`.
void EndOr(Caller& call, uint8_t* base, uint32_t step) {
  call(atk::LastFrameOnShow(Player(base)) ? addr::Player_ResetByFrameFlag : step);
}
// Falls tested for landing on every frame: the held frame ended at once, or animation 0x5C version 2.
inline constexpr uint32_t kFallAnimation = 0x5C;
void FallThenLandStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::Landed(call, base)) {
    call(addr::F3_StepUnlessCue);
    return;
  }
  fighters::Advance(p, kSub);
  atk::AdvanceFrameNow(call, base);
  p.Set8(kInMove, 0);
  call(addr::SoundCmd_PlayCommonSound);
}
void FallThenLandAnim5C(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::Landed(call, base)) {
    call(addr::AnimationStep_Call);
    return;
  }
  fighters::Advance(p, kSub);
  p.Set8(kInMove, 0);
  atk::Animate(call, base, kFallAnimation, 2, atk::Width::Word);
  call(addr::SoundCmd_PlayCommonSound);
}
// The fall into the super move's standing phase: on landing the vertical motion stops, the phase gets 90
// frames, the trail starts with its first object, and the next super step begins.
inline constexpr uint16_t kStandingFrames = 0x005A;
inline constexpr uint8_t kTrailStart = 4, kTimer4EStanding = 0x12;
void FallThenLandSpawn4D(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::FallingAndLanded(call, base)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, kSub);
  p.Set8(kInMove, 0);
  p.Set16(fighters::field::kVelocityY, 0);
  p.Set16(atk::field::kDecelerationY, 0);
  p.Set16(kCountdown, kStandingFrames);
  p.Set8(kContact, 0);
  p.Set8(kTrailCount, kTrailStart);
  p.Set8(kTrailParameter, kTrailFirst);
  SpawnTrail(call, base);
  p.Set8(kFlag4D, 1);
  p.Set8(kTimer4E, kTimer4EStanding);
  call(addr::F3_NextSuperStep);
}

// The landing recovery, then the move's end.
void RecoverThenEnd(Caller& call, uint8_t* base) {
  Arc arc(base);
  call(addr::F3_FlyingLandRecover);
  if (arc.FR() == 0) call(addr::Player_ResetByFrameFlag);
}
// A landing into the recovery: at sub-state `to`, or the next one with `to` 0.
inline void LandIntoRecovery(Caller& call, uint8_t* base, uint8_t to) {
  const Player p(base);
  if (to == 0) {
    fighters::Advance(p, kSub);
  } else {
    p.Set8(kSub, to);
  }
  call(addr::F3_RecoverThenEnd);
}
// A flight whose contact on a frame flagged 0x1000 bounces it a second time (sub-state 8, no motion on that
// frame); other contacts are dropped. The landing is tested only while falling.
inline constexpr uint16_t kSecondBounceFlag = 0x1000;
inline constexpr uint16_t kBounceSpeed = 0x0200, kBounceBrake = 0x0004, kBounceRise = 0x0480;
inline constexpr uint16_t kBounceGravity = 0x0050, kBounceGravityAlternative = 0x00A0;
void FlightWithSecondBounce(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kContact) != 0) {
    if ((p.U16(atk::field::kFrameWord) & kSecondBounceFlag) != 0) {
      p.Set8(kSub, kMove4ReboundSubState);
      p.Set8(kContact, 0);
      atk::SetMotion(p, kBounceSpeed, kBounceBrake, kBounceRise,
                     atk::RuleSet(base) ? kBounceGravityAlternative : kBounceGravity);
      p.Set16(kFractionX, 0);
      p.Set16(kFractionY, 0);
      atk::FaceXBackward(p);
      return;
    }
    p.Set8(kContact, 0);
  }
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::FallingAndLanded(call, base)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  LandIntoRecovery(call, base, 0);
}
inline constexpr uint8_t kRecoverySubState = 6;
void FallThenRecover6(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::Landed(call, base)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  LandIntoRecovery(call, base, kRecoverySubState);
}
// Move 4's flight: a contact rebounds; the flight turns into its descending version once the other
// version's x velocity no longer runs with its acceleration, or else once the player falls.
inline constexpr uint16_t kDescentSpeed = 0x0380, kDescentBrake = 0x0018, kDescentGravity = 0x0070;
inline constexpr uint32_t kDescentAnimation = 0x0056;
inline constexpr uint8_t kDescentVersions = 3;
void Move4Flight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kContact) != 0) {
    call(addr::F3_Move4Rebound);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  const bool version = p.U8(kVersionFlag) != 0;
  const bool flies = version ? ((p.U16(fighters::field::kVelocityX) ^ p.U16(atk::field::kDecelerationX)) & 0x8000u) == 0
                             : !atk::Falling(p);
  if (flies) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, kSub);
  atk::SetMotion(p, version ? kDescentSpeed : 0, version ? kDescentBrake : 0, 0, kDescentGravity);
  atk::FaceXBackward(p);
  arc.SetDB(0, uint8_t((p.U8(kStrength4) >> 1) + kDescentVersions));
  arc.SetDW(1, kDescentAnimation);
  call(addr::Player_SetAnimation);
}
// A rise held on cued frames; at the top of the arc the falling version of animation 0x5C, drifting back.
inline constexpr uint16_t kFallDrift = 0xFF00, kFallDriftBrake = 0xFFF0;
void RiseThenAnim92Sub4(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!atk::Falling(p)) {
    call(addr::F3_StepUnlessCue);
    return;
  }
  fighters::Advance(p, kSub);
  p.Set16(fighters::field::kVelocityX, kFallDrift);
  p.Set16(atk::field::kDecelerationX, kFallDriftBrake);
  atk::FaceX(p);
  atk::Animate(call, base, kFallAnimation, 4, atk::Width::Word);
}

// A wall on the side the player faces: bit (facing + 1) of the contact bytes.
inline bool WallAhead(Arc& arc, const Player& p) {
  arc.SetDB(1, uint8_t(p.U8(fighters::field::kWallContact) | p.U8(fighters::field::kBlockContact)));
  arc.SetDB(0, uint8_t((p.U8(atk::field::kFacing) + 1) & arc.DB(1)));
  return arc.DB(0) != 0;
}

// Move 0: the dash at the strength's speed for the strength's frames, into the recovery at its end or a
// rebound up and back on contact.
inline constexpr uint32_t kStrength0 = 0x87, kTravelLeft = 0xA7, kDashAnimation = 0x50;
inline constexpr uint32_t kDashSpeeds = 0x83A2EC58u, kDashFrames = 0x83A2EBB4u, kDashFramesAlternative = 0x83A2EBB8u;
inline constexpr uint32_t kRamTravelStop = 0x6D0;
inline constexpr uint8_t kDashEndSubState = 8;
void Move0Launch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, kSub);
  if (p.U8(kVersionFlag) == 0) {
    p.Set8(kSuperByte29D, 1);
    p.Set16(kSuperWord29E, kSuperWord);
  }
  const uint8_t strength = p.U8(kStrength0);
  atk::Animate(call, base, kDashAnimation, strength, atk::Width::Word);
  if (call(addr::RuleFlags_TestBit, {kRuleSideCheck0}) != 0) call(addr::Player_SideMatchesRam3F0);
  arc.SetDL(0, uint32_t(2 * strength));
  p.Set8(kPhase, arc.DB(0));
  const uint16_t speed = vela::Load16(base, GA(kDashSpeeds) + 2u * strength);
  p.Set16(fighters::field::kVelocityX, p.U8(atk::field::kFacing) == 0 ? uint16_t(-speed) : speed);
  if (strength == kHeavyIndex) atk::RequestVoice(call, base, kLaunchVoice, kLaunchVoiceParameter, true);
  p.Set16(kFractionY, 0);
  call(addr::F3_Move0Travel);
}
// The dash moves by its velocity alone, with the cue's strength sound.
inline void DashOn(Caller& call) {
  call(addr::CurObj_AnimateWithCue);
  call(addr::CurObj_MoveByVelocity);
}
void Move0Travel(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, kSub);
  p.Set8(kInMove, 1);
  p.Set16(fighters::field::kVelocityY, 0);
  call(addr::Match_BumpEventCounter);
  Arc(base).SetDL(0, p.U8(kStrength0));
  const uint32_t frames = atk::RuleSet(base) ? kDashFramesAlternative : kDashFrames;
  p.Set8(kTravelLeft, vela::Load8(base, GA(frames) + p.U8(kStrength0)));
  if (p.U8(kContact) != 0) {
    call(addr::F3_Move0Rebound);
    return;
  }
  DashOn(call);
}
void Move0TravelStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kContact) != 0) {
    call(addr::F3_Move0Rebound);
    return;
  }
  if (WallAhead(arc, p) || atk::RamWord(base, kRamTravelStop) != 0 || atk::CountDown(p, kTravelLeft) == 0) {
    p.Set8(kSub, kDashEndSubState);
    call(addr::F3_RecoverThenEnd);
    return;
  }
  DashOn(call);
}
inline constexpr uint16_t kDashReboundRiseAlternative = 0x0800;
void Move0Rebound(Caller& call, uint8_t* base) {
  const Player p(base);
  atk::SetMotion(p, kReboundSpeed, 0, atk::RuleSet(base) ? kDashReboundRiseAlternative : kReboundRise, kReboundGravity);
  call(addr::F3_FlyingRebound);
}

// Move 2: animation 0x52 in place while punches come quickly enough; a punch of another strength goes on
// at the same place of that strength's version.
inline constexpr uint32_t kStrength2 = 0x98, kRepeatWindow = 0x97, kNewInput = 0x94;
inline constexpr uint32_t kMashAnimation = 0x52;
inline constexpr uint32_t kMashLimits = 0x83A2EAE8u, kMashLimitsAlternative = 0x83A2EAECu;
inline constexpr uint32_t kRamStopA = 0x587, kRamStopB = fighters::ram::kRoundResult;
inline constexpr uint8_t kWindow = 15, kClosingVersions = 3;
inline constexpr uint16_t kPunchBits = 0x0070, kFramePlace = 0x01FF;
inline constexpr uint16_t kMashVoice = 0x0055, kMashVoiceSide1 = 0x011D;
void Move2Begin(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, kSub);
  atk::Animate(call, base, kMashAnimation, p.U8(kStrength2), atk::Width::Word);
  call(addr::F3_Move2WindUp);
}
void Move2WindUp(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(atk::field::kFrameWord) == 0) {
    call(addr::F3_StepWithRepeatSound);
    return;
  }
  fighters::Advance(p, kSub);
  call(addr::Match_BumpEventCounter);
  p.Set8(kRepeatWindow, kWindow);
  p.Set8(kRepeatCount, kRepeatPeriod);
  call(addr::F3_Move2Repeat);
}
// The repeat phase ends: the next sub-state with the window at 1 for the finish.
inline void EndRepeat(Caller& call, const Player& p) {
  fighters::Advance(p, kSub);
  p.Set8(kChainAllowed, 0);
  p.Set8(kRepeatWindow, 1);
  call(addr::F3_StepWithRepeatSound);
}
void Move2Repeat(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.Ram8(kRamStopA) != 0 || p.Ram8(kRamStopB) != 0) {
    EndRepeat(call, p);
    return;
  }
  call(addr::Player_CheckAirborneLanding);
  if (arc.FR() != 0) {
    call(addr::SaveArcadeRegisters);
    arc.SetDW(1, p.U8(fighters::field::kSideIndex) != 0 ? kMashVoiceSide1 : kMashVoice);
    arc.SetDL(2, 0);
    call(addr::SoundCmd_ObjectPan);  // its position is not used: the request goes with D2 = 0
    arc.SetDL(3, 0);
    call(addr::SoundCmd_RequestFromRegisters);
    call(addr::RestoreArcadeRegisters);
    call(addr::Player_ResetMoveFields);
    return;
  }
  call(addr::F3_FaceOpponent);
  arc.SetDW(1, uint16_t(p.U16(kNewInput) & kPunchBits));
  if (arc.DW(1) != 0) {
    arc.SetDL(0, (arc.DW(1) & 0x0010u) != 0 ? 0u : (arc.DW(1) & 0x0020u) != 0 ? 1u : 2u);
    const uint32_t limits = atk::RuleSet(base) ? kMashLimitsAlternative : kMashLimits;
    arc.SetDB(2, vela::Load8(base, GA(limits) + arc.DL(0)));
    if (p.U8(kRepeatWindow) > arc.DB(2)) {
      p.Set8(kRepeatWindow, kWindow);
      if (arc.DB(0) == p.U8(kStrength2)) {
        call(addr::F3_StepWithRepeatSound);
        return;
      }
      p.Set8(kStrength2, arc.DB(0));
      arc.SetDL(2, 0);
      arc.SetDW(2, uint16_t(p.U16(atk::field::kFrameWord) & kFramePlace));
      arc.SetDW(1, kMashAnimation);
      call(addr::Player_SetAnimation);
      arc.SetA(0, vela::Load32(base, p.at() + kFrame) + uint32_t(int32_t(arc.DWs(2))));
      call(addr::CurObj_StartFrame);
      return;
    }
  }
  if (atk::CountDown(p, kRepeatWindow) == 0) {
    EndRepeat(call, p);
    return;
  }
  call(addr::F3_StepWithRepeatSound);
}
void Move2Finish(Caller& call, uint8_t* base) {
  const Player p(base);
  if (atk::CountDown(p, kRepeatWindow) != 0) {
    call(addr::F3_StepWithRepeatSound);
    return;
  }
  atk::PlayPair(call, base, kRepeatPair);
  if (p.U8(kVersionFlag) != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  fighters::Advance(p, kSub);
  atk::Animate(call, base, kMashAnimation, uint8_t(p.U8(kStrength2) + kClosingVersions), atk::Width::Word);
}

// Move 8's phases: standing in place facing the opponent for up to 90 frames, then travelling with each
// contact counted and handed to the count's routine, the leap at the third, the fall and landing.
inline constexpr uint32_t kStopByte = 0xC7, kHits = 0xD0, kHitRoutines = 0x83A2EB78u;
inline constexpr uint32_t kStandingSound = 0x0151007B;
inline constexpr uint16_t kStandingSoundLevel = 0x00B0;
inline constexpr uint8_t kLastSuperStep = 2, kLeapHits = 3, kHitEnd = 0x0A, kLeapSubState = 0x0C;
inline constexpr uint8_t kWallSubState = 0x0E, kWallFrames = 15;
inline constexpr uint16_t kLeapSpeed8 = 0xFE00, kLeapBrake8 = 0xFFF8, kLeapRise8 = 0x0A00, kLeapGravity8 = 0x00A8;
void SuperStandingPhase(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Copy8(atk::field::kFacing, fighters::field::kOpponentSide);
  bool ends = p.U8(kContact) != 0;
  if (!ends) {
    const uint16_t left = uint16_t(p.U16(kCountdown) - 1);
    p.Set16(kCountdown, left);
    ends = left == 0 || p.U8(kStopByte) != 0;
  }
  if (!ends) {
    call(addr::F3_SpawnTrailEvery2);
    call(addr::F3_RandomizeWord52);
    call(addr::F3_SuperStepTimer);
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, kSub);
  atk::FaceX(p);
  p.Set8(kContact, 0);
  p.Set8(kHits, 0);
  p.Set8(kFlag4D, 0);
  p.Set16(fighters::field::kWord52, 0);
  arc.SetDL(1, kStandingSound);
  arc.SetDW(3, kStandingSoundLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
}
void SuperStepTimer(Caller& call, uint8_t* base) {
  const Player p(base);
  if (atk::CountDown(p, kSuperStepTime) != 0) return;
  if (p.U8(kSuperStep) != kLastSuperStep) call(addr::F3_NextSuperStep);
}
void SuperTravelWallCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (WallAhead(arc, p)) {
    p.Set8(kSub, kWallSubState);
    p.Set8(kCountdown, kWallFrames);
    return;
  }
  call(addr::F3_SuperTravel);
}
void SuperTravel(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kHits) == kLeapHits) {
    p.Set8(kSub, kLeapSubState);
    p.Set8(kInMove, 1);
    atk::SetMotion(p, kLeapSpeed8, kLeapBrake8, kLeapRise8, kLeapGravity8);
    atk::FaceX(p);
  } else {
    const uint32_t opponent = p.Opponent();
    arc.SetA(0, opponent);
    vela::Store8(base, opponent + kOpponentHitMark, 0);
    call(addr::F3_SuperCountHit);
    if (arc.FR() != 0) {
      p.Set8(kSub, kHitEnd);
      p.Set8(kCountdown, 1);
    }
  }
  call(addr::F3_SpawnTrailEvery2);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_AnimateWithCue);
}
// A contact: the frame moves on at once, and the routine of the count so far answers (FR).
inline constexpr uint32_t kHitRoutineRoom = 4;
void SuperCountHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kContact) == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  p.Set8(kContact, 0);
  p.Set16(atk::kFrameTimer, 1);
  call(addr::CurObj_AnimateWithCue);
  arc.SetDL(0, 0);
  const uint8_t count = p.U8(kHits);
  p.Set8(kHits, uint8_t(count + 1));
  fighters::DispatchState(call, base, {kHitRoutines, kHitRoutineRoom}, count, Selector::WordDoubledKept);
}
// The fall of the super move: landed by the test, or put on the ground once less than 16 above it.
inline constexpr uint32_t kRamGround = 0x48E, kSuperMoveAnimation = 0x5A;
inline constexpr int16_t kLandingMargin = 16;
inline constexpr uint8_t kLandingVersion8 = 4;
void SuperFallAndLand(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  auto fly = [&] {
    call(addr::CurObj_AccelerateAndMove);
    call(addr::CurObj_AnimateWithCue);
  };
  if (!atk::Falling(p)) {
    fly();
    return;
  }
  if (!atk::Landed(call, base)) {
    const uint16_t ground = atk::RamWord(base, kRamGround);
    arc.SetDW(1, uint16_t(p.U16(kY) - ground - kLandingMargin));
    if (arc.DWs(1) >= 0) {
      fly();
      return;
    }
    p.Set16(kY, ground);
  }
  fighters::Advance(p, kSub);
  p.Set8(kInMove, 0);
  call(addr::SoundCmd_PlayCommonSound);
  atk::Animate(call, base, kSuperMoveAnimation, kLandingVersion8, atk::Width::Word);
}

}  // namespace f3_moves

PUGIL_FIGHTER_MEMBER(F3_SelectVariant3Or0At40, f3_moves::kRangeSelectors, 0, f3_moves::SelectByRange)
PUGIL_FIGHTER_MEMBER(F3_SelectVariant4Or6At40, f3_moves::kRangeSelectors, 1, f3_moves::SelectByRange)
PUGIL_FIGHTER_ROUTINE(F3_SelectVariantReach7, f3_moves::SelectReach7)
PUGIL_FIGHTER_MEMBER(F3_SelectVariant3Or0At43, f3_moves::kRangeSelectors, 2, f3_moves::SelectByRange)
PUGIL_FIGHTER_MEMBER(F3_SelectVariant4Or1At46, f3_moves::kRangeSelectors, 3, f3_moves::SelectByRange)
PUGIL_FIGHTER_MEMBER(F3_SelectVariant5, f3_moves::kRangeSelectors, 4, f3_moves::SelectByRange)
PUGIL_FIGHTER_ROUTINE(F3_SelectVariantByStrength, f3_moves::SelectByStrength)
PUGIL_FIGHTER_ROUTINE(F3_StartAttackAnimation, f3_moves::StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(F3_RunAttackWithChain, f3_moves::RunAttackWithChain)
PUGIL_FIGHTER_LEAF(F3_LoadHoldOffsets, f3_moves::LoadHoldOffsets)
PUGIL_FIGHTER_LEAF(F3_PlaceAtHoldOffset, f3_moves::PlaceAtHoldOffset)
PUGIL_FIGHTER_ROUTINE(F3_BeginAnim92, f3_moves::BeginAnim92)
PUGIL_FIGHTER_ROUTINE(F3_RiseThenAnim92Fall, f3_moves::RiseThenAnim92Fall)
PUGIL_FIGHTER_ROUTINE(F3_BeginSuperMove, f3_moves::BeginSuperMove)
PUGIL_FIGHTER_ROUTINE(F3_JumpWhenCueClear, f3_moves::JumpWhenCueClear)
PUGIL_FIGHTER_ROUTINE(F3_NextSuperStep, f3_moves::NextSuperStep)
PUGIL_FIGHTER_ROUTINE(F3_SpawnTrailEvery2, f3_moves::SpawnTrailEvery2)
PUGIL_FIGHTER_ROUTINE(F3_RandomizeWord52, f3_moves::RandomizeWord52)
PUGIL_FIGHTER_ROUTINE(F3_LaunchMove4, f3_moves::LaunchMove4)
PUGIL_FIGHTER_ROUTINE(F3_FlyUntilLanding, f3_moves::FlyUntilLanding)
PUGIL_FIGHTER_LEAF(F3_Move4Rebound, f3_moves::Move4Rebound)
PUGIL_FIGHTER_ROUTINE(F3_FlyingLandRecover, f3_moves::FlyingLandRecover)
PUGIL_FIGHTER_ROUTINE(F3_Move6Launch, f3_moves::Move6Launch)
PUGIL_FIGHTER_ROUTINE(F3_StepUntilCue, f3_moves::StepUntilCue, false)
PUGIL_FIGHTER_ROUTINE(F3_Move6CueLaunch, f3_moves::StepUntilCue, true)
PUGIL_FIGHTER_LEAF(F3_FlyingRebound, f3_moves::FlyingRebound)
PUGIL_FIGHTER_ROUTINE(F3_StepWithRepeatSound, f3_moves::StepWithRepeatSound)
PUGIL_FIGHTER_ROUTINE(F3_StepWithCueSound, f3_moves::StepWithCueSound)
PUGIL_FIGHTER_LEAF(F3_FaceOpponent, f3_moves::FaceOpponent)
PUGIL_FIGHTER_ROUTINE(F3_StartRandomVariant4C, f3_moves::StartRandomVariant4C)
PUGIL_FIGHTER_ROUTINE(F3_StepWithCueSound7C, f3_moves::StepWithCueSound7C)
PUGIL_FIGHTER_ROUTINE(F3_SpawnLinkedObject25, f3_moves::SpawnLinkedObject25)
PUGIL_FIGHTER_ROUTINE(F3_WaitLinkedObjectNear, f3_moves::WaitLinkedObjectNear)
PUGIL_FIGHTER_ROUTINE(F3_RunAirAttack, f3_moves::RunAirAttack)
PUGIL_FIGHTER_ROUTINE(F3_SlideOnCue, f3_moves::SlideOnCue)
PUGIL_FIGHTER_SWITCH(F3_RunStrengthRoutineA, f3_moves::kStrengthRoutines, 0)
PUGIL_FIGHTER_SWITCH(F3_RunStrengthRoutineB, f3_moves::kStrengthRoutines, 1)
PUGIL_FIGHTER_ROUTINE(F3_StartAttackByKind, f3_moves::StartAttackByKind)
PUGIL_FIGHTER_MEMBER(F3_StartAttackAnim48, f3_moves::kAnimatedStrengths, 0, f3_moves::StartAnimatedStrength)
PUGIL_FIGHTER_MEMBER(F3_StartAttackAnim4A, f3_moves::kAnimatedStrengths, 1, f3_moves::StartAnimatedStrength)
PUGIL_FIGHTER_ROUTINE(F3_AdvanceAttackStep, f3_moves::AdvanceAttackStep)
PUGIL_FIGHTER_ROUTINE(F3_StartHold, f3_moves::StartHold)
PUGIL_FIGHTER_ROUTINE(F3_HoldStep, f3_moves::HoldStep)
PUGIL_FIGHTER_ROUTINE(F3_StartAttackAnim44, f3_moves::StartAttackAnim44)
PUGIL_FIGHTER_ROUTINE(F3_StepUnlessCue, f3_moves::StepUnlessCue)
PUGIL_FIGHTER_ROUTINE(F3_FallThenLandStep, f3_moves::FallThenLandStep)
PUGIL_FIGHTER_ROUTINE(F3_EndOrStepUnlessCue, f3_moves::EndOr, addr::F3_StepUnlessCue)
PUGIL_FIGHTER_ROUTINE(F3_FallThenLandAnim5C, f3_moves::FallThenLandAnim5C)
PUGIL_FIGHTER_ROUTINE(F3_EndOrStep, f3_moves::EndOr, addr::AnimationStep_Call)
PUGIL_FIGHTER_ROUTINE(F3_FallThenLandSpawn4D, f3_moves::FallThenLandSpawn4D)
PUGIL_FIGHTER_ROUTINE(F3_ArmFlag4D, f3_moves::ArmFlag4D)
PUGIL_FIGHTER_ROUTINE(F3_Move4Flight, f3_moves::Move4Flight)
PUGIL_FIGHTER_ROUTINE(F3_RecoverThenEnd, f3_moves::RecoverThenEnd)
PUGIL_FIGHTER_ROUTINE(F3_FallThenRecover6, f3_moves::FallThenRecover6)
PUGIL_FIGHTER_ROUTINE(F3_FlightWithSecondBounce, f3_moves::FlightWithSecondBounce)
PUGIL_FIGHTER_SWITCH(F3_DispatchSub5A, f3_moves::kStubs, 0)
PUGIL_FIGHTER_ROUTINE(F3_AttackEntryGroup2, fighters::specials::AttackOnNewPress, addr::F3_StartAttackByKind)
PUGIL_FIGHTER_ROUTINE(F3_StartAttackGroup0, f3_moves::StartGroup, f3_moves::kGroup0)
PUGIL_FIGHTER_ROUTINE(F3_StartAttackGroup4, f3_moves::StartGroup, f3_moves::kGroup4)
PUGIL_FIGHTER_SWITCH(F3_DispatchSub4A, f3_moves::kStubs, 1)
PUGIL_FIGHTER_SWITCH(F3_DispatchSub5B, f3_moves::kStubs, 2)
PUGIL_FIGHTER_SWITCH(F3_DispatchVariantA, f3_moves::kStubs, 3)
PUGIL_FIGHTER_SWITCH(F3_DispatchSub4B, f3_moves::kStubs, 4)
PUGIL_FIGHTER_SWITCH(F3_DispatchVariantB, f3_moves::kStubs, 5)
PUGIL_FIGHTER_ROUTINE(F3_RiseThenAnim92Sub4, f3_moves::RiseThenAnim92Sub4)
PUGIL_FIGHTER_MEMBER(F3_DelayThenSub4A, f3_moves::kDelayedStubs, 0, f3_moves::DelayThenDispatch)
PUGIL_FIGHTER_MEMBER(F3_DelayThenSub4B, f3_moves::kDelayedStubs, 1, f3_moves::DelayThenDispatch)
PUGIL_FIGHTER_MEMBER(F3_DelayThenSub4C, f3_moves::kDelayedStubs, 2, f3_moves::DelayThenDispatch)
PUGIL_FIGHTER_ROUTINE(F3_AttackEntryGroup0, fighters::specials::AttackOnNewPress, addr::F3_StartAttackGroup0)
PUGIL_FIGHTER_ROUTINE(F3_AttackEntryGroup4, fighters::specials::AttackOnNewPress, addr::F3_StartAttackGroup4)
PUGIL_FIGHTER_SWITCH(F3_DispatchVariantC, f3_moves::kStubs, 6)
PUGIL_FIGHTER_SWITCH(F3_DispatchVariantD, f3_moves::kStubs, 7)
PUGIL_FIGHTER_MEMBER(F3_DelayThenSub4D, f3_moves::kDelayedStubs, 3, f3_moves::DelayThenDispatch)
PUGIL_FIGHTER_SWITCH(F3_DispatchKindA, f3_moves::kStubs, 8)
PUGIL_FIGHTER_SWITCH(F3_DispatchKindB, f3_moves::kStubs, 9)
PUGIL_FIGHTER_ROUTINE(F3_Move0Launch, f3_moves::Move0Launch)
PUGIL_FIGHTER_ROUTINE(F3_Move0Travel, f3_moves::Move0Travel)
PUGIL_FIGHTER_ROUTINE(F3_Move0TravelStep, f3_moves::Move0TravelStep)
PUGIL_FIGHTER_ROUTINE(F3_Move0Rebound, f3_moves::Move0Rebound)
PUGIL_FIGHTER_ROUTINE(F3_Move2Begin, f3_moves::Move2Begin)
PUGIL_FIGHTER_ROUTINE(F3_Move2WindUp, f3_moves::Move2WindUp)
PUGIL_FIGHTER_ROUTINE(F3_Move2Repeat, f3_moves::Move2Repeat)
PUGIL_FIGHTER_ROUTINE(F3_Move2Finish, f3_moves::Move2Finish)
PUGIL_FIGHTER_ROUTINE(F3_SuperStandingPhase, f3_moves::SuperStandingPhase)
PUGIL_FIGHTER_ROUTINE(F3_SuperStepTimer, f3_moves::SuperStepTimer)
PUGIL_FIGHTER_ROUTINE(F3_SuperTravelWallCheck, f3_moves::SuperTravelWallCheck)
PUGIL_FIGHTER_ROUTINE(F3_SuperTravel, f3_moves::SuperTravel)
PUGIL_FIGHTER_ROUTINE(F3_SuperCountHit, f3_moves::SuperCountHit)
PUGIL_FIGHTER_ROUTINE(F3_SuperFallAndLand, f3_moves::SuperFallAndLand)

}  // namespace guest
