// Fighter file F15's rush and super move: the rush's frame routine, its steps by distance marks and the
// follow-up that restarts it, the super move's bursts and glides, the count of cue frames that ends a move
// and the trail the moves leave on the ground.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f15_rush {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::SwitchTable;
namespace field = fighters::specials::field;
namespace specials = fighters::specials;
namespace common = fighters::field;

inline constexpr uint32_t kStrength = 0x93;        // the rush's strength: 0, 2 or 4
inline constexpr uint32_t kTrailTimer = 0x99, kTrailParameter = 0x9A;
inline constexpr uint32_t kFollowState = 0xA0, kFollowStrength = 0xA2, kFollowRequest = 0xA3;
inline constexpr uint32_t kRushDistance = 0xA4;    // a word: pixels forward since the step or the mark
inline constexpr uint32_t kMark1 = 0xA6, kMark2 = 0xA8, kMark3 = 0xAA, kMark4 = 0xAC;  // words
inline constexpr uint32_t kAnimationOffset = 0xAE, kStepIndex = 0xAF;
inline constexpr uint32_t kSuperDistance = 0xB2;   // a word: pixels forward since the burst or the glide
inline constexpr uint32_t kHitCount = 0x1A;        // cue frames left before the move ends
inline constexpr uint32_t kSuperByte62 = 0x62, kSuperByte70 = 0x70, kSuperFlag = 0x1FA;
inline constexpr uint32_t kRamFightFlag = 0x584;   // work RAM byte: no follow-up while it is set
inline constexpr uint32_t kRushVelocities = 0x83A31390u, kRushVelocitiesRules = 0x83A313C0u;
inline constexpr uint32_t kRushMarks = 0x83A312D0u, kRushMarksRules = 0x83A31330u;
inline constexpr uint32_t kHitCounts = 0x83A31490u;
inline constexpr uint16_t kRushAnimation = 0x52, kSuperAnimation = 0x54;
inline constexpr uint32_t kFirstPair = 0x0174009Eu, kLaterPair = 0x0175009Fu;
inline constexpr uint8_t kTrailFrames = 5, kTrailA = 8, kTrailB = 6, kSuperHitFrames = 6;

inline bool Rules(uint8_t* base) { return fighters::commands::AlternativeRules(base); }
inline void StepOn(const Player& p, uint32_t byte) { specials::StepOn(p, byte); }
using attacks::PlayPair;
using attacks::Width;
// The x word before and after the move, the change counted forward into a distance word.
inline void MoveAndMeasure(Caller& call, uint8_t* base, uint32_t distance) {
  const Player p(base);
  Arc arc(base);
  const uint16_t before = p.U16(common::kX);
  arc.SetDW(1, before);
  call(addr::CurObj_AccelerateAndMove);
  uint16_t moved = uint16_t(p.U16(common::kX) - before);
  if (p.U8(common::kFacing) == 0) moved = uint16_t(-moved);
  p.Set16(distance, uint16_t(p.U16(distance) + moved));
}
// The next frame at once.
inline void NextFrame(Caller& call, const Player& p) {
  p.Set16(common::kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}
inline void SetVelocityX(const Player& p, uint16_t velocity, uint16_t deceleration) {
  const bool facing = p.U8(common::kFacing) != 0;
  p.Set16(common::kVelocityX, facing ? velocity : uint16_t(-velocity));
  p.Set16(common::kAccelerationX, facing ? deceleration : uint16_t(-deceleration));
}

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::F15_SubSequenceRunB, {field::kSubSubState, 0x83A31640, 4, Selector::WordKept}},
    {addr::F15_SubSequenceRunD, {field::kSubSubState, 0x83A31674, 4, Selector::WordKept}},
};

// The rush's frame: the follow-up detector steps even in a hit pause, then the sub-state.
inline void RushFrame(Caller& call, uint8_t* base) {
  call(addr::F15_FollowUpCmdRun);
  if (specials::HitPauseHolds(base)) return;
  fighters::DispatchState(call, base, SwitchTable{field::kSubState, 0x83A31690, 5, Selector::WordKept});
}

inline void RushStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set16(common::kVelocityY, 0);
  p.Set16(common::kAccelerationY, 0);
  p.Set8(kTrailTimer, kTrailFrames);
  p.Set8(kTrailParameter, kTrailA);
  p.Set8(kAnimationOffset, 0);
  p.Set8(kStepIndex, 0);
  attacks::Animate(call, base, kRushAnimation, uint8_t(p.U8(kStrength) >> 1));
  PlayPair(call, base, kFirstPair);
}

