// The sequences of a hit player: launched (wait, fly, bounce, fly again, hit the ground with the pending
// damage, slide to a stop; steps by the sub-sub-state byte) and knocked back (a hop with the wall freeze and
// the opponent's push, the landing, timed pauses, the fall, and the end when the vitality has run out;
// steps by the sub-state byte). The code that starts a sequence loads its motion beforehand.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/flight.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace launch_detail {

using namespace fighters;

// Each index is handed to Player_SetAnimation in D0, with the player's sequence animation in D1,
// so one animation number covers the bounce, the relaunch and the impact.
inline constexpr uint16_t kBounceIndex = 3, kRelaunchIndex = 2, kImpactIndex = 1;
inline constexpr uint8_t kImpactPause = 4;

inline constexpr uint16_t kHopVelocityX = 0x0200, kHopVelocityY = 0x05C0, kHopAccelerationY = 0x0048;
inline constexpr uint16_t kHopRise = 16;
// Only tested here as a nonzero byte or overwritten: the relaunch stores 1 in the same field, and
// the landings store 0.
inline constexpr uint8_t kHopAir = 0xFF;
inline constexpr uint32_t kHopStream = 0x83B3D1B8u;  // the long holding the push stream's start
inline constexpr uint8_t kLandingPause = 10, kFlagWaitPause = 40, kPoseFrames = 60;
inline constexpr uint16_t kLandingAnimation = 36, kFallLandingAnimation = 38, kFallLandingIndex = 4;
inline constexpr uint16_t kAnimation46 = 46, kAnimation60 = 60;
// Each address is the first of two bytes indexed by side, so side 1 writes 0x83BEDB19 or
// 0x83BEDB1D.
inline constexpr uint32_t kFallenSide = 0x83BEDB18u, kPosedSide = 0x83BEDB1Cu;
inline constexpr uint8_t kRunOutState = 2;

// Loads a motion set into the velocities and accelerations; with the direction byte 0 the x velocity (and,
// for `both`, the x acceleration) is negated.
inline void LoadMotion(const Player& p, uint32_t set, bool both) {
  // The set lies in memory as x velocity, y velocity, x acceleration, y acceleration at +0, +2, +4
  // and +6. PutSet in launch_setup.cpp writes the same layout, so the two must change together.
  p.Set16(field::kVelocityX, p.U16(set));
  p.Set16(field::kAccelerationX, p.U16(set + 4));
  p.Set16(field::kVelocityY, p.U16(set + 2));
  p.Set16(field::kAccelerationY, p.U16(set + 6));
  if (p.U8(field::kHitDirection) != 0) return;
  // Negation is in 16-bit two's complement: 0x0280 becomes 0xFD80. The vertical pair is never
  // mirrored, since the direction of a hit only turns the flight left or right.
  p.Set16(field::kVelocityX, uint16_t(-p.U16(field::kVelocityX)));
  // Only the bounce asks for this. Its x acceleration has to turn with its x velocity to keep
  // their relation, while the launch and relaunch sets written by launch_setup.cpp all have an x
  // acceleration of 0.
  if (both) p.Set16(field::kAccelerationX, uint16_t(-p.U16(field::kAccelerationX)));
}

// A countdown byte decremented before it is tested: true when it has run out.
inline bool RunsOut(const Player& p, uint32_t countdown) {
  // A countdown of 1 runs out on this call. A countdown of 0 wraps to 255 and runs out only on the
  // 256th call, so callers load a nonzero count or test for 0 first.
  const uint8_t left = uint8_t(p.U8(countdown) - 1);
  p.Set8(countdown, left);
  return left == 0;
}

// The launch delay: true while it holds the launch (a delay of 0 or 1 launches at once).
inline bool DelayHolds(Arc& arc, const Player& p) {
  arc.SetFA(0);
  // Zero must leave before RunsOut, which would wrap it to 255. A delay of 3 holds two frames (3
  // to 2, 2 to 1) and launches on the third, when the byte reaches 0.
  if (p.U8(field::kStartDelay) == 0) return false;
  return !RunsOut(p, field::kStartDelay);
}

