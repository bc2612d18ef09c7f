// Module 9: the attack program of fighter 8, in two sets of like structure (set A first in program order,
// then set B): the dispatchers and hit-stop gates, the move endings by the frame's posture byte (which every
// fighter's move program shares), the attack starters and variant selectors, the attack motion, landing
// and recovery, the throw, the holds, the hit series and the pose choices, the dash and the super's
// charge segments, and the spawned objects.
#include "guest/fighters/attacks/m9.h"

#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/commands/recogniser.h"

namespace guest {

namespace m9_detail {

using namespace attacks;

// The module's own bytes and words of the player record.
inline constexpr uint32_t kDispatchKey8C = 0x8C;
inline constexpr uint32_t kFreezeCopyB = 0x80, kTravelStart = 0x82, kDispatchKey85 = 0x85, kHoldCounter = 0x86;
inline constexpr uint32_t kSeriesFlag = 0x88, kFreezeCopyA = 0x8A, kTravelLimit = 0x8C, kSegmentStart = 0x8E;
inline constexpr uint32_t kSpawnKey = 0xC8, kPoseChosen = 0xC7;
inline constexpr uint32_t kSegmentLength = 0xE4, kSegmentBrake = 0xE6, kSegment = 0xE8, kLaunchDelay = 0xE9;
inline constexpr uint32_t kLaunchedFacing = 0xEA, kSeriesCount = 0x149, kSeriesDelay = 0x1A;
inline constexpr uint32_t kPoseDone = fighters::field::kSettled;
inline constexpr uint32_t kSegmentPattern = 0xE2, kSegmentVariant = 0xEB;
inline constexpr uint32_t kHoldTimerWord = 0x1A;  // a word here: the later stages' count of the launch
inline constexpr uint32_t kPoseRank = 0x39C;
using fighters::field::kFrameTimer;
using fighters::field::kWallContact;
inline constexpr uint32_t kOpponentHeldDirection = fighters::field::kHitDirection;

// Work RAM bytes the module reads and writes.
inline constexpr uint32_t kRamWait = fighters::field::kStickInput;  // +0x3A4, the stage's wait byte
inline constexpr uint32_t kRamFightOver = fighters::ram::kRoundResult;
inline constexpr uint32_t kRamFreeze = fighters::ram::kStageFlag, kRamPoseShown = 0x593, kRamPoseRank = 0x6DB;

// The byte the fight control reads, cleared by the sequence's dispatcher.
inline constexpr uint32_t kSequenceByte = 0x83C13326u;

// The dispatchers: a byte of the player into D0.b, the entry at the table + 2 x D0.w (D0 kept as loaded).
inline constexpr Selector kKept = Selector::WordKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M9_DispatchByte8C, {kDispatchKey8C, 0x83A2BD38u, 2, kKept}},
    {addr::M9_DispatchByte187A, {field::kStrength, 0x83A2BD4Cu, 3, kKept}},
    {addr::M9_DispatchByte186A, {field::kKind, 0x83A2BDA8u, 2, kKept}},
    {addr::M9_DispatchByte186B, {field::kKind, 0x83A2BDB0u, 5, kKept}},
    {addr::M9_DispatchByPostureA, {field::kPosture, 0x83A2BDC4u, 2, kKept}},
    {addr::M9_DispatchByte05A, {field::kStep, 0x83A2BDF8u, 3, kKept}},
    {addr::M9_DispatchByte04C, {field::kSubState, 0x83A2BE0Cu, 4, kKept}},
    {addr::M9_DispatchByte04D, {field::kSubState, 0x83A2BE1Cu, 2, kKept}},
    {addr::M9_DispatchByte04G, {field::kSubState, 0x83A2BE84u, 6, kKept}},
    {addr::M9_DispatchByte04I, {field::kSubState, 0x83A2BEACu, 6, kKept}},
    {addr::M9_DispatchByte187B, {field::kStrength, 0x83A2BEC4u, 3, kKept}},
    {addr::M9_DispatchByte186C, {field::kKind, 0x83A2BEE4u, 2, kKept}},
    {addr::M9_DispatchByte188B, {field::kPosture, 0x83A2BEECu, 2, kKept}},
    {addr::M9_DispatchByte05B, {field::kStep, 0x83A2C038u, 2, kKept}},
    // The sub-index counts 0, 1, 2...: every value has its own entry.
    {addr::M9_DispatchByte180B, {field::kSubIndex, 0x83A2C054u, 4, Selector::WordDoubledKept}},
    {addr::M9_DispatchByte04M, {field::kSubState, 0x83A2C07Cu, 5, kKept}},
    {addr::M9_DispatchByteC8, {kSpawnKey, 0x83A2C090u, 2, kKept}},
    {addr::M9_StepsI, {field::kSubState, 0x83A2C0B4u, 2, kKept}},
    {addr::M9_DispatchByte04O, {field::kSubState, 0x83A2C0BCu, 2, kKept}},
};
inline constexpr SwitchTable kSequenceTable{kDispatchKey85, 0x83A2BD40u, 3, kKept};

// The sequence's dispatcher, which the player core calls for fighter 8: the fight control's byte cleared
// first.
void DispatchSequence(Caller& call, uint8_t* base) {
  vela::Store8(base, GA(kSequenceByte), 0);
  DispatchState(call, base, kSequenceTable);
}

// The hit-stop gates: while the hit-stop count runs the gate only counts it down, keeping the steps still to
// run in its copy byte; at 0 it dispatches. The attack frames test the special route first.
struct Gate {
  uint32_t self;
  uint32_t copy;
  SwitchTable table;     // the dispatch at 0 (index 0: the routine `dispatch` instead)
  uint32_t dispatch;
  uint32_t special;      // 0: no special route
};
inline constexpr Gate kGates[] = {
    {addr::M9_HitStopThenDispatch04A, kFreezeCopyA, {field::kSubState, 0x83A2BD58u, 8, kKept}, 0, 0},
    {addr::M9_HitStopThenDispatch04B, kFreezeCopyA, {field::kSubState, 0x83A2BD78u, 6, kKept}, 0, 0},
    {addr::M9_AttackGateA, kFreezeCopyA, {}, addr::M9_DispatchByPostureA, addr::M9_DispatchByte186B},
    {addr::M9_HitStopThenDispatch186, kFreezeCopyB, {field::kKind, 0x83A2BED0u, 5, kKept}, 0, 0},
    {addr::M9_AttackFrameB, kFreezeCopyB, {}, addr::M9_DispatchByte188B, addr::M9_HitStopThenDispatch186},
};
void RunGate(Caller& call, uint8_t* base, const Gate& gate) {
  Arc arc(base);
  const Player p(base);
  if (gate.special != 0) {
    arcade::SetResultFlags(arc, p.U8(field::kSpecialKind), arcade::Size::Byte);
    if (p.U8(field::kSpecialKind) != 0) {
      call(gate.special);
      return;
    }
  }
  arcade::SetResultFlags(arc, p.U8(field::kHitFreeze), arcade::Size::Byte);
  if (p.U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, {FreezeMark::StepsLeft, gate.copy});
    return;
  }
  if (gate.dispatch != 0) {
    call(gate.dispatch);
    return;
  }
  DispatchState(call, base, gate.table);
}

// The stage waits while the work RAM's wait byte is set, then moves its sub-sub-state on.
void WaitRamByte(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.Ram8(kRamWait), arcade::Size::Byte);
  if (p.Ram8(kRamWait) == 0) fighters::Advance(p, field::kStep);
}