// The wind-up: the first step once the frame word's high byte is clear.
inline void RushLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kFrameWord) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(field::kSubSubState, 0);
  Arc(base).SetDL(0, 0);
  call(addr::F15_RushLoadStep);
}

// Step D0.b of the strength: its velocity, deceleration and four marks by rule set.
inline void RushLoadStep(uint8_t* base) {
  const Player p(base);
  const uint32_t step = Arc(base).DB(0), strength = p.U8(kStrength);
  const uint32_t velocity = GA(Rules(base) ? kRushVelocitiesRules : kRushVelocities) + 8 * strength + 4 * step;
  SetVelocityX(p, vela::Load16(base, velocity), vela::Load16(base, velocity + 2));
  const uint32_t marks = GA(Rules(base) ? kRushMarksRules : kRushMarks) + 16 * strength + 8 * step;
  for (uint32_t i = 0; i < 4; ++i) p.Set16(kMark1 + 2 * i, vela::Load16(base, marks + 2 * i));
  p.Set16(kRushDistance, 0);
}

// A step's animation, offset by D1.b, and its sound (the first follow-up's, or the later ones').
inline void RushStepAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t offset = arc.DB(1);
  attacks::Animate(call, base, kRushAnimation, uint8_t((p.U8(kStrength) >> 1) + offset));
  PlayPair(call, base, p.U8(kAnimationOffset) == 3 ? kFirstPair : kLaterPair);
}

inline void RushMoveAndMeasure(Caller& call, uint8_t* base) { MoveAndMeasure(call, base, kRushDistance); }

// The follow-up taken: its strength, the next step and animation, more meter.
inline void RushFollowUp(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDL(0, Rules(base) ? 4 : 6);
  call(addr::Player_AddSuperMeter);
  p.Set8(field::kSubSubState, 0);
  p.Set8(kFollowState, 0);
  p.Set8(kFollowRequest, 0);
  p.Copy8(kStrength, kFollowStrength);
  p.Set8(kStepIndex, uint8_t(p.U8(kStepIndex) + 1));
  arc.SetDB(0, p.U8(kStepIndex));
  call(addr::F15_RushLoadStep);
  p.Set8(kAnimationOffset, uint8_t(p.U8(kAnimationOffset) + 3));
  arc.SetDB(1, p.U8(kAnimationOffset));
  call(addr::F15_RushStepAnimation);
}
inline bool FollowUpWanted(uint8_t* base, const Player& p) {
  return vela::Load8(base, Arc(base).A(5) + kRamFightFlag) == 0 && p.U8(kFollowRequest) != 0;
}

// The mark in D0.w reached: the next part of the step at once; the ground checked in every frame.
inline void RushRunToMark(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(kRushDistance) >= Arc(base).DW(0)) {
    StepOn(p, field::kSubSubState);
    p.Set16(kRushDistance, 0);
    NextFrame(call, p);
  }
  call(addr::F15_RushGroundCheck);
}
struct MarkRun {
  uint32_t self;
  uint32_t mark;
};
inline void RunToMark(Caller& call, uint8_t* base, const MarkRun& m) {
  call(addr::F15_RushMoveAndMeasure);
  Arc(base).SetDW(0, Player(base).U16(m.mark));
  call(addr::F15_RushRunToMark);
}
inline constexpr MarkRun kMarkRuns[] = {
    {addr::F15_ChainRush_Stage2, kMark2},
    {addr::F15_RushRunToMark3Restart, kMark3},
    {addr::F15_RushRunToMark1, kMark1},
};

// The third mark without the restart: reached, only the next part.
inline void RushRunToMark3(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::F15_RushMoveAndMeasure);
  if (p.U16(kRushDistance) >= p.U16(kMark3)) {
    StepOn(p, field::kSubSubState);
    return;
  }
  call(addr::F15_RushGroundCheck);
}
inline void RushRunToMark3OrFollowUp(Caller& call, uint8_t* base) {
  call(FollowUpWanted(base, Player(base)) ? addr::F15_RushFollowUp : addr::F15_RushRunToMark3);
}

// The last mark: the hit count by strength and version, the next frame at once.
inline void RushLastStage(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::F15_RushMoveAndMeasure);
  if (p.U16(kRushDistance) < p.U16(kMark4)) {
    call(addr::F15_RushGroundCheck);
    return;
  }
  StepOn(p, field::kSubSubState);
  arc.SetDL(0, 0);
  arc.SetDL(1, 0);
  const uint8_t index = uint8_t((p.U8(kStrength) >> 1) + 4 * p.U8(field::kVersion));
  arc.SetDB(0, index);
  p.Set8(kHitCount, vela::Load8(base, GA(kHitCounts) + index));
  NextFrame(call, p);
}