inline void StartSequenceAnimation(Caller& call, Arc& arc, const Player& p, uint32_t sub_index) {
  arc.SetDL(0, sub_index);
  arc.SetDW(1, p.U16(field::kSequenceAnimation));
  call(addr::Player_SetAnimation);
}

// The damage still to be applied, once: both vitality words go down and the other side gets its task.
inline void ApplyPendingDamage(Caller& call, Arc& arc, const Player& p) {
  arc.SetFA(0);
  // The word is kept in D0 because the field is cleared before both subtractions. That clearing is
  // what makes the damage apply once: a flight that meets a wall and then the ground calls this
  // twice, and the second call finds 0.
  arc.SetDW(0, p.U16(field::kPendingDamage));
  if (arc.DW(0) == 0) return;
  p.Set16(field::kPendingDamage, 0);
  // The subtraction may go below zero: 5 less 12 leaves 0xFFF9, which
  // PlayerCountDownThenCheckVitality reads as -7.
  p.Set16(field::kVitality, uint16_t(p.U16(field::kVitality) - arc.DW(0)));
  p.Set16(field::kCommittedVitality, uint16_t(p.U16(field::kCommittedVitality) - arc.DW(0)));
  arc.SetFA(0);
  // This byte holds back only the task. The vitality has already gone down by now.
  if (p.Ram8(ram::kNoTaskRequests) != 0) return;
  arc.SetDW(0, p.U16(field::kTaskRequest));
  arc.SetDL(1, 0);
  // The exclusive or picks the other side: 0 gives 1 and 1 gives 0. D1 is cleared as a whole
  // first, so only this byte is set in it.
  arc.SetDB(1, uint8_t(p.U8(field::kSideIndex) ^ 1));
  call(addr::TaskQueue_Push);
}

// Moves to the next step and makes the launch set the live motion. The animation is left alone;
// the flight steps whatever is already playing.
void Launch(const Player& p, bool clear_countdown) {
  Advance(p, field::kSubSubState);
  if (clear_countdown) p.Set8(field::kFrameCountdown, 0);
  LoadMotion(p, field::kLaunchSet, false);
}

// Moves first and tests the landing afterwards, so the test sees this frame's position. The bounce
// set is loaded only on the landing frame, which replaces an x velocity that a contact had set to
// 0.
void FlyUntilBounce(Caller& call, Arc& arc, const Player& p, bool with_offset) {
  call(addr::CurObj_AccelerateAndMove);
  // A contact stops only the horizontal motion; the player keeps rising or falling along the wall
  // until the landing.
  if (p.U8(field::kBlockContact) != 0 || p.U8(field::kWallContact) != 0) p.Set16(field::kVelocityX, 0);
  if (!fighters::Landed(call, arc.base())) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubSubState);
  LoadMotion(p, field::kBounceSet, true);
  p.Set8(field::kAirborne, 0);
  arc.SetDL(0, kBounceIndex);
  // The offset selects another bounce picture within the same animation: the offset 4 given by
  // FieldsSecondAnimation in launch_setup.cpp makes the index 7 instead of 3.
  if (with_offset) arc.SetDB(0, uint8_t(arc.DB(0) + p.U8(field::kAnimationOffset)));
  arc.SetDW(1, p.U16(field::kSequenceAnimation));
  call(addr::Player_SetAnimation);
}

// The hop of a knocked-back player after its delay (which holds one frame more than a launch delay).
bool Hop(Arc& arc, uint8_t* base, const Player& p) {
  arc.SetFA(0);
  // Every nonzero delay returns, even the one that has just reached 0. A delay of 2 therefore hops
  // on the third frame, where DelayHolds would launch on the second.
  if (const uint8_t delay = p.U8(field::kStartDelay); delay != 0) {
    p.Set8(field::kStartDelay, uint8_t(delay - 1));
    return false;
  }
  Advance(p, field::kSubState);
  // Both bytes are reset so that a wall contact or freeze from an earlier flight does not carry
  // over: PlayerHopBackFlight reacts to a wall only while the impact byte is 0.
  p.Set8(field::kImpactTaken, 0);
  p.Set8(field::kFreezeCountdown, 0);
  p.Set8(field::kAirborne, kHopAir);
  p.Set16(field::kVelocityX, kHopVelocityX);
  p.Set16(field::kAccelerationX, 0);
  p.Set16(field::kVelocityY, kHopVelocityY);
  p.Set16(field::kAccelerationY, kHopAccelerationY);
  arc.SetFA(0);
  // The hop is mirrored by the facing, not by the hit direction that LoadMotion uses. A nonzero
  // facing turns 0x0200 into 0xFE00.
  if (p.U8(field::kFacing) != 0) p.Set16(field::kVelocityX, uint16_t(-p.U16(field::kVelocityX)));
  // Copied after the mirroring, so that the travel carries the sign of the real motion.
  p.Copy16(field::kTravel, field::kVelocityX);
  p.Set32(field::kPushStream, vela::Load32(base, GA(kHopStream)));
  // True only on the frame the hop begins, so the callers do their extra work once.
  return true;
}