// The move ends by the posture byte of the frame on show: non-zero, the crouching state 2; zero, the common
// move reset.
void ResetByFrameFlag(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t frame = vela::Load32(base, p.at() + field::kFrame);
  arc.SetA(0, frame);
  const uint8_t posture = vela::Load8(base, frame + kFrameCrouch);
  arcade::SetResultFlags(arc, posture, arcade::Size::Byte);
  call(posture != 0 ? addr::CurObj_ResetStateC : addr::CurObj_ResetStateA);
}

// The end at the crouching state 2: the per-move bytes cleared first.
void ResetToState2(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  call(addr::Player_EnterState2);
}

// At the last frame (bit 15 of the frame word's high byte), the next sub-state with its sub-sub-state 0;
// otherwise one animation step.
void AdvanceAtLastFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.U8(field::kFrameWord), arcade::Size::Byte);
  if (!arcade::Minus(arc)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kStep, 0);
}

// ---- Attack starters ----

// The strength index (0, 1, 2) into D0.b.
inline uint8_t StrengthToD0(Arc& arc, const Player& p) {
  arc.SetDB(0, StrengthIndex(p));
  return arc.DB(0);
}

// Animation 0x46 (kind 0) or 0x4E (kind 2) at the strength, then the strength's sound.
void AttackStart46(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthToD0(arc, p));
  arc.SetDL(1, 0x46);
  arcade::SetResultFlags(arc, p.U8(field::kKind), arcade::Size::Byte);
  if (p.U8(field::kKind) != 0) arc.SetDW(1, 0x4E);
  call(addr::Player_SetAnimation);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::SoundCmd_PlayStrengthSound);
}

// Animation 0x42: sub-index 0 close (below 42), 1 far; the light sound whatever the strength.
inline constexpr uint16_t kClose42 = 42;
void AttackStart42ByDistance(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  PickNearFar(p, 0, 1, kClose42);
  Animate(call, base, 0x42, p.U8(field::kSubIndex), Width::Word);
  StrengthSound(call, base, 0);
}

// Animation 0x4A, sub-index by the kind, with 5 of super meter and no sound.
void AttackStart4AWithMeter(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 5);
  arc.SetDL(0, 0);
  arcade::SetResultFlags(arc, p.U8(field::kKind), arcade::Size::Byte);
  if (p.U8(field::kKind) != 0) arc.SetDL(0, 1);
  arc.SetDL(1, 0x4A);
  call(addr::Player_SetAnimation);
}

// The launch of animation 0x4C: its sound, 7 of meter, the later stages' count of 8 and the strength's
// speeds stored as read (the moving stage turns them by the facing).
inline constexpr uint32_t kLaunchSpeeds4C = 0x83A2BDE0u, kLaunchSound4C = 0x01670091;
void LaunchStart4C(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 7);
  PlayPair(call, base, kLaunchSound4C);
  p.Set16(kHoldTimerWord, 8);
  arc.SetDL(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  arc.SetA(0, GA(kLaunchSpeeds4C));
  LoadStrengthMotion(base, p, kLaunchSpeeds4C);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  arc.SetDL(1, 0x4C);
  call(addr::Player_SetAnimation);
}

// The launch of animation 0x54: meter by the rule set, the strength's speeds (x speed, y speed, x and y
// acceleration), the horizontal ones turned for facing 0.
inline constexpr uint32_t kLaunchSpeeds54 = 0x83A2BFD8u, kLaunchSpeeds54RuleSet = 0x83A2BFF0u;
void LaunchStart54(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, RuleSet(base) ? 3 : 5);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  const uint32_t record =
      StrengthRecord(RuleSet(base) ? kLaunchSpeeds54RuleSet : kLaunchSpeeds54, 4 * int32_t(p.U8(field::kStrength)));
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(field::kVelocityY, vela::Load16(base, record + 2));
  p.Set16(field::kDecelerationX, vela::Load16(base, record + 4));
  p.Set16(field::kDecelerationY, vela::Load16(base, record + 6));
  arcade::SetResultFlags(arc, p.U8(field::kFacing), arcade::Size::Byte);
  if (p.U8(field::kFacing) == 0) FlipX(p);
  StrengthToD0(arc, p);
  arc.SetDW(1, 0x54);
  call(addr::Player_SetAnimation);
}

// The selector starters: the variant selector of the strength (from a table of three code addresses) sets
// the sub-index, the animation starts at it and its first frame is stepped at once.
struct SelectorStart {
  uint32_t self;
  uint32_t selectors;
  uint16_t animation;
  uint16_t kind0_animation;  // 0: the same for both kinds
};
inline constexpr SelectorStart kSelectorStarts[] = {
    {addr::M9_AttackStart40, 0x83A2C008u, 0x40, 0},
    {addr::M9_AttackStart42, 0x83A2C014u, 0x42, 0},
    {addr::M9_AttackStart44, 0x83A2C020u, 0x44, 0x46},
};
// The variant selector of the strength: D0.b = the strength, the entry at the table + 2 x D0.w.
void RunStrengthSelector(Caller& call, uint8_t* base, uint32_t selectors) {
  DispatchState(call, base, {selectors, kStrengthRows}, Player(base).U8(field::kStrength), Selector::WordKept);
}
void RunSelectorStart(Caller& call, uint8_t* base, const SelectorStart& start) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  RunStrengthSelector(call, base, start.selectors);
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDW(1, start.animation);
  if (start.kind0_animation != 0) {
    arcade::SetResultFlags(arc, p.U8(field::kKind), arcade::Size::Byte);
    if (p.U8(field::kKind) == 0) arc.SetDW(1, start.kind0_animation);
  }
  call(addr::Player_SetAnimation);
  call(addr::CurObj_StepAnimation);
}

// The variant selectors: the far variant, the close one below the threshold (unsigned), a throw tried in
// the close variant with the throw flag (caught: the throw variant and no sound), then the sound of the
// variant chosen (D0.b). A selector without a threshold has one variant.
struct VariantSelector {
  uint32_t self;
  uint8_t far, close;
  uint16_t threshold;     // 0: never close
  int8_t throw_variant;   // -1: no throw
  uint8_t far_sound, close_sound;
};
inline constexpr VariantSelector kVariantSelectors[] = {
    {addr::M9_SelectVariantThrowA, 4, 2, 41, 5, 1, 1},
    {addr::M9_SelectVariantThrowB, 3, 1, 31, 6, 2, 1},
    {addr::M9_SelectVariantByDistance, 3, 1, 31, -1, 1, 1},
    {addr::M9_PickHeavyByDistance, 4, 2, 41, -1, 2, 2},
    {addr::M9_PickMedium, 1, 1, 0, -1, 1, 1},
    {addr::M9_PickHeavy, 2, 2, 0, -1, 2, 2},
};
void RunVariantSelector(Caller& call, uint8_t* base, const VariantSelector& s) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, s.far);
  bool close = false;
  if (s.threshold != 0) {
    arcade::SetCompareFlags(arc, p.U16(field::kDistance), s.threshold, arcade::Size::Word, true);
    close = arcade::CarrySet(arc);
  }
  if (close) {
    p.Set8(field::kSubIndex, s.close);
    if (s.throw_variant >= 0) {
      arcade::SetResultFlags(arc, p.U8(field::kThrowFlag), arcade::Size::Byte);
      if (p.U8(field::kThrowFlag) != 0 && TryThrow(call, base, 0) == Throw::Caught) {
        p.Set8(field::kSubIndex, uint8_t(s.throw_variant));
        return;
      }
    }
  }
  StrengthSound(call, base, close ? s.close_sound : s.far_sound, Width::Byte);
}