// The recovery: a follow-up on a frame without a cue, else the end on the last frame.
inline void RushRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0 && FollowUpWanted(base, p)) {
    call(addr::F15_RushFollowUp);
    return;
  }
  call(int8_t(p.U8(field::kFrameWord)) < 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// Above the ground the move ends; on it the trail.
inline void RushGroundCheck(Caller& call, uint8_t* base) {
  call(addr::Player_CheckAirborneLanding);
  call(Arc(base).FR() != 0 ? addr::F15_EndMove : addr::F15_SpawnTrail);
}
inline void EndMove(Caller& call, [[maybe_unused]] uint8_t* base) { call(addr::Player_ResetMoveFields); }

// The cue frames counted down; at 0 the move ends.
inline void CountCuesThenEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    p.Set8(field::kCue, 0);
    if (specials::CountDown(p, kHitCount)) {
      call(addr::Player_ResetByFrameFlag);
      return;
    }
  }
  call(addr::CurObj_StepAnimation);
}

// A trail object every sixth call, its parameter 8 and 6 in turn.
inline void SpawnTrail(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t left = p.U8(kTrailTimer);
  if (left != 0) {
    p.Set8(kTrailTimer, uint8_t(left - 1));
    return;
  }
  p.Set8(kTrailTimer, kTrailFrames);
  const uint8_t parameter = p.U8(kTrailParameter);
  p.Set8(kTrailParameter, parameter == kTrailA ? kTrailB : kTrailA);
  arc.SetDL(2, 0);
  arc.SetDB(2, parameter);
  call(addr::SpawnObjectType4D);
}

// The super move.
inline void SuperBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set8(kSuperByte62, 6);
  p.Set8(kSuperByte70, 8);
  p.Set16(common::kVelocityY, 0);
  p.Set16(common::kAccelerationY, 0);
  p.Set8(kTrailTimer, kTrailFrames);
  p.Set8(kTrailParameter, kTrailA);
  attacks::Animate(call, base, kSuperAnimation, 0, Width::Word, Width::Long);
  p.Set8(kSuperFlag, 1);
  call(addr::Player_StartSuperMove);
}
inline void SuperLaunchDash(uint8_t* base) {
  const Player p(base);
  SetVelocityX(p, Rules(base) ? 0x04C0 : 0x0380, 0x0018);
  p.Set16(kSuperDistance, 0);
}
inline void SuperMoveAndMeasure(Caller& call, uint8_t* base) { MoveAndMeasure(call, base, kSuperDistance); }
inline void SuperWaitCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, field::kSubState);
  call(addr::F15_SuperLaunchDash);
}

// A burst: the distance reached, a new burst with the next animation; below it, the trail.
struct Dash {
  uint32_t self;
  uint8_t limit, rule_set_limit;
  uint32_t pair;
  uint8_t variant;
};
inline void RunDash(Caller& call, uint8_t* base, const Dash& d) {
  const Player p(base);
  call(addr::F15_SuperMoveAndMeasure);
  if (p.U16(kSuperDistance) < (Rules(base) ? d.rule_set_limit : d.limit)) {
    call(addr::F15_SpawnTrail);
    return;
  }
  StepOn(p, field::kSubState);
  call(addr::F15_SuperLaunchDash);
  PlayPair(call, base, d.pair);
  attacks::Animate(call, base, kSuperAnimation, d.variant, Width::Word, Width::Long);
}
inline constexpr Dash kDashes[] = {
    {addr::F15_SuperDashHit1, 8, 9, kFirstPair, 1},
    {addr::F15_SuperDashHit2, 16, 20, kFirstPair, 2},
    {addr::F15_SuperRush_Dash3, 8, 9, kFirstPair, 3},
    {addr::F15_SuperDashHit4, 16, 20, kLaterPair, 4},
};

// A glide: the distance reached, the next frame at once (the last glide loads the hit count); the trail in
// every frame.
struct Glide {
  uint32_t self;
  uint8_t limit, rule_set_limit;
  bool last;
};
inline void RunGlide(Caller& call, uint8_t* base, const Glide& g) {
  const Player p(base);
  call(addr::F15_SuperMoveAndMeasure);
  if (p.U16(kSuperDistance) >= (Rules(base) ? g.rule_set_limit : g.limit)) {
    StepOn(p, field::kSubState);
    if (g.last) p.Set8(kHitCount, kSuperHitFrames);
    p.Set16(kSuperDistance, 0);
    NextFrame(call, p);
  }
  call(addr::F15_SpawnTrail);
}
inline constexpr Glide kGlides[] = {
    {addr::F15_SuperRush_Glide1, 22, 27, false},
    {addr::F15_SuperDashBrake2, 22, 24, false},
    {addr::F15_SuperRush_Glide4, 16, 20, false},
    {addr::F15_SuperDashFinish, 16, 20, true},
};

}  // namespace guest::f15_rush