// A per-side byte beside the knocked-back states, at the side index as it stands: an index other than 0
// or 1 writes the game's data past the two bytes.
inline void SetSideByte(uint8_t* base, const Player& p, uint32_t bytes, uint8_t value) {
  vela::Store8(base, GA(bytes) + p.U8(field::kSideIndex), value);
}

// The travel is copied on every frame, also while the delay holds. On the launch frame the copy
// comes after Launch and so takes the newly loaded, already mirrored velocity.
void PlayerWaitThenLaunch(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!DelayHolds(arc, p)) Launch(p, true);
  p.Copy16(field::kTravel, field::kVelocityX);
}

// Unlike PlayerWaitThenLaunch, this keeps the frame countdown and does not touch the travel.
void PlayerWaitThenLaunchB(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!DelayHolds(arc, p)) Launch(p, false);
}

void PlayerFlyUntilBounce(Caller& call, uint8_t* base) {
  Arc arc(base);
  launch_detail::FlyUntilBounce(call, arc, fighters::Player(base), true);
}

void PlayerFlyUntilBounceB(Caller& call, uint8_t* base) {
  Arc arc(base);
  launch_detail::FlyUntilBounce(call, arc, fighters::Player(base), false);
}

// Waits without moving the player, only stepping the animation, until the frame countdown runs
// out. It then loads the second flight and marks the player airborne again, which the bounce had
// cleared.
void PlayerWaitThenRelaunch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!RunsOut(p, field::kFrameCountdown)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubSubState);
  LoadMotion(p, field::kRelaunchSet, false);
  p.Set8(field::kAirborne, 1);
  StartSequenceAnimation(call, arc, p, kRelaunchIndex);
}