// The selectors by motion: one variant standing, another while the player moves.
struct MotionSelector {
  uint32_t self;
  uint8_t still, moving, sound;
};
inline constexpr MotionSelector kMotionSelectors[] = {
    {addr::M9_SelectVariantByMotion, 0, 3, 0},
    {addr::M9_PickMediumByMotion, 1, 4, 1},
};
void RunMotionSelector(Caller& call, uint8_t* base, const MotionSelector& s) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, s.still);
  arcade::SetResultFlags(arc, p.U16(field::kVelocityX), arcade::Size::Word);
  if (p.U16(field::kVelocityX) != 0) p.Set8(field::kSubIndex, s.moving);
  StrengthSound(call, base, s.sound, Width::Byte);
}

// Variant 5 while moving; standing, variant 2, and for the first kind a step forward with the throw flag or
// back with the air flag, turned by the facing.
inline constexpr uint16_t kStepForward = 0x0180, kStepBack = 0xFE80;
void SelectVariantStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, 5);
  arcade::SetResultFlags(arc, p.U16(field::kVelocityX), arcade::Size::Word);
  if (p.U16(field::kVelocityX) == 0) {
    p.Set8(field::kSubIndex, 2);
    arcade::SetResultFlags(arc, p.U8(field::kKind), arcade::Size::Byte);
    if (p.U8(field::kKind) == 0) {
      const bool forward = p.U8(field::kThrowFlag) != 0;
      if (forward || p.U8(field::kAirVariant) != 0) {
        p.Set16(field::kVelocityX, forward ? kStepForward : kStepBack);
        arcade::SetResultFlags(arc, p.U8(field::kFacing), arcade::Size::Byte);
        if (p.U8(field::kFacing) == 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
      }
    }
  }
  StrengthSound(call, base, 2, Width::Byte);
}

// ---- Attack motion, landing and recovery ----

// A test in the flag form: FA = 0, FR = the byte or word sign-extended.
inline int32_t TestByte(uint8_t* base, uint32_t at) {
  Arc arc(base);
  arcade::SetResultFlags(arc, vela::Load8(base, at), arcade::Size::Byte);
  return arc.FR();
}
inline int32_t TestWord(uint8_t* base, uint32_t at) {
  Arc arc(base);
  arcade::SetResultFlags(arc, vela::Load16(base, at), arcade::Size::Word);
  return arc.FR();
}

// Rising; past the top a drifting fall (faster under the second rule set), turned by the facing.
void RiseThenDrift(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (TestWord(base, p.at() + field::kVelocityY) < 0) {
    fighters::Advance(p, field::kSubState);
    p.Set16(field::kVelocityX, RuleSet(base) ? 0x0400 : 0x0100);
    p.Set16(field::kDecelerationX, 0);
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 0x0060);
    if (p.U8(field::kFacing) == 0) FlipX(p);
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepUnlessCue(call, base);
}

// Rising with the frame held on a negative event; at the top the player stops under gravity and the frame
// advances at once.
void RiseUntilApex(Caller& call, uint8_t* base) {
  const Player p(base);
  if (TestByte(base, p.at() + field::kCue) >= 0) call(addr::CurObj_StepAnimation);
  call(addr::CurObj_AccelerateAndMove);
  if (TestWord(base, p.at() + field::kVelocityY) >= 0) return;
  fighters::Advance(p, field::kSubState);
  SetMotion(p, 0, 0, 0, 0x0048);
  AdvanceFrameNow(call, base);
}

// Falling until landed (tested only while falling): the landing sound and an animation step; in the air a
// cued frame is held.
void FallUntilLanded(Caller& call, uint8_t* base) {
  FlyToLanding(call, base, LandingTest::WhileFalling, addr::CurObj_AccelerateAndMove);
}

// The same, stepping first and testing the landing on every step; the landing's frame advances at once.
void FallUntilLandedStepFirst(Caller& call, uint8_t* base) {
  const Player p(base);
  StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) return;
  fighters::Advance(p, field::kSubState);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kAirborne, 0);
  AdvanceFrameNow(call, base);
}

// Whether a horizontal motion has stopped: for facing 0 a speed of zero or more, for facing 1 a negative one.
inline bool Stopped(const Player& p) {
  return p.U8(field::kFacing) == 0 ? p.S16(field::kVelocityX) >= 0 : p.S16(field::kVelocityX) < 0;
}

// A slide until the speed passes zero the other way: the motion stops and the stage moves on.
void SlideUntilReversed(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const bool facing0 = p.U8(field::kFacing) == 0;
  const int16_t speed = p.S16(field::kVelocityX);
  if (facing0 ? speed < 0 : speed >= 0) {
    fighters::Advance(p, field::kSubState);
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  call(addr::CurObj_StepAnimation);
}

// A slide whose speed is kept positive and moved mirrored for facing 0, until it turns negative.
void SlideUntilStopped(Caller& call, uint8_t* base) {
  const Player p(base);
  if (TestWord(base, p.at() + field::kVelocityX) < 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
    fighters::Advance(p, field::kSubState);
  } else if (p.U8(field::kFacing) != 0) {
    call(addr::CurObj_AccelerateAndMove);
  } else {
    FlipX(p);
    call(addr::CurObj_AccelerateAndMove);
    FlipX(p);
  }
  call(addr::CurObj_StepAnimation);
}

// The recoveries and chain steps: the end routine at the last frame; on an event frame a granted random
// choice ends the attack early into the common state the guard update takes, or into a new pass of the
// attack program through the member's dispatcher.
struct Recovery {
  uint32_t self;
  uint32_t end;
  uint32_t restart;
  RepeatClear clear;
};
inline constexpr Recovery kRecoveries[] = {
    {addr::M9_ChainStepA, addr::CurObj_ResetByFrameFlag, addr::M9_DispatchByPostureA, RepeatClear::BeforeGuard},
    {addr::M9_RecoverOrCancelA, addr::CurObj_ResetByFrameFlag, addr::M9_DispatchByte188B, RepeatClear::BeforeGuard},
    {addr::M9_RecoverOrCancelB, addr::CurObj_ResetStateA, addr::M9_StepsI, RepeatClear::OnRestart},
    {addr::M9_RecoverOrCancelC, addr::CurObj_ResetStateC, addr::M9_DispatchByte04O, RepeatClear::OnRestart},
};
void RunRecovery(Caller& call, uint8_t* base, const Recovery& r) { RepeatStep(call, base, r.end, r.restart, r.clear); }

// ---- Throw, holds, hit series and pose choices ----

// The throw's animation: a negative event plays the throw's sound once; a positive one throws the opponent
// (hit code 11, away from the facing) and moves the stage on.
inline constexpr uint32_t kThrowSound = 0x01690093, kThrowHitCode = 11;
void ThrowStep(Caller& call, uint8_t* base) {
  const Player p(base);
  const int32_t event = TestByte(base, p.at() + field::kCue);
  if (event < 0) {
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kThrowSound);
  } else if (event > 0) {
    ThrowOpponent(call, base, 0, kThrowHitCode, Width::Long, ThrowSide::Away);
    fighters::Advance(p, field::kSubState);
  }
  call(addr::CurObj_StepAnimation);
}

// The hold's start: the opponent's struggle and the player's pace and hit count, the hold counter 210; the
// variant back in D0.b.
inline constexpr uint16_t kHoldSteps = 210;
void HoldStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kStep);
  arc.SetDW(0, 35);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDB(0, 18);
  arc.SetDW(1, RuleSet(base) ? 5 : 8);
  call(addr::CurObj_SetRandomTimer);
  p.Set16(kHoldCounter, kHoldSteps);
  arc.SetDB(0, p.U8(field::kSubIndex));
}

