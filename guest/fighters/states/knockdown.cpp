// The steps of the knock-down sequence: the fixed knock-back launch after the hit stop, the wait while the
// player lies down, two plain advancing steps, and the restart of a reaction.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace knockdown_detail {

using namespace fighters;

// Moves a struck player through launch, lying down and getting up by rewriting fields of the
// player at base. Four of the five functions finish by advancing kSubState; the restart puts it
// back to 0 instead. The launch and the restart both hold back while kStartDelay runs, and the
// waiting step reads a down counter kept per side outside the player.
inline constexpr uint32_t kDownCounters = 0x83BEDB18u;  // one byte per side
inline constexpr uint32_t kReactionActive = 0x18B;
inline constexpr uint16_t kLaunchX = 0x0280, kLaunchY = 0x0280, kLaunchFall = 0x0048;
inline constexpr uint8_t kGetUpFrames = 18, kShortWait = 5;
inline constexpr uint16_t kGetUpAnimation = 0x26;
inline constexpr uint8_t kGetUpPose = 5;

void PlayerLaunchKnockback(uint8_t* base) {
  const Player p(base);
  // A delay of 2 uses up two calls that only count down; the third call launches.
  if (p.U8(field::kStartDelay) != 0) {
    p.Set8(field::kStartDelay, uint8_t(p.U8(field::kStartDelay) - 1));
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(field::kSubSubState, 0);
  p.Set16(field::kVelocityX, kLaunchX);
  p.Set16(field::kAccelerationX, 0);
  p.Set16(field::kVelocityY, kLaunchY);
  p.Set16(field::kAccelerationY, kLaunchFall);
  p.Set8(field::kLandingObject, 0);
  // The speeds above are written for a non-zero hit direction. Direction 0 mirrors them, so 0x0280
  // becomes 0xFD80, which is -0x0280 as a signed word.
  if (p.U8(field::kHitDirection) == 0) {
    p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
    p.Set16(field::kAccelerationX, uint16_t(-p.S16(field::kAccelerationX)));
  }
}

void PlayerWaitWhileDown(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDW(3, p.U16(field::kVitality));
  if (arc.DWs(3) < 0) call(addr::Player_RequestFighterSoundB);
  // The wait applies only while vitality equals the committed value; a difference skips the
  // counter and goes straight on. A counter of 3 returns twice and passes on the third call, while
  // a stored 0 would wrap to 255 and keep waiting.
  if (arc.DW(3) == p.U16(field::kCommittedVitality)) {
    const uint32_t counter = GA(kDownCounters) + p.U8(field::kSideIndex);
    const uint8_t left = uint8_t(vela::Load8(base, counter) - 1);
    vela::Store8(base, counter, left);
    if (left != 0) return;
  }
  Advance(p, field::kSubState);
  p.Set16(field::kCommittedVitality, arc.DW(3));
  p.Set8(field::kFrameCountdown, kGetUpFrames);
  arc.SetDW(1, kGetUpAnimation);
  arc.SetDB(0, kGetUpPose);
  call(addr::Player_SetAnimation);
}

void PlayerAdvanceWithTimer5(uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(field::kFrameCountdown, kShortWait);
}

void PlayerAdvanceAtFrameMarker(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // Tested after the animation step, so a pose that this step brings to 0 counts in the same call.
  if (p.U8(field::kPose) != 0) return;
  Advance(p, field::kSubState);
  p.Set8(field::kAirborne, 1);
  p.Set8(field::kByte1B2, 1);
  p.Set8(field::kLandingTaken, 0);
}

void PlayerRestartReaction(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::Player_LoadFighterBytes195);
  p.Set8(kReactionActive, 1);
  p.Set8(field::kByte1B2, 1);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  // The fields above are rewritten on delayed calls too; movement and animation start once the
  // delay is 0.
  if (p.U8(field::kStartDelay) != 0) {
    p.Set8(field::kStartDelay, uint8_t(p.U8(field::kStartDelay) - 1));
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimation);
}

}  // namespace knockdown_detail

PUGIL_FIGHTER_ROUTINE(Player_AdvanceAtFrameMarker, knockdown_detail::PlayerAdvanceAtFrameMarker)
PUGIL_FIGHTER_ROUTINE(Player_RestartReaction, knockdown_detail::PlayerRestartReaction)
PUGIL_FIGHTER_LEAF(Player_AdvanceWithTimer5, knockdown_detail::PlayerAdvanceWithTimer5)
PUGIL_FIGHTER_LEAF(Player_LaunchKnockback, knockdown_detail::PlayerLaunchKnockback)
PUGIL_FIGHTER_ROUTINE(Player_WaitWhileDown, knockdown_detail::PlayerWaitWhileDown)

}  // namespace guest
