// The steps of a player hit into the air: the two entries that pick the reaction animation, the launch
// with the second velocity set, the flight with one wall stop that ends at the landing, the entry of the
// struggle, and the corner push of the opponent along the push script.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/flight.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace air_hit_detail {

using namespace fighters;

inline constexpr uint32_t kSecondSet = 0x108;  // horizontal, vertical velocity, their decelerations
inline constexpr uint8_t kRaisedMarker = 0xFF, kLevelMarker = 0xFE, kFlying = 1;
inline constexpr uint16_t kRaise = 16;
inline constexpr uint16_t kKindAnimation = 0x2C, kStruggleAnimation = 0x2A;
inline constexpr uint8_t kLaunchPose = 2, kLandingPose = 1, kLandingWait = 4;
inline constexpr uint8_t kFirstPushStep = 4;

void StartReactionAnimation(Caller& call, Arc& arc, const Player& p, uint8_t pose) {
  arc.SetDW(1, p.U16(field::kSequenceAnimation));
  arc.SetDB(0, uint8_t(pose + p.U8(field::kAnimationOffset)));
  call(addr::Player_SetAnimation);
}

void EnterAirHit(const Player& p, uint8_t marker) {
  Advance(p, field::kSubSubState);
  p.Set8(field::kSequenceActive, 1);
  p.Set8(field::kImpactTaken, 0);
  p.Set8(field::kFreezeCountdown, 0);
  if (marker == kRaisedMarker) p.Set16(field::kY, uint16_t(p.U16(field::kY) + kRaise));
  p.Set8(field::kAirborne, marker);
}

void PlayerStartAirHitByKind(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  EnterAirHit(p, kRaisedMarker);
  switch (p.U8(field::kTakeOffChoice)) {
    case 0:
      StartReactionAnimation(call, arc, p, 0);
      return;
    case 1:
      arc.SetDB(0, 3);
      break;
    case 3:
      arc.SetDB(0, 6);
      break;
    default:
      arc.SetDB(0, 4);
      break;
  }
  arc.SetDW(1, kKindAnimation);
  call(addr::Player_SetAnimation);
}

void PlayerStartAirHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  EnterAirHit(p, kLevelMarker);
  arc.SetDW(1, p.U16(field::kSequenceAnimation));
  arc.SetDL(0, 0);
  call(addr::Player_SetAnimation);
}

void PlayerLaunchFromSecondSet(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kFrameCountdown, uint8_t(p.U8(field::kFrameCountdown) - 1));
  if (p.U8(field::kFrameCountdown) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubSubState);
  p.Copy16(field::kVelocityX, kSecondSet + 0);
  p.Copy16(field::kAccelerationX, kSecondSet + 4);
  p.Copy16(field::kVelocityY, kSecondSet + 2);
  p.Copy16(field::kAccelerationY, kSecondSet + 6);
  if (p.U8(field::kHitDirection) == 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  p.Set8(field::kAirborne, kFlying);
  StartReactionAnimation(call, arc, p, kLaunchPose);
}

void PlayerAirHitFlyUntilLanding(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (FreezeHolds(arc, p, true)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (Contact(arc, p) != 0 && p.U8(field::kImpactTaken) == 0) {
    call(addr::Player_PlayFighterSound);
    StopAtWall(p);
  }
  if (!fighters::FallingAndLanded(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubSubState);
  call(addr::Obj_SpawnType35AtPlayer);
  call(addr::Player_PlayFighterSound);
  p.Set8(field::kFrameCountdown, kLandingWait);
  p.Set8(field::kAirborne, 0);
  StartReactionAnimation(call, arc, p, kLandingPose);
}

void PlayerStartStruggle(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubSubState);
  p.Set8(field::kFollowUpRequest, 1);
  p.Set8(field::kPressCount, 0);
  arc.SetDW(1, kStruggleAnimation);
  call(addr::Player_SetAnimationFirst);
}

// While the player presses against the edge it is pushed toward, the script's distance for the frame moves
// the opponent; the script advances from the fifth step on whether or not it does.
void PlayerPushOpponentByScript(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kNoPush) != 0) return;
  if (p.U8(field::kSubSubState) < kFirstPushStep) return;
  Contact(arc, p);
  PushAlongStream(base, arc, p);
}

}  // namespace air_hit_detail

PUGIL_FIGHTER_LEAF(Player_PushOpponentByScript, air_hit_detail::PlayerPushOpponentByScript)
PUGIL_FIGHTER_ROUTINE(Player_StartStruggle, air_hit_detail::PlayerStartStruggle)
PUGIL_FIGHTER_ROUTINE(Player_StartAirHitByKind, air_hit_detail::PlayerStartAirHitByKind)
PUGIL_FIGHTER_ROUTINE(Player_AirHitFlyUntilLanding, air_hit_detail::PlayerAirHitFlyUntilLanding)
PUGIL_FIGHTER_ROUTINE(Player_LaunchFromSecondSet, air_hit_detail::PlayerLaunchFromSecondSet)
PUGIL_FIGHTER_ROUTINE(Player_StartAirHit, air_hit_detail::PlayerStartAirHit)

}  // namespace guest