// A frame of the held throw: the hold counter, the opponent's struggle and the player's pace; a marked frame
// is a held hit (and its sound when it does not knock out), held unstepped. The hold ends with the opponent
// let go to its held state, or without when a hit knocked it out.
inline constexpr uint32_t kHeldHitSound = 0x0111004D, kHeldMissSound = 0x015F0089;
inline constexpr int16_t kHeldSparkX = 23, kHeldSparkY = 84;
inline constexpr uint16_t kHeldHitValue = 10;
void ThrowHoldStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t left = uint16_t(p.U16(kHoldCounter) - 1);
  p.Set16(kHoldCounter, left);
  bool release = left == 0;
  if (!release) release = fighters::Asks(call, arc, addr::Opponent_CountDownWord7C);
  if (!release) {
    if (fighters::Asks(call, arc, addr::CurObj_CountDownWord7C)) p.Set16(kFrameTimer, 1);
    if (p.U8(field::kCue) == 0) {
      call(addr::CurObj_StepAnimation);
      return;
    }
    p.Set8(field::kCue, 0);
    arc.SetDW(2, kHeldHitValue);
    arc.SetDB(3, StrengthIndex(p));
    arc.SetDW(4, uint16_t(p.U8(field::kFacing) != 0 ? kHeldSparkX : -kHeldSparkX));
    arc.SetDW(5, uint16_t(kHeldSparkY));
    arc.SetDL(6, kHeldHitSound);
    if (!fighters::Asks(call, arc, addr::Player_ApplyHeldHit)) {
      PlayPair(call, base, kHeldMissSound);
      return;
    }
  } else {
    arc.SetDB(1, p.U8(field::kFacing));
    p.Copy8(field::kSideByte, field::kFacing);
    call(addr::Opponent_EnterHeldState);
  }
  p.Copy8(field::kSideByte, field::kFacing);
  call(addr::CurObj_ResetStateA);
}

// One hit of the series: a random delay, the meter of the count, animation 0x4C at the count, and the
// count's voice (its own pair for the last hit).
inline constexpr uint32_t kSeriesDelays = 0x83A2BF80u, kSeriesMeter = 0x83A2BF70u, kSeriesMeterRuleSet = 0x83A2BF78u;
inline constexpr uint32_t kSeriesSpeeds = 0x83A2BFA0u;
inline constexpr uint32_t kSeriesLastVoice = 0x01FC00BE, kSeriesVoices = 0x01F301E9;
inline constexpr uint8_t kSeriesLastHit = 7;
void SeriesHitStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kSeriesFlag, 0);
  p.Set8(kSeriesDelay, fighters::commands::DrawFromTable(call, base, kSeriesDelays));
  arc.SetDL(1, 0);
  arc.SetDB(1, uint8_t(p.U8(kSeriesCount) & 7));
  arc.SetDB(0, vela::Load8(base, GA(RuleSet(base) ? kSeriesMeterRuleSet : kSeriesMeter) + arc.DW(1)));
  call(addr::Player_AddSuperMeter);
  arc.SetDB(0, arc.DB(1));
  arc.SetDW(1, 0x4C);
  call(addr::Player_SetAnimation);
  call(addr::CurObj_StepAnimation);
  arc.SetDL(1, kSeriesLastVoice);
  arcade::SetCompareFlags(arc, p.U8(kSeriesCount), kSeriesLastHit, arcade::Size::Byte, false);
  if (arc.FR() != 0) {
    arc.SetDL(1, kSeriesVoices);
    uint32_t count = p.U8(kSeriesCount);
    if (p.U8(kSideIndex) != 0) count = (count << 16) | (count >> 16);
    arc.SetDL(0, count);
    arc.SetDL(1, arc.DL(1) + count);
  }
  call(addr::SoundCmd_PlayObjectSound);
}

// On the hit's event frame the delay holds the frame; then the hit launches at the speed of its count.
void SeriesHitLaunch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (TestByte(base, p.at() + field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (TestByte(base, p.at() + kSeriesDelay) != 0) {
    const uint8_t old_value = p.U8(kSeriesDelay);
    p.Set8(kSeriesDelay, uint8_t(old_value - 1));
    arcade::SetCounterFlags(arc, old_value, uint8_t(old_value - 1), arcade::Size::Byte, false);
    return;
  }
  fighters::Advance(p, field::kSubState);
  arc.SetDB(0, p.U8(kSeriesCount));
  arc.SetDW(0, uint16_t((arc.DW(0) & 7) << 2));
  const uint32_t record = GA(kSeriesSpeeds) + arc.DW(0);
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(field::kDecelerationX, vela::Load16(base, record + 2));
  if (TestByte(base, p.at() + field::kFacing) == 0) FlipX(p);
  p.Set8(kSeriesFlag, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  StrengthSound(call, base, 2, Width::Byte);
  call(addr::CurObj_StepAnimation);
}

// The pose choices: the pose is shown once and marked in the work RAM; a random bit of a pattern picks one
// of two poses. The pattern is even under the global freeze, else by the player's rank against the work
// RAM's.
inline constexpr uint16_t kEvenOdds = 0x5555;
// The rank's 8-bit difference in the counter form (FA = old xor new); whether it is above 0.
inline bool RankAhead(Arc& arc, const Player& p) {
  const uint8_t rank = p.U8(kPoseRank);
  arcade::SetCounterFlags(arc, rank, uint8_t(rank - p.Ram8(kRamPoseRank)), arcade::Size::Byte, false);
  return arcade::Greater(arc);
}
inline void MarkPose(const Player& p) {
  fighters::Advance(p, field::kStep);
  p.Set8(kPoseDone, 1);
}

// Pose 0x40 with its voice: sound 0x95 (sub-index 1) or 0x94 (sub-index 0).
void PoseVoiceChoice(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  MarkPose(p);
  p.Copy8(field::kFacing, field::kSideByte);
  p.SetRam8(kRamPoseShown, 1);
  arc.SetDW(2, kEvenOdds);
  if (TestByte(base, arc.A(5) + kRamFreeze) == 0) {
    arc.SetDW(2, 0x2210);
    arc.SetDB(0, p.U8(kPoseRank));
    arc.SetDB(0, uint8_t(arc.DB(0) - p.Ram8(kRamPoseRank)));
    if (RankAhead(arc, p)) arc.SetDW(2, 0xF77B);
  }
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x1F));
  arcade::SetBitTestFlags(arc, arc.DL(2), arc.DB(0));
  const bool high = arc.FR() != 0;
  PlayPair(call, base, high ? 0x00950095 : 0x00940094);
  arc.SetDL(0, high ? 1 : 0);
  arc.SetDL(1, 0x40);
  call(addr::Player_SetAnimation);
}

// Pose 0x52: sub-index 1 when the random bit of the pattern is clear, kept in the pose byte.
void PoseChoice52(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  MarkPose(p);
  p.SetRam8(kRamPoseShown, 1);
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x0F));
  arc.SetDW(2, arc.DW(0));
  arc.SetDL(0, 0);
  arc.SetDW(1, 0x1110);
  arcade::SetCompareFlags(arc, p.U8(kPoseRank), p.Ram8(kRamPoseRank), arcade::Size::Byte, false);
  if (arcade::Greater(arc)) arc.SetDW(1, 0xEEEF);
  if (TestByte(base, arc.A(5) + kRamFreeze) != 0) arc.SetDW(1, kEvenOdds);
  arcade::SetBitTestFlags(arc, arc.DL(1), arc.DB(2));
  if (arc.FR() == 0) arc.SetDL(0, 1);
  p.Set8(kPoseChosen, arc.DB(0));
  arc.SetDL(1, 0x52);
  call(addr::Player_SetAnimation);
  call(addr::CurObj_StepAnimation);
}

// ---- Dash, super segments, braking and spawned objects ----