namespace guest {

namespace f15r = f15_rush;

PUGIL_FIGHTER_ROUTINE(F15_SuperRush_Begin, f15r::SuperBegin)
PUGIL_FIGHTER_LEAF(F15_SuperLaunchDash, f15r::SuperLaunchDash)
PUGIL_FIGHTER_ROUTINE(F15_SuperMoveAndMeasure, f15r::SuperMoveAndMeasure)
PUGIL_FIGHTER_ROUTINE(F15_RushStart, f15r::RushStart)
PUGIL_FIGHTER_ROUTINE(F15_CountCuesThenEnd, f15r::CountCuesThenEnd)
PUGIL_FIGHTER_ROUTINE(F15_EndMove, f15r::EndMove)
PUGIL_FIGHTER_ROUTINE(F15_RushStepAnimation, f15r::RushStepAnimation)
PUGIL_FIGHTER_ROUTINE(F15_RushMoveAndMeasure, f15r::RushMoveAndMeasure)
PUGIL_FIGHTER_LEAF(F15_RushLoadStep, f15r::RushLoadStep)
PUGIL_FIGHTER_ROUTINE(F15_SpawnTrail, f15r::SpawnTrail)
PUGIL_FIGHTER_ROUTINE(F15_SuperRush_WaitCue, f15r::SuperWaitCue)
PUGIL_FIGHTER_MEMBER(F15_SuperDashHit1, f15r::kDashes, 0, f15r::RunDash)
PUGIL_FIGHTER_MEMBER(F15_SuperRush_Glide1, f15r::kGlides, 0, f15r::RunGlide)
PUGIL_FIGHTER_MEMBER(F15_SuperDashHit2, f15r::kDashes, 1, f15r::RunDash)
PUGIL_FIGHTER_MEMBER(F15_SuperRush_Dash3, f15r::kDashes, 2, f15r::RunDash)
PUGIL_FIGHTER_MEMBER(F15_SuperDashBrake2, f15r::kGlides, 1, f15r::RunGlide)
PUGIL_FIGHTER_MEMBER(F15_SuperDashHit4, f15r::kDashes, 3, f15r::RunDash)
PUGIL_FIGHTER_MEMBER(F15_SuperRush_Glide4, f15r::kGlides, 2, f15r::RunGlide)
PUGIL_FIGHTER_MEMBER(F15_SuperDashFinish, f15r::kGlides, 3, f15r::RunGlide)
PUGIL_FIGHTER_ROUTINE(F15_ChainRush_Launch, f15r::RushLaunch)
PUGIL_FIGHTER_ROUTINE(F15_RushGroundCheck, f15r::RushGroundCheck)
PUGIL_FIGHTER_ROUTINE(F15_RushFollowUp, f15r::RushFollowUp)
PUGIL_FIGHTER_ROUTINE(F15_RushRunToMark3, f15r::RushRunToMark3)
PUGIL_FIGHTER_ROUTINE(F15_RushRecover, f15r::RushRecover)
PUGIL_FIGHTER_ROUTINE(F15_ChainRush_LastStage, f15r::RushLastStage)
PUGIL_FIGHTER_ROUTINE(F15_RushRunToMark, f15r::RushRunToMark)
PUGIL_FIGHTER_MEMBER(F15_ChainRush_Stage2, f15r::kMarkRuns, 0, f15r::RunToMark)
PUGIL_FIGHTER_ROUTINE(F15_RushRunToMark3OrFollowUp, f15r::RushRunToMark3OrFollowUp)
PUGIL_FIGHTER_MEMBER(F15_RushRunToMark3Restart, f15r::kMarkRuns, 1, f15r::RunToMark)
PUGIL_FIGHTER_MEMBER(F15_RushRunToMark1, f15r::kMarkRuns, 2, f15r::RunToMark)
PUGIL_FIGHTER_SWITCH(F15_SubSequenceRunB, f15r::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(F15_SubSequenceRunD, f15r::kSwitches, 1)
PUGIL_FIGHTER_ROUTINE(F15_ChainRush_Frame, f15r::RushFrame)

}  // namespace guest