// The freeze here holds every frame its countdown runs, the last one included.
void PlayerFlyUntilImpact(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // A held freeze skips the whole frame: no movement, no contact or landing test and no animation
  // step.
  if (FreezeHolds(arc, p, false)) return;
  call(addr::CurObj_AccelerateAndMove);
  // Damage falls due at whichever comes first, the wall or the ground. If the wall takes it here,
  // the landing below finds nothing pending.
  if ((p.U8(field::kBlockContact) != 0 || p.U8(field::kWallContact) != 0) && p.U8(field::kImpactTaken) == 0) {
    call(addr::Player_PlayFighterSound);
    StopAtWall(p);
    ApplyPendingDamage(call, arc, p);
  }
  // The landing counts only while the player falls. The relaunch starts from the ground, so a test
  // on every step could end the flight while the player is still rising.
  if (!fighters::FallingAndLanded(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  ApplyPendingDamage(call, arc, p);
  Advance(p, field::kSubSubState);
  call(addr::Obj_SpawnType35AtPlayer);
  call(addr::Player_PlayFighterSound);
  // The set-ups in launch_setup.cpp choose this object: FieldsDust48 sets the byte to 1, and the
  // other landing set-ups clear it.
  if (p.U8(field::kLandingObject) != 0) call(addr::SpawnObjectType36);
  p.Set8(field::kFrameCountdown, kImpactPause);
  p.Set8(field::kAirborne, 0);
  StartSequenceAnimation(call, arc, p, kImpactIndex);
}

void PlayerSlideUntilStop(Caller& call, uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  call(addr::CurObj_PushForward);
  using fighters::field::kBlockContact, fighters::field::kWallContact;
  // FR holds the result of the push just made, so it has to be read before another call. Zero, a
  // block or a wall ends the slide and with it the sequence: the step goes back to 0 and the
  // active byte is cleared. The animation is still stepped on that frame.
  if (arc.FR() == 0 || p.U8(kBlockContact) != 0 || p.U8(kWallContact) != 0) {
    p.Set8(fighters::field::kSubSubState, 0);
    p.Set8(fighters::field::kSequenceActive, 0);
  }
  call(addr::CurObj_StepAnimation);
}

void PlayerHopBackAfterDelay(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // Y grows upward here, as a negative y velocity means falling, so this lifts the player 16 units
  // on the frame the hop starts, before the first flight step tests the landing.
  if (Hop(arc, base, p)) p.Set16(field::kY, uint16_t(p.U16(field::kY) + kHopRise));
}

void PlayerHopBackAfterDelayB(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!Hop(arc, base, p)) return;
  arc.SetFA(0);
  // The effect starts once, on the hop's first frame, and only when the byte is set; the y
  // position is not raised in this variant.
  call(p.U8(field::kNoFreezeBack) != 0 ? addr::Player_StartOrbitEffect : addr::DebugOutputSink);
}

void PlayerHopBackFlight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (FreezeHolds(arc, p, true)) return;
  call(addr::CurObj_AccelerateAndMove);
  if (Contact(arc, p) != 0 && p.U8(field::kImpactTaken) == 0) {
    call(addr::Player_PlayFighterSound);
    StopAtWall(p);
  }
  // This landing is tested on every step, rising or falling. The landing frame returns early, so
  // it neither pushes along the stream nor steps the old animation over the new one.
  if (fighters::Landed(call, base)) {
    Advance(p, field::kSubState);
    p.Set8(field::kFrameCountdown, kLandingPause);
    p.Set8(field::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    arc.SetDL(0, 1);
    arc.SetDW(1, kLandingAnimation);
    call(addr::Player_SetAnimation);
    call(addr::Player_LatchFlag123);
    return;
  }
  PushAlongStream(base, arc, p);
  call(addr::CurObj_StepAnimation);
}

void PlayerCountDownThenAdvance(Caller& call, uint8_t* base) {
  const Player p(base);
  // The sub-state changes and the fall still runs in the same frame, so an airborne player does
  // not lose a step.
  if (RunsOut(p, field::kFrameCountdown)) Advance(p, field::kSubState);
  call(addr::Player_FallIfAirborne);
}

void PlayerWaitFlag59DThenAdvance(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  // Waits for as long as the byte is nonzero, with no limit of its own. The countdown of 40 is
  // loaded on leaving, ready for a step that counts down.
  if (p.Ram8(ram::kHoldStep) == 0) {
    Advance(p, field::kSubState);
    p.Set8(field::kFrameCountdown, kFlagWaitPause);
  }
  call(addr::Player_FallIfAirborne);
}

void PlayerCountDownThenAnimate60(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The fall runs only while waiting. The frame on which the countdown ends marks the player
  // settled and starts animation 60 instead.
  if (!RunsOut(p, field::kFrameCountdown)) {
    call(addr::Player_FallIfAirborne);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(field::kSettled, 1);
  arc.SetDW(1, kAnimation60);
  call(addr::Player_SetAnimationFirst);
}

void PlayerFallUntilLanding(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!fighters::FallingAndLanded(call, base)) {
    call(addr::DebugOutputSink);
    return;
  }
  Advance(p, field::kSubState);
  // The fallen mark is stored for this player's own side, on the landing frame only.
  SetSideByte(base, p, kFallenSide, 0xFF);
  arc.SetDW(1, kFallLandingAnimation);
  arc.SetDB(0, kFallLandingIndex);
  call(addr::Player_SetAnimation);
}

void PlayerCountDownThenCheckVitality(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!RunsOut(p, field::kFrameCountdown)) {
    call(addr::DebugOutputSink);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(field::kFrameCountdown, kLandingPause);
  arc.SetFA(0);
  // The test is signed and lets 0 through: a vitality of 0 goes on to the next sub-state, and only
  // a negative one ends the sequence.
  if (p.S16(field::kVitality) >= 0) {
    call(addr::Player_LatchFlag123);
    return;
  }
  // The run-out path moves to the next routine and sets its state to 2. The sub-state advanced
  // above is overwritten with 0, so the new state starts from its first step, with the three
  // request bytes cleared as well.
  Advance(p, field::kRoutine);
  arc.SetDL(0, 0);
  p.Set8(field::kState, kRunOutState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Player_ClearByte1B2);
  for (uint32_t off : {field::kTakeOffChoice, field::kFollowUpRequest, field::kFollowUpActive}) p.Set8(off, 0);
}

void PlayerAdvanceWithAnimation46(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  call(addr::Player_EndHitCount);
  // Marks this side as posed; PlayerAdvanceWithAnimation46Sound does not, but clears the animation
  // offset and requests a sound. Both hold for 60 frames.
  SetSideByte(base, p, kPosedSide, 1);
  p.Set8(field::kFrameCountdown, kPoseFrames);
  arc.SetDW(1, kAnimation46);
  call(addr::Player_SetAnimationFirst);
}

void PlayerAdvanceWithAnimation46Sound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  call(addr::Player_EndHitCount);
  p.Set8(field::kFrameCountdown, kPoseFrames);
  p.Set8(field::kAnimationOffset, 0);
  arc.SetDW(1, kAnimation46);
  call(addr::Player_SetAnimationFirst);
  call(addr::Player_RequestFighterSound);
}

void PlayerAdvanceAndStepAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  call(addr::Player_EndHitCount);
  p.Set8(field::kSettled, 1);
  // Goes on with the current animation instead of starting one, and loads no countdown.
  call(addr::AnimationStep_Call);
}

}  // namespace launch_detail

// LEAF registers a routine that takes only the memory base and makes no guest call; ROUTINE passes
// a Caller as well. A leaf that gains a call needs the other form and a Caller parameter.
PUGIL_FIGHTER_LEAF(Player_HopBackAfterDelay, launch_detail::PlayerHopBackAfterDelay)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceWithAnimation46, launch_detail::PlayerAdvanceWithAnimation46)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceWithAnimation46Sound, launch_detail::PlayerAdvanceWithAnimation46Sound)
PUGIL_FIGHTER_LEAF(Player_WaitThenLaunch, launch_detail::PlayerWaitThenLaunch)
PUGIL_FIGHTER_ROUTINE(Player_FlyUntilBounce, launch_detail::PlayerFlyUntilBounce)
PUGIL_FIGHTER_LEAF(Player_WaitThenLaunchB, launch_detail::PlayerWaitThenLaunchB)
PUGIL_FIGHTER_ROUTINE(Player_FlyUntilImpact, launch_detail::PlayerFlyUntilImpact)
PUGIL_FIGHTER_ROUTINE(Player_WaitThenRelaunch, launch_detail::PlayerWaitThenRelaunch)
PUGIL_FIGHTER_ROUTINE(Player_FlyUntilBounceB, launch_detail::PlayerFlyUntilBounceB)
PUGIL_FIGHTER_ROUTINE(Player_SlideUntilStop, launch_detail::PlayerSlideUntilStop)
PUGIL_FIGHTER_ROUTINE(Player_HopBackAfterDelayB, launch_detail::PlayerHopBackAfterDelayB)
PUGIL_FIGHTER_ROUTINE(Player_HopBackFlight, launch_detail::PlayerHopBackFlight)
PUGIL_FIGHTER_ROUTINE(Player_CountDownThenAdvance, launch_detail::PlayerCountDownThenAdvance)
PUGIL_FIGHTER_ROUTINE(Player_WaitFlag59DThenAdvance, launch_detail::PlayerWaitFlag59DThenAdvance)
PUGIL_FIGHTER_ROUTINE(Player_CountDownThenAnimate60, launch_detail::PlayerCountDownThenAnimate60)
PUGIL_FIGHTER_ROUTINE(Player_FallUntilLanding, launch_detail::PlayerFallUntilLanding)
PUGIL_FIGHTER_ROUTINE(Player_CountDownThenCheckVitality, launch_detail::PlayerCountDownThenCheckVitality)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceAndStepAnimation, launch_detail::PlayerAdvanceAndStepAnimation)

}  // namespace guest