// The dash's sound, placed on the side away from the facing (D0.b = facing xor 1).
inline constexpr uint32_t kDashSound = 0x0160008A;
inline constexpr uint16_t kDashSoundLevel = 0x0080;
inline void DashSound(Caller& call, uint8_t* base) { PanAwayFromFacing(call, base, kDashSound, kDashSoundLevel); }

// On the event frame the launch delay holds the frame; then the dash launches forward.
inline constexpr uint16_t kDashSpeed = 0x0800, kDashDrag = 0x0060;
void DashLaunch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (TestByte(base, p.at() + field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (TestByte(base, p.at() + kLaunchDelay) != 0) {
    const uint8_t old_value = p.U8(kLaunchDelay);
    p.Set8(kLaunchDelay, uint8_t(old_value - 1));
    arcade::SetCounterFlags(arc, old_value, uint8_t(old_value - 1), arcade::Size::Byte, false);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kLaunchedFacing, 1);
  p.Set16(field::kVelocityX, kDashSpeed);
  p.Set16(field::kDecelerationX, kDashDrag);
  arc.SetDB(0, p.U8(field::kFacing));
  if (TestByte(base, p.at() + field::kFacing) == 0) {
    FlipX(p);
    p.Set8(kLaunchedFacing, 0);
  }
  DashSound(call, base);
}

// The distance run since `start`, forward positive (negated for facing 0), as a word.
inline uint16_t DistanceRun(const Player& p, uint32_t start) {
  uint16_t run = uint16_t(p.U16(field::kX) - p.U16(start));
  if (p.U8(field::kFacing) == 0) run = uint16_t(-run);
  return run;
}
// Whether the way ahead is blocked (the wall byte is the facing + 1), in the flag form of the byte compare.
inline bool BlockedAhead(Arc& arc, const Player& p) {
  arc.SetDB(0, uint8_t(p.U8(field::kFacing) + 1));
  arcade::SetCompareFlags(arc, arc.DB(0), p.U8(kWallContact), arcade::Size::Byte, false);
  return arc.FR() == 0;
}

// The end of the dash or super: the finishing pose 0x56 at the segment byte, the segment words cleared.
inline constexpr uint8_t kFinishSegment = 8, kFinishFreeze = 14;
inline constexpr uint16_t kNearOpponent = 48;
void DashFinish(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDL(2, 0);
  arc.SetDW(1, 0x56);
  arc.SetDB(0, p.U8(kSegment));
  arc.SetDB(2, arc.DB(0));
  call(addr::Player_SetAnimation);
  p.Set16(field::kVelocityX, 0);
  p.Set16(kSegmentBrake, 0);
  p.Set16(kSegmentLength, 0);
  p.Set8(kHitFreezeAttacker, kFinishFreeze);
  p.Set8(kHitFreezeDefender, kFinishFreeze);
  p.Set8(field::kSubState, 8);
  p.Set8(kSeriesFlag, 0);
  p.Set8(kLaunchDelay, 1);
}
inline void Finish(Caller& call, const Player& p) {
  p.Set8(kSegment, kFinishSegment);
  call(addr::M9_DashFinish);
}

// The drive of a dash segment: ended by the fight's end flag or a wall ahead; braking once the segment's
// length is covered or the opponent is near; a trail object every fourth step.
void DashTravel(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (TestByte(base, arc.A(5) + kRamFightOver) != 0) {
    Finish(call, p);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (BlockedAhead(arc, p)) {
    Finish(call, p);
    return;
  }
  arc.SetDW(0, DistanceRun(p, kSegmentStart));
  if (arc.DW(0) >= p.U16(kSegmentLength) || p.U16(field::kDistance) < kNearOpponent) {
    p.Set8(field::kSubState, 6);
    p.Copy16(field::kDecelerationX, kSegmentBrake);
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_StepAnimation);
}

// A segment of the charge: its variant from the pattern word, its animation, speed, braking and length from
// its record, turned by the facing, and the dash's sound.
inline constexpr uint32_t kSegmentRecords = 0x83A2BF20u;
void SegmentStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // A word shift by 12 - 2 x the segment: a count past the word (a segment past 6) leaves nothing.
  const uint32_t count = uint8_t(12 - 2 * p.U8(kSegment)) & 63u;
  const uint16_t pattern = p.U16(kSegmentPattern);
  p.Set8(kSegmentVariant, uint8_t((count >= 16 ? 0 : pattern >> count) & 0x0F));
  arc.SetDL(0, 0);
  arc.SetDL(2, 0);
  arc.SetDB(0, uint8_t(p.U8(kSegment) + p.U8(kSegmentVariant)));
  arc.SetDB(2, arc.DB(0));
  arc.SetDL(1, 0x56);
  call(addr::Player_SetAnimation);
  const uint32_t record = GA(kSegmentRecords) + uint32_t(arc.DW(2)) * 8;
  p.Set16(field::kVelocityX, vela::Load16(base, record));
  p.Set16(kSegmentBrake, vela::Load16(base, record + 2));
  p.Set16(kSegmentLength, vela::Load16(base, record + 4));
  p.Set16(field::kDecelerationX, 0);
  if (TestByte(base, p.at() + field::kFacing) == 0) {
    p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
    p.Set16(kSegmentBrake, uint16_t(-p.S16(kSegmentBrake)));
  }
  p.Set8(field::kSubState, 4);
  p.Copy16(kSegmentStart, field::kX);
  DashSound(call, base);
}

// Braking: while still moving forward (with the trail when `spawn`), move and step; once stopped, `end` at
// the last frame, else one animation step.
struct Brake {
  uint32_t self;
  uint32_t spawn;  // 0: no trail
  uint32_t end;
};
inline constexpr Brake kBrakes[] = {
    {addr::M9_DashBrake, addr::Fighter_SpawnFromOffset180, addr::CurObj_ResetStateA},
    {addr::M9_BrakeThenEndMove, 0, addr::CurObj_ResetByFrameFlag},
};
void RunBrake(Caller& call, uint8_t* base, const Brake& brake) {
  Arc arc(base);
  const Player p(base);
  if (!Stopped(p)) {
    if (brake.spawn != 0) call(brake.spawn);
    call(addr::CurObj_AccelerateAndMove);
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(fighters::LastFrame(arc, p) ? brake.end : addr::CurObj_StepAnimation);
}

// A move that leaves a trail object on every step until its last frame.
void MoveSpawnUntilLastFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (fighters::LastFrame(arc, p)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  call(addr::SpawnObjectType4D_B);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}

// D1 = FR = 1 when the distance run since +0x82 reaches the limit +0x8C (unsigned), else 0.
void TestTravel(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDW(0, uint16_t(p.U16(field::kX) - p.U16(kTravelStart)));
  if (TestByte(base, p.at() + field::kFacing) == 0) arc.SetDW(0, uint16_t(-arc.DW(0)));
  arcade::SetCompareFlags(arc, arc.DW(0), p.U16(kTravelLimit), arcade::Size::Word, true);
  arcade::ReturnCondition(arc, 1, !arcade::CarrySet(arc));
}

// On an event frame, a pair of type 0x3A objects at the player (members 1 and 0) as far as objects are free;
// the animation steps in every case.
inline constexpr uint8_t kPairType = 0x3A;
namespace pool_object = attacks::object;
inline constexpr uint32_t kMember = 0x21;
void SpawnPairOnEvent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (TestByte(base, p.at() + field::kCue) != 0) {
    fighters::Advance(p, kSpawnKey);
    arc.SetDL(3, 1);
    do {
      call(addr::Obj_Alloc);
      if (arc.FR() == 0) break;
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + pool_object::kActive, 1);
      vela::Store8(base, obj + pool_object::kType, kPairType);
      vela::Store8(base, obj + kMember, arc.DB(3));
      vela::Store16(base, obj + pool_object::kX, p.U16(field::kX));
      vela::Store16(base, obj + pool_object::kHeight, p.U16(field::kHeight));
      vela::Store16(base, obj + pool_object::kOwner, uint16_t(p.at()));
      arc.SetDW(3, uint16_t(arc.DW(3) - 1));
    } while (arc.DWs(3) >= 0);
  }
  call(addr::AnimationStep_Call);
}

}  // namespace m9_detail

// ---- The routines of the module's step tables that no list places ----
namespace m9 {

using namespace attacks;
using m9_detail::BlockedAhead;
using m9_detail::DashSound;
using m9_detail::DistanceRun;
using m9_detail::kTravelStart;

// The stub whose table follows the hit stop's copy: the byte alone picks the entry.
inline constexpr SwitchTable kStepsWithFreezeCopy{field::kSubState, 0x83A2BD90u, 6, Selector::Byte};
void M9_StepsWithFreezeCopy(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Copy8(m9_detail::kFreezeCopyA, field::kHitFreeze);
  DispatchState(call, base, kStepsWithFreezeCopy);
}

// The stage moves on, airborne, on the first frame without a mark (stepped after the test).
void M9_StepUntilCodeClear(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
  }
  call(addr::CurObj_StepAnimation);
}

// Stepped first; the stage moves on, airborne, once the frame word is non-zero (any bit).
void M9_StepUntilImageWord(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U16(field::kFrameWord) != 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
  }
}

// A jump attack: animation 82 (kind 0) or 72 at the strength, plus 3 while moving sideways; the
// sub-index byte keeps the strength; D0 = FR = 0.
void M9_AirAttackEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p), Width::Byte);
  arc.SetDL(1, p.U8(field::kKind) == 0 ? 82 : 72);
  arc.SetDB(0, p.U8(field::kSubIndex));
  if (p.U16(field::kVelocityX) != 0) arc.SetDB(0, uint8_t(arc.DB(0) + 3));
  call(addr::Player_SetAnimation);
  Answer(arc, 0);
}

// A standing attack on animation 66 that tries a throw first: caught, the throw's sub-state, the facing
// from the throw side turned and the throw's sub-index 6 with no sound; otherwise the strike by distance.
struct ThrowOrStrike {
  uint8_t far, near;
  uint16_t threshold;
};
inline constexpr uint32_t kStrike66 = 66;
inline constexpr uint8_t kThrowSubIndex = 6, kThrowSubState = 4;
void ThrowOrStrikeEntry(Caller& call, uint8_t* base, const ThrowOrStrike& entry) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (TryThrow(call, base, 0) == Throw::Caught) {
    p.Set8(field::kSubState, kThrowSubState);
    p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
    p.Set8(field::kSubIndex, kThrowSubIndex);
    Animate(call, base, kStrike66, kThrowSubIndex);
    return;
  }
  PickNearFar(p, entry.near, entry.far, entry.threshold);
  StartAnimation(call, base, kStrike66);
  StrengthSound(call, base, 1);
}
void M9_ThrowOrMediumEntry(Caller& call, uint8_t* base) { ThrowOrStrikeEntry(call, base, {3, 2, 29}); }
void M9_ThrowOrHeavyEntry(Caller& call, uint8_t* base) { ThrowOrStrikeEntry(call, base, {5, 4, 53}); }

// The strike on animation 68 at the strength, its sound first.
void M9_Strike68Entry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p), Width::Byte);
  StartAnimation(call, base, 68);
}

// The strike on animation 72: the strength's selector sets the sub-index first (the sub-state stays).
inline constexpr uint32_t kStrike72Selectors = 0x83A2C02Cu;
void M9_Strike72Entry(Caller& call, uint8_t* base) {
  Arc(base).SetDL(0, 0);
  m9_detail::RunStrengthSelector(call, base, kStrike72Selectors);
  StartAnimation(call, base, 72);
}

// At the end bit the projectile (a type 4 object with the strength and the kind's variant) is released with
// its voice when an object is free, and the recovery count loaded either way; the animation steps.
inline constexpr uint8_t kProjectileType = 4;
inline constexpr uint32_t kProjectileStrength = 0x21, kProjectileVariant = 0x46;
inline constexpr uint32_t kProjectileVoice = 144, kLungeVoice = 146, kVoiceParameter = 0x020000C0;
void M9_ProjectileStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    if (ReleaseObject(call, base, kProjectileType)) {
      const uint32_t obj = Arc(base).A(4);
      vela::Store8(base, obj + kProjectileStrength, p.U8(field::kStrength));
      vela::Store8(base, obj + kProjectileVariant, p.U8(field::kKind) == 0 ? 0 : 2);
      RequestVoice(call, base, kProjectileVoice, kVoiceParameter);
    }
    call(addr::Player_PickTableByRulesE);
  }
  call(addr::CurObj_StepAnimation);
}

// The lunge: 6 of meter, the strength's motion (only the x speed turned for facing 0) and its offset
// table, animation 80, its voice and sound, and the first advance at once.
inline constexpr uint32_t kLungeMotion = 0x83A2BE48u, kLungeOffsetTables = 0x83A2BE60u;
inline constexpr uint32_t kLungeOffsets = 0x88, kLungeMark = 0x8C;
inline constexpr uint32_t kLungeSound = 0x018C018B;
inline constexpr uint16_t kLungeSoundLevel = 0x00B0;
void M9_LungeEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  p.Set8(kLungeMark, 0);
  const int32_t record = 4 * int32_t(p.U8(field::kStrength));
  p.Set32(kLungeOffsets, vela::Load32(base, StrengthRecord(kLungeOffsetTables, record)));
  LoadMotion(base, p, StrengthRecord(kLungeMotion, record));
  if (p.U8(field::kFacing) == 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  Animate(call, base, 80, StrengthIndex(p));
  RequestVoice(call, base, kLungeVoice, kVoiceParameter);
  PanToFacing(call, base, kLungeSound, kLungeSoundLevel);
  M9_LungeStep(call, base);
}

// Each new frame mark moves the player by its offset once; the first frame without one ends the advance.
void M9_LungeStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t mark = p.U8(field::kCue);
  if (mark == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    return;
  }
  if (mark == p.U8(kLungeMark)) return;
  const uint32_t offsets = vela::Load32(base, p.at() + kLungeOffsets);
  arc.SetDW(1, vela::Load16(base, offsets + (uint32_t(mark) - 1) * 2));
  if (p.U8(field::kFacing) == 0) arc.SetDW(1, uint16_t(-arc.DW(1)));
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + arc.DW(1)));
  p.Set8(kLungeMark, mark);
}

// The hop takes off on the first frame without a mark (that frame not stepped).
inline constexpr uint32_t kHopSound = 0x01670091;
inline constexpr uint16_t kHopSoundLevel = 0x00C0;
void M9_HopLaunchStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  SetMotion(p, 0x0800, 0x0080, 0x0900, 0x0060);
  if (p.U8(field::kFacing) == 0) FlipX(p);
  PanToFacing(call, base, kHopSound, kHopSoundLevel);
}

// In the air until the landing (tested on every step): the frame advances at once with the landing sound;
// in the air a marked frame is held.
void M9_AirStepUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) {
    StepUnlessCue(call, base);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set16(fighters::field::kFrameTimer, 1);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::CurObj_StepAnimation);
}

// The dash: its speed, phase and stop distances by strength, the start x, animation 88 (90 for the kind
// with bit 2), its sound, and the first move.
inline constexpr uint32_t kDashPhases = 0x83A2BEFCu, kDashStops = 0x83A2BF04u, kDashSpeeds = 0x83A2BF0Cu;
inline constexpr uint32_t kDashBrakes = 0x83A2BF14u;
inline constexpr uint32_t kRunFlag = 0x88, kDashStop = 0x8A, kDashPhase = 0x8C;
inline constexpr uint8_t kKindBit2 = 4;
inline constexpr uint16_t kDashNear = 88, kRushNear = 80;
// The x speed of a table of words by strength, turned for facing 0, with the other motion stopped.
inline void RunSpeed(uint8_t* base, const Player& p, uint32_t table) {
  p.Set16(field::kVelocityX, StrengthWord(base, p, table));
  if (p.U8(field::kFacing) == 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
}
void M9_DashEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool bit2 = (p.U8(field::kKind) & kKindBit2) != 0;
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, bit2 ? 6 : 5);
  RunSpeed(base, p, kDashSpeeds);
  p.Set8(kRunFlag, 0);
  p.Set16(field::kDecelerationX, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  p.Set16(kDashStop, StrengthWord(base, p, kDashStops));
  p.Set16(kDashPhase, StrengthWord(base, p, kDashPhases));
  p.Copy16(kTravelStart, field::kX);
  Animate(call, base, bit2 ? 90 : 88, StrengthIndex(p));
  StrengthSound(call, base, 2);
  DashSound(call, base);
  call(addr::CurObj_AccelerateAndMove);
}

// Brake when the run reaches the stop distance, or, short of it, when the opponent is 88 or nearer.
bool M9_DashStopTest(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const bool brake = DistanceRun(p, kTravelStart) >= p.U16(kDashStop) || p.U16(field::kDistance) <= kDashNear;
  arcade::ReturnCondition(arc, 1, brake);
  return brake;
}

// The braking: sub-state 6 with the frame advancing at once, the strength's braking turned for facing 0.
void M9_DashBrakeStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, 6);
  p.Set16(fighters::field::kFrameTimer, 1);
  p.Set16(field::kDecelerationX, StrengthWord(base, p, kDashBrakes));
  if (p.U8(field::kFacing) == 0) p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}

// The dash's running phases: the wall ahead or the stop test brake; the first phase moves on to the second
// at the phase distance and steps its animation, the second holds its frame; the trail and the move follow.
void DashStep(Caller& call, uint8_t* base, bool first_phase) {
  Arc arc(base);
  const Player p(base);
  if (BlockedAhead(arc, p) || M9_DashStopTest(base)) {
    M9_DashBrakeStart(call, base);
    return;
  }
  if (first_phase) {
    if (fighters::Asks(call, arc, addr::M9_TestTravel)) {
      fighters::Advance(p, field::kSubState);
      AdvanceFrameNow(call, base);
    } else {
      StepUnlessCue(call, base);
    }
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_AccelerateAndMove);
}
void M9_DashStepA(Caller& call, uint8_t* base) { DashStep(call, base, true); }
void M9_DashStepB(Caller& call, uint8_t* base) { DashStep(call, base, false); }

// The rush: its speed and distance limit by strength, animation 80 for kind 4 (else 78), its sound.
inline constexpr uint32_t kRushLimits = 0x83A2BFC0u, kRushSpeeds = 0x83A2BFC8u, kRushBrakes = 0x83A2BFD0u;
inline constexpr uint32_t kRushLimit = 0x80;
inline constexpr uint8_t kRushKind = 2, kRushLongKind = 4;
void M9_RushEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, p.U8(field::kKind) == kRushKind ? 6 : 5);
  p.Set8(kRunFlag, 0);
  RunSpeed(base, p, kRushSpeeds);
  p.Set16(field::kDecelerationX, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  p.Set16(kRushLimit, StrengthWord(base, p, kRushLimits));
  p.Copy16(kTravelStart, field::kX);
  Animate(call, base, p.U8(field::kKind) == kRushLongKind ? 80 : 78, StrengthIndex(p));
  StrengthSound(call, base, 2);
  PanToFacing(call, base, m9_detail::kDashSound, m9_detail::kDashSoundLevel);
  call(addr::CurObj_AccelerateAndMove);
}

// The rush runs unanimated while free, short of its limit and with the opponent beyond 80; then it brakes
// with the strength's braking.
void M9_RushStep(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool goes_on = p.U8(fighters::field::kWallContact) == 0 &&
                       DistanceRun(p, kTravelStart) < p.U16(kRushLimit) && p.U16(field::kDistance) > kRushNear;
  if (!goes_on) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kRunFlag, 0);
    p.Set16(field::kDecelerationX, StrengthWord(base, p, kRushBrakes));
    if (p.U8(field::kFacing) == 0) p.Set16(field::kDecelerationX, uint16_t(-p.S16(field::kDecelerationX)));
  }
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_AccelerateAndMove);
  if (!goes_on) call(addr::CurObj_StepAnimation);
}

// Braking with the trail until the end bit, then the common reset.
void M9_BrakeUntilEnd(Caller& call, uint8_t* base) {
  if (LastFrameOnShow(Player(base))) {
    call(addr::CurObj_ResetStateA);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  call(addr::Fighter_SpawnFromOffset180);
  call(addr::CurObj_StepAnimation);
}

// The super: the motion stopped, the pattern taken from +0x168, the super flash, animation 86 at 10.
inline constexpr uint32_t kPattern = 0x168, kCharging = 0x2B5;
inline constexpr uint8_t kSuperAttacker = 6, kSuperDefender = 8, kFlashSubIndex = 10;
void M9_SuperEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  Stop(p);
  p.Set8(kHitFreezeAttacker, kSuperAttacker);
  p.Set8(kHitFreezeDefender, kSuperDefender);
  p.Set16(m9_detail::kSegmentPattern, uint16_t(int16_t(int8_t(p.U8(kPattern)))));
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, 86, kFlashSubIndex);
}

// Nothing while the flash runs; then the charge's first segment.
void M9_SuperFlashWait(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
  p.Set8(kCharging, 1);
  p.Set8(m9_detail::kSegment, 0);
  p.Set8(kRunFlag, 0);
  call(addr::M9_SuperSegmentStart);
}

// Braking: the fight's end flag ends the super; while the speed points forward the trail and a step; once
// turned, the next segment unless the way ahead is blocked.
void M9_SuperBrakeStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.Ram8(m9_detail::kRamFightOver) != 0) {
    m9_detail::Finish(call, p);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  const int16_t speed = p.S16(field::kVelocityX);
  if (p.U8(field::kFacing) == 0 ? speed < 0 : speed >= 0) {
    call(addr::Fighter_SpawnFromOffset180);
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (BlockedAhead(arc, p)) {
    m9_detail::Finish(call, p);
    return;
  }
  M9_SuperNextSegment(call, base);
}

// The next of the four segments, or the end pose after the fourth.
void M9_SuperNextSegment(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, m9_detail::kSegment);
  call(p.U8(m9_detail::kSegment) != m9_detail::kFinishSegment ? addr::M9_SuperSegmentStart : addr::M9_DashFinish);
}

}  // namespace m9

// Set A: dispatchers, gates, the chain step and the stage wait.
PUGIL_FIGHTER_SWITCH(M9_DispatchByte8C, m9_detail::kSwitches, 0)
PUGIL_FIGHTER_ROUTINE(M9_DispatchByte85, m9_detail::DispatchSequence)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte187A, m9_detail::kSwitches, 1)
PUGIL_FIGHTER_MEMBER(M9_HitStopThenDispatch04A, m9_detail::kGates, 0, m9_detail::RunGate)
PUGIL_FIGHTER_MEMBER(M9_HitStopThenDispatch04B, m9_detail::kGates, 1, m9_detail::RunGate)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte186A, m9_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte186B, m9_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M9_DispatchByPostureA, m9_detail::kSwitches, 4)
PUGIL_FIGHTER_MEMBER(M9_ChainStepA, m9_detail::kRecoveries, 0, m9_detail::RunRecovery)
PUGIL_FIGHTER_MEMBER(M9_AttackGateA, m9_detail::kGates, 2, m9_detail::RunGate)
PUGIL_FIGHTER_LEAF(M9_WaitRamByte3A4, m9_detail::WaitRamByte)
PUGIL_FIGHTER_ROUTINE(M9_PoseVoiceChoice, m9_detail::PoseVoiceChoice)
PUGIL_FIGHTER_ROUTINE(M9_AttackStart42ByDistance, m9_detail::AttackStart42ByDistance)
PUGIL_FIGHTER_ROUTINE(M9_ThrowStep, m9_detail::ThrowStep)
PUGIL_FIGHTER_ROUTINE(M9_AttackStart46, m9_detail::AttackStart46)
PUGIL_FIGHTER_ROUTINE(CurObj_ResetStateC, m9_detail::ResetToState2)
PUGIL_FIGHTER_ROUTINE(M9_RiseThenDrift, m9_detail::RiseThenDrift)
PUGIL_FIGHTER_ROUTINE(M9_SlideUntilReversed, m9_detail::SlideUntilReversed)
PUGIL_FIGHTER_ROUTINE(M9_FallUntilLandedA, m9_detail::FallUntilLanded)
PUGIL_FIGHTER_ROUTINE(M9_EndMove, guest::fighters::Forward, addr::CurObj_ResetByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M9_AttackStart4AWithMeter, m9_detail::AttackStart4AWithMeter)
PUGIL_FIGHTER_ROUTINE(M9_LaunchStart4C, m9_detail::LaunchStart4C)
PUGIL_FIGHTER_ROUTINE(M9_SlideUntilStopped, m9_detail::SlideUntilStopped)
PUGIL_FIGHTER_ROUTINE(M9_FallUntilLandedB, m9_detail::FallUntilLanded)
PUGIL_FIGHTER_ROUTINE(M9_AdvanceAtLastFrame, m9_detail::AdvanceAtLastFrame)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte05A, m9_detail::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(M9_TurnAroundAtLastFrame, attacks::TurnRoundAtEnd, addr::CurObj_ResetStateA)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04C, m9_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04D, m9_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04G, m9_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04I, m9_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte187B, m9_detail::kSwitches, 10)
PUGIL_FIGHTER_MEMBER(M9_HitStopThenDispatch186, m9_detail::kGates, 3, m9_detail::RunGate)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte186C, m9_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte188B, m9_detail::kSwitches, 12)
PUGIL_FIGHTER_MEMBER(M9_RecoverOrCancelA, m9_detail::kRecoveries, 1, m9_detail::RunRecovery)
// Set B: its attack frame, the variant selectors and the hold start.
PUGIL_FIGHTER_MEMBER(M9_AttackFrameB, m9_detail::kGates, 4, m9_detail::RunGate)
PUGIL_FIGHTER_MEMBER(M9_SelectVariantThrowA, m9_detail::kVariantSelectors, 0, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_MEMBER(M9_SelectVariantThrowB, m9_detail::kVariantSelectors, 1, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_ROUTINE(M9_HoldStart, m9_detail::HoldStart)
PUGIL_FIGHTER_MEMBER(M9_SelectVariantByDistance, m9_detail::kVariantSelectors, 2, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_MEMBER(M9_PickHeavyByDistance, m9_detail::kVariantSelectors, 3, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_MEMBER(M9_PickMedium, m9_detail::kVariantSelectors, 4, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_MEMBER(M9_PickHeavy, m9_detail::kVariantSelectors, 5, m9_detail::RunVariantSelector)
PUGIL_FIGHTER_MEMBER(M9_SelectVariantByMotion, m9_detail::kMotionSelectors, 0, m9_detail::RunMotionSelector)
PUGIL_FIGHTER_MEMBER(M9_PickMediumByMotion, m9_detail::kMotionSelectors, 1, m9_detail::RunMotionSelector)
PUGIL_FIGHTER_ROUTINE(M9_SelectVariantStep, m9_detail::SelectVariantStep)
PUGIL_FIGHTER_LEAF(M9_TestTravel, m9_detail::TestTravel)
PUGIL_FIGHTER_ROUTINE(M9_DashLaunch, m9_detail::DashLaunch)
PUGIL_FIGHTER_ROUTINE(M9_SuperSegmentStart, m9_detail::SegmentStart)
PUGIL_FIGHTER_ROUTINE(M9_DashFinish, m9_detail::DashFinish)
PUGIL_FIGHTER_ROUTINE(M9_SeriesHitStart, m9_detail::SeriesHitStart)
PUGIL_FIGHTER_ROUTINE(M9_SeriesHitLaunch, m9_detail::SeriesHitLaunch)
PUGIL_FIGHTER_ROUTINE(M9_LaunchStart54, m9_detail::LaunchStart54)
PUGIL_FIGHTER_ROUTINE(M9_RiseUntilApex, m9_detail::RiseUntilApex)
PUGIL_FIGHTER_ROUTINE(M9_FallUntilLandedC, m9_detail::FallUntilLandedStepFirst)
PUGIL_FIGHTER_ROUTINE(M9_PoseChoice52, m9_detail::PoseChoice52)
PUGIL_FIGHTER_MEMBER(M9_AttackStart40, m9_detail::kSelectorStarts, 0, m9_detail::RunSelectorStart)
PUGIL_FIGHTER_ROUTINE(M9_ThrowHoldStep, m9_detail::ThrowHoldStep)
PUGIL_FIGHTER_MEMBER(M9_AttackStart42, m9_detail::kSelectorStarts, 1, m9_detail::RunSelectorStart)
PUGIL_FIGHTER_MEMBER(M9_AttackStart44, m9_detail::kSelectorStarts, 2, m9_detail::RunSelectorStart)
PUGIL_FIGHTER_ROUTINE(M9_StepThenStateC, attacks::StepToEnd, addr::CurObj_ResetStateC)
PUGIL_FIGHTER_ROUTINE(M9_DashTravel, m9_detail::DashTravel)
PUGIL_FIGHTER_MEMBER(M9_DashBrake, m9_detail::kBrakes, 0, m9_detail::RunBrake)
PUGIL_FIGHTER_ROUTINE(CurObj_ResetByFrameFlag, m9_detail::ResetByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M9_StepThenEndMove, attacks::StepToEnd, addr::CurObj_ResetByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M9_SpawnPairOnEvent, m9_detail::SpawnPairOnEvent)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte05B, m9_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte180B, m9_detail::kSwitches, 14)
PUGIL_FIGHTER_MEMBER(M9_BrakeThenEndMove, m9_detail::kBrakes, 1, m9_detail::RunBrake)
PUGIL_FIGHTER_ROUTINE(M9_MoveSpawnUntilLastFrame, m9_detail::MoveSpawnUntilLastFrame)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04M, m9_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(M9_DispatchByteC8, m9_detail::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(M9_StepsI, m9_detail::kSwitches, 17)
PUGIL_FIGHTER_MEMBER(M9_RecoverOrCancelB, m9_detail::kRecoveries, 2, m9_detail::RunRecovery)
PUGIL_FIGHTER_SWITCH(M9_DispatchByte04O, m9_detail::kSwitches, 18)
PUGIL_FIGHTER_MEMBER(M9_RecoverOrCancelC, m9_detail::kRecoveries, 3, m9_detail::RunRecovery)

}  // namespace guest
